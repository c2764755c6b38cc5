/*
 * Finds language.ini in the program's directory and reads it with the ini reader. Each public call
 * reads the file afresh, so its answer reflects the file at that moment. The count covers all
 * sections, while the names stop at 20.
 */
#include "i18n/fichero_idiomas.h"

#include "platform/util.h"

#include <cstddef>

namespace {

constexpr std::size_t MAX_IDIOMAS = 20;
constexpr std::size_t MAX_NOMBRE_IDIOMA = 99;
constexpr const char* FICHERO_IDIOMAS = "language.ini";

// The language file sits beside the executable, reached with the file
// system's separator.
#ifdef _WIN32
constexpr char SEPARADOR = '\\';
#else
constexpr char SEPARADOR = '/';
#endif

} // namespace

std::string directorio_programa() {
    std::string dir;
    GetProjectDir(dir);
    return dir;
}

std::string ruta_idiomas(const std::string& dir) {
    return dir + SEPARADOR + FICHERO_IDIOMAS;
}

FicheroIdiomas leer_fichero_idiomas() {
    FicheroIdiomas ini(Ini_New(0), Ini_Dispose);
    // An Ini_New failure and a negative read result both leave an empty pointer, so callers see
    // one outcome.
    if (ini && Ini_ReadFromFile(ini.get(), ruta_idiomas(directorio_programa())) < 0) ini.reset();
    return ini;
}

int Veko_NumeroDeIdiomas(int* numero) {
    // A null pointer gets nothing written and still returns 0.
    if (numero == nullptr) return 0;
    *numero = 0;
    if (FicheroIdiomas ini = leer_fichero_idiomas()) *numero = Ini_NumberOfSections(ini.get());
    return 0;
}

int Veko_ObtenerIdiomas(std::vector<std::string>& nombres) {
    nombres.clear();
    FicheroIdiomas ini = leer_fichero_idiomas();
    if (!ini) return 0;
    const int secciones = Ini_NumberOfSections(ini.get());
    // Stops at 20 names or at the first section whose name cannot be had; later sections are left
    // out.
    for (int k = 1; k <= secciones && nombres.size() < MAX_IDIOMAS; ++k) {
        std::string nombre;
        if (Ini_NthSectionName(ini.get(), k, nombre) < 1) break;
        nombres.push_back(nombre.substr(0, MAX_NOMBRE_IDIOMA));
    }
    return 0;
}
