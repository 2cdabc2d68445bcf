// Menus, notifiers, tools, annotators, panels and the application context, with in-process
// plug-ins that record the messages the host sends them.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "AIContext.h"
#include "AIMessages.h"
#include "AIPanel.h"
#include "HostTestSupport.h"
#include "SPAccess.h"

// Fixture built on HostTest that adds shortcuts for the menu suite. Suites are fetched through Get
// with a suite name and version, and items are added on behalf of a given plug-in.
class HostRegistrationTest : public HostTest {
protected:
    const AIMenuSuite* Menu() { return Get<AIMenuSuite>(kAIMenuSuite, kAIMenuSuiteVersion); }
    // The data is built with the group first and the name second. EXPECT_EQ is used rather than
    // ASSERT_EQ, so a refused item leaves the test running with a null handle, and the item name
    // is streamed into the failure message.
    AIMenuItemHandle AddItem(SPPluginRef owner, const char* name, const char* group, ASInt32 options = 0) {
        AIPlatformAddMenuItemData data{group, name};
        AIMenuItemHandle item = nullptr;
        EXPECT_EQ(Menu()->AddMenuItem(owner, name, &data, options, &item), kNoErr) << name;
        return item;
    }
};

// Builds a shared submenu under the Export group, with a separated group inside it. It then finds
// items by index and by name, checks the refusals, reads the host's text description of the tree,
// and finally removes an item.
TEST_F(HostRegistrationTest, MenusHoldGroupsSubmenusAndItemsFoundByName) {
    Inbox inbox;
    SPPluginRef sibling = AddInProcessPlugin("Sibling", &inbox);
    auto menu = Menu();
    // All later counts are taken relative to this number, so the test does not depend on how many
    // commands the host registers itself.
    ASInt32 hostItems = 0;  // the host's own commands
    ASSERT_EQ(menu->CountMenuItems(&hostItems), kNoErr);
    // A sibling plug-in makes the shared submenu first.
    AIMenuItemHandle top = AddItem(sibling, "Velosta Group", kExportMenuGroup);
    AIMenuGroup submenu = nullptr;
    ASSERT_EQ(menu->AddMenuGroupAsSubMenu("Velosta Group", 0, top, &submenu), kNoErr);
    AIMenuGroup group = nullptr;
    ASSERT_EQ(menu->AddMenuGroup("Velosta Plot Group", kMenuGroupSeparatorOption, "Velosta Group", &group), kNoErr);
    // The item lands in the nested group, not in Export, because the group is named by string.
    AIMenuItemHandle plot = AddItem(sibling, "Velosta Plot", "Velosta Plot Group", kMenuItemAlwaysEnabled);
    AIMenuItemHandle launcher =
        AddItem(sibling, "Velosta Launcher", kToolPalettesMenuGroup, kMenuItemWantsUpdateOption);
    ASSERT_EQ(menu->SetItemCmd(plot, 'F', kMenuItemCmdShiftModifier), kNoErr);

    // Finding an item by walking the items from the last, as plug-ins do.
    ASInt32 count = 0;
    ASSERT_EQ(menu->CountMenuItems(&count), kNoErr);
    // Three items were added: top, plot and launcher.
    EXPECT_EQ(count, hostItems + 3);
    AIMenuItemHandle found = nullptr;
    // The loop walks indices from count - 1 down to 0 and stops as soon as a match is found, so
    // the last item bearing the name wins.
    for (ASInt32 i = count - 1; i >= 0 && !found; --i) {
        AIMenuItemHandle item = nullptr;
        const char* name = nullptr;
        ASSERT_EQ(menu->GetNthMenuItem(i, &item), kNoErr);
        ASSERT_EQ(menu->GetMenuItemName(item, &name), kNoErr);
        if (std::string(name) == "Velosta Group") found = item;
    }
    EXPECT_EQ(found, top);
    EXPECT_EQ(HostFindMenuItem("Velosta Plot"), plot);
    // Name lookup is case-sensitive: "Velosta plot" does not match "Velosta Plot".
    EXPECT_EQ(HostFindMenuItem("Velosta plot"), nullptr);
    SPPluginRef owner = nullptr;
    EXPECT_EQ(menu->GetMenuItemPlugin(plot, &owner), kNoErr);
    EXPECT_EQ(owner, sibling);

    // Refusals: unknown group, taken names.
    AIPlatformAddMenuItemData data{"No Such Group", "x"};
    AIMenuItemHandle item = nullptr;
    // The handle in item is left unchecked after a refusal; only the error code is tested.
    EXPECT_EQ(menu->AddMenuItem(sibling, "Orphan", &data, 0, &item), kAIMenuGroupNotFoundErr);
    data = {kExportMenuGroup, "again"};
    // A name is taken across groups: the existing "Velosta Plot" lives in the plot group, yet
    // adding it to Export is refused.
    EXPECT_EQ(menu->AddMenuItem(sibling, "Velosta Plot", &data, 0, &item), kAIMenuItemNameTakenErr);
    // Reusing a group's name is reported with the same name-taken error that items get.
    EXPECT_EQ(menu->AddMenuGroup("Velosta Plot Group", 0, "Velosta Group", &group), kAIMenuItemNameTakenErr);
    EXPECT_EQ(menu->AddMenuGroup("G", 0, "No Such Group", &group), kAIMenuGroupNotFoundErr);

    // The tree: the plot group sits in the submenu of the shared item, with the shortcut shown.
    std::vector<std::string> lines = HostDescribeMenus();
    // Returns the index of the first description line containing text, or lines.size() when no
    // line does. A missing line therefore sorts after every present one in the comparisons below.
    auto at = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
               lines.begin();
    };
    ASSERT_LT(at("\"Velosta Plot\""), (long)lines.size());
    // A group heading is printed before the items it holds.
    EXPECT_LT(at("[Export Document]"), at("\"Velosta Group\""));
    EXPECT_LT(at("\"Velosta Group\""), at("[Velosta Plot Group] (separator)"));
    EXPECT_NE(lines[at("\"Velosta Plot\"")].find("key F modifiers 2"), std::string::npos);
    EXPECT_LT(at("[Tool Palettes]"), at("\"Velosta Launcher\""));
    // Nesting is shown by indentation: the item inside the submenu starts at a later column than
    // the item that owns the submenu.
    EXPECT_GT(lines[at("\"Velosta Plot\"")].find_first_not_of(' '),
              lines[at("\"Velosta Group\"")].find_first_not_of(' '));

    // A removed item is gone for every call, and its handle is refused rather than used.
    ASSERT_EQ(menu->RemoveMenuItem(launcher), kNoErr);
    EXPECT_EQ(HostFindMenuItem("Velosta Launcher"), nullptr);
    // Calls on the removed handle return kSPBadParameterError instead of acting on the stale
    // handle.
    EXPECT_EQ(menu->CheckItem(launcher, true), kSPBadParameterError);
    EXPECT_EQ(menu->RemoveMenuItem(launcher), kSPBadParameterError);
    EXPECT_EQ(menu->CountMenuItems(&count), kNoErr);
    // One fewer than after the additions: hostItems + 3 - 1.
    EXPECT_EQ(count, hostItems + 2);
}

