/*
 * Draws the player's name, level, gems, gold and energy on the status bar and redraws them when
 * other screens report a change. OnEnable hooks a stored set of delegates to static events and
 * ends in updateData, which reads the current player and runs the refresh steps in turn; OnDisable
 * unhooks the same delegates. The energy step also starts a countdown coroutine, which runs the
 * energy step again when a point falls due, so the two keep each other going. Gold can also count
 * up or down over several frames, starting from m_currGold, which is kept apart from the player's
 * own gold. The button handlers open popups and change no currency themselves.
 */
#include "game/screens/home/StatusLayerHandler.h"
#include "game/online/IAPService.h"

#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/services/Time.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/data/player/PlayerRecords.h"
#include "game/debug/MorvaCheatLayerHandler.h"
#include "game/online/UpdateService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/screens/home/DailyLoginLayerHandler.h"
#include "game/screens/home/HomeLookups.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/screens/shop/ShopLayerNewHandler.h"
#include "game/screens/shop/UINormalShopLayer.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/ui/Extensions.h"
#include "game/ui/GemTooltipHandler.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/ui/RefillToolTipHandler.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <cmath>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
using home::CurrentPlayer;

// Called after a label's text is set, because the constraint has to be worked out for the new
// text. It accepts a null label, so UpdateShards can pass on LabelUnder's result unchecked.
void Fit(const Ref<UILabel>& label)
{
    if (Alive(label))
        VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

void SetSlider(const Ref<VE::GameObject>& holder, float value)
{
    // The bar never drops below a tenth: 3 of 60 energy is 0.05 and is drawn as 0.1, while 30 of
    // 60 is drawn as 0.5. A value above the maximum, such as 70 of 60, stops at 1.0. The caller
    // must rule out a zero divisor before it gets here.
    if (Alive(holder))
        if (Ref<UISlider> slider = holder->GetComponent<UISlider>())
            slider->set_sliderValue(std::clamp(value, 0.1f, 1.0f));
}

// The cast drops the fraction toward zero, so 1234.9 is formatted as 1234. The value has to fit in
// 64 bits.
Ref<String> Amount(double value)
{
    return VantaExtensions::GeneralExtensions::Format(objrt::Box(static_cast<int64_t>(value)));
}

// " +1 in hh:mm:ss", or " +1 in mm:ss" under an hour; hours wrap at a day.
Ref<String> CountdownText(int32_t remaining)
{
    // Each unit is cut out of the total by division and remainder: 3725 seconds give s = 5, m = 62
    // % 60 = 2 and h = 1, shown as " +1 in 01:02:05". For 90000 seconds, 25 hours, h is 25 % 24 =
    // 1.
    const int32_t s = remaining % 60, m = remaining / 60 % 60, h = remaining / 3600 % 24;
    if (h >= 1)
        return objrt::fmt::Format(" +1 in {0:00}:{1:00}:{2:00}", objrt::Box(h), objrt::Box(m), objrt::Box(s));
    // With 754 seconds h is 0, so the text is " +1 in 12:34". The 00 format pads each part to two
    // digits, so 65 seconds read 01:05.
    return objrt::fmt::Format(" +1 in {0:00}:{1:00}", objrt::Box(m), objrt::Box(s));
}
}

// The base constructor runs first. The gem list starts out empty rather than null, and
// m_subscriptions is left unset until OnEnable fills it, which OnDisable relies on.
void StatusLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_pvpGemObjs = objrt::New<ObjectList>();
}

// Gives null both for an object that is not alive and for one without a label beneath it, so
// callers need a single test before they write text.
Ref<UILabel> StatusLayerHandler::LabelUnder(GameObjectRef obj)
{
    return Alive(obj) ? obj->GetComponentInChildren<UILabel>() : nullptr;
}

namespace
{
// The bar's subscriptions, in the order of its delegate array.
enum Subscription : int32_t
{
    // These values index the array that OnEnable fills and OnDisable reads, so both must use the
    // same name for the same event.
    kClaimAchievement,
    kGoingAchievement,
    kPlayerMaxLevel,
    kGiveResource,
    kUpdateGemData,
    kInboxRewardClaim,
    kDailyLoginClaim,
    kEvolveUnitComplete,
    kUnitSkillLevelUp,
    kShowRefillTooltip,
    kHideRefillTooltip,
    kPVEEnergyRestored,
    // Must stay last: its value, 12, is the length of the array. A new slot goes above it, and
    // OnEnable must then fill that slot before adding it to an event.
    kSubscriptionCount
};
}

