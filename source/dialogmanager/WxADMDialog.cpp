// Dialogs and the modal loop with its locale switch; the Dialog and Dialog Group suites.
#include "WxADMDialog.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/combo.h>
#include <wx/dcclient.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>

#include "WxADMControls.h"
#include "WxADMDrawer.h"
#include "WxADMEdge.h"
#include "WxADMEnvironment.h"
#include "WxADMItem.h"
#include "WxADMStyle.h"
#include "WxSuiteRegistry.h"

// The toolkit's own library (which wxWidgets runs on; its headers are not installed): sends what waits for
// the display.
extern "C" {
typedef struct _GdkDisplay GdkDisplay;
GdkDisplay* gdk_display_get_default(void);
void gdk_display_flush(GdkDisplay* display);
}

namespace {

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU;

wxWindow* ParentWindow()
{
    return gWxADMEnvironment.parentWindow != nullptr ? gWxADMEnvironment.parentWindow() : nullptr;
}

}  // namespace

WxADMDialog::WxADMDialog(wxWindow* parent, ADMInt32 dialogID, ADMDialogStyle style, ADMUserData data)
    : wxDialog(parent, dialogID, wxEmptyString, wxDefaultPosition, wxDefaultSize, kDialogStyle),
      userData(data),
      dialogStyle(style)
{
    // Frames have no look of their own: the dialog paints them beneath its controls.
    Bind(wxEVT_PAINT, &WxADMDialog::DrawCallBack, this);
    Bind(wxEVT_CHAR_HOOK, &WxADMDialog::OnCharHook, this);
    Bind(wxEVT_CHILD_FOCUS, &WxADMDialog::OnChildFocus, this);
    // Items keep the places their dialog code gives them: no automatic layout (the toolkit would
    // stretch a dialog's only item over the whole dialog).
    Bind(wxEVT_SIZE, [](wxSizeEvent&) {});
    WxUseCompactControls(this);
}

WxADMDialog::~WxADMDialog()
{
    // The destroy proc sees the dialog whole, before any item goes.
    SendDestroyEvent();
    std::vector<wxWindow*> children;
    for (wxWindow* child : GetChildren())
        children.insert(children.begin(), child);
    for (wxWindow* child : children) {
        if (WxADMItem* item = WxADMItem::FromWindow(child))
            delete item;
    }
}

void WxADMDialog::EndModal(int returnCode)
{
    ending = true;
    wxDialog::EndModal(returnCode);
}

void WxADMDialog::ApplyTypedText(WxADMItem* except)
{
    if (applyingTypedText || !TakesInput())
        return;
    applyingTypedText = true;
    std::vector<WxADMItem*> pending;
    for (wxWindow* child : GetChildren()) {
        WxADMItem* item = WxADMItem::FromWindow(child);
        if (item != nullptr && item != except && item->HasTypedText())
            pending.push_back(item);
    }
    for (WxADMItem* item : pending)
        item->ApplyTypedText();
    applyingTypedText = false;
}

void WxADMDialog::ADM_SetDrawProc(ADMDialogDrawProc proc)
{
    drawProc = proc;
    Refresh();
}

void WxADMDialog::ADM_SetDestroyProc(ADMDialogDestroyProc proc)
{
    destroyProc = proc;
    if (!destroyBound) {
        Bind(wxEVT_DESTROY, &WxADMDialog::DestroyCallBack, this);
        destroyBound = true;
    }
}

