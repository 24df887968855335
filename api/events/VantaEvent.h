#pragma once
// VantaEngine.Events serializable events: persistent calls stored with a component in
// a level (a target, a method name, a mode and one fixed argument) and listeners added
// by code. Invoking an event calls the persistent calls, then the runtime listeners.
// The persistent calls are resolved by reflection at the first invocation after the
// event was made or read.
#include "api/CommonClasses.h"
#include "api/VantaObject.h"
#include "api/events/InvokableCall.h"
#include "objrt/prelude.h"
#include "System/Collections/Generic/List.h"

#include <tuple>
#include <vector>

namespace VantaEngine::Events
{
enum class PersistentListenerMode : int32_t
{
    EventDefined = 0,
    Void = 1,
    Object = 2,
    Int = 3,
    Float = 4,
    String = 5,
    Bool = 6,
};

enum class VantaEventCallState : int32_t
{
    Off = 0,
    EditorAndRuntime = 1,
    RuntimeOnly = 2,
};

class ArgumentCache : public System::Object
{
    OBJRT_CLASS(ArgumentCache, System::Object)

public:
    objrt::Ref<VantaEngine::Object> m_ObjectArgument;
    objrt::Ref<System::String> m_ObjectArgumentAssemblyTypeName;
    int32_t m_IntArgument;
    float m_FloatArgument;
    objrt::Ref<System::String> m_StringArgument;
    objrt::Bool m_BoolArgument;

    void ctor() {}
    objrt::Ref<VantaEngine::Object> get_vantaObjectArgument() { return m_ObjectArgument; }
    objrt::Ref<System::String> get_vantaObjectArgumentAssemblyTypeName() { return m_ObjectArgumentAssemblyTypeName; }
    int32_t get_intArgument() { return m_IntArgument; }
    float get_floatArgument() { return m_FloatArgument; }
    objrt::Ref<System::String> get_stringArgument() { return m_StringArgument; }
    bool get_boolArgument() { return m_BoolArgument; }
};

class VantaEventBase;

class PersistentCall : public System::Object
{
    OBJRT_CLASS(PersistentCall, System::Object)

public:
    objrt::Ref<VantaEngine::Object> m_Target;
    objrt::Ref<System::String> m_MethodName;
    PersistentListenerMode m_Mode;
    objrt::Ref<ArgumentCache> m_Arguments;
    VantaEventCallState m_CallState;

    void ctor();
    objrt::Ref<VantaEngine::Object> get_target() { return m_Target; }
    objrt::Ref<System::String> get_methodName() { return m_MethodName; }
    PersistentListenerMode get_mode() { return m_Mode; }
    objrt::Ref<ArgumentCache> get_arguments() { return m_Arguments; }

    // A live target and a method name.
    bool IsValid();
    // The invokable call this persistent call makes for the event; null when it is off
    // or its method is not found.
    objrt::Ref<BaseInvokableCall> GetRuntimeCall(objrt::Ref<VantaEventBase> theEvent);

private:
    static objrt::Ref<BaseInvokableCall> GetObjectCall(objrt::Ref<VantaEngine::Object> target, const objrt::MethodInfo* method,
                                                       objrt::Ref<ArgumentCache> arguments);
};

class PersistentCallGroup : public System::Object
{
    OBJRT_CLASS(PersistentCallGroup, System::Object)

public:
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<PersistentCall>>> m_Calls;

    void ctor();
    // Appends the calls of every valid persistent call that resolves, in order.
    void Initialize(objrt::Ref<class InvokableCallList> invokableList, objrt::Ref<VantaEventBase> unityEventBase);
};

class InvokableCallList : public System::Object
{
    OBJRT_CLASS(InvokableCallList, System::Object)

public:
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<BaseInvokableCall>>> m_PersistentCalls;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<BaseInvokableCall>>> m_RuntimeCalls;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<BaseInvokableCall>>> m_ExecutingCalls;

