#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "allegro_env.h"
#include "scroller.h"
#include "scroller_testing.h"

namespace {

const int PITCH = 16;
const int GLYPH = 16;
const int FACE_TOP = 40;
const int PASS_TICKS = 3233;

// A pixel of an 8-bit glyph, read from its rows.
int glyph_pixel(const BITMAP *glyph, int x, int y) { return glyph->line[y][x]; }

// The value of the coloured layer drawn at depth d below the face.
float value_at_depth(int d) {
    for (int i = 0; i < MESSAGE_LAYERS; i++)
        if (scroller_layer(i)->dy == d && !scroller_layer(i)->shadow) return scroller_layer(i)->v;
    ADD_FAILURE() << "no coloured layer at depth " << d;
    return 0.0f;
}

// Positions start at 640 in every test process and only move by whole pixels.
void scroll_to(int x) {
    while (scroller_position() != (float)x) scroller_update();
}

// Glyphs built, a grey canvas to draw on (so black shadows show), torn down after.
class scroller_fixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(scroller_init(), 0); }
    void TearDown() override {
        if (bmp) destroy_bitmap(bmp);
        scroller_shutdown();
    }
    void make_canvas(int w = 640, int h = 480) {
        bmp = make_test_bitmap(w, h);
        ASSERT_NE(bmp, nullptr);
        clear_to_color(bmp, makecol(BG.r, BG.g, BG.b));
    }
    bool ink_in_cell(int x0) const {
        for (int y = 0; y < bmp->h; y++)
            for (int x = x0; x < x0 + GLYPH; x++)
                if (x >= 0 && x < bmp->w && !(pixel_rgb(bmp, x, y) == BG)) return true;
        return false;
    }
    static bool glyph_set(int code, int c, int r) {
        if (c < 0 || c >= GLYPH || r < 0 || r >= GLYPH) return false;
        return glyph_pixel(scroller_glyph(code), c, r) != 0;
    }
    static int lowest_row(int code, int c) {
        for (int r = GLYPH - 1; r >= 0; r--)
            if (glyph_set(code, c, r)) return r;
        return -1;
    }
    static int code_at(int i) { return (unsigned char)scroller_text()[i]; }

    const rgb_value BG{40, 40, 40};
    BITMAP *bmp = nullptr;
};

const rgb_value BLACK{0, 0, 0};

TEST(scroller_message, holds_162_characters_with_three_runs_of_five_blanks) {
    const char *text = scroller_text();
    ASSERT_EQ(scroller_text_length(), 162);
    ASSERT_EQ(std::strlen(text), 162u);
    const char *runs[] = {"SUPPORT!     G", "DEMO     I", "HERE     "};
    for (const char *run : runs) EXPECT_NE(std::strstr(text, run), nullptr) << run;
    EXPECT_EQ(std::strstr(text, "      "), nullptr) << "no run of six blanks";
    EXPECT_STREQ(text + 162 - 9, "HERE     ");
}

TEST(scroller_motion, runs_from_640_down_to_minus_2592_then_wraps_to_640) {
    ASSERT_EQ(scroller_position(), 640.0f);
    for (int n = 1; n <= 2 * PASS_TICKS; n++) {
        scroller_update();
        float expected = (float)(640 - n % PASS_TICKS);
        ASSERT_EQ(scroller_position(), expected) << "after " << n << " updates";
    }
    // The last position of a pass is kept; only the next update wraps.
    scroll_to(-2592);
    scroller_update();
    EXPECT_EQ(scroller_position(), 640.0f);
}

TEST_F(scroller_fixture, glyphs_are_the_built_in_font_at_double_size) {
    BITMAP *ref = make_test_bitmap(8, 8);
    ASSERT_NE(ref, nullptr);
    for (int code = 32; code <= 126; code++) {
        const BITMAP *g = scroller_glyph(code);
        ASSERT_NE(g, nullptr) << code;
        ASSERT_EQ(g->vtable->color_depth, 8);
        ASSERT_EQ(g->w, 16);
        ASSERT_EQ(g->h, 16);
        char text[2] = {(char)code, '\0'};
        clear_to_color(ref, makecol(0, 0, 0));
        textout_ex(ref, font, text, 0, 0, makecol(255, 255, 255), makecol(0, 0, 0));
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                int expected = getpixel(ref, x / 2, y / 2) != makecol(0, 0, 0) ? 1 : 0;
                ASSERT_EQ(glyph_pixel(g, x, y), expected) << "code " << code << " at " << x << "," << y;
            }
    }
    destroy_bitmap(ref);
}

