#!/usr/bin/env python3
"""The arena's standings (path ids 78950-79849): UiLayers/UIPVPRanking (78950-79249, UIPVPRanking:
the overall, friends and league-reward tabs, each a list on a clipped, draggable panel with its
hidden row template), UiLayers/UIPVPRecord (79250-79499, UIPVPRecord: the attack and defence
tabs with their record lists), UiLayers/UIPVPResult (79500-79649, UIPVPResult: the standing's
summary) and UiLayers/UIPVPDefenseResult (79650-79849, UIPVPDefenseResultLayer: the defence rows
and their total). Each prefab carries its scripts at the end of its block. Layout (view
568 x 320): tabs (150, 60), (284, 60), (420, 60); the first row (284, 120); close (540, 30), the rankings' at their window's corner (470, 30).
Run from anywhere: python3 content/game/layout/arena_standings_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node  # noqa: E402
from shop_layout import UILAYERS, TITLE, Screen, Scripts, dimmed_window, first  # noqa: E402
from inbox_layout import DRAG_FIELDS  # noqa: E402

GOOD, BAD, SOFT = (0.6, 1, 0.4, 1), (1, 0.45, 0.35, 1), (0.8, 0.9, 1, 1)
ROW_COLOR = (0.22, 0.27, 0.45, 1)
TABS_Y, FIRST_ROW_Y, LIST_TOP, LIST_BOTTOM = 60, 120, 98, 272
TAB_X = (150, 284, 420)
S_SLIDER = 129
ITEM_BASE = [('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
             ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0)]
DRAG = ('MXDraggablePanel', 'UI', 'Morva.dll')


def row_list(parent, name, drag_script, row_h, gap, rows, active=True, width=500):
    """A list node at the first row's place: a clipped panel `width` wide showing the rows
    from LIST_TOP to LIST_BOTTOM, its draggable panel, and the hidden row template under it."""
    lst = parent.add(Node(name, wp.vp(284, FIRST_ROW_Y, z=-1), active=active))
    height = LIST_BOTTOM - LIST_TOP
    lst.comp(Comp('Behaviour', (0, wp.S_PANEL),
                  wp.panel_fields(1, (0, -height / 2 + (FIRST_ROW_Y - LIST_TOP), width, height))))
    drag = lst.comp(Comp('Behaviour', (0, drag_script), DRAG_FIELDS))
    row = lst.add(Node("Row", (0, 0, 0), active=False))
    return lst, drag, row


def list_comp(lst, script, row, drag, row_h, gap, rows):
    comp = Comp('Behaviour', (0, script), wp.refs([
        ('go', 'm_listItemTemplate', row), ('comp', 'm_panel', drag), ('int', 'm_itemHeight', row_h),
        ('int', 'm_itemGap', gap), ('int', 'm_displayItemCnt', rows)]))
    lst.comp(comp)
    return comp


def tab(s, panel, name, text, x, root, function):
    b, _ = s.button(panel, name, "", (x, TABS_Y), (120, 26), root, function, sprite="btn_tab_3Parts")
    inactive = b.add(s.label("Inactive", text, (0, 0, -1), 11, 6, SOFT))
    active = b.add(s.label("Active", text, (0, 0, -1), 11, 7, TITLE, active=False))
    return b, inactive, active


def close_button(s, panel, root, x=540):
    s.button(panel, "CloseButton", "X", (x, 30), (30, 24), root, "OnCloseButtonClicked",
             "btn_common_green_3Parts_grey")


# ---------------------------------------------------------------- the rankings
# The rankings keep within view x 71-497, the narrowest (4:3) screen's width: a window 420
# wide, rows RANK_ROW_W wide in a clip 10 wider; only the close button stands at the
# screen's corner.
RANK_WINDOW_W, RANK_ROW_W = 420, 400


def write_ranking(base=78950, size=300):
    s = Screen()
    last = base + size - 1
    names = [('UIPVPRanking', 'Screens/PVP', 'Morva.dll'), ('UIPVPRankingListHandler', 'Screens/PVP', 'Morva.dll'),
             ('UIPVPRankingItemHandler', 'Screens/PVP', 'Morva.dll'),
             ('UIPVPRankingRewardListHandler', 'Screens/PVP', 'Morva.dll'),
             ('UIPVPRankingRewardItemHandler', 'Screens/PVP', 'Morva.dll'), DRAG]
    scripts = Scripts(last - len(names) + 1, names)

    def ranking_panel(panel, name, active):
        page = panel.add(Node(name, active=active))
        lst, drag, row = row_list(page, "List", scripts['MXDraggablePanel'], 32, 4, 5, width=RANK_ROW_W + 10)
        row.add(s.sprite("imgBackground", (0, 0, 2), (RANK_ROW_W, 32), 1, ROW_COLOR))
        number = row.add(s.label("LabelNumber", "", (-182, 0, 0), 12, 4, TITLE))
        icon = row.add(s.kit.texture("Leader", (-150, 0, -1), (26, 26), 3))
        name_label = row.add(s.label("LabelName", "", (-80, 6, 0), 11, 4))
        level = row.add(s.label("LabelLevel", "", (-80, -8, 0), 9, 4, SOFT))
        league = row.add(s.label("LabelLeague", "", (50, 0, 0), 10, 4, SOFT))
        points = row.add(s.label("LabelPoint", "", (150, 0, 0), 11, 4, GOOD))
        comp = Comp('Behaviour', (0, scripts['UIPVPRankingListHandler']), None)
        row.comp(Comp('Behaviour', (0, scripts['UIPVPRankingItemHandler']), wp.refs(ITEM_BASE + [
            ('comp', 'm_labelNumber', first(number)), ('comp', 'm_labelName', first(name_label)),
            ('comp', 'm_labelLeagueInfo', first(league)), ('comp', 'm_labelAPPoint', first(points)),
            ('comp', 'm_labelPlayerLevel', first(level)), ('comp', 'm_textureUnit', first(icon)),
            ('comp', 'm_imgBackground', row.children[0].comps[0]), ('comp', 'm_starHandler', None),
            ('comp', 'm_rankingListHandler', comp)])))
        comp.fields = wp.refs([('go', 'm_listItemTemplate', row), ('comp', 'm_panel', drag),
                               ('int', 'm_itemHeight', 32), ('int', 'm_itemGap', 4), ('int', 'm_displayItemCnt', 5)])
        lst.comp(comp)
        return page, comp

    def build(panel, root):
        dimmed_window(s, panel, (RANK_WINDOW_W, 300))
        title = panel.add(s.label("Title", "ARENA_OVERALLRANKING_TEXT", wp.vp(284, 30), 14, 3, TITLE))
        # The close at the window's top right corner, where every screen shows it.
        close_button(s, panel, root, 284 + RANK_WINDOW_W // 2 - 24)
        overall_btn, overall_in, overall_on = tab(s, panel, "OverallTab", "ARENA_OVERALLRANK_TEXT", TAB_X[0], root,
                                                  "OnOverallRankButtonClicked")
        friend_btn, friend_in, friend_on = tab(s, panel, "FriendTab", "ARENA_FRIENDRANK_TEXT", TAB_X[1], root,
                                               "OnFriendRankButtonClicked")
        reward_btn, reward_in, reward_on = tab(s, panel, "RewardTab", "ARENA_RANKING_LEAGUEREWARD_TEXT", TAB_X[2],
                                               root, "OnLeagueRewardsButtonClicked")
        overall, overall_list = ranking_panel(panel, "OverallPanel", True)
        friends, friend_list = ranking_panel(panel, "FriendPanel", False)
        no_friend = friends.add(s.label("NoFriend", "NOFRIENDS_MESSAGE_TEXT", wp.vp(284, 160), 12, 3, SOFT,
                                        active=False))

        rewards = panel.add(Node("RewardPanel", active=False))
        heads = rewards.add(Node("Heads"))
        # Each head over its column: the league, the daily and the season rewards.
        rank_title = heads.add(s.label("RankTitle", "ARENA_RANKINGREWARD_RANK_TEXT", wp.vp(284 - 155, 86), 9, 3,
                                       SOFT))
        daily_title = heads.add(s.label("DailyTitle", "ARENA_DAILY_REWARDS_TEXT", wp.vp(284 + 4, 86), 9, 3, SOFT))
        season_title = heads.add(s.label("SeasonTitle", "ARENA_SEASON_REWARDS_TEXT", wp.vp(284 + 134, 86), 9, 3,
                                         SOFT))
        lst, drag, row = row_list(rewards, "List", scripts['MXDraggablePanel'], 40, 4, 4, width=RANK_ROW_W + 10)
        row.add(s.sprite("imgBackground", (0, 0, 2), (RANK_ROW_W, 40), 1, ROW_COLOR))
        league = row.add(s.label("LabelLeague", "", (-155, 7, 0), 11, 4, TITLE))
        band = row.add(s.label("LabelAP", "", (-155, -9, 0), 9, 4, SOFT))

        def slots(prefix, x0):
            out = []
            for i in range(3):
                slot = row.add(Node("%s%d" % (prefix, i), (x0 + 44 * i, 0, 0)))
                # The icons are pixel-perfect (their textures' own size, 64 for the reward
                # and item icons) under a holder that brings 64 to the slot's 22 units.
                holder = slot.add(Node("IconScale", (0, 4, -1), (22 / 64, 22 / 64, 1)))
                holder.add(s.kit.texture("Icon", (0, 0, 0), (64, 64), 3))
                slot.add(s.label("Count", "", (0, -13, 0), 8, 4))
                out.append(slot)
            return out
        daily = slots("Daily", -40)
        season = slots("Season", 90)
        comp = Comp('Behaviour', (0, scripts['UIPVPRankingRewardListHandler']), None)
        row.comp(Comp('Behaviour', (0, scripts['UIPVPRankingRewardItemHandler']), wp.refs(ITEM_BASE + [
            ('comp', 'm_labelLeagueInfo', first(league)), ('comp', 'm_labelAP', first(band)),
            ('golist', 'm_dailyRewardItems', daily), ('golist', 'm_seasonRewardItems', season),
            ('comp', 'm_imgBackground', row.children[0].comps[0]), ('comp', 'm_LeagueListHandler', comp)])))
        comp.fields = wp.refs([('go', 'm_listItemTemplate', row), ('comp', 'm_panel', drag),
                               ('int', 'm_itemHeight', 40), ('int', 'm_itemGap', 4), ('int', 'm_displayItemCnt', 4)])
        lst.comp(comp)

        own = panel.add(Node("PlayerRank"))
        own.add(s.label("Title", "Your rank", wp.vp(120, 290), 10, 3, SOFT))
        own_rank = own.add(s.label("Value", "", wp.vp(172, 290), 13, 3, TITLE))
        send_time = panel.add(s.label("RewardTime", "ARENA_LEAGUE_REWARDTIME_TEXT", wp.vp(380, 290), 9, 3, SOFT))
        return [('go', 'm_btnOverallRank', overall_btn), ('go', 'm_btnFriendRank', friend_btn),
                ('go', 'm_btnLeagueRewards', reward_btn), ('go', 'm_panelOverallRank', overall),
                ('go', 'm_panelFriendRank', friends), ('go', 'm_panelLeagueRewards', rewards),
                ('go', 'm_playerRank', own), ('comp', 'm_labelPlayerRank', first(own_rank)),
                ('comp', 'm_labelOverallRankInactive', first(overall_in)),
                ('comp', 'm_labelFriendRankInactive', first(friend_in)),
                ('comp', 'm_labelLeagueRewardInactive', first(reward_in)),
                ('comp', 'm_labelOverallRankActive', first(overall_on)),
                ('comp', 'm_labelFriendRankActive', first(friend_on)),
                ('comp', 'm_labelLeagueRewardActive', first(reward_on)), ('comp', 'm_labelNoFriend', first(no_friend)),
                ('comp', 'm_labelOverallRanking', first(title)), ('comp', 'm_labelRewardSendTime', first(send_time)),
                ('comp', 'm_labelRank', first(rank_title)), ('comp', 'm_labelLeague1', None),
                ('comp', 'm_labelLeague2', None), ('comp', 'm_labelDailyRewards', first(daily_title)),
                ('comp', 'm_labelSeasonRewards', first(season_title)),
                ('comp', 'm_overallRankListHandler', overall_list), ('comp', 'm_friendRankListHandler', friend_list),
                ('comp', 'm_rewardListHandler', comp)]

    root = wp.layer("UIPVPRanking", scripts['UIPVPRanking'], True, build)
    head = ["# The arena's rankings (UiLayers/UIPVPRanking, UIPVPRanking): the overall, friends and",
            "# league-reward tabs (150, 60), (284, 60), (420, 60), each a list on a clipped, draggable panel",
            "# with its hidden row template (the first row at (284, 120)), the player's rank and close (470, 30).",
            "# Path ids %d-%d. Written by content/game/layout/arena_standings_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=scripts['UIPVPRanking'] - 1) + scripts.text()


# ---------------------------------------------------------------- the battle records
def write_record(base=79250, size=250):
    s = Screen()
    last = base + size - 1
    names = [('UIPVPRecord', 'Screens/PVP', 'Morva.dll'), ('UIPVPRecordListHandler', 'Screens/PVP', 'Morva.dll'),
             ('UIPVPRecordItemHandler', 'Screens/PVP', 'Morva.dll'), DRAG]
    scripts = Scripts(last - len(names) + 1, names)

    def record_panel(panel, name):
        page = panel.add(Node(name))
        lst, drag, row = row_list(page, "List", scripts['MXDraggablePanel'], 36, 4, 5)
        row.add(s.sprite("imgBackground", (0, 0, 2), (480, 36), 1, ROW_COLOR))
        icon = row.add(s.kit.texture("Leader", (-210, 0, -1), (28, 28), 3))
        name_label = row.add(s.label("LabelName", "", (-130, 7, 0), 11, 4))
        ago = row.add(s.label("LabelTimeAgo", "", (-130, -9, 0), 9, 4, SOFT))
        result = row.add(s.label("LabelResult", "", (60, 0, 0), 11, 4, TITLE))
        points = row.add(s.label("LabelPoint", "", (180, 0, 0), 11, 4))
        comp = Comp('Behaviour', (0, scripts['UIPVPRecordListHandler']), None)
        row.comp(Comp('Behaviour', (0, scripts['UIPVPRecordItemHandler']), wp.refs(ITEM_BASE + [
            ('comp', 'm_imgBackground', row.children[0].comps[0]), ('comp', 'm_textureUnit', first(icon)),
            ('comp', 'm_labelLeagueInfo', None), ('comp', 'm_labelName', first(name_label)),
            ('comp', 'm_labelTimeAgo', first(ago)), ('comp', 'm_labelBattleResult', first(result)),
            ('comp', 'm_labelAPPoint', first(points)), ('comp', 'm_labelBPUse', None),
            ('comp', 'm_pvpRecordListHandler', comp)])))
        comp.fields = wp.refs([('go', 'm_listItemTemplate', row), ('comp', 'm_panel', drag),
                               ('int', 'm_itemHeight', 36), ('int', 'm_itemGap', 4), ('int', 'm_displayItemCnt', 5)])
        lst.comp(comp)
        none = page.add(s.label("NoHistory", "ARENA_RECORD_NOHISTORY_TEXT", wp.vp(284, 160), 12, 3, SOFT,
                                active=False))
        return page, comp, none

    def build(panel, root):
        dimmed_window(s, panel, (520, 300))
        panel.add(s.label("Title", "Battle records", wp.vp(284, 30), 14, 3, TITLE))
        close_button(s, panel, root)
        attack_btn, attack_in, attack_on = tab(s, panel, "AttackTab", "ARENA_RECORD_ATTACK_TEXT", TAB_X[0], root,
                                               "OnAttackButtonClicked")
        defend_btn, defend_in, defend_on = tab(s, panel, "DefenseTab", "ARENA_RECORD_DEFEND_TEXT", TAB_X[1], root,
                                               "OnDefenseButtonClicked")
        attack, attack_list, attack_none = record_panel(panel, "AttackPanel")
        defend, defend_list, defend_none = record_panel(panel, "DefensePanel")
        return [('go', 'm_panelAttackRecord', attack), ('go', 'm_panelDefenseRecord', defend),
                ('comp', 'm_labelAttackNoHistory', first(attack_none)),
                ('comp', 'm_labelDefenseNoHistory', first(defend_none)), ('go', 'm_btnAttackRecord', attack_btn),
                ('go', 'm_btnDefenseRecord', defend_btn), ('comp', 'm_attackListHandler', attack_list),
                ('comp', 'm_defendListHandler', defend_list), ('comp', 'm_labelAttackInactive', first(attack_in)),
                ('comp', 'm_labelDefendInactive', first(defend_in)), ('comp', 'm_labelAttackActive', first(attack_on)),
                ('comp', 'm_labelDefendActive', first(defend_on))]

    root = wp.layer("UIPVPRecord", scripts['UIPVPRecord'], True, build)
    head = ["# The arena's battle records (UiLayers/UIPVPRecord, UIPVPRecord): the attack and defence tabs",
            "# (150, 60), (284, 60), each a record list on a clipped, draggable panel (the first row at",
            "# (284, 120)) with its no-history text, and close (540, 30).",
            "# Path ids %d-%d. Written by content/game/layout/arena_standings_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=scripts['UIPVPRecord'] - 1) + scripts.text()


# ---------------------------------------------------------------- the standing's summary
def write_result(base=79500, size=150):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last, [('UIPVPResult', 'Screens/PVP', 'Morva.dll')])

    def build(panel, root):
        dimmed_window(s, panel, (440, 280))
        title = panel.add(s.label("Title", "", wp.vp(284, 40), 14, 3, TITLE))
        icon = panel.add(s.kit.texture("Leader", wp.vp(140, 110, -1), (56, 56), 3))
        rank_title = panel.add(s.label("RankTitle", "", wp.vp(260, 80), 10, 3, SOFT))
        rank = panel.add(s.label("Rank", "", wp.vp(380, 80), 13, 3, TITLE))
        record_title = panel.add(s.label("RecordTitle", "", wp.vp(260, 104), 10, 3, SOFT))
        record = panel.add(s.label("Record", "", wp.vp(380, 104), 11, 3))
        points_title = panel.add(s.label("PointsTitle", "", wp.vp(260, 128), 10, 3, SOFT))
        progress = panel.add(s.label("Progress", "", wp.vp(380, 128), 11, 3))
        bar = panel.add(Node("APBar", wp.vp(284, 160, -1)))
        bar.add(s.sprite("Track", (0, 0, 1), (320, 10), 2, (0.1, 0.12, 0.2, 1)))
        fill = bar.add(s.sprite("Fill", (-160, 0, 0), (320, 10), 3, (0.95, 0.75, 0.25, 1)))
        fill.comps[0].fields = fill.comps[0].fields.replace("int32 mPivot 4", "int32 mPivot 3")
        slider = bar.comp(Comp('Behaviour', (0, S_SLIDER), lambda: (
            '  pptr foreground 0 %d\n  pptr thumb 0 0\n  int32 direction 0\n  float x 320\n  float y 10\n'
            '  pptr eventReceiver 0 0\n  string functionName ""\n  int32 numberOfSteps 0\n  float rawValue 0'
            % fill.tid)))
        awarded_title = panel.add(s.label("AwardedTitle", "", wp.vp(200, 190), 10, 3, SOFT))
        awarded = panel.add(s.label("Awarded", "", wp.vp(320, 190), 11, 3))
        next_title = panel.add(s.label("NextTitle", "", wp.vp(200, 210), 10, 3, SOFT))
        remain = panel.add(s.label("Remain", "", wp.vp(320, 210), 11, 3))
        chest = panel.add(s.label("Chest", "", wp.vp(284, 236), 10, 3, SOFT))
        _, cont = s.button(panel, "ContinueButton", "", (284, 275), (120, 28), root, "OnContinueButtonClicked")
        return [('comp', 'm_imgPlayerIcon', first(icon)), ('comp', 'm_labelRank', first(rank)),
                ('comp', 'm_sliderABP', slider), ('comp', 'm_labelPlayerABPProgress', first(progress)),
                ('comp', 'm_labelRecord', first(record)), ('comp', 'm_labelPoint', first(awarded)),
                ('comp', 'm_labelChestReward', first(chest)), ('comp', 'm_labelRemainPoint', first(remain)),
                ('comp', 'm_labelArenaResultTitle', first(title)),
                ('comp', 'm_labelArenaPointsAccumulatedTitle', first(points_title)),
                ('comp', 'm_labelCurrentRankTitle', first(rank_title)),
                ('comp', 'm_labelArenaRecordTitle', first(record_title)),
                ('comp', 'm_labelArenaPointsAwardedTitle', first(awarded_title)),
                ('comp', 'm_labelPointsNextRankTitle', first(next_title)), ('comp', 'm_labelContinue', cont)]

    root = wp.layer("UIPVPResult", scripts['UIPVPResult'], True, build)
    head = ["# The arena standing's summary (UiLayers/UIPVPResult, UIPVPResult): the leader, league, record,",
            "# points against the league's maximum with their bar, the points to the next league, the",
            "# matches to the next chest and continue (284, 275).",
            "# Path ids %d-%d. Written by content/game/layout/arena_standings_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


# ---------------------------------------------------------------- the defence results
def write_defense(base=79650, size=200):
    s = Screen()
    last = base + size - 1
    names = [('UIPVPDefenseResultLayer', 'Screens/PVP', 'Morva.dll'),
             ('UIPVPDefenseResultListHandler', 'Screens/PVP', 'Morva.dll'),
             ('UIPVPDefenseResultItemHandler', 'Screens/PVP', 'Morva.dll'), DRAG]
    scripts = Scripts(last - len(names) + 1, names)

    def build(panel, root):
        dimmed_window(s, panel, (520, 300))
        title = panel.add(s.label("Title", "", wp.vp(284, 30), 14, 3, TITLE))
        close_button(s, panel, root)
        lst, drag, row = row_list(panel, "List", scripts['MXDraggablePanel'], 36, 4, 5)
        row.add(s.sprite("Background", (0, 0, 2), (480, 36), 1, ROW_COLOR))
        number = row.add(s.label("LabelNumber", "", (-220, 0, 0), 12, 4, TITLE))
        icon = row.add(s.kit.texture("Leader", (-185, 0, -1), (28, 28), 3))
        name_label = row.add(s.label("LabelName", "", (-110, 7, 0), 11, 4))
        league = row.add(s.label("LabelLeague", "", (-110, -9, 0), 9, 4, SOFT))
        result = row.add(s.label("LabelResult", "", (60, 0, 0), 11, 4, TITLE))
        points = row.add(s.label("LabelPoint", "", (180, 0, 0), 11, 4))
        comp = Comp('Behaviour', (0, scripts['UIPVPDefenseResultListHandler']), None)
        row.comp(Comp('Behaviour', (0, scripts['UIPVPDefenseResultItemHandler']), wp.refs(ITEM_BASE + [
            ('comp', 'm_labelNumber', first(number)), ('comp', 'm_labelName', first(name_label)),
            ('comp', 'm_labelLeagueInfo', first(league)), ('comp', 'm_labelBattleResult', first(result)),
            ('comp', 'm_labelAPGainLose', first(points)), ('comp', 'm_textureUnit', first(icon)),
            ('comp', 'm_defenseResultListHandler', comp)])))
        comp.fields = wp.refs([('go', 'm_listItemTemplate', row), ('comp', 'm_panel', drag),
                               ('int', 'm_itemHeight', 36), ('int', 'm_itemGap', 4), ('int', 'm_displayItemCnt', 5)])
        lst.comp(comp)
        total_title = panel.add(s.label("TotalTitle", "", wp.vp(360, 290), 11, 3, SOFT))
        total = panel.add(s.label("Total", "", wp.vp(440, 290), 13, 3, TITLE))
        return [('comp', 'm_labelTitle', first(title)), ('comp', 'm_labelTotalAPGainLostValue', first(total)),
                ('comp', 'm_totalLabel', first(total_title)), ('comp', 'm_pvpDefenseResultListHandler', comp)]

    root = wp.layer("UIPVPDefenseResult", scripts['UIPVPDefenseResultLayer'], True, build)
    head = ["# The arena's defence results (UiLayers/UIPVPDefenseResult, UIPVPDefenseResultLayer): a row per",
            "# defence on a clipped, draggable panel (the first row at (284, 120)), the total and close (540, 30).",
            "# Path ids %d-%d. Written by content/game/layout/arena_standings_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=scripts['UIPVPDefenseResultLayer'] - 1) + scripts.text()


def main():
    (UILAYERS / "UIPVPRanking.txt").write_text(write_ranking())
    (UILAYERS / "UIPVPRecord.txt").write_text(write_record())
    (UILAYERS / "UIPVPResult.txt").write_text(write_result())
    (UILAYERS / "UIPVPDefenseResult.txt").write_text(write_defense())


if __name__ == "__main__":
    main()
