// The remembered connection as the settings store holds it: what reads back,
// what a bad value falls back to, and the list of recent endpoints.
#include "platform/registry.h"
#include "settings/ajustes.h"
#include "settings/conexion.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Points the settings store at a fresh file for each test. The texto and numero helpers plant raw
// values in the remembered section, past the typed writers, so values those writers would never
// store can be tested.
class Conexion : public ::testing::Test {
  protected:
    QTemporaryDir dir;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::setRegistryFileOverride(dir.filePath("registry.reg").toStdString());
    }
    void TearDown() override { platform::setRegistryFileOverride(""); }

    static void texto(const char* nombre, const std::string& valor) {
        // Both helpers assert that the raw write returned 0, so a case cannot pass on a value that
        // was never stored.
        ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, ruta_clave(SECCION_RECUERDA), nombre, valor), 0);
    }
    static void numero(const char* nombre, unsigned valor) {
        ASSERT_EQ(WT_RegWriteULong(WT_KEY_HKLM, ruta_clave(SECCION_RECUERDA), nombre, valor, 1), 0);
    }
};

TEST_F(Conexion, WhatWasStoredReadsBack) {
    // The endpoint is address, TCP port and framing; each comes back in its own optional field of
    // ExtremoLeido.
    ASSERT_EQ(escribir_extremo({"10.0.0.5", 1502, 1}), 0);
    ASSERT_EQ(escribir_identidad(17), 0);
    const ExtremoLeido e = leer_extremo();
    EXPECT_EQ(e.ip, "10.0.0.5");
    EXPECT_EQ(e.puerto_tcp, 1502);
    EXPECT_EQ(e.trama, 1);
    EXPECT_EQ(leer_identidad(), 17);
}

TEST_F(Conexion, NothingStoredReadsAsAbsent) {
    const ExtremoLeido e = leer_extremo();
    // Each field is empty when nothing was stored, and the recent list comes back empty.
    EXPECT_FALSE(e.ip);
    EXPECT_FALSE(e.puerto_tcp);
    EXPECT_FALSE(e.trama);
    EXPECT_FALSE(leer_identidad());
    EXPECT_TRUE(leer_recientes().empty());
}

// Each bad value is absent on its own: the caller keeps its default for it
// and takes the others.
TEST_F(Conexion, BadValuesReadAsAbsent) {
    struct Caso {
        const char* que;
        void (*guardar)();
    };
    const Caso casos[] = {
        {"address longer than the field", [] { texto(VALOR_IP, "1234567890.123456"); }},
        {"address with a space", [] { texto(VALOR_IP, "10.0.0 .5"); }},
        {"empty address", [] { texto(VALOR_IP, ""); }},
        {"address stored as a number", [] { numero(VALOR_IP, 5); }},
        {"TCP port 0", [] { numero(VALOR_PUERTO_TCP, 0); }},
        {"TCP port 65536", [] { numero(VALOR_PUERTO_TCP, 65536); }},
        {"TCP port as text", [] { texto(VALOR_PUERTO_TCP, "502"); }},
        {"framing 3", [] { numero(VALOR_TRAMA, 3); }},
        {"framing all ones", [] { numero(VALOR_TRAMA, 0xFFFFFFFFu); }},
        {"identity 256", [] { numero(VALOR_IDENTIDAD, 256); }},
        {"identity as text", [] { texto(VALOR_IDENTIDAD, "7"); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        // Each case stores a full valid set, then spoils one value. The label decides which field
        // must be empty. For example, "identity 256" leaves the address, port and framing present
        // and only the identity empty, and "TCP port as text" empties only the port, because the
        // port must be a dword.
        ASSERT_EQ(escribir_extremo({"10.0.0.5", 1502, 2}), 0);
        ASSERT_EQ(escribir_identidad(9), 0);
        c.guardar();
        const ExtremoLeido e = leer_extremo();
        const std::string que = c.que;
        EXPECT_EQ(e.ip.has_value(), que.find("address") == std::string::npos);
        EXPECT_EQ(e.puerto_tcp.has_value(), que.find("TCP port") == std::string::npos);
        EXPECT_EQ(e.trama.has_value(), que.find("framing") == std::string::npos);
        EXPECT_EQ(leer_identidad().has_value(), que.find("identity") == std::string::npos);
    }
}

TEST(TextoExtremo, ParsesWhatItWritesAndRefusesTheRest) {
    const ExtremoTcp e{"192.168.1.20", 502, 0};
    // The text form is the address, the decimal port and the framing, joined by colons.
    EXPECT_EQ(texto_extremo(e), "192.168.1.20:502:0");
    EXPECT_EQ(extremo_de_texto("192.168.1.20:502:0"), e);
    EXPECT_EQ(extremo_de_texto("gw:4001:2"), (ExtremoTcp{"gw", 4001, 2}));
    // These are refused: missing fields, an empty address or port, port 0 or above 65535, framing
    // 3 or not a digit, and a space or plus sign in the port.
    for (const char* malo : {"", "10.0.0.5", "10.0.0.5:502", ":502:0", "10.0.0.5::0",
                             "10.0.0.5:0:0", "10.0.0.5:70000:0", "10.0.0.5:502:3", "10.0.0.5:502:x",
                             "10.0.0.5:502 :0", "10.0.0.5:+502:0"}) {
        SCOPED_TRACE(malo);
        EXPECT_FALSE(extremo_de_texto(malo));
    }
}

TEST_F(Conexion, RecentEndpointsKeepTheirOrderAndSkipWhatDoesNotRead) {
    texto("Recent1", "10.0.0.5:502:0");
    texto("Recent2", "rubbish");
    numero("Recent3", 7);
    texto("Recent4", "10.0.0.6:1502:2");
    texto("Recent5", "10.0.0.5:502:1"); // the same endpoint again: the newer one counts
    // Entries are read in number order. Rubbish and a dword are skipped. For each address and
    // port, only the first entry is kept, so Recent5 repeats Recent1 and is dropped, leaving two
    // entries.
    EXPECT_EQ(leer_recientes(),
              (std::vector<ExtremoTcp>{{"10.0.0.5", 502, 0}, {"10.0.0.6", 1502, 2}}));

    // Writing the list replaces it whole: one entry written means one read back, and the old
    // entries are gone.
    ASSERT_EQ(escribir_recientes({{"10.0.0.7", 502, 1}}), 0);
    EXPECT_EQ(leer_recientes(), (std::vector<ExtremoTcp>{{"10.0.0.7", 502, 1}}));
}

// The newest first, one entry per address and port (the last framing used
// with it), five at most.
TEST(ConReciente, PutsTheUsedEndpointFirstOnceAndKeepsFive) {
    std::vector<ExtremoTcp> lista;
    for (int n = 1; n <= 6; ++n)
        lista = con_reciente(lista, {"10.0.0." + std::to_string(n), 502, 0});
    ASSERT_EQ(lista.size(), 5u);
    EXPECT_EQ(lista.front().ip, "10.0.0.6");
    EXPECT_EQ(lista.back().ip, "10.0.0.2");

    lista = con_reciente(lista, {"10.0.0.4", 502, 2});
    ASSERT_EQ(lista.size(), 5u);
    EXPECT_EQ(lista.front(), (ExtremoTcp{"10.0.0.4", 502, 2}));
    EXPECT_EQ(std::count_if(lista.begin(), lista.end(),
                            [](const ExtremoTcp& e) { return e.ip == "10.0.0.4"; }),
              1);
    EXPECT_EQ(lista.back().ip, "10.0.0.2");
}

} // namespace
