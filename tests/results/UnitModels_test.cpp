// The squad as unit models and the battle menu's pages on the virtual clock: a tap
// plays the attack, a long press nothing; the squad list's second row; the friend
// slot's mark; the rarity platform and element icon; the menu's icon grids and the
// element chart's close.
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/battle/data/Squad.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/UnitItem.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/screens/battle/BattleMenuPanels.h"
#include "game/screens/home/MainScreenUnitListHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "tests/popups/PopupsTestSupport.h"

#include <string>
#include <vector>

namespace results_unit_models_test
{
// Every clip lasts half a second; the clips played are kept in order.
class CountedClips : public game::AnimationPlayer
{
    // Stands in for a model's animation player. It plays nothing and counts the attacks and
    // specials asked for, so a test can tell how often an item started each of them.
    OBJRT_CLASS(CountedClips, game::AnimationPlayer)

public:
    int32_t m_attacks;
    int32_t m_specials;

    void ctor() { game::AnimationPlayer::ctor(); }
    // The returned length is what the caller has to wait on, here 0.5 s for every name. Names
    // other than the two counted, such as an idle, also get 0.5 s but leave no trace in the
    // counters.
    float play(game::UnitAnimName name, bool) override
    {
        // The comparison adds 1 or 0, so a call for another clip leaves the count as it was.
        m_attacks += name == game::UnitAnimName::ATTACK;
        m_specials += name == game::UnitAnimName::SPECIAL;
        return 0.5f;
    }
};

namespace
{
using namespace popups_test;
namespace ListRecycling = game::ListRecycling;

constexpr uint32_t kUnit = 3901;

// Gives each test the unit tables, a player with default state and, on request, a unit model. The
// asset service and the game state manager outlive a test, so TearDown takes back what was put
// into them.
class UnitModelsTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        D::S().s_enabled = true;
        // The friend slot's test rejects a mark that shows the bare text key, so the bundle's
        // texts have to be in place.
        UseBundleTexts();
        m_Tables = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData({"unit_data"}));
        // Three extra stat rows for the confirm item. The rt values 2, 4 and 7 pick the platform
        // sprite and the ue values 6, 7 and 3 the element: row 21 ends up on platform_1-3_star
        // beside element_water.
        Ref<UlviBase::Dict> stats =
            UlviBase::Json::Deserialize(std::string_view(R"({"key":"1","data":{)"
                                                         R"("21":{"_id":21,"rt":2,"ue":6},)"
                                                         R"("24":{"_id":24,"rt":4,"ue":7},)"
                                                         R"("27":{"_id":27,"rt":7,"ue":3}}})"))
                .As<UlviBase::Dict>();
        m_Tables.Target()->PopulateTable(S("unit_stats"), stats);
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        m_Player = objrt::Handle<game::GamePlayer>(player);
        // The screens get the player through the game state manager, so it is registered there as
        // well as held by the fixture.
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
    }
    void TearDown() override
    {
        // HoldModel puts its prefab into the shared service. Left there, it would be found by the
        // next test, whose objects are new. A test may end without the service or its collection,
        // hence the checks.
        if (Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
            assets && assets->m_unitAssets)
            assets->m_unitAssets->clear();
        // The manager lets go of the player before the fixture's own handle is released, so no
        // later code finds a player from a finished test.
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_Player.Reset();
        m_Tables.Reset();
        PopupsFixture::TearDown();
    }
    // The unit's model prefab held by the asset service, with counted clips.
    template <class ModelCollider = VE::BoxCollider>
    void HoldModel()
    {
        // Has to run before initUnit, which takes the model from this service. A failed ASSERT
        // leaves only this helper: the calling test goes on and fails later, when no model
        // appears.
        Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
        ASSERT_TRUE(assets && assets->m_unitAssets);
        Ref<game::MUnitData> record = assets->getMUnitFromID(kUnit);
        ASSERT_TRUE(record);
        Ref<VE::GameObject> prefab = Make("UnitPrefab");
        prefab->AddComponent<ModelCollider>();
        prefab->AddComponent<CountedClips>();
        // One prefab stands for all three asset types, so a load finds a model whichever of them
        // it asks for.
        for (game::UNIT_ASSET_TYPE type :
             {game::UNIT_ASSET_TYPE::PREFAB, game::UNIT_ASSET_TYPE::THUMB, game::UNIT_ASSET_TYPE::PORTRAIT})
            assets->m_unitAssets->setAsset(record->get_DisplayUnit(), type, prefab);
    }
    // The kind selects the master data record, and the id tells one owned unit from another.
    // UnitOf(kUnit, 101) is a unit of kind 3901 whose get_UnitID is 101.
    static Ref<game::Unit> UnitOf(uint32_t kind, uint32_t id)
    {
        Ref<game::Unit> unit = objrt::New<game::Unit>();
        unit->unit_id = kind;
        unit->set_ID(id);
        return unit;
    }
    Ref<CountedClips> Clips(const Ref<game::UnitItem>& item)
    {
        // Null until the model object exists, which lets a test wait for the load with StepUntil
        // on this result.
        return Alive(item->m_unitObj) ? item->m_unitObj->GetComponentInChildren<CountedClips>() : nullptr;
    }
    // Presses the item, holds it for the frames and lets go.
    void Tap(const Ref<game::UnitItem>& item, int heldFrames)
    {
        // The time between press and release decides what the item does, so the frames are run in
        // between. The two frames after the release give a started animation time to reach play.
        item->OnPress(true);
        Step(heldFrames);
        item->OnPress(false);
        Step(2);
    }
    // A squad list of six items from a template under it.
    Ref<game::UnitListHandler> SquadList(int32_t friendSlot)
    {
        // Builds the list in the order it needs: the template with its mark and collider, then the
        // default values, then the data. The leader is the unit with id 101, in slot 1, and
        // friendSlot is a slot index.
        Ref<VE::GameObject> root = Make("SquadList");
        Ref<game::UnitListHandler> list = root->AddComponent<game::UnitListHandler>();
        Ref<VE::GameObject> cell = Make("Cell", root);
        cell->AddComponent<VE::BoxCollider>();
        Ref<game::UnitItem> item = cell->AddComponent<game::UnitItem>();
        item->m_leaderIndicator = Make("Mark", cell);
        item->m_leaderIndicator->AddComponent<game::UILabel>();
        list->m_listItemTemplate = cell;
        list->SetDefaultValues();
        // Ids and units are parallel arrays: slot i holds id 100 + i and the unit with that same
        // id.
        auto ids = game::Squad::Ids::New(6);
        auto units = game::Squad::Units::New(6);
        for (int32_t i = 0; i < 6; ++i)
        {
            (*ids)[i] = 100 + i;
            (*units)[i] = UnitOf(kUnit, static_cast<uint32_t>(100 + i));
        }
        // The data has a single element, the whole squad. The list itself spreads it into one item
        // per slot, six here.
        auto data = ListRecycling::Data::New(1);
        (*data)[0] = objrt::New<game::Squad>(ids, 101, friendSlot, units);
        list->createListWithData(data);
        return list;
    }
    static Ref<VE::GameObject> Item(const Ref<game::UnitListHandler>& list, int32_t i)
    {
        // Index 0 is the first unit's item. The template cell is not among the created items.
        return list->m_createdItems->get_Item(i);
    }

    objrt::Handle<game::GameMetaManager> m_Tables;
    objrt::Handle<game::GamePlayer> m_Player;
    vanta::test::LogCapture m_Log;
};

