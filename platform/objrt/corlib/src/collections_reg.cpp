// Registration of the collection classes. The generic definitions carry
// erased members whose parameter types are the generic parameters, so
// reflection on an instance sees its own argument types.
#include <cstring>

#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/StackQueue.h"
#include "System/Collections/NonGeneric.h"
#include "objrt/exceptions.h"
#include "KeyValuePairLayout.h"

namespace objrt::detail
{
class CollectionEnumerator;
}

namespace
{
using namespace objrt;
using objrt::attrs::Private;
using objrt::attrs::Public;

TypeRecord Param(int index)
{
    TypeRecord r;
    r.kind = ElementType::Var;
    r.genericParam = static_cast<int16_t>(index);
    return r;
}
TypeRecord ArrayOfParam(int index)
{
    TypeRecord r;
    r.kind = ElementType::SzArray;
    r.genericParam = static_cast<int16_t>(index);
    return r;
}
template <class T> TypeRecord Of()
{
    return detail::TypeRecordFor<T>();
}

// A method with a hand-written invoker.
void Erased(ClassInfo* k, const char* name, TypeRecord ret, std::vector<TypeRecord> params, Invoker invoker,
            uint16_t methodAttrs = Public)
{
    auto* m = new MethodInfo();
    m->name = name;
    m->klass = k;
    m->attrs = methodAttrs;
    m->ret = ret;
    for (std::size_t i = 0; i < params.size(); ++i)
        m->params.push_back(ParamInfo{"arg" + std::to_string(i), params[i]});
    m->invoker = invoker;
    detail::AddMethod(k, m);
}

template <class F> System::Object* Guard(System::Object** exc, F&& body)
{
    if (exc)
        *exc = nullptr;
    try
    {
        return body();
    }
    catch (...)
    {
        if (exc)
            *exc = exceptions::FromCurrentException();
        return nullptr;
    }
}

template <class C> C* Self(System::Object* self, const MethodInfo* m)
{
    if (self == nullptr)
        ThrowNullReference();
    if (!self->klass()->IsSubclassOf(m->klass))
        ThrowInvalidCast();
    return static_cast<C*>(self);
}

// An argument of a generic-parameter type: the object itself for
// references, the address of the value for values.
const void* ValueArg(const ValueOps* ops, void** args, int i)
{
    return ops->isRef ? static_cast<const void*>(&args[i]) : args[i];
}
int32_t IntArg(void** args, int i)
{
    int32_t v;
    std::memcpy(&v, args[i], sizeof v);
    return v;
}
System::Object* BoxInt(int32_t v)
{
    return Box(v).Raw();
}
System::Object* BoxBool(bool v)
{
    return Box(Bool(v)).Raw();
}

#define OBJRT_ERASED(C, BODY)                                                                         \
    [](const MethodInfo* m, System::Object* self, void** args, System::Object** exc) -> System::Object* { \
        (void)args;                                                                                   \
        return Guard(exc, [&]() -> System::Object* {                                                  \
            C* s = Self<C>(self, m);                                                                  \
            (void)s;                                                                                  \
            BODY                                                                                      \
        });                                                                                           \
    }

void ListMembers(ClassInfo* k)
{
    TypeRecord v = Of<void>();
    Erased(k, ".ctor", v, {}, OBJRT_ERASED(ListCore, s->ctor(); return nullptr;), Public | attrs::SpecialName);
    Erased(k, ".ctor", v, {Of<int32_t>()}, OBJRT_ERASED(ListCore, s->ctor(IntArg(args, 0)); return nullptr;),
           Public | attrs::SpecialName);
    Erased(k, "get_Count", Of<int32_t>(), {}, OBJRT_ERASED(ListCore, return BoxInt(s->_size);), Public | attrs::SpecialName);
    Erased(k, "Add", v, {Param(0)}, OBJRT_ERASED(ListCore, s->AddRaw(ValueArg(s->Ops(), args, 0)); return nullptr;));
    Erased(k, "get_Item", Param(0), {Of<int32_t>()}, OBJRT_ERASED(ListCore, return s->GetBoxed(IntArg(args, 0));),
           Public | attrs::SpecialName);
    Erased(k, "set_Item", v, {Of<int32_t>(), Param(0)},
           OBJRT_ERASED(ListCore, s->SetRaw(IntArg(args, 0), ValueArg(s->Ops(), args, 1)); return nullptr;),
           Public | attrs::SpecialName);
    Erased(k, "Insert", v, {Of<int32_t>(), Param(0)},
           OBJRT_ERASED(ListCore, s->InsertRaw(IntArg(args, 0), ValueArg(s->Ops(), args, 1)); return nullptr;));
    Erased(k, "Contains", Of<bool>(), {Param(0)},
           OBJRT_ERASED(ListCore, return BoxBool(s->IndexOfRaw(ValueArg(s->Ops(), args, 0), 0, s->_size) >= 0);));
    Erased(k, "IndexOf", Of<int32_t>(), {Param(0)},
           OBJRT_ERASED(ListCore, return BoxInt(s->IndexOfRaw(ValueArg(s->Ops(), args, 0), 0, s->_size));));
    Erased(k, "Remove", Of<bool>(), {Param(0)}, OBJRT_ERASED(ListCore, return BoxBool(s->RemoveRaw(ValueArg(s->Ops(), args, 0)));));
    Erased(k, "RemoveAt", v, {Of<int32_t>()}, OBJRT_ERASED(ListCore, s->RemoveAt(IntArg(args, 0)); return nullptr;));
    Erased(k, "Clear", v, {}, OBJRT_ERASED(ListCore, s->Clear(); return nullptr;));
    Erased(k, "Sort", v, {}, OBJRT_ERASED(ListCore, s->SortRaw(0, s->_size, nullptr, nullptr); return nullptr;));
    Erased(k, "Reverse", v, {}, OBJRT_ERASED(ListCore, s->Reverse(); return nullptr;));
    Erased(k, "ToArray", ArrayOfParam(0), {}, OBJRT_ERASED(ListCore, return s->ToArrayRaw();));
    Erased(k, "GetEnumerator", Of<Ref<System::Collections::IEnumerator>>(), {},
           OBJRT_ERASED(ListCore, return s->NewEnumerator().Raw();));
}
}

