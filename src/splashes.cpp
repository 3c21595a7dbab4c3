// Splashes: impacts and droplets, splash events and their drawing.
#include "splashes.h"

#include <cmath>
#include <cstring>

#include "bodies.h"
#include "drops.h"
#include "pool.h"
#include "random_draws.h"
#include "screen.h"
#include "splashes_testing.h"
#include "wall.h"

// A slot is free while its active field is 0 and in use at -1, so the zeroed table starts empty.
// An event's age alone decides its phase: crown, then jet, then end.
static splash_event splash_events[SPLASH_EVENT_SLOTS];
// In this pool of records, on_wall marks a droplet that may stick to the wall, not one that has
// already stuck.
static body droplets[DROPLET_SLOTS];
// Both colours are packed by makecol for the colour depth in force, so splashes_init has to run
// after that depth is set.
static int splash_colour;
static int droplet_colour;

// ---- Impacts and droplets ----

static const double IMPACT_SPEED_UNIT = 500.0f;   // px/s
static const double DROPLETS_PER_IMPACT = 0.8f;   // per unit of size x speed
static const int DROPLETS_MAX = 16;
static const double SPLASH_MIN_SIZE = 3.0f;
// 1.5 units is a landing at 750 px/s.
static const double SPLASH_MIN_SPEED = 1.5f;      // in impact speed units
static const double DROPLET_ANGLE_MIN = 0.25f;    // rad above the horizontal
static const double DROPLET_ANGLE_MAX = 1.3f;
static const double DROPLET_SPEED_MIN = 0.15f;    // fraction of the landing speed
static const double DROPLET_SPEED_MAX = 0.45f;
static const double DROPLET_SIZE_MIN = 0.3f;
static const double DROPLET_SIZE_MAX = 1.2f;
static const double STICKY_CHANCE = 0.45f;
static const double BIG_DROPLET_SIZE = 0.8f;      // drawn and stained as 2x2
static const double STAIN_BLOCK = 0.6f;
static const double TRAIL_MIN_SPEED = 150.0f;     // px/s
static const double TRAIL_SPACING = 1.5;          // px
static const double STICK_RATE = 6.0f;            // chance per second of sticking
static const rgb_colour DROPLET_RGB = {140, 12, 8};

// Takes the first free slot. With every slot busy the splash is skipped, while the impulse and
// droplets of the same landing still happen. The slot may be a reused one, so age and released are
// cleared here.
static void spawn_splash(float x, float size, float speed) {
    for (int i = 0; i < SPLASH_EVENT_SLOTS; i++) {
        splash_event *e = &splash_events[i];
        if (e->active) continue;
        e->active = -1;
        e->age = 0.0f;
        e->released = 0;
        // This column later indexes the pool's surface rows unchecked, so it has to lie on the
        // screen.
        e->x = trunc_to_int((double)x);
        e->size = size;
        e->speed = speed;
        return;
    }
}

// Size 4 landing at 1000 px/s has n = 2 and gives 4 * 2 * 0.8 = 6.4, so 6 droplets.
static int droplet_count(float size, float n) {
    double count = (double)size * (double)n * DROPLETS_PER_IMPACT;
    // Capped before the conversion, so a huge product never reaches the int cast.
    if (count >= (double)DROPLETS_MAX) return DROPLETS_MAX;
    // Written as a negation so that NaN also yields 0.
    if (!(count > 0.0)) return 0;
    return (int)count;
}

// Draws are made in the order angle, speed, side, size, then sticky only when a record was
// taken: the sequence of the generator depends on it.
static void throw_droplet(float x, float y0, float vy) {
    float angle = random_range(DROPLET_ANGLE_MIN, DROPLET_ANGLE_MAX);
    float speed = (float)((double)random_range(DROPLET_SPEED_MIN, DROPLET_SPEED_MAX) * (double)vy);
    // The draws split evenly: 0 to 16383 go right, 16384 to 32767 go left.
    double side = random_unit() >= 0.5f ? -1.0 : 1.0;
    float size = random_range(DROPLET_SIZE_MIN, DROPLET_SIZE_MAX);
    float dvx = (float)(std::cos((double)angle) * (double)speed * side);
    // Negative because rows count downward: every droplet of a falling drop starts upward.
    float dvy = (float)(-std::sin((double)angle) * (double)speed);
    body *d = alloc_body(droplets, DROPLET_SLOTS, x, y0, dvx, dvy, size);
    if (d && random_unit() < STICKY_CHANCE) d->on_wall = -1;
}

