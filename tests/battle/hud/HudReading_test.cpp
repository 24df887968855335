// The battle HUD's operations reached by name (buttons, tutorial steps and hosts call
// them so), and the tutorial's hand-over of the HUD, which a finished tutorial no
// longer takes.
#include "tests/battle/hud/HudTestSupport.h"

#include "game/battle/hud/BattleLayers.h"
#include "game/battle/hud/MorvaSpriteAnimationHandler.h"
#include "game/battle/hud/MPSliderHandler.h"
#include "game/data/player/GamePlayer.h"
#include "game/screens/battle/BattleConfirmSquadUnitItem.h"
#include "game/screens/battle/BattleSetupSquadListHandler.h"
#include "game/screens/battle/PartyFriendLayerHandler.h"
#include "game/screens/battle/ManageItemHandler.h"
#include "game/screens/battle/BattleItemLayerHandler.h"
#include "game/screens/battle/BattleMainMenuLayerHandler.h"
#include "game/screens/battle/BattleConfirmLayerNewHandler.h"
#include "game/screens/battle/SelectSortHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/Oldharth1BattleSeqState.h"
#include "game/ui/Extensions.h"
#include "objrt/reflection.h"

namespace hud_test
{
namespace
{
// Adds to the HUD fixture what the tutorial code needs: a game player held by the loader's game
// state manager. Both tests share this set-up, though the one that looks up names reads class
// records and builds no HUD.
class HudReadingTest : public HudFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because it makes the GameLoader instance and calls Service::Init,
        // and the next lines fetch both the loader and a service.
        HudFixture::SetUp();
        Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
        // HudFixture fills only the loader's metadata manager, so the state manager is joined to
        // the loader here. The player is set through this field further down, which makes this
        // assignment a precondition of that call.
        loader->m_gameStateManager = UlviBase::Service::Get<UlviBase::GameStateManager>();
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        // The handle holds the player from here until TearDown resets it. The default state script
        // runs before the player is given to the state manager, so the manager receives a player
        // whose script has already run.
        m_player = objrt::Handle<UlviBase::Player>(player);
        player->RunDefaultStateScript();
        loader->m_gameStateManager->set_GamePlayer(player);
    }
    void TearDown() override
    {
        // The service and its state machine are both tested for null, so a test that never brought
        // up the tutorial passes straight through.
        if (Ref<game::TutorialService> tutorial = UlviBase::Service::Find<game::TutorialService>())
            if (tutorial->m_tutorialFSM)
            {
                // The pointer and the id describe the same state and are cleared as a pair, null
                // with -1. They are written directly, the way the tutorial test sets them, so no
                // state is asked to exit.
                tutorial->m_tutorialFSM->m_currentState = nullptr;
                tutorial->m_tutorialFSM->m_iStateID_Curr = -1;
            }
        // The player leaves the state manager while the loader can still be reached.
        // HudFixture::TearDown, called last, lets go of the loader handle.
        if (Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance())
            if (loader->m_gameStateManager)
                loader->m_gameStateManager->set_GamePlayer(nullptr);
        m_player.Reset();
        HudFixture::TearDown();
    }
    // Returns the names that were not found, methods first and then properties, each group in the
    // order given. An empty result means the class has them all: asking for A and B where only A
    // exists gives {"B"}. The callers compare the list with an empty one instead of testing a
    // bool, so a failing test prints the very names that are absent.
    static std::vector<std::string> Missing(const objrt::ClassInfo* klass, std::initializer_list<const char*> methods,
                                            std::initializer_list<const char*> properties = {})
    {
        std::vector<std::string> missing;
        for (const char* method : methods)
            if (!objrt::reflection::FindMethod(klass, method))
                missing.push_back(method);
        // Properties have a lookup of their own, so a name placed in the wrong list is reported
        // missing even if the class has it in the other form.
        for (const char* property : properties)
            if (!objrt::reflection::FindPropertyInHierarchy(klass, property))
                missing.push_back(property);
        return missing;
    }
    objrt::Handle<UlviBase::Player> m_player;
};

