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
    art = BUTTON_ART[colour]
    comps = [r, {'type': 'UIImage', 'sprite': art, 'border': 10, 'borderScale': 2},
             {'type': 'UIButton', 'target': target, 'onClick': op, 'highlightedSprite': art.replace('_normal', '_highlighted')}]
    comps += list(components)
    return node(op, comps, children, p, active)


def round_button(op, icon, size, pos, anchor=(0.5, 0.5), pivot=(0.5, 0.5), navigable=True):
    r, p = rect(size, pos, anchor, pivot)
    b = {'type': 'UIButton', 'target': '.', 'onClick': op, 'highlightedSprite': 'ui/button_round_highlighted.png'}
    if not navigable:
        b['navigable'] = False
    comps = [r, {'type': 'UIImage', 'sprite': 'ui/button_round_normal.png'}, b]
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
        # Reached by a pointer and P only: the arrow keys and Space belong to the player in play.
        round_button('Pause', 'pause', (66, 72), (-16, -12), top_right, top_right, navigable=False),
        {'prefab': 'TouchControls'},  # hides with the display on pause, game over and finish
    ]
    comps = [{'type': 'Menu_GUI', 'scoreText': 'GUI/Points/Text', 'liveText': 'GUI/Lives/Text',
              'bulletText': 'GUI/Bullets/Text', 'coinText': 'GUI/Coins/Text', 'timerText': 'GUI/Timer/Text',
              'timerBox': 'GUI/Timer', 'alarmSprite': 'ui/panel_hud_alarm.png'}]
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
        panel((640, 520), (0, 10)),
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
        # Inside the panel's lower edge.
        button('NextLevel', 'Next level', 'next', 'orange', (320, 70), (0, -196), font=28),
    ]
    comps = [dim(), {'type': 'Menu_Gameover', 'scoreText': 'Gameover/Points/Value', 'coinText': 'Gameover/Coins/Value',
                     'liveText': 'Gameover/Lives/Value', 'titleText': 'Gameover/Title/Text', 'Next': 'Gameover/NextLevel',
                     'StartOver': 'Gameover/StartOver', 'Buttons': 'Gameover/Buttons'}]
    return node('Gameover', comps, children, active=False)


def game_finish_panel():
    # A star each for finishing, for no life lost and for every coin; each says what it is for.
    star = lambda name, x, size, y, caption: image(name, 'ui/icon_star_empty.png', (size, size), (x, y), children=[
        label('Caption', caption, (130, 26), (0, -52 - y), font=18, color=PALE)])
    stars = node('Stars', [rect((400, 120), (0, 176))[0]], [
        star('Left', -130, 56, -6, 'Finished'),
        star('Middle', 0, 76, 4, 'No life lost'),
        star('Right', 130, 56, -6, 'Every coin'),
    ], [0, 176, 0])
    double = double_coins_button()
    children = [
        panel((640, 520), (0, -10)),
        ribbon('Level Complete!', 480, (0, 250)),
        stars,
        stat_row('Points', 'star', 'Points', '0', 80),
        stat_row('Time', 'clock', 'Time left', '000', 20),
        stat_row('Coins', 'coin', 'Coins', '0', -40),
        double,
        node('Buttons', [rect((600, 80), (0, -124))[0]], [
            button('RestartGame', 'Restart', 'restart', 'orange', (212, 70), (-110, 0), font=28),
            button('HomeScene', 'Home', 'home', 'blue', (212, 70), (110, 0), font=28),
            # Inside the panel's lower edge.
            button('NextLevel', 'Next level', 'next', 'green', (320, 70), (0, -92), font=28),
        ] + game_services_buttons(), [0, -124, 0]),
    ]
    comps = [dim(), {'type': 'Menu_Gamefinish', 'scoreText': 'GameFinish/Points/Value',
                     'timerText': 'GameFinish/Time/Value', 'coinText': 'GameFinish/Coins/Value',
                     'Buttons': 'GameFinish/Buttons', 'Next': 'GameFinish/Buttons/NextLevel',
                     'stars': ['GameFinish/Stars/%s' % n for n in ('Left', 'Middle', 'Right')],
                     'starOn': 'ui/icon_star.png', 'starOff': 'ui/icon_star_empty.png',
                     'soundCouting': 'sounds/counting.wav', 'soundCoutingVolume': 0.5, 'countingSpeed': 0.5}]
    return node('GameFinish', comps, children, active=False)


