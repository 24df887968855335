// Delegates: combination, removal, equality, method records, dynamic
// invocation checks and the generic delegate classes.
#include <cstring>
#include <string>

#include "internal.h"
#include "objrt/delegate.h"
#include "objrt/interfaces.h"
#include "objrt/reflection.h"

namespace objrt
{
namespace detail
{
namespace
{
using System::Delegate;

// The single-target delegates of d (d itself when it has no list).
int32_t EntryCount(Delegate* d)
{
    return d->m_invocationList ? d->m_invocationList->Length() : 1;
}
Delegate* Entry(Delegate* d, int32_t i)
{
    return d->m_invocationList ? static_cast<Delegate*>(d->m_invocationList->Data()[i].Raw()) : d;
}

// The registered method a single-target delegate calls, whichever form made
// it: a member-function pointer's record or the record it was made from; for
// a virtual method the implementation the target's class runs. Null for
// lambdas and unregistered functions.
const MethodInfo* CalledMethod(Delegate* d)
{
    if (d->m_kind == Delegate::kLambda)
        return nullptr;
    const MethodInfo* m = d->Method();
    if (m != nullptr && d->m_target)
        m = reflection::GetVirtualMethod(d->m_target.Raw(), m);
    return m;
}

// Equality of single-target delegates: the same target and the same method,
// whether each was made from a member-function pointer, a function pointer
// or a method record; lambdas only by closure identity.
bool SameTarget(Delegate* a, Delegate* b)
{
    if (a->klass() != b->klass())
        return false;
    if (a->m_kind == Delegate::kLambda || b->m_kind == Delegate::kLambda)
        return a->m_kind == b->m_kind && a->m_closure == b->m_closure;
    if (a->m_target.Raw() != b->m_target.Raw())
        return false;
    const MethodInfo* ma = CalledMethod(a);
    const MethodInfo* mb = CalledMethod(b);
    if (ma != nullptr && mb != nullptr)
        return ma == mb;
    if (a->m_kind == Delegate::kFunction && b->m_kind == Delegate::kFunction)
        return a->m_tramp == b->m_tramp && a->m_fnSize == b->m_fnSize && std::memcmp(a->m_fn, b->m_fn, a->m_fnSize) == 0;
    // A static method's record and a pointer to the same function.
    const MethodInfo* m = ma ? ma : mb;
    Delegate* f = ma ? b : a;
    return m != nullptr && m->IsStatic() && f->m_kind == Delegate::kFunction && !f->m_target &&
           std::memcmp(m->fn, f->m_fn, sizeof m->fn) == 0;
}

// A new delegate of `like`'s class calling `entries[0..n)`.
Delegate* MakeMulticast(Delegate* like, Delegate** entries, int32_t n)
{
    if (n == 0)
        return nullptr;
    if (n == 1)
        return entries[0];
    auto* list = ArrayObject::New(System::Delegate::StaticClass(), n);
    auto** out = static_cast<Delegate**>(list->Data());
    for (int32_t i = 0; i < n; ++i)
        out[i] = entries[i];
    // The new delegate has the C++ type of `like` (a bitwise copy of its
    // header), so typed calls through it stay well-defined.
    ClassInfo* k = like->klass();
    void* p = gc::Alloc(static_cast<std::size_t>(k->instanceSize), false);
    std::memcpy(p, static_cast<void*>(like), sizeof(System::MulticastDelegate));
    auto* d = static_cast<Delegate*>(static_cast<System::Object*>(p));
    Delegate* last = out[n - 1];
    // The combined delegate reports its last target, as a managed one does.
    d->m_target = last->m_target;
    d->m_method = last->m_method;
    d->m_tramp = last->m_tramp;
    d->m_dyn = last->m_dyn;
    d->m_creator = last->m_creator;
    d->m_closure = last->m_closure;
    d->m_kind = last->m_kind;
    d->m_fnSize = last->m_fnSize;
    d->m_typedDirect = last->m_typedDirect;
    std::memcpy(d->m_fn, last->m_fn, sizeof d->m_fn);
    d->m_invocationList = Ref<Array<Ref<Delegate>>>::FromRaw(list);
    return d;
}
}

void DelegatesAnchor()
{
}

void RethrowManaged(System::Object* exception)
{
    if (exception == nullptr)
        ThrowNullReference();
    if (ClassInfo* k = exception->klass(); k->thrower)
        k->thrower(exception);
    throw Thrown<System::Exception>(exception);
}

void ThrowParameterCount()
{
    ThrowOf<System::Reflection::TargetParameterCountException>("Parameter count mismatch.");
}

void ThrowDelegateArgument(const char* message)
{
    ThrowArgument(message);
}

namespace
{
[[noreturn]] void ThrowArgType(System::Object* arg, ClassInfo* paramClass, int index)
{
    std::string message = "Object of type '" + arg->klass()->FullName() + "' cannot be converted to type '" +
                          paramClass->FullName() + "' (argument " + std::to_string(index) + ").";
    ThrowArgument(message.c_str());
}
}

void* DynamicValueArg(System::Object* arg, ClassInfo* paramClass, int index)
{
    if (arg == nullptr)
        return nullptr;
    ClassInfo* k = arg->klass();
    bool ok = k == paramClass;
    if (!ok && k->isValueType && paramClass->isValueType && (k->isEnum || paramClass->isEnum))
    {
        const ClassInfo* a = k->isEnum ? k->elementClass : k;
        const ClassInfo* b = paramClass->isEnum ? paramClass->elementClass : paramClass;
        ok = a == b;
    }
    if (!ok)
        ThrowArgType(arg, paramClass, index);
    return static_cast<BoxedObject*>(arg)->Payload();
}

void CheckDynamicRefArg(System::Object* arg, ClassInfo* paramClass, int index)
{
    if (arg != nullptr && !arg->klass()->IsSubclassOf(paramClass))
        ThrowArgType(arg, paramClass, index);
}

bool MethodMatches(const MethodInfo* m, const std::vector<TypeRecord>& params, const TypeRecord& ret)
{
    if (m->params.size() != params.size() || m->ret.klass != ret.klass)
        return false;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (m->params[i].type.klass != params[i].klass || m->params[i].type.byRef != params[i].byRef)
            return false;
    return true;
}

System::Delegate* CombineImpl(System::Delegate* a, System::Delegate* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    if (a->klass() != b->klass())
        ThrowArgument("Delegates must be of the same type.");
    const int32_t na = EntryCount(a), nb = EntryCount(b);
    // Entries are gathered in a managed array (references never sit in native memory).
    auto* tmp = ArrayObject::New(System::Delegate::StaticClass(), na + nb);
    auto** e = static_cast<Delegate**>(tmp->Data());
    for (int32_t i = 0; i < na; ++i)
        e[i] = Entry(a, i);
    for (int32_t i = 0; i < nb; ++i)
        e[na + i] = Entry(b, i);
    return MakeMulticast(a, e, na + nb);
}

System::Delegate* RemoveImpl(System::Delegate* source, System::Delegate* value)
{
    if (source == nullptr)
        return nullptr;
    if (value == nullptr)
        return source;
    const int32_t ns = EntryCount(source), nv = EntryCount(value);
    for (int32_t start = ns - nv; start >= 0; --start)
    {
        bool match = true;
        for (int32_t j = 0; j < nv && match; ++j)
            match = SameTarget(Entry(source, start + j), Entry(value, j));
        if (!match)
            continue;
        auto* tmp = ArrayObject::New(System::Delegate::StaticClass(), ns - nv);
        auto** e = static_cast<Delegate**>(tmp->Data());
        int32_t k = 0;
        for (int32_t i = 0; i < ns; ++i)
            if (i < start || i >= start + nv)
                e[k++] = Entry(source, i);
        return MakeMulticast(source, e, k);
    }
    return source;
}

// ---- generic delegate classes ---------------------------------------------------

// C++ stand-ins for the generic definitions (the instances share their layout).
template <int Family, int N> class DelegateDefinition : public System::MulticastDelegate
{
    OBJRT_CLASS(DelegateDefinition, System::MulticastDelegate)
};
class ActionDelegate : public System::MulticastDelegate
{
    OBJRT_CLASS(ActionDelegate, System::MulticastDelegate)
};

ClassInfo* DelegateInstanceClass(DelegateFamily family, std::vector<TypeRecord> args)
{
    const int n = static_cast<int>(args.size());
    ClassInfo* def = nullptr;
    switch (family)
    {
    case DelegateFamily::Action:
        switch (n)
        {
        case 0: return ClassOf<ActionDelegate>();
        case 1: def = ClassOf<DelegateDefinition<0, 1>>(); break;
        case 2: def = ClassOf<DelegateDefinition<0, 2>>(); break;
        case 3: def = ClassOf<DelegateDefinition<0, 3>>(); break;
        case 4: def = ClassOf<DelegateDefinition<0, 4>>(); break;
        default: break;
        }
        break;
    case DelegateFamily::Func:
        switch (n)
        {
        case 1: def = ClassOf<DelegateDefinition<1, 1>>(); break;
        case 2: def = ClassOf<DelegateDefinition<1, 2>>(); break;
        case 3: def = ClassOf<DelegateDefinition<1, 3>>(); break;
        case 4: def = ClassOf<DelegateDefinition<1, 4>>(); break;
        case 5: def = ClassOf<DelegateDefinition<1, 5>>(); break;
        default: break;
        }
        break;
    case DelegateFamily::Predicate: def = ClassOf<DelegateDefinition<2, 1>>(); break;
    case DelegateFamily::Comparison: def = ClassOf<DelegateDefinition<3, 1>>(); break;
    }
    if (def == nullptr)
        RegistrationError("no generic delegate class with %d type arguments", n);
    return MakeGenericInstance(def, args);
}
}

// ---- System.Delegate ------------------------------------------------------------
}

