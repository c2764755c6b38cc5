#include "link/transaccion.h"

#include "link/ensamblado.h"
#include "link/modbus.h"
#include "link/observador.h"
#include "link/recepcion_tcp.h"
#include "link/respuesta.h"
#include "link/trama.h"
#include "link/traza.h"
#include "platform/rs232.h"
#include "platform/tcp.h"
#include "platform/util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Largest frame sent: an MBAP header and the longest request.
constexpr size_t MAX_TRAMA_ENVIO = MBAP_CABECERA + MAX_MBAP_LONGITUD;

// What one exchange works on.
struct Intercambio {
    int puerto = 0;
    Entramado entramado = Entramado::Rtu;
    std::span<uint8_t> buffer;         // the caller's request buffer, with room for a CRC
    std::span<const uint8_t> peticion; // the RTU request in it, without CRC
    std::span<uint8_t> respuesta;      // the caller's reply buffer
    int esperada = 0;
    double espera = TIEMPO_SERIE;    // serial: the wait for a reply
    int sondeos = SONDEOS_TCP;       // TCP: polls before giving up
    bool pausa_tras_silencio = true; // false in a scan: nothing came, nothing to keep apart
    bool silencio = false;           // nothing at all came back
    uint16_t transaccion = 0;        // MBAP transaction id sent
    std::array<uint8_t, MAX_TRAMA_ENVIO> salida{};
    std::array<uint8_t, Ensamblado::CAPACIDAD> entrada{}; // serial reply as read
    std::optional<Ensamblado> ensamblado;                 // TCP reply as it comes
};

// A transport, kept as libmodbus keeps its backends: its framing, from which
// every reader of its frames (Trama) takes the header in front of the unit
// identifier and the check behind the PDU, and the steps of an exchange that
// differ from one transport to the next. Each step does the pauses it calls
// for itself; the exchange adds the one that ends every outcome.
struct Transporte {
    Entramado entramado;
    // The frame for the wire, the request sealed with its CRC or its MBAP header.
    std::span<const uint8_t> (*sellar)(Intercambio&);
    // False when the frame did not go out whole.
    bool (*enviar)(Intercambio&, std::span<const uint8_t> trama);
    // 0 with `recibida` set to one whole frame, or a failure result.
    int (*recibir)(Intercambio&, Trama& recibida);
};

void pausa() {
    Delay(PAUSA);
}

// The exception code of the last exchange's reply, 0 when it was none.
int ultima_excepcion = 0;
// What became of the last exchange.
UltimoIntercambio ultimo;

void anotar(Desenlace desenlace) {
    ultimo.desenlace = desenlace;
}

// ---- RTU on the serial line ----

// Reads of bytes left over that a monitor is shown before they are flushed.
constexpr int MAX_LECTURAS_SOBRANTES = 4;

// Bytes that came after the previous exchange ended (a reply sent twice, the
// rest of one given up on) are flushed before the request goes out; a
// monitor is shown them as dropped first, as the TCP path shows its own.
void avisar_sobrantes_serie(Intercambio& x) {
    SetComTime(x.puerto, 0); // what is there, without waiting
    const std::span<uint8_t> sobrantes(x.entrada);
    for (int n = 0; n < MAX_LECTURAS_SOBRANTES; ++n) {
        const int leidos = ComRd(x.puerto, sobrantes.data(), static_cast<int>(sobrantes.size()));
        if (leidos <= 0) break;
        const auto trozo = sobrantes.first(static_cast<size_t>(leidos));
        trazar_trama("rx dropped", trozo);
        avisar_observador(SucesoEnlace::Descartada, x.entramado, trozo);
        if (trozo.size() < sobrantes.size()) break;
    }
}

bool enviar_serie(Intercambio& x, std::span<const uint8_t> trama) {
    if (observador_enlace) avisar_sobrantes_serie(x);
    // Bytes left over from an earlier exchange must not be taken as this reply.
    FlushOutQ(x.puerto);
    FlushInQ(x.puerto);
    SetComTime(x.puerto, TIEMPO_SERIE);
    const int total = static_cast<int>(trama.size());
    if (ComWrt(x.puerto, trama.data(), total) < total) {
        avisar_observador(SucesoEnlace::NoEnviada, x.entramado, trama);
        anotar(Desenlace::NoEnviado);
        pausa();
        return false;
    }
    avisar_observador(SucesoEnlace::Enviada, x.entramado, trama);
    return true;
}

