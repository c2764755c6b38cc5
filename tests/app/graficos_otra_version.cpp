// A chart module built for an older version of its interface: the same
// table, which the program must not call with its own arguments.
#include "platform/charts/strip_chart_api.h"

namespace {

constexpr platform::charts::Interface table{
    {platform::charts::kInterface, 1},
    [](void*) -> void* { return nullptr; },
    [](void*) {},
    [](void*, const char*, const char*, int, double, double) { return 0; },
    [](void*, int, double, double) {},
    [](void*, double, double) {},
};

} // namespace

PLOVA_MODULE_ENTRY(table)
