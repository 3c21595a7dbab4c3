#ifndef OOZE_SCENE_TESTING_H
#define OOZE_SCENE_TESTING_H

#include <allegro.h>

// For tests and tools only.
void composite_scene(BITMAP *bmp);    // wall, drips and pool alone, as scene_draw starts
float scene_time(int tick_index);     // the pool's time: the index times the float 1/60
int compositor_four_row_blocks(void); // 1 where the SSE2 blocks are built, 0 in the portable form
void scene_reset(void);               // the compositor's per-frame caches emptied

#endif
