// Bounded waits that keep the event loop running, so the simulated device,
// sockets and timers of the same thread do their part meanwhile.
#pragma once

#include <functional>

namespace plova_test {

// Runs the event loop until `hecho` holds or `limite_ms` passed; returns `hecho()`.
bool esperar(const std::function<bool()>& hecho, int limite_ms = 10000);
// Runs the event loop for about `ms`, so the other end takes what was sent.
void asentar(int ms);

} // namespace plova_test
