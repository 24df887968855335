#!/usr/bin/env python3
"""The village's layouts (path ids 10000-12499): UiLayers/VillageSceneNew (VillageUIHandler over
the buildings: the blacksmith (120, 150), the apothecary (220, 150), the item house (320, 150) and
the material house (420, 150), the four resource buildings (ResourceBuildingHandler) mine
(106, 250), river (206, 250), farm (306, 250) and forest (406, 250), resources (500, 300), close
(540, 30) and the gold bar), UiLayers/itemSellPopup and UiLayers/itemQtyPopupNew (the quantity
slider, the sell or confirm button (340, 250)), UiLayers/ItemHouseLayerNew (the seven tabs and
the grid of ItemScrollListItem cells, the first over (109, 120)), UiLayers/MaterialHouseLayer
(the grid of MaterialScrollListItem cells five a row, the first over (150, 120)),
UiLayers/EvoCombineItemPopup (confirm (340, 250)), UiLayers/CraftBuildingUpgradePopup and
UiLayers/ResourceBuildingUpgradePopup (BuildingUpgradePopupHandler; confirm (340, 250)),
UiLayers/ResourcePopup (the four resource rows), UiLayers/ItemSellSuccessPopup, UiLayers/CraftItemPopup
(craft (340, 250)) and UiLayers/Village_Craft_Popup.
The buildings are pictures of the shop atlas (with the art set its village houses and scenery)
over the building's name. Each prefab
carries its handlers' script objects at the end of its block.
Run from anywhere: python3 content/game/layout/village_layout.py"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node  # noqa: E402
from shop_layout import UILAYERS, TITLE, WINDOW, Screen, Scripts, dimmed_window, first  # noqa: E402

S_SLIDER = 129
MORVA = 'Morva.dll'
VILLAGE = 'Screens/Village'


def button(s, parent, name, text, at, size, target, function, sprite="btn_common_green_3Parts"):
    return s.button(parent, name, text, at, size, target, function, sprite)


def slider(s, parent, name, at, length):
    """A quantity slider: its track, the fill it scales and a collider along it."""
    n = parent.add(Node(name, wp.vp(*at, z=-2)))
    n.comp(Comp('BoxCollider', fields=(length, 24)))
    n.add(s.kit.sprite("Track", "panel_bg", (0, 0, 0), (length, 10), 4, (0.1, 0.12, 0.22, 1), own=False))
    fill = n.add(s.kit.sprite("Fill", "white", (-length / 2, 0, -4), (length, 10), 5, (0.3, 0.75, 0.95, 1), own=False))
    fill.comps[0].fields = fill.comps[0].fields.replace("int32 mPivot 4", "int32 mPivot 3")
    comp = n.comp(Comp('Behaviour', (0, S_SLIDER), lambda: (
        '  pptr foreground 0 %d\n  pptr thumb 0 0\n  int32 direction 0\n  float x %d\n  float y 10\n'
        '  pptr eventReceiver 0 0\n  string functionName ""\n  int32 numberOfSteps 0\n  float rawValue 1'
        % (fill.tid, length))))
    return comp


def header(title, lines, base, last):
    return ["# %s" % title] + ["# " + line for line in lines] + [
        "# Path ids %d-%d. Written by content/game/layout/village_layout.py." % (base, last)]


def action(target, function):
    return lambda: ('  pptr m_target 0 %d\n  string m_functionName "%s"\n  int32 m_trigger 0\n'
                    '  bool m_includeChildren 0\n  align' % (target.id, function))


def labelled_block(s, parent, name, caption, at, size, picture, root, function, z=-2):
    """A building: its picture (a cell of the shop atlas) over its caption, tapped as a button."""
    b = parent.add(s.kit.button(name, wp.vp(*at, z=z), size, root, function))
    side = min(size)
    b.add(s.icon("Art", picture, (0, 0, 0), (side, side), 2))
    b.add(s.label("Name", caption, (0, -size[1] / 2 - 8, -1), 10, 6))
    return b


# ---------------------------------------------------------------- the village

VILLAGE_SCRIPTS = [('VillageUIHandler', VILLAGE, MORVA), ('ResourceBuildingHandler', VILLAGE, MORVA),
                   ('LayerCloseButton', 'UI', MORVA)]
CRAFT = [("BlackSmith", "Blacksmith", (120, 150), "onBlacksmithLayer", "village_blacksmith"),
         ("Apothecary", "Apothecary", (220, 150), "onApothecaryLayer", "village_apothecary"),
         ("ItemStoreHouse", "Storehouse", (320, 150), "onitemStoreHouseClicked", "village_storehouse"),
         ("MaterialStoreHouse", "Tool shed", (420, 150), "onMaterialStoreHouseClicked", "village_toolshed")]
RESOURCES = [("Mine", "Mine", 1, (106, 250), "onMineClicked", "village_mine"),
             ("River", "River", 2, (206, 250), "onRiverClicked", "village_river"),
             ("Farm", "Farm", 3, (306, 250), "onFarmClicked", "village_farm"),
             ("Forest", "Forest", 4, (406, 250), "onForestClicked", "village_forest")]


# The village's ground: the art set's grass laid out as a hex map with a road of hexes
# across it between the crafting houses and the resource buildings (the even columns' hexes
# of row 3 and the odd ones' of row 2, their centres 216 and 180 from the top: the road
# zigzags along y 198); with the generated art a flat green.
VILLAGE_GROUND = ('atlas village_ground "568 320; ground 0 0 568 320 77 128 66 255 flat '
                  'hex terrain/grass/green.png pad 0' +
                  ''.join(' over terrain/flat/road.png %d %d' % (column, 2 if column % 2 else 3)
                          for column in range(11)) + '"')


def village(base=10000, size=400):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last - len(VILLAGE_SCRIPTS) + 1, VILLAGE_SCRIPTS)
    # The ground's texture takes the id before the scripts.
    ground_texture = scripts['VillageUIHandler'] - 1

    def build(panel, root):
        # The ground and its road: one picture the size of the screen (VILLAGE_GROUND).
        ground = panel.add(s.kit.texture("Ground", (0, 0, 10), (568, 320), 0))
        ground.comps[0].fields = ground.comps[0].fields.replace(
            "pptr mTexture 0 0", "pptr mTexture 0 %d" % ground_texture)
        # The gold bar sits under the status bar's strip. Its backdrop is the shop atlas's
        # white cell, as its coin is: the panel draws each atlas in a draw call of its own,
        # ordered by distance, and a backdrop of another atlas would cover the coin.
        # It stands under the close button on every screen: held on the top right corner.
        bar = [panel.add(s.kit.sprite("GoldBar", "white", wp.vp(470, 56, 1), (150, 24), 1, (0.1, 0.12, 0.22, 0.9))),
               panel.add(s.icon("GoldIcon", "gold_coins", wp.vp(412, 56), (16, 16), 5))]
        gold = panel.add(s.label("Gold", "0", wp.vp(480, 56), 14, 5, TITLE))
        for n in bar + [gold]:
            n.edge = 'TopRight'
        blocks = {}
        for name, caption, at, function, picture in CRAFT:
            # The flights of collected materials run at z -10 (the resource buildings set their
            # path there) and end on the item house's centre: its flat collider lies in that plane.
            z = -10 if name == "ItemStoreHouse" else -2
            blocks[name] = labelled_block(s, panel, name, caption, at, (70, 56), picture, root, function, z)
        house = blocks["ItemStoreHouse"]
        # The flight path of the collected materials: up from the resource row and over to the house.
        path = panel.add(Node("DropPath"))
        points = [path.add(Node("Point%d" % i, wp.vp(x, y, -10))) for i, (x, y) in
                  enumerate([(250, 220), (290, 190), (320, 150)])]
        buildings = {}
        for name, caption, bid, at, tap, picture in RESOURCES:
            b = labelled_block(s, panel, name, caption, at, (64, 48), picture, root, tap)
            # The collect mark is no label: the screen names every label of a building.
            ready = b.add(s.icon("Collect", "village_collect", (0, 36, -2), (18, 18), 7))
            b.comp(Comp('Behaviour', (0, wp.S_BUTTONACTION), action(b, "OnCollectClick")))
            b.comp(Comp('Behaviour', (0, scripts['ResourceBuildingHandler']), (lambda ready=ready, bid=bid: (
                '  int32 m_level 1\n  int32 m_buildID %d\n  string m_strName ""\n  pptr m_resourceCollectionFX 0 %d\n'
                '  pptr m_Camera 0 0\n  pptr m_itemHouseObj 0 %d\n  int32 m_jumpHeights 0\n'
                '  float m_effectDuration 1\n  pptr m_dropItemCollectionFX 0 0\n  int32 m_dropItem_waypointsPath 3\n'
                '%s' % (bid, ready.id, house.id, '\n'.join('  pptr data 0 %d' % p.tid for p in points))))))
            buildings[name] = b
        # Below the resource buildings' names, which it meets on a 4:3 screen where it stands
        # nearer the forest.
        res, _ = button(s, panel, "ResourcesButton", "Resources", (500, 300), (90, 24), root, "OnResourcesClicked")
        close = panel.add(s.kit.button("CloseButton", wp.vp(540, 30, z=-2), (30, 24), None, "OnCloseClicked"))
        close.comps[1].fields = action(close, "OnCloseClicked")
        close.comp(Comp('Behaviour', (0, scripts['LayerCloseButton']), ''))
        close.add(s.sprite("Background", (0, 0, 0), (30, 24), 4, sprite="btn_common_green_3Parts_grey"))
        close.add(s.label("Label", "X", (0, 0, -1), 12, 5))
        return [('comp', 'm_goldbarLabel', first(gold)), ('go', 'm_iconButton', None), ('go', 'm_upgradeButton', None),
                ('comp', 'm_iconSprite', None), ('comp', 'm_iconLabel', None),
                ('go', 'm_apothecary', blocks["Apothecary"]), ('go', 'm_blackSmith', blocks["BlackSmith"]),
                ('go', 'm_river', buildings["River"]), ('go', 'm_itemStoreHouse', house),
                ('go', 'm_materialStorehouse', blocks["MaterialStoreHouse"]), ('go', 'm_musicHall', None),
                ('go', 'm_mine', buildings["Mine"]), ('go', 'm_forest', buildings["Forest"]),
                ('go', 'm_farm', buildings["Farm"]), ('go', 'm_buildingResources', res)] + [
                    ('go', field, None) for field in ['m_upgradeBuildingFX', 'm_fxUpgradeApothecary', 'm_fxUpgradeFarm',
                                                      'm_fxUpgradeMine', 'm_fxUpgradeForest', 'm_fxUpgradeRiver']]

    root = wp.layer("VillageSceneNew", scripts['VillageUIHandler'], True, build)
    head = header("The village (UiLayers/VillageSceneNew, VillageUIHandler): the gold bar, the blacksmith",
                  ["(120, 150), apothecary (220, 150), item house (320, 150) and material house (420, 150); the",
                   "resource buildings mine (106, 250), river (206, 250), farm (306, 250) and forest (406, 250),",
                   "each with its ResourceBuildingHandler and collect mark; resources (500, 300), close (540, 30)."],
                  base, last)
    texture = '%s\nobject %d Texture2D\n  string m_Name "VillageGround"\n  atlastexture village_ground\n' % (
        VILLAGE_GROUND, ground_texture)
    return wp.write_prefab(root, base, head, last=ground_texture - 1) + texture + scripts.text()


# ---------------------------------------------------------------- quantity and sale

def quantity_fields(s, panel, root, confirm_text, confirm_function):
    title = panel.add(s.label("Title", "", wp.vp(284, 60), 16, 3, TITLE))
    icon = panel.add(s.kit.texture("Icon", wp.vp(170, 130, -1), (56, 56), 3))
    name = panel.add(s.label("Name", "", wp.vp(320, 110), 13, 3))
    desc = panel.add(s.label("Description", "", wp.vp(320, 135), 10, 3, (0.8, 0.9, 1, 1), width=220))
    owned = panel.add(s.label("Owned", "", wp.vp(320, 160), 11, 3))
    count = panel.add(s.label("Quantity", "", wp.vp(284, 190), 12, 3))
    bar = slider(s, panel, "Slider", (284, 212), 200)
    button(s, panel, "Less", "-", (160, 212), (26, 24), root, "OnSliderDecrease")
    button(s, panel, "More", "+", (408, 212), (26, 24), root, "OnSliderIncrease")
    confirm, confirm_label = button(s, panel, "ConfirmButton", confirm_text, (340, 250), (110, 28), root,
                                    confirm_function)
    _, cancel_label = button(s, panel, "CancelButton", "Cancel", (220, 250), (110, 28), root, "OnCancelClicked",
                             "btn_common_green_3Parts_grey")
    return [('string', 'm_stringTitle', ''), ('comp', 'm_popupTitle', first(title)), ('comp', 'm_labelName', first(name)),
            ('comp', 'm_labelDesc', first(desc)), ('comp', 'm_valueTotalCount', first(owned)),
            ('comp', 'm_valueCount', first(count)), ('go', 'm_confirmButtonObj', confirm),
            ('comp', 'm_confirmButtonLabel', confirm_label), ('comp', 'm_cancelButtonLabel', cancel_label),
            ('comp', 'm_qtySlider', bar), ('comp', 'm_textureIcon', first(icon))]


def texts(pairs):
    """Handler fields with plain strings besides the shared kinds."""
    def text():
        plain = [p for p in pairs if p[0] != 'string']
        lines = ['  string %s "%s"' % (n, v) for k, n, v in pairs if k == 'string']
        body = wp.refs(plain)()
        return '\n'.join(lines + ([body] if body else []))
    return text


def quantity_popup(name, handler, base, size, sell):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last, [(handler, VILLAGE, MORVA)])

    def build(panel, root):
        dimmed_window(s, panel, (400, 240))
        fields = quantity_fields(s, panel, root, "Sell" if sell else "Confirm",
                                 "OnSellClicked" if sell else "OnConfirmClicked")
        if not sell:
            return fields
        total_caption = panel.add(s.label("TotalCaption", "Total", wp.vp(440, 160), 11, 3))
        total = panel.add(s.label("Total", "0", wp.vp(440, 180), 14, 3, TITLE))
        return fields + [('comp', 'm_itemInventoryHandler', None), ('comp', 'm_labelLongDesc', None),
                         ('comp', 'm_labelValueSale', first(total)),
                         ('comp', 'm_btnSellLabel', fields[7][2]), ('comp', 'm_totalLabel', first(total_caption))]

    captured = []

    def plain(panel, root_):
        captured.append(build(panel, root_))
        return [f for f in captured[-1] if f[0] != 'string']
    root = wp.layer(name, scripts[handler], True, plain)
    # The handler's string field is written before its references.
    root.comps[0].fields = texts(captured[-1])
    head = header("%s (UiLayers/%s, %s): the item's icon, name, description and owned count," % (
                      "The sale" if sell else "The quantity choice", name, handler),
                  ["the quantity slider with its steps, %s (340, 250) and cancel (220, 250)." % (
                      "sell" if sell else "confirm")], base, last)
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


def sale_result(base=11900, size=100):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last, [('ItemSellSuccessPopupHandler', 'Screens/Popups', MORVA)])

    def build(panel, root):
        dimmed_window(s, panel, (320, 180))
        title = panel.add(s.label("Title", "SOLD", wp.vp(284, 100), 16, 3, TITLE))
        icon = panel.add(s.kit.texture("Icon", wp.vp(284, 150, -1), (48, 48), 3))
        name = panel.add(s.label("Name", "", wp.vp(284, 185), 12, 3))
        qty = panel.add(s.label("Quantity", "", wp.vp(284, 205), 12, 3))
        _, ok = button(s, panel, "OkButton", "OK", (284, 235), (100, 26), root, "OnOkClicked")
        return [('comp', 'm_okBtnLabel', ok), ('comp', 'm_labelTitle', first(title)),
                ('comp', 'm_itemTexture', first(icon)), ('comp', 'm_itemName', first(name)),
                ('comp', 'm_soldQuantity', first(qty))]

    root = wp.layer("ItemSellSuccessPopup", scripts['ItemSellSuccessPopupHandler'], True, build)
    head = header("The sale's result (UiLayers/ItemSellSuccessPopup, ItemSellSuccessPopupHandler): the item,",
                  ["its name, the number sold and OK (284, 235)."], base, last)
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


# ---------------------------------------------------------------- the storehouses

CELL = 64
FIRST_CELL = (150, 120)
# The item house's six columns (70 apart) centred on the view, inside a 4:3 screen's width;
# its tabs likewise.
HOUSE_FIRST_CELL = (109, 120)
TAB_X, TAB_PITCH = 104, 60
TABS = [("AllTab", "All", "OnAllButtonClicked", "btn_tab_all"),
        ("WeaponTab", "Weapon", "OnWeaponButtonClicked", "btn_tab_weapon"),
        ("ArmourTab", "Armour", "OnArmourButtonClicked", "btn_tab_armour"),
        ("AccessoryTab", "Accessory", "OnAccessoryButtonClicked", "btn_tab_accessories"),
        ("ConsumableTab", "Consumable", "OnConsumableButtonClicked", "btn_consumable"),
        ("ShardTab", "Shard", "OnShardButtonClicked", "btn_soul_shard"),
        ("MaterialTab", "Material", "OnMaterialButtonClicked", "btn_material")]
CELL_BASE = [('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
             ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
             ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0)]


# A grid's drag panel: up and down only, restricted to its cells, momentum and spring,
# still while every row fits.
GRID_DRAG_FIELDS = ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n'
                    '  bool disableDragIfFits 1\n  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n'
                    '  float x 0\n  float y 1\n  float z 0\n  float scrollWheelFactor 0\n  float momentumAmount 35\n'
                    '  float x 0\n  float y 0\n  bool repositionClipping 0\n  align\n  pptr horizontalScrollBar 0 0\n'
                    '  pptr verticalScrollBar 0 0\n  int32 showScrollBars 0')


def grid_clip(per_row, rows, pitch):
    """The clip of a grid whose first cell sits at its origin: `rows` rows of `per_row`
    cells `pitch` (x, y) apart."""
    return ((per_row - 1) * pitch[0] / 2, -(rows - 1) * pitch[1] / 2, per_row * pitch[0], rows * pitch[1])


def scroll_grid(holder, drag_script, clip, fields=GRID_DRAG_FIELDS):
    """Makes `holder` (a grid's list object) a clipped panel that a drag moves; returns the
    drag panel."""
    holder.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, clip)))
    return holder.comp(Comp('Behaviour', (0, drag_script), fields))


def drag_contents(node, contents_script, drag):
    """`node`'s touches drag the panel `drag`."""
    node.comp(Comp('Behaviour', (0, contents_script), lambda: '  pptr draggablePanel 0 %d\n  pptr panel 0 0' % drag.id))


def grid(s, parent, scripts, list_script, cell_script, tap, per_row, rows, cell_fields, list_extra=(),
         first_cell=FIRST_CELL, drag_fields=GRID_DRAG_FIELDS):
    """A grid list whose cells scroll: `rows` rows in view under a clip and one more pooled,
    70 points apart, dragged up and down; its first cell over view point `first_cell`."""
    list_extra = list(list_extra)
    holder = parent.add(Node("Grid", wp.vp(*first_cell, z=-1)))
    drag = scroll_grid(holder, scripts['MXDraggablePanel'], grid_clip(per_row, rows, (70, 70)), drag_fields)
    cell = holder.add(Node("Cell"))
    cell.comp(Comp('BoxCollider', fields=(CELL - 6, CELL - 6)))
    cell.comp(Comp('Behaviour', (0, wp.S_BUTTONACTION), action(cell, tap)))
    drag_contents(cell, scripts['MXDragPanelContents'], drag)
    cell.add(s.sprite("Frame", (0, 0, 1), (CELL - 6, CELL - 6), 2, (0.3, 0.38, 0.62, 1)))
    icon = cell.add(s.kit.texture("Icon", (0, 4, -1), (44, 44), 3))
    title = cell.add(s.label("Title", "", (0, 0, -2), 9, 6, active=False))
    # The count at the picture's lower right corner, inside the frame.
    qty = cell.add(s.label("Quantity", "", (18, -21, -2), 11, 6, TITLE))
    # Clear strips half a gap above and below the frame: the drag holds the first and last
    # rows a whole gap inside the clip by these.
    for name, y in (("TopEdge", 35), ("BottomEdge", -35)):
        cell.add(s.sprite(name, (0, y, 0), (CELL - 6, 2), 0, (1, 1, 1, 0), sprite="white"))
    cell.comp(Comp('Behaviour', (0, cell_script), wp.refs(CELL_BASE + cell_fields(title, qty, icon))))
    comp = holder.comp(Comp('Behaviour', (0, list_script), lambda: wp.refs([
        ('go', 'm_listItemTemplate', cell), ('comp', 'm_panel', drag), ('int', 'm_numItemPerRow', per_row),
        ('int', 'm_visibleRow', rows + 1)] + list_extra)()))
    return comp


DRAG_SCRIPTS = [('MXDraggablePanel', 'UI', MORVA), ('MXDragPanelContents', 'UI', MORVA)]
HOUSE_SCRIPTS = [('ItemHouseLayerHandler', VILLAGE, MORVA), ('ItemHouseInvenItemListHandler', VILLAGE, MORVA),
                 ('ItemScrollListItem', VILLAGE, MORVA)] + DRAG_SCRIPTS + [('UIScrollBar', 'Widgets', 'MorvaKits.dll')]


def item_house(base=10700, size=300):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last - len(HOUSE_SCRIPTS) + 1, HOUSE_SCRIPTS)

    def build(panel, root):
        dimmed_window(s, panel, (556, 308))
        title = panel.add(s.label("Title", "VILLAGE_STOREHOUSE_TEXT", wp.vp(284, 40), 16, 3, TITLE))
        # Under the grid's three rows in view (y 85-295).
        category = panel.add(s.label("Category", "", wp.vp(284, 303), 11, 3))
        # The seven tabs fit the narrowest screen's width (4:3) side by side: 58 points wide,
        # 60 apart around the view's middle, their captions drawn smaller than a button's.
        tabs = []
        for i, (name, caption, function, sprite) in enumerate(TABS):
            b, _ = button(s, panel, name, caption, (TAB_X + TAB_PITCH * i, 70), (TAB_PITCH - 2, 22), root, function,
                          sprite)
            b.children[-1].scale = (10, 10, 1)
            tabs.append(b)
        # The scroll sign: a bar right of the grid, as tall as its three rows in view, whose
        # thumb shows how much of the grid is in view and where (the drag sets it).
        bar = panel.add(Node("ScrollBar", wp.vp(HOUSE_FIRST_CELL[0] + 5 * 70 + 33, 88, -1)))
        track = bar.add(s.sprite("Track", (0, 0, 0), (4, 204), 2, (0.12, 0.15, 0.3, 1), sprite="white"))
        thumb = bar.add(s.sprite("Thumb", (0, 0, -1), (4, 204), 3, (0.75, 0.8, 0.95, 1), sprite="white"))
        scroll = bar.comp(Comp('Behaviour', (0, scripts['UIScrollBar']), lambda: (
            '  pptr mBG 0 %d\n  pptr mFG 0 %d\n  int32 mDir 1\n  bool mInverted 0\n  align\n  float mScroll 0\n'
            '  float mSize 1' % (track.comps[0].id, thumb.comps[0].id))))
        drag_fields = lambda: GRID_DRAG_FIELDS.replace('pptr verticalScrollBar 0 0', 'pptr verticalScrollBar 0 %d' % scroll.id)
        lst = grid(s, panel, scripts, scripts['ItemHouseInvenItemListHandler'], scripts['ItemScrollListItem'],
                   "onItemisClicked", 6, 3, lambda title, qty, icon: [('comp', 'm_itemTitleLabel', first(title)),
                                                  ('comp', 'm_itemQtyLabel', first(qty)),
                                                  ('comp', 'm_ImageObj', first(icon)), ('comp', 'm_spriteBg', None),
                                                  ('comp', 'm_itemStarControl', None)],
                   first_cell=HOUSE_FIRST_CELL, drag_fields=drag_fields)
        button(s, panel, "CloseButton", "X", (540, 30), (30, 24), root, "OnCloseClicked", "btn_common_green_3Parts_grey")
        return [('comp', 'm_itemHouseInvenItemListHandler', lst), ('comp', 'm_itemhouseTitleLabel', first(title)),
                ('comp', 'm_itemCategoryLabel', first(category))] + [
                    ('go', field, tab) for field, tab in zip(
                        ['m_allButton', 'm_weaponButton', 'm_armourButton', 'm_acessoryButton', 'm_consumableButton',
                         'm_shardButton', 'm_materialButton'], tabs)]

    root = wp.layer("ItemHouseLayerNew", scripts['ItemHouseLayerHandler'], True, build)
    head = header("The item house (UiLayers/ItemHouseLayerNew, ItemHouseLayerHandler): the seven tabs from",
                  ["(104, 70), 60 apart, the grid (ItemHouseInvenItemListHandler, six cells a row 70 apart, the first",
                   "over (109, 120), three rows in view under its clip and dragged up and down) of ItemScrollListItem",
                   "cells, its scroll bar right of it, the category (284, 303), close (540, 30)."], base, last)
    return wp.write_prefab(root, base, head, last=scripts['ItemHouseLayerHandler'] - 1) + scripts.text()


