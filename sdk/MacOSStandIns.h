// The operating-system calls of the 32-bit host generations that the stand-in host serves in their place:
// the event queue polled while a progress dialog shows, and the file manager's folder references behind a
// 32-bit file record. Acquired by name and version through the basic suite, like the host's suites.
#pragma once

#include <cstdint>

#include "SPTypes.h"

// An event of the queue: what happened, and where the mouse was in global coordinates (vertical first).
typedef struct _t_MacEventRecord {
    uint16_t what;
    uint32_t message;
    uint32_t when;  // ticks
    int16_t v, h;
    uint16_t modifiers;
} MacEventRecord;

constexpr uint16_t kMacNullEvent = 0;
constexpr uint16_t kMacMouseDownEvent = 1;
constexpr uint16_t kMacMouseDownMask = 1u << kMacMouseDownEvent;

constexpr const char* kMacEventSuite = "Mac OS Event Manager Suite";
constexpr ASInt32 kMacEventSuiteVersion = 1;

struct MacEventSuite {
    // Lets the host's dialog manager deliver what the user did to its dialogs, then takes the first queued
    // event whose kind is in mask off the queue into *event: true, or false (a null event) when there is
    // none. sleep (ticks) and mouseRegion are accepted and not used.
    ASBoolean (*WaitNextEvent)(uint16_t mask, MacEventRecord* event, uint32_t sleep, void* mouseRegion);
};

// The file record of the 32-bit hosts: volume, parent folder id and the name as a length byte and at most
// 63 bytes in the system's 8-bit encoding.
typedef struct _t_MacFileRecord {
    int16_t vRefNum;
    int32_t parID;
    uint8_t name[64];
} MacFileRecord;

// A reference to a folder that the file manager resolved.
typedef struct _t_MacFolderRef {
    int16_t vRefNum;
    int32_t dirID;
} MacFolderRef;

constexpr ASErr kMacFileNotFoundErr = -43;      // fnfErr
constexpr ASErr kMacDirNotFoundErr = -120;      // dirNFErr
constexpr ASErr kMacBufferTooSmallErr = -2110;  // the path does not fit the buffer

constexpr const char* kMacFileSuite = "Mac OS File Manager Suite";
constexpr ASInt32 kMacFileSuiteVersion = 1;

struct MacFileSuite {
    // A reference to the folder of a volume and folder id (the name is not used): 0, or
    // kMacDirNotFoundErr for an id that no folder has.
    ASErr (*MakeFolderRef)(int16_t vRefNum, int32_t dirID, MacFolderRef* ref);
    // The folder's path in UTF-8 without a trailing "/" ("/" for the root), at most max - 1 bytes and a
    // zero: 0, kMacDirNotFoundErr, or kMacBufferTooSmallErr when it does not fit.
    ASErr (*FolderRefMakePath)(const MacFolderRef* ref, char* path, uint32_t max);
    // The host's own conversion of a file record to a path (what the user suite offers the 32-bit
    // plug-ins): never fails for a record with a name; an unknown folder gives the name under the host's
    // temporary folder. At most size - 1 bytes and a zero.
    ASErr (*FileRecordToPath)(const MacFileRecord* fileRecord, char* path, size_t size);
    // The file dialogs and the temporary folder of the 32-bit hosts hand out file records.
    ASErr (*OpenFileDialog)(const char* title, MacFileRecord* fileRecord);
    ASErr (*SaveFileDialog)(const char* title, const char* defaultName, MacFileRecord* fileRecord);
    // The system's temporary folder: its volume and its own folder id (a file in it names that id).
    ASErr (*TemporaryFolder)(int16_t* vRefNum, int32_t* dirID);
};
