// Cut-condition commands built from the settings and the cut-condition lists, in TPL-IIc.
#include "CutConditionCommands.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "CommandTable.h"
#include "ConditionFields.h"
#include "ConditionLists.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "Language.h"
#include "Predicates.h"

// Key of the condition built last; empty means none.
static char sSaveCondition[128] = "";

// The types 2, 3, 4 and 6 begin every condition with "DF1;".
static bool IsResetType(int16_t type) { return type == 2 || type == 3 || type == 4 || type == 6; }

// Appends one formatted command of column 0; a text that would overflow out is refused.
static void Append(char* out, int row, ...) {
    // Each command is formatted in a scratch buffer first, so a refused text never reaches out.
    char command[kConditionCommandSize];
    va_list args;
    va_start(args, row);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = std::vsnprintf(command, sizeof command, commandTbl[row][0], args);
#pragma GCC diagnostic pop
    va_end(args);
    size_t used = std::strlen(out);
    // Three cases are refused: a format error, a text cut short in the scratch buffer, and a text
    // that would leave out no room for its terminator. With 120 bytes used, 7 more fit (127 < 128)
    // but 8 do not.
    if (n < 0 || (size_t)n >= sizeof command || used + (size_t)n >= (size_t)kConditionCommandSize)
        Exception(kCutConditionFileFormatErr);
    // The n + 1 bytes copy the terminator too, so out stays a terminated text after each append.
    std::memcpy(out + used, command, (size_t)n + 1);
}

// Returns the 1-based position of the first matching name, or 0 when no name matches.
static int16_t PenNumberFromTable(const char* const* names, int count, const char* toolName) {
    for (int i = 0; i < count; i++)
        if (std::strcmp(names[i], toolName) == 0) return (int16_t)(i + 1);
    return 0;
}

static int16_t GetPenNumber(const char* toolName) {
    // A null name is looked up as the empty text.
    if (!toolName) toolName = "";
    // Tool numbers 1 to 8 in this order; an empty text is a number with no tool.
    static const char* const kSixSevenTools[] = {"CT1", "PEN", "CT2", "CT3", "CT4", "CT5", "CT6", "CT7"};
    static const char* const kRollTools[] = {"CT1", "PEN", "CT2", "CT3", "PIN", "HLF", "CT4", "CT5"};
    static const char* const kPrintCutTools[] = {"CT1", "PEN", "CT2", "CT3", "", "HLF"};
    // The Cut6/Cut7 models use their own table whatever the condition type is.
    if (IsCut6Cut7Model()) return PenNumberFromTable(kSixSevenTools, 8, toolName);
    int16_t number = 0;
    switch (GetCutConditionType()) {
        case 0: return PenNumberFromTable(kRollTools, 8, toolName);
        // On type 1 the name is the number itself; text that does not parse leaves number at 0.
        case 1: std::sscanf(toolName, "%hd", &number); return number;
        // Type 2 is milling, which always uses pen 16.
        case 2: return 16;
        case 3: {
            // Numeric text is taken as it is. Any other name is turned into its dialog tag and
            // looked up in ToolTagTable, which ends at an entry with an empty number.
            if (std::sscanf(toolName, "%hd", &number) == 1) return number;
            const char* tag = Msg2Tag("[TOOL_SETUP_DIALOG]", toolName);
            if (!tag) return 0;
            for (const TagPair* t = ToolTagTable; t->number[0]; t++) {
                if (std::strcmp(t->tag, tag) == 0) {
                    std::sscanf(t->number, "%hd", &number);
                    return number;
                }
            }
            return 0;
        }
        // The table holds an empty entry at position 5, so an empty name is caught here and gives
        // 0 rather than 5.
        case 4: return toolName[0] ? PenNumberFromTable(kPrintCutTools, 6, toolName) : 0;
        default: return 0;
    }
}

static void MakeDefaultConditionCommand(char* out) {
    // Reset types send only the default-condition command, not the default tool's values.
    if (IsResetType(GetCutConditionType())) {
        Append(out, kCmdDefaultCondition);
        return;
    }
    // Speed and pressure carry the pen number; the offset command takes no pen.
    int p = GetPenNumber(GetDefaultToolName());
    Append(out, kCmdTool, p);
    Append(out, kCmdSpeed, (int)GetDefaultToolSpeed(), p);
    Append(out, kCmdPressure, (int)GetDefaultToolPress(), p);
    Append(out, kCmdOffset, (double)GetDefaultToolOffset());
}

static void MakeToolSelectedListConditionCommand(const char* toolName, char* out) {
    bool reset = IsResetType(GetCutConditionType());
    // A null toolName means the default: DF1 on reset types, otherwise the default tool's number.
    if (toolName) {
        if (reset) Append(out, kCmdDefaultCondition);
        Append(out, kCmdTool, (int)GetPenNumber(toolName));
    } else if (reset) {
        Append(out, kCmdDefaultCondition);
    } else {
        Append(out, kCmdTool, (int)GetPenNumber(GetDefaultToolName()));
    }
}

static void MakeCustomConditionCommand(char* out) {
    if (IsResetType(GetCutConditionType())) Append(out, kCmdDefaultCondition);
    // Speed, pressure and offset are each sent only when their enable flag is set.
    int p = GetPenNumber(g->plotTool);
    Append(out, kCmdTool, p);
    if (g->plotSpeedEnable) Append(out, kCmdSpeed, (int)g->plotSpeed, p);
    if (g->plotPressEnable) Append(out, kCmdPressure, (int)g->plotPress, p);
    if (g->plotOffsetEnable) Append(out, kCmdOffset, (double)g->plotOffset);
}

