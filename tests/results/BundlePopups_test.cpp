// The game bundle's result popups as the popup service opens them: the level-up
// popup's labels are wired, its window slides in and its OK sits where the reward
// scene's player taps it; the battle summary clones a row per squad unit and counts.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/hud/MorvaAnimatedSlider.h"
#include "game/battle/hud/UIPVPUnitStats.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/screens/battle/BattleAddfriendPopupHandler.h"
#include "game/screens/battle/BattleStatsPopupHandler.h"
#include "game/screens/battle/MorvaPassBattleResultHandler.h"
#include "game/screens/battle/ShopPeddlerUnlockedHandler.h"
#include "game/screens/battle/TeamInfoPopupHandler.h"
#include "game/screens/popups/UnlockNewAreaPopupHandler.h"
#include "game/screens/battle/LevelupPopupHandler.h"
#include "game/screens/battle/MorvaAnimatedText.h"
#include "game/screens/battle/BattleRewardListHandler.h"
#include "game/screens/battle/BattleMenuPanels.h"
#include "game/tween/HashTween.h"
#include "game/widgets/UISlider.h"
#include "runtime/scripting/RiziScript.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/UIButtonAction.h"
#include "game/widgets/UILabel.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/popups/PopupsTestSupport.h"

#include <algorithm>
#include <fstream>
#include <map>
#include "tests/support/Regex.h"
#include <string>
#include <vector>

namespace results_bundle_popups_test
{
namespace
{
using game::LevelupPopupHandler;
using namespace popups_test;

// Opens result popups from the built bundle's own layers and checks that their handlers are wired,
// what they show and how some of them close. SetUp installs the tables and the player, then enters
// a pointer to each layer in the resource container under the path the popups are loaded by. A
// test opens a popup through Popups(), takes the handler from its layer and moves time on with
// Step or Frames before looking at anything animated. TearDown destroys the objects that came from
// the bundle and then unloads its stream, so the next test starts from the file again.
class BundlePopupsTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        // Guarded so that a class whose script is already registered does not get a second one.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
        m_Tables = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData({}));
        // The level-up test reads its numbers from here: going from level 1 to 2 raises "st" from
        // 20 to 22, and 22 is the new stamina it expects on the label.
        m_Tables.Target()->PopulateTable(
            S("player_xp_data"),
            UlviBase::Json::Deserialize(std::string_view(R"({"data": {"1": {"_id": 1, "st": 20, "si": 0},
                                                                      "2": {"_id": 2, "st": 22, "si": 2}},
                                                             "key": "1"})"))
                .As<UlviBase::Dict>());
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        m_Player = objrt::Handle<game::GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
        // The bundle's layer under its resource path.
        std::ifstream table(std::string(VANTA_GAME_BUNDLE_BUILD) + "/resource-manager.txt");
        // An entry of the listing spans two kinds of line, one with the quoted path and a later
        // one with the object's local id. Only second lines with a 2 before the id match; others
        // are passed over.
        const vanta::test::Regex key("^  string first \"(.+)\"$"), root("^  pptr second 2 ([0-9]+)$");
        std::string line, name;
        std::vector<std::string> match;
        std::map<std::string, int> roots;
        while (std::getline(table, line))
        {
            // The path is remembered until its id line arrives. After a line naming
            // "uilayers/unlocknewareapopup", an id line ending in 57 would store 57 under that
            // path.
            if (key.Match(line, &match))
                name = match[1];
            else if (root.Match(line, &match))
                roots[name] = std::stoi(match[1]);
        }
        for (const char* path : {"uilayers/battlerewardleveluppopup", "uilayers/battlerewardstatspopup",
                                 "uilayers/battlerewardshoppeddlerpopup", "uilayers/battlerewardaddfriendpopup",
                                 "uilayers/battleteaminfopopup", "uilayers/morvapassbattleresult",
                                 "uilayers/element_correlation_popup", "uilayers/unlocknewareapopup"})
        {
            // Checked before the lookup below, because operator[] would quietly add a missing path
            // with id 0. A listing that could not be opened leaves the map empty and fails here
            // too, on the first path.
            ASSERT_TRUE(roots.count(path)) << path;
            PPtr<Object> layer;
            // The pointer is set by instance ID alone, made from the file and the local id, so
            // filling the container needs no layer object at hand.
            layer.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_File, roots[path]));
            m_Resources->m_Container.emplace(path, layer);
        }
    }
    void TearDown() override
    {
        // The game state manager lets go of the player before the handles to the player and the
        // tables are reset.
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_Player.Reset();
        m_Tables.Reset();
        // What was read from the bundle goes with it, so that no later test meets it.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(Object::kClassID, &all, 0);
        // IDs are kept instead of pointers, since the base teardown and each destruction below may
        // take further objects along, and a stale pointer could not be told from a live one.
        std::vector<InstanceID> loaded;
        for (Object* object : all)
        {
            std::string path;
            // Objects made by the test itself have no path equal to m_File, so only those read
            // from the bundle are collected.
            if (GetPersistentManager().InstanceIDToPathAndLocalID(object->GetInstanceID(), &path, nullptr) &&
                path == m_File)
                loaded.push_back(object->GetInstanceID());
        }
        PopupsFixture::TearDown();
        // Runs after the base teardown, so the popups are cleared away before the bundle's objects
        // they were built from. An ID that no longer resolves is skipped.
        for (InstanceID id : loaded)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        // Last, when the objects read from this file have been destroyed.
        GetPersistentManager().UnloadStream(m_File);
    }

    objrt::Handle<game::GameMetaManager> m_Tables;
    objrt::Handle<game::GamePlayer> m_Player;
    const std::string m_File = std::string(VANTA_GAME_BUNDLE_BUILD "/Data/resources.assets");
};

