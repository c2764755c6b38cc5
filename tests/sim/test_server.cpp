// The simulated device on TCP: Modbus TCP and RTU over TCP, the framing of
// the byte stream, and every fault as it shows on the wire.
#include "link/modbus.h"
#include "sim/sim.h"
#include "tests/common/espera.h"
#include "tests/common/tramas.h"
#include "tests/sim/wire.h"

#include <gtest/gtest.h>

namespace {

using namespace plova_test;

// Registers 0-9 and 2 of the default device at address 1.
const Bytes kRead0To9 = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
// This is the reply to kRead0To9 without its CRC. Byte count 0x14 is 20, two bytes for each of ten
// registers, so the frame is 3 + 20 = 23 bytes; registers 2 to 9 are its last 16 data bytes.
const Bytes kRegs0To9 = {0x01, 0x03, 0x14, 0x20, 0x23, 0x04, 0x17, 0x00, 0x01, 0x25, 0x80, 0x00,
                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x44, 0x7A};
const Bytes kRead2 = {0x01, 0x03, 0x00, 0x02, 0x00, 0x01};
const Bytes kReg2 = {0x01, 0x03, 0x02, 0x00, 0x01};

// Members are built in order: slave on model, then server on slave. The client starts unconnected
// and each test picks the listener it connects to.
struct Device : ::testing::Test {
    Device() { model.freeze(true); }
    sim::DeviceModel model;
    sim::Slave slave{model, 1};
    sim::Server server{slave};
    simtest::TcpClient client;
};

// A fresh server on the device's slave, serving one framing, with a client
// connected to it.
struct Connection : simtest::TcpClient {
    // Each Connection builds its own server on the shared slave, apart from the fixture's server;
    // connected records whether the client reached the listener the framing picked.
    Connection(sim::Slave& slave, bool mbapFraming) : server(slave), mbapFraming(mbapFraming) {
        connected = connectTo(mbapFraming ? server.listenModbusTcp() : server.listenRtuOverTcp());
    }
    // `pdu` framed for this connection: MBAP header with `tid`, or CRC.
    Bytes frame(uint16_t tid, const Bytes& pdu) const {
        // For RTU framing tid is ignored and only the CRC is appended, which is why the fault
        // table passes 0 for it.
        return mbapFraming ? mbap(tid, pdu) : con_crc(pdu);
    }
    sim::Server server;
    bool mbapFraming;
    bool connected = false;
};

TEST_F(Device, HandWrittenFramesUsePublishedCrcs) {
    // con_crc appends two CRC bytes, turning a six-byte request into eight; the expected values
    // are fixed, so any change to the checksum fails here.
    EXPECT_EQ(hex(con_crc(kRead0To9)), "01 03 00 00 00 0A C5 CD");
    EXPECT_EQ(hex(con_crc({0x11, 0x03, 0x00, 0x6B, 0x00, 0x03})), "11 03 00 6B 00 03 76 87");
}

TEST_F(Device, ModbusTcpEchoesTheTransactionId) {
    ASSERT_TRUE(client.connectTo(server.listenModbusTcp()));
    const Bytes regs2To9 = {0x01, 0x03, 0x10, 0x00, 0x01, 0x25, 0x80, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x44, 0x7A};
    Bytes expected;
    // Four transaction ids, the extremes 0x0000 and 0xFFFF included, each read registers 2 to 9;
    // every reply must carry its own id back, in the same order.
    for (uint16_t tid : {0x0001, 0x1234, 0xFFFF, 0x0000}) {
        client.send(unir({{uint8_t(tid >> 8), uint8_t(tid & 0xFF)},
                          {0x00, 0x00, 0x00, 0x06},
                          {0x01, 0x03, 0x00, 0x02, 0x00, 0x08}}));
        // The reply length 0x13 is 19: the unit, function and byte count plus 16 data bytes.
        expected = unir(
            {expected, {uint8_t(tid >> 8), uint8_t(tid & 0xFF), 0x00, 0x00, 0x00, 0x13}, regs2To9});
    }
    ASSERT_TRUE(client.awaitBytes(expected.size()));
    EXPECT_EQ(hex(client.received()), hex(expected));
}

struct StreamCase {
    const char* what;
    bool mbapFraming;
    std::vector<Bytes> chunks; // sent apart, the server reading each before the next
    Bytes replies;
    std::vector<Bytes> recorded;
};

TEST_F(Device, TakesRequestsWhateverTheirSegments) {
    const Bytes a = con_crc(kRead0To9), b = con_crc(kRead2);
    Bytes badCrc = a;
    // Flipping the low bit of the last CRC byte makes the frame fail its check, so only b after it
    // is answered or logged.
    badCrc.back() ^= 0x01;
    const Bytes other = con_crc({0x02, 0x03, 0x00, 0x02, 0x00, 0x01});
    const Bytes ma = mbap(7, kRead0To9), mb = mbap(8, kRead2);
    const Bytes mOther = mbap(9, {0x02, 0x03, 0x00, 0x02, 0x00, 0x01});
    const Bytes mProtocol1 = {0x00, 0x0A, 0x00, 0x01, 0x00, 0x06,
                              0x01, 0x03, 0x00, 0x02, 0x00, 0x01};
    const StreamCase rows[] = {
        {"split request",
         false,
         {{a.begin(), a.begin() + 3}, {a.begin() + 3, a.end()}},
         con_crc(kRegs0To9),
         {a}},
        {"two in one segment",
         false,
         {unir({a, b})},
         unir({con_crc(kRegs0To9), con_crc(kReg2)}),
         {a, b}},
        {"garbage in front", false, {unir({{0xFF, 0x00, 0x10}, b})}, con_crc(kReg2), {b}},
        {"bad CRC ignored", false, {badCrc, b}, con_crc(kReg2), {b}},
        {"other address ignored", false, {unir({other, b})}, con_crc(kReg2), {other, b}},
        {"second request split",
         false,
         {unir({a, {b.begin(), b.begin() + 5}}), {b.begin() + 5, b.end()}},
         unir({con_crc(kRegs0To9), con_crc(kReg2)}),
         {a, b}},
        {"mbap split header",
         true,
         {{ma.begin(), ma.begin() + 4}, {ma.begin() + 4, ma.end()}},
         mbap(7, kRegs0To9),
         {ma}},
        {"mbap two in one segment",
         true,
         {unir({ma, mb})},
         unir({mbap(7, kRegs0To9), mbap(8, kReg2)}),
         {ma, mb}},
        {"mbap other unit and protocol ignored",
         true,
         {unir({mOther, mProtocol1, mb})},
         mbap(8, kReg2),
         {mOther, mProtocol1, mb}},
    };
    // Each row clears the request log and uses a fresh client on the same server. The recorded
    // column shows that frames for another address or unit, or with the wrong protocol, are logged
    // but not answered, while garbage and bad CRCs are not logged.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        server.clearRequests();
        simtest::TcpClient c;
        ASSERT_TRUE(
            c.connectTo(row.mbapFraming ? server.listenModbusTcp() : server.listenRtuOverTcp()));
        for (const Bytes& chunk : row.chunks) {
            c.send(chunk);
            asentar(30);
        }
        ASSERT_TRUE(c.awaitBytes(row.replies.size()));
        EXPECT_EQ(hex(c.received()), hex(row.replies));
        std::vector<std::string> recorded;
        for (const Bytes& r : server.requests())
            recorded.push_back(hex(r));
        std::vector<std::string> expected;
        for (const Bytes& r : row.recorded)
            expected.push_back(hex(r));
        EXPECT_EQ(recorded, expected);
    }
}

