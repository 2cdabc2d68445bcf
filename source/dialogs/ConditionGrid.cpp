// The condition grid of the tool and media dialog: built from the field tables, filled from the library and
// written back into it whenever the dialog leaves the shown media.
#include "ConditionGrid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ADMDrawer.h"
#include "ADMEntry.h"
#include "ADMList.h"
#include "ConditionFields.h"
#include "ConditionLists.h"
#include "DialogHandlers.h"
#include "Language.h"
#include "ToolDialog.h"

namespace {

// Size of each text buffer that carries one condition value between the grid's items and the
// library, terminator included.
constexpr size_t kValueTextSize = 256;
// The plus and minus buttons beside the first column's header.
constexpr int32_t kGridPlusButton = 77, kGridMinusButton = 78;

// The model type indexes both eachCondition and eachModel. It is read again on every call, so a
// change of model type changes which rows all of the grid routines below work on.
int16_t GridCurrentType() { return (int16_t)GetModelType(); }

const ConditionItem* Rows() { return eachCondition[GridCurrentType()]; }

// Rows of the current type, up to the end row.
int RowCount() {
    const ConditionItem* rows = Rows();
    // Counting stops at kGridRows or at the first row whose key is null or empty, so a shorter
    // table ends in such a row: keys "a", "b", "" give 2.
    int count = 0;
    while (count < kGridRows && rows[count].key != nullptr && rows[count].key[0] != '\0') ++count;
    return count;
}

// Rows that hold one part of a combined value: the six theta parts and the divide-cut limit, angle
// and length. They are filled and read by the theta or divide-cut row above them, so the plain
// real passes skip them.
bool IsPartRow(const ConditionItem& row) {
    return (row.id >= kFieldTheta1 && row.id <= kFieldTheta6) || row.id == kFieldLimit || row.id == kFieldAngle ||
           row.id == kFieldLength;
}
// The direction and position popups belong to the divide-cut row above them, which fills and reads
// them. The popup passes skip them.
bool IsDividePopupRow(const ConditionItem& row) { return row.id == kFieldDirection || row.id == kFieldPosition; }
// ShowToolCondition and MediaCheckBoxBehavior refresh the divide-cut pictures only for model types
// 1 and 3.
bool HasDivideCut(int16_t type) { return type == 1 || type == 3; }

ADMItemRef GridItem(ADMDialogRef dialog, int32_t id) { return DialogItem(dialog, id); }

// Null text, or text without a leading number, gives 0.0, which then becomes that row's bound or
// default.
float ParseReal(const char* text) {
    float value = 0.0f;
    if (text != nullptr) sscanf_loc(text, "%f", &value);  // a trailing "F" is not read
    return value;
}

// The choice list of the current model for one popup row. Any other id gives null, and that popup
// is then left with no entries.
const char* const* ChoicesOf(int16_t type, int16_t id) {
    const ModelChoices& model = eachModel[type];
    switch (id) {
        case kFieldTool: return model.tools;
        case kFieldCutDirection: return model.cutDirections;
        case kFieldDirection: return model.divideDirections;
        case kFieldPosition: return model.dividePositions;
        default: return nullptr;
    }
}

// Upper bound on the choices read into a popup: up to 20 tools, up to 5 for every other list.
// MakeListItem also stops at a null or empty choice.
int ChoiceCount(int16_t id) {
    switch (id) {
        case kFieldTool: return 20;
        default: return 5;
    }
}

// The items' user datum: the row in the upper 16 bits, the column in the lower.
void SetItemInfo(ADMItemRef item, int row, int column) {
    // Row and column must each fit in 16 bits. Row 3, column 2 is stored as 0x00030002, and
    // GetItemInfo splits it back the same way.
    sADMItem->SetUserData(item, reinterpret_cast<ADMUserData>((intptr_t)(((uint32_t)row << 16) | (uint32_t)column)));
}
void GetItemInfo(ADMItemRef item, int* row, int* column) {
    const uint32_t info = (uint32_t) reinterpret_cast<intptr_t>(sADMItem->GetUserData(item));
    *row = (int)(info >> 16);
    *column = (int)(info & 0xFFFF);
}

// Places of row k's items (left, top, width, height).
ADMRect GetItemBounds(int row, int slot) {
    // Slot 0 is the caption, slot 2c-1 the check box of column c, and slot 2c its value item. Slot
    // 3 gives column 2 at x 395, y 185+20*row. Slot 4 is also column 2: in row 0 it starts at the
    // check's x and is 110 wide, and below that it starts at x 416.
    static const int kCheckX[] = {267, 395, 524};
    static const int kValueX[] = {288, 416, 545};
    int x = 0, y = 0, width = 0, height = 0;
    if (slot == 0) {
        x = 27;
        y = 183 + 20 * row;
        width = (row == 13 || row == 14) ? 201 : 219;
        height = 20;
    } else if (slot % 2 == 1) {
        const int column = (slot + 1) / 2;
        x = kCheckX[column - 1];
        y = 185 + 20 * row;
        width = 17;
        height = 17;
    } else {
        const int column = slot / 2;
        if (row == 0) {
            x = kCheckX[column - 1];
            y = 182;
            width = 110;
        } else {
            x = kValueX[column - 1];
            y = (row == 12 || row == 15) ? 182 + 20 * row : 184 + 20 * row;
            width = 89;
        }
        height = 18;
    }
    // The rect holds the right and bottom edges, not the width and height: slot 1 of row 0 gives
    // {267, 185, 284, 202}.
    return ADMRect{x, y, x + width, y + height};
}

void ShowGridItem(ADMDialogRef dialog, int32_t id, bool show) { sADMItem->Show(GridItem(dialog, id), show); }

}  // namespace

