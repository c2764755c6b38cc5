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
#include "device/comandos_plova.h"
#include "i18n/idioma.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/tcp.h"
#include "platform/ui.h"
#include "platform/ui_seams.h"
#include "platform/util.h"
#include "settings/ajustes.h"

#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>
#include <time.h>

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

// CPU seconds of the calling thread alone: the program's pauses run on the
// GUI thread, and Qt's other threads keep their own pace.
double thread_cpu_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Every cycle the panel's timer (or the benchmark) runs goes through here.
struct Cycles {
    std::vector<double> seconds;
    std::vector<double> ended_wall; // when each cycle ended, since start
    std::vector<double> ended_cpu;  // process CPU seconds at that moment
    int stop_after = -1;            // ends the event loop after that many cycles
    bench::Clock::time_point start = bench::Clock::now();
} cycles;

// When set, a tick runs this instead of a cycle: a probe that must run as
// the program's own work does, inside a callback.
std::function<void()> in_callback;

int timed_cycle(int panel, int control, int event, void* data, int d1, int d2) {
    if (in_callback && event == EVENT_TIMER_TICK) {
        in_callback();
        return 0;
    }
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
               bench::ratio(ours, floor), "≤ 1.005×");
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

// The protocol's 0.15 s pause as the wire sees it: reads over Modbus TCP
// from a minimal server, which times each reply sent to the next request's
// first byte; the program's reads (each ends with its pause) against
// libmodbus's, each followed by a 0.15 s sleep on a precise clock. Then the
// CPU one pause costs the program, alone.
void pause_on_the_wire() {
    constexpr int kReads = 21;
    constexpr double kPauseUs = PAUSA * 1e6;
    // RTU over TCP: Modbus TCP pauses after sending as well, so only this
    // framing has exactly one pause between a reply and the next request.
    bench::FloorServer floor("rtu");
    if (floor.port() == 0) {
        std::fprintf(stderr, "bench_cycle: bench_floor_server did not start\n");
        return;
    }
    const auto overshoot = [](std::vector<double> gaps, double* low, double* high) {
        for (double& g : gaps)
            g = (g - kPauseUs) / 1e3;
        *low = gaps.empty() ? 0 : *std::min_element(gaps.begin(), gaps.end());
        *high = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
        return bench::median(gaps);
    };
    Puerto = PRIMER_PUERTO_TCP;
    var_IP = "127.0.0.1";
    var_TCP_Puerto = floor.port(); // not 502: RTU framing
    if (Veko_Abrir_Puerto(Puerto, 0, 0, 0, 0, var_TCP_Puerto, var_IP) != 0) return;
    open_panel();
    SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_ENABLED, 0);
    in_callback = [] {
        for (int i = 0; i < kReads; ++i)
            if (PLOVA_lectura(Puerto, 1, envio, recibo, 264, 2) != 0) ++failed_reads;
    };
    CallCtrlCallback(panel_salidas, MEASURE_TIMER, EVENT_TIMER_TICK, 0, 0, nullptr);
    close_panel();
    double ours_low = 0, ours_high = 0;
    const double ours = overshoot(floor.gaps(), &ours_low, &ours_high);

    // libmodbus's RTU backend reads and writes its descriptor with plain
    // read and write, so a socket will do.
    modbus_t* ctx = modbus_new_rtu("rtu-over-tcp", 9600, 'E', 8, 1);
    const int fd = bench::connect_loopback(floor.port());
    if (ctx == nullptr || fd < 0) {
        std::fprintf(stderr, "bench_cycle: libmodbus cannot connect\n");
        if (ctx) modbus_free(ctx);
        return;
    }
    modbus_set_socket(ctx, fd);
    modbus_set_slave(ctx, 1);
    for (int i = 0; i < kReads; ++i) {
        uint16_t regs[2];
        if (modbus_read_registers(ctx, 264, 2, regs) != 2) ++failed_reads;
        std::this_thread::sleep_until(bench::Clock::now() + std::chrono::microseconds(150000));
    }
    ::close(fd);
    modbus_free(ctx);
    double theirs_low = 0, theirs_high = 0;
    const double theirs = overshoot(floor.gaps(), &theirs_low, &theirs_high);
    char mine[96], ref[96];
    std::snprintf(mine, sizeof mine, "%.3f ms (%.3f to %.3f)", ours, ours_low, ours_high);
    std::snprintf(ref, sizeof ref, "libmodbus, read then sleep: %.3f ms (%.3f to %.3f)", theirs,
                  theirs_low, theirs_high);
    bench::row("0.15 s pause on the wire (RTU over TCP), time beyond 0.15 s from reply to request",
               mine, ref, bench::ratio(ours, theirs), "≤ 0.3 ms");

    // The pauses of a measuring cycle come inside the timer's callback.
    std::vector<double> cpu;
    open_panel();
    SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_ENABLED, 0);
    in_callback = [&cpu] {
        for (int i = 0; i < kReads; ++i) {
            const double before = thread_cpu_seconds();
            Delay(PAUSA);
            cpu.push_back((thread_cpu_seconds() - before) * 1e6);
        }
    };
    CallCtrlCallback(panel_salidas, MEASURE_TIMER, EVENT_TIMER_TICK, 0, 0, nullptr);
    in_callback = nullptr;
    close_panel();
    std::vector<double> sleeping;
    for (int i = 0; i < kReads; ++i) {
        const double before = thread_cpu_seconds();
        std::this_thread::sleep_until(bench::Clock::now() + std::chrono::microseconds(150000));
        sleeping.push_back((thread_cpu_seconds() - before) * 1e6);
    }
    char cpu_text[64], sleep_text[64];
    std::snprintf(cpu_text, sizeof cpu_text, "%.0f µs (%.0f to %.0f)", bench::median(cpu),
                  *std::min_element(cpu.begin(), cpu.end()),
                  *std::max_element(cpu.begin(), cpu.end()));
    std::snprintf(sleep_text, sizeof sleep_text, "a 0.15 s sleep: %.0f µs",
                  bench::median(sleeping));
    bench::row("CPU of one 0.15 s pause (the GUI thread)", cpu_text, sleep_text, "-", "≤ 50 µs");
}

