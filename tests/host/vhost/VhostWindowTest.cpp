// vhost's window with the real plug-in under Xvfb: synthetic mouse events select art, annotators paint
// into the window's pixels, tools get the mouse, menu items run their commands, a file dialog with
// nothing queued is a real one, and the progress window counts its time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "AIAnnotator.h"
#include "AIMessages.h"
#include "AITool.h"
#include "AIUser.h"
#include "Host.h"
#include "HostServices.h"
#include "ScreenGrab.h"
#include "VhostDialogScript.h"
#include "VhostWindow.h"
#include "WindowTestHost.h"
#include "WxUnattended.h"
#include "document/DocumentModel.h"
#include "document/SvgFiles.h"

namespace {

using hostdoc::ArtId;
using hostdoc::Document;

using windowtest::SourceDir;

template <class Suite>
const Suite* Acquire(const char* name, ASInt32 version) {
    const void* suite = nullptr;
    if (HostBasicSuite()->AcquireSuite(name, version, &suite) != kNoErr) return nullptr;
    return static_cast<const Suite*>(suite);
}

// Lets the toolkit run its own loop for a while, so that windows are laid out and painted.
void RunLoopFor(int milliseconds) {
    wxGUIEventLoop loop;
    wxTimer stop;
    stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    stop.StartOnce(milliseconds);
    loop.Run();
}

// The pixels of a window as the X server shows them.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool At(int x, int y, unsigned char out[3]) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        std::memcpy(out, &rgb[((size_t)y * width + x) * 3], 3);
        return true;
    }
};

Shot GrabShot(wxWindow* window) {
    Shot shot;
    wxImage image;
    if (!GrabScreenPixels(window, &image)) return shot;
    shot.width = image.GetWidth();
    shot.height = image.GetHeight();
    shot.rgb.assign(image.GetData(), image.GetData() + (size_t)shot.width * shot.height * 3);
    return shot;
}

// The view as the X server shows it once its latest paint has reached the screen: the grab is taken
// again until it agrees with the view's own pixels (on a busy display a paint takes a while to show).
Shot ShotOf(vhostwin::DocumentView* view) {
    view->Render();  // what the screen must come to show
    view->Refresh(false);
    view->Update();
    Shot shot;
    for (int attempt = 0; attempt < 40; ++attempt) {
        // Tests in parallel share the display: the window is raised above theirs before each grab.
        wxGetTopLevelParent(view)->Raise();
        RunLoopFor(100);
        shot = GrabShot(view);
        if (shot.width != view->BufferWidth() || shot.height != view->BufferHeight()) continue;
        // Every pixel: a small mark that changed (a start dot) must have reached the screen too.
        bool same = true;
        for (int y = 0; y < shot.height && same; ++y)
            for (int x = 0; x < shot.width && same; ++x) {
                unsigned char a[3], b[3];
                same = shot.At(x, y, a) && view->PixelAt(x, y, b) && std::memcmp(a, b, 3) == 0;
            }
        if (same) break;
    }
    return shot;
}

void Mouse(wxWindow* view, wxEventType type, const wxPoint& at, bool down) {
    wxMouseEvent event(type);
    event.SetEventObject(view);
    event.SetPosition(at);
    event.m_leftDown = down;
    view->GetEventHandler()->ProcessEvent(event);
}

void Click(wxWindow* view, const wxPoint& at) {
    Mouse(view, wxEVT_LEFT_DOWN, at, true);
    Mouse(view, wxEVT_LEFT_UP, at, false);
}

void Drag(wxWindow* view, const wxPoint& from, const wxPoint& to) {
    Mouse(view, wxEVT_LEFT_DOWN, from, true);
    Mouse(view, wxEVT_MOTION, (from + to) / 2, true);
    Mouse(view, wxEVT_MOTION, to, true);
    Mouse(view, wxEVT_LEFT_UP, to, false);
}

ArtId ArtNamed(Document* d, const std::string& name) {
    ArtId found = 0;
    d->WalkPreOrder([&](ArtId id, int32_t) {
        const hostdoc::ArtExtra* x = d->ArtAt(id)->ExtraOrNull();
        if (x && x->name == name) found = id;
    });
    return found;
}

