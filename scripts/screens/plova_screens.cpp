// Drives the program's start-up and panels against an in-process simulated
// device and saves each panel as a PNG into the folder given as argument.
#include "app/callbacks.h"
#include "app/herramientas/buscar_equipos.h"
#include "app/herramientas/monitor.h"
#include "app/herramientas/puertos_serie.h"
#include "app/nucleo/globales.h"
#include "app/paneles/calendario.h"
#include "app/plova.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/serial_ports.h"
#include "platform/ui.h"
#include "platform/ui_seams.h"
#include "platform/util.h"
#include "sim/sim.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

QString g_outDir;
bool g_ok = true;
sim::Slave* g_slave = nullptr;
std::string g_recording; // the file the Record step chooses
std::string g_com1;      // the simulated device's pseudo-terminal
QString g_byId;          // a by-id directory of our own

void settle() {
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

void shot(int panel, const char* name) {
    settle();
    QWidget* w = platform::panelWidget(panel);
    const QString path = QDir(g_outDir).filePath(QString::fromLatin1(name) + ".png");
    if (!w || !w->grab().save(path)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        g_ok = false;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

void commit(int panel, int control) {
    CallCtrlCallback(panel, control, EVENT_COMMIT, 0, 0, nullptr);
}
void tick(int panel, int control) {
    CallCtrlCallback(panel, control, EVENT_TIMER_TICK, 0, 0, nullptr);
}

void walkThroughPanels() {
    shot(panel_principal, "main");
    commit(panel_principal, MAIN_LINK);
    // The traffic monitor stays open beside the panels from here on.
    CallMenuCallback(menu, MENUBAR_TOOLS_MONITOR);

    commit(panel_principal, MAIN_CONFIG);
    tick(panel_salidas, CONFIG_CLOCK_TIMER);
    shot(panel_salidas, "config");
    commit(panel_salidas, CONFIG_EXIT);

    commit(panel_principal, MAIN_READINGS);
    tick(panel_salidas, MEASURE_TIMER);
    shot(panel_salidas, "measure");
    // An exception and a silent device, for the monitor to show.
    g_slave->setFault(sim::Fault::Exception, 1);
    tick(panel_salidas, MEASURE_TIMER);
    g_slave->setFault(sim::Fault::Silent, 1);
    tick(panel_salidas, MEASURE_TIMER);
    shot(panel_monitor, "monitor");
    commit(panel_salidas, MEASURE_EXIT);

    // Recording and the trend: five minutes of cycles ten seconds apart, on
    // a clock of our own so the picture need not wait for them.
    commit(panel_principal, MAIN_READINGS);
    commit(panel_salidas, MEASURE_RECORD);
    std::tm now = platform::localNow();
    platform::setClockSource([&now] { return now; });
    for (int cycle = 0; cycle < 30; ++cycle) {
        now.tm_sec += 10;
        std::mktime(&now);
        tick(panel_salidas, MEASURE_TIMER);
    }
    commit(panel_salidas, MEASURE_TREND);
    int trend = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("TREND") && w->isVisible())
            trend = w->property("plovaPanelHandle").toInt();
    if (trend > 0) {
        SetCtrlVal(trend, TREND_REG_54, 1); // active power, on an axis of its own
        commit(trend, TREND_REG_54);
        shot(trend, "trend");
    } else {
        std::fprintf(stderr, "the trend window did not open\n");
        g_ok = false;
    }
    shot(panel_salidas, "measure-recording");
    commit(panel_salidas, MEASURE_EXIT);
    platform::setClockSource({});

    // The Tariffs button is hidden in the default build; its callback opens
    // the panel all the same.
    commit(panel_principal, MAIN_TARIFF);
    commit(panel_salidas, TARIFF_READ);
    commit(panel_salidas, TARIFF_WEEKEND_READ);
    shot(panel_salidas, "tariff-profiles");
    SetCtrlVal(panel_salidas, TARIFF_MODE, 1);
    commit(panel_salidas, TARIFF_MODE); // the mode question is answered with its first button
    commit(panel_salidas, TARIFF_READ);
    shot(panel_salidas, "tariff-seasons");
    SetCtrlVal(panel_salidas, TARIFF_MODE, 0);
    commit(panel_salidas, TARIFF_MODE);

    // The whole calendar of device 1, then sent to the devices of one bus:
    // 1 and 5 answer, 9 is not there.
    commit(panel_salidas, TARIFF_READ_ALL);
    SetCtrlVal(panel_salidas, TARIFF_FLEET_IDS, "1, 5, 9");
    shot(panel_salidas, "tariff-calendar");
    commit(panel_salidas, TARIFF_SEND_FLEET);
    shot(panel_resultados, "tariff-fleet");
    commit(panel_resultados, RESULTS_CLOSE);
    commit(panel_salidas, TARIFF_EXIT);

    commit(panel_monitor, MONITOR_CLOSE);

    // The Serial ports window, the link still open on the simulated device's
    // line, shown as an adapter with a stable name would be.
    QDir().mkpath(g_byId);
    QFile::link(QString::fromStdString(g_com1),
                g_byId + "/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    platform::setSerialByIdDirectory(g_byId.toStdString());
    platform::setSerialPortSource([] {
        return std::vector<platform::SerialPortInfo>{
            {g_com1, "FT232R USB UART", "FTDI", "A50285BI"}};
    });
    CallMenuCallback(menu, MENUBAR_TOOLS_PORTS);
    // A list box shows its lines in batches, a tenth of a second apart.
    QElapsedTimer batches;
    batches.start();
    while (batches.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    shot(panel_puertos, "serial-ports");
    commit(panel_puertos, PORTS_CLOSE);

    commit(panel_principal, MAIN_LINK);

    // Find devices: the same bus scanned at 9600 baud.
    CallMenuCallback(menu, MENUBAR_TOOLS_FIND);
    for (int rate : {FIND_BAUD_4800, FIND_BAUD_2400, FIND_BAUD_1200})
        SetCtrlVal(panel_busqueda, rate, 0);
    SetCtrlVal(panel_busqueda, FIND_LAST, 10);
    commit(panel_busqueda, FIND_SCAN);
    // The list shows what it was given in batches, a tenth of a second apart.
    QEventLoop batch;
    QTimer::singleShot(250, &batch, &QEventLoop::quit);
    batch.exec();
    shot(panel_busqueda, "find");
    commit(panel_busqueda, FIND_CLOSE);
    QuitUserInterface(0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: plova-screens OUTPUT_DIR\n");
        return 2;
    }
    InitCVIRTE(argc, argv);
    g_outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_outDir);

    QTemporaryDir store;
    platform::setRegistryFileOverride(store.filePath("registry.reg").toStdString());

    sim::DeviceModel model;
    sim::Slave slave(model, 1);
    sim::Server server(slave);
    g_slave = &slave;
    // A second device on the same line, for the send to several devices.
    sim::DeviceModel model5;
    sim::Slave slave5(model5, 5);
    model5.setReg(1, 0x0418); // a serial number of its own
    server.addSlave(slave5);
    const std::string com1 = server.openPty();
    if (com1.empty()) {
        std::fprintf(stderr, "no pseudo-terminal for the simulated device\n");
        return 1;
    }
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", com1);
    g_com1 = com1;
    g_byId = store.filePath("by-id");
    WT_RegWriteString(WT_KEY_HKLM, "SOFTWARE\\PLOVA JOR v 1.0.0\\Language", "Language", "2");

    // Identity prompt: device 1; the file to record in; every other
    // question: its first button.
    g_recording = store.filePath("measurements.csv").toStdString();
    platform::setPopupHandler([](const platform::PopupRequest& r) {
        if (r.kind == platform::PopupRequest::Kind::File)
            return platform::PopupAnswer{1, g_recording};
        return platform::PopupAnswer{1, r.hasTextField ? "1" : ""};
    });
    QTimer::singleShot(0, walkThroughPanels);
    const int status = plova_main(argc, argv);
    return status == 0 && g_ok ? 0 : 1;
}
