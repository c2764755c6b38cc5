/*
 * Holds the one installed link observer, nullptr until set.
 */
#include "link/observador.h"

ObservadorEnlace observador_enlace = nullptr;
