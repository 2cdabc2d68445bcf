// Reads TPL-IIc, TPL-Ic and HP-GL command streams back into the knife's path.
//
// What a plotter of ours receives (the first coordinate is x, the second y, both in plotter units):
//   ";" family (TPL-IIc, HP-GL)        TPL-Ic (each command ends with ETX, 0x03)
//   IN;  IP0,0,1,1;  initialise         "=" ETX ETX  initialise
//   PUx,y;  PU;   move / lift the tool  Mx,y   move with the tool up; O0,0  lift the tool
//   PDx,y;  PD;   cut / lower the tool  Dx,y   cut with the tool down; E0,0  lower the tool
//   ZCmx,my,ex,ey;  arc from the head through m to e
//   AAcx,cy,a;      arc about c by a degrees, counter-clockwise when positive
//                                       *d,sx,sy,ex,ey,cx,cy  arc from s to e about c, d = 1 clockwise,
//                                                             -1 counter-clockwise; s = e a full circle
//   ZStx,ty,px,py,ex,ey;  three-point spline: tangent point, through point, end point
//   ZD0,r;  spline resolution           SPn; VSs,n; ZFp,n; ZOo; ZGc,k; DF1; JZ; JM; JW; JV  condition
//   ZXf; ZB1; JS; JD; JI; JR; IW; JA; JE;  job settings (TPL-IIc only)
//   JPp;  sheet cut at p (TPL-IIc only)  !PGf;  feed f millimetres (TPL-IIc only)  NR-1;  pause
//   OH; OI; ZI; JO;  queries            "=" CR CR "U"  sheet query
//   ";" alone ends a row of copies      ETX alone ends a row of copies
//   "GT" 01 80 / "GT" 01 00: print-and-cut begin and end, four bytes without a terminator.
#include "PlotInterpreter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace simplot {

namespace {

constexpr char kEtx = 0x03;
constexpr size_t kLongestCommand = 256;  // a longer run without a terminator is no command of ours
// The most points one recording is drawn with: a few hundred metres of cuts at the finest flatness. A
// stream of absurd arcs is refused instead of eating the machine's memory.
constexpr size_t kMostPoints = 20000000;
constexpr double kFarthest = 1e9;  // plotter units: 10 km at the finest step

struct Refusal {
    size_t offset;
    std::string message;
};

[[noreturn]] void Refuse(size_t offset, const std::string& command, const std::string& message) {
    std::string text = "offset " + std::to_string(offset);
    if (!command.empty()) text += " (" + ReadableBytes(command) + ")";
    throw Refusal{offset, text + ": " + message};
}

// A number as the plug-in prints it: optional sign, digits, optional decimals. "inf", "nan", exponents
// and empty fields are refused.
bool ParseNumber(const std::string& text, double* value) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) i++;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') i++, digits++;
    if (i < text.size() && text[i] == '.') {
        i++;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') i++, digits++;
    }
    if (digits == 0 || i != text.size()) return false;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    auto result = std::from_chars(first, text.data() + text.size(), *value);
    return result.ec == std::errc() && std::isfinite(*value);
}

bool ParseInteger(const std::string& text, long* value) {
    double d = 0;
    if (!ParseNumber(text, &d) || text.find('.') != std::string::npos) return false;
    if (d < -2147483648.0 || d > 2147483647.0) return false;
    *value = (long)d;
    return true;
}

