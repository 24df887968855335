#pragma once
// Registration of managed classes from C++, and the invoker thunks.
//
//   OBJRT_REGISTER(game::TaskPool, "", "TaskPool")
//   {
//       using T = game::TaskPool;
//       using namespace objrt::attrs;
//       c.Field("m_taskList", &T::m_taskList, Private);
//       c.Ctor(&T::ctor);
//       c.Method("Update", &T::Update, Private);
//   }
//
// The image is the module's OBJRT_IMAGE (a compile definition set by
// objrt_add_image in CMake, or defined before including this header).
// Registrars only record at static-initialisation time; objrt::Init builds
// the classes. Instance fields are registered in managed declaration order.
#include <bit>
#include <cstring>
#include <initializer_list>
#include <typeinfo>
#include <utility>

#include "objrt/box.h"
#include "objrt/class.h"
#include "objrt/core_types.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"

namespace objrt
{
// Customisation point for C++ types that stand for a managed type without
// being one (the coroutine return type): specialise with
//   static constexpr bool kCustom = true;
//   static ClassInfo* Class();                      // declared type
//   static System::Object* ToObject(T&& value);     // as a returned object
template <class T> struct CustomType
{
    static constexpr bool kCustom = false;
};

namespace detail
{
template <class T> struct IsRefT : std::false_type {};
template <class X> struct IsRefT<Ref<X>> : std::true_type { using element = X; };
template <class T> inline constexpr bool kIsRef = IsRefT<std::remove_cvref_t<T>>::value;
// True when B is an unambiguous, accessible, non-virtual base of T (a
// static_cast down from a virtual base is ill-formed).
template <class T, class B> inline constexpr bool kIsPlainBase = requires(B* b) { static_cast<T*>(b); };

[[noreturn]] void RegistrationError(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ThrowTargetMismatch(const System::Object* self, const ClassInfo* expected);
[[noreturn]] void ThrowArgumentMismatch(const System::Object* arg, const ClassInfo* expected, int index);
[[noreturn]] void ThrowMissingArguments(const MethodInfo* method);
inline void StoreException(System::Object** exc) noexcept
{
    if (exc != nullptr)
        *exc = nullptr;
}
ClassInfo* VoidClass();
ClassInfo* ClassForCpp(ClassInfo* k, const char* cppName);
std::string Demangle(const char* mangled);

// Types a field, parameter or result may have.
template <class T> inline constexpr bool kIsStorable =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, Bool> || std::is_same_v<T, void*> ||
    kIsRef<T> || CustomType<T>::kCustom ||
    (std::is_class_v<T> && !kIsManagedClass<T> && std::is_trivially_copyable_v<T>);

// The type record of a C++ field/parameter/result type.
template <class T> inline TypeRecord TypeRecordFor()
{
    using U = std::remove_cvref_t<T>;
    constexpr bool byRef = std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;
    if constexpr (std::is_void_v<U>)
        return TypeRecordOf(VoidClass());
    else
    {
        static_assert(kIsStorable<U>, "unsupported type for a managed field, parameter or result "
                                      "(use Ref<T>, Bool, fixed-width integers, float, double, char16_t, "
                                      "void* for IntPtr, enums or registered value structs)");
        if constexpr (CustomType<U>::kCustom)
            return TypeRecordOf(CustomType<U>::Class(), byRef);
        else if constexpr (kIsRef<U>)
            return TypeRecordOf(ClassOf<typename IsRefT<U>::element>(), byRef);
        else
            return TypeRecordOf(ClassOf<U>(), byRef);
    }
}

// Arguments of invoker thunks: references arrive as the object pointer,
// values by the address of their data, by-reference parameters as the
// address of the slot.
template <class A> struct Arg
{
    using U = std::remove_cvref_t<A>;
    static constexpr bool kByRef = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

    static decltype(auto) Get([[maybe_unused]] void* p, [[maybe_unused]] int index)
    {
        if constexpr (kByRef)
        {
            if (p == nullptr)
                ThrowNullReference();
            return (*static_cast<U*>(p));
        }
        else if constexpr (kIsRef<U>)
        {
            auto* obj = static_cast<System::Object*>(p);
#if OBJRT_CHECKS
            using X = typename IsRefT<U>::element;
            if (obj != nullptr && !IsInstance(obj, ClassOf<X>()))
                ThrowArgumentMismatch(obj, ClassOf<X>(), index);
#endif
            return U::FromRaw(obj);
        }
        else if constexpr (std::is_same_v<U, bool>)
        {
            if (p == nullptr)
                ThrowNullReference();
            return *static_cast<const uint8_t*>(p) != 0;
        }
        else
        {
            if (p == nullptr)
                ThrowNullReference();
            U value;
            std::memcpy(&value, p, sizeof(U));
            return value;
        }
    }
};

// A result stored unboxed (see ValueInvoker).
template <class R> inline void StoreResult(R&& value, void* out)
{
    using U = std::remove_cvref_t<R>;
    if constexpr (CustomType<U>::kCustom)
    {
        System::Object* obj = CustomType<U>::ToObject(static_cast<R&&>(value));
        std::memcpy(out, &obj, sizeof obj);
    }
    else if constexpr (kIsRef<U>)
    {
        System::Object* obj = value.Raw();
        std::memcpy(out, &obj, sizeof obj);
    }
    else if constexpr (std::is_same_v<U, bool>)
        *static_cast<uint8_t*>(out) = value ? 1 : 0;
    else
        std::memcpy(out, &value, sizeof(U));
}

template <class R> inline System::Object* ToObject(R&& value)
{
    using U = std::remove_cvref_t<R>;
    if constexpr (CustomType<U>::kCustom)
        return CustomType<U>::ToObject(static_cast<R&&>(value));
    else if constexpr (kIsRef<U>)
        return value.Raw();
    else if constexpr (std::is_same_v<U, bool>)
        return BoxWord(ClassOf<Bool>(), value ? 1 : 0);
    else if constexpr ((std::is_arithmetic_v<U> || std::is_same_v<U, Bool>) && sizeof(U) <= sizeof(uint64_t))
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(U));
        return BoxWord(ClassOf<U>(), bits);
    }
    else
        return BoxBytes(ClassOf<U>(), &value);
}

// The C++ `this` of a method's declaring class (or interface) for an object.
template <class C> inline C* SelfAs(System::Object* self)
{
    if (self == nullptr)
        ThrowNullReference();
    if constexpr (kIsManagedClass<C>)
    {
        // Most calls reach the declaring class itself; the class walk is for the rest.
        if (self->klass() != ClassOf<C>() && !IsInstance(self, ClassOf<C>()))
            ThrowTargetMismatch(self, ClassOf<C>());
        return static_cast<C*>(self);
    }
    else if constexpr (std::is_base_of_v<Interface, C>)
    {
        void* p = InterfacePointer(self, ClassOf<C>());
        if (p == nullptr)
            ThrowTargetMismatch(self, ClassOf<C>());
        return static_cast<C*>(p);
    }
    else
    {
        // A value type's method called on its box works on the boxed bytes.
        if (self->klass() != ClassOf<C>())
            ThrowTargetMismatch(self, ClassOf<C>());
        return reinterpret_cast<C*>(reinterpret_cast<char*>(self) + kObjectHeaderSize);
    }
}

// The method a boxed value runs for an interface method: the value type's own method
// of that name and signature; raises a target mismatch when the box's class does not
// implement the interface.
const MethodInfo* BoxedValueImplementation(const MethodInfo* interfaceMethod, System::Object* self);
// Whether a call of an interface method on `self` goes to a boxed value's own method.
inline bool IsBoxedValue(System::Object* self)
{
    return self != nullptr && self->klass()->isValueType;
}

template <class F> struct Thunk;

[[noreturn]] void RethrowManaged(System::Object* exception);

// Typed entries (see TypedEntry): each argument and result type as the entry passes it.
template <class T> struct TypedArgOf
{
    using U = std::remove_cvref_t<T>;
    using type = std::conditional_t<kIsRef<U>, System::Object*, U>;
};
template <> struct TypedArgOf<void>
{
    using type = void;
};
template <class T> using TypedArg = typename TypedArgOf<T>::type;
template <class T> inline constexpr bool kTypedPassable =
    !(std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>) &&
    !CustomType<std::remove_cvref_t<T>>::kCustom;
template <class R, class... A> inline constexpr bool kHasTypedEntry =
    (std::is_void_v<R> || kTypedPassable<R>) && (kTypedPassable<A> && ...);
template <class Sig> inline const void* TypedKeyOf()
{
    static const char key = 0;
    return &key;
}
// The key of a C++ signature's typed entry (null where there is none).
template <class Sig> struct TypedKeyT;
template <class R, class... A> struct TypedKeyT<R(A...)>
{
    static const void* Get()
    {
        if constexpr (kHasTypedEntry<R, A...>)
            return TypedKeyOf<TypedArg<R>(TypedArg<A>...)>();
        else
            return nullptr;
    }
};
template <class Sig> inline const void* TypedKey()
{
    return TypedKeyT<Sig>::Get();
}
template <class A> inline decltype(auto) FromTypedArg([[maybe_unused]] TypedArg<A> v, [[maybe_unused]] int index)
{
    using U = std::remove_cvref_t<A>;
    if constexpr (kIsRef<U>)
    {
#if OBJRT_CHECKS
        using X = typename IsRefT<U>::element;
        if (v != nullptr && !IsInstance(v, ClassOf<X>()))
            ThrowArgumentMismatch(v, ClassOf<X>(), index);
#endif
        return U::FromRaw(v);
    }
    else
        return v;
}
template <class R> inline TypedArg<R> ToTypedResult(R&& value)
{
    if constexpr (kIsRef<R>)
        return value.Raw();
    else
        return static_cast<R&&>(value);
}
// A C++ exception other than a managed one, raised as the invoker would report it.
[[noreturn]] inline void RethrowAsManaged()
{
    if (System::Object* converted = exceptions::FromCurrentException())
        RethrowManaged(converted);
    throw;
}

template <class R, class... A, std::size_t... I>
inline System::Object* CallStatic(R (*fn)(A...), void** args, std::index_sequence<I...>)
{
    if constexpr (std::is_void_v<R>)
    {
        fn(Arg<A>::Get(args[I], static_cast<int>(I))...);
        return nullptr;
    }
    else
        return ToObject<R>(fn(Arg<A>::Get(args[I], static_cast<int>(I))...));
}

template <class R, class... A, std::size_t... I>
inline void CallStaticInto(R (*fn)(A...), void** args, void* result, std::index_sequence<I...>)
{
    if constexpr (std::is_void_v<R>)
        fn(Arg<A>::Get(args[I], static_cast<int>(I))...);
    else
        StoreResult<R>(fn(Arg<A>::Get(args[I], static_cast<int>(I))...), result);
}

template <class R, class... A> struct Thunk<R (*)(A...)>
{
    using Fn = R (*)(A...);
    static TypedArg<R> Typed(const MethodInfo* m, System::Object*, TypedArg<A>... args)
    {
        return TypedCall(std::index_sequence_for<A...>{}, m, args...);
    }
    template <std::size_t... I>
    static TypedArg<R> TypedCall(std::index_sequence<I...>, const MethodInfo* m, TypedArg<A>... args)
    {
        try
        {
            Fn fn;
            std::memcpy(&fn, m->fn, sizeof fn);
            if constexpr (std::is_void_v<R>)
                fn(FromTypedArg<A>(args, static_cast<int>(I))...);
            else
                return ToTypedResult<R>(fn(FromTypedArg<A>(args, static_cast<int>(I))...));
        }
        catch (const ManagedException&)
        {
            throw;
        }
        catch (...)
        {
            RethrowAsManaged();
        }
    }
    static System::Object* Invoke(const MethodInfo* m, System::Object*, void** args, System::Object** exc)
    {
        StoreException(exc);
        try
        {
            if (sizeof...(A) > 0 && args == nullptr)
                ThrowMissingArguments(m);
            Fn fn;
            std::memcpy(&fn, m->fn, sizeof fn);
            return CallStatic(fn, args, std::index_sequence_for<A...>{});
        }
        catch (...)
        {
            if (exc != nullptr)
                *exc = exceptions::FromCurrentException();
            return nullptr;
        }
    }
    static void InvokeInto(const MethodInfo* m, System::Object*, void** args, void* result, System::Object** exc)
    {
        StoreException(exc);
        try
        {
            if (sizeof...(A) > 0 && args == nullptr)
                ThrowMissingArguments(m);
            Fn fn;
            std::memcpy(&fn, m->fn, sizeof fn);
            CallStaticInto(fn, args, result, std::index_sequence_for<A...>{});
        }
        catch (...)
        {
            if (exc != nullptr)
                *exc = exceptions::FromCurrentException();
        }
    }
};

template <class C, class F, class R, class... A, std::size_t... I>
inline System::Object* CallMember(C* obj, F fn, void** args, std::index_sequence<I...>)
{
    if constexpr (std::is_void_v<R>)
    {
        (obj->*fn)(Arg<A>::Get(args[I], static_cast<int>(I))...);
        return nullptr;
    }
    else
        return ToObject<R>((obj->*fn)(Arg<A>::Get(args[I], static_cast<int>(I))...));
}

template <class C, class F, class R, class... A, std::size_t... I>
inline void CallMemberInto(C* obj, F fn, void** args, void* result, std::index_sequence<I...>)
{
    if constexpr (std::is_void_v<R>)
        (obj->*fn)(Arg<A>::Get(args[I], static_cast<int>(I))...);
    else
        StoreResult<R>((obj->*fn)(Arg<A>::Get(args[I], static_cast<int>(I))...), result);
}

// The boxed entries (Invoke, InvokeInto) of a member function F called on an Obj that
// GetSelf finds in, and checks against, the call's target.
template <class Obj, Obj* (*GetSelf)(const MethodInfo*, System::Object*), class F, class R, class... A>
struct BoxedMemberEntries
{
    static System::Object* Invoke(const MethodInfo* m, System::Object* self, void** args, System::Object** exc)
    {
        StoreException(exc);
        try
        {
            if constexpr (std::is_base_of_v<Interface, Obj>)
                if (IsBoxedValue(self))
                {
                    const MethodInfo* impl = BoxedValueImplementation(m, self);
                    return impl->invoker(impl, self, args, exc);
                }
            Obj* obj = GetSelf(m, self);
            if (sizeof...(A) > 0 && args == nullptr)
                ThrowMissingArguments(m);
            F fn;
            std::memcpy(&fn, m->fn, sizeof fn);
            return CallMember<Obj, F, R, A...>(obj, fn, args, std::index_sequence_for<A...>{});
        }
        catch (...)
        {
            if (exc != nullptr)
                *exc = exceptions::FromCurrentException();
            return nullptr;
        }
    }
    static void InvokeInto(const MethodInfo* m, System::Object* self, void** args, void* result, System::Object** exc)
    {
        StoreException(exc);
        try
        {
            if constexpr (std::is_base_of_v<Interface, Obj>)
                if (IsBoxedValue(self))
                {
                    const MethodInfo* impl = BoxedValueImplementation(m, self);
                    impl->InvokeInto(self, args, result, exc);
                    return;
                }
            Obj* obj = GetSelf(m, self);
            if (sizeof...(A) > 0 && args == nullptr)
                ThrowMissingArguments(m);
            F fn;
            std::memcpy(&fn, m->fn, sizeof fn);
            CallMemberInto<Obj, F, R, A...>(obj, fn, args, result, std::index_sequence_for<A...>{});
        }
        catch (...)
        {
            if (exc != nullptr)
                *exc = exceptions::FromCurrentException();
        }
    }
};
template <class C> inline C* SelfOfClass(const MethodInfo*, System::Object* self) { return SelfAs<C>(self); }

template <class C, class F, class R, class... A> struct MemberThunk : BoxedMemberEntries<C, &SelfOfClass<C>, F, R, A...>
{
    static TypedArg<R> Typed(const MethodInfo* m, System::Object* self, TypedArg<A>... args)
    {
        return TypedCall(std::index_sequence_for<A...>{}, m, self, args...);
    }
    template <std::size_t... I>
    static TypedArg<R> TypedCall(std::index_sequence<I...>, const MethodInfo* m, System::Object* self, TypedArg<A>... args)
    {
        try
        {
            if constexpr (std::is_base_of_v<Interface, C>)
                if (IsBoxedValue(self))
                {
                    // Same signature, so the value type's typed entry takes the same arguments.
                    const MethodInfo* impl = BoxedValueImplementation(m, self);
                    if (impl->typedEntry == nullptr || impl->typedSig != m->typedSig)
                        ThrowTargetMismatch(self, ClassOf<C>());
                    using Entry = TypedArg<R> (*)(const MethodInfo*, System::Object*, TypedArg<A>...);
                    return reinterpret_cast<Entry>(impl->typedEntry)(impl, self, args...);
                }
            C* obj = SelfAs<C>(self);
            F fn;
            std::memcpy(&fn, m->fn, sizeof fn);
            if constexpr (std::is_void_v<R>)
                (obj->*fn)(FromTypedArg<A>(args, static_cast<int>(I))...);
            else
                return ToTypedResult<R>((obj->*fn)(FromTypedArg<A>(args, static_cast<int>(I))...));
        }
        catch (const ManagedException&)
        {
            throw;
        }
        catch (...)
        {
            RethrowAsManaged();
        }
    }
};
template <class R, class C, class... A>
struct Thunk<R (C::*)(A...)> : MemberThunk<C, R (C::*)(A...), R, A...> {};
template <class R, class C, class... A>
struct Thunk<R (C::*)(A...) const> : MemberThunk<C, R (C::*)(A...) const, R, A...> {};

// The target of a call of a method registered on its own managed class: the method's
// class is the C++ class's, so the check needs nothing of the C++ type.
inline System::Object* SelfOfMethodClass(const MethodInfo* m, System::Object* self)
{
    if (self == nullptr)
        ThrowNullReference();
    ClassInfo* k = m->klass;
    if (self->klass() != k && !IsInstance(self, k))
        ThrowTargetMismatch(self, k);
    return self;
}

// The boxed entries (Invoke, InvokeInto) of member functions that a managed class
// registers of its own: one body per signature for every class. The function is called
// through the member pointer as System::Object's (F), which has the same bytes, since a
// registered class's object starts at its System::Object (Build checks it), and reaches
// the same function, virtual or not, as a call through the class's own pointer would.
template <class F, class R, class... A>
struct ObjectMemberThunk : BoxedMemberEntries<System::Object, &SelfOfMethodClass, F, R, A...> {};
// The boxed entries of F registered by class T: shared where F is a member function of T
// itself and T a managed class, F's own thunk otherwise.
template <class T, class F> struct BoxedThunk : Thunk<F> {};
template <class T, class R, class... A>
    requires kIsManagedClass<T>
struct BoxedThunk<T, R (T::*)(A...)> : ObjectMemberThunk<R (System::Object::*)(A...), R, A...> {};
template <class T, class R, class... A>
    requires kIsManagedClass<T>
struct BoxedThunk<T, R (T::*)(A...) const> : ObjectMemberThunk<R (System::Object::*)(A...) const, R, A...> {};

// The type records of a signature: the result's, then one per parameter. A table per
// C++ signature, whatever class declares the method, of functions per type.
using TypeRecordFn = TypeRecord (*)();
template <class R, class... A>
inline constexpr TypeRecordFn kSignatureTypes[] = {&TypeRecordFor<R>, &TypeRecordFor<A>...};

template <class F> struct Signature;
template <class R, class... A> struct Signature<R (*)(A...)>
{
    static constexpr bool kStatic = true;
    static constexpr bool kTyped = kHasTypedEntry<R, A...>;
    static constexpr uint16_t kParamCount = sizeof...(A);
    static constexpr const TypeRecordFn* kTypes = kSignatureTypes<R, A...>;
    using Sig = R(A...);
};
template <class R, class C, class... A> struct Signature<R (C::*)(A...)>
{
    static constexpr bool kStatic = false;
    static constexpr bool kTyped = kHasTypedEntry<R, A...>;
    static constexpr uint16_t kParamCount = sizeof...(A);
    static constexpr const TypeRecordFn* kTypes = kSignatureTypes<R, A...>;
    using Sig = R(A...);
};
template <class R, class C, class... A> struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {};

// What registering a method of C++ type F on class T takes: its thunks and its signature's
// facts. Constant data, so that a registration compiles to one call of AddMethodFrom.
struct MethodFacts
{
    Invoker invoker;
    ValueInvoker valueInvoker;
    TypedEntry typedEntry;          // null where the signature has no typed entry
    const void* (*typedSig)();      // the typed entry's signature key (with a typed entry)
    const TypeRecordFn* types;      // kSignatureTypes of the signature
    uint16_t paramCount;
    bool isStatic;
};
template <class T, class F, bool = Signature<F>::kTyped> inline const MethodFacts kMethodFacts = {
    &BoxedThunk<T, F>::Invoke,
    &BoxedThunk<T, F>::InvokeInto,
    reinterpret_cast<TypedEntry>(&Thunk<F>::Typed),
    &TypedKey<typename Signature<F>::Sig>,
    Signature<F>::kTypes,
    Signature<F>::kParamCount,
    Signature<F>::kStatic,
};
template <class T, class F> inline const MethodFacts kMethodFacts<T, F, false> = {
    &BoxedThunk<T, F>::Invoke,
    &BoxedThunk<T, F>::InvokeInto,
    nullptr,
    nullptr,
    Signature<F>::kTypes,
    Signature<F>::kParamCount,
    Signature<F>::kStatic,
};

// Byte offset of a base-class subobject or data member, from the ABI's
// representation (no object needed, so abstract classes work too).
template <class T, class B> inline int32_t BaseOffset()
{
    // Pointer arithmetic on a stand-in address; GCC does not instrument upcasts.
    const uintptr_t fake = 0x10000;
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(static_cast<B*>(reinterpret_cast<T*>(fake))) - fake);
}
template <class T, class M> inline int32_t MemberOffset(M T::*member)
{
    static_assert(sizeof(member) == sizeof(std::ptrdiff_t), "data member pointers are offsets on this ABI");
    return static_cast<int32_t>(std::bit_cast<std::ptrdiff_t>(member));
}

