#!/usr/bin/env python3
"""Kills the headless game (SIGKILL) at many moments of scripted sessions from a first launch,
boots it cleanly after each kill and checks what the store file then holds against the states the
unkilled sessions pass through: one of them, never a mix.

The sessions follow one another on the same saves, each started from where the last one's boot
left them:
  1. the first run (the touches given): its end, the level-up to 2, its popup, the key refill;
  2. a second run from the menu (second_run_chest.txt beside it): its end, the level-up to 3, its
     popup and the level chest claimed (OPEN, OPEN, CONTINUE);
  3. a start a week later (--now): the week's resets and the refills paid at start;
  4. a mission skip: unkilled warm-up sessions first play scripted runs (second_run_chest.txt,
     and claim_chest.txt when a session starts on a chest it cannot get past) to level 12; then
     the missions popup's SKIP (mission_skip.txt): its price and the next mission;
  5. a mission claim: before it the saves are rewritten (the store decoded, changed and written
     back whole while the game is not running) so that the current mission's every goal is saved
     finished, as its last run would leave it; then CLAIM on the missions popup (mission_claim.txt):
     its reward and the next mission;
  6. a league week's end: warm-up runs on to level 15, where the leagues unlock; then a start with
     the connectivity probe answering (--probe, served here on loopback) settles the week that
     ended: its prize, the placement and the next week's end.

The state compared holds what each of those grants: the level and the experience, the wallet (gold,
gems, keys earned), the high score and the distance, the pickups owned, the unclaimed rewards (a
chest waiting for its claim), the possessions, the vehicles and drones, the missions (progress,
finished marks, the mission claimed), the league placement and the league week's end, the bounty
count and the bounty entries, and the grants still pending. A state seen that no unkilled session
passes through counts as doubled when any of its totals is above the session's end, else as lost.
Leftover temporary files of interrupted writes are counted too. Each change of state is named by
what it moved (a run's end, a level-up, a chest claim, ...) and the kills are counted per name.

    scripts/kill_test.py build/zelvana scripts/touches/demo_run.txt [KILLS]

Prints "kills N, lost L, doubled D, stale temporaries T" and exits 1 unless L, D and T are 0.
"""
import glob
import http.server
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

CUT_STEP = 100  # each unkilled session is cut every CUT_STEP frames to learn its states
STORE_FILE = "e91e9171-5352-4e90-8369-edc2ada14307"  # the game's store, beside other files of its own


def rot47(text):
    return "".join(chr(33 + (ord(c) - 33 + 47) % 94) if 33 <= ord(c) <= 126 else c for c in text)


def store(cache):
    path = os.path.join(cache, "Zelvana", STORE_FILE)
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.loads(rot47(f.read()))


def rewrite(cache, change):
    """A test set-up between sessions, while the game is not running: the store decoded, changed
    by change(document) and written back whole, the way the game writes it."""
    path = os.path.join(cache, "Zelvana", STORE_FILE)
    doc = store(cache)
    change(doc)
    with open(path + ".setup", "w") as f:
        f.write(rot47(json.dumps(doc, separators=(",", ":"))))
    os.replace(path + ".setup", path)


def finish_mission(cache):
    """The current mission's every goal saved finished, as its last run would leave it: the first
    mission's "Collect 200 coins in one run" counts one run only, so no saved progress brings it
    within a scripted run's reach (they collect about 11)."""

    def change(doc):
        player = json.loads(doc["kestrel-player-data"])
        for goal in player["m"]["g"]:
            goal["p"] = -1
        doc["kestrel-player-data"] = json.dumps(player, separators=(",", ":"))

    rewrite(cache, change)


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
    rest = {key: p.get(key) for key in ("x", "p", "r", "o", "v", "d", "s", "m", "e", "n", "b", "pg")}
    # the balances ("a" is what was ever earned): a spend, or a price paid without its goods, shows here
    rest["wallet"] = [p[w].get(b) for w in ("c", "g", "k") for b in ("f", "p")]
    bounty = json.loads(doc.get("bounty-data") or "{}")
    # the bounty entries picked up (an empty list is written when the bounties first load)
    rest["bounties"] = (bounty.get("blsd") or {}).get("list") or {}
    rest["week"] = bounty.get("rwrt")  # the league week's end, moved on by its settlement
    return (totals, json.dumps(rest, sort_keys=True))


