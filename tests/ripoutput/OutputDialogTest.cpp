// The print-and-cut output dialog under Xvfb through the menu command and its real modal loop: the layer
// list, the sizes and the off-sheet warning, the option menu and the tool column, the hot folder, the stored
// settings and the files; the preview's pixels for each display tab, its zoom and scroll bars, the rulers.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <wx/image.h>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMEntry.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "ADMList.h"
#include "AIPreference.h"
#include "ArtworkFixture.h"
#include "ChromadeckOutput.h"
#include "DialogRunner.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "OptionDialogs.h"
#include "OutputDialog.h"
#include "OutputPreview.h"
#include "Preferences.h"
#include "RipOutputState.h"
#include "Rulers.h"
#include "SharedItemProcs.h"
#include "ToolDialog.h"
#include "WallClock.h"
#include "core/HostServices.h"
#include "document/DocumentSuites.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::Script;

#include "GhostscriptSupport.h"
#include "HotFolderFixture.h"

namespace {

ADMItemRef ItemOf(ADMDialogRef dialog, int32_t id) { return sADMDialog->GetItem(dialog, id); }

int CountColour(const wxImage& p, int r, int gr, int b, int tolerance = 0) {
    int n = 0;
    for (int y = 0; y < p.GetHeight(); ++y)
        for (int x = 0; x < p.GetWidth(); ++x)
            n += std::abs(p.GetRed(x, y) - r) <= tolerance && std::abs(p.GetGreen(x, y) - gr) <= tolerance &&
                 std::abs(p.GetBlue(x, y) - b) <= tolerance;
    return n;
}

struct OutputDialog : HotFolderTest {
    void SetUp() override {
        HotFolderTest::SetUp();
        gCQOutputDialogServices.drawTabImage = DrawTabImage;
        gCQOutputDialogServices.autoCutSetupInit = AutoCutSetupDlgInitProc;
        gCQOutputDialogServices.clampPressSetupInit = ClampPressSetupDlgInitProc;
        gCQOutputDialogServices.toolSetupInit = ToolDlgInitProc;
        HostClearRecords();
    }
    void TearDown() override {
        gCQOutputDialogServices = CQOutputDialogServices{};
        HotFolderTest::TearDown();
    }
    // The menu command with the script answering its dialog.
    RunResult Run(const Script& script) {
        hostdoc::BeginHostCommand("Velosta Chromadeck Output");
        const RunResult run = RunWithScript(
            [] {
                ChromadeckOutput();
                return 0;
            },
            script, 60000);
        hostdoc::EndHostCommand();
        return run;
    }
    // A press inside the layer list's entry at x pixels from its left.
    static Script& PressInEntry(Script& script, int index, int x) {
        return script.Do([=](ADMDialogRef d) {
            ADMListRef list = sADMItem->GetList(ItemOf(d, kCQLayerList));
            ADMRect bounds{};
            sADMEntry->GetBoundsRect(sADMList->IndexEntry(list, index), &bounds);
            Script click;
            click.MouseDown(kCQLayerList, x, bounds.top + 5).MouseUp(kCQLayerList, x, bounds.top + 5);
            for (const auto& step : click.steps) step(d);
        });
    }
    static Script& SetAndNotify(Script& script, int32_t id, float value, bool integer = false) {
        if (integer)
            script.SetInt(id, (int32_t)value);
        else
            script.SetFloat(id, value);
        return script.Notify(id);
    }
};

struct Sizes {
    float object[2] = {}, all[2] = {};
    bool warning = false, output = false;
};

Script& ReadSizes(Script& script, Sizes* s) {
    return script.ReadFloat(kCQObjectWidth, &s->object[0])
        .ReadFloat(kCQObjectHeight, &s->object[1])
        .ReadFloat(kCQAllWidth, &s->all[0])
        .ReadFloat(kCQAllHeight, &s->all[1])
        .ReadVisible(kCQOffscaleWarning, &s->warning)
        .ReadEnabled(kCQOutputButton, &s->output);
}

}  // namespace