// The direct entry of a `void ()` method of a managed class (see DirectEntry), read
// from the Itanium ABI's member-function pointer {function address or vtable offset
// + 1, this adjustment}: only for methods that need no adjustment of the object
// pointer, which is what a call through the pointer would do besides.
template <class F> inline uintptr_t DirectEntryOf(F) { return 0; }
template <class C, class P> inline uintptr_t DirectMemberEntry(P fn)
{
    if constexpr (!kIsManagedClass<C>)
        return 0;
    else
    {
        static_assert(sizeof(P) == 2 * sizeof(uintptr_t), "member-function pointers are {ptr, adj} on this ABI");
        uintptr_t words[2];
        std::memcpy(words, &fn, sizeof words);
        if (words[1] != 0 || BaseOffset<C, System::Object>() != 0)
            return 0;
        return words[0];
    }
}
template <class C> inline uintptr_t DirectEntryOf(void (C::*fn)()) { return DirectMemberEntry<C>(fn); }
template <class C> inline uintptr_t DirectEntryOf(void (C::*fn)() const) { return DirectMemberEntry<C>(fn); }

// Types that a call passes exactly as their typed-entry form: scalars, and references,
// which hold one pointer and are trivially copyable (so they travel in a register).
template <class T> consteval bool PassesAsTypedArg()
{
    if constexpr (std::is_reference_v<T> || std::is_const_v<T>)
        return false;
    else if constexpr (std::is_void_v<T> || std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, Bool> ||
                       std::is_same_v<T, void*>)
        return true;
    else if constexpr (kIsRef<T>)
        return std::is_trivially_copyable_v<T> && sizeof(T) == sizeof(void*);
    else
        return false;
}
template <class T> inline constexpr bool kPassesAsTypedArg = PassesAsTypedArg<T>();
template <class F> inline uintptr_t TypedDirectEntryOf(F) { return 0; }
template <class C, class R, class... A> inline uintptr_t TypedDirectEntryOf(R (C::*fn)(A...))
{
    if constexpr (kPassesAsTypedArg<R> && (kPassesAsTypedArg<A> && ...))
        return DirectMemberEntry<C>(fn);
    else
        return 0;
}
template <class C, class R, class... A> inline uintptr_t TypedDirectEntryOf(R (C::*fn)(A...) const)
{
    if constexpr (kPassesAsTypedArg<R> && (kPassesAsTypedArg<A> && ...))
        return DirectMemberEntry<C>(fn);
    else
        return 0;
}

