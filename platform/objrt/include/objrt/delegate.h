#pragma once
// Delegates and events.
//
// A delegate is an immutable managed object that calls one target: a member
// function of an object, a registered method record (reflection), a plain
// function, or a lambda whose closure is copied into the delegate's own GC
// block (captured Refs are scanned). Combining delegates makes a new
// delegate with an invocation list; invoking it calls every entry in order.
//
//   Ref<System::Action<bool>> done = objrt::NewDelegate<System::Action<bool>>(task, &Task::OnDone);
//   objrt::AddHandler(task->TaskCompleted, done);
//   task->TaskCompleted->Invoke(false);
//
// BeginInvoke runs a delegate on one of the runtime's worker threads and
// EndInvoke waits for it, returning its result or raising its exception.
//
// Named delegate classes derive from DelegateOf<Signature> and are
// registered like any class (objrt::RegisterDelegateClass(c) adds Invoke,
// BeginInvoke and EndInvoke):
//   class UlviAction : public objrt::DelegateOf<void(Ref<Array<Ref<Object>>>)> { OBJRT_CLASS(UlviAction, ...) };
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "objrt/array.h"
#include "objrt/box.h"
#include "objrt/register.h"

namespace System
{
class Delegate : public Object
{
    OBJRT_CLASS(Delegate, Object)

public:
    enum Kind : uint8_t
    {
        kFunction = 0,   // member-function or function pointer (bytes in m_fn)
        kMethod = 1,     // registered method record, called through its invoker thunk
        kLambda = 2,     // closure stored after the object
    };

    // The target object; null for static methods and lambdas.
    objrt::Ref<Object> get_Target() { return m_target; }
    // The method record: the registered method of a member-function pointer
    // (found by its bytes in the target's class), the record a delegate was
    // made from, or null for lambdas and unregistered functions.
    const objrt::MethodInfo* Method();
    // The method name for messages ("<lambda>" for lambdas, "<function>" for
    // unregistered functions) and the full name of its declaring class (for
    // lambdas the class that created it, when given).
    std::string MethodName();
    std::string DeclaringTypeFullName();
    // The single-target delegates this one calls, in order.
    objrt::Ref<objrt::Array<objrt::Ref<Delegate>>> GetInvocationList();
    // Calls with boxed arguments: a wrong count raises
    // TargetParameterCountException, an argument of the wrong type
    // ArgumentException; null gives a value parameter its default value.
    // By-reference arguments are written back into the array.
    objrt::Ref<Object> DynamicInvoke(objrt::Ref<objrt::Array<objrt::Ref<Object>>> args);

    bool Equals(objrt::Ref<Object> other) override;
    int32_t GetHashCode() override;

    // Representation (managed code does not touch these).
    objrt::Ref<Object> m_target;
    const objrt::MethodInfo* m_method;
    void* m_tramp;                                            // typed trampoline R(*)(Delegate*, A...)
    Object* (*m_dyn)(Delegate*, objrt::ArrayObject*);          // boxed-argument call of the signature
    objrt::Ref<objrt::Array<objrt::Ref<Delegate>>> m_invocationList;   // null for a single target
    objrt::ClassInfo* m_creator;                              // lambdas: the creating class, when given;
                                                              // member pointers: the class they belong to
    void* m_closure;                                          // lambdas: closure storage in this block
    uint8_t m_kind;
    uint8_t m_fnSize;
    // Nonzero when m_fn holds a member function of the target's class that takes the
    // target unadjusted and whose arguments pass as typed arguments: the first word of
    // m_fn is then its typed direct entry (as MethodInfo::typedDirect).
    uint8_t m_typedDirect;
    alignas(16) unsigned char m_fn[16];
};

class MulticastDelegate : public Delegate
{
    OBJRT_CLASS(MulticastDelegate, Delegate)
};

// The state of an asynchronous delegate call, as BeginInvoke returns it.
class IAsyncResult : public objrt::Interface
{
    OBJRT_INTERFACE(IAsyncResult)

public:
    // The state object given to BeginInvoke.
    virtual objrt::Ref<Object> get_AsyncState() = 0;
    // True once the call has returned or thrown (the callback may still be running).
    virtual bool get_IsCompleted() = 0;
    // Always false: the call runs on a worker thread.
    virtual bool get_CompletedSynchronously() = 0;
};

class AsyncCallback;
}

