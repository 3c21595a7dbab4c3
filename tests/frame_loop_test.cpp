#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "allegro_env.h"
#include "frame_loop.h"
#include "frame_loop_testing.h"

namespace {

// The counter the test's tick action and frame action see, and what they record.
std::atomic<int> *counter_under_test = nullptr;
std::vector<int> tick_indices;
std::vector<int> ticks_per_frame;
std::vector<int> drawn_indices;

// Ticks that arrive while a given tick of the frame runs (1-based), before its decrement.
int arrive_during_tick = 0;
int arriving_ticks = 0;
int ticks_this_frame = 0;

void recording_tick(int tick_index) {
    tick_indices.push_back(tick_index);
    ticks_this_frame += 1;
    if (ticks_this_frame == arrive_during_tick) counter_under_test->fetch_add(arriving_ticks);
}

// Per frame: how many ticks arrive while it is drawn; Esc goes down once the script runs out.
std::vector<int> arrivals_while_drawn;

void recording_draw(BITMAP *, int tick_index) {
    drawn_indices.push_back(tick_index);
    ticks_per_frame.push_back(ticks_this_frame);
    ticks_this_frame = 0;
    size_t frame = drawn_indices.size() - 1;
    if (frame < arrivals_while_drawn.size())
        counter_under_test->fetch_add(arrivals_while_drawn[frame]);
    else
        key[KEY_ESC] = 1;
}

class frame_loop : public ::testing::Test {
protected:
    std::atomic<int> counter{0};

    void SetUp() override {
        counter_under_test = &counter;
        tick_indices.clear();
        ticks_per_frame.clear();
        drawn_indices.clear();
        arrivals_while_drawn.clear();
        arrive_during_tick = 0;
        arriving_ticks = 0;
        ticks_this_frame = 0;
        key[KEY_ESC] = 0;
    }
    void TearDown() override { key[KEY_ESC] = 0; }
};

std::vector<int> index_run(int first, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; i++) v.push_back(first + i);
    return v;
}

struct batch_case {
    const char *name;
    int due;             // counter at the start of the frame
    int arrive_during;   // tick (1-based) during which more arrive, 0 for none
    int arriving;
    int ran;             // ticks the frame runs
};

const batch_case batch_cases[] = {
    {"nothing due runs nothing", 0, 0, 0, 0},
    {"one due", 1, 0, 0, 1},
    {"three due, none arriving", 3, 0, 0, 3},
    {"three due, a fourth arriving during the third", 3, 3, 1, 4},
    {"three due, a fourth arriving during the first", 3, 1, 1, 4},
    {"exactly four due", 4, 0, 0, 4},
    {"four due, a fifth arriving during the fourth is dropped", 4, 4, 1, 4},
    {"four due, a fifth arriving during the second is dropped", 4, 2, 1, 4},
    {"seven due: three dropped", 7, 0, 0, 4},
    {"a backlog of a thousand is dropped", 1000, 2, 30, 4},
    {"two due, one arriving during the first", 2, 1, 1, 3},
};

TEST_F(frame_loop, batch_of_ticks_is_capped_at_four_and_the_backlog_dropped) {
    const int first_index = 20;
    for (const batch_case &c : batch_cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        counter.store(c.due);
        arrive_during_tick = c.arrive_during;
        arriving_ticks = c.arriving;
        int tick_index = first_index;

        int ran = run_frame_ticks(counter, tick_index, recording_tick);

        EXPECT_EQ(ran, c.ran);
        // Either the batch ran the counter down, or it was full and the rest was dropped.
        EXPECT_EQ(counter.load(), 0);
        EXPECT_EQ(tick_indices, index_run(first_index, c.ran));
        EXPECT_EQ(tick_index, first_index + c.ran);

        // The next tick to run is one that arrives afterwards, and its index follows on.
        tick_indices.clear();
        arrive_during_tick = 0;
        ticks_this_frame = 0;
        counter.fetch_add(1);
        EXPECT_EQ(run_frame_ticks(counter, tick_index, recording_tick), 1);
        EXPECT_EQ(tick_indices, index_run(first_index + c.ran, 1));
        EXPECT_EQ(counter.load(), 0);
    }
}

