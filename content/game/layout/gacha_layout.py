#!/usr/bin/env python3
# Writes the summoning screens' content texts from one layout: the gacha atlas with the
# summoning scripts (content/game/prefabs/Atlases/GachaAtlas.txt), the type menu
# (prefabs/UiLayers/GachaUILayer.txt), the summon popup (GachaSelectPopup.txt), the
# result layer (GachaUnitDetail.txt), the star row (prefabs/UIElement/GachaStarRow.txt),
# the summoning screen as a popup (UiLayers/GachaScreenScene.txt) and the GachaScreen level
# (GachaScreen.txt). Run from the repository's root after
# editing a position, a sprite or a reference: python3 content/game/layout/gacha_layout.py
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'

import widget_prefabs  # noqa: E402
from widget_prefabs import (FONT, S_ATLAS, S_BUTTONACTION, S_BUTTONSOUND, S_CAMERA, S_LABEL, S_PANEL,  # noqa: E402,F401
                            S_ROOT, S_SLICED, S_SPRITE, S_TEXTURE, UICAMERA_FIELDS, WIDGET_SHADER, Comp, Node,
                            Writer, camera_fields, fmtf, layer, panel_fields, refs, script, vp, write_prefab)

# The gacha atlas file's block: the atlas and the summoning scripts.
BASE = 28000
G_TEXTURE, G_MATERIAL, G_ATLAS = BASE + 2, BASE + 3, BASE + 5
(S_SCENE, S_POPUP, S_MENU, S_DETAIL, S_STRIP, S_STARLIST, S_STARITEM, S_DRAG,
 S_UNITLIST, S_UNITITEM) = range(BASE + 10, BASE + 20)
(S_CHESTITEM, S_UNITPOPUP, S_MENULIST, S_MENUITEM, S_UIBUTTON, S_RARITY) = range(BASE + 20, BASE + 26)
(S_ANIMLIST, S_ANIMOBJECT, S_SPRITEANIM, S_FRAMEPLAYER) = range(BASE + 26, BASE + 30)
(S_RESULTGRID, S_RESULTICON) = range(BASE + 30, BASE + 32)

GACHA_CELLS = [
    # name x y w h r g b [flat|oval|label ...]; the lights and the swirl drawn large over the
    # view (the flash, the glow, the chest's opening light, the swirl over a card, the light
    # behind a result) and the portal's stone floor have large cells of their own below the
    # first 256 rows, so that they stay soft when stretched.
    ('gacha_panel', 0, 0, 64, 64, 40, 30, 80), ('btn_regular', 64, 0, 64, 48, 220, 160, 40),
    ('btn_premium', 128, 0, 64, 48, 60, 170, 240), ('btn_summon', 192, 0, 64, 32, 60, 170, 80),
    ('btn_free', 192, 32, 64, 32, 240, 210, 40), ('btn_close', 0, 64, 32, 32, 200, 60, 60),
    ('gacha_star', 32, 64, 32, 32, 250, 210, 40, 'star'), ('portal_ring', 64, 64, 64, 64, 150, 80, 230, 'label Portal'),
    ('portal_chest', 128, 64, 48, 40, 150, 95, 45, 'label Chest'), ('portal_flash', 128, 256, 64, 64, 255, 255, 255, 'oval'),
    ('portal_floor', 0, 480, 256, 32, 30, 70, 80, 'hex terrain/cave/flagstones-dark.png pad 0'), ('result_slot', 0, 128, 48, 48, 70, 70, 90),
    ('portal_shake', 192, 256, 64, 64, 200, 120, 255, 'oval'),
    ('frame_regular', 64, 128, 48, 48, 150, 110, 40), ('frame_premium', 112, 128, 48, 48, 40, 90, 160),
    ('frame_epic', 160, 128, 48, 48, 130, 40, 150), ('card_back', 208, 128, 48, 48, 60, 50, 100),
    ('sunburst', 0, 384, 96, 96, 255, 220, 90, 'flat'), ('badge_new', 32, 176, 32, 16, 230, 60, 60, 'label NEW'),
    ('badge_shard', 32, 192, 32, 16, 120, 200, 240), ('chest_closed', 64, 176, 48, 40, 150, 95, 45,
                                                                    'label Chest'),
    ('card_fx', 0, 256, 128, 128, 180, 140, 255, 'label Swirl'), ('fx_open', 128, 320, 64, 64, 255, 240, 180, 'oval'),
    ('icon_symbol_earth', 176, 176, 16, 16, 90, 170, 60, 'label E'), ('icon_symbol_air', 192, 176, 16, 16, 180, 230, 230,
                                                                      'label A'),
    ('icon_symbol_fire', 208, 176, 16, 16, 230, 80, 40, 'label F'), ('icon_symbol_water', 224, 176, 16, 16, 50, 110, 230,
                                                                     'label W'),
    ('icon_symbol_dark', 240, 176, 16, 16, 90, 40, 120, 'label D'), ('icon_symbol_light', 176, 192, 16, 16, 250, 240, 150,
                                                                     'label L'),
    ('card_star', 192, 192, 16, 16, 250, 210, 40, 'star'),
    # The prices' currencies (pictures of the art set: content/game/art/interface.txt).
    ('icon_gold', 208, 192, 16, 16, 240, 200, 40), ('icon_gem', 224, 192, 16, 16, 60, 170, 240),
]

