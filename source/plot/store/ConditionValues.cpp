// The limits of the cut-condition fields, the check of a library's numbers against them, and the store's
// messages for the person.
#include "ConditionValues.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "ConditionFields.h"
#include "ConditionLists.h"
#include "DOMTree.h"
#include "FieldLimits.h"
#include "Language.h"
#include "TextConversion.h"
#include "TextFill.h"

namespace {

// Messages queued by AddStoreNotice; TakeStoreNotices hands them all over and empties the queue,
// so each message is taken once.
std::vector<std::string> sNotices;

// A message lists this many changes; the rest are counted.
constexpr size_t kListedChanges = 12;

// The field tables hold their limits and defaults as texts; a null or empty text reads as 0, and
// strtod takes only the leading number.
double TableNumber(const char* text) { return text != nullptr && text[0] != '\0' ? strtod(text, nullptr) : 0.0; }

bool IsNumeric(const ConditionItem& row) { return row.kind == kKindInteger || row.kind == kKindReal; }

// A value beyond the row's limits becomes the limit; NaN becomes the default.
double Limited(const ConditionItem& row, double value) {
    return ClampToLimits(value, TableNumber(row.minValue), TableNumber(row.maxValue), TableNumber(row.defaultValue));
}

// -1 means "not set" where the field has its availability box.
bool IsNotSet(const ConditionItem& row, double value) { return row.showCheck == 1 && value == -1.0; }

// With limits "0" and "100", 100 is within and 100.5 is not; NaN is refused explicitly.
bool IsWithinLimits(const ConditionItem& row, double value) {
    return !std::isnan(value) && value >= TableNumber(row.minValue) && value <= TableNumber(row.maxValue);
}

// An empty text counts as only spaces, so a number followed by nothing or by blanks is accepted.
bool OnlySpaces(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
    return *text == '\0';
}

// Reads the whole text as one number: a decimal with its fraction and exponent ("1e3" is 1000), or nan or
// inf; a real may end in the F of the shipped files ("0.3F"). False for a text with more than that ("99abc",
// "1,5", "0x10"), which the store's readers would cut short to its leading number.
bool ReadWholeNumber(const ConditionItem& row, const std::string& text, double* value) {
    // Any x or X refuses the text before scanning, because "%lf" would otherwise accept
    // hexadecimal forms such as "0x10".
    if (text.find_first_of("xX") != std::string::npos) return false;
    int used = 0;
    // %n records how many characters the number used; a text with no leading number, such as "abc"
    // or "", fails here.
    if (sscanf_loc(text.c_str(), "%lf%n", value, &used) != 1) return false;
    const char* rest = text.c_str() + used;
    // Only a real may end in F: "0.3F" uses 3 characters, the F is skipped, and the rest is empty.
    // For an integer, "12F" fails and takes the default.
    if (row.kind == kKindReal && (*rest == 'F' || *rest == 'f')) ++rest;
    return OnlySpaces(rest);
}

// Whether the store's readers read the text as it stands: "%hd" takes an integer's digits only, "%f" a whole
// number.
bool ReadAsWritten(const ConditionItem& row, const std::string& text) {
    // A real always passes. An integer must be all digits for strtol: "12" passes, but "12.0" and
    // "1e3" stop at '.' or 'e' and are rewritten.
    if (row.kind != kKindInteger) return true;
    char* end = nullptr;
    (void)strtol(text.c_str(), &end, 10);
    return end != text.c_str() && OnlySpaces(end);
}

// Integers are rounded to the nearest whole number; reals get six decimals, so 0.3 is written
// "0.300000".
std::string Written(const ConditionItem& row, double value) {
    char text[64];
    if (row.kind == kKindInteger)
        snprintf(text, sizeof text, "%ld", std::lround(value));
    else
        sprintf_loc(text, sizeof text, "%f", value);
    return text;
}

// Holds the type and the change list. Item finds the row of an element's tag and dispatches on its
// kind; tags without a row and other kinds are left as they are.
class Checker {
public:
    Checker(int16_t type, std::vector<ConditionValueChange>* changes) : fType(type), fChanges(changes) {}

    void Item(const std::string& entry, pre_order_iterator element) {
        const ConditionItem* row = RowByKey(element->GetTag());
        if (row == nullptr) return;
        if (IsNumeric(*row))
            Number(entry, *row, element);
        else if (row->kind == kKindTheta)
            Theta(entry, *row, element);
        else if (row->kind == kKindDivideCut)
            DivideCut(entry, element);
    }

private:
    // A linear search through the type's rows, stopping at the kFieldEnd terminator; the first row
    // whose key matches wins.
    const ConditionItem* RowByKey(const char* key) const {
        for (const ConditionItem& row : eachCondition[fType]) {
            if (row.id == kFieldEnd) break;
            if (strcmp(row.key, key) == 0) return &row;
        }
        return nullptr;
    }

