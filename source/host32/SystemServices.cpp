// File records to full paths through the file manager (or the host), the system script's language, and
// the clock of the time stamps.
#include "SystemServices.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ExceptionFrames.h"
#include "FileRecords.h"
#include "Globals.h"
#include "SPBasic.h"
#include "SystemScript.h"
#include "TextConversion.h"

namespace {

// One row maps a script-manager language code to the name that GetOSLanguageOfSystem writes; codes
// 11 and 138 share the name "JAPANESE".
struct LanguageName {
    int16_t code;
    const char* name;
};

// Searched from the top by ScriptLanguageName, and the first row whose code matches wins.
const LanguageName kLanguageNames[] = {
    {0, "ENGLISH"},
    {1, "FRENCH"},
    {2, "GERMAN"},
    {3, "ITALIAN"},
    {6, "SPANISH"},
    {8, "PORTUGUESE"},
    {11, "JAPANESE"},
    {19, "TRADITIONALCHINESE"},
    {23, "KOREAN"},
    {32, "RUSSIAN"},
    {33, "SIMPLIFIEDCHINESE"},
    {138, "JAPANESE"},
};

}  // namespace

void MyGetFullPath(const MacFileRecord* fileRecord, char* path, size_t size) {
    if (path == nullptr || size == 0) Exception(kSPBadParameterError);
    // The buffer is emptied before the record check, so a caller that catches the exception finds
    // an empty string rather than stale text.
    path[0] = '\0';
    if (fileRecord == nullptr) Exception(kSPBadParameterError);
    MacFileManager files;
    if (!files) Exception(kSPSuiteNotFoundError);

    MacFolderRef folder{};
    char folderPath[kFullPathSize] = "";
    if (files->MakeFolderRef(fileRecord->vRefNum, fileRecord->parID, &folder) != 0 ||
        files->FolderRefMakePath(&folder, folderPath, sizeof folderPath) != 0) {
        // The host converts a record whose folder the file manager cannot resolve.
        Exception(files->FileRecordToPath(fileRecord, path, size));
        // Exception raises on a non-zero host result, so reaching this return means the host's
        // path is already in place.
        return;
    }
    std::string converted;
    Exception(ConvertText(kConvertFromUTF8, folderPath, converted));
    // The name is already in the 8-bit encoding; its length byte says how much of it there is.
    const size_t nameLength = fileRecord->name[0] < 63 ? fileRecord->name[0] : 63;
    const std::string name(reinterpret_cast<const char*>(fileRecord->name + 1), nameLength);
    const std::string full = converted + "/" + name;
    // size counts the terminating zero, so a 10-byte buffer takes at most 9 characters; a longer
    // path raises instead of being cut.
    if (full.size() >= size) Exception(kMacBufferTooSmallErr);
    std::memcpy(path, full.c_str(), full.size() + 1);
}

const char* ScriptLanguageName(int16_t code) {
    for (const LanguageName& row : kLanguageNames) {
        if (row.code == code) return row.name;
    }
    return "";
}

int32_t GetOSLanguageOfSystem(char* name, size_t size) {
    if (name == nullptr || size == 0) return 0;
    // An unknown code writes the empty name, and a name longer than size - 1 is cut: "KOREAN" with
    // size 5 gives "KORE".
    std::snprintf(name, size, "%s", ScriptLanguageName(PlatformScriptLanguage()));
    return 0;
}

int16_t DerivedMillisecond(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
    // The fields are summed and reduced mod 1000, so fields summing to 2131 give 131; a
    // non-negative sum always lands in 0..999.
    return (int16_t)((year + month + day + hour + minute + second) % 1000);
}

void GetCurrentDateTimeOfSystem(int16_t* year, int16_t* month, int16_t* day, int16_t* hour, int16_t* minute,
                                int16_t* second, int16_t* millisecond) {
    PlatformDateTime now{};
    // A single clock reading feeds every output and the derived milliseconds, so the fields agree
    // with each other.
    PlatformGetTime(&now);
    *year = now.year;
    *month = now.month;
    *day = now.day;
    *hour = now.hour;
    *minute = now.minute;
    *second = now.second;
    *millisecond = DerivedMillisecond(now.year, now.month, now.day, now.hour, now.minute, now.second);
}
