// The error table, the caution table and the alerts that show a code.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "AIPreference.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "FrameTestHost.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"

TEST(ErrorTables, LookupsFollowTableOrder) {
    EXPECT_STREQ(ErrTblTag(kNoDataErr), "<kNoDataErrorMsg>");
    EXPECT_STREQ(ErrTblTag(kHostOutOfMemoryErr2), "<kMemFullErrMsg>");
    EXPECT_STREQ(ErrTblTag(-6987), "<kUSBHardwareErrMsg>");
    EXPECT_STREQ(ErrTblTag(kUSBHardwareErr), "<kUSBHardwareErrMsg>");
    EXPECT_STREQ(ErrTblTag(kLanguageFileNotFoundErr), "The language file used by Velosta is not found.");
    EXPECT_EQ(ErrTblTag(0x7020), nullptr);
    EXPECT_EQ(ErrTblTag(0), nullptr);  // the end row is never matched
    EXPECT_EQ(ErrTblTag(-6917), nullptr);
    EXPECT_STREQ(CautionMsgTag(kOpenPathCaution), "<kOpenPathMsg>");
    EXPECT_STREQ(CautionMsgTag(kOptimizeStartCaution), "<kOptimizeStartCautionMsg>");
    EXPECT_EQ(CautionMsgTag(33), nullptr);
    EXPECT_EQ(CautionMsgTag(44), nullptr);
}

// Notes the title of every modal dialog that opens and ends it at once as a cancel.
class CancelledDialogs : public wxModalDialogHook {
public:
    CancelledDialogs() { Register(); }
    ~CancelledDialogs() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        titles.push_back(std::string(dialog->GetTitle().utf8_str()));
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
    std::vector<std::string> titles;
};

TEST(ErrorAlerts, CodesShowTheirTextsAndUnknownCodesTheirNumber) {
    InProcessPlugin plugin;
    ASSERT_EQ(plugin.Startup(), 0);
    struct Case {
        int32_t code;
        const char* shown;
    };
    const Case cases[] = {
        {0x7020, "An error occurred (error 28704)."},
        {kNoDataErr, "There is no data to plot."},
        {-6987, "A USB communication error occurred."},
        {kLanguageFileNotFoundErr, "The language file used by Velosta is not found."},
        {kHostNoDocumentErr, "No document is open."},
        {kAIPreferenceWriteErr, "The settings could not be saved."},
    };
    acquireSuites(HostBasicSuite());  // as inside a message from the host
    for (const Case& c : cases) {
        HostClearRecords();
        ErrorAlert2(c.code);
        EXPECT_EQ(plugin.Alerts(), (std::vector<std::string>{c.shown})) << c.code;
    }
    // A missing port shows its message and then the settings on the communication tab.
    CancelledDialogs dialogs;
    HostClearRecords();
    g->setupTab = 0;
    ErrorAlert(kPortNotFoundErr);
    EXPECT_EQ(g->setupTab, 1);
    EXPECT_EQ(plugin.Alerts(), (std::vector<std::string>{Tag2Msg("<kPortNotFoundMsg>")}));
    EXPECT_EQ(dialogs.titles, (std::vector<std::string>{"Velosta Settings"}));
    // The second form shows the message only.
    HostClearRecords();
    g->setupTab = 0;
    ErrorAlert2(kPortNotFoundErr);
    EXPECT_EQ(g->setupTab, 0);
    EXPECT_EQ(plugin.Alerts().size(), 1u);
    EXPECT_EQ(dialogs.titles.size(), 1u);
    // A reason the system gave for the code follows its text, once; a reason of another code does not.
    for (int32_t noted : {kPortNotFoundErr, kSysPortInUseErr}) {
        HostClearRecords();
        NoteSystemReason(noted, EBUSY);
        ErrorAlert2(kSysPortInUseErr);
        ErrorAlert2(kSysPortInUseErr);
        const std::string text = Tag2Msg("<kPortInUseMsg>");
        const std::string reason = noted == kSysPortInUseErr ? std::string(" (") + std::strerror(EBUSY) + ")" : "";
        EXPECT_EQ(plugin.Alerts(), (std::vector<std::string>{text + reason, text})) << noted;
    }
    // A noted cause takes the place of the code's own text in the next alert of that code only.
    HostClearRecords();
    NoteErrorCause(EPIPE, "<kLanClosedErrMsg>", EPIPE);
    ErrorAlert2(EPIPE);
    ErrorAlert2(EPIPE);
    EXPECT_EQ(plugin.Alerts(),
              (std::vector<std::string>{"The plotter closed the connection. Check that the plotter is switched on "
                                        "and ready, then send the job again. (" +
                                            std::string(std::strerror(EPIPE)) + ")",
                                        "An error occurred (error 32)."}));
    releaseSuites(HostBasicSuite());
}

TEST(ErrorAlerts, TheGenericTextIsNeverUsedAsAFormat) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"Error %d.", "Error 28704."},
        {"%s%s%n %d %x 100%%", "%s%s%n 28704 %x 100%"},
        {"%d then %d", "28704 then %d"},
        {"%ld and %i", "28704 and %i"},
        {"no number", "no number"},
        {"trailing %", "trailing %"},
        {std::string(300, 'x') + " %d", std::string(127, 'x')},  // cut to the alert's 128 bytes
    };
    for (const Case& c : cases) {
        InProcessPlugin::Options options;
        options.installEnglish = false;
        InProcessPlugin plugin(options);
        WriteFile(plugin.LanguageFolder() + "/English.tfd", "<kErrorMsg>=" + c.text + "\r");
        ASSERT_EQ(plugin.Startup(), 0);
        char text[128];
        ErrorAlertText(0x7020, text, sizeof text);
        EXPECT_EQ(std::string(text), c.shown) << c.text;
        HostClearRecords();
        acquireSuites(HostBasicSuite());
        ErrorAlert(0x7020);
        releaseSuites(HostBasicSuite());
        EXPECT_EQ(plugin.Alerts(), (std::vector<std::string>{c.shown}));
    }
}
