// The transform of each shadow function as a table, in the host's real type: the float generations run it.
#include <gtest/gtest.h>

#include <cmath>

#include "Shadow.h"

namespace {

AIRealPoint Map(const AIRealMatrix& m, double x, double y) {
    return AIRealPoint{(AIReal)(m.a * x + m.c * y + m.tx), (AIReal)(m.b * x + m.d * y + m.ty)};
}

struct MatrixCase {
    const char* name;
    int32_t function;
    float width, height, scale;
    double x, y;          // a point of the object
    double wantX, wantY;  // where its shadow lies
};

// Object bounds: left 20, right 80, bottom 140, top 180 (height 40, centre (50, 160)).
const AIRealRect kBounds = {20, 180, 80, 140};

}  // namespace

TEST(ShadowMatrix, EachFunctionPlacesTheShadow) {
    const MatrixCase cases[] = {
        {"drop moves by both offsets", 0, 10, -5, 80, 20, 140, 30, 135},
        {"box moves like the drop", 1, -7, 3, 80, 80, 180, 73, 183},
        {"perspective scales about the centre", 2, 0, 0, 50, 80, 180, 65, 170},
        {"perspective then moves", 2, 10, 20, 200, 20, 140, 0, 140},
        {"cast keeps the base line", 3, 30, 10, 80, 20, 140, 20, 140},
        {"cast moves the top edge by both offsets", 3, 30, 10, 80, 80, 180, 110, 190},
        {"cast below the base flips", 3, 0, -80, 80, 50, 180, 50, 100},
        {"edge offset keeps the outline", 4, 10, 10, 80, 33, 150, 33, 150},
    };
    for (const MatrixCase& c : cases) {
        AIRealMatrix m{};
        ASSERT_TRUE(MakeShadowMatrix(c.function, kBounds, c.width, c.height, c.scale, &m)) << c.name;
        const AIRealPoint p = Map(m, c.x, c.y);
        EXPECT_NEAR(p.h, c.wantX, 1e-3) << c.name;
        EXPECT_NEAR(p.v, c.wantY, 1e-3) << c.name;
    }
    AIRealMatrix untouched{2, 0, 0, 2, 1, 1};
    EXPECT_FALSE(MakeShadowMatrix(7, kBounds, 1, 1, 80, &untouched));
    EXPECT_EQ(untouched.a, 2);
}

// An object without height lies on its base line, which the cast shadow leaves where it is, in the real
// type of every generation (in single precision too, on a base line far from the origin).
TEST(ShadowMatrix, ACastShadowOfAFlatObjectStaysFinite) {
    for (AIReal base : {50.0f, 2000.0f, -700.0f}) {
        const AIRealRect flat = {10, base, 90, base};
        for (float width : {-20.0f, 0.0f, 20.0f}) {
            AIRealMatrix m{};
            ASSERT_TRUE(MakeShadowMatrix(3, flat, width, 15, 80, &m));
            for (AIReal v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) EXPECT_TRUE(std::isfinite(v)) << width;
            EXPECT_EQ(m.d, 1);
            // The base line (the whole object) stays where it is.
            for (double x : {10.0, 30.0, 90.0}) {
                const AIRealPoint p = Map(m, x, base);
                EXPECT_NEAR(p.h, x, 1e-3) << "base " << base << ", width offset " << width;
                EXPECT_NEAR(p.v, base, 1e-3) << "base " << base << ", width offset " << width;
            }
        }
    }
}
