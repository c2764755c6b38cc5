// The configuration panel's reads from the device, shared by its opening, its
// Read again button and the clock commands. Each read that fails shows the
// one error popup; what it did not read shows no value, so that nothing the
// panel shows passes for the device's without having been read.
#pragma once

// Reads the serial number, the SO value, the clock and the identity into
// panel `p`, in that order, at `identidad`, and sets identidad to the
// identity the device reports and CONFIG_BAUD to the link's rate. Every
// field starts blank; the reads stop at the first failure, leaving the
// fields of that read and the later ones blank (identidad then unchanged).
void leer_configuracion(int p);

// Reads the device clock into panel `p`. True when read; false after the
// error popup, with the clock fields blank.
bool leer_reloj(int p);
