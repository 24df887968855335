#!/usr/bin/env python3
# Writes the unit detail's upgrade layers from one layout, with the unit hub's widget kit
# (content/game/layout/unithub_layout.py, read without writing its files): the evolution
# (prefabs/UiLayers/UIUnitEvolve.txt, with the layers' scripts and animator controllers),
# its success animation (UIUnitEvolveSuccess.txt), the enhancement's success animation
# (UIUnitEnhanceSuccess.txt) and the equipment layer (UIUnitEquip.txt), in path ids
# 70000-71599. Run from the repository's root after editing a position, a sprite or a
# reference: python3 content/game/layout/unitupgrade_layout.py
import os
import sys

from script_kit import load_script

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'


k = load_script('unithub_layout.py', "save('content/game/prefabs/Atlases/UnitHubAtlas.txt'", ROOT)
Node, Comp, refs, fmtf, first = k.Node, k.Comp, k.refs, k.fmtf, k.first
sprite, iface, label, texture, button, vp = k.sprite, k.iface, k.label, k.texture, k.button, k.vp
screen_root, viewer, up_sprite, panel_fields = k.screen_root, k.viewer, k.up_sprite, k.panel_fields

BASE = 70000
SCRIPTS = ['UIUnitEvolve', 'UIUnitEvolveSuccess', 'UIUnitEnhanceSuccess', 'UIUnitEquipment']
SID = {name: BASE + 10 + i for i, name in enumerate(SCRIPTS)}
# The animator controllers of the success animations' slots: the material panel's fade,
# the evolution's glow ball and the enhancement's glow balls (one flight per slot).
C_FADE, C_FLY, C_FLY_N = BASE + 30, BASE + 31, BASE + 32
# Scripts other layout files hold.
S_SOLO = k.SID['UnitSoloDisplay']
S_MXDRAG = k.SID['MXDraggablePanel']
S_EVOLVE_LIST, S_EVOLVE_MATERIAL = 58038, 58039  # UnitEvolutionMaterialList, UnitEvolveMaterial
S_EQUIP_GRID, S_EQUIP_CELL = k.E_GRID, k.E_CELL  # UIEquipmentDragListHandler, UIEquipmentDragListItem
ENHANCE_SLOTS = 5
EVOLVE_SLOTS = 6
EVOLVE_BASE, EVOLVE_SUCCESS_BASE, ENHANCE_SUCCESS_BASE, EQUIP_BASE = BASE + 100, BASE + 400, BASE + 700, BASE + 1000
BLOCK = 300


class Writer(k.Writer):
    """The kit's writer with animators (a component the kit does not write)."""

    def emit(self, n, out):
        animators = [c for c in n.comps if c.kind == 'Animator']
        if not animators:
            return k.Writer.emit(self, n, out)
        plain = [c for c in n.comps if c.kind != 'Animator']
        children = n.children
        n.comps, n.children = plain, []
        lines = []
        try:
            k.Writer.emit(self, n, lines)
        finally:
            n.comps, n.children = plain + animators, children
        # The game object's component list gets the animators; the transform its children.
        lines[1] = '  int32 m_Component %d' % (1 + len(n.comps))
        at = 4 + 2 * len(plain)
        lines[at:at] = sum((['  int32 first 95', '  pptr second 0 %d' % c.id] for c in animators), [])
        at = lines.index('  int32 m_Children 0')
        lines[at:at + 1] = ['  int32 m_Children %d' % len(children)] + ['  pptr data 0 %d' % ch.tid for ch in children]
        out += lines
        for c in animators:
            out += ['object %d Animator' % c.id, '  pptr m_GameObject 0 %d' % n.id, '  uint8 m_Enabled 1', '  align',
                    '  pptr m_Avatar 0 0', '  pptr m_Controller 0 %d' % c.fields, '  int32 m_CullingMode 0',
                    '  int32 m_UpdateMode 0', '  bool m_ApplyRootMotion 0', '  align',
                    '  bool m_HasTransformHierarchy 1', '  bool m_AllowConstantClipSamplingOptimization 1']
        for ch in children:
            self.emit(ch, out)


