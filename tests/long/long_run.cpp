// Runs the scene and the scroller headless for a long time from one seed and checks, at
// checkpoints, the invariants the running system keeps. Exits non-zero on the first breach.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drips.h"
#include "drips_testing.h"
#include "drops_testing.h"
#include "frame_loop.h"
#include "frame_loop_testing.h"
#include "headless_run.h"
#include "pool.h"
#include "pool_testing.h"
#include "scene_testing.h"
#include "screen.h"
#include "splashes_testing.h"
#include "wall.h"

namespace {

// The level pool_add_volume stops at, so reaching 488 exactly is legal.
const float POOL_LEVEL_CAP_PX = 488.0f;
const int SURFACE_ROW_MIN = -21;
const int SURFACE_ROW_MAX = 493;

struct run_options {
    long ticks = 5000000;
    long every = 50000;   // ticks between checkpoints
    unsigned seed = 20261231u;
};

// Shared by all the checks. Any value above zero ends the run at the current checkpoint and makes
// the exit status 1.
int breaches = 0;

// Prints only the first 20 breaches, since a per-column check can report hundreds at one
// checkpoint, but counts them all for the final summary.
void breach(long tick, const char *what, int a, int b) {
    if (breaches < 20) std::fprintf(stderr, "tick %ld: %s (%d, %d)\n", tick, what, a, b);
    breaches++;
}

// Stops at the first bad pixel, so a spoiled wall adds one breach per checkpoint.
void check_wall(long tick) {
    for (int y = 0; y < SCREEN_H_PX; y++) {
        const uint32_t *row = wall_row(y);
        for (int x = 0; x < SCREEN_W_PX; x++) {
            int p = (int)row[x];
            if (getg32(p) != 0 || getr32(p) > 89 || getb32(p) > 3) {
                breach(tick, "wall pixel off the stain range at", x, y);
                return;
            }
        }
    }
}

void check_pool_and_drips(long tick) {
    float level = pool_level();
    // Written as a negated range so that a NaN level, which fails both comparisons, is reported
    // too.
    if (!(level >= 0.0f && level <= POOL_LEVEL_CAP_PX)) breach(tick, "pool level out of 0..488, level x1000", (int)(level * 1000), 0);
    int top = pool_top_y(), bottom = pool_bottom_y(), lowest = drips_lowest_tip();
    if (top > 480) breach(tick, "pool top below row 480", top, 0);
    if (lowest != -1 && lowest < 1) breach(tick, "lowest tip neither -1 nor >= 1", lowest, 0);
    for (int x = 0; x < SCREEN_W_PX; x++) {
        int s = pool_surface_y(x), tip = drip_tip_y(x);
        if (s < SURFACE_ROW_MIN || s > SURFACE_ROW_MAX) breach(tick, "surface row out of -21..493 at column", x, s);
        // The bounds need only enclose the row, not touch it: the top stays at 480 even when all
        // rows lie lower.
        if (s < top || s > bottom) breach(tick, "surface row outside pool top/bottom at column", x, s);
        if (tip != -1 && tip < 1) breach(tick, "tip neither -1 nor >= 1 at column", x, tip);
        if (tip > s) breach(tick, "tip below the surface at column", x, tip);
        if (tip > lowest) breach(tick, "tip below the lowest tip at column", x, tip);
    }
}

// Takes the slot accessor as a parameter so that drops and droplets share one loop.
int count_active(const body *(*slot)(int), int n) {
    int active = 0;
    for (int i = 0; i < n; i++) active += slot(i)->active != 0;
    return active;
}

void check_records(long tick) {
    int drops = count_active(drop_slot, DROP_SLOTS);
    int droplets = count_active(droplet_slot, DROPLET_SLOTS);
    int events = 0;
    for (int i = 0; i < SPLASH_EVENT_SLOTS; i++) {
        const splash_event *e = splash_event_slot(i);
        events += e->active != 0;
        // The column of an inactive slot is not checked.
        if (e->active && (e->x < 0 || e->x >= SCREEN_W_PX)) breach(tick, "splash event column off screen", i, e->x);
    }
    int sources = drip_sources_in_use();
    if (drops > DROP_SLOTS || droplets > DROPLET_SLOTS || events > SPLASH_EVENT_SLOTS) breach(tick, "record pool over size", drops, droplets);
    if (sources < 0 || sources > DRIP_SOURCE_SLOTS) breach(tick, "drip sources in use out of 0..160", sources, 0);
    int next = drip_source_next();
    // This is an index, so 160 is already out of range, while the in-use count above may equal
    // 160.
    if (next < 0 || next >= DRIP_SOURCE_SLOTS) breach(tick, "next drip source out of 0..159", next, 0);
}

// The picture rule, pixel by pixel, against what the compositor wrote.
void check_picture(long tick, BITMAP *frame) {
    for (int y = 0; y < SCREEN_H_PX; y++) {
        const uint32_t *row = (const uint32_t *)frame->line[y];
        const uint32_t *wall = wall_row(y);
        for (int x = 0; x < SCREEN_W_PX; x++) {
            int d = y - pool_surface_y(x);
            // Pool hides drip and drip hides wall. With the surface at row 478, row 480 has d = 2
            // and must show depth colour 2. A tip of -1 is above every row, so that column shows
            // wall down to the surface.
            int want = d >= 0 ? pool_depth_colour(d) : (y <= drip_tip_y(x) ? drip_colour(x) : (int)wall[x]);
            if ((int)row[x] != want) {
                breach(tick, "composite differs from the picture rule at", x, y);
                return;
            }
        }
    }
}

// Reads options as name and value pairs; zero and negative values are refused, for the seed as
// well.
bool parse(int argc, char **argv, run_options &o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        char *end = nullptr;
        long v = std::strtol(argv[i + 1], &end, 10);
        if (*end != '\0' || v <= 0) return false;
        if (!std::strcmp(argv[i], "--ticks")) o.ticks = v;
        else if (!std::strcmp(argv[i], "--every")) o.every = v;
        else if (!std::strcmp(argv[i], "--seed")) o.seed = (unsigned)v;
        else return false;
    }
    // An even argc means a name was left without its value. The loop skips such a leftover, so it
    // is caught here.
    return argc % 2 == 1;
}

} // namespace

