// Cut-condition lists per plotter family: entries, conditions and items of the documents in g.domTree.
#include "ConditionLists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ConditionFields.h"
#include "DOMTree.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "Language.h"
#include "Memory.h"
#include "TextConversion.h"
#include "TextEncoding.h"

// Root tag of each type's document, indexed by cut-condition type; DOMTreeInitialize names a new
// document's root with it.
const char* const kConditionRootTag[kCutConditionTypeCount] = {
    "RZCutConditionList",  "BWCutConditionList",  "BW3MCutConditionList", "BW3CutConditionList",
    "PXRCutConditionList", "RZ2CutConditionList", "RZPCCutConditionList",
};

// The type indexes both g->domTree and eachCondition, so the two counts must match for Row and
// AddConditionItemValue to stay inside the field table.
static_assert(kCutConditionTypeCount == kConditionTypeCount, "one field table per cut-condition type");

namespace {

bool IsValidListType(int16_t type) { return type >= 0 && type < kCutConditionTypeCount; }

// The type's document; raises when the type is out of range or has none.
DOMTree* ListDocument(int16_t type) {
    // Two different errors keep a bad type apart from a valid type whose document was never made
    // or has been deleted.
    if (!IsValidListType(type)) Exception(kUnknownErr);
    DOMTree* doc = g->domTree[type];
    if (doc == nullptr) Exception(kDOMTreeNotInitializedErr);
    return doc;
}

pre_order_iterator ListRoot(DOMTree* doc) {
    pre_order_iterator root;
    Exception(doc->GetDocumentElement(root));
    return root;
}

// Raises when parent has fewer than n+1 children with that tag, so callers need no end check of
// their own.
pre_order_iterator Child(DOMTree* doc, pre_order_iterator parent, const char* tag, int64_t n) {
    pre_order_iterator out;
    Exception(doc->GetNthElement(parent, tag, n, out));
    return out;
}

// Entries are counted only among the root's children with the entry tag, so other children of the
// root do not shift the index.
pre_order_iterator Entry(DOMTree* doc, int64_t entry) { return Child(doc, ListRoot(doc), kCutConditionTag, entry); }

pre_order_iterator Append(DOMTree* doc, pre_order_iterator parent, const char* tag, const char* text) {
    pre_order_iterator out;
    Exception(doc->AppendChildByText(parent, tag, text, out));
    return out;
}

pre_order_iterator InsertBefore(DOMTree* doc, pre_order_iterator position, const char* tag, const char* text) {
    pre_order_iterator out;
    Exception(doc->InsertElement(position, tag, text, out));
    return out;
}

// The element of an item: under the entry for level 1, else under the entry's condition.
pre_order_iterator ItemElement(int16_t type, int64_t entry, int64_t condition, int16_t level, const char* tag) {
    DOMTree* doc = ListDocument(type);
    pre_order_iterator parent = Entry(doc, entry);
    // Any level other than 1 looks under the condition, so a level 0 row is read as a condition
    // item; for level 1 the condition index is ignored.
    if (level != 1) parent = Child(doc, parent, kConditionTag, condition);
    return Child(doc, parent, tag, 0);
}

const ConditionItem& Row(int16_t type, int16_t id) {
    // The type is checked first because FindConditionItem indexes the field tables by it; a type
    // without that field id also raises.
    const ConditionItem* row = IsValidListType(type) ? FindConditionItem(type, id) : nullptr;
    if (row == nullptr) Exception(kUnknownErr);
    return *row;
}

void CopyOut(char* out, size_t size, const char* text) {
    // A null out is allowed, so callers may ask for the error code alone.
    if (out != nullptr) CopyIntoField(out, size, text, FieldFit::CutBytes);
}

std::string NameOf(DOMTree* doc, pre_order_iterator entry) {
    // Raises when an entry lacks its name element, which stops whichever loop asked.
    pre_order_iterator name = Child(doc, entry, kConditionNameTag, 0);
    return name->GetTextStr();
}

// What `of` makes of each entry of the type's document, in order; empty after an error, which it returns.
template <class T, class Of>
int32_t EachEntry(int16_t type, std::vector<T>* out, Of of) {
    // Cleared before the frame runs so a caller never sees results left from an earlier call.
    out->clear();
    int32_t error = WithExceptionFrame([&] {
        DOMTree* doc = ListDocument(type);
        std::vector<pre_order_iterator> entries;
        Exception(doc->GetElements(ListRoot(doc), kCutConditionTag, entries));
        out->reserve(entries.size());
        for (const pre_order_iterator& entry : entries) out->push_back(of(doc, entry));
    });
    // A failure part way leaves no partial list: the vector is emptied and the error returned.
    if (error) out->clear();
    return error;
}

}  // namespace

