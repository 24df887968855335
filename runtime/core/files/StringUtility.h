#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Small text routines used throughout the engine. None of them allocates except
// to build a result string.

// Byte-wise comparison of NUL-terminated texts with A-Z folded to a-z; the
// difference of the first differing folded bytes as signed chars, 0 when equal.
int CompareIgnoreCaseASCII(const char* a, const char* b);
// The same without folding.
int CompareCStrings(const char* a, const char* b);
// True when the text begins with the prefix (always for an empty prefix).
bool StartsWith(const char* text, const char* prefix);

// Decimal text of a signed int ("%i").
std::string FormatInt(int value);

// The number reader of the shader language lexer: optional sign, digits, and an
// optional "." with more digits; no exponent. Stores the number of characters
// consumed in *consumed when given.
float ParseSimpleFloat(const char* text, int* consumed);

// Two hexadecimal digits per byte, high nibble first. HexToBytes reads byteCount
// pairs and does not validate the digits; BytesToHex writes 2 * count lowercase
// digits without a terminator.
void HexToBytes(const char* hex, size_t byteCount, uint8_t* outBytes);
void BytesToHex(const uint8_t* bytes, size_t count, char* outCharacters);
std::string BytesToHexString(const void* bytes, size_t count);

std::string ConcatCStrings(const char* a, const char* b);
std::string ConcatStringAndCString(const std::string& a, const char* b);

// Packs a version text major[.minor[.revision]][letter[build]] (for example
// "4.6.4p4") into a number that compares in version order: four bits per field,
// from the top the major's tens and units digits, minor, revision, the release
// stage of the letter (d 2, a 4, b 6, f and r 8, p 10; missing counts as r) and
// the build number's hundreds, tens and units digits. An empty text gives 0.
uint32_t ParseVersionNumber(const char* text);
inline uint32_t ParseVersionNumber(const std::string& text)
{
    return ParseVersionNumber(text.c_str());
}

// A globally unique identifier: 16 bytes seen as four 32-bit words in the
// machine's byte order.
struct VantaGUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    bool operator==(const VantaGUID&) const = default;
};

// 16 bytes from the platform's UUID generator.
void CreateGUID(VantaGUID& out);
// 32 lowercase hexadecimal digits, 8 per word from word 0 on; within a word the
// least significant nibble comes first.
std::string GUIDToString(const uint32_t data[4]);
inline std::string GUIDToString(const VantaGUID& guid)
{
    return GUIDToString(guid.data);
}
// The inverse of GUIDToString; false (and out untouched) unless the text is
// exactly 32 hexadecimal digits.
bool StringToGUID(const std::string& text, VantaGUID& out);

// The process-wide copy buffer behind the scripting API's system copy buffer.
// Main thread only.
std::string GetCopyBufferText();
void SetCopyBufferText(const std::string& text);
