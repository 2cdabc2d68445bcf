// vhost's window in French and Japanese with the real bundle, under Xvfb: the plug-in's menu items, an
// error alert of the plug-in and the progress text read back from the window as a person sees them.
// One host runs in a process: a test of another language than the first one runs in a process of its own.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include "AIUser.h"
#include "Host.h"
#include "HostServices.h"
#include "HostSuiteRegistry.h"
#include "TextEncoding.h"
#include "ToolkitCalls.h"
#include "VhostDialogScript.h"
#include "VhostWindow.h"
#include "WindowTestHost.h"
#include "WxUnattended.h"
#include "WxUserInput.h"
#include "document/DocumentModel.h"

extern char** environ;

namespace {

using windowtest::SourceDir;

void RunLoopFor(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        usleep(10000);
    }
}

// The texts of a translation by tag, UTF-8, as the translators wrote them.
std::map<std::string, std::string> Translation(const std::string& language) {
    std::map<std::string, std::string> texts;
    std::ifstream in(SourceDir() + "/Resources/Language/translations/" + language + ".txt");
    for (std::string line; std::getline(in, line);) {
        const size_t close = line.find(">=");
        if (line.rfind("<", 0) == 0 && close != std::string::npos)
            texts[line.substr(0, close + 1)] = line.substr(close + 2);
    }
    return texts;
}

// Every label of a menu and its submenus, without mnemonics.
void Labels(wxMenu* menu, std::vector<std::string>* out) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        out->push_back(std::string(item->GetItemLabelText().utf8_str()));
        if (item->GetSubMenu()) Labels(item->GetSubMenu(), out);
    }
}

// Answers the host's message boxes with OK and keeps their texts (it comes before the batch script's hook).
struct MessageWatch : wxModalDialogHook {
    MessageWatch() { Register(); }
    ~MessageWatch() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!message) return wxID_NONE;
        texts.push_back(std::string(message->GetMessage().utf8_str()));
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
    std::vector<std::string> texts;
};

// The toolkit's colour chooser as the shadow dialog's colour swatch opens it: its title and its two buttons, read
// from the toolkit's own window before it shows, and answered with Cancel; the shadow dialog is cancelled after.
struct ColourChooserWatch : wxModalDialogHook {
    explicit ColourChooserWatch(std::string shadow) : shadowTitle(std::move(shadow)) { Register(); }
    ~ColourChooserWatch() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        if (auto* colour = dynamic_cast<wxColourDialog*>(dialog)) {
            GtkWidget* widget = colour->GetHandle();
            const char* shown = gtk_window_get_title(widget);
            title = shown != nullptr ? shown : "";
            for (int response : {kGtkResponseCancel, kGtkResponseOk}) {
                GtkWidget* button = gtk_dialog_get_widget_for_response(widget, response);
                const char* label = button != nullptr ? gtk_button_get_label(button) : nullptr;
                buttons.push_back(label != nullptr ? label : "");
            }
            return wxID_CANCEL;
        }
        if (std::string(dialog->GetTitle().utf8_str()) != shadowTitle) return wxID_NONE;
        // A press on the swatch's colour half, then the dialog cancelled (before it shows: the batch run's own
        // hook would cancel it at once).
        if (wxWindow* swatch = dialog->FindWindow(7))
            PressAt(swatch, wxPoint(swatch->GetClientSize().x / 4, swatch->GetClientSize().y / 2));
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
    std::string shadowTitle;
    std::string title;
    std::vector<std::string> buttons;  // Cancel, then the button that chooses
};

struct Language {
    const char* code;  // the host's locale code
    const char* file;  // its translation
    // The colour chooser's title (wxWidgets' translation) and its buttons (GTK's) in the language.
    const char* chooserTitle;
    const char* chooserCancel;
    const char* chooserSelect;
};

std::string sRunning;  // the language code of this process's host
Host* sHost = nullptr;
vhostwin::MainWindow* sWindow = nullptr;

bool StartHost(const char* code) {
    if (!vhostwin::StartToolkit()) return false;
    LogToStandardError();
    std::string preferences;
    sHost = windowtest::NewHost("velosta-language", &preferences, false, code);
    std::string error;
    sHost->LoadPlugins();
    sHost->Startup();
    if (sHost->StartupResult("Velosta") != kNoErr || !VhostLoadDialogScript("", true, &error)) return false;
    sHost->ApplicationStarted();
    vhostwin::InstallUserInterfaceHooks();
    sWindow = new vhostwin::MainWindow(*sHost);
    sWindow->Show();
    RunLoopFor(200);
    sRunning = code;
    return true;
}

class VhostLanguage : public ::testing::TestWithParam<Language> {};

