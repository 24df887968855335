// Texts of server answers cut where the answers are read (the news, a found player's
// name, the shop's bundles; the letters in the inbox's tests), with one warning per answer and field; and
// the reason the JSON reader gives for an answer it refuses.
#include "game/base/Json.h"
#include "game/base/ServerText.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/data/player/SocialData.h"
#include "game/data/records/BundleRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/screens/shop/ShopLayerNewHandler.h"
#include "game/screens/social/SocialAddFriendListHandler.h"
#include "game/tests/GameTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using objrt::Ref;
using System::String;
using UlviBase::ServerText;

// Fixture for the tests below, adding a count of captured log messages by how they begin.
class ServerTextTest : public game_test::GameFixture
{
protected:
    static int Warnings(const vanta::test::LogCapture& log, const std::string& start)
    {
        int n = 0;
        // rfind with position 0 can match only at the very start, so this is a prefix test; the
        // bool adds 1 for a match. A caller may thus leave off the end of a long warning.
        for (const auto& m : log.Messages())
            n += m.text.rfind(start, 0) == 0;
        return n;
    }
};

// Covers Cut alone, then Bound over several texts of one Reading. The pair text is four UTF-16
// units: "a", two surrogates and "b". Its literal is split before "b" because a hex escape would
// otherwise take that letter in as another digit.
TEST_F(ServerTextTest, ACutKeepsWholeCharactersAndWarnsOncePerField)
{
    // "a" then U+1F600 (a surrogate pair): a cut after 2 units keeps "a" alone.
    Ref<String> pair = String::NewUtf8("a\xF0\x9F\x98\x80" "b");
    // With a limit of 2 the last kept unit would be the high surrogate, so Cut steps back to 1.
    // With 3 the last unit is the low surrogate, the pair is whole and nothing is dropped.
    EXPECT_EQ(ServerText::Cut(pair, 2)->Length(), 1);
    EXPECT_EQ(ServerText::Cut(pair, 3)->Length(), 3);
    // Compares pointers: a text within the limit comes back as the same object, not as an equal
    // copy.
    EXPECT_EQ(ServerText::Cut(pair, 9).Get(), pair.Get());
    EXPECT_FALSE(ServerText::Cut(nullptr, 3));

    vanta::test::LogCapture log;
    ServerText::Reading reading("The test answer");
    Ref<String> a = String::NewUtf8(std::string(100, 'x'));
    Ref<String> b = String::NewUtf8(std::string(100, 'y'));
    Ref<String> c = String::NewUtf8(std::string(10, 'z'));
    Ref<String> none;
    // Both calls cut and return true, but the second finds "name" already noted by this Reading
    // and logs nothing. That is why the count at the end is 1.
    EXPECT_TRUE(reading.Bound(a, 10, "name"));
    EXPECT_TRUE(reading.Bound(b, 10, "name"));
    // Ten units against a limit of 10 is no cut, as the limit itself is allowed; a null text also
    // gives false and stays null.
    EXPECT_FALSE(reading.Bound(c, 10, "name"));
    EXPECT_FALSE(reading.Bound(none, 10, "name"));
    EXPECT_EQ(objrt::ToUtf8(a), std::string(10, 'x'));
    EXPECT_EQ(c->Length(), 10);
    EXPECT_EQ(Warnings(log, "The test answer: the field \"name\" holds 100 characters; the first 10 are shown"), 1);
}

