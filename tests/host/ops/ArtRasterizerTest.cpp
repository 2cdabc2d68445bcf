// Image ports: sizes, pixel layout (coverage, red, green, blue; rows top down) and drawing with a matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ops/ArtRasterizer.h"

using namespace ops;

static Contour Square(double l, double b, double size) {
    Contour c;
    for (Point p : {Point{l, b}, Point{l + size, b}, Point{l + size, b + size}, Point{l, b + size}})
        c.segments.push_back(Segment{p, p, p, true});
    return c;
}

static const uint8_t* Pixel(const std::vector<uint8_t>& px, int width, int x, int y) {
    return &px[((size_t)y * width + x) * 4];
}

TEST(ArtRasterizer, PortSizes) {
    bool tooLarge = true;
    EXPECT_EQ(ImagePort::Create(0, 10, &tooLarge), nullptr);
    EXPECT_FALSE(tooLarge);
    EXPECT_EQ(ImagePort::Create(10, -1, &tooLarge), nullptr);
    EXPECT_EQ(ImagePort::Create(100000, 100000, &tooLarge), nullptr);
    EXPECT_TRUE(tooLarge);
    auto port = ImagePort::Create(3, 2, &tooLarge);
    ASSERT_NE(port, nullptr);
    const auto& px = port->Pixels();
    ASSERT_EQ(px.size(), 3u * 2 * 4);
    for (uint8_t b : px) EXPECT_EQ(b, 0) << "a new port is clear";
}

TEST(ArtRasterizer, DrawsThroughTheMatrixIntoCoverageAndColour) {
    auto port = ImagePort::Create(100, 50, nullptr);
    ASSERT_NE(port, nullptr);
    RasterPaint paint;
    paint.filled = true;
    paint.fill[0] = 1;
    paint.fill[2] = 0.5;
    // artwork y up to pixels y down: the square at (10..30, 0..20) lands in rows 30..50 of the port
    RasterMatrix m{1, 0, 0, -1, 0, 50};
    port->DrawPath({Square(10, 0, 20)}, paint, m);
    const auto& px = port->Pixels();
    const uint8_t* inside = Pixel(px, 100, 20, 40);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 255);
    EXPECT_EQ(inside[2], 0);
    EXPECT_NEAR(inside[3], 128, 1);
    EXPECT_EQ(Pixel(px, 100, 20, 10)[0], 0) << "artwork above the square stays clear";
    EXPECT_EQ(Pixel(px, 100, 50, 40)[0], 0);

    // a stroke scales with the matrix; half-transparent paint keeps its colour, with a lower coverage
    RasterPaint stroke;
    stroke.stroked = true;
    stroke.width = 2;
    stroke.stroke[1] = 1;
    stroke.opacity = 0.5;
    port->DrawPath({Square(60, 10, 20)}, stroke, RasterMatrix{2, 0, 0, -2, -60, 70});
    const auto& px2 = port->Pixels();
    const uint8_t* edge = Pixel(px2, 100, 60, 45);  // the left edge x = 60 -> 60, 2 pixels either side
    EXPECT_NEAR(edge[0], 128, 2);
    EXPECT_EQ(edge[2], 255);
    EXPECT_EQ(Pixel(px2, 100, 63, 45)[0], 0) << "4 pixels wide at scale 2, centred on the edge";

    port->Erase(0, 0, 0, 0);
    for (uint8_t b : port->Pixels()) ASSERT_EQ(b, 0);
}

TEST(ArtRasterizer, ClipRectangleLimitsDrawing) {
    auto port = ImagePort::Create(20, 20, nullptr);
    RasterPaint paint;
    paint.filled = true;
    port->SetClip(0, 0, 10, 20);
    port->DrawPath({Square(0, 0, 20)}, paint, RasterMatrix{1, 0, 0, -1, 0, 20});
    const auto& px = port->Pixels();
    EXPECT_EQ(Pixel(px, 20, 5, 5)[0], 255);
    EXPECT_EQ(Pixel(px, 20, 15, 5)[0], 0);
}

