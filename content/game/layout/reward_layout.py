#!/usr/bin/env python3
# Writes the quest road's battle confirmation layer from one layout
# (content/game/prefabs/UiLayers/BattleConfirmLayerNew.txt, path ids 54000-54499): over a
# darkened view a navy panel with the quest squads in a clipped, draggable row of pages
# (SquadListDragHandler with its PlayerSquadData; six BattleConfirmSquadUnitItem slots a
# page), the previous and next arrows at (26, 110) and (542, 110), the squad label under
# the row, four battle-item slots (ManageItemEquipSlot, each a tap to the item picker and
# a remove button) across y 215, the team-info button at (60, 40) and the attack button
# at (470, 285) with its caption and the energy cost. Run from the repository's root after
# editing a position, a sprite or a reference: python3 content/game/layout/reward_layout.py
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'

from widget_prefabs import Comp, Node, Writer, fmtf, refs, script  # noqa: E402,F401

# Scripts and shared objects of resources.txt: widgets, the interface atlas and its font.
S_PANEL, S_SLICED, S_LABEL, S_ROOT, S_CAMERA, S_TEXTURE = 120, 122, 125, 126, 127, 128
S_BUTTONACTION, S_BUTTONSOUND = 141, 154
WIDGET_SHADER, FONT, ATLAS = 100, 212, 202
# This file's block: its scripts first, then the objects.
BASE = 54000
(S_CONFIRM, S_DRAGLIST, S_PAGE, S_SLOT, S_SQUADDATA, S_DRAG, S_ITEMSLOT) = range(BASE, BASE + 7)
FIRST_OBJECT, LAST_ID = BASE + 20, BASE + 499


def vp(x, y, z=0):
    """A point of the 568 x 320 view (origin top left) under the root 320 units high."""
    return (x - 284, 160 - y, z)


def colour(c):
    return ' '.join(fmtf(float(v)) for v in c)


def sprite(name, sprite_name, pos, size, depth, color=(1, 1, 1, 1), active=True, behind=3):
    # Sprites lie a little behind the labels of their panel (the font is another draw
    # call, ordered by distance); backdrops further still.
    n = Node(name, (pos[0], pos[1], pos[2] + behind), (size[0], size[1], 1), active)
    n.comp(Comp('Behaviour', S_SLICED,
                '  pptr mMat 0 0\n  color mColor %s\n  int32 mPivot 4\n  int32 mDepth %d\n  pptr mAtlas 0 %d\n'
                '  string mSpriteName "%s"\n  bool mFillCenter 1\n  align' % (colour(color), depth, ATLAS, sprite_name)))
    return n


def label(name, text, pos, size, depth, color=(1, 1, 1, 1), active=True):
    n = Node(name, pos, (size, size, 1), active)
    n.comp(Comp('Behaviour', S_LABEL,
                '  pptr mMat 0 0\n  color mColor %s\n  int32 mPivot 4\n  int32 mDepth %d\n  pptr mFont 0 %d\n'
                '  string mText "%s"\n  int32 mMaxLineWidth 0\n  bool mEncoding 1\n  align\n  int32 mMaxLineCount 0\n'
                '  bool mPassword 0\n  align\n  bool mShowLastChar 0\n  align\n  int32 mEffectStyle 0\n'
                '  color mEffectColor 0 0 0 1\n  int32 mSymbols 1\n  float x 1\n  float y 1\n  int32 mMorvaFontStyle 0\n'
                '  float mLineWidth 0\n  bool mMultiline 1\n  align' % (colour(color), depth, FONT, text)))
    return n


def texture(name, pos, size, depth):
    n = Node(name, pos, (size[0], size[1], 1))
    n.comp(Comp('Behaviour', S_TEXTURE, '  pptr mMat 0 0\n  color mColor 1 1 1 1\n  int32 mPivot 4\n  int32 mDepth %d\n'
                                        '  color mRect 0 0 1 1\n  pptr mShader 0 %d\n  pptr mTexture 0 0'
                % (depth, WIDGET_SHADER)))
    return n


