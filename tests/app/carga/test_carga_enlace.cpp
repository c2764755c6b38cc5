// The program maps Qt Network and Qt SerialPort only once its link opens: the
// serial and TCP module is loaded then. This test program links neither (nor
// the simulated device), so what its process maps is what the program's
// own process would.
#include "platform/io_link_loader.h"
#include "platform/rs232.h"
#include "tests/app/arranque_fixture.h"

#include <fstream>
#include <pty.h>
#include <unistd.h>

namespace plova_test {
namespace {

struct Mapeado {
    bool red = false;
    bool serie = false;
    bool modulo = false;
};

Mapeado mapeado() {
    Mapeado m;
    std::ifstream maps("/proc/self/maps");
    for (std::string linea; std::getline(maps, linea);) {
        m.red = m.red || linea.find("libQt6Network") != std::string::npos;
        m.serie = m.serie || linea.find("libQt6SerialPort") != std::string::npos;
        m.modulo = m.modulo || linea.find(PLOVA_IO_LINK_FILE) != std::string::npos;
    }
    return m;
}

class CargaEnlace : public ArranqueFixture {
  protected:
    int maestro = -1, esclavo = -1;

    void SetUp() override {
        ArranqueFixture::SetUp();
        guardar_idioma("1"); // no language dialog: the main loop comes first
        // COM 1, the port selected at start-up, is a pseudo-terminal.
        char nombre[256] = {};
        ASSERT_EQ(::openpty(&maestro, &esclavo, nombre, nullptr, nullptr), 0);
        ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", nombre), 0);
    }
    void TearDown() override {
        platform::setIoLinkModulePath("");
        if (esclavo >= 0) ::close(esclavo);
        if (maestro >= 0) ::close(maestro);
        ArranqueFixture::TearDown();
    }

    // The link button's text as shown (its access key aside).
    static std::string etiqueta_enlace() {
        std::string texto;
        GetCtrlAttribute(panel_principal, MAIN_LINK, ATTR_LABEL_TEXT, texto);
        return sin_tecla(texto);
    }
    static void pulsar_enlace() {
        int resultado = 0;
        EXPECT_EQ(CallCtrlCallback(panel_principal, MAIN_LINK, EVENT_COMMIT, 0, 0, &resultado), 0);
    }
};

TEST_F(CargaEnlace, NetworkAndSerialLibrariesAreMappedOnlyOnceTheLinkOpens) {
    if (mapeado().modulo)
        GTEST_SKIP() << "an earlier test of this process loaded the module; run this one alone";
    Mapeado antes, con_enlace, cerrado;
    std::string etiqueta;
    guion.luego([&] {
        antes = mapeado();
        pulsar_enlace();
        etiqueta = etiqueta_enlace();
        con_enlace = mapeado();
        pulsar_enlace();
        cerrado = mapeado();
    });
    guion.luego(salir());

    EXPECT_EQ(arrancar(), 0);
    EXPECT_EQ(guion.ejecutados(), 2);
    EXPECT_FALSE(antes.red);
    EXPECT_FALSE(antes.serie);
    EXPECT_FALSE(antes.modulo);
    EXPECT_EQ(etiqueta, "ON");
    EXPECT_TRUE(con_enlace.red);
    EXPECT_TRUE(con_enlace.serie);
    EXPECT_TRUE(con_enlace.modulo);
    // Loaded for the program's life: its objects live as long as the application.
    EXPECT_TRUE(cerrado.modulo);
}

// Without the module the link cannot open, serial or TCP: the operator gets
// the popup of a failed opening and the program goes on.
TEST_F(CargaEnlace, MissingModuleFailsTheOpeningWithItsPopup) {
    platform::setIoLinkModulePath(dir.filePath("ausente/" PLOVA_IO_LINK_FILE).toStdString());
    std::vector<std::string> etiquetas;
    guion.luego([&] {
        for (int puerto : {1, 99}) { // COM 1, then TCP
            SetCtrlVal(panel_principal, MAIN_PORT, puerto);
            int resultado = 0;
            CallCtrlCallback(panel_principal, MAIN_PORT, EVENT_COMMIT, 0, 0, &resultado);
            SetCtrlVal(panel_principal, MAIN_IP, "127.0.0.1");
            pulsar_enlace();
            etiquetas.push_back(etiqueta_enlace());
        }
    });
    guion.luego(salir());

    EXPECT_EQ(arrancar(), 0);
    EXPECT_EQ(etiquetas, (std::vector<std::string>{"OFF", "OFF"}));
    ASSERT_EQ(popups.size(), 3u); // the identity prompt, then one per opening
    // What was meant, though nothing was reached, and why: the module, named.
    const std::string modulo = "no se ha podido cargar el módulo de puertos serie y TCP (";
    const std::string que[] = {platform::comDevicePath(1) + ": ", "127.0.0.1:502: "};
    for (std::size_t i = 1; i < popups.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(popups[i].title, "Error");
        const std::string primera = "No se ha podido abrir el puerto\n";
        EXPECT_TRUE(popups[i].message.starts_with(primera + que[i - 1] + modulo))
            << popups[i].message;
        EXPECT_NE(popups[i].message.find(PLOVA_IO_LINK_FILE), std::string::npos)
            << popups[i].message;
    }
}

} // namespace
} // namespace plova_test
