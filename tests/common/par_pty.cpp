/*
 * Opens a pseudo-terminal pair with openpty and puts the slave side in raw mode. The test reads
 * and writes on the master side with loops that retry interrupted calls. colgar closes only the
 * master; the slave stays open until the destructor.
 */
#include "tests/common/par_pty.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace plova_test {

ParPty::ParPty() {
    char nombre[256] = {};
    if (::openpty(&maestro_, &esclavo_, nombre, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty failed: errno " << errno;
        // On failure both sides stay -1, so maestro() reports -1 and the loops below never run.
        maestro_ = esclavo_ = -1;
        return;
    }
    ruta_ = nombre;
    termios tio{};
    EXPECT_EQ(::tcgetattr(esclavo_, &tio), 0);
    ::cfmakeraw(&tio);
    EXPECT_EQ(::tcsetattr(esclavo_, TCSANOW, &tio), 0);
}

ParPty::~ParPty() {
    colgar();
    if (esclavo_ >= 0) ::close(esclavo_);
}

bool ParPty::escribir(const Bytes& bytes) {
    std::size_t hecho = 0;
    while (maestro_ >= 0 && hecho < bytes.size()) {
        const ssize_t n = ::write(maestro_, bytes.data() + hecho, bytes.size() - hecho);
        if (n > 0)
            hecho += static_cast<std::size_t>(n);
        else if (!(n < 0 && (errno == EINTR || errno == EAGAIN)))
            break;
    }
    return hecho == bytes.size();
}

Bytes ParPty::recibir(std::size_t cuantos, int limite_ms) {
    Bytes llegado;
    const QDeadlineTimer limite(limite_ms);
    while (maestro_ >= 0 && llegado.size() < cuantos && !limite.hasExpired()) {
        pollfd listo{maestro_, POLLIN, 0};
        // poll waits only the time left; a time-out or error ends the read with what came so far.
        if (::poll(&listo, 1, static_cast<int>(limite.remainingTime())) <= 0) break;
        uint8_t trozo[4096];
        // The read is capped at what is still wanted: with cuantos 10 and 6 already in, at most 4
        // are taken.
        const ssize_t n = ::read(maestro_, trozo, std::min(sizeof trozo, cuantos - llegado.size()));
        if (n <= 0) break;
        llegado.insert(llegado.end(), trozo, trozo + n);
    }
    return llegado;
}

void ParPty::colgar() {
    if (maestro_ >= 0) ::close(maestro_);
    maestro_ = -1;
}

} // namespace plova_test
