// Fault matrix of the register operations: every way the simulated device
// (or the road to it) can fail, on the serial line, Modbus TCP and RTU over
// TCP, with what the transaction and each operation make of it. After every
// faulty exchange one good read follows on the same link and must work: no
// late reply, garbage or half frame of the faulty exchange may be taken as
// its reply. Where the fault ends the link (TCP closed, link never opened),
// that read fails at once and works once the link is opened again.
//
// Time-outs are shortened (serial through the SetComTime hook, TCP by not
// pausing between polls) only for the exchange that is meant to time out;
// every other exchange keeps a generous one.
#include "device/comandos_plova.h"
#include "device/registros.h"
#include "link/modbus.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/rs232.h"
#include "platform/tcp.h"
#include "tests/common/banco.h"
#include "tests/common/espera.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

namespace {

using namespace plova_test;

constexpr int ESCLAVO_MATRIZ = 1;
constexpr int OK = MODBUS_CORRECTO;

enum class Falla {
    Ninguna,
    Silencio,          // no reply
    CrcMalo,           // reply with a corrupted CRC
    Excepcion,         // exception reply
    Partida,           // reply in two sends, 50 ms apart
    Retrasada,         // reply late, within the time-out
    Tardia,            // reply late, after the exchange gave up
    Vieja,             // the previous reply first, then the real one
    OtraDireccion,     // reply names another slave
    LecturaCorta,      // read reply one register short
    BytesDeMas,        // garbage behind a good reply
    CierreEnEspera,    // TCP closed instead of a reply (a line stays silent)
    CierreEnRespuesta, // TCP closed after half the reply (a line stops there)
    Rechazada,         // the link cannot open: refused (serial: no such device)
    Inalcanzable,      // the link cannot open: no route to the address
};

// Each fault once: its name in the test names, what the simulated device is
// told to do, and whether it is a fault of the link rather than the device.
struct Fila {
    Falla falla;
    const char* nombre;
    sim::Fault dispositivo;
    bool de_enlace = false;
};

// clang-format off
constexpr Fila FALLAS[] = {
    {Falla::Ninguna,           "none",                   sim::Fault::None},
    {Falla::Silencio,          "silent",                 sim::Fault::Silent},
    {Falla::CrcMalo,           "bad_crc",                sim::Fault::BadCrc},
    {Falla::Excepcion,         "exception",              sim::Fault::Exception},
    {Falla::Partida,           "split",                  sim::Fault::SplitReply},
    {Falla::Retrasada,         "delayed_within_timeout", sim::Fault::Delayed},
    {Falla::Tardia,            "delayed_beyond_timeout", sim::Fault::Delayed},
    {Falla::Vieja,             "stale",                  sim::Fault::StaleReply},
    {Falla::OtraDireccion,     "wrong_address",          sim::Fault::WrongAddress},
    {Falla::LecturaCorta,      "short_read",             sim::Fault::ShortRead},
    {Falla::BytesDeMas,        "extra_bytes",            sim::Fault::ExtraBytes},
    {Falla::CierreEnEspera,    "closed_mid_wait",        sim::Fault::CloseMidWait},
    {Falla::CierreEnRespuesta, "closed_mid_reply",       sim::Fault::CloseMidReply},
    {Falla::Rechazada,         "refused",                sim::Fault::None, true},
    {Falla::Inalcanzable,      "unreachable",            sim::Fault::None, true},
};
// clang-format on

constexpr bool una_por_falla() {
    for (size_t i = 0; i < std::size(FALLAS); ++i)
        if (static_cast<size_t>(FALLAS[i].falla) != i) return false;
    return std::size(FALLAS) == static_cast<size_t>(Falla::Inalcanzable) + 1;
}
static_assert(una_por_falla(), "one row per fault, in the order of Falla");

const Fila& fila(Falla f) {
    return FALLAS[static_cast<size_t>(f)];
}

const char* nombre(Falla f) {
    return fila(f).nombre;
}

bool de_enlace(Falla f) {
    return fila(f).de_enlace;
}

// One cell of the matrix: a fault on a transport, and the results expected.
struct Celda {
    Via via;
    Falla falla;
    int transaccion;                // Veko_Transmitir_Modbus, reading registers 2-9
    int lectura, escritura, grabar; // the operations: 0 or -1
    int despues = 0;                // the good read next, on the same link
    int apertura = 0;               // opening the link (link faults)
};

constexpr int NO_ENVIADO = MODBUS_NO_ENVIADO;
constexpr int ERRONEA = MODBUS_RESPUESTA_ERRONEA;
constexpr int EXCEPCION = MODBUS_EXCEPCION;
constexpr int SIN_RESPUESTA = MODBUS_SIN_RESPUESTA;
constexpr int DESCONECTADO = MODBUS_DESCONECTADO;

// clang-format off
const Celda MATRIZ[] = {
    // via           fault                       transaction    lect esc grab  next  open
    {Via::Serie,     Falla::Ninguna,             OK,             0,  0,  0},
    {Via::Serie,     Falla::Silencio,            NO_ENVIADO,    -1, -1, -1},
    {Via::Serie,     Falla::CrcMalo,             ERRONEA,       -1, -1, -1},
    {Via::Serie,     Falla::Excepcion,           EXCEPCION,     -1, -1, -1},
    {Via::Serie,     Falla::Partida,             OK,             0,  0,  0},
    {Via::Serie,     Falla::Retrasada,           OK,             0,  0,  0},
    {Via::Serie,     Falla::Tardia,              NO_ENVIADO,    -1, -1, -1},
    {Via::Serie,     Falla::Vieja,               ERRONEA,       -1, -1, -1},
    {Via::Serie,     Falla::OtraDireccion,       ERRONEA,       -1, -1, -1},
    {Via::Serie,     Falla::LecturaCorta,        ERRONEA,       -1,  0,  0},
    {Via::Serie,     Falla::BytesDeMas,          OK,             0,  0,  0},
    {Via::Serie,     Falla::CierreEnEspera,      NO_ENVIADO,    -1, -1, -1},
    {Via::Serie,     Falla::CierreEnRespuesta,   ERRONEA,       -1, -1, -1},
    {Via::Serie,     Falla::Rechazada,           NO_ENVIADO,    -1, -1, -1,   -1, RS232_CANNOT_OPEN},
    // (a serial line has no address to be unreachable)

    {Via::ModbusTcp, Falla::Ninguna,             OK,             0,  0,  0},
    {Via::ModbusTcp, Falla::Silencio,            SIN_RESPUESTA, -1, -1, -1},
    {Via::ModbusTcp, Falla::CrcMalo,             OK,             0,  0,  0}, // no CRC on Modbus TCP
    {Via::ModbusTcp, Falla::Excepcion,           EXCEPCION,     -1, -1, -1},
    {Via::ModbusTcp, Falla::Partida,             OK,             0,  0,  0},
    {Via::ModbusTcp, Falla::Retrasada,           OK,             0,  0,  0},
    {Via::ModbusTcp, Falla::Tardia,              SIN_RESPUESTA, -1, -1, -1},
    {Via::ModbusTcp, Falla::Vieja,               OK,             0,  0,  0}, // old transaction id dropped
    {Via::ModbusTcp, Falla::OtraDireccion,       ERRONEA,       -1, -1, -1},
    {Via::ModbusTcp, Falla::LecturaCorta,        ERRONEA,       -1,  0,  0},
    {Via::ModbusTcp, Falla::BytesDeMas,          OK,             0,  0,  0},
    {Via::ModbusTcp, Falla::CierreEnEspera,      DESCONECTADO,  -1, -1, -1,   -1},
    {Via::ModbusTcp, Falla::CierreEnRespuesta,   DESCONECTADO,  -1, -1, -1,   -1},
    {Via::ModbusTcp, Falla::Rechazada,           NO_ENVIADO,    -1, -1, -1,   -1, TCP_CONNECT_FAILED},
    {Via::ModbusTcp, Falla::Inalcanzable,        NO_ENVIADO,    -1, -1, -1,   -1, TCP_CONNECT_FAILED},

    {Via::RtuTcp,    Falla::Ninguna,             OK,             0,  0,  0},
    {Via::RtuTcp,    Falla::Silencio,            SIN_RESPUESTA, -1, -1, -1},
    {Via::RtuTcp,    Falla::CrcMalo,             ERRONEA,       -1, -1, -1},
    {Via::RtuTcp,    Falla::Excepcion,           EXCEPCION,     -1, -1, -1},
    {Via::RtuTcp,    Falla::Partida,             OK,             0,  0,  0},
    {Via::RtuTcp,    Falla::Retrasada,           OK,             0,  0,  0},
    {Via::RtuTcp,    Falla::Tardia,              SIN_RESPUESTA, -1, -1, -1},
    {Via::RtuTcp,    Falla::Vieja,               ERRONEA,       -1, -1, -1}, // taken, and refused
    {Via::RtuTcp,    Falla::OtraDireccion,       ERRONEA,       -1, -1, -1},
    {Via::RtuTcp,    Falla::LecturaCorta,        ERRONEA,       -1,  0,  0},
    {Via::RtuTcp,    Falla::BytesDeMas,          OK,             0,  0,  0},
    {Via::RtuTcp,    Falla::CierreEnEspera,      DESCONECTADO,  -1, -1, -1,   -1},
    {Via::RtuTcp,    Falla::CierreEnRespuesta,   DESCONECTADO,  -1, -1, -1,   -1},
    {Via::RtuTcp,    Falla::Rechazada,           NO_ENVIADO,    -1, -1, -1,   -1, TCP_CONNECT_FAILED},
    {Via::RtuTcp,    Falla::Inalcanzable,        NO_ENVIADO,    -1, -1, -1,   -1, TCP_CONNECT_FAILED},
};
// clang-format on

// An address no TCP connection can go to: the limited broadcast address,
// refused by the local stack at once, so nothing leaves the machine.
const char* const IP_INALCANZABLE = "255.255.255.255";

// Time-outs: serial (instead of 2 s) and the pause of each TCP poll (instead
// of 0.01 s; none makes the 1000 polls take a few milliseconds).
constexpr double SERIE_LARGO = 1.0;
constexpr double SERIE_CORTO = 0.05;
constexpr double SONDEO_LARGO = 0.001;
// Late replies: well within the generous time-outs, well beyond the short ones.
constexpr int RETRASO_DENTRO_MS = 20;
constexpr int RETRASO_FUERA_MS = 100;

// The exchange is meant to end by its time-out.
bool agota_el_tiempo(const Celda& c) {
    if (c.falla == Falla::Silencio || c.falla == Falla::Tardia) return true;
    // A line cannot close: these faults leave it silent or half answered.
    return c.via == Via::Serie &&
           (c.falla == Falla::CierreEnEspera || c.falla == Falla::CierreEnRespuesta);
}

class MatrizFallos : public testing::TestWithParam<Celda> {
  protected:
    void SetUp() override {
        ASSERT_FALSE(disp.pty.empty());
        mapa.asignar(COM_PRUEBA, disp.pty);
        platform::setComTimeHook([this](double) { return corto ? SERIE_CORTO : SERIE_LARGO; });
        pausas.al_sondear = [this](int) { return corto ? 0.0 : SONDEO_LARGO; };
        ASSERT_EQ(abrir(celda().via, disp.puerto(celda().via)), 0);
        // The device's last reply on this transport is a good read, which a
        // stale reply repeats.
        ASSERT_EQ(leer_bien(), 0);
    }
    void TearDown() override {
        cerrar();
        platform::setComTimeHook({});
    }

