#pragma once
// System.Collections.Generic.List`1. Every List<T> is a thin typed view of
// one erased implementation (ListImpl, registered as the generic definition
// "List`1"): instances made from C++ and by name share code and layout. The
// registered fields are exactly DefaultCapacity (private const), _items,
// _size, _version and EmptyArray (private static), as the serializer reads
// them.
#include <cstring>
#include <new>

#include "objrt/delegate.h"
#include "objrt/interfaces.h"
#include "objrt/valueops.h"

namespace objrt
{
// Storage and erased operations shared by List`1 and ArrayList (not a
// managed class of its own: its fields are registered by each of them).
class ListCore : public System::Object
{
public:
    using Base = System::Object;
    static ClassInfo* StaticClass() { return System::Object::StaticClass(); }
    static constexpr int32_t DefaultCapacity = 4;

    Ref<ArrayObject> _items;
    int32_t _size;
    int32_t _version;

    void ctor();
    void ctor(int32_t capacity);
    // The elements of `from` (a list of the same element class) in its order, in
    // storage of exactly their count copied from its storage in one step; raises
    // ArgumentNullException for null and ArgumentException for another element class.
    void ctor(ListCore* from);
    // A new list of `listClass` (an instance of List`1) made as by ctor(from).
    static ListCore* NewCopyRaw(ClassInfo* listClass, ListCore* from);

    // Element class (the generic argument; Object for ArrayList) and its operations.
    ClassInfo* ElementClass();
    const ValueOps* Ops();
    int32_t get_Count() { return _size; }
    int32_t get_Capacity() { return _items ? _items->Length() : 0; }
    void set_Capacity(int32_t capacity);
    void EnsureCapacity(int32_t min);
    // Raises ArgumentOutOfRangeException unless 0 <= index < Count.
    void CheckIndex(int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
            ThrowIndexRange();
    }
    [[noreturn]] static void ThrowIndexRange();
    [[noreturn]] static void ThrowModified();
    void CheckVersion(int32_t version)
    {
        if (version != _version)
            ThrowModified();
    }

    // _size (low half) and _version (high half) read and written as one word. The count
    // never reaches 2^31, so adding one to both halves never carries into the version,
    // and the version wraps around within its half.
    uint64_t CountAndVersion() const
    {
        uint64_t word;
        std::memcpy(&word, &_size, sizeof word);
        return word;
    }
    void SetCountAndVersion(uint64_t word) { std::memcpy(&_size, &word, sizeof word); }
    static constexpr uint64_t AddedOne(uint64_t counts) { return counts + ((uint64_t{1} << 32) | 1u); }

    // Element i's storage (unchecked).
    void* At(int32_t index) { return static_cast<char*>(_items->Data()) + static_cast<std::size_t>(index) * Ops()->size; }
    void AddRaw(const void* value);
    void InsertRaw(int32_t index, const void* value);
    void SetRaw(int32_t index, const void* value);
    int32_t IndexOfRaw(const void* value, int32_t start, int32_t count);
    int32_t LastIndexOfRaw(const void* value);
    bool RemoveRaw(const void* value);
    void RemoveAt(int32_t index);
    void RemoveRange(int32_t index, int32_t count);
    void Clear();
    void Reverse();
    void Reverse(int32_t index, int32_t count);
    void AddRangeRaw(ListCore* other);
    void AddArrayRaw(ArrayObject* array);
    ArrayObject* ToArrayRaw();
    // Sorts elements [index, index+count) with a comparison of two element
    // addresses (default: the class's order). Stable merge sort; an
    // exception in the comparison leaves the list unchanged and is raised
    // as InvalidOperationException with the original as inner exception.
    using CompareFn = int32_t (*)(void* context, const void* a, const void* b);
    void SortRaw(int32_t index, int32_t count, CompareFn compare, void* context);
    // Removes the elements for which `match` is true; returns how many.
    using MatchFn = bool (*)(void* context, const void* value);
    int32_t RemoveAllRaw(MatchFn match, void* context);

    // Boxed access (IList and reflection).
    System::Object* GetBoxed(int32_t index);
    void SetBoxed(int32_t index, System::Object* value);
    int32_t AddBoxed(System::Object* value);
    Ref<System::Collections::IEnumerator> NewEnumerator();
};

// List`1 (the generic definition and the class of every instance).
class ListImpl : public ListCore, public System::Collections::IList
{
    OBJRT_CLASS(ListImpl, ListCore)

public:
    struct Statics
    {
        Ref<ArrayObject> EmptyArray;
    };
    int32_t get_Count() override { return _size; }
    void Clear() override { ListCore::Clear(); }
    Ref<System::Collections::IEnumerator> GetEnumerator() override { return NewEnumerator(); }
    int32_t IList_Add(Ref<System::Object> value) override { return AddBoxed(value.Raw()); }
    Ref<System::Object> IList_get_Item(int32_t index) override { return GetBoxed(index); }
    void IList_set_Item(int32_t index, Ref<System::Object> value) override { SetBoxed(index, value.Raw()); }
    bool IList_Contains(Ref<System::Object> value) override;
    void IList_RemoveAt(int32_t index) override { RemoveAt(index); }
};

// Range-for over a list's elements (by value); modifying the list during the
// loop raises InvalidOperationException at the next step.
template <class T, class L> class CollectionIterator
{
public:
    CollectionIterator(L* list, int32_t index) : m_List(list), m_Index(index), m_Version(list ? list->_version : 0) {}
    T operator*() const { return static_cast<T*>(m_List->_items->Data())[m_Index]; }
    CollectionIterator& operator++()
    {
        ++m_Index;
        return *this;
    }
    bool operator!=(const CollectionIterator&) const
    {
        if (m_List == nullptr)
            return false;
        m_List->CheckVersion(m_Version);
        return m_Index < m_List->_size;
    }

private:
    L* m_List;   // lives on the stack of the loop
    int32_t m_Index;
    int32_t m_Version;
};
}

