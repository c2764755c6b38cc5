// The Serial ports window over a stand-in for the system's port list:
// pseudo-terminals as the ports, a by-id directory of the test's own, the
// simulated device behind one of them.
#include "tests/app/app_fixture.h"

#include "app/herramientas/puertos_serie.h"
#include "i18n/textos.h"
#include "platform/serial_ports.h"
#include "tests/common/par_pty.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace plova_test {
namespace {

// The fixture points the platform's port list and by-id directory at data the test owns, and
// TearDown returns every seam it or a test set, the state probe included, to its empty setting.
class PuertosSerie : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The by-id directory is made inside the fixture's temporary directory, and it must exist
        // before the platform is pointed at it.
        ASSERT_TRUE(QDir(dir.path()).mkdir("by-id"));
        platform::setSerialByIdDirectory(dir.filePath("by-id").toStdString());
        enlace = dir.filePath("by-id/usb-PLOVA_RS485_1234-if00-port0").toStdString();
        // The simulated device's pseudo-terminal is opened with `enlace` passed as its link, and
        // an empty path fails the setup.
        pty_equipo = server.openPty(enlace);
        ASSERT_FALSE(pty_equipo.empty());
        // Only the device's entry carries a description, maker and serial number, so only its rows
        // show the detail lines checked below; the second pty has empty fields.
        lista = {{pty_equipo, "USB-RS485 adapter", "PLOVA", "1234"}, {otro.ruta(), "", "", ""}};
        // The lambda captures `this` and returns `lista` each time it is called, so a test that
        // pushes to or pops from `lista` changes what the window sees on its next refresh or
        // reopening.
        platform::setSerialPortSource([this] { return lista; });
    }
    void TearDown() override {
        // A window a test left open is closed while the seams it reads are still in place.
        if (panel_puertos > 0) commit(panel_puertos, PORTS_CLOSE);
        platform::setSerialPortSource({});
        platform::setSerialPortStateProbe({});
        platform::setSerialByIdDirectory("");
        AppFixture::TearDown();
    }

    static void abrir_ventana() {
        // This is the menu callback itself; called while the window is open, it keeps the same
        // panel and lists the ports afresh.
        puertos_serie(0, MENUBAR_TOOLS_PORTS, nullptr, panel_principal);
        ASSERT_GT(panel_puertos, 0);
    }
    // Each list row is read by its label, so a port's header row and its indented detail rows come
    // back as separate strings.
    static std::vector<std::string> lineas() {
        std::vector<std::string> l;
        int n = 0;
        GetNumListItems(panel_puertos, PORTS_LIST, n);
        for (int i = 0; i < n; ++i) {
            std::string texto;
            GetLabelFromIndex(panel_puertos, PORTS_LIST, i, texto);
            l.push_back(texto);
        }
        return l;
    }
    static std::string aviso() {
        std::string texto;
        GetCtrlVal(panel_puertos, PORTS_NOTICE, texto);
        return texto;
    }
    // The result is empty when the control is not a QComboBox.
    static std::vector<std::string> textos_anillo(int panel, int control) {
        std::vector<std::string> t;
        if (auto* anillo = qobject_cast<QComboBox*>(platform::controlWidget(panel, control)))
            for (int i = 0; i < anillo->count(); ++i)
                t.push_back(anillo->itemText(i).toStdString());
        return t;
    }
    // Chooses the port at `ruta` and COM `com`, and presses Assign.
    void asignar(const std::string& nombre, int com) {
        const auto nombres = textos_anillo(panel_puertos, PORTS_DEVICE);
        // The ring item is found by the text shown, so a port is chosen by its stable name where
        // it has one, and the position found becomes the ring's value.
        const auto donde = std::find(nombres.begin(), nombres.end(), nombre);
        ASSERT_NE(donde, nombres.end()) << nombre;
        SetCtrlVal(panel_puertos, PORTS_DEVICE, static_cast<int>(donde - nombres.begin()));
        SetCtrlVal(panel_puertos, PORTS_COM, com);
        commit(panel_puertos, PORTS_ASSIGN);
    }
    static bool tiene(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    ParPty otro;
    std::string enlace, pty_equipo;
    std::vector<platform::SerialPortInfo> lista;
};

TEST_F(PuertosSerie, ListsEachPortWithWhatItReports) {
    abrir_ventana();
    const auto l = lineas();
    EXPECT_TRUE(tiene(l, pty_equipo + " \u2014 free")) << testing::PrintToString(l);
    EXPECT_TRUE(tiene(l, "    Stable name: " + enlace));
    EXPECT_TRUE(
        tiene(l, "    Description: USB-RS485 adapter \u00B7 Maker: PLOVA \u00B7 Serial No.: 1234"));
    EXPECT_TRUE(tiene(l, otro.ruta() + " \u2014 free"));
    // The names to assign: the stable one where there is one.
    const auto nombres = textos_anillo(panel_puertos, PORTS_DEVICE);
    EXPECT_TRUE(tiene(nombres, enlace));
    EXPECT_TRUE(tiene(nombres, otro.ruta()));
    // The pty path is missing from the ring because the device has a stable name that stands in
    // its place.
    EXPECT_FALSE(tiene(nombres, pty_equipo));
}

