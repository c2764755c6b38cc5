// Names as a screen reader reads them (QAccessible): the captions, notes and
// values follow the language shown, and change with it from the language menu.
#include <QWidget>

#include "tests/app/app_fixture.h"

#include <QAccessible>
#include <QLabel>

#include <map>

namespace {

using plova_test::AppFixture;

// Reads back what a screen reader would announce for a control and what the control shows on
// screen, so the two can be compared.
class Accesibles : public AppFixture {
  protected:
    // Returns a placeholder instead of failing when the widget or its accessible interface is
    // absent, so the comparison that follows reports which one was missing.
    static std::string nombre(int panel, int control) {
        QWidget* w = platform::controlWidget(panel, control);
        if (!w) return "<no control>";
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        return a ? a->text(QAccessible::Name).toStdString() : "<no interface>";
    }
    // Whitespace runs are collapsed, so line breaks in a label do not count as a difference from
    // its accessible name.
    static std::string muestra(int panel, int control) {
        auto* l = qobject_cast<QLabel*>(platform::controlWidget(panel, control));
        return l ? l->text().simplified().toStdString() : "<no text>";
    }
};

TEST_F(Accesibles, NamesFollowTheLanguageShown) {
    menu = LoadMenuBar(panel_principal, "plova.uir", MENUBAR);
    ASSERT_GT(menu, 0);
    openSerialLink();
    // Caption, text entry, and the first value it names.
    const struct {
        int caption, texto, valor;
    } medidas[] = {
        {MEASURE_TEXT_12, 12, MEASURE_REG_14},    {MEASURE_TEXT_13, 13, MEASURE_REG_20},
        {MEASURE_TEXT_49, 49, MEASURE_REG_26},    {MEASURE_TEXT_50, 50, MEASURE_REG_32},
        {MEASURE_TEXT_560, 560, MEASURE_REG_38},  {MEASURE_TEXT_14, 14, MEASURE_REG_52},
        {MEASURE_TEXT_563, 563, MEASURE_REG_264}, {MEASURE_TEXT_564, 564, MEASURE_REG_288},
    };
    // Language 1, then 2, then 1 again: the third pass checks that coming back restores every name
    // seen in the first.
    const int idiomas[] = {1, 2, 1};
    std::map<std::string, std::string> vistos[3]; // per switch: what -> name
    for (int vez = 0; vez < 3; ++vez) {
        const int n = idiomas[vez];
        SCOPED_TRACE(n);
        CallMenuCallback(menu, n == 1 ? MENUBAR_LANGUAGE_1 : MENUBAR_LANGUAGE_2);
        auto& visto = vistos[vez];

        visto["state"] = nombre(panel_principal, MAIN_STATE);
        EXPECT_EQ(visto["state"], texto_etiqueta(300));

        // The configuration panel is opened anew on each pass, so its note is built in the
        // language just chosen.
        ASSERT_EQ(commit(panel_principal, MAIN_CONFIG), 0);
        visto["note"] = nombre(panel_salidas, CONFIG_NOTE);
        EXPECT_EQ(visto["note"], muestra(panel_salidas, CONFIG_NOTE));
        EXPECT_EQ(visto["note"],
                  QString::fromStdString(texto_etiqueta(558)).simplified().toStdString());
        commit(panel_salidas, CONFIG_EXIT);

        ASSERT_EQ(commit(panel_principal, MAIN_READINGS), 0);
        // An hour's interval keeps the measurements timer from ticking while the names are read.
        SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, 3600.0);
        for (const auto& m : medidas) {
            SCOPED_TRACE(m.texto);
            const std::string caption = nombre(panel_salidas, m.caption);
            EXPECT_EQ(caption, texto_etiqueta(m.texto));
            // A value is named by its caption plus the slave number; e.g. MEASURE_REG_14 reads as
            // entry 12's text followed by " 1".
            EXPECT_EQ(nombre(panel_salidas, m.valor), texto_etiqueta(m.texto) + " 1");
            visto["caption " + std::to_string(m.texto)] = caption;
        }
        commit(panel_salidas, MEASURE_EXIT);
    }
    EXPECT_TRUE(popups.empty());
    menu = 0;
    // Each name is another in the other language, and the same on coming back.
    for (const auto& [que, primero] : vistos[0]) {
        SCOPED_TRACE(que);
        EXPECT_FALSE(primero.empty());
        EXPECT_NE(primero, vistos[1][que]);
        EXPECT_EQ(primero, vistos[2][que]);
    }
}

} // namespace