// Twelve delegates serve seventeen events, since some handlers answer several of them. Each event
// added here needs its matching removal in OnDisable with the same slot. The events are static and
// outlive the layer, so one left behind would go on calling a disabled bar.
void StatusLayerHandler::OnEnable()
{
    using Self = StatusLayerHandler;
    auto make = [this](void (Self::*handler)(Args)) { return objrt::NewDelegate<UlviAction>(Ref<Self>(this), handler); };
    // The delegates are kept in a member, not in locals, so that OnDisable can hand back the very
    // objects that were added.
    m_subscriptions = objrt::Array<Ref<UlviAction>>::New(kSubscriptionCount);
    auto& s = *m_subscriptions;
    s[kClaimAchievement] = make(&Self::OnClaimAchievement);
    s[kGoingAchievement] = make(&Self::OnGoingAchievement);
    s[kPlayerMaxLevel] = make(&Self::OnPlayerMaxLevel);
    s[kGiveResource] = make(&Self::OnGiveResource);
    s[kUpdateGemData] = make(&Self::OnUpdateGemData);
    s[kInboxRewardClaim] = make(&Self::OnInboxRewardClaim);
    s[kDailyLoginClaim] = make(&Self::OnDailyLoginClaim);
    s[kEvolveUnitComplete] = make(&Self::OnEvolveUnitComplete);
    s[kUnitSkillLevelUp] = make(&Self::OnUnitSkillLevelUp);
    s[kShowRefillTooltip] = make(&Self::OnShowRefillTooltip);
    s[kHideRefillTooltip] = make(&Self::OnHideRefillTooltip);
    s[kPVEEnergyRestored] = make(&Self::OnPVEEnergyRestored);
    objrt::AddHandler(AchievementLayerHandler::S().OnAchievementClaim, s[kClaimAchievement]);
    objrt::AddHandler(AchievementLayerHandler::S().OnAchievementOnGoingClick, s[kGoingAchievement]);
    MorvaCheatLayerHandler::add_OnplayerMaxLevelEvent(s[kPlayerMaxLevel]);
    objrt::AddHandler(MorvaCheatLayerHandler::S().OnGiveResource, s[kGiveResource]);
    // A gem purchase's balance comes with the server's answer, before the shop says so.
    objrt::AddHandler(ShopLayerNewHandler::S().OnInAppPurchaseSuccess, s[kUpdateGemData]);
    // A kept purchase credited later, wherever the player is (no shop open to say so).
    IAPService::add_OnPurchaseDone(s[kUpdateGemData]);
    // The tutorial's gem gift adds gems or, failed, shows what the server kept.
    objrt::AddHandler(GachaScreenSceneHandler::S().OnTutorialGemClaimSuccessEvent, s[kUpdateGemData]);
    objrt::AddHandler(GachaScreenSceneHandler::S().OnTutorialGemClaimFailEvent, s[kUpdateGemData]);
    // A letter's claimed gifts (gold, gems, energy) show at once.
    objrt::AddHandler(InboxLetterDetailPopupHandler::S().OnInboxDetailClaimRewardsButtonClicked,
                      s[kInboxRewardClaim]);
    objrt::AddHandler(DailyLoginLayerHandler::S().OnDailyLoginClaim, s[kDailyLoginClaim]);
    // An evolution or a promotion spends gold, a skill level-up gold and materials.
    objrt::AddHandler(UIUnitSquad::S().OnEvolveUnitComplete, s[kEvolveUnitComplete]);
    objrt::AddHandler(UIUnitSquad::S().OnUnitSkillLevelUp, s[kUnitSkillLevelUp]);
    // A merchant purchase spends gold on the device, a refresh gems on the server.
    objrt::AddHandler(UINormalShopLayer::S().OnPurchaseSuccess, s[kGiveResource]);
    objrt::AddHandler(StatusLayerMorvaPopupTooltip::S().OnTooltipPressEvent, s[kShowRefillTooltip]);
    objrt::AddHandler(StatusLayerMorvaPopupTooltip::S().OnTooltipReleaseEvent, s[kHideRefillTooltip]);
    // Dragging off the bar hides the tooltip just as a release does, so the hide handler may run
    // twice for one press.
    objrt::AddHandler(StatusLayerMorvaPopupTooltip::S().OnTooltipDragEvent, s[kHideRefillTooltip]);
    objrt::AddHandler(ShopPopupHandler::S().OnEnergyRestored, s[kPVEEnergyRestored]);
    // Events raised while the layer was disabled did not reach it, so it catches up by reading
    // everything once.
    updateData();
}

