/*
 * Holds the helpers behind coroutine tasks and event calls, and the exception that wraps a
 * subscriber's failure. The delegate helpers cover three cases of an event call: nobody
 * subscribed, a subscriber being fired, and a subscriber that threw. The rest describes these
 * classes to the managed runtime, so that managed code can find them by name.
 */
#include "game/ui/Extensions.h"

#include "objrt/exceptions.h"

namespace VantaExtensions
{
using objrt::Ref;
using System::String;

Ref<UlviBase::Task> CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour> riziClass,
                                                   Ref<System::Collections::IEnumerator> coroutine)
{
    return UlviBase::Task::Create(riziClass, coroutine, true);
}

// The behaviour is accepted but not used: Create gets null in its place, where StartTask passes
// the behaviour on.
Ref<UlviBase::Task> CoroutineExtensions::StartGlobalTask(Ref<VantaEngine::RiziBehaviour>,
                                                         Ref<System::Collections::IEnumerator> coroutine)
{
    return UlviBase::Task::Create(nullptr, coroutine, true);
}

void DelegateExtensions::WarnNoSubscribers()
{
    // Events without subscribers are common (an HP change nobody shows): the text is made once.
    D::Warn(OBJRT_STR("Attempt to invoke an event with no subscribers"), false);
}

void DelegateExtensions::LogFired(System::Delegate* subscriber)
{
    // Built only when the logger prints it: every subscriber of every event passes here.
    if (!D::Prints(LogLevel::Info))
        return;
    // A method OnClose declared by game.Shop would give "Subscriber OnClose of game.Shop is
    // fired".
    Ref<String> line = objrt::fmt::Format("Subscriber {0} of {1} is fired",
                                          String::NewUtf8(subscriber->MethodName()),
                                          String::NewUtf8(subscriber->DeclaringTypeFullName()));
    D::Log(line, false);
}

// Throws a new exception that carries the original as its inner one, so a catcher sees a single
// type whatever the subscriber threw and can still reach the cause. Control does not come back
// from here.
void DelegateExtensions::RaiseWrapped(const objrt::ManagedException& failure)
{
    Ref<System::Reflection::TargetInvocationException> wrapped =
        objrt::New<System::Reflection::TargetInvocationException>(
            String::NewUtf8("Exception has been thrown by the target of an invocation."),
            Ref<System::Exception>(failure.Object()));
    objrt::Throw(wrapped);
}
}

namespace System::Reflection
{
// Without a given message the exception uses the same text as RaiseWrapped.
void TargetInvocationException::ctor()
{
    Base::ctor(objrt::String::NewUtf8("Exception has been thrown by the target of an invocation."));
}
void TargetInvocationException::ctor(objrt::Ref<String> message)
{
    Base::ctor(message);
}
void TargetInvocationException::ctor(objrt::Ref<String> message, objrt::Ref<Exception> inner)
{
    Base::ctor(message, inner);
}
}

using namespace objrt::attrs;

// Registered in the core library's image rather than with the game's own classes, because managed
// code expects this type among the System ones.
OBJRT_REGISTER_IN(objrt::kCorlibImage, System::Reflection::TargetInvocationException, "System.Reflection",
                  "TargetInvocationException")
{
    using T = System::Reflection::TargetInvocationException;
    c.Serializable();
    // The constructors share one name in C++, so each registration spells out its signature to
    // select the overload.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, objrt::Ref<System::Exception>)>(&T::ctor);
}

OBJRT_REGISTER(VantaExtensions::CoroutineExtensions, "VantaExtensions", "CoroutineExtensions")
{
    using T = VantaExtensions::CoroutineExtensions;
    c.Sealed();
    c.Method("StartTask", &T::StartTask, Public);
    c.Method("StartGlobalTask", &T::StartGlobalTask, Public);
}

OBJRT_REGISTER(VantaExtensions::DelegateExtensions, "VantaExtensions", "DelegateExtensions")
{
    using T = VantaExtensions::DelegateExtensions;
    c.Sealed();
    // Both overloads carry the managed name InvokeEvent and are told apart by their parameters: a
    // plain action takes no arguments, while a UlviAction comes with an object array.
    c.Method<void(objrt::Ref<System::Action<>>)>("InvokeEvent", &T::InvokeEvent, Public);
    c.Method<void(objrt::Ref<UlviAction>, objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>)>(
        "InvokeEvent", &T::InvokeEvent, Public);
}
