// The operator's presses through a real X server while the program waits for
// a device that answers late or not at all: pointer clicks and keys injected
// with XTest reach the program as a technician's do, and the accessibility
// interface's press action beside them. A press on a control that halts or
// leaves (Stop, Exit) made during an exchange is shown waiting and acts once
// that exchange ends; any other press made then is dropped, so nothing is
// written to the device after a failure the operator was told about.
// Qt's QWidget is declared before the platform seams name it.
#include <QWidget>

#include "app/herramientas/buscar_equipos.h"
#include "app/herramientas/monitor.h"
#include "i18n/textos.h"
#include "link/transaccion.h"
#include "tests/app/app_fixture.h"
#include "tests/common/entrada_x.h"
#include "tests/common/espera.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using plova_test::AppFixture;
using plova_test::asentar;
using plova_test::EntradaX;
using plova_test::esperar;
using plova_test::Via;

enum class Camino { Puntero, Espacio, Intro, Accesible };
struct CaminoNombrado {
    Camino camino;
    const char* nombre;
};
constexpr CaminoNombrado CAMINOS[] = {{Camino::Puntero, "X pointer click"},
                                      {Camino::Espacio, "X Space key"},
                                      {Camino::Intro, "X Return key"},
                                      {Camino::Accesible, "accessible press"}};

class EntradaRealTest : public AppFixture {
  protected:
    static constexpr int RETRASO_MS = 250; // how late a slow device answers

    EntradaX x;
    plova_test::Vigias vigias;

    void SetUp() override {
        AppFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(x.valida()) << "no X server with XTest";
        // The pause that ends each exchange is skipped and the TCP polls are
        // shortened, so a silent device's wait is short on every link; the
        // waits still end when a reply comes, so the presses fall inside them.
        platform::setDelayHook([this](double s) {
            pauses.push_back(s);
            if (s >= 0.1) return 0.0;
            return s == INTERVALO_SONDEO ? 0.0006 : s;
        });
        DisplayPanel(panel_principal);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(platform::panelWidget(panel_principal)));
    }

    void TearDown() override {
        vigias.clear();
        if (panel_monitor > 0)
            CallCtrlCallback(panel_monitor, MONITOR_CLOSE, EVENT_COMMIT, 0, 0, nullptr);
        AppFixture::TearDown();
    }

    void cuando(std::function<bool()> condicion, std::function<void()> accion) {
        vigias.cuando(std::move(condicion), std::move(accion));
    }

    void pulsar(int panel, int control, Camino camino) {
        QWidget* w = platform::controlWidget(panel, control);
        ASSERT_NE(w, nullptr) << "control " << control;
        switch (camino) {
        case Camino::Puntero:
            x.clic(w);
            break;
        case Camino::Espacio:
            x.enfocar(w);
            x.tecla(XK_space);
            break;
        case Camino::Intro:
            x.enfocar(w);
            x.tecla(XK_Return);
            break;
        case Camino::Accesible: {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_TRUE(a && a->actionInterface());
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            break;
        }
        }
    }

    // Opens the monitor beside the panels, as the technician had it: another
    // window repainting during every exchange.
    void abrirMonitor() {
        const int menu = LoadMenuBar(panel_principal, "plova.uir", MENUBAR);
        ASSERT_GT(menu, 0);
        ASSERT_EQ(CallMenuCallback(menu, MENUBAR_TOOLS_MONITOR), 0);
        ASSERT_GT(panel_monitor, 0);
    }

    bool visible(int panel) {
        QWidget* w = platform::panelWidget(panel);
        return w && w->isVisible();
    }

    std::size_t escrituras() {
        std::size_t n = 0;
        for (const auto& r : wireRequests())
            if (r.function == 6 || r.function == 16) ++n;
        return n;
    }

    int popupsOk() const {
        int n = 0;
        for (const auto& p : popups)
            if (p.message.size() >= 3 && p.message.compare(p.message.size() - 3, 3, " Ok") == 0)
                ++n;
        return n;
    }
};