TEST_F(BundlePopupsTest, TheBundlesPopupIsWiredAndItsOkSitsWhereThePlayerTaps)
{
    Popups()->ShowLevelupPopup(nullptr, 1, 2);
    PopupService::GameObjectRef layer = OnlyLayer(Popups(), "BattleRewardLevelupPopup");
    ASSERT_TRUE(Alive(layer));
    Ref<LevelupPopupHandler> popup = layer->GetComponentInChildren<LevelupPopupHandler>();
    ASSERT_TRUE(popup);
    // These fields are filled by the layer's data, not by the test, so a broken reference in the
    // bundle shows up here as a dead label.
    for (const Ref<game::UILabel>& label : {popup->m_levelgainTitleLabel, popup->m_levelLabel, popup->m_staminaLabel,
                                           popup->m_okBtnLabel, popup->m_oldLevel, popup->m_newLevel,
                                           popup->m_oldStamina, popup->m_newStamina})
        EXPECT_TRUE(Alive(label));
    EXPECT_EQ(Text(popup->m_oldLevel), "1");
    // The new values carry the [2AFF00] prefix in their text, while the old level is a bare
    // number.
    EXPECT_EQ(Text(popup->m_newLevel), "[2AFF00]2");
    EXPECT_EQ(Text(popup->m_newStamina), "[2AFF00]22");
    ASSERT_TRUE(Alive(popup->m_animatedWindow));
    EXPECT_FALSE(popup->m_animatedWindow->get_activeSelf());
    // The prefab's window comes in half a second after the popup opens.
    Step(25);
    // The two steps bracket the moment of entry: the window is still hidden after 25 and shown
    // after 35 in all.
    EXPECT_FALSE(popup->m_animatedWindow->get_activeSelf());
    Step(10);
    EXPECT_TRUE(popup->m_animatedWindow->get_activeSelf());

    // The OK button: (284, 270) of the 568 x 320 view is 110 below the centre of the
    // root 320 units high.
    Ref<game::UIButtonAction> ok = nullptr;
    // The button is found by the method it calls, not by its place in the hierarchy. If several
    // matched, the last would be taken.
    auto actions = layer->GetComponentsInChildren<game::UIButtonAction>();
    for (int32_t i = 0; i < actions->Length(); ++i)
        if (objrt::ToUtf8((*actions)[i]->m_functionName) == "OnLevelupOkClicked")
            ok = (*actions)[i];
    ASSERT_TRUE(ok);
    // The method name only means something together with its target, which here must be the very
    // layer object that was opened.
    EXPECT_TRUE(objrt::ReferenceEquals(ok->m_target, layer));
    EXPECT_EQ(ok->get_transform()->get_localPosition(), VE::Vector3(0, -110, 0));
}