int main(int argc, char **argv) {
    run_options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: long_run [--ticks N] [--every N] [--seed N]\n");
        return 2;
    }
    BITMAP *frame = start_headless_run("long_run", o.seed);
    if (!frame) return 1;

    for (long tick = 0; tick < o.ticks; tick++) {
        run_tick((int)tick);
        long run = tick + 1;
        // The last tick is a checkpoint too: 120 ticks with a spacing of 50 are checked after 50,
        // 100 and 120.
        if (run % o.every == 0 || run == o.ticks) {
            composite_scene(frame);
            // Must come before compose_frame, which is handed the same bitmap, because the rule
            // describes only what composite_scene wrote.
            check_picture(run, frame);
            compose_frame(frame, (int)run);
            check_wall(run);
            check_pool_and_drips(run);
            check_records(run);
            std::printf("tick %ld: level %.3f, top %d, bottom %d, lowest tip %d, drops %d, droplets %d\n", run,
                        (double)pool_level(), pool_top_y(), pool_bottom_y(), drips_lowest_tip(),
                        count_active(drop_slot, DROP_SLOTS), count_active(droplet_slot, DROPLET_SLOTS));
            // Keeps progress visible during a long run when stdout is a pipe or a file.
            std::fflush(stdout);
            // Leaves only after the state line is printed, so the log shows the levels and counts
            // at the failing checkpoint, and end_headless_run still runs.
            if (breaches) break;
        }
    }
    end_headless_run(frame);
    if (breaches) {
        std::fprintf(stderr, "long_run: %d invariant breaches\n", breaches);
        return 1;
    }
    std::printf("long_run: %ld ticks, all invariants held\n", o.ticks);
    return 0;
}
