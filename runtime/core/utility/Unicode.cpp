/*
 * Converts text between UTF-8 and UTF-16 in two layers. The pointer-based pair DecodeUTF8ToUTF16
 * and EncodeUTF16ToUTF8 handles one code point per round and moves the caller's positions only
 * past what was fully converted. The buffer functions below call that pair in lenient mode with
 * outputs large enough that only the input can end a conversion early. In decoding the order of
 * steps matters: first the length from the lead byte, then the check that this many bytes remain,
 * then legality, and only then assembly.
 */
#include "runtime/core/utility/Unicode.h"

namespace
{
constexpr uint32_t kHighSurrogateFirst = 0xD800;
constexpr uint32_t kHighSurrogateLast = 0xDBFF;
constexpr uint32_t kLowSurrogateFirst = 0xDC00;
constexpr uint32_t kLowSurrogateLast = 0xDFFF;

// Continuation bytes that follow a lead byte (0xF8 and above announce forms that are
// never legal; they still decide how much input the sequence needs).
int ContinuationCount(uint8_t lead)
{
    // Covers ASCII and also stray continuation bytes 0x80-0xBF; IsLegalUTF8 refuses the latter by
    // their value as a lead.
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// Needs continuations + 1 readable bytes at `sequence`; the decoder makes sure of that before
// calling.
bool IsLegalUTF8(const uint8_t* sequence, int continuations)
{
    // Refusing the five- and six-byte forms here also keeps AssembleCodePoint inside its
    // four-entry mask table.
    if (continuations > 3)
        return false;
    const uint8_t lead = sequence[0];
    // 0xC0 and 0xC1 could only spell values that fit one byte (C1 BF would be 0x7F), and 0xF5
    // would start at 0x140000, beyond the last code point.
    if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4))
        return false;
    for (int i = 1; i <= continuations; ++i)
        if (sequence[i] < 0x80 || sequence[i] > 0xBF)
            return false;
    if (continuations >= 1)
    {
        // Overlong forms, encoded surrogates and code points above U+10FFFF.
        const uint8_t second = sequence[1];
        // Only these four leads narrow the range of the second byte. E0 9F BF would be 0x7FF,
        // which fits two bytes; ED A0 80 would be 0xD800; F0 8F BF BF would be 0xFFFF, which fits
        // three bytes; F4 90 80 80 would be 0x110000.
        switch (lead)
        {
        case 0xE0: return second >= 0xA0;
        case 0xED: return second <= 0x9F;
        case 0xF0: return second >= 0x90;
        case 0xF4: return second <= 0x8F;
        default: break;
        }
    }
    return true;
}

// Expects a sequence that IsLegalUTF8 accepted. F0 9F 98 80 gives 0, then 0x1F, 0x7D8 and finally
// 0x1F600 as each continuation byte adds six bits.
uint32_t AssembleCodePoint(const uint8_t* sequence, int continuations)
{
    static constexpr uint8_t kLeadMask[] = {0x7F, 0x1F, 0x0F, 0x07};
    uint32_t codePoint = sequence[0] & kLeadMask[continuations];
    for (int i = 1; i <= continuations; ++i)
        codePoint = (codePoint << 6) | (sequence[i] & 0x3Fu);
    return codePoint;
}
}

