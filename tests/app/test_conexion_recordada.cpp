// The connection remembered across starts: the TCP endpoint with its
// framing, the last five endpoints opened, the identity; bad stored values
// fall back to the resource's defaults; and the port ring names what each
// COM number opens.
#include "tests/app/arranque_fixture.h"

#include "settings/conexion.h"
#include "sim/sim.h"

#include <QComboBox>

namespace plova_test {
namespace {

class ConexionRecordada : public ArranqueFixture {
  protected:
    struct Campos {
        std::string ip;
        int puerto_tcp = -1, trama = -1, identidad = -1;
        std::vector<std::string> recientes;
        int recientes_atenuado = -1, trama_atenuada = -1;
    };
    static Campos campos() {
        Campos c;
        GetCtrlVal(panel_principal, MAIN_IP, c.ip);
        GetCtrlVal(panel_principal, MAIN_TCP_PORT, c.puerto_tcp);
        GetCtrlVal(panel_principal, MAIN_FRAMING, c.trama);
        GetCtrlVal(panel_principal, MAIN_ID, c.identidad);
        if (auto* anillo =
                qobject_cast<QComboBox*>(platform::controlWidget(panel_principal, MAIN_RECENT)))
            for (int i = 0; i < anillo->count(); ++i)
                c.recientes.push_back(anillo->itemText(i).toStdString());
        GetCtrlAttribute(panel_principal, MAIN_RECENT, ATTR_DIMMED, c.recientes_atenuado);
        GetCtrlAttribute(panel_principal, MAIN_FRAMING, ATTR_DIMMED, c.trama_atenuada);
        return c;
    }
    static void pulsar(int control) {
        CallCtrlCallback(panel_principal, control, EVENT_COMMIT, 0, 0, nullptr);
    }
    // Opens the TCP link to 127.0.0.1:`puerto` with framing `trama`, then closes it.
    static void abrir_y_cerrar(int puerto, int trama) {
        SetCtrlVal(panel_principal, MAIN_PORT, 99);
        pulsar(MAIN_PORT);
        SetCtrlVal(panel_principal, MAIN_IP, "127.0.0.1");
        SetCtrlVal(panel_principal, MAIN_TCP_PORT, puerto);
        SetCtrlVal(panel_principal, MAIN_FRAMING, trama);
        pulsar(MAIN_LINK);
        EXPECT_EQ(abierto, 1);
        pulsar(MAIN_LINK);
    }

