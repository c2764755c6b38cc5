// What the Tariffs button rule asks of MAIN_TARIFF in the build under test.
// The variant build, made with the other value of VEKO_CLIENTE, runs only the
// tests named *TariffButton* (tests/app/CMakeLists.txt), so a test that asks
// here must be so named, or the other value would go unchecked.
#pragma once

#include "app/nucleo/globales.h"

#include <gtest/gtest.h>
#include <string>

namespace plova_test {

// 1 when the rule shows the button, 0 when it hides it.
inline int boton_tarifa_visible() {
    const auto* prueba = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string nombre = prueba ? prueba->name() : "";
    EXPECT_NE(nombre.find("TariffButton"), std::string::npos)
        << "a test that reads VEKO_CLIENTE is named *TariffButton*, so the variant build runs it";
    return VEKO_CLIENTE == 0 ? 1 : 0;
}

} // namespace plova_test
