// Identity, baud rate and SO commands: the request each puts on the wire,
// its confirmation, its failure popup, and what stays as it was on the PC.
// Qt's QWidget is declared before the platform seams name it.
#include <QWidget>

#include "tests/app/app_fixture.h"

#include <QLineEdit>
#include <QTest>

#include <cstdint>
#include <vector>

namespace {

using plova_test::AppFixture;

class AjustesEquipoTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (HasFatalFailure()) return;
        openConfigurationPanel();
        if (HasFatalFailure()) return;
        ASSERT_EQ(identidad, 1);
    }
};

TEST_F(AjustesEquipoTest, SendsTheControlValueAndConfirms) {
    struct Caso {
        const char* nombre;
        int boton;
        int control;
        double valor;
        bool es_float;
        int funcion;
        std::vector<uint8_t> datos; // after address and function, no CRC
        int texto;                  // entry in "%s Ok"
    };
    const Caso casos[] = {
        {"ID 5", CONFIG_SEND_ID, CONFIG_ID, 5, false, 6, {0x00, 0x02, 0x00, 0x05}, 7},
        {"ID 200", CONFIG_SEND_ID, CONFIG_ID, 200, false, 6, {0x00, 0x02, 0x00, 0xC8}, 7},
        {"baud 4800", CONFIG_SEND_BD, CONFIG_BAUD, 4800, false, 6, {0x00, 0x03, 0x12, 0xC0}, 225},
        {"baud 1200", CONFIG_SEND_BD, CONFIG_BAUD, 1200, false, 6, {0x00, 0x03, 0x04, 0xB0}, 225},
        {"baud 9600", CONFIG_SEND_BD, CONFIG_BAUD, 9600, false, 6, {0x00, 0x03, 0x25, 0x80}, 225},
        {"SO 10.0",
         CONFIG_SEND_SO,
         CONFIG_SO,
         10.0,
         true,
         16,
         {0x00, 0x09, 0x00, 0x02, 0x04, 0x41, 0x20, 0x00, 0x00},
         72},
        {"SO 0.5",
         CONFIG_SEND_SO,
         CONFIG_SO,
         0.5,
         true,
         16,
         {0x00, 0x09, 0x00, 0x02, 0x04, 0x3F, 0x00, 0x00, 0x00},
         72},
    };
    const int velocidad_antes = velocidad;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        popups.clear();
        server.clearRequests();
        if (c.es_float)
            ASSERT_EQ(SetCtrlVal(panel_salidas, c.control, c.valor), 0);
        else
            ASSERT_EQ(SetCtrlVal(panel_salidas, c.control, static_cast<int>(c.valor)), 0);

        EXPECT_EQ(commit(panel_salidas, c.boton), 0);
        const auto r = wireRequests();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].address, 1);
        EXPECT_EQ(r[0].function, c.funcion);
        EXPECT_EQ(r[0].data, c.datos);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, texto_etiqueta(1));
        EXPECT_EQ(popups[0].message, texto_etiqueta(c.texto) + " Ok");
        EXPECT_FALSE(texto_etiqueta(c.texto).empty());
        // Nothing changes on the PC side.
        EXPECT_EQ(identidad, 1);
        EXPECT_EQ(velocidad, velocidad_antes);
    }
}

// The SO field as the technician uses it: the text typed, the field left by
// pressing Send SO with the mouse. A number is sent as the field shows it,
// with a decimal comma or point and no thousands separator; anything else
// sends nothing and names the field, and the value held before never goes.
TEST_F(AjustesEquipoTest, SendsTheSoAsTypedOrNothing) {
    auto* campo = qobject_cast<QLineEdit*>(platform::controlWidget(panel_salidas, CONFIG_SO));
    QWidget* boton = platform::controlWidget(panel_salidas, CONFIG_SEND_SO);
    QWidget* ventana = platform::panelWidget(panel_salidas);
    ASSERT_TRUE(campo && boton && ventana);
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
    const std::string no_es_numero = "SO: " + texto_etiqueta(584);
    struct Caso {
        const char* tecleado;
        std::vector<uint8_t> so; // the float's bytes on the wire; none: nothing sent
        const char* mostrado;
        std::string aviso; // the refusal's message
    } const casos[] = {
        {"12,5", {0x41, 0x48, 0x00, 0x00}, "12.500", ""},
        {"12.5", {0x41, 0x48, 0x00, 0x00}, "12.500", ""},
        {"12,500", {0x41, 0x48, 0x00, 0x00}, "12.500", ""},
        {" 7 ", {0x40, 0xE0, 0x00, 0x00}, "7.000", ""},
        {"-3", {0xC0, 0x40, 0x00, 0x00}, "-3.000", ""},
        {"0,1", {0x3D, 0xCC, 0xCC, 0xCD}, "0.100", ""},
        {"1.234,5", {}, "1.234,5", no_es_numero},
        {"1,234.5", {}, "1,234.5", no_es_numero},
        {"abc", {}, "abc", no_es_numero},
        {"", {}, "", "SO: " + texto_etiqueta(583)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "typed \"" << c.tecleado << "\"");
        ASSERT_EQ(SetCtrlVal(panel_salidas, CONFIG_SO, 2.0), 0); // the value before
        popups.clear();
        server.clearRequests();
        campo->setFocus();
        ASSERT_TRUE(campo->hasFocus());
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, c.tecleado);
        QTest::mouseClick(boton, Qt::LeftButton);

        EXPECT_EQ(campo->text().toStdString(), c.mostrado);
        const auto r = wireRequests();
        ASSERT_EQ(popups.size(), 1u);
        if (c.so.empty()) {
            EXPECT_TRUE(r.empty()) << "nothing reaches the device";
            EXPECT_EQ(popups[0].title, texto_etiqueta(21));
            EXPECT_EQ(popups[0].message, c.aviso);
        } else {
            ASSERT_EQ(r.size(), 1u);
            std::vector<uint8_t> datos = {0x00, 0x09, 0x00, 0x02, 0x04};
            datos.insert(datos.end(), c.so.begin(), c.so.end());
            EXPECT_EQ(r[0].data, datos);
            EXPECT_EQ(popups[0].title, texto_etiqueta(1));
            EXPECT_EQ(popups[0].message, texto_etiqueta(72) + " Ok");
        }
    }
}

