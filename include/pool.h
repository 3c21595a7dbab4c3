#ifndef OOZE_POOL_H
#define OOZE_POOL_H

// The pool along the bottom: per-column waves, two ripples, a rising level.
void pool_init(void);                 // scene_init, first, after the mode is set
void pool_update(float t, float dt);  // scene_update, first in every tick

// Read by the compositor every frame; drops, droplets, splashes and drips per column.
int pool_surface_y(int x);            // rows at and below are pool; x in 0..639
int pool_top_y(void);                 // the smallest surface row, and 480 at most
int pool_bottom_y(void);              // the largest surface row
int pool_depth_colour(int depth);     // depth >= 0; 63 and deeper share one colour

void pool_add_volume(float size);     // drops_update, when a drop lands
void pool_remove_volume(float size);  // a splash, when it throws its rebound drop
void pool_impulse(int x, float size, float speed); // drop_landed, on the column hit

#endif
