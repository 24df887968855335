#include "runtime/core/threads/Thread.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <ctime>

namespace
{
// Recorded when the program is loaded: static initialisation runs on the main thread.
std::atomic<pthread_t> g_MainThreadID{pthread_self()};
}

bool Thread::IsMainThread()
{
    return pthread_equal(pthread_self(), g_MainThreadID.load(std::memory_order_relaxed)) != 0;
}

Thread::ThreadID Thread::GetCurrentThreadID()
{
    return pthread_self();
}

void Thread::SetCurrentThreadAsMainThread()
{
    g_MainThreadID.store(pthread_self(), std::memory_order_relaxed);
}

void Thread::Sleep(double seconds)
{
    if (!(seconds > 0.0))
        return;
    double whole = std::floor(seconds);
    timespec request;
    request.tv_sec = static_cast<time_t>(whole);
    request.tv_nsec = static_cast<long>(std::lround((seconds - whole) * 1e6)) * 1000L;
    if (request.tv_nsec >= 1000000000L)
    {
        request.tv_sec += 1;
        request.tv_nsec -= 1000000000L;
    }
    timespec remaining;
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}