    // A null change list lets the check run without recording anything.
    void Note(const std::string& entry, int16_t id, const std::string& was, double now) {
        if (fChanges != nullptr) fChanges->push_back({entry, id, was, now});
    }

    void Number(const std::string& entry, const ConditionItem& row, pre_order_iterator element) {
        const std::string text = element->GetTextStr();
        double value = 0;
        // A text that is not one whole number takes the field's default, and the note keeps the
        // text exactly as the file held it.
        if (!ReadWholeNumber(row, text, &value)) {
            const double now = TableNumber(row.defaultValue);
            element->SetText(Written(row, now));
            Note(entry, row.id, text, now);
            return;
        }
        // -1 in a field with an availability box passes whatever the limits are.
        const bool inLimits = IsNotSet(row, value) || IsWithinLimits(row, value);
        // Returning here leaves a valid text byte for byte.
        if (inLimits && ReadAsWritten(row, text)) return;
        // An integer written as a real ("1e3", "12.0") is rewritten as the readers read it.
        if (row.kind == kKindInteger && !std::isnan(value)) value = std::round(value);
        // With integer limits 0 to 100, "1e3" reads 1000, rounds to 1000 and is limited to "100".
        // "12.0" is within the limits but not read as written, so it becomes "12".
        const double now = IsNotSet(row, value) ? value : Limited(row, value);
        element->SetText(Written(row, now));
        Note(entry, row.id, text, now);
    }

    // One part of a composite text: kept when within its row's limits, else limited and noted.
    bool Part(const std::string& entry, int16_t id, double* value) {
        // Returns false for an id without a row or a value within limits. The noted "was" is the
        // parsed value in %g, not the original text.
        const ConditionItem* row = FindConditionItem(fType, id);
        if (row == nullptr || IsWithinLimits(*row, *value)) return false;
        char was[64];
        sprintf_loc(was, sizeof was, "%g", *value);
        *value = Limited(*row, *value);
        Note(entry, id, was, *value);
        return true;
    }

    void Theta(const std::string& entry, const ConditionItem& row, pre_order_iterator element) {
        int flag = 0;
        double t[6] = {0, 0, 0, 0, 0, 0};
        // read counts the assigned fields, with the flag first, so read − 1 theta parts were
        // parsed and only those are checked. An empty text gives EOF, and nothing is checked.
        const int read = sscanf_loc(element->GetText(), "Available=%d,[%lf][%lf][%lf][%lf][%lf][%lf]", &flag, &t[0],
                                    &t[1], &t[2], &t[3], &t[4], &t[5]);
        bool changed = false;
        for (int i = 0; i + 1 < read; ++i) changed |= Part(entry, (int16_t)(kFieldTheta1 + i), &t[i]);
        // An unchanged composite keeps its exact text.
        if (!changed) return;
        char text[kConditionTextSize];
        sprintf_loc(text, sizeof text, kThetaValueFormat, (short)flag, t[0], t[1], t[2], t[3], t[4], t[5]);
        element->SetText(text);
        (void)row;
    }

    void DivideCut(const std::string& entry, pre_order_iterator element) {
        int flag = 0, direction = 0, position = 0;
        // These starting values remain where the text holds fewer parts. Direction and position
        // are not checked against limits.
        double limit = 30, angle = 30, length = 10;
        const int read = sscanf_loc(element->GetText(), "Available=%d,[%d][%lf][%lf][%d][%lf]", &flag, &direction,
                                    &limit, &angle, &position, &length);
        bool changed = false;
        // The read counts map to parts in order: flag 1, direction 2, limit 3, angle 4, position
        // 5, length 6.
        if (read >= 3) changed |= Part(entry, kFieldLimit, &limit);
        if (read >= 4) changed |= Part(entry, kFieldAngle, &angle);
        if (read >= 6) changed |= Part(entry, kFieldLength, &length);
        if (!changed) return;
        char directionText[16], positionText[16], text[kConditionTextSize];
        // The format takes direction and position as texts, so they are printed with %d first.
        snprintf(directionText, sizeof directionText, "%d", direction);
        snprintf(positionText, sizeof positionText, "%d", position);
        sprintf_loc(text, sizeof text, kDivideCutValueFormat, (short)flag, directionText, limit, angle, positionText,
                    length);
        element->SetText(text);
    }

