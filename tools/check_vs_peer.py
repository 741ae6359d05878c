#!/usr/bin/env python3
"""Whole-process "pelmora4-cli check" of a file against a peer parser's in-process load.

    tools/check_vs_peer.py CLI FILE [PEER_LOADER]

Runs the check and the peer's loader (which prints "median_cpu_s: S", the CPU time of one
load) one after the other, nine times, so that both see the same machine (a shared host's
load varies from one second to the next), and prints the medians and their ratio (goal:
the check in at most half the peer's time). Also the check's peak memory above that of an
empty database (medians of as many runs), against the file's size (goal: 4x at most).
CPU times come from the kernel's accounting of the child (getrusage), to the microsecond.
"""
import os
import re
import resource
import statistics
import subprocess
import sys
import tempfile

ROUNDS = 9


def run_child(command):
    """CPU seconds (user + system) of one child run, and what it printed."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out, _ = process.communicate()
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return cpu, out


def peak_kilobytes(command):
    """Peak resident kilobytes of one run, as /usr/bin/time reports it (a child forked
    from this interpreter would start its peak from the interpreter's size)."""
    with tempfile.NamedTemporaryFile("r", suffix=".txt") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return int(report.read().strip().splitlines()[-1])


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[2].strip())
        return 64
    cli, path = sys.argv[1], sys.argv[2]
    peer = sys.argv[3] if len(sys.argv) > 3 and os.access(sys.argv[3], os.X_OK) else None
    ours, theirs = [], []
    for _ in range(ROUNDS):
        ours.append(run_child([cli, "check", path])[0])
        if peer:
            out = run_child([peer, path, "5"])[1]
            found = re.search(r"median_cpu_s:\s*([0-9.]+)", out)
            if found:
                theirs.append(float(found.group(1)))
    size = os.path.getsize(path)
    with tempfile.NamedTemporaryFile("w", suffix=".dbc", delete=False) as empty:
        empty.write('VERSION ""\n\nNS_ :\n\nBS_:\n\nBU_:\n')
    try:
        # Medians: whether the system grants a huge page moves a run's peak by a megabyte.
        base = statistics.median(peak_kilobytes([cli, "check", empty.name]) for _ in range(ROUNDS))
    finally:
        os.unlink(empty.name)
    peak = statistics.median(peak_kilobytes([cli, "check", path]) for _ in range(ROUNDS))
    mine = statistics.median(ours)
    print(f"check of {os.path.basename(path)} ({size / 1e6:.1f} MB), whole process: median {mine:.4f} s CPU "
          f"of {ROUNDS} ({size / 1e6 / max(mine, 1e-6):.0f} MB/s)")
    if theirs:
        peer_median = statistics.median(theirs)
        print(f"  peer in-process load: median {peer_median:.4f} s CPU; ratio {mine / peer_median:.2f} (goal 0.50 or less)")
    else:
        print("  no peer loader (../shared/peers/build-dbcppp.sh builds it): ratio not measured")
    above = (peak - base) * 1024
    print(f"  peak memory {peak / 1024:.1f} MB, {above / 1e6:.1f} MB above an empty database: "
          f"{above / size:.1f}x the file (goal 4.0x or less)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