// The window applies to the un-offset x; a large layer offset moves the edge cases into view.
TEST_F(scroller_fixture, draws_only_characters_whose_unoffset_x_is_in_minus_24_to_645) {
    struct window_case {
        int position, dx, index;
        bool drawn;
    };
    const window_case cases[] = {
        {-24, 100, 0, true},   // x -24: drawn
        {-25, 100, 0, false},  // x -25: skipped
        {-25, 100, 1, true},   // its neighbour at -9
        {629, -100, 1, true},  // x 645: drawn
        {630, -100, 1, false}, // x 646: skipped
        {630, -100, 0, true},  // its neighbour at 630
        {640, 0, 0, true},     // before any update: at 640, past a 640-wide screen
        {640, 0, 1, false},
    };
    for (const window_case &wc : cases) {
        for (int shadow : {0, -1}) {
            make_canvas(700, 480);
            scroll_to(wc.position);
            draw_message_layer(bmp, wc.dx, 0, 0.0f, 1.0f, shadow, 0);
            int cell = wc.position + PITCH * wc.index + wc.dx;
            EXPECT_EQ(ink_in_cell(cell), wc.drawn)
                << "position " << wc.position << " index " << wc.index << " shadow " << shadow;
            destroy_bitmap(bmp);
            bmp = nullptr;
        }
    }
}

// Before any update the first character sits at 640, just past the screen; only the
// highlight, one pixel to the left, brings the glyph's first column onto column 639.
TEST_F(scroller_fixture, first_frame_before_any_update_shows_only_a_highlight_column) {
    const rgb_value highlight{255, 166, 166};
    make_canvas();
    scroller_draw(bmp, 0);
    const int code = code_at(0);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            bool lit = x == 639 && glyph_set(code, 0, y - (FACE_TOP - 1));
            ASSERT_EQ(pixel_rgb(bmp, x, y), lit ? highlight : BG) << x << "," << y;
        }
}

TEST_F(scroller_fixture, blanks_leave_empty_cells_but_advance_the_hue) {
    make_canvas();
    scroll_to(0);
    draw_message_layer(bmp, 0, 0, 0.0f, 1.0f, 0, 0);
    for (int i : {6, 15, 19, 23, 27}) {
        ASSERT_EQ(code_at(i), ' ');
        EXPECT_FALSE(ink_in_cell(PITCH * i)) << "blank " << i;
    }
    for (int i : {5, 7, 16}) EXPECT_TRUE(ink_in_cell(PITCH * i)) << "character " << i;
}

// Every ink pixel of character i's face is in one colour: the hue of its place and tick.
TEST_F(scroller_fixture, face_hue_follows_place_and_tick) {
    struct hue_case {
        int tick, index;
        rgb_value rgb;
    };
    const hue_case cases[] = {
        {0, 0, {255, 0, 0}},          // hue 0
        {0, 5, {191, 255, 0}},        // hue 75
        {0, 7, {64, 255, 0}},         // hue 105: the blank before it counts
        {0, 24, {255, 0, 0}},         // 360 comes round to 0
        {60, 0, {170, 255, 0}},       // hue 80
        {270, 0, {255, 0, 0}},        // 360 mod 360
        {4793491, 0, {4, 0, 255}},    // hue 241
        {4793492, 0, {13, 0, 255}},   // hue 243: the float 1/60 has run ahead of 4t/3
        {INT_MAX, 0, {0, 179, 255}},  // hue 198, the product far past int range
    };
    make_canvas();
    scroll_to(0);
    for (const hue_case &hc : cases) {
        clear_to_color(bmp, makecol(BG.r, BG.g, BG.b));
        draw_message_layer(bmp, 0, 0, 0.0f, 1.0f, 0, hc.tick);
        int x0 = PITCH * hc.index, inked = 0;
        for (int y = FACE_TOP; y < FACE_TOP + GLYPH; y++)
            for (int x = x0; x < x0 + GLYPH; x++) {
                rgb_value p = pixel_rgb(bmp, x, y);
                if (p == BG) continue;
                inked++;
                ASSERT_EQ(p, hc.rgb) << "tick " << hc.tick << " index " << hc.index;
            }
        EXPECT_GT(inked, 0) << "tick " << hc.tick << " index " << hc.index;
    }
}

