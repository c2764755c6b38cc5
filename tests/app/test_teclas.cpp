// The program from the keyboard: every window offers an access key on each
// command button and menu entry, in both languages, none twice on a window;
// Return, Enter, an access key and F10 reach the main panel's commands.
#include "tests/app/app_fixture.h"

#include "app/herramientas/buscar_equipos.h"
#include "app/herramientas/monitor.h"
#include "app/herramientas/puertos_serie.h"
#include "app/nucleo/arranque.h"
#include "app/paneles/calendario.h"
#include "i18n/textos.h"
#include "tests/common/espera.h"

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <map>
#include <string>

namespace plova_test {
namespace {

class Teclas : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The handle of the main panel's menu bar is kept in `menu`, and the tests reach its
        // commands through CallMenuCallback instead of clicks.
        menu = LoadMenuBar(panel_principal, "plova.uir", MENUBAR);
        ASSERT_GT(menu, 0);
    }
    void TearDown() override {
        // A tool window is closed through its own close command, and only while its handle is
        // positive, so a test stopped by a fatal assertion between opening a tool and closing it
        // leaves no window open for the next test.
        if (panel_monitor > 0) commit(panel_monitor, MONITOR_CLOSE);
        if (panel_busqueda > 0) commit(panel_busqueda, FIND_CLOSE);
        if (panel_puertos > 0) commit(panel_puertos, PORTS_CLOSE);
        menu = 0;
        AppFixture::TearDown();
    }

    // A window of the program that is shown now, by its resource's name.
    static QWidget* ventana(const char* nombre) {
        // A window that was hidden but not destroyed is skipped. The result is null when no
        // visible window has that name, and comprobar_teclas then fails on it.
        const auto ventanas = QApplication::topLevelWidgets();
        for (QWidget* w : ventanas)
            if (w->objectName() == QLatin1String(nombre) && w->isVisible()) return w;
        return nullptr;
    }

