// What the print-and-cut output does differently in the 32-bit generations, run in each tree: job names
// from a clock that tells jobs of the same second apart by nothing, and the title without the extension.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "ErrorCodes.h"
#include "GhostscriptSupport.h"
#include "HostGeneration.h"
#include "HotFolderFixture.h"
#include "JobFiles.h"

namespace {

using JobNames = HotFolderTest;

std::string DataTypeLine(const std::string& file) {
    size_t at = file.find("%TolvarDataType: ");
    return at == std::string::npos ? "" : file.substr(at, file.find('\r', at) - at);
}

void WriteFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

}  // namespace

// Two print-and-cut jobs of the same moment: the second takes the next free stamp and both pairs stay,
// each file naming itself in its data type line.
TEST_F(JobNames, TwoJobsOfTheSameMomentBothStay) {
    Open("rip-job.svg");
    auto printTheCutContour = [&] {
        for (CQOutputLayerParam& p : gCQOutput.layerParams)
            if (std::string(CQTitleText(p)) == "CutContour") p.print = true;
    };
    ASSERT_EQ(Output(printTheCutContour, true), 0);
    ASSERT_EQ(Output(printTheCutContour, true), 0);
    const std::set<std::string> want = {"KVD_CU_01_0305140709042.tlvcps", "KVD_PR_01_0305140709042.tlvpps",
                                        "KVD_CU_01_0305140709043.tlvcps", "KVD_PR_01_0305140709043.tlvpps"};
    ASSERT_EQ(HotFiles(), want);
    for (const std::string& name : want)
        EXPECT_EQ(DataTypeLine(ReadFile(hot + "/" + name)), "%TolvarDataType: " + name.substr(0, name.find('.')));
}

// The move into the hot folder never replaces a file that is there: the job fails and says so.
TEST_F(JobNames, AJobNeverReplacesAFileOfTheSameName) {
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 0 0\n%%Title: t\n%%EndComments\nshowpage\n";
    const std::string source = hot + "/.source.tmp", destination = hot + "/KVD_CU_02_0305140709042.tlvcps";
    WriteFile(source, eps);
    WriteFile(destination, "the earlier job");
    EXPECT_EQ(InsertPSComment(source.c_str(), destination.c_str(), false, "KVD_CU_02_0305140709042", "t"), kUnknownErr);
    EXPECT_EQ(ReadFile(destination), "the earlier job");
    EXPECT_EQ(HotFiles(), (std::set<std::string>{"KVD_CU_02_0305140709042.tlvcps"})) << "no temporary file stays";
}

// The 32-bit generations cut the name at a final "." among its last five characters.
TEST(JobTitle, TheThirtyTwoBitGenerationsDropTheExtension) {
    struct Case {
        const char* name;
        const char* cut;  // the title in the 32-bit generations
    };
    const Case cases[] = {
        {"marked.svg", "marked"},         {"job.tlvcps", "job.tlvcps"},
        {"plan.v2.ai", "plan.v2"},        {"a.b", "a"},
        {"no extension", "no extension"}, {"x.", "x"},
        {"name.eps.bak1", "name.eps"},    {"long-name.backup", "long-name.backup"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JobTitleOfFileName(c.name), kThirtyTwoBitGeneration ? c.cut : c.name) << c.name;
}

TEST_F(JobNames, TheTitleLineOfAJob) {
    Open("rip-job.svg");
    ASSERT_EQ(Output(
                  [&] {
                      for (CQOutputLayerParam& p : gCQOutput.layerParams) p.print = false;
                  },
                  true),
              0);
    const std::string cut = ReadFile(hot + "/KVD_CU_02_0305140709042.tlvcps");
    const std::string want = kThirtyTwoBitGeneration ? "%%Title: rip-job\r" : "%%Title: rip-job.svg\r";
    EXPECT_NE(cut.find(want), std::string::npos) << cut.substr(0, 300);
}
