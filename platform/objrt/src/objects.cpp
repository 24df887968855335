// Objects, boxes, strings and arrays.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "internal.h"
#include "objrt/array.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/texthash.h"
#include "objrt/register.h"
#include "objrt/string.h"
#include "objrt/type.h"

namespace objrt
{
namespace detail
{
// Creates and serves the runtime's basic heap objects (boxes, strings and arrays) and gives
// System::Object its default behaviour. The allocating functions size a block, take it from the
// collector, construct the object in place and then set its class word, which casts, type tests
// and comparisons read. Pointer-free blocks may arrive with old contents that must be overwritten
// or cleared here, while scanned blocks come cleared. Strings are decoded from UTF-8 and encoded
// back by one routine each, and interned strings and shared empty arrays live in uncollectable
// memory.
void UnregisteredClass(const char* cppName)
{
    Log(LogLevel::Error, "class %s is used but not registered (or objrt::Init has not run)", cppName);
    std::abort();
}

// The class is set before the finalizer is registered, so the object already has its type when the
// finalizer machinery learns of it.
System::Object* FinishInstance(System::Object* obj, ClassInfo* klass)
{
    ObjectAccess::SetClass(obj, klass);
    if (klass->hasFinalizer)
        RegisterFinalizer(obj);
    return obj;
}

// Copies no value in, unlike BoxBytes: the payload stays as gc::Alloc delivers it.
System::Object* NewBox(ClassInfo* klass)
{
    void* p = gc::Alloc(static_cast<std::size_t>(klass->instanceSize), klass->pointerFree);
    return FinishInstance(::new (p) BoxedObject(), klass);
}

// An interface is reached by moving the pointer a fixed distance from the start of the object. Any
// negative offset gives null. The object itself must not be null.
void* InterfacePointer(System::Object* obj, const ClassInfo* iface)
{
    int32_t offset = obj->klass()->InterfaceOffset(iface);
    return offset < 0 ? nullptr : reinterpret_cast<char*>(obj) + offset;
}

// Null is an instance of nothing, and is ruled out before the class is read.
bool IsInstance(const System::Object* obj, const ClassInfo* klass)
{
    return obj != nullptr && obj->klass()->IsSubclassOf(klass);
}

void ThrowNullReference()
{
    objrt::ThrowNullReference();
}

void ThrowInvalidCastTo(const System::Object* obj, const ClassInfo* target)
{
    std::string message = "Specified cast is not valid. (" + obj->klass()->FullName() + " to " + target->FullName() + ")";
    objrt::ThrowInvalidCast(message.c_str());
}

void ThrowIndexOutOfRange()
{
    objrt::ThrowIndexOutOfRange();
}

// The identity test also settles two nulls, so after the second test both pointers can be read.
bool StringEquals(const System::String* a, const System::String* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return a->View() == b->View();
}

// Returns a pointer into the box, not a copy: writes through it change the box, and it is valid
// only while the box lives.
void* UnboxChecked(System::Object* obj, const ClassInfo* valueClass)
{
    if (obj == nullptr)
        objrt::ThrowNullReference();
    const ClassInfo* k = obj->klass();
    bool ok = k == valueClass;
    if (!ok && k->isValueType && valueClass->isValueType)
    {
        // An enum unboxes as its underlying primitive and back.
        const ClassInfo* a = k->isEnum ? k->elementClass : k;
        const ClassInfo* b = valueClass->isEnum ? valueClass->elementClass : valueClass;
        // Exactly one side may be an enum. An enum over int unboxes as int and a boxed int as that
        // enum, but two different enums over int are refused although a and b are equal.
        ok = a == b && (k->isEnum != valueClass->isEnum);
    }
    if (!ok)
        ThrowInvalidCastTo(obj, valueClass);
    return static_cast<BoxedObject*>(obj)->Payload();
}

ClassInfo* ArrayClassOfElement(ClassInfo* element)
{
    return ClassInfo::ArrayClassOf(element);
}
}

System::Object* NewObject(ClassInfo* klass)
{
    return klass->NewRaw();
}

// The class's own newRaw function does the work; a class that cannot be instantiated is known by
// having none.
System::Object* ClassInfo::NewRaw()
{
    if (newRaw == nullptr)
    {
        std::string message = "Cannot create an instance of " + FullName() + " (abstract class or interface).";
        ThrowMissingMethod(message.c_str());
    }
    return newRaw(this);
}

// ---- boxes ---------------------------------------------------------------

BoxedObject* BoxBytes(ClassInfo* valueClass, const void* data)
{
    // instanceSize counts the header, the payload and any padding; valueSize counts the payload
    // alone.
    const auto size = static_cast<std::size_t>(valueClass->instanceSize);
    const auto payload = static_cast<std::size_t>(valueClass->valueSize);
    // Results of invocations are boxed all the time: boxes of small values come from
    // the thread's small-block list (cleared and scanned: a scanned box of a number
    // can only keep a block alive, never lose one). A larger pointer-free box is
    // filled here at once, so it is taken uncleared (scanned memory comes cleared).
    void* p = size <= gc::kSmallBytes   ? gc::AllocSmall(gc::SmallClass(size))
              : valueClass->pointerFree ? gc::AllocUncleared(size)
                                        : gc::Alloc(size, false);
    auto* box = static_cast<BoxedObject*>(detail::FinishInstance(::new (p) BoxedObject(), valueClass));
    char* to = static_cast<char*>(box->Payload());
    // The constant sizes let the compiler turn the common copies into single loads and stores; the
    // default case does the same copy for any other size.
    switch (payload)
    {
    case 1:
        std::memcpy(to, data, 1);
        break;
    case 4:
        std::memcpy(to, data, 4);
        break;
    case 8:
        std::memcpy(to, data, 8);
        break;
    default:
        std::memcpy(to, data, payload);
        break;
    }
    // An uncleared block still holds old bytes behind the payload. With a 16-byte header, a
    // 12-byte payload in a 32-byte box leaves 4 bytes to clear.
    if (kObjectHeaderSize + payload < size)
        std::memset(to + payload, 0, size - kObjectHeaderSize - payload);
    return box;
}

namespace
{
// Kept out of line so that BoxWord's fast path stays short. BoxBytes reads from the start of the
// word, so a shorter value must sit in its lowest-addressed bytes.
[[gnu::noinline]] BoxedObject* BoxWordAsBytes(ClassInfo* valueClass, uint64_t bits)
{
    return BoxBytes(valueClass, &bits);
}
}

BoxedObject* BoxWord(ClassInfo* valueClass, uint64_t bits)
{
    // Everything but a small box from the thread's list goes the general way.
    void* p = static_cast<std::size_t>(valueClass->instanceSize) <= gc::kSmallBytes && !valueClass->hasFinalizer
                  ? gc::TryAllocSmall()
                  : nullptr;
    // The pointer is null for larger boxes and classes with a finalizer, and also when the
    // thread's list is empty, GC stress is on or the build has checks.
    if (p == nullptr) [[unlikely]]
        return BoxWordAsBytes(valueClass, bits);
    // A small block comes cleared: the word covers the payload and the padding after it.
    auto* box = ::new (p) BoxedObject();
    detail::ObjectAccess::SetClass(box, valueClass);
    // Eight bytes are written whatever the value's size. Stray bits behind a shorter value do not
    // matter to the byte comparison and hash, which read only valueSize bytes.
    std::memcpy(box->Payload(), &bits, sizeof bits);
    return box;
}

namespace
{
// Atomic because it may be set while other threads format boxes; null means that none is
// installed.
std::atomic<Ref<System::String> (*)(System::Object*)> g_BoxFormatter{nullptr};
}

void detail::SetBoxFormatter(Ref<System::String> (*formatter)(System::Object* box))
{
    g_BoxFormatter.store(formatter);
}

Ref<System::String> BoxedObject::ToString()
{
    // Numbers, enums and the class library's value types are formatted by
    // the class library when it is linked; the runtime itself only knows the
    // type name.
    if (auto formatter = g_BoxFormatter.load())
        return formatter(this);
    return System::Object::ToString();
}

namespace
{
// A value type's own override of an object method (declared on the value type itself,
// virtual, an instance method), or null: then the box compares and hashes its bytes.
const MethodInfo* ValueTypeOverride(const ClassInfo* klass, const char* name, int32_t paramCount,
                                    ElementType result)
{
    for (const MethodInfo* m : klass->methods)
    {
        if (m->name != name || m->IsStatic() || (m->attrs & attrs::Virtual) == 0 || m->ParamCount() != paramCount ||
            m->ret.kind != result || m->ret.byRef)
            continue;
        // The parameter must be a plain object reference. A typed overload such as Equals(Point)
        // is passed over, because the caller hands over an untyped object.
        if (paramCount == 1 && (m->params[0].type.kind != ElementType::Object || m->params[0].type.byRef))
            continue;
        return m;
    }
    return nullptr;
}

// Runs the override on the box; what it raises is raised here.
System::Object* RunValueTypeOverride(const MethodInfo* m, System::Object* box, void** args)
{
    System::Object* exc = nullptr;
    System::Object* result = m->invoker(m, box, args, &exc);
    if (exc != nullptr)
    {
        ClassInfo* ek = exc->klass();
        // The class's thrower gets the first chance to raise the exception. Without one, or if it
        // returns, the exception leaves as a plain System::Exception.
        if (ek->thrower)
            ek->thrower(exc);
        throw Thrown<System::Exception>(exc);
    }
    return result;
}
} // namespace

bool BoxedObject::Equals(Ref<System::Object> other)
{
    // An override decides even for null or an object of another class; the class test below guards
    // only the byte comparison.
    if (const MethodInfo* m = ValueTypeOverride(klass(), "Equals", 1, ElementType::Boolean))
    {
        void* args[1] = {other.Raw()};
        System::Object* result = RunValueTypeOverride(m, this, args);
        // The invoker hands the bool back in a box; a null result counts as unequal.
        return result != nullptr && *static_cast<const bool*>(static_cast<BoxedObject*>(result)->Payload());
    }
    if (!other || other->klass() != klass())
        return false;
    auto* o = static_cast<BoxedObject*>(other.Raw());
    // Compares bits, not numeric values: without an override, 0.0 and -0.0 differ, while two NaNs
    // with the same bits are equal.
    return std::memcmp(Payload(), o->Payload(), static_cast<std::size_t>(klass()->valueSize)) == 0;
}

int32_t BoxedObject::GetHashCode()
{
    if (const MethodInfo* m = ValueTypeOverride(klass(), "GetHashCode", 0, ElementType::I4))
    {
        System::Object* result = RunValueTypeOverride(m, this, nullptr);
        return result != nullptr ? *static_cast<const int32_t*>(static_cast<BoxedObject*>(result)->Payload()) : 0;
    }
    // Covers the same bytes that Equals compares, so boxes equal by bytes hash alike. A value type
    // keeps that agreement only if it overrides both methods or neither.
    const auto* p = static_cast<const unsigned char*>(Payload());
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < klass()->valueSize; ++i)
        h = (h ^ p[i]) * 16777619u;
    return static_cast<int32_t>(h);
}

