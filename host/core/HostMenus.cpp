// Menus of the stand-in host: host menus with their groups, plug-in groups and items, submenus,
// item state (enabled, checked, shortcut, text), and running an item by its name.
#include <algorithm>
#include <memory>
#include <new>

#include "AIMenu.h"
#include "AIMessages.h"
#include "DocumentSuites.h"
#include "HostServices.h"

namespace {
struct Item;
// A named group of items; a group's name is unique among all groups, and the groups of one
// container are listed in the order they were added.
struct Group {
    std::string name;
    ASInt32 options = 0;
    std::string container;  // "menu:<host menu>" or "item:<item name>" (a submenu)
};
// An item is found by its name, which is unique among live items; removal only clears alive, so
// the record and its handle address stay until a full reset.
struct Item {
    std::string name;
    std::string text;
    std::string group;
    SPPluginRef owner = nullptr;
    ASInt32 options = 0;
    bool alive = true;
    bool enabled = true;
    bool checked = false;
    bool checkable = false;  // the owner has set its check mark, on or off
    // Shortcut character, where 0 means none; DescribeContainer prints the key and modifiers only
    // when it is set.
    char cmdChar = 0;
    ASInt16 modifiers = 0;
};
}  // namespace

// Records stay allocated until the reset so that a handle of a removed item is refused.
static std::vector<std::unique_ptr<Group>> sGroups;
// Items in creation order, which is their order within a group and the order GetNthMenuItem
// counts; unique_ptr keeps each Item at a fixed address while the vector grows, and handles are
// those addresses.
static std::vector<std::unique_ptr<Item>> sItems;
// The host menus in menu-bar order; a group belongs to one of them through the container "menu:"
// plus that name.
static const char* const kHostMenus[] = {"File", "Window", "Host Commands"};

static Group* FindGroup(const std::string& name) {
    for (auto& group : sGroups)
        if (group->name == name) return group.get();
    return nullptr;
}

// Only live items are matched, so the name of a removed item can be taken again by a new one.
static Item* FindLiveItem(const std::string& name) {
    for (auto& item : sItems)
        if (item->alive && item->name == name) return item.get();
    return nullptr;
}

// A handle is an Item's address; the linear search checks that it is one of these records, and the
// handle of a removed item gives null, so every suite call refuses it.
static Item* ItemOf(AIMenuItemHandle handle) {
    for (auto& item : sItems)
        if (reinterpret_cast<AIMenuItemHandle>(item.get()) == handle) return item->alive ? item.get() : nullptr;
    return nullptr;
}

static AIMenuItemHandle HandleOf(Item* item) { return reinterpret_cast<AIMenuItemHandle>(item); }

static Group* AddGroup(const std::string& name, ASInt32 options, const std::string& container) {
    sGroups.push_back(std::make_unique<Group>(Group{name, options, container}));
    return sGroups.back().get();
}

// The host's own groups, present before any plug-in starts.
static void AddHostGroups() {
    // The export group stands for both host groups, so repeated calls add nothing.
    if (FindGroup(kExportMenuGroup)) return;
    AddGroup(kExportMenuGroup, kMenuGroupNoOptions, "menu:File");
    AddGroup(kToolPalettesMenuGroup, kMenuGroupNoOptions, "menu:Window");
}

static ASErr AddItem(SPPluginRef owner, const char* name, const char* groupName, const char* text, ASInt32 options,
                     Item** added) {
    // A missing group is reported before a taken name; *added is set only on success.
    if (!FindGroup(groupName)) return kAIMenuGroupNotFoundErr;
    if (FindLiveItem(name)) return kAIMenuItemNameTakenErr;
    auto item = std::make_unique<Item>();
    item->name = name;
    item->text = text ? text : name;
    item->group = groupName;
    item->owner = owner;
    item->options = options;
    sItems.push_back(std::move(item));
    *added = sItems.back().get();
    return kNoErr;
}

// ---- AI Menu Suite

static ASErr MenuAddMenuItem(SPPluginRef plugin, const char* name, const AIPlatformAddMenuItemData* data,
                             ASInt32 options, AIMenuItemHandle* handle) {
    // Of data only groupName and itemText are read; options are stored, and
    // kMenuItemWantsUpdateOption among them later decides whether the owner gets update messages.
    if (!HostIsPlugin(plugin) || !name || !*name || !data || !data->groupName || !handle) return kSPBadParameterError;
    Item* item = nullptr;
    ASErr result = AddItem(plugin, name, data->groupName, data->itemText, options, &item);
    if (result) return result;
    *handle = HandleOf(item);
    HostRecord("menu item added: \"" + item->name + "\" \"" + item->text + "\" in \"" + item->group + "\" by " +
               plugin->name);
    return kNoErr;
}

