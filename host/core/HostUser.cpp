// User-facing services of the stand-in host, all recorded: alerts, the interface language, the
// progress bar (with a scriptable cancel), file dialogs (with scripted answers), web addresses,
// Unicode text and file paths.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "AIFilePath.h"
#include "AIMacUser.h"
#include "AIURL.h"
#include "AIUnicodeString.h"
#include "AIUser.h"
#include "HostServices.h"

// The Host* functions set module state that the suite callbacks read: the language, the browser
// flag, the progress cancel count, a queue of file answers and the interface hooks. Each callback
// records what it did with HostRecord and then, when the matching hook is set, passes the same
// event on to it. A progress bar opens on the first text or update call and counts updates until
// CloseProgress or HostCloseProgressLeftOpen closes it. HostResetUser restores every setting
// except the hooks, and HostInstallUser registers the static suite tables.
static std::string sLanguageCode = "en_US";
static bool sBrowserAvailable = true;
// A negative value turns the scripted cancel off; zero or more is the number of progress updates
// after which ProgressCancelled reports a cancel.
static int sCancelAfter = -1;
// Counts UpdateProgress calls since the bar last opened or since the cancel count was last set.
static int sProgressUpdates = 0;
static bool sProgressOpen = false;
// The answers the next file dialogs give, in order: a path, or nothing for a cancel.
struct FileAnswer {
    bool cancel;
    std::string path;
};
static std::deque<FileAnswer> sFileAnswers;
// Any hook may be null; every use tests it first, so a host without an interface still records
// every event.
static HostUserInterfaceHooks sInterface;

void HostSetUserInterfaceHooks(const HostUserInterfaceHooks& hooks) { sInterface = hooks; }

bool HostWatchesInput() { return sInterface.inputState != nullptr; }

// Without an inputState hook the state reads as 0.
uint32_t HostInputState() { return sInterface.inputState ? sInterface.inputState() : 0; }

void HostSetLanguageCode(const std::string& code) { sLanguageCode = code; }
const std::string& HostInterfaceLanguage() { return sLanguageCode; }
void HostSetBrowserAvailable(bool available) { sBrowserAvailable = available; }
// The update count is reset here too, so a count of 2 makes the second update after this call
// return false.
void HostSetProgressCancelAfter(int updates) {
    sCancelAfter = updates;
    sProgressUpdates = 0;
}

void HostQueueFileAnswer(const std::string& path) { sFileAnswers.push_back({false, path}); }
// A cancel is queued as an answer with its cancel flag set; ShowFileDialog takes answers from the
// front.
void HostQueueFileCancel() { sFileAnswers.push_back({true, std::string()}); }
size_t HostPendingFileAnswers() { return sFileAnswers.size(); }

// Restores the start values of the scripted state; the interface hooks stay as they are.
void HostResetUser() {
    sFileAnswers.clear();
    sLanguageCode = "en_US";
    sBrowserAvailable = true;
    sCancelAfter = -1;
    sProgressUpdates = 0;
    sProgressOpen = false;
}

// ---- AI User Suite

static void UserErrorAlert(const char* text) {
    // A null text is recorded, and passed to the hook, as an empty string.
    HostRecord(std::string("alert (error): ") + (text ? text : ""));
    if (sInterface.alert) sInterface.alert(true, text ? text : "");
}
static void UserMessageAlert(const char* text) {
    HostRecord(std::string("alert (message): ") + (text ? text : ""));
    if (sInterface.alert) sInterface.alert(false, text ? text : "");
}

static ASErr UserGetInterfaceLanguageCode(char* code, size_t size) {
    if (!code || size == 0) return kSPBadParameterError;
    // The buffer needs room for the code and its terminator: "en_US" takes 6 bytes, so a size of 5
    // gets an empty string and an error.
    if (sLanguageCode.size() + 1 > size) {
        code[0] = 0;
        return kSPBadParameterError;
    }
    std::memcpy(code, sLanguageCode.c_str(), sLanguageCode.size() + 1);
    return kNoErr;
}

// The result is true when the hook says so or the scripted count is reached; with a cancel count
// of 3, the third update makes it true.
static bool ProgressCancelled() {
    if (sInterface.progressCancelled && sInterface.progressCancelled()) return true;
    return sCancelAfter >= 0 && sProgressUpdates >= sCancelAfter;
}

// Only the first call opens the bar, and it resets the count so that a cancel count applies to
// each progress session; while the bar is open, later calls change nothing.
static void OpenProgress() {
    if (sProgressOpen) return;
    sProgressOpen = true;
    sProgressUpdates = 0;
}

static void UserSetProgressText(const char* text) {
    OpenProgress();
    HostRecord(std::string("progress: ") + (text ? text : ""));
    if (sInterface.progressText) sInterface.progressText(text ? text : "");
}

