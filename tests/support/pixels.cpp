/*
 * Reads bitmaps through getpixel and the wall through its row pointers.
 */
#include "pixels.h"

#include "screen.h"
#include "wall.h"
#include "wall_testing.h"

int count_lit(BITMAP *bmp) {
    int lit = 0;
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++) lit += getpixel(bmp, x, y) != 0;
    return lit;
}

int lit_run(BITMAP *bmp, int x, int y, int dx, int dy) {
    // (x, y) itself is counted untested, so the result is at least 1. dx and dy must not both be
    // 0, or a lit pixel would be counted for ever.
    int n = 1;
    // getpixel gives -1 outside the bitmap, so an edge ends the run as black does.
    for (int i = 1; getpixel(bmp, x + i * dx, y + i * dy) > 0; i++) n++;
    for (int i = 1; getpixel(bmp, x - i * dx, y - i * dy) > 0; i++) n++;
    return n;
}

rgb_value wall_rgb(int x, int y) { return rgb_of((int)wall_row(y)[x]); }

void set_wall(int x, int y, int r, int g, int b) { wall_set_pixel(x, y, (uint32_t)makecol32(r, g, b)); }

bool wall_is_black(void) {
    for (int y = 0; y < SCREEN_H_PX; y++)
        for (int x = 0; x < SCREEN_W_PX; x++)
            if (wall_row(y)[x] != 0) return false;
    return true;
}