static Contour Circle(double cx, double cy, double r) {
    const double k = 0.5522847498 * r;
    Contour c;
    c.segments = {Segment{{cx + r, cy}, {cx + r, cy - k}, {cx + r, cy + k}, false},
                  Segment{{cx, cy + r}, {cx + k, cy + r}, {cx - k, cy + r}, false},
                  Segment{{cx - r, cy}, {cx - r, cy + k}, {cx - r, cy - k}, false},
                  Segment{{cx, cy - r}, {cx - k, cy - r}, {cx + k, cy - r}, false}};
    return c;
}

// Many small paths, as a large job's preview draws them, with overlaps, squares, open lines, wide mitred
// strokes, dashes, half-transparent fills, a clip rectangle, a zoom that leaves most paths outside and a
// turned matrix: passing over the paths that cannot be seen changes no pixel.
TEST(ArtRasterizer, ManyPathsDrawAsIfOneByOne) {
    struct Case {
        const char* name;
        RasterMatrix m;
        bool clip;
    };
    const double scale = 284 / 2834.6;
    const Case cases[] = {
        {"the preview's fit", RasterMatrix{scale, 0, 0, -scale, 0, 342}, false},
        {"zoomed in, clipped", RasterMatrix{4 * scale, 0, 0, -4 * scale, -300, 900}, true},
        {"turned", RasterMatrix{0.08, 0.05, 0.05, -0.08, 40, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> pictures[2];
        for (int passOver = 0; passOver < 2; ++passOver) {
            ImagePort::SetPassOverUnseen(passOver == 1);
            auto port = ImagePort::Create(284, 400, nullptr);
            ASSERT_NE(port, nullptr);
            if (c.clip) port->SetClip(20, 30, 250, 380);
            std::mt19937 random(7);
            std::uniform_real_distribution<double> unit(0, 1);
            for (int i = 0; i < 20000; ++i) {
                RasterPaint paint;
                const int kind = (int)(unit(random) * 8);
                paint.stroked = kind != 3;
                paint.filled = kind == 3 || kind == 4;
                paint.stroke[0] = kind == 5 ? 1 : 0;
                paint.fill[1] = 0.7;
                paint.opacity = kind == 4 ? 0.5 : 1;
                paint.width = kind == 6 ? 30 : 4;
                paint.join = kind == 6 ? 0 : 1;
                paint.miterLimit = 10;
                if (kind == 7) paint.dash = {20, 10};
                const double r = 3 + 25 * unit(random) * unit(random) * unit(random);
                const double x = 2834.6 * unit(random), y = 2834.6 * unit(random);
                std::vector<Contour> path;
                if (i % 13 == 0) {
                    path.push_back(Square(x, y, 2 * r));
                } else if (i % 17 == 0) {
                    Contour line;
                    line.closed = false;
                    line.segments = {Segment{{x, y}, {x, y}, {x, y}},
                                     Segment{{x + r, y + 3 * r}, {x + r, y + 3 * r}, {x + r, y + 3 * r}}};
                    path.push_back(line);
                } else {
                    path.push_back(Circle(x, y, r));
                    if (paint.filled && i % 3 == 0) {
                        path.push_back(Circle(x, y, r / 2));
                        paint.evenOdd = true;
                    }
                }
                port->DrawPath(path, paint, c.m);
            }
            pictures[passOver] = port->Pixels();
        }
        ImagePort::SetPassOverUnseen(true);
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        size_t differ = 0, first = 0, inked = 0;
        for (size_t i = 0; i < pictures[0].size(); ++i) {
            if (pictures[0][i] != pictures[1][i] && differ++ == 0) first = i;
            if (i % 4 == 0 && pictures[0][i]) ++inked;
        }
        EXPECT_EQ(differ, 0u) << "first difference at pixel " << first / 4 % 284 << "," << first / 4 / 284;
        EXPECT_GT(inked, 10000u) << "the drawing covers much of the port";
    }
}
