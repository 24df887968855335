#pragma once
// VantaEngine.Events invokable calls: the units a serializable event keeps in its call
// lists. Each wraps one callback; Invoke receives the event's argument array, checks its
// length and element types, converts the elements and calls the callback.
//
// The generic forms are C++ templates registered on first use as instances of their
// definitions ("InvokableCall`1", "VantaAction`2" ...): VantaActionOf<T...>,
// InvokableCallOf<T...>. CachedInvokableCall is erased: its instance class is made at
// run time for an argument type known by name only (a stored type name), so one C++
// implementation serves every argument type.
#include "api/VantaAction.h"
#include "objrt/array.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/register.h"

#include <string>
#include <tuple>
#include <utility>

namespace VantaEngine::Events
{
namespace detail
{
// The class an argument of C++ type T is checked against.
template <class T> objrt::ClassInfo* ArgClass()
{
    if constexpr (objrt::detail::kIsRef<T>)
        return objrt::ClassOf<typename objrt::detail::IsRefT<T>::element>();
    else
        return objrt::ClassOf<T>();
}
// An array element converted to T: the reference itself, or the unboxed value (null
// raises the runtime's null-reference error).
template <class T> T ConvertArg(System::Object* arg)
{
    if constexpr (objrt::detail::kIsRef<T>)
        return T::FromRaw(arg);
    else
        return objrt::Unbox<T>(objrt::Ref<System::Object>::FromRaw(arg));
}
// The definitions of the generic classes, by arity (their instances share nothing
// with them but the name and the base).
objrt::ClassInfo* ActionDefinition(int arity);
inline constexpr const char* kActionNames[] = {"VantaAction", "VantaAction`1", "VantaAction`2", "VantaAction`3", "VantaAction`4"};
inline constexpr const char* kCallNames[] = {"InvokableCall", "InvokableCall`1", "InvokableCall`2", "InvokableCall`3",
                                             "InvokableCall`4"};
objrt::ClassInfo* CallDefinition(int arity);
// A key naming the C++ type of an unboxed event argument (one address per type).
template <class T> const void* ArgKey()
{
    static const char key = 0;
    return &key;
}
}

// VantaAction`1 .. VantaAction`4: callbacks of one to four arguments returning nothing.
template <class... T> class VantaActionOf : public objrt::DelegateOf<void(T...)>
{
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 4);

public:
    using Base = objrt::DelegateOf<void(T...)>;
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::detail::Registrar registrar = objrt::detail::MakeRegistrar<VantaActionOf>(
            objrt::kEngineImage, "VantaEngine.Events", detail::kActionNames[sizeof...(T)], &Register);
        static objrt::ClassInfo* const klass = objrt::detail::RegisterNow(registrar);
        return klass;
    }

private:
    static void Register(objrt::ClassBuilder<VantaActionOf>& c)
    {
        c.GenericInstanceOf(detail::ActionDefinition(sizeof...(T)), {objrt::detail::TypeRecordFor<T>()...});
        objrt::RegisterDelegateClass(c);
    }
};

class BaseInvokableCall : public System::Object
{
    OBJRT_CLASS(BaseInvokableCall, System::Object)

public:
    void ctor() {}
    // Raises the argument-null error for "target", then for "function".
    void ctor(objrt::Ref<System::Object> target, const objrt::MethodInfo* function);

    virtual void Invoke(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args) = 0;
    // True when the call's callback is that method on that same target (both by identity).
    virtual bool Find(objrt::Ref<System::Object> targetObj, const objrt::MethodInfo* method) = 0;
    // Does what Invoke does with an array holding the box of the one value at `value`,
    // whose C++ type `key` names (detail::ArgKey), without the box; returns false,
    // having done nothing, when the call needs the array itself.
    virtual bool InvokeUnboxed(const void* key, const void* value)
    {
        (void)key;
        (void)value;
        return false;
    }

