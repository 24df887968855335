#pragma once
// Managed one-dimensional arrays: ArrayObject (any element class, made at run
// time) and the typed view Array<E>. Layout: header, bounds slot (always
// null), int32 length, elements at kArrayDataOffset.
#include <cstring>
#include <new>

#include "objrt/object.h"

namespace objrt
{
// Registered as System.Array; every array object's class is an array class
// ("T[]") whose parent is System.Array.
class ArrayObject : public System::Object
{
    OBJRT_CLASS(ArrayObject, System::Object)

public:
    // A zero-filled array of `length` elements of the element class; a
    // negative length raises System.OverflowException.
    static ArrayObject* New(ClassInfo* elementClass, int32_t length);
    // An array of `length` elements whose first `count` are copied from `from` (an
    // array of the same element class, count <= both lengths) and the rest zero:
    // what growing a collection's storage needs, without clearing the copied part.
    static ArrayObject* NewCopy(ClassInfo* elementClass, int32_t length, const ArrayObject* from, int32_t count);
    // The same for a copy of `from`'s own class (a collection's storage grown): the
    // class and element size are taken from `from`, which must not be null.
    static ArrayObject* NewGrown(const ArrayObject* from, int32_t length, int32_t count);
    // An array of `length` elements whose every element the caller writes before the
    // array reaches any other code (what copying a native buffer out needs): storage of
    // pointer-free elements comes uncleared, other storage cleared as by New.
    static ArrayObject* NewUncleared(ClassInfo* elementClass, int32_t length);
    // The one array of length 0 of the element class, shared (never collected).
    static ArrayObject* Empty(ClassInfo* elementClass);

    int32_t Length() const { return m_Length; }
    ClassInfo* ElementClass() const;
    int32_t ElementSize() const;
    void* Data() { return reinterpret_cast<char*>(this) + kArrayDataOffset; }
    const void* Data() const { return reinterpret_cast<const char*>(this) + kArrayDataOffset; }
    // Address of element i; raises System.IndexOutOfRangeException when out of range.
    void* At(int32_t index, int32_t elementSize);

private:
    static ArrayObject* AllocateCopy(ClassInfo* arrayClass, std::size_t elementSize, int32_t length,
                                     const ArrayObject* from, std::size_t copied);
    // The managed array header: bounds and padding are only ever zero here.
    [[maybe_unused]] void* m_Bounds;
    int32_t m_Length;
    [[maybe_unused]] int32_t m_Padding;
};
static_assert(sizeof(ArrayObject) == kArrayDataOffset);

namespace detail
{
[[noreturn]] void ThrowIndexOutOfRange();
template <class E> struct ElementClassOf { static ClassInfo* Get() { return ClassOf<E>(); } };
template <class X> struct ElementClassOf<Ref<X>> { static ClassInfo* Get() { return ClassOf<X>(); } };
ClassInfo* ArrayClassOfElement(ClassInfo* element);
}

// The typed view of an array of E (E = a value type, a primitive or Ref<X>):
// Ref<Array<E>> refers to an array object whose element class is E's. The
// view is not itself a polymorphic class (arrays made at run time are all
// ArrayObjects), so it only reinterprets the array's storage.
template <class E> class Array
{
public:
    using ObjrtViewOf = ArrayObject;
    static ClassInfo* StaticClass() { return detail::ArrayClassOfElement(detail::ElementClassOf<E>::Get()); }
    static Ref<Array> New(int32_t length)
    {
        return Ref<Array>::FromRaw(ArrayObject::New(detail::ElementClassOf<E>::Get(), length));
    }

    Array() = delete;
    Array(const Array&) = delete;

    ArrayObject* Object() { return std::launder(reinterpret_cast<ArrayObject*>(this)); }
    int32_t Length() const
    {
        int32_t n;
        std::memcpy(&n, reinterpret_cast<const char*>(this) + kArrayLengthOffset, sizeof n);
        return n;
    }
    E* Data() { return reinterpret_cast<E*>(reinterpret_cast<char*>(this) + kArrayDataOffset); }
    const E* Data() const { return reinterpret_cast<const E*>(reinterpret_cast<const char*>(this) + kArrayDataOffset); }
    E& operator[](int32_t i)
    {
        if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(Length()))
            detail::ThrowIndexOutOfRange();
        return Data()[i];
    }
    E* begin() { return Data(); }
    E* end() { return Data() + Length(); }
    ClassInfo* klass() { return Object()->klass(); }
    ClassInfo* ElementClass() { return Object()->ElementClass(); }
    int32_t ElementSize() { return Object()->ElementSize(); }
};
}
