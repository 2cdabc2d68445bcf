// Field tables of the cut conditions by type, the popup choices, and the tag tables of stored numbers.
#include "ConditionFields.h"

#include <cstring>

#include "ConditionLists.h"
#include "Language.h"
#include "Memory.h"

namespace {

// The tables below keep one field a line, its values in columns:
//   id, key, showCheck, showValue, itemType, label, defaultValue, minValue, maxValue, smallStep, largeStep, kind,
//   decimals, ownCheck, ownValue, level
// clang-format off
constexpr ConditionItem kEnd = {.id = kFieldEnd, .key = "", .showCheck = 0, .showValue = 0, .itemType = "", .label = "", .defaultValue = "", .minValue = "", .maxValue = "", .smallStep = 0, .largeStep = 0, .kind = 0, .decimals = 0, .ownCheck = 0, .ownValue = 0, .level = 0};

// The roll-cutter and print-and-cut rows differ only in speed and pressure limits.
constexpr ConditionItem RollTool()                                  { return {kFieldTool,             "Tool",         0, 1, kPopupItemType,    "<kToolText>",                  "CT1",                      "",        "",     0,    0,    kKindPopup,     0, 0, 1, 2}; }
// Speed is an integer spin field from 1 with steps of 1 and 10; only its default and maximum
// change per family. Roll cutters get "30" up to "120", and print-and-cut gets "20" up to "30".
constexpr ConditionItem RollSpeed(const char* def, const char* max) { return {kFieldSpeed,            "Speed",        1, 1, kSpinEditItemType, "<kMediaSpeedText>",            def,                        "1",       max,    1,    10,   kKindInteger,   0, 0, 1, 2}; }
// The pressure default stays "100", so every family's min and max passed here must keep 100
// inside. Print-and-cut uses "10" to "350", and the large print-and-cut model uses "10" to "450".
constexpr ConditionItem RollPress(const char* min, const char* max) { return {kFieldPress,            "Press",        1, 1, kSpinEditItemType, "<kMediaPressText>",            "100",                      min,       max,    1,    10,   kKindInteger,   0, 0, 1, 2}; }
// The offset is a real with two decimals and steps of 0.1 and 1. Its limits and default match the
// cutting-table offset row, which differs from this one only in ownCheck (1 there, 0 here).
constexpr ConditionItem RollOffset()                                { return {kFieldOffset,           "Offset",       1, 1, kSpinEditItemType, "<kMediaOffsetText>",           "0.3F",                     "0.0F",    "2.5F", 0.1f, 1,    kKindReal,      2, 0, 1, 2}; }

// Four live rows and fourteen end rows make eighteen entries. That is as many as TABLE_ROWS and
// MILLING_ROWS give, so each type fills the same row count. Readers stop at the first end row, so
// the padding is never looked up.
#define ROLL_ROWS(speedDef, speedMax, pressMin, pressMax)                                    \
    {RollTool(), RollSpeed(speedDef, speedMax), RollPress(pressMin, pressMax), RollOffset(), \
     kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd}

// The id is counted from kFieldTheta1, and the key is made by stringizing: THETA_ROW(3, ...) gives
// id kFieldTheta1 + 2 and key "Theta3". The caption is literal radius text, not a tag, and one
// step serves as both the small and the large step.
#define THETA_ROW(n, caption, min, max, step)                                                                                                                                                \
    {kFieldTheta1 + (n) - 1, "Theta" #n,     0, 1, kSpinEditItemType, caption,                        "0.0F",                     min,       max,    step, step, kKindReal,      2, 1, 1, 2}

// Only the lower limits of Limit and Length differ between the two table families. The Theta row
// has showValue 0, range "0" to "0" and kind kKindTheta, so it stands as a header over the six
// theta rows. Direction, Limit, Angle, Position and Length carry ownValue 0. A single end row is
// the eighteenth entry.
#define TABLE_ROWS(limitMin, lengthMin)                                                                                                                                                        \
    {{kFieldTool,             "Tool",         0, 1, kPopupItemType,    "<kToolText>",                  "1",                        "",        "",     0,    0,    kKindPopup,     0, 1, 1, 2}, \
     {kFieldSpeed,            "Speed",        1, 1, kSpinEditItemType, "<kMediaSpeedText>",            "30",                       "1",       "50",   1,    10,   kKindInteger,   0, 1, 1, 2}, \
     {kFieldPress,            "Press",        1, 1, kSpinEditItemType, "<kMediaPressText>",            "100",                      "1",       "5000", 1,    10,   kKindInteger,   0, 1, 1, 2}, \
     {kFieldOffset,           "Offset",       1, 1, kSpinEditItemType, "<kMediaOffsetText>",           "0.3F",                     "0.0F",    "2.5F", 0.1f, 1,    kKindReal,      2, 1, 1, 2}, \
     {kFieldTheta,            "Theta",        1, 0, kSpinEditItemType, "<kMediaHeaderThetaText>",      "0",                        "0",       "0",    0,    0,    kKindTheta,     0, 1, 1, 2}, \
     THETA_ROW(1, "  R < 5", "-20", "20", 0.5f),                                                                                                                                               \
     THETA_ROW(2, "  5 <= R < 10", "-20", "20", 0.5f),                                                                                                                                         \
     THETA_ROW(3, "  10 <= R < 20", "-9.8F", "9.8F", 0.2f),                                                                                                                                    \
     THETA_ROW(4, "  20 <= R < 50", "-9.8F", "9.8F", 0.2f),                                                                                                                                    \
     THETA_ROW(5, "  50 <= R < 100", "-9.8F", "9.8F", 0.2f),                                                                                                                                   \
     THETA_ROW(6, "  100 <= R", "-9.8F", "9.8F", 0.2f),                                                                                                                                        \
     {kFieldDivideCut,        "DivideCut",    1, 0, kSpinEditItemType, "<kMediaDivideCutText>",        "0",                        "0",       "0",    0,    0,    kKindDivideCut, 0, 0, 1, 2}, \
     {kFieldDirection,        "Direction",    0, 1, kPopupItemType,    "<kMediaCuttingDirectionText>", "1",                        "",        "",     0,    0,    kKindPopup,     0, 1, 0, 2}, \
     {kFieldLimit,            "Limit",        0, 1, kSpinEditItemType, "<kMediaCuttingLimitText>",     "30",                       limitMin,  "1000", 1,    5,    kKindReal,      2, 1, 0, 2}, \
     {kFieldAngle,            "Angle",        0, 1, kSpinEditItemType, "<kMediaAngleText>",            "30",                       "1",       "180",  1,    5,    kKindReal,      2, 1, 0, 2}, \
     {kFieldPosition,         "Position",     0, 1, kPopupItemType,    "<kMediaPositionText>",         "1",                        "",        "",     0,    0,    kKindPopup,     0, 1, 0, 2}, \
     {kFieldLength,           "Length",       0, 1, kSpinEditItemType, "<kMediaLengthText>",           "10",                       lengthMin, "1000", 1,    5,    kKindReal,      2, 1, 0, 2}, \
     kEnd}

// The tool default is the milling tag itself, not a number as in the table families. Thickness
// alone has level 1, and Milling alone clears ownCheck. Eight live rows and ten end rows make
// eighteen.
#define MILLING_ROWS                                                                                                                                                                           \
    {{kFieldTool,             "Tool",         0, 1, kPopupItemType,    "<kToolText>",                  "<kMediaBWToolMillngText>", "",        "",     0,    0,    kKindPopup,     0, 1, 1, 2}, \
     {kFieldThickness,        "Thickness",    0, 1, kSpinEditItemType, "<kMediaThicknessText>",        "3",                        "0",       "55",   1,    5,    kKindReal,      1, 1, 0, 1}, \
     {kFieldCutDirection,     "CutDirection", 0, 1, kPopupItemType,    "<kMediaCutDirectionText>",     "<kMediaUpCutText>",        "",        "",     0,    0,    kKindPopup,     0, 1, 1, 2}, \
     {kFieldSpeed,            "Speed",        1, 1, kSpinEditItemType, "<kMediaMillingSpeedText>",     "3",                        "0.1",     "50",   0.1f, 10,   kKindReal,      1, 1, 1, 2}, \
     {kFieldRpm,              "Rpm",          1, 1, kSpinEditItemType, "<kMediaRpmText>",              "30",                       "5",       "60",   1,    10,   kKindInteger,   0, 1, 1, 2}, \
     {kFieldCuttingDepth,     "CuttingDepth", 1, 1, kSpinEditItemType, "<kMediaCuttingDepthText>",     "3",                        "0",       "55",   1,    10,   kKindReal,      1, 1, 1, 2}, \
     {kFieldZSpeed,           "ZSpeed",       1, 1, kSpinEditItemType, "<kMediaZSpeedText>",           "10",                       "1",       "100",  1,    10,   kKindInteger,   0, 1, 1, 2}, \
     {kFieldMilling,          "Milling",      1, 1, kSpinEditItemType, "<kMediaMilingText>",           "3",                        "0",       "10",   1,    10,   kKindReal,      1, 0, 1, 2}, \
     kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd}
// clang-format on

}  // namespace

// The array is indexed by condition type, the same index as eachModel. Types 0 and 5 have
// identical rows here and differ only in their tool choices.
constexpr ConditionItem eachCondition[kConditionTypeCount][kConditionRowCount] = {
    ROLL_ROWS("30", "120", "1", "500"),  // 0 roll cutters
    TABLE_ROWS("5", "2"),                // 1 cutting tables
    MILLING_ROWS,                        // 2 milling
    TABLE_ROWS("10", "5"),               // 3 third cutting-table family
    ROLL_ROWS("20", "30", "10", "350"),  // 4 print-and-cut
    ROLL_ROWS("30", "120", "1", "500"),  // 5 roll cutters with CT1 to CT7
    ROLL_ROWS("20", "30", "10", "450"),  // 6 large print-and-cut
};

// Every type's rows end with the end row, and the store's readers rely on finding it.
constexpr bool RowsEnd(int type) {
    // The scan stops at the first row with the end id and accepts it only as a real end row, with
    // an empty key and level 0. A type with no end row gives false and fails the assertion below.
    for (const ConditionItem& row : eachCondition[type])
        if (row.id == kFieldEnd) return row.key[0] == '\0' && row.level == 0;
    return false;
}
// The check runs at compile time for the seven listed types, and a type added to eachCondition
// needs its own RowsEnd term here.
static_assert(RowsEnd(0) && RowsEnd(1) && RowsEnd(2) && RowsEnd(3) && RowsEnd(4) && RowsEnd(5) && RowsEnd(6));
// These two asserts pin the positions of the last live rows. Length sits at index 16 in table type
// 1 (Tool 0 through Length 16, end row 17), and Milling sits at index 7 in type 2. Inserting or
// dropping a row above them stops the build.
static_assert(eachCondition[1][16].id == kFieldLength && eachCondition[2][7].id == kFieldMilling);

// The popup choices use the same type index as eachCondition, and each list ends with an empty
// string. A type with no such popup keeps a list holding just that empty string.
const ModelChoices eachModel[kConditionTypeCount] = {
    {.tools = {"PEN", "CT1", "CT2", "CT3", "CT4", "CT5", "PIN", "HLF", ""},
     .cutDirections = {""},
     .divideDirections = {""},
     .dividePositions = {""}},
    {.tools = {"1", "2", "3", "4", "5", "6", ""},
     .cutDirections = {""},
     .divideDirections = {"<kMediaOutToInText>", "<kMediaInToOutText>", ""},
     .dividePositions = {"<kMediaFromEndText>", "<kMediaFromStartText>", ""}},
    {.tools = {"<kMediaBWToolMillngText>", ""},
     .cutDirections = {"<kMediaUpCutText>", "<kMediaDownCutText>", ""},
     .divideDirections = {""},
     .dividePositions = {""}},
    {.tools = {"1", "2", "3", "4", "5", "6", "<kMediaBWToolPenText>", "<kMediaBWToolSwivelText>",
               "<kMediaBWToolThetaCutterText>", "<kMediaBWToolRCutterText>", "<kMediaBWToolRecCutterText>",
               "<kMediaBWToolRollerText>", ""},
     .cutDirections = {""},
     .divideDirections = {"<kMediaOutToInText>", "<kMediaInToOutText>", ""},
     .dividePositions = {"<kMediaFromEndText>", "<kMediaFromStartText>", ""}},
    {.tools = {"PEN", "CT1", "CT2", "CT3", "HLF", ""},
     .cutDirections = {""},
     .divideDirections = {""},
     .dividePositions = {""}},
    {.tools = {"PEN", "CT1", "CT2", "CT3", "CT4", "CT5", "CT6", "CT7", ""},
     .cutDirections = {""},
     .divideDirections = {""},
     .dividePositions = {""}},
    {.tools = {"PEN", "CT1", "CT2", "CT3", "CT4", "CT5", "CT6", "CT7", ""},
     .cutDirections = {""},
     .divideDirections = {""},
     .dividePositions = {""}},
};

// This table maps stored tool numbers to tags. The empty pair at the end stops the lookup loops,
// and numbers "1" to "6" have no pair, so they are shown and stored as they are.
const TagPair ToolTagTable[8] = {
    {"10", "<kMediaBWToolPenText>"},         {"11", "<kMediaBWToolSwivelText>"},
    {"12", "<kMediaBWToolThetaCutterText>"}, {"13", "<kMediaBWToolRCutterText>"},
    {"14", "<kMediaBWToolRecCutterText>"},   {"15", "<kMediaBWToolRollerText>"},
    {"16", "<kMediaBWToolMillngText>"},      {"", ""},
};
// This table and the two below map "0" and "1" to the tags for cut direction, divide direction and
// divide position. Each ends with the empty pair the lookup loops stop on.
const TagPair cutDirectionTagTable[3] = {{"0", "<kMediaUpCutText>"}, {"1", "<kMediaDownCutText>"}, {"", ""}};
const TagPair devideCutTagTable[3] = {{"0", "<kMediaOutToInText>"}, {"1", "<kMediaInToOutText>"}, {"", ""}};
const TagPair devidePosotionTagTable[3] = {{"0", "<kMediaFromEndText>"}, {"1", "<kMediaFromStartText>"}, {"", ""}};

// The result points into the static table, so it stays valid and must not be freed. An unknown
// type gives nullptr, and so does an id not met before the end row: type 2 with kFieldLength is
// not found, because milling rows have no Length.
const ConditionItem* FindConditionItem(int type, int16_t id) {
    if (type < 0 || type >= kConditionTypeCount) return nullptr;
    for (const ConditionItem& row : eachCondition[type]) {
        if (row.id == kFieldEnd) break;
        if (row.id == id) return &row;
    }
    return nullptr;
}

// The model type used for tag lookups is the current cut-condition type.
int GetModelType() { return GetCutConditionType(); }

// Only four field ids have a tag table. For any other field nullptr is returned, and its text is
// kept as it is.
const TagPair* TagTableForField(int16_t id) {
    switch (id) {
        case kFieldTool: return ToolTagTable;
        case kFieldCutDirection: return cutDirectionTagTable;
        case kFieldDirection: return devideCutTagTable;
        case kFieldPosition: return devidePosotionTagTable;
        default: return nullptr;
    }
}

namespace {

// The row is an index into the current type's rows, not a field id. A type or row outside the
// arrays gives nullptr, so both conversions below leave the text alone.
const TagPair* TagTableForRow(int row) {
    int type = GetModelType();
    if (type < 0 || type >= kConditionTypeCount || row < 0 || row >= kConditionRowCount) return nullptr;
    return TagTableForField(eachCondition[type][row].id);
}

// The copy goes through CopyIntoField with FieldFit::CutBytes, so a tag longer than the field is
// cut to size.
void CopyText(char* text, size_t size, const char* value) { CopyIntoField(text, size, value, FieldFit::CutBytes); }

}  // namespace

// The conversion works in place and turns a stored number into its tag. For the tool row of type
// 3, "12" becomes "<kMediaBWToolThetaCutterText>", while "3" has no pair and stays "3". If nothing
// matches, the text is unchanged.
void TableNumber2TableChar(int row, char* text, size_t size) {
    const TagPair* table = TagTableForRow(row);
    if (table == nullptr) return;
    for (; table->number[0] != '\0'; ++table) {
        if (strcmp(table->number, text) == 0) {
            CopyText(text, size, table->tag);
            return;
        }
    }
}

// This is the reverse conversion, also in place. The shown text is turned back into its tag, and
// the tag is replaced by the number paired with it.
void TableChar2TableNumber(int row, char* text, size_t size) {
    const TagPair* table = TagTableForRow(row);
    if (table == nullptr) return;
    // The shown text is looked up in the "[TOOL_SETUP_DIALOG]" section to get its tag. When
    // Msg2Tag gives nullptr, the loop finds no match and the text stays as shown.
    const char* tag = Msg2Tag("[TOOL_SETUP_DIALOG]", text);
    for (; table->number[0] != '\0'; ++table) {
        if (tag != nullptr && strcmp(table->tag, tag) == 0) {
            CopyText(text, size, table->number);
            return;
        }
    }
}

#undef ROLL_ROWS
#undef THETA_ROW
#undef TABLE_ROWS
#undef MILLING_ROWS
