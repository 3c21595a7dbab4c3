/*
 * Draws one pixel into a small memory bitmap and reads the same colour back.
 */
#include <gtest/gtest.h>

#include "allegro_env.h"

TEST(smoke, memory_bitmap_in_32_bits) {
    BITMAP *bmp = make_test_bitmap(4, 4);
    ASSERT_NE(bmp, nullptr);
    putpixel(bmp, 1, 1, makecol(10, 20, 30));
    EXPECT_EQ(pixel_rgb(bmp, 1, 1), (rgb_value{10, 20, 30}));
    destroy_bitmap(bmp);
}
