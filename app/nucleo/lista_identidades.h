// A list of device identities as the operator types it: "1-5, 9, 12".
#pragma once

#include <string>
#include <vector>

enum class ErrorIdentidades {
    Ninguno,
    Numero,   // where an identity 1-247 should be, something else
    AlReves,  // a range whose end is below its start (5-1)
    Repetida, // an identity the list already named
    Vacia,    // nothing but blanks
};

struct ListaIdentidades {
    std::vector<int> identidades; // in the order typed; empty on error
    ErrorIdentidades error = ErrorIdentidades::Ninguno;
    int posicion = 0; // 1-based character where the error starts; 0 without one
};

// Items separated by commas, each an identity or a range "a-b" (both ends
// included), blanks allowed around numbers, commas and hyphens. Identities
// are 1 to 247: 0 broadcasts and no device answers it, so a send could not
// be checked. Every identity at most once.
ListaIdentidades leer_identidades(const std::string& texto);
