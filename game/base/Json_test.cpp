// JSON text to dictionaries and back: number and array typing, key order, a
// player record's round trip, and refused texts.
#include "game/base/Json.h"
#include "game/base/Records.h"
#include "game/tests/GameTestSupport.h"

#include <string>

namespace
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::Json;

class JsonTest : public game_test::GameFixture
{
};

std::string ClassOf(const Ref<System::Object>& value)
{
    return value ? value->klass()->FullName() : "null";
}

TEST_F(JsonTest, NumbersAndArraysGetTheTypesTheRecordsRead)
{
    const std::pair<const char*, const char*> cases[] = {
        {"5", "System.Int32"},
        {"-2147483648", "System.Int32"},
        {"2147483648", "System.Int64"},
        {"18446744073709551615", "System.UInt64"},
        {"1.5", "System.Double"},
        {"1e3", "System.Double"},
        {"true", "System.Boolean"},
        {"\"x\"", "System.String"},
        {"null", "null"},
        {"[1,2]", "System.Int32[]"},
        {"[]", "System.Int32[]"},
        {"[[1],[2,3]]", "System.Int32[][]"},
        {"[1,\"a\"]", "System.Object[]"},
        {"[1,3000000000]", "System.Object[]"},
        {"{}", "System.Collections.Generic.Dictionary`2[System.String,System.Object]"},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(ClassOf(Json::Deserialize(text)), type) << text;
}

TEST_F(JsonTest, ObjectsKeepTheirKeyOrderAndWriteBackTheSame)
{
    const char* text = R"({"z":1,"a":[1,2],"m":{"k":"v","n":null},"f":false,"d":0.25,"big":3000000000})";
    Ref<System::Object> value = Json::Deserialize(text);
    EXPECT_EQ(objrt::ToUtf8(Json::Serialize(value)), text);
    EXPECT_EQ(objrt::ToUtf8(Json::Serialize(String::NewUtf8("quote \" and \\ and \n"))),
              "\"quote \\\" and \\\\ and \\n\"");
}

TEST_F(JsonTest, APlayerRecordSurvivesTheRoundTrip)
{
    Ref<UlviBase::Player> player = objrt::New<UlviBase::Player>();
    player->name = String::NewUtf8("hero");
    player->max_id = 7;
    player->last_online_time = 1767323045;
    player->exp = 120;
    player->resources = objrt::New<UlviBase::ResourceTable>();
    player->resources->set_Item(String::NewUtf8("wood"), 12u);
    Ref<String> text = Json::Serialize(player->ToDict());
    Ref<Dict> dict = Json::Deserialize(text).Cast<Dict>();
    Ref<UlviBase::Player> back = objrt::New<UlviBase::Player>(dict);
    EXPECT_EQ(objrt::ToUtf8(Json::Serialize(back->ToDict())), objrt::ToUtf8(text));
    EXPECT_EQ(back->GetResource(String::NewUtf8("wood")), 12u);
}

TEST_F(JsonTest, MalformedTextsGiveNull)
{
    std::string deep(Json::kMaxDepth + 1, '[');
    deep += std::string(Json::kMaxDepth + 1, ']');
    for (const std::string& text : {std::string("{"), std::string("[1,]"), std::string("{\"a\" 1}"),
                                    std::string("1 2"), std::string(""), std::string("\"\xff\""),
                                    std::string("nul"), deep})
        EXPECT_FALSE(Json::Deserialize(text)) << text.substr(0, 20);
    EXPECT_FALSE(Json::Deserialize(Ref<String>(nullptr)));
    std::string fits(Json::kMaxDepth, '[');
    fits += std::string(Json::kMaxDepth, ']');
    EXPECT_TRUE(Json::Deserialize(fits));
}
}
