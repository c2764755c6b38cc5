/*
 * Turns Modbus frames and link events into short readable descriptions. describir_aviso dispatches
 * on the event kind and hands frame events to describir_trama. describir_trama builds a Trama,
 * takes it apart with desmontar, adds the transaction, identity and function, then the request or
 * reply fields, and ends with at most one verdict: cut short, CRC error, incomplete, or not
 * answering the previous request. Partes collects the pieces in order. The previous request is
 * parsed in the same framing; it gives a read reply its first register and is what the reply is
 * checked against.
 */
#include "link/descripcion.h"

#include "link/funciones.h"
#include "link/modbus.h"
#include "link/respuesta.h"
#include "link/trama.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>
#include <vector>

namespace {

// The parts of a description, joined with ", ".
class Partes {
  public:
    // The separator goes only between parts, so the text never starts with a comma.
    void poner(std::string parte) {
        if (!texto_.empty()) texto_ += ", ";
        texto_ += parte;
    }
    void poner(const std::string& palabra, long numero) {
        poner(palabra + ' ' + std::to_string(numero));
    }
    // Rvalue-qualified, so callers must write std::move(p).texto() and the collected text is moved
    // out rather than copied.
    std::string texto() && { return std::move(texto_); }

  private:
    std::string texto_;
};

// A frame taken apart: the unit identifier and PDU, and what its framing says.
struct Desmontada {
    std::span<const uint8_t> pdu; // unit identifier, function, data
    bool incompleta = false;      // too short for its framing, or a length that disagrees
    bool crc_erroneo = false;
    bool tiene_transaccion = false;
    uint16_t transaccion = 0;
};

// An empty PDU is incomplete at once. For Modbus TCP a failed check means the MBAP length
// disagrees, so it marks the frame incomplete. For RTU a failed check is a CRC error. Only MBAP
// frames carry a transaction.
Desmontada desmontar(const Trama& t) {
    Desmontada d;
    d.pdu = t.pdu();
    if (d.pdu.empty()) {
        d.incompleta = true;
        return d;
    }
    if (t.entramado() == Entramado::Mbap) {
        d.tiene_transaccion = true;
        d.transaccion = t.transaccion();
        d.incompleta = !t.comprobada();
    } else {
        d.crc_erroneo = !t.comprobada();
    }
    return d;
}

// Whether a PDU is as long as its function's row says, where the row knows.
bool largo_correcto(Tamano tamano, std::span<const uint8_t> pdu) {
    // Rows of the Desconocida or Esperada form accept any length. Other rows must match
    // largo_anunciado exactly.
    if (tamano.forma == Tamano::Forma::Desconocida || tamano.forma == Tamano::Forma::Esperada)
        return true;
    return largo_anunciado(tamano, pdu) == static_cast<long>(pdu.size());
}

std::string funcion_en_palabras(int funcion, const Vocabulario& v) {
    const std::string nombre = nombre_funcion(funcion);
    const std::string numero = std::to_string(funcion);
    // A function with a standard name reads "name (n)"; one without reads the vocabulary word and
    // the number, such as "function 100".
    return nombre.empty() ? v.funcion + ' ' + numero : nombre + " (" + numero + ')';
}

std::string valor(uint16_t v, Base base) {
    if (base == Base::Decimal) return std::to_string(v);
    static constexpr std::string_view CIFRAS = "0123456789ABCDEF";
    // Hex is always "0x" and four upper-case digits, so 10 gives "0x000A"; decimal is unpadded.
    return {
        '0', 'x', CIFRAS[v >> 12], CIFRAS[(v >> 8) & 0xF], CIFRAS[(v >> 4) & 0xF], CIFRAS[v & 0xF]};
}

// Registers from `ofs` on, separated by spaces.
std::string lista_valores(std::span<const uint8_t> pdu, size_t ofs, size_t cuantos, Base base) {
    std::string lista;
    // Stops after `cuantos` registers, or once the low byte of the next one would lie past the
    // PDU. With ofs 6 and a 9-byte PDU, k=0 reads bytes 6–7, and k=1 fails because 9 is not less
    // than 9, so one register is listed.
    for (size_t k = 0; k < cuantos && ofs + 2 * k + 1 < pdu.size(); ++k) {
        if (!lista.empty()) lista += ' ';
        lista += valor(leer_u16(pdu, static_cast<int>(ofs + 2 * k)), base);
    }
    return lista;
}

// The fields of a request, where its PDU has them; false when its length
// disagrees with its function's.
bool campos_peticion(Partes& p, std::span<const uint8_t> pdu, uint8_t funcion, const Vocabulario& v,
                     Base base) {
    switch (funcion) {
    case FC_LEER_REGISTROS:
    case FC_ESCRIBIR_REGISTRO:
        // Checked before any field is read, so leer_u16 stays inside the PDU.
        if (pdu.size() < LONGITUD_PETICION_CORTA) return false;
        p.poner(v.registro, leer_u16(pdu, OFS_REGISTRO));
        if (funcion == FC_LEER_REGISTROS)
            p.poner(v.cantidad, leer_u16(pdu, OFS_CANTIDAD));
        else
            p.poner(v.valores + ' ' + valor(leer_u16(pdu, OFS_VALOR), base));
        break;
    case FC_ESCRIBIR_REGISTROS: {
        // Register, count and values are listed before the byte-count check, so a frame that fails
        // it still shows its fields and is then reported incomplete.
        if (pdu.size() < OFS_DATOS_ESCRITURA) return false;
        const size_t cantidad = leer_u16(pdu, OFS_CANTIDAD);
        p.poner(v.registro, leer_u16(pdu, OFS_REGISTRO));
        p.poner(v.cantidad, static_cast<long>(cantidad));
        if (const std::string lista = lista_valores(pdu, OFS_DATOS_ESCRITURA, cantidad, base);
            !lista.empty())
            p.poner(v.valores + ' ' + lista);
        // Its byte count is the quantity's.
        if (leer_u8(pdu, OFS_CONTADOR_ESCRITURA) != static_cast<uint8_t>(2 * cantidad))
            return false;
        break;
    }
    default:
        break;
    }
    // Every function, including ones not named above, ends with its row's length check.
    return largo_correcto(funcion_modbus(funcion).peticion, pdu);
}

// The fields of a reply, where its PDU has them; false when its length
// disagrees with its function's.
bool campos_respuesta(Partes& p, std::span<const uint8_t> pdu, uint8_t funcion,
                      std::span<const uint8_t> peticion, const Vocabulario& v, Base base) {
    // An exception reply has a fixed length. It shows its code and the code's name if it has one,
    // such as "exception 2 Illegal Data Address", and skips the row check.
    if (funcion & FC_EXCEPCION) {
        if (pdu.size() != PDU_EXCEPCION) return false;
        const int codigo = leer_u8(pdu, OFS_CODIGO_EXCEPCION);
        const std::string nombre = nombre_excepcion(codigo);
        p.poner(v.excepcion + ' ' + std::to_string(codigo) + (nombre.empty() ? "" : ' ' + nombre));
        return true;
    }
    switch (funcion) {
    case FC_LEER_REGISTROS: {
        if (pdu.size() < OFS_DATOS_LECTURA) return false;
        const size_t contador = leer_u8(pdu, OFS_CONTADOR_LECTURA);
        // The first register is the one the read asked for.
        if (leer_u8(peticion, OFS_FUNCION) == FC_LEER_REGISTROS)
            p.poner(v.registro, leer_u16(peticion, OFS_REGISTRO));
        // contador / 2 whole registers are listed. An odd byte count still lists them, then
        // returns false.
        if (const std::string lista = lista_valores(pdu, OFS_DATOS_LECTURA, contador / 2, base);
            !lista.empty())
            p.poner(v.valores + ' ' + lista);
        // Registers come two bytes each.
        if (contador % 2 != 0) return false;
        break;
    }
    case FC_ESCRIBIR_REGISTRO:
    case FC_ESCRIBIR_REGISTROS:
        // Write replies echo the register and the value or quantity at the same offsets as a short
        // request.
        if (pdu.size() < LONGITUD_PETICION_CORTA) return false;
        p.poner(v.registro, leer_u16(pdu, OFS_REGISTRO));
        if (funcion == FC_ESCRIBIR_REGISTRO)
            p.poner(v.valores + ' ' + valor(leer_u16(pdu, OFS_VALOR), base));
        else
            p.poner(v.cantidad, leer_u16(pdu, OFS_CANTIDAD));
        break;
    default:
        break;
    }
    return largo_correcto(funcion_modbus(funcion).respuesta, pdu);
}

// The request without its framing, and the transaction id a Modbus TCP reply must carry.
struct PeticionPrevia {
    std::span<const uint8_t> pdu;
    uint16_t transaccion = 0;
};

PeticionPrevia previa(const Trama& t) {
    const Desmontada d = desmontar(t);
    // An incomplete previous request yields an empty PDU and transaction 0, so describir_trama
    // skips the answer check.
    if (d.incompleta) return {};
    return {d.pdu, d.transaccion};
}

// "incomplete frame (5 of 9 bytes)" for a frame cut short, else "".
std::string cortada(const Trama& t, const Vocabulario& v) {
    // A frame that announces no length counts as 0, so it is never cut short.
    const size_t anunciada = t.anunciada().largo.value_or(0);
    const size_t llegados = t.bytes().size();
    if (llegados >= anunciada) return "";
    // An RTU frame that ends in its CRC came whole; it only says too little.
    if (t.entramado() == Entramado::Rtu && llegados >= CABECERA_RTU && t.comprobada()) return "";
    return v.incompleta + " (" + std::to_string(llegados) + ' ' + v.de + ' ' +
           std::to_string(anunciada) + ' ' + v.bytes + ')';
}

std::string segundos_en_texto(double segundos) {
    // Fixed notation with one decimal: 2 seconds becomes "2.0 s". If to_chars fails, the result is
    // "?".
    std::array<char, 32> cifras{};
    const auto [fin, error] = std::to_chars(cifras.data(), cifras.data() + cifras.size(), segundos,
                                            std::chars_format::fixed, 1);
    if (error != std::errc()) return "?";
    return std::string(cifras.data(), fin) + " s";
}

} // namespace