namespace objrt
{
namespace detail
{
System::Object* FinishInstance(System::Object* obj, ClassInfo* klass);
[[noreturn]] void RethrowManaged(System::Object* exception);
[[noreturn]] void ThrowParameterCount();
[[noreturn]] void ThrowDelegateArgument(const char* message);
// Checks a boxed argument against a parameter class: the payload of a value
// (null for null), or the object for a reference. ArgumentException on mismatch.
void* DynamicValueArg(System::Object* arg, ClassInfo* paramClass, int index);
void CheckDynamicRefArg(System::Object* arg, ClassInfo* paramClass, int index);
System::Delegate* CombineImpl(System::Delegate* a, System::Delegate* b);
// Queues the delegate's call with boxed arguments on a worker thread; returns
// the call's System.Runtime.Remoting.Messaging.AsyncResult.
System::Object* BeginAsyncCall(System::Delegate* d, ArrayObject* args, System::Object* callback, System::Object* state);
// Waits for the call that BeginAsyncCall began on d; returns its boxed result
// or raises its exception.
System::Object* EndAsyncCall(System::Delegate* d, System::Object* result);
System::Delegate* RemoveImpl(System::Delegate* source, System::Delegate* value);
bool MethodMatches(const MethodInfo* m, const std::vector<TypeRecord>& params, const TypeRecord& ret);

template <class T> inline void* PackArg(T& a)
{
    using U = std::remove_cv_t<T>;
    if constexpr (kIsRef<U>)
        return a.Raw();
    else
        return const_cast<void*>(static_cast<const void*>(&a));
}
template <class A> inline void* PackParam(std::remove_reference_t<A>& a)
{
    // By-reference parameters pass the slot; references the object; values their address.
    if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>)
        return static_cast<void*>(&a);
    else
        return PackArg(a);
}

template <class R> inline R FromResult(System::Object* r)
{
    using U = std::remove_cvref_t<R>;
    if constexpr (kIsRef<U>)
        return U::FromRaw(r);
    else if constexpr (std::is_same_v<U, bool>)
        return Unbox<Bool>(Ref<System::Object>::FromRaw(r));
    else
        return Unbox<U>(Ref<System::Object>::FromRaw(r));
}

template <class A> inline TypedArg<A> ToTypedArg(A& a)
{
    if constexpr (kIsRef<A>)
        return a.Raw();
    else
        return a;
}
template <class R> inline R FromTypedResult(TypedArg<R> r)
{
    if constexpr (kIsRef<R>)
        return std::remove_cvref_t<R>::FromRaw(r);
    else
        return r;
}

template <class R, class... A> struct Trampolines
{
    template <class C, class F> static R Member(System::Delegate* d, A... args)
    {
        F fn;
        std::memcpy(&fn, d->m_fn, sizeof fn);
        C* obj = SelfAs<C>(d->m_target.Raw());
        return (obj->*fn)(static_cast<A>(args)...);
    }
    static R Function(System::Delegate* d, A... args)
    {
        R (*fn)(A...);
        std::memcpy(&fn, d->m_fn, sizeof fn);
        return fn(static_cast<A>(args)...);
    }
    template <class L> static R Lambda(System::Delegate* d, A... args)
    {
        return (*static_cast<L*>(d->m_closure))(static_cast<A>(args)...);
    }
    static R Method(System::Delegate* d, A... args)
    {
        const MethodInfo* m = d->m_method;
        if constexpr (kHasTypedEntry<R, A...>)
        {
            // A method registered with this very signature: its typed entry.
            if (m->typedSig == TypedKey<R(A...)>())
            {
                using Entry = TypedArg<R> (*)(const MethodInfo*, System::Object*, TypedArg<A>...);
                auto entry = reinterpret_cast<Entry>(m->typedEntry);
                if constexpr (std::is_void_v<R>)
                    return entry(m, d->m_target.Raw(), ToTypedArg<A>(args)...);
                else
                    return FromTypedResult<R>(entry(m, d->m_target.Raw(), ToTypedArg<A>(args)...));
            }
        }
        void* argv[sizeof...(A) + 1] = {PackParam<A>(args)..., nullptr};
        System::Object* exc = nullptr;
        System::Object* r = d->m_method->invoker(d->m_method, d->m_target.Raw(), argv, &exc);
        if (exc != nullptr)
            RethrowManaged(exc);
        if constexpr (!std::is_void_v<R>)
            return FromResult<R>(r);
    }
};

template <class U> inline U DynamicArg(System::Object* arg, int index)
{
    if constexpr (kIsRef<U>)
    {
        CheckDynamicRefArg(arg, ClassOf<typename IsRefT<U>::element>(), index);
        return U::FromRaw(arg);
    }
    else
    {
        using S = std::conditional_t<std::is_same_v<U, bool>, Bool, U>;
        void* p = DynamicValueArg(arg, ClassOf<S>(), index);
        S v{};
        if (p != nullptr)
            std::memcpy(&v, p, sizeof v);
        return static_cast<U>(v);
    }
}

template <class U> inline System::Object* BoxResult(U& v)
{
    if constexpr (kIsRef<U>)
        return v.Raw();
    else if constexpr (std::is_same_v<U, bool>)
        return Box(Bool(v)).Raw();
    else
        return Box(v).Raw();
}
template <class A> inline System::Object* BoxArgument(const A& a)
{
    std::remove_cvref_t<A> copy = a;
    return BoxResult(copy);
}
}

