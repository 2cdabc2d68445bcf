// The units, the numbered step and the blank face of the previews' rulers.
#include "Rulers.h"

#include <cstring>

#include "ADMDrawer.h"
#include "DisplayUnits.h"
#include "HostSuites.h"

double RulerPointsPerUnit(const char* unitTag) { return DisplayUnitOf(unitTag).pointsPerUnit; }

// Steps through 1, 5, 10, 50 ... 10000 and then doubles, until a tenth of k units, rounded, is
// more than 6 pixels at scale. With one point a unit at scale 1, 50 gives 5.5, which is not
// enough, so 100 (10.5) is returned.
long RulerStep(double pointsPerUnit, double scale) {
    static const long kSteps[] = {1, 5, 10, 50, 100, 500, 1000, 5000, 10000};
    long k = 1;
    size_t next = 1;
    while (pointsPerUnit * k * scale / 10 + 0.5 <= 6) {
        if (next < sizeof kSteps / sizeof kSteps[0])
            k = kSteps[next++];
        else
            k *= 2;
        // When the product stays at most 6 for every k, as with a zero scale, this cap ends the
        // loop and that k is returned.
        if (k > (1L << 40)) break;  // a scale near nothing: no step would do
    }
    return k;
}

bool BeginRuler(ADMDrawerRef drawer, ADMRect* bounds) {
    sADMDrawer->GetBoundsRect(drawer, bounds);
    sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
    sADMDrawer->FillRect(drawer, bounds);
    sADMDrawer->SetFont(drawer, kADMSmallFont);
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    // A square ruler counts as upright.
    return bounds->right - bounds->left > bounds->bottom - bounds->top;
}

void DrawRulerDigits(ADMDrawerRef drawer, const char* label, int32_t x, int32_t y) {
    const size_t digits = std::strlen(label);
    for (size_t i = 0; i < digits; ++i) {
        // Digits are taken from the end of the label. For "120", the 0 is drawn at y-2, the 2 at
        // y-11 and the 1 at y-20.
        const char digit[2] = {label[digits - 1 - i], '\0'};
        const ADMPoint at{x, y - 2 - (int32_t)i * 9};
        sADMDrawer->DrawText(drawer, digit, &at);
    }
}
