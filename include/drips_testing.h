#ifndef OOZE_DRIPS_TESTING_H
#define OOZE_DRIPS_TESTING_H

// For tests and tools only.

// A drop forming at the tip of a hanging drip.
struct drip_source {
    int x;           // centre column of the ooze that opened it
    int half_width;  // half width of that ooze, 2..7
    float size;      // gathered so far
    float threshold; // size at which it lets go
    float rate;      // size gathered per second
};

enum { DRIP_SOURCE_SLOTS = 160 };

// The steps of drips_update, each checked on its own.
void spawn_ooze(void);
void drips_update_columns(float dt);
void drips_update_sources(float dt);
float drip_drop_radius(const drip_source *s);
int drip_source_active(const drip_source *s);

const drip_source *drip_source_slot(int slot);     // slot 0..159
void drip_set_source(int slot, const drip_source *s);
int drip_sources_in_use(void);
int drip_source_next(void);
int drip_ramp_colour(int ramp, int entry);         // ramp 0..7, entry 0..15
float drip_column_height(int x);
float drip_column_age(int x);
int drip_column_ramp(int x);
void drip_set_column(int x, float height, float age, int ramp); // ramp 0..7
void drips_reset(void);               // every value as at program start, tables empty

#endif
