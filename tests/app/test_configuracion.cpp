// Configuration panel: what it reads from the simulated device, in which
// order and from which address, what it shows, and how a failed read stops it.
// Qt's QWidget is declared before the platform seams name it.
#include <QWidget>

#include "tests/app/app_fixture.h"
#include "tests/app/boton_tarifa.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using plova_test::AppFixture;
using plova_test::boton_tarifa_visible;
using plova_test::Via;

// The controls the reads fill, in the order they are filled: serial, SO,
// clock (six), identity, baud rate.
constexpr std::array<int, 10> LEIDOS = {CONFIG_SERIAL, CONFIG_SO,   CONFIG_HOUR,  CONFIG_MINUTE,
                                        CONFIG_SECOND, CONFIG_YEAR, CONFIG_MONTH, CONFIG_DAY,
                                        CONFIG_ID,     CONFIG_BAUD};

class ConfiguracionTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (HasFatalFailure()) return;
        // A rate other than the resource's first item, to see where CONFIG_BAUD's comes from.
        SetCtrlVal(panel_principal, MAIN_BAUD, 2400);
        commit(panel_principal, MAIN_BAUD);
    }

    int abrir() { return commit(panel_principal, MAIN_CONFIG); }

    int entero(int control) {
        int v = -12345;
        EXPECT_EQ(GetCtrlVal(panel_salidas, control, v), 0) << "control " << control;
        return v;
    }
    double real(int control) {
        double v = -12345;
        EXPECT_EQ(GetCtrlVal(panel_salidas, control, v), 0) << "control " << control;
        return v;
    }
    // The text the operator sees in a numeric control or a ring.
    std::string mostrado(int control) {
        QWidget* w = platform::controlWidget(panel_salidas, control);
        if (auto* s = qobject_cast<QSpinBox*>(w)) return s->text().trimmed().toStdString();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
        if (auto* r = qobject_cast<QComboBox*>(w)) return r->currentText().toStdString();
        ADD_FAILURE() << "control " << control << " is not a numeric";
        return {};
    }
    std::string etiqueta_de(int control) {
        std::string s;
        EXPECT_EQ(GetCtrlAttribute(panel_salidas, control, ATTR_LABEL_TEXT, s), 0);
        return s;
    }
    // Whether a control holds a value, as GetCtrlVal tells it.
    bool tiene_valor(int control) {
        int v = 0;
        const int r = GetCtrlVal(panel_salidas, control, v);
        EXPECT_TRUE(r == 0 || r == UIE_NO_VALUE) << "control " << control << ": " << r;
        return r == 0;
    }
    // Reads no more faults into the exchanges to come.
    void sin_mas_fallos() {
        platform::setDelayHook([this](double s) {
            pauses.push_back(s);
            return 0.0;
        });
    }
    bool principal_visible() {
        QWidget* w = platform::panelWidget(panel_principal);
        return w && w->isVisible();
    }
    void poner_registros(int primero, std::initializer_list<uint16_t> valores) {
        int r = primero;
        for (uint16_t v : valores)
            model.setReg(r++, v);
    }
};

