// The tariff panel's whole-calendar tools: the calendar store, what moves a
// calendar between the store, the device and files, and the progress and
// results panels they show. The band-list operations (tarifa.h) work as
// they always did; only Read all, Open file and Put band list into calendar
// touch what the band list shows.
#pragma once

#include "device/calendario.h"

#include <string>
#include <vector>

// The panel's calendar store, and whether it holds one yet (read from a
// device, opened from a file or built from the band list).
extern Calendario calendario_panel;
extern bool calendario_cargado;
// Handle of the results panel while it is shown, else 0.
extern int panel_resultados;

// Puts the whole-calendar controls' texts on the tariff panel (it opens with them).
void rotular_calendario(int panel);

// A long operation's progress panel: the step under way, a bar and Cancel.
// The panel is shown (modal) while the object lives. Cancel is a press on the
// panel, held while the exchange under way runs: seguir() sees it.
class Progreso {
  public:
    explicit Progreso(int total);
    ~Progreso();
    Progreso(const Progreso&) = delete;
    Progreso& operator=(const Progreso&) = delete;

    // Before an exchange: shows `paso` and returns true, or returns false
    // (and counts as cancelled) once the operator has pressed Cancel.
    bool seguir(const std::string& paso);
    // One exchange done: the bar moves on.
    void hecho();
    // After a failed exchange: whether Cancel was pressed meanwhile (the
    // failure is then the operator's cancel, not the device's).
    bool cancelado_ahora();
    bool cancelado() const { return cancelado_; }
    // Takes the panel down before the operation says how it ended.
    void cerrar();
    int hechos() const { return hechos_; }
    int total() const { return total_; }

  private:
    int panel_ = 0;
    int total_ = 0;
    int hechos_ = 0;
    bool cancelado_ = false;
};

// Exchanges of a whole calendar: 8 day profiles, the season table, the
// weekend profile, one block per exchange.
constexpr int BLOQUES_CALENDARIO = NUM_PERFILES + 2;
// Name of block i (0-based) as the operator reads it: "Day profile 3".
std::string nombre_bloque(int i);

enum class FinTransferencia { Hecho, Fallo, Cancelado };
// Reads the calendar of `identidad` into `b`, block by block; `prefijo` goes
// before each step's text.
FinTransferencia leer_bloques(Progreso& p, const std::string& prefijo, BloquesCalendario& b);
// Writes `b` to `identidad`, block by block; `escritos` counts the blocks
// the device took.
FinTransferencia escribir_bloques(Progreso& p, const std::string& prefijo,
                                  const BloquesCalendario& b, int& escritos);

// What became of the exchange that just ended a transfer with Fallo, as the
// operator reads it: "Refused (exception 2)" when the device answered it
// with an exception (the code is the reply's), otherwise "No answer". Asked
// right after the transfer, before any other exchange.
std::string causa_fallo();
// The blocks a send wrote before it stopped: "Already written to the
// device: Day profile 1, Day profile 2", or that nothing was written.
std::string bloques_escritos(int escritos);

// The differences as lines the operator reads ("Day profile 3, band 2: panel
// 06:00 Tariff 1; device none"), or the word for identical when none.
std::string texto_diferencias(const std::vector<DiferenciaCalendario>& d);

// Shows the results panel (modal) with `titulo` and `texto`; the CSV button
// only for a send to several devices.
void mostrar_resultados(const std::string& titulo, const std::string& texto, bool con_csv);
// The popup of a cancelled operation: what it had done.
void avisar_cancelado(const Progreso& p, const std::string& que_queda);
// The store holds a calendar that can go to a device or a file; tells the
// operator why not otherwise.
bool calendario_listo();
