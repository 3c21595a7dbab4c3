#ifndef OOZE_SCROLLER_H
#define OOZE_SCROLLER_H

#include <allegro.h>

// The layered, hue-cycling message across the top.
int scroller_init(void);              // once, after scene_init; 0 on success, -1 if a bitmap failed
void scroller_update(void);           // once per tick, after scene_update
void scroller_draw(BITMAP *bmp, int tick); // once per frame, after scene_draw
void scroller_shutdown(void);         // once at exit, after the timer is removed
void draw_message_layer(BITMAP *bmp, int dx, int dy, float s, float v, int shadow, int tick);
int hue_colour(int hue, float s, float v);

// Read-outs for tests.
float scroller_sway(int tick);        // the stored sine that the layers sway with
int sway_offset(int k, float w);      // horizontal offset of a layer with sway factor k
float extrusion_value(int depth);     // brightness of extrusion layer 1..6
float scroller_position(void);        // x of the first character's left edge
int scroller_text_length(void);
const char *scroller_text(void);
BITMAP *scroller_glyph(int code);     // 32..126 between init and shutdown

#endif
