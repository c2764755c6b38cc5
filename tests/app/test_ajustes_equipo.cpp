// Identity, baud rate and SO commands: the request each puts on the wire,
// its question and confirmation, its failure popup, and what changes on the
// PC: nothing, unless the operator follows the device to a new identity.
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
        // The identity the device has: nothing moves, so nothing is asked.
        {"ID 1, as it is", CONFIG_SEND_ID, CONFIG_ID, 1, false, 6, {0x00, 0x02, 0x00, 0x01}, 7},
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

// A new identity moves the device away from the address the program talks
// to: it goes out only once the operator has agreed, and then the operator
// chooses whether the program follows it there (the main panel's identity,
// and this panel's commands) or stays at the old one.
TEST_F(AjustesEquipoTest, ANewIdentityIsSentOnlyOnceConfirmedAndThenFollowedOrNot) {
    const struct {
        const char* nombre;
        int id;
        int pregunta; // the answer: 1 send, 2 cancel
        int oferta;   // the answer: 1 use it, 2 keep the old one
        bool enviada;
        int despues; // identidad and MAIN_ID afterwards
    } casos[] = {
        {"5 cancelled", 5, 2, 0, false, 1},
        {"5 sent, the old one kept", 5, 1, 2, true, 1},
        {"200 sent and followed", 200, 1, 1, true, 200},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        model.setReg(2, 1);
        slave.setAddress(1);
        identidad = 1;
        SetCtrlVal(panel_principal, MAIN_ID, 1);
        popups.clear();
        server.clearRequests();
        answers = {{c.pregunta, ""}, {c.oferta, ""}};
        ASSERT_EQ(SetCtrlVal(panel_salidas, CONFIG_ID, c.id), 0);

        EXPECT_EQ(commit(panel_salidas, CONFIG_SEND_ID), 0);

        ASSERT_EQ(popups.size(), c.enviada ? 2u : 1u);
        const auto& pregunta = popups[0];
        EXPECT_EQ(pregunta.kind, platform::PopupRequest::Kind::Generic);
        EXPECT_EQ(pregunta.title, texto_etiqueta(720));
        EXPECT_EQ(pregunta.message,
                  texto_etiqueta(7) + " 1 -> " + std::to_string(c.id) + "\n" + texto_etiqueta(721));
        EXPECT_EQ(pregunta.buttons,
                  (std::vector<std::string>{texto_etiqueta(458), texto_etiqueta(86)}));
        EXPECT_EQ(pregunta.enterButton, 2) << "Enter must not send it";
        EXPECT_FALSE(pregunta.hasTextField);
        const auto r = wireRequests();
        if (!c.enviada) {
            EXPECT_TRUE(r.empty());
            EXPECT_EQ(model.reg(2), 1);
        } else {
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r[0].address, 1);
            EXPECT_EQ(r[0].function, 6);
            EXPECT_EQ(r[0].data,
                      (std::vector<uint8_t>{0x00, 0x02, 0x00, static_cast<uint8_t>(c.id)}));
            EXPECT_EQ(model.reg(2), c.id);
            const auto& oferta = popups[1];
            EXPECT_EQ(oferta.kind, platform::PopupRequest::Kind::Generic);
            EXPECT_EQ(oferta.title, texto_etiqueta(1));
            EXPECT_EQ(oferta.message, texto_etiqueta(7) + " Ok\n" + texto_etiqueta(722));
            EXPECT_EQ(oferta.buttons,
                      (std::vector<std::string>{texto_etiqueta(723) + " " + std::to_string(c.id),
                                                texto_etiqueta(724) + " 1"}));
            EXPECT_EQ(oferta.enterButton, 1);
        }
        EXPECT_EQ(identidad, c.despues);
        int principal = -1;
        GetCtrlVal(panel_principal, MAIN_ID, principal);
        EXPECT_EQ(principal, c.despues);

        // What follows from this panel goes where the operator chose; a
        // device followed there answers at its new identity.
        if (c.despues != 1) slave.setAddress(static_cast<uint8_t>(c.despues));
        popups.clear();
        server.clearRequests();
        SetCtrlVal(panel_salidas, CONFIG_BAUD, 4800);
        EXPECT_EQ(commit(panel_salidas, CONFIG_SEND_BD), 0);
        const auto siguiente = wireRequests();
        ASSERT_EQ(siguiente.size(), 1u);
        EXPECT_EQ(siguiente[0].address, c.despues);
    }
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
        // The new identity's question (answered Send) comes first; no offer
        // to follow the device follows a write it did not take.
        EXPECT_EQ(popups.size(), c.boton == CONFIG_SEND_ID ? 2u : 1u);
        EXPECT_EQ(firstLine(popups.back().message), texto_etiqueta(24));
        EXPECT_EQ(despues, antes);
        EXPECT_EQ(identidad, 1);
    }
}

} // namespace