// n is the speed in impact units, used for the count, the impulse and the splash; the droplets
// take vy itself in px/s. A landing too small or slow for a splash can still throw droplets: size
// 2 at n = 1.4 gives 2.
void drop_landed(float x, float y, float size, float vy) {
    float n = (float)((double)vy / IMPACT_SPEED_UNIT);
    int count = droplet_count(size, n);
    pool_impulse(trunc_to_int((double)x), size, n);
    if (size >= SPLASH_MIN_SIZE && n >= SPLASH_MIN_SPEED) spawn_splash(x, size, n);
    float y0 = (float)((double)y - 1.0);
    for (int i = 0; i < count; i++) throw_droplet(x, y0, vy);
}

// Dividing by s leaves only the direction, so s must not be zero. The marks lie ahead of the
// droplet at 1.5, 3 and 4.5 px; moving straight right they land 1, 3 and 4 columns on.
static void stain_trail(int px, int py, const body *d, float s) {
    for (int k = 1; k <= 3; k++) {
        int dx = trunc_to_int((double)d->vx / (double)s * (double)k * TRAIL_SPACING);
        int dy = trunc_to_int((double)d->vy / (double)s * (double)k * TRAIL_SPACING);
        // 0.75, 0.5 and 0.25 of the single-precision block amount; the first is just above 0.45.
        float amount = (float)((1.0 - 0.25 * (double)k) * STAIN_BLOCK);
        stain_pixel(px + dx, py + dy, amount);
    }
}

static void stain_droplet(const body *d) {
    float s = (float)std::sqrt((double)d->vx * (double)d->vx + (double)d->vy * (double)d->vy);
    int m = d->size >= BIG_DROPLET_SIZE ? 2 : 1;
    int px = trunc_to_int((double)d->x);
    int py = trunc_to_int((double)d->y);
    for (int row = py; row < py + m; row++)
        for (int col = px; col < px + m; col++) stain_pixel(col, row, STAIN_BLOCK);
    // The speed threshold also keeps a resting droplet from a division by zero.
    if (s > TRAIL_MIN_SPEED) stain_trail(px, py, d, s);
}

// The side test comes first because it keeps the column within the surface array for the lookup
// after it.
static bool droplet_gone(const body *d) {
    if (d->x < 0.0f || d->x >= (float)SCREEN_W_PX) return true;
    return (double)d->y >= (double)pool_surface_y(trunc_to_int((double)d->x));
}

static void droplets_update(float dt) {
    // With a step of 1/120 s this is 0.05 per step.
    float p = (float)((double)dt * STICK_RATE);
    for (int i = 0; i < DROPLET_SLOTS; i++) {
        body *d = &droplets[i];
        // Only active sticky droplets reach the random draw below, so their number shifts the
        // generator's sequence for everything drawn later.
        if (!d->active) continue;
        // A sticky droplet ends where the previous step left it.
        if (d->on_wall && random_unit() < p) {
            stain_droplet(d);
            d->active = 0;
            continue;
        }
        update_body(d, dt);
        // A droplet that leaves the sides or meets the pool frees its slot without a stain.
        if (droplet_gone(d)) d->active = 0;
    }
}

// ---- Splash events ----

static const double CROWN_TIME = 0.08f;           // s
// Half of JET_END_TIME, where the jet's sine is highest, so the rebound leaves from the top of the
// jet.
static const double JET_PEAK_TIME = 0.125f;       // s after the crown
static const double JET_END_TIME = 0.25f;         // s after the crown
static const double JET_HEIGHT = 2.5f;            // px per unit of size x speed
static const double REBOUND_SIZE = 0.45f;         // of the landed drop
static const double REBOUND_SPEED = 0.3f;         // of the landing speed
static const double CROWN_HEIGHT = 1.2f;          // px per unit of size x speed
static const double CROWN_PAIR_STEP = 0.2f;       // shorter per inner pair
static const double CROWN_SPREAD = 2.0f;          // radii
static const double CROWN_SPREAD_BASE = 0.5f;
static const double PI_F = 3.14159274f;
static const int CROWN_LINES = 6;
static const int BLOB_RADIUS = 2;                 // px

void splashes_init(void) {
    droplet_colour = makecol(DROPLET_RGB.r, DROPLET_RGB.g, DROPLET_RGB.b);
    splash_colour = makecol(LIQUID_RGB.r, LIQUID_RGB.g, LIQUID_RGB.b);
    wall_touch_pages();
}

// Size 4 at speed 2 starts the rebound 20 px above the surface, at 300 px/s upward and size 1.8.
// Volume goes with the cube of size, so the pool gives back about 9 % of what such a drop adds.
static void release_rebound(splash_event *e) {
    int sy = pool_surface_y(e->x);
    float peak = (float)((double)e->size * (double)e->speed * JET_HEIGHT);
    float y = (float)((double)sy - (double)peak);
    float vy = (float)(-(double)e->speed * REBOUND_SPEED * IMPACT_SPEED_UNIT);
    float size = (float)((double)e->size * REBOUND_SIZE);
    spawn_drop((float)e->x, y, vy, size, 0);
    pool_remove_volume(size);
    // Makes the release happen once, and stops draw_jet from drawing the blob that the rebound
    // replaces.
    e->released = -1;
}

