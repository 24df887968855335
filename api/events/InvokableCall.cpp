#include "api/events/InvokableCall.h"

#include "api/VantaObject.h"
#include "objrt/class.h"

namespace VantaEngine::Events
{
// Stand-ins for the generic definitions; the C++ instances register under them.
template <int N> class ActionDefinitionOf : public System::MulticastDelegate
{
    OBJRT_CLASS(ActionDefinitionOf, System::MulticastDelegate)
};
// The calls' definitions have the layout of their instances (the base, then the
// callback), so that an instance made at run time has the field where a C++ instance
// and a cached call keep it.
template <int N> class CallDefinitionOf : public BaseInvokableCall
{
    OBJRT_CLASS(CallDefinitionOf, BaseInvokableCall)

public:
    objrt::Ref<System::MulticastDelegate> Delegate;
};

namespace detail
{
// An InvokableCall`N made at run time: its callback is a VantaAction`N of the same arguments.
template <int N> void CallInstanceLayout(objrt::ClassInfo* instance)
{
    objrt::ClassInfo* action = objrt::MakeGenericInstance(ActionDefinition(N), instance->genericArgs);
    for (objrt::FieldInfo* field : instance->fields)
        if (field->name == "Delegate")
            field->type = objrt::TypeRecordOf(action);
}
}
}

