// The document suites of the stand-in host and the hooks through which its other modules extend them.
#pragma once

#include <functional>
#include <string>

#include "AIGeometry.h"
#include "HostSuiteRegistry.h"

namespace hostdoc {

void InstallArtSuites(HostSuiteRegistry& registry);        // art, art set, matching, group, blend, style, tag, transform
void InstallPathSuites(HostSuiteRegistry& registry);       // path, path style, construction, real math, bezier, hit test
void InstallDocumentLevelSuites(HostSuiteRegistry& registry);  // document, view, layer, colours, swatches, undo, symbol, plug-in group, text

// Outlines of a text frame, provided by the host's text-outline module: a group of compound paths
// placed above the text frame. Unset: CreateOutline answers kSPUnimplementedError.
using TextOutlineProc = std::function<ASErr(AIArtHandle textFrame, AIArtHandle* outlineGroup)>;
void SetTextOutlineProc(TextOutlineProc proc);

// Writers of the document suite's WriteDocument by format name (e.g. the EPS writer). "SVG" is built in.
using DocumentWriterProc = std::function<ASErr(const char* path)>;
void SetDocumentWriter(const std::string& formatName, DocumentWriterProc proc);

// Undo boundaries of the host's commands: everything a menu command changes between the two calls is
// one command, which the undo suite's UndoChanges takes back as a whole (and no more).
void BeginHostCommand(const std::string& name);
void EndHostCommand();

}  // namespace hostdoc