// New object of a managed class: value-initialisation zero-fills and
// installs the vptrs, the allocator then sets the class.
void* AllocateInstance(ClassInfo* klass);
System::Object* FinishInstance(System::Object* obj, ClassInfo* klass);
template <class T> System::Object* Construct(ClassInfo* klass)
{
    void* p = AllocateInstance(klass);
    return FinishInstance(::new (p) T(), klass);
}
System::Object* NewBox(ClassInfo* klass);

template <class T> [[noreturn]] void ThrowAs(System::Object* exception)
{
    throw Thrown<T>(exception);
}

// Static registration record. Its size is a multiple of the alignment the compiler gives
// a static object of its size, so that records defined one after another leave no gap:
// the collector leaves a run of them out of its roots as one range (they hold no managed
// reference).
struct alignas(32) Registrar
{
    const char* image;
    const char* nameSpace;
    const char* name;
    ClassInfo** slot;
    void (*shell)(ClassInfo*);
    void (*build)(ClassInfo*, void (*body)());
    void (*body)();
    void (*defaultInit)(void*);   // default-initialises a T (0xCD check); null when not applicable
    uint32_t size;
    Registrar* next;
    Registrar(const char* image, const char* nameSpace, const char* name, ClassInfo** slot, void (*shell)(ClassInfo*),
              void (*build)(ClassInfo*, void (*)()), void (*body)(), void (*defaultInit)(void*), uint32_t size);
    Registrar(const Registrar&) = delete;
    Registrar& operator=(const Registrar&) = delete;
};
// Builds and links one class now (generic instances made on first use).
ClassInfo* RegisterNow(const Registrar& r);
void AddMethod(ClassInfo* k, MethodInfo* m);
void AddField(ClassInfo* k, FieldInfo* f);
void AddInterface(ClassInfo* k, ClassInfo* iface, int32_t offset);