using objrt::kCorlibImage;

OBJRT_REGISTER_IN(kCorlibImage, objrt::ListImpl, "System.Collections.Generic", "List`1")
{
    using T = objrt::ListImpl;
    c.Serializable().GenericDefinition(1);
    c.Implements<System::Collections::IList>();
    c.Const("DefaultCapacity", objrt::ListCore::DefaultCapacity, Private);
    c.Field("_items", &T::_items, Private);
    c.Class()->fields.back()->type = ArrayOfParam(0);
    c.Field("_size", &T::_size, Private);
    c.Field("_version", &T::_version, Private);
    // EmptyArray: a static shared by every instance; lists made here start with
    // the element type's shared empty array (ArrayObject::Empty), so it stays null.
    c.StaticField("EmptyArray", &T::Statics::EmptyArray, Private | objrt::attrs::InitOnly);
    c.Class()->fields.back()->type = ArrayOfParam(0);
    ListMembers(c.Class());
}

OBJRT_REGISTER_IN(kCorlibImage, System::Collections::ArrayList, "System.Collections", "ArrayList")
{
    using T = System::Collections::ArrayList;
    c.Serializable();
    c.Implements<System::Collections::IList>();
    c.Field("_items", &T::_items, Private);
    c.Field("_size", &T::_size, Private);
    c.Field("_version", &T::_version, Private);
    ListMembers(c.Class());
}

