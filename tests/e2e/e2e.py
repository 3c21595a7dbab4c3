#!/usr/bin/env python3
"""The real program in a real X server (Xvfb): its picture, Esc, start-up faults, signals and the
loss of the server.

Each case starts its own server on a display number the server picks itself, and its own
temporary directory, so that cases can run side by side."""
import argparse
import collections
import contextlib
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCREEN_W, SCREEN_H = 640, 480
TICKS_PER_S = 60
TEXT_LEFT, TEXT_TOP = 568, 464      # the white text; its shadow lies one right and one down
TEXT_W, TEXT_H = 64, 8
PROMPT_S = 1.0                      # Esc, signals and start-up failures end the run this fast
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
CRASH_SIGNS = ("Sanitizer", "runtime error", "Segmentation", "Shutting down Allegro due to signal")

args = None
server_state = {}                   # the running X server, for messages about a failed start


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def wait_until(predicate, timeout_s, step_s=0.02):
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(step_s)
    return predicate()


def describe_server():
    if not server_state:
        return "no X server"
    server, log = server_state["server"], server_state["log"]
    log.seek(0)
    return "Xvfb on :%s %s; its log:\n%s" % (
        server_state["number"],
        "running" if server.poll() is None else "ended with %r" % server.returncode, log.read())


def stop_process(proc):
    proc.terminate()
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


@contextlib.contextmanager
def x_server():
    """A fresh server on a display number it picks itself among the free ones."""
    read_end, write_end = os.pipe()
    log = tempfile.TemporaryFile(mode="w+")
    # -noreset: the checks' short-lived clients (window search, keys, screenshots) come and go
    # while the program runs; the server must not reset each time the last of them leaves.
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(write_end,), stdout=log, stderr=log)
    os.close(write_end)
    try:
        ready, _, _ = select.select([read_end], [], [], 15)
        number = os.read(read_end, 32).decode().strip() if ready else ""
        check(number.isdigit(), "Xvfb did not report a display number")
        server_state.update(number=number, server=server, log=log)
        yield ":" + number
    finally:
        os.close(read_end)
        stop_process(server)
        server_state.clear()
        log.close()


class program_run:
    """The real program with the fault shim preloaded, its output and event log in tmp."""

    def __init__(self, tmp, display, fault=None, dialog_wait_s=None):
        self.tmp = tmp
        self.events_path = os.path.join(tmp, "events")
        self.xmessage_path = os.path.join(tmp, "xmessage-args")
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        if display:
            env["DISPLAY"] = display
        env["PATH"] = args.standins + os.pathsep + env.get("PATH", "")
        env["OOZE_XMESSAGE_LOG"] = self.xmessage_path
        env["OOZE_EVENT_LOG"] = self.events_path
        env["LD_PRELOAD"] = args.shim
        # A preloaded library comes before the sanitizer runtime; that is harmless here.
        env["ASAN_OPTIONS"] = "verify_asan_link_order=0:" + env.get("ASAN_OPTIONS", "")
        if fault:
            env["OOZE_FAIL"] = fault
        if dialog_wait_s:
            env["OOZE_XMESSAGE_WAIT"] = str(dialog_wait_s)
        self.stdout = open(os.path.join(tmp, "stdout"), "w+")
        self.stderr = open(os.path.join(tmp, "stderr"), "w+")
        self.started = time.monotonic()
        self.proc = subprocess.Popen([args.ooze], env=env, stdout=self.stdout, stderr=self.stderr)

    def wait(self, timeout_s):
        """The exit code, or None if the program is still running after timeout_s."""
        try:
            return self.proc.wait(timeout_s)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def output(self, which):
        f = self.stderr if which == "stderr" else self.stdout
        f.flush()
        f.seek(0)
        return f.read()

    def events(self, kind):
        """Time stamps of the timer callbacks ('t') or of the frames copied to the screen ('f')."""
        if not os.path.exists(self.events_path):
            return []
        with open(self.events_path) as f:
            return [float(line.split()[1]) for line in f if line.startswith(kind + " ")]

    def log_lines(self):
        """The event log's lines split into fields, in the order written."""
        if not os.path.exists(self.events_path):
            return []
        with open(self.events_path) as f:
            return [line.split() for line in f]

    def xmessage_args(self):
        if not os.path.exists(self.xmessage_path):
            return None
        with open(self.xmessage_path) as f:
            return f.read().split("\0")[:-1]

    def check_no_crash(self):
        err = self.output("stderr")
        for sign in CRASH_SIGNS:
            check(sign not in err, "the run crashed or was reported by a sanitizer:\n" + err)


