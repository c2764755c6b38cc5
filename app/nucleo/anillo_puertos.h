// The port ring's entries: COM 1 to COM 16, each named with the device path
// it opens ("COM 3 — /dev/ttyUSB0", from the settings store's mapping), and
// TCP/IP. A stored port the ring does not list gets an entry of its own, so
// the ring always shows what the link opens.
#pragma once

#include <string>

// The COM numbers the ring lists.
inline constexpr int PRIMER_COM = 1;
inline constexpr int ULTIMO_COM = 16;

// The ring's entry for `puerto`: "COM n — <path>" for a COM port, "TCP/IP"
// for 99, "TCP/IP (n)" for another number of the TCP link.
std::string nombre_en_anillo(int puerto);

// Fills MAIN_PORT on `panel` afresh and selects Puerto.
void rotular_anillo_puertos(int panel);