# The containers' frames: a start sprite ("0001"), three opening frames ("01" to "03")
# lighter each, and for the two chests three "shake" frames, 16 pixels each.
CONTAINER_COLOURS = [('Honor00', (150, 95, 45)), ('heroic00', (60, 110, 200)), ('egg_honor', (230, 220, 180)),
                     ('egg_heroic', (190, 220, 250)), ('orb_honor', (240, 180, 60)), ('orb_heroic', (150, 90, 240))]


def container_cells():
    names = []
    for prefix, rgb in CONTAINER_COLOURS:
        names.append((prefix + '0001', rgb))
        for i in range(1, 4):
            names.append(('%s%02d' % (prefix, i), tuple(min(255, c + 30 * i) for c in rgb)))
        if prefix in ('Honor00', 'heroic00'):
            for i in range(1, 4):
                names.append(('shake%s%04d' % (prefix, i), tuple(max(0, c - 25 * i) for c in rgb)))
    cells = []
    for n, (name, rgb) in enumerate(names):
        cells.append((name, 16 * (n % 16), 208 + 16 * (n // 16), 16, 16) + rgb)
    assert 208 + 16 * ((len(names) - 1) // 16) + 16 <= 256
    return cells


GACHA_CELLS += container_cells()


def atlas_line():
    parts = ['256 512']
    for c in GACHA_CELLS:
        s = '%s %d %d %d %d %d %d %d 255' % c[:8]
        if len(c) > 8:
            s += ' ' + c[8]
        parts.append(s)
    return 'atlas gacha "%s"' % '; '.join(parts)


def write_atlas():
    b = BASE
    out = ['# The summoning screens\' atlas (Atlases/GachaAtlas): a cell per sprite of the',
           '# summoning scene, its type menu, summon popup, result layer and star row, one hue',
           '# per role (panels, the regular and premium types, the summon and free buttons,',
           '# close, stars, the portal\'s ring, chest, flash and floor, result slots), the chest,',
           '# egg and orb containers\' start, opening and shake frames, and the',
           '# summoning scripts the prefabs and the GachaScreen level share. Path ids %d-%d.' % (b, b + 99),
           '# Written by the summoning screens\' layout script.',
           'object %d GameObject' % b, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % (b + 1),
           '  int32 first 114', '  pptr second 0 %d' % G_ATLAS, '  uint32 m_Layer 0', '  string m_Name "GachaAtlas"',
           '  uint16 m_Tag 0', '  bool m_IsActive 1',
           'object %d Transform' % (b + 1), '  pptr m_GameObject 0 %d' % b, '  quaternion m_LocalRotation 0 0 0 1',
           '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1', '  int32 m_Children 0',
           '  pptr m_Father 0 0',
           atlas_line(),
           'object %d Texture2D' % G_TEXTURE, '  string m_Name "GachaAtlas"', '  atlastexture gacha',
           'object %d Material' % G_MATERIAL, '  string m_Name "GachaAtlas"', '  pptr m_Shader 0 %d' % WIDGET_SHADER,
           '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1', '  int32 m_TexEnvs 1',
           '  string first "_MainTex"', '  pptr m_Texture 0 %d' % G_TEXTURE, '  float x 1', '  float y 1',
           '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0',
           'object %d RiziBehaviour' % G_ATLAS, '  pptr m_GameObject 0 %d' % b, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 %d' % S_ATLAS, '  string m_Name ""', '  pptr material 0 %d' % G_MATERIAL,
           '  atlassprites gacha', '  int32 mCoordinates 0', '  float mPixelSize 1', '  pptr mReplacement 0 0',
           script(S_SCENE, 'GachaScreenSceneHandler'), script(S_POPUP, 'GachaSummonPopup'),
           script(S_MENU, 'GachaTypeSelectLayerHandler'), script(S_DETAIL, 'GachaUnitDetailHandler'),
           script(S_STRIP, 'UIGachaResult'), script(S_STARLIST, 'GachaStarListHandler'),
           script(S_STARITEM, 'GachaStarItemHandler'), script(S_DRAG, 'MXDraggablePanel', 'UI'),
           script(S_UNITLIST, 'GachaUnitListHandler'), script(S_UNITITEM, 'GachaUnitListItem'),
           script(S_CHESTITEM, 'GachaChestItem'), script(S_UNITPOPUP, 'GachaUnitPopupHandler'),
           script(S_MENULIST, 'GachaTypeMenuListHandler'), script(S_MENUITEM, 'GachaTypeMenuListItem'),
           script(S_UIBUTTON, 'UIButton', 'Widgets', 'MorvaKits.dll'), script(S_RARITY, 'UnitRarityControlNew', 'UI'),
           script(S_ANIMLIST, 'GachaAnimationListhandler'), script(S_ANIMOBJECT, 'GachaAnimationObject'),
           script(S_SPRITEANIM, 'UISpriteAnimation', 'Widgets', 'MorvaKits.dll'),
           script(S_FRAMEPLAYER, 'MorvaSpriteAnimationHandler', 'Battle'),
           script(S_RESULTGRID, 'GachaResultListHandler'), script(S_RESULTICON, 'GachaResultListItemHandler')]
    return '\n'.join(out) + '\n'


class Kit(widget_prefabs.Kit):
    """The shared widget builders on the gacha atlas; a sprite with `gacha=False` takes the
    interface atlas of resources.assets."""

    def __init__(self, res):
        super().__init__(res, G_ATLAS)

    def sprite(self, name, sprite, pos, size, depth, color=(1, 1, 1, 1), gacha=True, active=True, behind=3):
        return super().sprite(name, sprite, pos, size, depth, color, gacha, active, behind)


k = Kit(0)
first = lambda n: n.comps[0]


def button_with(parent, name, sprite, x, y, w, h, root, function, caption='', price=None, active=True,
                currency=None):
    b = parent.add(k.button(name, vp(x, y), (w, h), root, function, active))
    b.add(k.sprite('Background', sprite, (0, 0, 0), (w, h), 4))
    cap = b.add(k.label('Caption', caption, (0, 8 if price is not None else 0, 0), 14, 5))
    pr = b.add(k.label('Price', price, (0, -10, 0), 13, 5, (1, 0.95, 0.6, 1))) if price is not None else None
    if currency:
        # The currency the price is paid in, left of the price.
        b.add(k.sprite('Currency', currency, (-38, -10, 0), (14, 14), 6))
    return b, cap, pr


# ---------------------------------------------------------------- type menu
def controller(pid, name, states):
    """An animator controller of one layer whose states have no clip."""
    return ['object %d AnimatorController' % pid, '  string m_Name "%s"' % name,
            '  animatorcontroller "layer Base; %s"' % '; '.join('state ' + st for st in states)]


def toggled(b, tint=None):
    """Makes `b` a button with a toggled collider (UIButton) whose colour tween tints a
    widget that keeps its look (white over white, by default an empty label that draws
    nothing, added after the button's own widgets), so that the panel's fade alone
    decides what shows."""
    if tint is None:
        tint = b.add(k.label('Tint', '', (0, 0, 0), 14, 5))
    b.comp(Comp('Behaviour', (0, S_UIBUTTON),
                lambda: '  pptr tweenTarget 0 %d\n  color hover 1 1 1 1\n  color pressed 0.8 0.8 0.8 1\n'
                        '  float duration 0.1\n  int32 m_buttonType 0\n  bool m_changelabelclr 0\n  align\n'
                        '  bool m_ToggleOn 1\n  align\n  color disabledColor 1 1 1 1' % tint.id))
    return b


def write_menu():
    def build(panel, root):
        panel.add(k.label('Title', 'Choose a summon', vp(284, 40), 18, 5, (1, 0.9, 0.4, 1)))
        # The way home: the handler's close, as the device's back key.
        back = panel.add(k.button('BackButton', vp(46, 40), (76, 32), root, 'OnCloseBtnClicked', sound=False))
        back.add(k.label('Caption', '< Back', (0, 0, 0), 16, 5, (0.6, 0.85, 1, 1)))
        menu = panel.add(Node('Menu'))
        clip = menu.add(Node('MenuList', vp(284, 170)))
        clip.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (0, 0, 568, 300))))
        drag = clip.comp(Comp('Behaviour', (0, S_DRAG), ''))
        row = clip.add(Node('RowTemplate', active=False))
        item = Comp('Behaviour', (0, S_MENUITEM))
        row.comp(item)
        # Row 0's centre lies at view x 181.5 and row 1's at 386.5 (rows 205 apart, centred), so
        # both cards stay inside the narrowest screen's 426.7 points (view x 71-497).
        frames, buttons = [], []
        for kind, sprite, bx, caption in (('Regular', 'frame_regular', 6, 'Regular'),
                                          ('Premium', 'frame_premium', -4, 'Premium'),
                                          ('Epic', 'frame_epic', 0, 'Epic')):
            f = row.add(Node('Frame' + kind, active=False))
            f.add(k.sprite('Card', sprite, (0, 10, 0), (190, 210), 2, behind=5))
            b = f.add(k.button('SummonButton', (bx, -80, 0), (140, 44), row, 'OnGachaClicked'))
            b.add(k.sprite('Background', 'btn_summon', (0, 0, 0), (140, 44), 4))
            toggled(b, b.add(k.label('Caption', caption, (0, 0, 0), 14, 5)))
            frames.append(f)
            buttons.append(b)
        desc = row.add(k.label('Desc', '', (0, 70, 0), 13, 5, (0.9, 0.9, 1, 1), width=176))
        featured = row.add(k.label('Featured', '', (0, 70, 0), 13, 5, (1, 0.85, 0.5, 1), active=False, width=176))
        timer_caption = row.add(k.label('TimerCaption', '', (0, 20, 0), 13, 5, (0.8, 0.85, 1, 1), active=False))
        timer_value = row.add(k.label('TimerValue', '', (0, 0, 0), 16, 5, (1, 1, 0.4, 1), active=False))
        free_now = row.add(k.label('FreeNow', '', (0, 10, 0), 15, 5, (1, 0.85, 0.2, 1), active=False))
        item.fields = refs([
            ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
            ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0),
            ('go', 'm_titleSprite', None), ('comp', 'm_labelDesc', first(desc)), ('go', 'm_labelCurrency', None),
            ('go', 'm_valueCurrency', None), ('comp', 'm_labelFreeTimer', first(timer_caption)),
            ('comp', 'm_labelFreeSummonNow', first(free_now)), ('comp', 'm_valueTimer', first(timer_value)),
            ('comp', 'm_labelFeatured', first(featured)), ('complist', 'm_gachaFrame', frames),
            ('go', 'm_honorButton', buttons[0]), ('go', 'm_premiumButton', buttons[1]), ('go', 'm_epicButton', buttons[2]),
            ('complist', 'm_featuredHeroes', []), ('go', 'm_guiMenuSlide', None), ('go', 'm_gachaButtonSprite', None),
            ('go', 'm_gachaSummonLabel', None)])
        lst = Comp('Behaviour', (0, S_MENULIST), refs([('go', 'm_listItemTemplate', row), ('comp', 'm_panel', drag),
                                                       ('int', 'm_displayW', 200), ('int', 'm_gapW', 5)]))
        clip.comp(lst)
        # The summon captions belong to the summon popup's buttons: none on this layer.
        return [('comp', 'm_panel', first(panel)), ('comp', 'm_gachaTypeMenuListHandler', lst),
                ('go', 'm_gachaMenuPanel', menu), ('comp', 'm_premiumBtnLabel', None),
                ('comp', 'm_singleSummonBtnLabel', None), ('comp', 'm_multiSummonBtnLabel', None)]
    root = layer('GachaUILayer', S_MENU, True, build)
    text = write_prefab(root, 28400, [
        '# The gacha type menu (UiLayers/GachaUILayer, GachaTypeSelectLayerHandler): the layer\'s',
        '# panel faded in at start, its back button at view point (46, 40) (the handler\'s',
        '# OnCloseBtnClicked: home, as the device\'s back key), the menu panel with its list (GachaTypeMenuListHandler on a',
        '# panel clipped to the view, with its draggable panel) and the row template',
        '# (GachaTypeMenuListItem): the regular, premium and epic frames, each with its summon',
        '# button (row 0\'s at view point (187.5, 250), row 1\'s at (382.5, 250)), the description,',
        '# the featured text and the free-summon timer labels.',
        '# Path ids 28400-28499. Written by the summoning screens\' layout script.'])
    assert Writer.last < 28500, Writer.last
    return text


