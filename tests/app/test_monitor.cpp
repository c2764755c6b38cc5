// Traffic monitor: opened from the main panel's Tools menu (the accessible
// press included), it lists the frames of real exchanges with the simulated
// device in order, with their directions and meaning, over the serial line
// and Modbus TCP; a reply cut short and a reply sent twice; the link
// opening, closing and failing to open; pause, clear, the filters, values in
// hex and save; its ring of lines and what a line added costs; it works
// beside an open feature panel; closed, the link has no observer.
// Qt's QWidget is declared before the platform seams name it.
#include <QWidget>

#include "app/herramientas/monitor.h"
#include "app/nucleo/arranque.h"
#include "device/comandos_plova.h"
#include "link/descripcion.h"
#include "link/modbus.h"
#include "link/observador.h"
#include "tests/app/app_fixture.h"
#include "tests/common/espera.h"
#include "tests/common/tramas.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using plova_test::AppFixture;
using plova_test::esperar;

std::string hex_con_crc(std::vector<uint8_t> b) {
    return plova_test::hex(plova_test::con_crc(std::move(b)));
}

class MonitorTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (HasFatalFailure()) return;
        menu = LoadMenuBar(panel_principal, "plova.uir", MENUBAR);
        ASSERT_GT(menu, 0);
        nombrar_menus();
    }
    void TearDown() override {
        if (panel_monitor > 0) commit(panel_monitor, MONITOR_CLOSE);
        EXPECT_EQ(observador_enlace, nullptr);
        menu = 0;
        platform::setComTimeHook({});
        AppFixture::TearDown();
    }

    void abrir() {
        ASSERT_EQ(CallMenuCallback(menu, MENUBAR_TOOLS_MONITOR), 0);
        ASSERT_GT(panel_monitor, 0);
    }

    // The lines listed, without their time, which must be there.
    std::vector<std::string> lineas() {
        static const QRegularExpression hora("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  ");
        std::vector<std::string> v;
        int n = 0;
        GetNumListItems(panel_monitor, MONITOR_LIST, n);
        for (int i = 0; i < n; ++i) {
            std::string l;
            GetLabelFromIndex(panel_monitor, MONITOR_LIST, i, l);
            const QString q = QString::fromStdString(l);
            EXPECT_TRUE(hora.match(q).hasMatch()) << l;
            v.push_back(q.mid(14).toStdString());
        }
        return v;
    }

    void leer(int primero, int cantidad) {
        PLOVA_lectura(Puerto, 1, envio, recibo, primero, cantidad);
    }
    void escribir(int registro, int valor) {
        PLOVA_escritura(Puerto, 1, valor, recibo, registro, 1);
    }

    void elegir(int control, int valor) {
        ASSERT_EQ(SetCtrlVal(panel_monitor, control, valor), 0);
        commit(panel_monitor, control);
    }

    // A button's text as shown, its access key aside.
    std::string etiqueta_de(int control) {
        std::string s;
        GetCtrlAttribute(panel_monitor, control, ATTR_LABEL_TEXT, s);
        return sin_tecla(s);
    }
};

// Direction words as the English section pads them: "sent", "received" and
// "dropped" take the width of the longest.
const std::string TX = "sent    ";
const std::string RX = "received";
const std::string NADA = "        ";

