// The register accessors live beside the register operations, which send
// through the link; the encodings' fuzz target sends nothing, so the link is
// absent and any attempt to use it fails.
#include "link/puerto.h"
#include "link/transaccion.h"

int Puerto = 1;
std::string var_IP;
int var_TCP_Puerto = -1;
EntramadoElegido var_Entramado_TCP;

int Veko_Transmitir_Modbus(int, std::span<uint8_t>, int, std::span<uint8_t>, int, int,
                           const std::string&, EntramadoElegido) {
    return MODBUS_NO_ENVIADO;
}
