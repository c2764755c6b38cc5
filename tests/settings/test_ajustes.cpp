// The integer settings as the settings store file holds them.
#include "platform/registry.h"
#include "settings/ajustes.h"
#include "tests/common/limite_ficheros.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets an empty registry.reg in its own temporary folder, so reads start with nothing
// stored and every write can be checked in the file's text.
class Ajustes : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    std::string fichero;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fichero = dir.filePath("registry.reg").toStdString();
        // From here on, every WT_Reg and Veko call in the test reads and writes this file;
        // TearDown clears the override again.
        platform::setRegistryFileOverride(fichero);
    }
    void TearDown() override { platform::setRegistryFileOverride(""); }

    // Returns the whole text of the file, or an empty string when the file cannot be opened, as
    // before the first write.
    std::string texto_fichero() const {
        QFile f(QString::fromStdString(fichero));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll().toStdString();
    }
};

// ruta_clave joins SOFTWARE, the program name and the section with backslashes.
TEST(RutaClave, BuildsTheProgramKeys) {
    EXPECT_STREQ(NOMBRE_PROGRAMA, "PLOVA JOR v 1.0.0");
    EXPECT_EQ(ruta_clave(SECCION_RECUERDA), "SOFTWARE\\PLOVA JOR v 1.0.0\\Remember");
    EXPECT_EQ(ruta_clave(SECCION_IDIOMA), "SOFTWARE\\PLOVA JOR v 1.0.0\\Language");
}

// Whatever its type, a value reads as its first four bytes, little-endian.
TEST_F(Ajustes, ReadsTheStoredBytesWhateverTheType) {
    struct Caso {
        const char* nombre;
        bool texto;
        std::string sz;
        unsigned dword;
        int esperado;
    } casos[] = {
        {"dword 99", false, "", 99, 99},
        {"dword all ones", false, "", 0xFFFFFFFFu, -1},
        {"text 3", true, "3", 0, 51},
        {"text 2", true, "2", 0, 50},
        {"text 12", true, "12", 0, '1' | ('2' << 8)},
        {"text longer than four bytes", true, "12345", 0, '1' | '2' << 8 | '3' << 16 | '4' << 24},
        {"empty text", true, "", 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.texto)
            WT_RegWriteString(WT_KEY_HKLM, ruta_clave("Remember"), "Port", c.sz);
        else
            WT_RegWriteULong(WT_KEY_HKLM, ruta_clave("Remember"), "Port", c.dword, 1);
        // valor starts at 12345, so a read that left it untouched would show. The text "3" is the
        // byte 0x33, which reads 51. The text "12" puts '1' in the low byte and '2' in the next:
        // 49 + 50*256 = 12849.
        int valor = 12345;
        Veko_GEN_Leer_int_REG("Remember", "Port", &valor);
        EXPECT_EQ(valor, c.esperado);
    }
}

TEST_F(Ajustes, MissingValueOrKeyReadsZero) {
    int valor = 777;
    // With nothing stored, the output is overwritten with 0, not left at 777.
    Veko_GEN_Leer_int_REG("Remember", "Port", &valor);
    EXPECT_EQ(valor, 0);

    ASSERT_EQ(Veko_GEN_Escribir_int_REG("Remember", "Bdrate", 9600), 0);
    valor = 777;
    Veko_GEN_Leer_int_REG("Remember", "Port", &valor);
    EXPECT_EQ(valor, 0);
    valor = 777;
    // A section never written also reads 0, even though a value with that name exists in another
    // section.
    Veko_GEN_Leer_int_REG("Elsewhere", "Bdrate", &valor);
    EXPECT_EQ(valor, 0);
}

