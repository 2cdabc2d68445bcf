// Trapping: the command over the selection, the colour-order dialog with its drag-to-reorder list, and
// the traps made colour level by colour level with the host's pathfinder.
#include "Trapping.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMDrawer.h"
#include "ADMEntry.h"
#include "ADMItem.h"
#include "ADMList.h"
#include "ADMNotifier.h"
#include "ADMTracker.h"
#include "AIArt.h"
#include "AIArtSet.h"
#include "AICustomColor.h"
#include "AIDocument.h"
#include "AIPath.h"
#include "AIPathfinder.h"
#include "AITag.h"
#include "AIUndo.h"
#include "ArtPreparation.h"
#include "CautionDialogs.h"
#include "DialogLayout.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostOperations.h"
#include "HostSuites.h"
#include "Language.h"
#include "Memory.h"
#include "PlotLists.h"
#include "Preferences.h"
#include "Progress.h"
#include "Selection.h"
#include "TextConversion.h"
#include "ToolArt.h"
#include "ToolColors.h"

namespace {

// These are the item ids of the trapping dialog.
enum TrappingItem : ADMInt32 { kTrappingOKItem = 1, kSizeItem = 4, kColorListItem = 5, kDragFrameItem = 6 };

// The value is a decimal number. On records during Trapping it is the record's index in traps; on
// trap shapes from TrapLevel it is their level.
constexpr const char* kTrapTag = "TolvarVelostaTrapTag";
constexpr float kMinTrapSize = 0.28346458077430725f;  // 0.1 mm
constexpr float kMaxTrapSize = 2834.645751953125f;    // 1000 mm
constexpr AIReal kTrapStyleResolution = 800;
constexpr ADMInt32 kPatternPicture = 16001;
constexpr ADMInt32 kGradientPicture = 16000;
constexpr ADMInt32 kDragCursor = 132;
constexpr ADMInt32 kTrappingArrowCursor = 128;
constexpr ADMInt32 kEntryTextLeft = 25;
constexpr ADMRect kSwatch = {5, 3, 16, 14};

// Each entry is one distinct fill colour with the title the dialog shows for it.
struct ColorEntry {
    AIColor color;
    char title[kColorTitleSize];
};

struct TrapRecord {
    int16_t type;
    AIArtHandle art;
    AIPathStyle style;  // the art's own style, saved when the record was made
    int64_t order;      // the colour level, 0 for the lowest colour; -1 when its art is gone
};

// ChangeColorOrder fills this and the dialog reorders it. The first entry becomes the highest
// level, and the list is emptied when ChangeColorOrder returns.
std::vector<ColorEntry> colorList;
// ChangeColorOrder builds this in ascending order; TrapLevel appends the new trap shapes, and
// FreeTrapping clears it.
std::vector<TrapRecord> traps;

// Drag state of the colour list.
enum DragType { kNoDrag = 0, kDragStarted = 1, kDragMoving = 2, kDropped = 3 };
// This is the last point the list tracker reported; IsInRect and DragFrameDrawProc read it.
ADMPoint mousePoint = {0, 0};
ADMRect bounds = {0, 0, 0, 0};  // the dragged entry in the list
int32_t insPos = 0;             // the target gap relative to the dragged entry
// The state runs kNoDrag, kDragStarted, kDragMoving (repeated), kDropped. DragFrameDrawProc then
// returns it to kNoDrag after erasing the feedback.
int dragType = kNoDrag;

// The feedback that DragFrameDrawProc shows.
bool drawing = false;
ADMRect rect = {0, 0, 0, 0};
ADMPoint sp1 = {0, 0}, ep1 = {0, 0}, sp2 = {0, 0}, ep2 = {0, 0};

// Plain black or yellow fill, nothing else.
AIPathStyle LevelStyle(bool current) {
    AIPathStyle style{};
    SetPlainFill(&style, current ? FourColor(0, 0, 1, 0) : GrayColor(1));
    style.resolution = kTrapStyleResolution;
    return style;
}

// Replaces any earlier trap tag, so each art carries a single number.
void Tag(AIArtHandle art, long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    sAITag->RemoveTag(art, kTrapTag);  // no old tag is fine
    Exception(sAITag->SetTag(art, kTrapTag, kTagTypeString, text));
}

void Select(AIArtHandle art, bool selected) { Exception(SetDeepAttr(art, kArtSelected, selected ? kArtSelected : 0)); }

// The host array is copied and freed before any error is raised, so nothing leaks on failure.
std::vector<AIArtHandle> SelectedPathArt() {
    AIArtHandle* arts = nullptr;
    long count = 0;
    int32_t err = GetSelectedPathArt(&arts, &count);
    std::vector<AIArtHandle> out;
    if (err == 0 && arts != nullptr) out.assign(arts, arts + count);
    MyDisposePtr(arts);
    Exception(err);
    return out;
}

// The host's unite over exactly these arts, with the trapping's own parameters.
void UniteArts(std::vector<AIArtHandle>& arts) {
    AIPathfinderData data{};
    data.options = AIPathfinderOptions{10.0, 1, 1, 0.5, 1, (double)g->trapSize, 1.0, 0.4, 1.0, 0.05, 0, 0};
    data.artList = arts.data();
    data.artCount = (int32_t)arts.size();
    Exception(PlayPathfinderWithParams(kPathfinderUnite, &data));
}

// One colour level: the traps of level j into the colours above it, united with the level's shapes.
void TrapLevel(int64_t j) {
    AIPathStyle levelStyle{};
    bool any = false;
    std::vector<AIArtHandle> collected;
    for (TrapRecord& r : traps) {
        if (r.order < j) continue;
        if (r.order == j) {
            // The style is taken from the last record of the level; all its records share the fill
            // colour the level was grouped by.
            levelStyle = r.style;
            any = true;
            const AIPathStyle current = LevelStyle(true);
            Exception(SetPathStyle(r.art, &current));
        }
        collected.push_back(r.art);
    }
    // A level whose records have all vanished (order -1) gets no trapping.
    if (!any) return;
    Exception(DeselectAll());
    for (AIArtHandle art : collected) Select(art, true);

    SetProgressText(Tag2Msg("<kTrapProgressMsg2>"));
    Exception(PathTrap());
    CloseProgress();

    // Tagged arts are the records' own arts (the host may have given them new handles); the rest are the
    // new trap shapes.
    std::vector<AIArtHandle> shapes;
    for (AIArtHandle art : SelectedPathArt()) {
        char value[32] = "";
        int64_t index = -1;
        // Only a tag that names a live record's index is taken as that record. Its handle is
        // refreshed, and it drops out of the selection before the unite.
        if (sAITag->GetTag(art, kTrapTag, kTagTypeString, value, (int32_t)sizeof value) == kNoErr)
            index = TrapIndexOfTag(value, (int64_t)traps.size());
        if (index >= 0 && traps[(size_t)index].order >= 0) {
            traps[(size_t)index].art = art;
            Select(art, false);
        } else {
            shapes.push_back(art);
        }
    }
    for (const TrapRecord& r : traps)
        if (r.order == j) shapes.push_back(r.art);

    Exception(DeselectAll());
    UniteArts(shapes);

    for (TrapRecord& r : traps) {
        if (r.order != j) continue;
        // A record whose art the unite consumed is marked gone (order -1), so every later loop
        // skips it.
        if (Exists(r.art)) {
            Select(r.art, false);
        } else {
            r.art = nullptr;
            r.order = -1;
        }
    }
    // What stays selected is the unite's output. It becomes new level-j records with the level's
    // saved style, so the restore step in Trapping gives them the level's fill.
    for (AIArtHandle art : SelectedPathArt()) {
        traps.push_back(TrapRecord{TypeOf(art), art, levelStyle, j});
        Tag(art, (long)j);
    }
}

// Both lists are emptied and their memory released, so one run leaves nothing for the next.
void FreeTrapping(AIArtHandle** arts) {
    traps.clear();
    traps.shrink_to_fit();
    colorList.clear();
    colorList.shrink_to_fit();
    MyDisposePtr(*arts);
    *arts = nullptr;
}

// The drawing is XOR, so drawing the same feedback twice erases it; DragFrameDrawProc relies on
// this.
void DrawFeedback(ADMDrawerRef drawer) {
    sADMDrawer->DrawRect(drawer, &rect);
    sADMDrawer->DrawLine(drawer, &sp1, &ep1);
    sADMDrawer->DrawLine(drawer, &sp2, &ep2);
}

}  // namespace

