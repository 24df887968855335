#!/usr/bin/env python3
# Writes the first-run and home overlay layers from one layout: the daily login
# calendar (prefabs/UiLayers/DailyLoginPopup.txt) and the early-bird offer
# (prefabs/UiLayers/EarlyBirdPopup.txt). It reuses the node and widget builders of
# the home screen's layout script. Run from the repository's root after editing a
# position, a sprite or a reference: python3 content/game/layout/firstrun_layout.py
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'
_src = open(os.path.join(ROOT, 'content/game/layout/home_layout.py')).read()
exec(_src[:_src.index('\nos.makedirs(')])

S_BUTTONMESSAGE_NAME = 'UIButtonMessage'


def view(x, y, z=0):
    """A point of the 568 x 320 view (origin top left) under a root 320 units high."""
    return (x - 284, 160 - y, z)


def layer_root(name):
    root = Node(name)
    cam = root.add(Node('Camera', (0, 0, -5)))
    cam.comp(Comp('Camera', fields=camera_fields(3, 0, 4294967295)))
    cam.comp(Comp('Behaviour', (0, S_CAMERA), UICAMERA_FIELDS))
    uiroot = root.add(Node('UI Root'))
    uiroot.comp(Comp('Behaviour', (0, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                              '  int32 manualHeight 320\n  int32 minimumHeight 320\n  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    return root, panel


def text_button(k, name, pos, size, target, function, caption, sprite='btn_common_green_3Parts', depth=4,
                caption_size=12):
    b = k.button(name, pos, size, target, function)
    b.add(k.sprite('Background', sprite, (0, 0, 0), size, depth, home=False, sliced=True))
    lab = b.add(k.label('Label', caption, (0, 0, 0), caption_size, depth + 2))
    return b, lab


def header(lines, base, last):
    return ['# ' + l for l in lines] + ['# Written by content/game/firstrun_layout.py. Path ids %d-%d.' % (base, last)]


# ---------------------------------------------------------------- side menu
# The side menu sits in the MainScreen level (written by the home screen's layout
# script): this script replaces the block after SIDE_MARK in MainScreen.txt, so run
# it after the home layout script.
SIDE_BASE = 9000
# The transform of the level's camera ("Main Camera", written by the home screen's layout script).
MAIN_CAMERA_TRANSFORM = 41
SIDE_MARK = '# ---- The side menu (written by content/game/firstrun_layout.py).'
S_SIDEMENU, S_MENUDROP = 191, 192
# The menu button closes the home's right column, below its Quests button and clear of the
# doors along the bottom.
MENU = (536, 240)
MENU_W = 52
LIST = ['Unit', 'Storage', 'Craft', 'Daily', 'Trophy']
HANDLERS = ['OnUnitClicked', 'OnStorageClicked', 'OnBlacksmithClicked', 'OnDailyQuestClicked', 'OnTrophyClicked']
CAPTIONS = ['Units', 'Storage', 'Craft', 'Daily', 'Trophy']


def write_side_menu():
    k = Kit(2)
    root = Node('SideMenuRoot')
    root.comp(Comp('Behaviour', (2, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                             '  int32 manualHeight 320\n  int32 minimumHeight 320\n  int32 maximumHeight 1536'))
    side = root.add(Node('SideMenu', (0, 0, -40)))
    side.comp(Comp('Behaviour', (2, S_PANEL), panel_fields()))
    blocker = side.add(Node('Blocker', (0, 0, 20), active=False))
    blocker.add(k.sprite('Shade', 'black', (0, 0, 0), (568, 320), 0, (1, 1, 1, 0.4), home=False))
    mx, my = MENU
    # The caption on the left, the drop arrow on the right clear of it (the caption is
    # about 24 points wide at 10 points high).
    button = side.add(k.button('MenuButton', view(mx, my), (MENU_W, 28), None, 'OnMenuClicked'))
    button.add(k.sprite('Background', 'btn_common_green_3Parts', (0, 0, 0), (MENU_W, 28), 20, home=False, sliced=True))
    arrow = button.add(k.sprite('Arrow', 'btn_drop_down', (MENU_W / 2 - 9, 0, 0), (10, 10), 22, home=False))
    # Left of the arrow: a longer caption (another language's) wraps onto a second line.
    button.add(k.label('Label', 'Menu', (-7, 0, 0), 10, 23, width=36))
    mainIcon = button.add(k.sprite('Notif', 'indicator_green', (MENU_W / 2 - 3, 11, 0), (8, 8), 24, home=False,
                                   active=False))
    # The list unrolls upwards from the button; its first button over (536, 190).
    drop = side.add(Node('DropList', view(mx, my)))
    bg = drop.add(k.sprite('Background', 'panel_bg', (0, 100, 2), (64, 170), 10, home=False, sliced=True))
    buttons, icons = [], []
    for i, (name, handler, caption) in enumerate(zip(LIST, HANDLERS, CAPTIONS)):
        b = drop.add(k.button(name + 'Button', (0, 50 + 30 * i, 0), (56, 26), side, handler))
        b.add(k.sprite('Background', 'btn_common_green_3Parts', (0, 0, 0), (56, 26), 12, home=False, sliced=True))
        b.add(k.label('Label', caption, (0, 0, 0), 10, 14))
        icon = b.add(k.sprite('Notif', 'indicator_green', (25, 10, 0), (8, 8), 15, home=False, active=False))
        buttons.append(b)
        icons.append(icon)
    first = lambda n: n.comps[0]
    drop_comp = Comp('Behaviour', (2, S_MENUDROP), lambda: refs([
        ('go', 'm_dropList', drop), ('comp', 'm_imgBackground', first(bg)), ('comp', 'm_btnDropArrow', first(arrow))])())
    button.comp(drop_comp)
    # The menu button sends its message to itself (its UIMenuDrop).
    action = button.comps[1]
    action.fields = lambda: ('  pptr m_target 0 %d\n  string m_functionName "OnMenuClicked"\n  int32 m_trigger 0\n'
                             '  bool m_includeChildren 0\n  align' % button.id)
    side.comp(Comp('Behaviour', (2, S_SIDEMENU), refs([
        ('comp', 'm_menuDrop', drop_comp), ('go', 'm_blocker', blocker), ('go', 'm_menuDropArrow', arrow),
        ('go', 'm_unitButton', buttons[0]), ('go', 'm_storageButton', buttons[1]),
        ('go', 'm_blacksmithButton', buttons[2]), ('go', 'm_dailyQuestButton', buttons[3]),
        ('go', 'm_achievementButton', buttons[4]), ('go', 'm_unitNotifIcon', icons[0]),
        ('go', 'm_blacksmithNotifIcon', icons[2]), ('go', 'm_dailyNotifIcon', icons[3]),
        ('go', 'm_achivementNotifIcon', icons[4]), ('comp', 'm_mainArrowNotifIcon', first(mainIcon))])))
    w = Writer(SIDE_BASE)
    w.assign(root)
    assert w.next <= SIDE_BASE + 300, w.next
    # The root hangs under the level's camera, back at the view's plane, as the home's
    # root does: the tutorial's touch box finds the camera drawing a control under the
    # control's root.
    root.pos = (0, 0, 5)
    camera = Node('Main Camera')
    camera.tid = MAIN_CAMERA_TRANSFORM
    root.parent = camera
    out = [SIDE_MARK,
           '# Under a root 320 units high, nearer the camera than the home widgets: the menu button',
           '# over view point (536, 240) (UIMenuDrop, OnMenuClicked) and its list unrolling upwards',
           '# (Unit over (536, 190), Storage, Craft, Daily, Trophy, each with its indicator), the',
           '# blocker and the handler UISideMenu. Path ids %d-%d.' % (SIDE_BASE, SIDE_BASE + 299)]
    w.emit(root, out)
    return '\n'.join(out) + '\n'


def patch_level():
    path = os.path.join(ROOT, 'content/game/MainScreen.txt')
    text = open(path).read()
    if SIDE_MARK in text:
        text = text[:text.index(SIDE_MARK)]
    # The camera's transform lists the side menu's root after its own children.
    head = 'object %d Transform\n' % MAIN_CAMERA_TRANSFORM
    at = text.index(head)
    stop = text.index('  pptr m_Father', at)
    part = text[at:stop]
    counted = part.index('  int32 m_Children')
    side = '  pptr data 0 %d\n' % (SIDE_BASE + 1)
    children = [line + '\n' for line in part[counted:].splitlines()[1:] if line + '\n' != side] + [side]
    part = part[:counted] + '  int32 m_Children %d\n' % len(children) + ''.join(children)
    open(path, 'w').write(text[:at] + part + text[stop:] + write_side_menu())


# ---------------------------------------------------------------- daily login
DAILY_BASE = 31000
DAILY_SCRIPTS = {name: DAILY_BASE + 490 + i for i, name in enumerate(
    ['DailyLoginLayerHandler', 'DailyLoginListHandler', 'DailyLoginItemHandler', 'UIButtonMessage'])}
# The calendar and today's panel fit the narrowest screen (4:3, view x 71 to 497): six
# cells of 52 from view x 78, today's panel and its button centred on x 446.
CELL_W, CELL_H, PER_ROW = 52, 40, 6
DAY1 = (104, 120)
TODAY_X = 446


def write_daily():
    k = Kit(0)
    root, panel = layer_root('DailyLoginPopup')
    panel.add(k.sprite('Shade', 'black', (0, 0, 2), (568, 320), 0, (1, 1, 1, 0.6), home=False))
    panel.add(k.sprite('Background', 'panel_bg', (0, -5, 1), (540, 290), 1, home=False, sliced=True))
    title = panel.add(k.label('Title', 'Daily login rewards', view(284, 30), 16, 4, (1, 0.9, 0.4, 1)))
    day = panel.add(k.label('Day', 'Day 1', view(150, 62), 13, 4))
    sub = panel.add(k.label('SubTitle', '', view(TODAY_X, 62), 11, 4, (0.8, 0.9, 1, 1)))
    close, _ = text_button(k, 'CloseButton', view(540, 30), (30, 24), root, 'OnCloseClicked', 'X',
                           'btn_common_green_3Parts_grey')
    panel.add(close)
    # The calendar: its first cell over the view point of day 1.
    grid = panel.add(Node('Calendar', view(DAY1[0], DAY1[1])))
    cell = grid.add(Node('Cell'))
    cell.comp(Comp('BoxCollider', fields=(CELL_W - 4, CELL_H - 4)))
    message = cell.comp(Comp('Behaviour', (0, DAILY_SCRIPTS['UIButtonMessage']),
                             lambda: '  pptr target 0 %d\n  string functionName "OnCollectButtonClicked"\n'
                                     '  int32 trigger 0\n  bool includeChildren 0\n  align\n  bool allowDoubleClick 0\n'
                                     '  align' % root.id))
    glow = cell.add(k.sprite('Highlight', 'btn_common_green_3Parts', (0, 0, 0), (CELL_W - 2, CELL_H - 2), 2,
                             home=False, sliced=True))
    cell.add(k.sprite('Background', 'panel_bg', (0, 0, 0), (CELL_W - 8, CELL_H - 8), 3, (0.8, 0.85, 1, 1),
                      home=False, sliced=True))
    # The day along the top; under it the reward's icon on the left and its amount on the
    # right, in a holder (a shard's amount is set to the bottom pivot at the holder's x 0,
    # where it still ends below the day); the VIP tag under the amount. The icon is its own
    # draw call, placed nearer than the cell's sprites; it stays inside the cell's
    # background (a unit's picture is square to its edges).
    ctitle = cell.add(k.label('Title', 'Day', (0, 10, 0), 9, 6, (1, 0.9, 0.4, 1)))
    amount = cell.add(Node('Amount', (10, -5, 0)))
    qty = amount.add(k.label('Qty', '', (0, 0, 0), 10, 6))
    icon = cell.add(k.texture('Icon', (-(CELL_W - 8) / 2 + 11, -5, -1), (18, 18), 6))
    dark = cell.add(k.sprite('Dark', 'black', (0, 0, 0), (CELL_W - 8, CELL_H - 8), 7, (1, 1, 1, 0.65), home=False))
    tick = cell.add(k.label('Tick', 'OK', (19, -10, 0), 9, 8, (0.4, 1, 0.4, 1)))
    # The VIP bonus tag along the cell's lower edge, clear of the day's title.
    vip = cell.add(Node('Vip', (10, -13.5, 0), active=False))
    viplab = vip.add(k.label('Label', 'VIP', (0, 0, 0), 7, 9, (1, 0.5, 0.8, 1)))
    comp_of = lambda n: n.comps[0]
    item_fields = refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
        ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
        ('comp', 'm_titleLabel', comp_of(ctitle)), ('comp', 'm_qtyLabel', comp_of(qty)),
        ('go', 'm_iconSpriteAtlas', None), ('go', 'm_iconSpriteTexture', icon), ('go', 'm_darkOverlay', dark),
        ('go', 'm_tickIconObject', tick), ('go', 'm_claimHightlight', glow), ('go', 'm_vipBonusObject', vip),
        ('comp', 'm_vipBonusLabel', comp_of(viplab))])
    list_comp = Comp('Behaviour', (0, DAILY_SCRIPTS['DailyLoginListHandler']), None)
    cell.comp(Comp('Behaviour', (0, DAILY_SCRIPTS['DailyLoginItemHandler']),
                   lambda: item_fields() + '\n  pptr m_dailyListHandler 0 %d' % list_comp.id))
    list_comp.fields = lambda: refs([
        ('go', 'm_listItemTemplate', cell), ('go', 'm_panel', None), ('int', 'm_numItemPerRow', PER_ROW),
        ('int', 'm_visibleRow', 5), ('int', 'm_itemListSize', 30), ('int', 'm_itemDragPanelCount', 30),
        ('int', 'm_menuItemPerRow', PER_ROW), ('int', 'm_menuVisibleRow', 5), ('int', 'm_menuWidthGap', CELL_W),
        ('int', 'm_menuHeightGap', CELL_H)])()
    grid.comp(list_comp)
    # Today's panel on the right.
    today = panel.add(Node('Today', view(TODAY_X, 150)))
    today.add(k.sprite('Background', 'panel_bg', (0, 0, 0), (96, 110), 2, (0.7, 0.8, 1, 1), home=False, sliced=True))
    todaylab = today.add(k.label('Caption', "Today's reward", (0, 40, 0), 11, 5, (1, 0.9, 0.4, 1)))
    todayicon = today.add(k.texture('Icon', (0, 12, -1), (28, 28), 4))
    desc = today.add(k.label('Description', '', (0, -20, 0), 12, 5))
    collect, collectlab = text_button(k, 'CollectButton', view(TODAY_X, 250), (90, 30), root, 'OnCollectButtonClicked',
                                      'Collect')
    panel.add(collect)
    handler = Comp('Behaviour', (0, DAILY_SCRIPTS['DailyLoginLayerHandler']), refs([
        ('comp', 'm_dailyHandler', list_comp), ('comp', 'm_dailyLoginDay', comp_of(day)),
        ('comp', 'm_dailyLoginDescription', comp_of(desc)), ('comp', 'm_btnCollectLabel', collectlab.comps[0]),
        ('comp', 'm_titleLabel', comp_of(title)), ('comp', 'm_subTitleLabel', comp_of(sub)),
        ('comp', 'm_todayLoginRewardLabel', comp_of(todaylab)), ('go', 'm_todayIconAtlas', None),
        ('go', 'm_todayIconTexture', todayicon), ('go', 'm_collectButton', collect)]))
    root.comp(handler)
    w = Writer(DAILY_BASE)
    w.assign(root)
    assert w.next <= DAILY_BASE + 490, w.next
    out = header(['The daily login calendar (UiLayers/DailyLoginPopup, DailyLoginLayerHandler): over a',
                  'darkened view a navy panel with the title, the current day, a grid of six cells a row',
                  '(DailyLoginListHandler; the cell template DailyLoginItemHandler is kept inactive by the',
                  'list, its first copy over view point (110, 120); a cell sends OnCollectButtonClicked',
                  'with itself), today\'s panel, the collect button and a close button at the top right.'],
                 DAILY_BASE, DAILY_BASE + 499)
    w.emit(root, out)
    for name, pid in DAILY_SCRIPTS.items():
        if name == 'UIButtonMessage':
            out.append(script(pid, name, 'NGUI', 'MorvaKits.dll'))
        else:
            out.append(script(pid, name))
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- early bird
EARLY_BASE = 31500
EARLY_SCRIPT = EARLY_BASE + 99
S_PROMOLIST, S_PROMOITEM = EARLY_BASE + 97, EARLY_BASE + 98
PROMO_ROW_H, PROMO_ROW_GAP = 22, 2


def write_early():
    k = Kit(0)
    root, panel = layer_root('EarlyBirdPopup')
    # The panel keeps clear of the view's top band (the status bar) and bottom row; its
    # top right corner holds the close button over view point (520, 50): view x 64-540,
    # rows 36-250.
    panel.add(k.sprite('Background', 'panel_bg', view(302, 143, 1), (476, 214), 1, (0.9, 0.7, 1, 1), home=False,
                       sliced=True))
    offer = panel.add(Node('Offer'))
    title = offer.add(k.label('Title', 'Early bird offer', view(284, 88), 18, 4, (1, 0.9, 0.4, 1)))
    promo = offer.add(k.label('Promo', 'A starter bundle: gold, items and a unit', view(230, 115), 11, 4))
    expire = offer.add(k.label('ExpireIn', 'Expires in', view(200, 145), 12, 4, pivot=5))
    time = offer.add(k.label('Time', '', view(212, 145), 14, 4, pivot=3))
    price = offer.add(k.label('Price', '', view(230, 178), 20, 4, (0.6, 1, 0.6, 1)))
    buy, buylab = text_button(k, 'BuyButton', view(230, 222), (120, 30), root, 'OnBuyClicked', 'Buy')
    offer.add(buy)
    inbox, _ = text_button(k, 'InboxButton', view(110, 222), (70, 24), root, 'OnInboxClicked', 'Inbox',
                           'btn_common_green_3Parts_grey')
    offer.add(inbox)
    # What the bundle holds: a row per entry (icon and text) down from view point (430, 110).
    contents = offer.add(Node('Contents', view(430, 110)))
    promo_list = Comp('Behaviour', (0, S_PROMOLIST), None)
    row = contents.add(Node('Row', active=False))
    icon = row.add(Node('Icon', (-40, 0, 0), (18, 18, 1)))
    icon.comp(Comp('Behaviour', (0, 128), '  pptr mMat 0 0\n  color mColor 1 1 1 1\n  int32 mPivot 4\n'
                                          '  int32 mDepth 5\n  color mRect 0 0 1 1\n  pptr mShader 0 100\n'
                                          '  pptr mTexture 0 0'))
    desc = row.add(k.label('Text', '', (-26, 0, 0), 10, 6, pivot=3))
    row.comp(Comp('Behaviour', (0, S_PROMOITEM), refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0),
        ('comp', 'm_texture', icon.comps[0]), ('comp', 'm_desc', desc.comps[0])])))
    promo_list.fields = refs([('go', 'm_listItemTemplate', row), ('go', 'm_panel', None),
                              ('int', 'm_numItemPerRow', 1),
                              ('int', 'm_visibleRow', 5), ('int', 'm_itemHeight', PROMO_ROW_H),
                              ('int', 'm_itemGap', PROMO_ROW_GAP), ('int', 'm_displayItemCnt', 5)])
    contents.comp(promo_list)
    close, _ = text_button(k, 'CloseButton', view(520, 50), (32, 28), root, 'OnCloseClicked', 'X',
                           'btn_common_green_3Parts_grey')
    panel.add(close)
    comp_of = lambda n: n.comps[0]
    root.comp(Comp('Behaviour', (0, EARLY_SCRIPT), refs([
        ('go', 'm_root', root), ('go', 'm_panel', offer), ('comp', 'm_popupTitleLbl', comp_of(title)),
        ('comp', 'm_expireInLbl', comp_of(expire)), ('comp', 'm_earlybirdPromo', comp_of(promo)),
        ('comp', 'm_buyButtonLbl', buylab.comps[0]), ('comp', 'm_priceLbl', comp_of(price)),
        ('comp', 'm_timeLbl', comp_of(time)), ('comp', 'm_earlyBirdPromoListHandler', promo_list)])))
    w = Writer(EARLY_BASE)
    w.assign(root)
    assert w.next <= S_PROMOLIST, w.next
    out = header(['The early-bird offer (UiLayers/EarlyBirdPopup, EarlyBirdLayerHandler): a panel between',
                  'view rows 36 and 250 with the offer (hidden while the bundle list loads): title,',
                  'promotion text, the countdown, the price, the buy and inbox buttons, and on the right',
                  'the bundle\'s contents (UIEarlyBirdPromoListHandler, a row of icon and text each,',
                  'UIEarlyBirdPromoItem); the close button over view point (520, 50) in the panel\'s corner.'],
                 EARLY_BASE, EARLY_BASE + 99)
    w.emit(root, out)
    out.append(script(S_PROMOLIST, 'UIEarlyBirdPromoListHandler'))
    out.append(script(S_PROMOITEM, 'UIEarlyBirdPromoItem'))
    out.append(script(EARLY_SCRIPT, 'EarlyBirdLayerHandler'))
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- black tutorial layer
BLACK_BASE = 3300
S_BLACK = 150


