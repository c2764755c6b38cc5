// Device clock: the eight bytes the device gets from the typed controls and
// from the PC clock, the popups that follow, the clock read back, and the PC
// clock display.
#include "tests/app/app_fixture.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using plova_test::AppFixture;
using Bytes = std::vector<uint8_t>;

class RelojTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (HasFatalFailure()) return;
        openConfigurationPanel();
    }

    // The clock write the device received last (registers 60-63 of slave
    // 1), which the read of the same registers follows.
    Bytes bytes_enviados() {
        const auto r = wireRequests();
        if (r.size() < 2) {
            ADD_FAILURE() << r.size() << " requests: no write and read-back";
            return {};
        }
        const auto& escritura = r[r.size() - 2];
        const auto& lectura = r.back();
        EXPECT_EQ(escritura.address, 1);
        EXPECT_EQ(escritura.function, 16);
        EXPECT_EQ(escritura.word(0), 60);
        EXPECT_EQ(escritura.word(2), 4);
        EXPECT_EQ(lectura.address, 1);
        EXPECT_EQ(lectura.function, 3);
        EXPECT_EQ(lectura.word(0), 60);
        EXPECT_EQ(lectura.word(2), 4);
        return escritura.written();
    }
    // The device clock as the panel shows it: second, minute, hour, day and
    // month as BCD bytes, then the year; -1 for a field that shows nothing.
    std::vector<int> reloj_mostrado() {
        std::vector<int> v;
        for (int control :
             {CONFIG_SECOND, CONFIG_MINUTE, CONFIG_HOUR, CONFIG_DAY, CONFIG_MONTH, CONFIG_YEAR}) {
            int x = -1;
            const int r = GetCtrlVal(panel_salidas, control, x);
            EXPECT_TRUE(r == 0 || r == UIE_NO_VALUE) << "control " << control;
            v.push_back(r == 0 ? x : -1);
        }
        return v;
    }

    void confirmado() {
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, texto_etiqueta(1));
        EXPECT_EQ(popups[0].message, texto_etiqueta(260) + " Ok");
        EXPECT_FALSE(texto_etiqueta(260).empty());
    }

    void teclear(int hora, int minuto, int segundo, int dia, int mes, int anio) {
        SetCtrlVal(panel_salidas, CONFIG_HOUR, hora);
        SetCtrlVal(panel_salidas, CONFIG_MINUTE, minuto);
        SetCtrlVal(panel_salidas, CONFIG_SECOND, segundo);
        SetCtrlVal(panel_salidas, CONFIG_DAY, dia);
        SetCtrlVal(panel_salidas, CONFIG_MONTH, mes);
        SetCtrlVal(panel_salidas, CONFIG_YEAR, anio);
    }
};

TEST_F(RelojTest, SendsTheTypedDateAndTimeWithItsWeekday) {
    struct Caso {
        const char* nombre;
        int hora, minuto, segundo, dia, mes, anio; // BCD bytes as the hex controls hold them
        Bytes esperados;
    };
    // One row per line, columns aligned.
    // clang-format off
    const Caso casos[] = {
        // name                                  hh    mm    ss    day   month year   bytes sent
        {"Wed 25 Dec 2024 13:45:07",             0x13, 0x45, 0x07, 0x25, 0x12, 2024, {0x07, 0x45, 0x13, 0x03, 0x25, 0x12, 0x24, 0x00}},
        {"Fri 1 Mar 2024 (after a leap day)",    0x00, 0x00, 0x00, 0x01, 0x03, 2024, {0x00, 0x00, 0x00, 0x05, 0x01, 0x03, 0x24, 0x00}},
        {"Mon 1 Jan 2024",                       0x08, 0x00, 0x00, 0x01, 0x01, 2024, {0x00, 0x00, 0x08, 0x01, 0x01, 0x01, 0x24, 0x00}},
        {"Sun 1 Jan 2023",                       0x23, 0x59, 0x59, 0x01, 0x01, 2023, {0x59, 0x59, 0x23, 0x07, 0x01, 0x01, 0x23, 0x00}},
        {"Sat 1 Jan 2000",                       0x00, 0x00, 0x00, 0x01, 0x01, 2000, {0x00, 0x00, 0x00, 0x06, 0x01, 0x01, 0x00, 0x00}},
        {"Thu 29 Feb 2024",                      0x12, 0x00, 0x00, 0x29, 0x02, 2024, {0x00, 0x00, 0x12, 0x04, 0x29, 0x02, 0x24, 0x00}},
        {"Thu 31 Dec 2099",                      0x12, 0x00, 0x00, 0x31, 0x12, 2099, {0x00, 0x00, 0x12, 0x04, 0x31, 0x12, 0x99, 0x00}},
        // Dates that do not exist go as typed, with the weekday of the date
        // they roll over to: 31 Feb 2024 is Sat 2 Mar; day 0x1A counts as 20.
        {"31 Feb 2024",                          0x10, 0x00, 0x00, 0x31, 0x02, 2024, {0x00, 0x00, 0x10, 0x06, 0x31, 0x02, 0x24, 0x00}},
        {"day 0x1A Dec 2024",                    0x10, 0x00, 0x00, 0x1A, 0x12, 2024, {0x00, 0x00, 0x10, 0x05, 0x1A, 0x12, 0x24, 0x00}},
    };
    // clang-format on
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        popups.clear();
        teclear(c.hora, c.minuto, c.segundo, c.dia, c.mes, c.anio);
        EXPECT_EQ(commit(panel_salidas, CONFIG_SEND_CLOCK), 0);
        EXPECT_EQ(bytes_enviados(), c.esperados);
        confirmado();
    }
}

