// The measurement panel at work, with the program's own callbacks on real
// widgets: the time of one measurement cycle (twelve reads) on a 9600-baud
// line emulated with its real byte time, against the floor the line and the
// mandated pauses set; and the CPU the program uses while it measures
// continuously (its timer running as an operator leaves it), on that line
// and on Modbus TCP. No Delay hook: every pause runs its real length.
//
// The device is plova-sim, the line is bench_line; both run as processes of
// their own.
#include "app/callbacks.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "bench/bench_util.h"
#include "i18n/idioma.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/tcp.h"
#include "platform/ui.h"
#include "platform/ui_seams.h"
#include "settings/ajustes.h"

#include <QTemporaryDir>
#include <QThread>

#include <modbus/modbus.h>
#include <sys/resource.h>

#include <thread>

namespace {

constexpr long kBaud = 9600;
constexpr int kBitsPerByte = 11; // start, 8 data, parity, stop
constexpr int kCycles = 6;       // timed cycles on the line
constexpr int kPeriods = 2;      // whole timer periods of continuous measuring

// The reads of a cycle, in order: first register and count.
struct Read {
    int first;
    int count;
};
constexpr Read kReads[] = {{14, 30}, {52, 8},  {264, 2}, {306, 2}, {318, 2}, {330, 2},
                           {342, 2}, {288, 2}, {312, 2}, {324, 2}, {336, 2}, {348, 2}};

// Line time of one cycle: each request is 8 bytes, each reply 5 + 2n.
double line_floor() {
    int bytes = 0;
    for (const Read& r : kReads)
        bytes += 8 + 5 + 2 * r.count;
    const double reads = static_cast<double>(std::size(kReads));
    return bytes * kBitsPerByte / static_cast<double>(kBaud) + reads * PAUSA;
}

double cpu_seconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Every cycle the panel's timer (or the benchmark) runs goes through here.
struct Cycles {
    std::vector<double> seconds;
    std::vector<double> ended_wall; // when each cycle ended, since start
    std::vector<double> ended_cpu;  // process CPU seconds at that moment
    int stop_after = -1;            // ends the event loop after that many cycles
    bench::Clock::time_point start = bench::Clock::now();
} cycles;

int timed_cycle(int panel, int control, int event, void* data, int d1, int d2) {
    const auto begin = bench::Clock::now();
    const int r = medida_continua(panel, control, event, data, d1, d2);
    if (event != EVENT_TIMER_TICK) return r;
    cycles.seconds.push_back(bench::seconds_since(begin));
    cycles.ended_wall.push_back(bench::seconds_since(cycles.start));
    cycles.ended_cpu.push_back(cpu_seconds());
    if (static_cast<int>(cycles.seconds.size()) == cycles.stop_after) QuitUserInterface(0);
    return r;
}

int failed_reads = 0;

bool open_link(bool tcp, uint16_t mbap_port) {
    if (!tcp) {
        Puerto = 1;
        velocidad = static_cast<int>(kBaud);
        var_IP.clear();
        var_TCP_Puerto = -1;
        return Veko_Abrir_Puerto(Puerto, velocidad, 8, 2, 1, 0, var_IP) == 0;
    }
    Puerto = PRIMER_PUERTO_TCP;
    var_IP = "127.0.0.1";
    var_TCP_Puerto = 502;
    platform::setTcpPortRedirect(502, mbap_port);
    return Veko_Abrir_Puerto(Puerto, 0, 0, 0, 0, var_TCP_Puerto, var_IP) == 0;
}

// Opens the measurement panel as its button does.
bool open_panel() {
    int result = 0;
    return CallCtrlCallback(panel_principal, MAIN_READINGS, EVENT_COMMIT, 0, 0, &result) == 0 &&
           result == 0;
}

void close_panel() {
    CallCtrlCallback(panel_salidas, MEASURE_EXIT, EVENT_COMMIT, 0, 0, nullptr);
    Veko_Cerrar_Puerto(Puerto);
}

void time_cycles() {
    cycles = {};
    open_panel();
    SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_ENABLED, 0);
    CallCtrlCallback(panel_salidas, MEASURE_TIMER, EVENT_TIMER_TICK, 0, 0, nullptr); // warm-up
    cycles.seconds.clear();
    for (int i = 0; i < kCycles; ++i)
        CallCtrlCallback(panel_salidas, MEASURE_TIMER, EVENT_TIMER_TICK, 0, 0, nullptr);
    close_panel();
    const double ours = bench::median(cycles.seconds);
    const double floor = line_floor();
    bench::row("measurement cycle (12 reads) on an emulated 9600-baud line", bench::duration(ours),
               "floor, line time + 12 × 0.15 s: " + bench::duration(floor),
               bench::ratio(ours, floor), "≤ 1.02×");
}

