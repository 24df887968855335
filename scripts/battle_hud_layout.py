#!/usr/bin/env python3
# Writes the battle HUD's content texts from one layout: the battle atlas with the HUD's
# scripts (content/game/prefabs/Atlases/BattleAtlas.txt, path ids 46000-46099) and the
# avatar button (prefabs/UIElement/PlayerAvatarPushButton.txt, path ids 46100-46399).
# Run from the repository's root after editing a position, a sprite or a reference:
# python3 scripts/battle_hud_layout.py
import importlib.util
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'
HERE = os.path.dirname(os.path.abspath(__file__))


def load_kit():
    """The summoning layout's writer and widget kit, without writing its files."""
    path = os.path.join(HERE, 'gacha_layout.py')
    text = open(path).read()
    text = text[:text.index("\nsave('content/game/prefabs/Atlases/GachaAtlas.txt'")]
    module = type(sys)('gacha_kit')
    exec(compile(text, path, 'exec'), module.__dict__)
    return module


g = load_kit()
Node, Comp, Writer, refs, fmtf = g.Node, g.Comp, g.Writer, g.refs, g.fmtf

BASE = 46000
B_TEXTURE, B_MATERIAL, B_ATLAS = BASE + 2, BASE + 3, BASE + 5
S_BUTTON, S_SWIPE, S_BUFFICON, S_PAUSE = BASE + 10, BASE + 11, BASE + 12, BASE + 13
BUTTON_BASE = 46100
PAUSE_BASE = 46400

# Cells: name, w, h, colour, extra. Packed in rows of the 256 x 256 atlas.
ROLE_BUTTON = (40, 170, 60)
ELEMENTS = [('element_nature', (150, 110, 60), 'E'), ('element_air', (120, 200, 180), 'A'),
            ('element_fire', (220, 60, 40), 'F'), ('element_water', (40, 110, 220), 'W'),
            ('element_dark', (110, 50, 140), 'D'), ('element_light', (230, 210, 110), 'L')]
CELLS = [('avatar_frame', 48, 48, (60, 70, 110), 'edge 2'),
         ('btn_auto', 48, 24, ROLE_BUTTON, 'label AUTO'), ('btn_auto_press', 48, 24, (20, 110, 30), 'label AUTO'),
         ('btn_fastForward', 48, 24, ROLE_BUTTON, 'label x2'),
         ('btn_fastForward_press', 48, 24, (20, 110, 30), 'label x2'),
         ('bar_hp', 32, 8, (60, 210, 80), 'flat'), ('bar_mp', 32, 8, (60, 140, 240), 'flat'),
         ('bar_bg', 32, 8, (30, 30, 40), 'flat'), ('glow', 16, 16, (250, 200, 60), 'flat'),
         ('swipe_arrow', 16, 24, (250, 230, 120), 'label ^'), ('flash', 16, 16, (255, 255, 255), 'flat'),
         ('icon_ATK_up', 16, 16, (220, 80, 60), 'label A'), ('icon_DEF_up', 16, 16, (70, 120, 220), 'label D'),
         ('icon_DEFREC_up', 16, 16, (80, 190, 120), 'label R'),
         ('stun_on_portrait', 16, 16, (240, 220, 60), 'label S'),
         ('silenced_on_portrait', 16, 16, (180, 180, 200), 'label X')]
CELLS += [(name, 24, 24, colour, 'label ' + letter) for name, colour, letter in ELEMENTS]
CELLS += [('overTimeEffectBig_%d' % n, 24, 24, (200, 100 + (n * 6) % 140, 220 - (n * 7) % 160), 'label %d' % n)
          for n in range(1, 26)]


def atlas_line():
    parts = ['256 256']
    x = y = row = 0
    for name, w, h, (r, gr, b), extra in CELLS:
        if x + w > 256:
            x, y, row = 0, y + row, 0
        parts.append('%s %d %d %d %d %d %d %d 255 %s' % (name, x, y, w, h, r, gr, b, extra))
        x += w
        row = max(row, h)
    assert y + row <= 256
    return 'atlas battle "%s"' % '; '.join(parts)


