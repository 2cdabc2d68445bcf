// A real click on the progress dialog's Cancel button while the caller polls: the host's event queue
// delivers it to the button, and the poll answers true from then on.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "ADMDialog.h"
#include "ADMItem.h"
#include "Globals.h"
#include "Host32Fixture.h"
#include "HostSuites.h"
#include "Progress.h"
#include "ProgressDialog.h"
#include "WxADMDialog.h"

TEST(ProgressClick, ARealClickOnCancelIsFoundWhilePolling) {
    HostDialogPlugin plugin(HostVersion(kStartingHostVersion));
    ASSERT_TRUE(plugin.Serving()) << "the toolkit did not start (tests run under Xvfb)";
    ASSERT_EQ(plugin->Startup(), 0);
    acquireSuites(g->basicSuite);
    OpenProgress();
    ASSERT_NE(ProgressDialogRef(), nullptr);
    wxWindow* dialog = WxADMDialog::FromHandle(ProgressDialogRef());
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    dialog->Raise();
    EXPECT_FALSE(ProgressCancel());

    ADMItemRef cancel = sADMDialog->GetItem(ProgressDialogRef(), 1);
    ADMRect button{};
    sADMItem->GetLocalRect(cancel, &button);
    sADMItem->LocalToScreenRect(cancel, &button);
    wxUIActionSimulator mouse;
    mouse.MouseMove((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    mouse.MouseClick();
    // The caller's loop: a poll between its steps, until the click has arrived.
    EXPECT_TRUE(PumpUntil([] { return ProgressCancel(); }));
    EXPECT_TRUE(ProgressDialogCanceled());
    EXPECT_TRUE(ProgressCancel());

    CloseProgress();
    releaseSuites(g->basicSuite);
    plugin->Shutdown();
}
