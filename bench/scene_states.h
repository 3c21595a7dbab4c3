#ifndef OOZE_BENCH_SCENE_STATES_H
#define OOZE_BENCH_SCENE_STATES_H

#include <allegro.h>

// Scene states that the benchmarks and the instruction counts are taken at, reached by
// running the scene forward from one fixed seed. States only ever advance.
enum bench_state {
    STATE_EARLY,        // 600 ticks
    STATE_TEN_MINUTES,  // 36,000 ticks
    STATE_ONE_HOUR,     // 216,000 ticks
    STATE_POOL_CAP,     // run on until the pool level reaches its cap or settles short of it
    STATE_STRESS,       // then the pool emptied and every drop, droplet and splash event slot in use
    STATE_COUNT
};

int bench_start(void);                   // library without a display, scene and scroller; 0 on success
BITMAP *bench_back_buffer(void);
const char *state_name(int state);
int state_from_name(const char *name);   // -1 when unknown
void reach_state(int state);             // no-op when already there or past it
int ticks_run(void);
int pool_cap_reached_naturally(void);    // 0 when the cap state had to set the level
float pool_settled_level(void);          // where the level stopped when it had to be set
void bench_tick(void);                   // the program's own tick with the running tick index
void bench_draw_frame(BITMAP *bmp);      // scene_draw, scroller_draw, draw_signature
void fill_every_slot(void);              // tops up the drop, droplet and splash event slots
int slots_in_use(void);                  // drops + droplets + splash events in use

#endif
