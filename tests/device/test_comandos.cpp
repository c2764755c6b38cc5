// The three register operations against the simulated device in process:
// the bytes on the wire, what the device ends up holding, and one table of
// operations run over the serial line, Modbus TCP and RTU over TCP.
#include "device/codificacion.h"
#include "device/comandos_plova.h"
#include "link/puerto.h"
#include "tests/common/banco.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>

namespace {

using namespace plova_test;

constexpr int ESCLAVO = 1;

// Fixture run once per transport. SetUp opens the link to the simulated device on that transport,
// and the shared buffers `envio` and `recibo` are zeroed so each test starts from known bytes.
class Comandos : public testing::TestWithParam<Via> {
  protected:
    void SetUp() override {
        ASSERT_FALSE(disp.pty.empty());
        mapa.asignar(COM_PRUEBA, disp.pty);
        ASSERT_EQ(abrir(via(), disp.puerto(via())), 0);
        // Zeroed so WriteOfOneRegister can compare `envio` with an empty Envio afterwards.
        envio.fill(0);
        recibo.fill(0);
    }
    void TearDown() override { cerrar(); }
    Via via() const { return GetParam(); }
    // The request as the device received it, without an MBAP header.
    Bytes ultima_pdu() const {
        if (disp.peticiones().empty()) return {};
        const Bytes& t = disp.peticiones().back();
        // Drops the first 6 bytes of a Modbus TCP frame and keeps the unit id. A 45-register write
        // is then 97 bytes here and 99 on the other transports, whose frames end in two CRC bytes.
        return via() == Via::ModbusTcp ? Bytes(t.begin() + 6, t.end()) : t;
    }

    MapaPuertos mapa;
    Dispositivo disp;
    Pausas pausas;
};

// Each Comandos test runs once for every transport in TODAS, named by nombre_de_via.
INSTANTIATE_TEST_SUITE_P(Vias, Comandos, testing::ValuesIn(TODAS), nombre_de_via);

// ---- the wire, on the serial line ----

class ComandosSerie : public Comandos {};
// Limited to the serial line because these tests compare whole frames, CRC included.
INSTANTIATE_TEST_SUITE_P(Vias, ComandosSerie, testing::Values(Via::Serie), nombre_de_via);

TEST_P(ComandosSerie, ReadOf8RegistersFrom2) {
    // Register r holds 0x0101 * r, so both of its bytes equal r; register 5, for example, is
    // 0x0505.
    for (int r = 2; r < 10; ++r)
        disp.modelo.setReg(r, static_cast<uint16_t>(0x0101 * r));
    ASSERT_EQ(PLOVA_lectura(Puerto, ESCLAVO, envio, recibo, 2, 8), 0);
    EXPECT_EQ(hex(disp.peticiones().back()), "01 03 00 02 00 08 E5 CC");
    // The read builds its request in `envio`, so the buffer keeps the same 8 bytes the device saw.
    EXPECT_EQ(hex(Bytes(envio.begin(), envio.begin() + 8)), "01 03 00 02 00 08 E5 CC");
    // Address, function and byte count: 0x10 = 16 bytes for 8 registers.
    EXPECT_EQ(hex(Bytes(recibo.begin(), recibo.begin() + 3)), "01 03 10");
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(recibo[static_cast<size_t>(3 + 2 * k)], 2 + k);
        EXPECT_EQ(recibo[static_cast<size_t>(4 + 2 * k)], 2 + k);
        EXPECT_EQ(registro_leido(recibo, k), 0x0101 * (2 + k));
    }
    EXPECT_EQ(direccion_leida(recibo), ESCLAVO);
}