// ---- Building

void MakeListItem(ADMDialogRef dialog) {
    // For each row of the current type this makes one caption and, for each of kGridColumns
    // columns, a check box and a value item whose item type comes from the row table. Every item
    // carries its row and column as user datum, so the shared handlers can find their row. A
    // failed creation goes to Exception with kUnknownErr.
    const ConditionItem* rows = Rows();
    const int16_t type = GridCurrentType();
    const int count = RowCount();
    for (int k = 0; k < count; ++k) {
        const ConditionItem& row = rows[k];
        ADMRect bounds = GetItemBounds(k, 0);
        ADMItemRef caption =
            sADMDialog->CreateItem(dialog, GridCaption(k), kADMTextStaticType, &bounds, nullptr, nullptr);
        if (caption == nullptr) Exception(kUnknownErr);
        sADMItem->SetText(caption, Tag2Msg(row.label));
        // The caption is drawn by SetTextToCharFrameDrawProc: a sunken frame with black text.
        sADMItem->SetDrawProc(caption, SetTextToCharFrameDrawProc);
        SetItemInfo(caption, k, 0);
        for (int c = 1; c <= kGridColumns; ++c) {
            bounds = GetItemBounds(k, 2 * c - 1);
            ADMItemRef check =
                sADMDialog->CreateItem(dialog, GridCheck(k, c), kADMTextCheckBoxType, &bounds, nullptr, nullptr);
            bounds = GetItemBounds(k, 2 * c);
            ADMItemRef value = sADMDialog->CreateItem(dialog, GridValue(k, c), row.itemType, &bounds, nullptr, nullptr);
            if (check == nullptr || value == nullptr) Exception(kUnknownErr);
            SetItemInfo(check, k, c);
            SetItemInfo(value, k, c);
            // Only a table value of 1 shows the check or value. Hidden items are still created, so
            // every row and column has its full set of ids.
            sADMItem->Show(check, row.showCheck == 1);
            sADMItem->Show(value, row.showValue == 1);
            // Popups are recognised by their item-type string. Entries get ids 1 to n in table
            // order, and the first is selected so the popup shows a choice before any condition is
            // loaded.
            if (strcmp(row.itemType, kPopupItemType) == 0) {
                ADMListRef list = sADMItem->GetList(value);
                const char* const* choices = ChoicesOf(type, row.id);
                for (int i = 0;
                     choices != nullptr && i < ChoiceCount(row.id) && choices[i] != nullptr && choices[i][0] != '\0';
                     ++i) {
                    ADMEntryRef entry = sADMEntry->Create(list);
                    sADMEntry->SetID(entry, i + 1);
                    sADMEntry->SetText(entry, Tag2Msg(choices[i]));
                    if (i == 0) sADMEntry->Select(entry, true);
                }
            } else if (row.kind == kKindInteger || row.kind == kKindReal) {
                sADMItem->SetUnits(value, kADMNoUnits);
                sADMItem->SetSmallIncrement(value, row.smallStep);
                sADMItem->SetLargeIncrement(value, row.largeStep);
                const float low = ParseReal(row.minValue), high = ParseReal(row.maxValue);
                const float initial = ParseReal(row.defaultValue);
                if (row.kind == kKindInteger) {
                    sADMItem->SetPrecision(value, 0);
                    sADMItem->SetMinIntValue(value, (int16_t)low);
                    sADMItem->SetMaxIntValue(value, (int16_t)high);
                    sADMItem->SetIntValue(value, (int16_t)initial);
                } else {
                    sADMItem->SetPrecision(value, row.decimals);
                    sADMItem->SetMinFloatValue(value, low);
                    sADMItem->SetMaxFloatValue(value, high);
                    sADMItem->SetFloatValue(value, initial);
                }
            }
        }
    }
}

