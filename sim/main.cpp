// plova-sim: the simulated device as a tool, for running the program against
// it without hardware.
#include "sim/sim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// Self-pipe: the signal handler writes to [1] and the event loop watches [0]. Both are -1 until
// quitOnSignals opens them.
int signalPipe[2] = {-1, -1};

// Does nothing but a write, which may run inside a signal handler. The quit itself happens later,
// on the event loop.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so the server is torn down (and its
// link removed) as on a normal exit.
bool quitOnSignals(QCoreApplication& app) {
    // On failure nothing is installed, and main stops with a usage error.
    if (::pipe2(signalPipe, O_CLOEXEC) != 0) return false;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    // Drains one byte per activation and quits. A second signal only wakes the notifier again.
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal carry on instead of failing with
    // EINTR. SIGPIPE is then ignored, so writing to a peer that has gone fails rather than ending
    // the process.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    return true;
}

// Parses a base-10 int within [lowest, highest]. Text that does not parse, or lies outside the
// range, gives nullopt.
std::optional<int> number(const QString& text, int lowest, int highest) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < lowest || v > highest) return std::nullopt;
    return v;
}

// A device of --device ID[:BAUD].
struct DeviceSpec {
    // Baud 0 means the device answers at any line rate.
    int address = 1;
    int baud = 0;
};

// Example: "5:9600" gives {5, 9600} and "17" gives {17, 0}. "5:9600:1", "0" and "5:" give nullopt,
// the last because an empty rate does not parse.
std::optional<DeviceSpec> deviceSpec(const QString& text) {
    const QStringList parts = text.split(':');
    if (parts.size() > 2) return std::nullopt;
    const auto id = number(parts[0], 1, 247);
    if (!id) return std::nullopt;
    DeviceSpec spec{*id, 0};
    if (parts.size() == 2) {
        const auto baud = number(parts[1], 1, 1000000);
        if (!baud) return std::nullopt;
        spec.baud = *baud;
    }
    return spec;
}

// Registers 0-1 hold the serial number as eight BCD digits.
void setSerialNumber(sim::DeviceModel& model, long serial) {
    // Digits are taken lowest first. Digits 0-3 fill words[1] and digits 4-7 fill words[0], each
    // in nibble digit % 4. Example: 20230418 gives words[0] = 0x2023 and words[1] = 0x0418. Digits
    // beyond the eighth are lost.
    uint16_t words[2] = {0, 0};
    for (int digit = 0; digit < 8; ++digit) {
        const int word = 1 - digit / 4;
        words[word] = static_cast<uint16_t>(words[word] | ((serial % 10) << (4 * (digit % 4))));
        serial /= 10;
    }
    model.setReg(0, words[0]);
    model.setReg(1, words[1]);
}