TEST_F(RelojTest, SynchronisesWithThePcClock) {
    struct Caso {
        const char* nombre;
        int anio, mes, dia, hora, minuto, segundo;
        Bytes esperados;
    };
    // One row per line, columns aligned.
    // clang-format off
    const Caso casos[] = {
        // name                      year  month day hour minute second  bytes sent
        {"Sat 1 Feb 2031 09:05:03",  2031, 2,    1,  9,   5,     3,     {0x03, 0x05, 0x09, 0x06, 0x01, 0x02, 0x31, 0x00}},
        {"Sun 5 Jan 2025 23:59:58",  2025, 1,    5,  23,  59,    58,    {0x58, 0x59, 0x23, 0x07, 0x05, 0x01, 0x25, 0x00}},
        {"Mon 1 Jan 2024 00:00:00",  2024, 1,    1,  0,   0,     0,     {0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x24, 0x00}},
    };
    // clang-format on
    teclear(0x11, 0x22, 0x33, 0x14, 0x07, 2030);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        popups.clear();
        setClock(c.anio, c.mes, c.dia, c.hora, c.minuto, c.segundo);
        EXPECT_EQ(commit(panel_salidas, CONFIG_SYNC), 0);
        EXPECT_EQ(bytes_enviados(), c.esperados);
        confirmado();
    }
    // The fields show the clock the device now has, not what they held.
    EXPECT_EQ(reloj_mostrado(), (std::vector<int>{0x00, 0x00, 0x00, 0x01, 0x01, 2024}));
    EXPECT_EQ(server.requests().size(), 6u);
}

// After a write the fields show the clock as the device reports it, even
// where that is not what was sent (it ran on, or took the date its own
// way); a read-back that fails leaves them showing nothing, after the
// write's confirmation.
TEST_F(RelojTest, AfterAWriteTheFieldsShowTheClockTheDeviceReports) {
    // Registers 60-63 holding 14:00:59 on Thursday 26 December 2024.
    const std::pair<int, uint16_t> registros[] = {
        {60, 0x5900}, {61, 0x1404}, {62, 0x2612}, {63, 0x2400}};
    const std::vector<int> del_equipo = {0x59, 0x00, 0x14, 0x26, 0x12, 2024};
    const std::vector<int> nada(6, -1);
    const struct {
        int boton;
        bool relee; // the read-back is answered
        std::vector<int> mostrado;
    } casos[] = {
        {CONFIG_SEND_CLOCK, true, del_equipo},
        {CONFIG_SYNC, true, del_equipo},
        {CONFIG_SEND_CLOCK, false, nada},
        {CONFIG_SYNC, false, nada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "button " << c.boton << (c.relee ? "" : ", no answer"));
        teclear(0x13, 0x45, 0x07, 0x25, 0x12, 2024);
        popups.clear();
        server.clearRequests();
        // Between the write and the read the device's clock moves on, or the
        // device stops answering.
        platform::setDelayHook([this, &registros, relee = c.relee](double s) {
            pauses.push_back(s);
            if (server.requests().size() != 1) return 0.0;
            if (relee) {
                for (const auto& [reg, v] : registros)
                    model.setReg(reg, v);
            } else {
                slave.setFault(sim::Fault::Exception, 1);
            }
            return 0.0;
        });

        EXPECT_EQ(commit(panel_salidas, c.boton), 0);
        EXPECT_EQ(server.requests().size(), 2u);
        EXPECT_EQ(reloj_mostrado(), c.mostrado);
        ASSERT_EQ(popups.size(), c.relee ? 1u : 2u);
        EXPECT_EQ(popups[0].message, texto_etiqueta(260) + " Ok") << "the write was done";
        if (!c.relee) {
            EXPECT_EQ(noAnswerPopups(), 1);
        }
    }
}

TEST_F(RelojTest, AFailedWriteShowsTheErrorPopupOnly) {
    for (int boton : {CONFIG_SEND_CLOCK, CONFIG_SYNC}) {
        for (sim::Fault fallo : {sim::Fault::Exception, sim::Fault::BadCrc}) {
            SCOPED_TRACE(testing::Message()
                         << "button " << boton << ", fault " << static_cast<int>(fallo));
            popups.clear();
            server.clearRequests();
            slave.setFault(fallo, 1);
            EXPECT_EQ(commit(panel_salidas, boton), 0);
            EXPECT_EQ(noAnswerPopups(), 1);
            EXPECT_EQ(popups.size(), 1u);
            EXPECT_EQ(server.requests().size(), 1u) << "nothing is read after a failed write";
        }
    }
}

TEST_F(RelojTest, TimerShowsThePcClock) {
    setClock(2031, 2, 1, 9, 5, 3);
    tick(panel_salidas, CONFIG_CLOCK_TIMER);
    const struct {
        int control, valor;
    } esperados[] = {{CONFIG_PC_HOUR, 9}, {CONFIG_PC_MINUTE, 5}, {CONFIG_PC_SECOND, 3},
                     {CONFIG_PC_DAY, 1},  {CONFIG_PC_MONTH, 2},  {CONFIG_PC_YEAR, 2031}};
    for (const auto& e : esperados) {
        SCOPED_TRACE(e.control);
        int v = -1;
        GetCtrlVal(panel_salidas, e.control, v);
        EXPECT_EQ(v, e.valor);
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(popups.empty());
}

} // namespace
