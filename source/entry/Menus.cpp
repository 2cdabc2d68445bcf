// Menus, the start-point tool and annotator, the dispatcher of menu commands and the launcher's codes.
#include <cstring>

#include "ADMDialog.h"
#include "AIContext.h"
#include "AIMenu.h"
#include "AIMessages.h"
#include "AINotifier.h"
#include "AIPanel.h"
#include "AITool.h"
#include "ArtPreparation.h"
#include "ChromadeckOutput.h"
#include "CommandStubs.h"
#include "PlotDialog.h"
#include "CutLayer.h"
#include "DialogLayer.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "ExtractFrame.h"
#include "Globals.h"
#include "HostSuites.h"
#include "JoinPath.h"
#include "Language.h"
#include "Menus.h"
#include "OtherPluginCall.h"
#include "SPAccess.h"
#include "SPInterface.h"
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

struct MenuItemRow {
    const char* name;
    const char* group;
    const char* textTag;
    AIMenuItemHandle PluginGlobals::*field;
    ASInt32 options;
};

const MenuItemRow kMenuItems[] = {
    {"Velosta About", "Velosta About Group", "<kAboutMenuText>", &PluginGlobals::aboutMenu, kMenuItemAlwaysEnabled},
    {"Velosta Plot", "Velosta Plot Group", "<kPlotMenuText>", &PluginGlobals::plotMenu, kMenuItemAlwaysEnabled},
    {"Velosta Select Plot", "Velosta Plot Group", "<kSelectPlotMenuText>", &PluginGlobals::selectPlotMenu,
     kMenuItemAlwaysEnabled},
    {"Velosta Setup", "Velosta Setup Group", "<kSettingMenuText>", &PluginGlobals::setupMenu, kMenuItemAlwaysEnabled},
    {"Velosta Filter Overlap", "Velosta Filter Group", "<kOverlapMenuText>", &PluginGlobals::overlapMenu,
     kMenuItemAlwaysEnabled},
    {"Velosta Filter Trapping", "Velosta Filter Group", "<kTrappingMenuText>", &PluginGlobals::trappingMenu,
     kMenuItemAlwaysEnabled},
    {"Velosta Outline", "Velosta Filter Group", "<kOutlineOffsetMenuText>", &PluginGlobals::outlineMenu,
     kMenuItemAlwaysEnabled},
    {"Velosta Join Path", "Velosta Filter Group", "<kJoinPathMenuText>", &PluginGlobals::joinPathMenu,
     kMenuItemAlwaysEnabled},
    {"Velosta Make Tombo", "Velosta Tombo Group", "<kTomboMenuText>", &PluginGlobals::tomboMenu,
     kMenuItemAlwaysEnabled},
    {"Velosta Weed Tool", "Velosta Weed Group", "<kWeedToolMenuText>", &PluginGlobals::weedToolMenu,
     kMenuItemAlwaysEnabled},
    {"Velosta Weed Remove", "Velosta Weed Group", "<kWeedRemoveMenuText>", &PluginGlobals::weedRemoveMenu,
     kMenuItemAlwaysEnabled},
    {"Velosta Shadow", "Velosta Shadow Group", "<kShadowMenuText>", &PluginGlobals::shadowMenu,
     kMenuItemAlwaysEnabled},
    {"Velosta Shadow Remove", "Velosta Shadow Group", "<kShadowRemoveMenuText>", &PluginGlobals::shadowRemoveMenu,
     kMenuItemAlwaysEnabled},
    {"Velosta FilePlot", "Velosta FilePlot Group", "<kFilePlotMenuText>", &PluginGlobals::filePlotMenu,
     kMenuItemAlwaysEnabled},
    {"Velosta Chromadeck Output", "Velosta Chromadeck Group", "<kChromadeckOutputMenuText>",
     &PluginGlobals::cqOutputMenu, kMenuItemAlwaysEnabled},
    {"Velosta Move to Cut Layer", "Velosta Chromadeck Group", "<kMoveToCutLayerMenuText>",
     &PluginGlobals::moveToCutLayerMenu, kMenuItemAlwaysEnabled},
    {"Velosta Launcher", kToolPalettesMenuGroup, "<kLauncherDlgCaption>", &PluginGlobals::launcherMenu,
     kMenuItemWantsUpdateOption},
};

