// UTF-8 and UTF-16 conversion of text from files, script strings and the network.
// The input is taken both as UTF-8 bytes and as UTF-16 units. Checked against an
// independent reading of the well-formed sequences: both decoding modes stop where
// the reference does with the same result and the same units, valid input round-trips
// exactly, and every output buffer is exactly as large as the callers make it.
#include "fuzz/support/Check.h"
#include "runtime/core/utility/Unicode.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using vanta::fuzz::Check;

// The well-formed UTF-8 byte sequences, by lead byte: the accepted range of the second
// byte and the length.
bool SecondByteRange(uint8_t lead, int& length, uint8_t& low, uint8_t& high)
{
    low = 0x80;
    high = 0xBF;
    if (lead <= 0x7F)
        length = 1;
    else if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead == 0xE0)
        length = 3, low = 0xA0;
    else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
        length = 3;
    else if (lead == 0xED)
        length = 3, high = 0x9F;
    else if (lead == 0xF0)
        length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3)
        length = 4;
    else if (lead == 0xF4)
        length = 4, high = 0x8F;
    else
        return false;
    return true;
}

// How many bytes a lead byte announces, legal or not.
int AnnouncedLength(uint8_t lead)
{
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    return 6;
}

struct Reference
{
    UnicodeConversionResult result = kUnicodeConversionOK;
    size_t stop = 0; // bytes consumed
    std::vector<uint16_t> units;
};

Reference ReadUTF8(const uint8_t* bytes, size_t size)
{
    Reference ref;
    size_t p = 0;
    while (p < size)
    {
        const uint8_t lead = bytes[p];
        const int announced = AnnouncedLength(lead);
        if (static_cast<size_t>(announced) > size - p)
        {
            ref.result = kUnicodeSourceExhausted;
            break;
        }
        int length = 0;
        uint8_t low, high;
        bool ok = SecondByteRange(lead, length, low, high);
        if (ok && length > 1)
        {
            ok = bytes[p + 1] >= low && bytes[p + 1] <= high;
            for (int i = 2; ok && i < length; ++i)
                ok = bytes[p + i] >= 0x80 && bytes[p + i] <= 0xBF;
        }
        if (!ok)
        {
            ref.result = kUnicodeSourceIllegal;
            break;
        }
        uint32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (int i = 1; i < length; ++i)
            c = c << 6 | (bytes[p + i] & 0x3F);
        if (c >= 0x10000)
        {
            ref.units.push_back(static_cast<uint16_t>(0xD800 | ((c - 0x10000) >> 10)));
            ref.units.push_back(static_cast<uint16_t>(0xDC00 | ((c - 0x10000) & 0x3FF)));
        }
        else
            ref.units.push_back(static_cast<uint16_t>(c));
        p += static_cast<size_t>(length);
    }
    ref.stop = p;
    return ref;
}

// Encodes every unit into a buffer of exactly four bytes per unit.
std::vector<uint8_t> EncodeAll(const uint16_t* units, size_t count, bool lenient, UnicodeConversionResult& result,
                               size_t& consumed)
{
    std::unique_ptr<uint8_t[]> out(new uint8_t[4 * count]);
    const uint16_t* source = units;
    uint8_t* target = out.get();
    result = EncodeUTF16ToUTF8(&source, units + count, &target, out.get() + 4 * count, lenient);
    consumed = static_cast<size_t>(source - units);
    return std::vector<uint8_t>(out.get(), target);
}

