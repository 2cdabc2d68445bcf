// Hot-folder job files: the comment block the RIP reads, its insertion after the EPS header (plain and
// DOS binary form), the write probe and history of the hot folder, and the file names' time stamp.
#include "JobFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileRecords.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostGeneration.h"
#include "HostSuites.h"
#include "Preferences.h"
#include "RipOutputState.h"
#include "TextConversion.h"
#include "Units.h"
#include "WallClock.h"
#include "store/ConditionLists.h"

CQOutputState gCQOutput;

void CQSetTitle(CQOutputLayerParam& p, const char* text) {
    // at most 100 bytes, cut on a character boundary of the running language's encoding
    const size_t n = EightBitPrefixLength(text, 100);
    p.title[0] = (unsigned char)n;
    std::memcpy(p.title + 1, text, n);
    p.title[1 + n] = '\0';
}

static constexpr char kCR[] = "\r";
static constexpr size_t kCopyBufferSize = 153600;
static char sCopyBuffer[kCopyBufferSize];

// Points to millimetres: 25.4 / 72, rounded to single precision as the RIP has always received it.
static float sMm(double points) { return (float)(points * kMillimetresPerPoint); }

// A text that goes into one comment line: a CR or LF in it would end the line early and start a line
// the RIP would read as a comment of its own.
static std::string sOneLine(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

static void sAppendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
static void sAppendf(std::string& out, const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) return;
    out.append(line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
}

int16_t GetClampPressID(const char* tag) {
    if (!tag) return 0;
    if (std::strcmp(tag, "<kClampPressHighType>") == 0) return 4;
    if (std::strcmp(tag, "<kClampPressMiddleType>") == 0) return 3;
    if (std::strcmp(tag, "<kClampPressLowType>") == 0) return 2;
    if (std::strcmp(tag, "<kClampPressOffType>") == 0) return 1;
    return 0;
}

// The tool names the RIP knows: the plotter's CT1..CT7 and HLF spelt out.
static std::string sRipToolName(const std::string& tool) {
    if (tool.size() == 3 && tool[0] == 'C' && tool[1] == 'T' && tool[2] >= '1' && tool[2] <= '7')
        return std::string("CUT") + tool[2];
    if (tool == "HLF") return "HALF";
    return tool;
}

struct CutConditionLine {
    std::string tool = "DF";
    int speed = -1;
    int press = -1;
    float offset = -1;
};

static CutConditionLine sConditionOf(const CQOutputLayerParam& p) {
    CutConditionLine line;
    if (gCQOutput.settingType == kCQSettingTool) {
        line.tool = p.conditionName;
    } else if (gCQOutput.settingType == kCQSettingCondition) {
        int16_t type = GetCutConditionType();
        int64_t entry = GetIndexFromCutConditionName(type, p.conditionName);
        char text[kConditionTextSize];
        if (entry >= 0 && GetConditionItemValue(type, entry, 0, 0, text, sizeof text) == 0) {
            line.tool = text;
            int16_t v = 0;
            if (GetShortConditionItemValue(type, entry, 0, 1, &v) == 0) line.speed = v;
            if (GetShortConditionItemValue(type, entry, 0, 2, &v) == 0) line.press = v;
            float f = 0;
            if (GetFloatConditionItemValue(type, entry, 0, 3, &f) == 0) line.offset = f;
        }
    }
    line.tool = sRipToolName(sOneLine(line.tool.c_str()));
    return line;
}

std::string MakePSComment(bool isPrint, const char* dataName) {
    const CQOutputState& s = gCQOutput;
    std::string out;
    sAppendf(out, "%%TolvarCommentVersion: %.1f%s", 2.0, kCR);
    sAppendf(out, "%%TolvarDataType: %s%s", sOneLine(dataName).c_str(), kCR);
    sAppendf(out, "%%TolvarCopy: %d %d %f %f%s", s.hCount, s.hCount * s.vCount, sMm(g->cqOutputWidthMargin),
             sMm(g->cqOutputHeightMargin), kCR);
    sAppendf(out, "%%TolvarOffset: %f %f%s", sMm(s.hOrigin), sMm(s.vOrigin), kCR);
    sAppendf(out, "%%TolvarMirror: %d%s", s.mirror ? 1 : 0, kCR);
    sAppendf(out, "%%TolvarRotation: %d%s", s.turn, kCR);
    if (s.tomboEnable) {
        sAppendf(out, "%%TolvarTombo: %d %f %f%s", s.tomboType + 1, sMm(s.tomboSize), sMm(s.tomboWidth), kCR);
        const AIRealRect& b = s.psCommentTomboBounds;
        sAppendf(out, "%%TolvarTomboBoundingBox: %f %f %f %f%s", sMm(b.left), sMm(b.bottom), sMm(b.right), sMm(b.top),
                 kCR);
    }
    sAppendf(out, "%%TolvarAutoCut: %d %f %d%s", g->cqOutputAutoCut ? 1 : 0, sMm(g->autoCutPosition),
             g->autoCutLineCut ? 1 : 0, kCR);
    sAppendf(out, "%%TolvarClampPress: %d %d %d %d%s", g->cqOutputClampPress ? 1 : 0,
             GetClampPressID(g->clampPressPrint), GetClampPressID(g->clampPressCutEnds),
             GetClampPressID(g->clampPressCutInner), kCR);
    if (isPrint) {
        sAppendf(out, "%%TolvarWaitTimer: %d%s", (int)g->cqOutputWaitTime, kCR);
        sAppendf(out, "%%TolvarDataNo: %d%s", 1, kCR);
    } else {
        for (const CQOutputLayerParam& p : s.layerParams) {
            if (!p.cut) continue;
            CutConditionLine c = sConditionOf(p);
            sAppendf(out, "%%TolvarCutCondition: %s [%s] %d %d %f%s", sOneLine(p.cutColorName).c_str(), c.tool.c_str(),
                     c.speed, c.press, c.offset, kCR);
        }
        sAppendf(out, "%%TolvarSheetFeed: %d%s", g->cqOutputSheetFeed ? 1 : 0, kCR);
    }
    sAppendf(out, "%%TolvarCommentEnd%s", kCR);
    return out;
}

// ------------------------------------------------------------------------------ comment insertion

static bool sWriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= (size_t)n;
    }
    return true;
}

