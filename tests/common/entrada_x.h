// The operator's pointer and keyboard through the X server: XTest makes the
// server itself generate the events, which then reach the program as a
// technician's clicks and keys do, over Qt's xcb connection, whenever the
// program's event loop reads them (inside a device exchange included).
#pragma once

class QWidget;

namespace plova_test {

class EntradaX {
  public:
    EntradaX();
    ~EntradaX();
    EntradaX(const EntradaX&) = delete;
    EntradaX& operator=(const EntradaX&) = delete;

    // Whether the X server was reached and has the XTest extension.
    bool valida() const;

    // A left click at the middle of `w` (the pointer moved there first).
    void clic(const QWidget* w);
    // The left button goes down at the middle of `desde` and up at the
    // middle of `hasta`: a click the operator slid off.
    void arrastrar(const QWidget* desde, const QWidget* hasta);
    // Gives the keyboard focus to `w`'s window (there is no window manager to
    // do it) and, inside it, to `w`.
    void enfocar(QWidget* w);
    // Presses and releases the key `keysym` (an X keysym, e.g. XK_space),
    // with Alt held when `alt`.
    void tecla(unsigned long keysym, bool alt = false);
    // Hands what was injected to the server at once.
    void enviar();

  private:
    void* display_ = nullptr;
};

} // namespace plova_test