@contextlib.contextmanager
def running(display, fault=None, dialog_wait_s=None):
    tmp = tempfile.mkdtemp(prefix="ooze-e2e-")
    run = program_run(tmp, display, fault, dialog_wait_s)
    try:
        yield run
    finally:
        run.stop()
        shutil.rmtree(tmp, ignore_errors=True)


@contextlib.contextmanager
def drawing(display, frames):
    """The program started and past its first frames. Now and then the library fails its own
    start on a fresh server (allegro_init, no reason given); such a start is tried again."""
    attempts = 3
    for attempt in range(1, attempts + 1):
        with running(display) as run:
            wait_until(lambda: len(run.events("f")) >= frames or run.proc.poll() is not None, 10)
            if run.proc.poll() is None and len(run.events("f")) >= frames:
                yield run
                return
            err = run.output("stderr")
            if run.proc.poll() == 1 and "allegro_init failed" in err and attempt < attempts:
                print("note: start %d ended in allegro_init; %s" % (attempt, describe_server()))
                continue
            fail("the program drew no %d frames (exit code %r):\n%s\n%s"
                 % (frames, run.proc.poll(), err, describe_server()))


def press_esc(display):
    env = dict(os.environ, DISPLAY=display)
    subprocess.run(["xdotool", "keydown", "Escape"], env=env, check=True)
    pressed = time.monotonic()
    time.sleep(0.1)
    subprocess.run(["xdotool", "keyup", "Escape"], env=env, check=True)
    return pressed


def check_ends_on_esc(run, display):
    pressed = press_esc(display)
    code = run.wait(PROMPT_S + 2)
    took = time.monotonic() - pressed
    check(code == 0, "Esc: exit code %r, not 0:\n%s" % (code, run.output("stderr")))
    check(took <= PROMPT_S, "Esc: took %.2f s to exit" % took)
    run.check_no_crash()


def screenshot(display):
    xwd = subprocess.Popen(["xwd", "-root", "-silent", "-display", display], stdout=subprocess.PIPE)
    rgb = subprocess.run(["convert", "xwd:-", "-depth", "8", "rgb:-"], stdin=xwd.stdout,
                         stdout=subprocess.PIPE, check=True).stdout
    xwd.wait()
    check(len(rgb) == SCREEN_W * SCREEN_H * 3, "screenshot of %d bytes" % len(rgb))
    return lambda x, y: tuple(rgb[(y * SCREEN_W + x) * 3:(y * SCREEN_W + x) * 3 + 3])