// Accepts only text that starts with a digit and parses whole to 0..count-1. With count 5, "3"
// gives 3, while "3x", "-1", " 3", "7" and an overflowing number give -1.
int64_t TrapIndexOfTag(const char* value, int64_t count) {
    if (value == nullptr || value[0] < '0' || value[0] > '9') return -1;
    errno = 0;
    char* end = nullptr;
    const long long index = std::strtoll(value, &end, 10);
    if (errno != 0 || end == value || *end != '\0' || index < 0 || index >= count) return -1;
    return (int64_t)index;
}

// title must hold kColorTitleSize bytes. Gray 0.5 gives "Gray=50", CMYK (1,0,0.2,0) gives "C=100
// M=0 Y=20 K=0", and RGB (1,0.2,0) gives "R=255 G=51 B=0". Any other colour kind gives an empty
// title.
void MakeColorTitle2(const AIColor& color, char* title) {
    const size_t size = kColorTitleSize;
    switch (color.kind) {
        case kGrayColor: std::snprintf(title, size, "Gray=%.0f", color.c.g.gray * 100.0); break;
        case kFourColor:
            std::snprintf(title, size, "C=%.0f M=%.0f Y=%.0f K=%.0f", color.c.f.cyan * 100.0, color.c.f.magenta * 100.0,
                          color.c.f.yellow * 100.0, color.c.f.black * 100.0);
            break;
        case kPattern: std::snprintf(title, size, "Pattern"); break;
        case kCustomColor: {
            char name[kMaxCustomColorNameBytes] = "";
            Exception(sAICustomColor->GetCustomColorName(color.c.c.color, name, (int32_t)sizeof name));
            // The dialog shows 8-bit texts: the name in the running language's encoding, cut where a
            // character ends.
            std::string text = IsValidUTF8(name) ? UTF8ToEightBitLossy(name) : std::string(name);
            text.resize(EightBitPrefixLength(text, kCustomColorTitleBytes));
            std::snprintf(title, size, "%s", text.c_str());
            break;
        }
        case kGradient: std::snprintf(title, size, "Gradient"); break;
        case kThreeColor:
            std::snprintf(title, size, "R=%.0f G=%.0f B=%.0f", color.c.rgb.red * 255.0, color.c.rgb.green * 255.0,
                          color.c.rgb.blue * 255.0);
            break;
        default: title[0] = '\0'; break;
    }
}

