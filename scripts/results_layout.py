#!/usr/bin/env python3
"""Adds the reward list of the pass-ticket result rows to UiLayers/MorvaPassBattleResult.txt:
a BattleRewardListHandler on each row's "Rewards" object and its hidden item template
(an icon and the quantity, 36 apart). Path ids 56000-56019. Running it again rewrites
the same block."""
import pathlib
import re

PREFAB = pathlib.Path(__file__).resolve().parent.parent / "content/game/prefabs/UiLayers/MorvaPassBattleResult.txt"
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
    text += script(56001, "BattleRewardListItem")
    text += """object 56002 RiziBehaviour
  pptr m_GameObject 0 42546
  uint8 m_Enabled 1
  align
  pptr m_Script 0 56000
  string m_Name ""
  pptr m_listItemTemplate 0 56003
  float m_itemSize 36
"""
    text += game_object(56003, "ItemTemplate", [(4, 56004), (114, 56005)], active=0)
    text += transform(56004, 56003, (0, 0), (1, 1), REWARDS_T, children=(56007, 56010))
    text += """object 56005 RiziBehaviour
  pptr m_GameObject 0 56003
  uint8 m_Enabled 1
  align
  pptr m_Script 0 56001
  string m_Name ""
  pptr m_labelName 0 0
  pptr m_labelQty 0 56011
  pptr m_icon 0 56008
"""
    text += game_object(56006, "Icon", [(4, 56007), (114, 56008)])
    text += transform(56007, 56006, (0, 6), (22, 22), 56004)
    text += """object 56008 RiziBehaviour
  pptr m_GameObject 0 56006
  uint8 m_Enabled 1
  align
  pptr m_Script 0 121
  string m_Name ""
  pptr mMat 0 0
  color mColor 1 1 1 1
  int32 mPivot 4
  int32 mDepth 5
  pptr mAtlas 0 202
  string mSpriteName "symS"
"""
    text += game_object(56009, "Quantity", [(4, 56010), (114, 56011)])
    text += transform(56010, 56009, (0, -14), (10, 10), 56004)
    text += LABEL.format(id=56011, go=56009)
    return text


def main():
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
