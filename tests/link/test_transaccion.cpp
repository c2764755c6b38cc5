// The transaction over real transports: the simulated device in process on a
// pseudo-terminal (serial line), on Modbus TCP and on RTU over TCP, with every
// pause counted through the Delay hook.
#include "link/modbus.h"
#include "link/puerto.h"
#include "link/recepcion_tcp.h"
#include "link/transaccion.h"
#include "platform/tcp.h"
#include "tests/common/banco.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace plova_test;

constexpr uint8_t RELLENO = 0xEE; // what the reply buffer holds before an exchange

// Pauses of 0.15 s per outcome: serial, Modbus TCP, RTU over TCP.
struct PorVia {
    int serie, mbap, rtu;
    int de(Via v) const { return v == Via::Serie ? serie : v == Via::ModbusTcp ? mbap : rtu; }
};

class Transaccion : public testing::TestWithParam<Via> {
  protected:
    void SetUp() override {
        ASSERT_FALSE(disp.pty.empty());
        ASSERT_NE(disp.puerto_mbap, 0);
        ASSERT_NE(disp.puerto_rtu, 0);
        mapa.asignar(COM_PRUEBA, disp.pty);
        ASSERT_EQ(abrir(via(), disp.puerto(via())), 0);
        for (int r = 2; r < 10; ++r)
            disp.modelo.setReg(r, static_cast<uint16_t>(0x1100 * r + r));
        respuesta.fill(RELLENO);
    }
    void TearDown() override { cerrar(); }

    Via via() const { return GetParam(); }

    int leer(int direccion, int primero, int cantidad, std::span<uint8_t> destino) {
        Veko_Comando_Lectura(direccion, FC_LEER_REGISTROS, primero, cantidad, peticion.data());
        return Veko_Transmitir_Modbus(Puerto, peticion, 6, destino, 2 * cantidad, var_TCP_Puerto,
                                      var_IP);
    }
    int leer(int primero = 2, int cantidad = 8) { return leer(1, primero, cantidad, respuesta); }
    // Writes register 12 (function 6), or registers 9-10 (function 16), with
    // `valor` in the last register.
    int escribir(uint8_t funcion, uint16_t valor) {
        Bytes pedido = funcion == 0x06
                           ? Bytes{0x01, 0x06, 0x00, 0x0C}
                           : Bytes{0x01, 0x10, 0x00, 0x09, 0x00, 0x02, 0x04, 0x41, 0x20};
        pedido.push_back(static_cast<uint8_t>(valor >> 8));
        pedido.push_back(static_cast<uint8_t>(valor & 0xFF));
        std::copy(pedido.begin(), pedido.end(), peticion.begin());
        return Veko_Transmitir_Modbus(Puerto, peticion, static_cast<int>(pedido.size()), respuesta,
                                      funcion == 0x06 ? 2 : 8, var_TCP_Puerto, var_IP);
    }

    bool respuesta_intacta() const {
        return std::all_of(respuesta.begin(), respuesta.end(),
                           [](uint8_t b) { return b == RELLENO; });
    }
    Bytes respuesta_hasta(size_t n) const {
        return Bytes(respuesta.begin(), respuesta.begin() + n);
    }
    // The 21-byte reply to reading registers 2-9 of slave 1, without its CRC.
    Bytes lectura_esperada() const {
        Bytes b = {0x01, 0x03, 0x10};
        for (int r = 2; r < 10; ++r) {
            b.push_back(static_cast<uint8_t>(disp.modelo.reg(r) >> 8));
            b.push_back(static_cast<uint8_t>(disp.modelo.reg(r) & 0xFF));
        }
        return b;
    }

    MapaPuertos mapa;
    Dispositivo disp;
    Pausas pausas;
    std::array<uint8_t, 100> peticion{};
    std::array<uint8_t, 256> respuesta{};
};

INSTANTIATE_TEST_SUITE_P(Vias, Transaccion, testing::ValuesIn(TODAS), nombre_de_via);

