#ifndef OOZE_TEST_ALLEGRO_ENV_H
#define OOZE_TEST_ALLEGRO_ENV_H

#include <allegro.h>

// The library without a display: memory bitmaps, makecol and drawing in 32-bit colour.
// Installed once per test process, before any test runs.
BITMAP *make_test_bitmap(int w = 640, int h = 480);

struct rgb_value {
    int r, g, b;
    bool operator==(const rgb_value &o) const { return r == o.r && g == o.g && b == o.b; }
};
#include <ostream>
void PrintTo(const rgb_value &v, std::ostream *os);
rgb_value rgb_of(int colour);          // unpacked through getr32/getg32/getb32
rgb_value pixel_rgb(BITMAP *bmp, int x, int y);

#endif