// ---- Documents and type

void DeleteDOMTree(int16_t type) {
    // An out-of-range type is ignored rather than raised; the slot is nulled so ListDocument
    // reports kDOMTreeNotInitializedErr afterwards.
    if (!IsValidListType(type)) return;
    delete g->domTree[type];
    g->domTree[type] = nullptr;
}

int32_t DOMTreeInitialize(int16_t type) {
    return WithExceptionFrame([&] {
        if (!IsValidListType(type)) Exception(kUnknownErr);
        // The old document is dropped first; if creating the root or version fails, the unique_ptr
        // frees the new tree and the slot stays null.
        DeleteDOMTree(type);
        auto doc = std::make_unique<DOMTree>();
        doc->Initialize();
        pre_order_iterator root;
        Exception(doc->CreateDocElement(kConditionRootTag[type], root));
        // The version is written by the file functions; the document itself holds none.
        Exception(doc->SetAttribute(root, "version", (type == kCutConditionBW || type == kCutConditionBW3) ? 2 : 1));
        // Ownership passes to g only once the root and its version attribute are in place.
        g->domTree[type] = doc.release();
    });
}

int16_t GetCutConditionType() { return g->cutConditionKind; }

// No range check here: an out-of-range kind is stored as given, and CurrentKind maps it to type 0
// for the default-tool getters.
void SetCutConditionType(int16_t type) { g->cutConditionKind = type; }

// ---- Default tool

namespace {
// Falls back to type 0 so the default-tool getters never index outside the per-type arrays.
int16_t CurrentKind() { return IsValidListType(g->cutConditionKind) ? g->cutConditionKind : 0; }
}  // namespace

int32_t SetDefaultToolName(int16_t type, const char* name) {
    if (!IsValidListType(type)) return kUnknownErr;
    // The name is fitted into the fixed per-type field with FieldFit::CutBytes.
    CopyOut(g->defaultToolName[type], sizeof g->defaultToolName[type], name);
    return 0;
}

int32_t SetDefaultToolSpeed(int16_t type, int64_t speed) {
    if (!IsValidListType(type)) return kUnknownErr;
    // The 64-bit argument is narrowed to int32_t without a range check.
    g->defaultToolSpeed[type] = (int32_t)speed;
    return 0;
}

int32_t SetDefaultToolPress(int16_t type, int64_t press) {
    if (!IsValidListType(type)) return kUnknownErr;
    g->defaultToolPress[type] = (int32_t)press;
    return 0;
}

int32_t SetDefaultToolOffset(int16_t type, float offset) {
    if (!IsValidListType(type)) return kUnknownErr;
    g->defaultToolOffset[type] = offset;
    return 0;
}

// The getters read the slot of the current kind, not of a type argument, so g->cutConditionKind
// must be set first.
const char* GetDefaultToolName() { return g->defaultToolName[CurrentKind()]; }
int64_t GetDefaultToolSpeed() { return g->defaultToolSpeed[CurrentKind()]; }
int64_t GetDefaultToolPress() { return g->defaultToolPress[CurrentKind()]; }
float GetDefaultToolOffset() { return g->defaultToolOffset[CurrentKind()]; }

