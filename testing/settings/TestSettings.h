// The plotter model and command language a test works with, set in the global record as the settings
// dialog stores them: the one way tests choose them.
#pragma once

#include "Globals.h"
#include "Memory.h"

// The model (a family tag such as "<kRZSeries>"), and the command language when one is given ("<TPL-IIc>").
inline void UsePlotter(const char* plotter, const char* command = nullptr) {
    CopyTextField(g->plotter, sizeof g->plotter, plotter);
    if (command != nullptr) CopyTextField(g->command, sizeof g->command, command);
}

// The command language alone ("<TPL-IIc>", "<TPL-Ic>", "<HP-GL>").
inline void UseCommandLanguage(const char* command) { CopyTextField(g->command, sizeof g->command, command); }
