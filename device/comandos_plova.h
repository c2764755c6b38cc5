// The three register operations every feature reaches the device through.
// Each builds one Modbus request, runs one transaction on the open link
// (Puerto, var_TCP_Puerto, var_IP) and returns 0 when a valid reply came
// back, -1 on any failure (nothing sent, no answer, bad CRC, exception,
// wrong reply, TCP time-out or disconnection). They show nothing.
#pragma once

#include <array>
#include <cstdint>

constexpr int TAM_ENVIO = 100;
constexpr int TAM_RECIBO = 256;
using Envio = std::array<uint8_t, TAM_ENVIO>;
using Recibo = std::array<uint8_t, TAM_RECIBO>;

// Shared request and reply buffers of all device operations.
extern Envio envio;
extern Recibo recibo;

// Function 3. On 0, register k of the block is at recibo bytes 3+2k (high)
// and 4+2k (low): use registro_leido / float_leido below.
int PLOVA_lectura(int port, int address, Envio& request, Recibo& reply, int firstRegister,
                  int quantity);
// Function 6: one register, value 0-65535 (low 16 bits taken). Callers pass quantity 1.
int PLOVA_escritura(int port, int address, int value, Recibo& reply, int reg, int quantity);
// Function 16. The caller puts quantity*2 data bytes into the request from
// byte 7 on (poner_registro / poner_byte); the operation writes bytes 0-6.
int PLOVA_grabar(int port, int address, Envio& request, Recibo& reply, int firstRegister,
                 int quantity);

// Checked accessors of the shared buffers (an index outside the buffer reads 0
// and writes nothing).
// Data byte i of a read reply (recibo byte 3 + i).
uint8_t byte_leido(const Recibo& reply, int i);
// Register k of a read reply.
uint16_t registro_leido(const Recibo& reply, int k);
// Float k of a read reply (data bytes 4k..4k+3, most significant first).
float float_leido(const Recibo& reply, int k);
// Address byte of a reply (recibo byte 0).
uint8_t direccion_leida(const Recibo& reply);
// Data byte i of a write-several request (envio byte 7 + i).
void poner_byte(Envio& request, int i, uint8_t value);
void poner_registro(Envio& request, int k, uint16_t value);
void poner_float(Envio& request, int k, float value);
