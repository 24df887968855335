// The shard converter, built from its prefab: the conversions left in its message,
// price and yield aligned to the arrow, the conversion sent as shards and its
// answer announced without changing the player, and the server's refusal for gems.
#include "api/Transform.h"
#include "game/data/player/PlayerRecords.h"
#include "game/screens/popups/ConvertShardPopupHandler.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UISprite.h"
#include "tests/popups/ConverterTestSupport.h"

namespace
{
using namespace popups_test;

// Each test works on a layer that Open creates from the prefab SetUp registers under the same
// name. SetUp's labels and icons hold values that Init must replace or keep. The last two tests
// put a canned answer on the server, click convert, step frames until the block lifts, then read
// the popup left on top of the stack.
class ConvertShardTest : public ConverterFixture
{
protected:
    void SetUp() override
    {
        ConverterFixture::SetUp();
        // A failed start has recorded a fatal failure, so the test body is skipped and the prefab
        // can stay unbuilt.
        if (!StartConverterServer())
            return;
        Ref<VE::GameObject> root = Prefab("ConvertShardUi");
        Ref<game::ConvertShardPopupHandler> handler = root->AddComponent<game::ConvertShardPopupHandler>();
        handler->m_labelMessage = Label(root, "Message");
        handler->m_labelMessage->set_text(S("XX conversions left, XX in all"));
        handler->m_gemCountLabel = Label(root, "Gems");
        // The height of 12 must survive the alignment, which also gives it to the gem icon.
        handler->m_gemCountLabel->get_transform()->set_localPosition(VE::Vector3{0, 12, 0});
        handler->m_shardCountLabel = Label(root, "Shards");
        handler->m_arrowIcon = Make("Arrow", root);
        handler->m_arrowIcon->get_transform()->set_position(VE::Vector3{100, 0, 0});
        handler->m_gemIcon = Make("GemIcon", root);
        handler->m_gemIcon->get_transform()->set_localPosition(VE::Vector3{0, 0, -2});
        handler->m_convertButton = ConvertButton(root);
        // 500 gems against a price of 10: the last test's refusal comes from the server's answer,
        // not from a shortage.
        Player()->premium_currency = 500;
    }
    Ref<game::ConvertShardPopupHandler> Open()
    {
        PopupService::GameObjectRef layer = Popups()->CreateUiLayer(S("ConvertShardUi"), true);
        Ref<game::ConvertShardPopupHandler> converter = layer->GetComponentInChildren<game::ConvertShardPopupHandler>();
        // The layer is created directly, so Init is called by hand; the tests read its results
        // without stepping a frame.
        converter->Init();
        return converter;
    }
    std::vector<std::string> TopInfo() { return InfoTexts(Popups()->m_popupStack->Peek()); }
};

TEST_F(ConvertShardTest, OpeningFillsTheMessageAndAlignsThePrice)
{
    Ref<game::ConvertShardPopupHandler> converter = Open();
    EXPECT_EQ(Text(converter->m_labelMessage), "3 conversions left, 3 in all");
    EXPECT_EQ(Text(converter->m_gemCountLabel), "10");
    EXPECT_EQ(Text(converter->m_shardCountLabel), "0");
    const VE::Vector3 price = converter->m_gemCountLabel->get_transform()->get_localPosition();
    const VE::Vector3 symbol = converter->m_gemIcon->get_transform()->get_localPosition();
    const float arrow = converter->m_arrowIcon->get_transform()->get_position().x;
    // With the arrow at x 100, the price may lie at 73 at the most.
    EXPECT_LE(price.x, arrow - 27.0f);
    EXPECT_EQ(price.y, 12.0f);
    EXPECT_EQ(symbol.x, price.x - 21.0f);
    // The icon takes the label's y of 12 in place of its own 0 but keeps its z of -2.
    EXPECT_EQ((std::vector<float>{symbol.y, symbol.z}), (std::vector<float>{12.0f, -2.0f}));
    EXPECT_TRUE(converter->m_convertButton->GetComponent<game::UIButton>()->get_isEnabled());
}

TEST_F(ConvertShardTest, TheConversionIsAnnouncedAndChangesNothing)
{
    ASSERT_TRUE(m_Server->SetFault("base/gem_converter/do/",
                                   R"({"times": 1, "call_data": {"dc": 10, "ca": 0, "cl": 3, "cc": 1, "cct": 1}})"));
    const int32_t gems = Player()->premium_currency;
    Open()->OnConvertClicked();
    // Checked first, because StepUntil would return at once if the click had not blocked.
    EXPECT_TRUE(Popups()->get_IsBlocking());
    ASSERT_TRUE(StepUntil([&] { return !Popups()->get_IsBlocking(); }));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"base/gem_converter/do/"}));
    EXPECT_EQ(TopInfo(), (std::vector<std::string>{"Convert To Shard",
                                                   "You have successfully converted the 10 diamond to 0 shard.", "OK"}));
    // The information popup is the only one left on the stack.
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 1) << "the converter closed";
    EXPECT_EQ(Player()->premium_currency, gems);
    EXPECT_EQ(Player()->gem_conversion->m_numConversionsMade, 0);
}

TEST_F(ConvertShardTest, TheServersRefusalForGemsLeadsToTheShop)
{
    ASSERT_TRUE(m_Server->SetFault("base/gem_converter/do/", R"({"times": 1, "status_no": 800})"));
    Open()->OnConvertClicked();
    ASSERT_TRUE(StepUntil([&] { return !Popups()->get_IsBlocking(); }));
    ASSERT_EQ(Popups()->m_popupStack->get_Count(), 1);
    EXPECT_EQ(TopInfo()[0], "Purchase unsuccessful");
    Step(2);
    Popups()->m_popupStack->Peek()->GetComponentInChildren<game::GeneralInfoPopupHandler>()->OnOkClicked();
    // Still one popup: the shop has taken the information popup's place.
    ASSERT_EQ(Popups()->m_popupStack->get_Count(), 1);
    EXPECT_EQ(objrt::ToUtf8(Popups()->m_popupStack->Peek()->get_name()), "ShopUiPopupNew(Clone)");
}
}
