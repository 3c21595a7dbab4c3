#ifndef OOZE_SPLASHES_H
#define OOZE_SPLASHES_H

#include <allegro.h>

// Impacts, the droplets they throw, and splash events. Splashes and drops call each other: a
// landing drop comes in through drop_landed, and a splash's rebound goes out through spawn_drop.
void splashes_init(void);             // scene_init, last, after the mode is set
void splashes_update(float dt);       // scene_update, every tick, after the drops
void splashes_draw(BITMAP *bmp);      // scene_draw, after the drops
void drop_landed(float x, float y, float size, float vy); // drops_update, on a landing

#endif
