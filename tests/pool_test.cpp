#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "allegro_env.h"
#include "pool.h"
#include "pool_testing.h"

namespace {

const int POOL_W = 640;
const float TICK_S = 1.0f / 60.0f;       // 0.016666668
const float HALF_TICK_S = 1.0f / 120.0f;
const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();

void calm_pool() {
    for (int x = 0; x < POOL_W; x++) pool_set_wave(x, 0.0f, 0.0f);
    pool_set_level(0.0f);
}

struct column_wave {
    int x;
    float height, velocity;
};

// Every column not listed must be exactly calm.
void expect_waves(const std::vector<column_wave> &expected) {
    for (int x = 0; x < POOL_W; x++) {
        column_wave want{x, 0.0f, 0.0f};
        for (const column_wave &c : expected)
            if (c.x == x) want = c;
        EXPECT_EQ(pool_wave_height(x), want.height) << "height of column " << x;
        EXPECT_EQ(pool_wave_velocity(x), want.velocity) << "velocity of column " << x;
    }
}

} // namespace

// ---- Sine table ----

TEST(sin_lookup, reads_whole_table_steps_toward_zero) {
    pool_init();
    struct lookup_case {
        float angle, sine;
    } cases[] = {
        {0.0f, 0.0f},
        {1.5707963705062866f, 1.0f},                      // pi/2 as a float: entry 256
        {3.1415927410125732f, -8.742277657347586e-08f},   // entry 512: the float 2*pi overshoots
        {6.2831854820251465f, 0.0f},                      // one whole turn wraps to entry 0
        {0.007f, 0.006135884672403336f},                  // entry 1
        {-0.007f, -0.006135710049420595f},                // entry 1023, not the negated entry 1
        {0.001f, 0.0f},
        {-0.001f, 0.0f},                                  // the bucket around 0 is two steps wide
        {13176794.0f, -0.8415548801422119f},              // largest float whose step count fits an int
        {-13176794.0f, 0.8415549993515015f},
        {13176795.0f, 0.0f},                              // step count exactly 2^31: out of range
        {-13176796.0f, 0.0f},
        {1e30f, 0.0f},
        {-1e30f, 0.0f},
        {INF, 0.0f},
        {-INF, 0.0f},
        {NOT_A_NUMBER, 0.0f},
    };
    for (const lookup_case &c : cases) EXPECT_EQ(sin_lookup(c.angle), c.sine) << "angle " << c.angle;
}

// ---- Depth colours ----

TEST(pool_depth_colour, shades_darken_with_depth_and_stop_at_63) {
    pool_init();
    struct colour_case {
        int depth;
        rgb_value rgb;
    } cases[] = {
        {0, {165, 45, 38}}, {1, {135, 10, 8}},  {2, {123, 0, 2}},   {31, {82, 0, 2}},
        {32, {81, 0, 3}},   {63, {37, 0, 3}},   {64, {37, 0, 3}},   {1000, {37, 0, 3}},
        {INT_MAX, {37, 0, 3}},
    };
    for (const colour_case &c : cases) EXPECT_EQ(rgb_of(pool_depth_colour(c.depth)), c.rgb) << "depth " << c.depth;

    const int reds[] = {123, 121, 120, 118, 117, 116, 114, 113, 111, 110, 109, 107, 106, 104, 103, 102,
                        100, 99,  97,  96,  95,  93,  92,  90,  89,  88,  86,  85,  83,  82,  81,  79,
                        78,  76,  75,  74,  72,  71,  69,  68,  67,  65,  64,  62,  61,  60,  58,  57,
                        55,  54,  53,  51,  50,  48,  47,  46,  44,  43,  41,  40,  39,  37};
    for (int depth = 2; depth < 64; depth++) {
        rgb_value want{reds[depth - 2], 0, depth < 32 ? 2 : 3};
        EXPECT_EQ(rgb_of(pool_depth_colour(depth)), want) << "depth " << depth;
        EXPECT_EQ(pool_depth_colour(depth), makecol(want.r, want.g, want.b)) << "packed as makecol packs";
    }
}

