#!/usr/bin/env python3
"""Runs one socket test: BASE.py's scenario(zoq, script) drives BASE.zoq against peers on
127.0.0.1 and returns the finished Script (or a list of them, one per front end) and the port it
used. Each one's stdout must equal BASE.out and its stderr BASE.err (empty when absent), with @PORT@
standing for the port and @DIR@ for this folder, and its exit status BASE.status (0 when absent)."""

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
        text = f.read().replace(b"@PORT@", str(port).encode())
    return text.replace(b"@DIR@", os.path.dirname(base).encode())


def compare(script, base, port):
    failed = False
    for name, got, want in (("stdout", script.out, expected(base, ".out", b"", port)),
                            ("stderr", script.err, expected(base, ".err", b"", port))):
        if got != want:
            print("%s differs (%s):\n  expected %r\n  got      %r"
                  % (name, " ".join(script.command), want, got))
            failed = True
    status = int(expected(base, ".status", b"0", port))
    if script.status != status:
        print("exit status %s, expected %s (%s)" % (script.status, status, " ".join(script.command)))
        failed = True
    return failed


def main():
    zoq, base = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    loader_spec = importlib.util.spec_from_file_location("scenario", base + ".py")
    module = importlib.util.module_from_spec(loader_spec)
    loader_spec.loader.exec_module(module)
    try:
        scripts, port = module.scenario(zoq, base + ".zoq")
    except netpeer.Failure as failure:
        print("FAILED:", failure)
        return 1
    if not isinstance(scripts, list):
        scripts = [scripts]
    failed = [compare(script, base, port) for script in scripts]
    return 1 if any(failed) else 0


if __name__ == "__main__":
    sys.exit(main())