// The C++ base of delegate classes of one signature. It adds no data: every
// delegate has the layout of System.MulticastDelegate.
template <class Sig> class DelegateOf;
template <class R, class... A> class DelegateOf<R(A...)> : public System::MulticastDelegate
{
public:
    using Base = System::MulticastDelegate;
    using Signature = R(A...);
    using Result = R;
    using Tramp = R (*)(System::Delegate*, A...);
    static ClassInfo* StaticClass() { return System::MulticastDelegate::StaticClass(); }

    // Calls every target in order; the result is the last one's. An
    // exception in one target propagates and skips the rest.
    R Invoke(A... args)
    {
        if (m_invocationList.Raw() == nullptr)
            return reinterpret_cast<Tramp>(m_tramp)(this, static_cast<A>(args)...);
        auto* list = m_invocationList.Get();
        const int32_t n = list->Length();
        Ref<System::Delegate>* entries = list->Data();
        for (int32_t i = 0; i + 1 < n; ++i)
        {
            auto* d = static_cast<System::Delegate*>(entries[i].Raw());
            reinterpret_cast<Tramp>(d->m_tramp)(d, static_cast<A>(args)...);
        }
        auto* last = static_cast<System::Delegate*>(entries[n - 1].Raw());
        return reinterpret_cast<Tramp>(last->m_tramp)(last, static_cast<A>(args)...);
    }

    // The function a single-target delegate made from a member function calls, taking
    // the target as its object pointer and its arguments as typed arguments; null for
    // other delegates. Calling it does what Invoke does but for the checks of the
    // target's class, which its creation made.
    using DirectFn = detail::TypedArg<R> (*)(System::Object* self, detail::TypedArg<A>...);
    DirectFn DirectFunction() const
    {
        if (!m_typedDirect || m_invocationList.Raw() != nullptr || m_target.Raw() == nullptr)
            return nullptr;
        uintptr_t word;
        std::memcpy(&word, m_fn, sizeof word);
        return reinterpret_cast<DirectFn>(reinterpret_cast<TypedEntry>(MethodInfo::DirectEntryOf(word, m_target.Raw())));
    }

    // Starts the call on a worker thread attached to the runtime (arguments
    // are taken by value; by-reference parameters are not written back).
    // Once it has returned or thrown, the callback, when given, runs on that
    // thread with the call's IAsyncResult, whose AsyncState is `state`.
    Ref<System::IAsyncResult> BeginInvoke(A... args, Ref<System::AsyncCallback> callback, Ref<System::Object> state);
    // Waits for a call begun by this delegate's BeginInvoke and returns its
    // result; the call's exception is raised here. Once per call.
    R EndInvoke(Ref<System::IAsyncResult> result);

    // DynamicInvoke of this signature.
    static System::Object* Dynamic(System::Delegate* d, ArrayObject* args)
    {
        const int32_t n = args ? args->Length() : 0;
        if (n != static_cast<int32_t>(sizeof...(A)))
            detail::ThrowParameterCount();
        return DynamicCall(d, args, std::index_sequence_for<A...>{});
    }

private:
    template <std::size_t... I> static System::Object* DynamicCall(System::Delegate* d, ArrayObject* args, std::index_sequence<I...>)
    {
        [[maybe_unused]] auto** slots = args ? static_cast<System::Object**>(args->Data()) : nullptr;
        std::tuple<std::remove_cvref_t<A>...> values{
            detail::DynamicArg<std::remove_cvref_t<A>>(slots[I], static_cast<int>(I))...};
        auto* self = static_cast<DelegateOf*>(d);
        System::Object* result = nullptr;
        if constexpr (std::is_void_v<R>)
            self->Invoke(static_cast<A>(std::get<I>(values))...);
        else
        {
            std::remove_cvref_t<R> r = self->Invoke(static_cast<A>(std::get<I>(values))...);
            result = detail::BoxResult(r);
        }
        // Write back by-reference arguments.
        ((std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>
              ? (void)(slots[I] = detail::BoxResult(std::get<I>(values)))
              : (void)0),
         ...);
        return result;
    }
};
}