// The builder's out-of-line halves: each makes the record from the facts its template
// picked and adds it to the class.
// A method named `prefix` + `name` (prefix may be null), its parameters "arg0", "arg1", ...;
// `fn` is the C++ function pointer's `fnSize` bytes.
MethodInfo* AddMethodFrom(ClassInfo* k, const char* prefix, const char* name, uint16_t methodAttrs,
                          const MethodFacts& facts, const void* fn, std::size_t fnSize, uintptr_t direct,
                          uintptr_t typedDirect);
FieldInfo* AddFieldFrom(ClassInfo* k, const char* name, TypeRecordFn type, int32_t offset, uint16_t fieldAttrs);
// A property over accessors already added (either may be null).
PropertyInfo* AddPropertyFrom(ClassInfo* k, const char* name, MethodInfo* getter, MethodInfo* setter);
// A custom attribute of class `attrClass()` made by `factory`, on `list` (null: the
// builder has no field, method or property yet, a registration error).
void AddAttributeFrom(ClassInfo* k, std::vector<AttributeEntry>* list, ClassInfo* (*attrClass)(),
                      System::Object* (*factory)());

template <class A> System::Object* DefaultAttributeFactory()
{
    return objrt::New<A>().Raw();
}
template <class A, class F> System::Object* LambdaAttributeFactory()
{
    return Ref<A>(F{}()).Raw();
}
}