static uint32_t sLE32(const unsigned char* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
static void sPutLE32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(v >> (8 * i));
}

// The folder part of a path ("." when it has none).
static std::string sFolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Moves the finished job to its name in the hot folder, never over a file that is there: a job of the
// same name written meanwhile stays, and this one fails instead of vanishing unreported. Folders whose file
// system cannot refuse a taken name in the move itself (network and FAT shares) are checked just before it.
static bool sMoveIntoPlace(const std::string& temp, const std::string& destination) {
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (link(temp.c_str(), destination.c_str()) == 0) {
        unlink(temp.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    struct stat info;
    if (lstat(destination.c_str(), &info) == 0 || errno != ENOENT) return false;
    return rename(temp.c_str(), destination.c_str()) == 0;
}

namespace {
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};
}  // namespace

static int32_t sInsert(const std::string& source, const std::string& destination, bool isPrint, const char* dataName,
                       const char* title) {
    Fd in;
    in.fd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0) return kUnknownErr;
    // The RIP takes every file with its extensions as soon as it appears, so the job is written under a
    // hidden name it ignores and renamed into place when complete.
    std::string temp = sFolderOf(destination) + "/.velosta-job-XXXXXX";
    Fd out;
    out.fd = mkostemp(&temp[0], O_CLOEXEC);
    if (out.fd < 0) return kUnknownErr;
    fchmod(out.fd, 0644);
    int32_t err = WithExceptionFrame([&] {
        unsigned char binaryHeader[32];
        off_t offset = 0;
        char first = 0;
        ssize_t got = pread(in.fd, &first, 1, 0);
        if (got != 1) Exception(kUnknownErr);
        bool binary = first != '%';
        if (binary) {
            if (pread(in.fd, binaryHeader, 32, 0) != 32) Exception(kUnknownErr);
            if (!sWriteAll(out.fd, (const char*)binaryHeader, 32)) Exception(kUnknownErr);
            offset = 32;
        }
        // The header, a line at a time. A read shorter than the block is the file's last block; a line
        // needs a line end unless it is the last of the file.
        for (;;) {
            char block[256];
            ssize_t n = pread(in.fd, block, sizeof block, offset);
            if (n <= 0) Exception(kUnknownErr);
            ssize_t end = 0;
            while (end < n && block[end] != '\r' && block[end] != '\n') ++end;
            if (end == n && n == (ssize_t)sizeof block) Exception(kUnknownErr);  // a line over 255 bytes
            size_t lineLength = (size_t)(end < n ? end + 1 : n);
            if (n >= 8 && std::memcmp(block, "%%Title:", 8) == 0) {
                char line[512];
                int len = snprintf(line, sizeof line, "%%%%Title: %s%s", sOneLine(title).c_str(), kCR);
                if (len < 0) Exception(kUnknownErr);
                if (!sWriteAll(out.fd, line, std::min((size_t)len, sizeof line - 1))) Exception(kUnknownErr);
            } else if (!sWriteAll(out.fd, block, lineLength)) {
                Exception(kUnknownErr);
            }
            offset += (off_t)lineLength;
            if (n >= 13 && std::memcmp(block, "%%EndComments", 13) == 0) break;
            if (end == n) Exception(kUnknownErr);  // the file ended inside the header
        }
        std::string comments = MakePSComment(isPrint, dataName);
        if (!sWriteAll(out.fd, comments.data(), comments.size())) Exception(kUnknownErr);
        for (;;) {
            ssize_t n = pread(in.fd, sCopyBuffer, kCopyBufferSize, offset);
            if (n < 0) {
                if (errno == EINTR) continue;
                Exception(kUnknownErr);
            }
            if (n == 0) break;
            if (!sWriteAll(out.fd, sCopyBuffer, (size_t)n)) Exception(kUnknownErr);
            offset += n;
        }
        if (binary) {
            struct stat sourceInfo, destinationInfo;
            if (fstat(in.fd, &sourceInfo) != 0 || fstat(out.fd, &destinationInfo) != 0) Exception(kUnknownErr);
            uint32_t growth = (uint32_t)(destinationInfo.st_size - sourceInfo.st_size);
            // the PostScript length grows; an offset of a section after it grows only when the section exists
            sPutLE32(binaryHeader + 8, sLE32(binaryHeader + 8) + growth);
            for (int field : {12, 20}) {
                uint32_t v = sLE32(binaryHeader + field);
                if (v != 0) sPutLE32(binaryHeader + field, v + growth);
            }
            if (pwrite(out.fd, binaryHeader, 32, 0) != 32) Exception(kUnknownErr);
        }
        if (fsync(out.fd) != 0) Exception(kUnknownErr);
    });
    if (close(out.fd) != 0 && !err) err = kUnknownErr;
    out.fd = -1;
    if (!err && !sMoveIntoPlace(temp, destination)) err = kUnknownErr;
    if (err) unlink(temp.c_str());
    return err;
}