// Codes 9, 0 and anything above 11 have no name and give "".
std::string nombre_excepcion(int codigo) {
    switch (codigo) {
    case 1:
        return "Illegal Function";
    case 2:
        return "Illegal Data Address";
    case 3:
        return "Illegal Data Value";
    case 4:
        return "Server Device Failure";
    case 5:
        return "Acknowledge";
    case 6:
        return "Server Device Busy";
    case 7:
        return "Negative Acknowledge";
    case 8:
        return "Memory Parity Error";
    case 10:
        return "Gateway Path Unavailable";
    case 11:
        return "Gateway Target Device Failed to Respond";
    default:
        return "";
    }
}

std::string hex_trama(std::span<const uint8_t> bytes) {
    static constexpr std::string_view CIFRAS = "0123456789ABCDEF";
    std::string texto;
    // Three characters per byte covers the two digits and a separator, so {0x01, 0xAB} gives "01
    // AB".
    texto.reserve(bytes.size() * 3);
    for (const uint8_t b : bytes) {
        if (!texto.empty()) texto += ' ';
        texto += CIFRAS[b >> 4];
        texto += CIFRAS[b & 0x0F];
    }
    return texto;
}

int funcion_trama(Entramado entramado, std::span<const uint8_t> bytes) {
    const int funcion = Trama(entramado, bytes).funcion();
    // A negative value from Trama means there is no function byte. Otherwise the exception bit is
    // stripped, so 0x83 gives 3.
    return funcion < 0 ? -1 : funcion & ~FC_EXCEPCION & 0xFF;
}