static ASBoolean UserUpdateProgress(ASInt32 current, ASInt32 maximum) {
    OpenProgress();
    // The count rises before the cancel test, so the update that reaches the cancel count already
    // returns false.
    ++sProgressUpdates;
    if (sInterface.progressUpdate) sInterface.progressUpdate(current, maximum);
    // Returns true to keep going and false once cancelled.
    return !ProgressCancelled();
}

// Neither opens the bar nor counts an update; it only reads the current state, and it records only
// when it reports a cancel.
static ASBoolean UserCancel() {
    bool cancelled = ProgressCancelled();
    if (cancelled) HostRecord("progress: cancelled by the user");
    return cancelled;
}

// Records and calls the close hook only while a bar is open, so a second close does nothing.
static void UserCloseProgress() {
    if (sProgressOpen) HostRecord("progress closed after " + std::to_string(sProgressUpdates) + " update(s)");
    if (sProgressOpen && sInterface.progressClose) sInterface.progressClose();
    sProgressOpen = false;
}

bool HostProgressOpen() { return sProgressOpen; }

// Closes a bar that a plug-in left open; an empty plug-in name is recorded as "a plug-in".
void HostCloseProgressLeftOpen(const std::string& plugin) {
    if (!sProgressOpen) return;
    HostRecord("progress left open by " + (plugin.empty() ? std::string("a plug-in") : plugin) +
               ": closed by the host after " + std::to_string(sProgressUpdates) + " update(s)");
    if (sInterface.progressClose) sInterface.progressClose();
    sProgressOpen = false;
}

// Shows one file dialog: records it, then gives the next queued answer (none queued: a cancel).
static ASErr ShowFileDialog(const char* kind, const char* title, const char* detailName, const char* detail, char* path,
                            size_t size) {
    if (!path || size == 0) return kSPBadParameterError;
    // The buffer is emptied first, so every cancel and failure leaves an empty path.
    path[0] = 0;
    std::string line = std::string("file dialog (") + kind + "): \"" + (title ? title : "") + "\"";
    if (detailName) line += std::string(", ") + detailName + " \"" + (detail ? detail : "") + "\"";
    FileAnswer answer{true, std::string()};
    // Queued answers take precedence over the fileDialog hook; with neither, the default answer
    // above is a cancel.
    if (!sFileAnswers.empty()) {
        answer = sFileAnswers.front();
        sFileAnswers.pop_front();
    } else if (sInterface.fileDialog) {
        // Nothing scripted: the person answers a real dialog.
        std::string chosen;
        // A hook that returns true with an empty choice still counts as a cancel.
        if (sInterface.fileDialog(kind, title ? title : "", detail ? detail : "", &chosen) && !chosen.empty())
            answer = FileAnswer{false, chosen};
    }
    if (answer.cancel) {
        HostRecord(line + " -> cancelled");
        return kAIUserCanceledErr;
    }
    // A path too long for the buffer is still taken from the queue and recorded, but the buffer
    // stays empty.
    if (answer.path.size() + 1 > size) {
        HostRecord(line + " -> " + answer.path + " (does not fit)");
        return kSPBadParameterError;
    }
    HostRecord(line + " -> " + answer.path);
    std::memcpy(path, answer.path.c_str(), answer.path.size() + 1);
    return kNoErr;
}

static ASErr UserFolderDialog(const char* title, const char* initialFolder, char* path, size_t size) {
    return ShowFileDialog("folder", title, "initial folder", initialFolder, path, size);
}

static ASErr UserOpenFileDialog(const char* title, char* path, size_t size) {
    return ShowFileDialog("open", title, nullptr, nullptr, path, size);
}

static ASErr UserSaveFileDialog(const char* title, const char* defaultName, char* path, size_t size) {
    return ShowFileDialog("save", title, "default name", defaultName, path, size);
}

static const AIUserSuite sAIUser = {
    .ErrorAlert = UserErrorAlert,
    .MessageAlert = UserMessageAlert,
    .GetInterfaceLanguageCode = UserGetInterfaceLanguageCode,
    .SetProgressText = UserSetProgressText,
    .UpdateProgress = UserUpdateProgress,
    .Cancel = UserCancel,
    .CloseProgress = UserCloseProgress,
    .FolderDialog = UserFolderDialog,
    .OpenFileDialog = UserOpenFileDialog,
    .SaveFileDialog = UserSaveFileDialog,
};

// ---- AI URL Suite

static ASBoolean URLIsBrowserAvailable() { return sBrowserAvailable; }

static ASBoolean URLOpen(const char* url) {
    // With no browser the call fails without a record; without an openURL hook, an address counts
    // as opened once it is recorded.
    if (!url || !sBrowserAvailable) return false;
    if (sInterface.openURL && !sInterface.openURL(url)) {
        HostRecord(std::string("web address not opened: ") + url);
        return false;
    }
    HostRecord(std::string("web address opened: ") + url);
    return true;
}