def script(pid, name, folder='Screens/Units'):
    return '\n'.join([
        'object %d RiziScript' % pid, '  string m_Name "%s"' % name, '  string m_Script ""',
        '  string m_PathName "Assets/Scripts/%s/%s.cs"' % (folder, name), '  int32 m_ExecutionOrder 0',
        '  uint32 m_PropertiesHash 0', '  string m_ClassName "%s"' % name, '  string m_Namespace ""',
        '  string m_AssemblyName "Morva.dll"', '  bool m_IsEditorScript 0', '  align'])


def controller(pid, name, params, states, transitions):
    lines = ['param %s bool' % p for p in params] + ['layer Base'] + ['state %s' % s for s in states] + [
        'transition %s %s duration 0 if %s' % t for t in transitions]
    return '\n'.join(['object %d AnimatorController' % pid, '  string m_Name "%s"' % name,
                      '  animatorcontroller "%s"' % '; '.join(lines)])


def controllers():
    flights = ['fly%d' % (i + 1) for i in range(ENHANCE_SLOTS)]
    return [controller(C_FADE, 'MaterialFadeController', ['fadeOut'], ['Idle', 'FadedOut'],
                       [('Idle', 'FadedOut', 'fadeOut')]),
            controller(C_FLY, 'EvolveGlowBallController', ['fly'], ['Idle', 'Flying'], [('Idle', 'Flying', 'fly')]),
            controller(C_FLY_N, 'EnhanceGlowBallController', flights, ['Idle'] + ['Flying%d' % (i + 1) for i in
                                                                                   range(ENHANCE_SLOTS)],
                       [('Idle', 'Flying%d' % (i + 1), f) for i, f in enumerate(flights)])]


def white(name, pos, size, depth, color, active=True, behind=3):
    return iface(name, 'white', pos, size, depth, color=color, active=active, behind=behind)


def backdrop(panel, tint):
    """An opaque backdrop on the hub's atlas that takes the taps: the layer below does not
    show, and the labels and glows (on the interface atlas, a draw call after the hub's
    sprites) stay in front of the frames."""
    panel.add(sprite('Backdrop', 'page_panel', vp(284, 160), (568, 320), 0, tint, behind=20)).comp(
        Comp('BoxCollider', fields=(1, 1)))


