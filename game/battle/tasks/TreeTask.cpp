/*
 * Runs a chain of tasks one after another, with optional side tasks. Nodes are linked through
 * m_trunk, the next step, and m_branch, a side task that starts together with that next step.
 * Start launches one of two coroutines on the tree's host; it polls the running and paused flags
 * once per pass, moves m_currentTrunk along the chain, and after the loop handles a kill. One loop
 * moves on when the trunk step ends, the other also waits for the branch held by the current
 * node's m_parent.
 */
#include "game/battle/tasks/TreeTask.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;

// ---- node

void TreeNodeTask::ctor(Host riziClass)
{
    Task::ctor();
    m_task = objrt::New<Task>(riziClass);
}

// The host goes to the wrapped task; the node's own base is constructed without one.
void TreeNodeTask::ctor(Host riziClass, Enumerator coroutine)
{
    Task::ctor();
    m_task = objrt::New<Task>(riziClass, coroutine, false);
}

void TreeNodeTask::ctor(Ref<Task> task)
{
    Task::ctor();
    m_task = task;
}

// Ends when the wrapped task stops running, whatever the node's own flags say.
Coro TreeNodeTask::StillRunning()
{
    while (m_task->get_Running())
        co_yield nullptr;
}

// The tasks made from coroutines get the node's own host, which is empty: they
// run on the task manager.
void TreeNodeTask::setParent(Ref<Task> task) { m_parent = objrt::New<TreeNodeTask>(task); }
void TreeNodeTask::setParent(Enumerator coroutine)
{
    m_parent = objrt::New<TreeNodeTask>(objrt::New<Task>(m_riziClass, coroutine, false));
}
// Replaces the trunk set before, together with the nodes that hung behind it.
void TreeNodeTask::setNextTrunk(Ref<Task> task) { m_trunk = objrt::New<TreeNodeTask>(task); }
void TreeNodeTask::setNextTrunk(Enumerator coroutine)
{
    m_trunk = objrt::New<TreeNodeTask>(objrt::New<Task>(m_riziClass, coroutine, false));
}
// A node holds a single branch, so a second call replaces the first.
void TreeNodeTask::addNextBranch(Enumerator coroutine) { m_branch = objrt::New<Task>(m_riziClass, coroutine, false); }

void TreeNodeTask::pauseChildren()
{
    if (m_trunk)
        m_trunk->Pause();
    if (m_branch)
        m_branch->Pause();
}

void TreeNodeTask::unPauseChildren()
{
    if (m_trunk)
        m_trunk->UnPause();
    if (m_branch)
        m_branch->UnPause();
}

// The branch sits on the step being left but starts with the one that follows. Both loops call
// this only when m_trunk is set, so a branch needs a following node to be started by the tree.
Ref<TreeNodeTask> TreeNodeTask::startNextTree()
{
    if (m_branch)
        m_branch->Start();
    if (m_trunk)
        m_trunk->Start();
    return m_trunk;
}

// ---- tree

void TreeTask::ctor(Host riziClass, bool runNextTrunkUnitlAllBranchesFinishe)
{
    Task::ctor(riziClass);
    m_runNextTrunkUntilAllBranchesFinished = runNextTrunkUnitlAllBranchesFinishe;
}

// Adding A, B and C to an empty tree links A to B to C, with m_currentTrunk at A and m_tipTrunk at
// C.
void TreeTask::addNode(Ref<TreeNodeTask> node)
{
    if (!node)
        return;
    if (get_isEmpty())
        m_currentTrunk = node;
    else
        m_tipTrunk->m_trunk = node;
    m_tipTrunk = node;
}

// The branch is stored on the new node, so it starts with the node added after this one. Without a
// coroutine the branch is dropped too.
void TreeTask::addNode(Enumerator coroutine, Ref<Task> branch)
{
    if (!coroutine)
        return;
    Ref<TreeNodeTask> node = objrt::New<TreeNodeTask>(objrt::New<Task>(m_riziClass, coroutine, false));
    if (branch)
        node->m_branch = branch;
    addNode(node);
}

