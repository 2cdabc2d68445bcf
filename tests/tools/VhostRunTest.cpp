// The path tools and the weeding lines in the real vhost with the real bundle: a dialog answered by a script changes the
// document, a cancel leaves the saved file byte for byte, and undo gives the document back; a clip group
// selected next to unselected art is all that a tool works on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int RunCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The element of the SVG text that carries the id, from its "<" to its ">" (empty when it is not there).
std::string Element(const std::string& svg, const std::string& id) {
    const size_t at = svg.find("id=\"" + id + "\"");
    if (at == std::string::npos) return std::string();
    const size_t open = svg.rfind('<', at), close = svg.find('>', at);
    return svg.substr(open, close - open + 1);
}

}  // namespace

// Only the clip group is selected: every tool that resolves the clipping works on it and leaves the art
// beside it (and the placed image, which no tool may take) as it was.
TEST(PathToolsInVhost, AClipGroupSelectedNextToOtherArtIsAllThatChanges) {
    char folder[] = "/tmp/velosta-clip-select-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    std::ofstream(dir + "/vhost-preferences.txt")
        << "# vhost preferences 1\ns\tVelosta51\tLanguage\tENGLISH\nb\tVelosta51\tSetup\t1\n"
           "s\tVelosta51\tVersionNumber\t8.4.1\nb\tVelosta51\tOnlineInfoCheck\t0\n";
    // OK of the shadow dialog is item 3.
    std::ofstream(dir + "/ok3.txt") << "click 3\n";
    std::ofstream(dir + "/none.txt") << "";
    const std::string build = VELOSTA_BUILD_DIR_FOR_TESTS, document = std::string(VELOSTA_ARTWORK_SOURCE_DIR) +
                                                                       "/testing/documents/preparation.svg";
    struct Case {
        const char* menu;
        const char* script;
    } cases[] = {
        {"Velosta Filter Overlap", "none"},
        {"Velosta Shadow", "ok3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        const std::string command = "\"" + build + "/host/vhost\" --plugins \"" + build + "/plugins\" --prefs \"" + dir +
                                    "\" --open \"" + document + "\" --save \"" + dir + "/before.svg\" --select-id clipgroup" +
                                    " --dialog-script \"" + dir + "/" + c.script + ".txt\" --menu \"" + c.menu +
                                    "\" --save \"" + dir + "/after.svg\"";
        std::string output;
        ASSERT_EQ(RunCommand(command, &output), 0) << output;
        EXPECT_EQ(output.find("alert"), std::string::npos) << output;
        const std::string before = ReadFile(dir + "/before.svg"), after = ReadFile(dir + "/after.svg");
        EXPECT_NE(after, before) << "the clip group was worked on";
        for (const char* id : {"photo", "half", "outer", "only", "one", "two", "nopaint", "plain"}) {
            SCOPED_TRACE(id);
            ASSERT_NE(Element(before, id), std::string());
            EXPECT_EQ(Element(after, id), Element(before, id));
        }
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(PathToolsInVhost, ScriptedDialogsChangeTheDocumentCancelKeepsItAndUndoRestoresIt) {
    char folder[] = "/tmp/velosta-path-tools-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    std::ofstream(dir + "/vhost-preferences.txt")
        << "# vhost preferences 1\ns\tVelosta51\tLanguage\tENGLISH\nb\tVelosta51\tSetup\t1\n"
           "s\tVelosta51\tVersionNumber\t8.4.1\nb\tVelosta51\tOnlineInfoCheck\t0\n";
    std::ofstream(dir + "/ok.txt") << "click 1\n";
    std::ofstream(dir + "/cancel.txt") << "click 2\n";
    // The weeding dialog's OK and Cancel are items 3 and 4.
    std::ofstream(dir + "/weed-ok.txt") << "click 3\n";
    std::ofstream(dir + "/weed-cancel.txt") << "click 4\n";
    const std::string build = VELOSTA_BUILD_DIR_FOR_TESTS, documents = std::string(VELOSTA_ARTWORK_SOURCE_DIR) +
                                                                        "/testing/documents/";
    struct Case {
        const char* menu;
        const char* document;
        const char* changed;   // a text the changed file holds
        const char* scripts = "";   // the prefix of its dialog scripts
    } cases[] = {
        {"Velosta Filter Trapping", "trap-colours.svg", "<g>"},
        {"Velosta Outline", "frame-art.svg", "inkscape:label=\"Outline Layer 1\""},
        {"Velosta Join Path", "join-pieces.svg", " Z\""},
        {"Velosta Weed Tool", "weed-art.svg", "TolvarVelostaWeedTag", "weed-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        for (const char* answer : {"ok", "cancel"}) {
            SCOPED_TRACE(answer);
            const std::string command = "\"" + build + "/host/vhost\" --plugins \"" + build + "/plugins\" --prefs \"" +
                                        dir + "\" --open \"" + documents + c.document + "\" --save \"" + dir +
                                        "/before.svg\" --select-all --dialog-script \"" + dir + "/" + c.scripts + answer +
                                        ".txt\" --menu \"" + c.menu + "\" --save \"" + dir + "/after.svg\" --undo --save \"" +
                                        dir + "/undone.svg\"";
            std::string output;
            ASSERT_EQ(RunCommand(command, &output), 0) << output;
            EXPECT_EQ(output.find("alert"), std::string::npos) << output;
            const std::string before = ReadFile(dir + "/before.svg"), after = ReadFile(dir + "/after.svg");
            if (std::string(answer) == "ok") {
                EXPECT_NE(after, before);
                EXPECT_NE(after.find(c.changed), std::string::npos) << after;
            } else {
                EXPECT_EQ(after, before);
            }
            EXPECT_EQ(ReadFile(dir + "/undone.svg"), before);
        }
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}
