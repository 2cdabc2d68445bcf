// Trackers: one mouse or key event as a track proc sees it (action, point, modifiers, mouse state, key).
#pragma once

#include <wx/event.h>

#include "ADMTypes.h"

class WxADMTracker {
public:
    WxADMTracker(wxObject* object, const wxMouseEvent& mouseEvent, ADMInt32 yOffset);
    WxADMTracker(wxObject* object, const wxKeyEvent& keyEvent, ADMInt32 yOffset);
    ADMTrackerRef Handle() { return reinterpret_cast<ADMTrackerRef>(this); }
    static WxADMTracker* FromHandle(ADMTrackerRef tracker) { return reinterpret_cast<WxADMTracker*>(tracker); }

    void ADM_GetPoint(ADMInt32* x, ADMInt32* y) const;
    ADMAction ADM_GetAction() const;
    ADMModifiers ADM_GetModifiers() const;
    ADMMouseState ADM_GetMouseState() const;
    ADMVirtualKey ADM_GetVirtualKey() const;
    wxObject* ADM_GetObject() const { return object; }

private:
    wxObject* object;
    wxMouseEvent mouseEvent;
    wxKeyEvent keyEvent;
    bool isMouse;
    ADMInt32 yOffset;
};
