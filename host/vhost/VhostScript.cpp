// The commands of vhost and the reading of scripts.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>

#include "AIMessages.h"
#include "VhostCommands.h"

// Each line is flushed at once, so the output keeps its order as commands run, even when stdout
// goes to a pipe or a file.
void VhostPrint(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// True only when the whole text is a number: "1.5" gives 1.5, while "1.5x" stops strtod before the
// end and "" parses nothing, so both fail. Leading spaces are accepted by strtod.
static bool ParseReal(const std::string& text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == 0;
}

static ASErr CmdOpen(Host& host, const std::vector<std::string>& a) { return host.OpenDocument(a[0]); }
static ASErr CmdMenu(Host& host, const std::vector<std::string>& a) { return host.RunMenuItem(a[0]); }

static ASErr CmdListMenus(Host&, const std::vector<std::string>&) {
    HostUpdateMenus();  // as when the menus are opened: check marks and states are brought up to date
    VhostPrint("menus:");
    for (const std::string& line : HostDescribeMenus()) VhostPrint("  " + line);
    return kNoErr;
}

static ASErr CmdListTools(Host&, const std::vector<std::string>&) {
    for (const std::string& line : HostDescribeTools()) VhostPrint("  " + line);
    return kNoErr;
}

static ASErr CmdListPanels(Host&, const std::vector<std::string>&) {
    for (const std::string& line : HostDescribePanels()) VhostPrint("  " + line);
    return kNoErr;
}

static ASErr CmdNotify(Host&, const std::vector<std::string>& a) {
    HostSendNotification(a[0].c_str(), nullptr);
    return kNoErr;
}

// The arguments are the tool's name, the event word and the point as two numbers. The point is
// checked before the event word, so "tool pen up x 2" reports the point even though "up" is known.
// The event goes out with no modifier keys.
static ASErr CmdTool(Host&, const std::vector<std::string>& a) {
    static const struct {
        const char* word;
        const char* selector;
    } kEvents[] = {
        {"select", kSelectorAISelectTool},     {"deselect", kSelectorAIDeselectTool},
        {"track", kSelectorAITrackToolCursor}, {"down", kSelectorAIToolMouseDown},
        {"drag", kSelectorAIToolMouseDrag},    {"up", kSelectorAIToolMouseUp},
    };
    double h = 0, v = 0;
    if (!ParseReal(a[2], &h) || !ParseReal(a[3], &v)) {
        VhostPrint("tool: the point must be two numbers");
        return kSPBadParameterError;
    }
    for (const auto& event : kEvents)
        if (a[1] == event.word) return HostSendToolEvent(a[0], event.selector, h, v, 0);
    VhostPrint("tool: unknown event \"" + a[1] + "\" (select, deselect, track, down, drag, up)");
    return kSPBadParameterError;
}

// The view is the one the host's suites report when they offer currentView, else null. The count
// and the lines are printed even when drawing returns an error, and that error is then returned.
static ASErr CmdDrawAnnotations(Host&, const std::vector<std::string>&) {
    std::vector<std::string> drawing;
    ASErr result = HostDrawAnnotations(HostSuites().currentView ? HostSuites().currentView() : nullptr, &drawing);
    VhostPrint("annotations drawn: " + std::to_string(drawing.size()));
    for (const std::string& line : drawing) VhostPrint("  " + line);
    return result;
}

static ASErr CmdUnload(Host& host, const std::vector<std::string>& a) { return host.UnloadPlugin(a[0]); }
static ASErr CmdReload(Host& host, const std::vector<std::string>& a) { return host.ReloadPlugin(a[0]); }

static ASErr CmdCancelProgress(Host&, const std::vector<std::string>& a) {
    double n = 0;
    if (!ParseReal(a[0], &n)) return kSPBadParameterError;
    // The count is cut toward zero: "2.9" gives 2, and "-1" gives -1.
    HostSetProgressCancelAfter((int)n);
    return kNoErr;
}

static ASErr CmdBrowser(Host&, const std::vector<std::string>& a) {
    if (a[0] != "on" && a[0] != "off") return kSPBadParameterError;
    HostSetBrowserAvailable(a[0] == "on");
    return kNoErr;
}

// "cancel" queues a cancelled dialog; any other nonempty word queues that path. An empty word,
// which only "" gives, is refused.
static ASErr CmdFileAnswer(Host&, const std::vector<std::string>& a) {
    if (a[0] == "cancel")
        HostQueueFileCancel();
    else if (a[0].empty())
        return kSPBadParameterError;
    else
        HostQueueFileAnswer(a[0]);
    return kNoErr;
}

// The table that a "script" command runs its file with. VhostRunScript points it at its own copy
// while a script runs and puts the earlier one back afterwards.
static std::vector<VhostCommand>* sTableForScripts = nullptr;

static ASErr CmdScript(Host& host, const std::vector<std::string>& a) {
    return VhostRunScript(host, *sTableForScripts, a[0]);
}

std::vector<VhostCommand> VhostCommandTable() {
    // Lookup takes the first name that matches, so an entry here wins over one of the same name
    // that VhostAddDocumentCommands adds. Each count is exact: VhostRunCommand refuses more or
    // fewer words.
    std::vector<VhostCommand> table = {
        {"open", 1, "NAME", "open a document and send the document-opened notification", CmdOpen},
        {"menu", 1, "\"ITEM NAME\"", "run a menu item by its name", CmdMenu},
        {"list-menus", 0, "", "print the menus, their groups and items", CmdListMenus},
        {"list-tools", 0, "", "print the tools and annotators", CmdListTools},
        {"list-panels", 0, "", "print the panels", CmdListPanels},
        {"notify", 1, "TYPE", "send a host notification, e.g. \"AI Document Opened Notifier\"", CmdNotify},
        {"tool", 4, "NAME EVENT H V", "send a tool event (select, deselect, track, down, drag, up) at a point",
         CmdTool},
        {"draw-annotations", 0, "", "ask the active annotators to draw and print what they drew", CmdDrawAnnotations},
        {"unload", 1, "PLUGIN", "unload a plug-in (its globals are kept)", CmdUnload},
        {"reload", 1, "PLUGIN", "reload an unloaded plug-in", CmdReload},
        {"cancel-progress-after", 1, "N", "the progress bar reports a cancel after N updates (-1: never)",
         CmdCancelProgress},
        {"file-answer", 1, "PATH|cancel", "the answer of the next file or folder dialog (repeatable, used in order)",
         CmdFileAnswer},
        {"browser", 1, "on|off", "whether a web browser is available", CmdBrowser},
        {"script", 1, "FILE", "run the commands of a file, one a line", CmdScript},
    };
    VhostAddDocumentCommands(table);
    return table;
}

const VhostCommand* VhostFindCommand(const std::vector<VhostCommand>& table, const std::string& name) {
    for (const VhostCommand& command : table)
        if (name == command.name) return &command;
    return nullptr;
}

bool VhostSplitLine(const std::string& line, std::vector<std::string>* words) {
    words->clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                word += c;
            }
            if (!closed) return false;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words->push_back(word);
    }
    return true;
}

