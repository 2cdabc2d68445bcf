// One-time migration of the older generation's settings ("Velosta20") into the current prefix.
#include <cstdio>
#include <cstring>
#include <vector>

#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "Language.h"
#include "Memory.h"
#include "PreferenceMigration.h"
#include "Preferences.h"

namespace {

// Size of each buffer that receives an old string, terminator included.
constexpr size_t kOldStringSize = 256;
// Set while the older settings wait for a migration that could not run (their language file was missing).
constexpr const char* kOldSettingsPendingKey = "OldSettingsPending";
constexpr int32_t kMaxOldMediaCount = 50;
// Bytes per old media record; a list's block size is count times this, so three records read and
// write 2640 bytes.
constexpr int32_t kOldMediaRecordSize = 880;
constexpr size_t kOldToolNameOffset = 256;  // the tool name inside a roll-cutter record

// An old text that matches exactly is overwritten in place by its three-letter token.
struct ToolNameRow {
    const char* oldText;
    const char* token;
};

// Old tool texts (English and the Shift-JIS texts of the Japanese version) and their tokens.
const ToolNameRow kToolNames[] = {
    {"Pen", "PEN"},    {"\x83\x79\x83\x93", "PEN"},
    {"Cutter", "CT1"}, {"\x83\x4a\x83\x62\x83\x5e\x81\x5b", "CT1"},
    {"Cut1", "CT1"},   {"\x83\x4a\x83\x62\x83\x5e\x81\x5b\x31", "CT1"},
    {"Cut2", "CT2"},   {"\x83\x4a\x83\x62\x83\x5e\x81\x5b\x32", "CT2"},
    {"Cut3", "CT3"},   {"\x83\x4a\x83\x62\x83\x5e\x81\x5b\x33", "CT3"},
    {"Cut4", "CT4"},   {"\x83\x4a\x83\x62\x83\x5e\x81\x5b\x34", "CT4"},
    {"Cut5", "CT5"},   {"\x83\x4a\x83\x62\x83\x5e\x81\x5b\x35", "CT5"},
    {"Pin", "PIN"},    {"\x83\x73\x83\x93", "PIN"},
    {"Half", "HLF"},   {"\x83\x6e\x81\x5b\x83\x74", "HLF"},
};

// Keys an earlier conversion stored wrongly; removed so that their defaults apply again.
const char* const kRevisionKeys[] = {
    "RZDefaultTool",
    "PortType",
    "TomboWidthRepeat",
    "TomboHeightRepeat",
    "TomboHazaiRepeat",
    "TomboFirstSearchType",
    "TomboSecondSearchType",
    "CutConditionType",
    "PlotSpeed",
    "PlotPress",
    "WeedType",
    "WeedHorizontalDivide",
    "WeedVerticalDivide",
    "WeedDirection",
    "WeedWidthOffset",
    "WeedHeightOffset",
    "WeedWidthDistance",
    "WeedHeightDistance",
    "ShadowFunction",
    "ShadowEdgeMiterLimit",
    "ShadowEdgeOffset",
    "ShadowScale",
    "ShadowHeightOffset",
    "ShadowWidthOffset",
    "ShadowEdgeJoin",
    "RZDefaultSpeed",
    "BWDefaultSpeed",
    "RZDefaultPress",
    "BWDefaultPress",
    "ShadowColor",
    "PlotTool",
    "AutoCut",
    "AutoCutLineCut",
    "AutoCutPosition",
};
// Adding or removing a repaired key must change this count as well.
static_assert(sizeof(kRevisionKeys) / sizeof(kRevisionKeys[0]) == 34, "34 keys are repaired");

struct StringKey {
    const char* key;
    // A key with a section has its old displayed text turned into a tag through that section of
    // the loaded language file.
    const char* section;  // null: stored as it is
};

const StringKey kStringKeys[] = {
    {"Plotter", "[SETUP_DIALOG]"},
    {"Command", nullptr},
    {"StepSize", nullptr},
    {"Port", nullptr},
    {"USBPort", nullptr},
    {"Baudrate", nullptr},
    {"Baudrate384", nullptr},
    {"Datalength", "[SETUP_DIALOG]"},
    {"Parity", "[SETUP_DIALOG]"},
    {"Handshake", "[SETUP_DIALOG]"},
    {"InitDispType", "[SETUP_DIALOG]"},
    {"Unit", "[DIALOG_COMMON]"},
    {"HeadMoveWidthType", "[HEAD_MOVE_DIALOG]"},
    {"HeadMoveHeightType", "[HEAD_MOVE_DIALOG]"},
    {"CutConditionName", "[PLOT_PARAMS_DIALOG]"},
    {"ShadowEdgeJoin", "[SHADOW_DIALOG]"},
    {"BWDefaultTool", nullptr},
    {"VersionNumber", nullptr},
};

// The value seeds the read before the old byte is fetched.
struct BooleanKey {
    const char* key;
    bool value;
};

// Each key is converted in its own exception frame; the loop ignores the returned code and goes on
// to the next key.
const BooleanKey kBooleanKeys[] = {
    {"IPAddressCheck", false},   {"DispLayerOnly", true},   {"OpenPath", true},
    {"LineWidth", true},         {"OtherCheck", true},      {"TomboRecog", true},
    {"CutConditionCheck", true}, {"SheetRead", true},       {"HeadMove", true},
    {"SheetFeed", true},         {"SortFlg", true},         {"Frame", false},
    {"CenterMark", false},       {"CornerMark", false},     {"Mirror", false},
    {"OriginLock", false},       {"Separation", false},     {"TomboRepeatType", false},
    {"AutoCut", false},          {"AutoCutLineCut", true},  {"HeadMoveOriginRenewal", false},
    {"TomboShape", true},        {"TomboMakeFrame", false}, {"TilMark", true},
    {"PlotSpeedEnable", true},   {"PlotPressEnable", true}, {"PlotOffsetEnable", true},
    {"WeedDirection", false},
};

// As with booleans, the value is what the variable holds before the old value is read.
struct IntegerKey {
    const char* key;
    int32_t value;
};

// "TomboFirstSearchType" is not migrated.
const IntegerKey kIntegerKeys[] = {
    {"PortType", 0},          {"TilBuildOrder", 0},        {"TomboWidthRepeat", 1},
    {"TomboHeightRepeat", 1}, {"TomboHazaiRepeat", 1},     {"TomboSecondSearchType", 3},
    {"CutConditionType", 0},  {"PlotSpeed", 30},           {"PlotPress", 100},
    {"WeedType", 0},          {"WeedHorizontalDivide", 2}, {"WeedVerticalDivide", 2},
    {"ShadowFunction", 0},    {"RZDefaultSpeed", 30},      {"BWDefaultSpeed", 30},
    {"RZDefaultPress", 100},  {"BWDefaultPress", 100},
};

// Same pattern for reals: each entry pairs a key with the value the variable starts from before
// the read.
struct RealKey {
    const char* key;
    float value;
};

const RealKey kRealKeys[] = {
    {"InitSheetWidth", 3685.0393f},
    {"InitSheetHeight", 5669.2915f},
    {"FrameMarginWidth", 28.346f},
    {"FrameMarginHeight", 28.346f},
    {"MarkSize", 28.346f},
    {"HorizontalSpace", 28.346f},
    {"VerticalSpace", 28.346f},
    {"HeadMoveWidthAdder", 0.0f},
    {"HeadMoveHeightAdder", 28.346f},
    {"TrapSize", 14.173228f},
    {"TomboSize", 28.346457f},
    {"TomboLineWidth", 1.1338583f},
    {"TilOverlap", 28.346457f},
    {"TilMarkSize", 56.692913f},
    {"TilCutMargin", 28.346457f},
    {"PlotOffset", 0.3f},
    {"WeedWidthOffset", 14.173228f},
    {"WeedHeightOffset", 14.173228f},
    {"WeedWidthDistance", 141.73228f},
    {"WeedHeightDistance", 141.73228f},
    {"ShadowWidthOffset", 14.173228f},
    {"ShadowHeightOffset", 14.173228f},
    {"ShadowScale", 80.0f},
    {"ShadowEdgeOffset", 14.173228f},
    {"ShadowEdgeMiterLimit", 4.0f},
    {"AutoCutPosition", 28.346457f},
    {"RZDefaultOffset", 0.3f},
    {"BWDefaultOffset", 0.3f},
};

// A failed read writes nothing and raises nothing. A text that matches no old tool name is stored
// back unchanged.
void ConvertToolPreference(const char* key) {
    char text[kOldStringSize] = "";
    if (GetOldStringPreference(key, text, sizeof text) == 0) {
        ConvertToolName(text);
        PutStringPreference(key, text);
    }
}

// One old cut-condition list: its flag, its count and its records. A count outside 0..50 must not
// size a read: above 50 stops the migration as the older version did; below 0 leaves the list behind.
void ConvertMediaList(const char* listKey, const char* countKey, const char* dataKey, bool convertTools) {
    bool listed = false;
    int32_t count = 0;
    GetOldBooleanPreference(listKey, &listed);
    GetOldIntegerPreference(countKey, &count);
    if (count > kMaxOldMediaCount) {
        Exception(kUnknownErr);
    }
    if (count < 0) {
        return;
    }
    // Only a set flag is written; a clear old flag leaves the current key as it is.
    if (listed) {
        PutBooleanPreference(listKey, true);
    }
    PutIntegerPreference(countKey, count);
    // Sized for the full 50 records whatever the count, and zero-filled, so bytes the read leaves
    // alone stay zero.
    std::vector<char> records((size_t)kMaxOldMediaCount * kOldMediaRecordSize, '\0');
    // At most 50 × 880 = 44000 bytes; a count of 0 reads and writes an empty block.
    int32_t size = count * kOldMediaRecordSize;
    // The read's result is not checked; the block is written back in either case.
    GetOldBlockPreference(dataKey, records.data(), size);
    if (convertTools) {
        for (int32_t i = 0; i < count; ++i) {
            char* tool = records.data() + (size_t)i * kOldMediaRecordSize + kOldToolNameOffset;
            // Index 880 − 256 − 1 = 623 is the record's last byte, so a name has at most 623
            // characters before the forced terminator.
            tool[kOldMediaRecordSize - kOldToolNameOffset - 1] = '\0';  // the name ends inside its record
            ConvertToolName(tool);
        }
    }
    PutBlockPreference(dataKey, records.data(), size);
}

}  // namespace