// ---- Wave sub-steps, taken through pool_update: its rows read the waves and leave them alone ----

TEST(pool_step_waves, one_sub_step_from_a_single_disturbance) {
    pool_init();
    struct step_case {
        const char *name;
        std::vector<column_wave> before, after;
    };
    const step_case cases[] = {
        {"centre", {{100, 1.0f, 0.0f}},
         {{99, 0.29100000858306885f, 0.29100000858306885f},
          {100, 0.3985999822616577f, -0.6014000177383423f},
          {101, 0.29100000858306885f, 0.29100000858306885f}}},
        // An edge column stands in for its missing neighbour.
        {"left edge", {{0, 1.0f, 0.0f}},
         {{0, 0.6895999908447266f, -0.31040000915527344f}, {1, 0.29100000858306885f, 0.29100000858306885f}}},
        {"right edge", {{639, 1.0f, 0.0f}},
         {{639, 0.6895999908447266f, -0.31040000915527344f}, {638, 0.29100000858306885f, 0.29100000858306885f}}},
        // The height is held at the limit; the velocity is not.
        {"clamped down", {{300, 0.0f, 12.0f}}, {{300, 10.0f, 11.640000343322754f}}},
        {"clamped up", {{300, 0.0f, -12.0f}}, {{300, -10.0f, -11.640000343322754f}}},
    };
    for (const step_case &c : cases) {
        SCOPED_TRACE(c.name);
        calm_pool();
        for (const column_wave &w : c.before) pool_set_wave(w.x, w.height, w.velocity);
        pool_update(0.0f, TICK_S);
        expect_waves(c.after);
    }
}

TEST(pool_step_waves, velocities_use_the_heights_from_before_the_sub_step) {
    pool_init();
    calm_pool();
    // Column 1 must see column 0's old height 1, not its new one.
    pool_set_wave(0, 1.0f, 0.0f);
    pool_set_wave(1, 1.0f, 0.0f);
    pool_update(0.0f, TICK_S);
    // Column 0: L = R = 1, h = 1: 0.97 * (-0.02).  Column 1: L = 1, R = 0.
    EXPECT_EQ(pool_wave_velocity(0), -0.01940000057220459f);
    EXPECT_EQ(pool_wave_velocity(1), -0.31040000915527344f);
    EXPECT_EQ(pool_wave_velocity(2), 0.29100000858306885f);
}

TEST(pool_step_waves, a_tick_of_one_sixtieth_runs_exactly_one_sub_step) {
    pool_init();
    calm_pool();
    pool_set_wave(100, 1.0f, 0.0f);
    pool_update(0.0f, TICK_S);
    EXPECT_EQ(pool_wave_height(100), 0.3985999822616577f);
    EXPECT_EQ(pool_sub_steps_due(), 0.0f);

    // 1/60 * 60 is a little over 1 in double; only a float accumulator drops the excess.
    calm_pool();
    for (int tick = 0; tick < 20000; tick++) {
        pool_update(0.0f, TICK_S);
        ASSERT_EQ(pool_sub_steps_due(), 0.0f) << "tick " << tick;
    }
}

TEST(pool_step_waves, a_half_tick_steps_on_every_second_call) {
    pool_init();
    calm_pool();
    pool_set_wave(100, 1.0f, 0.0f);
    pool_update(0.0f, HALF_TICK_S);
    EXPECT_EQ(pool_sub_steps_due(), 0.5f);
    expect_waves({{100, 1.0f, 0.0f}});
    pool_update(0.0f, HALF_TICK_S);
    EXPECT_EQ(pool_sub_steps_due(), 0.0f);
    EXPECT_EQ(pool_wave_height(100), 0.3985999822616577f);
}