std::string describir_trama(SucesoEnlace sentido, Entramado entramado,
                            std::span<const uint8_t> bytes,
                            std::span<const uint8_t> peticion_previa, const Vocabulario& v,
                            Base base) {
    const Trama trama(entramado, bytes);
    // Not const, because a cut-short RTU reply replaces its PDU below.
    Desmontada d = desmontar(trama);
    const bool peticion = sentido == SucesoEnlace::Enviada || sentido == SucesoEnlace::NoEnviada;
    // A request goes out as the program built it; only a reply can be cut short.
    const std::string cortada_en = peticion ? std::string() : cortada(trama, v);
    // An RTU reply cut short has no CRC yet: all its bytes are its own.
    if (!cortada_en.empty() && entramado == Entramado::Rtu) d.pdu = bytes;
    Partes p;
    if (d.tiene_transaccion) p.poner(v.transaccion, d.transaccion);
    // With fewer than two bytes there is no identity or function, so the text is only the
    // transaction (if any) and a verdict.
    if (d.pdu.size() < 2) {
        p.poner(cortada_en.empty() ? v.incompleta : cortada_en);
        return std::move(p).texto();
    }
    p.poner(v.identidad, trama.identidad());
    // Keeps the exception bit so campos_respuesta can tell an exception reply; the name shown uses
    // the function without it.
    const auto funcion = static_cast<uint8_t>(trama.funcion());
    p.poner(funcion_en_palabras(funcion & ~FC_EXCEPCION & 0xFF, v));

    // The previous request is parsed for every frame but read only for replies.
    const PeticionPrevia pedida = previa(Trama(entramado, peticion_previa));
    // Fields come first and the single verdict after them, so the verdict is always the last part.
    const bool cabe = peticion ? campos_peticion(p, d.pdu, funcion, v, base)
                               : campos_respuesta(p, d.pdu, funcion, pedida.pdu, v, base);
    // Cut short, its CRC is the bytes that happened to come last.
    if (!cortada_en.empty())
        p.poner(cortada_en);
    else if (d.crc_erroneo)
        p.poner(v.error_crc);
    else if (d.incompleta || !cabe)
        p.poner(v.incompleta);
    else if (sentido == SucesoEnlace::Recibida && !pedida.pdu.empty() &&
             comprobar_respuesta(pedida.pdu, trama, pedida.transaccion) == RESPUESTA_ERRONEA)
        p.poner(v.no_responde);
    return std::move(p).texto();
}

