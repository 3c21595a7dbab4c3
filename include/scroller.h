#ifndef OOZE_SCROLLER_H
#define OOZE_SCROLLER_H

#include <allegro.h>

// The layered, hue-cycling message across the top.
int scroller_init(void);              // once, after scene_init; 0 on success
void scroller_update(void);           // once per tick, after scene_update
void scroller_draw(BITMAP *bmp, int tick); // once per frame, after scene_draw
void scroller_shutdown(void);         // once at exit, after the timer is removed
void draw_message_layer(BITMAP *bmp, int dx, int dy, float s, float v, int shadow, int tick);
int hue_colour(int hue, float s, float v);

#endif
