#include "api/events/InvokableCall.h"

#include "objrt/class.h"

namespace VantaEngine::Events
{
// Stand-ins for the generic definitions; the C++ instances register under them.
template <int N> class ActionDefinitionOf : public System::MulticastDelegate
{
    OBJRT_CLASS(ActionDefinitionOf, System::MulticastDelegate)
};
template <int N> class CallDefinitionOf : public BaseInvokableCall
{
    OBJRT_CLASS(CallDefinitionOf, BaseInvokableCall)
};
}

#define VANTA_EVENTS_DEFINITIONS(N)                                                                          \
    OBJRT_REGISTER(VantaEngine::Events::ActionDefinitionOf<N>, "VantaEngine.Events", "VantaAction`" #N)     \
    {                                                                                                        \
        c.GenericDefinition(N).Sealed();                                                                     \
    }                                                                                                        \
    OBJRT_REGISTER(VantaEngine::Events::CallDefinitionOf<N>, "VantaEngine.Events", "InvokableCall`" #N)     \
    {                                                                                                        \
        c.GenericDefinition(N);                                                                              \
    }
VANTA_EVENTS_DEFINITIONS(1)
VANTA_EVENTS_DEFINITIONS(2)
VANTA_EVENTS_DEFINITIONS(3)
VANTA_EVENTS_DEFINITIONS(4)
#undef VANTA_EVENTS_DEFINITIONS

namespace VantaEngine::Events
{
using objrt::Ref;
using ArgArray = objrt::Array<Ref<System::Object>>;

namespace detail
{
objrt::ClassInfo* ActionDefinition(int arity)
{
    switch (arity)
    {
    case 1: return objrt::ClassOf<ActionDefinitionOf<1>>();
    case 2: return objrt::ClassOf<ActionDefinitionOf<2>>();
    case 3: return objrt::ClassOf<ActionDefinitionOf<3>>();
    default: return objrt::ClassOf<ActionDefinitionOf<4>>();
    }
}
objrt::ClassInfo* CallDefinition(int arity)
{
    switch (arity)
    {
    case 1: return objrt::ClassOf<CallDefinitionOf<1>>();
    case 2: return objrt::ClassOf<CallDefinitionOf<2>>();
    case 3: return objrt::ClassOf<CallDefinitionOf<3>>();
    default: return objrt::ClassOf<CallDefinitionOf<4>>();
    }
}
}

void BaseInvokableCall::ctor(Ref<System::Object> target, const objrt::MethodInfo* function)
{
    if (target.Raw() == nullptr)
        objrt::ThrowArgumentNull("target");
    if (function == nullptr)
        objrt::ThrowArgumentNull("function");
}

bool BaseInvokableCall::AllowInvokeWithoutTarget(System::Delegate* callback)
{
    if (callback == nullptr)
        objrt::ThrowNullReference("Object reference not set to an instance of an object");
    // No target: allowed for static methods, plain functions and lambdas.
    const objrt::MethodInfo* method = callback->Method();
    return method == nullptr || method->IsStatic();
}

void BaseInvokableCall::ThrowOnInvalidArgOfOtherClass(System::Object* arg, objrt::ClassInfo* expected)
{
    if (arg->klass()->IsSubclassOf(expected))
        return;
    const std::string message = "Passed argument 'args[0]' is of the wrong type. Type:" + arg->klass()->FullName() +
                                " Expected:" + expected->FullName();
    objrt::ThrowArgument(message.c_str());
}

bool BaseInvokableCall::DelegateFinds(System::Delegate* callback, System::Object* targetObj, const objrt::MethodInfo* method)
{
    if (callback == nullptr)
        objrt::ThrowNullReference("Object reference not set to an instance of an object");
    return callback->m_target.Raw() == targetObj && callback->Method() == method;
}

void BaseInvokableCall::ThrowInvalidSize(int expected)
{
    const std::string message = "Passed argument 'args' is invalid size. Expected size is " + std::to_string(expected);
    objrt::ThrowArgument(message.c_str());
}

void InvokableCall::ctor(Ref<System::Object> target, const objrt::MethodInfo* function)
{
    BaseInvokableCall::ctor(target, function);
    Delegate = objrt::NewDelegate<VantaAction>(target, function);
}

void InvokableCall::ctor(Ref<VantaAction> action)
{
    BaseInvokableCall::ctor();
    Delegate = action;
}

void InvokableCall::Invoke(Ref<ArgArray>)
{
    if (AllowInvoke(Delegate.Get()))
        Delegate->Invoke();
}

bool InvokableCall::Find(Ref<System::Object> targetObj, const objrt::MethodInfo* method)
{
    return DelegateFinds(Delegate.Get(), targetObj.Raw(), method);
}

namespace
{
// Which typed entry, if any, a stored argument of `argClass` can be passed to.
uint8_t TypedKindOf(const objrt::MethodInfo* function, const objrt::ClassInfo* argClass)
{
    using objrt::detail::TypedKey;
    if (function->typedEntry == nullptr)
        return CachedInvokableCall::kTypedNone;
    const void* sig = function->typedSig;
    if (!argClass->isValueType)
        return sig == TypedKey<void(Ref<System::Object>)>() ? CachedInvokableCall::kTypedObject : CachedInvokableCall::kTypedNone;
    if (argClass == objrt::ClassOf<int32_t>() && sig == TypedKey<void(int32_t)>())
        return CachedInvokableCall::kTypedInt;
    if (argClass == objrt::ClassOf<float>() && sig == TypedKey<void(float)>())
        return CachedInvokableCall::kTypedFloat;
    if (argClass == objrt::ClassOf<objrt::Bool>())
    {
        if (sig == TypedKey<void(objrt::Bool)>())
            return CachedInvokableCall::kTypedBool;
        if (sig == TypedKey<void(bool)>())
            return CachedInvokableCall::kTypedCppBool;
    }
    return CachedInvokableCall::kTypedNone;
}
}

Ref<CachedInvokableCall> CachedInvokableCall::Make(Ref<System::Object> target, const objrt::MethodInfo* function,
                                                   objrt::ClassInfo* argClass, Ref<System::Object> arg)
{
    if (target.Raw() == nullptr)
        objrt::ThrowArgumentNull("target");
    if (function == nullptr)
        objrt::ThrowArgumentNull("function");
    if (argClass == nullptr)
        objrt::ThrowArgumentNull("argClass");
    // The delegate of the argument type must be able to call the method.
    const objrt::ClassInfo* param = function->params.size() == 1 ? function->params[0].type.klass : nullptr;
    if (param == nullptr || function->params[0].type.byRef || !argClass->IsSubclassOf(param) ||
        argClass->isValueType != param->isValueType || function->IsInstance() != true)
        objrt::ThrowArgument("method arguments are incompatible");
    objrt::ClassInfo* klass =
        objrt::MakeGenericInstance(objrt::ClassOf<CachedInvokableCall>(), {objrt::TypeRecordOf(argClass)});
    auto call = Ref<CachedInvokableCall>::FromRaw(klass->NewRaw());
    call->m_Target = target;
    call->m_Method = function;
    call->m_ArgClass = argClass;
    call->m_Invoker = function->invoker;
    call->m_CheckedArg = nullptr;
    call->m_CheckedValue = nullptr;
    call->m_Typed = function->typedEntry;
    call->m_TypedKind = TypedKindOf(function, argClass);
    call->m_Direct = nullptr;
    call->m_Arg1 = ArgArray::New(1);
    call->m_Arg1->Data()[0] = arg;
    return call;
}

void CachedInvokableCall::Invoke(Ref<ArgArray>)
{
    InvokeStored();
}

void CachedInvokableCall::InvokeStoredChecked(System::Object* arg)
{
    ThrowOnInvalidArg(arg, m_ArgClass);
    if (m_Target.Raw() == nullptr)
        return;
    void* argv[2] = {arg, nullptr};
    if (m_ArgClass->isValueType)
    {
        if (arg == nullptr)
            objrt::ThrowNullReference("Object reference not set to an instance of an object");
        argv[0] = objrt::detail::UnboxChecked(arg, m_ArgClass);
    }
    if (arg != nullptr)
    {
        m_CheckedArg = arg;
        m_CheckedValue = argv[0];
        // The target never changes: checked once against the method's class, it may take
        // the function directly.
        System::Object* target = m_Target.Raw();
        m_Direct = m_TypedKind != kTypedNone && m_Method->typedDirect != 0 && objrt::detail::IsInstance(target, m_Method->klass)
                       ? m_Method->TypedDirectFor(target)
                       : nullptr;
    }
    System::Object* exc = nullptr;
    m_Invoker(m_Method, m_Target.Raw(), argv, &exc);
    if (exc != nullptr)
        objrt::detail::RethrowManaged(exc);
}

bool CachedInvokableCall::Find(Ref<System::Object> targetObj, const objrt::MethodInfo* method)
{
    return m_Target.Raw() == targetObj.Raw() && m_Method == method;
}
}

OBJRT_REGISTER(VantaEngine::Events::BaseInvokableCall, "VantaEngine.Events", "BaseInvokableCall")
{
    using T = VantaEngine::Events::BaseInvokableCall;
    c.Abstract();
    c.Method("Invoke", &T::Invoke, objrt::attrs::Public | objrt::attrs::Virtual | objrt::attrs::Abstract);
}

OBJRT_REGISTER(VantaEngine::Events::InvokableCall, "VantaEngine.Events", "InvokableCall")
{
    using T = VantaEngine::Events::InvokableCall;
    c.Field("Delegate", &T::Delegate, objrt::attrs::Private);
    c.Method("Invoke", &T::Invoke, objrt::attrs::Public | objrt::attrs::Virtual);
}

OBJRT_REGISTER(VantaEngine::Events::CachedInvokableCall, "VantaEngine.Events", "CachedInvokableCall`1")
{
    using T = VantaEngine::Events::CachedInvokableCall;
    c.GenericDefinition(1);
    c.Field("m_Arg1", &T::m_Arg1, objrt::attrs::Private);
    c.Method("Invoke", &T::Invoke, objrt::attrs::Public | objrt::attrs::Virtual);
}
