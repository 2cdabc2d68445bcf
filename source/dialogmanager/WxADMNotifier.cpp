// Notifiers and the Notifier suite.
#include "WxADMNotifier.h"

#include <cstring>

#include "WxADMItem.h"
#include "WxSuiteRegistry.h"

// Keeps the object pointer as given, without owning it, and its own copy of the type text.
WxADMNotifier::WxADMNotifier(void* notified, const wxString& type) : object(notified), notifierType(type) {}

namespace {

// The handle is the notifier's own address, so the object comes straight back and is taken to be
// an item reference. Nothing checks its kind.
ADMItemRef WxGetItem(ADMNotifierRef notifier)
{
    return reinterpret_cast<ADMItemRef>(WxADMNotifier::FromHandle(notifier)->ADM_GetObject());
}

// The layer makes no dialog notifiers: the object is handed out as it is.
ADMDialogRef WxGetDialog(ADMNotifierRef notifier)
{
    return reinterpret_cast<ADMDialogRef>(WxADMNotifier::FromHandle(notifier)->ADM_GetObject());
}

// A null type answers false. Otherwise the stored type is converted to the C library's multibyte
// encoding and compared byte for byte, so a difference only in case answers false.
ASBoolean WxIsNotifierType(ADMNotifierRef notifier, const char* notifierType)
{
    if (notifierType == nullptr)
        return false;
    const std::string type(WxADMNotifier::FromHandle(notifier)->ADM_GetNotifierType().mb_str(wxConvLibc));
    return type == notifierType;
}

// WxCopyTextOut writes at most maxLength - 1 bytes plus the terminator. With a null buffer or a
// length of zero or less it writes nothing.
void WxGetNotifierType(ADMNotifierRef notifier, char* buffer, ADMInt32 maxLength)
{
    WxCopyTextOut(WxADMNotifier::FromHandle(notifier)->ADM_GetNotifierType(), buffer, maxLength);
}

}  // namespace

ADMNotifierSuite1 wxADMNotifierSuite1 = {};

// The table starts zeroed. Its entries are filled only when the registry runs this, before it
// hands out the table's address.
void WxADMNotifier1AcquireProc()
{
    wxADMNotifierSuite1.GetItem = WxGetItem;
    wxADMNotifierSuite1.GetDialog = WxGetDialog;
    wxADMNotifierSuite1.IsNotifierType = WxIsNotifierType;
    wxADMNotifierSuite1.GetNotifierType = WxGetNotifierType;
}