// Exit status 2 marks a bad command line. Failures while setting up transports return 1 instead.
int usageError(const QString& message) {
    std::fprintf(stderr, "plova-sim: %s (see --help)\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("plova-sim");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Simulated PLOVA JOR device: a Modbus slave (functions 3, 6 and 16) with the device's\n"
        "registers, a running clock, moving measurements and a tariff calendar. Writes last\n"
        "until it stops; registers it does not hold answer with exception 2.\n"
        "\n"
        "At least one transport is needed. On start it prints where it serves, one line each:\n"
        "  serial: /dev/pts/N (linked at LINKPATH)\n"
        "  modbus-tcp: HOST:PORT\n"
        "  rtu-over-tcp: HOST:PORT\n"
        "A port of 0 picks a free one. The program speaks Modbus TCP to TCP port 502 and RTU\n"
        "over TCP to any other port. SIGINT or SIGTERM stops it and removes the link.\n"
        "\n"
        "Default registers: serial number 20230417 (0-1), identity = --address (2), baud rate\n"
        "9600 (3), SO 1000.0 (9-10), weekend profile 7 (12), measurements (14-43, 52-59 and\n"
        "single floats in 264-349), clock from the PC's local time (60-63), day profiles\n"
        "768-863 (1: 00:00 t1, 08:00 t2, 22:00 t3; 2: 00:00 t1, 07:00 t2, 23:00 t3; 7: 00:00 t1)\n"
        "and seasons 864-875 (1 Jan profile 1, 1 Jun profile 2). A new identity written to\n"
        "register 2 is read back, but the device answers at it only after a restart with it.\n"
        "\n"
        "Several devices on one line: give --device once per device, as ID or ID:BAUD. Each has\n"
        "registers of its own; the serial numbers count up from 20230417 in the order given.\n"
        "On the pseudo-terminal a device with a BAUD answers only requests sent while the\n"
        "program has set the line to that rate (other requests reach it as noise); without\n"
        "one it answers at any rate. Over TCP every device answers, as behind a gateway. A\n"
        "request to address 0 is answered by the first device given that hears it.\n"
        "\n"
        "Examples:\n"
        "  plova-sim --pty /tmp/plova-com1      (map COM 1 to /tmp/plova-com1 in the program)\n"
        "  plova-sim --rtu-tcp 5020 --log\n"
        "  plova-sim --pty /tmp/plova-com1 --device 5:9600 --device 17:2400 --device 30:9600");
    parser.addHelpOption();
    // With a default value, value(address) is "1" when the option is absent, while isSet stays
    // false, which the --device conflict check relies on.
    const QCommandLineOption address("address", "Slave address, 1-255 (default 1).", "N", "1");
    const QCommandLineOption baud("baud", "Answer only at this line rate (default: any).", "BAUD");
    const QCommandLineOption device(
        "device", "A device on the line: address 1-247, and the rate it answers at. Repeatable.",
        "ID[:BAUD]");
    const QCommandLineOption pty("pty", "Serve RTU on a pseudo-terminal linked at LINKPATH.",
                                 "LINKPATH");
    const QCommandLineOption tcp("tcp", "Serve Modbus TCP (MBAP) on PORT.", "PORT");
    const QCommandLineOption rtuTcp("rtu-tcp", "Serve RTU frames over TCP on PORT.", "PORT");
    const QCommandLineOption host("host", "Address to listen on (default 127.0.0.1).", "ADDR",
                                  "127.0.0.1");
    const QCommandLineOption log("log", "Log every frame in hex on stderr.");
    parser.addOptions({address, baud, device, pty, tcp, rtuTcp, host, log});
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return usageError("unexpected argument " + parser.positionalArguments().first());

    // One spec per --device, in the order given. The first becomes the Server's own slave, and the
    // rest are added after it.
    std::vector<DeviceSpec> specs;
    for (const QString& text : parser.values(device)) {
        const auto spec = deviceSpec(text);
        if (!spec)
            return usageError("--device needs ID or ID:BAUD, ID from 1 to 247, BAUD above 0");
        specs.push_back(*spec);
    }
    if (!specs.empty() && (parser.isSet(address) || parser.isSet(baud)))
        return usageError("--device replaces --address and --baud: give one or the other");
    // Without --device there is one device, from --address (up to 255, wider than --device's 247)
    // and an optional --baud.
    if (specs.empty()) {
        const auto id = number(parser.value(address), 1, 255);
        if (!id) return usageError("--address needs a number from 1 to 255");
        DeviceSpec spec{*id, 0};
        if (parser.isSet(baud)) {
            const auto rate = number(parser.value(baud), 1, 1000000);
            if (!rate) return usageError("--baud needs a rate above 0");
            spec.baud = *rate;
        }
        specs.push_back(spec);
    }
    std::optional<int> tcpPort, rtuPort;
    // The assignment inside the condition parses the port only when the option is set. Otherwise
    // it stays nullopt, which the transport check below reads.
    if (parser.isSet(tcp) && !(tcpPort = number(parser.value(tcp), 0, 65535)))
        return usageError("--tcp needs a port from 0 to 65535");
    if (parser.isSet(rtuTcp) && !(rtuPort = number(parser.value(rtuTcp), 0, 65535)))
        return usageError("--rtu-tcp needs a port from 0 to 65535");
    if (!parser.isSet(pty) && !tcpPort && !rtuPort)
        return usageError("give at least one of --pty, --tcp, --rtu-tcp");
    if (!quitOnSignals(app)) return usageError("cannot watch for signals");

    // Declared before the server so they outlive it. Each slave refers to its model, and the
    // server refers to the slaves.
    std::vector<std::unique_ptr<sim::DeviceModel>> models;
    std::vector<std::unique_ptr<sim::Slave>> slaves;
    for (const DeviceSpec& spec : specs) {
        models.push_back(std::make_unique<sim::DeviceModel>());
        // The first model keeps its own serial number. The second gets 20230418 and the third
        // 20230419, since size() is 2 and 3 by then.
        if (models.size() > 1) setSerialNumber(*models.back(), 20230417L + models.size() - 1);
        slaves.push_back(
            std::make_unique<sim::Slave>(*models.back(), static_cast<uint8_t>(spec.address)));
        slaves.back()->setBaud(spec.baud);
    }
    sim::Server server(*slaves.front());
    for (std::size_t k = 1; k < slaves.size(); ++k)
        server.addSlave(*slaves[k]);
    server.setLogging(parser.isSet(log));
    const std::string where = parser.value(host).toStdString();

    if (parser.isSet(pty)) {
        const std::string link = parser.value(pty).toStdString();
        const std::string path = server.openPty(link);
        if (path.empty()) {
            std::fprintf(stderr, "plova-sim: cannot open a pseudo-terminal linked at %s\n",
                         link.c_str());
            return 1;
        }
        // An empty LINKPATH, as with --pty "", serves the pseudo-terminal without a link.
        if (link.empty())
            std::printf("serial: %s\n", path.c_str());
        else
            std::printf("serial: %s (linked at %s)\n", path.c_str(), link.c_str());
    }
    // Shared by both TCP transports, with `listen` as a Server member pointer. A bound port of 0
    // means failure; otherwise it is the real port, which differs from *port when 0 asked for a
    // free one.
    const auto serve = [&](std::optional<int> port, const char* name, auto listen) {
        if (!port) return true;
        const uint16_t bound = (server.*listen)(static_cast<uint16_t>(*port), where);
        if (bound == 0) {
            std::fprintf(stderr, "plova-sim: cannot listen for %s on %s:%d\n", name, where.c_str(),
                         *port);
            return false;
        }
        std::printf("%s: %s:%u\n", name, where.c_str(), static_cast<unsigned>(bound));
        return true;
    };
    if (!serve(tcpPort, "modbus-tcp", &sim::Server::listenModbusTcp)) return 1;
    if (!serve(rtuPort, "rtu-over-tcp", &sim::Server::listenRtuOverTcp)) return 1;
    // stdout is fully buffered when piped, so the served addresses are flushed before the loop
    // starts, for a reader waiting on them.
    std::fflush(stdout);

    return QCoreApplication::exec();
}
