// Send to several devices: the panel's calendar to each identity of a list on
// one line (an RS-485 bus or a TCP gateway), each read back and compared, and
// a result per identity that the operator can keep as CSV. A device that
// fails is reported in its row and the others go on.
#include "app/paneles/calendario.h"

#include "app/callbacks.h"
#include "app/herramientas/progreso.h"
#include "app/herramientas/registro.h"
#include "app/nucleo/globales.h"
#include "app/nucleo/guardar_fichero.h"
#include "app/nucleo/lista_identidades.h"
#include "app/plova.h"
#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "link/transaccion.h"
#include "platform/ui.h"

#include <cstdio>

namespace {

enum class Resultado { Verificado, Difiere, SinRespuesta, Rechazado, Cancelado, NoHecho };
struct Fila {
    int identidad;
    Resultado resultado;
    int escritos = 0;     // blocks the device took before the send stopped
    int excepcion = 0;    // Rechazado: the exception code of the device's reply
    bool leyendo = false; // stopped while reading back, every block written
};
std::vector<Fila> resultados;

// What happened to one device. A send that stopped part-way says after how
// many blocks: the device then holds a mixed calendar.
std::string texto_resultado(const Fila& f) {
    std::string s;
    switch (f.resultado) {
    case Resultado::Verificado:
        return texto_etiqueta(TXT_ENVIADO_VERIFICADO);
    case Resultado::Difiere:
        return texto_etiqueta(TXT_DIFIERE);
    case Resultado::NoHecho:
        return texto_etiqueta(TXT_NO_HECHO);
    case Resultado::SinRespuesta:
        s = texto_etiqueta(TXT_SIN_RESPUESTA);
        break;
    case Resultado::Rechazado:
        s = con_valores(texto_etiqueta(TXT_RECHAZADO), {std::to_string(f.excepcion)});
        break;
    case Resultado::Cancelado:
        s = texto_etiqueta(TXT_CANCELADO);
        break;
    }
    if (f.leyendo) return con_valores(texto_etiqueta(TXT_SIN_VERIFICAR), {s});
    if (f.escritos == 0) return s;
    return con_valores(texto_etiqueta(TXT_TRAS_BLOQUES),
                       {s, std::to_string(f.escritos), std::to_string(BLOQUES_CALENDARIO)});
}

std::string tabla() {
    char fila[32];
    std::snprintf(fila, sizeof fila, "%-10s", texto_etiqueta(TXT_IDENTIDAD).c_str());
    std::string s = fila + std::string(" ") + texto_etiqueta(TXT_RESULTADO);
    for (const Fila& f : resultados) {
        std::snprintf(fila, sizeof fila, "\n%10d ", f.identidad);
        s += fila + texto_resultado(f);
    }
    return s;
}

std::string csv() {
    std::string s = campo_csv(texto_etiqueta(TXT_IDENTIDAD)) + "," +
                    campo_csv(texto_etiqueta(TXT_RESULTADO)) + "\r\n";
    for (const Fila& f : resultados)
        s += std::to_string(f.identidad) + "," + campo_csv(texto_resultado(f)) + "\r\n";
    return s;
}

// Sends the calendar to `identidad` and reads it back.
Fila enviar_a_uno(Progreso& p, const BloquesCalendario& bloques) {
    const std::string prefijo =
        texto_etiqueta(TXT_IDENTIDAD) + " " + std::to_string(identidad) + ": ";
    Fila f{identidad, Resultado::Verificado};
    BloquesCalendario leidos;
    FinTransferencia fin = escribir_bloques(p, prefijo, bloques, f.escritos);
    if (fin == FinTransferencia::Hecho) {
        f.leyendo = true;
        fin = leer_bloques(p, prefijo, leidos);
    }
    if (fin == FinTransferencia::Cancelado) {
        f.resultado = Resultado::Cancelado;
    } else if (fin == FinTransferencia::Fallo) {
        // The failed exchange was the last one: its reply tells whether the
        // device refused or said nothing.
        f.excepcion = codigo_excepcion_modbus();
        f.resultado = f.excepcion != 0 ? Resultado::Rechazado : Resultado::SinRespuesta;
    } else {
        f.leyendo = false;
        f.resultado =
            diferencias_calendario(calendario_panel, decodificar_calendario(leidos)).empty()
                ? Resultado::Verificado
                : Resultado::Difiere;
    }
    return f;
}

} // namespace

int enviar_a_varios(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    std::string escrito;
    GetCtrlVal(panel_salidas, TARIFF_FLEET_IDS, escrito);
    const ListaIdentidades lista = leer_identidades(escrito);
    if (lista.error != ErrorIdentidades::Ninguno) {
        static constexpr int CAUSAS[] = {0, TXT_ERR_NUMERO, TXT_ERR_AL_REVES, TXT_ERR_REPETIDA,
                                         TXT_ERR_VACIA};
        MessagePopup(texto_etiqueta(TXT_LISTA_NO_VALIDA),
                     texto_etiqueta(CAUSAS[static_cast<int>(lista.error)]) + " (" +
                         texto_etiqueta(TXT_POSICION) + " " + std::to_string(lista.posicion) + ")");
        return 0;
    }
    if (!calendario_listo()) return 0;

    const BloquesCalendario bloques = codificar_calendario(calendario_panel);
    const int antes = identidad;
    resultados.clear();
    {
        const int por_equipo = 2 * BLOQUES_CALENDARIO;
        Progreso p(por_equipo * static_cast<int>(lista.identidades.size()));
        for (std::size_t n = 0; n < lista.identidades.size(); ++n) {
            identidad = lista.identidades[n];
            resultados.push_back(p.cancelado() ? Fila{identidad, Resultado::NoHecho}
                                               : enviar_a_uno(p, bloques));
            // A silent device's missing exchanges still move the bar.
            while (p.hechos() < por_equipo * static_cast<int>(n + 1) && !p.cancelado())
                p.hecho();
        }
    }
    identidad = antes;
    mostrar_resultados(texto_etiqueta(TXT_ENVIO_VARIOS), tabla(), true);
    return 0;
}

int guardar_csv_varios(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    std::string ruta;
    if (FileSelectPopup("", "identidades.csv", "CSV (*.csv)", texto_etiqueta(TXT_GUARDAR_CSV), true,
                        ruta) != 1)
        return 0;
    guardar_fichero_elegido(ruta, csv());
    return 0;
}
