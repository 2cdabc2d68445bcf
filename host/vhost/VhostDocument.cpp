// vhost's document commands: new, save, select (all, by id, by layer), deselect, the crop area, undo, dump
// and close.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "DocumentDump.h"
#include "DocumentModel.h"
#include "SvgFiles.h"
#include "VhostCommands.h"

using hostdoc::ArtId;
using hostdoc::Document;

namespace {

constexpr ASErr kVhostNoMatchErr = VelostaFourCC("NONE");  // a select that found nothing

Document* Current(ASErr* err) {
    Document* d = hostdoc::CurrentDocument();
    *err = d ? kNoErr : kNoDocumentErr;
    if (!d) VhostPrint("no document is open");
    return d;
}

// Each command is a command of its own for undo: what it changes is not taken back by the undo of a
// later menu command.
ASErr Done(Document* d, ASErr err) {
    d->EndCommand();
    return err;
}

ASErr CmdNewDocument(Host&, const std::vector<std::string>&) {
    hostdoc::NewDocument();
    return kNoErr;
}

ASErr CmdSave(Host&, const std::vector<std::string>& a) {
    ASErr err;
    Document* d = Current(&err);
    if (!d) return err;
    std::string error;
    err = hostdoc::WriteSvgFile(*d, a[0], &error);
    if (err) {
        VhostPrint(error);
        return err;
    }
    d->fileName = a[0];
    d->modified = false;
    return kNoErr;
}

ASErr CmdSelectAll(Host&, const std::vector<std::string>&) {
    ASErr err;
    Document* d = Current(&err);
    if (!d) return err;
    d->SelectAll();
    return Done(d, kNoErr);
}

ASErr CmdDeselectAll(Host&, const std::vector<std::string>&) {
    ASErr err;
    Document* d = Current(&err);
    if (!d) return err;
    d->DeselectAll();
    return Done(d, kNoErr);
}

// Adds to the selection the art named id (its SVG id), with everything inside it.
ASErr CmdSelectId(Host&, const std::vector<std::string>& a) {
    ASErr err;
    Document* d = Current(&err);
    if (!d) return err;
    std::vector<ArtId> found;
    d->WalkPreOrder([&](ArtId id, int32_t) {
        const hostdoc::ArtExtra* x = d->ArtAt(id)->ExtraOrNull();
        if (x && x->name == a[0]) found.push_back(id);
    });
    for (ArtId id : found) d->SetSelectedDeep(id, true);
    if (found.empty()) VhostPrint("no art named " + a[0]);
    return Done(d, found.empty() ? kVhostNoMatchErr : kNoErr);
}

// Adds to the selection all art of the layer with that title.
ASErr CmdSelectLayer(Host&, const std::vector<std::string>& a) {
    ASErr err;
    Document* d = Current(&err);
    if (!d) return err;
    hostdoc::LayerId layer = d->FindLayerByTitle(a[0]);
    if (!layer) {
        VhostPrint("no layer titled " + a[0]);
        return Done(d, kVhostNoMatchErr);
    }
    d->SetSelectedDeep(d->LayerAt(layer)->group, true);
    return Done(d, kNoErr);
}

// Sets the document's crop area (SVG keeps none): left, top, right, bottom in points, y up; a left beyond
// the right removes it.
ASErr CmdCropArea(Host&, const std::vector<std::string>& a) {
    ASErr err;
    Document* d = Current(&err);
    if (!d) return err;
    AIReal edges[4];
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        const double v = std::strtod(a[i].c_str(), &end);
        if (a[i].empty() || *end != '\0' || !std::isfinite(v)) {
            VhostPrint("not a number: " + a[i]);
            return Done(d, kSPBadParameterError);
        }
        edges[i] = (AIReal)v;
    }
    const AIRealRect crop{edges[0], edges[1], edges[2], edges[3]};
    d->TouchState().cropArea = crop.left <= crop.right ? crop : hostdoc::DocumentState{}.cropArea;
    return Done(d, kNoErr);
}

ASErr CmdUndo(Host&, const std::vector<std::string>&) {
    ASErr err;
    Document* d = Current(&err);
    if (!d) return err;
    return d->UndoLastCommand();
}

ASErr CmdDump(Host&, const std::vector<std::string>&) {
    ASErr err;
    Document* d = Current(&err);
    if (!d) return err;
    std::istringstream lines(hostdoc::DumpDocument(*d));
    std::string line;
    while (std::getline(lines, line)) VhostPrint(line);
    return kNoErr;
}

ASErr CmdClose(Host&, const std::vector<std::string>&) {
    ASErr err;
    Document* d = Current(&err);
    if (!d) return err;
    hostdoc::CloseDocument(d);
    return kNoErr;
}

}  // namespace

void VhostAddDocumentCommands(std::vector<VhostCommand>& table) {
    table.push_back({"new-document", 0, "", "open a new empty document with one layer", CmdNewDocument});
    table.push_back({"save", 1, "FILE", "save the current document as SVG", CmdSave});
    table.push_back({"select-all", 0, "", "select all art of the visible, unlocked layers", CmdSelectAll});
    table.push_back({"deselect-all", 0, "", "deselect all art", CmdDeselectAll});
    table.push_back({"select-id", 1, "ID", "select the art with that SVG id and its contents", CmdSelectId});
    table.push_back({"select-layer", 1, "\"TITLE\"", "select all art of the layer with that title", CmdSelectLayer});
    table.push_back({"crop-area", 4, "LEFT TOP RIGHT BOTTOM",
                     "set the document's crop area in points, y up (a left beyond the right removes it)", CmdCropArea});
    table.push_back({"undo", 0, "", "undo the last command", CmdUndo});
    table.push_back({"dump", 0, "", "print the document: layers, art, styles, tags and selection", CmdDump});
    table.push_back({"close", 0, "", "close the current document", CmdClose});
}
