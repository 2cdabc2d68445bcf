// The command table of the plotter languages: TPL-IIc (shared with HP-GL) and TPL-Ic.
//
// Command reference, TPL-IIc / HP-GL column (";" ends a command):
//   IN;IP0,0,1,1;  initialise              PU x,y / PD x,y   pen up / down move (plotter units)
//   OH;  ask origin and sheet limits       OI; ZI;           ask identity
//   JO;  ask measured register-mark span   JS / JD / JR / JI register-mark area, search, repeat, ID
//   SP n  tool   VS s,n speed   ZF p,n pressure   ZO o blade offset   ZG c,k theta correction
//   ZX  feed before cutting   !PG feed after the head move   JA / JP / JE automatic sheet cut
//   ZC mx,my,ex,ey  arc through a middle point   AA cx,cy,360  full circle   ZS  three-point spline
//   ZD0,r spline resolution   DF1; reset condition   JW / JZ / JM / JV  milling thickness, depth,
//   spindle, Z speed   NR-1; micro-joint cut   IW  window   "GT" 01 80 / "GT" 01 00  print-and-cut frame
// TPL-Ic column (ETX, 0x03, ends a command): "=" ETX ETX initialise, M/D pen up/down move,
//   "*" d,sx,sy,ex,ey,cx,cy arc with direction and centre, O0,0 / E0,0 pen up / down,
//   "=" CR CR "U" sheet query.
// Row 37 is the arc record that only the spool holds, rewritten into an arc before the replay.
#include "CommandTable.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Predicates.h"

#define ETX "\x03"

const char* const commandTbl[kCommandCount][kCommandColumns] = {
    /* 0 */ {"IN;IP0,0,1,1;", "=" ETX ETX},
    /* 1 */ {"ZB1;", ""},
    /* 2 */ {"PU%.2f,%.2f;", "M%.2f,%.2f" ETX},
    /* 3 */ {"PU%f,%f;", "M%f,%f" ETX},
    /* 4 */ {"PD%.2f,%.2f;", "D%.2f,%.2f" ETX},
    /* 5 */ {"PD%f,%f;", "D%f,%f" ETX},
    /* 6 */ {"OH;", "=\r\rU"},
    /* 7 */ {"!PG%.2f;", ""},
    /* 8 */ {";", ETX},
    /* 9 */ {"JO;", ""},
    /* 10 */ {"JS%.0f,%.0f;", ""},
    /* 11 */ {"JS%.0f,%.0f,%d;", ""},
    /* 12 */ {"JC;", ""},
    /* 13 */ {"JD%d,%d;", ""},
    /* 14 */ {"JR%d,%d,%d;", ""},
    /* 15 */ {"JI%d,%d;", ""},
    /* 16 */ {"SP%d;", ""},
    /* 17 */ {"SP%hd;", ""},
    /* 18 */ {"VS%d,%d;", ""},
    /* 19 */ {"VS%hd,%hd;", ""},
    /* 20 */ {"ZF%d,%d;", ""},
    /* 21 */ {"ZF%hd,%hd;", ""},
    /* 22 */ {"ZO%.2f;", ""},
    /* 23 */ {"ZO%f;", ""},
    /* 24 */ {"ZX%.2f;", ""},
    /* 25 */ {"ZC%.2f,%.2f,%.2f,%.2f;", "*%d,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f" ETX},
    /* 26 */ {"ZC%f,%f,%f,%f;", "*%d,%f,%f,%f,%f,%f,%f" ETX},
    /* 27 */ {"PU;", "O0,0" ETX},
    /* 28 */ {"PD;", "E0,0" ETX},
    /* 29 */ {"PA;", ""},
    /* 30 */ {"PR;", ""},
    /* 31 */ {"JA%d,%d;", ""},
    /* 32 */ {"JP%.2f;", ""},
    /* 33 */ {"JE;", ""},
    /* 34 */ {"PR;PU0,0;SP0", ""},
    /* 35 */ {"AA%.2f,%.2f,%.2f;", ""},
    /* 36 */ {"AA%f,%f,%f;", ""},
    /* 37 */ {"ZCAA%d,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf;", "ZCAA%d,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf" ETX},
    /* 38 */ {"IW%.2f,%.2f,%.2f,%.2f;", ""},
    /* 39 */ {"ZS%.2f,%.2f,%.2f,%.2f,%.2f,%.2f;", ""},
    /* 40 */ {"ZS%f,%f,%f,%f,%f,%f;", ""},
    /* 41 */ {"ZD0,%.1f;", ""},
    /* 42 */ {"ZD0,%f;", ""},
    /* 43 */ {"OI;", ""},
    /* 44 */ {"ZI;", ""},
    /* 45 */ {"ZG%.1f,%d;", ""},
    /* 46 */ {"ZG%f,%hd;", ""},
    /* 47 */ {"DF1;", ""},
    /* 48 */ {"JZ%d;", ""},
    /* 49 */ {"JZ%hd;", ""},
    /* 50 */ {"JM%d;", ""},
    /* 51 */ {"JM%hd;", ""},
    /* 52 */ {"JW%d;", ""},
    /* 53 */ {"JW%hd;", ""},
    /* 54 */ {"JH;", ""},
    /* 55 */ {"VS%.1f,%d;", ""},
    /* 56 */ {"VS%f,%hd;", ""},
    /* 57 */ {"NR-1;", ""},
    /* 58 */ {"JV%d;", ""},
    /* 59 */ {"JV%hd;", ""},
    // Raw frames, always sent with a length of 4: the fourth byte of row 61 is the terminating zero.
    /* 60 */ {"GT\x01\x80", ""},
    /* 61 */ {"GT\x01", ""},
    /* 62 */ {"JL;", ""},
    /* 63 */ {"JD%d,%d,%d;", ""},
    /* 64 */ {"JD%d,%d,%d,%d,%d,%d,%d;", ""},
};

