// Hot-folder job files for the RIP: the comment block, its insertion into the host's EPS files, the
// hot-folder check and history, and the time stamp of the file names.
#pragma once

#include <cstdint>
#include <string>

#include "ADMTypes.h"
#include "AILayer.h"

int32_t CheckHotFolder();
void UpdateHotFolderHistory();
void GetCurrentDateTime(int16_t* year, int16_t* month, int16_t* day, int16_t* hour, int16_t* minute, int16_t* second,
                        int16_t* millisecond);
int16_t GetClampPressID(const char* tag);
bool IsValidLayer(AILayerHandle layer);

// The job comment lines of the print or the cut file, each ending in CR, numbers in the process locale.
std::string MakePSComment(bool isPrint, const char* dataName);

// Copies the EPS at sourcePath (the host's bytes; a 32-bit host's file-record path in the OS language's
// encoding) into destinationPath with the title replaced and
// the job comments inserted after the header. The file appears under its name only when complete; the
// source is removed in every case.
int32_t InsertPSComment(const char* sourcePath, const char* destinationPath, bool isPrint, const char* dataName,
                        const char* title);

// The data names and hot-folder paths of one output, from the time stamp.
struct JobFileNames {
    std::string printDataName, cutDataName;
    std::string printPath, cutPath;  // OS-language encoding
};
JobFileNames MakeJobFileNames(bool anyPrint, bool anyCut);

// The title line's text for a document file name: the 32-bit generations drop an extension (a final "."
// among the name's last five characters and what follows it); the others keep the name whole.
std::string JobTitleOfFileName(const std::string& name);

// Writes the job files (the output dialog's output button).
int32_t OutputEPS(ADMDialogRef dialog);
