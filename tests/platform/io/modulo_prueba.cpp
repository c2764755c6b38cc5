// A module for the loader's tests, built several times: with the interface
// and version the test asks for, with others, and without the entry.
#include "platform/module_interface.h"

namespace {

struct Tabla {
    platform::modules::Header header;
    int (*cuarenta_y_dos)();
};

constexpr Tabla tabla{{INTERFAZ, VERSION}, [] { return 42; }};

} // namespace

#ifndef SIN_ENTRADA
PLOVA_MODULE_ENTRY(tabla)
#else
// Exported, so the library is not empty, but not the entry.
extern "C" Q_DECL_EXPORT int otra_funcion() {
    return tabla.cuarenta_y_dos();
}
#endif