template <class T> class ClassBuilder
{
public:
    explicit ClassBuilder(ClassInfo* k) : m_Class(k) {}
    ClassInfo* Class() const { return m_Class; }

    // An instance field (member of T or of a base).
    template <class M, class C>
    [[gnu::always_inline]] ClassBuilder& Field(const char* name, M C::*member, uint16_t fieldAttrs = attrs::Public)
    {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "field of another class");
        M T::*m = member;
        int32_t offset = detail::MemberOffset<T, M>(m);
        if constexpr (!kIsManagedClass<T>)
            offset += static_cast<int32_t>(kObjectHeaderSize);   // value types: offset in the boxed instance
        AddField(name, &detail::TypeRecordFor<M>, offset, fieldAttrs);
        return *this;
    }
    // A static field in the class's statics block.
    template <class M, class S>
    [[gnu::always_inline]] ClassBuilder& StaticField(const char* name, M S::*member,
                                                     uint16_t fieldAttrs = attrs::Public)
    {
        static_assert(std::is_same_v<S, typename T::Statics>, "static fields live in T::Statics");
        StaticsSlot& slot = StaticsSlotOf<T>();
        m_Class->statics.size = slot.size;
        m_Class->statics.init = slot.init;
        m_Class->statics.slot = &slot;
        AddField(name, &detail::TypeRecordFor<M>, detail::MemberOffset<S, M>(member),
                 static_cast<uint16_t>(fieldAttrs | attrs::Static));
        return *this;
    }
    // Uses the statics block without registering fields (class initialiser only).
    ClassBuilder& Statics()
    {
        StaticsSlot& slot = StaticsSlotOf<T>();
        m_Class->statics = StaticsInfo{slot.size, slot.init, &slot};
        return *this;
    }
    // A literal (const) field.
    template <class V>
    [[gnu::always_inline]] ClassBuilder& Const(const char* name, V value, uint16_t fieldAttrs = attrs::Public)
    {
        FieldInfo* f = AddField(name, &detail::TypeRecordFor<V>, 0,
                                static_cast<uint16_t>(fieldAttrs | attrs::Static | attrs::Literal));
        f->literal = static_cast<int64_t>(value);
        return *this;
    }

    // A method; `fn` is a member-function pointer or, for static methods, a function pointer.
    template <class F>
    [[gnu::always_inline]] ClassBuilder& Method(const char* name, F fn, uint16_t methodAttrs = attrs::Public)
    {
        static_assert(!std::is_function_v<F>);
        return AddMethodImpl(name, fn, methodAttrs);
    }
    // Overload selection: c.Method<void(float)>("Kill", &T::Kill).
    template <class Sig, class C = T>
    [[gnu::always_inline]] ClassBuilder& Method(const char* name, Sig C::*fn, uint16_t methodAttrs = attrs::Public)
        requires(std::is_function_v<Sig> && std::is_class_v<C>)
    {
        return AddMethodImpl(name, fn, methodAttrs);
    }
    template <class Sig>
    [[gnu::always_inline]] ClassBuilder& Method(const char* name, Sig* fn, uint16_t methodAttrs = attrs::Public)
        requires std::is_function_v<Sig>
    {
        return AddMethodImpl(name, fn, methodAttrs);
    }
    // The managed constructor ".ctor".
    template <class F> [[gnu::always_inline]] ClassBuilder& Ctor(F fn, uint16_t methodAttrs = attrs::Public)
    {
        return AddMethodImpl(".ctor", fn, static_cast<uint16_t>(methodAttrs | attrs::SpecialName | 0x1000));
    }
    template <class Sig, class C = T>
    [[gnu::always_inline]] ClassBuilder& Ctor(Sig C::*fn, uint16_t methodAttrs = attrs::Public)
        requires(std::is_function_v<Sig> && std::is_class_v<C>)
    {
        return AddMethodImpl(".ctor", fn, static_cast<uint16_t>(methodAttrs | attrs::SpecialName | 0x1000));
    }
    // A property with its accessors get_Name / set_Name (either may be nullptr).
    template <class G, class S>
    [[gnu::always_inline]] ClassBuilder& Property(const char* name, G getter, S setter,
                                                  uint16_t methodAttrs = attrs::Public)
    {
        const uint16_t accessorAttrs = static_cast<uint16_t>(methodAttrs | attrs::SpecialName);
        MethodInfo* get = nullptr;
        MethodInfo* set = nullptr;
        if constexpr (!std::is_null_pointer_v<G>)
            get = AddMethodOf("get_", name, getter, accessorAttrs);
        if constexpr (!std::is_null_pointer_v<S>)
            set = AddMethodOf("set_", name, setter, accessorAttrs);
        m_LastAttributes = &detail::AddPropertyFrom(m_Class, name, get, set)->attributes;
        return *this;
    }

    template <class I> ClassBuilder& Implements()
    {
        static_assert(std::is_base_of_v<objrt::Interface, I>, "not a managed interface");
        if constexpr (kIsManagedClass<T> || std::is_base_of_v<objrt::Interface, T>)
        {
            static_assert(std::is_base_of_v<I, T>, "the C++ class must derive from the interface");
            static_assert(detail::kIsPlainBase<T, I>,
                          "interfaces are implemented by public, non-virtual inheritance, once");
            detail::AddInterface(m_Class, ClassOf<I>(), detail::BaseOffset<T, I>());
        }
        else
        {
            // A value type stays a plain struct (an interface base would give it a vtable):
            // its boxes implement the interface through the methods the value type
            // registers with the interface's names and signatures.
            static_assert(!std::is_enum_v<T>, "enums implement no interfaces");
            detail::AddInterface(m_Class, ClassOf<I>(), kBoxedValueInterface);
        }
        return *this;
    }

    // A custom attribute on the last field, method or property (ClassAttr: on the class).
    template <class A> [[gnu::always_inline]] ClassBuilder& Attr()
    {
        return AddAttr(m_LastAttributes, &ClassOf<A>, &detail::DefaultAttributeFactory<A>);
    }
    template <class A, class F> [[gnu::always_inline]] ClassBuilder& Attr(F)
    {
        return AddAttr(m_LastAttributes, &ClassOf<A>, &detail::LambdaAttributeFactory<A, F>);
    }
    template <class A> [[gnu::always_inline]] ClassBuilder& ClassAttr()
    {
        return AddAttr(&m_Class->attributes, &ClassOf<A>, &detail::DefaultAttributeFactory<A>);
    }
    template <class A, class F> [[gnu::always_inline]] ClassBuilder& ClassAttr(F)
    {
        return AddAttr(&m_Class->attributes, &ClassOf<A>, &detail::LambdaAttributeFactory<A, F>);
    }

    ClassBuilder& Serializable() { m_Class->typeAttrs |= typeattrs::Serializable; return *this; }
    ClassBuilder& Abstract() { m_Class->typeAttrs |= typeattrs::Abstract; return *this; }
    ClassBuilder& Sealed() { m_Class->typeAttrs |= typeattrs::Sealed; return *this; }
    ClassBuilder& Interface()
    {
        m_Class->isInterface = true;
        m_Class->typeAttrs |= typeattrs::Interface | typeattrs::Abstract;
        return *this;
    }
    template <class Outer> ClassBuilder& Nested()
    {
        m_Class->declaringClass = ClassOf<Outer>();
        m_Class->nameSpace.clear();
        m_Class->typeAttrs = (m_Class->typeAttrs & ~typeattrs::Public) | typeattrs::NestedPublic;
        return *this;
    }
    // The class's Finalize override runs (on demand) once its object is unreachable.
    ClassBuilder& Finalizer() { m_Class->hasFinalizer = true; return *this; }
    // A generic definition with that many type parameters ("List`1").
    ClassBuilder& GenericDefinition(int parameterCount)
    {
        m_Class->isGenericDef = true;
        m_Class->genericParamCount = parameterCount;
        return *this;
    }
    // This C++ class is an instance of a registered generic definition.
    ClassBuilder& GenericInstanceOf(ClassInfo* definition, std::vector<TypeRecord> arguments)
    {
        m_Class->isGenericInst = true;
        m_Class->genericDef = definition;
        m_Class->genericArgs = std::move(arguments);
        m_Class->kind = ElementType::GenericInst;
        return *this;
    }
    ClassBuilder& Enum(std::initializer_list<EnumValue> values)
    {
        m_Class->enumValues.assign(values.begin(), values.end());
        return *this;
    }

