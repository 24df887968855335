// The small popups: the daily reward doubled from its VIP rank and the shard count
// centred with its symbol, the friend confirmation's second line only when given, the
// number sold, the owned-of-needed count of the insufficient-material notice and the
// chapter choice's locks.
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/screens/popups/DailyLoginConfirmPopupHandler.h"
#include "game/screens/popups/FriendConfirmPopupHandler.h"
#include "game/screens/popups/ItemSellSuccessPopupHandler.h"
#include "game/screens/popups/SoulShardPopupHandler.h"
#include "game/screens/popups/VillageInsufficientCraftPopup.h"
#include "game/screens/popups/WorldLevelSelectionPopupHandler.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;

// SetUp only starts the server and loads the texts; each test builds the prefab of its own popup,
// shows it through the popup service and reads the handler that Layer finds on top of the stack.
class SmallPopupsTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        UseBundleTexts();
    }
    template <class T> Ref<T> Layer([[maybe_unused]] const char* prefab)
    {
        // The handler is found by its type on the topmost layer, so the popup has to be shown
        // first, and a newer one hides those below it.
        return Popups()->m_popupStack->Peek()->GetComponentInChildren<T>();
    }
};

TEST_F(SmallPopupsTest, TheDailyRewardIsDoubledFromItsVipRankAndShardsAreCentred)
{
    Ref<VE::GameObject> root = Prefab("DailyLoginConfirmPopup");
    Ref<game::DailyLoginConfirmPopupHandler> prefab = root->AddComponent<game::DailyLoginConfirmPopupHandler>();
    prefab->m_labelName = Label(root, "Name");
    prefab->m_labelQuantity = Label(root, "Quantity");
    // Starts the label off centre, so that the x of 0 expected for the shards shows that the popup
    // moved it.
    prefab->m_labelQuantity->get_transform()->set_localPosition(VE::Vector3{40, 5, 0});
    Ref<game::MDailyLoginReward> gold = objrt::New<game::MDailyLoginReward>();
    gold->rt = static_cast<int32_t>(game::DailyLoginRewardType::Gold);
    gold->rq = 500;
    // The reward doubles from rank 3: vip_rank 3 turns 500 into 1000, while rank 2 leaves it at
    // 500.
    gold->vb = 3;
    for (auto [rank, shown] : {std::pair{3, "1000"}, {2, "500"}})
    {
        // Set before showing, because the doubling is settled when the popup opens.
        Player()->vip_rank = rank;
        Popups()->ShowDailyLoginConfirmPopup(gold, nullptr, true);
        EXPECT_EQ(Text(Layer<game::DailyLoginConfirmPopupHandler>("")->m_labelQuantity), shown) << rank;
        Popups()->CloseAllPopups();
    }
    // The gold's icon is the built-in coin.
    Builtin("RewardIcons/icon_coin");
    // The earlier rounds ran without an icon. Adding it to the prefab now is enough, as layers
    // shown from here on carry it.
    prefab->m_textureReward = Make("Icon", root)->AddComponent<game::UITexture>();
    Popups()->ShowDailyLoginConfirmPopup(gold, nullptr, true);
    EXPECT_EQ(TextureName(Layer<game::DailyLoginConfirmPopupHandler>("")->m_textureReward), "icon_coin");
    Popups()->CloseAllPopups();
    Ref<game::MDailyLoginReward> shards = objrt::New<game::MDailyLoginReward>();
    shards->rt = static_cast<int32_t>(game::DailyLoginRewardType::Shard);
    shards->rq = 10;
    shards->rai = 3901;
    // The player's vip_rank is still 2 here, from the last row of the loop.
    Popups()->ShowDailyLoginConfirmPopup(shards, nullptr, true);
    Ref<game::UILabel> quantity = Layer<game::DailyLoginConfirmPopupHandler>("")->m_labelQuantity;
    EXPECT_EQ(Text(quantity), "10{S}");
    // Centring takes both parts: the pivot makes the text spread evenly to each side, and x = 0
    // puts that middle on the parent's.
    EXPECT_EQ(quantity->get_pivot(), game::UIWidget::Pivot::Center);
    EXPECT_EQ(quantity->get_transform()->get_localPosition().x, 0.0f);
    // Without an OK action the OK does nothing.
    Layer<game::DailyLoginConfirmPopupHandler>("")->OnOkClicked();
    Step(30);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 1);
}