// ---- Showing

void ScrollbarShow(ADMDialogRef dialog, int repeatCount) {
    // Shown and enabled only with four or more conditions. The maximum is count minus 3, so the
    // three columns always stay filled: with 5 conditions the value runs 0 to 2, and at 2 the
    // columns show conditions 2, 3 and 4.
    ADMItemRef bar = GridItem(dialog, kToolScrollbar);
    // The scroll bar's value is a real: the index of the condition in the first column.
    sADMItem->SetMinFloatValue(bar, 0.0f);
    sADMItem->SetMaxFloatValue(bar, repeatCount > 3 ? (float)(repeatCount - 3) : 0.0f);
    sADMItem->SetFloatValue(bar, gToolDialog.showNextPreBottom);
    sADMItem->Show(bar, repeatCount >= 4);
    sADMItem->Enable(bar, repeatCount >= 4);
}

void ShowToolCondition(ADMDialogRef dialog, ADMEntryRef entry) {
    // The shown media is stored as its entry index, or -1 when no entry is selected. With no entry
    // the header shows a count of 0 and all three columns are hidden.
    gToolDialog.shownMedia = entry != nullptr ? sADMEntry->GetIndex(entry) : -1;
    if (entry == nullptr) {
        // No media shown: it has no conditions to count.
        char header[256];
        snprintf(header, sizeof header, "%s : %d", Tag2Msg("<kMediaHeaderRepeatText>"), 0);
        sADMItem->SetText(GridItem(dialog, kToolRepeatText), header);
        for (int c = 1; c <= kGridColumns; ++c) SwitchShowHide(dialog, c, false);
        return;
    }
    // first is the flat index of the media's first condition. The entry's text is read as
    // "condition,repeat". If it does not give two numbers, the repeat is 0, every column is hidden
    // and the scroll bar goes away.
    const int64_t first = countsIndexPlace(sADMEntry->GetIndex(entry));
    char text[64] = "";
    sADMEntry->GetText(entry, text, sizeof text);
    long condition = 0, repeat = 0;
    if (sscanf_loc(text, "%ld,%ld", &condition, &repeat) != 2) repeat = 0;
    const int n = (int)repeat;
    char header[256];
    snprintf(header, sizeof header, "%s : %d", Tag2Msg("<kMediaHeaderRepeatText>"), n);
    sADMItem->SetText(GridItem(dialog, kToolRepeatText), header);

    int16_t& shown = gToolDialog.showNextPreBottom;
    // Keeps the first shown condition valid. It is reset to 0 for three conditions or fewer, and
    // pulled back once the third column would pass the last condition: n 5 with shown 3 gives 5 >=
    // 5, so shown becomes 2.
    if (n <= 3) {
        shown = 0;
    } else if (shown + 2 >= n) {
        shown = (int16_t)std::max(0, n - 3);  // three conditions stay in view after one was removed
    }
    for (int c = 1; c <= kGridColumns; ++c) {
        if (c <= n) {
            // Each column is filled before it is shown, because SetToolToCondition on column 1
            // sets enableSpinEdit, which SwitchShowHide then applies to columns 2 and 3.
            SetToolToCondition(dialog, first + shown + c - 1, c);
            SwitchShowHide(dialog, c, true);
        } else {
            SwitchShowHide(dialog, c, false);
        }
    }
    ScrollbarShow(dialog, n);
    if (HasDivideCut(GridCurrentType())) ChangeBothSideCutIcon(dialog);
}