private:
    // The builder's templates only pick what depends on the C++ types (the thunks, the
    // signature's type records, the function's bytes and direct entries) and leave
    // making the records to the runtime's out-of-line functions, so that each
    // registration compiles to a call with constant arguments.
    template <class F>
    [[gnu::always_inline]] MethodInfo* AddMethodOf(const char* prefix, const char* name, F fn, uint16_t methodAttrs)
    {
        static_assert(sizeof(F) <= sizeof(MethodInfo::fn));
        uintptr_t typedDirect = 0;
        if constexpr (detail::Signature<F>::kTyped)
            typedDirect = detail::TypedDirectEntryOf(fn);
        return detail::AddMethodFrom(m_Class, prefix, name, methodAttrs, detail::kMethodFacts<T, F>, &fn, sizeof fn,
                                     detail::DirectEntryOf(fn), typedDirect);
    }
    template <class F>
    [[gnu::always_inline]] ClassBuilder& AddMethodImpl(const char* name, F fn, uint16_t methodAttrs)
    {
        m_LastAttributes = &AddMethodOf(nullptr, name, fn, methodAttrs)->attributes;
        return *this;
    }
    [[gnu::always_inline]] FieldInfo* AddField(const char* name, detail::TypeRecordFn type, int32_t offset,
                                               uint16_t fieldAttrs)
    {
        FieldInfo* f = detail::AddFieldFrom(m_Class, name, type, offset, fieldAttrs);
        m_LastAttributes = &f->attributes;
        return f;
    }
    [[gnu::always_inline]] ClassBuilder& AddAttr(std::vector<AttributeEntry>* list, ClassInfo* (*attrClass)(),
                                                 System::Object* (*factory)())
    {
        detail::AddAttributeFrom(m_Class, list, attrClass, factory);
        return *this;
    }

    ClassInfo* m_Class;
    std::vector<AttributeEntry>* m_LastAttributes = nullptr;
};

