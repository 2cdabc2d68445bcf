// vhost: the stand-in host program. Loads the plug-ins of a folder, starts them, runs documents,
// menu commands and scripts given on the command line, and shuts them down, printing what happened.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "VhostCommands.h"

static void PrintUsage(const std::vector<VhostCommand>& table) {
    std::printf(
        "usage: vhost [--plugins DIR] [--version N] [--prefs DIR] [--language CODE] [COMMAND ...]\n"
        "  --plugins DIR     the plug-ins folder (default: ../plugins beside vhost's folder)\n"
        "  --version N       the host major version reported to plug-ins (default 17)\n"
        "  --prefs DIR       the folder of the preference file (default: $XDG_CONFIG_HOME/vhost)\n"
        "  --language CODE   the host's interface language code (default en_US)\n"
        "commands, run in order after start-up (without any, the menus are listed):\n");
    for (const VhostCommand& command : table)
        std::printf("  --%s %s\n      %s\n", command.name, command.arguments, command.help);
}

static std::string DefaultPluginsFolder() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "plugins";
    std::string path(exe, (size_t)n);
    path = path.substr(0, path.rfind('/'));        // <build>/host
    return path.substr(0, path.rfind('/')) + "/plugins";
}

int main(int argc, char** argv) {
    // Past a file-size limit a write fails with its error (and the save with it) instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<VhostCommand> table = VhostCommandTable();
    VhostSetScriptTable(&table);
    HostOptions options;
    options.pluginsFolder = DefaultPluginsFolder();
    options.unloadAtExit = false;  // the process ends with the host
    std::vector<std::vector<std::string>> commands;

    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--help" || option == "-h") {
            PrintUsage(table);
            return 0;
        }
        if (option == "--plugins" || option == "--prefs" || option == "--language" || option == "--version") {
            if (!hasValue) {
                std::fprintf(stderr, "vhost: %s needs a value\n", option.c_str());
                return 2;
            }
            std::string text = argv[++i];
            if (option == "--plugins") options.pluginsFolder = text;
            else if (option == "--prefs") options.preferencesFolder = text;
            else if (option == "--language") options.languageCode = text;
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

    int status = 0;
    {
        HostSetPanelWindowHooks(VhostPanelWindowHooks());
        Host host(options);
        HostSetRecordEcho([](const std::string& line) { VhostPrint(line); });
        VhostPrint("vhost: host version " + std::to_string(options.version) + ", language " + options.languageCode +
                   ", preferences " + HostPreferenceFile());
        if (host.LoadPlugins()) status = 1;
        if (host.Startup()) status = 1;
        for (SPPlugin* plugin : HostPluginList()) {
            if (plugin->command || !plugin->started) continue;
            char figure[96];
            std::snprintf(figure, sizeof figure, "%.1f ms from dlopen (dlopen %.1f ms)",
                          host.StartupMilliseconds(plugin->name), host.LoadMilliseconds(plugin->name));
            VhostPrint("start-up of " + plugin->name + ": " + figure);
        }
        host.ApplicationStarted();
        if (commands.empty()) commands.push_back({"list-menus"});
        for (const auto& words : commands)
            if (VhostRunCommand(host, table, words)) status = 1;
        if (host.Shutdown()) status = 1;
        HostSetRecordEcho(nullptr);
    }
    return status;
}
