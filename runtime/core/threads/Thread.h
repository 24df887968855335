#pragma once
#include <atomic>
#include <cstddef>
#include <pthread.h>

// Thread priorities; 3 is not used.
enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

// An engine thread: runs a function on its own platform thread, which has a
// TempAlloc stack for its whole life, and is joined again by its owner. Every
// engine thread (job workers, the loading thread, web stream workers) starts here.
//
// The static operations answer questions about the calling thread; the main
// thread is the one that ran static initialisation, recorded again by the
// engine's start-up.
class Thread
{
public:
    using ThreadID = pthread_t;
    using EntryFunction = int (*)(void* userData);

    Thread();
    // Leaves the platform thread alone (neither joins nor detaches it).
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs `function(userData)` on a new thread. Stack size 0 takes the platform default;
    // the processor hint (-1 = none) is kept but threads are not pinned.
    void Start(EntryFunction function, void* userData, size_t stackSize = 0, int processor = -1);
    // Waits for the function to return. With `requestQuit` the quit flag is raised first
    // (when the thread runs) so a polling function can stop.
    void Join(bool requestQuit = false);
    // Applies a new priority to a running thread (see ThreadPriority).
    void ChangePriority(int priority);

    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    // Polled by the thread's function.
    bool IsQuitRequested() const { return m_QuitRequested.load(std::memory_order_acquire); }
    // Sets the priority applied by the next Start.
    void SetPriority(int priority) { m_Priority = priority; }
    int GetPriority() const { return m_Priority; }
    // Scheduling priority the platform thread had right after creation (0 before that).
    int GetCreationPriority() const { return m_CreationPriority; }
    int GetProcessor() const { return m_Processor; }
    // A constant text, used in messages and given to the platform thread by Start.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    static bool IsMainThread();
    static ThreadID GetCurrentThreadID();
    // Records the calling thread as the main thread.
    static void SetCurrentThreadAsMainThread();
    static void Sleep(double seconds);

private:
    static void* RunThread(void* argument);
    void ApplyPriority();

    pthread_t m_Thread{};
    bool m_HasThread = false;
    // Set by Start once the handle is stored; the new thread waits for it before it runs
    // the function, which may join its own Thread at once.
    std::atomic<bool> m_HandleStored{false};
    int m_CreationPriority = 0;
    int m_Processor = -1;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    int m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
};
