// The peddler notice, the offer to befriend the helper and the team information,
// each opened by the popup service over a code-built layer.
#include "api/GameObject.h"
#include "game/base/D.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/screens/battle/BattleAddfriendPopupHandler.h"
#include "game/screens/battle/ShopPeddlerUnlockedHandler.h"
#include "game/screens/battle/TeamInfoPopupHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "tests/popups/PopupsTestSupport.h"

#include <string>

namespace results_small_popups_test
{
namespace
{
using namespace popups_test;

// Registers each popup's prefab in code, lets the popup service open it, and then works on the
// component found in the opened layer, not on the prefab's own. m_Raised counts the completion
// events.
class SmallPopupsTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        D::S().s_enabled = true;
        m_Tables = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData({}));
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        // The default state script runs before the player is handed to the game state manager, so
        // the popups meet a player that is already set up.
        player->RunDefaultStateScript();
        m_Player = objrt::Handle<game::GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
        m_Raised = 0;
    }
    void TearDown() override
    {
        // The two events are static and their delegates hold this fixture, which is destroyed
        // after the test. Left in place, a later raise would write to a counter that no longer
        // exists.
        game::ShopPeddlerUnlockedHandler::S().OnShopPeddlerPopupComplete = nullptr;
        game::BattleAddfriendPopupHandler::S().OnAddFriendComplete = nullptr;
        // The manager lets go of the player before the handles on the player and the tables are
        // released.
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_Player.Reset();
        m_Tables.Reset();
        PopupsFixture::TearDown();
    }
    // A listener that ignores its arguments and only counts, so one fixture field serves both
    // kinds of event.
    Ref<UlviAction> Counter()
    {
        return objrt::NewDelegate<UlviAction>([this](Ref<objrt::Array<Ref<System::Object>>>) { ++m_Raised; });
    }
    // The popups on the service's stack. Tests compare it before and after a close, which makes
    // them independent of anything else that is open.
    int Open() { return Popups()->m_popupStack->get_Count(); }

    objrt::Handle<game::GameMetaManager> m_Tables;
    objrt::Handle<game::GamePlayer> m_Player;
    vanta::test::LogCapture m_Log;
    int m_Raised = 0;
};

TEST_F(SmallPopupsTest, ThePeddlerNoticeNamesAndShowsThePeddlerAndTellsWhenClosed)
{
    Ref<VE::GameObject> root = Prefab("BattleRewardShopPeddlerPopup");
    Ref<game::ShopPeddlerUnlockedHandler> prefab = root->AddComponent<game::ShopPeddlerUnlockedHandler>();
    prefab->m_LayoutTitleTextLabel = Label(root, "Layout");
    prefab->m_PeddlerSprite = Make("Peddler", root)->AddComponent<game::UISlicedSprite>();
    game::ShopPeddlerUnlockedHandler::S().OnShopPeddlerPopupComplete = Counter();
    // Both peddlers go through one prefab, so the sprite name must come from the type passed in.
    // The names are the lower-case forms of the enum's.
    for (auto [type, sprite] : {std::pair{game::SHOP_PEDDLER_TYPE::MERCHANT, "merchant"},
                                std::pair{game::SHOP_PEDDLER_TYPE::ZORN_BOSS, "zorn_boss"}})
    {
        SCOPED_TRACE(sprite);
        Popups()->ShowShopPeddlerUnlockedPopup(type);
        Ref<game::ShopPeddlerUnlockedHandler> popup =
            OnlyLayer(Popups(), "BattleRewardShopPeddlerPopup")->GetComponentInChildren<game::ShopPeddlerUnlockedHandler>();
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->m_currentShopPeddlerType, type);
        EXPECT_EQ(objrt::ToUtf8(popup->m_PeddlerSprite->get_spriteName()), sprite);
        const int before = Open();
        popup->CloseShopPeddlerPopup();
        // The stack is read only after two steps, which give the close time to go through.
        Step(2);
        EXPECT_EQ(Open(), before - 1);
    }
    // One event for each of the two peddlers closed in the loop; the counter is not reset between
    // them.
    EXPECT_EQ(m_Raised, 2);
}