void WxADMDialog::DrawCallBack(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxColour background = GetBackgroundColour();
    dc.SetBackground(wxBrush(background));
    if (drawProc != nullptr) {
        dc.SetBrush(wxBrush(background, wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(background, 1, wxPENSTYLE_SOLID));
        WxADMDrawer drawer(&dc, GetClientSize());
        CallAtEdge("dialog's draw procedure", [&] { drawProc(Handle(), drawer.Handle()); });
    }
    for (wxWindow* child : GetChildren()) {
        WxADMItem* item = WxADMItem::FromWindow(child);
        if (item != nullptr && item->Kind() == kWxFrame)
            item->PaintFrameOnDialog(dc);
    }
    // The toolkit's scroll bar shows no focus of its own: the dialog rings it, just outside.
    wxWindow* focus = FindFocus();
    if (dynamic_cast<wxScrollBar*>(focus) != nullptr && focus->GetParent() == this && focus->IsShown())
        WxDrawFocusRing(dc, focus, focus->GetRect().Inflate(1));
}

void WxADMDialog::DestroyCallBack(wxWindowDestroyEvent& event)
{
    if (event.GetEventObject() == this && destroyProc != nullptr)
        CallAtEdge("dialog's destroy procedure", [&] { destroyProc(Handle()); });
    event.Skip();
}

WxADMItem* WxADMDialog::ADM_GetItem(ADMInt32 itemID)
{
    for (wxWindow* child : GetChildren()) {
        if (child->GetId() == itemID)
            return WxADMItem::FromWindow(child);
    }
    return nullptr;
}

// Item id 0 chooses no default item at all: Return then presses nothing.
void WxADMDialog::ADM_SetDefaultItemID(ADMInt32 itemID)
{
    if (itemID == 0) {
        defaultChosen = true;
        defaultItemID = kADMNoItemID;
        SetDefaultItem(nullptr);
        SetAffirmativeId(wxID_NONE);
        return;
    }
    WxADMItem* item = ADM_GetItem(itemID);
    wxWindow* control = item != nullptr ? item->ADM_GetWxWindowRef() : nullptr;
    defaultChosen = control != nullptr;
    defaultItemID = control != nullptr ? itemID : kADMNoItemID;
    if (wxButton* button = dynamic_cast<wxButton*>(control))
        button->SetDefault();
    else
        SetDefaultItem(control);
    SetAffirmativeId(itemID);
}

ADMInt32 WxADMDialog::ADM_GetDefaultItemID() const
{
    return defaultItemID;
}

void WxADMDialog::ADM_SetCancelItemID(ADMInt32 itemID)
{
    cancelChosen = true;
    SetEscapeId(itemID == 0 ? wxID_NONE : itemID);
}

namespace {

// A radio button of the layer's own (text or picture), or null.
WxCheckWindow* RadioOf(wxWindow* window)
{
    WxCheckWindow* check = dynamic_cast<WxCheckWindow*>(window);
    return check != nullptr && check->IsRadio() ? check : nullptr;
}

bool SameRadioKind(wxWindow* a, wxWindow* b)
{
    return RadioOf(a) != nullptr && RadioOf(b) != nullptr &&
           (dynamic_cast<wxBitmapRadioButton*>(a) != nullptr) == (dynamic_cast<wxBitmapRadioButton*>(b) != nullptr);
}

bool Usable(wxWindow* item)
{
    return item->IsShown() && item->IsEnabled();
}

// A picture that takes the keyboard (one that answers a click), or null.
WxPictureStatic* ClickablePicture(wxWindow* window)
{
    WxPictureStatic* picture = dynamic_cast<WxPictureStatic*>(window);
    return picture != nullptr && picture->TakesKeys() ? picture : nullptr;
}

// A picture that joins the pictures it touches in one Tab stop: one that answers a click, or a small picture
// button (the cells of a grid of buttons such as the align grid), or null.
constexpr int kGridButtonSize = 16;
wxWindow* GroupedPicture(wxWindow* window)
{
    if (ClickablePicture(window) != nullptr)
        return window;
    WxPictureButton* button = dynamic_cast<WxPictureButton*>(window);
    if (button != nullptr && button->GetSize().x <= kGridButtonSize && button->GetSize().y <= kGridButtonSize)
        return window;
    return nullptr;
}

// Two pictures of one size next to each other, in a row or in a column, one's edge against the other's (laid out
// from exclusive rectangles, neighbours share their edge pixel).
bool SideBySide(const wxRect& a, const wxRect& b)
{
    const auto touches = [](int end, int start) { return std::abs(start - end) <= 1; };
    if (a.GetSize() != b.GetSize())
        return false;
    const bool inRow = a.y == b.y && (touches(a.x + a.width, b.x) || touches(b.x + b.width, a.x));
    const bool inColumn = a.x == b.x && (touches(a.y + a.height, b.y) || touches(b.y + b.height, a.y));
    return inRow || inColumn;
}

// The window of an item that takes the keyboard when Tab comes to it, or null: a shown and enabled
// item that takes the focus from the keyboard; for a spin edit, its text field. Scroll bars take it too.
wxWindow* KeyboardStop(wxWindow* item)
{
    if (!Usable(item))
        return nullptr;
    if (dynamic_cast<wxScrollBar*>(item) != nullptr)
        return item;
    if (WxSpinEdit* spin = dynamic_cast<WxSpinEdit*>(item))
        return spin->GetText()->IsEnabled() ? spin->GetText() : nullptr;
    return item->AcceptsFocusFromKeyboard() ? item : nullptr;
}

// Rows of items, each from the left, the rows from the top: an item joins the row of the topmost item not yet
// placed when their middles lie within half the smaller height of each other (the tab strips of a dialog).
std::vector<wxWindow*> RowsFromTheTop(std::vector<wxWindow*> items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](wxWindow* a, wxWindow* b) { return a->GetRect().y < b->GetRect().y; });
    std::vector<wxWindow*> ordered;
    std::vector<bool> placed(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i) {
        if (placed[i])
            continue;
        const wxRect anchor = items[i]->GetRect();
        std::vector<wxWindow*> row;
        for (size_t j = i; j < items.size(); ++j) {
            const wxRect r = items[j]->GetRect();
            const int apart = std::abs((2 * r.y + r.height) - (2 * anchor.y + anchor.height));
            if (!placed[j] && apart <= std::min(r.height, anchor.height)) {
                placed[j] = true;
                row.push_back(items[j]);
            }
        }
        std::stable_sort(row.begin(), row.end(),
                         [](wxWindow* a, wxWindow* b) { return a->GetRect().x < b->GetRect().x; });
        ordered.insert(ordered.end(), row.begin(), row.end());
    }
    return ordered;
}

// What the reading order places as one: Tab stops that a reader takes together (a control and the icon that
// belongs to it, a column of boxes), with the rectangle they cover.
struct ReadingUnit {
    std::vector<wxWindow*> stops;
    wxRect rect;
    bool strip = false;  // a tab strip: its page follows it
};

int Middle(const wxRect& r)
{
    return r.y + r.height / 2;
}

// An icon: a picture of an icon's size (16 pixels, with the item's edge pixel) that answers a click, or a small
// picture button, that stands alone.
bool IsIcon(wxWindow* stop, const wxRect& rect)
{
    constexpr int kSmallest = 12, kLargest = 17;
    const bool picture = ClickablePicture(stop) != nullptr || dynamic_cast<WxPictureButton*>(stop) != nullptr;
    return picture && rect.width >= kSmallest && rect.height >= kSmallest && rect.width <= kLargest &&
           rect.height <= kLargest;
}

// The distance between two rectangles (0 when they touch or overlap).
int Distance(const wxRect& a, const wxRect& b)
{
    const int dx = std::max({0, b.x - a.GetRight(), a.x - b.GetRight()});
    const int dy = std::max({0, b.y - a.GetBottom(), a.y - b.GetBottom()});
    return std::max(dx, dy);
}

