// The game bundle's terrain prefabs as the battle loads them from the resources:
// their stop points, action points and the routes between them; the level's cameras
// left as they are; the arena's terrain from its bundle.
#include "game/widgets/WidgetTestSupport.h"
#include "api/Camera.h"
#include "api/Transform.h"

#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/tasks/TerrainInfo.h"
#include "game/content/BattleAssetServices.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include "tests/support/Regex.h"
#include <string>
#include <vector>

namespace
{
using game::TerrainActionType;
using objrt::Ref;
namespace VE = VantaEngine;
using VantaEngine::Vector3;

// Puts a resource manager of its own into the engine's slot and fills it with the "terrains/"
// entries of the built bundle, so that a test can place a terrain by its resource name. What a
// test loads from the bundle's file is destroyed again at its end, so one test's prefabs don't
// reach the next.
class BattleActionsTerrainTest : public widgets_test::WidgetFixture
{
protected:
    // The manager has to be in its slot, with its entries, before a test calls Load. The base
    // fixture is set up before any engine object is made here.
    void SetUp() override
    {
        InstallAssetLoadingBindings();
        WidgetFixture::SetUp();
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        UlviBase::Service::Init();
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
        // The bundle's prefabs under the keys of its resource table.
        std::ifstream table(std::string(VANTA_GAME_BUNDLE_BUILD) + "/resource-manager.txt");
        // The resource table is read as text: a "first" line gives an entry's key and the "second"
        // line after it points to the prefab. A pointer line matches only if its first number is
        // 2; the number behind that is captured as the local ID.
        const vanta::test::Regex key("^  string first \"(.+)\"$"), root("^  pptr second 2 ([0-9]+)$");
        std::string line, name;
        std::vector<std::string> match;
        while (std::getline(table, line))
        {
            // The name outlives its line, because the pointer follows its key: a key "terrains/x"
            // is remembered and the next matching pointer line files the prefab under it. With
            // position 0 rfind can match only at the start, so keys of other folders are passed
            // over.
            if (key.Match(line, &match))
                name = match[1];
            else if (root.Match(line, &match) && name.rfind("terrains/", 0) == 0)
            {
                PPtr<Object> prefab;
                // The entry refers to the prefab by an instance ID made from the file's path and
                // the local ID. TearDown finds the loaded objects again by this same path.
                prefab.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_File, std::stoi(match[1])));
                m_Resources->m_Container.emplace(name, prefab);
            }
        }
    }
    // The battle objects go first with the base fixture, then the resource manager, then the
    // objects read from the file, and the file's stream last, when nothing read from it is left.
    void TearDown() override
    {
        m_log.reset();
        WidgetFixture::TearDown();
        std::vector<Object*> all;
        Object::FindObjectsOfClass(Object::kClassID, &all, 0);
        std::vector<InstanceID> loaded;
        // The IDs are gathered before anything is destroyed. An object belongs to the bundle if
        // its ID leads back to m_File; objects made in code have no such path and stay out of the
        // list.
        for (Object* object : all)
        {
            std::string path;
            if (GetPersistentManager().InstanceIDToPathAndLocalID(object->GetInstanceID(), &path, nullptr) &&
                path == m_File)
                loaded.push_back(object->GetInstanceID());
        }
        // The slot is emptied before the manager is destroyed, so it doesn't point to a dead
        // object in between.
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        // Destroying a game object takes its components along, and these may stand in the list
        // too. Each ID is therefore looked up again, and one that is already gone is skipped.
        for (InstanceID id : loaded)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        GetPersistentManager().UnloadStream(m_File);
    }
    // Counts the captured messages that contain the text. A message counts once even if the text
    // occurs in it twice, and the count runs over the whole test, not just the last Load.
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_log->Messages())
            count += message.text.find(text) != std::string::npos;
        return count;
    }
    // A battle manager whose terrain comes from the resources under the name; `prepare`
    // adds to the manager (its own terrain handler too) before the terrain is placed.
    Ref<game::TerrainHandler> Load(const char* terrainName,
                                   const std::function<void(const Ref<VE::GameObject>&)>& prepare = {})
    {
        // The name is set on the service, which outlives the manager: a second Load in the same
        // test simply overwrites it.
        UlviBase::Service::Get<game::TerrainAssetService>()->m_terrainName = System::String::NewUtf8(terrainName);
        Ref<VE::GameObject> manager = objrt::New<VE::GameObject>(System::String::NewUtf8("manager"));
        manager->AddComponent<game::BattleUnitHandler>();
        if (prepare)
            prepare(manager);
        // A handler that `prepare` has added is taken over with the fields it was given; a second
        // one would place its terrain without them.
        Ref<game::TerrainHandler> terrain = manager->GetComponent<game::TerrainHandler>();
        if (!terrain)
            terrain = manager->AddComponent<game::TerrainHandler>();
        // Frames pass between adding the components and placing the terrain, so whatever `prepare`
        // sets on them is in place before initTerrains runs.
        Frames(1, 15);
        terrain->initTerrains(0);
        return terrain;
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    ResourceManager* m_Resources = nullptr;
    // The path serves both for making the instance IDs and for finding the loaded objects at the
    // end, so both uses need the same spelling.
    const std::string m_File = std::string(VANTA_GAME_BUNDLE_BUILD "/Data/resources.assets");
};

