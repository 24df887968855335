/*
 * Starts a quest or an arena battle on test data by filling a LinkListTask, which plays its tasks
 * in order. Both init methods put loadingFlow at the head of m_battleTask, and that flow waits for
 * LocalStartWithSounds. The quest appends its loading tasks and its entering state from inside the
 * running flow, while the arena has its whole list ready before starting it. The registrations at
 * the end describe the controls and their handlers to the object runtime by name.
 */
#include "game/battle/control/TestDataBattles.h"

#include "game/base/Service.h"
#include "game/battle/control/LocalBattleStart.h"
#include "game/battle/tasks/EnteringQuestStateTask.h"
#include "game/battle/tasks/PVPStateTasks.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/content/MorvaSoundService.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;

namespace
{
// Runs the local start as a task of the host and yields until it has stopped running; only then is
// the sound volume touched.
Coro LocalStartWithSounds(Ref<VantaEngine::RiziBehaviour> host)
{
    Ref<Task> start = objrt::New<Task>(Task::Host(host), Task::Enumerator(LocalBattleStartFlow()), false);
    start->Start();
    while (start->get_Running())
        co_yield nullptr;
    // The lookup happens after the start has finished, and without a sound service the volume is
    // left as it is.
    if (Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>())
        sounds->set_effectSoundVolume(1.0f);
}
}

void PVETestControl::init()
{
    m_stageHandler = GetComponent<StageHandler>();
    m_unitHandler = GetComponent<BattleUnitHandler>();
    m_formedComboList = objrt::New<Combos>();
    m_battleTask = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    // The only entry when the list starts; loadingFlow appends the rest of the battle while it is
    // itself the running task.
    m_battleTask->addTask(Task::Enumerator(loadingFlow()));
    m_battleTask->Start();
}

Coro PVETestControl::loadingFlow()
{
    Ref<Task> start = objrt::New<Task>(Task::Host(this), Task::Enumerator(LocalStartWithSounds(this)), false);
    start->Start();
    while (start->get_Running())
        co_yield nullptr;
    // These appends must happen before the flow ends, so that the list has a next task when its
    // first entry is done. A null service, a null task list or a null task is skipped.
    if (Ref<PVEAssetLoadingService> loading = UlviBase::Service::Get<PVEAssetLoadingService>())
        if (Ref<BattleAssetLoadingService::Tasks> tasks = loading->generateTestLoadingTask(get_gameObject()))
            for (Ref<Task> task : *tasks)
                if (task)
                    m_battleTask->addTask(task);
    // Stands outside the checks above, so the quest is entered even when no loading task was
    // added.
    m_battleTask->addTask(objrt::New<EnteringQuestStateTask>(get_gameObject()).As<Task>());
}

void PVPTestControl::init()
{
    m_stageHandler = GetComponent<StageHandler>();
    m_unitHandler = GetComponent<BattleUnitHandler>();
    m_battleTask = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    m_battleTask->addTask(Task::Enumerator(loadingFlow()));
    // The test data's loading tasks are built now, before the local start has run.
    if (Ref<PVPAssetLoadingService> loading = UlviBase::Service::Get<PVPAssetLoadingService>())
        if (Ref<BattleAssetLoadingService::Tasks> tasks = loading->generateTestLoadingTask(get_gameObject()))
            for (Ref<Task> task : *tasks)
                if (task)
                    m_battleTask->addTask(task);
    // Added after the loading tasks and before Start, so the arena is entered last.
    m_battleTask->addTask(objrt::New<EnteringArenaStateTask>(get_gameObject()).As<Task>());
    m_battleTask->Start();
}

// Only waits, unlike the quest's flow: the tasks that follow are already on the list and get their
// turn when this one ends.
Coro PVPTestControl::loadingFlow()
{
    Ref<Task> start = objrt::New<Task>(Task::Host(this), Task::Enumerator(LocalStartWithSounds(this)), false);
    start->Start();
    while (start->get_Running())
        co_yield nullptr;
}
}

using namespace objrt::attrs;

// No field is registered, because the class declares none of its own.
OBJRT_REGISTER(game::PVETestControl, "", "PVETestControl")
{
    using T = game::PVETestControl;
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("loadingFlow", &T::loadingFlow, Public);
}

OBJRT_REGISTER(game::PVPTestControl, "", "PVPTestControl")
{
    using T = game::PVPTestControl;
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("loadingFlow", &T::loadingFlow, Public);
}

OBJRT_REGISTER(game::PVETestStageHandler, "", "PVETestStageHandler")
{
    using T = game::PVETestStageHandler;
    c.Ctor(&T::ctor);
    c.Method("initStageData", &T::initStageData, Public | Virtual);
}

OBJRT_REGISTER(game::PVETestUnitHandler, "", "PVETestUnitHandler")
{
    using T = game::PVETestUnitHandler;
    c.Ctor(&T::ctor);
    // The signature is written out here, so a change to the method's declaration has to be
    // repeated in this line.
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>)>("initPlayer", &T::initPlayer,
                                                                              Public | Virtual);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>, bool)>("initOpponent", &T::initOpponent,
                                                                                    Public | Virtual);
    c.Method("loadPlayerFlow", &T::loadPlayerFlow, Public | Virtual);
    c.Method("loadOpponentFlow", &T::loadOpponentFlow, Public | Virtual);
}

OBJRT_REGISTER(game::PVPTestUnitHandler, "", "PVPTestUnitHandler")
{
    using T = game::PVPTestUnitHandler;
    c.Ctor(&T::ctor);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>)>("initPlayer", &T::initPlayer,
                                                                              Public | Virtual);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>, bool)>("initOpponent", &T::initOpponent,
                                                                                    Public | Virtual);
    c.Method("loadPlayerFlow", &T::loadPlayerFlow, Public | Virtual);
    c.Method("loadOpponentFlow", &T::loadOpponentFlow, Public | Virtual);
}
