// Typing on the display's keyboard into a text item: its notify proc runs before each character lands.
#include "DialogManagerFixture.h"

namespace dmtest {
namespace {

using dialogrunner::RunModal;
using dialogrunner::Script;

std::vector<std::string> sSeen;

TEST_F(DialogManagerTest, TypingTwoDigitsNotifiesTwiceEachBeforeItsCharacter)
{
    sSeen.clear();
    auto init = [](ADMDialogRef dialog) -> ASErr {
        const ADMRect bounds = {10, 10, 200, 30};
        ADMItemRef edit = S().dialog->CreateItem(dialog, 3, kADMTextEditType, &bounds, nullptr, nullptr);
        S().item->SetNotifyProc(edit, [](ADMItemRef item, ADMNotifierRef notifier) {
            EXPECT_TRUE(S().notifier->IsNotifierType(notifier, kADMUserChangedNotifier));
            char text[64];
            S().item->GetText(item, text, sizeof text);
            sSeen.push_back(text);
        });
        return kNoErr;
    };
    static std::string final;
    const auto result =
        RunModal(init, nullptr, Script().Activate(3).TypeOnKeyboard("42").ReadText(3, &final).EndModal(1));
    EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
    EXPECT_EQ(sSeen, (std::vector<std::string>{"", "4"}));
    EXPECT_EQ(final, "42");
}

}  // namespace
}  // namespace dmtest