def button(name, pos, size, target, function):
    """A collider sending `function` to `target` (a Node) on a tap, with the tap sound."""
    n = Node(name, pos)
    n.comp(Comp('BoxCollider', fields=size))
    n.comp(Comp('Behaviour', S_BUTTONACTION,
                lambda: '  pptr m_target 0 %d\n  string m_functionName "%s"\n  int32 m_trigger 0\n'
                        '  bool m_includeChildren 0\n  align' % (target.id, function)))
    n.comp(Comp('Behaviour', S_BUTTONSOUND, '  string m_soundName ""\n  int32 trigger 0\n  float volume 1\n  float pitch 1'))
    return n


def green_button(parent, name, x, y, w, h, target, function, caption=''):
    b = parent.add(button(name, vp(x, y), (w, h), target, function))
    b.add(sprite('Background', 'btn_common_green_3Parts', (0, 0, 0), (w, h), 4))
    cap = b.add(label('Caption', caption, (0, 0, 0), 14, 5))
    return b, cap


CAMERA = ('  uint8 m_Enabled 1\n  align\n  uint32 m_ClearFlags 3\n  float r 0\n  float g 0\n  float b 0\n  float a 1\n'
          '  float x 0\n  float y 0\n  float width 1\n  float height 1\n  float near 0.3\n  float far 1000\n'
          '  float fieldOfView 60\n  bool orthographic 1\n  align\n  float orthographicSize 1\n  float m_Depth 0\n'
          '  uint32 m_Bits 4294967295\n  int32 m_RenderingPath -1\n  pptr m_TargetTexture 0 0\n  uint32 m_TargetDisplay 0\n'
          '  bool m_HDR 0\n  bool m_OcclusionCulling 0\n  align\n  float m_StereoConvergence 10\n'
          '  float m_StereoSeparation 0.022')
UICAMERA = ('  bool debug 0\n  align\n  bool useMouse 0\n  align\n  bool useTouch 1\n  align\n  bool allowMultiTouch 0\n'
            '  align\n  bool useKeyboard 0\n  align\n  bool useController 0\n  align\n  bool stickyPress 1\n  align\n'
            '  int32 eventReceiverMask -1\n  bool clipRaycasts 1\n  align\n  float tooltipDelay 1\n'
            '  bool stickyTooltip 1\n  align\n  float mouseDragThreshold 4\n  float mouseClickThreshold 10\n'
            '  float touchDragThreshold 40\n  float touchClickThreshold 40\n  float rangeDistance -1\n'
            '  string scrollAxisName ""\n  string verticalAxisName ""\n  string horizontalAxisName ""\n'
            '  int32 submitKey0 0\n  int32 submitKey1 0\n  int32 cancelKey0 0\n  int32 cancelKey1 0')


def panel_fields(clipping=0, clip=(0, 0, 0, 0)):
    return ('  bool showInPanelTool 1\n  align\n  bool generateNormals 0\n  align\n  bool depthPass 0\n  align\n'
            '  bool widgetsAreStatic 0\n  align\n  float mAlpha 1\n  int32 mDebugInfo 1\n  int32 mClipping %d\n'
            '  color mClipRange %s\n  float x 4\n  float y 4' % (clipping, colour(clip)))


# The draggable row: horizontal only, restricted to its clipping, momentum and spring.
DRAG = ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
        '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 1\n  float y 0\n  float z 0\n'
        '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n  bool repositionClipping 0\n'
        '  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n  int32 showScrollBars 1')

PAGE_WIDTH, PAGE_GAP, SLOT_PITCH = 470, 30, 76
ITEM_SLOTS = 4