// Every command that writes, pressed on every road while a read fails: once
// the error popup is closed nothing goes on the wire and nothing says "Ok".
TEST_F(EntradaRealTest, NothingIsWrittenAfterAReadThatFailed) {
    openSerialLink();
    tiempoSerieCorto(0.5); // the silent device's
    struct Fila {
        const char* nombre;
        int panel_recurso; // CONFIG or TARIFF
        int modo;          // tariff panel: 1 for the season table
        int lectura;       // the read that fails (0: the configuration panel's own)
        int envio;         // the command pressed meanwhile
    };
    const Fila filas[] = {
        {"Send ID", CONFIG, 0, 0, CONFIG_SEND_ID},
        {"Send BD", CONFIG, 0, 0, CONFIG_SEND_BD},
        {"Send SO", CONFIG, 0, 0, CONFIG_SEND_SO},
        {"Send Date + Time", CONFIG, 0, 0, CONFIG_SEND_CLOCK},
        {"Synchronise", CONFIG, 0, 0, CONFIG_SYNC},
        {"Send profile", TARIFF, 0, TARIFF_READ, TARIFF_SEND},
        {"Send seasons", TARIFF, 1, TARIFF_READ, TARIFF_SEND},
        {"weekend Send", TARIFF, 0, TARIFF_WEEKEND_READ, TARIFF_WEEKEND_SEND},
    };
    for (const auto& fila : filas) {
        for (const auto& camino : CAMINOS) {
            SCOPED_TRACE(std::string(fila.nombre) + ", " + camino.nombre);
            slave.setFault(sim::Fault::None);
            SetCtrlVal(panel_principal, MAIN_ID, 1);
            if (fila.panel_recurso == TARIFF) {
                ASSERT_EQ(commit(panel_principal, MAIN_TARIFF), 0);
                ASSERT_GT(panel_salidas, 0);
                if (fila.modo == 1) {
                    answers.push_back({1, ""});
                    SetCtrlVal(panel_salidas, TARIFF_MODE, 1);
                    commit(panel_salidas, TARIFF_MODE);
                }
                // A value the operator typed, which a failed read keeps: only
                // the press rule stands between it and the device.
                SetCtrlVal(panel_salidas, TARIFF_WEEKEND, 3);
            }
            DisplayPanel(panel_principal);
            popups.clear();
            server.clearRequests();
            slave.setFault(sim::Fault::Silent);
            bool pulsado = false;
            cuando([this] { return !server.requests().empty(); },
                   [&] {
                       pulsar(panel_salidas, fila.envio, camino.camino);
                       pulsado = true;
                   });
            if (fila.lectura == 0)
                commit(panel_principal, MAIN_CONFIG);
            else
                commit(panel_salidas, fila.lectura);
            ASSERT_GT(panel_salidas, 0);
            EXPECT_TRUE(pulsado) << "the press fell outside the read";
            // Whatever the press set in motion has had time to reach the wire.
            asentar(400);
            EXPECT_GE(noAnswerPopups(), 1) << "the read did not fail";
            EXPECT_EQ(escrituras(), 0u) << "a press made before the failure wrote";
            EXPECT_EQ(popupsOk(), 0);
            EXPECT_FALSE(OperatorPressPending(panel_salidas));
            slave.setFault(sim::Fault::None);
            commit(panel_salidas, fila.panel_recurso == CONFIG ? CONFIG_EXIT : TARIFF_EXIT);
            ASSERT_EQ(panel_salidas, 0);
        }
    }
}

