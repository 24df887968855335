#!/usr/bin/env python3
# Writes the battle HUD's content texts from one layout: the battle atlas with the HUD's
# scripts (content/game/prefabs/Atlases/BattleAtlas.txt, path ids 46000-46099), the
# avatar button (prefabs/UIElement/PlayerAvatarPushButton.txt, 46100-46399), the pause
# layer (prefabs/UiLayers/BattlePauseMenuLayer.txt, 46400-46599), the give-up layer
# (prefabs/UiLayers/BattleQuitLayer.txt, 54800-54999) and the HUD's objects of the
# BattleScene level (content/game/BattleScene.txt, between its HUD marks, 54500-54799).
# Run from the repository's root after editing a position, a sprite or a reference:
# python3 content/game/layout/battle_hud_layout.py
import os
import re
import sys

from script_kit import load_script

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'
HERE = os.path.dirname(os.path.abspath(__file__))


g = load_script('gacha_layout.py', "save('content/game/prefabs/Atlases/GachaAtlas.txt'", ROOT)
Node, Comp, Writer, refs, fmtf = g.Node, g.Comp, g.Writer, g.refs, g.fmtf
sys.path.insert(0, HERE)
import widget_prefabs  # noqa: E402

BASE = 46000
B_TEXTURE, B_MATERIAL, B_ATLAS = BASE + 2, BASE + 3, BASE + 5
S_BUTTON, S_SWIPE, S_BUFFICON, S_PAUSE = BASE + 10, BASE + 11, BASE + 12, BASE + 13
S_UIBUTTON, S_QUIT, S_RETRYLIST, S_RETRYITEM, S_DRAG = BASE + 14, BASE + 15, BASE + 16, BASE + 17, BASE + 18
S_SLIDE, S_COMBO, S_ELEMENTICON, S_TOOLTIP = BASE + 19, BASE + 20, BASE + 21, BASE + 22
S_TWEENALPHA = BASE + 23
# The toolkit's anchor (the resource file's script).
S_ANCHOR = 193
S_STRETCH = 963  # the toolkit's UIStretch (resources.txt)
BUTTON_BASE = 46100
PAUSE_BASE = 46400
# The full-MP bar's flash: its script object rides in the avatar button's file, at the
# last path id of the button's block.
S_FLASHING = BUTTON_BASE + 299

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
         ('swipe_arrow', 16, 24, (250, 230, 120), 'arrow_up'), ('flash', 16, 16, (255, 255, 255), 'flat'),
         ('icon_ATK_up', 16, 16, (220, 80, 60), 'label A'), ('icon_DEF_up', 16, 16, (70, 120, 220), 'label D'),
         ('icon_DEFREC_up', 16, 16, (80, 190, 120), 'label R'),
         ('stun_on_portrait', 16, 16, (240, 220, 60), 'label S'),
         ('silenced_on_portrait', 16, 16, (180, 180, 200), 'label X'),
         ('btn_menu', 40, 32, (70, 90, 150), 'label II'), ('btn_combo', 40, 32, (150, 90, 170), 'label C'),
         ('btn_locked', 48, 24, (90, 90, 100), 'label AUTO'),
         ('btn_locked_fastForward', 48, 24, (90, 90, 100), 'label x2'), ('icon_gold', 16, 16, (240, 200, 40), 'label G'),
         ('icon_soul', 16, 16, (160, 120, 230), 'label U'),
         ('reward_slot', 48, 48, (70, 80, 110), 'edge 2')]
CELLS += [(name, 24, 24, colour, 'label ' + letter) for name, colour, letter in ELEMENTS]
# The status icons, one per status kind (1 to 25): a badge green for a raised attribute or
# resistance and red for a lowered attribute (kinds 7 to 12) and for weakness (25), under
# the art set's picture of the attribute (content/game/art/interface.txt); without the art
# set the badge carries a short tag of the kind.
STATUS_TAGS = ['ATK+', 'DEF+', 'REC+', 'DEX+', 'DGE+', 'ACC+', 'ATK-', 'DEF-', 'REC-', 'DEX-', 'DGE-', 'ACC-',
               'CRT+', 'CDM+', 'SIL+', 'TNT+', 'BRN+', 'HEL+', 'SHD+', 'PSN+', 'RFL+', 'STN+', 'CNF+', 'IGN+', 'WEAK']
STATUS_UP, STATUS_DOWN = (60, 160, 80), (190, 60, 50)
CELLS += [('overTimeEffectBig_%d' % n, 24, 24, STATUS_DOWN if 7 <= n <= 12 or n == 25 else STATUS_UP,
           'label ' + STATUS_TAGS[n - 1]) for n in range(1, 26)]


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
           g.script(S_PAUSE, 'BattlePauseMenuLayerHandler', 'Battle'),
           g.script(S_UIBUTTON, 'UIButton', 'Widgets', 'MorvaKits.dll'),
           g.script(S_QUIT, 'BattleQuitLayerHandler', 'Battle'),
           g.script(S_RETRYLIST, 'BattleRetryListHandler', 'Battle'),
           g.script(S_RETRYITEM, 'BattleRetryItemHandler', 'Battle'),
           g.script(S_DRAG, 'MXDraggablePanel', 'UI'), g.script(S_SLIDE, 'GUIMenuSlide', 'UI'),
           g.script(S_COMBO, 'ComboIndicatorHandler', 'Battle'), g.script(S_ELEMENTICON, 'ElementIconHandler', 'Battle'),
           g.script(S_TOOLTIP, 'MorvaPopupTooltip', 'UI'),
           g.script(S_TWEENALPHA, 'TweenAlpha', 'Widgets', 'MorvaKits.dll')]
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


