/*
 * Installs Allegro without a system driver, then sets the colour depth that makecol packs for.
 */
#include "headless.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int start_headless(const char *who) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "%s: install_allegro(SYSTEM_NONE) failed: %s\n", who, allegro_error);
        return -1;
    }
    set_color_depth(32);
    return 0;
}
