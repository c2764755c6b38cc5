// How the simulated device finds requests in a byte stream and wraps its
// replies: RTU frames (CRC-sealed) and Modbus TCP frames (MBAP header).
// Internal to sim/.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sim::framing {

using Bytes = std::vector<uint8_t>;

// Takes every whole RTU request with a good CRC off the front of `stream`, in
// order, into `frames` (CRC included). A request's length comes from its
// function code; for a function the device does not know, it is the shortest
// stretch (4 to 32 bytes) whose CRC checks. Bytes in front of a good request
// that are no request themselves go to `dropped`. What may still be the start
// of a request stays in `stream` for the next read; the stream never keeps
// more than 512 bytes.
void takeRtuRequests(Bytes& stream, std::vector<Bytes>& frames, Bytes& dropped);

// Takes every whole Modbus TCP frame (header included) off the front of
// `stream` into `frames`. Returns false when a length field is out of range
// (below 2 or above 254): the stream cannot be followed any further.
bool takeMbapRequests(Bytes& stream, std::vector<Bytes>& frames);

// The PDU (address, function, data) followed by its CRC, low byte first.
Bytes rtuFrame(std::span<const uint8_t> pdu);
// The PDU behind an MBAP header with this transaction identifier, protocol 0.
Bytes mbapFrame(uint16_t transaction, std::span<const uint8_t> pdu);

// MBAP header fields of a whole frame.
uint16_t mbapTransaction(std::span<const uint8_t> frame);
uint16_t mbapProtocol(std::span<const uint8_t> frame);

} // namespace sim::framing