// ---- Entries

int64_t GetCutConditionCount(int16_t type) {
    int64_t count = 0;
    int32_t error = WithExceptionFrame([&] {
        DOMTree* doc = ListDocument(type);
        Exception(doc->GetElementCount(ListRoot(doc), kCutConditionTag, count));
    });
    // An error gives 0, the same as an empty list, so callers cannot tell a missing document from
    // a list without entries.
    return error == 0 ? count : 0;
}

int64_t GetRepeatCount(int16_t type, int64_t entry) {
    int64_t count = 0;
    int32_t error = WithExceptionFrame([&] {
        DOMTree* doc = ListDocument(type);
        // Counts the Condition children of one entry; an entry index past the end raises inside
        // and yields 0.
        Exception(doc->GetElementCount(Entry(doc, entry), kConditionTag, count));
    });
    return error == 0 ? count : 0;
}

int32_t GetRepeatCounts(int16_t type, std::vector<int64_t>* counts) {
    // One count per entry in document order, so counts[i] matches entry i of GetCutConditionNames.
    return EachEntry(type, counts, [](DOMTree* doc, pre_order_iterator entry) {
        int64_t count = 0;
        Exception(doc->GetElementCount(entry, kConditionTag, count));
        return count;
    });
}

char* GetCutConditionName(int16_t type, int64_t entry, char* out, size_t size) {
    std::string name;
    int32_t error = WithExceptionFrame([&] {
        DOMTree* doc = ListDocument(type);
        name = NameOf(doc, Entry(doc, entry));
    });
    // On any error out receives an empty text; the returned pointer is out itself and may be null.
    CopyOut(out, size, error == 0 ? name.c_str() : "");
    return out;
}

int32_t GetCutConditionNames(int16_t type, std::vector<std::string>* names) { return EachEntry(type, names, NameOf); }

int32_t SetCutConditionName(int16_t type, int64_t entry, const char* name) {
    return WithExceptionFrame([&] {
        DOMTree* doc = ListDocument(type);
        // The text is stored as given; keeping names unique is left to the caller through
        // CheckCutConditionName.
        Exception(doc->UpdateElementText(Child(doc, Entry(doc, entry), kConditionNameTag, 0), name));
    });
}

int64_t GetIndexFromCutConditionName(int16_t type, const char* name) {
    int64_t index = 0;
    int32_t error = WithExceptionFrame([&] {
        DOMTree* doc = ListDocument(type);
        std::vector<pre_order_iterator> entries;
        Exception(doc->GetElements(ListRoot(doc), kCutConditionTag, entries));
        const int64_t count = (int64_t)entries.size();
        // When no entry matches, index ends equal to the entry count, one past the last entry, so
        // callers must compare it with GetCutConditionCount.
        for (index = 0; index < count; ++index)
            if (NameOf(doc, entries[(size_t)index]) == name) return;
    });
    // An error also gives 0, which is a valid index of the first entry.
    return error == 0 ? index : 0;
}

int32_t CheckCutConditionName(int16_t type, char* name, size_t size) {
    int32_t result = 0;
    int32_t error = WithExceptionFrame([&] {
        // A null or empty name fails before the index is built.
        if (name == nullptr || name[0] == '\0') Exception(kMediaNameErr);
        ConditionNameIndex index;
        Exception(index.Build(type));
        result = index.MakeUnique(name, size);
        // A renamed name is not an error: the frame succeeds and kOverlappedMediaNameErr comes
        // back as the result with name already rewritten; 0 means the name was free.
        Exception(result == kOverlappedMediaNameErr ? 0 : result);
    });
    return error != 0 ? error : result;
}

