#pragma once
#include <pthread.h>

// Engine threads. The static operations answer questions about the calling
// thread; the main thread is the one that ran static initialisation, recorded
// again by the engine's start-up.
class Thread
{
public:
    using ThreadID = pthread_t;

    static bool IsMainThread();
    static ThreadID GetCurrentThreadID();
    // Records the calling thread as the main thread.
    static void SetCurrentThreadAsMainThread();
    static void Sleep(double seconds);
};
