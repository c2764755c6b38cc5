// Building the text table from the language file in the stored language.
#include "tests/i18n/idiomas_fixture.h"

#include "i18n/fichero_idiomas.h"
#include "platform/inifile.h"

namespace plova_test {
namespace {

// Where nothing gives a text: empty, except for what the popups and dialogs
// show, which has its plain English wording built in.
TEST(TextoEtiqueta, GivesEmptyTextWhereTheTableHasNone) {
    // etiqueta is shared across the process, so it is saved here and restored at the end.
    const TablaTextos antes = etiqueta;
    // Three slots, the middle one empty: index 1 has no text in the table, so only built-in
    // wording can fill it.
    etiqueta = {std::string("cero"), std::nullopt, std::string("dos")};
    const struct {
        int k;
        const char* esperado;
    } casos[] = {{-1, ""},  {0, "cero"},   {1, "Configuration"}, {2, "dos"},    {3, ""},
                 {572, ""}, {1 << 30, ""}, {441, "Yes"},         {86, "Cancel"}};
    // An index the table cannot give falls back to built-in wording when there is one: 1 (an empty
    // slot), 441 and 86 (past the end) do; -1, 3, 572 and 1 << 30 have none and give "".
    for (const auto& c : casos) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(texto_etiqueta(c.k), c.esperado);
    }
    etiqueta = antes;
}

// Numbers go where the language puts them; a text that has no value for a
// placeholder, or a per cent sign of its own, keeps it.
TEST(ConValores, FillsThePlaceholdersInTheLanguagesOrder) {
    // Each %N with N from 1 takes valores[N-1] wherever it sits, e.g. "%3 Blöcke: %2/%1" with a,
    // b, c gives "c Blöcke: b/a".
    const struct {
        const char* texto;
        std::vector<std::string> valores;
        const char* esperado;
    } casos[] = {
        {"%1 after %2 of %3 blocks", {"No answer", "3", "10"}, "No answer after 3 of 10 blocks"},
        {"%3 Blöcke: %2/%1", {"a", "b", "c"}, "c Blöcke: b/a"},
        {"%1 and %1", {"x"}, "x and x"},
        {"%1 then %2", {"x"}, "x then %2"},
        {"100% and %0 and %", {"x"}, "100% and %0 and %"},
        {"%%1", {"x"}, "%x"},
        {"", {"x"}, ""},
    };
    // A placeholder with no value (%2 when one value is given), %0 and a lone % stay as written;
    // in "%%1" the first % is left alone and the %1 after it is filled, giving "%x".
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(con_valores(c.texto, c.valores), c.esperado);
    }
}

// A button or menu shows an entry with its access-key mark; every other
// place shows it plain.
TEST(TextoEtiqueta, AccessKeyMarksShowOnlyOnButtonsAndMenus) {
    const TablaTextos antes = etiqueta;
    const struct {
        const char* escrito;
        const char* plano;
    } casos[] = {{"&Send", "Send"}, {"Se&nd", "Send"}, {"R&&D", "R&D"},    {"a&&&b", "a&b"},
                 {"end&", "end"},   {"&", ""},         {"plain", "plain"}, {"", ""}};
    // sin_tecla drops each single & and turns && into one &: "a&&&b" reads && as a literal & and
    // then &b as a mark on b, giving "a&b"; a trailing & is dropped.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrito);
        EXPECT_EQ(sin_tecla(c.escrito), c.plano);
        // A one-entry table lets entry 0 be read both ways: texto_boton keeps the marks,
        // texto_etiqueta strips them.
        etiqueta = {std::string(c.escrito)};
        EXPECT_EQ(texto_boton(0), c.escrito);
        EXPECT_EQ(texto_etiqueta(0), c.plano);
    }
    etiqueta = antes;
}

using Tabla = IdiomasFixture;