// CPU over whole timer periods: from the end of the first cycle to the end
// of the last, each period being the 5 s interval and the cycle after it.
void measure_cpu(const std::string& what, const std::string& goal) {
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
    bench::row("CPU while measuring continuously, " + what, text, "-", "-", goal);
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

    // "pause": the pause's figures alone.
    // "serial": the CPU while measuring on the emulated line alone.
    if (argc > 1 && std::string(argv[1]) == "serial") {
        if (!open_link(false, 0)) return 1;
        measure_cpu("serial at 9600 baud (emulated line)", "≤ 0.15 %");
        return failed_reads > 0 ? 1 : 0;
    }
    // "tcp": the CPU while measuring over Modbus TCP alone.
    if (argc > 1 && std::string(argv[1]) == "tcp") {
        if (!open_link(true, device.mbap)) return 1;
        measure_cpu("Modbus TCP", "≤ 0.10 %");
        return failed_reads > 0 ? 1 : 0;
    }
    if (argc > 1 && std::string(argv[1]) == "pause") {
        pause_on_the_wire();
        return failed_reads > 0 ? 1 : 0;
    }
    if (!open_link(false, 0)) return 1;
    time_cycles();
    reference_cycles(line_path.toStdString());
    if (!open_link(false, 0)) return 1;
    measure_cpu("serial at 9600 baud (emulated line)", "≤ 0.15 %");
    if (!open_link(true, device.mbap)) return 1;
    measure_cpu("Modbus TCP", "≤ 0.10 %");
    pause_on_the_wire();
    if (failed_reads > 0) std::fprintf(stderr, "bench_cycle: %d reads failed\n", failed_reads);

    line.terminate();
    line.waitForFinished(3000);
    return failed_reads > 0 ? 1 : 0;
}
