// Language files (.tfd): choosing and loading the table, message tags to texts and back.
#include <clocale>
#include <cstdarg>
#include <cstring>
#include <string>

#include "ADMHost.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileIO.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "Memory.h"
#include "SPPlugins.h"

namespace {

struct LanguageFile {
    const char* name;
    const char* file;
};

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

struct LocaleLanguage {
    const char* locale;
    const char* name;
};

const LocaleLanguage kLocaleLanguages[] = {
    {"en_US", "ENGLISH"}, {"fr_FR", "FRENCH"},   {"de_DE", "GERMAN"},   {"it_IT", "ITALIAN"},
    {"es_ES", "SPANISH"}, {"ru_RU", "RUSSIAN"},  {"pt_PT", "PORTUGUESE"}, {"ja_JP", "JAPANESE"},
    {"ko_KR", "KOREAN"},  {"zh_CN", "SIMPLIFIEDCHINESE"}, {"zh_TW", "TRADITIONALCHINESE"},
};

// The files of these languages are in their own encodings and are read byte for byte.
bool IsByteForByteLanguage(const char* name) {
    static const char* const kNames[] = {"JAPANESE", "KOREAN", "RUSSIAN", "SIMPLIFIEDCHINESE",
                                         "TRADITIONALCHINESE"};
    for (const char* known : kNames) {
        if (strcmp(name, known) == 0) {
            return true;
        }
    }
    return false;
}

constexpr int kMaxLineLength = kLanguageLineSize - 1;   // 576
constexpr size_t kMaxTextLength = sizeof(LanguageEntry::text) - 1;

// Copies src into a fixed field, cut to the field.
void CopyField(char* dst, size_t size, const char* src, size_t length) {
    if (length > size - 1) {
        length = size - 1;
    }
    memcpy(dst, src, length);
    dst[length] = '\0';
}

// Replaces every backslash-n by CR, then every backslash-t by TAB, in place.
void ReplaceEscape(char* text, char letter, char replacement) {
    char* out = text;
    for (const char* in = text; *in != '\0';) {
        if (in[0] == '\\' && in[1] == letter) {
            *out++ = replacement;
            in += 2;
        } else {
            *out++ = *in++;
        }
    }
    *out = '\0';
}

}  // namespace

// ISO 8859-1 to Mac OS Roman; bytes below 0xA0 and the Latin-1 characters Mac OS Roman lacks stay.
const uint8_t win2MacRoman[256] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2d, 0x2e, 0x2f,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x3b, 0x3c, 0x3d, 0x3e, 0x3f,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x4b, 0x4c, 0x4d, 0x4e, 0x4f,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x5b, 0x5c, 0x5d, 0x5e, 0x5f,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x6b, 0x6c, 0x6d, 0x6e, 0x6f,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x7b, 0x7c, 0x7d, 0x7e, 0x7f,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x8b, 0x8c, 0x8d, 0x8e, 0x8f,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0x9b, 0x9c, 0x9d, 0x9e, 0x9f,
    0xca, 0xc1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa4, 0xac, 0xa9, 0xbb, 0xc7, 0xc2, 0xad, 0xa8, 0xf8,
    0xa1, 0xb1, 0xb2, 0xb3, 0xab, 0xb5, 0xa6, 0xe1, 0xfc, 0xb9, 0xbc, 0xc8, 0xbc, 0xbd, 0xbe, 0xc0,
    0xcb, 0xe7, 0xe5, 0xcc, 0x80, 0x81, 0xae, 0x82, 0xe9, 0x83, 0xe6, 0xe8, 0xed, 0xea, 0xeb, 0xec,
    0xd0, 0x84, 0xf1, 0xee, 0xef, 0xcd, 0x85, 0xd7, 0xaf, 0xf4, 0xf2, 0xf3, 0x86, 0xdd, 0xde, 0xa7,
    0x88, 0x87, 0x89, 0x8b, 0x8a, 0x8c, 0xbe, 0x8d, 0x8f, 0x8e, 0x90, 0x91, 0x93, 0x92, 0x94, 0x95,
    0xf0, 0x96, 0x98, 0x97, 0x99, 0x9b, 0x9a, 0xd6, 0xbf, 0x9d, 0x9c, 0x9e, 0x9f, 0xfd, 0xfe, 0xd8,
};

const char* LanguageFileName(const char* name) {
    for (const LanguageFile& entry : kLanguageFiles) {
        if (strcmp(entry.name, name) == 0) {
            return entry.file;
        }
    }
    return nullptr;
}

const char* LanguageNameForLocale(const char* locale) {
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        if (strcmp(entry.locale, locale) == 0) {
            return entry.name;
        }
    }
    return "ENGLISH";
}

int32_t GetAILanguage(char* name, size_t size) {
    char code[kADMLanguageCodeSize + 1] = "";
    if (sADMHost != nullptr && sADMHost->GetADMLanguageCode != nullptr) {
        sADMHost->GetADMLanguageCode(code);
        code[kADMLanguageCodeSize] = '\0';
    }
    snprintf(name, size, "%s", LanguageNameForLocale(code));
    return 0;
}

int32_t GetOSLanguage(char* name, size_t size) {
    if (size > 0) {
        name[0] = '\0';
    }
    return GetAILanguage(name, size);
}