// With two languages in the file, a stored text that begins with 1 or 2 (leading spaces, a plus
// sign or trailing letters allowed) loads that language directly; anything else opens the dialog,
// whose answer is loaded and stored.
TEST_F(Tabla, StoredLanguageIsLoadedOrAskedFor) {
    enum class Guardado { Nada, Texto, Dword };
    struct Caso {
        Guardado tipo;
        const char* valor;
        int respuesta; // 0: no dialog expected; otherwise the language picked in it
        int cargado;
    } casos[] = {
        {Guardado::Texto, "2", 0, 2},
        {Guardado::Texto, "1", 0, 1},
        {Guardado::Texto, "  2", 0, 2},
        {Guardado::Texto, "+2", 0, 2},
        {Guardado::Texto, "2nd", 0, 2},
        {Guardado::Texto, "0", 2, 2},
        {Guardado::Texto, "abc", 1, 1},
        {Guardado::Texto, "3", 2, 2},
        {Guardado::Texto, "-1", 1, 1},
        {Guardado::Texto, "", 2, 2},
        {Guardado::Nada, "", 2, 2},
        {Guardado::Dword, "2", 1, 1},
        {Guardado::Texto, "99999999999", 2, 2},
    };
    // Each section has five entries, "uno 0" to "uno 4", so entry 4 tells which section was
    // loaded.
    escribir_ini("; two languages\n" + seccion("Uno", 5, "uno ") + seccion("Dos", 5, "dos "));
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " type " + std::to_string(int(c.tipo)));
        // Removing the registry file makes each case start with nothing stored.
        QFile::remove(dir.filePath("registry.reg"));
        if (c.tipo == Guardado::Texto) guardar_idioma(c.valor);
        if (c.tipo == Guardado::Dword)
            WT_RegWriteULong(WT_KEY_HKLM, ruta_clave(SECCION_IDIOMA), VALOR_IDIOMA, 2, 1);
        // Kept to show that a case that never opens the dialog writes nothing.
        const auto antes = idioma_guardado();

        DialogoVisto visto;
        auto tabla = asignar(c.respuesta ? responder_dialogo(visto, Respuesta::Ok, c.respuesta)
                                         : std::function<void()>{});
        ASSERT_TRUE(tabla.has_value());
        ASSERT_EQ(tabla->size(), 5u);
        EXPECT_EQ((*tabla)[4], std::string(c.cargado == 1 ? "uno 4" : "dos 4"));
        EXPECT_EQ(visto.visto, c.respuesta != 0);
        // idioma_elegido holds the dialog's answer, and stays 0 when the stored value was used.
        EXPECT_EQ(tabla->idioma_elegido, c.respuesta);
        EXPECT_TRUE(popups.empty());
        if (c.respuesta) {
            EXPECT_EQ(visto.nombres, (std::vector<std::string>{"Uno", "Dos"}));
            EXPECT_EQ(visto.valor_inicial, 1);
            // The answer is stored as decimal text, replacing whatever invalid value was there.
            EXPECT_EQ(idioma_guardado(), std::to_string(c.respuesta));
        } else {
            EXPECT_EQ(idioma_guardado(), antes);
        }
    }
}

TEST_F(Tabla, QuittingTheDialogStoresNothing) {
    escribir_ini(seccion("Uno", 3, "uno ") + seccion("Dos", 3, "dos "));
    for (const char* guardado : {"", "0", "7"}) {
        SCOPED_TRACE(guardado);
        QFile::remove(dir.filePath("registry.reg"));
        // An empty entry skips storing, so that case runs with nothing stored.
        if (*guardado) guardar_idioma(guardado);
        const auto antes = idioma_guardado();
        DialogoVisto visto;
        // Quit returns no table and leaves the stored value as it was, even an invalid one such as
        // "0" or "7".
        EXPECT_FALSE(asignar(responder_dialogo(visto, Respuesta::Quit)).has_value());
        EXPECT_TRUE(visto.visto);
        EXPECT_EQ(idioma_guardado(), antes);
        EXPECT_TRUE(popups.empty());
    }
}

