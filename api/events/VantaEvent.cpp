/*
 * Turns an event's stored persistent calls into callable objects and runs them, followed by the
 * listeners added from code. A PersistentCall has its event resolve the method name against the
 * target's class, and GetRuntimeCall wraps the method found in a BaseInvokableCall.
 * PersistentCallGroup hands these to the event's InvokableCallList, which keeps persistent and
 * runtime calls in separate lists. Invoking an event first rebuilds the persistent list if it is
 * marked dirty, then walks both lists in place, going over to a scratch copy when a call changes
 * the lists or invokes the event again. The registrations at the end describe the classes and
 * their serialized fields to the runtime.
 */
#include "api/events/VantaEvent.h"

#include "api/Attributes.h"
#include "api/services/Debug.h"
#include "objrt/class.h"
#include "objrt/reflection.h"

#include <algorithm>
#include <atomic>

namespace VantaEngine::Events
{
using objrt::Ref;
using ArgArray = objrt::Array<Ref<System::Object>>;
using CallList = System::Collections::Generic::List<Ref<BaseInvokableCall>>;

// Stands for the open generic event class of N type parameters. It adds no behaviour to
// VantaEventBase; EventDefinition hands out its class record.
template <int N> class EventDefinitionOf : public VantaEventBase
{
    OBJRT_CLASS(EventDefinitionOf, VantaEventBase)
};
}

