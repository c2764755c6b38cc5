// Replies of every length from 0 to 300 bytes, well or badly formed, fed to
// the transaction from a raw loopback TCP server and a raw pseudo-terminal.
// Whatever comes, the result is a failure code (or success for the one good
// frame) and the reply buffer, sized exactly so that AddressSanitizer sees
// any stray write, is never written past its end nor, on failure, at all.
#include "link/modbus.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/rs232.h"
#include "tests/common/banco.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>

namespace {

using namespace plova_test;

constexpr uint8_t RELLENO_MALFORMADAS = 0xEE;
constexpr int PRIMERO = 2;
constexpr int CANTIDAD = 8; // a good read reply carries 16 data bytes
constexpr size_t MAX_LONGITUD = 300;

Bytes aleatorios(size_t n, std::mt19937& azar) {
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<uint8_t>(azar());
    return b;
}

// An RTU read reply of exactly n bytes: address 1, function 3, the byte count
// n - 5 (at most 255), data, and its CRC when it fits; shorter n is its start.
Bytes rtu_de(size_t n, std::mt19937& azar) {
    const size_t datos = n >= 5 ? std::min<size_t>(n - 5, 255) : 0;
    Bytes b = {0x01, 0x03, static_cast<uint8_t>(datos)};
    const Bytes d = aleatorios(datos, azar);
    b.insert(b.end(), d.begin(), d.end());
    b = con_crc(b);
    while (b.size() < n)
        b.push_back(static_cast<uint8_t>(azar()));
    b.resize(n);
    return b;
}

// A Modbus TCP reply of exactly n bytes with the request's transaction id; its
// length field says n - 6 plus `de_mas` and its PDU is a read reply.
Bytes mbap_de(size_t n, const Bytes& pedido, int de_mas, std::mt19937& azar) {
    const size_t longitud = (n >= 6 ? n - 6 : 0) + static_cast<size_t>(de_mas);
    Bytes b = {pedido.size() > 1 ? pedido[0] : uint8_t{0},
               pedido.size() > 1 ? pedido[1] : uint8_t{0},
               0,
               0,
               static_cast<uint8_t>(longitud >> 8),
               static_cast<uint8_t>(longitud & 0xFF),
               0x01,
               0x03,
               static_cast<uint8_t>(n >= 9 ? n - 9 : 0)};
    const Bytes d = aleatorios(n > 9 ? n - 9 : 0, azar);
    b.insert(b.end(), d.begin(), d.end());
    b.resize(n);
    return b;
}

// What one exchange is fed, for the failure messages.
struct Caso {
    const char* que;
    size_t longitud;
    size_t tam_respuesta;
};

class Malformadas : public testing::Test {
  protected:
    // One exchange against a reply made by `caso`; checks what every reply
    // must give and returns the result.
    int intercambio(Via via, const Caso& c, std::vector<uint8_t>& respuesta) {
        // A fresh allocation of exactly this size, so that any write past it is caught.
        respuesta = std::vector<uint8_t>(c.tam_respuesta, RELLENO_MALFORMADAS);
        Veko_Comando_Lectura(1, FC_LEER_REGISTROS, PRIMERO, CANTIDAD, peticion.data());
        const int r = Veko_Transmitir_Modbus(Puerto, peticion, 6, respuesta, 2 * CANTIDAD,
                                             var_TCP_Puerto, var_IP);
        EXPECT_NE(r, 0);
        if (r != MODBUS_CORRECTO && r != MODBUS_EXCEPCION) {
            EXPECT_EQ(respuesta, std::vector<uint8_t>(c.tam_respuesta, RELLENO_MALFORMADAS))
                << nombre(via) << " " << c.que << " " << c.longitud;
        }
        return r;
    }

