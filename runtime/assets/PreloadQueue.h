#pragma once
// The one queue of asynchronous loads: the main thread adds operations, the thread
// "VantaPreload" performs them one at a time in priority order, and the main-thread
// step (once per frame from the player loop) integrates what the thread has read,
// runs each operation's main-thread part and fires the completion callbacks.
#include "runtime/assets/AsyncOperation.h"
#include "runtime/core/threads/Mutex.h"
#include "runtime/core/threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class PreloadQueue
{
public:
    PreloadQueue();
    ~PreloadQueue();
    PreloadQueue(const PreloadQueue&) = delete;
    PreloadQueue& operator=(const PreloadQueue&) = delete;

    // Any thread: queues the operation (one reference held until its completion
    // callback ran). Does not start the thread; the next step does.
    void Add(PreloadManagerOperation* operation);
    // Main thread, once per frame: one step, or a wait until idle when a queued
    // operation must complete in this frame.
    void Update();
    // Main thread: steps until nothing is queued or being performed.
    void WaitUntilIdle();
    // Main thread: takes the loading mutex, stepping the queue while the thread holds it.
    void LockPreloading();
    void UnlockPreloading();
    bool IsLoading();
    // Main thread: true while the loading thread waits for a main-thread integration
    // that stepping the queue from here cannot run, because that integration is running
    // further up this thread's stack (a level switch calling into scripts) or because its
    // operation may not activate yet. Nothing queued behind it can finish, so a caller
    // that would wait for the queue goes on instead.
    bool IsParked() const;
    // Stops the thread: finished operations get their callbacks, pending ones are
    // released without being performed and their waiting coroutines are not resumed.
    void Stop();

    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    int GetPendingCount();

    // How the main thread's waits for an idle queue ended: woken by progress (the loading
    // thread's steps, objects waiting for integration, work other threads finished for
    // the step) or by the fallback period running out. The fallback only bounds a wait
    // whose waker was missed; tests lengthen it to show that progress alone wakes it.
    struct IdleWaits
    {
        int woken = 0;
        int fellBack = 0;
    };
    IdleWaits GetIdleWaits() const { return m_IdleWaits; }
    void SetIdleWaitFallback(double seconds) { m_IdleWaitFallbackSeconds = seconds; }

private:
    static int ThreadEntry(void* userData);
    void ThreadLoop();
    void UpdateStep(bool force);
    void InvokeCompletionCallbacks();
    void ResetWakeSemaphore();

    Thread m_Thread;
    Semaphore m_IntegrationDone;
    std::unique_ptr<Semaphore> m_Wake;
    Mutex m_QueueMutex;
    Mutex m_LoadingMutex;
    std::vector<PreloadManagerOperation*> m_Pending;
    std::vector<PreloadManagerOperation*> m_Finished;
    PreloadManagerOperation* m_Current = nullptr;
    std::atomic<PreloadManagerOperation*> m_WaitingForIntegration{nullptr};
    bool m_AttachedToScripts = false;
    // Main thread: how many IntegrateMainThread calls are running (nested steps included).
    int m_IntegrationDepth = 0;
    // The thread's quit request: raised by Stop while it keeps stepping the queue.
    std::atomic<bool> m_StopRequested{false};
    IdleWaits m_IdleWaits;
    double m_IdleWaitFallbackSeconds = 0.02;
};

// Any thread: wakes a main thread waiting for the load queue (WaitUntilIdle) because
// something it steps may have become ready: an operation performed or finished, objects
// waiting for integration, procedural textures computed. Cheap when nobody waits.
void NoteLoadingProgress();
// The count of progress notes so far; a waiter reads it before looking at the work and
// waits for it to change, so a note made in between is not lost.
uint64_t LoadingProgressCount();
// Waits until the count differs from `seen` or `seconds` pass; true when it changed.
bool WaitForLoadingProgress(uint64_t seen, double seconds);

// Creates the queue on first use (main thread); the thread starts with the first step
// that finds work.
PreloadQueue& GetPreloadQueue();
PreloadQueue* GetPreloadQueueIfCreated();
// At quit: stops the queue when it exists. At shutdown: destroys it.
void StopPreloadQueue();
void DestroyPreloadQueue();

// Steps the queue once per frame; installed as the player loop's preload service.
void UpdatePreloadQueue();

// What the main-thread step does besides integration; installed by the subsystems
// that own the work (texture uploads, procedural materials). Unset entries are skipped.
struct PreloadQueueServices
{
    // The device's generation code; on the two oldest single-core devices (8 and 3) each
    // step first sleeps 1 ms so the loading thread gets processor time.
    int (*deviceGeneration)() = nullptr;
    void (*uploadQueuedTextures)() = nullptr;
    bool (*substanceIsIdle)() = nullptr;
    void (*substanceUpdate)(bool force) = nullptr;
};
PreloadQueueServices& GetPreloadQueueServices();
