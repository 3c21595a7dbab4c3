#ifndef OOZE_FRAME_LOOP_TESTING_H
#define OOZE_FRAME_LOOP_TESTING_H

#include <atomic>

#include <allegro.h>

#include "frame_loop.h"

// For tests and tools only.
// Runs the ticks due this frame, at most four, and returns how many ran.
int run_frame_ticks(std::atomic<int> &counter, int &tick_index, tick_action tick);
void draw_signature(BITMAP *bmp);     // the corner text over everything else
void frame_loop_reset(void);          // no tick due, no stop signal caught

#endif
