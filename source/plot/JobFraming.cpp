// Job framing: copy replay, sheet cuts, head move, frame and tile marks, and the tile auto cut.
#include "JobFraming.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CommandTable.h"
#include "CutConditionCommands.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileIO.h"
#include "Globals.h"
#include "HelperThreads.h"
#include "Language.h"
#include "LayoutHooks.h"
#include "Matrices.h"
#include "PlotData.h"
#include "PlotJob.h"
#include "PlotLists.h"
#include "PlotterQueries.h"
#include "Ports.h"
#include "Predicates.h"
#include "Progress.h"
#include "SpoolReader.h"
#include "TextFill.h"
#include "Units.h"

namespace {

// 0.1 mm in points as single precision: copies stand this far off the origin unless register marks
// place them.
constexpr float kCopyMargin = 0.28346458f;
constexpr float kMillimetresPerPointF = (float)kMillimetresPerPoint;
constexpr size_t kFrameTextSize = 1024;

// --- Reading and writing the table's forms quickly -------------------------------------------------
// The replay handles every command of every copy, so it reads the parse forms and writes the output forms
// of the table itself instead of through scanf and printf: "%f" reads as strtof, "%lf" as strtod, "%d" and
// "%hd" as strtol, and "%.Nf" prints the correctly rounded value, exactly as the C library does in the "C"
// locale (the job runs in it).

struct Value {
    bool integer;
    double real;
    long whole;
};

// A plain decimal as the spool writes it: its sign, its digits (at most 2^24) and how many of them stand
// after the point. False for anything else (no digits, more digits, an exponent), with nothing read.
struct PlainDecimal {
    bool negative;
    uint32_t digits;
    int after;
};

inline bool ReadPlainDecimal(const char* t, const char* end, PlainDecimal* value, const char** stop) {
    const char* p = t;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint32_t digits = 0;
    int count = 0, after = 0;
    bool point = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + (uint32_t)(c - '0');
            if (digits > (1u << 24)) return false;
            ++count;
            if (point) ++after;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (count == 0 || (p < end && (*p == 'e' || *p == 'E'))) return false;
    *value = PlainDecimal{negative, digits, after};
    *stop = p;
    return true;
}

// The spool's numbers are short plain decimals. With at most 2^24 as the digits and at most ten of them
// after the point, both the digits and the power of ten are exact floats, so one float division gives the
// correctly rounded value, which is what strtof gives. Anything longer or with an exponent is left to the
// library (false).
inline float PlainDecimalValue(const PlainDecimal& d) {
    static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    const float v = (float)d.digits / kPowers[d.after];
    return d.negative ? -v : v;
}

bool ReadShortDecimal(const char* t, const char* end, float* value, const char** stop) {
    PlainDecimal d{};
    if (!ReadPlainDecimal(t, end, &d, stop) || d.after > 10) return false;
    *value = PlainDecimalValue(d);
    return true;
}

// Reads text with a parse form. Returns how many values were read before the form and the text parted.
int ScanForm(const char* text, const char* textEnd, const char* form, Value* values, int capacity) {
    int n = 0;
    const char* t = text;
    for (const char* f = form; *f != '\0';) {
        if (*f != '%') {
            if (*t != *f) return n;
            ++t;
            ++f;
            continue;
        }
        ++f;
        char* end = nullptr;
        if (n >= capacity) return n;
        if (f[0] == 'f') {
            // The spool's own numbers are plain decimals: from_chars reads them as strtof does, faster;
            // anything else (a sign, blanks) takes the C library's path.
            float v = 0;
            const char* shortEnd = nullptr;
            std::from_chars_result r{};
            if (ReadShortDecimal(t, textEnd, &v, &shortEnd)) {
                end = const_cast<char*>(shortEnd);
            } else if (r = std::from_chars(t, textEnd > t ? textEnd : t, v); r.ec == std::errc()) {
                end = const_cast<char*>(r.ptr);
            } else {
                v = std::strtof(t, &end);
            }
            if (end == t) return n;
            values[n++] = Value{false, v, 0};
            f += 1;
        } else if (f[0] == 'l' && f[1] == 'f') {
            double v = std::strtod(t, &end);
            if (end == t) return n;
            values[n++] = Value{false, v, 0};
            f += 2;
        } else if (f[0] == 'd' || (f[0] == 'h' && f[1] == 'd')) {
            long v = std::strtol(t, &end, 10);
            if (end == t) return n;
            if (f[0] == 'h') v = (short)v;
            values[n++] = Value{true, 0, v};
            f += f[0] == 'h' ? 2 : 1;
        } else {
            return n;
        }
        t = end;
    }
    return n;
}

// Writes an output form with values; -1 when it does not fit size bytes (out then holds the empty text).
long PrintForm(char* out, size_t size, const char* form, const Value* values, int count) {
    char* o = out;
    char* const last = out + size - 1;  // room for the zero
    int n = 0;
    for (const char* f = form; *f != '\0';) {
        if (*f != '%') {
            if (o >= last) goto overflow;
            *o++ = *f++;
            continue;
        }
        ++f;
        {
            if (n >= count) goto overflow;
            if (*f == '.') {
                int precision = f[1] - '0';
                f += 3;  // ".Nf"
                if (!values[n].integer && PrintShortFixed(o, last, values[n].real, precision)) {
                    ++n;
                    continue;
                }
                std::to_chars_result r =
                    std::to_chars(o, last, values[n].integer ? (double)values[n].whole : values[n].real,
                                  std::chars_format::fixed, precision);
                if (r.ec != std::errc()) goto overflow;
                o = r.ptr;
            } else {
                f += 1;  // "d"
                std::to_chars_result r =
                    std::to_chars(o, last, values[n].integer ? values[n].whole : (long)values[n].real);
                if (r.ec != std::errc()) goto overflow;
                o = r.ptr;
            }
            ++n;
        }
    }
    *o = '\0';
    return o - out;
overflow:
    if (size > 0) out[0] = '\0';
    return -1;
}

bool BeginsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

struct Recognition {
    int16_t parse;   // the row read
    int values;      // values to read; 0: recognised by its leading text
    int16_t emit;    // the row sent
    uint8_t offset;  // which values take the offset: bit k for the pair starting at value k
    int8_t arcForm;  // -1 any language, else only the languages that write arcs in that ArcForm
};

constexpr int8_t kAnyForm = -1;
constexpr int8_t kThroughMiddle = (int8_t)ArcForm::ThroughMiddle;
constexpr int8_t kDirectionAndCentre = (int8_t)ArcForm::DirectionAndCentre;

// The replay's recognition table, in the order the forms are tried.
constexpr Recognition kRecognitions[] = {
    {kCmdPenUpMoveParse, 2, kCmdPenUpMove, 0x01, kAnyForm},
    {kCmdPenDownMoveParse, 2, kCmdPenDownMove, 0x01, kAnyForm},
    {kCmdArcParse, 7, kCmdArc, 0x02 | 0x08 | 0x20, kDirectionAndCentre},
    {kCmdArcParse, 4, kCmdArc, 0x01 | 0x04, kThroughMiddle},
    {kCmdCircleParse, 3, kCmdCircle, 0x01, kAnyForm},
    {kCmdPenUp, 0, kCmdPenUp, 0, kAnyForm},
    {kCmdPenDown, 0, kCmdPenDown, 0, kAnyForm},
    {kCmdToolParse, 1, kCmdTool, 0, kAnyForm},
    {kCmdSpeedParse, 2, kCmdSpeed, 0, kAnyForm},
    {kCmdPressureParse, 2, kCmdPressure, 0, kAnyForm},
    {kCmdThetaParse, 2, kCmdTheta, 0, kAnyForm},
    {kCmdOffsetParse, 1, kCmdOffset, 0, kAnyForm},
    {kCmdSplineParse, 6, kCmdSpline, 0x01 | 0x04 | 0x10, kAnyForm},
    {kCmdSplineResolutionParse, 1, kCmdSplineResolution, 0, kAnyForm},
    {kCmdDefaultCondition, 0, kCmdDefaultCondition, 0, kAnyForm},
    {kCmdDepthParse, 1, kCmdDepth, 0, kAnyForm},
    {kCmdSpindleParse, 1, kCmdSpindle, 0, kAnyForm},
    {kCmdThicknessParse, 1, kCmdThickness, 0, kAnyForm},
    {kCmdMillSpeedParse, 2, kCmdMillSpeed, 0, kAnyForm},
    {kCmdMicroJoint, 0, kCmdMicroJoint, 0, kAnyForm},
    {kCmdZSpeedParse, 1, kCmdZSpeed, 0, kAnyForm},
};

// Formats an output row with a point pair (first, second coordinate) into text at its end.
void AppendMove(std::string& text, int16_t column, int16_t row, float first, float second, size_t limit) {
    char command[kSpoolCommandMax];
    Value v[2] = {{false, ConvPlotUnit(first), 0}, {false, ConvPlotUnit(second), 0}};
    long n = PrintForm(command, sizeof command, commandTbl[row][column], v, 2);
    if (n < 0 || text.size() + (size_t)n >= limit) Exception(kFixedOverflowErr);
    text.append(command, (size_t)n);
}

void SendFormatted(uint8_t buffered, const char* form, const Value* values, int count) {
    char text[kSpoolCommandMax];
    long n = PrintForm(text, sizeof text, form, values, count);
    if (n < 0) Exception(kFixedOverflowErr);
    if (n > 0) Exception(PlotDataOut(n, text, buffered));
}

void WriteSpool(const std::string& text) {
    if (!text.empty()) Exception(WritePlotData(text.data(), (long)text.size()));
}

// The replayed commands on their way out. Where the output takes a stream of bytes whatever its pieces (a
// plot file, a port that sends in blocks) they gather here and go out in one PlotDataOut per window of the
// spool, so that a slow port sends no more between two cancel polls than it did a command at a time;
// elsewhere (a serial line takes each command as it comes) every command goes out alone.
class ReplayOutput {
public:
    ReplayOutput() : fGather(g->outputToFile || PlotDataGoesInBlocks()) {}
    ReplayOutput(const ReplayOutput&) = delete;
    ReplayOutput& operator=(const ReplayOutput&) = delete;

