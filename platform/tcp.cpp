// TCP client conversations. The work is done over QTcpSocket in the serial
// and TCP module, loaded on the first call (io_link_loader.h); the event
// processing and the port redirect seam stay here.
#include "platform/tcp.h"

#include "platform/io_link_loader.h"
#include "platform/util.h"

#include <map>

namespace {

std::map<unsigned, unsigned>& redirects() {
    static std::map<unsigned, unsigned> table;
    return table;
}

} // namespace

int ConnectToTCPServer(unsigned* handle, unsigned port, const std::string& host,
                       tcpFuncPtr callback, void* callbackData, int timeoutMs) {
    const auto* link = platform::ioLink();
    if (link == nullptr) return TCP_CONNECT_FAILED;
    return link->connectToTCPServer(handle, port, host, callback, callbackData, timeoutMs);
}

// Without the module no connection was ever made.
int DisconnectFromTCPServer(unsigned handle) {
    const auto* link = platform::ioLink();
    return link == nullptr ? TCP_INVALID_HANDLE : link->disconnectFromTCPServer(handle);
}

int ClientTCPWrite(unsigned handle, const void* data, int count, int timeoutMs) {
    const auto* link = platform::ioLink();
    return link == nullptr ? TCP_INVALID_HANDLE
                           : link->clientTCPWrite(handle, data, count, timeoutMs);
}

int ClientTCPRead(unsigned handle, void* buffer, int count, int timeoutMs) {
    const auto* link = platform::ioLink();
    return link == nullptr ? TCP_INVALID_HANDLE
                           : link->clientTCPRead(handle, buffer, count, timeoutMs);
}

int WaitForTCPData(unsigned handle, int timeoutMs) {
    const auto* link = platform::ioLink();
    return link == nullptr ? TCP_INVALID_HANDLE : link->waitForTCPData(handle, timeoutMs);
}

int ProcessTCPEvents() {
    platform::processEventsWithoutInput();
    return 0;
}

namespace platform {

void setTcpPortRedirect(unsigned from, unsigned to) {
    if (to == 0)
        redirects().erase(from);
    else
        redirects()[from] = to;
}

unsigned io_link::tcpPort(unsigned port) {
    const auto it = redirects().find(port);
    return it == redirects().end() ? port : it->second;
}

} // namespace platform
