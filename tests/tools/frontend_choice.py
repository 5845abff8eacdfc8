"""The front end each way of starting a script chooses, over every combination of its standard
streams (each a terminal, a regular file, a pipe or /dev/null) with a display (Xvfb) and without.

- `zoq run --console` opens a terminal emulator of its own only when started from a desktop: a
  display, no controlling terminal, and no stream a terminal, a file or a pipe. Otherwise it
  talks through its own stdin and stdout.
- `zoq SCRIPT` runs headless, without the typewriter pause, unless it was started from a desktop;
  then it uses the window as `zoq run` does. ZOQ_TYPE_DELAY still sets the pause.
- `zoq run SCRIPT` keeps its choice: the window when a display is available.

Every child runs in a session of its own (no controlling terminal). The choice is read from the
trace line of ZOQ_TRACE_FRONTEND and checked against what the run did: the output on a stream the
test can read, and the terminal emulator (a stand-in named by TERMINAL) started or not. The script
ends with `end;`, so that no choice can leave a run waiting; a run that does not end fails.
"""
import concurrent.futures
import itertools
import os
import subprocess
import sys
import time

ZOQ, WORK = sys.argv[1], sys.argv[2]
KINDS = ("tty", "file", "pipe", "null")
failures = []


def start_display():
    """An Xvfb server on a free display number; returns the process and DISPLAY. It does not
    reset when its last client leaves (a run's probe of the display is one), so that the next
    run's connection never meets a server in the middle of a reset."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset", "-screen", "0",
         "640x480x24"],
        pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        byte = os.read(read_end, 1)
        if not byte:
            raise SystemExit("FAIL Xvfb did not start")
        number += byte
    os.close(read_end)
    return server, ":" + number.decode().strip()


class Streams:
    """The child's three streams of the given kinds, and what the test reads back from them."""

    def __init__(self, kinds, folder):
        self.kinds, self.child, self.readers, self.files = kinds, [], {}, {}
        for fd, kind in enumerate(kinds):
            if kind == "tty":
                master, slave = os.openpty()
                self.child.append(slave)
                self.readers[fd] = master
            elif kind == "file":
                path = os.path.join(folder, "stream%d" % fd)
                with open(path, "w") as f:
                    f.write("typed\n" if fd == 0 else "")
                self.child.append(os.open(path, os.O_RDONLY if fd == 0 else os.O_WRONLY))
                self.files[fd] = path
            elif kind == "pipe":
                read_end, write_end = os.pipe()
                self.child.append(read_end if fd == 0 else write_end)
                if fd == 0:
                    os.close(write_end)  # stdin at its end at once
                else:
                    self.readers[fd] = read_end
            else:
                self.child.append(os.open(os.devnull, os.O_RDWR))

    def started(self):
        for fd in self.child:
            os.close(fd)

    def stdout(self):
        """What reached stdout, or None when the test cannot see it."""
        if 1 in self.files:
            with open(self.files[1], "rb") as f:
                return f.read()
        if 1 not in self.readers:
            return None
        os.set_blocking(self.readers[1], False)
        data = b""
        while True:
            try:
                chunk = os.read(self.readers[1], 4096)
            except (BlockingIOError, OSError):  # a terminal's master gives EIO once closed
                break
            if not chunk:
                break
            data += chunk
        return data

    def close(self):
        for fd in self.readers.values():
            os.close(fd)


def expected(mode, kinds, display, delay):
    desktop = display and kinds == ("null", "null", "null")
    if mode == "console":
        if desktop:
            return "terminal emulator 0.01"
        return ("window" if display else "headless") + " console 0.01"
    if mode == "short":
        return "window 0.01" if desktop else "headless " + (delay or "0")
    return "window 0.01" if display else "headless 0.01"


COMMANDS = {"console": ["run", "--console"], "short": [], "run": ["run"]}


def check(mode, kinds, display, delay=None):
    name = "%s, stdin/stdout/stderr %s, %s%s" % (
        mode, "/".join(kinds), "display" if display else "no display",
        ", ZOQ_TYPE_DELAY=" + delay if delay else "")
    folder = os.path.join(WORK, "%s-%s-%s-%s" % (mode, "-".join(kinds), bool(display), delay))
    os.makedirs(folder)
    script = os.path.join(folder, "s.zoq")
    with open(script, "w") as f:
        f.write('screenput "ran";\nend;\n')
    marker = os.path.join(folder, "emulator-started")
    emulator = os.path.join(folder, "emulator")
    with open(emulator, "w") as f:
        f.write('#!/bin/sh\necho "$@" > "%s"\n' % marker)
    os.chmod(emulator, 0o755)
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ZOQ_FRONTEND",
                        "ZOQ_TYPE_DELAY", "ZOQ_IN_TERMINAL", "XDG_CURRENT_DESKTOP")}
    env.update(ZOQ_TRACE_FRONTEND=os.path.join(folder, "trace"), TERMINAL=emulator,
               XDG_RUNTIME_DIR=folder, XDG_CONFIG_HOME=folder)
    if display:
        env["DISPLAY"] = display
    if delay:
        env["ZOQ_TYPE_DELAY"] = delay
    streams = Streams(kinds, folder)
    try:
        child = subprocess.Popen([ZOQ] + COMMANDS[mode] + [script], env=env, cwd=folder,
                                 stdin=streams.child[0], stdout=streams.child[1],
                                 stderr=streams.child[2], start_new_session=True)
        streams.started()
        try:
            status = child.wait(timeout=60)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
            return "%s: the run did not end" % name
        want = expected(mode, kinds, display, delay)
        trace_path = env["ZOQ_TRACE_FRONTEND"]
        trace = open(trace_path).read().strip() if os.path.exists(trace_path) else "(none)"
        problems = []
        if status != 0:
            problems.append("status %d" % status)
        if trace != want:
            problems.append("chose '%s', expected '%s'" % (trace, want))
        relaunched = want.startswith("terminal emulator")
        for _ in range(100 if relaunched else 1):
            if os.path.exists(marker):
                break
            time.sleep(0.05)
        if os.path.exists(marker) != relaunched:
            problems.append("terminal emulator %s" % ("not started" if relaunched else "started"))
        out = streams.stdout()
        shown = b"" if want.startswith(("window 0", "terminal")) else b"ran"
        if out is not None and out != shown:
            problems.append("stdout %r, expected %r" % (out, shown))
        return "%s: %s" % (name, "; ".join(problems)) if problems else None
    finally:
        streams.close()


def main():
    server, display = start_display()
    try:
        cases = [(mode, kinds, shown)
                 for mode in COMMANDS
                 for kinds in itertools.product(KINDS, repeat=3)
                 for shown in (display, None)]
        cases += [("short", ("tty", "tty", "tty"), None, "0.02"),
                  ("short", ("null", "file", "null"), display, "0.03")]
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            for result in pool.map(lambda case: check(*case), cases):
                if result:
                    failures.append(result)
    finally:
        server.terminate()
        server.wait()
    for failure in failures:
        print("FAIL " + failure)
    if not failures:
        print("all %d front-end choices passed" % len(cases))
    sys.exit(1 if failures else 0)


main()
