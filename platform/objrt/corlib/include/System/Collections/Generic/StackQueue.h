/*
 * Implements last-in-first-out and first-in-first-out collections in two layers. The core classes
 * hold the storage and handle elements by address, so one body of code serves every element type;
 * the Impl classes add the ICollection interface to them. The Stack<T> and Queue<T> templates have
 * no data of their own: a pointer to one is really a pointer to an Impl object, which Object()
 * recovers. Stack<T> pushes, pops and peeks directly in the array, while Queue<T> passes its
 * operations to the core. Iterators remember the version they started with and raise once it has
 * changed.
 */
#pragma once
// System.Collections.Generic.Stack`1 and Queue`1 (and through the same
// erased cores the non-generic Stack and Queue of System.Collections).
#include "System/Collections/Generic/List.h"

namespace objrt
{
// Fields: _array, _size, _version. Elements 0.._size-1, top last.
class StackCore : public System::Object
{
public:
    using Base = System::Object;
    static ClassInfo* StaticClass() { return System::Object::StaticClass(); }

    // May be null while the stack has no storage, which is why Push tests it before asking for the
    // length.
    Ref<ArrayObject> _array;
    // Also the index of the next free slot: with _size 3 the top is at index 2 and the next push
    // writes index 3.
    int32_t _size;
    int32_t _version;

    void ctor();
    void ctor(int32_t capacity);
    ClassInfo* ElementClass();
    const ValueOps* Ops();
    int32_t get_Count() { return _size; }
    // Doubles the storage (4 elements at first), keeping the elements.
    void Grow();
    [[noreturn]] static void ThrowEmpty();
    // Takes the address of the element, not the element; for a reference type that is the address
    // of a variable holding the object pointer.
    void PushRaw(const void* value);
    // Address of the top element; an empty stack raises InvalidOperationException.
    void* PeekRaw();
    void PopRaw(void* out);
    bool ContainsRaw(const void* value);
    void Clear();
    ArrayObject* ToArrayRaw();   // top first
    // Tests for equality, so one push or pop since the version was saved is enough to raise: saved
    // 5, now 6.
    void CheckVersion(int32_t version)
    {
        if (version != _version)
            ListCore::ThrowModified();
    }
    Ref<System::Collections::IEnumerator> NewEnumerator();
};

// Fields: _array, _head, _tail, _size, _version (a ring buffer).
class QueueCore : public System::Object
{
public:
    using Base = System::Object;
    static ClassInfo* StaticClass() { return System::Object::StaticClass(); }

    Ref<ArrayObject> _array;
    // Slot of the first element. The contents may wrap past the end of the array: with 4 slots and
    // _head 3, the second element is in slot 0, so positions must go through At.
    int32_t _head;
    int32_t _tail;
    int32_t _size;
    int32_t _version;

    void ctor();
    void ctor(int32_t capacity);
    ClassInfo* ElementClass();
    const ValueOps* Ops();
    int32_t get_Count() { return _size; }
    void EnqueueRaw(const void* value);
    void* PeekRaw();
    void DequeueRaw(void* out);
    bool ContainsRaw(const void* value);
    void Clear();
    // Address of the i-th element from the head.
    void* At(int32_t i);
    ArrayObject* ToArrayRaw();   // head first
    void CheckVersion(int32_t version)
    {
        if (version != _version)
            ListCore::ThrowModified();
    }
    Ref<System::Collections::IEnumerator> NewEnumerator();
};

// The core is a base beside the interface, so get_Count here overrides the interface's method and
// hides the core's plain one; both read the same _size.
class StackImpl : public StackCore, public System::Collections::ICollection
{
    OBJRT_CLASS(StackImpl, StackCore)

public:
    int32_t get_Count() override { return _size; }
    Ref<System::Collections::IEnumerator> GetEnumerator() override { return NewEnumerator(); }
};

class QueueImpl : public QueueCore, public System::Collections::ICollection
{
    OBJRT_CLASS(QueueImpl, QueueCore)

public:
    int32_t get_Count() override { return _size; }
    Ref<System::Collections::IEnumerator> GetEnumerator() override { return NewEnumerator(); }
};
}

