// A second reading of the tariff calendar file, written from its rules and
// not from the program's reader, for the fuzz target to compare with. Qt's
// JSON parser gives the tree; the rules on top of it are:
//  - the top is an object with exactly the keys format, version, profiles,
//    seasons, weekend;
//  - format is the string "plova-tariff-calendar", version the number 1;
//  - profiles is an array of 8 objects, the n-th with exactly the keys
//    profile (the number n) and bands (an array of at most 8 objects, each
//    with exactly start, a string "hh:mm" of ASCII digits from 00:00 to
//    23:59, and tariff, a whole number 1 to 4);
//  - seasons is an array of at most 8 objects with exactly start, a string
//    "dd/mm" of ASCII digits naming a day the month has (29/02 included),
//    and profile, a whole number 1 to 8;
//  - weekend is a whole number 0 to 8.
#pragma once

#include "device/calendario.h"

#include <optional>
#include <string>

namespace modelo {

// The calendar the file holds, or nothing when it breaks a rule.
std::optional<Calendario> leer_calendario(const std::string& texto);

} // namespace modelo
