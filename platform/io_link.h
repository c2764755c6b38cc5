// The contract between platform_io and the serial and TCP module
// (libplova_io_link). The module holds everything that needs Qt SerialPort
// and Qt Network, so a program maps those libraries only once it first uses
// a serial port or a TCP connection; platform_io loads it then, as it loads
// every module (module_loader.h), and forwards the calls of rs232.h and
// tcp.h to its table.
//
// Calls go one way, program to module, with one exception: the module's
// waits must be the program's one wait, and its settings and test seams stay
// with the program's public operations, so the table's first call hands the
// module those four functions.
#pragma once

#include "platform/module_interface.h"
#include "platform/open_failure.h"
#include "platform/serial_ports.h"
#include "platform/tcp.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::io_link {

inline constexpr char kInterface[] = "plova.io_link";
// 4: the serial port list. 5: the short wait for a reply on the socket.
constexpr int kVersion = 5;

// What the module uses of platform_io: the program's one way of waiting, and
// the settings and test seams that stay with the public operations.
struct Host {
    bool (*waitWithoutInput)(double seconds, const std::function<bool()>& until);
    std::string (*comDevicePath)(int port);
    double (*comTimeout)(double seconds); // the SetComTime seam applied
    unsigned (*tcpPort)(unsigned port);   // the TCP port redirect applied
};

// The module's table: after its header, the operations of rs232.h and
// tcp.h, with the same contracts.
struct Entries {
    modules::Header header; // kInterface, kVersion
    // Keeps `host` (which outlives the module); called once, before the rest.
    void (*start)(const Host* host);
    int (*openComConfig)(int port, const std::string& deviceName, long baudRate, int parity,
                         int dataBits, int stopBits);
    int (*closeCom)(int port);
    int (*comWrt)(int port, const uint8_t* buffer, int count);
    int (*comRd)(int port, uint8_t* buffer, int count);
    int (*setComTime)(int port, double seconds);
    int (*flushInQ)(int port);
    int (*flushOutQ)(int port);
    int (*connectToTCPServer)(unsigned* handle, unsigned port, const std::string& host,
                              tcpFuncPtr callback, void* callbackData, int timeoutMs);
    int (*disconnectFromTCPServer)(unsigned handle);
    int (*clientTCPWrite)(unsigned handle, const void* data, int count, int timeoutMs);
    int (*clientTCPRead)(unsigned handle, void* buffer, int count, int timeoutMs);
    int (*waitForTCPData)(unsigned handle, int timeoutMs);
    OpenFailure (*lastOpenFailure)();                // as open_failure.h says
    std::vector<SerialPortInfo> (*availablePorts)(); // QSerialPortInfo's list, unsorted
};

} // namespace platform::io_link
