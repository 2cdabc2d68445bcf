// What the plotting dialogs serve the lower layers: the layout on the sheet, the cautions, and the plot
// dialog's hooks.
#pragma once

// Fills the layout hooks (object size, tile bounds and marks), the caution hooks and the plot dialog's hooks.
void InstallDialogServices();