def flashing_overlays(bar):
    """Two white overlays over the full-MP bar, at its size, and the bar's
    FlashingAnimator: each time the bar shows they grow past it and fade out once."""
    one = bar.add(k.sprite('WhiteOverlay1', 'flash', (0, 0, -0.1), (1, 1), 6))
    two = bar.add(k.sprite('WhiteOverlay2', 'flash', (0, 0, -0.2), (1, 1), 6))
    # Plain sprites: a sliced one sizes its borders by its own scale, which is 1 here.
    for overlay in (one, two):
        sprite = overlay.comps[0]
        sprite.script = (0, g.S_SPRITE)
        sprite.fields = sprite.fields.replace('\n  bool mFillCenter 1\n  align', '')
    bar.comp(Comp('Behaviour', (0, S_FLASHING),
                  lambda: '  float m_interval 0.4\n  pptr m_maxMPBarSprite 0 %d\n  pptr m_whiteOverlay1 0 %d\n'
                          '  pptr m_whiteOverlay2 0 %d\n  vector3 m_whiteOverlay1TargetScale 1.1 2.5 1\n'
                          '  vector3 m_whiteOverlay2TargetScale 1.25 4 1' %
                          (bar.comps[0].id, one.comps[0].id, two.comps[0].id)))


def write_button():
    # A button 60 units wide: the frame and portrait, the HP and MP bars below, the
    # combo number over the portrait, the glow and selection effects behind it.
    # Transparent draw calls are ordered by the distance of their centres, and the row
    # steps each button 10 nearer than the last: each button has a panel of its own, so
    # that its frame, gauges, glow and selection rings (its battle-atlas draw call,
    # about its depth) draw first, the portrait (a draw call of its own, 4 nearer) over
    # them, and the overlays on a panel of their own, 10 nearer, over the portrait: the
    # flash, the combo number, the swipe arrow and the formation and buff icons.
    root = Node('PlayerAvatarPushButton')
    root.comp(Comp('BoxCollider', fields=(60, 60)))
    root.comp(Comp('Behaviour', (0, g.S_PANEL), g.panel_fields()))
    frame = root.add(k.sprite('Frame', 'avatar_frame', (0, 0, 2), (60, 60), 1))
    portrait = root.add(k.texture('Portrait', (0, 5, -4), (50, 44), 2))
    glow = root.add(k.sprite('HeroicRushGlow', 'glow', (0, 0, 3), (70, 70), 0, (1, 0.8, 0.2, 0.7), active=False))
    hp = root.add(gauge('HP', 'bar_hp', -20, 5))
    mp = root.add(gauge('MP', 'bar_mp', -25, 4))
    max_mp = root.add(k.sprite('MaxMP', 'glow', (0, -25, -0.6), (56, 6), 5, (0.5, 0.8, 1, 1), active=False))
    effects = [root.add(k.sprite('Selected_' + name.split('_')[1], name, (0, 0, 2.5), (66, 66), 0, active=False))
               for name, _, _ in ELEMENTS]
    over = root.add(Node('Overlays', (0, 0, -10)))
    over.comp(Comp('Behaviour', (0, g.S_PANEL), g.panel_fields()))
    swipe = over.add(k.sprite('SwipeArrow', 'swipe_arrow', (0, 40, -1), (16, 24), 6))
    swipe.comp(Comp('Behaviour', (0, S_SWIPE),
                    lambda: '  float m_interval 0.4\n  vector3 m_offset 0 10 0\n  pptr m_sprite 0 %d' % swipe.comps[0].id))
    flash = over.add(k.sprite('Flash', 'flash', (0, 0, -1), (60, 60), 7, (1, 1, 1, 0)))
    label = over.add(k.label('ComboNumber', '', (0, 4, -2), 24, 8))
    formation = over.add(k.sprite('FormationBuff', 'icon_ATK_up', (22, 22, -1), (14, 14), 6, active=False))
    icons = []
    for kind in range(1, 26):
        icon = over.add(k.sprite('Buff%d' % kind, 'overTimeEffectBig_%d' % kind, (0, 0, -1), (14, 14), 6,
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

    flashing_overlays(max_mp)
    root.comps.append(Comp('Behaviour', (0, S_BUTTON), fields))
    _ = frame
    header = ['# The avatar button of one unit (UIElement/PlayerAvatarPushButton,',
              '# PlayerAvatarPushButtonHandler): a 60 unit square frame with the portrait, the HP and MP',
              '# bars below it, the combo number over it, the heroic-rush glow, the swipe arrow above,',
              '# the flash overlay, one selection effect per element, the formation-buff icon and the',
              '# 25 buff icons. Path ids %d-%d. Written by the battle HUD\'s layout script.' %
              (BUTTON_BASE, BUTTON_BASE + 299)]
    return g.write_prefab(root, BUTTON_BASE, header) + g.script(S_FLASHING, 'FlashingAnimator', 'Battle') + '\n'


DRAG_FIELDS = ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
               '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 0\n  float y 1\n  float z 0\n'
               '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n'
               '  bool repositionClipping 0\n  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n'
               '  int32 showScrollBars 0')


def reward_grid(ui, panel, at, width):
    """The reward grid: five slots a row, 100 apart (BattleRetryListHandler), dragged
    vertically once there are more than three; each slot the reward's icon and quantity."""
    grid = panel.add(Node('RewardGrid', g.vp(at[0], at[1])))
    grid.comp(Comp('Behaviour', (0, g.S_PANEL), g.panel_fields(0, (0, 0, width, 110))))
    item = grid.add(Node('RewardItem', (0, 0, 0), (0.5, 0.5, 1), active=False))
    item.add(k.sprite('Slot', 'reward_slot', (0, 0, 1), (96, 96), 6))
    icon = item.add(ui.texture('Icon', (0, 4, 0), (80, 80), 7))
    qty = item.add(ui.label('Quantity', '', (30, -34, -1), 26, 8))
    item.comp(Comp('Behaviour', (0, S_RETRYITEM), refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
        ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
        ('comp', 'm_texture', icon.comps[0]), ('comp', 'm_qtyLabel', qty.comps[0])])))
    handler = Comp('Behaviour', (0, S_RETRYLIST), refs([
        ('go', 'm_listItemTemplate', item), ('go', 'm_panel', None), ('int', 'm_numItemPerRow', 5),
        ('int', 'm_visibleRow', 2), ('int', 'm_displayWidthSize', 100), ('int', 'm_displayWidthGap', 10)]))
    grid.comp(handler)
    grid.comp(Comp('Behaviour', (0, S_DRAG), DRAG_FIELDS))
    return handler


