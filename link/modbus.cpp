#include "link/modbus.h"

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

void Veko_Comando_Lectura(int address, int function, int firstRegister, int quantity,
                          uint8_t* buffer) {
    buffer[0] = static_cast<uint8_t>(address);
    buffer[1] = static_cast<uint8_t>(function);
    buffer[2] = static_cast<uint8_t>((firstRegister >> 8) & 0xFF);
    buffer[3] = static_cast<uint8_t>(firstRegister & 0xFF);
    buffer[4] = 0;
    buffer[5] = static_cast<uint8_t>(quantity);
}

bool crc_correcto(std::span<const uint8_t> trama) {
    return trama.size() >= 3 && crc16_modbus(trama) == 0;
}