TEST_F(SmallPopupsTest, TheSecondMessageLineOnlyWhenGivenAndTheNumberSold)
{
    Ref<VE::GameObject> root = Prefab("FriendConfirmPopup");
    Ref<game::FriendConfirmPopupHandler> friends = root->AddComponent<game::FriendConfirmPopupHandler>();
    friends->m_labelMessage2 = Label(root, "Message2");
    Popups()->ShowDeleteConfirmPopup(S("T"), S("M"), S("Y"), S("N"), S(""), nullptr, nullptr, false);
    // Looks at the active flag and not at the text: without a second line the label's whole object
    // is switched off.
    EXPECT_FALSE(Layer<game::FriendConfirmPopupHandler>("")->m_labelMessage2->get_gameObject()->get_activeSelf());
    // Shown while the first confirmation is still open; Layer reads the top of the stack and so
    // gets this one.
    Popups()->ShowDeleteConfirmPopup(S("T"), S("M"), S("Y"), S("N"), S("second"), nullptr, nullptr, false);
    EXPECT_EQ(Text(Layer<game::FriendConfirmPopupHandler>("")->m_labelMessage2), "second");
    Popups()->CloseAllPopups();

    Ref<VE::GameObject> sold = Prefab("ItemSellSuccessPopup");
    sold->AddComponent<game::ItemSellSuccessPopupHandler>()->m_soldQuantity = Label(sold, "Sold");
    // The label shows the number sold, 4, behind an x; the 999 doesn't appear in it.
    Popups()->ShowSellItemSuccessPopup(objrt::New<game::Item>(), 4, 999, nullptr);
    EXPECT_EQ(Text(Layer<game::ItemSellSuccessPopupHandler>("")->m_soldQuantity), "x4");
}

TEST_F(SmallPopupsTest, TheInsufficientMaterialShowsOwnedOfNeeded)
{
    Ref<VE::GameObject> root = Prefab("Evo_InsufficientCraft_Popup");
    root->AddComponent<game::VillageInsufficientCraftPopup>()->m_requiredLabelQty = Label(root, "Qty");
    // Both materials are null, so the label rests on the two counts alone. With 1 owned of 3
    // needed, the first colour tag tints the 1, and the second turns the text white again before
    // the /3.
    Popups()->ShowInsufficientCraftPopup(Ref<game::MEvolutionMaterial>(), Ref<game::MEvolutionMaterial>(), 1, 3);
    EXPECT_EQ(Text(Layer<game::VillageInsufficientCraftPopup>("")->m_requiredLabelQty), "[FF5500]1[FFFFFF]/3");
}
}

namespace
{
TEST_F(SmallPopupsTest, ChaptersBeyondTheUnlockedOneAreLockedAndATapReportsItsChapter)
{
    // The table's only node, 9002, belongs to chapter 2. It has to be there before the popup
    // opens, since the unlocked chapter is found by looking up the player's node.
    game::GameUtility::GetMetaManager()->PopulateTable(
        S("dungeon_stats"),
        UlviBase::Json::Deserialize(std::string_view(R"({"key": "1", "data": {"9002": {"_id": 9002, "dt": 1, "ch": 2, "no": 1}}})"))
            .As<UlviBase::Dict>());
    // Makes chapter 2 the furthest one reached, so the buttons at index 0 and 1 are open and those
    // from 2 to 5 are locked.
    Player()->m_curNormalNode = 9002;
    Ref<VE::GameObject> root = Prefab("WorldLevelSelectionPopup");
    Ref<game::WorldLevelSelectionPopupHandler> prefab = root->AddComponent<game::WorldLevelSelectionPopupHandler>();
    prefab->m_buttonList = objrt::Array<Ref<VE::GameObject>>::New(6);
    for (int i = 0; i < 6; ++i)
    {
        // Each button gets a collider, a LockIcon and a Label. The child names matter, because the
        // lock is found by name.
        Ref<VE::GameObject> button = Make(("Chapter" + std::to_string(i + 1)).c_str(), root);
        button->AddComponent<VE::BoxCollider>();
        Make("LockIcon", button);
        Make("Label", button)->AddComponent<game::UILabel>();
        (*prefab->m_buttonList)[i] = button;
    }
    int reported = 0;
    int* chapter = &reported;
    objrt::AddHandler(game::WorldLevelSelectionPopupHandler::S().OnChangeLevelSelect,
                      objrt::NewDelegate<UlviAction>([chapter](Ref<objrt::Array<Ref<System::Object>>> args) {
                          *chapter = objrt::Unbox<int32_t>((*args)[0]);
                      }));
    Popups()->ShowWorldLevelSelectionPopup(false);
    Ref<game::WorldLevelSelectionPopupHandler> popup = Layer<game::WorldLevelSelectionPopupHandler>("");
    for (int i = 0; i < 6; ++i)
    {
        Ref<VE::GameObject> button = (*popup->m_buttonList)[i];
        SCOPED_TRACE(i);
        // The lock and the collider have to change together: a locked chapter shows its icon and
        // takes no touches, an open one the reverse.
        EXPECT_EQ(button->get_transform()->Find(S("LockIcon"))->get_gameObject()->get_activeSelf(), i >= 2);
        EXPECT_EQ(button->GetComponent<VE::BoxCollider>()->get_enabled(), i < 2);
    }
    // Chapters count from 1 and the list from 0, so the button at index 1 reports chapter 2.
    popup->OnLevelButtonClicked((*popup->m_buttonList)[1]);
    EXPECT_EQ(reported, 2);
}
}

