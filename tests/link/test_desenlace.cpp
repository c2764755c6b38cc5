// What the transaction records of its last exchange beyond the result (what
// the operator's error popup says), and the TCP framing choice, which picks
// the frames whatever the port.
#include "link/entramado_elegido.h"
#include "link/modbus.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "tests/common/banco.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace plova_test;

class Desenlaces : public testing::Test {
  protected:
    void SetUp() override {
        mapa.asignar(COM_PRUEBA, disp.pty);
        var_Entramado_TCP.reset();
    }
    void TearDown() override {
        cerrar();
        var_Entramado_TCP.reset();
    }

    int leer() {
        Veko_Comando_Lectura(1, FC_LEER_REGISTROS, 2, 8, peticion.data());
        return Veko_Transmitir_Modbus(Puerto, peticion, 6, respuesta, 16, var_TCP_Puerto, var_IP);
    }
    // Opens the TCP link to 127.0.0.1:`puerto` with framing choice `elegido`.
    int abrir_tcp(uint16_t puerto, EntramadoElegido elegido) {
        var_Entramado_TCP = elegido;
        Puerto = PRIMER_PUERTO_TCP;
        var_IP = "127.0.0.1";
        var_TCP_Puerto = puerto;
        return Veko_Abrir_Puerto(Puerto, 9600, 8, 2, 1, puerto, var_IP);
    }

    MapaPuertos mapa;
    Dispositivo disp;
    Pausas pausas;
    std::array<uint8_t, 100> peticion{};
    std::array<uint8_t, 256> respuesta{};
};

// One row per way an exchange fails, on the transport it happens on.
TEST_F(Desenlaces, EachFailureIsRecordedWithWhatHappened) {
    struct Caso {
        Via via;
        sim::Fault falta;
        int resultado;
        Desenlace desenlace;
        double segundos;
    };
    const Caso casos[] = {
        {Via::Serie, sim::Fault::None, MODBUS_CORRECTO, Desenlace::Correcto, 2.0},
        {Via::Serie, sim::Fault::Silent, MODBUS_NO_ENVIADO, Desenlace::SinRespuesta, 2.0},
        {Via::Serie, sim::Fault::BadCrc, MODBUS_RESPUESTA_ERRONEA, Desenlace::CrcErroneo, 2.0},
        {Via::Serie, sim::Fault::WrongAddress, MODBUS_RESPUESTA_ERRONEA, Desenlace::NoResponde,
         2.0},
        {Via::Serie, sim::Fault::ShortRead, MODBUS_RESPUESTA_ERRONEA, Desenlace::NoResponde, 2.0},
        {Via::Serie, sim::Fault::Exception, MODBUS_EXCEPCION, Desenlace::Excepcion, 2.0},
        {Via::ModbusTcp, sim::Fault::Silent, MODBUS_SIN_RESPUESTA, Desenlace::SinRespuesta, 10.0},
        {Via::ModbusTcp, sim::Fault::WrongAddress, MODBUS_RESPUESTA_ERRONEA, Desenlace::NoResponde,
         10.0},
        {Via::RtuTcp, sim::Fault::CloseMidWait, MODBUS_DESCONECTADO, Desenlace::Desconectado, 10.0},
        {Via::RtuTcp, sim::Fault::Exception, MODBUS_EXCEPCION, Desenlace::Excepcion, 10.0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << nombre(c.via) << " fault " << static_cast<int>(c.falta));
        ASSERT_EQ(abrir(c.via, disp.puerto(c.via)), 0);
        disp.esclavo.setFault(c.falta, 1);
        EXPECT_EQ(leer(), c.resultado);
        const UltimoIntercambio u = ultimo_intercambio();
        EXPECT_EQ(u.desenlace, c.desenlace);
        EXPECT_EQ(u.mbap, c.via == Via::ModbusTcp);
        EXPECT_DOUBLE_EQ(u.segundos, c.segundos);
        cerrar();
    }
}

TEST_F(Desenlaces, NoAddressAndARefusedRequestAreRecorded) {
    ASSERT_EQ(abrir(Via::RtuTcp, disp.puerto_rtu), 0);
    var_IP.clear();
    EXPECT_EQ(leer(), MODBUS_SIN_IP);
    EXPECT_EQ(ultimo_intercambio().desenlace, Desenlace::SinIp);
    EXPECT_EQ(Veko_Transmitir_Modbus(Puerto, peticion, 1, respuesta, 0, 4001, "127.0.0.1"),
              MODBUS_NO_ENVIADO);
    EXPECT_EQ(ultimo_intercambio().desenlace, Desenlace::NoEnviado);
}