std::vector<std::string> SelectedNames(Document* d) {
    std::vector<std::string> names;
    d->WalkPreOrder([&](ArtId id, int32_t) {
        const hostdoc::Art* art = d->ArtAt(id);
        const hostdoc::ArtExtra* x = art->ExtraOrNull();
        if (art->type == kPathArt && d->IsSelected(id) && x) names.push_back(x->name);
    });
    return names;
}

// A plug-in of the test: an annotator that paints one red square and a tool that records its mouse.
struct TestPlugin {
    SPPlugin* record = nullptr;
    AIAnnotatorHandle annotator = nullptr;
    AIToolHandle tool = nullptr;
    std::vector<std::string> toolEvents;
};
TestPlugin sTest;

ASErr TestEntry(const char* caller, const char* selector, void* message) {
    if (std::strcmp(caller, kCallerAIAnnotation) == 0) {
        auto* m = static_cast<AIAnnotatorMessage*>(message);
        const auto* drawer = Acquire<AIAnnotatorDrawerSuite>(kAIAnnotatorDrawerSuite, kAIAnnotatorDrawerSuiteVersion);
        const AIAnnotatorColor red{65535, 0, 0};
        drawer->SetColor(m->drawer, &red);
        const AIRect square{10, 10, 30, 30};
        drawer->DrawRect(m->drawer, &square, true);
        return kNoErr;
    }
    if (std::strcmp(caller, kCallerAITool) == 0) {
        auto* m = static_cast<AIToolMessage*>(message);
        char text[160];
        std::snprintf(text, sizeof text, "%s %.0f %.0f", selector, (double)m->cursor.h, (double)m->cursor.v);
        sTest.toolEvents.push_back(text);
    }
    return kNoErr;
}

class VhostWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sReady = vhostwin::StartToolkit();
        if (!sReady) return;
        LogToStandardError();
        // No first-run dialogs and no online information at the first document, no cautions before the plot dialog.
        sHost = windowtest::NewHost("velosta-window", &sPreferences, true);
        std::string error;
        sHost->LoadPlugins();
        sHost->Startup();
        sReady = sHost->StartupResult("Velosta") == kNoErr && VhostLoadDialogScript("", true, &error);
        sHost->ApplicationStarted();
        SPPlugin record;
        record.name = "Window Test";
        record.entry = TestEntry;
        record.loaded = true;
        record.started = true;
        sTest.record = HostAddPlugin(record);
        vhostwin::InstallUserInterfaceHooks();
        sWindow = new vhostwin::MainWindow(*sHost);
        sWindow->SetClientSize(900, 700);
        sWindow->Show();
        RunLoopFor(300);
    }
    static void TearDownTestSuite() {
        if (sWindow) sWindow->Destroy();
        sWindow = nullptr;
        vhostwin::RemoveUserInterfaceHooks();
        VhostEndDialogScript();
        delete sHost;
        sHost = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(sReady) << "the toolkit or the plug-in did not start (tests run under Xvfb)";
        while (Document* d = hostdoc::CurrentDocument()) hostdoc::CloseDocument(d);
        ASSERT_EQ(sHost->OpenDocument(SourceDir() + "/testing/documents/start-points.svg"), kNoErr);
        fDoc = hostdoc::CurrentDocument();
        ASSERT_NE(fDoc, nullptr);
        sWindow->SelectTool("");
        sWindow->View()->ZoomToFit();
        RunLoopFor(100);
    }
    wxPoint At(const std::string& art, size_t anchor) {
        const hostdoc::Art* a = fDoc->ArtAt(ArtNamed(fDoc, art));
        return sWindow->View()->ViewPointOf(a->segments.at(anchor).p);
    }
    static bool sReady;
    static Host* sHost;
    static vhostwin::MainWindow* sWindow;
    static std::string sPreferences;
    Document* fDoc = nullptr;
};
bool VhostWindow::sReady = false;
Host* VhostWindow::sHost = nullptr;
vhostwin::MainWindow* VhostWindow::sWindow = nullptr;
std::string VhostWindow::sPreferences;

