// The cut preview end to end on documents of the stand-in host under Xvfb: the job plotted into a temporary
// file, imported by the host's stand-in of the sibling import plug-in, shown, animated to its end and closed;
// and its drawing of the polylines on its own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <wx/image.h>

#include "ADMDialog.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "AIArt.h"
#include "AIArtSet.h"
#include "AILayer.h"
#include "AIMenu.h"
#include "AIPreference.h"
#include "ArtworkFixture.h"
#include "CutPreview.h"
#include "CutPreviewData.h"
#include "DialogRunner.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"
#include "Matrices.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "Preferences.h"
#include "TestSettings.h"
#include "core/HostServices.h"
#include "core/HostSuiteRegistry.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::Script;

namespace {

constexpr int32_t kCPClose = 3, kCPPreviewArea = 5, kCPStartStop = 27, kCPSlider = 29, kCPRate = 31;

wxImage Pixels(ADMImageRef image, int width, int height) {
    wxImage pixels(width, height);
    const uint8_t* bytes = sADMImage->BeginBaseAddressAccess(image);
    if (bytes != nullptr) std::memcpy(pixels.GetData(), bytes, (size_t)width * height * 3);
    sADMImage->EndBaseAddressAccess(image);
    return pixels;
}

int CountColour(const wxImage& p, uint8_t r, uint8_t g, uint8_t b) {
    int n = 0;
    for (int y = 0; y < p.GetHeight(); ++y)
        for (int x = 0; x < p.GetWidth(); ++x)
            n += p.GetRed(x, y) == r && p.GetGreen(x, y) == g && p.GetBlue(x, y) == b;
    return n;
}

int32_t LayerCount() {
    int32_t count = 0;
    sAILayer->CountLayers(&count);
    return count;
}

class CutPreviewTest : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        g->openPath = g->lineWidth = g->otherCheck = false;
        UsePlotter("<kBW2Series>");
        UseCommandLanguage("<TPL-IIc>");
        HostClearRecords();
    }
    void TearDown() override {
        DisposePathHandle();
        ArtworkTest::TearDown();
    }
    // The cut preview run with the script; *result is what it returned.
    static RunResult RunCutPreview(Script& script, int timeoutMs, int32_t* result) {
        return RunWithScript(
            [result] {
                *result = CutPreview();
                return 0;
            },
            script, timeoutMs);
    }
    // The plot dialog's state at the Preview button: the job's paths collected and laid out.
    void PrepareJob() {
        InitializeGlobalForPlotDlg();
        ASSERT_EQ(MakePathSet(), 0);
        g->sheetWidth = 1000;
        g->sheetHeight = 1500;
        CalcObjectSize(0);
    }
    static std::string DeliveredPath() {
        char path[2048] = "";
        sAIPreference->GetStringPreference("TolvarImportPlotFile", "DeliveryFilePath", path, sizeof path);
        return path;
    }
    static bool HideDialog() {
        ASBoolean hide = true;
        sAIPreference->GetBooleanPreference("TolvarImportPlotFile", "HideDialog", &hide);
        return hide;
    }
};

