// Field tables of the cut conditions: the fields of each condition type, popup choices and stored-number tags.
#pragma once

#include <cstddef>
#include <cstdint>

// Field ids of eachCondition.
enum ConditionFieldId : int16_t {
    kFieldTool = 0,
    kFieldSpeed = 1,
    kFieldPress = 2,
    kFieldOffset = 3,
    kFieldThickness = 4,
    kFieldCutDirection = 5,
    kFieldRpm = 6,
    kFieldCuttingDepth = 7,
    kFieldZSpeed = 8,
    kFieldMilling = 9,
    kFieldTheta = 10,
    kFieldTheta1 = 11,
    kFieldTheta6 = 16,
    kFieldDivideCut = 17,
    kFieldDirection = 18,
    kFieldLimit = 19,
    kFieldAngle = 20,
    kFieldPosition = 21,
    kFieldLength = 22,
    kFieldEnd = 23,
};

// How a field's value is held as text.
enum ConditionFieldKind : int16_t {
    kKindPopup = 1,      // the popup's text, or a number of the tag tables
    kKindInteger = 2,    // "%hd"; -1: not available
    kKindReal = 3,       // "%f"; -1.0: not available
    kKindTheta = 4,      // "Available=%hd,[%.1f]..." with Theta1 to Theta6
    kKindDivideCut = 5,  // "Available=%hd,[%s][%.1f][%.1f][%s][%.1f]"
};

// Value texts of the composite fields.
constexpr const char* kThetaValueFormat = "Available=%hd,[%.1f][%.1f][%.1f][%.1f][%.1f][%.1f]";
constexpr const char* kDivideCutValueFormat = "Available=%hd,[%s][%.1f][%.1f][%s][%.1f]";

constexpr const char* kPopupItemType = "ADM Popup List Type";
constexpr const char* kSpinEditItemType = "ADM Spin Edit Type";

// One field of one condition type.
struct ConditionItem {
    int16_t id;
    const char* key;           // element name in the document; "" in the end row
    uint8_t showCheck;         // an availability check box in each condition column
    uint8_t showValue;         // a visible value item in each condition column
    const char* itemType;      // dialog item type of the value item
    const char* label;         // message tag of the caption, or a plain caption
    const char* defaultValue;  // parsed with "%f" (a trailing F is ignored); "" for popups
    const char* minValue;
    const char* maxValue;
    float smallStep;
    float largeStep;
    int16_t kind;  // ConditionFieldKind
    int16_t decimals;
    uint8_t ownCheck;  // 0: only condition 1 of a media has the check box
    uint8_t ownValue;  // 0: the value belongs to the media, edited in condition 1
    uint8_t level;     // 1 under the media, 2 under the condition, 0 in the end row
};

constexpr int kConditionTypeCount = 7;
constexpr int kConditionRowCount = 18;
extern const ConditionItem eachCondition[kConditionTypeCount][kConditionRowCount];

// Popup choices of one condition type; each list ends with an empty text.
struct ModelChoices {
    const char* tools[20];
    const char* cutDirections[5];
    const char* divideDirections[5];
    const char* dividePositions[5];
};
extern const ModelChoices eachModel[kConditionTypeCount];

// A stored number and the message tag shown for it; each table ends with a pair of empty texts.
struct TagPair {
    const char* number;
    const char* tag;
};
extern const TagPair ToolTagTable[8];
extern const TagPair cutDirectionTagTable[3];
extern const TagPair devideCutTagTable[3];
extern const TagPair devidePosotionTagTable[3];

// The row of a type with that field id; null when the type has none.
const ConditionItem* FindConditionItem(int type, int16_t id);

// The current condition type, the index of eachCondition and eachModel.
int GetModelType();

// Stored number to shown tag and back, for the tag table chosen by the id of row `row` of the current type.
void TableNumber2TableChar(int row, char* text, size_t size);
void TableChar2TableNumber(int row, char* text, size_t size);

// The tag table of a field id (tool, cut direction, divide direction, divide position); null for others.
const TagPair* TagTableForField(int16_t id);