TEST_F(Device, ModbusTcpLengthOutOfRangeClosesTheConnection) {
    ASSERT_TRUE(client.connectTo(server.listenModbusTcp()));
    // An MBAP header whose length field is 0 has no room even for the unit byte; the server drops
    // the connection instead of waiting for more.
    client.send({0x00, 0x01, 0x00, 0x00, 0x00, 0x00});
    EXPECT_TRUE(client.awaitClosed());
}

TEST_F(Device, ListeningFailsOnABadHostOrAPortInUse) {
    const uint16_t port = server.listenRtuOverTcp();
    ASSERT_NE(port, 0);
    // The port already held by the RTU-over-TCP listener cannot be taken again, and an unparsable
    // host fails; both report 0. With port 0 and a resolvable host, a nonzero port comes back.
    EXPECT_EQ(server.listenModbusTcp(port), 0);
    EXPECT_EQ(server.listenModbusTcp(0, "not-an-address"), 0);
    EXPECT_NE(server.listenModbusTcp(0, "localhost"), 0);
}

// Each fault on the wire: a first request P answered normally, then the fault
// set for one request, then request Q (registers 0-1) and request R (register
// 2) in one segment. The order of the replies shows what a fault did without
// timing anything.
struct FaultCase {
    sim::Fault fault;
    bool mbapFraming;
    std::vector<Bytes> replies; // PDUs after P's reply, each with its transaction id below
    std::vector<uint16_t> tids;
    // Set where the first reply after P carries a broken CRC, which the test checks and then
    // repairs before comparing.
    bool firstCrcBroken = false;
};

