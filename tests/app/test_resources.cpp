// The panel and menu-bar resources and the language file as shipped: every
// control the program addresses is in its panel, bound to the right callback,
// named for assistive technology and set up the way the program relies on;
// every text the program reads exists in both languages.
#include "app/callbacks.h"
#include "app/plova.h"
#include "i18n/textos.h"
#include "platform/inifile.h"
#include "platform/ui.h"
#include "platform/ui_seams.h"
#include "platform/util.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One row per control the program addresses. The test walks these rows to check the control's
// presence, its objectName, its callback property and its accessible name.
struct Addressed {
    int panel; // resource number
    int id;
    // The constant's own spelling, produced by CTRL; the loaded widget's objectName must match it
    // exactly.
    const char* name;
    const char* callback; // "" when the control runs none
};

// The preprocessor turns the id argument into text with #id, so CTRL(MAIN, MAIN_CONFIG,
// "configurar") becomes {MAIN, MAIN_CONFIG, "MAIN_CONFIG", "configurar"}; the panel argument is
// passed as a value only and is never turned into text.
#define CTRL(panel, id, callback)                                                                  \
    Addressed {                                                                                    \
        panel, id, #id, callback                                                                   \
    }

// Every constant of app/plova.h, with the callback its control runs.
const Addressed kControls[] = {
    CTRL(MAIN, MAIN_CONFIG, "configurar"),
    CTRL(MAIN, MAIN_TARIFF, "tarifa"),
    CTRL(MAIN, MAIN_READINGS, "medidas"),
    CTRL(MAIN, MAIN_LINK, "abrir_cerrar"),
    CTRL(MAIN, MAIN_BAUD, "seleccionar_baudios"),
    CTRL(MAIN, MAIN_PORT, "seleccionar_puerto"),
    CTRL(MAIN, MAIN_TCP_PORT, ""),
    CTRL(MAIN, MAIN_ID, ""),
    CTRL(MAIN, MAIN_IP, ""),
    CTRL(MAIN, MAIN_STATE, ""),
    CTRL(MAIN, MAIN_EXIT, "salida_general"),
    CTRL(MAIN, MAIN_FRAMING, ""),
    CTRL(MAIN, MAIN_RECENT, "elegir_reciente"),

    CTRL(INFO, INFO_EXIT, "salida_informacion"),
    CTRL(INFO, INFO_VERSION, ""),

    CTRL(CONFIG, CONFIG_ID, ""),
    CTRL(CONFIG, CONFIG_PC_HOUR, ""),
    CTRL(CONFIG, CONFIG_PC_MINUTE, ""),
    CTRL(CONFIG, CONFIG_PC_SECOND, ""),
    CTRL(CONFIG, CONFIG_PC_YEAR, ""),
    CTRL(CONFIG, CONFIG_PC_MONTH, ""),
    CTRL(CONFIG, CONFIG_PC_DAY, ""),
    CTRL(CONFIG, CONFIG_HOUR, ""),
    CTRL(CONFIG, CONFIG_MINUTE, ""),
    CTRL(CONFIG, CONFIG_SECOND, ""),
    CTRL(CONFIG, CONFIG_YEAR, ""),
    CTRL(CONFIG, CONFIG_MONTH, ""),
    CTRL(CONFIG, CONFIG_DAY, ""),
    CTRL(CONFIG, CONFIG_SYNC, "sincronizar"),
    CTRL(CONFIG, CONFIG_SEND_SO, "envia_so"),
    CTRL(CONFIG, CONFIG_SEND_BD, "envia_bd"),
    CTRL(CONFIG, CONFIG_SEND_ID, "envia_id"),
    CTRL(CONFIG, CONFIG_SEND_CLOCK, "programar_hora"),
    CTRL(CONFIG, CONFIG_SO, ""),
    CTRL(CONFIG, CONFIG_BAUD, ""),
    CTRL(CONFIG, CONFIG_SERIAL, ""),
    CTRL(CONFIG, CONFIG_EXIT, "salida_configura"),
    CTRL(CONFIG, CONFIG_CLOCK_TIMER, "timer_hora"),
    CTRL(CONFIG, CONFIG_NOTE, ""),
    CTRL(CONFIG, CONFIG_READ_AGAIN, "releer_configuracion"),

    CTRL(MEASURE, MEASURE_REG_18, ""),
    CTRL(MEASURE, MEASURE_REG_16, ""),
    CTRL(MEASURE, MEASURE_REG_52, ""),
    CTRL(MEASURE, MEASURE_REG_58, ""),
    CTRL(MEASURE, MEASURE_REG_56, ""),
    CTRL(MEASURE, MEASURE_REG_348, ""),
    CTRL(MEASURE, MEASURE_REG_342, ""),
    CTRL(MEASURE, MEASURE_REG_336, ""),
    CTRL(MEASURE, MEASURE_REG_330, ""),
    CTRL(MEASURE, MEASURE_REG_324, ""),
    CTRL(MEASURE, MEASURE_REG_318, ""),
    CTRL(MEASURE, MEASURE_REG_312, ""),
    CTRL(MEASURE, MEASURE_REG_306, ""),
    CTRL(MEASURE, MEASURE_REG_288, ""),
    CTRL(MEASURE, MEASURE_REG_264, ""),
    CTRL(MEASURE, MEASURE_REG_20, ""),
    CTRL(MEASURE, MEASURE_REG_54, ""),
    CTRL(MEASURE, MEASURE_REG_36, ""),
    CTRL(MEASURE, MEASURE_REG_42, ""),
    CTRL(MEASURE, MEASURE_REG_40, ""),
    CTRL(MEASURE, MEASURE_REG_38, ""),
    CTRL(MEASURE, MEASURE_REG_28, ""),
    CTRL(MEASURE, MEASURE_REG_34, ""),
    CTRL(MEASURE, MEASURE_REG_32, ""),
    CTRL(MEASURE, MEASURE_REG_30, ""),
    CTRL(MEASURE, MEASURE_REG_26, ""),
    CTRL(MEASURE, MEASURE_REG_24, ""),
    CTRL(MEASURE, MEASURE_REG_22, ""),
    CTRL(MEASURE, MEASURE_REG_14, ""),
    CTRL(MEASURE, MEASURE_STOP, "parada"),
    CTRL(MEASURE, MEASURE_EXIT, "salida_medida"),
    CTRL(MEASURE, MEASURE_POLL_TIMER, "timer"),
    CTRL(MEASURE, MEASURE_TIMER, "medida_continua"),
    CTRL(MEASURE, MEASURE_TEXT_12, ""),
    CTRL(MEASURE, MEASURE_TEXT_13, ""),
    CTRL(MEASURE, MEASURE_TEXT_49, ""),
    CTRL(MEASURE, MEASURE_TEXT_560, ""),
    CTRL(MEASURE, MEASURE_TEXT_50, ""),
    CTRL(MEASURE, MEASURE_TEXT_14, ""),
    CTRL(MEASURE, MEASURE_TEXT_563, ""),
    CTRL(MEASURE, MEASURE_TEXT_564, ""),

    CTRL(TARIFF, TARIFF_MINUTE, ""),
    CTRL(TARIFF, TARIFF_HOUR, ""),
    CTRL(TARIFF, TARIFF_RATE, ""),
    CTRL(TARIFF, TARIFF_READ, "leeperfil"),
    CTRL(TARIFF, TARIFF_SEND, "enviaperfil"),
    CTRL(TARIFF, TARIFF_CLEAR, "limpiaperfil"),
    CTRL(TARIFF, TARIFF_ADD, "cargaperfil"),
    CTRL(TARIFF, TARIFF_PROFILE, ""),
    CTRL(TARIFF, TARIFF_TABLE, ""),
    CTRL(TARIFF, TARIFF_PROFILE_SHOWN, ""),
    CTRL(TARIFF, TARIFF_MODE, "temporada"),
    CTRL(TARIFF, TARIFF_WEEKEND, ""),
    CTRL(TARIFF, TARIFF_WEEKEND_SEND, "enviarfinde"),
    CTRL(TARIFF, TARIFF_WEEKEND_READ, "leerfinde"),
    CTRL(TARIFF, TARIFF_EXIT, "salida_tarifa"),
    CTRL(TARIFF, TARIFF_NOTE_1, ""),
    CTRL(TARIFF, TARIFF_FIELDS, ""),
    CTRL(TARIFF, TARIFF_NOTE_2, ""),

    CTRL(MONITOR, MONITOR_LIST, ""),
    CTRL(MONITOR, MONITOR_PAUSE, "monitor_pausa"),
    CTRL(MONITOR, MONITOR_CLEAR, "monitor_borrar"),
    CTRL(MONITOR, MONITOR_SAVE, "monitor_guardar"),
    CTRL(MONITOR, MONITOR_CLOSE, "monitor_cerrar"),
    CTRL(MONITOR, MONITOR_DIRECTION, "monitor_filtro"),
    CTRL(MONITOR, MONITOR_FUNCTION, "monitor_filtro"),
    CTRL(MONITOR, MONITOR_HEX, "monitor_hex"),

    CTRL(PORTS, PORTS_LIST, ""),
    CTRL(PORTS, PORTS_DEVICE, ""),
    CTRL(PORTS, PORTS_COM, ""),
    CTRL(PORTS, PORTS_ASSIGN, "puertos_asignar"),
    CTRL(PORTS, PORTS_REFRESH, "puertos_actualizar"),
    CTRL(PORTS, PORTS_CLOSE, "puertos_cerrar"),
    CTRL(PORTS, PORTS_NOTICE, ""),
    CTRL(TARIFF, TARIFF_CALENDAR_TITLE, ""),
    CTRL(TARIFF, TARIFF_READ_ALL, "leer_calendario"),
    CTRL(TARIFF, TARIFF_SEND_ALL, "enviar_calendario"),
    CTRL(TARIFF, TARIFF_COMPARE, "comparar_calendario"),
    CTRL(TARIFF, TARIFF_OPEN_FILE, "abrir_calendario"),
    CTRL(TARIFF, TARIFF_SAVE_FILE, "guardar_calendario"),
    CTRL(TARIFF, TARIFF_TAKE_LIST, "tomar_lista"),
    CTRL(TARIFF, TARIFF_FLEET_IDS, ""),
    CTRL(TARIFF, TARIFF_SEND_FLEET, "enviar_a_varios"),
    CTRL(TARIFF, TARIFF_CALENDAR_STATE, ""),

    CTRL(PROGRESS, PROGRESS_STEP, ""),
    CTRL(PROGRESS, PROGRESS_BAR, ""),
    CTRL(PROGRESS, PROGRESS_CANCEL, ""),

    CTRL(RESULTS, RESULTS_TEXT, ""),
    CTRL(RESULTS, RESULTS_SAVE_CSV, "guardar_csv_varios"),
    CTRL(RESULTS, RESULTS_CLOSE, "cerrar_resultados"),
    CTRL(MEASURE, MEASURE_RECORD, "registrar_medidas"),
    CTRL(MEASURE, MEASURE_TREND, "tendencia"),
    CTRL(MEASURE, MEASURE_RECORD_FILE, ""),
    CTRL(TREND, TREND_MINUTES, "tendencia_elegir"),
    CTRL(TREND, TREND_CLOSE, "salida_tendencia"),
    CTRL(TREND, TREND_NOTE, ""),
    CTRL(TREND, TREND_REG_14, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_16, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_18, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_20, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_22, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_24, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_26, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_28, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_30, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_54, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_32, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_34, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_36, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_56, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_38, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_40, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_42, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_58, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_52, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_264, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_306, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_318, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_330, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_342, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_288, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_312, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_324, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_336, "tendencia_elegir"),
    CTRL(TREND, TREND_REG_348, "tendencia_elegir"),
    CTRL(FIND, FIND_BAUD_9600, ""),
    CTRL(FIND, FIND_BAUD_4800, ""),
    CTRL(FIND, FIND_BAUD_2400, ""),
    CTRL(FIND, FIND_BAUD_1200, ""),
    CTRL(FIND, FIND_FIRST, ""),
    CTRL(FIND, FIND_LAST, ""),
    CTRL(FIND, FIND_MARGIN, ""),
    CTRL(FIND, FIND_ONE, "buscar_uno"),
    CTRL(FIND, FIND_SCAN, "buscar_bus"),
    CTRL(FIND, FIND_CANCEL, "buscar_cancelar"),
    CTRL(FIND, FIND_STATE, ""),
    CTRL(FIND, FIND_BAR, ""),
    CTRL(FIND, FIND_LIST, ""),
    CTRL(FIND, FIND_CHOICE, ""),
    CTRL(FIND, FIND_USE, "buscar_usar"),
    CTRL(FIND, FIND_SAVE_CSV, "buscar_guardar_csv"),
    CTRL(FIND, FIND_CLOSE, "buscar_cerrar"),
    CTRL(FIND, FIND_BAUD_TITLE, ""),
};