// Makes the units of the stops (each with its rectangle: a group's whole rectangle): an icon goes with the
// nearest control that is no tab strip (the caution icon beside its button, the menu button above its list), and
// check boxes one under the other at one left edge make a column, read top to bottom.
std::vector<ReadingUnit> ReadingUnits(const std::vector<std::pair<wxWindow*, wxRect>>& stops)
{
    constexpr int kIconReach = 16, kColumnGap = 8;
    std::vector<ReadingUnit> units;
    std::vector<std::pair<wxWindow*, wxRect>> icons;
    for (const auto& [stop, rect] : stops) {
        if (IsIcon(stop, rect)) {
            icons.push_back({stop, rect});
            continue;
        }
        units.push_back({{stop}, rect, dynamic_cast<WxUserArea*>(stop) != nullptr});
    }
    for (const auto& [icon, rect] : icons) {
        ReadingUnit* nearest = nullptr;
        for (ReadingUnit& unit : units) {
            if (unit.strip || Distance(unit.rect, rect) > kIconReach)
                continue;
            if (nearest == nullptr || Distance(unit.rect, rect) < Distance(nearest->rect, rect))
                nearest = &unit;
        }
        if (nearest == nullptr) {
            units.push_back({{icon}, rect, false});
            continue;
        }
        nearest->stops.push_back(icon);
        nearest->rect.Union(rect);
    }
    // Columns of check boxes.
    const auto box = [](const ReadingUnit& unit) {
        const WxCheckWindow* check = dynamic_cast<WxCheckWindow*>(unit.stops.front());
        return check != nullptr && !check->IsRadio();
    };
    std::stable_sort(units.begin(), units.end(),
                     [](const ReadingUnit& a, const ReadingUnit& b) { return a.rect.y < b.rect.y; });
    for (size_t i = 0; i < units.size(); ++i) {
        if (!box(units[i]))
            continue;
        for (size_t j = i + 1; j < units.size();) {
            const wxRect below = units[j].rect, column = units[i].rect;
            if (box(units[j]) && std::abs(below.x - column.x) <= 2 && below.y >= column.GetBottom() &&
                below.y - column.GetBottom() <= kColumnGap) {
                units[i].stops.insert(units[i].stops.end(), units[j].stops.begin(), units[j].stops.end());
                units[i].rect.Union(below);
                units.erase(units.begin() + j);
                j = i + 1;
                continue;
            }
            ++j;
        }
    }
    return units;
}

// Whether the area holds a preview: an item that takes no keys, at least an eighth of the dialog.
bool HoldsPreview(const std::vector<wxWindow*>& items, const wxRect& area, const wxSize& dialog)
{
    for (wxWindow* item : items) {
        const wxRect r = item->GetRect();
        if (dynamic_cast<WxUserArea*>(item) != nullptr && !item->AcceptsFocus() && area.Contains(r) &&
            8 * r.width * r.height >= dialog.x * dialog.y)
            return true;
    }
    return false;
}

bool ReadSides(const std::vector<ReadingUnit>& units, const std::vector<wxWindow*>& items, const wxSize& dialog,
               bool boxed, std::vector<ReadingUnit>& ordered);

// Puts the units in the order a reader takes them. Where nothing crosses between them, the units above come before
// those below (a tab strip keeps its page under it); where a gutter that no item crosses runs down between them,
// each side is read whole, from the left (the side that holds a preview after the controls it shows); what is
// left is read in rows, the rows by their middles from the top, each row from the left.
void ReadUnits(std::vector<ReadingUnit> units, const std::vector<wxWindow*>& items, const wxSize& dialog,
               std::vector<ReadingUnit>& ordered)
{
    if (units.size() <= 1) {
        ordered.insert(ordered.end(), units.begin(), units.end());
        return;
    }
    // The sides of a box (a frame round every unit here) are read whole before its bands: a column of the box goes
    // on below a row that the other column leaves empty.
    if (ReadSides(units, items, dialog, true, ordered))
        return;
    // Bands one above the other.
    std::stable_sort(units.begin(), units.end(),
                     [](const ReadingUnit& a, const ReadingUnit& b) { return a.rect.y < b.rect.y; });
    wxRect whole = units.front().rect;
    for (const ReadingUnit& unit : units)
        whole.Union(unit.rect);
    // Whether a box (a frame) holds both rectangles, one that does not hold all the units here: what it holds is
    // read as one band.
    const auto boxed = [&](const wxRect& a, const wxRect& b) {
        wxRect both = a;
        both.Union(b);
        for (wxWindow* item : items) {
            const wxRect r = item->GetRect();
            if (KeyboardStop(item) == nullptr && r.Contains(both) && !r.Contains(whole))
                return true;
        }
        return false;
    };
    std::vector<std::vector<ReadingUnit>> bands{{units.front()}};
    wxRect band = units.front().rect;
    int bottom = units.front().rect.GetBottom();
    bool stripAbove = units.front().strip;  // the lowest unit so far is a tab strip
    for (size_t i = 1; i < units.size(); ++i) {
        if (units[i].rect.y > bottom && !stripAbove && !boxed(band, units[i].rect)) {
            bands.emplace_back();
            band = units[i].rect;
        }
        band.Union(units[i].rect);
        bands.back().push_back(units[i]);
        if (units[i].rect.GetBottom() >= bottom) {
            bottom = units[i].rect.GetBottom();
            stripAbove = units[i].strip;
        }
    }
    if (bands.size() > 1) {
        for (const auto& each : bands)
            ReadUnits(each, items, dialog, ordered);
        return;
    }
    if (ReadSides(units, items, dialog, false, ordered))
        return;
    // Rows: a unit joins the row of the topmost one not yet placed when their middles lie close, or when it stands
    // at the left and reaches down past that one's middle (a tall button with the controls beside it).
    std::stable_sort(units.begin(), units.end(),
                     [](const ReadingUnit& a, const ReadingUnit& b) { return Middle(a.rect) < Middle(b.rect); });
    std::vector<bool> placed(units.size(), false);
    for (size_t i = 0; i < units.size(); ++i) {
        if (placed[i])
            continue;
        std::vector<ReadingUnit> row;
        for (size_t j = i; j < units.size(); ++j) {
            const wxRect& anchor = units[i].rect;
            const wxRect& r = units[j].rect;
            const int within = std::min(anchor.height, r.height) / 2 + 2;
            const bool tallAtLeft = r.GetRight() < anchor.x && r.y <= Middle(anchor) && r.GetBottom() >= Middle(anchor);
            if (!placed[j] && (std::abs(Middle(r) - Middle(anchor)) <= within || tallAtLeft)) {
                placed[j] = true;
                row.push_back(units[j]);
            }
        }
        std::stable_sort(row.begin(), row.end(),
                         [](const ReadingUnit& a, const ReadingUnit& b) { return a.rect.x < b.rect.x; });
        ordered.insert(ordered.end(), row.begin(), row.end());
    }
}

