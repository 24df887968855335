/*
 * Provides the object-typed collections. ArrayList, Stack and Queue are thin layers over the
 * shared erased cores: they turn each reference into a raw object pointer and pass either that
 * pointer or the address of a variable holding it. Hashtable stands alone, with its own slot
 * arrays and a version its iterator records. Calls through the interfaces end in the same
 * operations as direct calls, so both routes see the same state.
 */
#pragma once
// The non-generic collections of System.Collections: ArrayList, Hashtable
// (with DictionaryEntry), Stack and Queue. Elements are objects.
#include "System/Collections/Generic/StackQueue.h"

namespace System::Collections
{
class ArrayList : public objrt::ListCore, public IList
{
    OBJRT_CLASS(ArrayList, objrt::ListCore)

public:
    // The Boxed calls take the object pointer itself, unlike the Raw calls below, which take the
    // address of an element.
    int32_t Add(objrt::Ref<Object> value) { return AddBoxed(value.Raw()); }
    objrt::Ref<Object> get_Item(int32_t index) { return GetBoxed(index); }
    void set_Item(int32_t index, objrt::Ref<Object> value) { SetBoxed(index, value.Raw()); }
    void Insert(int32_t index, objrt::Ref<Object> value)
    {
        // The element is the pointer, so the core needs the address of a variable holding it.
        // Passing value.Raw() directly would make it read the object's own bytes as the element.
        Object* v = value.Raw();
        InsertRaw(index, &v);
    }
    bool Contains(objrt::Ref<Object> value)
    {
        Object* v = value.Raw();
        // The search covers only the _size elements in use, not spare capacity; index 0 is a valid
        // hit, hence >= 0.
        return IndexOfRaw(&v, 0, _size) >= 0;
    }
    int32_t IndexOf(objrt::Ref<Object> value)
    {
        Object* v = value.Raw();
        return IndexOfRaw(&v, 0, _size);
    }
    void Remove(objrt::Ref<Object> value)
    {
        Object* v = value.Raw();
        RemoveRaw(&v);
    }
    void Sort() { SortRaw(0, _size, nullptr, nullptr); }
    objrt::Ref<objrt::Array<objrt::Ref<Object>>> ToArray()
    {
        return objrt::Ref<objrt::Array<objrt::Ref<Object>>>::FromRaw(ToArrayRaw());
    }

    int32_t get_Count() override { return _size; }
    // The qualification matters: a plain Clear() would find this override again and recurse
    // without end.
    void Clear() override { ListCore::Clear(); }
    objrt::Ref<IEnumerator> GetEnumerator() override { return NewEnumerator(); }
    // Interface methods have prefixed names, so this virtual one can exist beside the plain Add;
    // both end in AddBoxed.
    int32_t IList_Add(objrt::Ref<Object> value) override { return AddBoxed(value.Raw()); }
    objrt::Ref<Object> IList_get_Item(int32_t index) override { return GetBoxed(index); }
    void IList_set_Item(int32_t index, objrt::Ref<Object> value) override { SetBoxed(index, value.Raw()); }
    bool IList_Contains(objrt::Ref<Object> value) override { return Contains(value); }
    void IList_RemoveAt(int32_t index) override { RemoveAt(index); }

    objrt::CollectionIterator<objrt::Ref<Object>, objrt::ListCore> begin() { return {this, 0}; }
    objrt::CollectionIterator<objrt::Ref<Object>, objrt::ListCore> end() { return {this, 0}; }
};

// A pair handed out by value when iterating: assigning to its fields changes the copy, not the
// table.
struct DictionaryEntry
{
    objrt::Ref<Object> _key;
    objrt::Ref<Object> _value;
    objrt::Ref<Object> get_Key() const { return _key; }
    objrt::Ref<Object> get_Value() const { return _value; }
};

// Open addressing with prime table sizes; keys hashed with GetHashCode (the
// string hash is fixed, so the order is the same in every run, though
// nothing may depend on it).
class Hashtable : public Object, public IDictionary
{
    OBJRT_CLASS(Hashtable, Object)

public:
    // The three arrays run in parallel: slot i of each describes the same entry, so they must be
    // sized and updated together.
    objrt::Ref<objrt::Array<objrt::Ref<Object>>> _keys;
    objrt::Ref<objrt::Array<objrt::Ref<Object>>> _values;
    // Deleted is kept apart from empty because a search may stop at an empty slot but must walk
    // past a deleted one. If A and B collide and B sits further on, marking A's slot empty on
    // removal would make B unreachable.
    objrt::Ref<objrt::Array<int32_t>> _hashes;             // -1 empty, -2 deleted, else the key hash
    int32_t _count;
    // At least _count; the difference is the number of deleted slots. Five live entries and two
    // deleted ones give 7 here and 5 in _count.
    int32_t _occupied;       // used and deleted slots
    int32_t _version;
    // Must not change while entries exist: their stored hashes and slots were chosen under the old
    // rule, and lookups under another could miss them.
    objrt::Ref<Object> _comparer;   // an IEqualityComparer, or null

