// Cut-condition files beside the plug-in: reading with upgrades, writing, import, and the conversions of
// roll-cutter lists and of the media records that older versions kept in the host preferences.
#include "ConditionFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AIPreference.h"
#include "ConditionFields.h"
#include "ConditionValues.h"
#include "DOMTree.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "MediaFiles.h"
#include "Preferences.h"
#include "StoreFiles.h"
#include "TextConversion.h"

const char* const kCurrentConditionFile[kCutConditionTypeCount] = {
    "CurrentRZCondition.xml",  "CurrentBWCondition.xml",  "CurrentBW3MCondition.xml", "CurrentBW3Condition.xml",
    "CurrentPXRCondition.xml", "CurrentRZ2Condition.xml", "CurrentRZPCCondition.xml",
};
const char* const kDefaultConditionFile[kCutConditionTypeCount] = {
    "DefaultRZCondition.xml",  "DefaultBWCondition.xml",  "DefaultBW3MCondition.xml", "DefaultBW3Condition.xml",
    "DefaultPXRCondition.xml", "DefaultRZ2Condition.xml", "DefaultRZPCCondition.xml",
};

namespace {

bool IsValidType(int16_t type) { return type >= 0 && type < kCutConditionTypeCount; }
bool IsRZGroup(int16_t type) { return type == kCutConditionRZ || type == kCutConditionRZ2; }
bool HasDivideCut(int16_t type) { return type == kCutConditionBW || type == kCutConditionBW3; }

DOMTree* Document(int16_t type) {
    if (!IsValidType(type) || g->domTree[type] == nullptr) Exception(kUnknownErr);
    return g->domTree[type];
}

pre_order_iterator Root(DOMTree* doc) {
    pre_order_iterator root;
    Exception(doc->GetDocumentElement(root));
    return root;
}

// The children of parent with that tag, in order.
std::vector<pre_order_iterator> Children(DOMTree* doc, pre_order_iterator parent, const char* tag) {
    std::vector<pre_order_iterator> found;
    for (auto it = doc->Container()->begin_children(parent); it != doc->Container()->end_children(parent); ++it)
        if (strcmp(it->GetTag(), tag) == 0) found.push_back(it);
    return found;
}

// Every condition of a cutting-table entry holds exactly one DivideCut: a missing one gets the upgrade
// text, and copies beyond the first (left by imports of earlier versions) are dropped.
void EnsureOneDivideCut(DOMTree* doc, pre_order_iterator entry) {
    for (pre_order_iterator condition : Children(doc, entry, kConditionTag)) {
        std::vector<pre_order_iterator> divides = Children(doc, condition, "DivideCut");
        if (divides.empty()) {
            pre_order_iterator added;
            Exception(doc->AppendChildByText(condition, "DivideCut", kDivideCutUpgradeText, added));
        }
        for (size_t i = 1; i < divides.size(); ++i) Exception(doc->DeleteElement(divides[i]));
    }
}

bool AcceptsRoot(int16_t type, const char* root, bool converting) {
    if (strcmp(root, kConditionRootTag[type]) == 0) return true;
    if (type == kCutConditionBW3 && strcmp(root, kConditionRootTag[kCutConditionBW]) == 0) return true;
    return converting && type == kCutConditionRZ2 && strcmp(root, kConditionRootTag[kCutConditionRZ]) == 0;
}

// Moves every entry of a loaded file to the end of the type's list under a unique name. With converting
// set the list is emptied first; the file is checked before the list is touched.
void MoveEntriesFromTree(int16_t type, DOMTree& file, bool converting) {
    pre_order_iterator fileRoot = Root(&file);
    Exception(fileRoot == file.Container()->end() ? kCutConditionFileFormatErr : 0);
    if (!AcceptsRoot(type, fileRoot->GetTag(), converting)) Exception(kCutConditionFileFormatErr);
    if (converting) Exception(DOMTreeInitialize(type));
    DOMTree* doc = Document(type);
    pre_order_iterator root = Root(doc);
    ConditionNameIndex names;
    Exception(names.Build(type));
    for (;;) {
        pre_order_iterator entry;
        if (file.GetNthElement(fileRoot, kCutConditionTag, 0, entry) != 0) break;
        pre_order_iterator nameElement;
        Exception(file.GetNthElement(entry, kConditionNameTag, 0, nameElement));
        char name[kConditionTextSize];
        snprintf(name, sizeof name, "%s", nameElement->GetText());
        int32_t check = names.MakeUnique(name, sizeof name);
        if (check == kOverlappedMediaNameErr)
            Exception(file.UpdateElementText(nameElement, name));
        else
            Exception(check);
        names.Add(name);
        if (HasDivideCut(type)) EnsureOneDivideCut(&file, entry);
        pre_order_iterator moved;
        Exception(doc->AppendChildByElement(root, entry, moved));
    }
}

// Numbers outside their fields' limits are brought within them, and the person is told which.
void KeepValuesInLimits(int16_t type, DOMTree& doc, const char* path) {
    std::vector<ConditionValueChange> changes;
    KeepConditionValuesInLimits(type, doc, &changes);
    if (!changes.empty()) AddStoreNotice(ConditionValueChangesText(type, path, changes));
}

// The elements of the type's numbers, whose junk the reader takes as no number (the person is told of it with
// the other values that were no numbers).
std::function<bool(const char*)> NumberTags(int16_t type) {
    return [type](const char* tag) { return IsConditionNumberTag(type, tag); };
}

void MoveEntriesFromFile(int16_t type, const char* path, bool converting) {
    Document(type);
    DOMTree file;
    file.Initialize();
    Exception(file.Load(path, NumberTags(type)));
    KeepValuesInLimits(type, file, path);
    MoveEntriesFromTree(type, file, converting);
}

struct ToolRename {
    const char* from;
    const char* to;
};
constexpr ToolRename kRZ2ToolNames[] = {{"CT4", "CT6"}, {"CT5", "CT7"}, {"PIN", "CT4"}, {"HLF", "CT5"}};

}  // namespace

