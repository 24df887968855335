// JSON text to dictionaries and back: number and array typing, key order, a
// player record's round trip, and refused texts; the answer reader's kinds of
// field.
#include "game/base/Json.h"
#include "game/base/Records.h"
#include "game/tests/GameTestSupport.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "objrt/register.h"

#include <string>
#include <vector>

namespace json_test
{
class ReadEntry : public System::Object
{
    OBJRT_CLASS(ReadEntry, System::Object)

public:
    int32_t n;
    objrt::Ref<System::String> s;
    void ctor() { System::Object::ctor(); }
};

// A value with no JSON form of its own whose text is JSON written while the value
// itself is being written.
class WrittenAsText : public System::Object
{
    OBJRT_CLASS(WrittenAsText, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    objrt::Ref<System::String> ToString() override;
};

class ReadBase : public System::Object
{
    OBJRT_CLASS(ReadBase, System::Object)

public:
    double when;
    void ctor() { System::Object::ctor(); }
};

// One field of each kind the answer records use; `when` is hidden by the text of
// the same name, and `Doubled` is a property that can be read and written while
// `Hidden` can only be written.
class ReadTarget : public ReadBase
{
    OBJRT_CLASS(ReadTarget, ReadBase)

public:
    using Ints = System::Collections::Generic::List<int32_t>;
    using Entries = System::Collections::Generic::List<objrt::Ref<ReadEntry>>;
    using Nested = System::Collections::Generic::List<objrt::Ref<Ints>>;
    using ByName = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<ReadEntry>>;
    using Counts = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, int32_t>;

    objrt::Bool flag;
    int64_t big;
    uint64_t huge;
    double d;
    objrt::Ref<Ints> ints;
    objrt::Ref<Entries> entries;
    objrt::Ref<Nested> nested;
    objrt::Ref<ByName> byName;
    objrt::Ref<Counts> counts;
    objrt::Ref<ReadEntry> one;
    objrt::Ref<UlviBase::Dict> raw;
    objrt::Ref<System::String> when;
    int32_t doubled;
    int32_t hidden;

