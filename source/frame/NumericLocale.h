// The numeric locale switched to "C" for one scope: numbers to and from plotters, spools and language files
// read and write with a decimal point whatever the user's locale. And the reading of a number a person typed.
#pragma once

#include <string>

// Switches LC_NUMERIC to "C" on construction and back to the locale it found on destruction, whichever
// way the scope ends (a raise unwinds through it too). The saved locale name has no size limit.
class NumericLocaleC {
public:
    NumericLocaleC();
    ~NumericLocaleC();
    NumericLocaleC(const NumericLocaleC&) = delete;
    NumericLocaleC& operator=(const NumericLocaleC&) = delete;

private:
    std::string fSaved;
};

// The number at the start of a text a person typed into a number field: the decimal mark may be a point or a
// comma, as the person's language writes it (a number field holds no thousands separators), whatever the
// locale. As strtod does, *end (when not null) is set past the number read, or to text when none was read.
double ReadTypedNumber(const char* text, const char** end);
