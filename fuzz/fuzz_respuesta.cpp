// Fuzz target: the reply side of the link. The fuzzer's bytes choose a
// framing (RTU on the line, RTU over TCP, Modbus TCP), a request (read of 1
// to 125 registers, write of one register, write of several) and how the
// connection cuts the reply into chunks; the rest is what the device sends.
// The program's verdict is compared with a second check written from the
// protocol (fuzz/oraculo_modbus), three ways:
//   1. the reply check on the bytes taken as one whole frame;
//   2. the assembly of TCP chunks, fed everything as one chunk and as the
//      fuzzer's chunks, then the reply check on the frame it gives;
//   3. the whole exchange (Veko_Transmitir_Modbus) over stand-ins of the
//      serial port and the TCP connection, which covers the serial path's
//      taking of a reply (header, then the rest sized from its function),
//      and what a traffic monitor is told meanwhile (and how it describes it).
// The request itself is laid out by the program's builders and checked
// against the protocol's layout. Any disagreement aborts.
//
// Input: byte 0 framing, 1 request kind, 2 slave address, 3-4 first
// register, 5 quantity, 6-7 value written, 8-9 Modbus TCP transaction id,
// 10 bytes waiting before the request (0-64), 11 number of chunk sizes n
// (0-15), then n chunk sizes, then the bytes the device sends.
#include "fuzz/oraculo_modbus.h"
#include "fuzz/plataforma_enlace.h"
#include "link/descripcion.h"
#include "link/ensamblado.h"
#include "link/modbus.h"
#include "link/observador.h"
#include "link/puerto.h"
#include "link/recepcion_tcp.h"
#include "link/respuesta.h"
#include "link/trama.h"
#include "link/transaccion.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

using oraculo::Marco;
using oraculo::Peticion;
using oraculo::Veredicto;
using Bytes = std::span<const uint8_t>;

enum Camino { RTU_SERIE, RTU_TCP, MODBUS_TCP };

constexpr size_t CABECERA_ENTRADA = 12;
constexpr size_t MAX_SOBRANTES = 64;
constexpr size_t TAM_RECIBO = 256; // the program's reply buffer
constexpr int SONDEOS = 1000;      // TCP polls before the exchange gives up

[[noreturn]] void desacuerdo(const char* donde, int programa, Veredicto esperado) {
    std::fprintf(stderr, "disagreement in %s: program %d, protocol %d\n", donde, programa,
                 static_cast<int>(esperado));
    std::abort();
}

void comprobar(bool condicion, const char* que) {
    if (!condicion) {
        std::fprintf(stderr, "broken: %s\n", que);
        std::abort();
    }
}

Veredicto de_resultado(int r) {
    switch (r) {
    case RESPUESTA_BUENA:
        return Veredicto::Responde;
    case RESPUESTA_EXCEPCION:
        return Veredicto::Excepcion;
    default:
        return Veredicto::No;
    }
}

struct Caso {
    Camino camino = RTU_SERIE;
    Peticion peticion;
    uint16_t transaccion = 0;
    std::vector<uint8_t> sobrantes;
    std::vector<size_t> trozos;
    std::vector<uint8_t> flujo; // what the device sends after the request
};

