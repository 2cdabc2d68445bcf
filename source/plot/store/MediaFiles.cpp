// Media files of the cut-condition types: start-up's reading chain (current file, older preferences,
// default file) and the writing of the current file, which clears the older preference keys once
// every type that reads them has a file of its own.
#include "MediaFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ConditionFiles.h"
#include "ConditionLists.h"
#include "ConditionValues.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "Language.h"
#include "Preferences.h"
#include "StoreFiles.h"

const char* const kExportConditionFile[7] = {
    "RZCutCondition.xml",  "BWCutCondition.xml",  "BW3MCutCondition.xml", "BW3CutCondition.xml",
    "PXRCutCondition.xml", "RZ2CutCondition.xml", "RZPCCutCondition.xml",
};

namespace {

// A current file that could not be read nor set aside must not be overwritten.
bool sCurrentFileKept[kCutConditionTypeCount] = {};

bool IsValidMediaType(int16_t type) { return type >= 0 && type < kCutConditionTypeCount; }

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

// The newest list version this plug-in writes; a file of a later one was written by a newer version.
constexpr long kNewestListVersion = 2;

// The version on the root start tag of a file (its second line), 0 when there is none.
long FileVersion(const char* path) {
    FILE* file = StoreOpen(path, "rb");
    if (file == nullptr) return 0;
    char head[512];
    const size_t length = fread(head, 1, sizeof head - 1, file);
    fclose(file);
    head[length] = '\0';
    const char* root = head + strcspn(head, "\r\n");  // after the declaration, which has a version too
    const char* attribute = strstr(root, "version=\"");
    return attribute != nullptr ? strtol(attribute + 9, nullptr, 10) : 0;
}

std::string ErrorText(int32_t code) {
    char text[512];
    ErrorAlertText(code, text, sizeof text);
    return text;
}

// A current file that exists but could not be read. One that can be read later (names of another language,
// a newer version's list) stays where it is, untouched, and is not written over; a damaged one is set
// aside so that the list can be saved again. Either way the person is told.
void KeepUnreadable(int16_t type, const char* path, int32_t error) {
    const std::string file = StoreShownFileName(path);
    if (error == kConditionTextLanguageErr || FileVersion(path) > kNewestListVersion) {
        sCurrentFileKept[type] = true;
        const char* tag =
            error == kConditionTextLanguageErr ? "<kConditionFileLanguageMsg>" : "<kConditionFileNewerMsg>";
        AddStoreNotice(std::string(Tag2Msg(tag)) + "\n" + file);
        return;
    }
    std::string keptAs;
    if (StoreSetAsideUnreadable(path, &keptAs)) {
        AddStoreNotice(std::string(Tag2Msg("<kConditionFileSetAsideMsg>")) + "\n" + file + " -> " +
                       StoreShownFileName(keptAs.c_str()) + "\n" + ErrorText(error));
    } else {
        sCurrentFileKept[type] = true;
        AddStoreNotice(std::string(Tag2Msg("<kConditionFileKeptMsg>")) + "\n" + file + "\n" + ErrorText(error));
    }
}

// With no current file, one that an earlier start set aside and that reads now is put back and read.
bool RestoreSetAside(int16_t type, const char* path) {
    for (const std::string& aside : StoreSetAsideFiles(path)) {
        if (ReadDOMTreeFromXMLFile(type, aside.c_str()) != 0) continue;
        if (!StoreRestoreSetAside(aside, path)) return false;
        AddStoreNotice(std::string(Tag2Msg("<kConditionFileRestoredMsg>")) + "\n" + StoreShownFileName(aside.c_str()) +
                       " -> " + StoreShownFileName(path));
        return true;
    }
    return false;
}

}  // namespace

void ResetMediaFileGuards() {
    for (bool& kept : sCurrentFileKept) kept = false;
}

int32_t ReadMediaFile(int16_t type) {
    int32_t error = WithExceptionFrame([&] {
        if (!IsValidMediaType(type)) Exception(kUnknownErr);
        if (type == kCutConditionRZ) g->mediaFileLoaded = false;

        char current[kConditionPathSize];
        PathOf(kCurrentConditionFile[type], current);
        sCurrentFileKept[type] = false;
        const int32_t readError = ReadDOMTreeFromXMLFile(type, current);
        if (readError == 0) return;
        // The file is there but unreadable: keep it before anything can write over it.
        if (StoreFileExists(current))
            KeepUnreadable(type, current, readError);
        else if (RestoreSetAside(type, current))
            return;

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
        } else if (type == kCutConditionRZ2 && !g->mediaFileLoaded && !sCurrentFileKept[type]) {
            // The user's own roll-cutter list becomes this family's list (converted and written as its file);
            // not while this family's own file is kept, which the conversion would have to write over.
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
        if (!IsValidMediaType(type)) Exception(kUnknownErr);
        if (sCurrentFileKept[type]) Exception(kConditionFileKeptErr);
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

void ShowConditionNotices() {
    std::string text;
    for (const std::string& notice : TakeStoreNotices()) text += (text.empty() ? "" : "\n\n") + notice;
    if (!text.empty()) ErrorAlertWithText(text.c_str());
}
