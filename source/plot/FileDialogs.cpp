// The host's folder, open-file and save-file dialogs.
#include <cstring>

#include "FileIO.h"
#include "HostSuites.h"

// The stand-in host does not serve file dialogs yet: until it does, every dialog reports a cancel,
// which is what a caller must already handle.
bool GetDirectoryDialog(const char* /*title*/, const char* /*initialFolder*/, char* /*outPath*/) { return false; }

bool GetFileDialog(const char* /*title*/, char* /*outPath*/) { return false; }

bool PutFileDialog(const char* /*title*/, const char* /*defaultName*/, char* /*outPath*/) { return false; }
