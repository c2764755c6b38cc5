#include "link/funciones.h"

#include "link/modbus.h"

#include <algorithm>
#include <array>

namespace {

using Forma = Tamano::Forma;

// Requests: an address and a quantity or value; an address, a quantity, and
// a byte count of the values behind it.
constexpr Tamano CORTA{Forma::Fija, LONGITUD_PETICION_CORTA};
constexpr Tamano GRABACION{Forma::Contador, OFS_DATOS_ESCRITURA};
// Replies: a byte count and the data; the echo of an address and a value or quantity.
constexpr Tamano LEIDA{Forma::Contador, OFS_DATOS_LECTURA};
constexpr Tamano ECO{Forma::Fija, OFS_VALOR + 2};

// Lengths only where the link knows the layout; the other codes have their
// names only. Functions 14 and 20 have their reply sized from the length the
// caller expects: the rest read after the first three bytes is that length
// - 3 (14) or + 4 (20).
constexpr std::array FUNCIONES_MODBUS{
    FuncionModbus{1, "Read Coils", CORTA, LEIDA},
    FuncionModbus{2, "Read Discrete Inputs", CORTA, LEIDA},
    FuncionModbus{FC_LEER_REGISTROS, "Read Holding Registers", CORTA, LEIDA, false, 2},
    FuncionModbus{4, "Read Input Registers", CORTA, LEIDA, false, 2},
    FuncionModbus{5, "Write Single Coil", CORTA, ECO, true},
    FuncionModbus{FC_ESCRIBIR_REGISTRO, "Write Single Register", CORTA, ECO, true},
    FuncionModbus{7, "Read Exception Status"},
    FuncionModbus{8, "Diagnostics"},
    FuncionModbus{11, "Get Comm Event Counter"},
    FuncionModbus{12, "Get Comm Event Log"},
    FuncionModbus{14, "", {}, Tamano{Forma::Esperada, -LONGITUD_CRC}},
    FuncionModbus{15, "Write Multiple Coils", GRABACION, ECO, true},
    FuncionModbus{FC_ESCRIBIR_REGISTROS, "Write Multiple Registers", GRABACION, ECO, true},
    FuncionModbus{17, "Report Server ID"},
    FuncionModbus{20, "Read File Record", {}, Tamano{Forma::Esperada, 5}},
    FuncionModbus{21, "Write File Record"},
    FuncionModbus{22, "Mask Write Register"},
    FuncionModbus{23, "Read/Write Multiple Registers"},
    FuncionModbus{24, "Read FIFO Queue"},
};

} // namespace

const FuncionModbus& funcion_modbus(uint8_t codigo) {
    static constexpr FuncionModbus SIN_FILA{};
    const auto fila = std::find_if(FUNCIONES_MODBUS.begin(), FUNCIONES_MODBUS.end(),
                                   [codigo](const FuncionModbus& f) { return f.codigo == codigo; });
    return fila == FUNCIONES_MODBUS.end() ? SIN_FILA : *fila;
}

std::optional<long> largo_anunciado(Tamano tamano, std::span<const uint8_t> pdu,
                                    std::optional<int> esperada) {
    switch (tamano.forma) {
    case Forma::Fija:
        return tamano.base;
    case Forma::Contador:
        if (pdu.size() < static_cast<size_t>(tamano.base)) return std::nullopt;
        return tamano.base + static_cast<long>(pdu[static_cast<size_t>(tamano.base) - 1]);
    case Forma::Esperada:
        if (!esperada) return std::nullopt;
        return static_cast<long>(*esperada) + tamano.base;
    case Forma::Desconocida:
        break;
    }
    return std::nullopt;
}

std::optional<size_t> respuesta_esperada(std::span<const uint8_t> peticion) {
    const FuncionModbus& f = funcion_modbus(leer_u8(peticion, OFS_FUNCION));
    if (f.respuesta.forma == Forma::Fija) return static_cast<size_t>(f.respuesta.base);
    if (f.por_cantidad > 0 && f.respuesta.forma == Forma::Contador)
        return static_cast<size_t>(f.respuesta.base) +
               static_cast<size_t>(f.por_cantidad) * leer_u16(peticion, OFS_CANTIDAD);
    return std::nullopt;
}

std::string nombre_funcion(int funcion) {
    if (funcion < 0 || funcion > 0xFF) return "";
    return std::string(funcion_modbus(static_cast<uint8_t>(funcion)).nombre);
}
