#ifndef OOZE_WALL_TESTING_H
#define OOZE_WALL_TESTING_H

#include <cstdint>

// For tests and tools only.
void wall_set_pixel(int x, int y, uint32_t pixel); // x in 0..639, y in 0..479
void wall_reset(void);                             // black, as at program start

#endif
