#include "link/puerto.h"

#include "link/recepcion_tcp.h"
#include "link/transaccion.h"
#include "platform/rs232.h"
#include "platform/tcp.h"

#include <algorithm>
#include <optional>

int Puerto = 1;
std::string var_IP;
int var_TCP_Puerto = -1;

unsigned TCP_handle = 0;
int Contador_TCP = 1;
int TCP_Rx_Status = TCP_RX_ESPERANDO;
int TCP_Bytes_Rx = 0;
std::array<uint8_t, TAM_TCP_BUFFER_RX> TCP_Buffer_Rx{};
std::function<void(std::span<const uint8_t>)> TCP_Receptor;

namespace {

constexpr int TAM_COLA = 4096;

// The port number the open link was opened with, so that closing closes that
// link even when the selected port has changed in between.
std::optional<int> puerto_abierto;

} // namespace

int Veko_Abrir_Puerto(int port, int baud, int dataBits, int parity, int stopBits, int tcpPort,
                      const std::string& ip) {
    int resultado = 0;
    if (es_puerto_serie(port)) {
        resultado = OpenComConfig(port, "", baud, parity, dataBits, stopBits, TAM_COLA, TAM_COLA);
    } else {
        Contador_TCP = 1;
        resultado = ConnectToTCPServer(&TCP_handle, static_cast<unsigned>(tcpPort) & 0xFFFF, ip,
                                       Veko_TCP_Cliente, nullptr, 0);
    }
    if (resultado >= 0) puerto_abierto = port;
    return resultado;
}

int Veko_Cerrar_Puerto(int port) {
    (void)port; // the link opened is closed, whatever is selected now
    if (!puerto_abierto) return 0;
    if (es_puerto_serie(*puerto_abierto))
        CloseCom(*puerto_abierto);
    else
        DisconnectFromTCPServer(TCP_handle);
    puerto_abierto.reset();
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
            if (TCP_Receptor) TCP_Receptor(std::span<const uint8_t>(local.data(), leidos));
        }
    }
    return 0;
}
