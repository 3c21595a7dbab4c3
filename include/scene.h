#ifndef OOZE_SCENE_H
#define OOZE_SCENE_H

#include <allegro.h>

// The scene as the frame loop drives it.
void scene_init(void);                // main, once, after the mode and back buffer exist
void scene_update(int tick_index);    // run_tick, once per tick, first in the tick
void scene_draw(BITMAP *bmp);         // the frame's drawing, first; sets every pixel

#endif
