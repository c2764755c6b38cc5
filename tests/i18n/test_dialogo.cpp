// The language dialog as the operator sees and answers it.
#include "tests/i18n/idiomas_fixture.h"

#include "i18n/dialogo_idioma.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace plova_test {
namespace {

using Dialogo = IdiomasFixture;

// Three sections give the ring three names; the callback records each control while the dialog is
// up, checks its modality, then answers OK with language 2, and the other checks run after the
// call returns.
TEST_F(Dialogo, LayoutAndAnswer) {
    escribir_ini(seccion("Uno", 1, "u") + seccion("Dos", 1, "d") + seccion("Tres", 1, "t"));
    struct Control {
        int id;
        QRect geometria;
        std::string texto;
    };
    std::vector<Control> controles;
    QRect ventana;
    DialogoVisto visto;
    // The returned callable fills visto with what the dialog showed and answers it, here with OK
    // on the second language, which both the return value and elegido must then carry.
    auto responder = responder_dialogo(visto, Respuesta::Ok, 2);
    guion.luego([&] {
        // The order ring, OK, Quit matches the rows of esperados below.
        for (int id : {LANGDLG_RING, LANGDLG_OK, LANGDLG_QUIT}) {
            QWidget* w = platform::controlWidget(LANGDLG, id);
            ASSERT_NE(w, nullptr);
            auto* boton = qobject_cast<QPushButton*>(w);
            // Only push buttons carry text; the ring records an empty string, which matches its ""
            // row.
            controles.push_back({id, w->geometry(), boton ? boton->text().toStdString() : ""});
        }
        ventana = platform::panelWidget(LANGDLG)->geometry();
        // The rest of the program takes no input until the dialog is answered.
        EXPECT_EQ(platform::panelWidget(LANGDLG)->windowModality(), Qt::ApplicationModal);
        responder();
    });
    int elegido = 0;
    guion.empezar();
    EXPECT_EQ(Veko_SeleccionarIdioma(&elegido), 2);
    EXPECT_EQ(elegido, 2);
    EXPECT_EQ(LANGDLG, 0); // discarded

    EXPECT_EQ(visto.titulo, "Idioma / Language");
    EXPECT_EQ(visto.alto, 120);
    EXPECT_EQ(visto.ancho, 220);
    EXPECT_EQ(visto.nombres, (std::vector<std::string>{"Uno", "Dos", "Tres"}));
    // The ring starts on the first language even though the answer picks the second.
    EXPECT_EQ(visto.valor_inicial, 1);
    ASSERT_EQ(controles.size(), 3u);
    // {top, left, width, text}
    const struct {
        int top, left, width;
        const char* texto;
    } esperados[] = {{25, 35, 150, ""}, {80, 25, 75, "OK"}, {80, 120, 75, "Quit"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(controles[i].geometria.top(), esperados[i].top);
        EXPECT_EQ(controles[i].geometria.left(), esperados[i].left);
        EXPECT_EQ(controles[i].geometria.width(), esperados[i].width);
        EXPECT_EQ(controles[i].texto, esperados[i].texto);
    }
    // When there is no primary screen, the centring check is skipped.
    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QPoint centro = pantalla->availableGeometry().center();
        // Allows 8 pixels in all: a window off by 3 across and 4 down still passes.
        EXPECT_LE((ventana.center() - centro).manhattanLength(), 8);
    }
    EXPECT_TRUE(popups.empty());
}

// Quit gives -1 both as the return value and through the out-parameter, and the panel handle is
// reset.
TEST_F(Dialogo, QuitAnswersMinusOne) {
    escribir_ini(seccion("Uno", 1, "u"));
    DialogoVisto visto;
    guion.luego(responder_dialogo(visto, Respuesta::Quit));
    guion.empezar();
    int elegido = 0;
    EXPECT_EQ(Veko_SeleccionarIdioma(&elegido), -1);
    EXPECT_EQ(elegido, -1);
    EXPECT_EQ(LANGDLG, 0);
}

// OK is the dialog's default button: Return answers with the language shown,
// wherever the focus is.
TEST_F(Dialogo, ReturnAnswersWithTheLanguageShown) {
    escribir_ini(seccion("Uno", 1, "u") + seccion("Dos", 1, "d") + seccion("Tres", 1, "t"));
    guion.luego([] {
        QWidget* anillo = platform::controlWidget(LANGDLG, LANGDLG_RING);
        ASSERT_NE(anillo, nullptr);
        // The ring is moved to 3 before Return, so a result of 3 shows the answer reads the ring's
        // current value, not its starting 1.
        SetCtrlVal(LANGDLG, LANGDLG_RING, 3);
        anillo->setFocus();
        QTest::keyClick(anillo, Qt::Key_Return);
        // If the dialog is still up, the nested loop is ended with -98, so the test fails instead
        // of hanging.
        if (LANGDLG > 0) {
            ADD_FAILURE() << "Return left the dialog up";
            QuitUserInterface(-98);
        }
    });
    guion.empezar();
    int elegido = 0;
    EXPECT_EQ(Veko_SeleccionarIdioma(&elegido), 3);
    EXPECT_EQ(LANGDLG, 0);
}

// The dialog has no close button and ignores a close request from the window
// system: it stays up, its nested loop alive, until OK or Quit answers it.
TEST_F(Dialogo, FrameCloseLeavesTheDialogToItsButtons) {
    escribir_ini(seccion("Uno", 1, "u"));
    DialogoVisto visto;
    bool sigue_abierto = false;
    auto salir = responder_dialogo(visto, Respuesta::Quit);
    guion.luego([&] {
        QWidget* w = platform::panelWidget(LANGDLG);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
        w->close();
        // Captured before answering: the handle is still positive, still maps to the same widget,
        // and that widget is still visible.
        sigue_abierto = LANGDLG > 0 && platform::panelWidget(LANGDLG) == w && w->isVisible();
        // Quit ends the loop; without it the ignored close would leave the call waiting.
        salir();
    });
    guion.empezar();
    int elegido = 0;
    EXPECT_EQ(Veko_SeleccionarIdioma(&elegido), -1);
    EXPECT_TRUE(sigue_abierto);
    EXPECT_EQ(LANGDLG, 0);
}

} // namespace
} // namespace plova_test