int32_t InsertPSComment(const char* sourcePath, const char* destinationPath, bool isPrint, const char* dataName,
                        const char* title) {
    // The destination lies in the hot folder, a file-system path kept as the system gave it.
    // The source is the host's temporary file: its bytes, or a 32-bit host's file-record path in the plug-in's
    // 8-bit encoding.
    std::string source = sourcePath ? sourcePath : "", destination = destinationPath ? destinationPath : "";
    bool converted = !source.empty() && !destination.empty();
    if (converted && HostGivesFileRecords()) converted = ConvertText(kConvertToUTF8, sourcePath, source) == 0;
    int32_t err = converted ? sInsert(source, destination, isPrint, dataName, title ? title : "") : kUnknownErr;
    if (converted) unlink(source.c_str());
    return err;
}

// ------------------------------------------------------------------------------------ hot folder

static std::string sInFolder(const char* folder, const char* name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    return path + name;
}

int32_t CheckHotFolder() {
    if (g->cqOutputPath[0] == '\0') return kHotFolderNotFoundErr;
    // The folder is a file-system path, used as the bytes it holds.
    std::string probe = sInFolder(g->cqOutputPath, ".velosta-probe-XXXXXX");
    // a fresh name made exclusively: a file of the user's in the folder is never touched
    int fd = mkostemp(&probe[0], O_CLOEXEC);
    if (fd < 0) return kHotFolderNotFoundErr;
    close(fd);
    unlink(probe.c_str());
    return 0;
}

