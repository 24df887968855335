#pragma once
// Starting coroutines as tasks, and firing events one subscriber at a time with a
// log line after each.
#include "api/Behaviours.h"
#include "game/base/D.h"
#include "game/base/Task.h"
#include "game/plugins/UlviAction.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"

namespace System::Reflection
{
// A call made on a caller's behalf failed; the failure is the inner exception.
OBJRT_DECLARE_EXCEPTION(TargetInvocationException, SystemException)
}

namespace VantaExtensions
{
class CoroutineExtensions : public System::Object
{
    OBJRT_CLASS(CoroutineExtensions, System::Object)

public:
    // A task over the coroutine on that host (the task manager when absent),
    // started at once.
    static objrt::Ref<UlviBase::Task> StartTask(objrt::Ref<VantaEngine::RiziBehaviour> riziClass,
                                                objrt::Ref<System::Collections::IEnumerator> coroutine);
    // The same on the task manager, whatever the component.
    static objrt::Ref<UlviBase::Task> StartGlobalTask(objrt::Ref<VantaEngine::RiziBehaviour> riziClass,
                                                      objrt::Ref<System::Collections::IEnumerator> coroutine);
};

class DelegateExtensions : public System::Object
{
    OBJRT_CLASS(DelegateExtensions, System::Object)

public:
    static void InvokeEvent(objrt::Ref<System::Action<>> eventAction) { Fire(eventAction); }
    template <class T> static void InvokeEvent(objrt::Ref<System::Action<T>> eventAction, T param)
    {
        Fire(eventAction, param);
    }
    template <class T1, class T2>
    static void InvokeEvent(objrt::Ref<System::Action<T1, T2>> eventAction, T1 param1, T2 param2)
    {
        Fire(eventAction, param1, param2);
    }
    template <class T1, class T2, class T3>
    static void InvokeEvent(objrt::Ref<System::Action<T1, T2, T3>> eventAction, T1 param1, T2 param2, T3 param3)
    {
        Fire(eventAction, param1, param2, param3);
    }
    // Every subscriber receives the same array.
    static void InvokeEvent(objrt::Ref<UlviAction> eventAction,
                            objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> param)
    {
        Fire(eventAction, param);
    }

    // Any other event, its arguments typed.
    template <class Event, class... A> static void InvokeEventOf(const objrt::Ref<Event>& eventAction, A... args)
    {
        Fire(eventAction, args...);
    }
    // The same, written out where it is called: an event raised every frame from a few
    // places then calls its subscribers from a call site of each place's own, whose
    // targets stay the same from one call to the next.
    template <class Event, class... A>
    [[gnu::always_inline]] static inline void InvokeEventHere(const objrt::Ref<Event>& eventAction, A... args)
    {
        FireHere(eventAction, args...);
    }

    // Writes the warning of an event without subscribers.
    static void WarnNoSubscribers();
    // Writes the line of a subscriber that returned (callers ask D::Prints first).
    static void LogFired(System::Delegate* subscriber);
    // Raises the failure of a subscriber wrapped in a TargetInvocationException.
    [[noreturn]] static void RaiseWrapped(const objrt::ManagedException& failure);

private:
    // An argument as a typed entry takes it: a reference as its object pointer.
    template <class V> static auto AsTypedArg(const V& value)
    {
        if constexpr (objrt::detail::kIsRef<V>)
            return value.Raw();
        else
            return value;
    }
    // The subscriber list is taken once: subscribing or unsubscribing during the
    // call affects later calls only.
    template <class Event, class... A> static void Fire(const objrt::Ref<Event>& eventAction, A... args)
    {
        FireHere(eventAction, args...);
    }
    template <class Event, class... A>
    [[gnu::always_inline]] static inline void FireHere(const objrt::Ref<Event>& eventAction, A... args)
    {
        if (!eventAction)
        {
            WarnNoSubscribers();
            return;
        }
        // A delegate never changes once made (subscribing builds a new one), so the
        // one held here is the list as it stood: no copy of it is needed. Its entries
        // are read in place (the array never changes either). A single subscriber,
        // the common event, has no list.
        const objrt::Ref<Event> held = eventAction;
        if (!held->m_invocationList) [[likely]]
            FireOne(held, args...);
        else
            FireEach(held, args...);
    }
    // The subscribers of a delegate with a list, in its order.
    template <class Event, class... A>
    [[gnu::noinline]] static void FireEach(const objrt::Ref<Event> held, A... args)
    {
        const objrt::Ref<objrt::Array<objrt::Ref<System::Delegate>>> subscribers = held->m_invocationList;
        const int32_t count = subscribers->Length();
        const objrt::Ref<System::Delegate>* const entries = subscribers->Data();
        for (int32_t i = 0; i < count; ++i)
            FireOne(entries[i].template Cast<Event>(), args...);
    }
    template <class Event, class... A>
    [[gnu::always_inline]] static inline void FireOne(const objrt::Ref<Event>& subscriber, A... args)
    {
        try
        {
            // A member function of the target's class is called directly (its class
            // was checked when the delegate was made); any other kind as Invoke does.
            if (auto direct = subscriber->DirectFunction()) [[likely]]
                direct(subscriber->m_target.Raw(), AsTypedArg(args)...);
            else
                subscriber->Invoke(args...);
        }
        catch (const objrt::ManagedException& failure)
        {
            RaiseWrapped(failure);
        }
        if (D::Prints(LogLevel::Info))
            LogFired(subscriber.Get());
    }
};
}
