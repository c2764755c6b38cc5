// Inside the serial and TCP module: the operations of rs232.h and tcp.h over
// QSerialPort and QTcpSocket, and what they use of the program (io_link.h).
#pragma once

#include "platform/io_link.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::io_link_module {

// The program's side, given to the module's entry before any operation runs.
const io_link::Host& host();

// Waits as every platform wait does: a local event loop without user input.
inline bool waitWithoutInput(double seconds, const std::function<bool()>& until) {
    return host().waitWithoutInput(seconds, until);
}

int openComConfig(int port, const std::string& deviceName, long baudRate, int parity, int dataBits,
                  int stopBits);
int closeCom(int port);
int comWrt(int port, const uint8_t* buffer, int count);
int comRd(int port, uint8_t* buffer, int count);
int setComTime(int port, double seconds);
int flushInQ(int port);
int flushOutQ(int port);

// Why the last openComConfig or connectToTCPServer failed: each of them sets
// it, to kind None first and to the reason when it fails.
OpenFailure& openFailure();
inline OpenFailure lastOpenFailure() {
    return openFailure();
}
// Notes why an opening failed; returns `result`.
inline int openRefused(int result, OpenFailureKind kind, const std::string& target,
                       const std::string& systemText = {}) {
    openFailure() = {kind, target, systemText};
    return result;
}

int connectToTCPServer(unsigned* handle, unsigned port, const std::string& host,
                       tcpFuncPtr callback, void* callbackData, int timeoutMs);
int disconnectFromTCPServer(unsigned handle);
int clientTCPWrite(unsigned handle, const void* data, int count, int timeoutMs);
int clientTCPRead(unsigned handle, void* buffer, int count, int timeoutMs);
int waitForTCPData(unsigned handle, int timeoutMs);

// The system's serial ports (io_link_ports.cpp).
std::vector<SerialPortInfo> availablePorts();

} // namespace platform::io_link_module
