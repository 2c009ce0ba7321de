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
import fcntl
import json
import os
import sys
import tempfile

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


# Level 1-2 -----------------------------------------------------------------------------------

def bump(r, x, hold=30):
    """Stands under the block over x and jumps into it."""
    r.run_to(x)
    r.stop()
    r.jump(hold)
    r.landed()


def l2_start(r):
    r.playing()
    bump(r, 11.3)
    r.hop(23.5)                 # onto the spring, up onto the wall
    r.stomp('Walker 1')
    r.run_to(41)


def l2_climb(r):
    for x in (46.0, 50.0, 54.0, 58.0):
        r.hop(x, 30)
    r.run_to(67.5)              # over the wall, down onto the one-way floor
    r.landed()
    r.stop()
    r.tap('S', 10)              # and through it
    r.wait(12)
    r.landed()
    r.run_to(83)


def l2_bricks(r):
    # Under the coin block, the walker on the bricks is knocked off when it passes over it.
    r.run_to(87.5)
    r.stop()

    def knock(r):
        r.jump(30)
        r.wait(1)
        r.until(lambda s: 'enemy_dead' in s['sfx'], 40, fail=r.unhurt, what='the walker knocked off')
        return r.landed()
    r.first_that_works(range(0, 400, 4), knock)
    r.hop(99.9)
    r.leap(105)
    r.hop(110.0, 20)


def l2_rest(r):
    r.run_to(113.7)             # off the wall, a short hop onto the spring, up to the ledge
    r.jump(6)
    r.landed()
    bump(r, 121.5)
    bump(r, 121.5)

    def down_to_the_low_road(r):
        r.run_to(127.5)
        return r.landed()
    r.first_that_works(range(0, 400, 8), down_to_the_low_road)
    r.hop(131.6)
    r.hop(135.0)
    r.leap(152)
    r.hop(157.0, 20)
    r.stomp('Walker 4')
    r.hop(177.0, 20)
    r.stomp('Walker 5')
    r.down('Right')


def l2_clean(r):
    l2_start(r)
    l2_climb(r)
    l2_bricks(r)
    l2_rest(r)


def l2_continue(r):
    l2_start(r)
    l2_climb(r)
    r.note('runs into the pit')
    r.run_to(101)
    r.died()
    r.continue_from_checkpoint()
    r.note('back at the third checkpoint')
    l2_bricks(r)
    l2_rest(r)


# Level 1-3 -----------------------------------------------------------------------------------

def l3_start(r):
    r.playing()
    r.run_to(17.5)
    r.ride('Ferry 1', 19.5, 27.0, 31, walk_on=40)


def l3_saws(r):
    r.pass_by([r.closing_in('Saw 1', 2.4)], 42.5)
    r.pass_by([r.closing_in('Saw 2', 2.4)], 51.0)
    r.leap(52)
    r.leap(56)
    r.leap(61)
    r.run_to(65.3)
    # The lift: up to the plateau, under the saw when it is high.
    r.ride('Lift', 3.5, 9.5, 70, axis='y', walk_on=25)
    r.pass_by([], 80.5, delays=range(0, 120, 4))
    r.run_to(87)


def l3_ferries(r):
    r.run_to(89.6)
    r.ride('Ferry 2', 91.5, 97.5, 98.0, walk_on=40)
    r.jump(20)                  # up onto the next ferry while both wait
    r.landed()
    r.run_to(100.5)
    r.stop()
    r.until(lambda s: abs(r.obj(s, 'Ferry 3')['x'] - 106.5) < 0.1, 900, objects=True, fail=r.unhurt,
            what='Ferry 3 carries')
    r.run_to(110)
    # The saw in the gap: over it while it is down.
    r.run_to(122)
    r.pass_by([123.7], 127)
    r.run_to(131)


def l3_rest(r):
    r.leap(136)
    r.leap(141)
    r.run_to(149.6)
    r.ride('Ferry 4', 151.5, 159.0, 163, walk_on=40)
    r.pass_by([r.closing_in('Saw 6', 2.4)], 184)
    r.hop(185.0, 20)
    r.stomp('Walker 1')
    r.hop(197.0, 20)
    r.down('Right')


def l3_clean(r):
    l3_start(r)
    l3_saws(r)
    l3_ferries(r)
    l3_rest(r)


