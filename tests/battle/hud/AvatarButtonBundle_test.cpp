// The game bundle's avatar button prefab, read from the built resource file: the
// HUD's row built from it, every part the button drives wired, and its states and
// gauges working on it.
#include "tests/battle/hud/HudTestSupport.h"

#include "api/ParticleSystem.h"
#include "game/battle/hud/BattleLayers.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/WaveData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/ui/UIButtonAction.h"
#include "runtime/render/Camera.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/SerializedFile.h"

#include <fstream>
#include <map>
#include "tests/support/Regex.h"

namespace hud_test
{
namespace
{
// Tests the battle HUD and its popup layers against what the built bundle holds: prefabs from its
// resource file and objects from its battle level. SetUp points three resource paths at the
// bundle's prefabs, so whatever the HUD or the popup service later makes from those paths comes
// from the built file. The popup tests hand a battle to the asset loading service before opening a
// layer, because the layer takes its gold and rewards from there, and they clear it at the end.
// The level test reads raw objects through ReadLevel and checks their stored values without
// running them. TearDown destroys everything read from either file before unloading its stream.
class AvatarButtonBundleTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // The bundle's prefab under its resource path, in place of the code-built one.
        std::ifstream table(std::string(VANTA_GAME_BUNDLE_BUILD) + "/resource-manager.txt");
        // The table gives each path on one line and its pointer on a following one. Only pointers
        // whose first number is 2 match, and the captured second number is the prefab's local id
        // in m_File.
        const vanta::test::Regex key("^  string first \"(.+)\"$"), root("^  pptr second 2 ([0-9]+)$");
        std::string line, name;
        std::vector<std::string> match;
        std::map<std::string, int> roots;
        // The name carries over between passes: a key line sets it, and the next matching pointer
        // line stores its id under it. If a path occurs twice, the later id wins.
        while (std::getline(table, line))
        {
            if (key.Match(line, &match))
                name = match[1];
            else if (root.Match(line, &match))
                roots[name] = std::stoi(match[1]);
        }
        for (const std::string path :
             {"uielement/playeravatarpushbutton", "uilayers/battlepausemenulayer", "uilayers/battlequitlayer"})
        {
            // This also catches a table that could not be opened, since no lines means no roots.
            // Stopping here matters because roots[path] below would otherwise insert a zero id for
            // a missing path.
            ASSERT_TRUE(roots.count(path)) << path;
            PPtr<Object> prefab;
            // The pointer is given an instance ID worked out from the file and local id, not an
            // object that is already loaded.
            prefab.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_File, roots[path]));
            // The old entry has to go first: emplace does not overwrite, so the code-built prefab
            // would stay under this path.
            m_Resources->m_Container.erase(path);
            m_Resources->m_Container.emplace(path, prefab);
        }
    }
    void TearDown() override
    {
        HudFixture::TearDown();
        // IDs are kept instead of pointers because destroying one object can take others with it,
        // as a game object does its components. The lookup gives null for those already gone, and
        // they are skipped.
        for (InstanceID id : m_LevelObjects)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        // Tests that never call ReadLevel have no level objects and leave the level stream alone.
        if (!m_LevelObjects.empty())
            GetPersistentManager().UnloadStream(m_Level);
        // What was read from the bundle goes with it, so that no later test meets it.
        std::vector<Object*> all;
        // Asking for the base class collects objects of every kind, so components, textures and
        // other assets pulled in by the prefabs are found too.
        Object::FindObjectsOfClass(Object::kClassID, &all, 0);
        std::vector<InstanceID> loaded;
        // The IDs are gathered in a pass of their own, before anything is destroyed. Destroying
        // inside this loop could leave later pointers in the list dangling.
        for (Object* object : all)
        {
            std::string file;
            // An object is taken only if it maps back to the bundle's resource file. The local id
            // is not needed, hence the null argument.
            if (GetPersistentManager().InstanceIDToPathAndLocalID(object->GetInstanceID(), &file, nullptr) &&
                file == m_File)
                loaded.push_back(object->GetInstanceID());
        }
        for (InstanceID id : loaded)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        // The stream is unloaded last, after the objects that came from it are gone.
        GetPersistentManager().UnloadStream(m_File);
    }
    // The same string serves to form instance IDs in SetUp and to recognise loaded objects in
    // TearDown, so both must keep using this member.
    const std::string m_File = std::string(VANTA_GAME_BUNDLE_BUILD "/Data/resources.assets");
    // The BattleScene level (build index 4), read object by object without activating it.
    const std::string m_Level = std::string(VANTA_GAME_BUNDLE_BUILD "/Data/level3");
    // Filled by ReadLevel and used by TearDown to destroy what was read.
    std::vector<InstanceID> m_LevelObjects;
    // Loads the level's stream, turns each loadable local id into an instance ID and reads the
    // object behind it. The result is empty when the stream cannot be loaded, so callers check for
    // that first. The returned pointers are valid only until TearDown.
    std::vector<Object*> ReadLevel()
    {
        std::vector<Object*> objects;
        if (!GetPersistentManager().LoadStreamFromFile(m_Level, m_Level))
            return objects;
        std::vector<int32_t> ids;
        GetPersistentManager().GetSerializedFileForPath(m_Level)->GetLoadableObjectIDs(ids);
        for (int32_t id : ids)
        {
            PPtr<Object> object;
            object.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_Level, id));
            // Converting the pointer is what fetches the object. An id that yields nothing is left
            // out of the result.
            if (Object* read = object)
            {
                objects.push_back(read);
                m_LevelObjects.push_back(read->GetInstanceID());
            }
        }
        return objects;
    }

    // Searches the live objects for a layer with this handler and returns null when there is none,
    // which the tests also use to prove that a layer has closed. If several are found, the last
    // one is returned.
    template <class Handler> static Ref<Handler> OpenLayerOf()
    {
        Ref<Handler> layer = nullptr;
        for (Ref<VE::Object> each : *VE::Object::FindObjectsOfType(objrt::TypeOf<Handler>()))
            layer = each.template As<Handler>();
        return layer;
    }
    // The grid's made items: their names and quantities.
    static std::vector<std::string> Items(const Ref<game::BattleRetryListHandler>& list)
    {
        // Each entry is the item's name, a space and its quantity label: an item named "Unit ID:
        // 4" whose label is 2 and the shard icon gives "Unit ID: 4 2" plus the icon. The order of
        // creation is kept, and a missing list or missing items give an empty result.
        std::vector<std::string> items;
        if (list && list->get_createdItems())
            for (Ref<GameObject> item : *list->get_createdItems())
                items.push_back(objrt::ToUtf8(item->get_name()) + " " +
                                Text(item->GetComponent<game::BattleRetryItemHandler>()->m_qtyLabel));
        return items;
    }
    // A battle whose last stage result has gold and the units, materials and shards given.
    static Ref<game::BattleData> BattleWith(int32_t gold, std::vector<int32_t> units, std::vector<int32_t> materials)
    {
        // The stage result is filled in place through the reference the new battle returns.
        // Repeated ids are added as separate entries, so adding them up is left to the layer under
        // test. The battle stays in the service until the calling test sets it back to null.
        Ref<game::BattleData> battle = objrt::New<game::BattleData>();
        Ref<game::StageResult> result = battle->GetLastStageResult();
        result->gold = gold;
        for (int32_t id : units)
            result->units->Add(id);
        for (int32_t id : materials)
            result->material_ids->Add(id);
        UlviBase::Service::Get<game::PVEAssetLoadingService>()->m_battleData = battle;
        return battle;
    }
};

