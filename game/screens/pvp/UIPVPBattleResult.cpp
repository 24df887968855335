/*
 * Shows the outcome of an arena battle on two pages: damage per unit first, then the league
 * points. Init takes the battle's result table and the stored end-of-battle answer, fills the
 * labels and starts a chain of coroutines that builds the rows and then animates title, bars and
 * counts. Taps drive the rest: one finishes running counts, the next turns to the points page and
 * starts its bar, and another leaves for the arena scene. The combined row list and the
 * m_damageCompleted flag keep taps and coroutines in step.
 */
#include "game/screens/pvp/UIPVPBattleResult.h"

#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/hud/MorvaAnimatedSlider.h"
#include "game/battle/hud/UIPVPUnitStats.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/screens/battle/MorvaAnimatedText.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "objrt/box.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using shopui::Text;

namespace
{
Ref<GamePlayer> Player()
{
    return GameUtility::GetGamePlayer();
}

// Looks the data up afresh on each call and gives null without a player or when the entry has
// another type, so each caller tests the result.
Ref<PVPData> MainData()
{
    Ref<GamePlayer> player = Player();
    return player ? player->GetPVPData(Text(GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>() : nullptr;
}

Ref<PVPEndBattleResponse> EndAnswer()
{
    Ref<GamePlayer> player = Player();
    return player ? player->GetPVPData(Text(GameConstant::KEY_ARENA_END_BATTLE_RESPONSE)).As<PVPEndBattleResponse>()
                  : nullptr;
}

// Both writes the final damage into labels and serves as the text they are compared with, so a
// change of format here also affects when a row counts as finished.
std::string Grouped(int64_t value)
{
    return shopui::Utf8(VantaExtensions::GeneralExtensions::Format(objrt::Box(value)));
}

// Converts before dividing, as integer division would turn 3 of 4 into 0. There is no test for a
// zero whole; callers rule that out first.
float Ratio(int64_t part, int64_t whole)
{
    return static_cast<float>(part) / static_cast<float>(whole);
}

template <class C> Ref<C> On(const Ref<VE::GameObject>& go)
{
    return Alive(go) ? go->GetComponent<C>() : nullptr;
}
}

// The tables and the row list start out empty instead of null: Init keeps an empty table when the
// result brings none, and the loops over the row list do not test it for null.
void UIPVPBattleResult::ctor()
{
    VE::RiziBehaviour::ctor();
    m_playerStatsDictionaryData = objrt::New<DamageTable>();
    m_enemyStatsDictionaryData = objrt::New<DamageTable>();
    m_unitStatsMenuItems = objrt::New<GOList>();
}

// Sets the starting state that later steps undo: the title appears in DoTitleAnimation, the
// effects only after a victory, and page two on a tap.
void UIPVPBattleResult::Awake()
{
    shopui::SetActive(m_page2ArenaDetails, false);
    shopui::SetActive(m_page1StatsSummary, true);
    shopui::SetActive(m_titleCompleteAnimatedObj, false);
    shopui::SetActive(m_fxPanel, false);
    InitLocalizedText();
}

void UIPVPBattleResult::InitLocalizedText()
{
    shopui::Key(m_arenaRecordTitle, "ARENA_RECORDTITLE_TEXT");
    shopui::Key(m_pointsAwardedTitle, "ARENA_MATCHRESULT_POINTSAWARDED_TEXT");
    shopui::Key(m_pointsToNextRankTitle, "ARENA_MATCHRESULT_POINTSNEXTRANK_TEXT");
    shopui::Key(m_tabToContinueLabel, "BATTLERESULT_TAPANYWHERE_TEXT");
    shopui::Key(m_arenaPointLabel, "ARENA_POINTS_TEXT");
}

// Runs from Init and again when page two opens. Without a player, a leader or a live texture, the
// picture stays as it is.
void UIPVPBattleResult::ShowLeader()
{
    Ref<GamePlayer> player = Player();
    Ref<Unit> leader = player ? player->GetUnitByID(player->GetPVPLeaderDBID()) : nullptr;
    if (leader && Alive(m_leaderUnitTexture))
        MorvaCommon::SetUnitIconTexture(m_leaderUnitTexture, leader->unit_id, false);
}

// Reads the result table first, then needs both the arena data and the battle's answer. If either
// is missing it logs an error and returns before any list or animation starts.
void UIPVPBattleResult::Init(Ref<Result> pvpResult)
{
    if (!pvpResult)
        return;
    // A missing key or a null value counts as 0; a value that is present has to be a boxed
    // int32_t.
    auto intOf = [&](const char* key) {
        Ref<System::Object> value;
        return pvpResult->TryGetValue(Text(key), value) && value ? objrt::Unbox<int32_t>(value) : 0;
    };
    const int32_t playerHp = intOf("total_player_hp_left");
    const int32_t enemyHp = intOf("total_enemy_hp_left");
    Ref<System::Object> value;
    if (pvpResult->TryGetValue(Text("player_stats_data"), value) && value.As<DamageTable>())
        m_playerStatsDictionaryData = value.As<DamageTable>();
    if (pvpResult->TryGetValue(Text("enemy_stats_data"), value) && value.As<DamageTable>())
        m_enemyStatsDictionaryData = value.As<DamageTable>();
    m_totalPlayerDamage = intOf("total_player_damage_data");
    m_totalEnemyDamage = intOf("total_enemy_damage_data");

    Ref<PVPData> main = MainData();
    if (!main)
    {
        VE::Debug::LogError(Text("No PVP Data Available!"));
        return;
    }
    m_battleResponse = EndAnswer();
    if (!m_battleResponse)
    {
        VE::Debug::LogError(Text("No battleResponse Data Available!"));
        return;
    }
    ShowLeader();
    shopui::Put(m_winValue, std::to_string(main->attack_win));
    shopui::Put(m_loseValue, std::to_string(main->attack_lose));
    // A gain of 0 still uses the awarded title. A loss switches the title to the reduced one and
    // the number keeps its sign, as in "-12 pts".
    shopui::Key(m_pointsAwardedTitle, m_battleResponse->arena_point_gain >= 0 ? "ARENA_MATCHRESULT_POINTSAWARDED_TEXT"
                                                                              : "ARENA_MATCHRESULT_POINTSREDUCED_TEXT");
    shopui::Put(m_pointsAwardedValue, std::to_string(m_battleResponse->arena_point_gain) + " pts");
    shopui::Put(m_currentRankValue,
                shopui::Localized(("ARENA_RANK_" + std::to_string(m_battleResponse->league_id)).c_str()));
    // The win is decided by the health left, and a tie is a defeat: 500 against 500 shows the
    // defeat picture and plays its music.
    m_isVictory = playerHp > enemyHp;
    shopui::SetActive(m_victoryTextureObj, m_isVictory);
    shopui::SetActive(m_defeatTextureObj, !m_isVictory);
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(Text(m_isVictory ? "BGM_WIN" : "BATTLE_DEFEAT"), 1.0f, 1.0f, 128);
    // Comes last because the coroutines read the tables, the totals and m_isVictory set above.
    VantaExtensions::CoroutineExtensions::StartTask(this, InitUnitListData());
}

objrt::Coro UIPVPBattleResult::InitUnitListData()
{
    // The local reference belongs to the coroutine's frame and keeps this object referenced across
    // the waits.
    Ref<UIPVPBattleResult> self(this);
    // The rows have to exist before the animations, which walk through them to find their bars and
    // labels.
    InitUnitStatsList();
    co_yield VantaExtensions::CoroutineExtensions::StartTask(self, StartAllAnimation())->get_UntilDone();
}

// Builds one list per side and collects the rows of both in m_unitStatsMenuItems, so a single pass
// can check or finish all of them. Clearing first keeps rows from an earlier build out of it.
void UIPVPBattleResult::InitUnitStatsList()
{
    m_unitStatsMenuItems->Clear();
    auto fill = [&](const Ref<UIPVPUnitStatsListHandler>& list, const Ref<DamageTable>& table, int32_t total) {
        if (!Alive(list) || !table)
            return;
        // The order is fixed for the receiver: the damage table in slot 0 and the side's total in
        // slot 1.
        auto data = objrt::Array<Ref<System::Object>>::New(2);
        (*data)[0] = table;
        (*data)[1] = objrt::Box(total);
        list->SetData(data);
        list->CreateList(table->get_Count(), table->get_Count(), ListType::Vertical, false);
        if (Ref<ListRecycling::Items> items = list->GetAllMenuItems())
            for (int32_t i = 0; i < items->get_Count(); ++i)
                m_unitStatsMenuItems->Add(items->get_Item(i));
    };
    fill(m_friendlyUnitList, m_playerStatsDictionaryData, m_totalPlayerDamage);
    fill(m_enemyUnitList, m_enemyStatsDictionaryData, m_totalEnemyDamage);
}

// Spaces the opening: the title starts half a second in and the damage bars half a second after
// that. Both are started without waiting for their end, so a tap can arrive before the bars have
// begun.
objrt::Coro UIPVPBattleResult::StartAllAnimation()
{
    Ref<UIPVPBattleResult> self(this);
    co_yield objrt::New<VE::WaitForSeconds>(0.5f);
    if (m_isVictory)
        shopui::SetActive(m_fxPanel, true);
    VantaExtensions::CoroutineExtensions::StartTask(self, DoTitleAnimation());
    co_yield objrt::New<VE::WaitForSeconds>(0.5f);
    VantaExtensions::CoroutineExtensions::StartTask(self, DoStatsSummaryAnimation());
}

objrt::Coro UIPVPBattleResult::DoTitleAnimation()
{
    // The object is switched on before its tweens are enabled, since they sit on that same object.
    shopui::SetActive(m_titleCompleteAnimatedObj, true);
    if (Ref<TweenColor> color = On<TweenColor>(m_titleCompleteAnimatedObj); Alive(color))
        color->set_enabled(true);
    if (Ref<TweenScale> scale = On<TweenScale>(m_titleCompleteAnimatedObj); Alive(scale))
        scale->set_enabled(true);
    // Nothing is awaited here; this statement is what makes the function a coroutine, so that it
    // can be started like the others.
    co_return;
}

objrt::Coro UIPVPBattleResult::DoStatsSummaryAnimation()
{
    DoStatSliderAnimation(m_friendlyUnitList);
    DoStatSliderAnimation(m_enemyUnitList);
    co_return;
}

namespace
{
// A damage row's bar: the unit's share of its side's best.
float BarTarget(const Ref<UIPVPUnitStatsItemHandler>& row)
{
    const int32_t highest = row->get_GetHighestDamageDealt();
    // With 300 damage and a best of 1200 the bar goes to 0.25. A best below 1 gives 0, which also
    // avoids dividing by zero.
    return highest < 1 ? 0.0f : Ratio(row->get_GetDamageDealtValue(), highest);
}
}

void UIPVPBattleResult::DoStatSliderAnimation(Ref<UIPVPUnitStatsListHandler> list)
{
    // A tap before the count began has shown the rows' ends already.
    if (m_damageCompleted)
        return;
    Ref<ListRecycling::Items> items = Alive(list) ? list->GetAllMenuItems() : nullptr;
    for (int32_t i = 0; items && i < items->get_Count(); ++i)
    {
        Ref<UIPVPUnitStatsItemHandler> row = On<UIPVPUnitStatsItemHandler>(items->get_Item(i));
        if (!Alive(row))
            continue;
        const float target = BarTarget(row);
        // The number takes its duration from the bar so that both end together; a row without an
        // animated bar passes 0.
        float duration = 0;
        if (Ref<UISlider> bar = row->get_GetSlider(); Alive(bar))
            if (Ref<MorvaAnimatedSlider> animated = bar->GetComponent<MorvaAnimatedSlider>(); Alive(animated))
            {
                animated->StartAnimateSlider(0.0f, target);
                duration = animated->GetDuration();
            }
        if (Ref<UILabel> label = row->get_GetDamageLabel(); Alive(label))
            if (Ref<MorvaAnimatedText> counter = label->GetComponent<MorvaAnimatedText>(); Alive(counter))
                counter->StartAnimateNumber(0, row->get_GetDamageDealtValue(), duration, true);
    }
}

// A row is finished when its label shows exactly the final number and its bar is done. A row whose
// count has not begun normally shows another text and so counts as unfinished. Absent parts do not
// hold the result back.
bool UIPVPBattleResult::IsDamageAnimationComplete()
{
    for (int32_t i = 0; i < m_unitStatsMenuItems->get_Count(); ++i)
    {
        Ref<UIPVPUnitStatsItemHandler> row = On<UIPVPUnitStatsItemHandler>(m_unitStatsMenuItems->get_Item(i));
        if (!Alive(row))
            continue;
        if (Ref<UILabel> label = row->get_GetDamageLabel(); Alive(label))
            if (shopui::Utf8(label->get_text()) != Grouped(row->get_GetDamageDealtValue()))
                return false;
        if (Ref<UISlider> bar = row->get_GetSlider(); Alive(bar))
            if (Ref<MorvaAnimatedSlider> animated = bar->GetComponent<MorvaAnimatedSlider>();
                Alive(animated) && !animated->IsAnimationCompleted())
                return false;
    }
    return true;
}

void UIPVPBattleResult::CompleteTextAnimation()
{
    // Set before the rows are touched and never reset here, so a DoStatsSummaryAnimation that
    // starts later leaves the finished rows alone.
    m_damageCompleted = true;
    for (int32_t i = 0; i < m_unitStatsMenuItems->get_Count(); ++i)
    {
        Ref<UIPVPUnitStatsItemHandler> row = On<UIPVPUnitStatsItemHandler>(m_unitStatsMenuItems->get_Item(i));
        if (!Alive(row))
            continue;
        if (Ref<UILabel> label = row->get_GetDamageLabel(); Alive(label))
        {
            Ref<MorvaAnimatedText> counter = label->GetComponent<MorvaAnimatedText>();
            // A running count is ended through its own component, which would otherwise go on
            // writing to the label; one that is not running has its final text written directly.
            if (Alive(counter) && counter->IsAnimationStarted())
                counter->StopAndFinishAnimateNumber();
            else
                label->set_text(Text(Grouped(row->get_GetDamageDealtValue())));
        }
        if (Ref<UISlider> bar = row->get_GetSlider(); Alive(bar))
            if (Ref<MorvaAnimatedSlider> animated = bar->GetComponent<MorvaAnimatedSlider>();
                Alive(animated) && !animated->IsAnimationCompleted())
            {
                // A bar whose count has not begun is given its end first.
                if (!animated->IsAnimationStarted())
                    animated->StartAnimateSlider(0.0f, BarTarget(row));
                animated->CompleteSliderAnimation();
            }
    }
}

// Each tap takes one step: finish the damage counts if any are running, else turn to page two,
// else leave. When the counts have already ended, the first tap turns the page at once.
void UIPVPBattleResult::OnTapAnywhereClicked()
{
    if (m_leaving)
        return;
    if (!IsDamageAnimationComplete())
    {
        CompleteTextAnimation();
        return;
    }
    if (Alive(m_page2ArenaDetails) && m_page2ArenaDetails->get_activeSelf())
    {
        // Set before the scene change is requested, so further taps during the change cannot
        // request it again.
        m_leaving = true;
        if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
            scenes->EnterPVPArenaScene(true);
        return;
    }
    shopui::SetActive(m_page1StatsSummary, false);
    shopui::SetActive(m_page2ArenaDetails, true);
    ShowLeader();
    // Init may have returned before an answer was stored; page two then opens without its bar
    // animation.
    if (m_battleResponse)
        VantaExtensions::CoroutineExtensions::StartTask(this, DoApBarAnimation());
}

// Picks the league's point range, works back to the points before the battle, and moves bar and
// number between the two. Without a change of league that takes one phase and a wait; with one, it
// stores the new rank, shows a popup and runs a second phase.
objrt::Coro UIPVPBattleResult::DoApBarAnimation()
{
    Ref<UIPVPBattleResult> self(this);
    Ref<MorvaAnimatedSlider> slider = Alive(m_arenaExpSlider) ? m_arenaExpSlider->GetComponent<MorvaAnimatedSlider>()
                                                              : nullptr;
    Ref<PVPData> main = MainData();
    Ref<PVPEndBattleResponse> answer = m_battleResponse;
    if (!main || !answer)
        co_return;
    // The league shown: the one after the battle, or the range into the first league.
    int64_t apMin = 0, apMax = 0, apDemotion = 0;
    // The league table is keyed by the number as text, so league 3 is found under "3". A missing
    // record leaves the range at zero, which the tests on apMax and the spans catch further down.
    auto record = [&](int32_t id) -> Ref<ArenaRankingReward> {
        Ref<ArenaRankingReward> found;
        if (main->league_detail_list)
            main->league_detail_list->TryGetValue(Text(std::to_string(id)), found);
        return found;
    };
    if (answer->league_id >= 1 && main->rank >= 1)
    {
        if (Ref<ArenaRankingReward> league = record(answer->league_id))
        {
            apMin = league->ap_min;
            apMax = league->ap_max;
            apDemotion = league->ap_demotion;
        }
    }
    else if (Ref<ArenaRankingReward> first = record(1))
    {
        // For a player without a rank yet, the bar runs from 0 to the points where the first
        // league begins.
        apMin = 0;
        apMax = first->ap_min;
        apDemotion = first->ap_demotion;
    }
    const int64_t points = answer->arena_point;
    auto labels = [&](int64_t missing) {
        shopui::Put(m_pointToNextRankValue, std::to_string(missing));
        shopui::Put(m_expValue, Grouped(points));
        shopui::Put(m_expMaxValue, Grouped(apMax));
    };
    // Writes the final numbers before any count starts, so they stand even when the label has no
    // counter component.
    labels(apMax - points);
    // Works back from the new total: 1350 points after a gain of 150 started at 1200, and 1320
    // after a loss of 30 started at 1350. Stored points of 0 make the count start at 0.
    const int64_t previous = main->arena_point == 0 ? 0 : points - answer->arena_point_gain;
    Ref<MorvaAnimatedText> counter = Alive(m_expValue) ? m_expValue->GetComponent<MorvaAnimatedText>() : nullptr;
    // One phase of the bar and the points' count; its duration.
    auto phase = [&](float from, float to, int64_t countFrom, int64_t countTo) {
        float duration = 0;
        if (Alive(slider))
        {
            slider->StartAnimateSlider(from, to);
            duration = slider->GetDuration();
        }
        if (Alive(counter))
            counter->StartAnimateNumber(static_cast<int32_t>(countFrom), static_cast<int32_t>(countTo), duration, true);
        return duration;
    };
    const int64_t span = apMax - apMin;
    if (answer->league_rank_gain == 0)
    {
        // In a range of 1000 to 2000, going from 1200 to 1350 moves the bar from 0.2 to 0.35. With
        // no usable range the bar simply fills from 0 to 1, while the number still counts between
        // the real totals.
        const float duration = apMax >= 1 && span != 0 ? phase(Ratio(previous - apMin, span), Ratio(points - apMin, span), previous, points)
                                                       : phase(0.0f, 1.0f, previous, points);
        co_yield objrt::New<VE::WaitForSeconds>(duration);
        co_return;
    }
    // Reached only when the league changed. It has to come after the range was chosen, because
    // that choice tests the old rank to recognise a player who had none. Marking the player dirty
    // goes with this change to its data.
    main->rank = static_cast<uint32_t>(answer->league_id);
    if (Ref<GamePlayer> player = Player())
        player->set_IsDirty(true);
    const std::string league = shopui::Localized(("ARENA_RANK_" + std::to_string(answer->league_id)).c_str());
    const bool promoted = answer->league_rank_gain > 0;
    const int64_t demotionSpan = apMax - apDemotion;
    // The first phase starts, the popup shows, and the second phase starts at once under it.
    if (apMax >= 1)
    {
        if (promoted)
        {
            if (span != 0)
                phase(Ratio(previous - apMin, span), 1.0f, previous, apMax);
        }
        else if (demotionSpan != 0)
            phase(Ratio(previous - apDemotion, demotionSpan), 0.0f, previous, 0);
    }
    std::string message = shopui::Localized(promoted ? "ARENA_LEAGUE_PROMOTION_MESSAGE" : "ARENA_LEAGUE_DEMOTED_MESSAGE");
    // Only the first placeholder is replaced, and a text without one is shown unchanged.
    if (const size_t at = message.find("{0}"); at != std::string::npos)
        message.replace(at, 3, league);
    if (Ref<PopupService> popups = Popups())
        m_leaguePopup = popups->ShowGeneralInfoPopup(
            Text(shopui::Localized(promoted ? "ARENA_LEAGUE_PROMOTION_TITLE" : "ARENA_LEAGUE_DEMOTED_TITLE")),
            Text(message), String::Empty(), true, nullptr, false);
    labels(apMax + 1 - points);
    // The first phase's bar and count end where it was going as the second starts: both
    // tweens of the bar would otherwise run on together and the longer first one, ending
    // last, would leave the new league's bar full.
    if (Alive(slider) && slider->IsAnimationStarted())
        slider->CompleteSliderAnimation();
    if (Alive(counter) && counter->IsAnimationStarted())
        counter->StopAndFinishAnimateNumber();
    float second = 0;
    // Promoted into 1000 to 2000 with 1100 points, the bar rises from 0 to 0.1. After a demotion
    // it falls from full instead, measured from the demotion limit: with limits 500 and 1500, 1400
    // points end at 0.9. A zero span skips the phase and the wait.
    if (apMax >= 1)
        second = promoted ? (span != 0 ? phase(0.0f, Ratio(points - apMin, span), 0, points) : 0.0f)
                          : (demotionSpan != 0 ? phase(1.0f, Ratio(points - apDemotion, demotionSpan), 0, points) : 0.0f);
    co_yield objrt::New<VE::WaitForSeconds>(second);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPBattleResult, "", "UIPVPBattleResult")
{
    using T = game::UIPVPBattleResult;
    c.Field("m_titleCompleteAnimatedObj", &T::m_titleCompleteAnimatedObj, Public);
    c.Field("m_victoryTextureObj", &T::m_victoryTextureObj, Public);
    c.Field("m_defeatTextureObj", &T::m_defeatTextureObj, Public);
    c.Field("m_fxPanel", &T::m_fxPanel, Public);
    c.Field("m_page1StatsSummary", &T::m_page1StatsSummary, Public);
    c.Field("m_page2ArenaDetails", &T::m_page2ArenaDetails, Public);
    c.Field("m_friendlyUnitList", &T::m_friendlyUnitList, Public);
    c.Field("m_enemyUnitList", &T::m_enemyUnitList, Public);
    c.Field("m_leaderUnitTexture", &T::m_leaderUnitTexture, Public);
    c.Field("m_currentRankValue", &T::m_currentRankValue, Public);
    c.Field("m_expValue", &T::m_expValue, Public);
    c.Field("m_expMaxValue", &T::m_expMaxValue, Public);
    c.Field("m_pointToNextRankValue", &T::m_pointToNextRankValue, Public);
    c.Field("m_winValue", &T::m_winValue, Public);
    c.Field("m_loseValue", &T::m_loseValue, Public);
    c.Field("m_pointsAwardedValue", &T::m_pointsAwardedValue, Public);
    c.Field("m_arenaRecordTitle", &T::m_arenaRecordTitle, Public);
    c.Field("m_pointsAwardedTitle", &T::m_pointsAwardedTitle, Public);
    c.Field("m_pointsToNextRankTitle", &T::m_pointsToNextRankTitle, Public);
    c.Field("m_arenaExpSlider", &T::m_arenaExpSlider, Public);
    c.Field("m_tabToContinueLabel", &T::m_tabToContinueLabel, Public);
    c.Field("m_arenaPointLabel", &T::m_arenaPointLabel, Public);
    // From here on the fields are marked NotSerialized: they hold the state of one showing, set by
    // the constructor, Init, the coroutines and the taps, unlike the widget references above.
    c.Field("m_battleResponse", &T::m_battleResponse, Private | NotSerialized);
    c.Field("m_isVictory", &T::m_isVictory, Private | NotSerialized);
    c.Field("m_playerStatsDictionaryData", &T::m_playerStatsDictionaryData, Private | NotSerialized);
    c.Field("m_enemyStatsDictionaryData", &T::m_enemyStatsDictionaryData, Private | NotSerialized);
    c.Field("m_unitStatsMenuItems", &T::m_unitStatsMenuItems, Private | NotSerialized);
    c.Field("m_totalEnemyDamage", &T::m_totalEnemyDamage, Private | NotSerialized);
    c.Field("m_totalPlayerDamage", &T::m_totalPlayerDamage, Private | NotSerialized);
    c.Field("m_leaguePopup", &T::m_leaguePopup, Private | NotSerialized);
    c.Field("m_leaving", &T::m_leaving, Private | NotSerialized);
    c.Field("m_damageCompleted", &T::m_damageCompleted, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("InitUnitListData", &T::InitUnitListData, Public);
    c.Method("StartAllAnimation", &T::StartAllAnimation, Public);
    c.Method("DoTitleAnimation", &T::DoTitleAnimation, Public);
    c.Method("DoStatsSummaryAnimation", &T::DoStatsSummaryAnimation, Public);
    c.Method("OnTapAnywhereClicked", &T::OnTapAnywhereClicked, Public);
    c.Method("DoApBarAnimation", &T::DoApBarAnimation, Public);
}
