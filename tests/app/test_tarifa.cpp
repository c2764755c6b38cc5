// The tariff panel: opening in profile mode, reopening, closing, and the main
// panel's Tariffs button rule.
#include "tarifa_fixture.h"
#include "tests/app/boton_tarifa.h"

namespace plova_test {
namespace {

// Fixture that adds checks of what the tariff panel shows just after opening, and a reader for the
// main panel's visibility.
class TariffPanelTest : public TariffFixture {
  protected:
    // What the panel shows right after opening, in profile mode.
    void expectOpeningTexts() {
        std::string title = "<none>";
        GetPanelAttribute(panel_salidas, ATTR_TITLE, title);
        std::string on = "<none>", off = "<none>";
        GetCtrlAttribute(panel_salidas, TARIFF_MODE, ATTR_ON_TEXT, on);
        GetCtrlAttribute(panel_salidas, TARIFF_MODE, ATTR_OFF_TEXT, off);
        const struct {
            const char* what;
            std::string shown;
            std::string expected;
        } rows[] = {
            {"title", title, t(92)},
            {"fields heading", text(TARIFF_FIELDS), "hh     mm"},
            {"mode label", label(TARIFF_MODE), t(455) + " / " + t(405)},
            {"mode on text", on, t(405)},
            {"mode off text", off, t(455)},
            {"note 1", text(TARIFF_NOTE_1), t(565)},
            {"profile label", label(TARIFF_PROFILE), t(566)},
            {"note 2", text(TARIFF_NOTE_2), t(567)},
            {"rate label", label(TARIFF_RATE), t(92)},
            {"column 1", columnLabel(1), t(568)},
            {"column 2", columnLabel(2), t(220)},
            {"column 3", columnLabel(3), t(238)},
            {"column 4", columnLabel(4), t(569)},
            {"send", label(TARIFF_SEND), t2(458, 570)},
            {"read", label(TARIFF_READ), t2(571, 570)},
            {"clear", label(TARIFF_CLEAR), t2(117, 570)},
            {"table label", label(TARIFF_TABLE), t(566)},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.what);
            // An empty expected text would let an empty control pass unnoticed, so each expected
            // text must be non-empty.
            EXPECT_FALSE(r.expected.empty());
            EXPECT_EQ(r.shown, r.expected);
        }
        // Opening must leave the mode switch off (profile mode) with no band counted and no table
        // row in use.
        EXPECT_EQ(value(TARIFF_MODE), 0);
        EXPECT_EQ(estado_perfil, 0);
        EXPECT_EQ(tramo, 0);
        EXPECT_EQ(rowsInUse(), 0);
        // No band and no profile: nothing that would read as one (a row of
        // zeros is midnight, tariff 0).
        expectTable({});
        EXPECT_EQ(profileShown(), std::nullopt);
    }

    bool mainPanelVisible() {
        // Starting at -1 means a failed read counts as not visible rather than as either real
        // state.
        int visible = -1;
        GetPanelAttribute(panel_principal, ATTR_VISIBLE, visible);
        return visible == 1;
    }
};

TEST_F(TariffPanelTest, OpensInProfileModeAddressingTheMainPanelsIdentity) {
    // These start at values opening must change, so the test sees opening reset them and set
    // identidad to 1.
    identidad = 99;
    estado_perfil = 1;
    tramo = 5;
    ASSERT_EQ(openPanel(), 0);
    EXPECT_EQ(identidad, 1);
    EXPECT_FALSE(mainPanelVisible());
    expectOpeningTexts();
}

TEST_F(TariffPanelTest, ReopeningAfterSeasonModeStartsAfreshAndKeepsTheStore) {
    openSerialLink();
    ASSERT_EQ(openPanel(), 0);
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 3);
    addBand(6, 0, 1);
    addBand(8, 30, 2);
    SetCtrlVal(panel_salidas, TARIFF_WEEKEND, 5);
    commit(panel_salidas, TARIFF_WEEKEND_SEND);
    // This switches the panel into season mode, so the next band goes in while estado_perfil is 1.
    flipMode(1, 1);
    addBand(3, 1, 2);
    ASSERT_EQ(estado_perfil, 1);
    closePanel();

    ASSERT_EQ(openPanel(), 0);
    expectOpeningTexts();
    // The store keeps what was entered; only the first `tramo` bands count.
    EXPECT_EQ(tramo_guardado(0), (Tramo{3, 1, 2}));
    EXPECT_EQ(tramo_guardado(1), (Tramo{8, 30, 2}));
    EXPECT_EQ(perfil, 3);
    EXPECT_EQ(perfilf, 5);

    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 2);
    // Reopening set tramo back to 0, so this band fills row 1 and makes tramo 1.
    addBand(12, 30, 2);
    EXPECT_EQ(row(1), (Tramo{12, 30, 2}));
    EXPECT_EQ(tramo, 1);
    commit(panel_salidas, TARIFF_SEND);
    // Only one band counts, so 12:30 with tariff 2 gives 0x1230 and 0x0200, and the other ten
    // words are zero even though the stored 8:30 band remains.
    EXPECT_EQ(block(profileRegister(2)),
              (std::vector<uint16_t>{0x1230, 0x0200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TariffPanelTest, ExitReturnsToTheMainPanelUnderTheTariffButtonRule) {
    ASSERT_EQ(openPanel(), 0);
    // Start from the opposite of the rule, so the exit is seen applying it.
    SetCtrlAttribute(panel_principal, MAIN_TARIFF, ATTR_VISIBLE, 1 - boton_tarifa_visible());
    closePanel();
    EXPECT_EQ(panel_salidas, 0);
    EXPECT_TRUE(mainPanelVisible());
    int visible = -1;
    GetCtrlAttribute(panel_principal, MAIN_TARIFF, ATTR_VISIBLE, visible);
    // Printing VEKO_CLIENTE shows which build setting decided the rule when the check fails.
    EXPECT_EQ(visible, boton_tarifa_visible()) << "VEKO_CLIENTE " << VEKO_CLIENTE;
}

TEST_F(TariffPanelTest, CallbacksActOnTheCommitEventOnly) {
    openSerialLink();
    ASSERT_EQ(openPanel(), 0);
    addBand(6, 0, 1);
    // The panel handle is saved so the test can show that no callback closed or replaced the
    // panel.
    const int panel = panel_salidas;
    const auto shown = tableRows();
    // Requests and popups are cleared so only effects of the timer-tick calls below would show.
    server.clearRequests();
    popups.clear();
    for (CtrlCallbackPtr cb : {tarifa, salida_tarifa, cargaperfil, limpiaperfil, enviaperfil,
                               leeperfil, temporada, enviarfinde, leerfinde}) {
        // Each callback receives a non-commit event and must return 0 without touching the table,
        // the server or popups.
        EXPECT_EQ(cb(panel, 0, EVENT_TIMER_TICK, nullptr, 0, 0), 0);
    }
    EXPECT_EQ(panel_salidas, panel);
    EXPECT_EQ(tramo, 1);
    EXPECT_EQ(tableRows(), shown);
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
} // namespace plova_test
