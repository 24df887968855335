#include "game/battle/hud/UIPVPStatus.h"

#include "api/YieldInstructions.h"
#include "game/base/Service.h"
#include "game/battle/control/PVPControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/tasks/PVPStateTasks.h"
#include "game/widgets/UILabel.h"

#include <string>

namespace game
{
using objrt::Ref;

void UIPVPStatus::ctor()
{
    BattleMenuHandler::ctor();
    m_duration = kTimeLimit;
}

void UIPVPStatus::OnEnable()
{
    BattleMenuHandler::OnEnable();
    if (!m_onBattleEnd)
    {
        m_onBattleEnd = objrt::NewDelegate<UlviAction>(this, &UIPVPStatus::OnBattleEnd);
        m_onUnitsReady = objrt::NewDelegate<UlviAction>(this, &UIPVPStatus::OnUnitsReady);
    }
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

void UIPVPStatus::OnUnitsReady(Ref<objrt::Array<Ref<System::Object>>>)
{
    if (m_counting)
        return;
    m_counting = true;
    StartCoroutine(countdownFlow());
}

objrt::Coro UIPVPStatus::countdownFlow()
{
    while (m_counting && !m_timedOut)
    {
        co_yield objrt::New<VantaEngine::WaitForSeconds>(1.0f);
        if (m_counting)
            PVPTimerCountdown();
    }
}

void UIPVPStatus::PVPTimerCountdown()
{
    if (m_timedOut)
        return;
    m_duration -= 1;
    if (m_duration <= 0)
        m_duration = 0;
    if (m_timerLabel)
        m_timerLabel->set_text(System::String::NewUtf8(std::to_string(m_duration).c_str()));
    if (m_duration > 0)
        return;
    m_timedOut = true;
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    Ref<VantaEngine::GameObject> manager = battle ? battle->get_battleManager() : nullptr;
    if (Ref<PVPControl> arena = manager ? manager->GetComponent<PVPControl>() : nullptr)
        arena->PVPTimeout();
}

void UIPVPStatus::OnBattleEnd(Ref<objrt::Array<Ref<System::Object>>>)
{
    m_counting = false;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPStatus, "", "UIPVPStatus")
{
    using T = game::UIPVPStatus;
    c.Field("m_duration", &T::m_duration, Private | NotSerialized);
    c.Field("m_timerLabel", &T::m_timerLabel, Public);
    c.Field("m_timedOut", &T::m_timedOut, Private | NotSerialized);
    c.Field("m_counting", &T::m_counting, Private | NotSerialized);
    c.Field("m_onBattleEnd", &T::m_onBattleEnd, Private | NotSerialized);
    c.Field("m_onUnitsReady", &T::m_onUnitsReady, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("PVPTimerCountdown", &T::PVPTimerCountdown, Public);
    c.Method("countdownFlow", &T::countdownFlow, Public);
    c.Method("OnBattleEnd", &T::OnBattleEnd, Public);
    c.Method("OnUnitsReady", &T::OnUnitsReady, Public);
}