// Both items belong to one plug-in, so their messages arrive in a single inbox in delivery order.
TEST_F(HostRegistrationTest, RunningAnItemAsksForAnUpdateFirstAndSkipsDisabledItems) {
    Inbox inbox;
    SPPluginRef owner = AddInProcessPlugin("Owner", &inbox);
    AIMenuItemHandle plain = AddItem(owner, "Plain", kExportMenuGroup, kMenuItemAlwaysEnabled);
    AIMenuItemHandle updated = AddItem(owner, "Updated", kExportMenuGroup, kMenuItemWantsUpdateOption);

    EXPECT_EQ(HostRunMenuItem("Plain"), kNoErr);
    EXPECT_EQ(HostRunMenuItem("Updated"), kNoErr);
    // "Plain" gets only Go; "Updated", which asked for updates, gets Update first and then Go,
    // which gives three messages in all.
    ASSERT_EQ(inbox.messages, (std::vector<std::string>{"AI Menu/AI Go", "AI Menu/AI Update", "AI Menu/AI Go"}));
    // The host logs the value each menu command returned.
    EXPECT_TRUE(Recorded("menu: \"Plain\" returned 0"));

    ASSERT_EQ(Menu()->DisableItem(plain), kNoErr);
    inbox.messages.clear();
    EXPECT_NE(HostRunMenuItem("Plain"), kNoErr);
    EXPECT_NE(HostRunMenuItem("No Such Item"), kNoErr);
    EXPECT_TRUE(inbox.messages.empty());
    // Preset to 1 so that the check shows the getter really wrote 0; a new item starts unchecked.
    ASBoolean checked = 1;
    EXPECT_EQ(Menu()->IsItemChecked(updated, &checked), kNoErr);
    EXPECT_EQ(checked, 0);
}

// Registers a plug-in by hand rather than through AddInProcessPlugin, so that its command can read
// the raw menu message.
TEST_F(HostRegistrationTest, MenuMessagesCarryTheItemAndTheHeadOfTheOwner) {
    AIMenuItemHandle seen = nullptr;
    // Zeroed, then overwritten by the message head inside the command.
    SPMessageData head{};
    SPPlugin plugin;
    plugin.name = "Checker";
    plugin.loaded = plugin.started = true;
    plugin.globals = &head;  // any address: the slot must come back in the message
    // Captures by reference, so the values seen during HostRunMenuItem remain readable after it
    // returns.
    plugin.command = [&](const char*, const char*, void* message) {
        auto* menuMessage = static_cast<AIMenuMessage*>(message);
        seen = menuMessage->menuItem;
        head = menuMessage->d;
        return kNoErr;
    };
    // The plug-in description is moved into the host, which returns the reference the messages
    // must name as self.
    SPPluginRef owner = HostAddPlugin(std::move(plugin));
    AIMenuItemHandle item = AddItem(owner, "Check", kExportMenuGroup);
    ASSERT_EQ(HostRunMenuItem("Check"), kNoErr);
    EXPECT_EQ(seen, item);
    // The head carries the valid-data check word, the owner as self, the host's basic suite, and
    // the plug-in's own globals slot.
    EXPECT_EQ(head.checkWord, kSPValidMessageData);
    EXPECT_EQ(head.self, owner);
    EXPECT_EQ(head.basic, HostBasicSuite());
    EXPECT_EQ(head.globals, &head);
}