TEST_F(BundlePopupsTest, TheBundlesSummaryClonesARowPerUnitAndCountsItsDamage)
{
    Ref<VE::GameObject> manager = Make("BattleManager");
    Ref<game::PlayerStatisticData> statistics = manager->AddComponent<game::PlayerStatisticData>();
    statistics->m_playerDamageMade = objrt::New<game::PlayerStatisticData::DamageMap>();
    // Two squad units with 1200 and 600 damage. The damages differ so that a full slider can be
    // told from a partial one.
    for (auto [id, damage] : {std::pair{205u, 1200}, std::pair{206u, 600}})
    {
        Ref<game::Unit> unit = objrt::New<game::Unit>();
        unit->unit_id = id;
        Ref<game::UnitData> record = objrt::New<game::UnitData>();
        record->set_unit(unit);
        statistics->m_playerDamageMade->Add(record, damage);
    }
    // Set before the popup opens, because the summary gets at the damage map through the battle
    // service's manager object.
    UlviBase::Service::Get<game::BattleService>()->set_battleManager(manager);
    Popups()->ShowBattleSummaryPopup(nullptr);
    PopupService::GameObjectRef layer = OnlyLayer(Popups(), "BattleRewardStatsPopup");
    ASSERT_TRUE(Alive(layer));
    Ref<game::BattleStatsPopupHandler> popup = layer->GetComponentInChildren<game::BattleStatsPopupHandler>();
    ASSERT_TRUE(popup);
    // Gives the popup time to build its rows; the list is only counted afterwards.
    Step(2);
    ASSERT_EQ(popup->m_unitStatsMenuItems->get_Count(), 2);
    Ref<game::UIPVPUnitStatsItemHandler> first =
        popup->m_unitStatsMenuItems->get_Item(0)->GetComponent<game::UIPVPUnitStatsItemHandler>();
    ASSERT_TRUE(first);
    ASSERT_TRUE(Alive(first->get_GetDamageLabel()));
    EXPECT_TRUE(first->get_GetDamageLabel()->GetComponent<game::MorvaAnimatedText>());
    ASSERT_TRUE(Alive(first->get_GetSlider()));
    // 200 / 150 is about 1.3333, compared with a tolerance because the quotient has no exact
    // float.
    EXPECT_NEAR(first->get_GetSlider()->GetComponent<game::MorvaAnimatedSlider>()->GetDuration(), 200.0f / 150.0f, 1e-4f);
    Step(90);
    // By now the count has run to its end, so the label shows the full 1200 with a thousands
    // separator.
    EXPECT_EQ(Text(first->get_GetDamageLabel()), "1,200");
    // The first row holds the larger damage, so its slider ends completely full.
    EXPECT_FLOAT_EQ(first->get_GetSlider()->get_sliderValue(), 1.0f);
    // Written as an either-or because the second row may or may not have finished by now. It fails
    // in one case only: the popup reports its animation as incomplete although the second slider
    // has completed.
    EXPECT_TRUE(popup->IsDamageAnimationComplete() ||
                !popup->m_unitStatsMenuItems->get_Item(1)->GetComponent<game::UIPVPUnitStatsItemHandler>()
                     ->get_GetSlider()->GetComponent<game::MorvaAnimatedSlider>()->IsAnimationCompleted());
}

