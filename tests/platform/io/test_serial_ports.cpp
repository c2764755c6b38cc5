// The serial port list: a stand-in for the system's list over pseudo-
// terminals, stable names from a by-id directory of the test's own, each
// port's state found by opening it; and the system's real list.
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/serial_ports.h"
#include "tests/common/par_pty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace {

using platform::SerialPortState;

class SerialPorts : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::setRegistryFileOverride(dir_.filePath("registry.reg").toStdString());
        ASSERT_TRUE(QDir(dir_.path()).mkdir("by-id"));
        platform::setSerialByIdDirectory(dir_.filePath("by-id").toStdString());
    }
    void TearDown() override {
        CloseCom(kPort);
        platform::setSerialPortSource({});
        platform::setSerialByIdDirectory("");
        platform::setRegistryFileOverride("");
    }
    void standIn(std::vector<platform::SerialPortInfo> list) {
        platform::setSerialPortSource([list] { return list; });
    }
    // A link named `name` in the by-id directory to `target`.
    void byId(const QString& name, const std::string& target) {
        ASSERT_TRUE(QFile::link(QString::fromStdString(target), dir_.filePath("by-id/" + name)));
    }

    static constexpr int kPort = 7;
    QTemporaryDir dir_;
    plova_test::ParPty first_, second_;
};

TEST_F(SerialPorts, ListsTheSourcesPortsSortedWithStableNamesAndStates) {
    const std::string missing = dir_.filePath("ttyGONE").toStdString();
    standIn({{second_.ruta(), "second", "", ""},
             {missing, "", "", ""},
             {first_.ruta(), "FT232R USB UART", "FTDI", "A50285BI"}});
    byId("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", first_.ruta());

    const auto ports = platform::serialPorts();
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end(), [](const auto& a, const auto& b) {
        return a.info.path < b.info.path;
    }));
    for (const auto& p : ports) {
        SCOPED_TRACE(p.info.path);
        if (p.info.path == first_.ruta()) {
            EXPECT_EQ(p.info.description, "FT232R USB UART");
            EXPECT_EQ(p.info.manufacturer, "FTDI");
            EXPECT_EQ(p.info.serialNumber, "A50285BI");
            EXPECT_EQ(
                p.stableName,
                dir_.filePath("by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").toStdString());
            EXPECT_EQ(platform::assignableName(p), p.stableName);
            EXPECT_EQ(p.state, SerialPortState::Free);
        } else if (p.info.path == second_.ruta()) {
            EXPECT_TRUE(p.stableName.empty());
            EXPECT_EQ(platform::assignableName(p), second_.ruta());
            EXPECT_EQ(p.state, SerialPortState::Free);
        } else {
            EXPECT_EQ(p.state, SerialPortState::Missing);
        }
    }
}

// A port this program has open (by whatever name it reached it) reads as in
// use, and as free again once closed.
TEST_F(SerialPorts, APortThisProgramHoldsIsInUse) {
    byId("usb-adapter", first_.ruta());
    ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM7",
                                dir_.filePath("by-id/usb-adapter").toStdString()),
              0);
    ASSERT_EQ(OpenComConfig(kPort, "", 9600, 2, 8, 1, 4096, 4096), 0);
    EXPECT_EQ(platform::serialPortState(first_.ruta()), SerialPortState::InUse);
    EXPECT_EQ(platform::serialPortState(second_.ruta()), SerialPortState::Free);
    CloseCom(kPort);
    EXPECT_EQ(platform::serialPortState(first_.ruta()), SerialPortState::Free);
}

TEST_F(SerialPorts, ADeviceTheUserMayNotOpenSaysSo) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may open any device";
    const QString path = dir_.filePath("ttyLOCKED");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(f.setPermissions(QFileDevice::Permissions{}));
    EXPECT_EQ(platform::serialPortState(path.toStdString()), SerialPortState::NoPermission);
}

TEST_F(SerialPorts, ALaterPortShowsInTheNextList) {
    standIn({{first_.ruta(), "", "", ""}});
    EXPECT_EQ(platform::serialPorts().size(), 1u);
    standIn({{first_.ruta(), "", "", ""}, {second_.ruta(), "", "", ""}});
    EXPECT_EQ(platform::serialPorts().size(), 2u);
}

// The machine's own list: whatever it holds (nothing, on many test machines),
// each port has a path, and a stable name only one that leads to it.
TEST(SystemSerialPorts, TheRealListIsWellFormed) {
    const auto ports = platform::serialPorts();
    for (const auto& p : ports) {
        SCOPED_TRACE(p.info.path);
        EXPECT_FALSE(p.info.path.empty());
        if (!p.stableName.empty()) {
            EXPECT_EQ(QFileInfo(QString::fromStdString(p.stableName)).canonicalFilePath(),
                      QFileInfo(QString::fromStdString(p.info.path)).canonicalFilePath());
        }
    }
}

} // namespace
