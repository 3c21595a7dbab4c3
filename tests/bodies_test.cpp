/*
 * Checks how a body is taken from a pool, moved by one step, sized, drawn and converted to int,
 * with exact float results where the rounding matters. The caller owns the pool or the single
 * body; alloc_body fills a record, and update_body changes its velocity before its position. The
 * drawing test passes radii straight to draw_blob on a small bitmap. Each test builds the bodies
 * or bitmaps it needs, so none of them pass from one test to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "allegro_env.h"
#include "bodies.h"
#include "pixels.h"

namespace {

const float STEP = 1.0f / 120.0f; // the scene's drop step

const rgb_value DROP{130, 6, 4};
const rgb_value HIGHLIGHT{175, 60, 50};

} // namespace

// An active of -1 marks a record in use and 0 a free one, so the search must stop at slot 1. The
// leftovers there differ from the expected values, which exposes a field that alloc_body does not
// write.
TEST(alloc_body, takes_the_first_free_record_and_writes_every_field) {
    body pool[3] = {};
    pool[0].active = -1;
    pool[2].active = -1;
    pool[1] = body{9, 9, 9, 9, 9, 7.5f, 1, 0}; // leftovers of an earlier use
    body *b = alloc_body(pool, 3, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f);
    ASSERT_EQ(b, &pool[1]);
    EXPECT_EQ(b->x, 1.0f);
    EXPECT_EQ(b->y, 2.0f);
    EXPECT_EQ(b->vx, 3.0f);
    EXPECT_EQ(b->vy, 4.0f);
    EXPECT_EQ(b->size, 5.0f);
    EXPECT_EQ(b->age, 0.0f);
    EXPECT_EQ(b->on_wall, 0);
    EXPECT_EQ(b->active, -1);
}

TEST(alloc_body, full_or_empty_pool_returns_null_and_writes_nothing) {
    body pool[2] = {{1, 1, 1, 1, 1, 1, 1, -1}, {2, 2, 2, 2, 2, 2, 0, -1}};
    body before[2];
    std::memcpy(before, pool, sizeof pool);
    EXPECT_EQ(alloc_body(pool, 2, 5, 5, 5, 5, 5), nullptr);
    EXPECT_EQ(std::memcmp(before, pool, sizeof pool), 0);

    body free_pool[1] = {};
    EXPECT_EQ(alloc_body(free_pool, 0, 5, 5, 5, 5, 5), nullptr);
    EXPECT_EQ(alloc_body(free_pool, -3, 5, 5, 5, 5, 5), nullptr);
    EXPECT_EQ(free_pool[0].active, 0);
    EXPECT_EQ(free_pool[0].x, 0.0f);
}

// Gravity adds 4905 / 120 = 40.875 to vy, and y then moves by 40.875 / 120 = 0.340625; moving with
// the old velocity would leave y at 0.
TEST(update_body, first_step_from_rest_is_exact) {
    body b{0, 0, 0, 0, 4.6f, 0, 0, -1};
    update_body(&b, STEP);
    EXPECT_EQ(b.vx, 0.0f);
    EXPECT_EQ(b.vy, 40.875003814697266f);
    EXPECT_EQ(b.y, 0.3406250476837158f) << "the position moves with the new velocity";
    EXPECT_EQ(b.x, 0.0f);
    EXPECT_EQ(b.age, STEP);
}

TEST(update_body, falling_from_rest_approaches_terminal_speed_from_below) {
    body b{0, 0, 0, 0, 4.6f, 0, 0, -1};
    for (int i = 0; i < 120; i++) update_body(&b, STEP);
    EXPECT_EQ(b.vy, 3246.266845703125f);
    for (int i = 120; i < 240; i++) update_body(&b, STEP);
    EXPECT_EQ(b.vy, 3711.794921875f) << "drag with the single-precision 4.6";
    for (int i = 240; i < 20000; i++) update_body(&b, STEP);
    EXPECT_LT(b.vy, 3750.0f);
    EXPECT_GT(b.vy, 3749.9f);
}

TEST(update_body, drag_opposes_motion_and_gravity_pulls_down) {
    // At 1000 px/s and size 4.6, drag takes about 2.9 px/s in a step, (1000 / 3750) squared of
    // gravity's 40.875, so a margin of 1.0 is enough to see it.
    const double gravity_step = 4905.0 * STEP;
    // Straight down at the terminal speed: drag cancels gravity.
    body down{0, 0, 0, 3750.0f, 4.6f, 0, 0, -1};
    update_body(&down, STEP);
    EXPECT_NEAR(down.vy, 3750.0f, 1e-3);
    // Rising: gravity and drag both slow it.
    body up{0, 0, 0, -1000.0f, 4.6f, 0, 0, -1};
    update_body(&up, STEP);
    EXPECT_GT(up.vy - -1000.0, gravity_step + 1.0);
    // Sideways: drag slows vx without reversing it.
    body side{0, 0, 1000.0f, 0, 4.6f, 0, 0, -1};
    update_body(&side, STEP);
    EXPECT_LT(side.vx, 1000.0f - 1.0f);
    EXPECT_GT(side.vx, 0.0f);
    EXPECT_EQ(side.x, (float)((double)side.vx * STEP));
}

TEST(update_body, a_slanting_step_drags_along_the_whole_velocity) {
    // Rising and moving right at 500 px/s: the drag comes from the speed of both
    // components before the step, and each position moves with its new velocity.
    body b{10.0f, 20.0f, 300.0f, -400.0f, 2.0f, 0, 0, -1};
    // Size 2 has 4.6 / 2 times the drag of size 4.6. At 500 px/s that takes 1.003 from vx and adds
    // 1.337 to vy on top of gravity: -400 + 40.875 + 1.337 = -357.788.
    update_body(&b, STEP);
    EXPECT_EQ(b.vx, 298.9971923828125f);
    EXPECT_EQ(b.vy, -357.7879333496094f);
    EXPECT_EQ(b.x, 12.491642951965332f);
    EXPECT_EQ(b.y, 17.018434524536133f);
}

// Drag grows as the size shrinks, so size 0 would make it infinite. NaN is in the list because it
// compares false with everything: a check for size <= 0 alone would let it through.
TEST(update_body, without_a_positive_size_falls_freely_and_stays_finite) {
    const float sizes[] = {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float size : sizes) {
        body b{10, 20, 300.0f, -100.0f, size, 0, 0, -1};
        update_body(&b, STEP);
        EXPECT_EQ(b.vx, 300.0f) << "size " << size;
        EXPECT_EQ(b.vy, (float)(-100.0 + 4905.0 * STEP)) << "size " << size;
        EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y)) << "size " << size;
    }
}

// The radius is about 0.65 of the size, and most of these sizes put it next to a whole or half
// number. For 4.6153846 it is the float just below 3, so the cast gives 2.
TEST(body_radius, single_precision_results_near_integer_and_half_steps) {
    struct radius_case { float size, radius; int truncated; } cases[] = {
        {4.6f, 2.989999771118164f, 2},
        {4.6153846f, 2.999999761581421f, 2},
        {2.3076923f, 1.4999998807907104f, 1},
        {3.8461537f, 2.499999761581421f, 2},
        {6.9230766f, 4.499999523162842f, 4},
        {7.6923075f, 4.999999523162842f, 4},
    };
    for (const radius_case &c : cases) {
        float r = body_radius(c.size);
        EXPECT_EQ(r, c.radius) << "size " << c.size;
        EXPECT_EQ((int)r, c.truncated) << "size " << c.size;
    }
}

TEST(draw_blob, radii_highlight_and_the_single_pixel_case) {
    const int colour = makecol(130, 6, 4);
    // Radii of 0 or less leave a single pixel. One radius of 1 is enough for a highlight, which
    // recolours a pixel of the blob, so 0 by 1 still lights 3.
    struct blob_case { int rx, ry, highlight_dx, highlight_dy, lit; } cases[] = {
        {0, 0, 0, 0, 1},    // one pixel, no highlight
        {-1, -2, 0, 0, 1},
        {0, 1, 0, 0, 3},    // highlight on the centre
        {3, 2, -1, -1, -1}, // -1: the library's shape, not counted
        {2, 3, -1, -1, -1},
    };
    for (const blob_case &c : cases) {
        BITMAP *bmp = make_test_bitmap(20, 20);
        draw_blob(bmp, 10, 10, c.rx, c.ry, colour);
        SCOPED_TRACE(testing::Message() << "radii " << c.rx << ", " << c.ry);
        if (c.lit >= 0) {
            EXPECT_EQ(count_lit(bmp), c.lit);
        }
        bool has_highlight = c.rx >= 1 || c.ry >= 1;
        EXPECT_EQ(pixel_rgb(bmp, 10 + c.highlight_dx, 10 + c.highlight_dy), has_highlight ? HIGHLIGHT : DROP);
        if (c.rx >= 1) {
            EXPECT_EQ(lit_run(bmp, 10, 10, 1, 0), 2 * c.rx + 1);
        }
        if (c.ry >= 1) {
            EXPECT_EQ(lit_run(bmp, 10, 10, 0, 1), 2 * c.ry + 1);
        }
        destroy_bitmap(bmp);
    }
}

// The one conversion of positions, sizes and rows to int: a cast toward zero near the
// screen, saturated at 2^28 far off it, and 0 for NaN.
TEST(trunc_to_int, truncates_toward_zero_and_saturates_far_off_the_screen) {
    // -0.5 and -2.99 tell truncation from rounding down. A plain C++ cast of 1e30, an infinity or
    // NaN to int is undefined, so these have to be sorted out before the cast.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int converted;
    } cases[] = {
        {0.0, 0},          {2.99, 2},          {-2.99, -2},           {-0.5, 0},
        {639.999, 639},    {-0.0, 0},          {268435455.9, 268435455}, {268435456.0, 268435456},
        {1e30, 268435456}, {-1e30, -268435456}, {inf, 268435456},      {-inf, -268435456},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto &c : cases) EXPECT_EQ(trunc_to_int(c.value), c.converted) << "value " << c.value;
}
