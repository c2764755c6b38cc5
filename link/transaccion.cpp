#include "link/transaccion.h"

#include "link/ensamblado.h"
#include "link/modbus.h"
#include "link/recepcion_tcp.h"
#include "link/traza.h"
#include "platform/rs232.h"
#include "platform/tcp.h"
#include "platform/util.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Largest frame sent: an MBAP header and the longest request.
constexpr size_t MAX_TRAMA_ENVIO = MBAP_CABECERA + MAX_MBAP_LONGITUD;

// What one exchange works on.
struct Intercambio {
    int puerto = 0;
    std::span<const uint8_t> peticion; // RTU request without CRC
    std::span<uint8_t> respuesta;      // the caller's reply buffer
    int esperada = 0;
    uint16_t transaccion = 0; // MBAP transaction id sent
    std::array<uint8_t, MAX_TRAMA_ENVIO> salida{};
    std::array<uint8_t, Ensamblado::CAPACIDAD> entrada{}; // serial reply as read
    std::optional<Ensamblado> ensamblado;                 // TCP reply as it comes
};

// A transport: how its frames are framed, how a frame goes out, and how one
// whole reply frame comes in. Each does the pauses its own steps call for;
// the exchange adds the one pause that ends every outcome.
struct Transporte {
    Formato formato;
    // False when the frame did not go out whole.
    bool (*enviar)(Intercambio&, std::span<const uint8_t> trama);
    // 0 with `recibida` set to one frame, or a failure result.
    int (*recibir)(Intercambio&, std::span<const uint8_t>& recibida);
};

void pausa() {
    Delay(PAUSA);
}

// ---- RTU on the serial line ----

bool enviar_serie(Intercambio& x, std::span<const uint8_t> trama) {
    // Bytes left over from an earlier exchange must not be taken as this reply.
    FlushOutQ(x.puerto);
    FlushInQ(x.puerto);
    SetComTime(x.puerto, TIEMPO_SERIE);
    const int total = static_cast<int>(trama.size());
    if (ComWrt(x.puerto, trama.data(), total) < total) {
        pausa();
        return false;
    }
    return true;
}

int recibir_serie(Intercambio& x, std::span<const uint8_t>& recibida) {
    SetComTime(x.puerto, TIEMPO_SERIE);
    std::span<uint8_t> entrada(x.entrada);
    const int cabecera = ComRd(x.puerto, entrada.data(), CABECERA_RTU);
    if (cabecera < CABECERA_RTU) {
        trazar_trama("rx", entrada.first(static_cast<size_t>(std::max(cabecera, 0))));
        FlushOutQ(x.puerto);
        FlushInQ(x.puerto);
        SetComTime(x.puerto, TIEMPO_SERIE);
        pausa();
        return MODBUS_NO_ENVIADO;
    }
    const auto resto = resto_rtu(leer_u8(entrada, OFS_FUNCION),
                                 leer_u8(entrada, OFS_CONTADOR_LECTURA), x.esperada);
    // The whole reply and its two check bytes must fit the caller's buffer
    // (and ours); otherwise nothing more is read.
    if (!resto || CABECERA_RTU + static_cast<size_t>(*resto) + LONGITUD_CRC > x.respuesta.size() ||
        CABECERA_RTU + static_cast<size_t>(*resto) > entrada.size()) {
        trazar_trama("rx", entrada.first(CABECERA_RTU));
        return MODBUS_RESPUESTA_ERRONEA;
    }
    const auto cola = entrada.subspan(CABECERA_RTU, static_cast<size_t>(*resto));
    const int leidos = ComRd(x.puerto, cola.data(), *resto);
    // A port error reads as nothing: the reply is then cut short and fails its CRC.
    recibida = entrada.first(CABECERA_RTU + static_cast<size_t>(std::clamp(leidos, 0, *resto)));
    trazar_trama("rx", recibida);
    return 0;
}

// ---- TCP (Modbus TCP and RTU over TCP) ----

// Chunks a connection may hand over in one go before a request: bytes that
// came after the previous exchange ended.
constexpr int MAX_TROZOS_SOBRANTES = 64;

// Bytes that came after the previous exchange ended (a reply it gave up
// waiting for, garbage behind its reply) answer no request of this one: they
// are read and dropped before the request goes out, as the serial path
// flushes its queues. Otherwise RTU over TCP, which has no transaction id,
// would take a late reply as the answer to the next request.
void descartar_sobrantes() {
    TCP_Receptor = [](std::span<const uint8_t> trozo) { trazar_trama("rx dropped", trozo); };
    for (int n = 0; n < MAX_TROZOS_SOBRANTES; ++n) {
        TCP_Rx_Status = TCP_RX_ESPERANDO;
        ProcessTCPEvents();
        if (TCP_Rx_Status != TCP_RX_DATOS) break;
    }
}

bool escribir_tcp(Intercambio& x, std::span<const uint8_t> trama) {
    descartar_sobrantes();
    TCP_Receptor = [&x](std::span<const uint8_t> trozo) {
        trazar_trama("rx", trozo);
        x.ensamblado->anadir(trozo);
    };
    TCP_Rx_Status = TCP_RX_ESPERANDO;
    const int total = static_cast<int>(trama.size());
    return ClientTCPWrite(TCP_handle, trama.data(), total, 0) >= total;
}

bool enviar_mbap(Intercambio& x, std::span<const uint8_t> trama) {
    x.ensamblado = Ensamblado::mbap(x.transaccion);
    const bool escrito = escribir_tcp(x, trama);
    pausa();
    return escrito;
}

bool enviar_rtu_tcp(Intercambio& x, std::span<const uint8_t> trama) {
    x.ensamblado = Ensamblado::rtu(x.esperada);
    return escribir_tcp(x, trama);
}

