#ifndef OOZE_WALL_H
#define OOZE_WALL_H

#include <cstdint>

#include "screen.h"

enum { WALL_W = SCREEN_W_PX, WALL_H = SCREEN_H_PX };   // drops clip their stain bands to it

// The stained back wall: 640x480 pixels in the back buffer's 32-bit format, black at start.
void stain_pixel(int x, int y, float amount); // drops and splashes; ignores pixels off the wall
const uint32_t *wall_row(int y);               // the compositor, every row; y in 0..479, unchecked
void wall_touch_pages(void);                   // splashes_init, once: memory resident from the start

#endif
