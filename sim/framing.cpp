/*
 * Cuts Modbus requests out of a received byte stream and builds reply frames. For RTU,
 * requestLength predicts a frame's size from its function code, and requestAt checks that frame's
 * CRC at one offset. takeRtuRequests slides along the stream, keeps what may still be growing, and
 * hands skipped bytes to `dropped`. For Modbus TCP, takeMbapRequests relies on each header's
 * length field instead of a CRC. rtuFrame and mbapFrame wrap a reply PDU, and the two mbap readers
 * answer 0 for frames too short to hold the field.
 */
#include "sim/framing.h"

#include "link/modbus.h"

#include <algorithm>

namespace sim::framing {
namespace {

constexpr size_t kMinRtu = 4;   // address, function, CRC
constexpr size_t kMaxRtu = 256; // the longest RTU frame Modbus allows
// Longest stretch tried for a function of unknown length, which also caps how far that search
// reads.
constexpr size_t kMaxUnknown = 32;
// Above this many untaken bytes, the stream is trimmed back to its last kMaxRtu bytes.
constexpr size_t kMaxStream = 512;
constexpr size_t kMbapLength = 4; // offset of the MBAP length field
constexpr int kMinMbapLength = 2;
constexpr int kMaxMbapLength = 254;

// Sentinels returned by requestLength. No frame has length 0, and size_t(-1) exceeds kMaxRtu, so
// no real length collides with either.
constexpr size_t kNeedMore = 0;
constexpr size_t kUnknown = static_cast<size_t>(-1);

// Length of the request at the front of `b` from its function code: the whole
// frame's length, kNeedMore when more bytes are needed to tell, or kUnknown.
size_t requestLength(std::span<const uint8_t> b) {
    if (b.size() < 2) return kNeedMore;
    switch (b[1]) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
        return 8;
    case 7:
    case 11:
    case 12:
    case 17:
        return 4;
    case 15:
    case 16:
        // Byte 6 is the byte count. Seven header bytes, then the data, then two CRC bytes, so a
        // count of 4 gives 13.
        return b.size() < 7 ? kNeedMore : 9 + static_cast<size_t>(b[6]);
    case 22:
        return 10;
    case 23:
        // Byte 10 is the write byte count after four 16-bit fields: 11 header bytes, plus the
        // data, plus the CRC.
        return b.size() < 11 ? kNeedMore : 13 + static_cast<size_t>(b[10]);
    case 24:
        return 6;
    default:
        return kUnknown;
    }
}

enum class Found { Frame, Wait, No };

// Whether a whole request with a good CRC starts at the front of `b`.
Found requestAt(std::span<const uint8_t> b, size_t& length) {
    const size_t expected = requestLength(b);
    if (expected == kNeedMore) return Found::Wait;
    if (expected == kUnknown) {
        const size_t longest = std::min(b.size(), kMaxUnknown);
        // The first length whose CRC checks wins. With fewer than kMaxUnknown bytes present and no
        // match, the answer is No, not Wait, so the scan moves on.
        for (size_t n = kMinRtu; n <= longest; ++n) {
            if (crc_correcto(b.first(n))) {
                length = n;
                return Found::Frame;
            }
        }
        return Found::No;
    }
    // A byte count implying more than kMaxRtu bytes cannot be a request, so it is never waited
    // for.
    if (expected > kMaxRtu) return Found::No;
    if (b.size() < expected) return Found::Wait;
    if (!crc_correcto(b.first(expected))) return Found::No;
    length = expected;
    return Found::Frame;
}

} // namespace

void takeRtuRequests(Bytes& stream, std::vector<Bytes>& frames, Bytes& dropped) {
    size_t start = 0; // bytes before it are taken
    bool again = true;
    while (again) {
        again = false;
        const std::span<const uint8_t> rest(stream.data() + start, stream.size() - start);
        // Each offset is tried in turn. A No moves one byte on, so noise before a request is
        // passed over byte by byte.
        for (size_t i = 0; i + kMinRtu <= rest.size(); ++i) {
            size_t length = 0;
            const Found found = requestAt(rest.subspan(i), length);
            // A request still coming in: never look for frames inside it.
            if (found == Found::Wait) break;
            if (found == Found::No) continue;
            // Skipped bytes count as dropped only when a frame follows them. After a Wait they
            // stay in the stream with the partial request.
            dropped.insert(dropped.end(), rest.begin(), rest.begin() + static_cast<long>(i));
            frames.emplace_back(rest.begin() + static_cast<long>(i),
                                rest.begin() + static_cast<long>(i + length));
            start += i + length;
            // Scan again from just after the frame, for further requests.
            again = true;
            break;
        }
    }
    stream.erase(stream.begin(), stream.begin() + static_cast<long>(start));
    // Example: 600 untaken bytes keep their last 256, and the first 344 go to `dropped`.
    if (stream.size() > kMaxStream) {
        const auto keep = stream.end() - static_cast<long>(kMaxRtu);
        dropped.insert(dropped.end(), stream.begin(), keep);
        stream.erase(stream.begin(), keep);
    }
}

bool takeMbapRequests(Bytes& stream, std::vector<Bytes>& frames) {
    size_t start = 0;
    while (stream.size() - start >= MBAP_CABECERA) {
        const int length = (stream[start + kMbapLength] << 8) | stream[start + kMbapLength + 1];
        if (length < kMinMbapLength || length > kMaxMbapLength) return false;
        const size_t whole = MBAP_CABECERA + static_cast<size_t>(length);
        // A frame whose body has not all arrived stays, with anything after it, for the next call.
        if (stream.size() - start < whole) break;
        frames.emplace_back(stream.begin() + static_cast<long>(start),
                            stream.begin() + static_cast<long>(start + whole));
        start += whole;
    }
    stream.erase(stream.begin(), stream.begin() + static_cast<long>(start));
    return true;
}

Bytes rtuFrame(std::span<const uint8_t> pdu) {
    Bytes frame(pdu.begin(), pdu.end());
    // Two extra bytes follow the PDU for Veko_CalculoCRC_2, which is given the PDU length.
    frame.resize(pdu.size() + 2);
    Veko_CalculoCRC_2(frame.data(), static_cast<int>(pdu.size()));
    return frame;
}

Bytes mbapFrame(uint16_t transaction, std::span<const uint8_t> pdu) {
    // The length field counts the PDU only, address byte included. Bytes 2-3, the protocol
    // identifier, stay 0.
    const auto length = static_cast<uint16_t>(pdu.size());
    Bytes frame = {
        static_cast<uint8_t>(transaction >> 8), static_cast<uint8_t>(transaction & 0xFF), 0, 0,
        static_cast<uint8_t>(length >> 8),      static_cast<uint8_t>(length & 0xFF)};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
}

uint16_t mbapTransaction(std::span<const uint8_t> frame) {
    return frame.size() < 2 ? 0 : static_cast<uint16_t>((frame[0] << 8) | frame[1]);
}

uint16_t mbapProtocol(std::span<const uint8_t> frame) {
    return frame.size() < 4 ? 0 : static_cast<uint16_t>((frame[2] << 8) | frame[3]);
}

} // namespace sim::framing
