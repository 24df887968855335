/*
 * Holds UTF-16 text whose buffer is either owned or borrowed; the copy constructor and assignment
 * both go through CopyFrom, so a copy of non-empty borrowed text becomes owned.
 */
#include "runtime/text/UTF16String.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/utility/Unicode.h"

#include <cstring>

UTF16String::UTF16String(const std::string& utf8)
{
    if (utf8.empty())
        return;
    // One unit per input byte is enough: a 3-byte sequence yields 1 unit and a 4-byte one yields
    // 2.
    uint16_t* buffer = static_cast<uint16_t*>(VANTA_MALLOC(kMemUTF16String, utf8.size() * sizeof(uint16_t)));
    size_t units = 0;
    if (!UTF8ToUTF16(utf8.data(), utf8.size(), buffer, &units))
        units = 0;
    m_Text = buffer;
    m_Length = units;
    m_Owns = true;
}

UTF16String::UTF16String(const UTF16String& other)
{
    CopyFrom(other.m_Text, other.m_Length);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this != &other)
        CopyFrom(other.m_Text, other.m_Length);
    return *this;
}

UTF16String::~UTF16String()
{
    Release();
}

void UTF16String::CopyFrom(const uint16_t* units, size_t length)
{
    uint16_t* buffer = nullptr;
    if (length)
    {
        buffer = static_cast<uint16_t*>(VANTA_MALLOC(kMemUTF16String, length * sizeof(uint16_t)));
        std::memcpy(buffer, units, length * sizeof(uint16_t));
    }
    // Released only after the copy, so units may point into the buffer this object holds.
    Release();
    m_Text = buffer;
    m_Length = length;
    m_Owns = buffer != nullptr;
}

void UTF16String::Release()
{
    if (m_Owns)
        VANTA_FREE(kMemUTF16String, m_Text);
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
}
