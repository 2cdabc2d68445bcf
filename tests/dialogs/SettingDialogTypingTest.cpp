// Typing into the settings dialog through the display: the IP address stops at 63 bytes, and what is typed
// is what OK keeps. These tests own the keyboard focus of the display, so they run alone.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <wx/event.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "SettingDialogFixture.h"
#include "TestSettings.h"

namespace {

using namespace dialogtest;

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

}  // namespace
