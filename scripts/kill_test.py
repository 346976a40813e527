#!/usr/bin/env python3
"""Kills the headless game (SIGKILL) at many moments of a scripted session from a first launch,
boots it cleanly after each kill and checks what the store file then holds: the player's level,
the wallet's totals, the high score and the distance must be those of the unkilled session at
some moment (one of the states it passes through), never a mix. A grant seen without the state
that earns it, or a state without its grant, counts as lost; anything above the unkilled
session's end counts as doubled. Leftover temporary files of interrupted writes are counted too.

    scripts/kill_test.py build/zelvana scripts/touches/demo_run.txt [KILLS]

Prints "kills N, lost L, doubled D, stale temporaries T" and exits 1 unless L, D and T are 0.
"""
import glob
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

NOW = "2026-12-21T08:00:00Z"
LATER = "2026-12-21T09:00:00Z"
FRAMES = 3000  # the first run, its end, the level-up and its popup, back in the menu
CUT_STEP = 100  # the unkilled session is cut every CUT_STEP frames to learn its states


def rot47(text):
    return "".join(chr(33 + (ord(c) - 33 + 47) % 94) if 33 <= ord(c) <= 126 else c for c in text)


def state(cache):
    """What a player sees of the profile: (level, gold, gems, keys earned, high score, distance)."""
    files = [f for f in glob.glob(os.path.join(cache, "Zelvana", "*")) if not os.path.basename(f).startswith(".")]
    if not files:
        return None
    with open(files[0]) as f:
        doc = json.loads(rot47(f.read()))
    text = doc.get("kestrel-player-data")
    if not text:
        return None
    p = json.loads(text)
    z = p.get("z", {})
    return (p.get("l"), p["c"]["a"], p["g"]["a"], p["k"]["a"], z.get("s", 0), z.get("x", 0))


def stale(cache):
    return [f for f in glob.glob(os.path.join(cache, "**", ".*.tmp-*"), recursive=True)]


def session(game, cache, touches, frames=FRAMES):
    return [game, "--headless", "--cache-dir", cache, "--seed", "7", "--now", NOW, "--touches", touches,
            "--frames", str(frames)]


def boot(game, cache):
    subprocess.run([game, "--headless", "--cache-dir", cache, "--seed", "8", "--now", LATER, "--frames", "120"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    game, touches = sys.argv[1], sys.argv[2]
    kills = int(sys.argv[3]) if len(sys.argv) > 3 else 120
    root = tempfile.mkdtemp(prefix="zv-kill-")
    try:
        # the states the unkilled session passes through, each after a clean boot
        valid = {None}
        timing = {}
        states = {}
        for frames in list(range(CUT_STEP, FRAMES + 1, CUT_STEP)):
            cache = os.path.join(root, "cut")
            shutil.rmtree(cache, ignore_errors=True)
            start = time.monotonic()
            subprocess.run(session(game, cache, touches, frames), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=False)
            timing[frames] = time.monotonic() - start
            boot(game, cache)
            states[frames] = state(cache)
            valid.add(states[frames])
        final = state(cache)
        if final is None or final[0] is None or final[0] < 2:
            print("the unkilled session did not level up: " + repr(final))
            return 1
        whole = max(timing.values())
        # the run's end, its level-up and the popup's payment fall between the last cut before the
        # final state and the first cut in it
        first = min(f for f in states if states[f] == final)
        before = max([f for f in states if f < first] or [first])
        # (a loaded machine can time the two cuts either way round)
        low, high = sorted((timing[before], timing[first]))
        window = (max(0.0, low - 0.1), high + 0.1)
        rng = random.Random(20261219)
        lost = doubled = temporaries = 0
        seen = {}
        for k in range(kills):
            cache = os.path.join(root, "kill")
            shutil.rmtree(cache, ignore_errors=True)
            proc = subprocess.Popen(session(game, cache, touches), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            # a third of the kills anywhere in the session, the rest around the run's end
            delay = rng.uniform(0, whole) if k % 3 == 0 else rng.uniform(*window)
            time.sleep(delay)
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            boot(game, cache)
            temporaries += len(stale(cache))
            got = state(cache)
            seen[got] = seen.get(got, 0) + 1
            if got in valid:
                continue
            if any(a is not None and b is not None and a > b for a, b in zip(got or (), final)):
                doubled += 1
            else:
                lost += 1
            print("kill %d after %.3f s: %r is no state of the unkilled session" % (k, delay, got))
        print("kills around the run's end: %.3f s to %.3f s after the start (frames %d to %d)" %
              (window[0], window[1], before, first))
        print("states of the unkilled session (level, gold, gems, keys earned, high score, distance): " +
              ", ".join(repr(v) for v in sorted(valid, key=repr)))
        print("states after the kills: " + ", ".join("%r x%d" % (s, n) for s, n in sorted(seen.items(), key=repr)))
        print("kills %d, lost %d, doubled %d, stale temporaries %d" % (kills, lost, doubled, temporaries))
        return 0 if lost == 0 and doubled == 0 and temporaries == 0 else 1
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
