#!/usr/bin/env python3
"""Writes the screen layouts: data/prefabs/LevelMenus.json (a level's start panel, heads-up
display, pause, game-over, level-finished and continue panels), data/prefabs/LoadingScreen.json
(the loading overlay) and data/scenes/MainMenu.json (the plain main menu listing the levels).

Everything is laid out on the 1280 x 720 reference canvas (y up, positions from the parent's
centre unless anchored elsewhere) with the art of data/ui, which is drawn for 2x: sliced panels
and buttons keep 2 reference units per picture pixel in their borders. Buttons are named after
the operation they call, panels after the menu manager's fields, so object paths read like what
they do (data/README.md lists them). The bottom corners of the display stay free for the
on-screen controls. Run from anywhere; the output is deterministic.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', 'data')

WHITE = [1, 1, 1, 1]
GOLD = [1, 0.86, 0.36, 1]
PALE = [1, 0.95, 0.82, 1]
SOFT_RED = [1, 0.62, 0.6, 1]
OUTLINE = [0.1, 0.06, 0.12, 1]
DIM = [0.05, 0.03, 0.09, 0.62]
LOADING_BACK = [0.08, 0.05, 0.11, 1]

BUTTON_ART = {
    'green': 'ui/button_green_normal.png',
    'orange': 'ui/button_normal.png',
    'blue': 'ui/button_blue_normal.png',
    'red': 'ui/button_red_normal.png',
    'grey': 'ui/button_grey_normal.png',
}


def num(v):
    return int(v) if float(v).is_integer() else v


def rect(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    """A UIRect (centred anchors and pivot left out: they are the defaults) and a position."""
    r = {'type': 'UIRect'}
    if tuple(anchor) != (0.5, 0.5):
        r['anchorMin'] = r['anchorMax'] = [num(a) for a in anchor]
    if tuple(pivot) != (0.5, 0.5):
        r['pivot'] = [num(a) for a in pivot]
    r['size'] = [num(a) for a in size]
    return r, [num(a) for a in pos] + [0]


def node(name, components=(), children=(), pos=None, active=True):
    n = {'name': name}
    if not active:
        n['active'] = False
    if pos is not None:
        n['position'] = pos
    n['components'] = list(components)
    if children:
        n['children'] = list(children)
    return n


def image(name, sprite, size, pos=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5), border=None, children=(),
          color=None, target=False, active=True):
    r, p = rect(size, pos, anchor, pivot)
    img = {'type': 'UIImage', 'sprite': sprite, 'raycastTarget': target}
    if border is not None:
        img['border'] = border
        img['borderScale'] = 2
    if color is not None:
        img['color'] = color
    return node(name, [r, img], children, p, active)


def label(name, text, size, pos=(0, 0), font=32, color=WHITE, align='MiddleCenter', anchor=(0.5, 0.5),
          pivot=(0.5, 0.5), outline=3, components=()):
    r, p = rect(size, pos, anchor, pivot)
    t = {'type': 'UIText', 'text': text, 'fontSize': font, 'bold': True, 'color': color, 'alignment': align,
         'outlineColor': OUTLINE, 'outlineWidth': outline, 'raycastTarget': False}
    return node(name, [r, t] + list(components), (), p)


def dim():
    """A full-screen shade that also keeps presses from the display below."""
    return {'type': 'UIImage', 'color': DIM}


def button(op, text, icon, colour, size, pos=(0, 0), font=30, target='.', active=True, components=()):
    """A sliced button calling op on the menu manager (the prefab's root), an icon and a caption."""
    w, h = size
    r, p = rect(size, pos)
    children = [label('Text', text, (w - 76, h - 8), (26, 3), font=font)]
    if icon:
        children.append(image('Icon', 'ui/icon_%s.png' % icon, (40, 40), (-w / 2 + 38, 3)))
    comps = [r, {'type': 'UIImage', 'sprite': BUTTON_ART[colour], 'border': 10, 'borderScale': 2},
             {'type': 'UIButton', 'target': target, 'onClick': op}] + list(components)
    return node(op, comps, children, p, active)


def round_button(op, icon, size, pos, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    r, p = rect(size, pos, anchor, pivot)
    comps = [r, {'type': 'UIImage', 'sprite': 'ui/button_round_normal.png'},
             {'type': 'UIButton', 'target': '.', 'onClick': op}]
    return node(op, comps, [image('Icon', 'ui/icon_%s.png' % icon, (34, 34), (0, 3))], p)


def ribbon(text, width, pos):
    return image('Title', 'ui/ribbon.png', (width, 72), pos, border=8,
                 children=[label('Text', text, (width - 40, 60), (0, 3), font=38)])


def panel(size, pos=(0, 0)):
    return image('Panel', 'ui/panel.png', size, pos, border=12, target=True)


# --- heads-up display ------------------------------------------------------------------------

def chip(name, icon, text, size, pos, anchor, pivot, font=36, extra=()):
    """A counter on the display: a translucent backing, an icon, the number."""
    w, h = size
    children = [image('Icon', 'ui/icon_%s.png' % icon, (44, 44), (-w / 2 + 32, 0)),
                label('Text', text, (w - 64, h), (58, 0), font=font, align='MiddleLeft', anchor=(0, 0.5),
                      pivot=(0, 0.5))]
    return image(name, 'ui/panel_hud.png', size, pos, anchor, pivot, border=8, children=list(children) + list(extra))


def health():
    w, h = 270, 60
    bar = image('Bar', 'ui/healthbar_frame.png', (200, 32), (28, 0), children=[
        image('Fill', 'ui/healthbar_fill.png', (184, 16), (8, 0), anchor=(0, 0.5), pivot=(0, 0.5))])
    r, p = rect((w, h), (168, -16), (0, 1), (0, 1))
    comps = [r, {'type': 'UIImage', 'sprite': 'ui/panel_hud.png', 'border': 8, 'borderScale': 2,
                 'raycastTarget': False},
             {'type': 'HealthBar', 'forceGroundSprite': 'GUI/Health/Bar/Fill'}]
    return node('Health', comps, [image('Icon', 'ui/icon_heart.png', (44, 44), (-w / 2 + 32, 0)), bar], p)


def gui():
    top_left, top, top_right = (0, 1), (0.5, 1), (1, 1)
    children = [
        chip('Lives', 'life', 'x3', (140, 60), (16, -16), top_left, top_left),
        health(),
        chip('Points', 'star', '0000000', (300, 64), (0, -14), top, top, font=42),
        chip('Timer', 'clock', '000', (150, 52), (0, -86), top, top, font=32),
        chip('Coins', 'coin', '00', (136, 60), (-228, -16), top_right, top_right),
        chip('Bullets', 'bullet', '3', (120, 60), (-96, -16), top_right, top_right),
        round_button('Pause', 'pause', (66, 72), (-16, -12), top_right, top_right),
        {'prefab': 'TouchControls'},  # hides with the display on pause, game over and finish
    ]
    comps = [{'type': 'Menu_GUI', 'scoreText': 'GUI/Points/Text', 'liveText': 'GUI/Lives/Text',
              'bulletText': 'GUI/Bullets/Text', 'coinText': 'GUI/Coins/Text', 'timerText': 'GUI/Timer/Text'}]
    return node('GUI', comps, children, active=False)


# --- panels -------------------------------------------------------------------------------------

def start_menu():
    r, p = rect((560, 300), (0, 30))
    comps = [r, {'type': 'UIImage', 'sprite': 'ui/panel.png', 'border': 12, 'borderScale': 2},
             {'type': 'Animator', 'controller': 'menus/startmenu.anim.json'},
             {'type': 'Menu_StartScreen', 'levelName': 'Startmenu/Title/Text', 'lives': 'Startmenu/Lives/Text'}]
    lives = node('Lives', [rect((300, 100), (0, 10))[0]], [
        image('Icon', 'ui/icon_life.png', (80, 80), (-60, 0)),
        label('Text', 'x3', (160, 90), (-12, 0), font=64, align='MiddleLeft', anchor=(0.5, 0.5),
              pivot=(0, 0.5), outline=4)], [0, 10, 0])
    children = [ribbon('World 01-01', 460, (0, 150)), lives,
                label('Hint', 'Get ready!', (480, 50), (0, -92), font=30, color=GOLD)]
    return node('Startmenu', comps, children, p)


def stat_row(name, icon, caption, value, y, components=()):
    """A line of a result panel: icon and caption on the left, the number on the right."""
    return image(name, 'ui/panel_hud.png', (460, 54), (0, y), border=8, children=[
        image('Icon', 'ui/icon_%s.png' % icon, (40, 40), (-196, 0)),
        label('Caption', caption, (200, 50), (-166, 0), font=28, color=PALE, align='MiddleLeft', pivot=(0, 0.5)),
        label('Value', value, (220, 50), (214, 0), font=38, color=GOLD, align='MiddleRight', pivot=(1, 0.5),
              components=components)])


def pause_panel():
    children = [
        panel((440, 380)),
        ribbon('Paused', 360, (0, 190)),
        button('Pause', 'Resume', 'play', 'green', (300, 78), (0, 80)),
        button('RestartGame', 'Restart', 'restart', 'orange', (300, 78), (0, -15)),
        button('HomeScene', 'Home', 'home', 'blue', (300, 78), (0, -110)),
    ]
    return node('GamePause', [dim()], children, active=False)


def game_over_panel():
    pop = {'type': 'Animator', 'controller': 'menus/pop.anim.json'}
    children = [
        panel((640, 450), (0, 45)),
        ribbon('Game Over', 420, (0, 270)),
        stat_row('Points', 'star', 'Points', '0', 186),
        stat_row('Coins', 'coin', 'Coins', '0', 124),
        stat_row('Lives', 'life', 'Lives', '00', 62, components=[pop]),
        node('Buttons', [rect((600, 170), (0, -68))[0]], [
            button('GotoCheckPoint', 'Continue', 'play', 'green', (320, 78), (0, 44)),
            revive_button(),
            button('RestartGame', 'Restart', 'restart', 'orange', (212, 70), (-110, -44), font=28),
            button('HomeScene', 'Home', 'home', 'blue', (212, 70), (110, -44), font=28),
        ], [0, -68, 0]),
        node('StartOver', [rect((600, 170), (0, -68))[0]], [
            label('Text', 'No lives left!', (560, 44), (0, 46), font=32, color=SOFT_RED),
            button('RestartGame', 'Start over', 'restart', 'green', (240, 78), (-128, -38), font=28),
            button('HomeScene', 'Home', 'home', 'blue', (212, 78), (128, -38), font=28),
        ], [0, -68, 0], active=False),
        # Hangs on the panel's lower edge, so the panel looks whole without it.
        button('NextLevel', 'Next level', 'next', 'orange', (320, 70), (0, -196), font=28),
    ]
    comps = [dim(), {'type': 'Menu_Gameover', 'scoreText': 'Gameover/Points/Value', 'coinText': 'Gameover/Coins/Value',
                     'liveText': 'Gameover/Lives/Value', 'Next': 'Gameover/NextLevel',
                     'StartOver': 'Gameover/StartOver', 'Buttons': 'Gameover/Buttons'}]
    return node('Gameover', comps, children, active=False)


def game_finish_panel():
    stars = node('Stars', [rect((300, 80), (0, 180))[0]], [
        image('Left', 'ui/icon_star.png', (56, 56), (-76, -6)),
        image('Middle', 'ui/icon_star.png', (76, 76), (0, 4)),
        image('Right', 'ui/icon_star.png', (56, 56), (76, -6)),
    ], [0, 180, 0])
    double = double_coins_button()
    children = [
        panel((640, 440), (0, 30)),
        ribbon('Level Complete!', 480, (0, 250)),
        stars,
        stat_row('Points', 'star', 'Points', '0', 110),
        stat_row('Time', 'clock', 'Time left', '000', 48),
        stat_row('Coins', 'coin', 'Coins', '0', -14),
        double,
        node('Buttons', [rect((600, 80), (0, -104))[0]], [
            button('RestartGame', 'Restart', 'restart', 'orange', (212, 70), (-110, 0), font=28),
            button('HomeScene', 'Home', 'home', 'blue', (212, 70), (110, 0), font=28),
            # Hangs on the panel's lower edge, so the panel looks whole without it.
            button('NextLevel', 'Next level', 'next', 'green', (320, 70), (0, -92), font=28),
        ] + game_services_buttons(), [0, -104, 0]),
    ]
    comps = [dim(), {'type': 'Menu_Gamefinish', 'scoreText': 'GameFinish/Points/Value',
                     'timerText': 'GameFinish/Time/Value', 'coinText': 'GameFinish/Coins/Value',
                     'Buttons': 'GameFinish/Buttons', 'Next': 'GameFinish/Buttons/NextLevel',
                     'soundCouting': 'sounds/counting.wav', 'soundCoutingVolume': 0.5, 'countingSpeed': 0.5}]
    return node('GameFinish', comps, children, active=False)


# --- the phone services' buttons on the level's panels ------------------------------------------------


def revive_button():
    """Game over: back to the checkpoint after a rewarded video, next to the plain continue."""
    return round_button('reviveVideoButton', 'video', (60, 66), (204, 44))


def double_coins_button():
    """Level finished: a rewarded video counts the coins up once more; next to the coins."""
    return round_button('watch2Xcoin', 'video', (56, 62), (262, -14))


def game_services_buttons():
    """Level finished: the leaderboard and achievements screens, at the ends of the button row."""
    buttons = [round_button('showLeaderboard', 'leaderboard', (60, 66), (-262, 0)),
               round_button('showAchievement', 'trophy', (60, 66), (262, 0))]
    for b in buttons:
        b['components'][2]['target'] = 'GameFinish'
    return buttons


def continue_panel():
    children = [
        panel((520, 360), (0, 0)),
        ribbon('Continue?', 380, (0, 176)),
        button('reviveVideoButton', 'Revive', 'video', 'green', (300, 78), (0, 50)),
        button('levelFailed', 'No thanks', None, 'grey', (300, 78), (0, -60)),
        round_button('gameContinue', 'close', (60, 66), (236, 160)),
    ]
    return node('GameContinue', [dim()], children, active=False)


def level_menus():
    comps = [{'type': 'UICanvas', 'sortOrder': 10},
             {'type': 'MenuManager', 'Startmenu': 'Startmenu', 'GUI': 'GUI', 'Gameover': 'Gameover',
              'GameFinish': 'GameFinish', 'GamePause': 'GamePause', 'GameContinue': 'GameContinue',
              'LoadingScreen': 'LoadingScreen'}]
    children = [gui(), start_menu(), pause_panel(), game_over_panel(), game_finish_panel(), continue_panel(),
                # Inactive until the menu manager wakes it: its own creation step hides it again.
                {'name': 'LoadingScreen', 'prefab': 'LoadingScreen', 'active': False}]
    n = node('LevelMenus', comps, children)
    n['layer'] = 'UI'
    return n


def loading_screen():
    comps = [{'type': 'UIImage', 'color': LOADING_BACK}, {'type': 'LoadingSreen'}]
    children = [image('Logo', 'ui/logo.png', (542, 130), (0, 50)),
                label('Text', 'Loading...', (600, 60), (0, -70), font=36, color=PALE)]
    n = node('LoadingScreen', comps, children)
    n['layer'] = 'UI'
    return n


# --- the plain main menu ---------------------------------------------------------------------------

# Level buttons by world, level 1 first: (scene, shown name). A level shows once it is open.
LEVELS = {1: [('Level1_1', 'Meadow Run'), ('Level1_2', 'Bricks and Springs'), ('Level1_3', 'Ferries and Saws'),
              ('Level1_4', 'Snail Hill')]}


def level_button(world, number, scene, title, y):
    w, h = 440, 66
    r, p = rect((w, h), (0, y))
    comps = [r, {'type': 'UIImage', 'sprite': BUTTON_ART['orange'], 'border': 10, 'borderScale': 2},
             {'type': 'UIButton', 'onClick': 'LoadScene'},
             {'type': 'LevelButtonStandIn', 'worldNumber': world, 'levelNumber': number, 'loadscene': scene}]
    children = [label('Text', title, (w - 110, h - 8), (34, 3), font=32),
                image('Number', 'ui/button_round_normal.png', (52, 56), (-w / 2 + 42, 2), children=[
                    label('Text', str(number), (52, 52), (0, 3), font=28)])]
    return node(scene, comps, children, p)


def main_menu():
    back = [image(layer.capitalize(), 'sprites/bg_grass_%s.json' % layer, (1280, 720)) for layer in ('far', 'mid', 'near')]
    buttons = []
    for world, levels in LEVELS.items():
        for i, (scene, title) in enumerate(levels):
            buttons.append(level_button(world, i + 1, scene, title, 130 - 76 * i))
    hint = label('Hint', 'Finish a level to open the next one', (500, 40), (0, -172), font=24, color=PALE)
    levels = node('Levels', [rect((560, 440), (0, -110))[0]],
                  [panel((560, 440)), ribbon('World 1', 380, (0, 218))] + buttons + [hint], [0, -110, 0])
    menu = node('MainMenu', [{'type': 'UICanvas'}], back + [
        image('Logo', 'ui/logo.png', (542, 130), (0, 230)), levels,
        {'name': 'LoadingScreen', 'prefab': 'LoadingScreen'}])
    menu['layer'] = 'UI'
    sound = node('Sound', [{'type': 'SoundManager', 'musicsGame': 'sounds/music_menu.ogg', 'soundClick': 'sounds/click.wav'}])
    camera = node('Camera', [{'type': 'Camera', 'backgroundColor': [0.08, 0.05, 0.11, 1]}])
    camera['tag'] = 'MainCamera'
    return {'objects': [camera, sound, menu]}


def dumps(v, indent=0):
    """JSON with short values on one line and nested objects one level deeper each."""
    flat = json.dumps(v)
    if len(flat) + indent <= 110 or not isinstance(v, (dict, list)):
        return flat
    pad = ' ' * (indent + 1)
    if isinstance(v, list):
        return '[\n' + ',\n'.join(pad + dumps(x, indent + 1) for x in v) + '\n' + ' ' * indent + ']'
    items = [pad + json.dumps(k) + ': ' + dumps(x, indent + 1) for k, x in v.items()]
    return '{\n' + ',\n'.join(items) + '\n' + ' ' * indent + '}'


def write(obj, *path):
    out = os.path.join(DATA, *path)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, 'w') as f:
        f.write(dumps(obj) + '\n')


if __name__ == '__main__':
    write(level_menus(), 'prefabs', 'LevelMenus.json')
    write(loading_screen(), 'prefabs', 'LoadingScreen.json')
    write(main_menu(), 'scenes', 'MainMenu.json')
