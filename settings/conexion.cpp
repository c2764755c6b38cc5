/*
 * Keeps the remembered TCP connection in the Remember section of the registry store and checks
 * every part on its way in and out. Readers return optionals, so a missing or malformed value
 * leaves the caller's default in place. Text values go through leer_texto, and integers through
 * leer_numero, which only accepts a value that the text reader refuses as the wrong type. Recent
 * endpoints are stored as "address:port:framing" text. con_reciente builds the list that
 * escribir_recientes stores, newest first.
 */
#include "settings/conexion.h"

#include "platform/registry.h"
#include "settings/ajustes.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int TAM_TEXTO = 64; // room for any text these values should hold

std::optional<std::string> leer_texto(const std::string& nombre) {
    std::string texto;
    // Any nonzero code, for a missing value or one of another type, reads as absent.
    if (WT_RegReadString(WT_KEY_HKLM, ruta_clave(SECCION_RECUERDA), nombre, texto, TAM_TEXTO,
                         nullptr) != 0)
        return std::nullopt;
    return texto;
}

// A REG_DWORD only: a text "502" would read through the integer reader as
// its character codes, which is no port.
std::optional<int> leer_numero(const std::string& nombre) {
    std::string texto;
    // Missing, or a text: only a value of another type can be a number.
    if (WT_RegReadString(WT_KEY_HKLM, ruta_clave(SECCION_RECUERDA), nombre, texto, TAM_TEXTO,
                         nullptr) != WT_REG_WRONG_TYPE)
        return std::nullopt;
    unsigned int valor = 0;
    if (WT_RegReadULong(WT_KEY_HKLM, ruta_clave(SECCION_RECUERDA), nombre, &valor, 1) != 0)
        return std::nullopt;
    return static_cast<int>(valor);
}

std::optional<int> numero_de(std::string_view texto) {
    int valor = 0;
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // The whole view must be consumed: "502x" stops at the x and is rejected, and a number beyond
    // int makes from_chars report an error.
    if (error != std::errc{} || fin != texto.data() + texto.size() || texto.empty())
        return std::nullopt;
    return valor;
}

std::string nombre_reciente(int n) {
    return std::string(VALOR_RECIENTE) + std::to_string(n);
}

} // namespace

bool ip_guardable(const std::string& ip) {
    return !ip.empty() && ip.size() <= static_cast<size_t>(MAX_LONGITUD_IP) &&
           std::all_of(ip.begin(), ip.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

bool puerto_tcp_valido(int puerto) {
    return puerto >= 1 && puerto <= 65535;
}

bool trama_valida(int trama) {
    return trama >= 0 && trama <= 2;
}

std::string texto_extremo(const ExtremoTcp& e) {
    return e.ip + ':' + std::to_string(e.puerto_tcp) + ':' + std::to_string(e.trama);
}

std::optional<ExtremoTcp> extremo_de_texto(const std::string& texto) {
    const size_t segundo = texto.rfind(':');
    if (segundo == std::string::npos || segundo == 0) return std::nullopt;
    // Without the zero check above, segundo - 1 would wrap round and this search would find the
    // same colon again.
    const size_t primero = texto.rfind(':', segundo - 1);
    if (primero == std::string::npos) return std::nullopt;
    ExtremoTcp e;
    e.ip = texto.substr(0, primero);
    const auto puerto =
        numero_de(std::string_view(texto).substr(primero + 1, segundo - primero - 1));
    const auto trama = numero_de(std::string_view(texto).substr(segundo + 1));
    if (!ip_guardable(e.ip) || !puerto || !puerto_tcp_valido(*puerto) || !trama ||
        !trama_valida(*trama))
        return std::nullopt;
    e.puerto_tcp = *puerto;
    e.trama = *trama;
    return e;
}

ExtremoLeido leer_extremo() {
    ExtremoLeido leido;
    // Each part is checked on its own, so a good address is kept even when the port or framing
    // beside it is bad.
    if (auto ip = leer_texto(VALOR_IP); ip && ip_guardable(*ip)) leido.ip = *ip;
    if (auto puerto = leer_numero(VALOR_PUERTO_TCP); puerto && puerto_tcp_valido(*puerto))
        leido.puerto_tcp = *puerto;
    if (auto trama = leer_numero(VALOR_TRAMA); trama && trama_valida(*trama)) leido.trama = *trama;
    return leido;
}

std::optional<int> leer_identidad() {
    const auto identidad = leer_numero(VALOR_IDENTIDAD);
    // A number stored outside 0-255 reads as absent, like a missing one.
    if (!identidad || *identidad < 0 || *identidad > 255) return std::nullopt;
    return identidad;
}

std::vector<ExtremoTcp> leer_recientes() {
    std::vector<ExtremoTcp> recientes;
    for (int n = 1; n <= MAX_RECIENTES; ++n) {
        const auto texto = leer_texto(nombre_reciente(n));
        if (!texto) continue;
        const auto e = extremo_de_texto(*texto);
        if (!e) continue;
        // Repeats are matched on address and port only, ignoring framing. The earlier slot, the
        // newer entry, is the one kept.
        const bool repetido = std::any_of(recientes.begin(), recientes.end(), [&](const auto& r) {
            return r.ip == e->ip && r.puerto_tcp == e->puerto_tcp;
        });
        if (!repetido) recientes.push_back(*e);
    }
    return recientes;
}

int escribir_extremo(const ExtremoTcp& e) {
    const std::string clave = ruta_clave(SECCION_RECUERDA);
    // Writes IP, port and framing in that order and returns at the first failure, so the values
    // after it are not written.
    if (const int r = WT_RegWriteString(WT_KEY_HKLM, clave, VALOR_IP, e.ip); r < 0) return r;
    if (const int r = Veko_GEN_Escribir_int_REG(SECCION_RECUERDA, VALOR_PUERTO_TCP, e.puerto_tcp);
        r < 0)
        return r;
    return Veko_GEN_Escribir_int_REG(SECCION_RECUERDA, VALOR_TRAMA, e.trama);
}

int escribir_identidad(int identidad) {
    return Veko_GEN_Escribir_int_REG(SECCION_RECUERDA, VALOR_IDENTIDAD, identidad);
}

int escribir_recientes(const std::vector<ExtremoTcp>& recientes) {
    const std::string clave = ruta_clave(SECCION_RECUERDA);
    for (int n = 1; n <= MAX_RECIENTES; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        // A slot past the list's end gets empty text. leer_texto returns that text, but
        // extremo_de_texto rejects it, so the slot reads as absent.
        const std::string texto = i < recientes.size() ? texto_extremo(recientes[i]) : "";
        if (const int r = WT_RegWriteString(WT_KEY_HKLM, clave, nombre_reciente(n), texto); r < 0)
            return r;
    }
    return 0;
}

std::vector<ExtremoTcp> con_reciente(std::vector<ExtremoTcp> recientes, const ExtremoTcp& usado) {
    // An entry with the same address and port is removed even when its framing differs, so the new
    // framing replaces it. With five entries and a new endpoint, the sixth entry is then cut off.
    std::erase_if(recientes, [&](const ExtremoTcp& r) {
        return r.ip == usado.ip && r.puerto_tcp == usado.puerto_tcp;
    });
    recientes.insert(recientes.begin(), usado);
    if (recientes.size() > static_cast<size_t>(MAX_RECIENTES))
        recientes.resize(static_cast<size_t>(MAX_RECIENTES));
    return recientes;
}
