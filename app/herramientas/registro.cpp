// Recording to CSV. One line per complete cycle: the local time in ISO 8601
// with its offset from UTC, the identity that answered, and the 29 values
// with a dot for the decimals whatever the locale. Each line is built whole
// and written in one go, so a failure or a kill leaves whole lines only.
// A file whose first line is this program's header, in any language of the
// language file, is continued once the operator agrees; one with any other
// first line is left alone and the operator asked for another file.
#include "app/herramientas/registro.h"

#include "app/callbacks.h"
#include "app/nucleo/globales.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "platform/text_files.h"
#include "platform/ui.h"
#include "platform/util.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// RFC 4180 line end, which spreadsheets and CSV readers all take.
constexpr const char* FIN_LINEA = "\r\n";

std::string fichero_registro;    // empty while not recording
platform::AppendingFile archivo; // open while recording
int panel_registro = 0;          // the measurement panel that records

// How choosing a file to record in ended.
enum class Eleccion { Lista, OtroNombre, Nada };

void parar() {
    fichero_registro.clear();
    archivo.close();
}

// Recording belongs to the panel that started it: a panel discarded some
// other way than by its exit control takes it along.
bool registrando(int panel) {
    if (!fichero_registro.empty() && panel_registro != panel) parar();
    return !fichero_registro.empty();
}

// The shortest text that reads back as the same float; to_chars ignores the
// locale, so the decimal separator is always a dot.
std::string valor(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
    char texto[32];
    const auto r = std::to_chars(texto, texto + sizeof texto, v);
    return std::string(texto, r.ptr);
}

std::string hora_iso(const std::tm& hora) {
    const platform::LocalInstant instante = platform::instantOf(hora);
    const int desfase = std::abs(instante.utcOffset) / 60;
    char texto[80];
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                  hora.tm_year + 1900, hora.tm_mon + 1, hora.tm_mday, hora.tm_hour, hora.tm_min,
                  hora.tm_sec, instante.utcOffset < 0 ? '-' : '+', desfase / 60, desfase % 60);
    return texto;
}

void mostrar_estado(int panel) {
    const bool activo = registrando(panel);
    SetCtrlAttribute(panel, MEASURE_RECORD, ATTR_LABEL_TEXT,
                     texto_boton(activo ? TXT_DEJAR_REGISTRAR : TXT_REGISTRAR));
    SetCtrlVal(panel, MEASURE_RECORD_FILE,
               activo ? texto_etiqueta(TXT_REGISTRANDO_EN) + " " + fichero_registro
                      : std::string());
}

void avisar(int texto, const std::string& ruta, const std::string& motivo) {
    std::string mensaje = texto_etiqueta(texto) + "\n" + ruta;
    if (!motivo.empty()) mensaje += "\n" + motivo;
    MessagePopup(texto_etiqueta(TXT_ERROR), mensaje);
}

// A header this program writes, in the language in use or in any language
// of the language file: a recording stays this program's after a change
// of language.
bool cabecera_propia(const std::string& linea) {
    return linea == cabecera_registro() ||
           es_cabecera_registro(linea, tablas_de_todos_los_idiomas());
}

// An existing recording is continued, never replaced: the operator is told
// so and may choose another name instead.
Eleccion preguntar_continuar(const std::string& ruta) {
    const int boton = GenericMessagePopup(
        texto_etiqueta(TXT_REGISTRAR), texto_etiqueta(TXT_REGISTRO_EXISTENTE) + "\n" + ruta,
        texto_etiqueta(TXT_SEGUIR_REGISTRO), texto_etiqueta(TXT_OTRO_NOMBRE),
        texto_etiqueta(TXT_CANCELAR), nullptr, 0, 1);
    return boton == 1 ? Eleccion::Lista : boton == 2 ? Eleccion::OtroNombre : Eleccion::Nada;
}

// The first line appended to a file whose last line has no line end would
// be glued to it.
bool terminar_ultima_linea(const std::string& ruta, std::string& motivo) {
    char ultimo = '\n';
    const int leido = ReadLastByte(ruta, ultimo, motivo);
    if (leido < 0) return false;
    if (leido == 0 || ultimo == '\n') return true;
    return AppendToFile(ruta, ultimo == '\r' ? "\n" : FIN_LINEA, motivo) == 0;
}