// A compound path reports its first member's style, or its own when it has no members.
int32_t GetPathStyle(AIArtHandle art, AIPathStyle* style) {
    return WithExceptionFrame([&] {
        AIArtHandle source = art;
        if (TypeOf(art) == kCompoundPathArt) {
            Exception(sAIArt->GetArtFirstChild(art, &source));
            if (source == nullptr) source = art;
        }
        Exception(sAIPathStyle->GetPathStyle(source, style));
    });
}

// A compound path has each of its direct members set; a plain path is set itself.
int32_t SetPathStyle(AIArtHandle art, const AIPathStyle* style) {
    return WithExceptionFrame([&] {
        if (TypeOf(art) != kCompoundPathArt) {
            Exception(sAIPathStyle->SetPathStyle(art, style));
            return;
        }
        AIArtHandle member = nullptr;
        Exception(sAIArt->GetArtFirstChild(art, &member));
        while (member != nullptr) {
            Exception(sAIPathStyle->SetPathStyle(member, style));
            AIArtHandle next = nullptr;
            Exception(sAIArt->GetArtSibling(member, &next));
            member = next;
        }
    });
}

// Takes selected paths and compound paths, skipping paths inside a compound path so each compound
// counts once. The caller frees the array with MyDisposePtr. On failure the array is already freed
// and the count is 0.
int32_t GetSelectedPathArt(AIArtHandle** arts, long* count) {
    *arts = nullptr;
    *count = 0;
    AIArtSet set = nullptr;
    int32_t err = WithExceptionFrame([&] {
        Exception(sAIArtSet->NewArtSet(&set));
        const AIArtMatch wanted[2] = {{kPathArt, kArtSelected, kArtSelected},
                                      {kCompoundPathArt, kArtSelected, kArtSelected}};
        Exception(sAIArtSet->MatchingArtSet(wanted, 2, set));
        const std::vector<AIArtHandle> matches = ArtSetContents(set);
        // The set is walked from last to first, so the array holds the matches in reverse set
        // order.
        for (size_t i = matches.size(); i-- > 0;) {
            AIArtHandle art = matches[i];
            AIArtHandle parent = nullptr;
            Exception(sAIArt->GetArtParent(art, &parent));
            if (parent != nullptr && TypeOf(parent) == kCompoundPathArt) continue;
            Exception(SetMemory(&art, arts, (int32_t)*count));
            ++*count;
        }
    });
    DisposeArtSet(&set);
    if (err != 0) {
        MyDisposePtr(*arts);
        *arts = nullptr;
        *count = 0;
    }
    return err;
}