namespace detail
{
template <class T> constexpr ElementType PrimitiveKind()
{
    if constexpr (std::is_same_v<T, Bool>) return ElementType::Boolean;
    else if constexpr (std::is_same_v<T, char16_t>) return ElementType::Char;
    else if constexpr (std::is_same_v<T, int8_t>) return ElementType::I1;
    else if constexpr (std::is_same_v<T, uint8_t>) return ElementType::U1;
    else if constexpr (std::is_same_v<T, int16_t>) return ElementType::I2;
    else if constexpr (std::is_same_v<T, uint16_t>) return ElementType::U2;
    else if constexpr (std::is_same_v<T, int32_t>) return ElementType::I4;
    else if constexpr (std::is_same_v<T, uint32_t>) return ElementType::U4;
    else if constexpr (std::is_same_v<T, int64_t>) return ElementType::I8;
    else if constexpr (std::is_same_v<T, uint64_t>) return ElementType::U8;
    else if constexpr (std::is_same_v<T, float>) return ElementType::R4;
    else if constexpr (std::is_same_v<T, double>) return ElementType::R8;
    else if constexpr (std::is_same_v<T, void*>) return ElementType::I;
    else return ElementType::End;
}

template <class T> inline void Shell(ClassInfo* k)
{
    k->cppTypeName = Demangle(typeid(T).name());
    if constexpr (kIsManagedClass<T>)
    {
        k->kind = std::is_same_v<T, System::Object>   ? ElementType::Object
                  : std::is_same_v<T, System::String> ? ElementType::String
                                                      : ElementType::Class;
        k->pointerFree = std::is_same_v<T, System::String>;
        k->instanceSize = static_cast<int32_t>(sizeof(T));
        k->align = static_cast<int32_t>(alignof(T));
        k->valueSize = static_cast<int32_t>(sizeof(void*));
        if constexpr (std::is_abstract_v<T>)
            k->typeAttrs |= typeattrs::Abstract;
        if constexpr (std::is_base_of_v<System::Exception, T>)
            k->isException = true;
    }
    else if constexpr (std::is_base_of_v<objrt::Interface, T>)
    {
        k->kind = ElementType::Class;
        k->isInterface = true;
        k->typeAttrs |= typeattrs::Interface | typeattrs::Abstract;
        k->valueSize = static_cast<int32_t>(sizeof(void*));
    }
    else
    {
        // A value type is Serializable only when its registration says so
        // (`Serializable()`); the built-in primitives are, as in the class library.
        k->isValueType = true;
        k->kind = ElementType::ValueType;
        k->typeAttrs |= typeattrs::Sealed;
        k->instanceSize = static_cast<int32_t>(kObjectHeaderSize + sizeof(T));
        k->valueSize = static_cast<int32_t>(sizeof(T));
        k->align = static_cast<int32_t>(alignof(T));
        if constexpr (std::is_same_v<T, System::Void>)
        {
            k->kind = ElementType::Void;
            k->valueSize = -1;
        }
        else if constexpr (std::is_enum_v<T>)
        {
            k->isEnum = true;
            k->pointerFree = true;
        }
        else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, Bool> || std::is_same_v<T, void*>)
        {
            k->isPrimitive = true;
            k->pointerFree = true;
            k->kind = PrimitiveKind<T>();
            k->typeAttrs |= typeattrs::Serializable;
        }
    }
}

