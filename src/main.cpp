// Entry point: brings up the library, keyboard, 60 Hz timer and 640x480x32 display, runs the loop
// until Esc and shuts down. The library's own exit routine, registered by allegro_init, restores
// the display and removes its drivers when main returns, on every path.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <allegro.h>

#include "display_loss.h"
#include "frame_loop.h"
#include "random_draws.h"
#include "scene.h"
#include "scroller.h"

static const int COLOUR_DEPTH = 32;
static const int EXIT_OK = 0;
static const int EXIT_FAILED = 1;
static const int EXIT_SIGNAL_BASE = 128;   // the shell's status for a run ended by a signal

// A failed start-up still takes a stop signal held so far; the status then says it came.
static int start_up_failed(const char *what, const char *why) {
    std::fprintf(stderr, "ooze: %s failed: %s\n", what, why);
    catch_stop_signals();
    return EXIT_FAILED;
}

// The text is cleared before each call so that a failure never shows an older one.
static const char *library_reason(const char *fallback) {
    return allegro_error[0] ? allegro_error : fallback;
}

// allegro_init leaves its text empty when no system driver starts, for want of a display or of
// memory alike; the display it was given is all that is known.
static const char *no_system_driver(void) {
    static char reason[160];
    const char *display = std::getenv("DISPLAY");
    if (display)
        std::snprintf(reason, sizeof reason,
                      "no system driver could be started (DISPLAY is \"%s\")", display);
    else
        std::snprintf(reason, sizeof reason,
                      "no system driver could be started (DISPLAY is not set)");
    return reason;
}

static int bring_up_library(void) {
    allegro_error[0] = '\0';
    if (allegro_init() != 0)
        return start_up_failed("allegro_init", library_reason(no_system_driver()));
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
        // The dialog waits for the user; a stop signal must reach the program and the dialog.
        catch_stop_signals();
        allegro_message("Can't set 640x480x32: %s\n", allegro_error);
        return EXIT_FAILED;
    }
    return EXIT_OK;
}

// Start-up, the loop and shut-down; the status before any stop signal is counted.
static int run_demo(void) {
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

    catch_stop_signals();   // one held during start-up ends the loop before its first frame
    run_main_loop(tick_counter(), buffer, run_tick, draw_frame);

    remove_int(tick_callback);
    scroller_shutdown();
    destroy_bitmap(buffer);
    return EXIT_OK;
}

int main(int, char **) {   // no arguments are read
    // Before the library starts: its handlers abort when a stop signal lands in its start-up,
    // and the display it opens may go away at any time.
    hold_stop_signals();
    watch_display_loss();
    const int status = run_demo();
    return stop_signal_caught() ? EXIT_SIGNAL_BASE + stop_signal_caught() : status;
}
END_OF_MAIN()
