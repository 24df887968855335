// VantaEngine.Terrain over the bridge: a script terrain component makes its native
// instance on first use from its fields, enables it into the terrain manager, keeps the
// fields as the master copy of the native settings, and answers heights.
#include "api/Terrain.h"

#include "api/GameObject.h"

#include "objrt/icalls.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/TerrainCollider.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/player/TerrainManagerInterface.h"
#include "runtime/player/EngineModules.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/terrain/TerrainData.h"
#include "runtime/terrain/TerrainInstance.h"
#include "runtime/terrain/TerrainModule.h"
#include "runtime/objects/ClassRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <memory>

namespace
{
using objrt::Ref;
namespace VE = VantaEngine;

// Starts a player with the script runtime for each test and offers helpers to make terrain assets
// and script terrains. Names with the VE prefix are script wrappers; the plain ones, such as
// TerrainData, are the engine's own objects behind them.
class ScriptTerrainTest : public ::testing::Test
{
protected:
    // The terrain classes are registered with the player's start, as the terrain tests do,
    // whichever test of the program runs first.
    static void SetUpTestSuite()
    {
        // The derived fixture shares this function, so it runs once for each of the two suites.
        // The static flag keeps the classes from being registered twice.
        static bool s_Added = false;
        if (!s_Added)
            AddClassRegistration(&RegisterTerrainClasses);
        s_Added = true;
    }
    void SetUp() override
    {
        // The player has to exist before the script manager can be produced, and the assembly name
        // must be set before PostLoad.
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Scripts = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Scripts->SetAssemblyNames({"VantaEngine.dll"});
        m_Scripts->PostLoad(0);
        // Without the terrain manager nothing could be enabled, so the test stops here instead of
        // failing later in a less obvious place.
        ASSERT_NE(GetITerrainManager(), nullptr);
    }
    void TearDown() override
    {
        // Objects go in reverse order of creation and are looked up by ID, so one that is already
        // gone is simply skipped. They go before the script manager and the player they depend on.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        if (RiziManager* scripts = GetRiziManagerPtr())
            DestroyObjectNow(scripts);
        m_Player.reset();
    }

