#!/usr/bin/env python3
"""The small popups' layouts (path ids 97000-98099): UiLayers/UIPVPReplenishConfirm and
UiLayers/UINormalShopReplenishConfirm (the arena shop's and the merchant's refresh: title,
message, cost, yes (200, 250) and no (370, 250)), UiLayers/MaterialsLocationPopup (a material's
icon, name and owned / needed count over the list of the dungeons that drop it, rows of
MaterialsLocationItem 30 apart under (284, 150); OK (284, 270), close (470, 52)),
UiLayers/DailyLoginConfirmPopup (the claimed reward's picture, name and quantity; OK (284, 250)),
UiLayers/Evo_InsufficientCraft_Popup (the material short, the one it is made of with its owned /
needed count, the recipe's material row; OK (284, 262)), UiLayers/SoulShardsPopup (the notice;
OK (284, 240), close (420, 80)), UiLayers/TermsAndConditionPopup (the terms' title and text,
their pages in a clipped, draggable list of TermsConditionListItem pages, back (284, 286)) and
UiLayers/VortexMenu (the vortex kinds' eight buttons under the title). Each prefab carries its
handlers' script objects at the end of its block.
Run from anywhere: python3 content/game/layout/small_popups_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node  # noqa: E402
from shop_layout import UILAYERS, TITLE, WINDOW, Screen, Scripts, dimmed_window, first  # noqa: E402
from village_layout import requirement_row  # noqa: E402

MORVA = 'Morva.dll'
POPUPS = 'Screens/Popups'
GREY = "btn_common_green_3Parts_grey"
SUBTLE = (0.8, 0.86, 1, 1)


def header(title, lines, base, last):
    return ["# %s" % title] + ["# " + line for line in lines] + [
        "# Path ids %d-%d. Written by content/game/layout/small_popups_layout.py." % (base, last)]


def framed(s, panel, size, at=(284, 160)):
    """The dimmed view and a bordered window."""
    panel.add(s.sprite("Dim", (0, 0, 10), (568, 320), 0, (0, 0, 0, 0.6)))
    panel.add(s.sprite("Frame", wp.vp(at[0], at[1], 6), (size[0] + 12, size[1] + 12), 1, (0.3, 0.4, 0.7, 1)))
    panel.add(s.sprite("Window", wp.vp(at[0], at[1], 5), size, 1, WINDOW))


# ---------------------------------------------------------------- the refresh confirmations

def replenish(name, handler, base, close, icon, size=100):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last, [(handler, POPUPS, MORVA)])

    def build(panel, root):
        framed(s, panel, (340, 190))
        title = panel.add(s.label("Title", "", wp.vp(284, 86), 16, 3, TITLE))
        message = panel.add(s.label("Message", "", wp.vp(284, 130), 12, 3, width=300))
        panel.add(s.label("CostCaption", "Cost", wp.vp(284, 168), 10, 3, SUBTLE))
        cost = panel.add(s.label("Cost", "", wp.vp(284, 190), 15, 3, TITLE))
        if icon:
            # The arena shop's cost is a bare number: its currency shown beside it.
            panel.add(s.icon("CostIcon", icon, wp.vp(240, 190), (14, 14), 4))
        s.button(panel, "YesButton", "Yes", (200, 240), (110, 28), root, "OnConfirmClicked")
        s.button(panel, "NoButton", "No", (370, 240), (110, 28), root, close, GREY)
        return [('comp', 'm_labelTitle', first(title)), ('comp', 'm_labelMessage', first(message)),
                ('comp', 'm_labelCostValue', first(cost))]

    root = wp.layer(name, scripts[handler], True, build)
    head = header("The %s refresh (UiLayers/%s, %s): the title," % (
        "arena shop's" if icon else "merchant's", name, handler),
        ["the message, the cost, yes (200, 240) and no (370, 240)."], base, last)
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


# ---------------------------------------------------------------- where a material drops

LOCATION_ROW_H = 30
LOCATION_FIRST = (284, 150)
LOCATION_ROWS_SHOWN = 3


def materials_location(base=97200, size=200):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last - 1, [('MaterialsLocationPopupHandler', POPUPS, MORVA),
                                 ('MaterialsLocationItem', 'Screens/Home', MORVA)])

    def build(panel, root):
        framed(s, panel, (380, 256))
        title = panel.add(s.label("Title", "", wp.vp(284, 50), 16, 3, TITLE))
        s.button(panel, "CloseButton", "X", (460, 50), (30, 24), root, "OnCloseClicked", GREY)
        icon = panel.add(s.kit.texture("Icon", wp.vp(140, 92, -1), (40, 40), 3))
        name = panel.add(s.kit.label("Name", "", wp.vp(170, 84), 12, 3, TITLE, pivot=3))
        qty = panel.add(s.kit.label("Quantity", "", wp.vp(170, 102), 12, 3, pivot=3))
        found = panel.add(s.label("LocationsCaption", "", wp.vp(284, 124), 11, 3, SUBTLE))
        # The rows under a clipped panel: three in view.
        top = LOCATION_FIRST[1] - LOCATION_ROW_H / 2
        rows = panel.add(Node("Locations", (0, 0, -1)))
        rows.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(
            1, (0, 160 - top - LOCATION_ROWS_SHOWN * LOCATION_ROW_H / 2, 360, LOCATION_ROWS_SHOWN * LOCATION_ROW_H))))
        row = rows.add(Node("Location", wp.vp(*LOCATION_FIRST), active=False))
        row.comp(Comp('BoxCollider', fields=(340, LOCATION_ROW_H)))
        row.comp(Comp('Behaviour', (0, wp.S_BUTTONACTION), lambda: (
            '  pptr m_target 0 %d\n  string m_functionName "OnLocationClicked"\n  int32 m_trigger 0\n'
            '  bool m_includeChildren 0\n  align' % row.id)))
        row.add(s.sprite("Background", (0, 0, 1), (340, LOCATION_ROW_H - 4), 2, (0.2, 0.26, 0.45, 1)))
        bullet = row.add(s.sprite("Bullet", (-160, 0, 0), (6, 6), 3, (1, 0.85, 0.4, 1), sprite="white"))
        area = row.add(s.kit.label("Area", "", (-150, 0, -2), 10, 6, pivot=3))
        place = row.add(s.kit.label("Stage", "", (-60, 0, -2), 10, 6, pivot=3))
        heroic = row.add(s.label("Heroic", "", (100, 0, -2), 9, 6))
        tries = row.add(s.label("Tries", "", (140, 0, -2), 10, 6))
        row.comp(Comp('Behaviour', (0, scripts['MaterialsLocationItem']), wp.refs([
            ('comp', 'locationArea', first(area)), ('comp', 'locationTitle', first(place)),
            ('comp', 'm_heroicLabel', first(heroic)), ('comp', 'm_retryCntLabel', first(tries)),
            ('comp', 'm_bullet', first(bullet))])))
        centre = panel.add(s.label("NoLocation", "", wp.vp(284, 180), 11, 3, SUBTLE, width=320))
        _, ok = s.button(panel, "OkButton", "", (284, 270), (100, 26), root, "OnOkClicked")
        return [('comp', 'm_headerTitle', first(title)), ('comp', 'm_locationsFoundTitle', first(found)),
                ('comp', 'm_okBtnLabel', ok), ('comp', 'm_materialTexture', first(icon)),
                ('comp', 'm_materialName', first(name)), ('comp', 'm_materialQuantity', first(qty)),
                ('comp', 'm_labelCenter', first(centre)), ('go', 'm_materialLocationListObject', rows),
                ('go', 'm_materialLocationItemObject', row)]

    root = wp.layer("MaterialsLocationPopup", scripts['MaterialsLocationPopupHandler'], True, build)
    head = header("Where a material drops (UiLayers/MaterialsLocationPopup, MaterialsLocationPopupHandler): the",
                  ["material's icon, name and owned / needed count, the dungeons that drop it (MaterialsLocationItem",
                   "rows %d apart from (%d, %d), three in view), OK (284, 270) and close (460, 50)." % (
                       LOCATION_ROW_H, LOCATION_FIRST[0], LOCATION_FIRST[1])], base, last)
    return wp.write_prefab(root, base, head, last=last - 2) + scripts.text()


# ---------------------------------------------------------------- the daily login's claim

def daily_login_confirm(base=97400, size=100):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last, [('DailyLoginConfirmPopupHandler', POPUPS, MORVA)])

    def build(panel, root):
        framed(s, panel, (300, 200))
        title = panel.add(s.label("Title", "", wp.vp(284, 82), 16, 3, TITLE))
        message = panel.add(s.label("Message", "", wp.vp(284, 106), 11, 3, SUBTLE, width=260))
        panel.add(s.sprite("RewardFrame", wp.vp(284, 152, 4), (60, 60), 2, (0.2, 0.26, 0.45, 1)))
        reward = panel.add(s.kit.texture("Reward", wp.vp(284, 152, -1), (52, 52), 3))
        qty = panel.add(s.kit.label("Quantity", "", wp.vp(322, 176, -2), 12, 4, pivot=3))
        name = panel.add(s.label("Name", "", wp.vp(284, 200), 12, 3, TITLE))
        ok, ok_label = s.button(panel, "OkButton", "", (284, 234), (100, 26), root, "OnOkClicked")
        return [('comp', 'm_okBtnLabel', ok_label), ('comp', 'm_labelTitle', first(title)),
                ('comp', 'm_labelMessage', first(message)), ('comp', 'm_textureReward', first(reward)),
                ('comp', 'm_labelName', first(name)), ('comp', 'm_labelQuantity', first(qty)),
                ('go', 'm_okButton', ok)]

    root = wp.layer("DailyLoginConfirmPopup", scripts['DailyLoginConfirmPopupHandler'], True, build)
    head = header("The daily login's claim (UiLayers/DailyLoginConfirmPopup, DailyLoginConfirmPopupHandler): the",
                  ["title, the message, the reward's picture, quantity and name, OK (284, 234)."], base, last)
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


# ---------------------------------------------------------------- a material short

def insufficient_craft(base=97500, size=200):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last - 2, [('VillageInsufficientCraftPopup', POPUPS, MORVA),
                                 ('ItemRequirementListMenu', 'Screens/Village', MORVA),
                                 ('ItemRequirementListItem', 'Screens/Village', MORVA)])

    def build(panel, root):
        framed(s, panel, (300, 260))
        title = panel.add(s.label("Title", "", wp.vp(284, 44), 14, 3, TITLE))
        message = panel.add(s.label("Message", "", wp.vp(284, 68), 10, 3, SUBTLE, width=270))
        item = panel.add(s.kit.texture("Item", wp.vp(196, 104, -1), (36, 36), 3))
        item_name = panel.add(s.kit.label("ItemName", "", wp.vp(222, 104), 11, 3, TITLE, pivot=3))
        panel.add(s.label("MadeOf", "Made of", wp.vp(284, 132), 9, 3, SUBTLE))
        required = panel.add(s.kit.texture("Required", wp.vp(196, 160, -1), (36, 36), 3))
        required_name = panel.add(s.kit.label("RequiredName", "", wp.vp(222, 152), 11, 3, pivot=3))
        required_qty = panel.add(s.kit.label("RequiredQuantity", "", wp.vp(222, 170), 11, 3, pivot=3))
        menu = requirement_row(s, panel, "Requirements", (284, 214), 250, scripts['ItemRequirementListMenu'],
                               scripts['ItemRequirementListItem'], root, 0)
        s.button(panel, "OkButton", "OK", (284, 262), (100, 26), root, "OnOkClicked")
        return [('comp', 'm_labelTitle', first(title)), ('comp', 'm_labelMessage', first(message)),
                ('comp', 'm_labelItemName', first(item_name)), ('comp', 'm_requiredItemTexture', first(required)),
                ('comp', 'm_requiredLabelName', first(required_name)),
                ('comp', 'm_requiredLabelQty', first(required_qty)), ('comp', 'm_requiredResourceHandler', menu),
                ('comp', 'm_itemTexture', first(item))]

    root = wp.layer("Evo_InsufficientCraft_Popup", scripts['VillageInsufficientCraftPopup'], True, build)
    head = header("A material short (UiLayers/Evo_InsufficientCraft_Popup, VillageInsufficientCraftPopup): the",
                  ["material, the one it is made of with the owned / needed count, a recipe's material row",
                   "(ItemRequirementListMenu, cells 90 apart) and OK (284, 262)."], base, last)
    return wp.write_prefab(root, base, head, last=last - 3) + scripts.text()


# ---------------------------------------------------------------- the soul shards' notice

def soul_shards(base=97700, size=100):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last, [('SoulShardPopupHandler', POPUPS, MORVA)])

    def build(panel, root):
        framed(s, panel, (300, 170))
        panel.add(s.label("Title", "Soul Shards", wp.vp(284, 96), 16, 3, TITLE))
        panel.add(s.label("Message", "Soul shards gather into heroes: collect enough of a hero's shards to "
                                     "summon it, or to evolve it once you have it.", wp.vp(284, 150), 11, 3,
                          width=270))
        s.button(panel, "CloseButton", "X", (410, 96), (30, 24), root, "OnCloseClicked", GREY)
        s.button(panel, "OkButton", "OK", (284, 214), (100, 26), root, "OnOkClicked")
        return []

    root = wp.layer("SoulShardsPopup", scripts['SoulShardPopupHandler'], False, build)
    head = header("The soul shards' notice (UiLayers/SoulShardsPopup, SoulShardPopupHandler): the title, the",
                  ["text, OK (284, 214) and close (410, 96)."], base, last)
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


# ---------------------------------------------------------------- the terms pages

TERMS_DRAG_FIELDS = ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n'
                     '  bool disableDragIfFits 1\n  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n'
                     '  float x 0\n  float y 1\n  float z 0\n  float scrollWheelFactor 0\n  float momentumAmount 35\n'
                     '  float x 0\n  float y 0\n  bool repositionClipping 0\n  align\n'
                     '  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n  int32 showScrollBars 0')
# The pages' column: the first page's top at view y 92, the clip from 84 to 264.
PAGE_H, PAGE_GAP = 130, 10
PAGES_TOP, CLIP_TOP, CLIP_BOTTOM = 92, 84, 264
TERMS_W = 460


def terms(base=97800, size=100):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last - 3, [('TermsPopupHandler', 'Screens/Home', MORVA),
                                 ('TermsConditionListHandler', 'Screens/Home', MORVA),
                                 ('TermsConditionListItem', 'Screens/Home', MORVA),
                                 ('MXDraggablePanel', 'UI', MORVA)])

    def build(panel, root):
        # TERMS_W wide about the view's middle: inside a 3:2 view (columns 44-524) as well.
        framed(s, panel, (TERMS_W, 296))
        title = panel.add(s.label("Title", "", wp.vp(284, 30), 16, 3, TITLE))
        text = panel.add(s.label("Description", "", wp.vp(284, 56), 11, 3, SUBTLE, width=TERMS_W - 40))
        panel.add(s.sprite("PagesBackground", wp.vp(284, (CLIP_TOP + CLIP_BOTTOM) / 2, 4),
                           (TERMS_W - 20, CLIP_BOTTOM - CLIP_TOP + 4), 1, (0.1, 0.12, 0.24, 1)))
        # The list's origin is the first page's middle line; the page texts hang from it.
        lst = panel.add(Node("Pages", wp.vp(284, PAGES_TOP + PAGE_H / 2, z=-1)))
        lst.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(
            1, (0, -(CLIP_BOTTOM + CLIP_TOP) / 2 + PAGES_TOP + PAGE_H / 2, TERMS_W - 20, CLIP_BOTTOM - CLIP_TOP))))
        drag = lst.comp(Comp('Behaviour', (0, scripts['MXDraggablePanel']), TERMS_DRAG_FIELDS))
        page = lst.add(Node("Page", (0, 0, 0), active=False))
        words = page.add(s.kit.label("Text", "", (-(TERMS_W - 40) / 2, 0, -2), 10, 6, pivot=0, width=TERMS_W - 40))
        list_comp = Comp('Behaviour', (0, scripts['TermsConditionListHandler']), None)
        page.comp(Comp('Behaviour', (0, scripts['TermsConditionListItem']), lambda: wp.refs([
            ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
            ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0),
            ('comp', 'm_labelDescription', first(words)), ('comp', 'm_termsListHandler', list_comp)])()))
        list_comp.fields = lambda: wp.refs([
            ('go', 'm_listItemTemplate', page), ('comp', 'm_panel', drag), ('int', 'm_displayHeight', PAGE_H),
            ('int', 'm_gapHeight', PAGE_GAP)])()
        lst.comp(list_comp)
        _, back = s.button(panel, "BackButton", "", (284, 288), (100, 24), root, "OnCloseButtonClicked")
        return [('comp', 'm_termsAndConditionTitleLabel', first(title)),
                ('comp', 'm_termsAndConditionLabel', first(text)), ('comp', 'm_backBtnLabel', back)]

    root = wp.layer("TermsAndConditionPopup", scripts['TermsPopupHandler'], True, build)
    head = header("The terms pages (UiLayers/TermsAndConditionPopup, TermsPopupHandler): the title, the text, the",
                  ["pages (TermsConditionListHandler on a clipped, draggable panel from view y %d to %d, its hidden" % (
                      CLIP_TOP, CLIP_BOTTOM),
                   "TermsConditionListItem page %d high) and back (284, 288)." % PAGE_H], base, last)
    return wp.write_prefab(root, base, head, last=last - 4) + scripts.text()


# ---------------------------------------------------------------- the vortex kinds

VORTEX_KINDS = [("Gold", "OnGoldVortexClicked"), ("Shards", "OnShardVortexClicked"),
                ("Fire", "OnFireMaterialClicked"), ("Earth", "OnEarthMaterialClicked"),
                ("Dark", "OnDarkMaterialClicked"), ("Water", "OnWaterMaterialClicked"),
                ("Air", "OnAirMaterialClicked"), ("Light", "OnLightMaterialClicked")]


def vortex_menu(base=97900, size=200):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last - 1, [('VortexMenu', 'Screens/Home', MORVA), ('LayerCloseButton', 'UI', MORVA)])

    def build(panel, root):
        framed(s, panel, (440, 220))
        title = panel.add(s.label("Title", "Vortex", wp.vp(284, 72), 16, 3, TITLE))
        for i, (caption, function) in enumerate(VORTEX_KINDS):
            s.button(panel, caption + "Button", caption, (144 + 94 * (i % 4), 130 + 50 * (i // 4)), (84, 30),
                     root, function)
        # The menu has no close of its own: the layer's close button closes it.
        close = panel.add(Node("CloseButton", wp.vp(484, 72, z=-2)))
        close.comp(Comp('BoxCollider', fields=(30, 24)))
        close.comp(Comp('Behaviour', (0, wp.S_BUTTONACTION), lambda: (
            '  pptr m_target 0 %d\n  string m_functionName "OnCloseClicked"\n  int32 m_trigger 0\n'
            '  bool m_includeChildren 0\n  align' % close.id)))
        close.comp(Comp('Behaviour', (0, scripts['LayerCloseButton']), ''))
        close.add(s.sprite("Background", (0, 0, 0), (30, 24), 4, sprite=GREY))
        close.add(s.label("Label", "X", (0, 0, -1), 12, 5))
        return [('comp', 'm_title', first(title))]

    root = wp.layer("VortexMenu", scripts['VortexMenu'], True, build)
    head = header("The vortex kinds (UiLayers/VortexMenu, VortexMenu): the title, the gold, shard and six element",
                  ["buttons, four a row from (144, 130), 94 x 50 apart, and close (484, 72)."], base, last)
    return wp.write_prefab(root, base, head, last=last - 2) + scripts.text()


def main():
    (UILAYERS / "UIPVPReplenishConfirm.txt").write_text(
        replenish("UIPVPReplenishConfirm", "UIPVPReplenishConfirm", 97000, "OnCancelClicked", "icon_coin_arena"))
    (UILAYERS / "UINormalShopReplenishConfirm.txt").write_text(
        replenish("UINormalShopReplenishConfirm", "UINormalShopReplenishConfirm", 97100, "OnCloseClicked", None))
    (UILAYERS / "MaterialsLocationPopup.txt").write_text(materials_location())
    (UILAYERS / "DailyLoginConfirmPopup.txt").write_text(daily_login_confirm())
    (UILAYERS / "Evo_InsufficientCraft_Popup.txt").write_text(insufficient_craft())
    (UILAYERS / "SoulShardsPopup.txt").write_text(soul_shards())
    (UILAYERS / "TermsAndConditionPopup.txt").write_text(terms())
    (UILAYERS / "VortexMenu.txt").write_text(vortex_menu())


if __name__ == "__main__":
    main()
