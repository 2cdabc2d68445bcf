// The suite table: every suite the plug-in uses, acquired before a host call is handled and released after.
#include "HostSuites.h"

#include "FrameHooks.h"
#include "SPBasic.h"

// Each pointer starts null and is set by acquireSuites. Callers such as HostCancelled,
// PlayPathfinderWithParams and PathOffsetAction test for null before use.
ADMBasicSuite* sADMBasic = nullptr;
ADMDialogGroupSuite* sADMDialogGroup = nullptr;
ADMDialogSuite* sADMDialog = nullptr;
ADMDrawerSuite* sADMDrawer = nullptr;
ADMEntrySuite* sADMEntry = nullptr;
ADMHostSuite* sADMHost = nullptr;
ADMIconSuite* sADMIcon = nullptr;
ADMImageSuite* sADMImage = nullptr;
ADMItemSuite* sADMItem = nullptr;
ADMListSuite* sADMList = nullptr;
ADMNotifierSuite* sADMNotifier = nullptr;
ADMTrackerSuite* sADMTracker = nullptr;
AIArtStyleSuite* sAIArtStyle = nullptr;
AIBlendStyleSuite* sAIBlendStyle = nullptr;
AIExpandSuite* sAIExpand = nullptr;
AIActionManagerSuite* sAIActionManager = nullptr;
AIAppContextSuite* sAIAppContext = nullptr;
AIArtSetSuite* sAIArtSet = nullptr;
AIUserSuite* sAIUser = nullptr;
AIArtSuite* sAIArt = nullptr;
AIColorConversionSuite* sAIColorConversion = nullptr;
AICustomColorSuite* sAICustomColor = nullptr;
AIDocumentSuite* sAIDocument = nullptr;
AIDrawArtSuite* sAIDrawArt = nullptr;
AILayerSuite* sAILayer = nullptr;
AIMenuSuite* sAIMenu = nullptr;
AIRuntimeSuite* sAIRuntime = nullptr;
AISwatchListSuite* sAISwatchList = nullptr;
AIBlockSuite* sAIBlock = nullptr;
AIDocumentViewSuite* sAIDocumentView = nullptr;
AIFileFormatSuite* sAIFileFormat = nullptr;
AIGroupSuite* sAIGroup = nullptr;
AIHitTestSuite* sAIHitTest = nullptr;
AIMacUserSuite* sAIMacUser = nullptr;
AIMatchingArtSuite* sAIMatchingArt = nullptr;
AIMdMemorySuite* sAIMdMemory = nullptr;
AINotifierSuite* sAINotifier = nullptr;
AIPathConstructionSuite* sAIPathConst = nullptr;
AIPathfinderSuite* sAIPathfinder = nullptr;
AIPathStyleSuite* sAIPathStyle = nullptr;
AIPathSuite* sAIPath = nullptr;
AIPluginSuite* sAIPlugin = nullptr;
AIPluginGroupSuite* sAIPluginGroup = nullptr;
AIPreferenceSuite* sAIPreference = nullptr;
AIRealBezierSuite* sAIRealBezier = nullptr;
AIRealMathSuite* sAIRealMath = nullptr;
AIShapeConstructionSuite* sAIShapeConst = nullptr;
AISymbolSuite* sAISymbol = nullptr;
AITagSuite* sAITag = nullptr;
AILegacyTextConversionSuite* sAILegacyTextConversion = nullptr;
AITextFrameSuite* sAIText = nullptr;
AITransformArtSuite* sAITransformArt = nullptr;
AIUndoSuite* sAIUndo = nullptr;
AIURLSuite* sAIURL = nullptr;
AIToolSuite* sTool = nullptr;
AIAnnotatorSuite* sAIAnnotator = nullptr;
SPAccessSuite* sSPAccess = nullptr;
SPBlocksSuite* sSPBlocks = nullptr;
SPInterfaceSuite* sSPInterface = nullptr;
SPPluginsSuite* sSPPlugins = nullptr;
AIUnicodeStringSuite* sAIUnicodeString = nullptr;
AIFilePathSuite* sAIFilePath = nullptr;
AIPanelSuite* sAIPanel = nullptr;
AIAnnotatorDrawerSuite* sAIAnnotatorDrawer = nullptr;
AIFoldersSuite* sAIFolders = nullptr;

