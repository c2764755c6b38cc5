// Endurance: the measurement panel left measuring and recording for many
// cycles against the in-process simulated device, one read in twenty failing
// at random and every failure answered as the operator would; and link churn,
// the link opened and closed a thousand times on each transport, openings
// that fail included. Each prints what the process holds at the start and at
// the end (resident memory, open descriptors, threads, timers) and, for the
// soak, the recording's lines against the complete cycles.
//
//   bench_soak soak serie|mbap|rtu CYCLES [SEED]
//   bench_soak churn OPENINGS
//
// Exit status 0 when every goal holds, 1 when one does not, 2 on bad usage.
// Pauses are shortened through the Delay hook (the protocol's pause skipped,
// the TCP poll 0.1 ms), the serial time-out through the COM time hook to
// 0.1 s, the wait between ticks after a popup to 5 ms, and the measuring
// interval to 2 ms, while the PC clock the program sees moves 5 s a cycle:
// what is left is the program's own work, cycle after cycle.
#include "app/callbacks.h"
#include "app/nucleo/enlace.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/tcp.h"
#include "platform/ui.h"
#include "platform/ui_seams.h"
#include "platform/util.h"
#include "settings/ajustes.h"
#include "sim/sim.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// ---- what the process holds ----

struct Holdings {
    long rssKiB = 0;
    int descriptors = 0;
    int threads = 0;
    int timers = 0;
};

long statusField(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == name) {
            long value = 0;
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// Timers registered with the event loop by the application's objects and by
// every window's object tree (the panels, their controls and timers).
int registeredTimers(const QObject* extra) {
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d) return -1;
    int n = 0;
    const auto count = [&](QObject* o) { n += static_cast<int>(d->registeredTimers(o).size()); };
    const auto tree = [&](QObject* root) {
        count(root);
        for (QObject* o : root->findChildren<QObject*>())
            count(o);
    };
    tree(QCoreApplication::instance());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parent()) tree(w);
    if (extra) tree(const_cast<QObject*>(extra));
    return n;
}

Holdings holdings(const QObject* extra) {
    Holdings h;
    h.rssKiB = statusField("VmRSS:");
    h.threads = static_cast<int>(statusField("Threads:"));
    h.descriptors = static_cast<int>(
        QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::System).size());
    h.timers = registeredTimers(extra);
    return h;
}

void print(const char* when, const Holdings& h) {
    std::printf("  %-28s resident %7.2f MiB, descriptors %3d, threads %2d, timers %2d\n", when,
                static_cast<double>(h.rssKiB) / 1024.0, h.descriptors, h.threads, h.timers);
    std::fflush(stdout);
}

// ---- the simulated device and the operator ----

sim::DeviceModel model;
sim::Slave slave{model, 1};
sim::Server* server = nullptr;

constexpr double kInterval = 0.002; // s between cycles, instead of 5 s
constexpr double kPoll = 0.0001;    // s per TCP poll (1,000 polls: 0.1 s without a reply)
constexpr double kSerialTimeout = 0.1;

enum class Via { Serie, Mbap, Rtu };

struct Operator {
    std::string csv;                  // the recording
    int depth = 0;                    // popups open now
    int stacked = 0;                  // popups shown over another
    int noAnswer = 0;                 // "no answer" popups dismissed
    int other = 0;                    // any other popup
    std::vector<std::string> unknown; // the first few others, to print
} op;

void usePopupHandler() {
    platform::setPopupHandler([](const platform::PopupRequest& r) {
        ++op.depth;
        if (op.depth > 1) ++op.stacked;
        // While the operator reads it, the program's own events go on, as
        // under a modal popup.
        platform::processEventsWithoutInput();
        --op.depth;
        using Kind = platform::PopupRequest::Kind;
        if (r.kind == Kind::File) return platform::PopupAnswer{1, op.csv};
        if (r.kind == Kind::Message && r.message == texto_etiqueta(TXT_SIN_RESPUESTA))
            ++op.noAnswer;
        else if (r.kind == Kind::Message) {
            ++op.other;
            if (op.unknown.size() < 5) op.unknown.push_back(r.title + " / " + r.message);
        }
        // The question on an existing recording: continue it (button 1).
        return platform::PopupAnswer{1, ""};
    });
}

int commit(int panel, int control) {
    int result = 0;
    CallCtrlCallback(panel, control, EVENT_COMMIT, 0, 0, &result);
    return result;
}

bool linkOpen() {
    return abierto == 1;
}

