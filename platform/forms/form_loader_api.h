// The interface of the form module (libplova_forms), which turns a panel's
// form (a Qt Designer .ui document) into its widgets. The platform loads it
// only when the first panel is loaded (module_loader.h), so that Qt UiTools,
// and the OpenGL libraries it brings, are not mapped before the program's
// first window.
#pragma once

#include "platform/module_interface.h"

class QIODevice;
class QString;
class QWidget;

namespace platform::forms {

inline constexpr char kInterface[] = "plova.forms";
// Raised whenever a function below changes.
constexpr int kVersion = 1;

struct Interface {
    modules::Header header; // kInterface, kVersion
    // The widgets of the form read from `form` (open for reading), as a
    // top-level widget the caller owns; nullptr with the reason in `why`
    // when the form cannot be read.
    QWidget* (*load)(QIODevice* form, QString* why);
};

} // namespace platform::forms