TEST_F(ConfiguracionTest, ShowsTheDeviceAsItReportsItAndExitsUnderTheTariffButtonRule) {
    openSerialLink();
    struct Caso {
        const char* nombre;
        std::array<uint16_t, 2> serie, so;
        std::array<uint16_t, 4> reloj; // registers 60-63
        int numero_serie;
        double valor_so;
        std::array<const char*, 5> reloj_mostrado; // second, minute, hour, day, month
        int anio;
    };
    const Caso casos[] = {
        {"serial 12345678, 25-12-2024 13:30:05",
         {0x1234, 0x5678},
         {0x4120, 0x0000},
         {0x0530, 0x1303, 0x2512, 0x2400},
         12345678,
         10.0,
         {"5", "30", "13", "25", "12"},
         2024},
        {"serial 1, year 2000",
         {0x0000, 0x0001},
         {0x3FC0, 0x0000},
         {0x0000, 0x0001, 0x0101, 0x0000},
         1,
         1.5,
         {"0", "0", "0", "1", "1"},
         2000},
        {"non-decimal serial byte, year 2099",
         {0x1234, 0x561A},
         {0x4366, 0x0000},
         {0x5959, 0x2304, 0x3112, 0x9900},
         12345620,
         230.0,
         {"59", "59", "23", "31", "12"},
         2099},
        {"clock bytes out of any calendar are shown as sent",
         {0x1234, 0x5678},
         {0x4120, 0x0000},
         {0xFF99, 0x4707, 0x001A, 0xFF00},
         12345678,
         10.0,
         {"ff", "99", "47", "0", "1a"},
         2165},
        {"every serial nibble non-decimal",
         {0xFFFF, 0xFFFF},
         {0x4120, 0x0000},
         {0x0530, 0x1303, 0x2512, 0x2400},
         166666665,
         10.0,
         {"5", "30", "13", "25", "12"},
         2024},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        poner_registros(0, {c.serie[0], c.serie[1]});
        poner_registros(9, {c.so[0], c.so[1]});
        poner_registros(60, {c.reloj[0], c.reloj[1], c.reloj[2], c.reloj[3]});
        popups.clear();
        // The wrong way round, to see that the way back sets it again.
        SetCtrlAttribute(panel_principal, MAIN_TARIFF, ATTR_VISIBLE, 1 - boton_tarifa_visible());

        ASSERT_EQ(abrir(), 0);
        ASSERT_GT(panel_salidas, 0);
        EXPECT_FALSE(principal_visible());
        EXPECT_TRUE(popups.empty());
        EXPECT_EQ(entero(CONFIG_SERIAL), c.numero_serie);
        EXPECT_EQ(real(CONFIG_SO), c.valor_so);
        const int reloj[] = {CONFIG_SECOND, CONFIG_MINUTE, CONFIG_HOUR, CONFIG_DAY, CONFIG_MONTH};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(mostrado(reloj[i]), c.reloj_mostrado[i]);
        EXPECT_EQ(entero(CONFIG_YEAR), c.anio);
        EXPECT_EQ(entero(CONFIG_ID), 1);
        EXPECT_EQ(entero(CONFIG_BAUD), 2400);
        EXPECT_EQ(velocidad, 2400);

        EXPECT_EQ(commit(panel_salidas, CONFIG_EXIT), 0);
        EXPECT_EQ(panel_salidas, 0);
        EXPECT_TRUE(principal_visible());
        int tarifa = -1;
        GetCtrlAttribute(panel_principal, MAIN_TARIFF, ATTR_VISIBLE, tarifa);
        EXPECT_EQ(tarifa, boton_tarifa_visible());
    }
}

TEST_F(ConfiguracionTest, PutsTheTextsOfTheLanguage) {
    openSerialLink();
    ASSERT_EQ(abrir(), 0);
    std::string titulo;
    GetPanelAttribute(panel_salidas, ATTR_TITLE, titulo);
    EXPECT_EQ(titulo, texto_etiqueta(1));
    const std::string& enviar = texto_etiqueta(458);
    const struct {
        int control;
        std::string texto;
    } etiquetas[] = {
        {CONFIG_ID, texto_etiqueta(7)},
        {CONFIG_SEND_ID, enviar + " &ID"},
        {CONFIG_BAUD, texto_etiqueta(225)},
        {CONFIG_SEND_BD, enviar + " &BD"},
        {CONFIG_YEAR, texto_etiqueta(45)},
        {CONFIG_HOUR, texto_etiqueta(46)},
        {CONFIG_SEND_CLOCK, enviar + " &" + texto_etiqueta(45) + " + " + texto_etiqueta(46) + " "},
        {CONFIG_PC_YEAR, texto_etiqueta(45)},
        {CONFIG_PC_HOUR, texto_etiqueta(46)},
        {CONFIG_SERIAL, texto_etiqueta(9)},
        {CONFIG_SEND_SO, enviar + " S&O"},
        {CONFIG_SYNC, texto_boton(260) + " "},
    };
    for (const auto& e : etiquetas) {
        SCOPED_TRACE(e.control);
        EXPECT_FALSE(e.texto.empty());
        EXPECT_EQ(etiqueta_de(e.control), e.texto);
    }
    std::string nota;
    GetCtrlVal(panel_salidas, CONFIG_NOTE, nota);
    EXPECT_EQ(nota, texto_etiqueta(558));
    EXPECT_FALSE(nota.empty());
}

// MAIN_ID 0 reaches any device; the device's own address then takes over.
TEST_F(ConfiguracionTest, AdoptsTheIdentityTheDeviceReports) {
    openSerialLink();
    slave.setAddress(5);
    model.setReg(2, 0x0105); // the high byte is not part of the identity
    SetCtrlVal(panel_principal, MAIN_ID, 0);

    ASSERT_EQ(abrir(), 0);
    EXPECT_EQ(entero(CONFIG_ID), 5);
    EXPECT_EQ(identidad, 5);
    const auto lecturas = wireRequests();
    ASSERT_EQ(lecturas.size(), 4u);
    for (const auto& r : lecturas)
        EXPECT_EQ(r.address, 0);

    commit(panel_salidas, CONFIG_SEND_BD);
    const auto todas = wireRequests();
    ASSERT_EQ(todas.size(), 5u);
    EXPECT_EQ(todas.back().address, 5);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, texto_etiqueta(225) + " Ok");
}

