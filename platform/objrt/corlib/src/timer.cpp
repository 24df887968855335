// The timer thread and System.Threading.Timer, on the host clock.
//
// Due times are host-clock seconds. In real mode the thread sleeps until the
// first due time. In virtual mode time moves only when the host advances it,
// so the thread sleeps until the clock tells it (a change listener); the
// thread that advanced the clock then waits until every callback due at the
// new time has run, so timed work happens at the same virtual time, between
// the same frames, in every run.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "System/Threading/Timer.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/register.h"
#include "objrt/threads.h"
#include "plat/clock.h"

namespace objrt::threading
{
namespace
{
using plat::Clock;

// Virtual time moves in refreshes of 1/60 s and due times are whole
// milliseconds, so a due time that does not fall exactly on a refresh lies
// at least 1/3000 s away from it: the tolerance absorbs only the rounding of
// the sums.
constexpr double kTolerance = 1e-6;

double Now()
{
    return Clock::GetMonotonicSeconds();
}

struct Entry
{
    int64_t id;
    uint32_t callback;   // strong handles
    uint32_t state;
    uint32_t timer;      // the managed Timer (periodic and Change/Dispose bookkeeping), or 0
    bool timerCallback;  // TimerCallback(state) rather than Action()
};

struct Scheduler
{
    std::mutex mutex;
    std::condition_variable wake;       // the timer thread: new entries, cancellations, clock changes
    std::condition_variable caughtUp;   // threads that changed the clock
    std::multimap<double, Entry> queue;
    int64_t nextId = 1;
    bool started = false;
    std::thread::id thread;
    uint64_t clockChanges = 0;      // clock changes heard of
    uint64_t clockChangesDone = 0;  // the thread has run everything due after this many
};

Scheduler& S()
{
    static auto* s = new Scheduler();   // never destroyed: the thread outlives static destruction
    return *s;
}

void FreeEntry(const Entry& e)
{
    if (e.callback)
        gc::FreeHandle(e.callback);
    if (e.state)
        gc::FreeHandle(e.state);
    if (e.timer)
        gc::FreeHandle(e.timer);
}

void Run(const Entry& e)
{
    try
    {
        System::Object* cb = gc::HandleTarget(e.callback);
        if (e.timerCallback)
            static_cast<System::Threading::TimerCallback*>(cb)->Invoke(Ref<System::Object>::FromRaw(gc::HandleTarget(e.state)));
        else
            static_cast<System::Action<>*>(cb)->Invoke();
    }
    catch (...)
    {
        System::Object* exc = exceptions::FromCurrentException();
        std::string text = exc ? ManagedException(exc).what() : "unknown";
        Log(LogLevel::Error, "exception in a timer callback: %s", text.c_str());
    }
}

void ThreadMain()
{
    threads::Attach();
    Scheduler& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    while (true)
    {
        const uint64_t changes = s.clockChanges;
        const double now = Now();
        auto first = s.queue.begin();
        if (first == s.queue.end() || first->first > now + kTolerance)
        {
            // Everything due at this clock reading has run.
            if (s.clockChangesDone != changes)
            {
                s.clockChangesDone = changes;
                s.caughtUp.notify_all();
            }
            if (first == s.queue.end() || Clock::GetMode() == Clock::Mode::Virtual)
                s.wake.wait(lock);
            else
                s.wake.wait_for(lock, std::chrono::duration<double>(first->first - now));
            continue;
        }
        const double due = first->first;
        Entry e = first->second;
        s.queue.erase(first);
        int32_t period = -1;
        if (e.timer)
        {
            auto* t = static_cast<System::Threading::Timer*>(gc::HandleTarget(e.timer));
            period = t->m_Period;
            if (period <= 0)
                t->m_Scheduled = 0;
        }
        lock.unlock();
        Run(e);
        lock.lock();
        if (period > 0 && e.timer)
        {
            auto* t = static_cast<System::Threading::Timer*>(gc::HandleTarget(e.timer));
            if (t->m_Scheduled == e.id && !t->m_Disposed)
            {
                // Every period that virtual time passes counts; in real time a
                // late callback does not make the next ones run in a burst.
                double next = due + period / 1000.0;
                if (Clock::GetMode() == Clock::Mode::Real)
                    next = std::max(next, Now());
                s.queue.emplace(next, e);
                continue;
            }
        }
        FreeEntry(e);
    }
}

// Clock change listener: wakes the timer thread and waits until it has run
// every callback due at the new time (not when a callback changed the clock:
// the thread sees the change once that callback returns).
void OnClockChange(void*)
{
    Scheduler& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    const uint64_t ticket = ++s.clockChanges;
    s.wake.notify_all();
    if (std::this_thread::get_id() == s.thread)
        return;
    s.caughtUp.wait(lock, [&] { return s.clockChangesDone >= ticket; });
}

void StartLocked(Scheduler& s)
{
    if (!s.started)
    {
        // Listening before the thread reads the clock: no change is missed.
        Clock::AddChangeListener(&OnClockChange, nullptr);
        std::thread thread(&ThreadMain);
        s.thread = thread.get_id();
        thread.detach();
        s.started = true;
    }
}

int64_t EnqueueLocked(Scheduler& s, int32_t dueMilliseconds, System::Object* callback, System::Object* state,
                      System::Object* timer, bool timerCallback)
{
    StartLocked(s);
    Entry e{s.nextId++, gc::NewHandle(callback), state ? gc::NewHandle(state) : 0u, timer ? gc::NewHandle(timer) : 0u,
            timerCallback};
    s.queue.emplace(Now() + (dueMilliseconds < 0 ? 0 : dueMilliseconds) / 1000.0, e);
    s.wake.notify_one();
    return e.id;
}

bool CancelLocked(Scheduler& s, int64_t id)
{
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it)
        if (it->second.id == id)
        {
            FreeEntry(it->second);
            s.queue.erase(it);
            return true;
        }
    return false;
}
}

