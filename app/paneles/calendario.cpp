// The whole tariff calendar on the tariff panel: read it all from the device,
// send it all (and read it back), compare it with the device, keep it in a
// file, and put the band list being edited into it.
#include "app/paneles/calendario.h"

#include "app/callbacks.h"
#include "app/herramientas/progreso.h"
#include "app/nucleo/globales.h"
#include "app/nucleo/guardar_fichero.h"
#include "app/paneles/tarifa.h"
#include "app/plova.h"
#include "device/bloques_calendario.h"
#include "device/fichero_calendario.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/puerto.h"
#include "link/transaccion.h"
#include "platform/text_files.h"
#include "platform/ui.h"

#include <cstdio>
#include <filesystem>

Calendario calendario_panel;
bool calendario_cargado = false;

namespace {

// A calendar file is a few kilobytes; anything much larger is not one.
constexpr long MAX_FICHERO = 1 << 20;
constexpr const char* NOMBRE_FICHERO = "calendario.json";

std::string carpeta_ficheros; // where the last calendar file was

// What the state line says: a text table entry and what follows it (a device's
// identity, a file's name), so it comes back in the language in use.
struct Estado {
    int entrada = TXT_SIN_CALENDARIO;
    std::string resto;
};
Estado estado;

std::string t(int k) {
    return texto_etiqueta(k);
}

void poner_estado(int entrada, const std::string& resto = "") {
    estado = {entrada, resto};
    SetCtrlVal(panel_salidas, TARIFF_CALENDAR_STATE,
               texto_etiqueta(entrada) + (resto.empty() ? "" : " " + resto));
}

std::string nombre_de(const std::string& ruta) {
    return std::filesystem::path(ruta).filename().string();
}

void recordar_carpeta(const std::string& ruta) {
    carpeta_ficheros = std::filesystem::path(ruta).parent_path().string();
}

std::string dos_cifras(int a, char sep, int b) {
    char s[16];
    std::snprintf(s, sizeof s, "%02d%c%02d", a, sep, b);
    return s;
}

// The list the band list shows now: the season table in season mode,
// otherwise the day profile TARIFF_PROFILE names. Sets perfil as a read does.
std::vector<Tramo>* lista_elegida(Calendario& c) {
    GetCtrlVal(panel_salidas, TARIFF_PROFILE, perfil);
    if (estado_perfil == 1) {
        perfil = 0;
        return &c.temporadas;
    }
    if (perfil < 1 || perfil > NUM_PERFILES) return nullptr;
    return &c.perfiles[static_cast<std::size_t>(perfil - 1)];
}

// Shows the store's list for the present mode and profile, and its weekend
// profile, as a read of that list would: the table, the band store, the band
// count and the profile it is.
void mostrar_calendario() {
    vaciar_lista();
    if (const auto* lista = lista_elegida(calendario_panel)) {
        for (const Tramo& b : *lista)
            anadir_tramo(b);
    }
    mostrar_perfil_de_la_lista();
    lista_sin_valor = false;
    perfilf = calendario_panel.finde;
    SetCtrlVal(panel_salidas, TARIFF_WEEKEND, perfilf);
}

void tomar_calendario(const Calendario& c, int entrada, const std::string& resto) {
    calendario_panel = c;
    calendario_cargado = true;
    mostrar_calendario();
    poner_estado(entrada, resto);
}

std::string texto_lado(DiferenciaCalendario::Que que, const std::optional<Tramo>& b) {
    if (!b) return t(TXT_NINGUNO);
    if (que == DiferenciaCalendario::Que::Temporada)
        return dos_cifras(b->segundo, '/', b->primero) + " " + t(TXT_PERFIL) + " " +
               std::to_string(b->tercero);
    return dos_cifras(b->primero, ':', b->segundo) + " " + t(TXT_TARIFA) + " " +
           std::to_string(b->tercero);
}

// The file counts from 0, the panel from 1: "Day profile 3, band 2" beside
// profiles[2].bands[1], so the operator finds the place on either.
std::string texto_posicion(const PosicionCalendario& p) {
    std::string s;
    if (p.perfil > 0) s = t(TXT_PERFIL_DIARIO) + " " + std::to_string(p.perfil);
    if (p.temporada > 0) s = t(TXT_TEMPORADA) + " " + std::to_string(p.temporada);
    if (p.tramo > 0) s += (s.empty() ? "" : ", ") + t(TXT_TRAMO) + " " + std::to_string(p.tramo);
    return s;
}

std::string texto_error(const ErrorCalendario& e) {
    static constexpr int CAUSAS[] = {
        TXT_ERR_SINTAXIS, TXT_ERR_FALTA,    TXT_ERR_TIPO,        TXT_ERR_RANGO, TXT_ERR_FORMATO,
        TXT_ERR_VERSION,  TXT_ERR_CANTIDAD, TXT_ERR_DESCONOCIDO, TXT_ERR_HORA,  TXT_ERR_FECHA};
    std::string s = t(CAUSAS[static_cast<int>(e.causa)]);
    if (!e.lugar.empty()) s += ": " + e.lugar;
    if (const std::string posicion = texto_posicion(e.posicion); !posicion.empty())
        s += " (" + posicion + ")";
    if (e.linea > 0) s += " (" + t(TXT_LINEA) + " " + std::to_string(e.linea) + ")";
    if (!e.detalle.empty()) s += "\n" + e.detalle;
    return s;
}

// Reads the whole calendar of `identidad`; on success into `c`. A failure
// has been told (one popup), a cancel too, with `sin_cambios` after what was done.
bool leer_del_equipo(Calendario& c, const std::string& sin_cambios) {
    Progreso p(BLOQUES_CALENDARIO);
    BloquesCalendario b;
    const FinTransferencia fin = leer_bloques(p, "", b);
    p.cerrar();
    switch (fin) {
    case FinTransferencia::Hecho:
        c = decodificar_calendario(b);
        return true;
    case FinTransferencia::Fallo:
        mostrar_error_sin_respuesta();
        return false;
    case FinTransferencia::Cancelado:
        avisar_cancelado(p, sin_cambios);
        return false;
    }
    return false;
}

} // namespace

