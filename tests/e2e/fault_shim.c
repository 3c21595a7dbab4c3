/* Preloaded into the real program. OOZE_FAIL names one start-up call of the library to fail
 * (allegro_init_silently fails allegro_init without a reason). OOZE_TIME, a number of seconds,
 * is what time() returns, so that a check of the picture knows the seed the program takes from
 * the clock. OOZE_EVENT_LOG names a file that gets one line per timer callback ("t") and per
 * copy of a frame to the screen ("f"), each with a monotonic time stamp in seconds, and one line
 * per start-up or shut-down call that the program makes ("c NAME BITMAP"), in the order made.
 * A call is failed only when the program makes it, not when the library makes it internally
 * from another wrapped call (create_bitmap goes through create_bitmap_ex, for one). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <allegro.h>

static __thread int depth;
static int event_fd = -1;
/* Read once at load, before the library starts any thread. */
static const char *failed_call;
static const char *fixed_time;
static void (*program_callback)(void);

static void *real(const char *name) {
    void *f = dlsym(RTLD_NEXT, name);
    if (!f) {
        fprintf(stderr, "fault_shim: no %s in the library\n", name);
        abort();
    }
    return f;
}

static int fail_here(const char *name) {
    return depth == 0 && failed_call && strcmp(failed_call, name) == 0;
}

/* The text the library would leave behind for a failure it explains itself. */
static void set_error(const char *name) {
    snprintf(allegro_error, ALLEGRO_ERROR_SIZE, "injected fault in %s", name);
}

/* A check that finds a line missing can then tell a lost line from a call not made. */
static void write_event(const char *line, int n) {
    char note[160];
    int m;
    if (write(event_fd, line, (size_t)n) == n) return;
    m = snprintf(note, sizeof note, "fault_shim: the event log stops here: %s\n",
                 strerror(errno));
    if (write(STDERR_FILENO, note, (size_t)m) < 0) {}
    event_fd = -1;
}

static void log_event(char kind) {
    struct timespec ts;
    char line[64];
    int n;
    if (event_fd < 0) return;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    n = snprintf(line, sizeof line, "%c %ld.%09ld\n", kind, (long)ts.tv_sec, ts.tv_nsec);
    write_event(line, n);
}

static void log_call(const char *name, const void *bitmap) {
    char line[96];
    int n;
    if (event_fd < 0 || depth > 0) return;
    n = snprintf(line, sizeof line, "c %s %p\n", name, bitmap);
    write_event(line, n);
}

/* The program seeds its draws from the clock; the answer is logged as "c time (nil)". */
time_t time(time_t *result) {
    time_t (*f)(time_t *) = real("time");
    time_t now;
    if (!fixed_time) return f(result);
    now = (time_t)strtoll(fixed_time, NULL, 10);
    log_call("time", NULL);
    if (result) *result = now;
    return now;
}

__attribute__((constructor)) static void read_settings(void) {
    const char *path = getenv("OOZE_EVENT_LOG");
    failed_call = getenv("OOZE_FAIL");
    fixed_time = getenv("OOZE_TIME");
    if (!path) return;
    event_fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (event_fd < 0) fprintf(stderr, "fault_shim: no event log %s: %s\n", path, strerror(errno));
}

int _install_allegro_version_check(int system_id, int *errno_ptr, int (*atexit_ptr)(void (*)(void)),
                                   int version) {
    int (*f)(int, int *, int (*)(void (*)(void)), int) = real("_install_allegro_version_check");
    int r;
    log_call("allegro_init", NULL);
    if (fail_here("allegro_init")) {
        set_error("allegro_init");
        return -1;
    }
    /* As the library fails when memory is short: no reason given. */
    if (fail_here("allegro_init_silently")) return -1;
    depth++;
    r = f(system_id, errno_ptr, atexit_ptr, version);
    depth--;
    return r;
}

#define WRAP_INSTALL(name)                                \
    int name(void) {                                      \
        int (*f)(void) = real(#name);                     \
        int r;                                            \
        log_call(#name, NULL);                            \
        if (fail_here(#name)) {                           \
            set_error(#name);                             \
            return -1;                                    \
        }                                                 \
        depth++;                                          \
        r = f();                                          \
        depth--;                                          \
        return r;                                         \
    }

WRAP_INSTALL(install_keyboard)
WRAP_INSTALL(install_timer)

static void logging_callback(void) {
    log_event('t');
    program_callback();
}

int install_int_ex(void (*proc)(void), long speed) {
    int (*f)(void (*)(void), long) = real("install_int_ex");
    int r;
    log_call("install_int_ex", NULL);
    if (fail_here("install_int_ex")) {
        set_error("install_int_ex");
        return -1;
    }
    if (depth > 0 || event_fd < 0) return f(proc, speed);
    program_callback = proc;
    depth++;
    r = f(logging_callback, speed);
    depth--;
    return r;
}

void remove_int(void (*proc)(void)) {
    void (*f)(void (*)(void)) = real("remove_int");
    log_call("remove_int", NULL);
    f(proc == program_callback ? logging_callback : proc);
}

void set_color_depth(int bits) {
    void (*f)(int) = real("set_color_depth");
    log_call("set_color_depth", NULL);
    f(bits);
}

int set_gfx_mode(int card, int w, int h, int v_w, int v_h) {
    int (*f)(int, int, int, int, int) = real("set_gfx_mode");
    int r;
    log_call("set_gfx_mode", NULL);
    if (fail_here("set_gfx_mode")) {
        set_error("set_gfx_mode");
        return -1;
    }
    depth++;
    r = f(card, w, h, v_w, v_h);
    depth--;
    return r;
}

BITMAP *create_bitmap(int w, int h) {
    BITMAP *(*f)(int, int) = real("create_bitmap");
    BITMAP *b;
    if (fail_here("create_bitmap")) return NULL;
    depth++;
    b = f(w, h);
    depth--;
    log_call("create_bitmap", b);
    return b;
}

BITMAP *create_bitmap_ex(int color_depth, int w, int h) {
    BITMAP *(*f)(int, int, int) = real("create_bitmap_ex");
    BITMAP *b;
    if (fail_here("create_bitmap_ex")) return NULL;
    depth++;
    b = f(color_depth, w, h);
    depth--;
    log_call("create_bitmap_ex", b);
    return b;
}

void destroy_bitmap(BITMAP *bitmap) {
    void (*f)(BITMAP *) = real("destroy_bitmap");
    log_call("destroy_bitmap", bitmap);
    depth++;
    f(bitmap);
    depth--;
}

void blit(BITMAP *source, BITMAP *dest, int source_x, int source_y, int dest_x, int dest_y,
          int width, int height) {
    void (*f)(BITMAP *, BITMAP *, int, int, int, int, int, int) = real("blit");
    if (dest == screen && depth == 0) log_event('f');
    f(source, dest, source_x, source_y, dest_x, dest_y, width, height);
}