#undef CTRL

// The eleven panel resources SetUp loads for each Resources test;
// NoControlCarriesAnIdTheProgramDoesNotKnow walks exactly these panels.
const int kPanels[] = {CONFIG,  INFO,  MEASURE, MAIN, TARIFF, PROGRESS,
                       RESULTS, TREND, MONITOR, FIND, PORTS};

// The numbers the program's panels, menus and controls are known by, written
// out: a constant or a ctrlId that drifts from them fails here, whatever the
// tests that address controls through the constants see. The measurement
// values are tabled with their registers in the measurement tests.
struct Numero {
    // The value the constant compiles to, taken from the program's headers.
    int constante;
    // The number written out by hand; both the constant and, for controls, the ctrlId of the
    // loaded widget must equal it.
    int numero;
    // The constant's spelling from NUM, used as the trace label and, for controls, as the expected
    // objectName.
    const char* nombre;
};
// Same stringizing trick as CTRL: NUM(CONFIG, 1) yields {CONFIG, 1, "CONFIG"}.
#define NUM(constante, numero)                                                                     \
    Numero {                                                                                       \
        constante, numero, #constante                                                              \
    }
// Panels and menu-bar items are checked only as constants here. A menu item and a panel may carry
// the same number, as MENUBAR and CONFIG both do with 1, because no widget is looked up for these
// rows.
const Numero kRecursos[] = {
    NUM(CONFIG, 1),
    NUM(INFO, 2),
    NUM(MEASURE, 3),
    NUM(MAIN, 4),
    NUM(TARIFF, 5),
    NUM(MONITOR, 9),
    NUM(PROGRESS, 6),
    NUM(RESULTS, 7),
    NUM(TREND, 8),
    NUM(MENUBAR, 1),
    NUM(MENUBAR_LANGUAGE, 2),
    NUM(MENUBAR_LANGUAGE_1, 3),
    NUM(MENUBAR_LANGUAGE_2, 4),
    NUM(MENUBAR_INFO, 5),
    NUM(MENUBAR_TOOLS, 10),
    NUM(MENUBAR_TOOLS_MONITOR, 11),
    NUM(FIND, 11),
    NUM(PORTS, 12),
    NUM(MENUBAR_TOOLS_PORTS, 12),
    NUM(MENUBAR_TOOLS_FIND, 13),
};
// Controls by panel resource number.
const std::pair<int, Numero> kNumeros[] = {
    {4, NUM(MAIN_CONFIG, 3)},
    {4, NUM(MAIN_TARIFF, 4)},
    {4, NUM(MAIN_READINGS, 5)},
    {4, NUM(MAIN_LINK, 6)},
    {4, NUM(MAIN_BAUD, 7)},
    {4, NUM(MAIN_PORT, 8)},
    {4, NUM(MAIN_TCP_PORT, 9)},
    {4, NUM(MAIN_ID, 10)},
    {4, NUM(MAIN_IP, 11)},
    {4, NUM(MAIN_STATE, 12)},
    {4, NUM(MAIN_FRAMING, 14)},
    {4, NUM(MAIN_RECENT, 15)},
    {2, NUM(INFO_VERSION, 3)},
    {1, NUM(CONFIG_ID, 3)},
    {1, NUM(CONFIG_PC_HOUR, 4)},
    {1, NUM(CONFIG_PC_MINUTE, 5)},
    {1, NUM(CONFIG_PC_SECOND, 6)},
    {1, NUM(CONFIG_PC_YEAR, 7)},
    {1, NUM(CONFIG_PC_MONTH, 8)},
    {1, NUM(CONFIG_PC_DAY, 9)},
    {1, NUM(CONFIG_HOUR, 10)},
    {1, NUM(CONFIG_MINUTE, 11)},
    {1, NUM(CONFIG_SECOND, 12)},
    {1, NUM(CONFIG_YEAR, 13)},
    {1, NUM(CONFIG_MONTH, 14)},
    {1, NUM(CONFIG_DAY, 15)},
    {1, NUM(CONFIG_SYNC, 16)},
    {1, NUM(CONFIG_SEND_SO, 17)},
    {1, NUM(CONFIG_SEND_BD, 18)},
    {1, NUM(CONFIG_SEND_ID, 19)},
    {1, NUM(CONFIG_SEND_CLOCK, 20)},
    {1, NUM(CONFIG_SO, 21)},
    {1, NUM(CONFIG_BAUD, 22)},
    {1, NUM(CONFIG_SERIAL, 23)},
    {1, NUM(CONFIG_NOTE, 27)},
    {3, NUM(MEASURE_TIMER, 38)},
    {3, NUM(MEASURE_STOP, 32)},
    {3, NUM(MEASURE_TEXT_12, 39)},
    {3, NUM(MEASURE_TEXT_13, 40)},
    {3, NUM(MEASURE_TEXT_49, 41)},
    {3, NUM(MEASURE_TEXT_560, 42)},
    {3, NUM(MEASURE_TEXT_50, 43)},
    {3, NUM(MEASURE_TEXT_14, 44)},
    {3, NUM(MEASURE_TEXT_563, 46)},
    {3, NUM(MEASURE_TEXT_564, 47)},
    {5, NUM(TARIFF_MINUTE, 3)},
    {5, NUM(TARIFF_HOUR, 4)},
    {5, NUM(TARIFF_RATE, 5)},
    {5, NUM(TARIFF_READ, 6)},
    {5, NUM(TARIFF_SEND, 7)},
    {5, NUM(TARIFF_CLEAR, 8)},
    {5, NUM(TARIFF_PROFILE, 10)},
    {5, NUM(TARIFF_TABLE, 11)},
    {5, NUM(TARIFF_PROFILE_SHOWN, 12)},
    {5, NUM(TARIFF_MODE, 13)},
    {5, NUM(TARIFF_WEEKEND, 14)},
    {5, NUM(TARIFF_NOTE_1, 18)},
    {5, NUM(TARIFF_FIELDS, 19)},
    {5, NUM(TARIFF_NOTE_2, 20)},
    {9, NUM(MONITOR_LIST, 2)},
    {9, NUM(MONITOR_PAUSE, 3)},
    {9, NUM(MONITOR_CLEAR, 4)},
    {9, NUM(MONITOR_SAVE, 5)},
    {9, NUM(MONITOR_CLOSE, 6)},
    {9, NUM(MONITOR_DIRECTION, 7)},
    {9, NUM(MONITOR_FUNCTION, 8)},
    {9, NUM(MONITOR_HEX, 9)},
    {11, NUM(FIND_BAUD_9600, 2)},
    {11, NUM(FIND_BAUD_4800, 3)},
    {11, NUM(FIND_BAUD_2400, 4)},
    {11, NUM(FIND_BAUD_1200, 5)},
    {11, NUM(FIND_FIRST, 6)},
    {11, NUM(FIND_LAST, 7)},
    {11, NUM(FIND_MARGIN, 8)},
    {11, NUM(FIND_ONE, 9)},
    {11, NUM(FIND_SCAN, 10)},
    {11, NUM(FIND_CANCEL, 11)},
    {11, NUM(FIND_STATE, 12)},
    {11, NUM(FIND_BAR, 13)},
    {11, NUM(FIND_LIST, 14)},
    {11, NUM(FIND_CHOICE, 15)},
    {11, NUM(FIND_USE, 16)},
    {11, NUM(FIND_SAVE_CSV, 17)},
    {11, NUM(FIND_CLOSE, 18)},
    {11, NUM(FIND_BAUD_TITLE, 19)},
    {12, NUM(PORTS_LIST, 2)},
    {12, NUM(PORTS_DEVICE, 3)},
    {12, NUM(PORTS_COM, 4)},
    {12, NUM(PORTS_ASSIGN, 5)},
    {12, NUM(PORTS_REFRESH, 6)},
    {12, NUM(PORTS_CLOSE, 7)},
    {12, NUM(PORTS_NOTICE, 8)},
    {5, NUM(TARIFF_CALENDAR_TITLE, 60)},
    {5, NUM(TARIFF_READ_ALL, 61)},
    {5, NUM(TARIFF_SEND_ALL, 62)},
    {5, NUM(TARIFF_COMPARE, 63)},
    {5, NUM(TARIFF_OPEN_FILE, 64)},
    {5, NUM(TARIFF_SAVE_FILE, 65)},
    {5, NUM(TARIFF_TAKE_LIST, 66)},
    {5, NUM(TARIFF_FLEET_IDS, 67)},
    {5, NUM(TARIFF_SEND_FLEET, 68)},
    {5, NUM(TARIFF_CALENDAR_STATE, 69)},
    {6, NUM(PROGRESS_STEP, 2)},
    {6, NUM(PROGRESS_BAR, 3)},
    {6, NUM(PROGRESS_CANCEL, 4)},
    {7, NUM(RESULTS_TEXT, 2)},
    {7, NUM(RESULTS_SAVE_CSV, 3)},
    {7, NUM(RESULTS_CLOSE, 4)},
    {3, NUM(MEASURE_RECORD, 60)},
    {3, NUM(MEASURE_TREND, 61)},
    {3, NUM(MEASURE_RECORD_FILE, 62)},
    {8, NUM(TREND_MINUTES, 2)},
    {8, NUM(TREND_CLOSE, 3)},
    {8, NUM(TREND_NOTE, 4)},
    {8, NUM(TREND_REG_14, 60)},
    {8, NUM(TREND_REG_16, 61)},
    {8, NUM(TREND_REG_18, 62)},
    {8, NUM(TREND_REG_20, 63)},
    {8, NUM(TREND_REG_22, 64)},
    {8, NUM(TREND_REG_24, 65)},
    {8, NUM(TREND_REG_26, 66)},
    {8, NUM(TREND_REG_28, 67)},
    {8, NUM(TREND_REG_30, 68)},
    {8, NUM(TREND_REG_54, 69)},
    {8, NUM(TREND_REG_32, 70)},
    {8, NUM(TREND_REG_34, 71)},
    {8, NUM(TREND_REG_36, 72)},
    {8, NUM(TREND_REG_56, 73)},
    {8, NUM(TREND_REG_38, 74)},
    {8, NUM(TREND_REG_40, 75)},
    {8, NUM(TREND_REG_42, 76)},
    {8, NUM(TREND_REG_58, 77)},
    {8, NUM(TREND_REG_52, 78)},
    {8, NUM(TREND_REG_264, 79)},
    {8, NUM(TREND_REG_306, 80)},
    {8, NUM(TREND_REG_318, 81)},
    {8, NUM(TREND_REG_330, 82)},
    {8, NUM(TREND_REG_342, 83)},
    {8, NUM(TREND_REG_288, 84)},
    {8, NUM(TREND_REG_312, 85)},
    {8, NUM(TREND_REG_324, 86)},
    {8, NUM(TREND_REG_336, 87)},
    {8, NUM(TREND_REG_348, 88)},
};
#undef NUM

