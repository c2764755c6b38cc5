// The serial ports the system has, for the operator to pick from: the device
// path, the stable name under /dev/serial/by-id where the system gives one
// (it survives replugging the adapter), the description, maker and serial
// number the driver reports, and whether the port can be opened now.
//
// The system's list comes from QSerialPortInfo inside the serial and TCP
// module (io_link.h), loaded for it; without the module the list is empty.
// Tests stand in a list of their own (setSerialPortSource).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct SerialPortInfo {
    std::string path; // /dev/ttyUSB0
    std::string description;
    std::string manufacturer;
    std::string serialNumber;
};

enum class SerialPortState {
    Free,         // it opens
    InUse,        // another program, or this one, holds it
    NoPermission, // the user may not open it (on Debian: not in the dialout group)
    Missing,      // listed, but no device answers at the path
};

struct SerialPort {
    SerialPortInfo info;
    std::string stableName; // /dev/serial/by-id/... leading to it; empty when none
    SerialPortState state = SerialPortState::Free;
};

// The ports of the list (the system's, or the stand-in), sorted by path,
// each with its stable name and its state now. Finding the state opens the
// device without waiting and closes it at once (on a real line that raises
// and drops the modem control lines for an instant); a port held by another
// copy of this program reads as in use.
std::vector<SerialPort> serialPorts();

// The name to store for `port`: its stable name when it has one, so the
// mapping survives replugging; otherwise its device path.
std::string assignableName(const SerialPort& port);

// Whether the device at `path` can be opened now (see serialPorts).
SerialPortState serialPortState(const std::string& path);

// ---- test seams ----
// Replaces the system's list (an empty function: the system's again).
void setSerialPortSource(std::function<std::vector<SerialPortInfo>()> source);
// Decides the state of every port listed instead of opening it (an empty
// function: opening it again). Serves where the test cannot make a device
// refuse it, as for a user who may open anything.
void setSerialPortStateProbe(std::function<SerialPortState(const std::string&)> probe);
// Looks for stable names in `directory` instead of /dev/serial/by-id (empty:
// that one again).
void setSerialByIdDirectory(const std::string& directory);

} // namespace platform