// Selects the port of `via` on the main panel, as the operator does; the
// TCP endpoint is Modbus TCP on 502 (redirected) or RTU over TCP on `port`.
void selectLink(Via via, uint16_t port) {
    const int numero = via == Via::Serie ? 1 : PRIMER_PUERTO_TCP;
    SetCtrlVal(panel_principal, MAIN_PORT, numero);
    commit(panel_principal, MAIN_PORT);
    if (via == Via::Serie) return;
    if (via == Via::Mbap) platform::setTcpPortRedirect(502, port);
    SetCtrlVal(panel_principal, MAIN_IP, "127.0.0.1");
    SetCtrlVal(panel_principal, MAIN_TCP_PORT, via == Via::Mbap ? 502 : static_cast<int>(port));
}

// ---- soak ----

struct Soak {
    Via via = Via::Serie;
    long target = 0;
    long cycles = 0;   // ticks of the measuring timer
    long complete = 0; // cycles that read all twelve and so were recorded
    long reads = 0;    // requests the device received
    long faults = 0;   // faults armed
    long reconnects = 0;
    long resumes = 0;
    bool closed = false;     // a TCP connection was closed by the device
    std::size_t closeAt = 0; // requests seen once the armed close has happened; 0: none armed
    std::mt19937 random;
    std::vector<sim::Fault> kinds;
    std::size_t decidedAt = 0;      // requests seen when the last fault was decided
    std::size_t requestsBefore = 0; // requests received before the simulator's log was emptied
    Holdings at1000;
} soak;

// Requests the device has received since the start.
std::size_t requestsSeen() {
    return soak.requestsBefore + server->requests().size();
}

// A connection the device closed stays closed until the operator opens the
// link again.
void noteClose(std::size_t seen) {
    if (soak.closeAt != 0 && seen >= soak.closeAt) {
        soak.closeAt = 0;
        soak.closed = true;
    }
}

// Before each request: one in twenty gets a fault of a kind the transport has.
double pauseHook(double s) {
    if (std::abs(s - INTERVALO_SONDEO) < 1e-9) return kPoll;
    const std::size_t seen = requestsSeen();
    noteClose(seen);
    if (seen != soak.decidedAt && !soak.closed) {
        soak.decidedAt = seen;
        if (soak.random() % 20 == 0) {
            const sim::Fault f = soak.kinds[soak.random() % soak.kinds.size()];
            slave.setFault(f, 1);
            ++soak.faults;
            // Known closed once the device has taken that request.
            if (soak.via != Via::Serie &&
                (f == sim::Fault::CloseMidWait || f == sim::Fault::CloseMidReply))
                soak.closeAt = seen + 1;
        }
    }
    return 0.0;
}

// Opens the measurement panel and starts recording into the same file, as the
// operator does after the link was opened again.
void openPanelAndRecord() {
    commit(panel_principal, MAIN_READINGS);
    SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, kInterval);
    commit(panel_salidas, MEASURE_RECORD);
}

// What the operator does once a popup has been dismissed: a link the device
// closed is closed and opened again (leaving the panel, which ends recording,
// and coming back to record on into the same file); measuring halted by a
// first read that failed is resumed.
void answerFailure() {
    if (soak.closed) {
        soak.closed = false;
        ++soak.reconnects;
        commit(panel_salidas, MEASURE_EXIT);
        commit(panel_principal, MAIN_LINK); // OFF
        commit(panel_principal, MAIN_LINK); // ON
        if (!linkOpen()) {
            std::fprintf(stderr, "bench_soak: the link did not open again\n");
            QuitUserInterface(1);
            return;
        }
        openPanelAndRecord();
        return;
    }
    int enabled = 1;
    GetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_ENABLED, enabled);
    if (!enabled) {
        ++soak.resumes;
        commit(panel_salidas, MEASURE_STOP);
    }
}

// The PC clock the program sees: it moves on by the measuring interval at
// every cycle, as it would over a shift, so that what the program keeps for
// a span of time (the trend's last hour) holds as many cycles as then.
std::time_t simulatedNow = std::time(nullptr);

std::tm simulatedClock() {
    std::tm t{};
    ::localtime_r(&simulatedNow, &t);
    return t;
}

int soakCycle(int panel, int control, int event, void* data, int d1, int d2) {
    if (event != EVENT_TIMER_TICK) return medida_continua(panel, control, event, data, d1, d2);
    simulatedNow += 5;
    // The cycle sets the 5 s interval only once it has read everything.
    SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, kInterval);
    const int before = op.noAnswer;
    const int r = medida_continua(panel, control, event, data, d1, d2);
    noteClose(requestsSeen());
    // The simulator logs every request it receives; the log is a test's
    // tool, not the program's memory: emptied after every cycle.
    soak.requestsBefore += server->requests().size();
    server->clearRequests();
    double interval = 0;
    GetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, interval);
    if (interval > 1.0) ++soak.complete;
    SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, kInterval);
    ++soak.cycles;
    if (soak.cycles == 1000) soak.at1000 = holdings(server);
    if (soak.cycles % 2000 == 0) {
        std::fprintf(stderr, "bench_soak: %ld cycles\n", soak.cycles);
    }
    if (soak.cycles >= soak.target) {
        // Done: the timer stays set, as at the start, but no longer ticks.
        SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, 3600.0);
        if (soak.cycles == soak.target) QuitUserInterface(0);
    } else if (op.noAnswer != before || soak.closed)
        QTimer::singleShot(0, qApp, answerFailure);
    return r;
}

