// vhost: the stand-in host program. Loads the plug-ins of a folder, starts them, runs documents,
// menu commands and scripts given on the command line, and shuts them down, printing what happened.
// On a display it opens its window for a person: when asked (--window) or when it is only given documents.
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HostServices.h"
#include "HostSuiteRegistry.h"
#include "TextEncoding.h"
#include "VhostCommands.h"
#include "VhostDialogManager.h"
#include "VhostDialogScript.h"
#include "VhostWindow.h"
#include "WxUnattended.h"

#include <wx/app.h>

// The prefix a --pref key without one of its own is stored under: the plug-in's.
static const char* const kDefaultPreferencePrefix = "Velosta51";

static void PrintUsage(const std::vector<VhostCommand>& table) {
    std::printf(
        "usage: vhost [--plugins DIR] [--version N] [--prefs DIR] [--language CODE] [COMMAND ...]\n"
        "  --plugins DIR     the plug-ins folder (default: ../plugins beside vhost's folder)\n"
        "  --version N       the host major version reported to plug-ins (default 17)\n"
        "  --prefs DIR       the folder of the preference file (default: $XDG_CONFIG_HOME/vhost)\n"
        "  --language CODE   the host's interface language code (default en_US)\n"
        "  --window          open the window after the commands (it opens by itself on a display when\n"
        "                    the only commands are --open)\n"
        "  --batch           no window: run the commands and end; a plug-in dialog with no scripted\n"
        "                    answer left ends as a cancel\n"
        "  --pref KEY=VALUE  set a plug-in preference before start-up (KEY may be PREFIX/KEY; VALUE may\n"
        "                    start with s:, i:, r: or b: to give its kind), e.g. --pref Port=sim\n"
        "  --dialog-script FILE  answers of the plug-in's modal dialogs, one step a line: set ITEM TEXT,\n"
        "                    click ITEM, caution ok|cancel, return, escape, end RESULT\n"
        "commands, run in order after start-up (without any and without a window, the menus are listed):\n");
    for (const VhostCommand& command : table)
        std::printf("  --%s %s\n      %s\n", command.name, command.arguments, command.help);
}

static std::string DefaultPluginsFolder() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "plugins";
    std::string path(exe, (size_t)n);
    path = path.substr(0, path.rfind('/'));  // <build>/host
    return path.substr(0, path.rfind('/')) + "/plugins";
}

// A record as vhost prints it: an alert's text is the plug-in's own, in the interface language's 8-bit encoding
// (Shift JIS for Japanese), and is printed as UTF-8, as a terminal and a log read it.
static std::string PrintedRecord(const std::string& line) {
    for (const std::string head : {"alert (error): ", "alert (message): "}) {
        if (line.rfind(head, 0) != 0) continue;
        const char* encoding = PlatformEncodingForLanguage(PlatformLanguageForLocale(HostInterfaceLanguage().c_str()));
        return head + PlatformConvertLossy(encoding, kPlatformEncodingUTF8, line.substr(head.size()));
    }
    return line;
}