def write_black():
    k = Kit(0)
    root, panel = layer_root('BlackTutorialLayer')
    panel.add(k.sprite('Black', 'black', (0, 0, 2), (568, 320), 0, home=False))
    wakeup = panel.add(k.label('WakeupText', 'WAKEUP_TUTORIAL_TEXT_01', view(284, 130), 14, 4))
    snerpo = panel.add(k.label('SnerpoText', 'WAKEUP_TUTORIAL_TEXT_02', view(284, 190), 14, 4, (1, 0.9, 0.4, 1)))
    root.comp(Comp('Behaviour', (0, S_BLACK), refs([
        ('go', 'm_wakeupTextObject', wakeup), ('go', 'm_snerpoTextObject', snerpo), ('float', 'm_animationDuration', 1)])))
    w = Writer(BLACK_BASE)
    w.assign(root)
    assert w.next <= BLACK_BASE + 100, w.next
    out = header(['The tutorial\'s black layer (UiLayers/BlackTutorialLayer, BlackTutorialLayerHandler): a black',
                  'view with the wake-up line and, below it, the guide creature\'s line.'], BLACK_BASE, BLACK_BASE + 99)
    w.emit(root, out)
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- guide text box
GUIDE_BASE = 3500
S_GUIDE, S_ANCHOR = 152, 193


