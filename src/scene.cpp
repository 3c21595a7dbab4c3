// The scene as the frame loop drives it: the components' updates and draws in their
// fixed order, and the compositor that paints wall, drips and pool into the back buffer.
#include "scene.h"

#include <cstdint>
#include <cstring>

#include "drips.h"
#include "drops.h"
#include "pool.h"
#include "splashes.h"

enum { SCENE_W = 640, SCENE_H = 480, DEEPEST_DEPTH = 63, DEPTH_SHADES = DEEPEST_DEPTH + 1 };

// One tick of real time, and the half tick the drops, droplets and splashes age by.
static const float TICK_S = 1.0f / 60.0f;       // 0.016666668
static const float HALF_TICK_S = 1.0f / 120.0f; // 0.0083333338

// Read once per frame, so no accessor is called per pixel.
static int column_surface_y[SCENE_W];
static int column_tip_y[SCENE_W];
static int column_drip_colour[SCENE_W];
static uint32_t depth_shade[DEPTH_SHADES];

void scene_init(void) {
    pool_init();
    drips_init();
    drops_init();
    splashes_init();
}

// The product is exact in double for any index below 2^29; only the store rounds.
float scene_time(int tick_index) {
    return (float)((double)tick_index * (double)TICK_S);
}

void scene_update(int tick_index) {
    pool_update(scene_time(tick_index), TICK_S);
    drips_update(TICK_S);
    drops_update(HALF_TICK_S);
    splashes_update(HALF_TICK_S);
}

void scene_draw(BITMAP *bmp) {
    composite_scene(bmp);
    drips_draw(bmp);
    drops_draw(bmp);
    splashes_draw(bmp);
}

// Rows are written through the bitmap's line table, so anything else would be overrun.
static int is_back_buffer(BITMAP *bmp) {
    return bmp && is_memory_bitmap(bmp) && bitmap_color_depth(bmp) == 32 && bmp->w >= SCENE_W &&
           bmp->h >= SCENE_H;
}

static void read_frame_state(void) {
    // Every depth from 63 on shares the last shade, so 64 reads give every pool pixel.
    for (int depth = 0; depth < DEPTH_SHADES; depth++) depth_shade[depth] = (uint32_t)pool_depth_colour(depth);
    for (int x = 0; x < SCENE_W; x++) {
        column_surface_y[x] = pool_surface_y(x);
        column_tip_y[x] = drip_tip_y(x);
        column_drip_colour[x] = drip_colour(x);
    }
}

static void fill_deep_row(uint32_t *__restrict row) {
    const uint32_t deep = depth_shade[DEEPEST_DEPTH];
    for (int x = 0; x < SCENE_W; x++) row[x] = deep;
}

// Above every surface row a pixel is drip or wall; a select the compiler vectorises.
static void drip_row(uint32_t *__restrict row, const uint32_t *__restrict wall, int y) {
    for (int x = 0; x < SCENE_W; x++) {
        const uint32_t drip = (uint32_t)column_drip_colour[x];
        const uint32_t bare = wall[x];
        row[x] = y <= column_tip_y[x] ? drip : bare;
    }
}

// A row that meets the pool: both candidates are formed and one is kept, without branches.
static void pool_row(uint32_t *__restrict row, const uint32_t *__restrict wall, int y) {
    for (int x = 0; x < SCENE_W; x++) {
        int depth = y - column_surface_y[x];
        const uint32_t drip = (uint32_t)column_drip_colour[x];
        const uint32_t bare = wall[x];
        const uint32_t above = y <= column_tip_y[x] ? drip : bare;
        int shade = depth < 0 ? 0 : (depth > DEEPEST_DEPTH ? DEEPEST_DEPTH : depth);
        row[x] = depth >= 0 ? depth_shade[shade] : above;
    }
}

void composite_scene(BITMAP *bmp) {
    if (!is_back_buffer(bmp)) return;
    read_frame_state();
    const int top = pool_top_y();
    const int bottom = pool_bottom_y();
    const int lowest_tip = drips_lowest_tip();
    for (int y = 0; y < SCENE_H; y++) {
        uint32_t *row = (uint32_t *)bmp->line[y];
        const uint32_t *wall = wall_row(y);
        if (y - DEEPEST_DEPTH >= bottom) fill_deep_row(row); // 63 or more rows under every surface
        else if (lowest_tip < y && y < top) std::memcpy(row, wall, SCENE_W * sizeof(uint32_t));
        else if (y < top) drip_row(row, wall, y);
        else pool_row(row, wall, y);
    }
}