    void ctor() { ReadBase::ctor(); }
    int32_t get_Doubled() { return doubled / 2; }
    void set_Doubled(int32_t value) { doubled = value * 2; }
    void set_Hidden(int32_t value) { hidden = value; }
};
}

objrt::Ref<System::String> json_test::WrittenAsText::ToString()
{
    auto inner = objrt::New<UlviBase::Dict>();
    inner->Add(System::String::NewUtf8("inner"), objrt::Box(int32_t{7}));
    return UlviBase::Json::Serialize(inner);
}

OBJRT_REGISTER(json_test::WrittenAsText, "JsonTest", "WrittenAsText")
{
    c.Ctor(&json_test::WrittenAsText::ctor);
}

OBJRT_REGISTER(json_test::ReadEntry, "JsonTest", "ReadEntry")
{
    c.Field("n", &json_test::ReadEntry::n);
    c.Field("s", &json_test::ReadEntry::s);
    c.Ctor(&json_test::ReadEntry::ctor);
}

OBJRT_REGISTER(json_test::ReadBase, "JsonTest", "ReadBase")
{
    c.Field("when", &json_test::ReadBase::when);
    c.Ctor(&json_test::ReadBase::ctor);
}

OBJRT_REGISTER(json_test::ReadTarget, "JsonTest", "ReadTarget")
{
    using T = json_test::ReadTarget;
    c.Field("flag", &T::flag);
    c.Field("big", &T::big);
    c.Field("huge", &T::huge);
    c.Field("d", &T::d);
    c.Field("ints", &T::ints);
    c.Field("entries", &T::entries);
    c.Field("nested", &T::nested);
    c.Field("byName", &T::byName);
    c.Field("counts", &T::counts);
    c.Field("one", &T::one);
    c.Field("raw", &T::raw);
    c.Field("when", &T::when);
    c.Field("doubled", &T::doubled);
    c.Field("hidden", &T::hidden);
    c.Ctor(&T::ctor);
    c.Property("Doubled", &T::get_Doubled, &T::set_Doubled);
    c.Property("Hidden", nullptr, &T::set_Hidden);
}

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

// Texts written one after another, a long one among short ones, and a text written
// while another is: each comes out whole and alone.
TEST_F(JsonTest, EachTextIsWrittenAloneWhateverWasWrittenBefore)
{
    const std::string longText(100000, 'x');
    const std::vector<std::string> texts = {"[1,2,3]", "\"" + longText + "\"", "{}", "[\"a\"]"};
    for (int round = 0; round < 2; ++round)
        for (const std::string& text : texts)
            EXPECT_EQ(objrt::ToUtf8(Json::Serialize(Json::Deserialize(text))), text) << text.substr(0, 10);

    auto outer = objrt::New<UlviBase::Dict>();
    outer->Add(String::NewUtf8("a"), objrt::Box(int32_t{1}));
    outer->Add(String::NewUtf8("nested"), objrt::New<json_test::WrittenAsText>().As<System::Object>());
    outer->Add(String::NewUtf8("b"), String::NewUtf8("after").As<System::Object>());
    EXPECT_EQ(objrt::ToUtf8(Json::Serialize(outer)), R"({"a":1,"nested":"{\"inner\":7}","b":"after"})");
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

TEST_F(JsonTest, TheAnswerReaderFillsEveryKindOfField)
{
    using json_test::ReadTarget;
    Ref<ReadTarget> target = Json::Read<ReadTarget>(
        R"({"flag": true, "big": 9000000000, "huge": 18446744073709551615, "d": 0.5, "ints": [3, 1, 3],)"
        R"( "entries": [{"n": 1, "s": "a", "extra": [1]}, null, {"n": 2}], "nested": [[1], [], [2, 3]],)"
        R"( "byName": {"b": {"n": 7}, "a": null, "b2": {"s": "x"}}, "counts": {"z": 1, "y": 2},)"
        R"( "one": {"n": 4}, "raw": {"k": [1, 2], "m": {"q": "r"}}, "when": "today", "Doubled": 5,)"
        R"( "Hidden": 9, "unknown": {"deep": [{"x": 1}]}})");
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->flag);
    EXPECT_EQ(target->big, 9000000000);
    EXPECT_EQ(target->huge, 18446744073709551615ull);
    EXPECT_EQ(target->d, 0.5);
    ASSERT_EQ(target->ints->get_Count(), 3);
    EXPECT_EQ(target->ints->get_Item(2), 3);
    ASSERT_EQ(target->entries->get_Count(), 3);
    EXPECT_EQ(objrt::ToUtf8(target->entries->get_Item(0)->s), "a");
    EXPECT_FALSE(target->entries->get_Item(1));
    EXPECT_EQ(target->entries->get_Item(2)->n, 2);
    EXPECT_EQ(target->nested->get_Item(2)->get_Item(1), 3);
    EXPECT_EQ(target->nested->get_Item(1)->get_Count(), 0);
    // Dictionaries keep document order and null values.
    std::string names;
    for (auto entry : *target->byName)
        names += objrt::ToUtf8(entry.key) + (entry.value ? "+" : "-") + " ";
    EXPECT_EQ(names, "b+ a- b2+ ");
    EXPECT_EQ(target->byName->get_Item(String::NewUtf8("b"))->n, 7);
    EXPECT_EQ(target->counts->get_Item(String::NewUtf8("y")), 2);
    EXPECT_EQ(target->one->n, 4);
    EXPECT_EQ(objrt::ToUtf8(Json::Serialize(target->raw)), R"({"k":[1,2],"m":{"q":"r"}})");
    // The most derived field takes the member; the inherited one keeps its value.
    EXPECT_EQ(objrt::ToUtf8(target->when), "today");
    EXPECT_EQ(target->ReadBase::when, 0.0);
    EXPECT_EQ(target->doubled, 10);
    EXPECT_EQ(target->hidden, 0);

    // Any member that does not convert fails the read.
    for (const char* json : {R"({"flag": 1})", R"({"big": 1.5})", R"({"ints": [1, "2"]})", R"({"ints": {"0": 1}})",
                             R"({"ints": [null]})", R"({"entries": [{"n": "1"}]})", R"({"entries": [3]})",
                             R"({"byName": {"a": {"n": 1.5}}})", R"({"byName": [{"n": 1}]})",
                             R"({"counts": {"a": null}})", R"({"one": [1]})", R"({"when": 5})", R"({"Doubled": "2"})",
                             R"({"huge": -1})", R"({"d": "0.5"})"})
        EXPECT_FALSE(Json::Read<ReadTarget>(json)) << json;
    // Nesting past the reader's limit is refused, not followed.
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "[";
    for (int i = 0; i < 100; ++i)
        deep += "]";
    EXPECT_FALSE(Json::Read<ReadTarget>("{\"nested\": " + deep + "}"));
}
}