void UpdateHotFolderHistory() {
    auto& history = g->cqOutputPathHistory;
    if (g->cqOutputPath[0] == '\0' || std::strcmp(g->cqOutputPath, history[0]) == 0) return;
    int i = kHotFolderHistoryCount - 1;
    for (int k = 1; k < kHotFolderHistoryCount; ++k)
        if (std::strcmp(history[k], g->cqOutputPath) == 0) {
            i = k;
            break;
        }
    for (int k = i; k > 0; --k) std::memcpy(history[k], history[k - 1], sizeof history[k]);
    snprintf(history[0], sizeof history[0], "%s", g->cqOutputPath);
    for (int k = 0; k < kHotFolderHistoryCount; ++k) {
        char key[64];
        snprintf(key, sizeof key, "%s%d", "CQOutputPathHistory", k);
        PutStringPreference(key, history[k]);
    }
}

void GetCurrentDateTime(int16_t* year, int16_t* month, int16_t* day, int16_t* hour, int16_t* minute, int16_t* second,
                        int16_t* millisecond) {
    if (gFrameHooks.currentDateTime != nullptr) {  // the 32-bit generations' clock
        gFrameHooks.currentDateTime(year, month, day, hour, minute, second, millisecond);
        return;
    }
    WallClockTime t = WallClockNow();
    *year = t.year;
    *month = t.month;
    *day = t.day;
    *hour = t.hour;
    *minute = t.minute;
    *second = t.second;
    *millisecond = t.millisecond;
}

std::string JobTitleOfFileName(const std::string& name) {
    if (!kThirtyTwoBitGeneration) return name;
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot + 5 < name.size()) return name;
    return name.substr(0, dot);
}

static bool sExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

JobFileNames MakeJobFileNames(bool anyPrint, bool anyCut) {
    int16_t year, month, day, hour, minute, second, millisecond;
    GetCurrentDateTime(&year, &month, &day, &hour, &minute, &second, &millisecond);
    // The stamp as a number of 13 digits (month first): a job of the same moment as one still in the
    // hot folder takes the next stamp that names no file of the kinds it writes, so that no job replaces
    // another (the 32-bit clock tells jobs of the same second apart by nothing).
    unsigned long long stamp =
        (((((unsigned long long)month * 100 + day) * 100 + hour) * 100 + minute) * 100 + second) * 1000 +
        (unsigned long long)millisecond;
    const bool both = anyPrint && anyCut;
    JobFileNames names;
    for (int tries = 0;; ++tries, ++stamp) {
        char digits[32];
        snprintf(digits, sizeof digits, "%013llu", stamp);
        names.printDataName = std::string(both ? "KVD_PR_01_" : "KVD_PR_02_") + digits;
        names.cutDataName = std::string(both ? "KVD_CU_01_" : "KVD_CU_02_") + digits;
        names.printPath = sInFolder(g->cqOutputPath, (names.printDataName + ".tlvpps").c_str());
        names.cutPath = sInFolder(g->cqOutputPath, (names.cutDataName + ".tlvcps").c_str());
        // a folder that answers every name as taken still gets a name: the move into place then refuses it
        if (tries >= 100000 || ((!anyPrint || !sExists(names.printPath)) && (!anyCut || !sExists(names.cutPath))))
            return names;
    }
}

bool IsValidLayer(AILayerHandle layer) {
    if (!layer) return false;
    AILayerHandle l = nullptr;
    if (sAILayer->GetFirstLayer(&l) != 0) return false;
    while (l) {
        if (l == layer) return true;
        if (sAILayer->GetNextLayer(l, &l) != 0) return false;
    }
    return false;
}
