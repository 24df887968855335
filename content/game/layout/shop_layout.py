#!/usr/bin/env python3
"""The gem shop's layouts (path ids 72000-73999): Atlases/ShopAtlas (the `shop` atlas: the gem
icons by size, the subscription icon, the card and its badges), UiLayers/ShopUiPopupNew and
UiLayers/ShopUiLayerNew (one layout under two names: ShopLayerNewHandler with the card grid,
the refill row and the VIP panel), UiLayers/ShopNewConfirmPopup (the pack's confirmation),
UiLayers/VipBenefitLayer (the rank page with its benefit list and the arrows),
UiLayers/Japan_TransactionChildProtectionPopup (the notes and the date of birth),
UiLayers/Japan_TransactionInfoPopup (the legal texts) and UiLayers/ShopIAPLayer with
UiLayers/ShopIAPPopup (the older store layer and its product detail). Each prefab carries its
handlers' script objects at the end of its block.
Run from anywhere: python3 content/game/layout/shop_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node, fmtf  # noqa: E402

GAME = pathlib.Path(__file__).resolve().parent.parent
UILAYERS = GAME / "prefabs" / "UiLayers"
ATLASES = GAME / "prefabs" / "Atlases"

S_SLIDER, S_INPUT = 129, 195
WINDOW, DIM, TITLE = (0.16, 0.2, 0.36, 1), (0, 0, 0, 0.6), (1, 0.86, 0.3, 1)

ATLAS_BASE = 72000
SHOP_ATLAS = ATLAS_BASE + 5
# name, x, y, w, h, r, g, b[, extra]
# The village's buildings: the crafting houses, then the resource buildings.
VILLAGE_BUILDINGS = [
    ('blacksmith', 'Smithy', 140, 90, 75, 'terrain/village/dwarven.png'),
    ('apothecary', 'Herbs', 75, 140, 100, 'terrain/village/elven.png'),
    ('storehouse', 'Store', 115, 100, 150, 'terrain/village/human.png'),
    ('toolshed', 'Tools', 150, 125, 75, 'terrain/village/hut.png'),
    ('mine', 'Mine', 100, 100, 115, 'scenery/mine-abandoned.png'),
    ('river', 'River', 65, 115, 190, 'terrain/village/coast.png'),
    ('farm', 'Farm', 140, 150, 65, 'scenery/windmill-01.png'),
    ('forest', 'Forest', 50, 125, 65, 'terrain/village/log-cabin.png')]

CELLS = [('gem1', 0, 0, 32, 32, 90, 170, 230, 'label 1')] + [
    ('gem%d' % (i + 1), 32 * ((i) % 8), 32 * ((i) // 8), 32, 32, 40 + 18 * i, 150 + 8 * i, 255 - 12 * i,
     'label %d' % (i + 1)) for i in range(1, 11)] + [
    ('gem_subscription', 96, 32, 32, 32, 200, 120, 240, 'label S'),
    ('shop_card', 128, 32, 48, 48, 45, 60, 120, ''),
    ('badge_onetime', 176, 32, 32, 16, 240, 120, 40, 'label 1st'),
    ('badge_hot', 208, 32, 32, 16, 230, 50, 60, 'label HOT'),
    ('vip_bar', 128, 80, 32, 8, 240, 200, 60, 'flat'),
    ('vip_track', 160, 80, 32, 8, 30, 35, 60, 'flat'),
    # The coin shops' currency icons.
    ('gem', 0, 96, 16, 16, 90, 200, 250, 'label G'),
    ('icon_coin', 16, 96, 16, 16, 240, 200, 40, 'label C'),
    ('icon_coin_arena', 32, 96, 16, 16, 240, 130, 40, 'label A'),
    ('premium_gems', 48, 96, 16, 16, 90, 200, 250, 'label G'),
    ('gold_coins', 64, 96, 16, 16, 240, 200, 40, 'label C'),
    # A white cell for tinted backdrops under this atlas's icons (the village's gold bar):
    # one draw call, so that the icons' greater depth puts them on top of it.
    ('white', 112, 98, 16, 16, 255, 255, 255, 'flat'),
    # The village's buildings: with the art set the set's village houses and scenery standing
    # alone (no tile behind them), else a card of the building's colour and name; each in a
    # cell of its own with room around it.
] + [('village_%s' % name, 2 + 64 * (i % 4), 130 + 64 * (i // 4), 60, 60, r, g, b,
      'label %s image %s' % (caption, picture))
     for i, (name, caption, r, g, b, picture) in enumerate(VILLAGE_BUILDINGS)] + [
    # The resources popup's card pictures: the names its code sets, over the same cells
    # and pictures as the resource buildings (the second row).
    ('image_resource_%s' % name, 2 + 64 * i, 194, 60, 60, r, g, b, 'label %s image %s' % (caption, picture))
    for i, (name, caption, r, g, b, picture) in enumerate(VILLAGE_BUILDINGS[4:])] + [
    # The mark over a resource building whose goods wait to be collected.
    ('village_collect', 82, 98, 28, 28, 240, 210, 70, 'image icons/bag.png')]


def atlas_line():
    parts = ['256 256']
    for c in CELLS:
        s = '%s %d %d %d %d %d %d %d 255' % c[:8]
        if len(c) > 8 and c[8]:
            s += ' ' + c[8]
        parts.append(s)
    return 'atlas shop "%s"' % '; '.join(parts)


def write_atlas():
    b = ATLAS_BASE
    out = ['# The gem shop\'s atlas (Atlases/ShopAtlas): the gem icons "gem1" (the card\'s own) to',
           '# "gem11" by pack size, "gem_subscription", the card, the first-purchase and hot badges and',
           '# the VIP bar. Path ids %d-%d. Written by content/game/layout/shop_layout.py.' % (b, b + 99),
           'object %d GameObject' % b, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % (b + 1),
           '  int32 first 114', '  pptr second 0 %d' % SHOP_ATLAS, '  uint32 m_Layer 0',
           '  string m_Name "ShopAtlas"', '  uint16 m_Tag 0', '  bool m_IsActive 1',
           'object %d Transform' % (b + 1), '  pptr m_GameObject 0 %d' % b, '  quaternion m_LocalRotation 0 0 0 1',
           '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1', '  int32 m_Children 0',
           '  pptr m_Father 0 0',
           atlas_line(),
           'object %d Texture2D' % (b + 2), '  string m_Name "ShopAtlas"', '  atlastexture shop',
           'object %d Material' % (b + 3), '  string m_Name "ShopAtlas"', '  pptr m_Shader 0 100',
           '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1', '  int32 m_TexEnvs 1',
           '  string first "_MainTex"', '  pptr m_Texture 0 %d' % (b + 2), '  float x 1', '  float y 1',
           '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0',
           'object %d RiziBehaviour' % SHOP_ATLAS, '  pptr m_GameObject 0 %d' % b, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 123', '  string m_Name ""', '  pptr material 0 %d' % (b + 3), '  atlassprites shop',
           '  int32 mCoordinates 0', '  float mPixelSize 1', '  pptr mReplacement 0 0']
    return '\n'.join(out) + '\n'


class Scripts:
    """The script objects of one prefab, at the end of its block."""

    def __init__(self, first, names):
        self.ids = {name: first + i for i, (name, _, _) in enumerate(names)}
        self.names = names

    def __getitem__(self, name):
        return self.ids[name]

    def text(self):
        return '\n'.join(wp.script(self.ids[n], n, folder, assembly) for n, folder, assembly in self.names) + '\n'


class Screen:
    def __init__(self):
        self.kit = wp.Kit(0, SHOP_ATLAS)

    def sprite(self, name, pos, size, depth, color=(1, 1, 1, 1), sprite="panel_bg", active=True):
        return self.kit.sprite(name, sprite, pos, size, depth, color, own=False, active=active)

    def icon(self, name, sprite, pos, size, depth, active=True):
        # The shop atlas is a draw call of its own, ordered by distance: its sprites lie 3 units
        # behind the labels of their panel and in front of the window (8 behind).
        n = Node(name, (pos[0], pos[1], pos[2] + 3), (size[0], size[1], 1), active)
        n.comp(Comp('Behaviour', (0, wp.S_SPRITE),
                    '  pptr mMat 0 0\n  color mColor 1 1 1 1\n  int32 mPivot 4\n  int32 mDepth %d\n'
                    '  pptr mAtlas 0 %d\n  string mSpriteName "%s"' % (depth, SHOP_ATLAS, sprite)))
        return n

    def label(self, name, text, pos, size, depth, color=(1, 1, 1, 1), active=True, width=0):
        return self.kit.label(name, text, pos, size, depth, color, active=active, width=width)

    def button(self, parent, name, text, at, size, target, function, sprite="btn_common_green_3Parts", active=True):
        """A button over view point `at` calling `function` on `target` by name; its label."""
        b = parent.add(self.kit.button(name, wp.vp(*at, z=-2), size, target, function, active=active))
        b.add(self.sprite("Background", (0, 0, 0), size, 4, sprite=sprite))
        lab = b.add(self.label("Label", text, (0, 0, -1), 12, 5))
        return b, lab.comps[0]


def dimmed_window(s, panel, size, at=(284, 160)):
    panel.add(s.sprite("Dim", (0, 0, 10), (568, 320), 0, DIM))
    panel.add(s.sprite("Window", wp.vp(at[0], at[1], 5), size, 1, WINDOW))


def first(n):
    return n.comps[0]


def message_fields(target, function):
    return lambda: ('  pptr target 0 %d\n  string functionName "%s"\n  int32 trigger 0\n  bool includeChildren 0\n'
                    '  align\n  bool allowDoubleClick 0\n  align' % (target.id, function))


# ---------------------------------------------------------------- the gem shop
CARD_W, CARD_H, PER_ROW = 130, 150, 4
FIRST_CARD = (150, 160)


def card_grid(s, parent, scripts, list_name):
    """The card grid (ShopIAPListHandler) with its card template over the first card's place."""
    grid = parent.add(Node(list_name, wp.vp(*FIRST_CARD, z=-1)))
    card = grid.add(Node("Card"))
    card.comp(Comp('BoxCollider', fields=(CARD_W - 10, CARD_H - 10)))
    card.comp(Comp('Behaviour', (0, scripts['UIButtonMessage']), message_fields(card, "OnAppItemClicked")))
    card.add(s.sprite("Background", (0, 0, 1), (CARD_W - 10, CARD_H - 10), 2, (0.7, 0.8, 1, 1)))
    icon = card.add(s.icon("Icon", "gem1", (0, 22, 0), (48, 48), 3))
    title = card.add(s.label("Title", "", (0, -18, -1), 13, 6))
    info = card.add(s.label("Info", "", (0, -36, -1), 10, 6, (0.6, 1, 0.9, 1), active=False))
    price = card.add(s.label("Price", "", (0, -56, -1), 13, 6, TITLE))
    one = card.add(s.icon("OneTime", "badge_onetime", (-40, 60, 0), (36, 16), 4, active=False))
    hot = card.add(s.icon("Hot", "badge_hot", (40, 60, 0), (36, 16), 4, active=False))
    list_comp = Comp('Behaviour', (0, scripts['ShopIAPListHandler']), None)
    card.comp(Comp('Behaviour', (0, scripts['ShopIAPItemHandler']), wp.refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
        ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
        ('comp', 'm_titleLabel', first(title)), ('comp', 'm_priceLabel', first(price)),
        ('comp', 'm_iconSprite', first(icon)), ('comp', 'm_oneTimeSprite', first(one)),
        ('comp', 'm_hotSprite', first(hot)), ('comp', 'm_infoLabel', first(info))])))
    list_comp.fields = lambda: wp.refs([
        ('go', 'm_listItemTemplate', card), ('go', 'm_panel', None), ('int', 'm_numItemPerRow', PER_ROW),
        ('int', 'm_visibleRow', 1), ('int', 'm_itemListSize', 0), ('int', 'm_menuItemPerRow', PER_ROW),
        ('int', 'm_menuVisibleRow', 1), ('int', 'm_menuWidthGap', CARD_W), ('int', 'm_menuHeightGap', CARD_H)])()
    grid.comp(list_comp)
    return list_comp