TEST_P(Transaccion, ReadSendsTheRequestAndTakesTheReply) {
    pausas.reiniciar();
    ASSERT_EQ(leer(), MODBUS_CORRECTO);
    EXPECT_EQ(pausas.pausas(), (PorVia{1, 2, 1}.de(via())));
    // The serial time-out is set before the request and again before the reply.
    const std::vector<double> tiempos(via() == Via::Serie ? 2 : 0, TIEMPO_SERIE_PROTOCOLO);
    EXPECT_EQ(pausas.tiempos_serie(), tiempos);

    ASSERT_EQ(disp.peticiones().size(), 1u);
    if (via() == Via::ModbusTcp) {
        // First request after a connect: transaction id 1, no CRC, buffer left as it was.
        EXPECT_EQ(hex(disp.peticiones()[0]), "00 01 00 00 00 06 01 03 00 02 00 08");
        EXPECT_EQ(peticion[6], 0);
        EXPECT_EQ(peticion[7], 0);
        EXPECT_EQ(respuesta_hasta(19), lectura_esperada());
        EXPECT_EQ(respuesta[19], RELLENO);
    } else {
        EXPECT_EQ(hex(disp.peticiones()[0]), "01 03 00 02 00 08 E5 CC");
        EXPECT_EQ(hex(Bytes(peticion.begin(), peticion.begin() + 8)), "01 03 00 02 00 08 E5 CC");
        EXPECT_EQ(respuesta_hasta(19), lectura_esperada());
        EXPECT_TRUE(crc_correcto(respuesta_hasta(21)));
        // The CRC check leaves 00 00 behind the reply.
        EXPECT_EQ(respuesta[21], 0);
        EXPECT_EQ(respuesta[22], 0);
        EXPECT_EQ(respuesta[23], RELLENO);
    }
}

TEST_P(Transaccion, SilentDeviceGivesUpWithTheCodeAndPausesOfItsPath) {
    disp.esclavo.setFault(sim::Fault::Silent, 1);
    pausas.reiniciar();
    EXPECT_EQ(leer(),
              (PorVia{MODBUS_NO_ENVIADO, MODBUS_SIN_RESPUESTA, MODBUS_SIN_RESPUESTA}.de(via())));
    EXPECT_EQ(pausas.pausas(), (PorVia{2, 2, 1}.de(via())));
    EXPECT_EQ(pausas.sondeos(), via() == Via::Serie ? 0 : SONDEOS_MAXIMOS);
    // Serial: before the request, before the reply, and again after giving up.
    EXPECT_EQ(pausas.tiempos_serie(),
              std::vector<double>(via() == Via::Serie ? 3 : 0, TIEMPO_SERIE_PROTOCOLO));
    EXPECT_TRUE(respuesta_intacta());

    // The link stays usable: the next exchange works.
    EXPECT_EQ(leer(), MODBUS_CORRECTO);
}

// The exception code is the reply's, kept until the next exchange.
TEST_P(Transaccion, ExceptionReplyIsHandedOverAsMinus3WithItsCode) {
    disp.esclavo.setFault(sim::Fault::Exception, 1);
    pausas.reiniciar();
    EXPECT_EQ(leer(), MODBUS_EXCEPCION);
    EXPECT_EQ(pausas.pausas(), (PorVia{1, 2, 1}.de(via())));
    EXPECT_EQ(hex(respuesta_hasta(3)), "01 83 04");
    EXPECT_EQ(codigo_excepcion_modbus(), 4);

    // A register the device does not have: its own exception.
    EXPECT_EQ(leer(5000, 1), MODBUS_EXCEPCION);
    EXPECT_EQ(respuesta[1], 0x83);
    EXPECT_EQ(codigo_excepcion_modbus(), 2);

    EXPECT_EQ(leer(), MODBUS_CORRECTO);
    EXPECT_EQ(codigo_excepcion_modbus(), 0);
    EXPECT_EQ(leer(5000, 1), MODBUS_EXCEPCION);
    disp.esclavo.setFault(sim::Fault::WrongAddress, 1);
    EXPECT_EQ(leer(), MODBUS_RESPUESTA_ERRONEA);
    EXPECT_EQ(codigo_excepcion_modbus(), 0) << "a failure that is no exception has no code";
}

