// Equality, hashing and ordering of values by class, and boxing helpers.
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <cstring>
#include <mutex>

#include "objrt/box.h"
#include "objrt/register.h"
#include "objrt/exceptions.h"
#include "objrt/interfaces.h"
#include "objrt/string.h"
#include "objrt/text.h"
#include "objrt/valueops.h"

namespace objrt
{
namespace detail
{
// Supplies each class with a table of hash, equality and ordering functions that work on untyped
// pointers to values, and uses these tables to box and unbox. OpsOf builds a table on first use,
// caches it on the class and returns the cached one afterwards; SetValueOps installs a caller's
// functions instead. For a reference class the pointers lead to a slot holding the object pointer,
// for a value type to the value's own bytes. One mutex serialises the building and replacing of
// tables, while lookups of a cached table take no lock.
bool FillTimeValueOps(ClassInfo* k, ValueOps* ops);
}

namespace
{
// Up to 4 bytes the value is its own hash, so a uint32_t of 0xFFFFFFFF gives -1. Wider values fold
// the high half into the low: 0x100000002 gives 1 ^ 2 = 3.
template <class T> int32_t HashInt(const void* p)
{
    T v;
    // Copying out with memcpy keeps the read valid for an address that isn't aligned for T; the
    // other typed readers here do the same.
    std::memcpy(&v, p, sizeof v);
    if constexpr (sizeof(T) <= 4)
        return static_cast<int32_t>(v);
    else
    {
        uint64_t u = static_cast<uint64_t>(v);
        return static_cast<int32_t>(u ^ (u >> 32));
    }
}
template <class T> bool EqualsInt(const void* a, const void* b)
{
    T x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y;
}
// Returns -1, 0 or 1 from comparisons rather than a subtraction, which could overflow: INT32_MIN
// against 1 gives -1.
template <class T> int32_t CompareNum(const void* a, const void* b)
{
    T x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    if constexpr (std::is_floating_point_v<T>)
    {
        // NaN sorts first and equals itself, as the managed comparers define it.
        if (std::isnan(x))
            return std::isnan(y) ? 0 : -1;
        // x is known to be a number here, so a NaN on the right sorts before it. Without the two
        // NaN tests, the last line would return 0 for NaN against any number, and sorting would
        // lose a consistent order.
        if (std::isnan(y))
            return 1;
    }
    return x < y ? -1 : (y < x ? 1 : 0);
}
template <class T> bool EqualsFloat(const void* a, const void* b)
{
    T x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    // The second half is needed because NaN == NaN is false; with it, equality agrees with
    // CompareNum, which returns 0 for two NaNs.
    return x == y || (std::isnan(x) && std::isnan(y));
}
template <class T> int32_t HashFloat(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    // The two zeros differ in their sign bit, so hashing the bits would give equal values
    // different hashes.
    if (v == 0)
        return 0;   // 0.0 and -0.0 are equal
    if constexpr (sizeof(T) == 4)
    {
        int32_t bits;
        std::memcpy(&bits, &v, 4);
        return bits;
    }
    else
    {
        int64_t bits;
        std::memcpy(&bits, &v, 8);
        return static_cast<int32_t>(bits ^ (bits >> 32));
    }
}
// Any nonzero byte counts as true, so 1 and 2 are equal; HashBool maps both to 1 to match.
bool EqualsBool(const void* a, const void* b)
{
    return (*static_cast<const uint8_t*>(a) != 0) == (*static_cast<const uint8_t*>(b) != 0);
}
int32_t HashBool(const void* p)
{
    return *static_cast<const uint8_t*>(p) != 0 ? 1 : 0;
}
int32_t CompareBool(const void* a, const void* b)
{
    return HashBool(a) - HashBool(b);
}

// Takes the address of a slot, not the object itself; the result is null when the slot is empty.
System::Object* LoadRef(const void* p)
{
    System::Object* o;
    std::memcpy(&o, p, sizeof o);
    return o;
}

int32_t HashString(const void* p)
{
    System::Object* o = LoadRef(p);
    return o ? static_cast<System::String*>(o)->Hash() : 0;
}
bool EqualsString(const void* a, const void* b)
{
    return detail::StringEquals(static_cast<System::String*>(LoadRef(a)), static_cast<System::String*>(LoadRef(b)));
}
int32_t CompareString(const void* a, const void* b)
{
    return text::CompareCulture(static_cast<System::String*>(LoadRef(a)), static_cast<System::String*>(LoadRef(b)));
}

// A null reference hashes to 0; otherwise the object's own GetHashCode decides, as its Equals does
// in EqualsObject.
int32_t HashObject(const void* p)
{
    System::Object* o = LoadRef(p);
    return o ? o->GetHashCode() : 0;
}
bool EqualsObject(const void* a, const void* b)
{
    System::Object* x = LoadRef(a);
    System::Object* y = LoadRef(b);
    if (x == y)
        return true;
    // Past the identity test at most one side is null, so this also guarantees that x can receive
    // the Equals call.
    if (x == nullptr || y == nullptr)
        return false;
    return x->Equals(Ref<System::Object>(y));
}

// Throws an InvalidOperationException that carries the ArgumentException as its inner exception.
// Since it never returns, CompareObject and CompareUnordered can end with this call and no return
// value.
[[noreturn]] void ThrowCannotCompare()
{
    Ref<System::Exception> inner = Ref<System::Exception>::FromRaw(System::ArgumentException::StaticClass()->NewRaw());
    inner->_message = String::NewUtf8("At least one object must implement IComparable.");
    Ref<System::Exception> e = Ref<System::Exception>::FromRaw(System::InvalidOperationException::StaticClass()->NewRaw());
    e->_message = String::NewUtf8("Failed to compare two elements in the array.");
    e->_innerException = inner;
    Throw(e);
}

// Tries the cheapest answers first: identity, then null before everything else, then two strings,
// then two boxed values of one class, and last the left object's IComparable. Only x is asked, so
// y's own implementation plays no part.
int32_t CompareObject(const void* a, const void* b)
{
    System::Object* x = LoadRef(a);
    System::Object* y = LoadRef(b);
    if (x == y)
        return 0;
    if (x == nullptr)
        return -1;
    if (y == nullptr)
        return 1;
    ClassInfo* kx = x->klass();
    if (kx == String::StaticClass() && y->klass() == kx)
        return CompareString(a, b);
    // Boxed values of the same class compare by their own order.
    if (kx->isValueType && kx == y->klass())
    {
        // A table set through SetValueOps may have no compare function; the values then fall
        // through to IComparable.
        const ValueOps* ops = OpsOf(kx);
        if (ops->compare != nullptr)
            return ops->compare(static_cast<BoxedObject*>(x)->Payload(), static_cast<BoxedObject*>(y)->Payload());
    }
    if (void* c = detail::InterfacePointer(x, ClassOf<System::IComparable>()))
        return static_cast<System::IComparable*>(c)->CompareTo(Ref<System::Object>(y));
    ThrowCannotCompare();
}

// FNV-1a: each byte is xored in before the multiplication, which wraps modulo 2^32, so the order
// of the bytes affects the result.
uint32_t HashBytes(const void* p, int32_t n)
{
    const auto* b = static_cast<const unsigned char*>(p);
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 16777619u;
    return h;
}

// Allocated once and never destroyed, so it stays usable during static destruction.
std::mutex& OpsMutex()
{
    static auto* m = new std::mutex();
    return *m;
}

// Other value types compare by their bytes: one instantiation per size.
template <int N> int32_t HashN(const void* p)
{
    return static_cast<int32_t>(HashBytes(p, N));
}
template <int N> bool EqualsN(const void* a, const void* b)
{
    return std::memcmp(a, b, N) == 0;
}
int32_t CompareUnordered(const void*, const void*)
{
    ThrowCannotCompare();
}

struct BytewiseOps
{
    int32_t (*hash)(const void*);
    bool (*equals)(const void*, const void*);
};
// Value structs of 1 to 256 bytes.
template <std::size_t... I> constexpr auto MakeBytewise(std::index_sequence<I...>)
{
    return std::array<BytewiseOps, sizeof...(I)>{BytewiseOps{&HashN<static_cast<int>(I) + 1>, &EqualsN<static_cast<int>(I) + 1>}...};
}
}

// Double-checked: the acquire load pairs with the release stores, so a thread that sees the
// pointer also sees a filled table. The second look, under the mutex, catches a table stored while
// this thread waited; relaxed is enough there because the mutex gives the ordering.
const ValueOps* OpsOf(ClassInfo* klass)
{
    if (const void* cached = klass->valueOps.load(std::memory_order_acquire))
        return static_cast<const ValueOps*>(cached);
    std::lock_guard<std::mutex> lock(OpsMutex());
    if (const void* cached = klass->valueOps.load(std::memory_order_relaxed))
        return static_cast<const ValueOps*>(cached);
    auto* ops = new ValueOps{klass, ValueSizeOf(klass), !klass->isValueType, nullptr, nullptr, nullptr};
    // An enum uses the functions of its underlying type, so one based on int32 hashes and sorts as
    // an int32_t.
    const ClassInfo* prim = klass->isEnum ? klass->elementClass : klass;
    if (!klass->isValueType)
    {
        if (klass == String::StaticClass())
            *ops = ValueOps{klass, ops->size, true, &HashString, &EqualsString, &CompareString};
        else
            *ops = ValueOps{klass, ops->size, true, &HashObject, &EqualsObject, &CompareObject};
    }
    else if (prim && prim->isPrimitive)
    {
        switch (prim->kind)
        {
        case ElementType::Boolean: ops->hash = &HashBool; ops->equals = &EqualsBool; ops->compare = &CompareBool; break;
        case ElementType::Char: ops->hash = &HashInt<uint16_t>; ops->equals = &EqualsInt<uint16_t>; ops->compare = &CompareNum<uint16_t>; break;
        case ElementType::I1: ops->hash = &HashInt<int8_t>; ops->equals = &EqualsInt<int8_t>; ops->compare = &CompareNum<int8_t>; break;
        case ElementType::U1: ops->hash = &HashInt<uint8_t>; ops->equals = &EqualsInt<uint8_t>; ops->compare = &CompareNum<uint8_t>; break;
        case ElementType::I2: ops->hash = &HashInt<int16_t>; ops->equals = &EqualsInt<int16_t>; ops->compare = &CompareNum<int16_t>; break;
        case ElementType::U2: ops->hash = &HashInt<uint16_t>; ops->equals = &EqualsInt<uint16_t>; ops->compare = &CompareNum<uint16_t>; break;
        case ElementType::I4: ops->hash = &HashInt<int32_t>; ops->equals = &EqualsInt<int32_t>; ops->compare = &CompareNum<int32_t>; break;
        case ElementType::U4: ops->hash = &HashInt<uint32_t>; ops->equals = &EqualsInt<uint32_t>; ops->compare = &CompareNum<uint32_t>; break;
        case ElementType::I8: ops->hash = &HashInt<int64_t>; ops->equals = &EqualsInt<int64_t>; ops->compare = &CompareNum<int64_t>; break;
        case ElementType::U8: ops->hash = &HashInt<uint64_t>; ops->equals = &EqualsInt<uint64_t>; ops->compare = &CompareNum<uint64_t>; break;
        case ElementType::I: ops->hash = &HashInt<uint64_t>; ops->equals = &EqualsInt<uint64_t>; ops->compare = &CompareNum<uint64_t>; break;
        case ElementType::R4: ops->hash = &HashFloat<float>; ops->equals = &EqualsFloat<float>; ops->compare = &CompareNum<float>; break;
        case ElementType::R8: ops->hash = &HashFloat<double>; ops->equals = &EqualsFloat<double>; ops->compare = &CompareNum<double>; break;
        // Kinds not listed leave hash null, which sends the class on to the fallbacks below.
        default: break;
        }
    }
    // Runs with OpsMutex held, and that mutex isn't recursive: calling OpsOf on an uncached class,
    // or SetValueOps, from in there would deadlock. The result is ignored; a hash that is still
    // null is what selects the bytewise functions.
    if (ops->hash == nullptr && klass->isValueType && !klass->isEnum)
        detail::FillTimeValueOps(klass, ops);
    if (ops->hash == nullptr)
    {
        // Other value types: by their bytes; unordered.
        static constexpr auto table = MakeBytewise(std::make_index_sequence<256>{});
        const int32_t n = ops->size;
        if (n < 1 || n > static_cast<int32_t>(table.size()))
            detail::RegistrationError("%s: value type too large for the default comparers", klass->FullName().c_str());
        // A 12-byte struct, for example, takes entry 11, which holds HashN<12> and EqualsN<12>.
        ops->hash = table[static_cast<std::size_t>(n - 1)].hash;
        ops->equals = table[static_cast<std::size_t>(n - 1)].equals;
        ops->compare = &CompareUnordered;
    }
    // Must stay last: once stored, other threads use the table without a lock.
    klass->valueOps.store(ops, std::memory_order_release);
    return ops;
}

// Replaces whatever table the class had. The earlier one is neither changed nor freed, so pointers
// already returned by OpsOf stay valid but keep the old functions.
void SetValueOps(ClassInfo* klass, int32_t (*hash)(const void*), bool (*equals)(const void*, const void*),
                 int32_t (*compare)(const void*, const void*))
{
    std::lock_guard<std::mutex> lock(OpsMutex());
    auto* ops = new ValueOps{klass, ValueSizeOf(klass), !klass->isValueType, hash, equals, compare};
    klass->valueOps.store(ops, std::memory_order_release);
}

// A reference is returned as it is, possibly null; only value types get a new box.
System::Object* BoxValue(const ValueOps* ops, const void* value)
{
    if (ops->isRef)
        return LoadRef(value);
    return BoxBytes(ops->klass, value);
}

// The reverse of BoxValue: out must have room for an object pointer when isRef is set, otherwise
// for ops->size bytes. On a class mismatch it throws before writing to out.
void UnboxValue(const ValueOps* ops, System::Object* obj, void* out, const char* paramName)
{
    if (ops->isRef)
    {
        if (obj != nullptr && !obj->klass()->IsSubclassOf(ops->klass))
        {
            std::string m = "The value \"" + obj->klass()->FullName() + "\" is not of type \"" + ops->klass->FullName() +
                            "\" and cannot be used in this generic collection.\nParameter name: " + paramName;
            ThrowArgument(m.c_str());
        }
        std::memcpy(out, &obj, sizeof obj);
        return;
    }
    if (obj == nullptr)
    {
        // Null unboxes to the zero value of the type instead of failing.
        std::memset(out, 0, static_cast<std::size_t>(ops->size));
        return;
    }
    ClassInfo* k = obj->klass();
    bool ok = k == ops->klass;
    // An enum and its underlying type are interchangeable, as are two enums sharing one: a boxed
    // int32 of 3 is accepted for an int32-based enum, but a boxed int64 is not. When neither side
    // is an enum, the classes must be identical.
    if (!ok && k->isValueType && (k->isEnum || ops->klass->isEnum))
        ok = (k->isEnum ? k->elementClass : k) == (ops->klass->isEnum ? ops->klass->elementClass : ops->klass);
    if (!ok)
    {
        std::string m = "The value \"" + k->FullName() + "\" is not of type \"" + ops->klass->FullName() +
                        "\" and cannot be used in this generic collection.\nParameter name: " + paramName;
        ThrowArgument(m.c_str());
    }
    std::memcpy(out, static_cast<BoxedObject*>(obj)->Payload(), static_cast<std::size_t>(ops->size));
}
}
