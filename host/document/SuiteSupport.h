// Helpers shared by the document suites: handle resolution, bounded text copies and error guards.
#pragma once

#include <cstring>
#include <new>
#include <string>

#include "DocumentModel.h"

namespace hostdoc {

// Runs a suite body and turns escaping exceptions into host codes: nothing thrown reaches a plug-in.
template <class F>
ASErr Guarded(F&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return kSPOutOfMemoryError;
    } catch (...) {
        return kSPBadParameterError;
    }
}

// Copies text into a buffer of size bytes, cut at a UTF-8 character boundary and always terminated.
inline ASErr CopyText(const std::string& text, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return kSPBadParameterError;
    size_t n = text.size();
    if (n > (size_t)size - 1) {
        n = (size_t)size - 1;
        while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) --n;  // do not split a character
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return kNoErr;
}

// The current document, or null.
inline Document* Current() { return CurrentDocument(); }

// A handle of document-level objects (colours, swatches, symbols) of the current or named document.
template <class H>
H PackObject(const Document& d, uint32_t id) {
    return (H)(uintptr_t)PackHandle(d, id);
}

template <class H>
bool UnpackObject(H handle, Document** d, uint32_t* id) {
    return UnpackHandle((uint64_t)(uintptr_t)handle, d, id);
}

}  // namespace hostdoc
