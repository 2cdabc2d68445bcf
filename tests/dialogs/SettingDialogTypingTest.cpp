// Typing into the settings dialog through the display: the IP address stops at 63 bytes, what is typed is what
// OK keeps, and a number typed in German with a decimal comma keeps its fraction. These tests own the keyboard
// focus of the display, so they run alone.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <string>

#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "Language.h"
#include "SettingDialogFixture.h"
#include "TestSettings.h"
#include "WxADMControls.h"

namespace {

using dialogtest::ItemOf;
using dialogtest::S;
using dialogtest::Script;
using dialogtest::SettingDialogTest;

// Keys typed through the display stop at 63 bytes; the program's own text is not cut (the over-long address
// above reached OK whole). Each key is waited for at the control, so that a refused key is told from a lost one.
TEST_F(SettingDialogTest, TypedIPAddressStopsAt63Bytes) {
    UsePlotter("<kRZGXIIISeries>");
    g->portType = 2;
    std::string full, afterRefused, afterEdit;
    int refusedArrived = 0;
    Script script;
    script.SetBool(kSetIPAddressCheck, true)
        .Notify(kSetIPAddressCheck)
        .SetText(kSetIPAddress, "")
        .Activate(kSetIPAddress);
    script.Do([&](ADMDialogRef d) {
        ADMItemRef ip = ItemOf(d, kSetIPAddress);
        wxWindow* control = dialogrunner::ControlOf(ip);
        int arrived = 0;
        control->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
            ++arrived;
            e.Skip();
        });
        auto text = [&] {
            char buffer[256] = "";
            S().item->GetText(ip, buffer, sizeof buffer);
            return std::string(buffer);
        };
        // One key, then the loop runs until the control has had it (a few seconds at most).
        auto press = [&](char c) {
            const int before = arrived;
            wxUIActionSimulator().Char(c);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (arrived == before && std::chrono::steady_clock::now() < until) dialogrunner::Flush();
            dialogrunner::Flush();
            return arrived > before;
        };
        for (int i = 0; i < 100 && text().size() < (size_t)kIPAddressMaxLength; ++i) press('1');
        full = text();
        for (int i = 0; i < 5; ++i) refusedArrived += press('2');
        afterRefused = text();
        // Deleting makes room again.
        press('\b');
        press('3');
        afterEdit = text();
    });
    script.Click(kSetCancel);
    RunSettings(kSettingTabCommunication, script);
    EXPECT_EQ(full, std::string(kIPAddressMaxLength, '1'));
    EXPECT_EQ(refusedArrived, 5) << "every refused key reached the control";
    EXPECT_EQ(afterRefused, full);
    EXPECT_EQ(afterEdit, std::string(kIPAddressMaxLength - 1, '1') + "3");
}

// An IP address typed through the display and then left with Tab, or followed straight by OK, is the one that
// OK keeps: every character typed counts, the last one too.
TEST_F(SettingDialogTest, TypedIPAddressIsKeptWholeAfterTabOrOK) {
    struct Case {
        const char* what;
        bool tab;
    } cases[] = {{"typed, then Tab, then OK", true}, {"typed, then OK", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsePlotter("<kRZGXIIISeries>");
        g->portType = 2;
        g->ipAddress[0] = '\0';
        std::string shown;
        bool focusLeft = false;
        Script script;
        script.SetBool(kSetIPAddressCheck, true)
            .Notify(kSetIPAddressCheck)
            .SetText(kSetIPAddress, "")
            .Activate(kSetIPAddress);
        script.Do([&](ADMDialogRef d) {
            ADMItemRef ip = ItemOf(d, kSetIPAddress);
            wxWindow* control = dialogrunner::ControlOf(ip);
            int arrived = 0;
            control->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
                ++arrived;
                e.Skip();
            });
            // One key, then the loop runs until the control has had it.
            auto press = [&](char key) {
                const int before = arrived;
                wxUIActionSimulator().Char(key);
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
                while (arrived == before && std::chrono::steady_clock::now() < until) dialogrunner::Flush();
                dialogrunner::Flush();
            };
            for (char key : std::string("127.0.0.1")) press(key);
            char text[256] = "";
            S().item->GetText(ip, text, sizeof text);
            shown = text;
            if (c.tab) {
                wxUIActionSimulator().Char('\t');
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
                while (control->HasFocus() && std::chrono::steady_clock::now() < until) dialogrunner::Flush();
                focusLeft = !control->HasFocus();
            }
        });
        script.Click(kSetOK);
        RunSettings(kSettingTabCommunication, script);
        EXPECT_EQ(shown, "127.0.0.1");
        if (c.tab) {
            EXPECT_TRUE(focusLeft) << "Tab moves on";
        }
        EXPECT_STREQ(g->ipAddress, "127.0.0.1");
        EXPECT_TRUE(g->ipAddressCheck);
    }
}