// The simulated device speaks Modbus TCP on an ordinary port: the port rule
// (Auto) sends it RTU frames, which it never answers; the choice made by hand
// reaches it. And the other way round for RTU frames on a gateway's port.
TEST_F(Desenlaces, TheFramingChoiceIsHonouredOnAnyPort) {
    struct Caso {
        bool servidor_mbap;
        EntramadoElegido elegido;
        int resultado;
    };
    const Caso casos[] = {
        {true, Entramado::Mbap, MODBUS_CORRECTO},
        {true, std::nullopt, MODBUS_SIN_RESPUESTA},
        {true, Entramado::Rtu, MODBUS_SIN_RESPUESTA},
        {false, Entramado::Rtu, MODBUS_CORRECTO},
        {false, std::nullopt, MODBUS_CORRECTO},
        {false, Entramado::Mbap, MODBUS_SIN_RESPUESTA},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << (c.servidor_mbap ? "Modbus TCP" : "RTU over TCP")
                                        << " server, choice " << numero_de_entramado(c.elegido));
        const uint16_t puerto = c.servidor_mbap ? disp.puerto_mbap : disp.puerto_rtu;
        ASSERT_NE(puerto, PUERTO_MODBUS_TCP);
        ASSERT_EQ(abrir_tcp(puerto, c.elegido), 0);
        disp.servidor.clearRequests();
        EXPECT_EQ(leer(), c.resultado);
        const bool mbap = entramado_tcp(puerto, c.elegido) == Entramado::Mbap;
        EXPECT_EQ(ultimo_intercambio().mbap, mbap);
        // The frame on the wire is the chosen framing's; the other framing's
        // is nothing the device can read.
        if (c.resultado != MODBUS_CORRECTO) {
            EXPECT_TRUE(disp.peticiones().empty());
        } else {
            ASSERT_EQ(disp.peticiones().size(), 1u);
            EXPECT_EQ(hex(disp.peticiones()[0]),
                      mbap ? "00 01 00 00 00 06 01 03 00 02 00 08" : "01 03 00 02 00 08 E5 CC");
        }
        // A scan's exchange (Find devices) follows the same choice.
        disp.servidor.clearRequests();
        Veko_Comando_Lectura(1, FC_LEER_REGISTROS, 2, 8, peticion.data());
        EXPECT_EQ(
            Veko_Transmitir_Sondeo(Puerto, peticion, 6, respuesta, var_TCP_Puerto, var_IP, 1.0),
            c.resultado);
        if (c.resultado == MODBUS_CORRECTO) {
            EXPECT_EQ(disp.peticiones().size(), 1u);
        }
        EXPECT_EQ(ultimo_intercambio().mbap, mbap);
        EXPECT_DOUBLE_EQ(ultimo_intercambio().segundos, 1.0);
        cerrar();
    }
}

// A gateway that answers in the other framing: bytes come that the framing
// in use cannot read, and the record says so rather than "no answer".
TEST_F(Desenlaces, AReplyInTheOtherFramingIsNotUnderstood) {
    const Bytes pdu = {0x01, 0x03, 0x10, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8};
    for (const Entramado entramado : {Entramado::Mbap, Entramado::Rtu}) {
        SCOPED_TRACE(static_cast<int>(entramado));
        ServidorCrudo crudo;
        // Answers a Modbus TCP request with an RTU frame, and an RTU one with MBAP.
        crudo.al_recibir = [&](QTcpSocket& s, const Bytes&) {
            const Bytes r = entramado == Entramado::Mbap ? con_crc(pdu) : mbap(1, pdu);
            s.write(reinterpret_cast<const char*>(r.data()), static_cast<qint64>(r.size()));
            s.flush();
        };
        ASSERT_EQ(abrir_tcp(crudo.puerto(), entramado), 0);
        EXPECT_LT(leer(), 0);
        EXPECT_EQ(ultimo_intercambio().desenlace, Desenlace::NoEntendidaTcp);
        cerrar();
    }
}

TEST(EntramadoGuardado, StoredNumbersOutsideTheChoicesMeanAuto) {
    EXPECT_EQ(entramado_desde_numero(0), std::nullopt);
    EXPECT_EQ(entramado_desde_numero(1), Entramado::Mbap);
    EXPECT_EQ(entramado_desde_numero(2), Entramado::Rtu);
    EXPECT_EQ(entramado_desde_numero(3), std::nullopt);
    EXPECT_EQ(entramado_desde_numero(-1), std::nullopt);
    for (const int numero : {0, 1, 2})
        EXPECT_EQ(numero_de_entramado(entramado_desde_numero(numero)), numero);
}

} // namespace
