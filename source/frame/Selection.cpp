// The selection of the open document: art sets of selected art, paths and compound paths, deep
// attributes, pre-order walks of a group, deselecting and restoring a selection.
#include "Selection.h"

#include "AIArt.h"
#include "AIArtSet.h"
#include "AIDocument.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"

namespace {

void NeedArtSuites() {
    if (sAIArt == nullptr || sAIArtSet == nullptr) Exception(kSPSuiteNotFoundError);
}

// Runs fill on a new set; on a raise the set is disposed and the code returned.
template <class Fill>
int32_t MakeSet(AIArtSet* set, uint64_t* count, Fill&& fill) {
    *set = nullptr;
    *count = 0;
    int32_t err = WithExceptionFrame([&] {
        NeedArtSuites();
        Exception(sAIArtSet->NewArtSet(set));
        fill(*set);
        size_t n = 0;
        Exception(sAIArtSet->CountArtSet(*set, &n));
        *count = n;
    });
    if (err) DisposeArtSet(set);
    return err;
}

// The selected objects that have a parent (a layer's own group is none of them).
int32_t FillVector(std::vector<AIArtHandle>* vector, SelectionGetter get) {
    vector->clear();
    return WalkSelection(get, [&](AIArtHandle art) {
        AIArtHandle parent = nullptr;
        Exception(sAIArt->GetArtParent(art, &parent));
        if (parent != nullptr) vector->push_back(art);
    });
}

}  // namespace

std::vector<AIArtHandle> ArtSetContents(AIArtSet set) {
    std::vector<AIArtHandle> out;
    size_t n = 0;
    Exception(sAIArtSet->CountArtSet(set, &n));
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        AIArtHandle art = nullptr;
        Exception(sAIArtSet->IndexArtSet(set, i, &art));
        out.push_back(art);
    }
    return out;
}

int32_t WalkSelection(SelectionGetter get, const std::function<void(AIArtHandle)>& visit) {
    AIArtSet set = nullptr;
    int32_t err = WithExceptionFrame([&] {
        uint64_t count = 0;
        Exception(get(&set, &count));
        for (AIArtHandle art : ArtSetContents(set)) visit(art);
    });
    DisposeArtSet(&set);
    return err;
}

int32_t GetSelectedArt(AIArtSet* set, uint64_t* count) {
    return MakeSet(set, count, [](AIArtSet s) { Exception(sAIArtSet->SelectedArtSet(s)); });
}

int32_t GetSelectedPath(AIArtSet* set, uint64_t* count) {
    return MakeSet(set, count, [](AIArtSet s) {
        AIArtMatch wanted{kPathArt, kArtSelected, kArtSelected};
        Exception(sAIArtSet->MatchingArtSet(&wanted, 1, s));
    });
}

int32_t GetSelectedCompound(AIArtSet* set, uint64_t* count) {
    return MakeSet(set, count, [](AIArtSet s) {
        AIArtMatch wanted{kCompoundPathArt, 0, 0};
        Exception(sAIArtSet->MatchingArtSet(&wanted, 1, s));
        for (AIArtHandle compound : ArtSetContents(s)) {
            AIArtHandle child = nullptr;
            Exception(sAIArt->GetArtFirstChild(compound, &child));
            int32_t attr = 0;
            bool keep = child != nullptr && sAIArt->ValidArt(child, true);
            if (keep) {
                Exception(sAIArt->GetArtUserAttr(child, kArtSelected, &attr));
                keep = (attr & kArtSelected) != 0;
            }
            if (!keep) Exception(sAIArtSet->RemoveArtFromArtSet(s, compound));
        }
    });
}

int64_t GetSelectedPathCount() {
    AIArtSet set = nullptr;
    uint64_t count = 0;
    Exception(GetSelectedPath(&set, &count));
    DisposeArtSet(&set);
    return (int64_t)count;
}

int32_t GetSelectedArtVector(std::vector<AIArtHandle>* vector) { return FillVector(vector, GetSelectedArt); }

int32_t GetSelectedPathVector(std::vector<AIArtHandle>* vector) { return FillVector(vector, GetSelectedPath); }

int32_t DeselectAll() {
    AIArtSet set = nullptr;
    uint64_t count = 0;
    int32_t err = GetSelectedArt(&set, &count);
    if (err) return err;
    err = WithExceptionFrame([&] {
        // A container reads as selected only through what it holds, and deselecting it walks all of it
        // again: the art without children carries the selection, so only that is deselected.
        for (AIArtHandle art : ArtSetContents(set)) {
            AIArtHandle child = nullptr;
            if (sAIArt->GetArtFirstChild(art, &child) == 0 && child != nullptr) continue;
            sAIArt->SetArtUserAttr(art, kArtSelected, 0);
        }
    });
    int32_t disposed = DisposeArtSet(&set);
    return err ? err : disposed;
}

int32_t ReselectArt(AIArtSet set) {
    return WithExceptionFrame([&] {
        NeedArtSuites();
        // A container reads as selected when anything inside it is, and selecting it selects all of it:
        // the art without children carries the selection, so only that is selected again.
        for (AIArtHandle art : ArtSetContents(set)) {
            if (!sAIArt->ValidArt(art, true)) continue;
            AIArtHandle child = nullptr;
            Exception(sAIArt->GetArtFirstChild(art, &child));
            if (child == nullptr) Exception(sAIArt->SetArtUserAttr(art, kArtSelected, kArtSelected));
        }
    });
}

int32_t SetDeepAttr(AIArtHandle art, int64_t attribute, int64_t value) {
    return WithExceptionFrame([&] {
        NeedArtSuites();
        AIArtHandle current = art;
        while (current != nullptr) {
            Exception(sAIArt->SetArtUserAttr(current, (int32_t)attribute, (int32_t)value));
            AIArtHandle next = nullptr;
            Exception(NextArtInGroup(art, current, &next));
            current = next;
        }
    });
}

int32_t SetVectorArtAttr(const std::vector<AIArtHandle>& vector, int64_t attribute, int64_t value) {
    return WithExceptionFrame([&] {
        for (AIArtHandle art : vector) Exception(SetDeepAttr(art, attribute, value));
    });
}

int32_t NextArtInGroup(AIArtHandle root, AIArtHandle current, AIArtHandle* next) {
    *next = nullptr;
    return WithExceptionFrame([&] {
        NeedArtSuites();
        Exception(sAIArt->GetArtFirstChild(current, next));
        if (*next != nullptr) return;
        if (current == root) return;
        for (;;) {
            Exception(sAIArt->GetArtSibling(current, next));
            if (*next != nullptr) return;
            AIArtHandle parent = nullptr;
            Exception(sAIArt->GetArtParent(current, &parent));
            if (parent == nullptr || parent == root) {
                *next = nullptr;
                return;
            }
            current = parent;
        }
    });
}

int32_t DisposeArtSet(AIArtSet* set) {
    if (set == nullptr || *set == nullptr) return 0;
    if (sAIArtSet == nullptr) return kSPSuiteNotFoundError;
    ASErr err = sAIArtSet->DisposeArtSet(set);
    *set = nullptr;
    return err;
}

int32_t RenewalSelectState() {
    if (sAIDocument == nullptr) return kSPSuiteNotFoundError;
    return sAIDocument->RedrawDocument();
}
