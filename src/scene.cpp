// The scene as the frame loop drives it: the components' updates and draws in their
// fixed order, and the compositor that paints wall, drips and pool into the back buffer.
#include "scene.h"

#include <cstdint>
#include <cstring>
// Rows that meet the pool go four at a time with SSE2 where the compiler has it, and one
// pixel at a time otherwise; OOZE_PORTABLE_COMPOSITOR builds the plain rows alone, so that
// the tests can check that form on this machine too.
#if defined(__SSE2__) && !defined(OOZE_PORTABLE_COMPOSITOR)
#define COMPOSITOR_SSE2 1
#include <emmintrin.h>
#else
#define COMPOSITOR_SSE2 0
#endif

#include "drips.h"
#include "drops.h"
#include "pool.h"
#include "scene_testing.h"
#include "screen.h"
#include "splashes.h"
#include "wall.h"

enum { SCENE_W = SCREEN_W_PX, SCENE_H = SCREEN_H_PX, DEEPEST_DEPTH = 63, DEPTH_SHADES = DEEPEST_DEPTH + 1 };

// One tick of real time, and the half tick the drops, droplets and splashes age by.
static const double TICK_S = 1.0f / 60.0f;       // 0.016666668
static const double HALF_TICK_S = 1.0f / 120.0f; // 0.0083333338

// Read once per frame, so no accessor is called per pixel.
static int column_surface_y[SCENE_W];
static int column_tip_y[SCENE_W];
static int column_drip_colour[SCENE_W];

// The pool's shades laid out by depth, so a pool pixel is one load with no clamping:
// depth_strip[STRIP_ZERO + d] is the shade of depth d, every depth from 63 on the deepest.
// Negative depths are never shown; their entries only keep the loads in bounds.
enum {
    POOL_ROW_MIN = -DEEPEST_DEPTH, // above this every visible row is deep anyway
    POOL_ROW_MAX = SCENE_H,        // below this no visible row is pool
    STRIP_ZERO = POOL_ROW_MAX,
    STRIP_LEN = STRIP_ZERO + (SCENE_H - 1) - POOL_ROW_MIN + 1,
};
static uint32_t depth_strip[STRIP_LEN];
static int column_pool_row[SCENE_W]; // surface row clamped to POOL_ROW_MIN..POOL_ROW_MAX
static uint32_t deep_row[SCENE_W];   // a whole row of the deepest shade, copied in one block
static int shortest_tip;             // every column's drip reaches at least this row

void scene_init(void) {
    pool_init();
    drips_init();
    drops_init();
    splashes_init();
}

// The product is exact in double for any index below 2^29; only the store rounds.
float scene_time(int tick_index) {
    return (float)((double)tick_index * TICK_S);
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
    for (int depth = 0; depth < DEPTH_SHADES; depth++)
        depth_strip[STRIP_ZERO + depth] = (uint32_t)pool_depth_colour(depth);
    const uint32_t deep = depth_strip[STRIP_ZERO + DEEPEST_DEPTH];
    for (int i = STRIP_ZERO + DEPTH_SHADES; i < STRIP_LEN; i++) depth_strip[i] = deep;
    for (int x = 0; x < SCENE_W; x++) deep_row[x] = deep;
    for (int x = 0; x < SCENE_W; x++) {
        column_surface_y[x] = pool_surface_y(x);
        column_tip_y[x] = drip_tip_y(x);
        column_drip_colour[x] = drip_colour(x);
    }
    // Clamping changes no visible pixel and keeps every strip index in range.
    shortest_tip = column_tip_y[0];
    for (int x = 0; x < SCENE_W; x++) {
        int s = column_surface_y[x];
        column_pool_row[x] = s < POOL_ROW_MIN ? POOL_ROW_MIN : (s > POOL_ROW_MAX ? POOL_ROW_MAX : s);
        if (column_tip_y[x] < shortest_tip) shortest_tip = column_tip_y[x];
    }
}

