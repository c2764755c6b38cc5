// Find devices: the lone device of unknown identity and baud rate, the bus
// scan over several simulated devices on one pseudo-terminal (each found at
// its identity and rate, nowhere else), Cancel held during an exchange, Use,
// Save as CSV, the scan behind a TCP gateway and the searches refused.
#include "tests/app/app_fixture.h"

#include "app/herramientas/buscar_equipos.h"
#include "app/nucleo/enlace.h"
#include "device/comandos_plova.h"
#include "i18n/textos.h"
#include "link/transaccion.h"
#include "tests/common/espera.h"

#include <QAbstractButton>
#include <QFile>

#include <algorithm>
#include <memory>

namespace plova_test {
namespace {

// Registers 0-1: the serial number's eight digits in BCD.
void setSerial(sim::DeviceModel& m, int high, int low) {
    m.setReg(0, static_cast<uint16_t>(high));
    m.setReg(1, static_cast<uint16_t>(low));
}

class BuscarTest : public AppFixture {
  protected:
    // A device on the line besides the fixture's own.
    struct Otro {
        sim::DeviceModel model;
        sim::Slave slave{model, 1};
    };
    std::vector<std::unique_ptr<Otro>> otros;

    void SetUp() override {
        AppFixture::SetUp();
        if (HasFatalFailure()) return;
        buscar_equipos(0, MENUBAR_TOOLS_FIND, nullptr, panel_principal);
        ASSERT_GT(panel_busqueda, 0);
        // A margin that a loaded machine's in-process device answers within.
        SetCtrlVal(panel_busqueda, FIND_MARGIN, 400);
    }
    void TearDown() override {
        if (panel_busqueda > 0) commit(panel_busqueda, FIND_CLOSE);
        AppFixture::TearDown();
    }

    void otro(int id, int baud, int serialLow) {
        otros.push_back(std::make_unique<Otro>());
        Otro& o = *otros.back();
        o.model.freeze(true);
        o.slave.setAddress(static_cast<uint8_t>(id));
        o.slave.setBaud(baud);
        setSerial(o.model, 0x2024, serialLow);
        server.addSlave(o.slave);
    }

    // COM 1 on the simulated line, the link closed as a search finds it.
    void lineaEnCom1() {
        const std::string path = server.openPty();
        ASSERT_FALSE(path.empty());
        WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", path);
        selectPort(1);
    }

    // The bus of these tests: 3 and 5 at 9600, 2 at 2400, and outside the
    // range scanned 7 at 9600 and the fixture's device, 12 at 4800.
    void bus() {
        slave.setAddress(12);
        slave.setBaud(4800);
        otro(5, 9600, 0x0005);
        otro(2, 2400, 0x0002);
        otro(3, 9600, 0x0003);
        otro(7, 9600, 0x0007);
        lineaEnCom1();
        SetCtrlVal(panel_busqueda, FIND_FIRST, 1);
        SetCtrlVal(panel_busqueda, FIND_LAST, 6);
    }

