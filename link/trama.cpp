/*
 * Reads a frame's fields at offsets that depend on its framing: Modbus TCP puts an MBAP header in
 * front of the unit identifier, RTU a CRC behind the PDU, and the two helpers below give those
 * sizes for every accessor to add. anunciada works out a reply's whole length from its first
 * bytes, and resto_rtu runs it on a three-byte start to size what a serial read still needs.
 */
#include "link/trama.h"

#include "link/funciones.h"
#include "link/modbus.h"

namespace {

// Bytes in front of the unit identifier (the MBAP header) and behind the PDU (the CRC).
size_t largo_cabecera(Entramado entramado) {
    return entramado == Entramado::Mbap ? MBAP_CABECERA : 0;
}

size_t largo_comprobacion(Entramado entramado) {
    return entramado == Entramado::Rtu ? LONGITUD_CRC : 0;
}

} // namespace

Entramado entramado_tcp(int puerto_tcp) {
    return puerto_tcp == PUERTO_MODBUS_TCP ? Entramado::Mbap : Entramado::Rtu;
}

int Trama::identidad() const {
    const size_t ofs = largo_cabecera(entramado_) + OFS_DIRECCION;
    return ofs < bytes_.size() ? bytes_[ofs] : -1;
}

int Trama::funcion() const {
    const size_t ofs = largo_cabecera(entramado_) + OFS_FUNCION;
    return ofs < bytes_.size() ? bytes_[ofs] : -1;
}

std::span<const uint8_t> Trama::pdu() const {
    // The PDU runs from the header's end to the check's start, so its length is the size minus
    // both; an RTU frame of 8 bytes yields 6, and anything under header, check and two bytes
    // yields empty.
    const size_t marco = largo_cabecera(entramado_) + largo_comprobacion(entramado_);
    if (bytes_.size() < marco + 2) return {};
    return bytes_.subspan(largo_cabecera(entramado_), bytes_.size() - marco);
}

std::span<const uint8_t> Trama::desde_identidad() const {
    if (bytes_.size() < largo_cabecera(entramado_)) return {};
    return bytes_.subspan(largo_cabecera(entramado_));
}

uint16_t Trama::transaccion() const {
    return entramado_ == Entramado::Mbap ? leer_u16(bytes_, OFS_MBAP_TRANSACCION) : 0;
}

uint16_t Trama::protocolo() const {
    return entramado_ == Entramado::Mbap ? leer_u16(bytes_, OFS_MBAP_PROTOCOLO) : 0;
}

bool Trama::comprobada() const {
    if (entramado_ == Entramado::Rtu) return crc_correcto(bytes_);
    return bytes_.size() >= MBAP_CABECERA &&
           leer_u16(bytes_, OFS_MBAP_LONGITUD) == bytes_.size() - MBAP_CABECERA;
}

Trama::Anuncio Trama::anunciada(std::optional<int> esperada) const {
    if (entramado_ == Entramado::Mbap) {
        if (bytes_.size() < MBAP_CABECERA) return {};
        const size_t longitud = leer_u16(bytes_, OFS_MBAP_LONGITUD);
        // At least a unit identifier and a function byte, at most a full frame.
        return {MBAP_CABECERA + longitud, longitud < 2 || longitud > MAX_MBAP_LONGITUD};
    }
    if (funcion() < 0) return {};
    const auto f = static_cast<uint8_t>(funcion());
    Tamano respuesta = funcion_modbus(f).respuesta;
    // A function without a row of its own is sized by the common reply shape.
    if (respuesta.forma == Tamano::Forma::Desconocida) respuesta = RESPUESTA_COMUN;
    const std::optional<long> largo_pdu = (f & FC_EXCEPCION)
                                              ? static_cast<long>(PDU_EXCEPCION)
                                              : largo_anunciado(respuesta, bytes_, esperada);
    if (!largo_pdu) return {};
    const long total = *largo_pdu + LONGITUD_CRC;
    // The RTU total must at least cover the three bytes already read, and what follows them must
    // fit 16 bits.
    if (total < CABECERA_RTU || total - CABECERA_RTU > 0xFFFF) return {std::nullopt, true};
    return {static_cast<size_t>(total), false};
}

std::optional<int> resto_rtu(uint8_t funcion, uint8_t tercero, int esperada) {
    // The RTU path of anunciada reads only the function and third bytes, so the address byte is
    // left 0.
    const uint8_t inicio[CABECERA_RTU] = {0, funcion, tercero};
    const auto anuncio = Trama(Entramado::Rtu, inicio).anunciada(esperada);
    if (!anuncio.largo) return std::nullopt;
    return static_cast<int>(*anuncio.largo) - CABECERA_RTU;
}