ClassInfo* ValueTypeClass();
ClassInfo* EnumClass();
// Marks a registered value type pointer-free (its boxes and arrays allocated unscanned)
// when its registered fields hold no reference and leave no pointer-sized slot of the
// value uncovered, where a member left out of the registration could hold one.
void SetPointerFreeFromFields(ClassInfo* k);

template <class T, class Body> inline void Build(ClassInfo* k, void (*body)())
{
    if constexpr (kIsManagedClass<T>)
    {
        using B = typename T::Base;
        if constexpr (!std::is_void_v<B>)
        {
            k->parent = ClassOf<B>();
            if (BaseOffset<T, B>() != 0)
                RegistrationError("%s: the managed base class must come first in the C++ base list", k->Name());
        }
        if (BaseOffset<T, System::Object>() != 0)
            RegistrationError("%s: System::Object must be at the object start", k->Name());
        if constexpr (!std::is_abstract_v<T>)
            k->newRaw = &Construct<T>;
        if constexpr (std::is_base_of_v<System::Exception, T>)
            k->thrower = &ThrowAs<T>;
    }
    else if constexpr (!std::is_base_of_v<objrt::Interface, T>)
    {
        if constexpr (std::is_enum_v<T>)
        {
            k->parent = EnumClass();
            k->elementClass = ClassOf<std::underlying_type_t<T>>();
        }
        else
            k->parent = ValueTypeClass();
        k->newRaw = &NewBox;
    }
    ClassBuilder<T> builder(k);
    reinterpret_cast<Body>(body)(builder);
    if constexpr (!kIsManagedClass<T> && !std::is_base_of_v<objrt::Interface, T> && !std::is_enum_v<T>)
        SetPointerFreeFromFields(k);
}

template <class T> inline void DefaultInit(void* p)
{
    ::new (p) T;
}

// The invariants of every registered type, checked at compile time.
template <class T> consteval bool CheckRegisteredType()
{
    if constexpr (kIsManagedClass<T>)
    {
        static_assert(std::is_trivially_destructible_v<T>,
                      "managed classes are never destroyed: no destructor and no members with one (std::string, "
                      "std::vector, ...); resources are released by a registered finalizer");
        static_assert(kIsPlainBase<T, System::Object>,
                      "managed classes derive from System::Object publicly, once and without virtual inheritance");
        if constexpr (!std::is_same_v<T, System::Object>)
            static_assert(kIsPlainBase<T, typename T::Base>,
                          "a managed class's Base is a public, non-virtual base class of it");
    }
    else if constexpr (std::is_base_of_v<objrt::Interface, T>)
    {
        static_assert(std::is_trivially_destructible_v<T>, "managed interfaces have no destructor and no data");
    }
    else
    {
        // Value types, enums and primitives.
        static_assert(!requires { typename T::Base; } && !std::is_polymorphic_v<T>,
                      "a managed class must derive from System::Object (an interface from objrt::Interface)");
        static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                      "managed value types are plain structs: trivially copyable and destructible");
    }
    return true;
}

template <class T>
inline Registrar MakeRegistrar(const char* image, const char* nameSpace, const char* name, void (*body)(ClassBuilder<T>&))
{
    static_assert(CheckRegisteredType<T>());
    using Body = void (*)(ClassBuilder<T>&);
    void (*defaultInit)(void*) = nullptr;
    uint32_t size = 0;
    if constexpr (kIsManagedClass<T> && !std::is_abstract_v<T>)
    {
        defaultInit = &DefaultInit<T>;
        size = sizeof(T);
    }
    return Registrar(image, nameSpace, name, &ClassSlot<T>::klass, &Shell<T>, &Build<T, Body>,
                     reinterpret_cast<void (*)()>(body), defaultInit, size);
}

// Checks a class for constructors that write fields (default member
// initialisers, members with constructors): default-initialises a T over
// 0xCD bytes; returns the first offset outside the vptr slots changed to
// anything but zero (what a new object holds anyway), or -1.
int32_t FirstWrittenByte(void (*defaultInit)(void*), uint32_t size, const ClassInfo* klass);
}
}

#define OBJRT_CAT_I(a, b) a##b
#define OBJRT_CAT(a, b) OBJRT_CAT_I(a, b)
// A class's registration body runs only when its image loads: it is compiled as cold code
// (for size, its calls inlined little), which takes a tenth off compiling the managed
// libraries and leaves the thunks it registers as they are.
#define OBJRT_REGISTER_IN_I(image, T, NS, NAME, id)                                                              \
    [[gnu::cold]] static void OBJRT_CAT(objrt_register_body_, id)(::objrt::ClassBuilder<T> & c);                \
    static ::objrt::detail::Registrar OBJRT_CAT(objrt_registrar_, id) =                                         \
        ::objrt::detail::MakeRegistrar<T>(image, NS, NAME, &OBJRT_CAT(objrt_register_body_, id));              \
    static void OBJRT_CAT(objrt_register_body_, id)([[maybe_unused]] ::objrt::ClassBuilder<T> & c)
// Registers T under (namespace, name) in the image given explicitly.
#define OBJRT_REGISTER_IN(image, T, NS, NAME) OBJRT_REGISTER_IN_I(image, T, NS, NAME, __COUNTER__)
// Registers T in the module's image (OBJRT_IMAGE).
#define OBJRT_REGISTER(T, NS, NAME) OBJRT_REGISTER_IN(OBJRT_IMAGE, T, NS, NAME)
