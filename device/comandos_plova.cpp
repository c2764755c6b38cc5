#include "device/comandos_plova.h"

#include "device/codificacion.h"
#include "link/modbus.h"
#include "link/puerto.h"
#include "link/transaccion.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <span>

Envio envio{};
Recibo recibo{};

namespace {

// Registers a write-several request holds in `envio` with its CRC.
constexpr int MAX_REGISTROS_ESCRITURA = (TAM_ENVIO - OFS_DATOS_ESCRITURA - LONGITUD_CRC) / 2;
constexpr int TAM_PETICION_CORTA = 6;
constexpr int TAM_ESCRITURA_PROPIA = 20;

// Every operation runs on the link the operator opened.
int transmitir(std::span<uint8_t> peticion, int longitud, Recibo& reply, int esperada) {
    const int resultado =
        Veko_Transmitir_Modbus(Puerto, peticion, longitud, reply, esperada, var_TCP_Puerto, var_IP);
    return resultado == MODBUS_CORRECTO ? 0 : -1;
}

uint16_t u16(int v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}

// 2 x quantity without overflow, for whatever quantity a caller passes.
int doble(int v) {
    return static_cast<int>(
        std::clamp(2LL * v, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

// Offset of byte i of a data area starting at `base`, when bytes [i, i + n)
// of it lie inside a buffer of `tam` bytes.
std::optional<int> dentro(int base, long long i, int n, int tam) {
    if (i < 0 || base + i + n > tam) return std::nullopt;
    return static_cast<int>(base + i);
}

} // namespace

int PLOVA_lectura(int port, int address, Envio& request, Recibo& reply, int firstRegister,
                  int quantity) {
    (void)port; // the operations always run on Puerto
    Veko_Comando_Lectura(address, FC_LEER_REGISTROS, firstRegister, quantity, request.data());
    return transmitir(request, TAM_PETICION_CORTA, reply, doble(quantity));
}

int PLOVA_escritura(int port, int address, int value, Recibo& reply, int reg, int quantity) {
    (void)port;
    std::array<uint8_t, TAM_ESCRITURA_PROPIA> peticion{};
    peticion[OFS_DIRECCION] = static_cast<uint8_t>(address);
    peticion[OFS_FUNCION] = FC_ESCRIBIR_REGISTRO;
    poner_u16(peticion, OFS_REGISTRO, u16(reg));
    poner_u16(peticion, OFS_VALOR, u16(value));
    return transmitir(peticion, TAM_PETICION_CORTA, reply, doble(quantity));
}

int PLOVA_grabar(int port, int address, Envio& request, Recibo& reply, int firstRegister,
                 int quantity) {
    (void)port;
    // More registers than the request buffer holds would send what is not there.
    if (quantity < 0 || quantity > MAX_REGISTROS_ESCRITURA) return -1;
    request[OFS_DIRECCION] = static_cast<uint8_t>(address);
    request[OFS_FUNCION] = FC_ESCRIBIR_REGISTROS;
    poner_u16(request, OFS_REGISTRO, u16(firstRegister));
    poner_u16(request, OFS_CANTIDAD, u16(quantity));
    request[OFS_CONTADOR_ESCRITURA] = static_cast<uint8_t>(2 * quantity);
    return transmitir(request, OFS_DATOS_ESCRITURA + 2 * quantity, reply, 8);
}

uint8_t byte_leido(const Recibo& reply, int i) {
    const auto ofs = dentro(OFS_DATOS_LECTURA, i, 1, TAM_RECIBO);
    return ofs ? leer_u8(reply, *ofs) : 0;
}

uint16_t registro_leido(const Recibo& reply, int k) {
    const auto ofs = dentro(OFS_DATOS_LECTURA, 2LL * k, 2, TAM_RECIBO);
    return ofs ? leer_u16(reply, *ofs) : 0;
}

float float_leido(const Recibo& reply, int k) {
    const auto ofs = dentro(OFS_DATOS_LECTURA, 4LL * k, 4, TAM_RECIBO);
    if (!ofs) return 0.0f;
    return float_de_bytes(leer_u8(reply, *ofs), leer_u8(reply, *ofs + 1), leer_u8(reply, *ofs + 2),
                          leer_u8(reply, *ofs + 3));
}

uint8_t direccion_leida(const Recibo& reply) {
    return leer_u8(reply, OFS_DIRECCION);
}

void poner_byte(Envio& request, int i, uint8_t value) {
    if (const auto ofs = dentro(OFS_DATOS_ESCRITURA, i, 1, TAM_ENVIO))
        request[static_cast<size_t>(*ofs)] = value;
}

void poner_registro(Envio& request, int k, uint16_t value) {
    if (const auto ofs = dentro(OFS_DATOS_ESCRITURA, 2LL * k, 2, TAM_ENVIO))
        poner_u16(request, *ofs, value);
}

void poner_float(Envio& request, int k, float value) {
    const auto ofs = dentro(OFS_DATOS_ESCRITURA, 4LL * k, 4, TAM_ENVIO);
    if (!ofs) return;
    const auto bytes = bytes_de_float(value);
    std::copy(bytes.begin(), bytes.end(), request.begin() + *ofs);
}
