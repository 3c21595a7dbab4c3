// Runs the scene and the scroller headless from a seed for a number of ticks and writes the
// frame the program would show after them (scene, scroller, signature) to an image file, so
// any moment of a run can be looked at.
//   render_frame --seed S --ticks N --out frame.bmp|.pcx
#include <allegro.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame_loop.h"
#include "frame_loop_testing.h"
#include "headless_run.h"

namespace {

struct render_options {
    unsigned long seed = 1;
    long ticks = 0;
    const char *out = nullptr;
};

bool parse_number(const char *text, unsigned long max, unsigned long &value) {
    if (!text || !*text || *text == '-') return false;
    char *end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(text, &end, 10);
    if (errno || *end != '\0' || v > max) return false;
    value = v;
    return true;
}

bool has_image_extension(const char *path) {
    const char *dot = std::strrchr(path, '.');
    if (!dot) return false;
    // The library's TGA keeps the unused top byte as alpha 0, which viewers show as transparent.
    return !std::strcmp(dot, ".bmp") || !std::strcmp(dot, ".pcx");
}

bool parse(int argc, char **argv, render_options &o) {
    bool have_ticks = false;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc) return false;
        const char *value = argv[i + 1];
        unsigned long n = 0;
        if (!std::strcmp(argv[i], "--seed")) {
            if (!parse_number(value, UINT_MAX, n)) return false;
            o.seed = n;
        } else if (!std::strcmp(argv[i], "--ticks")) {
            // The tick index is an int; the frame after N ticks is drawn with index N.
            if (!parse_number(value, INT_MAX, n) || n == 0) return false;
            o.ticks = (long)n;
            have_ticks = true;
        } else if (!std::strcmp(argv[i], "--out")) {
            if (!has_image_extension(value)) return false;
            o.out = value;
        } else {
            return false;
        }
    }
    return have_ticks && o.out;
}

} // namespace

int main(int argc, char **argv) {
    render_options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: render_frame --seed S --ticks N (N >= 1) --out FILE.bmp|.pcx\n");
        return 2;
    }
    BITMAP *frame = start_headless_run("render_frame", (unsigned)o.seed);
    if (!frame) return 1;
    for (long tick = 0; tick < o.ticks; tick++) run_tick((int)tick);
    compose_frame(frame, (int)o.ticks);
    int failed = save_bitmap(o.out, frame, nullptr);
    end_headless_run(frame);
    if (failed) {
        std::fprintf(stderr, "render_frame: cannot write %s\n", o.out);
        return 1;
    }
    return 0;
}
END_OF_MAIN()