// Puts three units in a quest, gives the HUD its layer, enters battle and then checks each button
// made from the prefab. The first button is then driven through full MP and selection to show that
// the wired parts respond.
TEST_F(AvatarButtonBundleTest, TheRowIsBuiltFromTheBundlesButtonWithEveryPartWired)
{
    Ref<GameObject> manager = Quest(3);
    Ref<game::BattleMenuHandler> hud = BuildHud();
    Step();
    Ref<game::BattleMenuHandler::Units> units =
        List({Unit(manager, 0, game::ELEMENT_TYPE::FIRE), Unit(manager, 1, game::ELEMENT_TYPE::WATER),
              Unit(manager, 2, game::ELEMENT_TYPE::FIRE)});
    // The HUD's layer is its camera's: the buttons made later take it, to their last
    // child, so that the camera's touches reach them.
    game::MorvaUtility::SetLayerRecursively(hud->get_gameObject(), 5);
    Step();
    EnterBattle(hud, units);
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        Ref<game::PlayerAvatarPushButtonHandler> button = hud->getPlayerAvatarPushButtonHandler(slot);
        ASSERT_TRUE(button) << slot;
        // Passing true includes inactive children, so parts that start hidden are checked for the
        // layer as well.
        for (Ref<VE::Transform> part : *button->get_gameObject()->GetComponentsInChildren<VE::Transform>(true))
            EXPECT_EQ(part->get_gameObject()->get_layer(), 5) << objrt::ToUtf8(part->get_gameObject()->get_name());
        EXPECT_TRUE(Alive(button->get_playerPortraitTexture()));
        EXPECT_TRUE(Alive(button->get_flashOverlay()));
        EXPECT_TRUE(Alive(button->get_cooldownLabel()));
        EXPECT_TRUE(Alive(button->get_heroicRushGlow()));
        EXPECT_TRUE(Alive(button->m_maxMpBar));
        // This one is an assertion because the next line calls through the indicator.
        ASSERT_TRUE(Alive(button->m_swipIndicator));
        EXPECT_TRUE(button->m_swipIndicator->GetComponent<game::SwipeArrowIndicator>());
        EXPECT_EQ(button->m_selectedEffectList->get_Count(), 6);
        ASSERT_EQ(button->m_buffIconList->get_Count(), kBuffKinds);
        // The icons must sit in the list in type order, starting from 1: index 0 holds type 1,
        // index 1 holds type 2, and so on.
        for (int32_t i = 0; i < kBuffKinds; ++i)
            EXPECT_EQ(static_cast<int32_t>(
                          button->m_buffIconList->get_Item(i)->GetComponent<game::BuffIconHandler>()->get_iconType()),
                      i + 1);
        EXPECT_FLOAT_EQ(button->m_dragThredhold, 10.0f);
        EXPECT_TRUE(In<game::AvatarUnSelectedStateTask>(button)) << StateName(button);
        EXPECT_TRUE(ColliderOn(button));
    }
    // Three buttons of the frame's 60 units and two gaps of 17.
    EXPECT_NEAR(hud->m_slotButtonBackGround->get_transform()->get_localScale().x, 3 * 60 + 2 * 17 + 13, 1e-3f);
    // The row is 3 * 60 + 2 * 17 = 214 wide and centred on zero, so position 0 has its centre at
    // 214 / 2 - 30 = 77, at the right end.
    EXPECT_NEAR(hud->getPlayerAvatarButton(0)->get_transform()->get_localPosition().x, 77.0f, 1e-3f);
    // The fire unit's selection effect is the fire one.
    Ref<game::PlayerAvatarPushButtonHandler> first = hud->getPlayerAvatarPushButtonHandler(0);
    EXPECT_EQ(objrt::ToUtf8(first->get_selectedEffect()->get_name()), "Selected_fire");
    // The bar is expected on straight after MP reaches its maximum, with no frame stepped in
    // between.
    DataOf(units->get_Item(0))->setMP(DataOf(units->get_Item(0))->get_maxMP());
    EXPECT_TRUE(first->m_maxMpBar->get_activeSelf());
    hud->selectPlayerAvatar(0, 1);
    // Selection takes effect over some frames, so the test runs frames until the state is reached.
    // The check that follows makes the test fail if the wait ended without it.
    FramesUntil([&] { return In<game::AvatarSelectedStateTask>(first); });
    EXPECT_TRUE(In<game::AvatarSelectedStateTask>(first));
    EXPECT_EQ(Text(first->get_cooldownLabel()), "1");
    EXPECT_EQ(Logged("Exception"), 0);
}
// Goes the whole way from the HUD's menu button to the open pause layer and back. The battle data
// is in the service before the button is pressed, so the layer has its gold of 120 to show.
TEST_F(AvatarButtonBundleTest, TheMenuButtonOpensTheBundlesPauseLayerAndContinueResumes)
{
    UseBundleTexts();
    Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    battle->GetLastStageResult()->gold = 120;
    UlviBase::Service::Get<game::PVEAssetLoadingService>()->m_battleData = battle;
    Ref<GameObject> manager = Quest(2);
    Ref<game::BattleMenuHandler> hud = BuildHud();
    Step();
    game::FlowDemo::StartQuest(manager);
    Step();
    hud->enableMenuButton(true);
    hud->OnMenuButtonPressed();
    Step();
    ASSERT_TRUE(hud->get_isPause());
    Ref<game::BattlePauseMenuLayerHandler> layer = nullptr;
    for (Ref<VE::Object> each : *VE::Object::FindObjectsOfType(objrt::TypeOf<game::BattlePauseMenuLayerHandler>()))
        layer = each.As<game::BattlePauseMenuLayerHandler>();
    ASSERT_TRUE(layer);
    EXPECT_EQ(Text(layer->m_valueGold), "Gold Obtained 120 {C}");
    EXPECT_EQ(Text(layer->m_labelContinueBtn), "Continue");
    // The title the pause layer shares with the defeat's retry layer.
    EXPECT_EQ(Text(layer->m_labelDefeat), "Continue?");
    // Continue sits at (284, 250) of the 568 x 320 view: 90 below the centre of the root.
    Ref<game::UIButtonAction> cont = nullptr;
    // The button is found by the method it sends, not by its object name, so this also proves that
    // the prefab wires a button to that method.
    for (Ref<game::UIButtonAction> action : *layer->get_gameObject()->GetComponentsInChildren<game::UIButtonAction>())
        if (objrt::ToUtf8(action->m_functionName) == "OnContinueButtonClicked")
            cont = action;
    ASSERT_TRUE(cont);
    // The view's y runs downwards from the top and local y upwards from the centre: x is 284 - 284
    // = 0 and y is 160 - 250 = -90.
    EXPECT_EQ(cont->get_transform()->get_localPosition(), Vector3(0.0f, -90.0f, 0.0f));
    layer->OnContinueButtonClicked();
    // The pause is expected to end within the call itself, before another frame is stepped.
    EXPECT_FALSE(hud->get_isPause());
    UlviBase::Service::Get<game::PVEAssetLoadingService>()->m_battleData = nullptr;
}

