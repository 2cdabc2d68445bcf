// Shared set-up of the dialog-manager tests.
#include "DialogManagerFixture.h"

#include <cstdlib>
#include <filesystem>

#include "WxADMItem.h"

namespace dmtest {

void WritePicture(const std::string& folder, int id, int width, int height, const wxColour& colour, bool cursor)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    const std::string name = (cursor ? "c" : "") + std::to_string(id) + ".png";
    const std::string resources = folder + "/Contents/Resources";
    std::filesystem::create_directories(resources);
    image.SaveFile(wxString::FromUTF8(resources + "/" + name), wxBITMAP_TYPE_PNG);
}

const Bundle& Bundle::Get()
{
    static Bundle bundle = [] {
        Bundle made;
        char pattern[] = "/tmp/velosta-dm-XXXXXX";
        const char* folder = mkdtemp(pattern);
        made.folder = std::string(folder != nullptr ? folder : "/tmp") + "/Velosta.plugin";
        WritePicture(made.folder, 500, 16, 16, wxColour(255, 0, 0));
        WritePicture(made.folder, 501, 15, 15, wxColour(0, 0, 255));
        WritePicture(made.folder, 502, 16, 16, wxColour(0, 160, 0));
        WritePicture(made.folder, 9996, 12, 12, wxColour(10, 10, 10));
        WritePicture(made.folder, 9997, 12, 12, wxColour(20, 20, 20));
        WritePicture(made.folder, 9998, 12, 12, wxColour(0, 200, 0));
        WritePicture(made.folder, 9999, 12, 12, wxColour(200, 0, 0));
        WritePicture(made.folder, 130, 16, 16, wxColour(0, 0, 0), true);
        // Not a picture at all.
        std::filesystem::create_directories(made.folder + "/Contents/Resources");
        FILE* junk = std::fopen((made.folder + "/Contents/Resources/666.png").c_str(), "w");
        if (junk != nullptr) {
            std::fputs("not a png", junk);
            std::fclose(junk);
        }
        return made;
    }();
    return bundle;
}

void DialogManagerTest::SetUp()
{
    ASSERT_TRUE(dialogrunner::StartToolkit()) << "the toolkit needs a display (run under xvfb-run)";
    savedGlobals = g;
    g = &globals;
    WxSetBundleFolder(Bundle::Get().folder.c_str());
    dialogrunner::TakeAssertFailures();
}

void DialogManagerTest::TearDown()
{
    if (modeless != nullptr)
        dialogrunner::CloseModeless(modeless);
    modeless = nullptr;
    WxSetBundleFolder(nullptr);
    g = savedGlobals;
    for (const std::string& failure : dialogrunner::TakeAssertFailures())
        ADD_FAILURE() << "wx " << failure;
}

ADMDialogRef DialogManagerTest::Dialog()
{
    if (modeless == nullptr) {
        modeless = dialogrunner::OpenModeless();
        S().dialog->Size(modeless, 400, 300);
    }
    return modeless;
}

ADMItemRef DialogManagerTest::Make(int32_t id, const char* type, ADMRect bounds)
{
    return S().dialog->CreateItem(Dialog(), id, type, &bounds, nullptr, nullptr);
}

wxColour PixelOf(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

}  // namespace dmtest
