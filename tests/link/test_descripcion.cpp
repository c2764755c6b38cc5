// The traffic monitor's words for a frame: a table of frames sent and
// received over both framings, each exception, a bad CRC, frames cut short
// with how much of them came, a reply that answers another request, values
// in hex, the events that are not frames, and why the link did not open.
#include "link/descripcion.h"
#include "link/modbus.h"
#include "tests/common/tramas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plova_test::Bytes;
using plova_test::con_crc;

// Flipping the low bit of the last byte spoils the CRC and leaves the rest of the frame as it was.
Bytes crc_danado(Bytes b) {
    b.back() ^= 0x01;
    return b;
}

// Built once on first use; the braced words fill Vocabulario's members in declaration order, so
// their order here must match it.
const Vocabulario& vocabulario() {
    static const Vocabulario v = [] {
        Vocabulario w{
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
            "of",
            "bytes",
            "link opened",
            "link closed",
            "the link could not be opened",
            "baud",
        };
        using platform::OpenFailureKind;
        // motivos is indexed by the OpenFailureKind value; only these three kinds get a reason
        // here.
        w.motivos[static_cast<size_t>(OpenFailureKind::NoSuchDevice)] = "no such device";
        w.motivos[static_cast<size_t>(OpenFailureKind::ConnectionRefused)] = "connection refused";
        w.motivos[static_cast<size_t>(OpenFailureKind::PermissionDenied)] =
            "permission denied (the dialout group)";
        return w;
    }();
    return v;
}

// Short names for the two directions and the two framings used in the case table.
constexpr auto TX = SucesoEnlace::Enviada;
constexpr auto RX = SucesoEnlace::Recibida;
constexpr auto RTU_DESCRITA = Entramado::Rtu;
constexpr auto MBAP_DESCRITA = Entramado::Mbap;

// One row of the table: que labels the trace, previa is the request sent before the frame (empty
// for none), and base picks how values are written.
struct CasoDescripcion {
    const char* que;
    SucesoEnlace sentido;
    Entramado entramado;
    Bytes trama;
    Bytes previa;
    // The whole line expected; a function with no standard name, such as 0x41, appears as
    // "function 65".
    std::string esperado;
    // Decimal unless a row says otherwise; in hex only the values change, to 0x and four digits,
    // while register 256 stays decimal.
    Base base = Base::Decimal;
};

// Read 2 registers from register 2 of device 1, and a good reply to it.
const Bytes LEER = con_crc({0x01, 0x03, 0x00, 0x02, 0x00, 0x02});
// Byte count 4, then the values 0x000A and 0x0102, which read as 10 and 258.
const Bytes LEIDO = con_crc({0x01, 0x03, 0x04, 0x00, 0x0A, 0x01, 0x02});
// Register 0x0100 (256), count 2, then 4 data bytes holding 1 and 2.
const Bytes GRABAR = con_crc({0x01, 0x10, 0x01, 0x00, 0x00, 0x02, 0x04, 0x00, 0x01, 0x00, 0x02});
// The first Modbus TCP frame after a connect: device 1, read 8 from register 2.
const Bytes LEER_MBAP = {0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x00, 0x02, 0x00, 0x08};