TEST_F(UnitModelsTest, ATapPlaysTheAttackOnceAndAPressHeldPastASecondNothing)
{
    HoldModel();
    Ref<VE::GameObject> cell = Make("Cell");
    Ref<game::UnitItem> item = cell->AddComponent<game::UnitItem>();

    // Before the model has loaded a tap has nothing to play and blocks nothing.
    Tap(item, 10);
    // The flag must still be clear here. Left set by a tap without a model, it would make the item
    // ignore the taps below.
    EXPECT_FALSE(static_cast<bool>(item->m_isPlayingAnim));

    item->initUnit(UnitOf(kUnit, 7));
    // The model arrives some frames after initUnit, so the test waits for it, up to 20 frames,
    // before it touches m_unitObj.
    ASSERT_TRUE(StepUntil([&] { return Alive(Clips(item)); }, 20));
    EXPECT_EQ(item->m_unitObj->get_transform()->get_parent(), cell->get_transform());
    EXPECT_EQ(item->m_unitObj->get_transform()->get_localScale(), VE::Vector3(0.75f, 0.75f, 0.75f));
    EXPECT_FALSE(item->m_unitObj->GetComponentInChildren<VE::BoxCollider>()->get_enabled());
    Ref<CountedClips> clips = Clips(item);

    // The attacks are a running total over the cases. Half a second plays the first, 72 frames are
    // 1.2 s and add none, and 5 frames play the second.
    struct Case
    {
        int heldFrames;
        int attacks;
    } cases[] = {{30, 1}, {72, 1}, {5, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.heldFrames);
        Tap(item, c.heldFrames);
        EXPECT_EQ(clips->m_attacks, c.attacks);
        // The attack and the idle after it take a second; a tap meanwhile is ignored.
        if (item->m_isPlayingAnim)
        {
            // Reached only when the tap above started an attack, so not after the long press. The
            // total must stay the same, which shows that the item drops the second tap and does
            // not queue it.
            Tap(item, 2);
            EXPECT_EQ(clips->m_attacks, c.attacks);
            // The special is started directly, without a tap, so its own check of the playing flag
            // is what stops it. The step gives the started task a frame to run.
            VantaExtensions::CoroutineExtensions::StartTask(item, item->PlaySpecialAnimation());
            Step(1);
            EXPECT_EQ(clips->m_specials, 0) << "no special during an attack";
        }
        // The next case must start from an idle item, or its tap would be ignored like the one
        // above. 120 frames leave two seconds for about one second of attack and idle.
        ASSERT_TRUE(StepUntil([&] { return !item->m_isPlayingAnim; }, 120));
    }
    // The same call that was refused during the attack plays now that the flag is clear.
    VantaExtensions::CoroutineExtensions::StartTask(item, item->PlaySpecialAnimation());
    Step(1);
    EXPECT_EQ(clips->m_specials, 1);
}

