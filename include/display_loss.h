#ifndef OOZE_DISPLAY_LOSS_H
#define OOZE_DISPLAY_LOSS_H

// Losing the X display ends the program at once: exit code 1 and one line on stderr.
void watch_display_loss(void);   // main, before the library opens the display

#endif
