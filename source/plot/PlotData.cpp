// Plot data: per path its condition, repeats and pieces, per bezier the plotter primitives, into the spool.
#include "PlotData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "AIArt.h"
#include "AITag.h"
#include "BezierPrimitives.h"
#include "BothSidesCut.h"
#include "CommandTable.h"
#include "ConditionLists.h"
#include "CutConditionCommands.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileIO.h"
#include "Globals.h"
#include "HelperThreads.h"
#include "HostSuites.h"
#include "JobFraming.h"
#include "Language.h"
#include "Memory.h"
#include "Milling.h"
#include "PlotSort.h"
#include "PlotterQueries.h"
#include "Predicates.h"
#include "Progress.h"
#include "Segments.h"
#include "TextFill.h"

namespace {

constexpr double kSplineResolution = 0.2;
constexpr const char* kBothSidesCutTag = "TolvarVelostaBothSidesCutTag";

void Write(const char* text, long length) {
    if (length > 0) Exception(WritePlotData(text, length));
}

void WriteText(const char* text) { Write(text, (long)std::strlen(text)); }

bool IsClosed(AIArtHandle art) {
    ASBoolean closed = false;
    Exception(sAIPath->GetPathClosed(art, &closed));
    return closed;
}

// The commands of one bezier on their way to the spool; kept between beziers for its room.
std::string sBezierCommands;

// The primitives of one bezier, kept from bezier to bezier while plot data runs (sKeepDrawList).
DrawData* sDrawList = nullptr;
bool sKeepDrawList = false;

// Plot data's one list of primitives, given back when plot data ends however it ends.
struct DrawListScope {
    DrawListScope() { sKeepDrawList = true; }
    ~DrawListScope() {
        sKeepDrawList = false;
        MyDisposePtr(sDrawList);
        sDrawList = nullptr;
    }
    DrawListScope(const DrawListScope&) = delete;
    DrawListScope& operator=(const DrawListScope&) = delete;
};

bool HasTag(AIArtHandle art, const char* name) {
    char type[32] = "";
    return sAITag->GetTagType(art, name, type, sizeof type) == kNoErr;
}

// A text of the table copied as FormatCommand's "%s" copies it (-1 when it does not fit), without the C
// library's printf: the formatting runs beside the plug-in's thread, which may switch the numeric locale.
long CopyForm(char* out, size_t size, const char* text) {
    const size_t length = std::strlen(text);
    if (length >= size) {
        if (size > 0) out[0] = '\0';
        return -1;
    }
    std::memcpy(out, text, length + 1);
    return (long)length;
}

// The move to a bezier's start, when the pen is up; false when it does not fit.
bool FormatFirstMove(const DrawData& first, int16_t moveRow, char* text, size_t size, std::string& out) {
    long n = FormatCommand(text, size, CommandTbl(moveRow), first.x1, first.y1);
    if (n < 0) return false;
    if (first.kind == kDrawArc) {
        long m = CopyForm(text + n, size - (size_t)n, CommandTbl(kCmdPenDown));
        if (m < 0) return false;
        n += m;
    }
    out.append(text, (size_t)n);
    return true;
}

// The commands of a bezier's count primitives: the move to the first when the pen is up, then every
// primitive (a line's first point is where the bezier starts and is not written). False when a primitive
// is of no known kind or a command does not fit.
bool FormatBezier(const DrawData* list, long count, bool penUp, int16_t moveRow, std::string& out) {
    // The spool's commands are at most kSpoolCommandMax bytes each.
    char text[kSpoolCommandMax * 2];
    if (penUp) {
        const DrawData& first = list[0];
        if (first.kind != kDrawLine && first.kind != kDrawArc && first.kind != kDrawSpline) return false;
        if (!FormatFirstMove(first, moveRow, text, sizeof text, out)) return false;
    }
    // The language's forms, looked up once for the bezier's commands.
    const TwoValueForm penDownMove(CommandTbl(kCmdPenDownMove));
    for (long j = 0; j < count; ++j) {
        const DrawData& d = list[j];
        long n = 0;
        switch (d.kind) {
            case kDrawLine:
                if (j == 0) continue;  // the start point
                n = penDownMove.Format(text, sizeof text, d.x1, d.y1);
                break;
            case kDrawArc:
                n = FormatCommand(text, sizeof text, CommandTbl(kCmdArcRecord), (int)d.direction, d.x1, d.y1, d.x2,
                                  d.y2, d.x3, d.y3, d.centerX, d.centerY);
                break;
            case kDrawSpline: {
                long p = CopyForm(text, sizeof text, CommandTbl(kCmdPenDown));
                long q = p < 0 ? -1
                               : FormatCommand(text + p, sizeof text - (size_t)p, CommandTbl(kCmdSpline), d.x1, d.y1,
                                               d.x2, d.y2, d.x3, d.y3);
                n = q < 0 ? -1 : p + q;
                break;
            }
            default: return false;
        }
        if (n < 0) return false;
        out.append(text, (size_t)n);
    }
    return true;
}

// FormatBezier of a bezier of lines alone, given their points (x, y, x, y, ...).
bool FormatLines(const double* xy, long count, bool penUp, int16_t moveRow, std::string& out) {
    char text[kSpoolCommandMax * 2];
    if (penUp) {
        DrawData first{};
        first.kind = kDrawLine;
        first.x1 = xy[0];
        first.y1 = xy[1];
        if (!FormatFirstMove(first, moveRow, text, sizeof text, out)) return false;
    }
    const TwoValueForm penDownMove(CommandTbl(kCmdPenDownMove));
    for (long j = 1; j < count; ++j) {
        const long n = penDownMove.Format(text, sizeof text, xy[2 * j], xy[2 * j + 1]);
        if (n < 0) return false;
        out.append(text, (size_t)n);
    }
    return true;
}

// While plot data runs, whatever goes to the spool is gathered in its order, and the beziers' commands (most
// of the bytes) are formatted on the helper threads a batch at a time before the batch goes to the spool.
// A write keeps its bytes, a bezier its primitives (a bezier of lines only its points). Nothing reads the
// spool before plot data ends; a batch left when plot data fails or is cancelled is not written, as the
// spool is then given up.
class GatheredSpool {
public:
    explicit GatheredSpool(HelperThreads& threads) : fThreads(threads) {
        sCurrent = this;
        DivertPlotData(&Divert);
    }
    ~GatheredSpool() {
        DivertPlotData(nullptr);
        sCurrent = nullptr;
        if (fFormatting) {
            try {
                fThreads.Finish();
            } catch (const std::bad_alloc&) {
                // the batch is given up with the spool
            }
        }
    }
    GatheredSpool(const GatheredSpool&) = delete;
    GatheredSpool& operator=(const GatheredSpool&) = delete;