def changes(before, after):
    """The grants a change of state made, named by the parts of the save it moved."""
    if before is None or after is None:
        return "the first write"
    (bt, br), (at, ar) = before, after
    br, ar = json.loads(br), json.loads(ar)
    names = []
    if at[0] != bt[0]:
        names.append("a level-up")
    if at[4:6] != bt[4:6] or ar["x"] != br["x"]:
        names.append("a run's end")
    if ar["r"] != br["r"] or ar["o"] != br["o"] or at[6] != bt[6]:
        names.append("a chest claim")
    if (ar["m"] or {}).get("i") != (br["m"] or {}).get("i"):
        names.append("a mission skip" if ar["wallet"][0] < br["wallet"][0] else "a mission claim")
    elif ar["m"] != br["m"]:
        names.append("mission goals")
    if ar["week"] != br["week"] or ar["e"] != br["e"] or ar["n"] != br["n"]:
        names.append("a league week's end")
    if ar["bounties"] != br["bounties"] or ar["b"] != br["b"]:
        names.append("a bounty pickup")
    if at[3] != bt[3]:
        names.append("a key refill")
    if not names and (at[1:3] != bt[1:3] or ar["pg"] != br["pg"] or ar["wallet"] != br["wallet"]):
        names.append("the wallet")
    return " + ".join(names) or "other state"


class Probe(http.server.BaseHTTPRequestHandler):
    """The connectivity probe's loopback answer: any reply below 400 means online."""

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"ok")

    def log_message(self, *args):
        pass


def stale(cache):
    return [f for f in glob.glob(os.path.join(cache, "**", ".*.tmp-*"), recursive=True)]


class Stage:
    def __init__(self, name, now, boot_at, frames, touches=None, probe=None, seed=7, setup=None):
        self.name, self.now, self.boot_at, self.frames, self.touches = name, now, boot_at, frames, touches
        self.probe, self.seed, self.setup = probe, seed, setup

    def command(self, game, cache, frames=None):
        cmd = [game, "--headless", "--cache-dir", cache, "--seed", str(self.seed), "--now", self.now,
               "--frames", str(frames or self.frames)]
        cmd += ["--probe", self.probe] if self.probe else []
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
            windows.append((max(0.0, low - 0.1), high + 0.1, frames, changes(previous, states[frames])))
        previous = states[frames]
    return {start_state, untouched, None} | set(states.values()), final, max(timing.values()), windows


def level_and_xp(cache):
    got = state(cache)
    return (got[0][0], json.loads(got[1])["x"]) if got else None