    // Room for one replayed command (kRoom bytes).
    char* Room() {
        if (!fGather) return sSingle;
        if (kGatherSize - fFill < kRoom) Flush();
        return sGathered + fFill;
    }
    // The command of n bytes written at Room() goes out.
    void Commit(long n) {
        if (n <= 0) return;
        if (!fGather) {
            Exception(PlotDataOut(n, sSingle, 1));
            return;
        }
        fFill += (size_t)n;
    }
    void Flush() {
        const size_t fill = fFill;
        fFill = 0;
        if (fill > 0) Exception(PlotDataOut((long)fill, sGathered, 1));
    }

    static constexpr size_t kRoom = kSpoolCommandMax * 2;

private:
    static constexpr size_t kGatherSize = 64 * 1024;
    static char sGathered[kGatherSize];
    static char sSingle[kRoom];
    bool fGather;
    size_t fFill = 0;
};

char ReplayOutput::sGathered[ReplayOutput::kGatherSize];
char ReplayOutput::sSingle[ReplayOutput::kRoom];

}  // namespace

void ScaleProgress(int64_t current, int64_t maximum, int32_t* scaledCurrent, int32_t* scaledMaximum) {
    int64_t divisor = maximum / INT32_MAX + 1;
    if (current > maximum) current = maximum;
    if (current < 0) current = 0;
    *scaledCurrent = (int32_t)(current / divisor);
    *scaledMaximum = (int32_t)(maximum / divisor);
}