int recibir_tcp(Intercambio& x, std::span<const uint8_t>& recibida) {
    const Ensamblado& llegada = *x.ensamblado;
    int sondeos = 0;
    for (;;) {
        // A poll pauses up to its interval but ends as soon as the connection
        // delivers data or changes state: the reply is taken when it comes.
        platform::delayUntil(INTERVALO_SONDEO, [] { return TCP_Rx_Status != TCP_RX_ESPERANDO; });
        ++sondeos;
        ProcessTCPEvents();
        const bool otro_evento = TCP_Rx_Status != TCP_RX_ESPERANDO && TCP_Rx_Status != TCP_RX_DATOS;
        if (llegada.estado() != Ensamblado::Estado::Incompleta || otro_evento ||
            sondeos >= SONDEOS_TCP)
            break;
        // Only some of a frame so far (or a stale one): wait on within the same polls.
        TCP_Rx_Status = TCP_RX_ESPERANDO;
    }
    if (sondeos >= SONDEOS_TCP) return MODBUS_SIN_RESPUESTA;
    // What arrived whole is judged even if the connection then failed in the same poll.
    if (llegada.estado() == Ensamblado::Estado::Completa) {
        recibida = llegada.trama();
        return 0;
    }
    if (llegada.estado() == Ensamblado::Estado::Malformada) return MODBUS_RESPUESTA_ERRONEA;
    if (TCP_Rx_Status == TCP_RX_DESCONECTADO) return MODBUS_DESCONECTADO;
    return TCP_Rx_Status; // the read failed: the TCP library's code
}

constexpr Transporte SERIE{{0, LONGITUD_CRC}, enviar_serie, recibir_serie};
constexpr Transporte MBAP{{MBAP_CABECERA, 0}, enviar_mbap, recibir_tcp};
constexpr Transporte RTU_TCP{{0, LONGITUD_CRC}, enviar_rtu_tcp, recibir_tcp};

// The frame for the wire: MBAP header + request, or the request sealed with
// its CRC in the caller's buffer (which then holds it as sent).
std::span<const uint8_t> sellar(const Transporte& t, Intercambio& x, std::span<uint8_t> peticion,
                                int longitud) {
    if (t.formato.cabecera > 0) {
        // Only the low 16 bits travel; the counter wraps without overflow.
        x.transaccion = static_cast<uint16_t>(Contador_TCP);
        Contador_TCP = static_cast<int>(static_cast<unsigned>(Contador_TCP) + 1u);
        const int n = construir_mbap(x.salida, x.transaccion, x.peticion);
        return std::span<const uint8_t>(x.salida).first(static_cast<size_t>(std::max(n, 0)));
    }
    sellar_crc(peticion, longitud);
    const auto sellada = peticion.first(static_cast<size_t>(longitud) + LONGITUD_CRC);
    std::copy(sellada.begin(), sellada.end(), x.salida.begin());
    return std::span<const uint8_t>(x.salida).first(sellada.size());
}

// Judges a whole frame and hands a good reply or an exception to the caller.
int juzgar(const Transporte& t, Intercambio& x, std::span<const uint8_t> recibida) {
    const int veredicto = comprobar_respuesta(x.peticion, recibida, t.formato, x.transaccion);
    if (veredicto == RESPUESTA_ERRONEA) return MODBUS_RESPUESTA_ERRONEA;
    const auto cuerpo = recibida.subspan(static_cast<size_t>(t.formato.cabecera));
    if (cuerpo.size() + static_cast<size_t>(t.formato.comprobacion) > x.respuesta.size())
        return MODBUS_RESPUESTA_ERRONEA;
    std::copy(cuerpo.begin(), cuerpo.end(), x.respuesta.begin());
    // As on the wire: the CRC check leaves 00 00 behind a good RTU reply.
    if (t.formato.comprobacion > 0) sellar_crc(x.respuesta, static_cast<int>(cuerpo.size()));
    return veredicto == RESPUESTA_EXCEPCION ? MODBUS_EXCEPCION : MODBUS_CORRECTO;
}

int intercambiar(const Transporte& t, Intercambio& x, std::span<uint8_t> peticion, int longitud) {
    const auto trama = sellar(t, x, peticion, longitud);
    trazar_trama("tx", trama);
    int resultado = MODBUS_NO_ENVIADO;
    if (t.enviar(x, trama)) {
        std::span<const uint8_t> recibida;
        resultado = t.recibir(x, recibida);
        if (resultado == 0) resultado = juzgar(t, x, recibida);
    }
    pausa();
    return resultado;
}

// Chunks that come after the exchange are no business of it.
struct QuitarReceptor {
    ~QuitarReceptor() { TCP_Receptor = nullptr; }
};

} // namespace

int Veko_Transmitir_Modbus(int port, std::span<uint8_t> request, int requestLength,
                           std::span<uint8_t> reply, int expectedLength, int tcpPort,
                           const std::string& ip) {
    if (requestLength < 2 || requestLength > MAX_MBAP_LONGITUD ||
        static_cast<size_t>(requestLength) + LONGITUD_CRC > request.size())
        return MODBUS_NO_ENVIADO;

    const Transporte* transporte = &SERIE;
    if (!es_puerto_serie(port)) {
        if (ip.empty()) return MODBUS_SIN_IP;
        transporte = tcpPort == PUERTO_MODBUS_TCP ? &MBAP : &RTU_TCP;
    }

    Intercambio x;
    x.puerto = port;
    x.peticion = request.first(static_cast<size_t>(requestLength));
    x.respuesta = reply;
    x.esperada = expectedLength;
    const QuitarReceptor quitar;
    return intercambiar(*transporte, x, request, requestLength);
}
