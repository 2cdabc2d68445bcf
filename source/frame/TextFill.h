// Language texts with integer placeholders, filled without ever using the text as a format.
#pragma once

#include <cstddef>

// Copies text into out (at most size - 1 bytes and a zero, cut at a character boundary). "%%" becomes
// "%"; each "%d", "%i", "%ld" or "%li" in turn takes the next of the count values; a placeholder
// without a value left, and any other '%', stays as it is written.
void FillIntegerPlaceholders(const char* text, const long* values, int count, char* out, size_t size);
