#ifndef OOZE_DRIPS_H
#define OOZE_DRIPS_H

#include <allegro.h>

// Ooze from the top edge, the hanging drip of every column, and the drops forming at the tips.
void drips_init(void);                // scene_init, after the pool; after the mode is set
void drips_update(float dt);          // scene_update, every tick, after the pool
void drips_draw(BITMAP *bmp);         // scene_draw, right after the composite

// Read by the compositor every frame.
int drip_tip_y(int x);                // -1 for no drip; x in 0..639
int drip_colour(int x);
int drips_lowest_tip(void);           // -1 when no column has a drip

#endif