int32_t GetLanguagePath(const char* name, char* path, size_t size) {
    const char* file = LanguageFileName(name);
    if (file == nullptr || sSPPlugins == nullptr || g == nullptr) {
        return kLanguageFileNotFoundErr;
    }
    SPPlatformFileSpecification spec;
    ASErr err = sSPPlugins->GetPluginFileSpecification(g->pluginRef, &spec);
    if (err != 0) {
        return err;
    }
    spec.path[sizeof spec.path - 1] = '\0';
    const char* slash = strrchr(spec.path, '/');
    size_t folderLength = slash != nullptr ? (size_t)(slash - spec.path) + 1 : 0;
    int written = snprintf(path, size, "%.*sLanguage/%s", (int)folderLength, spec.path, file);
    if (written < 0 || (size_t)written >= size) {
        return kLanguageFileNotFoundErr;   // the path does not fit: no file by a cut name
    }
    return 0;
}

char* Get1Line(char* buffer, FILE* file) {
    int length = 0;
    for (;;) {
        int c = fgetc(file);
        if (c == EOF) {
            return nullptr;   // a last line without CR does not count
        }
        if (c == '\r') {
            break;
        }
        buffer[length++] = (char)c;
        if (length == kMaxLineLength) {
            break;            // cut: the rest is read as the next line
        }
    }
    buffer[length] = '\0';
    return buffer;
}

void FreeLanguageTable() {
    if (g == nullptr) {
        return;
    }
    MyDisposePtr(g->languageTable);
    g->languageTable = nullptr;
    g->languageCount = 0;
}

bool LoadLanguageFile(const char* name) {
    FILE* file = nullptr;
    bool convert = !IsByteForByteLanguage(name);
    int32_t err = WithExceptionFrame([&] {
        char path[1024];
        Exception(GetLanguagePath(name, path, sizeof path));
        file = MyOpen(path, "rb");
        if (file == nullptr) {
            Exception(kLanguageFileNotFoundErr);
        }
        g->languageCount = 0;
        char section[sizeof(LanguageEntry::section)] = "";
        char line[kLanguageLineSize];
        while (Get1Line(line, file) != nullptr) {
            size_t length = strlen(line);
            if (length > 0 && line[length - 1] == '\n') {
                line[--length] = '\0';
            }
            if (convert) {
                for (size_t i = 0; i < length; ++i) {
                    line[i] = (char)win2MacRoman[(uint8_t)line[i]];
                }
            }
            if (strncmp(line, "<!--", 4) == 0) {
                continue;
            }
            if (line[0] == '[') {
                const char* close = strchr(line, ']');
                size_t sectionLength = close != nullptr ? (size_t)(close - line) + 1 : length;
                CopyField(section, sizeof section, line, sectionLength);
                continue;
            }
            if (line[0] != '<') {
                continue;
            }
            const char* equals = strchr(line, '=');
            if (equals == nullptr) {
                Exception(kLanguageFileNotFoundErr);   // a malformed file counts as missing
            }
            size_t tagLength = (size_t)(equals - line);
            if (tagLength >= sizeof(LanguageEntry::tag)) {
                continue;   // no tag is that long; such a line is not one of ours
            }
            LanguageEntry entry;
            memset(&entry, 0, sizeof entry);
            memcpy(entry.section, section, sizeof entry.section);
            CopyField(entry.tag, sizeof entry.tag, line, tagLength);
            CopyField(entry.text, sizeof entry.text, equals + 1, strlen(equals + 1));
            if (entry.text[0] == '\0') {
                continue;
            }
            ReplaceEscape(entry.text, 'n', '\r');
            ReplaceEscape(entry.text, 't', '\t');
            ++g->languageCount;
            Exception(SetMemory(&entry, &g->languageTable, g->languageCount - 1));
        }
        Exception(ferror(file) ? kLanguageFileNotFoundErr : 0);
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

static_assert(kMaxTextLength == 511, "a language text holds at most 511 characters");

int32_t LoadLanguage() {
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

int CnvStrCmp(const char* tagA, const char* tagB) {
    return strcmp(Tag2Msg(tagA), Tag2Msg(tagB));
}

void CnvStrCpy(char* dst, size_t size, const char* tag) {
    CopyTextField(dst, size, Tag2Msg(tag));
}

namespace {
// Switches the numeric locale to "C" for one call and back; the saved name has no size limit.
class NumericLocaleC {
public:
    NumericLocaleC() {
        const char* current = setlocale(LC_NUMERIC, nullptr);
        fSaved = current != nullptr ? current : "C";
        setlocale(LC_NUMERIC, "C");
    }
    ~NumericLocaleC() { setlocale(LC_NUMERIC, fSaved.c_str()); }
    NumericLocaleC(const NumericLocaleC&) = delete;
    NumericLocaleC& operator=(const NumericLocaleC&) = delete;

private:
    std::string fSaved;
};
}  // namespace

int sprintf_loc(char* buffer, size_t size, const char* format, ...) {
    NumericLocaleC numeric;
    va_list args;
    va_start(args, format);
    int count = vsnprintf(buffer, size, format, args);
    va_end(args);
    return count;
}

int sscanf_loc(const char* text, const char* format, ...) {
    NumericLocaleC numeric;
    va_list args;
    va_start(args, format);
    int count = vsscanf(text, format, args);
    va_end(args);
    return count;
}
