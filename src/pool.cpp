// The pool along the bottom of the screen: a damped wave per pixel column, two
// travelling sine ripples on top, and a level that rises as drops land.
#include "pool.h"

#include <allegro.h>
#include <cmath>
#include <cstring>

#include "bodies.h"
#include "pool_testing.h"
#include "screen.h"

enum {
    POOL_W = SCREEN_W_PX,
    SINE_STEPS = 1024,     // table entries per turn
    SINE_INDEX_MASK = SINE_STEPS - 1,
    DEPTH_SHADES = 64,     // rows 63 and deeper below the surface share the last shade
    REST_ROW = SCREEN_H_PX,        // the rest line at level 0: just below the screen
};

static const double TWO_PI_F = 6.2831854820251465f; // 2*pi as a float, a little over 2*pi
static const double SUB_STEPS_PER_S = 60.0f;

// Damped wave, per sub-step.
static const double WAVE_COUPLING = 0.3f;    // passes a disturbance to the neighbours
static const double WAVE_RESTORE = 0.02f;    // pulls every column back to the rest line
static const double WAVE_DAMPING = 0.97f;    // keeps 97 % of the velocity
static const double WAVE_HEIGHT_MAX = 10.0f; // px either way

// Ripples: phase per column (rad) and phase rate (rad/s).
static const double RIPPLE1_PER_COLUMN = 0.04f;
static const double RIPPLE1_RATE = 1.6f;
static const double RIPPLE2_PER_COLUMN = 0.13f;
static const double RIPPLE2_RATE = 2.2f;

// A drop of size s adds (s / 4.6)^3 * 0.08 px of level.
static const double VOLUME_SIZE_UNIT = 4.6f;
static const double VOLUME_PER_UNIT = 0.08f;
static const double POOL_LEVEL_CAP = 488.0f; // rest line 8 rows above the top edge

static const double IMPULSE_PER_SIZE_SPEED = 0.6f;

// The bright surface line and the row under it; deeper rows darken by a rule.
static const rgb_colour SURFACE_LINE_RGB = {165, 45, 38};
static const rgb_colour JUST_BELOW_RGB = {135, 10, 8};

// A guard for values the scene never produces: a call may not queue more than a second
// of sub-steps.
static const double SUB_STEPS_DUE_MAX = 60.0f;

static float pool_height[POOL_W];   // px, positive = pushed down
static float pool_velocity[POOL_W]; // px per sub-step, positive = moving down
static int pool_surface[POOL_W];    // row of the last update
static float pool_level_px;         // px the rest line has risen above row 480
static float pool_accumulator;      // sub-steps due
static float sine_table[SINE_STEPS];
static int depth_colours[DEPTH_SHADES];
static int pool_top;
static int pool_bottom;

static void fill_sine_table(void) {
    // i * TWO_PI_F is exact in double, and / 1024 only shifts the exponent.
    for (int i = 0; i < SINE_STEPS; i++)
        sine_table[i] = (float)std::sin((double)i * TWO_PI_F * (1.0 / SINE_STEPS));
}

static void fill_depth_colours(void) {
    depth_colours[0] = makecol(SURFACE_LINE_RGB.r, SURFACE_LINE_RGB.g, SURFACE_LINE_RGB.b);
    depth_colours[1] = makecol(JUST_BELOW_RGB.r, JUST_BELOW_RGB.g, JUST_BELOW_RGB.b);
    for (int j = 2; j < DEPTH_SHADES; j++) depth_colours[j] = makecol(125 - (14 * j) / 10, 0, j / 32 + 2);
}

void pool_init(void) {
    fill_sine_table();
    fill_depth_colours();
}

float sin_lookup(float angle) {
    double scaled = (double)angle / TWO_PI_F * SINE_STEPS;
    // A step count outside int range (NaN and the infinities too) reads entry 0;
    // converting it would be undefined.
    if (!(scaled > -2147483649.0 && scaled < 2147483648.0)) return sine_table[0];
    int k = (int)scaled;
    // The low ten bits of k in two's complement: k modulo 1024 for negative k too.
    return sine_table[(unsigned)k & SINE_INDEX_MASK];
}

// Every velocity from the heights as they stand, then every height from its new velocity.
static void wave_sub_step(void) {
    for (int x = 0; x < POOL_W; x++) {
        double h = pool_height[x];
        double left = x > 0 ? pool_height[x - 1] : h;
        double right = x < POOL_W - 1 ? pool_height[x + 1] : h;
        double pull = WAVE_COUPLING * ((left + right) - 2.0 * h) - WAVE_RESTORE * h;
        pool_velocity[x] = (float)(WAVE_DAMPING * (pull + (double)pool_velocity[x]));
    }
    for (int x = 0; x < POOL_W; x++) {
        float h = (float)((double)pool_height[x] + (double)pool_velocity[x]);
        // Only the height is held back; the velocity carries on.
        if (h > WAVE_HEIGHT_MAX) h = WAVE_HEIGHT_MAX;
        if (h < -WAVE_HEIGHT_MAX) h = -WAVE_HEIGHT_MAX;
        pool_height[x] = h;
    }
}

