// Texts across the interface, the two item fonts, and the bundle's pictures found by id.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/log.h>
#include <wx/settings.h>

#include "TextConversion.h"
#include "WxADMEnvironment.h"
#include "WxADMItem.h"

namespace {
wxString sBundleFolder;  // set by tests; empty: the host's plug-in path
}

wxString WxTextFromC(const char* text)
{
    if (text == nullptr || *text == '\0')
        return wxString();
    // The suites' texts are in the running language's 8-bit encoding; the toolkit speaks UTF-8.
    return wxString::FromUTF8(EightBitToUTF8Lossy(text));
}

std::string WxTextToPlatform(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return UTF8ToEightBitLossy(std::string(utf8.data(), utf8.length()));
}

void WxCopyTextOut(const wxString& text, char* buffer, ADMInt32 length)
{
    if (buffer == nullptr || length <= 0)
        return;
    const std::string platform = WxTextToPlatform(text);
    // Never end inside a double-byte character.
    const size_t count = EightBitPrefixLength(platform, (size_t)length - 1);
    std::memcpy(buffer, platform.data(), count);
    buffer[count] = '\0';
}

wxFont WxItemFont()
{
    return *wxSMALL_FONT;
}

// The small dialog font is one point below the item font, but never below 7 points, which is the
// smallest size that stays readable on screen. The dialogs were drawn for a small font 3 points below a
// 12-point item font; here the item font is already the toolkit's small font (2 points below its normal
// one), so 3 more would fall under the readable size: one point keeps it smaller and readable.
wxFont WxSmallDialogFont()
{
    wxFont font = WxItemFont();
    font.SetPointSize(std::max(font.GetPointSize() - 1, 7));
    return font;
}

void WxSetBundleFolder(const char* bundleFolder)
{
    sBundleFolder = bundleFolder != nullptr ? wxString::FromUTF8(bundleFolder) : wxString();
}

wxString WxResourcePath(SPPluginRef plugin, ADMInt32 id, bool cursor)
{
    wxString folder = sBundleFolder;
    if (folder.empty()) {
        // Pictures are found by id in the resources of the plug-in that asks.
        char bundle[4096] = "";
        if (gWxADMEnvironment.pluginBundle == nullptr || plugin == nullptr ||
            !gWxADMEnvironment.pluginBundle(plugin, bundle, sizeof bundle))
            return wxString();
        folder = wxString::FromUTF8(bundle);
    }
    return wxString::Format(cursor ? "%s/Contents/Resources/c%d.png" : "%s/Contents/Resources/%d.png", folder, (int)id);
}

namespace {

// The pictures read so far, by path, with the bytes of their file then: the dialogs draw the same few dozen
// pictures at every paint (a radio button its mark each time), and decoding a PNG costs far more than
// reading its few hundred bytes. A file whose bytes changed is decoded again; one that cannot be is not kept.
struct ReadPicture {
    std::string bytes;
    wxBitmap bitmap;
};
std::unordered_map<std::string, ReadPicture> sPictures;

// The file's bytes; false when it cannot be read.
bool FileBytes(const wxString& path, std::string* bytes)
{
    FILE* file = std::fopen(path.utf8_str(), "rb");
    if (file == nullptr)
        return false;
    bytes->clear();
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes->append(chunk, n);
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

}  // namespace

bool WxLoadPicture(SPPluginRef plugin, ADMInt32 id, wxBitmap* bitmap)
{
    const wxString path = WxResourcePath(plugin, id, false);
    std::string bytes;
    if (path.empty() || !wxFileName::FileExists(path) || !FileBytes(path, &bytes))
        return false;
    const std::string key = path.utf8_string();
    const auto known = sPictures.find(key);
    if (known != sPictures.end() && known->second.bytes == bytes) {
        *bitmap = known->second.bitmap;
        return true;
    }
    wxLogNull quiet;  // a damaged file is not drawn; it is not an error to report
    wxBitmap loaded;
    if (!loaded.LoadFile(path, wxBITMAP_TYPE_PNG) || !loaded.IsOk()) {
        if (known != sPictures.end())
            sPictures.erase(known);
        return false;
    }
    sPictures[key] = ReadPicture{std::move(bytes), loaded};
    *bitmap = loaded;
    return true;
}
