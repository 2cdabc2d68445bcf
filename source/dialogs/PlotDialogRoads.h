// Where the plot dialog hands over to the other dialogs and the plot engine: the media editor of the
// option menu and the road of the Plot button.
#pragma once

#include <cstdint>

// Opens the tool and media dialog with no media chosen first; returns the code to raise.
int32_t OpenMediaEditor();