TEST_F(JsonTest, TheAnswerReaderTakesTextsAsTheyAreEscapedAndEncoded)
{
    using json_test::ReadTarget;
    // The answer's own bytes stay as they were, and a view ends where it says even
    // when more text follows in memory.
    const std::string buffer = R"({"when": "a\"b\\c\u00e9\n", "entries": [{"s": "\u65e5x"}]}{"when": "later"})";
    const std::string copy = buffer;
    const std::string_view first(buffer.data(), buffer.find("}{") + 1);
    Ref<ReadTarget> target = Json::Read<ReadTarget>(first);
    ASSERT_TRUE(target);
    EXPECT_EQ(objrt::ToUtf8(target->when), "a\"b\\c\xC3\xA9\n");
    EXPECT_EQ(objrt::ToUtf8(target->entries->get_Item(0)->s), "\xE6\x97\xA5x");
    EXPECT_EQ(buffer, copy);

    struct Row
    {
        const char* name;
        std::string json;
        const char* when;   // none: the read fails
    };
    const Row rows[] = {
        {"two-byte", "{\"when\": \"caf\xC3\xA9\"}", "caf\xC3\xA9"},
        {"three-byte after a word of ASCII", "{\"when\": \"abcdefgh\xE6\x97\xA5\"}", "abcdefgh\xE6\x97\xA5"},
        {"four-byte", "{\"when\": \"\xF0\x9F\x98\x80\"}", "\xF0\x9F\x98\x80"},
        {"a stray continuation byte", "{\"when\": \"a\x80z\"}", nullptr},
        {"an overlong form", "{\"when\": \"\xC0\xAF\"}", nullptr},
        {"a byte that is never UTF-8", "{\"when\": \"abcdefgh\xFF\"}", nullptr},
        {"a cut sequence at the end", "{\"when\": \"\xE6\x97\"}", nullptr},
        // The text ends in the first byte of a sequence: its check reads past the text (long
        // enough that the reader's copy is on the heap, where reading past it is seen).
        {"a four-byte start ending the text", "{\"when\": \"abcdefghijklmnopqrstuvwxyzabcdefghijklmn\xF0", nullptr},
        {"a three-byte start ending the text", "{\"when\": \"abcdefghijklmnopqrstuvwxyzabcdefghijklmn\xE6", nullptr},
        {"a two-byte start ending the text", "{\"when\": \"abcdefghijklmnopqrstuvwxyzabcdefghijklmn\xC3", nullptr},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        Ref<ReadTarget> read = Json::Read<ReadTarget>(r.json);
        if (!r.when)
        {
            EXPECT_FALSE(read);
            continue;
        }
        ASSERT_TRUE(read);
        EXPECT_EQ(objrt::ToUtf8(read->when), r.when);
    }
}