namespace {

// The pen-up and pen-down moves are nearly every command of a spool, so the replay reads and writes them
// without the recognition table: each move row's forms are taken apart once into their lead, separator
// and end ("PU" "%f" "," "%f" ";" read, "PU" "%.2f" "," "%.2f" ";" written), and a move whose two numbers
// are short plain decimals is rewritten straight away. Anything else goes the table's way, which reads the
// same forms in the same order, so both ways give the same bytes.
struct MoveForm {
    bool usable = false;
    char lead[4] = {};
    size_t leadLength = 0;
    char separator = 0;
    char end = 0;
    int precision = 0;
};

// Takes a row's parse and emit forms apart; usable only when they have the shape above.
MoveForm TakeApartMove(const char* parse, const char* emit) {
    MoveForm m;
    const char* first = std::strstr(parse, "%f");
    if (first == nullptr || first == parse || (size_t)(first - parse) >= sizeof m.lead) return m;
    const size_t lead = (size_t)(first - parse);
    if (first[2] == '\0' || std::strncmp(first + 3, "%f", 2) != 0 || first[5] == '\0' || first[6] != '\0') return m;
    if (std::strncmp(emit, parse, lead) != 0) return m;
    const char* e = emit + lead;
    if (e[0] != '%' || e[1] != '.' || e[2] < '0' || e[2] > '8' || e[3] != 'f') return m;
    if (e[4] != first[2] || e[5] != '%' || e[6] != '.' || e[7] != e[2] || e[8] != 'f') return m;
    if (e[9] != first[5] || e[10] != '\0') return m;
    std::memcpy(m.lead, parse, lead);
    m.leadLength = lead;
    m.separator = first[2];
    m.end = first[5];
    m.precision = e[2] - '0';
    m.usable = true;
    return m;
}

struct MoveForms {
    MoveForm up[kCommandColumns];
    MoveForm down[kCommandColumns];
    MoveForms() {
        for (int c = 0; c < kCommandColumns; ++c) {
            up[c] = TakeApartMove(commandTbl[kCmdPenUpMoveParse][c], commandTbl[kCmdPenUpMove][c]);
            down[c] = TakeApartMove(commandTbl[kCmdPenDownMoveParse][c], commandTbl[kCmdPenDownMove][c]);
        }
    }
};

const MoveForms& TheMoveForms() {
    static const MoveForms forms;
    return forms;
}

// Hundredths of a plain decimal with at most two digits after the point, and of an offset that is a whole
// number, added: false when either is not such or the sum is 0 (whose sign the float sum decides) or
// stands 65,000 or more off 0.
//
// Below 2^16 a float is within 2^-9 of the decimal it was read from, and the float sum of it and a whole
// offset within 2^-9 of the exact sum: within 0.004 in all, so "%.2f" of the float sum, which rounds to
// the nearest hundredth, prints exactly these hundredths, with the same sign.
inline bool SumInHundredths(const PlainDecimal& d, float offset, int64_t* hundredths) {
    static constexpr uint32_t kScale[] = {100, 10, 1};
    constexpr int64_t kLimit = 6500000;
    if (d.after > 2 || !(offset > -65000.0f && offset < 65000.0f) || offset != (float)(int32_t)offset) return false;
    const int64_t value = (int64_t)d.digits * kScale[d.after];
    if (value >= kLimit) return false;
    const int64_t sum = (d.negative ? -value : value) + (int64_t)(int32_t)offset * 100;
    if (sum == 0 || sum <= -kLimit || sum >= kLimit) return false;
    *hundredths = sum;
    return true;
}

// Writes hundredths (less than 65,000 whole) as "%.2f" does at o, which has room for it ("-64999.99").
inline char* WriteHundredths(char* o, int64_t hundredths) {
    if (hundredths < 0) *o++ = '-';
    const uint32_t u = (uint32_t)(hundredths < 0 ? -hundredths : hundredths);
    const uint32_t whole = u / 100, part = u % 100;
    const int count = whole < 10 ? 1 : whole < 100 ? 2 : whole < 1000 ? 3 : whole < 10000 ? 4 : 5;
    uint32_t w = whole;
    for (int k = count - 1; k >= 0; --k) {
        o[k] = (char)('0' + w % 10);
        w /= 10;
    }
    o += count;
    o[0] = '.';
    o[1] = (char)('0' + part / 10);
    o[2] = (char)('0' + part % 10);
    return o + 3;
}

// Writes one coordinate of a move as its "%.Nf" does; false when it does not fit before last.
inline bool WriteCoordinate(char*& o, char* last, const PlainDecimal& d, float offset, int precision) {
    int64_t hundredths = 0;
    if (precision == 2 && last - o > 12 && SumInHundredths(d, offset, &hundredths)) {
        o = WriteHundredths(o, hundredths);
        return true;
    }
    if (d.after > 10) return false;
    return PrintShortFixed(o, last, (double)(float)(PlainDecimalValue(d) + offset), precision);
}

// The move rewritten into out, or -1 when it is not a plain move (the table then reads it).
long ReplayPlainMove(const MoveForm& m, const char* command, const char* end, float a, float b, char* out,
                     size_t size) {
    const char* t = command + m.leadLength;
    PlainDecimal x{}, y{};
    const char* stop = nullptr;
    if (!ReadPlainDecimal(t, end, &x, &stop) || stop >= end || *stop != m.separator) return -1;
    if (!ReadPlainDecimal(stop + 1, end, &y, &stop) || stop >= end || *stop != m.end) return -1;
    if (size <= m.leadLength) return -1;
    char* o = out;
    char* const last = out + size - 1;  // room for the zero
    for (size_t k = 0; k < m.leadLength; ++k) *o++ = m.lead[k];
    if (!WriteCoordinate(o, last, x, a, m.precision) || o >= last) return -1;
    *o++ = m.separator;
    if (!WriteCoordinate(o, last, y, b, m.precision) || o >= last) return -1;
    *o++ = m.end;
    *o = '\0';
    return o - out;
}

}  // namespace