void StatusLayerHandler::OnDisable()
{
    // Without a stored array nothing was added, so there is nothing to remove. This covers a
    // disable with no enable before it, and a second disable in a row.
    if (!m_subscriptions)
        return;
    auto& s = *m_subscriptions;
    objrt::RemoveHandler(AchievementLayerHandler::S().OnAchievementClaim, s[kClaimAchievement]);
    objrt::RemoveHandler(AchievementLayerHandler::S().OnAchievementOnGoingClick, s[kGoingAchievement]);
    MorvaCheatLayerHandler::remove_OnplayerMaxLevelEvent(s[kPlayerMaxLevel]);
    objrt::RemoveHandler(MorvaCheatLayerHandler::S().OnGiveResource, s[kGiveResource]);
    objrt::RemoveHandler(ShopLayerNewHandler::S().OnInAppPurchaseSuccess, s[kUpdateGemData]);
    IAPService::remove_OnPurchaseDone(s[kUpdateGemData]);
    objrt::RemoveHandler(GachaScreenSceneHandler::S().OnTutorialGemClaimSuccessEvent, s[kUpdateGemData]);
    objrt::RemoveHandler(GachaScreenSceneHandler::S().OnTutorialGemClaimFailEvent, s[kUpdateGemData]);
    objrt::RemoveHandler(InboxLetterDetailPopupHandler::S().OnInboxDetailClaimRewardsButtonClicked,
                         s[kInboxRewardClaim]);
    objrt::RemoveHandler(DailyLoginLayerHandler::S().OnDailyLoginClaim, s[kDailyLoginClaim]);
    objrt::RemoveHandler(UIUnitSquad::S().OnEvolveUnitComplete, s[kEvolveUnitComplete]);
    objrt::RemoveHandler(UIUnitSquad::S().OnUnitSkillLevelUp, s[kUnitSkillLevelUp]);
    objrt::RemoveHandler(UINormalShopLayer::S().OnPurchaseSuccess, s[kGiveResource]);
    objrt::RemoveHandler(StatusLayerMorvaPopupTooltip::S().OnTooltipPressEvent, s[kShowRefillTooltip]);
    objrt::RemoveHandler(StatusLayerMorvaPopupTooltip::S().OnTooltipReleaseEvent, s[kHideRefillTooltip]);
    objrt::RemoveHandler(StatusLayerMorvaPopupTooltip::S().OnTooltipDragEvent, s[kHideRefillTooltip]);
    objrt::RemoveHandler(ShopPopupHandler::S().OnEnergyRestored, s[kPVEEnergyRestored]);
    // Dropped only after the last removal, as the lines above still read from it. The null marks
    // the layer as unsubscribed.
    m_subscriptions = nullptr;
}

// Refreshes on return only, not on the way out. Energy may have refilled during the pause, and the
// refresh also replaces the countdown with one based on the current remaining time.
void StatusLayerHandler::OnApplicationPause(bool paused)
{
    if (!paused)
        updateData();
}

// Chooses which corner panels are visible and refreshes the values. It may be called again to
// change the layout.
void StatusLayerHandler::init(bool isTopLeft, bool isTopCenter, bool isTopRight)
{
    m_isTopLeft = isTopLeft;
    m_isTopCenter = isTopCenter;
    m_isTopRight = isTopRight;
    // The arena gems start dark; UpdateArenaGems lights them once the arena data has been read.
    // The list itself may be null, hence the test inside the loop condition.
    for (int32_t i = 0; m_pvpGemObjs && i < m_pvpGemObjs->get_Count(); ++i)
        if (GameObjectRef gem = m_pvpGemObjs->get_Item(i); Alive(gem))
            gem->SetActive(false);
    updateData();
    if (Alive(m_anchorObjTopLeft))
        m_anchorObjTopLeft->SetActive(isTopLeft);
    if (Alive(m_anchorObjTopRight))
        m_anchorObjTopRight->SetActive(isTopRight);
}

void StatusLayerHandler::updateData()
{
    // The steps below use CurrentPlayer() without testing it, so this check guards them all. Code
    // that calls a single step directly, as OnUpdateGemData and EnergyCountdown do, has to make
    // the same check first.
    if (!CurrentPlayer())
        return;
    ++m_refreshes;
    UpdateNameAndTitle();
    UpdateGems();
    UpdateGold();
    UpdateLevelAndExp();
    UpdateEnergy();
    UpdateShards();
}