Caso leer_caso(const uint8_t* data, size_t size) {
    std::array<uint8_t, CABECERA_ENTRADA> c{};
    std::copy_n(data, std::min(size, c.size()), c.begin());
    Bytes resto(data + std::min(size, c.size()), size - std::min(size, c.size()));

    Caso caso;
    caso.camino = static_cast<Camino>(c[0] % 3);
    Peticion& p = caso.peticion;
    p.funcion = std::array<uint8_t, 3>{3, 6, 16}[c[1] % 3];
    p.unidad = c[2];
    p.registro = static_cast<uint16_t>(c[3] << 8 | c[4]);
    p.cantidad = p.funcion == 3 ? 1 + c[5] % 125 : p.funcion == 16 ? 1 + c[5] % 123 : 1;
    p.valor = static_cast<uint16_t>(c[6] << 8 | c[7]);
    caso.transaccion = static_cast<uint16_t>(c[8] << 8 | c[9]);

    const size_t n_trozos = std::min<size_t>(c[11] % 16, resto.size());
    for (uint8_t t : resto.first(n_trozos))
        caso.trozos.push_back(t == 0 ? 255 : t);
    resto = resto.subspan(n_trozos);
    const size_t n_sobrantes = std::min<size_t>(c[10] % (MAX_SOBRANTES + 1), resto.size());
    caso.sobrantes.assign(resto.begin(), resto.begin() + static_cast<std::ptrdiff_t>(n_sobrantes));
    resto = resto.subspan(n_sobrantes);
    caso.flujo.assign(resto.begin(), resto.end());
    return caso;
}

Entramado entramado_de(Camino e) {
    return e == MODBUS_TCP ? Entramado::Mbap : Entramado::Rtu;
}

Marco marco_de(Camino e) {
    return e == MODBUS_TCP ? Marco::Mbap : Marco::Rtu;
}

// What the device operations pass as the expected length.
int esperada(const Peticion& p) {
    return p.funcion == 16 ? 8 : 2 * p.cantidad;
}

// 1. The reply check on one whole frame.
void comprobar_trama(const Caso& c) {
    const auto pet = c.peticion.bytes();
    const int r = comprobar_respuesta(pet, Trama(entramado_de(c.camino), c.flujo), c.transaccion);
    const Veredicto v =
        oraculo::juzgar_trama(c.peticion, c.flujo, marco_de(c.camino), c.transaccion);
    if (de_resultado(r) != v) desacuerdo("the reply check", r, v);
}

// What the assembly made of the stream, judged.
Veredicto juzgar_ensamblado(const Caso& c, const Ensamblado& e, const oraculo::Respuesta& o) {
    comprobar(e.estado() == Ensamblado::Estado::Completa || e.trama().bytes().empty(),
              "an unfinished assembly shows no frame");
    if (e.estado() != Ensamblado::Estado::Completa) return Veredicto::No;
    comprobar(e.trama().entramado() == entramado_de(c.camino), "the frame in its framing");
    const auto trama = e.trama().bytes();
    comprobar(trama.size() <= Ensamblado::CAPACIDAD, "frame within the buffer");
    const Veredicto v =
        de_resultado(comprobar_respuesta(c.peticion.bytes(), e.trama(), c.transaccion));
    if (v != Veredicto::No) {
        // A frame that passes is the reply the stream holds, byte for byte.
        const Bytes flujo(c.flujo);
        const auto esperado = flujo.subspan(o.inicio, o.fin - o.inicio);
        comprobar(std::equal(trama.begin(), trama.end(), esperado.begin(), esperado.end()),
                  "the accepted frame is the reply in the stream");
    }
    return v;
}

Ensamblado nuevo_ensamblado(const Caso& c) {
    return c.camino == MODBUS_TCP ? Ensamblado::mbap(c.transaccion)
                                  : Ensamblado::rtu(esperada(c.peticion));
}

// 2. The assembly of chunks, then the check.
void comprobar_ensamblado(const Caso& c) {
    const auto o =
        oraculo::buscar_respuesta(c.peticion, c.flujo, marco_de(c.camino), c.transaccion);

    auto entero = nuevo_ensamblado(c);
    entero.anadir(c.flujo);
    if (c.flujo.size() <= Ensamblado::CAPACIDAD) {
        const Veredicto v = juzgar_ensamblado(c, entero, o);
        if (v != o.veredicto) desacuerdo("one chunk", static_cast<int>(v), o.veredicto);
    } else {
        comprobar(entero.estado() == Ensamblado::Estado::Malformada,
                  "a chunk larger than the buffer is refused");
    }

    // Chunks of at most 255 bytes, as the connection hands them over: the
    // buffer never fills, whatever the stream.
    auto troceado = nuevo_ensamblado(c);
    const Bytes flujo(c.flujo);
    size_t k = 0;
    for (size_t desde = 0; desde < flujo.size();) {
        const size_t n = c.trozos.empty() ? 255 : c.trozos[k++ % c.trozos.size()];
        const size_t tomar = std::min(n, flujo.size() - desde);
        troceado.anadir(flujo.subspan(desde, tomar));
        desde += tomar;
    }
    const Veredicto v = juzgar_ensamblado(c, troceado, o);
    if (v != o.veredicto) desacuerdo("chunks", static_cast<int>(v), o.veredicto);
}

