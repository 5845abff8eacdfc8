"""The peak memory (resident set) of zoq on inputs of 30 MB, against four times the input plus
what the same command takes on an empty script. Each text was once kept in several copies at
once (the script, its running copy, the argument read, the converted expression and its cache
key), and the checker kept a record of every variable use.
Usage: memory_bounds.py write WORK, then memory_bounds.py measure ZOQ WORK"""
import os
import subprocess
import sys

SIZE = 30 * 1000 * 1000
INPUTS = {
    "empty.zoq": lambda: "newvar x;\r\n",
    "line.zoq": lambda: "newvar x;\r\n" + "x = 1; " * (SIZE // 7) + "\r\n",
    "kept.zoq": lambda: 'newvar s;\r\ns = "' + "a" * SIZE + '";\r\nscreenput len(s);\r\n',
    "handed.zoq": lambda: 'screenput len("' + "a" * SIZE + '");\r\n',
}
RUN = ["run", "--headless", "--raw"]
CASES = [
    ("check of one line of statements", ["check"], "line.zoq", ""),
    ("run of a long literal kept in a variable", RUN, "kept.zoq", str(SIZE)),
    ("run of a long literal handed to a call", RUN, "handed.zoq", str(SIZE)),
]


def write(work):
    for name, text in INPUTS.items():
        with open(os.path.join(work, name), "w", newline="") as f:
            f.write(text())


def run(zoq, args, path):
    """The peak resident set of one zoq process in KiB, its exit status and its output."""
    process = subprocess.Popen([zoq, *args, path], stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_maxrss, process.returncode, out.decode()


def measure(zoq, work):
    failures = []
    for name, args, input_name, expected in CASES:
        base, _, _ = run(zoq, args, os.path.join(work, "empty.zoq"))
        path = os.path.join(work, input_name)
        peak, status, out = run(zoq, args, path)
        size = os.path.getsize(path) // 1024
        print("%s: %d KiB for %d KiB of input (%d KiB empty)" % (name, peak, size, base))
        if status != 0 or out != expected:
            failures.append("%s: status %d, output %r" % (name, status, out[:80]))
        # The address sanitizer's shadow memory and quarantine are no copies of ours.
        if "ASAN_OPTIONS" not in os.environ and peak > 4 * size + base:
            failures.append("%s: %d KiB, more than four times the input plus %d KiB" %
                            (name, peak, base))
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        sys.exit(measure(sys.argv[2], sys.argv[3]))
