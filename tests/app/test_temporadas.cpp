// The mode switch between day profiles and the season table, and the season
// table's transfers.
#include "tarifa_fixture.h"

#include <map>

namespace plova_test {
namespace {

using Regs = std::vector<uint16_t>;
using Shown = std::map<std::string, std::string>;

class SeasonTest : public TariffFixture {
  protected:
    void SetUp() override {
        TariffFixture::SetUp();
        openSerialLink();
        // openPanel returns 0 once the tariff panel is open, and every test works on that panel
        // through panel_salidas.
        ASSERT_EQ(openPanel(), 0);
    }

    // Everything a mode change may set, as the operator sees it.
    Shown shown() {
        // Each value a mode change may set is collected under a fixed name, so an expected set can
        // be checked key by key and two snapshots can be compared as wholes.
        Shown s;
        auto n = [](int v) { return std::to_string(v); };
        s["fields"] = text(TARIFF_FIELDS);
        s["note 1"] = text(TARIFF_NOTE_1);
        s["profile label"] = label(TARIFF_PROFILE);
        s["note 2"] = text(TARIFF_NOTE_2);
        s["rate label"] = label(TARIFF_RATE);
        s["table label"] = label(TARIFF_TABLE);
        for (int c = 1; c <= 4; ++c)
            s["column " + n(c)] = columnLabel(c);
        s["send"] = label(TARIFF_SEND);
        s["read"] = label(TARIFF_READ);
        s["clear"] = label(TARIFF_CLEAR);
        // For each of the hour, minute and rate inputs, the value and its range are recorded as
        // decimal text. In season mode the hour and minute inputs hold the month and the day.
        for (auto [name, ctrl] :
             {std::pair{"hour", TARIFF_HOUR}, std::pair{"minute", TARIFF_MINUTE},
              std::pair{"rate", TARIFF_RATE}}) {
            s[std::string(name) + " value"] = n(value(ctrl));
            s[std::string(name) + " min"] = n(attribute(ctrl, ATTR_MIN_VALUE));
            s[std::string(name) + " max"] = n(attribute(ctrl, ATTR_MAX_VALUE));
        }
        s["mode"] = n(value(TARIFF_MODE));
        s["mode label"] = label(TARIFF_MODE);
        std::string title;
        GetPanelAttribute(panel_salidas, ATTR_TITLE, title);
        s["title"] = title;
        return s;
    }

    // What each mode sets; the rest stays as the panel opened.
    Shown seasonMode() {
        // In season mode the hour input becomes the month, 1 to 12, the minute input becomes the
        // day, 1 to 31, and the rate input reaches 8 instead of 4. The Send, Read and Clear
        // buttons name the season table, t(405).
        return {{"fields", "mm     dd"},
                {"note 1", t(572)},
                {"profile label", t(459)},
                {"note 2", t(572)},
                {"rate label", t(570)},
                {"table label", t(459)},
                {"column 1", t(459)},
                {"column 2", t(270)},
                {"column 3", t(170)},
                {"column 4", t(570)},
                {"send", t2(458, 405)},
                {"read", t2(571, 405)},
                {"clear", t2(117, 405)},
                {"hour value", "1"},
                {"hour min", "1"},
                {"hour max", "12"},
                {"minute value", "1"},
                {"minute min", "1"},
                {"minute max", "31"},
                {"rate value", "1"},
                {"rate min", "1"},
                {"rate max", "8"},
                {"mode", "1"},
                {"title", t(92)},
                {"mode label", t(455) + " / " + t(405)}};
    }
    Shown profileMode() {
        // In profile mode the ranges are 0–23 for the hour, 0–59 for the minute and 1–4 for the
        // rate. The title and the mode label are the same as in season mode.
        return {{"fields", "hh     mm"},
                {"note 1", t(565)},
                {"profile label", t(566)},
                {"note 2", t(567)},
                {"rate label", t(569)},
                {"table label", t(566)},
                {"column 1", t(568)},
                {"column 2", t(220)},
                {"column 3", t(238)},
                {"column 4", t(569)},
                {"send", t2(458, 570)},
                {"read", t2(571, 570)},
                {"clear", t2(117, 570)},
                {"hour value", "0"},
                {"hour min", "0"},
                {"hour max", "23"},
                {"minute value", "0"},
                {"minute min", "0"},
                {"minute max", "59"},
                {"rate value", "1"},
                {"rate min", "1"},
                {"rate max", "4"},
                {"mode", "0"},
                {"title", t(92)},
                {"mode label", t(455) + " / " + t(405)}};
    }

