// Measurement panel: the cycle of twelve reads and where each float lands,
// how failed reads stop or shorten it, the stop button, the poll timer, and
// the real timer falling due while a popup is open.
// Qt's QWidget is declared before the platform seams name it.
#include <QWidget>

#include "tests/app/app_fixture.h"
#include "tests/app/boton_tarifa.h"
#include "tests/common/espera.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using plova_test::AppFixture;
using plova_test::boton_tarifa_visible;

// Where the device's measurement floats are shown: first register, control.
// Spelt out here with the control IDs as numbers, apart from the program's
// own table, in read order.
struct Fila {
    int registro;
    int control;
};
const Fila TABLA[] = {
    {14, 31},  {16, 4},   {18, 3},   {20, 18},  {22, 30}, {24, 29}, {26, 28}, {28, 24},
    {30, 27},  {32, 26},  {34, 25},  {36, 20},  {38, 23}, {40, 22}, {42, 21}, // read 1
    {52, 5},   {54, 19},  {56, 7},   {58, 6},                                 // read 2
    {264, 17}, {306, 15}, {318, 13}, {330, 11}, {342, 9},                     // reads 3-7
    {288, 16}, {312, 14}, {324, 12}, {336, 10}, {348, 8},                     // reads 8-12
};
// First register and count of each read of a cycle.
const int LECTURAS[12][2] = {{14, 30}, {52, 8},  {264, 2}, {306, 2}, {318, 2}, {330, 2},
                             {342, 2}, {288, 2}, {312, 2}, {324, 2}, {336, 2}, {348, 2}};
// Rows of TABLA each read fills up to.
const std::size_t FIN_DE_LECTURA[12] = {15, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};

class MedidasTest : public AppFixture {
  protected:
    double intervalo_recurso = 0;

    void SetUp() override {
        AppFixture::SetUp();
        if (HasFatalFailure()) return;
        openSerialLink();
    }

    // Opens the panel. Its timer's resource interval is short; the real timer
    // is pushed far out so that only the test's own ticks run cycles.
    void abrir() {
        ASSERT_EQ(commit(panel_principal, MAIN_READINGS), 0);
        ASSERT_GT(panel_salidas, 0);
        GetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, intervalo_recurso);
        SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, 3600.0);
    }

    double intervalo() {
        double v = 0;
        GetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, v);
        return v;
    }
    bool activo(int timer = MEASURE_TIMER) {
        int v = -1;
        GetCtrlAttribute(panel_salidas, timer, ATTR_ENABLED, v);
        return v == 1;
    }
    std::string boton() {
        std::string s;
        GetCtrlAttribute(panel_salidas, MEASURE_STOP, ATTR_LABEL_TEXT, s);
        return s;
    }
    // Whether a press on the button made during an exchange is held for it.
    bool detiene() {
        int v = -1;
        GetCtrlAttribute(panel_salidas, MEASURE_STOP, ATTR_HALTS, v);
        return v == 1;
    }
    double valor(int control) {
        double v = 0;
        EXPECT_EQ(GetCtrlVal(panel_salidas, control, v), 0) << "control " << control;
        return v;
    }
    std::string mostrado(int control) {
        auto* e = qobject_cast<QLineEdit*>(platform::controlWidget(panel_salidas, control));
        return e ? e->text().toStdString() : std::string("(not a line edit)");
    }
    // A distinct value per row, different again for each `ronda`.
    static float distinto(std::size_t fila, int ronda) {
        return 100.0f * static_cast<float>(ronda) + static_cast<float>(fila) + 0.25f;
    }
    void poner_valores(int ronda) {
        for (std::size_t i = 0; i < std::size(TABLA); ++i)
            model.setFloat(TABLA[i].registro, distinto(i, ronda));
    }
    // Rows [0, hasta) show round `ronda`, the rest what they showed at `antes`.
    void comprobar(std::size_t hasta, int ronda, const std::vector<double>& antes) {
        for (std::size_t i = 0; i < std::size(TABLA); ++i) {
            SCOPED_TRACE(testing::Message() << "register " << TABLA[i].registro);
            if (i < hasta)
                EXPECT_EQ(valor(TABLA[i].control), static_cast<double>(distinto(i, ronda)));
            else
                EXPECT_EQ(valor(TABLA[i].control), antes[i]);
        }
    }
    std::vector<double> todos() {
        std::vector<double> v;
        for (const Fila& f : TABLA)
            v.push_back(valor(f.control));
        return v;
    }
};

