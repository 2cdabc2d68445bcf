// Panels and the application context of the stand-in host. A panel is recorded, and it gets a real
// floating window when the program supplies window hooks (else a stand-in that shows nothing).
#include <memory>

#include "AIContext.h"
#include "AIPanel.h"
#include "HostServices.h"

namespace {
struct PanelWindow {
    int id;
};
// One record per successful PanelCreate. A null owner marks a destroyed panel. Records leave
// sPanels only on a full HostResetPanels(nullptr), so a destroyed panel's handle fails lookup
// instead of matching a new panel.
struct Panel {
    SPPluginRef owner;
    std::string identifier, title;
    ASInt32 states = 0;
    AIPanelSize minimum{0, 0};
    bool resizable = false;
    void* userData = nullptr;
    bool shown = false;
    PanelWindow window{0};
    void* platform = nullptr;  // the real window from the hooks, when there is one
};
struct Context {
    SPPluginRef plugin;
};
}  // namespace

// Each panel sits behind a unique_ptr, so its address stays fixed when the vector grows. Panel
// handles are those addresses.
static std::vector<std::unique_ptr<Panel>> sPanels;
// A stack. ContextPop accepts only the handle on top.
static std::vector<std::unique_ptr<Context>> sContexts;
// Kept by value. Every hook is tested before it is called, so any of them may be left empty.
static HostPanelWindowHooks sWindowHooks;

// Installing hooks makes no windows for existing panels. Each one gets a window on its next Show
// or GetPlatformWindow, through EnsureWindow.
void HostSetPanelWindowHooks(const HostPanelWindowHooks& hooks) { sWindowHooks = hooks; }

// Makes the panel's real window when the hooks can (again on later calls while they cannot yet).
static void EnsureWindow(Panel* panel) {
    // The create hook may return null. Nothing marks that failure, so the next call simply tries
    // again.
    if (panel->platform || !sWindowHooks.create) return;
    panel->platform = sWindowHooks.create(panel->title, panel->minimum.width, panel->minimum.height);
    if (panel->platform) {
        HostRecord("panel window made: \"" + panel->title + "\"");
        // A panel that was shown before its window existed is shown now, so the window matches the
        // shown flag.
        if (panel->shown && sWindowHooks.show) sWindowHooks.show(panel->platform, true);
    }
}

static void DropWindow(Panel* panel) {
    if (panel->platform && sWindowHooks.destroy) sWindowHooks.destroy(panel->platform);
    panel->platform = nullptr;
}

// Clears only the shown flag and keeps the window, so a later Show reuses it. A null window or a
// destroyed panel (null owner) never matches.
void HostPanelWindowClosed(void* window) {
    for (auto& panel : sPanels)
        if (panel->owner && window && panel->platform == window && panel->shown) {
            panel->shown = false;
            HostRecord("panel hidden: \"" + panel->identifier + "\" (window closed)");
        }
}

// Linear search comparing each record's address with the handle. A destroyed panel yields null, so
// its stale handle gets kSPBadParameterError.
static Panel* PanelOf(AIPanelRef handle) {
    for (auto& panel : sPanels)
        if (reinterpret_cast<AIPanelRef>(panel.get()) == handle && panel->owner) return panel.get();
    return nullptr;
}

// ---- AI Panel Suite

static ASErr PanelCreate(SPPluginRef plugin, const char* identifier, const char* title, ASInt32 states,
                         const AIPanelSize* minimum, ASBoolean resizable, AIPanelFlyoutMenuRef flyout, void* userData,
                         AIPanelRef* handle) {
    (void)flyout;
    // A null title becomes empty and a null minimum leaves 0x0. The flyout menu is ignored.
    if (!HostIsPlugin(plugin) || !identifier || !handle) return kSPBadParameterError;
    auto panel = std::make_unique<Panel>();
    panel->owner = plugin;
    panel->identifier = identifier;
    panel->title = title ? title : "";
    panel->states = states;
    if (minimum) panel->minimum = *minimum;
    panel->resizable = resizable != 0;
    panel->userData = userData;
    // Destroyed panels still count. After two panels, even if one was destroyed, the next panel
    // gets id 3.
    panel->window.id = (int)sPanels.size() + 1;
    sPanels.push_back(std::move(panel));
    *handle = reinterpret_cast<AIPanelRef>(sPanels.back().get());
    HostRecord("panel created: \"" + std::string(identifier) + "\" \"" + sPanels.back()->title + "\" " +
               std::to_string(sPanels.back()->minimum.width) + "x" + std::to_string(sPanels.back()->minimum.height));
    // A new panel is not shown yet, so a window made here stays hidden until PanelShow.
    EnsureWindow(sPanels.back().get());
    return kNoErr;
}

