#pragma once
// The class library's core interfaces: disposal, comparison, enumeration and
// the non-generic collection interfaces that erased code (reflection, the
// JSON reader, the serializer) uses to reach any collection.
#include "objrt/object.h"

namespace System
{
class IDisposable : public objrt::Interface
{
    OBJRT_INTERFACE(IDisposable)

public:
    virtual void Dispose() = 0;
};

class IComparable : public objrt::Interface
{
    OBJRT_INTERFACE(IComparable)

public:
    // < 0, 0 or > 0 as this instance sorts before, with or after `other`.
    virtual int32_t CompareTo(objrt::Ref<Object> other) = 0;
};
}

namespace System::Collections
{
class IEnumerator : public objrt::Interface
{
    OBJRT_INTERFACE(IEnumerator)

public:
    virtual bool MoveNext() = 0;
    virtual objrt::Ref<Object> get_Current() = 0;
    virtual void Reset() = 0;
};

class IEnumerable : public objrt::Interface
{
    OBJRT_INTERFACE(IEnumerable)

public:
    virtual objrt::Ref<IEnumerator> GetEnumerator() = 0;
};

class ICollection : public IEnumerable
{
    OBJRT_INTERFACE(ICollection)

public:
    virtual int32_t get_Count() = 0;
};

// Elements cross as objects: values boxed, exact types on the way in.
class IList : public ICollection
{
    OBJRT_INTERFACE(IList)

public:
    virtual int32_t IList_Add(objrt::Ref<Object> value) = 0;
    virtual objrt::Ref<Object> IList_get_Item(int32_t index) = 0;
    virtual void IList_set_Item(int32_t index, objrt::Ref<Object> value) = 0;
    virtual void Clear() = 0;
    virtual bool IList_Contains(objrt::Ref<Object> value) = 0;
    virtual void IList_RemoveAt(int32_t index) = 0;
};

class IDictionary : public ICollection
{
    OBJRT_INTERFACE(IDictionary)

public:
    // Missing keys read as null.
    virtual objrt::Ref<Object> IDictionary_get_Item(objrt::Ref<Object> key) = 0;
    virtual void IDictionary_set_Item(objrt::Ref<Object> key, objrt::Ref<Object> value) = 0;
    virtual void IDictionary_Add(objrt::Ref<Object> key, objrt::Ref<Object> value) = 0;
    virtual bool IDictionary_Contains(objrt::Ref<Object> key) = 0;
    virtual void IDictionary_Remove(objrt::Ref<Object> key) = 0;
    virtual void Clear() = 0;
    // Snapshots of the keys and values, in enumeration order.
    virtual objrt::Ref<ICollection> IDictionary_get_Keys() = 0;
    virtual objrt::Ref<ICollection> IDictionary_get_Values() = 0;
};

class IComparer : public objrt::Interface
{
    OBJRT_INTERFACE(IComparer)

public:
    virtual int32_t Compare(objrt::Ref<Object> x, objrt::Ref<Object> y) = 0;
};

class IEqualityComparer : public objrt::Interface
{
    OBJRT_INTERFACE(IEqualityComparer)

public:
    virtual bool KeyEquals(objrt::Ref<Object> x, objrt::Ref<Object> y) = 0;
    virtual int32_t KeyHashCode(objrt::Ref<Object> obj) = 0;
};
}
