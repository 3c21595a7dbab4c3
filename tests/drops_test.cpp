#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

#include "allegro_env.h"
#include "drops.h"
#include "drops_testing.h"
#include "fed_draws.h"
#include "pixels.h"
#include "pool.h"
#include "pool_testing.h"
#include "splashes_testing.h"

namespace {

const float STEP = 1.0f / 120.0f; // the scene's drop step

void clear_drops(void) {
    const body free_record{};
    for (int i = 0; i < DROP_SLOTS; i++) drop_set(i, &free_record);
}

// A drop in slot 0 with every field chosen.
void place_drop(float x, float y, float vx, float vy, float size, float age, int on_wall) {
    clear_drops();
    const body b{x, y, vx, vy, size, age, on_wall, -1};
    drop_set(0, &b);
}

// The pool at its rest line, its surface rows computed once.
void pool_at_rest(void) {
    pool_init();
    pool_update(0.0f, 1.0f / 60.0f);
}

// One step of a wall streak as drops_update takes it: the record alone in its slot, over a
// pool at rest and far from the edges, so that only the streak's own step acts on it.
body step_streak(const body &b, int slot) {
    pool_at_rest();
    clear_drops();
    drop_set(slot, &b);
    drops_update(STEP);
    return *drop_slot(slot);
}

const rgb_value BLACK{0, 0, 0};
const rgb_value DROP{130, 6, 4};
const rgb_value TRAIL{75, 0, 2};
const rgb_value HIGHLIGHT{175, 60, 50};

} // namespace

TEST(spawn_drop, takes_a_free_record_with_its_kind_and_drops_requests_when_full) {
    clear_drops();
    body taken{};
    taken.active = -1;
    drop_set(0, &taken);
    spawn_drop(12.5f, 30.0f, -300.0f, 1.8f, 1);
    const body *b = drop_slot(1);
    EXPECT_EQ(b->active, -1);
    EXPECT_EQ(b->on_wall, 1);
    EXPECT_EQ(b->x, 12.5f);
    EXPECT_EQ(b->y, 30.0f);
    EXPECT_EQ(b->vx, 0.0f);
    EXPECT_EQ(b->vy, -300.0f);
    EXPECT_EQ(b->size, 1.8f);

    for (int i = 0; i < DROP_SLOTS; i++) spawn_drop((float)i, 0, 0, 4.0f, 0);
    body before[DROP_SLOTS];
    for (int i = 0; i < DROP_SLOTS; i++) before[i] = *drop_slot(i);
    spawn_drop(1.0f, 2.0f, 3.0f, 4.0f, 1);
    for (int i = 0; i < DROP_SLOTS; i++)
        EXPECT_EQ(std::memcmp(&before[i], drop_slot(i), sizeof(body)), 0) << "slot " << i;
}

TEST(update_streak, first_step_speed_and_drift_by_slot) {
    // From (0, 100) at rest, size 4, age 0, with the sideways draw at its top (r = 1).
    // Near x = 0 the drift shows whether x moved with vx before or after its rounding.
    struct streak_case { int slot; float x, y, vx, vy, size; } cases[] = {
        {0, 0.0037500003818422556f, 100.09062194824219f, 0.45000001788139343f, 10.875f, 3.9989125728607178f},
        {1, 0.006987500470131636f, 100.40554809570312f, 0.8384999632835388f, 48.66602325439453f, 3.995133399963379f},
        {2, 0.01022500079125166f, 100.63030242919922f, 1.227000117301941f, 75.63645935058594f, 3.992436408996582f},
        {3, 0.004712500609457493f, 100.1340560913086f, 0.565500020980835f, 16.086889266967773f, 3.9983913898468018f},
        {100, 0.0037500003818422556f, 100.05044555664062f, 0.45000001788139343f, 6.053427696228027f, 3.999394655227661f},
        {255, 0.006812500301748514f, 100.09163665771484f, 0.8174999952316284f, 10.996763229370117f, 3.9989004135131836f},
    };
    for (const streak_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot);
        fed_draws draws{32767};
        const body b = step_streak(body{0.0f, 100.0f, 0, 0, 4.0f, 0, 1, -1}, c.slot);
        EXPECT_EQ(fed_draws_taken(), 1);
        EXPECT_EQ(b.vy, c.vy);
        EXPECT_EQ(b.vx, c.vx);
        EXPECT_EQ(b.x, c.x);
        EXPECT_EQ(b.y, c.y);
        EXPECT_EQ(b.size, c.size);
        EXPECT_EQ(b.age, STEP);
        EXPECT_EQ(b.active, -1);
    }
}