// The media-selected condition and its list variant; only the list variant puts the default tool's
// speed, pressure and offset in place of an item that is not set (on types 0, 1 and 5).
static void MakeMediaCondition(const char* name, long number, char* out, bool listVariant) {
    int16_t type = GetCutConditionType();
    if (IsResetType(type)) Append(out, kCmdDefaultCondition);
    int64_t e = GetIndexFromCutConditionName(type, name ? name : "");
    char tool[kConditionTextSize] = "";
    // Every lookup goes through Exception, so a failing item ends the build inside the caller's
    // exception frame.
    Exception(GetCharConditionItemValue(type, e, number, kFieldTool, tool, sizeof tool));
    int p = GetPenNumber(tool);
    Append(out, kCmdTool, p);
    if (type != 2) {
        bool useDefaults = listVariant && (type == 0 || type == 1 || type == 5);
        // -1 marks an item the entry does not set.
        int16_t speed = -1, press = -1;
        float offset = -1;
        Exception(GetShortConditionItemValue(type, e, number, kFieldSpeed, &speed));
        if (speed != -1)
            Append(out, kCmdSpeed, (int)speed, p);
        else if (useDefaults)
            Append(out, kCmdSpeed, (int)GetDefaultToolSpeed(), p);
        Exception(GetShortConditionItemValue(type, e, number, kFieldPress, &press));
        if (press != -1)
            Append(out, kCmdPressure, (int)press, p);
        else if (useDefaults)
            Append(out, kCmdPressure, (int)GetDefaultToolPress(), p);
        Exception(GetFloatConditionItemValue(type, e, number, kFieldOffset, &offset));
        if (offset != -1)
            Append(out, kCmdOffset, (double)offset);
        else if (useDefaults)
            Append(out, kCmdOffset, (double)GetDefaultToolOffset());
        // Only types 1 and 3 carry angles. When they are available, all six go out, numbered 1 to
        // 6.
        if (type == 1 || type == 3) {
            bool available = false;
            float theta[6] = {0, 0, 0, 0, 0, 0};
            Exception(GetThetaConditionItemValue(type, e, number, kFieldTheta, &available, theta));
            if (available)
                for (int k = 1; k <= 6; k++) Append(out, kCmdTheta, (double)theta[k - 1], k);
        }
        return;
    }
    // Milling: thickness and depth in tenths of a millimetre, the depth counted from the top.
    float thickness = 0, depth = -1, speed = -1;
    int16_t rpm = -1, zSpeed = -1;
    Exception(GetFloatConditionItemValue(type, e, number, kFieldThickness, &thickness));
    // A thickness of 1.25 gives 12, because the tenths are truncated by the cast.
    Append(out, kCmdThickness, (int)(int16_t)(thickness * 10));
    Exception(GetFloatConditionItemValue(type, e, number, kFieldCuttingDepth, &depth));
    // A thickness of 2.0 and a depth of 0.5 give (2.0 - 0.5) * 10 = 15.
    if (depth != -1) Append(out, kCmdDepth, (int)(int16_t)((thickness - depth) * 10));
    Exception(GetShortConditionItemValue(type, e, number, kFieldRpm, &rpm));
    if (rpm != -1) Append(out, kCmdSpindle, (int)rpm);
    Exception(GetFloatConditionItemValue(type, e, number, kFieldSpeed, &speed));
    if (speed != -1) Append(out, kCmdMillSpeed, (double)speed, p);
    Exception(GetShortConditionItemValue(type, e, number, kFieldZSpeed, &zSpeed));
    if (zSpeed != -1) Append(out, kCmdZSpeed, (int)zSpeed);
}

int32_t MakeCutConditionCommand(const char* name, long number, char* out) {
    out[0] = '\0';
    // A language without cut conditions always gets the empty text and success.
    if (!CurrentCommandLanguage().cutConditions) return 0;
    // A request without a name gets a key that no entry name can give.
    char key[sizeof sSaveCondition];
    if (name)
        std::snprintf(key, sizeof key, "=%s,%ld", name, number);
    else
        std::snprintf(key, sizeof key, "#,%ld", number);
    // A repeat of the condition built last sends nothing.
    if (std::strcmp(key, sSaveCondition) == 0) return 0;
    // WithExceptionFrame returns the code of an Exception raised inside the lambda, or 0.
    int32_t err = WithExceptionFrame([&] {
        // The branches are tried in this order. When none applies, out stays empty, yet the key is
        // still recorded below.
        if (IsMediaSelectedList() && !IsTomboCrossCut()) {
            if (name)
                MakeMediaCondition(name, number, out, true);
            else
                MakeDefaultConditionCommand(out);
        } else if (IsToolSelectedList() && !IsTomboCrossCut()) {
            MakeToolSelectedListConditionCommand(name, out);
        } else if (g->cutConditionType == 1) {
            MakeMediaCondition(g->cutConditionName, number, out, false);
        } else if (g->cutConditionType == 2) {
            MakeCustomConditionCommand(out);
        }
    });
    // The key is not saved after a failure, so the next call with the same key builds the
    // condition again.
    if (err) {
        out[0] = '\0';
        return err;
    }
    // The key is recorded only after success; this is what the comparison above checks against.
    std::snprintf(sSaveCondition, sizeof sSaveCondition, "%s", key);
    return 0;
}

// After this, the next call builds its condition even when its key repeats the last one.
void ClearCurrentCutCondition() { sSaveCondition[0] = '\0'; }

bool IsValidCutConditionName(const char* name) {
    // A tool-selected list accepts any name.
    if (IsToolSelectedList()) return true;
    int16_t type = GetCutConditionType();
    // A name counts as valid when its index falls below the number of entries of the current type.
    return GetIndexFromCutConditionName(type, name ? name : "") < GetCutConditionCount(type);
}