// The stringized N joins the literal before it, so 2 registers the name "VantaEvent`2" with two
// generic parameters.
#define VANTA_EVENT_DEFINITION(N)                                                                         \
    OBJRT_REGISTER(VantaEngine::Events::EventDefinitionOf<N>, "VantaEngine.Events", "VantaEvent`" #N)    \
    {                                                                                                     \
        c.GenericDefinition(N).Abstract().Serializable();                                                 \
    }
VANTA_EVENT_DEFINITION(1)
VANTA_EVENT_DEFINITION(2)
VANTA_EVENT_DEFINITION(3)
VANTA_EVENT_DEFINITION(4)
#undef VANTA_EVENT_DEFINITION

namespace VantaEngine::Events
{
namespace
{
// Counts rebuilds that had at least one persistent entry, over all events. Nothing else is ordered
// by it, so relaxed atomics are enough.
std::atomic<int> g_Rebuilds{0};

// A listener that invokes the event calling it (a persistent call to a method that
// invokes its own event) would recurse until the stack ran out, the scratch list
// growing by a copy of the calls at every level. Each event counts its own nested
// invocations (main thread only): past the bound the nested invocation is skipped,
// with one error for each outermost invocation of that event.
constexpr int kMaxInvokeDepth = 32;

// Kept out of line because Run is forced inline into its callers, and building this message would
// otherwise be expanded in each of them.
[[gnu::noinline, gnu::cold]] void ReportInvokeDepth()
{
    Debug::LogError(System::String::NewUtf8("Event invocations nested more than " + std::to_string(kMaxInvokeDepth) +
                                            " deep (a listener invokes the event that calls it); the nested "
                                            "invocation is skipped"));
}

// A wrapper can outlive the engine object it stands for, so a reference that is not null still has
// to be asked whether its object is alive.
bool IsLive(const Ref<VantaEngine::Object>& object)
{
    return object.Raw() != nullptr && VantaEngine::Object::ObjrtIsAlive(object.Raw());
}

// The class a persistent call's type name names; VantaEngine.Object when it is empty
// or names nothing.
objrt::ClassInfo* ArgumentTypeOf(const Ref<ArgumentCache>& arguments)
{
    objrt::ClassInfo* type = VantaEngine::Object::StaticClass();
    if (arguments.Raw() == nullptr)
        return type;
    Ref<System::String> name = arguments->m_ObjectArgumentAssemblyTypeName;
    if (name.Raw() != nullptr && name->Length() != 0)
        if (objrt::ClassInfo* found = objrt::FindClassByName(name->ToUtf8().c_str()))
            return found;
    return type;
}
}

namespace detail
{
// The default case answers for arity 4, so the arity passed has to be from 1 to 4.
objrt::ClassInfo* EventDefinition(int arity)
{
    switch (arity)
    {
    case 1: return objrt::ClassOf<EventDefinitionOf<1>>();
    case 2: return objrt::ClassOf<EventDefinitionOf<2>>();
    case 3: return objrt::ClassOf<EventDefinitionOf<3>>();
    default: return objrt::ClassOf<EventDefinitionOf<4>>();
    }
}
}

// ---- PersistentCall -------------------------------------------------------------

void PersistentCall::ctor()
{
    // The call state must be set here: zero is Off, and GetRuntimeCall makes nothing for a call
    // that is Off.
    m_Mode = PersistentListenerMode::EventDefined;
    m_Arguments = objrt::New<ArgumentCache>();
    m_CallState = VantaEventCallState::RuntimeOnly;
}

// Tests the stored data alone. Whether the target's class really has such a method is found out
// later, by FindMethod in GetRuntimeCall.
bool PersistentCall::IsValid()
{
    return IsLive(m_Target) && m_MethodName.Raw() != nullptr && m_MethodName->Length() != 0;
}

// Returns null when there is nothing to call: the state is Off, there is no event, no method
// matches, or the mode is none of the known ones. Initialize leaves such entries out.
// EditorAndRuntime and RuntimeOnly are treated alike here.
Ref<BaseInvokableCall> PersistentCall::GetRuntimeCall(Ref<VantaEventBase> theEvent)
{
    if (m_CallState == VantaEventCallState::Off || theEvent.Raw() == nullptr)
        return nullptr;
    const objrt::MethodInfo* method = theEvent->FindMethod(Ref<PersistentCall>(this));
    if (method == nullptr)
        return nullptr;
    // A call read without its arguments gets a new ArgumentCache, since the cases below read
    // fields from it without a null test.
    Ref<ArgumentCache> args = m_Arguments.Raw() != nullptr ? m_Arguments : objrt::New<ArgumentCache>();
    switch (m_Mode)
    {
    // The one mode in which the listener receives the arguments of the invocation. The event makes
    // this call itself because it knows its own parameter types; the other modes pass nothing or a
    // stored argument.
    case PersistentListenerMode::EventDefined: return theEvent->GetDelegate(m_Target, method);
    case PersistentListenerMode::Void: return objrt::New<InvokableCall>(m_Target, method);
    case PersistentListenerMode::Object: return GetObjectCall(m_Target, method, args);
    case PersistentListenerMode::Int: return CachedInvokableCall::Make(m_Target, method, args->m_IntArgument);
    case PersistentListenerMode::Float: return CachedInvokableCall::Make(m_Target, method, args->m_FloatArgument);
    case PersistentListenerMode::String: return CachedInvokableCall::Make(m_Target, method, args->m_StringArgument);
    case PersistentListenerMode::Bool: return CachedInvokableCall::Make(m_Target, method, args->m_BoolArgument);
    }
    return nullptr;
}

Ref<BaseInvokableCall> PersistentCall::GetObjectCall(Ref<VantaEngine::Object> target, const objrt::MethodInfo* method,
                                                     Ref<ArgumentCache> arguments)
{
    // The named type, not the argument's own class, becomes the class the cached call checks
    // against. FindMethod resolved the method with this same type, so the two agree. Passing a
    // live object of another class would make that check raise an argument error when the event is
    // invoked.
    objrt::ClassInfo* type = ArgumentTypeOf(arguments);
    Ref<VantaEngine::Object> argument = arguments->m_ObjectArgument;
    // A live object of the wrong class is passed as null; a destroyed one's wrapper as it is.
    if (IsLive(argument) && !argument.Raw()->klass()->IsSubclassOf(type))
        argument = nullptr;
    return CachedInvokableCall::Make(target, method, type, argument);
}

// ---- PersistentCallGroup ----------------------------------------------------------

void PersistentCallGroup::ctor()
{
    m_Calls = objrt::New<System::Collections::Generic::List<Ref<PersistentCall>>>();
}

// Appends one runtime call per usable entry, in stored order, which is also the order they are
// invoked in. It does not clear the list first: DirtyPersistentCalls has done so, and a second run
// without that would make every persistent call happen twice.
void PersistentCallGroup::Initialize(Ref<InvokableCallList> invokableList, Ref<VantaEventBase> unityEventBase)
{
    if (m_Calls.Raw() == nullptr)
        return;
    for (int32_t i = 0; i < m_Calls->get_Count(); ++i)
    {
        Ref<PersistentCall> call = m_Calls->get_Item(i);
        // Entries read from a level may be missing.
        if (call.Raw() == nullptr || !call->IsValid())
            continue;
        Ref<BaseInvokableCall> runtime = call->GetRuntimeCall(unityEventBase);
        if (runtime.Raw() != nullptr)
            invokableList->AddPersistentInvokableCall(runtime);
    }
}

// ---- InvokableCallList ------------------------------------------------------------

void InvokableCallList::ctor()
{
    m_PersistentCalls = objrt::New<CallList>();
    m_RuntimeCalls = objrt::New<CallList>();
    m_ExecutingCalls = objrt::New<CallList>();
    // Direct means that an invocation is reading the two call lists in place; the two counts are
    // their lengths when it began and mean something only while the flag is set.
    m_Direct = false;
    m_DirectPersistent = 0;
    m_DirectRuntime = 0;
    m_InvokeDepth = 0;
    m_DepthReported = false;
}

void InvokableCallList::AddPersistentInvokableCall(Ref<BaseInvokableCall> call)
{
    // Has to come before the change: LeaveDirect copies the entries of a running direct invocation
    // out of the lists, and after the change they might no longer be there.
    LeaveDirect();
    m_PersistentCalls->Add(call);
}

void InvokableCallList::AddListener(Ref<BaseInvokableCall> call)
{
    // A listener added by a running call is not part of the copy made here, so it is first called
    // by the next invocation. With 1 persistent and 2 runtime calls, an addition during the second
    // call leaves 3 entries in the scratch list, and the walk goes on with the third.
    LeaveDirect();
    m_RuntimeCalls->Add(call);
}

void InvokableCallList::RemoveListener(Ref<System::Object> targetObj, const objrt::MethodInfo* method)
{
    // Every runtime listener with that target and method goes; persistent calls stay.
    Ref<CallList> kept = objrt::New<CallList>(m_RuntimeCalls->get_Count());
    // The remaining calls are collected aside first, so that a removal that matches nothing
    // returns without touching the list or forcing a running invocation onto the scratch list.
    bool removed = false;
    for (int32_t i = 0; i < m_RuntimeCalls->get_Count(); ++i)
    {
        Ref<BaseInvokableCall> call = m_RuntimeCalls->get_Item(i);
        if (call->Find(targetObj, method))
            removed = true;
        else
            kept->Add(call);
    }
    if (!removed)
        return;
    // A listener removed by a running call is still in the copy made here, so the current
    // invocation calls it if its turn has not come yet.
    LeaveDirect();
    m_RuntimeCalls->Clear();
    for (int32_t i = 0; i < kept->get_Count(); ++i)
        m_RuntimeCalls->Add(kept->get_Item(i));
}

void InvokableCallList::ClearPersistent()
{
    LeaveDirect();
    m_PersistentCalls->Clear();
}

void InvokableCallList::BeginExecuting()
{
    // The persistent calls, then the runtime calls, appended to the scratch list as
    // element-wise adds would (a nested invocation appends to what is there).
    CallList* executing = m_ExecutingCalls.operator->();
    CallList* persistent = m_PersistentCalls.operator->();
    CallList* runtime = m_RuntimeCalls.operator->();
    // While direct, the counts taken at the start of the invocation are used, so the copy holds
    // exactly the calls that invocation set out to make.
    const int32_t persistentCount = m_Direct ? m_DirectPersistent : persistent->get_Count();
    const int32_t runtimeCount = m_Direct ? m_DirectRuntime : runtime->get_Count();
    const int32_t added = persistentCount + runtimeCount;
    if (added == 0)
        return;
    objrt::ListImpl* list = executing->Object();
    const int32_t size = list->_size;
    if (list->get_Capacity() < size + added)
        list->EnsureCapacity(size + added);
    // Taken after EnsureCapacity, because growing the list may replace its storage. With 3 entries
    // already there and lists of 1 and 2 calls, copying starts at index 3 and the size becomes 6.
    Ref<BaseInvokableCall>* to = executing->Data() + size;
    if (persistentCount != 0)
        to = std::copy_n(persistent->Data(), persistentCount, to);
    if (runtimeCount != 0)
        std::copy_n(runtime->Data(), runtimeCount, to);
    list->_size = size + added;
    // One version step per entry, as single Add calls would leave it, so that an enumerator over
    // the list notices the change.
    list->_version += added;
}

// Empties the scratch list but keeps its capacity for the next invocation. The used slots are set
// to null because the storage stays, and references left in it would keep removed calls alive.
void InvokableCallList::EndExecuting()
{
    CallList* executing = m_ExecutingCalls.operator->();
    objrt::ListImpl* list = executing->Object();
    const int32_t size = list->_size;
    if (size != 0)
        std::fill_n(executing->Data(), size, nullptr);
    list->_size = 0;
    ++list->_version;
}

void InvokableCallList::LeaveDirect()
{
    // The lists have not changed since the direct invocation began (every change
    // comes here first), so their first entries are what the scratch list holds.
    if (!m_Direct)
        return;
    // Must run while m_Direct is still set, since BeginExecuting chooses by that flag between the
    // counts of the running invocation and the current list lengths.
    BeginExecuting();
    m_Direct = false;
}

// Calls "invoke" on each persistent call and then on each runtime call. It starts in direct mode,
// without copying, when no other invocation of this list is under way, and carries on from the
// scratch list once a call has made it leave that mode. The index i keeps its meaning across the
// switch, because the scratch list has the same order.
template <class F> [[gnu::always_inline]] inline void InvokableCallList::Run(F invoke)
{
    // The outermost invocation finds depth 0 and the deepest one that runs finds 31; one more
    // finds 32 and returns here. The test comes before DepthScope, so a skipped invocation does
    // not count.
    if (m_InvokeDepth >= kMaxInvokeDepth)
    {
        if (!m_DepthReported)
        {
            m_DepthReported = true;
            ReportInvokeDepth();
        }
        return;
    }
    struct DepthScope
    {
        InvokableCallList& list;
        explicit DepthScope(InvokableCallList& l) : list(l) { ++list.m_InvokeDepth; }
        ~DepthScope()
        {
            // The destructor also runs when a call raises, so the depth comes back to 0. The error
            // may then be reported again for the next outermost invocation.
            if (--list.m_InvokeDepth == 0)
                list.m_DepthReported = false;
        }
        DepthScope(const DepthScope&) = delete;
        DepthScope& operator=(const DepthScope&) = delete;
    } depth(*this);

    CallList* executing = m_ExecutingCalls.operator->();
    int32_t i = 0;
    if (!m_Direct && executing->get_Count() == 0)
    {
        m_DirectPersistent = m_PersistentCalls->get_Count();
        m_DirectRuntime = m_RuntimeCalls->get_Count();
        m_Direct = true;
    }
    else
    {
        // Invoked again from a call: the outer invocation's entries come first.
        LeaveDirect();
        // The nested invocation walks the scratch list from index 0, outer entries included, and
        // then empties it, so the outer loop finds a count of 0 and ends. With calls A and B,
        // where A invokes the event once, the list is A, B, A, B: the nested walk makes all four
        // calls and the outer one makes no more after A.
        BeginExecuting();
    }
    // A call that raises ends the invocation: the exception leaves Invoke and the calls
    // after it are not made. The scratch list is emptied so that the next invocation
    // starts from nothing.
    try
    {
        if (m_Direct)
        {
            // The lists stay as they are while the invocation is direct, and it stops
            // being direct after the call that changed that.
            const int32_t persistentCount = m_DirectPersistent;
            const int32_t runtimeCount = m_DirectRuntime;
            bool direct = true;
            if (i < persistentCount)
            {
                // This pointer stays good for the whole loop: every change to the list goes
                // through LeaveDirect first, and the loop tests the flag after each call before it
                // reads another item.
                Ref<BaseInvokableCall>* items = m_PersistentCalls.Get()->Data();
                while (direct && i < persistentCount)
                {
                    // The index moves on before the call is made, so if the call ends direct mode,
                    // the scratch loop below resumes with the next entry and does not repeat this
                    // one.
                    invoke(items[i++]);
                    direct = m_Direct;
                }
            }
            if (direct && i - persistentCount < runtimeCount)
            {
                Ref<BaseInvokableCall>* items = m_RuntimeCalls.Get()->Data();
                while (direct && i - persistentCount < runtimeCount)
                {
                    // One index runs over both lists: with 2 persistent calls, i = 2 reads runtime
                    // entry 0. In the scratch list the same i is the right position without the
                    // subtraction.
                    invoke(items[i++ - persistentCount]);
                    direct = m_Direct;
                }
            }
            if (direct)
            {
                // Nothing needed the scratch list: it is still empty.
                m_Direct = false;
                return;
            }
        }
        // The count is read again at each step: a nested invocation empties the list.
        while (i < executing->get_Count())
            invoke(executing->Data()[i++]);
    }
    catch (...)
    {
        // Without this reset the next invocation would take itself for a nested one and copy
        // entries by the counts of the one that failed.
        m_Direct = false;
        EndExecuting();
        throw;
    }
    EndExecuting();
}

void InvokableCallList::Invoke(Ref<ArgArray> parameters)
{
    Run([&](Ref<BaseInvokableCall> call) { call->Invoke(parameters); });
}

// Passes the value without a box for as long as the calls accept it. The first call that refuses
// has done nothing yet, so it is made again through Invoke with the box in element 0, and the
// calls after it share that box. If of three calls the second refuses, one box is made and serves
// the second and third. The array needs room for one element.
void InvokableCallList::InvokeUnboxed(Ref<ArgArray> parameters, const void* key, const void* value,
                                      System::Object* (*box)(const void* value))
{
    bool boxed = false;
    Run([&](Ref<BaseInvokableCall> call) {
        if (!boxed)
        {
            if (call->InvokeUnboxed(key, value))
                return;
            parameters->Data()[0] = Ref<System::Object>::FromRaw(box(value));
            boxed = true;
        }
        call->Invoke(parameters);
    });
}

// ---- VantaEventBase ---------------------------------------------------------------

void VantaEventBase::ctor()
{
    m_CallsDirty = true;
    m_Calls = objrt::New<InvokableCallList>();
    m_PersistentCalls = objrt::New<PersistentCallGroup>();
    m_TypeName = System::String::NewUtf8(klass()->AssemblyQualifiedName());
}

Ref<System::String> VantaEventBase::ToString()
{
    const std::string name = klass()->FullName();
    // The full class name is given twice, parted by a space.
    return System::String::NewUtf8(name + " " + name);
}

void VantaEventBase::OnAfterDeserialize()
{
    // The runtime calls are not serialized, so data just read has to be turned into calls again.
    // The type name is taken from the actual class, replacing whatever was read.
    DirtyPersistentCalls();
    m_TypeName = System::String::NewUtf8(klass()->AssemblyQualifiedName());
}

void VantaEventBase::DirtyPersistentCalls()
{
    // Fields the level did not hold are made here, so that a read event is whole.
    if (m_Calls.Raw() == nullptr)
        m_Calls = objrt::New<InvokableCallList>();
    if (m_PersistentCalls.Raw() == nullptr)
        m_PersistentCalls = objrt::New<PersistentCallGroup>();
    // Clearing goes with setting the flag: the rebuild appends, so calls left over here would be
    // made along with their new copies.
    m_Calls->ClearPersistent();
    m_CallsDirty = true;
}

// Puts off method lookup until the first invocation after a change. An entry skipped then, because
// its target was dead or its method not found, is not tried again until DirtyPersistentCalls sets
// the flag.
void VantaEventBase::RebuildPersistentCallsIfNeeded()
{
    if (!m_CallsDirty)
        return;
    if (m_PersistentCalls.Raw() != nullptr && m_PersistentCalls->m_Calls.Raw() != nullptr &&
        m_PersistentCalls->m_Calls->get_Count() != 0)
        g_Rebuilds.fetch_add(1, std::memory_order_relaxed);
    if (m_PersistentCalls.Raw() != nullptr)
        m_PersistentCalls->Initialize(m_Calls, Ref<VantaEventBase>(this));
    m_CallsDirty = false;
}

int VantaEventBase::RebuildCount()
{
    return g_Rebuilds.load(std::memory_order_relaxed);
}

void VantaEventBase::AddCall(Ref<BaseInvokableCall> call)
{
    m_Calls->AddListener(call);
}

void VantaEventBase::RemoveListener(Ref<System::Object> targetObj, const objrt::MethodInfo* method)
{
    m_Calls->RemoveListener(targetObj, method);
}

void VantaEventBase::Invoke(Ref<ArgArray> args)
{
    RebuildPersistentCallsIfNeeded();
    m_Calls->Invoke(args);
}

void VantaEventBase::RebuildAndInvokeUnboxed(Ref<ArgArray> args, const void* key, const void* value,
                                            System::Object* (*box)(const void* value))
{
    RebuildPersistentCallsIfNeeded();
    m_Calls->InvokeUnboxed(args, key, value, box);
}
const objrt::MethodInfo* VantaEventBase::FindMethod(Ref<PersistentCall> call)
{
    // ArgumentTypeOf accepts missing arguments and falls back to VantaEngine.Object, so the type
    // is computed for every mode, though Object is the one that uses it.
    return FindMethod(call->m_MethodName, call->m_Target, call->m_Mode, ArgumentTypeOf(call->m_Arguments));
}

const objrt::MethodInfo* VantaEventBase::FindMethod(Ref<System::String> name, Ref<System::Object> listener,
                                                    PersistentListenerMode mode, objrt::ClassInfo* argumentType)
{
    switch (mode)
    {
    case PersistentListenerMode::EventDefined: return FindMethod_Impl(name, listener);
    case PersistentListenerMode::Void: return GetValidMethodInfo(listener, name, {});
    case PersistentListenerMode::Object:
        return GetValidMethodInfo(listener, name, {argumentType ? argumentType : VantaEngine::Object::StaticClass()});
    case PersistentListenerMode::Int: return GetValidMethodInfo(listener, name, {objrt::ClassOf<int32_t>()});
    case PersistentListenerMode::Float: return GetValidMethodInfo(listener, name, {objrt::ClassOf<float>()});
    case PersistentListenerMode::String: return GetValidMethodInfo(listener, name, {System::String::StaticClass()});
    case PersistentListenerMode::Bool: return GetValidMethodInfo(listener, name, {objrt::ClassOf<objrt::Bool>()});
    }
    return nullptr;
}

// Searches from the object's own class upwards and stops before System.Object, so the most derived
// match wins and methods of System.Object itself are not found. Returns null when the object or
// the name is null or no class has a fitting method.
const objrt::MethodInfo* VantaEventBase::GetValidMethodInfo(Ref<System::Object> obj, Ref<System::String> functionName,
                                                            const std::vector<objrt::ClassInfo*>& argumentTypes)
{
    if (obj.Raw() == nullptr || functionName.Raw() == nullptr)
        return nullptr;
    const std::string name = functionName->ToUtf8();
    const std::vector<const objrt::ClassInfo*> types(argumentTypes.begin(), argumentTypes.end());
    const objrt::ClassInfo* root = System::Object::StaticClass();
    // DeclaredOnly limits each step to the methods of class k itself; the loop does the climbing.
    // This way non-public methods of base classes are found too. Static methods are not asked for.
    constexpr int kFlags = objrt::reflection::binding::Instance | objrt::reflection::binding::Public | objrt::reflection::binding::NonPublic |
                           objrt::reflection::binding::DeclaredOnly;
    for (const objrt::ClassInfo* k = obj.Raw()->klass(); k != nullptr && k != root; k = k->parent)
    {
        const objrt::MethodInfo* method = objrt::reflection::FindMethodByArgTypes(k, name.c_str(), types, kFlags);
        if (method == nullptr || method->params.size() != types.size())
            continue;
        bool agree = true;
        for (std::size_t i = 0; i < types.size() && agree; ++i)
        {
            const objrt::ClassInfo* param = method->params[i].type.klass;
            // A parameter may accept the type and still be of another kind. For an int argument
            // and a method taking System.Object, the flags are false and true, so the method is
            // passed over and the search moves to the parent class. With no argument types the
            // loop does not run and the method is taken.
            agree = param != nullptr && param->isPrimitive == types[i]->isPrimitive;
        }
        if (agree)
            return method;
    }
    return nullptr;
}

// ---- VantaEvent ---------------------------------------------------------------------

void VantaEvent::ctor()
{
    // One empty array serves every invocation of this event, since calls without arguments do not
    // look at it.
    m_InvokeArray = ArgArray::New(0);
    VantaEventBase::ctor();
}

void VantaEvent::AddListener(Ref<VantaAction> call)
{
    AddCall(objrt::New<InvokableCall>(call));
}

void VantaEvent::RemoveListener(Ref<VantaAction> call)
{
    // The callback object itself is not compared: any callback with the same target and method
    // will do, and every runtime listener that matches is removed.
    VantaEventBase::RemoveListener(call->get_Target(), call->Method());
}

void VantaEvent::Invoke()
{
    VantaEventBase::Invoke(m_InvokeArray);
}

const objrt::MethodInfo* VantaEvent::FindMethod_Impl(Ref<System::String> name, Ref<System::Object> targetObj)
{
    // This event has no parameters, so the EventDefined mode looks for the same method as the Void
    // mode.
    return GetValidMethodInfo(targetObj, name, {});
}

Ref<BaseInvokableCall> VantaEvent::GetDelegate(Ref<System::Object> target, const objrt::MethodInfo* method)
{
    return objrt::New<InvokableCall>(target, method);
}
}

// A former serialized name of the field registered last.
#define VANTA_FORMERLY(name)                                                                          \
    c.Attr<VantaEngine::Serialization::FormerlySerializedAsAttribute>([] {                           \
        return objrt::New<VantaEngine::Serialization::FormerlySerializedAsAttribute>(OBJRT_STR(name)); \
    })

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::Events::PersistentListenerMode, "VantaEngine.Events", "PersistentListenerMode")
{
    // The numbers have to agree with the C++ enumerators, and m_Mode is a serialized field of this
    // type, so renumbering would change what stored calls mean.
    c.Enum({{"EventDefined", 0}, {"Void", 1}, {"Object", 2}, {"Int", 3}, {"Float", 4}, {"String", 5}, {"Bool", 6}});
}
OBJRT_REGISTER(VantaEngine::Events::VantaEventCallState, "VantaEngine.Events", "VantaEventCallState")
{
    c.Enum({{"Off", 0}, {"EditorAndRuntime", 1}, {"RuntimeOnly", 2}});
}