static const AIURLSuite sAIURL = {
    .IsBrowserAvailable = URLIsBrowserAvailable,
    .OpenURL = URLOpen,
};

// ---- AI Unicode String Suite

// The length of the valid UTF-8 character at text[i], or 0.
static size_t UTF8CharLength(const unsigned char* text, size_t i, size_t n) {
    unsigned char c = text[i];
    // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four; any other lead, such as a continuation byte, gives 0.
    size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // Lead bytes 0xC0 and 0xC1 could only encode a value below 0x80 in two bytes, so they are
    // refused; so is a character that runs past n.
    if (length == 0 || (length == 2 && c < 0xC2) || i + length > n) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((text[i + k] & 0xC0) != 0x80) return 0;
    if (length == 3) {
        // The first two bytes already decide the range: E0 80 gives 0 (overlong) and ED A0 gives
        // 0xD800 (a surrogate), and both are refused.
        unsigned cp = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    }
    if (length == 4) {
        // F4 90 gives 0x110000, above the last code point, and F0 80 gives 0, which is overlong;
        // both are refused.
        unsigned cp = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12);
        if (cp < 0x10000 || cp > 0x10FFFF) return 0;
    }
    return length;
}

static ASErr UnicodeConvert(const char* text, AICharacterEncoding from, AICharacterEncoding to, char* dst, size_t size,
                            size_t* length) {
    (void)from;
    (void)to;  // both encodings are UTF-8 on this platform: the text is checked and copied
    if (!text || !dst || size == 0) return kSPBadParameterError;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t n = std::strlen(text), out = 0;
    bool full = false;
    for (size_t i = 0; i < n;) {
        size_t charLength = UTF8CharLength(bytes, i, n);
        // An invalid character anywhere, even after the cut, empties the output and fails the
        // whole conversion.
        if (charLength == 0) {
            dst[0] = 0;
            if (length) *length = 0;
            return kSPBadParameterError;
        }
        // Only whole characters that fit in size-1 bytes are copied: with size 3, "a" then C3 A9
        // copies just "a", since 1+2 exceeds 2. Once the buffer is full, later characters are
        // still checked but not copied, and the cut still returns kNoErr.
        if (!full && i + charLength <= size - 1)
            out = i + charLength;
        else
            full = true;
        i += charLength;
    }
    std::memcpy(dst, text, out);
    dst[out] = 0;
    if (length) *length = out;
    return kNoErr;
}

static const AIUnicodeStringSuite sAIUnicodeString = {
    .Convert = UnicodeConvert,
};

// ---- AI File Path Suite

static ASErr FilePathGetReference(const char* path, AIFileReference* reference) {
    if (!path || !*path || !reference) return kSPBadParameterError;
    char resolved[PATH_MAX];
    // realpath resolves relative parts and links, and it fails for a path that does not exist.
    if (!realpath(path, resolved)) return kAIFilePathNotFoundErr;
    // The >= test leaves room for the terminator.
    if (std::strlen(resolved) >= sizeof reference->path) return kSPBadParameterError;
    std::strcpy(reference->path, resolved);
    return kNoErr;
}

static ASErr FilePathGetFileName(const char* path, ASBoolean displayName, char* name, size_t size) {
    if (!path || !name || size == 0) return kSPBadParameterError;
    std::string text = path;
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    size_t slash = text.rfind('/');
    std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
    // The display name drops only the last extension, so "a.tar.gz" becomes "a.tar"; a leading
    // dot, as in ".profile", is kept because the dot must come after position 0.
    if (displayName) {
        size_t dot = file.rfind('.');
        if (dot != std::string::npos && dot > 0) file.resize(dot);
    }
    if (file.size() + 1 > size) return kSPBadParameterError;
    std::memcpy(name, file.c_str(), file.size() + 1);
    return kNoErr;
}

static const AIFilePathSuite sAIFilePath = {
    .GetFileReference = FilePathGetReference,
    .GetFileName = FilePathGetFileName,
};

// The Mac user suite is served with no functions, only a null reserved member.
static const AIMacUserSuite sAIMacUser = {.reserved = nullptr};

// The suite tables are static, so the pointers given to the registry stay valid for the whole run.
void HostInstallUser(HostSuiteRegistry& r) {
    r.AddSuite(kAIUserSuite, kAIUserSuiteVersion, &sAIUser);
    r.AddSuite(kAIURLSuite, kAIURLSuiteVersion, &sAIURL);
    r.AddSuite(kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion, &sAIUnicodeString);
    r.AddSuite(kAIFilePathSuite, kAIFilePathSuiteVersion, &sAIFilePath);
    r.AddSuite(kAIMacUserSuite, kAIMacUserSuiteVersion, &sAIMacUser);
}