    // Every command button and menu entry of `ventana` (its menu bar's titles
    // and items included) has an access key, no letter serves two of them
    // (nor a label's), and what a screen reader reads shows no mark.
    static void comprobar_teclas(QWidget* ventana, const std::string& cual) {
        // Each failure below carries the window's description, and the caller's language trace as
        // well, so it can be traced to one window in one language.
        SCOPED_TRACE(cual);
        ASSERT_NE(ventana, nullptr);
        // The map is keyed by the key sequence's text, so two controls with the same letter
        // collide here. The first control to claim a key keeps it, and a later one is reported
        // against it.
        std::map<QString, std::string> letras; // access key -> what has it
        const auto anotar = [&](const QString& texto, const QString& leido, const std::string& que,
                                bool obligada) {
            SCOPED_TRACE(que + " \"" + texto.toStdString() + "\"");
            // The sequence comes from the '&' in the text, so "&Exit" gives Alt+E, and a text
            // without '&' gives an empty sequence.
            const QKeySequence tecla = QKeySequence::mnemonic(texto);
            // A command must have a key and an accessible name, and that name must not show the
            // '&'. Labels pass false, so they only take part in the clash check.
            if (obligada) {
                EXPECT_FALSE(tecla.isEmpty()) << "no access key";
                EXPECT_FALSE(leido.isEmpty());
                EXPECT_FALSE(leido.contains(QLatin1Char('&'))) << leido.toStdString();
            }
            if (tecla.isEmpty()) return;
            // emplace leaves an existing entry as it is and returns false, with donde pointing at
            // the control that already owns the key.
            const auto [donde, nueva] = letras.emplace(tecla.toString(), que);
            EXPECT_TRUE(nueva) << tecla.toString().toStdString() << " is also on " << donde->second;
        };
        // When an object has no accessible interface its name is empty, and the obligada check
        // reports that.
        const auto leido = [](QObject* o) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
            return a ? a->text(QAccessible::Name) : QString();
        };
        const auto botones = ventana->findChildren<QPushButton*>();
        for (QPushButton* b : botones)
            // A switch is no command: Space flips it. A child panel is a window of its own.
            if (!b->isCheckable() && b->window() == ventana)
                anotar(b->text(), leido(b), "button " + b->objectName().toStdString(), true);
        // Only labels with a buddy are registered, because their access key moves focus to the
        // buddy and so competes with the buttons for the same letter.
        const auto rotulos = ventana->findChildren<QLabel*>();
        for (QLabel* l : rotulos)
            if (l->buddy() && l->window() == ventana)
                anotar(l->text(), {}, "label " + l->objectName().toStdString(), false);
        auto* barra = ventana->findChild<QMenuBar*>();
        // A window without a menu bar is finished here, once its buttons and labels have been
        // checked.
        if (!barra) return;
        QAccessibleInterface* leida_barra = QAccessible::queryAccessibleInterface(barra);
        ASSERT_NE(leida_barra, nullptr);
        const auto titulos = barra->actions();
        for (int i = 0; i < titulos.size(); ++i) {
            QAction* titulo = titulos[i];
            // This relies on the bar's accessible child i being action i.
            anotar(titulo->text(), leida_barra->child(i)->text(QAccessible::Name),
                   "menu " + titulo->objectName().toStdString(), true);
            if (!titulo->menu()) continue;
            QAccessibleInterface* leido_menu =
                QAccessible::queryAccessibleInterface(titulo->menu());
            ASSERT_NE(leido_menu, nullptr);
            const auto elementos = titulo->menu()->actions();
            // Separators have no text and are skipped, but k still counts them, so the index keeps
            // matching the menu's accessible children.
            for (int k = 0; k < elementos.size(); ++k)
                if (!elementos[k]->isSeparator())
                    anotar(elementos[k]->text(), leido_menu->child(k)->text(QAccessible::Name),
                           "item " + elementos[k]->objectName().toStdString(), true);
        }
    }

    // Each window of the program as the operator meets it, in the language in use.
    void recorrer_ventanas() {
        // Windows are opened through the commands an operator uses, and each is closed before the
        // next one opens. Because every panel in the walk that is shown through panel_salidas goes
        // away before the next, that handle always refers to the window just opened.
        comprobar_teclas(platform::panelWidget(panel_principal), "main panel");

        informacion(menu, MENUBAR_INFO, nullptr, panel_principal);
        comprobar_teclas(platform::panelWidget(panel_informacion), "information");
        DiscardPanel(panel_informacion);

        // A nonzero result means the panel did not open. The ASSERT stops the walk, since
        // panel_salidas would then refer to no open panel.
        ASSERT_EQ(commit(panel_principal, MAIN_CONFIG), 0);
        comprobar_teclas(platform::panelWidget(panel_salidas), "configuration");
        commit(panel_salidas, CONFIG_EXIT);

        ASSERT_EQ(commit(panel_principal, MAIN_READINGS), 0);
        // An hour-long interval keeps measurement cycles from running while the window's keys are
        // checked.
        SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, 3600.0);
        comprobar_teclas(platform::panelWidget(panel_salidas), "measurements");
        // Stopping the measurement, then recording with the next file question answered by button
        // 1 and the CSV path, puts the panel in a state whose buttons may carry other texts. The
        // second MEASURE_RECORD ends the recording.
        commit(panel_salidas, MEASURE_STOP);
        answers.push_back({1, dir.filePath("medidas.csv").toStdString()});
        commit(panel_salidas, MEASURE_RECORD);
        comprobar_teclas(platform::panelWidget(panel_salidas), "measurements halted, recording");
        commit(panel_salidas, MEASURE_RECORD);
        commit(panel_salidas, MEASURE_TREND);
        // The trend window is found by its object name, because no panel handle is kept for it
        // here.
        comprobar_teclas(ventana("TREND"), "trend");
        commit(panel_salidas, MEASURE_EXIT);

        ASSERT_EQ(commit(panel_principal, MAIN_TARIFF), 0);
        comprobar_teclas(platform::panelWidget(panel_salidas), "tariffs, day profiles");
        SetCtrlVal(panel_salidas, TARIFF_MODE, 1);
        commit(panel_salidas, TARIFF_MODE); // the question answered with its first button
        comprobar_teclas(platform::panelWidget(panel_salidas), "tariffs, seasons");
        commit(panel_salidas, TARIFF_EXIT);

        CallMenuCallback(menu, MENUBAR_TOOLS_MONITOR);
        comprobar_teclas(platform::panelWidget(panel_monitor), "traffic monitor");
        commit(panel_monitor, MONITOR_PAUSE);
        comprobar_teclas(platform::panelWidget(panel_monitor), "traffic monitor, paused");
        commit(panel_monitor, MONITOR_CLOSE);

        CallMenuCallback(menu, MENUBAR_TOOLS_FIND);
        comprobar_teclas(platform::panelWidget(panel_busqueda), "find devices");
        commit(panel_busqueda, FIND_CLOSE);
        CallMenuCallback(menu, MENUBAR_TOOLS_PORTS);
        comprobar_teclas(platform::panelWidget(panel_puertos), "serial ports");
        commit(panel_puertos, PORTS_CLOSE);

        mostrar_resultados("-", "-", true);
        comprobar_teclas(platform::panelWidget(panel_resultados), "results");
        commit(panel_resultados, RESULTS_CLOSE);
        {
            // The progress window exists only while this object lives, so it is checked inside the
            // block and goes away at the closing brace.
            Progreso progreso(3);
            comprobar_teclas(ventana("PROGRESS"), "progress");
        }
    }
};