// Links the other tree's nodes themselves, not copies, so both trees share them afterwards.
// Appending C, D to A, B joins B to C and moves the tip to D; the waiting rule stays that of this
// tree.
void TreeTask::addTree(Ref<TreeTask> tree)
{
    // A tree without trunk nodes has nothing to append.
    if (!tree || tree->get_isEmpty())
        return;
    if (get_isEmpty())
        m_currentTrunk = tree->m_currentTrunk;
    else
        m_tipTrunk->m_trunk = tree->m_currentTrunk;
    m_tipTrunk = tree->m_tipTrunk;
}

void TreeTask::Start()
{
    // Both flags go up before the coroutine starts: its loop runs only while m_running is set, and
    // on an empty tree it clears both, which setting them later could undo.
    Store(m_running, true);
    m_isTrunkRunning = true;
    if (m_runNextTrunkUntilAllBranchesFinished)
        m_riziClass->StartCoroutine(doTaskWaitUnitlAllFinished());
    else
        m_riziClass->StartCoroutine(doTaskWaitUnitlTrunkFinished());
}

// Waits for the trunk alone; in the loop that waits only for trunks, branches may keep the tree
// running after this ends.
Ref<VantaEngine::Coroutine> TreeTask::UntilTrunkDone() { return m_riziClass->StartCoroutine(trunkStillRunning()); }

Coro TreeTask::trunkStillRunning()
{
    while (m_isTrunkRunning)
        co_yield nullptr;
}

// The walk begins at the parent, so the given node's own branch is left alone; it starts only when
// the tree moves past that node.
void TreeTask::pauseAllBranches(Ref<TreeNodeTask> currentTrunk)
{
    for (Ref<TreeNodeTask> node = currentTrunk->m_parent; node; node = node->m_parent)
        if (node->m_branch)
            node->m_branch->Pause();
}

// Resumes each branch found on the walk and reports whether at least one still runs.
bool TreeTask::unPauseAllBranches(Ref<TreeNodeTask> currentTrunk)
{
    bool anyRunning = false;
    for (Ref<TreeNodeTask> node = currentTrunk->m_parent; node; node = node->m_parent)
        if (node->m_branch)
        {
            node->m_branch->UnPause();
            anyRunning = node->m_branch->get_Running() || anyRunning;
        }
    return anyRunning;
}

void TreeTask::killAllBranches(Ref<TreeNodeTask> currentTrunk)
{
    for (Ref<TreeNodeTask> node = currentTrunk->m_parent; node; node = node->m_parent)
        if (node->m_branch)
            node->m_branch->Kill();
}

bool TreeTask::isSiblinRunning(Ref<TreeNodeTask> node)
{
    return node->m_parent && node->m_parent->m_branch && node->m_parent->m_branch->get_Running();
}

Coro TreeTask::doTaskWaitUnitlTrunkFinished()
{
    // An empty tree clears both flags, so code waiting on either one is released.
    if (!m_currentTrunk)
    {
        m_isTrunkRunning = false;
        Store(m_running, false);
        co_return;
    }
    m_currentTrunk->Start();
    while (Load(m_running))
    {
        // Read once, so a whole pass acts on the same value.
        bool paused = Load(m_paused);
        if (m_currentTrunk->get_Running())
        {
            if (paused)
            {
                m_currentTrunk->Pause();
                pauseAllBranches(m_currentTrunk);
            }
            else
            {
                m_currentTrunk->UnPause();
                unPauseAllBranches(m_currentTrunk);
            }
        }
        else if (paused)
            pauseAllBranches(m_currentTrunk);
        else
        {
            bool areAllBranchesRunning = unPauseAllBranches(m_currentTrunk);
            if (m_currentTrunk->m_trunk)
                m_currentTrunk = m_currentTrunk->startNextTree();
            else
            {
                // With the last trunk step done, m_running takes the branches' state. While one
                // still runs, later passes come back here and ask again; m_isTrunkRunning is
                // already down from the first.
                Store(m_running, areAllBranchesRunning);
                m_isTrunkRunning = false;
            }
        }
        co_yield nullptr;
    }
    // The loop also ends normally, so m_wasKilled decides whether the remaining tasks must be
    // stopped.
    if (Load(m_wasKilled))
    {
        m_currentTrunk->Kill();
        killAllBranches(m_currentTrunk);
        m_isTrunkRunning = false;
        co_yield nullptr;
    }
}

