// Preloaded into the real program: counts the blits to the screen, one per frame, in an
// 8-byte file named by OOZE_FRAME_COUNT_FILE that a script reads while the program runs.
#include <allegro.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

typedef void (*blit_fn)(BITMAP *, BITMAP *, int, int, int, int, int, int);

volatile uint64_t *frame_count;

__attribute__((constructor)) void open_counter(void) {
    const char *path = std::getenv("OOZE_FRAME_COUNT_FILE");
    if (!path) return;
    int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    if (ftruncate(fd, sizeof(uint64_t)) == 0) {
        void *p = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) frame_count = (volatile uint64_t *)p;
    }
    close(fd);
}

} // namespace

extern "C" void blit(BITMAP *source, BITMAP *dest, int source_x, int source_y, int dest_x, int dest_y,
                     int width, int height) {
    static blit_fn library_blit = (blit_fn)dlsym(RTLD_NEXT, "blit");
    library_blit(source, dest, source_x, source_y, dest_x, dest_y, width, height);
    if (dest == screen && frame_count) __atomic_add_fetch(frame_count, 1, __ATOMIC_RELAXED);
}
