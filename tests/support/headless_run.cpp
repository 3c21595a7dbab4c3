/*
 * Builds a run in the order library, frame, seed, scene, scroller, and hands the frame to the
 * caller, who gives it back through end_headless_run.
 */
#include "headless_run.h"

#include <cstdio>

#include "headless.h"
#include "random_draws.h"
#include "scene.h"
#include "screen.h"
#include "scroller.h"

BITMAP *start_headless_run(const char *who, unsigned seed) {
    if (start_headless(who) != 0) return nullptr;
    BITMAP *frame = create_bitmap_ex(32, SCREEN_W_PX, SCREEN_H_PX);
    if (!frame) {
        std::fprintf(stderr, "%s: cannot create the frame bitmap\n", who);
        return nullptr;
    }
    // Comes before the init calls, so that any draws they make already follow the seed.
    random_seed(seed);
    scene_init();
    if (scroller_init() != 0) {
        std::fprintf(stderr, "%s: scroller_init failed\n", who);
        destroy_bitmap(frame);
        return nullptr;
    }
    return frame;
}

void end_headless_run(BITMAP *frame) {
    scroller_shutdown();
    destroy_bitmap(frame);
}
