// The dungeon map over an area of three quests on five placeholders: locked and open
// nodes, stars, the party and "new" markers, taps, the node order, and the map
// panel springing back to a focused node on release.
#include "game/data/player/PlayerRecords.h"
#include "game/screens/world/DungeonSceneHandler.h"
#include "game/ui/UIButtonAction.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UIPanel.h"
#include "tests/dungeons/DungeonsTestSupport.h"

namespace
{
using namespace dungeons_test;

// Each test first shapes the player (star records, the reached quest) and then calls Map(), which
// builds and starts the scene from that state. The zone written in SetUp has quests 1601 to 1603
// with 1602 reached, so a test that changes nothing sees two open nodes and one locked quest.
class DungeonMapTest : public DungeonsFixture
{
protected:
    void SetUp() override
    {
        DungeonsFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // lines below would run on a player that may not exist.
        if (HasFatalFailure())
            return;
        Prefab("HeaderLayer");
        Prefab("StaminaBarLayer");
        Table("parent_zone", R"("1801": {"_id": 1801, "ie": 0, "_nm": "Woods"})");
        // All three quests name zone 1801 in pzid, and nid gives their order in it from 1 to 3.
        Table("level_stats", R"("1601": {"_id": 1601, "pzid": 1801, "lvid": 1, "nid": 1},
            "1602": {"_id": 1602, "pzid": 1801, "lvid": 1, "nid": 2},
            "1603": {"_id": 1603, "pzid": 1801, "lvid": 1, "nid": 3})");
        NodePrefab();
        Player()->set_CurrentParentZoneID(S("1801"));
        // The unlocked zone's record is kept in a member, so tests can change the reached quest
        // before the scene starts and read the current quest after a tap.
        m_Zone = objrt::Handle<game::ParentZone>(Player()->NewZoneUnlocked(1801));
        Zone()->reached_quest_id = 1602;
        // The current quest starts on the second one, so entering the first shows as a change from
        // 1602 to 1601.
        Zone()->curr_quest_id = 1602;
    }
    Ref<game::ParentZone> Zone() { return m_Zone.Target(); }
    // Takes the rows as bare JSON members without outer braces and wraps them. Rows of "1801":
    // {...} become {"key": "1", "data": {"1801": {...}}}, so several rows need commas between them
    // but none at the end.
    void Table(const char* name, const std::string& rows)
    {
        // The string view points at a temporary string that lives until this statement ends, so
        // the parsing has to stay inside the same expression.
        game::GameUtility::GetMetaManager()->PopulateTable(
            S(name), UlviBase::Json::Deserialize(std::string_view(R"({"key": "1", "data": {)" + rows + "}}"))
                         .As<UlviBase::Dict>());
    }
    // Builds a node with the widgets the handler writes and registers it under the resource path
    // of the real node, so that loading that path gives this one.
    void NodePrefab()
    {
        Ref<VE::GameObject> node = Make("DungeonNodeUI");
        node->AddComponent<VE::BoxCollider>();
        // Only the function name is set here. The target is left to the scene, and the first test
        // checks that the scene fills it in with its own object.
        node->AddComponent<game::UIButtonAction>()->m_functionName = S("OnDungeonNodeClicked");
        Ref<game::DungeonNodeHandler> h = node->AddComponent<game::DungeonNodeHandler>();
        h->m_selectorObj = Make("Selector", node);
        // The tests find this sprite by searching below the selector object, so it has to stay a
        // child of it.
        Make("Sprite", h->m_selectorObj)->AddComponent<game::UISprite>();
        h->m_nodeIdxNumber = Label(node, "Number");
        h->m_nodeIdxIndicator = Make("NumberFrame", node);
        h->m_newIndicateLabel = Label(node, "New");
        h->m_startIndicator = Make("Stars", node);
        h->m_starSprites = objrt::Array<Ref<game::UISprite>>::New(3);
        for (int i = 0; i < 3; ++i)
            (*h->m_starSprites)[i] = Make("Star", h->m_startIndicator)->AddComponent<game::UISprite>();
        h->m_partyIndicator = Make("Party", node);
        h->m_fxEffect = Make("Fx", node);
        Make("FXw_NodeUnlock", h->m_fxEffect);
        h->m_bonusDescIndicatorObj = Make("Bonus", node);
        // The template is switched off once its parts are in place, so that it does not take part
        // in the scene as a node of its own.
        node->SetActive(false);
        // The old entry goes first because emplace does not overwrite an existing one, and a
        // lookup could otherwise still lead to the earlier node.
        m_Resources->m_Container.erase("uielement/dungeonnodeui");
        m_Resources->m_Container.emplace("uielement/dungeonnodeui",
                                         PPtr<Object>(Object::FindByInstanceID(node->GetInstanceID())));
    }
    // The scene over five placeholders, named out of order, the third a boss node.
    Ref<game::DungeonSceneHandler> Map()
    {
        // The root stays inactive while the handler's lists are filled and is switched on last, so
        // the scene starts with every placeholder and type in place.
        Ref<VE::GameObject> root = Make("DungeonSelect");
        root->SetActive(false);
        Ref<game::DungeonSceneHandler> scene = root->AddComponent<game::DungeonSceneHandler>();
        scene->m_dungeonListObj = Make("Nodes", root);
        // The names and not the slots give the node order. Slot 0 holds "2" at x = 0 and slot 1
        // holds "1" at x = 1, yet the first node must come out with id 1. "3" is in slot 2 both
        // before and after ordering, so the boss is at list index 2.
        const char* names[] = {"2", "1", "3", "5", "4"};
        scene->m_positionList = objrt::Array<Ref<VE::GameObject>>::New(5);
        // The type list runs parallel to the position list: entry i describes the placeholder in
        // slot i.
        scene->m_DungeonTypeList = objrt::Array<game::DungeonNodeType>::New(5);
        for (int i = 0; i < 5; ++i)
        {
            (*scene->m_positionList)[i] = Make(names[i], root);
            (*scene->m_positionList)[i]->get_transform()->set_position(VE::Vector3(static_cast<float>(i), 0, 0));
            (*scene->m_DungeonTypeList)[i] = names[i][0] == '3' ? game::DungeonNodeType::BOSS : game::DungeonNodeType::NORMAL;
        }
        root->SetActive(true);
        // Waits for the scene's own task, for at most 200 steps. The task must already exist when
        // the root has been switched on, because the condition reads it without a null check.
        EXPECT_TRUE(StepUntil([&] { return !scene->get_CurrentTask()->get_Running(); }, 200));
        return scene;
    }
    // The index counts from 0 in the scene's node list, while node ids count from 1, so
    // Node(scene, 2) is the node with id 3.
    static Ref<game::DungeonNodeHandler> Node(const Ref<game::DungeonSceneHandler>& scene, int i)
    {
        return scene->get_DungeonNodeList()->get_Item(i)->GetComponent<game::DungeonNodeHandler>();
    }
    objrt::Handle<game::ParentZone> m_Zone;
};

TEST_F(DungeonMapTest, NodesInOrderQuestsOnTheFirstAndTheRestLocked)
{
    // Only the first quest gets a record. The three quest nodes thus cover a record of zero stars,
    // the reached quest without a record, and a quest ahead without one.
    Stars(1601, 0);
    Ref<game::DungeonSceneHandler> scene = Map();
    // The count follows the five placeholders and not the three quests. It is asserted because the
    // lines below index into the list.
    ASSERT_EQ(scene->get_DungeonNodeList()->get_Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Node(scene, i)->get_NodeId(), i + 1);
    EXPECT_EQ(Node(scene, 2)->get_DungType(), game::DungeonNodeType::BOSS);
    // Ordinary nodes are shown at 0.8 of full size and the boss node at full size.
    EXPECT_FLOAT_EQ(scene->get_DungeonNodeList()->get_Item(0)->get_transform()->get_localScale().x, 0.8f);
    EXPECT_FLOAT_EQ(scene->get_DungeonNodeList()->get_Item(2)->get_transform()->get_localScale().x, 1.0f);
    // Quests 1 and 2 are open, 3 is ahead; the two placeholders past the quests keep
    // the locked look and no quest.
    auto sprite = [&](int i) { return objrt::ToUtf8(Node(scene, i)->m_selectorObj->GetComponentInChildren<game::UISprite>()->get_spriteName()); };
    // With 1602 reached, 1601 and 1602 get the open sprite "node_1" and 1603 gets the locked
    // sprite "node_2".
    EXPECT_EQ(sprite(0), "node_1");
    EXPECT_EQ(sprite(1), "node_1");
    EXPECT_EQ(sprite(2), "node_2");
    for (int i = 3; i < 5; ++i)
    {
        EXPECT_EQ(sprite(i), "node_2");
        EXPECT_FALSE(Node(scene, i)->get_LevelData());
    }
    // Stars: a record of 0 shows the empty stars, no record hides them.
    EXPECT_TRUE(Node(scene, 0)->m_startIndicator->get_activeSelf());
    EXPECT_EQ(objrt::ToUtf8((*Node(scene, 0)->m_starSprites)[0]->get_spriteName()), "star_empty");
    EXPECT_FALSE(Node(scene, 2)->m_startIndicator->get_activeSelf());
    // The reached quest carries the party and, without stars yet, the "new" marker.
    EXPECT_TRUE(Node(scene, 1)->get_IsSelected());
    EXPECT_TRUE(Node(scene, 1)->m_partyIndicator->get_activeSelf());
    EXPECT_TRUE(Node(scene, 1)->m_newIndicateLabel->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(Node(scene, 0)->m_partyIndicator->get_activeSelf());
    // Compares object identity. Together with the function name from the prefab, this target is
    // what carries a press on the node to the scene's OnDungeonNodeClicked.
    EXPECT_EQ(Node(scene, 0)->GetComponent<game::UIButtonAction>()->m_target.Raw(), scene->get_gameObject().Raw());
}

TEST_F(DungeonMapTest, AStarRecordHidesTheNewMarker)
{
    // The same reached quest as in the test above, but now with a record. Zero stars are enough:
    // the marker depends on whether a record exists and not on its value.
    Stars(1602, 0);
    Ref<game::DungeonSceneHandler> scene = Map();
    EXPECT_FALSE(Node(scene, 1)->m_newIndicateLabel->get_gameObject()->get_activeSelf());
}

TEST_F(DungeonMapTest, LockedAndEmptyNodesIgnoreTapsAndTheFirstIsAlwaysOpen)
{
    // No quest counts as reached now, so the second node is locked as well. This has to be set
    // before Map(), which reads it while building the nodes.
    Zone()->reached_quest_id = 0;
    Ref<game::DungeonSceneHandler> scene = Map();
    // Index 4 is the fifth place, beyond the three quests and without level data. Index 1 in the
    // next tap has a quest but is locked.
    scene->OnDungeonNodeClicked(scene->get_DungeonNodeList()->get_Item(4));
    scene->OnDungeonNodeClicked(scene->get_DungeonNodeList()->get_Item(1));
    EXPECT_EQ(Zone()->curr_quest_id, 1602u) << "nothing entered";
    // The first node opens even with a reached quest of 0, and the current quest moves from 1602
    // to 1601.
    scene->OnDungeonNodeClicked(scene->get_DungeonNodeList()->get_Item(0));
    EXPECT_EQ(Zone()->curr_quest_id, 1601u) << "node 1 without an unlocked-quest list";
}

TEST_F(DungeonMapTest, ReleasingAFocusedMapSpringsBackToTheNode)
{
    Ref<VE::GameObject> panelObject = Make("Map");
    panelObject->AddComponent<game::UIPanel>();
    Ref<game::DungeonDraggablePanel> panel = panelObject->AddComponent<game::DungeonDraggablePanel>();
    Ref<VE::GameObject> area = Make("Area", panelObject);
    // The focus position is the negated sum of the offsets between panel and node: 100 + 40 = 140
    // and 10 + 5 = 15 give (-140, -15, 0). The node itself adds nothing, as it sits at its
    // holder's origin.
    area->get_transform()->set_localPosition(VE::Vector3(100, 10, 0));
    Ref<VE::GameObject> holder = Make("Holder", area);
    holder->get_transform()->set_localPosition(VE::Vector3(40, 5, 0));
    Ref<VE::GameObject> node = Make("Node", holder);
    // SetFocusPos takes its argument as an object array with the node in the first slot.
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = node;
    panel->SetFocusPos(args);
    EXPECT_TRUE(panel->m_isFocusOn);
    EXPECT_EQ(panel->m_focusPos, VE::Vector3(-140, -15, 0));
    Ref<game::SpringPanel> spring = panelObject->GetComponent<game::SpringPanel>();
    ASSERT_TRUE(Alive(spring));
    // The target is moved away on purpose, so the check after the release shows that Press(false)
    // writes the focus position again and does not just find the old one.
    spring->target = VE::Vector3(0, 0, 0);
    panel->Press(false);
    EXPECT_EQ(panelObject->GetComponent<game::SpringPanel>()->target, VE::Vector3(-140, -15, 0));
    EXPECT_FLOAT_EQ(panelObject->GetComponent<game::SpringPanel>()->strength, 5.0f);
    // The focus flag stays on while the spring is moving and drops once it arrives, here within
    // 600 steps. After that the panel is not held within its bounds either.
    EXPECT_TRUE(StepUntil([&] { return !panel->m_isFocusOn; }, 600)) << "the spring arrives";
    EXPECT_FALSE(static_cast<bool>(panel->restrictWithinPanel));
}
}

#include "game/battle/data/UnitAssetCollection.h"
#include "game/content/UnitAssetService.h"
#include "game/data/records/MonsterRecords.h"

namespace
{
using namespace dungeons_test;

TEST_F(DungeonMapTest, BossUnitsStandAsTheyAreAndOthersMirrored)
{
    Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
    ASSERT_TRUE(assets->m_unitAssets);
    // The Cave Bat with its prefab, thumbnail and portrait held: the load flow has
    // nothing left to fetch and the held prefab is used.
    Ref<game::MUnitData> bat = assets->getMUnitFromID(3601);
    ASSERT_TRUE(bat);
    // The held assets are looked up by the display unit's id and not by the monster id 3601, so
    // they have to be stored under that key.
    const uint32_t display = bat->get_DisplayUnit();
    Ref<VE::GameObject> prefab = Make("UnitPrefab");
    // The collider is there so the test can see that it is disabled on the loaded model.
    prefab->AddComponent<VE::BoxCollider>();
    // One object stands in for all three kinds of asset, since the test only looks at the model.
    for (game::UNIT_ASSET_TYPE type :
         {game::UNIT_ASSET_TYPE::PREFAB, game::UNIT_ASSET_TYPE::THUMB, game::UNIT_ASSET_TYPE::PORTRAIT})
        assets->m_unitAssets->setAsset(display, type, prefab);
    Ref<VE::GameObject> root = Make("Node");
    // This node has nothing but the unit root, because LoadUnit is run directly and not through a
    // scene.
    Ref<game::DungeonNodeHandler> node = root->AddComponent<game::DungeonNodeHandler>();
    node->m_unitObjRoot = Make("UnitRoot", root);
    for (bool boss : {false, true})
    {
        SCOPED_TRACE(boss);
        node->StartCoroutine(node->LoadUnit(3601, boss));
        // A live unit object only shows that it has been created, so two more steps pass before
        // its scale and position are read.
        ASSERT_TRUE(StepUntil([&] { return Alive(node->m_unitObj); }, 50));
        Step(2);
        const VE::Vector3 scale = node->m_unitObj->get_transform()->get_localScale();
        // Mirroring is done by a negative x scale: an ordinary unit has (-70, 70) and a boss (70,
        // 70).
        EXPECT_FLOAT_EQ(scale.x, boss ? 70.0f : -70.0f);
        EXPECT_FLOAT_EQ(scale.y, 70.0f);
        EXPECT_EQ(node->m_unitObj->get_transform()->get_localPosition(), VE::Vector3(0, -9, -100));
        // The unit object is a holder that carries scale and position, while the model with its
        // collider is the holder's first child. An animation can therefore move the model without
        // touching the placement.
        Ref<VE::Transform> model = node->m_unitObj->get_transform()->GetChild(0);
        EXPECT_FALSE(model->GetComponent<VE::BoxCollider>()->get_enabled());
        // An animation that moves the model is undone the next frame.
        model->set_localPosition(VE::Vector3(5, 7, 0));
        Step();
        EXPECT_EQ(model->get_localPosition(), VE::Vector3(0, 0, 0));
        // Destroyed at once and not at the end of a frame, so the second pass cannot take the
        // first pass's unit for its own while waiting.
        VE::Object::DestroyImmediate(node->m_unitObj);
    }
    // The asset service is reached through a global lookup, so the prefabs put into it here are
    // taken out again.
    assets->m_unitAssets->clear();
}
}

#include "game/ui/Extensions.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UISprite.h"

namespace
{
using namespace dungeons_test;

// The first area's map as the game bundle ships it, loaded by the scene service as
// entering the dungeon screen does.
class DungeonMapBundleTest : public DungeonMapTest
{
protected:
    void SetUp() override
    {
        DungeonMapTest::SetUp();
        if (HasFatalFailure())
            return;
        // Writes the zone's row a second time, now with an asset entry whose "k" names the map.
        // Enter() expects the scene service to arrive at that same name, "map_woods".
        Table("parent_zone",
              R"("1801": {"_id": 1801, "ie": 0, "_nm": "Woods", "_assets": {"dp": {"k": "map_woods", "i": "1", "i_sd": "1"}}})");
        Zone()->_ref = nullptr;  // the record is looked up again, with its map
        // This runs after the base SetUp, which registered the node built in memory under the same
        // path, so the bundle's node is the one in use.
        UseBundlePrefabs({"uielement/dungeonnodeui", "dungeonselect/map_woods"});
    }
    // Runs the scene service's own loading routine to its end, within 300 steps, and returns the
    // map's handler. The result is null when no map was created, so callers check it before use.
    Ref<game::DungeonSceneHandler> Enter()
    {
        Ref<game::SceneService> scenes = UlviBase::Service::Get<game::SceneService>();
        scenes->m_currentScene = S("DungeonSelect");
        Ref<UlviBase::Task> task = VantaExtensions::CoroutineExtensions::StartTask(
            scenes, Ref<System::Collections::IEnumerator>(scenes->LoadDungeonScene()));
        EXPECT_TRUE(StepUntil([&] { return !task->get_Running(); }, 300));
        EXPECT_EQ(objrt::ToUtf8(scenes->m_selectDungeonName), "map_woods");
        // An instantiated prefab carries its name with "(Clone)" added, which is how the map is
        // found in the scene.
        Ref<VE::GameObject> map = VE::GameObject::Find(S("map_woods(Clone)"));
        return Alive(map) ? map->GetComponentInChildren<game::DungeonSceneHandler>() : nullptr;
    }
};

TEST_F(DungeonMapBundleTest, TheShippedMapPutsEightNodesOnItsPlacesWithTheAreasQuests)
{
    Stars(1601, 2);
    Ref<game::DungeonSceneHandler> scene = Enter();
    ASSERT_TRUE(Alive(scene));
    EXPECT_FALSE(scene->get_CurrentTask()->get_Running()) << "the entry waits for the map's data";
    // Eight places come from the shipped map although the area has only three quests, so the last
    // five nodes have to exist without one.
    ASSERT_EQ(scene->get_DungeonNodeList()->get_Count(), 8);
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        Ref<VE::GameObject> node = scene->get_DungeonNodeList()->get_Item(i);
        Ref<game::DungeonNodeHandler> handler = Node(scene, i);
        EXPECT_EQ(handler->get_NodeId(), i + 1);
        // The boss is the last place, index 7, and is the only node shown at full size.
        EXPECT_EQ(handler->get_DungType(), i == 7 ? game::DungeonNodeType::BOSS : game::DungeonNodeType::NORMAL);
        EXPECT_FLOAT_EQ(node->get_transform()->get_localScale().x, i == 7 ? 1.0f : 0.8f);
        // Each node stands on its place of the map.
        Ref<VE::GameObject> place = (*scene->m_positionList)[i];
        // Nodes are children of the list object and not of their places, so world positions are
        // compared, with a small tolerance for rounding.
        EXPECT_LT((node->get_transform()->get_position() - place->get_transform()->get_position()).get_magnitude(),
                  1e-4f);
        EXPECT_EQ(node->get_transform()->get_parent()->get_gameObject().Raw(), scene->m_dungeonListObj.Raw());
        // Three quests in the area: the rest of the places stay locked and empty.
        EXPECT_EQ(static_cast<bool>(handler->get_LevelData()), i < 3);
        const std::string sprite =
            objrt::ToUtf8(handler->m_selectorObj->GetComponentInChildren<game::UISprite>()->get_spriteName());
        // Index 2 is the case between the two rules: it has level data for quest 1603 but still
        // the locked sprite, because 1602 is the last quest reached.
        EXPECT_EQ(sprite, i < 2 ? "node_1" : "node_2");
    }
    EXPECT_TRUE(Node(scene, 0)->m_startIndicator->get_activeSelf());
    // Two stars fill the sprites at index 0 and 1, so index 1 is the last one that has to be full.
    EXPECT_EQ(objrt::ToUtf8((*Node(scene, 0)->m_starSprites)[1]->get_spriteName()), "star_full");
    EXPECT_TRUE(Node(scene, 1)->get_IsSelected());
    // A tap on the first node enters its quest through the node's button.
    scene->OnDungeonNodeClicked(scene->get_DungeonNodeList()->get_Item(0));
    EXPECT_EQ(Zone()->curr_quest_id, 1601u);
}
}