// The request laid out by the program's builders, as the device operations
// lay it out; a write of several takes its values from the protocol's layout.
int construir_peticion(const Peticion& p, std::span<uint8_t> envio) {
    switch (p.funcion) {
    case 3:
        return peticion_lectura(envio, p.unidad, p.registro, p.cantidad);
    case 6:
        return peticion_escritura(envio, p.unidad, p.registro, p.valor);
    default: {
        const auto pet = p.bytes();
        std::copy(pet.begin() + OFS_DATOS_ESCRITURA, pet.end(),
                  envio.begin() + OFS_DATOS_ESCRITURA);
        return peticion_grabacion(envio, p.unidad, p.registro, p.cantidad);
    }
    }
}

// What a traffic monitor was told during the exchange, each notice's bytes
// copied while they are valid (AddressSanitizer stops a read of bytes that
// are not).
struct Aviso {
    SucesoEnlace suceso;
    Entramado entramado;
    std::vector<uint8_t> bytes;
};
std::vector<Aviso> avisos;

const Vocabulario vocabulario{"identity",
                              "function",
                              "register",
                              "count",
                              "values",
                              "transaction",
                              "exception",
                              "CRC error",
                              "incomplete frame",
                              "does not answer the request",
                              "the request could not be sent",
                              "no answer after",
                              "connection closed",
                              "of",
                              "bytes",
                              "link opened",
                              "link closed",
                              "the link could not be opened",
                              "baud",
                              {}};

// Records the notice, and describes it as the monitor would, against the
// request sent before it: whatever the device sent, a description comes of it.
void observar(const AvisoEnlace& a) {
    std::vector<uint8_t> previa;
    for (const Aviso& antes : avisos)
        if (antes.suceso == SucesoEnlace::Enviada) previa = antes.bytes;
    avisos.push_back({a.suceso, a.entramado, {a.bytes.begin(), a.bytes.end()}});
    for (const Base base : {Base::Decimal, Base::Hex}) {
        const std::string texto = describir_aviso(a, previa, vocabulario, base);
        comprobar(a.bytes.empty() || !texto.empty(), "a frame is described");
    }
    comprobar(hex_trama(a.bytes).size() == (a.bytes.empty() ? 0 : 3 * a.bytes.size() - 1),
              "two hex digits a byte, spaces between");
}

size_t contar(SucesoEnlace s) {
    return static_cast<size_t>(
        std::count_if(avisos.begin(), avisos.end(), [s](const Aviso& a) { return a.suceso == s; }));
}

// The serial line reads a reply's first three bytes, then the rest its
// function byte announces (the protocol's table); true when that rest was to
// be read and did not all come, so that the time-out ended the read.
bool resto_cortado(const Caso& c) {
    const auto& f = c.flujo;
    if (c.camino != RTU_SERIE || f.size() < CABECERA_RTU) return false;
    const uint8_t funcion = f[1];
    const bool eco = funcion == 5 || funcion == 6 || funcion == 15 || funcion == 16;
    const long resto = funcion >= 0x80 ? 2
                       : eco           ? 5
                       : funcion == 14 ? esperada(c.peticion) - 3
                       : funcion == 20 ? esperada(c.peticion) + 4
                                       : f[2] + 2;
    // A rest that would not fit the reply buffer is not read.
    if (resto < 0 || CABECERA_RTU + resto > static_cast<long>(TAM_RECIBO)) return false;
    return f.size() < CABECERA_RTU + static_cast<size_t>(resto);
}

