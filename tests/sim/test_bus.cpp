// Several simulated devices on one line, as on an RS-485 bus or behind a TCP
// gateway: each answers only its own address, from its own registers.
#include "sim/sim.h"
#include "tests/common/espera.h"
#include "tests/common/tramas.h"
#include "tests/sim/wire.h"

#include <gtest/gtest.h>

namespace {

using plova_test::asentar;
using plova_test::Bytes;
using plova_test::con_crc;
using plova_test::hex;
using plova_test::unir;

TEST(Bus, EachDeviceAnswersItsOwnAddressOnly) {
    sim::DeviceModel m1, m5, m9;
    for (auto* m : {&m1, &m5, &m9})
        m->freeze(true);
    sim::Slave s1{m1, 1}, s5{m5, 5}, s9{m9, 9};
    sim::Server server{s1};
    server.addSlave(s5);
    server.addSlave(s9);
    simtest::TcpClient client;
    ASSERT_TRUE(client.connectTo(server.listenRtuOverTcp()));

    // Register 2 holds each device's own identity; address 7 has no device,
    // and a write reaches only the device it names.
    client.send(unir({con_crc({0x07, 0x03, 0x00, 0x02, 0x00, 0x01}),
                      con_crc({0x05, 0x06, 0x00, 0x0C, 0x03, 0x03}),
                      con_crc({0x09, 0x03, 0x00, 0x02, 0x00, 0x01}),
                      con_crc({0x05, 0x03, 0x00, 0x02, 0x00, 0x01})}));
    const Bytes expected =
        unir({con_crc({0x05, 0x06, 0x00, 0x0C, 0x03, 0x03}),
              con_crc({0x09, 0x03, 0x02, 0x00, 0x09}), con_crc({0x05, 0x03, 0x02, 0x00, 0x05})});
    ASSERT_TRUE(client.awaitBytes(expected.size()));
    asentar(50);
    EXPECT_EQ(hex(client.received()), hex(expected));
    EXPECT_EQ(m5.reg(12), 0x0303);
    EXPECT_NE(m1.reg(12), 0x0303);
    EXPECT_NE(m9.reg(12), 0x0303);
    EXPECT_EQ(server.requests().size(), 4u);
}

} // namespace
