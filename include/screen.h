#ifndef OOZE_SCREEN_H
#define OOZE_SCREEN_H

// The one picture size: the display mode, the back buffer, the wall, the pool's columns.
enum { SCREEN_W_PX = 640, SCREEN_H_PX = 480 };

#endif
