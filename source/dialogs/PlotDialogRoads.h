// Where the plot dialog hands over to the other dialogs and the plot engine: the media editor of the
// option menu and the road of the Plot button.
#pragma once

#include <cstdint>

// Opens the tool and media dialog with no media chosen first; returns the code to raise.
int32_t OpenMediaEditor();

// The plot-parameter dialog (its modal result: 1 Plot, 2 Cancel, 4 File) and the tool and media dialog with no
// media chosen first (0 when it has closed).
int32_t RunPlotParamDialog();
int32_t RunMediaEditorDialog();
// Points the plot dialog's hooks at the two dialogs above.
void InstallPlotDialogHooks();