// The monitor is told the request as written, the bytes dropped before it,
// the reply taken, and how a wait ended, as the observer's contract says.
void comprobar_avisos(const Caso& c, int r, const std::vector<uint8_t>& salida,
                      const oraculo::Respuesta& o) {
    const Entramado e = c.camino == MODBUS_TCP ? Entramado::Mbap : Entramado::Rtu;
    comprobar(
        std::all_of(avisos.begin(), avisos.end(), [e](const Aviso& a) { return a.entramado == e; }),
        "every notice names the framing");
    comprobar(contar(SucesoEnlace::Enviada) == 1 && contar(SucesoEnlace::NoEnviada) == 0,
              "one request sent");
    const auto enviada = std::find_if(avisos.begin(), avisos.end(), [](const Aviso& a) {
        return a.suceso == SucesoEnlace::Enviada;
    });
    comprobar(enviada->bytes == salida, "the monitor sees the request as sent");

    std::vector<uint8_t> descartados;
    for (const Aviso& a : avisos)
        if (a.suceso == SucesoEnlace::Descartada)
            descartados.insert(descartados.end(), a.bytes.begin(), a.bytes.end());
    // What waits before the request is read (the serial line's queue before
    // its flush, the connection's chunks) and shown as dropped.
    comprobar(descartados == c.sobrantes, "the bytes before the request are shown as dropped");

    const bool sin_respuesta = c.camino == RTU_SERIE ? r == MODBUS_NO_ENVIADO || resto_cortado(c)
                                                     : r == MODBUS_SIN_RESPUESTA;
    comprobar(contar(SucesoEnlace::SinRespuesta) == (sin_respuesta ? 1u : 0u),
              "a time-out is told when the exchange gives up waiting");
    comprobar(contar(SucesoEnlace::Desconexion) == (r == MODBUS_DESCONECTADO ? 1u : 0u),
              "a closed connection is told when it ends the wait");
    if (r == MODBUS_CORRECTO || r == MODBUS_EXCEPCION) {
        const auto recibida = std::find_if(avisos.rbegin(), avisos.rend(), [](const Aviso& a) {
            return a.suceso == SucesoEnlace::Recibida;
        });
        const Bytes flujo(c.flujo);
        const auto trama = flujo.subspan(o.inicio, o.fin - o.inicio);
        comprobar(recibida != avisos.rend() &&
                      std::equal(trama.begin(), trama.end(), recibida->bytes.begin(),
                                 recibida->bytes.end()),
                  "the monitor sees the reply taken");
    }
}

