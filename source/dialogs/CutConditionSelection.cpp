// The cut condition of each entry of the plot dialog's separation list (colours or layers): checks, menus
// of the media or tool choices, and the popup of one entry.
#include "CutConditionSelection.h"

#include <cstring>
#include <string>
#include <vector>

#include "ADMBasic.h"
#include "ADMEntry.h"
#include "ADMList.h"
#include "ConditionLists.h"
#include "DialogHandlers.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "PlotLists.h"
#include "Predicates.h"

namespace {

// The condition-name field of entry i of the shown list, or null.
char* NameField(int64_t i) {
    // The colour list is tried before the layer list. An absent list, a negative index, or an
    // index at or past the count gives null, so callers that write through the result must test
    // it.
    if (IsColorList() && g->colorList != nullptr && i >= 0 && i < g->colorCount)
        return g->colorList[i].cutConditionName;
    if (IsLayerList() && g->layerList != nullptr && i >= 0 && i < g->layerCount)
        return g->layerList[i].cutConditionName;
    return nullptr;
}

int64_t ShownCount() {
    if (IsColorList()) return g->colorCount;
    if (IsLayerList()) return g->layerCount;
    // With neither list shown there are no entries, so every loop bounded by ShownCount does
    // nothing.
    return 0;
}

std::vector<std::string> MediaNames() {
    std::vector<std::string> names;
    // The names come from the library of the current condition type, in library order, each read
    // into a fixed buffer of 256 bytes.
    const int16_t type = GetCutConditionType();
    const int64_t count = GetCutConditionCount(type);
    for (int64_t i = 0; i < count; ++i) {
        char name[256] = "";
        GetCutConditionName(type, i, name, sizeof name);
        names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> ToolNames() {
    std::vector<std::string> tools;
    // The choices differ by model. A BW model has six numbered tools, or twelve when the condition
    // type is 3. A Cut6/Cut7 model has PEN and CT1 to CT7 (eight). A print-cut model has PEN, CT1
    // to CT3 and HLF (five). Any other model has PEN, CT1 to CT5, PIN and HLF (eight).
    if (IsBWModel()) {
        for (const char* t : {"1", "2", "3", "4", "5", "6"}) tools.emplace_back(t);
        if (GetCutConditionType() == 3) {
            for (const char* tag :
                 {"<kMediaBWToolPenText>", "<kMediaBWToolSwivelText>", "<kMediaBWToolThetaCutterText>",
                  "<kMediaBWToolRCutterText>", "<kMediaBWToolRecCutterText>", "<kMediaBWToolRollerText>"})
                tools.emplace_back(tag);
        }
        return tools;
    }
    tools.emplace_back("PEN");
    if (IsCut6Cut7Model()) {
        for (const char* t : {"CT1", "CT2", "CT3", "CT4", "CT5", "CT6", "CT7"}) tools.emplace_back(t);
        return tools;
    }
    for (const char* t : {"CT1", "CT2", "CT3"}) tools.emplace_back(t);
    if (!IsPrintCutModel())
        for (const char* t : {"CT4", "CT5", "PIN"}) tools.emplace_back(t);
    tools.emplace_back("HLF");
    return tools;
}

}  // namespace

bool CheckCutConditionSelect() {
    // Only a list whose column 1 is showing is checked. Any entry marked for output with an empty
    // name fails the check, while an entry not marked for output may keep an empty name.
    if (IsColorList() && g->colorListColumn == 1) {
        for (int16_t i = 0; i < g->colorCount; ++i)
            if (g->colorList[i].output && g->colorList[i].cutConditionName[0] == '\0') return false;
    } else if (IsLayerList() && g->layerListColumn == 1) {
        for (int16_t i = 0; i < g->layerCount; ++i)
            if (g->layerList[i].output && g->layerList[i].cutConditionName[0] == '\0') return false;
    }
    return true;
}

void SetCutConditionAll(const char* name) {
    // The count is read again on each pass, and every entry gets a copy of the same name, an empty
    // one included.
    for (int64_t i = 0; i < ShownCount(); ++i) SetCutConditionName(i, name);
}

void SetCutConditionName(int64_t entryIndex, const char* name) {
    if (char* field = NameField(entryIndex)) CopyField(field, kCutConditionNameSize, name);
}

const char* GetCutConditionName(int64_t entryIndex) { return NameField(entryIndex); }

void CheckCutConditionExist() {
    const std::vector<std::string> names = MediaNames();
    for (int64_t i = 0; i < ShownCount(); ++i) {
        char* field = NameField(i);
        bool found = false;
        // Names must match byte for byte. An entry whose name the current library no longer lists
        // is emptied, so CheckCutConditionSelect then reports it if it is marked for output.
        for (const std::string& name : names) found = found || name == field;
        if (!found) field[0] = '\0';
    }
}

void ResetCutConditionAll() {
    std::string name;
    // A media list gets the library's first condition, or the empty name when the library is
    // empty. A tool list gets its model's first tool. With neither list, every entry is emptied.
    if (IsMediaSelectedList()) {
        const int16_t type = GetCutConditionType();
        if (GetCutConditionCount(type) > 0) {
            char first[256] = "";
            GetCutConditionName(type, 0, first, sizeof first);
            name = first;
        }
    } else if (IsToolSelectedList()) {
        name = IsBWModel() ? "1" : "CT1";
    }
    SetCutConditionAll(name.c_str());
}

void AddCutConditionMenu(ADMListRef menu, int32_t* nextID, bool check, const char* currentName) {
    std::vector<std::string> choices;
    if (IsMediaSelectedList())
        choices = MediaNames();
    else if (IsToolSelectedList())
        choices = ToolNames();
    for (const std::string& choice : choices) {
        ADMEntryRef entry = sADMEntry->Create(menu);
        // An entry that could not be made is skipped without using up an id, so the ids stay
        // consecutive.
        if (entry == nullptr) continue;
        sADMEntry->SetID(entry, (*nextID)++);
        // The check compares the text as shown, after Tag2Msg, so a tag choice matches a name
        // stored in its translated form, which is how SelectCutCondition stores it.
        const char* text = Tag2Msg(choice.c_str());
        sADMEntry->SetText(entry, text);
        if (check && currentName != nullptr && std::strcmp(text, currentName) == 0) sADMEntry->Check(entry, true);
    }
}

int32_t SelectCutCondition(int64_t entryIndex, const ADMPoint* point) {
    ADMListRef menu = nullptr;
    const int32_t error = WithExceptionFrame([&] {
        Exception(sADMBasic->CreateMenu(&menu));
        // The popup's ids start at 1.
        int32_t id = 1;
        AddCutConditionMenu(menu, &id, true, GetCutConditionName(entryIndex));
        Exception(sADMBasic->DisplayMenu(menu, g->plotDialog, point));
        if (ADMEntryRef chosen = sADMList->GetActiveEntry(menu)) {
            char text[257] = "";
            // The shown text is stored, up to 256 bytes, in a buffer one byte longer for the
            // terminator. Closing the menu without a choice leaves the entry's name as it was.
            sADMEntry->GetText(chosen, text, 256);
            SetCutConditionName(entryIndex, text);
        }
    });
    // Once made, the menu is destroyed on every way out. The destroy result is returned only when
    // nothing failed before it, so an earlier error is never hidden.
    if (menu != nullptr) {
        const int32_t destroyed = sADMBasic->DestroyMenu(menu);
        if (error == 0) return destroyed;
    }
    return error;
}
