// An answer as a log line shows it: whole when short, else its first kilobytes, never cut
// inside a UTF-8 sequence, followed by its length; and a game-server answer keeps its whole
// text beside its blocks only while it is short; the early-bird offer cuts its bundle's
// name where it reads the offer, as the shop does.
#include "game/base/Response.h"
#include "game/base/ServerText.h"
#include "game/base/WireCodec.h"
#include "game/data/records/BundleRecords.h"
#include "game/screens/home/EarlyBirdLayerHandler.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using UlviBase::ServerText;

TEST(ServerTextForLog, ALongAnswerIsCutToItsFirstKilobytesWithItsLength)
{
    const size_t n = ServerText::kLoggedBytes;
    const std::string two = "\xc3\xa9"; // one character of two bytes
    const struct
    {
        const char* name;
        std::string text;
        std::string logged;
    } cases[] = {
        {"empty", "", ""},
        {"short", "{\"a\":1}", "{\"a\":1}"},
        {"exactly the bound", std::string(n, 'x'), std::string(n, 'x')},
        {"one byte more", std::string(n + 1, 'x'), std::string(n, 'x') + "... (" + std::to_string(n + 1) + " bytes)"},
        {"10 MB", std::string(10 << 20, 'x'), std::string(n, 'x') + "... (10485760 bytes)"},
        // A two-byte character across the bound is left out whole.
        {"a character across the bound", std::string(n - 1, 'x') + two + "yy",
         std::string(n - 1, 'x') + "... (" + std::to_string(n + 3) + " bytes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerText::ForLog(std::string_view(c.text)), c.logged) << c.name;
}

TEST(GameAnswerWholeTextTest, AGameAnswerKeepsItsWholeTextShortOrLong)
{
    const auto answer = [](size_t padding) {
        return R"({"status_data": {"status_no": 0, "status_message": "", "time": 1}, "call_data": ")" +
               std::string(padding, 'A') + R"("})";
    };
    for (size_t padding : {size_t(100), size_t(2u << 20)})
    {
        const std::string text = answer(padding);
        objrt::Ref<UlviBase::HttpResponse> read = UlviBase::ReadGameAnswer(UlviBase::wire::Deflate(text));
        ASSERT_TRUE(read) << padding;
        ASSERT_TRUE(read->call_data) << padding;
        EXPECT_EQ(read->call_data->Length(), static_cast<int32_t>(padding)) << padding << ": the blocks whole";
        EXPECT_TRUE(objrt::ToUtf8(read->get_ResponseData()) == text) << padding << ": the text whole";
    }
}

TEST(ServerTextForLog, TheEarlyBirdOfferCutsItsBundleNameWhereItIsRead)
{
    vanta::test::LogCapture log;
    const struct
    {
        size_t length;
        int32_t shown;
    } cases[] = {{10, 10}, {64, 64}, {65, 64}, {10 << 20, 64}};
    for (const auto& c : cases)
    {
        const std::string json = R"({"event_bundle": [{"bundle_id": 1, "name": ")" + std::string(c.length, 'N') +
                                 R"("}], "packs": [{"bid": 1, "pid": "early"}]})";
        objrt::Ref<game::MShopEventBundleInfo> bundle;
        objrt::Ref<game::MShopPackInfo> pack;
        ASSERT_TRUE(game::EarlyBirdLayerHandler::ReadOffer(System::String::NewUtf8(json), bundle, pack)) << c.length;
        ASSERT_TRUE(bundle && bundle->name) << c.length;
        EXPECT_EQ(bundle->name->Length(), c.shown) << c.length;
        EXPECT_TRUE(pack) << c.length;
    }
}
}
