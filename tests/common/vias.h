// The three transports to the device, for tests that run one table of cases
// over every one of them.
#pragma once

#include <ostream>

namespace plova_test {

enum class Via { Serie, ModbusTcp, RtuTcp };
inline const Via TODAS[] = {Via::Serie, Via::ModbusTcp, Via::RtuTcp};

// The transport's name, as test names and failure messages show it.
inline const char* nombre(Via via) {
    switch (via) {
    case Via::Serie:
        return "serial";
    case Via::ModbusTcp:
        return "modbus_tcp";
    case Via::RtuTcp:
        return "rtu_over_tcp";
    }
    return "?";
}

// How GoogleTest prints a parameter of this type.
inline void PrintTo(Via via, std::ostream* os) {
    *os << nombre(via);
}

} // namespace plova_test