// ---- strings -------------------------------------------------------------

namespace
{
constexpr char16_t kReplacement = 0xFFFD;

// Sets up everything but the units: class, length, terminator and an empty hash slot. The slot
// lies behind the units, so its offset depends on the length.
System::String* AllocString(int32_t length, bool uncollectable)
{
    if (length < 0)
        ThrowOverflow();
    const std::size_t hashOffset = System::String::HashSlotOffset(length);
    std::size_t bytes = hashOffset + sizeof(int32_t);
    // Constructing the object needs room for the whole C++ type, even where a short string would
    // end earlier.
    if (bytes < sizeof(System::String))
        bytes = sizeof(System::String);
    ClassInfo* k = System::String::StaticClass();
    // Pointer-free and not cleared: the caller writes every unit.
    void* p = uncollectable ? gc::AllocUncollectable(bytes, true) : gc::AllocUncleared(bytes);
    auto* s = ::new (p) System::String();
    detail::ObjectAccess::SetClass(s, k);
    std::memcpy(reinterpret_cast<char*>(s) + kStringLengthOffset, &length, sizeof length);
    // The terminator is not part of the counted length.
    s->MutableChars()[length] = 0;
    std::memset(reinterpret_cast<char*>(s) + hashOffset, 0, sizeof(int32_t));   // not computed yet
    return s;
}

// UTF-8 -> UTF-16, calling out(unit) for each unit. Invalid input: one
// U+FFFD per maximal invalid subpart.
template <class Out> void DecodeUtf8Units(const unsigned char* s, std::size_t n, Out&& out)
{
    std::size_t i = 0;
    while (i < n)
    {
        unsigned c = s[i];
        if (c < 0x80)
        {
            out(static_cast<char16_t>(c));
            ++i;
            continue;
        }
        int len;
        unsigned cp;
        // Bounds for the second byte only; later bytes use the full 80 to BF. They are narrowed
        // below for lead bytes that could otherwise start an overlong form, a surrogate or a value
        // above U+10FFFF.
        unsigned lo = 0x80, hi = 0xBF;
        // C0 and C1 could only begin overlong forms, so they end in the replacement branch
        // together with stray continuation bytes and F5 upwards.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF)
        {
            len = 3;
            cp = c & 0x0F;
            // E0 80 80 would spell U+0000 in three bytes, so the second byte starts at A0 here.
            // After ED it stops at 9F, since ED A0 80 would be the surrogate U+D800.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            len = 4;
            cp = c & 0x07;
            // After F0, a second byte below 90 would give a value that fits in three bytes; after
            // F4, one above 8F would pass U+10FFFF.
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        }
        else
        {
            out(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool bad = false;
        for (int k = 1; k < len; ++k, ++j)
        {
            unsigned lower = k == 1 ? lo : 0x80, upper = k == 1 ? hi : 0xBF;
            // The end of the input is tested first, so a sequence cut short counts as bad without
            // a read past the buffer.
            if (j >= n || s[j] < lower || s[j] > upper)
            {
                bad = true;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        if (bad)
        {
            out(kReplacement);
            // The byte that failed is not consumed and is read again as a possible lead byte: E2
            // 82 41 gives U+FFFD and then "A".
            i = j;   // skip the maximal subpart read so far
            continue;
        }
        // Values beyond 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600, which
        // gives D83D and DE00.
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            out(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
            out(static_cast<char16_t>(cp));
        i = j;
    }
}

// A string from UTF-8: units counted first, then written in place.
System::String* StringFromUtf8(const char* utf8, std::size_t n, bool uncollectable)
{
    const auto* u = reinterpret_cast<const unsigned char*>(utf8);
    // For non-ASCII text the same decoder runs twice, once to count and once to write. The bytes
    // must not change in between, or the second pass could write more units than were allocated.
    std::size_t units = 0;
    // ASCII is tested eight bytes at a time: a set top bit anywhere shows in the OR.
    uint64_t bits = 0;
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8)
    {
        uint64_t word;
        std::memcpy(&word, u + k, sizeof word);
        bits |= word;
    }
    for (; k < n; ++k)
        bits |= u[k];
    // With no top bit set, each byte is exactly one unit and the decoder is not needed.
    const bool ascii = (bits & 0x8080808080808080ull) == 0;
    if (ascii)
        units = n;
    else
        DecodeUtf8Units(u, n, [&](char16_t) { ++units; });
    // String lengths are int32_t, so a larger count must throw before the cast below.
    if (units > 0x7fffffff)
        ThrowOverflow();
    System::String* s = AllocString(static_cast<int32_t>(units), uncollectable);
    char16_t* w = s->MutableChars();
    if (ascii)
    {
        std::size_t i = 0;
        // The inner loop's constant count lets a compiler widen eight bytes in one vector step;
        // the loop after it takes the rest.
        for (; i + 8 <= n; i += 8)
            for (std::size_t j = 0; j < 8; ++j)
                w[i + j] = u[i + j];
        for (; i < n; ++i)
            w[i] = u[i];
    }
    else
        DecodeUtf8Units(u, n, [&](char16_t c) { *w++ = c; });
    return s;
}

// Ends the text with a zero byte that the returned size leaves out. The buffer needs three bytes
// per unit plus that zero; a surrogate pair stays within this, taking four bytes for two units.
std::size_t EncodeUtf8(const char16_t* u, int32_t n, char* out)
{
    char* o = out;
    for (int32_t i = 0; i < n; ++i)
    {
        uint32_t c = u[i];
        // A high surrogate at the very end, or one without a low surrogate after it, fails this
        // test and is replaced below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF)
        {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80)
            *o++ = static_cast<char>(c);
        else if (c < 0x800)
        {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            *o++ = static_cast<char>(0xF0 | (c >> 18));
            *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *o = 0;
    return static_cast<std::size_t>(o - out);
}
}

}

namespace System
{
using objrt::AllocString;
using objrt::EncodeUtf8;

objrt::Ref<String> String::Allocate(int32_t length)
{
    String* s = AllocString(length, false);
    // AllocString leaves old bytes in the units. A negative length has already thrown there, so
    // the size cannot wrap.
    std::memset(s->m_Chars, 0, static_cast<std::size_t>(length) * sizeof(char16_t));
    return s;
}

objrt::Ref<String> String::NewUtf16(const char16_t* units, int32_t length)
{
    String* s = AllocString(length, false);
    // With a length of 0 the source is not touched and may be null.
    if (length > 0)
        std::memcpy(s->m_Chars, units, static_cast<std::size_t>(length) * sizeof(char16_t));
    return s;
}

objrt::Ref<String> String::NewUtf8(const char* utf8)
{
    if (utf8 == nullptr)
        return nullptr;
    // Here the text ends at its first zero byte; the overload with a byte count can carry zeros
    // inside the string.
    return NewUtf8(utf8, std::strlen(utf8));
}

objrt::Ref<String> String::NewUtf8(const char* utf8, std::size_t byteCount)
{
    // Null gives null even for a count of 0, while a real pointer with a count of 0 gives an empty
    // string.
    if (utf8 == nullptr)
        return nullptr;
    return objrt::StringFromUtf8(utf8, byteCount, false);
}

objrt::Ref<String> String::Empty()
{
    return OBJRT_STR("");
}

std::string String::ToUtf8() const
{
    // ASCII text, the usual case, is its own UTF-8: sized exactly, with no worst-case
    // buffer to clear first.
    // Tested and narrowed four units at a time (a 64-bit word holds four).
    const char16_t* units = m_Chars;
    const std::size_t n = static_cast<std::size_t>(m_Length);
    uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        uint64_t word;
        std::memcpy(&word, units + i, sizeof word);
        bits |= word;
    }
    for (; i < n; ++i)
        bits |= units[i];
    // The mask covers bits 7 to 15 of each unit, so it is clear only when every unit is below
    // 0x80.
    if ((bits & 0xFF80FF80FF80FF80ull) == 0)
    {
        std::string text(n, '\0');
        char* out = text.data();
        i = 0;
        // The gathering needs the first unit in the word's low bits, so other byte orders leave
        // the whole text to the plain loop.
        if constexpr (std::endian::native == std::endian::little)
            for (; i + 4 <= n; i += 4)
            {
                // Units a, b, c, d with empty high bytes: the low bytes gathered in order.
                uint64_t word;
                std::memcpy(&word, units + i, sizeof word);
                // For "abcd" the word is 0x0064006300620061. This line makes it 0x0000646300006261
                // and the next 0x64636261, stored as the bytes 61 62 63 64.
                word = (word | (word >> 8)) & 0x0000FFFF0000FFFFull;
                const uint32_t four = static_cast<uint32_t>(word | (word >> 16));
                std::memcpy(out + i, &four, sizeof four);
            }
        for (; i < n; ++i)
            out[i] = static_cast<char>(units[i]);
        return text;
    }
    // Sized for the worst case of three bytes per unit, plus one for the final zero that
    // EncodeUtf8 writes; resize then cuts it to the real length.
    std::string out(static_cast<std::size_t>(m_Length) * 3 + 1, '\0');
    out.resize(ToUtf8(out.data()));
    return out;
}

std::size_t String::ToUtf8(char* out) const
{
    return EncodeUtf8(m_Chars, m_Length, out);
}

objrt::Ref<String> String::ToString()
{
    return this;
}

bool String::Equals(objrt::Ref<Object> other)
{
    // The class test makes the cast valid, and a null argument ends in false before its class is
    // read.
    return other && other->klass() == klass() && objrt::detail::StringEquals(this, static_cast<String*>(other.Raw()));
}

int32_t String::GetHashCode()
{
    return Hash();
}

// Several threads may compute the hash at once. They store the same value for the same text, so a
// relaxed store is enough.
int32_t String::ComputeHash() const
{
    const uint32_t h = objrt::TextHash(View());
    // Zero marks "not computed": such a string computes its hash each time.
    __atomic_store_n(HashSlot(), static_cast<int32_t>(h), __ATOMIC_RELAXED);
    return static_cast<int32_t>(h);
}

// ---- System.Object -----------------------------------------------------------

objrt::Ref<String> Object::ToString()
{
    return String::NewUtf8(klass()->FullName());
}

// Identity is the default; boxes and strings replace it with a comparison of their contents.
bool Object::Equals(objrt::Ref<Object> other)
{
    return other.Raw() == this;
}

// Agrees with the default Equals, as only the same object is equal. It relies on the collector not
// moving objects.
int32_t Object::GetHashCode()
{
    return objrt::AddressHash(this);
}

void Object::Finalize()
{
}

objrt::Ref<Type> Object::GetType()
{
    return klass()->SystemType();
}

objrt::ClassInfo* Object::StaticClass()
{
    return objrt::detail::SlotGet<Object>("System::Object");
}
}

namespace objrt
{

std::string ToUtf8(const Ref<String>& s)
{
    // Null becomes empty text, so the result does not tell the two apart.
    return s.Raw() ? s.Get()->ToUtf8() : std::string();
}

// Gives one shared string per byte sequence, so equal texts interned here are the same object.
// Search and insertion happen under one lock, so two threads asking for a new text cannot each add
// a string.
String* InternUtf8(const char* utf8, std::size_t byteCount)
{
    static std::mutex* mutex = new std::mutex();
    static auto* table = new std::unordered_map<std::string, String*>();
    std::lock_guard<std::mutex> lock(*mutex);
    std::string key(utf8, byteCount);
    auto it = table->find(key);
    if (it != table->end())
        return it->second;
    // Uncollectable, so the string stays alive without the collector having to see the table's
    // pointer to it.
    String* s = StringFromUtf8(utf8, byteCount, true);
    table->emplace(std::move(key), s);
    return s;
}

// ---- arrays --------------------------------------------------------------

ArrayObject* ArrayObject::New(ClassInfo* elementClass, int32_t length)
{
    if (length < 0)
        ThrowOverflow("Arithmetic operation resulted in an overflow.");
    ClassInfo* arrayClass = ClassInfo::ArrayClassOf(elementClass);
    const std::size_t elementSize = static_cast<std::size_t>(ValueSizeOf(elementClass));
    // Widened before multiplying: a billion 8-byte elements need 8,000,000,000 bytes, which 32-bit
    // arithmetic could not hold.
    const std::size_t bytes = kArrayDataOffset + elementSize * static_cast<std::size_t>(length);
    // Cleared storage, so elements start as zero or null.
    void* p = gc::Alloc(bytes, arrayClass->pointerFree);
    auto* a = ::new (p) ArrayObject();
    detail::ObjectAccess::SetClass(a, arrayClass);
    a->m_Length = length;
    return a;
}

// The caller must write every element before it is read, since arrays without references may start
// with arbitrary contents.
ArrayObject* ArrayObject::NewUncleared(ClassInfo* elementClass, int32_t length)
{
    if (length < 0)
        ThrowOverflow("Arithmetic operation resulted in an overflow.");
    ClassInfo* arrayClass = ClassInfo::ArrayClassOf(elementClass);
    const std::size_t elementSize = static_cast<std::size_t>(ValueSizeOf(elementClass));
    const std::size_t bytes = kArrayDataOffset + elementSize * static_cast<std::size_t>(length);
    // Storage of elements that hold no reference is allocated pointer-free (never
    // scanned), so what it held before is harmless until the caller's writes; scanned
    // storage must never hold stale words and comes cleared.
    void* p = arrayClass->pointerFree ? gc::AllocUncleared(bytes) : gc::Alloc(bytes, false);
    auto* a = ::new (p) ArrayObject();
    detail::ObjectAccess::SetClass(a, arrayClass);
    a->m_Length = length;
    return a;
}

// An array of the class whose first `copied` bytes come from `from` and the rest are
// zero. Pointer-free storage comes uncleared: only the part past the copy is cleared.
// Scanned storage comes cleared from the collector.
ArrayObject* ArrayObject::AllocateCopy(ClassInfo* arrayClass, std::size_t elementSize, int32_t length,
                                       const ArrayObject* from, std::size_t copied)
{
    // Nothing is checked here: the callers have made sure that the copied bytes fit in both
    // arrays.
    const std::size_t bytes = kArrayDataOffset + elementSize * static_cast<std::size_t>(length);
    void* p = arrayClass->pointerFree ? gc::AllocUncleared(bytes) : gc::Alloc(bytes, false);
    auto* a = ::new (p) ArrayObject();
    detail::ObjectAccess::SetClass(a, arrayClass);
    a->m_Length = length;
    std::memcpy(a->Data(), from->Data(), copied);
    // With 4-byte elements, a length of 10 and a count of 6, 24 bytes are copied and the last 16
    // cleared.
    if (arrayClass->pointerFree)
        std::memset(static_cast<char*>(a->Data()) + copied, 0, bytes - kArrayDataOffset - copied);
    return a;
}

ArrayObject* ArrayObject::NewCopy(ClassInfo* elementClass, int32_t length, const ArrayObject* from, int32_t count)
{
    if (length < 0)
        ThrowOverflow("Arithmetic operation resulted in an overflow.");
    // With nothing to copy, a null source or a count of 0 or less gives a zeroed array, not an
    // error.
    if (from == nullptr || count <= 0)
        return New(elementClass, length);
    ClassInfo* arrayClass = ClassInfo::ArrayClassOf(elementClass);
    const std::size_t elementSize = static_cast<std::size_t>(ValueSizeOf(elementClass));
    // The copy must stay inside both arrays, and its bytes must mean the same in both
    // (no numbers copied into scanned references).
    ClassInfo* fromClass = from->klass();
    // int[] to uint[] passes, as both have 4-byte elements and neither is scanned. On a 64-bit
    // platform long[] to object[] has matching sizes but fails the last test.
    if (count > length || count > from->m_Length || ValueSizeOf(fromClass->elementClass) != ValueSizeOf(elementClass) ||
        fromClass->pointerFree != arrayClass->pointerFree)
        ThrowArgumentOutOfRange("count");
    return AllocateCopy(arrayClass, elementSize, length, from, elementSize * static_cast<std::size_t>(count));
}

// The new array takes the source's class, so no element check is needed. Unlike NewCopy, it needs
// a non-null source and throws on a negative count. The length may also be smaller than the
// source's, as long as count fits.
ArrayObject* ArrayObject::NewGrown(const ArrayObject* from, int32_t length, int32_t count)
{
    if (length < 0)
        ThrowOverflow("Arithmetic operation resulted in an overflow.");
    ClassInfo* arrayClass = from->klass();
    if (count < 0 || count > length || count > from->m_Length)
        ThrowArgumentOutOfRange("count");
    const std::size_t elementSize = static_cast<std::size_t>(ValueSizeOf(arrayClass->elementClass));
    return AllocateCopy(arrayClass, elementSize, length, from, elementSize * static_cast<std::size_t>(count));
}

// Shares one zero-length array per array class, made on first use. No lock is taken: racing
// threads may each build one, and the exchange keeps the first.
ArrayObject* ArrayObject::Empty(ClassInfo* elementClass)
{
    ClassInfo* arrayClass = ClassInfo::ArrayClassOf(elementClass);
    // Acquire pairs with the release in the exchange below, so a thread that sees the pointer also
    // sees the class and length written before it.
    if (System::Object* shared = arrayClass->emptyArray.load(std::memory_order_acquire))
        return static_cast<ArrayObject*>(shared);
    // There are no elements to scan, so the block is pointer-free even for arrays of references.
    void* p = gc::AllocUncollectable(kArrayDataOffset, true);
    auto* a = ::new (p) ArrayObject();
    detail::ObjectAccess::SetClass(a, arrayClass);
    a->m_Length = 0;
    System::Object* expected = nullptr;
    if (arrayClass->emptyArray.compare_exchange_strong(expected, a, std::memory_order_acq_rel))
        return a;
    // The losing array was never published, so it can be freed at once; the failed exchange has
    // put the winner into expected.
    gc::FreeUncollectable(p);   // another thread made it first
    return static_cast<ArrayObject*>(expected);
}

ClassInfo* ArrayObject::ElementClass() const
{
    return klass()->elementClass;
}

int32_t ArrayObject::ElementSize() const
{
    return ValueSizeOf(klass()->elementClass);
}

void* ArrayObject::At(int32_t index, int32_t elementSize)
{
    // As an unsigned number a negative index becomes huge (-1 is 4294967295), so one comparison
    // covers both ends.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Length))
        objrt::ThrowIndexOutOfRange();
    // The element size is the caller's and is not compared with ElementSize(); a different one
    // would give the wrong address.
    return static_cast<char*>(Data()) + static_cast<std::size_t>(index) * static_cast<std::size_t>(elementSize);
}
}
