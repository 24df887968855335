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

// A table's record map seen through the records' common base: the typed maps hold one
// reference per value, so the one dictionary serves every record type, and the work
// that does not make records is done once for all tables.
using MetaRecordMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<MBaseObject>>;
// The record under the decimal text of the id; null when there is none or no map.
objrt::Ref<MBaseObject> MetaTableRecord(objrt::Ref<MetaRecordMap> records, int64_t objId);
// Fills a table (see MetaTable::FromDict): `newMap` gives the table a new, empty map of
// its type and returns it, `newRecord` makes one record of its type.
void MetaTableFill(MTable* table, objrt::Ref<DictionaryExtended> info, objrt::Ref<MetaRecordMap> (*newMap)(MTable*),
                   objrt::Ref<MBaseObject> (*newRecord)());
// {"data": {id text: record dictionary}, "key": the table's key}; "data" only with a map.
objrt::Ref<Dict> MetaTableToDict(MTable* table, objrt::Ref<MetaRecordMap> records);
// Visits the records of a map (none when null).
void MetaTableVisit(objrt::Ref<MetaRecordMap> records);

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
    objrt::Ref<MBaseObject> getObject(int64_t objId) override { return MetaTableRecord(RecordMap(), objId); }

    // Replaces the record map (at once, before any record is read) when "data" is
    // present, then takes "key". A record that does not fit raises to the caller
    // with the records read so far in the new map and the old `key`.
    void FromDict(objrt::Ref<DictionaryExtended> info) override { MetaTableFill(this, info, &NewMap, &NewRecord); }

    // {"data": {id text: record dictionary}, "key": version}; "data" only when the
    // table has a map.
    objrt::Ref<Dict> ToDict() override { return MetaTableToDict(this, RecordMap()); }

    // Visits the records and writes nothing.
    void print() { MetaTableVisit(RecordMap()); }

private:
    objrt::Ref<MetaRecordMap> RecordMap() const { return objrt::Ref<MetaRecordMap>::FromRaw(data.Raw()); }
    static objrt::Ref<MetaRecordMap> NewMap(MTable* table)
    {
        objrt::Ref<Records> records = objrt::New<Records>();
        static_cast<MetaTable*>(table)->data = records;
        return objrt::Ref<MetaRecordMap>::FromRaw(records.Raw());
    }
    static objrt::Ref<MBaseObject> NewRecord() { return objrt::New<T>(); }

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