TEST_F(VhostWindow, AClickSelectsTheArtUnderItAndAClickOnNothingDeselects) {
    wxWindow* view = sWindow->View();
    Click(view, At("pentagon", 2));
    EXPECT_EQ(SelectedNames(fDoc), std::vector<std::string>{"pentagon"});
    Click(view, At("zigzag", 1));
    EXPECT_EQ(SelectedNames(fDoc), std::vector<std::string>{"zigzag"});
    Click(view, wxPoint(5, 5));
    EXPECT_TRUE(SelectedNames(fDoc).empty());
    // Hidden and locked art cannot be clicked.
    const hostdoc::Art* locked = fDoc->ArtAt(ArtNamed(fDoc, "locked"));
    Click(view, sWindow->View()->ViewPointOf(locked->segments[1].p));
    EXPECT_TRUE(SelectedNames(fDoc).empty());
}

TEST_F(VhostWindow, ADragRectangleSelectsWhatItTouches) {
    wxWindow* view = sWindow->View();
    const wxPoint a = At("zigzag", 0), b = At("zigzag", 3);
    Drag(view, a - wxPoint(10, 40), b + wxPoint(10, 40));
    EXPECT_EQ(SelectedNames(fDoc), std::vector<std::string>{"zigzag"});
    // A rectangle round everything takes the visible, unlocked art only.
    Drag(view, wxPoint(1, 1), wxPoint(view->GetClientSize().x - 2, view->GetClientSize().y - 2));
    EXPECT_EQ(SelectedNames(fDoc), (std::vector<std::string>{"zigzag", "pentagon"}));
    // The selection is drawn on top, in the selection colour, at the anchors.
    Shot shot = ShotOf(sWindow->View());
    unsigned char rgb[3];
    ASSERT_TRUE(shot.At(At("pentagon", 1).x, At("pentagon", 1).y, rgb));
    EXPECT_LT(rgb[0], 100);
    EXPECT_GT(rgb[2], 200);
}

TEST_F(VhostWindow, AnnotatorsPaintIntoTheWindowAndInvalidateRepaints) {
    const auto* annotators = Acquire<AIAnnotatorSuite>(kAIAnnotatorSuite, kAIAnnotatorSuiteVersion);
    if (!sTest.annotator) {
        ASSERT_EQ(annotators->AddAnnotator(sTest.record, "Test Annotator", &sTest.annotator), kNoErr);
    }
    vhostwin::DocumentView* view = sWindow->View();
    annotators->SetAnnotatorActive(sTest.annotator, true);
    Shot shot = ShotOf(view);
    unsigned char rgb[3];
    ASSERT_TRUE(shot.At(20, 20, rgb));
    EXPECT_EQ(std::vector<int>({rgb[0], rgb[1], rgb[2]}), std::vector<int>({255, 0, 0}));
    ASSERT_TRUE(shot.At(35, 20, rgb));
    EXPECT_NE(std::vector<int>({rgb[0], rgb[1], rgb[2]}), std::vector<int>({255, 0, 0}));
    annotators->SetAnnotatorActive(sTest.annotator, false);
    const AIRect area{0, 0, 40, 40};
    annotators->InvalAnnotationRect(nullptr, &area);
    RunLoopFor(200);
    shot = ShotOf(view);
    ASSERT_TRUE(shot.At(20, 20, rgb));
    EXPECT_NE(std::vector<int>({rgb[0], rgb[1], rgb[2]}), std::vector<int>({255, 0, 0}));
}

TEST_F(VhostWindow, TheActiveToolGetsTheMouseInArtworkPoints) {
    const auto* tools = Acquire<AIToolSuite>(kAIToolSuite, kAIToolSuiteVersion);
    if (!sTest.tool) {
        AIAddToolData data{"Test Tool", "Test Tool", 0, 0, kNoTool, kNoTool};
        ASSERT_EQ(tools->AddTool(sTest.record, "Test Tool", &data, 0, &sTest.tool), kNoErr);
        sWindow->BuildMenuBar();
    }
    ASSERT_GE(sWindow->MenuIdOf("Test Tool"), 0) << "the Tools menu lists the plug-ins' tools";
    sWindow->RunMenuId(sWindow->MenuIdOf("Test Tool"));
    EXPECT_EQ(HostSelectedToolName(), "Test Tool");
    sTest.toolEvents.clear();
    wxWindow* view = sWindow->View();
    const wxPoint a = At("pentagon", 0), b = At("zigzag", 0);
    Drag(view, a, b);
    ASSERT_EQ(sTest.toolEvents.size(), 4u);
    EXPECT_EQ(sTest.toolEvents.front(), std::string(kSelectorAIToolMouseDown) + " 60 260");
    EXPECT_EQ(sTest.toolEvents.back(), std::string(kSelectorAIToolMouseUp) + " 180 240");
    EXPECT_TRUE(SelectedNames(fDoc).empty()) << "the selection tool does not see the tool's drag";
    sWindow->RunMenuId(sWindow->MenuIdOf("Selection"));
    EXPECT_EQ(HostSelectedToolName(), "");
}

