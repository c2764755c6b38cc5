// The Modbus function codes the link knows: one row per code with its
// standard name, how long its request and its reply are, and whether it
// writes. Every reader of a frame sizes it from here: the serial line and the
// TCP assembly taking a reply in, the reply check, the traffic monitor's
// words. Lengths count the unit identifier, the function and the data: no
// MBAP header, no CRC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// How a request's or a reply's length is told.
struct Tamano {
    enum class Forma : uint8_t {
        Desconocida, // its bytes do not tell it: the link does not know the layout
        Fija,        // always `base` bytes
        Contador,    // `base` bytes, the last of them a count of the data bytes that follow
        Esperada,    // the length the caller expects + `base` (functions 14 and 20)
    };
    Forma forma = Forma::Desconocida;
    int base = 0;
};

struct FuncionModbus {
    uint8_t codigo = 0;
    std::string_view nombre; // the Modbus standard's; empty for a code with no name
    Tamano peticion{};
    Tamano respuesta{};
    bool escribe = false; // its reply is the echo of the request's register and value or quantity
    // Data bytes of the reply per unit of the request's quantity (registers
    // read: 2); 0 when the request does not fix the reply's length this way.
    int por_cantidad = 0;
};

// The row of `codigo` in the table (FUNCIONES_MODBUS, in funciones.cpp). A
// code without a row (an exception's function byte among them) gets one
// with no name and lengths unknown.
const FuncionModbus& funcion_modbus(uint8_t codigo);

// An exception reply: unit identifier, function + 0x80, exception code.
constexpr size_t PDU_EXCEPCION = 3;
// How a reply of unknown layout is sized to be taken in: by the byte count
// at offset 2 behind the unit identifier and function, as most replies are.
constexpr Tamano RESPUESTA_COMUN{Tamano::Forma::Contador, 3};

// The length that `pdu` (its first bytes are enough) announces by `tamano`;
// nullopt while too few of its bytes are there to tell, and for Desconocida,
// and for Esperada without `esperada`. Esperada may come out below 1.
std::optional<long> largo_anunciado(Tamano tamano, std::span<const uint8_t> pdu,
                                    std::optional<int> esperada = std::nullopt);

// The length of a good reply to `peticion` (unit identifier, function, data)
// when the request fixes it: a write's echo, a read of so many registers;
// nullopt otherwise.
std::optional<size_t> respuesta_esperada(std::span<const uint8_t> peticion);

// "Read Holding Registers" for 3, "Write Single Register" for 6, "Write
// Multiple Registers" for 16, the other standard names for 1-24; "" otherwise.
std::string nombre_funcion(int funcion);