void StatusLayerHandler::UpdateNameAndTitle()
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (Alive(m_playerNameLabel))
    {
        // A player without a name gets an empty text instead of a null one.
        m_playerNameLabel->set_text(player->name ? player->name : String::Empty());
        Fit(m_playerNameLabel);
    }
    if (Alive(m_playerTitleLabel))
    {
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_playerTitleLabel, String::NewUtf8("PLAYER_TITLE_TEXT"),
                                                              false, nullptr);
        Fit(m_playerTitleLabel);
    }
}

void StatusLayerHandler::UpdateGems()
{
    if (Ref<UILabel> label = LabelUnder(m_diamondBarObj))
    {
        label->set_text(Amount(CurrentPlayer()->get_premium_currency()));
        Fit(label);
    }
}

void StatusLayerHandler::UpdateGold()
{
    if (Ref<UILabel> label = LabelUnder(m_goldBarObj))
    {
        label->set_text(Amount(CurrentPlayer()->GetGold()));
        Fit(label);
    }
}

void StatusLayerHandler::UpdateLevelAndExp()
{
    Ref<GamePlayer> player = CurrentPlayer();
    // A next-level requirement of 0 leaves the bar as it was and avoids dividing by zero.
    // Otherwise 250 experience out of 1000 fills it to 0.25.
    const uint32_t next = player->GetNextLevelExp();
    if (next > 0)
        SetSlider(m_expProgressBarObj, static_cast<float>(player->get_exp()) / static_cast<float>(next));
    if (Alive(m_playerLevelValueLabel))
    {
        m_playerLevelValueLabel->set_text(objrt::Box(player->GetCurrentLevel())->ToString());
        Fit(m_playerLevelValueLabel);
    }
}

// Reads the energy resource again on each call, since the player may have a different one by now,
// then starts a new countdown on it. Without an energy resource the label and the bar keep what
// they show.
void StatusLayerHandler::UpdateEnergy()
{
    m_energyTable = CurrentPlayer()->GetTimeBasedResource(String::NewUtf8(GameConstant::KEY_ENERGY));
    if (!m_energyTable)
        return;
    // Both numbers lose their fraction before they are shown or divided, so a value of 5.8 with a
    // maximum of 60 reads 5/60 and the label agrees with the bar.
    const int64_t value = static_cast<int64_t>(m_energyTable->get_Value());
    const int64_t maximum = static_cast<int64_t>(m_energyTable->max_value);
    if (Alive(m_playerStaminaValueLabel))
    {
        m_playerStaminaValueLabel->set_text(objrt::fmt::Format("{0}/{1}", objrt::Box(value), objrt::Box(maximum)));
        Fit(m_playerStaminaValueLabel);
    }
    if (maximum > 0)
        SetSlider(m_staminaProgressBarObj, static_cast<float>(value) / static_cast<float>(maximum));
    // One countdown at a time.
    if (m_countdownTask && m_countdownTask->get_Running())
        m_countdownTask->Kill();
    // Started after the old task is killed, otherwise two loops would write to the same time
    // label.
    m_countdownTask = VantaExtensions::CoroutineExtensions::StartTask(this, EnergyCountdown());
}

// Fits the label only while the bar object is itself switched on; no text is written here.
void StatusLayerHandler::UpdateShards()
{
    if (Alive(m_shardBarObj) && m_shardBarObj->get_activeSelf())
        Fit(LabelUnder(m_shardBarObj));
}

