// Spool file (SpoolFile.cpp), plot file (PlotFile.cpp), temporary files and the host's file dialogs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "TextConversion.h"  // paths, MyOpen and ConvertText

// Creates a new empty file in the host's temporary folder (mkstemp) and opens it "w+b". path receives
// its full path in the platform encoding (size bytes; MyGetFullPath's path where the host hands out file
// records). Returns 0, or kUnknownErr with no file left.
int32_t OpenTemporaryFile(char* path, size_t size, FILE** stream);

// The spool of one output unit.
int32_t OpenSpoolFile();
int32_t WritePlotData(const char* data, long length);  // -1 on a short write
// While a diversion is set, the spool's writes (of an open spool) go to it in their order instead; plot
// data gathers them so. WritePlotDataNow writes at once.
using PlotDataDiversion = int32_t (*)(const char* data, long length);
void DivertPlotData(PlotDataDiversion divert);  // nullptr: written at once again
int32_t WritePlotDataNow(const char* data, long length);
int32_t GetSpoolSize(long* size);  // leaves the position at the end
int32_t RewindSpoolFile();
int32_t ReadPlotData(char* buffer, long length, long* count);  // -1 when nothing was read
int32_t CloseSpoolFile();                                      // closes and deletes; harmless when closed
// Gives a spool stream (just opened, before any other operation) its large buffer.
void SpoolBuffer(FILE* stream);
void ChangeSpoolFile(FILE* stream, const char* path);  // another open stream becomes the spool

// The plot file of one job.
int32_t OpenFileOutFile();
int32_t WriteFileOutFile(long length, const char* data);  // kUnknownErr on a short write
// Closes the plot file: a chosen file is renamed into place from the temporary file it was written to.
// Returns kUnknownErr, with nothing left, when it could not be completed.
int32_t CloseFileOutFile();
// Closes and removes a plot file that a failed job did not complete; nothing when none is open.
void DiscardFileOutFile();

// The host's folder, open-file and save-file dialogs. The title is already translated; on success
// the chosen full path (platform encoding, at most 1023 bytes) is copied to outPath. Where the host hands
// out file records (the 32-bit generations) the open and save dialogs give MyGetFullPath's path (at most
// 299 bytes) and raise what it raises.
bool GetDirectoryDialog(const char* title, const char* initialFolder, char* outPath);
bool GetFileDialog(const char* title, char* outPath);
bool PutFileDialog(const char* title, const char* defaultName, char* outPath);