TEST(update_streak, the_drift_damps_the_old_drift_and_the_push_together) {
    // Slot 0 drifting left at 3 px/s, pushed further left by the lowest draw (r = -1).
    fed_draws draws{0};
    const body b = step_streak(body{200.0f, 100.0f, -3.0f, 0, 4.0f, 0, 1, -1}, 0);
    EXPECT_EQ(b.vx, -3.1499998569488525f);
    EXPECT_EQ(b.x, 199.9737548828125f);
    EXPECT_EQ(b.vy, 10.875f);
}

TEST(update_streak, ends_once_its_size_falls_below_one) {
    // Slot 27 is the fastest (99.3 px/s); from size 1.0 one step loses about 0.01.
    struct end_case { int slot; float size; bool ends; } cases[] = {
        {27, 1.0f, true}, {0, 0.5f, true}, {0, -1.0f, true}, {0, 1.5f, false},
    };
    for (const end_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << ", size " << c.size);
        const body b = step_streak(body{100.0f, 100.0f, 0, 0, c.size, 0, 1, -1}, c.slot);
        EXPECT_EQ(b.active != 0, !c.ends);
    }
}

TEST(drops_update, horizontal_bounds_after_the_motion) {
    pool_at_rest();
    struct bounds_case { float x; bool stays; } cases[] = {
        {640.0f, false}, {639.99f, true}, {-0.0f, true}, {-0.001f, false}, {0.0f, true},
        {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const bounds_case &c : cases) {
        place_drop(c.x, 100.0f, 0, 0, 4.0f, 0, 0);
        drops_update(STEP);
        EXPECT_EQ(drop_slot(0)->active != 0, c.stays) << "x " << c.x;
    }
}

TEST(drops_update, a_drop_lands_when_it_reaches_its_columns_surface) {
    pool_at_rest();
    const int column = 300;
    const float surface = (float)pool_surface_y(column);
    // With a zero step nothing moves, so y is tested exactly as placed.
    struct landing_case { float y; bool lands; } cases[] = {
        {surface, true}, {surface + 3.0f, true}, {surface - 0.5f, false},
    };
    for (const landing_case &c : cases) {
        place_drop(column + 0.75f, c.y, 0, 200.0f, 4.0f, 0, 0);
        drops_update(0.0f);
        EXPECT_EQ(drop_slot(0)->active == 0, c.lands) << "y " << c.y << " over surface " << surface;
    }
}

TEST(drops_update, steps_every_active_drop_by_its_kind) {
    pool_at_rest();
    clear_drops();
    spawn_drop(100.0f, 100.0f, 0, 4.6f, 0);
    spawn_drop(200.0f, 100.0f, 0, 4.0f, 1);
    fed_draws draws{32767};
    drops_update(STEP);
    EXPECT_EQ(drop_slot(0)->vy, 40.875003814697266f);
    EXPECT_EQ(drop_slot(1)->vy, 48.66602325439453f) << "slot 1 as a wall streak";
    EXPECT_EQ(drop_slot(1)->vx, 0.8384999632835388f);
    EXPECT_EQ(fed_draws_taken(), 1) << "one sideways draw for the one streak";
}

TEST(drops_update, streaks_take_their_sideways_draws_in_slot_order) {
    pool_at_rest();
    clear_drops();
    spawn_drop(100.0f, 100.0f, 0, 4.0f, 1);
    spawn_drop(200.0f, 100.0f, 0, 4.0f, 1);
    fed_draws draws{0, 32767}; // slot 0 pushed left, slot 1 right
    drops_update(STEP);
    EXPECT_LT(drop_slot(0)->vx, 0.0f);
    EXPECT_GT(drop_slot(1)->vx, 0.0f);
}

TEST(drops_draw, trail_length_follows_the_speed) {
    drops_init();
    const float below_240 = std::nextafter(240.0f, 0.0f);
    // A size-0.5 drop is a single pixel, so the trail shows above it.
    struct trail_case { float vy; int length; } cases[] = {
        {240.0f, 2}, {below_240, 0}, {1000.0f, 8}, {-500.0f, 0}, {99.3f, 0},
    };
    for (const trail_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "vy " << c.vy);
        BITMAP *bmp = make_test_bitmap(40, 40);
        place_drop(20.5f, 30.9f, 0, c.vy, 0.5f, 2.0f, 0);
        drops_draw(bmp);
        EXPECT_EQ(pixel_rgb(bmp, 20, 30), DROP);
        for (int i = 1; i <= c.length; i++) EXPECT_EQ(pixel_rgb(bmp, 20, 30 - i), TRAIL) << "row " << 30 - i;
        EXPECT_EQ(pixel_rgb(bmp, 20, 30 - c.length - 1), BLACK);
        EXPECT_EQ(count_lit(bmp), c.length + 1);
        destroy_bitmap(bmp);
    }
}

