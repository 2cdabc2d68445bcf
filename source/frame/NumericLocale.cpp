// The numeric locale switched to "C" for one scope.
#include "NumericLocale.h"

#include <clocale>
#include <cstdlib>
#include <string>

NumericLocaleC::NumericLocaleC() {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    fSaved = current != nullptr ? current : "C";
    std::setlocale(LC_NUMERIC, "C");
}

NumericLocaleC::~NumericLocaleC() { std::setlocale(LC_NUMERIC, fSaved.c_str()); }

double ReadTypedNumber(const char* text, const char** end) {
    if (text == nullptr) {
        if (end != nullptr) *end = text;
        return 0;
    }
    // A comma stands for the point; the copy keeps every offset, so the end found in it holds in the text.
    std::string pointed(text);
    for (char& c : pointed)
        if (c == ',') c = '.';
    char* stop = nullptr;
    double number = 0;
    {
        NumericLocaleC numeric;
        number = std::strtod(pointed.c_str(), &stop);
    }
    if (end != nullptr) *end = text + (stop - pointed.c_str());
    return number;
}