    // True when the delegate's method is static or its target reference is set (a
    // wrapper whose engine object is gone still passes).
    static bool AllowInvoke(System::Delegate* callback)
    {
        if (callback != nullptr && callback->m_target.Raw() != nullptr)
            return true;
        return AllowInvokeWithoutTarget(callback);
    }
    // Argument error when `arg` is neither null nor an instance of `expected`.
    static void ThrowOnInvalidArg(System::Object* arg, objrt::ClassInfo* expected)
    {
        if (arg == nullptr || arg->klass() == expected)
            return;
        ThrowOnInvalidArgOfOtherClass(arg, expected);
    }
    static bool DelegateFinds(System::Delegate* callback, System::Object* targetObj, const objrt::MethodInfo* method);
    // The argument count error of a call taking `expected` arguments.
    [[noreturn]] static void ThrowInvalidSize(int expected);

private:
    static bool AllowInvokeWithoutTarget(System::Delegate* callback);
    static void ThrowOnInvalidArgOfOtherClass(System::Object* arg, objrt::ClassInfo* expected);
};

// The call without arguments: the array it is invoked with is not looked at.
class InvokableCall : public BaseInvokableCall
{
    OBJRT_CLASS(InvokableCall, BaseInvokableCall)

public:
    objrt::Ref<VantaAction> Delegate;

    void ctor(objrt::Ref<System::Object> target, const objrt::MethodInfo* function);
    void ctor(objrt::Ref<VantaAction> action);
    void Invoke(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args) override;
    bool Find(objrt::Ref<System::Object> targetObj, const objrt::MethodInfo* method) override;
    bool InvokeUnboxed(const void*, const void*) override
    {
        InvokableCall::Invoke(nullptr);
        return true;
    }
};

// InvokableCall`1 .. InvokableCall`4.
template <class... T> class InvokableCallOf : public BaseInvokableCall
{
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 4);
    static constexpr int kArity = static_cast<int>(sizeof...(T));

public:
    using Base = BaseInvokableCall;
    using Action = VantaActionOf<T...>;
    objrt::Ref<Action> Delegate;

    static objrt::ClassInfo* StaticClass()
    {
        static objrt::detail::Registrar registrar = objrt::detail::MakeRegistrar<InvokableCallOf>(
            objrt::kEngineImage, "VantaEngine.Events", detail::kCallNames[kArity], &Register);
        static objrt::ClassInfo* const klass = objrt::detail::RegisterNow(registrar);
        return klass;
    }

    void ctor(objrt::Ref<System::Object> target, const objrt::MethodInfo* function)
    {
        BaseInvokableCall::ctor(target, function);
        Delegate = objrt::NewDelegate<Action>(target, function);
    }
    // From a callback alone (which may be null), without checks.
    void ctor(objrt::Ref<Action> action)
        requires(sizeof...(T) == 1)
    {
        BaseInvokableCall::ctor();
        Delegate = action;
    }

    void Invoke(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args) override
    {
        if (args->Length() != kArity)
            ThrowInvalidSize(kArity);
        InvokeWith(args->Data(), std::index_sequence_for<T...>{});
    }
    bool Find(objrt::Ref<System::Object> targetObj, const objrt::MethodInfo* method) override
    {
        return DelegateFinds(Delegate.Get(), targetObj.Raw(), method);
    }
    // A value of the parameter's own type passes the element check and unboxes to
    // itself, so it goes to the callback directly.
    [[gnu::always_inline]] bool InvokeUnboxed(const void* key, const void* value) override
    {
        if constexpr (kArity == 1)
        {
            using T1 = std::tuple_element_t<0, std::tuple<T...>>;
            if constexpr (!objrt::detail::kIsRef<T1>)
            {
                if (key != detail::ArgKey<T1>())
                    return false;
                Action* callback = Delegate.Get();
                if (!AllowInvoke(callback))
                    return true;
                // A single target is called here, a member function of its class
                // directly; a combined callback's list out of line.
                if (auto direct = callback->DirectFunction()) [[likely]]
                    direct(callback->m_target.Raw(), *static_cast<const T1*>(value));
                else if (callback->m_invocationList.Raw() == nullptr)
                    reinterpret_cast<typename Action::Tramp>(callback->m_tramp)(callback, *static_cast<const T1*>(value));
                else
                    InvokeCombined(callback, *static_cast<const T1*>(value));
                return true;
            }
        }
        (void)key;
        (void)value;
        return false;
    }