long csvLines(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    long lines = 0;
    std::string line;
    while (std::getline(f, line))
        ++lines;
    return lines;
}

int runSoak(Via via, long cycles, unsigned seed, const QTemporaryDir& dir) {
    soak.via = via;
    soak.target = cycles;
    soak.random.seed(seed);
    using F = sim::Fault;
    // No answer, bad CRC, exception, cut short, a closed connection.
    switch (via) {
    case Via::Serie:
        soak.kinds = {F::Silent, F::BadCrc, F::Exception, F::ShortRead, F::CloseMidReply};
        break;
    case Via::Mbap: // no CRC on Modbus TCP
        soak.kinds = {F::Silent, F::Exception, F::ShortRead, F::CloseMidWait, F::CloseMidReply};
        break;
    case Via::Rtu:
        soak.kinds = {F::Silent,    F::BadCrc,       F::Exception,
                      F::ShortRead, F::CloseMidWait, F::CloseMidReply};
        break;
    }
    op.csv = dir.filePath("medidas.csv").toStdString();

    uint16_t port = 0;
    if (via == Via::Serie) {
        const std::string pty = server->openPty();
        if (pty.empty()) return 1;
        WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", pty);
    } else {
        port = via == Via::Mbap ? server->listenModbusTcp() : server->listenRtuOverTcp();
        if (port == 0) return 1;
    }
    selectLink(via, port);
    commit(panel_principal, MAIN_LINK);
    if (!linkOpen()) {
        std::fprintf(stderr, "bench_soak: the link did not open\n");
        return 1;
    }
    platform::setDelayHook(pauseHook);
    platform::setComTimeHook([](double s) { return s > 0 ? kSerialTimeout : s; });
    platform::setClockSource(simulatedClock);

    openPanelAndRecord();
    const Holdings start = holdings(server);
    const auto began = std::chrono::steady_clock::now();
    RunUserInterface();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // The operator answers the last failure too, so that the end is taken
    // with the link and the timer as at the start.
    int enabled = 1;
    GetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_ENABLED, enabled);
    if (soak.closed || !enabled) answerFailure();
    SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, 3600.0);
    for (int i = 0; i < 10; ++i)
        platform::waitWithoutInput(0.01);
    const Holdings end = holdings(server);
    commit(panel_salidas, MEASURE_EXIT);
    soak.reads = static_cast<long>(requestsSeen());

    const char* name = via == Via::Serie  ? "serial (pseudo-terminal)"
                       : via == Via::Mbap ? "Modbus TCP"
                                          : "RTU over TCP";
    const long lines = csvLines(op.csv) - 1; // the header
    std::printf("soak, %s: %ld cycles in %.0f s (%.2f ms each), %ld requests, %ld faults armed, "
                "%d \"no answer\" popups dismissed, %ld resumes, %ld reconnections\n",
                name, soak.cycles, seconds, 1e3 * seconds / static_cast<double>(soak.cycles),
                soak.reads, soak.faults, op.noAnswer, soak.resumes, soak.reconnects);
    print("at the start:", start);
    // A shorter run measures its growth from the start.
    const bool reached = soak.cycles >= 1000;
    if (reached) print("after 1,000 cycles:", soak.at1000);
    print("at the end:", end);
    const Holdings& base = reached ? soak.at1000 : start;
    const double growth = static_cast<double>(end.rssKiB - base.rssKiB) / 1024.0;
    std::printf("  memory growth %s: %+.2f MiB (goal ≤ 1 MiB); CSV lines %ld, "
                "complete cycles %ld; popups stacked %d; other popups %d\n",
                reached ? "after 1,000 cycles" : "from the start", growth, lines, soak.complete,
                op.stacked, op.other);
    for (const std::string& u : op.unknown)
        std::printf("  other popup: %s\n", u.c_str());
    const bool ok = growth <= 1.0 && end.descriptors == start.descriptors &&
                    end.threads == start.threads && lines == soak.complete && op.stacked == 0 &&
                    op.other == 0;
    std::printf("  goals %s\n", ok ? "met" : "NOT met");
    return ok ? 0 : 1;
}

// ---- churn ----

// A TCP port on 127.0.0.1 where nothing listens.
uint16_t closedPort() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
    const uint16_t port = s.serverPort();
    s.close();
    return port;
}

