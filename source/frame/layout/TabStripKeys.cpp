// The keys of the dialogs' tab strips and of the items that answer a click.
#include "TabStripKeys.h"

#include "ADMItem.h"
#include "ADMTracker.h"
#include "HostSuites.h"

// The header covers the key mapping. Here, count must be at least 2, and the tracker must give its
// key; otherwise the result is -1 before the key is read.
int32_t TabForKey(ADMTrackerRef tracker, int32_t count, int32_t current)
{
    if (sADMTracker == nullptr || sADMTracker->GetVirtualKey == nullptr || count < 2)
        return -1;
    // An out-of-range current counts as the first tab, so Left with current 7 on a 3-tab strip
    // gives (0 + 3 - 1) % 3 = 2, the last tab.
    if (current < 0 || current >= count)
        current = 0;
    switch (sADMTracker->GetVirtualKey(tracker)) {
    case kADMRightKey:
    case kADMDownKey:
    case kADMPageDownKey: return (current + 1) % count;
    case kADMLeftKey:
    case kADMUpKey:
    // count is added before the modulo so the sum never goes negative: from tab 0 of 4, (0 + 4 -
    // 1) % 4 = 3 rather than -1.
    case kADMPageUpKey: return (current + count - 1) % count;
    case kADMHomeKey: return 0;
    case kADMEndKey: return count - 1;
    default: return -1;
    }
}

// Default tracking always runs first, so a click behaves as before. The result is true for a
// button-down action, or for any action when there is no tracker suite, and otherwise true only
// for the Space key.
ASBoolean ClickableTrackProc(ADMItemRef item, ADMTrackerRef tracker)
{
    if (sADMItem != nullptr)
        sADMItem->DefaultTrack(item, tracker);
    if (sADMTracker == nullptr || sADMTracker->GetAction(tracker) == kADMButtonDownAction)
        return true;
    return sADMTracker->GetVirtualKey != nullptr && sADMTracker->GetVirtualKey(tracker) == kADMSpaceKey;
}

void TakeClicksFromKeys(ADMItemRef item)
{
    if (sADMItem == nullptr || item == nullptr)
        return;
    // The mask includes key-up actions, so Space reaches ClickableTrackProc as well as clicks do.
    sADMItem->SetMask(item, kClickableMask);
    sADMItem->SetTrackProc(item, ClickableTrackProc);
}