namespace System::Collections::Generic
{
// Typed views of Stack`1 and Queue`1 objects (see List<T>).
template <class T> class Stack
{
public:
    using ObjrtViewOf = objrt::StackImpl;
    static objrt::ClassInfo* StaticClass()
    {
        // Built on the first call for each T and then reused; C++ guarantees that a local static
        // is initialized once even when threads race.
        static objrt::ClassInfo* const k =
            objrt::MakeGenericInstance(objrt::StackImpl::StaticClass(), {objrt::detail::TypeRecordFor<T>()});
        return k;
    }
    // A view is never constructed or copied, since it would then not lie on a real StackImpl
    // object.
    Stack() = delete;
    Stack(const Stack&) = delete;
    // The view's address is the StackImpl object's (see List<T>::Object).
    objrt::StackImpl* Object() { return reinterpret_cast<objrt::StackImpl*>(this); }

    // Runs the managed constructor on an object that already exists; no C++ object is created
    // here.
    void ctor() { Object()->StackCore::ctor(); }
    void ctor(int32_t capacity) { Object()->StackCore::ctor(capacity); }
    int32_t get_Count() { return Object()->_size; }
    // Push, Pop and Peek work on the typed storage inline (the erased core only grows
    // it and raises), with the erased operations' effects: the version moves on with
    // every push and pop, and a popped slot is cleared.
    void Push(T value)
    {
        objrt::StackImpl* s = Object();
        objrt::ArrayObject* array = s->_array.Get();
        const int32_t size = s->_size;
        // A full or absent array grows first. With 4 elements in 4 slots, Grow makes 8, the value
        // goes to index 4 and _size becomes 5.
        if (array == nullptr || size == array->Length()) [[unlikely]]
        {
            s->Grow();
            // Grow replaces the array, so the pointer must be read again; the old one would take
            // the write and the element would be lost. The saved size stays right because growing
            // keeps the elements.
            array = s->_array.Get();
        }
        static_cast<T*>(array->Data())[size] = value;
        s->_size = size + 1;
        ++s->_version;
    }
    T Pop()
    {
        objrt::StackImpl* s = Object();
        const int32_t size = s->_size;
        // Must come before the array is touched: an empty stack may have no array, and size - 1
        // would be -1.
        if (size == 0) [[unlikely]]
            objrt::StackCore::ThrowEmpty();
        T* top = static_cast<T*>(s->_array->Data()) + (size - 1);
        // The copy has to be taken before the slot is zeroed below.
        T v = *top;
        // Leaves no stale reference in a slot above the new top.
        std::memset(static_cast<void*>(top), 0, sizeof(T));
        s->_size = size - 1;
        ++s->_version;
        return v;
    }
    T Peek()
    {
        objrt::StackImpl* s = Object();
        const int32_t size = s->_size;
        if (size == 0) [[unlikely]]
            objrt::StackCore::ThrowEmpty();
        // Leaves _version alone, so peeking during an enumeration does not end it.
        return static_cast<T*>(s->_array->Data())[size - 1];
    }
    bool Contains(T value) { return Object()->ContainsRaw(&value); }
    void Clear() { Object()->StackCore::Clear(); }
    // The reverse of storage order: after pushing 1, 2, 3 the array reads 3, 2, 1.
    objrt::Ref<objrt::Array<T>> ToArray() { return objrt::Ref<objrt::Array<T>>::FromRaw(Object()->ToArrayRaw()); }
    objrt::Ref<System::Collections::IEnumerator> GetEnumerator() { return Object()->NewEnumerator(); }

    // Top to bottom.
    class Iterator
    {
    public:
        Iterator(Stack* s, int32_t index) : m_Stack(s), m_Index(index), m_Version(s->Object()->_version) {}
        // Goes through the stack for each read instead of keeping an element pointer. The index is
        // not checked here, so the loop test must have passed first.
        T operator*() const { return static_cast<T*>(m_Stack->Object()->_array->Data())[m_Index]; }
        Iterator& operator++()
        {
            --m_Index;
            return *this;
        }
        // Ignores its argument and tests its own index, so the moving iterator must be on the
        // left, as range-for puts it. Three elements give 2, 1, 0 and stop at -1; an empty stack
        // starts at -1 and never reads the array. The version is checked before the index, so a
        // push in the last round raises too.
        bool operator!=(const Iterator&) const
        {
            m_Stack->Object()->CheckVersion(m_Version);
            return m_Index >= 0;
        }

    private:
        Stack* m_Stack;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() { return Iterator(this, get_Count() - 1); }
    Iterator end() { return Iterator(this, -1); }
};

template <class T> class Queue
{
public:
    using ObjrtViewOf = objrt::QueueImpl;
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::ClassInfo* const k =
            objrt::MakeGenericInstance(objrt::QueueImpl::StaticClass(), {objrt::detail::TypeRecordFor<T>()});
        return k;
    }
    Queue() = delete;
    Queue(const Queue&) = delete;
    // Valid only when this address is that of a live QueueImpl; std::launder yields a pointer to
    // the object that really lives there.
    objrt::QueueImpl* Object() { return std::launder(reinterpret_cast<objrt::QueueImpl*>(this)); }

    void ctor() { Object()->QueueCore::ctor(); }
    void ctor(int32_t capacity) { Object()->QueueCore::ctor(capacity); }
    int32_t get_Count() { return Object()->_size; }
    void Enqueue(T value) { Object()->EnqueueRaw(&value); }
    T Dequeue()
    {
        // T must be default-constructible, because the core fills an existing variable through its
        // address.
        T v;
        Object()->DequeueRaw(&v);
        return v;
    }
    // Copies the element out, so the result does not depend on the slot afterwards.
    T Peek() { return *static_cast<T*>(Object()->PeekRaw()); }
    bool Contains(T value) { return Object()->ContainsRaw(&value); }
    void Clear() { Object()->QueueCore::Clear(); }
    objrt::Ref<objrt::Array<T>> ToArray() { return objrt::Ref<objrt::Array<T>>::FromRaw(Object()->ToArrayRaw()); }
    objrt::Ref<System::Collections::IEnumerator> GetEnumerator() { return Object()->NewEnumerator(); }

    // Head to tail.
    class Iterator
    {
    public:
        Iterator(Queue* q, int32_t index) : m_Queue(q), m_Index(index), m_Version(q->Object()->_version) {}
        T operator*() const { return *static_cast<T*>(m_Queue->Object()->At(m_Index)); }
        Iterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        // Compares with the queue's current count, not with the argument: three elements give 0,
        // 1, 2 and stop at 3. The version check comes first, so a changed queue raises before its
        // new count is used.
        bool operator!=(const Iterator&) const
        {
            m_Queue->Object()->CheckVersion(m_Version);
            return m_Index < m_Queue->get_Count();
        }

    private:
        Queue* m_Queue;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() { return Iterator(this, 0); }
    // The index given here is never read by the loop test, so it may equal that of begin().
    Iterator end() { return Iterator(this, 0); }
};
}

namespace objrt
{
template <class T> using Stack = System::Collections::Generic::Stack<T>;
template <class T> using Queue = System::Collections::Generic::Queue<T>;
}