def write_atlas():
    b = BASE
    out = ['# The battle HUD\'s atlas (Atlases/BattleAtlas): a cell per sprite the HUD names: the',
           '# auto and fast-forward buttons and their pressed forms, the element badges, the',
           '# formation buffs, the portrait\'s stun and silence icons, the status pop-ups',
           '# overTimeEffectBig_1 to _25, the avatar frame, bars, glow, swipe arrow and flash; and',
           '# the HUD scripts its prefabs share. Path ids %d-%d. Written by the battle HUD\'s layout' % (b, b + 99),
           '# script.',
           'object %d GameObject' % b, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % (b + 1),
           '  int32 first 114', '  pptr second 0 %d' % B_ATLAS, '  uint32 m_Layer 0', '  string m_Name "BattleAtlas"',
           '  uint16 m_Tag 0', '  bool m_IsActive 1',
           'object %d Transform' % (b + 1), '  pptr m_GameObject 0 %d' % b, '  quaternion m_LocalRotation 0 0 0 1',
           '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1', '  int32 m_Children 0',
           '  pptr m_Father 0 0',
           atlas_line(),
           'object %d Texture2D' % B_TEXTURE, '  string m_Name "BattleAtlas"', '  atlastexture battle',
           'object %d Material' % B_MATERIAL, '  string m_Name "BattleAtlas"', '  pptr m_Shader 0 %d' % g.WIDGET_SHADER,
           '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1', '  int32 m_TexEnvs 1',
           '  string first "_MainTex"', '  pptr m_Texture 0 %d' % B_TEXTURE, '  float x 1', '  float y 1',
           '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0',
           'object %d RiziBehaviour' % B_ATLAS, '  pptr m_GameObject 0 %d' % b, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 %d' % g.S_ATLAS, '  string m_Name ""', '  pptr material 0 %d' % B_MATERIAL,
           '  atlassprites battle', '  int32 mCoordinates 0', '  float mPixelSize 1', '  pptr mReplacement 0 0',
           g.script(S_BUTTON, 'PlayerAvatarPushButtonHandler', 'Battle'),
           g.script(S_SWIPE, 'SwipeArrowIndicator', 'Battle'), g.script(S_BUFFICON, 'BuffIconHandler', 'Battle'),
           g.script(S_PAUSE, 'BattlePauseMenuLayerHandler', 'Battle')]
    return '\n'.join(out) + '\n'


class BattleKit(g.Kit):
    def sprite(self, name, sprite, pos, size, depth, color=(1, 1, 1, 1), active=True, behind=0):
        n = super().sprite(name, sprite, pos, size, depth, color, True, active, behind)
        n.comps[0].fields = n.comps[0].fields.replace('pptr mAtlas 0 %d' % g.G_ATLAS, 'pptr mAtlas 0 %d' % B_ATLAS)
        return n


k = BattleKit(0)


def gauge(name, sprite, y, height, width=52):
    """A slider whose fill, left-pivoted over its back, scales with the value."""
    n = Node(name, (0, y, 0))
    n.add(k.sprite('Back', 'bar_bg', (0, 0, 0), (width, height), 3))
    fill = n.add(k.sprite('Fill', sprite, (-width / 2.0, 0, -0.5), (width, height), 4))
    fill.comps[0].fields = fill.comps[0].fields.replace('int32 mPivot 4', 'int32 mPivot 3')
    n.comp(Comp('Behaviour', (0, 129),
                lambda: '  pptr foreground 0 %d\n  pptr thumb 0 0\n  int32 direction 0\n  float x %d\n  float y %d\n'
                        '  pptr eventReceiver 0 0\n  string functionName ""\n  int32 numberOfSteps 0\n'
                        '  float rawValue 1' % (fill.tid, width, height)))
    return n