TEST_F(VhostWindow, MenuItemsRunTheirCommandsAndShowTheirUpdatedState) {
    // The launcher item is checked by its update message while the palette is shown.
    const int launcher = sWindow->MenuIdOf("Velosta Launcher");
    ASSERT_GE(launcher, 0);
    sWindow->UpdateMenuStates();
    const bool shownBefore = sWindow->GetMenuBar()->IsChecked(launcher);
    wxCommandEvent click(wxEVT_MENU, launcher);
    sWindow->GetEventHandler()->ProcessEvent(click);
    sWindow->UpdateMenuStates();
    EXPECT_NE(sWindow->GetMenuBar()->IsChecked(launcher), shownBefore);
    // The about box opens (and, with no answer scripted, ends as a cancel).
    const size_t before = HostRecords().size();
    wxCommandEvent about(wxEVT_MENU, sWindow->MenuIdOf("Velosta About"));
    sWindow->GetEventHandler()->ProcessEvent(about);
    bool ran = false;
    for (size_t i = before; i < HostRecords().size(); ++i)
        ran |= HostRecords()[i] == "menu: \"Velosta About\" returned 0";
    EXPECT_TRUE(ran);
    // The host's own Select All and Undo.
    sWindow->RunMenuId(sWindow->MenuIdOf("Select All"));
    EXPECT_EQ(SelectedNames(fDoc), (std::vector<std::string>{"zigzag", "pentagon"}));
    sWindow->RunMenuId(sWindow->MenuIdOf("Undo"));
    EXPECT_TRUE(SelectedNames(fDoc).empty());
}

// The 0.1 mm cut contours of a print-and-cut file show at Zoom to Fit: a stroke is never thinner than a pixel.
TEST_F(VhostWindow, HairlinesShowAtZoomToFit) {
    ASSERT_EQ(sHost->OpenDocument(SourceDir() + "/testing/documents/cut-job.svg"), kNoErr);
    Document* d = hostdoc::CurrentDocument();
    d->DeselectAll();
    sWindow->View()->ZoomToFit();
    ASSERT_LT(d->views[0].zoom * d->ArtAt(ArtNamed(d, "slit"))->style->stroke.width, 0.5)
        << "the slit is a hairline here";
    Shot shot = ShotOf(sWindow->View());
    const hostdoc::Art* slit = d->ArtAt(ArtNamed(d, "slit"));
    ASSERT_EQ(2u, slit->segments.size());
    const AIRealPoint a = slit->segments[0].p, b = slit->segments[1].p;
    int shown = 0;
    for (int k = 1; k < 20; ++k) {
        const AIRealPoint p{(AIReal)(a.h + (b.h - a.h) * k / 20), (AIReal)(a.v + (b.v - a.v) * k / 20)};
        const wxPoint at = sWindow->View()->ViewPointOf(p);
        int green = 255;  // the contour's magenta takes the green out of the white
        for (int dy = -1; dy <= 1; ++dy) {
            unsigned char rgb[3];
            if (shot.At(at.x, at.y + dy, rgb)) green = std::min(green, (int)rgb[1]);
        }
        shown += green < 160;
    }
    EXPECT_EQ(19, shown) << "points of the slit drawn in its colour";
}

