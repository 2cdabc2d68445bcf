// The launcher view: sixteen picture buttons at their places, each handing its code to the dispatch.
#include <map>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/tooltip.h>

#include "DialogManagerFixture.h"
#include "WxADMControls.h"
#include "WxLauncherView.h"

namespace dmtest {
namespace {

// Codes the launcher action has received; cleared before each button's click, so each check sees
// only that one click.
std::vector<int32_t> sCodes;

TEST_F(DialogManagerTest, EachOfTheSixteenButtonsReachesTheDispatchWithItsCode)
{
    wxFrame* panel = new wxFrame(nullptr, wxID_ANY, "Velosta Launcher");
    // The action hook records every dispatched code; it is set back to nullptr at the end, so
    // later tests start without it.
    WxSetLauncherAction([](int32_t code) { sCodes.push_back(code); });
    // The plot button's picture fills its 24-pixel button.
    WritePicture(Bundle::Get().folder, 183, 24, 24, wxColour(0, 0, 200));
    ASSERT_EQ(LoadLauncherView(panel), 0);
    LauncherController* controller = WxLauncherController();
    ASSERT_NE(controller, nullptr);
    wxPanel* view = controller->View();
    EXPECT_EQ(view->GetParent(), panel);
    EXPECT_EQ(view->GetSize(), wxSize(206, 84));
    EXPECT_EQ(panel->GetClientSize(), wxSize(206, 84));

    // Each button's code mapped to its top-left corner: two rows of eight, at y 29 and 54, with x
    // = 3 + 25 × column. The eighth column sits at 3 + 7 × 25 = 178, so its 24-pixel button ends
    // at 201, inside the 206-pixel view.
    const std::map<int32_t, std::pair<int, int>> places = {
        {3, {3, 29}},    {4, {28, 29}},   {6, {53, 29}},   {7, {78, 29}},  {8, {103, 29}}, {9, {128, 29}},
        {10, {153, 29}}, {2, {178, 29}},  {11, {3, 54}},   {12, {28, 54}}, {13, {53, 54}}, {14, {78, 54}},
        {15, {103, 54}}, {16, {128, 54}}, {17, {153, 54}}, {5, {178, 54}}};
    int buttons = 0;
    for (wxWindow* child : view->GetChildren()) {
        // Only picture buttons are counted and checked; any other child of the view is skipped.
        WxPictureButton* button = dynamic_cast<WxPictureButton*>(child);
        if (button == nullptr)
            continue;
        ++buttons;
        const int32_t code = button->GetId();
        ASSERT_EQ(places.count(code), 1u) << code;
        EXPECT_EQ(button->GetPosition(), wxPoint(places.at(code).first, places.at(code).second)) << code;
        EXPECT_EQ(button->GetSize(), wxSize(24, 24));
        if (code == 3) {
            // The button paints into a 24-bit bitmap of its own size. The DC's scope closes before
            // pixels are read, so the bitmap is no longer selected into it.
            wxBitmap canvas(24, 24, 24);
            {
                wxMemoryDC dc(canvas);
                button->PaintOn(dc);
            }
            for (const wxPoint corner : {wxPoint(0, 0), wxPoint(23, 0), wxPoint(0, 23), wxPoint(23, 23)})
                EXPECT_EQ(PixelOf(canvas, corner.x, corner.y), wxColour(0, 0, 200))
                    << "the whole picture shows, corner " << corner.x << "," << corner.y;
        }
        ASSERT_NE(button->GetToolTip(), nullptr);
        // No language file is loaded here: the tags themselves are the tips.
        EXPECT_TRUE(button->GetToolTip()->GetTip().StartsWith("<kLauncher")) << button->GetToolTip()->GetTip();
        sCodes.clear();
        // The click is sent straight to the button's handler, with no real mouse. The expected
        // one-element list shows that the button passes its own id to the action, and only once.
        wxCommandEvent click(wxEVT_BUTTON, code);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(sCodes, std::vector<int32_t>{code});
    }
    EXPECT_EQ(buttons, 16);
    EXPECT_EQ(controller->setChromadeckOutputToolTip(), "<kLauncherCQOutputTip>");
    EXPECT_EQ(controller->setSetupToolTip(), "<kLauncherSetupTip>");
    EXPECT_EQ(LoadLauncherView(panel), 0) << "a second load keeps the one view";
    EXPECT_EQ(WxLauncherController(), controller);
    WxSetLauncherAction(nullptr);
}

}  // namespace
}  // namespace dmtest
