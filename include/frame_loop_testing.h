#ifndef OOZE_FRAME_LOOP_TESTING_H
#define OOZE_FRAME_LOOP_TESTING_H

#include <atomic>

#include <allegro.h>

#include "frame_loop.h"

// For tests and tools only.
// Runs the ticks due this frame, at most four, and returns how many ran.
int run_frame_ticks(std::atomic<int> &counter, int &tick_index, tick_action tick);
// The frame's picture, as draw_frame makes it before the copy to the screen: the scene, the
// scroller with the ticks run so far, the signature. Tools and benchmarks draw frames with it.
void compose_frame(BITMAP *bmp, int tick_index);
void draw_signature(BITMAP *bmp);     // the corner text over everything else
void frame_loop_reset(void);          // no tick due, no stop signal caught

#endif
