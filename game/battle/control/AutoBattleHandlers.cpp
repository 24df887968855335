/*
 * Turns a full MP bar into a heroic rush without player input, in one handler for quest battles
 * and one for the arena. Both listen to the static MP event of BattleUnitData, take the unit out
 * of the event's arguments and pass it to AutoHandOn, which checks the bar and calls the running
 * state task. The handler then sets the unit's triggered flag, which blocks a second hand-on until
 * something clears it. Since the event reports changes only, each handler also sweeps the units
 * once for bars that are already full: the quest one at every enable, the arena one in Start.
 */
#include "game/battle/control/AutoBattleHandlers.h"

#include "game/base/D.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/tasks/StateTask.h"

#include <string>

namespace game
{
using objrt::Ref;
using VantaEngine::GameObject;

namespace
{
// The shared rule: a full MP bar not yet handed on goes to the running state.
// Answers whether the unit was handed on.
bool AutoHandOn(const Ref<BattleControl>& control, const Ref<GameObject>& unit)
{
    // With no state task running the unit is refused and its flag stays clear, so a later MP event
    // or sweep can try it again.
    Ref<StateTask> state = control ? control->get_currentStateTask() : nullptr;
    if (!state)
        return false;
    Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
    // The bar must equal its maximum exactly: 100 of 100 passes, 99 of 100 does not.
    if (!data || data->get_MP() != data->get_maxMP() || data->get_isHeroicRushTriggered())
        return false;
    // The callers set the triggered flag after this returns, so the state task still sees it clear
    // during the call.
    state->onPlayerHeroicRushTriggered(unit);
    return true;
}

// The event's first argument is expected to be the unit's BattleUnitData. An empty array or
// another type gives null, which both handlers ignore.
Ref<GameObject> AutoUnitOf(const Ref<objrt::Array<Ref<System::Object>>>& param)
{
    if (!param || param->Length() < 1)
        return nullptr;
    Ref<BattleUnitData> data = (*param)[0].As<BattleUnitData>();
    return data ? data->get_gameObject() : nullptr;
}
}

void PVEAutoBattleHandler::OnEnable()
{
    // The delegate is made once and kept, so that OnDisable removes the very one added here.
    if (!m_onMPChanged)
        m_onMPChanged = objrt::NewDelegate<UlviAction>(Ref<PVEAutoBattleHandler>(this), &PVEAutoBattleHandler::onMPChanged);
    objrt::AddHandler(BattleUnitData::S().OnMPChanged, m_onMPChanged);
    if (!m_battleControl)
        m_battleControl = GetComponent<BattleControl>();
    if (!m_unitHandler)
        m_unitHandler = GetComponent<BattleUnitHandler>();
    // A bar filled while the component was disabled may raise no further event, so the units are
    // checked now.
    tryTriggerHeroicRush();
}

void PVEAutoBattleHandler::OnDisable()
{
    if (m_onMPChanged)
        objrt::RemoveHandler(BattleUnitData::S().OnMPChanged, m_onMPChanged);
}

void PVEAutoBattleHandler::tryTriggerHeroicRush()
{
    // Before the unit handler has started it holds no units.
    if (!m_unitHandler || !m_unitHandler->get_playerUnitsMap())
        return;
    for (Ref<GameObject> unit : *m_unitHandler->getUnitList(UNIT_SIDE::PLAYER))
        tryTriggerHeroicRush(unit);
}

void PVEAutoBattleHandler::tryTriggerHeroicRush(Ref<GameObject> unit)
{
    if (!unit || !AutoHandOn(m_battleControl, unit))
        return;
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    if (Ref<BattleMenuHandler> hud = battle ? battle->get_battleUI() : nullptr)
        hud->onCancelHeroicRush(unit);
    // AutoHandOn answers true only when it found this component, so it needs no null check here.
    unit->GetComponent<BattleUnitData>()->set_isHeroicRushTriggered(true);
}

void PVEAutoBattleHandler::onMPChanged(Args param)
{
    tryTriggerHeroicRush(AutoUnitOf(param));
}

void PVPAutoBattleHandler::OnEnable()
{
    if (!m_onMPChanged)
        m_onMPChanged = objrt::NewDelegate<UlviAction>(Ref<PVPAutoBattleHandler>(this), &PVPAutoBattleHandler::onMPChanged);
    // Events may arrive before Start has set m_battleControl. AutoHandOn then gets a null control
    // and refuses the unit.
    objrt::AddHandler(BattleUnitData::S().OnMPChanged, m_onMPChanged);
}

void PVPAutoBattleHandler::OnDisable()
{
    if (m_onMPChanged)
        objrt::RemoveHandler(BattleUnitData::S().OnMPChanged, m_onMPChanged);
}

void PVPAutoBattleHandler::Start()
{
    m_battleControl = GetComponent<BattleControl>();
    m_unitHandler = GetComponent<BattleUnitHandler>();
    if (!m_unitHandler || !m_unitHandler->get_playerUnitsMap())
        return;
    for (Ref<GameObject> unit : *m_unitHandler->get_allUnitsList())
        tryTriggerHeroicRush(unit);
}

void PVPAutoBattleHandler::tryTriggerHeroicRush(Ref<GameObject> unit)
{
    if (!unit)
        return;
    Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
    Ref<StateTask> state = m_battleControl ? m_battleControl->get_currentStateTask() : nullptr;
    if (data)
    {
        // Written for each attempt, before the outcome is known, for example "try trigger heroic
        // rush 40/100 False current task" with nothing after it when no state runs.
        std::string line = "=====pvp " + objrt::ToUtf8(unit->ToString()) + " try trigger heroic rush " +
                           std::to_string(data->get_MP()) + "/" + std::to_string(data->get_maxMP()) + " " +
                           (data->get_isHeroicRushTriggered() ? "True" : "False") + " current task " +
                           (state ? objrt::ToUtf8(state->ToString()) : std::string());
        D::Warn(System::String::NewUtf8(line.c_str()), false);
    }
    if (AutoHandOn(m_battleControl, unit))
        data->set_isHeroicRushTriggered(true);
}

void PVPAutoBattleHandler::onMPChanged(Args param)
{
    tryTriggerHeroicRush(AutoUnitOf(param));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PVEAutoBattleHandler, "", "PVEAutoBattleHandler")
{
    using T = game::PVEAutoBattleHandler;
    c.Field("m_battleControl", &T::m_battleControl, Private);
    c.Field("m_unitHandler", &T::m_unitHandler, Private);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // The explicit signature picks the overload without parameters, and the one for a single unit
    // is not registered.
    c.Method<void()>("tryTriggerHeroicRush", &T::tryTriggerHeroicRush, Public);
    c.Method("onMPChanged", &T::onMPChanged, Private);
}

OBJRT_REGISTER(game::PVPAutoBattleHandler, "", "PVPAutoBattleHandler")
{
    using T = game::PVPAutoBattleHandler;
    c.Field("m_battleControl", &T::m_battleControl, Private);
    c.Field("m_unitHandler", &T::m_unitHandler, Private);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("onMPChanged", &T::onMPChanged, Private);
}
