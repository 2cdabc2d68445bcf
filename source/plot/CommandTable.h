// The plotter command table, its column per command language, the send buffer and the arc rewrite.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kCommandCount = 65;
constexpr int kCommandColumns = 2;        // 0: TPL-IIc and HP-GL, 1: TPL-Ic
constexpr long kSpoolCommandMax = 128;    // longest command in the spool, terminator included
constexpr long kWriteBufferSize = 10240;  // USB and LAN sends go out in blocks of this size
constexpr long kPrintCutFrameLength = 4;  // rows 60 and 61 are raw 4-byte frames

// Rows of the table that callers name.
enum CommandRow : int16_t {
    kCmdInitialize = 0,
    kCmdRepeatHeader = 1,
    kCmdPenUpMove = 2,
    kCmdPenUpMoveParse = 3,
    kCmdPenDownMove = 4,
    kCmdPenDownMoveParse = 5,
    kCmdSheetQuery = 6,
    kCmdFeed = 7,
    kCmdTerminator = 8,
    kCmdRegisterQuery = 9,
    kCmdMarkArea = 10,
    kCmdMarkAreaAdjust = 11,
    kCmdMarkCross = 12,
    kCmdMarkSearch = 13,
    kCmdMarkRepeat = 14,
    kCmdPatternID = 15,
    kCmdTool = 16,
    kCmdToolParse = 17,
    kCmdSpeed = 18,
    kCmdSpeedParse = 19,
    kCmdPressure = 20,
    kCmdPressureParse = 21,
    kCmdOffset = 22,
    kCmdOffsetParse = 23,
    kCmdSheetFeed = 24,
    kCmdArc = 25,
    kCmdArcParse = 26,
    kCmdPenUp = 27,
    kCmdPenDown = 28,
    kCmdAbsolute = 29,
    kCmdRelative = 30,
    kCmdAutoCut = 31,
    kCmdAutoCutPosition = 32,
    kCmdAutoCutEnd = 33,
    kCmdReset = 34,
    kCmdCircle = 35,
    kCmdCircleParse = 36,
    kCmdArcRecord = 37,
    kCmdWindow = 38,
    kCmdSpline = 39,
    kCmdSplineParse = 40,
    kCmdSplineResolution = 41,
    kCmdSplineResolutionParse = 42,
    kCmdIdentity = 43,
    kCmdSecondIdentity = 44,
    kCmdTheta = 45,
    kCmdThetaParse = 46,
    kCmdDefaultCondition = 47,
    kCmdDepth = 48,
    kCmdDepthParse = 49,
    kCmdSpindle = 50,
    kCmdSpindleParse = 51,
    kCmdThickness = 52,
    kCmdThicknessParse = 53,
    kCmdHome = 54,
    kCmdMillSpeed = 55,
    kCmdMillSpeedParse = 56,
    kCmdMicroJoint = 57,
    kCmdZSpeed = 58,
    kCmdZSpeedParse = 59,
    kCmdPrintCutBegin = 60,
    kCmdPrintCutEnd = 61,
    kCmdLocate = 62,
    kCmdMarkSearch3 = 63,
    kCmdMarkSearchMiddle = 64,
};

extern const char* const commandTbl[kCommandCount][kCommandColumns];

const char* CommandTbl(int16_t row);  // the row's text in the current language's column
int16_t GetCommandIndex();            // 1 for TPL-Ic, else 0

// Formats a row of the table with the given values into out (size bytes, always terminated).
// Returns the length of the text, or -1 when it would not fit (out then holds the empty text).
long FormatCommand(char* out, size_t size, const char* format, ...);

// Writes x as "%.Nf" does, for a value that a float holds and N up to 8, at o (before last) and moves o on.
// False, with nothing written, for any other value or when it does not fit.
bool PrintShortFixed(char*& o, char* last, double x, int precision);

// A row of two "%.Nf" values between plain texts (a move: "PD%.2f,%.2f;"), taken apart once for the many
// commands plot data writes with it; Format gives FormatCommand's bytes. Other rows go to FormatCommand.
class TwoValueForm {
public:
    explicit TwoValueForm(const char* format);
    long Format(char* out, size_t size, double x, double y) const;

private:
    const char* fFormat;
    bool fTakenApart = false;
    int fPrecision[2] = {0, 0};
    const char* fText[3] = {nullptr, nullptr, nullptr};  // before, between and after the values
    size_t fLength[3] = {0, 0, 0};
};

void WriteBufferClear();
int32_t PlotDataOut(long length, const char* data, uint8_t buffered);
// Whether plot data goes to the port in blocks of the send buffer: USB and LAN do, the serial line and the
// third cutting-table family take each command as it comes.
bool PlotDataGoesInBlocks();
int32_t JoinArcCommand();
