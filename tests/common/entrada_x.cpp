/*
 * Injects pointer and key events through a separate Xlib connection kept as an untyped pointer, so
 * the header needs no Xlib types; dpy casts it back. Every injecting method returns early without
 * a connection or widget, aims at the centre of the widget in global coordinates, fakes the
 * events, then calls enviar to flush them.
 */
#include "tests/common/entrada_x.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace plova_test {
namespace {

// Casts the untyped handle back to the Xlib display.
Display* dpy(void* d) {
    return static_cast<Display*>(d);
}

} // namespace

EntradaX::EntradaX() {
    // A connection of its own: what it sends is the server's input, not a
    // message to the program's connection.
    Display* d = XOpenDisplay(nullptr);
    int evento = 0, error = 0, mayor = 0, menor = 0;
    // A server without XTest is treated like no server: the connection is closed and valida()
    // reports false, so every method does nothing.
    if (d && !XTestQueryExtension(d, &evento, &error, &mayor, &menor)) {
        XCloseDisplay(d);
        d = nullptr;
    }
    display_ = d;
}

EntradaX::~EntradaX() {
    if (display_) XCloseDisplay(dpy(display_));
}

bool EntradaX::valida() const {
    return display_ != nullptr;
}

void EntradaX::clic(const QWidget* w) {
    if (!display_ || !w) return;
    const QPoint centro = w->mapToGlobal(w->rect().center());
    // Screen -1 means the screen the pointer is on.
    XTestFakeMotionEvent(dpy(display_), -1, centro.x(), centro.y(), CurrentTime);
    // Button 1 is the left button; True presses it, False releases it.
    XTestFakeButtonEvent(dpy(display_), 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy(display_), 1, False, CurrentTime);
    enviar();
}

void EntradaX::arrastrar(const QWidget* desde, const QWidget* hasta) {
    if (!display_ || !desde || !hasta) return;
    const QPoint a = desde->mapToGlobal(desde->rect().center());
    const QPoint b = hasta->mapToGlobal(hasta->rect().center());
    XTestFakeMotionEvent(dpy(display_), -1, a.x(), a.y(), CurrentTime);
    XTestFakeButtonEvent(dpy(display_), 1, True, CurrentTime);
    // The 20 ms delays put the move and the release after the press, so the program sees the
    // button held while the pointer leaves desde.
    XTestFakeMotionEvent(dpy(display_), -1, b.x(), b.y(), 20);
    XTestFakeButtonEvent(dpy(display_), 1, False, 20);
    enviar();
}

void EntradaX::enfocar(QWidget* w) {
    if (!display_ || !w) return;
    QWidget* ventana = w->window();
    // winId() gives the top-level window's native id; the server's focus goes there first.
    XSetInputFocus(dpy(display_), static_cast<Window>(ventana->winId()), RevertToParent,
                   CurrentTime);
    enviar();
    // Inside the now focused window, Qt's own focus moves to w.
    w->setFocus(Qt::OtherFocusReason);
}

void EntradaX::tecla(unsigned long keysym, bool alt) {
    if (!display_) return;
    Display* d = dpy(display_);
    const KeyCode codigo = XKeysymToKeycode(d, keysym);
    const KeyCode codigo_alt = XKeysymToKeycode(d, XK_Alt_L);
    // Alt goes down before the key and up after it, so the key event carries the modifier.
    if (alt) XTestFakeKeyEvent(d, codigo_alt, True, CurrentTime);
    XTestFakeKeyEvent(d, codigo, True, CurrentTime);
    XTestFakeKeyEvent(d, codigo, False, CurrentTime);
    if (alt) XTestFakeKeyEvent(d, codigo_alt, False, CurrentTime);
    enviar();
}

void EntradaX::enviar() {
    // XFlush sends the buffered requests without waiting for the server to process them.
    if (display_) XFlush(dpy(display_));
}

} // namespace plova_test