// A registers one notifier for document-opened and one for application-started; B registers one
// for document-opened only.
TEST_F(HostRegistrationTest, NotifiersGetTheirTypeOnlyWhileActive) {
    Inbox first, second;
    SPPluginRef a = AddInProcessPlugin("A", &first);
    SPPluginRef b = AddInProcessPlugin("B", &second);
    auto notifier = Get<AINotifierSuite>(kAINotifierSuite, kAINotifierSuiteVersion);
    AINotifierHandle opened = nullptr, started = nullptr, other = nullptr;
    ASSERT_EQ(notifier->AddNotifier(a, "A Opened", kAIDocumentOpenedNotifier, &opened), kNoErr);
    ASSERT_EQ(notifier->AddNotifier(a, "A Started", kAIApplicationStartedNotifier, &started), kNoErr);
    ASSERT_EQ(notifier->AddNotifier(b, "B Opened", kAIDocumentOpenedNotifier, &other), kNoErr);

    int document = 0;
    ASSERT_EQ(fHost->OpenDocument(WriteEmptyDocument(fFolder, "first.svg")), kNoErr);
    HostSendNotification(kAIDocumentOpenedNotifier, &document);
    EXPECT_EQ(first.messages, (std::vector<std::string>{"AI Notifier/AI Notify", "AI Notifier/AI Notify"}));
    EXPECT_EQ(second.messages.size(), 2u);

    ASSERT_EQ(notifier->SetNotifierActive(opened, false), kNoErr);
    // Preset to 1 so that the zero read back is known to come from the call.
    ASBoolean active = 1;
    EXPECT_EQ(notifier->IsNotifierActive(opened, &active), kNoErr);
    EXPECT_EQ(active, 0);
    // The second open reaches only B: A stays at 2 and B goes to 3.
    ASSERT_EQ(fHost->OpenDocument(WriteEmptyDocument(fFolder, "second.svg")), kNoErr);
    EXPECT_EQ(first.messages.size(), 2u);   // switched off
    EXPECT_EQ(second.messages.size(), 3u);  // still on
    // A's application-started notifier is still active, so A goes from 2 to 3.
    fHost->ApplicationStarted();
    EXPECT_EQ(first.messages.size(), 3u);

    // A plug-in that is forgotten (failed start-up) loses its notifiers; the handle is refused.
    HostForgetRegistrations(a);
    fHost->ApplicationStarted();
    EXPECT_EQ(first.messages.size(), 3u);
    EXPECT_EQ(notifier->SetNotifierActive(started, true), kSPBadParameterError);
}

TEST_F(HostRegistrationTest, NotifierMessageNamesTheNotifierAndItsData) {
    AINotifierHandle seen = nullptr;
    void* data = nullptr;
    std::string type;
    SPPlugin plugin;
    plugin.name = "Listener";
    plugin.loaded = plugin.started = true;
    // The type is copied into a std::string so that it can be compared after the call returns.
    plugin.command = [&](const char*, const char*, void* message) {
        auto* m = static_cast<AINotifierMessage*>(message);
        seen = m->notifier;
        data = m->notifyData;
        type = m->type;
        return kNoErr;
    };
    SPPluginRef owner = HostAddPlugin(std::move(plugin));
    auto notifier = Get<AINotifierSuite>(kAINotifierSuite, kAINotifierSuiteVersion);
    AINotifierHandle handle = nullptr;
    ASSERT_EQ(notifier->AddNotifier(owner, "Listener", kAIDocumentOpenedNotifier, &handle), kNoErr);
    int document = 0;
    HostSendNotification(kAIDocumentOpenedNotifier, &document);
    EXPECT_EQ(seen, handle);
    // The data pointer passed to HostSendNotification reaches the plug-in unchanged.
    EXPECT_EQ(data, &document);
    EXPECT_EQ(type, kAIDocumentOpenedNotifier);
}

