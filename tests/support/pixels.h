#ifndef OOZE_TEST_PIXELS_H
#define OOZE_TEST_PIXELS_H

#include <allegro.h>

#include "allegro_env.h"

// Pixels of a bitmap, and of the scene's wall, as the tests look at them.
int count_lit(BITMAP *bmp);                          // pixels that are not black
int lit_run(BITMAP *bmp, int x, int y, int dx, int dy); // the lit run through (x, y) along dx, dy
rgb_value wall_rgb(int x, int y);
void set_wall(int x, int y, int r, int g, int b);
bool wall_is_black(void);

#endif
