// Bounded waits that keep the event loop running, so the simulated device,
// sockets and timers of the same thread do their part meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace plova_test {

// Runs the event loop until `hecho` holds or `limite_ms` passed; returns `hecho()`.
bool esperar(const std::function<bool()>& hecho, int limite_ms = 10000);
// Runs the event loop for about `ms`, so the other end takes what was sent.
void asentar(int ms);

// Actions waiting for their moment: each runs once its condition holds,
// looked at every few milliseconds from the event loop, waits included (the
// moment an exchange is under way). They go with the object.
class Vigias {
  public:
    Vigias();
    ~Vigias();
    void cuando(std::function<bool()> condicion, std::function<void()> accion);
    void clear();

  private:
    std::vector<std::unique_ptr<QTimer>> relojes_;
};

} // namespace plova_test