class ConfiguracionPorVia : public ConfiguracionTest, public testing::WithParamInterface<Via> {};
INSTANTIATE_TEST_SUITE_P(Vias, ConfiguracionPorVia, testing::ValuesIn(plova_test::TODAS),
                         plova_test::nombre_de_via);

TEST_P(ConfiguracionPorVia, ReadsInOrder) {
    openLink(GetParam());
    slave.setAddress(7);
    SetCtrlVal(panel_principal, MAIN_ID, 0);
    poner_registros(0, {0x1234, 0x5678});
    poner_registros(9, {0x3FC0, 0x0000});
    poner_registros(60, {0x0530, 0x1303, 0x2512, 0x2400});

    ASSERT_EQ(abrir(), 0);
    EXPECT_TRUE(popups.empty());
    const auto r = wireRequests(GetParam() == Via::ModbusTcp);
    const int esperadas[][2] = {{0, 2}, {9, 2}, {60, 4}, {2, 1}};
    ASSERT_EQ(r.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].address, 0);
        EXPECT_EQ(r[i].function, 3);
        EXPECT_EQ(r[i].word(0), esperadas[i][0]);
        EXPECT_EQ(r[i].word(2), esperadas[i][1]);
    }
    EXPECT_EQ(entero(CONFIG_SERIAL), 12345678);
    EXPECT_EQ(real(CONFIG_SO), 1.5);
    EXPECT_EQ(mostrado(CONFIG_DAY), "25");
    EXPECT_EQ(entero(CONFIG_YEAR), 2024);
    EXPECT_EQ(entero(CONFIG_ID), 7);
    EXPECT_EQ(identidad, 7);
}

// A read that fails stops the filling there: one popup, the later reads are
// not made, and their controls show no value rather than the resource's (or
// the earlier reading's), which would pass for the device's. The same on
// opening and on Read again.
TEST_F(ConfiguracionTest, StopsAtTheFirstFailedReadAndLeavesTheRestBlank) {
    openSerialLink();
    tiempoSerieCorto(); // the silent device's
    struct Caso {
        std::size_t fallida; // 0-based: serial, SO, clock, identity
        sim::Fault fallo;
    };
    const Caso casos[] = {{0, sim::Fault::Exception},
                          {1, sim::Fault::Silent},
                          {1, sim::Fault::Exception},
                          {2, sim::Fault::Exception},
                          {3, sim::Fault::Exception}};
    poner_registros(0, {0x1234, 0x5678});
    poner_registros(9, {0x4120, 0x0000});
    poner_registros(60, {0x0530, 0x1303, 0x2512, 0x2400});
    for (const bool releer : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message()
                         << (releer ? "Read again" : "opening") << ": read " << c.fallida + 1
                         << " fails, fault " << static_cast<int>(c.fallo));
            // The device is reached by broadcast; a successful identity read
            // replaces 0 with its address 1.
            SetCtrlVal(panel_principal, MAIN_ID, 0);
            if (releer) {
                sin_mas_fallos();
                ASSERT_EQ(abrir(), 0); // everything read
                ASSERT_TRUE(tiene_valor(CONFIG_BAUD));
            }
            server.clearRequests();
            popups.clear();
            // After read k the device has had k requests: the next one fails.
            if (c.fallida == 0)
                slave.setFault(c.fallo, 1);
            else
                faultWhen([k = c.fallida](std::size_t n) { return n == k; }, c.fallo);

            if (releer)
                EXPECT_EQ(commit(panel_salidas, CONFIG_READ_AGAIN), 0);
            else
                ASSERT_EQ(abrir(), 0);
            EXPECT_EQ(noAnswerPopups(), 1);
            EXPECT_EQ(popups.size(), 1u);
            EXPECT_EQ(server.requests().size(), c.fallida + 1);
            for (const auto& r : wireRequests())
                EXPECT_EQ(r.address, releer ? 1 : 0);
            ASSERT_GT(panel_salidas, 0);
            EXPECT_FALSE(principal_visible());

            // Filled so far: serial [0], SO [1], clock [2..7]; identity and
            // baud only when everything was read.
            const std::size_t llenos[] = {0, 1, 2, 8};
            for (std::size_t i = 0; i < LEIDOS.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "control " << LEIDOS[i]);
                const bool lleno = i < llenos[c.fallida];
                EXPECT_EQ(tiene_valor(LEIDOS[i]), lleno);
                if (!lleno) {
                    EXPECT_EQ(mostrado(LEIDOS[i]), "");
                }
            }
            if (c.fallida > 0) {
                EXPECT_EQ(entero(CONFIG_SERIAL), 12345678);
            }
            if (c.fallida > 1) {
                EXPECT_EQ(real(CONFIG_SO), 10.0);
            }
            if (c.fallida > 2) {
                EXPECT_EQ(entero(CONFIG_YEAR), 2024);
            }
            // The address the panel talked to stays.
            EXPECT_EQ(identidad, releer ? 1 : 0);
            sin_mas_fallos();
            commit(panel_salidas, CONFIG_EXIT);
        }
    }
}