TEST_F(CutPreviewTest, PreviewImportsTheJobPlaysToTheEndAndCloseLeavesTheDocumentAsItWas) {
    Open("cut-job.svg");
    PrepareJob();
    const std::string before = SavedSvg();
    const int32_t layers = LayerCount();
    g->pvRate = 10;
    g->pvToolUp = true;
    size_t previewPaths = 0, originalPaths = 0;
    wxImage drawn;
    float length = 0, limitAtEnd = -1;
    int32_t pictureRunning = 0, pictureAfter = 0;
    ADMImageRef image = nullptr;
    Script script;
    script.Do([&](ADMDialogRef dialog) {
        // both layers hold the imported job, one path per cut path
        for (int16_t kind : {0, 1}) {
            AIArtSet set = nullptr;
            sAIArtSet->NewArtSet(&set);
            sAIArtSet->LayerArtSet(CutPreviewLayer(kind), set);
            size_t count = 0, paths = 0;
            sAIArtSet->CountArtSet(set, &count);
            for (size_t k = 0; k < count; ++k) {
                AIArtHandle art = nullptr;
                int16_t type = 0;
                sAIArtSet->IndexArtSet(set, k, &art);
                sAIArt->GetArtType(art, &type);
                paths += type == kPathArt;
            }
            sAIArtSet->DisposeArtSet(&set);
            (kind == 0 ? previewPaths : originalPaths) = paths;
        }
        length = CutPreviewLength();
        ADMRect local{};
        sADMItem->GetLocalRect(sADMDialog->GetItem(dialog, kCPPreviewArea), &local);
        image = sADMImage->Create(local.right, local.bottom);
    });
    script.Do([&](ADMDialogRef) {}).Do([&](ADMDialogRef dialog) {
        ADMItemRef area = sADMDialog->GetItem(dialog, kCPPreviewArea);
        ADMRect local{};
        sADMItem->GetLocalRect(area, &local);
        Script().DrawItemInto(kCPPreviewArea, image).steps[0](dialog);
        drawn = Pixels(image, local.right, local.bottom);
    });
    // Start plays the cut with the 100 ms timer until it reaches the end and puts the start pictures back.
    script.Click(kCPStartStop).ReadPictureID(kCPStartStop, &pictureRunning);
    script.Do([&](ADMDialogRef dialog) {
        ADMItemRef button = sADMDialog->GetItem(dialog, kCPStartStop);
        // waits for the end of the animation (the bound only keeps a broken timer from hanging the test)
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while ((CutPreviewLimit() < CutPreviewLength() || sADMItem->GetPictureID(button) != 421) &&
               std::chrono::steady_clock::now() < giveUp) {
            dialogrunner::Flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        limitAtEnd = CutPreviewLimit();
    });
    script.ReadPictureID(kCPStartStop, &pictureAfter).Click(kCPClose);
    int32_t result = -1;
    const RunResult run = RunCutPreview(script, 180000, &result);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    if (image != nullptr) sADMImage->Destroy(image);

    // cut-job: four cut contours and the slit, the weeding frame too (every path of the job)
    EXPECT_EQ(previewPaths,
              (size_t)g->layerList[0].pathCount + (g->layerCount > 1 ? (size_t)g->layerList[1].pathCount : 0));
    EXPECT_EQ(originalPaths, previewPaths);
    EXPECT_GT(length, 500);
    // The whole cut is drawn at first: red clockwise and black counter-clockwise paths, blue start points,
    // yellow tool-up moves, the grey originals beneath.
    ASSERT_TRUE(drawn.IsOk());
    drawn.SaveFile(::testing::TempDir() + "cut-preview.png", wxBITMAP_TYPE_PNG);
    EXPECT_GT(CountColour(drawn, 255, 0, 0) + CountColour(drawn, 0, 0, 0), 200);
    EXPECT_GT(CountColour(drawn, 0, 0, 255), 20);
    EXPECT_GT(CountColour(drawn, 255, 255, 0), 20);
    EXPECT_EQ(pictureRunning, 423);
    EXPECT_EQ(pictureAfter, 421);
    EXPECT_GE(limitAtEnd, length);

    // Close: the layers are gone, the temporary file too, the keys are stored, the document is as it was.
    EXPECT_EQ(CutPreviewLayer(0), nullptr);
    EXPECT_EQ(LayerCount(), layers);
    EXPECT_EQ(SavedSvg(), before);
    struct stat info {};
    const std::string delivered = DeliveredPath();
    EXPECT_FALSE(delivered.empty());
    EXPECT_NE(stat(delivered.c_str(), &info), 0) << delivered << " is left";
    EXPECT_FALSE(HideDialog());
    int32_t rate = 0;
    EXPECT_EQ(GetIntegerPreference("PVRate", &rate), 0);
    EXPECT_EQ(rate, 10);
    bool toolUp = false;
    EXPECT_EQ(GetBooleanPreference("PVToolUp", &toolUp), 0);
    EXPECT_TRUE(toolUp);
    ADMRGBColor colour{};
    EXPECT_EQ(GetBlockPreference("PVOriginalColor", &colour, sizeof colour), 0);
    EXPECT_EQ(colour.red, 49152);
    EXPECT_FALSE(g->outputToFile || g->useOutputFileName || g->previewOutput);
    EXPECT_STREQ(g->stepSize, "0.025mm");
}

// A simulation speed stored beyond its field's 1 to 10 shows as the nearer limit, and the simulation steps by
// what the field shows (ten units a tick for each), which is also what the dialog stores.
TEST_F(CutPreviewTest, AStoredSpeedBeyondTheFieldRunsAsShown) {
    Open("cut-job.svg");
    PrepareJob();
    struct Case {
        int32_t stored, shown;
    } cases[] = {{50, 10}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        g->pvRate = c.stored;
        int32_t shown = -1, rate = -1;
        Script script;
        script.ReadInt(kCPRate, &shown).Do([&](ADMDialogRef) { rate = g->pvRate; }).Click(kCPClose);
        int32_t result = -1;
        const RunResult run = RunCutPreview(script, 60000, &result);
        ASSERT_TRUE(run.ok()) << Failures(run);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(rate, c.shown) << "the simulation steps by what the field shows";
        int32_t stored = -1;
        EXPECT_EQ(GetIntegerPreference("PVRate", &stored), 0);
        EXPECT_EQ(stored, c.shown);
    }
}

TEST_F(CutPreviewTest, AMissingImportPlugInIsFileNotFoundAndEverythingIsRestored) {
    Open("cut-job.svg");
    PrepareJob();
    const std::string before = SavedSvg();
    const int32_t layers = LayerCount();
    std::strcpy(g->stepSize, "0.01mm");
    std::strcpy(g->outputFileName, "/home/user/job.dat");
    // take the import's menu item away
    AIMenuItemHandle item = HostFindMenuItem("Velosta Import Plot File");
    ASSERT_NE(item, nullptr);
    SPPluginRef owner = nullptr;
    ASSERT_EQ(sAIMenu->GetMenuItemPlugin(item, &owner), 0);
    HostResetMenus(owner);
    ASSERT_EQ(HostFindMenuItem("Velosta Import Plot File"), nullptr);
    bool opened = false;
    int32_t result = 0;
    RunWithScript(
        [&] {
            result = CutPreview();
            return 0;
        },
        Script().Do([&](ADMDialogRef) { opened = true; }), 5000);
    HostInstallOperationSuites(HostSuites());  // the import comes back for the other tests
    EXPECT_EQ(result, kFileNotFoundErr);
    EXPECT_FALSE(opened);
    EXPECT_EQ(LayerCount(), layers);
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_FALSE(HideDialog());
    EXPECT_STREQ(g->stepSize, "0.01mm");
    EXPECT_STREQ(g->outputFileName, "/home/user/job.dat") << "the user's plot file name is kept";
    EXPECT_EQ(g->repeatCountH, 1);
    EXPECT_FALSE(g->outputToFile || g->useOutputFileName || g->previewOutput);
    struct stat info {};
    const std::string delivered = DeliveredPath();
    if (!delivered.empty()) {
        EXPECT_NE(stat(delivered.c_str(), &info), 0) << "the temporary plot file is removed";
    }
}

// The plot-file importer gives a closed cut back as a closed path without its repeated end point: the preview
// draws all four sides of a 10 mm square, the closing one too, as the plotter cuts them. The simulation
// buttons show their pictures; the dialog is saved as a picture in English and Japanese (VELOSTA_SHOTS_DIR,
// else the test's folder).
TEST_F(CutPreviewTest, AClosedSquareShowsItsFourSidesAndTheButtonsTheirPictures) {
    const char* shots = std::getenv("VELOSTA_SHOTS_DIR");
    const std::string folder = shots != nullptr ? std::string(shots) + "/" : ::testing::TempDir();
    for (const char* language : {"en_US", "ja_JP"}) {
        SCOPED_TRACE(language);
        // as start-up does: the host's interface language chooses the file and the texts' encoding
        HostSetLanguageCode(language);
        ASSERT_EQ(LoadLanguage(), 0);
        Open("square-10mm.svg");
        PrepareJob();
        g->pvOriginal = g->pvStartPosition = g->pvEndPosition = g->pvToolPosition = g->pvArrow = false;
        g->pvToolUp = g->pvCutOrder = false;
        g->pvCutDirection = true;
        PreviewData data;
        wxImage drawn;
        ADMRect local{};
        std::vector<int32_t> pictures;
        std::vector<int> ink;
        Script script;
        script.Do([&](ADMDialogRef dialog) {
            sADMItem->GetLocalRect(sADMDialog->GetItem(dialog, kCPPreviewArea), &local);
            AIRealMatrix matrix{};
            ASSERT_EQ(MakeCPPath2ScreenMatrix(CutPreviewLayer(0), CutPreviewLayer(1), &matrix, local), 0);
            ASSERT_EQ(CreatePolygonData(&data, CutPreviewLayer(0), &matrix), 0);
            ADMImageRef image = sADMImage->Create(local.right, local.bottom);
            Script().DrawItemInto(kCPPreviewArea, image).steps[0](dialog);
            drawn = Pixels(image, local.right, local.bottom);
            sADMImage->Destroy(image);
            for (int32_t id : {26, 27, 28}) {
                ADMItemRef button = sADMDialog->GetItem(dialog, id);
                pictures.push_back(sADMItem->GetPictureID(button));
                ADMImageRef face = sADMImage->Create(24, 24);
                Script().DrawItemInto(id, face).steps[0](dialog);
                const wxImage p = Pixels(face, 24, 24);
                sADMImage->Destroy(face);
                int dark = 0;
                for (int y = 0; y < 24; ++y)
                    for (int x = 0; x < 24; ++x) dark += p.GetRed(x, y) + p.GetGreen(x, y) + p.GetBlue(x, y) < 400;
                ink.push_back(dark);
            }
            dialogrunner::Flush();
            SaveDialogScreenshot(dialog, folder + "cut-preview-" + language + ".png");
        });
        script.Click(kCPClose);
        int32_t result = -1;
        const RunResult run = RunCutPreview(script, 60000, &result);
        ASSERT_TRUE(run.ok()) << Failures(run);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(pictures, (std::vector<int32_t>{419, 421, 425}));
        for (int dark : ink) EXPECT_GT(dark, 15) << "a simulation button draws its picture";
        ASSERT_EQ(data.size(), 1u);
        const std::vector<ADMPoint>& p = data[0].points;
        // straight sides: two points each, joined end to start
        int sides = 0;
        for (size_t k = 1; k < p.size(); ++k) sides += p[k].x != p[k - 1].x || p[k].y != p[k - 1].y;
        EXPECT_EQ(sides, 4);
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.front().x, p.back().x);
        EXPECT_EQ(p.front().y, p.back().y) << "the cut comes back to its start";
        // Each side of the square is drawn: the middle of every edge of its bounds is coloured.
        int32_t left = p[0].x, right = p[0].x, top = p[0].y, bottom = p[0].y;
        for (const ADMPoint& q : p) {
            left = std::min(left, q.x);
            right = std::max(right, q.x);
            top = std::min(top, q.y);
            bottom = std::max(bottom, q.y);
        }
        ASSERT_GT(right - left, 100) << "the square fills the preview";
        auto inked = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (drawn.GetRed(x + dx, y + dy) + drawn.GetGreen(x + dx, y + dy) + drawn.GetBlue(x + dx, y + dy) <
                        600)
                        return true;
            return false;
        };
        const int mx = (left + right) / 2, my = (top + bottom) / 2;
        EXPECT_TRUE(inked(left, my)) << "left side";
        EXPECT_TRUE(inked(right, my)) << "right side";
        EXPECT_TRUE(inked(mx, top)) << "top side";
        EXPECT_TRUE(inked(mx, bottom)) << "bottom side";
        DisposePathHandle();
    }
    HostSetLanguageCode("en_US");
    ASSERT_TRUE(LoadLanguageFile("ENGLISH"));
}

