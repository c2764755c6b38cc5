// Send to several devices: the identity list, and one calendar sent to three
// simulated devices on one serial line, one of them silent.
#include "calendario_fixture.h"

#include "app/nucleo/lista_identidades.h"
#include "platform/rs232.h"

namespace plova_test {
namespace {

TEST(ListaIdentidades, ReadsWhatTheOperatorTypesAndPointsAtMistakes) {
    using E = ErrorIdentidades;
    const struct {
        const char* typed;
        std::vector<int> ids;
        E error;
        int position;
    } rows[] = {
        {"1-5, 9, 12", {1, 2, 3, 4, 5, 9, 12}, E::Ninguno, 0},
        {"7", {7}, E::Ninguno, 0},
        {"  3 -4 ,247 ", {3, 4, 247}, E::Ninguno, 0},
        {"12,1", {12, 1}, E::Ninguno, 0},
        {"", {}, E::Vacia, 1},
        {"   ", {}, E::Vacia, 1},
        {"0", {}, E::Numero, 1},
        {"1, 248", {}, E::Numero, 4},
        {"1,,2", {}, E::Numero, 3},
        {"1, 2,", {}, E::Numero, 6},
        {"1 2", {}, E::Numero, 3},
        {"a", {}, E::Numero, 1},
        {"-3", {}, E::Numero, 1},
        {"3-", {}, E::Numero, 3},
        {"1;2", {}, E::Numero, 2},
        {"5-1", {}, E::AlReves, 1},
        {"1-5, 9, 4", {}, E::Repetida, 9},
        {"99999999999999999999", {}, E::Numero, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        const ListaIdentidades l = leer_identidades(r.typed);
        EXPECT_EQ(l.identidades, r.ids);
        EXPECT_EQ(l.error, r.error);
        EXPECT_EQ(l.posicion, r.position);
    }
}

class SeveralTest : public CalendarFixture {
  protected:
    sim::DeviceModel model5, model9;
    sim::Slave slave5{model5, 5}, slave9{model9, 9};

    void SetUp() override {
        CalendarFixture::SetUp();
        model5.freeze(true);
        model9.freeze(true);
        server.addSlave(slave5);
        server.addSlave(slave9);
        // The silent device costs a short time-out, not the line's 2 s.
        platform::setComTimeHook([](double s) { return s > 0.3 ? 0.3 : s; });
        openSerialLink();
        ASSERT_EQ(openPanel(), 0);
    }
    void TearDown() override {
        platform::setComTimeHook({});
        CalendarFixture::TearDown();
    }
};

TEST_F(SeveralTest, EachDeviceGetsTheCalendarAndItsRowInTheTable) {
    calendario_panel = sample();
    calendario_cargado = true;
    slave9.setFault(sim::Fault::Silent);
    const auto before9 = calendarRegisters(model9);
    putOnDevice(model, Calendario{});
    putOnDevice(model5, Calendario{});
    // Device 5 does not keep its weekend profile: its read-back differs.
    platform::setDelayHook([this](double s) {
        pauses.push_back(s);
        if (model5.reg(12) == 0x0707) model5.setReg(12, 0x0101);
        return 0.0;
    });

    SetCtrlVal(panel_salidas, TARIFF_FLEET_IDS, "1, 5, 9");
    commit(panel_salidas, TARIFF_SEND_FLEET);
    EXPECT_TRUE(popups.empty()) << popups.front().message;
    EXPECT_EQ(identidad, 1) << "the panel's identity comes back";
    EXPECT_EQ(resultsText(), "Identity   Result\n"
                             "         1 Sent and verified\n"
                             "         5 Differs\n"
                             "         9 No answer");
    sim::DeviceModel expected;
    putOnDevice(expected, sample());
    EXPECT_EQ(calendarRegisters(model), calendarRegisters(expected));
    EXPECT_EQ(calendarRegisters(model9), before9);
    std::vector<uint16_t> differs = calendarRegisters(expected);
    differs.back() = 0x0101;
    EXPECT_EQ(calendarRegisters(model5), differs);

    // Devices 1 and 5 got 20 exchanges each, device 9 one that went unanswered.
    std::map<int, int> perDevice;
    for (const auto& r : wireRequests())
        ++perDevice[r.address];
    EXPECT_EQ(perDevice, (std::map<int, int>{{1, 20}, {5, 20}, {9, 1}}));

    const std::string csv = path("results.csv");
    chooseFile(csv);
    commit(panel_resultados, RESULTS_SAVE_CSV);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].kind, platform::PopupRequest::Kind::File);
    EXPECT_EQ(readFile(csv),
              "Identity,Result\r\n1,Sent and verified\r\n5,Differs\r\n9,No answer\r\n");
}

// Devices that stop part-way: each row says what the device did (refused,
// with the exception code of its reply, or went silent) and how many of
// the 10 blocks it took, or that all went but the read-back failed.
TEST_F(SeveralTest, ADeviceThatStopsPartWayIsReportedWithWhatItTook) {
    calendario_panel = sample();
    calendario_cargado = true;
    // The request (from 0) of each device that fails, and how.
    const std::map<int, std::pair<std::size_t, sim::Fault>> failing = {
        {1, {12, sim::Fault::Exception}}, // the read-back refused
        {5, {3, sim::Fault::Exception}},  // refused at its fourth block
        {9, {6, sim::Fault::Silent}},     // silent at its seventh block
    };
    std::map<int, sim::Slave*> slaves = {{1, &slave}, {5, &slave5}, {9, &slave9}};
    platform::setDelayHook([&](double s) {
        pauses.push_back(s);
        std::map<int, std::size_t> sent;
        for (const auto& r : wireRequests())
            ++sent[r.address];
        for (const auto& [id, when] : failing)
            if (sent[id] == when.first) slaves[id]->setFault(when.second, 1);
        return 0.0;
    });

    SetCtrlVal(panel_salidas, TARIFF_FLEET_IDS, "1, 5, 9");
    commit(panel_salidas, TARIFF_SEND_FLEET);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(resultsText(), "Identity   Result\n"
                             "         1 Sent, not verified: Refused (exception 4)\n"
                             "         5 Refused (exception 4) after 3 of 10 blocks\n"
                             "         9 No answer after 6 of 10 blocks");

    useLanguage(1);
    const std::string csv = path("results.csv");
    chooseFile(csv);
    commit(panel_resultados, RESULTS_SAVE_CSV);
    EXPECT_EQ(readFile(csv), "Identidad,Resultado\r\n"
                             "1,Enviado sin verificar: Rechazado (excepción 4)\r\n"
                             "5,Rechazado (excepción 4) tras 3 de 10 bloques\r\n"
                             "9,Sin respuesta tras 6 de 10 bloques\r\n");
}

TEST_F(SeveralTest, ABadListIsToldWithItsPlaceAndNothingIsSent) {
    calendario_panel = sample();
    calendario_cargado = true;
    SetCtrlVal(panel_salidas, TARIFF_FLEET_IDS, "1-5, 5");
    server.clearRequests();
    commit(panel_salidas, TARIFF_SEND_FLEET);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, t(TXT_LISTA_NO_VALIDA));
    EXPECT_EQ(popups[0].message, t(TXT_ERR_REPETIDA) + " (" + t(TXT_POSICION) + " 6)");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(panel_resultados, 0);
}

} // namespace
} // namespace plova_test
