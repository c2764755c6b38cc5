// The link controls of the main panel, against the simulated device.
#include "app/nucleo/enlace.h"
#include "tests/app/app_fixture.h"
#include "tests/common/child_process.h"
#include "tests/common/par_pty.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <cerrno>
#include <cstring>
#include <termios.h>

namespace plova_test {
namespace {

class Enlace : public AppFixture {
  protected:
    // The link button's text as shown (its access key aside).
    std::string etiqueta_enlace() {
        std::string label;
        GetCtrlAttribute(panel_principal, MAIN_LINK, ATTR_LABEL_TEXT, label);
        return sin_tecla(label);
    }
    // Dimmed state of MAIN_CONFIG, MAIN_READINGS and MAIN_TARIFF.
    std::vector<int> atenuados() {
        std::vector<int> d;
        for (int c : {MAIN_CONFIG, MAIN_READINGS, MAIN_TARIFF}) {
            int v = -1;
            GetCtrlAttribute(panel_principal, c, ATTR_DIMMED, v);
            d.push_back(v);
        }
        return d;
    }
    void selectBaud(int baud) {
        SetCtrlVal(panel_principal, MAIN_BAUD, baud);
        commit(panel_principal, MAIN_BAUD);
    }
    // A loopback port nobody listens on.
    static unsigned puerto_cerrado() {
        QTcpServer s;
        if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
        const unsigned p = s.serverPort();
        s.close();
        return p;
    }
    // The program's connect already ran the event loop that queued it.
    static bool conexion_entrante(QTcpServer& s) {
        return s.hasPendingConnections() || s.waitForNewConnection(5000);
    }
    // A refused opening as the operator sees it: one error popup, the link
    // off, the feature buttons dimmed. The popup's first line is the one
    // operators know, always the same; the second says what and why.
    void apertura_rechazada(const std::string& que_y_por_que) {
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, "Error");
        EXPECT_EQ(popups[0].message, "No se ha podido abrir el puerto\n" + que_y_por_que);
        EXPECT_EQ(abierto, 0);
        EXPECT_EQ(etiqueta_enlace(), "OFF");
        EXPECT_EQ(atenuados(), todos_atenuados);
    }
    const std::vector<int> todos_atenuados{1, 1, 1};
    const std::vector<int> ninguno_atenuado{0, 0, 0};
};

// Choosing a port sets Puerto and dims the fields that port does not use:
// the baud rate for TCP/IP, the address and TCP port for a COM port.
TEST_F(Enlace, RingsSetPortAndBaudRate) {
    const auto atenuado = [this](int control) {
        int v = -1;
        GetCtrlAttribute(panel_principal, control, ATTR_DIMMED, v);
        return v;
    };
    for (int p : {1, 99, 7, 16, 99, 1}) {
        SCOPED_TRACE(p);
        selectPort(p);
        EXPECT_EQ(Puerto, p);
        const int tcp = p == 99 ? 1 : 0;
        EXPECT_EQ(atenuado(MAIN_BAUD), tcp);
        EXPECT_EQ(atenuado(MAIN_IP), 1 - tcp);
        EXPECT_EQ(atenuado(MAIN_TCP_PORT), 1 - tcp);
    }
    for (int b : {1200, 2400, 4800, 9600}) {
        selectBaud(b);
        EXPECT_EQ(velocidad, b);
    }
}

TEST_F(Enlace, SerialLinkOpensAndCloses) {
    EXPECT_EQ(etiqueta_enlace(), "OFF");
    EXPECT_EQ(atenuados(), todos_atenuados);
    SetTCPIP("stale", 1234);

    openSerialLink();
    EXPECT_EQ(abierto, 1);
    EXPECT_EQ(etiqueta_enlace(), "ON");
    EXPECT_EQ(atenuados(), ninguno_atenuado);
    EXPECT_EQ(var_IP, "");
    EXPECT_EQ(var_TCP_Puerto, -1);
    EXPECT_TRUE(popups.empty());

    commit(panel_principal, MAIN_LINK);
    EXPECT_EQ(abierto, 0);
    EXPECT_EQ(etiqueta_enlace(), "OFF");
    EXPECT_EQ(atenuados(), todos_atenuados);
    // The link's state dims none of the port fields: with a COM port chosen,
    // only the TCP/IP endpoint is dimmed, open or closed.
    const struct {
        int control, atenuado;
    } campos[] = {{MAIN_PORT, 0}, {MAIN_BAUD, 0}, {MAIN_IP, 1}, {MAIN_TCP_PORT, 1}};
    for (const auto& c : campos) {
        int d = -1;
        GetCtrlAttribute(panel_principal, c.control, ATTR_DIMMED, d);
        EXPECT_EQ(d, c.atenuado) << "control " << c.control;
    }
}

TEST_F(Enlace, TcpLinkRecordsItsEndpoint) {
    openTcpLink(false);
    int typed = 0;
    GetCtrlVal(panel_principal, MAIN_TCP_PORT, typed);
    EXPECT_EQ(var_IP, "127.0.0.1");
    EXPECT_EQ(IP, "127.0.0.1");
    EXPECT_EQ(var_TCP_Puerto, typed);
    EXPECT_EQ(TCP_Puerto, typed);
    EXPECT_EQ(atenuados(), ninguno_atenuado);
}

// A stored port number the ring does not list opens the TCP link from 99 on
// and when negative (as the opening takes it unsigned), and its exchanges go
// to the endpoint typed.
TEST_F(Enlace, EveryTcpPortNumberTalksToItsEndpoint) {
    const unsigned rtu = server.listenRtuOverTcp();
    ASSERT_NE(rtu, 0u);
    SetCtrlVal(panel_principal, MAIN_IP, "127.0.0.1");
    SetCtrlVal(panel_principal, MAIN_TCP_PORT, static_cast<int>(rtu));
    for (int puerto : {150, 12849, -5}) {
        SCOPED_TRACE(puerto);
        popups.clear();
        Puerto = puerto; // as start-up takes it from the settings store
        commit(panel_principal, MAIN_LINK);
        ASSERT_TRUE(linkOpen());
        EXPECT_EQ(var_IP, "127.0.0.1");
        EXPECT_EQ(var_TCP_Puerto, static_cast<int>(rtu));
        server.clearRequests();
        ASSERT_EQ(commit(panel_principal, MAIN_CONFIG), 0);
        EXPECT_EQ(server.requests().size(), 4u) << "the panel's four reads";
        EXPECT_TRUE(popups.empty()) << popups.front().message;
        commit(panel_salidas, CONFIG_EXIT);
        commit(panel_principal, MAIN_LINK);
        EXPECT_FALSE(linkOpen());
    }
}

// The baud ring changes velocidad at once, but the open port keeps the speed
// it was opened with; the new rate takes effect at the next opening.
TEST_F(Enlace, BaudRingTakesEffectAtTheNextOpening) {
    ParPty linea;
    ASSERT_GE(linea.maestro(), 0);
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", linea.ruta());
    const auto velocidad_de_la_linea = [&linea] {
        termios t{};
        return ::tcgetattr(linea.esclavo(), &t) == 0 ? ::cfgetospeed(&t) : B0;
    };
    selectPort(1);
    selectBaud(4800);
    commit(panel_principal, MAIN_LINK);
    ASSERT_TRUE(linkOpen());
    EXPECT_EQ(velocidad_de_la_linea(), B4800);

    selectBaud(1200);
    EXPECT_EQ(velocidad, 1200);
    EXPECT_EQ(velocidad_de_la_linea(), B4800) << "the open port keeps its speed";

    commit(panel_principal, MAIN_LINK);
    commit(panel_principal, MAIN_LINK);
    ASSERT_TRUE(linkOpen());
    EXPECT_EQ(velocidad_de_la_linea(), B1200);
    EXPECT_TRUE(popups.empty());
    commit(panel_principal, MAIN_LINK);
}

TEST_F(Enlace, RefusedOpeningStaysClosed) {
    const std::string inexistente = dir.filePath("no-such-tty").toStdString();
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM5", inexistente);
    const unsigned cerrado = puerto_cerrado();
    ASSERT_NE(cerrado, 0u);
    const std::string sin_fichero = std::strerror(ENOENT);
    const std::string direccion = "127.0.0.1:" + std::to_string(cerrado);
    struct Caso {
        const char* nombre;
        int idioma;
        int puerto;
        unsigned puerto_tcp;
        std::string segunda_linea;
    } casos[] = {
        {"COM port without device", 2, 5, 0,
         inexistente + ": no such device (" + sin_fichero + ")"},
        {"closed TCP port", 2, 99, cerrado, direccion + ": connection refused"},
        // Qt's text is its own English: it follows the reason in the operator's words.
        {"closed TCP port, in Spanish", 1, 99, cerrado,
         direccion + ": conexión rechazada (Connection refused)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        useLanguage(c.idioma);
        popups.clear();
        SetTCPIP("before", 42);
        selectPort(c.puerto);
        SetCtrlVal(panel_principal, MAIN_IP, "127.0.0.1");
        if (c.puerto_tcp)
            SetCtrlVal(panel_principal, MAIN_TCP_PORT, static_cast<int>(c.puerto_tcp));
        commit(panel_principal, MAIN_LINK);
        ASSERT_NO_FATAL_FAILURE(apertura_rechazada(c.segunda_linea));
        EXPECT_EQ(var_IP, "before");
        EXPECT_EQ(var_TCP_Puerto, 42);
    }
}

// Another copy of the program has the device's port open: this one is
// refused, as for any port that cannot be opened, and gets it once the other
// copy is gone, even killed outright.
TEST_F(Enlace, PortOpenInAnotherCopyIsRefusedUntilItEnds) {
    const std::string pty = server.openPty();
    ASSERT_FALSE(pty.empty());
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", pty);
    ChildProcess otra_copia;
    ASSERT_TRUE(otra_copia.start({"hold-port", pty}));
    ASSERT_EQ(otra_copia.readLine(), "0");

    selectPort(1);
    commit(panel_principal, MAIN_LINK);
    ASSERT_NO_FATAL_FAILURE(
        apertura_rechazada(pty + ": in use by another copy of the program or another program"));

    otra_copia.kill();
    commit(panel_principal, MAIN_LINK);
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(abierto, 1);
}

// The connection takes the low 16 bits of the typed port; the transaction
// keeps what was typed.
TEST_F(Enlace, TcpPortBeyondSixteenBitsIsCut) {
    SetCtrlAttribute(panel_principal, MAIN_TCP_PORT, ATTR_MAX_VALUE, 70000);
    QTcpServer escucha;
    const bool libre = escucha.listen(QHostAddress::LocalHost, 4464);
    selectPort(99);
    SetCtrlVal(panel_principal, MAIN_IP, "127.0.0.1");
    SetCtrlVal(panel_principal, MAIN_TCP_PORT, 70000);
    commit(panel_principal, MAIN_LINK);
    EXPECT_EQ(TCP_Puerto, 70000);
    if (!libre) GTEST_SKIP() << "port 4464 is in use; only the recorded value was checked";
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(conexion_entrante(escucha));
    EXPECT_EQ(abierto, 1);
    EXPECT_EQ(var_TCP_Puerto, 70000);
    EXPECT_EQ(var_IP, "127.0.0.1");
}

// Closing closes the link that was opened even when MAIN_PORT changed since,
// so it can be opened again.
TEST_F(Enlace, ClosingAfterPortChangeClosesTheOpenedPort) {
    openSerialLink();
    selectPort(99);
    EXPECT_EQ(Puerto, 99);
    commit(panel_principal, MAIN_LINK);
    EXPECT_EQ(etiqueta_enlace(), "OFF");

    selectPort(1);
    commit(panel_principal, MAIN_LINK);
    EXPECT_EQ(etiqueta_enlace(), "ON");
    EXPECT_TRUE(popups.empty());
}

TEST_F(Enlace, EachTcpOpeningMakesOneNewConnection) {
    QTcpServer escucha;
    ASSERT_TRUE(escucha.listen(QHostAddress::LocalHost, 0));
    selectPort(99);
    SetCtrlVal(panel_principal, MAIN_IP, "127.0.0.1");
    SetCtrlVal(panel_principal, MAIN_TCP_PORT, static_cast<int>(escucha.serverPort()));
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        commit(panel_principal, MAIN_LINK);
        ASSERT_EQ(etiqueta_enlace(), "ON");
        ASSERT_TRUE(conexion_entrante(escucha));
        QTcpSocket* s = escucha.nextPendingConnection();
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(escucha.hasPendingConnections());
        commit(panel_principal, MAIN_LINK);
        EXPECT_EQ(etiqueta_enlace(), "OFF");
        // The program's side is gone: the server's socket sees the end.
        if (s->state() == QAbstractSocket::ConnectedState) {
            EXPECT_TRUE(s->waitForDisconnected(5000));
        }
        delete s;
    }
}

} // namespace
} // namespace plova_test