def write_file(root, base, limit, header, extra=()):
    w = Writer(base, limit)
    w.assign(root)
    out = ['# ' + line for line in header] + list(extra)
    w.emit(root, out)
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- the evolution
def write_evolve():
    """The evolution (UiLayers/UIUnitEvolve): the next form's preview on the left; on the
    right the evolve group (the materials required in two columns from (375, 105), the
    cost, evolve (430, 275)) or the final-form caption; home (530, 300)."""
    root, panel = screen_root('UIUnitEvolve')
    backdrop(panel, (0.75, 0.7, 0.9, 1))
    left = panel.add(Node('UnitPanel'))
    left.add(sprite('Frame', 'unit_panel', vp(140, 180), (240, 250), 1, behind=8))
    display, _ = viewer(left, (140, 82))
    left.comp(display)

    right = panel.add(Node('InfoPanel'))
    right.add(sprite('Frame', 'page_panel', vp(430, 180), (260, 250), 1, behind=8))
    group = right.add(Node('LayerEvolve'))
    group.add(label('NextFormCaption', 'Next form', vp(140, 62), 11, 12, (0.75, 0.8, 1, 1)))
    required = group.add(label('MaterialsRequired', '', vp(430, 70), 12, 5, (0.75, 0.8, 1, 1)))
    materials = group.add(Node('MaterialList'))
    start = materials.add(Node('Start', vp(375, 105)))
    start_transform = type('TransformRef', (), {'id': property(lambda self: start.tid)})()
    cell = materials.add(Node('MaterialCell', active=False))
    cell.add(sprite('Frame', 'unit_card', (0, 0, 0), (110, 44), 3, behind=2))
    icon = cell.add(texture('Icon', (-36, 0, -1), (34, 34), 4))
    name = cell.add(label('Name', '', (14, 8, -1), 10, 6, width=70))
    count = cell.add(label('Count', '', (14, -10, -1), 11, 6, (1, 0.95, 0.6, 1)))
    material_button = cell.add(Node('LabelItemButton', (0, 0, -2)))
    material_button.comp(Comp('BoxCollider', fields=(106, 40)))
    material_button.comp(k.action(cell, 'OnReqClicked'))
    # The cell's item id is unsigned: no field of the file.
    cell.comp(Comp('Behaviour', (0, S_EVOLVE_MATERIAL), refs([
        ('int', 'm_count', 0), ('comp', 'm_name', first(name)), ('comp', 'm_labelItemCount', first(count)),
        ('comp', 'm_textureItem', first(icon))])))
    cost_caption = group.add(label('CostCaption', '', vp(370, 238), 11, 5, (0.75, 0.8, 1, 1), pivot=3))
    cost = group.add(label('Cost', '0', vp(520, 238), 13, 5, (1, 0.85, 0.4, 1), pivot=5))
    material_list = Comp('Behaviour', (0, S_EVOLVE_LIST), refs([
        ('float', 'm_gap', 120), ('float', 'm_gapHeight', 50), ('comp', 'm_evolvecost', first(cost)),
        ('go', 'm_material', cell), ('comp', 'm_startpos', start_transform)]))
    materials.comp(material_list)
    evolve, evolve_cap = button(group, 'BtnEvolve', 'btn_page', vp(430, 275), (120, 32), root,
                                'OnEvolveButtonClicked', '')
    max_evolve = right.add(label('MaxEvolve', 'This unit has reached its final form', vp(430, 170), 13, 5,
                                 (1, 0.85, 0.3, 1), active=False, width=220))
    button(panel, 'BtnHome', 'tab_btn', vp(530, 300), (60, 26), root, 'OnHomeButtonClicked', 'Home')
    root.comps.insert(0, Comp('Behaviour', (0, SID['UIUnitEvolve']), refs([
        ('comp', 'm_unitDisplay', display), ('comp', 'm_materialList', material_list), ('go', 'm_btnEvolve', evolve),
        ('go', 'm_layerEvolve', group), ('go', 'm_labelMaxEvolve', max_evolve),
        ('comp', 'm_materialRequiredLabel', first(required)), ('comp', 'm_evolveCostLabel', first(cost_caption)),
        ('comp', 'm_evolveLabel', first(evolve_cap))])))
    header = ['The evolution (UiLayers/UIUnitEvolve, UIUnitEvolve): the next form\'s preview on the left;',
              'on the right the evolve group (the required materials in two columns from (375, 105),',
              '50 apart, the cost, evolve (430, 275)) or the final-form caption; home (530, 300).',
              'The upgrade layers\' scripts and animator controllers at %d-%d, the objects at %d-%d.'
              % (BASE, BASE + 99, EVOLVE_BASE, EVOLVE_BASE + BLOCK - 1),
              'Written by scripts/unitupgrade_layout.py.']
    extra = [script(SID[n], n) for n in SCRIPTS] + controllers()
    return write_file(root, EVOLVE_BASE, EVOLVE_BASE + BLOCK - 1, header, extra)


# ---------------------------------------------------------------- the success animations
def glow_parts(layer, at):
    """The unit's spot (its model goes under it), its glow and the closing flash, both
    hidden until the animation shows them."""
    layer.add(sprite('Stage', 'row_bg', vp(at[0], at[1] + 40), (160, 20), 3, behind=4))
    unit_glow = layer.add(white('UnitGlow', vp(at[0], at[1]), (110, 110), 2, (1, 0.9, 0.4, 0.55), False, behind=5))
    spot = layer.add(texture('UnitSpot', vp(at[0], at[1] + 30, -1), (60, 60), 6))
    flash = layer.add(white('EffectGlow', vp(284, 160, -3), (568, 320), 40, (1, 1, 0.85, 0.6), False, behind=0))
    return unit_glow, spot, flash


