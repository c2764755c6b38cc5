// Modbus frames: the CRC that seals and checks RTU frames, the request
// layouts, and the MBAP header of Modbus TCP. Pure functions over caller-owned
// buffers.
#pragma once

#include <cstdint>
#include <span>

constexpr uint8_t FC_LEER_REGISTROS = 3;
constexpr uint8_t FC_ESCRIBIR_REGISTRO = 6;
constexpr uint8_t FC_ESCRIBIR_REGISTROS = 16;
constexpr uint8_t FC_EXCEPCION = 0x80; // set in the function byte of an exception reply

constexpr int MBAP_CABECERA = 6; // transaction id, protocol id, length
constexpr int PUERTO_MODBUS_TCP = 502;

// CRC-16/MODBUS (reflected polynomial 0xA001, start 0xFFFF, no final XOR).
uint16_t crc16_modbus(std::span<const uint8_t> datos);

// Computes the CRC over buffer[0 .. length-1] and writes it low byte first to
// buffer[length] and buffer[length+1]. The caller guarantees room for
// length + 2 bytes; a negative length is taken as 0. Running it over a frame
// that already ends in its CRC writes 00 00 exactly when the CRC is right.
void Veko_CalculoCRC_2(uint8_t* buffer, int length);

// Writes the 6-byte read request into buffer[0..5]: address, function, first
// register (high, low), 0, quantity (low 8 bits). No CRC.
void Veko_Comando_Lectura(int address, int function, int firstRegister, int quantity,
                          uint8_t* buffer);

// True when an RTU frame (CRC included, at least 3 bytes) checks.
bool crc_correcto(std::span<const uint8_t> trama);