TEST_F(SmallPopupsTest, TheHelperIsBefriendedOnYesAndEitherAnswerTellsTheRewardScene)
{
    Ref<VE::GameObject> root = Prefab("BattleRewardAddFriendPopup");
    Ref<game::BattleAddfriendPopupHandler> prefab = root->AddComponent<game::BattleAddfriendPopupHandler>();
    prefab->m_friendName = Label(root, "Name");
    prefab->m_iconTexture = Make("Icon", root)->AddComponent<game::UITexture>();
    prefab->m_animatedWindow = Make("Window", root);
    game::BattleAddfriendPopupHandler::S().OnAddFriendComplete = Counter();

    Ref<game::SocialPlayer> ally = objrt::New<game::SocialPlayer>();
    // The key is what the friend list is asked for later, while the name is only what the popup
    // shows.
    ally->playerKey = S("helper-7");
    ally->playerName = S("Aster");
    Ref<game::StageResult> result = objrt::New<game::StageResult>();
    result->m_ally = ally;
    m_Player.Target()->friend_capacity_purchased = 10;
    Popups()->ShowAddFriendPopup(result);
    Ref<game::BattleAddfriendPopupHandler> popup =
        OnlyLayer(Popups(), "BattleRewardAddFriendPopup")->GetComponentInChildren<game::BattleAddfriendPopupHandler>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(Text(popup->m_friendName), "Aster");
    // The window slides in after a second.
    Step(50);
    EXPECT_FALSE(popup->m_animatedWindow->get_activeSelf());
    // 50 steps leave the window hidden and 70 are past the second.
    Step(20);
    EXPECT_TRUE(popup->m_animatedWindow->get_activeSelf());
    popup->OnYesButtonClicked();
    EXPECT_TRUE(m_Player.Target()->socialData->IsFriend(S("helper-7")));
    // No step lies between the answer and this check, so the event is raised within the click
    // itself.
    EXPECT_EQ(m_Raised, 1);

    // No helper: nothing written, the error logged, and still the event and the close.
    Popups()->ShowAddFriendPopup(objrt::New<game::StageResult>());
    Ref<game::BattleAddfriendPopupHandler> lonely =
        OnlyLayer(Popups(), "BattleRewardAddFriendPopup")->GetComponentInChildren<game::BattleAddfriendPopupHandler>();
    const int before = Open();
    lonely->OnYesButtonClicked();
    Step(2);
    EXPECT_EQ(m_Log.Count("social player from last stage result is null!"), 1u);
    // The count runs on through the three answers of this test: 1 after the first yes, 2 after the
    // yes without a helper, 3 after the no.
    EXPECT_EQ(m_Raised, 2);
    EXPECT_EQ(Open(), before - 1);
    // No: only the event and the close.
    Popups()->ShowAddFriendPopup(result);
    OnlyLayer(Popups(), "BattleRewardAddFriendPopup")
        ->GetComponentInChildren<game::BattleAddfriendPopupHandler>()
        ->OnNoButtonClicked();
    EXPECT_EQ(m_Raised, 3);
}

TEST_F(SmallPopupsTest, TheTeamInformationShowsOnlyWhatItsHelperHas)
{
    Ref<VE::GameObject> root = Prefab("BattleTeamInfoPopup");
    Ref<game::TeamInfoPopupHandler> prefab = root->AddComponent<game::TeamInfoPopupHandler>();
    prefab->m_labelFriendSkill = Label(root, "FriendCaption");
    prefab->m_friendSkillName = Label(root, "FriendSkill");
    prefab->m_friendSkillDescription = Label(root, "FriendDescription");
    prefab->m_leadershipSkillName = Label(root, "LeaderSkill");
    // The word prefab is a marker: a label that still reads it after the popup has opened was not
    // written by the popup. The three labels are marked before the layer is made from the prefab,
    // so that the popup's own labels start out with it.
    prefab->m_friendSkillName->set_text(S("prefab"));
    prefab->m_labelFriendSkill->set_text(S("prefab"));
    prefab->m_leadershipSkillName->set_text(S("prefab"));

    // No helper chosen: the captions only.
    PopupService::GameObjectRef layer = Popups()->ShowBattleTeamInfoPopup();
    Ref<game::TeamInfoPopupHandler> popup = layer->GetComponentInChildren<game::TeamInfoPopupHandler>();
    ASSERT_TRUE(popup);
    EXPECT_NE(Text(popup->m_labelFriendSkill), "prefab") << "the caption is written";
    EXPECT_EQ(Text(popup->m_friendSkillName), "prefab");
    EXPECT_EQ(Text(popup->m_leadershipSkillName), "prefab");

    // A helper without a leader card leaves the friend skill as the prefab has it.
    Ref<game::SocialPlayer> helper = objrt::New<game::SocialPlayer>();
    // The chosen helper is read from the player's other data under this key. It is stored after
    // the popup has opened, so InitPopup is called again by hand to take it up.
    m_Player.Target()->SetOtherData(S(game::GameConstant::KEY_SELECTED_ALLY), helper);
    popup->InitPopup();
    EXPECT_EQ(Text(popup->m_friendSkillName), "prefab");
    EXPECT_TRUE(objrt::ReferenceEquals(popup->get_GetCloseButton(), popup->m_buttonClose));

    // Editing the squad trades the popup for the squad screen and drops the stamina bar.
    Prefab("StaminaBarLayer");
    // Both layers the click works with need a prefab first: the stamina bar it takes away and the
    // squad screen it opens.
    Prefab("SquadSelectionLayer");
    Popups()->ShowStaminaLayer();
    // Without this check the later one, that the bar is gone, would also pass if the bar had never
    // been shown.
    ASSERT_TRUE(Alive(Popups()->m_staminaLayerObj));
    popup->OnEditSquadClicked();
    Step(2);
    EXPECT_FALSE(Alive(Popups()->m_staminaLayerObj));
    // The screen is looked up by the name its instance gets, the prefab's name with (Clone) after
    // it, so the registered prefab itself is not mistaken for it.
    EXPECT_TRUE(Alive(VE::GameObject::Find(S("SquadSelectionLayer(Clone)"))));
}
}
}