    std::string estado() {
        std::string s;
        GetCtrlVal(panel_busqueda, FIND_STATE, s);
        return s;
    }
    static EquipoEncontrado en_serie(int id, int baud, long serie) {
        return {id, baud, serie, 1, "", -1};
    }
};

TEST_F(BuscarTest, FindsTheLoneDeviceAtItsIdentityAndRate) {
    lineaEnCom1();
    const struct {
        int id;
        int baud;
        std::size_t intentos; // rates tried: 9600, 4800, 2400, 1200
    } filas[] = {{17, 1200, 4}, {200, 9600, 1}, {1, 2400, 3}};
    for (const auto& f : filas) {
        SCOPED_TRACE(f.id);
        slave.setAddress(static_cast<uint8_t>(f.id));
        slave.setBaud(f.baud);
        server.clearRequests();
        commit(panel_busqueda, FIND_ONE);
        const std::vector<EquipoEncontrado> esperado = {en_serie(f.id, f.baud, 20230417)};
        EXPECT_EQ(equipos_encontrados(), esperado);
        EXPECT_EQ(estado(), "Identity " + std::to_string(f.id) + ", " + std::to_string(f.baud) +
                                " baud, serial No. 20230417");
        // Identity 0 once at each rate up to the device's, nothing after it.
        const auto peticiones = wireRequests();
        ASSERT_EQ(peticiones.size(), f.intentos);
        for (const auto& p : peticiones) {
            EXPECT_EQ(p.address, 0);
            EXPECT_EQ(p.function, 3);
            EXPECT_EQ(p.word(0), 0);
            EXPECT_EQ(p.word(2), 3);
        }
        EXPECT_FALSE(linkOpen());
    }
    // Nobody on the line: every rate tried, and it says so.
    slave.setFault(sim::Fault::Silent);
    commit(panel_busqueda, FIND_ONE);
    EXPECT_TRUE(equipos_encontrados().empty());
    EXPECT_EQ(estado(), "No device answered");
}

TEST_F(BuscarTest, BusScanFindsEachDeviceWhereItIsAndNowhereElse) {
    bus();
    // The operator's link is closed for the scan.
    commit(panel_principal, MAIN_LINK);
    ASSERT_TRUE(linkOpen());
    server.clearRequests();
    pauses.clear();
    std::vector<double> esperas;
    platform::setComTimeHook([&esperas](double s) {
        esperas.push_back(s);
        return s;
    });
    commit(panel_busqueda, FIND_SCAN);
    // Each rate's scan time-out is the wait, and only a reply is followed
    // by the pause that keeps exchanges apart: a silence is not.
    for (int baud : {9600, 4800, 2400, 1200})
        EXPECT_NE(std::find(esperas.begin(), esperas.end(), espera_busqueda(baud, 400)),
                  esperas.end())
            << baud;
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), PAUSA), 3);
    const std::vector<EquipoEncontrado> esperado = {
        en_serie(3, 9600, 20240003), en_serie(5, 9600, 20240005), en_serie(2, 2400, 20240002)};
    EXPECT_EQ(equipos_encontrados(), esperado);
    EXPECT_EQ(estado(), "Devices found: 3");
    int lineas = 0;
    GetNumListItems(panel_busqueda, FIND_LIST, lineas);
    EXPECT_EQ(lineas, 3);
    std::string primera;
    GetLabelFromIndex(panel_busqueda, FIND_LIST, 0, primera);
    EXPECT_EQ(primera, "Identity 3, 9600 baud, serial No. 20240003");
    // Identities 1 to 6 at each of the four rates, in turn, and nothing more.
    const auto peticiones = wireRequests();
    ASSERT_EQ(peticiones.size(), 24u);
    for (std::size_t k = 0; k < peticiones.size(); ++k)
        EXPECT_EQ(peticiones[k].address, static_cast<int>(k % 6) + 1) << k;
    EXPECT_FALSE(linkOpen());
    EXPECT_TRUE(popups.empty());

    // Only the rates ticked.
    for (int casilla : {FIND_BAUD_9600, FIND_BAUD_4800, FIND_BAUD_1200})
        SetCtrlVal(panel_busqueda, casilla, 0);
    server.clearRequests();
    commit(panel_busqueda, FIND_SCAN);
    EXPECT_EQ(equipos_encontrados(), std::vector<EquipoEncontrado>{en_serie(2, 2400, 20240002)});
    EXPECT_EQ(server.requests().size(), 6u);
}

TEST_F(BuscarTest, CancelIsHeldDuringTheExchangeAndEndsTheScanAfterIt) {
    bus();
    const auto boton = [](int control) {
        return qobject_cast<QAbstractButton*>(platform::controlWidget(panel_busqueda, control));
    };
    ASSERT_NE(boton(FIND_CANCEL), nullptr);
    EXPECT_FALSE(boton(FIND_CANCEL)->isEnabled()) << "nothing to cancel yet";
    const struct {
        const char* que;
        int control; // pressed while exchange `tras` is under way
        std::size_t tras;
        const char* dice; // what the window says afterwards
    } filas[] = {
        {"Cancel during a silence", FIND_CANCEL, 1, "Cancelled. Devices found: 0"},
        {"Cancel while the reply is on its way", FIND_CANCEL, 3, "Cancelled. Devices found: 1"},
        // Leaving halts too: the window closes once the exchange is over.
        {"Close", FIND_CLOSE, 2, nullptr},
    };
    for (const auto& f : filas) {
        SCOPED_TRACE(f.que);
        // Identity 3 (the third request) takes its time to answer, well within the wait.
        otros[2]->slave.setFault(sim::Fault::Delayed, 1, 150);
        server.clearRequests();
        bool retenida = false;
        Vigias vigias;
        QAbstractButton* pulsado = boton(f.control);
        vigias.cuando([&] { return server.requests().size() == f.tras; },
                      [&] {
                          pulsado->click();
                          retenida = OperatorPressPending(panel_busqueda);
                      });
        commit(panel_busqueda, FIND_SCAN);
        EXPECT_TRUE(retenida);
        asentar(100);
        EXPECT_EQ(server.requests().size(), f.tras) << "nothing more on the wire";
        EXPECT_FALSE(linkOpen());
        if (f.dice == nullptr) {
            EXPECT_EQ(panel_busqueda, 0);
            continue;
        }
        EXPECT_EQ(estado(), f.dice);
        EXPECT_FALSE(boton(FIND_CANCEL)->isEnabled());
    }
}

