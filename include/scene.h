#ifndef OOZE_SCENE_H
#define OOZE_SCENE_H

#include <allegro.h>

// The scene as the frame loop drives it.
void scene_init(void);                // once, after the mode and back buffer exist
void scene_update(int tick_index);    // once per tick, first in the tick
void scene_draw(BITMAP *bmp);         // once per frame, sets every pixel
void composite_scene(BITMAP *bmp);    // wall, drips and pool, pixel by pixel; scene_draw only

// The pool's time in seconds at a tick: the index times the single-precision 1/60.
float scene_time(int tick_index);

#endif
