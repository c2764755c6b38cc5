// TCP client conversations over QTcpSocket. A conversation's callback gets
// TCP_DATAREADY when bytes have arrived and TCP_DISCONNECT when the server
// closed the connection, always on the GUI thread: from the event loop or
// from ProcessTCPEvents, and also during any platform wait (Delay, serial and
// TCP waits), which runs the event loop without user input. A callback never
// runs inside itself. Each call is one event: when a data-ready callback read
// some bytes but left others, another TCP_DATAREADY follows on a later turn
// of the event loop; a callback that reads nothing gets no further
// TCP_DATAREADY until new bytes arrive. TCP_DISCONNECT comes once, after the
// data received before the close has been offered. errCode is always 0.
// A QCoreApplication must exist.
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

// Connects to host:port within `timeoutMs` (0 or less: the default of 5 s),
// running a local event loop without user input meanwhile. Returns 0 and sets
// *handle (a small positive number, not reused while the program runs), or
// TCP_CONNECT_FAILED (refused, unreachable, unknown host, port 0 or above
// 65535, empty host) or TCP_TIMEOUT. Why it failed: platform::lastOpenFailure()
// (open_failure.h).
int ConnectToTCPServer(unsigned* handle, unsigned port, const std::string& host,
                       tcpFuncPtr callback, void* callbackData, int timeoutMs);
// Closes the connection; the handle is invalid from then on, and no further
// events come for it. May be called from the conversation's callback.
// 0, or TCP_INVALID_HANDLE.
int DisconnectFromTCPServer(unsigned handle);
// Writes `count` bytes, waiting at most `timeoutMs` (0: 5 s) for them to go
// out; returns the count that went out, TCP_INVALID_HANDLE, or TCP_IO_ERROR
// (connection closed, bad arguments).
int ClientTCPWrite(unsigned handle, const void* data, int count, int timeoutMs);
// Reads what has arrived, at most `count` bytes, without waiting when
// `timeoutMs` is 0 (otherwise waiting that long for the first byte); returns
// the count read (0 when nothing is there), TCP_INVALID_HANDLE, or
// TCP_IO_ERROR (nothing left to read and the connection closed).
int ClientTCPRead(unsigned handle, void* buffer, int count, int timeoutMs);
// Waits up to `timeoutMs` on the connection alone, without running the event
// loop: for a reply that comes within a moment (a device on the same
// network), taken without the loop's turns. Bytes that come (or came and
// were not yet offered), or the connection's end, reach its callback before
// this returns, unless the callback is running. 1 when something came, 0 when
// nothing did, or a negative TCP error. With 0 ms: a look without a wait.
int WaitForTCPData(unsigned handle, int timeoutMs);
// Processes pending events once (user input excluded), so that the
// conversations' callbacks run. Always 0.
int ProcessTCPEvents();

namespace platform {
// Test seam: connections asked for TCP port `from` go to port `to` instead
// (tests serve Modbus TCP, whose port is 502, on a free port). to == 0 removes it.
void setTcpPortRedirect(unsigned from, unsigned to);
} // namespace platform