namespace
{
// The bundle's chapter choice: six buttons named by their areas, each past the unlocked
// chapter behind its lock with the coming-soon caption and no touches; Close closes it.
TEST_F(SmallPopupsTest, TheBundlesChapterChoiceNamesItsAreasAndLocksThoseAhead)
{
    // Here the layer comes from the bundle with its own buttons and labels, so this also checks
    // that the handler's fields are filled from there.
    UseBundlePrefabs({"uilayers/worldlevelselectionpopup"});
    game::GameUtility::GetMetaManager()->PopulateTable(
        S("dungeon_stats"),
        UlviBase::Json::Deserialize(std::string_view(R"({"key": "1", "data": {"9002": {"_id": 9002, "dt": 1, "ch": 2, "no": 1}}})"))
            .As<UlviBase::Dict>());
    Player()->m_curNormalNode = 9002;
    Popups()->ShowWorldLevelSelectionPopup(false);
    Ref<game::WorldLevelSelectionPopupHandler> popup = Layer<game::WorldLevelSelectionPopupHandler>("");
    // These are assertions that end the test, because the loop below would otherwise index lists
    // that are null or too short.
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->m_buttonList);
    ASSERT_EQ(popup->m_buttonList->Length(), 6);
    ASSERT_TRUE(popup->m_comingSoonLabel);
    ASSERT_EQ(popup->m_comingSoonLabel->Length(), 6);
    const char* areas[] = {"Oldharth", "Tavimor", "Fendle", "Jorrow", "Drovik", "Torvel"};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        Ref<VE::GameObject> button = (*popup->m_buttonList)[i];
        EXPECT_EQ(Text(button->get_transform()->Find(S("Label"))->get_gameObject()->GetComponent<game::UILabel>()),
                  areas[i]);
        EXPECT_EQ(button->get_transform()->Find(S("LockIcon"))->get_gameObject()->get_activeSelf(), i >= 2);
        EXPECT_EQ(button->GetComponent<VE::BoxCollider>()->get_enabled(), i < 2);
        // The caption is set on all six buttons, the two open ones included; the loop checks its
        // text and not whether it can be seen.
        EXPECT_EQ(Text((*popup->m_comingSoonLabel)[i]), "Coming soon");
    }
    popup->OnLevelClickedOutside();
    // Closing takes some steps, so the stack is checked for being empty only after them.
    Step(30);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 0);
}

TEST_F(SmallPopupsTest, TheSoulShardsNoticeClosesOnOkAndClose)
{
    // The handler gets no labels here, so the notice has to open and close without them.
    Prefab("SoulShardsPopup")->AddComponent<game::SoulShardPopupHandler>();
    // One round closes by OK and the other by Close. The first must leave the stack empty, or the
    // second would count 2 popups after showing its own.
    for (bool ok : {true, false})
    {
        Popups()->ShowSoulShards();
        ASSERT_EQ(Popups()->m_popupStack->get_Count(), 1);
        Ref<game::SoulShardPopupHandler> notice = Layer<game::SoulShardPopupHandler>("");
        ok ? notice->OnOkClicked() : notice->OnCloseClicked();
        Step(30);
        EXPECT_EQ(Popups()->m_popupStack->get_Count(), 0) << ok;
    }
}
}