TEST_F(MonitorTest, ListsTheFramesOfRealSerialExchangesInOrder) {
    openSerialLink();
    abrir();
    model.setReg(12, 0x0304);
    const std::string leido = std::to_string(model.reg(12)) + " " + std::to_string(model.reg(13));
    // The silent read's wait; a read of what is there stays one.
    platform::setComTimeHook([](double s) { return s > 0 ? 0.2 : s; });

    struct Paso {
        const char* que;
        std::function<void()> hacer;
        std::vector<std::string> esperadas;
    };
    const Paso pasos[] = {
        {"read",
         [&] { leer(12, 2); },
         {TX + "  " + hex_con_crc({1, 3, 0, 12, 0, 2}) +
              "   identity 1, Read Holding Registers (3), register 12, count 2",
          RX + "  " +
              hex_con_crc({1, 3, 4, 3, 4, static_cast<uint8_t>(model.reg(13) >> 8),
                           static_cast<uint8_t>(model.reg(13) & 0xFF)}) +
              "   identity 1, Read Holding Registers (3), register 12, values " + leido}},
        {"write",
         [&] { escribir(12, 0x0102); },
         {TX + "  " + hex_con_crc({1, 6, 0, 12, 1, 2}) +
              "   identity 1, Write Single Register (6), register 12, values 258",
          RX + "  " + hex_con_crc({1, 6, 0, 12, 1, 2}) +
              "   identity 1, Write Single Register (6), register 12, values 258"}},
        {"exception",
         [&] {
             slave.setFault(sim::Fault::Exception, 1);
             leer(12, 2);
         },
         {TX + "  " + hex_con_crc({1, 3, 0, 12, 0, 2}) +
              "   identity 1, Read Holding Registers (3), register 12, count 2",
          RX + "  " + hex_con_crc({1, 0x83, 4}) +
              "   identity 1, Read Holding Registers (3), exception 4 Server Device Failure"}},
        {"bad CRC",
         [&] {
             slave.setFault(sim::Fault::BadCrc, 1);
             escribir(12, 0x0102);
         },
         {TX + "  " + hex_con_crc({1, 6, 0, 12, 1, 2}) +
              "   identity 1, Write Single Register (6), register 12, values 258",
          ""}},
        {"time-out",
         [&] {
             slave.setFault(sim::Fault::Silent, 1);
             leer(12, 2);
         },
         {TX + "  " + hex_con_crc({1, 3, 0, 12, 0, 2}) +
              "   identity 1, Read Holding Registers (3), register 12, count 2",
          NADA + "  no answer after 2.0 s"}},
        // The line carries half the reply and falls silent: no CRC error, but
        // how much came, and the time-out that ended the wait for the rest.
        {"reply cut short",
         [&] {
             slave.setFault(sim::Fault::CloseMidReply, 1);
             leer(12, 2);
         },
         {TX + "  " + hex_con_crc({1, 3, 0, 12, 0, 2}) +
              "   identity 1, Read Holding Registers (3), register 12, count 2",
          // Register 12 holds 0x0102, written above: its first byte came.
          RX + "  01 03 04 01   identity 1, Read Holding Registers (3), register 12, "
               "incomplete frame (4 of 9 bytes)",
          NADA + "  no answer after 2.0 s"}},
    };
    std::size_t antes = 0;
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.que);
        p.hacer();
        const auto v = lineas();
        ASSERT_EQ(v.size(), antes + p.esperadas.size());
        for (std::size_t k = 0; k < p.esperadas.size(); ++k) {
            if (p.esperadas[k].empty()) {
                // The corrupted CRC's bytes are the device's: only the verdict is ours.
                EXPECT_TRUE(v[antes + k].starts_with(RX + "  01 06 00 0C 01 02 ")) << v[antes + k];
                EXPECT_TRUE(v[antes + k].ends_with("values 258, CRC error")) << v[antes + k];
            } else {
                EXPECT_EQ(v[antes + k], p.esperadas[k]);
            }
        }
        antes = v.size();
    }
}

