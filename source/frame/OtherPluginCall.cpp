// Messages to other plug-ins and host commands, found by the name of their menu item.
#include "OtherPluginCall.h"

#include <cstring>

#include "AIMenu.h"
#include "AIMessages.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"
#include "SPInterface.h"

// Scans every host menu item in order and takes the first whose name equals menuItemName exactly,
// then sends caller and selector to the plug-in that owns that item; any host error raised inside
// comes back as the return code through the exception frame.
int32_t OtherPluginCall(const char* menuItemName, const char* caller, const char* selector) {
    return WithExceptionFrame([&] {
        AIMenuItemHandle item = nullptr;
        ASInt32 count = 0;
        Exception(sAIMenu->CountMenuItems(&count));
        for (ASInt32 i = 0; i < count && item == nullptr; ++i) {
            AIMenuItemHandle candidate = nullptr;
            Exception(sAIMenu->GetNthMenuItem(i, &candidate));
            const char* name = nullptr;
            Exception(sAIMenu->GetMenuItemName(candidate, &name));
            if (name != nullptr && strcmp(name, menuItemName) == 0) {
                item = candidate;
            }
        }
        // When no item bears the name, the call ends here with kFileNotFoundErr, before any
        // message is set up.
        if (item == nullptr) {
            Exception(kFileNotFoundErr);
        }
        SPPluginRef plugin = nullptr;
        Exception(sAIMenu->GetMenuItemPlugin(item, &plugin));
        AIMenuMessage message = {};
        Exception(sSPInterface->SetupMessage(plugin, &message.d));
        message.menuItem = item;
        ASErr result = 0;
        // The send's code is held rather than raised at once, so that EmptyMessage always runs on
        // the message set up above; the send's code is raised before the receiver's result.
        ASErr sent = sSPInterface->SendMessage(plugin, caller, selector, &message, &result);
        sSPInterface->EmptyMessage(plugin, &message.d);
        Exception(sent);
        Exception(result);
    });
}
