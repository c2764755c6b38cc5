// The tariff calendar file: a small, human-readable, versioned JSON text.
//
//   {"format": "plova-tariff-calendar", "version": 1,
//    "profiles": [8 x {"profile": p, "bands": [{"start": "hh:mm", "tariff": n}, ...]}],
//    "seasons": [{"start": "dd/mm", "profile": n}, ...],
//    "weekend": n}
//
// Profiles come in order 1 to 8, each with up to 8 bands; up to 8 seasons;
// weekend 0 (none set) to 8. Every field is required and no other is allowed,
// so a misspelt key is refused rather than silently dropped.
#pragma once

#include "device/calendario.h"

#include <optional>
#include <string>

inline constexpr const char* FORMATO_CALENDARIO = "plova-tariff-calendar";
inline constexpr int VERSION_CALENDARIO = 1;

// The file's text (UTF-8, indented, ending in a newline).
std::string calendario_a_json(const Calendario& c);

// Reads a file's text into `c`. On the first bad field returns where it is
// and why, leaving `c` untouched; a syntax error also gives its line.
std::optional<ErrorCalendario> calendario_de_json(const std::string& texto, Calendario& c);