void SetToolToCondition(ADMDialogRef dialog, int64_t flatIndex, int column) {
    char header[16];
    // The header is the condition's 1-based number: with shown 2, column 1 is headed "3". Ids 75,
    // 103 and 131 are the headers of columns 1 to 3.
    snprintf(header, sizeof header, "%d", gToolDialog.showNextPreBottom + column);
    static const int32_t kHeaders[] = {75, 103, 131};
    sADMItem->SetText(GridItem(dialog, kHeaders[column - 1]), header);

    int64_t media = 0, condition = 0;
    // The flat index is split into the media and the condition within it, and both go to each
    // library getter below.
    GetIndexRepeatCount(flatIndex, &media, &condition);
    const int16_t type = GridCurrentType();
    const ConditionItem* rows = Rows();
    const int count = RowCount();
    for (int k = 0; k < count; ++k) {
        const ConditionItem& row = rows[k];
        ADMItemRef check = GridItem(dialog, GridCheck(k, column));
        ADMItemRef value = GridItem(dialog, GridValue(k, column));
        switch (row.kind) {
            // Popup values come from the library as table numbers. TableNumber2TableChar turns
            // them into table text, and Tag2Msg gives the shown wording.
            case kKindPopup: {
                if (IsDividePopupRow(row)) break;
                char text[kValueTextSize] = "";
                Exception(GetCharConditionItemValue(type, media, condition, row.id, text, sizeof text));
                TableNumber2TableChar(k, text, sizeof text);
                sADMItem->SetText(value, Tag2Msg(text));
                sADMItem->Enable(value, true);
                break;
            }
            case kKindInteger: {
                int16_t number = 0;
                Exception(GetShortConditionItemValue(type, media, condition, row.id, &number));
                // The library marks an unset integer with -1. The check is cleared, the value
                // disabled, and the table's default is shown in its place.
                const bool available = number != -1;
                sADMItem->SetIntValue(value, available ? number : (int16_t)ParseReal(row.defaultValue));
                sADMItem->SetBooleanValue(check, available);
                sADMItem->Enable(value, available);
                break;
            }
            case kKindReal: {
                if (IsPartRow(row)) break;
                float number = 0.0f;
                Exception(GetFloatConditionItemValue(type, media, condition, row.id, &number));
                // The same rule holds for reals, with -1.0 as the unset mark.
                const bool available = number != -1.0f;
                sADMItem->SetFloatValue(value, available ? number : ParseReal(row.defaultValue));
                sADMItem->SetBooleanValue(check, available);
                sADMItem->Enable(value, available);
                break;
            }
            case kKindTheta: {
                bool available = false;
                float values[6] = {};
                Exception(GetThetaConditionItemValue(type, media, condition, row.id, &available, values));
                // The theta row's six values go into the six part rows below it, in the same
                // column, stopping at the last row.
                for (int j = 1; j <= 6 && k + j < count; ++j) {
                    ADMItemRef part = GridItem(dialog, GridValue(k + j, column));
                    sADMItem->SetFloatValue(part, values[j - 1]);
                    sADMItem->Enable(part, available);
                }
                sADMItem->SetBooleanValue(check, available);
                break;
            }
            case kKindDivideCut: {
                bool available = false;
                char direction[kValueTextSize] = "", position[kValueTextSize] = "";
                float limit = 30.0f, angle = 30.0f, length = 10.0f;
                Exception(GetDivideConditionItemValue(type, media, condition, row.id, &available, direction, &limit,
                                                      &angle, position, &length));
                // The divide-cut value fills the five rows below it: direction popup, limit,
                // angle, position popup and length. With fewer than five rows after it, only the
                // check is set.
                if (k + 5 < count) {
                    TableNumber2TableChar(k + 1, direction, sizeof direction);
                    TableNumber2TableChar(k + 4, position, sizeof position);
                    sADMItem->SetText(GridItem(dialog, GridValue(k + 1, column)), Tag2Msg(direction));
                    sADMItem->SetFloatValue(GridItem(dialog, GridValue(k + 2, column)), limit);
                    sADMItem->SetFloatValue(GridItem(dialog, GridValue(k + 3, column)), angle);
                    sADMItem->SetText(GridItem(dialog, GridValue(k + 4, column)), Tag2Msg(position));
                    sADMItem->SetFloatValue(GridItem(dialog, GridValue(k + 5, column)), length);
                    for (int j = 1; j <= 5; ++j)
                        sADMItem->Enable(GridItem(dialog, GridValue(k + j, column)), available);
                }
                sADMItem->SetBooleanValue(check, available);
                break;
            }
            default: break;
        }
        // Rows without their own check record the first column's enabled state, but only while
        // condition 0 is in view. All such rows share one flag, so the last of them in table order
        // sets it.
        if (row.ownCheck == 0 && column == 1 && gToolDialog.showNextPreBottom == 0) {
            gToolDialog.enableSpinEdit = sADMItem->IsEnabled(value);
        }
    }
}