// The same cycle by libmodbus on the same line: each read, then a 0.15 s
// sleep on a precise clock. What the line, the relay and the device leave
// above the floor, without the program.
void reference_cycles(const std::string& line) {
    modbus_t* ctx = modbus_new_rtu(line.c_str(), kBaud, 'E', 8, 1);
    if (ctx == nullptr || modbus_connect(ctx) != 0 || modbus_set_slave(ctx, 1) != 0) {
        std::fprintf(stderr, "bench_cycle: libmodbus cannot open %s\n", line.c_str());
        if (ctx) modbus_free(ctx);
        return;
    }
    std::vector<double> seconds;
    int failed = 0;
    for (int i = 0; i <= kCycles; ++i) {
        const auto begin = bench::Clock::now();
        for (const Read& r : kReads) {
            uint16_t regs[125];
            if (modbus_read_registers(ctx, r.first, r.count, regs) != r.count) ++failed;
            const auto until = bench::Clock::now() + std::chrono::microseconds(150000);
            std::this_thread::sleep_until(until);
        }
        if (i > 0) seconds.push_back(bench::seconds_since(begin)); // the first warms up
    }
    modbus_close(ctx);
    modbus_free(ctx);
    const double theirs = bench::median(seconds);
    const double floor = line_floor();
    std::string figure = "the same cycle by libmodbus, each read followed by a 0.15 s sleep";
    if (failed > 0) figure += " (" + std::to_string(failed) + " reads failed)";
    bench::row(figure, bench::duration(theirs), "floor: " + bench::duration(floor),
               bench::ratio(theirs, floor), "-");
}

// CPU over whole timer periods: from the end of the first cycle to the end
// of the last, each period being the 5 s interval and the cycle after it.
void measure_cpu(const std::string& what) {
    cycles = {};
    cycles.stop_after = 1 + kPeriods;
    open_panel();
    RunUserInterface();
    close_panel();
    const double wall = cycles.ended_wall.back() - cycles.ended_wall.front();
    const double cpu = cycles.ended_cpu.back() - cycles.ended_cpu.front();
    char text[64];
    std::snprintf(text, sizeof text, "%.2f%% of a core (%.0f ms in %.1f s)", 100 * cpu / wall,
                  cpu * 1e3, wall);
    bench::row("CPU while measuring continuously, " + what, text, "-", "-", "< 1%");
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir store;
    platform::setRegistryFileOverride(store.filePath("registry.reg").toStdString());
    WT_RegWriteString(WT_KEY_HKLM, ruta_clave(SECCION_IDIOMA), VALOR_IDIOMA, "1");
    if (InitCVIRTE(argc, argv) == 0) return 1;
    // A read that fails would stop on its popup: count it instead.
    platform::setPopupHandler([](const platform::PopupRequest&) {
        ++failed_reads;
        return platform::PopupAnswer{};
    });

    bench::Device device({"--tcp", "0", "--pty", store.filePath("device")});
    if (!device.ready()) {
        std::fprintf(stderr, "bench_cycle: plova-sim did not start\n");
        return 1;
    }
    const QString line_path = store.filePath("com1");
    QProcess line;
    line.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    line.start(QCoreApplication::applicationDirPath() + "/bench_line",
               {QString::fromStdString(device.pty), line_path, QString::number(kBaud)});
    if (!line.waitForReadyRead(5000) || !line.readLine().startsWith("ready")) {
        std::fprintf(stderr, "bench_cycle: bench_line did not start\n");
        return 1;
    }
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", line_path.toStdString());

    registrar_callbacks();
    RegisterCtrlCallback("medida_continua", timed_cycle);
    panel_principal = LoadPanel(0, "plova.uir", MAIN);
    auto tabla = Veko_AsignarIdioma();
    if (panel_principal < 0 || !tabla) return 1;
    etiqueta = std::move(*tabla);
    SetCtrlVal(panel_principal, MAIN_ID, 1);
    DisplayPanel(panel_principal);

    if (!open_link(false, 0)) return 1;
    time_cycles();
    reference_cycles(line_path.toStdString());
    if (!open_link(false, 0)) return 1;
    measure_cpu("serial at 9600 baud (emulated line)");
    if (!open_link(true, device.mbap)) return 1;
    measure_cpu("Modbus TCP");
    if (failed_reads > 0) std::fprintf(stderr, "bench_cycle: %d reads failed\n", failed_reads);

    line.terminate();
    line.waitForFinished(3000);
    return failed_reads > 0 ? 1 : 0;
}
