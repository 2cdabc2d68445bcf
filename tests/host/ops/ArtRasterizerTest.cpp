// Image ports: sizes, pixel layout (coverage, red, green, blue; rows top down) and drawing with a matrix.
#include <gtest/gtest.h>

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
