// The rules of the host's dialog manager, one test each, and every layout of the plug-in opened and closed
// on it.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/toplevel.h>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMItem.h"
#include "DialogLayout.h"
#include "Globals.h"
#include "Host32Fixture.h"
#include "HostServices.h"
#include "HostSuiteRegistry.h"
#include "HostSuites.h"
#include "WxADMDialog.h"
#include "WxADMEnvironment.h"

namespace {

// Acquires and releases at once but still returns the table, so callers use it after the release
// and rely on the host's table staying where it is.
const ADMDialogSuite* Dialogs() {
    const void* suite = nullptr;
    HostSuites().Acquire("ADM Dialog Suite", 3, &suite);
    HostSuites().Release("ADM Dialog Suite", 3);
    return static_cast<const ADMDialogSuite*>(suite);
}

// Same pattern as Dialogs(), for the item suite at version 4.
const ADMItemSuite* Items() {
    const void* suite = nullptr;
    HostSuites().Acquire("ADM Item Suite", 4, &suite);
    HostSuites().Release("ADM Item Suite", 4);
    return static_cast<const ADMItemSuite*>(suite);
}

// Looks the dialog's window up in the toolkit's list of top-level windows; the tests read absence
// from that list as the dialog being deleted.
bool IsTopLevel(ADMDialogRef dialog) {
    for (wxWindow* window : wxTopLevelWindows) {
        if (window == static_cast<wxWindow*>(WxADMDialog::FromHandle(dialog))) return true;
    }
    return false;
}

// The callbacks are captureless lambdas passed as plain function pointers, so they can only reach
// namespace or static state like this; SetUp clears it for each test.
std::vector<std::string> sEvents;

// Each test gets a fresh host and plug-in entry for a version the generation starts under, not
// started; only tests that need the plug-in's globals call Startup.
class HostDialogManager : public ::testing::Test {
protected:
    void SetUp() override {
        // An assertion in SetUp keeps the test body from running when the dialog manager was not
        // served.
        ASSERT_TRUE(plugin.Serving()) << "the toolkit did not start (tests run under Xvfb)";
        sEvents.clear();
    }
    HostDialogPlugin plugin{HostVersion(kStartingHostVersion)};
};

}  // namespace

TEST_F(HostDialogManager, DestroyRunsTheDestroyProcedureAndDeletesTheDialogBeforeItReturns) {
    ADMDialogRef dialog = Dialogs()->Create(
        nullptr, "rule", 1, kADMModalDialogStyle,
        [](ADMDialogRef d) -> ASErr {
            Dialogs()->SetDestroyProc(d, [](ADMDialogRef gone) {
                sEvents.push_back(IsTopLevel(gone) ? "destroyed while whole" : "destroyed after removal");
            });
            return 0;
        },
        nullptr);
    ASSERT_NE(dialog, nullptr);
    // The destroy procedure must run inside Destroy while the window is still top-level, and
    // exactly once, which the single recorded event shows.
    Dialogs()->Destroy(dialog);
    EXPECT_EQ(sEvents, (std::vector<std::string>{"destroyed while whole"}));
    EXPECT_FALSE(IsTopLevel(dialog));  // gone now, not at the next idle time
}

