// Traffic monitor: a window the operator opens from the main panel's Tools
// menu and leaves open beside any panel, listing every frame the link sends
// and receives, and what it means.
#pragma once

#include <cstddef>

// Lines the monitor keeps: the oldest go first.
inline constexpr std::size_t MAX_LINEAS_MONITOR = 5000;

extern int panel_monitor; // the monitor's panel while it is open, else 0

// Sets the monitor's texts from the text table (on opening and after a
// language change). Lines already listed keep the words they were written in.
void rotular_monitor();