    const Celda& celda() const { return GetParam(); }

    // The good read after a faulty exchange: 4 registers from 60, a shape
    // no faulty request has, so a reply of theirs cannot pass for its own.
    int leer_bien() {
        recibo.fill(0);
        const int r = PLOVA_lectura(Puerto, ESCLAVO_MATRIZ, envio, recibo, REG_RELOJ, 4);
        if (r == 0) {
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(registro_leido(recibo, k), disp.modelo.reg(REG_RELOJ + k)) << k;
        }
        return r;
    }

    // Opens the link the way the cell's link fault makes it fail.
    int abrir_mal() {
        cerrar();
        if (celda().via == Via::Serie) {
            mapa.asignar(COM_PRUEBA, "/nonexistent/tty-plova");
            return abrir(Via::Serie, 0);
        }
        if (celda().falla == Falla::Rechazada) {
            QTcpServer libre; // a port nobody listens on once it is closed
            EXPECT_TRUE(libre.listen(QHostAddress::LocalHost, 0));
            const uint16_t puerto = libre.serverPort();
            libre.close();
            return abrir(celda().via, puerto);
        }
        Puerto = PRIMER_PUERTO_TCP;
        var_IP = IP_INALCANZABLE;
        var_TCP_Puerto = celda().via == Via::ModbusTcp ? PUERTO_MODBUS_TCP : disp.puerto_rtu;
        return Veko_Abrir_Puerto(Puerto, 9600, 8, 2, 1, disp.puerto(celda().via), var_IP);
    }

