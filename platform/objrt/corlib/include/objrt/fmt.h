#pragma once
// Formatting and parsing of values, invariant culture (en-US currency).
//
// Composite formatting (String.Format): "{index[,alignment][:format]}",
// "{{" and "}}" for braces. Standard numeric formats D, X/x, F, N, C, P,
// E/e, G/g, R with an optional precision; custom numeric formats ("0", "#",
// ".", ",", "%", "‰", "E+0", quoted literals, "\" escapes, ";" sections);
// DateTime and TimeSpan formats (see System/DateTime.h). The default text
// of float and double is the shortest that reads back as the same value, in
// general form ("0.1", "1E+15", "1.5E-05"); fixed-point formats round the
// 15 (double) or 7 (float) significant digits half away from zero.
//
// Errors raise the managed exceptions: a bad format string FormatException,
// unparsable text FormatException, a number outside the type OverflowException,
// null text ArgumentNullException.
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "objrt/array.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/string.h"

namespace objrt::fmt
{
using StringRef = Ref<System::String>;
using ObjectArray = Ref<Array<Ref<System::Object>>>;

StringRef ToString(int32_t value);
StringRef ToString(int64_t value);
StringRef ToString(uint32_t value);
StringRef ToString(uint64_t value);
StringRef ToString(float value);
StringRef ToString(double value);
StringRef ToString(int32_t value, std::u16string_view format);
StringRef ToString(int64_t value, std::u16string_view format);
StringRef ToString(uint32_t value, std::u16string_view format);
StringRef ToString(uint64_t value, std::u16string_view format);
StringRef ToString(float value, std::u16string_view format);
StringRef ToString(double value, std::u16string_view format);
// Any object's text: strings as they are, boxed numbers, booleans, chars,
// enums (by name), DateTime, TimeSpan and Guid formatted, other objects by
// their ToString; null gives "".
StringRef ToString(const Ref<System::Object>& value);
StringRef ToString(const Ref<System::Object>& value, std::u16string_view format);
// The text of a value type's boxes (ToString(format)); value types without
// one show their type name.
using ValueFormatter = StringRef (*)(const void* payload, std::u16string_view format);
void SetValueFormatter(ClassInfo* valueClass, ValueFormatter formatter);
// UTF-8 conveniences for native code.
StringRef ToString(int32_t value, const char* format);
StringRef ToString(double value, const char* format);

// String.Format with an argument array (null entries format as "").
StringRef Format(const StringRef& format, const ObjectArray& args);
StringRef Format(std::u16string_view format, Ref<System::Object>* args, int32_t count);

namespace detail
{
// An argument of composite formatting: an object (null formats as ""), or a
// value by its class and the address of its data. Values format exactly as
// their boxes would, without making the boxes. Lives on the caller's stack
// for the one call (the stack is scanned, so `object` stays reachable).
struct FormatArg
{
    ClassInfo* valueClass;
    const void* value;
    System::Object* object;
};
inline FormatArg Arg(const Ref<System::Object>& v) { return {nullptr, nullptr, v.Raw()}; }
template <class U> inline FormatArg Arg(const Ref<U>& v) { return {nullptr, nullptr, v.Raw()}; }
inline FormatArg Arg(const char* utf8) { return {nullptr, nullptr, System::String::NewUtf8(utf8).Raw()}; }
// A bool's one byte is 0 or 1, as a boxed Boolean's payload.
inline FormatArg Arg(const bool& v) { return {ClassOf<Bool>(), &v, nullptr}; }
template <class V>
    requires(!std::is_pointer_v<V> && !std::is_array_v<V>)
inline FormatArg Arg(const V& v)
{
    static_assert(std::is_trivially_copyable_v<V>, "only trivially copyable values can be formatted");
    return {ClassOf<V>(), &v, nullptr};
}
}

// String.Format with typed arguments (see detail::FormatArg).
StringRef Format(std::u16string_view format, const detail::FormatArg* args, int32_t count);

// String.Format(format, args...): each argument formatted as its box would be
// when a managed call boxes it.
template <class... A> inline StringRef Format(const StringRef& format, const A&... args)
{
    if (!format)
        ThrowArgumentNull("format");
    const detail::FormatArg items[sizeof...(A) + 1] = {detail::Arg(args)..., {nullptr, nullptr, nullptr}};
    return Format(format->View(), items, static_cast<int32_t>(sizeof...(A)));
}
template <class... A> inline StringRef Format(const char* utf8Format, const A&... args)
{
    return Format(System::String::NewUtf8(utf8Format), args...);
}

// Parsing, invariant culture. Integers: [white space][sign]digits[white space].
// Floating point also takes a fraction, an exponent, thousands separators,
// "Infinity", "-Infinity" and "NaN".
int32_t ParseInt32(const StringRef& s);
int64_t ParseInt64(const StringRef& s);
uint32_t ParseUInt32(const StringRef& s);
float ParseSingle(const StringRef& s);
double ParseDouble(const StringRef& s);
bool ParseBoolean(const StringRef& s);
bool TryParseInt32(const StringRef& s, int32_t& result);
bool TryParseInt64(const StringRef& s, int64_t& result);
bool TryParseSingle(const StringRef& s, float& result);
bool TryParseDouble(const StringRef& s, double& result);
bool TryParseBoolean(const StringRef& s, bool& result);
// Hexadecimal digits only (NumberStyles.HexNumber).
int32_t ParseHexInt32(const StringRef& s);

// Convert.ToInt32 of a floating-point value: rounded half to even; NaN or
// out of range raises OverflowException.
int32_t ToInt32(double value);
int64_t ToInt64(double value);
// Math.Round (half to even) with a number of decimals.
double Round(double value, int32_t decimals = 0);
}
