/*
 * Checks how drips grow down from the top edge and let go of drops, with fixed random draws so
 * that the results are exact. An ooze adds a triangle of heights to the columns and opens a source
 * in a ring of slots; the column update turns heights into tips and colours, and the source update
 * grows a hanging size until it is released as a drop. This state outlives a single test, so the
 * fixture sets up pool, drips and drops anew each time. Order counts: a changed height or pool
 * level reaches the tips only through drips_update_columns, and the sources depend on those tips.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "allegro_env.h"
#include "drips.h"
#include "drips_testing.h"
#include "drops.h"
#include "drops_testing.h"
#include "fed_draws.h"
#include "pool.h"
#include "pool_testing.h"
#include "random_draws_testing.h"

namespace {

const float DT = 1.0f / 60.0f;
const int LOWEST_DRAW = 0;      // random_unit 0.0, random_range its low end
const int HIGHEST_DRAW = 32767; // random_unit 1.0, random_range its high end

// Every test takes exactly the draws it feeds.
void feed(const std::vector<int> &draws) { feed_draws(draws, FAIL_PAST_FED_DRAWS); }

std::size_t draws_taken() { return (std::size_t)fed_draws_taken(); }

// The five draws of one ooze: column, half width, amount, threshold, rate.
// By default the amount is 4 px, the threshold 3.5 and the rate 0.8 per s.
std::vector<int> ooze_draws(int column_draw, int half_width, int amount_draw = HIGHEST_DRAW,
                            int threshold_draw = LOWEST_DRAW, int rate_draw = HIGHEST_DRAW) {
    return {column_draw, half_width - 2, amount_draw, threshold_draw, rate_draw};
}

// Catches a changed number of draws both ways: a sixth draw fails in the feed, and a missing one
// fails at the count.
void spawn_fed_ooze(const std::vector<int> &draws) {
    feed(draws);
    spawn_ooze();
    EXPECT_EQ(draws_taken(), 5u);
}

// A source's gathered size or threshold, changed through the module's set-up.
void set_size(const drip_source *s, float size) {
    // Slots are handed out as const, so the source is copied, changed and written back whole. The
    // index is the distance from slot 0, so s must point at a slot; a local drip_source would give
    // a meaningless index.
    drip_source changed = *s;
    changed.size = size;
    drip_set_source((int)(s - drip_source_slot(0)), &changed);
}

void set_threshold(const drip_source *s, float threshold) {
    drip_source changed = *s;
    changed.threshold = threshold;
    drip_set_source((int)(s - drip_source_slot(0)), &changed);
}

// Puts the pool's rest line at row 480 - level and computes its surface rows.
void place_pool(float level) {
    pool_set_level(level);
    pool_update(0.0f, DT);
}

class drips : public ::testing::Test {
protected:
    // place_pool comes after pool_init, since it builds on the pool's state; level -100 puts the
    // rest line at row 480 + 100 = 580.
    void SetUp() override {
        pool_init();
        drips_init();
        drops_init();
        place_pool(-100.0f); // rest line far below the screen, out of the drips' way
    }
    void TearDown() override { stop_feeding_draws(); }
};

rgb_value ramp_rgb(int ramp, int entry) { return rgb_of(drip_ramp_colour(ramp, entry)); }

} // namespace

TEST_F(drips, every_ramp_entry_matches_the_table) {
    // Red falls with every entry, from the fresh colour at 0 to the oldest at 15, and a higher
    // ramp starts brighter. Ramp 7 stands apart through its green and blue, which start at 45 and
    // 40 where the other ramps stay at 6 or below.
    const rgb_value table[8][16] = {
        {{45, 0, 3}, {44, 0, 3}, {43, 0, 3}, {42, 0, 3}, {41, 0, 3}, {40, 0, 3}, {39, 0, 3}, {38, 0, 3},
         {37, 0, 3}, {36, 0, 3}, {35, 0, 3}, {34, 0, 3}, {33, 0, 3}, {32, 0, 3}, {31, 0, 3}, {30, 0, 3}},
        {{60, 1, 3}, {59, 1, 3}, {57, 1, 3}, {55, 1, 3}, {54, 1, 3}, {52, 1, 3}, {50, 1, 3}, {49, 1, 3},
         {47, 1, 3}, {45, 1, 3}, {44, 1, 3}, {42, 1, 3}, {40, 1, 3}, {39, 1, 3}, {37, 1, 3}, {35, 0, 3}},
        {{75, 2, 3}, {73, 2, 3}, {71, 2, 3}, {69, 2, 3}, {66, 2, 3}, {64, 2, 3}, {62, 2, 3}, {60, 2, 3},
         {57, 1, 3}, {55, 1, 3}, {53, 1, 3}, {51, 1, 3}, {48, 1, 3}, {46, 1, 3}, {44, 1, 3}, {41, 0, 3}},
        {{90, 3, 3}, {88, 3, 3}, {85, 3, 3}, {82, 3, 3}, {79, 3, 3}, {76, 2, 3}, {73, 2, 3}, {70, 2, 3},
         {68, 2, 3}, {65, 2, 3}, {62, 1, 3}, {59, 1, 3}, {56, 1, 3}, {53, 1, 3}, {50, 1, 3}, {47, 0, 3}},
        {{105, 4, 3}, {102, 4, 3}, {99, 4, 3}, {95, 4, 3}, {92, 3, 3}, {88, 3, 3}, {85, 3, 3}, {81, 3, 3},
         {78, 2, 3}, {74, 2, 3}, {71, 2, 3}, {67, 2, 3}, {64, 1, 3}, {60, 1, 3}, {57, 1, 3}, {53, 0, 3}},
        {{119, 4, 3}, {115, 4, 3}, {111, 4, 3}, {107, 4, 3}, {103, 3, 3}, {99, 3, 3}, {95, 3, 3}, {91, 3, 3},
         {87, 2, 3}, {83, 2, 3}, {79, 2, 3}, {75, 2, 3}, {71, 1, 3}, {67, 1, 3}, {63, 1, 3}, {59, 0, 3}},
        {{135, 6, 3}, {131, 6, 3}, {126, 6, 3}, {121, 5, 3}, {117, 5, 3}, {112, 4, 3}, {107, 4, 3}, {103, 4, 3},
         {98, 3, 3}, {93, 3, 3}, {89, 2, 3}, {84, 2, 3}, {79, 2, 3}, {75, 1, 3}, {70, 1, 3}, {65, 0, 3}},
        {{160, 45, 40}, {154, 42, 38}, {148, 39, 36}, {141, 36, 33}, {135, 33, 31}, {129, 30, 28},
         {122, 27, 26}, {116, 24, 23}, {110, 21, 21}, {103, 18, 18}, {97, 15, 16}, {91, 12, 13},
         {84, 9, 11}, {78, 6, 8}, {72, 3, 6}, {65, 0, 3}},
    };
    for (int ramp = 0; ramp < 8; ramp++) {
        for (int entry = 0; entry < 16; entry++) {
            EXPECT_EQ(ramp_rgb(ramp, entry), table[ramp][entry]) << "ramp " << ramp << " entry " << entry;
        }
    }
}

// A tip is a row, so the height is cut to an int: 37.9 gives row 37. Less than one full pixel
// counts as no drip and gives -1. The lowest tip on the screen is the largest row.
TEST_F(drips, tips_truncate_heights_and_drop_those_below_one) {
    struct tip_case {
        int column;
        float height;
        int tip;
    };
    const tip_case cases[] = {
        {10, 1.0f, 1}, {11, 0.99f, -1}, {12, 0.0f, -1}, {13, -3.0f, -1}, {14, 37.9f, 37}, {15, 2.0f, 2},
    };
    for (const tip_case &c : cases) drip_set_column(c.column, c.height, 0.0f, 0);
    drips_update_columns(DT);
    for (const tip_case &c : cases) EXPECT_EQ(drip_tip_y(c.column), c.tip) << "height " << c.height;
    EXPECT_EQ(drips_lowest_tip(), 37);
}

TEST_F(drips, no_drip_anywhere_gives_no_lowest_tip) {
    drips_update_columns(DT);
    EXPECT_EQ(drips_lowest_tip(), -1);
    for (int x = 0; x < 640; x++) ASSERT_EQ(drip_tip_y(x), -1) << "column " << x;
}

// The entry is 15 times the age's share of the ramp's lifetime, cut to an int and held at 15.
// Lifetimes rise evenly from 14 s for ramp 0 to 40 s for ramp 7, so ramp 3 lives 14 + 26 * 3 / 7 =
// 25.14 s. Age 12.55 becomes 12.567 in the tick, and 15 * 12.567 / 25.14 = 7.497 gives entry 7.
// Apart from rounding, entry 15 starts at the full lifetime: on ramp 7, 39.98 ends at 39.997 and
// 39.99 at 40.007.
TEST_F(drips, the_colour_follows_the_age_through_the_ramp) {
    struct age_case {
        int ramp;
        float age; // before the tick of 1/60 s
        int entry;
    };
    const age_case cases[] = {
        {0, 0.0f, 0},     {0, 7.0f, 7},      {0, 13.9f, 14},  {0, 13.99f, 15},  {3, 12.55f, 7},
        {2, 21.40f, 14},  {2, 21.42f, 15},   {7, 39.98f, 14}, {7, 39.99f, 15},  {5, 100000.0f, 15},
        {6, 0.0f, 0},     {6, 36.27f, 15},   {6, 36.26f, 14},
        // The share of the lifetime, rounded to single precision, lands on an entry's start.
        {1, 17.6976185f, 15}, {2, 12.840476f, 9}, {5, 10.840476f, 5}, {6, 33.8499985f, 14},
    };
    int column = 0;
    for (const age_case &c : cases) drip_set_column(column++, 5.0f, c.age, c.ramp);
    drips_update_columns(DT);
    column = 0;
    for (const age_case &c : cases) {
        EXPECT_EQ(rgb_of(drip_colour(column)), ramp_rgb(c.ramp, c.entry))
            << "ramp " << c.ramp << " age " << c.age;
        EXPECT_FLOAT_EQ(drip_column_age(column), c.age + DT);
        column++;
    }
}

TEST_F(drips, a_column_past_its_lifetime_keeps_the_oldest_entry) {
    drip_set_column(300, 5.0f, 0.0f, 0); // ramp 0 lives 14 s
    for (int tick = 1; tick <= 60 * 60; tick++) {
        drips_update_columns(DT);
        // Tick 840 is 14 s on paper, but the age is a sum of rounded steps, so the check starts
        // one tick later, at 841 / 60 = 14.017 s.
        if (tick >= 14 * 60 + 1) {
            ASSERT_EQ(rgb_of(drip_colour(300)), ramp_rgb(0, 15)) << "tick " << tick;
        }
    }
    EXPECT_NEAR(drip_column_age(300), 60.0f, 0.001f);
}

TEST_F(drips, an_ooze_lays_a_triangle_with_ramp_seven_left_of_the_centre) {
    // With half width 3 and amount 4, a column at distance d gets 4 * (1 - d / 4), so 1 px is left
    // at distance 3. The ooze sets heights at once, while the tips wait for drips_update_columns
    // below.
    spawn_fed_ooze(ooze_draws(200, 3));
    const float heights[] = {1.0f, 2.0f, 3.0f, 4.0f, 3.0f, 2.0f, 1.0f}; // columns 197..203
    const int ramps[] = {1, 3, 7, 6, 4, 3, 1};
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(drip_column_height(197 + i), heights[i]) << "column " << 197 + i;
        EXPECT_EQ(drip_column_ramp(197 + i), ramps[i]) << "column " << 197 + i;
    }
    EXPECT_EQ(drip_column_height(196), 0.0f);
    EXPECT_EQ(drip_column_height(204), 0.0f);

    const drip_source *s = drip_source_slot(0);
    EXPECT_EQ(s->x, 200);
    EXPECT_EQ(s->half_width, 3);
    EXPECT_EQ(s->size, 0.0f);
    EXPECT_EQ(s->threshold, 3.5f);
    EXPECT_EQ(s->rate, 0.8f);
    EXPECT_EQ(drip_sources_in_use(), 1);
    EXPECT_EQ(drip_source_next(), 1);

    drips_update_columns(DT);
    EXPECT_EQ(drip_tip_y(200), 4);
    EXPECT_EQ(drip_tip_y(197), 1);
    EXPECT_EQ(drips_lowest_tip(), 4);
    EXPECT_EQ(rgb_of(drip_colour(199)), ramp_rgb(7, 0)); // fresh colour of each ramp
    EXPECT_EQ(rgb_of(drip_colour(200)), ramp_rgb(6, 0));
}

TEST_F(drips, ramp_index_by_half_width_and_distance) {
    // Rows h = 2..7, distances 0..h; the column just left of the centre takes ramp 7.
    const int table[6][8] = {
        {6, 4, 2}, {6, 4, 3, 1}, {6, 4, 3, 2, 1}, {6, 4, 4, 3, 2, 1}, {6, 5, 4, 3, 2, 1, 0},
        {6, 5, 4, 3, 3, 2, 1, 0},
    };
    for (int h = 2; h <= 7; h++) {
        // Centres 100 columns apart keep the triangles, at most 15 columns wide, from adding to
        // one another.
        int centre = 50 + 100 * (h - 2);
        spawn_fed_ooze(ooze_draws(centre, h));
        for (int d = 0; d <= h; d++) {
            int want = table[h - 2][d];
            EXPECT_EQ(drip_column_ramp(centre + d), want) << "h " << h << " d " << d << " right";
            if (d >= 2) {
                EXPECT_EQ(drip_column_ramp(centre - d), want) << "h " << h << " d " << d << " left";
            }
        }
        EXPECT_EQ(drip_column_ramp(centre - 1), 7) << "h " << h;
    }
}

TEST_F(drips, oozes_at_the_edges_do_not_wrap) {
    // Raw column draws beyond 640 wrap to 0 and 639 through the modulo.
    spawn_fed_ooze(ooze_draws(640 * 2, 5));
    // The part of the triangle left of column 0 is dropped, and the ramp 7 column with it, so
    // columns 0 to 5 show the right half alone.
    const float left_heights[] = {4.0f, 3.3333333f, 2.6666667f, 2.0f, 1.3333334f, 0.6666667f};
    const int left_ramps[] = {6, 4, 4, 3, 2, 1};
    for (int c = 0; c <= 5; c++) {
        EXPECT_EQ(drip_column_height(c), left_heights[c]) << "column " << c;
        EXPECT_EQ(drip_column_ramp(c), left_ramps[c]) << "column " << c;
    }
    EXPECT_EQ(drip_column_height(6), 0.0f);
    EXPECT_EQ(drip_column_height(639), 0.0f);
    EXPECT_EQ(drip_source_slot(0)->x, 0);

    spawn_fed_ooze(ooze_draws(640 * 50 + 639, 6));
    const float right_heights[] = {0.5714286f, 1.1428572f, 1.7142857f, 2.2857144f, 2.857143f, 3.4285715f, 4.0f};
    const int right_ramps[] = {0, 1, 2, 3, 4, 7, 6}; // columns 633..639
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(drip_column_height(633 + i), right_heights[i]) << "column " << 633 + i;
        EXPECT_EQ(drip_column_ramp(633 + i), right_ramps[i]) << "column " << 633 + i;
    }
    EXPECT_EQ(drip_column_height(632), 0.0f);
    EXPECT_EQ(drip_column_height(6), 0.0f);
    EXPECT_EQ(drip_source_slot(1)->x, 639);
    EXPECT_EQ(drip_source_slot(1)->half_width, 6);
}

TEST_F(drips, overlapping_oozes_add_heights_and_the_later_one_sets_ramp_and_age) {
    spawn_fed_ooze(ooze_draws(100, 3));
    drips_update_columns(DT);
    // Half width 2 adds 1/3, 2/3, 1, 2/3, 1/3 to columns 100 to 104, so column 101 ends at 3 +
    // 2/3. Column 105 lies outside both oozes and still has age DT: empty columns age too.
    spawn_fed_ooze(ooze_draws(102, 2, LOWEST_DRAW)); // amount 1 px

    struct column_case {
        int column;
        float height;
        int ramp;
        float age;
    };
    const column_case cases[] = {
        {97, 1.0f, 1, DT},       {98, 2.0f, 3, DT},       {99, 3.0f, 7, DT},  {100, 4.0f + 1.0f / 3.0f, 2, 0.0f},
        {101, 3.6666667f, 7, 0.0f}, {102, 3.0f, 6, 0.0f}, {103, 1.6666667f, 4, 0.0f}, {104, 1.0f / 3.0f, 2, 0.0f},
        {105, 0.0f, 0, DT},
    };
    for (const column_case &c : cases) {
        EXPECT_FLOAT_EQ(drip_column_height(c.column), c.height) << "column " << c.column;
        EXPECT_EQ(drip_column_ramp(c.column), c.ramp) << "column " << c.column;
        EXPECT_EQ(drip_column_age(c.column), c.age) << "column " << c.column;
    }
}

namespace {
// The n-th ooze of the run lands on column n % 640, every other draw is the lowest.
int ring_draws;
// Relies on five draws for each ooze: draws 0, 5, 10 and so on become columns 0, 1, 2. The test
// zeroes ring_draws before its first ooze, or the columns would be shifted.
int ring_draw(void) {
    int draw = ring_draws % 5 == 0 ? (ring_draws / 5) % 640 : LOWEST_DRAW;
    ring_draws++;
    return draw;
}
} // namespace

TEST_F(drips, the_ring_of_sources_wraps_onto_the_oldest) {
    ring_draws = 0;
    random_set_source(ring_draw);
    for (int n = 0; n < 160; n++) spawn_ooze();
    EXPECT_EQ(drip_sources_in_use(), 160);
    EXPECT_EQ(drip_source_next(), 0);
    EXPECT_EQ(drip_source_slot(159)->x, 159);

    // The leftover 2.5 shows that reuse starts a slot over: ooze number 161 lands on column 160,
    // takes slot 0 and must set the size back to 0. The count stays at 160 while the next index
    // moves on to 1.
    set_size(drip_source_slot(0), 2.5f);
    spawn_ooze();
    EXPECT_EQ(drip_sources_in_use(), 160);
    EXPECT_EQ(drip_source_next(), 1);
    EXPECT_EQ(drip_source_slot(0)->x, 160);
    EXPECT_EQ(drip_source_slot(0)->size, 0.0f);
    EXPECT_EQ(drip_source_slot(1)->x, 1);
}

TEST_F(drips, a_rising_surface_pulls_the_drip_up_and_a_falling_one_leaves_it) {
    drip_set_column(320, 60.5f, 0.0f, 0);
    drip_set_column(321, 20.5f, 0.0f, 0);
    // Row 40 lies between the two tips at 60 and 20. The assertions make sure that the computed
    // surface rows really separate them before the pull is checked.
    place_pool(440.0f); // rest line at row 40
    int risen = pool_surface_y(320);
    ASSERT_LT(risen, 60);
    ASSERT_GT(pool_surface_y(321), 21);
    drips_update_columns(DT);
    EXPECT_EQ(drip_column_height(320), (float)risen);
    EXPECT_EQ(drip_tip_y(320), risen);
    EXPECT_EQ(drip_column_height(321), 20.5f); // above the surface: left alone
    EXPECT_EQ(drip_tip_y(321), 20);

    place_pool(0.0f);
    ASSERT_GT(pool_surface_y(320), 400);
    // The pull cut the height itself to the surface row, so nothing remains of the old 60.5 to
    // come back when the pool sinks.
    drips_update_columns(DT);
    EXPECT_EQ(drip_column_height(320), (float)risen);
    EXPECT_EQ(drip_tip_y(320), risen);
}

TEST_F(drips, a_pool_above_the_top_edge_leaves_no_tips) {
    for (int x = 0; x < 640; x++) drip_set_column(x, 3.0f, 0.0f, 0);
    // The columns take on the negative surface row as their height. Such a height counts as no
    // drip, so the tips are -1 and not the negative row.
    place_pool(488.0f); // rest line at row -8, every surface row above the screen
    drips_update_columns(DT);
    for (int x = 0; x < 640; x++) {
        int s = pool_surface_y(x);
        ASSERT_LT(s, 0) << "column " << x;
        ASSERT_EQ(drip_column_height(x), (float)s) << "column " << x;
        ASSERT_EQ(drip_tip_y(x), -1) << "column " << x;
    }
    EXPECT_EQ(drips_lowest_tip(), -1);
}

TEST_F(drips, a_source_close_to_the_surface_pauses_until_the_surface_falls) {
    place_pool(400.0f); // rest line at row 80
    spawn_fed_ooze(ooze_draws(100, 2));
    int s = pool_surface_y(100);
    drip_set_column(100, (float)(s - 3), 0.0f, 6);
    drips_update_columns(DT);
    ASSERT_EQ(drip_tip_y(100), s - 3);
    const drip_source *source = drip_source_slot(0);
    // A tip three rows above the surface is too close, since a source needs five. With an empty
    // feed a draw would fail the test, so the paused source must not try a release either.
    feed({});
    drips_update_sources(DT);
    EXPECT_EQ(source->size, 0.0f);

    place_pool(-100.0f);
    drips_update_columns(DT);
    drips_update_sources(DT);
    EXPECT_EQ(drip_tip_y(100), s - 3);
    // One tick at rate 0.8 adds 0.8 / 60 = 0.01333.
    EXPECT_EQ(source->size, 0.0133333346f);
}

TEST_F(drips, one_draw_per_tick_and_an_ooze_below_the_chance) {
    struct tick_case {
        int draw;
        bool ooze;
    };
    // random_unit is the draw over 32767, so 1802 gives 0.05499 and 1803 gives 0.05502, with the
    // chance for a tick of 1/60 s between them. The chance is drawn first; the five ooze draws
    // follow only on success.
    const tick_case cases[] = {{LOWEST_DRAW, true}, {1802, true}, {1803, false}, {HIGHEST_DRAW, false}};
    for (const tick_case &c : cases) {
        SCOPED_TRACE(c.draw);
        int sources = drip_sources_in_use();
        std::vector<int> draws = {c.draw};
        if (c.ooze) {
            std::vector<int> ooze = ooze_draws(500, 2);
            draws.insert(draws.end(), ooze.begin(), ooze.end());
        }
        feed(draws);
        drips_update(DT);
        EXPECT_EQ(draws_taken(), draws.size());
        EXPECT_EQ(drip_sources_in_use(), sources + (c.ooze ? 1 : 0));
    }
}

TEST_F(drips, an_ooze_grows_its_source_in_the_same_tick) {
    std::vector<int> draws = {LOWEST_DRAW};
    std::vector<int> ooze = ooze_draws(250, 4);
    draws.insert(draws.end(), ooze.begin(), ooze.end());
    feed(draws);
    // The tick has to run the ooze, then the columns, then the sources. With the sources before
    // the columns there would be no tip at column 250 yet, and the size would stay 0.
    drips_update(DT);
    EXPECT_EQ(drip_tip_y(250), 4);
    EXPECT_EQ(drip_source_slot(0)->size, 0.0133333346f);
}

TEST_F(drips, hanging_radius_stretches_past_six_tenths_of_the_threshold) {
    struct radius_case {
        float size, threshold, radius;
    };
    // The body radius is 0.65 of the size. Past 60 % of the threshold it is multiplied by a factor
    // that rises linearly from 1 to 2.5 at the threshold: 4 * 0.65 * 2.5 = 6.5. The factor is not
    // capped there, so size 3.50333 over 3.5 gives a little more than 2.5 and radius 5.701.
    const radius_case cases[] = {
        {4.0f, 4.0f, 6.49999952f},        // just under 2.5 body radii at the threshold
        {4.6f, 4.6f, 7.47499895f},
        {2.0f, 4.0f, 1.29999995f},        // below 60 %: the body radius
        {3.0f, 5.0f, 1.94999993f},        // at 60 %: still the body radius
        {3.50333333f, 3.5f, 5.70104885f}, // past the threshold by one step's growth
        {3.51333332f, 3.5f, 5.74179029f}, // one ulp below what a double 0.4 in the stretch gives
        {0.0f, 3.5f, 0.0f},
    };
    for (const radius_case &c : cases) {
        drip_source s = {0, 2, c.size, c.threshold, 0.5f};
        EXPECT_EQ(drip_drop_radius(&s), c.radius) << "size " << c.size << " threshold " << c.threshold;
    }
}

TEST_F(drips, a_source_is_active_only_five_rows_or_more_above_the_surface) {
    place_pool(400.0f); // rest line at row 80
    struct active_case {
        int rows_above_surface; // 0 means the height is given directly
        float height;
        int active;
    };
    // Two rules are tried: the tip is at least five rows above the surface, and at row 2 or
    // further down. Height 1.5 gives tip 1 and fails, 2.0 passes, and 0.5 has no tip at all.
    const active_case cases[] = {
        {4, 0.0f, 0}, {5, 0.0f, 1}, {0, 1.5f, 0}, {0, 2.0f, 1}, {0, 0.5f, 0},
    };
    int x = 100;
    for (const active_case &c : cases) {
        float height = c.rows_above_surface ? (float)(pool_surface_y(x) - c.rows_above_surface) : c.height;
        drip_set_column(x, height, 0.0f, 0);
        x += 50;
    }
    drips_update_columns(DT);
    x = 100;
    for (const active_case &c : cases) {
        drip_source s = {x, 2, 1.0f, 4.0f, 0.5f};
        EXPECT_EQ(drip_source_active(&s), c.active)
            << "column " << x << " tip " << drip_tip_y(x) << " surface " << pool_surface_y(x);
        x += 50;
    }
}

namespace {
// Two sources on columns 100 and 300, each with a tip at row 4, threshold 3.5 and rate 0.8.
void open_two_sources() {
    // Both get the lowest threshold and the highest rate, so equal sizes fall due in the same
    // tick. Without the column update the sources would have no tip and stay inactive.
    spawn_fed_ooze(ooze_draws(100, 2));
    spawn_fed_ooze(ooze_draws(300, 2));
    drips_update_columns(DT);
}
} // namespace

TEST_F(drips, only_the_lowest_slot_releases_in_a_tick) {
    open_two_sources();
    const drip_source *first = drip_source_slot(0);
    const drip_source *second = drip_source_slot(1);
    // Both sizes grow to 3.49 + 0.01333 = 3.50333, past the threshold. Slot 0 releases and uses up
    // the tick; slot 1 is cut back to exactly 3.5 and goes in the next tick with 3.51333.
    set_size(first, 3.49f);
    set_size(second, 3.49f);

    feed({LOWEST_DRAW, HIGHEST_DRAW, HIGHEST_DRAW}); // streak, no satellite, threshold 5
    drips_update_sources(DT);
    EXPECT_EQ(draws_taken(), 3u);
    EXPECT_EQ(first->size, 0.0f);
    EXPECT_EQ(first->threshold, 5.0f);
    EXPECT_EQ(second->size, 3.5f); // held at exactly its threshold
    EXPECT_EQ(second->threshold, 3.5f);

    const body *drop = drop_slot(0);
    EXPECT_TRUE(drop->active);
    EXPECT_EQ(drop->x, 100.0f);
    // The tip row 4 plus the hanging radius 5.70105, which comes from the size after this tick's
    // growth.
    EXPECT_EQ(drop->y, 9.70104885f);
    EXPECT_EQ(drop->vy, 0.0f);
    EXPECT_EQ(drop->size, 3.50333333f);
    EXPECT_EQ(drop->on_wall, 1);
    EXPECT_FALSE(drop_slot(1)->active);

    feed({HIGHEST_DRAW, LOWEST_DRAW, LOWEST_DRAW}); // falling, satellite, threshold 3.5
    drips_update_sources(DT);
    EXPECT_EQ(draws_taken(), 3u);
    EXPECT_EQ(first->size, 0.0133333346f);
    EXPECT_EQ(second->size, 0.0f);
    EXPECT_EQ(second->threshold, 3.5f);

    const body *main_drop = drop_slot(1);
    const body *satellite = drop_slot(2);
    EXPECT_TRUE(main_drop->active);
    EXPECT_EQ(main_drop->x, 300.0f);
    EXPECT_EQ(main_drop->y, 9.74179077f);
    EXPECT_EQ(main_drop->size, 3.51333332f);
    EXPECT_EQ(main_drop->on_wall, 0);
    EXPECT_TRUE(satellite->active);
    EXPECT_EQ(satellite->x, 300.0f);
    // The satellite hangs at 0.4 of the radius, 4 + 0.4 * 5.74179 = 6.29672, and has a quarter of
    // the size, 3.51333 / 4 = 0.87833.
    EXPECT_EQ(satellite->y, 6.29671621f);
    EXPECT_EQ(satellite->size, 0.878333330f);
    EXPECT_EQ(satellite->on_wall, 0);
}

TEST_F(drips, a_sum_just_short_of_the_threshold_waits_though_it_rounds_onto_it) {
    open_two_sources();
    const drip_source *s = drip_source_slot(0);
    set_threshold(s, 4.00003052f);
    // The sum is compared with the threshold before it is rounded to a float for storing. The
    // stored size therefore equals the threshold although nothing was released, and the next
    // tick's growth passes it.
    set_size(s, 3.98669696f); // plus 0.8 / 60 falls short of the threshold by 2.2e-8
    feed({});
    drips_update_sources(DT);
    EXPECT_EQ(s->size, 4.00003052f);
    EXPECT_FALSE(drop_slot(0)->active);

    feed({HIGHEST_DRAW, HIGHEST_DRAW, HIGHEST_DRAW});
    drips_update_sources(DT);
    EXPECT_EQ(draws_taken(), 3u);
    EXPECT_EQ(s->size, 0.0f);
    EXPECT_TRUE(drop_slot(0)->active);
}

TEST_F(drips, the_streak_and_satellite_chances) {
    struct release_case {
        int streak_draw, satellite_draw;
        int on_wall;
        bool satellite;
    };
    const release_case cases[] = {
        {13106, 16383, 1, true},   // 0.39997 and 0.49998
        {13107, 16384, 0, false},  // 0.40001 and 0.50002
    };
    for (const release_case &c : cases) {
        SCOPED_TRACE(c.streak_draw);
        drops_init();
        // With all slots free, the release lands in slot 0 and its satellite in slot 1, whatever
        // the previous case left behind.
        const body free_drop{};
        for (int slot = 0; slot < DROP_SLOTS; slot++) drop_set(slot, &free_drop);
        spawn_fed_ooze(ooze_draws(400, 2));
        drips_update_columns(DT);
        const drip_source *s = drip_source_slot(drip_sources_in_use() - 1);
        set_size(s, s->threshold);
        // Only one source releases in a tick and the lowest slot goes first, so the sources of
        // earlier cases are set to 0 to keep them from taking the turn and the fed draws.
        for (int k = 0; k < drip_sources_in_use() - 1; k++) set_size(drip_source_slot(k), 0.0f);
        feed({c.streak_draw, c.satellite_draw, LOWEST_DRAW});
        drips_update_sources(DT);
        EXPECT_EQ(draws_taken(), 3u);
        EXPECT_EQ(drop_slot(0)->on_wall, c.on_wall);
        EXPECT_EQ(drop_slot(1)->active != 0, c.satellite);
    }
}

TEST_F(drips, the_satellite_hangs_at_a_single_precision_four_tenths_of_the_radius) {
    // A threshold high in its range, where a double 0.4 would put the satellite one ulp higher.
    spawn_fed_ooze(ooze_draws(100, 2, HIGHEST_DRAW, 30368));
    drips_update_columns(DT);
    ASSERT_EQ(drip_tip_y(100), 4);
    const drip_source *s = drip_source_slot(0);
    // Thresholds range from 3.5 to 5, so the draw gives 3.5 + 1.5 * 30368 / 32767 = 4.89018.
    ASSERT_EQ(s->threshold, 4.89017916f);
    set_size(s, s->threshold);
    feed({HIGHEST_DRAW, LOWEST_DRAW, LOWEST_DRAW}); // falling, satellite, threshold 3.5
    drips_update_sources(DT);
    EXPECT_EQ(draws_taken(), 3u);
    EXPECT_EQ(drop_slot(0)->y, 12.0007963f);
    EXPECT_EQ(drop_slot(0)->size, 4.90351248f);
    EXPECT_EQ(drop_slot(1)->y, 7.20031881f);
    EXPECT_EQ(drop_slot(1)->size, 1.22587812f);
}

TEST_F(drips, a_release_with_every_drop_in_use_still_resets_the_source) {
    open_two_sources();
    for (int slot = 0; slot < DROP_SLOTS; slot++) spawn_drop(1.0f, 1.0f, 0.0f, 2.0f, 0);
    ASSERT_TRUE(drop_slot(DROP_SLOTS - 1)->active);
    const drip_source *s = drip_source_slot(0);
    set_size(s, 3.49f);
    // The three draws are taken and the source starts over even though no slot is free; the new
    // drop and its satellite are lost. The x of 1.0 in each slot shows that no drop was
    // overwritten.
    feed({LOWEST_DRAW, LOWEST_DRAW, HIGHEST_DRAW});
    drips_update_sources(DT);
    EXPECT_EQ(draws_taken(), 3u);
    EXPECT_EQ(s->size, 0.0f);
    EXPECT_EQ(s->threshold, 5.0f);
    for (int slot = 0; slot < DROP_SLOTS; slot++) ASSERT_EQ(drop_slot(slot)->x, 1.0f) << "slot " << slot;
}

TEST_F(drips, a_source_grows_only_while_its_column_is_ten_seconds_fresh) {
    open_two_sources();
    struct age_case {
        float age;
        float size_after;
    };
    // 10.000001 is the next float above 10, so the limit itself still counts as fresh. The columns
    // are not updated in the loop, as that would add DT to the age under test.
    const age_case cases[] = {{10.0f, 1.0133333f}, {10.000001f, 1.0f}, {25.0f, 1.0f}};
    for (const age_case &c : cases) {
        const drip_source *s = drip_source_slot(0);
        set_size(s, 1.0f);
        set_size(drip_source_slot(1), 0.0f);
        drip_set_column(100, 4.0f, c.age, 6);
        feed({});
        drips_update_sources(DT);
        EXPECT_FLOAT_EQ(s->size, c.size_after) << "age " << c.age;
    }
}

TEST_F(drips, an_inactive_source_neither_grows_nor_draws) {
    spawn_fed_ooze(ooze_draws(100, 2));
    drip_set_column(100, 1.5f, 0.0f, 6); // tip at row 1
    drips_update_columns(DT);
    const drip_source *s = drip_source_slot(0);
    set_size(s, 3.0f);
    feed({});
    drips_update_sources(DT);
    EXPECT_EQ(s->size, 3.0f);

    // Size 3.0 would give a visible blob, so the black area around column 100 shows that the
    // drawing skips an inactive source.
    BITMAP *bmp = make_test_bitmap(640, 32);
    ASSERT_NE(bmp, nullptr);
    drips_draw(bmp);
    for (int y = 0; y < 32; y++) {
        for (int x = 90; x < 110; x++) ASSERT_EQ(getpixel(bmp, x, y), 0) << x << "," << y;
    }
    destroy_bitmap(bmp);
}

namespace {
const rgb_value STRING_RGB = {75, 0, 2};
const rgb_value BLOB_RGB = {130, 6, 4};
const rgb_value HIGHLIGHT_RGB = {175, 60, 50};

// One letter per row of column x from row first_row down: '.' untouched, 'S' string, 'B' blob, 'H' highlight.
std::string column_pattern(BITMAP *bmp, int x, int first_row, int rows) {
    std::string out;
    for (int y = first_row; y < first_row + rows; y++) {
        rgb_value v = pixel_rgb(bmp, x, y);
        if (getpixel(bmp, x, y) == 0) out += '.';
        else if (v == STRING_RGB) out += 'S';
        else if (v == BLOB_RGB) out += 'B';
        else if (v == HIGHLIGHT_RGB) out += 'H';
        else out += '?';
    }
    return out;
}
} // namespace

TEST_F(drips, forming_drops_hang_on_their_strings) {
    struct draw_case {
        float size, threshold;
        const char *column; // rows tip - 2 to tip + 11 at the source's column
    };
    // Size 4 hangs 6.5 below tip row 4, so the centre is row 10, and the body radius 2.6 is drawn
    // as 3: the blob covers rows 7 to 13 and leaves string rows 4 to 6 visible. Size 1 has radius
    // 0.65, drawn as 1 around row 4 with the highlight on the centre. Size 0.7 has 0.455 and is
    // skipped, string included.
    const draw_case cases[] = {
        {4.0f, 4.0f, "..SSSBBBBBBB.."}, // radius 3, centre 6 rows down, a 7-pixel string under the blob
        {1.0f, 4.0f, ".BHB.........."}, // the blob sits on the tip, the string is the tip pixel
        {0.7f, 4.0f, ".............."}, // body radius below 0.5: nothing drawn
    };
    spawn_fed_ooze(ooze_draws(100, 2));
    drips_update_columns(DT);
    ASSERT_EQ(drip_tip_y(100), 4);
    for (const draw_case &c : cases) {
        const drip_source *s = drip_source_slot(0);
        set_size(s, c.size);
        set_threshold(s, c.threshold);
        BITMAP *bmp = make_test_bitmap(640, 32);
        ASSERT_NE(bmp, nullptr);
        drips_draw(bmp);
        EXPECT_EQ(column_pattern(bmp, 100, 2, 14), c.column) << "size " << c.size;
        destroy_bitmap(bmp);
    }
}

TEST_F(drips, the_full_drop_has_its_highlight_up_left_and_a_held_drop_is_still_drawn) {
    spawn_fed_ooze(ooze_draws(100, 2));
    drips_update_columns(DT);
    const drip_source *s = drip_source_slot(0);
    set_size(s, 4.0f);
    set_threshold(s, 4.0f);
    drip_set_column(100, 4.0f, 30.0f, 6); // too old to grow, still drawn
    BITMAP *bmp = make_test_bitmap(640, 32);
    ASSERT_NE(bmp, nullptr);
    drips_draw(bmp);
    // The centre is column 100, row 10, so the highlight sits one pixel up and one left, outside
    // the column that column_pattern reads in the test above.
    EXPECT_EQ(pixel_rgb(bmp, 99, 9), HIGHLIGHT_RGB);
    EXPECT_EQ(pixel_rgb(bmp, 97, 10), BLOB_RGB);
    EXPECT_EQ(pixel_rgb(bmp, 103, 10), BLOB_RGB);
    EXPECT_EQ(getpixel(bmp, 96, 10), 0);
    EXPECT_EQ(getpixel(bmp, 104, 10), 0);
    destroy_bitmap(bmp);
}

TEST_F(drips, a_later_source_on_the_same_column_draws_over_an_earlier_one) {
    spawn_fed_ooze(ooze_draws(100, 2));
    spawn_fed_ooze(ooze_draws(100, 2, LOWEST_DRAW));
    drips_update_columns(DT);
    // The second ooze adds 1 px, so both sources hang from row 5. Slot 0 draws its string over
    // rows 5 to 11 and its blob over rows 8 to 14; slot 1 then covers rows 4 to 6. In the opposite
    // order the string would show at rows 5 and 6.
    ASSERT_EQ(drip_tip_y(100), 5);
    set_size(drip_source_slot(0), 4.0f);
    set_threshold(drip_source_slot(0), 4.0f);
    set_size(drip_source_slot(1), 1.0f);
    set_threshold(drip_source_slot(1), 4.0f);
    BITMAP *bmp = make_test_bitmap(640, 32);
    ASSERT_NE(bmp, nullptr);
    drips_draw(bmp);
    EXPECT_EQ(column_pattern(bmp, 100, 3, 14), ".BHBSBBBBBBB..");
    destroy_bitmap(bmp);
}
