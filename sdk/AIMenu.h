// The menu suite: menu groups and items that plug-ins add to the host's menus.
#pragma once

#include "SPTypes.h"

constexpr const char* kAIMenuSuite = "AI Menu Suite";
constexpr ASInt32 kAIMenuSuiteVersion = 1011;

typedef struct _t_AIMenuItemOpaque* AIMenuItemHandle;
typedef struct _t_AIMenuGroupOpaque* AIMenuGroup;

// Host groups that plug-ins add their items to.
constexpr const char* kExportMenuGroup = "Export Document";
constexpr const char* kToolPalettesMenuGroup = "Tool Palettes";

// Item options.
constexpr ASInt32 kMenuItemNoOptions = 0;
constexpr ASInt32 kMenuItemWantsUpdateOption = 1;  // the owner gets "AI Update" before the menu shows
constexpr ASInt32 kMenuItemAlwaysEnabled = 2;
// Group options.
constexpr ASInt32 kMenuGroupNoOptions = 0;
constexpr ASInt32 kMenuGroupSeparatorOption = 2;  // a separator line before the group
// Shortcut modifiers (added to the command key).
constexpr ASInt16 kMenuItemNoModifier = 0;
constexpr ASInt16 kMenuItemCmdShiftModifier = 2;

// What a new item needs: the group it goes into and its shown text (platform encoding).
struct AIPlatformAddMenuItemData {
    const char* groupName;
    const char* itemText;
};

struct AIMenuSuite {
    // Adds an item named name (unique among all items) owned by plugin. An unknown group gives
    // kAIMenuGroupNotFoundErr, a name already taken kAIMenuItemNameTakenErr.
    ASErr (*AddMenuItem)(SPPluginRef plugin, const char* name, const AIPlatformAddMenuItemData* data, ASInt32 options,
                         AIMenuItemHandle* item);
    // A new group next to the group named nearGroup (in the same menu).
    ASErr (*AddMenuGroup)(const char* name, ASInt32 options, const char* nearGroup, AIMenuGroup* group);
    // A new group that becomes the submenu of the item.
    ASErr (*AddMenuGroupAsSubMenu)(const char* name, ASInt32 options, AIMenuItemHandle parentItem, AIMenuGroup* group);
    ASErr (*RemoveMenuItem)(AIMenuItemHandle item);
    ASErr (*CountMenuItems)(ASInt32* count);
    ASErr (*GetNthMenuItem)(ASInt32 n, AIMenuItemHandle* item);  // 0 is the first item added
    // The item's unique name; valid while the item exists.
    ASErr (*GetMenuItemName)(AIMenuItemHandle item, const char** name);
    ASErr (*GetMenuItemPlugin)(AIMenuItemHandle item, SPPluginRef* plugin);
    ASErr (*SetItemText)(AIMenuItemHandle item, const char* text);
    ASErr (*GetItemText)(AIMenuItemHandle item, const char** text);
    ASErr (*EnableItem)(AIMenuItemHandle item);
    ASErr (*DisableItem)(AIMenuItemHandle item);
    ASErr (*IsItemEnabled)(AIMenuItemHandle item, ASBoolean* enabled);
    ASErr (*CheckItem)(AIMenuItemHandle item, ASBoolean checked);
    ASErr (*IsItemChecked)(AIMenuItemHandle item, ASBoolean* checked);
    // The keyboard shortcut: a character and the modifiers (kMenuItem…Modifier).
    ASErr (*SetItemCmd)(AIMenuItemHandle item, char cmdChar, ASInt16 modifiers);
    ASErr (*GetItemCmd)(AIMenuItemHandle item, char* cmdChar, ASInt16* modifiers);
};

constexpr ASErr kAIMenuGroupNotFoundErr = VelostaFourCC("MGrp");
constexpr ASErr kAIMenuItemNameTakenErr = VelostaFourCC("MNam");
