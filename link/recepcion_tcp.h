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

// What the connection's callback leaves for the transaction, on two channels:
//
// - TCP_Receptor, the chunk hand-over: every chunk read is handed to it as it
//   is read. This is the channel the transaction takes its bytes from. It is
//   set only while an exchange runs (first to read and drop what came after
//   the previous exchange, then to feed the reply's assembly) and empty the
//   rest of the time. Handing each chunk over is what keeps a reply whole:
//   two chunks may arrive between two polls, and a single last-chunk slot
//   would lose the first of them.
// - TCP_Rx_Status: what happened last. The transaction sets it to
//   TCP_RX_ESPERANDO before it writes a request and reads it only as a
//   signal: that something arrived (to end a poll early), that the server
//   closed the connection, or the error code of a failed read.
//
// TCP_Bytes_Rx / TCP_Buffer_Rx hold the last chunk only, each chunk
// replacing the one before; nothing in the program reads them, the
// transaction included. They are kept because they belong to the callback's
// contract (status 1 means the last chunk is there, at most 255 bytes with
// room behind them for a terminating 0), which the port tests hold it to.
constexpr int TCP_RX_ESPERANDO = 0;
constexpr int TCP_RX_DATOS = 1;        // a chunk arrived: TCP_Bytes_Rx bytes in TCP_Buffer_Rx
constexpr int TCP_RX_DESCONECTADO = 2; // the server closed the connection
// (a negative status is the TCP library's error code of a failed read)
constexpr int TAM_TCP_BUFFER_RX = 256;
constexpr int MAX_TROZO_TCP = TAM_TCP_BUFFER_RX - 1; // leaves room for the terminating 0

extern int TCP_Rx_Status;
extern int TCP_Bytes_Rx;
extern std::array<uint8_t, TAM_TCP_BUFFER_RX> TCP_Buffer_Rx; // the last chunk only

extern std::function<void(std::span<const uint8_t>)> TCP_Receptor;

// Callback of the TCP connection. Disconnect event: status 2. Data-ready
// event: reads at most 255 bytes; a failed read sets the status to the error
// code, otherwise status 1 and the chunk goes to TCP_Bytes_Rx / TCP_Buffer_Rx
// (and to TCP_Receptor). Other events: nothing. Always 0.
int Veko_TCP_Cliente(unsigned handle, int event, int errCode, void* callbackData);
