#ifndef OOZE_POOL_TESTING_H
#define OOZE_POOL_TESTING_H

// For tests and tools only.
float sin_lookup(float angle);        // the ripples' table sine, for any angle
float pool_level(void);
void pool_set_level(float level);
float pool_wave_height(int x);        // 0 off the pool's columns
float pool_wave_velocity(int x);
void pool_set_wave(int x, float height, float velocity); // ignored off the pool's columns
float pool_sub_steps_due(void);
void pool_reset(void);                // every value as at program start, tables empty

#endif
