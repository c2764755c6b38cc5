// Serial ports by COM number, over QSerialPort. COM n opens the device path
// the settings store maps it to (key PORTS_KEY_PATH, value "COMn"), or by
// default /dev/ttyS{n-1} (COMn on Windows). A QCoreApplication must exist.
//
// Every wait (ComWrt, ComRd) runs a local event loop without user input, so
// callbacks of timers and sockets may run meanwhile.
//
// Results: 0 or a non-negative count on success; a negative code on failure.
//
// A line that fails (its other side gone: end of file or hang-up on a
// pseudo-terminal, an I/O error on a device) ends any wait on it at once and
// is let go: every later ComWrt, ComRd, FlushInQ and FlushOutQ on the port
// gives RS232_IO_ERROR at once (bytes received before the failure are still
// read first), until CloseCom; OpenComConfig then takes the device afresh.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

constexpr int RS232_NOT_OPEN = -2;
constexpr int RS232_CANNOT_OPEN = -3;
constexpr int RS232_BAD_ARGUMENT = -4;
constexpr int RS232_IO_ERROR = -5;
constexpr int RS232_ALREADY_OPEN = -6;

// Registry key (under WT_KEY_HKLM) that maps COM numbers to device paths.
extern const char* const PORTS_KEY_PATH;

// port 1..255; parity: 0 none, 1 odd, 2 even; data bits 5..8; stop bits 1 or 2;
// any positive baud rate. A non-empty deviceName is the device path to open
// instead of the COM number's. Queue sizes are accepted and not enforced.
// The time-out starts at 2 s until SetComTime.
// Returns 0; RS232_BAD_ARGUMENT, RS232_ALREADY_OPEN, or RS232_CANNOT_OPEN
// (missing device, no permission, settings refused, or the device open in
// another process that uses these operations, by whatever path it was
// reached; a refused opening leaves that process's line untouched). On a pseudo-terminal,
// which carries no framing, refused parity, data or stop bits are tolerated.
// Why it failed: platform::lastOpenFailure() (open_failure.h).
int OpenComConfig(int port, const std::string& deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int CloseCom(int port);
// Writes `count` bytes, waiting at most the time-out for them to go out to the
// driver; returns the count that went out (fewer when the time-out struck;
// the rest stays queued until FlushOutQ) or negative.
int ComWrt(int port, const uint8_t* buffer, int count);
// Reads `count` bytes, waiting until they have all arrived or the port's
// time-out has passed since the call; returns the number read (fewer when the
// time-out struck, 0 when nothing came) or RS232_IO_ERROR when the line failed
// and nothing was read.
int ComRd(int port, uint8_t* buffer, int count);
// Time-out in seconds for later ComWrt and ComRd (0: take what is there).
int SetComTime(int port, double seconds);
// Drops every byte received and not yet read, including the driver's queue.
int FlushInQ(int port);
// Drops every byte written and not yet sent.
int FlushOutQ(int port);

namespace platform {
// The device path COM `port` opens: the REG_SZ value "COM<port>" under
// PORTS_KEY_PATH when it is set and not empty, otherwise the default.
std::string comDevicePath(int port);

// ---- test seam ----
// Called with the seconds every SetComTime asks for; returns the time-out
// actually set (tests shorten the 2 s one). Empty function: as asked.
void setComTimeHook(std::function<double(double)> hook);
} // namespace platform
