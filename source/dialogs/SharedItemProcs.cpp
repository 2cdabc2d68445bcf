// Item procedures that several dialogs share.
#include "SharedItemProcs.h"

#include "ADMDrawer.h"
#include "ADMItem.h"
#include "HostSuites.h"

void DummyNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
}

void IconDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    ADMRect bounds;
    sADMDrawer->GetBoundsRect(drawer, &bounds);
    const ADMRGBColor* colour = static_cast<const ADMRGBColor*>(sADMItem->GetUserData(item));
    if (colour != nullptr) {
        sADMDrawer->SetRGBColor(drawer, colour);
    } else {
        sADMDrawer->SetADMColor(drawer, kADMButtonFaceColor);
    }
    sADMDrawer->FillRect(drawer, &bounds);
    if (!sADMItem->IsVisible(item)) return;
    ADMInt32 picture = 0;
    if (!sADMItem->IsEnabled(item)) {
        picture = sADMItem->GetDisabledPictureID(item);
    } else if (sADMItem->GetBooleanValue(item)) {
        picture = sADMItem->GetSelectedPictureID(item);
    } else {
        picture = sADMItem->GetPictureID(item);
    }
    if (picture != 0) {
        sADMDrawer->DrawResPictureCentered(drawer, sADMItem->GetPluginRef(item), picture, &bounds);
    }
}
