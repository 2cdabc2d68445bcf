// Menus, the start-point tool and annotator, the dispatcher of menu commands and the launcher's codes.
#include <cstring>

#include "ADMDialog.h"
#include "AIContext.h"
#include "AIMenu.h"
#include "AIMessages.h"
#include "AINotifier.h"
#include "AIPanel.h"
#include "AITool.h"
#include "AboutBox.h"
#include "ArtPreparation.h"
#include "ChromadeckOutput.h"
#include "CutLayer.h"
#include "DialogLayer.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "ExtractFrame.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostSuites.h"
#include "JoinPath.h"
#include "Language.h"
#include "Menus.h"
#include "OtherPluginCall.h"
#include "PlotDialog.h"
#include "PlotterQueries.h"
#include "SPAccess.h"
#include "SPInterface.h"
#include "SettingDialog.h"
#include "Shadow.h"
#include "TomboArtwork.h"
#include "Trapping.h"
#include "Weed.h"

namespace {

constexpr const char* kVelostaGroup = "Velosta Group";
constexpr ASErr kNoMenuGroupErr = VelostaFourCC(">MIT");

struct MenuGroupRow {
    const char* name;
    ASInt32 options;
};

const MenuGroupRow kMenuGroups[] = {
    {"Velosta About Group", kMenuGroupNoOptions},
    {"Velosta Plot Group", kMenuGroupSeparatorOption},
    {"Velosta Setup Group", kMenuGroupSeparatorOption},
    {"Velosta Filter Group", kMenuGroupSeparatorOption},
    {"Velosta Tombo Group", kMenuGroupSeparatorOption},
    {"Velosta Weed Group", kMenuGroupSeparatorOption},
    {"Velosta Shadow Group", kMenuGroupSeparatorOption},
    {"Velosta FilePlot Group", kMenuGroupSeparatorOption},
    {"Velosta Chromadeck Group", kMenuGroupSeparatorOption},
};

// One row per Velosta command: its menu item (name, group, text, options, the handle in `g` it is kept
// in), the launcher button that stands for it, and what it runs. A row without a menu item is a launcher
// button that calls a sibling plug-in's menu item instead.
struct MenuCommand {
    const char* name;
    const char* group;
    const char* textTag;
    AIMenuItemHandle PluginGlobals::*field;
    ASInt32 options;
    int32_t launcherCode;  // 0: no launcher button
    void (*run)(AIMenuMessage* message);
    const char* siblingMenuItem;
};

void RunSetup(AIMenuMessage* message) {
    g->setupTab = 0;
    sADMDialog->Modal(message->d.self, "Velosta Setting Dialog", kSettingDialogHostID, kADMModalDialogStyle,
                      SettingDlgInitProc, (ADMUserData)kSettingTabAll);
}

const MenuCommand kMenuCommands[] = {
    {"Velosta About", "Velosta About Group", "<kAboutMenuText>", &PluginGlobals::aboutMenu, kMenuItemAlwaysEnabled, 2,
     [](AIMenuMessage* m) {
         SPInterfaceMessage about = {m->d};
         goAbout(&about);
     },
     nullptr},
    {"Velosta Plot", "Velosta Plot Group", "<kPlotMenuText>", &PluginGlobals::plotMenu, kMenuItemAlwaysEnabled, 3,
     [](AIMenuMessage*) { PlotDlg(false); }, nullptr},
    {"Velosta Select Plot", "Velosta Plot Group", "<kSelectPlotMenuText>", &PluginGlobals::selectPlotMenu,
     kMenuItemAlwaysEnabled, 4, [](AIMenuMessage*) { PlotDlg(true); }, nullptr},
    {"Velosta Setup", "Velosta Setup Group", "<kSettingMenuText>", &PluginGlobals::setupMenu, kMenuItemAlwaysEnabled, 5,
     RunSetup, nullptr},
    {"Velosta Filter Overlap", "Velosta Filter Group", "<kOverlapMenuText>", &PluginGlobals::overlapMenu,
     kMenuItemAlwaysEnabled, 6, [](AIMenuMessage*) { PileRecognite(); }, nullptr},
    {"Velosta Filter Trapping", "Velosta Filter Group", "<kTrappingMenuText>", &PluginGlobals::trappingMenu,
     kMenuItemAlwaysEnabled, 7, [](AIMenuMessage*) { Trapping(); }, nullptr},
    {"Velosta Outline", "Velosta Filter Group", "<kOutlineOffsetMenuText>", &PluginGlobals::outlineMenu,
     kMenuItemAlwaysEnabled, 8, [](AIMenuMessage*) { ExtractFrameMain(); }, nullptr},
    {"Velosta Join Path", "Velosta Filter Group", "<kJoinPathMenuText>", &PluginGlobals::joinPathMenu,
     kMenuItemAlwaysEnabled, 9, [](AIMenuMessage*) { JoinPath(); }, nullptr},
    {"Velosta Make Tombo", "Velosta Tombo Group", "<kTomboMenuText>", &PluginGlobals::tomboMenu, kMenuItemAlwaysEnabled,
     10, [](AIMenuMessage* m) { WriteTombo(m); }, nullptr},
    {"Velosta Weed Tool", "Velosta Weed Group", "<kWeedToolMenuText>", &PluginGlobals::weedToolMenu,
     kMenuItemAlwaysEnabled, 11, [](AIMenuMessage*) { WeedTool(); }, nullptr},
    {"Velosta Weed Remove", "Velosta Weed Group", "<kWeedRemoveMenuText>", &PluginGlobals::weedRemoveMenu,
     kMenuItemAlwaysEnabled, 0, [](AIMenuMessage*) { WeedRemove(); }, nullptr},
    {"Velosta Shadow", "Velosta Shadow Group", "<kShadowMenuText>", &PluginGlobals::shadowMenu, kMenuItemAlwaysEnabled,
     12, [](AIMenuMessage*) { Shadow(); }, nullptr},
    {"Velosta Shadow Remove", "Velosta Shadow Group", "<kShadowRemoveMenuText>", &PluginGlobals::shadowRemoveMenu,
     kMenuItemAlwaysEnabled, 0, [](AIMenuMessage*) { ShadowRemove(); }, nullptr},
    {"Velosta FilePlot", "Velosta FilePlot Group", "<kFilePlotMenuText>", &PluginGlobals::filePlotMenu,
     kMenuItemAlwaysEnabled, 14, [](AIMenuMessage*) { FilePlot(); }, nullptr},
    {"Velosta Chromadeck Output", "Velosta Chromadeck Group", "<kChromadeckOutputMenuText>",
     &PluginGlobals::cqOutputMenu, kMenuItemAlwaysEnabled, 16, [](AIMenuMessage*) { ChromadeckOutput(); }, nullptr},
    {"Velosta Move to Cut Layer", "Velosta Chromadeck Group", "<kMoveToCutLayerMenuText>",
     &PluginGlobals::moveToCutLayerMenu, kMenuItemAlwaysEnabled, 17, [](AIMenuMessage*) { MoveToCutLayer(); }, nullptr},
    {"Velosta Launcher", kToolPalettesMenuGroup, "<kLauncherDlgCaption>", &PluginGlobals::launcherMenu,
     kMenuItemWantsUpdateOption, 0, [](AIMenuMessage*) { ShowLauncher(!IsLauncherShown()); }, nullptr},
    {nullptr, nullptr, nullptr, nullptr, 0, 13, nullptr, "Velosta Import Plot File"},
    {nullptr, nullptr, nullptr, nullptr, 0, 15, nullptr, "Velosta Trace"},
};

constexpr size_t kMenuItemCount = [] {
    size_t n = 0;
    for (const MenuCommand& row : kMenuCommands) n += row.name != nullptr ? 1 : 0;
    return n;
}();

static_assert(sizeof(kMenuGroups) / sizeof(kMenuGroups[0]) == 9, "nine menu groups");
static_assert(kMenuItemCount == 17, "seventeen menu items");

// Walks the host's menu items from the last to the first; null when none has the name.
AIMenuItemHandle FindMenuItemFromLast(const char* name) {
    ASInt32 count = 0;
    Exception(sAIMenu->CountMenuItems(&count));
    for (ASInt32 i = count - 1; i >= 0; --i) {
        AIMenuItemHandle item = nullptr;
        Exception(sAIMenu->GetNthMenuItem(i, &item));
        const char* itemName = nullptr;
        Exception(sAIMenu->GetMenuItemName(item, &itemName));
        if (itemName != nullptr && strcmp(itemName, name) == 0) {
            return item;
        }
    }
    return nullptr;
}

}  // namespace