static_assert(sizeof commandTbl / sizeof commandTbl[0] == kCommandCount, "the table has 65 rows");

int16_t GetCommandIndex() { return CurrentCommandLanguage().commandColumn; }

const char* CommandTbl(int16_t row) { return commandTbl[row][GetCommandIndex()]; }

namespace {

// Decimal digits of v (0 for 0): from the count of its bits, 1233 / 4096 being just above log10(2), and one
// comparison with the power of ten that count gives.
inline int DigitCount(uint32_t v) {
    static constexpr uint32_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    const int t = ((32 - __builtin_clz(v | 1)) * 1233) >> 12;
    return t - (v < kPowers[t]) + 1;
}

inline int DigitCount(uint64_t v) {
    static constexpr uint64_t kPowers[] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull,
                                           1000000000000000000ull,
                                           10000000000000000000ull};
    const int t = ((64 - __builtin_clzll(v | 1)) * 1233) >> 12;
    return t - (v < kPowers[t]) + 1;
}

// Writes units as a fixed text with P digits after the point (units / 10^P before it, at least one digit)
// at w, when it fits before last: its length is counted first, then the digits go in from the end two at
// a time from a table. Every divisor is a constant, so no division instruction runs; values that fit 32
// bits take 32-bit arithmetic. Returns the text's end, or nullptr when it does not fit.
template <int P, typename U>
char* WriteFixedUnits(char* w, const char* last, U units) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    int digits = DigitCount(units);
    if (digits < P + 1) digits = P + 1;  // "0.05", and "0" for 0
    const int length = digits + (P > 0 ? 1 : 0);
    if (last - w < length) return nullptr;
    char* const end = w + length;
    char* d = end;
    U v = units;
    for (int k = P; k >= 2; k -= 2) {
        const unsigned pair = (unsigned)(v % 100);
        v /= 100;
        d -= 2;
        d[0] = kPairs[2 * pair];
        d[1] = kPairs[2 * pair + 1];
    }
    if (P % 2 == 1) {
        *--d = (char)('0' + v % 10);
        v /= 10;
    }
    if (P > 0) *--d = '.';
    while (d - w >= 2) {
        const unsigned pair = (unsigned)(v % 100);
        v /= 100;
        d -= 2;
        d[0] = kPairs[2 * pair];
        d[1] = kPairs[2 * pair + 1];
    }
    if (d > w) *--d = (char)('0' + v);
    return end;
}

template <int P>
char* WriteFixed(char* w, const char* last, uint64_t units) {
    return units <= UINT32_MAX ? WriteFixedUnits<P>(w, last, (uint32_t)units) : WriteFixedUnits<P>(w, last, units);
}

}  // namespace

