// Text outlines: glyph counts, bounds in points, cubic curves and the fallback for a missing font.
#include <gtest/gtest.h>

#include "ops/TextOutlines.h"

using namespace ops;

TEST(TextOutlines, KnownStringInDejaVuSans) {
    TextOutline out;
    std::string error;
    ASSERT_TRUE(OutlineText("Hello", "DejaVu Sans", 100, Point{10, 20}, out, error)) << error;
    EXPECT_FALSE(out.fellBack);
    EXPECT_NE(out.fontFile.find("DejaVuSans"), std::string::npos);
    ASSERT_EQ(out.glyphs.size(), 5u);
    Bounds all;
    for (const auto& g : out.glyphs) all.Add(ContourBounds(g));
    // DejaVu Sans: cap height 0.729 em, "H" starts 0.098 em right of the pen, no descender in "Hello"
    EXPECT_NEAR(all.bottom, 20 - 1.6, 1.7);  // the round "o" and "e" dip a little below the baseline
    EXPECT_NEAR(all.top, 20 + 76, 1.5);      // ascender of "l" is 0.76 em
    EXPECT_NEAR(all.left, 10 + 9.8, 0.5);
    EXPECT_GT(out.advance, 250);
    EXPECT_LT(out.advance, 300);
    // "H" is straight; "o" is made of curves whose handles are not on the anchors
    bool curves = false;
    for (const Contour& c : out.glyphs[4])
        for (const Segment& s : c.segments) curves = curves || s.in.x != s.p.x || s.in.y != s.p.y;
    EXPECT_TRUE(curves);
    // "o": an outer contour and a hole wound the other way
    ASSERT_EQ(out.glyphs[4].size(), 2u);
    double a0 = SignedArea(FlattenContour(out.glyphs[4][0], 0.1));
    double a1 = SignedArea(FlattenContour(out.glyphs[4][1], 0.1));
    EXPECT_LT(a0 * a1, 0);
}

TEST(TextOutlines, SpacesLineBreaksAndMissingFont) {
    TextOutline out;
    std::string error;
    ASSERT_TRUE(OutlineText("A B\nC", "NoSuchFontFamilyXyz", 10, Point{0, 0}, out, error)) << error;
    EXPECT_TRUE(out.fellBack) << "the font used is " << out.family;
    ASSERT_EQ(out.glyphs.size(), 3u) << "a blank has no outline";
    Bounds c = ContourBounds(out.glyphs[2]);
    EXPECT_LT(c.top, -12 + 8) << "the third glyph sits on the second line, 12 points lower";
    EXPECT_TRUE(OutlineText("", "DejaVu Sans", 10, Point{0, 0}, out, error));
    EXPECT_TRUE(out.glyphs.empty());
    EXPECT_TRUE(OutlineText("\xC3\xA9t\xC3", "DejaVu Sans", 10, Point{0, 0}, out, error));
    EXPECT_EQ(out.glyphs.size(), 3u) << "e acute, t, and a stray byte drawn as itself";
}
