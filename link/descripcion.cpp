#include "link/descripcion.h"

#include "link/modbus.h"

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
    void poner(std::string parte) {
        if (!texto_.empty()) texto_ += ", ";
        texto_ += parte;
    }
    void poner(const std::string& palabra, long numero) {
        poner(palabra + ' ' + std::to_string(numero));
    }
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

Desmontada desmontar(Entramado entramado, std::span<const uint8_t> bytes) {
    Desmontada d;
    if (entramado == Entramado::Mbap) {
        if (bytes.size() < MBAP_CABECERA + 2u) {
            d.incompleta = true;
            return d;
        }
        d.tiene_transaccion = true;
        d.transaccion = leer_u16(bytes, OFS_MBAP_TRANSACCION);
        d.pdu = bytes.subspan(MBAP_CABECERA);
        d.incompleta = leer_u16(bytes, OFS_MBAP_LONGITUD) != d.pdu.size();
        return d;
    }
    if (bytes.size() < 2u + LONGITUD_CRC) {
        d.incompleta = true;
        return d;
    }
    d.pdu = bytes.first(bytes.size() - LONGITUD_CRC);
    d.crc_erroneo = !crc_correcto(bytes);
    return d;
}

std::string funcion_en_palabras(int funcion, const Vocabulario& v) {
    const std::string nombre = nombre_funcion(funcion);
    const std::string numero = std::to_string(funcion);
    return nombre.empty() ? v.funcion + ' ' + numero : nombre + " (" + numero + ')';
}

std::string valor(uint16_t v, Base base) {
    if (base == Base::Decimal) return std::to_string(v);
    static constexpr std::string_view CIFRAS = "0123456789ABCDEF";
    return {
        '0', 'x', CIFRAS[v >> 12], CIFRAS[(v >> 8) & 0xF], CIFRAS[(v >> 4) & 0xF], CIFRAS[v & 0xF]};
}

// Registers from `ofs` on, separated by spaces.
std::string lista_valores(std::span<const uint8_t> pdu, size_t ofs, size_t cuantos, Base base) {
    std::string lista;
    for (size_t k = 0; k < cuantos && ofs + 2 * k + 1 < pdu.size(); ++k) {
        if (!lista.empty()) lista += ' ';
        lista += valor(leer_u16(pdu, static_cast<int>(ofs + 2 * k)), base);
    }
    return lista;
}

// The fields of a request; false when the PDU is shorter than its function needs.
bool campos_peticion(Partes& p, std::span<const uint8_t> pdu, uint8_t funcion, const Vocabulario& v,
                     Base base) {
    switch (funcion) {
    case FC_LEER_REGISTROS:
        if (pdu.size() < LONGITUD_PETICION_CORTA) return false;
        p.poner(v.registro, leer_u16(pdu, OFS_REGISTRO));
        p.poner(v.cantidad, leer_u16(pdu, OFS_CANTIDAD));
        return pdu.size() == LONGITUD_PETICION_CORTA;
    case FC_ESCRIBIR_REGISTRO:
        if (pdu.size() < LONGITUD_PETICION_CORTA) return false;
        p.poner(v.registro, leer_u16(pdu, OFS_REGISTRO));
        p.poner(v.valores + ' ' + valor(leer_u16(pdu, OFS_VALOR), base));
        return pdu.size() == LONGITUD_PETICION_CORTA;
    case FC_ESCRIBIR_REGISTROS: {
        if (pdu.size() < OFS_DATOS_ESCRITURA) return false;
        const size_t cantidad = leer_u16(pdu, OFS_CANTIDAD);
        p.poner(v.registro, leer_u16(pdu, OFS_REGISTRO));
        p.poner(v.cantidad, static_cast<long>(cantidad));
        if (const std::string lista = lista_valores(pdu, OFS_DATOS_ESCRITURA, cantidad, base);
            !lista.empty())
            p.poner(v.valores + ' ' + lista);
        return pdu.size() == OFS_DATOS_ESCRITURA + 2 * cantidad &&
               leer_u8(pdu, OFS_CONTADOR_ESCRITURA) == static_cast<uint8_t>(2 * cantidad);
    }
    default:
        return true;
    }
}