// Each test gets every panel of kPanels loaded from plova.uir and discarded afterwards, so no
// state carries over between tests.
class Resources : public ::testing::Test {
  protected:
    // Filled in kPanels order. If SetUp stops at a failed load, the map holds only the panels that
    // did load, and TearDown discards just those.
    std::map<int, int> handles; // resource number -> loaded panel

    void SetUp() override {
        // Registers the callbacks before any panel loads, so every test starts from the same
        // registration.
        registrar_callbacks();
        for (int resource : kPanels) {
            // A handle above zero counts as success; the parent argument is 0 for every panel
            // here.
            const int handle = LoadPanel(0, "plova.uir", resource);
            // A failed load ends SetUp at once; later panels in kPanels are not loaded.
            ASSERT_GT(handle, 0) << "panel resource " << resource;
            handles[resource] = handle;
        }
    }
    // Discards every handle SetUp stored, including after a test body that failed.
    void TearDown() override {
        for (const auto& [resource, handle] : handles)
            DiscardPanel(handle);
    }

    // std::map::at throws std::out_of_range for a resource not in kPanels, so a row that names an
    // unloaded panel breaks the test instead of yielding handle 0.
    int panel(int resource) { return handles.at(resource); }

    // Whether a label or button of the panel shows `text`.
    static bool showsText(int handle, const std::string& text) {
        // The comparison is exact text equality, so a mnemonic ampersand or surrounding spaces
        // would have to match as well.
        const QString wanted = QString::fromStdString(text);
        QWidget* top = platform::panelWidget(handle);
        // findChildren searches recursively, so labels nested inside group boxes or layouts count
        // as well.
        for (const QLabel* l : top->findChildren<QLabel*>())
            if (l->text() == wanted) return true;
        for (const QAbstractButton* b : top->findChildren<QAbstractButton*>())
            if (b->text() == wanted) return true;
        // Reached only when no label and no button on the panel carries the text.
        return false;
    }
    // Returns whatever platform::controlWidget gives for the handle and ID; callers that may meet
    // a missing control check for nullptr before using it.
    QWidget* widget(int resource, int id) { return platform::controlWidget(panel(resource), id); }
};