// Reads the units side by side where a gutter that no item crosses runs down between them: each side whole, from
// the left, the side that holds a preview after the controls it shows. Only inside a box (an item round them all)
// when boxed, which the box then does not cross. False when there is no gutter (or no box).
bool ReadSides(const std::vector<ReadingUnit>& units, const std::vector<wxWindow*>& items, const wxSize& dialog,
               bool boxed, std::vector<ReadingUnit>& ordered)
{
    wxRect area = units.front().rect;
    for (const ReadingUnit& unit : units)
        area.Union(unit.rect);
    std::vector<std::pair<int, int>> taken;  // the columns of pixels that items of the band take
    bool inBox = false;
    for (wxWindow* item : items) {
        const wxRect r = item->GetRect();
        const bool box = r.Contains(area) && r != area;
        inBox = inBox || box;
        if (r.y <= area.GetBottom() && r.GetBottom() >= area.y && r.width > 0 && r.height > 0 && !(boxed && box))
            taken.push_back({r.x, r.GetRight()});
    }
    if (boxed && !inBox)
        return false;
    for (const ReadingUnit& unit : units)
        taken.push_back({unit.rect.x, unit.rect.GetRight()});
    std::sort(taken.begin(), taken.end());
    std::vector<int> gutters;  // the first column of pixels after each gutter
    int reach = taken.front().second;
    for (const auto& [left, right] : taken) {
        if (left > reach + 2 && left > area.x && left <= area.GetRight())
            gutters.push_back(left);
        reach = std::max(reach, right);
    }
    if (!gutters.empty()) {
        std::vector<std::vector<ReadingUnit>> sides(gutters.size() + 1);
        for (const ReadingUnit& unit : units) {
            size_t side = 0;
            while (side < gutters.size() && unit.rect.x >= gutters[side])
                ++side;
            sides[side].push_back(unit);
        }
        std::vector<std::vector<ReadingUnit>> previews;
        for (auto& side : sides) {
            if (side.empty())
                continue;
            wxRect sideArea = side.front().rect;
            for (const ReadingUnit& unit : side)
                sideArea.Union(unit.rect);
            if (HoldsPreview(items, sideArea.Inflate(16), dialog))
                previews.push_back(side);
            else
                ReadUnits(side, items, dialog, ordered);
        }
        for (auto& side : previews)
            ReadUnits(side, items, dialog, ordered);
        return true;
    }
    return false;
}

// The dialog's item (a direct child) that holds the window, or null.
wxWindow* ItemHolding(wxWindow* dialog, wxWindow* window)
{
    for (wxWindow* w = window; w != nullptr && w != dialog; w = w->GetParent())
        if (w->GetParent() == dialog)
            return w;
    return nullptr;
}

}  // namespace

std::vector<wxWindow*> WxADMDialog::RadioGroupOf(wxWindow* radio) const
{
    // The radio buttons of one kind made one after another form a group: the dialog code clears the others of a
    // group when one is chosen.
    const std::vector<wxWindow*> children(GetChildren().begin(), GetChildren().end());
    const auto at = std::find(children.begin(), children.end(), radio);
    if (at == children.end() || RadioOf(radio) == nullptr)
        return {};
    auto first = at;
    while (first != children.begin() && SameRadioKind(*(first - 1), radio))
        --first;
    auto last = at;
    while (last + 1 != children.end() && SameRadioKind(*(last + 1), radio))
        ++last;
    return std::vector<wxWindow*>(first, last + 1);
}

