// The panels a long operation shows: its progress (the step under way, a bar
// and Cancel) and the results panel that tells what it found.
#pragma once

#include <string>

// Handle of the results panel while it is shown, else 0.
extern int panel_resultados;

// A long operation's progress panel. The panel is shown (modal) while the
// object lives. Cancel is a press on the panel, held while the exchange under
// way runs: seguir() sees it.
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

// The popup of a cancelled operation: what it had done.
void avisar_cancelado(const Progreso& p, const std::string& que_queda);

// Shows the results panel (modal) with `titulo` and `texto`; the CSV button
// only for a send to several devices.
void mostrar_resultados(const std::string& titulo, const std::string& texto, bool con_csv);