TEST_F(Ajustes, WritesDwordsUnderTheProgramKey) {
    ASSERT_EQ(Veko_GEN_Escribir_int_REG("Remember", "Port", 99), 0);
    ASSERT_EQ(Veko_GEN_Escribir_int_REG("Remember", "Bdrate", 2400), 0);

    int puerto = 0, baudios = 0;
    Veko_GEN_Leer_int_REG("Remember", "Port", &puerto);
    Veko_GEN_Leer_int_REG("Remember", "Bdrate", &baudios);
    EXPECT_EQ(puerto, 99);
    EXPECT_EQ(baudios, 2400);

    const std::string texto = texto_fichero();
    // Keys are written as bracketed HKEY_LOCAL_MACHINE paths, and dwords as eight hex digits: 99
    // is 0x63 and 2400 is 0x960. Both searches start at the key line, so the values must come
    // after it.
    const auto clave = texto.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\PLOVA JOR v 1.0.0\\Remember]\n");
    ASSERT_NE(clave, std::string::npos) << texto;
    const auto port = texto.find("\"Port\"=dword:00000063\n", clave);
    const auto bdrate = texto.find("\"Bdrate\"=dword:00000960\n", clave);
    EXPECT_NE(port, std::string::npos) << texto;
    EXPECT_NE(bdrate, std::string::npos) << texto;

    // A text value is replaced by a dword.
    WT_RegWriteString(WT_KEY_HKLM, ruta_clave("Remember"), "Port", "3");
    // The int write replaces the text value and changes its type to dword.
    ASSERT_EQ(Veko_GEN_Escribir_int_REG("Remember", "Port", 3), 0);
    EXPECT_NE(texto_fichero().find("\"Port\"=dword:00000003\n"), std::string::npos);
}

// The caller learns of a write that failed; the stored value stays.
TEST_F(Ajustes, AFailedWriteReturnsItsCodeAndKeepsTheOldValue) {
    ASSERT_EQ(Veko_GEN_Escribir_int_REG("Remember", "Port", 3), 0);
    const std::string antes = texto_fichero();
    {
        // While disco_lleno is in scope, the write fails with WT_REG_IO. The braces end that scope
        // before the file and the value are checked.
        plova_test::LimiteFicheros disco_lleno;
        EXPECT_EQ(Veko_GEN_Escribir_int_REG("Remember", "Port", 99), WT_REG_IO);
    }
    // After the failure, the file is unchanged byte for byte, and the earlier 3 still reads back.
    EXPECT_EQ(texto_fichero(), antes);
    int valor = 0;
    Veko_GEN_Leer_int_REG("Remember", "Port", &valor);
    EXPECT_EQ(valor, 3);
}

// The language is kept as its number in text, the form the language dialog
// and the menu have always stored; what is there and is no number reads 0.
TEST_F(Ajustes, TheLanguageIsKeptAsItsNumberInText) {
    int numero = -1;
    // With no language stored, the read returns a negative code and still sets numero to 0.
    EXPECT_LT(leer_idioma_elegido(numero), 0);
    EXPECT_EQ(numero, 0);

    // Saving writes the number as the string "2", not as a dword, under the Language key.
    ASSERT_EQ(guardar_idioma_elegido(2), 0);
    EXPECT_NE(texto_fichero().find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\PLOVA JOR v 1.0.0\\Language]\n"
                                   "\"Language\"=\"2\"\n"),
              std::string::npos)
        << texto_fichero();
    EXPECT_EQ(leer_idioma_elegido(numero), 0);
    EXPECT_EQ(numero, 2);

    // Text that is no number reads as success with 0.
    WT_RegWriteString(WT_KEY_HKLM, ruta_clave(SECCION_IDIOMA), VALOR_IDIOMA, "English");
    EXPECT_EQ(leer_idioma_elegido(numero), 0);
    EXPECT_EQ(numero, 0);

    // A dword is no text: read as missing, as the language file's reader always took it.
    ASSERT_EQ(Veko_GEN_Escribir_int_REG(SECCION_IDIOMA, VALOR_IDIOMA, 1), 0);
    // A dword under the language name gives a negative result, the same as when nothing is stored.
    EXPECT_LT(leer_idioma_elegido(numero), 0);

    {
        plova_test::LimiteFicheros disco_lleno;
        // A failed language save returns the same WT_REG_IO code as a failed int write.
        EXPECT_EQ(guardar_idioma_elegido(1), WT_REG_IO);
    }
}

} // namespace
