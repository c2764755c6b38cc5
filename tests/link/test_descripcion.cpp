// The traffic monitor's words for a frame: a table of frames sent and
// received over both framings, each exception, a bad CRC, frames cut short,
// a reply that answers another request, and the events that are not frames.
#include "link/descripcion.h"
#include "link/modbus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes con_crc(Bytes b) {
    const uint16_t crc = crc16_modbus(b);
    b.push_back(static_cast<uint8_t>(crc & 0xFF));
    b.push_back(static_cast<uint8_t>(crc >> 8));
    return b;
}

Bytes crc_danado(Bytes b) {
    b.back() ^= 0x01;
    return b;
}

const Vocabulario& vocabulario() {
    static const Vocabulario v{
        "identity",
        "function",
        "register",
        "count",
        "values",
        "transaction",
        "exception",
        "CRC error",
        "incomplete frame",
        "does not answer the request",
        "the request could not be sent",
        "no answer after",
        "connection closed",
    };
    return v;
}

constexpr auto TX = SucesoEnlace::Enviada;
constexpr auto RX = SucesoEnlace::Recibida;
constexpr auto RTU_DESCRITA = Entramado::Rtu;
constexpr auto MBAP_DESCRITA = Entramado::Mbap;

struct CasoDescripcion {
    const char* que;
    SucesoEnlace sentido;
    Entramado entramado;
    Bytes trama;
    Bytes previa;
    std::string esperado;
};

// Read 2 registers from register 2 of device 1, and a good reply to it.
const Bytes LEER = con_crc({0x01, 0x03, 0x00, 0x02, 0x00, 0x02});
const Bytes LEIDO = con_crc({0x01, 0x03, 0x04, 0x00, 0x0A, 0x01, 0x02});
const Bytes GRABAR = con_crc({0x01, 0x10, 0x01, 0x00, 0x00, 0x02, 0x04, 0x00, 0x01, 0x00, 0x02});
// The first Modbus TCP frame after a connect: device 1, read 8 from register 2.
const Bytes LEER_MBAP = {0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x00, 0x02, 0x00, 0x08};

std::vector<CasoDescripcion> casos() {
    std::vector<CasoDescripcion> c = {
        {"read request (published frame)",
         TX,
         RTU_DESCRITA,
         {0x01, 0x03, 0x00, 0x02, 0x00, 0x08, 0xE5, 0xCC},
         {},
         "identity 1, Read Holding Registers (3), register 2, count 8"},
        {"read reply", RX, RTU_DESCRITA, LEIDO, LEER,
         "identity 1, Read Holding Registers (3), register 2, values 10 258"},
        {"read reply with no request before it",
         RX,
         RTU_DESCRITA,
         LEIDO,
         {},
         "identity 1, Read Holding Registers (3), values 10 258"},
        {"write one",
         TX,
         RTU_DESCRITA,
         con_crc({0x01, 0x06, 0x00, 0x3C, 0x12, 0x34}),
         {},
         "identity 1, Write Single Register (6), register 60, values 4660"},
        {"write one echo", RX, RTU_DESCRITA, con_crc({0x01, 0x06, 0x00, 0x3C, 0x12, 0x34}),
         con_crc({0x01, 0x06, 0x00, 0x3C, 0x12, 0x34}),
         "identity 1, Write Single Register (6), register 60, values 4660"},
        {"write multiple",
         TX,
         RTU_DESCRITA,
         GRABAR,
         {},
         "identity 1, Write Multiple Registers (16), register 256, count 2, values 1 2"},
        {"write multiple reply", RX, RTU_DESCRITA, con_crc({0x01, 0x10, 0x01, 0x00, 0x00, 0x02}),
         GRABAR, "identity 1, Write Multiple Registers (16), register 256, count 2"},
        {"broadcast write",
         TX,
         RTU_DESCRITA,
         con_crc({0x00, 0x06, 0x00, 0x02, 0x00, 0x07}),
         {},
         "identity 0, Write Single Register (6), register 2, values 7"},
        {"bad CRC", RX, RTU_DESCRITA, crc_danado(LEIDO), LEER,
         "identity 1, Read Holding Registers (3), register 2, values 10 258, CRC error"},
        {"reply cut short", RX, RTU_DESCRITA, con_crc({0x01, 0x03, 0x04, 0x00, 0x0A}), LEER,
         "identity 1, Read Holding Registers (3), register 2, values 10, incomplete frame"},
        {"two bytes only", RX, RTU_DESCRITA, {0x01, 0x03}, LEER, "incomplete frame"},
        {"another device answers", RX, RTU_DESCRITA,
         con_crc({0x02, 0x03, 0x04, 0x00, 0x0A, 0x01, 0x02}), LEER,
         "identity 2, Read Holding Registers (3), register 2, values 10 258, does not answer the "
         "request"},
        {"function with no standard name",
         TX,
         RTU_DESCRITA,
         con_crc({0x01, 0x41, 0x00}),
         {},
         "identity 1, function 65"},
        {"Modbus TCP request",
         TX,
         MBAP_DESCRITA,
         LEER_MBAP,
         {},
         "transaction 1, identity 1, Read Holding Registers (3), register 2, count 8"},
        {"Modbus TCP exception",
         RX,
         MBAP_DESCRITA,
         {0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x01, 0x83, 0x02},
         LEER_MBAP,
         "transaction 1, identity 1, Read Holding Registers (3), exception 2 Illegal Data "
         "Address"},
        {"Modbus TCP reply to another transaction",
         RX,
         MBAP_DESCRITA,
         {0x00, 0x07, 0x00, 0x00, 0x00, 0x03, 0x01, 0x83, 0x02},
         LEER_MBAP,
         "transaction 7, identity 1, Read Holding Registers (3), exception 2 Illegal Data "
         "Address, does not answer the request"},
        {"Modbus TCP length that disagrees",
         RX,
         MBAP_DESCRITA,
         {0x00, 0x01, 0x00, 0x00, 0x00, 0x09, 0x01, 0x83, 0x02},
         LEER_MBAP,
         "transaction 1, identity 1, Read Holding Registers (3), exception 2 Illegal Data "
         "Address, incomplete frame"},
        {"Modbus TCP header only",
         RX,
         MBAP_DESCRITA,
         {0x00, 0x01, 0x00, 0x00, 0x00},
         LEER_MBAP,
         "incomplete frame"},
    };
    // Every exception code by its standard name (9 has none).
    const char* nombres[] = {"Illegal Function",
                             "Illegal Data Address",
                             "Illegal Data Value",
                             "Server Device Failure",
                             "Acknowledge",
                             "Server Device Busy",
                             "Negative Acknowledge",
                             "Memory Parity Error",
                             "",
                             "Gateway Path Unavailable",
                             "Gateway Target Device Failed to Respond"};
    for (uint8_t codigo = 1; codigo <= 11; ++codigo) {
        const std::string nombre = nombres[codigo - 1];
        c.push_back({"exception", RX, RTU_DESCRITA, con_crc({0x01, 0x86, codigo}),
                     con_crc({0x01, 0x06, 0x00, 0x02, 0x00, 0x05}),
                     "identity 1, Write Single Register (6), exception " + std::to_string(codigo) +
                         (nombre.empty() ? "" : " " + nombre)});
    }
    return c;
}