int32_t ConditionNameIndex::Build(int16_t type) {
    // Cleared before the frame so a failed build leaves an empty index rather than stale names.
    fNames.clear();
    return WithExceptionFrame([&] {
        DOMTree* doc = ListDocument(type);
        pre_order_iterator root = ListRoot(doc);
        for (auto it = doc->Container()->begin_children(root); it != doc->Container()->end_children(root); ++it) {
            // Only entry children of the root are read, the same ones Entry counts.
            if (strcmp(it->GetTag(), kCutConditionTag) == 0) fNames.insert(NameOf(doc, it));
        }
    });
}

int32_t ConditionNameIndex::MakeUnique(char* name, size_t size) const {
    if (name == nullptr || name[0] == '\0') return kMediaNameErr;
    int32_t result = 0;
    // Works on a copy so name is rewritten once, after the loop ends.
    std::string copy = name;
    int counter = 1;
    // Each round appends the next suffix to the already suffixed copy: with "Paper" and "Paper-1"
    // both taken the result is "Paper-1-2", not "Paper-2".
    while (fNames.count(copy) != 0) {
        result = kOverlappedMediaNameErr;
        char suffix[24];
        snprintf(suffix, sizeof suffix, "-%d", counter++);
        // When the copy plus suffix would pass kMediaNameLength bytes, the copy is shortened first
        // so that the result stays within that length.
        size_t suffixLength = strlen(suffix);
        // Cut between characters of the running language: half a double-byte character could not be saved.
        if (copy.size() + suffixLength > kMediaNameLength)
            copy.resize(EightBitPrefixLength(copy, kMediaNameLength - suffixLength));
        copy += suffix;
    }
    // The result is fitted into size bytes, so a smaller buffer cuts it further.
    CopyOut(name, size, copy.c_str());
    return result;
}

int32_t GetConditionIndexFromEntry(int16_t type, int64_t listEntry, int64_t* entry, int64_t* condition) {
    // listEntry counts every condition of every entry as one flat list; each entry's repeat count
    // is subtracted until the index falls inside an entry.
    int64_t count = GetCutConditionCount(type);
    for (int64_t i = 0; i < count; ++i) {
        int64_t repeat = GetRepeatCount(type, i);
        listEntry -= repeat;
        // Example: repeat counts 2 and 3 with listEntry 3: after entry 0 it is 1, after entry 1 it
        // is -2, giving entry 1 and condition -2 + 3 = 1.
        if (listEntry < 0) {
            *entry = i;
            *condition = listEntry + repeat;
            return 0;
        }
    }
    // An index at or past the total condition count, or a list that cannot be read and so counts
    // 0, gives kUnknownErr and leaves the outputs unwritten.
    return kUnknownErr;
}

