// The document suites of the stand-in host and the hooks through which its other modules extend them.
//
// The stand-in host's colour conversion asks a gamut rule that tests set (hostdoc::SetGamutRule,
// host/document/DocumentSuites.h); unset, every colour inside 0..1 is in gamut.
#pragma once

#include <functional>
#include <string>

#include "AIColorConversion.h"
#include "AIGeometry.h"
#include "HostSuiteRegistry.h"

namespace hostdoc {

void InstallArtSuites(HostSuiteRegistry& registry);   // art, art set, matching, group, blend, style, tag, transform
void InstallPathSuites(HostSuiteRegistry& registry);  // path, path style, construction, real math, bezier, hit test
void InstallDocumentLevelSuites(
    HostSuiteRegistry& registry);  // document, view, layer, colours, swatches, undo, symbol, plug-in group, text

// Outlines of a text frame, provided by the host's text-outline module: a group of compound paths
// placed above the text frame. Unset: CreateOutline answers kSPUnimplementedError.
using TextOutlineProc = std::function<ASErr(AIArtHandle textFrame, AIArtHandle* outlineGroup)>;
void SetTextOutlineProc(TextOutlineProc proc);

// Writers of the document suite's WriteDocument by format name (e.g. the EPS writer). "SVG" is built in.
using DocumentWriterProc = std::function<ASErr(const char* path)>;
void SetDocumentWriter(const std::string& formatName, DocumentWriterProc proc);

// The gamut of the colour conversion: whether a colour of the source space can be shown in the target space.
// Unset, every colour with components inside 0..1 is in gamut. A set rule is asked as well (tests make a
// colour out of gamut with it); a conversion still answers the colour, only its in-gamut flag changes.
using GamutRule = std::function<bool(int32_t sourceSpace, const AISampleComponent* source, int32_t targetSpace)>;
void SetGamutRule(GamutRule rule);

// Undo boundaries of the host's commands: everything a menu command changes between the two calls is
// one command, which the undo suite's UndoChanges takes back as a whole (and no more).
void BeginHostCommand(const std::string& name);
void EndHostCommand();

}  // namespace hostdoc