// The assignment goes into the store's mapping by the stable name, next to
// everything else stored; the port ring names it at once, and the COM
// number reaches the device through it.
TEST_F(PuertosSerie, AssigningAPortMapsTheComNumberToItsStableName) {
    // COM1 and a remembered baud rate are stored first, so the test can show that assigning COM 3
    // rewrites neither of them.
    ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", "/dev/ttyS7"), 0);
    ASSERT_EQ(Veko_GEN_Escribir_int_REG(SECCION_RECUERDA, VALOR_BAUDIOS, 4800), 0);
    abrir_ventana();
    asignar(enlace, 3);
    EXPECT_EQ(platform::comDevicePath(3), enlace);
    EXPECT_EQ(platform::comDevicePath(1), "/dev/ttyS7") << "the other mappings stay";
    int baudios = 0;
    Veko_GEN_Leer_int_REG(SECCION_RECUERDA, VALOR_BAUDIOS, &baudios);
    EXPECT_EQ(baudios, 4800) << "and so does every other value";
    EXPECT_NE(aviso().find("COM 3 now opens " + enlace + "."), std::string::npos) << aviso();
    // The third item of both rings is checked, the main panel's and this window's.
    EXPECT_EQ(textos_anillo(panel_principal, MAIN_PORT).at(2), "COM 3 \u2014 " + enlace);
    EXPECT_EQ(textos_anillo(panel_puertos, PORTS_COM).at(2), "COM 3 \u2014 " + enlace);

    // The link is opened on COM 3 and the configuration is read; requests reaching the server
    // prove the mapping led to the device.
    selectPort(3);
    commit(panel_principal, MAIN_LINK);
    ASSERT_TRUE(linkOpen());
    ASSERT_EQ(commit(panel_principal, MAIN_CONFIG), 0);
    EXPECT_EQ(noAnswerPopups(), 0);
    EXPECT_FALSE(server.requests().empty());
    commit(panel_salidas, CONFIG_EXIT);

    // Open now: the list says so, and which COM number opens it.
    commit(panel_puertos, PORTS_REFRESH);
    EXPECT_TRUE(tiene(lineas(), pty_equipo + " \u2014 in use \u2014 COM 3"))
        << testing::PrintToString(lineas());
}

TEST_F(PuertosSerie, APortPluggedInLaterShowsOnRefreshAndOnReopening) {
    ParPty nuevo;
    abrir_ventana();
    EXPECT_FALSE(tiene(lineas(), nuevo.ruta() + " \u2014 free"));
    // The new port is added to the source after the window opened, so it can only appear through
    // Refresh.
    lista.push_back({nuevo.ruta(), "", "", ""});
    commit(panel_puertos, PORTS_REFRESH);
    EXPECT_TRUE(tiene(lineas(), nuevo.ruta() + " \u2014 free"));

    // It is removed before the window closes, so reopening must build a fresh list without it.
    lista.pop_back();
    commit(panel_puertos, PORTS_CLOSE);
    EXPECT_EQ(panel_puertos, 0);
    abrir_ventana();
    EXPECT_FALSE(tiene(lineas(), nuevo.ruta() + " \u2014 free"));
    // Chosen again while open: a fresh list, the same window.
    const int ventana = panel_puertos;
    lista.push_back({nuevo.ruta(), "", "", ""});
    abrir_ventana();
    EXPECT_EQ(panel_puertos, ventana);
    EXPECT_TRUE(tiene(lineas(), nuevo.ruta() + " \u2014 free"));
}

// A port the user may not open: the window says what to do, in the
// operator's language.
TEST_F(PuertosSerie, APortRefusedForPermissionNamesTheDialoutGroup) {
    // Only the device's pty is reported as refused; every other path is reported free.
    platform::setSerialPortStateProbe([this](const std::string& ruta) {
        return ruta == pty_equipo ? platform::SerialPortState::NoPermission
                                  : platform::SerialPortState::Free;
    });
    const struct {
        int idioma;
        std::string estado, aviso;
    } casos[] = {
        {2, " \u2014 no permission",
         "Your user may not open " + pty_equipo +
             ". On Debian, add it to the dialout group (sudo adduser $USER dialout), then log "
             "out and back in."},
        {1, " \u2014 sin permiso",
         "Su usuario no puede abrir " + pty_equipo +
             ". En Debian, añádalo al grupo dialout (sudo adduser $USER dialout) y vuelva a "
             "iniciar la sesión."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.idioma);
        // Each language reopens the window, which lists the ports again, so both the state text
        // and the notice come in that language.
        useLanguage(c.idioma);
        abrir_ventana();
        EXPECT_TRUE(tiene(lineas(), pty_equipo + c.estado)) << testing::PrintToString(lineas());
        EXPECT_EQ(aviso(), c.aviso);
    }
}

TEST_F(PuertosSerie, WithoutPortsTheWindowSaysSoAndAssignsNothing) {
    lista.clear();
    // COM1's mapping is read before the window opens, to show that pressing Assign leaves it as it
    // was.
    const std::string antes = platform::comDevicePath(1);
    abrir_ventana();
    EXPECT_TRUE(lineas().empty());
    EXPECT_EQ(aviso(), "No serial ports found.");
    int atenuado = 0;
    GetCtrlAttribute(panel_puertos, PORTS_ASSIGN, ATTR_DIMMED, atenuado);
    EXPECT_EQ(atenuado, 1);
    // commit presses Assign even while it is dimmed; the one result is the popup asking for a
    // port, and no mapping changes.
    commit(panel_puertos, PORTS_ASSIGN);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, "Choose a port in the list first.");
    EXPECT_EQ(platform::comDevicePath(1), antes);
}

} // namespace
} // namespace plova_test
