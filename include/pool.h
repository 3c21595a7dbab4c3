#ifndef OOZE_POOL_H
#define OOZE_POOL_H

// The pool along the bottom: per-column waves, two ripples, a rising level.
void pool_init(void);                 // scene_init, after the mode is set
void pool_update(float t, float dt);  // scene_update, first in every tick
void pool_step_waves(float dt);
float sin_lookup(float angle);

int pool_surface_y(int x);            // rows at and below are pool; x in 0..639
int pool_top_y(void);                 // the smallest surface row, and 480 at most
int pool_bottom_y(void);              // the largest surface row
int pool_depth_colour(int depth);     // depth >= 0; 63 and deeper share one colour

void pool_add_volume(float size);     // a drop landed
void pool_remove_volume(float size);  // a splash threw a drop back up
void pool_impulse(int x, float size, float speed); // a drop hit column x

// Read-outs and set-ups for tests and tools.
float pool_level(void);
void pool_set_level(float level);
float pool_wave_height(int x);
float pool_wave_velocity(int x);
void pool_set_wave(int x, float height, float velocity);
float pool_sub_steps_due(void);

#endif
