// Prints the set pixels of the corner text as the library's built-in font draws it, one row per
// line ('#' set, '.' clear), so the screenshot check compares against the font itself.
#include <cstdio>

#include <allegro.h>

#include "headless.h"

int main(int argc, char **argv) {
    const char *text = argc > 1 ? argv[1] : "qvr 2026";
    if (start_headless("signature_mask") != 0) return 1;
    const int w = text_length(font, text), h = text_height(font);
    BITMAP *cell = create_bitmap_ex(32, w, h);
    if (!cell) return 1;
    clear_to_color(cell, 0);
    const int ink = makecol(255, 255, 255);
    textout_ex(cell, font, text, 0, 0, ink, -1);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) std::putchar(getpixel(cell, x, y) == ink ? '#' : '.');
        std::putchar('\n');
    }
    destroy_bitmap(cell);
    return 0;
}
END_OF_MAIN()