// Each old text is at least three characters, so the four copied bytes always fit in the buffer
// that held it. A text with no match is left unchanged.
void ConvertToolName(char* text) {
    for (const ToolNameRow& row : kToolNames) {
        if (strcmp(text, row.oldText) == 0) {
            memcpy(text, row.token, 4);  // three letters and the terminator
            return;
        }
    }
}

// A WeedType outside 0..2 marks settings from the faulty conversion. The unsigned cast catches
// negatives too: −1 becomes 4294967295. A failed read leaves 0, so nothing is removed.
void RevisionConvertBug() {
    int32_t weedType = 0;
    GetIntegerPreference("WeedType", &weedType);
    if ((uint32_t)weedType <= 2) {
        return;
    }
    for (const char* key : kRevisionKeys) {
        RemovePreference(key);
    }
}

int32_t ConvertStringPreference(const char* key, const char* section) {
    return WithExceptionFrame([&] {
        char text[kOldStringSize] = "";
        Exception(GetOldStringPreference(key, text, sizeof text));
        // Msg2Tag needs the language file that ConvertPrefs loads before any conversion.
        const char* stored = section != nullptr ? Msg2Tag(section, text) : text;
        Exception(PutStringPreference(key, stored));
    });
}

// The byte is copied as it is: "TomboShape" and "Separation" hold a choice of three in their byte.
int32_t ConvertBooleanPreference(const char* key, bool defaultValue) {
    // A failed read raises before the write, so the key keeps whatever the current settings hold.
    return WithExceptionFrame([&] {
        uint8_t value = defaultValue ? 1 : 0;
        Exception(GetOldBytePreference(key, &value));
        Exception(PutBytePreference(key, value));
    });
}