// Above every surface row a pixel is drip or wall; a select the compiler vectorises.
static void drip_row(uint32_t *__restrict row, const uint32_t *__restrict wall, int y) {
    for (int x = 0; x < SCENE_W; x++) {
        const uint32_t drip = (uint32_t)column_drip_colour[x];
        const uint32_t bare = wall[x];
        row[x] = y <= column_tip_y[x] ? drip : bare;
    }
}

// A row that meets the pool, one pixel at a time: pool, else drip, else wall.
static void pool_row(uint32_t *__restrict row, const uint32_t *__restrict wall, int y) {
    const uint32_t *strip = depth_strip + STRIP_ZERO + y;
    for (int x = 0; x < SCENE_W; x++) {
        const uint32_t drip = (uint32_t)column_drip_colour[x];
        const uint32_t bare = wall[x];
        const uint32_t above = y <= column_tip_y[x] ? drip : bare;
        const int surface = column_pool_row[x];
        row[x] = y >= surface ? strip[-surface] : above;
    }
}

#if COMPOSITOR_SSE2
// Down a column the shades are consecutive strip entries: four columns' strips, loaded
// side by side and transposed, give the shades of four columns in each of four rows.
static inline void shades4(const uint32_t *strip, int x, __m128i shade[4]) {
    const __m128i c0 = _mm_loadu_si128((const __m128i *)(strip - column_pool_row[x]));
    const __m128i c1 = _mm_loadu_si128((const __m128i *)(strip - column_pool_row[x + 1]));
    const __m128i c2 = _mm_loadu_si128((const __m128i *)(strip - column_pool_row[x + 2]));
    const __m128i c3 = _mm_loadu_si128((const __m128i *)(strip - column_pool_row[x + 3]));
    const __m128i t0 = _mm_unpacklo_epi32(c0, c1), t1 = _mm_unpacklo_epi32(c2, c3);
    const __m128i t2 = _mm_unpackhi_epi32(c0, c1), t3 = _mm_unpackhi_epi32(c2, c3);
    shade[0] = _mm_unpacklo_epi64(t0, t1);
    shade[1] = _mm_unpackhi_epi64(t0, t1);
    shade[2] = _mm_unpacklo_epi64(t2, t3);
    shade[3] = _mm_unpackhi_epi64(t2, t3);
}

// Four rows that meet the pool, four columns at a time: pool, else drip, else wall. Below
// the lowest tip no drip can show, and the drip test is left out.
static inline void pool_rows4_with(uint32_t *const rows[4], const uint32_t *const walls[4], int y, int drips) {
    const uint32_t *strip = depth_strip + STRIP_ZERO + y;
    const __m128i row_y[4] = {_mm_set1_epi32(y), _mm_set1_epi32(y + 1), _mm_set1_epi32(y + 2),
                              _mm_set1_epi32(y + 3)};
    for (int x = 0; x < SCENE_W; x += 4) {
        const __m128i surface = _mm_loadu_si128((const __m128i *)(column_pool_row + x));
        const __m128i tip = _mm_loadu_si128((const __m128i *)(column_tip_y + x));
        const __m128i drip = _mm_loadu_si128((const __m128i *)(column_drip_colour + x));
        __m128i shade[4];
        shades4(strip, x, shade);
        for (int k = 0; k < 4; k++) {
            __m128i above = _mm_loadu_si128((const __m128i *)(walls[k] + x));
            if (drips) {
                const __m128i bare = _mm_cmpgt_epi32(row_y[k], tip); // below the drip
                above = _mm_or_si128(_mm_and_si128(bare, above), _mm_andnot_si128(bare, drip));
            }
            const __m128i dry = _mm_cmpgt_epi32(surface, row_y[k]); // above the surface
            const __m128i pixel = _mm_or_si128(_mm_and_si128(dry, above), _mm_andnot_si128(dry, shade[k]));
            _mm_storeu_si128((__m128i *)(rows[k] + x), pixel);
        }
    }
}

