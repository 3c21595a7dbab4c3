// Stand-in until the scroller module lands.
#include "scroller.h"

int scroller_init(void) { return 0; }
void scroller_update(void) {}
void scroller_draw(BITMAP *, int) {}
void scroller_shutdown(void) {}
void draw_message_layer(BITMAP *, int, int, float, float, int, int) {}
int hue_colour(int, float, float) { return 0; }
