#!/usr/bin/env python3
"""The combo popup's layout (UiLayers/ComboSettingsPopup.txt, ComboSettingsPopupHandler):
the element system on the left (the six elements with their icons, the four placement buffs,
the two element types), the combo list on the right (ComboListHandler on a clipped
MXDraggablePanel, rows of 50 + 5 from its hidden row template: striped background, three
element icons, the combo skill's name and description) and the close button at view
point (284, 285), on a dimmed view under a root 320 units high. Path ids 59500-59799.
Run from anywhere: python3 content/game/layout/combo_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import results_layout as rl  # noqa: E402

OUT = rl.PREFAB.parent / "ComboSettingsPopup.txt"
BATTLE_ATLAS = 46005
# The list's object sits at its first row's centre; the clip covers four rows below it.
LIST_POS = (130, 80)
CLIP = "0 -82 250 220"
ROW_H, ROW_GAP = 50, 5
SCRIPTS = {"handler": 59790, "list": 59791, "item": 59792, "drag": 59793}


def behaviour(id_, go, script, fields):
    text = f"""object {id_} RiziBehaviour
  pptr m_GameObject 0 {go}
  uint8 m_Enabled 1
  align
  pptr m_Script 0 {script}
  string m_Name ""
"""
    return text + "".join(f"  {f}\n" for f in fields)


def ui_script(id_, name, folder):
    return rl.script(id_, name).replace("Scripts/Battle/", f"Scripts/{folder}/")


# The handler's labels in the order it declares them: a script's fields are read in that
# order, whatever their names.
HANDLER_LABELS = ("m_comboListLabel", "m_elementRelationLabel", "m_lightLabel", "m_darkLabel", "m_fireLabel",
                  "m_earthLabel", "m_airLabel", "m_waterLabel", "m_atkBuffLabel", "m_defBuffLabel", "m_recBuffLabel",
                  "m_dexBuffLabel", "m_elementType1Label", "m_elementType2Label")


def attach_children(text, transform, children):
    """The transform `transform` in `text` with its list of children filled in."""
    start = text.index(f"object {transform} Transform\n")
    at = text.index("  int32 m_Children 0\n", start)
    listed = f"  int32 m_Children {len(children)}\n" + "".join(f"  pptr data 0 {c}\n" for c in children)
    return text[:at] + listed + text[at + len("  int32 m_Children 0\n"):]


def icon(id_, go, name, depth):
    return rl.sprite(id_, go, name, depth=depth, sliced=False).replace("pptr mAtlas 0 202",
                                                                       f"pptr mAtlas 0 {BATTLE_ATLAS}")


def build():
    o = rl.Objects(59500)
    root, root_t, handler = o.take(), o.take(), o.take()
    cam, cam_t, cam_c, cam_e = o.take(), o.take(), o.take(), o.take()
    ui, ui_t, ui_r = o.take(), o.take(), o.take()
    panel, panel_t, panel_p = o.take(), o.take(), o.take()
    children = []
    fields = {}

    def widget(name, pos, scale, make, father=None, z=0, into=None):
        go, t, w = o.take(), o.take(), o.take()
        o.add(rl.game_object(go, name, [(4, t), (114, w)]))
        o.add(rl.transform(t, go, pos, scale, father or panel_t).replace(
            f"m_LocalPosition {pos[0]} {pos[1]} 0", f"m_LocalPosition {pos[0]} {pos[1]} {z}"))
        o.add(make(w, go))
        (children if into is None else into).append(t)
        return w

    widget("Dim", (0, 0), (568, 320), lambda w, g: rl.sprite(w, g, "panel_bg", "0 0 0 0.6", 0), z=10)
    widget("Window", (0, 0), (540, 300), lambda w, g: rl.sprite(w, g, "panel_bg", "0.16 0.2 0.36 1", 1), z=5)
    fields["m_comboListLabel"] = widget("Title", (0, 130), (18, 18),
                                        lambda w, g: rl.label(w, g, "COMBOS", 3, "1 0.86 0.3 1"))
    fields["m_elementRelationLabel"] = widget("ElementSystem", (-135, 105), (12, 12),
                                              lambda w, g: rl.label(w, g, "Elements", 3))
    # The six elements in two columns of three, each an icon and its name.
    elements = [("m_fireLabel", "element_fire", "Fire"), ("m_waterLabel", "element_water", "Water"),
                ("m_earthLabel", "element_nature", "Earth"), ("m_airLabel", "element_air", "Air"),
                ("m_lightLabel", "element_light", "Light"), ("m_darkLabel", "element_dark", "Dark")]
    for i, (field, sprite_name, text) in enumerate(elements):
        x, y = -235 + 110 * (i % 2), 78 - 26 * (i // 2)
        widget(f"Icon{i}", (x, y), (20, 20), lambda w, g, s=sprite_name: icon(w, g, s, 3))
        fields[field] = widget(f"Element{i}", (x + 50, y), (12, 12), lambda w, g, t=text: rl.label(w, g, t, 3))
    for i, (field, text) in enumerate([("m_atkBuffLabel", "Attack"), ("m_defBuffLabel", "Defense"),
                                       ("m_recBuffLabel", "Recovery"), ("m_dexBuffLabel", "Dexterity")]):
        fields[field] = widget(f"Buff{i}", (-135, -5 - 20 * i), (11, 11),
                               lambda w, g, t=text: rl.label(w, g, t, 3, "0.7 0.9 1 1"))
    fields["m_elementType1Label"] = widget("ElementType1", (-135, -92), (11, 11),
                                           lambda w, g: rl.label(w, g, "Type 1", 3))
    fields["m_elementType2Label"] = widget("ElementType2", (-135, -110), (11, 11),
                                           lambda w, g: rl.label(w, g, "Type 2", 3))

    # The combo list: clipped panel, draggable panel and the list handler on one object.
    lst, lst_t, lst_p, lst_d, lst_h = o.take(), o.take(), o.take(), o.take(), o.take()
    row, row_t, row_h = o.take(), o.take(), o.take()
    row_children = []
    o.add(rl.game_object(lst, "ComboList", [(4, lst_t), (114, lst_p), (114, lst_d), (114, lst_h)]))
    o.add(rl.transform(lst_t, lst, LIST_POS, (1, 1), panel_t, children=(row_t,)).replace(
        f"m_LocalPosition {LIST_POS[0]} {LIST_POS[1]} 0", f"m_LocalPosition {LIST_POS[0]} {LIST_POS[1]} -1"))
    o.add(behaviour(lst_p, lst, 120, ["bool showInPanelTool 1", "align", "bool generateNormals 0", "align",
                                      "bool depthPass 0", "align", "bool widgetsAreStatic 0", "align",
                                      "float mAlpha 1", "int32 mDebugInfo 1", "int32 mClipping 1",
                                      f"color mClipRange {CLIP}", "float x 4", "float y 4"]))
    o.add(behaviour(lst_d, lst, SCRIPTS["drag"],
                    ["bool m_centerOnChild 0", "align", "bool restrictWithinPanel 1", "align",
                     "bool disableDragIfFits 1", "align", "int32 dragEffect 2", "bool smoothDragStart 1", "align",
                     "float x 0", "float y 1", "float z 0", "float scrollWheelFactor 0",
                     "float momentumAmount 35", "float x 0", "float y 0", "bool repositionClipping 0", "align",
                     "pptr horizontalScrollBar 0 0", "pptr verticalScrollBar 0 0", "int32 showScrollBars 1"]))
    o.add(behaviour(lst_h, lst, SCRIPTS["list"], [f"pptr m_listItemTemplate 0 {row}", "pptr m_panel 0 0",
                                                  f"int32 m_displaySizeHeight {ROW_H}",
                                                  f"int32 m_displayGapHeight {ROW_GAP}"]))
    children.append(lst_t)
    o.add(rl.game_object(row, "Row", [(4, row_t), (114, row_h)], active=0))
    o.add(rl.transform(row_t, row, (0, 0), (1, 1), lst_t, children=row_children))
    bg = widget("Background", (0, 0), (240, ROW_H), lambda w, g: rl.sprite(w, g, "panel_bg", "0.26 0.32 0.52 1", 2),
                father=row_t, into=row_children)
    icons = [widget(f"Element{i + 1}", (-105 + 22 * i, 0), (20, 20), lambda w, g: icon(w, g, "element_", 3),
                    father=row_t, into=row_children) for i in range(3)]
    name = widget("ComboName", (20, 10), (12, 12), lambda w, g: rl.label(w, g, "", 4, "1 0.86 0.3 1"),
                  father=row_t, into=row_children)
    desc = widget("ComboDesc", (20, -10), (10, 10), lambda w, g: rl.label(w, g, "", 4), father=row_t,
                  into=row_children)
    o.add(behaviour(row_h, row, SCRIPTS["item"],
                    ["int32 m_dataIndex 0", "int32 m_currentIndex 0", "int32 m_itemSize 0", "float m_oriOffstY 0",
                     "float m_oriOffstX 0", f"pptr m_comboNameLabel 0 {name}", f"pptr m_comboDescLabel 0 {desc}",
                     f"pptr m_bgSprite 0 {bg}"] + [f"pptr m_ElementSprite_{i + 1} 0 {w}" for i, w in enumerate(icons)]))

    # The close button: a collider calling the handler by name, its background and text.
    button, button_t, box, message = o.take(), o.take(), o.take(), o.take()
    btn_children = []
    o.add(rl.game_object(button, "CloseButton", [(4, button_t), (65, box), (114, message)]))
    o.add(rl.transform(button_t, button, (0, -125), (1, 1), panel_t, children=btn_children).replace(
        "m_LocalPosition 0 -125 0", "m_LocalPosition 0 -125 -2"))
    o.add(f"""object {box} BoxCollider
  pptr m_GameObject 0 {button}
  pptr m_Material 0 0
  bool m_IsTrigger 1
  bool m_Enabled 1
  align
  align
  vector3 m_Size 140 34 0
  vector3 m_Center 0 0 0
