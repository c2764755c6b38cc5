// The three transports to the device, for tests that run one table of cases
// over every one of them.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

// Names each instance of a test over the transports after its transport:
// INSTANTIATE_TEST_SUITE_P(Vias, Suite, testing::ValuesIn(TODAS), nombre_de_via).
inline std::string nombre_de_via(const testing::TestParamInfo<Via>& info) {
    return nombre(info.param);
}

// How GoogleTest prints a parameter of this type.
inline void PrintTo(Via via, std::ostream* os) {
    *os << nombre(via);
}

} // namespace plova_test
