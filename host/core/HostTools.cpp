// Tools and annotators of the stand-in host: registration, tool events, and drawing annotations
// through a drawer that records what it is asked to draw.
#include <cairo.h>
#include <cstdio>
#include <memory>

#include "AIAnnotator.h"
#include "AIMessages.h"
#include "AITool.h"
#include "HostServices.h"

namespace {
struct Tool {
    SPPluginRef owner;
    std::string name, title, tooltip;
    ASInt32 normalIcon = 0, rolloverIcon = 0;
    AIToolType number = 0, group = 0, toolset = 0;
    ASInt32 options = 0;
};
struct Annotator {
    SPPluginRef owner;
    std::string name;
    bool active = true;
};
}  // namespace

struct _t_AIAnnotatorDrawer {
    AIAnnotatorColor color{0, 0, 0};
    std::vector<std::string>* drawing = nullptr;
    cairo_t* cairo = nullptr;   // the view's pixels, when a window draws
};

static void (*sInvalidator)(const AIRect& rect) = nullptr;

static std::vector<std::unique_ptr<Tool>> sTools;
static std::vector<std::unique_ptr<Annotator>> sAnnotators;
static AIToolType sNextToolNumber = 1;
static Tool* sSelectedTool = nullptr;

static Tool* ToolOf(AIToolHandle handle) {
    for (auto& tool : sTools)
        if (reinterpret_cast<AIToolHandle>(tool.get()) == handle && tool->owner) return tool.get();
    return nullptr;
}

static Annotator* AnnotatorOf(AIAnnotatorHandle handle) {
    for (auto& annotator : sAnnotators)
        if (reinterpret_cast<AIAnnotatorHandle>(annotator.get()) == handle && annotator->owner) return annotator.get();
    return nullptr;
}

// ---- AI Tool Suite

static ASErr ToolAdd(SPPluginRef plugin, const char* name, const AIAddToolData* data, ASInt32 options,
                     AIToolHandle* handle) {
    if (!HostIsPlugin(plugin) || !name || !*name || !data || !handle) return kSPBadParameterError;
    auto tool = std::make_unique<Tool>();
    tool->owner = plugin;
    tool->name = name;
    tool->title = data->title ? data->title : "";
    tool->tooltip = data->tooltip ? data->tooltip : "";
    tool->normalIcon = data->normalIconResID;
    tool->rolloverIcon = data->rolloverIconResID;
    tool->number = sNextToolNumber++;
    tool->group = data->sameGroupAs == kNoTool ? tool->number : data->sameGroupAs;
    tool->toolset = data->sameToolsetAs;
    tool->options = options;
    sTools.push_back(std::move(tool));
    *handle = reinterpret_cast<AIToolHandle>(sTools.back().get());
    HostRecord("tool added: \"" + std::string(name) + "\" by " + plugin->name);
    return kNoErr;
}

static ASErr ToolGetNumberFromName(const char* name, AIToolType* number) {
    if (!name || !number) return kSPBadParameterError;
    for (auto& tool : sTools) {
        if (tool->owner && (tool->name == name || tool->title == name)) {
            *number = tool->number;
            return kNoErr;
        }
    }
    *number = sNextToolNumber++;  // a group of its own for a tool still to come
    return kNoErr;
}

static ASErr ToolGetNumberFromHandle(AIToolHandle handle, AIToolType* number) {
    Tool* tool = ToolOf(handle);
    if (!tool || !number) return kSPBadParameterError;
    *number = tool->number;
    return kNoErr;
}

static ASErr ToolGetOptions(AIToolHandle handle, ASInt32* options) {
    Tool* tool = ToolOf(handle);
    if (!tool || !options) return kSPBadParameterError;
    *options = tool->options;
    return kNoErr;
}

static const AIToolSuite sAITool = {
    .AddTool = ToolAdd,
    .GetToolNumberFromName = ToolGetNumberFromName,
    .GetToolNumberFromHandle = ToolGetNumberFromHandle,
    .GetToolOptions = ToolGetOptions,
};

// ---- AI Annotator Suite

static ASErr AnnotatorAdd(SPPluginRef plugin, const char* name, AIAnnotatorHandle* handle) {
    if (!HostIsPlugin(plugin) || !name || !handle) return kSPBadParameterError;
    sAnnotators.push_back(std::make_unique<Annotator>(Annotator{plugin, name}));
    *handle = reinterpret_cast<AIAnnotatorHandle>(sAnnotators.back().get());
    HostRecord("annotator added: \"" + std::string(name) + "\" by " + plugin->name);
    return kNoErr;
}

