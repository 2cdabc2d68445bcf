// What the service files of the stand-in host share: plug-in records, message delivery, the record
// of events, and the install and reset hooks of each service.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AIGeometry.h"
#include "AIMenu.h"
#include "HostSuiteRegistry.h"
#include "SPBasic.h"
#include "SPInterface.h"

typedef ASErr (*SPPluginEntry)(const char* caller, const char* selector, void* message);

// One plug-in the host knows: a loaded bundle, or a host command that answers like one.
struct SPPlugin {
    std::string name;         // bundle name without ".plugin", or the host command's item name
    std::string bundlePath;   // ".../plugins/X.plugin"; empty for a host command
    std::string libraryPath;  // ".../X.plugin/Contents/X.so"
    void* library = nullptr;  // dlopen handle while loaded
    SPPluginEntry entry = nullptr;
    HostSuiteRegistry::CommandProc command;  // set for a host command instead of entry
    void* globals = nullptr;                 // the globals slot, kept across unload and reload
    ASInt32 options = 0;
    int accesses = 0;      // held accesses (SP Access Suite)
    bool loaded = false;   // library mapped and answering
    bool started = false;  // start-up succeeded, shut-down not yet sent
};

// The record of what happened, in order; vhost prints it.
void HostRecord(const std::string& line);
const std::vector<std::string>& HostRecords();
void HostClearRecords();
void HostSetRecordEcho(std::function<void(const std::string&)> echo);
// A result code as text: "0", a four-character code as 'S!Fd', else the number in decimal.
std::string HostCodeText(ASErr code);

// The host's basic suite, handed out in every message.
const SPBasicSuite* HostBasicSuite();

// Plug-in records (HostPlugins.cpp).
SPPlugin* HostAddPlugin(SPPlugin plugin);
const std::vector<SPPlugin*>& HostPluginList();
SPPlugin* HostFindPlugin(const std::string& name);
bool HostIsPlugin(SPPluginRef plugin);
// Fills the common head of a message for the plug-in.
void HostSetupMessage(SPPluginRef plugin, SPMessageData* data);
// Sends caller/selector with message (whose head HostSetupMessage filled) and keeps the globals
// slot the plug-in leaves in it. An unloaded plug-in is reloaded first.
ASErr HostDeliver(SPPluginRef plugin, const char* caller, const char* selector, void* message);
// The plug-in whose message is being delivered or whose context is pushed (innermost), or null.
SPPluginRef HostCurrentPlugin();
void HostPushCurrentPlugin(SPPluginRef plugin);
void HostPopCurrentPlugin();
// dlopen of the plug-in's library and lookup of PluginMain; then "SP Access" "Unload" followed by
// dlclose, and dlopen followed by "SP Access" "Reload". The globals slot survives both.
ASErr HostLoadPluginLibrary(SPPlugin* plugin);
ASErr HostUnloadPlugin(SPPlugin* plugin);
ASErr HostReloadPlugin(SPPlugin* plugin);
// Sent when a plug-in lets an exception out of PluginMain.
constexpr ASErr kHostPluginThrewErr = VelostaFourCC("Thrw");
// Drops a plug-in's menus, notifiers, tools, annotators and panels (after a failed start-up).
void HostForgetRegistrations(SPPluginRef plugin);

// Memory blocks (HostBlocks.cpp): every block the host handed out, with its size and name.
ASErr HostAllocateBlock(size_t size, const char* name, void** block);
ASErr HostFreeBlock(void* block);
ASErr HostReallocateBlock(void* block, size_t size, const char* name, void** newBlock);
ASErr HostBlockSize(void* block, size_t* size);
size_t HostLiveBlockCount();

// Settings of this run (HostRuntime.cpp, HostUser.cpp, HostFolders.cpp).
void HostSetRuntimeVersion(ASInt32 major, ASInt32 minor = 0);
void HostSetLanguageCode(const std::string& code);
// The interface language code the host runs in ("en_US", "ja_JP" ...).
const std::string& HostInterfaceLanguage();
void HostSetPluginsFolder(const std::string& folder);
const std::string& HostPluginsFolder();
void HostSetBrowserAvailable(bool available);
// The progress bar reports a cancel once it has been updated this many times (-1: never).
void HostSetProgressCancelAfter(int updates);
// Whether a progress bar is open (a plug-in's text or update opened it and nothing closed it yet).
bool HostProgressOpen();
// What the host does when a plug-in's call returns to it (a menu command, a notifier, a dialog's event): a
// progress bar that the plug-in left open closes, recorded with the plug-in's name.
void HostCloseProgressLeftOpen(const std::string& plugin);
// Scripted answers of the file dialogs, used in order: a full path, or a cancel. A dialog shown
// with no answer left reports a cancel. Every dialog is recorded with its kind, title and detail.
void HostQueueFileAnswer(const std::string& path);
void HostQueueFileCancel();
size_t HostPendingFileAnswers();
// A program with a window (vhost) supplies real dialogs: a file dialog when no scripted answer is
// queued, alerts, the progress window and the browser. Unset members keep the recorded behaviour.
struct HostUserInterfaceHooks {
    // kind is "open", "save" or "folder"; detail the default name or the initial folder. True with the
    // chosen path, false for a cancel.
    bool (*fileDialog)(const char* kind, const char* title, const char* detail, std::string* path) = nullptr;
    void (*alert)(bool error, const char* text) = nullptr;
    void (*progressText)(const char* text) = nullptr;
    void (*progressUpdate)(ASInt32 current, ASInt32 maximum) = nullptr;
    bool (*progressCancelled)() = nullptr;  // the user pressed the progress window's Cancel
    void (*progressClose)() = nullptr;
    bool (*openURL)(const char* url) = nullptr;  // true when the address was handed to a browser
    // The mouse buttons and keys a person holds down now, one bit each: a long drawing stops once they
    // change, so that the click or key it waits behind is answered at once.
    uint32_t (*inputState)() = nullptr;
};
void HostSetUserInterfaceHooks(const HostUserInterfaceHooks& hooks);
// Whether a window supplies the state of the mouse buttons and keys, and that state (0 without one).
bool HostWatchesInput();
uint32_t HostInputState();
// The run's temporary folder (made on first use, removed by HostResetFolders).
const std::string& HostTemporaryFolder();

