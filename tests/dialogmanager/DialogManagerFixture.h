// Shared set-up of the dialog-manager tests: the toolkit under Xvfb, the suites, a bundle of pictures.
#pragma once

#include <clocale>
#include <string>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>

#include "DialogRunner.h"
#include "Globals.h"

namespace dmtest {

using dialogrunner::S;

// A bundle folder with pictures and cursors of known colours and sizes, written as PNG files.
struct Bundle {
    std::string folder;
    static const Bundle& Get();
};

// Writes a solid PNG picture (or cursor) of the bundle.
void WritePicture(const std::string& folder, int id, int width, int height, const wxColour& colour,
                  bool cursor = false);

class DialogManagerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A modeless dialog of 400 x 300 for item tests; closed by TearDown.
    ADMDialogRef Dialog();
    ADMItemRef Make(int32_t id, const char* type, ADMRect bounds = {10, 10, 110, 30});

    ADMDialogRef modeless = nullptr;
    PluginGlobals globals{};
    PluginGlobals* savedGlobals = nullptr;
};

// The colour of one pixel of a bitmap.
wxColour PixelOf(const wxBitmap& bitmap, int x, int y);

}  // namespace dmtest