def write_pause_layer():
    ui = g.Kit(0)

    def button(parent, name, x, y, root, function):
        b = parent.add(ui.button(name, g.vp(x, y), (110, 36), root, function))
        b.add(ui.sprite('Background', 'btn_common_green_3Parts', (0, 0, 0), (110, 36), 4, gacha=False))
        return b, b.add(ui.label('Caption', '', (0, 0, 0), 16, 5))

    def build(panel, root):
        panel.add(ui.sprite('Background', 'panel_bg', g.vp(284, 160), (420, 240), 0, gacha=False, behind=6))
        title = panel.add(ui.label('Title', '', g.vp(284, 70), 22, 5, (1, 0.9, 0.4, 1)))
        gold = panel.add(ui.label('Gold', '', g.vp(284, 105), 16, 5))
        grid = reward_grid(ui, panel, (184, 165), 400)
        _, settings = button(panel, 'SettingsButton', 164, 250, root, 'OnSettingButtonClicked')
        _, cont = button(panel, 'ContinueButton', 284, 250, root, 'OnContinueButtonClicked')
        _, quit_ = button(panel, 'QuitButton', 404, 250, root, 'OnQuitButtonClicked')
        first = lambda n: n.comps[0]
        return [('comp', 'm_valueGold', first(gold)), ('comp', 'm_labelDefeat', first(title)),
                ('comp', 'm_labelContinueBtn', first(cont)), ('comp', 'm_labelQuitBtn', first(quit_)),
                ('comp', 'm_labelSettingBtn', first(settings)), ('comp', 'm_itemList', grid)]

    root = g.layer('BattlePauseMenuLayer', S_PAUSE, True, build)
    return g.write_prefab(root, PAUSE_BASE, [
        '# The in-battle pause layer (UiLayers/BattlePauseMenuLayer, BattlePauseMenuLayerHandler): a',
        '# navy panel over the view\'s centre with the title, the gold obtained so far, the grid of',
        '# the rewards so far (from view point (184, 165), five a row), and the settings (164, 250),',
        '# continue (284, 250) and quit (404, 250) buttons, each sending its handler method to the',
        '# layer\'s root. Path ids %d-%d. Written by the battle HUD\'s layout script.' % (PAUSE_BASE, PAUSE_BASE + 199)])


QUIT_BASE = 54800


