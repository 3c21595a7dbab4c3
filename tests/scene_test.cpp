#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "allegro_env.h"
#include "scene.h"

namespace {

uint32_t float_bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

} // namespace

// The index times the single-precision 1/60, rounded once: not index / 60.
TEST(scene_time, is_the_rounded_product_with_single_precision_sixtieth) {
    struct {
        int tick;
        uint32_t bits;
        double value;
    } cases[] = {
        {0, 0x00000000u, 0.0},
        {3, 0x3D4CCCCEu, 0.0500000045},
        {60, 0x3F800000u, 1.0},
        {3600, 0x42700001u, 60.0000038},
    };
    for (const auto &c : cases) {
        float t = scene_time(c.tick);
        EXPECT_EQ(float_bits(t), c.bits) << "tick " << c.tick;
        EXPECT_NEAR((double)t, c.value, 1e-7) << "tick " << c.tick;
    }
    EXPECT_NE(float_bits(scene_time(3)), float_bits(3.0f / 60.0f));
    EXPECT_NE(float_bits(scene_time(3600)), float_bits(60.0f));
}

// Rows go through the line table as 640 32-bit pixels: a smaller or other-depth bitmap
// must be left alone rather than overrun.
TEST(composite_scene, leaves_a_bitmap_it_cannot_fill_untouched) {
    scene_init();
    scene_update(0);
    struct {
        int depth, w, h;
    } cases[] = {{32, 639, 480}, {32, 640, 479}, {32, 8, 8}, {16, 640, 480}, {8, 640, 480}};
    for (const auto &c : cases) {
        BITMAP *bmp = create_bitmap_ex(c.depth, c.w, c.h);
        ASSERT_NE(bmp, nullptr);
        clear_to_color(bmp, 5);
        composite_scene(bmp);
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) ASSERT_EQ(getpixel(bmp, x, y), 5) << c.depth << "bpp " << c.w << "x" << c.h;
        destroy_bitmap(bmp);
    }
    composite_scene(nullptr);

    // A wider, taller buffer is fine: its rows are found through the line table.
    BITMAP *wide = make_test_bitmap(700, 500);
    ASSERT_NE(wide, nullptr);
    clear_to_color(wide, 5);
    composite_scene(wide);
    for (int y = 0; y < 500; y++)
        for (int x = 640; x < 700; x++) ASSERT_EQ(getpixel(wide, x, y), 5);
    for (int y = 480; y < 500; y++)
        for (int x = 0; x < 640; x++) ASSERT_EQ(getpixel(wide, x, y), 5);
    destroy_bitmap(wide);
}