TEST_P(Transaccion, ReplyThatDoesNotAnswerTheRequestIsRefused) {
    struct Caso {
        sim::Fault falta;
        const char* que;
    };
    const Caso casos[] = {
        {sim::Fault::WrongAddress, "reply names another slave"},
        {sim::Fault::ShortRead, "one register fewer than asked"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        disp.esclavo.setFault(c.falta, 1);
        respuesta.fill(RELLENO);
        pausas.reiniciar();
        EXPECT_EQ(leer(), MODBUS_RESPUESTA_ERRONEA);
        EXPECT_EQ(pausas.pausas(), (PorVia{1, 2, 1}.de(via())));
        EXPECT_TRUE(respuesta_intacta());
    }
}

// A write is confirmed by its own echo only: one naming another register
// (0x000D for 0x000C, 0x000A for 0x0009) is a bad reply, never a confirmation.
TEST_P(Transaccion, WriteEchoNamingAnotherRegisterIsRefused) {
    for (const uint8_t funcion : {0x06, 0x10}) {
        SCOPED_TRACE(funcion);
        disp.esclavo.setFault(sim::Fault::WrongEcho, 1);
        respuesta.fill(RELLENO);
        pausas.reiniciar();
        EXPECT_EQ(escribir(funcion, 0x0303), MODBUS_RESPUESTA_ERRONEA);
        EXPECT_EQ(pausas.pausas(), (PorVia{1, 2, 1}.de(via())));
        EXPECT_TRUE(respuesta_intacta());
        // Its own echo confirms it.
        EXPECT_EQ(escribir(funcion, 0x0404), MODBUS_CORRECTO);
        EXPECT_EQ(respuesta[2], 0x00);
        EXPECT_EQ(respuesta[3], funcion == 0x06 ? 0x0C : 0x09);
    }
}

// The echo of the previous write (same register, another value) arrives
// first. Modbus TCP drops it by its transaction id and takes the real echo;
// the RTU framings have no id, so the write gets a bad reply, not a confirmation.
TEST_P(Transaccion, StaleEchoOfAnotherValueNeverConfirmsAWrite) {
    ASSERT_EQ(escribir(0x06, 0x0101), MODBUS_CORRECTO);
    disp.esclavo.setFault(sim::Fault::StaleReply, 1);
    respuesta.fill(RELLENO);
    EXPECT_EQ(
        escribir(0x06, 0x0202),
        (PorVia{MODBUS_RESPUESTA_ERRONEA, MODBUS_CORRECTO, MODBUS_RESPUESTA_ERRONEA}.de(via())));
    EXPECT_EQ(disp.modelo.reg(12), 0x0202) << "the device did take the write";
}

TEST_P(Transaccion, ReplySplitAcrossSendsIsPutTogether) {
    disp.esclavo.setFault(sim::Fault::SplitReply, 1);
    pausas.reiniciar();
    ASSERT_EQ(leer(), MODBUS_CORRECTO);
    EXPECT_EQ(respuesta_hasta(19), lectura_esperada());
    EXPECT_EQ(pausas.pausas(), (PorVia{1, 2, 1}.de(via())));
}

TEST_P(Transaccion, BroadcastReadIsAnsweredByTheSlaveThere) {
    EXPECT_EQ(leer(0, 2, 8, respuesta), MODBUS_CORRECTO);
    EXPECT_EQ(respuesta[0], 1);
}

TEST_P(Transaccion, RequestIsNotWrittenOnAClosedLink) {
    cerrar();
    pausas.reiniciar();
    EXPECT_EQ(leer(), MODBUS_NO_ENVIADO);
    EXPECT_EQ(pausas.pausas(), (PorVia{2, 2, 1}.de(via())));
    EXPECT_TRUE(respuesta_intacta());
}

TEST_P(Transaccion, LinkReopenedAfterASilentDeviceWorks) {
    disp.esclavo.setFault(sim::Fault::Silent, 1);
    EXPECT_LT(leer(), 0);
    cerrar();
    ASSERT_EQ(abrir(via(), disp.puerto(via())), 0);
    EXPECT_EQ(leer(), MODBUS_CORRECTO);
    EXPECT_EQ(respuesta_hasta(19), lectura_esperada());
}

TEST_P(Transaccion, BuffersTooSmallAreRefusedWithoutWritingPastThem) {
    // The request has no room for its CRC: nothing goes out.
    Veko_Comando_Lectura(1, FC_LEER_REGISTROS, 2, 8, peticion.data());
    EXPECT_EQ(Veko_Transmitir_Modbus(Puerto, std::span(peticion).first(7), 6, respuesta, 16,
                                     var_TCP_Puerto, var_IP),
              MODBUS_NO_ENVIADO);
    EXPECT_EQ(Veko_Transmitir_Modbus(Puerto, peticion, 1, respuesta, 16, var_TCP_Puerto, var_IP),
              MODBUS_NO_ENVIADO);
    QCoreApplication::processEvents();
    EXPECT_TRUE(disp.peticiones().empty());

    // A good reply that does not fit the reply buffer (exactly sized, so
    // AddressSanitizer sees any write past it).
    std::vector<uint8_t> pequena(18, RELLENO);
    EXPECT_EQ(leer(1, 2, 8, pequena), MODBUS_RESPUESTA_ERRONEA);
    EXPECT_EQ(pequena, std::vector<uint8_t>(18, RELLENO));
    // The link goes on.
    EXPECT_EQ(leer(), MODBUS_CORRECTO);
}

// Reads of every length the protocol allows fit a 256-byte reply buffer on
// every framing, up to the 125 registers whose RTU reply is 255 bytes (then
// without the CRC check's two bytes, for which there is no room); a read of
// more is the device's to refuse.
TEST_P(Transaccion, ReadsOfUpTo125RegistersOnEveryFraming) {
    constexpr int PRIMERO = 1000;
    disp.modelo.addRegisters(PRIMERO, 126);
    for (int k = 0; k < 126; ++k)
        disp.modelo.setReg(PRIMERO + k, static_cast<uint16_t>(0x8000 + 0x0103 * k));
    const struct {
        int cantidad;
        int resultado;
    } casos[] = {
        {1, MODBUS_CORRECTO},   {30, MODBUS_CORRECTO},   {124, MODBUS_CORRECTO},
        {125, MODBUS_CORRECTO}, {126, MODBUS_EXCEPCION},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cantidad);
        respuesta.fill(RELLENO);
        ASSERT_EQ(leer(PRIMERO, c.cantidad), c.resultado);
        if (c.resultado == MODBUS_EXCEPCION) {
            EXPECT_EQ(hex(respuesta_hasta(3)), "01 83 03") << "Illegal Data Value";
            continue;
        }
        EXPECT_EQ(respuesta[2], 2 * c.cantidad);
        for (int k = 0; k < c.cantidad; ++k) {
            const auto ofs = static_cast<size_t>(3 + 2 * k);
            EXPECT_EQ(respuesta[ofs] << 8 | respuesta[ofs + 1], disp.modelo.reg(PRIMERO + k)) << k;
        }
        // RTU framings hand the CRC over too, and the check's 00 00 behind it where they fit.
        size_t llenos = 3 + 2 * static_cast<size_t>(c.cantidad);
        if (via() != Via::ModbusTcp) {
            EXPECT_TRUE(crc_correcto(respuesta_hasta(llenos + 2)));
            llenos += 2;
            if (llenos + 2 <= respuesta.size()) {
                EXPECT_EQ(respuesta[llenos], 0);
                EXPECT_EQ(respuesta[llenos + 1], 0);
                llenos += 2;
            }
        }
        EXPECT_TRUE(std::all_of(respuesta.begin() + static_cast<std::ptrdiff_t>(llenos),
                                respuesta.end(), [](uint8_t b) { return b == RELLENO; }))
            << "nothing behind the reply";
    }
}