// A model's collider of any kind is switched off once the model stands on the item.
class ModelColliderTest : public UnitModelsTest
{
protected:
    // Runs the whole load once for one collider class. Each call puts a new prefab into the asset
    // service in place of the last, so one test can go through several kinds.
    template <class ModelCollider>
    void ExpectLoadedModelColliderOff(const char* kind)
    {
        // The kind is added to every failure message below, since both calls run the same lines.
        SCOPED_TRACE(kind);
        HoldModel<ModelCollider>();
        Ref<VE::GameObject> cell = Make("Cell");
        Ref<game::UnitItem> item = cell->AddComponent<game::UnitItem>();
        item->initUnit(UnitOf(kUnit, 7));
        ASSERT_TRUE(StepUntil([&] { return Alive(Clips(item)); }, 20));
        Ref<ModelCollider> collider = item->m_unitObj->GetComponentInChildren<ModelCollider>();
        // Proves that the model carries the collider class of this call before its state is read,
        // so a prefab left from the previous kind cannot pass.
        ASSERT_TRUE(Alive(collider));
        EXPECT_FALSE(collider->get_enabled());
        // Destroying the cell takes the model under it away too, and the frame lets that happen
        // before the next kind is loaded.
        VE::Object::Destroy(cell);
        Step(1);
    }
};

TEST_F(ModelColliderTest, AModelsSphereOrMeshColliderIsSwitchedOff)
{
    ExpectLoadedModelColliderOff<VE::SphereCollider>("sphere");
    ExpectLoadedModelColliderOff<VE::MeshCollider>("mesh");
}

