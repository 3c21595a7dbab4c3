#ifndef OOZE_DRIPS_H
#define OOZE_DRIPS_H

#include <allegro.h>

// A drop forming at the tip of a hanging drip.
struct drip_source {
    int x;           // centre column of the ooze that opened it
    int half_width;  // half width of that ooze, 2..7
    float size;      // gathered so far
    float threshold; // size at which it lets go
    float rate;      // size gathered per second
};

enum { DRIP_SOURCE_SLOTS = 160 };

// Ooze and drip columns.
void drips_init(void);                // scene_init, after the mode is set
void spawn_ooze(void);
void drips_update_columns(float dt);
int drip_tip_y(int x);                // -1 for no drip; x in 0..639
int drip_colour(int x);
int drips_lowest_tip(void);           // -1 when no column has a drip

// Drip sources, driven by the scene.
void drips_update(float dt);          // scene_update, after the pool
void drips_update_sources(float dt);
float drip_drop_radius(const drip_source *s);
int drip_source_active(const drip_source *s);
void drips_draw(BITMAP *bmp);         // scene_draw, right after the composite

// Read-outs and set-ups for tests and tools.
drip_source *drip_source_slot(int slot);
int drip_sources_in_use(void);
int drip_source_next(void);
int drip_ramp_colour(int ramp, int entry);   // ramp 0..7, entry 0..15
float drip_column_height(int x);
float drip_column_age(int x);
int drip_column_ramp(int x);
void drip_set_column(int x, float height, float age, int ramp); // ramp 0..7

#endif
