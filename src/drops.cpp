// Random draws, moving bodies, and the drops: falling drops and wall streaks.
#include "drops.h"

#include <cmath>

#include "pool.h"
#include "screen.h"
#include "splashes.h"

// Every decimal below is the float nearest the decimal written; the
// arithmetic promotes to double and rounds to float only where a value is stored.
static const double RANDOM_MAX_DRAW = 32767.0;

static const double GRAVITY_PX_S2 = 4905.0;       // 9.81 m/s^2 at 500 px/m
static const double REFERENCE_SIZE = 4.6f;        // size whose terminal speed is 3750 px/s
static const double DIAMETER_PER_SIZE = 1.3f;

static const int HIGHLIGHT_R = 175, HIGHLIGHT_G = 60, HIGHLIGHT_B = 50;

static const int FAR_OFF_SCREEN_PX = 1000000000; // keeps conversions and offsets inside int

static const float STREAK_STAIN_AMOUNT = 0.35f;
static const double STREAK_BAND_PER_DIAMETER = 0.7f;
static const double STREAK_SPEED_MIN = 0.06f;     // per 500 px/s
static const double STREAK_SPEED_SPAN = 0.14f;
static const double STREAK_PULSE_RATE = 3.1f;     // rad per s of age
static const double STREAK_SLOW_SHARE = 0.15f;
static const double STREAK_FAST_SHARE = 0.85f;
static const double STREAK_DRIFT_DAMPING = 0.9f;
static const double STREAK_LOSS_PER_PX = 0.012f;
static const float STREAK_END_SIZE = 1.0f;
static const float STREAK_LAST_STAIN_SIZE = 1.5f;

static const double WOBBLE_AMPLITUDE = 0.25f;
static const double WOBBLE_HZ = 6.0;
static const double WOBBLE_DECAY_S = 0.25f;
static const double TWO_PI = 2.0 * 3.14159265358979323846;
static const double TRAIL_SECONDS = 1.0f / 60.0f; // half of it is one drop step
static const int TRAIL_MIN_PX = 2;

static body drops[DROP_SLOTS];
static int drop_colour;
static int trail_colour;

static unsigned random_seed_state;
static int (*random_source)(void);

// Truncates toward zero like a cast, but saturates far off the screen (and maps NaN
// to 0) so that no conversion leaves int range and pixel sums made with it cannot overflow.
int trunc_to_int(double v) {
    if (!(v > -FAR_OFF_SCREEN_PX)) return v != v ? 0 : -FAR_OFF_SCREEN_PX;
    if (!(v < FAR_OFF_SCREEN_PX)) return FAR_OFF_SCREEN_PX;
    return (int)v;
}

void random_seed(unsigned seed) { random_seed_state = seed; }

int random_draw(void) {
    if (random_source) return random_source();
    random_seed_state = random_seed_state * 1103515245u + 12345u;
    return (random_seed_state >> 16) & 0x7FFF;
}

unsigned random_state(void) { return random_seed_state; }

void random_set_source(int (*source)(void)) { random_source = source; }

float random_unit(void) {
    return (float)((double)random_draw() / RANDOM_MAX_DRAW);
}

float random_range(float a, float b) {
    float d = (float)((double)b - (double)a);
    double u = (double)random_draw() / RANDOM_MAX_DRAW;
    return (float)((double)a + u * (double)d);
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
        putpixel(bmp, x - rx / 2, y - ry / 2, makecol(HIGHLIGHT_R, HIGHLIGHT_G, HIGHLIGHT_B));
    } else {
        putpixel(bmp, x, y, colour);
    }
}

void drops_init(void) {
    drop_colour = makecol(130, 6, 4);
    trail_colour = makecol(75, 0, 2);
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

void update_streak(body *b, int slot, float dt) {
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

body *drop_slot(int slot) { return &drops[slot]; }
