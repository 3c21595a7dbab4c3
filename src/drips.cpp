// Ooze from the top edge, the hanging drip of every column, and the drops forming at the tips.
#include "drips.h"

#include <cstring>

#include "bodies.h"
#include "drips_testing.h"
#include "drops.h"
#include "pool.h"
#include "random_draws.h"
#include "screen.h"

enum { SCREEN_COLUMNS = SCREEN_W_PX, RAMP_COUNT = 8, RAMP_ENTRIES = 16 };
enum { RAMP_LAST = RAMP_ENTRIES - 1, HIGHLIGHT_RAMP = 7, BRIGHTEST_DULL_RAMP = 6 };

// Ramps 0..6 run from dull to bright between these ends; ramp 7 is the highlight.
static const int RAMP_BASE_RED = 45, RAMP_BASE_RED_SPAN = 90, RAMP_BASE_GREEN_SPAN = 6;
static const int RAMP_TARGET_RED = 30, RAMP_TARGET_RED_SPAN = 35, RAMP_BLUE = 3;
static const rgb_colour HIGHLIGHT_BASE_RGB = {160, 45, 40};

static const double LIFETIME_PER_RAMP = 0.65f;  // share of the longest lifetime, spread over 7 ramps
static const double LIFETIME_BASE = 0.35f;
static const double LONGEST_LIFETIME_S = 40.0;

static const double OOZE_MIN_PX = 1.0f, OOZE_MAX_PX = 4.0f;
static const int MIN_HALF_WIDTH = 2, HALF_WIDTH_CHOICES = 6;
static const double THRESHOLD_MIN = 3.5f, THRESHOLD_MAX = 5.0f;
static const double RATE_DRAW_MIN = 0.4f, RATE_DRAW_MAX = 1.6f;
static const double RATE_PER_DRAW = 0.5;
static const double OOZES_PER_S = 3.3f;

static const double GROWTH_MAX_AGE_S = 10.0;    // a source grows only while its column is this fresh
static const double STREAK_CHANCE = 0.4f;
static const double SATELLITE_CHANCE = 0.5f;
static const double SATELLITE_DEPTH = 0.4f;     // share of the hanging radius below the tip
static const double SATELLITE_SIZE = 0.25;
static const double SWELL_START = 0.6f;         // fill ratio at which the drop starts to stretch
static const double SWELL_SPAN = 0.4f;
static const double SWELL_STRETCH = 1.5;
static const int MIN_ACTIVE_TIP = 2;
static const int POOL_CLEARANCE_ROWS = 4;       // a tip this close to the surface is in the pool

static int drip_ramps[RAMP_COUNT][RAMP_ENTRIES];
static int drip_blob_colour;
static int drip_string_colour;

static float drip_height[SCREEN_COLUMNS];
static float drip_age[SCREEN_COLUMNS];
static int drip_ramp_index[SCREEN_COLUMNS];
static int drip_tips[SCREEN_COLUMNS];
static int drip_colours[SCREEN_COLUMNS];
static int lowest_drip_tip;

static drip_source drip_sources[DRIP_SOURCE_SLOTS];
static int drip_source_count;
static int next_drip_source;

static int ramp_channel(int base, int target, int entry) {
    // j / 15 first, then the product, truncated toward zero: darker steps round toward the base.
    return base + (int)((double)(target - base) * ((double)entry / (double)RAMP_LAST));
}

static void fill_ramp(int ramp, rgb_colour base, rgb_colour target) {
    for (int j = 0; j < RAMP_ENTRIES; j++) {
        drip_ramps[ramp][j] = makecol(ramp_channel(base.r, target.r, j), ramp_channel(base.g, target.g, j),
                                      ramp_channel(base.b, target.b, j));
    }
}

static rgb_colour dull_ramp_target(int ramp) {
    double q = (double)ramp / (double)BRIGHTEST_DULL_RAMP;
    return {RAMP_TARGET_RED + (int)((double)RAMP_TARGET_RED_SPAN * q), 0, RAMP_BLUE};
}