TEST_F(HostRegistrationTest, ToolsGetSelectionAndPointerEvents) {
    std::vector<std::string> events;
    AIRealPoint lastPoint{0, 0};
    SPPlugin plugin;
    plugin.name = "Tools";
    plugin.loaded = plugin.started = true;
    plugin.command = [&](const char* caller, const char* selector, void* message) {
        events.push_back(std::string(caller) + "/" + selector);
        // Only messages from the tool caller are cast to AIToolMessage, and the cursor is taken
        // from them.
        if (std::string(caller) == kCallerAITool) lastPoint = static_cast<AIToolMessage*>(message)->cursor;
        return kNoErr;
    };
    SPPluginRef owner = HostAddPlugin(std::move(plugin));
    auto tools = Get<AIToolSuite>(kAIToolSuite, kAIToolSuiteVersion);
    // The group number of a name no tool bears yet is granted, not refused.
    AIToolType group = 0;
    // The name is not yet borne by any tool, but a number is still returned for it and used as the
    // group of both tools below.
    ASSERT_EQ(tools->GetToolNumberFromName("<kToolSetStartPlotTip>", &group), kNoErr);
    AIAddToolData data{"Start point", "Start point", 467, 467, group, kNoTool};
    AIToolHandle tool = nullptr, second = nullptr;
    ASSERT_EQ(tools->AddTool(owner, "Start point", &data, kToolWantsToTrackCursorOption, &tool), kNoErr);
    data.title = "Other";
    // The second tool reuses the same data, with the same group, and changes only the title.
    ASSERT_EQ(tools->AddTool(owner, "Other", &data, 0, &second), kNoErr);
    AIToolType number = 0;
    // A number looked up by name and one looked up by handle must agree for the same tool.
    EXPECT_EQ(tools->GetToolNumberFromName("Start point", &number), kNoErr);
    AIToolType fromHandle = -1;
    EXPECT_EQ(tools->GetToolNumberFromHandle(tool, &fromHandle), kNoErr);
    EXPECT_EQ(number, fromHandle);

    EXPECT_EQ(HostSendToolEvent("Start point", kSelectorAISelectTool, 0, 0, 0), kNoErr);
    // Selecting the tool that is already selected sends Reselect instead of a second Select.
    EXPECT_EQ(HostSendToolEvent("Start point", kSelectorAISelectTool, 0, 0, 0), kNoErr);  // again: reselect
    // The point given to the event arrives as the message's cursor, here (12.5, -3).
    EXPECT_EQ(HostSendToolEvent("Start point", kSelectorAIToolMouseDown, 12.5, -3, 0), kNoErr);
    EXPECT_EQ(lastPoint.h, 12.5);
    EXPECT_EQ(lastPoint.v, -3);
    // Switching tools sends Deselect to the old tool before Select to the new one; both tools
    // share a plug-in, so both messages land in one list.
    EXPECT_EQ(HostSendToolEvent("Other", kSelectorAISelectTool, 0, 0, 0), kNoErr);  // the first is deselected
    // An unknown tool returns an error and delivers nothing, which is why the expected list ends
    // with five entries.
    EXPECT_NE(HostSendToolEvent("Missing", kSelectorAISelectTool, 0, 0, 0), kNoErr);
    EXPECT_EQ(events, (std::vector<std::string>{"AI Tool/AI Select", "AI Tool/AI Reselect", "AI Tool/AI Mouse Down",
                                                "AI Tool/AI Deselect", "AI Tool/AI Select"}));
}

TEST_F(HostRegistrationTest, ActiveAnnotatorsDrawThroughTheDrawer) {
    int draws = 0;
    SPPlugin plugin;
    plugin.name = "Marks";
    plugin.loaded = plugin.started = true;
    plugin.command = [&](const char* caller, const char*, void* message) {
        // Messages from other callers are acknowledged without drawing or counting.
        if (std::string(caller) != kCallerAIAnnotation) return kNoErr;
        ++draws;
        auto* m = static_cast<AIAnnotatorMessage*>(message);
        const void* suite = nullptr;
        // The drawer suite is acquired and released within each drawing message.
        HostBasicSuite()->AcquireSuite(kAIAnnotatorDrawerSuite, kAIAnnotatorDrawerSuiteVersion, &suite);
        auto drawer = static_cast<const AIAnnotatorDrawerSuite*>(suite);
        AIAnnotatorColor blue{0, 0, 65535};
        AIRect square{-2, -2, 2, 2};
        // Colours use the 0 to 65535 range per channel and are recorded as given, as "0,0,65535".
        drawer->SetColor(m->drawer, &blue);
        // Passing false draws the outline only, which the record shows as "frame rect".
        drawer->DrawRect(m->drawer, &square, false);
        HostBasicSuite()->ReleaseSuite(kAIAnnotatorDrawerSuite, kAIAnnotatorDrawerSuiteVersion);
        return kNoErr;
    };
    SPPluginRef owner = HostAddPlugin(std::move(plugin));
    auto annotators = Get<AIAnnotatorSuite>(kAIAnnotatorSuite, kAIAnnotatorSuiteVersion);
    AIAnnotatorHandle annotator = nullptr;
    ASSERT_EQ(annotators->AddAnnotator(owner, "SetStartPlot Annotator", &annotator), kNoErr);
    ASSERT_EQ(annotators->SetAnnotatorActive(annotator, false), kNoErr);
    std::vector<std::string> drawing;
    EXPECT_EQ(HostDrawAnnotations(nullptr, &drawing), kNoErr);
    EXPECT_EQ(draws, 0);
    ASSERT_EQ(annotators->SetAnnotatorActive(annotator, true), kNoErr);
    EXPECT_EQ(HostDrawAnnotations(nullptr, &drawing), kNoErr);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(drawing, (std::vector<std::string>{"frame rect (-2, -2, 2, 2) color 0,0,65535"}));
    AIRect area{0, 0, 100, 50};
    // Invalidation with a null first argument is accepted and logged with the rectangle's four
    // values.
    EXPECT_EQ(annotators->InvalAnnotationRect(nullptr, &area), kNoErr);
    EXPECT_TRUE(Recorded("annotation area invalidated (0, 0, 100, 50)"));
}

