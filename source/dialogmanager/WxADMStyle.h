// The compact look of the dialogs' controls: the item rectangles of the layouts were drawn for controls with
// small insets, which the toolkit's default theme makes wide.
#pragma once

class wxWindow;

// Gives the dialog's controls small insets: text fields and the fields of popups keep 2 pixels either side of
// their text, a popup's arrow button 2 pixels either side of its arrow, and a check box no room above and
// below its box, so that a value fits the width and a check box the height that the layouts give them.
void WxUseCompactControls(wxWindow* dialog);
