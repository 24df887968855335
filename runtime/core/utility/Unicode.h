#pragma once
// Text between UTF-8 (the engine's strings) and UTF-16 (script strings and the text
// generator): the standard transformations with one policy for bad input.
//
// Decoding refuses malformed UTF-8 in either mode: bad continuation bytes, overlong
// forms, encoded surrogates, code points above U+10FFFF, lead bytes 0x80-0xC1 and
// 0xF5-0xFF. Since nothing that decodes to a surrogate or past U+10FFFF gets through,
// both modes decode alike. Encoding in lenient mode writes unpaired surrogates as
// three bytes each.
#include "runtime/core/memory/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum UnicodeConversionResult
{
    kUnicodeConversionOK = 0,
    kUnicodeSourceExhausted = 1, // the input ends inside a sequence
    kUnicodeTargetExhausted = 2, // the output is full
    kUnicodeSourceIllegal = 3,   // the input holds an illegal sequence
};

// Decodes from *source up to sourceEnd into *target up to targetEnd; both positions
// are left past what was converted. On an illegal or unfinished sequence, or when the
// output is full, *source stays at the first byte of the sequence concerned.
UnicodeConversionResult DecodeUTF8ToUTF16(const uint8_t** source, const uint8_t* sourceEnd, uint16_t** target,
                                          uint16_t* targetEnd, bool lenient);
// Encodes like the above. A high surrogate followed by a low one is one code point; a
// lone surrogate is illegal in strict mode and written by itself in lenient mode; a
// high surrogate that is the last unit is always written by itself.
UnicodeConversionResult EncodeUTF16ToUTF8(const uint16_t** source, const uint16_t* sourceEnd, uint8_t** target,
                                          uint8_t* targetEnd, bool lenient);

// Lenient decoding into `output`, which holds at least `byteCount` units (one per input
// byte always suffices). False with a count of 0 for illegal input; otherwise true with
// the number of units written (an unfinished last sequence is dropped).
bool UTF8ToUTF16(const char* bytes, size_t byteCount, uint16_t* output, size_t* unitCount);
// The same into an array sized to the text's byte length, then to the units written
// (0 on failure).
bool UTF8ToUTF16Array(const std::string& text, DynamicArray<uint16_t>& output);
// Lenient encoding into `output`, which holds at least 4 bytes per input unit. Always
// true: lenient encoding refuses nothing.
bool UTF16ToUTF8(const uint16_t* units, size_t unitCount, char* output, size_t* byteCount);