TEST(drops_draw, a_fresh_drop_wobbles) {
    drops_init();
    struct wobble_case { float age; int rx, ry; } cases[] = {
        {0.0f, 3, 3}, {1.0f / 24.0f, 3, 2}, {1.0f / 12.0f, 3, 3}, {1.0f / 8.0f, 2, 3}, {1.0f, 3, 3},
    };
    for (const wobble_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.age);
        BITMAP *bmp = make_test_bitmap(40, 40);
        place_drop(20.2f, 20.7f, 0, 0, 4.0f, c.age, 0);
        drops_draw(bmp);
        EXPECT_EQ(lit_run(bmp, 20, 20, 1, 0), 2 * c.rx + 1);
        EXPECT_EQ(lit_run(bmp, 20, 20, 0, 1), 2 * c.ry + 1);
        EXPECT_EQ(pixel_rgb(bmp, 20, 20), DROP);
        EXPECT_EQ(pixel_rgb(bmp, 20 - c.rx / 2, 20 - c.ry / 2), HIGHLIGHT);
        destroy_bitmap(bmp);
    }
}

TEST(drops_draw, walks_slots_upward_and_skips_free_records) {
    drops_init();
    BITMAP *bmp = make_test_bitmap(40, 40);
    clear_drops();
    spawn_drop(20.0f, 20.0f, 0, 0.5f, 0);      // slot 0: one pixel at (20, 20)
    spawn_drop(20.0f, 24.0f, 1000.0f, 0.5f, 0); // slot 1: its trail covers (20, 16..23)
    spawn_drop(5.0f, 5.0f, 0, 0.5f, 0);
    body freed = *drop_slot(2), first = *drop_slot(0), second = *drop_slot(1);
    freed.active = 0;
    first.age = second.age = 2.0f;
    drop_set(2, &freed);
    drop_set(0, &first);
    drop_set(1, &second);
    drops_draw(bmp);
    EXPECT_EQ(pixel_rgb(bmp, 20, 20), TRAIL);
    EXPECT_EQ(pixel_rgb(bmp, 5, 5), BLACK);
    destroy_bitmap(bmp);
}

namespace {

const rgb_value STAINED_ONCE{31, 0, 1};  // one 0.35 stain on the black wall
const rgb_value STAINED_TWICE{51, 0, 2};

// Which of the columns x0..x0+n-1 of a row are stained, as a string of '#' and '.'.
std::string stained_columns(int y, int x0, int n) {
    std::string s;
    for (int x = x0; x < x0 + n; x++) s += wall_rgb(x, y) == BLACK ? '.' : '#';
    return s;
}

} // namespace