void drips_init(void) {
    for (int i = 0; i < HIGHLIGHT_RAMP; i++) {
        // The base comes from the single-precision share, which puts ramp 5 at (119, 4, 3).
        float t = (float)((double)i / (double)BRIGHTEST_DULL_RAMP);
        rgb_colour base = {RAMP_BASE_RED + (int)((double)RAMP_BASE_RED_SPAN * (double)t),
                           (int)((double)RAMP_BASE_GREEN_SPAN * (double)t), RAMP_BLUE};
        fill_ramp(i, base, dull_ramp_target(i));
    }
    fill_ramp(HIGHLIGHT_RAMP, HIGHLIGHT_BASE_RGB, dull_ramp_target(BRIGHTEST_DULL_RAMP));
    // The forming drop, and the string it hangs from.
    drip_blob_colour = makecol(LIQUID_RGB.r, LIQUID_RGB.g, LIQUID_RGB.b);
    drip_string_colour = makecol(LIQUID_DARK_RGB.r, LIQUID_DARK_RGB.g, LIQUID_DARK_RGB.b);
}

// Lays the triangular profile of one ooze over the columns it covers.
static void cover_columns(int x, int h, float amount) {
    for (int i = -h; i <= h; i++) {
        int c = x + i;
        if (c < 0 || c >= SCREEN_COLUMNS) continue;
        int d = i < 0 ? -i : i;
        float e = (float)(1.0 - (double)d / (double)(h + 1));
        drip_height[c] = (float)((double)drip_height[c] + (double)amount * (double)e);
        drip_age[c] = 0.0f;
        drip_ramp_index[c] = i == -1 ? HIGHLIGHT_RAMP : (int)((double)BRIGHTEST_DULL_RAMP * (double)e);
    }
}

void spawn_ooze(void) {
    int slot = next_drip_source;
    int x = random_draw() % SCREEN_COLUMNS;
    int h = random_draw() % HALF_WIDTH_CHOICES + MIN_HALF_WIDTH;
    float amount = random_range(OOZE_MIN_PX, OOZE_MAX_PX);
    cover_columns(x, h, amount);

    drip_source *s = &drip_sources[slot];
    s->x = x;
    s->half_width = h;
    s->size = 0.0f;
    s->threshold = random_range(THRESHOLD_MIN, THRESHOLD_MAX);
    s->rate = (float)((double)random_range(RATE_DRAW_MIN, RATE_DRAW_MAX) * RATE_PER_DRAW);

    next_drip_source = (next_drip_source + 1) % DRIP_SOURCE_SLOTS;
    if (drip_source_count < DRIP_SOURCE_SLOTS) drip_source_count++;
}

// The ramp entry for an age q lifetimes old. Ages never go negative in the scene; anything
// that is not a positive share (a negative or NaN step) reads the fresh entry instead of
// indexing outside the ramp.
static int ramp_entry(float q) {
    if (q >= 1.0f) return RAMP_LAST;
    if (!(q > 0.0f)) return 0;
    return (int)((double)RAMP_LAST * (double)q);
}

static void update_column(int c, float dt) {
    int s = pool_surface_y(c);
    if ((double)drip_height[c] > (double)s) drip_height[c] = (float)s;
    // After the pull the height is at most a surface row, so the truncation stays in int range.
    drip_tips[c] = drip_height[c] < 1.0f ? -1 : (int)drip_height[c];
    if (drip_tips[c] > lowest_drip_tip) lowest_drip_tip = drip_tips[c];

    drip_age[c] = (float)((double)drip_age[c] + (double)dt);
    int n = drip_ramp_index[c];
    double lifetime = ((double)n * LIFETIME_PER_RAMP / (double)HIGHLIGHT_RAMP + LIFETIME_BASE) * LONGEST_LIFETIME_S;
    float q = (float)((double)drip_age[c] / lifetime);
    drip_colours[c] = drip_ramps[n][ramp_entry(q)];
}

void drips_update_columns(float dt) {
    lowest_drip_tip = -1;
    for (int c = 0; c < SCREEN_COLUMNS; c++) update_column(c, dt);
}

int drip_tip_y(int x) { return drip_tips[x]; }
int drip_colour(int x) { return drip_colours[x]; }
int drips_lowest_tip(void) { return lowest_drip_tip; }

