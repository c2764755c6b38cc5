// Presses the operator makes while the program waits for a device that
// answers late, by mouse, keyboard or the accessibility interface: nothing
// runs inside the exchange; a press on Stop or Exit is carried out once it is
// over, any other is dropped. On the measurement panel Stop and Exit act
// after the exchange under way, and after an error popup the operator has a
// moment to stop the measuring.
// Qt's QWidget is declared before the platform seams name it.
#include <QWidget>

#include "platform/rs232.h"
#include "tests/app/app_fixture.h"
#include "tests/common/espera.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

using plova_test::AppFixture;
using plova_test::asentar;
using plova_test::esperar;

enum class Via { Raton, Teclado, Accesible };
struct ViaNombrada {
    Via via;
    const char* nombre;
};
constexpr ViaNombrada VIAS[] = {
    {Via::Accesible, "accessible press"}, {Via::Raton, "mouse"}, {Via::Teclado, "Space key"}};

void pulsar(int panel, int control, Via via) {
    QWidget* w = platform::controlWidget(panel, control);
    ASSERT_NE(w, nullptr) << "control " << control;
    switch (via) {
    case Via::Raton:
        QTest::mouseClick(w, Qt::LeftButton);
        break;
    case Via::Teclado:
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Space);
        break;
    case Via::Accesible: {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_TRUE(a && a->actionInterface());
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        break;
    }
    }
}

class PulsacionesTest : public AppFixture {
  protected:
    static constexpr int RETRASO_MS = 100; // how late the device answers

    plova_test::Vigias vigias;

    void SetUp() override {
        AppFixture::SetUp();
        if (HasFatalFailure()) return;
        // Only the pause that ends each exchange is skipped: the waits for the
        // device's replies are real, so the presses fall inside them.
        platform::setDelayHook([this](double s) {
            pauses.push_back(s);
            return s >= 0.1 ? 0.0 : s;
        });
        DisplayPanel(panel_principal);
    }

    void TearDown() override {
        vigias.clear();
        AppFixture::TearDown();
    }

    void cuando(std::function<bool()> condicion, std::function<void()> accion) {
        vigias.cuando(std::move(condicion), std::move(accion));
    }

    void clic(int panel, int control) { pulsar(panel, control, Via::Raton); }

    bool visible(int panel) {
        QWidget* w = platform::panelWidget(panel);
        return w && w->isVisible();
    }
};

// Send ID pressed while the panel reads the device: the reads go out and come
// back whole, and the press is dropped: it was aimed at values the reads were
// about to replace, and nothing is written that the operator did not see.
TEST_F(PulsacionesTest, SendIdPressedDuringTheReadsIsDropped) {
    openTcpLink(false);
    model.setReg(0, 0x1234);
    model.setReg(1, 0x5678);
    for (const auto& via : VIAS) {
        SCOPED_TRACE(via.nombre);
        server.clearRequests();
        popups.clear();
        slave.setFault(sim::Fault::Delayed, -1, RETRASO_MS);
        bool pulsado = false;
        cuando([this] { return !server.requests().empty(); },
               [&] {
                   pulsar(panel_salidas, CONFIG_SEND_ID, via.via);
                   pulsado = true;
               });
        clic(panel_principal, MAIN_CONFIG); // configurar runs within the click
        ASSERT_GT(panel_salidas, 0);
        EXPECT_TRUE(pulsado);
        EXPECT_FALSE(OperatorPressPending(panel_salidas));
        asentar(300); // the accessible press clicks a moment after it is made

        const auto r = wireRequests();
        EXPECT_EQ(r.size(), 4u) << "nothing but the four reads";
        for (const auto& q : r)
            EXPECT_EQ(q.function, 3);
        EXPECT_TRUE(popups.empty());
        int serie = 0, id = 0;
        GetCtrlVal(panel_salidas, CONFIG_SERIAL, serie);
        GetCtrlVal(panel_salidas, CONFIG_ID, id);
        EXPECT_EQ(serie, 12345678);
        EXPECT_EQ(id, 1);
        EXPECT_FALSE(
            platform::controlWidget(panel_salidas, CONFIG_SEND_ID)->property("down").toBool());
        slave.setFault(sim::Fault::None);
        commit(panel_salidas, CONFIG_EXIT);
    }
}

