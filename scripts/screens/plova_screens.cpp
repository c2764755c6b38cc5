// Drives the program's start-up and panels against an in-process simulated
// device and saves each panel as a PNG into the folder given as argument.
#include "app/callbacks.h"
#include "app/globales.h"
#include "app/plova.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/ui_seams.h"
#include "sim/sim.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

namespace {

QString g_outDir;
bool g_ok = true;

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

    commit(panel_principal, MAIN_CONFIG);
    tick(panel_salidas, CONFIG_CLOCK_TIMER);
    shot(panel_salidas, "config");
    commit(panel_salidas, CONFIG_EXIT);

    commit(panel_principal, MAIN_READINGS);
    tick(panel_salidas, MEASURE_TIMER);
    shot(panel_salidas, "measure");
    commit(panel_salidas, MEASURE_EXIT);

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
    commit(panel_salidas, TARIFF_EXIT);

    commit(panel_principal, MAIN_LINK);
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
    const std::string com1 = server.openPty();
    if (com1.empty()) {
        std::fprintf(stderr, "no pseudo-terminal for the simulated device\n");
        return 1;
    }
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", com1);
    WT_RegWriteString(WT_KEY_HKLM, "SOFTWARE\\PLOVA JOR v 1.0.0\\Language", "Language", "2");

    // Identity prompt: device 1; every other question: its first button.
    platform::setPopupHandler([](const platform::PopupRequest& r) {
        return platform::PopupAnswer{1, r.hasTextField ? "1" : ""};
    });
    QTimer::singleShot(0, walkThroughPanels);
    const int status = plova_main(argc, argv);
    return status == 0 && g_ok ? 0 : 1;
}
