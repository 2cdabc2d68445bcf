// Support of the dialog tests: the plug-in's dialog side brought up once, helpers for popups and alerts, and a
// preference store that refuses writes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "ADMEntry.h"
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

inline std::string ActiveEntryText(ADMDialogRef dialog, int32_t itemID) {
    ADMListRef list = S().item->GetList(ItemOf(dialog, itemID));
    ADMEntryRef entry = S().list->GetActiveEntry(list);
    char text[256] = "";
    if (entry != nullptr) S().entry->GetText(entry, text, sizeof text);
    return text;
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