TEST_F(Tabla, ChoiceIsStoredBeforeTheSectionIsLoaded) {
    escribir_ini(seccion("Uno", 3, "uno ") + seccion("Dos", 3, "dos "));
    DialogoVisto visto;
    auto responder = responder_dialogo(visto, Respuesta::Ok, 2);
    // The file loses its second section while the dialog is open.
    auto tabla = asignar([&] {
        escribir_ini(seccion("Uno", 3, "uno "));
        responder();
    });
    EXPECT_FALSE(tabla.has_value());
    EXPECT_EQ(idioma_guardado(), "2");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Error");
    EXPECT_EQ(popups[0].message,
              "Language section not found at : " + dir.path().toStdString() + "\\language.ini");
}

TEST_F(Tabla, SectionsAreListedInFileOrder) {
    // The names are not in alphabetical order, so answer 3 must pick Media, the third in the file,
    // whose entry 1 is "m 1".
    escribir_ini(seccion("Zeta", 2, "z ") + seccion("Alfa", 2, "a ") + seccion("Media", 2, "m "));
    DialogoVisto visto;
    auto tabla = asignar(responder_dialogo(visto, Respuesta::Ok, 3));
    ASSERT_TRUE(tabla.has_value());
    EXPECT_EQ(visto.nombres, (std::vector<std::string>{"Zeta", "Alfa", "Media"}));
    EXPECT_EQ((*tabla)[1], std::string("m 1"));
    EXPECT_EQ(idioma_guardado(), "3");
}

TEST_F(Tabla, FileWithoutSectionsShowsAnEmptyDialog) {
    // A key before any section belongs to none, so the file lists no languages.
    escribir_ini("; nothing but a comment\n0000 = before any section\n");
    int numero = -1;
    Veko_NumeroDeIdiomas(&numero);
    EXPECT_EQ(numero, 0);
    // With an empty ring, OK and Quit alike return no table and store nothing.
    for (Respuesta r : {Respuesta::Ok, Respuesta::Quit}) {
        SCOPED_TRACE(int(r));
        DialogoVisto visto;
        EXPECT_FALSE(asignar(responder_dialogo(visto, r)).has_value());
        EXPECT_TRUE(visto.visto);
        EXPECT_TRUE(visto.nombres.empty());
        EXPECT_EQ(idioma_guardado(), std::nullopt);
        EXPECT_TRUE(popups.empty());
    }
}

TEST_F(Tabla, ReadingStopsAtTheFirstMissingKey) {
    std::string ini = "[Uno]\n";
    // Key 11 is left out; 12 and 13 follow it.
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}) {
        char clave[16];
        std::snprintf(clave, sizeof clave, "%04d", k);
        ini += std::string(clave) + "=t" + std::to_string(k) + "\n";
    }
    escribir_ini(ini);
    guardar_idioma("1");
    auto tabla = asignar();
    ASSERT_TRUE(tabla.has_value());
    // Thirteen keys give thirteen slots, 0 to 12, but reading stops at the missing 0011, so slots
    // 11 and 12 stay empty although 0012 exists, and 0013 has no slot at all.
    ASSERT_EQ(tabla->size(), 13u); // one slot per item
    for (int k = 0; k <= 10; ++k)
        EXPECT_EQ((*tabla)[k], "t" + std::to_string(k));
    EXPECT_FALSE((*tabla)[11].has_value());
    EXPECT_FALSE((*tabla)[12].has_value());

    // Copied into the shared table to show that texto_etiqueta gives "" both for an empty slot
    // (12) and for one past the end (13).
    etiqueta = *tabla;
    EXPECT_EQ(texto_etiqueta(10), "t10");
    EXPECT_EQ(texto_etiqueta(12), "");
    EXPECT_EQ(texto_etiqueta(13), "");
    etiqueta.clear();
}