// An empty line does nothing and succeeds. A command that runs is first echoed with each argument
// quoted. When it fails, its name and the text of its code are printed, and the code is returned.
ASErr VhostRunCommand(Host& host, const std::vector<VhostCommand>& table, const std::vector<std::string>& words) {
    if (words.empty()) return kNoErr;
    const VhostCommand* command = VhostFindCommand(table, words[0]);
    if (!command) {
        VhostPrint("unknown command \"" + words[0] + "\"");
        return kSPBadParameterError;
    }
    // For example, "tool pen down 1" has 3 arguments where 4 are wanted, so only the usage line is
    // printed and nothing runs.
    if ((int)words.size() - 1 != command->argumentCount) {
        VhostPrint(std::string("usage: ") + command->name + " " + command->arguments);
        return kSPBadParameterError;
    }
    std::string shown = "> " + words[0];
    for (size_t i = 1; i < words.size(); ++i) shown += " \"" + words[i] + "\"";
    VhostPrint(shown);
    std::vector<std::string> arguments(words.begin() + 1, words.end());
    ASErr result = kNoErr;
    try {
        result = command->run(host, arguments);
    } catch (const std::bad_alloc&) {
        // The command fails; the host and its documents stay.
        VhostPrint(std::string(command->name) + ": not enough memory");
        result = kSPOutOfMemoryError;
    }
    if (result) VhostPrint(std::string(command->name) + " failed: " + HostCodeText(result));
    return result;
}

// sDepth counts the scripts running now, so a script that runs itself fails at the ninth level
// instead of recursing without end. Every line runs even after an error, and the first nonzero
// code is the result.
ASErr VhostRunScript(Host& host, const std::vector<VhostCommand>& table, const std::string& path) {
    static int sDepth = 0;
    if (sDepth >= 8) {
        VhostPrint("scripts nest too deep at " + path);
        return kSPBadParameterError;
    }
    std::ifstream in(path);
    if (!in) {
        VhostPrint("cannot read script " + path);
        return kSPBadParameterError;
    }
    // Nested "script" commands run with this copy through sTableForScripts, and the earlier
    // pointer is restored before returning.
    std::vector<VhostCommand> copy = table;
    std::vector<VhostCommand>* saved = sTableForScripts;
    sTableForScripts = &copy;
    ++sDepth;
    ASErr first = kNoErr;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> words;
        ASErr result = kNoErr;
        if (!VhostSplitLine(line, &words)) {
            VhostPrint(path + ":" + std::to_string(number) + ": unclosed quote");
            result = kSPBadParameterError;
        } else {
            result = VhostRunCommand(host, copy, words);
        }
        if (result && !first) first = result;
    }
    --sDepth;
    sTableForScripts = saved;
    return first;
}

// A script command run from the command line needs the table too.
void VhostSetScriptTable(std::vector<VhostCommand>* table) { sTableForScripts = table; }