TEST_P(ComandosSerie, WriteOfOneRegister) {
    // The value is passed directly, so this write does not use `envio`.
    ASSERT_EQ(PLOVA_escritura(Puerto, ESCLAVO, 0x1234, recibo, 3, 1), 0);
    EXPECT_EQ(hex(disp.peticiones().back()), "01 06 00 03 12 34 74 BD");
    EXPECT_EQ(disp.modelo.reg(3), 0x1234);
    EXPECT_EQ(hex(Bytes(recibo.begin(), recibo.begin() + 6)), "01 06 00 03 12 34");
    // The request buffer is not the operation's: it stays as it was.
    EXPECT_EQ(envio, Envio{});
}

TEST_P(ComandosSerie, WriteOfSeveralRegistersKeepsTheCallersData) {
    // Filled with 0x77 so a byte past the 13-byte frame shows whether the write touched it.
    envio.fill(0x77);
    poner_float(envio, 0, 10.0f);
    ASSERT_EQ(PLOVA_grabar(Puerto, ESCLAVO, envio, recibo, 9, 2), 0);
    // 10.0f goes out high byte first as 41 20 00 00, after function 0x10, start 9, count 2 and
    // byte count 4.
    EXPECT_EQ(hex(disp.peticiones().back()), "01 10 00 09 00 02 04 41 20 00 00 26 33");
    EXPECT_EQ(hex(Bytes(envio.begin(), envio.begin() + 13)),
              "01 10 00 09 00 02 04 41 20 00 00 26 33");
    EXPECT_EQ(envio[13], 0x77);
    EXPECT_EQ(disp.modelo.floatAt(9), 10.0f);
}

TEST_P(ComandosSerie, OperationsRunOnPuertoWhateverPortIsPassed) {
    // The port argument is 42, -1 or 99, yet every call succeeds, since the operation talks
    // through `Puerto`.
    EXPECT_EQ(PLOVA_lectura(42, ESCLAVO, envio, recibo, 2, 1), 0);
    EXPECT_EQ(PLOVA_escritura(-1, ESCLAVO, 5, recibo, 3, 1), 0);
    EXPECT_EQ(PLOVA_grabar(99, ESCLAVO, envio, recibo, 9, 2), 0);
}

// ---- every transport ----

TEST_P(Comandos, ExceptionOrSilenceIsMinus1) {
    // The exception is armed for three requests, one for each of the three calls below.
    disp.esclavo.setFault(sim::Fault::Exception, 3);
    EXPECT_EQ(PLOVA_lectura(Puerto, ESCLAVO, envio, recibo, 2, 8), -1);
    EXPECT_EQ(PLOVA_escritura(Puerto, ESCLAVO, 1, recibo, 3, 1), -1);
    EXPECT_EQ(PLOVA_grabar(Puerto, ESCLAVO, envio, recibo, 9, 2), -1);
    // Register 3 keeps the device's initial 9600.
    EXPECT_EQ(disp.modelo.reg(3), 9600) << "an exception writes nothing";

    disp.esclavo.setFault(sim::Fault::Silent, 1);
    EXPECT_EQ(PLOVA_lectura(Puerto, ESCLAVO, envio, recibo, 2, 8), -1);
    // The silent fault covered only one request, so the second read gets its reply.
    EXPECT_EQ(PLOVA_lectura(Puerto, ESCLAVO, envio, recibo, 2, 8), 0);
}

TEST_P(Comandos, WriteTooLongForTheRequestBufferSendsNothing) {
    // 46 registers need 7 header bytes, 92 data bytes and 2 CRC bytes, which is 101 bytes and more
    // than the request buffer holds. A negative count is refused the same way.
    EXPECT_EQ(PLOVA_grabar(Puerto, ESCLAVO, envio, recibo, 756, 46), -1);
    EXPECT_EQ(PLOVA_grabar(Puerto, ESCLAVO, envio, recibo, 756, -1), -1);
    EXPECT_TRUE(disp.peticiones().empty());
    // The largest that fits goes out whole.
    EXPECT_EQ(PLOVA_grabar(Puerto, ESCLAVO, envio, recibo, 768, 45), 0);
    ASSERT_EQ(disp.peticiones().size(), 1u);
    EXPECT_EQ(ultima_pdu().size(), via() == Via::ModbusTcp ? 97u : 99u);
}