MATERIAL_SCRIPTS = [('MaterialHouseLayerHandler', VILLAGE, MORVA), ('MaterialMasterScrollList', VILLAGE, MORVA),
                    ('MaterialScrollListItem', VILLAGE, MORVA)] + DRAG_SCRIPTS


def material_house(base=11000, size=250):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last - len(MATERIAL_SCRIPTS) + 1, MATERIAL_SCRIPTS)

    def build(panel, root):
        dimmed_window(s, panel, (556, 308))
        title = panel.add(s.label("Title", "", wp.vp(284, 42), 16, 3, TITLE))
        desc = panel.add(s.label("Description", "", wp.vp(284, 70), 10, 3, (0.8, 0.9, 1, 1), width=440))
        lst = grid(s, panel, scripts, scripts['MaterialMasterScrollList'], scripts['MaterialScrollListItem'],
                   "OnEvoMaterialClicked", 5, 3, lambda title, qty, icon: [('comp', 'm_itemTitleLabel', first(title)),
                                                                          ('comp', 'm_itemQtyLabel', first(qty)),
                                                                          ('comp', 'm_ImageObj', first(icon))],
                   [('comp', 'm_soloItem', None)])
        button(s, panel, "CloseButton", "X", (540, 30), (30, 24), root, "OnCloseClicked", "btn_common_green_3Parts_grey")
        return [('comp', 'm_materialMasterScroll', lst), ('comp', 'm_titleLabel', first(title)),
                ('comp', 'm_materialHouseDescriptionLabel', first(desc))]

    root = wp.layer("MaterialHouseLayer", scripts['MaterialHouseLayerHandler'], True, build)
    head = header("The material house (UiLayers/MaterialHouseLayer, MaterialHouseLayerHandler): the title, the",
                  ["note, the grid (MaterialMasterScrollList, five cells a row 70 apart, the first over (150, 120),",
                   "three rows in view under its clip and dragged up and down) of MaterialScrollListItem cells,",
                   "close (540, 30)."], base, last)
    return wp.write_prefab(root, base, head, last=scripts['MaterialHouseLayerHandler'] - 1) + scripts.text()