    void ctor();
    void AddPersistentInvokableCall(objrt::Ref<BaseInvokableCall> call);
    void AddListener(objrt::Ref<BaseInvokableCall> call);
    void RemoveListener(objrt::Ref<System::Object> targetObj, const objrt::MethodInfo* method);
    void ClearPersistent();
    void Invoke(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> parameters);
    // Invoke with the array holding box(value): calls that take the value's own type
    // get it unboxed, and the box is made (and stored at index 0) only once a call
    // needs the array.
    void InvokeUnboxed(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> parameters, const void* key, const void* value,
                       System::Object* (*box)(const void* value));

private:
    // An invocation that starts with no other running walks the persistent and the
    // runtime calls where they are: the scratch list is only filled (with what it
    // would hold) when the invocation must see it, that is when a call changes the
    // lists or invokes the event again.
    bool m_Direct;
    int32_t m_DirectPersistent;
    int32_t m_DirectRuntime;
    // Invocations of this list running inside one another, and whether the bound on
    // them was reported during the outermost one.
    int32_t m_InvokeDepth;
    bool m_DepthReported;

    template <class F> void Run(F invoke);
    void BeginExecuting();
    void EndExecuting();
    void LeaveDirect();
};

class VantaEventBase : public System::Object, public VantaEngine::ISerializationCallbackReceiver
{
    OBJRT_CLASS(VantaEventBase, System::Object)

public:
    objrt::Ref<InvokableCallList> m_Calls;
    objrt::Ref<PersistentCallGroup> m_PersistentCalls;
    objrt::Ref<System::String> m_TypeName;
    objrt::Bool m_CallsDirty;

    objrt::Ref<System::String> ToString() override;
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;
    virtual const objrt::MethodInfo* FindMethod_Impl(objrt::Ref<System::String> name, objrt::Ref<System::Object> targetObj) = 0;
    virtual objrt::Ref<BaseInvokableCall> GetDelegate(objrt::Ref<System::Object> target, const objrt::MethodInfo* method) = 0;

    void AddCall(objrt::Ref<BaseInvokableCall> call);
    const objrt::MethodInfo* FindMethod(objrt::Ref<PersistentCall> call);
    const objrt::MethodInfo* FindMethod(objrt::Ref<System::String> name, objrt::Ref<System::Object> listener,
                                        PersistentListenerMode mode, objrt::ClassInfo* argumentType);
    // The instance method of that name taking those argument types, on the object's
    // class or the nearest base below the root class whose parameters agree with them
    // in being primitive or not; null when none.
    static const objrt::MethodInfo* GetValidMethodInfo(objrt::Ref<System::Object> obj, objrt::Ref<System::String> functionName,
                                                       const std::vector<objrt::ClassInfo*>& argumentTypes);

    // How many persistent-call rebuilds resolved methods by reflection (tests).
    static int RebuildCount();

protected:
    void ctor();
    void RemoveListener(objrt::Ref<System::Object> targetObj, const objrt::MethodInfo* method);
    void Invoke(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // Invoke with `args` holding box(value) at index 0 (InvokableCallList::InvokeUnboxed).
    void InvokeUnboxed(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args, const void* key, const void* value,
                       System::Object* (*box)(const void* value))
    {
        if (m_CallsDirty)
            RebuildAndInvokeUnboxed(args, key, value, box);
        else
            m_Calls->InvokeUnboxed(args, key, value, box);
    }

private:
    void RebuildAndInvokeUnboxed(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args, const void* key,
                                 const void* value, System::Object* (*box)(const void* value));
    void DirtyPersistentCalls();
    void RebuildPersistentCallsIfNeeded();
};

// The event without arguments.
class VantaEvent : public VantaEventBase
{
    OBJRT_CLASS(VantaEvent, VantaEventBase)

public:
    objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> m_InvokeArray;

