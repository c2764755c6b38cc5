/*
 * Builds the frames that tests write by hand. hex prints bytes so they can be compared and shown
 * in failure messages, con_crc appends the link's crc16_modbus, mbap puts a six-byte header before
 * a PDU, and unir joins parts, so a test can build a frame as unir({mbap(id, pdu), ...}).
 */
#include "tests/common/tramas.h"

#include "link/modbus.h"

#include <cstdio>

namespace plova_test {

std::string hex(const Bytes& bytes) {
    std::string s;
    char celda[4];
    for (uint8_t b : bytes) {
        std::snprintf(celda, sizeof celda, "%02X ", b);
        s += celda;
    }
    // Drops the space after the last cell; an empty input stays "" because there is nothing to
    // drop.
    if (!s.empty()) s.pop_back();
    return s;
}

Bytes con_crc(Bytes trama) {
    const uint16_t crc = crc16_modbus(trama);
    trama.push_back(static_cast<uint8_t>(crc & 0xFF));
    trama.push_back(static_cast<uint8_t>(crc >> 8));
    return trama;
}

Bytes mbap(uint16_t id, const Bytes& pdu, uint16_t protocolo) {
    const auto longitud = static_cast<uint16_t>(pdu.size());
    Bytes t = {static_cast<uint8_t>(id >> 8),        static_cast<uint8_t>(id & 0xFF),
               static_cast<uint8_t>(protocolo >> 8), static_cast<uint8_t>(protocolo & 0xFF),
               static_cast<uint8_t>(longitud >> 8),  static_cast<uint8_t>(longitud & 0xFF)};
    t.insert(t.end(), pdu.begin(), pdu.end());
    return t;
}

Bytes unir(std::initializer_list<Bytes> partes) {
    Bytes todo;
    for (const Bytes& p : partes)
        todo.insert(todo.end(), p.begin(), p.end());
    return todo;
}

} // namespace plova_test