// Walks every row of kControls. A missing control is reported and skipped, so one missing ID does
// not hide the faults of later rows.
TEST_F(Resources, EveryConstantAddressesItsControlWithItsCallbackAndAName) {
    for (const auto& c : kControls) {
        SCOPED_TRACE(c.name);
        QWidget* w = widget(c.panel, c.id);
        if (!w) {
            ADD_FAILURE() << "no control with this ID";
            continue;
        }
        // A timer has no visibility; it is addressed by its enabled state.
        const int attribute = w->property("timerInterval").isValid() ? ATTR_ENABLED : ATTR_VISIBLE;
        // Only the return code of the attribute read is checked; the state it fills in is not
        // compared.
        int state = -1;
        EXPECT_EQ(GetCtrlAttribute(panel(c.panel), c.id, attribute, state), 0);
        EXPECT_EQ(w->objectName().toStdString(), c.name);
        // Compared as text, so a control that runs no callback must carry an empty or absent
        // callback property, matching the "" in its row.
        EXPECT_EQ(w->property("callback").toString().toStdString(), c.callback);
        // Trimmed first, so a name made only of spaces still fails.
        EXPECT_FALSE(w->accessibleName().trimmed().isEmpty());
    }
}

// The first loop checks constants against the written numbers. The second loop also finds each
// control by its written number, so a widget whose ctrlId drifts fails even when the constant is
// right.
TEST_F(Resources, PanelsMenusAndControlsCarryTheirFixedNumbers) {
    for (const auto& r : kRecursos) {
        SCOPED_TRACE(r.nombre);
        // Catches a header constant that changed while the written number did not.
        EXPECT_EQ(r.constante, r.numero);
    }
    for (const auto& [recurso, c] : kNumeros) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(c.constante, c.numero);
        // Looked up by the written number, not by the constant, so the resource file is checked on
        // its own terms.
        QWidget* w = platform::controlWidget(panel(recurso), c.numero);
        // ASSERT here ends the whole test at the first missing control; later rows are not
        // checked.
        ASSERT_NE(w, nullptr) << "no control " << c.numero << " on panel " << recurso;
        EXPECT_EQ(w->objectName().toStdString(), c.nombre);
    }
}