namespace objrt::detail
{
// Element types a list sorts natively in their default order (the order of
// Comparer<T>.Default: numbers ascending, NaN first).
template <class T>
inline constexpr bool kSortsNatively =
    std::is_same_v<T, int8_t> || std::is_same_v<T, uint8_t> || std::is_same_v<T, int16_t> ||
    std::is_same_v<T, uint16_t> || std::is_same_v<T, char16_t> || std::is_same_v<T, int32_t> ||
    std::is_same_v<T, uint32_t> || std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double>;
template <class T> void SortNumbers(T* data, int32_t count);
}

namespace System::Collections::Generic
{
// The typed view of a List`1 object: Ref<List<T>> refers to a ListImpl whose
// class is the instance for T. The view is not a polymorphic class itself
// (objects made by name and from C++ are the same ListImpl objects); it
// forwards to the erased implementation and reads elements as T.
template <class T> class List
{
public:
    using ObjrtViewOf = objrt::ListImpl;
    using Element = T;
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::ClassInfo* const k =
            objrt::MakeGenericInstance(objrt::ListImpl::StaticClass(), {objrt::detail::TypeRecordFor<T>()});
        return k;
    }

    List() = delete;
    List(const List&) = delete;
    // The view's address is the ListImpl object's (no std::launder: it would hide from
    // the compiler that two calls on one list reach the same object, and a loop of
    // Adds would reload and store the list's fields for every element).
    objrt::ListImpl* Object() { return reinterpret_cast<objrt::ListImpl*>(this); }

    void ctor() { Object()->ctor(); }
    void ctor(int32_t capacity) { Object()->ctor(capacity); }
    // A list of its own holding the collection's elements in order (changing either
    // list later leaves the other as it was).
    void ctor(const objrt::Ref<List>& collection) { Object()->ctor(collection ? collection.Get()->Object() : nullptr); }
    // The same list made directly (no lookup of how to make an instance of the class).
    static objrt::Ref<List> CopyOf(const objrt::Ref<List>& collection)
    {
        return objrt::Ref<List>::FromRaw(
            objrt::ListCore::NewCopyRaw(StaticClass(), collection ? collection.Get()->Object() : nullptr));
    }

    int32_t get_Count() { return Object()->_size; }
    int32_t get_Capacity() { return Object()->get_Capacity(); }
    void set_Capacity(int32_t capacity) { Object()->set_Capacity(capacity); }
    T* Data() { return static_cast<T*>(Object()->_items->Data()); }
    void Add(T value)
    {
        // The count and version are read before the element is stored and written
        // after it, together as one word: an element store may alias them as far as the
        // compiler knows, and read this way both stay in registers across a loop of Adds,
        // which then stores the element and one word per Add, as a vector's push does.
        objrt::ListImpl* l = Object();
        objrt::ArrayObject* items = l->_items.Get();
        const uint64_t counts = l->CountAndVersion();
        const uint32_t size = static_cast<uint32_t>(counts);
        if (items == nullptr || size == static_cast<uint32_t>(items->Length())) [[unlikely]]
        {
            l->EnsureCapacity(static_cast<int32_t>(size) + 1);
            items = l->_items.Get();
        }
        static_cast<T*>(items->Data())[size] = value;
        l->SetCountAndVersion(objrt::ListCore::AddedOne(counts));
    }
    T get_Item(int32_t index)
    {
        // The storage is read first, so that in a loop of reads the compiler can
        // take the load out of the loop (a load after the range check could not move
        // above it); the checks then come in their order: range, then null storage.
        objrt::ListImpl* l = Object();
        objrt::ArrayObject* items = l->_items.Get();
        l->CheckIndex(index);
        if (items == nullptr) [[unlikely]]
            objrt::detail::ThrowNullReference();
        return static_cast<T*>(items->Data())[index];
    }
    void set_Item(int32_t index, T value)
    {
        Object()->CheckIndex(index);
        Data()[index] = value;
        ++Object()->_version;
    }
    void Insert(int32_t index, T value) { Object()->InsertRaw(index, &value); }
    bool Contains(T value) { return Object()->IndexOfRaw(&value, 0, get_Count()) >= 0; }
    int32_t IndexOf(T value) { return Object()->IndexOfRaw(&value, 0, get_Count()); }
    int32_t IndexOf(T value, int32_t start) { return Object()->IndexOfRaw(&value, start, get_Count() - start); }
    int32_t LastIndexOf(T value) { return Object()->LastIndexOfRaw(&value); }
    bool Remove(T value) { return Object()->RemoveRaw(&value); }
    void RemoveAt(int32_t index) { Object()->RemoveAt(index); }
    void RemoveRange(int32_t index, int32_t count) { Object()->RemoveRange(index, count); }
    void Clear() { Object()->ListCore::Clear(); }
    void Reverse() { Object()->Reverse(); }
    void AddRange(const objrt::Ref<List>& other) { Object()->AddRangeRaw(other ? other.Get()->Object() : nullptr); }
    void AddRange(const objrt::Ref<objrt::Array<T>>& array) { Object()->AddArrayRaw(array ? array->Object() : nullptr); }
    objrt::Ref<objrt::Array<T>> ToArray() { return objrt::Ref<objrt::Array<T>>::FromRaw(Object()->ToArrayRaw()); }
    objrt::Ref<List> GetRange(int32_t index, int32_t count)
    {
        if (index < 0 || count < 0 || get_Count() - index < count)
            objrt::ThrowArgumentOutOfRange("index");
        objrt::Ref<List> out = objrt::New<List>(count);
        for (int32_t i = 0; i < count; ++i)
            out->Add(Data()[index + i]);
        return out;
    }
    objrt::Ref<System::Collections::IEnumerator> GetEnumerator() { return Object()->NewEnumerator(); }