// Marks drawn straight into a window's pixels are the pixels cairo paints for them: filled and framed
// rectangles and ellipses of several sizes, overlapping, partly outside the surface and partly clipped,
// under a whole-pixel shift. The reference is the same drawing through a context whose miter limit is not
// the default (which no right-angled corner reaches), so that the drawer takes the general path there.
TEST_F(HostRegistrationTest, MarksPaintedDirectlyAreThePixelsCairoPaints) {
    SPPlugin plugin;
    plugin.name = "Marks";
    plugin.loaded = plugin.started = true;
    plugin.command = [](const char* caller, const char*, void* message) {
        if (std::string(caller) != kCallerAIAnnotation) return kNoErr;
        auto* m = static_cast<AIAnnotatorMessage*>(message);
        const void* suite = nullptr;
        HostBasicSuite()->AcquireSuite(kAIAnnotatorDrawerSuite, kAIAnnotatorDrawerSuiteVersion, &suite);
        auto drawer = static_cast<const AIAnnotatorDrawerSuite*>(suite);
        // Four colours, chosen in turn by k % 4.
        const AIAnnotatorColor colours[] = {{65535, 65535, 65535}, {0, 0, 65535}, {65535, 0, 0}, {4660, 22136, 39612}};
        int k = 0;
        // There are 11 rows (y from -6 to 64 in steps of 7) and 20 columns (x from -6 to 89 in
        // steps of 5), so k runs from 0 to 219. The marks at -6 start off the surface.
        for (int y = -6; y < 70; y += 7) {
            for (int x = -6; x < 90; x += 5, ++k) {
                // Size cycles through 2 to 10. For example, at k = 5 the size is 7 and the rect is
                // {x, y, x + 9, y + 7}, because k % 3 = 2 adds to the first axis only.
                const int size = 2 + k % 9;
                const AIRect rect{x, y, x + size + k % 3, y + size};
                drawer->SetColor(m->drawer, &colours[k % 4]);
                // k % 4 of 0 or 1 gives rectangles, filled when k is even (so colour 0 is filled
                // and colour 1 is framed). Values 2 and 3 give ellipses, filled when k % 3 is 0.
                if (k % 4 < 2)
                    drawer->DrawRect(m->drawer, &rect, k % 2 == 0);
                else
                    drawer->DrawEllipse(m->drawer, &rect, k % 3 == 0);
            }
        }
        HostBasicSuite()->ReleaseSuite(kAIAnnotatorDrawerSuite, kAIAnnotatorDrawerSuiteVersion);
        return kNoErr;
    };
    SPPluginRef owner = HostAddPlugin(std::move(plugin));
    auto annotators = Get<AIAnnotatorSuite>(kAIAnnotatorSuite, kAIAnnotatorSuiteVersion);
    AIAnnotatorHandle annotator = nullptr;
    ASSERT_EQ(annotators->AddAnnotator(owner, "Marks", &annotator), kNoErr);
    ASSERT_EQ(annotators->SetAnnotatorActive(annotator, true), kNoErr);
    // Paints the same annotations into a fresh 80 by 60 surface and returns its pixels row by row.
    // Only the general flag differs between the two calls.
    auto paint = [](bool general) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 80, 60);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.5, 0.75, 0.25);
        cairo_paint(cr);
        // A whole-pixel shift, followed by a clip set in the shifted space. The clip covers device
        // x from 8 to 68 and y from 2 to 50, so marks near the edges are cut.
        cairo_translate(cr, 3, -2);
        cairo_rectangle(cr, 5, 4, 60, 48);
        cairo_clip(cr);
        if (general) cairo_set_miter_limit(cr, 10.5);
        EXPECT_EQ(HostDrawAnnotationsTo(nullptr, cr, nullptr), kNoErr);
        cairo_destroy(cr);
        // The surface is flushed before its memory is read directly.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                pixels.push_back(
                    reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x] &
                    0xffffffu);
        cairo_surface_destroy(surface);
        return pixels;
    };
    const std::vector<uint32_t> direct = paint(false), general = paint(true);
    // The ellipses are composited through their coverage, so an antialiased edge pixel may round one or two
    // steps apart; every other pixel is the same.
    int worst = 0, painted = 0;
    for (size_t i = 0; i < direct.size(); ++i) {
        // Compares blue, green and red separately and keeps the largest absolute difference found
        // in any channel.
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs((int)((direct[i] >> shift) & 0xff) - (int)((general[i] >> shift) & 0xff)));
        painted += general[i] != 0x80bf40u;
    }
    EXPECT_LE(worst, 2) << "the largest difference of a colour channel";
    // Ensures that enough marks landed inside the clip for the comparison to mean something.
    EXPECT_GT(painted, 1000);
}

