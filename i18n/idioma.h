// The text table: built from the language file, read by entry number
// (i18n/textos.h names the entries).
#pragma once

#include <optional>
#include <string>
#include <vector>

// One slot per item of the chosen language section; slot k holds the text of
// key k (four digits). Slots past a gap in the keys stay empty.
// `respaldo` travels with it: for a key the chosen section gives no text (or
// an empty one), the text of the same key in the first other section of the
// file, in file order, that has one; "" where none has.
struct TablaTextos : std::vector<std::optional<std::string>> {
    using std::vector<std::optional<std::string>>::vector;
    std::vector<std::string> respaldo;
    // The language the operator chose in the language dialog while this
    // table was built; 0 when no dialog was shown.
    int idioma_elegido = 0;
};

// The program-wide text table.
extern TablaTextos etiqueta;

// Entry k as a command button or a menu shows it, with the '&' that marks
// its access key (Alt and the letter after it; "&&" is one '&'). A text
// missing from the chosen section must never leave a popup without its
// buttons or unable to say what it asks, so the first of these that is not
// empty:
//   1. entry k of `etiqueta` (the chosen language);
//   2. the same key in another section of the language file (its respaldo);
//   3. for the entries the program's popups and dialogs show (titles,
//      messages, button texts, confirmed names), their plain English wording,
//      built in;
//   4. an empty text.
const std::string& texto_boton(int k);
// Entry k as every other place shows it (titles, labels, messages, popup
// buttons, files): texto_boton without its access-key marks.
std::string texto_etiqueta(int k);
// `texto` without its access-key marks: "&x" gives "x", "&&" gives "&", and
// a '&' at the end goes.
std::string sin_tecla(const std::string& texto);
// Entry k of `tabla`, a text table of another language, as texto_boton
// gives it (with its marks).
const std::string& texto_de_tabla(const TablaTextos& tabla, int k);

// `texto` with %1, %2, ... replaced by the values, in turn: a text with
// numbers in it whose order the language decides. A placeholder with no
// value stays as it is.
std::string con_valores(const std::string& texto, const std::vector<std::string>& valores);

// The text table of every language of language.ini, in file order; none
// when the file cannot be read. For comparing with what the program wrote
// in another language.
std::vector<TablaTextos> tablas_de_todos_los_idiomas();

// Builds a text table from language.ini in the language stored in the
// registry, showing the language dialog when none valid is stored. Returns
// nothing when it fails; it has told the operator why.
std::optional<TablaTextos> Veko_AsignarIdioma();