// The quest terrain: four stop points with six points a side and a camera point
// each; the march from stop point 1 to 2 runs, hops and falls.
TEST_F(BattleActionsTerrainTest, TheQuestTerrainHasItsPointsAndLegs)
{
    Ref<game::TerrainHandler> terrain = Load("terrain_cave");
    EXPECT_EQ(Logged("--- Load terrain from resource: terrain_cave"), 1);
    ASSERT_TRUE(terrain->m_terrainObj);
    // The terrain is placed 100 units up. The distance is compared with a small tolerance, not the
    // coordinates for equality.
    EXPECT_TRUE((terrain->m_terrainObj->get_transform()->get_position() - Vector3(0, 100, 0)).get_magnitude() < 1e-4f);
    Ref<game::TerrainInfo> info = terrain->m_terrainObj->GetComponent<game::TerrainInfo>();
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->get_unitStopPoints());
    ASSERT_EQ(info->get_unitStopPoints()->get_Count(), 4);
    for (int32_t s = 0; s < 4; ++s)
    {
        Ref<game::TerrainStopPoint> stop =
            info->get_unitStopPoints()->get_Item(s)->GetComponent<game::TerrainStopPoint>();
        ASSERT_TRUE(stop);
        EXPECT_EQ(stop->get_playerStopPoints()->get_Count(), 6);
        EXPECT_EQ(stop->get_opponentStopPoints()->get_Count(), 6);
        EXPECT_TRUE(stop->get_cameraActionPoint());
        // Stop points 0, 1 and 2 lead on to the next one; the last, 3, has none.
        EXPECT_EQ(static_cast<bool>(stop->get_getNextStopPoint()), s < 3);
        // The front slots face each other across the stop point.
        EXPECT_LT(info->getPlayerStartPos(s, 0).x, info->getOpponentStartPos(s, 0).x);
    }
    struct Case
    {
        int32_t stop;
        std::vector<TerrainActionType> legs;
    };
    // One case for each march between neighbouring stop points: 0 to 1, 1 to 2 and 2 to 3. Each is
    // checked for the six slots, since every slot has a routine of its own.
    for (const Case& c : {Case{0, {TerrainActionType::RUN}},
                          Case{1, {TerrainActionType::RUN, TerrainActionType::HOP, TerrainActionType::FALL}},
                          Case{2, {TerrainActionType::RUN}}})
        for (int32_t slot = 0; slot < 6; ++slot)
        {
            Ref<game::MovementRoutines> legs = info->generatePlayerRoutine(c.stop, slot);
            ASSERT_TRUE(legs) << c.stop << " " << slot;
            ASSERT_EQ(legs->get_Count(), static_cast<int32_t>(c.legs.size())) << c.stop;
            Vector3 sum = Vector3::get_zero();
            for (int32_t i = 0; i < legs->get_Count(); ++i)
            {
                EXPECT_EQ(legs->get_Item(i).actionType, c.legs[static_cast<size_t>(i)]);
                sum = sum + legs->get_Item(i).offset;
            }
            // The legs' offsets must add up to the way from the slot's place at one stop point to
            // its place at the next; otherwise the unit would end its march beside its slot. The
            // tolerance leaves room for rounding over up to three additions.
            const Vector3 distance = info->getPlayerStartPos(c.stop + 1, slot) - info->getPlayerStartPos(c.stop, slot);
            EXPECT_LT((sum - distance).get_magnitude(), 1e-3f) << c.stop << " " << slot;
        }
    // The camera still has a way from stop point 2 to 3, but from the last stop point there is no
    // march, and the routine is null, not an empty list.
    EXPECT_TRUE(info->generateCameraRoutine(2));
    EXPECT_FALSE(info->generatePlayerRoutine(3, 0));
}

