// String operations and System.Text.StringBuilder.
#include <climits>
#include <clocale>
#include <cstring>
#include <cwctype>
#include <initializer_list>
#include <locale.h>
#include <string>
#include <vector>

#include "System/Text/StringBuilder.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/register.h"
#include "objrt/text.h"

namespace objrt::text
{
namespace
{
using System::String;

locale_t UnicodeLocale()
{
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return loc;
}

const String* NotNull(const StringRef& s)
{
    if (!s)
        ThrowNullReference();
    return s.Get();
}

std::u16string_view View(const StringRef& s)
{
    return s ? s->View() : std::u16string_view();
}

StringRef Make(std::u16string_view v)
{
    return String::NewUtf16(v.data(), static_cast<int32_t>(v.size()));
}

bool IsIn(char16_t c, std::u16string_view chars)
{
    return chars.empty() ? IsWhiteSpace(c) : chars.find(c) != std::u16string_view::npos;
}
}

StringRef FromUtf16(std::u16string_view units)
{
    return Make(units);
}

bool IsWhiteSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u16string_view TrimWhiteSpace(std::u16string_view v)
{
    std::size_t b = 0, e = v.size();
    while (b < e && IsWhiteSpace(v[b]))
        ++b;
    while (e > b && IsWhiteSpace(v[e - 1]))
        --e;
    return v.substr(b, e - b);
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsLetter(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    locale_t loc = UnicodeLocale();
    return loc ? iswalpha_l(static_cast<wint_t>(c), loc) != 0 : false;
}

bool IsLetterOrDigit(char16_t c)
{
    return IsDigit(c) || IsLetter(c);
}

char16_t ToLower(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    locale_t loc = UnicodeLocale();
    if (!loc)
        return c;
    wint_t r = towlower_l(static_cast<wint_t>(c), loc);
    return r <= 0xFFFF ? static_cast<char16_t>(r) : c;
}

char16_t ToUpper(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    locale_t loc = UnicodeLocale();
    if (!loc)
        return c;
    wint_t r = towupper_l(static_cast<wint_t>(c), loc);
    return r <= 0xFFFF ? static_cast<char16_t>(r) : c;
}

namespace
{
// The parts one after another in one new string, its length counted first; a string
// longer than a string can be raises OutOfMemoryException, as the managed members do.
template <class Parts> StringRef Joined(Parts& parts)
{
    std::size_t length = 0;
    for (const StringRef& p : parts)
        length += View(p).size();
    if (length > static_cast<std::size_t>(INT32_MAX))
        ThrowOf<System::OutOfMemoryException>("The joined string is too long.");
    StringRef out = String::Allocate(static_cast<int32_t>(length));
    char16_t* at = out->MutableChars();
    for (const StringRef& p : parts)
    {
        const std::u16string_view v = View(p);
        if (!v.empty())
            std::memcpy(at, v.data(), v.size() * sizeof(char16_t));
        at += v.size();
    }
    return out;
}
}

StringRef Concat(const StringRef& a, const StringRef& b)
{
    const std::initializer_list<StringRef> parts{a, b};
    return Joined(parts);
}

StringRef Concat(const StringRef& a, const StringRef& b, const StringRef& c)
{
    const std::initializer_list<StringRef> parts{a, b, c};
    return Joined(parts);
}

StringRef Concat(const StringArray& parts)
{
    if (!parts)
        ThrowArgumentNull("values");
    return Joined(*parts.Get());
}

StringRef Substring(const StringRef& s, int32_t start)
{
    return Substring(s, start, NotNull(s)->Length() - start);
}

StringRef Substring(const StringRef& s, int32_t start, int32_t length)
{
    const String* str = NotNull(s);
    if (start < 0 || start > str->Length())
        ThrowArgumentOutOfRange("startIndex");
    if (length < 0 || start > str->Length() - length)
        ThrowArgumentOutOfRange("length");
    if (start == 0 && length == str->Length())
        return s;
    return Make(str->View().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
}

int32_t IndexOf(const StringRef& s, char16_t c, int32_t start)
{
    const String* str = NotNull(s);
    if (start < 0 || start > str->Length())
        ThrowArgumentOutOfRange("startIndex");
    std::size_t i = str->View().find(c, static_cast<std::size_t>(start));
    return i == std::u16string_view::npos ? -1 : static_cast<int32_t>(i);
}

int32_t IndexOf(const StringRef& s, const StringRef& value, int32_t start)
{
    const String* str = NotNull(s);
    if (!value)
        ThrowArgumentNull("value");
    if (start < 0 || start > str->Length())
        ThrowArgumentOutOfRange("startIndex");
    std::size_t i = str->View().find(value->View(), static_cast<std::size_t>(start));
    return i == std::u16string_view::npos ? -1 : static_cast<int32_t>(i);
}

int32_t IndexOfAny(const StringRef& s, std::u16string_view chars, int32_t start)
{
    const String* str = NotNull(s);
    if (start < 0 || start > str->Length())
        ThrowArgumentOutOfRange("startIndex");
    std::size_t i = str->View().find_first_of(chars, static_cast<std::size_t>(start));
    return i == std::u16string_view::npos ? -1 : static_cast<int32_t>(i);
}

int32_t LastIndexOf(const StringRef& s, char16_t c)
{
    std::size_t i = NotNull(s)->View().rfind(c);
    return i == std::u16string_view::npos ? -1 : static_cast<int32_t>(i);
}

int32_t LastIndexOf(const StringRef& s, const StringRef& value)
{
    const String* str = NotNull(s);
    if (!value)
        ThrowArgumentNull("value");
    std::size_t i = str->View().rfind(value->View());
    return i == std::u16string_view::npos ? -1 : static_cast<int32_t>(i);
}

bool Contains(const StringRef& s, const StringRef& value)
{
    return IndexOf(s, value, 0) >= 0;
}

bool StartsWith(const StringRef& s, const StringRef& value)
{
    const String* str = NotNull(s);
    if (!value)
        ThrowArgumentNull("value");
    return str->View().substr(0, value->View().size()) == value->View();
}

bool EndsWith(const StringRef& s, const StringRef& value)
{
    const String* str = NotNull(s);
    if (!value)
        ThrowArgumentNull("value");
    std::u16string_view v = str->View(), x = value->View();
    return v.size() >= x.size() && v.substr(v.size() - x.size()) == x;
}

StringRef Replace(const StringRef& s, char16_t oldChar, char16_t newChar)
{
    std::u16string v(NotNull(s)->View());
    for (char16_t& c : v)
        if (c == oldChar)
            c = newChar;
    return Make(v);
}

StringRef Replace(const StringRef& s, const StringRef& oldValue, const StringRef& newValue)
{
    const String* str = NotNull(s);
    if (!oldValue)
        ThrowArgumentNull("oldValue");
    if (oldValue->Length() == 0)
        ThrowArgument("String cannot be of zero length.\nParameter name: oldValue");
    std::u16string_view v = str->View(), from = oldValue->View(), to = View(newValue);
    std::u16string out;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = v.find(from, pos)) != std::u16string_view::npos; pos = hit + from.size())
    {
        out += v.substr(pos, hit - pos);
        out += to;
    }
    if (pos == 0)
        return s;
    out += v.substr(pos);
    return Make(out);
}

StringRef Remove(const StringRef& s, int32_t start)
{
    const String* str = NotNull(s);
    if (start < 0 || start > str->Length())
        ThrowArgumentOutOfRange("startIndex");
    return Make(str->View().substr(0, static_cast<std::size_t>(start)));
}

StringRef Remove(const StringRef& s, int32_t start, int32_t count)
{
    const String* str = NotNull(s);
    if (start < 0 || count < 0 || start > str->Length() - count)
        ThrowArgumentOutOfRange(start < 0 ? "startIndex" : "count");
    std::u16string v(str->View());
    v.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
    return Make(v);
}

StringRef Insert(const StringRef& s, int32_t index, const StringRef& value)
{
    const String* str = NotNull(s);
    if (!value)
        ThrowArgumentNull("value");
    if (index < 0 || index > str->Length())
        ThrowArgumentOutOfRange("startIndex");
    std::u16string v(str->View());
    v.insert(static_cast<std::size_t>(index), value->View());
    return Make(v);
}

namespace
{
StringRef TrimImpl(const StringRef& s, std::u16string_view chars, bool start, bool end)
{
    std::u16string_view v = NotNull(s)->View();
    std::size_t b = 0, e = v.size();
    if (start)
        while (b < e && IsIn(v[b], chars))
            ++b;
    if (end)
        while (e > b && IsIn(v[e - 1], chars))
            --e;
    if (b == 0 && e == v.size())
        return s;
    return Make(v.substr(b, e - b));
}
}

StringRef Trim(const StringRef& s)
{
    return TrimImpl(s, {}, true, true);
}

StringRef Trim(const StringRef& s, std::u16string_view chars)
{
    return TrimImpl(s, chars, true, true);
}

StringRef TrimStart(const StringRef& s, std::u16string_view chars)
{
    return TrimImpl(s, chars, true, false);
}

StringRef TrimEnd(const StringRef& s, std::u16string_view chars)
{
    return TrimImpl(s, chars, false, true);
}

StringRef PadLeft(const StringRef& s, int32_t totalWidth, char16_t pad)
{
    const String* str = NotNull(s);
    if (totalWidth < 0)
        ThrowArgumentOutOfRange("totalWidth");
    if (totalWidth <= str->Length())
        return s;
    std::u16string v(static_cast<std::size_t>(totalWidth - str->Length()), pad);
    v += str->View();
    return Make(v);
}

StringRef PadRight(const StringRef& s, int32_t totalWidth, char16_t pad)
{
    const String* str = NotNull(s);
    if (totalWidth < 0)
        ThrowArgumentOutOfRange("totalWidth");
    if (totalWidth <= str->Length())
        return s;
    std::u16string v(str->View());
    v.append(static_cast<std::size_t>(totalWidth - str->Length()), pad);
    return Make(v);
}

namespace
{
StringArray ToArray(const std::vector<std::u16string_view>& parts)
{
    StringArray out = Array<StringRef>::New(static_cast<int32_t>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i)
        (*out)[static_cast<int32_t>(i)] = Make(parts[i]);
    return out;
}
}

StringArray Split(const StringRef& s, std::u16string_view separators, SplitOptions options)
{
    std::u16string_view v = NotNull(s)->View();
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= v.size(); ++i)
        if (i == v.size() || IsIn(v[i], separators))
        {
            std::u16string_view part = v.substr(start, i - start);
            if (!(options == SplitOptions::RemoveEmptyEntries && part.empty()))
                parts.push_back(part);
            start = i + 1;
        }
    return ToArray(parts);
}

