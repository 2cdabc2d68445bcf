// The commands of vhost: the table that the command line and scripts are read against, and the
// hook through which the document module adds its own (open/save SVG, select, dump, ...).
#pragma once

#include <string>
#include <vector>

#include "Host.h"

struct VhostCommand {
    const char* name;       // the script word; also the command-line option "--<name>"
    int argumentCount;      // the words that follow it
    const char* arguments;  // for the usage text, e.g. "NAME" or "FILE"
    const char* help;
    // Runs the command; returns 0 or an error code (printed; the run goes on).
    ASErr (*run)(Host& host, const std::vector<std::string>& arguments);
};

// Defined in VhostDocument.cpp: appends the document commands to the table.
void VhostAddDocumentCommands(std::vector<VhostCommand>& table);

// Prints one line of vhost's output (standard output, flushed).
void VhostPrint(const std::string& line);

// The built-in commands (VhostScript.cpp), the document module's added behind them.
std::vector<VhostCommand> VhostCommandTable();
const VhostCommand* VhostFindCommand(const std::vector<VhostCommand>& table, const std::string& name);
// Splits a script line into words: blanks separate, "double quotes" group (with \" and \\),
// and a word starting with # ends the line.
bool VhostSplitLine(const std::string& line, std::vector<std::string>* words);
// Runs one command with its words; prints it and its result. Returns its code.
ASErr VhostRunCommand(Host& host, const std::vector<VhostCommand>& table, const std::vector<std::string>& words);
// Runs a script file, one command per line; returns the first failure (the script goes on).
ASErr VhostRunScript(Host& host, const std::vector<VhostCommand>& table, const std::string& path);
// The window hooks of the host's panels: real floating frames once a toolkit runs (VhostPanelWindows.cpp).
HostPanelWindowHooks VhostPanelWindowHooks();
// The table that a "script" command run outside a script reads its file against.
void VhostSetScriptTable(std::vector<VhostCommand>* table);
