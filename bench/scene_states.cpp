#include "scene_states.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bodies.h"
#include "drops.h"
#include "drops_testing.h"
#include "frame_loop.h"
#include "frame_loop_testing.h"
#include "headless_run.h"
#include "pool.h"
#include "pool_testing.h"
#include "splashes_testing.h"

namespace {

const unsigned BENCH_SEED = 20261231u;
const int EARLY_TICKS = 600;
const int TEN_MINUTE_TICKS = 36000;
const int ONE_HOUR_TICKS = 216000;
const float POOL_LEVEL_CAP_PX = 488.0f;
// Once the drips hang down to the pool their sources pause and the level stops rising short
// of the cap; a level unchanged for ten minutes counts as settled and is then set to the cap.
const int LEVEL_SETTLED_TICKS = 36000;
const int SETTLE_TICKS = 600;
const int ABOVE_SURFACE_PX = 20;

const char *const names[STATE_COUNT] = {"early", "ten_minutes", "one_hour", "pool_cap", "stress"};

BITMAP *back_buffer;
int tick_index;
int state_reached = -1;
int cap_natural = 1;
float settled_level;
unsigned fill_seed = 12345u;

// The bench's own generator, so that filling slots leaves the scene's draws alone.
float fill_unit(void) {
    fill_seed = fill_seed * 1103515245u + 12345u;
    return (float)((fill_seed >> 16) & 0x7FFF) / 32767.0f;
}

float fill_range(float a, float b) { return a + (b - a) * fill_unit(); }

void run_ticks_to(int ticks) {
    while (tick_index < ticks) bench_tick();
}

void run_to_pool_cap(void) {
    float level = pool_level();
    int unchanged_since = tick_index;
    while (pool_level() < POOL_LEVEL_CAP_PX && tick_index - unchanged_since < LEVEL_SETTLED_TICKS) {
        bench_tick();
        if (pool_level() != level) level = pool_level(), unchanged_since = tick_index;
    }
    if (pool_level() < POOL_LEVEL_CAP_PX) {
        settled_level = pool_level();
        cap_natural = 0;
        pool_set_level(POOL_LEVEL_CAP_PX);
        run_ticks_to(tick_index + SETTLE_TICKS);
    }
}

// A body somewhere above the pool, so that it flies before it lands.
void place_above_pool(float &x, float &y) {
    x = fill_range(0.0f, 639.0f);
    float lowest = (float)(pool_surface_y((int)x) - ABOVE_SURFACE_PX);
    y = fill_range(0.0f, lowest > 0.0f ? lowest : 0.0f);
}

void fill_drops(void) {
    for (int i = 0; i < DROP_SLOTS; i++) {
        if (drop_slot(i)->active) continue;
        float x, y;
        place_above_pool(x, y);
        int on_wall = fill_unit() < 0.3f ? 1 : 0;
        float vy = fill_range(0.0f, 300.0f);
        float size = fill_range(1.0f, 6.0f);
        spawn_drop(x, y, vy, size, on_wall);
    }
}

void fill_droplets(void) {
    for (int i = 0; i < DROPLET_SLOTS; i++) {
        if (droplet_slot(i)->active) continue;
        body b{};
        place_above_pool(b.x, b.y);
        b.vx = fill_range(-200.0f, 200.0f);
        b.vy = fill_range(-400.0f, 0.0f);
        b.size = fill_range(0.3f, 1.2f);
        b.on_wall = fill_unit() < 0.45f ? -1 : 0;
        b.active = -1;
        droplet_set(i, &b);
    }
}

// The pool at its cap covers the screen; emptied again it leaves the bodies room to fly.
void empty_pool_and_fill(void) {
    pool_set_level(0.0f);
    run_ticks_to(tick_index + SETTLE_TICKS);
    fill_every_slot();
}

// Opened as a landing opens one: age 0, nothing released yet.
void fill_splash_events(void) {
    for (int i = 0; i < SPLASH_EVENT_SLOTS; i++) {
        if (splash_event_slot(i)->active) continue;
        splash_event e{};
        e.x = (int)fill_range(0.0f, 639.0f);
        e.size = fill_range(3.0f, 6.0f);
        e.speed = fill_range(1.5f, 5.0f);
        e.active = -1;
        splash_event_set(i, &e);
    }
}

} // namespace

int bench_start(void) {
    back_buffer = start_headless_run("bench", BENCH_SEED);
    return back_buffer ? 0 : 1;
}

BITMAP *bench_back_buffer(void) { return back_buffer; }

const char *state_name(int state) { return names[state]; }

int state_from_name(const char *name) {
    for (int s = 0; s < STATE_COUNT; s++)
        if (std::strcmp(names[s], name) == 0) return s;
    return -1;
}

void reach_state(int state) {
    static const int ticks[] = {EARLY_TICKS, TEN_MINUTE_TICKS, ONE_HOUR_TICKS};
    while (state_reached < state) {
        int next = state_reached + 1;
        if (next <= STATE_ONE_HOUR) run_ticks_to(ticks[next]);
        else if (next == STATE_POOL_CAP) run_to_pool_cap();
        else empty_pool_and_fill();
        state_reached = next;
    }
}

int ticks_run(void) { return tick_index; }

int pool_cap_reached_naturally(void) { return cap_natural; }

float pool_settled_level(void) { return settled_level; }

void bench_tick(void) {
    run_tick(tick_index);
    tick_index++;
}

void bench_draw_frame(BITMAP *bmp) { compose_frame(bmp, tick_index); }

void fill_every_slot(void) {
    fill_drops();
    fill_droplets();
    fill_splash_events();
}

int slots_in_use(void) {
    int n = 0;
    for (int i = 0; i < DROP_SLOTS; i++) n += drop_slot(i)->active != 0;
    for (int i = 0; i < DROPLET_SLOTS; i++) n += droplet_slot(i)->active != 0;
    for (int i = 0; i < SPLASH_EVENT_SLOTS; i++) n += splash_event_slot(i)->active != 0;
    return n;
}
