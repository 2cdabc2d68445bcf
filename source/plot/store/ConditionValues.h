// The limits of the cut-condition fields, and the check that keeps the numbers of a library within them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DOMTree;

// The limits of a numeric field of a condition type. The field table owns them: the dialogs bound their
// fields with them and the libraries read from files are held to them.
struct ConditionFieldRange {
    double low;
    double high;
};

// The limits of the field with that id in the type's rows; false when the type has no numeric field of that
// id (milling has no pressure). Theta1 to Theta6, Limit, Angle and Length are fields too.
bool GetConditionFieldRange(int type, int16_t id, ConditionFieldRange* range);

// As GetConditionFieldRange, but a type without the field takes the cutting tables' limits (the plot options
// bound their custom fields on every model).
ConditionFieldRange ConditionFieldRangeOrCuttingTable(int type, int16_t id);

// One number of a library that lay outside its field's limits or was no number, and what took its place.
struct ConditionValueChange {
    std::string entry;  // the entry's name, in the running language's 8-bit encoding
    int16_t field;      // the field id (a part of Theta or DivideCut names its part)
    std::string was;    // the text as the file held it
    double now;         // the value that stands in its place
};

// Brings every number of the document's entries within its field's limits: a number beyond a limit becomes
// that limit; a text that is no number, or not a number (NaN), becomes the field's default. -1, the value of
// a field whose availability box is off, stays. Texts that were within the limits stay byte for byte.
// Appends every change to changes (in file order).
void KeepConditionValuesInLimits(int16_t type, DOMTree& doc, std::vector<ConditionValueChange>* changes);

// Whether the element of that tag holds one number (an integer or a real field) in the type's entries: what
// the file reader takes for junk in a number when the running language cannot show its text.
bool IsConditionNumberTag(int16_t type, const char* tag);

// The message that tells the person which values of the file at path (a platform path; null for the older
// version's stored media) were changed, one line each, in the running language.
std::string ConditionValueChangesText(int16_t type, const char* path, const std::vector<ConditionValueChange>& changes);

// The name of the file at a platform path as a message shows it (the running language's 8-bit text).
std::string StoreShownFileName(const char* path);

// Messages for the person that reading and importing libraries leave behind; whoever started the reading
// shows them (start-up after reading every library, the tool dialog after an import or a cancel).
void AddStoreNotice(const std::string& text);
std::vector<std::string> TakeStoreNotices();