// A German person types the initial sheet width with a decimal comma into the settings' Plot Dialog tab, in the
// German interface and locale: the fraction counts when Tab leaves the field and when Up steps from it, the field
// shows the number as it always does, and a text that is no number keeps the width it had.
TEST_F(SettingDialogTest, ADecimalCommaTypedInGermanKeepsItsFraction) {
    std::filesystem::create_directory_symlink(std::filesystem::path(HarnessPluginsFolder()) / "Language",
                                              plugins / "Language");
    HostSetLanguageCode("de_DE");
    ASSERT_EQ(LoadLanguage(), 0);
    ASSERT_STREQ(g->language, "GERMAN");
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr)
        std::snprintf(g->savedLocale, sizeof g->savedLocale, "de_DE.UTF-8");
    std::setlocale(LC_ALL, before.c_str());
    constexpr double kMetresPerPoint = 0.0254 / 72;
    struct Case {
        const char* what;
        const char* typed;
        int key;  // Tab or Up, pressed after the text
        const char* shown;
        double metres;
    } cases[] = {
        {"12,5 then Tab", "12,5", '\t', "12.5", 12.5},
        {"12,5 then Up", "12,5", WXK_UP, "12.6", 12.6},
        {"0,75 then Tab", "0,75", '\t', "0.75", 0.75},
        {"a word then Tab", "breit", '\t', "3", 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g->initSheetWidth = (float)(3.0 / kMetresPerPoint);
        g->setupTab = 2;  // Plot Dialog
        std::string shown;
        Script script;
        script.Activate(kSetSheetWidth).Do([&](ADMDialogRef d) {
            WxSpinEdit* spin = dynamic_cast<WxSpinEdit*>(dialogrunner::ControlOf(ItemOf(d, kSetSheetWidth)));
            ASSERT_NE(spin, nullptr);
            wxTextCtrl* field = spin->GetText();
            int arrived = 0;
            field->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
                ++arrived;
                e.Skip();
            });
            auto settle = [&](const std::function<bool()>& done) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!done() && std::chrono::steady_clock::now() < until) dialogrunner::Flush();
                dialogrunner::Flush();
            };
            settle([&] { return field->HasFocus(); });
            ASSERT_TRUE(field->HasFocus());
            field->SelectAll();
            for (char key : std::string(c.typed)) {
                const int count = arrived;
                wxUIActionSimulator().Char(key);
                settle([&] { return arrived > count; });
            }
            ASSERT_EQ(field->GetValue().ToStdString(), c.typed);
            if (c.key == '\t') {
                wxUIActionSimulator().Char('\t');
                settle([&] { return !field->HasFocus(); });
                // What leaving the field applies shows as the field's own text.
                settle([&] { return field->GetValue().ToStdString() != c.typed; });
            } else {
                const int count = arrived;
                wxUIActionSimulator().Char(c.key);
                settle([&] { return arrived > count && field->GetValue().ToStdString() != c.typed; });
            }
            shown = field->GetValue().ToStdString();
        });
        script.Click(kSetOK);
        g->setupTab = 2;
        const dialogrunner::RunResult result = dialogrunner::RunWithScript(
            [&] {
                return sADMDialog->Modal(g->pluginRef, kSettingDialogName, kSettingDialogHostID, kADMModalDialogStyle,
                                         SettingDlgInitProc, reinterpret_cast<ADMUserData>(kSettingTabAll));
            },
            script, 30000);
        EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        EXPECT_EQ(shown, c.shown);
        EXPECT_NEAR(g->initSheetWidth * kMetresPerPoint, c.metres, 1e-5);
    }
    HostSetLanguageCode("en_US");
    EXPECT_TRUE(LoadLanguageFile("ENGLISH"));
    saved.languageTable = g->languageTable;
    saved.languageCount = g->languageCount;
}

}  // namespace
