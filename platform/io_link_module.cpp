// The serial and TCP module's table and its entry (module_interface.h).
#include "platform/io_link_module.h"

namespace {

// The program's side of the link, set by start(), which the loader calls once before any other
// entry; host() reads it from then on.
const platform::io_link::Host* programSide = nullptr;

void start(const platform::io_link::Host* host) {
    programSide = host;
}

// Initialised by position, so the entries must stay in the order of io_link::Entries' fields, with
// the header first.
constexpr platform::io_link::Entries entries{
    {platform::io_link::kInterface, platform::io_link::kVersion},
    start,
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
    platform::io_link_module::waitForTCPData,
    platform::io_link_module::lastOpenFailure,
    platform::io_link_module::availablePorts,
};

} // namespace

namespace platform::io_link_module {
const io_link::Host& host() {
    return *programSide;
}

// One record, shared by the serial and TCP openings, so it holds whichever failed last.
OpenFailure& openFailure() {
    static OpenFailure last;
    return last;
}
} // namespace platform::io_link_module

PLOVA_MODULE_ENTRY(entries)