TEST_F(BundlePopupsTest, TheBundlesSmallerResultPopupsOpenWiredToTheirHandlers)
{
    Popups()->ShowShopPeddlerUnlockedPopup(game::SHOP_PEDDLER_TYPE::MERCHANT);
    Ref<game::ShopPeddlerUnlockedHandler> peddler =
        OnlyLayer(Popups(), "BattleRewardShopPeddlerPopup")->GetComponentInChildren<game::ShopPeddlerUnlockedHandler>();
    ASSERT_TRUE(peddler);
    EXPECT_TRUE(Alive(peddler->m_LayoutTitleTextLabel) && Alive(peddler->m_OkButtonLabel));
    // The sprite follows the type passed to the call above, so MERCHANT must pick "merchant".
    EXPECT_EQ(objrt::ToUtf8(peddler->m_PeddlerSprite->get_spriteName()), "merchant");

    Ref<game::StageResult> result = objrt::New<game::StageResult>();
    // The ally's name is the value to follow: it is set on the result and must come out on the
    // popup's friend label.
    result->m_ally = objrt::New<game::SocialPlayer>();
    result->m_ally->playerName = S("Aster");
    Popups()->ShowAddFriendPopup(result);
    Ref<game::BattleAddfriendPopupHandler> befriend =
        OnlyLayer(Popups(), "BattleRewardAddFriendPopup")->GetComponentInChildren<game::BattleAddfriendPopupHandler>();
    ASSERT_TRUE(befriend);
    EXPECT_EQ(Text(befriend->m_friendName), "Aster");
    EXPECT_TRUE(Alive(befriend->m_iconTexture) && Alive(befriend->m_animatedWindow));

    // This call returns the layer it opened, so no search by name is needed.
    PopupService::GameObjectRef team = Popups()->ShowBattleTeamInfoPopup();
    Ref<game::TeamInfoPopupHandler> info = team->GetComponentInChildren<game::TeamInfoPopupHandler>();
    ASSERT_TRUE(info);
    EXPECT_TRUE(Alive(info->get_GetCloseButton()) && Alive(info->get_GetSquadEditButton()));
    EXPECT_TRUE(Alive(info->m_friendSkillDescription) && Alive(info->m_labelLeaderSkill));

    Ref<game::MorvaPassBattleResultHandler::Results> sweeps = objrt::New<game::MorvaPassBattleResultHandler::Results>();
    // Three sweeps, of which only the one at index 1 receives materials below. That puts an empty
    // row and a rewarded row in the same list.
    for (int i = 0; i < 3; ++i)
        sweeps->Add(objrt::New<game::StageResult>());
    sweeps->get_Item(1)->material_ids->Add(3021);
    sweeps->get_Item(1)->material_ids->Add(3022);
    Popups()->ShowMorvaPassBattleResult(sweeps);
    Ref<game::MorvaPassBattleResultHandler> pass =
        OnlyLayer(Popups(), "MorvaPassBattleResult")->GetComponentInChildren<game::MorvaPassBattleResultHandler>();
    ASSERT_TRUE(pass);
    ASSERT_EQ(pass->m_morvaPassBattleResultListItemsList->get_Count(), 3);
    // Rows 0 and 2 are measured so that the distance covers two pitches, 2 * 56 = 112. The
    // difference is positive because y falls as the list goes down.
    const float y0 = pass->m_morvaPassBattleResultListItemsList->get_Item(0)->get_transform()->get_localPosition().y;
    const float y2 = pass->m_morvaPassBattleResultListItemsList->get_Item(2)->get_transform()->get_localPosition().y;
    EXPECT_FLOAT_EQ(y0 - y2, 2 * 56.0f) << "two pitches of the template's collider";
    EXPECT_TRUE(pass->m_morvaPassBattleResultListItemsList->get_Item(0)->noRewardsLabel->get_activeSelf());
    // The second sweep's two materials are two rows of its reward list, side by side.
    Ref<game::MorvaPassBattleResultListItem> second = pass->m_morvaPassBattleResultListItemsList->get_Item(1);
    EXPECT_FALSE(second->noRewardsLabel->get_activeSelf());
    Ref<game::BattleRewardListHandler> rewards = second->rewardsListObject->GetComponent<game::BattleRewardListHandler>();
    ASSERT_TRUE(rewards);
    // Two material ids were added, 3021 and 3022. They differ, so each gets an item of its own,
    // and the quantity checked below is 1.
    ASSERT_EQ(rewards->get_createdItems()->get_Count(), 2);
    Ref<VE::GameObject> a = rewards->get_createdItems()->get_Item(0), b = rewards->get_createdItems()->get_Item(1);
    EXPECT_TRUE(a->get_activeSelf());
    // The second item sits 36 units to the right of the first.
    EXPECT_FLOAT_EQ(b->get_transform()->get_localPosition().x - a->get_transform()->get_localPosition().x, 36.0f);
    EXPECT_EQ(Text(a->GetComponent<game::BattleRewardMenuItemHandler>()->m_qtyLabel), "1");
}

