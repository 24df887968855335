// The gold converter against the development server: its texts and button at
// opening, the conversion sent with exactly the gems needed, the answer applied and
// announced, and the refusals (not enough gems, 800, other failures, answers
// without the conversion's numbers), the overlay gone in every case.
#include "api/services/Application.h"
#include "game/content/LocalizationService.h"
#include "game/content/SqlText.h"
#include "game/data/player/PlayerRecords.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/screens/popups/ConvertGoldPopupHandler.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UISprite.h"
#include "tests/popups/ConverterTestSupport.h"

#include <ctime>
#include <filesystem>

namespace
{
using namespace popups_test;

// Each test starts from a prefab assembled by hand: the handler's labels and button are wired
// here, so a field the handler newly reads has to be wired in SetUp too. Tests open the popup
// through the popup service, press the button by calling the handler directly, then step until the
// answer is in.
class ConvertGoldTest : public ConverterFixture
{
protected:
    void SetUp() override
    {
        ConverterFixture::SetUp();
        if (!StartConverterServer())
            return;
        Ref<VE::GameObject> root = Prefab("ConvertGoldUi");
        Ref<game::ConvertGoldPopupHandler> handler = root->AddComponent<game::ConvertGoldPopupHandler>();
        handler->m_labelTitle = Label(root, "Title");
        handler->m_labelMessage = Label(root, "Message");
        handler->m_labelRemainConversion = Label(root, "Remain");
        handler->m_gemCountLabel = Label(root, "Gems");
        handler->m_goldCountLabel = Label(root, "Gold");
        handler->m_convertButton = ConvertButton(root);
        // 500 gems are well above the price of 10, so a test that leaves the balance alone gets
        // past the local gem check and reaches the server. Tests about the balance itself
        // overwrite it before opening the popup.
        Player()->premium_currency = 500;
    }
    // Gives null when the service opened no converter, which the tests that inspect its widgets
    // assert on first.
    Ref<game::ConvertGoldPopupHandler> Open()
    {
        Layer layer = Popups()->ShowConvertGoldPopup();
        return Alive(layer) ? layer->GetComponentInChildren<game::ConvertGoldPopupHandler>() : nullptr;
    }
    using Layer = PopupService::GameObjectRef;
    // Today's conversions made, as the player's record counts them.
    void ConversionsMade(int32_t count)
    {
        Ref<game::GemConversionData> record = Player()->gem_conversion;
        // This has to run before the assignment: if the day's count were started only when the
        // popup reads it, the number set below could be lost.
        record->GetRemainingConversions();  // starts today's count
        record->m_numConversionsMade = count;
    }
    // Reads the texts of the topmost popup only, in order, so one comparison covers title, message
    // and button of a notice.
    std::vector<std::string> TopInfo() { return InfoTexts(Popups()->m_popupStack->Peek()); }
    // The blocking overlay doubles as the end-of-request signal: the click raises it and the
    // handled answer takes it down. Waiting on it therefore also proves that it does not stay up.
    bool Answered() { return !Popups()->get_IsBlocking(); }
};

TEST_F(ConvertGoldTest, OpeningShowsPriceYieldAndTheConversionsLeft)
{
    Ref<game::ConvertGoldPopupHandler> converter = Open();
    ASSERT_TRUE(converter);
    EXPECT_EQ(Text(converter->m_labelTitle), "Gold Converter");
    EXPECT_EQ(Text(converter->m_labelMessage), "Turn gems into gold.");
    EXPECT_EQ(Text(converter->m_labelRemainConversion), "Conversions left today: 3");
    EXPECT_EQ(Text(converter->m_gemCountLabel), "10{G}");
    EXPECT_EQ(Text(converter->m_goldCountLabel), "1100{C}");
    EXPECT_TRUE(converter->m_convertButton->GetComponent<game::UIButton>()->get_isEnabled());
    // The callback sits in state shared by all converters, not in this popup, so it must be gone
    // after closing or it would outlive its subscriber.
    EXPECT_TRUE(game::ConvertGoldPopupHandler::S().OnInsufficientGemPurchase) << "subscribed while enabled";
    Popups()->CloseTopestPopup(true);
    Step();
    EXPECT_FALSE(game::ConvertGoldPopupHandler::S().OnInsufficientGemPurchase);
}

TEST_F(ConvertGoldTest, WithNoConversionsLeftTheButtonIsPressedAndDisabled)
{
    // Three made out of the three that a fresh day offers leaves 0.
    ConversionsMade(3);
    Ref<game::ConvertGoldPopupHandler> converter = Open();
    ASSERT_TRUE(converter);
    EXPECT_EQ(Text(converter->m_labelRemainConversion), "Conversions left today: 0");
    EXPECT_FALSE(converter->m_convertButton->GetComponent<game::UIButton>()->get_isEnabled());
    EXPECT_EQ(objrt::ToUtf8(converter->m_convertButton->GetComponent<game::UISprite>()->get_spriteName()),
              "btn_common_green_press_3Parts");
}

TEST_F(ConvertGoldTest, ExactlyTheGemsNeededConvertAndTheAnswerIsApplied)
{
    Prefab("StatusLayer")->AddComponent<game::StatusLayerHandler>();
    Popups()->ShowStatusLayer(true, true, true, MorvaLayer::Popup4);
    Ref<game::StatusLayerHandler> bar =
        Popups()->GetShowStatusLayerObj()->GetComponentInChildren<game::StatusLayerHandler>();
    // Taken after the bar is shown, so refreshes caused by showing it do not count towards the two
    // expected below.
    const int32_t refreshes = bar->m_refreshes;
    // The answer differs on purpose from the offer on screen: 50 gems and 20000 gold against 10
    // and 1100. The notice, the gold total and the analytics can match only if they use the
    // server's numbers.
    ASSERT_TRUE(m_Server->SetFault("base/gem_converter/do/",
                                   R"({"times": 1, "call_data": {"dc": 50, "ca": 20000, "cl": 3, "cc": 1, "cct": 1}})"));
    // Exactly the price, the lowest balance that may convert; one gem less is covered by
    // TooFewGemsSendNothing.
    Player()->premium_currency = 10;
    const uint32_t gold = Player()->GetGold();
    Ref<game::ConvertGoldPopupHandler> converter = Open();
    converter->OnConvertClicked();
    // Checked before any step, so the overlay and the disabled button must come from the click
    // itself. That leaves no frame in which a second click could send another request.
    EXPECT_TRUE(Popups()->get_IsBlocking());
    EXPECT_FALSE(converter->m_convertButton->GetComponent<game::UIButton>()->get_isEnabled());
    ASSERT_TRUE(StepUntil([&] { return Answered(); }));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"base/gem_converter/do/"}));
    EXPECT_EQ(TopInfo(), (std::vector<std::string>{"Gold Converter", "You converted 50 gems into 20000 gold.", "OK"}));
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 1) << "the converter closed";
    EXPECT_EQ(Player()->GetGold(), gold + 20000);
    EXPECT_EQ(Player()->gem_conversion->m_numConversionsMade, 1);
    // Once for the gold added (the player's own redraw of the bar), once by the converter.
    EXPECT_EQ(bar->m_refreshes, refreshes + 2);
    const std::vector<std::string> hits = game_test::KitLines({"Hit"});
    // Guards the index below: size() is unsigned, so subtracting 2 from a shorter list would wrap
    // around.
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[hits.size() - 2], "Hit EventHit Resource|Spend_PREMIUM_CURRENCY|GOLD|50");
    // rfind with position 0 is a prefix test, which leaves the player level at the end of the line
    // open.
    EXPECT_EQ(hits.back().rfind("Hit EventHit Gem|Gold Converter Count 1|Amount 50 Player Level ", 0), 0u) << hits.back();
}