// Objects without a ctrlId property are skipped, so layouts and internal child widgets are
// ignored; any object that carries a ctrlId must appear as a (panel, id) pair in kControls.
TEST_F(Resources, NoControlCarriesAnIdTheProgramDoesNotKnow) {
    // Keyed by panel and ID together, because the same ID number is reused on different panels;
    // for example, 3 is both MAIN_CONFIG and INFO_VERSION.
    std::set<std::pair<int, int>> known;
    for (const auto& c : kControls)
        known.insert({c.panel, c.id});
    for (int resource : kPanels) {
        QWidget* top = platform::panelWidget(panel(resource));
        ASSERT_NE(top, nullptr);
        // Every QObject is walked, not just widgets, so non-widget objects that carry a ctrlId are
        // held to the same rule.
        for (const QObject* o : top->findChildren<QObject*>()) {
            const QVariant id = o->property("ctrlId");
            if (!id.isValid()) continue;
            // The failure names the object and its ctrlId, so an unknown control can be found in
            // the resource file.
            EXPECT_TRUE(known.count({resource, id.toInt()}))
                << "panel " << resource << ": " << o->objectName().toStdString() << " has ctrlId "
                << id.toInt();
        }
    }
}

// For five of the panels, the frame's close action must point at the panel's exit control. That
// exit control must exist and run a callback whose name starts with salida_.
TEST_F(Resources, ClosingAPanelByItsFrameRunsItsExitControl) {
    const struct {
        int panel;
        int exit;
    } rows[] = {{MAIN, MAIN_EXIT},
                {INFO, INFO_EXIT},
                {CONFIG, CONFIG_EXIT},
                {MEASURE, MEASURE_EXIT},
                {TARIFF, TARIFF_EXIT}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.panel);
        QWidget* top = platform::panelWidget(panel(r.panel));
        ASSERT_NE(top, nullptr);
        // closeCtrl is read as an integer; an absent property reads as 0 and so fails against any
        // real exit ID.
        EXPECT_EQ(top->property("closeCtrl").toInt(), r.exit);
        ASSERT_NE(widget(r.panel, r.exit), nullptr);
        // Only the prefix is checked, so each panel may run its own salida_ callback.
        EXPECT_TRUE(widget(r.panel, r.exit)->property("callback").toString().startsWith("salida_"));
    }
}

// A label the program rewrites must be the one that names the control, so a
// screen reader follows the language change.
TEST_F(Resources, LabelsTheProgramSetsNameTheirControls) {
    // These are the controls whose label text the program rewrites at run time.
    const struct {
        int panel;
        int id;
    } rows[] = {
        {MAIN, MAIN_CONFIG},         {MAIN, MAIN_READINGS},    {MAIN, MAIN_TARIFF},
        {MAIN, MAIN_PORT},           {MAIN, MAIN_ID},          {MAIN, MAIN_BAUD},
        {MAIN, MAIN_LINK},           {MAIN, MAIN_IP},          {MAIN, MAIN_TCP_PORT},
        {MAIN, MAIN_FRAMING},        {MAIN, MAIN_RECENT},      {CONFIG, CONFIG_ID},
        {CONFIG, CONFIG_SEND_ID},    {CONFIG, CONFIG_BAUD},    {CONFIG, CONFIG_SEND_BD},
        {CONFIG, CONFIG_YEAR},       {CONFIG, CONFIG_HOUR},    {CONFIG, CONFIG_SEND_CLOCK},
        {CONFIG, CONFIG_PC_YEAR},    {CONFIG, CONFIG_PC_HOUR}, {CONFIG, CONFIG_SERIAL},
        {CONFIG, CONFIG_SEND_SO},    {CONFIG, CONFIG_SYNC},    {CONFIG, CONFIG_SO},
        {MEASURE, MEASURE_STOP},     {TARIFF, TARIFF_MODE},    {TARIFF, TARIFF_PROFILE},
        {TARIFF, TARIFF_RATE},       {TARIFF, TARIFF_TABLE},   {TARIFF, TARIFF_SEND},
        {TARIFF, TARIFF_READ},       {TARIFF, TARIFF_CLEAR},   {TARIFF, TARIFF_WEEKEND},
        {CONFIG, CONFIG_READ_AGAIN},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(widget(r.panel, r.id) ? widget(r.panel, r.id)->objectName().toStdString()
                                           : std::to_string(r.id));
        // The number is panel × 100 + ID, so each row gets its own text; for example, MAIN (4)
        // with MAIN_CONFIG (3) gives "Marker 403".
        const std::string marker = "Marker " + std::to_string(r.panel * 100 + r.id);
        // Writing the label through the same call the program uses is what must also update the
        // accessible name.
        ASSERT_EQ(SetCtrlAttribute(panel(r.panel), r.id, ATTR_LABEL_TEXT, marker), 0);
        std::string label;
        EXPECT_EQ(GetCtrlAttribute(panel(r.panel), r.id, ATTR_LABEL_TEXT, label), 0);
        // The round trip shows the attribute stores the text unchanged before the accessible name
        // is compared.
        EXPECT_EQ(label, marker);
        ASSERT_NE(widget(r.panel, r.id), nullptr);
        // The accessible name must follow the new label, not keep its value from the resource
        // file.
        EXPECT_EQ(widget(r.panel, r.id)->accessibleName().toStdString(), marker);
        // Also confirms the label text appears on a visible label or button of the panel.
        EXPECT_TRUE(showsText(panel(r.panel), marker)) << "the label is not on the panel";
    }
}