Coro TreeTask::doTaskWaitUnitlAllFinished()
{
    if (!m_currentTrunk)
    {
        m_isTrunkRunning = false;
        Store(m_running, false);
        co_return;
    }
    m_currentTrunk->Start();
    while (Load(m_running))
    {
        bool paused = Load(m_paused);
        // Looked up on each pass because m_currentTrunk moves along the chain.
        Ref<Task> sibling = m_currentTrunk->m_parent ? m_currentTrunk->m_parent->m_branch : Ref<Task>(nullptr);
        if (m_currentTrunk->get_Running() || isSiblinRunning(m_currentTrunk))
        {
            if (paused)
            {
                m_currentTrunk->Pause();
                if (sibling)
                    sibling->Pause();
            }
            else
            {
                m_currentTrunk->UnPause();
                if (sibling)
                    sibling->UnPause();
            }
        }
        else if (!paused)
        {
            if (m_currentTrunk->m_trunk)
                m_currentTrunk = m_currentTrunk->startNextTree();
            else
            {
                // Trunk step and sibling have both ended by now, so the tree can stop without
                // asking the branches.
                Store(m_running, false);
                m_isTrunkRunning = false;
            }
        }
        co_yield nullptr;
    }
    if (Load(m_wasKilled))
    {
        m_currentTrunk->Kill();
        // The loop's last move may have changed m_currentTrunk after its sibling was read, so it
        // is looked up again.
        Ref<Task> sibling = m_currentTrunk->m_parent ? m_currentTrunk->m_parent->m_branch : Ref<Task>(nullptr);
        if (sibling)
            sibling->Kill();
        m_isTrunkRunning = false;
        co_yield nullptr;
    }
}
}

using namespace objrt::attrs;
OBJRT_REGISTER(game::TreeNodeTask, "", "TreeNodeTask")
{
    using T = game::TreeNodeTask;
    c.Field("m_parent", &T::m_parent, Private);
    c.Field("m_trunk", &T::m_trunk, Private);
    c.Field("m_branch", &T::m_branch, Private);
    c.Field("m_task", &T::m_task, Private);
    c.Property("Running", &T::get_Running, nullptr, Public | Virtual);
    c.Property("Paused", &T::get_Paused, nullptr, Public | Virtual);
    c.Property("coroutine", &T::get_coroutine, &T::set_coroutine, Public | Virtual);
    c.Property("riziClass", &T::get_riziClass, &T::set_riziClass, Public | Virtual);
    c.Property("UntilDone", &T::get_UntilDone, nullptr, Public | Virtual);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("Pause", &T::Pause, Public | Virtual);
    c.Method("UnPause", &T::UnPause, Public | Virtual);
    // Kill is overloaded, so the signature is spelled out to pick each version.
    c.Method<void()>("Kill", &T::Kill, Public | Virtual);
    c.Method<void(float)>("Kill", &T::Kill, Public | Virtual);
    c.Method("StillRunning", &T::StillRunning, Public | Virtual);
}

OBJRT_REGISTER(game::TreeTask, "", "TreeTask")
{
    using T = game::TreeTask;
    c.Field("m_currentTrunk", &T::m_currentTrunk, Private);
    c.Field("m_tipTrunk", &T::m_tipTrunk, Private);
    c.Field("m_isTrunkRunning", &T::m_isTrunkRunning, Private);
    c.Field("m_runNextTrunkUntilAllBranchesFinished", &T::m_runNextTrunkUntilAllBranchesFinished, Private);
    c.Method("Start", &T::Start, Public | Virtual);
}
