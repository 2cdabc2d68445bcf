// The item object: the control factory that turns an item type name into a toolkit control.
#include "WxADMItem.h"

#include <algorithm>
#include <cstring>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/odcombo.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "WxADMControls.h"
#include "WxADMList.h"

namespace {

// The factory's type names, in table order: kind n is row n - 1.
const char* const sItemTypeNames[] = {
    kADMTextStaticType,
    kADMTextEditType,
    kADMTextPushButtonType,
    kADMPicturePushButtonType,
    kADMSpinEditType,
    kADMPopupListType,
    kADMTextEditPopupType,
    kADMListBoxType,
    kADMTextCheckBoxType,
    kADMTextRadioButtonType,
    kADMPictureRadioButtonType,
    kADMPictureStaticType,
    kADMFrameType,
    kADMUserType,
    kADMScrollbarType,
    kADMSliderType,
    kADMPictureCheckBoxButtonType,
};
static_assert(sizeof sItemTypeNames / sizeof sItemTypeNames[0] == kWxPictureCheckBoxButton,
              "one type name per item kind");

}  // namespace

WxADMItemKind WxItemKindOf(const char* itemType)
{
    if (itemType == nullptr)
        return kWxUnknownKind;
    for (size_t i = 0; i < sizeof sItemTypeNames / sizeof sItemTypeNames[0]; ++i) {
        if (std::strcmp(sItemTypeNames[i], itemType) == 0)
            return (WxADMItemKind)(i + 1);
    }
    return kWxUnknownKind;
}

WxADMItem* WxADMItem::FromWindow(wxWindow* control)
{
    return control != nullptr ? static_cast<WxADMItem*>(control->GetClientData()) : nullptr;
}

