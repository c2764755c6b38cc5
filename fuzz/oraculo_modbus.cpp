/*
 * Judges whether bytes received after a Modbus request form a reply that fits it, over RTU
 * (CRC-checked frames) or TCP (MBAP header). Peticion::bytes builds the unit identifier plus PDU
 * for function 3, 6 or 16. juzgar_trama strips the RTU CRC or the TCP header and passes the
 * unit-plus-PDU to juzgar_pdu, which checks the function, the exception form, the size and the
 * echoed fields. buscar_respuesta finds the frame in a byte stream: for RTU it tries fixed lengths
 * at the start, and for TCP it walks ADUs until one carries the request's transaction number.
 */
#include "fuzz/oraculo_modbus.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace oraculo {

namespace {

// Transaction, protocol and length fields, two bytes each and big-endian; the unit identifier is
// read as part of the PDU.
constexpr size_t MBAP = 6;
constexpr size_t LARGO_CRC = 2;
constexpr size_t MAX_PDU_TCP = 253; // a 260-byte ADU: header 6, unit 1, PDU 253

uint16_t u16(std::span<const uint8_t> b, size_t i) {
    // Big-endian; the caller must make sure i + 1 lies inside b.
    return static_cast<uint16_t>(b[i] << 8 | b[i + 1]);
}

std::array<uint16_t, 256> construir_tabla() {
    std::array<uint16_t, 256> t{};
    for (unsigned n = 0; n < 256; ++n) {
        unsigned r = n;
        for (int k = 0; k < 8; ++k)
            r = (r & 1u) ? (r >> 1) ^ 0xA001u : r >> 1;
        t[n] = static_cast<uint16_t>(r);
    }
    return t;
}

const std::array<uint16_t, 256>& tabla() {
    // As a function-local static, the table is built and checked once, on the first call, and a
    // wrong table aborts the process.
    static const std::array<uint16_t, 256> hecha = [] {
        const auto t = construir_tabla();
        // The published check value of CRC-16/MODBUS over "123456789".
        uint16_t c = 0xFFFF;
        for (char ch : std::string_view("123456789"))
            c = static_cast<uint16_t>((c >> 8) ^ t[(c ^ static_cast<uint8_t>(ch)) & 0xFF]);
        if (c != 0x4B37) std::abort();
        return t;
    }();
    return hecha;
}

// The PDU with its unit identifier: does it answer the request?
Veredicto juzgar_pdu(const Peticion& p, std::span<const uint8_t> pdu) {
    if (pdu.size() < 2) return Veredicto::No;
    // A request sent to unit 0 accepts a reply from any unit.
    if (p.unidad != 0 && pdu[0] != p.unidad) return Veredicto::No;
    // An exception reply is exactly the unit, the function with its high bit set, and one code
    // byte.
    if (pdu[1] == (p.funcion | 0x80)) return pdu.size() == 3 ? Veredicto::Excepcion : Veredicto::No;
    if (pdu[1] != p.funcion) return Veredicto::No;
    switch (p.funcion) {
    // Example with 2 registers: 7 bytes with count byte 4. The count byte cannot hold 2 * cantidad
    // above 255, so such requests never get Responde.
    case 3:
        // Byte count, then exactly the registers asked for.
        return pdu.size() == 3u + 2u * p.cantidad && pdu[2] == 2u * p.cantidad ? Veredicto::Responde
                                                                               : Veredicto::No;
    case 6:
        // The echo of the request.
        return pdu.size() == 6 && u16(pdu, 2) == p.registro && u16(pdu, 4) == p.valor
                   ? Veredicto::Responde
                   : Veredicto::No;
    case 16:
        // First register and quantity written.
        return pdu.size() == 6 && u16(pdu, 2) == p.registro && u16(pdu, 4) == p.cantidad
                   ? Veredicto::Responde
                   : Veredicto::No;
    default:
        return Veredicto::No;
    }
}

} // namespace