// At tick 0 nothing sways, so each column of a glyph shows its layers stacked straight
// down from its lowest face pixel: face, extrusions 1..6, two rows of shadow, canvas.
TEST_F(scroller_fixture, hue_0_character_at_tick_0_shows_every_layer_in_its_colour) {
    const rgb_value below_face[] = {
        {255, 0, 0},                                                         // face
        {191, 0, 0}, {172, 0, 0}, {153, 0, 0}, {134, 0, 0}, {115, 0, 0}, {96, 0, 0}, // depths 1..6
        BLACK, BLACK,                                                        // shadow
    };
    const rgb_value highlight{255, 166, 166};
    make_canvas();
    scroll_to(100);
    scroller_draw(bmp, 0);
    const int code = code_at(0), x0 = 100;
    int columns_checked = 0;
    for (int c = 0; c < GLYPH; c++) {
        int bottom = lowest_row(code, c);
        // The highlight of the column to the right would cover the stack if it reached lower.
        if (bottom < 0 || lowest_row(code, c + 1) > bottom) continue;
        columns_checked++;
        for (int k = 0; k < 9; k++)
            EXPECT_EQ(pixel_rgb(bmp, x0 + c, FACE_TOP + bottom + k), below_face[k]) << "column " << c << " row +" << k;
        EXPECT_EQ(pixel_rgb(bmp, x0 + c, FACE_TOP + bottom + 9), BG) << "column " << c;
    }
    EXPECT_GT(columns_checked, 0);
    // One row above the glyph's top the highlight alone shows, shifted one pixel left
    // (the cell's last column takes the next character's highlight).
    int top = GLYPH;
    for (int c = 0; c < GLYPH; c++)
        for (int r = 0; r < GLYPH; r++)
            if (glyph_set(code, c, r) && r < top) top = r;
    int y = FACE_TOP + top - 1;
    for (int x = x0 - 1; x < x0 + GLYPH - 1; x++)
        EXPECT_EQ(pixel_rgb(bmp, x, y), glyph_set(code, x - x0 + 1, top) ? highlight : BG) << "x " << x;
}

// The face goes on last and the highlight just before it: wherever the face's glyph is
// set the face colour shows, and the highlight shows wherever else its own glyph is set.
TEST_F(scroller_fixture, face_covers_the_highlight_and_the_highlight_covers_the_rest) {
    const rgb_value face{255, 0, 0}, highlight{255, 166, 166};
    make_canvas();
    scroll_to(100);
    scroller_draw(bmp, 0);
    const int code = code_at(0), x0 = 100;
    bool overlap_seen = false;
    // Up to the cell's second-last column: the last one takes the next character's highlight.
    for (int c = -1; c < GLYPH - 1; c++)
        for (int r = -1; r < GLYPH; r++) {
            bool in_face = glyph_set(code, c, r), in_highlight = glyph_set(code, c + 1, r + 1);
            if (in_face && in_highlight) overlap_seen = true;
            if (!in_face && !in_highlight) continue;
            EXPECT_EQ(pixel_rgb(bmp, x0 + c, FACE_TOP + r), in_face ? face : highlight)
                << "column " << c << " row " << r;
        }
    EXPECT_TRUE(overlap_seen) << "the glyph shows no pixel where the two layers meet";
}

