// The host and dialog-manager suite pointers the plug-in acquires for every call from the host.
#pragma once

#include <cstdint>
#include "HostGeneration.h"

#if __has_include("ADMBasic.h")
#include "ADMBasic.h"
#else
// __has_include chooses the full suite declaration when its header can be found. Otherwise this
// incomplete declaration is all the build has: enough to declare the pointer below, but not to
// call through it.
struct ADMBasicSuite;
#endif
#if __has_include("ADMDialogGroup.h")
#include "ADMDialogGroup.h"
#else
struct ADMDialogGroupSuite;
#endif
#if __has_include("ADMDialog.h")
#include "ADMDialog.h"
#else
struct ADMDialogSuite;
#endif
#if __has_include("ADMDrawer.h")
#include "ADMDrawer.h"
#else
struct ADMDrawerSuite;
#endif
#if __has_include("ADMEntry.h")
#include "ADMEntry.h"
#else
struct ADMEntrySuite;
#endif
#if __has_include("ADMHost.h")
#include "ADMHost.h"
#else
struct ADMHostSuite;
#endif
#if __has_include("ADMIcon.h")
#include "ADMIcon.h"
#else
struct ADMIconSuite;
#endif
#if __has_include("ADMImage.h")
#include "ADMImage.h"
#else
struct ADMImageSuite;
#endif
#if __has_include("ADMItem.h")
#include "ADMItem.h"
#else
struct ADMItemSuite;
#endif
#if __has_include("ADMList.h")
#include "ADMList.h"
#else
struct ADMListSuite;
#endif
#if __has_include("ADMNotifier.h")
#include "ADMNotifier.h"
#else
struct ADMNotifierSuite;
#endif
#if __has_include("ADMTracker.h")
#include "ADMTracker.h"
#else
struct ADMTrackerSuite;
#endif
#if __has_include("AIArtStyle.h")
#include "AIArtStyle.h"
#else
struct AIArtStyleSuite;
#endif
#if __has_include("AIBlendStyle.h")
#include "AIBlendStyle.h"
#else
struct AIBlendStyleSuite;
#endif
#if __has_include("AIExpand.h")
#include "AIExpand.h"
#else
struct AIExpandSuite;
#endif
#if __has_include("AIActionManager.h")
#include "AIActionManager.h"
#else
struct AIActionManagerSuite;
#endif
#if __has_include("AIContext.h")
#include "AIContext.h"
#else
// This suite is declared by AIContext.h, not by a header of its own name.
struct AIAppContextSuite;
#endif
#if __has_include("AIArtSet.h")
#include "AIArtSet.h"
#else
struct AIArtSetSuite;
#endif
#if __has_include("AIUser.h")
#include "AIUser.h"
#else
struct AIUserSuite;
#endif
#if __has_include("AIArt.h")
#include "AIArt.h"
#else
struct AIArtSuite;
#endif
#if __has_include("AIColorConversion.h")
#include "AIColorConversion.h"
#else
struct AIColorConversionSuite;
#endif
#if __has_include("AICustomColor.h")
#include "AICustomColor.h"
#else
struct AICustomColorSuite;
#endif
#if __has_include("AIDocument.h")
#include "AIDocument.h"
#else
struct AIDocumentSuite;
#endif
#if __has_include("AIDrawArt.h")
#include "AIDrawArt.h"
#else
struct AIDrawArtSuite;
#endif
#if __has_include("AILayer.h")
#include "AILayer.h"
#else
struct AILayerSuite;
#endif
#if __has_include("AIMenu.h")
#include "AIMenu.h"
#else
struct AIMenuSuite;
#endif
#if __has_include("AIRuntime.h")
#include "AIRuntime.h"
#else
struct AIRuntimeSuite;
#endif
#if __has_include("AISwatchList.h")
#include "AISwatchList.h"
#else
struct AISwatchListSuite;
#endif
#if __has_include("AIBlock.h")
#include "AIBlock.h"
#else
struct AIBlockSuite;
#endif
#if __has_include("AIDocumentView.h")
#include "AIDocumentView.h"
#else
struct AIDocumentViewSuite;
#endif
#if __has_include("AIFileFormat.h")
#include "AIFileFormat.h"
#else
struct AIFileFormatSuite;
#endif
#if __has_include("AIGroup.h")
#include "AIGroup.h"
#else
struct AIGroupSuite;
#endif
#if __has_include("AIHitTest.h")
#include "AIHitTest.h"
#else
struct AIHitTestSuite;
#endif
#if __has_include("AIMacUser.h")
#include "AIMacUser.h"
#else
struct AIMacUserSuite;
#endif
#if __has_include("AIMatchingArt.h")
#include "AIMatchingArt.h"
#else
struct AIMatchingArtSuite;
#endif
#if __has_include("AIMdMemory.h")
#include "AIMdMemory.h"
#else
struct AIMdMemorySuite;
#endif
#if __has_include("AINotifier.h")
#include "AINotifier.h"
#else
struct AINotifierSuite;
#endif
#if __has_include("AIPathConstruction.h")
#include "AIPathConstruction.h"
#else
struct AIPathConstructionSuite;
#endif
#if __has_include("AIPathfinder.h")
#include "AIPathfinder.h"
#else
struct AIPathfinderSuite;
#endif
#if __has_include("AIPathStyle.h")
#include "AIPathStyle.h"
#else
struct AIPathStyleSuite;
#endif
#if __has_include("AIPath.h")
#include "AIPath.h"
#else
struct AIPathSuite;
#endif
#if __has_include("AIPlugin.h")
#include "AIPlugin.h"
#else
struct AIPluginSuite;
#endif
#if __has_include("AIPluginGroup.h")
#include "AIPluginGroup.h"
#else
struct AIPluginGroupSuite;
#endif
#if __has_include("AIPreference.h")
#include "AIPreference.h"
#else
struct AIPreferenceSuite;
#endif
#if __has_include("AIRealBezier.h")
#include "AIRealBezier.h"
#else
struct AIRealBezierSuite;
#endif
#if __has_include("AIRealMath.h")
#include "AIRealMath.h"
#else
struct AIRealMathSuite;
#endif
#if __has_include("AIShapeConstruction.h")
#include "AIShapeConstruction.h"
#else
struct AIShapeConstructionSuite;
#endif
#if __has_include("AISymbol.h")
#include "AISymbol.h"
#else
struct AISymbolSuite;
#endif
#if __has_include("AITag.h")
#include "AITag.h"
#else
struct AITagSuite;
#endif
#if __has_include("AILegacyTextConversion.h")
#include "AILegacyTextConversion.h"
#else
struct AILegacyTextConversionSuite;
#endif
#if __has_include("AITextFrame.h")
#include "AITextFrame.h"
#else
struct AITextFrameSuite;
#endif
#if __has_include("AITransformArt.h")
#include "AITransformArt.h"
#else
struct AITransformArtSuite;
#endif
#if __has_include("AIUndo.h")
#include "AIUndo.h"
#else
struct AIUndoSuite;
#endif
#if __has_include("AIURL.h")
#include "AIURL.h"
#else
struct AIURLSuite;
#endif
#if __has_include("AITool.h")
#include "AITool.h"
#else
struct AIToolSuite;
#endif
#if __has_include("AIAnnotator.h")
#include "AIAnnotator.h"
#else
struct AIAnnotatorSuite;
#endif
#if __has_include("SPAccess.h")
#include "SPAccess.h"
#else
struct SPAccessSuite;
#endif
#if __has_include("SPBlocks.h")
#include "SPBlocks.h"
#else
struct SPBlocksSuite;
#endif
#if __has_include("SPInterface.h")
#include "SPInterface.h"
#else
struct SPInterfaceSuite;
#endif
#if __has_include("SPPlugins.h")
#include "SPPlugins.h"
#else
struct SPPluginsSuite;
#endif
#if __has_include("AIUnicodeString.h")
#include "AIUnicodeString.h"
#else
struct AIUnicodeStringSuite;
#endif
#if __has_include("AIFilePath.h")
#include "AIFilePath.h"
#else
struct AIFilePathSuite;
#endif
#if __has_include("AIPanel.h")
#include "AIPanel.h"
#else
struct AIPanelSuite;
#endif
#if __has_include("AIAnnotatorDrawer.h")
#include "AIAnnotatorDrawer.h"
#else
struct AIAnnotatorDrawerSuite;
#endif
#if __has_include("AIFolders.h")
#include "AIFolders.h"
#else
struct AIFoldersSuite;
#endif