TEST(pool_step_waves, steps_that_no_tick_produces_stay_bounded) {
    pool_init();
    calm_pool();
    pool_set_wave(100, 1.0f, 0.0f);
    // Neither poisons the accumulator nor touches the waves.
    pool_update(0.0f, NOT_A_NUMBER);
    pool_update(0.0f, INF);
    pool_update(0.0f, -INF);
    EXPECT_EQ(pool_sub_steps_due(), 0.0f);
    expect_waves({{100, 1.0f, 0.0f}});

    // A float accumulator of 2^24 or more would never count down: the backlog is capped.
    pool_update(0.0f, 1e30f);
    EXPECT_EQ(pool_sub_steps_due(), 0.0f);
    pool_update(0.0f, -1e30f);
    pool_update(0.0f, 2.0f); // 120 sub-steps due, but the -60 floor leaves 60 of them
    EXPECT_EQ(pool_sub_steps_due(), 0.0f);
    EXPECT_LE(std::fabs(pool_wave_height(100)), 10.0f);
}

TEST(pool_init, fills_the_tables_and_resets_nothing) {
    pool_init();
    for (int x = 0; x < POOL_W; x += 97) EXPECT_EQ(pool_surface_y(x), 0) << "no rows before the first update";
    EXPECT_EQ(pool_top_y(), 0);
    EXPECT_EQ(pool_bottom_y(), 0);

    pool_set_level(5.25f);
    pool_set_wave(10, 2.5f, -1.5f);
    pool_update(0.0f, HALF_TICK_S);
    const int row = pool_surface_y(10);
    pool_init();
    EXPECT_EQ(pool_level(), 5.25f);
    EXPECT_EQ(pool_wave_height(10), 2.5f);
    EXPECT_EQ(pool_wave_velocity(10), -1.5f);
    EXPECT_EQ(pool_sub_steps_due(), 0.5f);
    EXPECT_EQ(pool_surface_y(10), row);
    EXPECT_EQ(sin_lookup(1.5707963705062866f), 1.0f);
}

TEST(pool_update, calm_water_stays_exactly_calm) {
    pool_init();
    calm_pool();
    for (int tick = 0; tick < 600; tick++) pool_update((float)((double)tick * TICK_S), TICK_S);
    expect_waves({});
    EXPECT_EQ(pool_level(), 0.0f);
}

// ---- Surface rows ----

TEST(pool_update, first_tick_shows_the_ripple_crests_along_the_bottom_edge) {
    pool_init();
    calm_pool();
    pool_update(0.0f, TICK_S);
    int above = 0, lowest = INT_MAX, highest = INT_MIN;
    for (int x = 0; x < POOL_W; x++) {
        int row = pool_surface_y(x);
        if (row < 480) above++;
        if (row < lowest) lowest = row;
        if (row > highest) highest = row;
    }
    EXPECT_EQ(lowest, 478);
    EXPECT_EQ(highest, 482);
    EXPECT_EQ(above, 193);
    EXPECT_EQ(pool_top_y(), 478);
    EXPECT_EQ(pool_bottom_y(), 482);
    // Both ripples read entry 0 at column 0; 0.04 and 0.13 per column then climb.
    const int first_rows[] = {480, 480, 480, 480, 480, 480, 481, 481, 481, 481, 481, 481};
    for (int x = 0; x < 12; x++) EXPECT_EQ(pool_surface_y(x), first_rows[x]) << "column " << x;
}

TEST(pool_update, ripples_add_with_time_and_subtract_with_time) {
    pool_init();
    calm_pool();
    // t = 1.5 s: r1 has moved on by 2.4 rad, r2 back by 3.3 rad.
    pool_update(1.5f, TICK_S);
    const struct {
        int x, row;
    } cases[] = {
        {0, 481},   {2, 481},   {40, 480},  {43, 480},  {49, 479},  {70, 478},  {80, 480},
        {120, 481}, {160, 480}, {200, 478}, {240, 480}, {280, 482}, {320, 481}, {360, 478},
        {400, 479}, {440, 481}, {480, 481}, {520, 480}, {560, 480}, {600, 481},
    };
    for (const auto &c : cases) EXPECT_EQ(pool_surface_y(c.x), c.row) << "column " << c.x;
    int above = 0;
    for (int x = 0; x < POOL_W; x++) above += pool_surface_y(x) < 480;
    EXPECT_EQ(above, 192);
}