std::vector<wxWindow*> WxADMDialog::PictureGroupOf(wxWindow* picture) const
{
    if (GroupedPicture(picture) == nullptr)
        return {};
    const bool clickable = ClickablePicture(picture) != nullptr;
    std::vector<wxWindow*> group{picture};
    for (size_t next = 0; next < group.size(); ++next) {
        for (wxWindow* child : GetChildren()) {
            if (GroupedPicture(child) != nullptr && (ClickablePicture(child) != nullptr) == clickable &&
                Usable(child) && std::find(group.begin(), group.end(), child) == group.end() &&
                SideBySide(group[next]->GetRect(), child->GetRect()))
                group.push_back(child);
        }
    }
    // Row by row from the top, each row from the left.
    std::sort(group.begin(), group.end(), [](wxWindow* a, wxWindow* b) {
        const wxRect ra = a->GetRect(), rb = b->GetRect();
        return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    return group;
}

std::vector<wxWindow*> WxADMDialog::StopGroupOf(wxWindow* item) const
{
    if (item == nullptr)
        return {};
    if (RadioOf(item) != nullptr)
        return RadioGroupOf(item);
    if (GroupedPicture(item) != nullptr)
        return PictureGroupOf(item);
    return {item};
}

std::vector<wxWindow*> WxADMDialog::KeyboardStops() const
{
    // A radio group is one stop: its chosen button, or its first usable one when none is chosen. Pictures next to
    // each other are one stop too: the first of them. Each is placed by the rectangle of its whole group. An item
    // that lies wholly outside the dialog is no stop: neither it nor the focus on it would show.
    std::vector<std::pair<wxWindow*, wxRect>> stops;
    std::vector<wxWindow*> items;
    const wxRect area(GetClientSize());
    for (wxWindow* child : GetChildren()) {
        if (!child->IsShown() || !area.Intersects(child->GetRect()))
            continue;
        items.push_back(child);
        if (KeyboardStop(child) == nullptr)
            continue;
        std::vector<wxWindow*> group = StopGroupOf(child);
        if (GroupedPicture(child) != nullptr && group.front() != child)
            continue;
        if (RadioOf(child) != nullptr) {
            wxWindow* stand = nullptr;
            for (wxWindow* member : group) {
                if (!Usable(member))
                    continue;
                if (stand == nullptr || RadioOf(member)->GetValue()) {
                    const bool chosen = RadioOf(member)->GetValue();
                    stand = member;
                    if (chosen)
                        break;
                }
            }
            if (stand != child)
                continue;
        }
        wxRect rect = child->GetRect();
        for (wxWindow* member : group)
            if (Usable(member))
                rect.Union(member->GetRect());
        stops.push_back({child, rect});
    }
    std::vector<ReadingUnit> ordered;
    ReadUnits(ReadingUnits(stops), items, GetClientSize(), ordered);
    std::vector<wxWindow*> order;
    for (const ReadingUnit& unit : ordered)
        order.insert(order.end(), unit.stops.begin(), unit.stops.end());
    return order;
}

void WxADMDialog::DisableItem(wxWindow* item)
{
    wxWindow* focus = FindFocus();
    const bool focused = item->IsEnabled() && focus != nullptr && (focus == item || item->IsDescendant(focus));
    const std::vector<wxWindow*> stops = focused ? KeyboardStops() : std::vector<wxWindow*>();
    item->Enable(false);
    if (!focused)
        return;
    const std::vector<wxWindow*> group = StopGroupOf(item);
    const auto at = std::find_if(stops.begin(), stops.end(), [&](wxWindow* stop) {
        return std::find(group.begin(), group.end(), stop) != group.end();
    });
    if (at == stops.end())
        return;
    const size_t from = static_cast<size_t>(at - stops.begin());
    for (size_t step = 1; step < stops.size(); ++step) {
        if (wxWindow* next = KeyboardStop(stops[(from + step) % stops.size()])) {
            next->SetFocus();
            return;
        }
    }
}

bool WxADMDialog::MoveFocus(bool forward)
{
    // Items of other tabs are hidden and so passed over.
    const std::vector<wxWindow*> stops = KeyboardStops();
    const int count = static_cast<int>(stops.size());
    if (count == 0)
        return false;
    const std::vector<wxWindow*> group = StopGroupOf(ItemHolding(this, FindFocus()));
    int current = -1;
    for (int i = 0; i < count && current < 0; ++i) {
        if (std::find(group.begin(), group.end(), stops[i]) != group.end())
            current = i;
    }
    const int next = current < 0 ? (forward ? 0 : count - 1) : (current + (forward ? 1 : count - 1)) % count;
    KeyboardStop(stops[next])->SetFocus();
    return true;
}

bool WxADMDialog::MoveInRadioGroup(WxCheckWindow* radio, bool forward)
{
    // Arrow keys go to the next usable button of the group, round, and choose it as a click does.
    const std::vector<wxWindow*> group = RadioGroupOf(radio);
    const int count = static_cast<int>(group.size());
    const int at = static_cast<int>(std::find(group.begin(), group.end(), radio) - group.begin());
    for (int step = 1; step < count; ++step) {
        wxWindow* member = group[(at + (forward ? step : count - step)) % count];
        if (Usable(member)) {
            member->SetFocus();
            RadioOf(member)->Click();
            return true;
        }
    }
    return false;
}

bool WxADMDialog::MoveInPictureGroup(wxWindow* picture, int key)
{
    // Left and Right go to the picture before or after, round the group row by row; Up and Down to the one above
    // or below in its column, round the column (along a single row, as Left and Right). Space then clicks it.
    const std::vector<wxWindow*> group = PictureGroupOf(picture);
    const int count = static_cast<int>(group.size());
    if (count < 2)
        return false;
    const bool vertical = key == WXK_UP || key == WXK_DOWN || key == WXK_NUMPAD_UP || key == WXK_NUMPAD_DOWN;
    const bool forward = key == WXK_RIGHT || key == WXK_DOWN || key == WXK_NUMPAD_RIGHT || key == WXK_NUMPAD_DOWN;
    std::vector<wxWindow*> line;
    for (wxWindow* member : group)
        if (!vertical || member->GetRect().x == picture->GetRect().x)
            line.push_back(member);
    if (line.size() < 2)
        line = group;
    const int size = static_cast<int>(line.size());
    const int at = static_cast<int>(std::find(line.begin(), line.end(), picture) - line.begin());
    line[(at + (forward ? 1 : size - 1)) % size]->SetFocus();
    return true;
}

void WxADMDialog::TurnTabStrip(WxADMItem* strip, wxWindow* holder, int key)
{
    const std::vector<wxWindow*> before = KeyboardStops();
    strip->TrackKey(key);
    wxWindow* stripWindow = strip->ADM_GetWxWindowRef();
    if (holder == nullptr || holder == stripWindow || Usable(holder) || !TakesInput())
        return;
    // The item with the focus was on the page that went: the new page's first control takes it.
    for (wxWindow* stop : KeyboardStops()) {
        if (std::find(before.begin(), before.end(), stop) == before.end()) {
            KeyboardStop(stop)->SetFocus();
            return;
        }
    }
    if (Usable(stripWindow))
        stripWindow->SetFocus();
}

void WxADMDialog::OnChildFocus(wxChildFocusEvent& event)
{
    wxWindow* focus = FindFocus();
    if (focus != nullptr && ItemHolding(this, focus) != nullptr && TakesInput())
        lastFocus = focus;
    event.Skip();
}

void WxADMDialog::SetFocus()
{
    // The toolkit would give it to the first control that takes it (the plot dialog's tool palette), as if the
    // dialog had just opened.
    wxWindow* last = lastFocus.get();
    wxWindow* item = last != nullptr ? ItemHolding(this, last) : nullptr;
    if (item != nullptr && KeyboardStop(item) != nullptr && last->IsEnabled() && last->IsShown()) {
        last->SetFocus();
        return;
    }
    wxDialog::SetFocus();
}

WxADMItem* WxADMDialog::TabStripFor(wxWindow* holder) const
{
    // The tab strip that Ctrl+Tab turns: the one with the focus, else the nearest one above the focused item
    // whose width spans it (the item lies on its page), else the first one.
    std::vector<wxWindow*> strips;
    for (wxWindow* child : GetChildren()) {
        WxUserArea* area = dynamic_cast<WxUserArea*>(child);
        if (area != nullptr && area->TakesKeys() && Usable(area))
            strips.push_back(area);
    }
    strips = RowsFromTheTop(strips);
    if (strips.empty())
        return nullptr;
    wxWindow* chosen = nullptr;
    if (holder != nullptr && std::find(strips.begin(), strips.end(), holder) != strips.end())
        chosen = holder;
    if (chosen == nullptr && holder != nullptr) {
        const wxRect place = holder->GetRect();
        const int middle = place.x + place.width / 2;
        for (wxWindow* strip : strips) {
            const wxRect r = strip->GetRect();
            if (r.x <= middle && middle < r.GetRight() + 1 && r.y <= place.y &&
                (chosen == nullptr || r.y > chosen->GetRect().y))
                chosen = strip;
        }
    }
    return WxADMItem::FromWindow(chosen != nullptr ? chosen : strips.front());
}

void WxADMDialog::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    wxWindow* holder = ItemHolding(this, FindFocus());
    // Ctrl+Tab and Ctrl+PgDn turn to the next tab, Ctrl+Shift+Tab and Ctrl+PgUp to the one before.
    const bool nextTab = (key == WXK_TAB && event.ControlDown() && !event.ShiftDown()) ||
                         ((key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN) && event.ControlDown());
    const bool previousTab = (key == WXK_TAB && event.ControlDown() && event.ShiftDown()) ||
                             ((key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP) && event.ControlDown());
    if ((nextTab || previousTab) && !event.AltDown()) {
        if (WxADMItem* strip = TabStripFor(holder))
            TurnTabStrip(strip, holder, nextTab ? WXK_PAGEDOWN : WXK_PAGEUP);
        return;
    }
    if (key == WXK_TAB && !event.ControlDown() && !event.AltDown()) {
        // Tab and Shift+Tab go from item to item in the order a reader takes them; the toolkit's own
        // order leaves out items that were hidden when the dialog came up (those of other tabs).
        // A field that takes Tab itself keeps it.
        wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(FindFocus());
        if ((text == nullptr || !text->HasFlag(wxTE_PROCESS_TAB)) && MoveFocus(!event.ShiftDown()))
            return;
        event.Skip();
        return;
    }
    const bool plain = !event.ControlDown() && !event.AltDown();
    // An item whose keys its dialog code tracks (a tab strip, a swatch, a picture or link that answers a click).
    WxKeyTaker* taker = holder != nullptr && holder == FindFocus() ? dynamic_cast<WxKeyTaker*>(holder) : nullptr;
    if (taker != nullptr && !taker->TakesKeys())
        taker = nullptr;
    // Space presses the layer's own buttons and boxes as a click does; the toolkit's own take it themselves.
    if (key == WXK_SPACE && plain && holder != nullptr && holder == FindFocus()) {
        if (WxCheckWindow* check = dynamic_cast<WxCheckWindow*>(holder)) {
            check->Click();
            return;
        }
        if (WxPictureButton* button = dynamic_cast<WxPictureButton*>(holder)) {
            button->Click();
            return;
        }
    }
    const bool arrow = key == WXK_LEFT || key == WXK_RIGHT || key == WXK_UP || key == WXK_DOWN ||
                       key == WXK_NUMPAD_LEFT || key == WXK_NUMPAD_RIGHT || key == WXK_NUMPAD_UP ||
                       key == WXK_NUMPAD_DOWN;
    if (arrow && plain && holder != nullptr && holder == FindFocus()) {
        // Arrow keys move inside a radio group, and along pictures side by side.
        const bool forward = key == WXK_RIGHT || key == WXK_DOWN || key == WXK_NUMPAD_RIGHT || key == WXK_NUMPAD_DOWN;
        if (WxCheckWindow* radio = RadioOf(holder)) {
            MoveInRadioGroup(radio, forward);
            return;
        }
        if (MoveInPictureGroup(holder, key))
            return;
    }
    // An item whose keys its dialog code tracks gets those that move in it or press it from here, as they go down
    // (the toolkit must not move the focus with them).
    if (plain && taker != nullptr &&
        (arrow || key == WXK_HOME || key == WXK_END || key == WXK_PAGEUP || key == WXK_PAGEDOWN || key == WXK_SPACE)) {
        if (WxADMItem* item = WxADMItem::FromWindow(holder))
            item->TrackKey(key);
        return;
    }
    if (key == WXK_ESCAPE) {
        // Escape on an open list closes the list and leaves the dialog as it is.
        for (wxWindow* child : GetChildren()) {
            wxComboCtrl* list = dynamic_cast<wxComboCtrl*>(child);
            if (list != nullptr && list->IsPopupShown()) {
                list->Dismiss();
                return;
            }
        }
        // The toolkit presses only its own buttons for Escape; a picture button as the cancel
        // item is pressed here, as the toolkit would press a button.
        const wxWindowID escapeID = GetEscapeId();
        wxWindow* cancel = escapeID != wxID_NONE && escapeID != wxID_ANY ? FindWindow(escapeID) : nullptr;
        if (WxPictureButton* button = dynamic_cast<WxPictureButton*>(cancel)) {
            if (button->IsShown() && button->IsEnabled()) {
                wxCommandEvent click(wxEVT_BUTTON, button->GetId());
                click.SetEventObject(button);
                button->GetEventHandler()->ProcessEvent(click);
            }
            return;
        }
    }
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) {
        event.Skip();
        return;
    }
    // Fields that take Return themselves keep it. The key's window is the one with the focus.
    wxWindow* focus = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (focus == nullptr)
        focus = FindFocus();
    if (focus != nullptr && focus != this && (focus->HasFlag(wxTE_PROCESS_ENTER) || focus->HasFlag(wxTE_MULTILINE))) {
        event.Skip();
        return;
    }
    // Return presses the default item only while the user can see and use it.
    WxADMItem* item = defaultItemID != kADMNoItemID ? ADM_GetItem(defaultItemID) : nullptr;
    wxWindow* control = item != nullptr ? item->ADM_GetWxWindowRef() : nullptr;
    if (control == nullptr || !control->IsShown() || !control->IsEnabled())
        return;
    if (dynamic_cast<wxButton*>(control) != nullptr || dynamic_cast<WxPictureButton*>(control) != nullptr) {
        wxCommandEvent click(wxEVT_BUTTON, control->GetId());
        click.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(click);
        return;
    }
    event.Skip();
}

