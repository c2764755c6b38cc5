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
constexpr int TAM_ESCRITURA_PROPIA = 20;
// The expected length passed with a write-several: its 8-byte echo.
constexpr int ESPERADA_GRABACION = 8;

// Every operation runs on the link the operator opened.
int transmitir(std::span<uint8_t> peticion, int longitud, Recibo& reply, int esperada) {
    const int resultado =
        Veko_Transmitir_Modbus(Puerto, peticion, longitud, reply, esperada, var_TCP_Puerto, var_IP);
    return resultado == MODBUS_CORRECTO ? 0 : -1;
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
    const int longitud = peticion_lectura(request, address, firstRegister, quantity);
    return transmitir(request, longitud, reply, doble(quantity));
}

int PLOVA_escritura(int port, int address, int value, Recibo& reply, int reg, int quantity) {
    (void)port;
    // A request of its own: the shared request buffer is left as it was.
    std::array<uint8_t, TAM_ESCRITURA_PROPIA> peticion{};
    const int longitud = peticion_escritura(peticion, address, reg, value);
    return transmitir(peticion, longitud, reply, doble(quantity));
}

int PLOVA_grabar(int port, int address, Envio& request, Recibo& reply, int firstRegister,
                 int quantity) {
    (void)port;
    // More registers than the request buffer holds would send what is not there.
    if (quantity < 0 || quantity > MAX_REGISTROS_ESCRITURA) return -1;
    const int longitud = peticion_grabacion(request, address, firstRegister, quantity);
    return transmitir(request, longitud, reply, ESPERADA_GRABACION);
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
