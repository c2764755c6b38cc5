// The stored language value, as start-up and the language dialog see it.
#pragma once

#include "platform/registry.h"
#include "settings/ajustes.h"

#include <optional>
#include <string>

namespace plova_test {

inline void guardar_idioma(const std::string& texto) {
    WT_RegWriteString(WT_KEY_HKLM, ruta_clave(SECCION_IDIOMA), VALOR_IDIOMA, texto);
}

// The stored language as text, or nothing when there is no such REG_SZ value.
inline std::optional<std::string> idioma_guardado() {
    std::string texto;
    if (WT_RegReadString(WT_KEY_HKLM, ruta_clave(SECCION_IDIOMA), VALOR_IDIOMA, texto, 300,
                         nullptr) < 0)
        return std::nullopt;
    return texto;
}

} // namespace plova_test