TEST(stain_streak, band_width_follows_the_size) {
    struct band_case { float size; const char *columns; } cases[] = {
        // columns 97..103, the band's x at 100
        {0.5f, "...#..."}, {2.0f, "...#..."}, {2.2f, "..##..."}, {3.5f, "..###.."},
        {4.5f, ".####.."}, {6.0f, ".#####."},
    };
    int row = 10;
    for (const band_case &c : cases) {
        stain_streak(100, row, row, c.size);
        EXPECT_EQ(stained_columns(row, 97, 7), c.columns) << "size " << c.size;
        EXPECT_EQ(wall_rgb(100, row), STAINED_ONCE);
        EXPECT_EQ(stained_columns(row - 1, 97, 7), ".......");
        EXPECT_EQ(stained_columns(row + 1, 97, 7), ".......");
        row += 3;
    }
}

TEST(stain_streak, rows_inclusive_and_clipped_to_the_wall) {
    stain_streak(50, 20, 22, 2.0f);
    for (int y = 19; y <= 23; y++)
        EXPECT_EQ(wall_rgb(50, y), (y >= 20 && y <= 22) ? STAINED_ONCE : BLACK) << "row " << y;
    stain_streak(60, 30, 29, 2.0f); // no row when the end lies above the start
    EXPECT_EQ(wall_rgb(60, 30), BLACK);
    EXPECT_EQ(wall_rgb(60, 29), BLACK);
    // Bands over the edges stain only what lies on the wall.
    stain_streak(0, -5, 1, 4.5f);
    EXPECT_EQ(stained_columns(0, 0, 3), "##.");
    EXPECT_EQ(stained_columns(1, 0, 3), "##.");
    stain_streak(639, 478, 485, 4.5f);
    EXPECT_EQ(stained_columns(479, 636, 4), ".###");
    stain_streak(-1000000000, -1000000000, 1000000000, 1.0e30f);
}

TEST(update_streak, stains_every_row_it_passes_with_the_size_before_the_loss) {
    // Slot 1 from y 100.9 moves about 0.41 px, to row 101. Size 4.4 gives a band of 4,
    // the size after this step's loss (about 4.395) one of 3.
    fed_draws draws{16384};
    const body b = step_streak(body{300.0f, 100.9f, 0, 0, 4.4f, 0, 1, -1}, 1);
    ASSERT_EQ((int)b.y, 101);
    ASSERT_EQ((int)b.x, 300);
    EXPECT_EQ(stained_columns(99, 297, 6), "......");
    EXPECT_EQ(stained_columns(100, 297, 6), ".####.");
    EXPECT_EQ(stained_columns(101, 297, 6), ".####.");
    EXPECT_EQ(stained_columns(102, 297, 6), "......");
    step_streak(b, 1);
    EXPECT_EQ(wall_rgb(300, 101), STAINED_TWICE) << "the row where one step ends starts the next";
}

TEST(update_streak, a_streak_used_up_leaves_a_last_stain_below_its_band) {
    // Slot 27 (99.3 px/s) from size 1.0: one step of about 0.8 px brings it under 1.0.
    fed_draws draws{16384};
    const body b = step_streak(body{300.5f, 200.3f, 0, 0, 1.0f, 0, 1, -1}, 27);
    ASSERT_EQ((int)b.y, 201);
    EXPECT_EQ(b.active, 0);
    EXPECT_EQ(wall_rgb(300, 199), BLACK);
    EXPECT_EQ(wall_rgb(300, 200), STAINED_ONCE);
    EXPECT_EQ(wall_rgb(300, 201), STAINED_TWICE);
    EXPECT_EQ(wall_rgb(300, 202), STAINED_ONCE);
    EXPECT_EQ(wall_rgb(300, 203), BLACK);
    EXPECT_EQ(stained_columns(201, 298, 5), "..#..");
}

TEST(drops_update, a_streak_past_the_left_edge_stains_then_leaves) {
    pool_at_rest();
    clear_drops();
    spawn_drop(-0.4f, 100.0f, 0, 4.0f, 1);
    fed_draws draws{0}; // drift to the left
    drops_update(STEP);
    EXPECT_EQ(drop_slot(0)->active, 0);
    EXPECT_EQ(stained_columns(100, 0, 3), "##.") << "band around column 0, the truncated x";
}

