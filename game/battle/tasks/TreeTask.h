#pragma once
// A chain of tasks run one after another (the trunk), with one further task (a
// branch) started beside the trunk each time it moves on. The tree drives its
// trunk from one coroutine; it either moves on as soon as the current node's
// task has ended, or also waits for the branch of that node's parent.
#include "game/base/Task.h"

namespace game
{
class TreeNodeTask : public UlviBase::Task
{
    OBJRT_CLASS(TreeNodeTask, UlviBase::Task)

public:
    objrt::Ref<TreeNodeTask> m_parent;
    objrt::Ref<TreeNodeTask> m_trunk;
    objrt::Ref<UlviBase::Task> m_branch;
    objrt::Ref<UlviBase::Task> m_task;

    void ctor(Host riziClass);
    void ctor(Host riziClass, Enumerator coroutine);
    void ctor(objrt::Ref<UlviBase::Task> task);

    objrt::Ref<TreeNodeTask> get_parent() { return m_parent; }
    void set_parent(objrt::Ref<TreeNodeTask> value) { m_parent = value; }
    objrt::Ref<TreeNodeTask> get_nextTrunk() { return m_trunk; }
    objrt::Ref<UlviBase::Task> get_nextBranches() { return m_branch; }
    objrt::Ref<UlviBase::Task> get_trunk() { return m_task; }

    bool get_Running() override { return m_task->get_Running(); }
    bool get_Paused() override { return m_task->get_Paused(); }
    Enumerator get_coroutine() override { return m_task->get_coroutine(); }
    void set_coroutine(Enumerator value) override { m_task->set_coroutine(value); }
    Host get_riziClass() override { return m_task->get_riziClass(); }
    void set_riziClass(Host value) override { m_task->set_riziClass(value); }
    objrt::Ref<VantaEngine::Coroutine> get_UntilDone() override { return m_task->get_UntilDone(); }
    void Start() override { m_task->Start(); }
    void Pause() override { m_task->Pause(); }
    void UnPause() override { m_task->UnPause(); }
    void Kill() override { m_task->Kill(); }
    void Kill(float delayInSeconds) override { m_task->Kill(delayInSeconds); }
    objrt::Coro StillRunning() override;

    void setParent(objrt::Ref<TreeNodeTask> task) { m_parent = task; }
    void setParent(objrt::Ref<UlviBase::Task> task);
    void setParent(Enumerator coroutine);
    void setNextTrunk(objrt::Ref<TreeNodeTask> task) { m_trunk = task; }
    void setNextTrunk(objrt::Ref<UlviBase::Task> task);
    void setNextTrunk(Enumerator coroutine);
    void addNextBranch(objrt::Ref<UlviBase::Task> task) { m_branch = task; }
    void addNextBranch(Enumerator coroutine);
    void pauseChildren();
    void unPauseChildren();
    // Starts the branch, then the next trunk node, and returns the latter.
    objrt::Ref<TreeNodeTask> startNextTree();
};

class TreeTask : public UlviBase::Task
{
    OBJRT_CLASS(TreeTask, UlviBase::Task)

public:
    objrt::Ref<TreeNodeTask> m_currentTrunk;
    objrt::Ref<TreeNodeTask> m_tipTrunk;
    objrt::Bool m_isTrunkRunning;
    objrt::Bool m_runNextTrunkUntilAllBranchesFinished;

    void ctor(Host riziClass, bool runNextTrunkUnitlAllBranchesFinishe);

    objrt::Ref<TreeNodeTask> get_currentTrunk() { return m_currentTrunk; }
    objrt::Ref<TreeNodeTask> get_tipTrunk() { return m_tipTrunk; }
    bool get_isTrunkRunning() { return m_isTrunkRunning; }
    bool get_isEmpty() { return !m_currentTrunk && !m_tipTrunk; }

    void addNode(objrt::Ref<TreeNodeTask> node);
    void addNode(Enumerator coroutine, objrt::Ref<UlviBase::Task> branch);
    void addTree(objrt::Ref<TreeTask> tree);
    void Start() override;
    objrt::Ref<VantaEngine::Coroutine> UntilTrunkDone();

    objrt::Coro trunkStillRunning();
    objrt::Coro doTaskWaitUnitlTrunkFinished();
    objrt::Coro doTaskWaitUnitlAllFinished();
    static void pauseAllBranches(objrt::Ref<TreeNodeTask> currentTrunk);
    static bool unPauseAllBranches(objrt::Ref<TreeNodeTask> currentTrunk);
    static void killAllBranches(objrt::Ref<TreeNodeTask> currentTrunk);
    static bool isSiblinRunning(objrt::Ref<TreeNodeTask> node);
};
}
