#pragma once
// System.Threading.Timer: callbacks on the class library's timer thread
// (an attached thread). A pending callback is held through a strong GC
// handle until it has run, since the schedule lives in native memory.
// Exceptions thrown by a callback are logged and do not stop the thread.
//
// Timers run on the host clock (plat::Clock). On the virtual clock a
// callback is due once virtual time has reached its due time, and
// plat::Clock::AdvanceRefreshes returns only after every callback due at the
// new time has run (periodic ones once per period passed): timed work runs
// at the same virtual time in every run. The thread advancing the clock must
// therefore not hold a monitor or lock that a due callback takes.
#include "objrt/delegate.h"
#include "objrt/interfaces.h"

namespace System::Threading
{
class TimerCallback : public objrt::DelegateOf<void(objrt::Ref<Object>)>
{
    OBJRT_CLASS(TimerCallback, objrt::DelegateOf<void(objrt::Ref<Object>)>)
};

class Timer : public Object, public IDisposable
{
    OBJRT_CLASS(Timer, Object)

public:
    static constexpr int32_t Infinite = -1;

    objrt::Ref<TimerCallback> m_Callback;
    objrt::Ref<Object> m_State;
    int64_t m_Scheduled;   // id of the pending callback, 0 when none
    int32_t m_Period;
    objrt::Bool m_Disposed;

    // Due time and period in milliseconds; Infinite disables. A negative
    // value other than Infinite raises ArgumentOutOfRangeException.
    void ctor(objrt::Ref<TimerCallback> callback, objrt::Ref<Object> state, int32_t dueTime, int32_t period);
    bool Change(int32_t dueTime, int32_t period);
    void Dispose() override;
};
}

namespace objrt::threading
{
// Runs `action` once on the timer thread after `dueMilliseconds` (at least 0);
// returns an id for Cancel.
int64_t Schedule(int32_t dueMilliseconds, Ref<System::Action<>> action);
// True when the callback had not started yet.
bool Cancel(int64_t id);

class Timer
{
public:
    // A one-shot callback from a lambda (captures as for delegates).
    template <class L> static int64_t OneShot(int32_t dueMilliseconds, L&& lambda)
    {
        return Schedule(dueMilliseconds, NewDelegate<System::Action<>>(static_cast<L&&>(lambda)));
    }
};
}