// Each entry names a suite, its version and the global above that receives it. The 65 entries fill
// kImportSuiteCount exactly. Acquire and release walk the table in this order, so an entry's
// position decides which pointers stay set when a release walk stops early.
const ImportSuite imports[kImportSuiteCount] = {
    {"ADM Basic Suite", 5, &sADMBasic},
    {"ADM Dialog Group Suite", 1, &sADMDialogGroup},
    {"ADM Dialog Suite", 3, &sADMDialog},
    {"ADM Drawer Suite", 7, &sADMDrawer},
    {"ADM Entry Suite", 2, &sADMEntry},
    {"ADM Host Suite", 6, &sADMHost},
    {"ADM Icon Suite", 1, &sADMIcon},
    {"ADM Image Suite", 1, &sADMImage},
    {"ADM Item Suite", 4, &sADMItem},
    {"ADM List Suite", 1, &sADMList},
    {"ADM Notifier Suite", 1, &sADMNotifier},
    {"ADM Tracker Suite", 2, &sADMTracker},
    {"AI Art Style Suite", 1007, &sAIArtStyle},
    {"AI Blend Style Suite", 1005, &sAIBlendStyle},
    {"AI Expand Suite", 1004, &sAIExpand},
    {"AI Action Manager Suite", 1005, &sAIActionManager},
    {"AI Context Suite", 1007, &sAIAppContext},
    {"AI Art Set Suite", 1008, &sAIArtSet},
    {"AI User Suite", 1011, &sAIUser},
    {"AI Art Suite", 1017, &sAIArt},
    {"AI Color Conversion Suite", 1010, &sAIColorConversion},
    {"AI Custom Color Suite", 1008, &sAICustomColor},
    {"AI Document Suite", 1014, &sAIDocument},
    {"AI Draw Art Suite", 1011, &sAIDrawArt},
    {"AI Layer Suite", 1013, &sAILayer},
    {"AI Menu Suite", 1011, &sAIMenu},
    {"AI Runtime Suite", 1012, &sAIRuntime},
    {"AI Swatch List Suite", 1007, &sAISwatchList},
    {"AI Block Suite", 1004, &sAIBlock},
    {"AI Document View Suite", 1012, &sAIDocumentView},
    {"AI File Format Suite", 1013, &sAIFileFormat},
    {"AI Group Suite", 1005, &sAIGroup},
    {"AI Hit Test Suite", 1006, &sAIHitTest},
    {"AI Mac User Suite", 1005, &sAIMacUser},
    {"AI Matching Art Suite", 1007, &sAIMatchingArt},
    {"AI MdMemory Suite", 1003, &sAIMdMemory},
    {"AI Notifier Suite", 1004, &sAINotifier},
    {"AI PathConstruction Suite", 1004, &sAIPathConst},
    {"AI Pathfinder Suite", 1006, &sAIPathfinder},
    {"AI Path Style Suite", 1013, &sAIPathStyle},
    {"AI Path Suite", 1011, &sAIPath},
    {"AI Plugin Suite", 1005, &sAIPlugin},
    {"AI Plugin Group Suite", 1006, &sAIPluginGroup},
    {"AI Preference Suite", 1006, &sAIPreference},
    {"AI Real Bezier Suite", 1004, &sAIRealBezier},
    {"AI Real Math Suite", 1003, &sAIRealMath},
    {"AI Shape Construction Suite", 1006, &sAIShapeConst},
    {"AI Symbol Suite", 1007, &sAISymbol},
    {"AI Tag Suite", 1004, &sAITag},
    {"AI Legacy Text Conversion Suite", 1003, &sAILegacyTextConversion},
    {"AI Text Frame Suite", 1004, &sAIText},
    {"AI Transform Art Suite", 1003, &sAITransformArt},
    {"AI Undo Suite", 1007, &sAIUndo},
    {"AI URL Suite", 1003, &sAIURL},
    {"AI Tool Suite", 1013, &sTool},
    {"AI Annotator Suite", 1006, &sAIAnnotator},
    {"SP Access Suite", 3, &sSPAccess},
    {"SP Blocks Suite", 2, &sSPBlocks},
    {"SP Interface Suite", 2, &sSPInterface},
    {"SP Plug-ins Suite", 4, &sSPPlugins},
    {"AI Unicode String Suite", 1008, &sAIUnicodeString},
    {"AI File Path Suite", 1004, &sAIFilePath},
    {"AI Panel Suite", 1002, &sAIPanel},
    {"AI Annotator Drawer Suite", 1005, &sAIAnnotatorDrawer},
    {"AI Folders Suite", 1005, &sAIFolders},
};