// Row `lowest + d` below a glyph shows extrusion d (or the shadow for d 8) alone where
// the glyph's lowest row is set, shifted sideways by that layer's sway.
TEST_F(scroller_fixture, shadow_and_extrusions_sway_sideways_by_their_depth) {
    struct sway_case {
        int tick, index, hue, sign;
    };
    const sway_case cases[] = {
        {0, 5, 75, 0},     // w 0
        {157, 5, 284, 1},  // w just below 1: offsets d and 8; a blank to the right
        {471, 7, 13, -1},  // w just above -1: offsets -d and -8; a blank to the left
    };
    const int depths[] = {1, 2, 3, 4, 5, 6, 8};
    make_canvas();
    scroll_to(100);
    for (const sway_case &sc : cases) {
        clear_to_color(bmp, makecol(BG.r, BG.g, BG.b));
        scroller_draw(bmp, sc.tick);
        int code = code_at(sc.index), x0 = 100 + PITCH * sc.index;
        int lowest = -1;
        for (int c = 0; c < GLYPH; c++)
            if (lowest_row(code, c) > lowest) lowest = lowest_row(code, c);
        ASSERT_GE(lowest, 0);
        for (int d : depths) {
            rgb_value colour = d == 8 ? BLACK : rgb_of(hue_colour(sc.hue, 0.0f, value_at_depth(d)));
            int dx = sc.sign * d;
            for (int c = 0; c < GLYPH; c++) {
                if (!glyph_set(code, c, lowest)) continue;
                EXPECT_EQ(pixel_rgb(bmp, x0 + c + dx, FACE_TOP + lowest + d), colour)
                    << "tick " << sc.tick << " depth " << d << " column " << c;
            }
        }
    }
}

TEST(scroller_sway, offsets_take_the_floor_so_halves_round_up) {
    struct offset_case {
        int k;
        float w;
        int offset;
    };
    const offset_case cases[] = {
        {1, 0.5f, 1},   {1, -0.5f, 0},   {8, 0.0625f, 1}, {8, -0.0625f, 0},
        {1, 0.49999997f, 0}, {1, -0.50000006f, -1},
        {8, 1.0f, 8},   {8, -1.0f, -8},  {6, 1.0f, 6},    {6, -1.0f, -6},
        {1, 1.0f, 1},   {1, -1.0f, -1},  {8, 0.0f, 0},
    };
    for (const offset_case &oc : cases)
        EXPECT_EQ(sway_offset(oc.k, oc.w), oc.offset) << oc.k << " x " << oc.w;
    EXPECT_EQ(scroller_sway(0), 0.0f);
    EXPECT_EQ(scroller_sway(157), 0.99999970197677612f);
    EXPECT_EQ(scroller_sway(471), -0.99999713897705078f);
}

// Away from the turning points the single-precision 1/60 and 0.6 move w off the value
// that exact constants give, and at 16612 and 34191 far enough to change an offset.
TEST(scroller_sway, sway_uses_single_precision_tick_and_rate) {
    struct sway_tick_case {
        int tick;
        float w;
        int k, offset;
    };
    const sway_tick_case cases[] = {
        {1, 0.0099998340010643005f, 1, 0},
        {60, 0.56464254856109619f, 1, 1},
        {16612, 0.37499868869781494f, 4, 1},   // 1.5 with exact constants: offset 2
        {34191, 0.49997320771217346f, 1, 0},   // above 0.5 with exact constants: offset 1
    };
    for (const sway_tick_case &sc : cases) {
        EXPECT_EQ(scroller_sway(sc.tick), sc.w) << "tick " << sc.tick;
        EXPECT_EQ(sway_offset(sc.k, scroller_sway(sc.tick)), sc.offset) << "tick " << sc.tick;
    }
}

// The nine layers back to front, with the extrusion values 0.75 - (d - 1) x 0.45 / 6 rounded
// once to single precision (depth 5 one ulp above the float nearest 0.45) and the
// highlight's single-precision 0.65.
TEST(scroller_sway, nine_layers_back_to_front_with_single_precision_values) {
    const message_layer expected[MESSAGE_LAYERS] = {
        {8, 0, 8, 0.0f, 0.0f, -1},                         // shadow
        {6, 0, 6, 0.0f, 0.375f, 0},                        // extrusion, depth 6 ..
        {5, 0, 5, 0.0f, std::nextafter(0.45f, 1.0f), 0},
        {4, 0, 4, 0.0f, 0.525f, 0},
        {3, 0, 3, 0.0f, 0.6f, 0},
        {2, 0, 2, 0.0f, 0.675f, 0},
        {1, 0, 1, 0.0f, 0.75f, 0},                         // .. depth 1
        {0, -1, -1, 0.65f, 1.0f, 0},                       // highlight
        {0, 0, 0, 0.0f, 1.0f, 0},                          // face
    };
    for (int i = 0; i < MESSAGE_LAYERS; i++) {
        const message_layer *l = scroller_layer(i);
        SCOPED_TRACE(testing::Message() << "layer " << i);
        EXPECT_EQ(l->sway, expected[i].sway);
        EXPECT_EQ(l->dx, expected[i].dx);
        EXPECT_EQ(l->dy, expected[i].dy);
        EXPECT_EQ(l->s, expected[i].s);
        EXPECT_EQ(l->v, expected[i].v);
        EXPECT_EQ(l->shadow != 0, expected[i].shadow != 0);
    }
}