# ---------------------------------------------------------------- summon popup
def write_popup():
    def build(panel, root):
        panel.add(k.sprite('Background', 'gacha_panel', vp(284, 165), (460, 250), 0, behind=6))
        title = panel.add(k.label('Title', '', vp(284, 62), 20, 5, (1, 0.9, 0.4, 1)))
        tip = panel.add(k.label('Tip', '', vp(284, 205), 14, 5, (0.8, 0.85, 1, 1), width=400))
        timer_caption = panel.add(k.label('TimerCaption', '', vp(240, 110), 14, 5, pivot=5, active=False))
        timer_value = panel.add(k.label('TimerValue', '', vp(250, 110), 14, 5, pivot=3, active=False))
        free_now = panel.add(k.label('FreeNow', '', vp(284, 110), 16, 5, (1, 0.85, 0.2, 1), active=False))
        close, _, _ = button_with(panel, 'CloseButton', 'btn_close', 540, 30, 32, 32, root, 'OnCloseClicked', 'X')
        groups = {}
        for group in ('Regular', 'Premium', 'Epic'):
            g = panel.add(Node(group, active=(group == 'Regular')))
            groups[group] = g
        r, p, e = groups['Regular'], groups['Premium'], groups['Epic']
        # The prices carry their currency's symbol in their text (" {C}", " {G}"): no picture
        # beside them.
        rs, rs_cap, rs_price = button_with(r, 'SingleButton', 'btn_summon', 190, 250, 150, 46, root,
                                           'OnSingleClicked', '', '', active=False)
        rf, rf_cap, _ = button_with(r, 'FreeButton', 'btn_free', 190, 250, 150, 46, root, 'OnSingleClicked', '',
                                    active=False)
        rm, rm_cap, rm_price = button_with(r, 'MultipleButton', 'btn_summon', 380, 250, 150, 46, root,
                                           'OnMultipleClicked', '', '')
        ps, ps_cap, ps_price = button_with(p, 'SingleButton', 'btn_summon', 190, 250, 150, 46, root,
                                           'OnSingleClicked', '', '', active=False)
        pf, pf_cap, _ = button_with(p, 'FreeButton', 'btn_free', 190, 250, 150, 46, root, 'OnSingleClicked', '',
                                    active=False)
        pm, pm_cap, pm_price = button_with(p, 'MultipleButton', 'btn_summon', 380, 250, 150, 46, root,
                                           'OnMultipleClicked', '', '')
        em, em_cap, em_price = button_with(e, 'MultipleButton', 'btn_summon', 380, 250, 150, 46, root,
                                           'OnMultipleClicked', '', '')
        weekly = e.add(k.label('WeeklyHeroes', '', vp(190, 150), 12, 5))
        daily = e.add(k.label('DailyHeroes', '', vp(380, 150), 12, 5))
        return [('go', 'm_honorSummonButtonsRoot', r), ('go', 'm_premiumSummonButtonsRoot', p),
                ('go', 'm_epicSummonButtonsRoot', e), ('go', 'm_honorSingleButton', rs),
                ('go', 'm_premiumSingleButton', ps), ('go', 'm_honorFreeButton', rf), ('go', 'm_premiumFreeButton', pf),
                ('comp', 'm_honorFreeLabel', first(rf_cap)), ('comp', 'm_premiumFreeLabel', first(pf_cap)),
                ('comp', 'm_summonTitleText', first(title)), ('comp', 'm_labelFreeTimer', first(timer_caption)),
                ('comp', 'm_labelFreeSummonNow', first(free_now)), ('comp', 'm_valueFreeTimer', first(timer_value)),
                ('comp', 'm_multipleSummonTipText', first(tip)),
                ('comp', 'm_honorSingleSummonLabel', first(rs_cap)), ('comp', 'm_honorMultipleSummonLabel', first(rm_cap)),
                ('comp', 'm_honorSingleCurrencyValue', first(rs_price)),
                ('comp', 'm_honorMultipleCurrencyValue', first(rm_price)),
                ('comp', 'm_premiumSingleSummonLabel', first(ps_cap)),
                ('comp', 'm_premiumMultipleSummonLabel', first(pm_cap)),
                ('comp', 'm_premiumSingleCurrencyValue', first(ps_price)),
                ('comp', 'm_premiumMultipleCurrencyValue', first(pm_price)),
                ('comp', 'm_epicMultipleSummonLabel', first(em_cap)),
                ('comp', 'm_epicMultipleCurrencyValue', first(em_price)), ('go', 'm_panelAnimatedRoot', panel),
                ('comp', 'm_weeklyHeroesLabel', first(weekly)), ('comp', 'm_dailyHeroesLabel', first(daily)),
                ('float', 'm_animationDuration', 0.5)]
    root = layer('GachaSelectPopup', S_POPUP, True, build)
    return write_prefab(root, 28100, [
        '# The summon popup (UiLayers/GachaSelectPopup, GachaSummonPopup): a purple panel with the',
        '# title, the free-summon timer (caption and value) or the free-now caption, the tip, and',
        '# the regular, premium and epic button groups: single or free over view point (190, 250),',
        '# multiple over (380, 250), each with its caption and price; close at (540, 30).',
        '# Path ids 28100-28399. Written by the summoning screens\' layout script.'])


