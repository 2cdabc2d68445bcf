// The numeric locale switched to "C" for one scope.
#include "NumericLocale.h"

#include <clocale>

NumericLocaleC::NumericLocaleC() {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    fSaved = current != nullptr ? current : "C";
    std::setlocale(LC_NUMERIC, "C");
}

NumericLocaleC::~NumericLocaleC() { std::setlocale(LC_NUMERIC, fSaved.c_str()); }