TEST_F(MedidasTest, OpensWithItsTextsAndReadsNothingUntilTheFirstTick) {
    SetCtrlVal(panel_principal, MAIN_ID, 3);
    abrir();
    EXPECT_EQ(identidad, 3);
    EXPECT_GT(intervalo_recurso, 0);
    EXPECT_TRUE(activo());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(platform::panelWidget(panel_principal)->isVisible());

    std::string titulo;
    GetPanelAttribute(panel_salidas, ATTR_TITLE, titulo);
    EXPECT_EQ(titulo, texto_etiqueta(559));
    const struct {
        int control, texto;
    } rotulos[] = {{MEASURE_TEXT_12, 12},   {MEASURE_TEXT_13, 13},   {MEASURE_TEXT_49, 49},
                   {MEASURE_TEXT_50, 50},   {MEASURE_TEXT_560, 560}, {MEASURE_TEXT_14, 14},
                   {MEASURE_TEXT_563, 563}, {MEASURE_TEXT_564, 564}};
    for (const auto& r : rotulos) {
        SCOPED_TRACE(r.texto);
        std::string s;
        GetCtrlVal(panel_salidas, r.control, s);
        EXPECT_EQ(s, texto_etiqueta(r.texto));
        EXPECT_FALSE(s.empty());
    }
    EXPECT_EQ(boton(), texto_boton(561));
    EXPECT_TRUE(detiene());
}

// MAIN_ID 0 broadcasts the first read; the device that answers it is the one
// the rest of the cycle addresses.
TEST_F(MedidasTest, ACycleFillsEveryControlFromItsRegisters) {
    SetCtrlVal(panel_principal, MAIN_ID, 0);
    slave.setAddress(9);
    abrir();
    poner_valores(1);

    EXPECT_EQ(tick(panel_salidas, MEASURE_TIMER), 0);
    EXPECT_TRUE(popups.empty());
    comprobar(std::size(TABLA), 1, {});
    EXPECT_EQ(identidad, 9);
    EXPECT_EQ(intervalo(), 5.0);
    EXPECT_TRUE(activo());

    const auto r = wireRequests();
    ASSERT_EQ(r.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(testing::Message() << "read " << i + 1);
        EXPECT_EQ(r[i].address, i == 0 ? 0 : 9);
        EXPECT_EQ(r[i].function, 3);
        EXPECT_EQ(r[i].word(0), LECTURAS[i][0]);
        EXPECT_EQ(r[i].word(2), LECTURAS[i][1]);
    }
}

TEST_F(MedidasTest, FirstReadFailingHaltsUntilTheButtonResumes) {
    abrir();
    const auto antes = todos();
    slave.setFault(sim::Fault::Exception, 1);
    tick(panel_salidas, MEASURE_TIMER);
    EXPECT_EQ(noAnswerPopups(), 1);
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(activo());
    // The button says what a press will do, and a press resumes.
    EXPECT_EQ(boton(), texto_boton(562));
    EXPECT_FALSE(detiene());
    EXPECT_EQ(intervalo(), 3600.0);
    EXPECT_EQ(todos(), antes);

    commit(panel_salidas, MEASURE_STOP);
    EXPECT_TRUE(activo());
    EXPECT_EQ(boton(), texto_boton(561));
    EXPECT_TRUE(detiene());
    poner_valores(2);
    tick(panel_salidas, MEASURE_TIMER);
    comprobar(std::size(TABLA), 2, {});
    EXPECT_EQ(popups.size(), 1u);
}