// A job 100 x 50 pt: copies 3 across and 2 down with spaces of 10 pt make 320 x 110 pt, turned 170 x 210;
// a sheet narrower than that shows the warning; with nothing marked the output button is off. Cancel
// stores the settings, writes nothing and leaves the document as it was.
TEST_F(OutputDialog, SizesWarningAndCancel) {
    NewDocument();
    const hostdoc::ArtId layer = doc->LayerAt(doc->NthLayer(0))->group;
    const double grow = 1.4173229;  // the print bounds are 0.5 mm larger than the art
    AddPath(*doc, layer,
            Corners({{10 + grow, 20 + grow}, {10 + grow, 70 - grow}, {110 - grow, 70 - grow}, {110 - grow, 20 + grow}}),
            true, true, false);
    const std::string before = SavedSvg();
    g->cqOutputWaitTime = 40000;
    Sizes first, copies, turned, narrow, none;
    int32_t picture = 0, waitShown = 0, waitLimit = 0;
    Script script;
    ReadSizes(script, &first);
    script.ReadInt(kCQWaitTime, &waitShown).Do([&](ADMDialogRef d) {
        waitLimit = sADMItem->GetMaxIntValue(ItemOf(d, kCQWaitTime));
    });
    SetAndNotify(script, kCQHCount, 3, true);
    SetAndNotify(script, kCQVCount, 2, true);
    SetAndNotify(script, kCQHSpace, 10);
    SetAndNotify(script, kCQVSpace, 10);
    ReadSizes(script, &copies);
    script.Click(kCQTurn).ReadPictureID(kCQTurn, &picture);
    ReadSizes(script, &turned);
    SetAndNotify(script, kCQSheetWidth, 160);
    ReadSizes(script, &narrow);
    // the option menu's "no layer prints"
    script.AnswerMenu(1).Click(kCQLayerOption);
    ReadSizes(script, &none);
    // a unit text longer than the setting's field: the copy stops at the field's end
    script.Do([&](ADMDialogRef d) {
        ADMListRef units = sADMItem->GetList(ItemOf(d, kCQUnit));
        sADMEntry->SetText(sADMList->GetActiveEntry(units), std::string(100, 'u').c_str());
    });
    script.Notify(kCQUnit);
    script.Click(kCQCancelButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();

    EXPECT_NEAR(first.object[0], 100, 0.05);
    EXPECT_NEAR(first.object[1], 50, 0.05);
    EXPECT_FALSE(first.warning);
    EXPECT_TRUE(first.output);
    EXPECT_NEAR(copies.all[0], 320, 0.05);
    EXPECT_NEAR(copies.all[1], 110, 0.05);
    EXPECT_NEAR(turned.all[0], 170, 0.05);
    EXPECT_NEAR(turned.all[1], 210, 0.05);
    EXPECT_EQ(picture, 436);
    EXPECT_FALSE(turned.warning);
    EXPECT_TRUE(narrow.warning) << "170 pt of copies on a sheet of 160 pt";
    EXPECT_FALSE(none.output);
    EXPECT_EQ(waitShown, 32767) << "the field stops at its limit";
    EXPECT_EQ(waitLimit, 32767);

    EXPECT_TRUE(HotFiles().empty());
    EXPECT_EQ(SavedSvg(), before);
    float stored = 0;
    GetFloatPreference("CQOutputSheetWidth", &stored);
    EXPECT_NEAR(stored, 160, 0.05) << "cancel stores the settings";
    EXPECT_NEAR(g->cqOutputWidthMargin, 10, 0.05);
    EXPECT_EQ(std::string(g->cqOutputUnit), std::string(63, 'u'));
    EXPECT_NEAR(g->cqOutputSheetWidth, 160, 0.05) << "the field after the unit is untouched";
    PutStringPreference("CQOutputUnit", "<kUnitMm>");
}

// The layer list and its option menu: the cut box makes the print layer's cutting paths, the tool column
// gives every cut layer CT1 and its menu another tool; the hot folder chosen with the folder button; the
// output writes both files with the dialog's choices and the document is as before.
TEST_F(OutputDialog, LayerListToolsAndOutput) {
    Open("rip-job.svg");
    const std::string before = SavedSvg();
    char other[] = "/tmp/velosta-hot2-XXXXXX";
    const std::string chosen = mkdtemp(other);
    HostQueueFileAnswer(chosen);
    std::vector<std::string> titles;
    bool printCutBefore = true, printCutAfter = false, printHasLayer = false;
    std::vector<std::string> names;
    std::string folderText;
    Script script;
    script.Do([&](ADMDialogRef d) {
        ADMListRef list = sADMItem->GetList(ItemOf(d, kCQLayerList));
        for (int i = 0; i < sADMList->NumberOfEntries(list); ++i) {
            char text[128] = "";
            sADMEntry->GetText(sADMList->IndexEntry(list, i), text, sizeof text);
            titles.push_back(text);
        }
        printCutBefore = gCQOutput.layerParams[2].cut;
    });
    // the cut box of "Print"
    PressInEntry(script, 2, 30);
    script.Do([&](ADMDialogRef) {
        printCutAfter = gCQOutput.layerParams[2].cut;
        printHasLayer = gCQOutput.layerParams[2].cutLayer != nullptr;
    });
    // tools per layer, then CT3 from the entry's menu for "Cut"
    script.AnswerMenu(6).Click(kCQLayerOption);
    script.AnswerMenu(3);
    PressInEntry(script, 1, 335);
    script.Do([&](ADMDialogRef) {
        for (const CQOutputLayerParam& p : gCQOutput.layerParams) names.push_back(p.conditionName);
    });
    script.Click(kCQSelectFolder).ReadText(kCQFolderPath, &folderText);
    SetAndNotify(script, kCQHCount, 2, true);
    script.Click(kCQTurn);
    script.Click(kCQOutputButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();

    EXPECT_EQ(titles, (std::vector<std::string>{"CutContour", "Cut", "Print"})) << "the top layer first";
    EXPECT_FALSE(printCutBefore);
    EXPECT_TRUE(printCutAfter);
    EXPECT_TRUE(printHasLayer) << "turning cut on makes the layer's cutting paths";
    EXPECT_EQ(names, (std::vector<std::string>{"CT1", "CT3", "CT1"}));
    EXPECT_EQ(folderText, chosen);
    char storedPath[1024] = "";
    GetStringPreference("CQOutputPath", storedPath, sizeof storedPath);
    EXPECT_EQ(std::string(storedPath), chosen);
    EXPECT_STREQ(g->cqOutputPathHistory[0], chosen.c_str()) << "the history takes the folder after the dialog";

    std::set<std::string> files;
    DIR* d = opendir(chosen.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
        if (e->d_name[0] != '.') files.insert(e->d_name);
    if (d) closedir(d);
    ASSERT_EQ(files, (std::set<std::string>{"KVD_CU_01_0305140709042.tlvcps", "KVD_PR_01_0305140709042.tlvpps"}));
    const std::string cut = ReadFile(chosen + "/KVD_CU_01_0305140709042.tlvcps");
    EXPECT_NE(cut.find("%TolvarCutCondition: KVD_CD_0 [CUT1] -1 -1 -1.000000\r"
                       "%TolvarCutCondition: KVD_CD_1 [CUT3] -1 -1 -1.000000\r"
                       "%TolvarCutCondition: KVD_CD_2 [CUT1] -1 -1 -1.000000\r"),
              std::string::npos)
        << cut.substr(0, 1200);
    EXPECT_NE(cut.find("%TolvarCopy: 2 2 "), std::string::npos);
    EXPECT_NE(cut.find("%TolvarRotation: 90\r"), std::string::npos);
    EXPECT_TRUE(HotFiles().empty());
    EXPECT_EQ(SavedSvg(), before);
    std::system(("rm -rf '" + chosen + "'").c_str());
}

// Errors the user can correct keep the dialog open: no hot folder, then marks on the cut-only layer.
TEST_F(OutputDialog, CorrectableErrorsKeepTheDialogOpen) {
    Open("rip-job.svg");
    const std::string before = SavedSvg();
    g->cqOutputPath[0] = '\0';
    bool openAfterError = false;
    Script script;
    script.Click(kCQOutputButton);
    script.Do([&](ADMDialogRef d) { openAfterError = sADMItem->IsVisible(ItemOf(d, kCQOutputButton)); });
    script.Click(kCQCancelButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(openAfterError);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].find("older"), std::string::npos) << Alerts()[0];
    EXPECT_EQ(run.stepsRun, 3);
    EXPECT_EQ(SavedSvg(), before);
}

// The preview: print art, cutting paths and the tinted area beyond the sheet, by display tab; zoom to the
// sheet, to the sheet width and to the job with its limit, and what the scroll bars allow.
TEST_F(OutputDialog, PreviewTabsZoomAndScrollBars) {
    Open("rip-job.svg");
    g->cqOutputSheetWidth = 300;
    g->cqOutputSheetHeight = 200;
    ADMImageRef image = nullptr;
    wxImage shots[3];
    int32_t shotTabs[3] = {-1, -1, -1};
    double zoomSheet = 0, zoomWidth = 0, zoomJob = 0, zoomTiny = 0;
    bool scrollWhole = true, scrollFar = true;
    float hMaxSheet = 0, hValueJob = 0, hMaxJob = 0;
    Script script;
    script.Do([&](ADMDialogRef d) {
        ADMRect local{};
        sADMItem->GetLocalRect(ItemOf(d, kCQPreview), &local);
        image = sADMImage->Create(local.right, local.bottom);
    });
    script.Notify(kCQZoomSheet).Do([&](ADMDialogRef d) {
        zoomSheet = gCQOutputView.zoom;
        hMaxSheet = sADMItem->GetMaxFloatValue(ItemOf(d, kCQHScroll));
    });
    // each display tab, clicked where the strip drew it
    for (int tab : {0, 1, 2}) {
        script.Do([&, tab](ADMDialogRef d) {
            const int x = (gCQOutputView.dispTabThreshold[tab] + gCQOutputView.dispTabThreshold[tab + 1]) / 2;
            Script click;
            click.MouseDown(kCQDispTabs, x, 7).MouseUp(kCQDispTabs, x, 7);
            for (const auto& step : click.steps) step(d);
        });
        script.Do([&, tab](ADMDialogRef d) {
            Script().DrawItemInto(kCQPreview, image).steps[0](d);
            shotTabs[tab] = gCQOutputView.dispType;
            shots[tab] = dialogrunner::PixelsOf(image);
        });
    }
    script.Notify(kCQZoomSheetWidth).Do([&](ADMDialogRef) { zoomWidth = gCQOutputView.zoom; });
    SetAndNotify(script, kCQHOrigin, 50);
    script.Notify(kCQZoomJob).Do([&](ADMDialogRef d) {
        zoomJob = gCQOutputView.zoom;
        hValueJob = sADMItem->GetFloatValue(ItemOf(d, kCQHScroll));
        hMaxJob = sADMItem->GetMaxFloatValue(ItemOf(d, kCQHScroll));
        scrollWhole = sADMItem->IsEnabled(ItemOf(d, kCQHScroll));
    });
    // 330 copies 1000 mm apart: the zoom stops at 0.002 and no scrolling is left
    SetAndNotify(script, kCQHCount, 330, true);
    SetAndNotify(script, kCQHSpace, 2834.6458f);
    script.Notify(kCQZoomJob).Do([&](ADMDialogRef d) {
        zoomTiny = gCQOutputView.zoom;
        scrollFar = sADMItem->IsEnabled(ItemOf(d, kCQHScroll));
    });
    script.Click(kCQCancelButton);
    const RunResult run = Run(script);
    if (image != nullptr) sADMImage->Destroy(image);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();

    // the dialog opens on the workspace, and its preview grows with it
    const double W = gCQOutputView.previewWidth, H = gCQOutputView.previewHeight;
    EXPECT_GE(W, 329);
    EXPECT_GE(H, 421);
    EXPECT_NEAR(zoomSheet, std::min(W / 300, H / 200), 1e-6);
    EXPECT_NEAR(hMaxSheet, 144566.92 - W / zoomSheet, 0.5);
    EXPECT_NEAR(zoomWidth, W / 300, 1e-6);
    EXPECT_EQ(shotTabs[0], 0);
    EXPECT_EQ(shotTabs[1], 1);
    EXPECT_EQ(shotTabs[2], 2);
    // blue print art and black cutting lines by tab; the tint XORed over white left of and above the sheet
    auto differing = [](const wxImage& a, const wxImage& b) {
        int n = 0;
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                n += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                     a.GetBlue(x, y) != b.GetBlue(x, y);
        return n;
    };
    for (int tab = 0; tab < 3; ++tab) {
        ASSERT_TRUE(shots[tab].IsOk());
        shots[tab].SaveFile(::testing::TempDir() + "output-preview-" + std::to_string(tab) + ".png", wxBITMAP_TYPE_PNG);
        EXPECT_GT(CountColour(shots[tab], 255, 96, 96, 2), 1000) << tab << ": the sheet is lower than the preview";
    }
    EXPECT_GT(CountColour(shots[0], 0x1d, 0x6f, 0xb8, 8), 100);
    EXPECT_EQ(CountColour(shots[1], 0x1d, 0x6f, 0xb8, 8), 0) << "cut only draws no print art";
    const int drawn = shots[1].GetWidth() * shots[1].GetHeight() - CountColour(shots[1], 255, 255, 255) -
                      CountColour(shots[1], 255, 96, 96, 2);
    EXPECT_GT(drawn, 30) << "the cutting paths";
    EXPECT_GT(CountColour(shots[2], 0x1d, 0x6f, 0xb8, 8), 100);
    EXPECT_GT(differing(shots[0], shots[2]), 30) << "both tabs add the cutting paths to the print art";
    EXPECT_NEAR(hValueJob, hMaxJob - 50, 0.5) << "zoom to the job starts at the job's position";
    EXPECT_TRUE(scrollWhole);
    EXPECT_DOUBLE_EQ(zoomTiny, 0.002);
    EXPECT_FALSE(scrollFar);
    EXPECT_GT(zoomJob, zoomWidth);
}

// Label steps of the rulers: every unit while it is 6 pixels apart, then 5, 10, 50 ... 10000, then doubling.
TEST(OutputRuler, LabelSteps) {
    struct Case {
        double unit, scale;
        long step;
    } cases[] = {{72, 1, 1},        {2.8346457, 1, 50}, {2.8346457, 0.1, 500}, {1, 1, 100},
                 {1, 0.002, 40000}, {28.346457, 64, 1}, {1, 0.0001, 640000}};
    for (const Case& c : cases) EXPECT_EQ(RulerStep(c.unit, c.scale), c.step) << c.unit << " at " << c.scale;
}

// "Cut all layers" makes cutting paths only for the layers that had none; a stored dialog rectangle off
// every screen opens on the workspace, one smaller than 794 x 534 grows to it at its top-left corner.
TEST_F(OutputDialog, CutAllAndTheDialogsPlace) {
    Open("rip-job.svg");
    struct Case {
        ADMRect stored;
        bool onWorkspace;
        ADMRect opened{};
    } cases[] = {{{100, 80, 300, 200}, false}, {{-9000, -9000, -8000, -8000}, true}};
    std::vector<AILayerHandle> before, after;
    ADMRect workspace{};
    sADMBasic->GetWorkspaceBounds(&workspace);
    for (Case& c : cases) {
        g->cqOutputDialogBounds = c.stored;
        Script script;
        script.Do([&](ADMDialogRef d) {
            sADMDialog->GetBoundsRect(d, &c.opened);
            before.clear();
            for (const CQOutputLayerParam& p : gCQOutput.layerParams) before.push_back(p.cutLayer);
        });
        script.AnswerMenu(2).Click(kCQLayerOption);
        script.Do([&](ADMDialogRef) {
            after.clear();
            for (const CQOutputLayerParam& p : gCQOutput.layerParams) {
                after.push_back(p.cutLayer);
                EXPECT_TRUE(p.cut);
            }
        });
        script.Click(kCQCancelButton);
        const RunResult run = Run(script);
        ASSERT_TRUE(run.ok()) << Failures(run);
    }
    EXPECT_EQ(cases[0].opened.left, 100);
    EXPECT_EQ(cases[0].opened.top, 80);
    EXPECT_EQ(cases[0].opened.right - cases[0].opened.left, 794);
    EXPECT_EQ(cases[0].opened.bottom - cases[0].opened.top, 534);
    EXPECT_EQ(cases[1].opened.left, workspace.left);
    EXPECT_EQ(cases[1].opened.top, workspace.top);
    // CutContour and Cut kept their copies; Print got one
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(before[2], nullptr);
    EXPECT_NE(after[2], nullptr);
}

// Hot folders of any name the file system holds: chosen with the folder button, the job files land in that
// very folder (not "The hot folder was not found."), and the preference keeps its bytes.
TEST_F(OutputDialog, HotFoldersOfAnyNameTakeTheJob) {
    Open("rip-job.svg");
    for (const std::string name : {"café", "日本語", "\xF0\x9F\xA6\x8A plots", "caf\xE9"}) {
        const std::string chosen = hot + "/" + name;
        ASSERT_EQ(mkdir(chosen.c_str(), 0700), 0);
        HostClearRecords();
        HostQueueFileAnswer(chosen);
        Script script;
        script.Click(kCQSelectFolder);
        script.Click(kCQOutputButton);
        const RunResult run = Run(script);
        ASSERT_TRUE(run.ok()) << Failures(run);
        EXPECT_TRUE(Alerts().empty()) << name << ": " << Alerts().front();
        std::set<std::string> files;
        DIR* d = opendir(chosen.c_str());
        while (dirent* e = d ? readdir(d) : nullptr)
            if (e->d_name[0] != '.') files.insert(e->d_name);
        if (d) closedir(d);
        EXPECT_EQ(files.size(), 2u) << name;
        char stored[1024] = "";
        GetStringPreference("CQOutputPath", stored, sizeof stored);
        EXPECT_EQ(std::string(stored), chosen);
    }
}

// A system temporary folder whose name is not UTF-8 (TMPDIR of "caf" and the byte E9): the job's EPS is
// written there and copied into the hot folder from those very bytes.
TEST_F(OutputDialog, AJobRunsThroughATemporaryFolderNamedByOtherBytesThanUTF8) {
    Open("rip-job.svg");
    char base[] = "/tmp/velosta-tmpdir-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    const std::string temporary = std::string(base) + "/caf\xE9";
    ASSERT_EQ(mkdir(temporary.c_str(), 0700), 0);
    const char* previous = std::getenv("TMPDIR");
    const std::string kept = previous != nullptr ? previous : "";
    HostResetFolders();
    setenv("TMPDIR", temporary.c_str(), 1);
    HostClearRecords();
    Script script;
    script.Click(kCQOutputButton);
    const RunResult run = Run(script);
    const std::set<std::string> left = [&] {
        std::set<std::string> names;
        DIR* d = opendir(HostTemporaryFolder().c_str());
        while (dirent* e = d ? readdir(d) : nullptr)
            if (e->d_name[0] != '.') names.insert(e->d_name);
        if (d) closedir(d);
        return names;
    }();
    const bool inside = HostTemporaryFolder().rfind(temporary + "/", 0) == 0;
    HostResetFolders();
    if (previous != nullptr)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
    std::system(("rm -rf '" + std::string(base) + "'").c_str());
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(inside);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    std::set<std::string> files;
    DIR* d = opendir(hot.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
        if (e->d_name[0] != '.') files.insert(e->d_name);
    if (d) closedir(d);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_TRUE(left.empty()) << *left.begin();
}