// Runs `step` `times` times, each from the event loop, as the operator's
// presses come: what a press leaves for the loop to finish (objects deleted
// later) is finished before the next.
void fromEventLoop(int times, const std::function<void()>& step) {
    int left = times;
    std::function<void()> next;
    next = [&] {
        if (left-- <= 0) {
            QuitUserInterface(0);
            return;
        }
        step();
        QTimer::singleShot(0, qApp, next);
    };
    QTimer::singleShot(0, qApp, next);
    RunUserInterface();
}

int runChurn(int openings) {
    const std::string pty = server->openPty();
    const uint16_t mbap = server->listenModbusTcp();
    const uint16_t rtu = server->listenRtuOverTcp();
    const uint16_t nowhere = closedPort();
    if (pty.empty() || mbap == 0 || rtu == 0 || nowhere == 0) return 1;
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", pty);

    struct Kind {
        const char* name;
        Via via;
        uint16_t port;
        bool opens;
        std::string device; // COM 1 mapped there
    };
    const Kind kinds[] = {
        {"serial", Via::Serie, 0, true, pty},
        {"serial, no such device", Via::Serie, 0, false, "/nonexistent/plova-com1"},
        {"Modbus TCP", Via::Mbap, mbap, true, pty},
        {"Modbus TCP, refused", Via::Mbap, nowhere, false, pty},
        {"RTU over TCP", Via::Rtu, rtu, true, pty},
        {"RTU over TCP, refused", Via::Rtu, nowhere, false, pty},
    };
    bool ok = true;
    for (const Kind& k : kinds) {
        WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", k.device);
        selectLink(k.via, k.port);
        int wrong = 0;
        const auto cycle = [&] {
            commit(panel_principal, MAIN_LINK);
            if (linkOpen() != k.opens) ++wrong;
            if (linkOpen()) commit(panel_principal, MAIN_LINK);
        };
        fromEventLoop(20, cycle); // warm-up
        const Holdings before = holdings(server);
        const int popups = op.other;
        fromEventLoop(openings, cycle);
        const Holdings after = holdings(server);
        const double growth = static_cast<double>(after.rssKiB - before.rssKiB) / 1024.0;
        const bool same = after.descriptors == before.descriptors &&
                          after.threads == before.threads && after.timers == before.timers;
        ok = ok && same && wrong == 0 && growth <= 0.25;
        std::printf("churn, %s: %d openings, %d failure popups, %d not as expected; resident "
                    "%.2f -> %.2f MiB (%+.2f), descriptors %d -> %d, threads %d -> %d, timers "
                    "%d -> %d\n",
                    k.name, openings, op.other - popups, wrong,
                    static_cast<double>(before.rssKiB) / 1024.0,
                    static_cast<double>(after.rssKiB) / 1024.0, growth, before.descriptors,
                    after.descriptors, before.threads, after.threads, before.timers, after.timers);
        std::fflush(stdout);
    }
    std::printf("churn: goals %s\n", ok ? "met" : "NOT met");
    return ok ? 0 : 1;
}

int usage() {
    std::fprintf(stderr, "usage: bench_soak soak serie|mbap|rtu CYCLES [SEED]\n"
                         "       bench_soak churn OPENINGS\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    QTemporaryDir dir;
    platform::setRegistryFileOverride(dir.filePath("registry.reg").toStdString());
    WT_RegWriteString(WT_KEY_HKLM, ruta_clave(SECCION_IDIOMA), VALOR_IDIOMA, "2");
    if (InitCVIRTE(argc, argv) == 0) return 1;
    platform::setTickPauseAfterPopup(0.005);
    usePopupHandler();
    sim::Server device(slave);
    server = &device;

    registrar_callbacks();
    RegisterCtrlCallback("medida_continua", soakCycle);
    panel_principal = LoadPanel(0, "plova.uir", MAIN);
    auto tabla = Veko_AsignarIdioma();
    if (panel_principal < 0 || !tabla) return 1;
    etiqueta = std::move(*tabla);
    SetCtrlVal(panel_principal, MAIN_ID, 1);
    DisplayPanel(panel_principal);

    int result = 2;
    if (mode == "soak") {
        const std::string via = argv[2];
        const long cycles = argc > 3 ? std::atol(argv[3]) : 0;
        const unsigned seed = argc > 4 ? static_cast<unsigned>(std::atol(argv[4])) : 1u;
        if (cycles <= 0 || (via != "serie" && via != "mbap" && via != "rtu")) return usage();
        result = runSoak(via == "serie"  ? Via::Serie
                         : via == "mbap" ? Via::Mbap
                                         : Via::Rtu,
                         cycles, seed, dir);
    } else if (mode == "churn") {
        const int openings = std::atoi(argv[2]);
        if (openings <= 0) return usage();
        result = runChurn(openings);
    } else {
        return usage();
    }
    if (linkOpen()) commit(panel_principal, MAIN_LINK);
    DiscardPanel(panel_principal);
    server = nullptr;
    return result;
}
