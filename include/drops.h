#ifndef OOZE_DROPS_H
#define OOZE_DROPS_H

#include <allegro.h>

#include "bodies.h"

enum { DROP_SLOTS = 256 };

// Drops and wall streaks, driven by the scene.
void drops_init(void);                // scene_init, after the mode is set
void spawn_drop(float x, float y, float vy, float size, int on_wall); // drip sources, splash rebounds
void drops_update(float dt);          // scene_update, every tick
void drops_draw(BITMAP *bmp);         // scene_draw, after the drip sources
void update_streak(body *b, int slot, float dt);
void stain_streak(int x, int y0, int y1, float size);

// Read-outs and set-ups for tests and tools.
body *drop_slot(int slot);

#endif