namespace
{
void HashMembers(ClassInfo* k, bool isSet)
{
    TypeRecord v = Of<void>();
    Erased(k, ".ctor", v, {}, OBJRT_ERASED(HashCore, s->ctor(); return nullptr;), Public | attrs::SpecialName);
    Erased(k, "get_Count", Of<int32_t>(), {}, OBJRT_ERASED(HashCore, return BoxInt(s->get_Count());),
           Public | attrs::SpecialName);
    Erased(k, "Clear", v, {}, OBJRT_ERASED(HashCore, s->Clear(); return nullptr;));
    Erased(k, "Remove", Of<bool>(), {Param(0)}, OBJRT_ERASED(HashCore, return BoxBool(s->RemoveRaw(ValueArg(s->KeyOps(), args, 0)));));
    Erased(k, "GetEnumerator", Of<Ref<System::Collections::IEnumerator>>(), {},
           OBJRT_ERASED(HashCore, return s->NewEnumerator().Raw();));
    if (isSet)
    {
        Erased(k, "Add", Of<bool>(), {Param(0)}, OBJRT_ERASED(HashCore, bool added = false;
               s->InsertRaw(ValueArg(s->KeyOps(), args, 0), nullptr, true, &added); return BoxBool(added);));
        Erased(k, "Contains", Of<bool>(), {Param(0)},
               OBJRT_ERASED(HashCore, return BoxBool(s->FindRaw(ValueArg(s->KeyOps(), args, 0)) >= 0);));
        return;
    }
    Erased(k, "Add", v, {Param(0), Param(1)}, OBJRT_ERASED(HashCore,
           s->InsertRaw(ValueArg(s->KeyOps(), args, 0), ValueArg(s->ValueOpsOrNull(), args, 1), false, nullptr); return nullptr;));
    Erased(k, "get_Item", Param(1), {Param(0)}, OBJRT_ERASED(HashCore, int32_t i = s->FindRaw(ValueArg(s->KeyOps(), args, 0));
           if (i < 0) objrt::HashCore::ThrowKeyNotFound(); return BoxValue(s->ValueOpsOrNull(), s->ValueAt(i));),
           Public | attrs::SpecialName);
    Erased(k, "set_Item", v, {Param(0), Param(1)}, OBJRT_ERASED(HashCore,
           s->InsertRaw(ValueArg(s->KeyOps(), args, 0), ValueArg(s->ValueOpsOrNull(), args, 1), true, nullptr); return nullptr;),
           Public | attrs::SpecialName);
    Erased(k, "ContainsKey", Of<bool>(), {Param(0)},
           OBJRT_ERASED(HashCore, return BoxBool(s->FindRaw(ValueArg(s->KeyOps(), args, 0)) >= 0);));
    // TryGetValue(K, out V): the value is written through the slot's address.
    TypeRecord outValue = Param(1);
    outValue.byRef = true;
    Erased(k, "TryGetValue", Of<bool>(), {Param(0), outValue}, OBJRT_ERASED(HashCore,
           int32_t i = s->FindRaw(ValueArg(s->KeyOps(), args, 0)); const ValueOps* vo = s->ValueOpsOrNull();
           if (args[1] == nullptr) objrt::ThrowNullReference();
           if (i < 0) std::memset(args[1], 0, static_cast<std::size_t>(vo->size));
           else std::memcpy(args[1], s->ValueAt(i), static_cast<std::size_t>(vo->size));
           return BoxBool(i >= 0);));
}
}

OBJRT_REGISTER_IN(kCorlibImage, objrt::DictionaryImpl, "System.Collections.Generic", "Dictionary`2")
{
    using T = objrt::DictionaryImpl;
    c.Serializable().GenericDefinition(2);
    c.Implements<System::Collections::IDictionary>();
    c.Field("_buckets", &T::_buckets, Private);
    c.Field("_entries", &T::_entries, Private);
    c.Field("_keys", &T::_keys, Private);
    c.Class()->fields.back()->type = ArrayOfParam(0);
    c.Field("_values", &T::_values, Private);
    c.Class()->fields.back()->type = ArrayOfParam(1);
    c.Field("_count", &T::_count, Private);
    c.Field("_freeList", &T::_freeList, Private);
    c.Field("_freeCount", &T::_freeCount, Private);
    c.Field("_version", &T::_version, Private);
    c.Field("_comparer", &T::_comparer, Private);
    HashMembers(c.Class(), false);
}