TEST_P(Transaccion, FramesAreTracedInHexWhenTheCategoryIsOn) {
    static QStringList trazas;
    trazas.clear();
    const auto anterior =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& ctx, const QString& msg) {
            if (QString(ctx.category) == "plova.link") trazas << msg;
        });
    ASSERT_EQ(leer(), MODBUS_CORRECTO);
    EXPECT_TRUE(trazas.isEmpty()) << "tracing is off by default";

    QLoggingCategory::setFilterRules("plova.link.debug=true");
    ASSERT_EQ(leer(), MODBUS_CORRECTO);
    QLoggingCategory::setFilterRules("");
    qInstallMessageHandler(anterior);

    const QString tx = via() == Via::ModbusTcp ? "tx 00 02 00 00 00 06 01 03 00 02 00 08"
                                               : "tx 01 03 00 02 00 08 e5 cc";
    EXPECT_TRUE(trazas.contains(tx)) << trazas.join('\n').toStdString();
    const bool rx = std::any_of(trazas.begin(), trazas.end(),
                                [](const QString& t) { return t.startsWith("rx "); });
    EXPECT_TRUE(rx) << trazas.join('\n').toStdString();
}

// ---- paths with a CRC on the reply ----

class TransaccionRtu : public Transaccion {};
INSTANTIATE_TEST_SUITE_P(Vias, TransaccionRtu, testing::Values(Via::Serie, Via::RtuTcp),
                         nombre_de_via);

TEST_P(TransaccionRtu, CorruptedCrcIsMinus2) {
    disp.esclavo.setFault(sim::Fault::BadCrc, 1);
    pausas.reiniciar();
    EXPECT_EQ(leer(), MODBUS_RESPUESTA_ERRONEA);
    EXPECT_EQ(pausas.pausas(), 1);
    EXPECT_TRUE(respuesta_intacta());
}