OBJRT_REGISTER(VantaEngine::Events::ArgumentCache, "VantaEngine.Events", "ArgumentCache")
{
    using T = VantaEngine::Events::ArgumentCache;
    c.Serializable();
    // Each attribute attaches to the field registered just before it, so a field and the lines
    // after it have to be moved together.
    c.Field("m_ObjectArgument", &T::m_ObjectArgument, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("objectArgument");
    c.Field("m_ObjectArgumentAssemblyTypeName", &T::m_ObjectArgumentAssemblyTypeName, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("objectArgumentAssemblyTypeName");
    c.Field("m_IntArgument", &T::m_IntArgument, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("intArgument");
    c.Field("m_FloatArgument", &T::m_FloatArgument, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("floatArgument");
    c.Field("m_StringArgument", &T::m_StringArgument, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("stringArgument");
    c.Field("m_BoolArgument", &T::m_BoolArgument, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("vantaObjectArgument", &T::get_vantaObjectArgument, nullptr, Public);
    c.Property("vantaObjectArgumentAssemblyTypeName", &T::get_vantaObjectArgumentAssemblyTypeName, nullptr, Public);
    c.Property("intArgument", &T::get_intArgument, nullptr, Public);
    c.Property("floatArgument", &T::get_floatArgument, nullptr, Public);
    c.Property("stringArgument", &T::get_stringArgument, nullptr, Public);
    c.Property("boolArgument", &T::get_boolArgument, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::Events::PersistentCall, "VantaEngine.Events", "PersistentCall")
{
    using T = VantaEngine::Events::PersistentCall;
    c.Serializable();
    c.Field("m_Target", &T::m_Target, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("instance");
    c.Field("m_MethodName", &T::m_MethodName, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("methodName");
    c.Field("m_Mode", &T::m_Mode, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("mode");
    c.Field("m_Arguments", &T::m_Arguments, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("arguments");
    // This field carries two former names, so data stored under either one can still be matched to
    // it.
    c.Field("m_CallState", &T::m_CallState, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("m_Enabled");
    VANTA_FORMERLY("enabled");
    c.Ctor(&T::ctor);
    c.Property("target", &T::get_target, nullptr, Public);
    c.Property("methodName", &T::get_methodName, nullptr, Public);
    c.Property("mode", &T::get_mode, nullptr, Public);
    c.Property("arguments", &T::get_arguments, nullptr, Public);
    c.Method("IsValid", &T::IsValid, Public);
    c.Method("GetRuntimeCall", &T::GetRuntimeCall, Public);
}

OBJRT_REGISTER(VantaEngine::Events::PersistentCallGroup, "VantaEngine.Events", "PersistentCallGroup")
{
    using T = VantaEngine::Events::PersistentCallGroup;
    c.Serializable();
    c.Field("m_Calls", &T::m_Calls, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("m_Listeners");
    c.Ctor(&T::ctor);
    c.Method("Initialize", &T::Initialize, Public);
}

OBJRT_REGISTER(VantaEngine::Events::InvokableCallList, "VantaEngine.Events", "InvokableCallList")
{
    using T = VantaEngine::Events::InvokableCallList;
    c.Field("m_PersistentCalls", &T::m_PersistentCalls, Private);
    c.Field("m_RuntimeCalls", &T::m_RuntimeCalls, Private);
    c.Field("m_ExecutingCalls", &T::m_ExecutingCalls, Private);
    c.Ctor(&T::ctor);
    c.Method("AddPersistentInvokableCall", &T::AddPersistentInvokableCall, Public);
    c.Method("AddListener", &T::AddListener, Public);
    c.Method("ClearPersistent", &T::ClearPersistent, Public);
    c.Method("Invoke", &T::Invoke, Public);
}

OBJRT_REGISTER(VantaEngine::Events::VantaEventBase, "VantaEngine.Events", "VantaEventBase")
{
    using T = VantaEngine::Events::VantaEventBase;
    c.Abstract();
    c.Serializable();
    c.Implements<VantaEngine::ISerializationCallbackReceiver>();
    // The runtime calls and the dirty flag are left out of the stored data; OnAfterDeserialize
    // sets the flag, and the calls are rebuilt from m_PersistentCalls.
    c.Field("m_Calls", &T::m_Calls, Private | NotSerialized);
    c.Field("m_PersistentCalls", &T::m_PersistentCalls, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("m_PersistentListeners");
    c.Field("m_TypeName", &T::m_TypeName, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_CallsDirty", &T::m_CallsDirty, Private | NotSerialized);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("OnBeforeSerialize", &T::OnBeforeSerialize, Public | Virtual);
    c.Method("OnAfterDeserialize", &T::OnAfterDeserialize, Public | Virtual);
    c.Method("AddCall", &T::AddCall, Assembly);
}

OBJRT_REGISTER(VantaEngine::Events::VantaEvent, "VantaEngine.Events", "VantaEvent")
{
    using T = VantaEngine::Events::VantaEvent;
    c.Serializable();
    c.Field("m_InvokeArray", &T::m_InvokeArray, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("AddListener", &T::AddListener, Public);
    c.Method("RemoveListener", &T::RemoveListener, Public);
    // The signature is spelled out to select the Invoke without arguments, as the base class has
    // one that takes the argument array.
    c.Method<void()>("Invoke", &T::Invoke, Public);
}
