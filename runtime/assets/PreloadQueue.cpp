#include "runtime/assets/PreloadQueue.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/memory/StackAllocator.h"

#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/PersistentManager.h"

#include "plat/clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
PreloadQueue* g_Queue = nullptr;
PreloadQueueServices g_Services;

constexpr size_t kLoadingThreadStackSize = 524288;
constexpr size_t kLoadingThreadTempStackSize = 262144;
constexpr int kDeviceGenerationIPhone3GS = 3;
constexpr int kDeviceGenerationIPhone4 = 8;

// Integration budget per step by the loading thread's priority value.
float IntegrationBudgetMilliseconds(int priority)
{
    switch (priority)
    {
    case 0: return 2.0f;
    case 1: return 4.0f;
    case 2: return 10.0f;
    case 4: return 50.0f;
    default: return 4.0f;
    }
}
} // namespace

PreloadQueueServices& GetPreloadQueueServices()
{
    return g_Services;
}

namespace
{
// The progress notes: a count under a mutex and a condition the waiter sleeps on. Lives
// for the process, so a worker may note progress while queues come and go.
struct LoadingProgress
{
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<uint64_t> count{0};
    int waiters = 0;
};

LoadingProgress& Progress()
{
    static LoadingProgress* s_Progress = new LoadingProgress();
    return *s_Progress;
}
} // namespace

void NoteLoadingProgress()
{
    LoadingProgress& progress = Progress();
    std::lock_guard<std::mutex> lock(progress.mutex);
    progress.count.fetch_add(1, std::memory_order_relaxed);
    if (progress.waiters > 0)
        progress.changed.notify_all();
}

uint64_t LoadingProgressCount()
{
    LoadingProgress& progress = Progress();
    std::lock_guard<std::mutex> lock(progress.mutex);
    return progress.count.load(std::memory_order_relaxed);
}

bool WaitForLoadingProgress(uint64_t seen, double seconds)
{
    LoadingProgress& progress = Progress();
    std::unique_lock<std::mutex> lock(progress.mutex);
    ++progress.waiters;
    const bool changed = progress.changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        return progress.count.load(std::memory_order_relaxed) != seen;
    });
    --progress.waiters;
    return changed;
}

PreloadQueue::PreloadQueue() : m_Wake(std::make_unique<Semaphore>())
{
    m_Thread.SetName("VantaPreload");
    PersistentManager::SetThreadedObjectsWaitingHook(&NoteLoadingProgress);
}

PreloadQueue::~PreloadQueue()
{
    Stop();
}

void PreloadQueue::Add(PreloadManagerOperation* operation)
{
    MutexLock lock(m_QueueMutex);
    operation->Retain();
    m_Pending.push_back(operation);
    m_Wake->Signal();
}

int PreloadQueue::GetPendingCount()
{
    MutexLock lock(m_QueueMutex);
    return static_cast<int>(m_Pending.size());
}

void PreloadQueue::ResetWakeSemaphore()
{
    // Posts made while the thread was busy must not make it spin: back to a count of 0.
    m_Wake.reset();
    m_Wake = std::make_unique<Semaphore>();
}

int PreloadQueue::ThreadEntry(void* userData)
{
    static_cast<PreloadQueue*>(userData)->ThreadLoop();
    return 0;
}

void PreloadQueue::ThreadLoop()
{
    // Reading objects makes many short-lived blocks: this thread's TempAlloc stack gets
    // a block of 256 KB (no TempAlloc block of it is live yet).
    GetAllocationManager().SetThreadTempStackSize(kLoadingThreadTempStackSize);
    // Reading a script component makes its script object on this thread.
    const LoadingThreadHooks& hooks = GetLoadingThreadHooks();
    m_AttachedToScripts = hooks.attach && hooks.attach();
    while (!m_StopRequested.load(std::memory_order_seq_cst))
    {
        m_QueueMutex.Lock();
        if (m_Pending.empty())
        {
            ResetWakeSemaphore();
            Semaphore* wake = m_Wake.get();
            m_QueueMutex.Unlock();
            wake->WaitForSignal();
            continue;
        }
        size_t chosen = 0;
        for (size_t i = 1; i < m_Pending.size(); ++i)
            if (m_Pending[i]->GetPriority() > m_Pending[chosen]->GetPriority())
                chosen = i;
        PreloadManagerOperation* operation = m_Pending[chosen];
        m_Current = operation;
        m_Pending.erase(m_Pending.begin() + static_cast<std::ptrdiff_t>(chosen));
        m_QueueMutex.Unlock();

        m_LoadingMutex.Lock();
        operation->Perform();
        if (operation->HasIntegrateMainThread())
        {
            m_WaitingForIntegration.store(operation, std::memory_order_seq_cst);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            m_LoadingMutex.Unlock();
            NoteLoadingProgress();
            m_IntegrationDone.WaitForSignal();
            m_LoadingMutex.Lock();
        }
        m_QueueMutex.Lock();
        m_Finished.push_back(operation);
        m_Current = nullptr;
        m_QueueMutex.Unlock();
        m_LoadingMutex.Unlock();
        NoteLoadingProgress();
    }
    if (m_AttachedToScripts && hooks.detach)
        hooks.detach();
    m_AttachedToScripts = false;
}