// Replies are read against previa: a read reply shows its register only when previa supplies it,
// and a reply whose identity or transaction differs from previa's is flagged as not answering it.
std::vector<CasoDescripcion> casos() {
    // A cut-short frame reports how much came when its length can be worked out: the read reply's
    // byte count 4 gives 3 + 4 + 2 = 9 bytes, an echo of function 6 or 15 is 8, an exception is 5,
    // and a Modbus TCP length of 9 gives 6 + 9 = 15; with two bytes, or a TCP header cut before
    // its length, only "incomplete frame" is said.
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
        {"reply shorter than its byte count, whole with its CRC", RX, RTU_DESCRITA,
         con_crc({0x01, 0x03, 0x04, 0x00, 0x0A}), LEER,
         "identity 1, Read Holding Registers (3), register 2, values 10, incomplete frame"},
        // Cut short by the time-out: what came is no CRC error, and says how much came.
        {"reply cut short before its CRC",
         RX,
         RTU_DESCRITA,
         {0x01, 0x03, 0x04, 0x00, 0x0A, 0x01, 0x02},
         LEER,
         "identity 1, Read Holding Registers (3), register 2, values 10 258, incomplete frame "
         "(7 of 9 bytes)"},
        {"reply cut short after its header",
         RX,
         RTU_DESCRITA,
         {0x01, 0x03, 0x04},
         LEER,
         "identity 1, Read Holding Registers (3), register 2, incomplete frame (3 of 9 bytes)"},
        // Every function's length comes from the function table, not only the program's own.
        {"read input registers reply shorter than its byte count",
         RX,
         RTU_DESCRITA,
         con_crc({0x01, 0x04, 0x04, 0x00, 0x0A}),
         {},
         "identity 1, Read Input Registers (4), incomplete frame"},
        {"write multiple coils echo cut short",
         RX,
         RTU_DESCRITA,
         {0x01, 0x0F, 0x00, 0x13, 0x00},
         {},
         "identity 1, Write Multiple Coils (15), incomplete frame (5 of 8 bytes)"},
        {"write echo cut short",
         RX,
         RTU_DESCRITA,
         {0x01, 0x06, 0x00, 0x3C, 0x12},
         con_crc({0x01, 0x06, 0x00, 0x3C, 0x12, 0x34}),
         "identity 1, Write Single Register (6), incomplete frame (5 of 8 bytes)"},
        {"exception cut short",
         RX,
         RTU_DESCRITA,
         {0x01, 0x83},
         LEER,
         "identity 1, Read Holding Registers (3), incomplete frame (2 of 5 bytes)"},
        {"two bytes of a read reply: its length unknown",
         RX,
         RTU_DESCRITA,
         {0x01, 0x03},
         LEER,
         "incomplete frame"},
        {"read reply in hex: a serial number in BCD reads as its digits", RX, RTU_DESCRITA,
         con_crc({0x01, 0x03, 0x04, 0x20, 0x24, 0x05, 0x12}), LEER,
         "identity 1, Read Holding Registers (3), register 2, values 0x2024 0x0512", Base::Hex},
        {"write multiple in hex",
         TX,
         RTU_DESCRITA,
         GRABAR,
         {},
         "identity 1, Write Multiple Registers (16), register 256, count 2, values 0x0001 0x0002",
         Base::Hex},
        {"write one in hex",
         TX,
         RTU_DESCRITA,
         con_crc({0x01, 0x06, 0x00, 0x3C, 0xAB, 0xCD}),
         {},
         "identity 1, Write Single Register (6), register 60, values 0xABCD",
         Base::Hex},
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
         "Address, incomplete frame (9 of 15 bytes)"},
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
    // Each code from 1 to 11 answers a write to register 2; 0x86 is function 6 with the exception
    // bit set, so the line names Write Single Register and gives no register.
    for (uint8_t codigo = 1; codigo <= 11; ++codigo) {
        // Code 9 has an empty name, so its line ends at the number with no trailing space.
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
        // The label and the frame in hex identify a failing row.
        SCOPED_TRACE(c.que + (" " + hex_trama(c.trama)));
        EXPECT_EQ(describir_trama(c.sentido, c.entramado, c.trama, c.previa, vocabulario(), c.base),
                  c.esperado);
    }
}

