#!/usr/bin/env python3
"""Runs one socket test: BASE.py's scenario(zoq, script) drives BASE.zoq against peers on
127.0.0.1 and returns the finished Script. Its stdout must equal BASE.out (with @PORT@ standing for
the port the scenario reports), its stderr BASE.err (empty when absent) and its exit status
BASE.status (0 when absent)."""

import importlib.util
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import netpeer  # noqa: E402


def expected(base, suffix, default, port):
    path = base + suffix
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read().replace(b"@PORT@", str(port).encode())


def main():
    zoq, base = sys.argv[1], os.path.abspath(sys.argv[2])
    spec = importlib.util.spec_from_file_location("scenario", base + ".py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    try:
        script, port = module.scenario(zoq, base + ".zoq")
    except netpeer.Failure as failure:
        print("FAILED:", failure)
        return 1
    failed = False
    for name, got, want in (("stdout", script.out, expected(base, ".out", b"", port)),
                            ("stderr", script.err, expected(base, ".err", b"", port))):
        if got != want:
            print("%s differs:\n  expected %r\n  got      %r" % (name, want, got))
            failed = True
    status = int(expected(base, ".status", b"0", port))
    if script.status != status:
        print("exit status %s, expected %s" % (script.status, status))
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