def material_slot(parent, name, pos, image_name, ball_parent, controller_id, model=False):
    """A slot of a success animation: its fading panel (animator) holding the avatar
    control with the material's image, and its glow ball (animator) in its own child."""
    slot = parent.add(Node(name, pos))
    panel = slot.add(Node('animatedPanel'))
    panel.comps.append(Comp('Animator', fields=C_FADE))
    control = panel.add(Node('avatar_control'))
    control.add(sprite('Frame', 'slot_equip', (0, 0, 0), (46, 46), 7, behind=1))
    if model:
        # The material's model goes under the image, which draws nothing itself.
        control.add(Node(image_name, (0, -18, -1), (36, 36, 1))).comp(Comp('Behaviour', (0, k.S_TEXTURE),
            '  pptr mMat 0 0\n  color mColor 1 1 1 0\n  int32 mPivot 4\n  int32 mDepth 8\n'
            '  color mRect 0 0 1 1\n  pptr mShader 0 %d\n  pptr mTexture 0 0' % k.WIDGET_SHADER))
    else:
        control.add(texture(image_name, (0, 0, -1), (38, 38), 8))
    fx = slot.add(Node(ball_parent))
    ball = fx.add(Node('animatedPanel_level', (0, 0, -2)))
    ball.comps.append(Comp('Animator', fields=controller_id))
    ball.add(white('Ball', (0, 0, 0), (22, 22), 12, (1, 0.95, 0.5, 0.9), behind=0))
    ball.add(sprite('Spark', 'unit_star', (0, 0, -1), (14, 14), 13, behind=0))
    return slot


def write_evolve_success():
    """The evolution's success (UiLayers/UIUnitEvolveSuccess): the old form's model over
    (284, 150) among six material slots, the pillar of light and the final glow, a tap
    anywhere skipping the effects; the reveal with the unit's texts; skip (510, 295)."""
    root, panel = screen_root('UIUnitEvolveSuccess')
    backdrop(panel, (0.3, 0.3, 0.42, 1))
    layer = panel.add(Node('LayerAnimation'))
    layer.add(label('Title', 'Evolving', vp(284, 62), 16, 20, (1, 0.9, 0.4, 1)))
    unit_glow, spot, flash = glow_parts(layer, (284, 150))
    pillar = layer.add(white('PillarGlow', vp(284, 150, -2), (70, 280), 30, (1, 0.95, 0.6, 0.7), False, behind=0))
    slots = []
    for i in range(EVOLVE_SLOTS):
        x = (114, 174, 234, 334, 394, 454)[i]
        slots.append(material_slot(layer, 'Slot%d' % i, vp(x, 250), 'imgMaterial', 'FXw_Evo', C_FLY))
    skip_fx = layer.add(Node('SkipEffects', (0, 0, -1)))
    skip_fx.comp(Comp('BoxCollider', fields=(568, 320)))
    skip_fx.comp(k.action(root, 'OnSkipFXAnimClicked'))

    reveal = panel.add(Node('LayerUnitPreview', active=False))
    reveal.add(label('Title', 'Evolution complete', vp(284, 62), 16, 20, (1, 0.9, 0.4, 1)))
    reveal.add(sprite('Frame', 'unit_panel', vp(284, 175), (260, 200), 1, behind=8))
    display, _ = viewer(reveal, (284, 100))
    reveal.comp(display)
    skip, _ = button(panel, 'BtnSkip', 'btn_page', vp(510, 295), (90, 30), root, 'OnSkipButtonClicked', 'Skip',
                     depth=44)
    skip.pos = (skip.pos[0], skip.pos[1], -5)
    root.comps.insert(0, Comp('Behaviour', (0, SID['UIUnitEvolveSuccess']), refs([
        ('comp', 'm_unitDisplay', display), ('go', 'm_layerAnimation', layer), ('go', 'm_layerUnitPreview', reveal),
        ('golist', 'm_material', slots), ('go', 'm_pillarGlow', pillar), ('comp', 'm_textureCurrentUnit', first(spot)),
        ('go', 'm_currentUnitGlow', unit_glow), ('go', 'm_effectGlow', flash), ('go', 'm_skipBtn', skip)])))
    header = ['The evolution\'s success (UiLayers/UIUnitEvolveSuccess, UIUnitEvolveSuccess): the old',
              'form\'s model over (284, 150) among six material slots (fading panel with the item\'s',
              'image, glow ball) over (114, 250) to (454, 250), the pillar of light and the final',
              'glow, a tap anywhere skipping the effects; the reveal with the unit\'s texts; skip',
              '(510, 295). Path ids %d-%d. Written by scripts/unitupgrade_layout.py.'
              % (EVOLVE_SUCCESS_BASE, EVOLVE_SUCCESS_BASE + BLOCK - 1)]
    return write_file(root, EVOLVE_SUCCESS_BASE, EVOLVE_SUCCESS_BASE + BLOCK - 1, header)