// Preferences (HostPreferences.cpp): the folder of the preference file; the file is read now.
ASErr HostOpenPreferences(const std::string& folder);
std::string HostPreferenceFile();
// Stores a preference given as text: "s:", "i:", "r:" or "b:" before the value names its kind; otherwise
// a value already stored keeps its kind, and a new one is a boolean ("true"/"false"), an integer, a real
// or else a string.
ASErr HostSetPreferenceText(const std::string& prefix, const std::string& key, const std::string& text);
// The default folder: $XDG_CONFIG_HOME/vhost or ~/.config/vhost.
std::string HostDefaultPreferenceFolder();

// Menus (HostMenus.cpp).
AIMenuItemHandle HostFindMenuItem(const std::string& name);
// The host's menus as a window's menu bar shows them: each host menu that holds groups, with the items
// of its groups in order (a separator before a group that asks for one) and submenus.
struct HostMenuEntry {
    std::string name;  // the item's name (what HostRunMenuItem takes)
    std::string text;
    bool separatorBefore = false;
    bool enabled = true;
    bool checked = false;
    bool checkable = false;  // its owner has checked or unchecked it: the item shows a check box
    std::vector<HostMenuEntry> submenu;
};
struct HostMenu {
    std::string title;
    std::vector<HostMenuEntry> entries;
};
std::vector<HostMenu> HostMenuBar();
std::vector<std::string> HostDescribeMenus();  // one line per group and item, indented
// Sends "AI Update" to every item that wants it, as the host does before it shows its menus.
void HostUpdateMenus();
ASErr HostRunMenuItem(const std::string& name);
ASErr HostAddHostMenuItem(SPPluginRef owner, const char* itemName, const char* groupName);

// Tools and annotators (HostTools.cpp).
ASErr HostSendToolEvent(const std::string& toolName, const char* selector, double h, double v, ASInt32 modifiers);
ASErr HostDrawAnnotations(void* view, std::vector<std::string>* drawing);
std::vector<std::string> HostDescribeTools();
struct HostToolInfo {
    std::string name;
    std::string title;
    ASInt32 icon = 0;
    bool tracksCursor = false;
    bool selected = false;
};
std::vector<HostToolInfo> HostToolList();
// The selected tool's name, or "" when no plug-in tool is selected.
std::string HostSelectedToolName();
// Draws the active annotators into a cairo context (a cairo_t*, view pixels) as well as recording what
// they draw (drawing may be null).
ASErr HostDrawAnnotationsTo(void* view, void* cairo, std::vector<std::string>* drawing);
// Composites an 8-bit coverage mask (an A8 cairo image surface) at (x, y) of a cairo context (a cairo_t*)
// in an opaque colour of 16-bit channels, straight into the pixels of its RGB image target, to the pixels
// cairo_mask_surface gives. False, touching nothing, where the context is not one it can do so for (its
// state not a fresh context's, a transform other than a whole-pixel shift, a clip off the pixel grid).
bool HostCompositeMaskPixels(void* cairo, void* mask, int x, int y, uint16_t red, uint16_t green, uint16_t blue);
// Called with the view rectangle that an annotator invalidates (a window repaints it); null: none.
void HostSetAnnotationInvalidator(void (*invalidate)(const AIRect& rect));

// Panels (HostPanels.cpp).
std::vector<std::string> HostDescribePanels();
// Real windows for panels, supplied by a program that runs a toolkit (vhost). Without them, or when
// create gives null, a panel has a stand-in platform window that puts nothing on the screen.
struct HostPanelWindowHooks {
    void* (*create)(const std::string& title, ASInt32 width, ASInt32 height) = nullptr;
    void (*show)(void* window, bool show) = nullptr;
    void (*destroy)(void* window) = nullptr;
};
void HostSetPanelWindowHooks(const HostPanelWindowHooks& hooks);
// The user closed a panel's window: the panel is hidden, as the host's close box does.
void HostPanelWindowClosed(void* window);

// Install (register suites) and reset (drop all state) of each service.
void HostInstallBasic(HostSuiteRegistry& r);
void HostInstallBlocks(HostSuiteRegistry& r);
void HostInstallPlugins(HostSuiteRegistry& r);
void HostInstallRuntime(HostSuiteRegistry& r);
void HostInstallNotifiers(HostSuiteRegistry& r);
void HostInstallMenus(HostSuiteRegistry& r);
void HostInstallTools(HostSuiteRegistry& r);
void HostInstallPanels(HostSuiteRegistry& r);
void HostInstallPreferences(HostSuiteRegistry& r);
void HostInstallUser(HostSuiteRegistry& r);
void HostInstallFolders(HostSuiteRegistry& r);
void HostResetBlocks();
void HostResetPlugins(bool unloadLibraries = true);
void HostResetNotifiers(SPPluginRef owner = nullptr);
void HostResetMenus(SPPluginRef owner = nullptr);
void HostResetTools(SPPluginRef owner = nullptr);
void HostResetPanels(SPPluginRef owner = nullptr);
void HostResetPreferences();
void HostResetUser();
void HostResetFolders();
