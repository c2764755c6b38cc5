// Loads the program's modules (module_interface.h): the serial and TCP
// module, the chart module and the form module. One rule for all:
// - A module is looked for beside the program's executable (the build tree),
//   then in PLOVA_MODULE_DIR relative to the executable's folder
//   (../lib/<multiarch>/plova: the installed or unpacked package), and in no
//   other place: no library search path, no working directory.
// - It is loaded once, on first use, and never unloaded. When it cannot be
//   loaded (missing, not a module, another interface, another version), the
//   reason goes to standard error once and every later use gets null and the
//   same reason, which the caller shows the operator where the failing action
//   is. It is not tried again: a module does not appear while the program
//   runs.
// A QCoreApplication should exist (without one, the executable's folder is
// read from /proc/self/exe).
#pragma once

#include "platform/module_interface.h"

#include <string>
#include <vector>

namespace platform::modules {

// One module the program loads.
struct Module {
    const char* file;      // file name, e.g. "libplova_charts.so"
    const char* interface; // the Header's interface it must carry
    int version;           // the Header's version it must carry
    const char* what;      // for the reasons: "chart library"
};

// The module's table (its Header first), or nullptr. Loads on the first call.
const Header* load(const Module& module);
// Why load(module) gives nullptr ("<file>: <why>"); empty when it does not.
std::string failure(const Module& module);

// The folders looked in, in order.
std::vector<std::string> searchFolders();

// ---- test seam ----
// Loads `module` from `path` alone at its next load() (empty: the folders
// above again), and forgets an earlier outcome. A module already loaded
// stays mapped in the process.
void setPathOverride(const Module& module, const std::string& path);

} // namespace platform::modules
