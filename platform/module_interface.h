// What every module of the program (a shared library it loads on first use)
// has in common, in the manner of a Qt plugin interface: one exported entry
// function, which returns the module's table of function pointers. The table
// begins with this header, which names its interface and the interface's
// version; the loader (module_loader.h) hands the table out only when both
// are the ones the program was built for. This header never changes, so a
// module of any version can say what it is.
#pragma once

#include <QtGlobal>

namespace platform::modules {

struct Header {
    const char* interface; // e.g. "plova.io_link"
    int version;           // raised whenever the table after the header changes
};

// The module's only exported function.
using Entry = const Header* (*)();
inline constexpr char kEntrySymbol[] = "plova_module";

} // namespace platform::modules

// Defines a module's entry, handing out `table` (whose first member is its
// Header, named `header`).
#define PLOVA_MODULE_ENTRY(table)                                                                  \
    extern "C" Q_DECL_EXPORT const platform::modules::Header* plova_module() {                     \
        return &(table).header;                                                                    \
    }
