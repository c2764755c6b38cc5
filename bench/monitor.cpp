// What the traffic monitor costs as its list fills, with the monitor open on
// a real window and its list holding 5,000 lines (the most it keeps, so each
// line added also drops the oldest):
//
// - a read: one register read through the program's own road
//   (PLOVA_lectura), in runs of reads following one another as fast as the
//   device answers, against the same runs from an emptied list. The CPU time
//   of the process over each read, whatever the window did meanwhile
//   included (it takes the lines in batches, at most ten a second); the mean,
//   so that those batches count spread over the reads. CPU rather than wall
//   time: the device's share of a read is another process's, and a shared
//   machine's load moves the wall time by more than what is measured.
// - one update of the window: two lines added (and two dropped), the layout
//   and repaint that follow, against the same with the window just full. CPU
//   time again, the wait for the batch being idle.
//
// The device is plova-sim on a pseudo-terminal, a process of its own. The
// Delay hook skips the 0.15 s pauses the protocol mandates and nothing else.
#include "app/herramientas/monitor.h"
#include "app/callbacks.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "bench/bench_util.h"
#include "device/comandos_plova.h"
#include "i18n/idioma.h"
#include "link/observador.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/ui_seams.h"
#include "platform/util.h"
#include "settings/ajustes.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <ctime>

