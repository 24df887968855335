/*
 * Turns each use of a generic collection interface with a concrete T into a registered runtime
 * class. StaticClass() of an instance goes through RegisterGenericInterface, whose function-local
 * statics perform the registration on the first call and return the cached ClassInfo afterwards.
 * The interface's private Register supplies the contents: the generic definition and type
 * argument, the direct parent interfaces, then the members this level adds.
 */
#pragma once
// The class library's generic collection interfaces: IEnumerator`1, IEnumerable`1,
// ICollection`1 and IList`1. Each is a C++ template registered on first use as an
// instance of its definition, like the generic classes. Members whose managed name a
// non-generic base already uses for another return type carry a C++ name of their
// own and are registered under the managed one (TypedCurrent is "get_Current",
// TypedEnumerator is IEnumerable`1's "GetEnumerator").
#include "objrt/array.h"
#include "objrt/interfaces.h"
#include "objrt/register.h"

namespace System::Collections::Generic
{
namespace detail
{
// The values index kGenericInterfaceNames, so both lists must keep the same order: kICollection is
// 2 and selects "ICollection`1".
enum GenericInterface
{
    kIEnumerator,
    kIEnumerable,
    kICollection,
    kIList,
};
objrt::ClassInfo* GenericInterfaceDefinition(GenericInterface which);
inline constexpr const char* kGenericInterfaceNames[] = {"IEnumerator`1", "IEnumerable`1", "ICollection`1", "IList`1"};
inline constexpr uint16_t kInterfaceMember = objrt::attrs::Public | objrt::attrs::Virtual | objrt::attrs::Abstract;

// The statics below exist once per I, so IList<int32_t> and IList<float> register separately
// although both pass the name "IList`1"; the type argument given in Register tells them apart.
template <class I> objrt::ClassInfo* RegisterGenericInterface(GenericInterface which,
                                                              void (*body)(objrt::ClassBuilder<I>&))
{
    static objrt::detail::Registrar registrar = objrt::detail::MakeRegistrar<I>(
        objrt::kCorlibImage, "System.Collections.Generic", kGenericInterfaceNames[which], body);
    // Initialising a function-local static makes concurrent first callers wait for one
    // registration. Nothing run by RegisterNow may ask for the same I's StaticClass(), because
    // re-entering this initialisation is undefined behaviour.
    static objrt::ClassInfo* const klass = objrt::detail::RegisterNow(registrar);
    return klass;
}
}

// Both bases derive non-virtually from objrt::Interface, so an instance holds two Interface
// subobjects and a plain C++ upcast to Interface is ambiguous.
template <class T> class IEnumerator : public System::IDisposable, public System::Collections::IEnumerator
{
public:
    using Base = objrt::Interface;
    static objrt::ClassInfo* StaticClass() { return detail::RegisterGenericInterface<IEnumerator>(detail::kIEnumerator, &Register); }

    // An implementer overrides this and the inherited get_Current, which returns the same
    // position's element as an object reference.
    virtual T TypedCurrent() = 0;

private:
    static void Register(objrt::ClassBuilder<IEnumerator>& c)
    {
        // Links this instance to its shared definition with T as the single type argument.
        c.GenericInstanceOf(detail::GenericInterfaceDefinition(detail::kIEnumerator), {objrt::detail::TypeRecordFor<T>()});
        // The template keyword is required because the type of c depends on T.
        c.template Implements<System::IDisposable>();
        c.template Implements<System::Collections::IEnumerator>();
        // The null setter makes the property read-only. A pointer to a virtual member dispatches
        // on the object, so the pure declaration suffices here.
        c.Property("Current", &IEnumerator::TypedCurrent, nullptr, detail::kInterfaceMember);
    }
};

template <class T> class IEnumerable : public System::Collections::IEnumerable
{
public:
    using Base = objrt::Interface;
    static objrt::ClassInfo* StaticClass() { return detail::RegisterGenericInterface<IEnumerable>(detail::kIEnumerable, &Register); }

    virtual objrt::Ref<IEnumerator<T>> TypedEnumerator() = 0;

private:
    static void Register(objrt::ClassBuilder<IEnumerable>& c)
    {
        c.GenericInstanceOf(detail::GenericInterfaceDefinition(detail::kIEnumerable), {objrt::detail::TypeRecordFor<T>()});
        c.template Implements<System::Collections::IEnumerable>();
        c.Method("GetEnumerator", &IEnumerable::TypedEnumerator, detail::kInterfaceMember);
    }
};

// Derives from the generic IEnumerable only, not from the non-generic ICollection; a collection
// that erased code must reach has to implement that one as well.
template <class T> class ICollection : public IEnumerable<T>
{
public:
    using Base = objrt::Interface;
    static objrt::ClassInfo* StaticClass() { return detail::RegisterGenericInterface<ICollection>(detail::kICollection, &Register); }

    // Same signature as in the non-generic ICollection, so one override in a class implementing
    // both serves both. Clear works likewise with the non-generic IList.
    virtual int32_t get_Count() = 0;
    virtual bool get_IsReadOnly() = 0;
    virtual void Add(T item) = 0;
    virtual void Clear() = 0;
    virtual bool Contains(T item) = 0;
    virtual void CopyTo(objrt::Ref<objrt::Array<T>> array, int32_t arrayIndex) = 0;
    virtual bool Remove(T item) = 0;

private:
    static void Register(objrt::ClassBuilder<ICollection>& c)
    {
        c.GenericInstanceOf(detail::GenericInterfaceDefinition(detail::kICollection), {objrt::detail::TypeRecordFor<T>()});
        c.template Implements<IEnumerable<T>>();
        c.Property("Count", &ICollection::get_Count, nullptr, detail::kInterfaceMember);
        c.Property("IsReadOnly", &ICollection::get_IsReadOnly, nullptr, detail::kInterfaceMember);
        c.Method("Add", &ICollection::Add, detail::kInterfaceMember);
        c.Method("Clear", &ICollection::Clear, detail::kInterfaceMember);
        c.Method("Contains", &ICollection::Contains, detail::kInterfaceMember);
        c.Method("CopyTo", &ICollection::CopyTo, detail::kInterfaceMember);
        c.Method("Remove", &ICollection::Remove, detail::kInterfaceMember);
    }
};

template <class T> class IList : public ICollection<T>
{
public:
    using Base = objrt::Interface;
    // Base stays objrt::Interface even though the C++ parent is ICollection<T>; the parent reaches
    // the metadata through Implements in Register.
    static objrt::ClassInfo* StaticClass() { return detail::RegisterGenericInterface<IList>(detail::kIList, &Register); }

    virtual int32_t IndexOf(T item) = 0;
    virtual void Insert(int32_t index, T item) = 0;
    virtual void RemoveAt(int32_t index) = 0;
    virtual T get_Item(int32_t index) = 0;
    virtual void set_Item(int32_t index, T item) = 0;

private:
    static void Register(objrt::ClassBuilder<IList>& c)
    {
        c.GenericInstanceOf(detail::GenericInterfaceDefinition(detail::kIList), {objrt::detail::TypeRecordFor<T>()});
        // Only the direct parent is named, and its members are registered by its own Register, so
        // a member added to ICollection belongs there and not here.
        c.template Implements<ICollection<T>>();
        c.Method("IndexOf", &IList::IndexOf, detail::kInterfaceMember);
        c.Method("Insert", &IList::Insert, detail::kInterfaceMember);
        c.Method("RemoveAt", &IList::RemoveAt, detail::kInterfaceMember);
        // The only property here with a setter; its accessors take the index as their first
        // argument.
        c.Property("Item", &IList::get_Item, &IList::set_Item, detail::kInterfaceMember);
    }
};
}