// Opens and closes the pause layer once per case, on either side of the point where the list
// starts to drag.
TEST_F(AvatarButtonBundleTest, TheBundlesPauseLayerListsTheRewardsSoFarAndDragsFromFour)
{
    UseBundleTexts();
    const std::string shard = objrt::ToUtf8(game::MorvaConstant::S().SHARD_ICON_TEXT);
    struct Case
    {
        std::vector<int32_t> units;
        std::vector<std::string> items;
        bool drag;
    };
    // Both cases hold four rewards, three units and one material. In the first the two units 4
    // merge into one item with quantity 2, leaving three items and no dragging. In the second all
    // four are distinct and dragging is on. So the number of items decides, not the number of
    // rewards.
    const Case cases[] = {
        {{4, 4, 5}, {"Unit ID: 4 2" + shard, "Unit ID: 5 1" + shard, "ItemOrEvo ID: 30 1"}, false},
        {{4, 5, 6}, {"Unit ID: 4 1" + shard, "Unit ID: 5 1" + shard, "Unit ID: 6 1" + shard, "ItemOrEvo ID: 30 1"},
         true},
    };
    for (const Case& c : cases)
    {
        BattleWith(120, c.units, {30});
        Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
        popups->ShowBattlePauseMenuLayer();
        Step();
        Ref<game::BattlePauseMenuLayerHandler> layer = OpenLayerOf<game::BattlePauseMenuLayerHandler>();
        ASSERT_TRUE(layer);
        ASSERT_TRUE(layer->m_itemList);
        // The comparison covers order too: units come first, then materials.
        EXPECT_EQ(Items(layer->m_itemList), c.items);
        Ref<game::MXDraggablePanel> drag = layer->m_itemList->GetComponent<game::MXDraggablePanel>();
        ASSERT_TRUE(drag);
        EXPECT_EQ(drag->get_enabled(), c.drag);
        // Every item shows: the template stays hidden, the made ones are on.
        for (Ref<GameObject> item : *layer->m_itemList->get_createdItems())
            EXPECT_TRUE(item->get_activeInHierarchy());
        layer->OnContinueButtonClicked();
        // The frames let the layer finish closing. Otherwise the next case could find this layer
        // instead of its own.
        Step(30);
        EXPECT_FALSE(OpenLayerOf<game::BattlePauseMenuLayerHandler>());
    }
    UlviBase::Service::Get<game::PVEAssetLoadingService>()->m_battleData = nullptr;
}

