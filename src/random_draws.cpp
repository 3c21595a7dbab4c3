// The scene's one generator and the two ways its draws become floats.
#include "random_draws.h"

#include "random_draws_testing.h"

static const double RANDOM_MAX_DRAW = 32767.0;

static unsigned generator_state;

#if defined(OOZE_FED_DRAWS)
// Only the tests' build of this module can be handed chosen draws; the program's draw has no
// test of its own to make.
static int (*fed_source)(void);

void random_set_source(int (*source)(void)) { fed_source = source; }
#endif

void random_seed(unsigned seed) { generator_state = seed; }

int random_draw(void) {
#if defined(OOZE_FED_DRAWS)
    if (fed_source) return fed_source();
#endif
    generator_state = generator_state * 1103515245u + 12345u;
    return (generator_state >> 16) & 0x7FFF;
}

float random_unit(void) {
    return (float)((double)random_draw() / RANDOM_MAX_DRAW);
}

float random_range(float a, float b) {
    float d = (float)((double)b - (double)a);
    double u = (double)random_draw() / RANDOM_MAX_DRAW;
    return (float)((double)a + u * (double)d);
}

unsigned random_state(void) { return generator_state; }

void random_reset(void) {
    generator_state = 0;
#if defined(OOZE_FED_DRAWS)
    fed_source = nullptr;
#endif
}
