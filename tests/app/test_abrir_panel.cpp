// Opening a feature panel when its resource cannot be loaded: each feature
// button leaves the operator on the main panel, with no panel pretended open.
#include "tests/app/app_fixture.h"

#include <QTemporaryDir>
#include <QWidget>

namespace plova_test {
namespace {

using AbrirPanelTest = AppFixture;

TEST_F(AbrirPanelTest, WithoutItsResourceAFeatureButtonReturnsMinusOneAndReadsNothing) {
    openSerialLink();
    QTemporaryDir vacio; // a program directory without plova.uir
    ASSERT_TRUE(vacio.isValid());
    const struct {
        const char* que;
        int boton;
    } casos[] = {
        {"configuration", MAIN_CONFIG},
        {"measurements", MAIN_READINGS},
        {"tariffs", MAIN_TARIFF},
    };
    SetCtrlVal(panel_principal, MAIN_ID, 7);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        identidad = 99;
        platform::setProjectDirOverride(vacio.path().toStdString());
        const int resultado = commit(panel_principal, c.boton);
        platform::setProjectDirOverride("");
        EXPECT_EQ(resultado, -1);
        EXPECT_EQ(panel_salidas, 0);
        // The operator is not left without a window.
        EXPECT_TRUE(platform::panelWidget(panel_principal)->isVisible());
        EXPECT_EQ(identidad, 7); // taken from MAIN_ID before the load
        EXPECT_TRUE(server.requests().empty());
        EXPECT_TRUE(popups.empty());
    }
}

} // namespace
} // namespace plova_test
