// Every popup of the device commands with a text table that lacks their
// texts (empty, or cut short): each still says what happened or what it asks,
// and no question loses a button.
#include "tests/app/tarifa_fixture.h"

namespace plova_test {
namespace {

class TextosAusentes : public TariffFixture {
  protected:
    // Runs every command that ends in a popup: errors, confirmations and the
    // questions (answered with their last button, but for the new identity's
    // first, answered Send so that the offer to follow it comes too).
    void mostrar_todos() {
        openSerialLink();
        slave.setFault(sim::Fault::Exception, 1);
        commit(panel_principal, MAIN_CONFIG); // Error / No answer
        commit(panel_salidas, CONFIG_EXIT);
        commit(panel_principal, MAIN_CONFIG);
        commit(panel_salidas, CONFIG_SEND_ID);
        SetCtrlVal(panel_salidas, CONFIG_ID, 5);
        answers.push_back({2, ""});
        commit(panel_salidas, CONFIG_SEND_ID); // the new identity's question
        answers.push_back({1, ""});
        answers.push_back({2, ""});
        commit(panel_salidas, CONFIG_SEND_ID); // ... sent, and the offer to follow it
        commit(panel_salidas, CONFIG_SEND_SO);
        commit(panel_salidas, CONFIG_SYNC);
        SetCtrlVal(panel_salidas, CONFIG_BAUD, 38400);
        answers.push_back({2, ""});
        commit(panel_salidas, CONFIG_SEND_BD); // the rate question
        commit(panel_salidas, CONFIG_EXIT);

        ASSERT_EQ(openPanel(), 0);
        commit(panel_salidas, TARIFF_WEEKEND_SEND);
        addBand(6, 0, 1);
        commit(panel_salidas, TARIFF_SEND);
        flipMode(1, 2); // the mode-change question
    }

    void comprobar() {
        ASSERT_EQ(popups.size(), 11u);
        int preguntas = 0;
        for (const auto& p : popups) {
            SCOPED_TRACE(p.title + " / " + p.message);
            EXPECT_FALSE(p.title.empty());
            EXPECT_FALSE(p.message.empty());
            EXPECT_NE(p.message, " Ok");
            for (const auto& b : p.buttons)
                EXPECT_FALSE(b.empty());
            if (p.kind == platform::PopupRequest::Kind::Generic) {
                ++preguntas;
                EXPECT_EQ(p.buttons.size(), 2u);
            }
        }
        EXPECT_EQ(preguntas, 5);
        EXPECT_EQ(model.reg(3), 9600) << "Cancel sent no rate";
    }
};

TEST_F(TextosAusentes, EmptyTable) {
    etiqueta = {};
    mostrar_todos();
    comprobar();
    EXPECT_EQ(popups[0].title, "Error");
    EXPECT_EQ(firstLine(popups[0].message), "No answer");
}

TEST_F(TextosAusentes, TableCutShortBeforeTheQuestions) {
    etiqueta.resize(400); // English, cut short
    mostrar_todos();
    comprobar();
}

} // namespace
} // namespace plova_test