static ASErr PanelDestroy(AIPanelRef handle) {
    Panel* panel = PanelOf(handle);
    if (!panel) return kSPBadParameterError;
    // The record is kept rather than erased, so the handle keeps failing lookups instead of being
    // reused.
    panel->owner = nullptr;  // the handle turns invalid
    DropWindow(panel);
    HostRecord("panel destroyed: \"" + panel->identifier + "\"");
    return kNoErr;
}

static ASErr PanelShow(AIPanelRef handle, ASBoolean show) {
    Panel* panel = PanelOf(handle);
    if (!panel) return kSPBadParameterError;
    // The log records only a change of state, but the show hook below is called on every call.
    if (panel->shown != (show != 0))
        HostRecord("panel " + std::string(show ? "shown" : "hidden") + ": \"" + panel->identifier + "\"");
    panel->shown = show != 0;
    // Comes before the show hook, so a Show made after the hooks are installed can be the first
    // call that creates the window.
    EnsureWindow(panel);
    if (panel->platform && sWindowHooks.show) sWindowHooks.show(panel->platform, panel->shown);
    return kNoErr;
}

static ASErr PanelIsShown(AIPanelRef handle, ASBoolean* shown) {
    Panel* panel = PanelOf(handle);
    if (!panel || !shown) return kSPBadParameterError;
    *shown = panel->shown;
    return kNoErr;
}

static ASErr PanelGetPlatformWindow(AIPanelRef handle, AIPanelPlatformWindow* window) {
    Panel* panel = PanelOf(handle);
    if (!panel || !window) return kSPBadParameterError;
    EnsureWindow(panel);
    *window = panel->platform ? panel->platform : &panel->window;
    return kNoErr;
}

static const AIPanelSuite sAIPanel = {
    .Create = PanelCreate,
    .Destroy = PanelDestroy,
    .Show = PanelShow,
    .IsShown = PanelIsShown,
    .GetPlatformWindow = PanelGetPlatformWindow,
};

// ---- AI Context Suite

static ASErr ContextGetPlatformAppWindow(AIWindowRef* window) {
    if (!window) return kSPBadParameterError;
    *window = nullptr;  // the stand-in host has no main window
    return kNoErr;
}

static ASErr ContextPush(SPPluginRef plugin, AIAppContextHandle* handle) {
    if (!HostIsPlugin(plugin) || !handle) return kSPBadParameterError;
    // The context and the current plug-in are pushed together. ContextPop undoes both in one step.
    sContexts.push_back(std::make_unique<Context>(Context{plugin}));
    HostPushCurrentPlugin(plugin);
    *handle = reinterpret_cast<AIAppContextHandle>(sContexts.back().get());
    HostRecord("application context pushed for " + plugin->name);
    return kNoErr;
}

static ASErr ContextPop(AIAppContextHandle handle) {
    // An out-of-order or stale handle is rejected and leaves both stacks untouched.
    if (sContexts.empty() || reinterpret_cast<AIAppContextHandle>(sContexts.back().get()) != handle)
        return kSPBadParameterError;
    HostRecord("application context popped for " + sContexts.back()->plugin->name);
    sContexts.pop_back();
    HostPopCurrentPlugin();
    return kNoErr;
}

static const AIAppContextSuite sAIAppContext = {
    .GetPlatformAppWindow = ContextGetPlatformAppWindow,
    .PushAppContext = ContextPush,
    .PopAppContext = ContextPop,
};

// Only live panels are listed, in creation order.
std::vector<std::string> HostDescribePanels() {
    std::vector<std::string> lines;
    for (auto& panel : sPanels)
        if (panel->owner)
            lines.push_back("panel \"" + panel->identifier + "\" \"" + panel->title + "\" " +
                            (panel->shown ? "shown" : "hidden") + " (" + panel->owner->name + ")");
    return lines;
}

void HostResetPanels(SPPluginRef owner) {
    // A null owner means a full reset. All windows are dropped, then every panel and context
    // record is freed, which invalidates all their handles.
    if (!owner) {
        for (auto& panel : sPanels) DropWindow(panel.get());
        sPanels.clear();
        sContexts.clear();
        return;
    }
    // A per-owner reset marks that plug-in's panels destroyed and drops their windows, but keeps
    // the records.
    for (auto& panel : sPanels)
        if (panel->owner == owner) {
            panel->owner = nullptr;
            DropWindow(panel.get());
        }
}

void HostInstallPanels(HostSuiteRegistry& r) {
    r.AddSuite(kAIPanelSuite, kAIPanelSuiteVersion, &sAIPanel);
    r.AddSuite(kAIContextSuite, kAIContextSuiteVersion, &sAIAppContext);
}
