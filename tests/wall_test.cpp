/*
 * Pins down how stain_pixel moves a wall pixel towards (90, 0, 4) and how the wall is laid out in
 * memory. The amount scales the distance left in each channel and the fraction is dropped, so
 * small amounts stop short of the target. Expected colours are exact, and tests that stain without
 * set_wall first count on a black wall.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "allegro_env.h"
#include "pixels.h"
#include "screen.h"
#include "wall.h"

TEST(wall, repeated_stains_creep_to_a_fixed_point) {
    struct stain_case {
        float amount;
        std::vector<rgb_value> steps; // from black; the last one repeats for ever
    };
    // At 0.35f red first gains 90 * 0.35 = 31.5, cut to 31, then 59 * 0.35 = 20.65, cut to 20,
    // giving 51. At 88 the gain is 0.7, cut to 0, so it stays there.
    const stain_case cases[] = {
        {0.35f, {{31, 0, 1}, {51, 0, 2}, {64, 0, 2}, {73, 0, 2}, {78, 0, 2}, {82, 0, 2}, {84, 0, 2},
                 {86, 0, 2}, {87, 0, 2}, {88, 0, 2}}},
        {0.6f, {{54, 0, 2}, {75, 0, 3}, {84, 0, 3}, {87, 0, 3}, {88, 0, 3}, {89, 0, 3}}},
        {1.0f, {{90, 0, 4}}},
    };
    int y = 10;
    for (const stain_case &c : cases) {
        SCOPED_TRACE(c.amount);
        for (size_t i = 0; i < c.steps.size(); i++) {
            stain_pixel(100, y, c.amount);
            EXPECT_EQ(wall_rgb(100, y), c.steps[i]) << "stain " << i + 1;
        }
        for (int more = 0; more < 3; more++) stain_pixel(100, y, c.amount);
        EXPECT_EQ(wall_rgb(100, y), c.steps.back()) << "after the fixed point";
        // Each case takes a row of its own, still black.
        y++;
    }
}

TEST(wall, amount_counts_at_its_single_precision_value) {
    // 20 * 0.35f is just below 7, so the red step is 6.
    set_wall(5, 5, 70, 0, 2);
    stain_pixel(5, 5, 0.35f);
    EXPECT_EQ(wall_rgb(5, 5), (rgb_value{76, 0, 2}));

    // A settled pixel still moves under a larger amount.
    set_wall(6, 5, 88, 0, 2);
    // Both channels are 2 short, and 2 * 0.6 = 1.2 still gives a step of 1.
    stain_pixel(6, 5, 0.6f);
    EXPECT_EQ(wall_rgb(6, 5), (rgb_value{89, 0, 3}));

    stain_pixel(7, 5, 0.0f);
    EXPECT_EQ(wall_row(5)[7], 0u);
}

TEST(wall, pixels_are_in_the_back_buffer_format) {
    stain_pixel(3, 4, 1.0f);
    // Compares the whole packed value, channel order included, where wall_rgb sees only the
    // unpacked channels.
    EXPECT_EQ((int)wall_row(4)[3], makecol(90, 0, 4));
}

TEST(wall, stains_off_the_wall_are_ignored_and_the_corners_are_reached) {
    // Rows follow each other in memory, so without a bounds check (640, 0) would land on (0, 1).
    const int off[][2] = {{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {-1, -1}, {640, 480}, {639, 480}, {640, 479}};
    for (const auto &p : off) stain_pixel(p[0], p[1], 1.0f);
    EXPECT_TRUE(wall_is_black());

    stain_pixel(0, 0, 1.0f);
    stain_pixel(639, 479, 1.0f);
    EXPECT_EQ(wall_rgb(0, 0), (rgb_value{90, 0, 4}));
    EXPECT_EQ(wall_rgb(639, 479), (rgb_value{90, 0, 4}));
    EXPECT_EQ(wall_row(1), wall_row(0) + SCREEN_W_PX);
    // The last pixel is at index 640 * 480 - 1 = 307199, which leaves no room for padding between
    // rows.
    EXPECT_EQ(wall_row(479) + 639, wall_row(0) + SCREEN_W_PX * SCREEN_H_PX - 1);
    EXPECT_EQ(wall_row(0)[1], 0u);
    EXPECT_EQ(wall_row(479)[638], 0u);
}

TEST(wall, row_pointer_addresses_the_pixel_that_a_stain_changes) {
    stain_pixel(321, 200, 1.0f);
    for (int x = 319; x <= 323; x++)
        EXPECT_EQ(wall_row(200)[x] != 0, x == 321) << x;
    EXPECT_EQ(wall_row(199)[321], 0u);
    EXPECT_EQ(wall_row(201)[321], 0u);
}

TEST(wall, amounts_outside_0_to_1_are_clamped) {
    // Above 1 acts as 1; below 0 or NaN leaves the pixel alone. Unclamped, these would push a
    // channel past its target or below 0 and spill into the packed neighbours.
    set_wall(10, 20, 80, 0, 3);
    stain_pixel(10, 20, 3.0f);
    EXPECT_EQ(wall_rgb(10, 20), (rgb_value{90, 0, 4}));

    // NaN compares false with everything, so a plain test for amount < 0 would let it through.
    const float below[] = {-0.5f, -100.0f, NAN, -INFINITY};
    int x = 11;
    for (float amount : below) {
        SCOPED_TRACE(amount);
        set_wall(x, 20, 40, 0, 1);
        stain_pixel(x, 20, amount);
        EXPECT_EQ(wall_rgb(x, 20), (rgb_value{40, 0, 1}));
        x++;
    }
    // x is now 15, a pixel not yet touched, so one stain covers the whole way from black.
    stain_pixel(x, 20, INFINITY);
    EXPECT_EQ(wall_rgb(x, 20), (rgb_value{90, 0, 4}));
}