TEST(pool_update, wave_and_level_each_truncate_toward_zero) {
    pool_init();
    // At t = 0 both ripples are 0 at column 0, so the row shows height and level alone.
    // With dt = 0 no sub-step runs and the set height stands.
    struct row_case {
        float level, height;
        int row;
    } cases[] = {
        {0.0f, -0.5f, 480},      {0.0f, -0.0000016f, 480}, {0.0f, -1.0f, 479}, {0.0f, 0.999f, 480},
        {0.0f, 1.0f, 481},       {0.0f, 10.0f, 490},       {0.0f, -10.0f, 470},
        {-0.5f, 0.0f, 480},      {-0.9999f, 0.0f, 480},    {-1.0f, 0.0f, 481}, {1.999f, 0.0f, 479},
        {488.0f, -10.0f, -18},   {1.5f, -0.5f, 479},       {0.75f, -0.75f, 480},
    };
    for (const row_case &c : cases) {
        calm_pool();
        pool_set_level(c.level);
        pool_set_wave(0, c.height, 0.0f);
        pool_update(0.0f, 0.0f);
        EXPECT_EQ(pool_surface_y(0), c.row) << "level " << c.level << ", height " << c.height;
    }
}

// Levels and heights that only a set-up reaches saturate as every conversion does, so a
// surface row, and what is drawn from it, stays far inside int range.
TEST(pool_update, rows_from_levels_no_drop_reaches_saturate) {
    pool_init();
    const int far = 1 << 28;
    struct far_case {
        float level, height;
        int row;
    } cases[] = {
        {1e30f, 0.0f, 480 - far},  {-1e30f, 0.0f, 480 + far}, {NOT_A_NUMBER, 0.0f, 480},
        {0.0f, INF, 480 + far},    {0.0f, -INF, 480 - far},   {1e30f, -INF, 480 - 2 * far},
    };
    for (const far_case &c : cases) {
        calm_pool();
        pool_set_level(c.level);
        pool_set_wave(0, c.height, 0.0f);
        pool_update(0.0f, 0.0f);
        EXPECT_EQ(pool_surface_y(0), c.row) << "level " << c.level << ", height " << c.height;
    }
}

TEST(pool_update, ripple_phases_and_angles_are_floats) {
    pool_init();
    calm_pool();
    // Scene times of real ticks at which keeping a phase (t * rate) or an angle
    // (column * frequency + phase) in double, or working either out in float,
    // reads a neighbouring table entry and moves the row by one.
    struct ripple_case {
        int tick, x, row;
    } cases[] = {
        {6904, 594, 480}, // phase of the first ripple
        {2496, 388, 480}, // phase of the second ripple
        {6367, 83, 479},  // angle of the first ripple
        {7664, 327, 479}, // angle of the second ripple
        {9521, 491, 479}, // the first angle's sum in double
        {8591, 153, 480}, // the second angle's difference in double
    };
    for (const ripple_case &c : cases) {
        pool_update((float)((double)c.tick * TICK_S), 0.0f);
        EXPECT_EQ(pool_surface_y(c.x), c.row) << "tick " << c.tick << ", column " << c.x;
    }
}