// Shows the time to the next point, updating about once a second, and hands over to UpdateEnergy
// when the point is due. UpdateEnergy starts a successor and may kill this very task, so each call
// to it is followed by co_return and nothing else.
objrt::Coro StatusLayerHandler::EnergyCountdown()
{
    // A local reference, so this run stays with the resource it started on even if m_energyTable
    // is replaced meanwhile.
    Ref<TimeBasedResource> energy = m_energyTable;
    if (!energy)
        co_return;
    int32_t remaining = energy->GetRemainingTime();
    if (Alive(m_playerStaminaRefillTimeLabel))
        m_playerStaminaRefillTimeLabel->get_gameObject()->SetActive(true);
    for (;;)
    {
        if (remaining < 1)
        {
            // Only -1 stands for full energy. A remaining time of 0 leaves the text alone, because
            // the refresh below is about to replace it.
            if (remaining == -1 && Alive(m_playerStaminaRefillTimeLabel))
            {
                m_playerStaminaRefillTimeLabel->set_text(LocalizationService::GetLocalizedTextOr(
                    "FULL_ENERGY_TEXT", "Full Energy", m_playerStaminaRefillTimeLabel->get_gameObject()));
                Fit(m_playerStaminaRefillTimeLabel);
            }
            // Waits a frame before the restart. Without this pause, full energy would lead from
            // UpdateEnergy to a new countdown and straight back again with no frame in between.
            // With it, the full state is read again frame by frame, so spent energy soon brings
            // the countdown back.
            co_yield nullptr;
            if (CurrentPlayer())
                UpdateEnergy();
            co_return;
        }
        if (Alive(m_playerStaminaRefillTimeLabel))
        {
            m_playerStaminaRefillTimeLabel->set_text(CountdownText(remaining));
            Fit(m_playerStaminaRefillTimeLabel);
        }
        co_yield objrt::New<VE::WaitForSeconds>(1.0f);
        // The point has come due.
        if (remaining <= 1)
        {
            if (CurrentPlayer())
                UpdateEnergy();
            co_return;
        }
        // Asks the resource again instead of subtracting one, so late frames do not add up to an
        // error. From 3 the readings normally go 3, 2, 1; after the wait at 1 the branch above
        // refreshes. A reading that jumps to 0 is caught at the top of the loop.
        remaining = energy->GetRemainingTime();
    }
}

// Also sets the number from which the next smooth count starts, even when there is no label to
// write to. UpdateGold does not touch m_currGold, so that starting point comes only from here or
// from an earlier smooth call.
void StatusLayerHandler::SetGoldImmediately(int32_t gold)
{
    if (Ref<UILabel> label = LabelUnder(m_goldBarObj))
        label->set_text(Amount(gold));
    m_currGold = gold;
}

Ref<UlviBase::Task> StatusLayerHandler::SetGoldSmoothly(int32_t gold, bool offset)
{
    // The old m_currGold is passed by value as the starting point, so the task has to be created
    // before the member moves on.
    Ref<UlviBase::Task> task =
        UlviBase::Task::Create(UpdateGoldToCoroutine(LabelUnder(m_goldBarObj), m_currGold, gold, offset, nullptr), true);
    // Moves to the target at once, not when the count ends. With 100 stored, two calls of +50 in a
    // row aim at 150 and then 200, even if the first is still counting.
    m_currGold = offset ? m_currGold + gold : gold;
    return task;
}

// Like SetGoldSmoothly, but for a label the caller picks and with an optional callback at the end.
// It shares m_currGold with the gold bar, so a count on another label also shifts the bar's next
// starting point.
Ref<UlviBase::Task> StatusLayerHandler::SetGoldSmoothlySelectedLabel(Ref<UILabel> label, int32_t gold, bool offset,
                                                                    Ref<UlviAction> callback)
{
    Ref<UlviBase::Task> task = UlviBase::Task::Create(UpdateGoldToCoroutine(label, m_currGold, gold, offset, callback), true);
    m_currGold = offset ? m_currGold + gold : gold;
    return task;
}

// Takes all it needs as parameters and touches no member, so several counts do not disturb each
// other's numbers. If the label is null or goes away, the count still runs to its end and the
// callback is still raised.
objrt::Coro StatusLayerHandler::UpdateGoldToCoroutine(Ref<UILabel> TargetGoldLabel, double currentGold, int32_t gold,
                                                      bool offset, Ref<UlviAction> callback)
{
    // With offset, gold is a change: 200 and -50 aim at 150. Without it, gold is the new total
    // itself.
    const double target = offset ? currentGold + gold : gold;
    const double delta = target - currentGold;
    // Capturing by reference works because the callback is a coroutine parameter, which lives in
    // the coroutine's frame across each yield. Listeners receive an empty argument array, not
    // null.
    auto finish = [&callback] {
        if (callback)
            VantaExtensions::DelegateExtensions::InvokeEvent(callback, objrt::Array<Ref<System::Object>>::New(0));
    };
    // Nothing to count, so the callback runs without waiting a frame and the label is not written.
    // This also rules out a zero delta for the sign test in the loop.
    if (std::fabs(delta) < 0.001)
    {
        finish();
        co_return;
    }
    for (;;)
    {
        // The step is a share of the whole distance, so a large change takes about a sixth of a
        // second whatever its size. From 100 to 700 with frames of 0.02 s, each step is 600 * 0.02
        // * 6 = 72.
        double step = delta * VE::Time::get_deltaTime() * 6.0;
        // Small changes move by at least one whole coin a frame: a delta of 5 would give steps of
        // 0.6, which become 1. It also keeps the loop moving when the frame time is 0.
        if (std::fabs(step) < 1.0)
            step = delta > 0 ? 1.0 : -1.0;
        // Steps only while more than one step is left, so the count cannot overshoot in either
        // direction. In the 100 to 700 case eight steps reach 676; the remaining 24 is less than
        // 72, so the exact target is written next.
        if (std::fabs(target - currentGold) > std::fabs(step))
        {
            currentGold += step;
            if (Alive(TargetGoldLabel))
                TargetGoldLabel->set_text(Amount(std::trunc(currentGold)));
            co_yield nullptr;
            continue;
        }
        if (Alive(TargetGoldLabel))
            TargetGoldLabel->set_text(Amount(std::trunc(target)));
        // Leaves the final amount on screen for a frame before the callback runs.
        co_yield nullptr;
        finish();
        co_return;
    }
}