TEST(Descripcion, TablaDeTramas) {
    for (const CasoDescripcion& c : casos()) {
        SCOPED_TRACE(c.que + (" " + hex_trama(c.trama)));
        EXPECT_EQ(describir_trama(c.sentido, c.entramado, c.trama, c.previa, vocabulario()),
                  c.esperado);
    }
}

TEST(Descripcion, SucesosQueNoSonTramas) {
    struct Fila {
        AvisoEnlace aviso;
        std::string esperado;
    };
    const Fila filas[] = {
        {{SucesoEnlace::SinRespuesta, RTU_DESCRITA, {}, 2.0}, "no answer after 2.0 s"},
        {{SucesoEnlace::SinRespuesta, MBAP_DESCRITA, {}, 10.0}, "no answer after 10.0 s"},
        {{SucesoEnlace::Desconexion, MBAP_DESCRITA, {}, 0}, "connection closed"},
        {{SucesoEnlace::NoEnviada, RTU_DESCRITA, LEER, 0},
         "identity 1, Read Holding Registers (3), register 2, count 2, the request could not be "
         "sent"},
        {{SucesoEnlace::Descartada, RTU_DESCRITA, LEIDO, 0},
         "identity 1, Read Holding Registers (3), register 2, values 10 258"},
    };
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.esperado);
        EXPECT_EQ(describir_aviso(f.aviso, LEER, vocabulario()), f.esperado);
    }
}

TEST(Descripcion, HexYFuncion) {
    EXPECT_EQ(hex_trama(Bytes{0x01, 0x83, 0x0A, 0xFF}), "01 83 0A FF");
    EXPECT_EQ(hex_trama(Bytes{}), "");
    EXPECT_EQ(funcion_trama(RTU_DESCRITA, Bytes{0x01, 0x83, 0x02}), 3);
    EXPECT_EQ(funcion_trama(MBAP_DESCRITA, LEER_MBAP), 3);
    EXPECT_EQ(funcion_trama(RTU_DESCRITA, Bytes{0x01}), -1);
    EXPECT_EQ(funcion_trama(MBAP_DESCRITA, Bytes{0, 1, 0, 0, 0, 6, 1}), -1);
}

} // namespace