TEST_F(frame_loop, ticks_of_the_real_callback_are_counted_and_consumed) {
    std::atomic<int> &real = tick_counter();
    real.store(0);
    counter_under_test = &real;
    for (int i = 0; i < 6; i++) tick_callback();
    EXPECT_EQ(real.load(), 6);
    int tick_index = 0;
    EXPECT_EQ(run_frame_ticks(real, tick_index, recording_tick), 4);
    EXPECT_EQ(real.load(), 0);
    tick_callback();
    EXPECT_EQ(run_frame_ticks(real, tick_index, recording_tick), 1);
    EXPECT_EQ(tick_indices, index_run(0, 5));
}

TEST_F(frame_loop, esc_held_before_the_first_frame_runs_and_draws_nothing) {
    key[KEY_ESC] = 1;
    counter.store(3);
    EXPECT_EQ(run_main_loop(counter, nullptr, recording_tick, recording_draw), 0);
    EXPECT_TRUE(tick_indices.empty());
    EXPECT_TRUE(drawn_indices.empty());
    EXPECT_EQ(counter.load(), 3);
}

TEST_F(frame_loop, esc_during_a_frame_ends_the_loop_after_that_frame_is_drawn) {
    counter.store(2);
    // recording_draw presses Esc in the first frame: no script of arrivals.
    EXPECT_EQ(run_main_loop(counter, nullptr, recording_tick, recording_draw), 2);
    EXPECT_EQ(tick_indices, index_run(0, 2));
    EXPECT_EQ(drawn_indices, (std::vector<int>{2}));
}

TEST_F(frame_loop, every_frame_draws_after_its_ticks_with_the_index_that_follows_them) {
    // Frames of 4, 4, 2 and 3 ticks: the last one runs 10, 11 and 12 and draws with 13.
    counter.store(4);
    arrivals_while_drawn = {4, 2, 3};

    EXPECT_EQ(run_main_loop(counter, nullptr, recording_tick, recording_draw), 13);

    EXPECT_EQ(ticks_per_frame, (std::vector<int>{4, 4, 2, 3}));
    EXPECT_EQ(drawn_indices, (std::vector<int>{4, 8, 10, 13}));
    EXPECT_EQ(tick_indices, index_run(0, 13));
}

TEST_F(frame_loop, ticks_arriving_while_a_short_frame_is_drawn_run_in_the_next_frame) {
    // Three ran and the counter was left alone, so the one that arrives while drawing is kept.
    counter.store(3);
    arrivals_while_drawn = {1};
    run_main_loop(counter, nullptr, recording_tick, recording_draw);
    EXPECT_EQ(ticks_per_frame, (std::vector<int>{3, 1}));
    EXPECT_EQ(drawn_indices, (std::vector<int>{3, 4}));
}

TEST_F(frame_loop, ticks_arriving_while_a_full_frame_is_drawn_are_not_dropped) {
    // The store of 0 comes before drawing, so later arrivals stay counted.
    counter.store(9);
    arrivals_while_drawn = {2};
    run_main_loop(counter, nullptr, recording_tick, recording_draw);
    EXPECT_EQ(ticks_per_frame, (std::vector<int>{4, 2}));
    EXPECT_EQ(drawn_indices, (std::vector<int>{4, 6}));
}

// Keeps ticks coming, and stops the run from outside during the second frame.
void interrupted_draw(BITMAP *, int tick_index) {
    drawn_indices.push_back(tick_index);
    counter_under_test->fetch_add(1);
    if (drawn_indices.size() == 2) std::raise(SIGINT);
}