def squad_slot(page, index):
    """One place of a squad page: the unit (frame, icon, level, marks) or the empty frame."""
    slot = page.add(Node(str(index), ((index - 2.5) * SLOT_PITCH, 0, 0)))
    unit = slot.add(Node('Unit'))
    frame = unit.add(sprite('Frame', 'white', (0, 0, 0), (64, 64), 4, (0.85, 0.75, 0.3, 1)))
    # The icon is scaled to 115 by its loader: half that on screen.
    icon = unit.add(Node('IconRoot', scale=(0.5, 0.5, 1))).add(texture('Icon', (0, 0, 0), (112, 112), 5))
    level = unit.add(label('Level', '', (0, -24, 0), 12, 7))
    promo_bg = unit.add(sprite('PromotionBG', 'black', (22, 24, 0), (22, 14), 6, (1, 1, 1, 0.6), active=False))
    promo = unit.add(label('Promotion', '', (22, 24, 0), 11, 7))
    leader = unit.add(sprite('Leader', 'white', (-24, 24, 0), (14, 14), 7, (1, 0.8, 0.15, 1), active=False))
    friend = unit.add(sprite('Friend', 'white', (-24, 24, 0), (14, 14), 7, (0.25, 0.8, 1, 1), active=False))
    empty = slot.add(Node('Empty'))
    empty.add(sprite('Frame', 'panel_bg', (0, 0, 0), (64, 64), 4, (0.6, 0.6, 0.7, 1)))
    plus = empty.add(label('Plus', '+', (0, 0, 0), 22, 6))
    maxed = empty.add(label('Maxed', 'FULL', (0, -20, 0), 10, 6, active=False))
    arrow = slot.add(sprite('Arrow', 'white', (0, 42, 0), (14, 14), 8, (0.3, 1, 0.4, 1), active=False))
    slot.comp(Comp('Behaviour', S_SLOT, refs([
        ('go', 'm_unitObj', unit), ('go', 'm_emptyFrameObj', empty), ('go', 'm_arrowIconObj', arrow),
        ('go', 'm_plusButton', plus), ('comp', 'm_maxedUnitLabel', maxed.comps[0]),
        ('comp', 'm_friendIcon', friend.comps[0]), ('comp', 'm_leaderIcon', leader.comps[0]),
        ('comp', 'm_unitIcon', icon.comps[0]), ('comp', 'm_lvlLabel', level.comps[0]),
        ('comp', 'm_promotionLabel', promo.comps[0]), ('go', 'm_promotionBG', promo_bg),
        ('comp', 'm_levelThumbnail', frame.comps[0]), ('bool', 'm_isSquadEdit', False)])))
    return slot


def item_slot(parent, index, x, root):
    """A battle-item slot: a tap opens the item picker for it, its corner button empties it."""
    node = parent.add(button('ItemSlot%d' % index, vp(x, 215), (52, 52), root, 'OnManageItemClicked'))
    node.add(sprite('Frame', 'panel_bg', (0, 0, 0), (52, 52), 4, (0.75, 0.75, 0.9, 1)))
    node.add(label('Number', str(index + 1), (0, 0, 0), 12, 5, (0.8, 0.85, 1, 1)))
    equip = Comp('Behaviour', S_ITEMSLOT, refs([('int', 'slotIndex', index)]))
    node.comp(equip)
    remove = node.add(button('Remove', (22, 22, 0), (16, 16), node, 'OnRemoveSlotClicked'))
    remove.add(sprite('Background', 'white', (0, 0, 0), (16, 16), 6, (0.85, 0.25, 0.25, 1)))
    remove.add(label('Caption', 'x', (0, 1, 0), 11, 7))
    return equip