def combine_popup(base=11250, size=150):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last, [('EvoMaterialCraftPopupHandler', VILLAGE, MORVA)])

    def build(panel, root):
        dimmed_window(s, panel, (400, 240))
        title = panel.add(s.label("Title", "", wp.vp(284, 60), 16, 3, TITLE))
        icon = panel.add(s.kit.texture("Icon", wp.vp(200, 120, -1), (48, 48), 3))
        name = panel.add(s.label("Name", "", wp.vp(200, 155), 11, 3))
        owned = panel.add(s.label("Owned", "", wp.vp(200, 172), 11, 3))
        need_icon = panel.add(s.kit.texture("RequiredIcon", wp.vp(370, 120, -1), (48, 48), 3))
        need = panel.add(s.label("Required", "", wp.vp(370, 160), 12, 3))
        count = panel.add(s.label("Quantity", "", wp.vp(284, 190), 13, 3, TITLE))
        bar = slider(s, panel, "Slider", (284, 212), 200)
        button(s, panel, "Less", "-", (160, 212), (26, 24), root, "OnSliderDecrease")
        button(s, panel, "More", "+", (408, 212), (26, 24), root, "OnSliderIncrease")
        button(s, panel, "ConfirmButton", "Combine", (340, 250), (110, 28), root, "onConfirmClicked")
        button(s, panel, "CancelButton", "Cancel", (220, 250), (110, 28), root, "onCancelClicked",
               "btn_common_green_3Parts_grey")
        return [('comp', 'm_qtySlider', bar), ('comp', 'm_qtyLabel', first(count)),
                ('comp', 'm_selectQuantityTitle', first(title)), ('comp', 'm_itemNameLabel', first(name)),
                ('comp', 'm_itemTexture', first(icon)), ('comp', 'm_itemQtyLabel', first(owned)),
                ('comp', 'm_requiredEvoItemTexture', first(need_icon)), ('comp', 'm_requiredEvoItemNameLabel', None),
                ('comp', 'm_requiredEvoItemQtyLabel', first(need))]

    root = wp.layer("EvoCombineItemPopup", scripts['EvoMaterialCraftPopupHandler'], True, build)
    head = header("The combination (UiLayers/EvoCombineItemPopup, EvoMaterialCraftPopupHandler): the material",
                  ["made and the one used with their counts, the slider, combine (340, 250), cancel (220, 250)."],
                  base, last)
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