// A rate the link cannot open would leave the device out of reach: the
// operator is asked first, and Cancel sends nothing.
TEST_F(AjustesEquipoTest, ARateTheLinkCannotOpenIsSentOnlyOnceConfirmed) {
    struct Caso {
        int baudios;
        int boton; // the answer
        std::vector<uint8_t> datos;
    } const casos[] = {
        {19200, 2, {}},
        {38400, 2, {}},
        {19200, 1, {0x00, 0x03, 0x4B, 0x00}},
        {38400, 1, {0x00, 0x03, 0x96, 0x00}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.baudios << " answered " << c.boton);
        popups.clear();
        server.clearRequests();
        ASSERT_EQ(SetCtrlVal(panel_salidas, CONFIG_BAUD, c.baudios), 0);
        answers = {{c.boton, ""}};
        EXPECT_EQ(commit(panel_salidas, CONFIG_SEND_BD), 0);

        ASSERT_GE(popups.size(), 1u);
        const auto& pregunta = popups[0];
        EXPECT_EQ(pregunta.kind, platform::PopupRequest::Kind::Generic);
        EXPECT_EQ(pregunta.title, texto_etiqueta(574));
        EXPECT_EQ(pregunta.message, std::to_string(c.baudios) + " " + texto_etiqueta(225) + "\n" +
                                        texto_etiqueta(575));
        EXPECT_EQ(pregunta.buttons,
                  (std::vector<std::string>{texto_etiqueta(458), texto_etiqueta(86)}));
        EXPECT_EQ(pregunta.enterButton, 2) << "Enter must not send it";
        EXPECT_FALSE(pregunta.hasTextField);

        const auto r = wireRequests();
        if (c.datos.empty()) {
            EXPECT_TRUE(r.empty());
            EXPECT_EQ(popups.size(), 1u);
        } else {
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r[0].function, 6);
            EXPECT_EQ(r[0].data, c.datos);
            ASSERT_EQ(popups.size(), 2u);
            EXPECT_EQ(popups[1].message, texto_etiqueta(225) + " Ok");
        }
    }
}

// The new identity is used only once the operator enters it on the main panel.
TEST_F(AjustesEquipoTest, CommandsAfterANewIdentityStillGoToTheOldOne) {
    SetCtrlVal(panel_salidas, CONFIG_ID, 7);
    commit(panel_salidas, CONFIG_SEND_ID);
    SetCtrlVal(panel_salidas, CONFIG_BAUD, 4800);
    commit(panel_salidas, CONFIG_SEND_BD);

    const auto r = wireRequests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].address, 1);
    EXPECT_EQ(r[0].word(2), 7);
    EXPECT_EQ(r[1].address, 1);
    EXPECT_EQ(r[1].word(0), 3);
    EXPECT_EQ(identidad, 1);
    EXPECT_EQ(model.reg(2), 7); // the device took it
    EXPECT_EQ(noAnswerPopups(), 0);
    EXPECT_EQ(popups.size(), 2u);
}

// An echo naming another register is no confirmation either.
TEST_F(AjustesEquipoTest, AFailedWriteShowsTheErrorPopupAndKeepsTheValue) {
    const struct {
        int boton, control;
        sim::Fault falta;
    } casos[] = {
        {CONFIG_SEND_ID, CONFIG_ID, sim::Fault::Exception},
        {CONFIG_SEND_BD, CONFIG_BAUD, sim::Fault::Exception},
        {CONFIG_SEND_ID, CONFIG_ID, sim::Fault::WrongEcho},
        {CONFIG_SEND_BD, CONFIG_BAUD, sim::Fault::WrongEcho},
        {CONFIG_SEND_SO, CONFIG_SO, sim::Fault::Silent},
        {CONFIG_SEND_SO, CONFIG_SO, sim::Fault::WrongEcho},
    };
    tiempoSerieCorto(); // the silent device's
    SetCtrlVal(panel_salidas, CONFIG_ID, 42);
    SetCtrlVal(panel_salidas, CONFIG_BAUD, 4800);
    SetCtrlVal(panel_salidas, CONFIG_SO, 2.5);
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.boton << " " << static_cast<int>(c.falta));
        popups.clear();
        slave.setFault(c.falta, 1);
        double antes = 0, despues = 0;
        GetCtrlVal(panel_salidas, c.control, antes);
        EXPECT_EQ(commit(panel_salidas, c.boton), 0);
        GetCtrlVal(panel_salidas, c.control, despues);
        EXPECT_EQ(noAnswerPopups(), 1);
        EXPECT_EQ(popups.size(), 1u);
        EXPECT_EQ(despues, antes);
    }
}

} // namespace
