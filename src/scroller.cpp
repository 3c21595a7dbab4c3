// The message across the top: double-size glyphs from the built-in font, drawn as a
// swaying stack of shadow, extrusion, highlight and face layers whose hue cycles.
#include "scroller.h"

#include <cmath>
#include <cstdio>

#include "screen.h"
#include "scroller_testing.h"

namespace {

const int GLYPH_COUNT = 127;        // indexed by character code 0..126
const int FIRST_BUILT_CODE = 32;    // the blank is built but never drawn
const int FIRST_DRAWN_CODE = 33;
const int LAST_CODE = 126;
const int FONT_CELL_PX = 8;
const int GLYPH_PX = 16;            // the font cell doubled
const int CHAR_PITCH_PX = 16;       // equal to the glyph width: cells touch
const int FACE_TOP_Y = 40;
const int WINDOW_LEFT_X = -24;      // un-offset x range of drawn characters
const int WINDOW_RIGHT_X = 646;     // exclusive
const double START_X = SCREEN_W_PX; // the first column past the right edge of the screen
const int HUE_STEP_DEG = 15;        // per character
const int HUE_TURN_DEG = 360;
const double TICK_S = 1.0f / 60.0f;
const double HUE_SPEED_DEG_PER_S = 80.0f;
const double SWAY_RAD_PER_S = 0.6f;
const double SCROLL_STEP_PX = -1.0;
const int SHADOW_DEPTH = 8;
constexpr double EXTRUSION_FRONT_V = 0.75f;
constexpr double EXTRUSION_V_SPAN = 0.45f;
constexpr double EXTRUSION_V_STEPS = 6.0f;
constexpr double HIGHLIGHT_S = 0.65f;

// Brighter toward the front: depth 1 is 0.75, depth 6 is 0.375, each rounded once to a float.
constexpr float extrusion_value(int depth) {
    return (float)(EXTRUSION_FRONT_V - (double)(depth - 1) * EXTRUSION_V_SPAN / EXTRUSION_V_STEPS);
}

// Back to front. The shadow and the extrusion sway by their depth; the highlight, up and
// to the left, and the face keep fixed offsets.
const message_layer LAYERS[MESSAGE_LAYERS] = {
    {SHADOW_DEPTH, 0, SHADOW_DEPTH, 0.0f, 0.0f, -1},
    {6, 0, 6, 0.0f, extrusion_value(6), 0},
    {5, 0, 5, 0.0f, extrusion_value(5), 0},
    {4, 0, 4, 0.0f, extrusion_value(4), 0},
    {3, 0, 3, 0.0f, extrusion_value(3), 0},
    {2, 0, 2, 0.0f, extrusion_value(2), 0},
    {1, 0, 1, 0.0f, extrusion_value(1), 0},
    {0, -1, -1, (float)HIGHLIGHT_S, 1.0f, 0},
    {0, 0, 0, 0.0f, 1.0f, 0},
};

const char scroll_text[] =
    "THANKS EVERYONE FOR ALL THE SUPPORT!     GLIMWORKS KAV SUBSCRIBER YOUTUBE DEMO     "
    "I WOULD LIKE TO THANK FENWICKZ07 AND MY PARENTS AND FRIENDS FOR BEING HERE     ";

// Stored rather than taken from the text: it bounds every walk and sets the wrap point.
int scroll_text_length = 162;
float scroll_x = START_X;            // set once at program start; only the wrap resets it
BITMAP *glyphs[GLYPH_COUNT];

// Undoes a part-built cache: only the entries below `end` were made.
void free_glyphs_below(int end) {
    for (int c = FIRST_BUILT_CODE; c < end; c++) {
        destroy_bitmap(glyphs[c]);
        glyphs[c] = nullptr;
    }
}

// Renders code c into the scratch cell and doubles it into a new 8-bit glyph.
int build_glyph(BITMAP *scratch, int c) {
    char text[2] = {(char)c, '\0'};
    clear_to_color(scratch, 0);
    textout_ex(scratch, font, text, 0, 0, 1, 0);
    glyphs[c] = create_bitmap_ex(8, GLYPH_PX, GLYPH_PX);
    if (!glyphs[c]) {
        std::fprintf(stderr, "scroller: cannot create the glyph bitmap for code %d\n", c);
        return -1;
    }
    stretch_blit(scratch, glyphs[c], 0, 0, FONT_CELL_PX, FONT_CELL_PX, 0, 0, GLYPH_PX, GLYPH_PX);
    return 0;
}

// Hue of character i: its place in the text plus time. The product is truncated in
// 64 bits so that no tick index can push it out of range; below 2^31 it is the same.
int character_hue(int tick, int i) {
    double turned = (double)tick * TICK_S * HUE_SPEED_DEG_PER_S;
    long long whole = (long long)turned;
    return (int)((whole + (long long)(HUE_STEP_DEG * i)) % HUE_TURN_DEG);
}

} // namespace

