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
}
