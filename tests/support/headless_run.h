#ifndef OOZE_TEST_HEADLESS_RUN_H
#define OOZE_TEST_HEADLESS_RUN_H

#include <allegro.h>

// A run of the scene and the scroller without a display, as the tools and benchmarks start
// one: the library headless, a frame bitmap of the picture's size, the generator seeded,
// then scene_init and scroller_init as main calls them. Returns the frame, or null after
// saying on stderr after `who` what failed.
BITMAP *start_headless_run(const char *who, unsigned seed);
void end_headless_run(BITMAP *frame);   // the glyphs and the frame given back

#endif