def write_enhance_success():
    """The enhancement's success (UiLayers/UIUnitEnhanceSuccess): the enhanced unit's model
    over (284, 140), five material slots over (164, 255) 60 apart whose models fade and
    whose glow balls fly, the unit's glow and the final glow, a tap anywhere skipping the
    effects; the preview with the title and the unit's texts; skip (510, 295)."""
    root, panel = screen_root('UIUnitEnhanceSuccess')
    backdrop(panel, (0.3, 0.3, 0.42, 1))
    layer = panel.add(Node('LayerAnimation'))
    layer.add(label('Title', 'Enhancing', vp(284, 62), 16, 20, (1, 0.9, 0.4, 1)))
    unit_glow, spot, flash = glow_parts(layer, (284, 140))
    slots = [material_slot(layer, 'Slot%d' % i, vp(164 + 60 * i, 255), 'ImgAvatar', 'FXw_evolve1', C_FLY_N, True)
             for i in range(ENHANCE_SLOTS)]
    skip_fx = layer.add(Node('SkipEffects', (0, 0, -1)))
    skip_fx.comp(Comp('BoxCollider', fields=(568, 320)))
    skip_fx.comp(k.action(root, 'OnSkipFXAnimClicked'))

    preview = panel.add(Node('LayerUnitPreview', active=False))
    title = preview.add(label('Title', '', vp(284, 62), 16, 20, (1, 0.9, 0.4, 1)))
    preview.add(sprite('Frame', 'unit_panel', vp(284, 175), (260, 200), 1, behind=8))
    display, _ = viewer(preview, (284, 100))
    preview.comp(display)
    skip, skip_cap = button(panel, 'BtnSkip', 'btn_page', vp(510, 295), (90, 30), root, 'OnSkipButtonClicked', '',
                            depth=44)
    skip.pos = (skip.pos[0], skip.pos[1], -5)
    root.comps.insert(0, Comp('Behaviour', (0, SID['UIUnitEnhanceSuccess']), refs([
        ('comp', 'm_unitDisplay', display), ('go', 'm_layerAnimation', layer), ('go', 'm_layerUnitPreview', preview),
        ('golist', 'm_enhanceUnit', slots), ('comp', 'm_textureCurrentUnit', first(spot)),
        ('go', 'm_currentUnitGlow', unit_glow), ('go', 'm_effectGlow', flash),
        ('comp', 'm_levelUpSucessText', first(title)), ('comp', 'm_skipBtnText', first(skip_cap)),
        ('go', 'm_btnSkip', skip)])))
    header = ['The enhancement\'s success (UiLayers/UIUnitEnhanceSuccess, UIUnitEnhanceSuccess): the',
              'enhanced unit\'s model over (284, 140), five material slots over (164, 255) 60 apart',
              '(fading panel with the material\'s model, glow ball), the unit\'s glow and the final',
              'glow, a tap anywhere skipping the effects; the preview with the title and the unit\'s',
              'texts; skip (510, 295). Path ids %d-%d. Written by scripts/unitupgrade_layout.py.'
              % (ENHANCE_SUCCESS_BASE, ENHANCE_SUCCESS_BASE + BLOCK - 1)]
    return write_file(root, ENHANCE_SUCCESS_BASE, ENHANCE_SUCCESS_BASE + BLOCK - 1, header)