UPGRADE_SCRIPTS = [('BuildingUpgradePopupHandler', VILLAGE, MORVA), ('UnlockItemListHandler', VILLAGE, MORVA),
                   ('UnlockMenuItemHandler', VILLAGE, MORVA), ('UIButton', 'Widgets', 'MorvaKits.dll')]


def upgrade_popup(name, kind, base, size=150):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last - len(UPGRADE_SCRIPTS) + 1, UPGRADE_SCRIPTS)

    def build(panel, root):
        dimmed_window(s, panel, (420, 250))
        title = panel.add(s.label("Title", "", wp.vp(284, 60), 16, 3, TITLE))
        unlock = panel.add(s.label("UnlockCaption", "", wp.vp(284, 90), 11, 3))
        desc = panel.add(s.label("Description", "", wp.vp(284, 130), 11, 3, (0.8, 0.9, 1, 1), width=360))
        row = panel.add(Node("UnlockRow", wp.vp(284, 130, z=-1)))
        row.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (0, 0, 360, 60))))
        item = row.add(Node("Unlocked"))
        icon = item.add(s.kit.texture("Icon", (0, 0, -1), (40, 40), 3))
        item.comp(Comp('Behaviour', (0, scripts['UnlockMenuItemHandler']), wp.refs([
            ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0), ('float', 'm_oriOffstY', 0),
            ('float', 'm_oriOffstX', 0), ('comp', 'm_unlockItemTexture', first(icon))])))
        lst = row.comp(Comp('Behaviour', (0, scripts['UnlockItemListHandler']), lambda: wp.refs([
            ('go', 'm_listItemTemplate', item), ('go', 'm_panel', None), ('int', 'm_displayWidthSize', 50),
            ('int', 'm_gapWidthSize', 10)])()))
        cost_caption = panel.add(s.label("CostCaption", "", wp.vp(250, 200), 11, 3))
        cost = panel.add(s.label("Cost", "0", wp.vp(340, 200), 14, 3, TITLE))
        # The price's sign: the coin the gold bar shows, between the caption and the value.
        panel.add(s.icon("Coin", "icon_coin", wp.vp(310, 200), (16, 16), 4))
        confirm, confirm_label = button(s, panel, "ConfirmButton", "Confirm", (340, 250), (110, 28), root,
                                        "OnConfirmClicked")
        bg = confirm.children[0]
        ui_button = confirm.comp(Comp('Behaviour', (0, scripts['UIButton']), lambda: (
            '  pptr tweenTarget 0 %d\n  color hover 1 1 1 1\n  color pressed 0.8 0.8 0.8 1\n'
            '  float duration 0.1\n  int32 m_buttonType 0\n  bool m_changelabelclr 0\n  align\n'
            '  bool m_ToggleOn 1\n  align\n  color disabledColor 0.35 0.35 0.35 1' % bg.id)))
        _, cancel_label = button(s, panel, "CancelButton", "Cancel", (220, 250), (110, 28), root, "OnCancelClicked",
                                 "btn_common_green_3Parts_grey")
        return [('int', 'm_buildingType', kind), ('comp', 'm_labelTitle', first(title)),
                ('comp', 'm_upgradeBtn', ui_button), ('comp', 'm_valueUpgradeLabel', first(cost_caption)),
                ('comp', 'm_valueUpgradeCost', first(cost)), ('comp', 'm_btnCancelLabel', cancel_label),
                ('comp', 'm_btnConfirmLabel', confirm_label), ('comp', 'm_nextLevelUnlockLabel', first(unlock)),
                ('comp', 'm_resourceLevelUpDesc', first(desc)), ('comp', 'm_itemListHandler', lst)]

    root = wp.layer(name, scripts['BuildingUpgradePopupHandler'], True, build)
    head = header("A building's upgrade (UiLayers/%s, BuildingUpgradePopupHandler for %s buildings): the" % (
                      name, "crafting" if kind else "resource"),
                  ["next level, the items it unlocks or its description, the cost, confirm (340, 250) and cancel",
                   "(220, 250)."], base, last)
    return wp.write_prefab(root, base, head, last=scripts['BuildingUpgradePopupHandler'] - 1) + scripts.text()


RESOURCE_SCRIPTS = [('ResourcePopupHandler', VILLAGE, MORVA), ('ResourceUpgradeListHandler', VILLAGE, MORVA),
                    ('ResourceUpgradeItemHandler', VILLAGE, MORVA)]


def resource_popup(base=11700, size=200):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last - len(RESOURCE_SCRIPTS) + 1, RESOURCE_SCRIPTS)

    def build(panel, root):
        dimmed_window(s, panel, (540, 260))
        panel.add(s.label("Title", "Resources", wp.vp(284, 50), 16, 3, TITLE))
        # Four rows of 96 points, 8 apart, from view x 80: they fit the narrowest screen (4:3).
        lst_node = panel.add(Node("Rows", wp.vp(128, 160, z=-1)))
        # The list lays its rows out across the popup from here: not held on a side.
        lst_node.anchored = False
        row = lst_node.add(Node("Row"))
        row.add(s.sprite("Frame", (0, 0, 1), (96, 170), 1, (0.24, 0.3, 0.5, 1)))
        # The building's picture: a cell of the shop atlas, named by the row for its building.
        art = row.add(s.icon("Picture", "image_resource_mine", (0, 40, 0), (48, 48), 2))
        name = row.add(s.label("Name", "", (0, 70, -1), 11, 5))
        level = row.add(s.label("NextLevel", "", (0, 0, -1), 10, 5))
        cost = row.add(s.label("Cost", "", (8, -22, -1), 12, 5, TITLE))
        # The price's sign: the coin icon the gold bar shows.
        coin = row.add(s.icon("Coin", "gold_coins", (-28, -22, -1), (14, 14), 6))
        limit = row.add(s.label("Limit", "MAX", (0, -22, -1), 12, 5, (1, 0.5, 0.4, 1), active=False))
        up = row.add(s.kit.button("UpgradeButton", (0, -60, -2), (84, 24), row, "OnUpgradeClicked"))
        up.add(s.sprite("Background", (0, 0, 0), (84, 24), 4, sprite="btn_common_green_3Parts"))
        up_label = up.add(s.label("Label", "Upgrade", (0, 0, -1), 11, 6))
        row.comp(Comp('Behaviour', (0, scripts['ResourceUpgradeItemHandler']), wp.refs([
            ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0), ('float', 'm_oriOffstY', 0),
            ('float', 'm_oriOffstX', 0), ('comp', 'm_resourceBuildingLabel', first(name)),
            ('comp', 'm_upgradeLabel', first(level)), ('comp', 'm_upgradeValueLabel', first(cost)),
            ('comp', 'm_btnUpgradeLabel', first(up_label)), ('comp', 'm_upgradeLimitLabel', first(limit)),
            ('comp', 'm_resourceBuildingSprite', first(art)), ('go', 'm_btnUpgrade', up), ('go', 'm_coinIcon', coin),
            ('go', 'm_upgradeFX', None), ('go', 'm_upgradeTextFX', None)])))
        lst = lst_node.comp(Comp('Behaviour', (0, scripts['ResourceUpgradeListHandler']), lambda: wp.refs([
            ('go', 'm_listItemTemplate', row), ('go', 'm_panel', None), ('int', 'm_widthSize', 96),
            ('int', 'm_widthGapSize', 8)])()))
        button(s, panel, "CloseButton", "X", (540, 30), (30, 24), root, "OnCloseClicked", "btn_common_green_3Parts_grey")
        return [('comp', 'm_resourceUpgradeListHandler', lst)]

    root = wp.layer("ResourcePopup", scripts['ResourcePopupHandler'], True, build)
    head = header("The resource buildings (UiLayers/ResourcePopup, ResourcePopupHandler): a row each for the",
                  ["forest, farm, river and mine (ResourceUpgradeItemHandler, 128 apart from (110, 160)) with its",
                   "next level, cost or limit and upgrade button; close (540, 30)."], base, last)
    return wp.write_prefab(root, base, head, last=scripts['ResourcePopupHandler'] - 1) + scripts.text()