const char* OldMediaListKey(int16_t type) { return IsRZGroup(type) ? "RZMediaList" : "BWMediaList"; }
const char* OldMediaCountKey(int16_t type) { return IsRZGroup(type) ? "RZMediaCount" : "BWMediaCount"; }
const char* OldMediaDataKey(int16_t type) { return IsRZGroup(type) ? "RZMediaData" : "BWMediaData"; }

int32_t GetFullPathFromPluginFolderAndName(const char* name, char* out, size_t size) {
    return WithExceptionFrame([&] {
        if (sSPPlugins == nullptr || g == nullptr) Exception(kUnknownErr);
        auto bundle = std::make_unique<SPPlatformFileSpecification>();
        Exception(sSPPlugins->GetPluginFileSpecification(g->pluginRef, bundle.get()));
        bundle->path[sizeof bundle->path - 1] = '\0';
        // A platform path is UTF-8: the folder's name is kept as it is, whatever the running language.
        std::string platformPath(bundle->path);
        size_t slash = platformPath.rfind('/');
        platformPath.erase(slash == std::string::npos ? 0 : slash + 1);
        platformPath += name;
        // A path that does not fit is refused: a cut path would name another file.
        if (platformPath.size() + 1 > size) Exception(kUnknownErr);
        memcpy(out, platformPath.c_str(), platformPath.size() + 1);
    });
}

int32_t ReadDOMTreeFromXMLFile(int16_t type, const char* path) {
    int32_t error = WithExceptionFrame([&] {
        // Writes of this file that were killed left their temporary files beside it.
        StoreRemoveStaleTemporaries(path);
        Exception(DOMTreeInitialize(type));
        DOMTree* doc = Document(type);
        Exception(doc->Load(path, NumberTags(type)));
        pre_order_iterator root = Root(doc);
        int64_t version = 0;
        Exception(doc->GetAttribute(root, "version", version));
        if (HasDivideCut(type)) {
            for (pre_order_iterator entry : Children(doc, root, kCutConditionTag)) EnsureOneDivideCut(doc, entry);
        }
        if (type == kCutConditionRZ2 && strcmp(root->GetTag(), kConditionRootTag[kCutConditionRZ]) == 0) {
            // A roll-cutter list read for the CT1-to-CT7 family: convert it, rename its tools and keep it
            // as that family's own file. Only a converted list is written. The list just read is the file.
            std::unique_ptr<DOMTree> file(doc);
            g->domTree[type] = nullptr;
            Exception(DOMTreeInitialize(type));
            MoveEntriesFromTree(kCutConditionRZ2, *file, true);
            Exception(ChangeRZ2ToolName(kCutConditionRZ2, ""));
            KeepValuesInLimits(type, *g->domTree[type], path);
            WriteMediaFile(kCutConditionRZ2);
            return;
        }
        KeepValuesInLimits(type, *doc, path);
    });
    if (error != 0) DeleteDOMTree(type);
    return error;
}

