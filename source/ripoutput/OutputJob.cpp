// The output button's work: the cut file from the cutting-path layers, then (after undoing the cut
// pass) the print file from the print layers, each written by the host and copied into the hot folder.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ADMDialog.h"
#include "ADMItem.h"
#include "AIDocument.h"
#include "AIFileFormat.h"
#include "AIFolders.h"
#include "AIUndo.h"
#include "ArtPreparation.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileRecords.h"
#include "FrameHooks.h"
#include "HostSuites.h"
#include "JobFiles.h"
#include "RipOutputState.h"
#include "Separation.h"
#include "TextConversion.h"

static constexpr ADMInt32 kCQOutputPreviewItem = 72;

// While the document is taken apart for the files the preview must not draw it.
static void sNoDrawProc(ADMItemRef, ADMDrawerRef) {}

// The document's file name as the title line shows it, in the platform encoding (127 bytes at most).
static std::string sDocumentTitle() {
    char path[kPathBufferSize] = "";
    Exception(sAIDocument->GetDocumentFileName(path, sizeof path));
    std::string name = path;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    name = JobTitleOfFileName(name);
    std::string platform;
    if (ConvertText(kConvertFromUTF8, name, platform) != 0) platform = UTF8ToEightBitLossy(name);
    if (platform.size() > 127) platform.resize(127);
    return platform;
}

static void sUseEpsFormat() {
    AIFileFormatHandle format = nullptr;
    Exception(sAIFileFormat->GetFirstFileFormat(&format));
    while (format) {
        const char* name = nullptr;
        Exception(sAIFileFormat->GetFileFormatName(format, &name));
        if (name && std::strcmp(name, kAIEPSFileFormatName) == 0) {
            Exception(sAIDocument->SetDocumentFileFormat(format));
            return;
        }
        Exception(sAIFileFormat->GetNextFileFormat(format, &format));
    }
}

static AILayerHandle sTopLayer() {
    AILayerHandle top = nullptr;
    Exception(sAILayer->GetFirstLayer(&top));
    return top;
}

static AIArtHandle sGroupOf(AILayerHandle layer) {
    AIArtHandle group = nullptr;
    Exception(sAIArt->GetFirstArtOfLayer(layer, &group));
    return group;
}

// A temporary file's path as the host's writer takes it (UTF-8) and as the copy takes it (8-bit).
struct TempFile {
    std::string utf8;
    std::string text;
};

static void sCutPass(const AIRealRect& bounds, const TempFile& temp, const JobFileNames& names,
                     const std::string& title) {
    auto& records = gCQOutput.layerParams;
    for (size_t i = records.size(); i-- > 0;) {
        if (!records[i].cut || !records[i].cutLayer) continue;
        AILayerHandle top = sTopLayer();
        if (top != records[i].cutLayer)
            Exception(sAIArt->ReorderArt(sGroupOf(records[i].cutLayer), kPlaceAbove, sGroupOf(top)));
    }
    for (CQOutputLayerParam& p : records) Exception(sAILayer->DeleteLayer(p.layer));
    for (CQOutputLayerParam& p : records)
        if (!p.cut && p.cutLayer) {
            Exception(sAILayer->DeleteLayer(p.cutLayer));
            p.cutLayer = nullptr;
        }
    Exception(SetCustomColorForCutData());
    if (gCQOutput.tomboEnable) Exception(CreateTomboBoundingPath());
    Exception(CreateBoundsPath(sTopLayer(), bounds));
    Exception(sAIDocument->WriteDocument(temp.utf8.c_str(), kAIEPSFileFormatName, false));
    Exception(
        InsertPSComment(temp.text.c_str(), names.cutPath.c_str(), false, names.cutDataName.c_str(), title.c_str()));
}

// The art of the print layers is opened again: the cut pass's undo took back the unlocking of the
// command's start, and a locked CutContour path would stay in the print file.
static void sUnlockLayerArt(AILayerHandle layer) {
    std::vector<AIArtHandle> stack{sGroupOf(layer)};
    while (!stack.empty()) {
        AIArtHandle parent = stack.back();
        stack.pop_back();
        AIArtHandle child = nullptr;
        Exception(sAIArt->GetArtFirstChild(parent, &child));
        for (; child; Exception(sAIArt->GetArtSibling(child, &child))) {
            int32_t attrs = 0;
            Exception(sAIArt->GetArtUserAttr(child, kArtLocked, &attrs));
            if (attrs & kArtLocked) Exception(sAIArt->SetArtUserAttr(child, kArtLocked, 0));
            stack.push_back(child);
        }
    }
}