int32_t AddConditionItemValue(int16_t type, int64_t entry, int64_t, const char* name) {
    return WithExceptionFrame([&] {
        DOMTree* doc = ListDocument(type);
        pre_order_iterator root = ListRoot(doc);
        pre_order_iterator before;
        // An existing entry at that index is pushed down by inserting before it; an index past the
        // end appends.
        pre_order_iterator media = doc->GetNthElement(root, kCutConditionTag, entry, before) == 0
                                       ? InsertBefore(doc, before, kCutConditionTag, "")
                                       : Append(doc, root, kCutConditionTag, "");
        Append(doc, media, kConditionNameTag, name);
        pre_order_iterator condition = Append(doc, media, kConditionTag, "");
        char text[kConditionTextSize];
        // Rows are written in table order until the kFieldEnd row.
        for (const ConditionItem& row : eachCondition[type]) {
            if (row.id == kFieldEnd) break;
            const char* value = row.defaultValue;
            switch (row.kind) {
                case kKindPopup:
                    // Direction and position are parts of the DivideCut text, not elements of
                    // their own.
                    if (row.id == kFieldDirection || row.id == kFieldPosition) continue;
                    break;
                case kKindInteger: break;
                case kKindReal:
                    // Theta1 to Theta6 and limit, angle and length live inside the Theta and
                    // DivideCut texts, so they get no element.
                    if ((row.id >= kFieldTheta1 && row.id <= kFieldTheta6) || row.id == kFieldLimit ||
                        row.id == kFieldAngle || row.id == kFieldLength)
                        continue;
                    break;
                case kKindTheta:
                    // A new condition starts with the theta set unavailable and all six angles
                    // 0.0.
                    sprintf_loc(text, sizeof text, kThetaValueFormat, (short)0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
                    value = text;
                    break;
                case kKindDivideCut:
                    // DivideCut starts unavailable with direction "1", limit 30.0, angle 20.0,
                    // position "1" and length 10.0.
                    sprintf_loc(text, sizeof text, kDivideCutValueFormat, (short)0, "1", 30.0, 20.0, "1", 10.0);
                    value = text;
                    break;
                // Kinds other than the five known ones are not written.
                default: continue;
            }
            // Inserting before the condition puts level-1 items beside it under the entry, ahead
            // of the condition in table order; composite kinds always go inside the condition
            // whatever their level.
            if (row.level == 1 && row.kind != kKindTheta && row.kind != kKindDivideCut)
                InsertBefore(doc, condition, row.key, value);
            else
                Append(doc, condition, row.key, value);
        }
    });
}

int32_t AddCondition(int16_t type, int64_t entry, int64_t condition, const MediaSet* set) {
    return WithExceptionFrame([&] {
        DOMTree* doc = ListDocument(type);
        pre_order_iterator root = ListRoot(doc);
        pre_order_iterator found;
        pre_order_iterator media;
        char text[kConditionTextSize];
        // Three cases: an entry index past the end appends a new entry; condition 0 inserts a new
        // entry before the one at that index; any other condition adds to the existing entry.
        if (doc->GetNthElement(root, kCutConditionTag, entry, found) != 0) {
            media = Append(doc, root, kCutConditionTag, "");
        } else if (condition == 0) {
            media = InsertBefore(doc, found, kCutConditionTag, "");
        } else {
            media = found;
        }
        // Name and thickness belong to the entry, so only a newly made entry gets them.
        if (condition == 0) {
            Append(doc, media, kConditionNameTag, set->name);
            if (type == kCutConditionBW3M) {
                sprintf_loc(text, sizeof text, "%lf", set->thickness);
                Append(doc, media, "Thickness", text);
            }
        }
        // The new condition is inserted before the one now at that index, or appended when the
        // index is past the end.
        pre_order_iterator pass = doc->GetNthElement(media, kConditionTag, condition, found) == 0
                                      ? InsertBefore(doc, found, kConditionTag, "")
                                      : Append(doc, media, kConditionTag, "");
        Append(doc, pass, "Tool", set->tool);
        sprintf_loc(text, sizeof text, "%hd", set->speed);
        Append(doc, pass, "Speed", text);
        // The BW3M type keeps spindle speed, Z origin and milling instead of pressure, offset and
        // theta, and returns before those are written.
        if (type == kCutConditionBW3M) {
            sprintf_loc(text, sizeof text, "%hd", set->rpm);
            Append(doc, pass, "Rpm", text);
            sprintf_loc(text, sizeof text, "%lf", set->zOrigin);
            Append(doc, pass, "ZOrigin", text);
            sprintf_loc(text, sizeof text, "%lf", set->milling);
            Append(doc, pass, "Milling", text);
            return;
        }
        sprintf_loc(text, sizeof text, "%hd", set->press);
        Append(doc, pass, "Press", text);
        sprintf_loc(text, sizeof text, "%f", (double)set->offset);
        Append(doc, pass, "Offset", text);
        sprintf_loc(text, sizeof text, "Available=%d,[%.1f][%.1f][%.1f][%.1f][%.1f][%.1f]", (int)set->thetaAvailable,
                    (double)set->theta[0], (double)set->theta[1], (double)set->theta[2], (double)set->theta[3],
                    (double)set->theta[4], (double)set->theta[5]);
        Append(doc, pass, "Theta", text);
        // Only the BW and BW3 types carry a DivideCut item.
        if (type == kCutConditionBW || type == kCutConditionBW3) {
            // %.100s bounds each text part so the formatted item fits the local buffer.
            sprintf_loc(text, sizeof text, "Available=%d,[%.100s][%.1f][%.1f][%.100s][%.1f]", (int)set->divideAvailable,
                        set->divideDirection, (double)set->limit, (double)set->angle, set->dividePosition,
                        (double)set->length);
            Append(doc, pass, "DivideCut", text);
        }
    });
}

int32_t CopyNodeInfo(int16_t type, int64_t entry, int64_t condition, int16_t level) {
    return WithExceptionFrame([&] {
        DOMTree* doc = ListDocument(type);
        // Levels other than 1 and 2 succeed without changing anything.
        if (level == 2) {
            Exception(doc->CloneNodeInfo(Child(doc, Entry(doc, entry), kConditionTag, condition)));
        } else if (level == 1) {
            pre_order_iterator media = Entry(doc, entry);
            char name[kConditionTextSize];
            snprintf(name, sizeof name, "%s", NameOf(doc, media).c_str());
            // The name is made unique against the list before the clone exists; a renamed result
            // is expected, any other error stops the copy.
            int32_t check = CheckCutConditionName(type, name, sizeof name);
            if (check != kOverlappedMediaNameErr) Exception(check);
            Exception(doc->CloneNodeInfo(media));
            // The clone is taken to stand right after the original and receives the unique name;
            // the original keeps its own.
            pre_order_iterator copy = Entry(doc, entry + 1);
            Exception(doc->UpdateElementText(Child(doc, copy, kConditionNameTag, 0), name));
        }
    });
}

int32_t DeleteCondition(int16_t type, int64_t entry, int64_t condition) {
    return WithExceptionFrame([&] {
        DOMTree* doc = ListDocument(type);
        pre_order_iterator media = Entry(doc, entry);
        // Condition 0 deletes the whole entry with all its conditions, not just its first
        // condition; any other index deletes that condition only.
        Exception(doc->DeleteElement(condition != 0 ? Child(doc, media, kConditionTag, condition) : media));
    });
}

// A stable sort by name in byte order: the order a bubble sort that moves only smaller names gives.
int32_t SortCondition(int16_t type) {
    return WithExceptionFrame([&] {
        DOMTree* doc = ListDocument(type);
        pre_order_iterator root = ListRoot(doc);
        struct Keyed {
            std::string name;
            pre_order_iterator position;
        };
        std::vector<Keyed> entries;
        // Names are read once and paired with their nodes, so the sort compares stored strings
        // instead of walking the tree.
        for (auto it = doc->Container()->begin_children(root); it != doc->Container()->end_children(root); ++it)
            if (strcmp(it->GetTag(), kCutConditionTag) == 0) entries.push_back({NameOf(doc, it), it});
        // With fewer than two entries there is nothing to reorder.
        if (entries.size() < 2) return;
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Keyed& a, const Keyed& b) { return strcmp(a.name.c_str(), b.name.c_str()) < 0; });
        pre_order_iterator moved;
        // The smallest name is moved to where the first entry stands, then each next entry is
        // placed right after the one before it, rebuilding the order among the root's children.
        Exception(doc->MoveElement(Child(doc, root, kCutConditionTag, 0), entries[0].position, moved));
        for (size_t i = 1; i < entries.size(); ++i)
            doc->Container()->move_after(entries[i - 1].position, entries[i].position);
    });
}

