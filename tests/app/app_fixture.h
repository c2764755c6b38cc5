// Fixture for the program's callbacks: a private settings store, the real
// language file, the real main panel, popups answered by script, pauses
// shortened, a fixed PC clock, and the simulated device reached over a
// pseudo-terminal (COM 1) or loopback TCP.
#pragma once

#include "app/callbacks.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "link/puerto.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/tcp.h"
#include "platform/ui.h"
#include "platform/ui_seams.h"
#include "platform/util.h"
#include "settings/ajustes.h"
#include "sim/sim.h"
#include "tests/common/popups_guion.h"
#include "tests/common/vias.h"

#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace plova_test {

class AppFixture : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    sim::DeviceModel model;
    sim::Slave slave{model, 1};
    sim::Server server{slave};

    std::vector<platform::PopupRequest> popups; // every popup shown, oldest first
    std::deque<platform::PopupAnswer> answers;  // scripted answers; button 1 when empty
    std::vector<double> pauses;                 // every Delay asked for
    std::tm now{};                              // the PC clock the program sees

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::setRegistryFileOverride(dir.filePath("registry.reg").toStdString());
        responder_popups(popups, answers);
        // Real timers run only where a test drives them; the pause after a
        // popup is for the tests about it.
        platform::setTickPauseAfterPopup(0);
        platform::setDelayHook([this](double s) {
            pauses.push_back(s);
            return 0.0;
        });
        setClock(2024, 12, 25, 13, 45, 7);
        platform::setClockSource([this] { return now; });
        model.freeze(true);

        registrar_callbacks();
        useLanguage(2);
        panel_principal = LoadPanel(0, "plova.uir", MAIN);
        ASSERT_GT(panel_principal, 0);
        panel_salidas = 0;
    }

    void TearDown() override {
        if (linkOpen()) commit(panel_principal, MAIN_LINK);
        if (panel_salidas > 0) DiscardPanel(panel_salidas);
        if (panel_principal > 0) DiscardPanel(panel_principal);
        panel_salidas = panel_principal = 0;
        platform::setPopupHandler({});
        platform::setDelayHook({});
        platform::setComTimeHook({});
        platform::setClockSource({});
        platform::setTcpPortRedirect(PUERTO_MBAP, 0);
        platform::setRegistryFileOverride("");
    }

    // Shortens the serial time-out of every exchange (2 s) to `segundos`, for
    // the tests that wait for a device that stays silent; 1 s keeps a margin
    // for a good reply on a loaded machine. A read of what is there (time-out
    // 0, as the monitor's look at bytes left over) stays one.
    static void tiempoSerieCorto(double segundos = 1.0) {
        platform::setComTimeHook([segundos](double s) { return s > 0 ? segundos : s; });
    }

    // Loads the text table of language `n` of the shipped language file.
    void useLanguage(int n) {
        WT_RegWriteString(WT_KEY_HKLM, ruta_clave(SECCION_IDIOMA), VALOR_IDIOMA, std::to_string(n));
        auto tabla = Veko_AsignarIdioma();
        ASSERT_TRUE(tabla.has_value());
        etiqueta = *tabla;
    }

    void setClock(int year, int month, int day, int hour, int minute, int second) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        t.tm_isdst = -1;
        std::mktime(&t); // fills in the weekday
        now = t;
    }

    int commit(int panel, int control) {
        int result = 0;
        EXPECT_EQ(CallCtrlCallback(panel, control, EVENT_COMMIT, 0, 0, &result), 0)
            << "control " << control;
        return result;
    }
    int tick(int panel, int control) {
        int result = 0;
        EXPECT_EQ(CallCtrlCallback(panel, control, EVENT_TIMER_TICK, 0, 0, &result), 0)
            << "timer " << control;
        return result;
    }

    bool linkOpen() {
        std::string label;
        GetCtrlAttribute(panel_principal, MAIN_LINK, ATTR_LABEL_TEXT, label);
        return sin_tecla(label) == "ON";
    }

    // Opens the link on COM 1, mapped to the simulated device's pseudo-terminal.
    void openSerialLink() {
        const std::string path = server.openPty();
        ASSERT_FALSE(path.empty());
        WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", path);
        selectPort(1);
        commit(panel_principal, MAIN_LINK);
        ASSERT_TRUE(linkOpen());
    }

    // Opens the link over TCP: Modbus TCP (port 502, redirected to the
    // simulated device's free port) or RTU over TCP on the device's port.
    void openTcpLink(bool mbap) {
        unsigned port = mbap ? server.listenModbusTcp() : server.listenRtuOverTcp();
        ASSERT_NE(port, 0u);
        if (mbap) {
            platform::setTcpPortRedirect(PUERTO_MBAP, port);
            port = PUERTO_MBAP;
        }
        selectPort(99);
        SetCtrlVal(panel_principal, MAIN_IP, "127.0.0.1");
        SetCtrlVal(panel_principal, MAIN_TCP_PORT, static_cast<int>(port));
        commit(panel_principal, MAIN_LINK);
        ASSERT_TRUE(linkOpen());
    }

    // Opens the link over `via`, so that one table of cases runs over every
    // transport (TEST_P over TODAS).
    void openLink(Via via) {
        if (via == Via::Serie)
            openSerialLink();
        else
            openTcpLink(via == Via::ModbusTcp);
    }

    // Opens the link on COM 1 and then the configuration panel, which reads
    // the device; the wire log starts empty afterwards.
    void openConfigurationPanel() {
        openSerialLink();
        if (HasFatalFailure()) return;
        ASSERT_EQ(commit(panel_principal, MAIN_CONFIG), 0);
        ASSERT_GT(panel_salidas, 0);
        ASSERT_TRUE(popups.empty());
        server.clearRequests();
    }

    void selectPort(int port) {
        SetCtrlVal(panel_principal, MAIN_PORT, port);
        commit(panel_principal, MAIN_PORT);
    }

    // Popups whose title and first line are those of a failed device operation.
    int noAnswerPopups() const {
        int n = 0;
        for (const auto& p : popups)
            if (p.title == texto_etiqueta(21) && firstLine(p.message) == texto_etiqueta(24)) ++n;
        return n;
    }
    static std::string firstLine(const std::string& message) {
        return message.substr(0, message.find('\n'));
    }

    static constexpr unsigned PUERTO_MBAP = 502;

    // A request as the device received it: slave address, function code and
    // the bytes after them, without CRC or MBAP header.
    struct WireRequest {
        int address = -1;
        int function = -1;
        std::vector<uint8_t> data;
        // Big-endian 16-bit word at data offset i (first register at 0; the
        // quantity of a read or write-several, or the value of a write-one, at 2).
        int word(std::size_t i) const {
            return i + 1 < data.size() ? (data[i] << 8) | data[i + 1] : -1;
        }
        // Data bytes of a write-several request (after register, quantity, count).
        std::vector<uint8_t> written() const {
            return data.size() > 5 ? std::vector<uint8_t>(data.begin() + 5, data.end())
                                   : std::vector<uint8_t>{};
        }
    };
    // Every request the device received, oldest first; `mbap` for the Modbus
    // TCP framing, otherwise RTU (serial line or RTU over TCP).
    std::vector<WireRequest> wireRequests(bool mbap = false) const {
        std::vector<WireRequest> out;
        for (const auto& frame : server.requests()) {
            const std::size_t head = mbap ? 6 : 0, tail = mbap ? 0 : 2;
            WireRequest r;
            if (frame.size() >= head + 2 + tail) {
                r.address = frame[head];
                r.function = frame[head + 1];
                r.data.assign(frame.begin() + head + 2, frame.end() - tail);
            }
            out.push_back(r);
        }
        return out;
    }

    // Arms `fault` for the device's next request whenever `when(n)` holds after
    // an exchange, n being the number of requests the device has received so
    // far. Every serial exchange ends with a Delay once the device has been
    // heard, so this picks which request of a sequence fails (serial link).
    void faultWhen(std::function<bool(std::size_t)> when, sim::Fault fault) {
        platform::setDelayHook([this, when, fault](double s) {
            pauses.push_back(s);
            if (when(server.requests().size())) slave.setFault(fault, 1);
            return 0.0;
        });
    }
};

} // namespace plova_test