int32_t CreateMenu(SPInterfaceMessage* /*message*/) {
    return WithExceptionFrame([&] {
        if (FindMenuItemFromLast(kVelostaGroup) == nullptr) {
            // A sibling plug-in of the family may have made the submenu already; otherwise make it.
            AIPlatformAddMenuItemData data = {kExportMenuGroup, "Velosta"};
            AIMenuItemHandle parent = nullptr;
            Exception(sAIMenu->AddMenuItem(g->pluginRef, kVelostaGroup, &data, kMenuItemNoOptions, &parent));
            AIMenuGroup group = nullptr;
            sAIMenu->AddMenuGroupAsSubMenu(kVelostaGroup, kMenuGroupNoOptions, parent, &group);
            if (group == nullptr) {
                Exception(kNoMenuGroupErr);
            }
        }
        for (const MenuGroupRow& row : kMenuGroups) {
            AIMenuGroup group = nullptr;
            Exception(sAIMenu->AddMenuGroup(row.name, row.options, kVelostaGroup, &group));
        }
        for (const MenuCommand& row : kMenuCommands) {
            if (row.name == nullptr) continue;
            char text[256];
            CnvStrCpy(text, sizeof text, row.textTag);
            AIPlatformAddMenuItemData data = {row.group, text};
            AIMenuItemHandle& item = g->*(row.field);
            Exception(sAIMenu->AddMenuItem(g->pluginRef, row.name, &data, row.options, &item));
            sAIMenu->EnableItem(item);
            if (row.field == &PluginGlobals::plotMenu) {
                Exception(sAIMenu->SetItemCmd(item, 'F', kMenuItemCmdShiftModifier));
            }
        }
        if (AIMenuItemHandle dummy = FindMenuItemFromLast("Velosta Dummy Menu")) {
            sAIMenu->RemoveMenuItem(dummy);
        }
        Exception(sAINotifier->AddNotifier(g->pluginRef, "notifierName", kAIApplicationStartedNotifier,
                                           &g->appStartedNotifier));
    });
}