TEST_F(Device, FaultsShowOnTheWire) {
    using sim::Fault;
    const Bytes q = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02};
    const Bytes rq = {0x01, 0x03, 0x04, 0x20, 0x23, 0x04, 0x17};
    const Bytes p = {0x01, 0x03, 0x00, 0x03, 0x00, 0x01};
    const Bytes rp = {0x01, 0x03, 0x02, 0x25, 0x80};
    // Read each row against the order P, Q, R. Silent drops Q's reply and Delayed sends it after
    // R's. StaleReply answers with P's old reply first and Q's own after R's. LateDuplicate
    // repeats Q's reply after R's. BadCrc over Modbus TCP looks like None, since MBAP frames carry
    // no CRC.
    const FaultCase rows[] = {
        {Fault::None, false, {rq, kReg2}, {}},
        {Fault::Silent, false, {kReg2}, {}},
        {Fault::BadCrc, false, {rq, kReg2}, {}, true},
        {Fault::Exception, false, {{0x01, 0x83, 0x04}, kReg2}, {}},
        {Fault::Delayed, false, {kReg2, rq}, {}},
        {Fault::StaleReply, false, {rp, kReg2, rq}, {}},
        {Fault::WrongAddress, false, {{0x02, 0x03, 0x04, 0x20, 0x23, 0x04, 0x17}, kReg2}, {}},
        {Fault::ShortRead, false, {{0x01, 0x03, 0x02, 0x20, 0x23}, kReg2}, {}},
        {Fault::LateDuplicate, false, {rq, kReg2, rq}, {}},
        {Fault::None, true, {rq, kReg2}, {2, 3}},
        {Fault::Silent, true, {kReg2}, {3}},
        {Fault::BadCrc, true, {rq, kReg2}, {2, 3}},
        {Fault::Exception, true, {{0x01, 0x83, 0x04}, kReg2}, {2, 3}},
        {Fault::Delayed, true, {kReg2, rq}, {3, 2}},
        {Fault::StaleReply, true, {rp, kReg2, rq}, {1, 3, 2}},
        {Fault::WrongAddress, true, {{0x02, 0x03, 0x04, 0x20, 0x23, 0x04, 0x17}, kReg2}, {2, 3}},
        {Fault::ShortRead, true, {{0x01, 0x03, 0x02, 0x20, 0x23}, kReg2}, {2, 3}},
        {Fault::LateDuplicate, true, {rq, kReg2, rq}, {2, 3, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.mbapFraming ? "modbus-tcp " : "rtu-over-tcp ")
                                        << static_cast<int>(row.fault));
        Connection c(slave, row.mbapFraming);
        ASSERT_TRUE(c.connected);
        c.send(c.frame(1, p));
        // P's reply is awaited first, so its bytes are already in received() and become the start
        // of expected; primer is their count.
        const size_t primer = c.frame(1, rp).size();
        ASSERT_TRUE(c.awaitBytes(primer));

        // The fault is set only after P has been answered, so P is never affected; Q and R go out
        // together in one segment.
        slave.setFault(row.fault, 1, 100);
        c.send(unir({c.frame(2, q), c.frame(3, kRead2)}));
        Bytes expected(c.received());
        for (size_t k = 0; k < row.replies.size(); ++k)
            expected =
                unir({expected, c.frame(row.mbapFraming ? row.tids.at(k) : 0, row.replies[k])});
        ASSERT_TRUE(c.awaitBytes(expected.size()));
        Bytes got = c.received();
        // For RTU, Q's reply is rq plus two CRC bytes right after the primer: with rq at 7 bytes,
        // that is primer to primer + 9. Once the CRC is shown wrong, expected's correct CRC is
        // copied over it, so the final comparison checks everything else.
        if (row.firstCrcBroken) {
            const Bytes first(got.begin() + static_cast<long>(primer),
                              got.begin() + static_cast<long>(primer + rq.size() + 2));
            EXPECT_FALSE(crc_correcto(first)) << hex(first);
            // Apart from its CRC the reply is the right one.
            std::copy(expected.begin() + static_cast<long>(primer + rq.size()),
                      expected.begin() + static_cast<long>(primer + rq.size() + 2),
                      got.begin() + static_cast<long>(primer + rq.size()));
        }
        EXPECT_EQ(hex(got), hex(expected));
    }
}

