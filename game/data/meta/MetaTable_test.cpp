// The typed table: filling from the dictionary form, writing it back, and finding
// records by the decimal text of their id.
#include "game/base/Json.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/exceptions.h"
#include "objrt/text.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;
// A record class that writes only the base keys.
using Table = UlviBase::MetaTable<game::MUnitData>;

Ref<Dict> Parse(const char* json)
{
    return UlviBase::Json::Deserialize(std::string_view(json)).As<Dict>();
}

std::string Json(Ref<System::Object> value)
{
    return objrt::ToUtf8(UlviBase::Json::Serialize(value));
}

std::string Raised(Ref<Table> table, const char* json)
{
    try
    {
        table->FromDict(objrt::New<DictionaryExtended>(Parse(json)));
    }
    catch (const objrt::ManagedException& error)
    {
        return error.what();
    }
    return "";
}

Ref<Table> Loaded(const char* json)
{
    Ref<Table> table = objrt::New<Table>();
    EXPECT_EQ(Raised(table, json), "") << json;
    return table;
}

std::string Key(Ref<Table> table)
{
    return table->key ? objrt::ToUtf8(table->key) : "<null>";
}

class MetaTableTest : public game_test::GameFixture
{
};

TEST_F(MetaTableTest, EachRecordTypeHasItsOwnRegisteredInstance)
{
    objrt::ClassInfo* units = Table::StaticClass();
    objrt::ClassInfo* pool = UlviBase::MetaTable<game::MVIPGachaPool>::StaticClass();
    EXPECT_NE(units, pool);
    EXPECT_TRUE(units->isGenericInst);
    EXPECT_EQ(units->FullName(), "UlviBase.MetaTable`1[MUnitData]");
    EXPECT_EQ(game::MVIPGachaPoolTable::StaticClass()->parent, pool);
    EXPECT_TRUE(objrt::New<game::MVIPGachaPoolTable>().Is<UlviBase::MTable>());
}

TEST_F(MetaTableTest, FillingReplacesTheMapAndTakesTheKey)
{
    // An empty "data" gives an empty map, written back as an empty object.
    Ref<Table> empty = Loaded(R"({"data": {}, "key": "v1"})");
    ASSERT_TRUE(empty->data);
    EXPECT_EQ(empty->data->get_Count(), 0);
    EXPECT_EQ(Json(empty->ToDict()), R"({"data":{},"key":"v1"})");

    // A never-filled table writes only its null key.
    EXPECT_EQ(Json(objrt::New<Table>()->ToDict()), R"({"key":null})");

    // Records keep the order in which they were read; "data" comes first.
    Ref<Table> table = Loaded(R"({"key": "v2", "data": {"9": {"_id": 9}, "2": {"_id": 2}, "07": {"_id": 7}}})");
    EXPECT_EQ(Json(table->ToDict()), R"({"data":{"9":{"_id":9},"2":{"_id":2},"07":{"_id":7}},"key":"v2"})");

    // "key" alone keeps the same map; an empty form keeps it too and clears the key.
    auto* map = table->data.Raw();
    EXPECT_EQ(Raised(table, R"({"key": "v3"})"), "");
    EXPECT_EQ(table->data.Raw(), map);
    EXPECT_EQ(Key(table), "v3");
    EXPECT_EQ(Raised(table, "{}"), "");
    EXPECT_EQ(table->data.Raw(), map);
    EXPECT_EQ(table->data->get_Count(), 3);
    EXPECT_EQ(Key(table), "<null>");

    // A second load replaces the map: ids it lacks are gone.
    EXPECT_EQ(Raised(table, R"({"data": {"5": {"_id": 5}}, "key": "v4"})"), "");
    EXPECT_NE(table->data.Raw(), map);
    EXPECT_EQ(table->data->get_Count(), 1);
    EXPECT_FALSE(table->getObject(9));
    EXPECT_EQ(table->getObject(5)->_id, 5u);

    // A member that is not an object gives a record with default values.
    Ref<Table> odd = Loaded(R"({"data": {"3": 17}, "key": "v"})");
    EXPECT_EQ(odd->getObject(3)->_id, 0u);
}

TEST_F(MetaTableTest, LookupsUseTheCanonicalDecimalText)
{
    Ref<Table> table = Loaded(R"({"data": {"0": {"_id": 1}, "-5": {"_id": 2}, "07": {"_id": 3}, "4294967296": {}}})");
    EXPECT_EQ(table->getObject(0)->_id, 1u);
    EXPECT_EQ(table->getObject(-5)->_id, 2u);
    EXPECT_FALSE(table->getObject(7));
    EXPECT_TRUE(table->getObject(4294967296LL));
    EXPECT_FALSE(table->getObject(1));
    // A table never filled finds nothing.
    EXPECT_FALSE(objrt::New<Table>()->getObject(0));
}

TEST_F(MetaTableTest, ARecordThatDoesNotFitStopsTheFillAndKeepsTheOldKey)
{
    Ref<Table> table = Loaded(R"({"data": {"1": {"_id": 1}}, "key": "old"})");
    std::string error = Raised(table, R"({"data": {"2": {"_id": 2}, "3": {"_id": "x"}, "4": {"_id": 4}}, "key": "new"})");
    EXPECT_EQ(error.rfind("System.FormatException", 0), 0u) << error;
    ASSERT_EQ(table->data->get_Count(), 1);
    EXPECT_TRUE(table->getObject(2));
    EXPECT_FALSE(table->getObject(1));
    EXPECT_EQ(Key(table), "old");

    // "data" that is not an object, or a key that is not text: the cast error.
    Ref<Table> kept = Loaded(R"({"data": {"1": {}}, "key": "k"})");
    auto* map = kept->data.Raw();
    error = Raised(kept, R"({"data": [1], "key": "x"})");
    EXPECT_EQ(error.rfind("System.InvalidCastException: data: trying to cast", 0), 0u) << error;
    EXPECT_EQ(kept->data.Raw(), map);
    EXPECT_EQ(Key(kept), "k");
    error = Raised(kept, R"({"data": {"8": {}}, "key": 5})");
    EXPECT_EQ(error.rfind("System.InvalidCastException: key: trying to cast", 0), 0u) << error;
    EXPECT_TRUE(kept->getObject(8));
    EXPECT_EQ(Key(kept), "k");
}

TEST_F(MetaTableTest, ConstructorsFromADictionaryFillTheTable)
{
    Ref<Table> table = objrt::New<Table>(Parse(R"({"data": {"6": {"_id": 6}}, "key": "c"})"));
    EXPECT_EQ(table->getObject(6)->_id, 6u);
    EXPECT_EQ(Key(table), "c");
}
}
