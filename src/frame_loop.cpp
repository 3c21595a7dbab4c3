// The fixed-rate loop: ticks of 1/60 s counted by the timer, run in small batches, one frame each.
#include "frame_loop.h"

#include <csignal>

#include "frame_loop_testing.h"
#include "scene.h"
#include "scroller.h"

// The library calls the timer from its own thread, so the counter must be a lock-free atomic of
// an int's size for the lock below and the read-modify-writes to mean what they say.
static_assert(sizeof(std::atomic<int>) == sizeof(int), "tick counter must be int-sized");
static_assert(std::atomic<int>::is_always_lock_free, "tick counter must be lock-free");

static const char SIGNATURE_TEXT[] = "qvr 2026";
static const int SIGNATURE_RIGHT_X = 632;
static const int SIGNATURE_TOP_Y = 464;
static const int SHADOW_OFFSET_PX = 1;   // down and to the right
static const int NO_BACKGROUND = -1;

static std::atomic<int> ticks_due(0);
// Set from the signal handler; a lock-free atomic is safe there.
static std::atomic<int> stop_signal(0);

void tick_callback(void) {
    ticks_due.fetch_add(1);
}
END_OF_FUNCTION(tick_callback)

std::atomic<int> &tick_counter(void) {
    return ticks_due;
}

void lock_tick_memory(void) {
    LOCK_VARIABLE(ticks_due);
    LOCK_FUNCTION(tick_callback);
}

static void note_stop_signal(int number) {
    stop_signal.store(number);
}

static sigset_t stop_signal_set(void) {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    return stops;
}

// The library's threads block every signal themselves, so the main thread alone takes these,
// held or not, and Ctrl+Alt+End's kill of the process waits like one from outside.
void hold_stop_signals(void) {
    const sigset_t stops = stop_signal_set();
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
}

void catch_stop_signals(void) {
    struct sigaction action = {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;   // a second one ends the process at once
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // One held since start-up is delivered before this returns, so the loop sees it at once.
    const sigset_t stops = stop_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

int stop_signal_caught(void) {
    return stop_signal.load();
}

void frame_loop_reset(void) {
    ticks_due.store(0);
    stop_signal.store(0);
}

int run_frame_ticks(std::atomic<int> &counter, int &tick_index, tick_action tick) {
    int ran = 0;
    while (counter.load() > 0 && ran < MAX_TICKS_PER_FRAME) {
        tick(tick_index);
        tick_index += 1;
        counter.fetch_sub(1);
        ran += 1;
    }
    // A full batch drops the backlog; a short one ended at 0 and keeps what arrives while drawing.
    if (ran == MAX_TICKS_PER_FRAME) counter.store(0);
    return ran;
}

static void wait_for_tick(std::atomic<int> &counter) {
    while (counter.load() == 0) rest(1);
}

int run_main_loop(std::atomic<int> &counter, BITMAP *buffer, tick_action tick, frame_action draw) {
    int tick_index = 0;
    while (!key[KEY_ESC] && !stop_signal.load()) {
        wait_for_tick(counter);
        run_frame_ticks(counter, tick_index, tick);
        draw(buffer, tick_index);
    }
    return tick_index;
}

void run_tick(int tick_index) {
    scene_update(tick_index);
    scroller_update();
}

void compose_frame(BITMAP *bmp, int tick_index) {
    scene_draw(bmp);
    scroller_draw(bmp, tick_index);
    draw_signature(bmp);
}

void draw_frame(BITMAP *buffer, int tick_index) {
    compose_frame(buffer, tick_index);
    blit(buffer, screen, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
}

void draw_signature(BITMAP *bmp) {
    textout_right_ex(bmp, font, SIGNATURE_TEXT, SIGNATURE_RIGHT_X + SHADOW_OFFSET_PX,
                     SIGNATURE_TOP_Y + SHADOW_OFFSET_PX, makecol(0, 0, 0), NO_BACKGROUND);
    textout_right_ex(bmp, font, SIGNATURE_TEXT, SIGNATURE_RIGHT_X, SIGNATURE_TOP_Y,
                     makecol(255, 255, 255), NO_BACKGROUND);
}
