// Text outlines: glyph counts, bounds in points, cubic curves, the fallback for a missing font and, per
// character, for a glyph the font lacks.
#include <gtest/gtest.h>

#include <cmath>

#include "ops/TextOutlines.h"

using ops::Bounds;
using ops::Contour;
using ops::ContourBounds;
using ops::FlattenContour;
using ops::OutlineText;
using ops::Point;
using ops::Segment;
using ops::SignedArea;
using ops::TextOutline;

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

namespace {

// Whether two glyphs have the same contours wherever each was set: compared from their bounds' lower left.
bool SameShape(const std::vector<Contour>& a, const std::vector<Contour>& b) {
    if (a.size() != b.size()) return false;
    Bounds ba = ContourBounds(a), bb = ContourBounds(b);
    auto same = [&](Point p, Point q) {
        return std::fabs((p.x - ba.left) - (q.x - bb.left)) < 1e-6 &&
               std::fabs((p.y - ba.bottom) - (q.y - bb.bottom)) < 1e-6;
    };
    for (size_t c = 0; c < a.size(); ++c) {
        if (a[c].segments.size() != b[c].segments.size()) return false;
        for (size_t s = 0; s < a[c].segments.size(); ++s) {
            const Segment &sa = a[c].segments[s], &sb = b[c].segments[s];
            if (!same(sa.p, sb.p) || !same(sa.in, sb.in) || !same(sa.out, sb.out)) return false;
        }
    }
    return true;
}

}  // namespace

// Japanese text in a Latin font: each kana and kanji is outlined from a font that has it, as a drawing
// application sets it, not as the Latin font's missing-glyph box; the Latin letters keep the font asked for.
TEST(TextOutlines, CharactersTheFontLacksComeFromAFontThatHasThem) {
    std::string error;
    TextOutline box;  // U+0378 is assigned to nothing: every font shows its missing-glyph box
    ASSERT_TRUE(OutlineText("\xCD\xB8", "DejaVu Sans", 20, Point{0, 0}, box, error)) << error;
    ASSERT_EQ(box.glyphs.size(), 1u);
    const char* const text = "Cut \xE3\x81\x82\xE3\x82\xA2\xE6\xBC\xA2\xE5\xAD\x97 ok";  // "Cut あア漢字 ok"
    const struct {
        const char* character;
        bool latin;
    } expected[] = {{"C", true},
                    {"u", true},
                    {"t", true},
                    {"\xE3\x81\x82", false},
                    {"\xE3\x82\xA2", false},
                    {"\xE6\xBC\xA2", false},
                    {"\xE5\xAD\x97", false},
                    {"o", true},
                    {"k", true}};
    TextOutline out;
    ASSERT_TRUE(OutlineText(text, "DejaVu Sans", 20, Point{0, 0}, out, error)) << error;
    EXPECT_FALSE(out.fellBack);
    ASSERT_EQ(out.glyphs.size(), std::size(expected));
    ASSERT_EQ(out.glyphFamilies.size(), out.glyphs.size());
    double lastLeft = -1;
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].character);
        EXPECT_FALSE(SameShape(out.glyphs[i], box.glyphs[0])) << "drawn as the missing-glyph box";
        if (expected[i].latin)
            EXPECT_EQ(out.glyphFamilies[i], "DejaVu Sans");
        else
            EXPECT_NE(out.glyphFamilies[i], "DejaVu Sans");
        // The same glyph as the character set alone in the font it came from, which has it.
        TextOutline alone;
        ASSERT_TRUE(OutlineText(expected[i].character, out.glyphFamilies[i], 20, Point{0, 0}, alone, error));
        EXPECT_FALSE(alone.fellBack) << out.glyphFamilies[i];
        ASSERT_EQ(alone.glyphs.size(), 1u);
        EXPECT_TRUE(SameShape(out.glyphs[i], alone.glyphs[0]));
        // Each glyph stands right of the one before it: the fallback font's advances move the pen.
        double left = ContourBounds(out.glyphs[i]).left;
        EXPECT_GT(left, lastLeft);
        lastLeft = left;
    }
    // A character that no installed font has keeps the box of the font asked for.
    ASSERT_TRUE(OutlineText("A\xCD\xB8", "DejaVu Sans", 20, Point{0, 0}, out, error));
    ASSERT_EQ(out.glyphs.size(), 2u);
    EXPECT_TRUE(SameShape(out.glyphs[1], box.glyphs[0]));
    EXPECT_EQ(out.glyphFamilies[1], "DejaVu Sans");
}
