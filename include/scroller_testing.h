#ifndef OOZE_SCROLLER_TESTING_H
#define OOZE_SCROLLER_TESTING_H

#include <allegro.h>

// For tests and tools only.

// One of the message's layers, as scroller_draw walks them.
struct message_layer {
    int sway;        // the sway's factor in the horizontal offset; 0: a fixed offset
    int dx, dy;      // px; dx is added to the sway's offset
    float s, v;      // saturation taken off and value, for the hue
    int shadow;      // non-zero: black, whatever the hue
};

enum { MESSAGE_LAYERS = 9 };

const message_layer *scroller_layer(int i); // 0..8, back to front
void draw_message_layer(BITMAP *bmp, int dx, int dy, float s, float v, int shadow, int tick);
int hue_colour(int hue, float s, float v);
float scroller_sway(int tick);        // the stored sine that the layers sway with
int sway_offset(int k, float w);      // horizontal offset of a layer with sway factor k
float scroller_position(void);        // x of the first character's left edge
int scroller_text_length(void);
const char *scroller_text(void);
const BITMAP *scroller_glyph(int code); // 32..126 between init and shutdown
void scroller_reset(void);            // position 640, no glyphs (frees any that are built)

#endif