TEST_F(ConvertGoldTest, TooFewGemsSendNothing)
{
    // One gem short of the price of 10.
    Player()->premium_currency = 9;
    Open()->OnConvertClicked();
    // A few steps give a wrongly sent request time to show up, so that the empty path list means
    // something.
    Step(3);
    EXPECT_TRUE(Paths().empty());
    EXPECT_EQ(TopInfo(), (std::vector<std::string>{"Error", "You do not have enough gems.", "OK"}));
    EXPECT_FALSE(Popups()->get_IsBlocking());
}

TEST_F(ConvertGoldTest, TheServersRefusalForGemsLeadsToTheShop)
{
    // With 500 gems the local check passes, so this refusal can come only from the server's
    // status.
    ASSERT_TRUE(m_Server->SetFault("base/gem_converter/do/", R"({"times": 1, "status_no": 800})"));
    Open()->OnConvertClicked();
    ASSERT_TRUE(StepUntil([&] { return Answered(); }));
    ASSERT_EQ(Popups()->m_popupStack->get_Count(), 1);
    EXPECT_EQ(TopInfo()[0], "Purchase unsuccessful");
    Step(2);
    Ref<game::GeneralInfoPopupHandler> notice =
        Popups()->m_popupStack->Peek()->GetComponentInChildren<game::GeneralInfoPopupHandler>();
    EXPECT_TRUE(notice->m_okAction) << "the converter's shop opener";
    notice->OnOkClicked();
    // Still one popup: the shop has taken the notice's place instead of opening on top of it.
    ASSERT_EQ(Popups()->m_popupStack->get_Count(), 1);
    EXPECT_EQ(objrt::ToUtf8(Popups()->m_popupStack->Peek()->get_name()), "ShopUiPopupNew(Clone)");
}

