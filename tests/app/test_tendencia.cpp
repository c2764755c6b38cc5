// The trend window: Qt Charts mapped only once it opens, the ticked series on
// one value axis per unit with round ticks and a least span, only the last N
// minutes kept, check boxes in the colours of their traces, its texts and
// names, Escape, a window that fits its screen, and a chart library that
// cannot be loaded.
// Qt's QWidget is declared before the platform seams name it.
#include <QWidget>

#include "tests/app/app_fixture.h"

#include "app/nucleo/magnitudes.h"
#include "i18n/textos.h"
#include "tests/common/espera.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QGraphicsItem>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using plova_test::AppFixture;
using plova_test::esperar;

// A value axis as the chart describes it: "V 228.5 to 231.5 by 0.5".
struct Eje {
    double desde = 0, hasta = 0, paso = 0;
};

// Whether `paso` is 1, 2 or 5 times a power of ten.
bool redondo(double paso) {
    if (!(paso > 0)) return false;
    const double m = paso / std::pow(10.0, std::floor(std::log10(paso) + 1e-9));
    return std::fabs(m - 1) < 1e-6 || std::fabs(m - 2) < 1e-6 || std::fabs(m - 5) < 1e-6;
}

// Whether `v` is a whole number of steps.
bool enPaso(double v, double paso) {
    return std::fabs(v / paso - std::round(v / paso)) < 1e-6;
}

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
    // The traces' lines of that account, without the axes.
    std::string trazas() {
        const std::string g = grafico();
        const auto fin = g.rfind("\nAxes: ");
        return fin == std::string::npos ? "" : g.substr(0, fin);
    }
    // The value axes by unit ("-" for none).
    std::map<std::string, Eje> ejes() {
        const std::string g = grafico();
        const auto inicio = g.rfind("Axes: ");
        std::map<std::string, Eje> out;
        if (inicio == std::string::npos) return out;
        std::stringstream lista(g.substr(inicio + 6));
        std::string uno;
        while (std::getline(lista, uno, ',')) {
            std::istringstream campos(uno);
            std::string unidad, to, by;
            Eje e;
            if (campos >> unidad >> e.desde >> to >> e.hasta >> by >> e.paso) out[unidad] = e;
        }
        return out;
    }
    // Every axis has round ticks and shows what it must.
    void ejeRedondo(const std::string& unidad, double bajo, double alto, double spanMinimo) {
        SCOPED_TRACE(unidad);
        const auto todos = ejes();
        ASSERT_EQ(todos.count(unidad), 1u) << grafico();
        const Eje e = todos.at(unidad);
        EXPECT_TRUE(redondo(e.paso)) << e.paso;
        EXPECT_TRUE(enPaso(e.desde, e.paso) && enPaso(e.hasta, e.paso)) << grafico();
        EXPECT_LE(e.desde, bajo);
        EXPECT_GE(e.hasta, alto);
        EXPECT_GE(e.hasta - e.desde, spanMinimo - 1e-9) << grafico();
    }
    // The colour the chart draws each trace in, by the trace's name.
    std::map<std::string, QColor> coloresDeTrazas() {
        std::map<std::string, QColor> out;
        QWidget* top = platform::panelWidget(trend);
        auto* vista = top ? top->findChild<QGraphicsView*>("stripChart") : nullptr;
        if (!vista || !vista->scene()) return out;
        for (QGraphicsItem* item : vista->scene()->items()) {
            QGraphicsObject* o = item->toGraphicsObject();
            if (!o || !o->inherits("QChart")) continue;
            for (QObject* serie : o->findChildren<QObject*>())
                if (serie->inherits("QXYSeries"))
                    out[serie->property("name").toString().toStdString()] =
                        serie->property("color").value<QColor>();
        }
        return out;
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
    EXPECT_EQ(trazas(), "Voltage L1 (V): 1 points, last 244\n"
                        "Voltage L2 (V): 1 points, last 246\n"
                        "Voltage L3 (V): 1 points, last 248");
    ejeRedondo("V", 244, 248, 0.01 * 248);
    marcar(TREND_REG_16, 0);
    marcar(TREND_REG_18, 0);
    marcar(TREND_REG_20, 1);
    EXPECT_EQ(trazas(), "Voltage L1 (V): 1 points, last 244\n"
                        "Current L1 (A): 1 points, last 5.5");
    EXPECT_EQ(ejes().size(), 2u) << grafico();
    ejeRedondo("A", 5.5, 5.5, 0.1);
    ejeRedondo("V", 244, 244, 0.01 * 244);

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

// A thousandth of noise on a steady value does not fill the chart: each
// unit's axis keeps its least span, a current without load reads from 0 up,
// and an energy counter's rise over a few minutes still shows.
TEST_F(TendenciaTest, TheNoiseOfASteadyValueDoesNotFillItsAxis) {
    trend = abrir_tendencia();
    ASSERT_GT(trend, 0);
    marcar(TREND_REG_16, 0);
    marcar(TREND_REG_18, 0);
    for (int interruptor : {TREND_REG_20, TREND_REG_38, TREND_REG_264})
        marcar(interruptor, 1);
    const struct {
        float tension, corriente, factor, energia;
    } ciclos[] = {
        {230.000f, 0.000f, 0.950f, 12345.6f},
        {230.001f, 0.001f, 0.951f, 12345.7f},
        {229.999f, 0.000f, 0.950f, 12345.8f},
    };
    int minuto = 0;
    for (const auto& c : ciclos) {
        setClock(2024, 12, 25, 14, minuto++, 0);
        model.setFloat(14, c.tension);
        model.setFloat(20, c.corriente);
        model.setFloat(38, c.factor);
        model.setFloat(264, c.energia);
        tick(panel_salidas, MEASURE_TIMER);
    }
    ASSERT_EQ(trazas().rfind("Voltage L1 (V): 3 points", 0), 0u) << grafico();
    ejeRedondo("V", 229.999, 230.001, 2.3);
    ejeRedondo("A", 0, 0.001, 0.1);
    EXPECT_EQ(ejes()["A"].desde, 0.0) << grafico();
    ejeRedondo("-", 0.95, 0.951, 0.05);
    ejeRedondo("kWh", 12345.6, 12345.8, 1.0);
    EXPECT_LT(ejes()["kWh"].hasta - ejes()["kWh"].desde, 5.0) << grafico();
}

// Each quantity is a check box filled with the colour its trace is drawn in,
// so the boxes are the chart's key; quantities on one axis never share one.
TEST_F(TendenciaTest, EachQuantityIsACheckBoxInTheColourOfItsTrace) {
    ciclo_a_los(0, 230.0f);
    trend = abrir_tendencia();
    ASSERT_GT(trend, 0);
    std::map<std::string, std::set<QRgb>> colores_por_unidad;
    std::map<std::string, std::size_t> magnitudes_por_unidad;
    for (const Magnitud& m : MAGNITUDES) {
        SCOPED_TRACE(nombre_magnitud(m));
        auto* caja = qobject_cast<QCheckBox*>(platform::controlWidget(trend, m.interruptor));
        ASSERT_NE(caja, nullptr);
        EXPECT_EQ(caja->text().toStdString(), nombre_magnitud(m));
        // The operator ticks it.
        if (!caja->isChecked()) QTest::keyClick(caja, Qt::Key_Space);
        EXPECT_TRUE(caja->isChecked());
        colores_por_unidad[m.unidad].insert(caja->palette().color(QPalette::Base).rgb());
        ++magnitudes_por_unidad[m.unidad];
    }
    const auto colores = coloresDeTrazas();
    EXPECT_EQ(colores.size(), MAGNITUDES.size()) << grafico();
    for (const Magnitud& m : MAGNITUDES) {
        const std::string nombre = nombre_magnitud(m);
        SCOPED_TRACE(nombre);
        ASSERT_EQ(colores.count(nombre), 1u);
        const QWidget* caja = platform::controlWidget(trend, m.interruptor);
        EXPECT_EQ(caja->palette().color(QPalette::Base), colores.at(nombre));
    }
    for (const auto& [unidad, n] : magnitudes_por_unidad)
        EXPECT_EQ(colores_por_unidad[unidad].size(), n) << unidad;
}

// Escape leaves the window as its Close button does, whatever the language
// has made of the button's label.
TEST_F(TendenciaTest, EscapeClosesItAsItsCloseButtonDoes) {
    for (int idioma : {1, 2}) {
        SCOPED_TRACE(idioma);
        commit(panel_salidas, MEASURE_EXIT);
        useLanguage(idioma);
        ASSERT_EQ(commit(panel_principal, MAIN_READINGS), 0);
        SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, 3600.0);
        trend = abrir_tendencia();
        ASSERT_GT(trend, 0);
        QWidget* ventana = platform::panelWidget(trend);
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
        QTest::keyClick(ventana, Qt::Key_Escape);
        EXPECT_TRUE(esperar([this] { return platform::panelWidget(trend) == nullptr; }, 3000));
        EXPECT_TRUE(popups.empty());
        EXPECT_GT(panel_salidas, 0) << "the measurement panel stays";
    }
}