// The caution is asked once, at the first stroked path. Declining cancels; accepting ends the
// check without asking again.
int32_t StrokeCheck() {
    return WithExceptionFrame([&] {
        std::vector<AIArtHandle> paths;
        Exception(GetSelectedPathVector(&paths));
        for (AIArtHandle path : paths) {
            AIPathStyle style;
            Exception(sAIPathStyle->GetPathStyle(path, &style));
            if (!style.strokePaint) continue;
            if (!Caution(kTrapStrokeCaution)) Exception(kUserCanceledErr);
            return;
        }
    });
}

// Collects the distinct fill colours of the closed, filled arts and lets the user order them.
// Example: with a final order red, blue, green, green becomes level 0, blue 1 and red 2. Fewer
// than two colours, or a dialog result other than 1, cancels.
int32_t ChangeColorOrder(AIArtHandle** arts, long count) {
    int32_t err = WithExceptionFrame([&] {
        colorList.clear();
        if (count <= 0 || *arts == nullptr) {
            Message(kTrapNoDataCaution);
            Exception(kUserCanceledErr);
        }
        AIArtHandle* list = *arts;
        std::vector<AIPathStyle> styles((size_t)count);
        for (long i = count - 1; i >= 0; --i) {
            AIArtHandle art = list[i];
            if (art == nullptr) continue;
            AIPathStyle& style = styles[(size_t)i];
            Exception(GetPathStyle(art, &style));
            // Unfilled arts leave the document entirely, since they have no colour to trap.
            if (!style.fillPaint) {
                Exception(sAIArt->DisposeArt(art));
                list[i] = nullptr;
                continue;
            }
            if (TypeOf(art) == kPathArt) {
                ASBoolean closed = false;
                Exception(sAIPath->GetPathClosed(art, &closed));
                // Open paths stay in the document but are left out of the trapping.
                if (!closed) {
                    list[i] = nullptr;
                    continue;
                }
            }
            bool known = false;
            // Equal colours collapse into one entry, so each colour is one level.
            for (const ColorEntry& entry : colorList) known = known || IsEqualColor(entry.color, style.fill.color);
            if (!known) {
                ColorEntry entry{};
                entry.color = style.fill.color;
                MakeColorTitle2(entry.color, entry.title);
                colorList.push_back(entry);
            }
        }
        if (colorList.size() < 2) {
            Message(kTrapNoDataCaution);
            Exception(kUserCanceledErr);
        }
        const ADMInt32 result = sADMDialog->Modal(g->pluginRef, "Velosta Trapping Dialog", kTrappingDialogHostID,
                                                  kADMModalDialogStyle, ColorOrderDlgInitProc, nullptr);
        if (result != 1) Exception(kUserCanceledErr);
        traps.clear();
        const int64_t levels = (int64_t)colorList.size();
        for (int64_t c = levels - 1; c >= 0; --c) {
            for (long i = 0; i < count; ++i) {
                if (list[i] == nullptr || !IsEqualColor(styles[(size_t)i].fill.color, colorList[(size_t)c].color))
                    continue;
                traps.push_back(TrapRecord{TypeOf(list[i]), list[i], styles[(size_t)i], levels - 1 - c});
            }
        }
    });
    colorList.clear();
    return err;
}