static ASErr MenuAddMenuGroup(const char* name, ASInt32 options, const char* nearGroup, AIMenuGroup* group) {
    if (!name || !*name || !nearGroup || !group) return kSPBadParameterError;
    Group* near = FindGroup(nearGroup);
    if (!near) return kAIMenuGroupNotFoundErr;
    if (FindGroup(name)) return kAIMenuItemNameTakenErr;
    *group = reinterpret_cast<AIMenuGroup>(AddGroup(name, options, near->container));
    HostRecord("menu group added: \"" + std::string(name) + "\" next to \"" + nearGroup + "\"");
    return kNoErr;
}

static ASErr MenuAddMenuGroupAsSubMenu(const char* name, ASInt32 options, AIMenuItemHandle parent, AIMenuGroup* group) {
    Item* item = ItemOf(parent);
    if (!name || !*name || !item || !group) return kSPBadParameterError;
    if (FindGroup(name)) return kAIMenuItemNameTakenErr;
    *group = reinterpret_cast<AIMenuGroup>(AddGroup(name, options, "item:" + item->name));
    HostRecord("menu group added: \"" + std::string(name) + "\" as the submenu of \"" + item->name + "\"");
    return kNoErr;
}

static ASErr MenuRemoveMenuItem(AIMenuItemHandle handle) {
    Item* item = ItemOf(handle);
    if (!item) return kSPBadParameterError;
    // Marked dead rather than freed, so later calls with this handle fail in ItemOf instead of
    // reaching a freed record.
    item->alive = false;
    HostRecord("menu item removed: \"" + item->name + "\"");
    return kNoErr;
}

static std::vector<Item*> LiveItems() {
    std::vector<Item*> items;
    for (auto& item : sItems)
        if (item->alive) items.push_back(item.get());
    return items;
}

static ASErr MenuCountMenuItems(ASInt32* count) {
    if (!count) return kSPBadParameterError;
    *count = (ASInt32)LiveItems().size();
    return kNoErr;
}

// n counts live items only, in creation order, so indices shift after a removal: with items a, b,
// c and b removed, n = 1 gives c.
static ASErr MenuGetNthMenuItem(ASInt32 n, AIMenuItemHandle* handle) {
    std::vector<Item*> items = LiveItems();
    if (!handle || n < 0 || n >= (ASInt32)items.size()) return kSPBadParameterError;
    *handle = HandleOf(items[n]);
    return kNoErr;
}

static ASErr MenuGetMenuItemName(AIMenuItemHandle handle, const char** name) {
    Item* item = ItemOf(handle);
    if (!item || !name) return kSPBadParameterError;
    *name = item->name.c_str();
    return kNoErr;
}

static ASErr MenuGetMenuItemPlugin(AIMenuItemHandle handle, SPPluginRef* plugin) {
    Item* item = ItemOf(handle);
    if (!item || !plugin) return kSPBadParameterError;
    *plugin = item->owner;
    return kNoErr;
}

static ASErr MenuSetItemText(AIMenuItemHandle handle, const char* text) {
    Item* item = ItemOf(handle);
    if (!item || !text) return kSPBadParameterError;
    item->text = text;
    return kNoErr;
}

static ASErr MenuGetItemText(AIMenuItemHandle handle, const char** text) {
    Item* item = ItemOf(handle);
    if (!item || !text) return kSPBadParameterError;
    *text = item->text.c_str();
    return kNoErr;
}

static ASErr SetEnabled(AIMenuItemHandle handle, bool enabled) {
    Item* item = ItemOf(handle);
    if (!item) return kSPBadParameterError;
    item->enabled = enabled;
    return kNoErr;
}
static ASErr MenuEnableItem(AIMenuItemHandle handle) { return SetEnabled(handle, true); }
static ASErr MenuDisableItem(AIMenuItemHandle handle) { return SetEnabled(handle, false); }

static ASErr MenuIsItemEnabled(AIMenuItemHandle handle, ASBoolean* enabled) {
    Item* item = ItemOf(handle);
    if (!item || !enabled) return kSPBadParameterError;
    *enabled = item->enabled;
    return kNoErr;
}

static ASErr MenuCheckItem(AIMenuItemHandle handle, ASBoolean checked) {
    Item* item = ItemOf(handle);
    if (!item) return kSPBadParameterError;
    // Any nonzero ASBoolean counts as checked; checkable turns true on the first call even when
    // unchecking, and MenuEntries passes it on in each entry.
    item->checked = checked != 0;
    item->checkable = true;
    return kNoErr;
}