namespace System
{
using objrt::Ref;

const objrt::MethodInfo* Delegate::Method()
{
    if (m_method || m_kind != kFunction || !m_target)
        return m_method;
    // A member-function pointer: the registered method with the same bytes,
    // most derived class first (overrides share the virtual slot).
    // The override of a virtual method counts; records of unrelated classes
    // whose member pointers happen to have the same bytes do not.
    auto same = [&](const objrt::MethodInfo* m) { return !m->IsStatic() && std::memcmp(m->fn, m_fn, m_fnSize) == 0; };
    for (const objrt::ClassInfo* k = m_target->klass(); k; k = k->parent)
        for (const objrt::MethodInfo* m : k->methods)
            if (same(m) && (m_creator == nullptr || m->klass->IsSubclassOf(m_creator)))
                return m_method = m;
    for (const objrt::ClassInfo* k = m_creator; k; k = k->parent)
        for (const objrt::MethodInfo* m : k->methods)
            if (same(m))
                return m_method = m;
    return nullptr;
}

std::string Delegate::MethodName()
{
    if (m_kind == kLambda)
        return "<lambda>";
    const objrt::MethodInfo* m = Method();
    return m ? m->name : std::string("<function>");
}

std::string Delegate::DeclaringTypeFullName()
{
    if (m_kind == kLambda)
        return m_creator ? m_creator->FullName() : std::string();
    if (const objrt::MethodInfo* m = Method())
        return m->klass->FullName();
    if (m_creator)
        return m_creator->FullName();
    return m_target ? m_target->klass()->FullName() : std::string();
}

Ref<objrt::Array<Ref<Delegate>>> Delegate::GetInvocationList()
{
    const int32_t n = objrt::detail::EntryCount(this);
    auto list = objrt::Array<Ref<Delegate>>::New(n);
    for (int32_t i = 0; i < n; ++i)
        list->Data()[i] = objrt::detail::Entry(this, i);
    return list;
}

Ref<Object> Delegate::DynamicInvoke(Ref<objrt::Array<Ref<Object>>> args)
{
    if (m_dyn == nullptr)
        objrt::ThrowNotSupported("This delegate cannot be invoked dynamically.");
    return Ref<Object>::FromRaw(m_dyn(this, args ? args->Object() : nullptr));
}

bool Delegate::Equals(Ref<Object> other)
{
    if (!other || other->klass() != klass())
        return false;
    auto* o = static_cast<Delegate*>(other.Raw());
    const int32_t n = objrt::detail::EntryCount(this);
    if (n != objrt::detail::EntryCount(o))
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (!objrt::detail::SameTarget(objrt::detail::Entry(this, i), objrt::detail::Entry(o, i)))
            return false;
    return true;
}

int32_t Delegate::GetHashCode()
{
    // Consistent with Equals: what is hashed is what SameTarget compares.
    Delegate* d = objrt::detail::Entry(this, objrt::detail::EntryCount(this) - 1);
    uint64_t h = reinterpret_cast<uintptr_t>(d->m_target.Raw());
    const objrt::MethodInfo* m = objrt::detail::CalledMethod(d);
    if (d->m_kind == kLambda)
        h ^= reinterpret_cast<uintptr_t>(d->m_closure) * 31;
    else if (m != nullptr && m->IsInstance())
        h ^= reinterpret_cast<uintptr_t>(m) * 31;
    else
    {
        const unsigned char* fn = m != nullptr ? m->fn : d->m_fn;
        for (std::size_t i = 0; i < sizeof d->m_fn; ++i)
            h = h * 131 + fn[i];
    }
    return static_cast<int32_t>(h ^ (h >> 32));
}
}