    int16_t fType;
    std::vector<ConditionValueChange>* fChanges;
};

// Removes leading spaces only.
std::string Trimmed(const char* text) {
    std::string out = text != nullptr ? text : "";
    while (!out.empty() && out.front() == ' ') out.erase(0, 1);
    return out;
}

// The field's caption as the tool dialog shows it; a part of Theta carries the Theta caption before its own.
std::string FieldCaption(int16_t type, int16_t id) {
    const ConditionItem* row = FindConditionItem(type, id);
    // An id without a row is shown as its number.
    if (row == nullptr) return std::to_string(id);
    std::string caption = Tag2Msg(row->label);
    // A Theta part's caption becomes the Theta caption, a space, and the part's own caption
    // without its leading spaces.
    if (id >= kFieldTheta1 && id <= kFieldTheta6) {
        const ConditionItem* theta = FindConditionItem(type, kFieldTheta);
        if (theta != nullptr) caption = std::string(Tag2Msg(theta->label)) + " " + Trimmed(caption.c_str());
    }
    return caption;
}

// %g drops trailing zeros: 100 shows "100" and 0.3 shows "0.3".
std::string Shown(double value) {
    char text[64];
    sprintf_loc(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

bool GetConditionFieldRange(int type, int16_t id, ConditionFieldRange* range) {
    const ConditionItem* row = FindConditionItem(type, id);
    // Text fields such as Theta or DivideCut have no range; range is left untouched on false.
    if (row == nullptr || (!IsNumeric(*row))) return false;
    range->low = TableNumber(row->minValue);
    range->high = TableNumber(row->maxValue);
    return true;
}

ConditionFieldRange ConditionFieldRangeOrCuttingTable(int type, int16_t id) {
    ConditionFieldRange range{0, 0};
    // If the cutting tables also lack the field, the range stays {0, 0}.
    if (!GetConditionFieldRange(type, id, &range)) GetConditionFieldRange(kCutConditionBW, id, &range);
    return range;
}

bool IsConditionNumberTag(int16_t type, const char* tag) {
    // eachCondition is indexed by type, so an out-of-range type or a null tag answers false.
    if (type < 0 || type >= kConditionTypeCount || tag == nullptr) return false;
    for (const ConditionItem& row : eachCondition[type]) {
        if (row.id == kFieldEnd) break;
        if (strcmp(row.key, tag) == 0) return IsNumeric(row);
    }
    return false;
}

void KeepConditionValuesInLimits(int16_t type, DOMTree& doc, std::vector<ConditionValueChange>* changes) {
    if (type < 0 || type >= kConditionTypeCount) return;
    pre_order_iterator root;
    // A document without a root element is left unchecked.
    if (doc.GetDocumentElement(root) != 0 || root == doc.Container()->end()) return;
    DOMNodeTree* tree = doc.Container();
    Checker checker(type, changes);
    // Only CutCondition children are entries. The Name is found first so every change names its
    // entry, even when Name follows the items; an entry without a Name gives an empty name.
    for (auto entry = tree->begin_children(root); entry != tree->end_children(root); ++entry) {
        if (strcmp(entry->GetTag(), kCutConditionTag) != 0) continue;
        std::string name;
        for (auto child = tree->begin_children(entry); child != tree->end_children(entry); ++child) {
            if (strcmp(child->GetTag(), kConditionNameTag) == 0) {
                name = child->GetTextStr();
                break;
            }
        }
        for (auto child = tree->begin_children(entry); child != tree->end_children(entry); ++child) {
            if (strcmp(child->GetTag(), kConditionTag) != 0) {
                checker.Item(name, child);  // items of the entry itself (the milling thickness)
                continue;
            }
            // Every item of each Condition is checked in document order, so changes are appended
            // in file order.
            for (auto item = tree->begin_children(child); item != tree->end_children(child); ++item)
                checker.Item(name, item);
        }
    }
}

std::string StoreShownFileName(const char* path) {
    if (path == nullptr) return std::string();
    std::string name = path;
    // Only '/' separates directories; a path without one is kept whole.
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    return UTF8ToEightBitLossy(name);
}

std::string ConditionValueChangesText(int16_t type, const char* path,
                                      const std::vector<ConditionValueChange>& changes) {
    // The message is the heading, then the file name, then up to kListedChanges change lines, then
    // a count of the rest.
    std::string text = Tag2Msg("<kConditionValuesChangedMsg>");
    if (path != nullptr) text += "\n" + StoreShownFileName(path);
    for (size_t i = 0; i < changes.size() && i < kListedChanges; ++i) {
        const ConditionValueChange& change = changes[i];
        // The old text is cut to 24 bytes so a long junk text cannot swell the message.
        std::string was = change.was.substr(0, 24);
        text +=
            "\n\"" + change.entry + "\" " + FieldCaption(type, change.field) + ": " + was + " -> " + Shown(change.now);
    }
    if (changes.size() > kListedChanges) {
        char more[256];
        // With 15 changes, 12 are listed and the placeholder receives 3.
        const long count = (long)(changes.size() - kListedChanges);
        FillIntegerPlaceholders(Tag2Msg("<kConditionValuesMoreMsg>"), &count, 1, more, sizeof more);
        text += "\n";
        text += more;
    }
    return text;
}

void AddStoreNotice(const std::string& text) { sNotices.push_back(text); }

// std::exchange returns the queued messages and leaves the queue empty.
std::vector<std::string> TakeStoreNotices() { return std::exchange(sNotices, {}); }
