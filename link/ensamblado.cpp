#include "link/ensamblado.h"

#include "link/modbus.h"

#include <algorithm>

Ensamblado::Ensamblado(bool mbap, uint16_t transaccion, int esperada)
    : mbap_(mbap), transaccion_(transaccion), esperada_(esperada) {}

Ensamblado Ensamblado::mbap(uint16_t transaccion) {
    return Ensamblado(true, transaccion, 0);
}

Ensamblado Ensamblado::rtu(int esperada) {
    return Ensamblado(false, 0, esperada);
}

void Ensamblado::anadir(std::span<const uint8_t> trozo) {
    if (estado_ != Estado::Incompleta) return;
    if (trozo.size() > datos_.size() - llenos_) {
        estado_ = Estado::Malformada;
        return;
    }
    std::copy(trozo.begin(), trozo.end(), datos_.begin() + static_cast<std::ptrdiff_t>(llenos_));
    llenos_ += trozo.size();
    examinar();
}

std::span<const uint8_t> Ensamblado::trama() const {
    if (estado_ != Estado::Completa) return {};
    return std::span<const uint8_t>(datos_).first(longitud_trama_);
}

void Ensamblado::examinar() {
    if (mbap_)
        examinar_mbap();
    else
        examinar_rtu();
}

void Ensamblado::examinar_mbap() {
    for (;;) {
        const std::span<const uint8_t> llegado(datos_.data(), llenos_);
        if (llenos_ < MBAP_CABECERA) return;
        const size_t longitud = leer_u16(llegado, OFS_MBAP_LONGITUD);
        // At least a unit identifier and a function byte, at most a full frame.
        if (longitud < 2 || longitud > MAX_MBAP_LONGITUD) {
            estado_ = Estado::Malformada;
            return;
        }
        const size_t total = MBAP_CABECERA + longitud;
        if (llenos_ < total) return;
        if (leer_u16(llegado, OFS_MBAP_TRANSACCION) == transaccion_) {
            longitud_trama_ = total;
            estado_ = Estado::Completa;
            return;
        }
        // A late reply to an earlier request: drop it and look at what follows.
        std::copy(datos_.begin() + static_cast<std::ptrdiff_t>(total),
                  datos_.begin() + static_cast<std::ptrdiff_t>(llenos_), datos_.begin());
        llenos_ -= total;
    }
}

void Ensamblado::examinar_rtu() {
    const std::span<const uint8_t> llegado(datos_.data(), llenos_);
    if (llenos_ < CABECERA_RTU) return;
    const auto resto =
        resto_rtu(leer_u8(llegado, OFS_FUNCION), leer_u8(llegado, OFS_CONTADOR_LECTURA), esperada_);
    if (!resto || CABECERA_RTU + static_cast<size_t>(*resto) > datos_.size()) {
        estado_ = Estado::Malformada;
        return;
    }
    const size_t total = CABECERA_RTU + static_cast<size_t>(*resto);
    if (llenos_ < total) return;
    longitud_trama_ = total;
    estado_ = Estado::Completa;
}