static void pool_step_waves(float dt) {
    if (!std::isfinite(dt)) return;
    // Kept in float: 1/60 s times 60 rounds to exactly one sub-step, so no excess
    // builds up from tick to tick.
    pool_accumulator = (float)((double)pool_accumulator + (double)dt * SUB_STEPS_PER_S);
    if (pool_accumulator > SUB_STEPS_DUE_MAX) pool_accumulator = SUB_STEPS_DUE_MAX;
    if (pool_accumulator < -SUB_STEPS_DUE_MAX) pool_accumulator = -SUB_STEPS_DUE_MAX;
    while (pool_accumulator >= 1.0f) {
        wave_sub_step();
        pool_accumulator = (float)((double)pool_accumulator - 1.0);
    }
}

static int surface_row(int x, float a, float b) {
    float r1 = sin_lookup((float)((double)x * RIPPLE1_PER_COLUMN + (double)a));
    float r2 = sin_lookup((float)((double)x * RIPPLE2_PER_COLUMN - (double)b));
    // Two separate truncations: the level's fraction never shows, and a ripple sum
    // between -1 and 1 leaves the column on the rest line.
    return REST_ROW - trunc_to_int(pool_level_px) + trunc_to_int((double)r2 + 2.0 * (double)r1 + (double)pool_height[x]);
}

void pool_update(float t, float dt) {
    pool_step_waves(dt);
    float a = (float)((double)t * RIPPLE1_RATE);
    float b = (float)((double)t * RIPPLE2_RATE);
    pool_top = REST_ROW;
    pool_bottom = -REST_ROW;
    for (int x = 0; x < POOL_W; x++) {
        int row = surface_row(x, a, b);
        pool_surface[x] = row;
        if (row < pool_top) pool_top = row;
        if (row > pool_bottom) pool_bottom = row;
    }
}

int pool_surface_y(int x) { return pool_surface[x]; }
int pool_top_y(void) { return pool_top; }
int pool_bottom_y(void) { return pool_bottom; }

int pool_depth_colour(int depth) {
    return depth_colours[depth < DEPTH_SHADES ? depth : DEPTH_SHADES - 1];
}

static double drop_volume(float size) {
    double q = (double)size / VOLUME_SIZE_UNIT;
    return q * VOLUME_PER_UNIT * q * q;
}

void pool_add_volume(float size) {
    if (std::isnan(size)) return;
    pool_level_px = (float)((double)pool_level_px + drop_volume(size));
    if (pool_level_px > POOL_LEVEL_CAP) pool_level_px = POOL_LEVEL_CAP;
}

void pool_remove_volume(float size) {
    if (std::isnan(size)) return;
    pool_level_px = (float)((double)pool_level_px - drop_volume(size));
}

void pool_impulse(int x, float size, float speed) {
    if (!(size >= 0.0f) || !std::isfinite(size) || !std::isfinite(speed)) return;
    // Half-width in columns, in double so a huge size cannot overflow an int.
    double w = std::trunc((double)body_radius(size)) + 1.0;
    float force = (float)((double)size * IMPULSE_PER_SIZE_SPEED * (double)speed);
    if (!std::isfinite(force)) return;
    double first = (double)x - w, last = (double)x + w;
    if (last < 0.0 || first > POOL_W - 1) return; // wholly off the screen
    int c0 = first < 0.0 ? 0 : (int)first;
    int c1 = last > POOL_W - 1 ? POOL_W - 1 : (int)last;
    for (int c = c0; c <= c1; c++) pool_velocity[c] = (float)((double)pool_velocity[c] + (double)force / w);
}

float pool_level(void) { return pool_level_px; }
void pool_set_level(float value) { pool_level_px = value; }

static int in_pool(int x) { return x >= 0 && x < POOL_W; }

float pool_wave_height(int x) { return in_pool(x) ? pool_height[x] : 0.0f; }
float pool_wave_velocity(int x) { return in_pool(x) ? pool_velocity[x] : 0.0f; }

void pool_set_wave(int x, float height, float velocity) {
    if (!in_pool(x)) return;
    pool_height[x] = height;
    pool_velocity[x] = velocity;
}

float pool_sub_steps_due(void) { return pool_accumulator; }

void pool_reset(void) {
    std::memset(pool_height, 0, sizeof pool_height);
    std::memset(pool_velocity, 0, sizeof pool_velocity);
    std::memset(pool_surface, 0, sizeof pool_surface);
    std::memset(sine_table, 0, sizeof sine_table);
    std::memset(depth_colours, 0, sizeof depth_colours);
    pool_level_px = 0.0f;
    pool_accumulator = 0.0f;
    pool_top = 0;
    pool_bottom = 0;
}