// A 10 MB text in each answer a label draws comes out at its screen's limit, with one
// warning naming the field.
TEST_F(ServerTextTest, TenMegabyteTextsAreCutWhereTheirAnswersAreRead)
{
    // 10 << 20 is 10485760, the length the warnings below must name. It is the length in the
    // answer, not the one left after the cut.
    const std::string huge(10 << 20, 'W');
    const struct
    {
        const char* name;
        std::string answer;
        // Each reader returns null when its answer can't be read, and the two list readers also
        // when the list doesn't hold exactly one item. The ASSERT_TRUE in the loop then stops the
        // test before the null is used.
        std::function<Ref<String>(const std::string&)> read;
        int32_t limit;
        // Only the beginning of the warning, up to the original length; the number of characters
        // shown is left to the length check.
        const char* warning;
    } cases[] = {
        {"a news body", R"({"news_list": [{"news_id": 1, "title": "T", "content": ")" + huge + R"("}]})",
         [](const std::string& text) {
             Ref<game::ServerNewsData> news = game::ServerNewsData::Read(String::NewUtf8(text));
             return news && news->news_list && news->news_list->get_Count() == 1
                        ? news->news_list->get_Item(0)->get_Description()
                        : Ref<String>(nullptr);
         },
         ServerText::kBodyLength, "The news answer: the field \"content\" holds 10485760 characters"},
        {"a found player's name",
         R"({"player_key": "k1", "name": ")" + huge + R"(", "level": 3, "last_login": 5})",
         [](const std::string& text) {
             Ref<game::SocialPlayer> found = game::SocialAddFriendListHandler::ReadFoundPlayer(text);
             return found ? found->get_name() : Ref<String>(nullptr);
         },
         ServerText::kNameLength, "The player search answer: the field \"name\" holds 10485760 characters"},
        {"a shop bundle's name", R"({"permanent_bundle": [{"bid": 7, "_name": ")" + huge + R"("}]})",
         [](const std::string& text) {
             Ref<game::MShopBundleData> data = game::ShopLayerNewHandler::ReadBundleListing(String::NewUtf8(text));
             return data && data->permanent_bundle && data->permanent_bundle->get_Count() == 1
                        ? data->permanent_bundle->get_Item(0)->_name
                        : Ref<String>(nullptr);
         },
         ServerText::kNameLength, "The shop's bundle listing: the field \"_name\" holds 10485760 characters"},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case keeps the counts apart. Bound also skips a line equal to the
        // last one it logged, even from another Reading; the three cases name different answers,
        // so none silences the next.
        vanta::test::LogCapture log;
        Ref<String> text = c.read(c.answer);
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(text->Length(), c.limit) << c.name;
        EXPECT_EQ(objrt::ToUtf8(text), std::string(static_cast<size_t>(c.limit), 'W')) << c.name;
        EXPECT_EQ(Warnings(log, c.warning), 1) << c.name;
    }
}

// A failure names the path to the member, with list positions from 0, and the value found:
// "its[1].co" is the second item's co, whose 3000000000 is beyond the signed 32-bit maximum of
// 2147483647. Text that isn't valid JSON gives a byte offset instead, also from 0: in the NaN case
// the N stands at byte 16.
TEST_F(ServerTextTest, ARefusedReadSaysWhichMemberDidNotConvert)
{
    const struct
    {
        const char* json;
        const char* failure;
    } cases[] = {
        {R"({"et": 5, "its": [{"co": 1}, {"co": 3000000000}]})", R"("its[1].co" (3000000000))"},
        {R"({"its": [{"co": "NaN"}]})", R"("its[0].co" (a text of 3 bytes "NaN"))"},
        {R"({"rc": 1.5})", R"("rc" (1.5))"},
        {R"({"its": {"co": 1}})", R"("its" (an object))"},
        {R"({"its": [{"co": NaN}]})", "malformed JSON at byte 16"},
        {R"([1, 2])", "not a JSON object"},
    };
    for (const auto& c : cases)
    {
        // The read comes first because LastReadFailure tells about the latest read, so another
        // read in between would replace the reason.
        EXPECT_FALSE(UlviBase::Json::Read<game::MShopPeddlerMainData>(c.json)) << c.json;
        EXPECT_EQ(UlviBase::Json::LastReadFailure(), c.failure) << c.json;
    }
    // A read that succeeds clears the reason left by the refused cases above.
    EXPECT_TRUE(UlviBase::Json::Read<game::MShopPeddlerMainData>(R"({"its": [{"co": 7}]})"));
    EXPECT_EQ(UlviBase::Json::LastReadFailure(), "nothing refused");
}
}