int main(int argc, char** argv) {
    // Past a file-size limit a write fails with its error (and the save with it) instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);
    // vhost draws nothing with OpenGL. Left on, the toolkit's first client on a fresh X server probes the GL
    // visuals and keeps the whole software GL compiler (some 50 MB) mapped for the rest of the run. A
    // setting of the person's own stands.
    setenv("GDK_GL", "disable", 0);
    std::vector<VhostCommand> table = VhostCommandTable();
    VhostSetScriptTable(&table);
    HostOptions options;
    options.pluginsFolder = DefaultPluginsFolder();
    options.unloadAtExit = false;  // the process ends with the host
    std::vector<std::vector<std::string>> commands;
    std::vector<std::pair<std::string, std::string>> preferences;  // (prefix/key, value)
    std::string dialogScript;
    bool batch = false;
    bool askedForWindow = false;

    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--help" || option == "-h") {
            PrintUsage(table);
            return 0;
        }
        if (option == "--batch" || option == "--window") {
            (option == "--batch" ? batch : askedForWindow) = true;
            continue;
        }
        if (option == "--pref" || option == "--dialog-script") {
            if (!hasValue) {
                std::fprintf(stderr, "vhost: %s needs a value\n", option.c_str());
                return 2;
            }
            std::string text = argv[++i];
            if (option == "--dialog-script") {
                dialogScript = text;
                continue;
            }
            size_t equals = text.find('=');
            if (equals == std::string::npos || equals == 0) {
                std::fprintf(stderr, "vhost: --pref needs KEY=VALUE, not \"%s\"\n", text.c_str());
                return 2;
            }
            preferences.push_back({text.substr(0, equals), text.substr(equals + 1)});
            continue;
        }
        if (option == "--plugins" || option == "--prefs" || option == "--language" || option == "--version") {
            if (!hasValue) {
                std::fprintf(stderr, "vhost: %s needs a value\n", option.c_str());
                return 2;
            }
            std::string text = argv[++i];
            if (option == "--plugins")
                options.pluginsFolder = text;
            else if (option == "--prefs")
                options.preferencesFolder = text;
            else if (option == "--language")
                options.languageCode = text;
            else {
                char* end = nullptr;
                long version = std::strtol(text.c_str(), &end, 10);
                if (text.empty() || *end || version < 1 || version > 1000) {
                    std::fprintf(stderr, "vhost: --version needs a number, not \"%s\"\n", text.c_str());
                    return 2;
                }
                options.version = (ASInt32)version;
            }
            continue;
        }
        const VhostCommand* command = option.rfind("--", 0) == 0 ? VhostFindCommand(table, option.substr(2)) : nullptr;
        if (!command) {
            std::fprintf(stderr, "vhost: unknown option \"%s\" (--help lists them)\n", option.c_str());
            return 2;
        }
        std::vector<std::string> words{command->name};
        for (int k = 0; k < command->argumentCount; ++k) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vhost: %s needs %s\n", option.c_str(), command->arguments);
                return 2;
            }
            words.push_back(argv[++i]);
        }
        commands.push_back(words);
    }

    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A run of commands stays a scripted run as it always was (its dialogs wait for an answer on a
    // display); the window opens for a person: asked for, or when nothing but documents to open is given.
    bool onlyDocuments = true;
    for (const auto& words : commands) onlyDocuments = onlyDocuments && words[0] == "open";
    const bool hasDisplay = (display && *display) || (wayland && *wayland);
    bool interactive = !batch && hasDisplay && (askedForWindow || onlyDocuments);
    if (askedForWindow && !interactive)
        std::fprintf(stderr, "vhost: %s: running without a window\n", batch ? "--batch given" : "no display");
    if (interactive && !vhostwin::StartToolkit()) {
        std::fprintf(stderr, "vhost: the display cannot be opened: running without a window\n");
        interactive = false;
    }

    int status = 0;
    {
        HostSetPanelWindowHooks(VhostPanelWindowHooks());
        Host host(options);
        if (!VhostServeDialogManager(HostSuites()))
            std::fprintf(stderr, "vhost: the display cannot be opened: no dialog of a plug-in can show\n");
        HostSetRecordEcho([](const std::string& line) { VhostPrint(PrintedRecord(line)); });
        VhostPrint("vhost: host version " + std::to_string(options.version) + ", language " + options.languageCode +
                   ", preferences " + HostPreferenceFile());
        for (const auto& [name, value] : preferences) {
            size_t slash = name.find('/');
            std::string prefix = slash == std::string::npos ? kDefaultPreferencePrefix : name.substr(0, slash);
            std::string key = slash == std::string::npos ? name : name.substr(slash + 1);
            if (HostSetPreferenceText(prefix, key, value) != kNoErr) {
                std::fprintf(stderr, "vhost: the preference %s=%s cannot be set\n", name.c_str(), value.c_str());
                return 2;
            }
            VhostPrint("preference " + prefix + "/" + key + " = " + value);
        }
        if (interactive) vhostwin::InstallUserInterfaceHooks();
        // Dialogs are answered from the script (or, in a batch run, cancelled) once a toolkit runs.
        auto startDialogScript = [&]() -> bool {
            static bool started = false;
            if (started || !wxTheApp) return true;
            if (!batch && dialogScript.empty()) return true;
            started = true;
            // Nobody watches a batch or scripted run: the toolkit's messages must not wait in a modal box.
            LogToStandardError();
            std::string error;
            if (!VhostLoadDialogScript(dialogScript, batch, &error)) {
                std::fprintf(stderr, "vhost: %s\n", error.c_str());
                return false;
            }
            return true;
        };
        if (!startDialogScript()) return 2;
        if (host.LoadPlugins()) status = 1;
        if (host.Startup()) status = 1;
        for (SPPlugin* plugin : HostPluginList()) {
            if (plugin->command || !plugin->started) continue;
            char figure[96];
            std::snprintf(figure, sizeof figure, "%.1f ms from dlopen (dlopen %.1f ms)",
                          host.StartupMilliseconds(plugin->name), host.LoadMilliseconds(plugin->name));
            VhostPrint("start-up of " + plugin->name + ": " + figure);
        }
        if (!startDialogScript()) status = 2;
        if (!dialogScript.empty() && !wxTheApp)
            std::fprintf(stderr, "vhost: no toolkit runs, so no dialog can open: the dialog script is not used\n");
        host.ApplicationStarted();
        if (commands.empty() && !interactive) commands.push_back({"list-menus"});
        for (const auto& words : commands)
            if (VhostRunCommand(host, table, words)) status = 1;
        if (interactive) {
            auto* window = new vhostwin::MainWindow(host);
            window->Show();
            window->View()->ZoomToFit();
            vhostwin::RunMainLoop();
            if (vhostwin::TheMainWindow()) vhostwin::TheMainWindow()->Destroy();
            vhostwin::RemoveUserInterfaceHooks();
        }
        if (host.Shutdown()) status = 1;
        VhostEndDialogScript();
        HostSetRecordEcho(nullptr);
    }
    return status;
}
