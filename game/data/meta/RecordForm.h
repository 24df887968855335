#pragma once
// The dictionary form shared by the master records: how each field type is read
// from a record's dictionary and written back to it. Numbers that a record reads
// strictly must be stored as 32-bit integers; unsigned and floating-point fields
// (and signed ones marked as converted) take any number or numeric text and
// convert it, refusing values out of range. Maps and lists of nested records keep
// their field when the key is absent; lists travel as objects keyed by position
// ("0", "1", ...). Writing refuses a key that is already present.
#include "game/base/Records.h"
#include "objrt/array.h"
#include "objrt/fmt.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

#include <type_traits>

namespace UlviBase::form
{
using IntArray = objrt::Array<int32_t>;
template <class E> using RecordMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<E>>;
template <class E> using RecordList = System::Collections::Generic::List<objrt::Ref<E>>;

// Conversions of a stored value (null gives 0): numbers round half to even, text
// is parsed as a decimal number; OverflowException out of range, FormatException
// for text that is no number, InvalidCastException for other values.
int32_t ToInt32(const objrt::Ref<System::Object>& value);
float ToSingle(const objrt::Ref<System::Object>& value);

// Reading one key of a record's dictionary.
int32_t ReadInt(const objrt::Ref<DictionaryExtended>& info, const char* key);          // strict
int32_t ReadConvertedInt(const objrt::Ref<DictionaryExtended>& info, const char* key); // converted
uint32_t ReadUInt(const objrt::Ref<DictionaryExtended>& info, const char* key);
float ReadFloat(const objrt::Ref<DictionaryExtended>& info, const char* key);
objrt::Ref<System::String> ReadText(const objrt::Ref<DictionaryExtended>& info, const char* key);
objrt::Ref<IntArray> ReadIntArray(const objrt::Ref<DictionaryExtended>& info, const char* key);
// The dictionary under the key (null when absent); a value of another type raises
// the cast error.
objrt::Ref<Dict> ReadDict(const objrt::Ref<DictionaryExtended>& info, const char* key);

// The fraction of a number dropped toward zero. Out of range the result stays at
// the nearer bound of the type, and NaN gives 0: a value the data should never
// hold reads as a defined number instead of an undefined conversion.
int32_t TruncateToInt32(double value);
uint32_t TruncateToUInt32(double value);
// A decimal number in text, "." the decimal point whatever the device's locale;
// FormatException for text that is no number, ArgumentNullException for null.
double ParseDecimal(const objrt::Ref<System::String>& text);
// The text form of a stored value: text unchanged, numbers as decimal text. Null
// gives `nullText` when it is given, otherwise it raises NullReferenceException.
objrt::Ref<System::String> TextOf(const objrt::Ref<System::Object>& value,
                                  const objrt::Ref<System::String>& nullText = nullptr);

using TextMap = StringTable;
using UIntMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, uint32_t>;
// A map of texts: each member's value in its text form (see TextOf), in the
// dictionary's order. The field is unchanged when the key is absent.
void ReadTextMap(const objrt::Ref<DictionaryExtended>& info, const char* key, objrt::Ref<TextMap>& field,
                 const objrt::Ref<System::String>& nullText = nullptr);
// A map of unsigned numbers, each member converted as ReadUInt does.
void ReadUIntMap(const objrt::Ref<DictionaryExtended>& info, const char* key, objrt::Ref<UIntMap>& field);
using IntMap = AssetVersions;
// A map of signed numbers, each member converted as ToInt32 does; null or empty
// text gives 0. A member that does not convert raises, leaving the members before
// it in the new map.
void ReadIntMap(const objrt::Ref<DictionaryExtended>& info, const char* key, objrt::Ref<IntMap>& field);

// Reading a field by its type: 32-bit signed strictly, unsigned and float
// converted, text as it stands. The key is a string made once (an interned
// literal), so that filling many records makes no key strings.
inline void ReadField(const objrt::Ref<DictionaryExtended>& info, const objrt::Ref<System::String>& key, int32_t& field)
{
    field = info->Get<int32_t>(key);
}
inline void ReadField(const objrt::Ref<DictionaryExtended>& info, const objrt::Ref<System::String>& key,
                      uint32_t& field)
{
    field = Naming(key, [&] { return ToUInt32(info->Get<objrt::Ref<System::Object>>(key)); });
}
inline void ReadField(const objrt::Ref<DictionaryExtended>& info, const objrt::Ref<System::String>& key, float& field)
{
    field = Naming(key, [&] { return ToSingle(info->Get<objrt::Ref<System::Object>>(key)); });
}
inline void ReadField(const objrt::Ref<DictionaryExtended>& info, const objrt::Ref<System::String>& key,
                      objrt::Ref<System::String>& field)
{
    field = info->Get<objrt::Ref<System::String>>(key);
}
template <class T> void PutField(const objrt::Ref<Dict>& dict, const objrt::Ref<System::String>& key, const T& value)
{
    if constexpr (std::is_arithmetic_v<T>)
        dict->Add(key, objrt::Box(value));
    else
        dict->Add(key, value);
}

// Writing one key; a key already present raises ArgumentException.
void Put(const objrt::Ref<Dict>& dict, const char* key, int32_t value);
void Put(const objrt::Ref<Dict>& dict, const char* key, uint32_t value);
void Put(const objrt::Ref<Dict>& dict, const char* key, float value);
void Put(const objrt::Ref<Dict>& dict, const char* key, objrt::Ref<System::Object> value);

// A map of nested records: each member filled into a new element record, in the
// dictionary's order (a member that is no dictionary fills an element of zeros).
// The field is unchanged when the key is absent. The new map replaces the field once
// it is whole, or, `atOnce`, before its first element is read (an element that fails
// then leaves the elements read before it in the field).
template <class E, class K>
void ReadRecordMap(const objrt::Ref<DictionaryExtended>& info, const K& key, objrt::Ref<RecordMap<E>>& field,
                   bool atOnce = false)
{
    objrt::Ref<Dict> source = info->template Get<objrt::Ref<Dict>>(key);
    if (!source)
        return;
    auto map = objrt::New<RecordMap<E>>();
    if (atOnce)
        field = map;
    for (auto member : *source)
    {
        auto element = objrt::New<E>();
        element->FromDict(objrt::New<DictionaryExtended>(member.value.template As<Dict>()));
        map->Add(member.key, element);
    }
    field = map;
}

// A list of nested records from an object keyed by position: the names are
// ignored, the members taken in the dictionary's order.
template <class E, class K>
void ReadRecordList(const objrt::Ref<DictionaryExtended>& info, const K& key, objrt::Ref<RecordList<E>>& field)
{
    objrt::Ref<Dict> source = info->template Get<objrt::Ref<Dict>>(key);
    if (!source)
        return;
    auto list = objrt::New<RecordList<E>>(source->get_Count());
    for (auto member : *source)
    {
        auto element = objrt::New<E>();
        element->FromDict(objrt::New<DictionaryExtended>(member.value.template As<Dict>()));
        list->Add(element);
    }
    field = list;
}

// Maps and lists of nested records in a field list.
template <class E>
void ReadField(const objrt::Ref<DictionaryExtended>& info, const objrt::Ref<System::String>& key,
               objrt::Ref<RecordMap<E>>& field)
{
    ReadRecordMap<E>(info, key, field);
}
template <class E>
void ReadField(const objrt::Ref<DictionaryExtended>& info, const objrt::Ref<System::String>& key,
               objrt::Ref<RecordList<E>>& field)
{
    ReadRecordList<E>(info, key, field);
}

template <class K> void PutDict(const objrt::Ref<Dict>& dict, const K& key, const objrt::Ref<Dict>& value)
{
    if constexpr (std::is_convertible_v<const K&, const char*>)
        Put(dict, key, value);
    else
        dict->Add(key, value);
}

// A map of nested records, written only when present: each element's own form
// under its name.
template <class E, class K>
void PutRecordMap(const objrt::Ref<Dict>& dict, const K& key, const objrt::Ref<RecordMap<E>>& field)
{
    if (!field)
        return;
    auto out = objrt::New<Dict>();
    for (auto member : *field)
        out->Add(member.key, member.value->ToDict());
    PutDict(dict, key, out);
}

// A list of nested records, written only when present, keyed by position.
template <class E, class K>
void PutRecordList(const objrt::Ref<Dict>& dict, const K& key, const objrt::Ref<RecordList<E>>& field)
{
    if (!field)
        return;
    auto out = objrt::New<Dict>();
    for (int32_t i = 0; i < field->get_Count(); ++i)
        out->Add(objrt::fmt::ToString(i), field->get_Item(i)->ToDict());
    PutDict(dict, key, out);
}

template <class E>
void PutField(const objrt::Ref<Dict>& dict, const objrt::Ref<System::String>& key, const objrt::Ref<RecordMap<E>>& field)
{
    PutRecordMap<E>(dict, key, field);
}
template <class E>
void PutField(const objrt::Ref<Dict>& dict, const objrt::Ref<System::String>& key, const objrt::Ref<RecordList<E>>& field)
{
    PutRecordList<E>(dict, key, field);
}
}
