// The operating-system calls of the 32-bit host generations, served by the stand-in host: the event queue
// (the toolkit's pending events first, then queued mouse-downs) and the file manager's folder ids with the
// host's 32-bit file records.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include <wx/app.h>

#include "AIUser.h"
#include "HostServices.h"
#include "HostSuiteRegistry.h"
#include "MacOSStandIns.h"
#include "Ticks.h"
#include "VhostDialogManager.h"

namespace {

// ---- the event queue

std::deque<MacEventRecord> sEvents;

ASBoolean WaitNextEvent(uint16_t mask, MacEventRecord* event, uint32_t /*sleep*/, void* /*mouseRegion*/) {
    // The dialog manager delivers what the user did to its dialogs (a click on a button reaches the
    // button's notify procedure) before the queue is looked at.
    if (wxTheApp != nullptr) wxTheApp->Yield(true);
    MacEventRecord none{};
    none.what = kMacNullEvent;
    none.when = TickCount();
    for (auto it = sEvents.begin(); it != sEvents.end(); ++it) {
        if ((mask & (1u << it->what)) == 0) continue;
        if (event != nullptr) *event = *it;
        sEvents.erase(it);
        return true;
    }
    if (event != nullptr) *event = none;
    return false;
}

const MacEventSuite sEventSuite = {
    .WaitNextEvent = WaitNextEvent,
};

// ---- the file manager's folder ids

constexpr int16_t kStartupVolume = -1;
constexpr int32_t kRootFolderID = 2;      // the root folder of a volume
std::map<int32_t, std::string> sFolders;  // id -> folder path (UTF-8, no trailing "/" but for the root)
int32_t sNextFolderID = 100;

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path.empty() ? "/" : path;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

ASErr MakeFolderRef(int16_t vRefNum, int32_t dirID, MacFolderRef* ref) {
    if (ref == nullptr) return kSPBadParameterError;
    auto found = sFolders.find(dirID);
    // The file manager resolves only a folder that is there.
    if (vRefNum != kStartupVolume || found == sFolders.end() || !IsFolder(found->second)) return kMacDirNotFoundErr;
    *ref = {vRefNum, dirID};
    return kNoErr;
}

ASErr FolderRefMakePath(const MacFolderRef* ref, char* path, uint32_t max) {
    if (ref == nullptr || path == nullptr || max == 0) return kSPBadParameterError;
    path[0] = '\0';
    auto found = sFolders.find(ref->dirID);
    if (ref->vRefNum != kStartupVolume || found == sFolders.end()) return kMacDirNotFoundErr;
    if (found->second.size() >= max) return kMacBufferTooSmallErr;
    std::memcpy(path, found->second.c_str(), found->second.size() + 1);
    return kNoErr;
}

// The host's conversion knows every folder id it handed out, whether the folder is still there or not.
ASErr FileRecordToPath(const MacFileRecord* fileRecord, char* path, size_t size) {
    if (fileRecord == nullptr || path == nullptr || size == 0) return kSPBadParameterError;
    path[0] = '\0';
    auto found = sFolders.find(fileRecord->parID);
    if (found == sFolders.end()) return kMacDirNotFoundErr;
    const size_t nameLength = fileRecord->name[0] < 63 ? fileRecord->name[0] : 63;
    const std::string name(reinterpret_cast<const char*>(fileRecord->name + 1), nameLength);
    const std::string full = (found->second == "/" ? std::string() : found->second) + "/" + name;
    if (full.size() >= size) return kMacBufferTooSmallErr;
    std::memcpy(path, full.c_str(), full.size() + 1);
    return kNoErr;
}

// A path (UTF-8) as a file record; the name is kept in the bytes it has (at most 63).
ASErr RecordOfPath(const std::string& path, MacFileRecord* fileRecord) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return kSPBadParameterError;
    const std::string name = path.substr(slash + 1);
    if (name.empty() || name.size() > 63) return kSPBadParameterError;
    *fileRecord = {};
    fileRecord->vRefNum = kStartupVolume;
    fileRecord->parID = VhostFolderID(path.substr(0, slash));
    fileRecord->name[0] = (uint8_t)name.size();
    std::memcpy(fileRecord->name + 1, name.data(), name.size());
    return kNoErr;
}

const AIUserSuite* UserSuite() {
    const void* suite = nullptr;
    if (HostSuites().Acquire(kAIUserSuite, kAIUserSuiteVersion, &suite) != kNoErr) return nullptr;
    HostSuites().Release(kAIUserSuite, kAIUserSuiteVersion);
    return static_cast<const AIUserSuite*>(suite);
}

ASErr OpenFileDialog(const char* title, MacFileRecord* fileRecord) {
    const AIUserSuite* user = UserSuite();
    if (fileRecord == nullptr || user == nullptr) return kSPBadParameterError;
    char path[4096] = "";
    if (ASErr err = user->OpenFileDialog(title, path, sizeof path)) return err;
    return RecordOfPath(path, fileRecord);
}

ASErr SaveFileDialog(const char* title, const char* defaultName, MacFileRecord* fileRecord) {
    const AIUserSuite* user = UserSuite();
    if (fileRecord == nullptr || user == nullptr) return kSPBadParameterError;
    char path[4096] = "";
    if (ASErr err = user->SaveFileDialog(title, defaultName, path, sizeof path)) return err;
    return RecordOfPath(path, fileRecord);
}

ASErr TemporaryFolder(int16_t* vRefNum, int32_t* dirID) {
    if (vRefNum == nullptr || dirID == nullptr) return kSPBadParameterError;
    *vRefNum = kStartupVolume;
    *dirID = VhostFolderID(HostTemporaryFolder());
    return kNoErr;
}

const MacFileSuite sFileSuite = {
    .MakeFolderRef = MakeFolderRef,
    .FolderRefMakePath = FolderRefMakePath,
    .FileRecordToPath = FileRecordToPath,
    .OpenFileDialog = OpenFileDialog,
    .SaveFileDialog = SaveFileDialog,
    .TemporaryFolder = TemporaryFolder,
};

}  // namespace

void VhostQueueMouseDown(int16_t v, int16_t h) {
    MacEventRecord event{};
    event.what = kMacMouseDownEvent;
    event.when = TickCount();
    event.v = v;
    event.h = h;
    sEvents.push_back(event);
}

int32_t VhostFolderID(const std::string& folder) {
    const std::string path = WithoutTrailingSlash(folder);
    if (path == "/") {
        sFolders[kRootFolderID] = std::string(1, '/');
        return kRootFolderID;
    }
    for (const auto& [id, known] : sFolders) {
        if (known == path) return id;
    }
    const int32_t id = sNextFolderID++;
    sFolders[id] = path;
    return id;
}

void VhostServeMacOS(HostSuiteRegistry& registry) {
    sEvents.clear();
    registry.AddSuite(kMacEventSuite, kMacEventSuiteVersion, &sEventSuite);
    registry.AddSuite(kMacFileSuite, kMacFileSuiteVersion, &sFileSuite);
}
