// The band list of a day profile: add, clear, send and read against the
// simulated device, checked on the device's registers and on the panel.
#include "tarifa_fixture.h"

#include "app/paneles/calendario.h"

#include <functional>
#include <string>

namespace plova_test {
namespace {

using Regs = std::vector<uint16_t>;
using Bands = std::vector<Tramo>;

// Every test of this fixture starts with the serial link and the tariff panel open; a fatal
// failure in SetUp skips the test body.
class DayProfileTest : public TariffFixture {
  protected:
    void SetUp() override {
        TariffFixture::SetUp();
        openSerialLink();
        ASSERT_EQ(openPanel(), 0);
    }

    // The band list: counted, in use, shown (the rows after it empty) and stored.
    void expectList(const Bands& bands) {
        // The band list is checked four ways at once: the counter `tramo`, the rows in use, the
        // table shown, and the store. The store always has MAX_TRAMOS slots, and each slot past
        // the count must hold a default Tramo.
        const int n = static_cast<int>(bands.size());
        EXPECT_EQ(tramo, n);
        EXPECT_EQ(rowsInUse(), n);
        expectTable(bands);
        for (int i = 0; i < MAX_TRAMOS; ++i)
            EXPECT_EQ(tramo_guardado(i), i < n ? bands[i] : Tramo{}) << "store index " << i;
    }
};

// Each band takes three bytes (hour, minute, tariff), packed big-endian into twelve registers, so
// eight bands fill the block. For example, 6:00 t1, 8:30 t2 and 22:00 t3 become 06 00 01 08 30 02
// 22 00 03, which reads as registers 0x0600, 0x0108, 0x3002, 0x2200, 0x0300. The rest of the block
// is zero.
TEST_F(DayProfileTest, SendWritesTheWholeBlockOfTheChosenProfile) {
    const struct {
        const char* what;
        int profile;
        Bands bands;
        Regs expected;
    } cases[] = {
        {"6:00 t1, 8:30 t2, 22:00 t3 to profile 1",
         1,
         {{6, 0, 1}, {8, 30, 2}, {22, 0, 3}},
         {0x0600, 0x0108, 0x3002, 0x2200, 0x0300, 0, 0, 0, 0, 0, 0, 0}},
        {"12:30 t2 to profile 8", 8, {{12, 30, 2}}, {0x1230, 0x0200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no band to profile 5", 5, {}, Regs(12, 0)},
        {"eight bands to profile 2",
         2,
         {{0, 0, 1},
          {7, 5, 2},
          {9, 10, 3},
          {12, 59, 4},
          {15, 30, 1},
          {18, 0, 2},
          {20, 45, 3},
          {23, 59, 4}},
         {0x0000, 0x0107, 0x0502, 0x0910, 0x0312, 0x5904, 0x1530, 0x0118, 0x0002, 0x2045, 0x0323,
          0x5904}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing first keeps the previous case's bands out of this list.
        commit(panel_salidas, TARIFF_CLEAR);
        const int first = profileRegister(c.profile);
        // Filling the block with 0xFFFF makes any register the send skips stand out. The
        // neighbours saved on the next line show that the write does not spill past either end.
        setBlock(first, Regs(12, 0xFFFF));
        const uint16_t before = model.reg(first - 1), after = model.reg(first + 12);
        SetCtrlVal(panel_salidas, TARIFF_PROFILE, c.profile);
        for (const Tramo& b : c.bands)
            addBand(b.primero, b.segundo, b.tercero);
        server.clearRequests();

        // Sending twice shows that a send leaves the list as it was, so the second request must
        // equal the first.
        commit(panel_salidas, TARIFF_SEND);
        commit(panel_salidas, TARIFF_SEND);

        EXPECT_EQ(block(first), c.expected);
        EXPECT_EQ(model.reg(first - 1), before);
        EXPECT_EQ(model.reg(first + 12), after);
        ASSERT_EQ(server.requests().size(), 2u);
        // Function 16 over the twelve registers starting at the chosen profile's first one.
        EXPECT_EQ(lastRequest(), (Request{16, first, 12}));
        EXPECT_EQ(server.requests()[0], server.requests()[1]) << "the same list twice";
        EXPECT_TRUE(confirmed(566));
        EXPECT_EQ(perfil, c.profile);
        EXPECT_EQ(profileShown(), c.profile) << "the list is now that profile's";
        expectList(c.bands); // nor does the send change the list
    }
}

// Eight bands fill profile 2. The last one is 17:17 t4, so register 11 holds its minute and tariff
// bytes, 0x17 and 0x04, which is 0x1704.
TEST_F(DayProfileTest, OnlyTheBandsCountedSinceTheModeChangeAreSent) {
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 2);
    for (int i = 0; i < MAX_TRAMOS; ++i)
        addBand(10 + i, 10 + i, 1 + i % 4);
    commit(panel_salidas, TARIFF_SEND);
    ASSERT_EQ(block(profileRegister(2))[11], 0x1704);
    // Switching the mode away and back resets the count to zero; the stored bands behind it are
    // not what the next send uses.
    flipMode(1, 1);
    flipMode(0, 1);
    ASSERT_EQ(tramo, 0);

    addBand(1, 0, 4);
    addBand(2, 0, 3);
    addBand(3, 0, 2);
    // The three new bands fill bytes 0 to 8, and the zeros from register 5 on show that none of
    // the eight older bands past the count is sent.
    commit(panel_salidas, TARIFF_SEND);
    EXPECT_EQ(block(profileRegister(2)),
              (Regs{0x0100, 0x0402, 0x0003, 0x0300, 0x0200, 0, 0, 0, 0, 0, 0, 0}));
}

// Band i is at i*3 hours and i*7 minutes. Only the eighth add, which fills the last slot, raises
// the limit popup.
TEST_F(DayProfileTest, AddShowsEachBandAndTheEighthReachesTheLimit) {
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 4);
    Bands added;
    for (int i = 0; i < MAX_TRAMOS; ++i) {
        SCOPED_TRACE(::testing::Message() << "band " << i + 1);
        added.push_back({i * 3, i * 7, 1 + i % 4});
        addBand(added.back().primero, added.back().segundo, added.back().tercero);
        EXPECT_EQ(value(TARIFF_PROFILE_SHOWN), 4);
        EXPECT_EQ(limitPopups(), i == MAX_TRAMOS - 1 ? 1 : 0);
    }
    expectList(added);
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups.back().title, t(21));
    EXPECT_EQ(popups.back().message, LIMIT_TEXT);

    // A ninth band refused while profile 6 is chosen raises a second popup and leaves the list,
    // the shown profile and `perfil` at 4.
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 6);
    addBand(23, 59, 4);
    EXPECT_EQ(limitPopups(), 2);
    expectList(added);
    EXPECT_EQ(value(TARIFF_PROFILE_SHOWN), 4);
    EXPECT_EQ(perfil, 4);
}

// Clear works only on the panel and the store. No request goes out, the device block is unchanged,
// and the profile goes back to 1 with no profile shown.
TEST_F(DayProfileTest, ClearEmptiesThePanelAndTheStoreButNotTheDevice) {
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 5);
    addBand(6, 0, 1);
    addBand(8, 30, 2);
    const Regs device = block(profileRegister(5));
    server.clearRequests();