// A text the chosen section lacks (a gap, an empty value, a section cut
// short) comes from the same key in the other sections, in file order; the
// table itself keeps what the chosen section gives.
TEST_F(Tabla, MissingTextsComeFromTheSameKeyInAnotherSection) {
    // Uno has an empty 0001 and skips 0003; Dos stops after 0003; Tres runs to 0005, then jumps to
    // 0441.
    escribir_ini("[Uno]\n0000=uno0\n0001=\n0002=uno2\n0004=uno4\n"
                 "[Dos]\n0000=dos0\n0001=dos1\n0002=dos2\n0003=dos3\n"
                 "[Tres]\n0000=tres0\n0001=tres1\n0002=tres2\n0003=tres3\n0004=tres4\n"
                 "0005=tres5\n0441=tres441\n");
    guardar_idioma("1");
    auto tabla = asignar();
    ASSERT_TRUE(tabla.has_value());
    // Uno's four keys before its gap give four slots; the empty 0001 is kept as "" and slot 3
    // stays empty.
    ASSERT_EQ(tabla->size(), 4u);
    EXPECT_EQ((*tabla)[1], "");
    EXPECT_FALSE((*tabla)[3].has_value());

    const TablaTextos antes = etiqueta;
    etiqueta = *tabla;
    const struct {
        int k;
        const char* esperado;
    } casos[] = {
        {0, "uno0"},  {1, "dos1"},  {2, "uno2"},
        {3, "dos3"},  {4, "tres4"}, // after the gap in Uno, and beyond what Dos gives
        {5, "tres5"}, {6, ""},      // nobody has it
        {441, "Yes"},               // Tres stops reading at its gap: the built-in wording
    };
    // Lookups go Uno, then Dos, then Tres: 1 comes from Dos because Uno's value is empty, and 4
    // comes from Tres because Uno's 0004 lies after its gap and Dos stops at 0003.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(texto_etiqueta(c.k), c.esperado);
    }
    etiqueta = antes;
}

// The shipped English wording is what an empty table falls back to.
TEST_F(Tabla, BuiltInTextsAreTheShippedEnglishWording) {
    platform::setProjectDirOverride("");
    guardar_idioma("2");
    // The table loaded with language 2 stored is the reference that the built-in texts must match.
    auto ingles = asignar();
    ASSERT_TRUE(ingles.has_value());
    const TablaTextos antes = etiqueta;
    // An empty table leaves texto_etiqueta nothing but its built-in wording.
    etiqueta = {};
    // Titles, messages, buttons and confirmed names of the popups and dialogs.
    for (int k : {1,   7,   20,  21,  24,  72,  86,  225, 260, 345, 405,
                  441, 458, 489, 505, 557, 566, 570, 573, 574, 575}) {
        SCOPED_TRACE(k);
        ASSERT_TRUE((*ingles)[static_cast<std::size_t>(k)].has_value());
        // Compared with the plain form, since texto_etiqueta strips access-key marks.
        EXPECT_EQ(texto_etiqueta(k), sin_tecla(*(*ingles)[static_cast<std::size_t>(k)]));
    }
    etiqueta = antes;
}

TEST_F(Tabla, TextsAreDecoded) {
    // Spaces around = are trimmed, \n becomes a newline, \x41 a single byte, surrounding quotes
    // are removed and \" gives a quote.
    escribir_ini("[Uno]\n0000 = first\\nsecond\n0001 = \\x41\n0002 = \"quoted\"\n"
                 "0003 = say \\\"hi\\\"\n");
    guardar_idioma("1");
    auto tabla = asignar();
    ASSERT_TRUE(tabla.has_value());
    ASSERT_EQ(tabla->size(), 4u);
    EXPECT_EQ((*tabla)[0], std::string("first\nsecond"));
    EXPECT_EQ((*tabla)[1], std::string("A"));
    EXPECT_EQ((*tabla)[2], std::string("quoted"));
    EXPECT_EQ((*tabla)[3], std::string("say \"hi\""));
}