// 3. The whole exchange over the stand-in port or connection.
void comprobar_intercambio(const Caso& c) {
    const Peticion& p = c.peticion;
    const auto pet = p.bytes();
    std::array<uint8_t, MAX_MBAP_LONGITUD + 2> envio{};
    const int n = construir_peticion(p, envio);
    comprobar(n == static_cast<int>(pet.size()) &&
                  std::equal(pet.begin(), pet.end(), envio.begin()),
              "the request as the builders lay it out");
    std::array<uint8_t, TAM_RECIBO> recibo;
    recibo.fill(0xA5);

    const bool serie = c.camino == RTU_SERIE;
    linea::preparar({serie, c.sobrantes, c.flujo, c.trozos});
    Contador_TCP = c.transaccion;
    const int puerto = serie ? 1 : PRIMER_PUERTO_TCP;
    const int puerto_tcp = c.camino == MODBUS_TCP ? PUERTO_MODBUS_TCP : 4001;
    avisos.clear();
    observador_enlace = observar;
    const int r =
        Veko_Transmitir_Modbus(puerto, envio, n, recibo, esperada(p), puerto_tcp, "127.0.0.1");
    observador_enlace = nullptr;

    // The request went out as the framing lays it out.
    std::vector<uint8_t> salida;
    if (c.camino == MODBUS_TCP) {
        salida = {
            static_cast<uint8_t>(c.transaccion >> 8), static_cast<uint8_t>(c.transaccion), 0, 0, 0,
            static_cast<uint8_t>(pet.size())};
        salida.insert(salida.end(), pet.begin(), pet.end());
    } else {
        salida = pet;
        const uint16_t crc = oraculo::crc(pet);
        salida.push_back(static_cast<uint8_t>(crc));
        salida.push_back(static_cast<uint8_t>(crc >> 8));
    }
    comprobar(linea::escrito() == salida, "the request as sent");

    const auto o = oraculo::buscar_respuesta(p, c.flujo, marco_de(c.camino), c.transaccion);
    const size_t largo = o.fin - o.inicio;
    const size_t cuerpo = c.camino == MODBUS_TCP ? largo - MBAP_CABECERA : largo;
    const bool cabe = cuerpo <= recibo.size();

    int esperado = 0; // 0: any failure but a pass
    if (serie) {
        if (c.flujo.size() < CABECERA_RTU)
            esperado = MODBUS_NO_ENVIADO;
        else if (o.veredicto == Veredicto::No || !cabe)
            esperado = MODBUS_RESPUESTA_ERRONEA;
    } else if (o.veredicto != Veredicto::No) {
        // The poll in which the reply's last byte was read.
        const auto& leidos = linea::leidos_por_sondeo();
        const auto en =
            std::find_if(leidos.begin(), leidos.end(), [&](size_t n) { return n >= o.fin; });
        const long sondeo = en == leidos.end() ? SONDEOS : (en - leidos.begin()) + 1;
        if (sondeo >= SONDEOS)
            esperado = MODBUS_SIN_RESPUESTA;
        else if (!cabe)
            esperado = MODBUS_RESPUESTA_ERRONEA;
    }
    if (esperado == 0 && o.veredicto != Veredicto::No)
        esperado = o.veredicto == Veredicto::Responde ? MODBUS_CORRECTO : MODBUS_EXCEPCION;

    if (esperado != 0) {
        if (r != esperado) desacuerdo("the exchange", r, o.veredicto);
    } else if (r == MODBUS_CORRECTO || r == MODBUS_EXCEPCION) {
        desacuerdo("the exchange", r, o.veredicto);
    }

    comprobar_avisos(c, r, salida, o);

    if (r == MODBUS_CORRECTO || r == MODBUS_EXCEPCION) {
        // The reply buffer holds the reply from its unit identifier on.
        const Bytes flujo(c.flujo);
        const auto dada = flujo.subspan(o.inicio + (largo - cuerpo), cuerpo);
        comprobar(std::equal(dada.begin(), dada.end(), recibo.begin()), "the reply handed over");
        // RTU framings leave the CRC check's two bytes behind the reply, where they fit.
        const bool con_comprobacion =
            c.camino != MODBUS_TCP && cuerpo + LONGITUD_CRC <= recibo.size();
        if (con_comprobacion)
            comprobar(recibo[cuerpo] == 0 && recibo[cuerpo + 1] == 0, "the CRC check's 00 00");
        const size_t escritos = cuerpo + (con_comprobacion ? LONGITUD_CRC : 0);
        comprobar(std::all_of(recibo.begin() + static_cast<std::ptrdiff_t>(escritos), recibo.end(),
                              [](uint8_t b) { return b == 0xA5; }),
                  "nothing written behind the reply and its check");
    } else {
        comprobar(std::all_of(recibo.begin(), recibo.end(), [](uint8_t b) { return b == 0xA5; }),
                  "a failed exchange leaves the reply buffer alone");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Caso caso = leer_caso(data, size);
    comprobar_trama(caso);
    comprobar_ensamblado(caso);
    comprobar_intercambio(caso);
    return 0;
}
