// Language files (.tfd): choosing and loading the table, message tags to texts and back.
#include <cstdarg>
#include <cstring>
#include <string>

#include "ADMHost.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "Memory.h"
#include "NumericLocale.h"
#include "SPPlugins.h"
#include "TextConversion.h"
#include "TextEncoding.h"

namespace {

// Pairs a language name, as GetAILanguage and GetOSLanguage report it, with the file's name inside
// the plug-in's Language folder.
struct LanguageFile {
    const char* name;
    const char* file;
};

// LanguageFileName searches this table from the top with an exact, case-sensitive strcmp, so the
// first matching row wins; a name not listed has no file, and GetLanguagePath then reports
// kLanguageFileNotFoundErr.
const LanguageFile kLanguageFiles[] = {
    {"ENGLISH", "English.tfd"},
    {"FRENCH", "French.tfd"},
    {"GERMAN", "German.tfd"},
    {"SPANISH", "Spanish.tfd"},
    {"ITALIAN", "Italian.tfd"},
    {"RUSSIAN", "RussianMac.tfd"},
    {"PORTUGUESE", "Portuguese.tfd"},
    {"KOREAN", "Korean.tfd"},
    {"JAPANESE", "Japanese.tfd"},
    {"SIMPLIFIEDCHINESE", "SimplifiedChineseMac.tfd"},
    {"TRADITIONALCHINESE", "TraditionalChineseMac.tfd"},
};

// The files of these languages are in their own encodings and are read byte for byte.
bool IsByteForByteLanguage(const char* name) {
    // The names are compared exactly. For these languages LoadLanguageFile passes convert as
    // false, so no byte goes through win2MacRoman.
    static const char* const kNames[] = {"JAPANESE", "KOREAN", "RUSSIAN", "SIMPLIFIEDCHINESE", "TRADITIONALCHINESE"};
    for (const char* known : kNames) {
        if (strcmp(name, known) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

const char* LanguageFileName(const char* name) {
    for (const LanguageFile& entry : kLanguageFiles) {
        if (strcmp(entry.name, name) == 0) {
            return entry.file;
        }
    }
    return nullptr;
}

const char* LanguageNameForLocale(const char* locale) { return PlatformLanguageForLocale(locale); }

int32_t GetAILanguage(char* name, size_t size) {
    // The code starts out empty and stays so when the ADM host or its GetADMLanguageCode is
    // missing.
    char code[kADMLanguageCodeSize + 1] = "";
    if (sADMHost != nullptr && sADMHost->GetADMLanguageCode != nullptr) {
        sADMHost->GetADMLanguageCode(code);
        // Ends the code even when the host fills all kADMLanguageCodeSize bytes without a
        // terminator.
        code[kADMLanguageCodeSize] = '\0';
    }
    // snprintf cuts a name longer than size; the function returns 0 either way.
    snprintf(name, size, "%s", LanguageNameForLocale(code));
    return 0;
}

int32_t GetOSLanguage(char* name, size_t size) {
    // Clears the name first, so a caller sees an empty name when the hook returns without writing
    // one; a size of 0 leaves the buffer untouched.
    if (size > 0) {
        name[0] = '\0';
    }
    if (gFrameHooks.osLanguage != nullptr) {
        return gFrameHooks.osLanguage(name, size);  // the system's language, where the build asks for it
    }
    return GetAILanguage(name, size);
}

// Builds the plug-in file's folder (up to and including its last '/'), then "Language/", then the
// file name. For example, a plug-in at "/A/B/Plug.aip" and "FRENCH" give
// "/A/B/Language/French.tfd". A plug-in path without a '/' gives the relative
// "Language/French.tfd".
int32_t GetLanguagePath(const char* name, char* path, size_t size) {
    const char* file = LanguageFileName(name);
    if (file == nullptr || sSPPlugins == nullptr || g == nullptr) {
        return kLanguageFileNotFoundErr;
    }
    SPPlatformFileSpecification bundle;
    ASErr err = sSPPlugins->GetPluginFileSpecification(g->pluginRef, &bundle);
    if (err != 0) {
        return err;
    }
    // Ends the host's path even when it fills the whole array.
    bundle.path[sizeof bundle.path - 1] = '\0';
    const char* slash = strrchr(bundle.path, '/');
    size_t folderLength = slash != nullptr ? (size_t)(slash - bundle.path) + 1 : 0;
    int written = snprintf(path, size, "%.*sLanguage/%s", (int)folderLength, bundle.path, file);
    if (written < 0 || (size_t)written >= size) {
        return kLanguageFileNotFoundErr;  // the path does not fit: no file by a cut name
    }
    return 0;
}

void FreeLanguageTable() {
    if (g == nullptr) {
        return;
    }
    // Clearing the pointer and the count makes Tag2Msg and Msg2Tag hand back their input. A second
    // call passes null to MyDisposePtr, which returns 0 at once.
    MyDisposePtr(g->languageTable);
    g->languageTable = nullptr;
    g->languageCount = 0;
}

bool LoadLanguageFile(const char* name) {
    FILE* file = nullptr;
    bool convert = !IsByteForByteLanguage(name);
    // Any error raised inside comes back as err. The file is closed on both paths, and the null
    // set after the close keeps the failure path from closing it twice.
    int32_t err = WithExceptionFrame([&] {
        char path[1024];
        Exception(GetLanguagePath(name, path, sizeof path));
        file = MyOpen(path, "rb");
        if (file == nullptr) {
            Exception(kLanguageFileNotFoundErr);
        }
        // The table block is kept and overwritten from index 0. On any failure the whole table is
        // freed, so a failed load leaves no table at all, not even the one loaded before.
        g->languageCount = 0;
        Exception(ReadLanguageEntries(file, convert, [](const LanguageEntry& entry) {
            ++g->languageCount;
            return SetMemory(&entry, &g->languageTable, g->languageCount - 1);
        }));
        fclose(file);
        file = nullptr;
    });
    if (err != 0) {
        if (file != nullptr) {
            fclose(file);
        }
        FreeLanguageTable();
        return false;
    }
    return true;
}

int32_t LoadLanguage() {
    // Tries the host's language first and then English. g->language is set only after a load
    // succeeds, so it names the file actually loaded; when both loads fail, it is left as it was.
    return WithExceptionFrame([&] {
        char name[32] = "";
        Exception(GetAILanguage(name, sizeof name));
        if (!LoadLanguageFile(name)) {
            snprintf(name, sizeof name, "%s", "ENGLISH");
            if (!LoadLanguageFile(name)) {
                Exception(kLanguageFileNotFoundErr);
            }
        }
        snprintf(g->language, sizeof g->language, "%s", name);
    });
}

// Only tags are compared, in every section, and the first match wins. A tag that is not found, or
// a missing table, gives back the tag pointer itself. A returned text lives in the table until the
// next load or FreeLanguageTable.
const char* Tag2Msg(const char* tag) {
    if (tag == nullptr || g == nullptr || g->languageTable == nullptr) {
        return tag;
    }
    for (int32_t i = 0; i < g->languageCount; ++i) {
        if (strcmp(g->languageTable[i].tag, tag) == 0) {
            return g->languageTable[i].text;
        }
    }
    return tag;
}

// Both the section and the text must match exactly. With duplicates the first entry wins; with no
// match the text itself is returned.
const char* Msg2Tag(const char* section, const char* text) {
    if (section == nullptr || text == nullptr || g == nullptr || g->languageTable == nullptr) {
        return text;
    }
    for (int32_t i = 0; i < g->languageCount; ++i) {
        const LanguageEntry& entry = g->languageTable[i];
        if (strcmp(entry.section, section) == 0 && strcmp(entry.text, text) == 0) {
            return entry.tag;
        }
    }
    return text;
}

// Compares the translated texts; a tag without an entry is compared as it stands.
int CnvStrCmp(const char* tagA, const char* tagB) { return strcmp(Tag2Msg(tagA), Tag2Msg(tagB)); }

void CnvStrCpy(char* dst, size_t size, const char* tag) { CopyTextField(dst, size, Tag2Msg(tag)); }

// The NumericLocaleC object lives until the return, so vsnprintf formats under "C". The count is
// what vsnprintf reports, which is larger than size - 1 when the output was cut.
int sprintf_loc(char* buffer, size_t size, const char* format, ...) {
    NumericLocaleC numeric;
    va_list args;
    va_start(args, format);
    int count = vsnprintf(buffer, size, format, args);
    va_end(args);
    return count;
}

// Returns vsscanf's count of assigned fields, or EOF.
int sscanf_loc(const char* text, const char* format, ...) {
    NumericLocaleC numeric;
    va_list args;
    va_start(args, format);
    int count = vsscanf(text, format, args);
    va_end(args);
    return count;
}
