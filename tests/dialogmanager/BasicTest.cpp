// The Basic and Host suites: screen area, colour chooser, application units, alerts, language code.
#include <cstring>

#include <wx/gdicmn.h>

#include "DialogManagerFixture.h"
#include "HostSuites.h"
#include "WxADMBasic.h"

namespace dmtest {
namespace {

using dialogrunner::RunModal;
using dialogrunner::Script;

TEST_F(DialogManagerTest, WorkspaceIsTheClientAreaInsetAndScreenChecksIncludeItsEdges)
{
    const wxRect area = wxGetClientDisplayRect();
    ADMRect workspace, palette;
    EXPECT_TRUE(S().basic->GetWorkspaceBounds(&workspace));
    EXPECT_EQ(workspace.left, area.x + 4);
    EXPECT_EQ(workspace.top, area.y + 4);
    EXPECT_EQ(workspace.right, area.x + area.width - 12);
    EXPECT_EQ(workspace.bottom, area.y + area.height - 32);
    EXPECT_TRUE(S().basic->GetPaletteLayoutBounds(&palette));
    EXPECT_EQ(palette.right, area.x + area.width);

    ADMRect out;
    const ADMPoint onEdge = {workspace.right, workspace.bottom};
    const ADMPoint beyond = {workspace.right + 1, workspace.top};
    const ADMPoint corner = {workspace.left, workspace.top};
    EXPECT_TRUE(S().basic->GetScreenDimensions(&onEdge, &out));
    EXPECT_TRUE(S().basic->GetScreenDimensions(&corner, &out));
    EXPECT_FALSE(S().basic->GetScreenDimensions(&beyond, &out));
    EXPECT_EQ(std::memcmp(&out, &workspace, sizeof out), 0);
}

TEST_F(DialogManagerTest, ChooseColorStartsOnTheHighBytesAndWritesShiftedComponents)
{
    static ADMRGBColor out;
    static bool confirmed, cancelled;
    out = {1, 2, 3};
    static wxColour started;
    const auto result = RunModal(nullptr, nullptr,
                                 Script()
                                     .Do([](ADMDialogRef) {
                                         WxSetColourChooser([](wxColour& colour) {
                                             started = colour;
                                             colour.Set(10, 20, 30);
                                             return true;
                                         });
                                         const ADMPoint where = {50, 50};
                                         const ADMRGBColor in = {0xFF00, 0x8000, 0x0000};
                                         confirmed = S().basic->ChooseColor(&where, &in, &out);
                                     })
                                     .CancelColour()
                                     .Do([](ADMDialogRef) {
                                         const ADMPoint where = {50, 50};
                                         const ADMRGBColor in = {0, 0, 0};
                                         cancelled = !S().basic->ChooseColor(&where, &in, &out);
                                     })
                                     .EndModal(1));
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(started, wxColour(255, 128, 0));
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(out.red, 0x0A00);
    EXPECT_EQ(out.green, 0x1400);
    EXPECT_EQ(out.blue, 0x1E00) << "a cancel leaves the colour as it was";
}

int16_t sRuler = 0;
ASErr sRulerResult = kNoErr;
std::vector<std::string> sAlerts;
const char* sLanguage = "ja_JP";

class BasicHostTest : public DialogManagerTest {
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        savedDocument = sAIDocument;
        savedUser = sAIUser;
        document.GetDocumentRulerUnits = [](int16_t* units) {
            *units = sRuler;
            return sRulerResult;
        };
        document.SetDocumentRulerUnits = [](int16_t units) {
            sRuler = units;
            return kNoErr;
        };
        user.ErrorAlert = [](const char* text) { sAlerts.push_back(std::string("error: ") + text); };
        user.MessageAlert = [](const char* text) { sAlerts.push_back(std::string("message: ") + text); };
        user.GetInterfaceLanguageCode = [](char* code, size_t size) -> ASErr {
            if (std::strlen(sLanguage) + 1 > size) {
                if (size > 0)
                    code[0] = '\0';
                return kSPBadParameterError;
            }
            std::strcpy(code, sLanguage);
            return kNoErr;
        };
        sAIDocument = &document;
        sAIUser = &user;
        sAlerts.clear();
    }
    void TearDown() override
    {
        sAIDocument = savedDocument;
        sAIUser = savedUser;
        DialogManagerTest::TearDown();
    }
    AIDocumentSuite document{};
    AIUserSuite user{};
    AIDocumentSuite* savedDocument = nullptr;
    AIUserSuite* savedUser = nullptr;
};

TEST_F(BasicHostTest, AppUnitsFollowTheDocumentRuler)
{
    const std::pair<int16_t, ADMUnits> cases[] = {{kUnitsInches, kADMInchUnits},
                                                  {kUnitsCentimeters, kADMCentimeterUnits},
                                                  {kUnitsPoints, kADMPointUnits},
                                                  {kUnitsPicas, kADMPicaUnits},
                                                  {kUnitsMillimeters, kADMMillimeterUnits},
                                                  {kUnitsPixels, kADMPixelUnits},
                                                  {kUnitsQ, kADMQUnits},
                                                  {99, kADMNoUnits}};
    for (auto [ruler, units] : cases) {
        sRuler = ruler;
        EXPECT_EQ(S().basic->GetAppUnits(0), units) << ruler;
    }
    sRulerResult = kSPBadParameterError;
    sRuler = kUnitsMillimeters;
    EXPECT_EQ(S().basic->GetAppUnits(0), kADMNoUnits) << "no document: no units";
    sRulerResult = kNoErr;
}

TEST_F(BasicHostTest, SetAppUnitsSetsTheDocumentRulerAndIgnoresUnitsWithoutOne)
{
    for (ADMUnits units : {kADMInchUnits, kADMCentimeterUnits, kADMPointUnits, kADMPicaUnits, kADMMillimeterUnits,
                           kADMPixelUnits, kADMQUnits}) {
        S().basic->SetAppUnits(0, units);
        EXPECT_EQ(S().basic->GetAppUnits(0), units) << units;
    }
    sRuler = kUnitsMillimeters;
    S().basic->SetAppUnits(0, kADMNoUnits);
    EXPECT_EQ(sRuler, kUnitsMillimeters) << "no units: the ruler stays";
}

TEST_F(BasicHostTest, AlertsGoToTheHost)
{
    S().basic->ErrorAlert("The plotter does not answer.");
    S().basic->MessageAlert("Done.");
    S().basic->ErrorAlert(nullptr);
    EXPECT_EQ(sAlerts, (std::vector<std::string>{"error: The plotter does not answer.", "message: Done.", "error: "}));
}

TEST_F(BasicHostTest, LanguageCodeIsCopiedBoundedByTheCallersSize)
{
    char code[kADMLanguageCodeSize];
    std::memset(code, 'x', sizeof code);
    S().host->GetADMLanguageCode(code);
    EXPECT_STREQ(code, "ja_JP");
    const std::string tooLong(200, 'q');
    sLanguage = tooLong.c_str();
    char guarded[kADMLanguageCodeSize + 8];
    std::memset(guarded, 'x', sizeof guarded);
    S().host->GetADMLanguageCode(guarded);
    EXPECT_LT(std::strlen(guarded), (size_t)kADMLanguageCodeSize);
    for (size_t i = kADMLanguageCodeSize; i < sizeof guarded; ++i)
        EXPECT_EQ(guarded[i], 'x') << "nothing written past the code's buffer";
    sLanguage = "ja_JP";
}

}  // namespace
}  // namespace dmtest
