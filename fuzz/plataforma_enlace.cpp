#include "fuzz/plataforma_enlace.h"

#include "link/recepcion_tcp.h"
#include "platform/open_failure.h"
#include "platform/rs232.h"
#include "platform/tcp.h"
#include "platform/util.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

struct Estado {
    linea::Guion guion;
    bool escrito_ya = false;
    std::vector<uint8_t> escrito;
    std::deque<uint8_t> cola; // bytes arrived and not yet read
    size_t siguiente = 0;     // next byte of the answer still to arrive (TCP)
    size_t trozo = 0;         // next chunk size to use
    size_t sobrante = 0;      // next leftover byte still to arrive (TCP)
    bool cerrada = false;     // TCP close already told
    size_t leidos_respuesta = 0;
    std::vector<size_t> por_sondeo;
};

Estado e;

int leer_cola(uint8_t* destino, int cuantos) {
    const auto n = std::min(static_cast<size_t>(std::max(cuantos, 0)), e.cola.size());
    std::copy_n(e.cola.begin(), n, destino);
    e.cola.erase(e.cola.begin(), e.cola.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<int>(n);
}

size_t tamano_trozo() {
    const auto& t = e.guion.trozos;
    const size_t n = t.empty() ? 255 : t[e.trozo++ % t.size()];
    return std::clamp<size_t>(n, 1, 255);
}

} // namespace

namespace linea {

void preparar(Guion guion) {
    e = Estado{};
    e.guion = std::move(guion);
    // The serial line: what waits is in the input queue already.
    if (e.guion.serie) e.cola.assign(e.guion.sobrantes.begin(), e.guion.sobrantes.end());
}

const std::vector<size_t>& leidos_por_sondeo() {
    return e.por_sondeo;
}

const std::vector<uint8_t>& escrito() {
    return e.escrito;
}

} // namespace linea

// ---- serial port ----

int OpenComConfig(int, const std::string&, long, int, int, int, int, int) {
    return 0;
}
int CloseCom(int) {
    return 0;
}
int ComWrt(int, const uint8_t* buffer, int count) {
    e.escrito.assign(buffer, buffer + count);
    // The device answers once the request is out.
    e.cola.insert(e.cola.end(), e.guion.respuesta.begin(), e.guion.respuesta.end());
    return count;
}
int ComRd(int, uint8_t* buffer, int count) {
    // Fewer than asked: the line fell silent and the time-out struck.
    return leer_cola(buffer, count);
}
int SetComTime(int, double) {
    return 0;
}
int FlushInQ(int) {
    e.cola.clear();
    return 0;
}
int FlushOutQ(int) {
    return 0;
}

// ---- TCP connection ----

int ConnectToTCPServer(unsigned* handle, unsigned, const std::string&, tcpFuncPtr, void*, int) {
    *handle = 1;
    return 0;
}
int DisconnectFromTCPServer(unsigned) {
    return 0;
}
int ClientTCPWrite(unsigned, const void* data, int count, int) {
    const auto* b = static_cast<const uint8_t*>(data);
    e.escrito.assign(b, b + count);
    e.escrito_ya = true;
    return count;
}
int ClientTCPRead(unsigned, void* buffer, int count, int) {
    const int n = leer_cola(static_cast<uint8_t*>(buffer), count);
    if (e.escrito_ya) e.leidos_respuesta += static_cast<size_t>(n);
    return n;
}

// One event per call: the next chunk arrives and the callback is told; once
// the answer is all there, the server closes the connection.
int ProcessTCPEvents() {
    if (!e.escrito_ya) {
        const auto& s = e.guion.sobrantes;
        if (e.sobrante < s.size()) {
            const size_t n = std::min(tamano_trozo(), s.size() - e.sobrante);
            e.cola.insert(e.cola.end(), s.begin() + static_cast<std::ptrdiff_t>(e.sobrante),
                          s.begin() + static_cast<std::ptrdiff_t>(e.sobrante + n));
            e.sobrante += n;
        }
        if (!e.cola.empty()) Veko_TCP_Cliente(TCP_handle, TCP_DATAREADY, 0, nullptr);
        return 0;
    }
    const auto& r = e.guion.respuesta;
    if (e.siguiente < r.size()) {
        const size_t n = std::min(tamano_trozo(), r.size() - e.siguiente);
        e.cola.insert(e.cola.end(), r.begin() + static_cast<std::ptrdiff_t>(e.siguiente),
                      r.begin() + static_cast<std::ptrdiff_t>(e.siguiente + n));
        e.siguiente += n;
    }
    if (!e.cola.empty()) {
        Veko_TCP_Cliente(TCP_handle, TCP_DATAREADY, 0, nullptr);
    } else if (!e.cerrada) {
        e.cerrada = true;
        Veko_TCP_Cliente(TCP_handle, TCP_DISCONNECT, 0, nullptr);
    }
    e.por_sondeo.push_back(e.leidos_respuesta);
    return 0;
}

// The look on the connection alone: before the request it brings the
// leftovers as a turn of the events would; after it, the reply is never
// there within the moment, so the polls take it, chunk by chunk.
int WaitForTCPData(unsigned, int) {
    if (e.escrito_ya) return 0;
    const size_t antes = e.sobrante;
    ProcessTCPEvents();
    return e.sobrante != antes ? 1 : 0;
}

namespace platform {
std::string comDevicePath(int port) {
    return "COM" + std::to_string(port);
}
OpenFailure lastOpenFailure() {
    return {};
}
} // namespace platform

// ---- pauses ----

void Delay(double) {}

namespace platform {
bool delayUntil(double, const std::function<bool()>& until) {
    return until && until();
}
} // namespace platform