# --- the phone services' buttons on the level's panels ------------------------------------------------


def revive_button():
    """Game over: back to the checkpoint after a rewarded video, next to the plain continue."""
    return round_button('reviveVideoButton', 'video', (60, 66), (204, 44))


def double_coins_button():
    """Level finished: a rewarded video counts the coins up once more; next to the coins."""
    return round_button('watch2Xcoin', 'video', (56, 62), (262, -40))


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


def leave_level_panel():
    # "Stay" comes first, so it takes the focus: a second back key or Return keeps the level.
    children = [
        panel((560, 300)),
        ribbon('Leave?', 320, (0, 150)),
        label('Text', 'Leave the level?', (480, 60), (0, 40), font=36, color=PALE),
        button('CancelLeave', 'Stay', 'play', 'green', (220, 78), (120, -70), font=30),
        button('HomeScene', 'Leave', 'home', 'red', (220, 78), (-120, -70), font=30),
    ]
    return node('LeaveLevel', [dim()], children, active=False)


def level_menus():
    comps = [{'type': 'UICanvas', 'sortOrder': 10},
             {'type': 'MenuManager', 'Startmenu': 'Startmenu', 'GUI': 'GUI', 'Gameover': 'Gameover',
              'GameFinish': 'GameFinish', 'GamePause': 'GamePause', 'GameContinue': 'GameContinue',
              'LoadingScreen': 'LoadingScreen', 'LeaveLevel': 'LeaveLevel'}]
    children = [gui(), start_menu(), pause_panel(), game_over_panel(), game_finish_panel(), continue_panel(),
                leave_level_panel(),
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


# --- the splash and the main menu -------------------------------------------------------------

# Worlds in order: (shown name, picture, level scenes). Each world has four levels and a boss
# level; a button may name a scene that is not listed yet (a press logs it and stays).
WORLDS = [('Winter', 'ui/world_2.png'), ('Lava', 'ui/world_3.png'), ('Sky', 'ui/world_1.png')]
LEVELS_PER_WORLD = 5

HOME = 'MainMenu'                  # the page switcher's object (MainMenuHomeScene)
START = HOME + '/StartMenu'        # the start page (MainMenu_StartMenu)
HELPER = START + '/Help'           # MainMenuHelper
HELP = HELPER + '/Helper'          # the help pages


def menu_button(op, text, icon, colour, size, pos=(0, 0), font=40, target=HOME, active=True):
    """A big button of the main menu: the button art with its hover and pressed looks."""
    b = button(op, text, icon, colour, size, pos, font, target, active)
    b['components'][2]['pressedSprite'] = BUTTON_ART[colour].replace('_normal', '_pressed')
    return b


def icon_button(op, icon, caption, pos, target, size=(88, 96), name=None):
    """A round icon button with a short caption under it."""
    r, p = rect(size, pos)
    comps = [r, {'type': 'UIImage', 'sprite': 'ui/button_round_normal.png'},
             {'type': 'UIButton', 'target': target, 'onClick': op, 'pressedSprite': 'ui/button_round_pressed.png',
              'highlightedSprite': 'ui/button_round_highlighted.png'}]
    children = [image('Icon', 'ui/icon_%s.png' % icon, (48, 48), (0, 4))]
    if caption:
        children.append(label('Caption', caption, (160, 34), (0, -size[1] / 2 - 16), font=22, color=PALE))
    return node(name or op, comps, children, p)


def shade_node(name, children, active=False, components=()):
    """A full-screen page or popup over what is below: a dim backing that keeps presses from it."""
    return node(name, [rect((2000, 1200))[0], dim()] + list(components), children, active=active)


def coins_chip():
    c = chip('Coins', 'coin', '0', (200, 64), (-24, -24), (1, 1), (1, 1), font=40)
    c['components'].append({'type': 'MainMenuUpdateCoins', 'coins': START + '/Coins/Text'})
    return c


def quit_page():
    return shade_node('quitPage', [
        panel((560, 300)),
        ribbon('Quit?', 320, (0, 150)),
        label('Text', 'Leave the game?', (480, 60), (0, 40), font=36, color=PALE),
        # "No" comes first, so it takes the focus: Return right after the back key keeps the game.
        menu_button('no', 'No', None, 'green', (200, 84), (120, -70), target=START),
        menu_button('yes', 'Yes', None, 'red', (200, 84), (-120, -70), target=START),
    ])


def popup100():
    return shade_node('popup100', [
        panel((560, 320)),
        ribbon('Coin gift', 360, (0, 160)),
        image('Coin', 'sprites/coin.json', (64, 64), (-150, 40)),
        label('Text', '+100 coins!', (320, 70), (40, 40), font=44, color=GOLD),
        # The diagnostic line the popup appends to; small, under the panel's text.
        label('Status', '', (480, 30), (0, -20), font=16, color=PALE, outline=1),
        menu_button('disable100CoinPopup', 'Great!', None, 'green', (240, 84), (0, -90), target=START),
    ])


def help_key(caption, key, y, x=0):
    """A line of a help page: what to press (in a key cap) and what it does."""
    return node('Row', [rect((720, 56), (x, y))[0]], [
        image('Key', 'ui/panel_hud.png', (230, 52), (-210, 0), border=8, children=[
            label('Text', key, (220, 48), (0, 2), font=26, color=GOLD)]),
        label('Text', caption, (440, 50), (130, 0), font=28, color=PALE, align='MiddleLeft')], [x, y, 0])


def help_thing(name, sprite, size, caption, what, x, y):
    return node(name, [rect((200, 200), (x, y))[0]], [
        image('Picture', sprite, size, (0, 40)),
        label('Name', caption, (200, 36), (0, -46), font=24, color=GOLD),
        label('Text', what, (200, 30), (0, -76), font=18, color=PALE, outline=2)], [x, y, 0])


HELP_WIDTH = 1400  # pages side by side, one page width apart; only the one at the centre shows


def help_pages():
    keyboard = [('Run', 'Left / Right'), ('Jump (twice: double jump)', 'Space'), ('Strike', 'X'), ('Shoot', 'F'),
                ('Crouch, drop through', 'S'), ('Pause', 'P'), ('Back', 'Escape')]
    pad = [('Run', 'D-pad / stick'), ('Jump', 'A'), ('Strike', 'B or Y'), ('Shoot', 'X'), ('Pause', 'Start'),
           ('Back (menus: B)', 'Back')]
    page1 = [label('Title', 'Keyboard', (600, 60), (0, 190), font=40, color=GOLD)] + [
        help_key(c, k, 120 - 52 * i) for i, (c, k) in enumerate(keyboard)]
    touch = node('Touch', [rect((720, 90), (0, -200))[0]], [
        image('Left', 'ui/control_left.png', (64, 64), (-300, 0)),
        image('Right', 'ui/control_right.png', (64, 64), (-228, 0)),
        image('Jump', 'ui/control_jump.png', (64, 64), (-132, 0)),
        image('Shoot', 'ui/control_shoot.png', (64, 64), (-60, 0)),
        image('Melee', 'ui/control_melee.png', (64, 64), (12, 0)),
        label('Text', 'Touch: the buttons in the corners', (300, 60), (240, 0), font=20, color=PALE)], [0, -200, 0])
    page2 = [label('Title', 'Gamepad and touch', (600, 60), (0, 190), font=40, color=GOLD)] + [
        help_key(c, k, 120 - 52 * i) for i, (c, k) in enumerate(pad)] + [touch]
    things = [('Coin', 'sprites/coin.json', (72, 72), 'Coins', 'buy characters'),
              ('Block', 'sprites/block_bonus.json', (72, 108), 'Blocks', 'hit from below'),
              ('Spring', 'sprites/spring.json', (72, 108), 'Springs', 'throw you high'),
              ('CheckPoint', 'sprites/checkpoint.json', (60, 120), 'Checkpoints', 'start again here'),
              ('Enemy', 'sprites/enemy_slime.json', (84, 84), 'Enemies', 'jump on or shoot'),
              ('Spikes', 'sprites/spikes.json', (72, 72), 'Spikes, saws', 'they hurt'),
              ('Flag', 'sprites/finish_flag.json', (72, 108), 'The flag', 'ends the level'),
              ('Heart', 'sprites/heart.json', (72, 72), 'Hearts', 'heal you')]
    page3 = [label('Title', 'What things do', (600, 60), (0, 190), font=40, color=GOLD)] + [
        help_thing(n, s, z, c, t, -330 + 220 * (i % 4), 70 - 210 * (i // 4)) for i, (n, s, z, c, t) in enumerate(things)]
    pages = []
    for i, (name, content) in enumerate((('Keyboard', page1), ('Gamepad', page2), ('Things', page3))):
        nxt = 'Next' if i < 2 else 'Again'
        play = menu_button('Play', nxt, 'next', 'green', (220, 76), (320, -270), font=32, target=HELP + '/Pages')
        pages.append(node(name, [rect((920, 600), (HELP_WIDTH * i, 0))[0]],
                          [panel((920, 600))] + content + [play], [HELP_WIDTH * i, 0, 0]))
    strip = node('Pages', [rect((920, 600))[0], {'type': 'Animator', 'controller': 'menus/help.anim.json',
                                                 'unscaled': True}, {'type': 'HelpPage'}], pages)
    close = icon_button('HideHelper', 'close', None, (430, 270), HELPER, size=(72, 78))
    return node('Helper', [rect((2000, 1200))[0], dim()], [strip, close], active=False)


def help_anim():
    states, transitions = {}, []
    for i in range(3):
        off = [-HELP_WIDTH * i, 0]
        states['page%d' % (i + 1)] = {'length': 0.2, 'loop': False, 'offset': [off, off]}
        transitions.append({'from': 'page%d' % (i + 1), 'to': 'page%d' % ((i + 1) % 3 + 1), 'when': 'isTap'})
    return {'parameters': {'isTap': 'trigger'}, 'default': 'page1', 'states': states, 'transitions': transitions}


def start_page():
    bottom_left, bottom_right = (0, 0), (1, 0)
    socials = node('Social', [rect((320, 130), (24, 24), bottom_left, bottom_left)[0]], [
        icon_button('TurnSound', 'sound_on', 'Sound', (-100, 10), START),
        icon_button('OpenTwitter', 'share', 'Chirp', (0, 10), START),
        icon_button('OpenFacebook', 'share', 'Friends', (100, 10), START),
    ], [24, 24, 0])
    gifts = node('Gifts', [rect((320, 130), (-24, 24), bottom_right, bottom_right)[0]], [
        icon_button('purchage100Coin1', 'video', 'Coins', (-100, 10), START),
        icon_button('purchage100Coin2', 'video', 'A life', (0, 10), START),
        icon_button('showReward', 'video', '+100', (100, 10), START),
    ], [-24, 24, 0])
    helper = node('Help', [rect((10, 10))[0], {'type': 'MainMenuHelper', 'Helper': HELP}], [help_pages()])
    comps = [rect((1280, 720))[0],
             {'type': 'MainMenu_StartMenu', 'facebookLink': 'https://www.facebook.com/',
              'twitterLink': 'https://twitter.com/', 'soundImage': START + '/Social/TurnSound/Icon',
              'soundOn': 'ui/icon_sound_on.png', 'soundOff': 'ui/icon_sound_off.png', 'quitPage': START + '/quitPage',
              'popup100': START + '/popup100', 'videocomptext': START + '/popup100/Status'}]
    children = [
        image('Title', 'ui/logo.png', (813, 195), (0, 200)),
        menu_button('OpenWorldChoose', 'Play', 'play', 'green', (380, 110), (0, 10), font=52),
        menu_button('OpenCharacterChoose', 'Characters', 'character', 'blue', (380, 84), (0, -100), font=36),
        menu_button('ShowHelper', 'How to play', 'star', 'orange', (380, 84), (0, -196), font=34, target=HELPER),
        coins_chip(), socials, gifts, helper, quit_page(), popup100()]
    return node('StartMenu', comps, children)


def world_card(n, name, picture, x):
    w, h = 270, 250
    r, p = rect((w, h), (x, 10))
    comps = [r, {'type': 'UIImage', 'sprite': 'ui/panel.png', 'border': 12, 'borderScale': 2},
             {'type': 'UIButton', 'onClick': 'OpenWorld', 'highlightedColor': [1, 0.93, 0.7, 1]},
             {'type': 'MainMenu_World', 'worldNumber': n, 'Locked': 'Locked', 'textPanel': 'Message',
              'modetext': 'Message/Text'}]
    children = [
        image('Picture', picture, (238, 140), (0, 38)),
        label('Name', name, (250, 56), (0, -62), font=40, color=GOLD),
        label('Number', 'World %d' % n, (250, 36), (0, -100), font=24, color=PALE),
        image('Locked', 'ui/panel_hud.png', (238, 140), (0, 38), border=8, children=[
            image('Lock', 'ui/icon_lock.png', (80, 80))]),
        # Under the row of cards, across the page.
        image('Message', 'ui/panel_hud.png', (860, 64), (-x, -200), border=8, active=False, children=[
            label('Text', '', (840, 56), (0, 2), font=24, color=PALE)]),
    ]
    card = node('World%d' % n, comps, children, p)
    # This file's references are relative to the scene: name the card's parts by their full path.
    base = HOME + '/WorldsChoose/World%d/' % n
    comps[3].update({'Locked': base + 'Locked', 'textPanel': base + 'Message', 'modetext': base + 'Message/Text'})
    return card


def worlds_page():
    cards = [world_card(i + 1, name, pic, -300 + 300 * i) for i, (name, pic) in enumerate(WORLDS)]
    back = icon_button('OpenStartMenu', 'back', 'Back', (-400, -270), HOME, name='OpenStartMenu')
    return node('WorldsChoose', [rect((1280, 720))[0]],
                [ribbon('Choose a world', 520, (0, 250))] + cards + [back], active=False)


def level_name(world, level):
    return 'World %02d-%02d' % (world, level)


def level_button(world, level, x, y):
    scene = 'Level%d_%d' % (world, level)
    base = HOME + '/LevelsChoose/World%d/%s/' % (world, scene)
    w, h = 140, 152
    r, p = rect((w, h), (x, y))
    comps = [r, {'type': 'UIImage', 'sprite': 'ui/button_round_normal.png'},
             {'type': 'UIButton', 'onClick': 'LoadScene', 'pressedSprite': 'ui/button_round_pressed.png',
              'highlightedSprite': 'ui/button_round_highlighted.png'},
             {'type': 'MainMenu_Level', 'worldNumber': world, 'levelNumber': level, 'loadscene': scene,
              'TextLevel': base + 'Number', 'Locked': base + 'Locked',
              'textPanel': HOME + '/LevelsChoose/World%d/Message' % world,
              'stars': [base + 'Stars/%s' % s for s in ('One', 'Two', 'Three')],
              'starOn': 'ui/icon_star.png', 'starOff': 'ui/icon_star_empty.png'}]
    if level == LEVELS_PER_WORLD:
        comps[3]['openHint'] = HOME + '/LevelsChoose/World%d/Hint' % world
    stars = node('Stars', [rect((140, 40), (0, -100))[0]], [
        image('One', 'ui/icon_star_empty.png', (36, 36), (-42, 0)),
        image('Two', 'ui/icon_star_empty.png', (36, 36), (0, 4)),
        image('Three', 'ui/icon_star_empty.png', (36, 36), (42, 0))], [0, -100, 0])
    caption = 'Boss' if level == LEVELS_PER_WORLD else None
    locked = image('Locked', 'ui/button_round_locked.png', (w, h), children=[
        image('Lock', 'ui/icon_lock.png', (72, 72), (0, 8))])
    # The same name as the level's start panel (its LevelRig's LevelName).
    name = label('Name', level_name(world, level), (150, 28), (0, 90), font=18, color=PALE)
    children = [label('Number', str(level), (120, 110), (0, 6), font=64, outline=4), locked, stars, name]
    if caption:
        children.append(label('Caption', caption, (140, 34), (0, -128), font=24, color=SOFT_RED))
    return node(scene, comps, children, p)


def level_group(world, name):
    # One row on a wide window; it fits a 4:3 one too (960 reference units wide).
    buttons = [level_button(world, i + 1, -320 + 160 * i, 30) for i in range(LEVELS_PER_WORLD)]
    message = image('Message', 'ui/panel_hud.png', (560, 56), (0, -140), border=8, active=False, children=[
        label('Text', 'This level is locked: finish the one before it', (540, 50), (0, 2), font=22, color=PALE)])
    hint = label('Hint', 'Finish a level to open the next one', (600, 36), (0, -176), font=22, color=PALE)
    title = label('Name', name, (400, 60), (0, 150), font=44, color=GOLD)
    return node('World%d' % world, [rect((1000, 500))[0]], [title] + buttons + [message, hint], active=False)


def levels_page():
    groups = [level_group(i + 1, name) for i, (name, _) in enumerate(WORLDS)]
    back = icon_button('OpenWorldChoose', 'back', 'Back', (-400, -270), HOME, name='OpenWorldChoose')
    return node('LevelsChoose', [rect((1280, 720))[0]],
                [ribbon('Choose a level', 520, (0, 250)), panel((900, 420), (0, 10))] + groups + [back],
                active=False)


def character_page():
    # The characters and the shop fill this page; until then it shows its title and the way back.
    back = icon_button('OpenStartMenu', 'back', 'Back', (-400, -270), HOME, name='OpenStartMenu')
    return node('CharacterChoose', [rect((1280, 720))[0]],
                [ribbon('Characters', 460, (0, 250)), panel((900, 420), (0, 10)), back], active=False)


def backdrop():
    return [image(layer.capitalize(), 'sprites/bg_snow_%s.json' % layer, (1280, 720)) for layer in ('far', 'mid', 'near')]


def camera_node():
    camera = node('Camera', [{'type': 'Camera', 'backgroundColor': [0.08, 0.05, 0.11, 1]}])
    camera['tag'] = 'MainCamera'
    return camera


def main_menu():
    levels = [HOME + '/LevelsChoose/World%d' % (i + 1) for i in range(len(WORLDS))]
    home = {'type': 'MainMenuHomeScene', 'StartMenu': START, 'quitPage': START + '/quitPage',
            'WorldsChoose': HOME + '/WorldsChoose', 'LoadingScreen': HOME + '/LoadingScreen',
            'LevelsChoose': HOME + '/LevelsChoose', 'CharacterChoose': HOME + '/CharacterChoose',
            'WorldLevel': levels, 'levelHints': [g + '/Hint' for g in levels]}
    menu = node(HOME, [{'type': 'UICanvas'}, home], backdrop() + [
        start_page(), worlds_page(), levels_page(), character_page(),
        # Inactive until the page switcher wakes it: its own creation step hides it again.
        {'name': 'LoadingScreen', 'prefab': 'LoadingScreen', 'active': False}])
    menu['layer'] = 'UI'
    sound = node('Sound', [{'type': 'SoundManager', 'musicsGame': 'sounds/music_menu.ogg', 'soundClick': 'sounds/click.wav'}])
    return {'objects': [camera_node(), sound, menu]}


def splash():
    pic = image('Picture', 'ui/splash.png', (1280, 720))
    canvas = node('Splash', [{'type': 'UICanvas'}, {'type': 'SplashFade', 'splashImage': 'Splash/Picture',
                                                    'loadLevel': 'MainMenu'}], [pic])
    canvas['layer'] = 'UI'
    return {'objects': [camera_node(), canvas]}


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
    write(help_anim(), 'menus', 'help.anim.json')
    write(splash(), 'scenes', 'Splash.json')
