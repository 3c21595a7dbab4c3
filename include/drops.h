#ifndef OOZE_DROPS_H
#define OOZE_DROPS_H

#include <allegro.h>

// Falling drops and wall streaks. Drops and splashes call each other: a landing drop goes to
// drop_landed (splashes.h), and a splash throws its rebound drop back through spawn_drop.
void drops_init(void);                // scene_init, after the mode is set
void spawn_drop(float x, float y, float vy, float size, int on_wall); // drip sources, splash rebounds
void drops_update(float dt);          // scene_update, every tick, after the drips
void drops_draw(BITMAP *bmp);         // scene_draw, after the drip sources

#endif
