"""Per-world palettes. Each world keeps to a few ramps so its look stays coherent."""

WORLDS = ['grass', 'snow', 'lava']

PAL = {
    'grass': dict(
        fill=['#4a2c22', '#6b4030', '#875438', '#a26c46'],
        pebble=['#3a2018', '#b88c60'],
        top=['#2a6a30', '#3f9a38', '#62c044', '#a6e46a'],
        face=['#5e3a2a', '#a0704a'],
        through=['#6a3e22', '#9a6436', '#c8925a', '#3a2014'],
        sky=['#5ab4e8', '#84ccf0', '#b4e2f8', '#e4f6fc'],
        far=['#8ac0d8', '#a4d0e0'],
        mid=['#3c8a5a', '#4ea468', '#6cbc74'],
        near=['#1e4a34', '#2a6a40', '#3e8a48'],
        water=['#1c5a9c', '#2a7cc4', '#54a8e4', '#bfe8ff'],
        accent='#ffd94a',
    ),
    'snow': dict(
        fill=['#26385e', '#34507e', '#4a6c9e', '#6a8cba'],
        pebble=['#1c2a48', '#9ab8d8'],
        top=['#9ab8dc', '#c4d8ee', '#e6f0fa', '#ffffff'],
        face=['#2c4470', '#8aaed4'],
        through=['#5a94c8', '#8cc4ec', '#c8ecff', '#2c5a8a'],
        sky=['#3c5e9a', '#6a8cc4', '#9ab8e0', '#d0e2f4'],
        far=['#8ca8d0', '#b0c8e4'],
        mid=['#c8d8ec', '#e0eaf6', '#f4f8fc'],
        near=['#284a6a', '#36628a', '#e8f0fa'],
        water=['#1e4c7a', '#2e6c9e', '#6aa8d4', '#e0f4ff'],
        accent='#a8e8ff',
    ),
    'lava': dict(
        fill=['#1c1420', '#2c2030', '#3e2e40', '#544050'],
        pebble=['#120c16', '#ff8a2a'],
        top=['#5a2a22', '#8a4a32', '#c0703a', '#ffb040'],
        face=['#2a1e2a', '#70505a'],
        through=['#3a3440', '#5c5668', '#8a8498', '#1a1620'],
        sky=['#1a0e1e', '#3a1626', '#6a2226', '#a83a20'],
        far=['#4a1e2a', '#6a2a2c'],
        mid=['#2a1622', '#3c1e2a', '#54283a'],
        near=['#140c14', '#241820', '#ff7a1e'],
        water=['#c8300c', '#f0661a', '#ffa030', '#fff0a0'],
        accent='#ff7a1e',
    ),
}
