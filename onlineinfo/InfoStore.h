// The stored entries: one per-user file holding, per save key, the entries and their ticks.
#pragma once

#include "InternetAccess.h"

#include <string>
#include <vector>

namespace onlineinfo {

inline constexpr int kStoreVersion = 1;         // "prefVersion"
inline constexpr int kMaxStoredEntries = 1000;  // a larger stored count is cut to this

// "<config>/Velosta/VLOnlineInfo.xml".
std::string DefaultStorePath();

// The entries stored under the save key (hidden false); none when the file, the key or a "prefVersion" of
// 1 is missing. A negative count reads nothing, a larger one is capped, and reading stops at the first
// entry with a missing key.
std::vector<InfoEntry> LoadInfo(const std::string& storePath, const std::string& saveKey);

// Replaces the save key's entries (hidden ones included, the hidden flag not stored) and keeps the other
// keys. Written as every file of the user's, through a temporary beside it renamed into place, through a
// symbolic link to the file it names; a new store gets mode 0600, one that stands keeps its mode, and a
// read-only one is refused. A store that is there but cannot be read is not overwritten: it is kept aside as
// "<store>.unreadable" (or ".unreadable-2", … when that is taken), and notice, when given, receives a sentence
// that says so.
bool SaveInfo(const std::string& storePath, const std::string& saveKey, const std::vector<InfoEntry>& entries,
              std::string& error, std::string* notice = nullptr);

}  // namespace onlineinfo