    void reabrir() {
        cerrar();
        mapa.asignar(COM_PRUEBA, disp.pty);
        ASSERT_EQ(abrir(celda().via, disp.puerto(celda().via)), 0);
    }

    // Arms the fault for the next request, runs `intercambio`, and checks
    // that the request did reach the device (unless the link never opened).
    int con_falla(const std::function<int()>& intercambio) {
        const Celda& c = celda();
        disp.esclavo.setFault(fila(c.falla).dispositivo, 1,
                              c.falla == Falla::Tardia ? RETRASO_FUERA_MS : RETRASO_DENTRO_MS);
        const size_t antes = disp.peticiones().size();
        corto = agota_el_tiempo(c);
        const int r = intercambio();
        corto = false;
        if (!de_enlace(c.falla)) {
            EXPECT_TRUE(esperar([&] { return disp.peticiones().size() > antes; }));
            EXPECT_EQ(disp.esclavo.takeFault(), sim::Fault::None) << "fault not taken";
        }
        disp.esclavo.setFault(sim::Fault::None);
        return r;
    }

    // Lets whatever the device still owes arrive, and no more: it stays
    // unread for the next exchange to deal with.
    void dejar_llegar() {
        const bool debia = disp.servidor.sending();
        EXPECT_TRUE(esperar([this] { return !disp.servidor.sending(); }));
        // A pseudo-terminal passes bytes on asynchronously; TCP on loopback
        // has them at the far end once written.
        if (debia && celda().via == Via::Serie) asentar(20);
    }

