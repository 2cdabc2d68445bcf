// Cut-condition files beside the plug-in: names, reading with upgrades, writing, import and conversions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ConditionLists.h"

// Files of each cut-condition type, in the folder that holds the plug-in.
extern const char* const kCurrentConditionFile[kCutConditionTypeCount];  // "CurrentRZCondition.xml", ...
extern const char* const kDefaultConditionFile[kCutConditionTypeCount];  // "DefaultRZCondition.xml", ...

// Paths built beside the plug-in fit 255 bytes and the terminator.
constexpr size_t kConditionPathSize = 256;

// Text of a DivideCut item that an older file lacks.
constexpr const char* kDivideCutUpgradeText = "Available=0,[0][30.0][30.0][0][10.0]";

// Older media storage in the host preferences: at most 50 records of 104 bytes.
constexpr int32_t kOldMediaMaxCount = 50;
constexpr size_t kOldMediaRecordSize = 104;
// Records of the older generation, copied unchanged by the preference migration: the tool name at byte 256.
constexpr size_t kMigratedMediaRecordSize = 880;
constexpr size_t kMigratedToolOffset = 256;

int32_t GetFullPathFromPluginFolderAndName(const char* name, char* out, size_t size = kConditionPathSize);
int32_t ReadDOMTreeFromXMLFile(int16_t type, const char* path);
int32_t WriteDOMTree2XMLFile(int16_t type, const char* path);
int32_t ImportDOMTree(int16_t type, const char* path);
int32_t ConvertDoMTree(int16_t type, const char* path);
int32_t ConvertPrefs2DOMTree(int16_t type);
int32_t ChangeRZ2ToolName(int16_t type, const char* ignored);

// Preference keys of the older storage for a type's group ("RZ..." for types 0 and 5, "BW..." otherwise).
const char* OldMediaListKey(int16_t type);
const char* OldMediaCountKey(int16_t type);
const char* OldMediaDataKey(int16_t type);