// ---- TCP paths ----

class TransaccionTcp : public Transaccion {};
INSTANTIATE_TEST_SUITE_P(Vias, TransaccionTcp, testing::Values(Via::ModbusTcp, Via::RtuTcp),
                         nombre_de_via);

TEST_P(TransaccionTcp, EmptyIpAddressSendsNothing) {
    disp.esclavo.setFault(sim::Fault::Exception, 1);
    ASSERT_EQ(leer(), MODBUS_EXCEPCION);
    disp.servidor.clearRequests();
    respuesta.fill(RELLENO);
    var_IP.clear();
    const int contador = Contador_TCP;
    pausas.reiniciar();
    EXPECT_EQ(leer(), MODBUS_SIN_IP);
    EXPECT_EQ(codigo_excepcion_modbus(), 0) << "the same number, but no exception";
    EXPECT_EQ(pausas.pausas(), 0);
    EXPECT_EQ(pausas.sondeos(), 0);
    EXPECT_EQ(Contador_TCP, contador);
    QCoreApplication::processEvents();
    EXPECT_TRUE(disp.peticiones().empty());
    EXPECT_TRUE(respuesta_intacta());
}

// A negative port number opens the TCP link (taken unsigned), and its
// exchanges go there too.
TEST_P(TransaccionTcp, NegativePortNumberIsTheTcpLinkItOpened) {
    cerrar();
    Puerto = -5;
    ASSERT_EQ(Veko_Abrir_Puerto(Puerto, 9600, 8, 2, 1, disp.puerto(via()), var_IP), 0);
    EXPECT_EQ(leer(), MODBUS_CORRECTO);
    EXPECT_EQ(respuesta_hasta(19), lectura_esperada());
}

TEST_P(TransaccionTcp, ReadErrorEndsTheWaitWithItsCode) {
    // At the first poll the connection goes and the data-ready callback's read fails.
    pausas.al_sondear = [](int n) {
        if (n == 1) {
            DisconnectFromTCPServer(TCP_handle);
            Veko_TCP_Cliente(TCP_handle, TCP_DATAREADY, 0, nullptr);
        }
        return 0.0;
    };
    disp.esclavo.setFault(sim::Fault::Silent, 1);
    pausas.reiniciar();
    EXPECT_EQ(leer(), TCP_INVALID_HANDLE);
    EXPECT_EQ(pausas.sondeos(), 1);
    EXPECT_EQ(pausas.pausas(), (PorVia{0, 2, 1}.de(via())));
    EXPECT_TRUE(respuesta_intacta());
}

TEST_P(TransaccionTcp, TheServerClosingDuringTheWaitIsMinus5) {
    cerrar();
    ServidorCrudo crudo;
    crudo.al_recibir = [](QTcpSocket& s, const Bytes&) { s.disconnectFromHost(); };
    ASSERT_EQ(abrir(via(), crudo.puerto()), 0);
    pausas.reiniciar();
    EXPECT_EQ(leer(), MODBUS_DESCONECTADO);
    EXPECT_EQ(pausas.pausas(), (PorVia{0, 2, 1}.de(via())));
    EXPECT_LT(pausas.sondeos(), SONDEOS_MAXIMOS);
    EXPECT_TRUE(respuesta_intacta());
}

TEST_P(TransaccionTcp, AReplyDuringTheLastPollStillTimesOut) {
    cerrar();
    ServidorCrudo crudo;
    Bytes pedido;
    crudo.al_recibir = [&pedido](QTcpSocket&, const Bytes& b) { pedido = b; };
    ASSERT_EQ(abrir(via(), crudo.puerto()), 0);
    pausas.al_sondear = [&](int n) {
        if (n < SONDEOS_MAXIMOS) return 0.0;
        // The whole good reply arrives during the last poll.
        const Bytes pdu = {0x01, 0x03, 0x02, 0x12, 0x34};
        const Bytes r = via() == Via::ModbusTcp
                            ? mbap(static_cast<uint16_t>(pedido.at(0) << 8 | pedido.at(1)), pdu)
                            : con_crc(pdu);
        crudo.conexion()->write(reinterpret_cast<const char*>(r.data()),
                                static_cast<qint64>(r.size()));
        crudo.conexion()->flush();
        return 0.2;
    };
    EXPECT_EQ(leer(2, 1), MODBUS_SIN_RESPUESTA);
    EXPECT_EQ(pausas.sondeos(), SONDEOS_MAXIMOS);
    EXPECT_EQ(TCP_Rx_Status, TCP_RX_DATOS) << "the reply did come, in the last poll";
    EXPECT_TRUE(respuesta_intacta());
}

