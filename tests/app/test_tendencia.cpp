// The trend window: Qt Charts mapped only once it opens, the ticked series on
// one value axis per unit, only the last N minutes kept, its texts and names,
// and a chart library that cannot be loaded.
// Qt's QWidget is declared before the platform seams name it.
#include <QWidget>

#include "tests/app/app_fixture.h"

#include "i18n/textos.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>
#include <string>

namespace {

using plova_test::AppFixture;

bool chartsMapped() {
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains("libQt6Charts");
}

class TendenciaTest : public AppFixture {
  protected:
    int trend = 0;

    void SetUp() override {
        AppFixture::SetUp();
        if (HasFatalFailure()) return;
        openSerialLink();
        if (HasFatalFailure()) return;
        ASSERT_EQ(commit(panel_principal, MAIN_READINGS), 0);
        SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, 3600.0);
    }
    void TearDown() override {
        platform::setChartLibraryPath("");
        AppFixture::TearDown();
    }

    // Opens the trend window; returns its panel (0 when none opened).
    int abrir_tendencia() {
        commit(panel_salidas, MEASURE_TREND);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "TREND" && !w->isHidden() &&
                w->property("plovaPanelHandle").isValid())
                return w->property("plovaPanelHandle").toInt();
        return 0;
    }
    // The chart's own account of itself: one line per trace, then the axes.
    std::string grafico() {
        QWidget* top = platform::panelWidget(trend);
        QWidget* chart = top ? top->findChild<QWidget*>("stripChart") : nullptr;
        if (!chart) return "(no chart)";
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(chart);
        return a ? a->text(QAccessible::Description).toStdString() : "(no interface)";
    }
    void marcar(int interruptor, int valor) {
        SetCtrlVal(trend, interruptor, valor);
        commit(trend, interruptor);
    }
    void ciclo_a_los(int minuto, float tension) {
        setClock(2024, 12, 25, 14, minuto, 0);
        for (int r : {14, 16, 18})
            model.setFloat(r, tension + static_cast<float>(r));
        model.setFloat(20, 5.5f);
        tick(panel_salidas, MEASURE_TIMER);
    }
};

