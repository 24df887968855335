#pragma once
// BetterList`1: the widget toolkit's growable array. Its storage `buffer` and
// count `size` are public so that per-frame loops read them directly and a
// mesh can take the trimmed storage without a copy; it never shrinks on its
// own, so a list cleared and refilled every frame allocates nothing in steady
// state. Every BetterList<T> is a typed view of one erased object
// (BetterListImpl, registered as the generic definition "BetterList`1"):
// reference elements share one implementation, value elements are stored by
// value and only the view's inline members are instantiated per type.
#include <cstring>

#include "objrt/array.h"
#include "objrt/delegate.h"
#include "objrt/interfaces.h"
#include "objrt/register.h"
#include "objrt/valueops.h"

namespace game
{
class BetterListImpl : public System::Object
{
    OBJRT_CLASS(BetterListImpl, System::Object)

public:
    objrt::Ref<objrt::ArrayObject> buffer;
    int32_t size;

    void ctor() { System::Object::ctor(); }

    objrt::ClassInfo* ElementClass();
    const objrt::ValueOps* Ops();
    int32_t Capacity() { return buffer ? buffer->Length() : 0; }
    // Slot i of the storage, checked against the capacity (not the size): a
    // null storage raises NullReferenceException, an index outside it
    // IndexOutOfRangeException.
    void* Slot(int32_t index);

    void AllocateMore();
    void Trim();
    void AddRaw(const void* value);
    void InsertRaw(int32_t index, const void* value);
    bool ContainsRaw(const void* value);
    bool RemoveRaw(const void* value);
    void RemoveAt(int32_t index);
    void Clear() { size = 0; }
    void Release()
    {
        size = 0;
        buffer = nullptr;
    }
    objrt::ArrayObject* ToArrayRaw();
    // Bubble passes until one swaps nothing: stable; fewer than two elements
    // never call the comparison.
    using CompareFn = int32_t (*)(void* context, const void* a, const void* b);
    void SortRaw(CompareFn compare, void* context);
    objrt::Ref<System::Collections::IEnumerator> GetEnumerator();

    // Reflection and by-name access: elements boxed.
    System::Object* GetBoxed(int32_t index);
    void SetBoxed(int32_t index, System::Object* value);
};

// The enumerator: re-reads the list's size and storage at every step, so
// elements appended while enumerating are visited. Reset is not supported.
class BetterListEnumerator : public System::Object,
                             public System::Collections::IEnumerator,
                             public System::IDisposable
{
    OBJRT_CLASS(BetterListEnumerator, System::Object)

public:
    int32_t mIndex;
    int32_t mState;   // 0 not started, 1 after an element, -1 finished
    objrt::Ref<System::Object> mCurrent;
    objrt::Ref<BetterListImpl> mList;

    bool MoveNext() override;
    objrt::Ref<System::Object> get_Current() override { return mCurrent; }
    void Reset() override;
    void Dispose() override { mState = -1; }
};
}

namespace game
{
template <class T> class BetterList
{
public:
    using ObjrtViewOf = game::BetterListImpl;
    using Element = T;
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::ClassInfo* const k =
            objrt::MakeGenericInstance(game::BetterListImpl::StaticClass(), {objrt::detail::TypeRecordFor<T>()});
        return k;
    }

    BetterList() = delete;
    BetterList(const BetterList&) = delete;
    game::BetterListImpl* Object() { return reinterpret_cast<game::BetterListImpl*>(this); }

    void ctor() { Object()->ctor(); }

    // The public fields: the storage (null until the first Add) and the count.
    objrt::Ref<objrt::Array<T>> get_buffer()
    {
        return objrt::Ref<objrt::Array<T>>::FromRaw(Object()->buffer.Get());
    }
    T* Data() { return reinterpret_cast<T*>(Object()->buffer->Data()); }
    int32_t& size() { return Object()->size; }
    int32_t Capacity() { return Object()->Capacity(); }

    T get_Item(int32_t index) { return *static_cast<T*>(Object()->Slot(index)); }
    void set_Item(int32_t index, T value) { *static_cast<T*>(Object()->Slot(index)) = value; }
    T& operator[](int32_t index) { return *static_cast<T*>(Object()->Slot(index)); }

    void Add(T value)
    {
        game::BetterListImpl* l = Object();
        objrt::ArrayObject* items = l->buffer.Get();
        const int32_t n = l->size;
        if (items == nullptr || n == items->Length()) [[unlikely]]
        {
            l->AllocateMore();
            items = l->buffer.Get();
        }
        static_cast<T*>(items->Data())[n] = value;
        l->size = n + 1;
    }
    void Insert(int32_t index, T value) { Object()->InsertRaw(index, &value); }
    bool Contains(T value) { return Object()->ContainsRaw(&value); }
    bool Remove(T value) { return Object()->RemoveRaw(&value); }
    void RemoveAt(int32_t index) { Object()->RemoveAt(index); }
    void Clear() { Object()->size = 0; }
    void Release() { Object()->Release(); }
    objrt::Ref<objrt::Array<T>> ToArray() { return objrt::Ref<objrt::Array<T>>::FromRaw(Object()->ToArrayRaw()); }
    void Sort(objrt::Ref<System::Comparison<T>> comparer)
    {
        Object()->SortRaw(&CallComparison, comparer.Raw());
    }
    // Any callable int32_t(T, T) (C++ code; not a managed delegate).
    template <class F> void SortWith(F compare) { Object()->SortRaw(&CallCallable<F>, &compare); }
    objrt::Ref<System::Collections::IEnumerator> GetEnumerator() { return Object()->GetEnumerator(); }

    // Range-for over the elements, re-reading the size at every step as the
    // managed enumerator does.
    class Iterator
    {
    public:
        Iterator(game::BetterListImpl* list, int32_t index) : m_List(list), m_Index(index) {}
        T operator*() const { return static_cast<T*>(m_List->buffer->Data())[m_Index]; }
        Iterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        bool operator!=(const Iterator&) const { return m_List->buffer && m_Index < m_List->size; }

    private:
        game::BetterListImpl* m_List;   // lives on the stack of the loop
        int32_t m_Index;
    };
    Iterator begin() { return {Object(), 0}; }
    Iterator end() { return {Object(), 0}; }

private:
    static int32_t CallComparison(void* context, const void* a, const void* b)
    {
        auto* comparison = static_cast<System::Comparison<T>*>(static_cast<System::Object*>(context));
        if (comparison == nullptr)
            objrt::detail::ThrowNullReference();
        return comparison->Invoke(*static_cast<const T*>(a), *static_cast<const T*>(b));
    }
    template <class F> static int32_t CallCallable(void* context, const void* a, const void* b)
    {
        return (*static_cast<F*>(context))(*static_cast<const T*>(a), *static_cast<const T*>(b));
    }
};
}
