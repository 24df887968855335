#!/usr/bin/env python3
# Writes the arena's level from the boss fight's level and the battle HUD's layout: the
# boss fight's level (content/game/BossFightTutorialScene.txt, read only) is given, in
# memory, the battle HUD of content/game/layout/battle_hud_layout.py under its UI Root (path ids
# 59200-59349); content/game/PVPScene.txt is that level without its cover and combo orbs,
# with the arena's unit handler, auto battle and controller on the battle manager and
# the arena HUD (UIPVPStatus, the battle HUD with the time limit's countdown at the top
# centre; its own objects at 59350-59499).
# Run from the repository's root after editing the boss fight's level or the HUD:
# python3 content/game/layout/arena_levels_layout.py
import os
import re
import sys

from script_kit import load_hud

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'



h = load_hud(ROOT)
HUD_BASE = 59200
ARENA_BASE = 59350
BOSS_HUD_BEGIN = '# The battle HUD on the root.'
BOSS_MANAGER = '# The battle manager: the boss fight\'s components, the controller last.'


def with_hud(level_text, offset, begin, end, script):
    """The level with the battle HUD between its marks, its handler on the UI Root."""
    h.HUD_BASE = HUD_BASE
    h.UI_ROOT, h.UI_ROOT_TRANSFORM, h.UI_ROOT_PANEL_TRANSFORM = offset + 50, offset + 51, offset + 61
    h.S_LEVEL_HUD = script
    h.HUD_BEGIN, h.HUD_END = begin, end
    text = h.write_level_hud(level_text)
    assert h.g.Writer.last < ARENA_BASE, h.g.Writer.last
    return text.replace('object 53 RiziBehaviour\n', 'object %d RiziBehaviour\n' % (offset + 53), 1)


def objects(text):
    """The level's text as (head, [(id, object text)]), comments kept with the object after them."""
    parts = re.split(r'(?m)^(?=object \d+ )', text)
    head, rest = parts[0], parts[1:]
    out = []
    for part in rest:
        out.append((int(part.split()[1]), part))
    return head, out


# The floating numbers' fonts and prefabs of the resource file, as the quest battle's level has them.
NUMBERS = [('m_damageFont', 47022), ('m_healFont', 47032), ('m_manaFont', 47042), ('m_normalFont', 47012),
           ('m_damageNumberPrefab', 47100), ('m_recoverNumberPrefab', 47300), ('m_criticalNumberPrefab', 47200),
           ('m_jumpingTextPrefab', 47400)]


def boss_level():
    path = os.path.join(ROOT, 'content/game/BossFightTutorialScene.txt')
    text = open(path).read()
    for name, ref in NUMBERS:
        text = text.replace('  pptr %s 0 0\n' % name, '  pptr %s 2 %d\n' % (name, ref), 1)
    return with_hud(text, 57000, BOSS_HUD_BEGIN, BOSS_MANAGER, 57215)


