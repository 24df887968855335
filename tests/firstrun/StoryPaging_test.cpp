// The overlays' paging: the story overlay's 170-character pages with "^" breaks and
// the guide's 70-character pages with each cut logged, as pure functions and through
// the handlers' initialisation.
#include "game/base/D.h"
#include "game/tutorial/GuideTellingHandler.h"
#include "game/tutorial/StoryPaging.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::story_paging::GuidePages;
using game::story_paging::MarkedPages;

std::u16string U(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

std::vector<std::u16string> Us(std::initializer_list<std::string> list)
{
    std::vector<std::u16string> out;
    for (const std::string& s : list)
        out.push_back(U(s));
    return out;
}

// Words of `width` letters separated by blanks, `total` characters long.
std::string Words(size_t total, size_t width = 9)
{
    std::string text;
    while (text.size() < total)
        text += (text.size() % (width + 1) == width) ? ' ' : 'a';
    return text;
}

TEST(StoryPagingTest, MarkedPagesCutAtBlanksAndBreakAtTheMarker)
{
    std::string exact = Words(170), over = Words(171);
    EXPECT_EQ(MarkedPages(U(exact)), Us({exact}));
    // 171 characters: cut at the last blank that keeps the first page within 170;
    // the second page begins with that blank.
    std::vector<std::u16string> cut = MarkedPages(U(over));
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0], U(over.substr(0, 169)));
    EXPECT_EQ(cut[1], U(over.substr(169)));
    EXPECT_EQ(cut[1][0], u' ');
    EXPECT_EQ(MarkedPages(u"Hello there^Next part"), Us({"Hello there", "Next part"}));
    EXPECT_EQ(MarkedPages(u""), Us({}));
    // A first word longer than the page is taken whole.
    std::string longWord(200, 'x');
    EXPECT_EQ(MarkedPages(U(longWord + " tail")), Us({longWord, " tail"}));
    // A rest starting with a blank before an overlong word still moves on.
    std::vector<std::u16string> pages = MarkedPages(U("a " + longWord));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1], U(" " + longWord));
}

TEST(StoryPagingTest, GuidePagesCutPast70AndLogEachCut)
{
    std::string exact = Words(70), over = Words(71);
    int cuts = 0;
    auto count = [&cuts](std::u16string_view) { ++cuts; };
    EXPECT_EQ(GuidePages(U(exact), 70, count), Us({exact}));
    EXPECT_EQ(cuts, 0);
    std::vector<std::u16string> pages = GuidePages(U(over), 70, count);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], U(over.substr(0, 69)));
    EXPECT_EQ(pages[1], U(over.substr(69)));
    EXPECT_EQ(cuts, 1);
    // No marker in guide texts; the empty text is one empty page.
    EXPECT_EQ(GuidePages(u"a^b", 70), Us({"a^b"}));
    EXPECT_EQ(GuidePages(u"", 70), Us({""}));
    // Every page stays within the limit for texts of ordinary words.
    for (size_t width : {1u, 5u, 12u, 40u, 69u})
        for (const std::u16string& page : GuidePages(U(Words(1000, width)), 70))
            EXPECT_LE(page.size(), 70u) << width;
}

// The guide's rule as stated, word by word, to check the fast cut against.
std::vector<std::string> ReferenceGuidePages(std::string rest, size_t limit)
{
    std::vector<std::string> pages;
    while (rest.size() > limit)
    {
        std::vector<std::string> words;
        for (size_t at = 0;;)
        {
            size_t blank = rest.find(' ', at);
            words.push_back(rest.substr(at, blank == std::string::npos ? std::string::npos : blank - at));
            if (blank == std::string::npos)
                break;
            at = blank + 1;
        }
        size_t length = words[0].size();
        for (size_t i = 1; i < words.size() && length + words[i].size() <= limit - 1; ++i)
            length += words[i].size() + 1;
        if (length == 0)
            length = std::min(rest.size(), rest.find(' ', 1));
        pages.push_back(rest.substr(0, length));
        rest.erase(0, length);
    }
    pages.push_back(rest);
    return pages;
}

TEST(StoryPagingTest, GuidePagesFollowTheWordByWordRuleOnRandomTexts)
{
    uint32_t seed = 5;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 300; ++round)
    {
        std::string text;
        size_t length = next(400);
        while (text.size() < length)
            text += next(4) == 0 ? ' ' : static_cast<char>('a' + next(3));
        if (round % 7 == 0)
            text.insert(next(static_cast<uint32_t>(text.size() + 1)), std::string(80 + next(100), 'w'));
        std::vector<std::string> expected = ReferenceGuidePages(text, 70);
        std::vector<std::u16string> pages = GuidePages(U(text), 70);
        ASSERT_EQ(pages.size(), expected.size()) << text;
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i], U(expected[i])) << text << " page " << i;
    }
}

class OverlayPagesTest : public PopupsFixture
{
protected:
    void TearDown() override
    {
        ::D::S().s_logLevel = m_OldLevel;
        ::D::S().s_enabled = m_OldEnabled;
        PopupsFixture::TearDown();
    }
    ::LogLevel m_OldLevel = ::D::S().s_logLevel;
    bool m_OldEnabled = ::D::S().s_enabled;
};

TEST_F(OverlayPagesTest, TheHandlersPageTheirTextAndTheGuideLogsEachCut)
{
    ::D::S().s_enabled = true;
    ::D::S().s_logLevel = ::LogLevel::Info;
    vanta::test::LogCapture log;
    Ref<game::GuideTellingHandler> guide = Make("Guide")->AddComponent<game::GuideTellingHandler>();
    std::string text = Words(71);
    guide->ProcessText(S(text));
    ASSERT_EQ(guide->m_animatedContentLists->get_Count(), 2);
    EXPECT_EQ(objrt::ToUtf8(guide->m_animatedContentLists->get_Item(0)), text.substr(0, 69));
    EXPECT_EQ(Logged(log, " ========== TEXT SELECTD = " + text.substr(0, 69)), 1);
    // Without a text the guide shows one empty page.
    guide->InitUiWithTextKey(S("GUIDE"), nullptr, game::UIAnchor::Side::TopRight, false);
    ASSERT_EQ(guide->m_animatedContentLists->get_Count(), 1);
    EXPECT_EQ(objrt::ToUtf8(guide->m_animatedContentLists->get_Item(0)), "");
    Ref<game::StoryTellingHandler> story = Make("Story")->AddComponent<game::StoryTellingHandler>();
    story->ProcessText(S("Hello there^Next part"));
    ASSERT_EQ(story->m_animatedContentLists->get_Count(), 2);
    EXPECT_EQ(objrt::ToUtf8(story->m_animatedContentLists->get_Item(1)), "Next part");
    story->InitUiWithTextKey(S("NPC"), nullptr, true);
    EXPECT_EQ(objrt::ToUtf8(story->m_animatedContentLists->get_Item(0)), "Enum has no text");
}
}
