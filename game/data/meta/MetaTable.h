#pragma once
// The typed master-data table: the records of one table by their id text, in the
// order in which they were read, and the table's content version (`key`). One
// managed class per record type, each an instance of the generic definition
// "MetaTable`1".
#include "game/base/Records.h"
#include "objrt/fmt.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"

namespace UlviBase
{
// The generic definition the typed tables are instances of.
class MetaTableDefinition : public MTable
{
    OBJRT_CLASS(MetaTableDefinition, MTable)
};

template <class T> class MetaTable : public MTable
{
public:
    using Base = MTable;
    using Records = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<T>>;

    // Absent until a fill that carries "data"; then replaced as a whole by each.
    objrt::Ref<Records> data;

    static objrt::ClassInfo* StaticClass()
    {
        static objrt::detail::Registrar registrar =
            objrt::detail::MakeRegistrar<MetaTable<T>>("Morva.dll", "UlviBase", "MetaTable`1", &Register);
        static objrt::ClassInfo* const klass = objrt::detail::RegisterNow(registrar);
        return klass;
    }

    void ctor() { MTable::ctor(); }
    void ctor(objrt::Ref<Dict> dictionary) { ctor(objrt::New<DictionaryExtended>(dictionary)); }
    void ctor(objrt::Ref<DictionaryExtended> info)
    {
        MTable::ctor();
        FromDict(info);
    }

    // The record under the decimal text of the id; null when there is none or the
    // table was never filled.
    objrt::Ref<MBaseObject> getObject(int64_t objId) override
    {
        if (!data)
            return nullptr;
        objrt::Ref<T> record = nullptr;
        if (data->TryGetValue(objrt::fmt::ToString(objId), record))
            return record;
        return nullptr;
    }

    // Replaces the record map (at once, before any record is read) when "data" is
    // present, then takes "key". A record that does not fit raises to the caller
    // with the records read so far in the new map and the old `key`.
    void FromDict(objrt::Ref<DictionaryExtended> info) override
    {
        if (!info)
            objrt::ThrowArgumentNull("info");
        objrt::Ref<Dict> source = info->template Get<objrt::Ref<Dict>>("data");
        if (source)
        {
            objrt::Ref<Records> records = objrt::New<Records>();
            data = records;
            for (auto entry : *source)
            {
                objrt::Ref<T> record = objrt::New<T>();
                objrt::Ref<Dict> fields = entry.value.template As<Dict>();
                record->FromDict(objrt::New<DictionaryExtended>(fields));
                records->Add(entry.key, record);
            }
        }
        key = info->template Get<objrt::Ref<System::String>>("key");
    }

    // {"data": {id text: record dictionary}, "key": version}; "data" only when the
    // table has a map.
    objrt::Ref<Dict> ToDict() override
    {
        objrt::Ref<Dict> result = objrt::New<Dict>();
        if (data)
        {
            objrt::Ref<Dict> records = objrt::New<Dict>();
            for (auto entry : *data)
                records->Add(entry.key, entry.value->ToDict());
            result->Add(System::String::NewUtf8("data"), records);
        }
        result->Add(System::String::NewUtf8("key"), key);
        return result;
    }

    // Visits the records and writes nothing.
    void print()
    {
        if (data)
            for ([[maybe_unused]] auto entry : *data)
            {
            }
    }

private:
    static void Register(objrt::ClassBuilder<MetaTable<T>>& c)
    {
        c.GenericInstanceOf(objrt::ClassOf<MetaTableDefinition>(), {objrt::detail::TypeRecordFor<objrt::Ref<T>>()});
        c.Field("data", &MetaTable::data);
        c.template Ctor<void()>(&MetaTable::ctor);
        c.Method("getObject", &MetaTable::getObject, objrt::attrs::Public | objrt::attrs::Virtual);
        c.Method("FromDict", &MetaTable::FromDict, objrt::attrs::Public | objrt::attrs::Virtual);
        c.Method("ToDict", &MetaTable::ToDict, objrt::attrs::Public | objrt::attrs::Virtual);
        c.Method("print", &MetaTable::print, objrt::attrs::Public);
    }
};
}
