/*
 * esperar alternates short bursts of event processing with brief sleeps until a condition holds or
 * a time limit passes; asentar builds a pure delay on it. Vigias keeps QTimers that test their
 * conditions every 2 ms.
 */
#include "tests/common/espera.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace plova_test {

bool esperar(const std::function<bool()>& hecho, int limite_ms) {
    QElapsedTimer reloj;
    reloj.start();
    // Each pass handles events for at most 5 ms, then sleeps 200 µs.
    while (!hecho() && reloj.elapsed() < limite_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    // Checked once more, so a condition met at the limit still counts.
    return hecho();
}

void asentar(int ms) {
    QElapsedTimer reloj;
    reloj.start();
    // The extra 1000 ms lets the clock condition, not the limit, end the wait.
    esperar([&reloj, ms] { return reloj.elapsed() >= ms; }, ms + 1000);
}

Vigias::Vigias() = default;
Vigias::~Vigias() = default;

void Vigias::cuando(std::function<bool()> condicion, std::function<void()> accion) {
    auto t = std::make_unique<QTimer>();
    QTimer* p = t.get();
    QObject::connect(p, &QTimer::timeout, [p, condicion, accion] {
        if (!condicion()) return;
        // Stopped before the action, so the action runs only once even if it re-enters the event
        // loop.
        p->stop();
        accion();
    });
    p->start(2);
    relojes_.push_back(std::move(t));
}

void Vigias::clear() {
    // Destroying the timers drops every action still waiting.
    relojes_.clear();
}

} // namespace plova_test
