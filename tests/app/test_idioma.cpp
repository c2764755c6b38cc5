// The language menu of the running program.
#include "tests/app/arranque_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QTest>

namespace plova_test {
namespace {

using MenuIdioma = ArranqueFixture;

TEST_F(MenuIdioma, SwitchesTheMainPanelBetweenTheTwoLanguages) {
    guardar_idioma("2");
    Vista inicio, en_1, otra_vez_1, en_2;
    std::optional<std::string> guardado_1, guardado_2;
    guion.luego([&] {
        inicio = ver();
        CallMenuCallback(menu, MENUBAR_LANGUAGE_1);
        en_1 = ver();
        guardado_1 = idioma_guardado();
        // The item already checked relabels again.
        SetCtrlAttribute(panel_principal, MAIN_CONFIG, ATTR_LABEL_TEXT, "stale");
        CallMenuCallback(menu, MENUBAR_LANGUAGE_1);
        otra_vez_1 = ver();
        CallMenuCallback(menu, MENUBAR_LANGUAGE_2);
        en_2 = ver();
        guardado_2 = idioma_guardado();
    });
    guion.luego(salir());
    EXPECT_EQ(arrancar(), 0);
    ASSERT_EQ(guion.ejecutados(), 2);

    esperar_textos(inicio, 2);
    esperar_textos(en_1, 1);
    EXPECT_EQ(en_1.marca_1, 1);
    EXPECT_EQ(en_1.marca_2, 0);
    EXPECT_EQ(guardado_1, "1");
    esperar_textos(otra_vez_1, 1);
    esperar_textos(en_2, 2);
    EXPECT_EQ(en_2.marca_1, 0);
    EXPECT_EQ(en_2.marca_2, 1);
    EXPECT_EQ(guardado_2, "2");
    EXPECT_NE(entrada(1, 1), entrada(2, 1)); // the two languages differ where it shows
    EXPECT_EQ(popups.size(), 1u);            // the identity prompt only
}

// With a language file of one section, language 2 is out of range: the
// dialog opens from the menu.
TEST_F(MenuIdioma, OutOfRangeChoiceOpensTheDialog) {
    struct Caso {
        Respuesta respuesta;
        const char* etiqueta; // MAIN_CONFIG afterwards
        const char* guardado;
    } casos[] = {{Respuesta::Ok, "Only 1", "1"}, {Respuesta::Quit, "marker", "2"}};
    directorio_propio("[Only]\n0000=Only 0\n0001=Only 1\n0002=Only 2\n0007=skipped after a gap\n");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado);
        guardar_idioma("1");
        DialogoVisto visto;
        Vista vista;
        guion.luego([&] {
            SetCtrlAttribute(panel_principal, MAIN_CONFIG, ATTR_LABEL_TEXT, "marker");
            CallMenuCallback(menu, MENUBAR_LANGUAGE_2); // the next step answers its dialog
            vista = ver();
        });
        guion.luego(responder_dialogo(visto, c.respuesta, 1));
        guion.luego(salir());
        EXPECT_EQ(arrancar(), 0);
        EXPECT_TRUE(visto.visto);
        EXPECT_EQ(visto.nombres, std::vector<std::string>{"Only"});
        EXPECT_EQ(vista.config, c.etiqueta);
        EXPECT_EQ(vista.marca_1, 0);
        EXPECT_EQ(vista.marca_2, 1);
        EXPECT_EQ(idioma_guardado(), c.guardado);
        DiscardPanel(panel_principal);
        panel_principal = 0;
    }
}

// A choice that cannot be stored would not survive the rebuild, which reads
// the stored value: the language in use stays, check marks included, and
// the operator is told once.
TEST_F(MenuIdioma, ChoiceThatCannotBeStoredKeepsTheLanguageAndSaysSo) {
    guardar_idioma("2");
    Vista vista;
    guion.luego([&] {
        {
            LimiteFicheros disco_lleno;
            CallMenuCallback(menu, MENUBAR_LANGUAGE_1);
        }
        vista = ver();
    });
    guion.luego(salir());
    EXPECT_EQ(arrancar(), 0);
    esperar_textos(vista, 2);
    EXPECT_EQ(vista.marca_1, 0);
    EXPECT_EQ(vista.marca_2, 1);
    EXPECT_EQ(idioma_guardado(), "2");
    ASSERT_EQ(popups.size(), 2u); // the identity prompt, then the notice
    EXPECT_EQ(popups[1].title, entrada(2, 21));
    EXPECT_EQ(popups[1].message, entrada(2, 581) + "\n" + platform::registryFile());
}

// The menu callback waits in the dialog's loop: no road to the main panel's
// Exit reaches the exit question behind the dialog, while the dialog's own
// buttons answer it by a real click.
TEST_F(MenuIdioma, ExitBehindTheDialogDoesNothing) {
    directorio_propio("[Only]\n0000=Only 0\n0001=Only 1\n");
    guardar_idioma("1");
    bool dialogo = false;
    std::size_t popups_en_dialogo = 0;
    guion.luego([] {
        platform::panelWidget(panel_principal)
            ->findChild<QAction*>("MENUBAR_LANGUAGE_2")
            ->trigger();
    });
    // The last step, run inside the dialog's loop: nothing else is queued to
    // run while it waits.
    guion.luego([&] {
        dialogo = LANGDLG > 0;
        QWidget* exit = platform::controlWidget(panel_principal, MAIN_EXIT);
        ASSERT_NE(exit, nullptr);
        QTest::mouseClick(exit, Qt::LeftButton);
        exit->setFocus();
        QTest::keyClick(exit, Qt::Key_Space);
        QAccessible::queryAccessibleInterface(exit)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        if (QWidget* w = platform::panelWidget(panel_principal)) w->close();
        QTest::qWait(250); // the accessible press clicks after a moment
        popups_en_dialogo = popups.size();
        if (LANGDLG > 0)
            QTest::mouseClick(platform::controlWidget(LANGDLG, LANGDLG_QUIT), Qt::LeftButton);
        QuitUserInterface(0); // the dialog's loop is ending: this ends the main one
    });
    EXPECT_EQ(arrancar(), 0);
    EXPECT_TRUE(dialogo);
    EXPECT_EQ(popups_en_dialogo, 1u); // the identity prompt only
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(idioma_guardado(), "2");
}

TEST_F(MenuIdioma, ConfiguredFontKeepsTheOldTexts) {
    guardar_idioma("2");
    Vista vista;
    guion.luego([&] {
        WT_RegWriteString(WT_KEY_HKLM,
                          "SOFTWARE\\National Instruments\\CVI Run-Time Engine\\cvirte",
                          "DialogFontName", "Courier");
        CallMenuCallback(menu, MENUBAR_LANGUAGE_1);
        vista = ver();
    });
    guion.luego(salir());
    EXPECT_EQ(arrancar(), 0);
    esperar_textos(vista, 2);
    EXPECT_EQ(vista.marca_1, 1);
    EXPECT_EQ(vista.marca_2, 0);
    EXPECT_EQ(idioma_guardado(), "1");
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1].title, "Restart");
}

} // namespace
} // namespace plova_test
