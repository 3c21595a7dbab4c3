// Moving bodies, shared by the drops and the droplets: allocation from a fixed pool, one step
// under gravity with quadratic drag, and the blob they are drawn as.
#include "bodies.h"

#include <cmath>

static const double GRAVITY_PX_S2 = 4905.0;       // 9.81 m/s^2 at 500 px/m
static const double REFERENCE_SIZE = 4.6f;        // size whose terminal speed is 3750 px/s

static const rgb_colour HIGHLIGHT_RGB = {175, 60, 50};

// So far off the screen that a sum of a few such values still fits an int (2^28 px).
static const int FAR_OFF_SCREEN_PX = 1 << 28;

// Truncates toward zero like a cast, but saturates far off the screen (and maps NaN to 0),
// so that no conversion leaves int range and pixel sums made from its results (a surface
// row from two of them, less a jet's height) cannot overflow.
int trunc_to_int(double v) {
    if (!(v > -FAR_OFF_SCREEN_PX)) return v != v ? 0 : -FAR_OFF_SCREEN_PX;
    if (!(v < FAR_OFF_SCREEN_PX)) return FAR_OFF_SCREEN_PX;
    return (int)v;
}

body *alloc_body(body *pool, int count, float x, float y, float vx, float vy, float size) {
    for (int i = 0; i < count; i++) {
        body *b = &pool[i];
        if (b->active) continue;
        b->x = x;
        b->y = y;
        b->vx = vx;
        b->vy = vy;
        b->size = size;
        b->age = 0.0f;
        b->on_wall = 0;
        b->active = -1;
        return b;
    }
    return nullptr;
}

// Quadratic drag coefficient, per second, that balances gravity at the terminal speed.
// A body without a positive size has no terminal speed; it falls without drag.
static double drag_factor(const body *b) {
    if (!(b->size > 0.0f)) return 0.0;
    // 3750 px/s at the reference size; multiplied in this order, each product rounded.
    double terminal = std::sqrt((double)b->size / REFERENCE_SIZE) * 7.5 * 500.0;
    double speed = std::sqrt((double)b->vx * b->vx + (double)b->vy * b->vy);
    return speed * GRAVITY_PX_S2 / (terminal * terminal);
}

void update_body(body *b, float dt) {
    double c = drag_factor(b);
    b->vx = (float)((double)b->vx - c * b->vx * dt);
    b->vy = (float)((double)b->vy + (GRAVITY_PX_S2 - c * b->vy) * dt);
    // Semi-implicit: the position moves with the velocities just stored.
    b->x = (float)((double)b->x + (double)b->vx * dt);
    b->y = (float)((double)b->y + (double)b->vy * dt);
    b->age = (float)((double)b->age + dt);
}

float body_radius(float size) {
    return (float)((double)size * DIAMETER_PER_SIZE * 0.5);
}

void draw_blob(BITMAP *bmp, int x, int y, int rx, int ry, int colour) {
    if (rx >= 1 || ry >= 1) {
        ellipsefill(bmp, x, y, rx, ry, colour);
        putpixel(bmp, x - rx / 2, y - ry / 2, makecol(HIGHLIGHT_RGB.r, HIGHLIGHT_RGB.g, HIGHLIGHT_RGB.b));
    } else {
        putpixel(bmp, x, y, colour);
    }
}