static void sPrintPass(const AIRealRect& bounds, const TempFile& temp, const JobFileNames& names,
                       const std::string& title) {
    for (const CQOutputLayerParam& p : gCQOutput.layerParams) {
        if (!IsValidLayer(p.layer)) continue;
        Exception(sAILayer->SetLayerVisible(p.layer, p.print));
        Exception(sAILayer->SetLayerEditable(p.layer, true));
        Exception(sAILayer->SetLayerPrinted(p.layer, true));
        if (p.print) sUnlockLayerArt(p.layer);
    }
    Exception(OutlineOfText(false));
    AILayerHandle cutContour = nullptr;
    bool found = false;
    Exception(MoveCutContour(&cutContour, &found));
    if (found)
        for (const CQOutputLayerParam& p : gCQOutput.layerParams)
            if (!p.print && std::strcmp(CQTitleText(p), kCutContourName) == 0) {
                Exception(sAILayer->DeleteLayer(cutContour));
                break;
            }
    std::vector<AILayerHandle> layers = DocumentLayers();
    for (size_t i = layers.size(); i-- > 0;) {
        ASBoolean visible = true;
        Exception(sAILayer->GetLayerVisible(layers[i], &visible));
        if (visible)
            Exception(SetSubLayerPrinted(layers[i]));
        else
            Exception(sAILayer->DeleteLayer(layers[i]));
    }
    Exception(CreateBoundsPath(sTopLayer(), bounds));
    Exception(sAIDocument->WriteDocument(temp.utf8.c_str(), kAIEPSFileFormatName, false));
    Exception(
        InsertPSComment(temp.text.c_str(), names.printPath.c_str(), true, names.printDataName.c_str(), title.c_str()));
}

int32_t OutputEPS(ADMDialogRef dialog) {
    std::string tempBase;
    int32_t err = WithExceptionFrame([&] {
        Exception(CheckHotFolder());
        std::string title = sDocumentTitle();
        char temp[kPathBufferSize] = "";
        Exception(sAIFolders->GetFileName(kAITemporaryFolderType, temp, sizeof temp));
        tempBase = temp;  // the file-system bytes the host gives, UTF-8 or not
        // The same as the job-file copy takes it: the host's bytes, or on the 32-bit hosts the full path of the
        // record of their temporary folder, in the plug-in's 8-bit encoding.
        std::string tempBaseText = tempBase;
        if (HostGivesFileRecords()) {
            char full[kFullPathSize] = "";
            TemporaryFileRecordPath(tempBase.substr(tempBase.rfind('/') + 1).c_str(), full, sizeof full);
            tempBaseText = full;
        }
        bool anyPrint = false, anyCut = false;
        for (const CQOutputLayerParam& p : gCQOutput.layerParams) {
            anyPrint = anyPrint || p.print;
            anyCut = anyCut || p.cut;
        }
        JobFileNames names = MakeJobFileNames(anyPrint, anyCut);
        TempFile tempPrint{tempBase + ".tlvpps", tempBaseText + ".tlvpps"};
        TempFile tempCut{tempBase + ".tlvcps", tempBaseText + ".tlvcps"};
        sUseEpsFormat();
        AIRealRect bounds;
        Exception(GetMaxBounds(&bounds));
        Exception(GetTomboOnLayer(bounds, anyPrint, anyCut));
        if (dialog) sADMItem->SetDrawProc(sADMDialog->GetItem(dialog, kCQOutputPreviewItem), sNoDrawProc);
        if (anyCut) sCutPass(bounds, tempCut, names, title);
        // the cut pass deleted the saved layer itself: it is current again once the undo has brought it back
        Exception(sAIUndo->UndoChanges());
        if (gCQOutput.saveCurrentLayer && IsValidLayer(gCQOutput.saveCurrentLayer))
            Exception(sAILayer->SetCurrentLayer(gCQOutput.saveCurrentLayer));
        if (anyPrint) sPrintPass(bounds, tempPrint, names, title);
    });
    if (!tempBase.empty()) {
        unlink(tempBase.c_str());
        unlink((tempBase + ".tlvpps").c_str());
        unlink((tempBase + ".tlvcps").c_str());
    }
    return err == 129 ? kUserCanceledErr : err;
}
