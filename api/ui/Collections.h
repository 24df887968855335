#pragma once
// The UI library's small building blocks: ObjectPool<T>, which hands out and takes
// back reusable objects (above all scratch lists, so that per-frame work allocates
// nothing); the shared component-list pool; and IndexedSet<T>, a list with a position
// index behind the rebuild queues. The generic classes are C++ templates registered on
// first use as instances of "ObjectPool`1" and "IndexedSet`1".
#include "api/Behaviours.h"
#include "api/events/InvokableCall.h"
#include "api/services/Debug.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/generic_interfaces.h"
#include "objrt/register.h"

#include <System/Collections/Generic/Dictionary.h>
#include <System/Collections/Generic/List.h>
#include <System/Collections/Generic/StackQueue.h>

namespace VantaEngine
{
class Canvas;
}

namespace VantaEngine::UI
{
namespace detail
{
objrt::ClassInfo* ObjectPoolDefinition();
void LogDoubleRelease();
}

template <class T> class ObjectPool : public System::Object
{
    static_assert(objrt::detail::kIsRef<T>, "pooled objects are reference types");
    using Element = typename objrt::detail::IsRefT<T>::element;

public:
    using Base = System::Object;
    using Action = Events::VantaActionOf<T>;

    objrt::Ref<System::Collections::Generic::Stack<T>> m_Stack;
    objrt::Ref<Action> m_ActionOnGet;
    objrt::Ref<Action> m_ActionOnRelease;
    int32_t m_CountAll;

    static objrt::ClassInfo* StaticClass()
    {
        static objrt::detail::Registrar registrar =
            objrt::detail::MakeRegistrar<ObjectPool>(objrt::kEngineUIImage, "VantaEngine.UI", "ObjectPool`1", &Register);
        static objrt::ClassInfo* const klass = objrt::detail::RegisterNow(registrar);
        return klass;
    }

    void ctor(objrt::Ref<Action> actionOnGet, objrt::Ref<Action> actionOnRelease)
    {
        m_Stack = objrt::New<System::Collections::Generic::Stack<T>>();
        System::Object::ctor();
        m_ActionOnGet = actionOnGet;
        m_ActionOnRelease = actionOnRelease;
    }

    int32_t get_countAll() { return m_CountAll; }
    int32_t get_countActive() { return m_CountAll - get_countInactive(); }
    int32_t get_countInactive() { return m_Stack->get_Count(); }

    T Get()
    {
        T element = nullptr;
        if (m_Stack->get_Count() == 0)
        {
            element = objrt::New<Element>();
            ++m_CountAll;
        }
        else
            element = m_Stack->Pop();
        if (m_ActionOnGet)
            m_ActionOnGet->Invoke(element);
        return element;
    }
    // A release of the object on top of the stack is reported; the object is pushed
    // all the same (a release of one deeper in the stack is not detected).
    void Release(T element)
    {
        if (m_Stack->get_Count() > 0 && objrt::ReferenceEquals(m_Stack->Peek(), element))
            detail::LogDoubleRelease();
        if (m_ActionOnRelease)
            m_ActionOnRelease->Invoke(element);
        m_Stack->Push(element);
    }

private:
    static void Register(objrt::ClassBuilder<ObjectPool>& c)
    {
        using namespace objrt::attrs;
        c.GenericInstanceOf(detail::ObjectPoolDefinition(), {objrt::detail::TypeRecordFor<T>()});
        c.Field("m_Stack", &ObjectPool::m_Stack, Private | InitOnly);
        c.Field("m_ActionOnGet", &ObjectPool::m_ActionOnGet, Private | InitOnly);
        c.Field("m_ActionOnRelease", &ObjectPool::m_ActionOnRelease, Private | InitOnly);
        c.Field("<countAll>k__BackingField", &ObjectPool::m_CountAll, Private);
        c.Ctor(&ObjectPool::ctor);
        c.Method("Get", &ObjectPool::Get, Public);
        c.Method("Release", &ObjectPool::Release, Public);
        c.Property("countAll", &ObjectPool::get_countAll, nullptr, Public);
        c.Property("countActive", &ObjectPool::get_countActive, nullptr, Public);
        c.Property("countInactive", &ObjectPool::get_countInactive, nullptr, Public);
    }
};

// Lists of components for one operation: borrowed, filled, used and released (empty)
// before the borrower returns.
class ComponentListPool : public System::Object
{
    OBJRT_CLASS(ComponentListPool, System::Object)

public:
    using ComponentList = System::Collections::Generic::List<objrt::Ref<Component>>;
    using Pool = ObjectPool<objrt::Ref<ComponentList>>;
    struct Statics
    {
        objrt::Ref<Pool> s_ComponentListPool;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<ComponentListPool>(); }