static_assert(sizeof(kMenuGroups) / sizeof(kMenuGroups[0]) == 9, "nine menu groups");
static_assert(sizeof(kMenuItems) / sizeof(kMenuItems[0]) == 17, "seventeen menu items");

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

// Launcher button codes and the menu items they stand for; 13 and 15 call sibling plug-ins instead.
struct LauncherRow {
    int32_t code;
    AIMenuItemHandle PluginGlobals::*field;
    const char* siblingMenuItem;
};

const LauncherRow kLauncherRows[] = {
    {2, &PluginGlobals::aboutMenu, nullptr},
    {3, &PluginGlobals::plotMenu, nullptr},
    {4, &PluginGlobals::selectPlotMenu, nullptr},
    {5, &PluginGlobals::setupMenu, nullptr},
    {6, &PluginGlobals::overlapMenu, nullptr},
    {7, &PluginGlobals::trappingMenu, nullptr},
    {8, &PluginGlobals::outlineMenu, nullptr},
    {9, &PluginGlobals::joinPathMenu, nullptr},
    {10, &PluginGlobals::tomboMenu, nullptr},
    {11, &PluginGlobals::weedToolMenu, nullptr},
    {12, &PluginGlobals::shadowMenu, nullptr},
    {13, nullptr, "Velosta Import Plot File"},
    {14, &PluginGlobals::filePlotMenu, nullptr},
    {15, nullptr, "Velosta Trace"},
    {16, &PluginGlobals::cqOutputMenu, nullptr},
    {17, &PluginGlobals::moveToCutLayerMenu, nullptr},
};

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
        for (const MenuItemRow& row : kMenuItems) {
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
    if (item == g->aboutMenu) {
        SPInterfaceMessage about = {message->d};
        goAbout(&about);
    } else if (item == g->setupMenu) {
        g->setupTab = 0;
        sADMDialog->Modal(message->d.self, "Velosta Setting Dialog", kSettingDialogHostID, kADMModalDialogStyle,
                          SettingDlgInitProc, (ADMUserData)kSettingTabAll);
    } else if (item == g->plotMenu) {
        PlotDlg(false);
    } else if (item == g->selectPlotMenu) {
        PlotDlg(true);
    } else if (item == g->overlapMenu) {
        PileRecognite();
    } else if (item == g->trappingMenu) {
        Trapping();
    } else if (item == g->outlineMenu) {
        ExtractFrameMain();
    } else if (item == g->joinPathMenu) {
        JoinPath();
    } else if (item == g->weedToolMenu) {
        WeedTool();
    } else if (item == g->weedRemoveMenu) {
        WeedRemove();
    } else if (item == g->shadowMenu) {
        Shadow();
    } else if (item == g->shadowRemoveMenu) {
        ShadowRemove();
    } else if (item == g->tomboMenu) {
        WriteTombo(message);
    } else if (item == g->filePlotMenu) {
        FilePlot();
    } else if (item == g->cqOutputMenu) {
        ChromadeckOutput();
    } else if (item == g->moveToCutLayerMenu) {
        MoveToCutLayer();
    } else if (item == g->launcherMenu) {
        ShowLauncher(!IsLauncherShown());
    }
    return 0;
}

void PanelWindowProc(int32_t code) {
    if (g == nullptr) {
        return;
    }
    const LauncherRow* found = nullptr;
    for (const LauncherRow& row : kLauncherRows) {
        if (row.code == code) {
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
    acquireSuites(g->basicSuite);   // held already once the launcher exists; this only counts
    AIAppContextHandle context = nullptr;
    bool contextPushed = sAIAppContext != nullptr && sAIAppContext->PushAppContext(g->pluginRef, &context) == 0;
    try {
        if (found->siblingMenuItem != nullptr) {
            OtherPluginCall(found->siblingMenuItem, kCallerAIMenu, kSelectorAIGoMenuItem);   // result dropped
        } else {
            AIMenuMessage message = {};
            message.d.checkWord = kSPValidMessageData;
            message.d.self = g->pluginRef;
            message.d.globals = g;
            message.d.basic = g->basicSuite;
            message.menuItem = g->*(found->field);
            goMenu(&message);
        }
    } catch (...) {
    }
    if (contextPushed) {
        sAIAppContext->PopAppContext(context);
    }
    releaseSuites(g->basicSuite);
    gExceptionContext.innermost = outer;
}
