"""Writes an input script step by step against the game itself: each step runs the game headless
with the script so far and places its next key where the player then is ("hold Right until x is
past 30, then jump"), so a run through a level reads as a plan and not as frame numbers.

Used by tools/make_world1_runs.py to write the run scripts of tests/data/runs/. The scripts it
writes are plain input scripts (`FRAME down KEY`, ...): the tests replay those, never this.
"""
import atexit
import json
import os
import shutil
import subprocess
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
MENUS = 'LevelRig/LevelMenus/'


class PlanError(Exception):
    pass


class Run:
    def __init__(self, scene, seed=1, exe=None):
        self.scene, self.seed = scene, seed
        self.exe = exe or os.path.join(ROOT, 'build', 'cinderhop')
        self.events = []        # (frame, order, line)
        self.cursor = 0         # the frame the next event goes to
        self.tmp = tempfile.mkdtemp(prefix='plan_run.')
        atexit.register(shutil.rmtree, self.tmp, True)
        self.last = None        # the state of the frame before the cursor
        self.held = set()       # keys held at the cursor

    # The script ------------------------------------------------------------------------------

    def at(self, text, frame=None):
        self.events.append((self.cursor if frame is None else frame, len(self.events), text))

    def down(self, key):
        if key not in self.held:
            self.at('down ' + key)
            self.held.add(key)

    def up(self, key, after=0):
        self.at('up ' + key, self.cursor + after)
        self.held.discard(key)

    def tap(self, key, frames=1):
        """Down now, up `frames` later (the cursor stays)."""
        self.at('down ' + key)
        self.at('up ' + key, self.cursor + frames)

    def click(self, path):
        self.at('click ' + path)

    def note(self, text):
        self.events.append((self.cursor, len(self.events), '# ' + text))

    def script(self):
        lines = []
        for frame, _order, text in sorted(self.events):
            lines.append(text if text.startswith('#') else '%d %s' % (frame, text))
        return '\n'.join(lines) + '\n'

    # Running ---------------------------------------------------------------------------------

    def simulate(self, frames, objects=False):
        """Runs the script so far for `frames` frames; yields (index, state) from the cursor on,
        as the game writes them (stop reading to stop the game)."""
        script = os.path.join(self.tmp, 'script.txt')
        with open(script, 'w') as f:
            f.write(self.script())
        prefs = os.path.join(self.tmp, 'prefs.db')
        if os.path.exists(prefs):
            os.remove(prefs)
        trace = os.path.join(self.tmp, 'trace.fifo')
        if not os.path.exists(trace):
            os.mkfifo(trace)
        cmd = [self.exe, '--headless', '--scene', self.scene, '--seed', str(self.seed), '--prefs', prefs,
               '--input', script, '--frames', str(frames), '--trace', trace]
        if objects:
            cmd.append('--objects')
        game = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            with open(trace) as f:
                for i, line in enumerate(f):
                    if i >= self.cursor - 1:
                        yield i, json.loads(line)
        finally:
            if game.poll() is None:
                game.kill()
            err = game.communicate()[1]
        if game.returncode not in (0, -9):
            raise PlanError('the game failed: %s' % err.strip())

    def until(self, cond, limit=900, objects=False, what='the condition', fail=None):
        """Moves the cursor to the frame after the first one (at or after the cursor) whose state
        meets cond; returns that state. fail: a state that ends the search at once."""
        s = {}
        for i, s in self.simulate(self.cursor + limit, objects):
            if i < self.cursor:
                continue
            if fail and fail(s):
                break
            if cond(s):
                self.cursor = i + 1
                self.last = s
                return s
        raise PlanError('%s: %s not met within %d frames of frame %d (player at %s)' % (
            self.scene, what, limit, self.cursor, self.describe(s)))

    def first_that_works(self, delays, step):
        """Tries step(self) after each delay in turn (each a wait, then moves that may raise
        PlanError) and keeps the first that works."""
        saved = (list(self.events), self.cursor, set(self.held))
        for d in delays:
            self.events, self.cursor, self.held = list(saved[0]), saved[1], set(saved[2])
            self.wait(d)
            try:
                return step(self)
            except PlanError as e:
                err = e
        self.events, self.cursor, self.held = saved
        raise PlanError('%s: nothing worked at frame %d: %s' % (self.scene, saved[1], err))

    def unhurt(self, s):
        """A failing state: the player was hurt, died or is not playing."""
        p = s.get('player') or {}
        return p.get('health', 0) < p.get('maxHealth', 0) or s.get('game', {}).get('state') != 'Playing'

    def wait(self, frames):
        self.cursor += frames

    @staticmethod
    def describe(s):
        p = s.get('player') or {}
        return 'x %.2f y %.2f vx %.2f vy %.2f health %s, %s' % (
            p.get('x', 0), p.get('y', 0), p.get('vx', 0), p.get('vy', 0), p.get('health'),
            (s.get('game') or {}).get('state'))

    # Moves -----------------------------------------------------------------------------------

    def playing(self):
        return self.until(lambda s: s.get('game', {}).get('state') == 'Playing', what='play begins')

    def run_to(self, x, key='Right'):
        """Holds the key (it stays held) until the player's x passes x."""
        self.down(key)
        if key == 'Right':
            return self.until(lambda s: s['player']['x'] >= x, what='x >= %.2f' % x)
        return self.until(lambda s: s['player']['x'] <= x, what='x <= %.2f' % x)

    def stop(self, key='Right'):
        self.up(key)

    def jump(self, hold=30):
        """A jump now, the key held `hold` frames (30: a full jump; fewer cuts it short)."""
        self.tap('Space', hold)

    def landed(self, limit=300):
        """Waits until the player stands on something again, unhurt."""
        self.wait(2)
        return self.until(lambda s: s['player']['below'] and s['player']['vy'] <= 0, limit,
                          fail=self.unhurt, what='landing')

    def finished(self, limit=600):
        return self.until(lambda s: s['game']['state'] == 'Finish', limit, what='the finish')

    def died(self, limit=600):
        return self.until(lambda s: s['game']['state'] == 'Dead', limit, what='a death')

    def continue_from_checkpoint(self):
        """Waits for the game-over panel's continue button and clicks it."""
        path = MENUS + 'Gameover/Buttons/GotoCheckPoint'
        self.until(lambda s: any(e['path'] == path for e in s['ui']), 300, what='the continue button')
        self.click(path)
        self.wait(1)
        return self.until(lambda s: s.get('game', {}).get('state') == 'Playing', 400, what='play again')

    def obj(self, s, name):
        for o in s.get('objects', []):
            if o['name'] == name:
                return o
        raise PlanError('no object %r' % name)

    def write(self, path, header):
        with open(path, 'w') as f:
            for line in header:
                f.write('# ' + line + '\n')
            f.write(self.script())

    def stomp(self, name, delays=range(0, 120, 3), hold=30):
        """Jumps onto the enemy (at the first moment from now on that works): it dies, the player
        stays whole."""
        def step(r):
            r.jump(hold)
            r.wait(1)
            r.until(lambda s: 'enemy_dead' in s['sfx'], 150, fail=r.unhurt, what=name + ' stomped')
            return r.landed()
        try:
            return self.first_that_works(delays, step)
        except PlanError:
            pass
        # Stand and let it come: jump a little before it is there.
        self.stop('Right')
        start, near = self.cursor, None
        for i, s in self.simulate(self.cursor + 2400, objects=True):
            if i >= start and abs(self.obj(s, name)['x'] - s['player']['x']) < 1.0:
                near = i
                break
            if i >= start and self.unhurt(s):
                break
        if near is None:
            raise PlanError('%s: %s never comes near the player standing at frame %d' % (self.scene, name, start))
        return self.first_that_works([d for d in range(max(near - start - 50, 0), near - start, 2)], step)

    def hop(self, at, hold=30, limit=300):
        """Runs right to x `at`, jumps and lands, unhurt."""
        self.run_to(at)
        self.jump(hold)
        self.wait(2)
        return self.until(lambda s: s['player']['below'] and s['player']['vy'] <= 0, limit,
                          fail=self.unhurt, what='landing after the jump at %.2f' % at)

    def leap(self, edge, hold=30, limit=300):
        """Jumps a gap whose near edge is at x `edge`: off a little before the edge."""
        return self.hop(edge - 0.3, hold, limit)

    def pass_by(self, jumps, beyond, delays=range(0, 240, 4), hold=30, limit=400):
        """Gets past a moving danger: waits (standing), then runs right, jumping when x passes
        each of `jumps` (or when a function of the state holds), until x passes `beyond`, unhurt;
        the first wait that works is kept."""
        def step(r):
            r.down('Right')
            for x in jumps:
                if callable(x):
                    r.until(x, limit, objects=True, fail=r.unhurt, what='the moment to jump')
                else:
                    r.until(lambda s: s['player']['x'] >= x, limit, fail=r.unhurt, what='x >= %.2f' % x)
                r.jump(hold)
            return r.until(lambda s: s['player']['x'] >= beyond and s['player']['below'], limit,
                           fail=r.unhurt, what='past %.2f' % beyond)
        self.stop('Right')
        return self.first_that_works(delays, step)

    def ride(self, name, board, leave, step_off, axis='x', walk_on=20):
        """Waits at the edge for the platform `name` to stand with its centre at `board` (x, or y
        with axis='y'), walks on, rides until the centre is at `leave`, then walks off right to x
        `step_off`."""
        near = lambda s, v: abs(self.obj(s, name)[axis] - v) < 0.1
        self.stop('Right')
        self.until(lambda s: near(s, board), 900, objects=True, fail=self.unhurt, what=name + ' comes')
        if walk_on:
            self.down('Right')
            self.wait(walk_on)
            self.stop('Right')
        self.until(lambda s: near(s, leave), 900, objects=True, fail=self.unhurt, what=name + ' carries')
        self.down('Right')
        return self.until(lambda s: s['player']['x'] >= step_off, 300, fail=self.unhurt, what='off ' + name)

    def closing_in(self, name, within):
        """A moment to jump: the object `name` is less than `within` ahead of the player."""
        return lambda s: 0 < self.obj(s, name)['x'] - s['player']['x'] < within

    def strike_down(self, name, reach=1.6, strikes=12, walk=True):
        """Strikes (X) the enemy `name` ahead until it dies: closes in walking right (or, with
        walk=False, waits for it) until it is within `reach`, strikes, and again."""
        dead = lambda s: self.obj(s, name)['dead'] or not self.obj(s, name)['active']
        for _ in range(strikes):
            if walk:
                self.down('Right')
            s = self.until(lambda s: dead(s) or self.obj(s, name)['x'] - s['player']['x'] < reach, 900,
                           objects=True, fail=self.unhurt, what=name + ' within reach')
            self.stop('Right')
            if dead(s):
                return s
            self.tap('X', 2)
            self.wait(16)
            s = self.until(lambda s: True, 1, objects=True, fail=self.unhurt, what='the strike')
            if dead(s):
                return s
        raise PlanError('%s: %s still stands after %d strikes' % (self.scene, name, strikes))

    def shoot_down(self, name, shots=4, limit=240):
        """Shoots (F) at the enemy `name` ahead, a shot every 10 frames, until it dies."""
        for k in range(shots):
            self.tap('F', 2)
            self.wait(10)
        return self.until(lambda s: self.obj(s, name)['dead'], limit, objects=True, fail=self.unhurt,
                          what=name + ' shot down')