static ASErr AnnotatorSetActive(AIAnnotatorHandle handle, ASBoolean active) {
    Annotator* annotator = AnnotatorOf(handle);
    if (!annotator) return kSPBadParameterError;
    if (annotator->active != (active != 0))
        HostRecord("annotator \"" + annotator->name + "\" " + (active ? "activated" : "deactivated"));
    annotator->active = active != 0;
    return kNoErr;
}

static ASErr AnnotatorGetActive(AIAnnotatorHandle handle, ASBoolean* active) {
    Annotator* annotator = AnnotatorOf(handle);
    if (!annotator || !active) return kSPBadParameterError;
    *active = annotator->active;
    return kNoErr;
}

static std::string RectText(const AIRect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", r.left, r.top, r.right, r.bottom);
    return text;
}

static ASErr AnnotatorInval(AIDocumentViewHandle view, const AIRect* rect) {
    (void)view;
    if (!rect) return kSPBadParameterError;
    HostRecord("annotation area invalidated " + RectText(*rect));
    if (sInvalidator) sInvalidator(*rect);
    return kNoErr;
}

static const AIAnnotatorSuite sAIAnnotator = {
    .AddAnnotator = AnnotatorAdd,
    .SetAnnotatorActive = AnnotatorSetActive,
    .GetAnnotatorActive = AnnotatorGetActive,
    .InvalAnnotationRect = AnnotatorInval,
};

// ---- AI Annotator Drawer Suite

static ASErr DrawerSetColor(AIAnnotatorDrawer* drawer, const AIAnnotatorColor* color) {
    if (!drawer || !color) return kSPBadParameterError;
    drawer->color = *color;
    return kNoErr;
}

