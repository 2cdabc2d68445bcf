// Error edges: a procedure that raises or throws inside a modal dialog ends at the dialog manager's edge,
// leaves a line on standard error, and the frames of the command that runs the modal loop keep working.
#include <stdexcept>
#include <string>
#include <vector>

#include "DialogManagerFixture.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"

namespace dmtest {
namespace {

using dialogrunner::ControlOf;
using dialogrunner::RunModal;
using dialogrunner::Script;

constexpr int32_t kProcError = kTilingErr;   // what the procedure raises
constexpr int32_t kLaterError = kNoDataErr;  // what the command raises after the modal loop

bool sReached = false;    // the procedure ran up to its raise
bool sPastRaise = false;  // the procedure went on after its raise (it must not)
bool sThrowInstead = false;

// The body of every procedure under test: raise without a frame of its own (or throw a C++ exception).
void RaiseWithoutAFrame()
{
    sReached = true;
    if (sThrowInstead)
        throw std::runtime_error("a C++ exception from a procedure");
    Exception(kProcError);
    sPastRaise = true;
}

ADMItemRef MakeItem(ADMDialogRef dialog, const char* type)
{
    const ADMRect bounds = {10, 10, 90, 40};
    return S().dialog->CreateItem(dialog, 3, type, &bounds, nullptr, nullptr);
}

void PressMouse(ADMDialogRef dialog)
{
    wxWindow* control = ControlOf(S().dialog->GetItem(dialog, 3));
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(control);
    press.SetPosition(wxPoint(5, 5));
    press.m_leftDown = true;
    control->GetEventHandler()->ProcessEvent(press);
}

void RepaintItem(ADMDialogRef dialog)
{
    S().item->Invalidate(S().dialog->GetItem(dialog, 3));
    S().item->Update(S().dialog->GetItem(dialog, 3));
}

struct Case {
    const char* name;
    const char* traceNames;  // the procedure as the trace on standard error names it
    ADMDialogInitProc init;
    Script script;
};

const std::vector<Case>& EdgeCases()
{
    static const std::vector<Case> cases = {
        {"notify", "item's notify procedure",
         [](ADMDialogRef dialog) -> ASErr {
             S().item->SetNotifyProc(MakeItem(dialog, kADMTextPushButtonType),
                                     [](ADMItemRef, ADMNotifierRef) { RaiseWithoutAFrame(); });
             return kNoErr;
         },
         Script().Click(3).EndModal(1)},
        {"track", "item's track procedure",
         [](ADMDialogRef dialog) -> ASErr {
             ADMItemRef item = MakeItem(dialog, kADMUserType);
             S().item->SetMask(item, kADMButtonDownMask);
             S().item->SetTrackProc(item, [](ADMItemRef, ADMTrackerRef) -> ASBoolean {
                 RaiseWithoutAFrame();
                 return true;
             });
             return kNoErr;
         },
         Script().Do(PressMouse).EndModal(1)},
        {"draw", "item's draw procedure",
         [](ADMDialogRef dialog) -> ASErr {
             S().item->SetDrawProc(MakeItem(dialog, kADMUserType),
                                   [](ADMItemRef, ADMDrawerRef) { RaiseWithoutAFrame(); });
             return kNoErr;
         },
         Script().Do(RepaintItem).EndModal(1)},
        {"dialog init", "dialog's init procedure",
         [](ADMDialogRef) -> ASErr {
             RaiseWithoutAFrame();
             return kNoErr;
         },
         Script().EndModal(1)},
        {"dialog destroy", "dialog's destroy procedure",
         [](ADMDialogRef dialog) -> ASErr {
             S().dialog->SetDestroyProc(dialog, [](ADMDialogRef) { RaiseWithoutAFrame(); });
             return kNoErr;
         },
         Script().EndModal(1)},
        {"timer", "item's timer procedure",
         [](ADMDialogRef dialog) -> ASErr {
             ADMItemRef item = MakeItem(dialog, kADMUserType);
             S().item->CreateTimer(
                 item, 20, 0,
                 [](ADMItemRef timed, ADMTimerRef timer) -> ASBoolean {
                     S().item->AbortTimer(timed, timer);
                     S().dialog->EndModal(S().item->GetDialog(timed), 1, false);
                     RaiseWithoutAFrame();
                     return true;
                 },
                 nullptr);
             return kNoErr;
         },
         Script()},
    };
    return cases;
}

class ErrorEdgeTest : public DialogManagerTest {};

TEST_F(ErrorEdgeTest, ProcedureRaisingWithoutAFrameLeavesTheCommandsFrameWorking)
{
    for (bool throwInstead : {false, true}) {
        for (const Case& c : EdgeCases()) {
            SCOPED_TRACE(std::string(c.name) + (throwInstead ? " throwing" : " raising"));
            sReached = sPastRaise = false;
            sThrowInstead = throwInstead;
            dialogrunner::RunResult result;
            bool commandWentOn = false;
            testing::internal::CaptureStderr();
            // The command's frame spans the modal loop, as a command's frame does.
            const int32_t handled = WithExceptionFrame([&] {
                result = RunModal(c.init, nullptr, c.script, 1000, 3000);
                Exception(kLaterError);
                commandWentOn = true;
            });
            const std::string trace = testing::internal::GetCapturedStderr();
            EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
            EXPECT_EQ(result.modalResult, 1);
            EXPECT_TRUE(sReached);
            EXPECT_FALSE(sPastRaise) << "a raise ends the procedure that raised";
            EXPECT_EQ(handled, kLaterError) << "the later raise reaches the command's handler";
            EXPECT_FALSE(commandWentOn);
            EXPECT_EQ(gExceptionContext.innermost, nullptr) << "the command's frame is popped";
            EXPECT_NE(trace.find(c.traceNames), std::string::npos) << trace;
            const std::string what = throwInstead ? "a C++ exception from a procedure" : std::to_string(kProcError);
            EXPECT_NE(trace.find(what), std::string::npos) << trace;
        }
    }
    sThrowInstead = false;
}

TEST_F(ErrorEdgeTest, RaiseWithNoFrameAtAllStillReturnsToTheProcedure)
{
    // Without any frame pushed a raise returns to its caller: the edge has nothing to catch or report.
    sReached = sPastRaise = false;
    sThrowInstead = false;
    testing::internal::CaptureStderr();
    const auto result = RunModal(EdgeCases().front().init, nullptr, EdgeCases().front().script);
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(sPastRaise);
    EXPECT_EQ(trace.find("notify procedure"), std::string::npos) << trace;
    EXPECT_EQ(gExceptionContext.innermost, nullptr);
}

}  // namespace
}  // namespace dmtest