# ---------------------------------------------------------------- result layer
DETAIL_BASE, DETAIL_CONTROLLER = 51000, 51499
POPUP_BASE, POPUP_CONTROLLER = 51500, 51699
CHEST_STATES = ['Closed', 'XY_4testing', 'XY_gacha_10_3']
SWIRL_STATES = ['Idle', 'card_swirl', 'card_swirl2'] + [
    'card_swirl_%s%s' % (e, suffix) for e in ('earth', 'air', 'fire', 'water', 'dark', 'light') for suffix in ('', '2')]


# The result cards' star rows take their path ids from a block of their own, beside the
# result layer's (whose block they would overflow).
DETAIL_STARS_BASE, DETAIL_STARS_LAST = 51700, 51999


def stars(parent, pos, spacing=14, size=12, ids=None):
    """A star row (UnitRarityControlNew): stars 'size' wide, 'spacing' apart, under the row's
    root; the template star is a node holding its sprite, so that a clone set to scale 1
    keeps the sprite's own size. With 'ids' (a Writer) the row's root and star take their
    path ids from it."""
    n = parent.add(Node('Stars', pos))
    root = n.add(Node('StarRoot'))
    star = n.add(Node('Star', active=False))
    star.add(k.sprite('Sprite', 'card_star', (0, 0, 0), (size, size), 8))
    if ids is not None:
        ids.assign(root)
        ids.assign(star)
    c = n.comp(Comp('Behaviour', (0, S_RARITY), refs([('go', 'm_starListRoot', root), ('go', 'm_starobj', star),
                                                      ('int', 'm_gap', spacing - size), ('int', 'm_starW', size)])))
    return n, c