// Exit pressed during the first read: the panel closes once the reads are
// done, and they were done whole (the identity read set identidad).
TEST_F(PulsacionesTest, ExitPressedDuringAReadClosesThePanelAfterTheReads) {
    openSerialLink();
    SetCtrlVal(panel_principal, MAIN_ID, 0);
    const struct {
        const char* nombre;
        std::function<void()> pulsar;
    } filas[] = {
        {"accessible press", [] { pulsar(panel_salidas, CONFIG_EXIT, Via::Accesible); }},
        {"frame close",
         [] {
             if (QWidget* w = platform::panelWidget(panel_salidas)) w->close();
         }},
    };
    for (const auto& fila : filas) {
        SCOPED_TRACE(fila.nombre);
        server.clearRequests();
        identidad = -1;
        slave.setFault(sim::Fault::Delayed, -1, RETRASO_MS);
        cuando([this] { return !server.requests().empty(); }, fila.pulsar);
        clic(panel_principal, MAIN_CONFIG);
        EXPECT_EQ(wireRequests().size(), 4u);
        EXPECT_EQ(identidad, 1);
        ASSERT_TRUE(esperar([this] { return panel_salidas == 0; }));
        EXPECT_TRUE(visible(panel_principal));
        EXPECT_EQ(wireRequests().size(), 4u);
        EXPECT_TRUE(popups.empty());
    }
}

// Over Modbus TCP a cycle spends most of its time in exchanges. One click on
// Stop halts the measuring after the exchange under way (a double click halts
// it once); Exit then Stop during a cycle leaves the panel and drops the Stop
// whose control went with it; the exit question ends the loop.
TEST_F(PulsacionesTest, StopAndExitDuringACycleActAfterTheExchangeUnderWay) {
    openTcpLink(true);
    slave.setFault(sim::Fault::Delayed, -1, RETRASO_MS);
    std::size_t al_pulsar = 0;
    std::string etiqueta_al_parar;
    int activo_al_parar = -1, peticiones_al_parar = 0;
    double intervalo = 0;
    const auto en_la_segunda_lectura = [this] { return server.requests().size() >= 2; };

    // 1. A double click on Stop during read 2 halts once.
    cuando([this] { return panel_salidas > 0; },
           [&] {
               SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, 0.05);
               server.clearRequests();
               cuando(en_la_segunda_lectura, [&] {
                   al_pulsar = server.requests().size();
                   QWidget* stop = platform::controlWidget(panel_salidas, MEASURE_STOP);
                   QTest::mouseClick(stop, Qt::LeftButton);
                   QTest::mouseDClick(stop, Qt::LeftButton);
                   QTest::mouseRelease(stop, Qt::LeftButton);
                   cuando([this] { return !OperatorPressPending(panel_salidas); },
                          [&] {
                              GetCtrlAttribute(panel_salidas, MEASURE_STOP, ATTR_LABEL_TEXT,
                                               etiqueta_al_parar);
                              GetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_ENABLED,
                                               activo_al_parar);
                              GetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL,
                                               intervalo);
                              peticiones_al_parar = static_cast<int>(server.requests().size());
                          });
               });
           });
    clic(panel_principal, MAIN_READINGS);
    ASSERT_TRUE(esperar([&] { return activo_al_parar >= 0; }));
    EXPECT_EQ(activo_al_parar, 0);
    EXPECT_EQ(etiqueta_al_parar, texto_boton(562));
    EXPECT_EQ(intervalo, 0.05) << "an ended cycle is not a complete one";
    EXPECT_LE(peticiones_al_parar, static_cast<int>(al_pulsar) + 1);
    EXPECT_TRUE(popups.empty());

    // 2. Resumed; Exit then Stop during read 2: the panel goes, Stop with it.
    server.clearRequests();
    clic(panel_salidas, MEASURE_STOP);
    const int medidas_panel = panel_salidas;
    cuando(en_la_segunda_lectura, [&] {
        al_pulsar = server.requests().size();
        pulsar(panel_salidas, MEASURE_EXIT, Via::Teclado);
        pulsar(panel_salidas, MEASURE_STOP, Via::Raton);
    });
    ASSERT_TRUE(esperar([this] { return panel_salidas == 0; }));
    EXPECT_LE(server.requests().size(), al_pulsar + 1);
    EXPECT_FALSE(OperatorPressPending(medidas_panel));
    EXPECT_TRUE(visible(panel_principal));
    EXPECT_TRUE(popups.empty());

    // 3. Link closed, then the exit question, answered Yes, ends the loop.
    clic(panel_principal, MAIN_LINK);
    EXPECT_FALSE(linkOpen());
    QTimer::singleShot(0, qApp, [this] { clic(panel_principal, MAIN_EXIT); });
    QTimer limite; // a bound: a loop that does not end fails the test
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, [] { QuitUserInterface(-1); });
    limite.start(10000);
    EXPECT_EQ(RunUserInterface(), 0);
    EXPECT_EQ(panel_principal, 0);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, texto_etiqueta(345));
    int puerto = 0;
    Veko_GEN_Leer_int_REG(SECCION_RECUERDA, VALOR_PUERTO, &puerto);
    EXPECT_EQ(puerto, 99);
}