TEST_F(scroller_fixture, layers_stay_within_rows_39_to_63) {
    make_canvas();
    scroll_to(0);
    for (int tick : {0, 157, 471}) {
        clear_to_color(bmp, makecol(BG.r, BG.g, BG.b));
        scroller_draw(bmp, tick);
        bool row_39_inked = false;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                bool inked = !(pixel_rgb(bmp, x, y) == BG);
                if (y < 39 || y > 63) {
                    ASSERT_FALSE(inked) << "tick " << tick << " at " << x << "," << y;
                }
                if (y == 39 && inked) row_39_inked = true;
            }
        EXPECT_TRUE(row_39_inked) << "tick " << tick;
    }
}

// Out of memory at start-up: the address space is capped and filled, leaving only
// `spare` bytes, so with none the scratch fails and with a few the cache fails part way.
#if defined(__SANITIZE_ADDRESS__)
const bool sanitized = true;
#else
const bool sanitized = false;
#endif

void *volatile memory_kept;

// Caps the address space and fills it, all but `spare` bytes.
bool use_up_memory(size_t spare) {
    long pages = 0, page = sysconf(_SC_PAGESIZE);
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1) return false;
    std::fclose(statm);
    rlimit cap{};
    cap.rlim_cur = cap.rlim_max = (rlim_t)(pages * page) + (rlim_t)(64 << 20);
    if (setrlimit(RLIMIT_AS, &cap) != 0) return false;
    void *held = spare ? std::malloc(spare) : nullptr;
    if (spare && !held) return false;
    // Chained and kept so that the allocations cannot be optimised away; every small size is
    // drained too, so no chunk is left waiting in a free list of its own size.
    void *chain = nullptr;
    for (size_t block = size_t(1) << 20; block >= 16; block = block > 4096 ? 4096 : block - 16)
        while (void *p = std::malloc(block)) {
            *(void **)p = chain;
            chain = p;
        }
    std::free(held);
    memory_kept = chain;
    return true;
}

// scroller_init with what it says on stderr caught in `said`.
int init_caught(const int pipe_fds[2], char *said, size_t size) {
    int saved = dup(2);
    dup2(pipe_fds[1], 2);
    int result = scroller_init();
    dup2(saved, 2);
    close(saved);
    ssize_t n = read(pipe_fds[0], said, size - 1);
    said[n > 0 ? n : 0] = '\0';
    return result;
}

// Runs in a child. A second start-up in the same memory fails at the same bitmap only
// if the first gave back everything it took.
int start_out_of_memory(size_t spare) {
    int fds[2];
    char first[256], second[256];
    if (pipe2(fds, O_NONBLOCK) != 0 || !use_up_memory(spare)) return 90;
    if (init_caught(fds, first, sizeof first) != -1) return 1;
    for (int code = 32; code <= 126; code++)
        if (scroller_glyph(code)) return 2;
    if (init_caught(fds, second, sizeof second) != -1) return 3;
    if (std::strcmp(first, second) != 0) return 4;
    std::fputs(first, stderr);
    return 0;
}

TEST(scroller_start, out_of_memory_reports_what_failed_and_frees_what_it_made) {
    if (sanitized) GTEST_SKIP() << "the sanitizer's allocator does not honour an address-space cap";
    EXPECT_EXIT(_exit(start_out_of_memory(0)), ::testing::ExitedWithCode(0),
                "^scroller: cannot create the 8x8 scratch bitmap\n$");
    EXPECT_EXIT(_exit(start_out_of_memory(4096)), ::testing::ExitedWithCode(0),
                "^scroller: cannot create the glyph bitmap for code [0-9]+\n$");
}

} // namespace
