// Runs the scene to one state, then a fixed number of frames, for counting instructions
// under callgrind: only the frames are instrumented.
//   frame_driver STATE FRAMES [blit]
// With "blit" the frames are replaced by full-size blits, the floor to compare against.
#include <allegro.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scene_states.h"

namespace {

int usage(void) {
    std::fprintf(stderr, "usage: frame_driver early|ten_minutes|one_hour|pool_cap|stress FRAMES [blit]\n");
    return 2;
}

void run_frames(int state, int frames) {
    BITMAP *bmp = bench_back_buffer();
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; i++) {
        if (state == STATE_STRESS) {
            // Topping the slots up is set-up, not part of the frame.
            CALLGRIND_TOGGLE_COLLECT;
            fill_every_slot();
            CALLGRIND_TOGGLE_COLLECT;
        }
        bench_tick();
        bench_draw_frame(bmp);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}

void run_blits(int frames) {
    BITMAP *bmp = bench_back_buffer();
    BITMAP *source = create_bitmap(640, 480);
    clear_to_color(source, makecol(40, 0, 0));
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; i++) blit(source, bmp, 0, 0, 0, 0, 640, 480);
    CALLGRIND_STOP_INSTRUMENTATION;
    destroy_bitmap(source);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3 || argc > 4) return usage();
    int state = state_from_name(argv[1]);
    int frames = std::atoi(argv[2]);
    bool blit_floor = argc == 4;
    if (state < 0 || frames <= 0 || (blit_floor && std::strcmp(argv[3], "blit") != 0)) return usage();
    if (bench_start() != 0) return 1;
    reach_state(state);
    std::fprintf(stderr, "frame_driver: %s reached at tick %d\n", argv[1], ticks_run());
    if (blit_floor) run_blits(frames);
    else run_frames(state, frames);
    return 0;
}
