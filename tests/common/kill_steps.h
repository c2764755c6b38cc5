// The writes of the kill test, shared by the writing process and the test
// that checks what it left: step n (from 1) stores slot n % 8 of one key, the
// dword n for even steps and the text "n" for odd ones, so every step changes
// a value and both kinds of value go through the store.
#pragma once

#include "platform/registry.h"

#include <string>

namespace kill_steps {

inline const std::string kKey = "SOFTWARE\\Steps";
inline constexpr long kSlots = 8;

inline std::string slotName(long step) {
    return "Slot" + std::to_string(step % kSlots);
}

inline bool isText(long step) {
    return step % 2 != 0;
}

inline int write(long step) {
    if (isText(step))
        return WT_RegWriteString(WT_KEY_HKLM, kKey, slotName(step), std::to_string(step));
    return WT_RegWriteULong(WT_KEY_HKLM, kKey, slotName(step), static_cast<unsigned>(step), 1);
}

} // namespace kill_steps