// Stop and Exit pressed on every road (pointer, Space, Return, accessible
// press) in the middle of a measurement exchange, over the serial line and
// Modbus TCP, with the traffic monitor open: the button shows the press
// waiting, and it acts once the exchange under way has ended, whether the
// device answered late or not at all.
TEST_F(EntradaRealTest, StopAndExitActOnceTheExchangeUnderWayEnds) {
    abrirMonitor();
    const struct {
        Via via;
        const char* nombre;
    } vias[] = {{Via::Serie, "serial"}, {Via::ModbusTcp, "Modbus TCP"}};
    const struct {
        int control;
        const char* nombre;
    } botones[] = {{MEASURE_STOP, "Stop"}, {MEASURE_EXIT, "Exit"}};
    const struct {
        sim::Fault fallo;
        const char* nombre;
    } dispositivos[] = {{sim::Fault::Delayed, "late"}, {sim::Fault::Silent, "silent"}};
    for (const auto& via : vias) {
        SCOPED_TRACE(via.nombre);
        openLink(via.via);
        // A silent device's wait, shortened on both links.
        tiempoSerieCorto(0.6);
        for (const auto& dispositivo : dispositivos) {
            for (const auto& boton : botones) {
                for (const auto& camino : CAMINOS) {
                    SCOPED_TRACE(std::string(dispositivo.nombre) + ", " + boton.nombre + ", " +
                                 camino.nombre);
                    slave.setFault(sim::Fault::None);
                    popups.clear();
                    ASSERT_EQ(commit(panel_principal, MAIN_READINGS), 0);
                    const int panel = panel_salidas;
                    ASSERT_GT(panel, 0);
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(platform::panelWidget(panel)));
                    SetCtrlAttribute(panel, MEASURE_TIMER, ATTR_INTERVAL, 0.05);
                    server.clearRequests();
                    slave.setFault(dispositivo.fallo, -1, RETRASO_MS);
                    std::size_t al_pulsar = 0;
                    int abajo = -1; // the button shown down while its press waits
                    // A slow device: during read 2; a silent one: during read 1.
                    const std::size_t lectura = dispositivo.fallo == sim::Fault::Silent ? 1 : 2;
                    cuando([&] { return server.requests().size() >= lectura; },
                           [&] {
                               al_pulsar = server.requests().size();
                               pulsar(panel, boton.control, camino.camino);
                               cuando([&] { return OperatorPressPending(panel); },
                                      [&] {
                                          auto* b = qobject_cast<QAbstractButton*>(
                                              platform::controlWidget(panel, boton.control));
                                          abajo = b && b->isDown() ? 1 : 0;
                                      });
                           });
                    const auto parado = [&] {
                        int activo = 1;
                        GetCtrlAttribute(panel, MEASURE_TIMER, ATTR_ENABLED, activo);
                        return panel_salidas == 0 || (al_pulsar > 0 && activo == 0);
                    };
                    ASSERT_TRUE(esperar(parado, 15000)) << "the press was lost";
                    asentar(300);
                    EXPECT_EQ(abajo, 1);
                    EXPECT_LE(server.requests().size(), al_pulsar + 1)
                        << "exchanges went on after the one under way";
                    EXPECT_EQ(noAnswerPopups(), 0);
                    slave.setFault(sim::Fault::None);
                    if (boton.control == MEASURE_EXIT) {
                        EXPECT_EQ(panel_salidas, 0);
                        EXPECT_TRUE(visible(panel_principal));
                    } else {
                        ASSERT_EQ(panel_salidas, panel);
                        std::string etiqueta;
                        GetCtrlAttribute(panel, MEASURE_STOP, ATTR_LABEL_TEXT, etiqueta);
                        EXPECT_EQ(etiqueta, texto_boton(562));
                        auto* b = qobject_cast<QAbstractButton*>(
                            platform::controlWidget(panel, MEASURE_STOP));
                        EXPECT_FALSE(b && b->isDown());
                        commit(panel, MEASURE_EXIT);
                    }
                    ASSERT_EQ(panel_salidas, 0);
                }
            }
        }
        commit(panel_principal, MAIN_LINK);
        ASSERT_FALSE(linkOpen());
    }
}

// Find devices' Cancel pressed on every road while the scan waits for a
// device that answers late: the button shows the press waiting, the exchange
// under way ends with the device found, and nothing more goes on the wire.
TEST_F(EntradaRealTest, CancelOnFindDevicesIsHeldUntilTheExchangeUnderWayEnds) {
    buscar_equipos(0, MENUBAR_TOOLS_FIND, nullptr, panel_principal);
    ASSERT_GT(panel_busqueda, 0);
    const int panel = panel_busqueda;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(platform::panelWidget(panel)));
    // A margin that a loaded machine's in-process device answers within, and
    // one rate, so a silent identity costs one wait.
    SetCtrlVal(panel, FIND_MARGIN, 400);
    for (const int otra : {FIND_BAUD_4800, FIND_BAUD_2400, FIND_BAUD_1200})
        SetCtrlVal(panel, otra, 0);
    SetCtrlVal(panel, FIND_FIRST, 1);
    SetCtrlVal(panel, FIND_LAST, 6);
    const std::string linea = server.openPty();
    ASSERT_FALSE(linea.empty());
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", linea);
    selectPort(1);
    slave.setAddress(3);
    slave.setBaud(9600);
    for (const auto& camino : CAMINOS) {
        SCOPED_TRACE(camino.nombre);
        slave.setFault(sim::Fault::Delayed, -1, RETRASO_MS);
        server.clearRequests();
        std::size_t al_pulsar = 0;
        int abajo = -1; // Cancel shown down while its press waits
        // Identities 1 and 2 are silent; the press comes during identity 3's wait.
        cuando([&] { return server.requests().size() >= 3; },
               [&] {
                   al_pulsar = server.requests().size();
                   pulsar(panel, FIND_CANCEL, camino.camino);
                   cuando([&] { return OperatorPressPending(panel); },
                          [&] {
                              auto* b = qobject_cast<QAbstractButton*>(
                                  platform::controlWidget(panel, FIND_CANCEL));
                              abajo = b && b->isDown() ? 1 : 0;
                          });
               });
        ASSERT_EQ(commit(panel, FIND_SCAN), 0);
        asentar(300);
        EXPECT_EQ(al_pulsar, 3u);
        EXPECT_EQ(abajo, 1);
        EXPECT_EQ(server.requests().size(), al_pulsar) << "nothing more on the wire";
        std::string estado;
        GetCtrlVal(panel, FIND_STATE, estado);
        EXPECT_EQ(estado, "Cancelled. Devices found: 1");
        auto* cancelar =
            qobject_cast<QAbstractButton*>(platform::controlWidget(panel, FIND_CANCEL));
        ASSERT_NE(cancelar, nullptr);
        EXPECT_FALSE(cancelar->isDown());
        EXPECT_FALSE(cancelar->isEnabled()) << "nothing left to cancel";
    }
    slave.setFault(sim::Fault::None);
    commit(panel, FIND_CLOSE);
    EXPECT_EQ(panel_busqueda, 0);
}

