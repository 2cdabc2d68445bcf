// The plot road for tests: a document opened in the in-process stand-in host, selected, the plot
// dialog's working fields set through one helper, the paths collected and sized, and PlotProc run to the
// simulated plotter on a pseudo-terminal or to a plot file, then the document undone.
//
// How to use it (one job a test; run under Xvfb, the collection's cautions are real dialogs):
//
//     ASSERT_TRUE(plotroad::Start());                  // once per process
//     plotroad::Road road;                             // fresh settings record and services
//     ASSERT_EQ(road.Open("square-10mm.svg"), 0);     // testing/documents/, or an absolute path
//     road.SelectAll();
//     plotroad::Job job;                               // TPL-IIc, lines, step 0.025 mm, one copy,
//                                                      // the plotter's origin at the left bottom
//     job.copiesAcross = 2;
//     std::string bytes;
//     ASSERT_EQ(road.PlotToFile(job, &bytes), 0);      // collect, size, PlotProc into a plot file
//     ASSERT_EQ(road.PlotToPlotter(job, &bytes), 0);   // the same to the simulated plotter (job bytes only)
//     EXPECT_TRUE(road.UndoneExactly());               // the document as it was opened
//
// Each Plot call runs as one host command: it collects the paths (MakePathSet), sets the layout
// (CalcObjectSize), runs PlotProc, frees the plot lists and undoes every change of the command, as the
// plot dialog does when it closes.
//
// Tests of the whole road use testing/plotroad (PlotRoad.h): open an SVG in the in-process host, select, set the
// plot dialog's working fields with one plotroad::Job, and run PlotProc into a plot file or to the simulated plotter
// on a pseudo-terminal; the document is undone after each job.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentModel.h"

class SimulatedPlotter;

namespace plotroad {

// The plot dialog's working fields of one job (lengths in points, as the dialog keeps them).
struct Job {
    std::string command = "<TPL-IIc>";  // "<TPL-Ic>", "<HP-GL>"
    // The model, from which the job derives the plotter's origin as the dialog does: "Other plotter
    // (origin at the left)" has it at the left bottom; roll cutters (print-and-cut ones too), the milling
    // table, the BW3 cutter and "<kOtherPlotterRight>" at the right bottom.
    std::string plotter = "<kOtherPlotterLeft>";
    std::string approximation = "<kLineApproximation>";  // "<kArcApproximation>", "<kSplineApproximation>"
    std::string stepSize = "0.025mm";
    uint8_t list = 1;           // the list shown: 1 layers, 0 colours, 2 tiles
    std::vector<bool> outputs;  // entries of that list to plot; empty: all
    float scaleX = 100, scaleY = 100;
    int32_t copiesAcross = 1, copiesDown = 1;
    float spaceAcross = 0, spaceDown = 0;
    float originX = 0, originY = 0;  // layout origin on the sheet
    bool sort = false;
    bool frame = false;
    float frameMarginWidth = 0, frameMarginHeight = 0;
    bool cornerMark = false, centerMark = false;
    float markSize = 0;
    bool headMove = false;
    bool sheetFeed = false;
    bool selectedOnly = true;  // "Plot Selected Paths"
    // The job's cut condition: 0 the plotter's own, 2 custom (tool name, speed, pressure, offset).
    int32_t cutConditionType = 0;
    std::string tool = "CT1";
    int32_t speed = 0, pressure = 0;  // 0: not sent
    float offset = -1;                // below 0: not sent
    // Runs after the fields are set and the paths collected, before PlotProc (tiles, marks, ...).
    std::function<void()> prepare;
};

// Starts the toolkit, the stand-in host and the English texts once; false without a display.
bool Start();

class Road {
public:
    Road();   // a fresh settings record with the defaults and the services start-up installs
    ~Road();  // closes the documents, the plotter and the port list

    // Opens testing/documents/<name> (or an absolute path) as the current document.
    int32_t Open(const std::string& name);
    // Takes a document made in the test (hostdoc::NewDocument) as the current one.
    void Use(hostdoc::Document* document);
    hostdoc::Document* Document() const { return fDocument; }
    void SelectAll();
    void Select(const std::string& svgId);

    // The job's fields into the settings record (the one helper the tests set fields through).
    static void Apply(const Job& job);

    // One job into a plot file; bytes receives the file (empty when the job failed).
    int32_t PlotToFile(const Job& job, std::string* bytes);
    // One job to the simulated plotter on a pseudo-terminal; bytes receives what the job sent after the
    // plotter queries (from its first command on).
    int32_t PlotToPlotter(const Job& job, std::string* bytes);
    // The simulated plotter of PlotToPlotter (started on first use): make it misbehave before a job.
    SimulatedPlotter& Plotter();
    // Replaces the tick clock with a fast one, so that the port's waits of seconds pass at once.
    static void UseFastClock();

    // Whether the document saves exactly as it did when it was opened (the undo took everything back).
    bool UndoneExactly() const;
    std::string SavedDocument() const;
    // Files left in the host's temporary folder (spools, temporary plot files).
    static std::vector<std::string> TemporaryFiles();

    // A Job::prepare that makes a tile list of one tile a path (the paths by SVG id; outputs: the
    // tiles' flags, empty: all). Set Job::list to 2 with it.
    std::function<void()> Tiles(const std::vector<std::string>& svgIds, const std::vector<bool>& outputs = {});

    // The job bytes of a plotter stream: from the job's first command on (queries dropped).
    static std::string JobBytes(const std::string& received);

private:
    int32_t Run(const Job& job, const std::string& file);  // file empty: to the port

    hostdoc::Document* fDocument = nullptr;
    std::string fOpened;
    std::unique_ptr<SimulatedPlotter> fPlotter;
};

}  // namespace plotroad
