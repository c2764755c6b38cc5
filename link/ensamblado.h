// Assembly of a reply that a TCP connection delivers in chunks: the chunks are
// appended until one whole frame is there, so a reply is never judged from
// part of it. Pure: fed by the transaction, no I/O.
#pragma once

#include "link/trama.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class Ensamblado {
  public:
    // Two largest Modbus TCP frames: room for a stale reply and the real one.
    static constexpr size_t CAPACIDAD = 520;

    enum class Estado {
        Incompleta, // more bytes are needed
        Completa,   // trama() is one whole frame
        Malformada, // no frame can come of these bytes (or they overflowed the buffer)
    };

    // Modbus TCP: each frame says its length in its MBAP header; a whole
    // frame whose transaction id is not `transaccion` is stale and dropped.
    static Ensamblado mbap(uint16_t transaccion);
    // RTU over TCP: the length follows from the function byte and byte count
    // (Trama::anunciada, with `esperada` for the functions that need it).
    static Ensamblado rtu(int esperada);

    // Appends a chunk. Once the frame is complete (or malformed) further
    // chunks are ignored; a chunk that does not fit makes it malformed.
    void anadir(std::span<const uint8_t> trozo);
    Estado estado() const { return estado_; }
    // The whole frame (MBAP header or CRC included) once Completa, else no bytes.
    Trama trama() const;
    // Every byte kept so far (a stale Modbus TCP frame already dropped): what
    // came of the reply when it never became whole.
    std::span<const uint8_t> llegado() const { return {datos_.data(), llenos_}; }

  private:
    Ensamblado(Entramado entramado, uint16_t transaccion, int esperada);
    void examinar();

    Entramado entramado_;
    uint16_t transaccion_;
    int esperada_;
    std::array<uint8_t, CAPACIDAD> datos_{};
    size_t llenos_ = 0;
    size_t longitud_trama_ = 0;
    Estado estado_ = Estado::Incompleta;
};