long ReplayCommand(const char* command, long length, const CommandLanguage& language, float a, float b, char* out,
                   size_t size) {
    const int16_t column = language.commandColumn;
    if (column >= 0 && column < kCommandColumns) {
        const MoveForms& forms = TheMoveForms();
        const char* end = command + length;
        for (const MoveForm* m : {&forms.up[column], &forms.down[column]}) {
            if (!m->usable || (size_t)length <= m->leadLength) continue;
            size_t k = 0;
            while (k < m->leadLength && command[k] == m->lead[k]) ++k;
            if (k < m->leadLength) continue;
            const long n = ReplayPlainMove(*m, command, end, a, b, out, size);
            if (n >= 0) return n;
            break;
        }
    }
    return ReplayCommandByTable(command, length, language, a, b, out, size);
}

long ReplayCommandByTable(const char* command, long length, const CommandLanguage& language, float a, float b,
                          char* out, size_t size) {
    const int16_t column = language.commandColumn;
    Value values[9];
    const char* end = command + length;
    for (const Recognition& r : kRecognitions) {
        if (r.arcForm != kAnyForm && r.arcForm != (int8_t)language.arcForm) continue;
        const char* form = commandTbl[r.parse][column];
        if (r.values == 0) {
            if (!BeginsWith(command, form)) continue;
            const char* emitted = commandTbl[r.emit][column];
            size_t n = std::strlen(emitted);
            if (n >= size) return -1;
            std::memcpy(out, emitted, n + 1);
            return (long)n;
        }
        if (form[0] == '\0' || ScanForm(command, end, form, values, r.values) != r.values) continue;
        for (int k = 0; k + 1 < r.values; ++k) {
            if (!(r.offset & (1u << k))) continue;
            values[k].real = (float)((float)values[k].real + a);
            values[k + 1].real = (float)((float)values[k + 1].real + b);
        }
        return PrintForm(out, size, commandTbl[r.emit][column], values, r.values);
    }
    return -1;
}