std::string nombre_bloque(int i) {
    if (i == BLOQUE_TEMPORADAS) return t(TXT_TEMPORADAS);
    if (i == BLOQUE_FINDE) return t(TXT_PERFIL_FINDE);
    return t(TXT_PERFIL_DIARIO) + " " + std::to_string(i + 1);
}

namespace {

// A whole calendar, block by block: before each exchange the step's name
// (`prefijo`, `verbo`, the block), a Cancel seen between exchanges and during
// one. `intercambio(i)` moves block i and says 0 when it went through;
// `hechos` counts the blocks that did.
template <typename Intercambio>
FinTransferencia por_bloques(Progreso& p, const std::string& prefijo, int verbo, int& hechos,
                             Intercambio intercambio) {
    hechos = 0;
    for (int i = 0; i < BLOQUES_CALENDARIO; ++i) {
        if (!p.seguir(prefijo + t(verbo) + " " + nombre_bloque(i)))
            return FinTransferencia::Cancelado;
        if (intercambio(i) != 0)
            return p.cancelado_ahora() ? FinTransferencia::Cancelado : FinTransferencia::Fallo;
        ++hechos;
        p.hecho();
    }
    return FinTransferencia::Hecho;
}

} // namespace

FinTransferencia leer_bloques(Progreso& p, const std::string& prefijo, BloquesCalendario& b) {
    int leidos = 0;
    return por_bloques(p, prefijo, TXT_LEYENDO, leidos,
                       [&b](int i) { return leer_bloque_calendario(Puerto, identidad, i, b); });
}

FinTransferencia escribir_bloques(Progreso& p, const std::string& prefijo,
                                  const BloquesCalendario& b, int& escritos) {
    return por_bloques(p, prefijo, TXT_ESCRIBIENDO, escritos,
                       [&b](int i) { return escribir_bloque_calendario(Puerto, identidad, i, b); });
}

std::string causa_fallo() {
    const int codigo = codigo_excepcion_modbus();
    if (codigo == 0) return t(TXT_SIN_RESPUESTA);
    return con_valores(t(TXT_RECHAZADO), {std::to_string(codigo)});
}