namespace {

WxADMDialog* D(ADMDialogRef dialog)
{
    return WxADMDialog::FromHandle(dialog);
}

WxADMDialog* MakeDialog(SPPluginRef plugin, ADMInt32 dialogID, ADMDialogStyle style, ADMDialogInitProc initProc,
                        ADMUserData userData)
{
    WxADMDialog* dialog = new WxADMDialog(ParentWindow(), dialogID, style, userData);
    dialog->ADM_SetPluginRef(plugin);
    if (initProc != nullptr)
        CallAtEdge("dialog's init procedure", [&] { initProc(dialog->Handle()); });
    if (!dialog->DefaultChosen() && dialog->ADM_GetDefaultItemID() == kADMNoItemID)
        dialog->ADM_SetDefaultItemID(1);
    if (!dialog->CancelChosen() && dialog->ADM_GetCancelItemID() == kADMNoItemID)
        dialog->ADM_SetCancelItemID(2);
    return dialog;
}

ADMDialogRef WxCreate(SPPluginRef plugin, const char*, ADMInt32 dialogID, ADMDialogStyle style,
                      ADMDialogInitProc initProc, ADMUserData userData)
{
    // A palette has no default or cancel item, and its close box hides it.
    const bool palette = style == kADMTabbedFloatingDialogStyle;
    WxADMDialog* dialog = new WxADMDialog(ParentWindow(), dialogID, style, userData);
    dialog->ADM_SetPluginRef(plugin);
    if (palette) {
        dialog->ADM_SetDefaultItemID(0);
        dialog->ADM_SetCancelItemID(0);
        dialog->SetWindowStyleFlag(dialog->GetWindowStyleFlag() | wxCLOSE_BOX);
    }
    dialog->Bind(wxEVT_CLOSE_WINDOW, [dialog](wxCloseEvent& event) {
        if (event.CanVeto()) {
            event.Veto();
            dialog->Hide();
        } else {
            event.Skip();
        }
    });
    ASErr initResult = kNoErr;
    if (initProc != nullptr)
        CallAtEdge("dialog's init procedure", [&] { initResult = initProc(dialog->Handle()); });
    if (initResult != kNoErr) {
        // A dialog whose set-up failed is not handed out.
        delete dialog;
        return nullptr;
    }
    if (!palette) {
        if (!dialog->DefaultChosen() && dialog->ADM_GetDefaultItemID() == kADMNoItemID)
            dialog->ADM_SetDefaultItemID(1);
        if (!dialog->CancelChosen() && dialog->ADM_GetCancelItemID() == kADMNoItemID)
            dialog->ADM_SetCancelItemID(2);
    }
    // Shown unless the init procedure showed or hid it itself.
    if (!dialog->VisibilityChosen())
        dialog->Show(true);
    return dialog->Handle();
}

// The destroy procedure runs and the dialog is gone before this returns.
void WxDestroy(ADMDialogRef dialog)
{
    if (dialog != nullptr)
        delete D(dialog);
}

void WxSetDrawProc(ADMDialogRef dialog, ADMDialogDrawProc proc)
{
    if (dialog != nullptr)
        D(dialog)->ADM_SetDrawProc(proc);
}

ADMDialogDrawProc WxGetDrawProc(ADMDialogRef dialog)
{
    return dialog != nullptr ? D(dialog)->ADM_GetDrawProc() : nullptr;
}

void WxDefaultDraw(ADMDialogRef, ADMDrawerRef) {}

void WxSetDestroyProc(ADMDialogRef dialog, ADMDialogDestroyProc proc)
{
    if (dialog != nullptr)
        D(dialog)->ADM_SetDestroyProc(proc);
}

ADMDialogDestroyProc WxGetDestroyProc(ADMDialogRef dialog)
{
    return dialog != nullptr ? D(dialog)->ADM_GetDestroyProc() : nullptr;
}

// Dialog timers are not offered; item timers are.
ADMTimerRef WxCreateTimer(ADMDialogRef, ADMInt32, ADMActionMask, ADMDialogTimerProc, ADMDialogTimerAbortProc)
{
    return nullptr;
}

void WxSetUserData(ADMDialogRef dialog, ADMUserData data)
{
    if (dialog != nullptr)
        D(dialog)->ADM_SetUserData(data);
}

ADMUserData WxGetUserData(ADMDialogRef dialog)
{
    return dialog != nullptr ? D(dialog)->ADM_GetUserData() : nullptr;
}

SPPluginRef WxGetPluginRef(ADMDialogRef dialog)
{
    return dialog != nullptr ? D(dialog)->ADM_GetPluginRef() : nullptr;
}

ADMWindowRef WxGetWindowRef(ADMDialogRef)
{
    return gWxADMEnvironment.applicationWindow != nullptr ? gWxADMEnvironment.applicationWindow() : nullptr;
}

void WxShow(ADMDialogRef dialog, ASBoolean show)
{
    if (dialog == nullptr)
        return;
    D(dialog)->ChooseVisibility();
    D(dialog)->Show(show != 0);
}

ASBoolean WxIsVisible(ADMDialogRef dialog)
{
    return dialog != nullptr && D(dialog)->IsShown();
}

void WxSetLocalRect(ADMDialogRef dialog, const ADMRect* rect)
{
    if (dialog != nullptr && rect != nullptr)
        D(dialog)->SetClientSize(rect->right - rect->left, rect->bottom - rect->top);
}

void WxGetLocalRect(ADMDialogRef dialog, ADMRect* rect)
{
    if (rect == nullptr)
        return;
    if (dialog == nullptr) {
        *rect = {0, 0, 0, 0};
        return;
    }
    const wxSize size = D(dialog)->GetClientSize();
    *rect = {0, 0, size.x, size.y};
}

void WxSetBoundsRect(ADMDialogRef dialog, const ADMRect* rect)
{
    if (dialog == nullptr || rect == nullptr)
        return;
    D(dialog)->Move(rect->left, rect->top);
    D(dialog)->SetClientSize(rect->right - rect->left, rect->bottom - rect->top);
}

void WxGetBoundsRect(ADMDialogRef dialog, ADMRect* rect)
{
    if (rect == nullptr)
        return;
    if (dialog == nullptr) {
        *rect = {0, 0, 0, 0};
        return;
    }
    const wxPoint position = D(dialog)->GetPosition();
    const wxSize size = D(dialog)->GetClientSize();
    *rect = {position.x, position.y, position.x + size.x, position.y + size.y};
}

void WxMove(ADMDialogRef dialog, ADMInt32 x, ADMInt32 y)
{
    if (dialog != nullptr)
        D(dialog)->Move(x, y);
}

void WxSize(ADMDialogRef dialog, ADMInt32 width, ADMInt32 height)
{
    if (dialog != nullptr)
        D(dialog)->SetClientSize(width, height);
}

void WxInvalidate(ADMDialogRef dialog)
{
    if (dialog != nullptr)
        D(dialog)->Refresh(true);
}

// Paints the whole dialog at once, not at the next idle time.
void WxUpdate(ADMDialogRef dialog)
{
    if (dialog == nullptr)
        return;
    D(dialog)->Refresh(true);
    D(dialog)->Update();
}

void WxSetText(ADMDialogRef dialog, const char* text)
{
    if (dialog != nullptr)
        D(dialog)->SetTitle(WxTextFromC(text));
}

ADMItemRef WxGetItem(ADMDialogRef dialog, ADMInt32 itemID)
{
    if (dialog == nullptr)
        return nullptr;
    WxADMItem* item = D(dialog)->ADM_GetItem(itemID);
    return item != nullptr ? item->Handle() : nullptr;
}

ADMItemRef WxCreateItem(ADMDialogRef dialog, ADMInt32 itemID, const char* itemType, const ADMRect* boundsRect,
                        ADMItemInitProc initProc, ADMUserData userData)
{
    return wxADMItemSuite4.Create != nullptr
               ? wxADMItemSuite4.Create(dialog, itemID, itemType, boundsRect, initProc, userData)
               : nullptr;
}

void WxSetDefaultItemID(ADMDialogRef dialog, ADMInt32 itemID)
{
    if (dialog != nullptr)
        D(dialog)->ADM_SetDefaultItemID(itemID);
}

ADMInt32 WxGetDefaultItemID(ADMDialogRef dialog)
{
    return dialog != nullptr ? D(dialog)->ADM_GetDefaultItemID() : kADMNoItemID;
}

void WxSetCancelItemID(ADMDialogRef dialog, ADMInt32 itemID)
{
    if (dialog != nullptr)
        D(dialog)->ADM_SetCancelItemID(itemID);
}

ADMInt32 WxGetCancelItemID(ADMDialogRef dialog)
{
    return dialog != nullptr ? D(dialog)->ADM_GetCancelItemID() : kADMNoItemID;
}

void WxEndModal(ADMDialogRef dialog, ADMInt32 modalResultID, ASBoolean)
{
    if (dialog != nullptr && D(dialog)->IsModal())
        D(dialog)->EndModal(modalResultID);
}

}  // namespace

