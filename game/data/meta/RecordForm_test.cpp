// The dictionary form of master records: conversions by field type, nested maps
// and position-keyed lists, the asset entries of the base, and writing back.
#include "game/base/Json.h"
#include "game/data/meta/RecordForm.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace record_test
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;
namespace form = UlviBase::form;

// The smallest type that the nested map and list templates accept: they need only a constructor
// without arguments, FromDict and ToDict, not the record base class.
class Element : public System::Object
{
    OBJRT_CLASS(Element, System::Object)

public:
    int32_t v;
    void ctor() { System::Object::ctor(); }
    // A strict read, so {"v": "1"} raises an error that names "v", even from inside a list.
    void FromDict(Ref<DictionaryExtended> info) { v = form::ReadInt(info, "v"); }
    Ref<Dict> ToDict()
    {
        Ref<Dict> dict = objrt::New<Dict>();
        form::Put(dict, "v", v);
        return dict;
    }
};

// One field of every kind.
class Sample : public UlviBase::MBaseObject
{
    OBJRT_CLASS(Sample, UlviBase::MBaseObject)

public:
    int32_t si;
    int32_t ci;
    uint32_t u;
    float f;
    Ref<String> t;
    Ref<form::IntArray> a;
    Ref<form::RecordMap<Element>> m;
    Ref<form::RecordList<Element>> l;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    Ref<String> getTableName() override { return String::NewUtf8("sample"); }
    void FromDict(Ref<DictionaryExtended> info) override
    {
        // The base reads first, then the fields are assigned one by one in this order. An error at
        // "ci" therefore leaves `_id` and `si` new and everything from `u` on old, which the test
        // of a failing key relies on.
        UlviBase::MBaseObject::FromDict(info);
        si = form::ReadInt(info, "si");
        ci = form::ReadConvertedInt(info, "ci");
        u = form::ReadUInt(info, "u");
        f = form::ReadFloat(info, "f");
        t = form::ReadText(info, "t");
        a = form::ReadIntArray(info, "a");
        // The field goes in by reference because an absent key must leave it alone; the plain
        // fields above are assigned in either case and fall back to zero or null.
        form::ReadRecordMap(info, "m", m);
        form::ReadRecordList(info, "l", l);
    }
    Ref<Dict> ToDict() override
    {
        // The base makes the dictionary and writes its own keys first. The calls below fix the
        // order of the rest, and the tests compare the JSON text, so moving one of them changes
        // the expected strings.
        Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
        form::Put(dict, "si", si);
        form::Put(dict, "ci", ci);
        form::Put(dict, "u", u);
        form::Put(dict, "f", f);
        form::Put(dict, "t", t);
        form::Put(dict, "a", a);
        // Null maps and lists are left out altogether, whereas a null `t` or `a` is written as
        // null.
        form::PutRecordMap(dict, "m", m);
        form::PutRecordList(dict, "l", l);
        return dict;
    }
};
}

OBJRT_REGISTER(record_test::Element, "RecordTest", "Element")
{
    c.Ctor(&record_test::Element::ctor);
    c.Field("v", &record_test::Element::v);
}
OBJRT_REGISTER(record_test::Sample, "RecordTest", "Sample")
{
    c.Ctor(&record_test::Sample::ctor);
}

