// The weekend profile: register 12 written as number x 257, read from its high byte.
#include "tarifa_fixture.h"

namespace plova_test {
namespace {

// Each test starts with the serial link open and the tariff panel opened by openPanel, which must
// return 0.
class WeekendTest : public TariffFixture {
  protected:
    void SetUp() override {
        TariffFixture::SetUp();
        openSerialLink();
        ASSERT_EQ(openPanel(), 0);
    }
};

TEST_F(WeekendTest, SendWritesTheNumberIntoBothBytes) {
    // The stored value is the kept number times 257, so both bytes hold it: 3 gives 0x0303 and 255
    // gives 0xFFFF. 300 is kept as 255, and -1 as 0, which writes 0.
    const struct {
        int typed;
        int number; // as the control keeps it
        uint16_t reg;
    } cases[] = {{3, 3, 0x0303},     {0, 0, 0x0000},     {8, 8, 0x0808},
                 {255, 255, 0xFFFF}, {300, 255, 0xFFFF}, {-1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "typed " << c.typed);
        // 0xABCD matches no expected value, so a send that wrote nothing fails the check.
        model.setReg(12, 0xABCD);
        SetCtrlVal(panel_salidas, TARIFF_WEEKEND, c.typed);
        commit(panel_salidas, TARIFF_WEEKEND_SEND);
        // Function 6 writes the single register 12.
        EXPECT_EQ(lastRequest().function, 6);
        EXPECT_EQ(lastRequest().first, 12);
        EXPECT_EQ(model.reg(12), c.reg);
        EXPECT_EQ(perfilf, c.number);
        EXPECT_TRUE(confirmed(570));
    }
}

// Whatever the device holds is shown, also a byte that names no day profile.
TEST_F(WeekendTest, ReadTakesTheHighByteOfRegister12) {
    // Only the high byte of register 12 is shown: 0x0503 gives 5, 0x01FF gives 1 and 0xFF00 gives
    // 255. Register 13 is read with it but changes nothing, even at 0xFFFF.
    const struct {
        uint16_t reg12, reg13;
        int shown;
    } cases[] = {{0x0503, 0x0000, 5}, {0x0000, 0x0000, 0}, {0x0808, 0x0000, 8},
                 {0x01FF, 0xFFFF, 1}, {0x0909, 0x0000, 9}, {0xFF00, 0x0000, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "register 12 = 0x" << c.reg12);
        // No row shows 7, so the checks below prove that the read set the control.
        SetCtrlVal(panel_salidas, TARIFF_WEEKEND, 7);
        model.setReg(12, c.reg12);
        model.setReg(13, c.reg13);
        commit(panel_salidas, TARIFF_WEEKEND_READ);
        EXPECT_EQ(lastRequest(), (Request{3, 12, 2}));
        EXPECT_EQ(value(TARIFF_WEEKEND), c.shown);
        EXPECT_EQ(perfilf, c.shown);
        EXPECT_EQ(noAnswerPopups(), 0);
    }
}

TEST_F(WeekendTest, AFailedReadKeepsWhatTheOperatorEntered) {
    // 2 and 4 differ from the 3 that 0x0303 would give, so a change to either value would show.
    perfilf = 2;
    SetCtrlVal(panel_salidas, TARIFF_WEEKEND, 4);
    model.setReg(12, 0x0303);
    slave.setFault(sim::Fault::Exception, 1);
    commit(panel_salidas, TARIFF_WEEKEND_READ);
    EXPECT_EQ(noAnswerPopups(), 1);
    // No popup is expected besides the No answer one.
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(value(TARIFF_WEEKEND), 4);
    EXPECT_EQ(perfilf, 2);
}

// Until read or typed the weekend profile shows no value, also after a read
// that failed, and Send then writes nothing and asks for one.
TEST_F(WeekendTest, NoValueUntilReadOrTypedAndNothingSentMeanwhile) {
    int v = -1;
    EXPECT_EQ(GetCtrlVal(panel_salidas, TARIFF_WEEKEND, v), UIE_NO_VALUE);
    slave.setFault(sim::Fault::Exception, 1);
    commit(panel_salidas, TARIFF_WEEKEND_READ);
    EXPECT_EQ(noAnswerPopups(), 1);
    EXPECT_EQ(GetCtrlVal(panel_salidas, TARIFF_WEEKEND, v), UIE_NO_VALUE);
    model.setReg(12, 0x0101);
    // The request count before Send, kept to see that nothing went out.
    const std::size_t antes = server.requests().size();
    popups.clear();
    commit(panel_salidas, TARIFF_WEEKEND_SEND);
    EXPECT_EQ(server.requests().size(), antes) << "a send with no value went out";
    EXPECT_EQ(model.reg(12), 0x0101);
    EXPECT_FALSE(confirmed(570));
    EXPECT_EQ(popups.size(), 1u) << "the operator is asked for a value";
}

TEST_F(WeekendTest, FailedSendShowsTheNoAnswerPopup) {
    model.setReg(12, 0x0101);
    SetCtrlVal(panel_salidas, TARIFF_WEEKEND, 6);
    slave.setFault(sim::Fault::Exception, 1);
    commit(panel_salidas, TARIFF_WEEKEND_SEND);
    EXPECT_EQ(noAnswerPopups(), 1);
    // Every row of the table is checked in language 1, which gives the Spanish text, and in
    // language 2, which gives the English one, always for identity 5.
    EXPECT_FALSE(confirmed(570));
    // Register 12 keeps its value after the refused write.
    EXPECT_EQ(model.reg(12), 0x0101);
}

TEST_F(WeekendTest, WorksTheSameInSeasonModeAndLeavesTheBandListAlone) {
    addBand(6, 0, 1);
    flipMode(1, 1);
    addBand(3, 1, 2);
    // Bands added before and after the switch to season mode; the band count, rows in use, table
    // contents and store are recorded here and compared after the send and the read.
    const int count = tramo, rows = rowsInUse();
    const auto cells = tableRows();
    const auto stored = store();

    SetCtrlVal(panel_salidas, TARIFF_WEEKEND, 3);
    commit(panel_salidas, TARIFF_WEEKEND_SEND);
    EXPECT_EQ(model.reg(12), 0x0303);
    // 0x0500 reads as 5, its high byte.
    model.setReg(12, 0x0500);
    commit(panel_salidas, TARIFF_WEEKEND_READ);
    EXPECT_EQ(value(TARIFF_WEEKEND), 5);

    EXPECT_EQ(estado_perfil, 1);
    EXPECT_EQ(tramo, count);
    EXPECT_EQ(rowsInUse(), rows);
    EXPECT_EQ(tableRows(), cells);
    EXPECT_EQ(store(), stored);
}

} // namespace
} // namespace plova_test
