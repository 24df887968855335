/*
 * Builds a tree of two moves for one unit, hands it to the unit's task pool, and then pauses and
 * resumes that pool from the per-frame update. The update keeps its own clock and stage number,
 * and a coroutine waits for the tree to report its end.
 */
#include "game/demo/TaskDemo.h"

#include "api/Transform.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/tasks/MoveTasks.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/battle/tasks/TreeTask.h"

namespace game
{
using objrt::Ref;
using VantaEngine::Vector3;

void TaskDemo::Start()
{
    UlviBase::Service::Get<BattleService>()->set_battleManager(get_gameObject());
    // The services ask for the battle's 30 frames a second; the demo shows its
    // moves at the display's full rate.
    VantaEngine::Application::set_targetFrameRate(kFrameRate);
    Ref<TreeTask> tree = objrt::New<TreeTask>(UlviBase::Task::Host(this), false);
    tree->addNode(objrt::New<TreeNodeTask>(
        Ref<UlviBase::Task>(objrt::New<LinearMoveToTask>(unit, Vector3(1.6f, -0.5f, 0.0f), 1.0f))));
    // The arc's ends lie 1.6 + 1.6 = 3.2 units apart on x.
    tree->addNode(objrt::New<TreeNodeTask>(
        Ref<UlviBase::Task>(objrt::New<ParabolaToTask>(unit, Vector3(-1.6f, -0.5f, 0.0f), 1.0f, 3.2f, false))));
    tree->Start();
    unit->GetComponent<TaskPool>()->addTask(tree);
    StartCoroutine(reportFlow(tree->get_UntilDone()));
}

void TaskDemo::Update()
{
    // This clock is separate from the pool, so it goes on counting during the pause and can reach
    // the resume time.
    m_elapsed += VantaEngine::Time::get_deltaTime();
    // At most one stage changes per frame: a first frame of 2 seconds pauses the pool, and the
    // next frame resumes it.
    if (m_stage == 0 && m_elapsed >= kPauseAt)
    {
        m_stage = 1;
        unit->GetComponent<TaskPool>()->pause();
    }
    else if (m_stage == 1 && m_elapsed >= kResumeAt)
    {
        m_stage = 2;
        unit->GetComponent<TaskPool>()->unPause();
    }
}

objrt::Coro TaskDemo::reportFlow(Ref<VantaEngine::Coroutine> untilDone)
{
    // The log line has to wait for the yielded coroutine to end.
    co_yield untilDone;
    VantaEngine::Debug::Log(System::String::NewUtf8("TaskDemo tree done"));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TaskDemo, "", "TaskDemo")
{
    using T = game::TaskDemo;
    c.Field("unit", &T::unit, Public);
    c.Field("m_elapsed", &T::m_elapsed, Private);
    c.Field("m_stage", &T::m_stage, Private);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