OBJRT_REGISTER_IN(kCorlibImage, objrt::HashSetImpl, "System.Collections.Generic", "HashSet`1")
{
    using T = objrt::HashSetImpl;
    c.Serializable().GenericDefinition(1);
    c.Implements<System::Collections::ICollection>();
    c.Field("_buckets", &T::_buckets, Private);
    c.Field("_entries", &T::_entries, Private);
    c.Field("_keys", &T::_keys, Private);
    c.Class()->fields.back()->type = ArrayOfParam(0);
    c.Field("_count", &T::_count, Private);
    c.Field("_freeList", &T::_freeList, Private);
    c.Field("_freeCount", &T::_freeCount, Private);
    c.Field("_version", &T::_version, Private);
    c.Field("_comparer", &T::_comparer, Private);
    HashMembers(c.Class(), true);
}

OBJRT_REGISTER_IN(kCorlibImage, objrt::detail::KeyValuePairDefinition, "System.Collections.Generic", "KeyValuePair`2")
{
    using T = objrt::detail::KeyValuePairDefinition;
    c.GenericDefinition(2);
    c.Field("key", &T::key, Private);
    c.Class()->fields.back()->type = Param(0);
    c.Field("value", &T::value, Private);
    c.Class()->fields.back()->type = Param(1);
    c.Class()->instanceLayout = &objrt::detail::LayOutKeyValuePairHook;
}

namespace
{
void StackMembers(ClassInfo* k, bool queue)
{
    TypeRecord v = Of<void>();
    if (queue)
    {
        Erased(k, ".ctor", v, {}, OBJRT_ERASED(QueueCore, s->ctor(); return nullptr;), Public | attrs::SpecialName);
        Erased(k, "get_Count", Of<int32_t>(), {}, OBJRT_ERASED(QueueCore, return BoxInt(s->_size);), Public | attrs::SpecialName);
        Erased(k, "Enqueue", v, {Param(0)}, OBJRT_ERASED(QueueCore, s->EnqueueRaw(ValueArg(s->Ops(), args, 0)); return nullptr;));
        Erased(k, "Dequeue", Param(0), {}, OBJRT_ERASED(QueueCore, System::Object* r = BoxValue(s->Ops(), s->PeekRaw());
               alignas(16) unsigned char tmp[256]; if (s->Ops()->size > 256) objrt::ThrowNotSupported(); s->DequeueRaw(tmp); return r;));
        Erased(k, "Peek", Param(0), {}, OBJRT_ERASED(QueueCore, return BoxValue(s->Ops(), s->PeekRaw());));
        Erased(k, "Clear", v, {}, OBJRT_ERASED(QueueCore, s->Clear(); return nullptr;));
        Erased(k, "GetEnumerator", Of<Ref<System::Collections::IEnumerator>>(), {},
               OBJRT_ERASED(QueueCore, return s->NewEnumerator().Raw();));
        return;
    }
    Erased(k, ".ctor", v, {}, OBJRT_ERASED(StackCore, s->ctor(); return nullptr;), Public | attrs::SpecialName);
    Erased(k, "get_Count", Of<int32_t>(), {}, OBJRT_ERASED(StackCore, return BoxInt(s->_size);), Public | attrs::SpecialName);
    Erased(k, "Push", v, {Param(0)}, OBJRT_ERASED(StackCore, s->PushRaw(ValueArg(s->Ops(), args, 0)); return nullptr;));
    Erased(k, "Pop", Param(0), {}, OBJRT_ERASED(StackCore, System::Object* r = BoxValue(s->Ops(), s->PeekRaw());
           alignas(16) unsigned char tmp[256]; if (s->Ops()->size > 256) objrt::ThrowNotSupported(); s->PopRaw(tmp); return r;));
    Erased(k, "Peek", Param(0), {}, OBJRT_ERASED(StackCore, return BoxValue(s->Ops(), s->PeekRaw());));
    Erased(k, "Clear", v, {}, OBJRT_ERASED(StackCore, s->Clear(); return nullptr;));
    Erased(k, "GetEnumerator", Of<Ref<System::Collections::IEnumerator>>(), {},
           OBJRT_ERASED(StackCore, return s->NewEnumerator().Raw();));
}

template <class C> void StackFields(ClassBuilder<C>& c)
{
    c.Field("_array", &C::_array, Private);
    if (!c.Class()->isGenericDef)
        return;
    c.Class()->fields.back()->type = ArrayOfParam(0);
}
}

