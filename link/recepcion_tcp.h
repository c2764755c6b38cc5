// The TCP side of the link: the connection's handle, the Modbus TCP
// transaction counter, and the receive state that the connection's callback
// fills for the transaction. All of it lives on the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

extern unsigned TCP_handle; // conversation of the open TCP link
extern int Contador_TCP;    // next Modbus TCP transaction id (low 16 bits sent); 1 after each open

// Receive state: TCP_Rx_Status is set to TCP_RX_ESPERANDO by the transaction
// before each request and changed by Veko_TCP_Cliente.
constexpr int TCP_RX_ESPERANDO = 0;
constexpr int TCP_RX_DATOS = 1;        // a chunk arrived: TCP_Bytes_Rx bytes in TCP_Buffer_Rx
constexpr int TCP_RX_DESCONECTADO = 2; // the server closed the connection
// (a negative status is the TCP library's error code of a failed read)
constexpr int TAM_TCP_BUFFER_RX = 256;
constexpr int MAX_TROZO_TCP = TAM_TCP_BUFFER_RX - 1; // leaves room for the terminating 0

extern int TCP_Rx_Status;
extern int TCP_Bytes_Rx;
extern std::array<uint8_t, TAM_TCP_BUFFER_RX> TCP_Buffer_Rx; // the last chunk only

// Set by the transaction while it waits for a reply: every chunk is handed to
// it as well, so that none is lost when two arrive between two of its polls.
// Empty the rest of the time.
extern std::function<void(std::span<const uint8_t>)> TCP_Receptor;

// Callback of the TCP connection. Disconnect event: status 2. Data-ready
// event: reads at most 255 bytes; a failed read sets the status to the error
// code, otherwise status 1 and the chunk goes to TCP_Bytes_Rx / TCP_Buffer_Rx
// (and to TCP_Receptor). Other events: nothing. Always 0.
int Veko_TCP_Cliente(unsigned handle, int event, int errCode, void* callbackData);