TEST_F(Tabla, ConfiguredFontAsksForARestartFirst) {
    const char* clave = "SOFTWARE\\National Instruments\\CVI Run-Time Engine\\cvirte";
    const char* fuentes[] = {"DialogFontName", "MessageBoxFontName", "AppFontName", "MenuFontName",
                             "EditorFontName"};
    for (const char* f : fuentes)
        WT_RegWriteString(WT_KEY_HKLM, clave, f, "Courier");
    escribir_ini(seccion("Uno", 2, "uno "));
    guardar_idioma("0"); // would open the dialog

    // The font check comes before any dialog: even with "0" stored, which would open one, no
    // scheduled callback runs.
    EXPECT_FALSE(asignar().has_value());
    EXPECT_EQ(guion.ejecutados(), 0); // no dialog
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Restart");
    EXPECT_EQ(popups[0].message, "You must restart your software\nto apply language configuration");
    for (const char* f : fuentes) {
        SCOPED_TRACE(f);
        // "unchanged" is replaced only by a successful read, so "" shows that each setting was
        // cleared rather than missing.
        std::string valor = "unchanged";
        EXPECT_EQ(WT_RegReadString(WT_KEY_HKLM, clave, f, valor, 300, nullptr), 0);
        EXPECT_EQ(valor, "");
    }
    EXPECT_EQ(idioma_guardado(), "0");

    // The next time the check passes.
    guardar_idioma("1");
    popups.clear();
    EXPECT_TRUE(asignar().has_value());
    EXPECT_TRUE(popups.empty());
}

TEST_F(Tabla, MissingLanguageFileIsReported) {
    guardar_idioma("1");
    EXPECT_FALSE(asignar().has_value());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Error");
    EXPECT_EQ(popups[0].message, "File not found : " + ruta_ini());

    int numero = -1;
    // The stale name shows that the list is emptied, not left as it was, when the file is missing.
    std::vector<std::string> nombres{"stale"};
    Veko_NumeroDeIdiomas(&numero);
    Veko_ObtenerIdiomas(nombres);
    EXPECT_EQ(numero, 0);
    EXPECT_TRUE(nombres.empty());
}

TEST_F(Tabla, NamesAreCutToTwentyLanguagesOfNinetyNineCharacters) {
    // A 150-character first name exercises the cut to 99 characters.
    const std::string largo(150, 'n');
    std::string ini = seccion(largo, 1, "x");
    for (int i = 2; i <= 25; ++i)
        ini += seccion("L" + std::to_string(i), 1, "x");
    escribir_ini(ini);

    int numero = 0;
    std::vector<std::string> nombres;
    Veko_NumeroDeIdiomas(&numero);
    Veko_ObtenerIdiomas(nombres);
    // The count covers all 25 sections, while the list of names stops at 20.
    EXPECT_EQ(numero, 25);
    ASSERT_EQ(nombres.size(), 20u);
    EXPECT_EQ(nombres[0], std::string(99, 'n'));
    EXPECT_EQ(nombres[19], "L20");

    // A stored language beyond the twenty listed still loads.
    guardar_idioma("25");
    EXPECT_TRUE(asignar().has_value());
    EXPECT_EQ(guion.ejecutados(), 0);
}

// The shipped file gives every language all the entries the program uses.
TEST_F(Tabla, ShippedLanguageFileIsComplete) {
    platform::setProjectDirOverride("");
    int numero = 0;
    Veko_NumeroDeIdiomas(&numero);
    ASSERT_GE(numero, 2);
    // Each language from 1 to the count is stored and loaded in turn.
    for (int n = 1; n <= numero; ++n) {
        SCOPED_TRACE(n);
        guardar_idioma(std::to_string(n));
        auto tabla = asignar();
        ASSERT_TRUE(tabla.has_value());
        // Entries 0 to 575 must all be present, so there must be at least 576 slots.
        ASSERT_GE(tabla->size(), 576u);
        for (int k = 0; k <= 575; ++k)
            EXPECT_TRUE((*tabla)[k].has_value()) << "entry " << k;
    }
    EXPECT_TRUE(popups.empty());
}

} // namespace
} // namespace plova_test
