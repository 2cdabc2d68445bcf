// Language files and message tags: the loaded table, tag to text and back, locale-neutral number formatting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

struct LanguageEntry {
    char section[64];  // "[SETUP_DIALOG]", empty before the first section line
    char tag[64];      // "<kPlotMenuText>"
    char text[512];
};

constexpr int kLanguageLineSize = 577;  // one line of a language file: 576 characters and the NUL

extern const uint8_t win2MacRoman[256];

int32_t LoadLanguage();
bool LoadLanguageFile(const char* name);
char* Get1Line(char* buffer, FILE* file);
// Reads every line of an open language file and hands each entry with a text to add, in file order.
// Returns kLanguageFileNotFoundErr for a tag line without "=" or a read error, else the first non-zero
// result of add (which ends the reading), else 0. convert maps each byte through win2MacRoman first.
int32_t ReadLanguageEntries(FILE* file, bool convert, const std::function<int32_t(const LanguageEntry&)>& add);
int32_t GetLanguagePath(const char* name, char* path, size_t size);
const char* LanguageFileName(const char* name);         // null for a name that is not known
const char* LanguageNameForLocale(const char* locale);  // "ENGLISH" for any code not listed
int32_t GetAILanguage(char* name, size_t size);
int32_t GetOSLanguage(char* name, size_t size);
void FreeLanguageTable();

const char* Tag2Msg(const char* tag);
const char* Msg2Tag(const char* section, const char* text);
int CnvStrCmp(const char* tagA, const char* tagB);
void CnvStrCpy(char* dst, size_t size, const char* tag);

// Formatted output and input with the numeric locale "C" for the length of the call. The format is the
// caller's own literal, never a text from a file.
int sprintf_loc(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int sscanf_loc(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