TEST_F(TendenciaTest, QtChartsIsMappedOnlyOnceTheTrendOpens) {
    // Alone in a fresh process, so no earlier test has loaded the library.
    if (!std::getenv("PLOVA_TREND_CHILD")) {
        QProcess child;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("PLOVA_TREND_CHILD", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=TendenciaTest.QtChartsIsMappedOnlyOnceTheTrendOpens"});
        ASSERT_TRUE(child.waitForFinished(60000));
        const std::string out = child.readAllStandardOutput().toStdString();
        EXPECT_EQ(child.exitCode(), 0) << out;
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
        return;
    }
    EXPECT_FALSE(chartsMapped());
    ciclo_a_los(0, 230.0f);
    EXPECT_FALSE(chartsMapped());
    trend = abrir_tendencia();
    ASSERT_GT(trend, 0);
    EXPECT_TRUE(chartsMapped());
}

TEST_F(TendenciaTest, TickedSeriesShowOnAnAxisPerUnitOverTheLastMinutes) {
    ciclo_a_los(0, 230.0f);
    trend = abrir_tendencia();
    ASSERT_GT(trend, 0);
    EXPECT_TRUE(popups.empty());
    // The three phase voltages to start with, with the cycle kept before.
    EXPECT_EQ(grafico(), "Voltage L1 (V): 1 points, last 244\n"
                         "Voltage L2 (V): 1 points, last 246\n"
                         "Voltage L3 (V): 1 points, last 248\n"
                         "Axes: V");
    marcar(TREND_REG_16, 0);
    marcar(TREND_REG_18, 0);
    marcar(TREND_REG_20, 1);
    EXPECT_EQ(grafico(), "Voltage L1 (V): 1 points, last 244\n"
                         "Current L1 (A): 1 points, last 5.5\n"
                         "Axes: A, V");

    // Five minutes shown (the window's first choice): a cycle every two
    // minutes, the oldest falls out once it is more than five minutes old.
    const struct {
        int minuto;
        const char* voltaje;
    } filas[] = {
        {2, "Voltage L1 (V): 2 points, last 246"},
        {4, "Voltage L1 (V): 3 points, last 248"},
        {6, "Voltage L1 (V): 3 points, last 250"},
        {8, "Voltage L1 (V): 3 points, last 252"},
    };
    for (const auto& f : filas) {
        SCOPED_TRACE(f.minuto);
        ciclo_a_los(f.minuto, 230.0f + static_cast<float>(f.minuto));
        EXPECT_EQ(grafico().rfind(f.voltaje, 0), 0u) << grafico();
    }
    // One minute: only the last cycle; an hour: every cycle kept.
    SetCtrlVal(trend, TREND_MINUTES, 1);
    commit(trend, TREND_MINUTES);
    EXPECT_EQ(grafico().rfind("Voltage L1 (V): 1 points, last 252", 0), 0u) << grafico();
    SetCtrlVal(trend, TREND_MINUTES, 60);
    commit(trend, TREND_MINUTES);
    EXPECT_EQ(grafico().rfind("Voltage L1 (V): 5 points, last 252", 0), 0u) << grafico();

    // A cycle that fails draws nothing.
    slave.setFault(sim::Fault::Exception, 1);
    ciclo_a_los(9, 300.0f);
    EXPECT_EQ(grafico().rfind("Voltage L1 (V): 5 points, last 252", 0), 0u) << grafico();

    // Leaving the measurement panel closes the trend.
    commit(panel_salidas, MEASURE_EXIT);
    EXPECT_EQ(platform::panelWidget(trend), nullptr);
}

TEST_F(TendenciaTest, ItsControlsSpeakTheCurrentLanguage) {
    for (int idioma : {1, 2}) {
        SCOPED_TRACE(idioma);
        commit(panel_salidas, MEASURE_EXIT);
        useLanguage(idioma);
        ASSERT_EQ(commit(panel_principal, MAIN_READINGS), 0);
        trend = abrir_tendencia();
        ASSERT_GT(trend, 0);
        std::string titulo;
        GetPanelAttribute(trend, ATTR_TITLE, titulo);
        EXPECT_EQ(titulo, texto_etiqueta(TXT_TITULO_TENDENCIA));
        const struct {
            int control;
            std::string nombre;
        } controles[] = {
            {TREND_MINUTES, texto_etiqueta(TXT_ULTIMOS_MINUTOS)},
            {TREND_CLOSE, texto_etiqueta(TXT_CERRAR)},
            {TREND_REG_14, texto_etiqueta(TXT_TENSION) + " L1"},
            {TREND_REG_58, texto_etiqueta(TXT_FACTOR_POTENCIA) + " Σ"},
            {TREND_REG_52, texto_etiqueta(TXT_FRECUENCIA)},
            {TREND_REG_348, idioma == 1 ? "Energía reactiva T4" : "Reactive energy T4"},
        };
        for (const auto& c : controles) {
            SCOPED_TRACE(c.nombre);
            QWidget* w = platform::controlWidget(trend, c.control);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->accessibleName().toStdString(), c.nombre);
        }
        commit(trend, TREND_CLOSE);
        EXPECT_EQ(platform::panelWidget(trend), nullptr);
    }
}

// Without its library the trend says so once per press and the panel goes on
// measuring.
TEST_F(TendenciaTest, WithoutTheChartLibraryMeasuringCarriesOn) {
    const std::string falta = dir.filePath("no_such_chart_library").toStdString();
    platform::setChartLibraryPath(falta);
    EXPECT_EQ(abrir_tendencia(), 0);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, texto_etiqueta(TXT_ERROR));
    EXPECT_EQ(popups[0].message.rfind(texto_etiqueta(TXT_SIN_GRAFICO) + "\n" + falta, 0), 0u)
        << popups[0].message;
    ciclo_a_los(1, 230.0f);
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(server.requests().size(), 12u);
    platform::setChartLibraryPath("");
    trend = abrir_tendencia();
    EXPECT_GT(trend, 0);
    EXPECT_EQ(popups.size(), 1u);
}

} // namespace
