// What happens when the X server goes away under the running program.
#include "display_loss.h"

#include <atomic>

#include <sys/shm.h>
#include <unistd.h>
#include <X11/Xlib.h>

static const char LOST_LINE[] = "ooze: lost the connection to the X display\n";
static const int EXIT_DISPLAY_LOST = 1;

static std::atomic<bool> display_lost(false);

// The library hands the screen to the server through a SysV shared memory segment that only its
// exit routine marks for removal; skipped, the segment would outlive the process. The library's
// are the only segments this process creates. A marked segment stays mapped until the process
// ends, so drawing still going on in another thread is not disturbed.
static void remove_own_shared_memory(void) {
    struct shm_info info;
    const int highest = shmctl(0, SHM_INFO, reinterpret_cast<struct shmid_ds *>(&info));
    const pid_t self = getpid();
    for (int index = 0; index <= highest; index++) {
        struct shmid_ds segment;
        const int id = shmctl(index, SHM_STAT, &segment);
        if (id >= 0 && segment.shm_cpid == self) shmctl(id, IPC_RMID, nullptr);
    }
}

// Xlib calls this from the thread that found the connection gone: the library's input thread,
// or the main thread inside blit. Xlib's own handler calls exit(), whose exit routines tear down
// the screen while the main thread may still be drawing to it; _exit ends every thread at once
// instead. Skipping the library's exit routine leaves nothing behind: the window and what else
// it would free in the server went with the server, the process's memory goes with the process,
// the program has no open files of its own, and the one thing that outlives both, the shared
// memory segment of the screen image, is removed here.
static int end_on_display_loss(Display *) {
    if (!display_lost.exchange(true)) {
        remove_own_shared_memory();
        const ssize_t written = write(STDERR_FILENO, LOST_LINE, sizeof LOST_LINE - 1);
        (void)written;   // a line that cannot be written changes nothing here
        _exit(EXIT_DISPLAY_LOST);
    }
    for (;;) pause();   // the other thread is ending the process; Xlib must not get a return
}

void watch_display_loss(void) {
    XSetIOErrorHandler(end_on_display_loss);
}
