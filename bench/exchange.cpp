// One device exchange: the program's register read (PLOVA_lectura, the road
// every feature takes) against libmodbus's whole transaction, on the same
// plova-sim process in the same run, over Modbus TCP, RTU over TCP and a
// pseudo-terminal, and with the reply cut into chunks on its way back.
//
// The Delay hook skips the 0.15 s pauses the protocol mandates and nothing
// else: the TCP polls run their real length, so the figure is what the
// program spends beyond those pauses.
#include "bench/bench_util.h"
#include "bench/chunk_relay.h"
#include "device/comandos_plova.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/tcp.h"
#include "platform/util.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using bench::Clock;

constexpr int kRounds = 40; // program and libmodbus take turns, in blocks
constexpr int kBlock = 10;  // timed exchanges per block
constexpr int kWarmUp = 3;  // untimed exchanges at the start of each block
constexpr int kChunks = 3;  // parts of a reply through the chunk relay
constexpr auto kChunkGap = std::chrono::microseconds(300);
constexpr int kSlave = 1;

enum class Way { ModbusTcp, RtuTcp, Serial };

// One side of the comparison: opens its link, runs one read, closes.
struct Client {
    std::function<bool()> open;
    std::function<bool(int first, int count)> read;
    std::function<void()> close;
};

struct Samples {
    std::vector<double> seconds;
    int failed = 0;
};

void run_block(Client& c, int first, int count, Samples& s) {
    if (!c.open()) {
        s.failed += kBlock;
        return;
    }
    for (int i = 0; i < kWarmUp + kBlock; ++i) {
        const auto start = Clock::now();
        const bool ok = c.read(first, count);
        const double t = bench::seconds_since(start);
        if (i < kWarmUp) continue;
        if (ok)
            s.seconds.push_back(t);
        else
            ++s.failed;
    }
    c.close();
}

// ---- the program ----

Client program(Way way, uint16_t port, const std::string& pty_com_path) {
    Client c;
    c.open = [=] {
        if (way == Way::Serial) {
            WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", pty_com_path);
            Puerto = 1;
            var_IP.clear();
            var_TCP_Puerto = -1;
            return Veko_Abrir_Puerto(Puerto, 9600, 8, 2, 1, 0, var_IP) == 0;
        }
        Puerto = PRIMER_PUERTO_TCP;
        var_IP = "127.0.0.1";
        // Modbus TCP is chosen by TCP port 502: send it to the device's port.
        var_TCP_Puerto = way == Way::ModbusTcp ? 502 : port;
        platform::setTcpPortRedirect(502, way == Way::ModbusTcp ? port : 0);
        return Veko_Abrir_Puerto(Puerto, 0, 0, 0, 0, var_TCP_Puerto, var_IP) == 0;
    };
    c.read = [](int first, int count) {
        return PLOVA_lectura(Puerto, kSlave, envio, recibo, first, count) == 0;
    };
    c.close = [] { Veko_Cerrar_Puerto(Puerto); };
    return c;
}

// ---- libmodbus ----

Client reference(Way way, uint16_t port, const std::string& pty) {
    auto ctx = std::make_shared<modbus_t*>(nullptr);
    Client c;
    c.open = [=] {
        if (way == Way::ModbusTcp) {
            *ctx = modbus_new_tcp("127.0.0.1", port);
            if (*ctx == nullptr || modbus_connect(*ctx) != 0) return false;
        } else if (way == Way::Serial) {
            *ctx = modbus_new_rtu(pty.c_str(), 9600, 'E', 8, 1);
            if (*ctx == nullptr || modbus_connect(*ctx) != 0) return false;
        } else {
            // RTU frames on a TCP stream: libmodbus's RTU backend reads and
            // writes its descriptor with plain read/write, so a socket will do.
            *ctx = modbus_new_rtu("rtu-over-tcp", 9600, 'E', 8, 1);
            const int fd = bench::connect_loopback(port);
            if (*ctx == nullptr || fd < 0) return false;
            modbus_set_socket(*ctx, fd);
        }
        return modbus_set_slave(*ctx, kSlave) == 0;
    };
    c.read = [=](int first, int count) {
        uint16_t regs[125];
        return modbus_read_registers(*ctx, first, count, regs) == count;
    };
    c.close = [=] {
        if (*ctx == nullptr) return;
        if (way == Way::RtuTcp) {
            ::close(modbus_get_socket(*ctx));
            modbus_set_socket(*ctx, -1);
        } else {
            modbus_close(*ctx);
        }
        modbus_free(*ctx);
        *ctx = nullptr;
    };
    return c;
}

// ---- a minimal C master: one blocking write, reads until the reply is whole ----

uint16_t crc16(const uint8_t* p, size_t n) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