// Prints a value that a float holds as "%.Nf" does for N up to 8: the value times 10^N is exact in a double
// (24 bits times at most 27), so rounding it half to even gives printf's digits. Others: false.
bool PrintShortFixed(char*& o, char* last, double x, int precision) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (precision < 0 || precision > 8 || !(std::fabs(x) < 1e9) || (double)(float)x != x) return false;
    // Half to even in the current rounding mode, as nearbyint does: below 2^52 adding and taking away 2^52
    // rounds to a whole number; from 2^52 on every double is whole already.
    constexpr double kTwo52 = 4503599627370496.0;
    double scaled = std::fabs(x) * kPowers[precision];
    if (scaled < kTwo52) scaled = (scaled + kTwo52) - kTwo52;
    const uint64_t units = (uint64_t)scaled;
    char* w = o;
    if (std::signbit(x)) {
        if (w >= last) return false;
        *w++ = '-';
    }
    switch (precision) {
        case 0: w = WriteFixed<0>(w, last, units); break;
        case 1: w = WriteFixed<1>(w, last, units); break;
        case 2: w = WriteFixed<2>(w, last, units); break;
        case 3: w = WriteFixed<3>(w, last, units); break;
        case 4: w = WriteFixed<4>(w, last, units); break;
        case 5: w = WriteFixed<5>(w, last, units); break;
        case 6: w = WriteFixed<6>(w, last, units); break;
        case 7: w = WriteFixed<7>(w, last, units); break;
        default: w = WriteFixed<8>(w, last, units); break;
    }
    if (w == nullptr) return false;
    o = w;
    return true;
}

namespace {

// The table's rows hold only "%d", "%hd", "%f", "%lf" and "%.Nf": those are written here with
// to_chars, which gives printf's digits exactly (correctly rounded, the same "nan", "inf" and "-0.00")
// at a fraction of its cost; plot data writes one for every point of every path. Returns -1 when the
// text does not fit and -2 for a form that holds anything else, which then goes to the C library.
long FormatTableForm(char* out, size_t size, const char* format, va_list args) {
    if (size == 0) return -1;
    char* o = out;
    char* const last = out + size - 1;  // room for the zero
    for (const char* f = format; *f != '\0';) {
        if (*f != '%') {
            if (o >= last) return -1;
            *o++ = *f++;
            continue;
        }
        ++f;
        std::to_chars_result r{};
        if (f[0] == 'd') {
            r = std::to_chars(o, last, va_arg(args, int));
            f += 1;
        } else if (f[0] == 'h' && f[1] == 'd') {
            r = std::to_chars(o, last, (int)(short)va_arg(args, int));
            f += 2;
        } else if (f[0] == 'f' || (f[0] == 'l' && f[1] == 'f')) {
            r = std::to_chars(o, last, va_arg(args, double), std::chars_format::fixed, 6);
            f += f[0] == 'f' ? 1 : 2;
        } else if (f[0] == '.' && f[1] >= '0' && f[1] <= '9' && f[2] == 'f') {
            const double value = va_arg(args, double);
            const int precision = f[1] - '0';
            f += 3;
            if (PrintShortFixed(o, last, value, precision)) continue;
            r = std::to_chars(o, last, value, std::chars_format::fixed, precision);
        } else {
            return -2;
        }
        if (r.ec != std::errc()) return -1;
        o = r.ptr;
    }
    *o = '\0';
    return o - out;
}

}  // namespace

TwoValueForm::TwoValueForm(const char* format) : fFormat(format) {
    // plain text, "%.Nf", plain text, "%.Nf", plain text
    const char* f = format;
    for (int k = 0; k < 3; ++k) {
        const char* value = std::strchr(f, '%');
        if ((value == nullptr) != (k == 2)) return;
        fText[k] = f;
        fLength[k] = value != nullptr ? (size_t)(value - f) : std::strlen(f);
        if (value == nullptr) break;
        if (value[1] != '.' || value[2] < '0' || value[2] > '8' || value[3] != 'f') return;
        fPrecision[k] = value[2] - '0';
        f = value + 4;
    }
    fTakenApart = true;
}

long TwoValueForm::Format(char* out, size_t size, double x, double y) const {
    if (fTakenApart && size > 0) {
        char* o = out;
        char* const last = out + size - 1;  // room for the zero
        auto text = [&](int k) {
            if ((size_t)(last - o) < fLength[k]) return false;
            std::memcpy(o, fText[k], fLength[k]);
            o += fLength[k];
            return true;
        };
        if (text(0) && PrintShortFixed(o, last, x, fPrecision[0]) && text(1) &&
            PrintShortFixed(o, last, y, fPrecision[1]) && text(2)) {
            *o = '\0';
            return o - out;
        }
    }
    // values PrintShortFixed does not write, a text that does not fit, or a row of another shape
    return FormatCommand(out, size, fFormat, x, y);
}

long FormatCommand(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    long n = FormatTableForm(out, size, format, copy);
    va_end(copy);
    if (n == -2) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        const int printed = std::vsnprintf(out, size, format, args);
#pragma GCC diagnostic pop
        n = printed < 0 || (size_t)printed >= size ? -1 : printed;
    }
    va_end(args);
    if (n < 0 && size > 0) out[0] = '\0';
    return n;
}

#undef ETX
