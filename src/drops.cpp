// Stand-in until the drops module lands.
#include "drops.h"

static body drops[DROP_SLOTS];
static unsigned random_seed_state;

void random_seed(unsigned seed) { random_seed_state = seed; }
int random_draw(void) { random_seed_state = random_seed_state * 1103515245u + 12345u; return (random_seed_state >> 16) & 0x7FFF; }
float random_unit(void) { return 0.0f; }
float random_range(float a, float) { return a; }
body *alloc_body(body *, int, float, float, float, float, float) { return nullptr; }
void update_body(body *, float) {}
float body_radius(float size) { return size; }
void draw_blob(BITMAP *, int, int, int, int, int) {}
void drops_init(void) {}
void spawn_drop(float, float, float, float, int) {}
void drops_update(float) {}
void drops_draw(BITMAP *) {}
void update_streak(body *, int, float) {}
void stain_streak(int, int, int, float) {}
body *drop_slot(int slot) { return &drops[slot]; }
unsigned random_state(void) { return random_seed_state; }
void random_set_source(int (*)(void)) {}