    static GatheredSpool* Current() { return sCurrent; }

    // A bezier's primitives, with the pen's state before it. 0, or the error of a batch written.
    int32_t Bezier(const DrawData* list, long count, bool penUp, int16_t moveRow) {
        Batch& batch = fBatches[fFilling];
        Formatted b;
        b.count = count;
        b.penUp = penUp;
        b.moveRow = moveRow;
        b.lines = true;
        for (long j = 0; j < count && b.lines; ++j) b.lines = list[j].kind == kDrawLine;
        if (b.lines) {
            b.first = batch.points.size();
            batch.points.resize(b.first + 2 * (size_t)count);
            double* point = batch.points.data() + b.first;
            for (long j = 0; j < count; ++j, point += 2) {
                point[0] = list[j].x1;
                point[1] = list[j].y1;
            }
        } else {
            b.first = batch.primitives.size();
            batch.primitives.insert(batch.primitives.end(), list, list + count);
        }
        return Add(batch, b);
    }

    // A bezier approximated by lines, flattened straight into the batch's points (as Bezier keeps the
    // records' points); *count is how many points, 0 when none was kept. 0, or the error of the flattening
    // or of a batch written.
    int32_t Lines(AIPathSegment* pair, const AIRealMatrix* matrix, float step, bool penUp, int16_t moveRow,
                  long* count) {
        Batch& batch = fBatches[fFilling];
        Formatted b;
        b.first = batch.points.size();
        if (int32_t err = BezierToLinePoints(pair, matrix, step, batch.points, count); err != 0) return err;
        if (*count == 0) return 0;
        b.count = *count;
        b.penUp = penUp;
        b.moveRow = moveRow;
        b.lines = true;
        return Add(batch, b);
    }

