#!/usr/bin/env python3
"""The battle's menu layer (UiLayers/BattleMainMenuLayer, path ids 94000-94499,
BattleMainMenuLayerHandler): the title, the zone and stage names, the wave path
(WavePathIndicatorHandler over a hidden template node with its WavePathItem, its dots and icons
from the vortex atlas, and the marker), the main page's six buttons and close, and the six
pages: quit (UIBattleMenu_QuitMenu: what the battle has given so far, yes and no), surrender
(its question, yes and no), acquired units (UIBattleMenu_Unit) and materials (UIBattleMenu_Item)
with their icon templates, element information and team information, each with a back button.
The scripts at 94490-94495. Run from anywhere: python3 content/game/layout/battle_menu_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node  # noqa: E402

GAME = pathlib.Path(__file__).resolve().parent.parent
UILAYERS = GAME / "prefabs" / "UiLayers"

# The vortex atlas (content/game/layout/vortex_layout.py) holds the path's "path",
# "icon_enemy", "icon_boss" and "wave_marker".
VORTEX_ATLAS = 52005
WINDOW, PAGE, TITLE, SUBTLE = (0.14, 0.17, 0.3, 1), (0.2, 0.25, 0.42, 1), (1, 0.86, 0.3, 1), (0.8, 0.85, 1, 1)
MARKER = (1, 0.85, 0.2, 1)
SCRIPTS = {"handler": 94490, "wave": 94491, "node": 94492, "quit": 94493, "unit": 94494, "item": 94495}
# The path: 800 units of the indicator's row at 0.475 of the view's units, its first node at
# view (94, 116): 380 points, inside the narrowest (4:3) screen's view of 71-497.
PATH_AT, PATH_SCALE = (94, 116), 0.475
# The main page's buttons: two columns (x 190 and 378), three rows from y 170.
BUTTONS = [("SettingsButton", "OnSettingButtonClicked", "m_btnSettingsLabel", 190, 170),
           ("ElementInfoButton", "OnElementInfoButtonClicked", "m_btnElementInfoLabel", 378, 170),
           ("AcquiredUnitsButton", "OnAcquiredUnitButtonClicked", "m_btnAcquiredUnitsLabel", 190, 215),
           ("AcquiredMaterialsButton", "OnAcquiredItemButtonClicked", "m_btnAcquiredMaterialsLabel", 378, 215),
           ("TeamInfoButton", "OnTeamInfoButtonClicked", "m_btnTeamInfoLabel", 190, 260),
           ("QuitBattleButton", "OnQuitBattleButtonClicked", "m_btnQuitBattleLabel", 378, 260)]
ELEMENT_LINES = ["Water beats Fire", "Fire beats Earth", "Earth beats Air", "Air beats Water",
                 "Light and Dark beat each other"]


def script(pid, name, folder="Battle"):
    return wp.script(pid, name, folder) + '\n'


def battle_menu_layer():
    kit = wp.Kit(0, VORTEX_ATLAS)
    f = {}

    def sprite(name, pos, size, depth, color=(1, 1, 1, 1), sprite="panel_bg", active=True):
        return kit.sprite(name, sprite, pos, size, depth, color, own=False, active=active)

    def button(parent, name, text, at, size, target, function, sprite_name="btn_common_green_3Parts"):
        b = parent.add(kit.button(name, wp.vp(*at, z=-2), size, target, function))
        b.add(sprite("Background", (0, 0, 0), size, 4, sprite=sprite_name))
        return b, b.add(kit.label("Label", text, (0, 0, -1), 12, 5)).comps[0]

    def label(parent, name, text, at, size=12, color=(1, 1, 1, 1), width=0):
        return parent.add(kit.label(name, text, wp.vp(*at), size, 3, color, width=width)).comps[0]

    def page(panel, name):
        p = panel.add(Node(name, (0, 0, 0), active=False))
        p.add(sprite("Backdrop", wp.vp(284, 215, z=6), (420, 150), 1, PAGE))
        return p

    def icon_template(parent, name, at, pitch=44):
        # The grid centres the template's parent on its own origin, so the cells sit in a
        # row of their own under a holder at the row's centre; the icon's size is the
        # cells' pitch. The grid hides the template once it has cloned it.
        holder = parent.add(Node(name + "Row", wp.vp(*at)))
        row = holder.add(Node("Cells", (0, 0, 0)))
        t = row.add(Node(name, (pitch / 2 - 10, 0, 0)))
        t.add(sprite("Frame", (0, 0, 0), (pitch, pitch), 2, (0.1, 0.12, 0.2, 1)))
        t.add(kit.texture("ImgIcon", (0, 0, -4), (pitch - 2, pitch - 2), 4))
        return t

    def build(panel, root):
        panel.add(sprite("Background", (0, 0, 12), (568, 320), 0, WINDOW))
        # The title names the page shown.
        f["title"] = label(panel, "Title", "", (284, 26), 18, TITLE)
        close, _ = button(panel, "CloseButton", "X", (536, 28), (32, 28), root, "OnCloseClicked")

        # The wave path: the row's nodes are made under the template's parent, the marker
        # beside them in the same (scaled) space.
        wave = panel.add(Node("WavePath", wp.vp(*PATH_AT, z=-1), (PATH_SCALE, PATH_SCALE, 1)))
        node = wave.add(Node("PathNode", (0, 0, 0)))
        node_sprite = Comp('Behaviour', (0, wp.S_SPRITE),
                           '  pptr mMat 0 0\n  color mColor 1 1 1 1\n  int32 mPivot 4\n  int32 mDepth 5\n'
                           '  pptr mAtlas 0 %d\n  string mSpriteName "path"' % VORTEX_ATLAS)
        body = node.add(Node("Sprite", (0, 0, -1), (24, 24, 1)))
        body.comp(node_sprite)
        node.comp(Comp('Behaviour', (0, SCRIPTS["node"]), lambda: '  pptr m_sprite 0 %d\n  float m_zAngle 0' %
                       node_sprite.id))
        # The current wave's mark: an arrow pointing down at its node.
        marker = wave.add(Node("Marker", (0, 50, -2), (30, 30, 1)))
        marker.comp(Comp('Behaviour', (0, wp.S_SPRITE),
                         '  pptr mMat 0 0\n  color mColor %g %g %g %g\n  int32 mPivot 4\n  int32 mDepth 6\n'
                         '  pptr mAtlas 0 %d\n  string mSpriteName "wave_marker"' % (MARKER + (VORTEX_ATLAS,))))
        wave.comp(Comp('Behaviour', (0, SCRIPTS["wave"]), lambda: (
            '  pptr m_wavePathObj 0 %d\n  pptr m_waveIndicator 0 %d' % (node.id, marker.id))))
        f["wave"] = wave.comps[-1]

        main = panel.add(Node("MainPage"))
        # The zone and stage go with the main page: the acquired units' and materials' pages
        # name them themselves.
        f["area"] = label(main, "Area", "", (284, 50), 13, SUBTLE)
        f["dungeon"] = label(main, "Dungeon", "", (284, 68), 12)
        for name, function, field, x, y in BUTTONS:
            _, f[field] = button(main, name, "", (x, y), (170, 36), root, function)

        # Quit: what the battle has given so far, and the question.
        quit_page = page(panel, "QuitPage")
        quit_title = label(quit_page, "Title", "", (284, 152), 14, TITLE)
        quit_message = label(quit_page, "Message", "", (284, 172), 11, width=380)
        units = label(quit_page, "UnitsCaption", "", (150, 196), 11, SUBTLE)
        materials = label(quit_page, "MaterialsCaption", "", (380, 196), 11, SUBTLE)
        unit_t = icon_template(quit_page, "UnitTemplate", (150, 222), 30)
        item_t = icon_template(quit_page, "ItemTemplate", (380, 222), 30)
        gold_caption = label(quit_page, "GoldCaption", "", (230, 248), 11, SUBTLE)
        gold_value = label(quit_page, "GoldValue", "0", (330, 248), 12, TITLE)
        _, yes = button(quit_page, "YesButton", "", (210, 272), (100, 28), root, "OnConfirmQuitButtonClicked")
        _, no = button(quit_page, "NoButton", "", (358, 272), (100, 28), root, "OnCancelQuitButtonClicked",
                       "btn_common_green_3Parts_grey")
        quit_page.comp(Comp('Behaviour', (0, SCRIPTS["quit"]), wp.refs([
            ('go', 'm_templateUnit', unit_t), ('go', 'm_templateItem', item_t), ('comp', 'm_quitTitle', quit_title),
            ('comp', 'm_quitMessage', quit_message), ('comp', 'm_unitsLabel', units),
            ('comp', 'm_materialsLabel', materials), ('comp', 'm_labelGoldLabel', gold_caption),
            ('comp', 'm_labelGoldValue', gold_value), ('comp', 'm_yesBtnLabel', yes), ('comp', 'm_noBtnLabel', no)])))
        f["quit"] = quit_page

        surrender = page(panel, "SurrenderPage")
        f["surrenderTitle"] = label(surrender, "Title", "", (284, 168), 15, TITLE)
        f["surrenderMessage"] = label(surrender, "Message", "", (284, 200), 12, width=380)
        _, f["yes"] = button(surrender, "YesButton", "", (210, 260), (100, 30), root, "OnSurrenderButtonClicked")
        _, f["no"] = button(surrender, "NoButton", "", (358, 260), (100, 30), root, "OnBackButtonClicked",
                            "btn_common_green_3Parts_grey")
        f["surrender"] = surrender

        for key, name, script_key, caption_field in (("unit", "AcquiredUnitPage", "unit", "m_unitsAcquiredLabel"),
                                                     ("item", "AcquiredItemPage", "item", "m_materialsAcquired")):
            p = page(panel, name)
            area = label(p, "Area", "", (284, 152), 11, SUBTLE)
            dungeon = label(p, "Dungeon", "", (284, 168), 11)
            # The page's caption is the title's text (the layer's title names the page), so it
            # stays hidden.
            caption = p.add(kit.label("Caption", "", wp.vp(284, 188), 12, 3, TITLE, active=False)).comps[0]
            template = icon_template(p, "Template", (284, 220))
            button(p, "BackButton", "Back", (284, 272), (100, 28), root, "OnBackButtonClicked")
            p.comp(Comp('Behaviour', (0, SCRIPTS[script_key]), wp.refs([
                ('go', 'm_template', template), ('comp', 'm_labelArea', area), ('comp', 'm_labelDungeon', dungeon),
                ('comp', caption_field, caption)])))
            f[key] = p

        element = page(panel, "ElementInfoPage")
        for i, line in enumerate(ELEMENT_LINES):
            label(element, "Line%d" % i, line, (284, 160 + 18 * i), 12)
        button(element, "BackButton", "Back", (284, 272), (100, 28), root, "OnBackButtonClicked")
        f["element"] = element

        team = page(panel, "TeamInfoPage")
        label(team, "Caption", "Your team fights on", (284, 200), 13, TITLE)
        button(team, "BackButton", "Back", (284, 272), (100, 28), root, "OnBackButtonClicked")
        f["team"] = team
        f["main"], f["close"] = main, close
        return [('go', 'm_layerMainMenu', f["main"]), ('go', 'm_layerQuitMenu', f["quit"]),
                ('go', 'm_layerSurrenderMenu', f["surrender"]), ('go', 'm_layerAcquiredUnit', f["unit"]),
                ('go', 'm_layerAcquiredItem', f["item"]), ('go', 'm_layerElementInfo', f["element"]),
                ('go', 'm_layerTeamInfo', f["team"]), ('go', 'm_elementInfoBtn', main.children[1]),
                ('comp', 'm_labelTitle', f["title"]), ('comp', 'm_labelArea', f["area"]),
                ('comp', 'm_labelDungeon', f["dungeon"]), ('comp', 'm_wavePath', f["wave"]),
                ('comp', 'm_surrenderTitle', f["surrenderTitle"]), ('comp', 'm_surrenderMessage', f["surrenderMessage"]),
                ('comp', 'm_yesBtnLabel', f["yes"]), ('comp', 'm_noBtnLabel', f["no"])] + [
                    ('comp', field, f[field]) for _, _, field, _, _ in BUTTONS]

    root = wp.layer("BattleMainMenuLayer", SCRIPTS["handler"], True, build)
    head = ["# The battle's menu layer (UiLayers/BattleMainMenuLayer, BattleMainMenuLayerHandler): the title, the",
            "# zone and stage names, the wave path from view (%d, %d) at %s of its units with its marker, the" % (
                PATH_AT[0], PATH_AT[1], PATH_SCALE),
            "# main page's six buttons (x 190 and 378, rows 170, 215, 260), close (536, 28), and the quit,",
            "# surrender, acquired units and materials, element and team pages (back or no over (284, 272)",
            "# or (358, 272)). Path ids 94000-94489, its scripts at 94490-94495.",
            "# Written by content/game/layout/battle_menu_layout.py."]
    text = wp.write_prefab(root, 94000, head, last=94489)
    return (text + script(SCRIPTS["handler"], "BattleMainMenuLayerHandler") +
            script(SCRIPTS["wave"], "WavePathIndicatorHandler", "UI") + script(SCRIPTS["node"], "WavePathItem", "UI") +
            script(SCRIPTS["quit"], "UIBattleMenu_QuitMenu") + script(SCRIPTS["unit"], "UIBattleMenu_Unit") +
            script(SCRIPTS["item"], "UIBattleMenu_Item"))


def main():
    (UILAYERS / "BattleMainMenuLayer.txt").write_text(battle_menu_layer())


if __name__ == "__main__":
    main()
