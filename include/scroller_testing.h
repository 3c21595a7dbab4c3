#ifndef OOZE_SCROLLER_TESTING_H
#define OOZE_SCROLLER_TESTING_H

#include <allegro.h>

// For tests and tools only.
void draw_message_layer(BITMAP *bmp, int dx, int dy, float s, float v, int shadow, int tick);
int hue_colour(int hue, float s, float v);
float scroller_sway(int tick);        // the stored sine that the layers sway with
int sway_offset(int k, float w);      // horizontal offset of a layer with sway factor k
float extrusion_value(int depth);     // brightness of extrusion layer 1..6
float scroller_position(void);        // x of the first character's left edge
int scroller_text_length(void);
const char *scroller_text(void);
const BITMAP *scroller_glyph(int code); // 32..126 between init and shutdown, else null
void scroller_reset(void);            // position 640, no glyphs; not while glyphs are built

#endif