// Each value names the caption it sits under with its position, so the
// caption ids and positions must match the layout.
TEST_F(Resources, MeasurementValuesAreNamedByTheirCaptionAndPosition) {
    // Each row pairs a caption control with the value controls placed under it, left to right.
    const struct {
        int caption;
        std::vector<int> values; // in position order
    } rows[] = {
        {MEASURE_TEXT_12, {MEASURE_REG_14, MEASURE_REG_16, MEASURE_REG_18}},
        {MEASURE_TEXT_13, {MEASURE_REG_20, MEASURE_REG_22, MEASURE_REG_24}},
        {MEASURE_TEXT_49, {MEASURE_REG_26, MEASURE_REG_28, MEASURE_REG_30, MEASURE_REG_54}},
        {MEASURE_TEXT_50, {MEASURE_REG_32, MEASURE_REG_34, MEASURE_REG_36, MEASURE_REG_56}},
        {MEASURE_TEXT_560, {MEASURE_REG_38, MEASURE_REG_40, MEASURE_REG_42, MEASURE_REG_58}},
        {MEASURE_TEXT_14, {MEASURE_REG_52}},
        {MEASURE_TEXT_563,
         {MEASURE_REG_264, MEASURE_REG_306, MEASURE_REG_318, MEASURE_REG_330, MEASURE_REG_342}},
        {MEASURE_TEXT_564,
         {MEASURE_REG_288, MEASURE_REG_312, MEASURE_REG_324, MEASURE_REG_336, MEASURE_REG_348}},
    };
    // All rows are on the measurement panel, so one handle serves the whole test.
    const int p = panel(MEASURE);
    for (const auto& r : rows) {
        const std::string caption = "Caption " + std::to_string(r.caption);
        // Setting the caption's value must rename every value under it. For example,
        // MEASURE_TEXT_12 (39) becomes "Caption 39", and MEASURE_REG_14 must then be named
        // "Caption 39 1".
        ASSERT_EQ(SetCtrlVal(p, r.caption, caption), 0);
        // Positions count from 1, hence i + 1 in the expected name.
        for (size_t i = 0; i < r.values.size(); ++i) {
            // widget() is used without a null check here, so every value control in the rows must
            // exist.
            SCOPED_TRACE(widget(MEASURE, r.values[i])->objectName().toStdString());
            EXPECT_EQ(widget(MEASURE, r.values[i])->accessibleName().toStdString(),
                      caption + " " + std::to_string(i + 1));
        }
    }
}

// Values and ranges the program takes from the resource: the link starts
// closed on 9600 baud, and every input admits exactly what the device takes
// (a serial number with non-decimal digits decodes to at most 166666665, and the
// device-clock fields hold whatever byte the device sends, up to year byte 0xFF).
TEST_F(Resources, IntegerInputsStartAndStayWithinTheDevicesRanges) {
    // Each row gives the starting value and the minimum and maximum the resource must give the
    // control.
    const struct {
        int panel;
        int id;
        int value, min, max;
    } rows[] = {
        {MAIN, MAIN_TCP_PORT, 502, 1, 65535},    {MAIN, MAIN_ID, 1, 0, 255},
        {CONFIG, CONFIG_ID, 1, 0, 255},          {CONFIG, CONFIG_SERIAL, 0, 0, 999999999},
        {CONFIG, CONFIG_YEAR, 2000, 2000, 2165}, {CONFIG, CONFIG_HOUR, 0, 0, 0xFF},
        {CONFIG, CONFIG_MINUTE, 0, 0, 0xFF},     {CONFIG, CONFIG_SECOND, 0, 0, 0xFF},
        {CONFIG, CONFIG_DAY, 1, 0, 0xFF},        {CONFIG, CONFIG_MONTH, 1, 0, 0xFF},
        {TARIFF, TARIFF_HOUR, 0, 0, 23},         {TARIFF, TARIFF_MINUTE, 0, 0, 59},
        {TARIFF, TARIFF_RATE, 1, 1, 4},          {TARIFF, TARIFF_PROFILE, 1, 1, 8},
        {TARIFF, TARIFF_WEEKEND, 1, 0, 255},     {TARIFF, TARIFF_PROFILE_SHOWN, 0, 0, 8},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(widget(r.panel, r.id)->objectName().toStdString());
        int value = -1, min = -1, max = -1;
        // Reads the value the control holds straight after loading; no callback has run yet.
        EXPECT_EQ(GetCtrlVal(panel(r.panel), r.id, value), 0);
        EXPECT_EQ(GetCtrlAttribute(panel(r.panel), r.id, ATTR_MIN_VALUE, min), 0);
        EXPECT_EQ(GetCtrlAttribute(panel(r.panel), r.id, ATTR_MAX_VALUE, max), 0);
        EXPECT_EQ(value, r.value);
        EXPECT_EQ(min, r.min);
        EXPECT_EQ(max, r.max);
    }
}

