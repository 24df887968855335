#pragma once
// The managed object model: System::Object, object references (objrt::Ref),
// the 1-byte managed boolean and the pointer-sized layout constants.
//
// The memory rule: a managed reference may live only in memory the collector
// scans (managed objects and arrays, registered thread stacks, class statics
// blocks, uncollectable tables). Native memory holds managed objects through
// GC handles (objrt/gc.h) only.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace objrt
{
class ClassInfo;
class Image;
class Interface;
template <class T> class Ref;

// Layout of managed objects on this build. Code and tests use these names,
// never the literal sizes.
inline constexpr std::size_t kPointerSize = sizeof(void*);
inline constexpr std::size_t kObjectHeaderSize = 2 * sizeof(void*);   // vptr + ClassInfo*
inline constexpr std::size_t kStringLengthOffset = kObjectHeaderSize;
inline constexpr std::size_t kStringCharsOffset = kObjectHeaderSize + sizeof(int32_t);
inline constexpr std::size_t kArrayBoundsOffset = 2 * sizeof(void*);
inline constexpr std::size_t kArrayLengthOffset = 3 * sizeof(void*);
inline constexpr std::size_t kArrayDataOffset = 4 * sizeof(void*);

// The managed bool as stored in fields and arrays: one byte, any non-zero
// value is true. The byte is kept unchanged (serialized data may hold 2).
struct Bool
{
    uint8_t value;

    Bool() = default;
    constexpr Bool(bool b) : value(b ? 1 : 0) {}
    static constexpr Bool FromByte(uint8_t b) { Bool r; r.value = b; return r; }
    constexpr operator bool() const { return value != 0; }
};
static_assert(sizeof(Bool) == 1 && std::is_trivial_v<Bool>);

namespace detail
{
struct ObjectAccess;
}
}

namespace System
{
class String;
class Type;

// System.Object. Every managed class derives from it, first in its base list
// (the object start is the Object subobject). C++ constructors of managed
// classes stay trivial; the managed constructor is the `ctor` method.
class Object
{
public:
    using Base = void;
    static objrt::ClassInfo* StaticClass();

    virtual objrt::Ref<String> ToString();        // default: the full class name
    virtual bool Equals(objrt::Ref<Object> other); // default: identity
    virtual int32_t GetHashCode();                // default: derived from the address
    virtual void Finalize();                      // runs only when the class registered a finalizer

    objrt::ClassInfo* klass() const { return m_Class; }
    objrt::Ref<Type> GetType();
    void ctor() {}

private:
    friend struct objrt::detail::ObjectAccess;
    objrt::ClassInfo* m_Class;
};
}

namespace objrt
{
static_assert(sizeof(System::Object) == kObjectHeaderSize);

// Base of managed interfaces: a C++ abstract class without data that a
// managed class implements by multiple inheritance (registered with
// Implements<I>()).
class Interface
{
public:
    using Base = void;

    // Keeps every interface polymorphic, so that even a marker interface
    // has its own subobject and an object start can be found from it.
    virtual void ObjrtInterfaceAnchor() {}

protected:
    Interface() = default;
};

namespace detail
{
// One slot per registered C++ type, filled when the class is registered.
template <class T> struct ClassSlot
{
    static inline ClassInfo* klass = nullptr;
};
[[noreturn]] void UnregisteredClass(const char* cppName);

template <class T> inline ClassInfo* SlotGet(const char* cppName)
{
    ClassInfo* k = ClassSlot<T>::klass;
    if (k == nullptr)
        UnregisteredClass(cppName);
    return k;
}

// C++ types that share one managed class.
template <class T> struct Canonical { using type = T; };
template <> struct Canonical<bool> { using type = Bool; };
template <> struct Canonical<long long> { using type = int64_t; };
template <> struct Canonical<unsigned long long> { using type = uint64_t; };
template <class T> using CanonicalT = typename Canonical<std::remove_cv_t<T>>::type;

template <class T> concept HasStaticClass = requires { { T::StaticClass() } -> std::same_as<ClassInfo*>; };

// Interface adjustments and class tests, implemented out of line.
void* InterfacePointer(System::Object* obj, const ClassInfo* iface);
bool IsInstance(const System::Object* obj, const ClassInfo* klass);
[[noreturn]] void ThrowNullReference();
[[noreturn]] void ThrowInvalidCastTo(const System::Object* obj, const ClassInfo* target);
bool StringEquals(const System::String* a, const System::String* b);
template <class T> inline constexpr bool kHasCustomNull = requires(System::Object* o) { T::ObjrtIsAlive(o); };
}

// The managed class of a C++ type: managed classes, interfaces, registered
// value types, enums and primitives.
template <class T> inline ClassInfo* ClassOf()
{
    using C = detail::CanonicalT<T>;
    if constexpr (detail::HasStaticClass<C>)
        return C::StaticClass();
    else
        return detail::ClassSlot<C>::klass;
}

// True for managed classes (derived from System::Object).
template <class T> inline constexpr bool kIsManagedClass = std::is_base_of_v<System::Object, T>;
// Typed views over a managed class's objects (Array<E> over ArrayObject).
template <class T> concept ManagedView = requires { typename T::ObjrtViewOf; };
namespace detail
{
template <class U, class T> constexpr bool ViewConvertible()
{
    if constexpr (ManagedView<U>)
        return std::is_base_of_v<T, typename U::ObjrtViewOf>;
    else
        return false;
}
}

// A reference to a managed object. Holds the object start; null when
// default-constructed. Trivially copyable and destructible so that it may sit
// in managed objects, arrays, coroutine frames and statics blocks, which the
// runtime fills with zeros (null) and copies as bytes.
template <class T> class Ref
{
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) : m_Object(nullptr) {}