#if !VELOSTA_HOST_DIALOG_MANAGER
// The dialog-manager suites again, served by the plug-in's own dialog layer.
const ImportSuite wxImports[kWxImportSuiteCount] = {
    {"ADM Basic Suite", 5, &sADMBasic},
    {"ADM Dialog Suite", 3, &sADMDialog},
    {"ADM Item Suite", 4, &sADMItem},
    {"ADM Drawer Suite", 7, &sADMDrawer},
    {"ADM Notifier Suite", 1, &sADMNotifier},
    {"ADM Icon Suite", 1, &sADMIcon},
    {"ADM List Suite", 1, &sADMList},
    {"ADM Entry Suite", 2, &sADMEntry},
    {"ADM Tracker Suite", 2, &sADMTracker},
    {"ADM Image Suite", 1, &sADMImage},
    {"ADM Dialog Group Suite", 1, &sADMDialogGroup},
    {"ADM Host Suite", 6, &sADMHost},
};
#endif

// Nesting depth of acquisitions. Suites are acquired only on the step from 0 to 1 and released
// only on the step from 1 to 0. Two nested calls run: acquire from 0 to 1, which acquires; acquire
// from 1 to 2; release from 2 to 1, which does nothing; release from 1 to 0, which gives the
// suites back.
int16_t gAcquireCount = 0;

// Which entries the host handed out at the last acquisition: only those are given back. The
// dialog-manager entries are served by the plug-in itself and a host refuses to take back a suite it
// never gave, which would otherwise end the release walk at its first entry and keep every suite held.
static bool sAcquiredFromHost[kImportSuiteCount];

ASErr acquireSuites(const SPBasicSuite* basic) {
    // A null basic suite skips acquisition but still counts, so the matching release keeps the
    // count balanced.
    if (gAcquireCount == 0 && basic != nullptr) {
        for (int i = 0; i < kImportSuiteCount; ++i) {
            // An entry counts as acquired only when the host returned 0. A failed acquisition
            // leaves the flag false, so release does not hand that suite back but still clears its
            // pointer.
            const ImportSuite& entry = imports[i];
            // A suite the host lacks leaves its pointer as it was.
            sAcquiredFromHost[i] =
                entry.pointer != nullptr &&
                basic->AcquireSuite(entry.name, entry.version, static_cast<const void**>(entry.pointer)) == 0;
        }
#if !VELOSTA_HOST_DIALOG_MANAGER
        // The hook may be unset. When set, it receives the same globals as the ADM entries of the
        // host table, so any pointer it stores replaces what the host gave, while the host flags
        // stay as they were.
        if (gFrameHooks.acquireOwnSuite != nullptr) {
            for (const ImportSuite& entry : wxImports) {
                gFrameHooks.acquireOwnSuite(entry.name, entry.version, entry.pointer);
            }
        }
#endif
    }
    // Incremented on every call, whether or not anything was acquired; the result is 0 in every
    // case.
    ++gAcquireCount;
    return 0;
}

ASErr releaseSuites(const SPBasicSuite* basic) {
    // Only the outermost release, when the count is exactly 1, walks the table. A null basic suite
    // skips the walk, but the count still drops.
    if (gAcquireCount == 1 && basic != nullptr) {
        for (int i = 0; i < kImportSuiteCount; ++i) {
            const ImportSuite& entry = imports[i];
            // An entry without a pointer has no global to clear.
            if (entry.pointer == nullptr) {
                continue;
            }
            // Entries whose flag is false, because the host did not hand them out, are cleared
            // without a release call.
            if (sAcquiredFromHost[i]) {
                if (basic->ReleaseSuite(entry.name, entry.version) != 0) {
                    break;  // a refusal ends the walk: this pointer and the later ones stay set
                }
                // The flag is reset only after a successful release, so a later walk does not hand
                // the same suite back again.
                sAcquiredFromHost[i] = false;
            }
            *static_cast<const void**>(entry.pointer) = nullptr;
        }
    }
    // The guard keeps an unmatched release at 0 rather than going negative. As with acquire, the
    // result is 0 even after a refusal.
    if (gAcquireCount > 0) {
        --gAcquireCount;
    }
    return 0;
}