def write_quit_layer():
    ui = g.Kit(0)

    def button(parent, name, x, y, root, function):
        b = parent.add(ui.button(name, g.vp(x, y), (110, 36), root, function))
        b.add(ui.sprite('Background', 'btn_common_green_3Parts', (0, 0, 0), (110, 36), 4, gacha=False))
        return b, b.add(ui.label('Caption', '', (0, 0, 0), 16, 5))

    def build(panel, root):
        panel.add(ui.sprite('Background', 'panel_bg', g.vp(284, 160), (440, 260), 0, gacha=False, behind=6))
        title = panel.add(ui.label('Title', '', g.vp(284, 50), 22, 5, (1, 0.9, 0.4, 1)))
        msg = panel.add(ui.label('Message', '', g.vp(284, 80), 14, 5, width=400))
        gold_caption = panel.add(ui.label('GoldCaption', '', g.vp(230, 108), 14, 5))
        gold = panel.add(ui.label('GoldValue', '', g.vp(340, 108), 14, 5, (1, 0.85, 0.3, 1)))
        units = panel.add(ui.label('UnitsCaption', '', g.vp(150, 132), 12, 5, active=False))
        materials = panel.add(ui.label('MaterialsCaption', '', g.vp(284, 132), 12, 5))
        grid = reward_grid(ui, panel, (184, 180), 420)
        _, quit_ = button(panel, 'QuitButton', 214, 258, root, 'OnQuitClicked')
        _, cancel = button(panel, 'CancelButton', 354, 258, root, 'OnCancelClicked')
        first = lambda n: n.comps[0]
        return [('comp', 'm_valueGold', first(gold)), ('comp', 'm_labelTitle', first(title)),
                ('comp', 'm_labelGold', first(gold_caption)), ('comp', 'm_labelMsg', first(msg)),
                ('comp', 'm_labelUnit', first(units)), ('comp', 'm_labelMaterial', first(materials)),
                ('comp', 'm_labelQuitBtn', first(quit_)), ('comp', 'm_labelCancelBtn', first(cancel)),
                ('comp', 'm_unitList', None), ('comp', 'm_itemList', grid)]

    root = g.layer('BattleQuitLayer', S_QUIT, True, build)
    text = g.write_prefab(root, QUIT_BASE, [
        '# The arena\'s give-up layer (UiLayers/BattleQuitLayer, BattleQuitLayerHandler): a navy',
        '# panel over the view\'s centre with the title, the confirmation message, the gold obtained',
        '# so far, the grid of the rewards (from view point (184, 180)), and the quit (214, 258) and',
        '# cancel (354, 258) buttons. Path ids %d-%d. Written by the battle HUD\'s layout script.' %
        (QUIT_BASE, QUIT_BASE + 199)])
    assert g.Writer.last < QUIT_BASE + 200
    return text


# ---------------------------------------------------------------- the HUD of the BattleScene level
HUD_BASE = 54500
HUD_LAYER = 5
# The marks around the HUD's objects in the level's text.
HUD_BEGIN = '# The battle HUD on the root.'
HUD_END = '# The battle manager: the quest battle\'s components, the controller last.'
S_LEVEL_HUD = 215
UI_ROOT, UI_ROOT_TRANSFORM, UI_ROOT_PANEL_TRANSFORM = 50, 51, 61


class LevelKit(g.Kit):
    """Widgets of the level: scripts, font and the battle atlas from the resource file."""

    def sprite(self, name, sprite, pos, size, depth, color=(1, 1, 1, 1), active=True, behind=0):
        n = super().sprite(name, sprite, pos, size, depth, color, True, active, behind)
        n.comps[0].fields = n.comps[0].fields.replace('pptr mAtlas 2 %d' % g.G_ATLAS, 'pptr mAtlas 2 %d' % B_ATLAS)
        return n

    def backdrop(self, name, pos, size, depth, color, behind=4):
        """A flat backdrop on the interface atlas, which also holds the font: its labels
        draw over it by depth, and the battle atlas's sprites, nearer, over both."""
        return super().sprite(name, 'black', pos, size, depth, color, False, True, behind)


ANNOUNCE_BASE = 59000
# The announcements: name, text, colour, seconds, particle colour.
ANNOUNCEMENTS = [('Ready', 'READY', (1, 0.9, 0.4), 0.8, (250, 220, 90)),
                 ('Go', 'GO!', (0.5, 1, 0.5), 0.6, (120, 240, 120)),
                 ('Boss', 'BOSS', (1, 0.35, 0.3), 1.5, (240, 70, 50)),
                 ('Victory', 'VICTORY', (1, 0.85, 0.3), 2.0, (250, 200, 60))]


class HudWriter(Writer):
    """The kit's writer, with particle systems and their renderers."""
    particles = {}

    def emit(self, n, out):
        kinds = {'ParticleSystem': 198, 'ParticleSystemRenderer': 199}
        own = [c for c in n.comps if c.kind in kinds]
        for c in own:
            c.real, c.body, c.kind, c.script, c.fields = c.kind, c.fields, 'Behaviour', (0, 0), ''
        start = len(out)
        super().emit(n, out)
        for c in n.comps:
            if getattr(c, 'disabled', False):
                at = out.index('object %d RiziBehaviour' % c.id, start)
                assert out[at + 2] == '  uint8 m_Enabled 1'
                out[at + 2] = '  uint8 m_Enabled 0'
        for c in own:
            c.kind, c.fields = c.real, c.body
            at = out.index('  pptr second 0 %d' % c.id, start)
            out[at - 1] = '  int32 first %d' % kinds[c.kind]
            head = out.index('object %d RiziBehaviour' % c.id, start)
            stop = head + 1
            while stop < len(out) and not out[stop].startswith('object '):
                stop += 1
            out[head:stop] = ['object %d %s' % (c.id, c.kind), '  pptr m_GameObject 0 %d' % n.id] + c.fields()