// The arena map has one stop point; the crypt is the same quest terrain.
TEST_F(BattleActionsTerrainTest, TheArenaMapHasOneStopPoint)
{
    Ref<game::TerrainHandler> arena = Load("Arena_Map");
    ASSERT_TRUE(arena->m_terrainObj);
    Ref<game::TerrainInfo> info = arena->m_terrainObj->GetComponent<game::TerrainInfo>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->get_unitStopPoints()->get_Count(), 1);
    // The first manager still exists when the second terrain is loaded; each handler keeps its own
    // m_terrainObj.
    Ref<game::TerrainHandler> crypt = Load("terrain_crypt");
    ASSERT_TRUE(crypt->m_terrainObj);
    EXPECT_EQ(crypt->m_terrainObj->GetComponent<game::TerrainInfo>()->get_unitStopPoints()->get_Count(), 4);
}

// A camera of its own object at the depth, clearing as given, over the part of the screen.
Ref<VE::Camera> MakeCamera(const char* name, float depth, VE::CameraClearFlags clear,
                           VE::Rect rect = VE::Rect(0, 0, 1, 1))
{
    // Each camera gets a game object of its own, so a test can destroy one without touching
    // another.
    Ref<VE::Camera> camera = objrt::New<VE::GameObject>(System::String::NewUtf8(name))->AddComponent<VE::Camera>();
    camera->set_depth(depth);
    camera->set_clearFlags(clear);
    camera->set_rect(rect);
    return camera;
}

// Placing the terrain leaves the level's cameras as they are, with or without the
// battle's camera rig, and so does the battle manager going: the battle's static
// camera clears the whole screen itself.
TEST_F(BattleActionsTerrainTest, PlacingTheTerrainLeavesTheLevelCamerasAlone)
{
    using Clear = VE::CameraClearFlags;
    // The level's cameras lie on both sides of the battle's: by depth the order is Sky -2, Main
    // Camera -1, StaticCamera 0, Camera3D 1, HUDCamera 3. Switching off those below or those above
    // the rig would both show.
    Ref<VE::Camera> level = MakeCamera("Main Camera", -1, Clear::SolidColor);
    Ref<VE::Camera> sky = MakeCamera("Sky", -2, Clear::Skybox);
    Ref<VE::Camera> hud = MakeCamera("HUDCamera", 3, Clear::SolidColor);
    Ref<VE::Camera> moving, fixed;

    // The rig is complete before the terrain is placed, so initTerrains runs with both battle
    // cameras known. The static one is stored as its game object, not as the camera.
    Ref<game::TerrainHandler> terrain = Load("Arena_Map", [&](const Ref<VE::GameObject>& manager) {
        Ref<game::CameraHandler> rig = manager->AddComponent<game::CameraHandler>();
        moving = MakeCamera("Camera3D", 1, Clear::Depth);
        fixed = MakeCamera("StaticCamera", 0, Clear::SolidColor);
        rig->set_camera3D(moving);
        rig->m_staticCamera = fixed->get_gameObject();
    });
    ASSERT_TRUE(terrain->m_terrainObj);
    for (const Ref<VE::Camera>& camera : {level, sky, hud, moving, fixed})
        EXPECT_TRUE(camera->get_enabled()) << objrt::ToUtf8(camera->get_gameObject()->get_name());
    // One level camera is switched off by hand before the manager goes. If the manager's end
    // switched cameras back on, this one would come on again.
    level->set_enabled(false);
    VE::Object::DestroyImmediate(terrain->get_gameObject());
    EXPECT_FALSE(level->get_enabled());
    // The rig's cameras are not children of the manager, so they are still there after it and are
    // destroyed here with the level's.
    for (const Ref<VE::Camera>& camera : {level, sky, hud, moving, fixed})
        VE::Object::DestroyImmediate(camera->get_gameObject());
}