// Readies `ruta` to take this recording's lines: a new or empty file gets
// the header, a file that starts with this program's header is continued
// when the operator agrees. Lista once the file is ready and open in
// `abierto`; otherwise the operator has been told why, or chose so.
Eleccion preparar(const std::string& ruta, platform::AppendingFile& abierto) {
    std::string primera, motivo;
    const int leida = ReadFirstLine(ruta, primera, motivo);
    if (leida < 0) {
        avisar(TXT_NO_SE_PUEDE_REGISTRAR, ruta, motivo);
        return Eleccion::Nada;
    }
    if (leida == 1) {
        if (!cabecera_propia(primera)) {
            avisar(TXT_FICHERO_OTROS_DATOS, ruta, "");
            return Eleccion::Nada;
        }
        if (const Eleccion e = preguntar_continuar(ruta); e != Eleccion::Lista) return e;
        if (!terminar_ultima_linea(ruta, motivo)) {
            avisar(TXT_NO_SE_PUEDE_REGISTRAR, ruta, motivo);
            return Eleccion::Nada;
        }
    } else if (AppendToFile(ruta, cabecera_registro() + FIN_LINEA, motivo) != 0) {
        avisar(TXT_NO_SE_PUEDE_REGISTRAR, ruta, motivo);
        return Eleccion::Nada;
    }
    if (abierto.open(ruta, motivo) != 0) {
        avisar(TXT_NO_SE_PUEDE_REGISTRAR, ruta, motivo);
        return Eleccion::Nada;
    }
    return Eleccion::Lista;
}

std::string nombre_propuesto() {
    const std::tm hoy = platform::localNow();
    char nombre[64];
    std::snprintf(nombre, sizeof nombre, "plova_%d_%04d%02d%02d.csv", identidad, hoy.tm_year + 1900,
                  hoy.tm_mon + 1, hoy.tm_mday);
    return nombre;
}

} // namespace

std::string linea_registro(const std::tm& hora, int id, const ValoresCiclo& valores) {
    std::string linea = hora_iso(hora) + "," + std::to_string(id);
    for (float v : valores)
        linea += "," + valor(v);
    return linea;
}

void rotular_registro(int panel) {
    mostrar_estado(panel);
}

void registrar_ciclo(const std::tm& hora, const ValoresCiclo& valores) {
    if (!registrando(panel_salidas)) return;
    std::string motivo;
    const int escrito =
        archivo.append(linea_registro(hora, identidad, valores) + FIN_LINEA, motivo);
    if (escrito == 0) return;
    // Written anywhere else, the lines would land in a new file without its
    // header, or in someone else's.
    if (escrito == -2) motivo = texto_etiqueta(TXT_FICHERO_DESAPARECIDO);
    const std::string ruta = fichero_registro;
    parar();
    mostrar_estado(panel_salidas);
    avisar(TXT_REGISTRO_DETENIDO, ruta, motivo);
}

void terminar_registro() {
    parar();
}

int registrar_medidas(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (registrando(panel)) {
        parar();
        mostrar_estado(panel);
        return 0;
    }
    std::string carpeta, nombre = nombre_propuesto(), ruta;
    for (;;) {
        // The dialog does not ask to replace an existing file: it is not
        // replaced, and preparar asks what will be done with it.
        if (FileSelectPopup(carpeta, nombre, texto_etiqueta(TXT_FICHEROS_CSV) + " (*.csv)",
                            texto_etiqueta(TXT_FICHERO_REGISTRO), true, ruta,
                            FILE_SELECT_NO_REPLACE_QUESTION) != 1)
            return 0;
        const Eleccion e = preparar(ruta, archivo);
        if (e == Eleccion::Nada) return 0;
        if (e == Eleccion::Lista) break;
        carpeta = std::filesystem::path(ruta).parent_path().string();
        nombre.clear();
    }
    fichero_registro = ruta;
    panel_registro = panel;
    mostrar_estado(panel);
    return 0;
}