// Runs with the document in CMYK and puts the old colour model back even on failure. The selection
// is prepared, merged, ordered by colour and trapped level by level. The results are then gathered
// into a new group with higher levels on top; any failure undoes everything.
void Trapping() {
    int16_t savedModel = kDocCMYKColorModel;
    const bool haveModel = sAIDocument != nullptr && sAIDocument->GetDocumentColorModel(&savedModel) == kNoErr;
    if (haveModel) sAIDocument->SetDocumentColorModel(kDocCMYKColorModel);
    AIArtHandle* arts = nullptr;
    long count = 0;
    int32_t err = WithExceptionFrame([&] {
        Exception(ExpandArtStyle(true));
        Exception(ExpandPluginArtFully(true));
        Exception(ExpandArtStyle(true));
        Exception(OutlineOfText(true));
        Exception(CheckImpossibleArt(true));
        Exception(StrokeCheck());
        Exception(ClippingManagement(true));
        Exception(GetSelectedPathArt(&arts, &count));
        // Trapping needs at least two paths; with fewer it shows the caution and cancels.
        if (count < 2) {
            Message(kTrapNoDataCaution);
            Exception(kUserCanceledErr);
        }
        AIArtHandle trapGroup = nullptr;
        // The group is placed above the first path now, because arts is fetched again after
        // PathMerge.
        Exception(sAIArt->NewArt(kGroupArt, kPlaceAbove, arts[0], &trapGroup));

        SetProgressText(Tag2Msg("<kTrapProgressMsg1>"));
        Exception(PathMerge());
        MyDisposePtr(arts);
        arts = nullptr;
        Exception(GetSelectedPathArt(&arts, &count));
        Exception(ChangeColorOrder(&arts, count));

        int64_t levels = 0;
        const AIPathStyle upper = LevelStyle(false);
        // Every record is painted black and tagged with its index in traps, which TrapLevel reads
        // back after PathTrap. levels ends as the highest order plus one.
        for (size_t i = 0; i < traps.size(); ++i) {
            Exception(SetPathStyle(traps[i].art, &upper));
            Tag(traps[i].art, (long)i);
            levels = std::max(levels, traps[i].order + 1);
        }
        for (int64_t j = 0; j < levels; ++j) TrapLevel(j);

        // Each live record gets its tag removed and its own style restored; records gone during
        // trapping are skipped.
        for (TrapRecord& r : traps) {
            if (r.order < 0) continue;
            sAITag->RemoveTag(r.art, kTrapTag);
            Exception(SetPathStyle(r.art, &r.style));
        }
        // Higher levels lie above lower ones: each record goes to the top of the group in level order.
        for (int64_t j = 0; j < levels; ++j) {
            for (const TrapRecord& r : traps) {
                if (r.order != j) continue;
                if (!Exists(r.art)) Exception(kTrapArtVanishedErr);
                if (!Exists(trapGroup)) Exception(kTrapGroupVanishedErr);
                Exception(sAIArt->ReorderArt(r.art, kPlaceInsideOnTop, trapGroup));
            }
        }
        Exception(RenewalSelectState());
    });
    // Progress is closed and the lists freed whether the command succeeded or not.
    CloseProgress();
    FreeTrapping(&arts);
    if (err != 0) {
        // Changes are undone before any alert. A cancel is undone silently.
        if (sAIUndo != nullptr) sAIUndo->UndoChanges();
        if (err != kUserCanceledErr) ErrorAlert(err);
    }
    if (haveModel) sAIDocument->SetDocumentColorModel(savedModel);
}

// ---- the dialog ----

ASErr ColorOrderDlgInitProc(ADMDialogRef dialog) {
    // The drag state is reset so leftovers from an earlier dialog draw nothing.
    int32_t err = WithExceptionFrame([&] {
        MakeDialog(dialog, kTrappingDlgID);
        dragType = kNoDrag;
        drawing = false;
        sADMItem->Enable(ItemOf(dialog, kDragFrameItem), false);
        ADMItemRef size = ItemOf(dialog, kSizeItem);
        sADMItem->SetUnits(size, sADMBasic->GetAppUnits(0));
        // The size field works in the application's units but is bounded to 0.1 mm to 1000 mm,
        // shown as g->trapSize.
        sADMItem->SetMinFloatValue(size, kMinTrapSize);
        sADMItem->SetMaxFloatValue(size, kMaxTrapSize);
        sADMItem->SetFloatValue(size, g->trapSize);
        ADMListRef list = sADMItem->GetList(ItemOf(dialog, kColorListItem));
        if (list == nullptr) Exception(kUnknownErr);
        ADMRect text;
        sADMList->GetEntryTextRect(list, &text);
        // Entry text starts right of the swatch, which ends at 16.
        text.left = kEntryTextLeft;
        sADMList->SetEntryTextRect(list, &text);
        for (size_t i = 0; i < colorList.size(); ++i) {
            ADMEntryRef entry = sADMList->InsertEntry(list, (ADMInt32)i);
            if (entry == nullptr) Exception(kUnknownErr);
            // The ID is the entry's index in colorList; it travels with the entry through drags,
            // and ColorOrderOKProc reads the order back by it.
            sADMEntry->SetID(entry, (ADMInt32)i);
            sADMEntry->SetText(entry, colorList[i].title);
        }
        sADMList->SetDrawProc(list, TrapColorEntryDrawProc);
        sADMList->SetTrackProc(list, ColorListTrackProc);
        sADMItem->SetDrawProc(ItemOf(dialog, kDragFrameItem), DragFrameDrawProc);
        sADMItem->SetNotifyProc(ItemOf(dialog, kTrappingOKItem), ColorOrderOKProc);
    });
    if (err != 0) ErrorAlert(err);
    return err;
}

