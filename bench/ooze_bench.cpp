// Frame costs at scene states reached by running the scene, each beside the cheapest thing
// that touches the same pixels, measured in the same run.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "drips.h"
#include "pool.h"
#include "scene.h"
#include "scene_states.h"
#include "scroller.h"

namespace {

// Ticks and frames timed per measurement; the state moves on by this much while they run.
const int TIMED_TICKS = 600;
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

void refill_for_stress(benchmark::State &st, int s) {
    if (s != STATE_STRESS) return;
    st.PauseTiming();
    fill_every_slot();
    st.ResumeTiming();
}

void note_state(benchmark::State &st) {
    st.counters["tick"] = ticks_run();
}

void bm_floor_clear(benchmark::State &st, int s) {
    enter_state(s);
    BITMAP *bmp = bench_back_buffer();
    int colour = makecol(40, 0, 0);
    for (auto _ : st) {
        clear_to_color(bmp, colour);
        benchmark::ClobberMemory();
    }
}

void bm_floor_blit(benchmark::State &st, int s) {
    enter_state(s);
    BITMAP *bmp = bench_back_buffer();
    for (auto _ : st) {
        blit(blit_source, bmp, 0, 0, 0, 0, 640, 480);
        benchmark::ClobberMemory();
    }
}

void bm_floor_glyphs(benchmark::State &st, int s) {
    enter_state(s);
    BITMAP *bmp = bench_back_buffer();
    record_scroller_frame(bmp);
    for (auto _ : st) {
        for (int i = 0; i < glyph_call_count; i++) {
            const glyph_call &c = glyph_calls[i];
            draw_character_ex(bmp, c.sprite, c.x, c.y, c.colour, c.bg);
        }
        benchmark::ClobberMemory();
    }
    st.counters["calls"] = glyph_call_count;
}

void bm_composite(benchmark::State &st, int s) {
    enter_state(s);
    BITMAP *bmp = bench_back_buffer();
    for (auto _ : st) {
        composite_scene(bmp);
        benchmark::ClobberMemory();
    }
    st.counters["rows_per_pixel"] = count_per_pixel_rows();
}

void bm_scene_draw(benchmark::State &st, int s) {
    enter_state(s);
    BITMAP *bmp = bench_back_buffer();
    for (auto _ : st) {
        scene_draw(bmp);
        benchmark::ClobberMemory();
    }
    note_state(st);
}

void bm_scroller_draw(benchmark::State &st, int s) {
    enter_state(s);
    BITMAP *bmp = bench_back_buffer();
    for (auto _ : st) {
        scroller_draw(bmp, ticks_run());
        benchmark::ClobberMemory();
    }
}

void bm_tick(benchmark::State &st, int s) {
    enter_state(s);
    note_state(st);
    for (auto _ : st) {
        refill_for_stress(st, s);
        bench_tick();
    }
}

void bm_frame(benchmark::State &st, int s) {
    enter_state(s);
    note_state(st);
    BITMAP *bmp = bench_back_buffer();
    for (auto _ : st) {
        refill_for_stress(st, s);
        bench_tick();
        bench_draw_frame(bmp);
        benchmark::ClobberMemory();
    }
}

struct measure {
    const char *name;
    void (*fn)(benchmark::State &, int);
    int timed_ticks; // fixed iterations for what advances the scene, 0 to let the library choose
};

const measure measures[] = {
    {"floor_clear", bm_floor_clear, 0},   {"floor_blit", bm_floor_blit, 0},
    {"floor_glyphs", bm_floor_glyphs, 0}, {"composite_scene", bm_composite, 0},
    {"scene_draw", bm_scene_draw, 0},     {"scroller_draw", bm_scroller_draw, 0},
    {"tick", bm_tick, TIMED_TICKS},       {"frame", bm_frame, TIMED_TICKS},
};

// Benchmarks run in the order registered, so each state is measured whole before the
// scene is run on to the next.
void register_all(void) {
    for (int s = 0; s < STATE_COUNT; s++) {
        for (const measure &m : measures) {
            std::string name = std::string(state_name(s)) + "/" + m.name;
            auto *b = benchmark::RegisterBenchmark(name.c_str(), m.fn, s)->Unit(benchmark::kMicrosecond);
            if (m.timed_ticks) b->Iterations(m.timed_ticks);
        }
    }
}

struct target {
    const char *name;
    const char *floor;
    double limit;       // 0: no target, shown for reference
    int stress_exempt;
};

const target targets[] = {
    {"floor_clear", "floor_blit", 0, 0},   {"floor_glyphs", "floor_blit", 0, 0},
    {"composite_scene", "floor_blit", 1.5, 0}, {"scene_draw", "floor_blit", 0, 0},
    {"scroller_draw", "floor_glyphs", 1.2, 0}, {"tick", "floor_blit", 0.5, 0},
    {"frame", "floor_blit", 5.0, 1},
};

// Keeps each benchmark's CPU time per iteration (the median when repeated) for the summary.
class summary_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred) continue;
            std::string name = r.run_name.function_name;
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            if (!median && from_median[name]) continue;
            cpu_us[name] = r.GetAdjustedCPUTime();
            from_median[name] = median;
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
        std::printf("\nCPU time per call, and its ratio to the floor measured at the same state\n");
        std::printf("| state | measure | us | floor | ratio | target |\n|---|---|---|---|---|---|\n");
        for (int s = 0; s < STATE_COUNT; s++) {
            if (infos[s].recorded) print_state(s);
        }
    }

private:
    std::map<std::string, double> cpu_us;
    std::map<std::string, bool> from_median;

    void print_state(int s) {
        std::string prefix = std::string(state_name(s)) + "/";
        for (const target &t : targets) {
            auto m = cpu_us.find(prefix + t.name), f = cpu_us.find(prefix + t.floor);
            if (m == cpu_us.end() || f == cpu_us.end()) continue;
            double ratio = m->second / f->second;
            char verdict[48] = "-";
            if (t.limit > 0 && !(t.stress_exempt && s == STATE_STRESS))
                std::snprintf(verdict, sizeof verdict, "<= %.1f %s", t.limit, ratio <= t.limit ? "met" : "MISSED");
            std::printf("| %s | %s | %.1f | %s | %.2f | %s |\n", state_name(s), t.name, m->second, t.floor, ratio,
                        verdict);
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
