// The numeric locale switched to "C" for one scope: numbers to and from plotters, spools and language files
// read and write with a decimal point whatever the user's locale.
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
