// Registration of the operation suites and of the host commands reached by menu name.
#include <cstring>
#include <new>
#include <string>

#include "AIMessages.h"
#include "OperationSuites.h"
#include "PlotFileImport.h"
#include "core/HostServices.h"
#include "core/HostSuiteRegistry.h"
#include "document/DocumentSuites.h"
#include "document/SvgFiles.h"

namespace ops {

// The group of the host's own menu commands that plug-ins call by name.
static const char* const kHostCommandGroup = "Host Object Path";

using DocumentCommand = ASErr (*)(hostdoc::Document&);

static ASErr sRunOnDocument(const char* caller, const char* selector, DocumentCommand command) {
    if (!caller || !selector || std::strcmp(caller, kCallerAIMenu) != 0 ||
        std::strcmp(selector, kSelectorAIGoMenuItem) != 0)
        return kNoErr;  // only the command itself does something
    hostdoc::Document* doc = hostdoc::CurrentDocument();
    if (!doc) return kNoDocumentErr;
    try {
        return command(*doc);
    } catch (const std::bad_alloc&) {
        return kSPOutOfMemoryError;
    }
}

}  // namespace ops

void HostInstallOperationSuites(HostSuiteRegistry& registry) {
    using namespace ops;
    registry.AddSuite(kAIPathfinderSuite, kAIPathfinderSuiteVersion, PathfinderSuite());
    registry.AddSuite(kAIActionManagerSuite, kAIActionManagerSuiteVersion, ActionManagerSuite());
    registry.AddSuite(kAIExpandSuite, kAIExpandSuiteVersion, ExpandSuite());
    registry.AddSuite(kAIDrawArtSuite, kAIDrawArtSuiteVersion, DrawArtSuite());
    registry.AddSuite(kAIFileFormatSuite, kAIFileFormatSuiteVersion, FileFormatSuite());
    // the document suites reach the text outlines and the EPS writer through their hooks
    hostdoc::SetTextOutlineProc([](AIArtHandle textFrame, AIArtHandle* outlineGroup) -> ASErr {
        hostdoc::Document* doc = nullptr;
        hostdoc::ArtId id = 0;
        if (!hostdoc::ResolveArt(textFrame, &doc, &id)) return kInvalidArtErr;
        hostdoc::ArtId group = 0;
        ASErr err = HostOutlineTextArt(*doc, id, &group);
        if (outlineGroup) *outlineGroup = err ? nullptr : hostdoc::ArtHandle(*doc, group);
        return err;
    });
    hostdoc::SetSvgTextOutliner(HostOutlineTextArt);
    hostdoc::SetDocumentWriter(kAIEPSFileFormatName,
                               [](const char* path) { return HostWriteDocumentFormat(path, kAIEPSFileFormatName); });
    registry.AddHostCommand("OffsetPath v22", kHostCommandGroup, [](const char* caller, const char* selector, void*) {
        return sRunOnDocument(caller, selector, OutlineSelectedStrokes);
    });
    registry.AddHostCommand("Knife Tool2", kHostCommandGroup, [](const char* caller, const char* selector, void*) {
        return sRunOnDocument(caller, selector, DivideBelowSelectedPath);
    });
    // The maker's sibling plug-in that imports plot files, stood in for by the host.
    registry.AddHostCommand("Velosta Import Plot File", "Velosta Sibling Plug-ins",
                            [](const char* caller, const char* selector, void*) {
                                HostRecord(std::string("import plot file called: ") + (caller ? caller : "") + " " +
                                           (selector ? selector : ""));
                                return sRunOnDocument(caller, selector, ImportPlotFileFromPreferences);
                            });
}