    // Writes the batch whose commands the threads were formatting, and lets them format the one gathered
    // since while the next is gathered; at the last, formats that one too and writes it. 0, or the first
    // write's error (kUnknownErr for a bezier that cannot be formatted).
    int32_t Flush(bool last) {
        return WithExceptionFrame([&] {
            if (fFormatting) {
                fFormatting = false;
                fThreads.Finish();
                WriteOut(fBatches[1 - fFilling]);
            }
            Batch& batch = fBatches[fFilling];
            const int parts = fThreads.PartsFor(batch.beziers.size(), 256);
            if ((int)batch.out.size() < parts) batch.out.resize((size_t)parts);
            auto format = [&batch](int k, size_t first, size_t end) {
                std::string& out = batch.out[(size_t)k];
                out.clear();
                for (size_t i = first; i < end; ++i) {
                    Formatted& b = batch.beziers[i];
                    b.part = k;
                    b.at = out.size();
                    b.ok = b.lines ? FormatLines(batch.points.data() + b.first, b.count, b.penUp, b.moveRow, out)
                                   : FormatBezier(batch.primitives.data() + b.first, b.count, b.penUp, b.moveRow, out);
                    b.length = out.size() - b.at;
                }
            };
            if (last) {
                fThreads.Share(parts, batch.beziers.size(), format);
                WriteOut(batch);
                return;
            }
            fThreads.Begin(parts, batch.beziers.size(), format);
            fFormatting = true;
            fFilling = 1 - fFilling;
        });
    }

private:
    static constexpr size_t kBatch = 1 << 14;  // primitives, or bytes of writes, gathered before a batch goes

    struct Entry {
        bool write;    // a write, else a bezier
        size_t index;  // in writes or beziers
    };
    struct Write {
        size_t at;
        long length;
    };
    struct Formatted {
        long count = 0;
        bool penUp = false;
        int16_t moveRow = 0;
        bool lines = false;
        size_t first = 0;  // in points (two a point) or primitives
        int part = 0;      // where its commands were formatted
        size_t at = 0;
        size_t length = 0;
        bool ok = false;
    };
    struct Batch {
        std::vector<Entry> order;
        std::vector<Write> writes;
        std::string bytes;
        std::vector<Formatted> beziers;
        std::vector<double> points;
        std::vector<DrawData> primitives;
        size_t gathered = 0;
        std::vector<std::string> out;  // each part's formatted commands
    };

    // A bezier's record joins the batch, which goes to the threads once full.
    int32_t Add(Batch& batch, const Formatted& b) {
        batch.order.push_back(Entry{false, batch.beziers.size()});
        batch.beziers.push_back(b);
        batch.gathered += (size_t)b.count;
        return batch.gathered >= kBatch ? Flush(false) : 0;
    }

