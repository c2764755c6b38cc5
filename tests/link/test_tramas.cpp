// Modbus frames without any transport: CRC against published vectors, the
// request and MBAP layouts, reply sizing, the reply check and the assembly of
// TCP chunks.
#include "link/ensamblado.h"
#include "link/modbus.h"
#include "link/respuesta.h"
#include "link/trama.h"
#include "tests/common/tramas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace plova_test;

// Copies the characters of `s` one for one into bytes, with no terminator, so a text check value
// can be fed to the CRC like any frame.
Bytes ascii(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Golden vectors from published sources, never produced by our own code: the
// CRC-16/MODBUS check value, and request frames printed in Modbus guides.
struct Vector {
    // Label shown by SCOPED_TRACE when a vector fails.
    const char* fuente;
    Bytes datos;
    // The expected CRC as it sits on the wire: `bajo` right after the data, then `alto`.
    uint8_t bajo, alto;
};

// Built once on first call and shared by the CRC tests below, which take each vector both as input
// and as the expected seal.
const std::vector<Vector>& vectores() {
    static const std::vector<Vector> v = {
        {"check value over \"123456789\"", ascii("123456789"), 0x37, 0x4B},
        {"nothing", {}, 0xFF, 0xFF},
        {"slave 1, read 8 from 2", {0x01, 0x03, 0x00, 0x02, 0x00, 0x08}, 0xE5, 0xCC},
        {"slave 1, read 1 from 0", {0x01, 0x03, 0x00, 0x00, 0x00, 0x01}, 0x84, 0x0A},
        {"slave 1, read 10 from 0", {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}, 0xC5, 0xCD},
        {"slave 17, read 3 from 0x6B", {0x11, 0x03, 0x00, 0x6B, 0x00, 0x03}, 0x76, 0x87},
        {"slave 17, write 3 to 1", {0x11, 0x06, 0x00, 0x01, 0x00, 0x03}, 0x9A, 0x9B},
    };
    return v;
}

// Veko_CalculoCRC_2 takes the data length and writes the two CRC bytes right after it, low byte
// first, leaving the data itself as it was.
TEST(Crc, PublishedVectorsAreWrittenLowByteFirstBehindTheData) {
    for (const auto& v : vectores()) {
        SCOPED_TRACE(v.fuente);
        Bytes buffer = v.datos;
        // The two CRC slots start as 0x55 filler, so a call that did not write them fails unless
        // the CRC byte happens to be 0x55.
        buffer.resize(v.datos.size() + 2, 0x55);
        Veko_CalculoCRC_2(buffer.data(), static_cast<int>(v.datos.size()));
        EXPECT_EQ(buffer[v.datos.size()], v.bajo);
        EXPECT_EQ(buffer[v.datos.size() + 1], v.alto);
        EXPECT_TRUE(std::equal(v.datos.begin(), v.datos.end(), buffer.begin()));
    }
}

// Running the CRC over a frame together with its own CRC, sent low byte first, gives 0. That is
// the CRC-16/MODBUS property crc_correcto relies on.
TEST(Crc, AGoodFrameChecksToZeroAndEveryFlippedBitIsCaught) {
    for (const auto& v : vectores()) {
        SCOPED_TRACE(v.fuente);
        Bytes trama = v.datos;
        trama.push_back(v.bajo);
        trama.push_back(v.alto);
        Bytes comprobada = trama;
        // Two spare bytes after the frame to receive the CRC of the whole frame.
        comprobada.resize(trama.size() + 2);
        Veko_CalculoCRC_2(comprobada.data(), static_cast<int>(trama.size()));
        EXPECT_EQ(comprobada[trama.size()], 0);
        EXPECT_EQ(comprobada[trama.size() + 1], 0);
        // crc_correcto also needs at least 3 bytes. The "nothing" vector makes the 2-byte frame FF
        // FF, whose CRC still comes to 0, yet it is rejected for its length.
        EXPECT_EQ(crc_correcto(trama), trama.size() >= 3);

        // Every single-bit flip in data or CRC must fail; a 7-byte read frame gives 64 cases.
        for (size_t bit = 0; bit < trama.size() * 8; ++bit) {
            Bytes mala = trama;
            mala[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            EXPECT_FALSE(crc_correcto(mala)) << "bit " << bit;
        }
    }
}

// sellar_crc writes the CRC after the first n bytes only when n + 2 fits in the span. In 8 bytes,
// n = 6 fills slots 6 and 7; n = 7 would need slot 8 and is refused with false, and so is a
// negative n.
TEST(Crc, SealingABufferThatKnowsItsSizeNeverWritesPastIt) {
    std::array<uint8_t, 8> b{0x01, 0x03, 0x00, 0x02, 0x00, 0x08, 0x55, 0x55};
    EXPECT_TRUE(sellar_crc(b, 6));
    EXPECT_EQ(b[6], 0xE5);
    EXPECT_EQ(b[7], 0xCC);
    EXPECT_FALSE(sellar_crc(b, 7));
    EXPECT_FALSE(sellar_crc(b, -1));
    // Byte 7 still holds the CRC from the first call, so neither refused call wrote anything.
    EXPECT_EQ(b[7], 0xCC);
}

// A read request is address, function 3, first register high then low, then the quantity as a 0
// byte and its low 8 bits. No CRC is added: the 0xAA sentinel at byte 6 must survive. Example: 300
// is 0x012C, so 00 2C goes out; address 0x101 goes as 01.
TEST(Peticiones, ReadRequestLayout) {
    struct Caso {
        int direccion, registro, cantidad;
        Bytes esperado;
    };
    const Caso casos[] = {
        {1, 2, 8, {0x01, 0x03, 0x00, 0x02, 0x00, 0x08}},
        {247, 864, 12, {0xF7, 0x03, 0x03, 0x60, 0x00, 0x0C}},
        {1, 0xFFFF, 1, {0x01, 0x03, 0xFF, 0xFF, 0x00, 0x01}},
        // More than 255 registers: only the low 8 bits go, behind a 0.
        {1, 0, 300, {0x01, 0x03, 0x00, 0x00, 0x00, 0x2C}},
        {0x101, 0, 1, {0x01, 0x03, 0x00, 0x00, 0x00, 0x01}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cantidad);
        std::array<uint8_t, 8> b{};
        // Sentinel filler, so any byte written beyond the six shows.
        b.fill(0xAA);
        Veko_Comando_Lectura(c.direccion, FC_LEER_REGISTROS, c.registro, c.cantidad, b.data());
        EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), c.esperado);
        EXPECT_EQ(b[6], 0xAA);

        b.fill(0xAA);
        // The span builder gives the same six bytes and returns its length.
        EXPECT_EQ(peticion_lectura(b, c.direccion, c.registro, c.cantidad), 6);
        EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), c.esperado);
        EXPECT_EQ(b[6], 0xAA);
    }
}