StringArray Split(const StringRef& s, const StringRef& separator, SplitOptions options)
{
    std::u16string_view v = NotNull(s)->View();
    std::u16string_view sep = View(separator);
    if (sep.empty())
        return Split(s, std::u16string_view(), options);
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    while (true)
    {
        std::size_t hit = v.find(sep, start);
        std::u16string_view part = v.substr(start, hit == std::u16string_view::npos ? std::u16string_view::npos : hit - start);
        if (!(options == SplitOptions::RemoveEmptyEntries && part.empty()))
            parts.push_back(part);
        if (hit == std::u16string_view::npos)
            break;
        start = hit + sep.size();
    }
    return ToArray(parts);
}

StringRef Join(const StringRef& separator, const StringArray& values)
{
    if (!values)
        ThrowArgumentNull("value");
    std::u16string out;
    for (int32_t i = 0; i < values->Length(); ++i)
    {
        if (i)
            out += View(separator);
        out += View((*values)[i]);
    }
    return Make(out);
}

StringRef ToLower(const StringRef& s)
{
    std::u16string v(NotNull(s)->View());
    for (char16_t& c : v)
        c = ToLower(c);
    return Make(v);
}

StringRef ToUpper(const StringRef& s)
{
    std::u16string v(NotNull(s)->View());
    for (char16_t& c : v)
        c = ToUpper(c);
    return Make(v);
}