ADMInt32 WxModal(SPPluginRef plugin, const char*, ADMInt32 dialogID, ADMDialogStyle style, ADMDialogInitProc initProc,
                 ADMUserData userData)
{
    // The dialog shows and reads numbers in the user's conventions; the plug-in's own locale is
    // restored afterwards, whatever its name's length.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string previous = current != nullptr ? current : "C";
    const char* dialogLocale = gWxADMEnvironment.dialogLocale != nullptr ? gWxADMEnvironment.dialogLocale() : nullptr;
    if (dialogLocale != nullptr && dialogLocale[0] != '\0')
        std::setlocale(LC_ALL, dialogLocale);

    int result = 0;
    {
        // The toolkit's own texts in the dialog (its colour chooser, a field's menu) speak the interface language.
        WxToolkitMessages messages;
        WxADMDialog* dialog = MakeDialog(plugin, dialogID, style, initProc, userData);
        result = dialog->ShowModal();
        if (result == wxID_OK)
            result = dialog->ADM_GetDefaultItemID();
        if (result == wxID_CANCEL)
            result = dialog->ADM_GetCancelItemID();
        delete dialog;
    }
    // The window leaves the screen now, not when the toolkit's loop next runs: the plug-in may have a while
    // of work before that (a plot dialog over a large drawing puts the document back as it was).
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_display_flush(display);

    std::setlocale(LC_ALL, previous.c_str());
    return result;
}