int scroller_init(void) {
    BITMAP *scratch = create_bitmap_ex(8, FONT_CELL_PX, FONT_CELL_PX);
    if (!scratch) {
        std::fprintf(stderr, "scroller: cannot create the 8x8 scratch bitmap\n");
        return -1;
    }
    for (int c = FIRST_BUILT_CODE; c <= LAST_CODE; c++) {
        if (build_glyph(scratch, c) != 0) {
            destroy_bitmap(scratch);
            free_glyphs_below(c);
            return -1;
        }
    }
    destroy_bitmap(scratch);
    return 0;
}

void scroller_update(void) {
    scroll_x = (float)((double)scroll_x + SCROLL_STEP_PX);
    if ((double)scroll_x < (double)(-(CHAR_PITCH_PX * scroll_text_length))) scroll_x = START_X;
}

int hue_colour(int hue, float s, float v) {
    float saturation = (float)(1.0 - (double)s);
    int r, g, b;
    hsv_to_rgb((float)hue, saturation, v, &r, &g, &b);
    return makecol(r, g, b);
}

void draw_message_layer(BITMAP *bmp, int dx, int dy, float s, float v, int shadow, int tick) {
    int black = makecol(0, 0, 0);
    for (int i = 0; i < scroll_text_length; i++) {
        int x = (int)scroll_x + CHAR_PITCH_PX * i;
        if (x < WINDOW_LEFT_X || x >= WINDOW_RIGHT_X) continue;
        int code = (unsigned char)scroll_text[i];
        if (code < FIRST_DRAWN_CODE || code > LAST_CODE) continue;
        int colour = shadow ? black : hue_colour(character_hue(tick, i), s, v);
        draw_character_ex(bmp, glyphs[code], x + dx, FACE_TOP_Y + dy, colour, -1);
    }
}

float scroller_sway(int tick) {
    return (float)std::sin((double)tick * TICK_S * SWAY_RAD_PER_S);
}

// Floor rather than truncation, so that halves round upward on both sides of zero.
int sway_offset(int k, float w) {
    return (int)std::floor((double)k * (double)w + 0.5);
}

void scroller_draw(BITMAP *bmp, int tick) {
    float w = scroller_sway(tick);
    for (const message_layer &layer : LAYERS) {
        int dx = layer.dx + (layer.sway ? sway_offset(layer.sway, w) : 0);
        draw_message_layer(bmp, dx, layer.dy, layer.s, layer.v, layer.shadow, tick);
    }
}

void scroller_shutdown(void) {
    free_glyphs_below(LAST_CODE + 1);
}

float scroller_position(void) { return scroll_x; }
int scroller_text_length(void) { return scroll_text_length; }
const char *scroller_text(void) { return scroll_text; }
const BITMAP *scroller_glyph(int code) { return glyphs[code]; }
const message_layer *scroller_layer(int i) { return &LAYERS[i]; }

void scroller_reset(void) {
    scroll_x = START_X;
    free_glyphs_below(LAST_CODE + 1);   // null entries are skipped by destroy_bitmap
}