// The caller places the register data at OFS_DATOS_ESCRITURA and the builder writes the header
// around it, returning the whole length. Function 6 sends register and value as their low 16 bits.
// Function 16 adds the quantity and a byte count of twice the quantity cut to 8 bits: 200
// registers make 400 = 0x190, so 0x90 goes out, and the frame is 7 + 400 = 407 bytes.
TEST(Peticiones, WriteRequestLayouts) {
    struct Caso {
        const char* que;
        // Bytes placed at the data offset before the builder runs, which the builder must leave in
        // place.
        Bytes datos; // what the caller put from offset 7 on
        std::function<int(std::span<uint8_t>)> construir;
        Bytes esperado;
    };
    const Caso casos[] = {
        // Request frames printed in Modbus guides.
        {"slave 17, write 3 to 1",
         {},
         [](std::span<uint8_t> b) { return peticion_escritura(b, 17, 1, 3); },
         {0x11, 0x06, 0x00, 0x01, 0x00, 0x03}},
        {"slave 17, write 000A 0102 from 1",
         {0x00, 0x0A, 0x01, 0x02},
         [](std::span<uint8_t> b) { return peticion_grabacion(b, 17, 1, 2); },
         {0x11, 0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x0A, 0x01, 0x02}},
        // Fields outside their range go as their low bits.
        {"address and value beyond their fields",
         {},
         [](std::span<uint8_t> b) { return peticion_escritura(b, 0x101, 0x10003, 0x12345); },
         {0x01, 0x06, 0x00, 0x03, 0x23, 0x45}},
        {"200 registers: byte count is the low 8 bits of 400", Bytes(400, 0x5A),
         [](std::span<uint8_t> b) { return peticion_grabacion(b, 1, 0x0300, 200); },
         [] {
             Bytes b = {0x01, 0x10, 0x03, 0x00, 0x00, 0xC8, 0x90};
             b.resize(407, 0x5A);
             return b;
         }()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        // One byte longer than the expected frame; its 0xAA must survive, showing the builder
        // wrote nothing past its frame.
        std::vector<uint8_t> b(c.esperado.size() + 1, 0xAA);
        std::copy(c.datos.begin(), c.datos.end(), b.begin() + OFS_DATOS_ESCRITURA);
        EXPECT_EQ(c.construir(b), static_cast<int>(c.esperado.size()));
        EXPECT_EQ(Bytes(b.begin(), b.end() - 1), c.esperado);
        EXPECT_EQ(b.back(), 0xAA);
    }
}

// A builder whose frame does not fit returns -1 and writes nothing. Read and single-write frames
// need 6 bytes, so a 5-byte span fails. A write of several registers needs 7 + 2 × quantity bytes:
// 11 for 2 registers, over the 10 on hand. A negative quantity is refused too.
TEST(Peticiones, BuildersRefuseARequestThatDoesNotFit) {
    std::array<uint8_t, 10> b{};
    b.fill(0xAA);
    const auto corta = std::span(b).first(5);
    EXPECT_EQ(peticion_lectura(corta, 1, 2, 8), -1);
    EXPECT_EQ(peticion_escritura(corta, 1, 2, 8), -1);
    EXPECT_EQ(peticion_grabacion(b, 1, 2, 2), -1) << "7 + 4 bytes in 10";
    EXPECT_EQ(peticion_grabacion(b, 1, 2, -1), -1);
    // Every refusal left the whole buffer untouched.
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](uint8_t v) { return v == 0xAA; }));
    // One register fits exactly.
    EXPECT_EQ(peticion_grabacion(b, 1, 2, 1), 9);
}