void SwitchShowHide(ADMDialogRef dialog, int column, bool show) {
    const int16_t type = GridCurrentType();
    // Ids run per column from the header base: base is the header and base+1 its frame. The four
    // ids from frames are the column's frames. For columns 2 and 3, base+2 and base+3 are the plus
    // and minus buttons that ClickPlusMinusBehavior maps to those columns.
    const int32_t base = column == 1 ? 75 : column == 2 ? 103 : 131;
    const int32_t frames = column == 1 ? 99 : column == 2 ? 127 : 155;
    ShowGridItem(dialog, base, show);      // header
    ShowGridItem(dialog, base + 1, show);  // header frame
    for (int32_t id = frames; id < frames + 4; ++id) ShowGridItem(dialog, id, show);
    if (column == 1) {
        // Column 1's plus appears only for types 1 to 3. Its minus appears only when condition 0
        // is scrolled out, since removing condition 0 is refused.
        ShowGridItem(dialog, kGridPlusButton, show && (type == 1 || type == 2 || type == 3));
        ShowGridItem(dialog, kGridMinusButton, show && gToolDialog.showNextPreBottom > 0);
    } else {
        ShowGridItem(dialog, base + 2, show);
        ShowGridItem(dialog, base + 3, show);
    }
    // A column showing any condition but the first hides the check of rows without their own check
    // and enables the value by enableSpinEdit. Rows without their own value are disabled there,
    // because writing back takes column 1's value for them. When a row lacks both, it ends
    // disabled.
    const bool laterCondition = column > 1 || gToolDialog.showNextPreBottom > 0;
    const ConditionItem* rows = Rows();
    const int count = RowCount();
    for (int k = 0; k < count; ++k) {
        const ConditionItem& row = rows[k];
        ADMItemRef value = GridItem(dialog, GridValue(k, column));
        ADMItemRef check = GridItem(dialog, GridCheck(k, column));
        if (row.showValue == 1) sADMItem->Show(value, show);
        if (row.showCheck == 1) sADMItem->Show(check, show);
        if (laterCondition) {
            if (row.ownCheck == 0) {
                sADMItem->Show(check, false);
                sADMItem->Enable(value, gToolDialog.enableSpinEdit);
            }
            if (row.ownValue == 0) sADMItem->Enable(value, false);
        }
    }
}

// ---- Writing back

