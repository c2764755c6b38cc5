/*
 * Holds the test bench's pieces, each wiring the program to a test double for its lifetime. Pausas
 * installs the delay and serial time-out hooks in its constructor and clears them in its
 * destructor. MapaPuertos points the settings store at a file in its own temporary directory.
 * abrir sets the link globals Puerto, var_IP and var_TCP_Puerto before and after calling
 * Veko_Abrir_Puerto. ServidorCrudo and PtyCrudo hand the bytes that arrive to al_recibir from the
 * event loop.
 */
#include "tests/common/banco.h"

#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/util.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace plova_test {

Pausas::Pausas(double sondeo, double tiempo_serie) : sondeo_(sondeo) {
    platform::setDelayHook([this](double s) -> double {
        // The figures are doubles, so a pause matches within 1e-9 rather than exactly; a matched
        // protocol pause returns 0 and is skipped entirely.
        if (std::abs(s - PAUSA_PROTOCOLO) < 1e-9) {
            ++pausas_;
            return 0.0;
        }
        if (std::abs(s - SONDEO_TCP) < 1e-9) {
            ++sondeos_;
            // Without al_sondear every poll waits sondeo_ (0.001 s by default); with it, the third
            // poll calls al_sondear(3) and waits what it returns.
            return al_sondear ? al_sondear(sondeos_) : sondeo_;
        }
        ADD_FAILURE() << "unexpected pause of " << s << " s";
        return 0.0;
    });
    // tiempo_serie is captured by value, so each requested time-out is recorded and then replaced
    // by that same figure.
    platform::setComTimeHook([this, tiempo_serie](double s) {
        tiempos_.push_back(s);
        return tiempo_serie;
    });
}

Pausas::~Pausas() {
    // Empty functions clear the hooks; earlier hooks are not restored.
    platform::setDelayHook({});
    platform::setComTimeHook({});
}

MapaPuertos::MapaPuertos() {
    // The store's reads and writes go to store.reg inside dir_.
    platform::setRegistryFileOverride(dir_.filePath("store.reg").toStdString());
}

MapaPuertos::~MapaPuertos() {
    // The override is reset here, before the member dir_ and its file are destroyed.
    platform::setRegistryFileOverride("");
}

void MapaPuertos::asignar(int com, const std::string& ruta) {
    // ASSERT_EQ returns only from asignar, not from the calling test; for COM 7 the value written
    // is named COM7.
    ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM" + std::to_string(com), ruta), 0);
}

int abrir(Via via, uint16_t puertoTcp) {
    if (via == Via::Serie) {
        Puerto = COM_PRUEBA;
        // An empty address and a TCP port of -1 make this a serial open of COM_PRUEBA.
        var_IP.clear();
        var_TCP_Puerto = -1;
        return Veko_Abrir_Puerto(Puerto, 9600, 8, 2, 1, var_TCP_Puerto, var_IP);
    }
    Puerto = PRIMER_PUERTO_TCP;
    var_IP = "127.0.0.1";
    const int r = Veko_Abrir_Puerto(Puerto, 9600, 8, 2, 1, puertoTcp, var_IP);
    // The connection uses the real puertoTcp; 502 is set only after the open, so later framing
    // sees it, while RTU over TCP keeps puertoTcp.
    var_TCP_Puerto = via == Via::ModbusTcp ? 502 : puertoTcp;
    return r;
}

void cerrar() {
    Veko_Cerrar_Puerto(Puerto);
}

Dispositivo::Dispositivo() {
    modelo.freeze(true);
    puerto_mbap = servidor.listenModbusTcp();
    puerto_rtu = servidor.listenRtuOverTcp();
    pty = servidor.openPty();
}

ServidorCrudo::ServidorCrudo() {
    // Port 0 lets the system pick a free port, read back through serverPort().
    EXPECT_TRUE(servidor_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&servidor_, &QTcpServer::newConnection, &servidor_, [this] {
        while (QTcpSocket* s = servidor_.nextPendingConnection()) {
            // Only the latest connection is kept; the QPointer turns null once deleteLater removes
            // a disconnected socket.
            conexion_ = s;
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                const QByteArray datos = s->readAll();
                if (al_recibir) al_recibir(*s, Bytes(datos.begin(), datos.end()));
            });
        }
    });
}

PtyCrudo::PtyCrudo() {
    const int maestro = par_.maestro();
    // A negative master means the pair could not be opened: no notifier is made, so al_recibir
    // never runs.
    if (maestro < 0) return;
    ::fcntl(maestro, F_SETFL, ::fcntl(maestro, F_GETFL) | O_NONBLOCK);
    aviso_ = std::make_unique<QSocketNotifier>(maestro, QSocketNotifier::Read);
    QObject::connect(aviso_.get(), &QSocketNotifier::activated, aviso_.get(), [this, maestro] {
        Bytes llegado;
        uint8_t trozo[512];
        for (;;) {
            const ssize_t n = ::read(maestro, trozo, sizeof trozo);
            if (n > 0) {
                llegado.insert(llegado.end(), trozo, trozo + n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) break;
            // End of file or another error: disabling the notifier stops it firing again on a line
            // that yields nothing more.
            aviso_->setEnabled(false);
            break;
        }
        // Everything read in one activation reaches al_recibir as a single chunk.
        if (!llegado.empty() && al_recibir) al_recibir(llegado);
    });
}

void PtyCrudo::colgar() {
    // The notifier is disabled before the descriptor it watches is closed.
    if (aviso_) aviso_->setEnabled(false);
    par_.colgar();
}

} // namespace plova_test