bool IsNullOrEmpty(const StringRef& s)
{
    return !s || s->Length() == 0;
}

bool IsNullOrWhiteSpace(const StringRef& s)
{
    if (!s)
        return true;
    for (char16_t c : s->View())
        if (!IsWhiteSpace(c))
            return false;
    return true;
}

int32_t CompareOrdinal(const System::String* a, const System::String* b)
{
    if (a == b)
        return 0;
    if (a == nullptr)
        return -1;
    if (b == nullptr)
        return 1;
    int r = a->View().compare(b->View());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int32_t CompareCulture(const System::String* a, const System::String* b)
{
    if (a == b)
        return 0;
    if (a == nullptr)
        return -1;
    if (b == nullptr)
        return 1;
    std::u16string_view x = a->View(), y = b->View();
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        char16_t cx = ToLower(x[i]), cy = ToLower(y[i]);
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return CompareOrdinal(a, b);
}

bool EqualsIgnoreCase(const StringRef& a, const StringRef& b)
{
    if (!a || !b)
        return !a && !b;
    std::u16string_view x = a->View(), y = b->View();
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (ToLower(x[i]) != ToLower(y[i]))
            return false;
    return true;
}

StringRef Repeat(char16_t c, int32_t count)
{
    if (count < 0)
        ThrowArgumentOutOfRange("count");
    return Make(std::u16string(static_cast<std::size_t>(count), c));
}

Ref<Array<char16_t>> ToCharArray(const StringRef& s)
{
    const String* str = NotNull(s);
    auto out = Array<char16_t>::New(str->Length());
    if (str->Length())
        std::memcpy(out->Data(), str->Chars(), static_cast<std::size_t>(str->Length()) * sizeof(char16_t));
    return out;
}

StringRef FromChars(const Ref<Array<char16_t>>& chars)
{
    if (!chars)
        return String::Empty();
    return String::NewUtf16(chars->Data(), chars->Length());
}
}