namespace {

// The commands of a copy are read in the spool's order a batch at a time, rewritten on the threads, and sent
// in that order by the caller, which alone asks the host and the port. A batch keeps copies of the reader's
// windows as they stood (the forms are read up to a command's terminator and sometimes past it, and see
// there what they would see in the window), each command's place in them and, for a command the window was
// refilled for, the position the progress shows there.
class ReplayBatch {
public:
    static constexpr size_t kBytes = 1 << 21;  // of the spool a batch reads before it is rewritten

    // A batch holds a few MiB: its places fit in 32 bits, a command (at most a window) in 16.
    static_assert(kSpoolWindowSize < INT16_MAX, "a command's length in 16 bits");
    struct Command {
        int64_t position = 0;  // after a refill: bytes of the job replayed before the command
        uint32_t at = 0;       // in the copied windows
        uint32_t out = 0;      // where its rewritten text lies in its part's output
        int32_t written = -1;  // that text's length; -1: no form reads the command
        int16_t length = 0;
        uint8_t part = 0;
        bool refilled = false;
    };

    void Clear() {
        fText.clear();
        fCommands.clear();
        fRead = 0;
        last = false;
        readError = 0;
    }
    // Reads commands until the batch is full or the spool ends (last), or a read fails (readError).
    void Read(SpoolCommandReader& reader, int64_t done) {
        Clear();
        while (fRead < kBytes) {
            SpoolCommand command;
            readError = reader.Next(&command);
            if (readError != 0 || command.length == 0) {
                last = true;
                return;
            }
            Add(reader, command, done + reader.Consumed() - command.length);
        }
    }
    // Starts rewriting every command with the copy's offset, in parts on the threads, and, unless the spool
    // ended, reading the next batch from the reader in a part of its own, beside them; the threads' Finish
    // waits for both. The reader is the read's alone until then.
    void BeginRewrite(HelperThreads& threads, const CommandLanguage& language, float a, float b, ReplayBatch& next,
                      SpoolCommandReader& reader, int64_t done) {
        // As many parts as there are threads beside the caller, the read among them, so that none waits for
        // the caller, who sends meanwhile.
        const int room = std::max(1, threads.Beside() - (last ? 0 : 1));
        const int parts = std::min(room, threads.PartsFor(fCommands.size(), 512));
        if ((int)fOut.size() < parts) fOut.resize((size_t)parts);
        const int all = last ? parts : parts + 1;
        const size_t count = fCommands.size();
        threads.Begin(
            all, (size_t)all, [this, &language, a, b, parts, count, &next, &reader, done](int k, size_t, size_t) {
                if (k == parts) {
                    next.Read(reader, done);
                    return;
                }
                std::vector<char>& out = fOut[(size_t)k];
                size_t fill = 0;
                const size_t first = count * (size_t)k / (size_t)parts, end = count * (size_t)(k + 1) / (size_t)parts;
                for (size_t i = first; i < end; ++i) {
                    Command& c = fCommands[i];
                    if (out.size() < fill + ReplayOutput::kRoom)
                        out.resize(std::max(out.size() * 2, fill + ReplayOutput::kRoom));
                    c.part = (uint8_t)k;
                    c.out = (uint32_t)fill;
                    c.written = (int32_t)ReplayCommand(fText.data() + c.at, c.length, language, a, b, out.data() + fill,
                                                       ReplayOutput::kRoom);
                    if (c.written > 0) fill += (size_t)c.written;
                }
            });
    }
    const std::vector<Command>& Commands() const { return fCommands; }
    const char* Rewritten(const Command& c) const { return fOut[(size_t)c.part].data() + c.out; }

