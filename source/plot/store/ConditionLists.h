// Cut-condition lists per plotter family: the documents in g.domTree, their entries, conditions and items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// Cut-condition types, the index of g.domTree and of the field tables.
constexpr int16_t kCutConditionRZ = 0;    // roll cutters and every plotter not named below
constexpr int16_t kCutConditionBW = 1;    // cutting tables BW, BW2, HQ
constexpr int16_t kCutConditionBW3M = 2;  // third cutting-table family, milling
constexpr int16_t kCutConditionBW3 = 3;   // third cutting-table family, cutting
constexpr int16_t kCutConditionPXR = 4;   // print-and-cut PXR1, NWV
constexpr int16_t kCutConditionRZ2 = 5;   // roll cutters with tools CT1 to CT7
constexpr int16_t kCutConditionRZPC = 6;  // large print-and-cut PXR3, PXR2
constexpr int16_t kCutConditionTypeCount = 7;

// Element names of the documents.
extern const char* const kConditionRootTag[kCutConditionTypeCount];  // "RZCutConditionList", ...
constexpr const char* kCutConditionTag = "CutCondition";
constexpr const char* kConditionNameTag = "Name";
constexpr const char* kConditionTag = "Condition";

constexpr size_t kConditionTextSize = 256;  // item texts hold at most 255 bytes
constexpr size_t kMediaNameLength = 64;     // longest name CheckCutConditionName makes

// The values of one new condition, as the conversion of the older media storage fills it.
struct MediaSet {
    char name[256];
    char tool[32];
    int16_t speed;
    int16_t press;
    float offset;
    int16_t thetaAvailable;
    float theta[6];
    int16_t rpm;
    double zOrigin;
    double milling;
    double thickness;
    int16_t divideAvailable;
    char divideDirection[256];
    float limit;
    float angle;
    char dividePosition[256];
    float length;
};

// Documents and type
int32_t DOMTreeInitialize(int16_t type);
void DeleteDOMTree(int16_t type);
int16_t GetCutConditionType();
void SetCutConditionType(int16_t type);

// Default tool of each type (used when a plot takes the default condition instead of a list entry)
int32_t SetDefaultToolName(int16_t type, const char* name);
int32_t SetDefaultToolSpeed(int16_t type, int64_t speed);
int32_t SetDefaultToolPress(int16_t type, int64_t press);
int32_t SetDefaultToolOffset(int16_t type, float offset);
const char* GetDefaultToolName();
int64_t GetDefaultToolSpeed();
int64_t GetDefaultToolPress();
float GetDefaultToolOffset();

// Entries (media) and their conditions; indexes are zero-based
int64_t GetCutConditionCount(int16_t type);
int64_t GetRepeatCount(int16_t type, int64_t entry);
// The repeat counts of every entry, in order, in one pass over the library; an error leaves counts empty.
int32_t GetRepeatCounts(int16_t type, std::vector<int64_t>* counts);
char* GetCutConditionName(int16_t type, int64_t entry, char* out, size_t size);
// The names of every entry, in order, in one pass over the library (a popup of all of them is filled in
// linear time); an error leaves names empty.
int32_t GetCutConditionNames(int16_t type, std::vector<std::string>* names);
int32_t SetCutConditionName(int16_t type, int64_t entry, const char* name);
int64_t GetIndexFromCutConditionName(int16_t type, const char* name);
int32_t CheckCutConditionName(int16_t type, char* name, size_t size);

// The names of a type's entries, for making many names unique at once (imports and conversions of whole
// lists) without comparing each with all the others.
class ConditionNameIndex {
public:
    int32_t Build(int16_t type);  // the names of the type's list as it is now
    // As CheckCutConditionName against the indexed names: a taken name gets "-1", "-2"... (cut to fit
    // kMediaNameLength, between characters of the running language) and kOverlappedMediaNameErr; an empty name
    // is kMediaNameErr.
    int32_t MakeUnique(char* name, size_t size) const;
    void Add(const char* name) { fNames.insert(name); }

private:
    std::unordered_set<std::string> fNames;
};
int32_t GetConditionIndexFromEntry(int16_t type, int64_t listEntry, int64_t* entry, int64_t* condition);
int32_t AddConditionItemValue(int16_t type, int64_t entry, int64_t ignored, const char* name);
int32_t AddCondition(int16_t type, int64_t entry, int64_t condition, const MediaSet* set);
int32_t CopyNodeInfo(int16_t type, int64_t entry, int64_t condition, int16_t level);
int32_t DeleteCondition(int16_t type, int64_t entry, int64_t condition);
int32_t SortCondition(int16_t type);

// Items: level 1 lies under the entry, any other level under the entry's condition
int32_t SetTagValue(int16_t type, int64_t entry, int64_t condition, int16_t level, const char* tag, const char* text);
int32_t GetTagValue(int16_t type, int64_t entry, int64_t condition, int16_t level, const char* tag, char* out,
                    size_t size = kConditionTextSize);
int32_t SetConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, const char* text);
int32_t GetConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, char* out,
                              size_t size = kConditionTextSize);
int32_t GetCharConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, char* out,
                                  size_t size = kConditionTextSize);
int32_t GetShortConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, int16_t* value);
int32_t GetFloatConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, float* value);
int32_t GetThetaConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, bool* available,
                                   float values[6]);
// direction and position receive "%d" texts; their buffers hold at least 32 bytes.
int32_t GetDivideConditionItemValue(int16_t type, int64_t entry, int64_t condition, int16_t id, bool* available,
                                    char* direction, float* limit, float* angle, char* position, float* length);
char* GetToolName(int16_t type, int64_t entry, int64_t condition, char* out, size_t size);