TEST_F(frame_loop, a_stop_signal_ends_the_loop_after_the_frame_it_arrives_in) {
    catch_stop_signals();
    EXPECT_EQ(stop_signal_caught(), 0);
    counter.store(1);
    EXPECT_EQ(run_main_loop(counter, nullptr, recording_tick, interrupted_draw), 2);
    EXPECT_EQ(drawn_indices, (std::vector<int>{1, 2}));
    EXPECT_EQ(stop_signal_caught(), SIGINT);
}

TEST_F(frame_loop, a_stop_signal_held_through_start_up_ends_the_loop_before_its_first_frame) {
    hold_stop_signals();
    std::raise(SIGTERM);
    EXPECT_EQ(stop_signal_caught(), 0);   // waiting, not lost
    catch_stop_signals();
    EXPECT_EQ(stop_signal_caught(), SIGTERM);
    counter.store(1);
    EXPECT_EQ(run_main_loop(counter, nullptr, recording_tick, recording_draw), 0);
    EXPECT_TRUE(drawn_indices.empty());
}

void two_stop_signals(void) {
    catch_stop_signals();
    std::raise(SIGINT);
    std::raise(SIGINT);
    _exit(0);
}

TEST(frame_loop_signals, a_second_stop_signal_ends_the_process_at_once) {
    EXPECT_EXIT(two_stop_signals(), ::testing::KilledBySignal(SIGINT), "");
}

TEST_F(frame_loop, loop_waits_for_a_tick_before_its_first_frame) {
    std::atomic<int> &real = tick_counter();
    real.store(0);
    counter_under_test = &real;
    const auto wait = std::chrono::milliseconds(40);
    const auto start = std::chrono::steady_clock::now();
    std::thread timer([wait] {
        std::this_thread::sleep_for(wait);
        tick_callback();
    });

    run_main_loop(real, nullptr, recording_tick, recording_draw);
    const auto took = std::chrono::steady_clock::now() - start;
    timer.join();

    EXPECT_GE(took, wait);
    EXPECT_EQ(ticks_per_frame, (std::vector<int>{1}));
    EXPECT_EQ(drawn_indices, (std::vector<int>{1}));
}

// The set pixels of the text as the built-in font draws it, from the font itself.
std::vector<std::vector<bool>> text_mask(const char *text) {
    const int w = text_length(font, text), h = text_height(font);
    BITMAP *cell = make_test_bitmap(w, h);
    textout_ex(cell, font, text, 0, 0, makecol(255, 255, 255), -1);
    std::vector<std::vector<bool>> mask(h, std::vector<bool>(w));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            mask[y][x] = pixel_rgb(cell, x, y) == (rgb_value{255, 255, 255});
    destroy_bitmap(cell);
    return mask;
}

bool mask_at(const std::vector<std::vector<bool>> &mask, int x, int y) {
    return y >= 0 && y < (int)mask.size() && x >= 0 && x < (int)mask[y].size() && mask[y][x];
}

TEST(signature, white_text_over_its_black_shadow_in_the_bottom_right_corner) {
    const auto mask = text_mask("qvr 2026");
    ASSERT_EQ(mask.size(), 8u);
    ASSERT_EQ(mask[0].size(), 64u);

    BITMAP *bmp = make_test_bitmap(640, 480);
    const rgb_value wall{40, 80, 120};
    clear_to_color(bmp, makecol(wall.r, wall.g, wall.b));
    draw_signature(bmp);

    const rgb_value white{255, 255, 255}, black{0, 0, 0};
    int white_count = 0, shadow_count = 0;
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            rgb_value want = wall;
            if (mask_at(mask, x - 568, y - 464)) want = white;
            else if (mask_at(mask, x - 569, y - 465)) want = black;
            const rgb_value got = pixel_rgb(bmp, x, y);
            if (!(got == want)) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            white_count += want == white;
            shadow_count += want == black;
        }
    }
    // The text is drawn last, so the shadow shows only where the text does not cover it.
    EXPECT_GT(white_count, 60);
    EXPECT_GT(shadow_count, 20);
    destroy_bitmap(bmp);
}

} // namespace