std::string bloques_escritos(int escritos) {
    if (escritos <= 0) return t(TXT_NADA_ESCRITO);
    std::string s = t(TXT_YA_ESCRITO) + ":";
    for (int i = 0; i < escritos && i < BLOQUES_CALENDARIO; ++i)
        s += (i ? ", " : " ") + nombre_bloque(i);
    return s;
}

std::string texto_diferencias(const std::vector<DiferenciaCalendario>& d) {
    if (d.empty()) return t(TXT_IDENTICO);
    std::string s = t(TXT_DIFERENCIAS) + ":";
    for (const auto& x : d) {
        s += "\n";
        if (x.que == DiferenciaCalendario::Que::Finde) {
            s += t(TXT_PERFIL_FINDE) + ": " + t(TXT_EN_PANEL) + " " + std::to_string(x.finde_a) +
                 "; " + t(TXT_EN_EQUIPO) + " " + std::to_string(x.finde_b);
            continue;
        }
        s += (x.que == DiferenciaCalendario::Que::Temporada
                  ? t(TXT_TEMPORADAS)
                  : t(TXT_PERFIL_DIARIO) + " " + std::to_string(x.perfil)) +
             ", " + t(TXT_TRAMO) + " " + std::to_string(x.tramo + 1) + ": " + t(TXT_EN_PANEL) +
             " " + texto_lado(x.que, x.a) + "; " + t(TXT_EN_EQUIPO) + " " + texto_lado(x.que, x.b);
    }
    return s;
}

bool calendario_listo() {
    if (!calendario_cargado) {
        MessagePopup(t(TXT_ERROR), t(TXT_SIN_CALENDARIO));
        return false;
    }
    if (const auto e = validar_calendario(calendario_panel)) {
        MessagePopup(t(TXT_CALENDARIO_NO_VALIDO), texto_error(*e));
        return false;
    }
    return true;
}

void rotular_calendario(int p) {
    SetCtrlVal(p, TARIFF_CALENDAR_TITLE, t(TXT_CALENDARIO_COMPLETO));
    SetCtrlAttribute(p, TARIFF_READ_ALL, ATTR_LABEL_TEXT, texto_boton(TXT_LEER_TODO));
    SetCtrlAttribute(p, TARIFF_SEND_ALL, ATTR_LABEL_TEXT, texto_boton(TXT_ENVIAR_TODO));
    SetCtrlAttribute(p, TARIFF_COMPARE, ATTR_LABEL_TEXT, texto_boton(TXT_COMPARAR));
    SetCtrlAttribute(p, TARIFF_OPEN_FILE, ATTR_LABEL_TEXT, texto_boton(TXT_ABRIR_FICHERO));
    SetCtrlAttribute(p, TARIFF_SAVE_FILE, ATTR_LABEL_TEXT, texto_boton(TXT_GUARDAR_FICHERO));
    SetCtrlAttribute(p, TARIFF_TAKE_LIST, ATTR_LABEL_TEXT, texto_boton(TXT_TOMAR_LISTA));
    SetCtrlAttribute(p, TARIFF_FLEET_IDS, ATTR_LABEL_TEXT, t(TXT_IDENTIDADES));
    SetCtrlAttribute(p, TARIFF_SEND_FLEET, ATTR_LABEL_TEXT, texto_boton(TXT_ENVIAR_VARIOS));
    if (!calendario_cargado) estado = {};
    SetCtrlVal(p, TARIFF_CALENDAR_STATE,
               t(estado.entrada) + (estado.resto.empty() ? "" : " " + estado.resto));
}

int leer_calendario(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    Calendario c;
    if (!leer_del_equipo(c, t(TXT_CALENDARIO_SIN_CAMBIOS))) return 0;
    tomar_calendario(c, TXT_CALENDARIO_DEL_EQUIPO, std::to_string(identidad));
    return 0;
}