// Answers the host's questions and alerts in order (OK once the answers run out) and notes their texts; a file
// dialog ends as a cancel.
struct Answers : wxModalDialogHook {
    explicit Answers(std::vector<int> answers = {}) : fAnswers(std::move(answers)) { Register(); }
    ~Answers() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        if (dynamic_cast<wxFileDialogBase*>(dialog)) {
            ++fileDialogs;
            return wxID_CANCEL;
        }
        auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!message) return wxID_NONE;
        asked.push_back(std::string(message->GetMessage().utf8_str()));
        return asked.size() <= fAnswers.size() ? fAnswers[asked.size() - 1] : wxID_OK;
    }
    void Exit(wxDialog*) override {}
    std::vector<int> fAnswers;
    std::vector<std::string> asked;
    int fileDialogs = 0;
};

// Quit with a modified document asks whether to save it; Cancel, or a save that fails, keeps the window.
TEST_F(VhostWindow, QuitWithAModifiedDocumentAsksToSave) {
    fDoc->modified = true;
    {
        Answers cancel({wxID_CANCEL});
        EXPECT_FALSE(sWindow->Close()) << "the close is vetoed";
        ASSERT_EQ(1u, cancel.asked.size());
        EXPECT_NE(std::string::npos, cancel.asked[0].find("start-points.svg")) << cancel.asked[0];
    }
    {
        fDoc->fileName = "/nonexistent-folder/start-points.svg";
        Answers save({wxID_YES});
        EXPECT_FALSE(sWindow->Close()) << "the save failed: the window stays";
        ASSERT_EQ(2u, save.asked.size()) << "the question, then the failure";
        EXPECT_NE(std::string::npos, save.asked[1].find("Cannot save")) << save.asked[1];
    }
    EXPECT_EQ(sWindow, vhostwin::TheMainWindow());
    fDoc->modified = false;
}

// File > Open replaces the document in the window: a modified one is offered for saving first, with Save, Don't
// Save and Cancel; an unmodified one goes without a question.
TEST_F(VhostWindow, OpenWithAModifiedDocumentAsksToSaveItFirst) {
    const int open = sWindow->MenuIdOf("Open");
    ASSERT_GE(open, 0);
    {
        Answers none;
        sWindow->RunMenuId(open);
        EXPECT_TRUE(none.asked.empty()) << none.asked[0];
        EXPECT_EQ(1, none.fileDialogs);
    }
    fDoc->modified = true;
    {
        Answers cancel({wxID_CANCEL});
        sWindow->RunMenuId(open);
        ASSERT_EQ(1u, cancel.asked.size());
        EXPECT_EQ("Save the changes to \"start-points.svg\" before opening another document?", cancel.asked[0]);
        EXPECT_EQ(0, cancel.fileDialogs) << "Cancel keeps the document and opens nothing";
        EXPECT_EQ(fDoc, hostdoc::CurrentDocument());
        EXPECT_TRUE(fDoc->modified);
    }
    {
        Answers dontSave({wxID_NO});
        sWindow->RunMenuId(open);
        EXPECT_EQ(1u, dontSave.asked.size());
        EXPECT_EQ(1, dontSave.fileDialogs) << "Don't Save goes on to the file dialog";
        EXPECT_TRUE(fDoc->modified);
    }
    {
        const std::string saved = sPreferences + "/open-saves-first.svg";
        std::remove(saved.c_str());
        fDoc->fileName = saved;
        Answers save({wxID_YES});
        sWindow->RunMenuId(open);
        EXPECT_EQ(1u, save.asked.size());
        EXPECT_EQ(1, save.fileDialogs);
        EXPECT_FALSE(fDoc->modified);
        Document* reread = nullptr;
        std::string error;
        EXPECT_EQ(kNoErr, hostdoc::ReadSvgFile(saved, &reread, &error)) << error;
        delete reread;
    }
    {
        fDoc->fileName = "/nonexistent-folder/start-points.svg";
        fDoc->modified = true;
        Answers failing({wxID_YES});
        sWindow->RunMenuId(open);
        ASSERT_EQ(2u, failing.asked.size()) << "the question, then the failure";
        EXPECT_NE(std::string::npos, failing.asked[1].find("Cannot save")) << failing.asked[1];
        EXPECT_EQ(0, failing.fileDialogs) << "a save that failed keeps the document";
    }
    fDoc->modified = false;
}

