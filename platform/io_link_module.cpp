// The serial and TCP module's one exported function: its table of entry
// points, which platform_io resolves by name once it has loaded the module.
#include "platform/io_link_module.h"

#include <QtGlobal>

namespace {

const platform::io_link::Host* programSide = nullptr;

constexpr platform::io_link::Entries entries{
    platform::io_link::kVersion,
    platform::io_link_module::openComConfig,
    platform::io_link_module::closeCom,
    platform::io_link_module::comWrt,
    platform::io_link_module::comRd,
    platform::io_link_module::setComTime,
    platform::io_link_module::flushInQ,
    platform::io_link_module::flushOutQ,
    platform::io_link_module::connectToTCPServer,
    platform::io_link_module::disconnectFromTCPServer,
    platform::io_link_module::clientTCPWrite,
    platform::io_link_module::clientTCPRead,
    platform::io_link_module::lastOpenFailure,
    platform::io_link_module::availablePorts,
};

} // namespace

namespace platform::io_link_module {
const io_link::Host& host() {
    return *programSide;
}

OpenFailure& openFailure() {
    static OpenFailure last;
    return last;
}
} // namespace platform::io_link_module

extern "C" Q_DECL_EXPORT const platform::io_link::Entries*
plova_io_link_entries(const platform::io_link::Host* host) {
    if (host == nullptr) return nullptr;
    programSide = host;
    return &entries;
}