// A coverage mask composited straight into the pixels gives cairo's own pixels, bit for bit: random
// coverage (none, whole and every step between) of sizes up to an ellipse mark's, over random opaque and
// half-transparent pixels of both RGB formats, partly off the surface, under a whole-pixel shift and clips
// of one rectangle or several; a clip off the pixel grid, or a transform that is no whole-pixel shift, is
// left to cairo.
TEST_F(HostRegistrationTest, MasksCompositedDirectlyAreThePixelsCairoComposites) {
    // A fixed seed makes all 400 rounds repeat identically from run to run.
    std::mt19937 random(17);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int compared = 0, partial = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // Rounds alternate between RGB24 (even) and ARGB32 (odd).
        const cairo_format_t format = round % 2 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
        const int w = pick(20, 90), h = pick(20, 70);
        cairo_surface_t* surfaces[2];
        std::vector<uint32_t> ground((size_t)w * h);
        for (uint32_t& p : ground) {
            // In ARGB32, about a third of the pixels get a random alpha and the rest are opaque;
            // RGB24 pixels are always written opaque.
            const uint32_t a = format == CAIRO_FORMAT_ARGB32 && pick(0, 2) == 0 ? (uint32_t)pick(0, 255) : 255;
            // premultiplied: no channel above the alpha
            p = a << 24 | (uint32_t)pick(0, (int)a) << 16 | (uint32_t)pick(0, (int)a) << 8 | (uint32_t)pick(0, (int)a);
        }
        const int mw = pick(1, 66), mh = pick(1, 66);
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, mw, mh);
        // The mask is flushed before its bytes are written directly and marked dirty afterwards,
        // so cairo sees the new contents.
        cairo_surface_flush(mask);
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw; ++x) {
                // About one cell in six is empty, one in six is full, and the rest take a random
                // byte, which may itself be 0 or 255.
                const int k = pick(0, 5);
                cairo_image_surface_get_data(mask)[y * cairo_image_surface_get_stride(mask) + x] =
                    (unsigned char)(k == 0   ? 0
                                    : k == 1 ? 255
                                             : pick(0, 255));
            }
        cairo_surface_mark_dirty(mask);
        // The offset ranges from -mw to w, so the mask can sit wholly or partly beyond any edge.
        const int x = pick(-mw, w), y = pick(-mh, h), shiftX = pick(-5, 5), shiftY = pick(-5, 5);
        const uint16_t red = (uint16_t)pick(0, 65535), green = (uint16_t)pick(0, 65535),
                       blue = (uint16_t)pick(0, 65535);
        // Value 2 unites two rectangles into one clip; value 3 starts at x = 2.5, which is off the
        // pixel grid.
        const int clip = pick(0, 3);  // none, one rectangle, two, one off the pixel grid
        bool done[2] = {false, false};
        // Way 0 composites through the host's direct path and way 1 through cairo; both start from
        // the same background pixels.
        for (int way = 0; way < 2; ++way) {
            surfaces[way] = cairo_image_surface_create(format, w, h);
            cairo_surface_flush(surfaces[way]);
            // The background is copied row by row because the surface stride can exceed w * 4.
            for (int row = 0; row < h; ++row)
                std::copy(ground.begin() + (size_t)row * w, ground.begin() + (size_t)(row + 1) * w,
                          reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surfaces[way]) +
                                                      row * cairo_image_surface_get_stride(surfaces[way])));
            cairo_surface_mark_dirty(surfaces[way]);
            cairo_t* cr = cairo_create(surfaces[way]);
            cairo_translate(cr, shiftX, shiftY);
            if (clip == 1 || clip == 2) cairo_rectangle(cr, 3, 2, w / 2, h - 6);
            if (clip == 2) cairo_rectangle(cr, w / 2 + 6, 0, w / 3, h / 2);
            if (clip == 3) cairo_rectangle(cr, 2.5, 1, w / 2, h / 2);
            if (clip != 0) cairo_clip(cr);
            if (way == 0) {
                // The result says whether the host composited the mask itself; false means it left
                // the drawing undone for cairo.
                done[way] = HostCompositeMaskPixels(cr, mask, x, y, red, green, blue);
            } else {
                // The 16-bit channels are scaled to cairo's 0 to 1 range.
                cairo_set_source_rgb(cr, red / 65535.0, green / 65535.0, blue / 65535.0);
                cairo_mask_surface(cr, mask, x, y);
                done[way] = true;
            }
            cairo_destroy(cr);
            cairo_surface_flush(surfaces[way]);
        }
        EXPECT_EQ(done[0], clip != 3) << "only a clip off the pixel grid is left to cairo";
        // Pixels are compared only when the direct path actually drew, since otherwise the surface
        // holds just the background.
        if (done[0]) {
            for (int row = 0; row < h; ++row) {
                const uint32_t* a = reinterpret_cast<const uint32_t*>(
                    cairo_image_surface_get_data(surfaces[0]) + row * cairo_image_surface_get_stride(surfaces[0]));
                const uint32_t* b = reinterpret_cast<const uint32_t*>(
                    cairo_image_surface_get_data(surfaces[1]) + row * cairo_image_surface_get_stride(surfaces[1]));
                for (int col = 0; col < w; ++col) {
                    // The top byte of an RGB24 pixel is unused, so it is masked off; ARGB32 pixels
                    // compare alpha as well.
                    const uint32_t keep = format == CAIRO_FORMAT_RGB24 ? 0xffffffu : 0xffffffffu;
                    // ASSERT_EQ ends the test at the first differing pixel, with the round number
                    // available from SCOPED_TRACE.
                    ASSERT_EQ(a[col] & keep, b[col] & keep) << "pixel " << col << "," << row;
                    // Counts pixels that the mask changed from the background, so the test fails
                    // if masks rarely touch the surface.
                    partial += (a[col] & keep) != (ground[(size_t)row * w + col] & keep);
                }
            }
            ++compared;
        }
        for (cairo_surface_t* surface : surfaces) cairo_surface_destroy(surface);
        cairo_surface_destroy(mask);
    }
    // About three rounds in four have a clip other than 3, so roughly 300 comparisons are expected
    // and 250 is the floor.
    EXPECT_GT(compared, 250);
    EXPECT_GT(partial, 10000) << "pixels the masks changed";
    // A context turned, or not plain, is left to cairo.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    // A scaled context is refused even though the surface and mask are plain.
    EXPECT_FALSE(HostCompositeMaskPixels(cr, mask, 1, 1, 0, 0, 0));
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // With the transform restored, a non-default operator alone is enough to be refused.
    EXPECT_FALSE(HostCompositeMaskPixels(cr, mask, 1, 1, 0, 0, 0));
    cairo_destroy(cr);
    cairo_surface_destroy(mask);
    cairo_surface_destroy(surface);
}