using objrt::kCorlibImage;
using objrt::detail::ActionDelegate;
using objrt::detail::DelegateDefinition;

OBJRT_REGISTER_IN(kCorlibImage, System::Delegate, "System", "Delegate")
{
    using T = System::Delegate;
    using namespace objrt::attrs;
    c.Abstract().Serializable();
    c.Class()->isDelegate = true;
    c.Class()->newRaw = nullptr;
    c.Property("Target", &T::get_Target, nullptr);
    c.Method("GetInvocationList", &T::GetInvocationList, Public | Virtual);
    c.Method("DynamicInvoke", &T::DynamicInvoke, Public);
    c.Method("Equals", &T::Equals, Public | Virtual);
    c.Method("GetHashCode", &T::GetHashCode, Public | Virtual);
}

OBJRT_REGISTER_IN(kCorlibImage, System::MulticastDelegate, "System", "MulticastDelegate")
{
    c.Abstract().Serializable();
    c.Class()->newRaw = nullptr;
}

OBJRT_REGISTER_IN(kCorlibImage, ActionDelegate, "System", "Action")
{
    c.Sealed();
}

#define OBJRT_DELEGATE_DEFINITION(F, N, NAME, ARGS)                            \
    using OBJRT_CAT(DelegateDef_, __LINE__) = DelegateDefinition<F, N>;       \
    OBJRT_REGISTER_IN(kCorlibImage, OBJRT_CAT(DelegateDef_, __LINE__), "System", NAME) \
    {                                                                          \
        c.Sealed().GenericDefinition(ARGS);                                    \
    }

OBJRT_DELEGATE_DEFINITION(0, 1, "Action`1", 1)
OBJRT_DELEGATE_DEFINITION(0, 2, "Action`2", 2)
OBJRT_DELEGATE_DEFINITION(0, 3, "Action`3", 3)
OBJRT_DELEGATE_DEFINITION(0, 4, "Action`4", 4)
OBJRT_DELEGATE_DEFINITION(1, 1, "Func`1", 1)
OBJRT_DELEGATE_DEFINITION(1, 2, "Func`2", 2)
OBJRT_DELEGATE_DEFINITION(1, 3, "Func`3", 3)
OBJRT_DELEGATE_DEFINITION(1, 4, "Func`4", 4)
OBJRT_DELEGATE_DEFINITION(1, 5, "Func`5", 5)
OBJRT_DELEGATE_DEFINITION(2, 1, "Predicate`1", 1)
OBJRT_DELEGATE_DEFINITION(3, 1, "Comparison`1", 1)
