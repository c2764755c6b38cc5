#include "tests/common/espera.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace plova_test {

bool esperar(const std::function<bool()>& hecho, int limite_ms) {
    QElapsedTimer reloj;
    reloj.start();
    while (!hecho() && reloj.elapsed() < limite_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return hecho();
}

void asentar(int ms) {
    QElapsedTimer reloj;
    reloj.start();
    esperar([&reloj, ms] { return reloj.elapsed() >= ms; }, ms + 1000);
}

} // namespace plova_test
