"""Every script test run under the debug adapter, with breakpoints that are never hit: one past
the end of the script (unverified), one whose hit condition never holds and one whose condition
is always false (evaluated at every pass, with no trace in the run). stdout and stderr (where the
test has a .err) must be the bytes the script test expects, and the exit status its status.
Usage: same_bytes_test.py ZOQ"""
import concurrent.futures
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dap_client import Adapter, shown  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(os.path.dirname(HERE), "scripts")


def read(path, default=b""):
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


def launch_options(base, tmp):
    """The launch that stands for the script test's `zoq run --headless --raw` line."""
    args = read(base + ".args").decode().split()
    options = read(base + ".opts").decode().split()
    env = dict(os.environ, ZOQ_TYPE_DELAY="0")
    launch = {"args": [a.replace("@TMP@", tmp) for a in args], "cwd": os.path.dirname(base),
              "raw": True, "stdin": base + ".in" if os.path.exists(base + ".in") else "/dev/null"}
    while options:
        option = options.pop(0)
        if option == "--console":
            launch["frontend"] = "console"
        elif option == "--debug":
            launch["developerMode"] = True
        elif option == "--max-memory":
            env["ZOQ_MAX_MEMORY"] = options.pop(0)
        else:
            raise ValueError("no launch stands for " + option)
    return launch, env


def run_one(zoq, base):
    """Problems of one script under the adapter; empty when it gave the same bytes."""
    tmp = tempfile.mkdtemp()
    try:
        launch, env = launch_options(base, tmp)
        a = Adapter(zoq, env=env, cwd=os.path.dirname(base))
        try:
            a.start(base + ".zoq", breakpoints=[{"line": 100000}, {"line": 1, "hitCondition": "0"},
                                                {"line": 1, "condition": "1 = 0"}],
                    **launch)
            status = a.finish(timeout=60)
        finally:
            a.close()
        folder = os.path.dirname(base)
        problems = []

        def expected(suffix):
            return shown(read(base + suffix))

        def got(category):
            return a.text(category).replace(folder + "/", "@DIR@/").replace(tmp, "@TMP@")

        if got("stdout") != expected(".out"):
            problems.append("stdout differs: %r" % got("stdout")[:400])
        if os.path.exists(base + ".err") and got("stderr") != expected(".err"):
            problems.append("stderr differs: %r" % got("stderr")[:400])
        wanted = int(read(base + ".status", b"0").decode().strip() or 0)
        if status != wanted:
            problems.append("status %d, not %d" % (status, wanted))
        return problems
    except Exception as error:  # a hang or a broken adapter is this script's failure
        return ["%s: %s" % (type(error).__name__, error)]
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    zoq = os.path.abspath(sys.argv[1])
    bases = sorted(os.path.join(root, name[:-4]) for root, _, files in os.walk(SCRIPTS)
                   for name in files if name.endswith(".zoq"))
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda base: (base, run_one(zoq, base)), bases))
    failed = [(base, problems) for base, problems in results if problems]
    for base, problems in failed:
        print(os.path.relpath(base, SCRIPTS) + ":")
        for problem in problems:
            print("    " + problem)
    print("%d scripts, %d differ under the adapter" % (len(bases), len(failed)))
    sys.exit(1 if failed or not bases else 0)


if __name__ == "__main__":
    main()