std::vector<uint8_t> Peticion::bytes() const {
    // Unit identifier and PDU only; the RTU CRC and the TCP header are not added here.
    std::vector<uint8_t> b = {unidad, funcion, static_cast<uint8_t>(registro >> 8),
                              static_cast<uint8_t>(registro)};
    if (funcion == 6) {
        b.push_back(static_cast<uint8_t>(valor >> 8));
        b.push_back(static_cast<uint8_t>(valor));
        return b;
    }
    b.push_back(static_cast<uint8_t>(cantidad >> 8));
    b.push_back(static_cast<uint8_t>(cantidad));
    if (funcion == 16) {
        b.push_back(static_cast<uint8_t>(2 * cantidad));
        // Payload byte k is the low byte of registro + k; for example, registro 0x0100 with two
        // registers gives 00 01 02 03.
        for (unsigned k = 0; k < 2u * cantidad; ++k)
            b.push_back(static_cast<uint8_t>(registro + k));
    }
    return b;
}

uint16_t crc(std::span<const uint8_t> datos) {
    const auto& t = tabla();
    uint16_t c = 0xFFFF;
    for (uint8_t b : datos)
        c = static_cast<uint16_t>((c >> 8) ^ t[(c ^ b) & 0xFF]);
    return c;
}

Veredicto juzgar_trama(const Peticion& p, std::span<const uint8_t> trama, Marco formato,
                       uint16_t transaccion) {
    if (formato == Marco::Rtu) {
        // At least the unit, the function and the CRC.
        if (trama.size() < LARGO_CRC + 2) return Veredicto::No;
        const auto datos = trama.first(trama.size() - LARGO_CRC);
        const uint16_t llegado =
            static_cast<uint16_t>(trama[trama.size() - 2] | trama[trama.size() - 1] << 8);
        if (crc(datos) != llegado) return Veredicto::No;
        return juzgar_pdu(p, datos);
    }
    if (trama.size() < MBAP + 2) return Veredicto::No;
    // The length field must count exactly the bytes after the header, that is, the unit plus the
    // PDU.
    if (u16(trama, 0) != transaccion || u16(trama, 2) != 0 || u16(trama, 4) != trama.size() - MBAP)
        return Veredicto::No;
    return juzgar_pdu(p, trama.subspan(MBAP));
}

Respuesta buscar_respuesta(const Peticion& p, std::span<const uint8_t> flujo, Marco formato,
                           uint16_t transaccion) {
    if (formato == Marco::Rtu) {
        // The reply's length follows from the request: the exception is 5
        // bytes, a read 5 + 2 per register, a write echo 8.
        const size_t excepcion = 5;
        // A read of 2 registers is 5 + 4 = 9 bytes (unit, function, count, data, CRC), and writes
        // echo 8 bytes. Only offset 0 is tried, with the exception length first.
        const size_t normal = p.funcion == 3 ? 5u + 2u * p.cantidad : 8u;
        for (const size_t largo : {excepcion, normal}) {
            if (flujo.size() < largo) continue;
            const Veredicto v = juzgar_trama(p, flujo.first(largo), Marco::Rtu, 0);
            if (v != Veredicto::No) return {v, 0, largo};
        }
        // No frame at the start fits, so a default-built Respuesta is returned.
        return {};
    }
    size_t inicio = 0;
    while (flujo.size() - inicio >= MBAP) {
        const size_t longitud = u16(flujo, inicio + 4);
        // A unit identifier and a function at least, a whole ADU at most.
        if (longitud < 2 || longitud > MAX_PDU_TCP + 1) return {};
        const size_t fin = inicio + MBAP + longitud;
        if (fin > flujo.size()) return {};
        // ADUs with other transaction numbers are skipped. The first matching one is judged and
        // returned even when its verdict is No.
        if (u16(flujo, inicio) == transaccion) {
            const Veredicto v =
                juzgar_trama(p, flujo.subspan(inicio, fin - inicio), Marco::Mbap, transaccion);
            return {v, inicio, fin};
        }
        inicio = fin;
    }
    return {};
}

} // namespace oraculo
