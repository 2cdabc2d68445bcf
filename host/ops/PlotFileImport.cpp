// The stand-in sibling plug-in "Velosta Import Plot File": plotter commands to paths of the current layer.
#include "PlotFileImport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <new>

#include "AIPath.h"
#include "AIPreference.h"
#include "core/HostServices.h"
#include "core/HostSuiteRegistry.h"

namespace ops {

namespace {

// End-of-text ends a command just as a semicolon does.
constexpr char kETX = '\x03';
// Millimetres to points: 72 points to the inch of 25.4 mm.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
// Coordinates beyond this many steps are not a plotter's: the command that holds one is skipped.
constexpr double kLargestStep = 1e12;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Lets the short forms "M" and "D" be told apart from other commands that begin with those
// letters.
bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

// The numbers of a command's parameter text, separated by commas or spaces. False for anything else.
bool ParseNumbers(const char* p, const char* end, std::vector<double>* out) {
    // A leading '+' is stepped over before from_chars, which does not take it. The fixed format
    // reads no exponent, so "1e3" stops at 'e', which is not a separator, and the whole command is
    // refused. Empty parameter text gives no numbers and succeeds, e.g. "PU" alone.
    out->clear();
    while (p < end) {
        while (p < end && (IsSpace(*p) || *p == ',')) ++p;
        if (p == end) break;
        if (*p == '+') ++p;
        double value = 0;
        auto [next, ec] = std::from_chars(p, end, value, std::chars_format::fixed);
        if (ec != std::errc() || next == p || !std::isfinite(value) || std::fabs(value) > kLargestStep) return false;
        out->push_back(value);
        p = next;
        if (p < end && !IsSpace(*p) && *p != ',') return false;
    }
    return true;
}

// Points within a millionth of a step are one point.
bool Same(const PlotStep& a, const PlotStep& b) { return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6; }

// Turns pen moves into runs: the pen position carries over between commands, so a run begins where
// the pen was when it went down.
class RunBuilder {
public:
    // Ends any run in progress and moves to the last coordinate pair; a trailing unpaired number
    // is ignored.
    void PenUp(const std::vector<double>& pairs) {
        Finish();
        for (size_t k = 0; k + 1 < pairs.size(); k += 2) fPos = PlotStep{pairs[k], pairs[k + 1]};
    }
    // Lowering the pen starts a run at the current position; each pair then moves the pen, and a
    // point equal to the last one is not added again.
    void PenDown(const std::vector<double>& pairs) {
        if (!fDown) {
            fDown = true;
            fRun.points.assign(1, fPos);
        }
        for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
            fPos = PlotStep{pairs[k], pairs[k + 1]};
            if (!Same(fRun.points.back(), fPos)) fRun.points.push_back(fPos);
        }
    }
    // Finishing here keeps a run still drawn at the end of the input.
    std::vector<PlotRun> Take() {
        Finish();
        return std::move(fRuns);
    }

private:
    // A run needs two points to be kept. With (0,0),(10,0),(10,10),(0,0), four points and first
    // equal to last, the repeat is dropped and the run is closed with three points;
    // (0,0),(10,0),(0,0) has only three points and stays an open run.
    void Finish() {
        if (fDown && fRun.points.size() >= 2) {
            // three distinct points and the return to the first make a closed shape
            if (fRun.points.size() >= 4 && Same(fRun.points.front(), fRun.points.back())) {
                fRun.points.pop_back();
                fRun.closed = true;
            }
            fRuns.push_back(std::move(fRun));
        }
        fRun = PlotRun{};
        fDown = false;
    }

    PlotStep fPos;
    bool fDown = false;
    PlotRun fRun;
    std::vector<PlotRun> fRuns;
};

}  // namespace

// Commands run up to ';' or end-of-text. For "PU0,0;PD10,0,10,10,0,0;" the result is one closed
// run of three points.
std::vector<PlotRun> ParsePlotCommands(const std::string& bytes) {
    RunBuilder builder;
    std::vector<double> numbers;
    const char* data = bytes.data();
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const char c = data[i];
        if (IsSpace(c) || c == ';' || c == kETX) {
            ++i;
            continue;
        }
        // the print-and-cut frame: "GT", 0x01 and one byte, with no terminator
        if (c == 'G' && i + 3 < n && data[i + 1] == 'T' && data[i + 2] == '\x01') {
            i += 4;
            continue;
        }
        size_t end = i;
        while (end < n && data[end] != ';' && data[end] != kETX) ++end;
        const char* command = data + i;
        const size_t length = end - i;
        // Steps past the terminator, or to the end when the last command has none.
        i = end < n ? end + 1 : n;

        const char* params = nullptr;
        bool down = false;
        if (length >= 2 && command[0] == 'P' && (command[1] == 'U' || command[1] == 'D')) {
            params = command + 2;
            down = command[1] == 'D';
        } else if (length >= 2 && (command[0] == 'M' || command[0] == 'D') && StartsNumber(command[1])) {
            params = command + 1;
            down = command[0] == 'D';
        } else {
            continue;  // any other command draws nothing
        }
        // A command whose numbers do not parse is skipped whole: the pen neither moves nor goes up
        // or down.
        if (!ParseNumbers(params, command + length, &numbers)) continue;
        if (down)
            builder.PenDown(numbers);
        else
            builder.PenUp(numbers);
    }
    return builder.Take();
}

