#ifndef OOZE_BODIES_H
#define OOZE_BODIES_H

#include <allegro.h>

// A moving blob of liquid: a falling drop, a wall streak or a splash droplet.
struct body {
    float x, y;      // centre, px
    float vx, vy;    // px/s, positive vy moves down
    float size;      // drawn diameter is 1.3 * size px
    float age;       // s since the record was taken
    int on_wall;     // drop: runs down the wall; droplet: sticky
    int active;      // 0 free, -1 in use
};

const double DIAMETER_PER_SIZE = 1.3f;        // drops: a streak's stain band is a share of it

// Drops on their pool of drops, splashes on the droplets: the first free record, or null.
body *alloc_body(body *pool, int count, float x, float y, float vx, float vy, float size);
void update_body(body *b, float dt);  // drops and droplets, every step: gravity and drag
float body_radius(float size);        // drops, drips, splashes, pool: the drawn radius
void draw_blob(BITMAP *bmp, int x, int y, int rx, int ry, int colour); // drops, drips, splashes
// Drops, splashes and the pool: a cast toward zero that saturates far off the screen.
int trunc_to_int(double v);

#endif
