// Media files of the cut-condition types: start-up's reading chain (current file, older preferences,
// default file) and the writing of the current file, which clears the older preference keys once
// every type that reads them has a file of its own.
#include "MediaFiles.h"

#include "ConditionFiles.h"
#include "ConditionLists.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "Preferences.h"
#include "StoreFiles.h"

const char* const kExportConditionFile[7] = {
    "RZCutCondition.xml",  "BWCutCondition.xml",  "BW3MCutCondition.xml", "BW3CutCondition.xml",
    "PXRCutCondition.xml", "RZ2CutCondition.xml", "RZPCCutCondition.xml",
};

namespace {

// A current file that could not be read nor set aside must not be overwritten.
bool sCurrentFileKept[kCutConditionTypeCount] = {};

bool IsValidType(int16_t type) { return type >= 0 && type < kCutConditionTypeCount; }

void PathOf(const char* name, char* path) { Exception(GetFullPathFromPluginFolderAndName(name, path)); }

bool HasCurrentFile(int16_t type) {
    char path[kConditionPathSize];
    return GetFullPathFromPluginFolderAndName(kCurrentConditionFile[type], path) == 0 && StoreFileExists(path);
}

// Types that hold converted records of the older storage: roll cutters read the RZ keys, cutting tables
// the BW keys. The other types have nothing to convert there.
bool ReadsOldMedia(int16_t type) {
    return type == kCutConditionRZ || type == kCutConditionRZ2 || type == kCutConditionBW || type == kCutConditionBW3;
}

void ReadFile(int16_t type, const char* name) {
    char path[kConditionPathSize];
    PathOf(name, path);
    Exception(ReadDOMTreeFromXMLFile(type, path));
}

}  // namespace

void ResetMediaFileGuards() {
    for (bool& kept : sCurrentFileKept) kept = false;
}

int32_t ReadMediaFile(int16_t type) {
    int32_t error = WithExceptionFrame([&] {
        if (!IsValidType(type)) Exception(kUnknownErr);
        if (type == kCutConditionRZ) g->mediaFileLoaded = false;

        char current[kConditionPathSize];
        PathOf(kCurrentConditionFile[type], current);
        if (ReadDOMTreeFromXMLFile(type, current) == 0) return;
        // The file is there but unreadable: keep it before anything can write over it.
        if (StoreFileExists(current) && !StoreSetAsideUnreadable(current)) sCurrentFileKept[type] = true;

        if (ReadsOldMedia(type)) {
            bool listed = false;
            GetBooleanPreference(OldMediaListKey(type), &listed);
            if (listed) {
                Exception(ConvertPrefs2DOMTree(type));
                return;
            }
        }

        if (type == kCutConditionRZ) {
            g->mediaFileLoaded = true;
            ReadFile(type, kDefaultConditionFile[type]);
        } else if (type == kCutConditionRZ2 && !g->mediaFileLoaded) {
            // The user's own roll-cutter list becomes this family's list (converted and written as its file).
            ReadFile(type, kCurrentConditionFile[kCutConditionRZ]);
            ReadFile(type, kCurrentConditionFile[kCutConditionRZ2]);
        } else {
            ReadFile(type, kDefaultConditionFile[type]);
        }
    });
    if (error != 0) DOMTreeInitialize(type);
    return error;
}

int32_t WriteMediaFile(int16_t type) {
    return WithExceptionFrame([&] {
        if (!IsValidType(type)) Exception(kUnknownErr);
        if (sCurrentFileKept[type]) Exception(kXMLFileWritingErr);
        char path[kConditionPathSize];
        PathOf(kCurrentConditionFile[type], path);
        Exception(WriteDOMTree2XMLFile(type, path));

        // The older keys of a group go only when every type that reads them has its own file.
        bool rzGroup = type == kCutConditionRZ || type == kCutConditionRZ2;
        bool allHaveFiles = rzGroup ? HasCurrentFile(kCutConditionRZ) && HasCurrentFile(kCutConditionRZ2)
                                    : HasCurrentFile(kCutConditionBW) && HasCurrentFile(kCutConditionBW3);
        if (allHaveFiles) {
            RemovePreference(OldMediaCountKey(type));
            RemovePreference(OldMediaDataKey(type));
            RemovePreference(OldMediaListKey(type));
        }
    });
}
