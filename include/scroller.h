#ifndef OOZE_SCROLLER_H
#define OOZE_SCROLLER_H

#include <allegro.h>

// The layered, hue-cycling message across the top.
int scroller_init(void);              // main, once, after scene_init; 0, or -1 if a bitmap failed
void scroller_update(void);           // run_tick, once per tick, after scene_update
void scroller_draw(BITMAP *bmp, int tick); // the frame's drawing, after scene_draw
void scroller_shutdown(void);         // main, once at exit, after the timer is removed

#endif
