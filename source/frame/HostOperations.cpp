// The host's pathfinder operations with the plug-in's fixed parameters, the stroke outline filter and
// the offset-path action.
#include "HostOperations.h"

#include <cmath>

#include "AIActionManager.h"
#include "AIArt.h"
#include "AIArtSet.h"
#include "AIBlendStyle.h"
#include "AIPathStyle.h"
#include "AIUser.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "OtherPluginCall.h"
#include "Segments.h"
#include "Selection.h"

namespace {

constexpr float kThinnestStroke = 0.01f;  // strokes thinner than this give the filter nothing to outline
// Stands in for a zero offset in PathOffsetAction, so the action always receives a nonzero
// distance: 0 becomes 0.001, and any other value passes unchanged.
constexpr float kSmallestOffset = 0.001f;

// Reads as no cancel when the user suite or its Cancel entry is absent. Callers test it only after
// a host operation has run, and turn a cancel into kUserCanceledErr.
bool HostCancelled() { return sAIUser != nullptr && sAIUser->Cancel != nullptr && sAIUser->Cancel(); }

// Runs op on the selection and selects the art of the selection set again afterwards.
int32_t RunOnSelection(PathfinderType type, bool uniteNeedsTwo) {
    // Declared outside the frame so that DisposeArtSet below runs on every way out of it: after a
    // raised code, after the early return for a lone object, and after success.
    AIArtSet set = nullptr;
    int32_t err = WithExceptionFrame([&] {
        uint64_t count = 0;
        Exception(GetSelectedArt(&set, &count));
        if (uniteNeedsTwo) {
            // Objects of the selection: a layer's own group, which reads as selected with its
            // contents, is not one of them.
            int64_t objects = 0;
            for (AIArtHandle art : ArtSetContents(set)) {
                AIArtHandle parent = nullptr;
                Exception(sAIArt->GetArtParent(art, &parent));
                if (parent != nullptr) ++objects;
            }
            // With zero or one counted object the lambda ends here, before the pathfinder runs, so
            // unite leaves a lone path untouched. Trim, merge and trap pass false and skip the
            // count.
            if (objects <= 1) return;
        }
        Exception(PlayPathfinder(type));
        if (HostCancelled()) Exception(kUserCanceledErr);
        // The selection is renewed and the saved set selected again only when the operation and
        // the cancel check raised nothing.
        Exception(RenewalSelectState());
        Exception(ReselectArt(set));
    });
    DisposeArtSet(&set);
    return err;
}

}  // namespace

int32_t PlayPathfinderWithParams(PathfinderType type, AIPathfinderData* data) {
    // Numbers outside the suite's table name no operation: nothing to do.
    if (type < 0 || type >= kPathfinderOperationCount) return 0;
    if (sAIPathfinder == nullptr) return kSPSuiteNotFoundError;
    AIPathfinderMessage message{};
    ASErr err = sAIPathfinder->operation[type](data, &message);
    // An out-of-memory result is handed on as a cancel, which ShowRaisedError does not show; every
    // other code passes through unchanged.
    return err == kHostOutOfMemoryErr ? kUserCanceledErr : err;
}

int32_t PlayPathfinder(PathfinderType type) {
    AIPathfinderData data{};
    // The options are the same for every operation; only the trap size comes from the plug-in's
    // globals.
    data.options = AIPathfinderOptions{10.0, 1, 1, 0.5, 1, (double)g->trapSize, 1.0, 0.4, 1.0, 0.05, 0, 0};
    data.artList = nullptr;
    data.artCount = 0;
    return PlayPathfinderWithParams(type, &data);
}

int32_t PathUnite() { return RunOnSelection(kPathfinderUnite, true); }
int32_t PathTrim() { return RunOnSelection(kPathfinderTrim, false); }
int32_t PathMerge() { return RunOnSelection(kPathfinderMerge, false); }
int32_t PathTrap() { return RunOnSelection(kPathfinderTrap, false); }

