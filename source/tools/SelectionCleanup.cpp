// Selection clean-up before a tool works: art inside plug-in art leaves the selection, and selected
// paths that neither print nor cut are deleted.
#include "AIArt.h"
#include "AIPathStyle.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"
#include "Selection.h"
#include "ToolServices.h"

int32_t DeselectPluginArtInside() {
    AIArtSet set = nullptr;
    int32_t err = WithExceptionFrame([&] {
        uint64_t count = 0;
        Exception(GetSelectedArt(&set, &count));
        for (AIArtHandle art : ArtSetContents(set)) {
            int16_t type = kUnknownArt;
            Exception(sAIArt->GetArtType(art, &type));
            bool deselect = type == kUnknownArt;
            if (!deselect) {
                AIArtHandle parent = nullptr;
                Exception(sAIArt->GetArtParent(art, &parent));
                for (int level = 0; level < 2 && parent != nullptr && !deselect; ++level) {
                    int16_t parentType = kUnknownArt;
                    Exception(sAIArt->GetArtType(parent, &parentType));
                    deselect = parentType == kPluginArt;
                    AIArtHandle up = nullptr;
                    Exception(sAIArt->GetArtParent(parent, &up));
                    parent = up;
                }
            }
            if (deselect) Exception(sAIArt->SetArtUserAttr(art, kArtSelected, 0));
        }
    });
    DisposeArtSet(&set);
    return err;
}

int32_t DeleteNullPath() {
    AIArtSet set = nullptr;
    int32_t err = WithExceptionFrame([&] {
        uint64_t count = 0;
        Exception(GetSelectedArt(&set, &count));
        for (AIArtHandle art : ArtSetContents(set)) {
            int16_t type = kUnknownArt;
            Exception(sAIArt->GetArtType(art, &type));
            if (type != kPathArt) continue;
            AIPathStyle style;
            Exception(sAIPathStyle->GetPathStyle(art, &style));
            if (!style.fillPaint && !style.strokePaint && !style.clip) Exception(sAIArt->DisposeArt(art));
        }
    });
    DisposeArtSet(&set);
    return err;
}