// The link opening, closing and failing to open are lines of their own,
// with what was opened and why it failed, and every filter lets them through.
TEST_F(MonitorTest, LinkOpenedClosedAndNotOpened) {
    abrir();
    elegir(MONITOR_DIRECTION, 1); // sent frames only
    elegir(MONITOR_FUNCTION, 16);
    openSerialLink();
    std::string pty;
    ASSERT_EQ(WT_RegReadString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", pty, 4096, nullptr), 0);
    leer(12, 2); // filtered out
    commit(panel_principal, MAIN_LINK);
    const std::string inexistente = dir.filePath("no-such-tty").toStdString();
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM5", inexistente);
    selectPort(5);
    commit(panel_principal, MAIN_LINK);
    EXPECT_EQ(lineas(), (std::vector<std::string>{
                            NADA + "  link opened: " + pty + ", 9600 baud",
                            NADA + "  link closed: " + pty,
                            NADA + "  the link could not be opened: " + inexistente +
                                ": no such device (" + std::strerror(ENOENT) + ")",
                        }));
}

// A reply that comes again after its exchange has ended answers no request:
// it is shown dropped, before the next request goes out.
class MonitorPorVia : public MonitorTest, public testing::WithParamInterface<plova_test::Via> {};

TEST_P(MonitorPorVia, AReplySentTwiceIsShownDropped) {
    openLink(GetParam());
    abrir();
    slave.setFault(sim::Fault::LateDuplicate, 1, 50);
    leer(12, 2);
    ASSERT_TRUE(esperar([&] { return !server.sending(); }));
    plova_test::asentar(50); // the copy is on its way to the program
    leer(12, 2);
    const auto v = lineas();
    ASSERT_EQ(v.size(), 5u);
    EXPECT_TRUE(v[0].starts_with(TX)) << v[0];
    ASSERT_TRUE(v[1].starts_with(RX)) << v[1];
    EXPECT_EQ(v[2], "dropped " + v[1].substr(RX.size())) << "the same reply, dropped";
    EXPECT_TRUE(v[3].starts_with(TX)) << v[3];
    EXPECT_TRUE(v[4].starts_with(RX)) << v[4];
    EXPECT_EQ(v[4].find("does not answer"), std::string::npos) << v[4];
}

INSTANTIATE_TEST_SUITE_P(Vias, MonitorPorVia, testing::ValuesIn(plova_test::TODAS),
                         plova_test::nombre_de_via);

// Values in hex as well as decimal: a BCD-coded register reads as its
// digits. The switch shows every line again, and Save writes what is shown.
TEST_F(MonitorTest, ValuesInHexAndBackAndSavedAsShown) {
    openSerialLink();
    abrir();
    model.setReg(12, 0x2024);
    model.setReg(13, 0x0512);
    leer(12, 2);
    escribir(12, 0x2024);
    const std::string leida = "identity 1, Read Holding Registers (3), register 12, values ";
    const std::string escrita = "identity 1, Write Single Register (6), register 12, values ";
    const auto terminan_en = [&](const std::vector<std::string>& finales) {
        const auto v = lineas();
        if (v.size() != finales.size()) return false;
        for (std::size_t k = 0; k < v.size(); ++k)
            if (!v[k].ends_with(finales[k])) return false;
        return true;
    };
    const std::vector<std::string> decimal = {"register 12, count 2", leida + "8228 1298",
                                              escrita + "8228", escrita + "8228"};
    const std::vector<std::string> hex = {"register 12, count 2", leida + "0x2024 0x0512",
                                          escrita + "0x2024", escrita + "0x2024"};
    EXPECT_TRUE(terminan_en(decimal));
    elegir(MONITOR_HEX, 1);
    EXPECT_TRUE(terminan_en(hex));
    leer(12, 2); // a line that comes meanwhile is written in hex too
    const auto v = lineas();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_TRUE(v[5].ends_with(leida + "0x2024 0x0512")) << v[5];

    const QString ruta = dir.filePath("hex.txt");
    answers.push_back({1, ruta.toStdString()});
    commit(panel_monitor, MONITOR_SAVE);
    QFile guardado(ruta);
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(guardado.readAll());
    EXPECT_TRUE(texto.contains("values 0x2024 0x0512\n")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("8228")) << texto.toStdString();

    elegir(MONITOR_HEX, 0);
    EXPECT_TRUE(lineas()[1].ends_with(leida + "8228 1298")) << lineas()[1];
    std::string rotulo;
    GetCtrlAttribute(panel_monitor, MONITOR_HEX, ATTR_LABEL_TEXT, rotulo);
    EXPECT_EQ(rotulo, "Values in hex");
}

TEST_F(MonitorTest, ListsModbusTcpTransactionsTimeOutAndClosedConnection) {
    openTcpLink(true);
    abrir();
    leer(12, 1);
    slave.setFault(sim::Fault::Silent, 1);
    leer(12, 1);
    slave.setFault(sim::Fault::CloseMidWait, 1);
    leer(12, 1);
    const auto v = lineas();
    ASSERT_EQ(v.size(), 6u);
    const std::string registro = std::to_string(model.reg(12));
    const std::string peticion = "identity 1, Read Holding Registers (3), register 12, count 1";
    EXPECT_EQ(v[0], TX + "  00 01 00 00 00 06 01 03 00 0C 00 01   transaction 1, " + peticion);
    EXPECT_TRUE(v[1].starts_with(RX + "  00 01 00 00 00 05 01 03 02 ")) << v[1];
    EXPECT_TRUE(v[1].ends_with("   transaction 1, identity 1, Read Holding Registers (3), "
                               "register 12, values " +
                               registro))
        << v[1];
    EXPECT_EQ(v[2], TX + "  00 02 00 00 00 06 01 03 00 0C 00 01   transaction 2, " + peticion);
    EXPECT_EQ(v[3], NADA + "  no answer after 10.0 s");
    EXPECT_EQ(v[4], TX + "  00 03 00 00 00 06 01 03 00 0C 00 01   transaction 3, " + peticion);
    EXPECT_EQ(v[5], NADA + "  connection closed");
}

TEST_F(MonitorTest, PauseClearFilterAndSave) {
    openSerialLink();
    abrir();
    leer(12, 2);
    escribir(12, 7);
    ASSERT_EQ(lineas().size(), 4u);

    // Filters: by direction, by function, both.
    struct Filtro {
        int sentido, funcion;
        std::vector<std::size_t> lineas; // of the four above
    };
    const Filtro filtros[] = {
        {1, 0, {0, 2}}, {2, 0, {1, 3}}, {0, 6, {2, 3}},
        {2, 3, {1}},    {0, 16, {}},    {0, 0, {0, 1, 2, 3}},
    };
    elegir(MONITOR_DIRECTION, 0);
    elegir(MONITOR_FUNCTION, 0);
    const auto todas = lineas();
    for (const Filtro& f : filtros) {
        SCOPED_TRACE(testing::Message() << f.sentido << "/" << f.funcion);
        elegir(MONITOR_DIRECTION, f.sentido);
        elegir(MONITOR_FUNCTION, f.funcion);
        std::vector<std::string> esperadas;
        for (std::size_t k : f.lineas)
            esperadas.push_back(todas[k]);
        EXPECT_EQ(lineas(), esperadas);
    }

    // Paused, the list stands still; what came meanwhile shows on resuming.
    // Pause halts, Resume does not: a Resume pressed during an exchange is dropped.
    const auto detiene = [] {
        int v = -1;
        GetCtrlAttribute(panel_monitor, MONITOR_PAUSE, ATTR_HALTS, v);
        return v;
    };
    EXPECT_EQ(detiene(), 1);
    commit(panel_monitor, MONITOR_PAUSE);
    EXPECT_EQ(etiqueta_de(MONITOR_PAUSE), "Resume");
    EXPECT_EQ(detiene(), 0);
    leer(12, 2);
    EXPECT_EQ(lineas().size(), 4u);
    commit(panel_monitor, MONITOR_PAUSE);
    EXPECT_EQ(etiqueta_de(MONITOR_PAUSE), "Pause");
    EXPECT_EQ(detiene(), 1);
    EXPECT_EQ(lineas().size(), 6u);

    // Save writes what the filter shows, to the file chosen.
    elegir(MONITOR_DIRECTION, 1);
    const QString ruta = dir.filePath("traffic.txt");
    answers.push_back({1, ruta.toStdString()});
    commit(panel_monitor, MONITOR_SAVE);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].kind, platform::PopupRequest::Kind::File);
    EXPECT_TRUE(popups[0].save);
    EXPECT_EQ(popups[0].filter, "Text (*.txt)");
    QFile guardado(ruta);
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    std::string esperado;
    for (int i = 0; i < 3; ++i) {
        std::string l;
        GetLabelFromIndex(panel_monitor, MONITOR_LIST, i, l);
        esperado += l + "\n";
    }
    EXPECT_EQ(guardado.readAll().toStdString(), esperado);

    // Cancelled: nothing; a file that cannot be written: one popup naming it.
    answers.push_back({1, ""});
    commit(panel_monitor, MONITOR_SAVE);
    EXPECT_EQ(popups.size(), 2u);
    const std::string imposible = dir.filePath("no/such/dir/traffic.txt").toStdString();
    answers.push_back({1, imposible});
    commit(panel_monitor, MONITOR_SAVE);
    ASSERT_EQ(popups.size(), 4u);
    EXPECT_EQ(popups[3].title, "The file cannot be written");
    EXPECT_TRUE(popups[3].message.starts_with(imposible + "\n")) << popups[3].message;
    EXPECT_GT(popups[3].message.size(), (imposible + "\n").size());

    // Clear empties the list and what is kept.
    elegir(MONITOR_DIRECTION, 0);
    commit(panel_monitor, MONITOR_CLEAR);
    EXPECT_TRUE(lineas().empty());
    leer(12, 2);
    EXPECT_EQ(lineas().size(), 2u);
}