// construir_mbap puts the transaction id big-endian in bytes 0–1, then protocol 0, then a length
// field counting the bytes after it. For this 6-byte PDU that is 6, making 12 bytes in all. An
// 11-byte buffer is refused with -1 and stays all zero.
TEST(Peticiones, MbapFrameOfTheReadExample) {
    const Bytes pdu = {0x01, 0x03, 0x00, 0x02, 0x00, 0x08};
    std::array<uint8_t, 16> trama{};
    ASSERT_EQ(construir_mbap(trama, 1, pdu), 12);
    EXPECT_EQ(Bytes(trama.begin(), trama.begin() + 12),
              (Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x00, 0x02, 0x00, 0x08}));

    ASSERT_EQ(construir_mbap(trama, 0xABCD, pdu), 12);
    EXPECT_EQ(trama[0], 0xAB);
    EXPECT_EQ(trama[1], 0xCD);

    std::array<uint8_t, 11> corta{};
    EXPECT_EQ(construir_mbap(corta, 1, pdu), -1);
    EXPECT_EQ(corta, decltype(corta){});
}

// resto_rtu gives the bytes still to come after the first three of an RTU reply, CRC included, or
// nothing when that would be negative. Exceptions give 2 and reads give the byte count + 2 (16
// gives 18). Echoes of functions 5, 6, 15 and 16 give 5. Function 14 takes the expected length as
// the whole frame, so 10 gives 7 and 2 would give -1. Function 20 takes it + 7 as the whole frame,
// so 4 gives 8.
TEST(Respuestas, RemainderSizedFromTheFunctionByte) {
    struct Caso {
        uint8_t funcion, tercero;
        int esperada;
        std::optional<int> resto;
    };
    const Caso casos[] = {
        {0x83, 0x02, 16, 2},
        {0x90, 0x00, 8, 2},
        {3, 16, 16, 18},
        {3, 255, 0, 257},
        {3, 0, 0, 2},
        {6, 0x12, 2, 5},
        {16, 0, 8, 5},
        {5, 0, 0, 5},
        {15, 0, 0, 5}, // the echo of a write of several coils, whatever its third byte
        {14, 0, 10, 7},
        {14, 0, 3, 0},
        {14, 0, 2, std::nullopt},
        {20, 0, 4, 8},
        {20, 0, -5, std::nullopt},
        {4, 6, 0, 8},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << int(c.funcion) << " " << int(c.tercero));
        EXPECT_EQ(resto_rtu(c.funcion, c.tercero, c.esperada), c.resto);
    }
}

