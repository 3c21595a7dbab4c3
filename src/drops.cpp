// The drops: falling drops and wall streaks.
#include "drops.h"

#include <cmath>
#include <cstring>

#include "bodies.h"
#include "drops_testing.h"
#include "pool.h"
#include "random_draws.h"
#include "screen.h"
#include "splashes.h"
#include "wall.h"

static const double STREAK_STAIN_AMOUNT = 0.35f;
static const double STREAK_BAND_PER_DIAMETER = 0.7f;
static const double STREAK_SPEED_MIN = 0.06f;     // per 500 px/s
static const double STREAK_SPEED_SPAN = 0.14f;
static const double STREAK_PULSE_RATE = 3.1f;     // rad per s of age
static const double STREAK_SLOW_SHARE = 0.15f;
static const double STREAK_FAST_SHARE = 0.85f;
static const double STREAK_DRIFT_DAMPING = 0.9f;
static const double STREAK_LOSS_PER_PX = 0.012f;
static const double STREAK_END_SIZE = 1.0f;
static const double STREAK_LAST_STAIN_SIZE = 1.5f;

static const double WOBBLE_AMPLITUDE = 0.25f;
static const double WOBBLE_HZ = 6.0;
static const double WOBBLE_DECAY_S = 0.25f;
static const double TWO_PI = 2.0 * 3.14159265358979323846;
static const double TRAIL_SECONDS = 1.0f / 60.0f; // half of it is one drop step
static const int TRAIL_MIN_PX = 2;

static body drops[DROP_SLOTS];
static int drop_colour;
static int trail_colour;

void drops_init(void) {
    drop_colour = makecol(LIQUID_RGB.r, LIQUID_RGB.g, LIQUID_RGB.b);
    trail_colour = makecol(LIQUID_DARK_RGB.r, LIQUID_DARK_RGB.g, LIQUID_DARK_RGB.b);
}

void spawn_drop(float x, float y, float vy, float size, int on_wall) {
    body *b = alloc_body(drops, DROP_SLOTS, x, y, 0.0f, vy, size);
    if (b) b->on_wall = on_wall;
}

// Band of 0.7 of the blob's diameter, at least one column, centred on x; the wall
// ignores pixels off it, so the loops cover only the part on the wall.
void stain_streak(int x, int y0, int y1, float size) {
    int w = trunc_to_int((double)size * DIAMETER_PER_SIZE * STREAK_BAND_PER_DIAMETER);
    if (w < 1) w = 1;
    long long left = (long long)x - w / 2;
    long long right = left + w - 1;
    long long col0 = left < 0 ? 0 : left;
    long long col1 = right > WALL_W - 1 ? WALL_W - 1 : right;
    int row0 = y0 < 0 ? 0 : y0;
    int row1 = y1 > WALL_H - 1 ? WALL_H - 1 : y1;
    for (int row = row0; row <= row1; row++)
        for (long long col = col0; col <= col1; col++)
            stain_pixel((int)col, row, STREAK_STAIN_AMOUNT);
}

// Each slot has its own speed, 30 to 99.3 px/s: 37 and 100 are coprime, so
// slots 0..99 take every speed once.
static float streak_slot_speed(int slot) {
    int k = (37 * slot) % 100;
    return (float)(((double)k / 100.0 * STREAK_SPEED_SPAN + STREAK_SPEED_MIN) * 500.0);
}

static void update_streak(body *b, int slot, float dt) {
    float y0 = b->y;
    float speed = streak_slot_speed(slot);
    double pulse = 0.5 * std::sin((double)b->age * STREAK_PULSE_RATE + slot) + 0.5;
    b->age = (float)((double)b->age + dt);
    b->vy = (float)((double)speed * (STREAK_SLOW_SHARE + STREAK_FAST_SHARE * pulse * pulse));

    float r = random_range(-1.0f, 1.0f);
    double vx = ((double)b->vx + (double)r * speed * 2.0 * dt) * STREAK_DRIFT_DAMPING;
    b->vx = (float)vx;
    b->x = (float)((double)b->x + vx * dt); // the drift before its rounding
    b->y = (float)((double)b->y + (double)b->vy * dt);

    int xi = trunc_to_int(b->x);
    stain_streak(xi, trunc_to_int(y0), trunc_to_int(b->y), b->size);
    b->size = (float)((double)b->size - ((double)b->y - y0) * STREAK_LOSS_PER_PX);
    if (b->size < STREAK_END_SIZE) {
        int yi = trunc_to_int(b->y);
        stain_streak(xi, yi, yi + 1, STREAK_LAST_STAIN_SIZE);
        b->active = 0;
    }
}

// Freed first: the pool and the impact never see the drop still in flight.
static void land_drop(body *b, float surface_y) {
    b->active = 0;
    pool_add_volume(b->size);
    drop_landed(b->x, surface_y, b->size, b->vy);
}

static void step_drop(body *b, int slot, float dt) {
    if (b->on_wall) update_streak(b, slot, dt);
    else update_body(b, dt);
    if (!b->active) return;
    // Written so that a NaN position leaves too rather than reaching the pool's columns.
    if (!(b->x >= 0.0f && b->x < (float)SCREEN_W_PX)) {
        b->active = 0;
        return;
    }
    float surface_y = (float)pool_surface_y((int)b->x);
    if (b->y >= surface_y) land_drop(b, surface_y);
}

void drops_update(float dt) {
    for (int slot = 0; slot < DROP_SLOTS; slot++)
        if (drops[slot].active) step_drop(&drops[slot], slot, dt);
}

// A fresh drop wobbles at 6 Hz, widening while it flattens, and settles within a second.
static float drop_wobble(float age) {
    double a = age;
    return (float)(WOBBLE_AMPLITUDE * std::sin(a * WOBBLE_HZ * TWO_PI) * std::exp(-a / WOBBLE_DECAY_S));
}

static void draw_drop(BITMAP *bmp, const body *b) {
    float radius = body_radius(b->size);
    float q = drop_wobble(b->age);
    int xi = trunc_to_int(b->x), yi = trunc_to_int(b->y);
    // The trail covers the distance of one drop step; only fast falling drops show one.
    int trail = trunc_to_int((double)b->vy * TRAIL_SECONDS * 0.5);
    if (trail >= TRAIL_MIN_PX) vline(bmp, xi, yi - trail, yi, trail_colour);
    int rx = trunc_to_int((double)radius * (1.0 + q) + 0.5);
    int ry = trunc_to_int((double)radius * (1.0 - q) + 0.5);
    draw_blob(bmp, xi, yi, rx, ry, drop_colour);
}

void drops_draw(BITMAP *bmp) {
    for (int slot = 0; slot < DROP_SLOTS; slot++)
        if (drops[slot].active) draw_drop(bmp, &drops[slot]);
}

const body *drop_slot(int slot) { return &drops[slot]; }
void drop_set(int slot, const body *b) { drops[slot] = *b; }

void drops_reset(void) {
    std::memset(drops, 0, sizeof drops);
    drop_colour = 0;
    trail_colour = 0;
}