def craft_popup(base=12000, size=150):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last, [('CraftItemPopupHandler', VILLAGE, MORVA)])

    def build(panel, root):
        dimmed_window(s, panel, (400, 240))
        title = panel.add(s.label("Title", "", wp.vp(284, 60), 16, 3, TITLE))
        icon = panel.add(s.kit.texture("Icon", wp.vp(200, 125, -1), (56, 56), 3))
        name = panel.add(s.label("Name", "", wp.vp(340, 110), 13, 3))
        owned = panel.add(s.label("Owned", "", wp.vp(340, 135), 11, 3))
        needs = panel.add(s.label("MaterialsCaption", "", wp.vp(340, 160), 10, 3, (0.8, 0.9, 1, 1)))
        count = panel.add(s.label("Quantity", "", wp.vp(284, 190), 13, 3, TITLE))
        bar = slider(s, panel, "Slider", (284, 212), 200)
        button(s, panel, "Less", "-", (160, 212), (26, 24), root, "OnSliderDecrease")
        button(s, panel, "More", "+", (408, 212), (26, 24), root, "OnSliderIncrease")
        confirm, _ = button(s, panel, "ConfirmButton", "Craft", (340, 250), (110, 28), root, "onConfirmClicked")
        button(s, panel, "CancelButton", "Cancel", (220, 250), (110, 28), root, "onCancelClicked",
               "btn_common_green_3Parts_grey")
        return [('comp', 'm_qtySlider', bar), ('comp', 'm_qtyLabel', first(count)),
                ('comp', 'm_selectQuantityTitle', first(title)), ('comp', 'm_requiredMaterialsTitle', first(needs)),
                ('comp', 'm_itemNameLabel', first(name)), ('comp', 'm_itemTexture', first(icon)),
                ('comp', 'm_itemQtyLabel', first(owned)), ('comp', 'm_requiredResourceHandler', None),
                ('go', 'm_craftConfirmBtn', confirm), ('comp', 'm_unitRarityControl', None)]

    root = wp.layer("CraftItemPopup", scripts['CraftItemPopupHandler'], True, build)
    head = header("The crafting of a recipe (UiLayers/CraftItemPopup, CraftItemPopupHandler): the item, its owned",
                  ["count, the quantity slider, craft (340, 250) and cancel (220, 250)."], base, last)
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


def craft_result(base=12150, size=100):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last, [('VillageCraftPopupHandler', 'Screens/Popups', MORVA)])

    def build(panel, root):
        dimmed_window(s, panel, (320, 180))
        title = panel.add(s.label("Title", "", wp.vp(284, 100), 16, 3, TITLE))
        icon = panel.add(s.kit.texture("Icon", wp.vp(284, 150, -1), (48, 48), 3))
        name = panel.add(s.label("Name", "", wp.vp(284, 185), 12, 3))
        qty = panel.add(s.label("Quantity", "", wp.vp(284, 205), 12, 3))
        ok, _ = button(s, panel, "OkButton", "OK", (284, 235), (100, 26), root, "OnOkClicked")
        return [('comp', 'm_labelTitle', first(title)), ('comp', 'm_labelItemName', first(name)),
                ('comp', 'm_itemQty', first(qty)), ('comp', 'm_itemTexture', first(icon)), ('go', 'm_okBtn', ok)]

    root = wp.layer("Village_Craft_Popup", scripts['VillageCraftPopupHandler'], True, build)
    head = header("The crafting's result (UiLayers/Village_Craft_Popup, VillageCraftPopupHandler): the title, the",
                  ["item or material made, the amount and OK (284, 235)."], base, last)
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


# ---------------------------------------------------------------- crafting

CRAFT_SCRIPTS = [('CraftBuildingLayerHandler', VILLAGE, MORVA), ('CraftBuildingHandler', VILLAGE, MORVA),
                 ('CraftingMenuListHandler', VILLAGE, MORVA), ('CraftingInventoryMenuItem', VILLAGE, MORVA),
                 ('CraftingAbilityListHandler', VILLAGE, MORVA), ('CraftingAbilityItem', VILLAGE, MORVA),
                 ('ItemRequirementListItem', VILLAGE, MORVA), ('InventoryMenuDraggablePanel', 'Screens/Menus', MORVA),
                 ('MXDragPanelContents', 'UI', MORVA)]
RECIPE_ROW = (90, 64)
# The chosen recipe's column on the crafting screens.
RIGHT_X = 440
LIST_BASE = [('int', 'm_itemDist', 0), ('int', 'm_currID', 0), ('int', 'm_grabbedID', 0),
             ('vec3', 'm_worldPos', (0, 0, 0)), ('go', 'm_grabObj', None)]
ROW_BASE = [('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
            ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0)]


def requirement_cell(s, parent, name, at, script, tap_target):
    """A material cell: its icon, name and owned / required count; a tap reports it."""
    cell = parent.add(Node(name, at))
    cell.comp(Comp('BoxCollider', fields=(80, 70)))
    cell.comp(Comp('Behaviour', (0, wp.S_BUTTONACTION), action(cell, "OnMaterialClicked")))
    cell.add(s.sprite("Frame", (0, 0, 1), (80, 70), 2, (0.2, 0.26, 0.45, 1)))
    # Icon, name and count inside the cell's frame.
    icon = cell.add(s.kit.texture("Icon", (0, 12, -1), (36, 36), 3))
    label = cell.add(s.label("Name", "", (0, -14, -2), 9, 6))
    count = cell.add(s.label("Count", "", (0, -26, -2), 11, 6))
    cell.comp(Comp('Behaviour', (0, script), wp.refs(ROW_BASE + LIST_BASE + [
        ('comp', 'm_valueCount', first(count)), ('comp', 'm_labelName', first(label)),
        ('comp', 'm_ImageObj', first(icon)), ('int', 'm_ItemType', 0)])))
    return cell


