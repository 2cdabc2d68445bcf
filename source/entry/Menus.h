// Menus, the start-point tool and annotator, the command dispatcher and the launcher's command map.
#pragma once

#include <cstdint>

#include "AIMessages.h"

int32_t CreateMenu(SPInterfaceMessage* message);
int32_t CreateTool(SPInterfaceMessage* message);
int32_t CreateAnnotator(SPInterfaceMessage* message);
int32_t updateMenuItem(AIMenuMessage* message);
int32_t goMenu(AIMenuMessage* message);
void PanelWindowProc(int32_t code);
