#pragma once
// Boxing of value types: the payload follows the header; the box's class is
// the value class.
#include <cstring>

#include "objrt/object.h"

namespace objrt
{
class BoxedObject : public System::Object
{
public:
    void* Payload() { return reinterpret_cast<char*>(this) + kObjectHeaderSize; }
    const void* Payload() const { return reinterpret_cast<const char*>(this) + kObjectHeaderSize; }

    Ref<System::String> ToString() override;
    bool Equals(Ref<System::Object> other) override;   // same class and same bytes
    int32_t GetHashCode() override;
};

// A new box of the value class holding a copy of `size` bytes.
BoxedObject* BoxBytes(ClassInfo* valueClass, const void* data);
// The same for a value of at most 8 bytes given as its bytes, zero-extended to a word
// (invocation results of primitive types: no size dispatch, the value in a register).
BoxedObject* BoxWord(ClassInfo* valueClass, uint64_t bits);

template <class V> inline Ref<System::Object> Box(const V& value)
{
    static_assert(std::is_trivially_copyable_v<V>, "only trivially copyable values can be boxed");
    return Ref<System::Object>(BoxBytes(ClassOf<V>(), &value));
}
inline Ref<System::Object> Box(bool value) { return Box(Bool(value)); }

namespace detail
{
// Installed by the class library: the text of a boxed value (ToString).
void SetBoxFormatter(Ref<System::String> (*formatter)(System::Object* box));
// The payload of a box of exactly `valueClass` (an enum and its underlying
// primitive unbox as each other); null raises NullReferenceException, a
// mismatch InvalidCastException.
void* UnboxChecked(System::Object* obj, const ClassInfo* valueClass);
}

template <class V> inline V Unbox(const Ref<System::Object>& obj)
{
    V v;
    std::memcpy(&v, detail::UnboxChecked(obj.Raw(), ClassOf<V>()), sizeof(V));
    return v;
}
}