// One table of register operations, run over each transport.
struct Operacion {
    const char* que;
    std::function<int()> ejecutar;
    std::function<void(Dispositivo&)> comprobar;
};

TEST_P(Comandos, TableOfRegisterOperations) {
    disp.modelo.setReg(0, 0x1234);
    disp.modelo.setReg(1, 0x5678);
    disp.modelo.setFloat(14, 230.0f);
    disp.modelo.setFloat(14 + 2, 1.5f);
    // Encoded by codificar_tramos into 24 bytes, which is 12 registers.
    const std::vector<Tramo> perfil = {{0, 0, 1}, {7, 30, 2}, {21, 15, 4}};

    const Operacion operaciones[] = {
        {"serial number", [] { return PLOVA_lectura(Puerto, ESCLAVO, envio, recibo, 0, 2); },
         [](Dispositivo&) {
             // The register bytes 0x12 0x34 0x56 0x78 must come out as 12345678, so each byte
             // carries two decimal digits.
             EXPECT_EQ(numero_de_serie(byte_leido(recibo, 0), byte_leido(recibo, 1),
                                       byte_leido(recibo, 2), byte_leido(recibo, 3)),
                       12345678);
         }},
        {"identity", [] { return PLOVA_lectura(Puerto, ESCLAVO, envio, recibo, 2, 1); },
         [](Dispositivo&) { EXPECT_EQ(byte_leido(recibo, 1), ESCLAVO); }},
        {"measurement block", [] { return PLOVA_lectura(Puerto, ESCLAVO, envio, recibo, 14, 30); },
         [](Dispositivo&) {
             // Byte count 60 is 30 registers times 2.
             EXPECT_EQ(recibo[2], 2 * 30);
             // float_leido counts in 4-byte floats, so float 1 is register 16.
             EXPECT_EQ(float_leido(recibo, 0), 230.0f);
             EXPECT_EQ(float_leido(recibo, 1), 1.5f);
         }},
        {"baud rate write", [] { return PLOVA_escritura(Puerto, ESCLAVO, 4800, recibo, 3, 1); },
         [](Dispositivo& d) { EXPECT_EQ(d.modelo.reg(3), 0x12C0); }},
        {"weekend profile write",
         [] { return PLOVA_escritura(Puerto, ESCLAVO, 3 * 257, recibo, 12, 1); },
         [](Dispositivo& d) { EXPECT_EQ(d.modelo.reg(12), 0x0303); }},
        {"SO write",
         [] {
             // 0.5f is 0x3F000000, so register 9 gets 0x3F00 and register 10 gets 0.
             poner_float(envio, 0, 0.5f);
             return PLOVA_grabar(Puerto, ESCLAVO, envio, recibo, 9, 2);
         },
         [](Dispositivo& d) {
             EXPECT_EQ(d.modelo.reg(9), 0x3F00);
             EXPECT_EQ(d.modelo.reg(9 + 1), 0x0000);
         }},
        {"day profile write",
         [&perfil] {
             const auto bloque = codificar_tramos(perfil);
             for (int i = 0; i < 24; ++i)
                 poner_byte(envio, i, bloque[static_cast<size_t>(i)]);
             return PLOVA_grabar(Puerto, ESCLAVO, envio, recibo, 792, 12);
         },
         [](Dispositivo& d) {
             EXPECT_EQ(d.modelo.reg(792 + 1), 0x0107);
             EXPECT_EQ(d.modelo.reg(792 + 2), 0x3002);
         }},
        {"day profile read back",
         [] { return PLOVA_lectura(Puerto, ESCLAVO, envio, recibo, 792, 12); },
         [&perfil](Dispositivo&) {
             std::vector<uint8_t> bloque;
             for (int i = 0; i < 24; ++i)
                 bloque.push_back(byte_leido(recibo, i));
             // The profile read back must decode to the profile written just before.
             EXPECT_EQ(decodificar_tramos(bloque), perfil);
         }},
        {"broadcast read", [] { return PLOVA_lectura(Puerto, 0, envio, recibo, 2, 1); },
         [](Dispositivo&) { EXPECT_EQ(direccion_leida(recibo), ESCLAVO); }},
    };
    for (const auto& op : operaciones) {
        SCOPED_TRACE(op.que);
        // Cleared so bytes from the previous operation cannot satisfy this one's checks.
        recibo.fill(0);
        ASSERT_EQ(op.ejecutar(), 0);
        op.comprobar(disp);
    }

    struct Fallo {
        const char* que;
        std::function<int()> ejecutar;
    };
    // Register 5000 lies outside the device, so each of these operations returns -1.
    const Fallo fallos[] = {
        {"read of registers the device lacks",
         [] { return PLOVA_lectura(Puerto, ESCLAVO, envio, recibo, 5000, 2); }},
        {"write of a register the device lacks",
         [] { return PLOVA_escritura(Puerto, ESCLAVO, 1, recibo, 5000, 1); }},
        {"write of registers the device lacks",
         [] { return PLOVA_grabar(Puerto, ESCLAVO, envio, recibo, 5000, 2); }},
    };
    for (const auto& f : fallos) {
        SCOPED_TRACE(f.que);
        EXPECT_EQ(f.ejecutar(), -1);
    }
}