UnicodeConversionResult DecodeUTF8ToUTF16(const uint8_t** sourceStart, const uint8_t* sourceEnd, uint16_t** targetStart,
                                          uint16_t* targetEnd, bool /*lenient*/)
{
    UnicodeConversionResult result = kUnicodeConversionOK;
    const uint8_t* source = *sourceStart;
    uint16_t* target = *targetStart;
    while (source < sourceEnd)
    {
        const int continuations = ContinuationCount(*source);
        // The sequence takes continuations + 1 bytes, so equality already means one is missing: a
        // final 0xC3 has 1 >= 1. This comes before the legality check, which reads all of those
        // bytes; a cut sequence is therefore reported as exhausted even if its lead is illegal.
        if (continuations >= sourceEnd - source)
        {
            result = kUnicodeSourceExhausted;
            break;
        }
        if (!IsLegalUTF8(source, continuations))
        {
            result = kUnicodeSourceIllegal;
            break;
        }
        // The checks above leave no surrogate and nothing beyond U+10FFFF, so there is
        // nothing for lenient mode to replace here.
        uint32_t codePoint = AssembleCodePoint(source, continuations);
        if (codePoint <= 0xFFFF)
        {
            if (target >= targetEnd)
            {
                result = kUnicodeTargetExhausted;
                break;
            }
            *target++ = static_cast<uint16_t>(codePoint);
        }
        else
        {
            // Both halves of a pair must fit, so the output never ends in half a character.
            if (targetEnd - target < 2)
            {
                result = kUnicodeTargetExhausted;
                break;
            }
            // For 0x1F600 the remainder is 0xF600: its upper ten bits 0x3D give 0xD83D and its
            // lower ten bits 0x200 give 0xDE00.
            codePoint -= 0x10000;
            *target++ = static_cast<uint16_t>(kHighSurrogateFirst + (codePoint >> 10));
            *target++ = static_cast<uint16_t>(kLowSurrogateFirst + (codePoint & 0x3FF));
        }
        // Advancing only after the units are written keeps the source at the start of a sequence
        // on each early exit.
        source += continuations + 1;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

UnicodeConversionResult EncodeUTF16ToUTF8(const uint16_t** sourceStart, const uint16_t* sourceEnd, uint8_t** targetStart,
                                          uint8_t* targetEnd, bool lenient)
{
    UnicodeConversionResult result = kUnicodeConversionOK;
    const uint16_t* source = *sourceStart;
    uint8_t* target = *targetStart;
    while (source < sourceEnd)
    {
        // Remembered because a pair moves the source by two units; the error exits go back to
        // here.
        const uint16_t* unitStart = source;
        uint32_t codePoint = *source++;
        if (codePoint >= kHighSurrogateFirst && codePoint <= kHighSurrogateLast)
        {
            // A high surrogate with nothing after it falls through with its own value and becomes
            // three bytes, in strict mode too.
            if (source < sourceEnd)
            {
                // Only peeked at: unless it is a low surrogate it stays in the input and is
                // handled by the next round.
                const uint32_t next = *source;
                if (next >= kLowSurrogateFirst && next <= kLowSurrogateLast)
                {
                    // D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
                    codePoint = ((codePoint - kHighSurrogateFirst) << 10) + (next - kLowSurrogateFirst) + 0x10000;
                    ++source;
                }
                else if (!lenient)
                {
                    source = unitStart;
                    result = kUnicodeSourceIllegal;
                    break;
                }
            }
        }
        else if (!lenient && codePoint >= kLowSurrogateFirst && codePoint <= kLowSurrogateLast)
        {
            source = unitStart;
            result = kUnicodeSourceIllegal;
            break;
        }

        const int byteCount = codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
        if (targetEnd - target < byteCount)
        {
            source = unitStart;
            result = kUnicodeTargetExhausted;
            break;
        }
        static constexpr uint8_t kLeadMark[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
        // Fills from the last byte backwards, six bits at a time, so that what remains fits beside
        // the lead mark. 0x20AC writes 0xAC, then 0x82, and leaves 2 for the lead 0xE2.
        for (int i = byteCount - 1; i > 0; --i)
        {
            target[i] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
            codePoint >>= 6;
        }
        target[0] = static_cast<uint8_t>(kLeadMark[byteCount] | codePoint);
        target += byteCount;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool UTF8ToUTF16(const char* bytes, size_t byteCount, uint16_t* output, size_t* unitCount)
{
    const auto* source = reinterpret_cast<const uint8_t*>(bytes);
    uint16_t* target = output;
    UnicodeConversionResult result = DecodeUTF8ToUTF16(&source, source + byteCount, &target, output + byteCount, true);
    // An unfinished last sequence is no failure here. The output cannot run full, since one to
    // three bytes give one unit and four bytes give two.
    if (result == kUnicodeSourceIllegal)
    {
        *unitCount = 0;
        return false;
    }
    *unitCount = static_cast<size_t>(target - output);
    return true;
}

bool UTF8ToUTF16Array(const std::string& text, DynamicArray<uint16_t>& output)
{
    const auto size = static_cast<uint32_t>(text.size());
    output.ResizeUninitialized(size);
    // The size after the resize is the only sign of a failed growth, so it must be checked before
    // anything is written.
    if (output.Size() != size)
    {
        // The array could not grow (the allocator has reported it).
        output.ResizeUninitialized(0);
        return false;
    }
    size_t count = 0;
    bool converted = UTF8ToUTF16(text.data(), text.size(), output.Data(), &count);
    // On failure the count is 0, so units written ahead of the illegal sequence are dropped as
    // well.
    output.ResizeUninitialized(static_cast<uint32_t>(count));
    return converted;
}

bool UTF16ToUTF8(const uint16_t* units, size_t unitCount, char* output, size_t* byteCount)
{
    const uint16_t* source = units;
    auto* target = reinterpret_cast<uint8_t*>(output);
    UnicodeConversionResult result =
        EncodeUTF16ToUTF8(&source, units + unitCount, &target, target + 4 * unitCount, true);
    // A single unit takes at most three bytes and a pair four, so 4 * unitCount bytes are never
    // used up.
    if (result == kUnicodeSourceIllegal)
    {
        *byteCount = 0;
        return false;
    }
    *byteCount = static_cast<size_t>(target - reinterpret_cast<uint8_t*>(output));
    return true;
}