    commit(panel_salidas, TARIFF_CLEAR);

    expectList({});
    EXPECT_EQ(perfil, 1);
    EXPECT_EQ(value(TARIFF_PROFILE), 1);
    EXPECT_EQ(profileShown(), std::nullopt) << "an empty list is no profile's";
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(block(profileRegister(5)), device);
}

// A band with a third byte of 0 ends the list, whatever its hour and minute, as the "empty first
// band" case shows with hour 6. Each time byte is read as two nibbles taken as tens and units
// without a range check. For example, 0x1A gives 1*10+10 = 20 and 0xFF gives 165.
TEST_F(DayProfileTest, ReadShowsTheBandsUpToTheFirstEmptyOne) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        Bands expected;
    } cases[] = {
        {"three bands",
         {0x06, 0x00, 0x01, 0x08, 0x30, 0x02, 0x22, 0x00, 0x03},
         {{6, 0, 1}, {8, 30, 2}, {22, 0, 3}}},
        {"eight bands",
         {0x00, 0x00, 1, 0x01, 0x01, 2, 0x02, 0x02, 3, 0x03, 0x03, 4,
          0x04, 0x04, 1, 0x05, 0x05, 2, 0x06, 0x06, 3, 0x23, 0x59, 4},
         {{0, 0, 1},
          {1, 1, 2},
          {2, 2, 3},
          {3, 3, 4},
          {4, 4, 1},
          {5, 5, 2},
          {6, 6, 3},
          {23, 59, 4}}},
        {"empty first band", {0x06, 0x00, 0x00, 0x08, 0x30, 0x02}, {}},
        {"a band after the empty one",
         {0x07, 0x15, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x02},
         {{7, 15, 1}}},
        {"BCD nibbles read unchecked",
         {0x09, 0x10, 0x01, 0x59, 0x1A, 0x04, 0xFF, 0xAB, 0x02},
         {{9, 10, 1}, {59, 20, 4}, {165, 111, 2}}},
        {"third bytes out of range taken as they are",
         {0x23, 0x59, 0xFF, 0x00, 0x00, 0x09},
         {{23, 59, 255}, {0, 0, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        commit(panel_salidas, TARIFF_CLEAR);
        // Six rows are in use before the read, so the read must empty the rows after the bands it
        // finds.
        for (int i = 0; i < 5; ++i)
            addBand(7, 7, 3); // something to be cleared
        SetCtrlVal(panel_salidas, TARIFF_PROFILE, 2);
        addBand(7, 7, 3);
        setBlockBytes(profileRegister(2), c.bytes);

        commit(panel_salidas, TARIFF_READ);

        // Function 3 reading the same twelve registers that a send writes.
        EXPECT_EQ(lastRequest(), (Request{3, profileRegister(2), 12}));
        EXPECT_EQ(perfil, 2);
        EXPECT_EQ(profileShown(), 2);
        expectList(c.expected);

        // The next band goes into the next free row, up to the limit.
        const int limits = limitPopups();
        addBand(5, 55, 3);
        Bands next = c.expected;
        // After eight bands are read the add is refused, so only a shorter list grows, and the
        // refusal counts one more limit popup.
        if (next.size() < MAX_TRAMOS) next.push_back({5, 55, 3});
        expectList(next);
        EXPECT_EQ(limitPopups() - limits, next.size() == MAX_TRAMOS ? 1 : 0);
    }
}

// Choosing another profile leaves the list as the one read. The send then writes it to profile 4
// register for register and leaves profile 3 as it was.
TEST_F(DayProfileTest, ReadingOneProfileAndSendingToAnotherCopiesIt) {
    const Regs profile3 = {0x0545, 0x0107, 0x0002, 0x1200, 0x0419, 0x3003, 0, 0, 0, 0, 0, 0};
    setBlock(profileRegister(3), profile3);
    setBlock(profileRegister(4), Regs(12, 0x1111));
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 3);
    commit(panel_salidas, TARIFF_READ);
    EXPECT_EQ(profileShown(), 3);
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 4);
    EXPECT_EQ(profileShown(), 3) << "choosing a profile does not change the list";
    commit(panel_salidas, TARIFF_SEND);
    EXPECT_EQ(profileShown(), 4);
    EXPECT_EQ(block(profileRegister(4)), profile3);
    EXPECT_EQ(block(profileRegister(3)), profile3);
}

