// The simulated device: a Modbus slave with the device's register map, served
// over Modbus TCP, RTU over TCP and RTU on a pseudo-terminal. Tests run it in
// process, on the same thread as the program (its sockets are served by the
// same event loop the program's waits run), and plova-sim wraps it as a tool.
#pragma once

#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sim {

// The register map with documented default contents (see device_model.cpp).
class DeviceModel {
public:
    DeviceModel(); // defaults: serial number, identity, SO, clock, measurements, tariff calendar

    // True when every register in [first, first + count) exists on the device.
    bool holds(int first, int count) const;
    uint16_t reg(int address) const; // 0 for a register the device does not hold
    void setReg(int address, uint16_t value);
    float floatAt(int address) const; // big-endian float in address, address + 1
    void setFloat(int address, float value);

    // Advances the device clock to `now` (local time) and moves the measurements a little.
    // Called before every request is answered.
    void advance();
    // Stops the clock and the measurements moving (tests that compare exact values).
    void freeze(bool frozen);

private:
    std::map<int, uint16_t> regs_;
    bool frozen_ = false;
    long long lastAdvanceMs_ = 0;
};

// Ways the device can misbehave, for tests.
enum class Fault {
    None,
    Silent,      // no reply at all
    BadCrc,      // reply with a corrupted CRC (RTU framings)
    Exception,   // exception reply (code 4) to whatever was asked
    SplitReply,  // reply sent in two parts, ~50 ms apart
    Delayed,     // reply sent after delayMs
    StaleReply,  // first a copy of the previous reply (old transaction id), then the real one
    WrongAddress,// reply names another slave
    ShortRead,   // read reply with one register fewer than asked
};

// Modbus slave logic: one request PDU in, one reply PDU out.
class Slave {
public:
    Slave(DeviceModel& model, uint8_t address);
    uint8_t address() const { return address_; }
    void setAddress(uint8_t address) { address_ = address; }

    // Answers requests to this address and to address 0 (the reply names this
    // device). Returns false when the request is not for this device.
    // `reply` gets address, function, data (no CRC, no MBAP).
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
    Fault fault_ = Fault::None;
    int faultTimes_ = 0;
    int faultDelayMs_ = 300;
};

// Serves one Slave on any number of transports at once.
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
    // link to it is made there (replacing an old link).
    std::string openPty(const std::string& linkPath = "");

    // Every request frame as it arrived on the wire (RTU with CRC, or MBAP with
    // header), oldest first.
    const std::vector<std::vector<uint8_t>>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    // Log each frame in hex to stderr.
    void setLogging(bool on) { logging_ = on; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Slave& slave_;
    std::vector<std::vector<uint8_t>> requests_;
    bool logging_ = false;
    friend struct Impl;
};

} // namespace sim
