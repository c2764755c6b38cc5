// Frames written by hand in the tests: bytes printed in hex, the RTU CRC
// appended (by the link's routine, which its own tests check against
// published vectors) and the MBAP header put in front.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace plova_test {

using Bytes = std::vector<uint8_t>;

// "01 03 00 02", upper case, one space between bytes.
std::string hex(const Bytes& bytes);
// `trama` followed by its CRC, low byte first.
Bytes con_crc(Bytes trama);
// The MBAP header (transaction `id`, `protocolo`, length of the PDU) and the PDU.
Bytes mbap(uint16_t id, const Bytes& pdu, uint16_t protocolo = 0);
// The parts one after another.
Bytes unir(std::initializer_list<Bytes> partes);

} // namespace plova_test