WxADMItem::WxADMItem(wxWindow* parent, ADMInt32 itemID, const char* type, const ADMRect& boundsRect, ADMUserData data)
    : userData(data), itemType(type != nullptr ? type : ""), kind(WxItemKindOf(type))
{
    // Creation rectangles are exclusive at the right and bottom.
    const wxPoint position(boundsRect.left, boundsRect.top);
    const wxSize size(boundsRect.right - boundsRect.left, boundsRect.bottom - boundsRect.top);
    const wxWindowID id = itemID == kADMUniqueItemID ? wxID_ANY : itemID;

    switch (kind) {
    case kWxTextStatic:
        // A window of its own: it wraps its text, and gets mouse and paint events.
        window = new WxStaticTextArea(parent, id, position, size);
        break;
    case kWxTextEdit: {
        wxTextCtrl* text = new wxTextCtrl(parent, id, wxEmptyString, position, size, 0);
        WxSelectOnlyWhileFocused(text);
        window = text;
        break;
    }
    case kWxTextPushButton: window = new wxButton(parent, id, wxEmptyString, position, size, 0); break;
    case kWxPicturePushButton: window = new WxPictureButton(parent, id, position, size); break;
    case kWxSpinEdit: {
        WxSpinEdit* spin = new WxSpinEdit(parent, id, position, size);
        spin->SetRange(0, 100);
        spin->SetValue(0);
        spin->SetIncrement(1);
        spin->GetText()->SetFont(WxItemFont());
        spin->GetText()->Bind(wxEVT_KEY_UP, &WxADMItem::SpinTextKeyNotifyCallBack, this);
        spin->GetText()->Bind(wxEVT_TEXT, &WxADMItem::SpinTextChangedCallBack, this);
        spin->GetText()->Bind(wxEVT_KILL_FOCUS, &WxADMItem::TypedTextFocusLostCallBack, this);
        spin->Bind(wxEVT_SPINCTRLDOUBLE, &WxADMItem::SpinUpdatedNotifyCallBack, this);
        textTyped = false;
        window = spin;
        break;
    }
    case kWxPopupList: {
        // A popup list draws its entries in a list of its own that shows only the rows in view: the
        // toolkit's popup makes a menu item per entry and walks all of them at every entry inserted or
        // renamed, so a library of 50,000 cut conditions never opened.
        auto* combo = new wxOwnerDrawnComboBox(parent, id, wxEmptyString, position, size, 0, nullptr,
                                               wxCB_READONLY | wxCC_STD_BUTTON);
        window = combo;
        list = new WxADMList(combo);
        break;
    }
    case kWxTextEditPopup: {
        wxComboBox* combo = new wxComboBox(parent, id, wxEmptyString, position, size, 0, nullptr, wxTE_PROCESS_ENTER);
        window = combo;
        list = new WxADMList(combo);
        if (kind == kWxTextEditPopup) {
            combo->Bind(wxEVT_TEXT, &WxADMItem::PopupTextChangedCallBack, this);
            combo->Bind(wxEVT_KILL_FOCUS, &WxADMItem::TypedTextFocusLostCallBack, this);
            // Only the field with the focus shows a selection.
            combo->Bind(wxEVT_KILL_FOCUS, [combo](wxFocusEvent& event) {
                combo->SelectNone();
                event.Skip();
            });
        }
        break;
    }
    case kWxListBox: {
        MyListCtrl* listCtrl =
            new MyListCtrl(parent, id, position, size, wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
        window = listCtrl;
        list = new WxADMList(listCtrl);
        listCtrl->SetWxADMList(list);
        break;
    }
    case kWxTextCheckBox: window = new wxCheckBox(parent, id, wxEmptyString, position, size, 0); break;
    case kWxTextRadioButton:
        window = new WxCheckWindow(parent, id, position, size, true);
        window->Bind(wxEVT_CHECKBOX, &WxADMItem::RadioCommandNotifyCallBack, this);
        window->Bind(wxEVT_PAINT, &WxADMItem::RadioDrawCallBack, this);
        break;
    case kWxPictureRadioButton: window = new wxBitmapRadioButton(parent, id, wxEmptyString, position, size); break;
    case kWxPictureStatic: window = new WxPictureStatic(parent, id, position, size); break;
    case kWxFrame: window = new WxFrameBox(parent, id, position, size); break;
    case kWxUser: window = new WxUserArea(parent, id, position, size); break;
    case kWxScrollbar: {
        // The toolkit's scroll bars never take the focus; the layer's take it from the keyboard, as every control a
        // click reaches does, and step with the arrow and page keys. Their dialog rings them while they have it.
        wxScrollBar* bar =
            new wxScrollBar(parent, id, position, size, size.x > size.y ? wxSB_HORIZONTAL : wxSB_VERTICAL);
        bar->SetCanFocus(true);
        bar->Bind(wxEVT_KEY_DOWN, &WxADMItem::ScrollKeyCallBack, this);
        auto ring = [bar](wxFocusEvent& event) {
            bar->GetParent()->RefreshRect(bar->GetRect().Inflate(2));
            event.Skip();
        };
        bar->Bind(wxEVT_SET_FOCUS, ring);
        bar->Bind(wxEVT_KILL_FOCUS, ring);
        window = bar;
        break;
    }
    case kWxSlider: {
        wxSlider* slider = new wxSlider(parent, id, 254, 2, 254, position, size, wxSL_HORIZONTAL);
        slider->SetPageSize(1);
        window = slider;
        break;
    }
    case kWxPictureCheckBoxButton: {
        const wxBitmap blank(std::max(size.x, 1), std::max(size.y, 1), wxBITMAP_SCREEN_DEPTH);
        window = new wxBitmapToggleButton(parent, id, blank, position, size, 0);
        break;
    }
    case kWxUnknownKind: break;
    }
    if (window == nullptr)
        return;
    // The control is named after its item type, so that tools that read the window tree (a screen reader, a
    // test) can tell the kinds apart.
    window->SetName(itemType);
    // Static texts of ids from 1000 on keep the standard font; every other item gets the item font.
    if (!(kind == kWxTextStatic && itemID > 999))
        window->SetFont(WxItemFont());
    window->SetClientData(this);
}

WxADMItem::WxADMItem(WxADMItem* listBoxOwner)
    : itemType(kADMScrollbarType), kind(kWxScrollbar), scrollOwner(listBoxOwner)
{
    pluginRef = listBoxOwner->pluginRef;
}

WxADMItem::~WxADMItem()
{
    delete scrollBarChild;
    scrollBarChild = nullptr;
    if (timer != nullptr) {
        timer->Stop();
        delete timer;
        timer = nullptr;
    }
    delete retiredTimer;
    retiredTimer = nullptr;
    // The list object goes first: it frees its entries from the control that holds them.
    if (MyListCtrl* listCtrl = dynamic_cast<MyListCtrl*>(window))
        listCtrl->SetWxADMList(nullptr);
    delete list;
    list = nullptr;
    if (window != nullptr) {
        window->SetClientData(nullptr);
        delete window;
        window = nullptr;
    }
}

WxADMItem* WxADMItem::ListScrollBarItem()
{
    if (kind != kWxListBox)
        return nullptr;
    if (scrollBarChild == nullptr)
        scrollBarChild = new WxADMItem(this);
    return scrollBarChild;
}