namespace System
{
// The callback of an asynchronous delegate call.
class AsyncCallback : public objrt::DelegateOf<void(objrt::Ref<IAsyncResult>)>
{
    OBJRT_CLASS(AsyncCallback, objrt::DelegateOf<void(objrt::Ref<IAsyncResult>)>)
};
}

namespace objrt
{
template <class R, class... A>
Ref<System::IAsyncResult> DelegateOf<R(A...)>::BeginInvoke(A... args, Ref<System::AsyncCallback> callback,
                                                           Ref<System::Object> state)
{
    auto boxed = Array<Ref<System::Object>>::New(static_cast<int32_t>(sizeof...(A)));
    [[maybe_unused]] int32_t i = 0;
    ((boxed->Data()[i++] = Ref<System::Object>::FromRaw(detail::BoxArgument(args))), ...);
    return Ref<System::IAsyncResult>::FromRaw(
        detail::BeginAsyncCall(this, boxed->Object(), callback.Raw(), state.Raw()));
}

template <class R, class... A> R DelegateOf<R(A...)>::EndInvoke(Ref<System::IAsyncResult> result)
{
    [[maybe_unused]] System::Object* r = detail::EndAsyncCall(this, result.Raw());
    if constexpr (!std::is_void_v<R>)
        return detail::FromResult<R>(r);
}

namespace detail
{
template <class D> inline D* AllocDelegate(std::size_t closureSize)
{
    static_assert(std::is_base_of_v<System::Delegate, D>);
    static_assert(sizeof(D) == sizeof(System::MulticastDelegate), "delegate classes add no fields");
    ClassInfo* k = ClassOf<D>();
    const std::size_t base = (static_cast<std::size_t>(k->instanceSize) + 15) & ~std::size_t(15);
    void* p = gc::Alloc(base + closureSize, false);
    auto* d = static_cast<D*>(FinishInstance(::new (p) D(), k));
    d->m_dyn = &D::Dynamic;
    if (closureSize != 0)
        d->m_closure = static_cast<char*>(p) + base;
    return d;
}
template <class D, class F> inline void StoreFn(D* d, F fn)
{
    static_assert(sizeof(F) <= sizeof(d->m_fn));
    std::memcpy(d->m_fn, &fn, sizeof fn);
    d->m_fnSize = static_cast<uint8_t>(sizeof fn);
}
template <class Sig> struct TrampolinesOf;
template <class R, class... A> struct TrampolinesOf<R(A...)> : Trampolines<R, A...>
{
    static std::vector<TypeRecord> Params() { return {TypeRecordFor<A>()...}; }
    static TypeRecord Ret() { return TypeRecordFor<R>(); }
};
}

// A delegate of class D calling `fn` (a member function of C or of a base)
// on `target`. The target may be null only to raise NullReferenceException
// when invoked, as a managed delegate would at creation.
template <class D, class C>
inline Ref<D> NewDelegate(const Ref<C>& target, std::type_identity_t<typename D::Signature C::*> fn)
{
    using F = typename D::Signature C::*;
    if (!target)
        ThrowArgument("Delegate to an instance method cannot have null 'this'.");
    D* d = detail::AllocDelegate<D>(0);
    d->m_target = target;
    d->m_creator = ClassOf<C>();   // where the member pointer's method record is looked up
    d->m_kind = System::Delegate::kFunction;
    detail::StoreFn(d, fn);
    d->m_typedDirect = detail::TypedDirectEntryOf(fn) != 0;
    d->m_tramp = reinterpret_cast<void*>(&detail::TrampolinesOf<typename D::Signature>::template Member<C, F>);
    return Ref<D>(d);
}
template <class D, class C>
    requires kIsManagedClass<C>
inline Ref<D> NewDelegate(C* target, std::type_identity_t<typename D::Signature C::*> fn)
{
    return NewDelegate<D, C>(Ref<C>(target), fn);
}

// A delegate of class D calling a plain (static) function.
template <class D> inline Ref<D> NewDelegate(typename D::Signature* fn)
{
    D* d = detail::AllocDelegate<D>(0);
    d->m_kind = System::Delegate::kFunction;
    detail::StoreFn(d, fn);
    d->m_tramp = reinterpret_cast<void*>(&detail::TrampolinesOf<typename D::Signature>::Function);
    return Ref<D>(d);
}

// A delegate of class D calling a registered method on `target` (null for
// static methods) through its invoker thunk. The method's parameters must be
// those of D's signature (ArgumentException otherwise).
template <class D> inline Ref<D> NewDelegate(const Ref<System::Object>& target, const MethodInfo* method)
{
    using T = detail::TrampolinesOf<typename D::Signature>;
    if (method == nullptr)
        ThrowArgumentNull("method");
    if (!detail::MethodMatches(method, T::Params(), T::Ret()))
        ThrowArgument("method arguments are incompatible");
    if (method->IsInstance() && !target)
        ThrowArgument("Delegate to an instance method cannot have null 'this'.");
    D* d = detail::AllocDelegate<D>(0);
    d->m_target = method->IsInstance() ? target : Ref<System::Object>(nullptr);
    d->m_method = method;
    d->m_kind = System::Delegate::kMethod;
    d->m_tramp = reinterpret_cast<void*>(&T::Method);
    return Ref<D>(d);
}

// A delegate of class D calling a lambda. The closure is copied into the
// delegate's GC block, so it must be trivially copyable and destructible
// (capture Refs and values, never C++ references or std:: objects).
// Delegates made from lambdas are equal only to themselves.
template <class D, class L>
    requires std::is_class_v<std::remove_cvref_t<L>>
inline Ref<D> NewDelegate(L&& lambda, ClassInfo* creator = nullptr)
{
    using C = std::remove_cvref_t<L>;
    static_assert(std::is_trivially_copyable_v<C> && std::is_trivially_destructible_v<C>,
                  "delegate closures must be trivially copyable and destructible (capture Refs and values)");
    static_assert(alignof(C) <= 16);
    D* d = detail::AllocDelegate<D>(sizeof(C));
    ::new (d->m_closure) C(static_cast<L&&>(lambda));
    d->m_kind = System::Delegate::kLambda;
    d->m_creator = creator;
    d->m_tramp = reinterpret_cast<void*>(&detail::TrampolinesOf<typename D::Signature>::template Lambda<C>);
    return Ref<D>(d);
}

// Combination: a new delegate calling a's list, then b's (null if both are
// null; delegates of different classes raise ArgumentException).
template <class D> inline Ref<D> Combine(const Ref<D>& a, const Ref<D>& b)
{
    return Ref<D>::FromRaw(detail::CombineImpl(static_cast<System::Delegate*>(a.Raw()), static_cast<System::Delegate*>(b.Raw())));
}
// Removal of the last occurrence of value's invocation list inside source's;
// null when nothing is left, source itself when it does not occur.
template <class D> inline Ref<D> Remove(const Ref<D>& source, const Ref<D>& value)
{
    return Ref<D>::FromRaw(
        detail::RemoveImpl(static_cast<System::Delegate*>(source.Raw()), static_cast<System::Delegate*>(value.Raw())));
}
// Events: delegate-typed fields.
template <class D> inline void AddHandler(Ref<D>& event, const Ref<D>& handler)
{
    event = Combine(event, handler);
}
template <class D> inline void RemoveHandler(Ref<D>& event, const Ref<D>& handler)
{
    event = Remove(event, handler);
}
// Adds the handler or removes it: an enable step and its disable step share one list.
template <class D> inline void SetHandler(bool add, Ref<D>& event, const Ref<D>& handler)
{
    event = add ? Combine(event, handler) : Remove(event, handler);
}

// Registers the members of a named delegate class (Invoke) and seals it.
template <class D> inline void RegisterDelegateClass(ClassBuilder<D>& c)
{
    c.Sealed();
    c.Method("Invoke", &D::Invoke, attrs::Public | attrs::Virtual);
    c.Method("BeginInvoke", &D::BeginInvoke, attrs::Public | attrs::Virtual);
    c.Method("EndInvoke", &D::EndInvoke, attrs::Public | attrs::Virtual);
}

namespace detail
{
enum class DelegateFamily
{
    Action,
    Func,
    Predicate,
    Comparison,
};
// The class of a generic delegate instance ("System.Action`2[...]").
ClassInfo* DelegateInstanceClass(DelegateFamily family, std::vector<TypeRecord> args);
}
}