    bool last = false;  // the spool ended after the batch, or could not be read further (readError)
    int32_t readError = 0;

private:
    // A command just read from the reader.
    void Add(const SpoolCommandReader& reader, const SpoolCommand& command, int64_t position) {
        if (command.refilled || fCommands.empty()) {
            fWindow = fText.size();
            fText.append(reader.Window(), (size_t)reader.WindowLength() + 1);  // with its zero
        }
        Command c;
        c.at = (uint32_t)(fWindow + (size_t)(command.text - reader.Window()));
        c.length = (int16_t)command.length;
        c.refilled = command.refilled;
        c.position = position;
        fCommands.push_back(c);
        fRead += (size_t)command.length;
    }

    std::string fText;
    size_t fWindow = 0;  // where the current window's copy starts in fText
    size_t fRead = 0;    // spool bytes in the batch
    std::vector<Command> fCommands;
    std::vector<std::vector<char>> fOut;  // each part's rewritten commands
};

}  // namespace

void PlotPlot() {
    const CommandLanguage& language = CurrentCommandLanguage();
    const int16_t column = language.commandColumn;
    const bool rightBottom = IsRightBottomOrigin();
    const bool tomboMode = IsTomboMode();
    const bool tileList = IsTileList();
    const bool autoCut = IsAutoCutMode();
    float pitchAcross = g->originalWidth * g->scaleX / 100 + g->horizontalSpace;
    float pitchDown = g->originalHeight * g->scaleY / 100 + g->verticalSpace;
    if (g->frame) {
        pitchAcross += 2 * g->frameMarginWidth;
        pitchDown += 2 * g->frameMarginHeight;
    }
    const int64_t across = g->repeatCountH > 0 ? g->repeatCountH : 0;
    const int64_t down = g->repeatCountV > 0 ? g->repeatCountV : 0;

    int32_t err = WithExceptionFrame([&] {
        long spoolSize = 0;
        Exception(GetSpoolSize(&spoolSize));
        const int64_t size = spoolSize;
        // Copies × copies × bytes passes 32 bits on long jobs: counted in 64 and scaled for the bar.
        const int64_t total = across * down * size;
        OpenProgress();
        const char* terminator = commandTbl[kCmdTerminator][column];
        const char* plotting = Tag2Msg("<kPlottingMsg>");
        ProgressPace pace;
        // Three batches: while one is sent, the threads rewrite the next and read the one after. The threads
        // go first at the end, having finished what they were given.
        ReplayBatch batches[3];
        HelperThreads threads;

        for (int64_t r = 0; r < down; ++r) {
            if (autoCut && !tileList && g->cutConditionKind != 6 && g->autoCutLineCut && r > 0) {
                // The cut lies in the middle of the gap above the row.
                Value v{false, ConvPlotUnit((float)r * pitchDown + g->layoutOriginY - 0.5f * g->verticalSpace), 0};
                SendFormatted(1, commandTbl[kCmdAutoCutPosition][column], &v, 1);
            }
            for (int64_t c = 0; c < across; ++c) {
                float vertical = ConvPlotUnit((float)r * pitchDown);
                float horizontal = ConvPlotUnit((float)c * pitchAcross);
                if (!tomboMode) {
                    vertical += ConvPlotUnit(kCopyMargin);
                    horizontal += ConvPlotUnit(kCopyMargin);
                }
                const float a = rightBottom ? vertical : horizontal;
                const float b = rightBottom ? horizontal : vertical;

                SpoolCommandReader reader(terminator[0]);
                Exception(reader.Start());
                const int64_t done = across * size * r + size * c;
                ReplayOutput output;
                // A copy left early (an error, Cancel) waits for what the threads were given: they read the
                // reader and the batches.
                struct Running {
                    HelperThreads& threads;
                    bool on = false;
                    void Finish() {
                        on = false;
                        threads.Finish();
                    }
                    ~Running() {
                        if (!on) return;
                        try {
                            threads.Finish();
                        } catch (const std::bad_alloc&) {
                            // the copy is given up
                        }
                    }
                } running{threads};
                batches[0].Read(reader, done);
                batches[0].BeginRewrite(threads, language, a, b, batches[1], reader, done);
                running.on = true;
                for (int k = 0;; k = (k + 1) % 3) {
                    ReplayBatch& batch = batches[k];
                    running.Finish();
                    if (!batch.last) {
                        batches[(k + 1) % 3].BeginRewrite(threads, language, a, b, batches[(k + 2) % 3], reader, done);
                        running.on = true;
                    }
                    for (const ReplayBatch::Command& command : batch.Commands()) {
                        if (command.refilled) output.Flush();
                        // Cancelled while the plotter held a write that it then took: the job ends with its trailer.
                        if (PortCancelled()) return;
                        // At a refill of the window (every few hundred commands), when the pace says so.
                        if (command.refilled && pace.Due()) {
                            const int64_t position = command.position;
                            long values[3] = {(long)(across * r + c + 1), (long)(across * down),
                                              total > 0 ? (long)(position * 100 / total) : 0};
                            char text[512];
                            FillIntegerPlaceholders(plotting, values, 3, text, sizeof text);
                            SetProgressText(text);
                            int32_t current = 0, maximum = 0;
                            ScaleProgress(position, total, &current, &maximum);
                            UpdateProgress(current, maximum);
                            if (ProgressCancel()) {
                                // The user stopped: nothing more is sent, the job ends with its trailer, which the
                                // plotter is given the Cancel's grace to take.
                                PortNoteCancel();
                                return;
                            }
                        }
                        if (command.written < 0) {
                            output.Flush();
                            Exception(kUnknownErr);
                        }
                        std::memcpy(output.Room(), batch.Rewritten(command), (size_t)command.written);
                        output.Commit(command.written);
                    }
                    if (batch.readError != 0) {
                        output.Flush();
                        Exception(batch.readError);
                    }
                    if (batch.last) break;
                }
                output.Flush();
            }
            Exception(PlotDataOut((long)std::strlen(terminator), terminator, 0));
        }

        if (autoCut && !tileList) {
            float v = tomboMode ? g->sheetHeight + g->autoCutPosition
                                : (float)down * pitchDown + g->layoutOriginY - g->verticalSpace + g->autoCutPosition +
                                      kCopyMargin;
            Value value{false, ConvPlotUnit(v), 0};
            SendFormatted(0, commandTbl[kCmdAutoCutPosition][column], &value, 1);
        }

        if (g->headMove && !autoCut && !tomboMode && IsTileLast()) {
            const bool renewal = IsRZModel() && g->headMoveOriginRenewal && CurrentCommandLanguage().sheetFeed;
            float h = GetPlotterOriginH() + g->headMoveWidthAdder;
            if (CnvStrCmp(g->headMoveWidthType, "<kHeadMoveWidthMaxType>") == 0) {
                h += (float)across * pitchAcross - g->horizontalSpace + g->layoutOriginX;
                if (h > GetPlotterMaxH()) h = (float)GetPlotterMaxH();
            }
            if (renewal) h = GetPlotterOriginH();
            float v = GetPlotterOriginV() + g->headMoveHeightAdder;
            if (CnvStrCmp(g->headMoveHeightType, "<kHeadMoveHeightMaxType>") == 0) {
                v += (float)down * pitchDown - g->verticalSpace + g->layoutOriginY;
                if (v > GetPlotterMaxV()) v = (float)GetPlotterMaxV();
            }
            Value move[2] = {{false, ConvPlotUnit(rightBottom ? v : h), 0},
                             {false, ConvPlotUnit(rightBottom ? h : v), 0}};
            SendFormatted(0, commandTbl[kCmdPenUpMove][column], move, 2);
            if (renewal && !(IsPrintCutModel() && IsCut6Cut7Model())) {
                float f = (float)move[0].real * GetStepSize() - GetPlotterOriginV() * kMillimetresPerPointF;
                if (std::fabs(f) > 1.0f) {
                    Value feed{false, f, 0};
                    SendFormatted(0, commandTbl[kCmdFeed][column], &feed, 1);
                }
            }
        }
        // The progress stays up while the plotter takes the end of the job: the job's close closes it
        // (PortCloseAfterJob), so that its elapsed time runs on.
    });
    if (err) {
        CloseProgress();
        Exception(err);
    }
}