// Read again shows the device as it is now: the same four reads as the
// opening, in the same order, at the address the panel talks to.
TEST_F(ConfiguracionTest, ReadAgainShowsTheDeviceAsItIsNow) {
    openSerialLink();
    slave.setAddress(7);
    SetCtrlVal(panel_principal, MAIN_ID, 0);
    ASSERT_EQ(abrir(), 0);
    ASSERT_EQ(identidad, 7);
    poner_registros(0, {0x2024, 0x0101});
    poner_registros(9, {0x3F00, 0x0000});
    poner_registros(60, {0x0912, 0x1503, 0x3112, 0x2500});
    // Typed meanwhile, and not sent: the readings replace them.
    SetCtrlVal(panel_salidas, CONFIG_SO, 99.0);
    SetCtrlVal(panel_salidas, CONFIG_HOUR, 0x23);
    server.clearRequests();

    EXPECT_EQ(commit(panel_salidas, CONFIG_READ_AGAIN), 0);

    EXPECT_TRUE(popups.empty());
    const auto r = wireRequests();
    const int esperadas[][2] = {{0, 2}, {9, 2}, {60, 4}, {2, 1}};
    ASSERT_EQ(r.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].address, 7);
        EXPECT_EQ(r[i].function, 3);
        EXPECT_EQ(r[i].word(0), esperadas[i][0]);
        EXPECT_EQ(r[i].word(2), esperadas[i][1]);
    }
    EXPECT_EQ(entero(CONFIG_SERIAL), 20240101);
    EXPECT_EQ(real(CONFIG_SO), 0.5);
    EXPECT_EQ(mostrado(CONFIG_SECOND), "9");
    EXPECT_EQ(mostrado(CONFIG_MINUTE), "12");
    EXPECT_EQ(mostrado(CONFIG_HOUR), "15");
    EXPECT_EQ(mostrado(CONFIG_DAY), "31");
    EXPECT_EQ(mostrado(CONFIG_MONTH), "12");
    EXPECT_EQ(entero(CONFIG_YEAR), 2025);
    EXPECT_EQ(entero(CONFIG_ID), 7);
    EXPECT_EQ(entero(CONFIG_BAUD), 2400);
    EXPECT_EQ(etiqueta_de(CONFIG_READ_AGAIN), texto_boton(725));
    EXPECT_FALSE(texto_etiqueta(725).empty());
}

