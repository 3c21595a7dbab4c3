// Stand-in until the pool module lands.
#include "pool.h"

void pool_init(void) {}
void pool_update(float, float) {}
void pool_step_waves(float) {}
float sin_lookup(float) { return 0.0f; }
int pool_surface_y(int) { return 480; }
int pool_top_y(void) { return 480; }
int pool_bottom_y(void) { return 480; }
int pool_depth_colour(int) { return 0; }
void pool_add_volume(float) {}
void pool_remove_volume(float) {}
void pool_impulse(int, float, float) {}
float pool_level(void) { return 0.0f; }
void pool_set_level(float) {}
float pool_wave_height(int) { return 0.0f; }
float pool_wave_velocity(int) { return 0.0f; }
void pool_set_wave(int, float, float) {}
float pool_sub_steps_due(void) { return 0.0f; }