namespace {

constexpr int kRounds = 10;       // the two states take turns
constexpr int kReads = 400;       // timed reads per turn: longer than a few batches
constexpr int kUpdates = 10;      // timed window updates per turn
constexpr int kWindowLines = 100; // more than the window shows at once
constexpr int kFirst = 264;       // a read of 2 registers, as the measurement cycle makes
constexpr int kCount = 2;

int failed = 0;

double cpu_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double mean(const std::vector<double>& v) {
    double total = 0;
    for (double x : v)
        total += x;
    return v.empty() ? 0 : total / static_cast<double>(v.size());
}

void press(int control) {
    CallCtrlCallback(panel_monitor, control, EVENT_COMMIT, 0, 0, nullptr);
}

int listed() {
    int n = 0;
    GetNumListItems(panel_monitor, MONITOR_LIST, n);
    return n;
}

const QAbstractItemModel* rows() {
    return static_cast<QAbstractItemView*>(platform::controlWidget(panel_monitor, MONITOR_LIST))
        ->model();
}

// The window shows what the list holds: as many rows, the last one the
// list's last line.
bool window_up_to_date() {
    const int n = rows()->rowCount();
    if (n != listed()) return false;
    if (n == 0) return true;
    std::string last;
    GetLabelFromIndex(panel_monitor, MONITOR_LIST, n - 1, last);
    return rows()->index(n - 1, 0).data().toString().toStdString() == last;
}

// Lets the window catch up and paint what it changed, sleeping until its
// rows change so that the wait costs no CPU.
void settle() {
    QEventLoop loop;
    const auto quit = [&loop] { loop.quit(); };
    QObject::connect(rows(), &QAbstractItemModel::rowsInserted, &loop, quit);
    QObject::connect(rows(), &QAbstractItemModel::modelReset, &loop, quit);
    QTimer limit;
    QObject::connect(&limit, &QTimer::timeout, &loop, quit);
    limit.start(1000);
    for (int i = 0; i < 5 && !window_up_to_date(); ++i)
        loop.exec();
    platform::processEventsWithoutInput();
    platform::processEventsWithoutInput();
}

// Two lines, a request as the link tells it to the monitor.
void tell_two_lines() {
    static int n = 0;
    std::vector<uint8_t> frame = {1, 6, 0, 12, 0, 0, 0, 0};
    for (int k = 0; k < 2; ++k, ++n) {
        frame[4] = static_cast<uint8_t>(n >> 8);
        frame[5] = static_cast<uint8_t>(n & 0xFF);
        observador_enlace(AvisoEnlace{SucesoEnlace::Enviada, Entramado::Rtu, frame, 0});
    }
}

void fill(int lines = static_cast<int>(MAX_LINEAS_MONITOR)) {
    while (listed() < lines)
        tell_two_lines();
    settle();
}

void empty_list() {
    press(MONITOR_CLEAR);
    settle();
}

// A run of reads from a list filled to 5,000 lines, or from an empty one
// (which then holds 800 lines by the end of the run).
// A run of reads from a list filled to 5,000 lines, or from an emptied one.
// CPU seconds of each read, with whatever the window did during it.
void reads(bool full, std::vector<double>& cpu) {
    if (full)
        fill();
    else
        empty_list();
    for (int i = 0; i < kReads; ++i) {
        const double start = cpu_seconds();
        if (PLOVA_lectura(Puerto, 1, envio, recibo, kFirst, kCount) != 0) ++failed;
        cpu.push_back(cpu_seconds() - start);
    }
}

void updates(int lines, std::vector<double>& seconds) {
    for (int i = 0; i < kUpdates; ++i) {
        if (listed() > lines + 50 || lines == 0) empty_list();
        fill(lines);
        const double start = cpu_seconds();
        tell_two_lines();
        settle();
        seconds.push_back(cpu_seconds() - start);
    }
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir store;
    platform::setRegistryFileOverride(store.filePath("registry.reg").toStdString());
    WT_RegWriteString(WT_KEY_HKLM, ruta_clave(SECCION_IDIOMA), VALOR_IDIOMA, "2");
    if (InitCVIRTE(argc, argv) == 0) return 1;
    platform::setPopupHandler(
        [](const platform::PopupRequest&) { return platform::PopupAnswer{}; });
    // Only the pauses the protocol mandates are skipped; every other wait is real.
    platform::setDelayHook([](double s) { return std::abs(s - PAUSA) < 1e-9 ? 0.0 : s; });

    bench::Device device({"--pty", store.filePath("com")});
    if (!device.ready()) {
        std::fprintf(stderr, "bench_monitor: plova-sim did not start\n");
        return 1;
    }
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", device.pty);

    registrar_callbacks();
    panel_principal = LoadPanel(0, "plova.uir", MAIN);
    auto tabla = Veko_AsignarIdioma();
    if (panel_principal < 0 || !tabla) return 1;
    etiqueta = std::move(*tabla);
    DisplayPanel(panel_principal);
    Puerto = 1;
    var_IP.clear();
    var_TCP_Puerto = -1;
    if (Veko_Abrir_Puerto(Puerto, 9600, 8, 2, 1, 0, var_IP) != 0) {
        std::fprintf(stderr, "bench_monitor: cannot open %s\n", device.pty.c_str());
        return 1;
    }
    monitor_trafico(0, 0, nullptr, panel_principal);
    if (panel_monitor <= 0) return 1;
    settle();

    std::vector<double> read_empty, read_full, update_window, update_full;
    bool kept = true;
    reads(true, read_full); // warm-up
    read_full.clear();
    for (int r = 0; r < kRounds; ++r) {
        reads(false, read_empty);
        reads(true, read_full);
        kept = kept && listed() == static_cast<int>(MAX_LINEAS_MONITOR);
        updates(kWindowLines, update_window);
        updates(static_cast<int>(MAX_LINEAS_MONITOR), update_full);
    }
    press(MONITOR_CLOSE);
    Veko_Cerrar_Puerto(Puerto);

    std::string ours = bench::duration(mean(read_full));
    if (failed) ours += " (" + std::to_string(failed) + " reads failed)";
    if (!kept) ours += " (the list did not stay full)";
    bench::row("pseudo-terminal, read of 2 registers with the traffic monitor open and 5,000 "
               "lines listed: CPU per read, the window's updates included (mean)",
               ours,
               "the same from an emptied list (" + std::to_string(2 * kReads) +
                   " lines by the end): " + bench::duration(mean(read_empty)),
               bench::ratio(mean(read_full), mean(read_empty)), "≤ 1.1×");
    bench::row(
        "one update of the traffic monitor's window, 5,000 lines listed: two lines added "
        "and two dropped, layout and repaint (CPU, median)",
        bench::duration(bench::median(update_full)),
        "the same with " + std::to_string(kWindowLines) +
            " lines listed (the window full): " + bench::duration(bench::median(update_window)),
        bench::ratio(bench::median(update_full), bench::median(update_window)), "-");
    return failed > 0 || !kept ? 1 : 0;
}
