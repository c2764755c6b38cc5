// Fixture for the program run in-process from its entry point: a private
// settings store, popups answered by script, the real resource and language
// files (or a program directory of the test's own), and test steps run
// inside the program's event loops (tests/i18n/guion.h).
#pragma once

#include "app/callbacks.h"
#include "app/nucleo/enlace.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/puerto.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/ui_seams.h"
#include "platform/util.h"
#include "settings/ajustes.h"
#include "tests/common/idioma_guardado.h"
#include "tests/common/limite_ficheros.h"
#include "tests/common/popups_guion.h"
#include "tests/i18n/guion.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace plova_test {

class ArranqueFixture : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    std::string bin; // the real program directory
    std::vector<platform::PopupRequest> popups;
    std::deque<platform::PopupAnswer> answers; // button 1 with no text when empty
    Guion guion;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        GetProjectDir(bin);
        platform::setRegistryFileOverride(dir.filePath("registry.reg").toStdString());
        responder_popups(popups, answers);
        platform::setDelayHook([](double) { return 0.0; });
        identidad = -1;
        Puerto = -1;
        velocidad = -1;
        abierto = 0;
    }

    void TearDown() override {
        guion.parar();
        if (panel_principal > 0) DiscardPanel(panel_principal);
        panel_principal = 0;
        platform::setPopupHandler({});
        platform::setDelayHook({});
        platform::setProjectDirOverride("");
        platform::setRegistryFileOverride("");
    }

    // Runs the program; the steps queued in `guion` run inside its loops.
    int arrancar() {
        static char nombre[] = "plova";
        char* argv[] = {nombre, nullptr};
        guion.empezar();
        const int estado = plova_main(1, argv);
        guion.parar();
        return estado;
    }

    // A step that ends the main event loop without the exit question.
    static std::function<void()> salir() {
        return [] { QuitUserInterface(0); };
    }

    // The program directory becomes a temporary one holding plova.uir and,
    // unless nothing is given, a language file with `ini`.
    void directorio_propio(const std::optional<std::string>& ini) {
        const QString proyecto = dir.filePath("bin");
        ASSERT_TRUE(QDir().mkpath(proyecto));
        QFile::remove(proyecto + "/plova.uir");
        QFile::remove(proyecto + "/language.ini");
        ASSERT_TRUE(
            QFile::copy(QString::fromStdString(bin + "/plova.uir"), proyecto + "/plova.uir"));
        if (ini) {
            QFile f(proyecto + "/language.ini");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(ini->data(), static_cast<qint64>(ini->size()));
        }
        platform::setProjectDirOverride(proyecto.toStdString());
    }

    static void guardar_idioma(const std::string& texto) { plova_test::guardar_idioma(texto); }
    static std::optional<std::string> idioma_guardado() { return plova_test::idioma_guardado(); }
    std::string texto_registro() const {
        QFile f(dir.filePath("registry.reg"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll().toStdString();
    }

    // Entry k of language n in the shipped language file, read straight from it.
    std::string entrada(int n, int k) const {
        IniText ini = Ini_New(0);
        std::string seccion, texto;
        char clave[16];
        std::snprintf(clave, sizeof clave, "%04d", k);
        if (Ini_ReadFromFile(ini, bin + "/language.ini") == 0 &&
            Ini_NthSectionName(ini, n, seccion) > 0)
            Ini_GetStringCopy(ini, seccion, clave, texto);
        Ini_Dispose(ini);
        return texto;
    }
    // The same as every place but a button or a menu shows it: without the
    // access-key mark.
    std::string mostrado(int n, int k) const { return sin_tecla(entrada(n, k)); }

    // What the main panel shows.
    struct Vista {
        bool visible = false;
        std::string config, lecturas, tarifa, puerto, id, baudios, estado;
        std::string ip, puerto_tcp, salir;
        // Dimmed state of the fields only one kind of port uses.
        int baudios_atenuado = -1, ip_atenuado = -1, puerto_tcp_atenuado = -1;
        std::string menu_idioma, menu_info;
        int marca_1 = -1, marca_2 = -1;
        int valor_puerto = -1, valor_baudios = -1;
        std::string texto_puerto; // the port ring's item shown
        int tarifa_visible = -1;
    };
    static Vista ver() {
        Vista v;
        if (QWidget* w = platform::panelWidget(panel_principal)) v.visible = w->isVisible();
        GetCtrlAttribute(panel_principal, MAIN_CONFIG, ATTR_LABEL_TEXT, v.config);
        GetCtrlAttribute(panel_principal, MAIN_READINGS, ATTR_LABEL_TEXT, v.lecturas);
        GetCtrlAttribute(panel_principal, MAIN_TARIFF, ATTR_LABEL_TEXT, v.tarifa);
        GetCtrlAttribute(panel_principal, MAIN_PORT, ATTR_LABEL_TEXT, v.puerto);
        GetCtrlAttribute(panel_principal, MAIN_ID, ATTR_LABEL_TEXT, v.id);
        GetCtrlAttribute(panel_principal, MAIN_BAUD, ATTR_LABEL_TEXT, v.baudios);
        GetCtrlVal(panel_principal, MAIN_STATE, v.estado);
        GetCtrlAttribute(panel_principal, MAIN_IP, ATTR_LABEL_TEXT, v.ip);
        GetCtrlAttribute(panel_principal, MAIN_TCP_PORT, ATTR_LABEL_TEXT, v.puerto_tcp);
        GetCtrlAttribute(panel_principal, MAIN_EXIT, ATTR_LABEL_TEXT, v.salir);
        GetCtrlAttribute(panel_principal, MAIN_BAUD, ATTR_DIMMED, v.baudios_atenuado);
        GetCtrlAttribute(panel_principal, MAIN_IP, ATTR_DIMMED, v.ip_atenuado);
        GetCtrlAttribute(panel_principal, MAIN_TCP_PORT, ATTR_DIMMED, v.puerto_tcp_atenuado);
        GetMenuBarAttribute(menu, MENUBAR_LANGUAGE, ATTR_MENU_NAME, v.menu_idioma);
        GetMenuBarAttribute(menu, MENUBAR_INFO, ATTR_MENU_NAME, v.menu_info);
        GetMenuBarAttribute(menu, MENUBAR_LANGUAGE_1, ATTR_CHECKED, v.marca_1);
        GetMenuBarAttribute(menu, MENUBAR_LANGUAGE_2, ATTR_CHECKED, v.marca_2);
        GetCtrlVal(panel_principal, MAIN_PORT, v.valor_puerto);
        if (auto* anillo =
                qobject_cast<QComboBox*>(platform::controlWidget(panel_principal, MAIN_PORT)))
            v.texto_puerto = anillo->currentText().toStdString();
        GetCtrlVal(panel_principal, MAIN_BAUD, v.valor_baudios);
        GetCtrlAttribute(panel_principal, MAIN_TARIFF, ATTR_VISIBLE, v.tarifa_visible);
        return v;
    }

    // The main panel's texts are those of language n of the shipped file:
    // buttons and menus with their access keys, labels without.
    void esperar_textos(const Vista& v, int n) const {
        SCOPED_TRACE("language " + std::to_string(n));
        EXPECT_EQ(v.config, entrada(n, 1));
        EXPECT_EQ(v.lecturas, entrada(n, 2));
        EXPECT_EQ(v.tarifa, entrada(n, 92));
        EXPECT_EQ(v.puerto, mostrado(n, 17));
        EXPECT_EQ(v.id, mostrado(n, 7));
        EXPECT_EQ(v.baudios, mostrado(n, 225));
        EXPECT_EQ(v.estado, mostrado(n, 300));
        EXPECT_EQ(v.ip, mostrado(n, TXT_DIRECCION_IP));
        EXPECT_EQ(v.puerto_tcp, mostrado(n, TXT_PUERTO_TCP));
        EXPECT_EQ(v.salir, entrada(n, TXT_SALIR));
        EXPECT_EQ(v.menu_idioma, entrada(n, 341));
        EXPECT_EQ(v.menu_info, entrada(n, 18));
    }
};

} // namespace plova_test