// The fields of a reply; false when its length disagrees with its function.
bool campos_respuesta(Partes& p, std::span<const uint8_t> pdu, uint8_t funcion,
                      std::span<const uint8_t> peticion, const Vocabulario& v, Base base) {
    if (funcion & FC_EXCEPCION) {
        if (pdu.size() != OFS_CODIGO_EXCEPCION + 1u) return false;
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
        if (const std::string lista = lista_valores(pdu, OFS_DATOS_LECTURA, contador / 2, base);
            !lista.empty())
            p.poner(v.valores + ' ' + lista);
        return contador % 2 == 0 && pdu.size() == OFS_DATOS_LECTURA + contador;
    }
    case FC_ESCRIBIR_REGISTRO:
    case FC_ESCRIBIR_REGISTROS:
        if (pdu.size() < LONGITUD_PETICION_CORTA) return false;
        p.poner(v.registro, leer_u16(pdu, OFS_REGISTRO));
        if (funcion == FC_ESCRIBIR_REGISTRO)
            p.poner(v.valores + ' ' + valor(leer_u16(pdu, OFS_VALOR), base));
        else
            p.poner(v.cantidad, leer_u16(pdu, OFS_CANTIDAD));
        return pdu.size() == LONGITUD_PETICION_CORTA;
    default:
        return true;
    }
}

// The request without its framing, and the framing the reply check reads.
struct PeticionPrevia {
    std::span<const uint8_t> pdu;
    Formato formato;
    uint16_t transaccion = 0;
};

PeticionPrevia previa(Entramado entramado, std::span<const uint8_t> bytes) {
    const Desmontada d = desmontar(entramado, bytes);
    if (d.incompleta) return {};
    if (entramado == Entramado::Mbap) return {d.pdu, Formato{MBAP_CABECERA, 0}, d.transaccion};
    return {d.pdu, Formato{0, LONGITUD_CRC}, 0};
}

// "incomplete frame (5 of 9 bytes)" for a frame cut short, else "".
std::string cortada(Entramado entramado, std::span<const uint8_t> bytes, const Vocabulario& v) {
    const size_t anunciada = longitud_anunciada(entramado, bytes);
    if (bytes.size() >= anunciada) return "";
    // An RTU frame that ends in its CRC came whole; it only says too little.
    if (entramado == Entramado::Rtu && bytes.size() >= CABECERA_RTU && crc_correcto(bytes))
        return "";
    return v.incompleta + " (" + std::to_string(bytes.size()) + ' ' + v.de + ' ' +
           std::to_string(anunciada) + ' ' + v.bytes + ')';
}

std::string segundos_en_texto(double segundos) {
    std::array<char, 32> cifras{};
    const auto [fin, error] = std::to_chars(cifras.data(), cifras.data() + cifras.size(), segundos,
                                            std::chars_format::fixed, 1);
    if (error != std::errc()) return "?";
    return std::string(cifras.data(), fin) + " s";
}

} // namespace

std::string nombre_funcion(int funcion) {
    switch (funcion) {
    case 1:
        return "Read Coils";
    case 2:
        return "Read Discrete Inputs";
    case 3:
        return "Read Holding Registers";
    case 4:
        return "Read Input Registers";
    case 5:
        return "Write Single Coil";
    case 6:
        return "Write Single Register";
    case 7:
        return "Read Exception Status";
    case 8:
        return "Diagnostics";
    case 11:
        return "Get Comm Event Counter";
    case 12:
        return "Get Comm Event Log";
    case 15:
        return "Write Multiple Coils";
    case 16:
        return "Write Multiple Registers";
    case 17:
        return "Report Server ID";
    case 20:
        return "Read File Record";
    case 21:
        return "Write File Record";
    case 22:
        return "Mask Write Register";
    case 23:
        return "Read/Write Multiple Registers";
    case 24:
        return "Read FIFO Queue";
    default:
        return "";
    }
}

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
    texto.reserve(bytes.size() * 3);
    for (const uint8_t b : bytes) {
        if (!texto.empty()) texto += ' ';
        texto += CIFRAS[b >> 4];
        texto += CIFRAS[b & 0x0F];
    }
    return texto;
}