int32_t WriteDOMTree2XMLFile(int16_t type, const char* path) {
    return WithExceptionFrame([&] {
        DOMTree* doc = Document(type);
        Exception(doc->Save(HasDivideCut(type) ? 2 : 1, path));
    });
}

int32_t ImportDOMTree(int16_t type, const char* path) {
    return WithExceptionFrame([&] { MoveEntriesFromFile(type, path, false); });
}

int32_t ConvertDoMTree(int16_t type, const char* path) {
    return WithExceptionFrame([&] { MoveEntriesFromFile(type, path, true); });
}

int32_t ConvertPrefs2DOMTree(int16_t type) {
    int32_t error = WithExceptionFrame([&] {
        if (!IsValidType(type)) Exception(kUnknownErr);
        int32_t count = 0;
        bool readsRecords = IsRZGroup(type) || HasDivideCut(type);
        std::vector<unsigned char> block;
        size_t recordSize = kOldMediaRecordSize;
        if (readsRecords) {
            Exception(GetIntegerPreference(OldMediaCountKey(type), &count));
            if (count > kOldMediaMaxCount) Exception(kUnknownErr);
            if (count < 0) count = 0;
            block.assign((size_t)kOldMediaMaxCount * kMigratedMediaRecordSize, 0);
            if (count > 0) {
                if (sAIPreference == nullptr) Exception(kSPSuiteNotFoundError);
                size_t got = 0;
                Exception(sAIPreference->GetBlockPreference(kPreferencePrefix, OldMediaDataKey(type), block.data(),
                                                            block.size(), &got));
                // The preference migration keeps the older generation's larger records as they were.
                if (got >= (size_t)count * kMigratedMediaRecordSize) recordSize = kMigratedMediaRecordSize;
            }
        }
        Exception(DOMTreeInitialize(type));
        if (type == kCutConditionBW3M) return;
        for (int32_t i = 0; i < count; ++i) {
            const unsigned char* record = block.data() + (size_t)i * recordSize;
            MediaSet set{};
            // The record's texts are fixed fields; a field without its zero is cut at the field's end.
            snprintf(set.name, sizeof set.name, "%.*s", (int)kMediaNameLength, (const char*)record);
            if (recordSize == kOldMediaRecordSize) {
                snprintf(set.tool, sizeof set.tool, "%.*s", 31, (const char*)record + 64);
                memcpy(&set.speed, record + 96, sizeof set.speed);
                memcpy(&set.press, record + 98, sizeof set.press);
                memcpy(&set.offset, record + 100, sizeof set.offset);
            } else {
                // Of the larger records only the name and the tool are known; the rest takes the defaults.
                snprintf(set.tool, sizeof set.tool, "%.*s", 31, (const char*)record + kMigratedToolOffset);
                set.speed = (int16_t)atoi(FindConditionItem(type, kFieldSpeed)->defaultValue);
                set.press = (int16_t)atoi(FindConditionItem(type, kFieldPress)->defaultValue);
                set.offset = strtof(FindConditionItem(type, kFieldOffset)->defaultValue, nullptr);
            }
            set.thetaAvailable = 0;
            set.divideAvailable = 0;
            snprintf(set.divideDirection, sizeof set.divideDirection, "1");
            set.limit = 30;
            set.angle = 20;
            snprintf(set.dividePosition, sizeof set.dividePosition, "1");
            set.length = 10;
            Exception(AddCondition(type, i, 0, &set));
        }
        KeepValuesInLimits(type, *Document(type), nullptr);
    });
    if (error != 0) DeleteDOMTree(type);
    return error;
}

int32_t ChangeRZ2ToolName(int16_t type, const char*) {
    return WithExceptionFrame([&] {
        if (type != kCutConditionRZ2) return;
        DOMTree* doc = Document(type);
        for (pre_order_iterator entry : Children(doc, Root(doc), kCutConditionTag)) {
            pre_order_iterator condition, tool;
            if (doc->GetNthElement(entry, kConditionTag, 0, condition) != 0) continue;
            if (doc->GetNthElement(condition, "Tool", 0, tool) != 0) continue;
            for (const ToolRename& rename : kRZ2ToolNames) {
                if (strcmp(tool->GetText(), rename.from) == 0) {
                    Exception(doc->UpdateElementText(tool, rename.to));
                    break;
                }
            }
        }
    });
}