def arena_level(boss_text):
    head, objs = objects(boss_text)
    cover = {57090, 57091, 57092, 57093, 57094}
    orbs = {i for i in range(57400, 57440)}
    dropped = cover | orbs | {57217, 57218}
    kept_least = {57040, 57041, 57042, 57050, 57051, 57052, 57060, 57061, 57062, 57070, 57071, 57072}
    mapping = {}
    nxt = ARENA_BASE
    ids = sorted(i for i, _ in objs if i not in dropped)
    for i in ids:
        if i in kept_least:
            mapping[i] = i - 57000
        elif 57000 <= i < 58000:
            mapping[i] = nxt
            nxt += 1
    # New objects: the auto battle's component and script, the timer's label, and the
    # fighters' six labels (name, points, league of the player on the left and of the
    # opponent on the right), three ids each.
    auto_comp, auto_script, timer_go, timer_tr, timer_label = nxt, nxt + 1, nxt + 2, nxt + 3, nxt + 4
    # They stand under the battle header's top bar (its top 32 points), clear of its counters
    # and buttons.
    FIGHTERS = [('PlayerName', 90, 46), ('PlayerABP', 90, 60), ('PlayerRank', 90, 73),
                ('EnemyName', 478, 46), ('EnemyABP', 478, 60), ('EnemyRank', 478, 73)]
    fighter_ids = [(timer_label + 1 + 3 * k, timer_label + 2 + 3 * k, timer_label + 3 + 3 * k)
                   for k in range(len(FIGHTERS))]
    assert fighter_ids[-1][2] < 59500, fighter_ids[-1][2]

    def remap(part):
        def one(m):
            v = int(m.group(2))
            return m.group(1) + str(mapping.get(v, v))
        return re.sub(r'((?:^object |pptr (?:[a-zA-Z_]\w* )?0 ))(\d+)', one, part, flags=re.M)

    body = []
    for i, part in objs:
        if i in dropped:
            # A comment before a dropped object goes with it.
            continue
        body.append((i, part))
    out = []
    for i, part in body:
        part = re.sub(r'(?m)^# The cover:.*\n(atlas .*\n)?', '', part)
        part = re.sub(r'(?m)^# The combo orbs.*\n^# magic orbs.*\n', '', part)
        if i == 57061:
            part = part.replace('  int32 m_Children 2\n  pptr data 0 57071\n  pptr data 0 57091\n',
                                '  int32 m_Children 1\n  pptr data 0 57071\n')
        if i == 57072:
            part = part.replace('mText "BossFightTutorialScene"', 'mText "PVPScene"')
        if i == 57105:
            # The arena's unit handler: the bundle's generated unit prefabs by slot for
            # units without a battle asset (path ids 60000-60500 of the resource file), the
            # same six for both sides.
            part = part[:part.index('  int32 m_playerTestPrefabs')]
            part += '  int32 m_playerTestPrefabs 6\n' + ''.join('  pptr data 2 %d\n' % (60000 + 100 * k) for k in range(6))
            part += '  int32 m_opponentTestPrefabs 6\n' + ''.join('  pptr data 2 %d\n' % (60000 + 100 * k) for k in range(6))
        if i == 57112:
            part = re.sub(r'  int32 m_comboProjectilePrefabList 4\n(  pptr data 0 \d+\n){4}',
                          '  int32 m_comboProjectilePrefabList 0\n', part)
        if i == 57115:
            # The arena's controller: no fields of its own.
            part = part[:part.index('  pptr m_bgmClip')]
        if i == 57100:
            part = part.replace('  int32 m_Component 11\n', '  int32 m_Component 12\n')
            part = part.replace('  pptr second 0 57113\n',
                                '  pptr second 0 57113\n  int32 first 114\n  pptr second 0 %d\n' % auto_comp)
            part = part.replace('# The battle manager: the boss fight\'s components, the controller last.',
                                '# The battle manager: the arena\'s components, the controller last.')
        for old, new in (('BossFightUnitHandler', 'PVPUnitHandler'), ('BossFightControl', 'PVPControl')):
            if i in (57203, 57214):
                part = part.replace(old, new)
        if i == 57215:
            part = part.replace('BattleMenuHandler', 'UIPVPStatus')
        if i == 57053:
            part = part.replace('# The battle HUD (BattleMenuHandler on the UI Root',
                                '# The battle HUD (UIPVPStatus on the UI Root')
            part = part.rstrip('\n') + '\n  pptr m_pvpControl 0 %d\n  pptr m_unitHandler 0 %d\n' % (
                mapping.get(57115, 57115), mapping.get(57105, 57105))
            part += ''.join('  pptr m_label%s 0 %d\n' % (name, ids[2]) for (name, _, _), ids in zip(FIGHTERS, fighter_ids))
            part += '  pptr m_labelTimer 0 %d\n' % timer_label
        out.append(remap(part))
    text = ''.join(out)
    # The arena HUD's menu button opens the battle's quit menu (UIPVPStatus.OnPauseButtonClicked).
    assert text.count('string m_functionName "OnMenuButtonPressed"') == 1
    text = text.replace('string m_functionName "OnMenuButtonPressed"', 'string m_functionName "OnPauseButtonClicked"')

    # The countdown's label at the top centre of the HUD, under the band's wave marker.
    hud_id = int(re.search(r'object (\d+) GameObject\n(?:  .*\n)*?  string m_Name "BattleHUD"', text).group(1))
    hud_tr = hud_id + 1
    at = h.g.vp(284, 44)
    m = re.search(r'(?m)^object %d Transform\n(?:  .*\n)*?  int32 m_Children (\d+)\n' % hud_tr, text)
    count = int(m.group(1))
    text = text[:m.start(1)] + str(count + 1 + len(FIGHTERS)) + text[m.end(1):]
    m = re.search(r'(?m)^object %d Transform\n(?:  .*\n)*?(  pptr m_Father)' % hud_tr, text)
    text = text[:m.start(1)] + '  pptr data 0 %d\n' % timer_tr + ''.join(
        '  pptr data 0 %d\n' % ids[1] for ids in fighter_ids) + text[m.start(1):]
    label = open(os.path.join(ROOT, 'content/game/BossFightTutorialScene.txt')).read()
    label = label[label.index('object 57072 RiziBehaviour'):label.index('# The cover:')]
    label = label.replace('object 57072 RiziBehaviour', 'object %d RiziBehaviour' % timer_label)
    label = label.replace('pptr m_GameObject 0 57070', 'pptr m_GameObject 0 %d' % timer_go)
    label = label.replace('mText "BossFightTutorialScene"', 'mText "99"')
    label = label.replace('int32 mDepth 0', 'int32 mDepth 20').replace('color mColor 0.9 0.95 1 1',
                                                                        'color mColor 1 0.9 0.4 1')
    timer = ['# The arena\'s countdown: the seconds left of the time limit, at view point (284, 44).',
             'object %d GameObject' % timer_go, '  int32 m_Component 2', '  int32 first 4',
             '  pptr second 0 %d' % timer_tr, '  int32 first 114', '  pptr second 0 %d' % timer_label,
             '  uint32 m_Layer %d' % h.HUD_LAYER, '  string m_Name "Timer"', '  uint16 m_Tag 0', '  bool m_IsActive 1',
             'object %d Transform' % timer_tr, '  pptr m_GameObject 0 %d' % timer_go,
             '  quaternion m_LocalRotation 0 0 0 1',
             '  vector3 m_LocalPosition %s' % ' '.join(h.fmtf(float(v)) for v in at),
             '  vector3 m_LocalScale 20 20 1', '  int32 m_Children 0', '  pptr m_Father 0 %d' % hud_tr]
    auto = ['# The arena\'s auto battle: heroic rushes of full MP.',
            'object %d RiziBehaviour' % auto_comp, '  pptr m_GameObject 0 %d' % mapping[57100], '  uint8 m_Enabled 1',
            '  align', '  pptr m_Script 0 %d' % auto_script, '  string m_Name ""',
            'object %d RiziScript' % auto_script, '  string m_Name "PVPAutoBattleHandler"', '  string m_Script ""',
            '  string m_PathName "Assets/Scripts/Battle/PVPAutoBattleHandler.cs"', '  int32 m_ExecutionOrder 0',
            '  uint32 m_PropertiesHash 0', '  string m_ClassName "PVPAutoBattleHandler"', '  string m_Namespace ""',
            '  string m_AssemblyName "Morva.dll"', '  bool m_IsEditorScript 0', '  align']
    fighters = []
    for (name, x, y), (go, tr, comp) in zip(FIGHTERS, fighter_ids):
        pos = h.g.vp(x, y)
        fighters += ['# The arena HUD\'s %s label at view point (%d, %d).' % (name, x, y),
                     'object %d GameObject' % go, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % tr,
                     '  int32 first 114', '  pptr second 0 %d' % comp, '  uint32 m_Layer %d' % h.HUD_LAYER,
                     '  string m_Name "%s"' % name, '  uint16 m_Tag 0', '  bool m_IsActive 1',
                     'object %d Transform' % tr, '  pptr m_GameObject 0 %d' % go, '  quaternion m_LocalRotation 0 0 0 1',
                     '  vector3 m_LocalPosition %s' % ' '.join(h.fmtf(float(v)) for v in pos),
                     '  vector3 m_LocalScale %d %d 1' % ((12, 12) if name.endswith('Name') else (9, 9)),
                     '  int32 m_Children 0', '  pptr m_Father 0 %d' % hud_tr]
        one = label.replace('object %d RiziBehaviour' % timer_label, 'object %d RiziBehaviour' % comp)
        one = one.replace('pptr m_GameObject 0 %d' % timer_go, 'pptr m_GameObject 0 %d' % go)
        one = one.replace('mText "99"', 'mText ""').replace('color mColor 1 0.9 0.4 1', 'color mColor 0.9 0.95 1 1')
        fighters.append(one.rstrip('\n'))
    text = (text.rstrip('\n') + '\n' + '\n'.join(timer) + '\n' + label.rstrip('\n') + '\n' + '\n'.join(fighters) +
            '\n' + '\n'.join(auto) + '\n')
    header = '\n'.join([
        '# The PVPScene level (build index 5, file level4): the arena battle. A camera clearing to',
        '# dark slate that draws the interface layers (0-9) but the HUD\'s (5, drawn by the HUD camera);',
        '# under a root 320 units high the label',
        '# "PVPScene" and the arena HUD (UIPVPStatus: the battle HUD with the countdown of the time',
        '# limit); the battle manager with the components of an arena battle (the stage and terrain',
        '# handlers, the arena\'s unit handler, the cameras\' handlers, the statistics, the prefab and',
        '# resource pools, the task pool, the auto battle and the arena\'s controller, which starts',
        '# the battle); and the camera rig (the container, which shakes, and the perspective 3D',
        '# cameras drawing every layer over the interface). Written by scripts/arena_levels_layout.py',
        '# from the boss fight\'s level; objects at 59200-59499 besides the least form\'s.'])
    head = header + '\n' + head[head.index('version'):]
    return head + text


def save(path, text):
    with open(os.path.join(ROOT, path), 'w') as f:
        f.write(text)


save('content/game/PVPScene.txt', arena_level(boss_level()))
