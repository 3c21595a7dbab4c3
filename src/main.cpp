// Entry point: brings up the library, keyboard, 60 Hz timer and 640x480x32 display, runs the loop
// until Esc and shuts down. The library's own exit routine, registered by allegro_init, restores
// the display and removes its drivers when main returns, on every path.
#include <cstdio>
#include <ctime>

#include <allegro.h>

#include "frame_loop.h"
#include "random_draws.h"
#include "scene.h"
#include "scroller.h"

static const int COLOUR_DEPTH = 32;
static const int EXIT_OK = 0;
static const int EXIT_FAILED = 1;
static const int EXIT_SIGNAL_BASE = 128;   // the shell's status for a run ended by a signal

static int start_up_failed(const char *what, const char *why) {
    std::fprintf(stderr, "ooze: %s failed: %s\n", what, why);
    return EXIT_FAILED;
}

// Without a display allegro_init fails with allegro_error left empty; the fallback says why.
// The text is cleared before each call so that a failure never shows an older one.
static const char *library_reason(const char *fallback) {
    return allegro_error[0] ? allegro_error : fallback;
}

static int bring_up_library(void) {
    allegro_error[0] = '\0';
    if (allegro_init() != 0)
        return start_up_failed("allegro_init",
                               library_reason("no system driver could be started (no display?)"));
    allegro_error[0] = '\0';
    if (install_keyboard() != 0)
        return start_up_failed("install_keyboard", library_reason("no keyboard driver"));
    allegro_error[0] = '\0';
    if (install_timer() != 0)
        return start_up_failed("install_timer", library_reason("no timer driver"));
    return EXIT_OK;
}

// Without the callback the loop would wait for ever for its first tick.
static int start_ticking(void) {
    lock_tick_memory();
    allegro_error[0] = '\0';
    if (install_int_ex(tick_callback, BPS_TO_TIMER(TICKS_PER_SECOND)) != 0)
        return start_up_failed("install_int_ex",
                               library_reason("no room for the 60 Hz tick callback"));
    return EXIT_OK;
}

static int set_mode(void) {
    set_color_depth(COLOUR_DEPTH);
    if (set_gfx_mode(GFX_AUTODETECT, SCREEN_W_PX, SCREEN_H_PX, 0, 0) != 0) {
        allegro_message("Can't set 640x480x32: %s\n", allegro_error);
        return EXIT_FAILED;
    }
    return EXIT_OK;
}

int main(int, char **) {   // no arguments are read
    if (bring_up_library() != EXIT_OK) return EXIT_FAILED;
    random_seed((unsigned)time(NULL));
    if (start_ticking() != EXIT_OK) return EXIT_FAILED;
    if (set_mode() != EXIT_OK) return EXIT_FAILED;

    BITMAP *buffer = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    if (!buffer) return start_up_failed("create_bitmap", "no memory for the 640x480 back buffer");
    scene_init();
    if (scroller_init() != 0) {
        destroy_bitmap(buffer);
        return start_up_failed("scroller_init", "the glyph cache could not be built");
    }
    tick_counter().store(0);   // ticks counted during start-up are not run

    catch_stop_signals();
    run_main_loop(tick_counter(), buffer, run_tick, draw_frame);

    remove_int(tick_callback);
    scroller_shutdown();
    destroy_bitmap(buffer);
    return stop_signal_caught() ? EXIT_SIGNAL_BASE + stop_signal_caught() : EXIT_OK;
}
END_OF_MAIN()