// Entries are not drawn while a drag is under way. A pattern or gradient shows a picture, other
// colours an RGB fill where one exists, and every swatch gets a black outline.
void TrapColorEntryDrawProc(ADMEntryRef entry, ADMDrawerRef drawer) {
    if (dragType == kDragStarted || dragType == kDragMoving) return;
    sADMEntry->DefaultDraw(entry, drawer);
    const ADMInt32 id = sADMEntry->GetID(entry);
    // An entry whose id is out of range gets only the default drawing.
    if (id < 0 || (size_t)id >= colorList.size()) return;
    const AIColor& color = colorList[(size_t)id].color;
    const ADMRGBColor black = {0, 0, 0};
    if (color.kind == kPattern || color.kind == kGradient) {
        sADMDrawer->DrawResPictureCentered(drawer, g->pluginRef,
                                           color.kind == kPattern ? kPatternPicture : kGradientPicture, &kSwatch);
    } else {
        ADMRGBColor rgb;
        int32_t err = WithExceptionFrame([&] {
            if (AIColorToRGB(color, &rgb)) {
                sADMDrawer->SetRGBColor(drawer, &rgb);
                sADMDrawer->FillRect(drawer, &kSwatch);
            }
        });
        (void)err;  // a colour without an RGB form shows its outline only
    }
    sADMDrawer->SetRGBColor(drawer, &black);
    sADMDrawer->DrawRect(drawer, &kSwatch);
}

// The test is strict, so a point on the rect's edge counts as outside.
bool IsInRect(const ADMRect& r) {
    return mousePoint.x > r.left && mousePoint.x < r.right && mousePoint.y > r.top && mousePoint.y < r.bottom;
}

// The target gap counts whole entry heights from the pressed entry, rounded to the nearest
// boundary and clamped to 0..count. With h 16 and index 2, y 20 gives gap 3 and y -10 gives gap 1.
ASBoolean ColorListTrackProc(ADMEntryRef entry, ADMTrackerRef tracker) {
    const ADMAction action = sADMTracker->GetAction(tracker);
    ADMListRef list = sADMEntry->GetList(entry);
    ADMItemRef listItem = sADMList->GetItem(list);
    ADMDialogRef dialog = sADMItem->GetDialog(listItem);
    ADMItemRef frame = sADMDialog->GetItem(dialog, kDragFrameItem);
    ADMRect local;
    sADMEntry->GetLocalRect(entry, &local);
    const int32_t h = std::max(local.bottom - local.top, 1);
    sADMTracker->GetPoint(tracker, &mousePoint);
    const int32_t index = sADMEntry->GetIndex(entry);
    const int32_t y = mousePoint.y;
    const int32_t count = sADMList->NumberOfEntries(list);
    int32_t gap = (y >= 0 ? (y + h / 2) / h : (y - h / 2) / h) + index;
    gap = std::max(0, std::min(gap, count));

    if (action == kADMButtonDownAction) {
        dragType = kNoDrag;
        // Returning true leaves the press to the list's own handling, which selects the entry.
        return true;  // the press selects the entry as usual
    }
    if (action == kADMMouseMovedDownAction) {
        insPos = gap - index;
        sADMEntry->GetBoundsRect(entry, &bounds);
        if (dragType == kNoDrag || dragType == kDropped) {
            // A move that stays inside the pressed entry is not yet a drag.
            if (IsInRect(local)) return false;
            dragType = kDragStarted;
            sADMItem->SetCursorID(listItem, g->pluginRef, kDragCursor);
        } else {
            dragType = kDragMoving;
        }
        // Invalidating the frame makes DragFrameDrawProc move the feedback.
        if (frame != nullptr) sADMItem->Invalidate(frame);
        return false;
    }
    // On drop a copy is inserted at the gap and the original destroyed. With four entries,
    // dragging index 0 to gap 3 leaves it at position 2, below the two that followed it.
    if (action == kADMButtonUpAction && (dragType == kDragStarted || dragType == kDragMoving)) {
        insPos = gap - index;
        dragType = kDropped;
        sADMItem->SetCursorID(listItem, g->pluginRef, kTrappingArrowCursor);
        if (frame != nullptr) sADMItem->Invalidate(frame);
        char title[kColorTitleSize] = "";
        sADMEntry->GetText(entry, title, (ADMInt32)sizeof title);
        const ADMInt32 id = sADMEntry->GetID(entry);
        ADMEntryRef moved = sADMList->InsertEntry(list, gap);
        // If the insert fails, the original entry stays where it was.
        if (moved != nullptr) {
            sADMEntry->SetID(moved, id);
            sADMEntry->SetText(moved, title);
            sADMEntry->Destroy(entry);
        }
        return false;
    }
    return true;
}