TEST_F(Resources, TheLinkStartsClosedWithTheFeatureButtonsDimmed) {
    const int p = panel(MAIN);
    std::string text;
    EXPECT_EQ(GetCtrlAttribute(p, MAIN_LINK, ATTR_LABEL_TEXT, text), 0);
    // The ampersand is part of the stored label text and is compared as such.
    EXPECT_EQ(text, "&OFF");
    for (int id : {MAIN_CONFIG, MAIN_READINGS, MAIN_TARIFF}) {
        int dimmed = 0;
        EXPECT_EQ(GetCtrlAttribute(p, id, ATTR_DIMMED, dimmed), 0);
        EXPECT_EQ(dimmed, 1) << "control " << id;
    }
    // The same string is reused for the label and the address; each call overwrites it before the
    // compare.
    EXPECT_EQ(GetCtrlVal(p, MAIN_IP, text), 0);
    EXPECT_EQ(text, "127.0.0.1");
    int baud = 0;
    EXPECT_EQ(GetCtrlVal(p, MAIN_BAUD, baud), 0);
    // The ring yields 9600 itself, not an index into its items.
    EXPECT_EQ(baud, 9600);
}

// The rings carry the numbers the program stores and sends, not positions.
TEST_F(Resources, RingsCarryPortNumbersAndBaudRates) {
    // values holds what SetCtrlVal and GetCtrlVal exchange; texts holds what the ring must then
    // display.
    const struct {
        int panel;
        int id;
        std::vector<int> values;
        // For an empty list the expected text is the value in decimal; for example, 1200 must read
        // "1200".
        std::vector<std::string> texts; // empty: the value in decimal
    } rows[] = {
        {MAIN,
         MAIN_PORT,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 99},
         {"COM 1", "COM 2", "COM 3", "COM 4", "COM 5", "COM 6", "COM 7", "COM 8", "COM 9", "COM 10",
          "COM 11", "COM 12", "COM 13", "COM 14", "COM 15", "COM 16", "TCP/IP"}},
        {MAIN, MAIN_BAUD, {1200, 2400, 4800, 9600}, {}},
        {MAIN, MAIN_FRAMING, {0, 1, 2}, {"Auto (502: Modbus TCP)", "Modbus TCP", "RTU over TCP"}},
        {CONFIG, CONFIG_BAUD, {1200, 2400, 4800, 9600, 19200, 38400}, {}},
    };
    for (const auto& r : rows) {
        // qobject_cast gives nullptr when the control is not a QComboBox, and the ASSERT stops the
        // test there.
        auto* ring = qobject_cast<QComboBox*>(widget(r.panel, r.id));
        ASSERT_NE(ring, nullptr);
        SCOPED_TRACE(ring->objectName().toStdString());
        int count = 0;
        // The item count must match the row exactly, so an extra item in the resource fails as
        // well as a missing one.
        EXPECT_EQ(GetNumListItems(panel(r.panel), r.id, count), 0);
        EXPECT_EQ(count, static_cast<int>(r.values.size()));
        for (size_t i = 0; i < r.values.size(); ++i) {
            // Selecting by value must work for each listed value; for example, MAIN_PORT set to 99
            // must show "TCP/IP".
            ASSERT_EQ(SetCtrlVal(panel(r.panel), r.id, r.values[i]), 0);
            int value = 0;
            EXPECT_EQ(GetCtrlVal(panel(r.panel), r.id, value), 0);
            EXPECT_EQ(value, r.values[i]);
            // currentText is read after the set, so it checks which item the value selected.
            const std::string text = r.texts.empty() ? std::to_string(r.values[i]) : r.texts[i];
            EXPECT_EQ(ring->currentText().toStdString(), text);
        }
    }
}

// The device clock holds BCD bytes: in hexadecimal, 0x13 reads "13".
TEST_F(Resources, DeviceClockShowsItsBcdBytesAsDecimalDigits) {
    // Each clock field holds a BCD byte and must display it in hexadecimal.
    const int p = panel(CONFIG);
    for (int id : {CONFIG_HOUR, CONFIG_MINUTE, CONFIG_SECOND, CONFIG_DAY, CONFIG_MONTH}) {
        auto* spin = qobject_cast<QAbstractSpinBox*>(widget(CONFIG, id));
        ASSERT_NE(spin, nullptr);
        SCOPED_TRACE(spin->objectName().toStdString());
        // 0x12 is 18 in decimal; the field must read "12", not "18".
        ASSERT_EQ(SetCtrlVal(p, id, 0x12), 0);
        EXPECT_EQ(spin->text().toStdString(), "12");
    }
    // The year is the exception: it holds the full year and shows it in decimal.
    ASSERT_EQ(SetCtrlVal(p, CONFIG_YEAR, 2024), 0);
    EXPECT_EQ(qobject_cast<QAbstractSpinBox*>(widget(CONFIG, CONFIG_YEAR))->text().toStdString(),
              "2024");
}