GEM_SHOP_SCRIPTS = [('ShopLayerNewHandler', 'Screens/Shop', 'Morva.dll'),
                    ('ShopIAPListHandler', 'Screens/Shop', 'Morva.dll'),
                    ('ShopIAPItemHandler', 'Screens/Shop', 'Morva.dll'),
                    ('UIButtonMessage', 'NGUI', 'MorvaKits.dll')]
REFILLS = (("Energy", "onRestoreEnergyClicked"), ("Arena", "onRestoreArenaStorageClicked"),
           ("Units", "onIncreaseUnitStorageClicked"), ("Items", "onIncreaseItemStorageClicked"),
           ("Friends", "onIncreaseFriendsListClicked"))


def gem_shop(name, base):
    s = Screen()
    last = base + 299
    scripts = Scripts(last - len(GEM_SHOP_SCRIPTS) + 1, GEM_SHOP_SCRIPTS)

    def build(panel, root):
        dimmed_window(s, panel, (556, 308))
        title = panel.add(s.label("Title", "GEM_SHOP_TEXT", wp.vp(284, 24), 18, 3, TITLE))
        sub = panel.add(s.label("SubTitle", "SHOP_SUBTITLE_TEXT", wp.vp(284, 46), 11, 3, (0.8, 0.9, 1, 1)))
        s.button(panel, "CloseButton", "X", (540, 30), (30, 24), root, "OnCloseClicked", "btn_common_green_3Parts_grey")
        info, _ = s.button(panel, "InfoButton", "i", (30, 30), (24, 24), root, "OnInfoButtonClicked", active=False)
        grid = card_grid(s, panel, scripts, "CardGrid")
        labels = []
        for i, (text, function) in enumerate(REFILLS):
            # Centred on the view, so that the row lies inside a 4:3 screen as well.
            _, lab = s.button(panel, text + "Button", text, (124 + 80 * i, 252), (72, 20), root, function)
            labels.append(lab)
        # The VIP panel along the bottom: the rank now, the bar to the next rank, the gems to go.
        # Inside the narrowest (4:3) screen's 71-497 of the view.
        cur = panel.add(s.label("CurrentVip", "", wp.vp(100, 290), 13, 3, TITLE))
        bottom = panel.add(Node("NextVip"))
        # "Buy" ends left of the gems to go and the next rank starts right of them, so that
        # longer words (another language's) grow away from the count.
        nxt = bottom.add(s.kit.label("NextVipLabel", "", wp.vp(314, 290), 13, 3, TITLE, pivot=3))
        buy = bottom.add(s.kit.label("PurchaseLabel", "SHOP_BUY_TEXT", wp.vp(284, 290), 10, 3, pivot=5))
        req = bottom.add(s.label("GemsRequired", "", wp.vp(298, 290), 10, 3))
        toget = bottom.add(s.label("ToGetLabel", "SHOP_TO_GET_TEXT", wp.vp(296, 276), 9, 3, (0.8, 0.9, 1, 1)))
        bar = bottom.add(Node("ProgressBar", wp.vp(180, 290, z=-2)))
        bar.add(s.icon("Track", "vip_track", (0, 0, 0), (100, 10), 4))
        fill = bar.add(s.icon("Fill", "vip_bar", (-50, 0, -1), (100, 10), 5))
        fill.comps[0].fields = fill.comps[0].fields.replace("int32 mPivot 4", "int32 mPivot 3")
        thumb = bar.add(s.icon("Thumb", "gem1", (0, 0, -2), (12, 12), 6))
        slider = bar.comp(Comp('Behaviour', (0, S_SLIDER), lambda: (
            '  pptr foreground 0 %d\n  pptr thumb 0 0\n  int32 direction 0\n  float x 100\n  float y 10\n'
            '  pptr eventReceiver 0 0\n  string functionName ""\n  int32 numberOfSteps 0\n  float rawValue 0'
            % fill.tid)))
        progress = bottom.add(s.label("Progress", "", wp.vp(180, 276), 9, 4))
        vip, viplab = s.button(panel, "VipButton", "SHOP_VIPBENEFIT_TEXT", (430, 290), (120, 26), root,
                               "OnBenefitClicked")
        return [('comp', 'm_bundleListHandler', grid), ('comp', 'm_titleLabel', first(title)),
                ('comp', 'm_titleSubLabel', first(sub)), ('comp', 'm_vipBenefitBtnLabel', viplab),
                ('comp', 'm_currentVipLabel', first(cur)), ('comp', 'm_nextVipLabel', first(nxt)),
                ('comp', 'm_vipProgressLabel', first(progress)), ('comp', 'm_gemRequiredValue', first(req)),
                ('comp', 'm_progressBar', slider), ('go', 'm_progressBarThumb', thumb),
                ('go', 'm_bottomVipContent', bottom), ('go', 'm_infoButton', info),
                ('comp', 'm_energyLabel', labels[0]), ('comp', 'm_arenaEnergyLabel', labels[1]),
                ('comp', 'm_unitStorageLabel', labels[2]), ('comp', 'm_itemStorageLabel', labels[3]),
                ('comp', 'm_friendCapacityLabel', labels[4]), ('comp', 'm_purchaseLabel', first(buy)),
                ('comp', 'm_toGetLabel', first(toget)), ('int', 'm_gemPurchaseCheat', 0)]

    root = wp.layer(name, scripts['ShopLayerNewHandler'], True, build)
    head = ["# The gem shop (UiLayers/%s, ShopLayerNewHandler): the title, close (540, 30), the" % name,
            "# information button of Japanese devices (30, 30, hidden), the pack cards (ShopIAPListHandler,",
            "# ShopIAPItemHandler cards of 130 x 150, the first over (150, 160)), the refill row along view",
            "# row 252 (x 124 to 444), the VIP panel along the bottom and its benefits button (430, 290).",
            "# Path ids %d-%d. Written by content/game/layout/shop_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=scripts['ShopLayerNewHandler'] - 1) + scripts.text()


# ---------------------------------------------------------------- the pack's confirmation
def confirm_popup(base):
    s = Screen()
    last = base + 199
    scripts = Scripts(last, [('ShopNewConfirmPopup', 'Screens/Popups', 'Morva.dll')])

    def build(panel, root):
        dimmed_window(s, panel, (360, 240))
        title = panel.add(s.label("Title", "", wp.vp(284, 60), 16, 3, TITLE))
        icon = panel.add(s.icon("Icon", "gem1", wp.vp(180, 130), (48, 48), 3))
        name = panel.add(s.label("BundleName", "", wp.vp(180, 170), 11, 3))
        rows = []
        for i, key in enumerate(("Basic", "Bonus", "VipBonus", "Total")):
            lab = panel.add(s.label(key + "Label", "", wp.vp(280, 100 + 24 * i), 11, 3))
            val = panel.add(s.label(key + "Value", "", wp.vp(400, 100 + 24 * i), 12, 3, TITLE))
            rows.append((lab, val))
        price = panel.add(s.label("Price", "", wp.vp(400, 200), 13, 3, TITLE))
        warn = panel.add(s.label("Warning", "", wp.vp(284, 222), 9, 3, (0.8, 0.9, 1, 1)))
        _, buylab = s.button(panel, "BuyButton", "BUY_TEXT", (284, 250), (120, 28), root, "OnBuyClicked")
        # Wide enough for its localized caption ("Cancel"), inside the window's corner.
        _, cancellab = s.button(panel, "CloseButton", "X", (424, 60), (62, 24), root, "OnCloseClicked",
                                "btn_common_green_3Parts_grey")
        return [('comp', 'm_basicValue', first(rows[0][1])), ('comp', 'm_bonusValue', first(rows[1][1])),
                ('comp', 'm_vipBonusValue', first(rows[2][1])), ('comp', 'm_totalValue', first(rows[3][1])),
                ('comp', 'm_priceValue', first(price)), ('comp', 'm_bundleName', first(name)),
                ('comp', 'm_titleLabel', first(title)), ('comp', 'm_basicLabel', first(rows[0][0])),
                ('comp', 'm_bonusLabel', first(rows[1][0])), ('comp', 'm_vipBonusLabel', first(rows[2][0])),
                ('comp', 'm_totalLabel', first(rows[3][0])), ('comp', 'm_warningLabel', first(warn)),
                ('comp', 'm_purchaseInfoLabel', None), ('comp', 'm_buyBtnLabel', buylab),
                ('comp', 'm_cancelBtnLabel', cancellab), ('comp', 'm_iconSprite', first(icon)),
                ('comp', 'm_gemSprite', None)]

    root = wp.layer("ShopNewConfirmPopup", scripts['ShopNewConfirmPopup'], True, build)
    head = ["# The gem pack's confirmation (UiLayers/ShopNewConfirmPopup, ShopNewConfirmPopup): the icon,",
            "# the basic, bonus, VIP bonus and total rows, the price, Buy (284, 250) and close.",
            "# Path ids %d-%d. Written by content/game/layout/shop_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


# ---------------------------------------------------------------- VIP benefits
VIP_SCRIPTS = [('VipBenefitLayerHandler', 'Screens/Shop', 'Morva.dll'),
               ('VipBenefitListHandler', 'Screens/Shop', 'Morva.dll'),
               ('VipBenefitItemHandler', 'Screens/Shop', 'Morva.dll'),
               ('VipBenefitInfoListHandler', 'Screens/Shop', 'Morva.dll'),
               ('VipBenefitInfoItemHandler', 'Screens/Shop', 'Morva.dll'),
               ('MXDraggablePanel', 'UI', 'Morva.dll'), ('MXDragPanelContents', 'UI', 'Morva.dll')]
BENEFIT_ROW = 16
# The benefit lines' clipped window: ten lines from the first, as wide as the rank page; a
# rank with more lines (VIP 5 and 6 have fourteen and more) drags within it, so no line runs
# over the OK button or off the screen.
BENEFIT_CLIP_W, BENEFIT_CLIP_H = 320, 10 * BENEFIT_ROW
BENEFIT_DRAG = ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
                '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 0\n  float y 1\n  float z 0\n'
                '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n'
                '  bool repositionClipping 0\n  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n'
                '  int32 showScrollBars 0')


def vip_lists(s, parent, scripts, at):
    """The rank page (VipBenefitListHandler) with its one rank cell, and the benefit list in it."""
    page = parent.add(Node("RankPage", wp.vp(*at, z=-1)))
    cell = page.add(Node("Rank"))
    rtitle = cell.add(s.label("Title", "", (0, 70, -1), 15, 5, TITLE))
    req = cell.add(s.label("Requirement", "", (0, 50, -1), 11, 5))
    # The lines' list on a clipped panel that drags them (the clip's top at the first line's).
    lines = cell.add(Node("Benefits", (0, 30, 0)))
    lines.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(
        1, (0, (BENEFIT_ROW - BENEFIT_CLIP_H) / 2, BENEFIT_CLIP_W, BENEFIT_CLIP_H))))
    drag = lines.comp(Comp('Behaviour', (0, scripts['MXDraggablePanel']), BENEFIT_DRAG))
    row = lines.add(Node("Line"))
    # Each line takes the touch over its row and hands a drag to the panel.
    row.comp(Comp('BoxCollider', fields=(BENEFIT_CLIP_W, BENEFIT_ROW)))
    row.comp(Comp('Behaviour', (0, scripts['MXDragPanelContents']),
                  wp.refs([('comp', 'draggablePanel', drag), ('comp', 'panel', None)])))
    desc = row.add(s.label("Description", "", (0, 0, -1), 10, 6))
    page_comp = Comp('Behaviour', (0, scripts['VipBenefitListHandler']), None)
    lines_comp = Comp('Behaviour', (0, scripts['VipBenefitInfoListHandler']), None)
    row.comp(Comp('Behaviour', (0, scripts['VipBenefitInfoItemHandler']), lambda: wp.refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('comp', 'm_description', first(desc)),
        ('comp', 'm_benefitInfoListHandler', lines_comp)])()))
    lines_comp.fields = lambda: wp.refs([
        ('go', 'm_listItemTemplate', row), ('comp', 'm_panel', drag), ('int', 'm_displayWidth', BENEFIT_ROW),
        ('int', 'm_gapWidth', 0), ('int', 'm_displayCount', 16)])()
    lines.comp(lines_comp)
    cell.comp(Comp('Behaviour', (0, scripts['VipBenefitItemHandler']), lambda: wp.refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('comp', 'm_titleLabel', first(rtitle)),
        ('comp', 'm_gemRequirementLabel', first(req)), ('comp', 'm_BenefitTitleLabel', None),
        ('comp', 'm_BenefitDescLabel', None), ('comp', 'm_ListHandler', page_comp),
        ('comp', 'm_benefitInfoListHandler', lines_comp)])()))
    page_comp.fields = lambda: wp.refs([
        ('go', 'm_listItemTemplate', cell), ('go', 'm_panel', None), ('int', 'm_displayWidth', 260),
        ('int', 'm_gapWidth', 10), ('int', 'm_displayCount', 3), ('comp', 'm_layerHandler', None)])()
    page.comp(page_comp)
    return page_comp


