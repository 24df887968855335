/*
 * Declares a growable text buffer whose state is a managed char16_t array plus a count of the
 * units in use. The editing members return a StringBuilder reference, so calls can be chained, and
 * ToString turns the text, or a range of it, into a String. The private members serve the public
 * ones: Reserve takes the number of extra units wanted, and Chars gives direct access to the
 * array's storage.
 */
#pragma once
// System.Text.StringBuilder: a growable UTF-16 buffer.
#include "objrt/array.h"
#include "objrt/string.h"

namespace System::Text
{
class StringBuilder : public Object
{
    OBJRT_CLASS(StringBuilder, Object)

public:
    objrt::Ref<objrt::Array<char16_t>> m_ChunkChars;
    // UTF-16 units in use, kept apart from the array's own length; a character outside the BMP
    // counts as two.
    int32_t m_Length;

    void ctor();
    void ctor(int32_t capacity);
    void ctor(objrt::Ref<String> value);

    int32_t get_Length() { return m_Length; }
    // Shortens or pads with U+0000.
    void set_Length(int32_t length);
    int32_t get_Capacity();
    char16_t get_Chars(int32_t index);
    void set_Chars(int32_t index, char16_t c);

    objrt::Ref<StringBuilder> Append(objrt::Ref<String> value);
    objrt::Ref<StringBuilder> Append(char16_t c);
    objrt::Ref<StringBuilder> Append(char16_t c, int32_t repeatCount);
    objrt::Ref<StringBuilder> Append(int32_t value);
    objrt::Ref<StringBuilder> Append(int64_t value);
    objrt::Ref<StringBuilder> Append(float value);
    objrt::Ref<StringBuilder> Append(double value);
    objrt::Ref<StringBuilder> Append(bool value);
    // The object's text (ToString; boxed values formatted; null appends nothing).
    objrt::Ref<StringBuilder> AppendObject(objrt::Ref<Object> value);
    objrt::Ref<StringBuilder> AppendUtf8(std::string_view utf8);
    objrt::Ref<StringBuilder> AppendUtf16(const char16_t* units, int32_t count);
    objrt::Ref<StringBuilder> AppendLine();
    objrt::Ref<StringBuilder> AppendLine(objrt::Ref<String> value);
    // Composite formatting with object arguments.
    objrt::Ref<StringBuilder> AppendFormat(objrt::Ref<String> format, objrt::Ref<objrt::Array<objrt::Ref<Object>>> args);
    objrt::Ref<StringBuilder> Insert(int32_t index, objrt::Ref<String> value);
    objrt::Ref<StringBuilder> Remove(int32_t start, int32_t length);
    objrt::Ref<StringBuilder> Replace(objrt::Ref<String> oldValue, objrt::Ref<String> newValue);
    objrt::Ref<StringBuilder> Replace(char16_t oldChar, char16_t newChar);
    objrt::Ref<StringBuilder> Clear();
    objrt::Ref<String> ToString() override;
    objrt::Ref<String> ToString(int32_t start, int32_t length);

private:
    void Reserve(int32_t extra);
    // The pointer belongs to the array held at the time of the call, so take it again after
    // m_ChunkChars is replaced.
    char16_t* Chars() { return m_ChunkChars->Data(); }
};
}
