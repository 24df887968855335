/*
 * Runs the arena battle's HUD on top of the inherited battle menu. Its enable and disable hooks
 * add and remove handlers on two static task signals: one says the units are ready and leads to
 * Init, the other says the battle is over. Init fills the labels and the avatar row from the
 * player's stored arena records and the battle manager's unit map, then starts a coroutine that
 * takes one second at a time off m_duration. The flags m_counting and m_battleEnd are shared by
 * Init, the coroutine, the tick and the end handler, and between them decide whether the clock
 * still runs.
 */
#include "game/battle/hud/UIPVPStatus.h"
#include "game/ui/GUIMenuSlide.h"

#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PVPControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/battle/tasks/PVPStateTasks.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const std::string& text)
{
    return String::NewUtf8(text);
}

void Show(const Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        VantaExtensions::GeneralExtensions::SetLocalizedText(label, Text(text), true, nullptr);
}

// Finds a component on the battle manager's object. The result is null when the battle service is
// absent or the manager is missing or destroyed, so callers test it with Alive before use.
template <class C> Ref<C> OnBattleManager()
{
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    Ref<VE::GameObject> manager = battle ? battle->get_battleManager() : nullptr;
    return Alive(manager) ? manager->GetComponent<C>() : nullptr;
}
}

void UIPVPStatus::ctor()
{
    BattleMenuHandler::ctor();
    // Gives get_duration the full 99 seconds before Init has run; Init sets the same value again.
    m_duration = PVP_DURATION_SEC;
}

// The arena HUD starts on its own: the battle control and the auto and fast-forward buttons
// switched off. The menu and combo-info buttons stay as the prefab has them (the arena's
// flow never switches them on again, so the quest HUD's start would leave them off).
void UIPVPStatus::Start()
{
    m_battleControl = OnBattleManager<BattleControl>();
    enableAutoButton(false);
    enableFastForwardButton(false);
}

void UIPVPStatus::OnEnable()
{
    BattleMenuHandler::OnEnable();
    // The delegates are made on the first enable and kept, so a later disable removes the same
    // objects that were added and a second enable reuses them.
    if (!m_onBattleEnd)
    {
        m_onBattleEnd = objrt::NewDelegate<UlviAction>(this, &UIPVPStatus::OnBattleEnd);
        m_onUnitsReady = objrt::NewDelegate<UlviAction>(this, &UIPVPStatus::OnUnitInitComplete);
    }
    // The signals are reached through static state that does not belong to this component, so a
    // handler left on them would go on being called for a disabled HUD. OnDisable has to mirror
    // these two lines.
    objrt::AddHandler(PVPCombatFlowStateTask::S().OnBattleEnd, m_onBattleEnd);
    objrt::AddHandler(EnteringArenaStateTask::S().OnUnitInitComplete, m_onUnitsReady);
}

void UIPVPStatus::OnDisable()
{
    BattleMenuHandler::OnDisable();
    if (!m_onBattleEnd)
        return;
    objrt::RemoveHandler(PVPCombatFlowStateTask::S().OnBattleEnd, m_onBattleEnd);
    objrt::RemoveHandler(EnteringArenaStateTask::S().OnUnitInitComplete, m_onUnitsReady);
}

void UIPVPStatus::OnUnitInitComplete(Ref<objrt::Array<Ref<System::Object>>>)
{
    // A managed exception from Init ends here as a log entry and does not travel back into the
    // signal that raised the call. Init sets m_counting near its end, so after an earlier failure
    // a further call is not turned away.
    try
    {
        Init();
    }
    catch (const objrt::ManagedException& e)
    {
        Ref<System::Object> error = e.Object();
        VE::Debug::LogError(Text("OnUnitInitComplete exception = " + (error ? objrt::ToUtf8(error->ToString()) : std::string())));
    }
}