    void ctor();
    void ctor(int32_t capacity);
    void ctor(objrt::Ref<IEqualityComparer> comparer);

    // A missing key reads as null; a null key raises ArgumentNullException.
    objrt::Ref<Object> get_Item(objrt::Ref<Object> key);
    void set_Item(objrt::Ref<Object> key, objrt::Ref<Object> value);
    void Add(objrt::Ref<Object> key, objrt::Ref<Object> value);   // duplicate: ArgumentException
    // The way to tell a missing key from one stored with a null value, since get_Item returns null
    // for both.
    bool ContainsKey(objrt::Ref<Object> key);
    bool Contains(objrt::Ref<Object> key) { return ContainsKey(key); }
    bool ContainsValue(objrt::Ref<Object> value);
    void Remove(objrt::Ref<Object> key);
    objrt::Ref<ArrayList> get_Keys();
    objrt::Ref<ArrayList> get_Values();

    int32_t get_Count() override { return _count; }
    void Clear() override;
    objrt::Ref<IEnumerator> GetEnumerator() override;
    objrt::Ref<Object> IDictionary_get_Item(objrt::Ref<Object> key) override { return get_Item(key); }
    void IDictionary_set_Item(objrt::Ref<Object> key, objrt::Ref<Object> value) override { set_Item(key, value); }
    void IDictionary_Add(objrt::Ref<Object> key, objrt::Ref<Object> value) override { Add(key, value); }
    bool IDictionary_Contains(objrt::Ref<Object> key) override { return ContainsKey(key); }
    void IDictionary_Remove(objrt::Ref<Object> key) override { Remove(key); }
    // The returned ArrayList converts to ICollection, which it implements by way of IList.
    objrt::Ref<ICollection> IDictionary_get_Keys() override { return get_Keys(); }
    objrt::Ref<ICollection> IDictionary_get_Values() override { return get_Values(); }

    // Range-for over entries in slot order.
    class Iterator
    {
    public:
        // The slot is a position in the arrays, not a running entry number, so successive values
        // may skip over unused slots.
        Iterator(Hashtable* t, int32_t slot) : m_Table(t), m_Slot(slot), m_Version(t->_version) {}
        DictionaryEntry operator*() const;
        Iterator& operator++();
        bool operator!=(const Iterator&) const;

    private:
        Hashtable* m_Table;
        int32_t m_Slot;
        int32_t m_Version;
    };
    Iterator begin();
    // Uses the value NextUsed gives when nothing is left. With slots 1 and 4 in use, NextUsed(0)
    // is 1, NextUsed(2) is 4, and past slot 4 it is -1.
    Iterator end() { return Iterator(this, -1); }
    // The used slot at or after `slot`, or -1.
    int32_t NextUsed(int32_t slot);

private:
    // The result is stored in _hashes, so it must never be -1 or -2, which would mark a live entry
    // as free.
    int32_t Hash(Object* key);
    // Keys that compare equal here must also get the same Hash, or a lookup would not find the
    // entry.
    bool KeyEquals(Object* a, Object* b);
    int32_t FindSlot(Object* key);
    // Places the entries anew, so a slot number obtained earlier must not be used afterwards.
    void Rehash(int32_t minimumSize);
    void Insert(Object* key, Object* value, bool add);
};

class Stack : public objrt::StackCore, public ICollection
{
    OBJRT_CLASS(Stack, objrt::StackCore)

public:
    void Push(objrt::Ref<Object> value)
    {
        // As in ArrayList, the element is the pointer, so its address is what the core receives.
        Object* v = value.Raw();
        PushRaw(&v);
    }
    objrt::Ref<Object> Pop()
    {
        // Left unset because PopRaw writes the popped pointer into it; it must not be read before
        // that call.
        Object* v;
        PopRaw(&v);
        return v;
    }
    // PeekRaw returns the address of the slot, and the slot holds an object pointer, hence the
    // pointer to a pointer and the single dereference.
    objrt::Ref<Object> Peek() { return *static_cast<Object**>(PeekRaw()); }
    int32_t get_Count() override { return _size; }
    objrt::Ref<IEnumerator> GetEnumerator() override { return NewEnumerator(); }
};

class Queue : public objrt::QueueCore, public ICollection
{
    OBJRT_CLASS(Queue, objrt::QueueCore)

public:
    void Enqueue(objrt::Ref<Object> value)
    {
        Object* v = value.Raw();
        EnqueueRaw(&v);
    }
    objrt::Ref<Object> Dequeue()
    {
        // Receives the head element from DequeueRaw and is then wrapped in a Ref by the return.
        Object* v;
        DequeueRaw(&v);
        return v;
    }
    // Reads the pointer out of the head slot without removing it, so the queue still holds the
    // object.
    objrt::Ref<Object> Peek() { return *static_cast<Object**>(PeekRaw()); }
    int32_t get_Count() override { return _size; }
    objrt::Ref<IEnumerator> GetEnumerator() override { return NewEnumerator(); }
};
}