// Uses a gold value long enough to need two separators and a repeated unit beside two different
// materials, so number grouping, merging and item order are all covered by one opening.
TEST_F(AvatarButtonBundleTest, TheBundlesGiveUpLayerShowsTheSummaryAndCancelCloses)
{
    UseBundleTexts();
    BattleWith(1234567, {4, 4}, {30, 31});
    Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    popups->ShowBattleQuitMenuLayer();
    Step();
    Ref<game::BattleQuitLayerHandler> layer = OpenLayerOf<game::BattleQuitLayerHandler>();
    ASSERT_TRUE(layer);
    for (Ref<game::UILabel> label : {layer->m_valueGold, layer->m_labelTitle, layer->m_labelGold, layer->m_labelMsg,
                                     layer->m_labelMaterial, layer->m_labelQuitBtn, layer->m_labelCancelBtn})
        EXPECT_TRUE(Alive(label));
    EXPECT_EQ(Text(layer->m_valueGold), "1,234,567");
    EXPECT_EQ(Text(layer->m_labelGold), "Gold Obtained");
    EXPECT_EQ(Text(layer->m_labelCancelBtn), "Cancel");
    EXPECT_EQ(Text(layer->m_labelQuitBtn), "Quit");
    const std::string shard = objrt::ToUtf8(game::MorvaConstant::S().SHARD_ICON_TEXT);
    EXPECT_EQ(Items(layer->m_itemList),
              (std::vector<std::string>{"Unit ID: 4 2" + shard, "ItemOrEvo ID: 30 1", "ItemOrEvo ID: 31 1"}));
    // Quit (214, 258) and cancel (354, 258) of the view send their methods to the layer's root.
    std::map<std::string, Vector3> buttons;
    // Positions are keyed by the method each button sends, so the two buttons are told apart
    // without relying on object names or child order.
    for (Ref<game::UIButtonAction> action : *layer->get_gameObject()->GetComponentsInChildren<game::UIButtonAction>())
        buttons[objrt::ToUtf8(action->m_functionName)] = action->get_transform()->get_localPosition();
    // From the view's centre (284, 160), with y turned upwards: quit is 214 - 284 = -70 and 160 -
    // 258 = -98, and cancel is 354 - 284 = 70 at the same height.
    EXPECT_EQ(buttons["OnQuitClicked"], Vector3(-70.0f, -98.0f, 0.0f));
    EXPECT_EQ(buttons["OnCancelClicked"], Vector3(70.0f, -98.0f, 0.0f));
    layer->OnCancelClicked();
    Step(30);
    EXPECT_FALSE(OpenLayerOf<game::BattleQuitLayerHandler>());
    UlviBase::Service::Get<game::PVEAssetLoadingService>()->m_battleData = nullptr;
}

