#!/usr/bin/env python3
"""The coin shops' layouts (path ids 76000-76999): UiLayers/UINormalShop (the merchant,
UINormalShopLayer over the shared grid UIPVPShopScrollList of UIPVPShopScrollListItem cells),
UiLayers/UINormalShopConfirm (the merchant's purchase), UiLayers/UIPVPShop (the arena shop,
UIPVPShopLayer over the same grid), UiLayers/UIPVPShopConfirm (the arena purchase) and
UiLayers/ShopPeddlerLayer (the peddler, ShopPeddlerLayerHandler over the gem shop's grid of
ShopPeddlerItemHandler cells) and UiLayers/ShopConfirmPopup (the shop's confirmation of a
purchase in gems or gold, ShopPopupHandler). Their
currency icons are cells of the gem shop's atlas. Each prefab carries its handlers' script
objects at the end of its block.
Run from anywhere: python3 content/game/layout/coinshop_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node  # noqa: E402
from shop_layout import UILAYERS, TITLE, Screen, Scripts, dimmed_window, first, message_fields  # noqa: E402

CELL_W, CELL_H, PER_ROW, ROWS = 100, 100, 4, 2
# The four columns centred on the view (centres 134 to 434), inside the narrowest screen.
FIRST_CELL = (134, 130)
# The built-in pass icon (content/game/icons.txt).
PASS_PICTURE = 9704
GRID_SCRIPTS = [('UIPVPShopScrollList', 'Screens/PVP', 'Morva.dll'),
                ('UIPVPShopScrollListItem', 'Screens/PVP', 'Morva.dll'),
                ('UIButtonMessage', 'NGUI', 'MorvaKits.dll')]


def grid(s, parent, scripts, tap):
    """The grid panel (its alpha hides the grid) with the list and its cell template."""
    holder = parent.add(Node("ShopList"))
    panel = holder.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields()))
    lst = holder.add(Node("Grid", wp.vp(*FIRST_CELL, z=-1)))
    cell = lst.add(Node("Cell"))
    cell.comp(Comp('BoxCollider', fields=(CELL_W - 10, CELL_H - 10)))
    button = cell.comp(Comp('Behaviour', (0, scripts['UIButtonMessage']), message_fields(cell, tap)))
    # The card lies on the shop atlas with the currency icon: one draw call of the grid's panel.
    cell.add(s.icon("Background", "shop_card", (0, 0, 1), (CELL_W - 10, CELL_H - 10), 2))
    icon = cell.add(s.kit.texture("Icon", (0, 14, -1), (48, 48), 3))
    # A good whose kind has no icon of its own (the pass) keeps the cell's own picture: the
    # pass's, the built-in ItemIcons/morva_pass. Every other kind loads its icon over it.
    icon.comps[0].fields = icon.comps[0].fields.replace("pptr mTexture 0 0", "pptr mTexture 0 %d" % PASS_PICTURE)
    count = cell.add(s.label("Count", "", (30, -14, -1), 11, 6))
    cost = cell.add(s.label("Cost", "", (8, -34, -1), 12, 6, TITLE))
    currency = cell.add(s.icon("Currency", "icon_coin", (-30, -34, 0), (14, 14), 4))
    list_comp = Comp('Behaviour', (0, scripts['UIPVPShopScrollList']), None)
    cell.comp(Comp('Behaviour', (0, scripts['UIPVPShopScrollListItem']), wp.refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
        ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
        ('comp', 'm_btnItem', button), ('comp', 'm_imgIcon', first(icon)), ('comp', 'm_labelCost', first(cost)),
        ('comp', 'm_labelCount', first(count)), ('comp', 'm_iconCurrency', first(currency))])))
    list_comp.fields = lambda: wp.refs([
        ('go', 'm_listItemTemplate', cell), ('go', 'm_panel', None), ('int', 'm_numItemPerRow', PER_ROW),
        ('int', 'm_visibleRow', ROWS)])()
    lst.comp(list_comp)
    return list_comp, panel


def shop_layer(name, handler, base, caption_fields, tap, title_text, size=250):
    s = Screen()
    last = base + size - 1
    names = [(handler, 'Screens/Shop' if handler == 'UINormalShopLayer' else 'Screens/PVP', 'Morva.dll')] + GRID_SCRIPTS
    scripts = Scripts(last - len(names) + 1, names)

    def build(panel, root):
        dimmed_window(s, panel, (556, 308))
        title = panel.add(s.label("Title", title_text, wp.vp(284, 24), 18, 3, TITLE))
        owned = panel.add(s.label("OwnedCaption", "YOU_OWN_TEXT", wp.vp(100, 290), 10, 3))
        balance = panel.add(s.label("Balance", "", wp.vp(160, 290), 13, 3, TITLE))
        time = panel.add(s.label("ReplenishTime", "", wp.vp(270, 290), 10, 3, (0.8, 0.9, 1, 1)))
        loading = panel.add(s.label("Loading", "...", wp.vp(284, 160), 16, 3))
        lst, gridpanel = grid(s, panel, scripts, tap)
        _, replenish = s.button(panel, "ReplenishButton", "ARENA_SHOP_REPLENISH", (480, 290), (110, 26), root,
                                "OnReplenishButtonClicked")
        s.button(panel, "CloseButton", "X", (540, 30), (30, 24), root, "OnCloseClicked", "btn_common_green_3Parts_grey")
        return caption_fields(lst, loading, gridpanel, first(title), first(balance), first(owned), first(time), replenish)

    root = wp.layer(name, scripts[handler], True, build)
    head = ["# %s (UiLayers/%s, %s): the title, the balance, the grid (UIPVPShopScrollList," % (
                "The merchant shop" if handler == 'UINormalShopLayer' else "The arena shop", name, handler),
            "# UIPVPShopScrollListItem cells 100 apart, four a row, the first over (134, 130)), the replenish",
            "# time, replenish (480, 290) and close (540, 30).",
            "# Path ids %d-%d. Written by content/game/layout/coinshop_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=scripts[handler] - 1) + scripts.text()


def merchant_fields(lst, loading, gridpanel, title, balance, owned, time, replenish):
    return [('comp', 'm_shopScrollList', lst), ('go', 'm_objLoading', loading), ('comp', 'm_panelShopList', gridpanel),
            ('comp', 'm_labelTitle', title), ('comp', 'm_labelGemRemain', balance),
            ('comp', 'm_labelShopReplenishTimeInfo', time), ('comp', 'm_labelReplenishButton', replenish),
            ('comp', 'm_labelCoinDescption', owned)]


def arena_fields(lst, loading, gridpanel, title, balance, owned, time, replenish):
    return [('comp', 'm_shopScrollList', lst), ('go', 'm_objLoading', loading), ('comp', 'm_panelShopList', gridpanel),
            ('comp', 'm_labelTitle', title), ('comp', 'm_labelArenaCoinRemain', balance),
            ('comp', 'm_labelArenaCoinOwned', owned), ('comp', 'm_labelShopReplenishTimeInfo', time),
            ('comp', 'm_labelReplenishButton', replenish)]


def confirm(name, handler, base, merchant, size=150):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last, [(handler, 'Screens/Shop' if merchant else 'Screens/PVP', 'Morva.dll')])

    def build(panel, root):
        panel.add(s.sprite("Dim", (0, 0, 10), (568, 320), 0, (0, 0, 0, 0.6)))
        frame = panel.add(s.sprite("Frame", wp.vp(284, 160, 6), (372, 212), 1, (0.3, 0.4, 0.7, 1)))
        window = panel.add(s.sprite("Window", wp.vp(284, 160, 5), (360, 200), 1, (0.16, 0.2, 0.36, 1)))
        title = panel.add(s.label("Title", "", wp.vp(284, 80), 16, 3, TITLE))
        icon = panel.add(s.kit.texture("Icon", wp.vp(180, 150), (56, 56), 3))
        desc = panel.add(s.label("Description", "", wp.vp(330, 140), 11, 3, width=200))
        costdesc = panel.add(s.label("CostCaption", "Price", wp.vp(360, 182), 10, 3))
        cost = panel.add(s.label("Cost", "", wp.vp(360, 200), 13, 3, TITLE))
        # The merchant sets its currency's icon; the arena shop's prices are in arena coins.
        coin = panel.add(s.icon("CostIcon", "icon_coin" if merchant else "icon_coin_arena", wp.vp(400, 200), (14, 14), 4))
        s.button(panel, "YesButton", "Yes", (200, 250), (110, 28), root, "OnYesClicked")
        s.button(panel, "NoButton", "No", (370, 250), (110, 28), root, "OnNoClicked", "btn_common_green_3Parts_grey")
        out = [('comp', 'm_labelTitle', first(title)), ('comp', 'm_labelItemDesc', first(desc)),
               ('comp', 'm_labelCostDesc', first(costdesc)), ('comp', 'm_labelCostValue', first(cost)),
               ('comp', 'm_imgItem', first(icon))]
        if merchant:
            out.append(('comp', 'm_iconCost', first(coin)))
        return out + [('comp', 'm_slicedBackground', first(window)), ('comp', 'm_frameBackground', first(frame)),
                      ('float', 'm_targetSize', 20)]

    root = wp.layer(name, scripts[handler], True, build)
    head = ["# The %s purchase (UiLayers/%s, %s): the goods' name, icon and" % (
                "merchant's" if merchant else "arena shop's", name, handler),
            "# description, the price, yes (200, 250) and no (370, 250).",
            "# Path ids %d-%d. Written by content/game/layout/coinshop_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


PEDDLER_SCRIPTS = [('ShopPeddlerLayerHandler', 'Screens/Shop', 'Morva.dll'),
                   ('ShopIAPListHandler', 'Screens/Shop', 'Morva.dll'),
                   ('ShopPeddlerItemHandler', 'Screens/Shop', 'Morva.dll'),
                   ('UIButtonMessage', 'NGUI', 'MorvaKits.dll')]
# Four offers of 100 points from view x 84: the row fits the narrowest screen (4:3, 426
# points wide).
OFFER_W, OFFER_H = 100, 150


def peddler_layer(base, size=100):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last - len(PEDDLER_SCRIPTS) + 1, PEDDLER_SCRIPTS)

    def build(panel, root):
        dimmed_window(s, panel, (556, 308))
        # The status bar stays over the peddler: its name goes below the bar.
        title = panel.add(s.label("Title", "Shop Peddler", wp.vp(284, 46), 18, 3, TITLE))
        # The offers under their own panel: the cards and currency icons (the shop atlas) and
        # their labels are drawn in the order of the panel's widgets, not behind the window's.
        holder = panel.add(Node("OfferList"))
        holder.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields()))
        grid = holder.add(Node("Offers", wp.vp(134, 140, z=-1)))
        cell = grid.add(Node("Offer"))
        cell.comp(Comp('BoxCollider', fields=(OFFER_W - 10, OFFER_H - 10)))
        cell.comp(Comp('Behaviour', (0, scripts['UIButtonMessage']), message_fields(cell, "OnPeddlerItemClicked")))
        cell.add(s.icon("Background", "shop_card", (0, 0, 1), (OFFER_W - 10, OFFER_H - 10), 2))
        name = cell.add(s.label("Name", "", (0, 58, -1), 11, 6, TITLE))
        icon = cell.add(s.kit.texture("Icon", (0, 22, -1), (48, 48), 3))
        qty = cell.add(s.label("Quantity", "", (34, 4, -1), 10, 6))
        desc = cell.add(s.label("Description", "", (0, -18, -1), 8, 6, (0.8, 0.9, 1, 1), width=84))
        price = cell.add(s.label("Price", "", (8, -50, -1), 12, 6, TITLE))
        coin = cell.add(s.icon("CostIcon", "gold_coins", (-28, -50, 0), (14, 14), 4))
        bought = cell.add(s.label("Bought", "SOLD", (0, 0, -2), 16, 7, (1, 0.4, 0.4, 1), active=False))
        list_comp = Comp('Behaviour', (0, scripts['ShopIAPListHandler']), None)
        cell.comp(Comp('Behaviour', (0, scripts['ShopPeddlerItemHandler']), wp.refs([
            ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
            ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
            ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
            ('comp', 'm_titleLabel', first(name)), ('comp', 'm_priceLabel', first(price)), ('go', 'm_bought', bought),
            ('comp', 'm_iconSprite', first(icon)), ('comp', 'm_costiconSprite', first(coin)),
            ('comp', 'm_descriptionLabel', first(desc)), ('comp', 'm_quantity', first(qty))])))
        list_comp.fields = lambda: wp.refs([
            ('go', 'm_listItemTemplate', cell), ('go', 'm_panel', None), ('int', 'm_numItemPerRow', 4),
            ('int', 'm_visibleRow', 1), ('int', 'm_itemListSize', 0), ('int', 'm_menuItemPerRow', 4),
            ('int', 'm_menuVisibleRow', 1), ('int', 'm_menuWidthGap', OFFER_W), ('int', 'm_menuHeightGap', OFFER_H)])()
        grid.comp(list_comp)
        refresh, _ = s.button(panel, "RefreshButton", "Refresh", (480, 290), (110, 26), root, "OnRefreshClicked")
        s.button(panel, "CloseButton", "X", (540, 30), (30, 24), root, "OnCloseClicked", "btn_common_green_3Parts_grey")
        return [('comp', 'm_bundleListHandler', list_comp), ('go', 'm_btnRefresh', refresh),
                ('comp', 'm_titleLabel', first(title))]

    root = wp.layer("ShopPeddlerLayer", scripts['ShopPeddlerLayerHandler'], True, build)
    head = ["# The travelling peddler (UiLayers/ShopPeddlerLayer, ShopPeddlerLayerHandler): the peddler's name,",
            "# the offers (ShopIAPListHandler of ShopPeddlerItemHandler cells 100 x 150, the first over",
            "# (134, 140)), refresh (480, 290) and close (540, 30).",
            "# Path ids %d-%d. Written by content/game/layout/coinshop_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=scripts['ShopPeddlerLayerHandler'] - 1) + scripts.text()


def shop_confirm(base, size=100):
    """The shop's confirmation of a purchase priced in gems or gold (the peddler's offers, the
    refills): title, message, the amount of a gem pack, the price, yes (200, 250) and no (370, 250)."""
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last, [('ShopPopupHandler', 'UI', 'Morva.dll')])

    def build(panel, root):
        panel.add(s.sprite("Dim", (0, 0, 10), (568, 320), 0, (0, 0, 0, 0.6)))
        panel.add(s.sprite("Frame", wp.vp(284, 160, 6), (372, 212), 1, (0.3, 0.4, 0.7, 1)))
        panel.add(s.sprite("Window", wp.vp(284, 160, 5), (360, 200), 1, (0.16, 0.2, 0.36, 1)))
        title = panel.add(s.label("Title", "", wp.vp(284, 80), 16, 3, TITLE))
        message = panel.add(s.label("Message", "", wp.vp(284, 130), 12, 3, width=320))
        amount = panel.add(Node("AmountPanel", wp.vp(284, 170), active=False))
        amount_label = amount.add(s.label("Amount", "", (0, 0, 0), 12, 3, TITLE))
        cost = panel.add(s.label("Cost", "", wp.vp(284, 200), 14, 3, TITLE))
        s.button(panel, "YesButton", "Yes", (200, 250), (110, 28), root, "OnYesClicked")
        s.button(panel, "NoButton", "No", (370, 250), (110, 28), root, "OnNoClicked", "btn_common_green_3Parts_grey")
        return [('comp', 'm_labelTitle', first(title)), ('comp', 'm_labelMessage', first(message)),
                ('comp', 'm_labelAmount', first(amount_label)), ('go', 'm_panelAmount', amount),
                ('comp', 'm_costLabel', first(cost))]

    root = wp.layer("ShopConfirmPopup", scripts['ShopPopupHandler'], True, build)
    head = ["# The shop's purchase confirmation (UiLayers/ShopConfirmPopup, ShopPopupHandler): the title,",
            "# the message, a gem pack's amount, the price, yes (200, 250) and no (370, 250).",
            "# Path ids %d-%d. Written by content/game/layout/coinshop_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


def main():
    (UILAYERS / "UINormalShop.txt").write_text(
        shop_layer("UINormalShop", "UINormalShopLayer", 76000, merchant_fields, "OnNormalShopItemClicked", "SHOP_TEXT"))
    (UILAYERS / "UINormalShopConfirm.txt").write_text(confirm("UINormalShopConfirm", "UINormalShopConfirm", 76250, True))
    (UILAYERS / "UIPVPShop.txt").write_text(
        shop_layer("UIPVPShop", "UIPVPShopLayer", 76400, arena_fields, "OnItemClicked", "ARENA_SHOP_TITLE"))
    (UILAYERS / "UIPVPShopConfirm.txt").write_text(confirm("UIPVPShopConfirm", "UIPVPShopConfirm", 76650, False))
    (UILAYERS / "ShopPeddlerLayer.txt").write_text(peddler_layer(76800))
    (UILAYERS / "ShopConfirmPopup.txt").write_text(shop_confirm(76900))


if __name__ == "__main__":
    main()
