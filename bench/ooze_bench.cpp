// Frame costs at scene states reached by running the scene, each beside the cheapest thing
// that touches the same pixels, measured in the same run.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "drips.h"
#include "pool.h"
#include "pool_testing.h"
#include "scene.h"
#include "scene_states.h"
#include "scene_testing.h"
#include "scroller.h"

namespace {

// Ticks and frames timed per repetition; the state moves on by this much while they run, so
// it is kept short to keep the figures close to their state.
const int TIMED_TICKS = 60;
const int GLYPH_CALLS_MAX = 1024;

struct state_info {
    int recorded;
    int tick;
    float level;
    int per_pixel_rows;
    int slots;
};

struct glyph_call {
    BITMAP *sprite;
    int x, y, colour, bg;
};

state_info infos[STATE_COUNT];
BITMAP *blit_source;
glyph_call glyph_calls[GLYPH_CALLS_MAX];
int glyph_call_count;
GFX_VTABLE recording_vtable;
void (*library_draw_character)(BITMAP *, BITMAP *, int, int, int, int);

// Rows the compositor cannot fill whole: neither deep pool nor plain wall.
int count_per_pixel_rows(void) {
    int rows = 0;
    for (int y = 0; y < 480; y++) {
        if (y >= pool_bottom_y() + 63) continue;
        if (drips_lowest_tip() < y && y < pool_top_y()) continue;
        rows++;
    }
    return rows;
}

void enter_state(int s) {
    reach_state(s);
    if (infos[s].recorded) return;
    infos[s] = {1, ticks_run(), pool_level(), count_per_pixel_rows(), slots_in_use()};
}

void record_draw_character(BITMAP *bmp, BITMAP *sprite, int x, int y, int colour, int bg) {
    if (glyph_call_count < GLYPH_CALLS_MAX) glyph_calls[glyph_call_count++] = {sprite, x, y, colour, bg};
    library_draw_character(bmp, sprite, x, y, colour, bg);
}

// Notes the glyph draws of one scroller frame by routing the bitmap's own method through
// a recorder that forwards every call.
void record_scroller_frame(BITMAP *bmp) {
    GFX_VTABLE *own = bmp->vtable;
    recording_vtable = *own;
    library_draw_character = own->draw_character;
    recording_vtable.draw_character = record_draw_character;
    glyph_call_count = 0;
    bmp->vtable = &recording_vtable;
    scroller_draw(bmp, ticks_run());
    bmp->vtable = own;
}

// What is measured, and the floors it is measured against, each one call on the back buffer.
void op_clear(BITMAP *bmp) { clear_to_color(bmp, makecol(40, 0, 0)); }
void op_blit(BITMAP *bmp) { blit(blit_source, bmp, 0, 0, 0, 0, 640, 480); }
void op_glyphs(BITMAP *bmp) {
    for (int i = 0; i < glyph_call_count; i++) {
        const glyph_call &c = glyph_calls[i];
        draw_character_ex(bmp, c.sprite, c.x, c.y, c.colour, c.bg);
    }
}
void op_composite(BITMAP *bmp) { composite_scene(bmp); }
void op_scene_draw(BITMAP *bmp) { scene_draw(bmp); }
void op_scroller_draw(BITMAP *bmp) { scroller_draw(bmp, ticks_run()); }
void op_tick(BITMAP *) { bench_tick(); }
void op_frame(BITMAP *bmp) {
    bench_tick();
    bench_draw_frame(bmp);
}

typedef void (*op_fn)(BITMAP *);

// One operation on its own, back to back; CPU time.
void bm_alone(benchmark::State &st, int s, op_fn op) {
    enter_state(s);
    BITMAP *bmp = bench_back_buffer();
    record_scroller_frame(bmp);
    st.counters["tick"] = ticks_run();
    for (auto _ : st) {
        if (s == STATE_STRESS) {
            st.PauseTiming();
            fill_every_slot();
            st.ResumeTiming();
        }
        op(bmp);
        benchmark::ClobberMemory();
    }
    if (op == op_glyphs) st.counters["calls"] = glyph_call_count;
}

// Each iteration times its floor and then the measure, one right after the other, so that
// both meet the same load on a shared machine; the reported time is the measure's alone.
void bm_paired(benchmark::State &st, int s, op_fn floor, op_fn measure) {
    typedef std::chrono::steady_clock clock;
    enter_state(s);
    BITMAP *bmp = bench_back_buffer();
    record_scroller_frame(bmp);
    st.counters["tick"] = ticks_run();
    double floor_s = 0, measure_s = 0;
    for (auto _ : st) {
        if (s == STATE_STRESS) fill_every_slot(); // keeps every slot in use, untimed
        clock::time_point a = clock::now();
        floor(bmp);
        benchmark::ClobberMemory();
        clock::time_point b = clock::now();
        measure(bmp);
        benchmark::ClobberMemory();
        clock::time_point c = clock::now();
        floor_s += std::chrono::duration<double>(b - a).count();
        double m = std::chrono::duration<double>(c - b).count();
        measure_s += m;
        st.SetIterationTime(m);
    }
    st.counters["floor_us"] = benchmark::Counter(floor_s * 1e6, benchmark::Counter::kAvgIterations);
    st.counters["x_floor"] = measure_s / floor_s;
}

struct measure {
    const char *name;
    op_fn op;
    op_fn floor;     // what the ratio is taken against
    int paired;      // timed right after its floor; otherwise alone, against the floor's fastest
    double limit;    // ratio to the floor; 0: no target, shown for reference
    int stress_exempt;
    int timed_ticks; // fixed iterations for what advances the scene
};

// A frame's first tick follows the previous frame's drawing and copy, which leave little of
// the scene's state in the caches; catch-up ticks run back to back.
const measure measures[] = {
    {"floor_clear", op_clear, op_blit, 0, 0, 0, 0},
    {"floor_blit", op_blit, op_blit, 0, 0, 0, 0},
    {"floor_glyphs", op_glyphs, op_blit, 0, 0, 0, 0},
    {"composite_scene", op_composite, op_blit, 1, 1.5, 0, 0},
    {"scene_draw", op_scene_draw, op_blit, 1, 0, 0, 0},
    {"scroller_draw", op_scroller_draw, op_glyphs, 1, 1.2, 0, 0},
    {"tick", op_tick, op_blit, 1, 0.5, 0, TIMED_TICKS},
    {"ticks_in_a_row", op_tick, op_blit, 0, 0.5, 0, TIMED_TICKS},
    {"frame", op_frame, op_blit, 1, 5.0, 1, TIMED_TICKS},
};

const char *floor_name(op_fn floor) {
    return floor == op_blit ? "floor_blit" : floor == op_glyphs ? "floor_glyphs" : "floor_clear";
}

// Benchmarks run in the order registered, so each state is measured whole before the
// scene is run on to the next.
void register_all(void) {
    for (int s = 0; s < STATE_COUNT; s++) {
        for (const measure &m : measures) {
            std::string name = std::string(state_name(s)) + "/" + m.name;
            benchmark::internal::Benchmark *b;
            if (m.paired) b = benchmark::RegisterBenchmark(name.c_str(), bm_paired, s, m.floor, m.op)->UseManualTime();
            else b = benchmark::RegisterBenchmark(name.c_str(), bm_alone, s, m.op);
            b->Unit(benchmark::kMicrosecond);
            if (m.timed_ticks) b->Iterations(m.timed_ticks);
        }
    }
}

struct figures {
    double fastest_us = 0;       // over the repetitions
    std::vector<double> ratios;  // paired ratio to the floor, one per repetition
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Keeps, per benchmark, the fastest time over its repetitions (the one least disturbed by
// other work) and the paired ratios to its floor, and prints the table at the end.
class summary_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            figures &f = results[r.run_name.function_name];
            // A paired run's real time is the measure's own, set by hand.
            auto ratio = r.counters.find("x_floor");
            bool paired = ratio != r.counters.end();
            double t = paired ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
            if (f.fastest_us == 0 || t < f.fastest_us) f.fastest_us = t;
            if (paired) f.ratios.push_back(ratio->second.value);
        }
    }