// A file that cannot be opened says why in its alert: the reader's words, as the terminal has them.
TEST_F(VhostWindow, AFileThatCannotBeOpenedSaysWhy) {
    const std::string broken = sPreferences + "/broken.svg";
    {
        std::FILE* file = std::fopen(broken.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\" height=\"10mm\">\n"
            "<circle cx=\"5 r=\"3/>\n</svg>\n",
            file);
        std::fclose(file);
    }
    const std::string missing = sPreferences + "/missing.svg";
    Answers alerts;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(sWindow->OpenFile(broken));
    EXPECT_FALSE(sWindow->OpenFile(missing));
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(2u, alerts.asked.size());
    const std::string reason = terminal.substr(0, terminal.find('\n'));
    ASSERT_EQ(0u, reason.rfind(broken + ": line ", 0)) << terminal;
    EXPECT_EQ("Cannot open " + reason, alerts.asked[0]);
    EXPECT_EQ("Cannot open " + missing + ": " + std::strerror(ENOENT), alerts.asked[1]);
    EXPECT_EQ(fDoc, hostdoc::CurrentDocument()) << "the document in the window stays";
}

// Plot Selected Paths... with nothing selected on a page of art says what to do, where it said only that there
// was no data.
TEST_F(VhostWindow, PlotSelectedPathsWithNothingSelectedSaysToSelectThePaths) {
    fDoc->DeselectAll();
    fDoc->EndCommand();
    Answers alerts;
    sWindow->RunMenuId(sWindow->MenuIdOf("Velosta Select Plot"));
    ASSERT_EQ(1u, alerts.asked.size());
    EXPECT_EQ("Nothing to cut is selected. Select the paths to cut, or choose Plot... to cut all the paths.",
              alerts.asked[0]);
    EXPECT_FALSE(fDoc->modified);
}

// The plot dialog opened and closed leaves the document as it was: unmodified, so that Quit asks nothing.
TEST_F(VhostWindow, ThePlotDialogClosedLeavesTheDocumentUnmodified) {
    ASSERT_TRUE(sWindow->OpenFile(SourceDir() + "/testing/documents/cut-job.svg"));
    Document* d = hostdoc::CurrentDocument();
    d->SetSelectedDeep(d->LayerAt(d->FindLayerByTitle("Cut"))->group, true);
    d->EndCommand();
    EXPECT_FALSE(d->modified) << "a selection is no change of the file";
    Answers alerts;
    ::testing::internal::CaptureStdout();
    sWindow->RunMenuId(sWindow->MenuIdOf("Velosta Select Plot"));
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, said.find("dialog \"Velosta Plot")) << "the plot dialog opened (and the batch run "
                                                                        "closed it): "
                                                                     << said;
    EXPECT_TRUE(alerts.asked.empty()) << alerts.asked[0];
    EXPECT_FALSE(d->modified);
    EXPECT_EQ(std::string::npos, std::string(sWindow->GetTitle().utf8_str()).find('*'));
}

std::vector<AIRealPoint> Anchors(Document* d, const std::string& name) {
    std::vector<AIRealPoint> points;
    for (const AIPathSegment& segment : d->ArtAt(ArtNamed(d, name))->segments) points.push_back(segment.p);
    return points;
}

bool Same(const std::vector<AIRealPoint>& a, const std::vector<AIRealPoint>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].h != b[i].h || a[i].v != b[i].v) return false;
    return true;
}

std::vector<AIRealPoint> Rotated(const std::vector<AIRealPoint>& p, size_t first) {
    std::vector<AIRealPoint> out(p.begin() + (long)first, p.end());
    out.insert(out.end(), p.begin(), p.begin() + (long)first);
    return out;
}

std::vector<int> Rgb(const Shot& shot, const wxPoint& at) {
    unsigned char rgb[3] = {0, 0, 0};
    if (!shot.At(at.x, at.y, rgb)) return {-1, -1, -1};
    return {rgb[0], rgb[1], rgb[2]};
}

constexpr const char* kStartPointTool = "Velosta Start Point Tool";
const std::vector<int> kRed = {255, 0, 0}, kBlue = {0, 0, 255}, kWhite = {255, 255, 255};