TEST_P(VhostLanguage, MenusAlertsAndProgressShowThePlugInsTexts) {
    const Language& language = GetParam();
    if (!sRunning.empty() && sRunning != language.code) {
        // This process's host runs in another language: the test runs again in a process of its own.
        const std::string filter = std::string("--gtest_filter=") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        char self[] = "/proc/self/exe";
        char* argv[] = {self, const_cast<char*>(filter.c_str()), nullptr};
        pid_t child = 0;
        ASSERT_EQ(0, posix_spawn(&child, self, nullptr, nullptr, argv, environ));
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test in its own process failed";
        return;
    }
    if (sRunning.empty()) {
        ASSERT_TRUE(StartHost(language.code)) << "the toolkit or the plug-in did not start (tests run under Xvfb)";
    }
    const std::map<std::string, std::string> texts = Translation(language.file);
    ASSERT_FALSE(texts.empty());

    // The menus: no label is empty and the plug-in's items read as the translation says.
    std::vector<std::string> labels;
    wxMenuBar* bar = sWindow->GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        labels.push_back(std::string(bar->GetMenuLabelText(i).utf8_str()));
        Labels(bar->GetMenu(i), &labels);
    }
    for (const std::string& label : labels) EXPECT_FALSE(label.empty()) << "an empty menu label";
    for (const char* tag : {"<kPlotMenuText>", "<kSelectPlotMenuText>", "<kAboutMenuText>", "<kSettingMenuText>"}) {
        ASSERT_TRUE(texts.count(tag)) << tag;
        EXPECT_NE(std::find(labels.begin(), labels.end(), texts.at(tag)), labels.end()) << tag << " " << texts.at(tag);
    }
    // Only an item that its plug-in checks has a check box: the launcher's does, Plot's does not.
    EXPECT_TRUE(bar->FindItem(sWindow->MenuIdOf("Velosta Launcher"))->IsCheckable());
    EXPECT_FALSE(bar->FindItem(sWindow->MenuIdOf("Velosta Plot"))->IsCheckable());

    // An alert of the plug-in: Plot Selected Paths with nothing selected.
    while (hostdoc::Document* d = hostdoc::CurrentDocument()) hostdoc::CloseDocument(d);
    ASSERT_EQ(kNoErr, sHost->OpenDocument(SourceDir() + "/testing/documents/cut-job.svg"));
    hostdoc::CurrentDocument()->DeselectAll();
    {
        MessageWatch watch;
        sWindow->RunMenuId(sWindow->MenuIdOf("Velosta Select Plot"));
        ASSERT_EQ(1u, watch.texts.size()) << "one alert";
        const std::string& said = watch.texts[0];
        EXPECT_EQ(texts.at("<kNoSelectedDataErrMsg>"), said) << "it says to select the paths to cut";
    }

    // The progress window shows the text as the plug-in gives it, in its 8-bit encoding.
    // (the first of the plug-in's progress texts that is not plain ASCII in this language)
    std::string progress;
    for (const char* tag : {"<kDataAnalyzeProgressMsg>", "<kProgressTextShori>", "<kSelectPlotMenuText>"}) {
        const std::string& text = texts.at(tag);
        if (progress.empty() && std::any_of(text.begin(), text.end(), [](char c) { return (unsigned char)c >= 0x80; }))
            progress = text;
    }
    const char* encoding = PlatformEncodingForLanguage(PlatformLanguageForLocale(language.code));
    const std::string eightBit = PlatformConvertLossy(kPlatformEncodingUTF8, encoding, progress);
    ASSERT_NE(eightBit, progress) << "the text is not plain ASCII in either encoding";
    const void* suite = nullptr;
    ASSERT_EQ(kNoErr, HostBasicSuite()->AcquireSuite(kAIUserSuite, kAIUserSuiteVersion, &suite));
    const auto* user = static_cast<const AIUserSuite*>(suite);
    user->SetProgressText(eightBit.c_str());
    user->UpdateProgress(1, 10);
    RunLoopFor(100);
    std::string shown;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window))
            shown = std::string(dialog->GetMessage().utf8_str());
    user->CloseProgress();
    HostBasicSuite()->ReleaseSuite(kAIUserSuite, kAIUserSuiteVersion);
    EXPECT_EQ(progress, shown);

    // The toolkit's own texts in the colour chooser that the shadow dialog opens speak the interface language: its
    // buttons from GTK's translation, its title from wxWidgets'. The process runs as the plug-in leaves it.
    hostdoc::CurrentDocument()->SelectAll();
    ColourChooserWatch chooser(texts.at("<kShadowDlgCaption>"));
    sWindow->RunMenuId(sWindow->MenuIdOf("Velosta Shadow"));
    ASSERT_EQ(2u, chooser.buttons.size()) << "the swatch opened no colour chooser";
    EXPECT_EQ(language.chooserTitle, chooser.title);
    EXPECT_EQ(language.chooserCancel, chooser.buttons[0]);
    EXPECT_EQ(language.chooserSelect, chooser.buttons[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, VhostLanguage,
    ::testing::Values(Language{"fr_FR", "French", "Choisir la couleur", "A_nnuler", "_S\xc3\xa9lectionner"},
                      Language{"ja_JP", "Japanese",
                               "\xe8\x89\xb2\xe3\x82\x92\xe9\x81\xb8\xe3\x82\x93\xe3\x81\xa7\xe3\x81\x8f\xe3\x81\xa0"
                               "\xe3\x81\x95\xe3\x81\x84",
                               "\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xb3\xe3\x82\xbb"
                               "\xe3\x83\xab(_C)",
                               "\xe9\x81\xb8\xe6\x8a\x9e(_S)"},
                      Language{"de_DE", "German", "Farbe w\xc3\xa4hlen", "_Abbrechen", "Aus_w\xc3\xa4hlen"}),
    [](const ::testing::TestParamInfo<Language>& param) { return std::string(param.param.file); });

}  // namespace