def particle_body(seconds, rgb):
    """The demo's particle system as a one-shot burst of small sparks in a colour,
    started by the announcement's task, not on awake."""
    body = g_demo('object 632 ParticleSystem')[1:]
    r, gr, b = rgb
    colour = r | gr << 8 | b << 16 | 255 << 24
    values = {'float lengthInSec': '  float lengthInSec %s' % fmtf(float(seconds)),
              'uint32 randomSeed': '  uint32 randomSeed 5901', 'bool looping': '  bool looping 0',
              'bool prewarm': '  bool prewarm 0', 'bool playOnAwake': '  bool playOnAwake 0'}
    out = []
    for i, line in enumerate(body, 1):
        key = ' '.join(line.split()[:2])
        if key in values:
            line = values.pop(key)
        elif i == 11:
            line = '  float scalar 0.8'     # lifetime
        elif i == 36:
            line = '  float scalar 0.5'     # speed
        elif i == 119:
            line = '  float scalar 0.05'    # size
        elif i in (115, 116):
            line = '  uint32 %s %d' % (line.split()[1], colour)
        out.append(line)
    assert not values
    return out


def g_demo(name):
    sys.path.insert(0, HERE)
    from terrain_prefabs import demo_object
    return demo_object(name)


def announcements(lk):
    """Ready, go, boss and victory: a big label fading out over the seconds of a burst
    of sparks; the HUD plays the particle object's task, which fades the label too."""
    root = Node('Announcements', g.vp(284, 130, -20))
    # A panel of their own: their labels, far nearer than the HUD, stay out of the HUD's
    # font draw call, which would otherwise sort over the bars' buttons.
    root.comp(Comp('Behaviour', (2, g.S_PANEL), g.panel_fields()))
    shader, material = ANNOUNCE_BASE + 190, ANNOUNCE_BASE + 191
    objects = {}
    for name, text, colour, seconds, sparks in ANNOUNCEMENTS:
        holder = root.add(Node(name))
        label = holder.add(lk.label('Label', text, (0, 0, 0), 40, 20, colour + (0,)))
        fade = label.comp(Comp('Behaviour', (2, S_TWEENALPHA),
                        '  int32 method 0\n  int32 style 0\n  int32 m_Curve 2\n  float time 0\n  float value 0\n'
                        '  float inSlope 0\n  float outSlope 1\n  float time 1\n  float value 1\n  float inSlope 1\n'
                        '  float outSlope 0\n  int32 m_PreInfinity 2\n  int32 m_PostInfinity 2\n  bool ignoreTimeScale 0\n'
                        '  align\n  float delay 0\n  float duration %s\n  bool steeperCurves 0\n  align\n'
                        '  int32 tweenGroup 0\n  pptr eventReceiver 0 0\n  string callWhenFinished ""\n'
                        '  float from 1\n  float to 0' % fmtf(float(seconds))))
        fade.disabled = True
        sparks_node = holder.add(Node('Particles'))
        sparks_node.comp(Comp('ParticleSystem', fields=lambda s=seconds, c=sparks: particle_body(s, c)))
        renderer = g_demo('object 633 ParticleSystemRenderer')[1:]
        renderer = ['  pptr data 0 %d' % material if l.startswith('  pptr data 0') else l for l in renderer]
        sparks_node.comp(Comp('ParticleSystemRenderer', fields=lambda r=renderer: r))
        objects[name] = sparks_node
    # Each spark is the art set's white burst, tinted by the particle's colour (the sprites'
    # vertex-colour shader), not a flat square.
    spark = ANNOUNCE_BASE + 192
    shared = ['object %d Shader' % shader, '  string m_Name "BlendVertexColor.shader"',
              '  file m_Script "../sprites/shaders/BlendVertexColor.shader"', '  string m_PathName ""',
              '  int32 m_Dependencies 0', '  bool m_ShaderIsBaked 0', '  align',
              'atlas hud_spark "64 64; spark 0 0 64 64 255 255 255 0 flat image projectiles/whitemissile-impact-3.png"',
              'object %d Texture2D' % spark, '  string m_Name "HudSpark"', '  atlastexture hud_spark',
              'object %d Material' % material, '  string m_Name "HudAnnouncement"', '  pptr m_Shader 0 %d' % shader,
              '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1', '  int32 m_TexEnvs 1',
              '  string first "_MainTex"', '  pptr m_Texture 0 %d' % spark, '  float x 1', '  float y 1',
              '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0']
    return root, objects, shared


def on_layer(node, layer):
    node.layer = layer
    for child in node.children:
        on_layer(child, layer)


