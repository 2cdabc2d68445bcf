// Language texts with integer placeholders, filled without ever using the text as a format.
#include "TextFill.h"

#include <cstdio>
#include <string>

#include "Memory.h"

// Each "%%" pair is consumed whole before any placeholder test, so "%%d" gives "%d" and never
// takes a value.
void FillIntegerPlaceholders(const char* text, const long* values, int count, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    std::string result;
    int used = 0;
    // A null text fills as an empty one; p[1] and p[2] are read only after the bytes before them
    // matched, so the scan never reads past the terminator.
    for (const char* p = text != nullptr ? text : ""; *p != '\0';) {
        if (p[0] == '%' && p[1] == '%') {
            result += '%';
            p += 2;
            continue;
        }
        int length = 0;
        if (p[0] == '%' && (p[1] == 'd' || p[1] == 'i')) {
            length = 2;
        } else if (p[0] == '%' && p[1] == 'l' && (p[2] == 'd' || p[2] == 'i')) {
            length = 3;
        }
        // Values are used in order: "%d of %i%%" with {3, 7} gives "3 of 7%"; with count 1 it
        // gives "3 of %i%", the unmatched placeholder copied byte by byte.
        if (length > 0 && used < count) {
            char number[32];
            snprintf(number, sizeof number, "%ld", values[used++]);
            result += number;
            p += length;
        } else {
            result += *p++;
        }
    }
    CopyTextField(out, size, result.c_str());
}
