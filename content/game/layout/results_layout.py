#!/usr/bin/env python3
"""Result popups' layouts.
- The reward list of the pass-ticket result rows in UiLayers/MorvaPassBattleResult.txt: a
  BattleRewardListHandler on each row's "Rewards" object and its hidden item template
  (BattleRewardMenuItemHandler: an icon texture, the quantity and the shard count, 36 apart).
  Path ids 56000-56019; running again rewrites the block.
- UiLayers/Element_Correlation_Popup.txt, the element chart of the battle menu: which
  element beats which, one line each, and the close button at view point (284, 250).
  Path ids 56100-56199."""
import pathlib
import re

PREFAB = pathlib.Path(__file__).resolve().parents[3] / "content/game/prefabs/UiLayers/MorvaPassBattleResult.txt"
REWARDS_GO, REWARDS_T = 42546, 42547
BEGIN = "# -- reward list of the rows (scripts/results_layout.py) --\n"

LABEL = """object {id} RiziBehaviour
  pptr m_GameObject 0 {go}
  uint8 m_Enabled 1
  align
  pptr m_Script 0 125
  string m_Name ""
  pptr mMat 0 0
  color mColor 1 1 1 1
  int32 mPivot 4
  int32 mDepth 6
  pptr mFont 0 212
  string mText ""
  int32 mMaxLineWidth 0
  bool mEncoding 1
  align
  int32 mMaxLineCount 0
  bool mPassword 0
  align
  bool mShowLastChar 0
  align
  int32 mEffectStyle 0
  color mEffectColor 0 0 0 1
  int32 mSymbols 1
  float x 1
  float y 1
  int32 mMorvaFontStyle 0
  float mLineWidth 0
  bool mMultiline 1
  align
"""


def script(id_, name):
    return f"""object {id_} RiziScript
  string m_Name "{name}"
  string m_Script ""
  string m_PathName "Assets/Scripts/Battle/{name}.cs"
  int32 m_ExecutionOrder 0
  uint32 m_PropertiesHash 0
  string m_ClassName "{name}"
  string m_Namespace ""
  string m_AssemblyName "Morva.dll"
  bool m_IsEditorScript 0
  align
"""


def game_object(id_, name, components, active=1):
    lines = [f"object {id_} GameObject", f"  int32 m_Component {len(components)}"]
    for kind, comp in components:
        lines += [f"  int32 first {kind}", f"  pptr second 0 {comp}"]
    lines += ["  uint32 m_Layer 0", f'  string m_Name "{name}"', "  uint16 m_Tag 0", f"  bool m_IsActive {active}"]
    return "\n".join(lines) + "\n"


def transform(id_, go, pos, scale, father, children=()):
    lines = [f"object {id_} Transform", f"  pptr m_GameObject 0 {go}", "  quaternion m_LocalRotation 0 0 0 1",
             f"  vector3 m_LocalPosition {pos[0]} {pos[1]} 0", f"  vector3 m_LocalScale {scale[0]} {scale[1]} 1",
             f"  int32 m_Children {len(children)}"]
    lines += [f"  pptr data 0 {c}" for c in children]
    lines.append(f"  pptr m_Father 0 {father}")
    return "\n".join(lines) + "\n"


def block():
    text = BEGIN
    text += script(56000, "BattleRewardListHandler")
    text += script(56001, "BattleRewardMenuItemHandler")
    # The line: 30 + 6 between items, no clipped panel of its own (it never centres).
    text += """object 56002 RiziBehaviour
  pptr m_GameObject 0 42546
  uint8 m_Enabled 1
  align
  pptr m_Script 0 56000
  string m_Name ""
  pptr m_listItemTemplate 0 56003
  pptr m_panel 0 0
  int32 m_displayWidthSize 30
  int32 m_gapWidthSize 6
"""
    text += game_object(56003, "ItemTemplate", [(4, 56004), (114, 56005)], active=0)
    text += transform(56004, 56003, (0, 0), (1, 1), REWARDS_T, children=(56007, 56010, 56014))
    text += """object 56005 RiziBehaviour
  pptr m_GameObject 0 56003
  uint8 m_Enabled 1
  align
  pptr m_Script 0 56001
  string m_Name ""
  int32 m_dataIndex 0
  int32 m_currentIndex 0
  int32 m_itemSize 0
  float m_oriOffstY 0
  float m_oriOffstX 0
  pptr m_textureObj 0 56008
  pptr m_qtyLabel 0 56011
  pptr m_shardQtyLabel 0 56015
"""
    # The icon, a texture: nearer than the row's sprites, a draw call of its own.
    text += game_object(56006, "Icon", [(4, 56007), (114, 56008)])
    text += transform(56007, 56006, (0, 6), (22, 22), 56004).replace("m_LocalPosition 0 6 0", "m_LocalPosition 0 6 -4")
    text += """object 56008 RiziBehaviour
  pptr m_GameObject 0 56006
  uint8 m_Enabled 1
  align
  pptr m_Script 0 128
  string m_Name ""
  pptr mMat 0 0
  color mColor 1 1 1 1
  int32 mPivot 4
  int32 mDepth 5
  color mRect 0 0 1 1
  pptr mShader 0 100
  pptr mTexture 0 0
"""
    text += game_object(56009, "Quantity", [(4, 56010), (114, 56011)])
    text += transform(56010, 56009, (0, -14), (10, 10), 56004)
    text += LABEL.format(id=56011, go=56009)
    text += game_object(56013, "ShardQuantity", [(4, 56014), (114, 56015)], active=0)
    text += transform(56014, 56013, (0, -14), (10, 10), 56004)
    text += LABEL.format(id=56015, go=56013)
    return text