std::vector<std::string> SplitFields(const std::string& args) {
    std::vector<std::string> fields;
    if (args.empty()) return fields;
    size_t start = 0;
    for (;;) {
        size_t comma = args.find(',', start);
        fields.push_back(args.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

double Distance(MmPoint a, MmPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Number of chords for a turn of |sweep| radians on radius r within the flatness f.
int ChordsForTurn(double r, double sweep, double f) {
    if (r <= f) return 1;
    double step = 2.0 * std::acos(std::max(-1.0, 1.0 - f / r));
    if (!(step > 0)) return 1;
    double n = std::ceil(std::fabs(sweep) / step);
    return (int)std::clamp(n, 1.0, 200000.0);
}

class Reader {
public:
    Reader(const std::string& bytes, const InterpretOptions& options) : fBytes(bytes), fOptions(options) {}

    Interpretation Run() {
        Interpretation result;
        try {
            size_t i = 0;
            while (i < fBytes.size()) i = Command(i);
            FinishJob(fBytes.size());
        } catch (const Refusal& refusal) {
            result.ok = false;
            result.error = refusal.message;
            result.errorOffset = refusal.offset;
        }
        result.jobs = std::move(fJobs);
        return result;
    }

private:
    // ---- jobs -------------------------------------------------------------------------------------
    void StartJob(size_t offset, PlotLanguage language) {
        FinishJob(offset);
        fJob = PlotJob{};
        fJob.language = language;
        fJob.stepMm = StepFor(language);
        fJob.begin = offset;
        fOpen = true;
        fStarted = false;
        fHavePosition = false;
        fDown = false;
        fTool = 0;
        fCondition.clear();
        fConditionRun = false;
        fOriginShift = 0;
    }

    void FinishJob(size_t offset) {
        if (!fOpen) return;
        fJob.end = offset;
        if (fJob.begin != fJob.end) fJobs.push_back(std::move(fJob));
        fJob = PlotJob{};
        fOpen = false;
    }

    double StepFor(PlotLanguage language) const {
        if (fOptions.stepMm > 0 && std::isfinite(fOptions.stepMm)) return fOptions.stepMm;
        return DefaultStepMm(language);
    }

    // The language a job of the given command family runs in, with the caller's choice checked.
    PlotLanguage LanguageOf(bool etxFamily, size_t offset, const std::string& command) const {
        PlotLanguage given = fOptions.language;
        if (given == PlotLanguage::kAuto) return etxFamily ? PlotLanguage::kTpl1c : PlotLanguage::kTpl2c;
        if ((given == PlotLanguage::kTpl1c) != etxFamily)
            Refuse(offset, command,
                   std::string(etxFamily ? "a TPL-Ic command" : "a \";\" command") + " in a " + LanguageName(given) +
                       " recording");
        return given;
    }

    // A job is open once something arrived; an initialisation after anything but queries and the
    // print-and-cut begin starts the next one.
    void EnsureJob(size_t offset, bool etxFamily, const std::string& command) {
        PlotLanguage language = LanguageOf(etxFamily, offset, command);
        if (!fOpen) StartJob(offset, language);
        if (fJob.language != language) {
            if (fStarted)
                Refuse(offset, command,
                       std::string("a ") + LanguageName(language) + " command in a " + LanguageName(fJob.language) +
                           " job");
            fJob.language = language;
            fJob.stepMm = StepFor(language);
        }
    }

    void Initialise(size_t offset, bool etxFamily, const std::string& command) {
        PlotLanguage language = LanguageOf(etxFamily, offset, command);
        if (!fOpen || fStarted) {
            StartJob(offset, language);
        } else {
            fJob.language = language;
            fJob.stepMm = StepFor(language);
        }
        fStarted = true;
        fHavePosition = false;
        fDown = false;
        AddEvent(JobEventKind::kSetting, offset, 0, command);
    }

    // Queries belong to the job they come in or before; they neither start nor end one.
    void Query(size_t offset, const std::string& command) {
        if (!fOpen)
            StartJob(offset, fOptions.language == PlotLanguage::kAuto ? PlotLanguage::kTpl2c : fOptions.language);
        AddEvent(JobEventKind::kQuery, offset, 0, command);
    }

    void AddEvent(JobEventKind kind, size_t offset, double value, const std::string& command) {
        fJob.events.push_back(JobEvent{kind, offset, value, ReadableBytes(command)});
    }

    // ---- geometry ---------------------------------------------------------------------------------
    MmPoint Mm(double x, double y) const { return MmPoint{x * fJob.stepMm + fOriginShift, y * fJob.stepMm}; }

    void RequirePosition(size_t offset, const std::string& command) const {
        if (!fHavePosition) Refuse(offset, command, "the head's position is not known: no move came before");
    }

    // Continues the last stroke when it ends where the head is with the same tool state; starts a new
    // one otherwise.
    KnifeStroke& CurrentStroke(size_t offset) {
        if (!fJob.strokes.empty()) {
            KnifeStroke& last = fJob.strokes.back();
            if (last.down == fDown && last.tool == fTool && last.condition == fCondition && !fNewStroke &&
                !last.points.empty() && last.points.back().x == fPosition.x && last.points.back().y == fPosition.y)
                return last;
        }
        fNewStroke = false;
        KnifeStroke stroke;
        stroke.down = fDown;
        stroke.tool = fTool;
        stroke.condition = fCondition;
        stroke.points.push_back(fPosition);
        stroke.offsets.push_back(offset);
        fJob.strokes.push_back(std::move(stroke));
        return fJob.strokes.back();
    }

    void LineTo(MmPoint to, size_t offset) {
        fStarted = true;
        fConditionRun = false;
        if (!fHavePosition) {
            // Only a move with the tool up may come first: it tells where the head is.
            fPosition = to;
            fHavePosition = true;
            return;
        }
        if (to.x == fPosition.x && to.y == fPosition.y) return;
        if (++fPoints > kMostPoints)
            Refuse(offset, std::string(), "the drawing exceeds " + std::to_string(kMostPoints) + " points");
        KnifeStroke& stroke = CurrentStroke(offset);
        stroke.points.push_back(to);
        stroke.offsets.push_back(offset);
        fPosition = to;
    }

    // An arc about `centre` from the head's position, turning by `sweep` radians (positive counter-
    // clockwise) and ending exactly at `end`. The radius goes over linearly from the start's to the end's,
    // so that an end a rounding away from the circle is still reached without a jump.
    void ArcTo(MmPoint centre, double sweep, MmPoint end, size_t offset) {
        MmPoint start = fPosition;
        double r0 = Distance(start, centre), r1 = Distance(end, centre);
        double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
        if (!std::isfinite(sweep)) Refuse(offset, std::string(), "the arc's sweep is not a number");
        // A sweep of many turns goes round the same circle again: one turn and what is left of the last
        // end where all of them end, and draw the same (a sweep of a million degrees took minutes and
        // gigabytes, one chord list per turn).
        const double turn = 2 * M_PI;
        if (std::fabs(sweep) > 2 * turn) sweep = std::copysign(turn + std::fmod(std::fabs(sweep), turn), sweep);
        // At least one chord every eighth of a turn, so that even a circle smaller than the flatness
        // stays a closed figure.
        int n = std::max(ChordsForTurn(std::max(r0, r1), sweep, fOptions.flatnessMm),
                         (int)std::ceil(std::fabs(sweep) / (M_PI / 4)));
        for (int k = 1; k < n; k++) {
            double t = (double)k / n;
            double a = a0 + sweep * t;
            double r = r0 + (r1 - r0) * t;
            LineTo(MmPoint{centre.x + r * std::cos(a), centre.y + r * std::sin(a)}, offset);
        }
        LineTo(end, offset);
    }

    // Arc from the head through `middle` to `end`.
    void ThreePointArc(MmPoint middle, MmPoint end, size_t offset, const std::string& command) {
        MmPoint p = fPosition;
        if (p.x == end.x && p.y == end.y)
            Refuse(offset, command, "an arc through a middle point back to its start has no one circle");
        double ax = middle.x - p.x, ay = middle.y - p.y, bx = end.x - p.x, by = end.y - p.y;
        double cross = ax * by - ay * bx;
        if (cross == 0) {
            double along = ax * bx + ay * by;
            if (along < 0 || along > bx * bx + by * by)
                Refuse(offset, command, "the middle point of the arc is not between its ends");
            LineTo(middle, offset);
            LineTo(end, offset);
            return;
        }
        // An arc so flat that it stays within the flatness of its two chords is drawn as them: its
        // centre would lie too far away to be computed with any precision.
        double c1 = std::hypot(ax, ay), c2 = std::hypot(end.x - middle.x, end.y - middle.y);
        double radius = c1 * c2 * std::hypot(bx, by) / (2 * std::fabs(cross));  // of the circle through all three
        double longer = std::max(c1, c2);
        if (longer * longer / (8 * radius) <= fOptions.flatnessMm) {
            LineTo(middle, offset);
            LineTo(end, offset);
            return;
        }
        double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
        double d = 2 * cross;
        MmPoint centre{p.x + (by * a2 - ay * b2) / d, p.y + (ax * b2 - bx * a2) / d};
        double s = std::atan2(p.y - centre.y, p.x - centre.x);
        double e = std::atan2(end.y - centre.y, end.x - centre.x);
        double sweep = e - s;
        if (cross > 0) {  // counter-clockwise through the middle
            while (sweep <= 0) sweep += 2 * M_PI;
        } else {
            while (sweep >= 0) sweep -= 2 * M_PI;
        }
        ArcTo(centre, sweep, end, offset);
    }

    // Curve from the head through `through` to `end`: a parabola through the three points, split at
    // the through point in proportion to the chords. The plotter's spline passes through the same three
    // points; the tangent point only steers its start.
    void Spline(MmPoint through, MmPoint end, size_t offset) {
        MmPoint s = fPosition;
        double l0 = Distance(s, through), l1 = Distance(through, end);
        if (l0 == 0 || l1 == 0) {
            LineTo(through, offset);
            LineTo(end, offset);
            return;
        }
        double u = l0 / (l0 + l1);
        double w = 2 * u * (1 - u);
        MmPoint q{(through.x - (1 - u) * (1 - u) * s.x - u * u * end.x) / w,
                  (through.y - (1 - u) * (1 - u) * s.y - u * u * end.y) / w};
        double bend = std::hypot(s.x - 2 * q.x + end.x, s.y - 2 * q.y + end.y);
        auto at = [&](double t) {
            double v = 1 - t;
            return MmPoint{v * v * s.x + 2 * v * t * q.x + t * t * end.x,
                           v * v * s.y + 2 * v * t * q.y + t * t * end.y};
        };
        // Each side of the through point on its own, so that the through point itself is drawn.
        auto part = [&](double t0, double t1, MmPoint last) {
            double span = t1 - t0;
            int n = (int)std::clamp(std::ceil(span * std::sqrt(bend / (4 * fOptions.flatnessMm))), 1.0, 100000.0);
            for (int k = 1; k < n; k++) LineTo(at(t0 + span * k / n), offset);
            LineTo(last, offset);
        };
        part(0, u, through);
        part(u, 1, end);
    }

    void SetPen(bool down) {
        fStarted = true;
        fConditionRun = false;
        if (fDown != down) fNewStroke = true;
        fDown = down;
    }

    void Condition(const std::string& command, int tool) {
        // A run of condition commands replaces the condition in force; "DF1" resets first.
        if (!fConditionRun) fCondition.clear();
        fConditionRun = true;
        fCondition += ReadableBytes(command);
        if (tool >= 0) fTool = tool;
        fNewStroke = true;
        fStarted = true;
    }

    // ---- reading ----------------------------------------------------------------------------------
    size_t Command(size_t i) {
        const unsigned char b = (unsigned char)fBytes[i];
        const size_t left = fBytes.size() - i;
        // Print-and-cut frames: four bytes, no terminator.
        if (b == 'G' && left >= 4 && fBytes[i + 1] == 'T' && fBytes[i + 2] == 0x01 &&
            ((unsigned char)fBytes[i + 3] == 0x80 || fBytes[i + 3] == 0x00)) {
            bool begin = (unsigned char)fBytes[i + 3] == 0x80;
            std::string frame = fBytes.substr(i, 4);
            if (fOptions.language == PlotLanguage::kTpl1c || fOptions.language == PlotLanguage::kHpgl)
                Refuse(i, frame,
                       std::string("print-and-cut frames are TPL-IIc only, not ") + LanguageName(fOptions.language));
            if (begin && fOpen && fStarted) FinishJob(i);
            EnsureJob(i, false, frame);
            AddEvent(begin ? JobEventKind::kPrintCutBegin : JobEventKind::kPrintCutEnd, i, 0, frame);
            return i + 4;
        }
        if (b == '=') {
            if (left >= 3 && fBytes[i + 1] == kEtx && fBytes[i + 2] == kEtx) {
                Initialise(i, true, fBytes.substr(i, 3));
                return i + 3;
            }
            if (left >= 4 && fBytes.compare(i, 4, "=\r\rU") == 0) {
                Query(i, fBytes.substr(i, 4));
                return i + 4;
            }
            Refuse(i, fBytes.substr(i, std::min<size_t>(left, 4)), "unknown TPL-Ic command");
        }
        if (b == ';' || b == kEtx) {
            EnsureJob(i, b == kEtx, fBytes.substr(i, 1));
            AddEvent(JobEventKind::kRowEnd, i, 0, fBytes.substr(i, 1));
            fConditionRun = false;
            return i + 1;
        }
        auto numeric = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; };
        if ((b == 'M' || b == 'D' || b == 'O' || b == 'E' || b == '*') && left >= 2 && numeric(fBytes[i + 1]))
            return EtxCommand(i);
        if (b == '!' || (b >= 'A' && b <= 'Z' && left >= 2 && fBytes[i + 1] >= 'A' && fBytes[i + 1] <= 'Z'))
            return SemicolonCommand(i);
        char shown[16];
        std::snprintf(shown, sizeof shown, "0x%02X", b);
        Refuse(i, std::string(), std::string("unexpected byte ") + shown + " where a command should begin");
    }

    // Finds the terminator of the command at i; a command without one is refused.
    size_t Terminator(size_t i, char terminator, char other) const {
        size_t limit = std::min(fBytes.size(), i + kLongestCommand);
        for (size_t j = i; j < limit; j++) {
            if (fBytes[j] == terminator) return j;
            if (fBytes[j] == other)
                Refuse(i, fBytes.substr(i, j + 1 - i), "command ended by the other language's terminator");
        }
        Refuse(i, fBytes.substr(i, std::min<size_t>(fBytes.size() - i, 24)),
               limit == fBytes.size() ? "the stream ends inside a command" : "command without a terminator");
    }

    std::vector<double> Numbers(size_t offset, const std::string& command, const std::string& args,
                                std::initializer_list<size_t> counts) const {
        std::vector<std::string> fields = SplitFields(args);
        if (std::find(counts.begin(), counts.end(), fields.size()) == counts.end()) {
            std::string expected;
            for (size_t c : counts) expected += (expected.empty() ? "" : " or ") + std::to_string(c);
            Refuse(offset, command, "expected " + expected + " values, got " + std::to_string(fields.size()));
        }
        std::vector<double> values;
        for (const std::string& f : fields) {
            double v = 0;
            if (!ParseNumber(f, &v)) Refuse(offset, command, "\"" + ReadableBytes(f) + "\" is not a number");
            if (std::fabs(v) > kFarthest) Refuse(offset, command, ReadableBytes(f) + " lies beyond any sheet");
            values.push_back(v);
        }
        return values;
    }

    std::vector<long> Integers(size_t offset, const std::string& command, const std::string& args,
                               std::initializer_list<size_t> counts) const {
        std::vector<std::string> fields = SplitFields(args);
        Numbers(offset, command, args, counts);  // counts and numbers checked with one message
        std::vector<long> values;
        for (const std::string& f : fields) {
            long v = 0;
            if (!ParseInteger(f, &v)) Refuse(offset, command, "\"" + ReadableBytes(f) + "\" is not a whole number");
            values.push_back(v);
        }
        return values;
    }

    size_t EtxCommand(size_t i) {
        size_t t = Terminator(i, kEtx, ';');
        std::string command = fBytes.substr(i, t + 1 - i);
        std::string args = fBytes.substr(i + 1, t - i - 1);
        char op = fBytes[i];
        EnsureJob(i, true, command);
        switch (op) {
            case 'M':
            case 'D': {
                std::vector<double> v = Numbers(i, command, args, {2});
                if (op == 'D') RequirePosition(i, command);
                SetPen(op == 'D');
                LineTo(Mm(v[0], v[1]), i);
                break;
            }
            case 'O':
            case 'E': {
                std::vector<double> v = Numbers(i, command, args, {2});
                if (v[0] != 0 || v[1] != 0)
                    Refuse(i, command, "only the tool-lift and tool-lower forms O0,0 and E0,0 are understood");
                SetPen(op == 'E');
                break;
            }
            case '*': {
                std::vector<double> v = Numbers(i, command, args, {7});
                if (v[0] != 1 && v[0] != -1) Refuse(i, command, "arc direction must be 1 or -1");
                RequirePosition(i, command);
                MmPoint start = Mm(v[1], v[2]), end = Mm(v[3], v[4]), centre = Mm(v[5], v[6]);
                double r0 = Distance(start, centre), r1 = Distance(end, centre);
                if (r0 == 0) Refuse(i, command, "arc of radius 0");
                if (std::fabs(r0 - r1) > 0.05 * std::max(r0, r1) + 2 * fJob.stepMm)
                    Refuse(i, command, "the end point is not on the circle through the start point");
                if (start.x != fPosition.x || start.y != fPosition.y) LineTo(start, i);  // the head goes to the start
                double s = std::atan2(start.y - centre.y, start.x - centre.x);
                double e = std::atan2(end.y - centre.y, end.x - centre.x);
                double sweep;
                bool clockwise = v[0] == 1;
                if (v[1] == v[3] && v[2] == v[4]) {
                    sweep = clockwise ? -2 * M_PI : 2 * M_PI;
                } else {
                    sweep = e - s;
                    if (clockwise) {
                        while (sweep >= 0) sweep -= 2 * M_PI;
                    } else {
                        while (sweep <= 0) sweep += 2 * M_PI;
                    }
                }
                fStarted = true;
                fConditionRun = false;
                ArcTo(centre, sweep, end, i);
                break;
            }
        }
        return t + 1;
    }

    bool TplOnly(size_t offset, const std::string& command) const {
        if (fJob.language == PlotLanguage::kHpgl)
            Refuse(offset, command, "a TPL-IIc job command that an HP-GL plotter does not take");
        return true;
    }

    size_t SemicolonCommand(size_t i) {
        size_t t = Terminator(i, ';', kEtx);
        std::string command = fBytes.substr(i, t + 1 - i);
        size_t nameLength = fBytes[i] == '!' ? 3 : 2;
        if (command.size() < nameLength + 1) Refuse(i, command, "unknown command");
        std::string name = command.substr(0, nameLength);
        std::string args = fBytes.substr(i + nameLength, t - i - nameLength);

        if (name == "OH" || name == "OI" || name == "ZI" || name == "JO") {
            // The identity and register-mark queries go out in this form whatever the job's language.
            Numbers(i, command, args, {0});
            Query(i, command);
            return t + 1;
        }
        if (name == "IN") {
            if (!args.empty()) Refuse(i, command, "IN takes no values");
            Initialise(i, false, command);
            return t + 1;
        }
        EnsureJob(i, false, command);
        if (name == "IP") {
            Numbers(i, command, args, {4});  // scaling points; without a scale they change no unit
            AddEvent(JobEventKind::kSetting, i, 0, command);
        } else if (name == "PU" || name == "PD") {
            std::vector<double> v = Numbers(i, command, args, {0, 2});
            bool down = name == "PD";
            if (!v.empty() && down) RequirePosition(i, command);
            SetPen(down);
            if (!v.empty()) LineTo(Mm(v[0], v[1]), i);
        } else if (name == "PA") {
            Numbers(i, command, args, {0});  // absolute coordinates: the only kind read here
        } else if (name == "ZC") {
            std::vector<double> v = Numbers(i, command, args, {4});
            RequirePosition(i, command);
            fStarted = true;
            fConditionRun = false;
            ThreePointArc(Mm(v[0], v[1]), Mm(v[2], v[3]), i, command);
        } else if (name == "AA") {
            std::vector<double> v = Numbers(i, command, args, {3});
            RequirePosition(i, command);
            fStarted = true;
            fConditionRun = false;
            MmPoint centre = Mm(v[0], v[1]);
            double r = Distance(fPosition, centre);
            double sweep = v[2] * M_PI / 180.0;
            if (r > 0 && sweep != 0) {
                double a = std::atan2(fPosition.y - centre.y, fPosition.x - centre.x) + sweep;
                MmPoint end = std::fabs(v[2]) == 360.0
                                  ? fPosition
                                  : MmPoint{centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
                ArcTo(centre, sweep, end, i);
            }
        } else if (name == "ZS") {
            std::vector<double> v = Numbers(i, command, args, {6});
            RequirePosition(i, command);
            fStarted = true;
            fConditionRun = false;
            Spline(Mm(v[2], v[3]), Mm(v[4], v[5]), i);
        } else if (name == "ZD") {
            std::vector<double> v = Numbers(i, command, args, {2});
            if (v[0] != 0) Refuse(i, command, "spline resolution must begin with 0");
            AddEvent(JobEventKind::kSetting, i, v[1], command);
        } else if (name == "SP") {
            std::vector<long> v = Integers(i, command, args, {1});
            Condition(command, (int)v[0]);
        } else if (name == "VS") {
            Numbers(i, command, args, {2});
            long tool = 0;
            if (!ParseInteger(SplitFields(args)[1], &tool)) Refuse(i, command, "the tool number is not a whole number");
            Condition(command, -1);
        } else if (name == "ZF") {
            Integers(i, command, args, {2});
            Condition(command, -1);
        } else if (name == "ZO") {
            Numbers(i, command, args, {1});
            Condition(command, -1);
        } else if (name == "ZG") {
            Numbers(i, command, args, {2});
            long band = 0;
            if (!ParseInteger(SplitFields(args)[1], &band) || band < 1 || band > 6)
                Refuse(i, command, "the radius band must be 1 to 6");
            Condition(command, -1);
        } else if (name == "DF") {
            if (args != "1") Refuse(i, command, "only DF1 is understood");
            fConditionRun = false;  // a reset begins a new condition
            Condition(command, -1);
        } else if (name == "JZ" || name == "JM" || name == "JW" || name == "JV") {
            TplOnly(i, command);
            Integers(i, command, args, {1});
            Condition(command, -1);
        } else if (name == "ZX") {
            TplOnly(i, command);
            std::vector<double> v = Numbers(i, command, args, {1});
            AddEvent(JobEventKind::kFeedBeforeCut, i, v[0], command);
        } else if (name == "ZB") {
            TplOnly(i, command);
            Integers(i, command, args, {1});
            AddEvent(JobEventKind::kSetting, i, 0, command);
        } else if (name == "JS") {
            TplOnly(i, command);
            Numbers(i, command, args, {2, 3});
            AddEvent(JobEventKind::kSetting, i, 0, command);
        } else if (name == "JD") {
            TplOnly(i, command);
            Integers(i, command, args, {2, 3, 7});
            AddEvent(JobEventKind::kSetting, i, 0, command);
        } else if (name == "JI" || name == "JA" || name == "JR") {
            TplOnly(i, command);
            Integers(i, command, args, {name == "JR" ? 3u : 2u});
            AddEvent(JobEventKind::kSetting, i, 0, command);
        } else if (name == "IW") {
            TplOnly(i, command);
            Numbers(i, command, args, {4});
            AddEvent(JobEventKind::kSetting, i, 0, command);
        } else if (name == "JE") {
            TplOnly(i, command);
            Numbers(i, command, args, {0});
            AddEvent(JobEventKind::kSetting, i, 0, command);
        } else if (name == "JP") {
            TplOnly(i, command);
            std::vector<double> v = Numbers(i, command, args, {1});
            AddEvent(JobEventKind::kSheetCut, i, v[0] * fJob.stepMm, command);
        } else if (name == "!PG") {
            TplOnly(i, command);
            std::vector<double> v = Numbers(i, command, args, {1});
            // The plotter feeds the sheet on and takes the head's place as its new origin.
            fOriginShift += v[0];
            AddEvent(JobEventKind::kFeed, i, v[0], command);
        } else if (name == "NR") {
            TplOnly(i, command);
            if (args != "-1") Refuse(i, command, "only NR-1 is understood");
            AddEvent(JobEventKind::kPause, i, 0, command);
        } else {
            Refuse(i, command, "unknown command " + ReadableBytes(name));
        }
        return t + 1;
    }

    const std::string& fBytes;
    InterpretOptions fOptions;
    std::vector<PlotJob> fJobs;
    PlotJob fJob;
    bool fOpen = false;
    bool fStarted = false;  // the job has had its initialisation or drawn something
    bool fHavePosition = false;
    bool fDown = false;
    bool fNewStroke = false;
    bool fConditionRun = false;
    int fTool = 0;
    std::string fCondition;
    MmPoint fPosition;
    double fOriginShift = 0;
    size_t fPoints = 0;
};

}  // namespace

std::vector<double> PlotJob::SheetCuts() const {
    std::vector<double> cuts;
    for (const JobEvent& e : events)
        if (e.kind == JobEventKind::kSheetCut) cuts.push_back(e.value);
    return cuts;
}

int PlotJob::RowEnds() const {
    return (int)std::count_if(events.begin(), events.end(),
                              [](const JobEvent& e) { return e.kind == JobEventKind::kRowEnd; });
}

size_t PlotJob::CutCount() const {
    return (size_t)std::count_if(strokes.begin(), strokes.end(), [](const KnifeStroke& s) { return s.down; });
}

double PlotJob::CutLengthMm() const {
    double length = 0;
    for (const KnifeStroke& s : strokes)
        if (s.down)
            for (size_t k = 1; k < s.points.size(); k++) length += Distance(s.points[k - 1], s.points[k]);
    return length;
}

Interpretation InterpretStream(const std::string& bytes, const InterpretOptions& options) {
    InterpretOptions checked = options;
    if (!(checked.flatnessMm > 0) || !std::isfinite(checked.flatnessMm)) checked.flatnessMm = 0.002;
    return Reader(bytes, checked).Run();
}

double DefaultStepMm(PlotLanguage language) { return language == PlotLanguage::kTpl1c ? 0.05 : 0.025; }

const char* LanguageName(PlotLanguage language) {
    switch (language) {
        case PlotLanguage::kAuto: return "auto";
        case PlotLanguage::kTpl2c: return "TPL-IIc";
        case PlotLanguage::kTpl1c: return "TPL-Ic";
        case PlotLanguage::kHpgl: return "HP-GL";
    }
    return "?";
}

bool ParseLanguage(const std::string& text, PlotLanguage* language) {
    static const struct {
        const char* name;
        PlotLanguage language;
    } kNames[] = {{"auto", PlotLanguage::kAuto},   {"tpl2c", PlotLanguage::kTpl2c},  {"TPL-IIc", PlotLanguage::kTpl2c},
                  {"tpl1c", PlotLanguage::kTpl1c}, {"TPL-Ic", PlotLanguage::kTpl1c}, {"hpgl", PlotLanguage::kHpgl},
                  {"HP-GL", PlotLanguage::kHpgl}};
    for (const auto& n : kNames)
        if (text == n.name) {
            *language = n.language;
            return true;
        }
    return false;
}

std::string ReadableBytes(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 0x03)
            out += "<ETX>";
        else if (c == '\r')
            out += "<CR>";
        else if (c == '\n')
            out += "<LF>";
        else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        } else {
            out += (char)c;
        }
    }
    return out;
}

}  // namespace simplot
