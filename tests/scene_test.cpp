#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "allegro_env.h"
#include "bodies.h"
#include "drips.h"
#include "drips_testing.h"
#include "drops.h"
#include "drops_testing.h"
#include "frame_loop.h"
#include "frame_loop_testing.h"
#include "fresh_state.h"
#include "pool.h"
#include "pool_testing.h"
#include "random_draws.h"
#include "random_draws_testing.h"
#include "scene.h"
#include "scene_testing.h"
#include "scroller.h"
#include "scroller_testing.h"
#include "splashes.h"
#include "splashes_testing.h"
#include "wall.h"

namespace {

const int W = 640;
const int H = 480;
const int DEEPEST = 63;
const float TICK_S = 1.0f / 60.0f;
const float HALF_TICK_S = 1.0f / 120.0f;

uint32_t float_bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The picture from its rule alone, asking the components for every pixel.
uint32_t rule_pixel(int x, int y) {
    int s = pool_surface_y(x);
    if (y >= s) return (uint32_t)pool_depth_colour(y - s);
    if (y <= drip_tip_y(x)) return (uint32_t)drip_colour(x);
    return wall_row(y)[x];
}

// Composites into a buffer full of a colour the scene never makes, so an unwritten pixel shows.
::testing::AssertionResult composite_follows_rule(BITMAP *bmp) {
    clear_to_color(bmp, makecol(0, 255, 0));
    composite_scene(bmp);
    for (int y = 0; y < H; y++) {
        const uint32_t *row = (const uint32_t *)bmp->line[y];
        for (int x = 0; x < W; x++) {
            if (row[x] != rule_pixel(x, y)) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << row[x] << ", the rule gives " << rule_pixel(x, y)
                       << "; surface " << pool_surface_y(x) << ", tip " << drip_tip_y(x) << ", pool top "
                       << pool_top_y() << ", bottom " << pool_bottom_y() << ", lowest tip " << drips_lowest_tip();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Which corners of the rule the states checked so far have reached.
struct rule_coverage {
    bool no_drip = false;           // lowest tip -1
    bool drip_everywhere = false;   // rows that every column's drip reaches
    bool tip_one = false;           // a drip of rows 0 and 1 only
    bool tip_at_surface = false;    // drip tip on the surface row: pool wins there
    bool surface_above_top = false; // a surface row above row 0
    bool surface_off_screen = false;
    bool all_surfaces_off_screen = false; // pool top clamped to 480
    bool top_row_on_screen = false;
    bool lowest_tip_on_screen = false;
    bool lowest_tip_meets_pool = false; // the lowest tip's row also holds pool
    bool deep_edge_on_screen = false; // rows bottom + 62 and bottom + 63 both on screen
    bool stained_wall = false;

    void note_state() {
        int top = pool_top_y(), bottom = pool_bottom_y(), lowest = drips_lowest_tip();
        no_drip |= lowest == -1;
        top_row_on_screen |= top >= 0 && top < H;
        lowest_tip_on_screen |= lowest >= 0 && lowest < H;
        lowest_tip_meets_pool |= lowest >= top && lowest < H;
        deep_edge_on_screen |= bottom + 62 >= 0 && bottom + 63 < H;
        all_surfaces_off_screen |= top == H;
        int shortest = H;
        for (int x = 0; x < W; x++) {
            if (drip_tip_y(x) < shortest) shortest = drip_tip_y(x);
            int s = pool_surface_y(x), tip = drip_tip_y(x);
            tip_one |= tip == 1 && s > 2;
            tip_at_surface |= tip >= 0 && tip == s;
            surface_above_top |= s < 0;
            surface_off_screen |= s >= H;
        }
        drip_everywhere |= shortest >= 1;
        for (int y = 0; y < H && !stained_wall; y++)
            for (int x = 0; x < W; x++) stained_wall |= wall_row(y)[x] != 0 && y < pool_surface_y(x) && y > drip_tip_y(x);
    }
};

void run_ticks(int &tick, int until) {
    for (; tick < until; tick++) scene_update(tick);
}

// Runs fn in a child process, which starts from this process's state, and returns the
// value it computed; so one test can compare several runs that each start afresh.
uint64_t in_child(const std::function<uint64_t()> &fn) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        uint64_t value = fn();
        ssize_t wrote = write(fds[1], &value, sizeof value);
        _exit(wrote == (ssize_t)sizeof value ? 0 : 1);
    }
    close(fds[1]);
    uint64_t value = 0;
    ssize_t got = read(fds[0], &value, sizeof value);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(got, (ssize_t)sizeof value) << "child run failed";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child run failed";
    return value;
}

struct digest {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    void add(const void *data, size_t n) {
        const unsigned char *p = (const unsigned char *)data;
        for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
    }
    void add_int(int v) { add(&v, sizeof v); }
    void add_float(float v) { add_int((int)float_bits(v)); }
};

uint64_t frame_digest() {
    BITMAP *bmp = make_test_bitmap(W, H);
    scene_draw(bmp);
    digest d;
    for (int y = 0; y < H; y++) d.add(bmp->line[y], W * sizeof(uint32_t));
    destroy_bitmap(bmp);
    return d.h;
}

// Everything the components let a reader see.
uint64_t state_digest() {
    digest d;
    d.add_float(pool_level());
    d.add_float(pool_sub_steps_due());
    for (int x = 0; x < W; x++) {
        d.add_float(pool_wave_height(x));
        d.add_float(pool_wave_velocity(x));
        d.add_int(pool_surface_y(x));
        d.add_int(drip_tip_y(x));
        d.add_int(drip_colour(x));
    }
    for (int i = 0; i < DROP_SLOTS; i++) d.add(drop_slot(i), sizeof(body));
    for (int i = 0; i < DROPLET_SLOTS; i++) d.add(droplet_slot(i), sizeof(body));
    for (int i = 0; i < SPLASH_EVENT_SLOTS; i++) d.add(splash_event_slot(i), sizeof(splash_event));
    for (int i = 0; i < DRIP_SOURCE_SLOTS; i++) d.add(drip_source_slot(i), sizeof(drip_source));
    d.add_int(drip_sources_in_use());
    d.add_int(drip_source_next());
    d.add_int((int)random_state());
    for (int y = 0; y < H; y++) d.add(wall_row(y), W * sizeof(uint32_t));
    return d.h;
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

// This binary checks one form of the compositor: its SSE2 blocks, or the portable rows alone.
TEST(composite_scene, is_built_in_the_form_this_binary_checks) {
#if defined(OOZE_CHECKS_PORTABLE_COMPOSITOR)
    EXPECT_EQ(compositor_four_row_blocks(), 0);
#elif defined(__x86_64__)
    EXPECT_EQ(compositor_four_row_blocks(), 1) << "an x86-64 build has SSE2";
#endif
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
}

// A bigger buffer has a longer row stride: rows must be found through the line table,
// and nothing outside the top-left 640x480 is touched.
TEST(composite_scene, finds_rows_of_a_wider_buffer_through_its_line_table) {
    random_seed(5);
    scene_init();
    int tick = 0;
    run_ticks(tick, 3000);
    pool_set_level(120.0f);
    run_ticks(tick, 3001);
    BITMAP *wide = make_test_bitmap(703, 501);
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(composite_follows_rule(wide));
    clear_to_color(wide, 5);
    composite_scene(wide);
    for (int y = 0; y < 501; y++) {
        for (int x = 0; x < 703; x++) {
            if (x < W && y < H) continue;
            ASSERT_EQ(getpixel(wide, x, y), 5) << x << ", " << y;
        }
    }
    destroy_bitmap(wide);
}

class composite_run : public ::testing::TestWithParam<unsigned> {};

// Real states of whole runs, early and late, then the pool pushed to unusual levels:
// every frame must match the rule pixel for pixel.
TEST_P(composite_run, matches_the_picture_rule_in_every_state) {
    random_seed(GetParam());
    scene_init();
    BITMAP *bmp = make_test_bitmap(W, H);
    ASSERT_NE(bmp, nullptr);
    rule_coverage seen;
    int tick = 0;
    const int checkpoints[] = {1, 2, 3, 30, 240, 1200, 3600, 9000, 18000};
    for (int until : checkpoints) {
        run_ticks(tick, until);
        seen.note_state();
        ASSERT_TRUE(composite_follows_rule(bmp)) << "after " << tick << " ticks";
    }
    // Risen far enough that the deep rows start on screen.
    pool_set_level(100.0f);
    run_ticks(tick, tick + 1);
    EXPECT_LE(pool_bottom_y() + 63, H - 1);
    seen.note_state();
    ASSERT_TRUE(composite_follows_rule(bmp)) << "pool at level 100";
    // Sunk below the screen: no column is pool, the pool top is clamped to 480.
    pool_set_level(-20.0f);
    run_ticks(tick, tick + 1);
    EXPECT_EQ(pool_top_y(), H);
    seen.note_state();
    ASSERT_TRUE(composite_follows_rule(bmp)) << "pool below the screen";
    // Raised to meet the drips: the surface cuts them off, tips land on surface rows, and
    // the lowest tip moves about among the rows that meet the pool; every frame is checked.
    pool_set_level((float)(H - drips_lowest_tip() + 4));
    for (int until = tick + 120; tick < until;) {
        run_ticks(tick, tick + 1);
        seen.note_state();
        ASSERT_TRUE(composite_follows_rule(bmp)) << "pool meeting the drips, tick " << tick;
    }
    // At its cap and then left to run: surfaces above the top edge, drips cut short.
    pool_set_level(488.0f);
    for (int until : {tick + 1, tick + 60, tick + 1200}) {
        run_ticks(tick, until);
        seen.note_state();
        ASSERT_TRUE(composite_follows_rule(bmp)) << "pool at its cap, tick " << tick;
    }
    // Past the cap, which only a set-up reaches: every surface row more than 63 rows above
    // the screen, so every visible pixel is the deepest shade.
    pool_set_level(600.0f);
    run_ticks(tick, tick + 1);
    EXPECT_LT(pool_bottom_y(), -DEEPEST);
    ASSERT_TRUE(composite_follows_rule(bmp)) << "pool past its cap";
    destroy_bitmap(bmp);

    EXPECT_TRUE(seen.no_drip);
    EXPECT_TRUE(seen.drip_everywhere);
    EXPECT_TRUE(seen.tip_one);
    EXPECT_TRUE(seen.tip_at_surface);
    EXPECT_TRUE(seen.surface_above_top);
    EXPECT_TRUE(seen.surface_off_screen);
    EXPECT_TRUE(seen.all_surfaces_off_screen);
    EXPECT_TRUE(seen.top_row_on_screen);
    EXPECT_TRUE(seen.lowest_tip_on_screen);
    EXPECT_TRUE(seen.lowest_tip_meets_pool);
    EXPECT_TRUE(seen.deep_edge_on_screen);
    EXPECT_TRUE(seen.stained_wall);
}

INSTANTIATE_TEST_SUITE_P(seeds, composite_run, ::testing::Values(1u, 4242u, 20261231u, 987654321u));

// An hour into a run the drips are long and the pool has climbed.
TEST(composite_scene, matches_the_picture_rule_an_hour_in) {
    random_seed(31);
    scene_init();
    int tick = 0;
    run_ticks(tick, 60 * 60 * 60);
    EXPECT_GT(drips_lowest_tip(), 40);
    EXPECT_LT(pool_top_y(), 240);
    BITMAP *bmp = make_test_bitmap(W, H);
    EXPECT_TRUE(composite_follows_rule(bmp));
    destroy_bitmap(bmp);
}

namespace {

typedef void (*tick_fn)(int);
typedef void (*draw_fn)(BITMAP *);

// A column whose drip hangs clear of the pool, or -1.
int column_clear_of_the_pool() {
    for (int x = 0; x < W; x++) {
        const drip_source s{x, 2, 4.0f, 4.0f, 0.5f};
        if (drip_source_active(&s)) return x;
    }
    return -1;
}

// A full forming drop in the first drip source, under a drip that hangs clear of the pool,
// with a drop over it; a droplet over another drop: where a wrong drawing order shows.
void stack_moving_parts() {
    spawn_drop(300.0f, 200.0f, 0.0f, 5.0f, 0);
    const body droplet{300.0f, 200.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0, -1};
    for (int i = 0; i < DROPLET_SLOTS; i++) {
        if (droplet_slot(i)->active) continue;
        droplet_set(i, &droplet);
        break;
    }
    int x = column_clear_of_the_pool();
    if (x < 0) return;
    const drip_source s{x, 2, 4.0f, 4.0f, 0.5f};
    drip_set_source(0, &s);
    float centre = (float)drip_tip_y(x) + (float)(int)drip_drop_radius(&s);
    spawn_drop((float)x + 0.5f, centre + 0.5f, 0.0f, 2.0f, 0);
}

const int START_TICK = 1800, RUN_TICKS = 3000;

// From a state where the pool is about to meet the drips, so that the drips' clamp to the
// surface depends on the pool having moved first.
void reach_start(void) {
    random_seed(2026);
    scene_init();
    for (int i = 0; i < START_TICK; i++) scene_update(i);
    pool_set_level((float)(H - drips_lowest_tip() - 6));
}

// The run's every surface row of every tick (a pool time one ulp off moves a row for a tick
// or two and may leave nothing behind), then the moving parts stacked and one frame drawn
// over green, then everything the components let a reader see.
uint64_t run_with(tick_fn tick, draw_fn draw) {
    reach_start();
    digest d;
    for (int i = START_TICK; i < START_TICK + RUN_TICKS; i++) {
        tick(i);
        for (int x = 0; x < W; x++) d.add_int(pool_surface_y(x));
    }
    stack_moving_parts();
    BITMAP *bmp = make_test_bitmap(W, H);
    clear_to_color(bmp, makecol(0, 255, 0));
    draw(bmp);
    for (int y = 0; y < H; y++) d.add(bmp->line[y], W * sizeof(uint32_t));
    destroy_bitmap(bmp);
    uint64_t state = state_digest();
    d.add(&state, sizeof state);
    return d.h;
}

// The dispatch written out: the four updates in their order with their steps, then the four
// drawings in theirs. The wrong dispatches below show that a run tells each of them from it.
void written_tick(int i) {
    pool_update(scene_time(i), TICK_S);
    drips_update(TICK_S);
    drops_update(HALF_TICK_S);
    splashes_update(HALF_TICK_S);
}

void written_draw(BITMAP *bmp) {
    composite_scene(bmp);
    drips_draw(bmp);
    drops_draw(bmp);
    splashes_draw(bmp);
}

struct wrong_dispatch {
    const char *fault;
    tick_fn tick;
    draw_fn draw;
};

const wrong_dispatch wrong_dispatches[] = {
    {"drips before the pool", [](int i) {
         drips_update(TICK_S);
         pool_update(scene_time(i), TICK_S);
         drops_update(HALF_TICK_S);
         splashes_update(HALF_TICK_S);
     }, scene_draw},
    {"splashes before the drops", [](int i) {
         pool_update(scene_time(i), TICK_S);
         drips_update(TICK_S);
         splashes_update(HALF_TICK_S);
         drops_update(HALF_TICK_S);
     }, scene_draw},
    {"drops before the drips", [](int i) {
         pool_update(scene_time(i), TICK_S);
         drops_update(HALF_TICK_S);
         drips_update(TICK_S);
         splashes_update(HALF_TICK_S);
     }, scene_draw},
    {"no pool update", [](int) {
         drips_update(TICK_S);
         drops_update(HALF_TICK_S);
         splashes_update(HALF_TICK_S);
     }, scene_draw},
    {"no drips update", [](int i) {
         pool_update(scene_time(i), TICK_S);
         drops_update(HALF_TICK_S);
         splashes_update(HALF_TICK_S);
     }, scene_draw},
    {"no drops update", [](int i) {
         pool_update(scene_time(i), TICK_S);
         drips_update(TICK_S);
         splashes_update(HALF_TICK_S);
     }, scene_draw},
    {"no splashes update", [](int i) {
         pool_update(scene_time(i), TICK_S);
         drips_update(TICK_S);
         drops_update(HALF_TICK_S);
     }, scene_draw},
    {"drops at a whole tick", [](int i) {
         pool_update(scene_time(i), TICK_S);
         drips_update(TICK_S);
         drops_update(TICK_S);
         splashes_update(HALF_TICK_S);
     }, scene_draw},
    {"splashes at a whole tick", [](int i) {
         pool_update(scene_time(i), TICK_S);
         drips_update(TICK_S);
         drops_update(HALF_TICK_S);
         splashes_update(TICK_S);
     }, scene_draw},
    {"drips at half a tick", [](int i) {
         pool_update(scene_time(i), TICK_S);
         drips_update(HALF_TICK_S);
         drops_update(HALF_TICK_S);
         splashes_update(HALF_TICK_S);
     }, scene_draw},
    {"pool at half a tick", [](int i) {
         pool_update(scene_time(i), HALF_TICK_S);
         drips_update(TICK_S);
         drops_update(HALF_TICK_S);
         splashes_update(HALF_TICK_S);
     }, scene_draw},
    {"pool time as the single-precision index / 60", [](int i) {
         pool_update((float)i / 60.0f, TICK_S);
         drips_update(TICK_S);
         drops_update(HALF_TICK_S);
         splashes_update(HALF_TICK_S);
     }, scene_draw},
    {"pool time in half ticks", [](int i) {
         pool_update(scene_time(i) * 0.5f, TICK_S);
         drips_update(TICK_S);
         drops_update(HALF_TICK_S);
         splashes_update(HALF_TICK_S);
     }, scene_draw},
    {"forming drops drawn before the composite", scene_update, [](BITMAP *bmp) {
         drips_draw(bmp);
         composite_scene(bmp);
         drops_draw(bmp);
         splashes_draw(bmp);
     }},
    {"drops drawn before the forming drops", scene_update, [](BITMAP *bmp) {
         composite_scene(bmp);
         drops_draw(bmp);
         drips_draw(bmp);
         splashes_draw(bmp);
     }},
    {"droplets drawn before the drops", scene_update, [](BITMAP *bmp) {
         composite_scene(bmp);
         drips_draw(bmp);
         splashes_draw(bmp);
         drops_draw(bmp);
     }},
    {"the composite drawn over the moving parts", scene_update, [](BITMAP *bmp) {
         drips_draw(bmp);
         drops_draw(bmp);
         splashes_draw(bmp);
         composite_scene(bmp);
     }},
    {"no composite under the moving parts", scene_update, [](BITMAP *bmp) {
         drips_draw(bmp);
         drops_draw(bmp);
         splashes_draw(bmp);
     }},
    {"no forming drops", scene_update, [](BITMAP *bmp) {
         composite_scene(bmp);
         drops_draw(bmp);
         splashes_draw(bmp);
     }},
    {"no drops", scene_update, [](BITMAP *bmp) {
         composite_scene(bmp);
         drips_draw(bmp);
         splashes_draw(bmp);
     }},
    {"no splashes or droplets", scene_update, [](BITMAP *bmp) {
         composite_scene(bmp);
         drips_draw(bmp);
         drops_draw(bmp);
     }},
};

} // namespace

// The four updates in their order and with their steps, and the four drawings in theirs,
// judged by everything a run leaves behind: the real dispatch leaves what the written one
// does, and each way of getting it wrong shows.
TEST(scene_dispatch, every_wrong_order_or_step_shows_in_what_a_run_leaves) {
    // The stacked parts need a drip that hangs clear of the pool when the run ends.
    EXPECT_GE(in_child([] {
                  reach_start();
                  for (int i = START_TICK; i < START_TICK + RUN_TICKS; i++) scene_update(i);
                  return (uint64_t)(column_clear_of_the_pool() + 1);
              }),
              1u);
    const uint64_t right = in_child([] { return run_with(written_tick, written_draw); });
    EXPECT_EQ(in_child([] { return run_with(scene_update, scene_draw); }), right)
        << "scene_update or scene_draw is not the dispatch written out";
    for (const wrong_dispatch &w : wrong_dispatches) {
        const tick_fn tick = w.tick;
        const draw_fn draw = w.draw;
        EXPECT_NE(in_child([tick, draw] { return run_with(tick, draw); }), right) << w.fault;
    }
}

// The pool keeps real time: one wave sub-step per tick, nothing left over.
TEST(scene_update, gives_the_pool_exactly_one_sub_step_per_tick) {
    random_seed(8);
    scene_init();
    for (int tick = 0; tick < 500; tick++) {
        scene_update(tick);
        ASSERT_EQ(float_bits(pool_sub_steps_due()), 0u) << "tick " << tick;
    }
}

// The support resets every module before each test; state that a reset missed would carry
// one run into the next, so a run after the reset must be the run of a fresh process.
TEST(reset_every_module, a_run_after_it_is_the_run_of_a_fresh_process) {
    auto run_from = [](unsigned seed) {
        random_seed(seed);
        scene_init();
        EXPECT_EQ(scroller_init(), 0);
        for (int tick = 0; tick < 3000; tick++) run_tick(tick);
        BITMAP *bmp = make_test_bitmap(W, H);
        compose_frame(bmp, 3000);
        digest d;
        for (int y = 0; y < H; y++) d.add(bmp->line[y], W * sizeof(uint32_t));
        destroy_bitmap(bmp);
        uint64_t state = state_digest();
        d.add(&state, sizeof state);
        d.add_float(scroller_position());
        return d.h;
    };
    const uint64_t fresh = in_child([&] { return run_from(5); });
    EXPECT_EQ(in_child([&] {
                  run_from(9);
                  reset_every_module();
                  return run_from(5);
              }),
              fresh);
}

// A run is fixed by its seed: thousands of ticks later the same seed draws the same frame,
// and another seed a different one.
TEST(scene, same_seed_same_frames_other_seed_other_frames) {
    auto run_from = [](unsigned seed) {
        return [seed]() {
            random_seed(seed);
            scene_init();
            digest d;
            for (int tick = 0; tick < 6000; tick++) {
                scene_update(tick);
                if ((tick + 1) % 1500 == 0) {
                    uint64_t frame = frame_digest();
                    d.add(&frame, sizeof frame);
                }
            }
            return d.h;
        };
    };
    uint64_t first = in_child(run_from(77));
    EXPECT_EQ(in_child(run_from(77)), first);
    EXPECT_NE(in_child(run_from(78)), first);
    EXPECT_NE(in_child(run_from(20261231)), first);
}