void UpdateChangedValue(ADMDialogRef dialog, int64_t flatIndex) {
    // flatIndex is the flat index of the shown media's first condition. A negative index, or a
    // media outside repeatNumber, writes nothing.
    if (flatIndex < 0) return;
    int64_t media = 0, condition = 0;
    GetIndexRepeatCount(flatIndex, &media, &condition);
    if (media < 0 || media >= (int64_t)gToolDialog.repeatNumber.size()) return;
    // Only the columns in use are written: min(conditions of the media, kGridColumns).
    const int columns = std::min<int>(gToolDialog.repeatNumber[media], kGridColumns);
    if (columns < 1) return;
    const int16_t type = GridCurrentType();
    const ConditionItem* rows = Rows();
    const int count = RowCount();
    for (int c = 1; c <= columns; ++c) {
        // Column c is written to the condition shown in it: with shown 2, column 3 goes to
        // condition + 4.
        const int64_t target = condition + c - 1 + gToolDialog.showNextPreBottom;
        for (int k = 0; k < count; ++k) {
            const ConditionItem& row = rows[k];
            ADMItemRef check = GridItem(dialog, GridCheck(k, c));
            ADMItemRef value = GridItem(dialog, GridValue(k, c));
            const bool checked = sADMItem->GetBooleanValue(check) != 0;
            char text[kValueTextSize] = "";
            switch (row.kind) {
                case kKindPopup:
                    if (IsDividePopupRow(row)) continue;
                    sADMItem->GetText(value, text, sizeof text);
                    // Each row becomes one text for SetConditionItemValue. Rows that `continue`
                    // have no value of their own and write nothing. For types 2 and 3, popup text
                    // is turned back into table numbers.
                    if (type == 2 || type == 3) TableChar2TableNumber(k, text, sizeof text);
                    break;
                case kKindInteger:
                    // Unchecked integers write "-1", the same unset mark that SetToolToCondition
                    // reads back.
                    if (checked)
                        sprintf_loc(text, sizeof text, "%hd", (short)sADMItem->GetIntValue(value));
                    else
                        snprintf(text, sizeof text, "-1");
                    break;
                case kKindReal:
                    if (IsPartRow(row)) continue;
                    if (checked) {
                        sprintf_loc(text, sizeof text, "%f", (double)sADMItem->GetFloatValue(value));
                    } else if (row.ownValue == 0) {
                        sprintf_loc(text, sizeof text, "%f",
                                    (double)sADMItem->GetFloatValue(GridItem(dialog, GridValue(k, 1))));
                    } else {
                        sprintf_loc(text, sizeof text, "%f", -1.0);
                    }
                    break;
                case kKindTheta: {
                    double parts[6] = {};
                    for (int j = 1; j <= 6 && k + j < count; ++j)
                        parts[j - 1] = sADMItem->GetFloatValue(GridItem(dialog, GridValue(k + j, c)));
                    // Example text: "Available=1,[10.0][20.0][30.0][0.0][0.0][0.0]". Parts past
                    // the last row stay 0.0.
                    sprintf_loc(text, sizeof text, "Available=%hd,[%.1f][%.1f][%.1f][%.1f][%.1f][%.1f]",
                                (short)(checked ? 1 : 0), parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
                    break;
                }
                case kKindDivideCut: {
                    if (k + 5 >= count) continue;
                    char direction[kValueTextSize] = "", position[kValueTextSize] = "";
                    sADMItem->GetText(GridItem(dialog, GridValue(k + 1, c)), direction, sizeof direction);
                    sADMItem->GetText(GridItem(dialog, GridValue(k + 4, c)), position, sizeof position);
                    TableChar2TableNumber(k + 1, direction, sizeof direction);
                    TableChar2TableNumber(k + 4, position, sizeof position);
                    // Direction and position go back as table numbers, the three reals with one
                    // decimal: "Available=0,[1][30.0][30.0][2][10.0]".
                    sprintf_loc(text, sizeof text, "Available=%hd,[%s][%.1f][%.1f][%s][%.1f]", (short)(checked ? 1 : 0),
                                direction, (double)sADMItem->GetFloatValue(GridItem(dialog, GridValue(k + 2, c))),
                                (double)sADMItem->GetFloatValue(GridItem(dialog, GridValue(k + 3, c))), position,
                                (double)sADMItem->GetFloatValue(GridItem(dialog, GridValue(k + 5, c))));
                    break;
                }
                default: continue;
            }
            // Each row is written as soon as it is built. A failing status goes to Exception, and
            // rows after it are not written.
            Exception(SetConditionItemValue(type, media, target, row.id, text));
        }
    }
}

// ---- Divide-cut pictures

void ChangeBothSideCutIcon(ADMDialogRef dialog) {
    const ConditionItem* rows = Rows();
    const int count = RowCount();
    // Only column 1 and the first divide-cut row with at least four rows after it are used. The
    // shown wording is turned back into tags with Msg2Tag, so the comparison holds in any
    // interface language.
    for (int k = 0; k + 4 < count; ++k) {
        if (rows[k].kind != kKindDivideCut) continue;
        const bool checked = sADMItem->GetBooleanValue(GridItem(dialog, GridCheck(k, 1))) != 0;
        char direction[kValueTextSize] = "", position[kValueTextSize] = "";
        sADMItem->GetText(GridItem(dialog, GridValue(k + 1, 1)), direction, sizeof direction);
        sADMItem->GetText(GridItem(dialog, GridValue(k + 4, 1)), position, sizeof position);
        const char* directionTag = Msg2Tag("[TOOL_SETUP_DIALOG]", direction);
        const char* positionTag = Msg2Tag("[TOOL_SETUP_DIALOG]", position);
        // An unchecked divide cut hides every picture.
        if (!checked) {
            for (int32_t id = kToolFirstDividePicture; id <= kToolLastDividePicture; ++id)
                ShowGridItem(dialog, id, false);
            return;
        }
        const bool outToIn = strcmp(directionTag, "<kMediaOutToInText>") == 0;
        const bool inToOut = strcmp(directionTag, "<kMediaInToOutText>") == 0;
        const bool fromEnd = strcmp(positionTag, "<kMediaFromEndText>") == 0;
        const bool fromStart = strcmp(positionTag, "<kMediaFromStartText>") == 0;
        int32_t shown = 0;
        // Pictures 162 to 165 stand for the four direction and position pairs. Any other pair
        // leaves the pictures as they were.
        if (outToIn && fromEnd)
            shown = 162;
        else if (outToIn && fromStart)
            shown = 163;
        else if (inToOut && fromEnd)
            shown = 164;
        else if (inToOut && fromStart)
            shown = 165;
        if (shown == 0) return;
        for (int32_t id = kToolFirstDividePicture; id <= kToolLastDividePicture; ++id)
            ShowGridItem(dialog, id, id == shown);
        return;
    }
}

// ---- Behaviours

void MediaCheckBoxBehavior(ADMItemRef item) {
    ADMDialogRef dialog = sADMItem->GetDialog(item);
    // The row and column come from the item's user datum. Data outside the grid returns without
    // change.
    const int32_t id = sADMItem->GetID(item);
    int r = 0, column = 0;
    GetItemInfo(item, &r, &column);
    if (r >= RowCount() || column < 1 || column > kGridColumns) return;
    const ConditionItem& row = Rows()[r];
    const bool checked = sADMItem->GetBooleanValue(item) != 0;
    // Enables or disables the item whose id is one above the check box.
    sADMItem->Enable(GridItem(dialog, id + 1), checked);
    // The first column's check of a row without its own check also rules that row's later columns,
    // and it stores enableSpinEdit for the next redraw.
    if (row.ownCheck == 0 && id == GridCheck(r, 1)) {
        gToolDialog.enableSpinEdit = checked;
        sADMItem->Enable(GridItem(dialog, GridValue(r, 2)), checked);
        sADMItem->Enable(GridItem(dialog, GridValue(r, 3)), checked);
    }
    // A check with no value of its own heads a theta row (six parts) or a divide-cut row (five
    // parts). Its part rows in the same column follow the check.
    if (row.showCheck == 1 && row.showValue == 0) {
        const int parts = row.kind == kKindTheta ? 6 : row.kind == kKindDivideCut ? 5 : 0;
        for (int j = 1; j <= parts && r + j < RowCount(); ++j) {
            ADMItemRef part = GridItem(dialog, GridValue(r + j, column));
            sADMItem->Enable(part, checked);
            sADMItem->Show(part, true);
        }
    }
    if (HasDivideCut(GridCurrentType())) ChangeBothSideCutIcon(dialog);
}

void FirstChangeOperationBehavior(ADMItemRef item) {
    ADMDialogRef dialog = sADMItem->GetDialog(item);
    if (SelectedMediaEntry(dialog) == nullptr) return;
    int r = 0, column = 0;
    GetItemInfo(item, &r, &column);
    if (r >= RowCount()) return;
    const ConditionItem& row = Rows()[r];
    // Copies the changed value from the changed item into columns 2 and 3 of its row. A popup's
    // text passes through Tag2Msg again on the way.
    for (int c = 2; c <= kGridColumns; ++c) {
        ADMItemRef other = GridItem(dialog, GridValue(r, c));
        if (row.kind == kKindInteger) {
            sADMItem->SetIntValue(other, sADMItem->GetIntValue(item));
        } else if (row.kind == kKindReal) {
            sADMItem->SetFloatValue(other, sADMItem->GetFloatValue(item));
        } else if (row.kind == kKindPopup) {
            char text[kValueTextSize] = "";
            sADMItem->GetText(item, text, sizeof text);
            sADMItem->SetText(other, Tag2Msg(text));
        }
    }
}

void ClickPlusMinusBehavior(ADMItemRef item) {
    ADMDialogRef dialog = sADMItem->GetDialog(item);
    ADMEntryRef entry = SelectedMediaEntry(dialog);
    if (entry == nullptr) return;
    const int64_t media = sADMEntry->GetIndex(entry);
    if (media < 0 || media >= (int64_t)gToolDialog.repeatNumber.size()) return;
    // The grid is written back before the count changes, so edits in view survive the redraw at
    // the end.
    UpdateChangedValue(dialog, countsIndexPlace(media));
    const int32_t id = sADMItem->GetID(item);
    // The button ids map to columns: 77/78 to column 1, 105/106 to column 2, anything else to
    // column 3. Plus ids are 77, 105 and 133.
    const int column = (id == 77 || id == 78) ? 1 : (id == 105 || id == 106) ? 2 : 3;
    const bool plus = id == 77 || id == 105 || id == 133;
    const int16_t type = GridCurrentType();
    int16_t& repeat = gToolDialog.repeatNumber[media];
    const int64_t condition = gToolDialog.showNextPreBottom + column - 1;
    if (plus) {
        // Plus copies the condition under the button and adds one, up to kMaxConditionsPerMedia.
        // At column 3 the view moves on one: with shown 0, condition 2 is copied, the count goes 3
        // to 4, and the columns then show 1, 2 and 3.
        if (repeat >= kMaxConditionsPerMedia) return;
        Exception(CopyNodeInfo(type, media, condition, 2));
        ++repeat;
        if (column == 3 && gToolDialog.showNextPreBottom <= 99) ++gToolDialog.showNextPreBottom;
    } else {
        // Condition 1 stays: removing condition 0 would remove the whole media.
        if (repeat <= 1 || condition <= 0 || condition >= repeat) return;
        // Only conditions 1 to repeat-1 can be removed.
        Exception(DeleteCondition(type, media, condition));
        --repeat;
    }
    // ShowToolCondition re-reads the count and pulls showNextPreBottom back if a removal left it
    // past the end.
    UpdateRepeatInfo(dialog);
    ChangeButtonEnable(dialog);
    ShowToolCondition(dialog, SelectedMediaEntry(dialog));
}

void MediaScrollbarBehavior(ADMItemRef item) {
    ADMDialogRef dialog = sADMItem->GetDialog(item);
    ADMEntryRef entry = SelectedMediaEntry(dialog);
    if (entry == nullptr) return;
    const int64_t media = sADMEntry->GetIndex(entry);
    const int64_t first = countsIndexPlace(media);
    // The grid is written back under the old scroll position before the view moves.
    UpdateChangedValue(dialog, first);
    const int repeat = media < (int64_t)gToolDialog.repeatNumber.size() ? gToolDialog.repeatNumber[media] : 0;
    int16_t value = (int16_t)sADMItem->GetFloatValue(item);
    // Clamped to 0 through repeat-3: with repeat 5, a value of 4 gives 2.
    value = (int16_t)std::clamp<int>(value, 0, std::max(0, repeat - 3));
    gToolDialog.showNextPreBottom = value;
    ScrollbarShow(dialog, repeat);
    for (int c = 1; c <= std::min(repeat, kGridColumns); ++c) {
        SetToolToCondition(dialog, first + gToolDialog.showNextPreBottom + c - 1, c);
        SwitchShowHide(dialog, c, true);
    }
}

// ---- Procedures

void MediaMakeCheckBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    // DefaultNotify runs first so the item already holds its new value. Only changes made by the
    // user run the behaviour, inside RunHandler.
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] { MediaCheckBoxBehavior(item); });
}

void FirstChangeOperationNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] { FirstChangeOperationBehavior(item); });
}

void PopupListNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    // Any popup change refreshes the divide-cut pictures and copies the shown text into columns 2
    // and 3 of its row, whatever column it came from.
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        ChangeBothSideCutIcon(dialog);
        int r = 0, column = 0;
        GetItemInfo(item, &r, &column);
        char text[kValueTextSize] = "";
        sADMItem->GetText(item, text, sizeof text);
        sADMItem->SetText(GridItem(dialog, GridValue(r, 2)), text);
        sADMItem->SetText(GridItem(dialog, GridValue(r, 3)), text);
    });
}

void ClickPlusMinusNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] { ClickPlusMinusBehavior(item); });
}

void MediaScrollbarNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    // Unlike the other procedures, the scroll bar's behaviour runs on every notification, not only
    // on user changes.
    RunHandler([&] { MediaScrollbarBehavior(item); });
}

void SetTextToCharFrameDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    sADMDrawer->Clear(drawer);
    ADMRect bounds;
    sADMDrawer->GetBoundsRect(drawer, &bounds);
    // Clears the item, draws a sunken frame around its bounds, then draws the item's text in black
    // from 3 right of the left edge and 17 below the top.
    sADMDrawer->DrawSunkenRect(drawer, &bounds);
    char text[128] = "";
    sADMItem->GetText(item, text, sizeof text);
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    const ADMPoint at{bounds.left + 3, bounds.top + 17};
    sADMDrawer->DrawText(drawer, text, &at);
}

void SetTextColorDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    ADMRect bounds;
    sADMDrawer->GetBoundsRect(drawer, &bounds);
    // Fills the item's whole bounds with this colour, then centres its text in white.
    const ADMRGBColor navy{0, 0, 0x8fff};
    sADMDrawer->SetRGBColor(drawer, &navy);
    sADMDrawer->FillRect(drawer, &bounds);
    char text[128] = "";
    sADMItem->GetText(item, text, sizeof text);
    sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
    sADMDrawer->DrawTextCentered(drawer, text, &bounds);
}