static ASErr MenuIsItemChecked(AIMenuItemHandle handle, ASBoolean* checked) {
    Item* item = ItemOf(handle);
    if (!item || !checked) return kSPBadParameterError;
    *checked = item->checked;
    return kNoErr;
}

static ASErr MenuSetItemCmd(AIMenuItemHandle handle, char cmdChar, ASInt16 modifiers) {
    Item* item = ItemOf(handle);
    if (!item) return kSPBadParameterError;
    item->cmdChar = cmdChar;
    item->modifiers = modifiers;
    return kNoErr;
}

static ASErr MenuGetItemCmd(AIMenuItemHandle handle, char* cmdChar, ASInt16* modifiers) {
    Item* item = ItemOf(handle);
    if (!item || !cmdChar || !modifiers) return kSPBadParameterError;
    *cmdChar = item->cmdChar;
    *modifiers = item->modifiers;
    return kNoErr;
}

static const AIMenuSuite sAIMenu = {
    .AddMenuItem = MenuAddMenuItem,
    .AddMenuGroup = MenuAddMenuGroup,
    .AddMenuGroupAsSubMenu = MenuAddMenuGroupAsSubMenu,
    .RemoveMenuItem = MenuRemoveMenuItem,
    .CountMenuItems = MenuCountMenuItems,
    .GetNthMenuItem = MenuGetNthMenuItem,
    .GetMenuItemName = MenuGetMenuItemName,
    .GetMenuItemPlugin = MenuGetMenuItemPlugin,
    .SetItemText = MenuSetItemText,
    .GetItemText = MenuGetItemText,
    .EnableItem = MenuEnableItem,
    .DisableItem = MenuDisableItem,
    .IsItemEnabled = MenuIsItemEnabled,
    .CheckItem = MenuCheckItem,
    .IsItemChecked = MenuIsItemChecked,
    .SetItemCmd = MenuSetItemCmd,
    .GetItemCmd = MenuGetItemCmd,
};

// ---- host side

AIMenuItemHandle HostFindMenuItem(const std::string& name) {
    // Null for an unknown or removed name.
    Item* item = FindLiveItem(name);
    return item ? HandleOf(item) : nullptr;
}

ASErr HostAddHostMenuItem(SPPluginRef owner, const char* itemName, const char* groupName) {
    // Makes sure the host groups exist even before install; a missing group is created in the Host
    // Commands menu, while an existing group of that name is used wherever it is; the item's text
    // is its name and it always gets kMenuItemAlwaysEnabled.
    AddHostGroups();
    if (!FindGroup(groupName)) AddGroup(groupName, kMenuGroupNoOptions, "menu:Host Commands");
    Item* item = nullptr;
    return AddItem(owner, itemName, groupName, itemName, kMenuItemAlwaysEnabled, &item);
}

static void DescribeContainer(const std::string& container, int depth, std::vector<std::string>& lines) {
    // At depth 1 a group line reads "  [G]", its items get four spaces, and an item's submenu
    // groups at depth 3 get six, two past the item.
    std::string indent(2 * depth, ' ');
    for (auto& group : sGroups) {
        if (group->container != container) continue;
        std::string line = indent + "[" + group->name + "]";
        if (group->options & kMenuGroupSeparatorOption) line += " (separator)";
        lines.push_back(line);
        for (auto& item : sItems) {
            if (!item->alive || item->group != group->name) continue;
            std::string entry = indent + "  \"" + item->name + "\": \"" + item->text + "\"";
            if (item->cmdChar)
                entry += " key " + std::string(1, item->cmdChar) + " modifiers " + std::to_string(item->modifiers);
            if (!item->enabled) entry += " disabled";
            if (item->checked) entry += " checked";
            if (item->owner) entry += " (" + item->owner->name + ")";
            lines.push_back(entry);
            DescribeContainer("item:" + item->name, depth + 2, lines);
        }
    }
}

static std::vector<HostMenuEntry> MenuEntries(const std::string& container) {
    std::vector<HostMenuEntry> entries;
    for (auto& group : sGroups) {
        if (group->container != container) continue;
        bool first = true;
        for (auto& item : sItems) {
            if (!item->alive || item->group != group->name) continue;
            HostMenuEntry entry;
            entry.name = item->name;
            entry.text = item->text;
            // A separator goes before the first item of a group with kMenuGroupSeparatorOption,
            // but only when earlier groups of this container already gave entries: with groups A
            // (a1) and B (separator, b1), b1 gets one; if B came first it would not.
            entry.separatorBefore = first && (group->options & kMenuGroupSeparatorOption) && !entries.empty();
            entry.enabled = item->enabled;
            entry.checked = item->checked;
            entry.checkable = item->checkable;
            entry.submenu = MenuEntries("item:" + item->name);
            entries.push_back(std::move(entry));
            first = false;
        }
    }
    return entries;
}