// ---- System.Text.StringBuilder ------------------------------------------------------

namespace System::Text
{
using objrt::Ref;

void StringBuilder::ctor()
{
    ctor(16);
}

void StringBuilder::ctor(int32_t capacity)
{
    Object::ctor();
    if (capacity < 0)
        objrt::ThrowArgumentOutOfRange("capacity");
    m_ChunkChars = objrt::Array<char16_t>::New(capacity > 0 ? capacity : 16);
    m_Length = 0;
}

void StringBuilder::ctor(Ref<String> value)
{
    ctor(value && value->Length() > 16 ? value->Length() : 16);
    Append(value);
}

void StringBuilder::Reserve(int32_t extra)
{
    if (!m_ChunkChars)
        m_ChunkChars = objrt::Array<char16_t>::New(16);
    const int64_t need = static_cast<int64_t>(m_Length) + extra;
    if (need > 0x7fffffff)
        objrt::ThrowArgumentOutOfRange("requiredLength");
    if (need <= m_ChunkChars->Length())
        return;
    int64_t cap = m_ChunkChars->Length() * 2LL;
    if (cap < need)
        cap = need;
    if (cap > 0x7fffffff)
        cap = 0x7fffffff;
    auto next = objrt::Array<char16_t>::New(static_cast<int32_t>(cap));
    std::memcpy(next->Data(), m_ChunkChars->Data(), static_cast<std::size_t>(m_Length) * sizeof(char16_t));
    m_ChunkChars = next;
}

void StringBuilder::set_Length(int32_t length)
{
    if (length < 0)
        objrt::ThrowArgumentOutOfRange("length");
    if (length > m_Length)
    {
        Reserve(length - m_Length);
        std::memset(Chars() + m_Length, 0, static_cast<std::size_t>(length - m_Length) * sizeof(char16_t));
    }
    m_Length = length;
}

int32_t StringBuilder::get_Capacity()
{
    return m_ChunkChars ? m_ChunkChars->Length() : 0;
}

char16_t StringBuilder::get_Chars(int32_t index)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Length))
        objrt::ThrowIndexOutOfRange();
    return Chars()[index];
}

void StringBuilder::set_Chars(int32_t index, char16_t c)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Length))
        objrt::ThrowArgumentOutOfRange("index");
    Chars()[index] = c;
}

Ref<StringBuilder> StringBuilder::AppendUtf16(const char16_t* units, int32_t count)
{
    if (count > 0)
    {
        Reserve(count);
        std::memcpy(Chars() + m_Length, units, static_cast<std::size_t>(count) * sizeof(char16_t));
        m_Length += count;
    }
    return this;
}

Ref<StringBuilder> StringBuilder::Append(Ref<String> value)
{
    if (value)
        AppendUtf16(value->Chars(), value->Length());
    return this;
}

Ref<StringBuilder> StringBuilder::Append(char16_t c)
{
    return AppendUtf16(&c, 1);
}

Ref<StringBuilder> StringBuilder::Append(char16_t c, int32_t repeatCount)
{
    if (repeatCount < 0)
        objrt::ThrowArgumentOutOfRange("repeatCount");
    Reserve(repeatCount);
    for (int32_t i = 0; i < repeatCount; ++i)
        Chars()[m_Length++] = c;
    return this;
}

Ref<StringBuilder> StringBuilder::AppendUtf8(std::string_view utf8)
{
    return Append(String::NewUtf8(utf8));
}

Ref<StringBuilder> StringBuilder::Append(int32_t value)
{
    return Append(objrt::fmt::ToString(value));
}

Ref<StringBuilder> StringBuilder::Append(int64_t value)
{
    return Append(objrt::fmt::ToString(value));
}

