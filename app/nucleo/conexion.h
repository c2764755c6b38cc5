// The connection the main panel remembers across starts (settings/conexion.h):
// the TCP endpoint and its framing in MAIN_IP, MAIN_TCP_PORT and
// MAIN_FRAMING, the last five endpoints opened in MAIN_RECENT, and the
// identity in MAIN_ID.
#pragma once

#include "link/entramado_elegido.h"

#include <string>

// At start, on the main panel `panel`: each stored value that reads well
// goes to its field (a missing or bad one leaves the resource's default:
// 127.0.0.1, 502, Auto, identity 1), and the recent endpoints to MAIN_RECENT.
void cargar_conexion(int panel);
// The identity remembered (1 when none is), for the identity prompt.
int identidad_recordada();
// Labels of MAIN_FRAMING (and its choices) and MAIN_RECENT, from the text table.
void rotular_conexion(int panel);
// MAIN_FRAMING's choice.
EntramadoElegido entramado_elegido(int panel);
// A TCP opening to ip:puerto_tcp with `elegido` succeeded: it becomes the
// endpoint remembered and the first of the recent ones.
void recordar_extremo_usado(int panel, const std::string& ip, int puerto_tcp,
                            EntramadoElegido elegido);
// At exit: stores what changed since start (the endpoint last opened, the
// recent endpoints, MAIN_ID). Returns 0, or the store's negative code.
[[nodiscard]] int guardar_conexion(int panel);
// Dims MAIN_FRAMING and MAIN_RECENT with the other TCP fields (`serie` 1 for
// a COM port); MAIN_RECENT also while it lists nothing.
void atenuar_conexion(int panel, int serie);