// ---- Items

int32_t SetTagValue(int16_t type, int64_t entry, int64_t condition, int16_t level, const char* tag, const char* text) {
    return WithExceptionFrame([&] {
        pre_order_iterator item = ItemElement(type, entry, condition, level, tag);
        // ItemElement has already checked the type and its document, so this direct slot read
        // stays in range.
        Exception(g->domTree[type]->UpdateElementText(item, text));
    });
}

int32_t GetTagValue(int16_t type, int64_t entry, int64_t condition, int16_t level, const char* tag, char* out,
                    size_t size) {
    return WithExceptionFrame([&] {
        pre_order_iterator item = ItemElement(type, entry, condition, level, tag);
        // The read is capped at kConditionTextSize even when the caller's buffer is larger.
        Exception(g->domTree[type]->GetElementText(item, out, std::min(size, kConditionTextSize)));
    });
}

int32_t SetConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, const char* text) {
    return WithExceptionFrame([&] {
        // The row supplies the element name and level, so callers pass only a field id.
        const ConditionItem& row = Row(type, id);
        Exception(SetTagValue(type, entry, condition, row.level, row.key, text));
    });
}

int32_t GetConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, char* out, size_t size) {
    return WithExceptionFrame([&] {
        const ConditionItem& row = Row(type, id);
        Exception(GetTagValue(type, entry, condition, row.level, row.key, out, size));
    });
}