static void step_event(splash_event *e, float dt) {
    double age = (double)e->age + (double)dt;
    e->age = (float)age;
    // Taken from the unrounded sum, so t may differ in its last bit from age - 0.08.
    float t = (float)(age - CROWN_TIME);
    // Tested before the end of the event, so a step long enough to pass both times still releases
    // the rebound.
    if (!e->released && t >= JET_PEAK_TIME) release_rebound(e);
    if (t >= JET_END_TIME) e->active = 0;
}

static void splashes_update_events(float dt) {
    for (int i = 0; i < SPLASH_EVENT_SLOTS; i++)
        if (splash_events[i].active) step_event(&splash_events[i], dt);
}

void splashes_update(float dt) {
    droplets_update(dt);
    splashes_update_events(dt);
}

// u runs from 0 to 1 over the crown's life: the lines rise and fall with a half sine while the
// spread widens from one body radius to three.
static void draw_crown(BITMAP *bmp, const splash_event *e, int sy) {
    float u = (float)((double)e->age / CROWN_TIME);
    float strength = (float)((double)e->size * (double)e->speed);
    float wave = (float)std::sin(PI_F * (double)u);
    float height = (float)((double)strength * CROWN_HEIGHT * (double)wave);
    int spread = trunc_to_int(CROWN_SPREAD * (double)body_radius(e->size) *
                              ((double)u + CROWN_SPREAD_BASE));
    for (int i = 0; i < CROWN_LINES; i++) {
        int side = i % 2 == 0 ? -1 : 1;
        int pair = i / 2;
        int x0 = e->x + side * (spread + 2 - pair);
        // For a height of 9.6 the pairs are 9, 7 and 5 px long, outermost first.
        int len = trunc_to_int((1.0 - CROWN_PAIR_STEP * pair) * (double)height);
        // Each line leans outward by a third of its length. Integer division truncates toward
        // zero, so both sides lean equally: 7 gives 2 and -2.
        if (len > 0) line(bmp, x0, sy, x0 + (side * len) / 3, sy - len, splash_colour);
    }
}

static void draw_jet(BITMAP *bmp, const splash_event *e, int sy) {
    // Runs from 0 to pi over the 0.25 s after the crown, so the jet grows out of the surface and
    // sinks back into it.
    double phase = PI_F * ((double)e->age - CROWN_TIME) / JET_END_TIME;
    int h = trunc_to_int((double)e->size * (double)e->speed * JET_HEIGHT * std::sin(phase));
    if (h <= 0) return;
    rectfill(bmp, e->x - 1, sy - h, e->x, sy, splash_colour);
    if (!e->released) draw_blob(bmp, e->x, sy - h, BLOB_RADIUS, BLOB_RADIUS, splash_colour);
}

static void draw_droplet(BITMAP *bmp, const body *d) {
    int px = trunc_to_int((double)d->x);
    int py = trunc_to_int((double)d->y);
    if (d->size >= BIG_DROPLET_SIZE) rectfill(bmp, px, py, px + 1, py + 1, droplet_colour);
    else putpixel(bmp, px, py, droplet_colour);
}

void splashes_draw(BITMAP *bmp) {
    for (int i = 0; i < SPLASH_EVENT_SLOTS; i++) {
        const splash_event *e = &splash_events[i];
        if (!e->active) continue;
        // Read afresh each frame, so the splash rides on the moving surface.
        int sy = pool_surface_y(e->x);
        if (e->age < CROWN_TIME) draw_crown(bmp, e, sy);
        else draw_jet(bmp, e, sy);
    }
    for (int i = 0; i < DROPLET_SLOTS; i++)
        if (droplets[i].active) draw_droplet(bmp, &droplets[i]);
}

// The slot accessors do not check their index; the caller keeps it within the table.
const splash_event *splash_event_slot(int slot) { return &splash_events[slot]; }
void splash_event_set(int slot, const splash_event *e) { splash_events[slot] = *e; }
const body *droplet_slot(int slot) { return &droplets[slot]; }
void droplet_set(int slot, const body *d) { droplets[slot] = *d; }

// Clears the colours too, so splashes_init is needed again before drawing.
void splashes_reset(void) {
    std::memset(splash_events, 0, sizeof splash_events);
    std::memset(droplets, 0, sizeof droplets);
    splash_colour = 0;
    droplet_colour = 0;
}