// Uses the player's arena data if it is already there; otherwise it waits for the arena entry to
// finish and reads again. The second read may still give null, which UpdateArenaGems accepts by
// leaving the gems as they are.
objrt::Coro StatusLayerHandler::GetPvpData()
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        co_return;
    m_pvpData = player->GetPVPData(String::NewUtf8("pvp_main")).As<PVPData>();
    if (!m_pvpData)
    {
        co_yield VantaExtensions::CoroutineExtensions::StartTask(
            this, UlviBase::Service::Get<UpdateService>()->EnterMainArenaCoroutine())->get_UntilDone();
        m_pvpData = player->GetPVPData(String::NewUtf8("pvp_main")).As<PVPData>();
    }
    UpdateArenaGems();
}

void StatusLayerHandler::UpdateArenaGems()
{
    if (!m_pvpData || !m_pvpGemObjs)
        return;
    // All gems go dark first, so a lower count than last time leaves none lit by mistake.
    for (int32_t i = 0; i < m_pvpGemObjs->get_Count(); ++i)
        if (GameObjectRef gem = m_pvpGemObjs->get_Item(i); Alive(gem))
            gem->SetActive(false);
    const int32_t shown = m_pvpData->arena_energy ? m_pvpData->arena_energy->current_arena_energy : 0;
    // Lights the gems from the front, limited by the list: an energy of 7 with 5 gem objects
    // lights 5, and 0 lights none.
    for (int32_t i = 0; i < std::min(shown, m_pvpGemObjs->get_Count()); ++i)
        if (GameObjectRef gem = m_pvpGemObjs->get_Item(i); Alive(gem))
            gem->SetActive(true);
}

void StatusLayerHandler::OnIncreaseStaminaClicked()
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return;
    Ref<PopupService> popups = Popups();
    // A refill is offered only below the maximum; at or above it the player gets the notice that
    // energy is full. The delegate passed with the offer only redraws the bar.
    if (player->GetCurrentEnergy() < player->GetMaxEnergy())
    {
        Ref<VE::GameObject> owner = get_gameObject();
        popups->ShowShopConfirmPopup(
            ShopPopupType::Energy, SqlText::LoadSqlText(String::NewUtf8("POPUP_CONVERT_ENERGY_TITLE"), owner),
            SqlText::LoadSqlText(String::NewUtf8("POPUP_CONVERT_ENERGY_MESSAGE"), owner), String::NewUtf8("50"),
            String::NewUtf8("OnYesClicked"),
            objrt::NewDelegate<UlviAction>(Ref<StatusLayerHandler>(this), &StatusLayerHandler::OnRefresh),
            String::NewUtf8("OnNoClicked"), nullptr, 0, 0);
        return;
    }
    popups->ShowGeneralInfoPopup(String::NewUtf8("POPUP_PURCHASE_UNSUCCESSFUL_TEXT"), String::NewUtf8("SHOP_ENERGY_FULL_TEXT"),
                                 String::Empty(), true, nullptr, true);
}

void StatusLayerHandler::OnIncreaseDiamondClicked()
{
    Popups()->ShowShopUIPopup();
}