int enviar_calendario(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (!calendario_listo()) return 0;
    BloquesCalendario leidos;
    FinTransferencia fin;
    int escritos = 0;
    Progreso p(2 * BLOQUES_CALENDARIO);
    fin = escribir_bloques(p, "", codificar_calendario(calendario_panel), escritos);
    if (fin == FinTransferencia::Hecho) fin = leer_bloques(p, "", leidos);
    const std::string causa = fin == FinTransferencia::Fallo ? causa_fallo() : "";
    p.cerrar();
    // Stopped part-way, the device keeps the blocks already written beside
    // its old ones: the operator must know which.
    std::string hecho = bloques_escritos(escritos);
    if (escritos > 0 && escritos < BLOQUES_CALENDARIO) hecho += "\n" + t(TXT_CALENDARIO_MEZCLADO);
    if (fin == FinTransferencia::Fallo) {
        if (escritos == 0)
            MessagePopup(t(TXT_ERROR), causa);
        else if (escritos < BLOQUES_CALENDARIO)
            MessagePopup(t(TXT_ERROR), causa + "\n" + hecho);
        else
            MessagePopup(t(TXT_ERROR), causa + "\n" + t(TXT_ESCRITO_SIN_LEER));
        return 0;
    }
    if (fin == FinTransferencia::Cancelado) {
        avisar_cancelado(p, hecho);
        return 0;
    }
    mostrar_resultados(
        t(TXT_VERIFICACION),
        texto_diferencias(diferencias_calendario(calendario_panel, decodificar_calendario(leidos))),
        false);
    return 0;
}

int comparar_calendario(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (!calendario_cargado) {
        MessagePopup(t(TXT_ERROR), t(TXT_SIN_CALENDARIO));
        return 0;
    }
    Calendario del_equipo;
    if (!leer_del_equipo(del_equipo, t(TXT_NADA_ESCRITO))) return 0;
    mostrar_resultados(t(TXT_COMPARACION),
                       texto_diferencias(diferencias_calendario(calendario_panel, del_equipo)),
                       false);
    return 0;
}

int abrir_calendario(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    std::string ruta;
    if (FileSelectPopup(carpeta_ficheros, "", t(TXT_FICHERO_CALENDARIO) + " (*.json)",
                        t(TXT_ABRIR_FICHERO), false, ruta) != 1)
        return 0;
    recordar_carpeta(ruta);
    std::string contenido, razon;
    if (ReadTextFile(ruta, MAX_FICHERO, contenido, razon) != 0) {
        MessagePopup(t(TXT_NO_SE_LEE), ruta + "\n" + razon);
        return 0;
    }
    Calendario c;
    if (const auto e = calendario_de_json(contenido, c)) {
        MessagePopup(t(TXT_FICHERO_NO_VALIDO), texto_error(*e) + "\n" + ruta);
        return 0;
    }
    tomar_calendario(c, TXT_CALENDARIO_DEL_FICHERO, nombre_de(ruta));
    return 0;
}

int guardar_calendario(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (!calendario_listo()) return 0;
    std::string ruta;
    if (FileSelectPopup(carpeta_ficheros, NOMBRE_FICHERO, t(TXT_FICHERO_CALENDARIO) + " (*.json)",
                        t(TXT_GUARDAR_FICHERO), true, ruta) != 1)
        return 0;
    recordar_carpeta(ruta);
    if (!guardar_fichero_elegido(ruta, calendario_a_json(calendario_panel))) return 0;
    poner_estado(TXT_CALENDARIO_GUARDADO, nombre_de(ruta));
    return 0;
}

int tomar_lista(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    // A list a failed read left is not the device's: it would go out with the calendar.
    if (!lista_para_enviar()) return 0;
    Calendario c = calendario_panel;
    if (auto* lista = lista_elegida(c)) {
        lista->clear();
        for (int i = 0; i < tramo && i < MAX_TRAMOS; ++i)
            lista->push_back(tramo_guardado(i));
    }
    GetCtrlVal(panel_salidas, TARIFF_WEEKEND, c.finde);
    calendario_panel = c;
    calendario_cargado = true;
    mostrar_perfil_de_la_lista();
    poner_estado(TXT_CALENDARIO_DEL_PANEL);
    return 0;
}