Client minimal(Way way, uint16_t port) {
    auto fd = std::make_shared<int>(-1);
    auto tid = std::make_shared<uint16_t>(0);
    Client c;
    c.open = [=] { return (*fd = bench::connect_loopback(port)) >= 0; };
    c.read = [=](int first, int count) {
        uint8_t req[12];
        uint8_t rep[300];
        size_t req_len = 0;
        size_t rep_len = 0;
        const uint8_t pdu[] = {kSlave,
                               3,
                               static_cast<uint8_t>(first >> 8),
                               static_cast<uint8_t>(first),
                               0,
                               static_cast<uint8_t>(count)};
        if (way == Way::ModbusTcp) {
            ++*tid;
            const uint8_t head[] = {
                static_cast<uint8_t>(*tid >> 8), static_cast<uint8_t>(*tid), 0, 0, 0, 6};
            std::memcpy(req, head, 6);
            std::memcpy(req + 6, pdu, 6);
            req_len = 12;
            rep_len = 9 + 2 * static_cast<size_t>(count);
        } else {
            std::memcpy(req, pdu, 6);
            const uint16_t crc = crc16(req, 6);
            req[6] = static_cast<uint8_t>(crc);
            req[7] = static_cast<uint8_t>(crc >> 8);
            req_len = 8;
            rep_len = 5 + 2 * static_cast<size_t>(count);
        }
        if (::write(*fd, req, req_len) != static_cast<ssize_t>(req_len)) return false;
        for (size_t got = 0; got < rep_len;) {
            const ssize_t r = ::read(*fd, rep + got, rep_len - got);
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return true;
    };
    c.close = [=] {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    };
    return c;
}

const char* name(Way way) {
    switch (way) {
    case Way::ModbusTcp:
        return "Modbus TCP";
    case Way::RtuTcp:
        return "RTU over TCP";
    case Way::Serial:
        return "pseudo-terminal";
    }
    return "?";
}

// Only the figures whose name holds this text (the first argument, if any).
std::string only;

void compare(Way way, uint16_t port, const std::string& pty, int first, int count,
             const std::string& what, const std::string& goal, bool floor = false) {
    const std::string figure = std::string(name(way)) + ", " + what;
    if (figure.find(only) == std::string::npos) return;
    Client ours = program(way, port, pty);
    Client theirs = floor ? minimal(way, port) : reference(way, port, pty);
    Samples a, b;
    for (int r = 0; r < kRounds; ++r) {
        run_block(ours, first, count, a);
        run_block(theirs, first, count, b);
    }
    const double ma = bench::median(a.seconds);
    const double mb = bench::median(b.seconds);
    std::string mine = bench::duration(ma);
    std::string ref = floor ? std::string("minimal C master: ") + bench::duration(mb)
                            : std::string("libmodbus ") + (way == Way::ModbusTcp ? "TCP" : "RTU") +
                                  ": " + bench::duration(mb);
    if (a.failed) mine += " (" + std::to_string(a.failed) + " failed)";
    if (b.failed) ref += " (" + std::to_string(b.failed) + " failed)";
    bench::row(figure, mine, ref, bench::ratio(ma, mb), goal);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1) only = argv[1];
    QTemporaryDir store;
    platform::setRegistryFileOverride(store.filePath("registry.reg").toStdString());
    // Only the pauses the protocol mandates are skipped; every other wait is real.
    platform::setDelayHook([](double s) { return std::abs(s - PAUSA) < 1e-9 ? 0.0 : s; });

    bench::Device device({"--tcp", "0", "--rtu-tcp", "0", "--pty", store.filePath("com")});
    if (!device.ready()) {
        std::fprintf(stderr, "bench_exchange: plova-sim did not start\n");
        return 1;
    }
    const std::string goal_tcp = "≤ 1.10×";
    const std::string goal_pty = "≤ 1.2×";
    // The loopback floor: the program and a minimal C master, each against
    // a minimal server in its own process.
    {
        bench::FloorServer mbap("mbap");
        bench::FloorServer rtu("rtu");
        if (mbap.port() == 0 || rtu.port() == 0) {
            std::fprintf(stderr, "bench_exchange: bench_floor_server did not start\n");
            return 1;
        }
        compare(Way::ModbusTcp, mbap.port(), device.pty, 264, 2,
                "read of 2 registers, against a minimal server", "≤ 1.25×", true);
        compare(Way::RtuTcp, rtu.port(), device.pty, 264, 2,
                "read of 2 registers, against a minimal server", "≤ 1.25×", true);
    }
    for (const int count : {2, 30}) {
        const int first = count == 30 ? 14 : 264;
        const std::string what = "read of " + std::to_string(count) + " registers";
        compare(Way::ModbusTcp, device.mbap, device.pty, first, count, what, goal_tcp);
        compare(Way::RtuTcp, device.rtu, device.pty, first, count, what, goal_tcp);
        compare(Way::Serial, 0, device.pty, first, count, what, goal_pty);
    }
    const std::string split = "read of 30 registers, reply in " + std::to_string(kChunks) +
                              " chunks " + std::to_string(kChunkGap.count()) + " µs apart";
    {
        bench::ChunkRelay relay(device.mbap, kChunks, kChunkGap);
        compare(Way::ModbusTcp, relay.port(), device.pty, 14, 30, split, "≤ 5×");
    }
    {
        bench::ChunkRelay relay(device.rtu, kChunks, kChunkGap);
        compare(Way::RtuTcp, relay.port(), device.pty, 14, 30, split, "≤ 5×");
    }
    return 0;
}
