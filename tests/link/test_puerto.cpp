// Port management: which port number opens what, closing the link that was
// opened, and the TCP connection's data-ready callback.
#include "link/modbus.h"
#include "link/puerto.h"
#include "link/recepcion_tcp.h"
#include "link/transaccion.h"
#include "platform/tcp.h"
#include "platform/util.h"
#include "tests/common/banco.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using namespace plova_test;

class Puertos : public testing::Test {
  protected:
    void SetUp() override { mapa.asignar(COM_PRUEBA, disp.pty); }
    void TearDown() override { cerrar(); }
    MapaPuertos mapa;
    Dispositivo disp;
    Pausas pausas;
};

TEST_F(Puertos, ClosingClosesThePortOpenedEvenWhenPuertoChanged) {
    ASSERT_EQ(abrir(Via::Serie, 0), 0);
    Puerto = PRIMER_PUERTO_TCP; // the operator picked TCP meanwhile
    EXPECT_EQ(Veko_Cerrar_Puerto(Puerto), 0);
    // The COM port is free again: it opens, which it would not while still open.
    EXPECT_EQ(abrir(Via::Serie, 0), 0);
    cerrar();

    ASSERT_EQ(abrir(Via::RtuTcp, disp.puerto_rtu), 0);
    Puerto = COM_PRUEBA;
    EXPECT_EQ(Veko_Cerrar_Puerto(Puerto), 0);
    Puerto = PRIMER_PUERTO_TCP;
    std::array<uint8_t, 8> p{};
    std::array<uint8_t, 32> r{};
    Veko_Comando_Lectura(1, FC_LEER_REGISTROS, 2, 1, p.data());
    EXPECT_EQ(Veko_Transmitir_Modbus(Puerto, p, 6, r, 2, var_TCP_Puerto, var_IP), MODBUS_NO_ENVIADO)
        << "the TCP connection was closed";
}

TEST_F(Puertos, OpeningTcpStartsTheTransactionCounterAtOne) {
    Contador_TCP = 500;
    ASSERT_EQ(abrir(Via::ModbusTcp, disp.puerto_mbap), 0);
    EXPECT_EQ(Contador_TCP, 1);
    cerrar();
    // A failed connection has set it too.
    Contador_TCP = 500;
    EXPECT_LT(Veko_Abrir_Puerto(PRIMER_PUERTO_TCP, 9600, 8, 2, 1, 0, "127.0.0.1"), 0);
    EXPECT_EQ(Contador_TCP, 1);
}

TEST_F(Puertos, PortNumbersBelow99AreComPortsAndFromThereTcp) {
    // 98 is a COM port: with nothing mapped to it, its default device does not open.
    mapa.asignar(98, disp.pty);
    EXPECT_EQ(Veko_Abrir_Puerto(98, 9600, 8, 2, 1, disp.puerto_rtu, "127.0.0.1"), 0);
    Veko_Cerrar_Puerto(98);
    // 99 connects to the TCP endpoint, whatever is mapped for serial lines.
    EXPECT_EQ(Veko_Abrir_Puerto(99, 9600, 8, 2, 1, disp.puerto_rtu, "127.0.0.1"), 0);
    Veko_Cerrar_Puerto(99);
    // Only the low 16 bits of the TCP port are taken.
    EXPECT_EQ(Veko_Abrir_Puerto(99, 9600, 8, 2, 1, 0x10000 + disp.puerto_rtu, "127.0.0.1"), 0);
}

TEST_F(Puertos, DataReadyCallbackTakesAtMost255BytesAndKeepsTheLastChunk) {
    ServidorCrudo crudo;
    ASSERT_EQ(abrir(Via::RtuTcp, crudo.puerto()), 0);
    size_t total = 0, mayor = 0;
    Bytes ultimo;
    TCP_Receptor = [&](std::span<const uint8_t> trozo) {
        total += trozo.size();
        mayor = std::max(mayor, trozo.size());
        ultimo.assign(trozo.begin(), trozo.end());
    };
    for (int i = 0; i < 100 && crudo.conexion() == nullptr; ++i)
        Delay(0.01);
    ASSERT_NE(crudo.conexion(), nullptr);
    Bytes enviado(300, 0x41);
    enviado.back() = 0x42;
    crudo.conexion()->write(reinterpret_cast<const char*>(enviado.data()),
                            static_cast<qint64>(enviado.size()));
    crudo.conexion()->flush();
    for (int i = 0; i < 2000 && total < enviado.size(); ++i) {
        Delay(0.01); // shortened by the hook; events still run
        ProcessTCPEvents();
    }
    TCP_Receptor = nullptr;
    EXPECT_EQ(total, enviado.size());
    EXPECT_LE(mayor, static_cast<size_t>(MAX_TROZO_TCP));
    EXPECT_EQ(TCP_Rx_Status, TCP_RX_DATOS);
    ASSERT_EQ(TCP_Bytes_Rx, static_cast<int>(ultimo.size()));
    EXPECT_EQ(Bytes(TCP_Buffer_Rx.begin(), TCP_Buffer_Rx.begin() + TCP_Bytes_Rx), ultimo);
    EXPECT_EQ(ultimo.back(), 0x42);

    cerrar();
    Veko_TCP_Cliente(TCP_handle, TCP_DATAREADY, 0, nullptr);
    EXPECT_EQ(TCP_Rx_Status, TCP_INVALID_HANDLE);
    Veko_TCP_Cliente(TCP_handle, TCP_DISCONNECT, 0, nullptr);
    EXPECT_EQ(TCP_Rx_Status, TCP_RX_DESCONECTADO);
    TCP_Rx_Status = 7;
    Veko_TCP_Cliente(TCP_handle, 99, 0, nullptr);
    EXPECT_EQ(TCP_Rx_Status, 7);
}

} // namespace