// HostRecords is read once at the end, so every push, pop and panel call made here must appear in
// exactly this order; the getter calls leave no record.
TEST_F(HostRegistrationTest, PanelsAndContextsAreRecordedInOrder) {
    Inbox inbox;
    SPPluginRef owner = AddInProcessPlugin("Launcher", &inbox);
    auto panels = Get<AIPanelSuite>(kAIPanelSuite, kAIPanelSuiteVersion);
    auto context = Get<AIAppContextSuite>(kAIContextSuite, kAIContextSuiteVersion);
    auto access = Get<SPAccessSuite>(kSPAccessSuite, kSPAccessSuiteVersion);

    AIAppContextHandle outer = nullptr, inner = nullptr;
    // A push makes the owner the current plug-in reported by the access suite.
    ASSERT_EQ(context->PushAppContext(owner, &outer), kNoErr);
    SPPluginRef current = nullptr;
    EXPECT_EQ(access->GetCurrentPlugin(&current), kNoErr);
    EXPECT_EQ(current, owner);
    ASSERT_EQ(context->PushAppContext(owner, &inner), kNoErr);
    EXPECT_EQ(context->PopAppContext(outer), kSPBadParameterError);  // pops come in reverse order
    EXPECT_EQ(context->PopAppContext(inner), kNoErr);
    EXPECT_EQ(context->PopAppContext(outer), kNoErr);
    // Once every context has been popped, there is no current plug-in, and the call returns an
    // error.
    EXPECT_EQ(access->GetCurrentPlugin(&current), kSPBadParameterError);

    AIPanelSize minimum{206, 84};
    AIPanelRef panel = nullptr;
    // The recorded line shows both names in argument order, together with the minimum size, as
    // 206x84.
    ASSERT_EQ(
        panels->Create(owner, "Velosta Launcher Dialog", "Launcher", 1, &minimum, false, nullptr, nullptr, &panel),
        kNoErr);
    ASBoolean shown = 1;
    EXPECT_EQ(panels->IsShown(panel, &shown), kNoErr);
    // Preset to 1 above, so the 0 read here comes from the call.
    EXPECT_EQ(shown, 0);  // panels start hidden
    EXPECT_EQ(panels->Show(panel, true), kNoErr);
    EXPECT_EQ(panels->IsShown(panel, &shown), kNoErr);
    EXPECT_EQ(shown, 1);
    AIPanelPlatformWindow window = nullptr;
    EXPECT_EQ(panels->GetPlatformWindow(panel, &window), kNoErr);
    // A window is returned even without installed window hooks.
    EXPECT_NE(window, nullptr);
    EXPECT_EQ(panels->Show(panel, false), kNoErr);
    EXPECT_EQ(panels->Destroy(panel), kNoErr);
    // A destroyed panel's handle is refused.
    EXPECT_EQ(panels->Show(panel, true), kSPBadParameterError);

    std::vector<std::string> expected = {"application context pushed for Launcher",
                                         "application context pushed for Launcher",
                                         "application context popped for Launcher",
                                         "application context popped for Launcher",
                                         "panel created: \"Velosta Launcher Dialog\" \"Launcher\" 206x84",
                                         "panel shown: \"Velosta Launcher Dialog\"",
                                         "panel hidden: \"Velosta Launcher Dialog\"",
                                         "panel destroyed: \"Velosta Launcher Dialog\""};
    EXPECT_EQ(HostRecords(), expected);
}

