// Splashes: the stained back wall, impacts and droplets, splash events and their drawing.
#include "splashes.h"

#include "pool.h"

// The wall starts black (static storage) and is only ever tinted toward the stain colour.
static uint32_t wall[WALL_W * WALL_H];
static splash_event splash_events[SPLASH_EVENT_SLOTS];
static body droplets[DROPLET_SLOTS];

static const int STAIN_RED = 90;
static const int STAIN_GREEN = 0;
static const int STAIN_BLUE = 4;

// The step is formed in double from the exact difference and truncated toward zero, so a
// stain of at most 1 never carries a channel past its target.
static int stain_channel(int channel, int target, float amount)
{
    return channel + (int)((double)(target - channel) * (double)amount);
}

void stain_pixel(int x, int y, float amount)
{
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

uint32_t *wall_row(int y) { return &wall[y * WALL_W]; }

void spawn_splash(float, float, float) {}
void drop_landed(float, float, float, float) {}
void stain_droplet(const body *) {}
void droplets_update(float) {}
void splashes_init(void) {}
void splashes_update(float) {}
void splashes_update_events(float) {}
void draw_crown(BITMAP *, const splash_event *, int) {}
void draw_jet(BITMAP *, const splash_event *, int) {}
void splashes_draw(BITMAP *) {}
splash_event *splash_event_slot(int slot) { return &splash_events[slot]; }
body *droplet_slot(int slot) { return &droplets[slot]; }