def text_mask():
    rows = subprocess.run([args.mask], stdout=subprocess.PIPE, check=True, text=True).stdout.split()
    check(len(rows) == TEXT_H and all(len(r) == TEXT_W for r in rows), "mask of the wrong size")
    return {(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if c == "#"}


START_UP_CALLS = ["allegro_init", "install_keyboard", "install_timer", "install_int_ex",
                  "set_color_depth", "set_gfx_mode", "create_bitmap", "create_bitmap_ex"]


def check_start_and_shut_down_order(run):
    """The library calls in their order: the timer before the mode, the back buffer before the
    scroller's glyphs; at the end the timer removed after the last frame, then the glyphs freed,
    then the back buffer."""
    lines = run.log_lines()
    calls = [(i, l[1], l[2]) for i, l in enumerate(lines) if l[0] == "c"]
    firsts = []
    for _, name, _ in calls:
        if name in START_UP_CALLS and name not in firsts:
            firsts.append(name)
    check(firsts == START_UP_CALLS, "start-up calls in the order %s" % firsts)
    buffer = next(b for _, name, b in calls if name == "create_bitmap")
    glyphs = {b for _, name, b in calls if name == "create_bitmap_ex"}
    last_frame = max(i for i, l in enumerate(lines) if l[0] == "f")
    removed = [i for i, name, _ in calls if name == "remove_int"]
    check(removed and removed[0] > last_frame, "the timer was not removed after the last frame")
    freed = [(i, b) for i, name, b in calls if name == "destroy_bitmap" and i > removed[0]]
    buffer_freed = [i for i, b in freed if b == buffer]
    check(buffer_freed, "the back buffer was not destroyed after the timer was removed")
    late_glyphs = [b for i, b in freed if b in glyphs and i > buffer_freed[0]]
    check(not late_glyphs, "%d glyphs destroyed after the back buffer" % len(late_glyphs))
    check(any(b in glyphs for _, b in freed), "no glyph destroyed at shut-down")


def case_signature_then_esc():
    with x_server() as display, drawing(display, 10) as run:
        window = subprocess.run(["xdotool", "search", "--name", "^ooze$"],
                                env=dict(os.environ, DISPLAY=display), stdout=subprocess.PIPE)
        check(window.returncode == 0 and window.stdout.strip(), "no window named ooze")
        pixel = screenshot(display)

        mask = text_mask()
        text = {(TEXT_LEFT + x, TEXT_TOP + y) for x, y in mask}
        shadow = {(x + 1, y + 1) for x, y in text} - text
        white = {(x, y) for y in range(SCREEN_H) for x in range(SCREEN_W) if pixel(x, y) == WHITE}
        check(len(text) > 60, "the font drew only %d pixels of the text" % len(text))
        check(all(TEXT_LEFT <= x < TEXT_LEFT + TEXT_W and TEXT_TOP <= y < TEXT_TOP + TEXT_H
                  for x, y in white), "white outside columns 568..631, rows 464..471")
        check(white == text, "white pixels differ from the text: %d missing, %d extra"
              % (len(text - white), len(white - text)))
        not_black = [p for p in shadow if pixel(*p) != BLACK]
        check(not not_black, "shadow not black at %s" % sorted(not_black)[:5])

        check_ends_on_esc(run, display)
        check_start_and_shut_down_order(run)


def case_no_display():
    with running(None) as run:
        code = run.wait(PROMPT_S + 4)
        took = time.monotonic() - run.started
        err = run.output("stderr")
        check(code == 1, "exit code %r, not 1:\n%s" % (code, err))
        check(took <= PROMPT_S, "took %.2f s to give up" % took)
        check("ooze: allegro_init failed: no system driver could be started (DISPLAY is not set)"
              in err, "stderr does not say what failed:\n" + err)
        run.check_no_crash()


# What each injected fault must make the program say; the mode's text goes to the dialog.
FAULT_MESSAGES = {
    "allegro_init": "ooze: allegro_init failed: injected fault in allegro_init",
    # As when memory is short: the library gives no reason, so the display is named instead.
    "allegro_init_silently": "ooze: allegro_init failed: no system driver could be started "
                             "(DISPLAY is \"%(display)s\")",
    "install_keyboard": "ooze: install_keyboard failed: injected fault in install_keyboard",
    "install_timer": "ooze: install_timer failed: injected fault in install_timer",
    "install_int_ex": "ooze: install_int_ex failed: injected fault in install_int_ex",
    "set_gfx_mode": "Can't set 640x480x32: injected fault in set_gfx_mode\n",
    "create_bitmap": "ooze: create_bitmap failed",
    "create_bitmap_ex": "ooze: scroller_init failed",
}


def case_fault(name):
    with x_server() as display, running(display, fault=name) as run:
        code = run.wait(PROMPT_S + 4)
        took = time.monotonic() - run.started
        err = run.output("stderr")
        check(code == 1, "exit code %r, not 1:\n%s" % (code, err))
        check(took <= PROMPT_S, "took %.2f s to give up" % took)
        run.check_no_crash()
        check(not run.events("f"), "a frame was drawn")
        dialog = run.xmessage_args()
        if name == "set_gfx_mode":
            check(dialog is not None and FAULT_MESSAGES[name] in dialog,
                  "the dialog was shown with %r" % dialog)
        else:
            check(dialog is None, "a dialog was shown: %r" % dialog)
            message = FAULT_MESSAGES[name] % {"display": display}
            check(message in err, "stderr does not say what failed:\n" + err)


def case_signal_during_dialog():
    """A stop signal while the mode's failure dialog waits for the user ends the program."""
    dialog_wait_s = 3
    with x_server() as display, running(display, fault="set_gfx_mode",
                                        dialog_wait_s=dialog_wait_s) as run:
        check(wait_until(lambda: run.xmessage_args() is not None, 5), "no dialog was shown")
        sent = time.monotonic()
        run.proc.send_signal(signal.SIGTERM)
        code = run.wait(dialog_wait_s + 2)
        took = time.monotonic() - sent
        check(took <= PROMPT_S, "still running %.2f s after SIGTERM, with the dialog up" % took)
        check(code == 128 + signal.SIGTERM, "ended with %r:\n%s" % (code, run.output("stderr")))
        run.check_no_crash()


def count_between(stamps, start, end):
    return sum(1 for t in stamps if start <= t < end)


def case_starved_timer():
    stop_s, after_s = 3.0, 2.5
    with x_server() as display, drawing(display, 75) as run:
        run.proc.send_signal(signal.SIGSTOP)
        time.sleep(stop_s)
        # Taken before the signal: the timer's burst can come before send_signal returns.
        resumed = time.monotonic()
        run.proc.send_signal(signal.SIGCONT)
        time.sleep(after_s)
        check(run.proc.poll() is None, "the program ended after SIGCONT")
        check_ends_on_esc(run, display)

        frames, ticks = run.events("f"), run.events("t")
        before = count_between(frames, resumed - stop_s - 1.0, resumed - stop_s)
        first = [t for t in frames if t >= resumed]
        check(first, "no frame after SIGCONT")
        start, second = first[0], first[0] + 1.0
        burst = count_between(frames, start, second)
        arrived = count_between(ticks, resumed, start + 0.25)
        pace = count_between(frames, second, second + 1.0)
        calls = count_between(ticks, second, second + 1.0)
        print("frames in the second before SIGSTOP: %d; after SIGCONT: %d in the first second, "
              "%d in the next (timer calls %d); timer calls in the first 0.25 s: %d"
              % (before, burst, pace, calls, arrived))
        # The timer makes up the stopped time at once. Running that backlog at four ticks a frame
        # would add some 45 quick frames to the first second's 60; the bounds below hold for a
        # loaded machine too, where the burst reaches the loop over a few frames and frames are
        # slower.
        check(arrived >= 150, "only %d timer calls after SIGCONT: no backlog to drop" % arrived)
        check(burst <= TICKS_PER_S + 15, "a burst of %d frames in the first second after SIGCONT"
              % burst)
        # Frames never outnumber ticks: a frame or two on the second's edge may run ticks that
        # came before it, and each further one needs a tick that came in it.
        check(pace <= calls + 3, "%d frames for %d timer calls: a backlog still running"
              % (pace, calls))
        check(pace >= before // 2, "%d frames a second after SIGCONT, %d before SIGSTOP"
              % (pace, before))


def case_signal(name):
    number = getattr(signal, name)
    with x_server() as display, drawing(display, 10) as run:
        sent = time.monotonic()
        run.proc.send_signal(number)
        code = run.wait(PROMPT_S + 2)
        took = time.monotonic() - sent
        err = run.output("stderr")
        check(code is not None and took <= PROMPT_S, "still running %.2f s after %s" % (took, name))
        # The loop ends at the next frame and the normal shut-down runs.
        check(code == 128 + number, "%s: ended with %r:\n%s" % (name, code, err))
        run.check_no_crash()
        print("%s: ended in %.3f s" % (name, took))


# A dozen moments after launch, through the library's start-up, the mode set and the scene's and
# scroller's initialisation, into the first frames.
STOP_MOMENTS_S = (0.005, 0.010, 0.015, 0.020, 0.025, 0.030, 0.040, 0.050, 0.065, 0.080, 0.100,
                  0.150)


def stop_outcome(run, number, sent):
    """The exit code, the seconds from the signal sent at time sent to the exit, and None when
    the run ended as one in the loop does: 128 + the signal through the normal shut-down,
    promptly, with no crash; else what went wrong. A signal that comes before main may end it by
    its default action, which dumps no core."""
    code = run.wait(PROMPT_S + 2)
    took = time.monotonic() - sent
    err = run.output("stderr")
    calls = [line[1] for line in run.log_lines() if line[0] == "c"]
    problem = None
    if code is None:
        problem = "still running %.2f s after the signal" % took
    elif took > PROMPT_S:
        problem = "ended with %r only %.2f s after the signal" % (code, took)
    elif any(sign in err for sign in CRASH_SIGNS):
        problem = "ended with %r and a crash report:\n%s" % (code, err)
    elif code == -number and "allegro_init" not in calls:
        pass
    elif code != 128 + number:
        problem = "ended with %r:\n%s" % (code, err)
    elif " failed: " not in err and "remove_int" not in calls:
        problem = "ended with %r without the normal shut-down" % code
    return code, took, problem


def spurious_start_failure(run):
    """The library now and then fails its own start on a fresh server; such a run, ended before
    the signal came, says nothing about the signal."""
    return run.proc.poll() == 1 and "allegro_init failed" in run.output("stderr")


def stop_early(display, number, moment_s):
    for attempt in range(3):
        with running(display) as run:
            time.sleep(max(0.0, run.started + moment_s - time.monotonic()))
            sent = time.monotonic()
            run.proc.send_signal(number)
            outcome = stop_outcome(run, number, sent)
            if outcome[2] and spurious_start_failure(run) and attempt < 2:
                print("note: the start at %.3f s ended in allegro_init; again" % moment_s)
                continue
            return ("%.0f ms after launch" % ((sent - run.started) * 1000),) + outcome


def stop_mid_run(display, number):
    with drawing(display, 10) as run:
        sent = time.monotonic()
        run.proc.send_signal(number)
        return ("mid-run",) + stop_outcome(run, number, sent)


def case_stop_sweep(name):
    number = getattr(signal, name)
    with x_server() as display:
        outcomes = [stop_early(display, number, moment) for moment in STOP_MOMENTS_S]
        outcomes.append(stop_mid_run(display, number))
    for when, code, took, problem in outcomes:
        ended = "ended with %r %.3f s after the signal" % (code, took)
        if code == -number:
            ended = "ended by the signal's default action before main"
        print("%s %s: %s" % (name, when, problem or ended))
    failed = [problem for _, _, _, problem in outcomes if problem]
    print("%s: %d runs, %d ended with status %d as they should, %d did not"
          % (name, len(outcomes), len(outcomes) - len(failed), 128 + number, len(failed)))
    check(not failed, "%d of %d runs did not end as a stop signal in the loop does"
          % (len(failed), len(outcomes)))


def case_ctrl_alt_end():
    """The library's own key combination sends the program SIGTERM, which must end the run as one
    sent from outside does."""
    with x_server() as display, drawing(display, 10) as run:
        pressed = time.monotonic()
        subprocess.run(["xdotool", "key", "ctrl+alt+End"], env=dict(os.environ, DISPLAY=display),
                       check=True)
        code, took, problem = stop_outcome(run, signal.SIGTERM, pressed)
        check(problem is None, "Ctrl+Alt+End: " + str(problem))
        check(code == 128 + signal.SIGTERM, "Ctrl+Alt+End: ended with %r" % code)
        check_start_and_shut_down_order(run)
        print("Ctrl+Alt+End: ended with %d in %.3f s" % (code, took))


DISPLAY_LOSS_RUNS = 20
DISPLAY_LOST_LINE = "ooze: lost the connection to the X display\n"


def shared_memory_of(pid):
    """The SysV shared memory segments that process pid created and that still exist."""
    with open("/proc/sysvipc/shm") as f:
        rows = [line.split() for line in f][1:]
    return [row[1] for row in rows if int(row[4]) == pid]


def display_loss_run(name, run_index):
    """The exit code, and None when the program ended as it should once its X server was ended
    with signal name, else what went wrong."""
    with x_server() as display, drawing(display, 10) as run:
        # The loss lands at a different point of a frame in each run.
        time.sleep(run_index / DISPLAY_LOSS_RUNS / TICKS_PER_S)
        server_state["server"].send_signal(getattr(signal, name))
        lost = time.monotonic()
        code = run.wait(PROMPT_S + 2)
        took = time.monotonic() - lost
        err = run.output("stderr")
        if code is None:
            return code, "still running %.2f s after the server went" % took
        left = shared_memory_of(run.proc.pid)
        if code != 1 or took > PROMPT_S or err != DISPLAY_LOST_LINE or left:
            return code, "ended with %r after %.2f s, shared memory %s left, stderr:\n%s" % (
                code, took, left or "none", err)
        return code, None


def case_display_loss(name):
    outcomes = [display_loss_run(name, i) for i in range(DISPLAY_LOSS_RUNS)]
    failed = [problem for _, problem in outcomes if problem]
    for problem in failed:
        print("%s of the server: %s" % (name, problem))
    codes = collections.Counter(code for code, _ in outcomes)
    print("%s of the server: %d runs, exit codes %s; %d ended with 1 and the one line, %d did not"
          % (name, len(outcomes), dict(sorted(codes.items(), key=str)),
             len(outcomes) - len(failed), len(failed)))
    check(not failed, "%d of %d runs did not end as they should" % (len(failed), len(outcomes)))


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--ooze", required=True)
    parser.add_argument("--shim", required=True)
    parser.add_argument("--mask", required=True)
    parser.add_argument("--standins", required=True)
    parser.add_argument("case")
    parser.add_argument("arg", nargs="?")
    args = parser.parse_args()
    cases = {
        "signature_then_esc": case_signature_then_esc,
        "no_display": case_no_display,
        "fault": lambda: case_fault(args.arg),
        "starved_timer": case_starved_timer,
        "signal": lambda: case_signal(args.arg),
        "stop_sweep": lambda: case_stop_sweep(args.arg),
        "ctrl_alt_end": case_ctrl_alt_end,
        "signal_during_dialog": case_signal_during_dialog,
        "display_loss": lambda: case_display_loss(args.arg),
    }
    cases[args.case]()
    print("ok")


if __name__ == "__main__":
    main()