// The strings are compared with the names the classes register, so their spelling is part of the
// check. Odd forms such as unSelectePlayerAvatar or unitTexutre have to stay here for as long as
// the classes carry them; tidying one only in this list makes the test fail.
TEST_F(HudReadingTest, TheHudsOperationsAreFoundByName)
{
    // getMainMenuBtn and GetComboInfoButton read like methods but are looked up as properties,
    // hence their place in the second list.
    EXPECT_EQ(Missing(objrt::ClassOf<game::BattleMenuHandler>(),
                      {"initBattleUI", "onBattleStart", "enableProceedButton", "updateWaveInfoFlow",
                       "onEnterBattleFlow", "onExitBattle", "victoryFlow", "enableMenuButton", "enableAutoButton",
                       "enableComboInfoButton", "enableFastForwardButton", "hideUI", "showUI", "initPlayerAvatars",
                       "isValidFormationID", "getPlayerAvatarButton", "getPlayerAvatarPushButtonHandler",
                       "selectPlayerAvatar", "unSelectePlayerAvatar", "onVoidClick", "onComboFormed",
                       "isUnderCooldown", "canCancelSelectedAvatar", "onHeroicRushQueued", "onCancelHeroicRush",
                       "onHeroicRushReleased", "onHeroicRushFinished", "onPlayerKO", "onPlayerRevive",
                       "onPlayerPoisonCured", "startAvatarCoolDownFlow", "onCancelCombo", "clearComboIndicator",
                       "pauseAllAvatar"},
                      {"comboIndicator", "getMainMenuBtn", "GetComboInfoButton"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::BuffEffectHandler>(),
                      {"generateTask", "onEnterFlow", "punchScaleFlow", "fadeOutScaleFlow"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::SelectSortHandler>(),
                      {"UpdateLabelOrdering", "GetSortLabelIndex", "GetSortButtonIndex", "ClearSortSelections",
                       "SortBy"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::BattleSetupSquadListHandler>(),
                      {"SetPlayerSquadData", "GetCurrentSquadData", "IsLeaderMode"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::BattleConfirmSquadUnitItem>(),
                      {"IsUnit", "IsEmpty", "IsUnitInSquad", "IsArrowActive", "IsFriendUnit", "SetUnitData",
                       "SetDataIndex", "ShowUnitItem", "SetArrowIconEnable"},
                      {"GetUnitIcon", "GetLevelThumbnail", "GetLevelLabel", "GetPromotionLabel", "GetPromotionBG",
                       "GetEmptyFrameObj", "GetPlusButton", "GetMaxedUnitLabel", "GetLeaderIconObj",
                       "GetFriendIconObj", "GetArrowIconObj"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::BattlePauseMenuLayerHandler>(), {"AddStandardRewardToDictionary"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::BattleQuitLayerHandler>(), {"AddStandardRewardToDictionary"}),
              std::vector<std::string>{});
    // CreateList is looked up with an extra number, 2 here and 1 for PartyFriendListHandler
    // further down. Missing passes a name alone and cannot express that, so these two checks call
    // FindMethod directly.
    EXPECT_NE(objrt::reflection::FindMethod(objrt::ClassOf<game::BattleRetryListHandler>(), "CreateList", 2),
              nullptr);
    EXPECT_EQ(Missing(objrt::ClassOf<game::MorvaSpriteAnimationHandler>(), {"PlayAnimationOnce"}),
              std::vector<std::string>{});
    {
        // Both forms of PlayAnimation, the flag's and the sprite name's.
        std::vector<const objrt::MethodInfo*> methods;
        // Missing is satisfied by one match and would not notice a lost overload. The methods are
        // therefore collected and counted by name, and the count must be exactly 2: one form gone
        // or a third one added both fail.
        objrt::reflection::CollectMethods(objrt::ClassOf<game::MorvaSpriteAnimationHandler>(), methods);
        int playAnimation = 0;
        for (const objrt::MethodInfo* method : methods)
            playAnimation += method->name == "PlayAnimation" ? 1 : 0;
        EXPECT_EQ(playAnimation, 2);
    }
    // The empty first list is needed because properties are the third parameter; without it these
    // names would be looked up as methods.
    EXPECT_EQ(Missing(objrt::ClassOf<game::BattleReward>(), {}, {"ID", "RewardType", "ItemQuantity"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::BattleItemLayerHandler>(),
                      {"onBattleItemClicked", "SetCurrentItemSelected", "setItemDesc"}, {"GetItemSlotList"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::BattleItemSlotListHandler>(), {"RefreshListContent", "OnItemSelected"},
                      {"getCreatedItems"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::BattleItemSlotListItem>(),
                      {"PopulateData", "LoadItemToSlot", "EmptyItemFromSlot"},
                      {"battleItemButton", "getSelectedIndicator", "ItemSlot", "isSelected"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::BattleMainMenuLayerHandler>(),
                      {"InitData", "InitWavePath", "InitLocalizedText"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::BattleEnemyContentHandler>(), {},
                      {"UnitNameLabel", "HpValueLabel", "HpSlider", "unitTexutre"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::BattleThumbnailHandler>(), {},
                      {"GetThumnailObj", "GetThumnailTexture", "GetThumnailLabel"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::MPSliderHandler>(),
                      {"updateMpFlow", "increaseMpFlow", "decreaseFlow", "mpFillGlowFlow", "loopGlowFlow"}),
              std::vector<std::string>{});
    // This class spells its operation onPlayerPoisionCured while BattleMenuHandler above has
    // onPlayerPoisonCured. They are separate names on separate classes, so one cannot be copied
    // over the other.
    EXPECT_EQ(Missing(objrt::ClassOf<game::PlayerAvatarPushButtonHandler>(),
                      {"init", "onPlayerPoisionCured", "enablePoisonEffect", "enableAvailableIndicator",
                       "updateBuffIconPos", "updateFormationIcon", "updateRarity", "onVoidClick", "onComboFormed",
                       "startCoolDown", "onPlayerDisabled", "onPlayerOverTimeEffectRemove", "onHeroicRushFinished",
                       "onHeroicRushCancelled", "onHeroicRushReleased", "onHeroichRushQueued", "addTask", "resetTask",
                       "startCoolDownTask", "coolDownFinished", "resetEffect", "enableAvatar", "enableSwipe"},
                      {"hasUnit", "isSelect", "unitData", "heroicRushButton", "currentStateTask", "deathAnimationObj",
                       "mpSlider", "cooldownMaskSprite", "flashOverlay", "cooldownLabel", "heroicRushGlow",
                       "selectedEffect", "normalShader", "greyscaleShader", "playerPortraitTexture"}),
              std::vector<std::string>{});
    // get_getCloseBtn stands among the methods, so the getter is looked up under its full name and
    // not through the property it serves.
    EXPECT_EQ(Missing(objrt::ClassOf<game::ManageItemHandler>(),
                      {"PopulateData", "OnItemSelected", "InitLocalizedText", "DisplayTopupAnimation",
                       "get_getCloseBtn"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::ManageItemListItem>(), {"populateDataToItem"},
                      {"isSelected", "selectIdx", "IsDisabled"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::BattleConfirmLayerNewHandler>(),
                      {"SetSelectedFriend", "LoadItemToSlot", "EmptyItemFromSlot", "AutoFillAllSlotItem",
                       "RemoveItemFromSlot", "PopulateUI", "InitLocalizedText", "LoadSquadData",
                       "LoadUnitPrefabData", "LoadParallelTask", "OnSwapUnitPosition"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::PartyFriendLayerHandler>(),
                      {"InitUILayer", "InitUI", "InitLocalizedText", "InitFriendData", "CheckResources",
                       "LoadUnitThumbnailData", "LoadParallelTask", "InitList", "SortByLevel", "SortByType",
                       "OnDLCComplete"}),
              std::vector<std::string>{});
    EXPECT_EQ(Missing(objrt::ClassOf<game::PartyFriendListHandler>(),
                      {"SelectNextAvailableFriendForBattle", "OnFriendItemSelected", "GetFriendListItem",
                       "GetFriendListItemAtIndex", "ClearAllItems"}),
              std::vector<std::string>{});
    EXPECT_NE(objrt::reflection::FindMethod(objrt::ClassOf<game::PartyFriendListHandler>(), "CreateList", 1),
              nullptr);
    EXPECT_EQ(Missing(objrt::ClassOf<game::PartyFriendMenuItemHandler>(),
                      {"PopulateData", "UpdateFriendTimer", "SetSelected", "IsFriendAvailableForBattle",
                       "SelectFriendForBattle", "OnShowUnitDetailsPopup"},
                      {"isSelected", "selectIdx", "FriendName", "IsFriend", "FriendLevel", "GetFriendData"}),
              std::vector<std::string>{});
}

// The same event is raised twice over the same standing step. The first time the tutorial is
// unfinished and the step must receive both the HUD and the manager; the second time only the
// completion setting has changed and the HUD must not arrive.
TEST_F(HudReadingTest, OnlyARunningTutorialsStepIsHandedTheHud)
{
    // The quest comes before the HUD, which is built over the battle service's current manager.
    // The single Step then gives the new components their first frame before the event is raised.
    Ref<GameObject> manager = Quest(2);
    Ref<game::BattleMenuHandler> hud = BuildHud();
    Step();
    // The first battle's checkpoint stands on its battle sequence (without entering either).
    Ref<game::TutorialService> tutorial = UlviBase::Service::Get<game::TutorialService>();
    Ref<game::InstFSMManager> checkpoints = tutorial->m_tutorialFSM;
    // The ids 4 and 2 used here pick a checkpoint and a step inside it. Each cast is followed by
    // an assert, so a different state under the id ends the test before a null is dereferenced.
    Ref<game::TutorialCPstate> battle = checkpoints->GetState(4).template As<game::TutorialCPstate>();
    ASSERT_TRUE(battle);
    // Two machines are nested: the checkpoint machine stands on state 4, and that checkpoint's own
    // sequence machine on state 2. In both, the pointer and the id are set together so that they
    // agree.
    checkpoints->m_currentState = battle;
    checkpoints->m_iStateID_Curr = 4;
    Ref<game::Oldharth1BattleSeqState> step =
        battle->m_tutorialSeqFSM->GetState(2).template As<game::Oldharth1BattleSeqState>();
    ASSERT_TRUE(step);
    battle->m_tutorialSeqFSM->m_currentState = step;
    battle->m_tutorialSeqFSM->m_iStateID_Curr = 2;
    // Raises the static event with an empty argument array. Using one lambda for both phases keeps
    // the two requests identical.
    auto ask = [] {
        VantaExtensions::DelegateExtensions::InvokeEvent(game::TutorialSeqState::S().onAssignUIHandler,
                                                         objrt::Array<Ref<System::Object>>::New(0));
    };
    // Guards the first phase: with a tutorial already completed, the hand-over expected below
    // would not be due.
    ASSERT_FALSE(game::TutorialService::isTutorialCompleted());
    ask();
    // Raw pointers are compared, so the step must hold these very objects and not equal ones.
    EXPECT_EQ(step->m_battleMenuHandler.Raw(), hud.Raw());
    EXPECT_EQ(step->m_battleManager.Raw(), manager.Raw());
    // Once the tutorial is done, a step left standing is handed nothing.
    step->m_battleMenuHandler = nullptr;
    // Completion is read from the player's saved settings, so storing this one value flips
    // isTutorialCompleted, as the assert below confirms. The step's HUD field was emptied just
    // before; otherwise the HUD from the first request would still be there and hide the result of
    // the second.
    game::GameUtility::GetGamePlayer()->SaveSetting(popups_test::S("tutorial_trigger_point_50"),
                                                    game::TutorialService::COMPLETED_TRIGGER_STATE);
    ASSERT_TRUE(game::TutorialService::isTutorialCompleted());
    ask();
    // Only the HUD field was emptied, so only it can show whether the second request delivered
    // something; m_battleManager still holds the first one's value.
    EXPECT_FALSE(step->m_battleMenuHandler);
    // TearDown clears the checkpoint machine only, so the nested sequence machine is put back
    // here.
    battle->m_tutorialSeqFSM->m_currentState = nullptr;
    battle->m_tutorialSeqFSM->m_iStateID_Curr = -1;
}
}
}