def l3_continue(r):
    l3_start(r)
    l3_saws(r)
    r.note('walks into the pool')
    r.run_to(91)
    r.died()
    r.continue_from_checkpoint()
    r.note('back at the third checkpoint')
    l3_ferries(r)
    l3_rest(r)


# Level 1-4 -----------------------------------------------------------------------------------

def l4_start(r):
    r.playing()
    r.strike_down('Snail 1')
    r.hop(24.6)                 # the bullet, and up the first step
    r.run_to(29.0)
    r.stop()

    def up_and_shoot(r):        # up to the shooter when it walks away, and shoot it
        r.hop(30.7, 20)
        r.stop()
        return r.shoot_down('Shooter 1')
    r.first_that_works(range(0, 1500, 10), up_and_shoot)
    r.leap(44)
    r.run_to(50)


def l4_jets(r):
    r.pass_by([52.2], 55.0)     # over the flame jet between two bursts
    r.hop(56.4)                 # over the spikes
    r.hop(58.6, 20)
    r.run_to(63)
    r.strike_down('Snail 2')
    r.run_to(69.9)
    r.jump(6)                   # onto the spring, up to the one-way platforms
    r.landed()
    r.leap(78)
    r.leap(84)
    r.pass_by([r.closing_in('Saw 1', 2.4)], 95.5)
    r.run_to(97)


def l4_shooters(r):
    r.hop(98.0, 14)             # onto the wall: the shots pass below
    r.stop()
    r.strike_down('Shooter 2', walk=False, reach=1.5)
    r.leap(110)
    r.hop(113.0, 20)
    r.strike_down('Charger 1')
    r.hop(123.8, 20)
    r.run_to(126.3)
    r.ride('Lift', 3.5, 8.5, 132, axis='y', walk_on=25)
    r.strike_down('Snail 3')
    r.run_to(145.6)
    r.ride('Ferry', 147.5, 155.0, 161, walk_on=40)


def l4_rest(r):
    r.run_to(176)
    r.pass_by([177.2], 180.5)
    r.first_that_works(range(0, 300, 10), lambda r: r.strike_down('Snail 4'))
    r.hop(185.6, 15)            # out of the trough
    r.pass_by([189.2], 192.0)
    r.leap(194)
    r.hop(206.0, 14)
    r.stop()
    r.strike_down('Shooter 3', walk=False, reach=1.5)
    r.hop(214.6, 15)
    r.down('Right')


def l4_clean(r):
    l4_start(r)
    l4_jets(r)
    l4_shooters(r)
    l4_rest(r)


def l4_continue(r):
    # The last level of the world: continuing starts it again from the start.
    l4_start(r)
    r.note('turns back into the gap')
    r.stop()
    r.run_to(45.0, key='Left')
    r.died()
    r.stop('Left')
    r.continue_from_checkpoint()
    r.note('the level begins again')
    l4_clean(r)


PLANS = {
    'Level1_1': (l1_clean, l1_continue),
    'Level1_2': (l2_clean, l2_continue),
    'Level1_3': (l3_clean, l3_continue),
    'Level1_4': (l4_clean, l4_continue),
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
        # What the replay must reach at its end: the finish, the points (the seconds left counted
        # in) and coins it won, and the lives left (3: none lost).
        out.append({'scene': level, 'input': name, 'seed': SEED, 'frames': frames,
                    'points': end['game']['point'], 'coins': end['game']['coin'], 'lives': lives})
        print('%s %s: finish at frame %d (%.1f s of play), %d points, %d coins, %d s left, lives %d' % (
            level, kind, at_finish['frame'], (at_finish['frame'] - 120) / 60, at_finish['point'],
            at_finish['coin'], at_finish['timer'], lives))
    return out


def main():
    levels = sys.argv[1:] or sorted(PLANS)
    os.makedirs(RUNS, exist_ok=True)
    path = os.path.join(RUNS, 'runs.json')
    made = [e for level in levels for e in make(level)]
    # Several levels may be written at once, each by its own process.
    with open(os.path.join(tempfile.gettempdir(), 'make_world1_runs.lock'), 'w') as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        runs = json.load(open(path))['runs'] if os.path.exists(path) else []
        runs = [e for e in runs if e['scene'] not in levels] + made
        runs.sort(key=lambda e: (e['scene'], e['input']))
        with open(path, 'w') as f:
            f.write('{"runs": [\n')
            f.write(',\n'.join('  ' + json.dumps(e) for e in runs))
            f.write('\n]}\n')


if __name__ == '__main__':
    main()