int32_t WriteFrameCommand(int16_t column) {
    if (!g->frame) return 0;
    return WithExceptionFrame([&] {
        char condition[kConditionCommandSize] = "";
        Exception(MakeCutConditionCommand(nullptr, 0, condition));
        Exception(WritePlotData(condition, (long)std::strlen(condition)));

        const float x0 = GetPlotterOriginH() + g->layoutOriginX;
        const float y0 = GetPlotterOriginV() + g->layoutOriginY;
        const float x1 = x0 + g->originalWidth * g->scaleX / 100 + 2 * g->frameMarginWidth;
        const float y1 = y0 + g->originalHeight * g->scaleY / 100 + 2 * g->frameMarginHeight;
        const bool rb = IsRightBottomOrigin();
        const float aLo = rb ? y0 : x0, aHi = rb ? y1 : x1, bLo = rb ? x0 : y0, bHi = rb ? x1 : y1;
        const float aMid = (aHi - aLo) * 0.5f + aLo, bMid = (bHi - bLo) * 0.5f + bLo;
        const float m = g->markSize, mw = g->frameMarginWidth, mh = g->frameMarginHeight;
        const bool marks = !IsTileList();

        std::string text;
        auto pu = [&](float a, float b) { AppendMove(text, column, kCmdPenUpMove, a, b, kFrameTextSize); };
        auto pd = [&](float a, float b) { AppendMove(text, column, kCmdPenDownMove, a, b, kFrameTextSize); };
        const bool centre = marks && g->centerMark, corner = marks && g->cornerMark;
        if (centre && mh >= m) {
            pu(aHi, bMid);
            pd(aHi - m, bMid - m);
            pd(aHi - m, bMid + m);
            pd(aHi, bMid);
        }
        if (corner && mh >= m && mw >= m) {
            pu(aHi - m, bHi);
            pd(aHi - m, bHi - m);
            pd(aHi, bHi - m);
        }
        if (centre && mw >= m) {
            pu(aMid, bHi);
            pd(aMid - m, bHi - m);
            pd(aMid + m, bHi - m);
            pd(aMid, bHi);
        }
        if (corner && mw >= m && mh >= m) {
            pu(aLo, bHi - m);
            pd(aLo + m, bHi - m);
            pd(aLo + m, bHi);
        }
        if (centre && mh >= m) {
            pu(aLo, bMid);
            pd(aLo + m, bMid - m);
            pd(aLo + m, bMid + m);
            pd(aLo, bMid);
        }
        if (corner && mw >= m && mh >= m) {
            pu(aLo, bLo + m);
            pd(aLo + m, bLo + m);
            pd(aLo + m, bLo);
        }
        if (centre && mw >= m) {
            pu(aMid, bLo);
            pd(aMid - m, bLo + m);
            pd(aMid + m, bLo + m);
            pd(aMid, bLo);
        }
        if (corner && mw >= m && mh >= m) {
            pu(aHi - m, bLo);
            pd(aHi - m, bLo + m);
            pd(aHi, bLo + m);
        }
        pu(aHi, bLo);
        pd(aHi, bHi);
        pd(aLo, bHi);
        pd(aLo, bLo);
        pd(aHi, bLo);
        pu(aHi, bLo);
        WriteSpool(text);
    });
}

