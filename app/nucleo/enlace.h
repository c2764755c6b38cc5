// Link controls of the main panel: port and baud-rate rings, TCP/IP endpoint
// fields and the open/close button (callbacks declared in app/callbacks.h).
#pragma once

#include "link/descripcion.h"

#include <string>

// Line settings of every opening of the link, the main panel's and a search's:
// 8 data bits, even parity, 1 stop bit.
inline constexpr int BITS_DATOS = 8;
inline constexpr int PARIDAD_PAR = 2;
inline constexpr int BITS_PARADA = 1;

extern int abierto;    // 0 closed (at start), 1 open
extern std::string IP; // MAIN_IP as copied at the last opening
extern int TCP_Puerto; // MAIN_TCP_PORT as copied at the last opening; -1 before any

// Records the endpoint the transaction uses in TCP mode: var_IP = ip,
// var_TCP_Puerto = puerto_tcp (link/puerto.h).
void SetTCPIP(const std::string& ip, int puerto_tcp);

// The words for each reason the link fails to open, in the language shown
// (text table), by platform::OpenFailureKind.
MotivosApertura motivos_apertura();

// Dims on `panel` (the main panel) the link fields the chosen port does not
// use: MAIN_BAUD for the TCP/IP link, MAIN_IP and MAIN_TCP_PORT for a COM
// port. The operator then sees which of them the next opening uses.
void atenuar_segun_puerto(int panel);

// True for the rates the link opens the serial line at, those MAIN_BAUD
// offers: 1200, 2400, 4800 and 9600 baud.
bool velocidad_del_enlace(int baudios);
