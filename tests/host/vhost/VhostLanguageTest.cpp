// vhost's window in French and Japanese with the real bundle, under Xvfb: the plug-in's menu items, an
// error alert of the plug-in and the progress text read back from the window as a person sees them.
// One host runs in a process: a test of another language than the first one runs in a process of its own.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include "AIUser.h"
#include "Host.h"
#include "HostServices.h"
#include "HostSuiteRegistry.h"
#include "TextEncoding.h"
#include "VhostDialogScript.h"
#include "VhostWindow.h"
#include "WindowTestHost.h"
#include "WxUnattended.h"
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

struct Language {
    const char* code;  // the host's locale code
    const char* file;  // its translation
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
}

INSTANTIATE_TEST_SUITE_P(Languages, VhostLanguage,
                         ::testing::Values(Language{"fr_FR", "French"}, Language{"ja_JP", "Japanese"}),
                         [](const ::testing::TestParamInfo<Language>& param) { return std::string(param.param.file); });

}  // namespace