    // The batch's writes and formatted commands to the spool in their order; the batch is then empty.
    // Pieces that follow each other in memory (a part's beziers, writes in a row) go out in one write.
    static void WriteOut(Batch& batch) {
        const char* run = nullptr;
        size_t runLength = 0;
        auto send = [&] {
            if (runLength > 0) {
                if (int32_t err = WritePlotDataNow(run, (long)runLength); err != 0) Exception(err);
            }
            runLength = 0;
        };
        auto add = [&](const char* piece, size_t length) {
            if (length == 0) return;
            if (runLength > 0 && run + runLength == piece) {
                runLength += length;
                return;
            }
            send();
            run = piece;
            runLength = length;
        };
        for (const Entry& e : batch.order) {
            if (e.write) {
                const Write& w = batch.writes[e.index];
                add(batch.bytes.data() + w.at, (size_t)w.length);
                continue;
            }
            const Formatted& b = batch.beziers[e.index];
            if (!b.ok) {
                send();
                Exception(kUnknownErr);
            }
            add(batch.out[(size_t)b.part].data() + b.at, b.length);
        }
        send();
        batch.order.clear();
        batch.writes.clear();
        batch.bytes.clear();
        batch.beziers.clear();
        batch.points.clear();
        batch.primitives.clear();
        batch.gathered = 0;
    }

    static int32_t Divert(const char* data, long length) {
        Batch& batch = sCurrent->fBatches[sCurrent->fFilling];
        batch.order.push_back(Entry{true, batch.writes.size()});
        batch.writes.push_back(Write{batch.bytes.size(), length});
        batch.bytes.append(data, (size_t)length);
        return batch.bytes.size() >= kBatch ? sCurrent->Flush(false) : 0;
    }

    static GatheredSpool* sCurrent;
    HelperThreads& fThreads;
    Batch fBatches[2];
    int fFilling = 0;          // the batch gathered into
    bool fFormatting = false;  // the threads format the other one
};

GatheredSpool* GatheredSpool::sCurrent = nullptr;

}  // namespace

int32_t SetSplineResolution() {
    if (!IsSplineApproximation() || !CurrentCommandLanguage().splines) return 0;
    return WithExceptionFrame([&] {
        char text[kSpoolCommandMax];
        long n = FormatCommand(text, sizeof text, CommandTbl(kCmdSplineResolution), kSplineResolution);
        if (n < 0) Exception(kUnknownErr);
        Write(text, n);
    });
}

int32_t ApproximationAndPlot(const AIPathSegment* segments, const AIRealMatrix* matrix, bool* penUp, int16_t moveRow) {
    // Within plot data one list serves every bezier (its block only grows); elsewhere each call has its own.
    DrawData* own = nullptr;
    DrawData*& list = sKeepDrawList ? sDrawList : own;
    long count = 0;
    int32_t err = WithExceptionFrame([&] {
        AIPathSegment pair[2] = {segments[0], segments[1]};
        const float step = GetStepSize();
        GatheredSpool* gathered = GatheredSpool::Current();
        if (gathered != nullptr && IsLineApproximation()) {
            Exception(gathered->Lines(pair, matrix, step, *penUp, moveRow, &count));
            if (count > 0) *penUp = false;
            return;
        }
        if (IsLineApproximation())
            Exception(BezierToLine(pair, matrix, step, &list, &count));
        else if (IsArcApproximation())
            Exception(BezierToArc(pair, matrix, step, &list, &count));
        else
            Exception(BezierToSpline(pair, matrix, step, &list, &count));
        if (count == 0) return;
        if (gathered != nullptr) {
            Exception(gathered->Bezier(list, count, *penUp, moveRow));
            *penUp = false;
            return;
        }
        // A bezier's commands gather in one buffer and go to the spool in one write.
        std::string& out = sBezierCommands;
        out.clear();
        if (!FormatBezier(list, count, *penUp, moveRow, out)) Exception(kUnknownErr);
        *penUp = false;
        Write(out.data(), (long)out.size());
    });
    MyDisposePtr(own);
    return err;
}