// After a failed read, a send from a field it left blank writes nothing and
// asks for a value, naming the field; never an "Ok". The fields it filled,
// and Synchronise, which sends the PC clock, work as ever.
TEST_F(ConfiguracionTest, ASendFromAFieldAFailedReadLeftBlankAsksForAValue) {
    openSerialLink();
    const std::string sin_valor = ": " + texto_etiqueta(583);
    const struct {
        int boton;
        std::size_t leido_en; // the read that fills its field; none for Sync
        std::string nombre;
    } envios[] = {
        {CONFIG_SEND_SO, 1, "SO"},
        {CONFIG_SEND_CLOCK, 2, texto_etiqueta(46)},
        {CONFIG_SEND_ID, 3, texto_etiqueta(7)},
        {CONFIG_SEND_BD, 3, texto_etiqueta(225)},
        {CONFIG_SYNC, 99, ""},
    };
    for (std::size_t fallida = 0; fallida < 4; ++fallida) {
        SCOPED_TRACE(testing::Message() << "read " << fallida + 1 << " fails");
        server.clearRequests();
        if (fallida == 0)
            slave.setFault(sim::Fault::Exception, 1);
        else
            faultWhen([fallida](std::size_t n) { return n == fallida; }, sim::Fault::Exception);
        ASSERT_EQ(abrir(), 0);
        ASSERT_EQ(noAnswerPopups(), 1);
        sin_mas_fallos();
        for (const auto& e : envios) {
            SCOPED_TRACE(testing::Message() << "button " << e.boton);
            const bool en_blanco = e.leido_en >= fallida && e.leido_en != 99;
            popups.clear();
            server.clearRequests();
            EXPECT_EQ(commit(panel_salidas, e.boton), 0);
            ASSERT_EQ(popups.size(), 1u);
            if (en_blanco) {
                EXPECT_TRUE(server.requests().empty()) << "nothing reaches the device";
                EXPECT_EQ(popups[0].title, texto_etiqueta(21));
                EXPECT_EQ(popups[0].message, e.nombre + sin_valor);
            } else {
                // A clock written is read back.
                const bool reloj = e.boton == CONFIG_SEND_CLOCK || e.boton == CONFIG_SYNC;
                EXPECT_EQ(server.requests().size(), reloj ? 2u : 1u);
                EXPECT_EQ(popups[0].title, texto_etiqueta(1));
                EXPECT_NE(popups[0].message.find(" Ok"), std::string::npos);
            }
        }
        commit(panel_salidas, CONFIG_EXIT);
    }
}

// A blank field gets its value back from the operator: typed into the SO
// field and the identity spin box, it is what Send writes.
TEST_F(ConfiguracionTest, AValueTypedIntoABlankFieldIsSent) {
    openSerialLink();
    slave.setFault(sim::Fault::Exception, 1); // nothing read at all
    ASSERT_EQ(abrir(), 0);
    ASSERT_EQ(noAnswerPopups(), 1);
    QWidget* ventana = platform::panelWidget(panel_salidas);
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
    const struct {
        int campo, boton;
        const char* tecleado;
        int funcion;
        std::vector<uint8_t> datos;
        std::size_t ventanas; // the new identity's question, then its confirmation
    } casos[] = {
        {CONFIG_SO, CONFIG_SEND_SO, "2,5", 16, {0x00, 0x09, 0x00, 0x02, 0x04, 0x40, 0x20, 0, 0}, 1},
        {CONFIG_ID, CONFIG_SEND_ID, "7", 6, {0x00, 0x02, 0x00, 0x07}, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        popups.clear();
        server.clearRequests();
        answers = {{1, ""}, {2, ""}};
        QWidget* campo = platform::controlWidget(panel_salidas, c.campo);
        campo->setFocus();
        QTest::keyClicks(campo, c.tecleado);
        QTest::mouseClick(platform::controlWidget(panel_salidas, c.boton), Qt::LeftButton);
        EXPECT_EQ(mostrado(c.campo), c.campo == CONFIG_SO ? "2.500" : "7");
        const auto r = wireRequests();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].function, c.funcion);
        EXPECT_EQ(r[0].data, c.datos);
        ASSERT_EQ(popups.size(), c.ventanas);
        EXPECT_EQ(popups.back().title, texto_etiqueta(1));
    }
}

TEST_F(ConfiguracionTest, PassesAnyFloatTheDeviceSendsToTheSoControl) {
    openSerialLink();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        std::array<uint16_t, 2> regs;
        float valor;
        const char* texto; // what the control shows, when fixed
    } casos[] = {
        {{0x7FC0, 0x0000}, std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {{0x7F80, 0x0000}, inf, "+Inf"},
        {{0xFF80, 0x0000}, -inf, "-Inf"},
        {{0x7F7F, 0xFFFF}, std::numeric_limits<float>::max(), nullptr},
        {{0x0000, 0x0001}, std::numeric_limits<float>::denorm_min(), nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << std::hex << c.regs[0] << " " << c.regs[1]);
        poner_registros(9, {c.regs[0], c.regs[1]});
        ASSERT_EQ(abrir(), 0);
        const double v = real(CONFIG_SO);
        if (std::isnan(c.valor))
            EXPECT_TRUE(std::isnan(v));
        else
            EXPECT_EQ(v, static_cast<double>(c.valor));
        if (c.texto) {
            EXPECT_EQ(mostrado(CONFIG_SO), c.texto);
        }
        EXPECT_EQ(entero(CONFIG_ID), 1); // the reads after it went on
        commit(panel_salidas, CONFIG_EXIT);
    }
    EXPECT_TRUE(popups.empty());
}

} // namespace
