// Support of the dialog tests: the plug-in's dialog side brought up once, helpers for popups and alerts, and a
// preference store that refuses writes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ADMEntry.h"
#include "ADMImage.h"
#include "ADMList.h"
#include "AIPreference.h"
#include "DialogRunner.h"
#include "Globals.h"
#include "HostServices.h"
#include "HostSuites.h"
#include "LayoutHarness.h"

namespace dialogtest {

using dialogrunner::S;
using dialogrunner::Script;

inline ADMItemRef ItemOf(ADMDialogRef dialog, int32_t id) {
    ADMItemRef item = S().dialog->GetItem(dialog, id);
    if (item == nullptr) throw std::runtime_error("no item " + std::to_string(id));
    return item;
}

// Selects entry `index` of a popup list as the user's choice would, then notifies the item.
inline Script& ChoosePopup(Script& script, int32_t itemID, int index) {
    return script.Do([=](ADMDialogRef d) {
        ADMItemRef item = ItemOf(d, itemID);
        ADMListRef list = S().item->GetList(item);
        S().entry->Select(S().list->IndexEntry(list, index), true);
        S().item->SendNotify(item, kADMUserChangedNotifier);
    });
}

inline std::vector<std::string> EntryTexts(ADMDialogRef dialog, int32_t itemID) {
    ADMListRef list = S().item->GetList(ItemOf(dialog, itemID));
    std::vector<std::string> texts;
    for (ADMInt32 i = 0; i < S().list->NumberOfEntries(list); ++i) {
        char text[256] = "";
        S().entry->GetText(S().list->IndexEntry(list, i), text, sizeof text);
        texts.push_back(text);
    }
    return texts;
}

inline std::string ActiveEntryText(ADMDialogRef dialog, int32_t itemID) {
    ADMListRef list = S().item->GetList(ItemOf(dialog, itemID));
    ADMEntryRef entry = S().list->GetActiveEntry(list);
    char text[256] = "";
    if (entry != nullptr) S().entry->GetText(entry, text, sizeof text);
    return text;
}

// The pixels (RGB, row by row) of a dialog-manager image after a drawing procedure drew into it.
struct DrawnPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::array<int, 3> At(int x, int y) const {
        const size_t i = ((size_t)y * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    int Count(bool (*test)(int r, int g, int b)) const {
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += test(rgb[i], rgb[i + 1], rgb[i + 2]) ? 1 : 0;
        return n;
    }
};

// Draws into a new image of the Image suite through its drawer and reads the pixels back.
inline DrawnPixels DrawInto(int width, int height, const std::function<void(ADMDrawerRef)>& draw) {
    DrawnPixels pixels;
    ADMImageRef image = S().image->Create(width, height);
    ADMDrawerRef drawer = S().image->BeginADMDrawer(image);
    draw(drawer);
    S().image->EndADMDrawer(image);
    ADMBytePtr bytes = S().image->BeginBaseAddressAccess(image);
    pixels.width = width;
    pixels.height = height;
    pixels.rgb.assign(bytes, bytes + (size_t)width * height * 3);
    S().image->EndBaseAddressAccess(image);
    S().image->Destroy(image);
    return pixels;
}

// The plug-in's keys in the preference file, with their values as the file writes them.
inline std::map<std::string, std::string> StoredKeys(const std::string& file) {
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        if (!line.empty() && line.back() == '\t') fields.emplace_back();  // an empty text
        if (fields.size() == 4 && fields[1] == "Velosta51") keys[fields[2]] = fields[3];
    }
    return keys;
}

// The alerts the host recorded since the mark.
inline size_t RecordMark() { return HostRecords().size(); }
inline std::vector<std::string> AlertsSince(size_t mark) {
    std::vector<std::string> alerts;
    const std::vector<std::string>& records = HostRecords();
    for (size_t i = mark; i < records.size(); ++i)
        if (records[i].rfind("alert", 0) == 0) alerts.push_back(records[i]);
    return alerts;
}

// Every write of the preference store fails while this lives.
class FailingPreferenceWrites {
public:
    FailingPreferenceWrites() : saved(sAIPreference) {
        failing = *sAIPreference;
        failing.PutBooleanPreference = [](const char*, const char*, ASBoolean) -> ASErr { return kRefused; };
        failing.PutIntegerPreference = [](const char*, const char*, ASInt32) -> ASErr { return kRefused; };
        failing.PutRealPreference = [](const char*, const char*, double) -> ASErr { return kRefused; };
        failing.PutStringPreference = [](const char*, const char*, const char*) -> ASErr { return kRefused; };
        sAIPreference = &failing;
    }
    ~FailingPreferenceWrites() { sAIPreference = saved; }
    static constexpr ASErr kRefused = 0x50524546;

private:
    AIPreferenceSuite* saved;
    AIPreferenceSuite failing{};
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!StartLayoutHarness()) GTEST_SKIP() << "no display";
        saved = *g;
    }
    void TearDown() override {
        if (g != nullptr) {
            // Keep what the harness set up; every setting goes back.
            *g = saved;
        }
    }
    PluginGlobals saved{};
};

}  // namespace dialogtest