void UIPVPStatus::Init()
{
    // A second call while the clock runs does nothing. Without this test another countdownFlow
    // would start and the limit would drop by two every second.
    if (m_counting)
        return;
    m_duration = PVP_DURATION_SEC;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (Ref<PVPData> mine = player ? player->GetPVPData(Text(GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>() : nullptr)
    {
        Show(m_labelPlayerName, player->name ? objrt::ToUtf8(player->name) : std::string());
        // An arena_point of 1500 reads "ABP: 1500". With no stored record the three player labels
        // keep what they showed before.
        Show(m_labelPlayerABP, "ABP: " + std::to_string(mine->arena_point));
        Show(m_labelPlayerRank, mine->arena_ranking_name ? objrt::ToUtf8(mine->arena_ranking_name) : std::string());
    }
    if (Ref<PVPBattleDetail> battle =
            player ? player->GetPVPData(Text(GameConstant::KEY_PVP_BATTLE_DATA)).As<PVPBattleDetail>() : nullptr)
    {
        Show(m_labelEnemyName, battle->opponent_name ? objrt::ToUtf8(battle->opponent_name) : std::string());
        Show(m_labelEnemyABP, "ABP: " + std::to_string(battle->opponent_arena_point));
        Show(m_labelEnemyRank, battle->opponent_rank ? objrt::ToUtf8(battle->opponent_rank) : std::string());
    }
    // The lookup runs when the field holds no live handler; one already assigned is used as it is.
    if (!Alive(m_unitHandler))
        m_unitHandler = OnBattleManager<BattleUnitHandler>();
    Ref<BattleUnitHandler::UnitMap> map = Alive(m_unitHandler) ? m_unitHandler->get_playerUnitsMap() : nullptr;
    if (map && map->get_Count() > 0)
    {
        // The row is built by the battle HUD: a button per unit at positions 0 to 5
        // (others have no button and leave no gap), centred, position 0 on the right.
        auto units = objrt::New<Units>();
        // Units at keys 0, 2 and 7 give a list of two, yet the loop further down still asks for
        // buttons by the map's own keys, 0 and 2, and not by place in the list.
        for (auto entry : *map)
            if (entry.key >= 0 && entry.key <= 5 && Alive(entry.value))
                units->Add(entry.value);
        // The row call comes before the loop, which fetches the buttons by slot and hands them
        // their unit's data.
        initPlayerAvatars(units);
        for (int32_t slot = 0; slot <= 5; ++slot)
        {
            Ref<VE::GameObject> unit;
            if (!map->TryGetValue(slot, unit) || !Alive(unit))
                continue;
            if (Ref<PlayerAvatarPushButtonHandler> button = getPlayerAvatarPushButtonHandler(slot); Alive(button))
                button->initPVP(unit->GetComponent<BattleUnitData>(), m_avatarScaleInfo, m_avatarScaleEaseType);
        }
    }
    enableFastForwardButton(false);
    enableAutoButton(false);
    // Set before the coroutine starts, because countdownFlow tests it on entry and would end
    // without a single tick if it were still false.
    m_counting = true;
    StartCoroutine(countdownFlow());
}

// Waits a second, then ticks, until either flag stops it. Starting from 99 it makes 99 ticks, the
// last of which sets m_battleEnd and so ends the loop.
objrt::Coro UIPVPStatus::countdownFlow()
{
    while (m_counting && !m_battleEnd)
    {
        co_yield objrt::New<VE::WaitForSeconds>(1.0f);
        // OnBattleEnd can clear m_counting during the wait, so the flag is read again; otherwise
        // one more second would come off after the battle was over.
        if (m_counting)
            PVPTimerCountdown();
    }
}

// Takes one second off and writes the label. The first value shown is 98, a second after Init; the
// tick from 1 to 0 also reports the time-out.
void UIPVPStatus::PVPTimerCountdown()
{
    if (m_battleEnd)
        return;
    m_duration -= 1;
    if (m_duration <= 0)
    {
        m_duration = 0;
        // Set before the controller is told, so a call that comes back into this method during
        // PVPTimeout returns at the top and the time-out is not reported twice.
        m_battleEnd = true;
        if (!Alive(m_pvpControl))
            m_pvpControl = OnBattleManager<PVPControl>();
        if (Alive(m_pvpControl))
            m_pvpControl->PVPTimeout();
    }
    if (Alive(m_labelTimer))
        m_labelTimer->set_text(Text(std::to_string(m_duration)));
}

void UIPVPStatus::OnBattleEnd(Ref<objrt::Array<Ref<System::Object>>>)
{
    // Either flag ends the loop; clearing m_counting also skips the tick of a wait that is already
    // under way.
    m_battleEnd = true;
    m_counting = false;
}

namespace
{
// Slides a bar in or out when it is not there yet. A request made while the bar is moving is
// dropped, not queued, and asking for the state it already has does nothing.
void SlideBar(const Ref<VE::GameObject>& bar, bool in)
{
    if (!Alive(bar))
        return;
    Ref<GUIMenuSlide> slide = bar->GetComponent<GUIMenuSlide>();
    if (!Alive(slide) || slide->IsSliding())
        return;
    if (in && slide->IsHiding())
        slide->DoSlideIn(0.0f);
    else if (!in && !slide->IsHiding())
        slide->DoSlideOut(0.0f);
}
}

void UIPVPStatus::hideUI()
{
    SlideBar(m_bottomBar, false);
    SlideBar(m_topBar, false);
}

void UIPVPStatus::showUI()
{
    SlideBar(m_bottomBar, true);
    SlideBar(m_topBar, true);
}

// Opens the quit menu and leaves m_counting alone, so this handler itself does not hold the clock.
void UIPVPStatus::OnPauseButtonClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowBattleQuitMenuLayer();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPStatus, "", "UIPVPStatus")
{
    using T = game::UIPVPStatus;
    c.Field("m_pvpControl", &T::m_pvpControl, Public);
    c.Field("m_unitHandler", &T::m_unitHandler, Public);
    c.Field("m_labelPlayerName", &T::m_labelPlayerName, Public);
    c.Field("m_labelPlayerABP", &T::m_labelPlayerABP, Public);
    c.Field("m_labelPlayerRank", &T::m_labelPlayerRank, Public);
    c.Field("m_labelEnemyName", &T::m_labelEnemyName, Public);
    c.Field("m_labelEnemyABP", &T::m_labelEnemyABP, Public);
    c.Field("m_labelEnemyRank", &T::m_labelEnemyRank, Public);
    c.Field("m_labelTimer", &T::m_labelTimer, Public);
    // The clock's state and the delegates belong to one running battle, so they are marked
    // NotSerialized, unlike the label and handler fields above.
    c.Field("m_duration", &T::m_duration, Private | NotSerialized);
    c.Field("m_battleEnd", &T::m_battleEnd, Private | NotSerialized);
    c.Field("m_counting", &T::m_counting, Private | NotSerialized);
    c.Field("m_onBattleEnd", &T::m_onBattleEnd, Private | NotSerialized);
    c.Field("m_onUnitsReady", &T::m_onUnitsReady, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("PVPTimerCountdown", &T::PVPTimerCountdown, Public);
    c.Method("countdownFlow", &T::countdownFlow, Public);
    c.Method("OnBattleEnd", &T::OnBattleEnd, Public);
    c.Method("OnUnitInitComplete", &T::OnUnitInitComplete, Public);
    c.Method("OnPauseButtonClicked", &T::OnPauseButtonClicked, Public);
    c.Method("hideUI", &T::hideUI, Public | Virtual);
    c.Method("showUI", &T::showUI, Public | Virtual);
}