// ---- checked accessors ----

TEST(Accesores, IndicesOutsideTheBuffersReadZeroAndWriteNothing) {
    Recibo r{};
    // Each byte equals its index, so every expected value below follows from its position.
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<uint8_t>(i);
    // Read data starts at offset 3, after the address, function and byte count, so byte 0 is r[3].
    EXPECT_EQ(byte_leido(r, 0), 3);
    EXPECT_EQ(byte_leido(r, 252), 255);
    // Byte 253 would be r[256], one past the end.
    EXPECT_EQ(byte_leido(r, 253), 0);
    EXPECT_EQ(byte_leido(r, -1), 0);
    EXPECT_EQ(byte_leido(r, INT_MAX), 0);
    // Register 0 is r[3] and r[4]. Register 125 is r[253] and r[254]. Register 126 would need
    // r[256].
    EXPECT_EQ(registro_leido(r, 0), 0x0304);
    EXPECT_EQ(registro_leido(r, 125), 0xFDFE);
    EXPECT_EQ(registro_leido(r, 126), 0);
    EXPECT_EQ(registro_leido(r, INT_MIN), 0);
    // Float 62 is r[251] to r[254], taken high byte first.
    EXPECT_EQ(float_leido(r, 62), std::bit_cast<float>(uint32_t{0xFBFCFDFE}));
    EXPECT_EQ(float_leido(r, 63), 0.0f);
    EXPECT_EQ(float_leido(r, INT_MAX), 0.0f);
    EXPECT_EQ(direccion_leida(r), 0);

    Envio e{};
    // Request data starts at offset 7, so byte 92 is e[99], the last byte of the buffer.
    poner_byte(e, 92, 0xAA);
    poner_registro(e, 45, 0xBBCC);
    // Float 21 covers e[91] to e[94]; 1.0f is 0x3F800000.
    poner_float(e, 21, 1.0f);
    EXPECT_EQ(e[99], 0xAA);
    EXPECT_EQ(e[97], 0xBB);
    EXPECT_EQ(e[98], 0xCC);
    EXPECT_EQ(e[91], 0x3F);
    EXPECT_EQ(e[92], 0x80);
    // Every write below falls at least partly outside the buffer and must leave it unchanged.
    const Envio antes = e;
    poner_byte(e, 93, 1);
    poner_byte(e, -1, 1);
    poner_registro(e, 46, 1);
    poner_registro(e, INT_MAX, 1);
    poner_float(e, 23, 1.0f);
    poner_float(e, INT_MIN, 1.0f);
    EXPECT_EQ(e, antes);
}

} // namespace
