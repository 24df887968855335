#pragma once
// Equality, hashing and ordering of values by their class, as the default
// comparers define them: strings by ordinal value (ordering: the culture
// approximation), objects through Equals/GetHashCode/IComparable, primitives
// and enums by value, other value types by their bytes. Collections use
// these, so a collection made by name and one made from C++ agree.
#include "objrt/array.h"
#include "objrt/class.h"
#include "objrt/object.h"

namespace objrt
{
struct ValueOps
{
    ClassInfo* klass;
    int32_t size;                                       // as an element
    bool isRef;
    int32_t (*hash)(const void* value);
    bool (*equals)(const void* a, const void* b);
    // Comparer<T>.Default; raises InvalidOperationException when the values
    // cannot be ordered (no IComparable).
    int32_t (*compare)(const void* a, const void* b);
};

// The operations of a class (cached on the class).
const ValueOps* OpsOf(ClassInfo* klass);
// Installs the operations of a value class that orders itself (DateTime ...).
void SetValueOps(ClassInfo* klass, int32_t (*hash)(const void*), bool (*equals)(const void*, const void*),
                 int32_t (*compare)(const void*, const void*));

template <class T> inline const ValueOps* OpsFor()
{
    static const ValueOps* const ops = OpsOf(detail::ElementClassOf<T>::Get());
    return ops;
}

// EqualityComparer<T>.Default and Comparer<T>.Default.
template <class T> struct EqualityComparer
{
    static bool Equals(const T& a, const T& b) { return OpsFor<T>()->equals(&a, &b); }
    static int32_t GetHashCode(const T& v) { return OpsFor<T>()->hash(&v); }
};
template <class T> struct Comparer
{
    static int32_t Compare(const T& a, const T& b) { return OpsFor<T>()->compare(&a, &b); }
};

// A value as an object: references as they are, values boxed.
System::Object* BoxValue(const ValueOps* ops, const void* value);
// The payload of `obj` as a value of the class (exact type; null gives the
// default value of a value type). ArgumentException on a mismatch.
void UnboxValue(const ValueOps* ops, System::Object* obj, void* out, const char* paramName);
}