int32_t ConvertIntegerPreference(const char* key, int32_t defaultValue) {
    return WithExceptionFrame([&] {
        int32_t value = defaultValue;
        Exception(GetOldIntegerPreference(key, &value));
        Exception(PutIntegerPreference(key, value));
    });
}

int32_t ConvertRealPreference(const char* key, float defaultValue) {
    return WithExceptionFrame([&] {
        float value = defaultValue;
        Exception(GetOldFloatPreference(key, &value));
        Exception(PutFloatPreference(key, value));
    });
}

// The repair runs on every start, before the check for current settings, so it reaches
// already-migrated settings too.
int32_t ConvertPrefs() {
    RevisionConvertBug();

    char version[kOldStringSize] = "";
    bool pending = false;
    GetBooleanPreference(kOldSettingsPendingKey, &pending);
    // A pending mark forces the migration even when a current VersionNumber exists.
    if (!pending && GetStringPreference("VersionNumber", version, sizeof version) == 0 && version[0] != '\0') {
        return 0;  // current settings exist: nothing to migrate
    }
    // The earlier read may have filled the buffer, so it is cleared before the old value is read
    // into it.
    version[0] = '\0';
    if (GetOldStringPreference("VersionNumber", version, sizeof version) != 0 || version[0] == '\0') {
        return 0;  // no older settings
    }
    // The older texts are in the user's language then: a five-character data length is English.
    char datalength[kOldStringSize] = "";
    GetOldStringPreference("Datalength", datalength, sizeof datalength);
    // Only the length of the old data-length text is looked at: exactly five characters selects
    // English, anything else Japanese.
    const char* language = strlen(datalength) == 5 ? "ENGLISH" : "JAPANESE";
    if (!LoadLanguageFile(language)) {
        // Without the texts of that language the old list choices cannot be read back. The old settings
        // stay as they are, and a mark makes a later start-up, with the file in place, migrate them.
        std::fprintf(stderr,
                     "Velosta: the settings of the earlier version were not taken over: the %s language file is "
                     "missing. They are kept and will be taken over at a later start.\n",
                     language);
        PutBooleanPreference(kOldSettingsPendingKey, true);
        return 0;
    }
    // The mark is cleared before migrating, so a later start runs the migration again only if no
    // current VersionNumber gets written.
    RemovePreference(kOldSettingsPendingKey);

    // A count above 50 raises inside ConvertMediaList and ends this frame, skipping every later
    // step; the frame's code is ConvertPrefs' result.
    return WithExceptionFrame([&] {
        for (const StringKey& entry : kStringKeys) {
            ConvertStringPreference(entry.key, entry.section);
        }
        // The tool keys come after the string keys and convert their old texts to tokens.
        ConvertToolPreference("PlotTool");
        ConvertToolPreference("RZDefaultTool");
        for (const BooleanKey& entry : kBooleanKeys) {
            ConvertBooleanPreference(entry.key, entry.value);
        }
        for (const IntegerKey& entry : kIntegerKeys) {
            ConvertIntegerPreference(entry.key, entry.value);
        }
        for (const RealKey& entry : kRealKeys) {
            ConvertRealPreference(entry.key, entry.value);
        }
        // Neither read result is checked; whatever the buffer holds afterwards is written, so the
        // preset stands wherever the read leaves it alone.
        ADMRGBColor shadow = {0x8000, 0x8000, 0x8000};
        GetOldBlockPreference("ShadowColor", &shadow, (int32_t)sizeof shadow);
        PutBlockPreference("ShadowColor", &shadow, (int32_t)sizeof shadow);
        ADMRect bounds = {0, 0, 0, 0};
        GetOldRectPreference("DialogBounds", &bounds);
        PutRectPreference("DialogBounds", &bounds);

        // Tool names are converted only in the RZ list; BW records are copied unchanged.
        ConvertMediaList("RZMediaList", "RZMediaCount", "RZMediaData", true);
        ConvertMediaList("BWMediaList", "BWMediaCount", "BWMediaData", false);
    });
}
