/*
 * Turns the panel's button presses into calls on the BossSkillControl that sits on
 * m_battleManager, and sets the engine's global time scale for the two speed buttons.
 */
#include "game/battle/hud/BossSkillMenuHandler.h"

#include "api/GameObject.h"
#include "api/services/Time.h"
#include "game/battle/control/BossSkillControl.h"

namespace game
{
// Looks the component up again on each press. The callers use the result at once, so
// m_battleManager must be set and must carry a BossSkillControl.
objrt::Ref<BossSkillControl> BossSkillMenuHandler::Control()
{
    return m_battleManager->GetComponent<BossSkillControl>();
}

// The index counts from zero: the first passive button passes 0, the fifth passes 4.
void BossSkillMenuHandler::Passive(int32_t index)
{
    Control()->addPassiveTask(index);
}

void BossSkillMenuHandler::onAttackClick()
{
    Control()->addAttackTask();
}

void BossSkillMenuHandler::onDeathClick()
{
    Control()->addDeathTask();
}

// The request goes to the controller; this method itself does not touch the time scale that the
// speed buttons set.
void BossSkillMenuHandler::pause()
{
    Control()->pause();
}

void BossSkillMenuHandler::resume()
{
    Control()->unPause();
}

void BossSkillMenuHandler::onX1Click()
{
    VantaEngine::Time::set_timeScale(1.0f);
}

// Sets the scale outright instead of multiplying it, so pressing twice still gives 2.
void BossSkillMenuHandler::onX2Click()
{
    VantaEngine::Time::set_timeScale(2.0f);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BossSkillMenuHandler, "", "BossSkillMenuHandler")
{
    using T = game::BossSkillMenuHandler;
    c.Field("m_battleManager", &T::m_battleManager, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("onPassive1Click", &T::onPassive1Click, Public);
    c.Method("onPassive2Click", &T::onPassive2Click, Public);
    c.Method("onPassive3Click", &T::onPassive3Click, Public);
    c.Method("onPassive4Click", &T::onPassive4Click, Public);
    c.Method("onPassive5Click", &T::onPassive5Click, Public);
    c.Method("onAttackClick", &T::onAttackClick, Public);
    c.Method("onDeathClick", &T::onDeathClick, Public);
    c.Method("pause", &T::pause, Public);
    c.Method("resume", &T::resume, Public);
    c.Method("onX1Click", &T::onX1Click, Public);
    c.Method("onX2Click", &T::onX2Click, Public);
}
