// Stand-in until the drips module lands.
#include "drips.h"

static drip_source drip_sources[DRIP_SOURCE_SLOTS];

void drips_init(void) {}
void spawn_ooze(void) {}
void drips_update_columns(float) {}
int drip_tip_y(int) { return -1; }
int drip_colour(int) { return 0; }
int drips_lowest_tip(void) { return -1; }
void drips_update(float) {}
void drips_update_sources(float) {}
float drip_drop_radius(const drip_source *) { return 0.0f; }
int drip_source_active(const drip_source *) { return 0; }
void drips_draw(BITMAP *) {}
drip_source *drip_source_slot(int slot) { return &drip_sources[slot]; }
int drip_sources_in_use(void) { return 0; }
int drip_source_next(void) { return 0; }