# ---------------------------------------------------------------- the equipment layer
def write_equip():
    """The equipment layer (UiLayers/UIUnitEquip): the unit's preview on the left with its
    worn pieces' slots "Eq1"-"Eq3" over (80, 272), (140, 272), (200, 272); on the right the
    count of pieces held, the "none held" text and the grid of pieces, five a row at half
    size from (300, 110), each cell with its equip button; the selected piece's panel."""
    root, panel = screen_root('UIUnitEquip')
    backdrop(panel, (0.7, 0.8, 0.8, 1))
    left = panel.add(Node('UnitPanel'))
    left.add(sprite('Frame', 'unit_panel', vp(140, 175), (240, 260), 1, behind=8))
    display, _ = viewer(left, (140, 70))
    left.comp(display)
    icons = []
    for i, caption in enumerate(('Weapon', 'Armor', 'Accessory')):
        slot, _ = button(left, 'Eq%d' % (i + 1), 'slot_equip', vp(80 + 60 * i, 272), (44, 44), root,
                         'OnEquippedItemClicked', None, depth=4)
        icons.append(slot.add(texture('Icon', (0, 0, -1), (38, 38), 6)))
        left.add(label('Caption%d' % (i + 1), caption, vp(80 + 60 * i, 300), 9, 12, (0.75, 0.8, 1, 1)))

    right = panel.add(Node('ItemPanel'))
    right.add(sprite('Frame', 'page_panel', vp(420, 180), (290, 260), 1, behind=8))
    total = right.add(label('TotalItems', '', vp(420, 62), 12, 5, (1, 0.9, 0.4, 1)))
    none = right.add(label('NoEquipment', '', vp(420, 170), 13, 6, (0.9, 0.9, 1, 1), width=260))
    hint = right.add(label('EquipCaption', '', vp(400, 300), 10, 5, (0.8, 0.85, 1, 1)))
    # The grid at half its pitch (115 x 117) so five cells fit across the panel; the clip
    # covers view x 278-562, y 80-290 in the grid's own units.
    grid = right.add(Node('EquipGrid', vp(307, 110), (0.5, 0.5, 1)))
    grid.comp(Comp('Behaviour', (0, k.S_PANEL), panel_fields(1, (270, -150, 568, 420))))
    drag = grid.comp(Comp('Behaviour', (0, S_MXDRAG), k.DRAG_FIELDS))
    cell = grid.add(Node('EquipCell', (0, 0, 0), active=False))
    cell.add(sprite('Frame', 'unit_card', (0, 0, 0), (110, 112), 1, behind=4))
    icon = cell.add(texture('Icon', (0, 26, 0), (52, 52), 2))
    name = cell.add(label('Name', '', (0, -10, -1), 20, 6, width=110))
    desc = cell.add(label('Description', '', (0, -27, -1), 12, 6, (0.8, 0.85, 1, 1), width=110))
    stars = cell.add(Node('Stars', (-40, 46, 0)))
    star_root = stars.add(Node('StarRoot'))
    # The template star is a node holding its sprite: a clone is set to scale 1 and keeps the
    # sprite's own size.
    star = stars.add(Node('Star', active=False))
    star.add(sprite('Sprite', 'unit_star', (0, 0, 0), (16, 16), 4))
    rarity = Comp('Behaviour', (0, k.SID['UnitRarityControlNew']), refs([
        ('go', 'm_starListRoot', star_root), ('go', 'm_starobj', star), ('int', 'm_gap', 2), ('int', 'm_starW', 16)]))
    stars.comp(rarity)
    remove = cell.add(Node('Remove', (0, 0, 0), active=False))
    remove.add(sprite('Tint', 'btn_close_hub', (0, 0, 0), (104, 106), 7, (1, 1, 1, 0.55), behind=1))
    remove.add(label('Caption', 'Worn', (0, 0, -1), 20, 8))
    equip_btn, equip_cap = button(cell, 'BtnEquip', 'btn_gold', (0, -46, -2), (100, 20), root,
                                  'OnEquipButtonClicked', 'Equip', depth=9)
    equip_cap.scale = (18, 18, 1)
    cell.comps.insert(0, Comp('Behaviour', (0, S_EQUIP_CELL), refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
        ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
        ('comp', 'm_imgIcon', first(icon)), ('comp', 'm_labelTitle', first(name)),
        ('comp', 'm_labelDesc', first(desc)), ('go', 'm_imgRemove', remove), ('comp', 'm_unitRarityControl', rarity),
        ('go', 'm_equipButton', equip_btn)])))
    grid.comps.append(Comp('Behaviour', (0, S_EQUIP_GRID), refs([
        ('go', 'm_listItemTemplate', cell), ('comp', 'm_panel', drag), ('int', 'm_numItemPerRow', 5),
        ('int', 'm_visibleRow', 4), ('comp', 'm_labelSort', None)])))

    # The selected worn piece: its icon, name and description and the unequip button.
    selected = panel.add(Node('SelectedEquip', (0, 0, -6), active=False))
    selected.comp(Comp('Behaviour', (0, k.S_PANEL), panel_fields()))
    selected.add(up_sprite('Window', 'popup_panel', vp(284, 170), (300, 150), 31, behind=2))
    selected_icon = selected.add(texture('Icon', vp(180, 150), (50, 50), 33))
    selected_title = selected.add(label('Title', '', vp(320, 130), 14, 35, width=180))
    selected_desc = selected.add(label('Description', '', vp(320, 160), 11, 35, (0.8, 0.85, 1, 1), width=180))
    button(selected, 'BtnUnequip', 'btn_no', vp(284, 215), (90, 30), root, 'OnUnequipButtonClicked', 'Unequip',
           atlas=k.UP_ATLAS_REF, depth=34)
    button(panel, 'BtnHome', 'tab_btn', vp(530, 300), (56, 24), root, 'OnHomeButtonClicked', 'Home')
    root.comps.insert(0, Comp('Behaviour', (0, SID['UIUnitEquipment']), refs([
        ('comp', 'm_unitSoloDisplay', display), ('comp', 'm_equipSlot1', first(icons[0])),
        ('comp', 'm_equipSlot2', first(icons[1])), ('comp', 'm_equipSlot3', first(icons[2])),
        ('go', 'm_selectedEquip', selected), ('comp', 'm_imgSelectedEquippedItem', first(selected_icon)),
        ('comp', 'm_labelSelectedEquippedItemTitle', first(selected_title)),
        ('comp', 'm_labelSelectedEquippedItemDesc', first(selected_desc)), ('comp', 'm_labelTotalItem', first(total)),
        ('comp', 'm_equipmentBtnLabel', first(hint)), ('comp', 'm_noEquipmentLabel', first(none)),
        ('go', 'm_dragItemList', grid)])))
    header = ['The equipment layer (UiLayers/UIUnitEquip, UIUnitEquipment): the unit\'s preview on the',
              'left with its worn pieces\' slots "Eq1"-"Eq3" over (80, 272), (140, 272), (200, 272)',
              '(a touch takes the piece off); on the right the count of pieces held, the "none held"',
              'text and the grid (UIEquipmentDragListHandler on a clipped draggable panel, five cells',
              'a row at 115 x 117 scaled to 0.5 from (307, 110), each with its equip button); the',
              'selected piece\'s panel with unequip; home (530, 300). Path ids %d-%d. Written by'
              % (EQUIP_BASE, EQUIP_BASE + 2 * BLOCK - 1), 'scripts/unitupgrade_layout.py.']
    return write_file(root, EQUIP_BASE, EQUIP_BASE + 2 * BLOCK - 1, header)


def save(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        f.write(text)


save('content/game/prefabs/UiLayers/UIUnitEvolve.txt', write_evolve())
save('content/game/prefabs/UiLayers/UIUnitEvolveSuccess.txt', write_evolve_success())
save('content/game/prefabs/UiLayers/UIUnitEnhanceSuccess.txt', write_enhance_success())
save('content/game/prefabs/UiLayers/UIUnitEquip.txt', write_equip())