def craft_screen(name, building, base, size=600):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last - len(CRAFT_SCRIPTS) + 1, CRAFT_SCRIPTS)
    refs = []

    def build(panel, root):
        dimmed_window(s, panel, (556, 308))
        title = panel.add(s.label("Title", "VILLAGE_CRAFT_TITLE", wp.vp(284, 40), 16, 3, TITLE))
        # Everything lies within the narrowest screen's width (4:3, view x 71-497): the recipes
        # and materials on the left, the chosen recipe on the right, the filter and sorts along
        # the bottom.
        # The recipe grid: three recipes a line from (130, 90), 100 x 70 apart, two lines in
        # view above the materials under a clip, dragged up and down; its five pooled lines
        # recycle.
        grid = panel.add(Node("Recipes", wp.vp(130, 90, -1)))
        drag = scroll_grid(grid, scripts['InventoryMenuDraggablePanel'], grid_clip(3, 2, (100, 70)),
                           STAGE_DRAG_FIELDS)
        # The grid's top edge, a clear strip as wide as the clip over the first line's
        # cells: the rows are off while the screen wakes, and the drag panel takes the
        # content's top (where its reset puts the window's top) from what it holds then.
        top = (RECIPE_ROW[1] + 6) / 2
        grid.add(s.sprite("TopEdge", (100, top - 1, 1), (300, 2), 0, (1, 1, 1, 0)))
        row = grid.add(Node("Row"))
        row.comp(Comp('BoxCollider', fields=RECIPE_ROW))
        row.comp(Comp('Behaviour', (0, wp.S_BUTTONACTION), action(row, "OnThisItemClicked")))
        drag_contents(row, scripts['MXDragPanelContents'], drag)
        row.add(s.sprite("Frame", (0, 0, 1), RECIPE_ROW, 2, (0.3, 0.38, 0.62, 1)))
        highlight = row.add(s.sprite("Highlight", (0, 0, 0.5), (RECIPE_ROW[0] + 6, RECIPE_ROW[1] + 6), 1,
                                     (1, 0.85, 0.3, 1), sprite="white", active=False))
        icon = row.add(s.kit.texture("Icon", (-22, 6, -1), (36, 36), 3))
        # The name and description start right of the icon and wrap inside the row.
        rname = row.add(s.kit.label("Name", "", (-1, 14, -2), 9, 6, pivot=3, width=44))
        desc = row.add(s.kit.label("Description", "", (-1, -4, -2), 7, 6, (0.8, 0.9, 1, 1), pivot=3, width=44))
        count = row.add(s.label("Count", "", (30, -22, -2), 9, 6))
        indicator = row.add(s.sprite("Indicator", (38, 24, -1), (8, 8), 5, sprite="indicator_green"))
        row.comp(Comp('Behaviour', (0, scripts['CraftingInventoryMenuItem']), wp.refs(CELL_BASE + [
            ('bool', 'm_isSelected', False), ('go', 'm_selectedBgObj', None), ('comp', 'm_labelName', first(rname)),
            ('comp', 'm_craftBtnLabel', None), ('comp', 'm_valueItemCount', first(count)),
            ('comp', 'm_labelDesc', first(desc)), ('comp', 'm_ImageObj', first(icon)), ('go', 'm_highlight', highlight),
            ('comp', 'm_unitRarityControl', None), ('comp', 'm_Indicator', first(indicator)),
            ('go', 'm_craftBtn', None)])))
        row.active = False
        recipes = grid.comp(Comp('Behaviour', (0, scripts['CraftingMenuListHandler']), lambda: wp.refs([
            ('go', 'm_listItemTemplate', row), ('comp', 'm_panel', drag), ('int', 'm_numItemPerRow', 3),
            ('int', 'm_visibleRow', 5),
            ('comp', 'm_inventoryPanel', drag)])()))
        # The selected recipe on the right, in a column around x 440: its picture, name, count
        # owned, the details' caption and the stat lines.
        item = panel.add(s.kit.texture("Item", wp.vp(RIGHT_X, 80, -1), (40, 40), 3))
        item_name = panel.add(s.label("ItemName", "", wp.vp(RIGHT_X, 110), 12, 3, TITLE))
        owned = panel.add(s.label("Owned", "", wp.vp(RIGHT_X, 126), 10, 3))
        details = panel.add(s.label("Details", "ITEM_DETAILS_TEXT", wp.vp(RIGHT_X, 144), 10, 3, (0.8, 0.9, 1, 1)))
        # The stat lines scroll under a clip of four lines as wide as the column.
        clip = panel.add(Node("StatsClip", wp.vp(RIGHT_X, 190, -1)))
        clip.comp(Comp('Behaviour', (0, wp.S_PANEL),
                       '  bool showInPanelTool 1\n  align\n  bool generateNormals 0\n  align\n  bool depthPass 0\n'
                       '  align\n  bool widgetsAreStatic 0\n  align\n  float mAlpha 1\n  int32 mDebugInfo 1\n'
                       '  int32 mClipping 1\n  color mClipRange 0 0 108 58\n  float x 4\n  float y 4'))
        stats = clip.add(Node("Stats", (-25, 22, 0)))
        line = stats.add(Node("Line"))
        # The stat's name is drawn at scale 25 (its row sets it) under a holder that brings
        # it to the lines' 9 units.
        name_scale = line.add(Node("NameScale", (-5, 0, -2), (9 / 25, 9 / 25, 1)))
        ab = name_scale.add(s.label("Name", "", (0, 0, 0), 25, 6))
        value = line.add(s.label("Value", "", (60, 0, -2), 9, 6, TITLE))
        line.comp(Comp('Behaviour', (0, scripts['CraftingAbilityItem']), wp.refs(ROW_BASE + [
            ('bool', 'm_isSelected', False), ('comp', 'm_labelAB', first(ab)), ('comp', 'm_labelValue', first(value))])))
        line.active = False
        ablist = stats.comp(Comp('Behaviour', (0, scripts['CraftingAbilityListHandler']), lambda: wp.refs([
            ('go', 'm_listItemTemplate', line), ('go', 'm_panel', None), ('int', 'm_itemSize', 14),
            ('go', 'm_indicator', None)])()))
        # The materials start clear of the filter's name and count at the left.
        requires = panel.add(s.label("Requires", "UNIT_MATERIALS_REQUIRED_TEXT", wp.vp(132, 201), 10, 3,
                                     (0.8, 0.9, 1, 1)))
        cell = requirement_cell(s, panel, "Material", wp.vp(132, 240, -1), scripts['ItemRequirementListItem'], root)
        cell.active = False
        cost = panel.add(s.label("Cost", "", wp.vp(RIGHT_X + 12, 236), 12, 3, TITLE))
        craft, craft_label = button(s, panel, "CraftButton", "VILLAGE_CRAFT_TEXT", (RIGHT_X, 262), (96, 26), root,
                                    "OnCraftItemClicked")
        upgrade, _ = button(s, panel, "UpgradeButton", "Upgrade", (460, 30), (80, 22), root, "OnUpgradeClicked")
        button(s, panel, "FilterButton", "Filter", (112, 290), (70, 22), root, "OnFilterClicked")
        # The filter's name and its recipes' count head the recipe grid, in a box of their own
        # at its top left.
        panel.add(s.sprite("FilterBox", wp.vp(130, 36, 1), (92, 28), 2, (0.2, 0.26, 0.45, 1)))
        filter_title = panel.add(s.label("FilterCount", "", wp.vp(130, 43), 9, 3))
        filter_text = panel.add(s.label("FilterName", "", wp.vp(130, 29), 9, 3, TITLE))
        sorts = []
        for i, sort in enumerate(["All", "Weapon", "Armor", "Accessory"]):
            b, _ = button(s, panel, sort, sort, (180 + 64 * i, 290), (62, 22), root, "OnSortClicked")
            sorts.append(b)
        # Wide enough for its localized caption ("Close").
        close, close_label = button(s, panel, "CloseButton", "X", (534, 30), (54, 24), root, "OnCloseClicked",
                                    "btn_common_green_3Parts_grey")
        animation = panel.add(Node("CraftAnimation", wp.vp(284, 160, -6), active=False))
        animation.add(s.sprite("Shade", (0, 0, 0), (240, 120), 8, (0.05, 0.08, 0.2, 0.9), sprite="white"))
        mats, icons = [], []
        for i in range(6):
            m = animation.add(Node("Mat%d" % i, (-100 + 40 * i, 20, -1)))
            icons.append(m.add(s.kit.texture("Icon", (0, 0, -1), (32, 32), 9)))
            mats.append(m)
        success = animation.add(s.label("Success", "Crafted!", (0, -30, -2), 16, 10, TITLE, active=False))
        # The price's sign: the coin the gold bar shows, left of the price.
        panel.add(s.icon("CostCoin", "gold_coins", wp.vp(RIGHT_X - 14, 236), (14, 14), 5))
        root.comp(Comp('Behaviour', (0, scripts['CraftBuildingHandler']),
                       '  int32 m_level 1\n  int32 m_buildID %d\n  string m_strName ""' % building))
        refs.extend([('int', 'm_buildingID', building), ('comp', 'm_craftingListMenuHandler', recipes),
                     ('comp', 'm_craftingABListHandler', ablist), ('comp', 'm_titleLabel', first(title)),
                     ('comp', 'm_CraftBtnLabel', craft_label), ('comp', 'm_upgradeCloseLabel', close_label),
                     ('comp', 'm_itemDetailsText', first(details)), ('comp', 'm_requiresText', first(requires)),
                     ('comp', 'm_filterTitleLabel', first(filter_title)),
                     ('comp', 'm_filterTextLabel', first(filter_text)), ('go', 'm_btnAllsort', sorts[0]),
                     ('go', 'm_btnWeaponsort', sorts[1]), ('go', 'm_btnArmorsort', sorts[2]),
                     ('go', 'm_btnAccessorysort', sorts[3]), ('go', 'm_btnCraft', craft),
                     ('comp', 'm_itemname', first(item_name)), ('comp', 'm_qtyown', first(owned)),
                     ('comp', 'm_cost', first(cost)), ('comp', 'm_itemTexture', first(item)), ('go', 'm_listitem', cell),
                     ('go', 'm_EvolveAnimation', animation), ('go', 'm_EvolveSuccessFx', success),
                     ('complist', 'm_evolveItem', [first(t) for t in icons]), ('golist', 'm_mats', mats)])
        return refs

    root = wp.layer(name, scripts['CraftBuildingLayerHandler'], True, build)
    head = header("The %s (UiLayers/%s, CraftBuildingLayerHandler for building %d): the recipe grid" %
                  ("blacksmith" if building == 1 else "apothecary", name, building),
                  ["(CraftingMenuListHandler, three a line from (130, 90), 100 x 70 apart, two lines in view under",
                   "its clip and dragged up and down), the chosen recipe's",
                   "item, stat lines and material cells, craft (440, 262), upgrade (460, 30), filter (112, 290) and",
                   "its name and count (130, 36), the sorts All, Weapon, Armor, Accessory (180/244/308/372, 290),",
                   "close (534, 30)."], base, last)
    return wp.write_prefab(root, base, head, last=scripts['CraftBuildingLayerHandler'] - 1) + scripts.text()


HOTLINK_SCRIPTS = [('HotLinkCraftPopupLayerHandler', VILLAGE, MORVA), ('ItemRequirementListMenu', VILLAGE, MORVA),
                   ('ItemRequirementListItem', VILLAGE, MORVA), ('HotLinkCraftLinksLayerHandler', VILLAGE, MORVA),
                   ('HotLinkCraftHowToGetLayerHandler', VILLAGE, MORVA), ('HotLinkBreadCrumbListMenu', VILLAGE, MORVA),
                   ('HotLinkBreadCrumbItem', VILLAGE, MORVA), ('HowToGetListMenu', VILLAGE, MORVA),
                   ('HowToGetListItem', VILLAGE, MORVA), ('UIButton', 'Widgets', 'MorvaKits.dll'),
                   ('TweenPosition', 'Widgets', 'MorvaKits.dll'), ('TweenAlpha', 'Widgets', 'MorvaKits.dll'),
                   ('InventoryMenuDraggablePanel', 'Screens/Menus', MORVA),
                   ('MXDragPanelContents', 'UI', MORVA)]