    static objrt::Ref<ComponentList> Get() { return S().s_ComponentListPool->Get(); }
    static void Release(objrt::Ref<ComponentList> toRelease) { S().s_ComponentListPool->Release(toRelease); }
};

// Lists of canvases for one operation, like the component lists.
class CanvasListPool : public System::Object
{
    OBJRT_CLASS(CanvasListPool, System::Object)

public:
    using CanvasList = System::Collections::Generic::List<objrt::Ref<VantaEngine::Canvas>>;
    using Pool = ObjectPool<objrt::Ref<CanvasList>>;
    struct Statics
    {
        objrt::Ref<Pool> s_CanvasListPool;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<CanvasListPool>(); }

    static objrt::Ref<CanvasList> Get() { return S().s_CanvasListPool->Get(); }
    static void Release(objrt::Ref<CanvasList> toRelease) { S().s_CanvasListPool->Release(toRelease); }
};
} // namespace VantaEngine::UI

namespace VantaEngine::UI::Collections
{
namespace detail
{
objrt::ClassInfo* IndexedSetDefinition();
[[noreturn]] void ThrowRandomInsertion();
[[noreturn]] void ThrowNoEnumerator();
}

// An ordered set: every item once, with its index in a map. Removal moves the last
// item into the hole, so order is not kept. It is the class library's IList<T>; walk it
// by index, as neither enumerator is implemented.
template <class T> class IndexedSet final : public System::Object, public System::Collections::Generic::IList<T>
{
public:
    using Base = System::Object;
    using ListInterface = System::Collections::Generic::IList<T>;
    using ItemList = System::Collections::Generic::List<T>;
    using IndexMap = System::Collections::Generic::Dictionary<T, int32_t>;

    objrt::Ref<ItemList> m_List;
    objrt::Ref<IndexMap> m_Dictionary;

    static objrt::ClassInfo* StaticClass()
    {
        static objrt::detail::Registrar registrar = objrt::detail::MakeRegistrar<IndexedSet>(
            objrt::kEngineUIImage, "VantaEngine.UI.Collections", "IndexedSet`1", &Register);
        static objrt::ClassInfo* const klass = objrt::detail::RegisterNow(registrar);
        return klass;
    }

    void ctor()
    {
        m_List = objrt::New<ItemList>();
        m_Dictionary = objrt::New<IndexMap>();
        System::Object::ctor();
    }

    void Add(T item) override
    {
        if (m_Dictionary->ContainsKey(item))
            return;
        m_List->Add(item);
        m_Dictionary->Add(item, m_List->get_Count() - 1);
    }
    bool Remove(T item) override
    {
        int32_t index = -1;
        if (!m_Dictionary->TryGetValue(item, index))
            return false;
        RemoveAt(index);
        return true;
    }
    void RemoveAt(int32_t index) override
    {
        T item = m_List->get_Item(index);
        m_Dictionary->Remove(item);
        if (index == m_List->get_Count() - 1)
            m_List->RemoveAt(index);
        else
        {
            const int32_t last = m_List->get_Count() - 1;
            T moved = m_List->get_Item(last);
            m_List->set_Item(index, moved);
            m_Dictionary->set_Item(moved, index);
            m_List->RemoveAt(last);
        }
    }
    T get_Item(int32_t index) override { return m_List->get_Item(index); }
    void set_Item(int32_t index, T item) override
    {
        T old = m_List->get_Item(index);
        m_Dictionary->Remove(old);
        m_List->set_Item(index, item);
        m_Dictionary->Add(item, index);
    }
    void Clear() override
    {
        m_List->Clear();
        m_Dictionary->Clear();
    }
    bool Contains(T item) override { return m_Dictionary->ContainsKey(item); }
    int32_t IndexOf(T item) override
    {
        int32_t index = -1;
        return m_Dictionary->TryGetValue(item, index) ? index : -1;
    }
    int32_t get_Count() override { return m_List->get_Count(); }
    bool get_IsReadOnly() override { return false; }
    // The items in list order into `array` from `arrayIndex` on; a null array, a
    // negative index or too little room raise before anything is copied.
    void CopyTo(objrt::Ref<objrt::Array<T>> array, int32_t arrayIndex) override
    {
        if (!array)
            objrt::ThrowArgumentNull("array");
        if (arrayIndex < 0)
            objrt::ThrowArgumentOutOfRange("arrayIndex");
        const int32_t count = m_List->get_Count();
        if (array->Length() - arrayIndex < count)
            objrt::ThrowArgument("Destination array was not long enough.");
        for (int32_t i = 0; i < count; ++i)
            (*array)[arrayIndex + i] = m_List->get_Item(i);
    }
    void Insert(int32_t, T) override { detail::ThrowRandomInsertion(); }
    objrt::Ref<System::Collections::Generic::IEnumerator<T>> TypedEnumerator() override { detail::ThrowNoEnumerator(); }
    objrt::Ref<System::Collections::IEnumerator> GetEnumerator() override { detail::ThrowNoEnumerator(); }

    // Removes every item the predicate accepts; the item moved into a hole is tested next.
    template <class P> void RemoveAll(P match)
    {
        int32_t i = 0;
        while (i < m_List->get_Count())
        {
            T item = m_List->get_Item(i);
            if (match(item))
                Remove(item);
            else
                ++i;
        }
    }
    void RemoveAll(objrt::Ref<System::Predicate<T>> match)
    {
        RemoveAll([&](T item) { return match->Invoke(item); });
    }
    // The list's own sort (a merge sort: any comparison stays in bounds), then every
    // item mapped to its new index.
    void Sort(objrt::Ref<System::Comparison<T>> sortLayoutFunction)
    {
        m_List->Sort(sortLayoutFunction);
        for (int32_t i = 0; i < m_List->get_Count(); ++i)
            m_Dictionary->set_Item(m_List->get_Item(i), i);
    }

private:
    static void Register(objrt::ClassBuilder<IndexedSet>& c)
    {
        using namespace objrt::attrs;
        c.GenericInstanceOf(detail::IndexedSetDefinition(), {objrt::detail::TypeRecordFor<T>()});
        c.template Implements<ListInterface>();
        c.Field("m_List", &IndexedSet::m_List, Private | InitOnly);
        c.Field("m_Dictionary", &IndexedSet::m_Dictionary, Private);
        c.Ctor(&IndexedSet::ctor);
        c.Method("IndexOf", &IndexedSet::IndexOf, Public | Virtual);
        c.Method("Insert", &IndexedSet::Insert, Public | Virtual);
        c.Method("RemoveAt", &IndexedSet::RemoveAt, Public | Virtual);
        c.Method("get_Item", &IndexedSet::get_Item, Public | Virtual);
        c.Method("set_Item", &IndexedSet::set_Item, Public | Virtual);
        c.Property("Count", &IndexedSet::get_Count, nullptr, Public);
        c.Property("IsReadOnly", &IndexedSet::get_IsReadOnly, nullptr, Public);
        c.Method("Add", &IndexedSet::Add, Public | Virtual);
        c.Method("Clear", &IndexedSet::Clear, Public | Virtual);
        c.Method("Contains", &IndexedSet::Contains, Public | Virtual);
        c.Method("CopyTo", &IndexedSet::CopyTo, Public | Virtual);
        c.Method("Remove", &IndexedSet::Remove, Public | Virtual);
        c.Method("GetEnumerator", &IndexedSet::TypedEnumerator, Public | Virtual | Final);
        c.Method("System.Collections.IEnumerable.GetEnumerator", &IndexedSet::GetEnumerator,
                 Private | Virtual | Final);
        c.template Method<void(objrt::Ref<System::Predicate<T>>)>("RemoveAll", &IndexedSet::RemoveAll, Public);
        c.Method("Sort", &IndexedSet::Sort, Public);
    }
};
} // namespace VantaEngine::UI::Collections
