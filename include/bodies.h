#ifndef OOZE_BODIES_H
#define OOZE_BODIES_H

#include <allegro.h>
#include <cfloat>

// The scene's arithmetic, in every module: values are stored as float; expressions are
// evaluated in double and rounded to float only where a value is stored; a decimal constant
// is the float nearest the decimal written, kept as `static const double X = 0.97f;` so that
// every expression it enters is already in double; a conversion to int truncates toward zero.
// The results are fixed to the bit, so a build that would keep excess precision must stop.
static_assert(FLT_EVAL_METHOD == 0, "float and double expressions must round to their own types");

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

// The liquid's two colours, each packed with makecol by the module that draws in it.
struct rgb_colour {
    int r, g, b;
};
const rgb_colour LIQUID_RGB = {130, 6, 4};     // drops, forming drops, crowns and jets
const rgb_colour LIQUID_DARK_RGB = {75, 0, 2}; // drop trails, the strings forming drops hang on

// Drops on their pool of drops, splashes on the droplets: the first free record, or null.
body *alloc_body(body *pool, int count, float x, float y, float vx, float vy, float size);
void update_body(body *b, float dt);  // drops and droplets, every step: gravity and drag
float body_radius(float size);        // drops, drips, splashes, pool: the drawn radius
void draw_blob(BITMAP *bmp, int x, int y, int rx, int ry, int colour); // drops, drips, splashes
// Drops, splashes and the pool: a cast toward zero that saturates far off the screen.
int trunc_to_int(double v);

#endif