// The arena's terrain is the one its bundle loaded, even where the resources carry a
// terrain of the arena's name; without it the default terrain stands in, and a preset
// prefab is kept.
TEST_F(BattleActionsTerrainTest, TheArenaTerrainComesFromItsBundle)
{
    Ref<game::TerrainAssetService> service = UlviBase::Service::Get<game::TerrainAssetService>();
    Ref<VE::GameObject> bundled = objrt::New<VE::GameObject>(System::String::NewUtf8("bundled arena"));
    Ref<VE::GameObject> fallback = objrt::New<VE::GameObject>(System::String::NewUtf8("default terrain"));
    Ref<VE::GameObject> preset = objrt::New<VE::GameObject>(System::String::NewUtf8("preset terrain"));
    struct Case
    {
        // What the service holds for the arena and as the default, and what the handler itself was
        // given; `placed` is the name of the terrain expected from them.
        Ref<VE::GameObject> pvp, byDefault, preset;
        std::string placed;
    };
    // The cases go through the order of choice: the arena's bundle before the default, the default
    // when the bundle gave nothing, and the handler's own prefab before both. The "(Clone)" shows
    // that a copy is placed, so `bundled` can serve in two cases.
    for (const Case& c : {Case{bundled, fallback, nullptr, "bundled arena(Clone)"},
                          Case{nullptr, fallback, nullptr, "default terrain(Clone)"},
                          Case{bundled, fallback, preset, "preset terrain(Clone)"}})
    {
        service->m_terrainPvp = c.pvp;
        service->m_terrainDefault = c.byDefault;
        // The handler is added here and not by Load, because m_IsPvp and the preset have to be set
        // before initTerrains chooses the prefab.
        Ref<game::TerrainHandler> terrain = Load("Arena_Map", [&](const Ref<VE::GameObject>& manager) {
            Ref<game::TerrainHandler> handler = manager->AddComponent<game::TerrainHandler>();
            handler->m_IsPvp = true;
            handler->m_terrainPrefab = c.preset;
        });
        ASSERT_TRUE(terrain->m_terrainObj) << c.placed;
        EXPECT_EQ(objrt::ToUtf8(terrain->m_terrainObj->get_name()), c.placed);
        EXPECT_EQ(Logged("--- Load terrain from resource: "), 0) << c.placed;
        // The copy is destroyed by itself, apart from the manager; the prefab it was made from
        // stays for the next case.
        VE::Object::DestroyImmediate(terrain->m_terrainObj);
        VE::Object::DestroyImmediate(terrain->get_gameObject());
    }
    // Counted over the three cases: only the second falls back to the default.
    EXPECT_EQ(Logged("--- Load terrain from default: default terrain"), 1);
    // The service lives on after the loop, so its references are dropped before the objects they
    // name are destroyed.
    service->m_terrainPvp = nullptr;
    service->m_terrainDefault = nullptr;
    for (const Ref<VE::GameObject>& object : {bundled, fallback, preset})
        VE::Object::DestroyImmediate(object);
}
}