namespace System
{
// System.Action, Action`1 .. Action`4.
template <class... A> class Action : public objrt::DelegateOf<void(A...)>
{
public:
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::ClassInfo* const k =
            objrt::detail::DelegateInstanceClass(objrt::detail::DelegateFamily::Action, {objrt::detail::TypeRecordFor<A>()...});
        return k;
    }
};
// System.Func`1 .. Func`5 (C++ order: result first; managed order: result last).
template <class R, class... A> class Func : public objrt::DelegateOf<R(A...)>
{
public:
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::ClassInfo* const k = objrt::detail::DelegateInstanceClass(
            objrt::detail::DelegateFamily::Func, {objrt::detail::TypeRecordFor<A>()..., objrt::detail::TypeRecordFor<R>()});
        return k;
    }
};
template <class T> class Predicate : public objrt::DelegateOf<bool(T)>
{
public:
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::ClassInfo* const k =
            objrt::detail::DelegateInstanceClass(objrt::detail::DelegateFamily::Predicate, {objrt::detail::TypeRecordFor<T>()});
        return k;
    }
};
template <class T> class Comparison : public objrt::DelegateOf<int32_t(T, T)>
{
public:
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::ClassInfo* const k =
            objrt::detail::DelegateInstanceClass(objrt::detail::DelegateFamily::Comparison, {objrt::detail::TypeRecordFor<T>()});
        return k;
    }
};
}