TEST_F(BundlePopupsTest, TheBundlesElementChartNamesEachAdvantageAndCloses)
{
    PopupService::GameObjectRef chart = Popups()->ShowElementCorrelationPopup();
    ASSERT_TRUE(Alive(chart));
    Ref<game::BattleElementPopupHandler> handler = chart->GetComponentInChildren<game::BattleElementPopupHandler>();
    ASSERT_TRUE(handler);
    Ref<VE::GameObject> close = handler->GetCorrelationCloseButton();
    ASSERT_TRUE(Alive(close));
    // The texts of all labels are gathered first, so the check depends neither on their order nor
    // on which object holds which line.
    std::vector<std::string> lines;
    auto labels = chart->GetComponentsInChildren<game::UILabel>();
    for (int32_t i = 0; i < labels->Length(); ++i)
        lines.push_back(Text((*labels)[i]));
    // The match is exact, including the two spaces on each side of "beats".
    for (const char* line : {"Water  beats  Fire", "Fire  beats  Earth", "Earth  beats  Air", "Air  beats  Water"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    // The close button calls the handler by name.
    Ref<game::UIButtonAction> message = close->GetComponent<game::UIButtonAction>();
    ASSERT_TRUE(message);
    EXPECT_EQ(objrt::ToUtf8(message->m_functionName), "OnCloseClicked");
    // The depth is taken just before closing, so the check holds however many popups are already
    // on the stack.
    const int open = Popups()->m_popupStack->get_Count();
    // The handler is called directly here; the button's part is covered by the name check above.
    handler->OnCloseClicked();
    // Closing takes some frames, so the stack is counted only after they have run.
    Frames(60);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), open - 1);
}
TEST_F(BundlePopupsTest, TheBundlesNewAreaNoticeClosesOnItsOkAndLetsTheRewardsGoOn)
{
    Popups()->ShowNewAreaUnlockPopup(true);
    PopupService::GameObjectRef layer = OnlyLayer(Popups(), "UnlockNewAreaPopup");
    ASSERT_TRUE(Alive(layer));
    Ref<game::UnlockNewAreaPopupHandler> notice = layer->GetComponentInChildren<game::UnlockNewAreaPopupHandler>();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(Alive(notice->m_labelTitle) && Alive(notice->m_labelMessage) && Alive(notice->m_okBtnLabel));
    Ref<game::UIButtonAction> ok = nullptr;
    auto actions = layer->GetComponentsInChildren<game::UIButtonAction>();
    for (int32_t i = 0; i < actions->Length(); ++i)
        if (objrt::ToUtf8((*actions)[i]->m_functionName) == "OnOkClicked")
            ok = (*actions)[i];
    ASSERT_TRUE(ok) << "the notice has a button that closes it";
    // The notice's button aims at the handler's own object, where the level-up popup's aims at the
    // layer.
    EXPECT_TRUE(objrt::ReferenceEquals(ok->m_target, notice->get_gameObject()));

    int raised = 0;
    // The delegate captures the local counter by reference but is stored in static state that
    // outlives this test, so it has to be cleared before the counter goes out of scope.
    game::UnlockNewAreaPopupHandler::S().OnUnlockNewAreaPopupClicked =
        objrt::NewDelegate<UlviAction>([&raised](Ref<objrt::Array<Ref<System::Object>>>) { ++raised; });
    const int open = Popups()->m_popupStack->get_Count();
    // Sent through the button itself, so the function name and the target from the bundle are put
    // to use, not just compared.
    ok->Send();
    Frames(60);
    game::UnlockNewAreaPopupHandler::S().OnUnlockNewAreaPopupClicked = nullptr;
    // Exactly once: zero would leave the rewards waiting, and two would tell them to go on twice
    // for a single tap.
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), open - 1);
}
}
}