def result_card(parent, name, pos, star_ids=None):
    """A result card under its chest: frame, icon, name, stars, quantity, sunburst, badge."""
    card = parent.add(Node(name, pos))
    # The sunburst frames the card evenly, behind it.
    card.add(k.sprite('Sunburst', 'sunburst', (0, 0, 0), (58, 70), 5, (1, 1, 1, 0.8), active=False, behind=4))
    card.add(k.sprite('Frame', 'card_back', (0, 0, 0), (50, 62), 6))
    icon = card.add(k.texture('Icon', (0, 6, 0), (38, 38), 7))
    name_label = card.add(k.label('Name', '', (0, -26, 0), 9, 8, width=70))
    # The count under the picture's corner, above the name (not on the picture).
    quantity = card.add(k.label('Quantity', '', (19, -17, 0), 9, 9, (1, 1, 0.6, 1), active=False))
    # The new badge on the frame's top edge, over the picture's corner and nearer than it.
    badge = card.add(k.sprite('New', 'badge_new', (-14, 29, -1), (28, 12), 9, active=False))
    star_node, star_comp = stars(card, (-14, 30, 0), 9, ids=star_ids)
    comp = card.comp(Comp('Behaviour', (0, S_CHESTITEM), refs([
        ('comp', 'm_gachaTexture', first(icon)), ('comp', 'm_quantityLabel', first(quantity)),
        ('comp', 'm_gachaItemNameLabel', first(name_label)), ('go', 'm_sunburstObject', card.children[0]),
        ('comp', 'm_gachaItemRarity', star_comp), ('go', 'm_newItemIconObject', badge)])))
    return comp


def chest(parent, name, pos):
    n = parent.add(Node(name, pos, active=False))
    n.add(k.sprite('Chest', 'chest_closed', (0, 0, 0), (56, 46), 4, behind=5))
    n.comp(Comp('Animator', fields=DETAIL_CONTROLLER))
    return n


