// The simulated device: a Modbus slave with the device's register map, served
// over Modbus TCP, RTU over TCP and RTU on a pseudo-terminal. Tests run it in
// process, on the same thread as the program (its sockets are served by the
// same event loop the program's waits run), and plova-sim wraps it as a tool.
#pragma once

#include <QDateTime>
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sim {

// The register map with documented default contents (see device_model.cpp).
// The set of registers is fixed: a register the device does not hold stays
// absent whatever is written.
class DeviceModel {
  public:
    DeviceModel(); // defaults: serial number, identity, SO, clock, measurements, tariff calendar

    // True when every register in [first, first + count) exists on the device
    // (false for a count below 1).
    bool holds(int first, int count) const;
    uint16_t reg(int address) const; // 0 for a register the device does not hold
    // Sets a register the device holds; does nothing for one it does not.
    // Writing the clock registers (60-63) sets the clock, which runs on from
    // there; writing a measurement makes it the value the measurement moves around.
    void setReg(int address, uint16_t value);
    float floatAt(int address) const; // big-endian float in address, address + 1
    void setFloat(int address, float value);

    // Advances the device clock to `now` (local time) and moves the measurements a little.
    // Called before every request is answered.
    void advance();
    // Stops the clock and the measurements moving (tests that compare exact values).
    // Freezing first brings the clock up to now; thawing lets it run on from
    // what the registers then hold.
    void freeze(bool frozen);

    // Replaces the PC's local clock the device clock runs by (tests). The
    // device clock keeps its present reading and runs on with the new source.
    void setTimeSource(std::function<QDateTime()> now);

    // Adds the registers [first, first + count) the map lacks, holding 0
    // (tests of long reads: no block of the map holds 125 registers).
    void addRegisters(int first, int count);

  private:
    void put(int address, uint16_t value);
    void takeClockSetting();
    void runClock();
    void moveMeasurements();

    std::map<int, uint16_t> regs_;
    std::map<int, float> centres_; // measurement floats: what each moves around
    std::function<QDateTime()> now_;
    long long clockBaseMs_ = 0; // device clock reading (ms since 2000-01-01, no zone) ...
    QDateTime clockSetAt_;      // ... at this moment of the PC clock
    bool clockRunning_ = true;  // false while the registers hold no valid date and time
    unsigned long steps_ = 0;
    bool frozen_ = false;
};

// Ways the device can misbehave, for tests.
enum class Fault {
    None,
    Silent,        // no reply at all
    BadCrc,        // reply with a corrupted CRC (RTU framings)
    Exception,     // exception reply (code 4) to whatever was asked
    SplitReply,    // reply sent in two parts, ~50 ms apart
    Delayed,       // reply sent after delayMs
    StaleReply,    // first a copy of the previous reply (old transaction id), then the real one
    WrongAddress,  // reply names another slave
    ShortRead,     // read reply with one register fewer than asked
    ExtraBytes,    // the reply followed by a few garbage bytes in the same send
    CloseMidWait,  // TCP: the connection is closed instead of a reply
    CloseMidReply, // TCP: the first half of the reply, then the connection is closed
    WrongEcho,     // write reply naming the register after the one written
    LateDuplicate, // the reply, then the same reply again after delayMs
};

// Modbus slave logic: one request PDU in, one reply PDU out.
class Slave {
  public:
    // Register 2 (identity) is set to `address`.
    Slave(DeviceModel& model, uint8_t address);
    uint8_t address() const { return address_; }
    void setAddress(uint8_t address); // also sets register 2

    // The baud rate the device listens at on a serial line: it answers only
    // requests sent at that rate (a request at another rate reaches it as
    // noise). 0, the default, answers at any rate. TCP has no line rate:
    // there every device answers, as behind a gateway.
    int baud() const { return baud_; }
    void setBaud(int baud) { baud_ = baud; }
    // True when a request that came at `lineBaud` (0: no line rate) reaches
    // this device.
    bool hears(int lineBaud) const { return baud_ == 0 || lineBaud == 0 || lineBaud == baud_; }

    // True when `request` (address, function, data) is for this device: its
    // address or address 0.
    bool accepts(std::span<const uint8_t> request) const;

    // Answers requests to this address and to address 0 (the reply names this
    // device). Returns false when the request is not for this device.
    // `reply` gets address, function, data (no CRC, no MBAP).
    // A write to register 2 changes what the register reads, not the address
    // the device answers to: that takes a restart, as on the real device.
    bool answer(std::span<const uint8_t> request, std::vector<uint8_t>& reply);

    // The next `times` requests (-1: all until changed) get `fault`.
    void setFault(Fault fault, int times = -1, int delayMs = 300);
    // The fault for the request now being answered (consumes one of `times`).
    Fault takeFault();
    int faultDelayMs() const { return faultDelayMs_; }

    DeviceModel& model() { return model_; }

  private:
    DeviceModel& model_;
    uint8_t address_;
    int baud_ = 0;
    Fault fault_ = Fault::None;
    int faultTimes_ = 0;
    int faultDelayMs_ = 300;
};

// Serves one Slave on any number of transports at once, and any further
// slaves added, as devices sharing one RS-485 bus or one TCP gateway: each
// answers only requests to its own address (a broadcast, address 0, only the
// first slave that hears it answers). On a pseudo-terminal the line's rate is
// the one the program set on its side (read with tcgetattr when a request is
// taken), and only the slaves listening at that rate hear the request
// (Slave::baud); over TCP every slave hears every request.
//
// RTU requests (RTU over TCP and the pseudo-terminal) are found in the byte
// stream by the length their function code implies and their CRC: requests
// split over several reads are put together, several in one read are taken in
// turn, bytes in front of a whole request with a good CRC are dropped as
// garbage, and a request with a bad CRC gets no reply. Modbus TCP frames are
// found by their MBAP length; a length out of range closes the connection, a
// protocol identifier other than 0 gets no reply. Requests to another address
// get no reply on any transport.
//
// Faults are taken per request the device would answer. BadCrc leaves Modbus
// TCP replies (which carry no CRC) alone; ShortRead leaves replies other than
// a read's alone, WrongEcho those other than a write's; StaleReply sends the
// previous reply of the same transport kind (nothing when there is none), then
// the real one ~50 ms later; LateDuplicate sends the reply a second time
// delayMs after the first, as a device or gateway that repeats itself does.
// Silent, CloseMidWait and Exception requests do not touch the registers. A
// serial line cannot be closed: there CloseMidWait sends nothing and
// CloseMidReply only the first half. Replies go out on TCP at once (flushed),
// not at the next turn of the event loop.
class Server : public QObject {
    Q_OBJECT
  public:
    explicit Server(Slave& slave, QObject* parent = nullptr);
    ~Server() override;

    // Listen on 127.0.0.1 (or `host`); port 0 picks a free port. Return the port, 0 on failure.
    uint16_t listenModbusTcp(uint16_t port = 0, const std::string& host = "127.0.0.1");
    uint16_t listenRtuOverTcp(uint16_t port = 0, const std::string& host = "127.0.0.1");
    // Opens a pseudo-terminal, serves RTU on its master side and returns the
    // slave side's path ("" on failure); when `linkPath` is given, a symbolic
    // link to it is made there (replacing an old link, never another kind of
    // file; "" when it cannot be made). The link goes with the server.
    std::string openPty(const std::string& linkPath = "");

    // Every request frame as it arrived on the wire (RTU with CRC, or MBAP with
    // header), oldest first.
    const std::vector<std::vector<uint8_t>>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    // True while part of a reply is still to go out later (SplitReply,
    // Delayed, StaleReply, LateDuplicate), so a test can let it arrive
    // before going on.
    bool sending() const;
    // Log each frame in hex to stderr.
    void setLogging(bool on) { logging_ = on; }
    // Serves `slave` too, on every transport, from the next request on. It
    // must outlive the server. The first slave to claim an address answers it.
    void addSlave(Slave& slave);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    // The slave that answers `pdu` (address, function, ...) sent at
    // `lineBaud` (0: over TCP), or nullptr.
    Slave* slaveFor(std::span<const uint8_t> pdu, int lineBaud) const;

    Slave& slave_;
    std::vector<Slave*> others_;
    std::vector<std::vector<uint8_t>> requests_;
    bool logging_ = false;
    friend struct Impl;
};

} // namespace sim