// Requests the replies below are checked against: a read of 2 registers, a single write, a write
// of 2 registers and a broadcast read to address 0. Then a read of input registers and a write of
// 10 coils.
const Bytes LECTURA = {0x01, 0x03, 0x00, 0x02, 0x00, 0x02};
const Bytes ESCRITURA = {0x01, 0x06, 0x00, 0x03, 0x12, 0x34};
const Bytes VARIOS = {0x01, 0x10, 0x00, 0x09, 0x00, 0x02, 0x04, 0x41, 0x20, 0x00, 0x00};
const Bytes DIFUSION = {0x00, 0x03, 0x00, 0x02, 0x00, 0x02};
const Bytes ENTRADAS = {0x01, 0x04, 0x00, 0x02, 0x00, 0x02};
const Bytes BOBINAS = {0x01, 0x0F, 0x00, 0x13, 0x00, 0x0A, 0x02, 0xCD, 0x01};
constexpr Entramado RTU = Entramado::Rtu;
constexpr Entramado TCP = Entramado::Mbap;

// comprobar_respuesta takes the request, the reply as a framed Trama and the expected transaction
// id, here 7. The reply must come from the request's slave, where address 0 accepts any, and carry
// its function or that function + 0x80. Reads need a byte count of twice the quantity, matching
// the data; echoes must repeat register and value or quantity; every frame must have its exact
// length.
TEST(Respuestas, OneCheckThatAReplyAnswersItsRequest) {
    struct Caso {
        const char* que;
        Bytes peticion;
        Bytes respuesta;
        Entramado entramado;
        int resultado;
    };
    const Bytes lectura_buena = {0x01, 0x03, 0x04, 0x11, 0x22, 0x33, 0x44};
    // Flipping the last byte corrupts the CRC's high byte and nothing else.
    Bytes crc_malo = con_crc(lectura_buena);
    crc_malo.back() ^= 0x01;
    const Caso casos[] = {
        {"good read", LECTURA, con_crc(lectura_buena), RTU, RESPUESTA_BUENA},
        {"bad CRC", LECTURA, crc_malo, RTU, RESPUESTA_ERRONEA},
        {"cut short", LECTURA, con_crc({0x01, 0x03, 0x04, 0x11, 0x22}), RTU, RESPUESTA_ERRONEA},
        {"byte count below the quantity", LECTURA, con_crc({0x01, 0x03, 0x02, 0x11, 0x22}), RTU,
         RESPUESTA_ERRONEA},
        {"byte count above the quantity", LECTURA, con_crc({0x01, 0x03, 0x06, 1, 2, 3, 4, 5, 6}),
         RTU, RESPUESTA_ERRONEA},
        {"byte count disagrees with the data", LECTURA,
         con_crc({0x01, 0x03, 0x04, 1, 2, 3, 4, 5, 6}), RTU, RESPUESTA_ERRONEA},
        {"other slave", LECTURA, con_crc({0x02, 0x03, 0x04, 1, 2, 3, 4}), RTU, RESPUESTA_ERRONEA},
        {"any slave answers a broadcast", DIFUSION, con_crc({0x07, 0x03, 0x04, 1, 2, 3, 4}), RTU,
         RESPUESTA_BUENA},
        {"other function", LECTURA, con_crc({0x01, 0x04, 0x04, 1, 2, 3, 4}), RTU,
         RESPUESTA_ERRONEA},
        {"exception", LECTURA, con_crc({0x01, 0x83, 0x02}), RTU, RESPUESTA_EXCEPCION},
        {"exception with a bad CRC",
         LECTURA,
         {0x01, 0x83, 0x02, 0x00, 0x00},
         RTU,
         RESPUESTA_ERRONEA},
        {"exception to another function", LECTURA, con_crc({0x01, 0x86, 0x02}), RTU,
         RESPUESTA_ERRONEA},
        {"exception from another slave", LECTURA, con_crc({0x09, 0x83, 0x02}), RTU,
         RESPUESTA_ERRONEA},
        {"exception too long", LECTURA, con_crc({0x01, 0x83, 0x02, 0x00}), RTU, RESPUESTA_ERRONEA},
        {"write echo", ESCRITURA, con_crc(ESCRITURA), RTU, RESPUESTA_BUENA},
        {"write echo naming another register", ESCRITURA,
         con_crc({0x01, 0x06, 0x00, 0xFD, 0x12, 0x34}), RTU, RESPUESTA_ERRONEA},
        {"write echo of another value", ESCRITURA, con_crc({0x01, 0x06, 0x00, 0x03, 0x12, 0x35}),
         RTU, RESPUESTA_ERRONEA},
        {"write echo from another slave", ESCRITURA, con_crc({0x02, 0x06, 0x00, 0x03, 0x12, 0x34}),
         RTU, RESPUESTA_ERRONEA},
        {"write echo too long", ESCRITURA, con_crc({0x01, 0x06, 0x00, 0x03, 0x12, 0x34, 0x00}), RTU,
         RESPUESTA_ERRONEA},
        {"write-several echo", VARIOS, con_crc({0x01, 0x10, 0x00, 0x09, 0x00, 0x02}), RTU,
         RESPUESTA_BUENA},
        {"write-several echo of another first register", VARIOS,
         con_crc({0x01, 0x10, 0x01, 0x09, 0x00, 0x02}), RTU, RESPUESTA_ERRONEA},
        {"write-several echo of another quantity", VARIOS,
         con_crc({0x01, 0x10, 0x00, 0x09, 0x00, 0x01}), RTU, RESPUESTA_ERRONEA},
        // The other reads and writes of the function table are held to the same rules.
        {"read input registers", ENTRADAS, con_crc({0x01, 0x04, 0x04, 1, 2, 3, 4}), RTU,
         RESPUESTA_BUENA},
        {"read input registers short", ENTRADAS, con_crc({0x01, 0x04, 0x02, 1, 2}), RTU,
         RESPUESTA_ERRONEA},
        {"write-several-coils echo", BOBINAS, con_crc({0x01, 0x0F, 0x00, 0x13, 0x00, 0x0A}), RTU,
         RESPUESTA_BUENA},
        {"write-several-coils echo of another quantity", BOBINAS,
         con_crc({0x01, 0x0F, 0x00, 0x13, 0x00, 0x0B}), RTU, RESPUESTA_ERRONEA},
        {"MBAP write echo", ESCRITURA, mbap(7, ESCRITURA), TCP, RESPUESTA_BUENA},
        {"MBAP write echo naming another register", ESCRITURA,
         mbap(7, {0x01, 0x06, 0x00, 0xFD, 0x12, 0x34}), TCP, RESPUESTA_ERRONEA},
        {"MBAP write-several echo of another quantity", VARIOS,
         mbap(7, {0x01, 0x10, 0x00, 0x09, 0x00, 0x03}), TCP, RESPUESTA_ERRONEA},
        {"write echo cut short", ESCRITURA, con_crc({0x01, 0x06, 0x00, 0x03, 0x12}), RTU,
         RESPUESTA_ERRONEA},
        {"two bytes", LECTURA, {0x01, 0x03}, RTU, RESPUESTA_ERRONEA},
        {"nothing", LECTURA, {}, RTU, RESPUESTA_ERRONEA},
        {"MBAP good read", LECTURA, mbap(7, lectura_buena), TCP, RESPUESTA_BUENA},
        {"MBAP other transaction", LECTURA, mbap(8, lectura_buena), TCP, RESPUESTA_ERRONEA},
        {"MBAP other protocol", LECTURA, mbap(7, lectura_buena, 1), TCP, RESPUESTA_ERRONEA},
        {"MBAP exception", LECTURA, mbap(7, {0x01, 0x83, 0x02}), TCP, RESPUESTA_EXCEPCION},
        {"MBAP short read", LECTURA, mbap(7, {0x01, 0x03, 0x02, 0x11, 0x22}), TCP,
         RESPUESTA_ERRONEA},
        {"MBAP header only", LECTURA, {0x00, 0x07, 0x00, 0x00, 0x00, 0x00}, TCP, RESPUESTA_ERRONEA},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(comprobar_respuesta(c.peticion, Trama(c.entramado, c.respuesta), 7), c.resultado);
    }

    // A frame that is right in every field but its length field, which no longer matches the bytes
    // after the header.
    Bytes largo = mbap(7, lectura_buena);
    largo[5] = 9; // length field disagrees with the frame
    EXPECT_EQ(comprobar_respuesta(LECTURA, Trama(TCP, largo), 7), RESPUESTA_ERRONEA);
}