void StatusLayerHandler::ConvertOrRefuse(const char* titleKey, bool gold)
{
    Ref<PopupService> popups = Popups();
    Ref<GamePlayer> player = CurrentPlayer();
    Ref<GemConversionData> conversions = player ? player->gem_conversion : nullptr;
    // The order matters: the daily limit is asked of the conversion data, so its absence has to be
    // settled first. Having no player counts as having no data and gives the same notice.
    const char* message = !conversions                                  ? "POPUP_CONVERT_VIP_REQ"
                          : conversions->HasConvertLimitReachForTheDay() ? "POPUP_CONVERT_LIMIT"
                                                                         : nullptr;
    if (message)
    {
        popups->ShowGeneralInfoPopup(String::NewUtf8(titleKey), String::NewUtf8(message), String::NewUtf8("OK"), true,
                                     nullptr, true);
        return;
    }
    if (gold)
        popups->ShowConvertGoldPopup();
    else
        popups->ShowConvertShardPopup();
}

// OnGoingAchievement calls this as well, so the converter or a refusal can also appear without a
// press of the gold button.
void StatusLayerHandler::OnConvertGoldClicked()
{
    ConvertOrRefuse("POPUP_CONVERT_GOLD_TITLE", true);
}

void StatusLayerHandler::OnConvertShardClicked()
{
    ConvertOrRefuse("POPUP_CONVERT_SHARD_TITLE", false);
}

objrt::Coro StatusLayerHandler::ShowGemTooltipLater()
{
    // The short delay lets OnGemReleased cancel a quick tap before the tooltip appears. Player and
    // tooltip are fetched only after the wait, because either may have changed by then.
    co_yield objrt::New<VE::WaitForSeconds>(0.1f);
    Ref<GamePlayer> player = CurrentPlayer();
    Ref<GemTooltipHandler> tooltip = Popups()->get_GemTooltipPopup();
    if (player && tooltip)
        tooltip->Init(objrt::Box(player->get_primary_currency_purchased())->ToString(),
                      objrt::Box(player->get_primary_currency_free())->ToString());
}

void StatusLayerHandler::OnGemPressed()
{
    StartCoroutine(ShowGemTooltipLater());
}

void StatusLayerHandler::OnGemReleased()
{
    // Cancels a tooltip that is still waiting out its delay; one already on screen is destroyed
    // below.
    StopAllCoroutines();
    if (m_countdownTask && m_countdownTask->get_Running())
        m_countdownTask->Kill();
    if (GameObjectRef tooltip = Popups()->get_GemToolTtipObject(); Alive(tooltip))
        VE::Object::Destroy(tooltip);
}

void StatusLayerHandler::OnRefresh(Args)
{
    updateData();
}

void StatusLayerHandler::OnGoingAchievement(Args args)
{
    // The gold converter's achievement (TimeUseMidas).
    if (args && args->Length() > 1 && (*args)[1] && objrt::Unbox<int32_t>((*args)[1]) == 38)
        OnConvertGoldClicked();
}

// Redraws the gems alone, so a purchase does not restart the energy countdown. The player check is
// needed because purchase results may arrive at a time when there is none.
void StatusLayerHandler::OnUpdateGemData(Args)
{
    if (CurrentPlayer())
        UpdateGems();
}

void StatusLayerHandler::OnShowRefillTooltip(Args)
{
    if (Ref<RefillToolTipHandler> tooltip = Popups()->get_RefillTooltipPopup())
        tooltip->ShowToolTip();
}

void StatusLayerHandler::OnHideRefillTooltip(Args)
{
    Ref<PopupService> popups = Popups();
    if (Ref<RefillToolTipHandler> tooltip = popups->get_RefillTooltipPopup())
        tooltip->HideToolTip();
    // Hidden first, then its object is destroyed. The Alive test makes a second call, such as a
    // drag followed by the release, pass over an object that is already gone.
    if (GameObjectRef tooltip = popups->get_RefillTooltipObject(); Alive(tooltip))
        VE::Object::Destroy(tooltip);
}
}

using namespace objrt::attrs;