// ---- the drawing on its own

PathElement Element(std::initializer_list<ADMPoint> points, bool clockwise = false) {
    PathElement e;
    e.points = points;
    e.clockwise = clockwise;
    return e;
}

wxImage Draw(const PreviewData& data, float limit, float length) {
    ADMImageRef image = sADMImage->Create(200, 100);
    ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
    const ADMRect all{0, 0, 200, 100};
    sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
    sADMDrawer->FillRect(drawer, &all);
    EXPECT_EQ(DrawPreviewArt(0, drawer, data, PreviewDrawState{limit, length}), 0);
    sADMImage->EndADMDrawer(image);
    wxImage p = Pixels(image, 200, 100);
    sADMImage->Destroy(image);
    return p;
}

TEST_F(CutPreviewTest, DrawingSkipsEmptyElementsAndStopsAtTheLimit) {
    g->pvCutDirection = true;
    g->pvToolUp = true;
    g->pvStartPosition = g->pvEndPosition = g->pvToolPosition = g->pvArrow = g->pvCutOrder = false;
    const PreviewData data = {Element({{10, 50}, {60, 50}}, true), Element({}), Element({{120, 50}, {180, 50}})};
    const float length = PreviewDataLength(data);
    EXPECT_FLOAT_EQ(length, 110);
    // the whole cut: the red first path, the tool-up move from its end to the next path's start, the black one
    wxImage all = Draw(data, length, length);
    EXPECT_EQ(all.GetRed(30, 50), 255);
    EXPECT_EQ(all.GetGreen(30, 50), 0);
    EXPECT_EQ(all.GetBlue(90, 50), 0) << "the tool-up move crosses the empty element's place";
    EXPECT_EQ(all.GetRed(90, 50), 255);
    EXPECT_EQ(all.GetGreen(90, 50), 255);
    EXPECT_EQ(all.GetRed(150, 50) + all.GetGreen(150, 50) + all.GetBlue(150, 50), 0);
    // at 0 nothing of the cut is drawn
    wxImage none = Draw(data, 0, length);
    EXPECT_EQ(CountColour(none, 255, 255, 255), 200 * 100);
    // a limit inside the first path draws it whole and no more
    wxImage part = Draw(data, 20, length);
    EXPECT_EQ(part.GetRed(55, 50), 255);
    EXPECT_EQ(part.GetBlue(150, 50), 255) << "white: the second path is not reached";
}

