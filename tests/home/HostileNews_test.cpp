// The home's News against hostile answers: a listing past the most the popup builds rows
// for, or one that does not read, is refused with one line saying why and the news
// connection popup; a listing at the most opens the news popup.
#include "game/data/player/NewsArenaRecords.h"
#include "tests/support/GcStress.h"
#include "tests/home/HomeTestSupport.h"
#include "tests/support/LogCapture.h"

#include <cstdlib>
#include <sstream>

namespace
{
using namespace home_test;

// Under the collector's stress mode the long listing is shorter and no time is measured.
using vanta::test::GcStressed;

class HostileNewsTest : public LoggedHomeFixture
{
protected:
    static std::string Items(int32_t count)
    {
        std::ostringstream out;
        out << R"({"news_list": [)";
        for (int32_t i = 0; i < count; ++i)
            out << (i ? "," : "") << R"({"news_id": )" << i + 1 << R"(, "title": "News )" << i + 1
                << R"(", "content": "Text", "priority": 1})";
        out << "]}";
        return out.str();
    }
};

TEST_F(HostileNewsTest, ANewsListingPastTheMostOrUnreadableIsRefusedWithThePopup)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    UseBundlePrefabs({Key("NewsPopup")});
    const std::string title = objrt::ToUtf8(game::SqlText::LoadSqlText(S("NEWS_TITLE_TEXT"), nullptr));
    const int32_t most = game::ServerNewsData::kMostItems;
    const int32_t many = GcStressed() ? 1000 : 100000;
    const struct
    {
        const char* name;
        std::string answer;
        std::string logged; // empty: the news popup opens
    } cases[] = {
        {"10^5 items", Items(many),
         "The news answer is refused: " + std::to_string(many) + " items, at most " + std::to_string(most)},
        {"most + 1 items", Items(most + 1),
         "The news answer is refused: " + std::to_string(most + 1) + " items, at most " + std::to_string(most)},
        {"a NaN id", R"({"news_list": [{"news_id": "NaN"}]})",
         R"(The news answer is refused: "news_list[0].news_id" (a text of 3 bytes "NaN"))"},
        {"the most", Items(most), ""},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(m_Server->SetFault("base/news/listing/", R"({"call_data": )" + c.answer + "}")) << c.name;
        const int before = c.logged.empty() ? 0 : Logged(c.logged);
        home->OnNewsButtonCllicked();
        ASSERT_TRUE(StepUntil([&] { return !Stack().empty(); })) << c.name;
        if (c.logged.empty())
        {
            ASSERT_EQ(Stack().back(), "NewsPopup(Clone)") << c.name;
            Step(5);
            // The home's fixture records the popup's set-up call: the list it hands over.
            const std::vector<std::string> calls = Calls();
            ASSERT_FALSE(calls.empty()) << c.name;
            EXPECT_EQ(calls.back().rfind("NewsPopupHandler.Init(", 0), 0u) << calls.back();
        }
        else
        {
            EXPECT_EQ(Logged(c.logged), before + 1) << c.name;
            ASSERT_FALSE(TopTexts().empty()) << c.name;
            EXPECT_EQ(TopTexts()[0], title) << c.name;
            EXPECT_NE(Stack().back(), "NewsPopup(Clone)") << c.name;
        }
        Popups()->CloseAllPopups();
        Step(3);
    }
}

// An answer that came and was refused for what it holds, too many items or bytes that are
// no answer, says so in its popup: not the lost connection's text, which stays for an
// answer that never came.
class RefusedAnswerPopupTest : public HostileNewsTest
{
};

TEST_F(RefusedAnswerPopupTest, ARefusedAnswersPopupSaysItWasRefused)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    auto text = [](const char* key) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr)); };
    const std::string refused = text("POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT");
    const std::string lost = text("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT");
    ASSERT_EQ(refused, "The server's answer was refused: it could not be read or was too large.");
    const struct
    {
        const char* name;
        std::string fault;
        std::string shown;
    } cases[] = {
        {"10^5 items", R"({"call_data": )" + Items(GcStressed() ? 1000 : 100000) + "}", refused},
        {"bytes that are no answer", R"({"body": "not-zlib"})", refused},
        {"no answer (the server stopped)", "", lost},
    };
    for (const auto& c : cases)
    {
        if (c.shown == lost)
            m_Server->Stop();
        else
            ASSERT_TRUE(m_Server->SetFault("base/news/listing/", c.fault)) << c.name;
        home->OnNewsButtonCllicked();
        ASSERT_TRUE(StepUntil([&] { return !Stack().empty(); })) << c.name;
        const std::vector<std::string> texts = TopTexts();
        ASSERT_FALSE(texts.empty()) << c.name;
        if (c.shown == refused)
        {
            ASSERT_GT(texts.size(), 1u) << c.name;
            EXPECT_EQ(texts[1], refused) << c.name;
        }
        else
            for (const std::string& shown : texts)
                EXPECT_NE(shown, refused) << c.name;
        Popups()->CloseAllPopups();
        Step(3);
    }
}
}