def warm_up(game, template, root, touches_dir, level, hour):
    """Unkilled sessions of scripted runs on a copy of template until the player reaches level, one
    run a session every two minutes from hour on 2026-12-28; a session that moves neither level nor
    experience started on a chest that its script cannot pass, and the chest is claimed before the
    next. The saves reached, or None."""
    cache = os.path.join(root, "warm-up-%d" % level)
    fresh(template, cache)
    for i in range(60):
        got = level_and_xp(cache)
        if got and got[0] >= level:
            return cache
        now = "2026-12-28T%02d:%02d:00Z" % (hour + i // 30, i % 30 * 2)
        run(Stage("warm-up", now, now, 3600, os.path.join(touches_dir, "second_run_chest.txt"), seed=40 + i)
            .command(game, cache))
        if level_and_xp(cache) == got:
            run(Stage("warm-up", now, now, 3100, os.path.join(touches_dir, "claim_chest.txt"), seed=40 + i)
                .command(game, cache))
    return None


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    game, touches = sys.argv[1], sys.argv[2]
    kills = int(sys.argv[3]) if len(sys.argv) > 3 else 120
    touches_dir = os.path.dirname(touches)
    second = os.path.join(touches_dir, "second_run_chest.txt")
    probe = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Probe)
    threading.Thread(target=probe.serve_forever, daemon=True).start()
    probe_url = "http://127.0.0.1:%d/" % probe.server_address[1]
    stages = [
        Stage("the first run", "2026-12-21T08:00:00Z", "2026-12-21T09:00:00Z", 3000, touches),
        Stage("a second run and the level chest", "2026-12-21T10:00:00Z", "2026-12-21T11:00:00Z", 3600, second),
        Stage("a start a week later", "2026-12-28T10:00:00Z", "2026-12-28T11:00:00Z", 600),
        # after warm-up runs to level 12: the missions popup's skip (a claim needs a mission's every
        # goal, and the scripted runs never collect the first mission's 200 coins in one run)
        Stage("a mission skip", "2026-12-28T15:00:00Z", "2026-12-28T15:30:00Z", 1000,
              os.path.join(touches_dir, "mission_skip.txt")),
        # after warm-up runs to level 15 (the leagues unlock); the boot after a kill is offline, so
        # it shows only what the killed session saved
        # the mission drawn by the skip, its goals saved finished: the popup's CLAIM (mission_claim.txt)
        Stage("a mission claim", "2026-12-28T16:00:00Z", "2026-12-28T16:30:00Z", 800,
              os.path.join(touches_dir, "mission_claim.txt"), setup=finish_mission),
        Stage("a league week's end", "2026-12-28T20:00:00Z", "2026-12-28T21:00:00Z", 900, probe=probe_url),
    ]
    warm_ups = {3: (12, 12), 5: (15, 16)}  # stage: the level its warm-up plays to, from that hour
    root = tempfile.mkdtemp(prefix="zv-kill-")
    try:
        learned, template = [], None
        for i, stage in enumerate(stages):
            if i in warm_ups:
                level, hour = warm_ups[i]
                template = warm_up(game, template, root, touches_dir, level, hour)
                if not template:
                    print("the warm-up sessions did not reach level %d" % level)
                    return 1
            if stage.setup:
                ready = os.path.join(root, "setup-%d" % i)
                fresh(template, ready)
                stage.setup(ready)
                template = ready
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
        for i, grant in ((3, "a mission skip"), (4, "a mission claim"), (5, "a league week's end")):
            if not any(grant in w[3] for w in learned[i][4]):
                print("the unkilled session of %s made no %s" % (stages[i].name, grant))
                return 1
        rng = random.Random(20261219)
        lost = doubled = temporaries = 0
        per_stage = [0] * len(stages)
        windowed = [0] * len(stages)  # kills aimed at a window, per session
        per_window = {}  # the name of a change of state: [kills, lost, doubled]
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
                delay, window = rng.uniform(0, whole), "anywhere"
            else:
                # the windows in turn, the session's last first (its grants come late), so that
                # even a few kills reach each kind
                low, high, _, window = windows[-1 - windowed[s] % len(windows)]
                windowed[s] += 1
                delay = rng.uniform(low, high)
            time.sleep(delay)
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            stage.boot(game, cache)
            per_stage[s] += 1
            temporaries += len(stale(cache))
            got = state(cache)
            tally = per_window.setdefault(window, [0, 0, 0])
            tally[0] += 1
            if got in valid:
                continue
            if got and final and any(a is not None and b is not None and a > b for a, b in zip(got[0], final[0])):
                doubled += 1
                tally[2] += 1
            else:
                lost += 1
                tally[1] += 1
            print("kill %d in %s after %.3f s: %r is no state of the unkilled session" % (k, stage.name, delay, got))
        for stage, (_, valid, final, _, windows), n in zip(stages, learned, per_stage):
            print("%s: %d kills, %d states, windows %s, ends at %r" % (
                stage.name, n, len(valid - {None}),
                ", ".join("%.2f-%.2f s (frame %d: %s)" % w for w in windows), final[0] if final else None))
        for window in sorted(per_window):
            print("  kills in %s: %d, lost %d, doubled %d" % ((window,) + tuple(per_window[window])))
        print("kills %d, lost %d, doubled %d, stale temporaries %d" % (kills, lost, doubled, temporaries))
        return 0 if lost == 0 and doubled == 0 and temporaries == 0 else 1
    finally:
        probe.shutdown()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
