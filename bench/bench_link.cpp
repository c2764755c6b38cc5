// How long the program itself takes per device exchange, apart from the fixed
// pauses the protocol asks for (they are skipped here through the Delay hook):
// the CRC, and a 30-register read against the simulated device over RTU on a
// pseudo-terminal and over RTU on loopback TCP.
#include "device/comandos_plova.h"
#include "link/modbus.h"
#include "link/puerto.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/util.h"
#include "sim/sim.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>

namespace {

void BM_Crc(benchmark::State& state) {
    std::array<uint8_t, 256> datos{};
    for (size_t i = 0; i < datos.size(); ++i)
        datos[i] = static_cast<uint8_t>(i * 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(crc16_modbus(datos));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 256);
}
BENCHMARK(BM_Crc);

struct Dispositivo {
    sim::DeviceModel model;
    sim::Slave slave{model, 1};
    sim::Server server{slave};
};

void leer(benchmark::State& state) {
    for (auto _ : state) {
        if (PLOVA_lectura(Puerto, 1, envio, recibo, 14, 30) != 0) {
            state.SkipWithError("the simulated device did not answer");
            break;
        }
    }
}

void BM_LecturaSerie(benchmark::State& state) {
    Dispositivo d;
    const std::string pty = d.server.openPty();
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", pty);
    if (Veko_Abrir_Puerto(1, 9600, 8, 2, 1, 0, "") < 0) {
        state.SkipWithError("cannot open the pseudo-terminal");
        return;
    }
    Puerto = 1;
    var_IP.clear();
    leer(state);
    Veko_Cerrar_Puerto(1);
}
BENCHMARK(BM_LecturaSerie)->Unit(benchmark::kMicrosecond);

void BM_LecturaRtuTcp(benchmark::State& state) {
    Dispositivo d;
    const uint16_t puerto = d.server.listenRtuOverTcp();
    if (Veko_Abrir_Puerto(99, 0, 0, 0, 0, puerto, "127.0.0.1") < 0) {
        state.SkipWithError("cannot connect to the simulated device");
        return;
    }
    Puerto = 99;
    var_IP = "127.0.0.1";
    var_TCP_Puerto = puerto;
    leer(state);
    Veko_Cerrar_Puerto(99);
}
BENCHMARK(BM_LecturaRtuTcp)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir store;
    platform::setRegistryFileOverride(store.filePath("registry.reg").toStdString());
    platform::setDelayHook([](double) { return 0.0; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
