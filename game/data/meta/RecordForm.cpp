/*
 * Turns the loosely typed values of a record's dictionary into field values and boxes fields back
 * into it. Strict reads leave the type check to the dictionary's typed Get, while converting reads
 * fetch a plain object and pass it to ToInt32, ToUInt32 or ToSingle. The map readers build on
 * ReadDict and put their new map into the field before they convert its members.
 */
#include "game/data/meta/RecordForm.h"

#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/text.h"

#include "objrt/fmt.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace UlviBase::form
{
using objrt::Ref;
using System::String;

namespace
{
// The class must match exactly: a boxed Int32 is not taken as an Int64, which is why ToSingle
// tries one numeric type after another. On false `out` is left as it was.
template <class T> bool Boxed(const Ref<System::Object>& value, double& out)
{
    if (value->klass() != objrt::ClassOf<T>())
        return false;
    out = static_cast<double>(objrt::Unbox<T>(value));
    return true;
}

Ref<String> Key(const char* key)
{
    return String::NewUtf8(key);
}
}

int32_t ToInt32(const Ref<System::Object>& value)
{
    int64_t n = ToInt64(value);
    // Checked on the 64-bit value, because the narrowing cast would wrap: 5000000000 would turn
    // into 705032704.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        objrt::ThrowOverflow("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(n);
}

float ToSingle(const Ref<System::Object>& value)
{
    if (!value)
        return 0.0f;
    double d = 0;
    if (Boxed<float>(value, d) || Boxed<double>(value, d) || Boxed<int32_t>(value, d) || Boxed<uint32_t>(value, d) ||
        Boxed<int64_t>(value, d) || Boxed<uint64_t>(value, d) || Boxed<int16_t>(value, d) ||
        Boxed<uint16_t>(value, d) || Boxed<int8_t>(value, d) || Boxed<uint8_t>(value, d))
        return static_cast<float>(d);
    // Bool is a class of its own, which none of the numeric tests above matches.
    if (value->klass() == objrt::ClassOf<objrt::Bool>())
        return objrt::Unbox<objrt::Bool>(value) ? 1.0f : 0.0f;
    if (Ref<String> text = value.As<String>())
    {
        std::string digits = objrt::ToUtf8(text);
        std::size_t start = digits.find_first_not_of(" \t");
        std::size_t end = digits.find_last_not_of(" \t");
        // Text that is empty or only blanks is refused, unlike a null value, which gives 0.
        if (start == std::string::npos)
            objrt::ThrowFormat("Input string was not in a correct format.");
        digits = digits.substr(start, end - start + 1);
        // strtod also accepts forms such as "inf", "nan" and "0x1F"; the character check refuses
        // them before it runs.
        for (char ch : digits)
            if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+' || ch == 'e' || ch == 'E'))
                objrt::ThrowFormat("Input string was not in a correct format.");
        char* stop = nullptr;
        errno = 0;
        double parsed = std::strtod(digits.c_str(), &stop);
        // The characters may be allowed and still form no number: for "1.5-2" strtod stops after
        // "1.5", short of the end, so the text is refused.
        if (stop != digits.c_str() + digits.size())
            objrt::ThrowFormat("Input string was not in a correct format.");
        return static_cast<float>(parsed);
    }
    objrt::ThrowInvalidCast("Specified cast is not valid.");
}

int32_t ReadInt(const Ref<DictionaryExtended>& info, const char* key)
{
    return info->Get<int32_t>(key);
}

int32_t ReadConvertedInt(const Ref<DictionaryExtended>& info, const char* key)
{
    // Fetched as a plain object, since a typed Get would refuse 2.5 before ToInt32 could round it
    // to 2.
    return Naming(key, [&] { return ToInt32(info->Get<Ref<System::Object>>(key)); });
}

uint32_t ReadUInt(const Ref<DictionaryExtended>& info, const char* key)
{
    return ToUInt32(info->Get<Ref<System::Object>>(key), key);
}

float ReadFloat(const Ref<DictionaryExtended>& info, const char* key)
{
    return Naming(key, [&] { return ToSingle(info->Get<Ref<System::Object>>(key)); });
}

Ref<String> ReadText(const Ref<DictionaryExtended>& info, const char* key)
{
    return info->Get<Ref<String>>(key);
}

Ref<IntArray> ReadIntArray(const Ref<DictionaryExtended>& info, const char* key)
{
    return info->Get<Ref<IntArray>>(key);
}

Ref<Dict> ReadDict(const Ref<DictionaryExtended>& info, const char* key)
{
    return info->Get<Ref<Dict>>(key);
}

void Put(const Ref<Dict>& dict, const char* key, int32_t value)
{
    dict->Add(Key(key), objrt::Box(value));
}

void Put(const Ref<Dict>& dict, const char* key, uint32_t value)
{
    // Boxed as unsigned, so 4000000000 stays itself and does not become a negative Int32.
    dict->Add(Key(key), objrt::Box(value));
}

void Put(const Ref<Dict>& dict, const char* key, float value)
{
    dict->Add(Key(key), objrt::Box(value));
}

void Put(const Ref<Dict>& dict, const char* key, Ref<System::Object> value)
{
    dict->Add(Key(key), value);
}

int32_t TruncateToInt32(double value)
{
    // NaN compares false with both bounds below and would otherwise reach the cast, which is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    // The bounds are tested before the cast for the same reason. 2147483648.0 gives 2147483647,
    // while -1.9 is in range and gives -1.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

uint32_t TruncateToUInt32(double value)
{
    // Negative fractions end here too: -0.5 gives 0.
    if (std::isnan(value) || value <= 0.0)
        return 0;
    if (value >= 4294967295.0)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

double ParseDecimal(const Ref<String>& text)
{
    if (!text)
        objrt::ThrowArgumentNull("s");
    return objrt::fmt::ParseDouble(text);
}

Ref<String> TextOf(const Ref<System::Object>& value, const Ref<String>& nullText)
{
    if (!value)
    {
        if (nullText)
            return nullText;
        objrt::ThrowNullReference("Object reference not set to an instance of an object");
    }
    return objrt::fmt::ToString(value);
}

void ReadTextMap(const Ref<DictionaryExtended>& info, const char* key, Ref<TextMap>& field, const Ref<String>& nullText)
{
    Ref<Dict> source = ReadDict(info, key);
    if (!source)
        return;
    Ref<TextMap> map = objrt::New<TextMap>();
    // Set before the loop, so a member that raises leaves the field with the new map and the
    // members before it; the old map is already gone.
    field = map;
    for (auto member : *source)
        map->Add(member.key, TextOf(member.value, nullText));
}

void ReadUIntMap(const Ref<DictionaryExtended>& info, const char* key, Ref<UIntMap>& field)
{
    Ref<Dict> source = ReadDict(info, key);
    if (!source)
        return;
    Ref<UIntMap> map = objrt::New<UIntMap>();
    // As in ReadTextMap, the field holds the new map while it is still being filled.
    field = map;
    for (auto member : *source)
        map->Add(member.key, ToUInt32(member.value));
}

void ReadIntMap(const Ref<DictionaryExtended>& info, const char* key, Ref<IntMap>& field)
{
    Ref<Dict> source = ReadDict(info, key);
    if (!source)
        return;
    Ref<IntMap> map = objrt::New<IntMap>();
    field = map;
    for (auto member : *source)
    {
        Ref<String> text = member.value.As<String>();
        // `text` is null for a member that is not a String, so numbers go straight to ToInt32; the
        // empty text is answered here and never parsed.
        map->Add(member.key, text && text->View().empty() ? 0 : ToInt32(member.value));
    }
}
}