// A device that answers the first reads but not a later one: every tick
// refreshes the earlier controls and brings the popup back; the rest keep
// their values and the interval is never shortened.
TEST_F(MedidasTest, ALaterReadFailingShortensEveryCycle) {
    for (std::size_t fallida : {1u, 4u, 11u}) { // 0-based: reads 2, 5 and 12
        SCOPED_TRACE(testing::Message() << "read " << fallida + 1 << " fails");
        abrir();
        server.clearRequests();
        popups.clear();
        const std::size_t por_ciclo = fallida + 1;
        faultWhen([=](std::size_t n) { return n % por_ciclo == fallida; }, sim::Fault::Exception);
        const auto recurso = todos();
        for (int ronda = 1; ronda <= 2; ++ronda) {
            SCOPED_TRACE(ronda);
            poner_valores(ronda);
            tick(panel_salidas, MEASURE_TIMER);
            EXPECT_EQ(noAnswerPopups(), ronda);
            EXPECT_EQ(server.requests().size(), ronda * por_ciclo);
            comprobar(fallida == 0 ? 0 : FIN_DE_LECTURA[fallida - 1], ronda, recurso);
            EXPECT_TRUE(activo());
            EXPECT_EQ(intervalo(), 3600.0);
        }
        commit(panel_salidas, MEASURE_EXIT);
    }
}

TEST_F(MedidasTest, StopButtonHaltsAndResumes) {
    abrir();
    commit(panel_salidas, MEASURE_STOP);
    EXPECT_FALSE(activo());
    EXPECT_EQ(boton(), texto_boton(562));
    EXPECT_FALSE(texto_etiqueta(562).empty());
    EXPECT_FALSE(detiene());
    commit(panel_salidas, MEASURE_STOP);
    EXPECT_TRUE(activo());
    EXPECT_EQ(boton(), texto_boton(561));
    EXPECT_TRUE(detiene());
    EXPECT_TRUE(server.requests().empty());
}

// Halted measuring, by Stop or by a first read that failed, is quiet: the
// panel's real timers, shortened, run for many intervals without a request
// or a popup; the button then resumes, and cycles reach the device again.
TEST_F(MedidasTest, HaltedMeasuringSendsNothingUntilResumed) {
    const struct {
        const char* como;
        bool falla;
    } casos[] = {{"halted by Stop", false}, {"halted by a failed first read", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        abrir();
        if (c.falla) {
            slave.setFault(sim::Fault::Exception, 1);
            tick(panel_salidas, MEASURE_TIMER);
            ASSERT_EQ(noAnswerPopups(), 1);
        } else {
            commit(panel_salidas, MEASURE_STOP);
        }
        ASSERT_FALSE(activo());
        server.clearRequests();
        popups.clear();

        constexpr double INTERVALO = 0.02;
        SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, INTERVALO);
        SetCtrlAttribute(panel_salidas, MEASURE_POLL_TIMER, ATTR_INTERVAL, INTERVALO);
        plova_test::asentar(500); // some 25 intervals of each timer
        EXPECT_TRUE(server.requests().empty());
        EXPECT_TRUE(popups.empty());

        commit(panel_salidas, MEASURE_STOP);
        EXPECT_EQ(boton(), texto_boton(561));
        EXPECT_TRUE(plova_test::esperar([&] { return server.requests().size() >= 12; }));
        EXPECT_TRUE(popups.empty());
        commit(panel_salidas, MEASURE_EXIT);
    }
}

