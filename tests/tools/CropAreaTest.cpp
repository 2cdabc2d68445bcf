// The register-mark fallback of the 32-bit generations: with no marks on a model that reads the host's trim
// marks, the document's crop area (set through the host's document suite or by vhost) stands for them.
// Run in every tree; the generation presets run it by its label.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "AIDocument.h"
#include "AIUndo.h"
#include "ChildProcesses.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostGeneration.h"
#include "HostSuites.h"
#include "PlotLists.h"
#include "TomboTestSupport.h"
#include "ToolServices.h"

namespace {

class CropArea : public TomboTest {
protected:
    void SetUp() override {
        TomboTest::SetUp();
        g->layerList = &entry;  // a plot list without paths: no marks of any kind
        g->layerCount = 1;
    }
    void TearDown() override {
        g->layerList = nullptr;
        g->layerCount = 0;
        TomboTest::TearDown();
    }
    LayerTableFormat entry{};
};

std::string RunVhost(const std::string& arguments) {
    const std::string build = VELOSTA_BUILD_DIR_FOR_TESTS;
    std::string output;
    FILE* pipe =
        popen((testsupport::ShellQuoted(build + "/host/vhost") + " --batch " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
}

}  // namespace

TEST_F(CropArea, StandsForTheMarksInTheThirtyTwoBitGenerations) {
    UseModel("<kBW3Cut>");
    AIRealRect rect{1, 2, 3, 4};
    int32_t size = -1;
    EXPECT_EQ(GetTomboBoundsAndSize(&rect, &size), kTomboNotFoundErr) << "a document without a crop area";
    doc->BeginCommand("crop");
    const AIRealRect crop{10, 200, 300, 20};
    ASSERT_EQ(sAIDocument->SetDocumentCropArea(&crop), kNoErr);
    doc->EndCommand();
    AIRealRect back{};
    ASSERT_EQ(sAIDocument->GetDocumentCropArea(&back), kNoErr);
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.bottom, 20);
    size = -1;
    if (kThirtyTwoBitGeneration) {
        ASSERT_EQ(GetTomboBoundsAndSize(&rect, &size), kNoErr);
        EXPECT_EQ(rect.left, 10);
        EXPECT_EQ(rect.top, 200);
        EXPECT_EQ(rect.right, 300);
        EXPECT_EQ(rect.bottom, 20);
        EXPECT_EQ(size, 0) << "the crop area carries no mark size";
    } else {
        EXPECT_EQ(GetTomboBoundsAndSize(&rect, &size), kTomboNotFoundErr) << "the newest hosts keep no crop area";
    }
    // Models that do not read the host's marks never take it.
    UseModel("<kRZMVSeries>");
    EXPECT_EQ(GetTomboBoundsAndSize(&rect, &size), kTomboNotFoundErr);
    // A crop area whose left exceeds its right is none; undo gives the earlier one back.
    UseModel("<kBW3Cut>");
    doc->BeginCommand("no crop");
    const AIRealRect none{300, 200, 10, 20};
    ASSERT_EQ(sAIDocument->SetDocumentCropArea(&none), kNoErr);
    doc->EndCommand();
    EXPECT_EQ(GetTomboBoundsAndSize(&rect, &size), kTomboNotFoundErr);
    ASSERT_EQ(doc->UndoLastCommand(), kNoErr);
    EXPECT_EQ(GetTomboBoundsAndSize(&rect, &size), kThirtyTwoBitGeneration ? kNoErr : kTomboNotFoundErr);
}

// vhost sets the crop area of the current document and shows it in the dump; a word that is not a number
// is refused and changes nothing.
TEST(CropAreaInVhost, TheCommandSetsIt) {
    std::string out = RunVhost("--new-document --crop-area 10 200 300.5 20 --dump");
    EXPECT_NE(out.find("crop area 10 200 300.5 20"), std::string::npos) << out;
    out = RunVhost("--new-document --crop-area 10 200 x 20 --dump");
    EXPECT_NE(out.find("not a number: x"), std::string::npos) << out;
    EXPECT_EQ(out.find("crop area"), std::string::npos) << out;
}
