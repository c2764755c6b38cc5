// TCP client conversations over QTcpSocket. A conversation's callback gets
// TCP_DATAREADY when bytes have arrived and TCP_DISCONNECT when the server
// closed the connection, always on the GUI thread: from the event loop or
// from ProcessTCPEvents.
//
// Results: non-negative on success, a negative TCP error code on failure.
#pragma once

#include <string>

constexpr int TCP_DISCONNECT = 2;
constexpr int TCP_DATAREADY = 3;

constexpr int TCP_CONNECT_FAILED = -2;
constexpr int TCP_TIMEOUT = -3;
constexpr int TCP_INVALID_HANDLE = -4;
constexpr int TCP_IO_ERROR = -5;

using tcpFuncPtr = int (*)(unsigned handle, int xType, int errCode, void* callbackData);

// Connects to host:port within `timeoutMs` (0: the default of 5 s), running a
// local event loop without user input meanwhile. Returns 0 and sets *handle, or
// a negative code (refused, unreachable, timed out).
int ConnectToTCPServer(unsigned* handle, unsigned port, const std::string& host,
                       tcpFuncPtr callback, void* callbackData, int timeoutMs);
int DisconnectFromTCPServer(unsigned handle);
// Writes `count` bytes; returns the count written or negative.
int ClientTCPWrite(unsigned handle, const void* data, int count, int timeoutMs);
// Reads what has arrived, at most `count` bytes, without waiting when
// `timeoutMs` is 0; returns the count read (0 when nothing is there) or negative.
int ClientTCPRead(unsigned handle, void* buffer, int count, int timeoutMs);
// Delivers pending network events to the conversations' callbacks.
int ProcessTCPEvents();

namespace platform {
// Test seam: connections asked for TCP port `from` go to port `to` instead
// (tests serve Modbus TCP, whose port is 502, on a free port). to == 0 removes it.
void setTcpPortRedirect(unsigned from, unsigned to);
} // namespace platform
