// Serial ports by COM number. The work is done over QSerialPort in the serial
// and TCP module, loaded on the first call (io_link_loader.h); the COM
// number's device path and the time-out seam stay here, with the settings.
#include "platform/rs232.h"

#include "platform/io_link_loader.h"
#include "platform/registry.h"

const char* const PORTS_KEY_PATH = "SOFTWARE\\SerialPorts";

namespace {

// Room for any device path a settings store holds.
constexpr int kPathBufferSize = 4096;

std::function<double(double)> comTimeHook;

} // namespace

int OpenComConfig(int port, const std::string& deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int /*inputQueueSize*/, int /*outputQueueSize*/) {
    const auto* link = platform::ioLink();
    if (link == nullptr) return RS232_CANNOT_OPEN;
    return link->openComConfig(port, deviceName, baudRate, parity, dataBits, stopBits);
}

// Without the module no port was ever opened.
int CloseCom(int port) {
    const auto* link = platform::ioLink();
    return link == nullptr ? RS232_NOT_OPEN : link->closeCom(port);
}

int ComWrt(int port, const uint8_t* buffer, int count) {
    const auto* link = platform::ioLink();
    return link == nullptr ? RS232_NOT_OPEN : link->comWrt(port, buffer, count);
}

int ComRd(int port, uint8_t* buffer, int count) {
    const auto* link = platform::ioLink();
    return link == nullptr ? RS232_NOT_OPEN : link->comRd(port, buffer, count);
}

int SetComTime(int port, double seconds) {
    const auto* link = platform::ioLink();
    return link == nullptr ? RS232_NOT_OPEN : link->setComTime(port, seconds);
}

int FlushInQ(int port) {
    const auto* link = platform::ioLink();
    return link == nullptr ? RS232_NOT_OPEN : link->flushInQ(port);
}

int FlushOutQ(int port) {
    const auto* link = platform::ioLink();
    return link == nullptr ? RS232_NOT_OPEN : link->flushOutQ(port);
}

namespace platform {

std::string comDevicePath(int port) {
    std::string mapped;
    const std::string valueName = "COM" + std::to_string(port);
    if (WT_RegReadString(WT_KEY_HKLM, PORTS_KEY_PATH, valueName, mapped, kPathBufferSize,
                         nullptr) == 0 &&
        !mapped.empty())
        return mapped;
#ifdef _WIN32
    return valueName;
#else
    return "/dev/ttyS" + std::to_string(port - 1);
#endif
}

void setComTimeHook(std::function<double(double)> hook) {
    comTimeHook = std::move(hook);
}

double io_link::comTimeout(double seconds) {
    return comTimeHook ? comTimeHook(seconds) : seconds;
}

} // namespace platform