def write_guide():
    k = Kit(0)
    root = Node('GuideTellingLayer')
    cam = root.add(Node('Camera', (0, 0, -5)))
    cam.comp(Comp('Camera', fields=camera_fields(3, 0, 4294967295)))
    cam.comp(Comp('Behaviour', (0, S_CAMERA), UICAMERA_FIELDS))
    # A root 640 units high: the box's places by side are in its units.
    uiroot = root.add(Node('UI Root'))
    uiroot.comp(Comp('Behaviour', (0, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                              '  int32 manualHeight 640\n  int32 minimumHeight 320\n  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    anchor = panel.add(Node('Anchor'))
    anchor_comp = anchor.comp(Comp('Behaviour', (0, S_ANCHOR), lambda: (
        '  pptr uiCamera 0 %d\n  pptr widgetContainer 0 0\n  pptr panelContainer 0 0\n  int32 side 2\n'
        '  bool halfPixelOffset 0\n  align\n  bool runOnlyOnce 0\n  align\n  float x 0\n  float y 0\n'
        '  float x 0\n  float y 0' % cam.comps[0].id)))
    box_root = anchor.add(Node('Root', (150, -150, 0)))
    avatar = box_root.add(k.sprite('Avatar', 'btn_common_green_3Parts_grey', (0, -20, 0), (120, 140), 2, (0.9, 0.8, 1, 1),
                                   home=False, sliced=True))
    avatar.add(k.label('Label', 'Guide', (0, 0, 0), 24, 4))
    text_box = box_root.add(Node('TextBox', (350, -40, 0)))
    text_box.add(k.sprite('Background', 'panel_bg', (0, 0, 0), (440, 130), 1, home=False, sliced=True))
    content = text_box.add(k.label('Content', '', (0, 0, 0), 22, 5))
    next_button = text_box.add(k.button('NextButton', (0, 0, 0), (440, 130), root, 'OnNextDialogClicked'))
    title_box = box_root.add(Node('TitleContainer', (200, 45, 0)))
    title_box.add(k.sprite('Background', 'btn_common_green_3Parts', (0, 0, 0), (160, 34), 3, home=False, sliced=True))
    title = title_box.add(k.label('Title', '', (0, 0, 0), 22, 5, (1, 0.9, 0.4, 1)))
    # At the top right, 68 by 30 points in from the corner of a 568-wide view.
    # Its caption 12 points high, as the box's text: the font's glyphs, baked 20 pixels high,
    # drawn much smaller lose their thin strokes (the "i" of "Skip" on a 640-pixel screen).
    skip, _ = text_button(k, 'SkipButton', (432, 260, 0), (120, 50), root, 'OnSkipClicked', 'Skip', caption_size=24)
    panel.add(skip)
    first = lambda n: n.comps[0]
    root.comp(Comp('Behaviour', (0, S_GUIDE), refs([
        ('comp', 'm_labelTitle', first(title)), ('comp', 'm_labelContent', first(content)),
        ('comp', 'm_textBoxAnchor', anchor_comp), ('go', 'm_objRoot', box_root), ('go', 'm_objAvatar', avatar),
        ('go', 'm_objTitleContainer', title_box), ('go', 'm_objTextBox', text_box), ('int', 'm_avatarPrefabID', 0),
        ('float', 'm_delayPerChar', 0.02)])))
    w = Writer(GUIDE_BASE)
    w.assign(root)
    assert w.next <= GUIDE_BASE + 100, w.next
    out = header(['The guide text box (UiLayers/GuideTellingLayer, GuideTellingHandler): under a root 640 units',
                  'high an anchor at the chosen side of the view, the box\'s root with the guide\'s picture,',
                  'the text box (a tap shows the whole page, the next goes on) and the title; a skip button.'],
                 GUIDE_BASE, GUIDE_BASE + 99)
    w.emit(root, out)
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- story dialogue
STORY_BASE = 3400
S_STORY = 151


def wrapped(label, width):
    """The label's lines break at the given width."""
    label.comps[0].fields = label.comps[0].fields.replace('int32 mMaxLineWidth 0', 'int32 mMaxLineWidth %d' % width)
    return label


def write_story():
    k = Kit(0)
    root = Node('StoryTellingLayer')
    cam = root.add(Node('Camera', (0, 0, -5)))
    cam.comp(Comp('Camera', fields=camera_fields(3, 0, 4294967295)))
    cam.comp(Comp('Behaviour', (0, S_CAMERA), UICAMERA_FIELDS))
    # A root 640 units high: two units a point of the 568 x 320 view.
    uiroot = root.add(Node('UI Root'))
    uiroot.comp(Comp('Behaviour', (0, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                              '  int32 manualHeight 640\n  int32 minimumHeight 320\n  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    black = panel.add(Node('BlackOverlay', (0, 0, 4)))
    black.add(k.sprite('Shade', 'black', (0, 0, 0), (1136, 640), 0, (1, 1, 1, 0.5), home=False))
    content_root = panel.add(Node('Content'))
    # A tap anywhere completes the page or goes on; the skip button lies in front.
    content_root.add(k.button('NextButton', (0, 0, 2), (1136, 640), root, 'OnNextDialogClicked'))
    avatars = []
    for name, x, active in (('LeftAvatar', -400, True), ('RightAvatar', 400, False)):
        a = content_root.add(Node(name, (x, 40, 1), active=active))
        # Each portrait keeps its place from its side of the screen.
        a.edge = 'Left' if x < 0 else 'Right'
        a.add(k.sprite('Frame', 'panel_bg', (0, 0, 1), (220, 260), 1, (0.7, 0.7, 0.9, 1), home=False, sliced=True))
        holder = a.add(Node('Portrait'))
        picture = holder.add(Node('Picture', (0, 0, 0), (192, 256, 1)))
        picture.comp(Comp('Behaviour', (0, 128), '  pptr mMat 0 0\n  color mColor 1 1 1 1\n  int32 mPivot 4\n'
                                                 '  int32 mDepth 2\n  color mRect 0 0 1 1\n  pptr mShader 0 100\n'
                                                 '  pptr mTexture 0 0'))
        avatars.append(a)
    # The text box, 400 points wide, fits the narrowest (4:3) screen, whose view spans 71-497.
    text_box = content_root.add(Node('TextBox', (0, -200, 0)))
    text_box.add(k.sprite('Background', 'panel_bg', (0, 0, 1), (800, 200), 3, home=False, sliced=True))
    content = text_box.add(wrapped(k.label('Content', '', (-380, 60, 0), 24, 6, pivot=0), 760))
    # The speaker's name stays on the left portrait's side.
    title_box = content_root.add(Node('TitleContainer', (-380, -80, 0)))
    title_box.edge = 'Left'
    title_box.add(k.sprite('Background', 'btn_common_green_3Parts', (0, 0, 1), (240, 44), 4, home=False, sliced=True))
    title = title_box.add(k.label('Title', '', (0, 0, 0), 24, 6, (1, 0.9, 0.4, 1)))
    # The skip button right above the text box, over view points 414-555 at y 200 (its
    # middle (485, 200)) on a 16:9 screen, held on the screen's right side as the right
    # portrait is (on a 4:3 screen over 343-484).
    # Its caption 12 points high, as the box's text (see the guide's skip button).
    skip, skip_label = text_button(k, 'SkipButton', (401, -80, -1), (282, 50), root, 'OnSkipClicked', 'Skip',
                                   caption_size=24)
    content_root.add(skip)
    first = lambda n: n.comps[0]
    root.comp(Comp('Behaviour', (0, S_STORY), refs([
        ('go', 'm_objectRoot', content_root), ('go', 'm_blackOverlay', black), ('comp', 'm_labelTitle', first(title)),
        ('comp', 'm_labelContent', first(content)), ('go', 'm_skipBtn', skip), ('comp', 'm_labelSkipBtn', first(skip_label)),
        ('comp', 'm_textBoxAnchor', None), ('go', 'm_textBoxRoot', text_box), ('go', 'm_leftAvatar', avatars[0]),
        ('go', 'm_rightAvatar', avatars[1]), ('bool', 'm_isSkipBtnActive', True), ('bool', 'isLeftAvatar', True),
        ('int', 'm_avatarPrefabID', 0), ('float', 'm_delayPerChar', 0.02)])))
    w = Writer(STORY_BASE)
    w.assign(root)
    assert w.next <= STORY_BASE + 100, w.next
    out = header(['The story dialogue (UiLayers/StoryTellingLayer, StoryTellingHandler): under a root 640 units',
                  'high the darkening backdrop and the content: the speaker\'s portrait on the left or the right',
                  '(a texture under a frame), the name, the text box along the bottom (a tap anywhere completes',
                  'the page or goes on) and the skip button on the right, over view points 414-555 at y 200.'],
                 STORY_BASE, STORY_BASE + 99)
    w.emit(root, out)
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- instruction box
BOX_BASE = 3200
S_BOX = 149


def write_box():
    k = Kit(0)
    root, panel = layer_root('TutorialArrowBoxLayer')
    # Between the battle's top bar (y 0 to 32) and the heads of the squad's back row
    # (their weapons' tips near y 100), over the back wall, so that it covers no unit
    # and no HP bar; on the squad's side of the view (x 79 to 324 of the 568 points,
    # 205 left to 40 right of the middle, inside the narrowest view, 427 points wide on a
    # 4:3 screen): the enemies' bars, right of the middle, stay in sight. The text wraps
    # inside it.
    box = panel.add(Node('Box', view(201.5, 65)))
    box.add(k.sprite('Background', 'panel_bg', (0, 0, 1), (245, 56), 1, (0.8, 0.9, 1, 1), home=False, sliced=True))
    content = box.add(k.label('Content', '', (0, 0, 0), 11, 4, width=225))
    root.comp(Comp('Behaviour', (0, S_BOX), refs([
        ('comp', 'm_labelContent', content.comps[0]), ('float', 'm_delayPerChar', 0.02),
        ('bool', 'm_instantShowText', True)])))
    w = Writer(BOX_BASE)
    w.assign(root)
    assert w.next <= BOX_BASE + 100, w.next
    out = header(['The tutorial\'s instruction box (UiLayers/TutorialArrowBoxLayer, TutorialBoxHandler): a light',
                  'panel over the squad\'s side of the view, under the battle\'s top bar, with the instruction\'s text.'], BOX_BASE, BOX_BASE + 99)
    w.emit(root, out)
    return '\n'.join(out) + '\n'



# ---------------------------------------------------------------- tutorial arrow
ARROW_BASE = 3100
S_ARROW = 148
S_PROJECT_BOX = ARROW_BASE + 99


def write_arrow():
    k = Kit(0)
    root = Node('TutorialArrowLayer')
    cam = root.add(Node('Camera', (0, 0, -5)))
    cam.comp(Comp('Camera', fields=camera_fields(3, 0, 4294967295)))
    cam.comp(Comp('Behaviour', (0, S_CAMERA), UICAMERA_FIELDS))
    # The touch box finds the layer's camera among its parents: the root hangs under
    # the camera, back at the view's plane.
    uiroot = cam.add(Node('UI Root', (0, 0, 5)))
    uiroot.comp(Comp('Behaviour', (0, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                              '  int32 manualHeight 320\n  int32 minimumHeight 320\n  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    arrow_root = panel.add(Node('ArrowRoot'))
    # The touch box goes over the target and passes its touches on; the arrows ride on it.
    box = arrow_root.add(Node('CollisionBox'))
    box.comp(Comp('BoxCollider', fields=(60, 60)))
    target = Node('')
    box_comp = box.comp(Comp('Behaviour', (0, S_PROJECT_BOX),
                             '  pptr m_targetObject 0 0\n  bool m_isSendingMsg 1\n  align\n  float x 0\n  float y 0\n'
                             '  bool m_updatePosition 1\n  align\n  float x 0\n  float y 0\n  float z 0'))
    # A tap and a release over the target are passed on (a drag ends with the release).
    for trigger, function in ((0, 'onClick'), (4, 'onRelease')):
        box.comp(Comp('Behaviour', (0, S_BUTTONACTION),
                      lambda trigger=trigger, function=function: (
                          '  pptr m_target 0 %d\n  string m_functionName "%s"\n  int32 m_trigger %d\n'
                          '  bool m_includeChildren 0\n  align' % (box.id, function, trigger))))
    yellow = (1, 0.85, 0.2, 1)
    normal = box.add(Node('ArrowNormal', (0, 0, 0)))
    # The arrow stands over the target, its point 26 units above the target's middle, just
    # outside a door (the layer turns the whole pointer by its direction), and "TAP" beside
    # its shaft (the layer keeps the label upright and beside it whatever the direction).
    normal.add(k.sprite('Arrow', 'pointer_arrow', (0, 41, -1), (22, 30), 20, home=False))
    normal.add(k.label('Label', 'TAP', (28, 41, -1), 12, 22, yellow))
    swipes = []
    for name in ('ArrowSwipeTrevask', 'ArrowSwipe'):
        swipe = box.add(Node(name, (0, 0, 0), active=False))
        # The arrow cell turned half round: it points up, the way to swipe.
        up = swipe.add(k.sprite('Arrow', 'pointer_arrow', (0, 58, -1), (22, 40), 20, home=False))
        up.rot = (0, 0, 1, 0)
        # Beside the shaft, below the dialogue box that the battle shows over the field.
        swipe.add(k.label('Label', 'SWIPE UP', (-40, 45, -1), 12, 22, yellow))
        swipes.append(swipe)
    root.comp(Comp('Behaviour', (0, S_ARROW), refs([
        ('go', 'm_uiCameraObj', cam), ('go', 'm_arrowRootObj', arrow_root), ('go', 'm_arrowNormal', normal),
        ('go', 'm_arrowSwipeTrevask', swipes[0]), ('go', 'm_arrowSwipe', swipes[1]), ('go', 'm_targetObj', None),
        ('go', 'm_blockObj', None), ('comp', 'm_projectCollisionBox', box_comp)])))
    w = Writer(ARROW_BASE)
    w.assign(root)
    assert w.next <= S_PROJECT_BOX, w.next
    out = header(['The tutorial\'s pointing arrow (UiLayers/TutorialArrowLayer, TutorialArrowLayerHandler): under',
                  'the layer\'s camera a touch box (ProjectCollisionBox) that goes over the target and passes',
                  'its touches on, with a yellow arrow pointing at it and "TAP" beside the arrow, or "SWIPE UP"',
                  'for a swipe.'],
                 ARROW_BASE, ARROW_BASE + 99)
    w.emit(root, out)
    out += ['object %d RiziScript' % S_PROJECT_BOX, '  string m_Name "ProjectCollisionBox"', '  string m_Script ""',
            '  string m_PathName "Assets/Scripts/UI/ProjectCollisionBox.cs"', '  int32 m_ExecutionOrder 0',
            '  uint32 m_PropertiesHash 0', '  string m_ClassName "ProjectCollisionBox"', '  string m_Namespace ""',
            '  string m_AssemblyName "Morva.dll"', '  bool m_IsEditorScript 0', '  align']
    return '\n'.join(out) + '\n'

# ---------------------------------------------------------------- first-run popups
S_CHECKBOX, S_INPUT = 194, 195


def checkbox(k, name, pos, target_root):
    box = Node(name, pos)
    box.comp(Comp('BoxCollider', fields=(30, 30)))
    box.add(k.sprite('Background', 'panel_bg', (0, 0, 0), (26, 26), 4, (0.8, 0.85, 1, 1), home=False, sliced=True))
    tick = box.add(k.sprite('Check', 'btn_common_green_3Parts', (0, 0, 0), (16, 16), 6, home=False))
    box.comp(Comp('Behaviour', (0, S_CHECKBOX), lambda: (
        '  pptr radioButtonParent 0 0\n  pptr checkSprite 0 %d\n  pptr checkAnimation 0 0\n  bool startsChecked 0\n'
        '  align\n  pptr radioButtonPanelGroup 0 0\n  bool optionCanBeNone 0\n  align\n  pptr eventReceiver 0 0\n'
        '  string functionName ""\n  bool option 0\n  align' % tick.comps[0].id)))
    return box


def popup_file(name, base, handler_name, build, lines):
    k = Kit(0)
    root, panel = layer_root(name)
    fields = build(k, root, panel)
    plain = refs([f for f in fields if f[0] != 'raw'])
    raw = [f[2] for f in fields if f[0] == 'raw']
    root.comp(Comp('Behaviour', (0, base + 99), lambda: '\n'.join([plain()] + raw)))
    w = Writer(base)
    w.assign(root)
    assert w.next <= base + 99, w.next
    out = header(lines, base, base + 99)
    w.emit(root, out)
    out.append(script(base + 99, handler_name))
    return '\n'.join(out) + '\n'


def build_terms(k, root, panel):
    # 400 points wide, from view y 38 to 300: inside a 4:3 screen (view x 71-497), clear of
    # the boot screen's Terms button above it and its version line below.
    panel.add(k.sprite('Background', 'panel_bg', view(284, 169, 1), (400, 262), 1, home=False, sliced=True))
    L = lambda n, t, x, y, size=11, color=(1, 1, 1, 1): panel.add(k.label(n, t, view(x, y), size, 4, color))
    term_title = L('TermTitle', 'Terms of service', 284, 52, 14, (1, 0.9, 0.4, 1))
    term_desc = L('TermDesc', '', 284, 74)
    term_link = panel.add(k.button('TermLink', view(410, 96), (120, 20), root, 'OnTermsClicked'))
    term_link_label = term_link.add(k.label('Label', '', (0, 0, 0), 11, 5, (0.6, 0.8, 1, 1)))
    term_box = panel.add(checkbox(k, 'TermCheckbox', view(150, 120), root))
    term_accept = L('TermAccept', '', 230, 120)
    privacy_title = L('PrivacyTitle', 'Privacy policy', 284, 150, 14, (1, 0.9, 0.4, 1))
    privacy_desc = L('PrivacyDesc', '', 284, 175)
    privacy_link = panel.add(k.button('PrivacyLink', view(410, 200), (120, 20), root, 'OnPrivacyPolicyClicked'))
    privacy_link_label = privacy_link.add(k.label('Label', '', (0, 0, 0), 11, 5, (0.6, 0.8, 1, 1)))
    privacy_box = panel.add(checkbox(k, 'PrivacyCheckbox', view(150, 200), root))
    privacy_accept = L('PrivacyAccept', '', 230, 200)
    agree, agree_label = text_button(k, 'AgreeButton', view(284, 280), (140, 30), root, 'OnAgreeClicked', 'OK')
    panel.add(agree)
    c = lambda n: n.comps[0]
    return [('comp', 'm_labelButtonOk', agree_label.comps[0]), ('comp', 'm_labelTermTitle', c(term_title)),
            ('comp', 'm_labelTermDesc', c(term_desc)), ('comp', 'm_labelTermLink', term_link_label.comps[0]),
            ('comp', 'm_labelTermAccept', c(term_accept)), ('comp', 'm_labelPrivacyTitle', c(privacy_title)),
            ('comp', 'm_labelPrivacyDesc', c(privacy_desc)),
            ('comp', 'm_labelPrivacyLink', privacy_link_label.comps[0]),
            ('comp', 'm_labelPrivacyAccept', c(privacy_accept)), ('comp', 'm_checkboxTerm', term_box.comps[-1]),
            ('comp', 'm_checkboxPrivacy', privacy_box.comps[-1])]


def build_login(k, root, panel):
    # Below the boot scene's title, which stays whole above the popup.
    panel.add(k.sprite('Background', 'panel_bg', view(284, 172, 1), (440, 230), 1, home=False, sliced=True))
    L = lambda n, t, x, y, size=11, color=(1, 1, 1, 1): panel.add(k.label(n, t, view(x, y), size, 4, color))
    title = L('Title', '', 284, 74, 16, (1, 0.9, 0.4, 1))
    either = L('FacebookOrGuest', '', 284, 104)
    fb, fb_label = text_button(k, 'FacebookButton', view(170, 200), (150, 34), root, 'OnFacebookLoginClicked', '')
    panel.add(fb)
    fb_desc = L('FacebookDescription', '', 170, 240, 9)
    orl = L('Or', '', 284, 200, 12)
    guest, guest_label = text_button(k, 'GuestButton', view(400, 200), (150, 34), root, 'OnGuestPlayClicked', '')
    panel.add(guest)
    guest_desc = L('GuestDescription', '', 400, 240, 9)
    c = lambda n: n.comps[0]
    return [('comp', 'm_titleLabel', c(title)), ('comp', 'm_facebookOrGuestLabel', c(either)),
            ('comp', 'm_facebookLoginBtnLabel', fb_label.comps[0]), ('comp', 'm_facebookLoginDescriptionLabel', c(fb_desc)),
            ('comp', 'm_orLabel', c(orl)), ('comp', 'm_playAsGuestBtnLabel', guest_label.comps[0]),
            ('comp', 'm_playAsGuestDescriptionLabel', c(guest_desc))]


def build_name(k, root, panel):
    panel.add(k.sprite('Background', 'panel_bg', view(284, 160, 1), (400, 220), 1, home=False, sliced=True))
    enter = panel.add(k.label('EnterName', '', view(284, 95), 14, 4, (1, 0.9, 0.4, 1)))
    field = panel.add(Node('NameField', view(284, 150)))
    field.comp(Comp('BoxCollider', fields=(240, 30)))
    # The typed name in the label's dark ink on the light field, selected or not (the
    # input's active colour).
    field.add(k.sprite('Background', 'white', (0, 0, 0), (240, 30), 3, (0.85, 0.88, 1, 1), home=False))
    name_label = field.add(k.label('Name', '', (0, 0, 0), 14, 5, (0.1, 0.1, 0.2, 1)))
    field.comp(Comp('Behaviour', (0, S_INPUT), lambda: (
        '  pptr label 0 %d\n  int32 maxChars 0\n  string caratChar "|"\n  int32 type 0\n  bool isPassword 0\n'
        '  align\n  bool autoCorrect 0\n  align\n  bool useLabelTextAtStart 0\n  align\n  color activeColor 0.1 0.1 0.2 1\n'
        '  pptr eventReceiver 0 0\n  string functionName ""' % name_label.comps[0].id)))
    ok, ok_label = text_button(k, 'OkButton', view(284, 220), (120, 30), root, 'OnEnterPlayerNameClicked', 'OK')
    panel.add(ok)
    return [('comp', 'm_playerNameLabel', name_label.comps[0]), ('comp', 'm_okBtnLabel', ok_label.comps[0]),
            ('comp', 'm_enterYourNameLabel', enter.comps[0]), ('comp', 'm_playerNameTextbox', field.comps[-1]),
            ('go', 'm_enterPlayernamePanel', panel), ('raw', 'm_shiftedUpPosition', '  float x 0\n  float y 0\n  float z 0')]


patch_level()
layers = os.path.join(ROOT, 'content/game/prefabs/UiLayers')
open(os.path.join(layers, 'Start_TermsConditionsPopup.txt'), 'w').write(popup_file(
    'Start_TermsConditionsPopup', 31600, 'TermsAndConditionPopupHandler', build_terms,
    ['The terms popup (UiLayers/Start_TermsConditionsPopup, TermsAndConditionPopupHandler): the terms and',
     'the privacy policy, each with its link and its box (over view points (150, 120) and (150, 200)), and',
     'the agree button over (284, 280).']))
open(os.path.join(layers, 'Start_FacebookLoginPopup.txt'), 'w').write(popup_file(
    'Start_FacebookLoginPopup', 31700, 'FacebookLoginPopupHandler', build_login,
    ['The login choice (UiLayers/Start_FacebookLoginPopup, FacebookLoginPopupHandler): the social login',
     'button over (170, 200) and the guest button over (400, 200), each with its description.']))
open(os.path.join(layers, 'Start_EnterPlayernamePopup.txt'), 'w').write(popup_file(
    'Start_EnterPlayernamePopup', 31800, 'EnterPlayerNamePopupHandler', build_name,
    ['The name popup (UiLayers/Start_EnterPlayernamePopup, EnterPlayerNamePopupHandler): the name field',
     '(UIInput) over (284, 150) and its OK button over (284, 220).']))
open(os.path.join(layers, 'TutorialArrowBoxLayer.txt'), 'w').write(write_box())
open(os.path.join(layers, 'GuideTellingLayer.txt'), 'w').write(write_guide())
open(os.path.join(layers, 'StoryTellingLayer.txt'), 'w').write(write_story())
open(os.path.join(layers, 'BlackTutorialLayer.txt'), 'w').write(write_black())
open(os.path.join(layers, 'TutorialArrowLayer.txt'), 'w').write(write_arrow())
open(os.path.join(layers, 'DailyLoginPopup.txt'), 'w').write(write_daily())
open(os.path.join(layers, 'EarlyBirdPopup.txt'), 'w').write(write_early())
