#include "link/puerto.h"

#include "link/entramado_elegido.h"
#include "link/observador.h"
#include "link/recepcion_tcp.h"
#include "link/trama.h"
#include "link/transaccion.h"
#include "link/traza.h"
#include "platform/rs232.h"
#include "platform/tcp.h"

#include <algorithm>
#include <optional>

int Puerto = 1;
std::string var_IP;
int var_TCP_Puerto = -1;
EntramadoElegido var_Entramado_TCP;

unsigned TCP_handle = 0;
int Contador_TCP = 1;
int TCP_Rx_Status = TCP_RX_ESPERANDO;
int TCP_Bytes_Rx = 0;
std::array<uint8_t, TAM_TCP_BUFFER_RX> TCP_Buffer_Rx{};
std::function<void(std::span<const uint8_t>)> TCP_Receptor;

namespace {

constexpr int TAM_COLA = 4096;

// The link that is open: its port number (so that closing closes that link
// even when the selected port has changed in between), its TCP endpoint and
// how its frames are laid out.
struct EnlaceAbierto {
    int puerto = 0;
    std::string destino_tcp; // address:port
    Entramado entramado = Entramado::Rtu;
};
std::optional<EnlaceAbierto> abierto_ahora;

// What the link reaches: the COM port's device path (looked up only when
// asked, so that no monitor costs the opening a settings read), or address:port.
std::string destino(const EnlaceAbierto& enlace) {
    return es_puerto_serie(enlace.puerto) ? platform::comDevicePath(enlace.puerto)
                                          : enlace.destino_tcp;
}

} // namespace

int Veko_Abrir_Puerto(int port, int baud, int dataBits, int parity, int stopBits, int tcpPort,
                      const std::string& ip, platform::OpenFailure* motivo) {
    int resultado = 0;
    EnlaceAbierto enlace{port, {}, Entramado::Rtu};
    if (es_puerto_serie(port)) {
        resultado = OpenComConfig(port, "", baud, parity, dataBits, stopBits, TAM_COLA, TAM_COLA);
    } else {
        Contador_TCP = 1;
        const unsigned puerto_tcp = static_cast<unsigned>(tcpPort) & 0xFFFF;
        resultado = ConnectToTCPServer(&TCP_handle, puerto_tcp, ip, Veko_TCP_Cliente, nullptr, 0);
        enlace.destino_tcp = ip + ':' + std::to_string(puerto_tcp);
        enlace.entramado = entramado_tcp(static_cast<int>(puerto_tcp), var_Entramado_TCP);
    }
    if (resultado >= 0) {
        abierto_ahora = enlace;
        if (observador_enlace) {
            const std::string donde = destino(enlace);
            AvisoEnlace aviso{SucesoEnlace::Abierto, enlace.entramado};
            aviso.destino = donde;
            aviso.baudios = es_puerto_serie(port) ? baud : 0;
            avisar_observador(aviso);
        }
        return resultado;
    }
    if (motivo == nullptr && observador_enlace == nullptr) return resultado;
    platform::OpenFailure fallo = platform::lastOpenFailure();
    // Without the serial and TCP module nothing was reached: name what was meant.
    if (fallo.target.empty()) fallo.target = destino(enlace);
    AvisoEnlace aviso{SucesoEnlace::NoAbierto, enlace.entramado};
    aviso.destino = fallo.target;
    aviso.fallo = &fallo;
    avisar_observador(aviso);
    if (motivo) *motivo = std::move(fallo);
    return resultado;
}

int Veko_Cerrar_Puerto(int port) {
    (void)port; // the link opened is closed, whatever is selected now
    if (!abierto_ahora) return 0;
    const EnlaceAbierto cerrado = *abierto_ahora;
    abierto_ahora.reset();
    if (es_puerto_serie(cerrado.puerto))
        CloseCom(cerrado.puerto);
    else
        DisconnectFromTCPServer(TCP_handle);
    if (observador_enlace) {
        const std::string donde = destino(cerrado);
        AvisoEnlace aviso{SucesoEnlace::Cerrado, cerrado.entramado};
        aviso.destino = donde;
        avisar_observador(aviso);
    }
    return 0;
}

int Veko_TCP_Cliente(unsigned handle, int event, int errCode, void* callbackData) {
    (void)handle;
    (void)errCode;
    (void)callbackData;
    if (event == TCP_DISCONNECT) {
        TCP_Rx_Status = TCP_RX_DESCONECTADO;
    } else if (event == TCP_DATAREADY) {
        std::array<uint8_t, TAM_TCP_BUFFER_RX> local{};
        const int n = ClientTCPRead(TCP_handle, local.data(), MAX_TROZO_TCP, 0);
        if (n < 0) {
            TCP_Rx_Status = n;
        } else {
            const auto leidos = static_cast<size_t>(std::min(n, MAX_TROZO_TCP));
            TCP_Rx_Status = TCP_RX_DATOS;
            local[leidos] = 0;
            TCP_Bytes_Rx = static_cast<int>(leidos);
            std::copy_n(local.begin(), leidos, TCP_Buffer_Rx.begin());
            const std::span<const uint8_t> trozo(local.data(), leidos);
            if (TCP_Receptor) {
                TCP_Receptor(trozo);
            } else if (!trozo.empty()) {
                // Between two exchanges: bytes that answer no request, such
                // as a reply sent twice; read here, they are dropped.
                trazar_trama("rx dropped", trozo);
                avisar_observador(SucesoEnlace::Descartada,
                                  entramado_tcp(var_TCP_Puerto, var_Entramado_TCP), trozo);
            }
        }
    }
    return 0;
}