    void ctor();
    void AddListener(objrt::Ref<VantaAction> call);
    void RemoveListener(objrt::Ref<VantaAction> call);
    void Invoke();
    const objrt::MethodInfo* FindMethod_Impl(objrt::Ref<System::String> name, objrt::Ref<System::Object> targetObj) override;
    objrt::Ref<BaseInvokableCall> GetDelegate(objrt::Ref<System::Object> target, const objrt::MethodInfo* method) override;
};

namespace detail
{
objrt::ClassInfo* EventDefinition(int arity);
inline constexpr const char* kEventNames[] = {"VantaEvent", "VantaEvent`1", "VantaEvent`2", "VantaEvent`3", "VantaEvent`4"};
}

// VantaEvent`1 .. VantaEvent`4. Game code derives a named, serializable class from
// an instance (class IntEvent : VantaEventOf<int32_t>) and registers it with
// RegisterEventClass.
template <class... T> class VantaEventOf : public VantaEventBase
{
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 4);
    static constexpr int kArity = static_cast<int>(sizeof...(T));

public:
    using Base = VantaEventBase;
    using Action = VantaActionOf<T...>;
    using Call = InvokableCallOf<T...>;
    objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> m_InvokeArray;

    static objrt::ClassInfo* StaticClass()
    {
        static objrt::detail::Registrar registrar = objrt::detail::MakeRegistrar<VantaEventOf>(
            objrt::kEngineImage, "VantaEngine.Events", detail::kEventNames[kArity], &Register);
        static objrt::ClassInfo* const klass = objrt::detail::RegisterNow(registrar);
        return klass;
    }

    void ctor()
    {
        m_InvokeArray = objrt::Array<objrt::Ref<System::Object>>::New(kArity);
        VantaEventBase::ctor();
    }
    void AddListener(objrt::Ref<Action> call)
        requires(sizeof...(T) == 1)
    {
        AddCall(objrt::New<Call>(call));
    }
    void RemoveListener(objrt::Ref<Action> call)
        requires(sizeof...(T) == 1)
    {
        VantaEventBase::RemoveListener(call->get_Target(), call->Method());
    }
    void Invoke(std::tuple_element_t<0, std::tuple<T...>> arg0)
        requires(sizeof...(T) == 1)
    {
        using T0 = std::tuple_element_t<0, std::tuple<T...>>;
        if constexpr (objrt::detail::kIsRef<T0>)
        {
            m_InvokeArray->Data()[0] = objrt::Ref<System::Object>::FromRaw(objrt::detail::BoxArgument(arg0));
            VantaEventBase::Invoke(m_InvokeArray);
        }
        else
        {
            // The array is checked as the store into it would; the box is made only
            // when a call needs it.
            m_InvokeArray->Data();
            VantaEventBase::InvokeUnboxed(m_InvokeArray, detail::ArgKey<T0>(), &arg0, &BoxValue<T0>);
        }
    }
    const objrt::MethodInfo* FindMethod_Impl(objrt::Ref<System::String> name, objrt::Ref<System::Object> targetObj) override
    {
        return GetValidMethodInfo(targetObj, name, {detail::ArgClass<T>()...});
    }
    objrt::Ref<BaseInvokableCall> GetDelegate(objrt::Ref<System::Object> target, const objrt::MethodInfo* method) override
    {
        return objrt::New<Call>(target, method);
    }

private:
    template <class V> static System::Object* BoxValue(const void* value)
    {
        return objrt::detail::BoxArgument(*static_cast<const V*>(value));
    }
    static void Register(objrt::ClassBuilder<VantaEventOf>& c)
    {
        c.GenericInstanceOf(detail::EventDefinition(kArity), {objrt::detail::TypeRecordFor<T>()...});
        c.Abstract();
        c.Serializable();
        c.Field("m_InvokeArray", &VantaEventOf::m_InvokeArray, objrt::attrs::Private | objrt::attrs::NotSerialized);
    }
};

// Registers a game's event class derived from an instance: serializable, with its
// default constructor.
template <class E> void RegisterEventClass(objrt::ClassBuilder<E>& c)
{
    c.Serializable();
    c.Ctor(static_cast<void (E::*)()>(&E::ctor));
}
}
