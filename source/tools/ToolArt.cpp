/*
 * Provides lookups of dialog items and art facts that raise host errors through Exception, so a
 * caller's handler frame stops at the first failure. Also holds the tools' remove command.
 * RemoveTaggedArt runs in its own frame and undoes its changes on any failure, including its
 * "nothing tagged" cancel.
 */
#include "ToolArt.h"

#include <vector>

#include "AIUndo.h"
#include "ArtPreparation.h"
#include "CautionDialogs.h"

#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"
#include "Selection.h"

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

// The null test comes first, so ValidArt is never asked about a null handle.
bool Exists(AIArtHandle art) { return art != nullptr && sAIArt->ValidArt(art, true); }

AIArtHandle ParentOf(AIArtHandle art) {
    AIArtHandle parent = nullptr;
    Exception(sAIArt->GetArtParent(art, &parent));
    return parent;
}

// Starts from art's parent, so art never counts as inside itself.
bool IsInside(AIArtHandle art, AIArtHandle group) {
    for (AIArtHandle a = ParentOf(art); a != nullptr; a = ParentOf(a))
        if (a == group) return true;
    return false;
}

void RemoveTaggedArt(const char* tag, CautionID caution) {
    int32_t err = WithExceptionFrame([tag, caution] {
        std::vector<AIArtHandle> arts;
        Exception(GetSelectedArtVector(&arts));
        bool found = false;
        for (AIArtHandle art : arts) {
            if (!Exists(art) || !HasArtTag(art, tag)) continue;
            found = true;
            if (TypeOf(art) == kGroupArt) {
                // Each pass moves the current first child directly above the group until none is
                // left, so the children keep their order among themselves.
                for (;;) {
                    AIArtHandle child = nullptr;
                    Exception(sAIArt->GetArtFirstChild(art, &child));
                    if (child == nullptr) break;
                    Exception(sAIArt->ReorderArt(child, kPlaceAbove, art));
                }
            }
            Exception(sAIArt->DisposeArt(art));
        }
        if (!found) {
            Message(caution);
            Exception(kUserCanceledErr);
        }
    });
    if (err == 0) return;
    // A cancel shows no alert but is still undone.
    if (err != kUserCanceledErr) ErrorAlert(err);
    if (sAIUndo != nullptr) sAIUndo->UndoChanges();
}