// Checks only what the level file stores. No frame is stepped and the objects are not activated,
// so anchors have not moved anything and positions are the stored ones.
TEST_F(AvatarButtonBundleTest, TheBattleLevelsHudSitsOnItsOwnLayerOverTheBattleCameras)
{
    const std::vector<Object*> objects = ReadLevel();
    ASSERT_FALSE(objects.empty());
    game::BattleMenuHandler* hud = nullptr;
    std::vector<Camera*> cameras;
    for (Object* object : objects)
    {
        // A script is reached in two steps: the engine object is a behaviour, and the instance it
        // holds is the handler. Casting the engine object directly to the handler type would not
        // find it.
        if (auto* behaviour = dynamic_cast<RiziBehaviour*>(object))
        {
            auto* instance = static_cast<System::Object*>(behaviour->GetInstance());
            if (auto* handler = dynamic_cast<game::BattleMenuHandler*>(instance))
                hud = handler;

        }
        // Cameras are engine objects themselves, so they are collected without going through a
        // script instance.
        if (auto* camera = dynamic_cast<Camera*>(object))
            cameras.push_back(camera);
    }
    ASSERT_NE(hud, nullptr);
    // Every reference read in its place: the fields after the avatar scale are not shifted.
    EXPECT_EQ(hud->m_avatarScaleEaseType, game::HashTween::EaseType::easeOutElastic);
    for (const Ref<GameObject>& object :
         {hud->m_waveMarkerObj, hud->m_proceedButton, hud->m_menuBtnObj, hud->m_comboInfoButton, hud->m_goldBarObj,
          hud->m_unitBarObj, hud->m_coinCollectionPoint, hud->m_boxCollectionPoint, hud->m_autoButtonSelectedEffect,
          hud->m_fastForwardSelectedEffect, hud->m_unitSlotBtnRootObj, hud->m_slotButtonBackGround, hud->m_autoBtnObj,
          hud->m_tempautoBtnObj, hud->m_fastforwardBtnObj, hud->m_tempfastforwardBtnObj, hud->m_bottomBar,
          hud->m_topBar})
    {
        ASSERT_TRUE(Alive(object));
        EXPECT_EQ(object->get_layer(), 5) << objrt::ToUtf8(object->get_name());
    }
    EXPECT_EQ(objrt::ToUtf8(hud->m_tempautoBtnObj->get_name()), "TempAuto_button");
    // The announcements: a particle burst of one go (its label, faded by the task over
    // the burst, beside it).
    const std::pair<Ref<GameObject>, const char*> announcements[] = {
        {hud->m_readyObj, "READY"}, {hud->m_goObj, "GO!"}, {hud->m_bossMakerObj, "BOSS"}, {hud->m_victoryObj, "VICTORY"}};
    for (const auto& [object, text] : announcements)
    {
        // Adds the announcement's text to any failure in this pass, since the checks are the same
        // for all four.
        SCOPED_TRACE(text);
        ASSERT_TRUE(Alive(object));
        EXPECT_EQ(object->get_layer(), 5);
        Ref<VE::ParticleSystem> particles = object->GetComponent<VE::ParticleSystem>();
        ASSERT_TRUE(particles);
        EXPECT_FALSE(particles->get_loop());
        EXPECT_GT(particles->get_duration(), 0.0f);
    }
    for (const Ref<GameObject>& object : {hud->m_menuBtnObj, hud->m_comboInfoButton, hud->m_autoBtnObj,
                                          hud->m_fastforwardBtnObj})
        EXPECT_TRUE(object->GetComponent<VE::BoxCollider>()) << objrt::ToUtf8(object->get_name());
    // Positions of the 568 x 320 view, from its centre: menu (540, 24), combo list
    // (496, 24), fast-forward (484, 290), auto (540, 290); the row centred at (250, 290)
    // with its buttons 60 above the row's root. The menu and combo-list buttons stand
    // under the view's top-right corner (284, 160 on that view), the fast-forward and auto
    // buttons under its bottom-right one, which the HUD's anchors keep on the HUD camera's
    // corners on every screen.
    Ref<VE::Transform> corner = hud->m_menuBtnObj->get_transform()->get_parent();
    ASSERT_TRUE(corner);
    EXPECT_EQ(objrt::ToUtf8(corner->get_gameObject()->get_name()), "TopRightCorner");
    // Both buttons must share the corner as parent, since their offsets below are measured from
    // it.
    EXPECT_EQ(hud->m_comboInfoButton->get_transform()->get_parent(), corner);
    EXPECT_EQ(corner->get_localPosition(), Vector3(284.0f, 160.0f, 0.0f));
    // Measured from the top-right corner (568, 0) of the view: 540 - 568 = -28 and 24 down gives
    // -24. The combo list button is at 496 - 568 = -72.
    EXPECT_EQ(hud->m_menuBtnObj->get_transform()->get_localPosition(), Vector3(-28.0f, -24.0f, 0.0f));
    EXPECT_EQ(hud->m_comboInfoButton->get_transform()->get_localPosition(), Vector3(-72.0f, -24.0f, 0.0f));
    // The fast-forward and auto buttons likewise under its bottom-right corner (284, -160).
    Ref<VE::Transform> low = hud->m_autoBtnObj->get_transform()->get_parent();
    ASSERT_TRUE(low);
    EXPECT_EQ(objrt::ToUtf8(low->get_gameObject()->get_name()), "BottomRightCorner");
    EXPECT_EQ(hud->m_fastforwardBtnObj->get_transform()->get_parent(), low);
    EXPECT_EQ(low->get_localPosition(), Vector3(284.0f, -160.0f, 0.0f));
    // Measured from the bottom-right corner (568, 320): 484 - 568 = -84 and 320 - 290 = 30 up. The
    // auto button is at 540 - 568 = -28 on the same height.
    EXPECT_EQ(hud->m_fastforwardBtnObj->get_transform()->get_localPosition(), Vector3(-84.0f, 30.0f, 0.0f));
    EXPECT_EQ(hud->m_autoBtnObj->get_transform()->get_localPosition(), Vector3(-28.0f, 30.0f, 0.0f));
    const Vector3 row = hud->m_unitSlotBtnRootObj->get_transform()->get_localPosition();
    // The row's centre is 250 - 284 = -34 and 160 - 290 = -130. Its buttons stand 60 above the
    // root, so the root itself lies at -190. The stored z is not compared.
    EXPECT_EQ(Vector3(row.x, row.y + 60.0f, 0.0f), Vector3(-34.0f, -130.0f, 0.0f));
    // One camera draws and takes touches on the HUD's layer, after the battle's cameras.
    Camera* hudCamera = nullptr;
    // A floor for the search below: it holds the highest depth among the cameras that are not the
    // HUD's.
    float battleDepth = -100.0f;
    // The HUD's camera is the one whose mask is exactly layer 5. A camera that draws layer 5
    // together with others counts as a battle camera and raises battleDepth.
    for (Camera* camera : cameras)
        if (camera->GetCullingMask() == (1u << 5))
            hudCamera = camera;
        else
            battleDepth = std::max(battleDepth, camera->GetDepth());
    ASSERT_NE(hudCamera, nullptr);
    // Cameras with greater depth draw later, so this puts the HUD on top of the battle.
    EXPECT_GT(hudCamera->GetDepth(), battleDepth);
    EXPECT_LT(hudCamera->GetDepth(), 92.0f) << "under the layers opened above everything";
}
}
}