    // A 17 x 17 terrain 16 x 10 x 16 whose samples rise along x.
    TerrainData* NewData()
    {
        auto* data = static_cast<TerrainData*>(
            Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        data->Reset();
        Heightmap& heightmap = data->GetHeightmap();
        heightmap.Resize(0);
        heightmap.SetScale(Vector3f(1, 10, 1));
        // Heights depend on x alone. The largest sample is 16 * 2000 = 32000, which still fits
        // into the int16_t limit of 32767.
        for (int x = 0; x < 17; ++x)
            for (int z = 0; z < 17; ++z)
                heightmap.SetSample(x, z, static_cast<int16_t>(x * 2000));
        m_Objects.push_back(data->GetInstanceID());
        return data;
    }
    // Adds the script component to an active object that already stands at its position, so the
    // terrain is enabled as part of being added and its native instance exists on return.
    Ref<VE::Terrain> NewTerrain(const Vector3f& position)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("terrain");
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->GetTransformComponent()->SetPosition(position);
        gameObject->Activate();
        std::string error;
        Component* added = AddComponentWithRequirements(
            *gameObject, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(VE::Terrain::StaticClass()), &error);
        EXPECT_EQ(error, "");
        return Ref<VE::Terrain>::FromRaw(GetScriptingWrapper(added));
    }
    // Reads the pointer field directly, without get_InstanceObject, so looking at the native side
    // does not construct it or change it. The field must not be 0.
    static TerrainInstance& Native(const Ref<VE::Terrain>& terrain)
    {
        return *reinterpret_cast<TerrainInstance*>(terrain->m_TerrainInstance);
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Scripts = nullptr;
    // Holds IDs and not pointers, so an entry remains harmless after its object has been
    // destroyed.
    std::vector<InstanceID> m_Objects;
};

// Follows one terrain from its defaults through a drifted native value, the shared basemap
// setting, lightmap shifts and a value the engine limits.
TEST_F(ScriptTerrainTest, EnablingMakesTheInstanceFromTheFieldsAndActivatesIt)
{
    Ref<VE::Terrain> terrain = NewTerrain(Vector3f(0, 0, 0));
    ASSERT_NE(terrain.Get(), nullptr);
    // Checked before any property is read, because a getter would construct the instance itself
    // and hide that enabling had not.
    ASSERT_NE(terrain->m_TerrainInstance, 0);
    EXPECT_EQ(terrain->get_treeDistance(), 5000.0f);
    EXPECT_EQ(terrain->get_basemapDistance(), 1000.0f);
    EXPECT_EQ(terrain->get_lightmapIndex(), -1);
    EXPECT_TRUE(terrain->get_castShadows());
    EXPECT_EQ(Native(terrain).basemapDistance, 1000.0f);
    EXPECT_EQ(VE::Terrain::get_activeTerrain().Get(), terrain.Get());

    // The field is the master copy: a drifted native value is written back on reading.
    Native(terrain).treeDistance = 7.0f;
    // The order matters: this read is what triggers the repair that the next line then sees in the
    // native instance.
    EXPECT_EQ(terrain->get_treeDistance(), 5000.0f);
    EXPECT_EQ(Native(terrain).treeDistance, 5000.0f);
    terrain->set_splatmapDistance(40.0f);
    EXPECT_EQ(terrain->get_basemapDistance(), 40.0f);
    // Starts from the default of -1, so the result is -1 + 2 + 3 = 4.
    terrain->ShiftLightmapIndex(2);
    terrain->ShiftLightmapIndex(3);
    EXPECT_EQ(terrain->get_lightmapIndex(), 4);

    // The native density stays in [0, 1].
    terrain->set_detailObjectDensity(-1.0f);
    // Asks the engine directly, since the property would return the field, which still holds -1.
    static auto density =
        OBJRT_ICALL(float(intptr_t), "VantaEngine.Terrain::Internal_GetDetailObjectDensity(System.IntPtr)");
    EXPECT_EQ(density(terrain->m_TerrainInstance), 0.0f);
}

TEST_F(ScriptTerrainTest, HeightsComeFromTheTerrainDataWithoutTheTerrainsHeight)
{
    TerrainData* data = NewData();
    // The terrain stands away from the origin and 50 up, so a height that ignored the x offset or
    // included the terrain's own height would fail the check below.
    Ref<VE::Terrain> terrain = NewTerrain(Vector3f(100, 50, 0));
    Ref<VE::TerrainData> wrapper = Ref<VE::TerrainData>::FromRaw(GetScriptingWrapper(data));
    terrain->set_terrainData(wrapper);
    Ref<VE::GameObject> owner = terrain->get_gameObject();
    // Setting the data registers nothing; enabling again makes the object a user.
    EXPECT_FALSE(wrapper->HasUser(owner));
    // The terrain was enabled when it was added, before it had an asset, so it has to be disabled
    // and enabled again to be registered.
    terrain->OnDisable();
    terrain->OnEnable();
    EXPECT_TRUE(wrapper->HasUser(owner));
    EXPECT_FALSE(wrapper->HasUser(nullptr));
    const float h = terrain->SampleHeight(VE::Vector3{104.0f, 0.0f, 3.0f});
    // The point is 104 - 100 = 4 units in, where the sample is 8000; scaled by 10 / 32766 that is
    // about 2.44. The z of 3 has no effect, as the samples are constant along z.
    EXPECT_NEAR(h, 4 * 2000 * 10.0f / 32766.0f, 1e-3f);
    EXPECT_EQ(terrain->GetPosition().y, 50.0f);
    Ref<VE::Terrain::Terrains> all = VE::Terrain::get_activeTerrains();
    ASSERT_EQ(all->Length(), 1);
    EXPECT_EQ((*all)[0].Get(), terrain.Get());
    terrain->OnDisable();
    EXPECT_EQ(VE::Terrain::get_activeTerrain().Get(), nullptr);
    // Disabling has to undo both registrations: the terrain leaves the active list and its object
    // leaves the asset's users.
    EXPECT_TRUE(data->GetUsers().empty());
}

// Making a terrain object from an asset and reconnecting terrains to their assets.
class ScriptTerrainObjectTest : public ScriptTerrainTest
{
};

// Runs the same checks with an asset and with null, since a terrain object without an asset must
// come out complete and enabled too.
TEST_F(ScriptTerrainObjectTest, ACreatedTerrainObjectShowsItsAssetThroughBothComponentsAndIsEnabled)
{
    TerrainData* data = NewData();
    struct Row
    {
        const char* name;
        TerrainData* asset;
    };
    for (const Row& row : {Row{"with an asset", data}, Row{"without one", nullptr}})
    {
        SCOPED_TRACE(row.name);
        Ref<VE::TerrainData> wrapper =
            row.asset ? Ref<VE::TerrainData>::FromRaw(GetScriptingWrapper(row.asset)) : Ref<VE::TerrainData>();
        Ref<VE::GameObject> created = VE::Terrain::CreateTerrainGameObject(wrapper);
        ASSERT_NE(created.Get(), nullptr);
        // Noted as soon as the object is known to exist, so that it is destroyed even if a later
        // assertion ends the test.
        m_Objects.push_back(created->GetInstanceID());
        auto* native = static_cast<GameObject*>(Object::FindByInstanceID(created->GetInstanceID()));
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(std::string(native->GetName()), "Terrain");
        // The Transform, then the terrain, then its collider.
        ASSERT_EQ(native->GetComponentCount(), 3);
        EXPECT_EQ(native->GetComponentAtIndex(1)->GetClassID(), kClassRiziBehaviour);
        auto* collider = dynamic_cast<TerrainCollider*>(native->GetComponentAtIndex(2));
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->GetTerrainData(), row.asset);

        Ref<VE::Terrain> terrain = created->GetComponent(objrt::TypeOf<VE::Terrain>()).Cast<VE::Terrain>();
        ASSERT_NE(terrain.Get(), nullptr);
        EXPECT_EQ(terrain->get_terrainData().Get(), wrapper.Get());
        ASSERT_NE(terrain->m_TerrainInstance, 0);
        // The whole list is searched because the first row's object lives until the test ends, so
        // in the second row its terrain is active as well.
        Ref<VE::Terrain::Terrains> active = VE::Terrain::get_activeTerrains();
        bool listed = false;
        for (int32_t i = 0; i < active->Length(); ++i)
            listed = listed || (*active)[i].Get() == terrain.Get();
        EXPECT_TRUE(listed);
        // Without an asset there is no list of users to look into.
        if (row.asset)
        {
            EXPECT_TRUE(row.asset->HasUser(native));
        }
    }
}

// Sets up one terrain for each branch of ReconnectTerrainData and compares the users and the
// active list afterwards.
TEST_F(ScriptTerrainObjectTest, ReconnectingEnablesTerrainsTheirAssetForgotAndDisablesThoseWithout)
{
    TerrainData* data = NewData();
    Ref<VE::TerrainData> wrapper = Ref<VE::TerrainData>::FromRaw(GetScriptingWrapper(data));
    Ref<VE::Terrain> kept = NewTerrain(Vector3f(0, 0, 0));
    Ref<VE::Terrain> forgotten = NewTerrain(Vector3f(16, 0, 0));
    Ref<VE::Terrain> empty = NewTerrain(Vector3f(32, 0, 0));
    // Both terrains were enabled without an asset when they were added, so each is enabled again
    // after receiving it. The third is left without one.
    for (const Ref<VE::Terrain>& terrain : {kept, forgotten})
    {
        terrain->set_terrainData(wrapper);
        terrain->OnDisable();
        terrain->OnEnable();
    }
    auto nativeOf = [](const Ref<VE::Terrain>& terrain) {
        return static_cast<GameObject*>(Object::FindByInstanceID(terrain->get_gameObject()->GetInstanceID()));
    };
    // All three are active at first, the one without an asset included, so its absence later is
    // the work of the reconnect.
    ASSERT_EQ(VE::Terrain::get_activeTerrains()->Length(), 3);
    // Removes the user behind the terrain's back: the terrain stays active and keeps its asset,
    // which is the state the reconnect has to mend.
    data->RemoveUser(nativeOf(forgotten));
    ASSERT_FALSE(data->HasUser(nativeOf(forgotten)));

    VE::Terrain::ReconnectTerrainData();

    EXPECT_TRUE(data->HasUser(nativeOf(kept)));
    EXPECT_TRUE(data->HasUser(nativeOf(forgotten)));
    Ref<VE::Terrain::Terrains> active = VE::Terrain::get_activeTerrains();
    std::vector<VE::Terrain*> listed;
    for (int32_t i = 0; i < active->Length(); ++i)
        listed.push_back((*active)[i].Get());
    // The order of the list is left open, as the terrain enabled again may have changed its place;
    // only the count and the members are checked.
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_NE(std::find(listed.begin(), listed.end(), kept.Get()), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), forgotten.Get()), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), empty.Get()), listed.end());
}
} // namespace