TEST_F(BuscarTest, UsePutsTheFoundDeviceOnTheMainPanelAndOpensTheLink) {
    bus();
    commit(panel_busqueda, FIND_SCAN);
    ASSERT_EQ(equipos_encontrados().size(), 3u);
    SetCtrlVal(panel_busqueda, FIND_CHOICE, 2); // identity 2 at 2400
    commit(panel_busqueda, FIND_USE);
    int baud = 0, id = 0, puerto = 0;
    GetCtrlVal(panel_principal, MAIN_BAUD, baud);
    GetCtrlVal(panel_principal, MAIN_ID, id);
    GetCtrlVal(panel_principal, MAIN_PORT, puerto);
    EXPECT_EQ(baud, 2400);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(puerto, 1);
    EXPECT_EQ(velocidad, 2400);
    EXPECT_EQ(identidad, 2);
    ASSERT_TRUE(linkOpen());
    // The device answers on the link as opened.
    ASSERT_EQ(PLOVA_lectura(Puerto, identidad, envio, recibo, 0, 3), 0);
    EXPECT_EQ(registro_leido(recibo, 2), 2);
    EXPECT_TRUE(popups.empty());
}

TEST_F(BuscarTest, SaveAsCsvWritesEveryDeviceFound) {
    bus();
    commit(panel_busqueda, FIND_SCAN);
    const QString ruta = dir.filePath("equipos.csv");
    answers.push_back({1, ruta.toStdString()});
    commit(panel_busqueda, FIND_SAVE_CSV);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), "Identity,Baud,Serial No.\r\n"
                                         "3,9600,20240003\r\n"
                                         "5,9600,20240005\r\n"
                                         "2,2400,20240002\r\n");
}

TEST_F(BuscarTest, ScansTheIdentitiesBehindATcpGateway) {
    bus();
    const unsigned port = server.listenRtuOverTcp();
    ASSERT_NE(port, 0u);
    selectPort(99);
    SetCtrlVal(panel_principal, MAIN_IP, "127.0.0.1");
    SetCtrlVal(panel_principal, MAIN_TCP_PORT, static_cast<int>(port));
    server.clearRequests();
    commit(panel_busqueda, FIND_SCAN);
    // The gateway sets the line's rate: one pass, every device behind it.
    const auto tcp = [port](int id, long serie) {
        return EquipoEncontrado{id, 0, serie, 99, "127.0.0.1", static_cast<int>(port)};
    };
    const std::vector<EquipoEncontrado> esperado = {tcp(2, 20240002), tcp(3, 20240003),
                                                    tcp(5, 20240005)};
    EXPECT_EQ(equipos_encontrados(), esperado);
    EXPECT_EQ(server.requests().size(), 6u);
    std::string primera;
    GetLabelFromIndex(panel_busqueda, FIND_LIST, 0, primera);
    EXPECT_EQ(primera, "Identity 2, TCP/IP, serial No. 20240002");
}

TEST_F(BuscarTest, ASearchThatCannotRunSaysWhyAndSendsNothing) {
    bus();
    const struct {
        const char* que;
        std::function<void()> preparar;
        int control;
        std::string dice;
    } filas[] = {
        {"no rate ticked",
         [] {
             for (int c : {FIND_BAUD_9600, FIND_BAUD_4800, FIND_BAUD_2400, FIND_BAUD_1200})
                 SetCtrlVal(panel_busqueda, c, 0);
         },
         FIND_SCAN, "Tick at least one baud rate"},
        {"range upside down",
         [] {
             SetCtrlVal(panel_busqueda, FIND_BAUD_9600, 1);
             SetCtrlVal(panel_busqueda, FIND_FIRST, 9);
             SetCtrlVal(panel_busqueda, FIND_LAST, 8);
         },
         FIND_SCAN, "The first identity is above the last"},
        {"a feature panel open",
         [this] {
             SetCtrlVal(panel_principal, MAIN_ID, 5);
             SetCtrlVal(panel_principal, MAIN_BAUD, 9600);
             commit(panel_principal, MAIN_BAUD);
             commit(panel_principal, MAIN_LINK);
             commit(panel_principal, MAIN_CONFIG);
             ASSERT_GT(panel_salidas, 0);
             server.clearRequests();
         },
         FIND_ONE, "Return to the main panel first"},
    };
    for (const auto& f : filas) {
        SCOPED_TRACE(f.que);
        f.preparar();
        popups.clear();
        commit(panel_busqueda, f.control);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, "Find devices");
        EXPECT_EQ(popups[0].message, f.dice);
        EXPECT_TRUE(server.requests().empty());
    }
}

} // namespace
} // namespace plova_test