TEST_F(MedidasTest, ShowsAnyFloatTheDeviceSends) {
    abrir();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        int registro, control;
        float valor;
        const char* texto;
    } casos[] = {
        {14, MEASURE_REG_14, std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {16, MEASURE_REG_16, inf, "+Inf"},
        {18, MEASURE_REG_18, -inf, "-Inf"},
        {20, MEASURE_REG_20, std::numeric_limits<float>::max(), nullptr},
        {22, MEASURE_REG_22, -std::numeric_limits<float>::max(), nullptr},
        {24, MEASURE_REG_24, std::numeric_limits<float>::denorm_min(), nullptr},
        {26, MEASURE_REG_26, 230.0f, nullptr},
        {52, MEASURE_REG_52, 0.5f, nullptr},
        {264, MEASURE_REG_264, 1000.0f, nullptr},
    };
    for (const auto& c : casos)
        model.setFloat(c.registro, c.valor);
    tick(panel_salidas, MEASURE_TIMER);
    EXPECT_TRUE(popups.empty());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.registro);
        const double v = valor(c.control);
        if (std::isnan(c.valor))
            EXPECT_TRUE(std::isnan(v));
        else
            EXPECT_EQ(v, static_cast<double>(c.valor));
        if (c.texto) {
            EXPECT_EQ(mostrado(c.control), c.texto);
        }
    }
    EXPECT_NE(mostrado(MEASURE_REG_20).find_first_of("eE"), std::string::npos);
}

TEST_F(MedidasTest, PollTimerOnlyReportsADeviceThatDoesNotAnswer) {
    abrir();
    const auto antes = todos();
    tick(panel_salidas, MEASURE_POLL_TIMER);
    auto r = wireRequests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].address, 1);
    EXPECT_EQ(r[0].function, 3);
    EXPECT_EQ(r[0].word(0), 2);
    EXPECT_EQ(r[0].word(2), 8);
    EXPECT_TRUE(popups.empty());

    slave.setFault(sim::Fault::Exception, 1);
    const bool poll_activo = activo(MEASURE_POLL_TIMER);
    tick(panel_salidas, MEASURE_POLL_TIMER);
    EXPECT_EQ(noAnswerPopups(), 1);
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(activo(MEASURE_POLL_TIMER), poll_activo);
    EXPECT_TRUE(activo());
    EXPECT_EQ(todos(), antes);
}

TEST_F(MedidasTest, ExitReturnsToTheMainPanelUnderTheTariffButtonRule) {
    // The wrong way round, to see that the way back sets it again.
    SetCtrlAttribute(panel_principal, MAIN_TARIFF, ATTR_VISIBLE, 1 - boton_tarifa_visible());
    abrir();
    commit(panel_salidas, MEASURE_EXIT);
    EXPECT_EQ(panel_salidas, 0);
    EXPECT_TRUE(platform::panelWidget(panel_principal)->isVisible());
    int tarifa = -1;
    GetCtrlAttribute(panel_principal, MAIN_TARIFF, ATTR_VISIBLE, tarifa);
    EXPECT_EQ(tarifa, boton_tarifa_visible());
}

// The real timer, with a short interval, keeps falling due while the error
// popup of a cycle is open: no cycle starts inside the popup, and the next one
// comes once the operator has closed it.
TEST_F(MedidasTest, NoCycleStartsWhileItsErrorPopupIsOpen) {
    abrir();
    platform::setPopupHandler({}); // real popups, closed by a click
    faultWhen([](std::size_t n) { return n % 3 == 2; }, sim::Fault::Exception);
    std::vector<std::size_t> peticiones; // at each popup's opening and closing
    QElapsedTimer abierto;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activeModalWidget();
        if (!popup) return;
        if (!abierto.isValid()) {
            abierto.start();
            peticiones.push_back(server.requests().size());
        } else if (abierto.elapsed() >= 200) { // ten intervals
            abierto.invalidate();
            peticiones.push_back(server.requests().size());
            QTest::mouseClick(popup->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    vigia.start(5);
    SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, 0.02);
    plova_test::esperar([&] { return peticiones.size() >= 4; });
    SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_ENABLED, 0);
    vigia.stop();
    EXPECT_EQ(peticiones, (std::vector<std::size_t>{3, 3, 6, 6}));
    plova_test::responder_popups(popups, answers);
}

} // namespace