private:
    template <class V> [[gnu::noinline]] static void InvokeCombined(Action* callback, const V& value) { callback->Invoke(value); }
    template <std::size_t... I> void InvokeWith(objrt::Ref<System::Object>* items, std::index_sequence<I...>)
    {
        // Checked in order: the first failing element raises.
        (ThrowOnInvalidArg(items[I].Raw(), detail::ArgClass<T>()), ...);
        if (!AllowInvoke(Delegate.Get()))
            return;
        Delegate->Invoke(detail::ConvertArg<T>(items[I].Raw())...);
    }
    static void Register(objrt::ClassBuilder<InvokableCallOf>& c)
    {
        c.GenericInstanceOf(detail::CallDefinition(kArity), {objrt::detail::TypeRecordFor<T>()...});
        c.Field("Delegate", &InvokableCallOf::Delegate, objrt::attrs::Private);
        c.Method("Invoke", &InvokableCallOf::Invoke, objrt::attrs::Public | objrt::attrs::Virtual);
    }
};

// CachedInvokableCall`1: a one-argument call that always passes the argument it was
// made with. Erased: `Make` creates the instance class for the argument's type, whose
// base is InvokableCall`1 of that type (the C++ instance's record where one is
// registered, else one made at run time); `Delegate` lies where InvokableCall`1 keeps
// its own, so the base's field reads it.
class CachedInvokableCall : public BaseInvokableCall
{
    OBJRT_CLASS(CachedInvokableCall, BaseInvokableCall)

public:
    // InvokableCall`1's callback: a VantaAction`1 of the argument type bound to the
    // target and the method.
    objrt::Ref<System::MulticastDelegate> Delegate;
    // The call path's copies of the delegate's target and method.
    objrt::Ref<System::Object> m_Target;
    objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> m_Arg1;
    const objrt::MethodInfo* m_Method;
    objrt::ClassInfo* m_ArgClass;
    // The method's invoker, and the last stored argument that passed the checks with
    // what they made of it (the object, or its payload for a value type); the
    // reference keeps it alive, so an equal pointer is the same argument.
    objrt::Invoker m_Invoker;
    System::Object* m_CheckedArg;
    void* m_CheckedValue;
    // The method's typed entry when its parameter's C++ type is one a stored argument
    // passes as (kTyped*), so that a checked argument goes to it without the invoker.
    objrt::TypedEntry m_Typed;
    uint8_t m_TypedKind;
    // The function itself once the target was checked against the method's class (null
    // where the method has no direct typed entry): called without the typed entry's
    // checks.
    objrt::TypedEntry m_Direct;

    enum : uint8_t
    {
        kTypedNone,
        kTypedInt,
        kTypedFloat,
        kTypedBool,
        kTypedCppBool,
        kTypedObject,
    };

    // The cached call of argument type `argClass` calling `function` on `target` with
    // `arg` (boxed for value types). The method must take one parameter that accepts
    // the argument type (argument error otherwise, as a delegate's creation raises).
    static objrt::Ref<CachedInvokableCall> Make(objrt::Ref<System::Object> target, const objrt::MethodInfo* function,
                                                objrt::ClassInfo* argClass, objrt::Ref<System::Object> arg);
    template <class T>
    static objrt::Ref<CachedInvokableCall> Make(objrt::Ref<System::Object> target, const objrt::MethodInfo* function, T arg)
    {
        CallbackFactory factory = nullptr;
        if constexpr (std::is_same_v<T, objrt::Bool>)
            factory = &NewValueCallback<bool>;   // the events' own boolean callback class
        else if constexpr (!objrt::detail::kIsRef<T>)
            factory = &NewValueCallback<T>;
        return MakeWith(target, function, detail::ArgClass<T>(),
                        objrt::Ref<System::Object>::FromRaw(objrt::detail::BoxArgument(arg)), factory);
    }

