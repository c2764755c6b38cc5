/*
 * Moves one calendar block between a BloquesCalendario and the device through the PLOVA commands
 * and the shared envio/recibo buffers. The weekend block is a single register. Every other block
 * is a band list of NUM_LISTA_TRAMOS registers starting at primer_registro, whose bytes are copied
 * between the reply or request data area and that block's BloqueTramos.
 */
#include "device/bloques_calendario.h"

#include "device/comandos_plova.h"
#include "device/registros.h"

namespace {

bool es_bloque(int bloque) {
    return bloque >= 0 && bloque < BLOQUES_CALENDARIO;
}

// First register of a band-list block (a day profile or the season table).
int primer_registro(int bloque) {
    // Blocks count profiles from 0 but registro_perfil counts them from 1, so block 0 is
    // registro_perfil(1).
    return bloque == BLOQUE_TEMPORADAS ? REG_TEMPORADAS : registro_perfil(bloque + 1);
}

// A template so that one choice of list serves both the const and the non-const calendar.
template <typename B> auto& lista_de(B& b, int bloque) {
    return bloque == BLOQUE_TEMPORADAS ? b.temporadas
                                       : b.perfiles[static_cast<std::size_t>(bloque)];
}

} // namespace

int leer_bloque_calendario(int puerto, int direccion, int bloque, BloquesCalendario& b) {
    if (!es_bloque(bloque)) return -1;
    if (bloque == BLOQUE_FINDE) {
        if (PLOVA_lectura(puerto, direccion, envio, recibo, REG_FINDE, NUM_FINDE_LECTURA) != 0)
            return -1;
        // Only the first register read is kept as the weekend value.
        b.finde = registro_leido(recibo, 0);
        return 0;
    }
    if (PLOVA_lectura(puerto, direccion, envio, recibo, primer_registro(bloque),
                      NUM_LISTA_TRAMOS) != 0)
        return -1;
    BloqueTramos& lista = lista_de(b, bloque);
    // Copies all 24 bytes of the block in order from the reply's data area.
    for (std::size_t k = 0; k < lista.size(); ++k)
        lista[k] = byte_leido(recibo, static_cast<int>(k));
    return 0;
}

int escribir_bloque_calendario(int puerto, int direccion, int bloque, const BloquesCalendario& b) {
    if (!es_bloque(bloque)) return -1;
    // This write takes the value itself and not envio, so envio is left as it was.
    if (bloque == BLOQUE_FINDE)
        return PLOVA_escritura(puerto, direccion, b.finde, recibo, REG_FINDE, 1);
    const BloqueTramos& lista = lista_de(b, bloque);
    // The data bytes must be in envio before PLOVA_grabar sends the request from it.
    for (std::size_t k = 0; k < lista.size(); ++k)
        poner_byte(envio, static_cast<int>(k), lista[k]);
    return PLOVA_grabar(puerto, direccion, envio, recibo, primer_registro(bloque),
                        NUM_LISTA_TRAMOS);
}