// A failed read empties the list instead of keeping the two bands added before it.
TEST_F(DayProfileTest, FailedReadLeavesTheListEmpty) {
    addBand(6, 0, 1);
    addBand(8, 30, 2);
    slave.setFault(sim::Fault::Exception, 1);
    commit(panel_salidas, TARIFF_READ);
    EXPECT_EQ(noAnswerPopups(), 1);
    expectList({});
    EXPECT_EQ(profileShown(), std::nullopt);
}

// After a failed read the empty list is the failure's leftover, not the
// device's profile: a send (or putting it into the calendar) writes nothing
// and asks for a list, until a read succeeds or the operator adds a band or
// deletes the profile on purpose.
TEST_F(DayProfileTest, AListAFailedReadLeftIsNotSentUntilReadOrEdited) {
    const Regs device = {0x0600, 0x0108, 0x3002, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::string asks = t(566) + ": " + t(585);
    const struct {
        const char* what;
        std::function<void()> then;
        bool sent;
        Regs written; // the profile 2 block after the send
    } cases[] = {
        {"nothing", [] {}, false, device},
        {"another profile chosen", [&] { SetCtrlVal(panel_salidas, TARIFF_PROFILE, 3); }, false,
         device},
        {"mode flipped and back",
         [&] {
             flipMode(1, 1);
             flipMode(0, 1);
         },
         false, device},
        {"panel closed and opened",
         [&] {
             closePanel();
             openPanel();
             SetCtrlVal(panel_salidas, TARIFF_PROFILE, 2);
         },
         false, device},
        {"a band added", [&] { addBand(12, 30, 2); }, true,
         Regs{0x1230, 0x0200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"the profile deleted",
         [&] {
             commit(panel_salidas, TARIFF_CLEAR);
             SetCtrlVal(panel_salidas, TARIFF_PROFILE, 2);
         },
         true, Regs(12, 0)},
        {"read again", [&] { commit(panel_salidas, TARIFF_READ); }, true, device},
    };
    // Each case restores the device block, makes a read of profile 2 fail, runs its step and then
    // sends. A send that is refused leaves the block unchanged and shows one popup with the
    // request text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setBlock(profileRegister(2), device);
        SetCtrlVal(panel_salidas, TARIFF_PROFILE, 2);
        slave.setFault(sim::Fault::Exception, 1);
        commit(panel_salidas, TARIFF_READ);
        ASSERT_EQ(noAnswerPopups(), 1);
        popups.clear();
        c.then();
        popups.clear();
        server.clearRequests();

        commit(panel_salidas, TARIFF_SEND);
        EXPECT_EQ(block(profileRegister(2)), c.written);
        ASSERT_EQ(popups.size(), 1u);
        if (c.sent) {
            EXPECT_EQ(lastRequest(), (Request{16, profileRegister(2), 12}));
            EXPECT_TRUE(confirmed(566));
        } else {
            EXPECT_TRUE(server.requests().empty()) << "nothing reaches the device";
            EXPECT_EQ(popups[0].title, t(21));
            EXPECT_EQ(popups[0].message, asks);

            // Nor does it go into the whole calendar, to be sent from there.
            popups.clear();
            // Reset so that only this TAKE_LIST could set it.
            calendario_cargado = false;
            commit(panel_salidas, TARIFF_TAKE_LIST);
            EXPECT_FALSE(calendario_cargado);
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_EQ(popups[0].message, asks);
        }
        popups.clear();
    }
}

TEST_F(DayProfileTest, FailedSendChangesNothingAndCanBeRepeated) {
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 6);
    addBand(6, 0, 1);
    addBand(8, 30, 2);
    const Regs device = block(profileRegister(6));
    slave.setFault(sim::Fault::Exception, 1);
    // The exception answers the send to profile 7, so the list stays profile 6's and profile 6 on
    // the device keeps its earlier block.
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 7);
    commit(panel_salidas, TARIFF_SEND);
    EXPECT_EQ(noAnswerPopups(), 1);
    EXPECT_FALSE(confirmed(566));
    expectList({{6, 0, 1}, {8, 30, 2}});
    EXPECT_EQ(profileShown(), 6) << "the list did not reach profile 7";
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 6);
    EXPECT_EQ(block(profileRegister(6)), device);

    // With the fault used up, the same list sent again succeeds.
    commit(panel_salidas, TARIFF_SEND);
    EXPECT_TRUE(confirmed(566));
    EXPECT_EQ(block(profileRegister(6)), (Regs{0x0600, 0x0108, 0x3002, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Built on TariffFixture directly, so it opens the TCP link and the panel itself. The block is
// checked at register 768, where this test expects profile 1's block.
TEST_F(TariffFixture, DayProfileSentAndReadOverModbusTcp) {
    openTcpLink(true);
    ASSERT_EQ(openPanel(), 0);
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 1);
    addBand(6, 0, 1);
    addBand(8, 30, 2);
    addBand(22, 0, 3);
    commit(panel_salidas, TARIFF_SEND);
    EXPECT_TRUE(confirmed(566));
    EXPECT_EQ(block(768), (Regs{0x0600, 0x0108, 0x3002, 0x2200, 0x0300, 0, 0, 0, 0, 0, 0, 0}));

    // After Clear the chosen profile is 1 again, so the read brings back the three bands just
    // sent, and row(3) holds the third.
    commit(panel_salidas, TARIFF_CLEAR);
    commit(panel_salidas, TARIFF_READ);
    EXPECT_EQ(tramo, 3);
    EXPECT_EQ(row(3), (Tramo{22, 0, 3}));
    EXPECT_EQ(noAnswerPopups(), 0);
}

} // namespace
} // namespace plova_test