TEST(drops_update, a_landing_hands_the_drops_x_the_surface_row_and_its_new_speed_to_the_impact) {
    pool_at_rest();
    const int column = 300;
    const float surface = (float)pool_surface_y(column);
    // From 1000 px/s one step brings it to 1037.5323 px/s and about 8.6 px lower.
    place_drop(column + 0.75f, surface - 0.5f, 0, 1000.0f, 4.0f, 0.5f, 0);
    drops_update(STEP);
    EXPECT_EQ(drop_slot(0)->active, 0);
    const splash_event *e = splash_event_slot(0);
    EXPECT_NE(e->active, 0) << "size 4 at about 2 x 500 px/s opens a splash";
    EXPECT_EQ(e->x, column);
    EXPECT_EQ(e->size, 4.0f);
    EXPECT_EQ(e->speed, 2.0750646591186523f) << "the speed after this step, over 500";
    const body *d = droplet_slot(0);
    EXPECT_NE(d->active, 0);
    EXPECT_EQ(d->x, column + 0.75f) << "the impact gets the x untruncated";
    EXPECT_EQ(d->y, surface - 1.0f) << "droplets start one row above the surface, not at the drop";
}

TEST(drops_update, a_drop_leaving_sideways_never_reaches_the_pool) {
    pool_at_rest();
    const float xs[] = {640.0f, -0.001f, 700.0f};
    for (float x : xs) {
        place_drop(x, 490.0f, 0, 1000.0f, 4.0f, 0.5f, 0);
        drops_update(STEP);
        EXPECT_EQ(drop_slot(0)->active, 0) << "x " << x;
    }
    EXPECT_EQ(splash_event_slot(0)->active, 0);
    EXPECT_EQ(droplet_slot(0)->active, 0);
}

TEST(drops_update, a_landing_raises_the_pool_by_the_drops_volume) {
    pool_at_rest();
    const float surface = (float)pool_surface_y(200);
    place_drop(200.5f, surface - 0.5f, 0, 1000.0f, 4.0f, 0.5f, 0);
    drops_update(STEP);
    ASSERT_EQ(drop_slot(0)->active, 0);
    EXPECT_NEAR(pool_level(), 0.052601, 1e-6);
}

TEST(drops_update, the_last_column_is_read_for_x_just_below_640) {
    pool_set_wave(639, -10.0f, 0.0f); // lifts column 639 above its neighbour
    pool_at_rest();
    const int s639 = pool_surface_y(639), s638 = pool_surface_y(638);
    ASSERT_LT(s639, s638);
    // A zero step keeps the drop where it is placed: on column 639's surface, above 638's.
    place_drop(639.99f, (float)s639, 0, 0, 4.0f, 0.5f, 0);
    drops_update(0.0f);
    EXPECT_EQ(drop_slot(0)->active, 0);
    EXPECT_GT(pool_level(), 0.0f);
}

TEST(drops_update, drops_freed_without_a_landing_add_no_volume) {
    pool_at_rest();
    struct freed_case { float x, y, size; int on_wall; } cases[] = {
        {640.0f, 490.0f, 4.0f, 0},  // sideways, under the surface
        {-0.001f, 490.0f, 4.0f, 0},
        {300.0f, 490.0f, 0.5f, 1},  // a streak used up under the surface
    };
    for (const freed_case &c : cases) {
        place_drop(c.x, c.y, 0, 0, c.size, 0, c.on_wall);
        drops_update(STEP);
        EXPECT_EQ(drop_slot(0)->active, 0) << "x " << c.x;
        EXPECT_EQ(pool_level(), 0.0f) << "x " << c.x;
    }
}

TEST(drops_update, a_streak_that_reaches_the_pool_lands) {
    pool_at_rest();
    const float surface = (float)pool_surface_y(100);
    place_drop(100.5f, surface - 0.05f, 0, 0, 4.0f, 0, 1);
    drops_update(STEP); // slot 0 moves about 0.09 px
    EXPECT_EQ(drop_slot(0)->active, 0);
    EXPECT_GT(pool_level(), 0.0f);
    EXPECT_EQ(splash_event_slot(0)->active, 0) << "too slow to splash";
}