def write_button():
    # A button 60 units wide: the frame and portrait, the HP and MP bars below, the
    # combo number over the portrait, the glow and selection effects behind it.
    root = Node('PlayerAvatarPushButton')
    root.comp(Comp('BoxCollider', fields=(60, 60)))
    frame = root.add(k.sprite('Frame', 'avatar_frame', (0, 0, 2), (60, 60), 1))
    portrait = root.add(k.texture('Portrait', (0, 4, 1), (50, 46), 2))
    glow = root.add(k.sprite('HeroicRushGlow', 'glow', (0, 0, 3), (70, 70), 0, (1, 0.8, 0.2, 0.7), active=False))
    hp = root.add(gauge('HP', 'bar_hp', -24, 5))
    mp = root.add(gauge('MP', 'bar_mp', -30, 4))
    max_mp = root.add(k.sprite('MaxMP', 'glow', (0, -30, -0.6), (56, 6), 5, (0.5, 0.8, 1, 1), active=False))
    swipe = root.add(k.sprite('SwipeArrow', 'swipe_arrow', (0, 40, -1), (16, 24), 6))
    swipe.comp(Comp('Behaviour', (0, S_SWIPE),
                    lambda: '  float m_interval 0.4\n  vector3 m_offset 0 10 0\n  pptr m_sprite 0 %d' % swipe.comps[0].id))
    flash = root.add(k.sprite('Flash', 'flash', (0, 0, -1), (60, 60), 7, (1, 1, 1, 0)))
    label = root.add(k.label('ComboNumber', '', (0, 4, -2), 24, 8))
    effects = [root.add(k.sprite('Selected_' + name.split('_')[1], name, (0, 0, 2.5), (66, 66), 0, active=False))
               for name, _, _ in ELEMENTS]
    formation = root.add(k.sprite('FormationBuff', 'icon_ATK_up', (22, 22, -1), (14, 14), 6, active=False))
    icons = []
    for kind in range(1, 26):
        icon = root.add(k.sprite('Buff%d' % kind, 'overTimeEffectBig_%d' % kind, (0, 0, -1), (10, 10), 6,
                                 active=False))
        icon.comp(Comp('Behaviour', (0, S_BUFFICON), '  int32 m_iconType %d\n  pptr m_label 0 0' % kind))
        icons.append(icon)

    def fields():
        first = lambda n: n.comps[0]
        pairs = [('comp', 'm_hpSlider', hp.comps[0]), ('comp', 'm_mpSlider', mp.comps[0]), ('go', 'm_maxMpBar', max_mp),
                 ('go', 'm_heroicRushGlow', glow), ('comp', 'm_playerPortraitTexture', first(portrait)),
                 ('go', 'm_deathPotrait', None), ('go', 'm_swipIndicator', swipe),
                 ('comp', 'm_coolDownMaskSprite', None), ('comp', 'm_flashOverlay', first(flash)),
                 ('comp', 'm_coolDownLabel', first(label)), ('go', 'm_handIndicator', None)]
        text = refs(pairs)()
        text += '\n  pptr m_normalShader 0 %d\n  pptr m_deathShader 0 %d' % (g.WIDGET_SHADER, g.WIDGET_SHADER)
        text += '\n' + refs([('go', n, None) for n in ('m_hintEffect', 'm_comboReleaseEffect',
                                                      'm_releaseHeroichRushEffect', 'm_mpFullEffect',
                                                      'm_poisonCuredEffect', 'm_poisonEffect')])()
        text += '\n' + refs([('complist', 'm_selectedEffectList', effects), ('float', 'm_pressThredhold', 0.1),
                             ('float', 'm_dragThredhold', 10.0), ('int', 'm_maxBuffIconPerRow', 4)])()
        text += '\n  vector3 m_buffIconStartPos -18 40 -1'
        text += '\n' + refs([('float', 'm_buffIconXInterval', 2.0), ('float', 'm_buffIconYInterval', 12.0),
                             ('complist', 'm_buffIconList', icons), ('go', 'm_formationBuffIcon1', formation),
                             ('go', 'm_formationBuffIcon2', None), ('go', 'm_rarityStar', None),
                             ('go', 'm_portraitStatusIcon', None), ('comp', 'm_mpGauge', None)])()
        return text

    root.comps.append(Comp('Behaviour', (0, S_BUTTON), fields))
    _ = frame
    header = ['# The avatar button of one unit (UIElement/PlayerAvatarPushButton,',
              '# PlayerAvatarPushButtonHandler): a 60 unit square frame with the portrait, the HP and MP',
              '# bars below it, the combo number over it, the heroic-rush glow, the swipe arrow above,',
              '# the flash overlay, one selection effect per element, the formation-buff icon and the',
              '# 25 buff icons. Path ids %d-%d. Written by the battle HUD\'s layout script.' %
              (BUTTON_BASE, BUTTON_BASE + 299)]
    return g.write_prefab(root, BUTTON_BASE, header)


def write_pause_layer():
    ui = g.Kit(0)

    def button(parent, name, x, y, root, function):
        b = parent.add(ui.button(name, g.vp(x, y), (110, 36), root, function))
        b.add(ui.sprite('Background', 'btn_common_green_3Parts', (0, 0, 0), (110, 36), 4, gacha=False))
        return b, b.add(ui.label('Caption', '', (0, 0, 0), 16, 5))

    def build(panel, root):
        panel.add(ui.sprite('Background', 'panel_bg', g.vp(284, 160), (420, 240), 0, gacha=False, behind=6))
        title = panel.add(ui.label('Title', '', g.vp(284, 70), 22, 5, (1, 0.9, 0.4, 1)))
        gold = panel.add(ui.label('Gold', '', g.vp(284, 115), 16, 5))
        _, settings = button(panel, 'SettingsButton', 164, 250, root, 'OnSettingButtonClicked')
        _, cont = button(panel, 'ContinueButton', 284, 250, root, 'OnContinueButtonClicked')
        _, quit_ = button(panel, 'QuitButton', 404, 250, root, 'OnQuitButtonClicked')
        first = lambda n: n.comps[0]
        return [('comp', 'm_valueGold', first(gold)), ('comp', 'm_labelDefeat', first(title)),
                ('comp', 'm_labelContinueBtn', first(cont)), ('comp', 'm_labelQuitBtn', first(quit_)),
                ('comp', 'm_labelSettingBtn', first(settings)), ('comp', 'm_itemList', None)]

    root = g.layer('BattlePauseMenuLayer', S_PAUSE, True, build)
    return g.write_prefab(root, PAUSE_BASE, [
        '# The in-battle pause layer (UiLayers/BattlePauseMenuLayer, BattlePauseMenuLayerHandler): a',
        '# navy panel over the view\'s centre with the title, the gold obtained so far, and the',
        '# settings (164, 250), continue (284, 250) and quit (404, 250) buttons, each sending its',
        '# handler method to the layer\'s root. Path ids %d-%d. Written by the battle HUD\'s layout' %
        (PAUSE_BASE, PAUSE_BASE + 199), '# script.'])


def save(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        f.write(text)


save('content/game/prefabs/Atlases/BattleAtlas.txt', write_atlas())
save('content/game/prefabs/UIElement/PlayerAvatarPushButton.txt', write_button())
save('content/game/prefabs/UiLayers/BattlePauseMenuLayer.txt', write_pause_layer())
