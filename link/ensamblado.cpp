/*
 * Chunks are copied into a fixed buffer, and after each one examinar reads the bytes held as a
 * frame to learn the length it announces. The state leaves Incompleta only once and then stays. In
 * Modbus TCP, a whole frame carrying another transaction id is shifted out and the bytes behind it
 * are examined again. So one chunk may carry both a stale reply and the awaited one.
 */
#include "link/ensamblado.h"

#include <algorithm>

Ensamblado::Ensamblado(Entramado entramado, uint16_t transaccion, int esperada)
    : entramado_(entramado), transaccion_(transaccion), esperada_(esperada) {}

Ensamblado Ensamblado::mbap(uint16_t transaccion) {
    return Ensamblado(Entramado::Mbap, transaccion, 0);
}

Ensamblado Ensamblado::rtu(int esperada) {
    return Ensamblado(Entramado::Rtu, 0, esperada);
}

void Ensamblado::anadir(std::span<const uint8_t> trozo) {
    if (estado_ != Estado::Incompleta) return;
    // datos_.size() - llenos_ cannot underflow, because llenos_ only grows by chunks that passed
    // this test.
    if (trozo.size() > datos_.size() - llenos_) {
        estado_ = Estado::Malformada;
        return;
    }
    std::copy(trozo.begin(), trozo.end(), datos_.begin() + static_cast<std::ptrdiff_t>(llenos_));
    llenos_ += trozo.size();
    examinar();
}

Trama Ensamblado::trama() const {
    if (estado_ != Estado::Completa) return Trama(entramado_, {});
    return Trama(entramado_, std::span<const uint8_t>(datos_).first(longitud_trama_));
}

void Ensamblado::examinar() {
    for (;;) {
        const Trama llegada(entramado_, llegado());
        const Trama::Anuncio anuncio = llegada.anunciada(esperada_);
        // An unknown length (nullopt) compares below any size, so it means waiting, not malformed.
        // A length beyond the buffer could never be completed.
        if (anuncio.imposible || anuncio.largo > datos_.size()) {
            estado_ = Estado::Malformada;
            return;
        }
        if (!anuncio.largo || llenos_ < *anuncio.largo) return;
        const size_t total = *anuncio.largo;
        // RTU frames carry no transaction id: the first whole one is the reply.
        if (entramado_ == Entramado::Rtu || llegada.transaccion() == transaccion_) {
            longitud_trama_ = total;
            estado_ = Estado::Completa;
            return;
        }
        // A late reply to an earlier request: drop it and look at what follows.
        std::copy(datos_.begin() + static_cast<std::ptrdiff_t>(total),
                  datos_.begin() + static_cast<std::ptrdiff_t>(llenos_), datos_.begin());
        // Loop again, because the remaining bytes may already hold a whole frame.
        llenos_ -= total;
    }
}