static void pool_rows4(uint32_t *const rows[4], const uint32_t *const walls[4], int y, int lowest_tip) {
    if (y <= lowest_tip) pool_rows4_with(rows, walls, y, 1);
    else pool_rows4_with(rows, walls, y, 0);
}

// Four rows at or below every surface row: every pixel is pool, only its depth varies.
static void submerged_rows4(uint32_t *const rows[4], int y) {
    const uint32_t *strip = depth_strip + STRIP_ZERO + y;
    for (int x = 0; x < SCENE_W; x += 4) {
        __m128i shade[4];
        shades4(strip, x, shade);
        for (int k = 0; k < 4; k++) _mm_storeu_si128((__m128i *)(rows[k] + x), shade[k]);
    }
}
#endif

// A row that is neither wholly deep pool nor wholly above the pool.
static int meets_pool(int y, int top, int bottom) {
    return y >= top && y - DEEPEST_DEPTH < bottom;
}

static void pool_rows(BITMAP *bmp, int first, int end, int bottom, int lowest_tip) {
    int y = first;
#if COMPOSITOR_SSE2
    // Blocks of four; the last block may overlap the one before, which writes the same pixels.
    while (end - first >= 4 && y < end) {
        if (y > end - 4) y = end - 4;
        uint32_t *const rows[4] = {(uint32_t *)bmp->line[y], (uint32_t *)bmp->line[y + 1],
                                   (uint32_t *)bmp->line[y + 2], (uint32_t *)bmp->line[y + 3]};
        if (y >= bottom) {
            submerged_rows4(rows, y);
        } else {
            const uint32_t *const walls[4] = {wall_row(y), wall_row(y + 1), wall_row(y + 2), wall_row(y + 3)};
            pool_rows4(rows, walls, y, lowest_tip);
        }
        y += 4;
    }
#else
    (void)bottom; // only the blocks tell rows under every surface from the others
    (void)lowest_tip;
#endif
    for (; y < end; y++) pool_row((uint32_t *)bmp->line[y], wall_row(y), y);
}

void composite_scene(BITMAP *bmp) {
    if (!is_back_buffer(bmp)) return;
    read_frame_state();
    const int top = pool_top_y();
    const int bottom = pool_bottom_y();
    const int lowest_tip = drips_lowest_tip();
    int y = 0;
    while (y < SCENE_H) {
        if (meets_pool(y, top, bottom)) {
            int end = y + 1;
            while (end < SCENE_H && meets_pool(end, top, bottom)) end++;
            pool_rows(bmp, y, end, bottom, lowest_tip);
            y = end;
            continue;
        }
        uint32_t *row = (uint32_t *)bmp->line[y];
        const uint32_t *wall = wall_row(y);
        if (y - DEEPEST_DEPTH >= bottom) std::memcpy(row, deep_row, sizeof deep_row); // 63+ rows under every surface
        else if (lowest_tip < y && y < top) std::memcpy(row, wall, SCENE_W * sizeof(uint32_t));
        else if (y <= shortest_tip) std::memcpy(row, column_drip_colour, sizeof column_drip_colour); // all drip
        else drip_row(row, wall, y);
        y++;
    }
}

int compositor_four_row_blocks(void) { return COMPOSITOR_SSE2; }

void scene_reset(void) {
    std::memset(column_surface_y, 0, sizeof column_surface_y);
    std::memset(column_tip_y, 0, sizeof column_tip_y);
    std::memset(column_drip_colour, 0, sizeof column_drip_colour);
    std::memset(depth_strip, 0, sizeof depth_strip);
    std::memset(column_pool_row, 0, sizeof column_pool_row);
    std::memset(deep_row, 0, sizeof deep_row);
    shortest_tip = 0;
}
