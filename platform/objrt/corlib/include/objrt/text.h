#pragma once
// String operations of the class library (System.String's members as plain
// C++ over managed strings). Ordinal unless named otherwise; casing is
// invariant (Unicode simple case mapping). Null arguments raise
// ArgumentNullException, out-of-range indexes ArgumentOutOfRangeException,
// as the managed members do; a null `s` raises NullReferenceException.
#include <string_view>

#include "objrt/array.h"
#include "objrt/string.h"

namespace objrt::text
{
using StringRef = Ref<System::String>;
using StringArray = Ref<Array<StringRef>>;

StringRef FromUtf16(std::u16string_view units);
// Null concatenates as empty.
StringRef Concat(const StringRef& a, const StringRef& b);
StringRef Concat(const StringRef& a, const StringRef& b, const StringRef& c);
StringRef Concat(const StringArray& parts);
StringRef Substring(const StringRef& s, int32_t start);
StringRef Substring(const StringRef& s, int32_t start, int32_t length);
int32_t IndexOf(const StringRef& s, char16_t c, int32_t start = 0);
int32_t IndexOf(const StringRef& s, const StringRef& value, int32_t start = 0);
int32_t IndexOfAny(const StringRef& s, std::u16string_view chars, int32_t start = 0);
int32_t LastIndexOf(const StringRef& s, char16_t c);
int32_t LastIndexOf(const StringRef& s, const StringRef& value);
bool Contains(const StringRef& s, const StringRef& value);
bool StartsWith(const StringRef& s, const StringRef& value);
bool EndsWith(const StringRef& s, const StringRef& value);
StringRef Replace(const StringRef& s, char16_t oldChar, char16_t newChar);
// A null or empty `newValue` removes; an empty `oldValue` raises ArgumentException.
StringRef Replace(const StringRef& s, const StringRef& oldValue, const StringRef& newValue);
StringRef Remove(const StringRef& s, int32_t start);
StringRef Remove(const StringRef& s, int32_t start, int32_t count);
StringRef Insert(const StringRef& s, int32_t index, const StringRef& value);
// White space as the managed Char.IsWhiteSpace defines it; or the given characters.
StringRef Trim(const StringRef& s);
StringRef Trim(const StringRef& s, std::u16string_view chars);
StringRef TrimStart(const StringRef& s, std::u16string_view chars = {});
StringRef TrimEnd(const StringRef& s, std::u16string_view chars = {});
StringRef PadLeft(const StringRef& s, int32_t totalWidth, char16_t pad = u' ');
StringRef PadRight(const StringRef& s, int32_t totalWidth, char16_t pad = u' ');
enum class SplitOptions
{
    None = 0,
    RemoveEmptyEntries = 1,
};
// Split at any of the characters (none: white space).
StringArray Split(const StringRef& s, std::u16string_view separators, SplitOptions options = SplitOptions::None);
StringArray Split(const StringRef& s, const StringRef& separator, SplitOptions options = SplitOptions::None);
// Null entries join as empty.
StringRef Join(const StringRef& separator, const StringArray& values);
StringRef ToLower(const StringRef& s);
StringRef ToUpper(const StringRef& s);
char16_t ToLower(char16_t c);
char16_t ToUpper(char16_t c);
bool IsWhiteSpace(char16_t c);
// The text without leading and trailing white space.
std::u16string_view TrimWhiteSpace(std::u16string_view v);
bool IsDigit(char16_t c);
bool IsLetter(char16_t c);
bool IsLetterOrDigit(char16_t c);
bool IsNullOrEmpty(const StringRef& s);
bool IsNullOrWhiteSpace(const StringRef& s);
// Null sorts first.
int32_t CompareOrdinal(const System::String* a, const System::String* b);
// The culture-aware order used for sorting names: case-insensitive
// comparison of the lower-case forms, then ordinal as the tie-break.
int32_t CompareCulture(const System::String* a, const System::String* b);
bool EqualsIgnoreCase(const StringRef& a, const StringRef& b);
StringRef Repeat(char16_t c, int32_t count);
Ref<Array<char16_t>> ToCharArray(const StringRef& s);
StringRef FromChars(const Ref<Array<char16_t>>& chars);
}
