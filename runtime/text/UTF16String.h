#pragma once
// Text as UTF-16 code units: a pointer, a length and whether the buffer is owned.
// Copies own their buffer (memory label "UTF16String"); each code unit counts as one
// character.
#include <cstddef>
#include <cstdint>
#include <string>

class UTF16String
{
public:
    UTF16String() = default;
    // Decodes UTF-8 into an owned buffer (malformed input gives an empty text).
    explicit UTF16String(const std::string& utf8);
    // Refers to the units without owning them.
    UTF16String(const uint16_t* units, size_t length) : m_Text(const_cast<uint16_t*>(units)), m_Length(length) {}
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    // Replaces the contents with an owned copy of the units.
    void CopyFrom(const uint16_t* units, size_t length);

    const uint16_t* text() const { return m_Text; }
    size_t length() const { return m_Length; }
    bool ownsBuffer() const { return m_Owns; }
    uint16_t operator[](size_t i) const { return m_Text[i]; }

private:
    void Release();
    uint16_t* m_Text = nullptr;
    size_t m_Length = 0;
    bool m_Owns = false;
};