// A press on Stop that the operator slides off the button before letting go
// is no press: the button comes back up and measuring goes on.
TEST_F(EntradaRealTest, AClickSlidOffStopIsNoPress) {
    openSerialLink();
    ASSERT_EQ(commit(panel_principal, MAIN_READINGS), 0);
    const int panel = panel_salidas;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(platform::panelWidget(panel)));
    SetCtrlAttribute(panel, MEASURE_TIMER, ATTR_INTERVAL, 0.05);
    server.clearRequests();
    slave.setFault(sim::Fault::Delayed, -1, RETRASO_MS);
    auto* stop = qobject_cast<QAbstractButton*>(platform::controlWidget(panel, MEASURE_STOP));
    std::size_t al_soltar = 0;
    bool abajo_al_soltar = true;
    cuando([this] { return server.requests().size() >= 2; },
           [&] {
               x.arrastrar(stop, platform::controlWidget(panel, MEASURE_EXIT)->parentWidget());
               // Down while the button is held, up once it is let go elsewhere.
               cuando([stop] { return stop->isDown(); },
                      [&] {
                          cuando([stop] { return !stop->isDown(); },
                                 [&] {
                                     al_soltar = server.requests().size();
                                     abajo_al_soltar = false;
                                 });
                      });
           });
    ASSERT_TRUE(
        esperar([&] { return al_soltar > 0 && server.requests().size() >= al_soltar + 3; }, 15000))
        << "measuring stopped, or Stop stayed down";
    EXPECT_FALSE(abajo_al_soltar);
    EXPECT_FALSE(OperatorPressPending(panel));
    slave.setFault(sim::Fault::None);
    commit(panel, MEASURE_EXIT);
    EXPECT_EQ(panel_salidas, 0);
}

// At rest, through the X server's keyboard: Return and keypad Enter press the
// focused button, Alt and its access key press it from anywhere on the
// panel, and F10 opens the menu bar's first menu.
TEST_F(EntradaRealTest, KeysAtRestPressTheFocusedButtonItsAccessKeyAndOpenTheMenu) {
    const int menu = LoadMenuBar(panel_principal, "plova.uir", MENUBAR);
    ASSERT_GT(menu, 0);
    QWidget* salir = platform::controlWidget(panel_principal, MAIN_EXIT);
    const struct {
        const char* nombre;
        std::function<void()> pulsar;
    } filas[] = {
        {"Return on the focused button",
         [&] {
             x.enfocar(salir);
             x.tecla(XK_Return);
         }},
        {"keypad Enter on the focused button",
         [&] {
             x.enfocar(salir);
             x.tecla(XK_KP_Enter);
         }},
        {"Alt and the access key",
         [&] {
             x.enfocar(platform::controlWidget(panel_principal, MAIN_ID));
             x.tecla(XK_x, true);
         }},
    };
    for (const auto& fila : filas) {
        SCOPED_TRACE(fila.nombre);
        popups.clear();
        answers = {{2, ""}}; // No: the program goes on
        fila.pulsar();
        ASSERT_TRUE(esperar([this] { return !popups.empty(); }, 5000)) << "the key pressed nothing";
        EXPECT_EQ(popups[0].title, texto_etiqueta(TXT_FINAL));
        EXPECT_GT(panel_principal, 0);
    }

    x.enfocar(platform::controlWidget(panel_principal, MAIN_ID));
    x.tecla(XK_F10);
    EXPECT_TRUE(esperar([] { return QApplication::activePopupWidget() != nullptr; }, 5000))
        << "F10 opened no menu";
    x.tecla(XK_Escape);
    EXPECT_TRUE(esperar([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
}

} // namespace
