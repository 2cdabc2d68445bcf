// Fuzz target of the SVG reader: any bytes as a document; one that reads is written out and read again.
// The seeds (fuzz/seeds/svg_reader) hold the fixtures and the reproducers of faults found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SvgFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    hostdoc::Document* document = nullptr;
    std::string error;
    if (hostdoc::ReadSvgText(text, &document, &error) != kNoErr) {
        if (document != nullptr || error.empty()) abort();  // a failure creates nothing and says why
        return 0;
    }
    // What reads can be written (every value within what a file holds), and what is written reads back.
    std::string again;
    if (hostdoc::WriteSvgText(*document, &again, &error) != kNoErr) abort();
    delete document;
    hostdoc::Document* reread = nullptr;
    if (hostdoc::ReadSvgText(again, &reread, &error) != kNoErr) abort();  // what we write must read back
    delete reread;
    return 0;
}