// Window hooks of a program that runs a toolkit: a fake toolkit that records what it is asked.
namespace {
// Records each hook call as text. canMake makes creation fail with null when false, and windows
// counts the windows made, which is also the index of the next slot.
struct FakeWindows {
    std::vector<std::string> calls;
    bool canMake = true;
    int windows = 0;
};
// The hooks are plain functions with no context argument, so they reach the test's fake through
// this pointer. It must be set before any hook runs.
FakeWindows* sFake = nullptr;
// Each made window is the address of the next slot here, which lets Which turn a window back into
// its index.
int sFakeWindowStorage[8];
void* FakeCreate(const std::string& title, ASInt32 width, ASInt32 height) {
    // A refused creation is not recorded, which is why no call appears while canMake is false.
    if (!sFake->canMake) return nullptr;
    sFake->calls.push_back("create " + title + " " + std::to_string(width) + "x" + std::to_string(height));
    return &sFakeWindowStorage[sFake->windows++];
}
std::string Which(void* window) { return std::to_string(static_cast<int*>(window) - sFakeWindowStorage); }
void FakeShow(void* window, bool show) { sFake->calls.push_back((show ? "show " : "hide ") + Which(window)); }
void FakeDestroy(void* window) { sFake->calls.push_back("destroy " + Which(window)); }
}  // namespace

// Installs the fake toolkit hooks, checks a panel made before the toolkit can make windows and one
// made after, then removes the hooks again.
TEST_F(HostRegistrationTest, PanelsGetTheProgramsWindowsWhenItCanMakeThem) {
    FakeWindows fake;
    sFake = &fake;
    HostPanelWindowHooks hooks;
    hooks.create = FakeCreate;
    hooks.show = FakeShow;
    hooks.destroy = FakeDestroy;
    HostSetPanelWindowHooks(hooks);
    Inbox inbox;
    SPPluginRef owner = AddInProcessPlugin("Velosta", &inbox);
    auto panels = Get<AIPanelSuite>(kAIPanelSuite, kAIPanelSuiteVersion);
    AIPanelSize minimum{206, 84};

    // No toolkit yet: the stand-in window; the real one comes once the toolkit can make it.
    fake.canMake = false;
    AIPanelRef panel = nullptr;
    ASSERT_EQ(panels->Create(owner, "Launcher", "Velosta Launcher", 1, &minimum, false, nullptr, nullptr, &panel),
              kNoErr);
    AIPanelPlatformWindow standIn = nullptr, window = nullptr;
    ASSERT_EQ(panels->GetPlatformWindow(panel, &standIn), kNoErr);
    EXPECT_NE(standIn, nullptr);
    EXPECT_TRUE(fake.calls.empty());
    // The panel is shown while it has no toolkit window; no hook call results.
    ASSERT_EQ(panels->Show(panel, true), kNoErr);
    fake.canMake = true;
    // Once windows can be made, asking for the window creates it in slot 0 under the panel's
    // second name. The panel is already shown, so "show 0" follows "create".
    ASSERT_EQ(panels->GetPlatformWindow(panel, &window), kNoErr);
    EXPECT_EQ(window, &sFakeWindowStorage[0]);
    ASSERT_EQ(panels->Show(panel, false), kNoErr);

    // Made at once when the toolkit runs; closing the window hides the panel; destroy ends it.
    AIPanelRef second = nullptr;
    // Created with hooks that can make windows, this panel gets slot 1 at once.
    ASSERT_EQ(panels->Create(owner, "Other", "Other Panel", 1, &minimum, false, nullptr, nullptr, &second), kNoErr);
    ASSERT_EQ(panels->Show(second, true), kNoErr);
    // Reporting slot 1 closed hides the panel without a "hide 1" call to the fake, since the
    // window itself reported the close.
    HostPanelWindowClosed(&sFakeWindowStorage[1]);
    ASBoolean shown = true;
    ASSERT_EQ(panels->IsShown(second, &shown), kNoErr);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(Recorded("panel hidden: \"Other\" (window closed)"));
    // Destroying the first panel destroys slot 0.
    ASSERT_EQ(panels->Destroy(panel), kNoErr);

    // A plug-in that goes away takes its remaining windows with it.
    HostResetPanels(owner);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"create Velosta Launcher 206x84", "show 0", "hide 0",
                                                    "create Other Panel 206x84", "show 1", "destroy 0", "destroy 1"}));
    // The default hooks are restored and the pointer cleared, so later tests do not call into this
    // test's fake, which ends with the test.
    HostSetPanelWindowHooks(HostPanelWindowHooks());
    sFake = nullptr;
}