namespace {

// Imported paths are stroked only, with a half-point stroke, whatever the default style's fill.
AIPathStyle ImportStyle() {
    AIPathStyle style = hostdoc::DefaultPathStyle();
    style.fillPaint = false;
    style.strokePaint = true;
    style.stroke.color = hostdoc::GrayColor(1);
    style.stroke.width = 0.5;
    return style;
}

// Each point becomes a corner segment, its in and out handles on the anchor, and the path goes
// inside the top of the layer group; the first failing step's error is returned and the steps
// after it are not taken.
ASErr NewImportedPath(hostdoc::Document& doc, hostdoc::ArtId layerGroup, const PlotStep* points, size_t count,
                      bool closed, double scale, const AIPathStyle& style) {
    std::vector<AIPathSegment> segments;
    segments.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        const AIRealPoint p{(AIReal)(points[k].x * scale), (AIReal)(points[k].y * scale)};
        segments.push_back(AIPathSegment{p, p, p, 1});
    }
    hostdoc::ArtId id = 0;
    ASErr err = doc.NewArt(kPathArt, kPlaceInsideOnTop, layerGroup, &id);
    if (!err) err = doc.SetSegments(id, std::move(segments));
    if (!err) err = doc.SetClosed(id, closed);
    if (!err) err = doc.SetStyle(id, style);
    return err;
}

}  // namespace

// Parameters and layer are checked before anything is drawn. A step of 0.025 mm gives 0.025 × 72 /
// 25.4 ≈ 0.0709 points per step, so 1000 steps span about 70.9 points.
ASErr DrawPlotRuns(hostdoc::Document& doc, const std::vector<PlotRun>& runs, double stepSizeMm) {
    if (!std::isfinite(stepSizeMm) || stepSizeMm <= 0) return kSPBadParameterError;
    const hostdoc::Layer* layer = doc.LayerAt(doc.CurrentLayer());
    if (layer == nullptr) return kSPBadParameterError;
    const hostdoc::ArtId group = layer->group;
    const double scale = stepSizeMm * kPointsPerMillimetre;
    const AIPathStyle style = ImportStyle();
    const size_t most = (size_t)kMaxPathSegments;
    try {
        for (const PlotRun& run : runs) {
            if (run.points.size() <= most) {
                if (ASErr err =
                        NewImportedPath(doc, group, run.points.data(), run.points.size(), run.closed, scale, style))
                    return err;
                continue;
            }
            // a run longer than a path holds goes on in further paths that start where the last one ended
            std::vector<PlotStep> all = run.points;
            // For a closed run the first point is added again, so the last open piece returns to
            // the start.
            if (run.closed) all.push_back(run.points.front());
            // Consecutive pieces share one point: with most 4 and 7 points, pieces cover points 0
            // to 3 and 3 to 6, and the loop then stops at 6, since no point follows it.
            for (size_t from = 0; from + 1 < all.size(); from += most - 1) {
                const size_t count = std::min(most, all.size() - from);
                if (ASErr err = NewImportedPath(doc, group, all.data() + from, count, false, scale, style)) return err;
            }
        }
    } catch (const std::bad_alloc&) {
        return kSPOutOfMemoryError;
    }
    return kNoErr;
}

// An empty path, a file that cannot be opened, one that is not a regular file and a failed read
// all answer file-not-found; the descriptor is closed on every way out after it is opened.
ASErr ImportPlotFile(hostdoc::Document& doc, const std::string& path, double stepSizeMm) {
    if (path.empty()) return kImportFileNotFoundErr;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kImportFileNotFoundErr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return kImportFileNotFoundErr;
    }
    std::string bytes;
    ASErr err = kNoErr;
    try {
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            // A read cut short by a signal is tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = kImportFileNotFoundErr;
                break;
            }
            if (n == 0) break;
            bytes.append(buffer, (size_t)n);
        }
    } catch (const std::bad_alloc&) {
        err = kSPOutOfMemoryError;
    }
    close(fd);
    if (err) return err;
    return DrawPlotRuns(doc, ParsePlotCommands(bytes), stepSizeMm);
}

// The step size stays 0.025 mm unless the preference supplies another; without a path preference
// the import answers file-not-found. The suite is released before the file is read, and each
// outcome is recorded with its path.
ASErr ImportPlotFileFromPreferences(hostdoc::Document& doc) {
    const void* suite = nullptr;
    if (ASErr err = HostSuites().Acquire(kAIPreferenceSuite, kAIPreferenceSuiteVersion, &suite)) return err;
    const auto* prefs = static_cast<const AIPreferenceSuite*>(suite);
    double stepSize = 0.025;
    char path[4096] = "";
    // "HideDialog" asks for no dialog; the stand-in has none to show, so the delivered file is imported
    // either way.
    prefs->GetRealPreference(kImportPlotFilePrefix, kImportStepSizeKey, &stepSize);
    const ASErr pathErr = prefs->GetStringPreference(kImportPlotFilePrefix, kImportFilePathKey, path, sizeof path);
    HostSuites().Release(kAIPreferenceSuite, kAIPreferenceSuiteVersion);
    const ASErr err = pathErr != kNoErr ? kImportFileNotFoundErr : ImportPlotFile(doc, path, stepSize);
    HostRecord(std::string("import plot file \"") + path + "\": " + HostCodeText(err));
    return err;
}

}  // namespace ops
