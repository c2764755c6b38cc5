// Find devices over a serial line emulated with its real byte time (11 bit
// times a byte, bench_line following the rate the program sets), the device
// being plova-sim in a process of its own: the time to find a lone device of
// unknown identity and baud rate, and the time of a scan of identities 1 to
// 247, at 9600 baud and at all four rates, against its floor. The window's
// own callbacks run on real widgets; every pause is real.
#include "app/callbacks.h"
#include "app/herramientas/buscar_equipos.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "bench/bench_util.h"
#include "i18n/idioma.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/ui_seams.h"
#include "settings/ajustes.h"

#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

constexpr int kRates[] = {9600, 4800, 2400, 1200};
constexpr int kLoneRuns = 3;

double wire(int bytes, int baud) {
    return static_cast<double>(bytes) * BITS_POR_BYTE / baud;
}

// The floor of a scan of identities 1 to 247 at `rates` that finds one device
// at each rate in `found`: a silent identity costs its time-out (which counts
// the request's time on the wire), an answering one its request and reply on
// the wire and the 0.15 s pause that follows every reply.
double scan_floor(const std::vector<int>& rates, int found_per_rate) {
    double s = 0;
    for (int baud : rates) {
        s += (247 - found_per_rate) * espera_busqueda(baud, MARGEN_BUSQUEDA_MS);
        s += found_per_rate *
             (wire(BYTES_PETICION_BUSQUEDA + BYTES_RESPUESTA_BUSQUEDA, baud) + PAUSA);
    }
    return s;
}

// plova-sim with `devices` behind bench_line following the program's rate,
// COM 1 mapped to the line.
struct Line {
    std::unique_ptr<bench::Device> device;
    QProcess relay;
    bool ready = false;

    Line(const QTemporaryDir& dir, const QStringList& devices) {
        QStringList arguments = {"--pty", dir.filePath("device")};
        for (const QString& d : devices)
            arguments << "--device" << d;
        device = std::make_unique<bench::Device>(arguments);
        if (!device->ready()) return;
        const QString path = dir.filePath("com1");
        relay.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        relay.start(QCoreApplication::applicationDirPath() + "/bench_line",
                    {QString::fromStdString(device->pty), path, "follow"});
        if (!relay.waitForReadyRead(5000) || !relay.readLine().startsWith("ready")) return;
        WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", path.toStdString());
        ready = true;
    }
    ~Line() {
        relay.terminate();
        relay.waitForFinished(3000);
    }
};

double press(int control) {
    const auto begin = bench::Clock::now();
    CallCtrlCallback(panel_busqueda, control, EVENT_COMMIT, 0, 0, nullptr);
    return bench::seconds_since(begin);
}

void tick_rates(const std::vector<int>& rates) {
    const std::pair<int, int> boxes[] = {{FIND_BAUD_9600, 9600},
                                         {FIND_BAUD_4800, 4800},
                                         {FIND_BAUD_2400, 2400},
                                         {FIND_BAUD_1200, 1200}};
    for (const auto& [box, baud] : boxes)
        SetCtrlVal(panel_busqueda, box, std::find(rates.begin(), rates.end(), baud) != rates.end());
}

bool found(std::size_t count) {
    if (equipos_encontrados().size() == count) return true;
    std::fprintf(stderr, "bench_find: %zu devices found, %zu expected\n",
                 equipos_encontrados().size(), count);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir store;
    platform::setRegistryFileOverride(store.filePath("registry.reg").toStdString());
    WT_RegWriteString(WT_KEY_HKLM, ruta_clave(SECCION_IDIOMA), VALOR_IDIOMA, "2");
    if (InitCVIRTE(argc, argv) == 0) return 1;
    platform::setPopupHandler([](const platform::PopupRequest& p) {
        std::fprintf(stderr, "bench_find: popup %s: %s\n", p.title.c_str(), p.message.c_str());
        return platform::PopupAnswer{};
    });
    registrar_callbacks();
    panel_principal = LoadPanel(0, "plova.uir", MAIN);
    auto tabla = Veko_AsignarIdioma();
    if (panel_principal < 0 || !tabla) return 1;
    etiqueta = std::move(*tabla);
    DisplayPanel(panel_principal);
    SetCtrlVal(panel_principal, MAIN_PORT, 1);
    Puerto = 1;
    buscar_equipos(0, MENUBAR_TOOLS_FIND, nullptr, panel_principal);
    if (panel_busqueda <= 0) return 1;
    bool ok = true;

    {
        // The worst case: the device's rate is the last tried.
        Line line(store, {"37:1200"});
        if (!line.ready) return 1;
        std::vector<double> seconds;
        for (int i = 0; i < kLoneRuns; ++i) {
            seconds.push_back(press(FIND_ONE));
            ok = found(1) && ok;
        }
        bench::row("lone device of unknown identity (37) and baud rate (1200, the last tried), "
                   "found (median of 3)",
                   bench::duration(bench::median(seconds)), "-", "-", "≤ 5 s");
    }
    {
        Line line(store, {"100:9600", "17:2400"});
        if (!line.ready) return 1;
        SetCtrlVal(panel_busqueda, FIND_FIRST, 1);
        SetCtrlVal(panel_busqueda, FIND_LAST, 247);
        tick_rates({9600});
        const double one = press(FIND_SCAN);
        ok = found(1) && ok;
        const double one_floor = scan_floor({9600}, 1);
        bench::row("scan of identities 1-247 at 9600 baud, one device answering (margin " +
                       std::to_string(MARGEN_BUSQUEDA_MS) + " ms)",
                   bench::duration(one), "floor: " + bench::duration(one_floor),
                   bench::ratio(one, one_floor), "≤ 1.2×");
        tick_rates({9600, 4800, 2400, 1200});
        const std::vector<int> all(std::begin(kRates), std::end(kRates));
        const double four = press(FIND_SCAN);
        ok = found(2) && ok;
        // One device at 9600 and one at 2400.
        const double four_floor =
            scan_floor(all, 0) +
            (wire(19, 9600) + PAUSA - espera_busqueda(9600, MARGEN_BUSQUEDA_MS)) +
            (wire(19, 2400) + PAUSA - espera_busqueda(2400, MARGEN_BUSQUEDA_MS));
        bench::row("scan of identities 1-247 at 9600, 4800, 2400 and 1200 baud, two devices "
                   "answering",
                   bench::duration(four), "floor: " + bench::duration(four_floor),
                   bench::ratio(four, four_floor), "≤ 3 min");
    }
    return ok ? 0 : 1;
}
