/*
 * Implements text comparison, number and version parsing, hexadecimal conversion, GUID text and
 * the copy buffer. Most routines depend only on their arguments; the copy buffer is the one piece
 * of changing state. Two digit readers serve different callers: HexToBytes takes whatever it is
 * given, while StringToGUID rejects a bad digit. Both hexadecimal writers share one lowercase
 * digit table.
 */
#include "runtime/core/files/StringUtility.h"

#include "plat/sandbox.h"

#include <cstdio>
#include <cstring>

namespace
{
inline char FoldASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

inline bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char kLowerHexDigits[] = "0123456789abcdef";

// Relies on ASCII order, with digits before upper case before lower case. The mask keeps the
// result within 0 to 15 for any character, so 'g' gives 0 rather than spilling into the other
// nibble.
int HexDigitValue(char c)
{
    if (c <= '9')
        return (c - '0') & 0xF;
    if (c <= 'F')
        return (c - 'A' + 10) & 0xF;
    return (c - 'a' + 10) & 0xF;
}

// Returns -1 for anything but a hexadecimal digit, which lets the caller refuse the text.
int StrictHexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An unknown letter gives 0 and so sorts before every known stage of the same version.
uint32_t StageCode(char letter)
{
    switch (letter)
    {
    case 'd':
    case 'D':
        return 2;
    case 'a':
    case 'A':
        return 4;
    case 'b':
    case 'B':
        return 6;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
        return 8;
    case 'p':
    case 'P':
        return 10;
    default:
        return 0;
    }
}

std::string g_CopyBuffer;
} // namespace

int CompareIgnoreCaseASCII(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        char ca = FoldASCII(*a);
        char cb = FoldASCII(*b);
        // Checked before the terminator test, so a shorter text stops here with its zero byte
        // against the other's next character: "abc" against "ab" gives 'c'.
        if (ca != cb)
            return static_cast<signed char>(ca) - static_cast<signed char>(cb);
        if (ca == '\0')
            return 0;
    }
}

int CompareCStrings(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        if (*a != *b)
            return static_cast<signed char>(*a) - static_cast<signed char>(*b);
        if (*a == '\0')
            return 0;
    }
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

std::string FormatInt(int value)
{
    // A 32-bit int needs at most 11 characters ("-2147483648") and a terminator.
    char buffer[16];
    int length = std::snprintf(buffer, sizeof buffer, "%i", value);
    return std::string(buffer, static_cast<size_t>(length));
}

float ParseSimpleFloat(const char* text, int* consumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    // Summed as a double and narrowed once at the end: "16777217" is held exactly here and becomes
    // 16777216 only as a float.
    double value = 0.0;
    while (IsDecimalDigit(*p))
        value = value * 10.0 + (*p++ - '0');
    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        while (IsDecimalDigit(*p))
        {
            value += (*p++ - '0') * weight;
            weight *= 0.1;
        }
    }
    if (negative)
        value = -value;
    // A lone sign or "." counts as consumed although the value is zero; a count of 0 means that
    // nothing matched.
    if (consumed)
        *consumed = static_cast<int>(p - text);
    return static_cast<float>(value);
}

// The input must hold 2 * byteCount characters, as no terminator is looked for.
void HexToBytes(const char* hex, size_t byteCount, uint8_t* outBytes)
{
    for (size_t i = 0; i < byteCount; ++i)
        outBytes[i] = static_cast<uint8_t>((HexDigitValue(hex[2 * i]) << 4) | HexDigitValue(hex[2 * i + 1]));
}

void BytesToHex(const uint8_t* bytes, size_t count, char* outCharacters)
{
    for (size_t i = 0; i < count; ++i)
    {
        outCharacters[2 * i] = kLowerHexDigits[bytes[i] >> 4];
        outCharacters[2 * i + 1] = kLowerHexDigits[bytes[i] & 0xF];
    }
}

std::string BytesToHexString(const void* bytes, size_t count)
{
    std::string result(2 * count, '\0');
    BytesToHex(static_cast<const uint8_t*>(bytes), count, result.data());
    return result;
}

std::string ConcatCStrings(const char* a, const char* b)
{
    std::string result(a);
    result += b;
    return result;
}

std::string ConcatStringAndCString(const std::string& a, const char* b)
{
    // Copying the string object keeps zero bytes inside a; b is read up to its terminator.
    std::string result(a);
    result += b;
    return result;
}

uint32_t ParseVersionNumber(const char* text)
{
    if (!text || *text == '\0')
        return 0;

    const char* p = text;
    // One or two digits make the major number: "19.1" gives 19, later split into the nibbles 1 and
    // 9.
    int major = p[0] - '0';
    if (IsDecimalDigit(p[1]))
    {
        major = major * 10 + (p[1] - '0');
        p += 2;
    }
    else
    {
        p += 1;
    }

    int minor = 0;
    int revision = 0;
    int build = 0;
    char letter = 'r';

    // ".n" sets a one-digit component; true when the text ends there.
    auto readComponent = [&p](int& component)
    {
        if (*p == '\0')
            return true;
        if (*p == '.')
        {
            if (p[1] == '\0')
                return true;
            component = p[1] - '0';
            p += 2;
        }
        return false;
    };

    // A false result means only that parsing goes on, whether or not a component was read. So
    // "4b1" passes both calls without moving and reaches its letter, while "4.6" ends at the
    // second call and keeps the stage of 'r'.
    if (!readComponent(minor) && !readComponent(revision) && *p != '\0')
    {
        letter = *p++;
        // Only three build digits fit the packed form, so "f1234" is read as 123.
        for (int i = 0; i < 3 && *p != '\0'; ++i)
            build = build * 10 + (*p++ - '0');
    }

    // Confines each field to its four bits, so an odd value cannot change its neighbours.
    // "4.6.4b12" packs to 0x04646012.
    auto nibble = [](int value) { return static_cast<uint32_t>(value) & 0xFu; };
    return nibble(major / 10) << 28 | nibble(major % 10) << 24 | nibble(minor % 10) << 20 |
           nibble(revision % 10) << 16 | StageCode(letter) << 12 | nibble(build / 100 % 10) << 8 |
           nibble(build / 10 % 10) << 4 | nibble(build % 10);
}

void CreateGUID(VantaGUID& out)
{
    unsigned char bytes[16];
    plat::GenerateUUID(bytes);
    // The bytes are copied in memory order, so the word values, and the text made from them,
    // follow the machine's byte order.
    std::memcpy(out.data, bytes, sizeof bytes);
}

std::string GUIDToString(const uint32_t data[4])
{
    std::string result(32, '0');
    // Low nibble first, so the word 0x12345678 is written as "87654321".
    for (int word = 0; word < 4; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
            result[word * 8 + nibble] = kLowerHexDigits[(data[word] >> (4 * nibble)) & 0xF];
    return result;
}

bool StringToGUID(const std::string& text, VantaGUID& out)
{
    if (text.size() != 32)
        return false;
    // Digits are ORed into words that start at zero, and the result is copied to out only after
    // all 32 have been accepted.
    VantaGUID parsed;
    for (int word = 0; word < 4; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
        {
            int value = StrictHexDigitValue(text[word * 8 + nibble]);
            if (value < 0)
                return false;
            parsed.data[word] |= static_cast<uint32_t>(value) << (4 * nibble);
        }
    out = parsed;
    return true;
}

std::string GetCopyBufferText()
{
    return g_CopyBuffer;
}

void SetCopyBufferText(const std::string& text)
{
    g_CopyBuffer = text;
}