    // Ignores `args`: the stored argument is checked and passed as an event argument is.
    void Invoke(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args) override;
    bool Find(objrt::Ref<System::Object> targetObj, const objrt::MethodInfo* method) override;
    [[gnu::always_inline]] bool InvokeUnboxed(const void*, const void*) override
    {
        InvokeStored();
        return true;
    }

    // The class of the callback of a cached call of that argument class (VantaAction`1).
    static objrt::ClassInfo* CallbackClass(objrt::ClassInfo* argClass);

private:
    using CallbackFactory = System::MulticastDelegate* (*)(objrt::Ref<System::Object> target,
                                                           const objrt::MethodInfo* function);
    template <class T>
    static System::MulticastDelegate* NewValueCallback(objrt::Ref<System::Object> target, const objrt::MethodInfo* function)
    {
        return objrt::NewDelegate<VantaActionOf<T>>(target, function).Get();
    }
    static objrt::Ref<CachedInvokableCall> MakeWith(objrt::Ref<System::Object> target, const objrt::MethodInfo* function,
                                                    objrt::ClassInfo* argClass, objrt::Ref<System::Object> arg,
                                                    CallbackFactory factory);
    [[gnu::always_inline]] void InvokeStored()
    {
        System::Object* arg = m_Arg1->Data()[0].Raw();
        if (arg == nullptr || arg != m_CheckedArg)
        {
            InvokeStoredChecked(arg);
            return;
        }
        // The stored argument passed its checks before: what they gave is kept.
        System::Object* target = m_Target.Raw();
        if (target == nullptr)
            return;
        // Tested in turn rather than through a jump table: one predictable branch for
        // the kind a call always has, where a table costs an indirect jump.
        const uint8_t kind = m_TypedKind;
        if (kind == kTypedInt)
            return CallTyped<int32_t>(target, *static_cast<const int32_t*>(m_CheckedValue));
        if (kind == kTypedFloat)
            return CallTyped<float>(target, *static_cast<const float*>(m_CheckedValue));
        if (kind == kTypedObject)
            return CallTyped<System::Object*>(target, static_cast<System::Object*>(m_CheckedValue));
        if (kind == kTypedBool)
            return CallTyped<objrt::Bool>(target, *static_cast<const objrt::Bool*>(m_CheckedValue));
        if (kind == kTypedCppBool)
            return CallTyped<bool>(target, *static_cast<const uint8_t*>(m_CheckedValue) != 0);
        void* argv[2] = {m_CheckedValue, nullptr};
        System::Object* exc = nullptr;
        m_Invoker(m_Method, m_Target.Raw(), argv, &exc);
        if (exc != nullptr)
            objrt::detail::RethrowManaged(exc);
    }
    void InvokeStoredChecked(System::Object* arg);
    template <class V> [[gnu::always_inline]] void CallTyped(System::Object* target, V value)
    {
        if (m_Direct != nullptr)
        {
            try
            {
                reinterpret_cast<void (*)(System::Object*, V)>(m_Direct)(target, value);
            }
            catch (const objrt::ManagedException&)
            {
                throw;
            }
            catch (...)
            {
                objrt::detail::RethrowAsManaged();
            }
            return;
        }
        reinterpret_cast<void (*)(const objrt::MethodInfo*, System::Object*, V)>(m_Typed)(m_Method, target, value);
    }
};
}