int recibir_serie(Intercambio& x, Trama& recibida) {
    SetComTime(x.puerto, x.espera);
    std::span<uint8_t> entrada(x.entrada);
    const int cabecera = ComRd(x.puerto, entrada.data(), CABECERA_RTU);
    if (cabecera < CABECERA_RTU) {
        const auto llegado = entrada.first(static_cast<size_t>(std::max(cabecera, 0)));
        trazar_trama("rx", llegado);
        if (!llegado.empty()) avisar_observador(SucesoEnlace::Recibida, x.entramado, llegado);
        avisar_observador(SucesoEnlace::SinRespuesta, x.entramado, {}, x.espera);
        anotar(Desenlace::SinRespuesta);
        FlushOutQ(x.puerto);
        FlushInQ(x.puerto);
        SetComTime(x.puerto, TIEMPO_SERIE);
        x.silencio = llegado.empty();
        if (!x.silencio || x.pausa_tras_silencio) pausa();
        return MODBUS_NO_ENVIADO;
    }
    const auto resto = resto_rtu(leer_u8(entrada, OFS_FUNCION),
                                 leer_u8(entrada, OFS_CONTADOR_LECTURA), x.esperada);
    // The whole reply must fit the caller's buffer (and ours); otherwise
    // nothing more is read.
    if (!resto || CABECERA_RTU + static_cast<size_t>(*resto) > x.respuesta.size() ||
        CABECERA_RTU + static_cast<size_t>(*resto) > entrada.size()) {
        trazar_trama("rx", entrada.first(CABECERA_RTU));
        avisar_observador(SucesoEnlace::Recibida, x.entramado, entrada.first(CABECERA_RTU));
        anotar(Desenlace::NoResponde);
        return MODBUS_RESPUESTA_ERRONEA;
    }
    const auto cola = entrada.subspan(CABECERA_RTU, static_cast<size_t>(*resto));
    const int leidos = ComRd(x.puerto, cola.data(), *resto);
    // A port error reads as nothing: the reply is then cut short and fails its CRC.
    recibida =
        Trama(x.entramado,
              entrada.first(CABECERA_RTU + static_cast<size_t>(std::clamp(leidos, 0, *resto))));
    trazar_trama("rx", recibida.bytes());
    avisar_observador(SucesoEnlace::Recibida, x.entramado, recibida.bytes());
    // The rest never (all) came: the time-out ended the read.
    if (leidos >= 0 && leidos < *resto)
        avisar_observador(SucesoEnlace::SinRespuesta, x.entramado, {}, x.espera);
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
void descartar_sobrantes(Entramado entramado) {
    TCP_Receptor = [entramado](std::span<const uint8_t> trozo) {
        trazar_trama("rx dropped", trozo);
        avisar_observador(SucesoEnlace::Descartada, entramado, trozo);
    };
    // A look at the connection alone, not a turn of the event loop: an
    // exchange's own waits give the windows their turns.
    for (int n = 0; n < MAX_TROZOS_SOBRANTES; ++n) {
        TCP_Rx_Status = TCP_RX_ESPERANDO;
        WaitForTCPData(TCP_handle, 0);
        if (TCP_Rx_Status != TCP_RX_DATOS) break;
    }
}

bool escribir_tcp(Intercambio& x, std::span<const uint8_t> trama) {
    descartar_sobrantes(x.entramado);
    TCP_Receptor = [&x](std::span<const uint8_t> trozo) {
        trazar_trama("rx", trozo);
        x.ensamblado->anadir(trozo);
    };
    TCP_Rx_Status = TCP_RX_ESPERANDO;
    const int total = static_cast<int>(trama.size());
    const bool escrito = ClientTCPWrite(TCP_handle, trama.data(), total, 0) >= total;
    avisar_observador(escrito ? SucesoEnlace::Enviada : SucesoEnlace::NoEnviada, x.entramado,
                      trama);
    if (!escrito) anotar(Desenlace::NoEnviado);
    return escrito;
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

// Tells the observer what came of the wait: the reply (or the part of it
// that came), then a time-out or a closed connection.
void avisar_espera(const Intercambio& x, int sondeos) {
    const Ensamblado& llegada = *x.ensamblado;
    const auto bytes = llegada.estado() == Ensamblado::Estado::Completa ? llegada.trama().bytes()
                                                                        : llegada.llegado();
    if (!bytes.empty()) avisar_observador(SucesoEnlace::Recibida, x.entramado, bytes);
    // A reply completed only in the last poll still counts as none.
    if (sondeos >= x.sondeos)
        avisar_observador(SucesoEnlace::SinRespuesta, x.entramado, {},
                          x.sondeos * INTERVALO_SONDEO);
    else if (llegada.estado() != Ensamblado::Estado::Completa &&
             TCP_Rx_Status == TCP_RX_DESCONECTADO)
        avisar_observador(SucesoEnlace::Desconexion, x.entramado);
}

// How long a reply is first waited for on the connection alone: a device
// on the same network answers within it, and its reply is then taken
// without turns of the event loop; a slower one is waited for by the polls.
constexpr int ESPERA_DIRECTA_MS = 1;

int recibir_tcp(Intercambio& x, Trama& recibida) {
    const Ensamblado& llegada = *x.ensamblado;
    int sondeos = 0;
    WaitForTCPData(TCP_handle, ESPERA_DIRECTA_MS);
    for (;;) {
        // A poll pauses up to its interval but ends as soon as the connection
        // delivers data or changes state: the reply is taken when it comes.
        platform::delayUntil(INTERVALO_SONDEO, [] { return TCP_Rx_Status != TCP_RX_ESPERANDO; });
        ++sondeos;
        // A reply already whole is judged at once: what the connection does
        // next (more bytes, a close) belongs to the next exchange, which
        // looks before it sends.
        if (llegada.estado() != Ensamblado::Estado::Completa) ProcessTCPEvents();
        const bool otro_evento = TCP_Rx_Status != TCP_RX_ESPERANDO && TCP_Rx_Status != TCP_RX_DATOS;
        if (llegada.estado() != Ensamblado::Estado::Incompleta || otro_evento ||
            sondeos >= x.sondeos)
            break;
        // Only some of a frame so far (or a stale one): wait on within the same polls.
        TCP_Rx_Status = TCP_RX_ESPERANDO;
    }
    // Whatever comes from now on (during the pause that ends the exchange, or
    // before the next one) answers nothing: the connection's callback drops it.
    TCP_Receptor = nullptr;
    if (observador_enlace) avisar_espera(x, sondeos);
    if (sondeos >= x.sondeos) {
        x.silencio = llegada.llegado().empty();
        // Bytes that never made a frame are most often the other framing's.
        anotar(x.silencio ? Desenlace::SinRespuesta : Desenlace::NoEntendidaTcp);
        return MODBUS_SIN_RESPUESTA;
    }
    // What arrived whole is judged even if the connection then failed in the same poll.
    if (llegada.estado() == Ensamblado::Estado::Completa) {
        recibida = llegada.trama();
        return 0;
    }
    if (llegada.estado() == Ensamblado::Estado::Malformada) {
        anotar(Desenlace::NoEntendidaTcp);
        return MODBUS_RESPUESTA_ERRONEA;
    }
    if (TCP_Rx_Status == TCP_RX_DESCONECTADO) {
        anotar(Desenlace::Desconectado);
        return MODBUS_DESCONECTADO;
    }
    anotar(Desenlace::ErrorLectura);
    return TCP_Rx_Status; // the read failed: the TCP library's code
}

// ---- framing ----

// RTU: the CRC goes behind the request in the caller's buffer, which then
// holds the request as sent.
std::span<const uint8_t> sellar_rtu(Intercambio& x) {
    const auto longitud = static_cast<int>(x.peticion.size());
    sellar_crc(x.buffer, longitud);
    return x.buffer.first(x.peticion.size() + LONGITUD_CRC);
}

// Modbus TCP: the MBAP header with the next transaction id in front of the
// request; the caller's buffer is left as it was.
std::span<const uint8_t> sellar_mbap(Intercambio& x) {
    // Only the low 16 bits travel; the counter wraps without overflow.
    x.transaccion = static_cast<uint16_t>(Contador_TCP);
    Contador_TCP = static_cast<int>(static_cast<unsigned>(Contador_TCP) + 1u);
    const int n = construir_mbap(x.salida, x.transaccion, x.peticion);
    return std::span<const uint8_t>(x.salida).first(static_cast<size_t>(std::max(n, 0)));
}

constexpr Transporte SERIE{Entramado::Rtu, sellar_rtu, enviar_serie, recibir_serie};
constexpr Transporte MBAP{Entramado::Mbap, sellar_mbap, enviar_mbap, recibir_tcp};
constexpr Transporte RTU_TCP{Entramado::Rtu, sellar_rtu, enviar_rtu_tcp, recibir_tcp};

// Gives the caller the reply from its unit identifier on (the MBAP header
// dropped, the CRC kept) and, on RTU framings, behind it the CRC check's
// 00 00 as the check over the frame leaves them, where they fit: the longest
// reply (a read of 125 registers, 255 bytes) takes a 256-byte buffer without
// them. False (the buffer untouched) when the reply itself does not fit.
bool entregar(Intercambio& x, const Trama& trama) {
    const auto cuerpo = trama.desde_identidad();
    if (cuerpo.size() > x.respuesta.size()) return false;
    std::copy(cuerpo.begin(), cuerpo.end(), x.respuesta.begin());
    if (trama.entramado() == Entramado::Rtu)
        sellar_crc(x.respuesta, static_cast<int>(cuerpo.size()));
    return true;
}

// Why a whole frame failed its check. On TCP a frame whose own framing does
// not hold (MBAP header, or CRC of an RTU frame) is most often the other
// framing's; on the serial line a bad CRC is noise, a wrong baud rate or a
// reply cut short.
Desenlace desenlace_erroneo(const Intercambio& x, const Trama& trama) {
    const bool propia =
        trama.comprobada() && (trama.entramado() != Entramado::Mbap || trama.protocolo() == 0);
    if (!propia)
        return es_puerto_serie(x.puerto) ? Desenlace::CrcErroneo : Desenlace::NoEntendidaTcp;
    return Desenlace::NoResponde;
}
// Receive, check, hand over. A reply that does not answer the request, or
// does not fit, leaves the caller's buffer alone.
int recoger(const Transporte& t, Intercambio& x) {
    Trama recibida(x.entramado, {});
    if (const int fallo = t.recibir(x, recibida); fallo != 0) return fallo;
    const int veredicto = comprobar_respuesta(x.peticion, recibida, x.transaccion);
    if (veredicto == RESPUESTA_ERRONEA || !entregar(x, recibida)) {
        anotar(desenlace_erroneo(x, recibida));
        return MODBUS_RESPUESTA_ERRONEA;
    }
    if (veredicto != RESPUESTA_EXCEPCION) return MODBUS_CORRECTO;
    ultima_excepcion = leer_u8(recibida.pdu(), OFS_CODIGO_EXCEPCION);
    anotar(Desenlace::Excepcion);
    return MODBUS_EXCEPCION;
}

// Seal, send, receive, check, hand over; every outcome ends with the pause
// that keeps consecutive requests apart on the wire.
int intercambiar(const Transporte& t, Intercambio& x) {
    const auto trama = t.sellar(x);
    trazar_trama("tx", trama);
    const int resultado = t.enviar(x, trama) ? recoger(t, x) : MODBUS_NO_ENVIADO;
    if (!x.silencio || x.pausa_tras_silencio) pausa();
    return resultado;
}

// Chunks that come after the exchange are no business of it.
struct QuitarReceptor {
    ~QuitarReceptor() { TCP_Receptor = nullptr; }
};

} // namespace

namespace {

int transmitir(int port, std::span<uint8_t> request, int requestLength, std::span<uint8_t> reply,
               int expectedLength, int tcpPort, const std::string& ip, EntramadoElegido elegido,
               double espera) {
    ultima_excepcion = 0;
    const bool serie = es_puerto_serie(port);
    const bool mbap = !serie && entramado_tcp(tcpPort, elegido) == Entramado::Mbap;
    const int sondeos = espera > 0
                            ? std::max(1, static_cast<int>(std::ceil(espera / INTERVALO_SONDEO)))
                            : SONDEOS_TCP;
    ultimo = {Desenlace::Correcto, mbap,
              serie ? (espera > 0 ? espera : TIEMPO_SERIE) : sondeos * INTERVALO_SONDEO};
    if (requestLength < 2 || requestLength > MAX_MBAP_LONGITUD ||
        static_cast<size_t>(requestLength) + LONGITUD_CRC > request.size()) {
        anotar(Desenlace::NoEnviado);
        return MODBUS_NO_ENVIADO;
    }

    const Transporte* transporte = &SERIE;
    if (!serie) {
        if (ip.empty()) {
            anotar(Desenlace::SinIp);
            return MODBUS_SIN_IP;
        }
        transporte = mbap ? &MBAP : &RTU_TCP;
    }

    Intercambio x;
    x.puerto = port;
    x.entramado = transporte->entramado;
    x.buffer = request;
    x.peticion = request.first(static_cast<size_t>(requestLength));
    x.respuesta = reply;
    x.esperada = expectedLength;
    if (espera > 0) {
        x.espera = espera;
        x.sondeos = sondeos;
        x.pausa_tras_silencio = false;
    }
    const QuitarReceptor quitar;
    return intercambiar(*transporte, x);
}

} // namespace

int Veko_Transmitir_Modbus(int port, std::span<uint8_t> request, int requestLength,
                           std::span<uint8_t> reply, int expectedLength, int tcpPort,
                           const std::string& ip, EntramadoElegido elegido) {
    return transmitir(port, request, requestLength, reply, expectedLength, tcpPort, ip, elegido, 0);
}

int Veko_Transmitir_Sondeo(int port, std::span<uint8_t> request, int requestLength,
                           std::span<uint8_t> reply, int tcpPort, const std::string& ip,
                           double espera) {
    return transmitir(port, request, requestLength, reply, 0, tcpPort, ip, var_Entramado_TCP,
                      espera);
}

int codigo_excepcion_modbus() {
    return ultima_excepcion;
}

UltimoIntercambio ultimo_intercambio() {
    return ultimo;
}
