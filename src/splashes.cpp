// Stand-in until the splashes module lands.
#include "splashes.h"

static uint32_t wall[WALL_W * WALL_H];
static splash_event splash_events[SPLASH_EVENT_SLOTS];
static body droplets[DROPLET_SLOTS];

void stain_pixel(int, int, float) {}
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