def vip_layer(base):
    s = Screen()
    last = base + 299
    scripts = Scripts(last - len(VIP_SCRIPTS) + 1, VIP_SCRIPTS)

    def build(panel, root):
        dimmed_window(s, panel, (420, 300))
        title = panel.add(s.label("Title", "", wp.vp(284, 28), 18, 3, TITLE))
        page = vip_lists(s, panel, scripts, (284, 140))
        left, _ = s.button(panel, "LeftButton", "<", (100, 150), (30, 40), root, "OnLeftClicked")
        right, _ = s.button(panel, "RightButton", ">", (468, 150), (30, 40), root, "OnRightClicked")
        _, oklab = s.button(panel, "OkButton", "OK_TEXT", (284, 290), (120, 26), root, "OnBuyClicked")
        s.button(panel, "CloseButton", "X", (470, 28), (28, 24), root, "OnCloseClicked", "btn_common_green_3Parts_grey")
        return [('comp', 'm_vipBenefitListHandler', page), ('go', 'm_rightButton', right), ('go', 'm_leftButton', left),
                ('comp', 'm_vipTitleLabel', first(title)), ('comp', 'm_okButtonLabel', oklab)]

    root = wp.layer("VipBenefitLayer", scripts['VipBenefitLayerHandler'], True, build)
    head = ["# The VIP benefits (UiLayers/VipBenefitLayer, VipBenefitLayerHandler): the rank's name, the",
            "# rank page (VipBenefitListHandler, its cell VipBenefitItemHandler with the requirement and",
            "# the benefit lines of VipBenefitInfoListHandler, 16 apart, ten shown in a clipped panel they",
            "# drag in), the arrows (100, 150) and",
            "# (468, 150), OK (284, 290) and close (470, 28).",
            "# Path ids %d-%d. Written by content/game/layout/shop_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=scripts['VipBenefitLayerHandler'] - 1) + scripts.text()


# ---------------------------------------------------------------- Japanese purchase popups
def input_box(s, parent, name, at, width):
    box = parent.add(Node(name, wp.vp(*at, z=-2)))
    box.comp(Comp('BoxCollider', fields=(width, 26)))
    box.add(s.sprite("Background", (0, 0, 0), (width, 26), 4, (0.9, 0.92, 1, 1), sprite="white"))
    text = box.add(s.label("Text", "", (0, 0, -1), 14, 5, (0.1, 0.1, 0.2, 1)))
    box.comp(Comp('Behaviour', (0, S_INPUT), lambda: (
        '  pptr label 0 %d\n  int32 maxChars 4\n  string caratChar "|"\n  int32 type 0\n  bool isPassword 0\n'
        '  align\n  bool autoCorrect 0\n  align\n  bool useLabelTextAtStart 0\n  align\n'
        '  color activeColor 0.1 0.1 0.2 1\n  pptr eventReceiver 0 0\n  string functionName ""' % text.comps[0].id)))
    return text.comps[0]


def dob_popup(base):
    s = Screen()
    last = base + 199
    scripts = Scripts(last, [('JapanTransactionChildProtectionPopupHandler', 'Screens/Shop', 'Morva.dll')])

    def build(panel, root):
        dimmed_window(s, panel, (400, 260))
        title = panel.add(s.label("Title", "", wp.vp(284, 50), 16, 3, TITLE))
        page1 = panel.add(Node("Page1"))
        msg1 = page1.add(s.label("Message", "", wp.vp(284, 130), 12, 3, width=340))
        page2 = panel.add(Node("Page2", active=False))
        msg2 = page2.add(s.label("Message", "", wp.vp(284, 90), 12, 3, width=340))
        dob = page2.add(s.label("DobLabel", "", wp.vp(284, 120), 12, 3))
        year = input_box(s, page2, "Year", (200, 160), 70)
        ylab = page2.add(s.label("YearLabel", "", wp.vp(248, 160), 11, 3))
        month = input_box(s, page2, "Month", (290, 160), 40)
        mlab = page2.add(s.label("MonthLabel", "", wp.vp(322, 160), 11, 3))
        day = input_box(s, page2, "Day", (360, 160), 40)
        dlab = page2.add(s.label("DayLabel", "", wp.vp(392, 160), 11, 3))
        _, conf = s.button(panel, "ConfirmButton", "CONFIRM_TEXT", (200, 250), (110, 28), root, "OnConfirmClicked")
        _, canc = s.button(panel, "CancelButton", "CANCEL_TEXT", (370, 250), (110, 28), root, "OnCancelClicked",
                           "btn_common_green_3Parts_grey")
        return [('comp', 'm_confirmBtnLabel', conf), ('comp', 'm_cancelBtnLabel', canc),
                ('comp', 'm_labelTitle', first(title)), ('comp', 'm_labelPage1Message', first(msg1)),
                ('comp', 'm_labelPage2Message', first(msg2)), ('comp', 'm_labelDOB', first(dob)),
                ('comp', 'm_labelYear', first(ylab)), ('comp', 'm_labelMonth', first(mlab)),
                ('comp', 'm_labelDay', first(dlab)), ('comp', 'm_inputYear', year), ('comp', 'm_inputMonth', month),
                ('comp', 'm_inputDay', day), ('go', 'm_page1panel', page1), ('go', 'm_page2panel', page2)]

    root = wp.layer("Japan_TransactionChildProtectionPopup", scripts['JapanTransactionChildProtectionPopupHandler'],
                    True, build)
    head = ["# The date of birth before a purchase (UiLayers/Japan_TransactionChildProtectionPopup,",
            "# JapanTransactionChildProtectionPopupHandler): the cautionary notes, then the year, month and",
            "# day fields (160 of the view); confirm (200, 250), cancel (370, 250).",
            "# Path ids %d-%d. Written by content/game/layout/shop_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


def legal_popup(base):
    s = Screen()
    last = base + 99
    scripts = Scripts(last, [('JapanTransactionInfoPopupHandler', 'Screens/Shop', 'Morva.dll')])

    def build(panel, root):
        dimmed_window(s, panel, (500, 260))
        lt = panel.add(s.label("LeftTitle", "", wp.vp(164, 70), 12, 3, TITLE))
        lx = panel.add(s.label("LeftText", "", wp.vp(164, 140), 10, 3, width=200))
        rt = panel.add(s.label("RightTitle", "", wp.vp(404, 70), 12, 3, TITLE))
        rx = panel.add(s.label("RightText", "", wp.vp(404, 140), 10, 3, width=200))
        _, ok = s.button(panel, "OkButton", "OK_TEXT", (284, 260), (120, 28), root, "OnConfirmClicked")
        return [('comp', 'm_labelButtonOk', ok), ('comp', 'm_labelLeftPanelTitle', first(lt)),
                ('comp', 'm_labelLeftPanelTextfield', first(lx)), ('comp', 'm_labelRightPanelTitle', first(rt)),
                ('comp', 'm_labelRightPanelTextfield', first(rx))]

    root = wp.layer("Japan_TransactionInfoPopup", scripts['JapanTransactionInfoPopupHandler'], True, build)
    head = ["# The legal purchase information (UiLayers/Japan_TransactionInfoPopup,",
            "# JapanTransactionInfoPopupHandler): two panels of title and text, OK (284, 260).",
            "# Path ids %d-%d. Written by content/game/layout/shop_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


# ---------------------------------------------------------------- the older store layer
LEGACY_SCRIPTS = [('ShopIAPLayerHandler', 'Screens/Shop', 'Morva.dll')] + GEM_SHOP_SCRIPTS[1:] + VIP_SCRIPTS[1:]


def legacy_layer(base):
    s = Screen()
    last = base + 299
    scripts = Scripts(last - len(LEGACY_SCRIPTS) + 1, LEGACY_SCRIPTS)

    def build(panel, root):
        dimmed_window(s, panel, (556, 308))
        title = panel.add(s.label("Title", "Gems", wp.vp(284, 24), 18, 3, TITLE))
        bought = panel.add(s.label("GemsBought", "", wp.vp(130, 290), 11, 3))
        need = panel.add(s.label("GemsRequired", "", wp.vp(230, 290), 11, 3))
        shop = panel.add(Node("ShopWindow"))
        grid = card_grid(s, shop, scripts, "CardGrid")
        vipwin = panel.add(Node("VipWindow", active=False))
        page = vip_lists(s, vipwin, scripts, (284, 150))
        left, _ = s.button(vipwin, "LeftButton", "<", (60, 150), (30, 40), root, "OnLeftClicked")
        right, _ = s.button(vipwin, "RightButton", ">", (508, 150), (30, 40), root, "OnRightClicked")
        # Side by side inside the narrowest (4:3) screen.
        s.button(panel, "BenefitButton", "VIP", (336, 290), (80, 26), root, "OnBenefitClicked")
        s.button(panel, "BuyButton", "Gems", (424, 290), (80, 26), root, "OnBuyClicked")
        s.button(panel, "CloseButton", "X", (540, 30), (30, 24), root, "OnCloseClicked", "btn_common_green_3Parts_grey")
        return [('comp', 'm_bundleListHandler', grid), ('comp', 'm_vipBenefitListHandler', page),
                ('comp', 'm_title', first(title)), ('go', 'm_shopListWindow', shop),
                ('go', 'm_vipBenefitListWindow', vipwin), ('go', 'm_rightButton', right), ('go', 'm_leftButton', left),
                ('comp', 'm_gemBoughtLabel', first(bought)), ('comp', 'm_gemRequireLabel', first(need))]

    root = wp.layer("ShopIAPLayer", scripts['ShopIAPLayerHandler'], True, build)
    head = ["# The older store layer (UiLayers/ShopIAPLayer, ShopIAPLayerHandler): the card grid and the",
            "# VIP rank page with its arrows, switched by the VIP (336, 290) and Gems (424, 290) buttons;",
            "# close (540, 30). Path ids %d-%d. Written by content/game/layout/shop_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=scripts['ShopIAPLayerHandler'] - 1) + scripts.text()


def product_popup(base):
    s = Screen()
    last = base + 99
    scripts = Scripts(last, [('ShopIAPPopupHandler', 'Screens/Shop', 'Morva.dll')])

    def build(panel, root):
        dimmed_window(s, panel, (340, 200))
        title = panel.add(s.label("Title", "", wp.vp(284, 90), 15, 3, TITLE))
        desc = panel.add(s.label("Description", "", wp.vp(284, 130), 11, 3, width=300))
        price = panel.add(s.label("Price", "", wp.vp(284, 170), 14, 3, TITLE))
        s.button(panel, "BuyButton", "BUY_TEXT", (284, 220), (110, 28), root, "OnBuyClicked")
        s.button(panel, "CloseButton", "X", (430, 80), (28, 24), root, "OnCloseClicked", "btn_common_green_3Parts_grey")
        return [('comp', 'm_title', first(title)), ('comp', 'm_description', first(desc)),
                ('comp', 'm_price', first(price))]

    root = wp.layer("ShopIAPPopup", scripts['ShopIAPPopupHandler'], True, build)
    head = ["# A store product's detail (UiLayers/ShopIAPPopup, ShopIAPPopupHandler): title, description,",
            "# price, Buy (284, 220) and close. Path ids %d-%d. Written by content/game/layout/shop_layout.py."
            % (base, last)]
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


def main():
    (ATLASES / "ShopAtlas.txt").write_text(write_atlas())
    (UILAYERS / "ShopUiPopupNew.txt").write_text(gem_shop("ShopUiPopupNew", 72100))
    (UILAYERS / "ShopUiLayerNew.txt").write_text(gem_shop("ShopUiLayerNew", 72400))
    (UILAYERS / "ShopNewConfirmPopup.txt").write_text(confirm_popup(72700))
    (UILAYERS / "VipBenefitLayer.txt").write_text(vip_layer(72900))
    (UILAYERS / "Japan_TransactionChildProtectionPopup.txt").write_text(dob_popup(73200))
    (UILAYERS / "Japan_TransactionInfoPopup.txt").write_text(legal_popup(73400))
    (UILAYERS / "ShopIAPLayer.txt").write_text(legacy_layer(73500))
    (UILAYERS / "ShopIAPPopup.txt").write_text(product_popup(73800))


if __name__ == "__main__":
    main()