void PreloadQueue::UpdateStep(bool force)
{
    if (g_Services.deviceGeneration)
    {
        int generation = g_Services.deviceGeneration();
        if (generation == kDeviceGenerationIPhone4 || generation == kDeviceGenerationIPhone3GS)
            Thread::Sleep(0.001);
    }
    if (!m_Thread.IsRunning())
    {
        bool hasWork;
        {
            MutexLock lock(m_QueueMutex);
            hasWork = !m_Pending.empty();
        }
        if (hasWork)
            m_Thread.Start(&PreloadQueue::ThreadEntry, this, kLoadingThreadStackSize);
    }
    if (g_Services.uploadQueuedTextures)
        g_Services.uploadQueuedTextures();
    if (g_Services.substanceIsIdle && g_Services.substanceUpdate && !g_Services.substanceIsIdle())
        g_Services.substanceUpdate(force);

    float budget = IntegrationBudgetMilliseconds(m_Thread.GetPriority());
    if (PersistentManager* manager = GetPersistentManagerIfCreated())
        manager->IntegrateThreadedObjects(budget / 1000.0f);

    PreloadManagerOperation* waiting = m_WaitingForIntegration.load(std::memory_order_seq_cst);
    if (waiting && (force || waiting->GetAllowSceneActivation()))
    {
        m_WaitingForIntegration.store(nullptr, std::memory_order_seq_cst);
        ++m_IntegrationDepth;
        waiting->IntegrateMainThread();
        --m_IntegrationDepth;
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_IntegrationDone.Signal();
    }
    InvokeCompletionCallbacks();
}

void PreloadQueue::InvokeCompletionCallbacks()
{
    std::vector<PreloadManagerOperation*> finished;
    {
        MutexLock lock(m_QueueMutex);
        finished.swap(m_Finished);
    }
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCompletionCallback();
        operation->Release();
    }
}

void PreloadQueue::Update()
{
    bool mustComplete = false;
    {
        MutexLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Pending)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        if (m_Current)
            mustComplete = mustComplete || m_Current->MustCompleteNextFrame();
    }
    // In a repeatable run what is queued completes in the frame it is queued in (up to a
    // scene activation the game holds back): the loading thread's speed sets no frame
    // count of a loading screen.
    if (mustComplete || plat::Clock::WaitsForWorkers())
        WaitUntilIdle();
    else
        UpdateStep(false);
}

bool PreloadQueue::IsLoading()
{
    if (!m_LoadingMutex.TryLock())
        return true;
    m_LoadingMutex.Unlock();
    MutexLock lock(m_QueueMutex);
    return m_Current != nullptr || !m_Pending.empty();
}

bool PreloadQueue::IsParked() const
{
    if (m_IntegrationDepth > 0)
        return true;
    PreloadManagerOperation* waiting = m_WaitingForIntegration.load(std::memory_order_seq_cst);
    return waiting && !waiting->GetAllowSceneActivation();
}

void PreloadQueue::WaitUntilIdle()
{
    // A parked queue cannot become idle while the caller waits: what is queued completes
    // in later steps.
    // Between steps the thread sleeps until the loading makes progress: the count is read
    // before the step looks at the work, so progress made during the step ends the wait
    // at once.
    while (IsLoading() && !IsParked())
    {
        const uint64_t seen = LoadingProgressCount();
        UpdateStep(false);
        PersistentManager* manager = GetPersistentManagerIfCreated();
        if (manager && manager->HasThreadedObjects())
            continue;
        if (!IsLoading() || IsParked())
            break;
        if (WaitForLoadingProgress(seen, m_IdleWaitFallbackSeconds))
            ++m_IdleWaits.woken;
        else
            ++m_IdleWaits.fellBack;
    }
    // What finished in the last round gets its callbacks before the caller goes on.
    InvokeCompletionCallbacks();
}

void PreloadQueue::LockPreloading()
{
    while (!m_LoadingMutex.TryLock())
    {
        UpdateStep(false);
        Thread::Sleep(0.004);
    }
}

void PreloadQueue::UnlockPreloading()
{
    m_LoadingMutex.Unlock();
}

void PreloadQueue::Stop()
{
    m_StopRequested.store(true, std::memory_order_seq_cst);
    while (m_Thread.IsRunning())
    {
        UpdateStep(true);
        {
            MutexLock lock(m_QueueMutex);
            m_Wake->Signal();
        }
        Thread::Sleep(0.01);
    }
    m_Thread.Join(false);
    InvokeCompletionCallbacks();
    std::vector<PreloadManagerOperation*> pending;
    {
        MutexLock lock(m_QueueMutex);
        pending.swap(m_Pending);
        m_Finished.clear();
    }
    for (PreloadManagerOperation* operation : pending)
    {
        operation->CancelCoroutineCallback();
        operation->Release();
    }
    // A queue stopped at quit may be used again by the steps that follow (a later step
    // starts the thread anew).
    m_StopRequested.store(false, std::memory_order_seq_cst);
}

PreloadQueue& GetPreloadQueue()
{
    if (!g_Queue)
        g_Queue = new PreloadQueue();
    return *g_Queue;
}

PreloadQueue* GetPreloadQueueIfCreated()
{
    return g_Queue;
}

void StopPreloadQueue()
{
    if (g_Queue)
        g_Queue->Stop();
}

void DestroyPreloadQueue()
{
    delete g_Queue;
    g_Queue = nullptr;
}

void UpdatePreloadQueue()
{
    GetPreloadQueue().Update();
}