TEST_F(CutPreviewTest, CutOrderNumbersGoOnPast32767) {
    g->pvCutOrder = true;
    g->pvCutDirection = g->pvToolUp = g->pvStartPosition = g->pvEndPosition = g->pvToolPosition = false;
    g->pvCutOrderColor = ADMRGBColor{0, 0, 0};
    PreviewData data(32768, Element({{-500, -500}}));
    data.push_back(Element({{50, 50}}));
    const wxImage numbered = Draw(data, 1, 1);
    // what "32769" looks like at the same place
    ADMImageRef image = sADMImage->Create(200, 100);
    ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
    const ADMRect all{0, 0, 200, 100};
    sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
    sADMDrawer->FillRect(drawer, &all);
    sADMDrawer->SetRGBColor(drawer, &g->pvCutOrderColor);
    const ADMPoint at{50, 45};
    sADMDrawer->DrawText(drawer, "32769", &at);
    sADMImage->EndADMDrawer(image);
    const wxImage expected = Pixels(image, 200, 100);
    sADMImage->Destroy(image);
    EXPECT_LT(CountColour(expected, 255, 255, 255), 200 * 100) << "the text draws something";
    EXPECT_EQ(std::memcmp(numbered.GetData(), expected.GetData(), 200 * 100 * 3), 0);
}