int32_t MakePlotDataDetail(AIArtHandle piece, const AIRealMatrix* matrix, int64_t repeat, const char* name,
                           bool continuous, int64_t index, AIRealPoint* lastEnd) {
    AIArtHandle duplicate = nullptr;
    int32_t err = WithExceptionFrame([&] {
        bool penUp = true;
        // Only a lead-in or micro joints change the piece: a duplicate takes them, and the piece itself
        // is read as it is otherwise (a copy per path and repeat would only cost memory). The duplicate
        // is closed as the piece is.
        const bool closed = IsClosed(piece);
        const bool changed = closed && (IsOffsetJointLength() || IsMicroJoint());
        if (changed) Exception(sAIArt->DuplicateArt(piece, kPlaceBelow, piece, &duplicate));
        const AIArtHandle work = changed ? duplicate : piece;
        const bool upcut = IsUpcut(name, repeat);

        int16_t moveRow = kCmdPenUpMove;
        if (continuous && repeat > 0) {
            std::vector<AIPathSegment> s = PathSegments(work);
            if (!s.empty() && s[0].p.h == lastEnd->h && s[0].p.v == lastEnd->v && upcut == IsUpcut(name, repeat - 1))
                moveRow = kCmdPenDownMove;
        }
        if (IsOffsetJointLength() && closed) Exception(InsertMillingStartPosition(work, matrix));
        if (IsMicroJoint() && closed) Exception(InsertMicroJointSegment(work, matrix));

        std::vector<AIPathSegment> s = PathSegments(work);
        const int16_t n = (int16_t)s.size();
        if (n > 0) {
            const bool backwards = closed && !upcut;
            const int16_t beziers = closed ? n : (n > 1 ? (int16_t)(n - 1) : (int16_t)1);
            int16_t at = 0;
            for (int16_t k = 0; k < beziers; ++k) {
                const int16_t to = backwards ? PreSegmentNumber(at, n) : NextSegmentNumber(at, n);
                AIPathSegment pair[2] = {s[(size_t)at], s[(size_t)to]};
                if (backwards) {
                    for (AIPathSegment& seg : pair) std::swap(seg.in, seg.out);
                }
                // Joint marks: where a joint begins in the cutting direction the tool rises.
                const uint8_t mark = (uint8_t)s[(size_t)at].corner;
                const uint8_t beginMark = upcut ? kJointStartMark : kJointEndMark;
                const uint8_t endMark = upcut ? kJointEndMark : kJointStartMark;
                if (mark & beginMark) Exception(MakeMicroJointZCommand(name, repeat, true));
                if (mark & endMark) Exception(MakeMicroJointZCommand(name, repeat, false));
                Exception(ApproximationAndPlot(pair, matrix, &penUp, moveRow));
                at = to;
            }
        }
        if (IsMicroJoint() && closed) Exception(CreateMicroJointPath(name, repeat, work, matrix, !upcut, index));
    });
    if (duplicate != nullptr) {
        int32_t disposed = sAIArt->DisposeArt(duplicate);
        if (err == 0) err = disposed;
    }
    return err;
}

