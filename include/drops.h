#ifndef OOZE_DROPS_H
#define OOZE_DROPS_H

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

enum { DROP_SLOTS = 256 };

// The one generator of the scene: C's example LCG, 0..32767.
void random_seed(unsigned seed);      // main, once at start-up
int random_draw(void);                // every random draw of the scene
float random_unit(void);              // uniform in [0, 1], one draw
float random_range(float a, float b); // uniform in [a, b], one draw

// Moving bodies, shared by the drops and the droplets.
body *alloc_body(body *pool, int count, float x, float y, float vx, float vy, float size);
void update_body(body *b, float dt);
float body_radius(float size);
int trunc_to_int(double v);           // a cast toward zero that saturates far off the screen
void draw_blob(BITMAP *bmp, int x, int y, int rx, int ry, int colour);

// Drops and wall streaks, driven by the scene.
void drops_init(void);                // scene_init, after the mode is set
void spawn_drop(float x, float y, float vy, float size, int on_wall); // drip sources, splash rebounds
void drops_update(float dt);          // scene_update, every tick
void drops_draw(BITMAP *bmp);         // scene_draw, after the drip sources
void update_streak(body *b, int slot, float dt);
void stain_streak(int x, int y0, int y1, float size);

// Read-outs and set-ups for tests and tools.
body *drop_slot(int slot);
unsigned random_state(void);
void random_set_source(int (*source)(void)); // null restores the generator

#endif
