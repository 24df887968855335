#pragma once
// System.String: immutable UTF-16 text, allocated pointer-free.
#include <string>
#include <string_view>

#include "objrt/object.h"

namespace System
{
class String final : public Object
{
    OBJRT_CLASS(String, Object)

public:
    // New strings. Invalid UTF-8 becomes U+FFFD (one per maximal invalid
    // sequence); a null pointer gives a null reference.
    static objrt::Ref<String> NewUtf8(const char* utf8);
    static objrt::Ref<String> NewUtf8(const char* utf8, std::size_t byteCount);
    static objrt::Ref<String> NewUtf8(std::string_view utf8) { return NewUtf8(utf8.data(), utf8.size()); }
    static objrt::Ref<String> NewUtf16(const char16_t* units, int32_t length);
    // An uninitialised string of that many units (filled by the caller before it escapes).
    static objrt::Ref<String> Allocate(int32_t length);
    static objrt::Ref<String> Empty();

    int32_t Length() const { return m_Length; }
    const char16_t* Chars() const { return m_Chars; }
    char16_t* MutableChars() { return m_Chars; }
    std::u16string_view View() const { return {m_Chars, static_cast<std::size_t>(m_Length)}; }
    // UTF-8 text; unpaired surrogates become U+FFFD.
    std::string ToUtf8() const;
    // Writes the UTF-8 text into a buffer of at least 3 bytes per unit + 1; returns the byte count.
    std::size_t ToUtf8(char* out) const;

    objrt::Ref<String> ToString() override;
    bool Equals(objrt::Ref<Object> other) override;
    int32_t GetHashCode() override;   // fixed across runs
    // GetHashCode's value, computed once: strings never change, so the hash is
    // kept after the terminating unit (outside the layout the engine reads).
    int32_t Hash() const
    {
        const int32_t h = __atomic_load_n(HashSlot(), __ATOMIC_RELAXED);
        return h != 0 ? h : ComputeHash();
    }
    // Bytes of a string of `length` units, its hash slot included.
    static constexpr std::size_t HashSlotOffset(int32_t length)
    {
        return (objrt::kStringCharsOffset + (static_cast<std::size_t>(length) + 1) * sizeof(char16_t) + 3) & ~std::size_t(3);
    }

private:
    int32_t* HashSlot() const
    {
        return reinterpret_cast<int32_t*>(const_cast<char*>(reinterpret_cast<const char*>(this)) + HashSlotOffset(m_Length));
    }
    int32_t ComputeHash() const;

    int32_t m_Length;
    char16_t m_Chars[1];   // m_Length units and a terminating U+0000
};
}

namespace objrt
{
using String = System::String;
// UTF-8 text of a possibly null string ("" for null).
std::string ToUtf8(const Ref<String>& s);
// An interned string, created once and never collected.
String* InternUtf8(const char* utf8, std::size_t byteCount);
}

// An interned literal, made once per call site: OBJRT_STR("text").
#define OBJRT_STR(lit)                                                                     \
    ([]() -> ::objrt::Ref<::System::String> {                                              \
        static ::System::String* const s_literal = ::objrt::InternUtf8(lit, sizeof(lit) - 1); \
        return s_literal;                                                                  \
    }())
