#include "link/respuesta.h"

#include "link/funciones.h"
#include "link/modbus.h"

int comprobar_respuesta(std::span<const uint8_t> peticion, const Trama& respuesta,
                        uint16_t transaccion) {
    const auto pdu = respuesta.pdu();
    if (peticion.size() < 2 || pdu.empty()) return RESPUESTA_ERRONEA;

    // The framing first: the MBAP header answers this request, the RTU frame is whole.
    if (!respuesta.comprobada()) return RESPUESTA_ERRONEA;
    if (respuesta.entramado() == Entramado::Mbap &&
        (respuesta.transaccion() != transaccion || respuesta.protocolo() != 0))
        return RESPUESTA_ERRONEA;

    const uint8_t direccion = leer_u8(peticion, OFS_DIRECCION);
    if (direccion != 0 && respuesta.identidad() != direccion) return RESPUESTA_ERRONEA;

    const uint8_t funcion = leer_u8(peticion, OFS_FUNCION);
    const int recibida = respuesta.funcion();
    if (recibida == (funcion | FC_EXCEPCION) && !(funcion & FC_EXCEPCION))
        return pdu.size() == PDU_EXCEPCION ? RESPUESTA_EXCEPCION : RESPUESTA_ERRONEA;
    if (recibida != funcion) return RESPUESTA_ERRONEA;

    const auto esperada = respuesta_esperada(peticion);
    if (!esperada) return RESPUESTA_BUENA;
    if (pdu.size() != *esperada) return RESPUESTA_ERRONEA;
    const FuncionModbus& fila = funcion_modbus(funcion);
    // A byte count says the data the frame carries.
    if (fila.respuesta.forma == Tamano::Forma::Contador &&
        largo_anunciado(fila.respuesta, pdu) != static_cast<long>(*esperada))
        return RESPUESTA_ERRONEA;
    // A write is confirmed only by its own echo: a stale echo of an earlier
    // write, or one naming another register, confirms nothing.
    if (fila.escribe && (leer_u16(pdu, OFS_REGISTRO) != leer_u16(peticion, OFS_REGISTRO) ||
                         leer_u16(pdu, OFS_VALOR) != leer_u16(peticion, OFS_VALOR)))
        return RESPUESTA_ERRONEA;
    return RESPUESTA_BUENA;
}