size_t longitud_anunciada(Entramado entramado, std::span<const uint8_t> bytes) {
    if (entramado == Entramado::Mbap)
        return bytes.size() < MBAP_CABECERA ? 0
                                            : MBAP_CABECERA + leer_u16(bytes, OFS_MBAP_LONGITUD);
    if (bytes.size() <= OFS_FUNCION) return 0;
    const uint8_t funcion = leer_u8(bytes, OFS_FUNCION);
    // Their length is the request's business, which a frame alone does not tell.
    if (funcion == 14 || funcion == 20) return 0;
    // Only a read's length needs its third byte, the byte count.
    const bool por_contador = (funcion & FC_EXCEPCION) == 0 && funcion != 5 &&
                              funcion != FC_ESCRIBIR_REGISTRO && funcion != FC_ESCRIBIR_REGISTROS;
    if (por_contador && bytes.size() < CABECERA_RTU) return 0;
    const auto resto = resto_rtu(funcion, leer_u8(bytes, OFS_CONTADOR_LECTURA), 0);
    return resto ? CABECERA_RTU + static_cast<size_t>(*resto) : 0;
}

int funcion_trama(Entramado entramado, std::span<const uint8_t> bytes) {
    const size_t ofs = (entramado == Entramado::Mbap ? MBAP_CABECERA : 0) + OFS_FUNCION;
    if (bytes.size() <= ofs) return -1;
    return bytes[ofs] & ~FC_EXCEPCION & 0xFF;
}

std::string describir_trama(SucesoEnlace sentido, Entramado entramado,
                            std::span<const uint8_t> bytes,
                            std::span<const uint8_t> peticion_previa, const Vocabulario& v,
                            Base base) {
    Desmontada d = desmontar(entramado, bytes);
    const bool peticion = sentido == SucesoEnlace::Enviada || sentido == SucesoEnlace::NoEnviada;
    // A request goes out as the program built it; only a reply can be cut short.
    const std::string cortada_en = peticion ? std::string() : cortada(entramado, bytes, v);
    // An RTU reply cut short has no CRC yet: all its bytes are its own.
    if (!cortada_en.empty() && entramado == Entramado::Rtu) d.pdu = bytes;
    Partes p;
    if (d.tiene_transaccion) p.poner(v.transaccion, d.transaccion);
    if (d.pdu.size() < 2) {
        p.poner(cortada_en.empty() ? v.incompleta : cortada_en);
        return std::move(p).texto();
    }
    p.poner(v.identidad, leer_u8(d.pdu, OFS_DIRECCION));
    const uint8_t funcion = leer_u8(d.pdu, OFS_FUNCION);
    p.poner(funcion_en_palabras(funcion & ~FC_EXCEPCION & 0xFF, v));

    const PeticionPrevia pedida = previa(entramado, peticion_previa);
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
             comprobar_respuesta(pedida.pdu, bytes, pedida.formato, pedida.transaccion) ==
                 RESPUESTA_ERRONEA)
        p.poner(v.no_responde);
    return std::move(p).texto();
}

std::string describir_fallo_apertura(const platform::OpenFailure& fallo,
                                     const MotivosApertura& motivos) {
    const auto tipo = static_cast<size_t>(fallo.kind);
    const std::string motivo = tipo < motivos.size() ? motivos[tipo] : std::string();
    std::string texto = fallo.target + ": " + motivo;
    // The system's text, unless the reason already says it ("connection
    // refused" for "Connection refused").
    const std::string_view sistema = fallo.systemText;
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
        if (aviso.baudios > 0)
            texto += ", " + std::to_string(aviso.baudios) + ' ' + v.baudios;
        else
            texto += aviso.entramado == Entramado::Mbap ? ", Modbus TCP" : ", RTU";
        return texto;
    }
    case SucesoEnlace::Cerrado:
        return v.enlace_cerrado + ": " + std::string(aviso.destino);
    case SucesoEnlace::NoAbierto:
        return v.enlace_no_abierto + ": " +
               (aviso.fallo ? describir_fallo_apertura(*aviso.fallo, v.motivos)
                            : std::string(aviso.destino));
    case SucesoEnlace::NoEnviada:
        return describir_trama(aviso.suceso, aviso.entramado, aviso.bytes, peticion_previa, v,
                               base) +
               ", " + v.no_enviada;
    case SucesoEnlace::Enviada:
    case SucesoEnlace::Recibida:
    case SucesoEnlace::Descartada:
        break;
    }
    return describir_trama(aviso.suceso, aviso.entramado, aviso.bytes, peticion_previa, v, base);
}