std::string describir_fallo_apertura(const platform::OpenFailure& fallo,
                                     const MotivosApertura& motivos) {
    // The failure kind is used as an index; a kind past the table gives an empty reason.
    const auto tipo = static_cast<size_t>(fallo.kind);
    const std::string motivo = tipo < motivos.size() ? motivos[tipo] : std::string();
    std::string texto = fallo.target + ": " + motivo;
    // The system's text, unless the reason already says it ("connection
    // refused" for "Connection refused").
    const std::string_view sistema = fallo.systemText;
    // The system text counts as said when it is a case-insensitive prefix of the reason. An empty
    // system text always counts, so no empty "()" is added.
    const bool dicho =
        sistema.size() <= motivo.size() &&
        std::equal(sistema.begin(), sistema.end(), motivo.begin(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
        });
    if (!dicho) texto += " (" + fallo.systemText + ')';
    return texto;
}

std::string describir_aviso(const AvisoEnlace& aviso, std::span<const uint8_t> peticion_previa,
                            const Vocabulario& v, Base base) {
    switch (aviso.suceso) {
    case SucesoEnlace::SinRespuesta:
        return v.sin_respuesta + ' ' + segundos_en_texto(aviso.segundos);
    case SucesoEnlace::Desconexion:
        return v.conexion_cerrada;
    case SucesoEnlace::Abierto: {
        std::string texto = v.enlace_abierto + ": " + std::string(aviso.destino);
        // A link with a baud rate shows it; otherwise the framing is named instead.
        if (aviso.baudios > 0)
            texto += ", " + std::to_string(aviso.baudios) + ' ' + v.baudios;
        else
            texto += aviso.entramado == Entramado::Mbap ? ", Modbus TCP" : ", RTU";
        return texto;
    }
    case SucesoEnlace::Cerrado:
        return v.enlace_cerrado + ": " + std::string(aviso.destino);
    case SucesoEnlace::NoAbierto:
        // With failure details the reason comes from describir_fallo_apertura; without them only
        // the destination is shown.
        return v.enlace_no_abierto + ": " +
               (aviso.fallo ? describir_fallo_apertura(*aviso.fallo, v.motivos)
                            : std::string(aviso.destino));
    case SucesoEnlace::NoEnviada:
        // The unsent request is described like a sent one, with the "could not be sent" words
        // appended.
        return describir_trama(aviso.suceso, aviso.entramado, aviso.bytes, peticion_previa, v,
                               base) +
               ", " + v.no_enviada;
    case SucesoEnlace::Enviada:
    case SucesoEnlace::Recibida:
    case SucesoEnlace::Descartada:
        break;
    }
    // Enviada, Recibida, Descartada, and any value the switch does not return for, are described
    // as frames.
    return describir_trama(aviso.suceso, aviso.entramado, aviso.bytes, peticion_previa, v, base);
}
