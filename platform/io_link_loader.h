// The serial and TCP module (platform/io_link.h), loaded on first use as
// every module is (module_loader.h): found beside the executable or in the
// package's module folder, told once on standard error when it cannot be.
#pragma once

#include "platform/io_link.h"

#include <string>

namespace platform {

// The module's table, loading it on the first call. Null when it cannot be
// loaded (missing, unreadable, from another build): the reason goes to
// standard error once, and the serial and TCP operations fail as an opening
// that fails does. A QCoreApplication must exist.
const io_link::Entries* ioLink();
// Why ioLink() is null (what it said on standard error); empty when it is not.
std::string ioLinkUnavailableReason();

// ---- test seam ----
// Loads the module from `path` alone at the next ioLink() (empty: from the
// module folders again). A module already loaded stays in the process; what
// was opened through it must be closed first.
void setIoLinkModulePath(const std::string& path);

} // namespace platform

// Defined beside the seams they apply (rs232.cpp, tcp.cpp), for the module.
namespace platform::io_link {
double comTimeout(double seconds);
unsigned tcpPort(unsigned port);
} // namespace platform::io_link
