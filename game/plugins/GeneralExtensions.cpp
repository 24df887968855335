/*
 * Turns boxed numbers into grouped text and back, text tables into rows and then JSON object
 * texts, and enumeration members into descriptive texts and back. Format brings its argument to 64
 * bits through ToInt64, which reads the box's bytes according to its class. The table Parse
 * returns has the form GetJsonFromTable takes, with row 0 giving the keys. enumValueOf runs
 * stringValueOf on the members in turn, so both directions agree on a member's text.
 */
#include "game/plugins/GeneralExtensions.h"

#include "api/services/Debug.h"
#include "objrt/box.h"
#include "objrt/class.h"
#include "objrt/fmt.h"
#include "objrt/text.h"
#include "System/ComponentModel/DescriptionAttribute.h"

#include <cstring>

using objrt::Ref;
using System::String;

namespace VantaExtensions
{
namespace
{
// Compares for the exact class. An enumeration box has a class of its own, so it does not pass for
// its underlying integer type and reaches the isEnum branch of ToInt64 instead. The value must not
// be null.
template <class V> bool IsBoxOf(System::Object* value)
{
    return value->klass() == objrt::ClassOf<V>();
}

// Copies the bytes that follow the object header. Nothing here checks V against the box, so the
// caller has to know the payload type; a wider V would read past the value.
template <class V> V Payload(System::Object* box)
{
    V v;
    std::memcpy(&v, reinterpret_cast<const char*>(box) + objrt::kObjectHeaderSize, sizeof v);
    return v;
}

// The value of an enumeration box, widened to 64 bits as its underlying type says.
int64_t EnumPayload(System::Object* box)
{
    // For an enumeration, elementClass names the underlying integer type. Width and sign both
    // matter when widening: the byte 0xFF becomes 255 as uint8_t but -1 as int8_t.
    const objrt::ClassInfo* underlying = box->klass()->elementClass;
    if (underlying == objrt::ClassOf<int8_t>()) return Payload<int8_t>(box);
    if (underlying == objrt::ClassOf<uint8_t>()) return Payload<uint8_t>(box);
    if (underlying == objrt::ClassOf<int16_t>()) return Payload<int16_t>(box);
    if (underlying == objrt::ClassOf<uint16_t>()) return Payload<uint16_t>(box);
    if (underlying == objrt::ClassOf<uint32_t>()) return Payload<uint32_t>(box);
    if (underlying == objrt::ClassOf<int64_t>() || underlying == objrt::ClassOf<uint64_t>())
        return Payload<int64_t>(box);
    return Payload<int32_t>(box);
}

// The class library's general conversion of a value to a 64-bit integer.
int64_t ToInt64(const Ref<System::Object>& number)
{
    System::Object* value = number.Raw();
    // Null counts as 0, so Format gives "0" for it.
    if (value == nullptr)
        return 0;
    if (IsBoxOf<int32_t>(value)) return Payload<int32_t>(value);
    if (IsBoxOf<int64_t>(value)) return Payload<int64_t>(value);
    if (IsBoxOf<int16_t>(value)) return Payload<int16_t>(value);
    if (IsBoxOf<int8_t>(value)) return Payload<int8_t>(value);
    if (IsBoxOf<uint8_t>(value)) return Payload<uint8_t>(value);
    if (IsBoxOf<uint16_t>(value)) return Payload<uint16_t>(value);
    if (IsBoxOf<uint32_t>(value)) return Payload<uint32_t>(value);
    if (IsBoxOf<char16_t>(value)) return Payload<char16_t>(value);
    if (IsBoxOf<objrt::Bool>(value)) return Payload<uint8_t>(value) != 0 ? 1 : 0;
    if (IsBoxOf<uint64_t>(value))
    {
        const uint64_t u = Payload<uint64_t>(value);
        // Beyond INT64_MAX the cast would come out negative and Format would answer "Invalid";
        // 9223372036854775808 raises an overflow instead.
        if (u > static_cast<uint64_t>(INT64_MAX))
            objrt::ThrowOverflow("Value was either too large or too small for an Int64.");
        return static_cast<int64_t>(u);
    }
    if (IsBoxOf<float>(value)) return objrt::fmt::ToInt64(static_cast<double>(Payload<float>(value)));
    if (IsBoxOf<double>(value)) return objrt::fmt::ToInt64(Payload<double>(value));
    if (value->klass()->isEnum) return EnumPayload(value);
    // As yields null for an object of another class, so only texts are parsed and whatever is left
    // ends in the cast error.
    if (Ref<String> text = number.As<String>())
        return objrt::fmt::ParseInt64(text);
    objrt::ThrowInvalidCast("Value is not convertible to Int64.");
}
}

Ref<String> GeneralExtensions::Format(Ref<System::Object> number)
{
    const int64_t value = ToInt64(number);
    // Negative amounts must leave before the Substring below, which drops exactly one character
    // and relies on the currency sign coming first: 1234567 becomes "$1,234,567" and then
    // "1,234,567".
    if (value < 0)
        return String::NewUtf8("Invalid");
    // The en-US currency form without decimals, less its currency sign.
    return objrt::text::Substring(objrt::fmt::ToString(value, u"C0"), 1);
}

int32_t GeneralExtensions::UnFormat(Ref<System::Object> number)
{
    Ref<String> text = objrt::fmt::ToString(number);
    // Commas are dropped wherever they stand, so "1,234,567" gives 1234567 and "1,2" gives 12. The
    // "Invalid" that Format returns for negatives does not parse and raises the format error.
    return objrt::fmt::ParseInt32(objrt::text::Replace(text, String::NewUtf8(","), String::Empty()));
}

Ref<GeneralExtensions::Table> GeneralExtensions::Parse(Ref<String> csvContent)
{
    Ref<Table> rows = objrt::New<Table>();
    Ref<objrt::Array<Ref<String>>> lines = objrt::text::Split(csvContent, u"\n");
    // The first line sets the width the rows are measured against.
    const int32_t columnCount = objrt::text::Split((*lines)[0], u"^")->Length();
    for (int32_t i = 0; i < lines->Length(); ++i)
    {
        Ref<String> line = (*lines)[i];
        if (line->Length() == 0)
            continue;
        // Lines were split at "\n" alone, so with "\r\n" endings the last cell still carries its
        // "\r", which GetJsonFromTable removes.
        Ref<objrt::Array<Ref<String>>> cells = objrt::text::Split(line, u"^");
        Ref<Row> row = objrt::New<Row>(cells->Length());
        for (int32_t j = 0; j < cells->Length(); ++j)
            row->Add((*cells)[j]);
        rows->Add(row);
        if (cells->Length() != columnCount)
            VantaEngine::Debug::LogError(objrt::fmt::Format("Something wrong with MTF at line: {0} columnCount: {1}/{2}",
                                                            i + 1, cells->Length(), columnCount));
    }
    return rows;
}

Ref<GeneralExtensions::Texts> GeneralExtensions::GetJsonFromTable(Ref<Table> table, int32_t startColume)
{
    Ref<Texts> objects = objrt::New<Texts>();
    // Row 0 is read next, so an empty table has to return here. A table with nothing but a header
    // also gives an empty list, as the loop starts at row 1.
    if (table->get_Count() == 0)
        return objects;
    Ref<Row> header = table->get_Item(0);
    Ref<String> braces = String::NewUtf8("{}");
    Ref<String> quote = String::NewUtf8("\"");
    Ref<String> colon = String::NewUtf8("\":");
    Ref<String> comma = String::NewUtf8(",");
    for (int32_t i = 1; i < table->get_Count(); ++i)
    {
        Ref<Row> row = table->get_Item(i);
        Ref<String> json = braces;
        // A row wider than the header has no key for its extra cells.
        const int32_t end = row->get_Count() < header->get_Count() ? row->get_Count() : header->get_Count();
        // A negative startColume counts as 0; one at or past the end leaves the object as "{}".
        for (int32_t j = startColume < 0 ? 0 : startColume; j < end; ++j)
        {
            Ref<String> key = objrt::text::Replace(header->get_Item(j), String::NewUtf8("\r"), String::Empty());
            Ref<String> value = objrt::text::Replace(row->get_Item(j), String::NewUtf8("\r"), String::Empty());
            // Only the key gets quotes. The cell goes in as it is, so a text value has to bring
            // its own quotes for the result to be valid JSON.
            Ref<String> pair = objrt::text::Concat(objrt::text::Concat(quote, key, colon), value);
            // Each pair goes in at index 1, ahead of the earlier ones, so the comma belongs after
            // it and the first pair takes none. Keys a and b with cells 1 and 2 give {"a":1} and
            // then {"b":2,"a":1}.
            if (json->View() != u"{}")
                pair = objrt::text::Concat(pair, comma);
            json = objrt::text::Insert(json, 1, pair);
        }
        objects->Add(json);
    }
    return objects;
}

// The box's text form serves as the member name for the attribute lookup and is itself the answer
// when no attribute is found. The class is read at once, so a null value is not allowed.
Ref<String> EnumUtil::stringValueOf(Ref<System::Object> value)
{
    const objrt::ClassInfo* enumClass = value->klass();
    const std::string name = objrt::fmt::ToString(value)->ToUtf8();
    if (Ref<System::ComponentModel::DescriptionAttribute> attribute =
            System::ComponentModel::DescriptionAttribute::OfEnumMember(enumClass, name))
        return attribute->get_Description();
    return String::NewUtf8(name);
}

Ref<System::Object> EnumUtil::enumValueOf(Ref<String> value, Ref<System::Type> enumType)
{
    objrt::ClassInfo* enumClass = enumType->Class();
    if (!enumClass->isEnum)
        objrt::ThrowArgument("Type provided must be an Enum.");
    // Members by value, as the class library lists them.
    std::vector<const objrt::EnumValue*> members;
    // Pointers are collected and sorted so that the class's own enumValues list keeps its order.
    for (const objrt::EnumValue& member : enumClass->enumValues)
        members.push_back(&member);
    // A stable sort leaves members that share a value in their enumValues order.
    std::stable_sort(members.begin(), members.end(),
                     [](const objrt::EnumValue* a, const objrt::EnumValue* b) { return a->value < b->value; });
    for (const objrt::EnumValue* member : members)
    {
        const int64_t raw = member->value;
        // stringValueOf works on boxes, so each member is boxed for the test and the matching box
        // is the result. If several members have the same text, the lowest value wins. A member
        // with a description is found by that text, not by a differing name.
        Ref<System::Object> boxed(objrt::BoxBytes(enumClass, &raw));
        Ref<String> text = stringValueOf(boxed);
        if (text == value)
            return boxed;
    }
    objrt::ThrowArgument("The string is not a description or value of the specified enum.");
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaExtensions::GeneralExtensions, "VantaExtensions", "GeneralExtensions")
{
    using T = VantaExtensions::GeneralExtensions;
    c.StaticField("materials", &T::Statics::materials, Private);
    c.StaticField("materialForNone", &T::Statics::materialForNone, Private);
    c.Method("Format", &T::Format, Public);
    c.Method("UnFormat", &T::UnFormat, Public);
    c.Method("Parse", &T::Parse, Public);
    c.Method("GetJsonFromTable", &T::GetJsonFromTable, Public);
}

OBJRT_REGISTER(VantaExtensions::EnumUtil, "VantaExtensions", "EnumUtil")
{
    using T = VantaExtensions::EnumUtil;
    c.Ctor<void()>(&T::ctor);
    c.Method("stringValueOf", &T::stringValueOf, Public);
    c.Method("enumValueOf", &T::enumValueOf, Public);
}