    void print_summary(void) {
        std::printf("\n| state | tick | pool level px | per-pixel rows | slots in use |\n|---|---|---|---|---|\n");
        for (int s = 0; s < STATE_COUNT; s++) {
            const state_info &i = infos[s];
            if (i.recorded)
                std::printf("| %s | %d | %.3f | %d | %d |\n", state_name(s), i.tick, i.level, i.per_pixel_rows, i.slots);
        }
        if (infos[STATE_POOL_CAP].recorded && !pool_cap_reached_naturally())
            std::printf("(the pool level settled at %.3f short of its cap; it was set to the cap, then run on)\n",
                        pool_settled_level());
        std::printf("\nus: fastest repetition (paired: wall time of the measure alone; others: CPU time).\n");
        std::printf("ratio: paired, the median over repetitions against the floor timed right before each\n"
                    "call; others, fastest against the floor's fastest.\n");
        std::printf("| state | measure | us | floor | ratio | target |\n|---|---|---|---|---|---|\n");
        for (int s = 0; s < STATE_COUNT; s++) {
            if (infos[s].recorded) print_state(s);
        }
    }

private:
    std::map<std::string, figures> results;

    void print_state(int s) {
        std::string prefix = std::string(state_name(s)) + "/";
        for (const measure &m : measures) {
            auto r = results.find(prefix + m.name);
            if (r == results.end()) continue;
            double ratio;
            if (m.paired) ratio = median(r->second.ratios);
            else {
                auto f = results.find(prefix + floor_name(m.floor));
                if (f == results.end()) continue;
                ratio = r->second.fastest_us / f->second.fastest_us;
            }
            char verdict[48] = "-";
            if (m.limit > 0 && !(m.stress_exempt && s == STATE_STRESS))
                std::snprintf(verdict, sizeof verdict, "<= %.1f %s", m.limit, ratio <= m.limit ? "met" : "MISSED");
            std::printf("| %s | %s | %.1f | %s | %.2f | %s |\n", state_name(s), m.name, r->second.fastest_us,
                        floor_name(m.floor), ratio, verdict);
        }
    }
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (bench_start() != 0) return 1;
    blit_source = create_bitmap(640, 480);
    if (!blit_source) return 1;
    clear_to_color(blit_source, makecol(40, 0, 0));
    register_all();
    summary_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_summary();
    benchmark::Shutdown();
    return 0;
}
