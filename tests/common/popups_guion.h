// Popups answered by script: each one is recorded, and answered with the next
// scripted answer, or with its first button when the script has run out.
#pragma once

#include "platform/ui_seams.h"

#include <deque>
#include <vector>

namespace plova_test {

inline void responder_popups(std::vector<platform::PopupRequest>& vistos,
                             std::deque<platform::PopupAnswer>& respuestas) {
    platform::setPopupHandler([&vistos, &respuestas](const platform::PopupRequest& r) {
        vistos.push_back(r);
        if (respuestas.empty()) return platform::PopupAnswer{1, ""};
        auto a = respuestas.front();
        respuestas.pop_front();
        return a;
    });
}

} // namespace plova_test
