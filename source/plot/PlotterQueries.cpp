// Plotter queries over the open port and the raw send of a plot or firmware file.
#include "PlotterQueries.h"
#include "TextFill.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "CommandTable.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileIO.h"
#include "Globals.h"
#include "Language.h"
#include "NumericLocale.h"
#include "PlotData.h"
#include "Ports.h"
#include "Predicates.h"
#include "Progress.h"

double PlotterUnitsToPoints(double value) {
    // The same step as the plot data, so a stored step that does not parse falls back alike.
    const float step = GetStepSize();
    return (double)(float)(value * step * kPointsPerMillimetre);
}

// Opens the port for a query: nothing left in the send buffer.
static void OpenForQuery() {
    Exception(PortOpen());
    WriteBufferClear();
}

// Sends a query command unbuffered, between the print-and-cut frames on print-and-cut models. Whatever arrived
// before the question is no answer to it (a reply that came after an earlier question gave up, the rest of a reply
// too long to use): it is dropped first.
static void SendQuery(const char* command, long length) {
    ReadBuffClear();
    bool framed = IsPrintCutModel();
    if (framed) Exception(PlotDataOut(kPrintCutFrameLength, commandTbl[kCmdPrintCutBegin][0], 0));
    Exception(PlotDataOut(length, command, 0));
    if (framed) Exception(PlotDataOut(kPrintCutFrameLength, commandTbl[kCmdPrintCutEnd][0], 0));
}

int32_t CheckTolvarPlotter() {
    NumericLocaleC locale;
    ForgetSystemReason();
    int32_t err = WithExceptionFrame([&] {
        char reply[kReplyBufferSize + 1];
        std::memset(reply, 0, sizeof reply);
        OpenForQuery();
        SendQuery(commandTbl[kCmdIdentity][0], 3);
        // No answer is a time-out; a line that went away, or an answer too long to be one, says so.
        const int32_t first = ReadBuff(reply, sizeof reply);
        if (first != 0) Exception(PortWentAway() || first == kPlotterReplyErr ? first : kReadTimeOverErr);
        // The maker's plotters report the identity of an HP 7580B.
        if (std::memcmp(reply, "7580B\r", 6) != 0) Exception(kNotTolvarPlotterErr);
        std::memset(reply, 0, sizeof reply);
        SendQuery(commandTbl[kCmdSecondIdentity][0], 3);
        const int32_t read = ReadBuff(reply, sizeof reply);
        if (read != 0 && PortWentAway()) Exception(read);
        // A plotter too slow to answer keeps the code of one not supported, and its alert says it was late.
        if (read == kReadTimeOverErr) NoteErrorCause(kNotTolvarPlotterErr, "<kReadTimeOverMsg>");
        if (read != 0 || reply[0] == 0) Exception(kNotTolvarPlotterErr);
        PortClose(PortEnd::kDrop);
    });
    if (err) PortClose(PortEnd::kDrop);
    return err;
}

int32_t ReadSheetSizeProc(double* originH, double* originV, double* maxH, double* maxV) {
    NumericLocaleC locale;
    *originH = *originV = *maxH = *maxV = 0;
    int32_t err = WithExceptionFrame([&] {
        const CommandLanguage& language = CurrentCommandLanguage();
        char reply[kReplyBufferSize + 1];
        std::memset(reply, 0, sizeof reply);
        OpenForQuery();
        const char* query = commandTbl[kCmdSheetQuery][language.commandColumn];
        SendQuery(query, (long)std::strlen(query));
        Exception(ReadBuff(reply, sizeof reply));
        PortClose(PortEnd::kDrop);
        double values[4] = {0, 0, 0, 0};
        Exception(ParseSheetReply(language.sheetReply, IsPrintCutModel(), reply, values));
        *originH = values[0];
        *originV = values[1];
        *maxH = values[2];
        *maxV = values[3];
        *originH = PlotterUnitsToPoints(*originH);
        *originV = PlotterUnitsToPoints(*originV);
        *maxH = PlotterUnitsToPoints(*maxH);
        *maxV = PlotterUnitsToPoints(*maxV);
        if (IsRightBottomOrigin()) {
            std::swap(*originH, *originV);
            std::swap(*maxH, *maxV);
        }
        if (IsMilingModel() && !IsTomboMode()) {
            *originH += kMillingMargin;
            *originV += kMillingMargin;
            *maxH -= kMillingMargin;
            *maxV -= kMillingMargin;
        }
    });
    if (err) {
        if (IsMilingModel() && !IsTomboMode()) {
            *originH = *originV = kMillingMargin;
            *maxH = *maxV = kFallbackSheetLimit;
        }
        if (err == kReadTimeOverErr && IsPrintCutModel()) err = kPlotOutErr;
        PortClose(PortEnd::kDrop);
    }
    return err;
}