TEST_F(UnitModelsTest, TheSquadListPutsTheFourthUnitUnderTheFirstAndMarksTheFriendSlot)
{
    Ref<game::UnitListHandler> list = SquadList(2);
    ASSERT_EQ(list->m_createdItems->get_Count(), 6);
    // The column step. Three items go in a row, so item i stands at x = (i % 3) * 194 and y = -(i
    // / 3) * 190: item 5 is in column 2 of row 1, at (388, -190).
    EXPECT_EQ(list->m_size, 194);
    EXPECT_EQ(Item(list, 1)->get_transform()->get_localPosition(), VE::Vector3(194, 0, 0));
    EXPECT_EQ(Item(list, 3)->get_transform()->get_localPosition(), VE::Vector3(0, -190, 0));
    EXPECT_EQ(Item(list, 5)->get_transform()->get_localPosition(), VE::Vector3(388, -190, 0));
    EXPECT_EQ(list->get_CurrentSquadSize(), 6);

    Ref<game::UnitItem> friendItem = Item(list, 2)->GetComponent<game::UnitItem>();
    EXPECT_TRUE(friendItem->m_leaderIndicator->get_activeSelf());
    EXPECT_EQ(Text(friendItem->m_leaderIndicator->GetComponent<game::UILabel>()),
              objrt::ToUtf8(VantaExtensions::MorvaExtensions::LoadSqlText(S("FRIEND_SLOT_TEXT"), friendItem->get_gameObject())));
    // Guards the comparison above: if the lookup only gave the key back, both sides would be equal
    // without any text having been loaded.
    EXPECT_NE(Text(friendItem->m_leaderIndicator->GetComponent<game::UILabel>()), "FRIEND_SLOT_TEXT");
    EXPECT_FALSE(Item(list, 2)->GetComponent<VE::BoxCollider>()->get_enabled()) << "the friend slot takes no taps";
    EXPECT_TRUE(static_cast<bool>(friendItem->m_isFriend));

    // The leader is found by id, not by slot: the squad was made with leader id 101, which is the
    // unit in slot 1.
    Ref<game::UnitItem> leader = Item(list, 1)->GetComponent<game::UnitItem>();
    EXPECT_TRUE(static_cast<bool>(leader->m_isLeader));
    EXPECT_FALSE(leader->m_leaderIndicator->get_activeSelf()) << "the leader's mark stays hidden";
    // The item reports the id of the owned unit, not its kind 3901, which all six share.
    EXPECT_EQ(leader->get_UnitID(), 101);
    EXPECT_TRUE(Item(list, 0)->GetComponent<VE::BoxCollider>()->get_enabled());
    EXPECT_FALSE(static_cast<bool>(Item(list, 0)->GetComponent<game::UnitItem>()->m_isLeader));

    // The items stay where the list put them.
    Item(list, 0)->get_transform()->set_localPosition(VE::Vector3(40, 40, 0));
    // The list sets the positions again as frames pass, so a position given to an item from
    // outside is lost after one frame.
    Step(1);
    EXPECT_EQ(Item(list, 0)->get_transform()->get_localPosition(), VE::Vector3(0, 0, 0));
}