std::vector<HostMenu> HostMenuBar() {
    std::vector<HostMenu> menus;
    for (const char* menu : kHostMenus) {
        HostMenu entry{menu, MenuEntries(std::string("menu:") + menu)};
        // Menus with no live item are left off the bar, whereas HostDescribeMenus lists a menu as
        // soon as it has any group.
        if (!entry.entries.empty()) menus.push_back(std::move(entry));
    }
    return menus;
}

std::vector<std::string> HostDescribeMenus() {
    std::vector<std::string> lines;
    for (const char* menu : kHostMenus) {
        std::string container = std::string("menu:") + menu;
        bool used = std::any_of(sGroups.begin(), sGroups.end(),
                                [&](const std::unique_ptr<Group>& g) { return g->container == container; });
        if (!used) continue;
        lines.push_back(std::string(menu) + " menu");
        DescribeContainer(container, 1, lines);
    }
    return lines;
}

void HostUpdateMenus() {
    // By index, since an update handler may add items and push_back may move the vector's storage,
    // though not the Item records; size is read again each turn, so items added during the loop
    // are visited too.
    for (size_t i = 0; i < sItems.size(); ++i) {
        Item* item = sItems[i].get();
        if (!item->alive || !(item->options & kMenuItemWantsUpdateOption)) continue;
        AIMenuMessage update{};
        HostSetupMessage(item->owner, &update.d);
        update.menuItem = HandleOf(item);
        // The result of the update is discarded; only the state the handler sets through the suite
        // calls has any effect.
        HostDeliver(item->owner, kCallerAIMenu, kSelectorAIUpdateMenuItem, &update);
    }
}

// Runs an item as a click would: an item that wants updates is asked first; a disabled item does nothing.
ASErr HostRunMenuItem(const std::string& name) {
    Item* item = FindLiveItem(name);
    if (!item) {
        HostRecord("no menu item \"" + name + "\"");
        // A missing or removed item is reported as kAIMenuGroupNotFoundErr.
        return kAIMenuGroupNotFoundErr;
    }
    // The update goes out before the enabled check, so the check sees whatever state the owner's
    // handler set; its result is not looked at.
    if (item->options & kMenuItemWantsUpdateOption) {
        AIMenuMessage update{};
        HostSetupMessage(item->owner, &update.d);
        update.menuItem = HandleOf(item);
        HostDeliver(item->owner, kCallerAIMenu, kSelectorAIUpdateMenuItem, &update);
    }
    if (!item->enabled) {
        HostRecord("menu item \"" + name + "\" is disabled");
        // A disabled item gives kSPBadParameterError, and no host command is begun.
        return kSPBadParameterError;
    }
    HostRecord("menu: \"" + name + "\"");
    AIMenuMessage message{};
    HostSetupMessage(item->owner, &message.d);
    message.menuItem = HandleOf(item);
    // One menu command is one undo step: what the plug-in changes from here on is its own.
    ASErr result = kNoErr;
    try {
        // EndHostCommand below runs both after normal delivery and after a bad_alloc thrown by
        // BeginHostCommand or by delivery; other exceptions are not caught here.
        hostdoc::BeginHostCommand(name);
        result = HostDeliver(item->owner, kCallerAIMenu, kSelectorAIGoMenuItem, &message);
    } catch (const std::bad_alloc&) {
        HostRecord("menu: \"" + name + "\": not enough memory");
        result = kSPOutOfMemoryError;
    }
    hostdoc::EndHostCommand();
    HostRecord("menu: \"" + name + "\" returned " + HostCodeText(result));
    return result;
}

void HostResetMenus(SPPluginRef owner) {
    // A null owner frees every record and restores the host groups, so old handles no longer
    // match; a given owner only has its items marked dead, and the groups it added stay.
    if (!owner) {
        sItems.clear();
        sGroups.clear();
        AddHostGroups();
        return;
    }
    for (auto& item : sItems)
        if (item->owner == owner && item->alive) item->alive = false;
}

void HostInstallMenus(HostSuiteRegistry& r) {
    // The host groups exist before the suite is offered, so a plug-in can name them from its first
    // call.
    AddHostGroups();
    r.AddSuite(kAIMenuSuite, kAIMenuSuiteVersion, &sAIMenu);
}
