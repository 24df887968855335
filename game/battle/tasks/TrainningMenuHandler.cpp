/*
 * Passes button presses on to the TrainningControl component of the battle manager, or sets the
 * engine's time scale directly, and keeps no state about what was pressed.
 */
#include "game/battle/tasks/TrainningMenuHandler.h"

#include "api/services/Time.h"
#include "game/battle/control/TrainningControl.h"

namespace game
{
// Looked up anew on each press, so a replaced controller is picked up. The callers dereference the
// result at once: m_battleManager must be set and must carry the component.
objrt::Ref<TrainningControl> TrainningMenuHandler::Control()
{
    return m_battleManager->GetComponent<TrainningControl>();
}

void TrainningMenuHandler::onAttackClick() { Control()->addTaskAttackTask(); }
void TrainningMenuHandler::onPassive1Click() { Control()->addPassiveSkill1Task(); }
void TrainningMenuHandler::onPassive2Click() { Control()->addPassiveSkill2Task(); }
void TrainningMenuHandler::onHeroicClick() { Control()->addHeroicRushTask(); }
void TrainningMenuHandler::pause() { Control()->pause(); }
void TrainningMenuHandler::resume() { Control()->unPause(); }
// The time scale is engine-wide and stays until it is set again; pause and resume go through the
// controller and do not set it here.
void TrainningMenuHandler::onX1Click() { VantaEngine::Time::set_timeScale(1.0f); }
void TrainningMenuHandler::onX2Click() { VantaEngine::Time::set_timeScale(2.0f); }
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TrainningMenuHandler, "", "TrainningMenuHandler")
{
    using T = game::TrainningMenuHandler;
    c.Field("m_battleManager", &T::m_battleManager, Public);
    c.Field("m_alterSpeed", &T::m_alterSpeed, Public);
    c.Ctor(&T::ctor);
    c.Method("onAttackClick", &T::onAttackClick, Public);
    c.Method("onPassive1Click", &T::onPassive1Click, Public);
    c.Method("onPassive2Click", &T::onPassive2Click, Public);
    c.Method("onHeroicClick", &T::onHeroicClick, Public);
    c.Method("pause", &T::pause, Public);
    c.Method("resume", &T::resume, Public);
    c.Method("onX1Click", &T::onX1Click, Public);
    c.Method("onX2Click", &T::onX2Click, Public);
}

OBJRT_REGISTER(game::TrainingAttackTask, "", "TrainingAttackTask")
{
    using T = game::TrainingAttackTask;
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::TrainingHeroicTask, "", "TrainingHeroicTask")
{
    using T = game::TrainingHeroicTask;
    c.Ctor(&T::ctor);
}