# The stage list's drag: restricted to its rows, momentum and spring, up and down only, and
# still while every row fits (the drag panel's fields, then the list panel's own).
STAGE_DRAG_FIELDS = GRID_DRAG_FIELDS + '\n  float x 0\n  float y 0\n  vector3 m_constraint 0 0 0'
# The main panel slides this far left when the links layer opens beside it.
LINKS_SLIDE = 144
LINKS_AT = (414, 160)


def tween_fields(duration, tail):
    """A tween's settings (linear, once, the identity curve, scaled time) and its own fields."""
    return ('  int32 method 0\n  int32 style 0\n  int32 m_Curve 2\n  float time 0\n  float value 0\n'
            '  float inSlope 0\n  float outSlope 1\n  float time 1\n  float value 1\n  float inSlope 1\n'
            '  float outSlope 0\n  int32 m_PreInfinity 2\n  int32 m_PostInfinity 2\n  bool ignoreTimeScale 0\n'
            '  align\n  float delay 0\n  float duration %s\n  bool steeperCurves 0\n  align\n'
            '  int32 tweenGroup 0\n  pptr eventReceiver 0 0\n  string callWhenFinished ""\n%s' % (wp.fmtf(duration), tail))


def requirement_row(s, parent, name, centre, width, script_menu, script_cell, root, click_type, cells=3):
    """A centred material row: a clipped strip whose cells, 90 apart, move to its middle."""
    # The strip's origin is its first cell's centre; the clip spans the row from the left edge.
    x0 = centre[0] - width / 2 + 40
    strip = parent.add(Node(name, wp.vp(x0, centre[1], -1)))
    strip.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (width / 2 - 40, 0, width, 80))))
    cell = requirement_cell(s, strip, "Cell", (0, 0, 0), script_cell, root)
    cell.comps[-1].fields = wp.refs(ROW_BASE + LIST_BASE + [
        ('comp', 'm_valueCount', first(cell.children[3])), ('comp', 'm_labelName', first(cell.children[2])),
        ('comp', 'm_ImageObj', first(cell.children[1])), ('int', 'm_ItemType', click_type)])
    cell.active = False
    menu = strip.comp(Comp('Behaviour', (0, script_menu), lambda: wp.refs([
        ('go', 'm_listItemTemplate', cell), ('go', 'm_panel', None), ('int', 'm_displaySize', 80),
        ('int', 'm_gapSize', 10), ('int', 'm_inventorySize', cells - 1), ('vec3', 'm_defaultPosition', (0, 0, 0))])() +
        '\n  color m_defaultClipRange 0 0 0 0'))
    return menu


def stage_row(s, parent, scripts, drag, clip):
    """A stage row of the how-to-get list: chapter and node, the stage's name, the heroic tag and
    the elite tries left; the row is its own button, and a drag on it scrolls the list."""
    row = parent.add(Node("Stage"))
    row.comp(Comp('BoxCollider', fields=(250, 30)))
    row.comp(Comp('Behaviour', (0, wp.S_BUTTONACTION), action(row, "OnZoneClicked")))
    row.comp(Comp('Behaviour', (0, scripts['MXDragPanelContents']), lambda: wp.refs([
        ('comp', 'draggablePanel', drag), ('comp', 'panel', clip)])()))
    bg = row.add(s.sprite("Background", (0, 0, 1), (250, 30), 2, (0.2, 0.26, 0.45, 1)))
    title = row.add(s.kit.label("Chapter", "", (-118, 0, -2), 10, 6, TITLE, pivot=3))
    name = row.add(s.kit.label("StageName", "", (-50, 0, -2), 10, 6, pivot=3))
    heroic = row.add(s.label("Heroic", "", (62, 0, -2), 9, 6, (1, 0.5, 0.4, 1)))
    tries = row.add(s.label("Tries", "", (105, 0, -2), 10, 6))
    button_comp = row.comp(Comp('Behaviour', (0, scripts['UIButton']), lambda: (
        '  pptr tweenTarget 0 %d\n  color hover 1 1 1 1\n  color pressed 0.8 0.8 0.8 1\n'
        '  float duration 0.1\n  int32 m_buttonType 0\n  bool m_changelabelclr 0\n  align\n'
        '  bool m_ToggleOn 1\n  align\n  color disabledColor 0.5 0.5 0.5 1' % bg.id)))
    row.comp(Comp('Behaviour', (0, scripts['HowToGetListItem']), wp.refs(ROW_BASE + LIST_BASE + [
        ('comp', 'm_button', button_comp), ('comp', 'm_dungeonTitleLabel', first(title)),
        ('comp', 'm_dungeonDescLabel', first(name)), ('comp', 'm_heroicDungeonLabel', first(heroic)),
        ('comp', 'm_clearedStarsLabel', first(tries))])))
    row.active = False
    return row


