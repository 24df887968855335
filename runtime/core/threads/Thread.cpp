/*
 * Runs an entry function on a pthread and offers sleeping, priorities and a main-thread check.
 * Start fills in the members, creates the thread and then opens the m_HandleStored gate; RunThread
 * waits at that gate before it calls the entry function. Join goes by m_HasThread rather than
 * m_Running, so a thread that has already ended is still joined.
 */
#include "runtime/core/threads/Thread.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <unistd.h>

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

// Replaces the ID recorded at load, so IsMainThread is true for the calling thread from now on.
void Thread::SetCurrentThreadAsMainThread()
{
    g_MainThreadID.store(pthread_self(), std::memory_order_relaxed);
}

void Thread::Sleep(double seconds)
{
    // Written as a negation so that NaN returns here too, along with zero and negative times.
    if (!(seconds > 0.0))
        return;
    double whole = std::floor(seconds);
    timespec request;
    request.tv_sec = static_cast<time_t>(whole);
    // The fraction is rounded to whole microseconds: 0.05 gives 50000, hence 50000000 ns.
    request.tv_nsec = static_cast<long>(std::lround((seconds - whole) * 1e6)) * 1000L;
    // Rounding can fill up the second: for 1.9999999 the fraction becomes 1000000 microseconds.
    // nanosleep rejects a nanosecond field of 1000000000, so it is carried over into the seconds.
    if (request.tv_nsec >= 1000000000L)
    {
        request.tv_sec += 1;
        request.tv_nsec -= 1000000000L;
    }
    timespec remaining;
    // After an interruption by a signal handler only the remaining time is slept.
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

Thread::Thread() = default;

Thread::~Thread() = default;

void* Thread::RunThread(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    if (thread->m_Name)
    {
        // The platform keeps at most 15 characters.
        char shortName[16];
        std::strncpy(shortName, thread->m_Name, sizeof(shortName) - 1);
        // strncpy writes no terminator when the name fills the space it is given.
        shortName[sizeof(shortName) - 1] = '\0';
        pthread_setname_np(pthread_self(), shortName);
    }
    // Without this wait a short entry function could end while Start is still using the handle.
    thread->m_HandleStored.wait(false, std::memory_order_acquire);
    GetAllocationManager().PrepareThread(0);
    int result = thread->m_EntryPoint(thread->m_UserData);
    thread->m_Running.store(false, std::memory_order_seq_cst);
    GetAllocationManager().ReleaseThread();
    return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}

void Thread::Start(EntryFunction function, void* userData, size_t stackSize, int processor)
{
    // The members are set before pthread_create because the new thread reads them.
    m_QuitRequested.store(false, std::memory_order_release);
    m_UserData = userData;
    m_EntryPoint = function;
    m_Running.store(true, std::memory_order_release);
    m_CreationPriority = 0;
    m_Processor = processor;
    // Closed again for each start; left open from an earlier run, it would let the new thread
    // through at once.
    m_HandleStored.store(false, std::memory_order_relaxed);

    pthread_t handle;
    int result;
    // A size of 0 keeps the platform's default stack.
    if (stackSize != 0)
    {
        // The platform wants at least its minimum, in whole pages.
        size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        if (stackSize < static_cast<size_t>(PTHREAD_STACK_MIN))
            stackSize = PTHREAD_STACK_MIN;
        // Rounds up to whole pages: with 4096-byte pages, 20000 becomes 5 pages, or 20480 bytes.
        stackSize = (stackSize + page - 1) / page * page;
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, stackSize);
        result = pthread_create(&handle, &attributes, &Thread::RunThread, this);
        pthread_attr_destroy(&attributes);
    }
    else
        result = pthread_create(&handle, nullptr, &Thread::RunThread, this);

    if (result != 0)
    {
        ErrorString(FormatString("Error creating thread '%s': %d", m_Name ? m_Name : "", result).c_str());
        // RunThread, which normally clears the flag, never ran.
        m_Running.store(false, std::memory_order_release);
        return;
    }
    m_Thread = handle;
    m_HasThread = true;

    // The new thread waits until the handle is stored, so it is still alive here.
    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_CreationPriority = param.sched_priority;

    // A new thread already has its creation priority, so only a different setting needs applying.
    if (m_Priority != kNormalPriority)
        ApplyPriority();

    // Comes after the last use of m_Thread in this method, since the thread may run to its end
    // from here on.
    m_HandleStored.store(true, std::memory_order_release);
    m_HandleStored.notify_one();
}

void Thread::ApplyPriority()
{
    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
    {
        ErrorString("pthread_getschedparam(m_Thread, &policy, &param)");
        return;
    }
    int minimum = sched_get_priority_min(policy);
    int maximum = sched_get_priority_max(policy);
    int target;
    switch (m_Priority)
    {
    case kHighPriority:
        target = maximum;
        break;
    case kNormalPriority:
        target = m_CreationPriority;
        break;
    case kBelowNormalPriority:
        // Halfway between the minimum and the creation priority: with 1 and 51 this gives 1 + 50 /
        // 2 = 26.
        target = minimum + (m_CreationPriority - minimum) / 2;
        break;
    default:
        target = minimum;
        break;
    }
    // Under Linux's default policy minimum and maximum are both 0, so the method usually ends here
    // without a change.
    if (target == param.sched_priority)
        return;
    param.sched_priority = target;
    if (pthread_setschedparam(m_Thread, policy, &param) != 0)
        ErrorString("pthread_setschedparam(m_Thread, policy, &param)");
}

void Thread::ChangePriority(int priority)
{
    if (!IsRunning() || priority == m_Priority)
        return;
    // Stored first, because ApplyPriority reads the member.
    m_Priority = priority;
    ApplyPriority();
}

void Thread::Join(bool requestQuit)
{
    // This only sets a flag. An entry function that does not look at it runs on, and the join
    // below waits until it returns by itself.
    if (IsRunning() && requestQuit)
        m_QuitRequested.store(true, std::memory_order_release);

    bool self = m_HasThread && pthread_equal(m_Thread, pthread_self()) != 0;
    if (self)
        ErrorString(FormatString("***Thread '%s' tried to join itself!***", m_Name ? m_Name : "").c_str());

    if (m_HasThread)
    {
        // Joining itself is the platform's deadlock error; the thread cannot be joined by
        // anyone after this, so it is detached to free itself when it ends.
        int result = self ? EDEADLK : pthread_join(m_Thread, nullptr);
        if (result != 0)
            ErrorString(FormatString("Error joining threads: %d", result).c_str());
        if (self)
            pthread_detach(m_Thread);
        // A handle may be joined or detached only once; clearing this makes a second Join skip it.
        m_HasThread = false;
    }
    m_Running.store(false, std::memory_order_release);
}
