#!/usr/bin/env python3
"""Kills the headless game (SIGKILL) at many moments of scripted sessions from a first launch,
boots it cleanly after each kill and checks what the store file then holds against the states the
unkilled sessions pass through: one of them, never a mix.

The sessions follow one another on the same saves, each started from where the last one's boot
left them:
  1. the first run (the touches given): its end, the level-up to 2, its popup, the key refill;
  2. a second run from the menu (second_run_chest.txt beside it): its end, the level-up to 3, its
     popup and the level chest claimed (OPEN, OPEN, CONTINUE);
  3. a start a week later (--now): the week's resets and the refills paid at start.

The state compared holds what each of those grants: the level, the wallet (gold, gems, keys
earned), the high score and the distance, the pickups owned, the unclaimed rewards (a chest
waiting for its claim), the possessions, the vehicles and drones, the missions, the league
placement, the bounty count and the bounty entries, and the grants still pending. A state seen
that no unkilled session passes through counts as doubled when any of its totals is above the
session's end, else as lost. Leftover temporary files of interrupted writes are counted too.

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

CUT_STEP = 100  # each unkilled session is cut every CUT_STEP frames to learn its states


def rot47(text):
    return "".join(chr(33 + (ord(c) - 33 + 47) % 94) if 33 <= ord(c) <= 126 else c for c in text)


def store(cache):
    # the store file by its name: the upload journal (kestrel-sync-tasks.journal) lies beside it
    files = glob.glob(os.path.join(cache, "Zelvana", "e91e9171-5352-4e90-8369-edc2ada14307"))
    if not files:
        return None
    with open(files[0]) as f:
        return json.loads(rot47(f.read()))


def state(cache):
    """(totals, the rest): the totals (level, gold, gems, keys earned, high score, distance,
    pickups owned) are what a doubled grant raises; the rest is compared whole."""
    doc = store(cache)
    text = doc and doc.get("kestrel-player-data")
    if not text:
        return None
    p = json.loads(text)
    z = p.get("z", {})
    pickups = sum(v.get("c", 0) for v in p.get("p", {}).values())
    totals = (p.get("l"), p["c"]["a"], p["g"]["a"], p["k"]["a"], z.get("s", 0), z.get("x", 0), pickups)
    rest = {key: p.get(key) for key in ("p", "r", "o", "v", "d", "s", "m", "e", "n", "b", "pg")}
    # the bounty entries picked up (an empty list is written when the bounties first load)
    rest["bounties"] = (json.loads(doc.get("bounty-data") or "{}").get("blsd") or {}).get("list") or {}
    return (totals, json.dumps(rest, sort_keys=True))


def stale(cache):
    return [f for f in glob.glob(os.path.join(cache, "**", ".*.tmp-*"), recursive=True)]


class Stage:
    def __init__(self, name, now, boot_at, frames, touches=None):
        self.name, self.now, self.boot_at, self.frames, self.touches = name, now, boot_at, frames, touches

    def command(self, game, cache, frames=None):
        cmd = [game, "--headless", "--cache-dir", cache, "--seed", "7", "--now", self.now,
               "--frames", str(frames or self.frames)]
        return cmd + (["--touches", self.touches] if self.touches else [])

    def boot(self, game, cache):
        subprocess.run([game, "--headless", "--cache-dir", cache, "--seed", "8", "--now", self.boot_at,
                        "--frames", "120"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


def run(cmd):
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


def fresh(template, cache):
    shutil.rmtree(cache, ignore_errors=True)
    if template:
        shutil.copytree(template, cache)
    else:
        os.makedirs(cache)


def learn(game, stage, template, root):
    """The states the unkilled stage passes through (each after a clean boot), its end, and the
    wall-time windows around each change of state."""
    cache = os.path.join(root, "cut")
    fresh(template, cache)
    start_state = state(cache)
    # a kill before the session's first write leaves the saves as they were: the boot alone
    stage.boot(game, cache)
    untouched = state(cache)
    states, timing = {}, {}
    for frames in range(CUT_STEP, stage.frames + 1, CUT_STEP):
        fresh(template, cache)
        begin = time.monotonic()
        run(stage.command(game, cache, frames))
        timing[frames] = time.monotonic() - begin
        stage.boot(game, cache)
        states[frames] = state(cache)
    final = states[stage.frames]
    windows = []
    previous = start_state
    for frames in sorted(states):
        if states[frames] != previous and frames > CUT_STEP:
            # a loaded machine can time the two cuts either way round
            low, high = sorted((timing[frames - CUT_STEP], timing[frames]))
            windows.append((max(0.0, low - 0.1), high + 0.1, frames))
        previous = states[frames]
    return {start_state, untouched, None} | set(states.values()), final, max(timing.values()), windows


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    game, touches = sys.argv[1], sys.argv[2]
    kills = int(sys.argv[3]) if len(sys.argv) > 3 else 120
    second = os.path.join(os.path.dirname(touches), "second_run_chest.txt")
    stages = [
        Stage("the first run", "2026-12-21T08:00:00Z", "2026-12-21T09:00:00Z", 3000, touches),
        Stage("a second run and the level chest", "2026-12-21T10:00:00Z", "2026-12-21T11:00:00Z", 3600, second),
        Stage("a start a week later", "2026-12-28T10:00:00Z", "2026-12-28T11:00:00Z", 600),
    ]
    root = tempfile.mkdtemp(prefix="zv-kill-")
    try:
        learned, template = [], None
        for i, stage in enumerate(stages):
            valid, final, whole, windows = learn(game, stage, template, root)
            learned.append((template, valid, final, whole, windows))
            # the next stage starts from this one's end and its clean boot
            after = os.path.join(root, "after-%d" % i)
            fresh(template, after)
            run(stage.command(game, after))
            stage.boot(game, after)
            template = after
        ends = [learned[0][2], learned[1][2]]
        if any(end is None or end[0][0] is None for end in ends) or ends[0][0][0] < 2 or ends[1][0][0] < 3:
            print("the unkilled sessions did not level up twice: %r, %r" % (learned[0][2], learned[1][2]))
            return 1
        rng = random.Random(20261219)
        lost = doubled = temporaries = 0
        per_stage = [0] * len(stages)
        for k in range(kills):
            s = k % len(stages)
            stage = stages[s]
            template, valid, final, whole, windows = learned[s]
            cache = os.path.join(root, "kill")
            fresh(template, cache)
            proc = subprocess.Popen(stage.command(game, cache), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            # a third of the kills anywhere in the session, the rest around its changes of state
            if (k // len(stages)) % 3 == 0 or not windows:
                delay = rng.uniform(0, whole)
            else:
                low, high, _ = rng.choice(windows)
                delay = rng.uniform(low, high)
            time.sleep(delay)
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            stage.boot(game, cache)
            per_stage[s] += 1
            temporaries += len(stale(cache))
            got = state(cache)
            if got in valid:
                continue
            if got and final and any(a is not None and b is not None and a > b for a, b in zip(got[0], final[0])):
                doubled += 1
            else:
                lost += 1
            print("kill %d in %s after %.3f s: %r is no state of the unkilled session" % (k, stage.name, delay, got))
        for stage, (_, valid, final, _, windows), n in zip(stages, learned, per_stage):
            print("%s: %d kills, %d states, windows %s, ends at %r" % (
                stage.name, n, len(valid - {None}),
                ", ".join("%.2f-%.2f s (frame %d)" % w for w in windows), final[0] if final else None))
        print("kills %d, lost %d, doubled %d, stale temporaries %d" % (kills, lost, doubled, temporaries))
        return 0 if lost == 0 and doubled == 0 and temporaries == 0 else 1
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
