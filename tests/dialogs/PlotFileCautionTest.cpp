// The plot file at the name of a read-only file: a caution asks before the file is replaced, answered in its
// dialog as a person answers it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DialogTestSupport.h"
#include "ErrorCodes.h"
#include "FileIO.h"
#include "Language.h"

namespace dialogtest {

namespace {
std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
}  // namespace

// Cancel leaves the file as it was and ends the job as the user's cancel; OK replaces it, and the new plot file
// keeps the read-only mode of the one it replaced. Nothing else stays in the folder.
TEST_F(DialogTest, PlotFileAsksBeforeItReplacesAReadOnlyFile) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/velosta-plotfile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const fs::path file = folder / "job.dat";
    g->useOutputFileName = false;
    for (int button : {2, 1}) {
        SCOPED_TRACE(button == 1 ? "OK" : "Cancel");
        std::ofstream(file) << "old job";
        ASSERT_EQ(chmod(file.c_str(), 0444), 0);
        HostQueueFileAnswer(file.string());
        std::string message;
        Script script;
        script.ReadText(3, &message).Click(button);
        const dialogrunner::RunResult result = dialogrunner::RunWithScript(
            [] {
                int32_t err = OpenFileOutFile();
                if (err == 0) err = WriteFileOutFile(3, "IN;");
                if (err == 0) err = CloseFileOutFile();
                return (int)err;
            },
            script);
        EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
        EXPECT_EQ(message, Tag2Msg("<kPlotFileReadOnlyMsg>"));
        EXPECT_EQ(result.modalResult, button == 1 ? 0 : kUserCanceledErr);
        EXPECT_EQ(ReadFileBytes(file), button == 1 ? "IN;" : "old job");
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    }
    fs::remove_all(folder);
}

}  // namespace dialogtest