Ref<StringBuilder> StringBuilder::Append(float value)
{
    return Append(objrt::fmt::ToString(value));
}

Ref<StringBuilder> StringBuilder::Append(double value)
{
    return Append(objrt::fmt::ToString(value));
}

Ref<StringBuilder> StringBuilder::Append(bool value)
{
    return Append(value ? OBJRT_STR("True") : OBJRT_STR("False"));
}

Ref<StringBuilder> StringBuilder::AppendObject(Ref<Object> value)
{
    if (value)
        Append(objrt::fmt::ToString(value));
    return this;
}

Ref<StringBuilder> StringBuilder::AppendLine()
{
    return Append(u'\n');
}

Ref<StringBuilder> StringBuilder::AppendLine(Ref<String> value)
{
    Append(value);
    return Append(u'\n');
}

Ref<StringBuilder> StringBuilder::AppendFormat(Ref<String> format, Ref<objrt::Array<Ref<Object>>> args)
{
    return Append(objrt::fmt::Format(format, args));
}

Ref<StringBuilder> StringBuilder::Insert(int32_t index, Ref<String> value)
{
    if (index < 0 || index > m_Length)
        objrt::ThrowArgumentOutOfRange("index");
    if (!value || value->Length() == 0)
        return this;
    const int32_t n = value->Length();
    Reserve(n);
    std::memmove(Chars() + index + n, Chars() + index, static_cast<std::size_t>(m_Length - index) * sizeof(char16_t));
    std::memcpy(Chars() + index, value->Chars(), static_cast<std::size_t>(n) * sizeof(char16_t));
    m_Length += n;
    return this;
}

Ref<StringBuilder> StringBuilder::Remove(int32_t start, int32_t length)
{
    if (start < 0 || length < 0 || start > m_Length - length)
        objrt::ThrowArgumentOutOfRange(start < 0 ? "startIndex" : "length");
    std::memmove(Chars() + start, Chars() + start + length, static_cast<std::size_t>(m_Length - start - length) * sizeof(char16_t));
    m_Length -= length;
    return this;
}

Ref<StringBuilder> StringBuilder::Replace(Ref<String> oldValue, Ref<String> newValue)
{
    Ref<String> current = ToString();
    Ref<String> replaced = objrt::text::Replace(current, oldValue, newValue);
    m_Length = 0;
    return Append(replaced);
}

Ref<StringBuilder> StringBuilder::Replace(char16_t oldChar, char16_t newChar)
{
    for (int32_t i = 0; i < m_Length; ++i)
        if (Chars()[i] == oldChar)
            Chars()[i] = newChar;
    return this;
}

Ref<StringBuilder> StringBuilder::Clear()
{
    m_Length = 0;
    return this;
}

Ref<String> StringBuilder::ToString()
{
    return String::NewUtf16(m_ChunkChars ? Chars() : nullptr, m_Length);
}

Ref<String> StringBuilder::ToString(int32_t start, int32_t length)
{
    if (start < 0 || length < 0 || start > m_Length - length)
        objrt::ThrowArgumentOutOfRange(start < 0 ? "startIndex" : "length");
    return String::NewUtf16(Chars() + start, length);
}
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::Text::StringBuilder, "System.Text", "StringBuilder")
{
    using T = System::Text::StringBuilder;
    using namespace objrt::attrs;
    c.Sealed().Serializable();
    c.Field("m_ChunkChars", &T::m_ChunkChars, Private);
    c.Field("m_Length", &T::m_Length, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(int32_t)>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
    c.Property("Length", &T::get_Length, &T::set_Length);
    c.Method<objrt::Ref<T>(objrt::Ref<System::String>)>("Append", &T::Append);
    c.Method<objrt::Ref<T>(char16_t)>("Append", &T::Append);
    c.Method<objrt::Ref<T>(int32_t)>("Append", &T::Append);
    c.Method("AppendFormat", &T::AppendFormat);
    c.Method<objrt::Ref<T>()>("AppendLine", &T::AppendLine);
    c.Method<objrt::Ref<T>(objrt::Ref<System::String>)>("AppendLine", &T::AppendLine);
    c.Method("Insert", &T::Insert);
    c.Method("Remove", &T::Remove);
    c.Method<objrt::Ref<T>()>("Clear", &T::Clear);
    c.Method<objrt::Ref<System::String>()>("ToString", &T::ToString, Public | Virtual);
}
