/*
 * Lays Modbus requests out in caller buffers and reads fields back, bounds-checked against the
 * span each call is given. Every builder goes through poner_peticion, which checks the room and
 * writes the address, the function and two 16-bit fields. The CRC is sealed afterwards by
 * Veko_CalculoCRC_2 or sellar_crc, while construir_mbap wraps an unsealed request in its header
 * for TCP.
 */
#include "link/modbus.h"

#include <algorithm>
#include <cstddef>

// Bitwise, with no table: each byte is XORed into the low byte, and eight shifts follow, XORing
// 0xA001 whenever a 1 bit falls out.
uint16_t crc16_modbus(std::span<const uint8_t> datos) {
    uint16_t crc = 0xFFFF;
    for (uint8_t b : datos) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) {
            const bool bajo = crc & 1;
            crc >>= 1;
            if (bajo) crc ^= 0xA001;
        }
    }
    return crc;
}

void Veko_CalculoCRC_2(uint8_t* buffer, int length) {
    if (length < 0) length = 0;
    const uint16_t crc = crc16_modbus({buffer, static_cast<size_t>(length)});
    buffer[length] = static_cast<uint8_t>(crc & 0xFF);
    buffer[length + 1] = static_cast<uint8_t>(crc >> 8);
}

bool sellar_crc(std::span<uint8_t> buffer, int length) {
    // The negative check comes first, so the size_t sum below cannot wrap for any int length.
    if (length < 0 || static_cast<size_t>(length) + LONGITUD_CRC > buffer.size()) return false;
    Veko_CalculoCRC_2(buffer.data(), length);
    return true;
}

namespace {

// Keeps the low 16 bits, so an out-of-range register or value wraps instead of being refused: -1
// goes as 0xFFFF.
uint16_t u16(int v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}

// What every request starts with: address, function, register, and the
// 16-bit field behind it (a quantity or a value). -1 when `longitud` bytes
// do not fit.
int poner_peticion(std::span<uint8_t> peticion, int longitud, int direccion, int funcion,
                   int registro, int campo) {
    // Only the room is checked. A negative longitud becomes a huge size_t and is refused here too.
    if (static_cast<size_t>(longitud) > peticion.size()) return -1;
    peticion[OFS_DIRECCION] = static_cast<uint8_t>(direccion);
    peticion[OFS_FUNCION] = static_cast<uint8_t>(funcion);
    poner_u16(peticion, OFS_REGISTRO, u16(registro));
    poner_u16(peticion, OFS_CANTIDAD, u16(campo));
    return longitud;
}

// A read's quantity goes as its low 8 bits behind a 0.
int lectura(std::span<uint8_t> peticion, int direccion, int funcion, int primero, int cantidad) {
    // The 16-bit field gets a high byte of 0, so a quantity of 300 (0x12C) goes as 0x00 0x2C, that
    // is 44.
    return poner_peticion(peticion, LONGITUD_PETICION_CORTA, direccion, funcion, primero,
                          cantidad & 0xFF);
}

} // namespace

int peticion_lectura(std::span<uint8_t> peticion, int direccion, int primero, int cantidad) {
    return lectura(peticion, direccion, FC_LEER_REGISTROS, primero, cantidad);
}

int peticion_escritura(std::span<uint8_t> peticion, int direccion, int registro, int valor) {
    static_assert(OFS_VALOR == OFS_CANTIDAD, "the value stands where a quantity would");
    return poner_peticion(peticion, LONGITUD_PETICION_CORTA, direccion, FC_ESCRIBIR_REGISTRO,
                          registro, valor);
}

int peticion_grabacion(std::span<uint8_t> peticion, int direccion, int primero, int cantidad) {
    // The bounds are tested before 2 * cantidad, so the length stays within int: 10 registers make
    // a 27-byte request.
    if (cantidad < 0 || cantidad > 0xFFFF) return -1;
    const int longitud = OFS_DATOS_ESCRITURA + 2 * cantidad;
    if (poner_peticion(peticion, longitud, direccion, FC_ESCRIBIR_REGISTROS, primero, cantidad) < 0)
        return -1;
    peticion[OFS_CONTADOR_ESCRITURA] = static_cast<uint8_t>(2 * cantidad);
    return longitud;
}

void Veko_Comando_Lectura(int address, int function, int firstRegister, int quantity,
                          uint8_t* buffer) {
    // The span claims exactly 6 bytes, so the room test always passes and the returned length is
    // not needed.
    lectura({buffer, LONGITUD_PETICION_CORTA}, address, function, firstRegister, quantity);
}

bool crc_correcto(std::span<const uint8_t> trama) {
    // At least 3 bytes means at least one byte before the 2-byte CRC. A frame ending in its own
    // CRC, low byte first, brings the register back to 0.
    return trama.size() >= 3 && crc16_modbus(trama) == 0;
}

uint8_t leer_u8(std::span<const uint8_t> trama, int ofs) {
    if (ofs < 0 || static_cast<size_t>(ofs) >= trama.size()) return 0;
    return trama[static_cast<size_t>(ofs)];
}

uint16_t leer_u16(std::span<const uint8_t> trama, int ofs) {
    if (ofs < 0 || static_cast<size_t>(ofs) + 2 > trama.size()) return 0;
    return static_cast<uint16_t>(leer_u8(trama, ofs) << 8 | leer_u8(trama, ofs + 1));
}

bool poner_u16(std::span<uint8_t> trama, int ofs, uint16_t valor) {
    if (ofs < 0 || static_cast<size_t>(ofs) + 2 > trama.size()) return false;
    trama[static_cast<size_t>(ofs)] = static_cast<uint8_t>(valor >> 8);
    trama[static_cast<size_t>(ofs) + 1] = static_cast<uint8_t>(valor & 0xFF);
    return true;
}

int construir_mbap(std::span<uint8_t> trama, uint16_t transaccion,
                   std::span<const uint8_t> peticion) {
    const size_t total = MBAP_CABECERA + peticion.size();
    // This bound makes the uint16_t length written below exact and keeps total within 260, so the
    // int return cannot overflow.
    if (peticion.size() > MAX_MBAP_LONGITUD || total > trama.size()) return -1;
    poner_u16(trama, OFS_MBAP_TRANSACCION, transaccion);
    poner_u16(trama, OFS_MBAP_PROTOCOLO, 0);
    poner_u16(trama, OFS_MBAP_LONGITUD, static_cast<uint16_t>(peticion.size()));
    std::copy(peticion.begin(), peticion.end(), trama.begin() + MBAP_CABECERA);
    return static_cast<int>(total);
}