// Defined in HostSuites.cpp, where each starts null. acquireSuites sets them from the table and
// releaseSuites clears them, so outside a call from the host they may be null.
extern ADMBasicSuite* sADMBasic;
// The twelve ADM pointers are the only ones written by both tables: the host's and, in builds
// without the host dialog manager, the plug-in's own layer.
extern ADMDialogGroupSuite* sADMDialogGroup;
extern ADMDialogSuite* sADMDialog;
extern ADMDrawerSuite* sADMDrawer;
extern ADMEntrySuite* sADMEntry;
extern ADMHostSuite* sADMHost;
extern ADMIconSuite* sADMIcon;
extern ADMImageSuite* sADMImage;
extern ADMItemSuite* sADMItem;
extern ADMListSuite* sADMList;
extern ADMNotifierSuite* sADMNotifier;
extern ADMTrackerSuite* sADMTracker;
// From here on, the pointers are filled only from the host table; the plug-in's own layer writes
// none of them.
extern AIArtStyleSuite* sAIArtStyle;
// PathOutline turns off isolation on each selected path through this suite.
extern AIBlendStyleSuite* sAIBlendStyle;
extern AIExpandSuite* sAIExpand;
// PathOffsetAction raises kSPSuiteNotFoundError when this is null.
extern AIActionManagerSuite* sAIActionManager;
extern AIAppContextSuite* sAIAppContext;
extern AIArtSetSuite* sAIArtSet;
// HostCancelled tests both this pointer and its Cancel entry for null before calling.
extern AIUserSuite* sAIUser;
// The pathfinder and offset operations use it for art parent, type, bounds and disposal.
extern AIArtSuite* sAIArt;
extern AIColorConversionSuite* sAIColorConversion;
extern AICustomColorSuite* sAICustomColor;
extern AIDocumentSuite* sAIDocument;
extern AIDrawArtSuite* sAIDrawArt;
extern AILayerSuite* sAILayer;
extern AIMenuSuite* sAIMenu;
extern AIRuntimeSuite* sAIRuntime;
extern AISwatchListSuite* sAISwatchList;
extern AIBlockSuite* sAIBlock;
extern AIDocumentViewSuite* sAIDocumentView;
extern AIFileFormatSuite* sAIFileFormat;
extern AIGroupSuite* sAIGroup;
extern AIHitTestSuite* sAIHitTest;
extern AIMacUserSuite* sAIMacUser;
extern AIMatchingArtSuite* sAIMatchingArt;
extern AIMdMemorySuite* sAIMdMemory;
extern AINotifierSuite* sAINotifier;
extern AIPathConstructionSuite* sAIPathConst;
// PlayPathfinderWithParams returns kSPSuiteNotFoundError while this is null, and indexes its
// operation table by type only after the range check.
extern AIPathfinderSuite* sAIPathfinder;
// PathOutline reads and writes stroke width through this suite.
extern AIPathStyleSuite* sAIPathStyle;
extern AIPathSuite* sAIPath;
extern AIPluginSuite* sAIPlugin;
extern AIPluginGroupSuite* sAIPluginGroup;
extern AIPreferenceSuite* sAIPreference;
extern AIRealBezierSuite* sAIRealBezier;
extern AIRealMathSuite* sAIRealMath;
extern AIShapeConstructionSuite* sAIShapeConst;
extern AISymbolSuite* sAISymbol;
extern AITagSuite* sAITag;
extern AILegacyTextConversionSuite* sAILegacyTextConversion;
// Receives the entry named "AI Text Frame Suite" in the table.
extern AITextFrameSuite* sAIText;
extern AITransformArtSuite* sAITransformArt;
extern AIUndoSuite* sAIUndo;
extern AIURLSuite* sAIURL;
extern AIToolSuite* sTool;
extern AIAnnotatorSuite* sAIAnnotator;
extern SPAccessSuite* sSPAccess;
extern SPBlocksSuite* sSPBlocks;
extern SPInterfaceSuite* sSPInterface;
extern SPPluginsSuite* sSPPlugins;
extern AIUnicodeStringSuite* sAIUnicodeString;
extern AIFilePathSuite* sAIFilePath;
extern AIPanelSuite* sAIPanel;
extern AIAnnotatorDrawerSuite* sAIAnnotatorDrawer;
extern AIFoldersSuite* sAIFolders;