int32_t PathOutline() {
    AIArtSet set = nullptr;
    int32_t err = WithExceptionFrame([&] {
        uint64_t count = 0;
        Exception(GetSelectedArt(&set, &count));
        for (AIArtHandle art : ArtSetContents(set)) {
            int16_t type = 0;
            Exception(sAIArt->GetArtType(art, &type));
            if (type != kPathArt) continue;
            AIPathStyle style;
            Exception(sAIPathStyle->GetPathStyle(art, &style));
            // A stroked path thinner than kThinnestStroke, for example width 0, is raised to 0.01
            // and written back. Unstroked paths and wider strokes keep their style.
            if (style.strokePaint && (float)style.stroke.width < kThinnestStroke) {
                style.stroke.width = kThinnestStroke;
                Exception(sAIPathStyle->SetPathStyle(art, &style));
            }
        }
        // The outline itself is made by another plug-in, reached through its menu entry.
        Exception(OtherPluginCall("OffsetPath v22", "AI Menu", "AI Go"));
        if (HostCancelled()) Exception(kUserCanceledErr);
        Exception(RenewalSelectState());
        Exception(ReselectArt(set));
        Exception(DisposeArtSet(&set));
        // The saved set is disposed before the selected paths the filter left replace it, and each
        // of those paths has its isolation turned off.
        Exception(GetSelectedPath(&set, &count));
        for (AIArtHandle art : ArtSetContents(set)) Exception(sAIBlendStyle->SetIsolated(art, false));
    });
    DisposeArtSet(&set);
    return err;
}

int32_t PathOffsetAction(float offset, const char* joinTag, float miterLimit) {
    AIArtSet set = nullptr;
    AIActionParamValueRef params = nullptr;
    int32_t err = WithExceptionFrame([&] {
        Exception(InsideOutsideTurnControl(0));
        uint64_t count = 0;
        Exception(GetSelectedPath(&set, &count));
        const float used = offset == 0 ? kSmallestOffset : offset;
        for (AIArtHandle path : ArtSetContents(set)) {
            AIRealRect bounds;
            Exception(sAIArt->GetArtBounds(path, &bounds));
            const bool clockwise = IsClockwisePath(path);
            // A path shrinks when direction and sign oppose: counterclockwise with a positive
            // offset, or clockwise with a negative one.
            const bool shrinks = (!clockwise && used > 0) || (clockwise && used < 0);
            const double reach = std::fabs((double)used);
            // Offset -5 on a clockwise path with bounds 4 by 3 gives reach 5, and both sides are
            // at most 5, so the path is disposed. A 6 by 3 path is kept, because only its height
            // fits.
            if (shrinks && bounds.right - bounds.left <= reach && bounds.top - bounds.bottom <= reach) {
                Exception(sAIArt->DisposeArt(path));  // the offset would make it vanish
            }
        }
        Exception(DisposeArtSet(&set));
        // A null action-manager suite raises kSPSuiteNotFoundError before any parameter is built.
        if (sAIActionManager == nullptr) Exception(kSPSuiteNotFoundError);
        Exception(sAIActionManager->NewParamValue(&params));
        Exception(sAIActionManager->SetReal(params, kAIOffsetPathDistanceKey, used));
        Exception(sAIActionManager->SetReal(params, kAIOffsetPathMiterLimitKey, miterLimit));
        ASInt32 join = 1;
        // Miter gives 2 and round gives 0; any other tag keeps 1.
        if (CnvStrCmp(joinTag, "<kMiterJoinType>") == 0) {
            join = 2;
        } else if (CnvStrCmp(joinTag, "<kRoundJoinType>") == 0) {
            join = 0;
        }
        Exception(sAIActionManager->SetEnumerated(params, kAIOffsetPathJoinKey, "", join));
        Exception(sAIActionManager->PlayActionEvent(kAIOffsetPathAction, kActionDialogOff, params));
    });
    // params is non-null only after NewParamValue has filled it, which needs the suite, so the
    // delete runs outside the frame whether the action succeeded or raised a code.
    if (params != nullptr) sAIActionManager->DeleteParamValue(params);
    DisposeArtSet(&set);
    return err;
}