""")
    o.add(behaviour(message, button, 141, [f"pptr m_target 0 {root}", 'string m_functionName "OnCloseClicked"',
                                           "int32 m_trigger 0", "bool m_includeChildren 0", "align"]))
    widget("Background", (0, 0), (140, 34), lambda w, g: rl.sprite(w, g, "btn_common_green_3Parts", depth=4),
           father=button_t, into=btn_children)
    widget("Label", (0, 0), (16, 16), lambda w, g: rl.label(w, g, "CLOSE", 5), father=button_t, into=btn_children)
    children.append(button_t)
    # The row's and the button's transforms were written before their children were made.
    for parent, kids in ((row_t, row_children), (button_t, btn_children)):
        o.text = attach_children(o.text, parent, kids)

    head = """# The combo popup (UiLayers/ComboSettingsPopup, ComboSettingsPopupHandler, view "ComboListWindow"):
# the element system on the left, the combo list (ComboListHandler, rows from a hidden template)
# on the right and the close button over view point (284, 285). Written by scripts/combo_layout.py.
# Path ids 59500-59799.
"""
    head += rl.game_object(root, "ComboSettingsPopup", [(4, root_t), (114, handler)])
    head += rl.transform(root_t, root, (0, 0), (1, 1), 0, children=(cam_t, ui_t))
    head += behaviour(handler, root, SCRIPTS["handler"],
                      [f"pptr m_comboListHandler 0 {lst_h}", f"pptr m_closeComboButton 0 {button}"] +
                      [f"pptr {k} 0 {fields[k]}" for k in HANDLER_LABELS])
    team = (rl.PREFAB.parent / "BattleTeamInfoPopup.txt").read_text()
    camera = team[team.index("object 42403 GameObject"):team.index("object 42407 GameObject")]
    for old, new in ((42403, cam), (42404, cam_t), (42405, cam_c), (42406, cam_e), (42401, root_t)):
        camera = camera.replace(f" {old}\n", f" {new}\n").replace(f"object {old} ", f"object {new} ")
    head += camera
    head += rl.game_object(ui, "UI Root", [(4, ui_t), (114, ui_r)])
    head += rl.transform(ui_t, ui, (0, 0), (1, 1), root_t, children=(panel_t,))
    head += behaviour(ui_r, ui, 126, ["int32 scalingStyle 1", "bool automatic 0", "align", "int32 manualHeight 320",
                                      "int32 minimumHeight 320", "int32 maximumHeight 1536"])
    head += rl.game_object(panel, "Panel", [(4, panel_t), (114, panel_p)])
    head += rl.transform(panel_t, panel, (0, 0), (1, 1), ui_t, children=children)
    head += behaviour(panel_p, panel, 120, ["bool showInPanelTool 1", "align", "bool generateNormals 0", "align",
                                            "bool depthPass 0", "align", "bool widgetsAreStatic 0", "align",
                                            "float mAlpha 1", "int32 mDebugInfo 1", "int32 mClipping 0",
                                            "color mClipRange 0 0 0 0", "float x 4", "float y 4"])
    assert o.next < min(SCRIPTS.values()), o.next
    text = head + o.text
    text += ui_script(SCRIPTS["handler"], "ComboSettingsPopupHandler", "UI/Menu")
    text += ui_script(SCRIPTS["list"], "ComboListHandler", "UI/Menu")
    text += ui_script(SCRIPTS["item"], "ComboListMenuItemHandler", "UI/Menu")
    text += ui_script(SCRIPTS["drag"], "MXDraggablePanel", "UI")
    OUT.write_text(text)


if __name__ == "__main__":
    build()