int32_t CreateTool(SPInterfaceMessage* /*message*/) {
    return WithExceptionFrame([&] {
        const char* tip = Tag2Msg("<kToolSetStartPlotTip>");
        AIToolType group = kNoTool;
        Exception(sTool->GetToolNumberFromName("<kToolSetStartPlotTip>", &group));
        AIAddToolData data = {tip, tip, 467, 467, group, kNoTool};
        Exception(sTool->AddTool(g->pluginRef, tip, &data, kToolWantsToTrackCursorOption, &g->setStartPlotTool));
    });
}

int32_t CreateAnnotator(SPInterfaceMessage* /*message*/) {
    return WithExceptionFrame([&] {
        sAIAnnotator->AddAnnotator(g->pluginRef, "SetStartPlot Annotator", &g->setStartPlotAnnotator);
        if (g->setStartPlotAnnotator != nullptr) {
            sAIAnnotator->SetAnnotatorActive(g->setStartPlotAnnotator, false);
        }
    });
}

int32_t updateMenuItem(AIMenuMessage* message) {
    if (message->menuItem != nullptr && message->menuItem == g->launcherMenu) {
        sAIMenu->CheckItem(g->launcherMenu, IsLauncherShown() ? 1 : 0);
    }
    return 0;
}

int32_t goMenu(AIMenuMessage* message) {
    AIMenuItemHandle item = message->menuItem;
    if (item == nullptr) {
        return 0;
    }
    for (const MenuCommand& row : kMenuCommands) {
        if (row.field != nullptr && item == g->*(row.field)) {
            row.run(message);
            break;
        }
    }
    return 0;
}

void PanelWindowProc(int32_t code) {
    if (g == nullptr) {
        return;
    }
    const MenuCommand* found = nullptr;
    for (const MenuCommand& row : kMenuCommands) {
        if (code != 0 && row.launcherCode == code) {
            found = &row;
        }
    }
    if (found == nullptr) {
        return;
    }
    // Launcher buttons arrive outside the entry point: start from an empty frame chain, push the
    // plug-in's context, and let nothing thrown escape into the toolkit.
    ExceptionFrame* outer = gExceptionContext.innermost;
    gExceptionContext.innermost = nullptr;
    acquireSuites(g->basicSuite);  // held already once the launcher exists; this only counts
    AIAppContextHandle context = nullptr;
    bool contextPushed = sAIAppContext != nullptr && sAIAppContext->PushAppContext(g->pluginRef, &context) == 0;
    try {
        if (found->siblingMenuItem != nullptr) {
            OtherPluginCall(found->siblingMenuItem, kCallerAIMenu, kSelectorAIGoMenuItem);  // result dropped
        } else {
            AIMenuMessage message = {};
            message.d.checkWord = kSPValidMessageData;
            message.d.self = g->pluginRef;
            message.d.globals = g;
            message.d.basic = g->basicSuite;
            message.menuItem = g->*(found->field);
            goMenu(&message);
        }
    } catch (...) {}
    if (contextPushed) {
        sAIAppContext->PopAppContext(context);
    }
    releaseSuites(g->basicSuite);
    gExceptionContext.innermost = outer;
}
