/*
 * Exercises the life of a splash: a landing drop throws droplets, pushes the pool and may open a
 * splash event, later updates move or end these records, and a draw shows them. The tests write
 * records straight into numbered slots, script the random draws with a fed_draws object, make the
 * call, then read back slots, wall pixels, pool or bitmap. Slots, wall and pool are state shared
 * by tests, helpers and the code under test, so set-up and feeding must come before the call. Many
 * expected values are exact floats or pixels, so a change in rounding or in the order of draws
 * makes a test fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "allegro_env.h"
#include "drops.h"
#include "drops_testing.h"
#include "fed_draws.h"
#include "pixels.h"
#include "pool.h"
#include "pool_testing.h"
#include "screen.h"
#include "splashes.h"
#include "splashes_testing.h"
#include "wall.h"

namespace {

// Several expectations hang on this step: the sticking chance of 0.05 per tick, and the release at
// update 25 and the end at update 40 of a splash event.
const float TICK_STEP = 1.0f / 120.0f;

int active_droplets() {
    int n = 0;
    for (int i = 0; i < DROPLET_SLOTS; i++) n += droplet_slot(i)->active != 0;
    return n;
}

int active_events() {
    int n = 0;
    for (int i = 0; i < SPLASH_EVENT_SLOTS; i++) n += splash_event_slot(i)->active != 0;
    return n;
}

// Overwrites the slot with an active record of age 0. The returned pointer looks into the slot
// itself, so a test can keep it and see what a later update did to the droplet.
const body *put_droplet(int slot, float x, float y, float vx, float vy, float size, int on_wall) {
    const body d{x, y, vx, vy, size, 0.0f, on_wall, -1};
    droplet_set(slot, &d);
    return droplet_slot(slot);
}

// Every droplet slot free, or the first `in_use` of them taken.
void take_droplets(int in_use) {
    // Zeroed apart from the flag, so a taken slot holds a still droplet of size 0 at the origin
    // and serves only to fill space.
    body d{};
    for (int i = 0; i < DROPLET_SLOTS; i++) {
        d.active = i < in_use ? -1 : 0;
        droplet_set(i, &d);
    }
}

void free_every_event(void) {
    const splash_event free_event{};
    for (int i = 0; i < SPLASH_EVENT_SLOTS; i++) splash_event_set(i, &free_event);
}

} // namespace

// Init touches the wall's pages to keep memory flat; it must leave every pixel as it was.
TEST(splashes_init, leaves_the_wall_stains_alone) {
    stain_pixel(0, 0, 0.6f);
    stain_pixel(639, 479, 0.35f);
    stain_pixel(384, 1, 1.0f); // pixel 1024: the first of the second page
    uint32_t corner = wall_row(0)[0], last = wall_row(479)[639], page = wall_row(1)[384];
    splashes_init();
    EXPECT_EQ(wall_row(0)[0], corner);
    EXPECT_EQ(wall_row(479)[639], last);
    EXPECT_EQ(wall_row(1)[384], page);
    // A pixel that was never stained must stay 0 as well, so init may not leave a mark of its own.
    EXPECT_EQ(wall_row(240)[320], 0u);
}

// ---- Impacts ----

TEST(drop_landed, droplet_count_and_splash_threshold) {
    // The expected counts follow size x vy / 500 x 0.8, cut to a whole number and capped at 16.
    // Size 4 at 1000 px/s gives 4 x 2 x 0.8 = 6.4, so 6; size 1.2 at 500 px/s gives 0.96, so none.
    // A splash event needs both size >= 3 and vy / 500 >= 1.5, whatever the droplet count: the
    // case just below size 3 throws the full 16 without one.
    struct landing_case {
        const char *what;
        float size, vy;
        int droplets;
        bool splash;
    };
    const landing_case cases[] = {
        {"size 4 at 1000 px/s", 4.0f, 1000.0f, 6, true},
        {"size 2 at 400 px/s", 2.0f, 400.0f, 1, false},
        {"size 1.2 at 500 px/s", 1.2f, 500.0f, 0, false},
        {"20 before the cap", 5.0f, 2500.0f, 16, true},
        {"both splash bounds inclusive", 3.0f, 750.0f, 3, true},
        {"size just below 3", std::nextafter(3.0f, 0.0f), 5000.0f, 16, false},
        {"n just below 1.5", 8.0f, 749.99f, 9, false},
        {"vy 0", 6.0f, 0.0f, 0, false},
        {"vy negative", 6.0f, -800.0f, 0, false},
    };
    fed_draws draws({});
    for (const landing_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both kinds of slot are emptied for each case, so the counts below belong to one landing.
        take_droplets(0);
        free_every_event();
        drop_landed(250.0f, 400.0f, c.size, c.vy);
        EXPECT_EQ(active_droplets(), c.droplets);
        EXPECT_EQ(active_events(), c.splash ? 1 : 0);
    }
}

// Compares the landing with a direct pool_impulse of the same size and the expected n at column
// 560. Equal velocities from 6 columns left to 6 right prove column, size and speed together,
// without repeating the shape of the push here.
TEST(drop_landed, pushes_the_pool_at_the_truncated_column_with_the_rounded_speed) {
    struct push_case {
        float x, size, vy;
        float n; // vy / 500 in single precision, as the pool is pushed with
    };
    const push_case cases[] = {
        {100.7f, 4.0f, 1000.0f, 2.0f},
        {200.2f, 3.0f, 749.99f, 1.49997997f},
        {300.0f, 2.0f, 333.3f, 0.666599989f},
        {400.9f, 6.0f, 0.0f, 0.0f},
        {50.5f, 5.0f, -800.0f, -1.6f},
    };
    pool_init();
    fed_draws draws({});
    for (const push_case &c : cases) {
        SCOPED_TRACE(c.x);
        // The waves are flattened before each case, since what an earlier push left at column 560
        // would add to the next one.
        for (int x = 0; x < 640; x++) pool_set_wave(x, 0.0f, 0.0f);
        int column = (int)c.x;
        drop_landed(c.x, 400.0f, c.size, c.vy);
        // Column 560 is far from the landing columns, of which 400 is the highest, so the two
        // compared windows never overlap.
        pool_impulse(560, c.size, c.n);
        for (int d = -6; d <= 6; d++)
            EXPECT_EQ(pool_wave_velocity(column + d), pool_wave_velocity(560 + d)) << "offset " << d;
    }
    // A push is seen at all, and the case of vy 0 left the waves calm.
    EXPECT_NE(pool_wave_velocity(50), 0.0f);
    EXPECT_EQ(pool_wave_velocity(400), 0.0f);
}

// Slot 0 is taken and slot 1 is free but holds old values, so the event must go into slot 1 and
// overwrite every field. An old age of 0.3 would cut the new splash short, and an old released of
// -1 would suppress its rebound drop.
TEST(drop_landed, opens_a_splash_event_at_the_truncated_column) {
    fed_draws draws({});
    const splash_event in_use{0, 0.0f, 0.0f, 0.0f, 0, -1};
    const splash_event used{7, 9.0f, 9.0f, 0.3f, -1, 0}; // a used record, now free
    splash_event_set(0, &in_use);
    splash_event_set(1, &used);
    drop_landed(123.9f, 400.0f, 4.0f, 1000.0f);
    const splash_event *e = splash_event_slot(1);
    EXPECT_EQ(e->active, -1);
    EXPECT_EQ(e->x, 123);
    EXPECT_EQ(e->size, 4.0f);
    // The event stores vy / 500, here 1000 / 500, rather than the speed in pixels per second.
    EXPECT_EQ(e->speed, 2.0f);
    EXPECT_EQ(e->age, 0.0f);
    EXPECT_EQ(e->released, 0);
    EXPECT_EQ(splash_event_slot(2)->active, 0);
}

TEST(drop_landed, all_splash_events_in_use_still_throw_droplets) {
    fed_draws draws({});
    // Each event carries its slot number as x, so the last loop notices if the landing replaced
    // one of them.
    for (int i = 0; i < SPLASH_EVENT_SLOTS; i++) {
        const splash_event e{i, 1.0f, 1.0f, 0.1f, 0, -1};
        splash_event_set(i, &e);
    }
    drop_landed(300.0f, 400.0f, 4.0f, 1000.0f);
    EXPECT_EQ(active_droplets(), 6);
    for (int i = 0; i < SPLASH_EVENT_SLOTS; i++) EXPECT_EQ(splash_event_slot(i)->x, i);
}

TEST(drop_landed, droplets_take_their_draws_in_order) {
    // Pass 1: angle, speed, side (1.0: left), size, sticky (0.0: sticky).
    // Pass 2: angle 0.25, speed 0.45 of vy, side (0.0: right), size 1.2, sticky (1.0: plain).
    // Pass 3: angle 1.3, speed 0.15 of vy, side just below 0.5 (right), size, sticky just
    // above 0.45 (plain). Pass 4: sticky just below 0.45.
    fed_draws draws({16384, 8192, 32767, 0, 0,
                           0, 32767, 0, 32767, 32767,
                           32767, 0, 16383, 20000, 14746,
                           16384, 16384, 16384, 16384, 14745});
    take_droplets(0);
    // Slot 1 is taken beforehand, so the four droplets must go to slots 0, 2, 3 and 4, filling
    // free slots from the lowest up.
    put_droplet(1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    drop_landed(200.6f, 400.0f, 3.0f, 1000.0f); // 4.8 droplets: 4 passes
    EXPECT_EQ(fed_draws_taken(), 4 * 5);

    // Exact: the cosine and sine stay in double, only the velocities are rounded.
    struct expected_droplet {
        int slot;
        float vx, vy, size;
        int on_wall;
    };
    // Pass 2 by hand: speed 0.45 x 1000 = 450, vx = 450 x cos 0.25 = 436.01 to the right, vy =
    // -450 x sin 0.25 = -111.33, which is upward. In pass 1 the half-way angle is 0.775 and the
    // speed 150 + 300 x 0.25 = 225, with vx negated for the left side. The size in pass 3 is 0.3 +
    // 0.9 x 20000 / 32767 = 0.849.
    const expected_droplet expected[] = {
        {0, -160.743851f, -157.440292f, 0.3f, -1},
        {2, 436.01059f, -111.331779f, 1.2f, 0},
        {3, 40.1248322f, -144.533722f, 0.849333227f, 0},
    };
    for (const expected_droplet &e : expected) {
        SCOPED_TRACE(e.slot);
        const body *d = droplet_slot(e.slot);
        EXPECT_EQ(d->active, -1);
        EXPECT_EQ(d->x, 200.6f);
        // The droplet starts one row above the landing height of 400.
        EXPECT_EQ(d->y, 399.0f);
        EXPECT_EQ(d->vx, e.vx);
        EXPECT_EQ(d->vy, e.vy);
        EXPECT_EQ(d->size, e.size);
        EXPECT_EQ(d->age, 0.0f);
        EXPECT_EQ(d->on_wall, e.on_wall);
    }
    // Draw 14745 / 32767 is 0.44999, just below 0.45, so this one is sticky; 14746 gives 0.45003
    // and left slot 3 plain.
    EXPECT_EQ(droplet_slot(4)->on_wall, -1);
    EXPECT_EQ(droplet_slot(5)->active, 0);
}

// A pass without a free slot still takes its angle, speed, side and size draws and skips only the
// sticky one. With one slot free that makes 6 x 4 + 1 = 25, which keeps the sequence of later
// draws predictable.
TEST(drop_landed, sticky_draw_only_when_a_record_was_taken) {
    struct pool_case {
        int free_slots;
        int draws; // six passes of four, plus one per droplet taken
    };
    const pool_case cases[] = {{DROPLET_SLOTS, 30}, {1, 25}, {0, 24}};
    for (const pool_case &c : cases) {
        SCOPED_TRACE(c.free_slots);
        take_droplets(DROPLET_SLOTS - c.free_slots);
        fed_draws draws({});
        drop_landed(320.0f, 400.0f, 4.0f, 1000.0f);
        EXPECT_EQ(fed_draws_taken(), c.draws);
        EXPECT_EQ(active_droplets(), std::min<int>(DROPLET_SLOTS, DROPLET_SLOTS - c.free_slots + 6));
    }
}

// ---- Stains left by droplets ----

namespace {

struct offset {
    int dx, dy;
};

// Every wall pixel within 6 of (px, py) other than the listed ones is still black.
void expect_only_stained(int px, int py, std::initializer_list<offset> stained) {
    // The window reaches past the longest trail offset of 4. It is read without clipping, so px
    // and py must lie at least 6 pixels inside the wall's edges.
    for (int dy = -6; dy <= 6; dy++)
        for (int dx = -6; dx <= 6; dx++) {
            bool listed = false;
            for (const offset &o : stained) listed = listed || (o.dx == dx && o.dy == dy);
            if (!listed) {
                EXPECT_EQ(wall_row(py + dy)[px + dx], 0u) << "at offset " << dx << ", " << dy;
            }
        }
}

// A sticky droplet whose draw ends it against the wall in this step, as splashes_update
// makes it: stained where it is, with the velocity it has; returns the record after it.
body end_on_the_wall(body d) {
    // Both flags are forced, so a caller chooses only position, velocity and size. Slot 0 is
    // overwritten on each call.
    d.on_wall = -1;
    d.active = -1;
    droplet_set(0, &d);
    fed_draws draws{0}; // below the chance of sticking
    splashes_update(TICK_STEP);
    EXPECT_EQ(fed_draws_taken(), 1);
    EXPECT_EQ(droplet_slot(0)->active, 0) << "the droplet ends";
    // The ended record keeps its position, so the caller can check that the droplet did not move.
    return *droplet_slot(0);
}

} // namespace

// A size of 0.8 or more stains 2 x 2 pixels, a smaller one a single pixel. The block starts at the
// truncated position, 100.9 and 50.2 giving pixel 100, 50, and grows right and down. On black, an
// amount of 0.6 takes red to 0.6 x 90 = 54.
TEST(stain_droplet, block_side_follows_the_size) {
    const rgb_value block{54, 0, 2};
    body big{100.9f, 50.2f, 0.0f, 0.0f, 0.8f, 0.0f, -1, -1};
    const body after = end_on_the_wall(big);
    EXPECT_EQ(wall_rgb(100, 50), block);
    EXPECT_EQ(wall_rgb(101, 50), block);
    EXPECT_EQ(wall_rgb(100, 51), block);
    EXPECT_EQ(wall_rgb(101, 51), block);
    expect_only_stained(100, 50, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});

    body small{200.0f, 50.0f, 0.0f, 0.0f, 0.79f, 0.0f, -1, -1};
    end_on_the_wall(small);
    EXPECT_EQ(wall_rgb(200, 50), block);
    expect_only_stained(200, 50, {{0, 0}});

    EXPECT_EQ(after.x, 100.9f); // stained where it was: it does not move first
    EXPECT_EQ(after.y, 50.2f);
}

// Trail pixel k lies 1.5 x k pixels along the direction of motion, each offset cut toward zero on
// its own before it is added to the droplet's pixel. Straight up gives 1.5, 3 and 4.5, so rows -1,
// -3 and -4. For 120, -160 the direction is 0.6, -0.8, so k = 2 gives 1.8 and -2.4, which is
// offset 1, -2.
TEST(stain_droplet, trail_runs_ahead_along_the_motion) {
    struct trail_case {
        float vx, vy;
        offset trail[3];
    };
    const trail_case cases[] = {
        {120.0f, -160.0f, {{0, -1}, {1, -2}, {2, -3}}},
        {0.0f, -200.0f, {{0, -1}, {0, -3}, {0, -4}}},
        {0.0f, 200.0f, {{0, 1}, {0, 3}, {0, 4}}},
        {-200.0f, 0.0f, {{-1, 0}, {-3, 0}, {-4, 0}}},
    };
    // 0.75, 0.5 and 0.25 of 0.6 on black.
    const rgb_value trail_colour[3] = {{40, 0, 1}, {27, 0, 1}, {13, 0, 0}};
    int px = 40;
    for (const trail_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.vx << ", " << c.vy);
        body d{px + 0.5f, 100.5f, c.vx, c.vy, 0.5f, 0.0f, -1, -1};
        end_on_the_wall(d);
        EXPECT_EQ(wall_rgb(px, 100), (rgb_value{54, 0, 2}));
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(wall_rgb(px + c.trail[k].dx, 100 + c.trail[k].dy), trail_colour[k]) << "k " << k + 1;
        expect_only_stained(px, 100, {{0, 0}, c.trail[0], c.trail[1], c.trail[2]});
        // A step of 20 keeps one case's trail out of the window checked for the next.
        px += 20;
    }
}

// The bound is exclusive: at exactly 150 there is no trail, and the next float above 150 already
// gives the full one of three pixels.
TEST(stain_droplet, trail_only_above_150_px_per_s) {
    body at{300.0f, 200.0f, 0.0f, 150.0f, 0.5f, 0.0f, -1, -1};
    end_on_the_wall(at);
    expect_only_stained(300, 200, {{0, 0}});

    body above{320.0f, 200.0f, 0.0f, std::nextafter(150.0f, 200.0f), 0.5f, 0.0f, -1, -1};
    end_on_the_wall(above);
    expect_only_stained(320, 200, {{0, 0}, {0, 1}, {0, 3}, {0, 4}});
}

TEST(stain_droplet, first_trail_amount_is_just_above_0_45) {
    // 20 x 0.45 rounds either side of 9: the nearest float to 0.45 would give red 78.
    set_wall(51, 300, 70, 0, 2);
    // Moving right at 200 px/s puts the first trail pixel at column 51, the one prepared above.
    body d{50.0f, 300.0f, 200.0f, 0.0f, 0.5f, 0.0f, -1, -1};
    end_on_the_wall(d);
    EXPECT_EQ(wall_rgb(51, 300), (rgb_value{79, 0, 2}));
}

TEST(stain_droplet, trail_pixel_inside_the_block_is_stained_twice) {
    body d{400.0f, 300.0f, 200.0f, 0.0f, 1.0f, 0.0f, -1, -1};
    end_on_the_wall(d);
    EXPECT_EQ(wall_rgb(400, 300), (rgb_value{54, 0, 2}));
    // The block stains this pixel first and the trail again with 0.45: 54 + (90 - 54) x 0.45 =
    // 70.2, cut to 70.
    EXPECT_EQ(wall_rgb(401, 300), (rgb_value{70, 0, 2}));
    EXPECT_EQ(wall_rgb(403, 300), (rgb_value{27, 0, 1}));
    EXPECT_EQ(wall_rgb(404, 300), (rgb_value{13, 0, 0}));
    expect_only_stained(400, 300, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {3, 0}, {4, 0}});
}

// At the lower right corner three pixels of the block and the whole trail fall outside, leaving
// one stain. At the upper left the block fits and only the trail is lost.
TEST(stain_droplet, pixels_off_the_wall_are_skipped) {
    body corner{639.5f, 479.5f, 300.0f, 300.0f, 1.0f, 0.0f, -1, -1};
    end_on_the_wall(corner);
    EXPECT_EQ(wall_rgb(639, 479), (rgb_value{54, 0, 2}));

    body top_left{0.5f, 0.5f, -100.0f, -300.0f, 1.0f, 0.0f, -1, -1};
    end_on_the_wall(top_left);
    EXPECT_EQ(wall_rgb(0, 0), (rgb_value{54, 0, 2}));
    EXPECT_EQ(wall_rgb(1, 0), (rgb_value{54, 0, 2}));
    EXPECT_EQ(wall_rgb(0, 1), (rgb_value{54, 0, 2}));
    EXPECT_EQ(wall_rgb(1, 1), (rgb_value{54, 0, 2}));

    // Counting over the whole wall, 1 + 4 pixels, also catches a skipped pixel that was written to
    // another row instead. The count needs a wall that is black when the test begins.
    int stained = 0;
    for (int y = 0; y < SCREEN_H_PX; y++)
        for (int x = 0; x < SCREEN_W_PX; x++) stained += wall_row(y)[x] != 0;
    EXPECT_EQ(stained, 5);
}

// ---- Droplets in flight ----

namespace {

// A calm pool whose rest line is row 400; the ripples move a column by a row or two.
void calm_pool() {
    // A level of 80 puts the rest line at 480 - 80 = row 400.
    pool_init();
    pool_set_level(80.0f);
    pool_update(0.0f, 1.0f / 60.0f);
}

} // namespace

// Draws are scaled by 32767: 1638 gives 0.04999 and sticks, 1639 gives 0.05002 and does not. The
// check comes before the motion, so a droplet that sticks keeps its old position while one that
// does not has moved up.
TEST(droplets_update, sticky_droplet_may_end_on_the_wall_before_it_moves) {
    calm_pool();
    // The chance per tick is 6 x 1/120 = 0.05: draw 1638 is below it, 1639 is not.
    struct stick_case {
        int draw;
        bool sticks;
    };
    const stick_case cases[] = {{0, true}, {1638, true}, {1639, false}, {32767, false}};
    int x = 100;
    for (const stick_case &c : cases) {
        SCOPED_TRACE(c.draw);
        take_droplets(0);
        const body *d = put_droplet(0, x + 0.5f, 200.5f, 0.0f, -300.0f, 0.5f, -1);
        fed_draws draws({c.draw});
        splashes_update(TICK_STEP);
        EXPECT_EQ(fed_draws_taken(), 1);
        if (c.sticks) {
            EXPECT_EQ(d->active, 0);
            EXPECT_EQ(d->y, 200.5f); // stained where the last step left it
            expect_only_stained(x, 200, {{0, 0}, {0, -1}, {0, -3}, {0, -4}});
        } else {
            EXPECT_EQ(d->active, -1);
            EXPECT_LT(d->y, 200.5f);
            expect_only_stained(x, 200, {});
        }
        x += 20;
    }
}

// The fed 0 would end a sticky droplet on the spot, so a plain one wrongly taking a draw would
// show in the count, the slots and the wall.
TEST(droplets_update, plain_droplets_take_no_draw_and_never_stain) {
    calm_pool();
    put_droplet(3, 300.5f, 300.5f, 0.0f, -100.0f, 1.0f, 0);
    put_droplet(9, 310.5f, 300.5f, 0.0f, -100.0f, 1.0f, 0);
    fed_draws draws({0});
    splashes_update(TICK_STEP);
    EXPECT_EQ(fed_draws_taken(), 0);
    EXPECT_EQ(droplet_slot(3)->active, -1);
    EXPECT_EQ(droplet_slot(9)->active, -1);
    EXPECT_LT(droplet_slot(3)->y, 300.5f);
    EXPECT_TRUE(wall_is_black());
}

// The first draw, 32767, spares slot 2 and the second, 0, ends slot 7. Slots visited in another
// order, or a draw taken for the plain droplet in slot 4, would change who ends. With no velocity
// the stain is a single pixel.
TEST(droplets_update, sticky_draws_go_in_slot_order) {
    calm_pool();
    put_droplet(2, 100.5f, 200.5f, 0.0f, 0.0f, 0.5f, -1);
    put_droplet(4, 120.5f, 200.5f, 0.0f, 0.0f, 0.5f, 0);
    put_droplet(7, 140.5f, 200.5f, 0.0f, 0.0f, 0.5f, -1);
    fed_draws draws({32767, 0});
    splashes_update(TICK_STEP);
    EXPECT_EQ(fed_draws_taken(), 2);
    EXPECT_EQ(droplet_slot(2)->active, -1);
    EXPECT_EQ(droplet_slot(4)->active, -1);
    EXPECT_EQ(droplet_slot(7)->active, 0);
    expect_only_stained(100, 200, {});
    expect_only_stained(140, 200, {{0, 0}});
}

TEST(droplets_update, droplets_end_at_the_sides_and_at_the_pool) {
    calm_pool();
    struct flight_case {
        const char *what;
        float x, y_above_surface, vx, vy;
        int on_wall;
        bool stays;
    };
    // One tick moves a droplet by its velocity / 120. From 0.2 at -60 px/s it reaches -0.3 and
    // ends, although that would truncate to column 0; from 639.9 it reaches 640.4 and ends, while
    // 639.5 stays. Falling at 200 px/s covers about 1.7 rows, enough to cross the 0.5 left above
    // the pool. There is no end at the top: a droplet 50 rows above the screen lives on.
    const flight_case cases[] = {
        {"just past the left edge", 0.2f, 100.0f, -60.0f, 0.0f, 0, false},
        {"sticky, past the left edge", 0.2f, 100.0f, -60.0f, 0.0f, -1, false},
        {"just past the right edge", 639.9f, 100.0f, 60.0f, 0.0f, 0, false},
        {"at the right edge", 639.5f, 100.0f, 0.0f, 0.0f, 0, true},
        {"into the pool", 200.0f, 0.5f, 0.0f, 200.0f, 0, false},
        {"sticky, into the pool", 210.0f, 0.5f, 0.0f, 200.0f, -1, false},
        {"just above the pool", 220.0f, 3.0f, 0.0f, 0.0f, 0, true},
        {"above the top edge", 230.0f, 450.0f, 0.0f, -500.0f, 0, true},
    };
    for (int i = 0; i < (int)(sizeof cases / sizeof cases[0]); i++) {
        const flight_case &c = cases[i];
        // The surface is read per column, as the ripples can shift it by a row or two, more than
        // the 0.5 some cases leave.
        float surface = (float)pool_surface_y((int)c.x);
        put_droplet(i, c.x, surface - c.y_above_surface, c.vx, c.vy, 0.5f, c.on_wall);
    }
    // Two sticky droplets take a draw each; the highest value keeps them from sticking, so only
    // the side or the pool can end them.
    fed_draws draws({32767, 32767});
    splashes_update(TICK_STEP);
    for (int i = 0; i < (int)(sizeof cases / sizeof cases[0]); i++)
        EXPECT_EQ(droplet_slot(i)->active != 0, cases[i].stays) << cases[i].what;
    // Leaving at a side or entering the pool leaves no stain, even for a sticky droplet.
    EXPECT_TRUE(wall_is_black());
}

// ---- Splash events ----

namespace {

// The expected lines are drawn with the same three numbers written out in makecol, so those calls
// must change along with this constant.
const rgb_value SPLASH_RGB{130, 6, 4};
const rgb_value DROPLET_RGB{140, 12, 8};
const rgb_value HIGHLIGHT_RGB{175, 60, 50};

// The expected segments run from the base on the surface to the tip.
struct segment {
    int x0, y0, x1, y1;
};

// Every pixel of bmp equals that of the same lines drawn in the splash colour on black.
void expect_lines(BITMAP *bmp, std::initializer_list<segment> lines) {
    // Drawing the reference with the same library call gives slanted lines the same steps between
    // pixels, so an exact comparison is possible.
    BITMAP *expected = make_test_bitmap(bmp->w, bmp->h);
    for (const segment &s : lines) line(expected, s.x0, s.y0, s.x1, s.y1, makecol(130, 6, 4));
    // All differing pixels are counted, but only the first five are reported one by one.
    int differ = 0;
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
            if (getpixel(bmp, x, y) != getpixel(expected, x, y) && differ++ < 5) {
                ADD_FAILURE() << "pixel " << x << ", " << y;
            }
    EXPECT_EQ(differ, 0);
    destroy_bitmap(expected);
}

bool is_blank(BITMAP *bmp) {
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
            if (getpixel(bmp, x, y) != 0) return false;
    return true;
}

// Row sy's outermost pixels in the splash colour, as distances left and right of column x.
void crown_base_reach(BITMAP *bmp, int x, int sy, int *left, int *right) {
    *left = *right = -1;
    // The scan runs left to right: the first match fixes the left distance and the last one to be
    // found leaves the right distance. Both stay -1 on an empty row.
    for (int c = 0; c < bmp->w; c++)
        if (pixel_rgb(bmp, c, sy) == SPLASH_RGB) {
            if (*left < 0) *left = x - c;
            *right = c - x;
        }
}

// Height of the jet's rectangle above sy in column x, or -1 when the column is empty.
int jet_height(BITMAP *bmp, int x, int sy) {
    // The search starts at the top of the bitmap, so the first match is the highest one and
    // anything in this colour above the jet would be taken for its top.
    for (int y = 0; y <= sy; y++)
        if (pixel_rgb(bmp, x, y) == SPLASH_RGB) return sy - y;
    return -1;
}

// An event as a landing opens it, in the given slot.
void open_event(int slot, int x, float size, float speed) {
    const splash_event e{x, size, speed, 0.0f, 0, -1};
    splash_event_set(slot, &e);
}

// The pool's surface in `column` at `row`: the rest line there, and a wave height in that
// column that cancels the whole rows of its ripples.
void surface_at(int column, int row) {
    // For row 60 the level becomes 480 - 60 = 420. If the column then reads 61, its wave height is
    // set to 60 - 61 = -1 and the second update brings the surface to 60. The updates get a step
    // of 0 so that time does not move the waves meanwhile.
    pool_set_level((float)(SCREEN_H_PX - row));
    pool_update(0.0f, 0.0f);
    pool_set_wave(column, (float)(row - pool_surface_y(column)), 0.0f);
    pool_update(0.0f, 0.0f);
}

// The level that removing the volume of a drop of this size from the given level leaves.
float level_after_removal(float level, float size) {
    // Lets the pool do the removal itself, so callers can compare floats exactly. The current
    // level is put back, which leaves the level under test unchanged.
    float now = pool_level();
    pool_set_level(level);
    pool_remove_volume(size);
    float after = pool_level();
    pool_set_level(now);
    return after;
}

} // namespace

// Follows one event at 1/120 s per update. The crown lasts 0.08 s, so updates 1 to 9; the jet time
// t then counts from 0.08 s. Release needs t >= 0.125, an age of 0.205 s, first met at update 25
// (0.2083). The end needs t >= 0.25, an age of 0.33 s, first met at update 40 (0.3333).
TEST(splash_events, an_event_crowns_jets_throws_its_rebound_and_ends_update_by_update) {
    calm_pool();
    drops_init();
    splashes_init();
    const int sy = pool_surface_y(320);
    ASSERT_EQ(sy, 400);
    const int spreads[9] = {3, 3, 4, 4, 5, 5, 6, 6, 7};
    // The heights fit 19.2 x sin(pi x t / 0.25), cut to whole rows. At update 17, t = 17 / 120 -
    // 0.08 = 0.0617 gives 13.4, so 13. At update 10 the result is still below 1 and nothing is
    // drawn.
    const int heights[30] = {0, 2, 4, 6, 8, 10, 12, 13, 15, 16, 17, 18, 19, 19, 19,
                             19, 19, 19, 18, 17, 16, 15, 14, 12, 11, 9, 7, 5, 3, 1};
    BITMAP *bmp = make_test_bitmap();
    BITMAP *jet = make_test_bitmap();
    open_event(0, 320, 4.0f, 2.0f);
    for (int update = 1; update <= 40; update++) {
        SCOPED_TRACE(testing::Message() << "update " << update);
        // Taken before the update, because the release lowers the level within that same call.
        float level_before = pool_level();
        splashes_update(TICK_STEP);
        const splash_event *e = splash_event_slot(0);
        clear_to_color(bmp, 0);
        splashes_draw(bmp);

        EXPECT_EQ(e->active != 0, update < 40);
        EXPECT_EQ(e->released != 0, update >= 25);
        EXPECT_EQ(drop_slot(0)->active != 0, update >= 25);
        if (update == 25) {
            const body *d = drop_slot(0);
            EXPECT_EQ(d->x, 320.0f);
            // The drop starts one row above the jet's height of 19, the row where the blob's
            // highlight was in the update before.
            EXPECT_EQ(d->y, (float)(sy - 20));
            EXPECT_EQ(d->vy, -300.0f);
            EXPECT_EQ(d->size, 1.8f);
            EXPECT_EQ(d->on_wall, 0);
            EXPECT_LT(pool_level(), level_before);
            EXPECT_EQ(pool_level(), level_after_removal(level_before, 1.8f));
        } else {
            EXPECT_EQ(pool_level(), level_before);
        }

        // The crown is about 9.6 high here, and its pairs have 1, 0.8 and 0.6 of that: 9, 7 and 5
        // rows. Each tip leans outward by a third of its length, cut to 3, 2 and 1.
        if (update == 5) {
            expect_lines(bmp, {{313, sy, 310, sy - 9}, {327, sy, 330, sy - 9}, {314, sy, 312, sy - 7},
                               {326, sy, 328, sy - 7}, {315, sy, 314, sy - 5}, {325, sy, 326, sy - 5}});
        }
        if (update <= 9) {
            int left, right;
            crown_base_reach(bmp, 320, sy, &left, &right);
            // The outermost base stands 2 pixels beyond the spread.
            EXPECT_EQ(left, spreads[update - 1] + 2);
            EXPECT_EQ(right, spreads[update - 1] + 2);
        } else if (update <= 39) {
            // Measured on a released copy, so that the blob does not hide the top of the jet.
            const splash_event real = *e;
            // Only the copy is marked released, which hides the blob without touching the jet.
            splash_event bare = real;
            bare.released = -1;
            splash_event_set(0, &bare);
            clear_to_color(jet, 0);
            splashes_draw(jet);
            // The real event must go back before the next update, since a released flag left at -1
            // would stop the drop from being thrown at update 25.
            splash_event_set(0, &real);
            int h = heights[update - 10];
            if (h == 0) {
                EXPECT_TRUE(is_blank(jet));
                EXPECT_TRUE(is_blank(bmp));
            } else {
                EXPECT_EQ(jet_height(jet, 319, sy), h);
                EXPECT_EQ(jet_height(jet, 320, sy), h);
                // The jet is two pixels wide, columns 319 and 320, so its neighbours must be
                // empty.
                EXPECT_EQ(jet_height(jet, 318, sy), -1);
                EXPECT_EQ(jet_height(jet, 321, sy), -1);
                EXPECT_EQ(pixel_rgb(bmp, 319, sy - h - 1) == HIGHLIGHT_RGB, update <= 24) << "blob";
            }
        } else {
            EXPECT_TRUE(is_blank(bmp));
        }
    }
    destroy_bitmap(jet);
    destroy_bitmap(bmp);
}

TEST(splash_events, release_and_end_bounds_are_inclusive) {
    struct step_case {
        const char *what;
        float age, dt;
        bool released, ends;
    };
    // The tested time is t = age + dt - 0.08, so a step of 0.205 gives exactly 0.125 and 0.33
    // gives exactly 0.25. A long step may cross both bounds at once, and the drop must still be
    // thrown before the event ends.
    const step_case cases[] = {
        {"t exactly 0.125", 0.0f, 0.205f, true, false},
        {"t just below 0.125", 0.0f, std::nextafter(0.205f, 0.0f), false, false},
        {"t exactly 0.25: release and end at once", 0.0f, 0.33f, true, true},
        {"t just below 0.25", 0.0f, std::nextafter(0.33f, 0.0f), true, false},
        // The stored age would give t just below 0.25; t comes from the unrounded sum.
        {"t from the unrounded sum", 0.1f, std::nextafter(0.23f, 0.0f), true, true},
    };
    calm_pool();
    for (const step_case &c : cases) {
        SCOPED_TRACE(c.what);
        const splash_event e{100, 4.0f, 2.0f, c.age, 0, -1};
        const body free_drop{};
        splash_event_set(0, &e);
        // Freeing the drop slot again makes its active flag tell whether this case released a
        // drop.
        drop_set(0, &free_drop);
        splashes_update(c.dt);
        EXPECT_EQ(splash_event_slot(0)->released != 0, c.released);
        EXPECT_EQ(drop_slot(0)->active != 0, c.released);
        EXPECT_EQ(splash_event_slot(0)->active == 0, c.ends);
    }
}

TEST(splash_events, release_with_every_drop_in_use_still_takes_the_volume) {
    calm_pool();
    splashes_init();
    const body in_use{1.0f, 2.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0, -1};
    for (int i = 0; i < DROP_SLOTS; i++) drop_set(i, &in_use);
    open_event(0, 320, 4.0f, 2.0f);
    // After 24 updates t is 0.12, one update short of the release, so the level read next is the
    // one the volume is taken from.
    for (int update = 1; update <= 24; update++) splashes_update(TICK_STEP);
    float level_before = pool_level();
    splashes_update(TICK_STEP);

    EXPECT_EQ(splash_event_slot(0)->released, -1);
    EXPECT_EQ(pool_level(), level_after_removal(level_before, 1.8f));
    // With no free slot the new drop is given up: the existing ones keep their x of 1, but the
    // event is marked released and the pool still loses the volume.
    for (int i = 0; i < DROP_SLOTS; i++) EXPECT_EQ(drop_slot(i)->x, 1.0f) << i;

    // The jet goes on, without the blob.
    BITMAP *bmp = make_test_bitmap();
    splashes_draw(bmp);
    int sy = pool_surface_y(320);
    EXPECT_EQ(jet_height(bmp, 319, sy), 19);
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++) EXPECT_FALSE(pixel_rgb(bmp, x, y) == HIGHLIGHT_RGB) << x << ", " << y;
    destroy_bitmap(bmp);
}

TEST(draw_crown, lines_too_short_vanish_inner_pairs_first) {
    splashes_init();
    surface_at(50, 60);
    // The expected lines are written for a surface at row 60, so the test stops here if the set-up
    // missed it.
    ASSERT_EQ(pool_surface_y(50), 60);
    // Half way through the crown, so the height is size x speed x 1.2.
    struct crown_case {
        float size, speed;
        std::vector<segment> lines;
    };
    // The three pairs are H, 0.8 H and 0.6 H high, cut to whole rows, and a pair shorter than one
    // row is not drawn: H 1.2 gives 1, 0.96 and 0.72, so only the outer pair remains. The lean is
    // a third of the cut length, so it first appears at length 3. Each inner pair stands one pixel
    // closer to the centre.
    const crown_case cases[] = {
        // H 1.2: the outer pair only, each one pixel long and upright.
        {1.0f, 1.0f, {{47, 60, 47, 59}, {53, 60, 53, 59}}},
        // H 2.4: lengths 2, 1, 1, all upright.
        {2.0f, 1.0f, {{46, 60, 46, 58}, {54, 60, 54, 58}, {47, 60, 47, 59}, {53, 60, 53, 59},
                      {48, 60, 48, 59}, {52, 60, 52, 59}}},
        // H 3.6: lengths 3, 2, 2; only the outer pair leans.
        {3.0f, 1.0f, {{45, 60, 44, 57}, {55, 60, 56, 57}, {46, 60, 46, 58}, {54, 60, 54, 58},
                      {47, 60, 47, 58}, {53, 60, 53, 58}}},
        // H exactly 5: the inner factors lie just below 0.8 and 0.6, so lengths 5, 3, 2.
        {4.16666651f, 1.0f, {{43, 60, 42, 55}, {57, 60, 58, 55}, {44, 60, 43, 57}, {56, 60, 57, 57},
                             {45, 60, 45, 58}, {55, 60, 55, 58}}},
    };
    for (const crown_case &c : cases) {
        SCOPED_TRACE(c.size);
        BITMAP *bmp = make_test_bitmap(100, 100);
        // An age of 0.04 is half of the crown's 0.08 s.
        const splash_event e{50, c.size, c.speed, 0.04f, 0, -1};
        splash_event_set(0, &e);
        splashes_draw(bmp);
        BITMAP *expected = make_test_bitmap(100, 100);
        for (const segment &s : c.lines) line(expected, s.x0, s.y0, s.x1, s.y1, makecol(130, 6, 4));
        for (int y = 0; y < 100; y++)
            for (int x = 0; x < 100; x++)
                EXPECT_EQ(pixel_rgb(bmp, x, y), pixel_rgb(expected, x, y)) << x << ", " << y;
        destroy_bitmap(expected);
        destroy_bitmap(bmp);
    }
}

TEST(splashes_draw, droplets_are_drawn_over_the_splashes) {
    calm_pool();
    splashes_init();
    const int sy = pool_surface_y(320);
    const splash_event crown{320, 4.0f, 2.0f, 0.04f, 0, -1};
    splash_event_set(4, &crown);
    put_droplet(0, 10.7f, 20.2f, 0.0f, 0.0f, 0.8f, 0);
    put_droplet(1, 30.0f, 20.0f, 0.0f, 0.0f, std::nextafter(0.8f, 0.0f), -1);
    // Just under 0.8 this droplet is one pixel, not a block of four; its sticky flag makes no
    // difference to the drawing.
    put_droplet(2, 40.9f, -0.5f, 0.0f, 0.0f, 0.5f, 0);
    // A row of -0.5 truncates toward zero, so the droplet shows in row 0.
    put_droplet(3, 313.0f, (float)sy, 0.0f, 0.0f, 0.5f, 0); // on the crown's outer left base
    // The copy keeps its position and size and only loses the active flag, so a pixel at 60, 20
    // would mean that a free slot was drawn.
    body gone = *put_droplet(5, 60.0f, 20.0f, 0.0f, 0.0f, 1.0f, 0);
    gone.active = 0;
    droplet_set(5, &gone);

    BITMAP *bmp = make_test_bitmap();
    splashes_draw(bmp);
    const int droplet_pixels[][2] = {{10, 20}, {11, 20}, {10, 21}, {11, 21}, {30, 20}, {40, 0}, {313, sy}};
    for (const auto &p : droplet_pixels) EXPECT_EQ(pixel_rgb(bmp, p[0], p[1]), DROPLET_RGB) << p[0] << ", " << p[1];
    EXPECT_EQ(pixel_rgb(bmp, 31, 20), (rgb_value{0, 0, 0}));
    EXPECT_EQ(pixel_rgb(bmp, 30, 21), (rgb_value{0, 0, 0}));
    EXPECT_EQ(pixel_rgb(bmp, 60, 20), (rgb_value{0, 0, 0}));
    // The right base mirrors the left one at 313. It keeps the splash colour, which shows that the
    // crown was drawn and that the droplet covered it at 313.
    EXPECT_EQ(pixel_rgb(bmp, 327, sy), SPLASH_RGB);
    destroy_bitmap(bmp);
}
