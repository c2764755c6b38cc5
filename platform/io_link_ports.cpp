// Inside the serial and TCP module: the system's serial ports, through
// QSerialPortInfo (platform/serial_ports.h adds what it does not say).
#include "platform/io_link_module.h"

#include <QSerialPortInfo>

namespace platform::io_link_module {

std::vector<SerialPortInfo> availablePorts() {
    std::vector<SerialPortInfo> ports;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        ports.push_back({port.systemLocation().toStdString(), port.description().toStdString(),
                         port.manufacturer().toStdString(), port.serialNumber().toStdString()});
    return ports;
}

} // namespace platform::io_link_module