TEST(Descripcion, SucesosQueNoSonTramas) {
    struct Fila {
        // Rows set only the fields their event uses; an opened link shows the baud rate for a
        // serial device and the framing, RTU when none is set, for a network address.
        AvisoEnlace aviso;
        std::string esperado;
    };
    // Time-outs print seconds with one decimal, a request that could not be sent is described as
    // its frame followed by the reason, and a discarded frame as the frame alone.
    const Fila filas[] = {
        {{SucesoEnlace::SinRespuesta, RTU_DESCRITA, {}, 2.0}, "no answer after 2.0 s"},
        {{SucesoEnlace::SinRespuesta, MBAP_DESCRITA, {}, 10.0}, "no answer after 10.0 s"},
        {{SucesoEnlace::Desconexion, MBAP_DESCRITA, {}, 0}, "connection closed"},
        {{SucesoEnlace::NoEnviada, RTU_DESCRITA, LEER, 0},
         "identity 1, Read Holding Registers (3), register 2, count 2, the request could not be "
         "sent"},
        {{SucesoEnlace::Descartada, RTU_DESCRITA, LEIDO, 0},
         "identity 1, Read Holding Registers (3), register 2, values 10 258"},
        {{.suceso = SucesoEnlace::Abierto, .destino = "/dev/ttyUSB0", .baudios = 9600},
         "link opened: /dev/ttyUSB0, 9600 baud"},
        {{.suceso = SucesoEnlace::Abierto, .entramado = MBAP_DESCRITA, .destino = "10.0.0.7:502"},
         "link opened: 10.0.0.7:502, Modbus TCP"},
        {{.suceso = SucesoEnlace::Abierto, .destino = "10.0.0.7:4001"},
         "link opened: 10.0.0.7:4001, RTU"},
        {{.suceso = SucesoEnlace::Cerrado, .destino = "/dev/ttyUSB0"}, "link closed: /dev/ttyUSB0"},
    };
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.esperado);
        // LEER is passed as the previous request for every row, which is where register 2 in the
        // discarded reply's line comes from.
        EXPECT_EQ(describir_aviso(f.aviso, LEER, vocabulario()), f.esperado);
    }
}

// Why the link did not open: what, the reason in the operator's words, and
// the system's own words when they add something.
TEST(Descripcion, AperturaFallida) {
    using platform::OpenFailureKind;
    struct Fila {
        platform::OpenFailure fallo;
        std::string esperado;
    };
    // In these rows the system's text is added in parentheses only when the reason does not
    // already say it: "No such file or directory" is added, "Connection refused" and "Permission
    // denied" are not, and an empty one adds nothing.
    const Fila filas[] = {
        {{OpenFailureKind::NoSuchDevice, "/dev/ttyS4", "No such file or directory"},
         "/dev/ttyS4: no such device (No such file or directory)"},
        {{OpenFailureKind::ConnectionRefused, "127.0.0.1:502", "Connection refused"},
         "127.0.0.1:502: connection refused"},
        {{OpenFailureKind::PermissionDenied, "/dev/ttyUSB0", "Permission denied"},
         "/dev/ttyUSB0: permission denied (the dialout group)"},
        {{OpenFailureKind::NoSuchDevice, "/dev/ttyS4", ""}, "/dev/ttyS4: no such device"},
    };
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.esperado);
        EXPECT_EQ(describir_fallo_apertura(f.fallo, vocabulario().motivos), f.esperado);
    }
    const platform::OpenFailure fallo{OpenFailureKind::NoSuchDevice, "/dev/ttyS4", ""};
    AvisoEnlace aviso{.suceso = SucesoEnlace::NoAbierto, .destino = "/dev/ttyS4"};
    // The event holds a pointer to the failure, so fallo must outlive the describir_aviso call.
    aviso.fallo = &fallo;
    // No previous request is passed, since no frame is involved.
    EXPECT_EQ(describir_aviso(aviso, {}, vocabulario()),
              "the link could not be opened: /dev/ttyS4: no such device");
}

TEST(Descripcion, HexYFuncion) {
    // Bytes print as upper-case hex pairs separated by single spaces; no bytes give an empty
    // string.
    EXPECT_EQ(hex_trama(Bytes{0x01, 0x83, 0x0A, 0xFF}), "01 83 0A FF");
    EXPECT_EQ(hex_trama(Bytes{}), "");
    // The exception bit is masked off, so 0x83 gives function 3.
    EXPECT_EQ(funcion_trama(RTU_DESCRITA, Bytes{0x01, 0x83, 0x02}), 3);
    // In Modbus TCP the function follows the 7-byte header, at index 7.
    EXPECT_EQ(funcion_trama(MBAP_DESCRITA, LEER_MBAP), 3);
    // A frame too short to hold a function gives -1; the seven-byte TCP frame stops just before
    // it.
    EXPECT_EQ(funcion_trama(RTU_DESCRITA, Bytes{0x01}), -1);
    EXPECT_EQ(funcion_trama(MBAP_DESCRITA, Bytes{0, 1, 0, 0, 0, 6, 1}), -1);
}

} // namespace