int64_t Schedule(int32_t dueMilliseconds, Ref<System::Action<>> action)
{
    if (!action)
        ThrowArgumentNull("action");
    Scheduler& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return EnqueueLocked(s, dueMilliseconds, action.Raw(), nullptr, nullptr, false);
}

bool Cancel(int64_t id)
{
    Scheduler& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return CancelLocked(s, id);
}

namespace detail
{
// Timer state changes happen under the scheduler's lock, which the timer thread also holds when it reads them.
void ChangeTimer(System::Threading::Timer* t, int32_t dueTime, int32_t period, bool dispose)
{
    Scheduler& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (t->m_Scheduled)
        CancelLocked(s, t->m_Scheduled);
    t->m_Scheduled = 0;
    if (dispose)
    {
        t->m_Disposed = true;
        return;
    }
    t->m_Period = period;
    if (dueTime != System::Threading::Timer::Infinite)
        t->m_Scheduled = EnqueueLocked(s, dueTime, t->m_Callback.Raw(), t->m_State.Raw(), t, true);
}
}
}

namespace System::Threading
{
void Timer::ctor(objrt::Ref<TimerCallback> callback, objrt::Ref<Object> state, int32_t dueTime, int32_t period)
{
    Object::ctor();
    if (!callback)
        objrt::ThrowArgumentNull("callback");
    m_Callback = callback;
    m_State = state;
    Change(dueTime, period);
}

bool Timer::Change(int32_t dueTime, int32_t period)
{
    if (dueTime < Infinite)
        objrt::ThrowArgumentOutOfRange("dueTime");
    if (period < Infinite)
        objrt::ThrowArgumentOutOfRange("period");
    if (m_Disposed)
        objrt::ThrowOf<System::ObjectDisposedException>("Cannot access a disposed object.");
    objrt::threading::detail::ChangeTimer(this, dueTime, period, false);
    return true;
}

void Timer::Dispose()
{
    objrt::threading::detail::ChangeTimer(this, Infinite, Infinite, true);
}
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::Threading::TimerCallback, "System.Threading", "TimerCallback")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::Threading::Timer, "System.Threading", "Timer")
{
    using T = System::Threading::Timer;
    using namespace objrt::attrs;
    c.Sealed();
    c.Implements<System::IDisposable>();
    c.Field("m_Callback", &T::m_Callback, Private);
    c.Field("m_State", &T::m_State, Private);
    c.Field("m_Scheduled", &T::m_Scheduled, Private);
    c.Field("m_Period", &T::m_Period, Private);
    c.Field("m_Disposed", &T::m_Disposed, Private);
    c.Ctor(&T::ctor);
    c.Method("Change", &T::Change);
    c.Method("Dispose", &T::Dispose, Public | Virtual);
}
