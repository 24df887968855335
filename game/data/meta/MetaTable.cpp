/*
 * Does the work of the typed tables without knowing their record type: lookup, fill and write-back
 * see the map through the records' common base. The typed side hands in its map and two factory
 * functions. A fill takes "data" first, swaps in the new map, reads the records into it and takes
 * the key last, and that order decides what a failed fill leaves behind.
 */
#include "game/data/meta/MetaTable.h"

#include "objrt/keys.h"
#include "objrt/text.h"

namespace UlviBase
{
objrt::Ref<MBaseObject> MetaTableRecord(objrt::Ref<MetaRecordMap> records, int64_t objId)
{
    if (!records)
        return nullptr;
    // Looked up by the id's decimal text (the records' keys) without making a string of it.
    char16_t text[24];
    objrt::Ref<MBaseObject> record = nullptr;
    // The id 7 is looked up as "7" and does not find a record stored under "07". The longest id,
    // the minimum of int64_t, has 20 characters and fits the buffer.
    if (objrt::TryGetValueByText(records.Get(), objrt::DecimalText(objId, text), record))
        return record;
    return nullptr;
}

void MetaTableFill(MTable* table, objrt::Ref<DictionaryExtended> info, objrt::Ref<MetaRecordMap> (*newMap)(MTable*),
                   objrt::Ref<MBaseObject> (*newRecord)())
{
    if (!info)
        objrt::ThrowArgumentNull("info");
    // A "data" of another type raises here, before the old map is given up.
    objrt::Ref<Dict> source = info->Get<objrt::Ref<Dict>>("data");
    if (source)
    {
        objrt::Ref<MetaRecordMap> records = newMap(table);
        for (auto entry : *source)
        {
            objrt::Ref<MBaseObject> record = newRecord();
            objrt::Ref<Dict> fields = entry.value.As<Dict>();
            Naming(objrt::text::Concat(System::String::NewUtf8("record "), entry.key), [&] { record->FromDict(objrt::New<DictionaryExtended>(fields)); });
            // Added only once it is filled, so the record that fails is not in the map.
            records->Add(entry.key, record);
        }
    }
    table->key = info->Get<objrt::Ref<System::String>>("key");
}

objrt::Ref<Dict> MetaTableToDict(MTable* table, objrt::Ref<MetaRecordMap> records)
{
    objrt::Ref<Dict> result = objrt::New<Dict>();
    if (records)
    {
        objrt::Ref<Dict> out = objrt::New<Dict>();
        for (auto entry : *records)
            out->Add(entry.key, entry.value->ToDict());
        result->Add(System::String::NewUtf8("data"), out);
    }
    result->Add(System::String::NewUtf8("key"), table->key);
    return result;
}

void MetaTableVisit(objrt::Ref<MetaRecordMap> records)
{
    if (records)
        for ([[maybe_unused]] auto entry : *records)
        {
        }
}
}