void CheckUTF8Side(const uint8_t* data, size_t size)
{
    const Reference ref = ReadUTF8(data, size);
    for (bool lenient : {false, true})
    {
        // Exactly one unit per byte, on the heap so that any write past it is caught.
        std::unique_ptr<uint16_t[]> out(new uint16_t[size]);
        const uint8_t* source = data;
        uint16_t* target = out.get();
        UnicodeConversionResult result = DecodeUTF8ToUTF16(&source, data + size, &target, out.get() + size, lenient);
        Check(result == ref.result);
        Check(static_cast<size_t>(source - data) == ref.stop);
        Check(static_cast<size_t>(target - out.get()) == ref.units.size());
        Check(ref.units.empty() || std::memcmp(out.get(), ref.units.data(), ref.units.size() * 2) == 0);
    }

    // The accepted part round-trips exactly, in strict mode too.
    UnicodeConversionResult result;
    size_t consumed = 0;
    std::vector<uint8_t> back = EncodeAll(ref.units.data(), ref.units.size(), false, result, consumed);
    Check(result == kUnicodeConversionOK && consumed == ref.units.size());
    Check(back.size() == ref.stop && (back.empty() || std::memcmp(back.data(), data, back.size()) == 0));

    // The buffer form: refused exactly when the reference refuses.
    std::unique_ptr<uint16_t[]> buffer(new uint16_t[size]);
    size_t count = 12345;
    const bool converted = UTF8ToUTF16(reinterpret_cast<const char*>(data), size, buffer.get(), &count);
    Check(converted == (ref.result != kUnicodeSourceIllegal));
    Check(count == (converted ? ref.units.size() : 0));

    // A smaller output: a prefix of the full result, stopping before what does not fit.
    if (size > 0)
    {
        const size_t room = data[0] % (size + 1);
        std::unique_ptr<uint16_t[]> small(new uint16_t[room]);
        const uint8_t* source = data;
        uint16_t* target = small.get();
        result = DecodeUTF8ToUTF16(&source, data + size, &target, small.get() + room, true);
        const size_t written = static_cast<size_t>(target - small.get());
        Check(written <= room && written <= ref.units.size());
        Check(written == 0 || std::memcmp(small.get(), ref.units.data(), written * 2) == 0);
        if (result == kUnicodeTargetExhausted)
            Check(written < ref.units.size());
        else
            Check(result == ref.result && written == ref.units.size());
    }
}

void CheckUTF16Side(const uint8_t* data, size_t size)
{
    const size_t count = size / 2;
    std::vector<uint16_t> units(count);
    if (count)
        std::memcpy(units.data(), data, count * 2);

    // Where strict encoding must stop: the first lone surrogate, except a high surrogate
    // that is the last unit, which is always written by itself.
    size_t firstLone = count;
    bool wellFormed = true;
    for (size_t i = 0; i < count; ++i)
    {
        const uint16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF)
        {
            if (i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            {
                ++i;
                continue;
            }
            wellFormed = false;
            if (i + 1 == count)
                continue;
        }
        else if (u < 0xDC00 || u > 0xDFFF)
            continue;
        wellFormed = false;
        firstLone = i;
        break;
    }

    UnicodeConversionResult result;
    size_t consumed = 0;
    std::vector<uint8_t> lenient = EncodeAll(units.data(), count, true, result, consumed);
    Check(result == kUnicodeConversionOK && consumed == count);
    std::vector<uint8_t> strict = EncodeAll(units.data(), count, false, result, consumed);
    if (firstLone == count)
        Check(result == kUnicodeConversionOK && consumed == count && strict == lenient);
    else
        Check(result == kUnicodeSourceIllegal && consumed == firstLone);

    // Well-formed UTF-16 comes back exactly; otherwise decoding refuses the surrogate bytes.
    const Reference back = ReadUTF8(lenient.data(), lenient.size());
    if (wellFormed)
        Check(back.result == kUnicodeConversionOK && back.units == units);
    else
        Check(back.result == kUnicodeSourceIllegal);

    // The buffer form with its four bytes per unit never refuses.
    std::unique_ptr<char[]> buffer(new char[4 * count]);
    size_t written = 12345;
    Check(UTF16ToUTF8(units.data(), count, buffer.get(), &written));
    Check(written == lenient.size() && (written == 0 || std::memcmp(buffer.get(), lenient.data(), written) == 0));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy on the heap, so that reading past the input is caught too.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
    if (size)
        std::memcpy(copy.get(), data, size);
    CheckUTF8Side(copy.get(), size);
    CheckUTF16Side(copy.get(), size);
    return 0;
}