TEST_F(MonitorTest, KeepsTheLastLinesOnly) {
    abrir();
    ASSERT_NE(observador_enlace, nullptr);
    std::vector<uint8_t> trama = {1, 6, 0, 0, 0, 0, 0, 0};
    const int total = static_cast<int>(MAX_LINEAS_MONITOR) + 3;
    for (int n = 0; n < total; ++n) {
        trama[4] = static_cast<uint8_t>(n >> 8);
        trama[5] = static_cast<uint8_t>(n & 0xFF);
        observador_enlace(AvisoEnlace{SucesoEnlace::Enviada, Entramado::Rtu, trama, 0});
    }
    const auto v = lineas();
    ASSERT_EQ(v.size(), MAX_LINEAS_MONITOR);
    EXPECT_TRUE(v.front().find(", values 3,") != std::string::npos) << v.front();
    EXPECT_TRUE(v.back().find(", values " + std::to_string(total - 1) + ",") != std::string::npos)
        << v.back();
}

// Stands in front of a view's delegate and notes every row the view asks
// the size of or paints.
class FilasTocadas : public QStyledItemDelegate {
  public:
    FilasTocadas(QAbstractItemDelegate* propio, QObject* padre)
        : QStyledItemDelegate(padre), propio_(propio) {}
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        filas.insert(i.row());
        return propio_->sizeHint(o, i);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        filas.insert(i.row());
        propio_->paint(p, o, i);
    }
    mutable std::set<int> filas;

  private:
    QAbstractItemDelegate* propio_;
};

