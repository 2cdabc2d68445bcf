// Notifiers: what a notify proc is told about (an item or a list) and the notification's type.
#pragma once

#include <wx/string.h>

#include "ADMTypes.h"

class WxADMNotifier {
public:
    WxADMNotifier(void* object, const wxString& notifierType);
    void* ADM_GetObject() const { return object; }
    wxString ADM_GetNotifierType() const { return notifierType; }
    ADMNotifierRef Handle() { return reinterpret_cast<ADMNotifierRef>(this); }
    static WxADMNotifier* FromHandle(ADMNotifierRef notifier) { return reinterpret_cast<WxADMNotifier*>(notifier); }

private:
    void* object;
    wxString notifierType;
};