int32_t MakePlotDataFromPath(const AIRealMatrix* matrix, AIArtHandle art, int16_t startSegment, const char* name,
                             int64_t index) {
    return WithExceptionFrame([&] {
        const bool closed = IsClosed(art);
        if (closed && startSegment != 0) Exception(RotateStartSegment(art, startSegment));
        const int16_t type = GetCutConditionType();
        int64_t conditionIndex = -1;
        int64_t repeats = 1;
        if (name != nullptr && !IsToolSelectedList()) {
            conditionIndex = GetIndexFromCutConditionName(type, name);
            repeats = GetRepeatCount(type, conditionIndex);
            if (repeats < 1) repeats = 1;
        }
        // The first anchor is where the repeats of a milled path are offset from; nothing else reads it.
        const bool offsetRepeats = IsMilingModel() && closed && repeats > 1 && !g->previewOutput;
        AIRealPoint firstPoint{0, 0};
        if (offsetRepeats) {
            std::vector<AIPathSegment> s = PathSegments(art);
            if (!s.empty()) firstPoint = s[0].p;
        }
        bool continuous = true;
        AIRealPoint lastEnd{0, 0};
        std::vector<AIArtHandle> bothSides;
        bool bothSidesDone = false;
        const bool bothSidesTagged = HasTag(art, kBothSidesCutTag);
        for (int64_t i = 0; i < repeats; ++i) {
            std::vector<AIArtHandle> pieces;
            if (offsetRepeats && i > 0) {
                bool ownOffset = false;
                Exception(CreateRepeatOffsetPath(art, matrix, conditionIndex, i, &firstPoint, pieces, &ownOffset));
                if (ownOffset) continuous = false;
            } else if (bothSidesTagged) {
                if (!bothSidesDone) {
                    Exception(BothSidesCutExecute(art, bothSides));
                    bothSidesDone = true;
                }
                pieces = bothSides;
            } else {
                pieces.push_back(art);
            }
            if (!continuous) WriteText(CommandTbl(kCmdPenUp));
            char condition[kConditionCommandSize] = "";
            Exception(MakeCutConditionCommand(name, (long)i, condition));
            WriteText(condition);
            for (size_t k = 0; k < pieces.size(); ++k) {
                const AIArtHandle piece = pieces[k];
                Exception(MakePlotDataDetail(piece, matrix, i, name, continuous, index, &lastEnd));
                // Where the piece ends: a later piece of a repeat may go on from there with the pen down,
                // the pieces of the first pass never do.
                const bool read = k + 1 < pieces.size() ? i > 0 : i + 1 < repeats;
                if (!read) continue;
                std::vector<AIPathSegment> s = PathSegments(piece);
                if (!s.empty()) lastEnd = IsClosed(piece) ? s.front().p : s.back().p;
            }
        }
        WriteText(CommandTbl(kCmdPenUp));
    });
}

int32_t MakePlotData(const AIRealMatrix* matrix, bool* cancel) {
    *cancel = false;
    DrawListScope drawList;
    HelperThreads threads;
    GatheredSpool gathered(threads);
    int32_t err = WithExceptionFrame([&] {
        ClearCurrentCutCondition();
        ClearMicroJointData();
        OpenProgress();
        Exception(SetSplineResolution());
        const int64_t count = GetNumberOfPath();
        const SortData* entries = GetSortData();
        const char* message = Tag2Msg("<kMakePlotDataMsg>");
        long shown = -1;  // the percentage the progress text shows
        ProgressPace pace;
        for (int64_t i = 0; i < count; ++i) {
            if (pace.Due()) {
                // One entry has nothing left to do: it shows 0 rather than dividing by zero.
                const int64_t last = count - 1;
                long percent[1] = {last > 0 ? (long)(i * 100 / last) : 0};
                // The text changes with the percentage only: the host is asked again when it changes.
                if (percent[0] != shown) {
                    char text[512];
                    FillIntegerPlaceholders(message, percent, 1, text, sizeof text);
                    SetProgressText(text);
                    shown = percent[0];
                }
                int32_t current = 0, maximum = 0;
                ScaleProgress(i, last, &current, &maximum);
                UpdateProgress(current, maximum);
                if (ProgressCancel()) Exception(kUserCanceledErr);
            }
            const SortData& entry = entries[i];
            Exception(MakePlotDataFromPath(matrix, entry.art, entry.startSegment, entry.cutConditionName, i));
        }
        const int16_t column = GetCommandIndex();
        Exception(WriteTileMarkCommand(matrix, column));
        Exception(WriteFrameCommand(column));
        CloseProgress();
        AIRealPoint origin = GetPlotterOrigin();
        Exception(MicroJointCut(matrix, &origin));
        ClearMicroJointData();
        Exception(gathered.Flush(true));
    });
    if (err) {
        ClearMicroJointData();
        CloseProgress();
        if (err == kUserCanceledErr) {
            *cancel = true;
            return 0;
        }
    }
    return err;
}
