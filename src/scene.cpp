// Stand-in until the scene module lands: a plain dark wall.
#include "scene.h"

void scene_init(void) {}
void scene_update(int) {}
void scene_draw(BITMAP *bmp) { clear_to_color(bmp, makecol(0, 0, 0)); }
void composite_scene(BITMAP *bmp) { clear_to_color(bmp, makecol(0, 0, 0)); }
