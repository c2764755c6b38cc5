// The operator's settings in the registry store: port, baud rate, language.
#pragma once

#include <string>

extern const char* const NOMBRE_PROGRAMA; // "PLOVA JOR v 1.0.0"

// Section and value names.
inline constexpr const char* SECCION_RECUERDA = "Remember";
inline constexpr const char* VALOR_PUERTO = "Port";
inline constexpr const char* VALOR_BAUDIOS = "Bdrate";
inline constexpr const char* SECCION_IDIOMA = "Language";
inline constexpr const char* VALOR_IDIOMA = "Language";

// "SOFTWARE\<NOMBRE_PROGRAMA>\<section>"
std::string ruta_clave(const std::string& seccion);

// Reads SOFTWARE\<program>\<section>, value `nombre`, as a 32-bit integer: the
// value's stored bytes little-endian whatever its type; 0 when it is missing.
void Veko_GEN_Leer_int_REG(const std::string& seccion, const std::string& nombre, int* valor);
// Writes it as REG_DWORD. Returns 0, or the store's negative code when the
// value could not be stored (the old one stays): the caller tells the operator.
[[nodiscard]] int Veko_GEN_Escribir_int_REG(const std::string& seccion, const std::string& nombre,
                                            int valor);

// The language chosen: its section number in the language file (1, 2, ...),
// kept in Language\Language as its decimal text, "2". Every reader and writer
// of that text goes through these two.
// Reads it. Returns the store's code, negative when the value is missing, is
// no text or cannot be read; on 0, `numero` is the number the text holds (0
// when it holds none).
int leer_idioma_elegido(int& numero);
// Stores `numero`. Returns 0, or the store's negative code when it could not
// be stored (the old value stays): the caller tells the operator.
[[nodiscard]] int guardar_idioma_elegido(int numero);