TEST(pool_update, ripple_and_wave_add_up_in_double) {
    pool_init();
    // At t = 0 the ripples of columns 2 and 10 are fixed; each height brings the
    // sum within a float step of 1, where a float sum would round across it.
    struct sum_case {
        int x;
        float height;
        int row;
    } cases[] = {
        {2, 0.5857694149017334f, 480},   // 0.99999997 in double, 1 in float
        {10, -0.73881155252456665f, 481}, // exactly 1 in double, 0.99999994 in float
    };
    for (const sum_case &c : cases) {
        calm_pool();
        pool_set_wave(c.x, c.height, 0.0f);
        pool_update(0.0f, 0.0f);
        EXPECT_EQ(pool_surface_y(c.x), c.row) << "column " << c.x;
    }
}

TEST(pool_update, top_never_passes_480_and_bounds_hold_every_column) {
    pool_init();
    struct bounds_case {
        float level;
        int top, bottom;
    } cases[] = {
        {-20.0f, 480, 502}, // every row below 480: the top stays at 480
        {0.0f, 478, 482},
        {488.0f, -10, -6},
    };
    for (const bounds_case &c : cases) {
        calm_pool();
        pool_set_level(c.level);
        pool_update(0.0f, 0.0f);
        EXPECT_EQ(pool_top_y(), c.top) << "level " << c.level;
        EXPECT_EQ(pool_bottom_y(), c.bottom) << "level " << c.level;
        for (int x = 0; x < POOL_W; x++) {
            EXPECT_LE(pool_surface_y(x), pool_bottom_y());
            if (c.level >= 0.0f) {
                EXPECT_GE(pool_surface_y(x), pool_top_y());
            }
        }
    }
}

TEST(pool_update, ripples_travel_with_time_and_far_times_stay_in_range) {
    pool_init();
    calm_pool();
    pool_update(0.0f, TICK_S);
    std::vector<int> first(POOL_W);
    for (int x = 0; x < POOL_W; x++) first[x] = pool_surface_y(x);
    pool_update(1.0f, TICK_S);
    int moved = 0;
    for (int x = 0; x < POOL_W; x++) moved += pool_surface_y(x) != first[x];
    EXPECT_GT(moved, 0);

    // Far into a run the ripple angles leave the int range of the lookup; the rows
    // stay on their band around the rest line.
    const float far_times[] = {1e7f, 3.5e7f, 1e30f};
    for (float t : far_times) {
        pool_update(t, TICK_S);
        EXPECT_GE(pool_top_y(), 480 - 3) << "t " << t;
        EXPECT_LE(pool_bottom_y(), 480 + 3) << "t " << t;
    }
}

// ---- Level ----

TEST(pool_level, drops_raise_it_by_their_volume_up_to_the_cap) {
    pool_init();
    struct volume_case {
        float from, size, to;
    } cases[] = {
        {0.0f, 3.5f, 0.03523876145482063f},
        {0.0f, 4.0f, 0.052601300179958344f},
        {0.0f, 5.0f, 0.10273691266775131f},
        {487.99f, 5.0f, 488.0f}, // not 488.09
        {488.0f, 4.0f, 488.0f},
    };
    for (const volume_case &c : cases) {
        pool_set_level(c.from);
        pool_add_volume(c.size);
        EXPECT_EQ(pool_level(), c.to) << "from " << c.from << ", size " << c.size;
    }

    // Nineteen drops of size 4 leave the level just short of a pixel (0.99942);
    // the twentieth lifts the rest line one row.
    calm_pool();
    for (int i = 0; i < 19; i++) pool_add_volume(4.0f);
    EXPECT_LT(pool_level(), 1.0f);
    pool_update(0.0f, 0.0f);
    EXPECT_EQ(pool_surface_y(0), 480);
    pool_add_volume(4.0f);
    EXPECT_GE(pool_level(), 1.0f);
    pool_update(0.0f, 0.0f);
    EXPECT_EQ(pool_surface_y(0), 479);
}