    // From a C++ pointer: object classes directly, interfaces through their
    // most-derived object.
    Ref(T* p)
    {
        if constexpr (kIsManagedClass<T>)
            m_Object = p;
        else if constexpr (ManagedView<T>)
            m_Object = p ? p->Object() : nullptr;
        else
            m_Object = p ? static_cast<System::Object*>(dynamic_cast<void*>(p)) : nullptr;
    }

    // Implicit upcast: to a base class, to an implemented interface, or to
    // System.Object from anything.
    template <class U>
        requires(!std::is_same_v<U, T> && (std::is_convertible_v<U*, T*> || std::is_same_v<T, System::Object> ||
                                          detail::ViewConvertible<U, T>()))
    Ref(const Ref<U>& other) : m_Object(other.Raw())
    {
    }

    // The object pointer without checks or adjustment.
    static Ref FromRaw(System::Object* o) { Ref r; r.m_Object = o; return r; }
    System::Object* Raw() const { return m_Object; }

    // The C++ pointer to the referenced class or interface subobject; null for null.
    T* Get() const
    {
        if constexpr (kIsManagedClass<T>)
            return static_cast<T*>(m_Object);
        else if constexpr (ManagedView<T>)
            return reinterpret_cast<T*>(m_Object);
        else
            return m_Object ? static_cast<T*>(detail::InterfacePointer(m_Object, ClassOf<T>())) : nullptr;
    }
    // Dereference; a null reference raises System.NullReferenceException.
    T* operator->() const
    {
        if (m_Object == nullptr)
            detail::ThrowNullReference();
        return Get();
    }
    T& operator*() const { return *operator->(); }

    explicit operator bool() const
    {
        if constexpr (detail::kHasCustomNull<T>)
            return m_Object != nullptr && T::ObjrtIsAlive(m_Object);
        else
            return m_Object != nullptr;
    }

    // Class tests decided by the registered metadata (never dynamic_cast).
    // The object's own class is the common answer and is decided inline; the class
    // chain and the interfaces are walked out of line.
    template <class U> bool Is() const
    {
        if (m_Object == nullptr)
            return false;
        ClassInfo* const k = ClassOf<U>();
        return m_Object->klass() == k || detail::IsInstance(m_Object, k);
    }
    template <class U> Ref<U> As() const { return Is<U>() ? Ref<U>::FromRaw(m_Object) : Ref<U>(nullptr); }
    // Null stays null; a mismatch raises System.InvalidCastException.
    template <class U> Ref<U> Cast() const
    {
        if (m_Object != nullptr && !Is<U>())
            detail::ThrowInvalidCastTo(m_Object, ClassOf<U>());
        return Ref<U>::FromRaw(m_Object);
    }

private:
    System::Object* m_Object = nullptr;
};

template <class A, class B> inline bool ReferenceEquals(const Ref<A>& a, const Ref<B>& b)
{
    return a.Raw() == b.Raw();
}

// Equality: identity, except strings (ordinal value) and classes with the
// custom-null hook (a destroyed engine object equals null).
template <class A, class B> inline bool operator==(const Ref<A>& a, const Ref<B>& b)
{
    if constexpr (std::is_same_v<A, System::String> && std::is_same_v<B, System::String>)
        return detail::StringEquals(static_cast<const System::String*>(a.Raw()),
                                    static_cast<const System::String*>(b.Raw()));
    else if constexpr (detail::kHasCustomNull<A> || detail::kHasCustomNull<B>)
        return (!a && !b) || a.Raw() == b.Raw();
    else
        return a.Raw() == b.Raw();
}
template <class A> inline bool operator==(const Ref<A>& a, std::nullptr_t)
{
    return !a;
}

// The Ref layout is exactly one pointer (fields and array slots rely on it).
static_assert(sizeof(Ref<System::Object>) == sizeof(void*));
static_assert(std::is_trivially_copyable_v<Ref<System::Object>>);
static_assert(std::is_trivially_destructible_v<Ref<System::Object>>);

// A new object of class T: allocated (zero-filled, no constructor), then its
// managed constructor `ctor(args...)` runs.
System::Object* NewObject(ClassInfo* klass);
template <class T, class... A> inline Ref<T> New(A&&... args)
{
    if constexpr (ManagedView<T>)
    {
        // Typed views (List<T> ...) over an object of their erased class.
        Ref<T> r = Ref<T>::FromRaw(NewObject(T::StaticClass()));
        r.Get()->ctor(static_cast<A&&>(args)...);
        return r;
    }
    else
    {
        T* obj = static_cast<T*>(NewObject(T::StaticClass()));
        obj->ctor(static_cast<A&&>(args)...);
        return Ref<T>(obj);
    }
}

// Declares the class's registration hooks inside a managed class:
//   class Foo : public System::Object { OBJRT_CLASS(Foo, System::Object) ... };
#define OBJRT_CLASS(T, B)                                                      \
public:                                                                        \
    using Base = B;                                                            \
    static ::objrt::ClassInfo* StaticClass()                                   \
    {                                                                          \
        return ::objrt::detail::SlotGet<T>(#T);                                \
    }                                                                          \
                                                                               \
private:

// The same for managed interfaces (no base class of their own):
//   class IFoo : public objrt::Interface { OBJRT_INTERFACE(IFoo) ... };
#define OBJRT_INTERFACE(T) OBJRT_CLASS(T, ::objrt::Interface)
}