// Faults that put garbage behind a reply or end the connection: request Q
// gets the fault, then request R follows where the connection is still there.
TEST_F(Device, ExtraBytesAndClosingFaults) {
    using sim::Fault;
    const Bytes q = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02};
    const Bytes rq = {0x01, 0x03, 0x04, 0x20, 0x23, 0x04, 0x17};
    const Bytes garbage = {0x00, 0x01, 0x03, 0x10};
    struct Row {
        Fault fault;
        bool mbapFraming;
        bool closes;
    };
    const Row rows[] = {
        {Fault::ExtraBytes, false, false},   {Fault::ExtraBytes, true, false},
        {Fault::CloseMidWait, false, true},  {Fault::CloseMidWait, true, true},
        {Fault::CloseMidReply, false, true}, {Fault::CloseMidReply, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.mbapFraming ? "modbus-tcp " : "rtu-over-tcp ")
                                        << static_cast<int>(row.fault));
        Connection c(slave, row.mbapFraming);
        ASSERT_TRUE(c.connected);
        // whole is Q's full framed reply with tid 1; for RTU that is 7 + 2 = 9 bytes, so a reply
        // closed midway leaves the first 4.
        const Bytes whole = c.frame(1, rq);
        slave.setFault(row.fault, 1);
        c.send(c.frame(1, q));
        // A closing fault ends the connection, so R is not sent; CloseMidWait leaves nothing
        // received, and CloseMidReply leaves the first half of whole.
        if (row.closes) {
            ASSERT_TRUE(c.awaitClosed());
            const Bytes half(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
            EXPECT_EQ(hex(c.received()), hex(row.fault == Fault::CloseMidReply ? half : Bytes{}));
            continue;
        }
        c.send(c.frame(2, kRead2));
        // ExtraBytes keeps the connection open: the four garbage bytes follow Q's reply, and R is
        // still answered after them.
        const Bytes expected = unir({whole, garbage, c.frame(2, kReg2)});
        ASSERT_TRUE(c.awaitBytes(expected.size()));
        EXPECT_EQ(hex(c.received()), hex(expected));
    }
}

TEST_F(Device, SendingTellsWhileALatePartIsDue) {
    const uint16_t port = server.listenRtuOverTcp();
    ASSERT_TRUE(client.connectTo(port));
    EXPECT_FALSE(server.sending());
    // Delayed holds the reply back. sending() is true once the request is logged and nothing has
    // reached the client, and it turns false only when the reply has gone out.
    slave.setFault(sim::Fault::Delayed, 1, 100);
    client.send(con_crc(kRead2));
    ASSERT_TRUE(esperar([this] { return !server.requests().empty(); }));
    EXPECT_TRUE(server.sending());
    EXPECT_TRUE(client.received().empty());
    ASSERT_TRUE(esperar([this] { return !server.sending(); }));
    // The late part went out whole when it was no longer due.
    ASSERT_TRUE(client.awaitBytes(con_crc(kReg2).size()));
    EXPECT_EQ(hex(client.received()), hex(con_crc(kReg2)));
}

TEST_F(Device, SplitReplyComesInTwoPartsAroundTheNextReply) {
    for (const bool mbapFraming : {false, true}) {
        SCOPED_TRACE(mbapFraming ? "modbus-tcp" : "rtu-over-tcp");
        Connection c(slave, mbapFraming);
        ASSERT_TRUE(c.connected);
        const Bytes rq = c.frame(2, kRegs0To9);
        const Bytes rr = c.frame(3, kReg2);
        slave.setFault(sim::Fault::SplitReply, 1);
        c.send(unir({c.frame(2, kRead0To9), c.frame(3, kRead2)}));
        // For RTU the reply to kRead0To9 is 23 + 2 = 25 bytes, split at 12; R's whole reply sits
        // between the two parts.
        const auto half = static_cast<long>(rq.size() / 2);
        const Bytes expected =
            unir({{rq.begin(), rq.begin() + half}, rr, {rq.begin() + half, rq.end()}});
        ASSERT_TRUE(c.awaitBytes(expected.size()));
        EXPECT_EQ(hex(c.received()), hex(expected));
    }
}

} // namespace