// Makes the class known to the object runtime under these names. A renamed member needs its text
// changed here too, since the compiler checks the pointer but not the string.
OBJRT_REGISTER(game::StatusLayerHandler, "", "StatusLayerHandler")
{
    using T = game::StatusLayerHandler;
    c.Ctor(&T::ctor);
    c.Field("m_anchorObjTopCenter", &T::m_anchorObjTopCenter, Public);
    c.Field("m_anchorObjTopLeft", &T::m_anchorObjTopLeft, Public);
    c.Field("m_anchorObjTopRight", &T::m_anchorObjTopRight, Public);
    c.Field("m_playerNameLabel", &T::m_playerNameLabel, Public);
    c.Field("m_playerTitleLabel", &T::m_playerTitleLabel, Public);
    c.Field("m_playerLevelValueLabel", &T::m_playerLevelValueLabel, Public);
    c.Field("m_playerXpValueLabel", &T::m_playerXpValueLabel, Public);
    c.Field("m_playerStaminaValueLabel", &T::m_playerStaminaValueLabel, Public);
    c.Field("m_playerStaminaRefillTimeLabel", &T::m_playerStaminaRefillTimeLabel, Public);
    c.Field("m_staminaProgressBarObj", &T::m_staminaProgressBarObj, Public);
    c.Field("m_diamondBarObj", &T::m_diamondBarObj, Public);
    c.Field("m_goldBarObj", &T::m_goldBarObj, Public);
    c.Field("m_expProgressBarObj", &T::m_expProgressBarObj, Public);
    // The access flags belong to this registration and can differ from C++: m_energyTable is
    // public in the class but Private here. NotSerialized marks the state the layer builds while
    // running, such as the countdown task and the delegates.
    c.Field("m_energyTable", &T::m_energyTable, Private | NotSerialized);
    c.Field("m_pvpEnergyTable", &T::m_pvpEnergyTable, Private | NotSerialized);
    c.Field("m_shardBarObj", &T::m_shardBarObj, Public);
    c.Field("m_goldPlusButton", &T::m_goldPlusButton, Public);
    c.Field("m_pvpGemObjs", &T::m_pvpGemObjs, Public);
    c.Field("m_pvpData", &T::m_pvpData, Private | NotSerialized);
    c.Field("m_currGold", &T::m_currGold, Private | NotSerialized);
    c.Field("m_currBattleEnergy", &T::m_currBattleEnergy, Private | NotSerialized);
    c.Field("m_isTopLeft", &T::m_isTopLeft, Private | NotSerialized);
    c.Field("m_isTopCenter", &T::m_isTopCenter, Private | NotSerialized);
    c.Field("m_isTopRight", &T::m_isTopRight, Private | NotSerialized);
    c.Field("m_refreshes", &T::m_refreshes, Private | NotSerialized);
    c.Field("m_countdownTask", &T::m_countdownTask, Private | NotSerialized);
    c.Field("m_subscriptions", &T::m_subscriptions, Private | NotSerialized);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnApplicationPause", &T::OnApplicationPause, Private);
    c.Method("init", &T::init, Public);
    c.Method("updateData", &T::updateData, Public);
    // Read-only: the null stands in the setter's place. The getter returns m_goldPlusButton.
    c.Property("GetGoldConverterButton", &T::get_GetGoldConverterButton, nullptr, Public);
    c.Method("SetGoldImmediately", &T::SetGoldImmediately, Public);
    c.Method("SetGoldSmoothly", &T::SetGoldSmoothly, Public);
    c.Method("SetGoldSmoothlySelectedLabel", &T::SetGoldSmoothlySelectedLabel, Public);
    c.Method("GetPvpData", &T::GetPvpData, Public);
    c.Method("OnIncreaseStaminaClicked", &T::OnIncreaseStaminaClicked, Public);
    c.Method("OnIncreaseDiamondClicked", &T::OnIncreaseDiamondClicked, Public);
    c.Method("OnConvertGoldClicked", &T::OnConvertGoldClicked, Public);
    c.Method("OnConvertShardClicked", &T::OnConvertShardClicked, Public);
    c.Method("OnGemPressed", &T::OnGemPressed, Public);
    c.Method("OnGemReleased", &T::OnGemReleased, Public);
    c.Method("OnRefresh", &T::OnRefresh, Private);
    c.Method("OnClaimAchievement", &T::OnClaimAchievement, Private);
    c.Method("OnPlayerMaxLevel", &T::OnPlayerMaxLevel, Private);
    c.Method("OnGiveResource", &T::OnGiveResource, Private);
    c.Method("OnInboxRewardClaim", &T::OnInboxRewardClaim, Private);
    c.Method("OnDailyLoginClaim", &T::OnDailyLoginClaim, Private);
    c.Method("OnEvolveUnitComplete", &T::OnEvolveUnitComplete, Private);
    c.Method("OnUnitSkillLevelUp", &T::OnUnitSkillLevelUp, Private);
    c.Method("OnPVEEnergyRestored", &T::OnPVEEnergyRestored, Private);
    c.Method("OnGoingAchievement", &T::OnGoingAchievement, Private);
    c.Method("OnUpdateGemData", &T::OnUpdateGemData, Private);
    c.Method("OnShowRefillTooltip", &T::OnShowRefillTooltip, Private);
    c.Method("OnHideRefillTooltip", &T::OnHideRefillTooltip, Private);
}