TEST_F(Teclas, EveryWindowHasOneAccessKeyPerCommandInBothLanguages) {
    openSerialLink();
    // Texts change with the language, so the keys must be unique in each language on its own.
    for (int idioma : {1, 2}) {
        SCOPED_TRACE(idioma);
        CallMenuCallback(menu, idioma == 1 ? MENUBAR_LANGUAGE_1 : MENUBAR_LANGUAGE_2);
        recorrer_ventanas();
        // A fatal failure in the first language ends the test before the second, because windows
        // may be left open partway through the walk.
        if (HasFatalFailure()) return;
    }
}

// Return and Enter on the focused button, and Alt with its access key, run
// the button's callback; F10 opens the first menu.
TEST_F(Teclas, MainPanelAnswersTheKeyboard) {
    CallMenuCallback(menu, MENUBAR_LANGUAGE_2);
    DisplayPanel(panel_principal);
    QWidget* principal = platform::panelWidget(panel_principal);
    // Focus and the Alt access key only take effect in an active window, so the test waits for
    // activation before sending keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(principal));
    // Each row gives the control that receives focus and the key sent to it.
    const struct {
        const char* que;
        int foco;
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
    } filas[] = {
        {"Return", MAIN_EXIT, Qt::Key_Return, {}},
        {"keypad Enter", MAIN_EXIT, Qt::Key_Enter, Qt::KeypadModifier},
        {"Alt+X", MAIN_PORT, Qt::Key_X, Qt::AltModifier},
    };
    for (const auto& f : filas) {
        SCOPED_TRACE(f.que);
        // Popups and answers are reset for each row, so the single popup counted below comes from
        // this key alone.
        popups.clear();
        // Declining the question keeps the main panel open for the next row, which the check that
        // panel_principal stays positive confirms.
        answers = {{2, ""}}; // the exit question, declined
        QWidget* foco = platform::controlWidget(panel_principal, f.foco);
        foco->setFocus();
        QTest::keyClick(foco, f.tecla, f.mods);
        ASSERT_TRUE(esperar([&] { return !popups.empty(); }, 3000));
        // Pending events are given time to run, so a key that is handled twice would show a second
        // popup before the count is checked.
        asentar(30);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, texto_etiqueta(TXT_FINAL));
        EXPECT_GT(panel_principal, 0);
    }

    platform::controlWidget(panel_principal, MAIN_PORT)->setFocus();
    // F10 goes to whichever widget holds focus, and the menu expected to open is found by its
    // object name MENUBAR_LANGUAGE.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    ASSERT_TRUE(esperar([] { return QApplication::activePopupWidget() != nullptr; }, 3000));
    EXPECT_EQ(QApplication::activePopupWidget(), principal->findChild<QMenu*>("MENUBAR_LANGUAGE"));
    // Escape closes the menu, and the test then waits until no popup is active.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_TRUE(esperar([] { return QApplication::activePopupWidget() == nullptr; }, 3000));
}

} // namespace
} // namespace plova_test