def write_confirm():
    root = Node('BattleConfirmLayerNew')
    camera = root.add(Node('Camera', (0, 0, -5)))
    camera.comp(Comp('Camera', fields=CAMERA))
    camera.comp(Comp('Behaviour', S_CAMERA, UICAMERA))
    uiroot = root.add(Node('UI Root'))
    uiroot.comp(Comp('Behaviour', S_ROOT, '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                          '  int32 manualHeight 320\n  int32 minimumHeight 320\n  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', S_PANEL, panel_fields()))
    panel.add(sprite('Shade', 'black', (0, 0, 0), (568, 320), 0, (1, 1, 1, 0.6), behind=12))
    panel.add(sprite('Background', 'panel_bg', vp(284, 175), (556, 270), 1, behind=10))
    # The squad row: pages of six places, one page a squad, swiped sideways.
    row = panel.add(Node('SquadList', vp(284, 110)))
    row.comp(Comp('Behaviour', S_PANEL, panel_fields(1, (0, 0, PAGE_WIDTH, 90))))
    row.comp(Comp('Behaviour', S_DRAG, DRAG))
    squad_data = row.comp(Comp('Behaviour', S_SQUADDATA, ''))
    page = row.add(Node('Page', active=False))
    slots = [squad_slot(page, i) for i in range(6)]
    squad_list = Comp('Behaviour', S_DRAGLIST, None)
    row.comp(squad_list)
    page.comp(Comp('Behaviour', S_PAGE, refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0), ('float', 'm_oriOffstY', 0),
        ('float', 'm_oriOffstX', 0), ('comp', 'm_squadDragListHandler', squad_list),
        ('complist', 'm_squadUnitList', slots)])))
    prev, _ = green_button(panel, 'PrevButton', 26, 110, 32, 40, root, 'MovePrevSquad', '<')
    nxt, _ = green_button(panel, 'NextButton', 542, 110, 32, 40, root, 'MoveNextSquad', '>')
    squad_list.fields = refs([
        ('go', 'm_listItemTemplate', page), ('comp', 'm_panel', None), ('comp', 'm_unitSelectListHandler', None),
        ('int', 'm_displayWidthSize', PAGE_WIDTH), ('int', 'm_displayWidthGap', PAGE_GAP), ('go', 'm_leftArrowBtn', prev),
        ('go', 'm_rightArrowBtn', nxt), ('go', 'm_itemTemplate', page), ('go', 'm_refUnitListPosition', None)])
    squad_label = panel.add(label('SquadLabel', '', vp(284, 165), 16, 5, (1, 0.9, 0.4, 1)))
    items = panel.add(Node('ItemSlots'))
    item_slots = [item_slot(items, i, 284 + (i - 1.5) * 64, root) for i in range(ITEM_SLOTS)]
    info, _ = green_button(panel, 'TeamInfoButton', 60, 40, 90, 34, root, 'OnTeamInfoClicked', 'Team')
    attack = panel.add(button('AttackButton', vp(470, 285), (120, 40), root, 'OnBattleConfirmClicked'))
    attack.add(sprite('Background', 'btn_common_green_3Parts', (0, 0, 0), (120, 40), 4))
    attack_label = attack.add(label('Caption', '', (-14, 0, 0), 15, 5))
    attack.add(sprite('EnergyIcon', 'white', (32, 0, 0), (10, 10), 5, (0.45, 0.9, 0.35, 1)))
    cost = attack.add(label('Cost', '', (46, 0, 0), 13, 5, (1, 0.95, 0.6, 1)))
    root.comps.insert(0, Comp('Behaviour', S_CONFIRM, refs([
        ('comp', 'm_squadData', squad_data), ('complist', 'm_itemSlotlist', item_slots),
        ('comp', 'm_battleConfirmSquadListHandler', squad_list), ('comp', 'm_squadLabel', squad_label.comps[0]),
        ('go', 'm_atkBtnObj', attack), ('go', 'm_btnTeamInfo', info), ('comp', 'm_rightWindowSlider', None),
        ('comp', 'm_attackStaminaLabel', cost.comps[0]), ('comp', 'm_labelAtkBtn', attack_label.comps[0])])))
    w = Writer(FIRST_OBJECT, LAST_ID)
    w.assign(root)
    out = [
        '# The battle confirmation layer (UiLayers/BattleConfirmLayerNew, BattleConfirmLayerNewHandler):',
        '# over a darkened view a navy panel with the quest squads in a clipped, draggable row',
        '# (SquadListDragHandler with its PlayerSquadData: pages of six BattleConfirmSquadUnitItem',
        '# places cloned from the hidden page), the arrows at (26, 110) and (542, 110), the squad',
        '# label at (284, 165), four battle-item slots (ManageItemEquipSlot, 0 to 3) across y 215,',
        '# each with its remove button, the team-info button at (60, 40) and the attack button at',
        '# (470, 285) with its caption and the energy cost. Path ids %d-%d. Written by' % (BASE, LAST_ID),
        '# scripts/reward_layout.py.',
        script(S_CONFIRM, 'BattleConfirmLayerNewHandler', 'Battle'), script(S_DRAGLIST, 'SquadListDragHandler', 'Battle'),
        script(S_PAGE, 'SquadItemHandler', 'Battle'), script(S_SLOT, 'BattleConfirmSquadUnitItem', 'Battle'),
        script(S_SQUADDATA, 'PlayerSquadData', 'Battle'), script(S_DRAG, 'MXDraggablePanel', 'UI'),
        script(S_ITEMSLOT, 'ManageItemEquipSlot', 'Battle')]
    w.emit(root, out)
    return '\n'.join(out) + '\n'


def save(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        f.write(text)


if __name__ == '__main__':
    save('content/game/prefabs/UiLayers/BattleConfirmLayerNew.txt', write_confirm())
