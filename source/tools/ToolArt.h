// Small art and dialog lookups the tools share; each raises the host's error through the handler frame.
#pragma once

#include "ADMTypes.h"
#include "AIArt.h"
#include "ErrorAlerts.h"

// The dialog's item of that id; kUnknownErr when the dialog has none.
ADMItemRef ItemOf(ADMDialogRef dialog, ADMInt32 id);
int16_t TypeOf(AIArtHandle art);
// Whether art is a handle the document still holds.
bool Exists(AIArtHandle art);
AIArtHandle ParentOf(AIArtHandle art);
// Whether art lies somewhere inside group.
bool IsInside(AIArtHandle art, AIArtHandle group);

// The remove commands of the tools: every selected art that carries the tag goes, a group's children staying
// in its place; when none carries it, the caution is shown. Any failure undoes the whole command.
void RemoveTaggedArt(const char* tag, CautionID caution);