    sim::DeviceModel modelo;
    sim::Slave esclavo{modelo, 1};
    sim::Server servidor{esclavo};
};

// First run: a Modbus TCP gateway on an ordinary port, reached with the
// framing chosen by hand, and identity 7 set. Second run: all of it is back,
// and the link reaches the gateway again without a choice being made.
TEST_F(ConexionRecordada, EndpointFramingAndIdentityComeBackAtTheNextStart) {
    guardar_idioma("2");
    esclavo.setAddress(7);
    const uint16_t puerto = servidor.listenModbusTcp();
    ASSERT_NE(puerto, 0);
    ASSERT_NE(puerto, 502);
    answers = {{1, "1"}, {1, ""}};
    guion.luego([&] {
        abrir_y_cerrar(puerto, 1);
        SetCtrlVal(panel_principal, MAIN_ID, 7);
        pulsar(MAIN_EXIT);
    });
    ASSERT_EQ(arrancar(), 0);

    Campos c;
    answers = {{1, "7"}, {1, ""}};
    popups.clear();
    servidor.clearRequests();
    guion.luego([&] {
        c = campos();
        SetCtrlVal(panel_principal, MAIN_PORT, 99);
        pulsar(MAIN_PORT);
        pulsar(MAIN_LINK);
        pulsar(MAIN_CONFIG); // reads the device: the framing must be Modbus TCP
        CallCtrlCallback(panel_salidas, CONFIG_EXIT, EVENT_COMMIT, 0, 0, nullptr);
        pulsar(MAIN_EXIT);
    });
    ASSERT_EQ(arrancar(), 0);
    EXPECT_EQ(c.ip, "127.0.0.1");
    EXPECT_EQ(c.puerto_tcp, puerto);
    EXPECT_EQ(c.trama, 1);
    EXPECT_EQ(c.identidad, 7);
    EXPECT_EQ(c.recientes,
              std::vector<std::string>{"127.0.0.1:" + std::to_string(puerto) + " (Modbus TCP)"});
    // The identity prompt offers the identity remembered.
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups[0].initialReply, "7");
    ASSERT_FALSE(servidor.requests().empty());
    EXPECT_EQ(servidor.requests()[0].size(), 12u) << "an MBAP frame";
    EXPECT_EQ(popups.size(), 2u) << "the identity prompt and the exit question: no error";
}

// Six endpoints opened: the ring keeps the five newest, newest first, and
// choosing one puts it back in the fields; the list survives a restart.
TEST_F(ConexionRecordada, TheRecentRingOffersTheLastFiveEndpoints) {
    guardar_idioma("2");
    std::vector<uint16_t> puertos;
    for (int n = 0; n < 6; ++n) {
        puertos.push_back(servidor.listenRtuOverTcp());
        ASSERT_NE(puertos.back(), 0);
    }
    const auto nombre = [&](size_t n, const char* trama) {
        return "127.0.0.1:" + std::to_string(puertos[n]) + " (" + trama + ")";
    };
    Campos antes, despues;
    answers = {{1, "1"}, {1, ""}};
    guion.luego([&] {
        antes = campos();
        for (size_t n = 0; n < puertos.size(); ++n)
            abrir_y_cerrar(puertos[n], n == 2 ? 2 : 0);
        SetCtrlVal(panel_principal, MAIN_RECENT, 3); // the fourth newest: puertos[2]
        pulsar(MAIN_RECENT);
        despues = campos();
        pulsar(MAIN_EXIT);
    });
    ASSERT_EQ(arrancar(), 0);
    EXPECT_TRUE(antes.recientes.empty());
    EXPECT_EQ(antes.recientes_atenuado, 1) << "nothing to offer";
    const std::vector<std::string> esperados = {
        nombre(5, "Auto (502: Modbus TCP)"), nombre(4, "Auto (502: Modbus TCP)"),
        nombre(3, "Auto (502: Modbus TCP)"), nombre(2, "RTU over TCP"),
        nombre(1, "Auto (502: Modbus TCP)")};
    EXPECT_EQ(despues.recientes, esperados);
    EXPECT_EQ(despues.puerto_tcp, puertos[2]);
    EXPECT_EQ(despues.trama, 2);
    EXPECT_EQ(despues.recientes_atenuado, 0);

    Campos otra_vez;
    answers = {{1, "1"}, {1, ""}};
    guion.luego([&] {
        otra_vez = campos();
        pulsar(MAIN_EXIT);
    });
    ASSERT_EQ(arrancar(), 0);
    EXPECT_EQ(otra_vez.recientes, esperados);
}

// Bad stored values each fall back to the resource's default; the good ones
// are taken. The stored port is COM 1, so the TCP fields are dimmed.
TEST_F(ConexionRecordada, BadStoredValuesFallBackToTheDefaults) {
    guardar_idioma("2");
    const std::string clave = ruta_clave(SECCION_RECUERDA);
    WT_RegWriteString(WT_KEY_HKLM, clave, VALOR_IP, "not an address at all");
    WT_RegWriteULong(WT_KEY_HKLM, clave, VALOR_PUERTO_TCP, 70000, 1);
    WT_RegWriteULong(WT_KEY_HKLM, clave, VALOR_TRAMA, 2, 1);
    WT_RegWriteString(WT_KEY_HKLM, clave, VALOR_IDENTIDAD, "9");
    WT_RegWriteString(WT_KEY_HKLM, clave, "Recent1", "10.0.0.5:502:7");
    WT_RegWriteString(WT_KEY_HKLM, clave, "Recent2", "10.0.0.6:1502:1");
    Campos c;
    answers = {{1, "1"}, {1, ""}};
    guion.luego([&] {
        c = campos();
        QuitUserInterface(0);
    });
    ASSERT_EQ(arrancar(), 0);
    EXPECT_EQ(c.ip, "127.0.0.1");
    EXPECT_EQ(c.puerto_tcp, 502);
    EXPECT_EQ(c.trama, 2);
    EXPECT_EQ(c.identidad, 1);
    EXPECT_EQ(c.recientes, std::vector<std::string>{"10.0.0.6:1502 (Modbus TCP)"});
    EXPECT_EQ(c.trama_atenuada, 1);
    EXPECT_EQ(c.recientes_atenuado, 1);
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups[0].initialReply, "1");
}

// Each COM number is named with the device path it opens: the store's
// mapping, or the default.
TEST_F(ConexionRecordada, ThePortRingNamesWhatEachComNumberOpens) {
    guardar_idioma("2");
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM3", "/dev/ttyUSB0");
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM4", "");
    std::vector<std::string> textos;
    answers = {{1, "1"}};
    guion.luego([&] {
        auto* anillo =
            qobject_cast<QComboBox*>(platform::controlWidget(panel_principal, MAIN_PORT));
        for (int i = 0; anillo && i < anillo->count(); ++i)
            textos.push_back(anillo->itemText(i).toStdString());
        QuitUserInterface(0);
    });
    ASSERT_EQ(arrancar(), 0);
    ASSERT_EQ(textos.size(), 17u);
    EXPECT_EQ(textos[0], "COM 1 \u2014 /dev/ttyS0");
    EXPECT_EQ(textos[2], "COM 3 \u2014 /dev/ttyUSB0");
    EXPECT_EQ(textos[3], "COM 4 \u2014 /dev/ttyS3") << "an empty mapping is none";
    EXPECT_EQ(textos[15], "COM 16 \u2014 /dev/ttyS15");
    EXPECT_EQ(textos[16], "TCP/IP");
}

} // namespace
} // namespace plova_test
