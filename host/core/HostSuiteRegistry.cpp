// The suite registry of the stand-in host, the basic suite that reaches it, and the record of events.
#include "HostSuiteRegistry.h"

#include <cstring>

#include "HostServices.h"

ASErr HostSuiteRegistry::AddSuite(const char* name, ASInt32 version, const void* suite) {
    if (!name || !suite) return kSPBadParameterError;
    // operator[] creates the entry when the key is new; adding the same name and version again
    // replaces only the table, so the use count it had survives.
    Entry& entry = fSuites[{name, version}];
    entry.suite = suite;
    return kNoErr;
}

ASErr HostSuiteRegistry::Acquire(const char* name, ASInt32 version, const void** suite) {
    if (!name || !suite) return kSPBadParameterError;
    auto it = fSuites.find({name, version});
    // The match must be exact on both name and version, so another version of a served suite is
    // still not found.
    if (it == fSuites.end()) return kSPSuiteNotFoundError;
    ++it->second.uses;
    *suite = it->second.suite;
    return kNoErr;
}

ASErr HostSuiteRegistry::Release(const char* name, ASInt32 version) {
    if (!name) return kSPBadParameterError;
    auto it = fSuites.find({name, version});
    if (it == fSuites.end()) return kNoErr;
    // Refusing at zero keeps the count from going negative when a suite is released more times
    // than it was acquired.
    if (it->second.uses == 0) return kSPCantReleaseError;
    --it->second.uses;
    return kNoErr;
}

int HostSuiteRegistry::UseCount(const char* name, ASInt32 version) const {
    // A null name is looked up as an empty one, because a std::string cannot be built from a null
    // pointer.
    auto it = fSuites.find({name ? name : "", version});
    return it == fSuites.end() ? 0 : it->second.uses;
}

bool HostSuiteRegistry::Has(const char* name, ASInt32 version) const {
    return fSuites.count({name ? name : "", version}) != 0;
}

void HostSuiteRegistry::Clear() {
    // Clearing also drops every use count, and the document hooks are emptied with it, so the
    // document module has to set them again.
    fSuites.clear();
    openDocument = nullptr;
    closeDocuments = nullptr;
    currentView = nullptr;
}

ASErr HostSuiteRegistry::AddHostCommand(const char* itemName, const char* groupName, CommandProc proc) {
    if (!itemName || !groupName || !proc) return kSPBadParameterError;
    SPPlugin command;
    command.name = itemName;
    command.command = std::move(proc);
    // The record has no library or entry; it is marked loaded and started from the outset, and
    // proc answers its messages.
    command.loaded = true;
    command.started = true;
    SPPlugin* owner = HostAddPlugin(std::move(command));
    // The new record owns the menu item, which goes in groupName.
    return HostAddHostMenuItem(owner, itemName, groupName);
}

HostSuiteRegistry& HostSuites() {
    // The registry is built on the first call and shared by every caller.
    static HostSuiteRegistry sRegistry;
    return sRegistry;
}

// ---- the basic suite

static ASErr BasicAcquireSuite(const char* name, ASInt32 version, const void** suite) {
    return HostSuites().Acquire(name, version, suite);
}

static ASErr BasicReleaseSuite(const char* name, ASInt32 version) { return HostSuites().Release(name, version); }

static ASBoolean BasicIsEqual(const char* a, const char* b) {
    // Two nulls compare equal, and a null against a string does not.
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

// Blocks handed out through the basic suite carry the name "basic" in the host's record of blocks.
static ASErr BasicAllocateBlock(size_t size, void** block) { return HostAllocateBlock(size, "basic", block); }
static ASErr BasicFreeBlock(void* block) { return HostFreeBlock(block); }
static ASErr BasicReallocateBlock(void* block, size_t size, void** newBlock) {
    return HostReallocateBlock(block, size, "basic", newBlock);
}

static const SPBasicSuite sBasicSuite = {
    .AcquireSuite = BasicAcquireSuite,
    .ReleaseSuite = BasicReleaseSuite,
    .IsEqual = BasicIsEqual,
    .AllocateBlock = BasicAllocateBlock,
    .FreeBlock = BasicFreeBlock,
    .ReallocateBlock = BasicReallocateBlock,
};

const SPBasicSuite* HostBasicSuite() { return &sBasicSuite; }

void HostInstallBasic(HostSuiteRegistry& r) { r.AddSuite(kSPBasicSuite, kSPBasicSuiteVersion, &sBasicSuite); }

// ---- the record of events

static std::vector<std::string> sRecords;
static std::function<void(const std::string&)> sEcho;

void HostRecord(const std::string& line) {
    // The line is stored before the echo runs, so the echo already finds it in HostRecords.
    sRecords.push_back(line);
    if (sEcho) sEcho(line);
}

const std::vector<std::string>& HostRecords() { return sRecords; }
void HostClearRecords() { sRecords.clear(); }
void HostSetRecordEcho(std::function<void(const std::string&)> echo) { sEcho = std::move(echo); }

// For example, 0x41424344 gives 'ABCD', while 1 (bytes 0,0,0,1) and -1 (bytes 0xFF) are not
// printable and come back as "1" and "-1".
std::string HostCodeText(ASErr code) {
    if (code == 0) return "0";
    char text[4];
    bool printable = true;
    for (int i = 0; i < 4; ++i) {
        // Bytes are taken from the most significant one down, with shifts of 24, 16, 8 and 0.
        text[i] = (char)(((uint32_t)code >> (24 - 8 * i)) & 0xFF);
        // Where char is signed, bytes of 0x80 and above become negative and fail the first test,
        // so they count as not printable either way.
        if (text[i] < 0x20 || text[i] > 0x7E) printable = false;
    }
    if (printable) return "'" + std::string(text, 4) + "'";
    return std::to_string(code);
}