ADMDialogSuite3 wxADMDialogSuite3 = {};

void WxADMDialog3AcquireProc()
{
    ADMDialogSuite3& s = wxADMDialogSuite3;
    s.Create = WxCreate;
    s.Modal = WxModal;
    s.Destroy = WxDestroy;
    s.SetDrawProc = WxSetDrawProc;
    s.GetDrawProc = WxGetDrawProc;
    s.DefaultDraw = WxDefaultDraw;
    s.SetDestroyProc = WxSetDestroyProc;
    s.GetDestroyProc = WxGetDestroyProc;
    s.CreateTimer = WxCreateTimer;
    s.SetUserData = WxSetUserData;
    s.GetUserData = WxGetUserData;
    s.GetPluginRef = WxGetPluginRef;
    s.GetWindowRef = WxGetWindowRef;
    s.Show = WxShow;
    s.IsVisible = WxIsVisible;
    s.SetLocalRect = WxSetLocalRect;
    s.GetLocalRect = WxGetLocalRect;
    s.SetBoundsRect = WxSetBoundsRect;
    s.GetBoundsRect = WxGetBoundsRect;
    s.Move = WxMove;
    s.Size = WxSize;
    s.Invalidate = WxInvalidate;
    s.Update = WxUpdate;
    s.SetText = WxSetText;
    s.GetItem = WxGetItem;
    s.CreateItem = WxCreateItem;
    s.SetDefaultItemID = WxSetDefaultItemID;
    s.GetDefaultItemID = WxGetDefaultItemID;
    s.SetCancelItemID = WxSetCancelItemID;
    s.GetCancelItemID = WxGetCancelItemID;
    s.EndModal = WxEndModal;
}

ADMDialogGroupSuite1 wxADMDialogGroupSuite1 = {};

void WxADMDialogGroup1AcquireProc() {}