TEST(pool_level, removal_has_no_floor) {
    pool_init();
    calm_pool();
    pool_remove_volume(4.0f);
    EXPECT_EQ(pool_level(), -0.052601300179958344f);
    pool_update(0.0f, 0.0f);
    EXPECT_EQ(pool_surface_y(0), 480) << "a level between -1 and 0 keeps the rest line";
    for (int i = 0; i < 30; i++) pool_remove_volume(4.0f);
    EXPECT_LT(pool_level(), -1.0f);
    pool_update(0.0f, 0.0f);
    EXPECT_EQ(pool_surface_y(0), 481);

    pool_set_level(488.0f);
    pool_remove_volume(4.0f);
    EXPECT_EQ(pool_level(), 487.9473876953125f);
}

TEST(pool_level, a_size_that_is_not_a_number_leaves_the_level_alone) {
    pool_init();
    pool_set_level(12.5f);
    pool_add_volume(NOT_A_NUMBER);
    pool_remove_volume(NOT_A_NUMBER);
    EXPECT_EQ(pool_level(), 12.5f);
    pool_add_volume(INF);
    EXPECT_EQ(pool_level(), 488.0f);
}

// ---- Impulse ----

TEST(pool_impulse, spreads_over_the_columns_within_the_drop_radius) {
    pool_init();
    const float each = 5.600000381469727f; // F = 16.8 spread over w = 3, seven columns
    struct impulse_case {
        int x;
        float size;
        int first, last; // columns that receive it
        float amount;
    } cases[] = {
        {300, 4.0f, 297, 303, each},
        {0, 4.0f, 0, 3, each},
        {639, 4.0f, 636, 639, each},
        {-3, 4.0f, 0, 0, each},
        {642, 4.0f, 639, 639, each},
        {-4, 4.0f, 1, 0, 0.0f}, // wholly off the screen
        {643, 4.0f, 1, 0, 0.0f},
        {INT_MIN, 4.0f, 1, 0, 0.0f},
        {INT_MAX, 4.0f, 1, 0, 0.0f},
        {200, 2.0f, 198, 202, 4.200000286102295f}, // radius 1.3: w = 2, F = 8.4
        {200, 1.0f, 199, 201, 4.200000286102295f}, // radius 0.65: w = 1, F = 4.2
        {200, 0.0f, 199, 201, 0.0f},
    };
    for (const impulse_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", size " << c.size);
        calm_pool();
        pool_impulse(c.x, c.size, 7.0f);
        std::vector<column_wave> want;
        for (int x = c.first; x <= c.last; x++) want.push_back({x, 0.0f, c.amount});
        expect_waves(want);
    }
}

TEST(pool_impulse, adds_to_the_velocity_and_moves_heights_at_the_next_sub_step) {
    pool_init();
    calm_pool();
    pool_set_wave(300, 0.0f, 1.0f);
    pool_impulse(300, 4.0f, 7.0f);
    EXPECT_EQ(pool_wave_velocity(300), 6.600000381469727f);
    EXPECT_EQ(pool_wave_height(300), 0.0f);
    pool_update(0.0f, TICK_S);
    EXPECT_GT(pool_wave_height(300), 0.0f) << "pushed down";
}

TEST(pool_impulse, sizes_and_speeds_no_drop_has_are_guarded) {
    pool_init();
    const struct {
        float size, speed;
    } ignored[] = {{NOT_A_NUMBER, 7.0f}, {4.0f, NOT_A_NUMBER}, {INF, 7.0f}, {4.0f, INF},
                   {-1.0f, 7.0f},        {-4.0f, 7.0f},        {3e38f, 3e38f}};
    for (const auto &c : ignored) {
        calm_pool();
        pool_impulse(300, c.size, c.speed);
        expect_waves({});
    }
    // A radius far past the screen covers every column with a small share.
    calm_pool();
    pool_impulse(300, 1e30f, 7.0f);
    for (int x = 0; x < POOL_W; x++) {
        EXPECT_GT(pool_wave_velocity(x), 0.0f);
        EXPECT_TRUE(std::isfinite(pool_wave_velocity(x)));
    }
}