void drips_update(float dt) {
    float u = random_unit();
    if ((double)u < (double)dt * OOZES_PER_S) spawn_ooze();
    drips_update_columns(dt);
    drips_update_sources(dt);
}

// Lets the forming drop go as a falling drop or a wall streak, maybe with a satellite.
static void release_drop(drip_source *s) {
    int t = drip_tips[s->x];
    float r = drip_drop_radius(s);
    int streak = (double)random_unit() < STREAK_CHANCE;
    spawn_drop((float)s->x, (float)((double)t + (double)r), 0.0f, s->size, streak ? 1 : 0);
    if ((double)random_unit() < SATELLITE_CHANCE) {
        spawn_drop((float)s->x, (float)((double)t + SATELLITE_DEPTH * (double)r), 0.0f,
                   (float)(SATELLITE_SIZE * (double)s->size), 0);
    }
    s->size = 0.0f;
    s->threshold = random_range(THRESHOLD_MIN, THRESHOLD_MAX);
}

void drips_update_sources(float dt) {
    int released = 0;
    for (int k = 0; k < drip_source_count; k++) {
        drip_source *s = &drip_sources[k];
        if (!drip_source_active(s)) continue;
        if ((double)drip_age[s->x] > GROWTH_MAX_AGE_S) continue;
        double sum = (double)s->size + (double)s->rate * (double)dt;
        s->size = (float)sum;
        // The unrounded sum decides, so a size that rounds up to the threshold still waits.
        if (sum < (double)s->threshold) continue;
        if (released >= 1) {
            s->size = s->threshold; // one release per tick; the rest wait at full size
            continue;
        }
        release_drop(s);
        released++;
    }
}

float drip_drop_radius(const drip_source *s) {
    float f = (float)((double)s->size / (double)s->threshold);
    float r = body_radius(s->size);
    if ((double)f < SWELL_START) return r;
    return (float)((double)r + (((double)f - SWELL_START) / SWELL_SPAN) * (double)r * SWELL_STRETCH);
}

int drip_source_active(const drip_source *s) {
    int t = drip_tips[s->x];
    if (t < MIN_ACTIVE_TIP) return 0;
    return t < pool_surface_y(s->x) - POOL_CLEARANCE_ROWS ? 1 : 0;
}

void drips_draw(BITMAP *bmp) {
    for (int k = 0; k < drip_source_count; k++) {
        const drip_source *s = &drip_sources[k];
        int rad = (int)((double)body_radius(s->size) + 0.5);
        int t = drip_tips[s->x];
        if (!drip_source_active(s) || rad < 1) continue;
        int d = (int)drip_drop_radius(s);
        vline(bmp, s->x, t, t + d, drip_string_colour); // tip row to the drop's centre row
        draw_blob(bmp, s->x, t + d, rad, rad, drip_blob_colour);
    }
}

int drip_ramp_colour(int ramp, int entry) { return drip_ramps[ramp][entry]; }
float drip_column_height(int x) { return drip_height[x]; }
float drip_column_age(int x) { return drip_age[x]; }
int drip_column_ramp(int x) { return drip_ramp_index[x]; }

void drip_set_column(int x, float height, float age, int ramp) {
    drip_height[x] = height;
    drip_age[x] = age;
    drip_ramp_index[x] = ramp;
}

const drip_source *drip_source_slot(int slot) { return &drip_sources[slot]; }
void drip_set_source(int slot, const drip_source *s) { drip_sources[slot] = *s; }
int drip_sources_in_use(void) { return drip_source_count; }
int drip_source_next(void) { return next_drip_source; }

void drips_reset(void) {
    std::memset(drip_ramps, 0, sizeof drip_ramps);
    drip_blob_colour = 0;
    drip_string_colour = 0;
    std::memset(drip_height, 0, sizeof drip_height);
    std::memset(drip_age, 0, sizeof drip_age);
    std::memset(drip_ramp_index, 0, sizeof drip_ramp_index);
    std::memset(drip_tips, 0, sizeof drip_tips);
    std::memset(drip_colours, 0, sizeof drip_colours);
    lowest_drip_tip = 0;
    std::memset(drip_sources, 0, sizeof drip_sources);
    drip_source_count = 0;
    next_drip_source = 0;
}
