// The stained back wall: black at start and only ever tinted toward the stain colour.
#include "wall.h"

#include <allegro.h>
#include <cstring>

#include "wall_testing.h"

static const int STAIN_RED = 90;
static const int STAIN_GREEN = 0;
static const int STAIN_BLUE = 4;

// Static storage: black before anything stains it.
static uint32_t wall[WALL_W * WALL_H];

// The step is formed in double from the exact difference and truncated toward zero, so a
// stain of at most 1 never carries a channel past its target.
static int stain_channel(int channel, int target, float amount) {
    return channel + (int)((double)(target - channel) * (double)amount);
}

void stain_pixel(int x, int y, float amount) {
    if (x < 0 || x >= WALL_W || y < 0 || y >= WALL_H) return;
    // Outside 0..1 a step would overshoot and spill into the neighbouring channels.
    if (!(amount > 0.0f)) return;
    if (amount > 1.0f) amount = 1.0f;
    uint32_t *p = &wall[y * WALL_W + x];
    int old = (int)*p;
    int b = stain_channel(getb32(old), STAIN_BLUE, amount);
    int g = stain_channel(getg32(old), STAIN_GREEN, amount);
    int r = stain_channel(getr32(old), STAIN_RED, amount);
    *p = (uint32_t)makecol32(r, g, b);
}

const uint32_t *wall_row(int y) { return &wall[y * WALL_W]; }

// Writes every page of the wall back unchanged, so that its 1.2 MB are resident from the
// start instead of page by page as stains first reach them: memory stays flat over a run.
void wall_touch_pages(void) {
    const int PIXELS_PER_PAGE = 1024;
    volatile uint32_t *v = wall;
    for (int i = 0; i < WALL_W * WALL_H; i += PIXELS_PER_PAGE) v[i] = v[i];
    v[WALL_W * WALL_H - 1] = v[WALL_W * WALL_H - 1];   // the array need not start on a page
}

void wall_set_pixel(int x, int y, uint32_t pixel) { wall[y * WALL_W + x] = pixel; }

void wall_reset(void) { std::memset(wall, 0, sizeof wall); }