def write_detail():
    star_ids = Writer(DETAIL_STARS_BASE, DETAIL_STARS_LAST)

    def build(panel, root):
        # The panel reaches below the buttons along its bottom (view rows 25 to 306).
        panel.add(k.sprite('Background', 'gacha_panel', vp(284, 165.5), (540, 281), 0, behind=6))
        panel.add(k.label('Title', 'Summon results', vp(284, 36), 18, 5, (1, 0.9, 0.4, 1)))
        fx = []
        for name in ('FxSingleOpen', 'FxMultipleOpen'):
            f = panel.add(Node(name, vp(284, 150), active=False))
            burst = f.add(Node('Burst'))
            burst.comp(Comp('SpriteRenderer'))
            fx.append(f)
        single = chest(panel, 'SingleChest', vp(284, 150))
        single_card = result_card(single, 'Card', (0, 0, 0), star_ids)
        chests, cards = [], []
        for i in range(10):
            c = chest(panel, 'Chest%d' % i, vp(104 + 90 * (i % 5), 105 + 95 * (i // 5)))
            chests.append(c)
            cards.append(result_card(c, 'Card', (0, 0, 0), star_ids))
        dup = panel.add(k.label('Duplicates', '', vp(284, 250), 11, 5, active=False))
        open_all = panel.add(Node('OpenAll', vp(480, 282), active=False))
        open_all_label = open_all.add(k.label('Caption', '', (0, 0, 0), 12, 5))
        end = panel.add(Node('EndPanel'))
        honor = end.add(k.button('HonorPanel', vp(200, 282), (150, 36), root, 'OnPurchaseMoreClicked'))
        honor.add(k.sprite('Background', 'btn_regular', (0, 0, 0), (150, 36), 4))
        honor_caption = honor.add(k.label('Caption', '', (0, 8, 0), 13, 5))
        honor_price = honor.add(k.label('Price', '', (0, -9, 0), 12, 5, (1, 0.95, 0.6, 1)))
        honor.add(k.sprite('Currency', 'icon_gold', (-36, -9, 0), (13, 13), 6))
        premium = end.add(k.button('PremiumPanel', vp(200, 282), (150, 36), root, 'OnPurchaseMoreClicked', False))
        premium.add(k.sprite('Background', 'btn_premium', (0, 0, 0), (150, 36), 4))
        premium_caption = premium.add(k.label('Caption', '', (0, 8, 0), 13, 5))
        premium_price = premium.add(k.label('Price', '', (0, -9, 0), 12, 5, (1, 0.95, 0.6, 1)))
        premium.add(k.sprite('Currency', 'icon_gem', (-36, -9, 0), (13, 13), 6))
        ok = end.add(k.button('ContinueButton', vp(370, 282), (150, 36), root, 'OnContinueClicked'))
        ok.add(k.sprite('Background', 'btn_summon', (0, 0, 0), (150, 36), 4))
        ok_caption = ok.add(k.label('Caption', '', (0, 0, 0), 14, 5))
        for b in (honor, premium, ok):
            toggled(b)
        return [('comp', 'm_duplicateUnitsDescLabel', first(dup)), ('go', 'm_gachaCompleteButtonsPanel', end),
                ('go', 'm_okBtn', ok), ('go', 'm_openAllChestButton', open_all),
                ('comp', 'm_honor_purchaseMoreBtnLabel', first(honor_caption)),
                ('comp', 'm_premium_purchaseMoreBtnLabel', first(premium_caption)),
                ('comp', 'm_continueBtnLabel', first(ok_caption)), ('comp', 'm_openAllBtnLabel', first(open_all_label)),
                ('go', 'm_honorButtonPanel', honor), ('go', 'm_premiumButtonPanel', premium),
                ('comp', 'm_honorCurrencyValue', first(honor_price)), ('comp', 'm_premiumCurrencyValue', first(premium_price)),
                ('go', 'm_fxSingleSummonOpen', fx[0]), ('go', 'm_fxMultipleSummonOpen', fx[1]),
                ('go', 'm_singleChestAnimationObject', single), ('complist', 'm_multipleChestAnimationObject', chests),
                ('comp', 'm_singleGachaChestItem', single_card), ('complist', 'm_multipleGachaChestItemList', cards)]
    root = layer('GachaUnitDetail', S_DETAIL, True, build)
    text = write_prefab(root, DETAIL_BASE, [
        '# The summon result layer (UiLayers/GachaUnitDetail, GachaUnitDetailHandler): a purple',
        '# panel with the two opening effects (a sprite renderer each), the single',
        '# chest over view point (284, 150) and ten chests in two rows of five, each holding its',
        '# result card (GachaChestItem: frame, icon, name, stars, quantity, sunburst, new badge)',
        '# and driven by one animator controller with the states "XY_4testing" and',
        '# "XY_gacha_10_3"; the end panel with the summon-again groups (gold and premium) at',
        '# (200, 282) and the continue button at (370, 282) inside the panel.',
        '# Path ids %d-%d, the result cards\' star rows %d-%d. Written by the summoning screens\'' % (
            DETAIL_BASE, DETAIL_CONTROLLER, DETAIL_STARS_BASE, DETAIL_STARS_LAST),
        '# layout script.'])
    assert Writer.last < DETAIL_CONTROLLER, Writer.last
    return text + '\n'.join(controller(DETAIL_CONTROLLER, 'GachaChestController', CHEST_STATES)) + '\n'


# ---------------------------------------------------------------- unit card popup
def write_unit_popup():
    def build(panel, root):
        tap = panel.add(k.button('TapArea', vp(284, 160), (568, 320), root, 'OnTapAnywhereClicked'))
        panel.add(k.sprite('Shade', 'gacha_panel', vp(284, 160), (568, 320), 0, (1, 1, 1, 0.6), behind=8))
        fx = panel.add(Node('CardFX', vp(284, 150), active=False))
        fx.add(k.sprite('Swirl', 'card_fx', (0, 0, 0), (200, 240), 1, (1, 1, 1, 0.7), behind=6))
        fx.comp(Comp('Animator', fields=POPUP_CONTROLLER))
        panel.add(k.sprite('Card', 'card_back', vp(284, 150), (150, 200), 2, behind=5))
        portrait = panel.add(k.texture('Portrait', vp(284, 140), (120, 120), 3))
        element = panel.add(k.sprite('Element', 'icon_symbol_earth', vp(230, 70), (24, 24), 4))
        new_group = panel.add(Node('NewBadge', vp(330, 68), active=False))
        new_group.add(k.sprite('Badge', 'badge_shard', (0, 0, 0), (56, 22), 4, (1, 0.5, 0.5, 1)))
        new_label = new_group.add(k.label('Caption', '', (0, 0, 0), 12, 6))
        shard_group = panel.add(Node('ShardBadge', vp(330, 68), active=False))
        shard_group.add(k.sprite('Badge', 'badge_shard', (0, 0, 0), (56, 22), 4))
        shard_label = shard_group.add(k.label('Caption', '', (0, 0, 0), 12, 6))
        name = panel.add(k.label('UnitName', '', vp(284, 225), 16, 6, (1, 0.95, 0.7, 1)))
        star_node, star_comp = stars(panel, vp(250, 250), 16, 14)
        panel.add(k.label('Hint', 'Tap to continue', vp(284, 300), 11, 5, (0.8, 0.8, 0.9, 1)))
        return [('go', 'm_gachaCardFX', fx), ('comp', 'm_gachaNewHeroTexture', first(portrait)),
                ('go', 'm_gachaStarList', None), ('comp', 'm_unitElementIcon', first(element)),
                ('go', 'm_labelUnitName', None), ('go', 'm_labelUnitDesc', None), ('go', 'm_newUnitObject', new_group),
                ('go', 'm_shardUnitObject', shard_group), ('comp', 'm_newUnitLabel', first(new_label)),
                ('comp', 'm_shardUnitLabel', first(shard_label)), ('comp', 'm_unitName', first(name)),
                ('comp', 'm_unitRarityControl', star_comp), ('go', 'm_objUnit', None), ('go', 'm_fxElement', None)]
    root = layer('GachaUnitPopup', S_UNITPOPUP, True, build)
    text = write_prefab(root, POPUP_BASE, [
        '# The unit card popup (UiLayers/GachaUnitPopup, GachaUnitPopupHandler): a tap area over the',
        '# whole view, the card effect whose animator controller holds the fourteen swirl states',
        '# ("card_swirl", "card_swirl_<element>" and each with "2" appended), the card with the',
        '# unit\'s portrait, element symbol, new-unit or shard badge, name and stars.',
        '# Path ids %d-%d. Written by the summoning screens\' layout script.' % (POPUP_BASE, POPUP_CONTROLLER)])
    assert Writer.last < POPUP_CONTROLLER, Writer.last
    return text + '\n'.join(controller(POPUP_CONTROLLER, 'GachaCardController', SWIRL_STATES)) + '\n'


# ---------------------------------------------------------------- star row
def write_star_row():
    root = Node('GachaStarRow')
    root.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (0, 0, 600, 120))))
    root.comp(Comp('Behaviour', (0, S_DRAG), ''))
    star = Node('Star', (0, 0, 0), active=False)
    star.comp(Comp('Behaviour', (0, S_STARITEM), ''))
    star.add(k.sprite('Sprite', 'gacha_star', (0, 0, 0), (107, 107), 2))
    root.add(star)
    root.comps.append(Comp('Behaviour', (0, S_STARLIST), refs([('go', 'm_listItemTemplate', star), ('go', 'm_panel', None)])))
    return write_prefab(root, 28600, [
        '# The star row (UIElement/GachaStarRow): a clipped panel 600 wide with its draggable',
        '# panel and the star list (GachaStarListHandler), whose template is one star 107 wide',
        '# (GachaStarItemHandler). Path ids 28600-28699. Written by the summoning screens\' layout',
        '# script.'])


