#ifndef OOZE_RANDOM_DRAWS_H
#define OOZE_RANDOM_DRAWS_H

// The scene's one generator: C's example LCG, 0..32767. Every draw advances it by one.
void random_seed(unsigned seed);      // main, once at start-up
int random_draw(void);                // drips: the raw draws taken modulo a count
float random_unit(void);              // splashes, drips: uniform in [0, 1], one draw
float random_range(float a, float b); // drops, splashes, drips: uniform in [a, b], one draw

#endif