TEST_F(CutPreviewTest, ASinglePointIsPlacedAtScaleOneInTheMiddle) {
    g->leftBottomOrigin = true;
    NewDocument();
    AILayerHandle layer = nullptr;
    ASSERT_EQ(sAILayer->GetFirstLayer(&layer), 0);
    AIArtHandle group = nullptr;
    ASSERT_EQ(sAIArt->GetFirstArtOfLayer(layer, &group), 0);
    AddPath(*doc, IdOf(group), Corners({{100, 200}}), false, false, true);
    AIRealMatrix m{};
    ASSERT_EQ(MakeCPPath2ScreenMatrix(layer, nullptr, &m, ADMRect{0, 0, 584, 514}), 0);
    for (double v : {(double)m.a, (double)m.b, (double)m.c, (double)m.d, (double)m.tx, (double)m.ty})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_DOUBLE_EQ(m.a, 1);
    EXPECT_DOUBLE_EQ(m.d, -1);
    AIRealPoint p{100, 200}, q{};
    MatrixXformPoint(&m, &p, &q);
    EXPECT_NEAR(q.h, 10 + 564 / 2.0, 1e-6);
    EXPECT_NEAR(q.v, 10 + 494 / 2.0, 1e-6);
}

// The animation keeps a picture of what is cut whole and draws only the rest per tick: at every tick, after a
// rewind and after a change of look, it shows exactly what drawing everything again shows.
TEST_F(CutPreviewTest, TheAnimationPictureEqualsAWholeDrawingAtEveryTick) {
    g->pvCutDirection = g->pvArrow = g->pvStartPosition = g->pvEndPosition = g->pvToolUp = true;
    g->pvCutOrder = g->pvToolPosition = g->pvOriginal = true;
    g->pvCWColor = ADMRGBColor{0xFFFF, 0, 0};
    g->pvCCWColor = ADMRGBColor{0, 0, 0xFFFF};
    g->pvOriginalColor = ADMRGBColor{0xC000, 0xC000, 0xC000};
    constexpr int W = 240, H = 120;
    // paths that cross one another, an empty element and a single point among them
    const PreviewData cut = {Element({{20, 20}, {120, 20}, {120, 90}, {20, 90}, {20, 20}}, true), Element({}),
                             Element({{60, 10}, {60, 110}, {200, 110}}), Element({{150, 40}}),
                             Element({{210, 15}, {140, 60}, {230, 100}, {100, 50}}, false)};
    const PreviewData original = {Element({{15, 15}, {125, 15}, {125, 95}, {15, 95}, {15, 15}})};
    const float length = PreviewDataLength(cut);

    auto whole = [&](float limit) {
        ADMImageRef image = sADMImage->Create(W, H);
        ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
        const ADMRect all{0, 0, W, H};
        sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
        sADMDrawer->FillRect(drawer, &all);
        sADMDrawer->SetADMColor(drawer, kADMShadowColor);
        sADMDrawer->DrawRect(drawer, &all);
        const PreviewDrawState state{limit, length};
        if (g->pvOriginal) {
            EXPECT_EQ(DrawPreviewArt(1, drawer, original, state), 0);
        }
        EXPECT_EQ(DrawPreviewArt(0, drawer, cut, state), 0);
        sADMImage->EndADMDrawer(image);
        const wxImage p = Pixels(image, W, H);
        sADMImage->Destroy(image);
        return p;
    };
    CutPreviewPicture picture;
    auto ticked = [&](float limit) {
        ADMImageRef image = sADMImage->Create(W, H);
        ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
        EXPECT_EQ(picture.Draw(drawer, W, H, cut, original, PreviewDrawState{limit, length}), 0);
        sADMImage->EndADMDrawer(image);
        const wxImage p = Pixels(image, W, H);
        sADMImage->Destroy(image);
        return p;
    };
    auto same = [&](float limit, const char* when) {
        const wxImage expected = whole(limit), shown = ticked(limit);
        EXPECT_EQ(std::memcmp(expected.GetData(), shown.GetData(), (size_t)W * H * 3), 0) << when << " at " << limit;
    };
    for (float limit = 0; limit < length + 30; limit += 23) same(limit, "playing");
    same(length, "at the end");
    same(35, "after a rewind");
    same(180, "going on");
    g->pvToolUpColor = ADMRGBColor{0, 0xFFFF, 0};
    same(200, "after a colour change");
    g->pvOriginal = false;
    same(260, "without the outlines");
    g->pvArrow = false;
    same(length, "without arrows");
}

}  // namespace
