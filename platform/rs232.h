// Serial ports by COM number, over QSerialPort. COM n opens the device path
// the settings store maps it to (key PORTS_KEY_PATH, value "COMn"), or by
// default /dev/ttyS{n-1} (COMn on Windows).
//
// Results: 0 or a non-negative count on success; a negative code on failure.
#pragma once

#include <cstdint>
#include <string>

constexpr int RS232_NOT_OPEN = -2;
constexpr int RS232_CANNOT_OPEN = -3;
constexpr int RS232_BAD_ARGUMENT = -4;
constexpr int RS232_IO_ERROR = -5;

// Registry key (under WT_KEY_HKLM) that maps COM numbers to device paths.
extern const char* const PORTS_KEY_PATH;

// parity: 0 none, 1 odd, 2 even. Queue sizes are accepted and not enforced.
// The time-out starts at 2 s until SetComTime.
int OpenComConfig(int port, const std::string& deviceName, long baudRate, int parity,
                  int dataBits, int stopBits, int inputQueueSize, int outputQueueSize);
int CloseCom(int port);
// Writes `count` bytes; returns the count written (fewer when the time-out struck)
// or negative.
int ComWrt(int port, const uint8_t* buffer, int count);
// Reads up to `count` bytes, waiting at most the port's time-out; returns the
// number read (fewer when the time-out struck) or negative on a port error.
int ComRd(int port, uint8_t* buffer, int count);
int SetComTime(int port, double seconds);
int FlushInQ(int port);
int FlushOutQ(int port);

namespace platform {
// The device path COM `port` opens.
std::string comDevicePath(int port);
}