    void Sort()
    {
        if constexpr (objrt::detail::kSortsNatively<T>)
        {
            // Numbers in their default order: sorted in place (no comparison can
            // fail or change the list, and equal numbers are indistinguishable).
            objrt::ListImpl* l = Object();
            if (l->_size < 2)
                return;
            objrt::detail::SortNumbers(Data(), l->_size);
            ++l->_version;
        }
        else
            Object()->SortRaw(0, get_Count(), nullptr, nullptr);
    }
    void Sort(objrt::Ref<System::Comparison<T>> comparison)
    {
        if (!comparison)
            objrt::ThrowArgumentNull("comparison");
        Object()->SortRaw(0, get_Count(), &CallComparison, comparison.Raw());
    }
    // Any callable int32_t(T, T) (C++ code; not a managed delegate).
    template <class F> void SortWith(F compare) { Object()->SortRaw(0, get_Count(), &CallCallable<F>, &compare); }

    objrt::Ref<List> FindAll(objrt::Ref<System::Predicate<T>> match)
    {
        objrt::Ref<List> out = objrt::New<List>();
        for (int32_t i = 0; i < get_Count(); ++i)
            if (match->Invoke(Data()[i]))
                out->Add(Data()[i]);
        return out;
    }
    int32_t FindIndex(objrt::Ref<System::Predicate<T>> match)
    {
        for (int32_t i = 0; i < get_Count(); ++i)
            if (match->Invoke(Data()[i]))
                return i;
        return -1;
    }
    // The first match, or the default value.
    T Find(objrt::Ref<System::Predicate<T>> match)
    {
        int32_t i = FindIndex(match);
        return i >= 0 ? Data()[i] : T{};
    }
    bool Exists(objrt::Ref<System::Predicate<T>> match) { return FindIndex(match) >= 0; }
    bool TrueForAll(objrt::Ref<System::Predicate<T>> match)
    {
        for (int32_t i = 0; i < get_Count(); ++i)
            if (!match->Invoke(Data()[i]))
                return false;
        return true;
    }
    int32_t RemoveAll(objrt::Ref<System::Predicate<T>> match)
    {
        if (!match)
            objrt::ThrowArgumentNull("match");
        return Object()->RemoveAllRaw(&CallPredicate, match.Raw());
    }
    void ForEach(objrt::Ref<System::Action<T>> action)
    {
        const int32_t version = Object()->_version;
        for (int32_t i = 0; i < get_Count(); ++i)
        {
            action->Invoke(Data()[i]);
            Object()->CheckVersion(version);
        }
    }

    objrt::CollectionIterator<T, objrt::ListCore> begin() { return {Object(), 0}; }
    objrt::CollectionIterator<T, objrt::ListCore> end() { return {Object(), 0}; }

private:
    static int32_t CallComparison(void* context, const void* a, const void* b)
    {
        return static_cast<System::Comparison<T>*>(static_cast<System::Object*>(context))
            ->Invoke(*static_cast<const T*>(a), *static_cast<const T*>(b));
    }
    static bool CallPredicate(void* context, const void* value)
    {
        return static_cast<System::Predicate<T>*>(static_cast<System::Object*>(context))->Invoke(*static_cast<const T*>(value));
    }
    template <class F> static int32_t CallCallable(void* context, const void* a, const void* b)
    {
        return (*static_cast<F*>(context))(*static_cast<const T*>(a), *static_cast<const T*>(b));
    }
};
}

namespace objrt
{
// C++ element types of Ref<List<T>> fields and arguments.
template <class T> using List = System::Collections::Generic::List<T>;
}