# ---------------------------------------------------------------- summoning popup
SCENE_POPUP_BASE = 28500
SCENE_POPUP_SHAKE, SCENE_POPUP_PORTAL = 28597, 28598


def write_scene_popup():
    """The summoning screen as a stacked popup (UiLayers/GachaScreenScene), which the popup
    service's summoning member opens over the screen that asks for it: an opaque backdrop
    that takes the taps, the portal scenery of the GachaScreen level (the floor and the four
    effect objects the handler finds by name), the unit roots, and the handler on the root."""
    def build(panel, root):
        panel.add(k.sprite('Backdrop', 'gacha_panel', vp(284, 160), (568, 320), 0, (0.12, 0.14, 0.26, 1),
                           behind=14)).comp(Comp('BoxCollider', fields=(1, 1)))
        portal = panel.add(Node('Portal'))
        portal.add(k.sprite('Floor', 'portal_floor', vp(284, 255), (540, 50), 1, behind=12))
        shake = portal.add(Node('ShakeCamera', active=False))
        shake.add(k.sprite('Glow', 'portal_shake', vp(284, 175), (300, 150), 2, (1, 1, 1, 0.35), behind=10))
        shake.comp(Comp('Animator', fields=SCENE_POPUP_SHAKE))
        ring = portal.add(k.sprite('InitPortal', 'portal_ring', vp(284, 175), (150, 150), 3, active=False, behind=8))
        ring.comp(Comp('Animator', fields=SCENE_POPUP_PORTAL))
        portal.add(k.sprite('Chest', 'portal_chest', vp(284, 205), (70, 56), 4, active=False, behind=6))
        portal.add(k.sprite('White', 'portal_flash', vp(284, 175), (568, 200), 5, (1, 1, 1, 0.25), active=False,
                            behind=4))
        unit_root = panel.add(Node('UnitRoot', vp(200, 200)))
        premium_root = panel.add(Node('PremiumUnitRoot', vp(368, 200)))
        return [('go', 'm_portalObj', portal), ('go', 'm_unitRoot', unit_root), ('go', 'm_premiumUnitRoot', premium_root)]
    root = layer('GachaScreenScene', S_SCENE, True, build)
    text = write_prefab(root, SCENE_POPUP_BASE, [
        '# The summoning screen as a stacked popup (UiLayers/GachaScreenScene, GachaScreenSceneHandler',
        '# on the root): an opaque backdrop that takes the taps, the portal scenery of the',
        '# GachaScreen level ("Portal", the handler\'s m_portalObj: the floor across (284, 255) and the',
        '# effect objects ShakeCamera, InitPortal, Chest and White, hidden until a summon) and the',
        '# unit roots. Path ids %d-%d. Written by the summoning screens\' layout script.' %
        (SCENE_POPUP_BASE, SCENE_POPUP_PORTAL)], last=SCENE_POPUP_SHAKE - 1)
    text += '\n'.join(['# The camera shake\'s states by gacha type and the portal ring\'s one state.'] +
                      controller(SCENE_POPUP_SHAKE, 'GachaShakeController', ['Still', 'portal20', 'portal21', 'portal22']) +
                      controller(SCENE_POPUP_PORTAL, 'GachaPortalController', ['Open'])) + '\n'
    return text


