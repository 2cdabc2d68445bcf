#include "ToolArt.h"

#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"

ADMItemRef ItemOf(ADMDialogRef dialog, ADMInt32 id) {
    ADMItemRef item = sADMDialog->GetItem(dialog, id);
    if (item == nullptr) Exception(kUnknownErr);
    return item;
}

int16_t TypeOf(AIArtHandle art) {
    int16_t type = kUnknownArt;
    Exception(sAIArt->GetArtType(art, &type));
    return type;
}

bool Exists(AIArtHandle art) { return art != nullptr && sAIArt->ValidArt(art, true); }

AIArtHandle ParentOf(AIArtHandle art) {
    AIArtHandle parent = nullptr;
    Exception(sAIArt->GetArtParent(art, &parent));
    return parent;
}

bool IsInside(AIArtHandle art, AIArtHandle group) {
    for (AIArtHandle a = ParentOf(art); a != nullptr; a = ParentOf(a))
        if (a == group) return true;
    return false;
}