TEST_P(TransaccionTcp, APollEndsWhenTheReplyArrives) {
    // Polls that may last far beyond the test's time limit: only a poll that
    // ends when data come gets through, one poll per part of the reply.
    pausas.al_sondear = [](int) { return 1000.0; };
    pausas.reiniciar();
    ASSERT_EQ(leer(), MODBUS_CORRECTO);
    EXPECT_EQ(respuesta_hasta(19), lectura_esperada());
    EXPECT_EQ(pausas.sondeos(), 1);

    disp.esclavo.setFault(sim::Fault::SplitReply, 1);
    respuesta.fill(RELLENO);
    pausas.reiniciar();
    ASSERT_EQ(leer(), MODBUS_CORRECTO);
    EXPECT_EQ(respuesta_hasta(19), lectura_esperada());
    EXPECT_EQ(pausas.sondeos(), 2);
}

// ---- Modbus TCP only ----

class TransaccionMbap : public Transaccion {};
INSTANTIATE_TEST_SUITE_P(Vias, TransaccionMbap, testing::Values(Via::ModbusTcp), nombre_de_via);

TEST_P(TransaccionMbap, StaleReplyIsDroppedAndTheWaitGoesOn) {
    ASSERT_EQ(leer(60, 4), MODBUS_CORRECTO); // leaves a previous reply to repeat
    disp.esclavo.setFault(sim::Fault::StaleReply, 1);
    respuesta.fill(RELLENO);
    pausas.reiniciar();
    ASSERT_EQ(leer(), MODBUS_CORRECTO);
    EXPECT_EQ(respuesta_hasta(19), lectura_esperada());
    EXPECT_EQ(pausas.pausas(), 2);
}

TEST_P(TransaccionMbap, TransactionIdWrapsAfter65535) {
    Contador_TCP = 65535;
    ASSERT_EQ(leer(), MODBUS_CORRECTO);
    ASSERT_EQ(leer(), MODBUS_CORRECTO);
    ASSERT_EQ(disp.peticiones().size(), 2u);
    EXPECT_EQ(hex(Bytes(disp.peticiones()[0].begin(), disp.peticiones()[0].begin() + 2)), "FF FF");
    EXPECT_EQ(hex(Bytes(disp.peticiones()[1].begin(), disp.peticiones()[1].begin() + 2)), "00 00");
    EXPECT_EQ(Contador_TCP, 65537);
}

TEST_P(TransaccionMbap, ExceptionExampleFillsTheReplyFromTheUnitId) {
    cerrar();
    ServidorCrudo crudo;
    crudo.al_recibir = [](QTcpSocket& s, const Bytes& b) {
        const char r[] = {static_cast<char>(b.at(0)),
                          static_cast<char>(b.at(1)),
                          0,
                          0,
                          0,
                          3,
                          0x01,
                          static_cast<char>(0x83),
                          0x02};
        s.write(r, sizeof r);
    };
    ASSERT_EQ(abrir(via(), crudo.puerto()), 0);
    EXPECT_EQ(leer(), MODBUS_EXCEPCION);
    EXPECT_EQ(hex(respuesta_hasta(3)), "01 83 02");
    EXPECT_EQ(codigo_excepcion_modbus(), 2);
    EXPECT_EQ(respuesta[3], RELLENO);
}

// ---- RTU over TCP only ----

class TransaccionRtuTcp : public Transaccion {};
INSTANTIATE_TEST_SUITE_P(Vias, TransaccionRtuTcp, testing::Values(Via::RtuTcp), nombre_de_via);

TEST_P(TransaccionRtuTcp, LateReplyToAnotherReadFailsItsCheck) {
    // Without transaction ids the late reply is taken as this one's, and refused
    // because it does not carry the registers asked for.
    ASSERT_EQ(leer(60, 4), MODBUS_CORRECTO);
    disp.esclavo.setFault(sim::Fault::StaleReply, 1);
    respuesta.fill(RELLENO);
    EXPECT_EQ(leer(), MODBUS_RESPUESTA_ERRONEA);
    EXPECT_TRUE(respuesta_intacta());
}

} // namespace
