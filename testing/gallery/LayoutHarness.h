// Brings the plug-in's dialog side up without a document: the stand-in host's plug-in record, the
// settings record, the suites, the toolkit and the English texts.
#pragma once

#include <string>

#include "ADMTypes.h"
#include "ScreenGrab.h"  // GrabScreenPixels

class wxImage;
class wxWindow;

// Starts once per process; false when the toolkit cannot start (no display).
bool StartLayoutHarness();

// A fresh settings record with every default, keeping what start-up set up: the plug-in record, the
// language and its table.
void ResetHarnessRecord();

// The plug-ins folder of the build (<build>/plugins) and the bundle inside it.
std::string HarnessPluginsFolder();
std::string HarnessBundleFolder();

// Makes pluginsFolder a plug-ins folder of its own: a Velosta bundle in it whose contents (pictures, cursors) are
// the built bundle's, registered with the stand-in host as the plug-in of `g`. False when the folder could not be
// made. The caller removes the folder.
bool UseOwnPluginsFolder(const std::string& pluginsFolder);

// Creates a modeless dialog built from the given layouts in turn (-1 ends the list), shown or not.
ADMDialogRef CreateLayoutDialog(const int* layoutIDs, bool show);
void DestroyLayoutDialog(ADMDialogRef dialog);

// Lets the toolkit process pending events, so that shown windows are laid out and painted.
void HarnessProcessEvents();

// Processes what is pending without waiting (for timings).
void HarnessFlushEvents();

// Saves what the dialog shows as a PNG (and gives its pixels when asked); false when nothing could be read back.
bool SaveDialogScreenshot(ADMDialogRef dialog, const std::string& path, wxImage* pixels = nullptr);
