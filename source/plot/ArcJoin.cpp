// Rewrites the spool's arc records into the arc commands of the current language before the replay.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "AIGeometry.h"
#include "CommandTable.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileIO.h"
#include "NumericLocale.h"
#include "Predicates.h"
#include "SpoolReader.h"

// Formats one arc in the language's form: with direction, start, end and centre, or through the middle
// point to the end point, or a full circle about the centre when the arc ends where it starts.
static void MakeArcCommand(int16_t column, char* out, size_t size, long direction, const AIRealPoint* start,
                           const AIRealPoint* middle, const AIRealPoint* end, const AIRealPoint* centre) {
    if (CurrentCommandLanguage().arcForm == ArcForm::DirectionAndCentre) {
        FormatCommand(out, size, commandTbl[kCmdArc][column], (int)direction, (double)start->h, (double)start->v,
                      (double)end->h, (double)end->v, (double)centre->h, (double)centre->v);
    } else if (start->h == end->h && start->v == end->v) {
        FormatCommand(out, size, commandTbl[kCmdCircle][column], (double)centre->h, (double)centre->v, 360.0);
    } else {
        FormatCommand(out, size, commandTbl[kCmdArc][column], (double)middle->h, (double)middle->v, (double)end->h,
                      (double)end->v);
    }
}

struct ArcRecord {
    int direction;
    AIRealPoint start, middle, end, centre;
};

// The rewritten spool could not take the data (a full disk, a size limit): the alert says which.
static void SpoolNotWritten() {
    NoteErrorCause(-1, "<kSpoolWriteErrMsg>", errno);
    Exception(-1);
}

static void WriteAll(FILE* stream, const char* data, size_t length) {
    if (length > 0 && std::fwrite(data, 1, length, stream) != length) SpoolNotWritten();
}

static void WriteArc(FILE* stream, int16_t column, const ArcRecord& arc) {
    char text[kSpoolCommandMax * 2];
    MakeArcCommand(column, text, sizeof text, arc.direction, &arc.start, &arc.middle, &arc.end, &arc.centre);
    WriteAll(stream, text, std::strlen(text));
}

// Reads an arc record: the direction and eight numbers, as sscanf reads the record's form. The spool's
// own records are read without scanf (one per arc of every path); anything unusual in one is left to
// sscanf, so that what is read is the same.
static bool ReadArcRecord(const char* text, const char* end, const char* form, int* direction, double v[8]) {
    const char* t = text + 4;  // after "ZCAA"
    int d = 0;
    std::from_chars_result r = std::from_chars(t, end, d);
    bool plain = r.ec == std::errc();
    t = r.ptr;
    for (int k = 0; plain && k < 8; ++k) {
        plain = t < end && *t == ',';
        if (!plain) break;
        r = std::from_chars(t + 1, end, v[k], std::chars_format::fixed);
        plain = r.ec == std::errc();
        t = r.ptr;
    }
    if (plain) {
        *direction = d;
        return true;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return std::sscanf(text, form, direction, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]) == 9;
#pragma GCC diagnostic pop
}

int32_t JoinArcCommand() {
    NumericLocaleC numeric;
    FILE* stream = nullptr;
    char path[kPathBufferSize] = "";
    bool handedOver = false;
    int32_t err = WithExceptionFrame([&] {
        int16_t column = GetCommandIndex();
        Exception(OpenTemporaryFile(path, sizeof path, &stream));
        SpoolBuffer(stream);
        const char* recordFormat = commandTbl[kCmdArcRecord][column];

        SpoolCommandReader reader(commandTbl[kCmdTerminator][column][0]);
        Exception(reader.Start());
        bool pending = false;
        ArcRecord arc{};
        for (;;) {
            SpoolCommand next;
            Exception(reader.Next(&next));
            if (next.length == 0) break;
            const char* command = next.text;
            ArcRecord parsed{};
            double v[8];
            bool isArc = std::strncmp(command, "ZCAA", 4) == 0 &&
                         ReadArcRecord(command, command + next.length, recordFormat, &parsed.direction, v);
            if (pending) WriteArc(stream, column, arc);
            pending = false;
            if (isArc) {
                parsed.start = {(AIReal)v[0], (AIReal)v[1]};
                parsed.middle = {(AIReal)v[2], (AIReal)v[3]};
                parsed.end = {(AIReal)v[4], (AIReal)v[5]};
                parsed.centre = {(AIReal)v[6], (AIReal)v[7]};
                arc = parsed;
                pending = true;
            } else {
                WriteAll(stream, command, (size_t)next.length);
            }
        }
        if (pending) WriteArc(stream, column, arc);
        if (std::fflush(stream) != 0) SpoolNotWritten();
        CloseSpoolFile();
        ChangeSpoolFile(stream, path);
        handedOver = true;
    });
    if (!handedOver && stream) {
        std::fclose(stream);
        std::remove(path);
    }
    return err;
}