// At a scale factor of 2 or with larger fonts the window fits the screen it
// opens on, frame and all, with room for its chart, and can be resized.
// Each case runs in a process of its own, started on a screen of its size.
TEST_F(TendenciaTest, ItFitsTheScreenItOpensOn) {
    if (std::getenv("PLOVA_TREND_SCREEN")) {
        if (const char* letra = std::getenv("PLOVA_TREND_FONT")) {
            QFont f = QApplication::font();
            f.setPointSizeF(f.pointSizeF() * std::atof(letra));
            QApplication::setFont(f);
        }
        trend = abrir_tendencia();
        ASSERT_GT(trend, 0);
        QWidget* ventana = platform::panelWidget(trend);
        const QRect area = ventana->screen()->availableGeometry();
        const QRect marco = ventana->frameGeometry();
        EXPECT_TRUE(area.contains(marco))
            << "frame at " << marco.x() << "," << marco.y() << " " << marco.width() << "x"
            << marco.height() << " on " << area.width() << "x" << area.height();
        EXPECT_GE(ventana->width(), area.width() / 2);
        EXPECT_GE(ventana->height(), area.height() / 2);
        EXPECT_LT(ventana->minimumWidth(), ventana->maximumWidth());
        EXPECT_LT(ventana->minimumHeight(), ventana->maximumHeight());
        for (const char* parte : {"trendChart", "TREND_CLOSE", "TREND_MINUTES"}) {
            SCOPED_TRACE(parte);
            const QWidget* w = ventana->findChild<QWidget*>(parte);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(ventana->rect().contains(QRect(w->mapTo(ventana, QPoint()), w->size())));
            EXPECT_GE(w->width(), w->minimumSizeHint().width());
            EXPECT_GE(w->height(), w->minimumSizeHint().height());
        }
        return;
    }
    const struct {
        const char* nombre;
        int ancho, alto;
        const char* escala;
        const char* letra;
    } casos[] = {
        {"scale factor 2 on 1600x1000", 1600, 1000, "2", "1"},
        {"fonts at 1.5x on 1366x768", 1366, 768, "1", "1.5"},
        {"both on 1600x1000", 1600, 1000, "2", "1.5"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString pantalla = dir.filePath("pantalla.json");
        QFile f(pantalla);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("{\"screens\": [{\"name\": \"S\", \"x\": 0, \"y\": 0, "
                               "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                               "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                    .arg(c.ancho)
                    .arg(c.alto)
                    .toUtf8());
        f.close();
        QProcess child;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + pantalla);
        env.insert("QT_SCALE_FACTOR", c.escala);
        env.insert("PLOVA_TREND_SCREEN", "1");
        env.insert("PLOVA_TREND_FONT", c.letra);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=TendenciaTest.ItFitsTheScreenItOpensOn"});
        ASSERT_TRUE(child.waitForFinished(60000));
        const std::string out = child.readAllStandardOutput().toStdString();
        EXPECT_EQ(child.exitCode(), 0) << out;
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    }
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

// Without its library, or with one of another version, the trend says so
// once per press, with the file and why, and the panel goes on measuring.
TEST_F(TendenciaTest, WithoutTheChartLibraryMeasuringCarriesOn) {
    std::string carpeta;
    GetProjectDir(carpeta);
    const struct {
        const char* caso;
        std::string biblioteca;
        const char* motivo;
    } casos[] = {
        {"missing", dir.filePath("no_such_chart_library").toStdString(), ""},
        {"another version", carpeta + "/" + BIBLIOTECA_OTRA_VERSION,
         "a chart library of version 1, this program needs version 2"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        popups.clear();
        server.clearRequests();
        platform::setChartLibraryPath(c.biblioteca);
        EXPECT_EQ(abrir_tendencia(), 0);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, texto_etiqueta(TXT_ERROR));
        EXPECT_EQ(popups[0].message.rfind(texto_etiqueta(TXT_SIN_GRAFICO) + "\n" + c.biblioteca, 0),
                  0u)
            << popups[0].message;
        EXPECT_NE(popups[0].message.find(c.motivo), std::string::npos) << popups[0].message;
        ciclo_a_los(1, 230.0f);
        EXPECT_EQ(popups.size(), 1u);
        EXPECT_EQ(server.requests().size(), 12u);
    }
    platform::setChartLibraryPath("");
    trend = abrir_tendencia();
    EXPECT_GT(trend, 0);
    EXPECT_EQ(popups.size(), 1u);
}

} // namespace