int32_t ReadSheetSizeBeforePlot() {
    double originH = 0, originV = 0;
    if (g->outputToFile) {
        // The plot file still takes the limits of the connected plotter when it answers.
        g->outputToFile = false;
        bool answered = false;
        double maxH = 0, maxV = 0;
        if (!g->useOutputFileName) answered = ReadSheetSizeProc(&originH, &originV, &maxH, &maxV) == 0;
        if (answered)
            SetPlotterMax(maxH, maxV);
        else
            SetPlotterMax(kFallbackSheetLimit, kFallbackSheetLimit);
        g->outputToFile = true;
    } else {
        double maxH = 0, maxV = 0;
        int32_t err = ReadSheetSizeProc(&originH, &originV, &maxH, &maxV);
        if (err) return err;
        SetPlotterMax(maxH, maxV);
    }
    AIRealPoint origin = {(AIReal)originH, (AIReal)originV};
    SetPlotterOrigin(&origin);
    return 0;
}

int32_t ReadTomboSizeProc(float* first, float* second) {
    NumericLocaleC locale;
    *first = *second = 0;
    int32_t err = WithExceptionFrame([&] {
        char reply[kReplyBufferSize + 1];
        std::memset(reply, 0, sizeof reply);
        OpenForQuery();
        SendQuery(commandTbl[kCmdRegisterQuery][0], 3);
        Exception(ReadBuff(reply, sizeof reply));
        PortClose(PortEnd::kDrop);
        float a = 0, b = 0;
        Exception(ParseTomboReply(reply, &a, &b));
        *first = (float)PlotterUnitsToPoints(a);
        *second = (float)PlotterUnitsToPoints(b);
        if (IsRightBottomOrigin()) std::swap(*first, *second);
    });
    if (err) PortClose(PortEnd::kDrop);
    return err;
}

// The language text holds one integer placeholder ("%d"), filled in without using it as a format.
static void FillProgressText(const char* text, long value, char* out, size_t size) {
    FillIntegerPlaceholders(text, &value, 1, out, size);
}

// The file to send could not be read: the unexpected error, and its alert says so with the system's reason.
static void FileNotRead(int systemError) {
    NoteErrorCause(kUnknownErr, "<kPlotFileReadErrMsg>", systemError);
    Exception(kUnknownErr);
}

int32_t PlotFileData(char* path, uint8_t isFilePlot) {
    FILE* file = nullptr;
    ForgetSystemReason();
    int32_t err = WithExceptionFrame([&] {
        if (!IsJapanese()) Exception(CheckTolvarPlotter());
        // The file is only read. A pipe or device chosen in its place is refused before it is opened, and the
        // open does not wait, so that the send never hangs until something writes into it.
        const std::string converted = PlatformPathToFileSystem(path);
        if (converted.empty()) return FileNotRead(ENOENT);  // no path at all is no file either
        struct stat info;
        if (stat(converted.c_str(), &info) != 0) return FileNotRead(errno);
        const int fd = S_ISREG(info.st_mode) ? open(converted.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        if (fd >= 0 && fstat(fd, &info) != 0) info.st_mode = 0;
        if (!S_ISREG(info.st_mode)) {
            if (fd >= 0) close(fd);
            if (S_ISDIR(info.st_mode)) return FileNotRead(EISDIR);
            NoteErrorCause(kUnknownErr, "<kPlotFileNotRegularMsg>", 0, path);
            return Exception(kUnknownErr);
        }
        if (fd < 0) return FileNotRead(errno);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        file = fdopen(fd, "rb");
        if (!file) {
            const int reason = errno;
            close(fd);
            return FileNotRead(reason);
        }
        std::fseek(file, 0, SEEK_END);
        long size = std::ftell(file);
        std::rewind(file);
        if (size < 0) FileNotRead(errno);
        Exception(PortOpen());
        WriteBufferClear();
        OpenProgress();
        const char* message = Tag2Msg(isFilePlot ? "<kFilePlotProgressMsg>" : "<kFWUDProgressMsg>");
        char chunk[512];
        long sent = 0;
        while (sent < size) {
            char text[512];
            FillProgressText(message, (long)((double)sent / (double)size * 100.0), text, sizeof text);
            SetProgressText(text);
            UpdateProgress((int32_t)sent, (int32_t)size);
            if (ProgressCancel()) Exception(kUserCanceledErr);
            // The first chunk is one byte, every later one up to 512 bytes.
            long want = sent == 0 ? 1 : (size - sent < 512 ? size - sent : 512);
            size_t got = std::fread(chunk, 1, (size_t)want, file);
            if (got == 0) FileNotRead(std::ferror(file) ? errno : EIO);
            Exception(PlotDataOut((long)got, chunk, 1));
            sent += (long)got;
            if (ProgressCancel()) Exception(kUserCanceledErr);
        }
        Exception(PlotDataOut(0, nullptr, 0));
    });
    if (file) std::fclose(file);
    // The send ends when the plotter has taken the last byte, and the progress stays up while it is waited for. A
    // cancelled send stops between two chunks: the plotter still gets the chunks sent before the Cancel when it
    // takes them within the grace of a Cancel, and nothing after them.
    return PortCloseAfterJob(err);
}

// The "Velosta FilePlot" command: a chosen plot file sent to the plotter unchanged. A cancel in the file
// dialog or in the progress says nothing; any other failure is shown.
void FilePlot() {
    int32_t err = WithExceptionFrame([&] {
        char path[kPathBufferSize + 1] = {};
        if (GetFileDialog(Tag2Msg("<kSelectPlotFile>"), path)) Exception(PlotFileData(path, 1));
    });
    if (err != 0 && err != kUserCanceledErr) ErrorAlert(err);
}
