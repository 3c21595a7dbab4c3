#ifndef OOZE_DROPS_TESTING_H
#define OOZE_DROPS_TESTING_H

#include "bodies.h"

// For tests and tools only.
enum { DROP_SLOTS = 256 };

// A wall streak's stain band over rows y0..y1, for bands that no streak step makes.
void stain_streak(int x, int y0, int y1, float size);
const body *drop_slot(int slot);      // slot 0..255
void drop_set(int slot, const body *b);
void drops_reset(void);               // every record free, colours unset

#endif
