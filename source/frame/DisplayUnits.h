// The display units a person chooses for lengths ("<kUnitCm>", "<kUnitMm>", "<kUnitInch>", "<kUnitPt>"): one row
// a unit, which the dialogs' number items, the rulers and the size texts read.
#pragma once

#include "ADMTypes.h"

struct DisplayUnit {
    const char* tag;
    ADMUnits units;         // the dialog manager's units of the number items
    double pointsPerUnit;   // 72 / 2.54, 72 / 25.4, 72, 1
    double unitsPerPoint;   // 2.54 / 72, 25.4 / 72, 1 / 72, 1
    float layoutSmallStep;  // points a layout field (a sheet, a position, a size) steps by: 1 cm for cm and mm,
                            // 1 inch, 10 points
    float layoutLargeStep;  // ten small steps
    // The steps of a field that counts in whole units: one unit and ten.
    float UnitStep() const { return (float)pointsPerUnit; }
    float TenUnitsStep() const { return 10 * (float)pointsPerUnit; }
};

// The row of a unit tag, or of its text in the running language; points for any other.
const DisplayUnit& DisplayUnitOf(const char* tag);
