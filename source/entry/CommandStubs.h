// The commands and dialogs the dispatcher and start-up reach, whoever builds them.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIMessages.h"
#include "FrameHooks.h"
#include "SettingDialog.h"

// Frame commands of later work: about box, online information
void goAbout(SPInterfaceMessage* message);
int32_t CallOnlineInfo(int32_t mode);

// Plot engine: file plot and the start-point tool
void FilePlot();
ASErr toolTrackCursor(AIToolMessage* message);
ASErr toolMouseDown(AIToolMessage* message);
ASErr toolMouseUp(AIToolMessage* message);
ASErr toolSelect(AIToolMessage* message);
ASErr toolDeselect(AIToolMessage* message);
ASErr DispStartSelectMark(AIAnnotatorMessage* message);