// One entry of the suite table: the host's name and version and the pointer that receives the suite.
struct ImportSuite {
    // The host's suite name, passed together with the version to both AcquireSuite and
    // ReleaseSuite.
    const char* name;
    // The version asked of the host; the same number is given back on release.
    int32_t version;
    // Stored as void* so one table can hold the addresses of suite pointers of every type. Acquire
    // and release cast it back to const void** before writing, and a null value makes both walks
    // skip the entry.
    void* pointer;  // address of the suite pointer (a suite pointer's address, written as const void**)
};

// Must equal the 65 entries of imports and the 65 globals in HostSuites.cpp. A larger value adds
// zero-initialized entries, which the null-pointer checks skip; a smaller one fails to compile
// because of too many initializers.
constexpr int kImportSuiteCount = 65;
// The twelve ADM suites, listed again for the plug-in's own layer in an order of their own. The
// count is defined even in builds where wxImports is not.
constexpr int kWxImportSuiteCount = 12;
extern const ImportSuite imports[kImportSuiteCount];
#if !VELOSTA_HOST_DIALOG_MANAGER
// The dialog-manager suites once more, served by the plug-in's own layer (not in the generations whose
// host serves them).
extern const ImportSuite wxImports[kWxImportSuiteCount];
#endif

// Goes from 0 to 1 on the acquiring call and back to 0 on the releasing one; release never takes
// it below 0.
extern int16_t gAcquireCount;

// A forward declaration is enough here, because both functions take the basic suite only by
// pointer.
struct SPBasicSuite;
// Acquire every suite of the table when none is held, and count the nesting; release at the outermost.
int32_t acquireSuites(const SPBasicSuite* basic);
// When the count is 1, gives back the suites the host handed out, stopping at the first refusal,
// then drops the count; returns 0.
int32_t releaseSuites(const SPBasicSuite* basic);