CHART = PREFAB.parent / "Element_Correlation_Popup.txt"
# Elements and the element each one beats (the battle formulas' advantages).
CHART_LINES = ["Water  beats  Fire", "Fire  beats  Earth", "Earth  beats  Air", "Air  beats  Water",
               "Light  and  Dark  beat each other"]


class Objects:
    def __init__(self, first):
        self.next = first
        self.text = ""

    def take(self):
        self.next += 1
        return self.next - 1

    def add(self, text):
        self.text += text


def sprite(id_, go, name, color="1 1 1 1", depth=1, sliced=True):
    text = f"""object {id_} RiziBehaviour
  pptr m_GameObject 0 {go}
  uint8 m_Enabled 1
  align
  pptr m_Script 0 {122 if sliced else 121}
  string m_Name ""
  pptr mMat 0 0
  color mColor {color}
  int32 mPivot 4
  int32 mDepth {depth}
  pptr mAtlas 0 202
  string mSpriteName "{name}"
"""
    if sliced:
        text += "  bool mFillCenter 1\n  align\n"
    return text


def label(id_, go, text, depth, color="1 1 1 1"):
    return LABEL.format(id=id_, go=go).replace('string mText ""', f'string mText "{text}"').replace(
        "int32 mDepth 6", f"int32 mDepth {depth}").replace("color mColor 1 1 1 1", f"color mColor {color}", 1)


