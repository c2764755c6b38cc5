// Modbus slave logic of the simulated device: functions 3, 6 and 16 over the
// register map, with the standard exception replies.
#include "link/modbus.h"
#include "sim/sim.h"

namespace sim {
namespace {

// Exception codes sent as the third and last byte of a refusal.
constexpr uint8_t kIllegalFunction = 1;
constexpr uint8_t kIllegalAddress = 2;
constexpr uint8_t kIllegalValue = 3;
// The largest quantities accepted by function 3 (read) and function 16 (write several); 2 × 125 =
// 250 data bytes still fits the one-byte count of a read reply.
constexpr int kMaxRead = 125;
constexpr int kMaxWrite = 123;

// Named offsets of a request PDU (address, function, data).
constexpr size_t kFunction = 1;
// Offsets count from the slave address at 0, so a function 3 or 6 request is exactly 6 bytes, and
// a function 16 request is 7 plus its data bytes.
constexpr size_t kFirst = 2;    // first register (or the register of function 6)
constexpr size_t kQuantity = 4; // quantity (or the value of function 6)
constexpr size_t kByteCount = 6;
constexpr size_t kValues = 7;

// Callers check the request size first, so `at + 1` is always inside `b`.
int be16(std::span<const uint8_t> b, size_t at) {
    return (b[at] << 8) | b[at + 1];
}

void push16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

} // namespace

// Register 2 is written here so that it reads back the address the slave answers to.
Slave::Slave(DeviceModel& model, uint8_t address) : model_(model), address_(address) {
    model_.setReg(2, address);
}

void Slave::setAddress(uint8_t address) {
    address_ = address;
    model_.setReg(2, address);
}

bool Slave::accepts(std::span<const uint8_t> request) const {
    return request.size() >= 2 && (request[0] == address_ || request[0] == 0);
}

// The model advances before any check, so even a refused request moves the clock. The reply names
// address_, not request[0], so a broadcast is answered as this device.
bool Slave::answer(std::span<const uint8_t> request, std::vector<uint8_t>& reply) {
    if (!accepts(request)) return false;
    model_.advance();

    const uint8_t function = request[kFunction];
    const size_t size = request.size();
    reply.assign({address_, function});
    // The refusal replaces what `reply` held so far and returns true, because a refusal is still
    // an answer.
    const auto refuse = [&](uint8_t code) {
        reply.assign({address_, static_cast<uint8_t>(function | FC_EXCEPCION), code});
        return true;
    };

    switch (function) {
    case FC_LEER_REGISTROS: {
        if (size != 6) return refuse(kIllegalValue);
        const int first = be16(request, kFirst), quantity = be16(request, kQuantity);
        // The quantity is checked before the range, so a quantity of 0 gets code 3, not code 2.
        if (quantity < 1 || quantity > kMaxRead) return refuse(kIllegalValue);
        if (!model_.holds(first, quantity)) return refuse(kIllegalAddress);
        reply.push_back(static_cast<uint8_t>(2 * quantity));
        for (int a = first; a < first + quantity; ++a)
            push16(reply, model_.reg(a));
        return true;
    }
    case FC_ESCRIBIR_REGISTRO: {
        if (size != 6) return refuse(kIllegalValue);
        const int address = be16(request, kFirst), value = be16(request, kQuantity);
        if (!model_.holds(address, 1)) return refuse(kIllegalAddress);
        model_.setReg(address, static_cast<uint16_t>(value));
        push16(reply, address);
        push16(reply, value);
        return true;
    }
    case FC_ESCRIBIR_REGISTROS: {
        if (size < kValues) return refuse(kIllegalValue);
        const int first = be16(request, kFirst), quantity = be16(request, kQuantity);
        const size_t bytes = request[kByteCount];
        // Example: a quantity of 2 needs a byte count of 4 and a request of 7 + 4 = 11 bytes.
        if (quantity < 1 || quantity > kMaxWrite || bytes != 2u * static_cast<size_t>(quantity) ||
            size != kValues + bytes)
            return refuse(kIllegalValue);
        // The whole range is checked before anything is written, so a range that is partly absent
        // changes no register.
        if (!model_.holds(first, quantity)) return refuse(kIllegalAddress);
        for (int k = 0; k < quantity; ++k)
            model_.setReg(first + k, static_cast<uint16_t>(
                                         be16(request, kValues + 2 * static_cast<size_t>(k))));
        push16(reply, first);
        push16(reply, quantity);
        return true;
    }
    default:
        return refuse(kIllegalFunction);
    }
}

void Slave::setFault(Fault fault, int times, int delayMs) {
    fault_ = fault;
    faultTimes_ = times;
    faultDelayMs_ = delayMs < 0 ? 0 : delayMs;
}

Fault Slave::takeFault() {
    // A count of 0 turns the fault off. A count of -1 is never decremented, so the fault stays
    // armed until it is changed.
    if (fault_ == Fault::None || faultTimes_ == 0) return Fault::None;
    if (faultTimes_ > 0) --faultTimes_;
    return fault_;
}

} // namespace sim