// A line added costs the same however many the list holds: the window
// measures and paints the rows in sight, not every row it lists, when the
// list is nearly full and when each line drops the oldest.
TEST_F(MonitorTest, ALineAddedTouchesOnlyTheRowsInSight) {
    abrir();
    auto* vista =
        qobject_cast<QAbstractItemView*>(platform::controlWidget(panel_monitor, MONITOR_LIST));
    ASSERT_NE(vista, nullptr);
    auto* tocadas = new FilasTocadas(vista->itemDelegate(), vista);
    vista->setItemDelegate(tocadas);
    std::vector<uint8_t> trama = {1, 6, 0, 0, 0, 0, 0, 0};
    int anotadas = 0;
    const auto anotar = [&](int n) {
        for (int k = 0; k < n; ++k, ++anotadas) {
            trama[4] = static_cast<uint8_t>(anotadas >> 8);
            trama[5] = static_cast<uint8_t>(anotadas & 0xFF);
            observador_enlace(AvisoEnlace{SucesoEnlace::Enviada, Entramado::Rtu, trama, 0});
        }
    };
    // The window shows the line just added, and has dealt with it.
    const auto mostrada = [&] {
        const QString valor = QString(", values %1,").arg(anotadas - 1);
        const bool al_dia = esperar([&] {
            const int filas = vista->model()->rowCount();
            return filas > 0 &&
                   vista->model()->index(filas - 1, 0).data().toString().contains(valor);
        });
        plova_test::asentar(300);
        return al_dia;
    };
    for (const int antes : {4900, static_cast<int>(MAX_LINEAS_MONITOR)}) {
        SCOPED_TRACE(antes);
        anotar(antes - anotadas);
        ASSERT_TRUE(mostrada());
        tocadas->filas.clear();
        anotar(2);
        ASSERT_TRUE(mostrada());
        EXPECT_EQ(vista->model()->rowCount(),
                  std::min(antes + 2, static_cast<int>(MAX_LINEAS_MONITOR)));
        EXPECT_LE(tocadas->filas.size(), 60u) << "rows measured or painted for two lines added";
    }
}

// Closed, the link has no observer: an exchange leaves nothing behind, and
// opening again starts empty.
TEST_F(MonitorTest, ClosedItObservesNothing) {
    openSerialLink();
    EXPECT_EQ(observador_enlace, nullptr);
    abrir();
    leer(12, 2);
    EXPECT_EQ(lineas().size(), 2u);
    commit(panel_monitor, MONITOR_CLOSE);
    EXPECT_EQ(panel_monitor, 0);
    EXPECT_EQ(observador_enlace, nullptr);
    leer(12, 2);
    abrir();
    EXPECT_TRUE(lineas().empty());
}

