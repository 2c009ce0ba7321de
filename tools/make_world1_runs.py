#!/usr/bin/env python3
"""Writes the run scripts of world 1 (tests/data/runs/): for each level a clean run from the start
to the finish flag, and a run that dies once, continues from the game-over panel and finishes;
and runs.json, what each run must reach (tests/app/WorldRunsTest.cpp replays them).

Each run is a plan of moves (tools/plan_run.py) that the game itself places in frames. Needs a
Release build (build/cinderhop). When a change to the game or a level breaks a replay, find out
why first: fix the level or the change, and write the runs anew only for a level that changed on
purpose, looking at where the new run goes (its trace) before keeping it.

    python3 tools/make_world1_runs.py [LEVEL ...]     # Level1_1 ... Level1_4, all by default
"""
import json
import os
import sys

from plan_run import ROOT, Run

RUNS = os.path.join(ROOT, 'tests', 'data', 'runs')
SEED = 1
# Frames after the finish: the finished panel shows after 2 s, then counts the seconds left one a
# frame; the run ends once its buttons are up.
AFTER_FINISH = 180


# Level 1-1 -----------------------------------------------------------------------------------

def l1_start(r):
    r.playing()
    r.hop(28.6, 20)
    r.hop(34.6, 20)
    r.run_to(47)


def l1_trough(r):
    r.stomp('First walker')
    r.hop(58.6, 15)


def l1_rest(r):
    r.leap(72)
    r.leap(102)
    r.leap(106)
    r.hop(116.6)
    r.run_to(120)
    r.stomp('Walker 2')
    r.hop(132.6)
    r.stomp('Walker 3')
    r.hop(140.6, 15)
    r.hop(143.6, 15)
    r.hop(146.6, 15)
    r.leap(152)
    r.down('Right')


def l1_clean(r):
    l1_start(r)
    l1_trough(r)
    l1_rest(r)


def l1_continue(r):
    l1_start(r)
    l1_trough(r)
    # Past the second checkpoint, straight into the first gap.
    r.note('runs into the first gap')
    r.run_to(72.5)
    r.died()
    r.continue_from_checkpoint()
    r.note('back at the second checkpoint')
    r.run_to(49)
    l1_trough(r)
    l1_rest(r)


PLANS = {
    'Level1_1': (l1_clean, l1_continue),
}


def finish(r):
    s = r.finished(2400)
    at_finish = {'frame': r.cursor, 'point': s['game']['point'], 'coin': s['game']['coin'],
                 'timer': s['level']['currentTimer']}
    r.stop('Right')
    r.wait(AFTER_FINISH + at_finish['timer'])
    end = r.until(lambda s: True, 1, what='the end')
    return at_finish, end


def make(level):
    out = []
    for kind, plan in zip(('clean', 'continue'), PLANS[level]):
        r = Run(level, SEED)
        plan(r)
        at_finish, end = finish(r)
        name = '%s.%s.txt' % (level, kind)
        frames = r.cursor
        header = ['%s: %s run from the start to the finish flag%s.' % (
                      level, kind, ', dying once and continuing from the game-over panel' if kind == 'continue' else ''),
                  'Written by tools/make_world1_runs.py; replay: build/cinderhop --headless --scene %s --seed %d '
                  '--prefs FRESH.db --input %s --frames %d' % (level, SEED, name, frames)]
        r.write(os.path.join(RUNS, name), header)
        lives = end['prefs'].get('Lives', 3)
        out.append({'scene': level, 'input': name, 'seed': SEED, 'frames': frames,
                    'finishFrame': at_finish['frame'], 'points': at_finish['point'], 'coins': at_finish['coin'],
                    'storedPoints': end['prefs'].get('Points'), 'lives': lives})
        print('%s %s: finish at frame %d (%.1f s of play), %d points, %d coins, %d s left, lives %d' % (
            level, kind, at_finish['frame'], (at_finish['frame'] - 120) / 60, at_finish['point'],
            at_finish['coin'], at_finish['timer'], lives))
    return out


def main():
    levels = sys.argv[1:] or sorted(PLANS)
    os.makedirs(RUNS, exist_ok=True)
    path = os.path.join(RUNS, 'runs.json')
    runs = json.load(open(path))['runs'] if os.path.exists(path) else []
    runs = [e for e in runs if e['scene'] not in levels]
    for level in levels:
        runs += make(level)
    runs.sort(key=lambda e: (e['scene'], e['input']))
    with open(path, 'w') as f:
        f.write('{"runs": [\n')
        f.write(',\n'.join('  ' + json.dumps(e) for e in runs))
        f.write('\n]}\n')


if __name__ == '__main__':
    main()