// The clock and the measurements run from the moment their panel is loaded;
// the device poll is loaded disabled, as the measurement cycle already tells
// of a device that does not answer.
TEST_F(Resources, TimersStartAsTheirPanelIsLoaded) {
    // Expected enabled state for each timer straight after its panel loads.
    const struct {
        int panel;
        int id;
        int enabled;
    } rows[] = {{CONFIG, CONFIG_CLOCK_TIMER, 1},
                {MEASURE, MEASURE_TIMER, 1},
                {MEASURE, MEASURE_POLL_TIMER, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        int enabled = -1;
        double interval = 0;
        EXPECT_EQ(GetCtrlAttribute(panel(r.panel), r.id, ATTR_ENABLED, enabled), 0);
        // Only a positive interval is required; its exact value is not fixed here.
        EXPECT_EQ(GetCtrlAttribute(panel(r.panel), r.id, ATTR_INTERVAL, interval), 0);
        EXPECT_EQ(enabled, r.enabled);
        EXPECT_GT(interval, 0.0);
    }
}

// Column 1 numbers the eight rows a band list can fill; their fields show
// nothing until a band is put there (a 0 would read as midnight, tariff 0).
TEST_F(Resources, TariffTableNumbersItsEightBands) {
    // Rows and columns are addressed as Point{column, row}, both counted from 1.
    const int p = panel(TARIFF);
    for (int row = 1; row <= 8; ++row) {
        SCOPED_TRACE(row);
        int band = 0;
        // Column 1 of each of the eight rows holds its own row number; row 3 reads 3.
        EXPECT_EQ(GetTableCellVal(p, TARIFF_TABLE, Point{1, row}, band), 0);
        EXPECT_EQ(band, row);
        for (int column = 2; column <= 4; ++column) {
            int field = -1;
            // Columns 2 to 4 must report UIE_NO_VALUE rather than a number.
            EXPECT_EQ(GetTableCellVal(p, TARIFF_TABLE, Point{column, row}, field), UIE_NO_VALUE);
        }
    }
    // Set to -1 first, so a failed read cannot pass as the expected 0.
    int mode = -1;
    EXPECT_EQ(GetCtrlVal(p, TARIFF_MODE, mode), 0);
    EXPECT_EQ(mode, 0);
}

TEST_F(Resources, MenuBarHasTheLanguageToolsAndInformationMenus) {
    // The menu bar is loaded onto the main panel; a handle above zero is success.
    const int bar = LoadMenuBar(panel(MAIN), "plova.uir", MENUBAR);
    ASSERT_GT(bar, 0);
    for (int id : {MENUBAR_LANGUAGE, MENUBAR_LANGUAGE_1, MENUBAR_LANGUAGE_2, MENUBAR_INFO,
                   MENUBAR_TOOLS, MENUBAR_TOOLS_MONITOR, MENUBAR_TOOLS_FIND, MENUBAR_TOOLS_PORTS}) {
        SCOPED_TRACE(id);
        std::string name;
        // Each of the eight menu IDs must resolve and carry a non-empty name.
        EXPECT_EQ(GetMenuBarAttribute(bar, id, ATTR_MENU_NAME, name), 0);
        EXPECT_FALSE(name.empty());
    }
    // The menu bar now sits on the main panel; its entries carry their callbacks.
    const std::map<int, std::string> callbacks = {
        {MENUBAR_LANGUAGE_1, "idioma"},         {MENUBAR_LANGUAGE_2, "idioma"},
        {MENUBAR_INFO, "informacion"},          {MENUBAR_TOOLS_MONITOR, "monitor_trafico"},
        {MENUBAR_TOOLS_FIND, "buscar_equipos"}, {MENUBAR_TOOLS_PORTS, "puertos_serie"}};
    // Collected from every QAction under the main panel that has a ctrlId. A repeated ctrlId keeps
    // only the last callback found.
    std::map<int, std::string> found;
    for (const QAction* a : platform::panelWidget(panel(MAIN))->findChildren<QAction*>())
        if (a->property("ctrlId").isValid())
            found[a->property("ctrlId").toInt()] = a->property("callback").toString().toStdString();
    // Map equality means these six entries and no others carry a ctrlId. MENUBAR_LANGUAGE and
    // MENUBAR_TOOLS must therefore carry none.
    EXPECT_EQ(found, callbacks);
    for (int id : {MENUBAR_LANGUAGE_1, MENUBAR_LANGUAGE_2}) {
        SCOPED_TRACE(id);
        int checked = -1;
        // Both language items are set to checked one after the other; the test checks only that
        // each keeps the mark it was given, not that checking one clears the other.
        ASSERT_EQ(SetMenuBarAttribute(bar, id, ATTR_CHECKED, 1), 0);
        EXPECT_EQ(GetMenuBarAttribute(bar, id, ATTR_CHECKED, checked), 0);
        EXPECT_EQ(checked, 1);
    }
}

// ---- language.ini --------------------------------------------------------

// The highest entry the file holds: every key up to it is present.
constexpr int kHighestEntry = 801;

// The path is built from the project directory that GetProjectDir reports, joined with a forward
// slash.
std::string languageFilePath() {
    std::string dir;
    GetProjectDir(dir);
    return dir + "/language.ini";
}

// Keys are zero-padded to four digits: 7 becomes "0007" and kHighestEntry becomes "0801".
std::string key(int entry) {
    char text[8];
    // The eight-byte buffer fits four digits plus the terminator, with room to spare.
    std::snprintf(text, sizeof text, "%04d", entry);
    return text;
}

class LanguageFile : public ::testing::Test {
  protected:
    // A fresh INI object per test, read in SetUp and freed in TearDown.
    IniText ini = Ini_New(0);
    // A non-zero result means the file could not be read, and the test stops before any section is
    // looked at.
    void SetUp() override { ASSERT_EQ(Ini_ReadFromFile(ini, languageFilePath()), 0); }
    void TearDown() override { Ini_Dispose(ini); }
};

TEST_F(LanguageFile, HasSpanishThenEnglish) {
    // Exactly two sections are allowed; a third language would fail here.
    ASSERT_EQ(Ini_NumberOfSections(ini), 2);
    std::string first, second;
    // Sections are numbered from 1, and a found section returns 1.
    EXPECT_EQ(Ini_NthSectionName(ini, 1, first), 1);
    EXPECT_EQ(Ini_NthSectionName(ini, 2, second), 1);
    // Order matters: Spanish must be first and English second.
    EXPECT_EQ(first, "Español");
    EXPECT_EQ(second, "English");
}

// The text table stops at the first missing key, so a gap would silence
// every later entry.
TEST_F(LanguageFile, EverySectionHasEveryKeyAndTheUsedEntriesSaySomething) {
    // Both sections get the same checks, so a key missing in only one language is caught.
    for (const char* section : {"Español", "English"}) {
        SCOPED_TRACE(section);
        // With keys 0000 to 0801 that is 802 items, so an extra key also fails.
        EXPECT_EQ(Ini_NumberOfItems(ini, section), kHighestEntry + 1);
        for (int entry = 0; entry <= kHighestEntry; ++entry) {
            std::string text;
            // A return of 1 means the key exists; an empty value is accepted at this stage.
            EXPECT_EQ(Ini_GetStringCopy(ini, section, key(entry), text), 1) << key(entry);
        }
        // Only the entries the program uses must be non-empty; unused keys may stay blank.
        for (int entry : TEXTOS_USADOS) {
            std::string text;
            // The return value is ignored here because the loop above already required every key.
            Ini_GetStringCopy(ini, section, key(entry), text);
            EXPECT_FALSE(text.empty()) << key(entry);
        }
    }
}

// The reader drops whatever follows the 255th character of a line.
TEST(LanguageFileText, NoLineIsCutByTheReader) {
    // The file is read as raw bytes, not as decoded text.
    QFile file(QString::fromStdString(languageFilePath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int number = 0;
    while (!file.atEnd()) {
        // trimmed drops the line ending and any surrounding spaces. The length is then counted in
        // bytes, so in UTF-8 an accented letter such as ñ counts as two.
        const QByteArray line = file.readLine().trimmed();
        ++number;
        EXPECT_LE(line.size(), 255) << "line " << number;
    }
}

} // namespace