    MapaPuertos mapa;
    Pausas pausas;
    std::array<uint8_t, 100> peticion{};
};

// ---- TCP ----

struct Tcp {
    Via via;
    const char* que;
    Bytes (*hacer)(size_t n, const Bytes& pedido, std::mt19937& azar);
    // The one length that makes a good reply, if any.
    std::optional<size_t> buena;
};

const Tcp CASOS_TCP[] = {
    {Via::ModbusTcp, "random bytes",
     [](size_t n, const Bytes&, std::mt19937& a) { return aleatorios(n, a); }, std::nullopt},
    {Via::ModbusTcp, "own header, length as sent",
     [](size_t n, const Bytes& p, std::mt19937& a) { return mbap_de(n, p, 0, a); }, 6 + 3 + 16},
    {Via::ModbusTcp, "own header, length promises more",
     [](size_t n, const Bytes& p, std::mt19937& a) { return mbap_de(n, p, 7, a); }, std::nullopt},
    {Via::RtuTcp, "random bytes",
     [](size_t n, const Bytes&, std::mt19937& a) { return aleatorios(n, a); }, std::nullopt},
    {Via::RtuTcp, "read reply with its CRC",
     [](size_t n, const Bytes&, std::mt19937& a) { return rtu_de(n, a); }, 5 + 16},
    {Via::RtuTcp, "read reply with a bad CRC",
     [](size_t n, const Bytes&, std::mt19937& a) {
         Bytes b = rtu_de(n, a);
         if (n >= 5) b[std::min<size_t>(n, 260) - 1] ^= 0x01;
         return b;
     },
     std::nullopt},
};

// Answers every request with what `respuesta` holds when it comes, then
// hangs up: after the bytes, so an incomplete reply ends in -5.
void responder_y_colgar(ServidorCrudo& crudo, const Bytes& respuesta) {
    crudo.al_recibir = [&respuesta](QTcpSocket& s, const Bytes&) {
        s.write(reinterpret_cast<const char*>(respuesta.data()),
                static_cast<qint64>(respuesta.size()));
        s.disconnectFromHost();
    };
}

TEST_F(Malformadas, EveryLengthFromARawTcpServer) {
    ServidorCrudo crudo;
    Bytes respuesta_cruda;
    responder_y_colgar(crudo, respuesta_cruda);
    std::mt19937 azar(20240917);
    std::vector<uint8_t> respuesta;
    for (const Tcp& t : CASOS_TCP) {
        for (size_t n = 0; n <= MAX_LONGITUD; ++n) {
            for (size_t tam : {size_t{256}, size_t{16}}) {
                SCOPED_TRACE(testing::Message() << nombre(t.via) << ", " << t.que << ", " << n
                                                << " bytes, reply buffer " << tam);
                ASSERT_EQ(abrir(t.via, crudo.puerto()), 0);
                // The request's transaction id is the counter's, 1 after the connect.
                respuesta_cruda = t.hacer(n, Bytes{0x00, 0x01}, azar);
                const int r = intercambio(t.via, Caso{t.que, n, tam}, respuesta);
                cerrar();
                if (n == t.buena && tam == 256) {
                    EXPECT_EQ(r, MODBUS_CORRECTO);
                } else {
                    EXPECT_TRUE(r == MODBUS_RESPUESTA_ERRONEA || r == MODBUS_DESCONECTADO)
                        << "result " << r;
                }
            }
        }
    }
}

// Which of the two failures a TCP reply gives is fixed for the structured
// cases; this pins down the documented choice.
TEST_F(Malformadas, TcpFailureCodesByKind) {
    ServidorCrudo crudo;
    Bytes respuesta_cruda;
    responder_y_colgar(crudo, respuesta_cruda);
    struct Fila {
        Via via;
        const char* que;
        Bytes bytes;
        int resultado;
    };
    const Bytes lectura = {0x01, 0x03, 0x10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Bytes mbap_bueno = {0x00, 0x01, 0x00, 0x00, 0x00, 19};
    mbap_bueno.insert(mbap_bueno.end(), lectura.begin(), lectura.end());
    const Fila filas[] = {
        {Via::ModbusTcp, "header cut short", {0x00, 0x01, 0x00}, MODBUS_DESCONECTADO},
        {Via::ModbusTcp,
         "length field 0",
         {0x00, 0x01, 0x00, 0x00, 0x00, 0x00},
         MODBUS_RESPUESTA_ERRONEA},
        {Via::ModbusTcp,
         "length field beyond a frame",
         {0x00, 0x01, 0x00, 0x00, 0x01, 0x00},
         MODBUS_RESPUESTA_ERRONEA},
        {Via::ModbusTcp, "frame cut short", Bytes(mbap_bueno.begin(), mbap_bueno.end() - 1),
         MODBUS_DESCONECTADO},
        {Via::ModbusTcp,
         "only a stale frame",
         {0x00, 0x09, 0x00, 0x00, 0x00, 0x03, 0x01, 0x83, 0x02},
         MODBUS_DESCONECTADO},
        {Via::ModbusTcp,
         "protocol id not 0",
         {0x00, 0x01, 0x00, 0x01, 0x00, 0x03, 0x01, 0x83, 0x02},
         MODBUS_RESPUESTA_ERRONEA},
        {Via::ModbusTcp, "good frame", mbap_bueno, MODBUS_CORRECTO},
        {Via::RtuTcp, "one byte", {0x01}, MODBUS_DESCONECTADO},
        {Via::RtuTcp, "frame cut short", Bytes(lectura.begin(), lectura.end() - 1),
         MODBUS_DESCONECTADO},
        {Via::RtuTcp,
         "exception with a bad CRC",
         {0x01, 0x83, 0x02, 0x00, 0x00},
         MODBUS_RESPUESTA_ERRONEA},
        {Via::RtuTcp, "exception", con_crc({0x01, 0x83, 0x02}), MODBUS_EXCEPCION},
        {Via::RtuTcp, "good frame", con_crc(lectura), MODBUS_CORRECTO},
    };
    std::vector<uint8_t> respuesta;
    for (const auto& f : filas) {
        SCOPED_TRACE(testing::Message() << nombre(f.via) << ", " << f.que);
        ASSERT_EQ(abrir(f.via, crudo.puerto()), 0);
        respuesta_cruda = f.bytes;
        pausas.reiniciar();
        EXPECT_EQ(intercambio(f.via, Caso{f.que, f.bytes.size(), 256}, respuesta), f.resultado);
        EXPECT_EQ(pausas.pausas(), f.via == Via::ModbusTcp ? 2 : 1);
        cerrar();
    }
}

// ---- serial line ----

TEST_F(Malformadas, EveryLengthFromARawPseudoTerminal) {
    // A fresh line per case, reached through one mapped link that is re-pointed.
    QTemporaryDir dir;
    const std::string enlace = dir.filePath("linea").toStdString();
    mapa.asignar(COM_PRUEBA, enlace);
    std::mt19937 azar(7);
    std::vector<uint8_t> respuesta;
    for (size_t n = 0; n <= MAX_LONGITUD; ++n) {
        for (bool crc_malo : {false, true}) {
            for (size_t tam : {size_t{256}, size_t{16}}) {
                // The short ones wait for the time-out: once is enough.
                if (n < 5 && (crc_malo || tam != 256)) continue;
                SCOPED_TRACE(testing::Message() << n << " bytes" << (crc_malo ? ", bad CRC" : "")
                                                << ", reply buffer " << tam);
                PtyCrudo linea;
                ::unlink(enlace.c_str());
                ASSERT_EQ(::symlink(linea.ruta().c_str(), enlace.c_str()), 0);
                Bytes bytes = rtu_de(n, azar);
                if (crc_malo) bytes[std::min<size_t>(n, 260) - 1] ^= 0x01;
                linea.al_recibir = [&linea, &bytes](const Bytes&) { linea.escribir(bytes); };
                ASSERT_EQ(abrir(Via::Serie, 0), 0);
                pausas.reiniciar();
                const int r = intercambio(Via::Serie, Caso{"serial", n, tam}, respuesta);
                cerrar();

                if (n < 3) {
                    EXPECT_EQ(r, MODBUS_NO_ENVIADO); // no reply header
                    EXPECT_EQ(pausas.pausas(), 2);
                } else if (n == 5 + 2 * CANTIDAD && !crc_malo && tam == 256) {
                    EXPECT_EQ(r, MODBUS_CORRECTO);
                    EXPECT_EQ(pausas.pausas(), 1);
                } else {
                    EXPECT_EQ(r, MODBUS_RESPUESTA_ERRONEA);
                    EXPECT_EQ(pausas.pausas(), 1);
                }
            }
        }
    }
}

TEST_F(Malformadas, SerialPortErrorDuringTheRemainderIsMinus2) {
    PtyCrudo linea;
    mapa.asignar(COM_PRUEBA, linea.ruta());
    // The header comes, then the line is hung up while the rest is awaited.
    linea.al_recibir = [&linea](const Bytes&) {
        linea.escribir({0x01, 0x03, 0x10});
        QTimer::singleShot(200, [&linea] { linea.colgar(); });
    };
    ASSERT_EQ(abrir(Via::Serie, 0), 0);
    std::vector<uint8_t> respuesta;
    pausas.reiniciar();
    EXPECT_EQ(intercambio(Via::Serie, Caso{"hang-up", 3, 256}, respuesta),
              MODBUS_RESPUESTA_ERRONEA);
    EXPECT_EQ(pausas.pausas(), 1);
    cerrar();
}

// The device's side of the line closes once the request is in: the exchange
// ends at once (the serial time-out is long here) with the result of a device
// that stays silent, and so does the next one. Closed and opened again on a
// line that is back, the link works.
TEST_F(Malformadas, SerialHangUpBeforeTheReplyFailsAtOnceAsSilence) {
    platform::setComTimeHook([](double) { return 30.0; });
    PtyCrudo linea;
    mapa.asignar(COM_PRUEBA, linea.ruta());
    linea.al_recibir = [&linea](const Bytes&) { linea.colgar(); };
    ASSERT_EQ(abrir(Via::Serie, 0), 0);
    std::vector<uint8_t> respuesta;
    for (const char* intento : {"hang-up", "after the hang-up"}) {
        SCOPED_TRACE(intento);
        pausas.reiniciar();
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_EQ(intercambio(Via::Serie, Caso{intento, 0, 256}, respuesta), MODBUS_NO_ENVIADO);
        EXPECT_LT(reloj.elapsed(), 15000) << "the exchange waited for the time-out";
        EXPECT_EQ(pausas.pausas(), 2);
    }
    cerrar();

    Dispositivo de_vuelta;
    mapa.asignar(COM_PRUEBA, de_vuelta.pty);
    ASSERT_EQ(abrir(Via::Serie, 0), 0);
    EXPECT_EQ(intercambio(Via::Serie, Caso{"line back", 21, 256}, respuesta), MODBUS_CORRECTO);
    cerrar();
}

TEST_F(Malformadas, SerialExceptionAndItsCorruptions) {
    struct Fila {
        const char* que;
        Bytes bytes;
        int resultado;
    };
    const Fila filas[] = {
        {"exception", con_crc({0x01, 0x83, 0x02}), MODBUS_EXCEPCION},
        {"exception with a bad CRC", {0x01, 0x83, 0x02, 0x00, 0x00}, MODBUS_RESPUESTA_ERRONEA},
        {"exception from another slave", con_crc({0x05, 0x83, 0x02}), MODBUS_RESPUESTA_ERRONEA},
        {"exception to another function", con_crc({0x01, 0x90, 0x02}), MODBUS_RESPUESTA_ERRONEA},
        {"write echo to a read", con_crc({0x01, 0x06, 0x00, 0x02, 0x00, 0x08}),
         MODBUS_RESPUESTA_ERRONEA},
        {"function 14 sized below its header", {0x01, 14, 0x00}, MODBUS_RESPUESTA_ERRONEA},
    };
    std::vector<uint8_t> respuesta;
    for (const auto& f : filas) {
        SCOPED_TRACE(f.que);
        PtyCrudo linea;
        mapa.asignar(COM_PRUEBA, linea.ruta());
        linea.al_recibir = [&](const Bytes&) { linea.escribir(f.bytes); };
        ASSERT_EQ(abrir(Via::Serie, 0), 0);
        pausas.reiniciar();
        // Expected length 2: function 14 would then have a remainder of -1.
        respuesta = std::vector<uint8_t>(256, RELLENO_MALFORMADAS);
        Veko_Comando_Lectura(1, FC_LEER_REGISTROS, PRIMERO, CANTIDAD, peticion.data());
        const int r =
            Veko_Transmitir_Modbus(Puerto, peticion, 6, respuesta, 2, var_TCP_Puerto, var_IP);
        cerrar();
        EXPECT_EQ(r, f.resultado);
        EXPECT_EQ(pausas.pausas(), 1);
        if (r == MODBUS_EXCEPCION) {
            EXPECT_EQ(hex(Bytes(respuesta.begin(), respuesta.begin() + 3)), "01 83 02");
        }
    }
}

} // namespace