TEST_F(VhostWindow, StartPointToolMovesTheStartOfAClosedPathAndReversesAnOpenOne) {
    wxWindow* view = sWindow->View();
    ASSERT_GE(sWindow->MenuIdOf(kStartPointTool), 0) << "the Tools menu lists the plug-in's tool";
    sWindow->RunMenuId(sWindow->MenuIdOf(kStartPointTool));
    ASSERT_EQ(HostSelectedToolName(), kStartPointTool);
    const auto pentagon = Anchors(fDoc, "pentagon"), zigzag = Anchors(fDoc, "zigzag");
    const auto others = Anchors(fDoc, "locked");

    // A drag, a click on nothing and a click on a middle anchor of an open path change nothing.
    Drag(view, At("pentagon", 3), At("pentagon", 3) + wxPoint(30, 10));
    Click(view, wxPoint(3, 3));
    Click(view, At("zigzag", 1));
    Click(view, At("locked", 0));
    EXPECT_TRUE(Same(Anchors(fDoc, "pentagon"), pentagon));
    EXPECT_TRUE(Same(Anchors(fDoc, "zigzag"), zigzag));
    EXPECT_TRUE(Same(Anchors(fDoc, "locked"), others));

    // The third anchor of the closed path becomes its first; the last anchor of the open path reverses it.
    Click(view, At("pentagon", 2));
    EXPECT_TRUE(Same(Anchors(fDoc, "pentagon"), Rotated(pentagon, 2)));
    Click(view, At("zigzag", 3));
    EXPECT_TRUE(Same(Anchors(fDoc, "zigzag"), std::vector<AIRealPoint>(zigzag.rbegin(), zigzag.rend())));
    EXPECT_TRUE(SelectedNames(fDoc).empty()) << "the tool selects nothing";

    // The marks, read back from the window: the red dot on each start, squares where a start can go.
    Shot shot = ShotOf(sWindow->View());
    EXPECT_EQ(Rgb(shot, At("pentagon", 0)), kRed);
    for (size_t k : {1u, 2u, 3u, 4u}) {
        EXPECT_EQ(Rgb(shot, At("pentagon", k)), kWhite) << k;
        EXPECT_EQ(Rgb(shot, At("pentagon", k) - wxPoint(2, 0)), kBlue) << k;
    }
    EXPECT_EQ(Rgb(shot, At("zigzag", 0)), kRed);
    EXPECT_EQ(Rgb(shot, At("zigzag", 3) - wxPoint(2, 0)), kBlue);
    EXPECT_NE(Rgb(shot, At("zigzag", 1) - wxPoint(2, 0)), kBlue) << "a middle anchor of an open path has no mark";
    // Hidden and locked art, and art of hidden or locked layers, get no marks.
    for (const char* name : {"hidden", "locked", "onhidden", "onlocked"}) {
        EXPECT_NE(Rgb(shot, At(name, 0)), kRed) << name;
        EXPECT_NE(Rgb(shot, At(name, 1) - wxPoint(2, 0)), kBlue) << name;
    }

    // Each click is one undo step.
    sWindow->RunMenuId(sWindow->MenuIdOf("Undo"));
    EXPECT_TRUE(Same(Anchors(fDoc, "zigzag"), zigzag));
    EXPECT_TRUE(Same(Anchors(fDoc, "pentagon"), Rotated(pentagon, 2)));

    // Leaving the tool takes the marks away.
    sWindow->RunMenuId(sWindow->MenuIdOf("Selection"));
    shot = ShotOf(sWindow->View());
    EXPECT_NE(Rgb(shot, At("pentagon", 0)), kRed);
}

// Answers the next real file dialog with a key press on the display, and notes what it was. Tests in
// parallel share the display, so the dialog is raised and the key pressed again until the dialog ends.
class FileDialogWatch : public wxModalDialogHook {
public:
    FileDialogWatch() {
        Register();
        fPress.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Press(); });
    }
    ~FileDialogWatch() override {
        fPress.Stop();
        Unregister();
    }
    int Enter(wxDialog* dialog) override {
        // The toolkit's file dialog passes here twice for one showing.
        if (dynamic_cast<wxFileDialogBase*>(dialog) && dialog != fOpen) {
            fOpen = dialog;
            ++fileDialogs;
            fPress.Start(400);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        if (dialog == fOpen) {
            fOpen = nullptr;
            fPress.Stop();
        }
    }
    int fileDialogs = 0;

private:
    void Press() {
        if (!fOpen) return;
        fOpen->Raise();
        wxUIActionSimulator sim;
        const wxRect r = fOpen->GetScreenRect();
        sim.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
        sim.Char(WXK_ESCAPE);
    }
    wxDialog* fOpen = nullptr;
    wxTimer fPress;
};

