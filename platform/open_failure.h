// Why a serial port or a TCP connection could not be opened, as a value: a
// kind the program can put in the operator's words, what was being opened,
// and the system's own text. OpenComConfig and ConnectToTCPServer keep their
// result codes; this says what lies behind the last failure.
#pragma once

#include <string>

namespace platform {

enum class OpenFailureKind {
    None,              // the last opening succeeded (or none was tried)
    NoSuchDevice,      // no device at that path
    PermissionDenied,  // no access to the device (on Debian: the dialout group)
    InUse,             // another process, or this one, has the device open
    SettingsRefused,   // the device refused the line settings
    InvalidArgument,   // a port number, line setting, address or TCP port out of range
    ConnectionRefused, // nothing listens at that address and port
    HostNotFound,      // the address could not be resolved
    NoRoute,           // no route to the network or the host
    TimedOut,          // the connection was not made within its time
    Unavailable,       // the serial and TCP module could not be loaded
    Other,             // anything else: the system's text says what
};
inline constexpr int kOpenFailureKinds = static_cast<int>(OpenFailureKind::Other) + 1;

struct OpenFailure {
    OpenFailureKind kind = OpenFailureKind::None;
    std::string target;     // the device path, or address:port as asked
    std::string systemText; // the system's words for it; may be empty
};

// Why the last OpenComConfig or ConnectToTCPServer failed; kind None when it
// succeeded. Without the serial and TCP module: Unavailable, with the reason
// the module could not be loaded and no target.
OpenFailure lastOpenFailure();

} // namespace platform