static ASErr DrawShape(AIAnnotatorDrawer* drawer, const char* shape, const AIRect* rect, ASBoolean fill) {
    if (!drawer || !rect) return kSPBadParameterError;
    char text[160];
    std::snprintf(text, sizeof text, "%s %s %s color %u,%u,%u", fill ? "fill" : "frame", shape, RectText(*rect).c_str(),
                  drawer->color.red, drawer->color.green, drawer->color.blue);
    if (drawer->drawing) drawer->drawing->push_back(text);
    if (cairo_t* cr = drawer->cairo) {
        // Rectangles run from (left, top) to (right, bottom) in whole pixels.
        double left = rect->left, top = rect->top, width = rect->right - rect->left, height = rect->bottom - rect->top;
        if (width < 0 || height < 0) return kNoErr;
        cairo_save(cr);
        cairo_set_source_rgb(cr, drawer->color.red / 65535.0, drawer->color.green / 65535.0, drawer->color.blue / 65535.0);
        bool ellipse = std::string(shape) == "ellipse";
        if (!fill) {
            left += 0.5;
            top += 0.5;
            width -= 1;
            height -= 1;
            if (width < 0) width = 0;
            if (height < 0) height = 0;
        }
        if (ellipse && width > 0 && height > 0) {
            cairo_translate(cr, left + width / 2, top + height / 2);
            cairo_scale(cr, width / 2, height / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
            cairo_restore(cr);
            cairo_save(cr);
            cairo_set_source_rgb(cr, drawer->color.red / 65535.0, drawer->color.green / 65535.0,
                                 drawer->color.blue / 65535.0);
        } else {
            // Whole-pixel rectangles need no antialiasing, which keeps many small marks quick.
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            cairo_rectangle(cr, left, top, width, height);
        }
        if (fill) {
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    return kNoErr;
}

static ASErr DrawerDrawRect(AIAnnotatorDrawer* drawer, const AIRect* rect, ASBoolean fill) {
    return DrawShape(drawer, "rect", rect, fill);
}

static ASErr DrawerDrawEllipse(AIAnnotatorDrawer* drawer, const AIRect* rect, ASBoolean fill) {
    return DrawShape(drawer, "ellipse", rect, fill);
}

static const AIAnnotatorDrawerSuite sAIAnnotatorDrawer = {
    .SetColor = DrawerSetColor,
    .DrawRect = DrawerDrawRect,
    .DrawEllipse = DrawerDrawEllipse,
};

// ---- host side

ASErr HostSendToolEvent(const std::string& toolName, const char* selector, double h, double v, ASInt32 modifiers) {
    Tool* tool = nullptr;
    for (auto& candidate : sTools)
        if (candidate->owner && (candidate->name == toolName || candidate->title == toolName)) tool = candidate.get();
    if (!tool || !selector) {
        HostRecord("no tool \"" + toolName + "\"");
        return kSPBadParameterError;
    }
    auto send = [&](Tool* target, const char* sel) {
        AIToolMessage message{};
        HostSetupMessage(target->owner, &message.d);
        message.tool = reinterpret_cast<AIToolHandle>(target);
        message.cursor = {(AIReal)h, (AIReal)v};
        message.modifiers = modifiers;
        ASErr result = HostDeliver(target->owner, kCallerAITool, sel, &message);
        HostRecord("tool \"" + target->name + "\": " + sel + " returned " + HostCodeText(result));
        return result;
    };
    std::string which = selector;
    if (which == kSelectorAISelectTool) {
        if (sSelectedTool == tool) return send(tool, kSelectorAIReselectTool);
        if (sSelectedTool) send(sSelectedTool, kSelectorAIDeselectTool);
        sSelectedTool = tool;
    } else if (which == kSelectorAIDeselectTool) {
        if (sSelectedTool != tool) return kNoErr;  // only the selected tool can be deselected
        sSelectedTool = nullptr;
    }
    return send(tool, selector);
}

ASErr HostDrawAnnotations(void* view, std::vector<std::string>* drawing) {
    return HostDrawAnnotationsTo(view, nullptr, drawing);
}

void HostSetAnnotationInvalidator(void (*invalidate)(const AIRect& rect)) { sInvalidator = invalidate; }

std::vector<HostToolInfo> HostToolList() {
    std::vector<HostToolInfo> tools;
    for (auto& tool : sTools) {
        if (!tool->owner) continue;
        tools.push_back({tool->name, tool->title, tool->normalIcon, (tool->options & kToolWantsToTrackCursorOption) != 0,
                         tool.get() == sSelectedTool});
    }
    return tools;
}

std::string HostSelectedToolName() { return sSelectedTool && sSelectedTool->owner ? sSelectedTool->name : ""; }

ASErr HostDrawAnnotationsTo(void* view, void* cairo, std::vector<std::string>* drawing) {
    ASErr first = kNoErr;
    for (size_t i = 0; i < sAnnotators.size(); ++i) {
        Annotator* annotator = sAnnotators[i].get();
        if (!annotator->owner || !annotator->active) continue;
        _t_AIAnnotatorDrawer drawer;
        drawer.drawing = drawing;
        drawer.cairo = static_cast<cairo_t*>(cairo);
        AIAnnotatorMessage message{};
        HostSetupMessage(annotator->owner, &message.d);
        message.annotator = reinterpret_cast<AIAnnotatorHandle>(annotator);
        message.view = static_cast<AIDocumentViewHandle>(view);
        message.drawer = &drawer;
        ASErr result = HostDeliver(annotator->owner, kCallerAIAnnotation, kSelectorAIDrawAnnotation, &message);
        if (result && !first) first = result;
    }
    return first;
}

std::vector<std::string> HostDescribeTools() {
    std::vector<std::string> lines;
    for (auto& tool : sTools) {
        if (!tool->owner) continue;
        lines.push_back("tool \"" + tool->name + "\" number " + std::to_string(tool->number) + " group " +
                        std::to_string(tool->group) + " icons " + std::to_string(tool->normalIcon) + "/" +
                        std::to_string(tool->rolloverIcon) + " options " + std::to_string(tool->options) + " (" +
                        tool->owner->name + ")" + (tool.get() == sSelectedTool ? " selected" : ""));
    }
    for (auto& annotator : sAnnotators) {
        if (!annotator->owner) continue;
        lines.push_back("annotator \"" + annotator->name + "\" " + (annotator->active ? "active" : "inactive") + " (" +
                        annotator->owner->name + ")");
    }
    return lines;
}

void HostResetTools(SPPluginRef owner) {
    if (!owner) {
        sTools.clear();
        sAnnotators.clear();
        sNextToolNumber = 1;
        sSelectedTool = nullptr;
        return;
    }
    for (auto& tool : sTools)
        if (tool->owner == owner) {
            if (sSelectedTool == tool.get()) sSelectedTool = nullptr;
            tool->owner = nullptr;
        }
    for (auto& annotator : sAnnotators)
        if (annotator->owner == owner) annotator->owner = nullptr;
}

void HostInstallTools(HostSuiteRegistry& r) {
    r.AddSuite(kAIToolSuite, kAIToolSuiteVersion, &sAITool);
    r.AddSuite(kAIAnnotatorSuite, kAIAnnotatorSuiteVersion, &sAIAnnotator);
    r.AddSuite(kAIAnnotatorDrawerSuite, kAIAnnotatorDrawerSuiteVersion, &sAIAnnotatorDrawer);
}