TEST_F(VhostWindow, AFileDialogWithNothingQueuedIsARealDialogThatAKeyPressAnswers) {
    const auto* user = Acquire<AIUserSuite>(kAIUserSuite, kAIUserSuiteVersion);
    ASSERT_EQ(HostPendingFileAnswers(), 0u);
    FileDialogWatch watch;
    char path[1024] = "x";
    const ASErr result = user->OpenFileDialog("Choose the plot file to send", path, sizeof path);
    EXPECT_EQ(watch.fileDialogs, 1);
    EXPECT_EQ(result, kAIUserCanceledErr);
    EXPECT_STREQ(path, "");
    // A queued answer still comes first, without a dialog.
    HostQueueFileAnswer("/tmp/queued.plt");
    EXPECT_EQ(user->OpenFileDialog("Choose the plot file to send", path, sizeof path), kNoErr);
    EXPECT_STREQ(path, "/tmp/queued.plt");
    EXPECT_EQ(watch.fileDialogs, 1);
}

// A run that nobody watches (the suite runs with a batch script, as vhost --batch does) never waits in a
// modal box: the host's alerts are answered and their texts go to standard error; what the toolkit logs goes
// there too instead of a box shown at the next idle time.
TEST_F(VhostWindow, InABatchRunAlertsAndLoggedErrorsNeverWaitForAPerson) {
    const auto* user = Acquire<AIUserSuite>(kAIUserSuite, kAIUserSuiteVersion);
    const auto started = std::chrono::steady_clock::now();
    ::testing::internal::CaptureStderr();
    user->ErrorAlert("The plot file could not be written.");
    user->MessageAlert("The job was sent.");
    wxLogError("Directory '%s' couldn't be created", "/nowhere");
    RunLoopFor(200);  // wxLogGui would show its box here, at idle time
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_NE(said.find("The plot file could not be written."), std::string::npos) << said;
    EXPECT_NE(said.find("The job was sent."), std::string::npos) << said;
    EXPECT_NE(said.find("couldn't be created"), std::string::npos) << said;
}

// The elapsed time that the open progress window shows ("0:00:04"); empty when none is open.
std::string ElapsedShown() {
    static const std::regex kTime(R"(\d+:\d\d:\d\d)");
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<wxGenericProgressDialog*>(window))
            for (wxWindow* child : progress->GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(child)) {
                    const std::string label(text->GetLabel().utf8_str());
                    if (std::regex_match(label, kTime)) return label;
                }
    return "";
}

// A plotter that holds the job: the bar stands at nothing taken yet of what the line holds, and only the text
// changes as the plug-in says how long it has waited. The window's elapsed time goes on counting meanwhile.
TEST_F(VhostWindow, TheProgressWindowsElapsedTimeRunsWhileOnlyItsTextChanges) {
    const auto* user = Acquire<AIUserSuite>(kAIUserSuite, kAIUserSuiteVersion);
    user->SetProgressText("Sending the job");
    user->UpdateProgress(300, 1000);
    user->UpdateProgress(0, 1000);
    const std::string first = ElapsedShown();
    std::string shown = first;
    // The time is counted in whole seconds: the guard leaves a busy machine many of them.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int look = 1; shown == first && std::chrono::steady_clock::now() < guard; ++look) {
        user->SetProgressText(("The plotter has held the job for " + std::to_string(look) + " looks").c_str());
        RunLoopFor(100);
        shown = ElapsedShown();
    }
    user->CloseProgress();
    ASSERT_FALSE(first.empty()) << "the progress window shows no elapsed time";
    EXPECT_NE(shown, first) << "the elapsed time stood still while the text changed";
}

}  // namespace
