// The simulated plotter's reading of what it received: TPL-IIc, TPL-Ic and HP-GL streams back into the
// knife's path, in millimetres on the plotter's sheet.
//
// This is a test peer written from what a plotter receives, not from the plug-in's command table: a
// reader that reused the plug-in's own forms would agree with their faults. It reads only the commands
// it knows and refuses everything else with the byte offset of the command, rather than drawing
// something wrong.
//
// Tests look at what a plotter received through velosta_plotreader (testing/plotter), which links nothing of the
// plug-in: InterpretStream (PlotInterpreter.h) reads a recording into jobs of knife strokes in millimetres,
// DrawingSvg/WriteDrawingPng (JobDrawing.h) draw them, and MatchDrawing (DrawingMatch.h; MatchRecording for all jobs
// of a recording) checks a job against document paths mapped to the sheet (PointsToMm of the plot matrix,
// BezierPath, CirclePath, Moved for copies, MergedJobs for tiles) and reports the worst mismatch with the command
// that cut it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace simplot {

enum class PlotLanguage {
    kAuto,   // each job's language from its initialisation (HP-GL reads as TPL-IIc)
    kTpl2c,  // commands end with ";"
    kTpl1c,  // commands end with ETX (0x03)
    kHpgl,   // the ";" commands without the maker's job and register-mark extensions
};

// Millimetres on the plotter's sheet: x along the plotter's first coordinate, y along its second, y up.
struct MmPoint {
    double x = 0;
    double y = 0;
};

// One polyline of the knife: cut with the tool down, or moved through the air with the tool up. Arcs,
// circles and splines arrive flattened into short chords.
struct KnifeStroke {
    bool down = false;
    int tool = 0;           // the last tool number ("SP"), 0 before any
    std::string condition;  // the last run of condition commands, as received ("SP3;VS30,3;ZF120,3;")
    std::vector<MmPoint> points;
    std::vector<size_t> offsets;  // per point: byte offset in the recording of the command that drew it
};

enum class JobEventKind {
    kSheetCut,       // automatic sheet cut; value: position in millimetres along the second coordinate
    kFeed,           // sheet feed that moves the origin on; value: millimetres along the first coordinate
    kFeedBeforeCut,  // sheet fed out before cutting; value: millimetres
    kRowEnd,         // a terminator alone: the end of a row of copies
    kPause,          // the plotter stops until the operator goes on
    kQuery,          // a query; text: the command
    kSetting,        // a job setting without a drawing (register marks, automatic cut on/off, ...)
    kPrintCutBegin,  // the 4-byte print-and-cut frames
    kPrintCutEnd,
};

struct JobEvent {
    JobEventKind kind = JobEventKind::kSetting;
    size_t offset = 0;
    double value = 0;
    std::string text;  // the command as received, control bytes shown as <ETX>, <CR>, <01>
};

// One job: from an initialisation (or a print-and-cut begin) to the next one.
struct PlotJob {
    PlotLanguage language = PlotLanguage::kTpl2c;
    double stepMm = 0.025;  // millimetres per plotter unit
    size_t begin = 0;       // byte range in the recording
    size_t end = 0;
    std::vector<KnifeStroke> strokes;
    std::vector<JobEvent> events;

    bool HasDrawing() const { return !strokes.empty(); }
    std::vector<double> SheetCuts() const;  // positions in millimetres, in order
    int RowEnds() const;
    size_t CutCount() const;     // strokes with the tool down
    double CutLengthMm() const;  // total length cut
};

struct InterpretOptions {
    PlotLanguage language = PlotLanguage::kAuto;
    double stepMm = 0;          // millimetres per plotter unit; 0 or less: the language's default
    double flatnessMm = 0.002;  // largest distance between an arc or spline and its chords
};

struct Interpretation {
    bool ok = true;
    std::string error;  // "offset 123 (PX1;): unknown command PX"
    size_t errorOffset = 0;
    std::vector<PlotJob> jobs;  // the jobs read before any error
};

// Reads a recorded stream. Jobs are split at each initialisation ("IN;" or "=" ETX ETX; a print-and-cut
// begin opens the job that its initialisation follows); queries before a job belong to it.
Interpretation InterpretStream(const std::string& bytes, const InterpretOptions& options = {});

// 0.025 mm for TPL-IIc and HP-GL, 0.05 mm for TPL-Ic (the step sizes the plotter settings offer first
// for each language).
double DefaultStepMm(PlotLanguage language);
const char* LanguageName(PlotLanguage language);
// "tpl2c"/"TPL-IIc", "tpl1c"/"TPL-Ic", "hpgl"/"HP-GL", "auto"; false for anything else.
bool ParseLanguage(const std::string& text, PlotLanguage* language);
// Bytes as text with control bytes in angle brackets (<ETX>, <CR>, <LF>, <01>).
std::string ReadableBytes(const std::string& bytes);

}  // namespace simplot
