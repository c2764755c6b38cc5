// Recording to CSV. One line per complete cycle: the local time in ISO 8601
// with its offset from UTC, the identity that answered, and the 29 values
// with a dot for the decimals whatever the locale. Each line is built whole
// and written in one go, so a failure or a kill leaves whole lines only.
// A file whose first line is this header is continued; one with any other
// first line is left alone and the operator asked for another file.
#include "app/registro.h"

#include "app/callbacks.h"
#include "app/globales.h"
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

namespace {

// RFC 4180 line end, which spreadsheets and CSV readers all take.
constexpr const char* FIN_LINEA = "\r\n";

std::string fichero_registro; // empty while not recording
int panel_registro = 0;       // the measurement panel that records

// Recording belongs to the panel that started it: a panel discarded some
// other way than by its exit control takes it along.
bool registrando(int panel) {
    if (!fichero_registro.empty() && panel_registro != panel) fichero_registro.clear();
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

// Readies `ruta` to take this recording's lines: a new or empty file gets
// the header, a file that starts with it is continued. False when the
// operator has been told why it cannot.
bool preparar(const std::string& ruta) {
    const std::string cabecera = cabecera_registro();
    std::string primera, motivo;
    const int leida = ReadFirstLine(ruta, primera, motivo);
    if (leida < 0) {
        avisar(TXT_NO_SE_PUEDE_REGISTRAR, ruta, motivo);
        return false;
    }
    if (leida == 1) {
        if (primera == cabecera) return true;
        avisar(TXT_FICHERO_OTROS_DATOS, ruta, "");
        return false;
    }
    if (AppendToFile(ruta, cabecera + FIN_LINEA, motivo) != 0) {
        avisar(TXT_NO_SE_PUEDE_REGISTRAR, ruta, motivo);
        return false;
    }
    return true;
}

std::string nombre_propuesto() {
    const std::tm hoy = platform::localNow();
    char nombre[64];
    std::snprintf(nombre, sizeof nombre, "plova_%d_%04d%02d%02d.csv", identidad, hoy.tm_year + 1900,
                  hoy.tm_mon + 1, hoy.tm_mday);
    return nombre;
}

} // namespace

std::string campo_csv(const std::string& texto) {
    if (texto.find_first_of(",\"\r\n") == std::string::npos) return texto;
    std::string citado = "\"";
    for (char c : texto) {
        if (c == '"') citado += '"';
        citado += c;
    }
    return citado + "\"";
}

std::string cabecera_registro() {
    std::string linea =
        campo_csv(texto_etiqueta(TXT_FECHA_HORA)) + "," + campo_csv(texto_etiqueta(TXT_IDENTIDAD));
    for (const Magnitud& m : MAGNITUDES)
        linea += "," + campo_csv(nombre_con_unidad(m));
    return linea;
}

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
    if (AppendToFile(fichero_registro, linea_registro(hora, identidad, valores) + FIN_LINEA,
                     motivo) == 0)
        return;
    const std::string ruta = fichero_registro;
    fichero_registro.clear();
    mostrar_estado(panel_salidas);
    avisar(TXT_REGISTRO_DETENIDO, ruta, motivo);
}

void terminar_registro() {
    fichero_registro.clear();
}

int registrar_medidas(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (registrando(panel)) {
        fichero_registro.clear();
        mostrar_estado(panel);
        return 0;
    }
    std::string ruta;
    if (FileSelectPopup("", nombre_propuesto(), texto_etiqueta(TXT_FICHEROS_CSV) + " (*.csv)",
                        texto_etiqueta(TXT_FICHERO_REGISTRO), true, ruta) != 1)
        return 0;
    if (!preparar(ruta)) return 0;
    fichero_registro = ruta;
    panel_registro = panel;
    mostrar_estado(panel);
    return 0;
}