def chart():
    o = Objects(56100)
    root, root_t, handler = o.take(), o.take(), o.take()
    cam, cam_t, cam_c, cam_e = o.take(), o.take(), o.take(), o.take()
    ui, ui_t, ui_r = o.take(), o.take(), o.take()
    panel, panel_t, panel_p = o.take(), o.take(), o.take()
    children = []

    def widget(name, pos, scale, make, z=0):
        go, t, w = o.take(), o.take(), o.take()
        o.add(game_object(go, name, [(4, t), (114, w)]))
        o.add(transform(t, go, pos, scale, panel_t).replace(f"m_LocalPosition {pos[0]} {pos[1]} 0",
                                                               f"m_LocalPosition {pos[0]} {pos[1]} {z}"))
        o.add(make(w, go))
        children.append(t)
        return w

    widget("Dim", (0, 0), (568, 320), lambda w, g: sprite(w, g, "panel_bg", "0 0 0 0.6", 0), z=10)
    widget("Window", (0, 10), (400, 250), lambda w, g: sprite(w, g, "panel_bg", "0.16 0.2 0.36 1", 1), z=5)
    widget("Title", (0, 110), (20, 20), lambda w, g: label(w, g, "ELEMENTS", 3, "1 0.86 0.3 1"))
    text_label = widget("Chart", (0, 82), (12, 12), lambda w, g: label(w, g, "Strong against:", 3))
    for i, line in enumerate(CHART_LINES):
        widget(f"Line{i}", (0, 52 - 26 * i), (16, 16), lambda w, g, line=line: label(w, g, line, 3))
    # The close button: a collider calling the handler by name, its background and text.
    button, button_t, box, message, sound = o.take(), o.take(), o.take(), o.take(), o.take()
    bg, bg_t, bg_w, txt, txt_t, txt_w = o.take(), o.take(), o.take(), o.take(), o.take(), o.take()
    o.add(game_object(button, "CloseButton", [(4, button_t), (65, box), (114, message), (114, sound)]))
    o.add(transform(button_t, button, (0, -90), (1, 1), panel_t, children=(bg_t, txt_t)).replace(
        "m_LocalPosition 0 -90 0", "m_LocalPosition 0 -90 -1"))
    o.add(f"""object {box} BoxCollider
  pptr m_GameObject 0 {button}
  pptr m_Material 0 0
  bool m_IsTrigger 1
  bool m_Enabled 1
  align
  align
  vector3 m_Size 150 40 0
  vector3 m_Center 0 0 0
object {message} RiziBehaviour
  pptr m_GameObject 0 {button}
  uint8 m_Enabled 1
  align
  pptr m_Script 0 141
  string m_Name ""
  pptr m_target 0 {root}
  string m_functionName "OnCloseClicked"
  int32 m_trigger 0
  bool m_includeChildren 0
  align
object {sound} RiziBehaviour
  pptr m_GameObject 0 {button}
  uint8 m_Enabled 1
  align
  pptr m_Script 0 154
  string m_Name ""
  string m_soundName ""
  int32 trigger 0
  float volume 1
  float pitch 1
""")
    o.add(game_object(bg, "Background", [(4, bg_t), (114, bg_w)]))
    o.add(transform(bg_t, bg, (0, 0), (150, 40), button_t))
    o.add(sprite(bg_w, bg, "btn_common_green_3Parts", depth=4))
    o.add(game_object(txt, "Label", [(4, txt_t), (114, txt_w)]))
    o.add(transform(txt_t, txt, (0, 0), (18, 18), button_t))
    o.add(label(txt_w, txt, "CLOSE", 5))
    children.append(button_t)
    script_id = 56199

    head = f"""# The element chart of the battle menu (UiLayers/Element_Correlation_Popup, BattleElementPopupHandler):
# which element beats which, one line each, and the close button over view point (284, 250), on a
# dimmed view under a root 320 units high. Written by scripts/results_layout.py. Path ids 56100-56199.
"""
    head += game_object(root, "Element_Correlation_Popup", [(4, root_t), (114, handler)])
    head += transform(root_t, root, (0, 0), (1, 1), 0, children=(cam_t, ui_t))
    head += f"""object {handler} RiziBehaviour
  pptr m_GameObject 0 {root}
  uint8 m_Enabled 1
  align
  pptr m_Script 0 {script_id}
  string m_Name ""
  pptr m_elementCorrelationLabel 0 {text_label}
  pptr m_closeButton 0 {button}
"""
    # The camera and its event camera as the other result layers have them.
    team = (PREFAB.parent / "BattleTeamInfoPopup.txt").read_text()
    camera = team[team.index("object 42403 GameObject"):team.index("object 42407 GameObject")]
    for old, new in ((42403, cam), (42404, cam_t), (42405, cam_c), (42406, cam_e), (42401, root_t)):
        camera = camera.replace(f" {old}\n", f" {new}\n").replace(f"object {old} ", f"object {new} ")
    head += camera
    head += game_object(ui, "UI Root", [(4, ui_t), (114, ui_r)])
    head += transform(ui_t, ui, (0, 0), (1, 1), root_t, children=(panel_t,))
    head += f"""object {ui_r} RiziBehaviour
  pptr m_GameObject 0 {ui}
  uint8 m_Enabled 1
  align
  pptr m_Script 0 126
  string m_Name ""
  int32 scalingStyle 1
  bool automatic 0
  align
  int32 manualHeight 320
  int32 minimumHeight 320
  int32 maximumHeight 1536
"""
    head += game_object(panel, "Panel", [(4, panel_t), (114, panel_p)])
    head += transform(panel_t, panel, (0, 0), (1, 1), ui_t, children=children)
    head += f"""object {panel_p} RiziBehaviour
  pptr m_GameObject 0 {panel}
  uint8 m_Enabled 1
  align
  pptr m_Script 0 120
  string m_Name ""
  bool showInPanelTool 1
  align
  bool generateNormals 0
  align
  bool depthPass 0
  align
  bool widgetsAreStatic 0
  align
  float mAlpha 1
  int32 mDebugInfo 1
  int32 mClipping 0
  color mClipRange 0 0 0 0
  float x 4
  float y 4
"""
    assert o.next < script_id
    text = head + o.text + script(script_id, "BattleElementPopupHandler").replace("Scripts/Battle/", "Scripts/Battle/UI/")
    CHART.write_text(text)


def main():
    chart()
    text = PREFAB.read_text()
    if BEGIN in text:
        text = text[: text.index(BEGIN)]
    # The Rewards object carries the list; its transform holds the template.
    text = re.sub(r"(object %d GameObject\n)  int32 m_Component \d+\n  int32 first 4\n  pptr second 0 %d\n"
                  r"(?:  int32 first 114\n  pptr second 0 56002\n)?" % (REWARDS_GO, REWARDS_T),
                  r"\g<1>  int32 m_Component 2\n  int32 first 4\n  pptr second 0 %d\n  int32 first 114\n"
                  r"  pptr second 0 56002\n" % REWARDS_T, text)
    text = re.sub(r"(object %d Transform\n(?:  .*\n){4})  int32 m_Children \d+\n(?:  pptr data 0 \d+\n)*"
                  % REWARDS_T, r"\g<1>  int32 m_Children 1\n  pptr data 0 56004\n", text)
    PREFAB.write_text(text + block())


if __name__ == "__main__":
    main()
