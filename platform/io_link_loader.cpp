// The serial and TCP module, loaded by the program's one module loader the
// first time a serial port or a TCP connection is used, so that start-up
// maps neither Qt Network nor Qt SerialPort.
#include "platform/io_link_loader.h"

#include "platform/module_loader.h"
#include "platform/rs232.h"
#include "platform/util.h"

namespace {

constexpr platform::modules::Module kModule{
    PLOVA_IO_LINK_FILE,
    platform::io_link::kInterface,
    platform::io_link::kVersion,
    "serial and TCP module",
};

const platform::io_link::Host host{
    platform::waitWithoutInput,
    platform::comDevicePath,
    platform::io_link::comTimeout,
    platform::io_link::tcpPort,
};

// The table whose start() has been called.
const platform::io_link::Entries* started = nullptr;

} // namespace

namespace platform {

const io_link::Entries* ioLink() {
    const auto* table = reinterpret_cast<const io_link::Entries*>(modules::load(kModule));
    if (table != nullptr && table != started) {
        table->start(&host);
        started = table;
    }
    return table;
}

std::string ioLinkUnavailableReason() {
    return modules::failure(kModule);
}

void setIoLinkModulePath(const std::string& path) {
    modules::setPathOverride(kModule, path);
}

} // namespace platform