namespace
{
using namespace record_test;

Ref<Dict> ParseForm(const char* json)
{
    return UlviBase::Json::Deserialize(std::string_view(json)).As<Dict>();
}

std::string FormJson(Ref<System::Object> value)
{
    return objrt::ToUtf8(UlviBase::Json::Serialize(value));
}

// Starts from a new record, so fields missing from the JSON show their defaults. An error raised
// by FromDict passes through to the caller.
Ref<Sample> Filled(const char* json)
{
    Ref<Sample> record = objrt::New<Sample>();
    record->FromDict(objrt::New<DictionaryExtended>(ParseForm(json)));
    return record;
}

// "Ns.Class: message" of the error a call raises; empty when none.
std::string FormRaised(const std::function<void()>& call)
{
    // Only managed exceptions become text; any other exception leaves this function and fails the
    // test.
    try
    {
        call();
    }
    catch (const objrt::ManagedException& error)
    {
        return error.what();
    }
    return "";
}

class RecordFormTest : public game_test::GameFixture
{
};

TEST_F(RecordFormTest, ValuesAreConvertedByFieldType)
{
    struct Case
    {
        const char* json;
        const char* raised; // prefix of the error, or null
    };
    // The same number can fail in two ways. 5000000000 does not fit 32 bits: the strict "si"
    // refuses the stored type with a cast error, while "ci" converts the value and reports the
    // overflow.
    const Case cases[] = {
        {R"({"_id": "42"})", nullptr},
        {R"({"_id": -1})", "System.OverflowException"},
        {R"({"_id": "x1"})", "System.FormatException"},
        {R"({"_id": true, "si": 1})", nullptr},
        {R"({"si": 3.0})", "System.InvalidCastException: si: trying to cast <size=11><b>System.Double into System.Int32"},
        {R"({"si": "3"})", "System.InvalidCastException: si: trying to cast"},
        {R"({"si": 5000000000})", "System.InvalidCastException: si: trying to cast"},
        {R"({"ci": 2.5, "u": 3.0, "f": 3.0})", nullptr},
        {R"({"ci": 5000000000})", "System.OverflowException"},
        {R"({"u": -3})", "System.OverflowException"},
        {R"({"u": 4294967296})", "System.OverflowException"},
        {R"({"f": "1.5"})", nullptr},
        {R"({"f": "abc"})", "System.FormatException"},
        {R"({"f": [1]})", "System.InvalidCastException"},
        {R"({"t": 5})", "System.InvalidCastException: t: trying to cast"},
        {R"({"a": [1, 2.5]})", "System.InvalidCastException: a: trying to cast"},
        {R"({"m": [1]})", "System.InvalidCastException: m: trying to cast"},
        {R"({"l": {"0": {"v": "1"}}})", "System.InvalidCastException: v: trying to cast"},
    };
    for (const Case& c : cases)
    {
        std::string error = FormRaised([&] { Filled(c.json); });
        // rfind with position 0 can match only at the start, so a result of 0 means that the error
        // begins with the expected prefix.
        if (c.raised)
            EXPECT_EQ(error.rfind(c.raised, 0), 0u) << c.json << " raised " << error;
        else
            EXPECT_EQ(error, "") << c.json;
    }

    EXPECT_EQ(Filled(R"({"_id": "42"})")->_id, 42u);
    // 7.5 lies halfway between 7 and 8 and goes to the even 8; the 2.5 below goes down to 2 by the
    // same rule.
    EXPECT_EQ(Filled(R"({"_id": 7.5})")->_id, 8u);
    // "f" is given as an integer here, so the conversion from a boxed integer to float is covered
    // as well as the one from text.
    Ref<Sample> converted = Filled(R"({"ci": 2.5, "u": 3.0, "f": 7, "t": "x", "a": [4, 5]})");
    EXPECT_EQ(converted->ci, 2); // half to even
    EXPECT_EQ(converted->u, 3u);
    EXPECT_EQ(converted->f, 7.0f);
    EXPECT_EQ(objrt::ToUtf8(converted->t), "x");
    ASSERT_TRUE(converted->a);
    EXPECT_EQ((*converted->a)[1], 5);
    // 1.5 has an exact binary form, so comparing with == is sound.
    EXPECT_EQ(Filled(R"({"f": "1.5"})")->f, 1.5f);
}

TEST_F(RecordFormTest, AFailingKeyKeepsTheFieldsReadBeforeIt)
{
    Ref<Sample> record = Filled(R"({"_id": 5, "si": 9, "u": 4})");
    // The second fill runs on the record that is already filled: `_id` and `si` are taken, then
    // "no" fails at "ci", and "u" is never reached.
    EXPECT_NE(FormRaised([&] { record->FromDict(objrt::New<DictionaryExtended>(ParseForm(R"({"_id": 6, "si": 1, "ci": "no"})"))); }),
              "");
    EXPECT_EQ(record->_id, 6u);
    EXPECT_EQ(record->si, 1);
    EXPECT_EQ(record->u, 4u); // after the failing key: untouched
    // A null dictionary raises as well; it does not count as an empty one.
    EXPECT_NE(FormRaised([&] { record->FromDict(nullptr); }), "");
}

TEST_F(RecordFormTest, AbsentAssetMembersAreSkippedAndMembersThatAreNoObjectsFailTheRead)
{
    Ref<Sample> record = Filled(R"({"_assets": {"du": {"k": "hero", "i": 3}, "none": null, "g": {"k": "glow"}}})");
    ASSERT_TRUE(record->_assets);
    // Three members are given and two are stored, as "none" is null.
    EXPECT_EQ(record->_assets->get_Count(), 2);
    EXPECT_EQ(objrt::ToUtf8(record->GetAssetNameForKey(String::NewUtf8("du"), String::NewUtf8("k"))), "hero");
    EXPECT_EQ(record->GetAssetVersionForKey(String::NewUtf8("du"), String::NewUtf8("i")), 3);
    EXPECT_FALSE(record->GetDictionaryForKey(String::NewUtf8("none")));
    // A member that is no object, or an inner value that is absent, fails the read
    // and names where it is.
    EXPECT_NE(FormRaised([&] { Filled(R"({"_assets": {"du": {"k": "hero"}, "bad": 5}})"); }).find("_assets.bad"),
              std::string::npos);
    EXPECT_NE(FormRaised([&] { Filled(R"({"_assets": {"du": {"k": null}}})"); }).find("_assets.du.k"), std::string::npos);

    // Absent "_assets", maps and lists keep what the record holds.
    Ref<form::RecordMap<Element>> map = nullptr;
    // Gives the record a map with one element and an empty list. "_assets" is absent, so the
    // entries from the first fill must still be there.
    record->FromDict(objrt::New<DictionaryExtended>(ParseForm(R"({"m": {"a": {"v": 1}}, "l": {}})")));
    map = record->m;
    ASSERT_TRUE(record->_assets);
    record->FromDict(objrt::New<DictionaryExtended>(ParseForm("{}")));
    // Compared by address, so a new map with equal contents would not pass.
    EXPECT_EQ(record->m.Raw(), map.Raw());
    ASSERT_TRUE(record->l);
    // An empty object made an empty list, and the empty form did not turn it into null.
    EXPECT_EQ(record->l->get_Count(), 0);
    // Plain fields are not kept: the empty form sets the id back to 0 and the text to null.
    EXPECT_EQ(record->_id, 0u);
    EXPECT_FALSE(record->t);
}

TEST_F(RecordFormTest, AFreshRecordWritesEveryKeyWithItsZeroValueButNoAbsentMaps)
{
    // The whole text is compared, so this also pins the order of the keys, the "0.0" of a float,
    // and that "_assets", "m" and "l" are missing.
    EXPECT_EQ(FormJson(objrt::New<Sample>()->ToDict()), R"({"_id":0,"si":0,"ci":0,"u":0,"f":0.0,"t":null,"a":null})");
    // A record class without fields of its own writes only the id.
    EXPECT_EQ(FormJson(objrt::New<game::MUnitData>()->ToDict()), R"({"_id":0})");
    EXPECT_EQ(objrt::ToUtf8(objrt::New<game::MUnit>()->getTableName()), "unit_stats");
}

TEST_F(RecordFormTest, ListsTravelAsObjectsKeyedByPositionAndMapsByName)
{
    // The names "7", "x" and "0" are deliberately neither sorted nor all numeric: the elements
    // must land at positions 0, 1 and 2 in the order of the text.
    Ref<Sample> record = Filled(R"({"l": {"7": {"v": 1}, "x": {"v": 2}, "0": {"v": 3}}, "m": {"b": {"v": 4}, "a": {"v": 5}}})");
    ASSERT_TRUE(record->l);
    ASSERT_EQ(record->l->get_Count(), 3);
    EXPECT_EQ(record->l->get_Item(0)->v, 1);
    EXPECT_EQ(record->l->get_Item(2)->v, 3);
    std::string written = FormJson(record->ToDict());
    // The map keeps its names and its order, "b" before "a".
    EXPECT_NE(written.find(R"("m":{"b":{"v":4},"a":{"v":5}})"), std::string::npos) << written;
    // The list comes back with new names counted from 0, so "7", "x" and "0" do not survive a
    // round trip.
    EXPECT_NE(written.find(R"("l":{"0":{"v":1},"1":{"v":2},"2":{"v":3}})"), std::string::npos) << written;
}

TEST_F(RecordFormTest, AKeyWrittenTwiceIsRefused)
{
    Ref<Dict> dict = objrt::New<Dict>();
    form::Put(dict, "k", 1);
    // The second value is unsigned and the first signed; the key alone decides the refusal.
    EXPECT_EQ(FormRaised([&] { form::Put(dict, "k", 2u); }).rfind("System.ArgumentException", 0), 0u);
    // The refused write changed nothing: the value is still 1 and still unboxes as a signed
    // integer.
    EXPECT_EQ(objrt::Unbox<int32_t>(dict->get_Item(String::NewUtf8("k"))), 1);
}

TEST_F(RecordFormTest, AJsonRoundTripGivesAnEqualRecord)
{
    // The values sit where a wrong type would show: 4000000000 is above the signed maximum of
    // 2147483647, and 0.25 is exact in a float.
    Ref<Sample> first = Filled(R"({"_id": 12, "_assets": {"du": {"k": "a", "i": "2"}}, "si": -4, "ci": 9, "u": 4000000000,
        "f": 0.25, "t": "text \u00e9", "a": [1, -2], "m": {"x": {"v": 1}}, "l": {"0": {"v": 2}}})");
    std::string text = FormJson(first->ToDict());
    Ref<Sample> second = Filled(text.c_str());
    // Compared with the first written form and not with the input, whose spacing and escapes need
    // not come back the same.
    EXPECT_EQ(FormJson(second->ToDict()), text);
    EXPECT_EQ(second->u, 4000000000u);
    EXPECT_EQ(second->f, 0.25f);
    // The escaped character U+00E9 is the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(objrt::ToUtf8(second->t), "text \xc3\xa9");
}
}
