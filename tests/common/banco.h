// Test bench of the link: the simulated device in process on all three
// transports, a settings store that maps a COM number to its pseudo-terminal,
// and hooks that count the protocol's pauses, polls and serial time-outs and
// shorten them.
#pragma once

#include "sim/sim.h"
#include "tests/common/par_pty.h"
#include "tests/common/tramas.h"
#include "tests/common/vias.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plova_test {

// COM number the tests map to their pseudo-terminals.
constexpr int COM_PRUEBA = 7;

// The protocol's figures, written out here apart from the program's own
// constants, so that a changed constant fails the tests.
constexpr double PAUSA_PROTOCOLO = 0.15;       // s, after every outcome (and an MBAP write)
constexpr double SONDEO_TCP = 0.01;            // s, between two TCP polls
constexpr int SONDEOS_MAXIMOS = 1000;          // TCP polls before the wait gives up
constexpr double TIEMPO_SERIE_PROTOCOLO = 2.0; // s, serial time-out of every write and read

// Installs itself as the Delay hook and the serial time-out hook: counts the
// pauses of exactly 0.15 s (and skips them), counts the TCP polls of exactly
// 0.01 s and shortens them to `sondeo` seconds, which still runs the event
// loop; any other pause is a failure. Records every serial time-out asked for
// and sets `tiempo_serie` seconds instead. `al_sondear` runs at each poll with
// its number.
class Pausas {
  public:
    explicit Pausas(double sondeo = 0.001, double tiempo_serie = 1.0);
    ~Pausas();
    Pausas(const Pausas&) = delete;
    Pausas& operator=(const Pausas&) = delete;

    int pausas() const { return pausas_; }
    int sondeos() const { return sondeos_; }
    // The serial time-outs asked for since the last reiniciar(), in seconds.
    const std::vector<double>& tiempos_serie() const { return tiempos_; }
    void reiniciar() {
        pausas_ = sondeos_ = 0;
        tiempos_.clear();
    }
    std::function<double(int sondeo)> al_sondear; // returns the seconds to wait

  private:
    double sondeo_;
    int pausas_ = 0;
    int sondeos_ = 0;
    std::vector<double> tiempos_;
};

// A settings store of the test's own, mapping COM numbers to device paths.
class MapaPuertos {
  public:
    MapaPuertos();
    ~MapaPuertos();
    void asignar(int com, const std::string& ruta);

  private:
    QTemporaryDir dir_;
};

// Sets the link globals and opens the link as the link controls do. For
// Modbus TCP the connection goes to `puertoTcp` (the simulated device's
// ephemeral port, as 502 is privileged and fixed) and var_TCP_Puerto is then
// set to 502, which is what selects the MBAP framing. Returns the open result.
int abrir(Via via, uint16_t puertoTcp);
// Closes whatever link is open.
void cerrar();

// The simulated device (slave 1) served on a pseudo-terminal mapped to
// COM_PRUEBA, on Modbus TCP and on RTU over TCP.
struct Dispositivo {
    Dispositivo();
    sim::DeviceModel modelo;
    sim::Slave esclavo{modelo, 1};
    sim::Server servidor{esclavo};
    uint16_t puerto_mbap = 0;
    uint16_t puerto_rtu = 0;
    std::string pty;

    uint16_t puerto(Via via) const { return via == Via::RtuTcp ? puerto_rtu : puerto_mbap; }
    // The request frames as the device received them.
    const std::vector<Bytes>& peticiones() const { return servidor.requests(); }
};

// A loopback TCP server of the test's own: `al_recibir` gets each chunk of
// request bytes with the connection it came on, and answers as it likes.
class ServidorCrudo {
  public:
    ServidorCrudo();
    uint16_t puerto() const { return servidor_.serverPort(); }
    QTcpSocket* conexion() const { return conexion_.data(); }
    std::function<void(QTcpSocket&, const Bytes&)> al_recibir;

  private:
    QTcpServer servidor_;
    QPointer<QTcpSocket> conexion_;
};

// A pseudo-terminal of the test's own: the program opens its slave side as a
// COM port, the test answers on the master side through `al_recibir`, which
// the event loop calls with what arrived.
class PtyCrudo {
  public:
    PtyCrudo();
    const std::string& ruta() const { return par_.ruta(); }
    void escribir(const Bytes& bytes) { par_.escribir(bytes); }
    // Hangs the line up: the program's port fails from then on.
    void colgar();
    std::function<void(const Bytes&)> al_recibir;

  private:
    ParPty par_;
    std::unique_ptr<QSocketNotifier> aviso_;
};

} // namespace plova_test