// Without a Show call in init the dialog ends visible; a Show from init, true or false, is kept as
// chosen.
TEST_F(HostDialogManager, CreateShowsTheDialogUnlessTheInitProcedureChoseItself) {
    struct Case {
        const char* name;
        ADMDialogInitProc init;
        bool visible;
    } cases[] = {
        {"no choice", [](ADMDialogRef) -> ASErr { return 0; }, true},
        {"hidden by init",
         [](ADMDialogRef d) -> ASErr {
             Dialogs()->Show(d, false);
             return 0;
         },
         false},
        {"shown by init",
         [](ADMDialogRef d) -> ASErr {
             Dialogs()->Show(d, true);
             return 0;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ADMDialogRef dialog = Dialogs()->Create(nullptr, c.name, 1, kADMModalDialogStyle, c.init, nullptr);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Dialogs()->IsVisible(dialog) != 0, c.visible);
        Dialogs()->Destroy(dialog);
    }
    // An init procedure that fails leaves no dialog behind.
    ADMDialogRef failed = Dialogs()->Create(
        nullptr, "failing", 1, kADMModalDialogStyle, [](ADMDialogRef) -> ASErr { return 1; }, nullptr);
    EXPECT_EQ(failed, nullptr);
}

TEST_F(HostDialogManager, APaletteHasNoDefaultOrCancelItemAndItsCloseBoxHidesIt) {
    // A palette is created with no init procedure; the modal dialog gets two push buttons with IDs
    // 1 and 2.
    ADMDialogRef palette = Dialogs()->Create(nullptr, "palette", 1, kADMTabbedFloatingDialogStyle, nullptr, nullptr);
    ADMDialogRef dialog = Dialogs()->Create(
        nullptr, "dialog", 2, kADMModalDialogStyle,
        [](ADMDialogRef d) -> ASErr {
            const ADMRect one = {10, 10, 90, 30}, two = {100, 10, 180, 30};
            Dialogs()->CreateItem(d, 1, kADMTextPushButtonType, &one, nullptr, nullptr);
            Dialogs()->CreateItem(d, 2, kADMTextPushButtonType, &two, nullptr, nullptr);
            return 0;
        },
        nullptr);
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(dialog, nullptr);
    // The palette has no default item (kADMNoItemID) and cancel 0, while the modal dialog takes
    // items 1 and 2 as default and cancel.
    EXPECT_EQ(Dialogs()->GetDefaultItemID(palette), kADMNoItemID);
    EXPECT_EQ(Dialogs()->GetCancelItemID(palette), 0);
    EXPECT_EQ(Dialogs()->GetDefaultItemID(dialog), 1);
    EXPECT_EQ(Dialogs()->GetCancelItemID(dialog), 2);

    // For a palette the close box only hides: the window stays top-level and Show(true) brings it
    // back.
    WxADMDialog::FromHandle(palette)->Close();  // the close box
    EXPECT_FALSE(Dialogs()->IsVisible(palette));
    EXPECT_TRUE(IsTopLevel(palette));
    Dialogs()->Show(palette, true);
    EXPECT_TRUE(Dialogs()->IsVisible(palette));
    Dialogs()->Destroy(palette);
    Dialogs()->Destroy(dialog);
}

TEST_F(HostDialogManager, ModalSwitchesNoLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    // C for everything but de_DE numbers makes a mixed locale, so the full LC_ALL string names
    // each category and the comparisons catch a switch of any one of them.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.utf8"), nullptr) << "the de_DE locale is installed";
    // Static so the captureless init lambda can write it.
    static std::string sInside;
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const ADMInt32 result = Dialogs()->Modal(
        nullptr, "modal", 1, kADMModalDialogStyle,
        [](ADMDialogRef d) -> ASErr {
            sInside = std::setlocale(LC_ALL, nullptr);
            // EndModal is posted to run later, once Modal's event loop dispatches it; the 7 then
            // comes back as Modal's result.
            wxTheApp->CallAfter([d] { Dialogs()->EndModal(d, 7, false); });
            return 0;
        },
        nullptr);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(sInside, before);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    // Restores C so later tests do not inherit de_DE numbers.
    std::setlocale(LC_ALL, "C");
}

TEST_F(HostDialogManager, EveryDialogProcedureAcceptsNull) {
    const ADMDialogSuite* s = Dialogs();
    ADMRect rect = {1, 2, 3, 4};
    // Each call takes a null dialog without failing; getters answer null, false, kADMNoItemID or
    // an emptied rect.
    s->Destroy(nullptr);
    s->SetDestroyProc(nullptr, nullptr);
    EXPECT_EQ(s->GetDestroyProc(nullptr), nullptr);
    EXPECT_EQ(s->GetPluginRef(nullptr), nullptr);
    s->Show(nullptr, true);
    EXPECT_FALSE(s->IsVisible(nullptr));
    s->SetBoundsRect(nullptr, &rect);
    s->GetBoundsRect(nullptr, &rect);
    // The rect started as {1, 2, 3, 4}, so right being 0 shows that GetBoundsRect on null writes
    // to it.
    EXPECT_EQ(rect.right, 0);
    s->Update(nullptr);
    s->SetText(nullptr, "text");
    EXPECT_EQ(s->GetItem(nullptr, 1), nullptr);
    s->SetDefaultItemID(nullptr, 1);
    EXPECT_EQ(s->GetDefaultItemID(nullptr), kADMNoItemID);
    s->SetCancelItemID(nullptr, 1);
    s->EndModal(nullptr, 1, false);
    // Then null rect pointers on a real dialog.
    ADMDialogRef dialog = s->Create(nullptr, "null rects", 1, kADMModalDialogStyle, nullptr, nullptr);
    s->SetBoundsRect(dialog, nullptr);
    s->GetBoundsRect(dialog, nullptr);
    s->Destroy(dialog);
}

// Update must paint before it returns, not only schedule a paint.
TEST_F(HostDialogManager, UpdatePaintsAtOnce) {
    static int sPaints = 0;
    sPaints = 0;
    ADMDialogRef dialog = Dialogs()->Create(
        nullptr, "paint", 1, kADMModalDialogStyle,
        [](ADMDialogRef d) -> ASErr {
            const ADMRect local = {0, 0, 200, 100};
            Dialogs()->SetLocalRect(d, &local);
            const ADMRect box = {10, 10, 110, 40};
            ADMItemRef user = Dialogs()->CreateItem(d, 3, kADMUserType, &box, nullptr, nullptr);
            Items()->SetDrawProc(user, [](ADMItemRef, ADMDrawerRef) { ++sPaints; });
            return 0;
        },
        nullptr);
    ASSERT_NE(dialog, nullptr);
    // Waits for the first paint so that a paint already pending cannot raise the counter during
    // the checks below.
    ASSERT_TRUE(PumpUntil([] { return sPaints > 0; })) << "the dialog was never painted";
    // Three rounds, each requiring both the item's and the dialog's Update to raise the counter by
    // the time they return.
    for (int round = 0; round < 3; ++round) {
        const int before = sPaints;
        Items()->Update(Dialogs()->GetItem(dialog, 3));
        EXPECT_GT(sPaints, before) << "item update";
        const int between = sPaints;
        Dialogs()->Update(dialog);
        EXPECT_GT(sPaints, between) << "dialog update";
    }
    Dialogs()->Destroy(dialog);
}

TEST_F(HostDialogManager, PicturesAreFoundInTheCallingPluginsResources) {
    // pluginBundle maps a plug-in reference to its bundle path; for the loaded plug-in that is its
    // bundlePath.
    ASSERT_NE(gWxADMEnvironment.pluginBundle, nullptr);
    char path[4096] = "";
    ASSERT_TRUE(gWxADMEnvironment.pluginBundle(plugin->Plugin(), path, sizeof path));
    EXPECT_EQ(std::string(path), plugin->Plugin()->bundlePath);
    // A reference that is no loaded plug-in has no resources.
    int notAPlugin = 0;
    // A reference not among the loaded plug-ins, and null, both give false.
    EXPECT_FALSE(gWxADMEnvironment.pluginBundle(reinterpret_cast<SPPluginRef>(&notAPlugin), path, sizeof path));
    EXPECT_FALSE(gWxADMEnvironment.pluginBundle(nullptr, path, sizeof path));
}

TEST_F(HostDialogManager, EveryLayoutOpensAndClosesOnTheHostsDialogManager) {
    // Started so that g, its pluginRef and the suite pointers exist for MakeDialog.
    ASSERT_EQ(plugin->Startup(), 0);
    acquireSuites(g->basicSuite);
    // Static so the captureless init lambda sees the layout being opened.
    static int32_t sLayout = 0;
    int opened = 0;
    for (sLayout = 0; sLayout <= kLastDialogID; ++sLayout) {
        const DialogLayout* layout = FindDialogLayout(sLayout);
        // IDs with no layout are skipped.
        if (layout == nullptr) continue;
        SCOPED_TRACE(sLayout);
        // The resource ID is 16000 plus the layout ID, so layout 5 asks for 16005.
        ADMDialogRef dialog = sADMDialog->Create(
            g->pluginRef, "layout", 16000 + sLayout, kADMModalDialogStyle,
            [](ADMDialogRef d) -> ASErr {
                MakeDialog(d, sLayout);
                // Hidden after MakeDialog so no window shows during the loop.
                sADMDialog->Show(d, false);
                return 0;
            },
            nullptr);
        ASSERT_NE(dialog, nullptr);
        // Every item of the table is there.
        for (int32_t row = 0; row < layout->rowCount; ++row) {
            // Each item ID listed in the layout's rows must have an item in the built dialog.
            EXPECT_NE(sADMDialog->GetItem(dialog, layout->rows[row].itemID), nullptr)
                << "item " << layout->rows[row].itemID;
        }
        sADMDialog->Destroy(dialog);
        EXPECT_FALSE(IsTopLevel(dialog));
        ++opened;
    }
    // More than 30 layouts must open, so an empty or mostly missing table fails.
    EXPECT_GT(opened, 30);
    // Suites are released before Shutdown, in the reverse of their acquisition.
    releaseSuites(g->basicSuite);
    plugin->Shutdown();
}