    // Only the keys in `expected` are checked. An empty expected text is reported, so a missing
    // text cannot pass by matching an empty field, and a missing key stops the test before `at`
    // could throw.
    void expectShown(const Shown& expected) {
        const Shown now = shown();
        for (const auto& [what, text] : expected) {
            SCOPED_TRACE(what);
            EXPECT_FALSE(text.empty());
            ASSERT_TRUE(now.count(what));
            EXPECT_EQ(now.at(what), text);
        }
    }
};

TEST_F(SeasonTest, ConfirmedChangesSetTheModesTextsAndRangesAndRestartTheCount) {
    // Profile 2 is selected and two bands are added, so the table has rows and the inputs rest at
    // 20, 45 and 3. The switch must put them back to 1.
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 2);
    addBand(6, 0, 1);
    addBand(20, 45, 3); // inputs left away from the season defaults
    ASSERT_EQ(profileShown(), 2);

    // The second argument answers the confirmation. Here 1 confirms, and the cancel test below
    // passes 2.
    flipMode(1, 1);
    ASSERT_EQ(popups.size(), 1u);
    const auto& q = popups.back();
    EXPECT_EQ(q.kind, platform::PopupRequest::Kind::Generic);
    EXPECT_EQ(q.title, t(505));
    EXPECT_EQ(q.message, t(573));
    ASSERT_GE(q.buttons.size(), 2u);
    EXPECT_EQ(q.buttons[0], t(441));
    EXPECT_EQ(q.buttons[1], t(86));
    // Any button slot after the first two must be empty, so the question offers no third choice.
    for (std::size_t i = 2; i < q.buttons.size(); ++i)
        EXPECT_EQ(q.buttons[i], "");
    EXPECT_FALSE(q.hasTextField);
    EXPECT_EQ(q.enterButton, 1);

    // Confirming sets estado_perfil to the new mode and restarts the band count tramo at 0.
    EXPECT_EQ(estado_perfil, 1);
    EXPECT_EQ(tramo, 0);
    EXPECT_EQ(rowsInUse(), 0);
    expectShown(seasonMode());
    // The day profile's rows would read as seasons under the new headings
    // ("Month 20, Day 45"): the table starts empty, and names no profile.
    // The store keeps them; only the bands counted from now on are sent.
    expectTable({});
    EXPECT_EQ(profileShown(), std::nullopt);
    // Index 1 of the store still holds the second band added before the switch.
    EXPECT_EQ(tramo_guardado(1), (Tramo{20, 45, 3}));

    // 12, 31 and 8 are the maximum of each season input, so adding this band checks that the
    // maxima are accepted.
    addBand(12, 31, 8); // the top of every season range
    expectTable({{12, 31, 8}});
    EXPECT_EQ(profileShown(), std::nullopt) << "the season table is no day profile";