// Appends the square of one tile mark, mapped to plot space, to text.
static void SetTileMarkCommand(const AIRealMatrix* matrix, std::string& text, int16_t column, AIRealRect* rect) {
    if (!gLayoutHooks.haveTileMark(rect)) return;
    gLayoutHooks.getTileMarkRect(rect, rect);
    MatrixXformRect(matrix, rect, rect);
    const size_t limit = (size_t)-1;
    const float l = (float)rect->left, t = (float)rect->top, r = (float)rect->right, b = (float)rect->bottom;
    // Each point is converted on its own: ConvPlotUnit takes points.
    AppendMove(text, column, kCmdPenUpMove, l, t, limit);
    AppendMove(text, column, kCmdPenDownMove, r, t, limit);
    AppendMove(text, column, kCmdPenDownMove, r, b, limit);
    AppendMove(text, column, kCmdPenDownMove, l, b, limit);
    AppendMove(text, column, kCmdPenDownMove, l, t, limit);
}

int32_t WriteTileMarkCommand(const AIRealMatrix* matrix, int16_t column) {
    if (!IsTileList() || !g->tilMark) return 0;
    return WithExceptionFrame([&] {
        char condition[kConditionCommandSize] = "";
        Exception(MakeCutConditionCommand(nullptr, 0, condition));
        Exception(WritePlotData(condition, (long)std::strlen(condition)));
        std::string text;
        const TileTableFormat& tile = g->tileList[g->currentTile];
        for (const AIRealRect& stored : tile.tileMarkRect) {
            AIRealRect rect = stored;
            SetTileMarkCommand(matrix, text, column, &rect);
        }
        text += commandTbl[kCmdPenUp][column];
        WriteSpool(text);
    });
}

int32_t TilingAutoCut(float position) {
    if (!IsAutoCutModel() || !CurrentCommandLanguage().autoCut) return 0;
    int32_t err = WithExceptionFrame([&] {
        Exception(PortOpen());
        WriteBufferClear();
        const char* initialize = commandTbl[kCmdInitialize][0];
        Exception(PlotDataOut((long)std::strlen(initialize), initialize, 0));
        Value v{false, ConvPlotUnit(position + g->autoCutPosition), 0};
        SendFormatted(0, commandTbl[kCmdAutoCutPosition][0], &v, 1);
        const char* end = commandTbl[kCmdAutoCutEnd][0];
        Exception(PlotDataOut((long)std::strlen(end), end, 0));
    });
    return PortCloseAfterJob(err);
}
