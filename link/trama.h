// A frame as on the wire, seen through its framing: RTU (the serial line,
// and RTU frames carried over TCP: a CRC behind the PDU) or Modbus TCP (an
// MBAP header in front of it). The one place that knows where each framing
// puts the unit identifier, the function and the check, and how long a
// reply announces itself to be. Pure; a Trama views bytes it does not own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// How the bytes of a frame are laid out.
enum class Entramado { Rtu, Mbap };

// Modbus TCP on TCP port 502, RTU frames on any other.
Entramado entramado_tcp(int puerto_tcp);

class Trama {
  public:
    constexpr Trama(Entramado entramado, std::span<const uint8_t> bytes)
        : entramado_(entramado), bytes_(bytes) {}

    Entramado entramado() const { return entramado_; }
    std::span<const uint8_t> bytes() const { return bytes_; }

    // The unit identifier, and the function byte (exception bit included),
    // read where the framing puts them; -1 when the bytes do not reach that
    // far. A frame cut short still has them.
    int identidad() const;
    int funcion() const;
    // Unit identifier, function and data: what lies between the header and
    // the check. Empty when the frame is shorter than its header, a unit
    // identifier, a function and its check.
    std::span<const uint8_t> pdu() const;
    // From the unit identifier on, the check included: what a caller is
    // handed of a reply.
    std::span<const uint8_t> desde_identidad() const;
    // Modbus TCP: the header's transaction and protocol identifiers; 0 on
    // RTU or when the header is not all there.
    uint16_t transaccion() const;
    uint16_t protocolo() const;
    // Whether the frame's own check is right. RTU: its CRC (at least 3
    // bytes). Modbus TCP, which has none: its header's length field says the
    // rest of the frame.
    bool comprobada() const;

    // The whole length (header and check included) that the frame's first
    // bytes announce for a reply: Modbus TCP by its length field, RTU by its
    // function byte and, where its row says so, its byte count (functions 14
    // and 20 from `esperada`, the caller's expected length). nullopt while too
    // few bytes are there to tell, or, for 14 and 20, without `esperada`.
    // `imposible` when no frame of its framing says that: a Modbus TCP
    // length outside 2-254, an RTU frame shorter than 3 bytes or with more
    // than 65535 after them.
    struct Anuncio {
        std::optional<size_t> largo;
        bool imposible = false;
    };
    Anuncio anunciada(std::optional<int> esperada = std::nullopt) const;

  private:
    Entramado entramado_;
    std::span<const uint8_t> bytes_;
};

// RTU on the serial line: the bytes still to come after a reply's first
// three, sized from its function byte and third byte (exception: the CRC;
// 5, 6, 15, 16: 5; 14: esperada - 3; 20: esperada + 4; otherwise byte count
// + 2). nullopt when the size comes out negative or beyond 65535.
std::optional<int> resto_rtu(uint8_t funcion, uint8_t tercero, int esperada);