#define VANTA_EVENTS_DEFINITIONS(N)                                                                          \
    OBJRT_REGISTER(VantaEngine::Events::ActionDefinitionOf<N>, "VantaEngine.Events", "VantaAction`" #N)     \
    {                                                                                                        \
        c.GenericDefinition(N).Sealed();                                                                     \
    }                                                                                                        \
    OBJRT_REGISTER(VantaEngine::Events::CallDefinitionOf<N>, "VantaEngine.Events", "InvokableCall`" #N)     \
    {                                                                                                        \
        c.GenericDefinition(N);                                                                              \
        c.Field("Delegate", &VantaEngine::Events::CallDefinitionOf<N>::Delegate, objrt::attrs::Private);      \
        c.Class()->instanceLayout = &VantaEngine::Events::detail::CallInstanceLayout<N>;                     \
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

namespace
{
// The boxed-argument call of a callback made for an argument class known at run time:
// one argument, checked and converted as a delegate's dynamic call does.
System::Object* DynamicCallback(System::Delegate* d, objrt::ArrayObject* args)
{
    if (args == nullptr || args->Length() != 1)
        objrt::detail::ThrowParameterCount();
    if (d->m_invocationList.Raw() != nullptr)
    {
        System::Object* result = nullptr;
        for (int32_t i = 0; i < d->m_invocationList->Length(); ++i)
        {
            auto* entry = static_cast<System::Delegate*>((*d->m_invocationList)[i].Raw());
            result = entry->m_dyn(entry, args);
        }
        return result;
    }
    const objrt::MethodInfo* m = d->m_method;
    System::Object* arg = static_cast<System::Object**>(args->Data())[0];
    objrt::ClassInfo* param = m->params[0].type.klass;
    void* argv[2] = {arg, nullptr};
    if (param->isValueType)
        argv[0] = objrt::detail::DynamicValueArg(arg, param, 0);
    else
        objrt::detail::CheckDynamicRefArg(arg, param, 0);
    System::Object* exc = nullptr;
    System::Object* result = m->invoker(m, d->m_target.Raw(), argv, &exc);
    if (exc != nullptr)
        objrt::detail::RethrowManaged(exc);
    return result;
}

// A VantaAction`1 of `actionClass` calling `function` on `target`. A reference argument
// passes as one object pointer whatever its class, so the one-object trampoline serves
// every reference argument type; a value argument has no typed entry here (the C++
// callback classes of the stored value types are made by their own factories).
System::MulticastDelegate* NewCallbackOfClass(objrt::ClassInfo* actionClass, objrt::ClassInfo* argClass,
                                              Ref<System::Object> target, const objrt::MethodInfo* function)
{
    auto* d = static_cast<System::MulticastDelegate*>(actionClass->NewRaw());
    d->m_target = target;
    d->m_method = function;
    d->m_kind = System::Delegate::kMethod;
    d->m_dyn = &DynamicCallback;
    d->m_tramp = argClass->isValueType
                     ? nullptr
                     : reinterpret_cast<void*>(
                           &objrt::detail::TrampolinesOf<void(Ref<System::Object>)>::Method);
    return d;
}

// The C++ instances of the calls and callbacks of the argument types a cached call
// stores (persistent calls' modes), registered before a cached call asks for its base
// or callback class by its argument's record: made at run time first, the class
// would be a second record beside the C++ instance's.
void RegisterStoredArgumentInstances()
{
    static const bool registered = [] {
        objrt::ClassOf<InvokableCallOf<int32_t>>();
        objrt::ClassOf<InvokableCallOf<float>>();
        objrt::ClassOf<InvokableCallOf<bool>>();
        objrt::ClassOf<InvokableCallOf<Ref<System::String>>>();
        objrt::ClassOf<InvokableCallOf<Ref<System::Object>>>();
        objrt::ClassOf<InvokableCallOf<Ref<VantaEngine::Object>>>();
        objrt::ClassOf<VantaActionOf<Ref<VantaEngine::Object>>>();
        return true;
    }();
    (void)registered;
}

// Makes the cached call's instance class: InvokableCall`1 of its argument is its base.
void CachedInstanceLayout(objrt::ClassInfo* instance)
{
    RegisterStoredArgumentInstances();
    instance->parent = objrt::MakeGenericInstance(detail::CallDefinition(1), instance->genericArgs);
}
}

objrt::ClassInfo* CachedInvokableCall::CallbackClass(objrt::ClassInfo* argClass)
{
    RegisterStoredArgumentInstances();
    return objrt::MakeGenericInstance(detail::ActionDefinition(1), {objrt::TypeRecordOf(argClass)});
}

Ref<CachedInvokableCall> CachedInvokableCall::Make(Ref<System::Object> target, const objrt::MethodInfo* function,
                                                   objrt::ClassInfo* argClass, Ref<System::Object> arg)
{
    CallbackFactory factory = nullptr;
    if (argClass == objrt::ClassOf<int32_t>())
        factory = &NewValueCallback<int32_t>;
    else if (argClass == objrt::ClassOf<float>())
        factory = &NewValueCallback<float>;
    else if (argClass == objrt::ClassOf<objrt::Bool>())
        factory = &NewValueCallback<bool>;
    return MakeWith(target, function, argClass, arg, factory);
}

Ref<CachedInvokableCall> CachedInvokableCall::MakeWith(Ref<System::Object> target, const objrt::MethodInfo* function,
                                                       objrt::ClassInfo* argClass, Ref<System::Object> arg,
                                                       CallbackFactory factory)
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
    // InvokableCall`1's constructor: the callback for the target and the method.
    call->Delegate = factory ? Ref<System::MulticastDelegate>::FromRaw(factory(target, function))
                             : Ref<System::MulticastDelegate>::FromRaw(
                                   NewCallbackOfClass(CallbackClass(argClass), argClass, target, function));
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

// InvokableCall`1's: the callback's target and method, by identity.
bool CachedInvokableCall::Find(Ref<System::Object> targetObj, const objrt::MethodInfo* method)
{
    return DelegateFinds(Delegate.Get(), targetObj.Raw(), method);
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
    c.Class()->instanceLayout = &VantaEngine::Events::CachedInstanceLayout;
    c.Field("m_Arg1", &T::m_Arg1, objrt::attrs::Private);
    c.Method("Invoke", &T::Invoke, objrt::attrs::Public | objrt::attrs::Virtual);
}