def hotlink_popup(base=13450, size=350):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last - len(HOTLINK_SCRIPTS) + 1, HOTLINK_SCRIPTS)
    disabled = []

    def build(panel, root):
        panel.add(s.sprite("Dim", (0, 0, 10), (568, 320), 0, (0, 0, 0, 0.6)))
        # The main panel: the recipe short of a material, its item and its material row.
        main = panel.add(Node("MainPanel"))
        slide = main.comp(Comp('Behaviour', (0, scripts['TweenPosition']), tween_fields(
            0.3, '  vector3 from 0 0 0\n  vector3 to %d 0 0' % -LINKS_SLIDE)))
        disabled.append(slide)
        main.add(s.sprite("Window", wp.vp(284, 160, 5), (264, 260), 1, WINDOW))
        title = main.add(s.label("Title", "VILLAGE_INSUFFICIENT_MATERIAL_TITLE", wp.vp(284, 48), 14, 3, TITLE))
        message = main.add(s.label("Message", "", wp.vp(284, 76), 9, 3, width=240))
        item = main.add(s.kit.texture("Item", wp.vp(234, 118, -1), (36, 36), 3))
        item_name = main.add(s.label("ItemName", "", wp.vp(310, 118), 11, 3, TITLE))
        reqs = requirement_row(s, main, "Requirements", (284, 180), 250, scripts['ItemRequirementListMenu'],
                               scripts['ItemRequirementListItem'], root, 0)
        s.button(main, "OkButton", "OK", (284, 262), (100, 26), root, "OnOkClicked")

        # The links layer beside it: the breadcrumbs, then the craft panel or the how-to-get panel.
        links = panel.add(Node("LinksLayer", (0, 0, -3), active=False))
        # The layer's own panels clip to their window: a panel of the toolkit without clipping
        # here hides the status bar's labels over the popup.
        links.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (LINKS_AT[0] - 284 + 20, 0, 330, 266))))
        links.comp(Comp('Behaviour', (0, scripts['TweenAlpha']), tween_fields(0.2, '  float from 1\n  float to 0')))
        disabled.append(links.comps[-1])
        body = links.add(Node("Slide", (40, 0, 0)))
        body.comp(Comp('Behaviour', (0, scripts['TweenPosition']), tween_fields(
            0.3, '  vector3 from 40 0 0\n  vector3 to 0 0 0')))
        lx, ly = LINKS_AT
        body.add(s.sprite("Window", wp.vp(lx, ly, 5), (284, 262), 1, WINDOW))
        crumbs = body.add(Node("BreadCrumbs", wp.vp(lx - 115, 50, -1)))
        crumb = crumbs.add(Node("Crumb"))
        crumb.comp(Comp('BoxCollider', fields=(36, 36)))
        crumb.comp(Comp('Behaviour', (0, wp.S_BUTTONACTION), action(crumb, "OnReqClicked")))
        crumb.add(s.sprite("Frame", (0, 0, 1), (36, 36), 2, (0.2, 0.26, 0.45, 1)))
        crumb_icon = crumb.add(s.kit.texture("Icon", (0, 0, -1), (30, 30), 3))
        arrow = crumb.add(s.sprite("Arrow", (23, 0, -1), (8, 4), 3, TITLE, sprite="white"))
        crumb.comp(Comp('Behaviour', (0, scripts['HotLinkBreadCrumbItem']), wp.refs(ROW_BASE + LIST_BASE + [
            ('comp', 'm_ImageObj', first(crumb_icon)), ('comp', 'm_ArrowObj', first(arrow))])))
        crumb.active = False
        crumb_menu = crumbs.comp(Comp('Behaviour', (0, scripts['HotLinkBreadCrumbListMenu']), lambda: wp.refs([
            ('go', 'm_listItemTemplate', crumb), ('go', 'm_panel', None), ('int', 'm_displaySize', 36),
            ('int', 'm_gapSize', 10), ('int', 'm_inventorySize', 6), ('vec3', 'm_defaultPosition', (0, 0, 0))])() +
            '\n  color m_defaultClipRange 0 0 0 0'))

        craft = body.add(Node("CraftPanel"))
        craft_panel = craft.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (LINKS_AT[0] - 284, 0, 284, 262))))
        c_icon = craft.add(s.kit.texture("Item", wp.vp(lx - 100, 96, -1), (40, 40), 3))
        c_name = craft.add(s.label("ItemName", "", wp.vp(lx + 20, 88), 11, 3, TITLE))
        c_desc = craft.add(s.label("ItemDescription", "", wp.vp(lx + 20, 108), 8, 3, (0.8, 0.9, 1, 1), width=170))
        c_required = craft.add(s.label("Required", "", wp.vp(lx, 134), 10, 3, (0.8, 0.9, 1, 1)))
        c_reqs = requirement_row(s, craft, "Requirements", (lx, 190), 270, scripts['ItemRequirementListMenu'],
                                 scripts['ItemRequirementListItem'], root, 1)
        _, craft_mid = s.button(craft, "CraftMidButton", "VILLAGE_CRAFT_TEXT", (lx, 266), (110, 26), links,
                                "OnCraftButtonClicked")
        _, back_mid = s.button(craft, "BackMidButton", "BACK_TEXT", (lx, 266), (110, 26), links,
                               "OnBackButtonClicked", "btn_common_green_3Parts_grey")

        how = body.add(Node("HowToGetPanel", active=False))
        h_icon = how.add(s.kit.texture("Item", wp.vp(lx - 100, 96, -1), (40, 40), 3))
        h_name = how.add(s.label("ItemName", "", wp.vp(lx + 20, 88), 11, 3, TITLE))
        h_desc = how.add(s.label("ItemDescription", "", wp.vp(lx + 20, 108), 8, 3, (0.8, 0.9, 1, 1), width=170))
        h_caption = how.add(s.label("HowToGet", "", wp.vp(lx, 130), 10, 3, (0.8, 0.9, 1, 1)))
        # Three rows show under the clip, 36 apart from (lx, 158); a drag scrolls to the others.
        stages = how.add(Node("Stages", wp.vp(lx, 158, -1)))
        clip = stages.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (0, -37, 260, 106))))
        drag = stages.comp(Comp('Behaviour', (0, scripts['InventoryMenuDraggablePanel']), STAGE_DRAG_FIELDS))
        row = stage_row(s, stages, scripts, drag, clip)
        stage_list = stages.comp(Comp('Behaviour', (0, scripts['HowToGetListMenu']), lambda: wp.refs([
            ('go', 'm_listItemTemplate', row), ('comp', 'm_panel', drag), ('int', 'm_displaySize', 30),
            ('int', 'm_gapSize', 6), ('int', 'm_inventorySize', 0), ('vec3', 'm_defaultPosition', (0, 0, 0))])() +
            '\n  color m_defaultClipRange 0 0 0 0'))
        _, h_back = s.button(how, "BackButton", "BACK_TEXT", (lx, 266), (110, 26), links, "OnBackButtonClicked",
                             "btn_common_green_3Parts_grey")
        how.comp(Comp('Behaviour', (0, scripts['HotLinkCraftHowToGetLayerHandler']), wp.refs([
            ('comp', 'm_howToGetList', stage_list), ('comp', 'm_ItemNameLabel', first(h_name)),
            ('comp', 'm_ItemDescLabel', first(h_desc)), ('comp', 'm_HowToGetLabel', first(h_caption)),
            ('comp', 'm_ItemTexture', first(h_icon)), ('comp', 'm_backButtonLabel', h_back)])))
        links_handler = links.comp(Comp('Behaviour', (0, scripts['HotLinkCraftLinksLayerHandler']), lambda: wp.refs([
            ('comp', 'm_BreadCrumbMenu', crumb_menu), ('comp', 'm_howToGetPanel', how.comps[-1]),
            ('comp', 'm_labelItemName', first(c_name)), ('comp', 'm_labelItemDesc', first(c_desc)),
            ('comp', 'm_requiredItemTexture', None), ('comp', 'm_requiredLabelName', first(c_required)),
            ('comp', 'm_requiredLabelQty', None), ('comp', 'm_requiredResourceHandler', c_reqs),
            ('comp', 'm_itemTexture', first(c_icon)), ('comp', 'm_craftButton', None), ('comp', 'm_backButton', None),
            ('comp', 'm_craftMidButton', craft_mid), ('comp', 'm_backMidButton', back_mid),
            ('comp', 'm_CraftPanel', craft_panel)])()))
        return [('comp', 'm_labelTitle', first(title)), ('comp', 'm_labelMessage', first(message)),
                ('comp', 'm_labelItemName', first(item_name)), ('comp', 'm_requiredItemTexture', None),
                ('comp', 'm_requiredLabelName', None), ('comp', 'm_requiredLabelQty', None),
                ('comp', 'm_requiredResourceHandler', reqs),
                ('comp', 'm_itemTexture', first(item)), ('comp', 'm_linksLayer', links_handler),
                ('comp', 'm_positionTweener', slide)]

    root = wp.layer("HotLinkCraftingPopup", scripts['HotLinkCraftPopupLayerHandler'], True, build)
    head = header("The materials a recipe lacks (UiLayers/HotLinkCraftingPopup, HotLinkCraftPopupLayerHandler):",
                  ["the recipe's item and its material row, centred (MainPanel), OK (284, 262); a material's tap",
                   "slides the panel %d left and opens the links layer beside it (HotLinkCraftLinksLayerHandler," %
                   LINKS_SLIDE,
                   "centred on %s): the breadcrumbs from (299, 50), 46 apart; the craft panel (the link's item," %
                   (LINKS_AT,),
                   "its material row, the centred craft or back (414, 266)) or the how-to-get panel (the item, its",
                   "stage rows from (414, 158), 36 apart, three in view and dragged up and down, back (414, 266))."],
                  base, last)
    text = wp.write_prefab(root, base, head, last=scripts['HotLinkCraftPopupLayerHandler'] - 1)
    # The tweens that wait to be played start switched off.
    for comp in disabled:
        text, n = re.subn(r'(object %d RiziBehaviour\n  pptr m_GameObject 0 \d+\n  uint8 m_Enabled )1' % comp.id,
                          r'\g<1>0', text)
        assert n == 1
    return text + scripts.text()


def item_description(base=13800, size=150):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last, [('ItemDescPopupLayerHandler', VILLAGE, MORVA)])

    def build(panel, root):
        dimmed_window(s, panel, (360, 200))
        name = panel.add(s.label("Name", "", wp.vp(284, 90), 15, 3, TITLE))
        icon = panel.add(s.kit.texture("Icon", wp.vp(180, 150, -1), (56, 56), 3))
        short = panel.add(s.label("ShortDescription", "", wp.vp(320, 130), 10, 3, width=200))
        longer = panel.add(s.label("LongDescription", "", wp.vp(320, 170), 9, 3, (0.8, 0.9, 1, 1), width=200))
        button(s, panel, "CloseButton", "OK", (284, 230), (100, 26), root, "OnCloseBtnClicked")
        return [('comp', 'm_labelName', first(name)), ('comp', 'm_labelShortDesc', first(short)),
                ('comp', 'm_labelLongDesc', first(longer)), ('comp', 'm_textureIcon', first(icon)),
                ('comp', 'm_itemInventoryHandler', None)]

    root = wp.layer("ItemDescPopupLayer", scripts['ItemDescPopupLayerHandler'], True, build)
    head = header("An item's description (UiLayers/ItemDescPopupLayer, ItemDescPopupLayerHandler), opened by a",
                  ["long press on an item cell of the item house: name, icon, descriptions, OK (284, 230)."],
                  base, last)
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


def main():
    (UILAYERS / "VillageSceneNew.txt").write_text(village())
    (UILAYERS / "itemSellPopup.txt").write_text(
        quantity_popup("itemSellPopup", "ItemSellPopupLayerHandler", 10400, 150, True))
    (UILAYERS / "itemQtyPopupNew.txt").write_text(
        quantity_popup("itemQtyPopupNew", "ItemQtyPopupLayerHandler", 10550, 150, False))
    (UILAYERS / "ItemHouseLayerNew.txt").write_text(item_house())
    (UILAYERS / "MaterialHouseLayer.txt").write_text(material_house())
    (UILAYERS / "EvoCombineItemPopup.txt").write_text(combine_popup())
    (UILAYERS / "CraftBuildingUpgradePopup.txt").write_text(upgrade_popup("CraftBuildingUpgradePopup", 1, 11400))
    (UILAYERS / "ResourceBuildingUpgradePopup.txt").write_text(upgrade_popup("ResourceBuildingUpgradePopup", 0, 11550))
    (UILAYERS / "ResourcePopup.txt").write_text(resource_popup())
    (UILAYERS / "ItemSellSuccessPopup.txt").write_text(sale_result())
    (UILAYERS / "CraftItemPopup.txt").write_text(craft_popup())
    (UILAYERS / "Village_Craft_Popup.txt").write_text(craft_result())
    (UILAYERS / "BlackSmithLayerNew.txt").write_text(craft_screen("BlackSmithLayerNew", 1, 12250))
    (UILAYERS / "ApothecaryLayerNew.txt").write_text(craft_screen("ApothecaryLayerNew", 2, 12850))
    (UILAYERS / "HotLinkCraftingPopup.txt").write_text(hotlink_popup())
    (UILAYERS / "ItemDescPopupLayer.txt").write_text(item_description())


if __name__ == "__main__":
    main()