// Beside the measurement panel (the main panel hidden) the monitor lists the
// cycle and its buttons work by a real click.
TEST_F(MonitorTest, UsableBesideAFeaturePanel) {
    openSerialLink();
    abrir();
    ASSERT_EQ(commit(panel_principal, MAIN_READINGS), 0);
    ASSERT_GT(panel_salidas, 0);
    SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, 3600.0);
    EXPECT_TRUE(platform::panelWidget(panel_monitor)->isVisible());
    EXPECT_FALSE(platform::panelWidget(panel_principal)->isVisible());
    tick(panel_salidas, MEASURE_TIMER);
    EXPECT_EQ(lineas().size(), 24u); // twelve reads and their replies

    QTest::mouseClick(platform::controlWidget(panel_monitor, MONITOR_PAUSE), Qt::LeftButton);
    ASSERT_TRUE(esperar([&] { return etiqueta_de(MONITOR_PAUSE) == "Resume"; }));
    tick(panel_salidas, MEASURE_TIMER);
    EXPECT_EQ(lineas().size(), 24u);
    QTest::mouseClick(platform::controlWidget(panel_monitor, MONITOR_PAUSE), Qt::LeftButton);
    ASSERT_TRUE(esperar([&] { return etiqueta_de(MONITOR_PAUSE) == "Pause"; }));
    EXPECT_EQ(lineas().size(), 48u);
    commit(panel_salidas, MEASURE_EXIT);
}

// The menu item answers the accessibility interface's press; a second press
// brings the same window forward. The window's controls are named in the
// language shown, and follow the language menu.
TEST_F(MonitorTest, OpenedByTheAccessiblePressAndNamedInTheLanguageShown) {
    QWidget* principal = platform::panelWidget(panel_principal);
    DisplayPanel(panel_principal);
    auto* herramientas = principal->findChild<QMenu*>("MENUBAR_TOOLS");
    auto* monitor = principal->findChild<QAction*>("MENUBAR_TOOLS_MONITOR");
    ASSERT_TRUE(herramientas && monitor);
    EXPECT_EQ(herramientas->title().toStdString(), "Tool&s");
    EXPECT_EQ(monitor->text().toStdString(), "Traffic &monitor");
    const auto pulsar_accesible = [&] {
        QAccessibleInterface* m = QAccessible::queryAccessibleInterface(herramientas);
        ASSERT_NE(m, nullptr);
        QAccessibleInterface* item = nullptr;
        for (int i = 0; i < m->childCount(); ++i)
            if (m->child(i)->text(QAccessible::Name).toStdString() ==
                sin_tecla(monitor->text().toStdString()))
                item = m->child(i);
        ASSERT_TRUE(item && item->actionInterface());
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    pulsar_accesible();
    ASSERT_TRUE(esperar([] { return panel_monitor > 0; }));
    const int primero = panel_monitor;
    pulsar_accesible();
    QTest::qWait(50);
    EXPECT_EQ(panel_monitor, primero);

    // What a screen reader reads: on Linux a ring reads its label through
    // the relation that the accessible name gives it.
    const auto nombre = [](int control) {
        QWidget* w = platform::controlWidget(panel_monitor, control);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a) return std::string("<no interface>");
        return (control == MONITOR_DIRECTION || control == MONITOR_FUNCTION
                    ? w->accessibleName()
                    : a->text(QAccessible::Name))
            .toStdString();
    };
    const struct {
        int idioma;
        std::vector<std::string> nombres; // direction, function, list, pause, clear, save, close
        std::string titulo, menu;
    } idiomas[] = {
        {2,
         {"Direction", "Function", "Frames", "Pause", "Clear", "Save", "Close"},
         "Traffic monitor",
         "Tools"},
        {1,
         {"Sentido", "Función", "Tramas", "Pausa", "Borrar", "Guardar", "Cerrar"},
         "Monitor de tráfico",
         "Herramientas"},
    };
    const int controles[] = {MONITOR_DIRECTION, MONITOR_FUNCTION, MONITOR_LIST, MONITOR_PAUSE,
                             MONITOR_CLEAR,     MONITOR_SAVE,     MONITOR_CLOSE};
    for (const auto& i : idiomas) {
        SCOPED_TRACE(i.idioma);
        CallMenuCallback(menu, i.idioma == 1 ? MENUBAR_LANGUAGE_1 : MENUBAR_LANGUAGE_2);
        for (std::size_t k = 0; k < std::size(controles); ++k)
            EXPECT_EQ(nombre(controles[k]), i.nombres[k]);
        std::string titulo;
        GetPanelAttribute(panel_monitor, ATTR_TITLE, titulo);
        EXPECT_EQ(titulo, i.titulo);
        EXPECT_EQ(sin_tecla(herramientas->title().toStdString()), i.menu);
        EXPECT_EQ(sin_tecla(monitor->text().toStdString()), i.titulo);
        std::string todos;
        GetCtrlVal(panel_monitor, MONITOR_DIRECTION, todos);
        EXPECT_EQ(todos, i.idioma == 1 ? "Todos" : "All");
    }
}

} // namespace