def write_level_hud(level_text):
    lk = LevelKit(2)
    hud = Node('BattleHUD')
    hud.comp(Comp('Behaviour', (2, g.S_PANEL), g.panel_fields()))

    def stretched():
        # Scaled across by the screen's width over the view's 568 points (1 at 16:9).
        return Comp('Behaviour', (2, S_STRETCH), lambda: (
            '  pptr uiCamera 0 %d\n  pptr widgetContainer 0 0\n  pptr panelContainer 0 0\n  int32 style 1\n'
            '  float x %.9g\n  float y 1' % (camera.comps[0].id, 1 / 568.0)))

    def button(parent, name, at, size, sprite, function, active=True):
        b = parent.add(lk.button(name, g.vp(*at), size, hud_owner, function, active))
        tint = b.add(lk.sprite('Background', sprite, (0, 0, 0), size, 12))
        b.comp(Comp('Behaviour', (2, S_UIBUTTON),
                    lambda: '  pptr tweenTarget 0 %d\n  color hover 1 1 1 1\n  color pressed 0.8 0.8 0.8 1\n'
                            '  float duration 0.1\n  int32 m_buttonType 0\n  bool m_changelabelclr 0\n  align\n'
                            '  bool m_ToggleOn 1\n  align\n  color disabledColor 0.5 0.5 0.5 1' % tint.id))
        return b

    # The handler sits on the level's UI Root; buttons send their methods there.
    hud_owner = Node('UI Root')
    hud_owner.id = UI_ROOT

    top = hud.add(Node('TopBar'))
    top.add(lk.backdrop('Band', g.vp(284, 16), (568, 32), 0, (0.08, 0.1, 0.22, 0.85)))
    wave = top.add(Node('WaveMarker', g.vp(284, 16)))
    # The wave counter is written when a wave starts ("Wave 1 / 3"); an arena battle has no
    # waves and leaves it empty.
    wave.add(lk.label('Label', '', (0, 0, 0), 14, 14))
    gold = top.add(Node('GoldBar', g.vp(60, 16)))
    gold.add(lk.sprite('Icon', 'icon_gold', (-28, 0, 0), (16, 16), 12))
    gold.add(lk.label('Label', '0', (10, 0, 0), 14, 14, (1, 0.9, 0.4, 1)))
    souls = top.add(Node('UnitBar', g.vp(150, 16)))
    souls.add(lk.sprite('Icon', 'icon_soul', (-28, 0, 0), (16, 16), 12))
    souls.add(lk.label('Label', '0', (10, 0, 0), 14, 14, (0.85, 0.8, 1, 1)))
    coins_at = top.add(Node('CoinCollectionPoint', g.vp(60, 16)))
    boxes_at = top.add(Node('BoxCollectionPoint', g.vp(150, 16)))
    # The menu and combo-list buttons keep their place from the view's top-right corner on
    # every screen (a 4:3 view is narrower than the 568 points the layout is drawn on): an
    # anchor holds their parent on the HUD camera's corner.
    corner = hud.add(Node('TopRightCorner', g.vp(568, 0)))
    # (Their view points less the corner's, (568, 0), as the view points of the corner's children.)
    menu = button(corner, 'MenuButton', (540 - 568 + 284, 24 + 160), (40, 32), 'btn_menu', 'OnMenuButtonPressed')
    combo = button(corner, 'ComboInfoButton', (496 - 568 + 284, 24 + 160), (40, 32), 'btn_combo',
                   'onComboInfoButtonPressed')
    corner.comp(Comp('Behaviour', (2, S_ANCHOR), lambda: (
        '  pptr uiCamera 0 %d\n  pptr widgetContainer 0 0\n  pptr panelContainer 0 0\n  int32 side 4\n'
        '  bool halfPixelOffset 0\n  align\n  bool runOnlyOnce 0\n  align\n  float x 0\n  float y 0\n'
        '  float x 0\n  float y 0' % camera.comps[0].id)))

    bottom = hud.add(Node('BottomBar'))
    bottom.add(lk.backdrop('Band', g.vp(284, 292), (568, 56), 0, (0.08, 0.1, 0.22, 0.75)))
    row_at = g.vp(250, 290)
    back = bottom.add(lk.backdrop('SlotBackground', (row_at[0], row_at[1], 0), (60, 64), 1, (0.3, 0.36, 0.6, 0.8),
                                  behind=3))
    # The cards' row is stretched across the screen's width about the view's middle (its 568
    # points over the screen's), and so are the auto and fast-forward buttons about their
    # corner (below): on a narrower screen the cards, the buttons and the gaps between them
    # shrink together, so that no button lies under a card.
    cards = bottom.add(Node('UnitSlotRow'))
    cards.comp(stretched())
    row = cards.add(Node('UnitSlotButtons', (row_at[0], row_at[1] - 60, -1)))
    # The auto and fast-forward buttons keep their place from the view's bottom-right corner
    # on every screen, as the top buttons do from the top-right one, and slide out with the
    # bar.
    low_corner = bottom.add(Node('BottomRightCorner', g.vp(568, 320)))
    low_corner.comp(stretched())
    # (Their view points less the corner's, (568, 320), as the view points of its children.)
    def cornered(x, y):
        return (x - 568 + 284, y - 320 + 160)
    auto = button(low_corner, 'Auto_button', cornered(540, 290), (48, 30), 'btn_auto', 'onAutoBattleIsClicked')
    auto_on = auto.add(lk.sprite('Selected', 'glow', (0, 0, 0.5), (54, 36), 11, (0.4, 1, 0.4, 0.6), active=False))
    temp_auto = low_corner.add(lk.sprite('TempAuto_button', 'btn_locked', g.vp(*cornered(540, 290), -2), (48, 30), 13,
                                         active=False))
    temp_auto.comp(Comp('BoxCollider', fields=(1, 1)))
    # Held down, the locked stand-ins tell how to unlock their buttons.
    temp_auto.comp(Comp('Behaviour', (2, S_TOOLTIP), '  float m_maxDelayTime 2'))
    ff = button(low_corner, 'FastForward_button', cornered(484, 290), (48, 30), 'btn_fastForward',
                'onFastForwardClicked')
    ff_on = ff.add(lk.sprite('Selected', 'glow', (0, 0, 0.5), (54, 36), 11, (0.4, 1, 0.4, 0.6), active=False))
    # The speed button's stand-in reads as the speed button it stands for, greyed.
    temp_ff = low_corner.add(lk.sprite('TempFastForward_button', 'btn_locked_fastForward', g.vp(*cornered(484, 290), -2),
                                       (48, 30), 13, active=False))
    temp_ff.comp(Comp('BoxCollider', fields=(1, 1)))
    temp_ff.comp(Comp('Behaviour', (2, S_TOOLTIP), '  float m_maxDelayTime 2'))
    # The combo being formed: an element icon per selected unit in a centred row, 71
    # apart and 5 between, under the wave counter.
    indicator = hud.add(Node('ComboIndicator', g.vp(284, 64)))
    icons = []
    for i in range(6):
        icon = indicator.add(lk.sprite('ElementIcon%d' % i, 'element_dark', (0, 0, 0), (32, 32), 12, active=False))
        icon.comp(Comp('Behaviour', (2, S_ELEMENTICON), ''))
        icons.append(icon)
    combo_handler = indicator.comp(Comp('Behaviour', (2, S_COMBO), refs([
        ('float', 'm_interval', 5), ('complist', 'm_comboIndicationList', icons)])))
    # The bars and the top buttons slide out of the view, each past its own edge, while a
    # heroic rush plays, and back in after it (none slides at the start).
    # The top buttons stand 8 points below the view's edge: moved by their own height they
    # would leave a stub, so they go to a place past the edge (local y 180) instead.
    # The anchor places the corner once, at the start: the bar then carries it when it slides.
    low_corner.comp(Comp('Behaviour', (2, S_ANCHOR), lambda: (
        '  pptr uiCamera 0 %d\n  pptr widgetContainer 0 0\n  pptr panelContainer 0 0\n  int32 side 6\n'
        '  bool halfPixelOffset 0\n  align\n  bool runOnlyOnce 1\n  align\n  float x 0\n  float y 0\n'
        '  float x 0\n  float y 0' % camera.comps[0].id)))
    # The gold and unit counters keep their place from the view's top-left corner, placed
    # once at the start: the bar then carries them.
    for held in (gold, souls):
        held.comps.append(widget_prefabs.edge_anchor(hud.comps[0], 'TopLeft', held.pos, 1, once=True))
    for node, direction, past in ((top, 0, None), (bottom, 1, None), (menu, 0, 180), (combo, 0, 180),
                                  (indicator, 0, None)):
        node.comp(Comp('Behaviour', (2, S_SLIDE),
                       '  int32 m_slideOnStart 0\n  bool m_useWidgetBound %d\n  align\n  vector3 m_offset 0 %d 0\n'
                       '  int32 m_directionFrom %d\n  float m_delay 0\n  bool m_playSound 1\n  align'
                       % (1 if past is None else 0, past or 0, direction)))
    proceed = hud.add(Node('ProceedButton', g.vp(520, 160), active=False))
    proceed.comp(Comp('BoxCollider', fields=(60, 60)))
    proceed.comp(Comp('Behaviour', (2, g.S_BUTTONACTION),
                      '  pptr m_target 0 %d\n  string m_functionName "onProceedClick"\n  int32 m_trigger 0\n'
                      '  bool m_includeChildren 0\n  align' % UI_ROOT))
    proceed.add(lk.sprite('Arrow', 'swipe_arrow', (0, 0, 0), (24, 36), 12))
    announce, announced, announce_shared = announcements(lk)
    on_layer(hud, HUD_LAYER)
    on_layer(announce, HUD_LAYER)

    camera = Node('HUDCamera', (0, 0, -5))
    camera.comp(Comp('Camera', fields=g.camera_fields(3, 3, 1 << HUD_LAYER)))
    camera.comp(Comp('Behaviour', (2, g.S_CAMERA),
                     g.UICAMERA_FIELDS.replace('int32 eventReceiverMask -1', 'int32 eventReceiverMask %d' %
                                               (1 << HUD_LAYER))))
    camera.comps[0].fields = camera.comps[0].fields.replace('orthographicSize 1', 'orthographicSize 1')

    w = HudWriter(HUD_BASE)
    w.assign(hud)
    w.assign(camera)
    assert Writer.last < HUD_BASE + 300, Writer.last
    HudWriter(ANNOUNCE_BASE).assign(announce)
    assert Writer.last < ANNOUNCE_BASE + 190, Writer.last
    hud.add(announce)
    # The HUD hangs under the level's UI Root beside its panel.
    hud_parent = Node('UI Root')
    hud_parent.tid = UI_ROOT_TRANSFORM
    hud.parent = hud_parent

    handler = refs([('go', 'm_waveMarkerObj', wave), ('go', 'm_bossMakerObj', announced['Boss']),
                    ('go', 'm_readyObj', announced['Ready']), ('go', 'm_goObj', announced['Go']),
                    ('go', 'm_victoryObj', announced['Victory']), ('go', 'm_proceedButton', proceed),
                    ('go', 'm_menuBtnObj', menu), ('go', 'm_comboInfoButton', combo), ('go', 'm_goldBarObj', gold),
                    ('go', 'm_unitBarObj', souls), ('go', 'm_coinCollectionPoint', coins_at),
                    ('go', 'm_boxCollectionPoint', boxes_at), ('go', 'm_autoButtonSelectedEffect', auto_on),
                    ('go', 'm_fastForwardSelectedEffect', ff_on), ('go', 'm_unitSlotBtnRootObj', row),
                    ('go', 'm_slotButtonBackGround', back), ('go', 'm_autoBtnObj', auto),
                    ('go', 'm_tempautoBtnObj', temp_auto), ('go', 'm_fastforwardBtnObj', ff),
                    ('go', 'm_tempfastforwardBtnObj', temp_ff)])()
    # The avatar scale's struct is not a stored type: its values come from construction.
    handler += '\n  int32 m_avatarScaleEaseType 30\n'
    handler += refs([('go', 'm_bottomBar', bottom), ('go', 'm_topBar', top), ('comp', 'm_comboIndicator', combo_handler)])()
    out = [HUD_BEGIN,
           '# The battle HUD (BattleMenuHandler on the UI Root, its widgets under "BattleHUD" on layer %d,' % HUD_LAYER,
           '# drawn and touched through "HUDCamera" over the battle cameras): the top band with the',
           '# wave counter (284, 16), gold (60, 16) and units (150, 16), the menu (540, 24) and combo',
           '# list (496, 24) buttons; the bottom band with the avatar row centred at (250, 290), the',
           '# fast-forward (484, 290) and auto (540, 290) buttons and their locked stand-ins; the',
           '# proceed arrow (520, 160); the ready, go, boss and victory announcements (particle bursts',
           '# under fading labels, path ids %d-%d). Path ids %d-%d. Written by the battle HUD\'s layout' %
           (ANNOUNCE_BASE, ANNOUNCE_BASE + 199, HUD_BASE, HUD_BASE + 299), '# script.',
           'object 53 RiziBehaviour', '  pptr m_GameObject 0 %d' % UI_ROOT, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 %d' % S_LEVEL_HUD, '  string m_Name ""', handler.rstrip('\n')]
    w.emit(hud, out)
    w.emit(camera, out)
    out += announce_shared
    block = '\n'.join(out) + '\n'
    begin, end = level_text.index(HUD_BEGIN), level_text.index(HUD_END)
    text = level_text[:begin] + block + level_text[end:]
    # The UI Root's transform lists the HUD after its panel.
    head = 'object %d Transform\n' % UI_ROOT_TRANSFORM
    at = text.index(head)
    stop = text.index('  pptr m_Father', at)
    children = '  int32 m_Children 2\n  pptr data 0 %d\n  pptr data 0 %d\n' % (UI_ROOT_PANEL_TRANSFORM, hud.tid)
    part = text[at:stop]
    part = part[:part.index('  int32 m_Children')] + children
    return text[:at] + part + text[stop:]


def camera_under_root(level, ui_root_transform, ui_root_panel_transform, root_height=320):
    """The level with its HUD camera hung under its UI Root, after the root's panel and the
    HUD: the tutorial's touch box finds the camera that draws a control among the objects
    under the control's root. A camera's view ignores its scale, so under the root's scale
    (2 / `root_height`) it stands back by 5 / that scale, 5 in the world as before."""
    cam = re.search(r'object (\d+) GameObject\n  int32 m_Component \d+\n  int32 first 4\n  pptr second 0 (\d+)\n'
                    r'(?:  .*\n)*?  string m_Name "HUDCamera"', level)
    cam_tid = int(cam.group(2))
    head = 'object %d Transform\n' % cam_tid
    at = level.index(head)
    stop = level.index('  pptr m_Father 0 0\n', at)
    level = level[:stop] + '  pptr m_Father 0 %d\n' % ui_root_transform + level[stop + len('  pptr m_Father 0 0\n'):]
    part = level[at:stop]
    back = '%g' % (-5 * root_height / 2.0)
    level = level[:at] + part.replace('  vector3 m_LocalPosition 0 0 -5\n', '  vector3 m_LocalPosition 0 0 %s\n' % back,
                                      1) + level[stop:]
    root = 'object %d Transform\n' % ui_root_transform
    at = level.index(root)
    old = '  int32 m_Children 2\n  pptr data 0 %d\n' % ui_root_panel_transform
    assert level.index(old, at) < level.index('  pptr m_Father', at)
    level = level.replace(old, '  int32 m_Children 3\n  pptr data 0 %d\n' % ui_root_panel_transform, 1)
    data_end = level.index('  pptr m_Father', at)
    return level[:data_end] + '  pptr data 0 %d\n' % cam_tid + level[data_end:]


def save(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        f.write(text)


save('content/game/prefabs/Atlases/BattleAtlas.txt', write_atlas())
save('content/game/prefabs/UIElement/PlayerAvatarPushButton.txt', write_button())
save('content/game/prefabs/UiLayers/BattlePauseMenuLayer.txt', write_pause_layer())
save('content/game/prefabs/UiLayers/BattleQuitLayer.txt', write_quit_layer())
level = os.path.join(ROOT, 'content/game/BattleScene.txt')
save('content/game/BattleScene.txt',
     camera_under_root(write_level_hud(open(level).read()), UI_ROOT_TRANSFORM, UI_ROOT_PANEL_TRANSFORM))