int32_t GetCharConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, char* out, size_t size) {
    // Returns the stored text unchanged, the same as GetConditionItemValue.
    return GetConditionItemValue(type, entry, condition, id, out, size);
}

int32_t GetShortConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, int16_t* value) {
    char text[kConditionTextSize];
    int32_t error = GetConditionItemValue(type, entry, condition, id, text, sizeof text);
    // On an error value is left untouched.
    if (error == 0) sscanf_loc(text, "%hd", value);
    return error;
}

int32_t GetFloatConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, float* value) {
    char text[kConditionTextSize];
    int32_t error = GetConditionItemValue(type, entry, condition, id, text, sizeof text);
    // On an error value is left untouched.
    if (error == 0) sscanf_loc(text, "%f", value);
    return error;
}

namespace {
void SetAvailability(int flag, bool* available) {
    // Flags other than 0 and 1 leave *available as it was; a text whose flag cannot be read keeps
    // flag 0 and gives false.
    if (flag == 0)
        *available = false;
    else if (flag == 1)
        *available = true;
}
}  // namespace

int32_t GetThetaConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, bool* available,
                                   float values[6]) {
    char text[kConditionTextSize];
    int32_t error = GetConditionItemValue(type, entry, condition, id, text, sizeof text);
    if (error != 0) return error;
    int flag = 0;
    // The six angles are written straight into values.
    sscanf_loc(text, "Available=%d,[%f][%f][%f][%f][%f][%f]", &flag, &values[0], &values[1], &values[2], &values[3],
               &values[4], &values[5]);
    SetAvailability(flag, available);
    return 0;
}

int32_t GetDivideConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, bool* available,
                                    char* direction, float* limit, float* angle, char* position, float* length) {
    char text[kConditionTextSize];
    int32_t error = GetConditionItemValue(type, entry, condition, id, text, sizeof text);
    if (error != 0) return error;
    int flag = 0;
    int directionNumber = 0;
    int positionNumber = 0;
    // Direction and position are stored as numbers inside the text and handed back as decimal
    // text.
    sscanf_loc(text, "Available=%d,[%d][%f][%f][%d][%f]", &flag, &directionNumber, limit, angle, &positionNumber,
               length);
    SetAvailability(flag, available);
    // direction and position must hold at least 12 bytes, enough for any int such as -2147483648
    // with its terminator.
    snprintf(direction, 12, "%d", directionNumber);
    snprintf(position, 12, "%d", positionNumber);
    return 0;
}

char* GetToolName(int16_t type, int64_t entry, int64_t condition, char* out, size_t size) {
    std::string tool;
    // The tool always belongs to a condition, so level 2 is used.
    int32_t error = WithExceptionFrame([&] { tool = ItemElement(type, entry, condition, 2, "Tool")->GetTextStr(); });
    // On failure the current kind's default tool name is copied instead, so callers always receive
    // a name.
    CopyOut(out, size, error == 0 ? tool.c_str() : GetDefaultToolName());
    return out;
}