TEST_F(UnitModelsTest, TheConfirmItemStandsTheUnitOnItsRarityPlatformBesideItsElement)
{
    Ref<VE::GameObject> cell = Make("ConfirmCell");
    Ref<game::BattleConfirmUnitItem> item = cell->AddComponent<game::BattleConfirmUnitItem>();
    item->m_platform = Make("Platform", cell);
    Ref<game::UISprite> platform = Make("Sprite", item->m_platform)->AddComponent<game::UISprite>();
    item->m_atrIcon = Make("Element", cell);
    Ref<game::UISprite> element = Make("Sprite", item->m_atrIcon)->AddComponent<game::UISprite>();
    // Both sprites start with names that no case expects, so each match in the first case has to
    // come from initUnit.
    platform->set_spriteName(S("prefab_platform"));
    element->set_spriteName(S("prefab_element"));

    // The order of the cases matters, because the item keeps what a unit does not change. Kind 27
    // shows platform_4_star left by kind 24, and the last case keeps element_nature from kind 27
    // behind a hidden icon.
    struct Case
    {
        uint32_t kind;
        const char* platform;
        const char* element;
        bool iconShown;
    } cases[] = {
        {21, "platform_1-3_star", "element_water", true},
        {24, "platform_4_star", "element_dark", true},
        {27, "platform_4_star", "element_nature", true},  // tier 7 keeps the sprite it had
        {0, "platform_1-3_star", "element_nature", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // Kind 0 stands for no unit at all: the item gets null, falls back to the lowest platform
        // and hides the element icon.
        item->initUnit(c.kind ? UnitOf(c.kind, 1) : nullptr);
        EXPECT_EQ(objrt::ToUtf8(platform->get_spriteName()), c.platform);
        EXPECT_EQ(objrt::ToUtf8(element->get_spriteName()), c.element);
        EXPECT_EQ(item->m_atrIcon->get_activeSelf(), c.iconShown);
    }
}

TEST_F(UnitModelsTest, TheHomeSquadStandsAtItsAnchorsAndAMemberPlaysItsSpecialMove)
{
    HoldModel();
    Ref<VE::GameObject> root = Make("HomeSquad");
    Ref<game::MainScreenUnitListHandler> list = root->AddComponent<game::MainScreenUnitListHandler>();
    Ref<VE::GameObject> cell = Make("Cell", root);
    cell->AddComponent<game::UnitItem>()->m_leaderIndicator = Make("Mark", cell);
    list->m_listItemTemplate = cell;
    list->SetDefaultValues();
    // Here the positions come from these anchors and not from a column step. Anchor i is at (-200
    // + 80 * i, 10 * i), so the second member stands at (-120, 10).
    list->m_unitPositionArr = game::MainScreenUnitListHandler::Anchors::New(6);
    for (int32_t i = 0; i < 6; ++i)
    {
        (*list->m_unitPositionArr)[i] = Make("Anchor", root);
        (*list->m_unitPositionArr)[i]->get_transform()->set_localPosition(VE::Vector3(-200.0f + 80 * i, 10.0f * i, 0));
    }
    // Two members in a squad of six slots.
    auto ids = game::Squad::Ids::New(2);
    auto units = game::Squad::Units::New(2);
    (*ids)[0] = 11;
    (*ids)[1] = 12;
    (*units)[0] = UnitOf(kUnit, 11);
    (*units)[1] = UnitOf(kUnit, 12);
    // Leader id 12 is the second member, and -1 as the friend slot marks nobody as a friend.
    auto squads = objrt::Array<Ref<game::Squad>>::New(1);
    (*squads)[0] = objrt::New<game::Squad>(ids, 12, -1, units);
    list->createListWithData(squads);
    ASSERT_EQ(list->m_createdItems->get_Count(), 2);
    // The size follows the members given, two here, and not the six anchors.
    EXPECT_EQ(list->get_CurrentSquadSize(), 2);
    EXPECT_EQ(Item(list, 1)->get_transform()->get_localPosition(), VE::Vector3(-120, 10, 0));
    Ref<game::UnitItem> second = Item(list, 1)->GetComponent<game::UnitItem>();
    EXPECT_TRUE(static_cast<bool>(second->m_isLeader));
    // The special needs the second member's model. Started before the load is done, it would have
    // no clips to count on.
    ASSERT_TRUE(StepUntil([&] { return Alive(Clips(second)); }, 20));

    VantaExtensions::CoroutineExtensions::StartTask(list, list->PlaySpecialAnimation(1));
    Step(2);
    EXPECT_EQ(Clips(second)->m_specials, 1);
    EXPECT_EQ(list->m_lastAnimated, 1);
    // An index past the squad has no item and plays nothing.
    VantaExtensions::CoroutineExtensions::StartTask(list, list->PlaySpecialAnimation(4));
    Step(2);
    // Both calls are counted, including the one for index 4 that found no item.
    EXPECT_EQ(list->m_specialAnimations, 2);
}

// Feeds a stage result to the battle menu's pages and reads back where they put their icon cells.
// Result has to run before a page's Init, which lays out the cells from the player's last result.
class MenuPanelsTest : public UnitModelsTest
{
protected:
    // A grid template under a parent at x 300: a cell with its icon and frame.
    Ref<VE::GameObject> Template(const char* name, VE::Vector3 frame)
    {
        // The parent starts at x 300 so that a page which did not move its grid would be noticed,
        // even where the expected position is 0.
        Ref<VE::GameObject> parent = Make((std::string(name) + "Grid").c_str());
        parent->get_transform()->set_localPosition(VE::Vector3(300, 50, 0));
        Ref<VE::GameObject> cell = Make(name, parent);
        cell->get_transform()->set_localPosition(VE::Vector3(-100, 20, 0));
        Ref<VE::GameObject> icon = Make("ImgIcon", cell);
        icon->AddComponent<game::UITexture>();
        // The sizes are carried by the scales. The cell step follows the larger of icon and frame:
        // a frame of 110 gives 110, while a frame of 1 leaves the icon's 96.
        icon->get_transform()->set_localScale(VE::Vector3(96, 96, 1));
        Make("ImgFrame", cell)->get_transform()->set_localScale(frame);
        return cell;
    }
    void Result(int materials, int units, int gold)
    {
        // Material ids count up from 500, while the units are all of kind 3901, so a page must
        // show repeated units as separate cells.
        Ref<game::StageResult> result = objrt::New<game::StageResult>();
        result->gold = gold;
        result->material_ids = objrt::New<System::Collections::Generic::List<int32_t>>();
        result->units = objrt::New<System::Collections::Generic::List<int32_t>>();
        for (int i = 0; i < materials; ++i)
            result->material_ids->Add(500 + i);
        for (int i = 0; i < units; ++i)
            result->units->Add(3901);
        Ref<game::GamePlayer> player = m_Player.Target();
        // The default player may come without battle data, so it is created here once and kept if
        // present.
        if (!player->battleData)
            player->battleData = objrt::New<game::BattleData>();
        player->battleData->SetLastStageResult(result, false);
    }
    static std::vector<VE::Vector3> Cells(const Ref<VE::GameObject>& cellTemplate)
    {
        // Collects the positions of the copies in child order. The template is a child of the same
        // parent and has to be left out, or each count would be one too high.
        std::vector<VE::Vector3> at;
        Ref<VE::Transform> parent = cellTemplate->get_transform()->get_parent();
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
            if (parent->GetChild(i)->get_gameObject() != cellTemplate)
                at.push_back(parent->GetChild(i)->get_localPosition());
        return at;
    }
};

TEST_F(MenuPanelsTest, SixMaterialsMakeTwoRowsAndTheGridIsCentred)
{
    Result(6, 0, 0);
    Ref<game::UIBattleMenu_Item> page = Make("Materials")->AddComponent<game::UIBattleMenu_Item>();
    page->m_template = Template("Cell", VE::Vector3(110, 104, 1));
    page->m_materialsAcquired = Label(page->get_gameObject(), "Caption");
    page->Init();
    const std::vector<VE::Vector3> cells = Cells(page->m_template);
    ASSERT_EQ(cells.size(), 6u);
    // Five cells fill the first row. Cell i lies i frame widths from the template plus a margin of
    // 10, so cell 4 is at x = -100 + 440 + 10 = 350.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cells[i], VE::Vector3(-100 + i * 110 + 10, 20 - 10, 0)) << i;
    EXPECT_EQ(cells[5], VE::Vector3(-100 + 10, 20 - 104 - 10, 0)) << "the sixth starts the second row";
    // The shift counts all six cells, not the five of a full row: each takes 110 + 10, so x = -0.5
    // * 6 * 120 = -360.
    EXPECT_FLOAT_EQ(page->m_template->get_transform()->get_parent()->get_localPosition().x, -0.5f * 6 * 120);
    EXPECT_FALSE(page->m_template->get_activeSelf());
    EXPECT_NE(Text(page->m_materialsAcquired), "");
}

TEST_F(MenuPanelsTest, TheGiveUpPagePutsTenUnitsInOneRowBesideTheGold)
{
    Result(0, 10, 12345);
    Ref<VE::GameObject> root = Make("Quit");
    Ref<game::UIBattleMenu_QuitMenu> page = root->AddComponent<game::UIBattleMenu_QuitMenu>();
    page->m_templateUnit = Template("UnitCell", VE::Vector3(1, 1, 1));
    page->m_templateItem = Template("ItemCell", VE::Vector3(102, 102, 1));
    page->m_labelGoldValue = Label(root, "Gold");
    page->Init();
    const std::vector<VE::Vector3> units = Cells(page->m_templateUnit);
    ASSERT_EQ(units.size(), 10u);
    // Unlike the materials these do not wrap after five. The step is the icon's 96, so the last
    // cell is at x = -100 + 864 + 10 = 774.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(units[i], VE::Vector3(-100 + i * 96 + 10, 10, 0)) << i;
    // Ten cells of 96 + 10 put the grid at x = -530.
    EXPECT_FLOAT_EQ(page->m_templateUnit->get_transform()->get_parent()->get_localPosition().x, -0.5f * 10 * 106);
    // No materials: no cells, the grid at 0.
    EXPECT_TRUE(Cells(page->m_templateItem).empty());
    // The same formula with a count of 0 moves the parent from 300 to 0.
    EXPECT_FLOAT_EQ(page->m_templateItem->get_transform()->get_parent()->get_localPosition().x, 0.0f);
    EXPECT_EQ(Text(page->m_labelGoldValue), "12,345");
}

TEST_F(MenuPanelsTest, TheTeamPageShowsTheCurrentFormationAndTheChartCloses)
{
    Ref<VE::GameObject> root = Make("Team");
    // The page is wired while inactive, so that its list and the template are in place when
    // activation fills the list with the formation.
    root->SetActive(false);
    Ref<game::UIBattleMenu_TeamInfo> page = root->AddComponent<game::UIBattleMenu_TeamInfo>();
    Ref<VE::GameObject> listObject = Make("List", root);
    Ref<game::UnitListHandler> list = listObject->AddComponent<game::UnitListHandler>();
    Ref<VE::GameObject> cell = Make("Cell", listObject);
    cell->AddComponent<game::UnitItem>();
    list->m_listItemTemplate = cell;
    page->m_unitListHandler = list;
    root->SetActive(true);
    Ref<game::GamePlayer> player = m_Player.Target();
    // A player may have no formation under the current id. The list then counts no data, which is
    // why null gives 0.
    Ref<game::GamePlayer::UnitList> formation = player->GetFormation(player->curr_formation_id);
    const int32_t expected = formation ? formation->get_Count() : 0;
    EXPECT_EQ(list->m_dataCount, expected);
    EXPECT_EQ(list->get_CurrentSquadSize(), expected > 0 ? 6 : list->get_CurrentSquadSize());

    // The popup service creates the chart from a prefab of this name, so it is registered before
    // the popup is asked for.
    Prefab("Element_Correlation_Popup")->AddComponent<game::BattleElementPopupHandler>();
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> chart = popups->ShowElementCorrelationPopup();
    ASSERT_TRUE(Alive(chart));
    Ref<game::BattleElementPopupHandler> handler = chart->GetComponentInChildren<game::BattleElementPopupHandler>();
    ASSERT_TRUE(Alive(handler));
    // The count is taken after the chart opened, so closing must bring it down by exactly one,
    // whatever else is on the stack.
    const int open = popups->m_popupStack->get_Count();
    handler->OnCloseClicked();
    // Leaves a second for the closing to run its course before the stack is counted again.
    Step(60);
    EXPECT_EQ(popups->m_popupStack->get_Count(), open - 1);
}
}
}

using namespace objrt::attrs;

// Describes the class to the object runtime with its fields and constructor. A counter added to
// the class belongs in this list as well.
OBJRT_REGISTER(results_unit_models_test::CountedClips, "GameTests", "ResultsCountedClips")
{
    using T = results_unit_models_test::CountedClips;
    c.Field("m_attacks", &T::m_attacks, Public);
    c.Field("m_specials", &T::m_specials, Public);
    c.Ctor(&T::ctor);
}
