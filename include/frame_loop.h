#ifndef OOZE_FRAME_LOOP_H
#define OOZE_FRAME_LOOP_H

#include <atomic>

#include <allegro.h>

#include "screen.h"

enum {
    TICKS_PER_SECOND = 60,
    MAX_TICKS_PER_FRAME = 4   // catch-up limit; a larger backlog is dropped
};

// One tick of the simulation, given its index; one frame's drawing, given the ticks run so far.
typedef void (*tick_action)(int tick_index);
typedef void (*frame_action)(BITMAP *buffer, int tick_index);

// The 60 Hz timer's side: the callback only counts, from the library's timer thread.
void tick_callback(void);
std::atomic<int> &tick_counter(void);     // main's start-up and loop
void lock_tick_memory(void);              // main, before the callback is installed

// The loop's side, driven by main with the real counter and by tests with their own.
// Frames until Esc; returns the tick index reached.
int run_main_loop(std::atomic<int> &counter, BITMAP *buffer, tick_action tick, frame_action draw);

// SIGTERM and SIGINT end the loop at the next frame, as Esc does, so shut-down runs in order
// instead of inside the library's handler, which aborts when it lands inside a call to the
// display. They are held from main's start so that one sent during start-up waits for this
// handler instead of meeting the library's.
void hold_stop_signals(void);             // main, first, before the library starts
void catch_stop_signals(void);            // main, once, when start-up is done or has failed
int stop_signal_caught(void);             // main, for the exit status: the signal, 0 if none

// What the real program does per tick and per frame; main hands both to run_main_loop.
void run_tick(int tick_index);                   // scene, then scroller
void draw_frame(BITMAP *buffer, int tick_index); // scene, scroller, signature, then the screen

#endif