# ---------------------------------------------------------------- GachaScreen level
LEVEL_SHAKE_CONTROLLER, LEVEL_PORTAL_CONTROLLER = 900, 901


def write_level():
    lk = Kit(2)
    U = 2.25
    scene = Node('GachaScreenScene')
    uiroot = Node('UI Root')
    uiroot.comp(Comp('Behaviour', (2, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                               '  int32 manualHeight 720\n  int32 minimumHeight 320\n'
                                               '  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (2, S_PANEL), panel_fields()))
    portal = panel.add(Node('Portal'))
    portal.add(lk.sprite('Floor', 'portal_floor', vp(284, 255, 0, U), (540 * U, 50 * U), 1, behind=12))
    shake = portal.add(Node('ShakeCamera', active=False))
    shake.add(lk.sprite('Glow', 'portal_shake', vp(284, 175, 0, U), (300 * U, 150 * U), 2, (1, 1, 1, 0.35), behind=10))
    shake.comp(Comp('Animator', fields=LEVEL_SHAKE_CONTROLLER))
    ring = portal.add(lk.sprite('InitPortal', 'portal_ring', vp(284, 175, 0, U), (150 * U, 150 * U), 3, active=False,
                                behind=8))
    ring.comp(Comp('Animator', fields=LEVEL_PORTAL_CONTROLLER))
    portal.add(lk.sprite('Chest', 'portal_chest', vp(284, 205, 0, U), (70 * U, 56 * U), 4, active=False, behind=6))
    portal.add(lk.sprite('White', 'portal_flash', vp(284, 175, 0, U), (568 * U, 200 * U), 5, (1, 1, 1, 0.25),
                         active=False, behind=4))
    unit_root = panel.add(Node('UnitRoot', vp(200, 200, 0, U)))
    premium_root = panel.add(Node('PremiumUnitRoot', vp(368, 200, 0, U)))
    scene.comp(Comp('Behaviour', (2, S_SCENE), refs([
        ('go', 'm_portalObj', portal), ('go', 'm_unitRoot', unit_root), ('go', 'm_premiumUnitRoot', premium_root)])))
    camera = Node('Main Camera', (0, 0, -5))
    camera.comp(Comp('Camera', fields=camera_fields(2, -1, 1023)))
    camera.comp(Comp('Behaviour', (2, S_CAMERA), UICAMERA_FIELDS))
    w = Writer(40)
    w.assign(camera)
    w.assign(uiroot)
    w.assign(scene)
    out = ['# The GachaScreen level (build index 8, file level7): the summoning scene. A camera',
           '# clearing to dark slate that draws the scene\'s layers (0-9) with its event camera;',
           '# under a root 720 units high (one point of the 568 x 320 view is 2.25 units) the portal',
           '# scenery ("Portal", the handler\'s m_portalObj): the floor and the',
           '# four effect objects the handler finds by name (ShakeCamera, InitPortal, Chest, White,',
           '# hidden until a summon); the unit roots; and the summoning scene\'s handler',
           '# (GachaScreenSceneHandler on "GachaScreenScene"). Written by the summoning screens\'',
           '# layout script.',
           'version 9', 'engine "4.6.4p4"',
           '# The engine\'s built-in resource file (file 1).', 'external "library/vanta default resources"',
           '# The resource file (file 2): scripts, atlases and the interface font.', 'external "resources.assets"']
    w.emit(camera, out)
    w.emit(uiroot, out)
    w.emit(scene, out)
    out += ['# The camera shake\'s states by gacha type and the portal ring\'s one state.']
    out += controller(LEVEL_SHAKE_CONTROLLER, 'GachaShakeController', ['Still', 'portal20', 'portal21', 'portal22'])
    out += controller(LEVEL_PORTAL_CONTROLLER, 'GachaPortalController', ['Open'])
    return '\n'.join(out) + '\n'


def save(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        f.write(text)


save('content/game/prefabs/Atlases/GachaAtlas.txt', write_atlas())
save('content/game/prefabs/UiLayers/GachaUILayer.txt', write_menu())
save('content/game/prefabs/UiLayers/GachaSelectPopup.txt', write_popup())
save('content/game/prefabs/UiLayers/GachaUnitDetail.txt', write_detail())
save('content/game/prefabs/UiLayers/GachaUnitPopup.txt', write_unit_popup())
save('content/game/prefabs/UIElement/GachaStarRow.txt', write_star_row())
save('content/game/prefabs/UiLayers/GachaScreenScene.txt', write_scene_popup())
save('content/game/GachaScreen.txt', write_level())