TEST_F(JsonTest, TextsOfFewAndOfManyArraysAndObjectsReadAlike)
{
    using json_test::ReadTarget;
    // A text opening few arrays and objects is parsed one way and a text opening many
    // another: lists of entries on both sides of the line, and brackets in strings
    // (they count as openings) read the same, and nesting that the record ignores is
    // skipped either way (however deep: the deepest would overflow the stack if it were
    // taken for a text of few openings).
    for (int entries : {1, 60, 127, 128, 129, 400})
    {
        SCOPED_TRACE(entries);
        for (bool bracketsInStrings : {false, true})
        {
            std::string json = "{\"entries\": [";
            for (int i = 0; i < entries; ++i)
                json += std::string(i ? ", " : "") + "{\"n\": " + std::to_string(i) + ", \"s\": \"" +
                        (bracketsInStrings ? "[{[{" : "e") + std::to_string(i) + "\"}";
            json += "]}";
            Ref<ReadTarget> target = Json::Read<ReadTarget>(json);
            ASSERT_TRUE(target);
            ASSERT_EQ(target->entries->get_Count(), entries);
            EXPECT_EQ(target->entries->get_Item(entries - 1)->n, entries - 1);
            EXPECT_EQ(objrt::ToUtf8(target->entries->get_Item(entries - 1)->s),
                      (bracketsInStrings ? "[{[{" : "e") + std::to_string(entries - 1));
        }
    }
    // Up to the deepest nesting a read takes (576 levels below the root object); deeper
    // texts are refused as they are parsed, without a stack frame per level.
    for (int depth : {100, 126, 127, 200, 576, 200000})
    {
        SCOPED_TRACE(depth);
        std::string json = "{\"flag\": true, \"unknown\": " + std::string(static_cast<std::size_t>(depth), '[') +
                           std::string(static_cast<std::size_t>(depth), ']') + "}";
        Ref<ReadTarget> target = Json::Read<ReadTarget>(json);
        if (depth > 576)
        {
            EXPECT_FALSE(target);
            EXPECT_NE(Json::LastReadFailure().find("JSON nested deeper than 577 levels"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(target);
        EXPECT_TRUE(target->flag);
        json.pop_back();
        EXPECT_FALSE(Json::Read<ReadTarget>(json)) << "an unclosed text";
    }
}

// Answers nested deeper than any read takes.
class JsonNestingTest : public JsonTest
{
};

TEST_F(JsonNestingTest, ADeepAnswerIsRefusedWhereItPassesTheDepth)
{
    using json_test::ReadTarget;
    // An answer of 6.7 million nested arrays (a few dozen kilobytes compressed) was parsed
    // into a document of its whole depth before the read's own depth check: the parse now
    // stops at the first array past the deepest a read takes, a few hundred bytes in,
    // whichever form reads it and whether or not the record has the member.
    constexpr std::size_t kDepth = 6700000;
    const std::string prefix = "{\"flag\": true, \"raw\": ";
    const std::string deep = prefix + std::string(kDepth, '[') + std::string(kDepth, ']') + "}";
    const std::string ignored = "{\"flag\": true, \"unknown\": " + std::string(kDepth, '[') +
                                std::string(kDepth, ']') + "}";
    for (const std::string* text : {&deep, &ignored})
    {
        for (bool inPlace : {false, true})
        {
            SCOPED_TRACE(std::string(text == &deep ? "a member the record has" : "a member it ignores") +
                         (inPlace ? ", read in place" : ", read from a copy"));
            Ref<ReadTarget> target = inPlace ? Json::ReadInPlace<ReadTarget>(std::string(*text))
                                             : Json::Read<ReadTarget>(*text);
            EXPECT_FALSE(target);
            const std::string failure = Json::LastReadFailure();
            const std::string expected = "JSON nested deeper than 577 levels at byte ";
            ASSERT_EQ(failure.compare(0, expected.size(), expected), 0) << failure;
            const long at = std::stol(failure.substr(expected.size()));
            EXPECT_LT(at, 1000) << "the parse stops where the nesting passes the depth";
        }
    }
    // The deepest value the dictionary of raw values takes (512 levels, as the value
    // builder allows) still reads.
    const std::string deepest = prefix + "{\"k\": " + std::string(512, '[') + std::string(512, ']') + "}}";
    Ref<ReadTarget> target = Json::Read<ReadTarget>(deepest);
    ASSERT_TRUE(target) << Json::LastReadFailure();
    EXPECT_TRUE(target->flag);
    EXPECT_EQ(target->raw->get_Count(), 1);
}

TEST_F(JsonTest, TheObjectsOfAListTakeTheirMembersInAnyOrder)
{
    using json_test::ReadTarget;
    // Objects of one list or dictionary, their members in other orders, missing, unknown
    // or named like a known member at the same place.
    Ref<ReadTarget> target = Json::Read<ReadTarget>(
        R"({"entries": [{"n": 1, "s": "a"}, {"s": "b", "n": 2}, {"n": 3}, {"x": 9, "n": 4}, {"sx": "no", "n": 5},)"
        R"( {"n": 6, "s": "f", "extra": [1]}, {"s": "g"}],)"
        R"( "byName": {"p": {"s": "a", "n": 1}, "q": {"n": 2, "s": "b"}, "r": {"nn": 7, "s": "c"}}})");
    ASSERT_TRUE(target);
    std::string read;
    for (int32_t i = 0; i < target->entries->get_Count(); ++i)
    {
        Ref<json_test::ReadEntry> e = target->entries->get_Item(i);
        read += std::to_string(e->n) + (e->s ? objrt::ToUtf8(e->s) : "-") + " ";
    }
    EXPECT_EQ(read, "1a 2b 3- 4- 5- 6f 0g ");
    read.clear();
    for (auto entry : *target->byName)
        read += objrt::ToUtf8(entry.key) + std::to_string(entry.value->n) + objrt::ToUtf8(entry.value->s) + " ";
    EXPECT_EQ(read, "p1a q2b r0c ");
    // A member that does not convert fails the read wherever it stands.
    EXPECT_FALSE(Json::Read<ReadTarget>(R"({"entries": [{"n": 1, "s": "a"}, {"s": "b", "n": "2"}]})"));
    EXPECT_FALSE(Json::Read<ReadTarget>(R"({"entries": [{"n": 1, "s": "a"}, {"n": 2, "s": 3}]})"));
}