    int transaccion_lectura() {
        std::array<uint8_t, TAM_ENVIO> peticion{};
        std::array<uint8_t, TAM_RECIBO> respuesta{};
        Veko_Comando_Lectura(ESCLAVO_MATRIZ, FC_LEER_REGISTROS, 2, 8, peticion.data());
        return Veko_Transmitir_Modbus(Puerto, peticion, 6, respuesta, 16, var_TCP_Puerto, var_IP);
    }

    MapaPuertos mapa;
    Dispositivo disp;
    Pausas pausas;
    bool corto = false;
};

void PrintTo(const Celda& c, std::ostream* os) {
    *os << nombre(c.via) << " " << nombre(c.falla);
}

std::string nombre_celda(const testing::TestParamInfo<Celda>& info) {
    return std::string(nombre(info.param.via)) + "_" + nombre(info.param.falla);
}

INSTANTIATE_TEST_SUITE_P(Celdas, MatrizFallos, testing::ValuesIn(MATRIZ), nombre_celda);

TEST_P(MatrizFallos, FaultyExchangeThenAGoodOneOnTheSameLink) {
    const Celda& c = celda();

    struct Paso {
        const char* que;
        int esperado;
        std::function<int()> correr;
    };
    const Paso pasos[] = {
        {"transaction, read of 2-9", c.transaccion, [this] { return transaccion_lectura(); }},
        {"PLOVA_lectura of 2-9", c.lectura,
         [] { return PLOVA_lectura(Puerto, ESCLAVO_MATRIZ, envio, recibo, 2, 8); }},
        {"PLOVA_escritura of register 3", c.escritura,
         [] { return PLOVA_escritura(Puerto, ESCLAVO_MATRIZ, 9600, recibo, REG_BAUDIOS, 1); }},
        {"PLOVA_grabar of the SO", c.grabar,
         [] {
             poner_float(envio, 0, 1000.0f);
             return PLOVA_grabar(Puerto, ESCLAVO_MATRIZ, envio, recibo, REG_SO, NUM_SO);
         }},
    };
    for (const Paso& paso : pasos) {
        SCOPED_TRACE(paso.que);
        if (de_enlace(c.falla)) {
            EXPECT_EQ(abrir_mal(), c.apertura);
        }
        EXPECT_EQ(con_falla(paso.correr), paso.esperado);
        dejar_llegar();
        EXPECT_EQ(leer_bien(), c.despues) << "the good read next on the same link";
        if (c.despues != 0) {
            reabrir();
            EXPECT_EQ(leer_bien(), 0) << "the good read on the link opened again";
        }
    }
}

} // namespace