    // Switching back, confirmed, empties the table again and restores the profile layout, so the
    // season row just added is gone.
    flipMode(0, 1);
    EXPECT_EQ(estado_perfil, 0);
    EXPECT_EQ(tramo, 0);
    EXPECT_EQ(rowsInUse(), 0);
    expectShown(profileMode());
    expectTable({});
    EXPECT_EQ(profileShown(), std::nullopt);
}

TEST_F(SeasonTest, CancellingPutsTheSwitchBackAndChangesNothingElse) {
    for (int from : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "from mode " << from);
        // Switching from 1 needs the panel in season mode first, so that loop pass first changes
        // mode with a confirmed switch.
        if (estado_perfil != from) flipMode(from, 1);
        // The band is valid in the current mode: month 11 for seasons, hour 21 for profiles, and
        // 30 fits both the day and the minute.
        addBand(from == 1 ? 11 : 21, 30, 3);
        const Shown before = shown();
        const int count = tramo, rows = rowsInUse();
        const auto cells = tableRows();
        const auto stored = store();
        const auto asked = popups.size();

        flipMode(1 - from, 2);

        // A cancelled switch still asks its question exactly once.
        EXPECT_EQ(popups.size(), asked + 1);
        EXPECT_EQ(value(TARIFF_MODE), from);
        EXPECT_EQ(estado_perfil, from);
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(tramo, count);
        EXPECT_EQ(rowsInUse(), rows);
        EXPECT_EQ(tableRows(), cells);
        EXPECT_EQ(store(), stored);
    }
}

TEST_F(SeasonTest, SeasonTableGoesToRegister864WhateverTheProfileSelector) {
    flipMode(1, 1);
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 5);
    // Profile 5's block is saved, to show that Send in season mode leaves it untouched.
    const Regs profile5 = block(profileRegister(5));
    addBand(3, 1, 2);  // 1 March, profile 2
    addBand(10, 1, 1); // 1 October, profile 1
    commit(panel_salidas, TARIFF_SEND);
    EXPECT_EQ(lastRequest(), (Request{16, 864, 12}));
    // Each band is three bytes, month, day and profile, with 10 written as 0x10. The bytes fill
    // the registers high byte first: 03 01 02 10 01 01 gives 0x0301, 0x0210, 0x0101, and the other
    // registers stay 0.
    EXPECT_EQ(block(864), (Regs{0x0301, 0x0210, 0x0101, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(block(profileRegister(5)), profile5);
    EXPECT_TRUE(confirmed(405));
    EXPECT_EQ(perfil, 0);
    EXPECT_EQ(profileShown(), std::nullopt);

    // With the same packing, these bytes read back as 1 January with profile 3 and 21 June with
    // profile 8, and the band count becomes 2.
    setBlockBytes(864, {0x01, 0x01, 0x03, 0x06, 0x21, 0x08});
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 7);
    commit(panel_salidas, TARIFF_READ);
    // Function 3 reads the same 12 registers at 864, even though the selector now shows profile 7.
    EXPECT_EQ(lastRequest(), (Request{3, 864, 12}));
    EXPECT_EQ(perfil, 0);
    EXPECT_EQ(tramo, 2);
    expectTable({{1, 1, 3}, {6, 21, 8}});
    EXPECT_EQ(profileShown(), std::nullopt);
}

// A failed read of the season table leaves nothing to send as if read: Send
// seasons writes nothing and asks, naming the season table.
TEST_F(SeasonTest, ASeasonTableAFailedReadLeftIsNotSent) {
    flipMode(1, 1);
    const Regs seasons = {0x0301, 0x0210, 0x0101, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    setBlock(864, seasons);
    // The read gets an exception reply, which shows as a single no-answer popup.
    slave.setFault(sim::Fault::Exception, 1);
    commit(panel_salidas, TARIFF_READ);
    ASSERT_EQ(noAnswerPopups(), 1);
    // Popups and the request log are cleared, so what follows belongs to Send alone.
    popups.clear();
    server.clearRequests();

    commit(panel_salidas, TARIFF_SEND);
    // No request reaches the server, and the registers keep the contents they had before the
    // failed read.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(block(864), seasons);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, t(21));
    // The message names the season table, t(405), before the reason, t(585).
    EXPECT_EQ(popups[0].message, t(405) + ": " + t(585));
}

} // namespace
} // namespace plova_test