// ---- a frame through its framing ----

TEST(Trama, EachFramingPutsTheFieldsInItsPlace) {
    // One row per frame: the unit or slave id, function, PDU and transaction id Trama reads from
    // it, or -1, empty and 0 where absent, and whether its check held.
    struct Caso {
        const char* que;
        Entramado entramado;
        Bytes bytes;
        int identidad, funcion;
        Bytes pdu;
        uint16_t transaccion;
        bool comprobada;
    };
    const Bytes leida = {0x01, 0x03, 0x02, 0x00, 0x05};
    Bytes crc_malo = con_crc(leida);
    crc_malo.back() ^= 0x01;
    // One byte past what the length field counts: it shows up in the PDU, but the frame fails its
    // check.
    Bytes larga = mbap(7, leida);
    larga.push_back(0x00);
    const Caso casos[] = {
        {"RTU reply", RTU, con_crc(leida), 1, 3, leida, 0, true},
        {"RTU reply with a bad CRC", RTU, crc_malo, 1, 3, leida, 0, false},
        {"RTU reply cut short: fields, no PDU", RTU, {0x01, 0x83}, 1, 0x83, {}, 0, false},
        {"nothing", RTU, {}, -1, -1, {}, 0, false},
        {"Modbus TCP reply", TCP, mbap(7, leida), 1, 3, leida, 7, true},
        {"Modbus TCP length field short of the frame", TCP, larga, 1, 3, unir({leida, {0x00}}), 7,
         false},
        {"Modbus TCP header only", TCP, {0x00, 0x07, 0x00, 0x00, 0x00, 0x02}, -1, -1, {}, 7, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        const Trama t(c.entramado, c.bytes);
        EXPECT_EQ(t.identidad(), c.identidad);
        EXPECT_EQ(t.funcion(), c.funcion);
        EXPECT_EQ(Bytes(t.pdu().begin(), t.pdu().end()), c.pdu);
        EXPECT_EQ(t.transaccion(), c.transaccion);
        EXPECT_EQ(t.comprobada(), c.comprobada);
    }
    // Framing by port alone: only PUERTO_MODBUS_TCP gets MBAP, and any other port, even 503 or -1,
    // gets RTU.
    EXPECT_EQ(entramado_tcp(PUERTO_MODBUS_TCP), Entramado::Mbap);
    EXPECT_EQ(entramado_tcp(503), Entramado::Rtu);
    EXPECT_EQ(entramado_tcp(-1), Entramado::Rtu);
}

// What a reply's first bytes say of its whole length, header and check included.
TEST(Trama, AReplyAnnouncesItsLengthFromItsFirstBytes) {
    // `esperada` is the caller's expected length, used only by functions whose reply says nothing
    // of its own length. `largo` is the whole frame length once knowable. `imposible` flags a
    // length no frame can have.
    struct Caso {
        const char* que;
        Entramado entramado;
        Bytes inicio;
        std::optional<int> esperada;
        std::optional<size_t> largo;
        // Left false in rows that do not name it.
        bool imposible = false;
    };
    // Worked lengths: an RTU read with count 4 is 3 + 4 + 2 = 9, and an unknown function with
    // third byte 5 is 10. Modbus TCP is 6 header bytes plus the length field: 5 gives 11 and 0xFF
    // gives 261, past a whole frame. Length 1 gives 7, too short for unit and function.
    const Caso casos[] = {
        {"RTU read: by its byte count", RTU, {0x01, 0x03, 0x04}, {}, 9},
        {"RTU read before its byte count", RTU, {0x01, 0x03}, {}, std::nullopt},
        {"RTU exception", RTU, {0x01, 0x83}, {}, 5},
        {"RTU write echo", RTU, {0x01, 0x06}, {}, 8},
        {"RTU write-several-coils echo", RTU, {0x01, 0x0F}, {}, 8},
        {"RTU read of input registers", RTU, {0x01, 0x04, 0x06}, {}, 11},
        {"RTU function of unknown layout: by a byte count", RTU, {0x01, 0x07, 0x05}, {}, 10},
        {"RTU function 14: the expected length", RTU, {0x01, 0x0E}, 10, 10},
        {"RTU function 14 without it", RTU, {0x01, 0x0E, 0x00}, {}, std::nullopt},
        {"RTU function 14 expecting too little", RTU, {0x01, 0x0E}, 2, std::nullopt, true},
        {"RTU function 20: the expected length + 7", RTU, {0x01, 0x14}, 4, 11},
        {"RTU function byte not there yet", RTU, {0x01}, 8, std::nullopt},
        {"Modbus TCP: by its length field", TCP, {0x00, 0x01, 0x00, 0x00, 0x00, 0x05}, {}, 11},
        {"Modbus TCP before its length field",
         TCP,
         {0x00, 0x01, 0x00, 0x00, 0x00},
         {},
         std::nullopt},
        {"Modbus TCP length below a unit and a function",
         TCP,
         {0x00, 0x01, 0x00, 0x00, 0x00, 0x01},
         {},
         7,
         true},
        {"Modbus TCP length beyond a whole frame",
         TCP,
         {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF},
         {},
         261,
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        const auto anuncio = Trama(c.entramado, c.inicio).anunciada(c.esperada);
        EXPECT_EQ(anuncio.largo, c.largo);
        EXPECT_EQ(anuncio.imposible, c.imposible);
    }
}

// ---- assembly of TCP chunks ----

// The whole frame the assembly gives (no bytes until it is whole).
Bytes entera(const Ensamblado& e) {
    // Empty until the assembly holds a complete frame.
    const auto b = e.trama().bytes();
    return Bytes(b.begin(), b.end());
}

void anadir_en_trozos(Ensamblado& e, const Bytes& todo, std::initializer_list<size_t> cortes) {
    size_t desde = 0;
    for (size_t hasta : cortes) {
        e.anadir(std::span<const uint8_t>(todo).subspan(desde, hasta - desde));
        desde = hasta;
    }
}

// Split at every point, 0 included, so the first chunk can be empty or stop anywhere inside the
// header. The assembly stays incomplete and yields no bytes until the last byte arrives.
TEST(Ensamblado, MbapFrameIsWholeOnlyWhenItsLengthHasCome) {
    const Bytes trama = mbap(3, {0x01, 0x03, 0x04, 1, 2, 3, 4});
    for (size_t corte = 0; corte < trama.size(); ++corte) {
        SCOPED_TRACE(corte);
        auto e = Ensamblado::mbap(3);
        e.anadir(std::span<const uint8_t>(trama).first(corte));
        EXPECT_EQ(e.estado(), Ensamblado::Estado::Incompleta);
        EXPECT_TRUE(entera(e).empty());
        e.anadir(std::span<const uint8_t>(trama).subspan(corte));
        ASSERT_EQ(e.estado(), Ensamblado::Estado::Completa);
        EXPECT_EQ(entera(e), trama);
    }
}

// Two frames with transaction 2 come before the wanted transaction 3. Wherever the split falls,
// even inside a stale frame, they are dropped and only the new frame is given.
TEST(Ensamblado, StaleMbapFramesAreDroppedWhereverTheChunksSplit) {
    const Bytes vieja = mbap(2, {0x01, 0x03, 0x02, 9, 9});
    const Bytes nueva = mbap(3, {0x01, 0x03, 0x04, 1, 2, 3, 4});
    Bytes todo = vieja;
    todo.insert(todo.end(), vieja.begin(), vieja.end());
    todo.insert(todo.end(), nueva.begin(), nueva.end());
    for (size_t corte = 1; corte < todo.size(); ++corte) {
        SCOPED_TRACE(corte);
        auto e = Ensamblado::mbap(3);
        anadir_en_trozos(e, todo, {corte, todo.size()});
        ASSERT_EQ(e.estado(), Ensamblado::Estado::Completa);
        EXPECT_EQ(entera(e), nueva);
    }
    // Stale frames alone leave the assembly waiting rather than malformed.
    auto sola = Ensamblado::mbap(3);
    sola.anadir(vieja);
    EXPECT_EQ(sola.estado(), Ensamblado::Estado::Incompleta);
}

// These are marked malformed as soon as the header shows it, without waiting for more bytes. A
// length field of 1 cannot hold unit and function. A field of 0x100 promises 6 + 256 bytes, past a
// whole frame.
TEST(Ensamblado, ImpossibleOrOverflowingInputIsMalformed) {
    auto longitud_cero = Ensamblado::mbap(1);
    longitud_cero.anadir(Bytes{0, 1, 0, 0, 0, 1, 0x01});
    EXPECT_EQ(longitud_cero.estado(), Ensamblado::Estado::Malformada);

    auto demasiado_larga = Ensamblado::mbap(1);
    demasiado_larga.anadir(Bytes{0, 1, 0, 0, 0x01, 0x00});
    EXPECT_EQ(demasiado_larga.estado(), Ensamblado::Estado::Malformada);

    // The argument is the expected length. With function 14 and expected length 2 the remainder
    // would be -1, as in resto_rtu.
    auto rtu_imposible = Ensamblado::rtu(2); // function 14 with expected length below 3
    rtu_imposible.anadir(Bytes{0x01, 14, 0x00});
    EXPECT_EQ(rtu_imposible.estado(), Ensamblado::Estado::Malformada);

    // Whatever a chunk holds, it is never written past the assembly buffer.
    auto llena = Ensamblado::mbap(1);
    llena.anadir(Bytes{0, 1, 0, 0});
    // CAPACIDAD bytes on top of the four already held cannot fit; the state turns malformed and no
    // frame is given.
    llena.anadir(Bytes(Ensamblado::CAPACIDAD, 0x00));
    EXPECT_EQ(llena.estado(), Ensamblado::Estado::Malformada);
    EXPECT_TRUE(entera(llena).empty());
}

// Each frame is cut at every point up to its full size. The RTU length comes from the function
// byte and, for reads, the byte count, so the trailing 0xEE is never taken in.
TEST(Ensamblado, RtuFrameLengthFollowsFunctionAndByteCount) {
    struct Caso {
        const char* que;
        Bytes trama;
    };
    const Caso casos[] = {
        {"read", con_crc({0x01, 0x03, 0x04, 1, 2, 3, 4})},
        {"empty read", con_crc({0x01, 0x03, 0x00})},
        {"write one", con_crc({0x01, 0x06, 0x00, 0x03, 0x12, 0x34})},
        {"write several", con_crc({0x01, 0x10, 0x00, 0x09, 0x00, 0x02})},
        {"exception", con_crc({0x01, 0x83, 0x02})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        Bytes con_cola = c.trama;
        con_cola.push_back(0xEE); // bytes after the frame are not part of it
        for (size_t corte = 0; corte <= c.trama.size(); ++corte) {
            // The expected length 8 is passed, though none of these functions uses it.
            auto e = Ensamblado::rtu(8);
            e.anadir(std::span<const uint8_t>(con_cola).first(corte));
            if (corte < c.trama.size()) {
                EXPECT_EQ(e.estado(), Ensamblado::Estado::Incompleta);
            }
            // When the cut equals the frame size, this chunk is only the trailing byte, and the
            // completed frame must stay as it was.
            e.anadir(std::span<const uint8_t>(con_cola).subspan(corte));
            ASSERT_EQ(e.estado(), Ensamblado::Estado::Completa) << corte;
            EXPECT_EQ(entera(e), c.trama);
        }
    }
}

} // namespace
