// Test steps run inside whatever event loop the program under test runs: the
// step after one that opens a nested loop (the language dialog) runs inside
// that loop, so it can answer it. A watchdog ends any loop that does not end,
// so a test can never hang.
#pragma once

#include "i18n/dialogo_idioma.h"
#include "platform/ui.h"
#include "platform/ui_seams.h"

#include <QComboBox>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace plova_test {

class Guion {
  public:
    Guion() {
        paso_.setSingleShot(true);
        paso_.setInterval(0);
        QObject::connect(&paso_, &QTimer::timeout, [this] { siguiente(); });
        vigia_.setInterval(30000);
        QObject::connect(&vigia_, &QTimer::timeout, [this] {
            ADD_FAILURE() << "an event loop did not end";
            vigia_.setInterval(500); // then end every loop still running, one by one
            QuitUserInterface(-99);
        });
    }
    ~Guion() { parar(); }
    Guion(const Guion&) = delete;
    Guion& operator=(const Guion&) = delete;

    // Adds a step; steps run in order, from the next event loop on.
    void luego(std::function<void()> paso) { pasos_.push_back(std::move(paso)); }
    void empezar() {
        paso_.start();
        vigia_.start();
    }
    void parar() {
        paso_.stop();
        vigia_.stop();
    }
    int ejecutados() const { return ejecutados_; }
    bool pendientes() const { return !pasos_.empty(); }

  private:
    void siguiente() {
        if (pasos_.empty()) return;
        auto paso = std::move(pasos_.front());
        pasos_.pop_front();
        ++ejecutados_;
        if (!pasos_.empty()) paso_.start(); // may run inside a loop this step opens
        paso();
    }

    QTimer paso_;
    QTimer vigia_;
    std::deque<std::function<void()>> pasos_;
    int ejecutados_ = 0;
};

// What the language dialog showed when a step answered it.
struct DialogoVisto {
    bool visto = false;
    std::string titulo;
    int alto = 0, ancho = 0;
    std::vector<std::string> nombres; // ring items in order
    int valor_inicial = 0;            // ring value when first seen
};

enum class Respuesta { Ok, Quit };

// A step that answers the open language dialog: selects the item with value
// `valor` (0 keeps the selection) and presses OK, or presses Quit. Without a dialog open it fails
// the test and ends the loop it runs in.
inline std::function<void()> responder_dialogo(DialogoVisto& visto, Respuesta respuesta,
                                               int valor = 0) {
    return [&visto, respuesta, valor] {
        if (LANGDLG <= 0) {
            ADD_FAILURE() << "no language dialog is open";
            QuitUserInterface(-98);
            return;
        }
        visto.visto = true;
        if (QWidget* w = platform::panelWidget(LANGDLG)) {
            visto.titulo = w->windowTitle().toStdString();
            visto.alto = w->height();
            visto.ancho = w->width();
        }
        if (auto* anillo = qobject_cast<QComboBox*>(platform::controlWidget(LANGDLG, LANGDLG_RING)))
            for (int i = 0; i < anillo->count(); ++i)
                visto.nombres.push_back(anillo->itemText(i).toStdString());
        GetCtrlVal(LANGDLG, LANGDLG_RING, visto.valor_inicial);
        switch (respuesta) {
        case Respuesta::Ok:
            if (valor != 0) {
                EXPECT_EQ(SetCtrlVal(LANGDLG, LANGDLG_RING, valor), 0);
            }
            EXPECT_EQ(CallCtrlCallback(LANGDLG, LANGDLG_OK, EVENT_COMMIT, 0, 0, nullptr), 0);
            break;
        case Respuesta::Quit:
            EXPECT_EQ(CallCtrlCallback(LANGDLG, LANGDLG_QUIT, EVENT_COMMIT, 0, 0, nullptr), 0);
            break;
        }
    };
}

} // namespace plova_test