// Each draw first erases the previous feedback with XOR, then draws the new one. With bounds top
// 40 and bottom 55, h is 16; insPos 2 puts the gap at 72, with lines at 71 and 73.
void DragFrameDrawProc(ADMItemRef /*item*/, ADMDrawerRef drawer) {
    sADMDrawer->SetDrawMode(drawer, kADMXORMode);
    const ADMRGBColor black = {0, 0, 0};
    sADMDrawer->SetRGBColor(drawer, &black);
    if (drawing) {
        DrawFeedback(drawer);  // XOR again: the previous feedback goes
        drawing = false;
    }
    if (dragType == kDragStarted || dragType == kDragMoving) {
        const int32_t h = bounds.bottom - bounds.top + 1;
        const int32_t shift = mousePoint.y - h / 2;
        rect = ADMRect{bounds.left + 4, bounds.top + shift, bounds.right + 1, bounds.bottom + shift};
        const int32_t gapY = bounds.top + insPos * h;
        sp1 = ADMPoint{bounds.left + 4, gapY - 1};
        ep1 = ADMPoint{bounds.right + 1, gapY - 1};
        sp2 = ADMPoint{bounds.left + 4, gapY + 1};
        ep2 = ADMPoint{bounds.right + 1, gapY + 1};
        DrawFeedback(drawer);
        drawing = true;
    } else if (dragType == kDropped) {
        // The draw after a drop has erased the feedback, so the state returns to idle.
        dragType = kNoDrag;
    }
    sADMDrawer->SetDrawMode(drawer, kADMNormalMode);
}

// Acts only on the user's click. It saves the size, rebuilds colorList in the shown order from the
// entry IDs, and lets DefaultNotify carry out the OK only on success. A mismatch or bad id raises
// kUnknownErr, which is shown in an alert.
void ColorOrderOKProc(ADMItemRef item, ADMNotifierRef notifier) {
    if (!sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) {
        sADMItem->DefaultNotify(item, notifier);
        return;
    }
    int32_t err = WithExceptionFrame([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        g->trapSize = sADMItem->GetFloatValue(ItemOf(dialog, kSizeItem));
        ADMListRef list = sADMItem->GetList(ItemOf(dialog, kColorListItem));
        if (list == nullptr) Exception(kUnknownErr);
        const ADMInt32 n = sADMList->NumberOfEntries(list);
        // The list must still hold exactly one entry per colour, or the order cannot be trusted.
        if ((size_t)n != colorList.size()) Exception(kUnknownErr);
        std::vector<ColorEntry> ordered;
        ordered.reserve(colorList.size());
        for (ADMInt32 i = 0; i < n; ++i) {
            const ADMInt32 id = sADMEntry->GetID(sADMList->IndexEntry(list, i));
            if (id < 0 || (size_t)id >= colorList.size()) Exception(kUnknownErr);
            ordered.push_back(colorList[(size_t)id]);
        }
        colorList.swap(ordered);
        PutFloatPreference("TrapSize", g->trapSize);
    });
    if (err == 0) {
        sADMItem->DefaultNotify(item, notifier);
    } else if (err != kUserCanceledErr) {
        ErrorAlert(err);
    }
}