OBJRT_REGISTER_IN(kCorlibImage, objrt::StackImpl, "System.Collections.Generic", "Stack`1")
{
    using T = objrt::StackImpl;
    c.Serializable().GenericDefinition(1);
    c.Implements<System::Collections::ICollection>();
    StackFields(c);
    c.Field("_size", &T::_size, Private);
    c.Field("_version", &T::_version, Private);
    StackMembers(c.Class(), false);
}

OBJRT_REGISTER_IN(kCorlibImage, objrt::QueueImpl, "System.Collections.Generic", "Queue`1")
{
    using T = objrt::QueueImpl;
    c.Serializable().GenericDefinition(1);
    c.Implements<System::Collections::ICollection>();
    StackFields(c);
    c.Field("_head", &T::_head, Private);
    c.Field("_tail", &T::_tail, Private);
    c.Field("_size", &T::_size, Private);
    c.Field("_version", &T::_version, Private);
    StackMembers(c.Class(), true);
}

OBJRT_REGISTER_IN(kCorlibImage, System::Collections::Stack, "System.Collections", "Stack")
{
    using T = System::Collections::Stack;
    c.Serializable();
    c.Implements<System::Collections::ICollection>();
    StackFields(c);
    c.Field("_size", &T::_size, Private);
    c.Field("_version", &T::_version, Private);
    StackMembers(c.Class(), false);
}

OBJRT_REGISTER_IN(kCorlibImage, System::Collections::Queue, "System.Collections", "Queue")
{
    using T = System::Collections::Queue;
    c.Serializable();
    c.Implements<System::Collections::ICollection>();
    StackFields(c);
    c.Field("_head", &T::_head, Private);
    c.Field("_tail", &T::_tail, Private);
    c.Field("_size", &T::_size, Private);
    c.Field("_version", &T::_version, Private);
    StackMembers(c.Class(), true);
}

OBJRT_REGISTER_IN(kCorlibImage, System::Collections::Hashtable, "System.Collections", "Hashtable")
{
    using T = System::Collections::Hashtable;
    c.Serializable();
    c.Implements<System::Collections::IDictionary>();
    c.Field("_keys", &T::_keys, Private);
    c.Field("_values", &T::_values, Private);
    c.Field("_hashes", &T::_hashes, Private);
    c.Field("_count", &T::_count, Private);
    c.Field("_occupied", &T::_occupied, Private);
    c.Field("_version", &T::_version, Private);
    c.Field("_comparer", &T::_comparer, Private);
    c.Ctor<void()>(&T::ctor);
    c.Property("Count", &T::get_Count, nullptr, Public | objrt::attrs::Virtual);
    c.Property("Item", &T::get_Item, &T::set_Item, Public | objrt::attrs::Virtual);
    c.Method("Add", &T::Add, Public | objrt::attrs::Virtual);
    c.Method("ContainsKey", &T::ContainsKey, Public | objrt::attrs::Virtual);
    c.Method("Remove", &T::Remove, Public | objrt::attrs::Virtual);
    c.Method("Clear", &T::Clear, Public | objrt::attrs::Virtual);
}

OBJRT_REGISTER_IN(kCorlibImage, System::Collections::DictionaryEntry, "System.Collections", "DictionaryEntry")
{
    using T = System::Collections::DictionaryEntry;
    c.Field("_key", &T::_key, Private);
    c.Field("_value", &T::_value, Private);
}
