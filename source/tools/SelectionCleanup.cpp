// Selection clean-up before a tool works: art inside plug-in art leaves the selection, and selected
// paths that neither print nor cut are deleted.
#include "AIArt.h"
#include "AIPathStyle.h"
#include "ArtPreparation.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"
#include "Selection.h"
#include "ToolArt.h"
#include "ToolServices.h"

namespace {

// Art of a type the host does not report, or whose parent or grandparent is plug-in art.
bool InsidePluginArt(AIArtHandle art) {
    if (TypeOf(art) == kUnknownArt) return true;
    AIArtHandle parent = ParentOf(art);
    for (int level = 0; level < 2 && parent != nullptr; ++level) {
        if (TypeOf(parent) == kPluginArt) return true;
        parent = ParentOf(parent);
    }
    return false;
}

}  // namespace

int32_t DeselectPluginArtInside() {
    return WalkSelection(GetSelectedArt, [](AIArtHandle art) {
        if (InsidePluginArt(art)) Exception(sAIArt->SetArtUserAttr(art, kArtSelected, 0));
    });
}

int32_t DeleteNullPath() {
    return WalkSelection(GetSelectedArt, [](AIArtHandle art) {
        if (TypeOf(art) != kPathArt) return;
        AIPathStyle style;
        Exception(sAIPathStyle->GetPathStyle(art, &style));
        if (NeitherPrintsNorCuts(style)) Exception(sAIArt->DisposeArt(art));
    });
}

int32_t ExpandSelectionToPaths() {
    return WithExceptionFrame([] {
        Exception(ExpandArtStyle(true));
        Exception(ExpandPluginArtFully(true));
        Exception(ExpandArtStyle(true));
        Exception(OutlineOfText(true));
        Exception(DeleteNullPath());
        Exception(CheckImpossibleArt(false));
        Exception(ClippingManagement(true));
    });
}