TEST_F(ConvertGoldTest, OtherFailuresAndIncompleteAnswersAreConnectionErrors)
{
    // In order: a failing status, a number sent as a string, the "cl" entry left out, and a list
    // where a dictionary is expected. The last three carry no failing status, so they must be
    // caught by checking the data itself.
    for (const char* fault : {R"({"times": 1, "status_no": 1})",
                              R"({"times": 1, "call_data": {"dc": "50", "ca": 20000, "cl": 3, "cc": 1, "cct": 1}})",
                              R"({"times": 1, "call_data": {"dc": 50, "ca": 20000, "cc": 1, "cct": 1}})",
                              R"({"times": 1, "call_data": [1, 2]})"})
    {
        SCOPED_TRACE(fault);
        ASSERT_TRUE(m_Server->SetFault("base/gem_converter/do/", fault));
        const uint32_t gold = Player()->GetGold();
        Open()->OnConvertClicked();
        ASSERT_TRUE(StepUntil([&] { return Answered(); }));
        EXPECT_EQ(TopInfo(), (std::vector<std::string>{"Connection error",
                                                       "The server cannot be reached. Check your connection and try again.",
                                                       "OK"}));
        EXPECT_EQ(Player()->GetGold(), gold);
        // Empties the stack between rounds, so the next TopInfo cannot read the notice left by the
        // previous fault.
        Popups()->CloseAllPopups();
        Step();
    }
}
}

namespace
{
TEST_F(ConvertGoldTest, BelowTheUnlockLevelTheFeatureLockNoticeOpensInstead)
{
    Ref<game::GameMetaManager> manager = game::GameUtility::GetMetaManager();
    // Row 51 holds the converter's unlock level; 50 is above the test player's level and is the
    // number the notice must repeat.
    manager->PopulateTable(S("game_variables"),
                           UlviBase::Json::Deserialize(std::string_view(R"({"key": "9", "data": {"51": {"_id": 51, "v": "50"}}})"))
                               .As<UlviBase::Dict>());
    // The caller gets no layer although a popup did open, so the result tells only whether the
    // converter itself is showing.
    EXPECT_FALSE(Popups()->ShowConvertGoldPopup());
    ASSERT_EQ(Popups()->m_popupStack->get_Count(), 1);
    EXPECT_EQ(TopInfo(), (std::vector<std::string>{"Locked", "Gold Converter opens at level 50.", "OK"}));
}

// The notice names each feature of the table with its own unlock level; a feature
// outside the table reads an empty name and level 0.
TEST_F(ConvertGoldTest, TheFeatureLockNoticeNamesTheFeatureAndItsUnlockLevel)
{
    Ref<game::GameMetaManager> manager = game::GameUtility::GetMetaManager();
    // One row holds several levels split by semicolons: the easy vortex reads the first, 5, and
    // the hard one the third, 20. Testing both ends shows that the position is picked per feature.
    manager->PopulateTable(
        S("game_variables"),
        UlviBase::Json::Deserialize(std::string_view(R"({"key": "9", "data": {"46": {"_id": 46, "v": "5;10;20"}}})"))
            .As<UlviBase::Dict>());
    const std::pair<game::FEATURE_TYPE, const char*> cases[] = {
        {game::FEATURE_TYPE::VORTEX_EASY, "Easy vortex opens at level 5."},
        {game::FEATURE_TYPE::VORTEX_HARD, "Hard vortex opens at level 20."},
        {game::FEATURE_TYPE::QUEST, " opens at level 0."}};
    for (const auto& [feature, text] : cases)
        EXPECT_EQ(objrt::ToUtf8(game::LocalizationService::GetLocalizedFeatureLockDescription(feature, nullptr)), text);
}
}