// Stop or Exit pressed while the first read of a cycle fails: the press is
// what the operator wants, so no error popup comes first, and Stop leaves the
// measuring halted (it must not find the timer already halted and resume it).
TEST_F(PulsacionesTest, StopOrExitDuringAFailingFirstReadActsWithoutAPopup) {
    openSerialLink();
    tiempoSerieCorto(0.3); // the silent read's
    const struct {
        const char* nombre;
        int control;
    } filas[] = {{"Stop", MEASURE_STOP}, {"Exit", MEASURE_EXIT}};
    for (const auto& fila : filas) {
        SCOPED_TRACE(fila.nombre);
        popups.clear();
        clic(panel_principal, MAIN_READINGS);
        ASSERT_GT(panel_salidas, 0);
        const int panel = panel_salidas;
        slave.setFault(sim::Fault::Silent);
        server.clearRequests();
        cuando([this] { return !server.requests().empty(); }, [&] { clic(panel, fila.control); });
        ASSERT_TRUE(esperar([&] {
            int activo = 1;
            GetCtrlAttribute(panel, MEASURE_TIMER, ATTR_ENABLED, activo);
            return panel_salidas == 0 || activo == 0;
        }));
        asentar(100);
        EXPECT_TRUE(popups.empty());
        EXPECT_EQ(server.requests().size(), 1u);
        if (fila.control == MEASURE_STOP) {
            std::string etiqueta;
            GetCtrlAttribute(panel, MEASURE_STOP, ATTR_LABEL_TEXT, etiqueta);
            EXPECT_EQ(etiqueta, texto_boton(562));
            slave.setFault(sim::Fault::None);
            clic(panel, MEASURE_EXIT);
        }
        EXPECT_EQ(panel_salidas, 0);
    }
}

// A device without the second block: every cycle ends in the error popup.
// After the operator closes it, 2 s pass before the next cycle, and Stop
// clicked right after closing it halts the measuring.
TEST_F(PulsacionesTest, AfterAnErrorPopupTheOperatorHasTimeToStop) {
    platform::setTickPauseAfterPopup(-1);
    platform::setPopupHandler({}); // real popups, closed by a click
    openSerialLink();
    faultWhen([](std::size_t n) { return n % 2 == 1; }, sim::Fault::Exception);
    QElapsedTimer reloj;
    reloj.start();
    std::vector<qint64> cerrado; // when each popup was closed
    std::vector<std::size_t> peticiones_al_cerrar;
    qint64 siguiente_ciclo = -1;
    const auto cerrar_popup = [&] {
        QWidget* popup = QApplication::activeModalWidget();
        if (!popup) return false;
        auto* ok = popup->findChild<QPushButton*>();
        if (!ok) return false;
        cerrado.push_back(reloj.elapsed());
        peticiones_al_cerrar.push_back(server.requests().size());
        QTest::mouseClick(ok, Qt::LeftButton);
        return true;
    };
    std::function<void()> vigilar = [&] {
        cuando([] { return QApplication::activeModalWidget() != nullptr; },
               [&] {
                   cerrar_popup();
                   if (cerrado.size() == 1) {
                       cuando([&] { return server.requests().size() > peticiones_al_cerrar[0]; },
                              [&] { siguiente_ciclo = reloj.elapsed(); });
                       vigilar();
                   } else {
                       clic(panel_salidas, MEASURE_STOP);
                   }
               });
    };
    vigilar();
    clic(panel_principal, MAIN_READINGS);
    SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, 0.05);
    ASSERT_TRUE(esperar([&] { return cerrado.size() >= 2; }, 15000));
    ASSERT_GE(siguiente_ciclo, 0);
    EXPECT_GE(siguiente_ciclo - cerrado[0], 2000);
    ASSERT_TRUE(esperar([] { return QApplication::activeModalWidget() == nullptr; }));
    asentar(100);
    int activo = -1;
    GetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_ENABLED, activo);
    std::string etiqueta;
    GetCtrlAttribute(panel_salidas, MEASURE_STOP, ATTR_LABEL_TEXT, etiqueta);
    EXPECT_EQ(activo, 0);
    EXPECT_EQ(etiqueta, texto_boton(562));
    EXPECT_EQ(server.requests().size(), 4u);
    platform::setTickPauseAfterPopup(0);
}

} // namespace
