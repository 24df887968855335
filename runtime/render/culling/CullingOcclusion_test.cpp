// Occlusion culling through the camera and the shadow-caster culling: baked occlusion
// data made in the test, renderers of the quad in front of a camera looking down +z.
#include "platform/occlusion/OcclusionKit.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/SceneTestFixture.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/render/culling/OcclusionPortal.h"
#include "runtime/render/culling/SceneSettings.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/render/shadows/ShadowCasters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace
{
struct BakedObject
{
    uint32_t user;
    uint32_t flags;
    Vector3f min, max;
};

std::vector<uint8_t> TomeBytes(const std::vector<BakedObject>& objects, const std::vector<uint32_t>& gates = {})
{
    std::vector<uint8_t> bytes = {'V', 'O', 'C', '1'};
    auto word = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto real = [&](float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        word(v);
    };
    word(static_cast<uint32_t>(objects.size()));
    word(static_cast<uint32_t>(gates.size()));
    for (const BakedObject& object : objects)
    {
        word(object.user);
        word(object.flags);
        for (const Vector3f* v : {&object.min, &object.max})
        {
            real(v->x);
            real(v->y);
            real(v->z);
        }
    }
    for (uint32_t gate : gates)
        word(gate);
    return bytes;
}

class OcclusionCullingTest : public render_test::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_Saved = GetManagerInSlot(kSceneSettingsSlot);
        m_Settings = static_cast<SceneSettings*>(Object::Produce(SceneSettings::kClassID, 0, kMemBaseObject, 0));
        m_Settings->Reset();
        SetManagerInSlot(kSceneSettingsSlot, m_Settings);
    }
    void TearDown() override
    {
        SetManagerInSlot(kSceneSettingsSlot, m_Saved);
        DestroyObjectImmediate(m_Settings);
        SceneFixture::TearDown();
    }

    BakedObject Baked(uint32_t user, MeshRenderer* renderer, uint32_t flags = 0)
    {
        AABB box;
        renderer->GetWorldAABB(box);
        return {user, flags, box.GetMin(), box.GetMax()};
    }

    // A wall at z 5 (an occluder) hides a renderer straight behind it, not one beside.
    void MakeScene()
    {
        wall = MakeRenderer("wall", Vector3f(0, 0, 5));
        behind = MakeRenderer("behind", Vector3f(0, 0, 10));
        beside = MakeRenderer("beside", Vector3f(3, 0, 10));
        dynamicBehind = MakeRenderer("dynamic behind", Vector3f(0, 0.2f, 12));
        dynamicBeside = MakeRenderer("dynamic beside", Vector3f(-3, 0, 12));
        camera = MakeCamera();
        // Baked in another order than the scene holds them: object 0 is "beside".
        m_Settings->m_PVSObjectsArray.PushBack(PPtr<BakedRendererClass>::FromInstanceID(beside->GetInstanceID()));
        m_Settings->m_PVSObjectsArray.PushBack(PPtr<BakedRendererClass>::FromInstanceID(wall->GetInstanceID()));
        m_Settings->m_PVSObjectsArray.PushBack(PPtr<BakedRendererClass>::FromInstanceID(behind->GetInstanceID()));
        const std::vector<uint8_t> tome =
            TomeBytes({Baked(0, beside), {1, occlusion::kObjectOccluder, Vector3f(-1, -1, 4.9f), Vector3f(1, 1, 5.1f)},
                       Baked(2, behind)});
        m_Settings->SetOcclusionData(tome.data(), tome.size());
        ASSERT_NE(m_Settings->GetTome(), nullptr);
        m_Settings->PostLoad(0);
        // The new renderers join the scene as a frame's rendering begins.
        FlushRendererUpdates();
    }

    std::set<BaseRenderer*> Visible(const CameraCullOutput& output)
    {
        std::set<BaseRenderer*> seen;
        for (const VisibleNode& node : output.visibleNodes)
            seen.insert(node.renderer);
        return seen;
    }

    SceneSettings* m_Settings = nullptr;
    Object* m_Saved = nullptr;
    MeshRenderer *wall = nullptr, *behind = nullptr, *beside = nullptr, *dynamicBehind = nullptr,
                 *dynamicBeside = nullptr;
    Camera* camera = nullptr;
};

TEST_F(OcclusionCullingTest, TheCameraSkipsWhatTheOccluderHidesBakedOrNot)
{
    MakeScene();
    CullingScene& scene = GetCullingScene();
    EXPECT_TRUE(scene.IsOcclusionDirty());
    CameraCullOutput output;
    camera->Cull(output);
    EXPECT_FALSE(scene.IsOcclusionDirty());
    // Node i holds baked object i, and each renderer knows its new handle.
    ASSERT_EQ(scene.GetStaticNodeCount(), 3);
    EXPECT_EQ(scene.GetNode(0).renderer, beside);
    EXPECT_EQ(scene.GetNode(1).renderer, wall);
    EXPECT_EQ(scene.GetNode(2).renderer, behind);
    EXPECT_EQ(beside->GetSceneHandle(), 0);
    EXPECT_EQ(behind->GetSceneHandle(), 2);
    EXPECT_EQ(scene.GetDynamicNodeCount(), 2);
    EXPECT_EQ(scene.GetNode(dynamicBehind->GetSceneHandle()).renderer, dynamicBehind);
    EXPECT_EQ(Visible(output), (std::set<BaseRenderer*>{wall, beside, dynamicBeside}));
    EXPECT_EQ(output.parameters.useOcclusionCulling, 1);

    // Moved beside the wall, the dynamic renderer shows again.
    dynamicBehind->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(3, 3, 12));
    FlushRendererUpdates();
    CameraCullOutput again;
    camera->Cull(again);
    EXPECT_EQ(Visible(again), (std::set<BaseRenderer*>{wall, beside, dynamicBeside, dynamicBehind}));
}

using BakedSlotRemovalTest = OcclusionCullingTest;

// A renderer of a baked slot leaves an empty slot behind: the baked numbering stays, no
// dynamic renderer is moved into it, and the camera culls on with what is left.
TEST_F(BakedSlotRemovalTest, ABakedSlotStaysEmptyAndTheNumberingKeeps)
{
    MakeScene();
    CullingScene& scene = GetCullingScene();
    CameraCullOutput output;
    camera->Cull(output);
    ASSERT_EQ(scene.GetStaticNodeCount(), 3);
    ASSERT_EQ(scene.GetNodeCount(), 5);
    const int dynamicHandle = dynamicBehind->GetSceneHandle();
    wall->SetEnabled(false);
    EXPECT_EQ(scene.GetNodeCount(), 5);
    EXPECT_EQ(scene.GetNode(1).renderer, nullptr);
    EXPECT_EQ(scene.GetNode(1).boundsDirty, 0);
    EXPECT_EQ(scene.GetNode(2).renderer, behind);
    EXPECT_EQ(dynamicBehind->GetSceneHandle(), dynamicHandle);
    // The baked occluder still hides what lies behind it; the empty slot draws nothing.
    CameraCullOutput open;
    camera->Cull(open);
    EXPECT_EQ(Visible(open), (std::set<BaseRenderer*>{beside, dynamicBeside}));

    // Every baked renderer gone: the slots stay, the dynamic ones are still culled (the
    // baked occluder hides the one behind it).
    beside->SetEnabled(false);
    behind->SetEnabled(false);
    EXPECT_EQ(scene.GetNodeCount(), 5);
    EXPECT_EQ(scene.GetStaticNodeCount(), 3);
    CameraCullOutput last;
    camera->Cull(last);
    EXPECT_EQ(Visible(last), (std::set<BaseRenderer*>{dynamicBeside}));
    // A dynamic one removed still lets the last node fill its place.
    dynamicBehind->SetEnabled(false);
    EXPECT_EQ(scene.GetNodeCount(), 4);
    EXPECT_EQ(scene.GetNode(dynamicBeside->GetSceneHandle()).renderer, dynamicBeside);
}

using OccludedLightTest = OcclusionCullingTest;

// With occlusion culling a point light whose whole reach lies behind the baked occluder
// leaves the camera's visible lights; one beside it stays, and without the data both do.
TEST_F(OccludedLightTest, ALightTheOccluderHidesIsNotVisible)
{
    MakeScene();
    auto point = [&](const char* name, const Vector3f& position) {
        GameObject* object = NewObject(name, position);
        Light* light = Add<Light>(*object);
        light->SetType(kLightPoint);
        light->SetRange(0.5f);
        object->Activate();
        return light;
    };
    Light* hidden = point("hidden lamp", Vector3f(0, 0, 10));
    Light* seen = point("seen lamp", Vector3f(3, 0, 10));
    FlushRendererUpdates();
    auto lights = [](const CameraCullOutput& output) {
        std::set<Light*> found;
        for (int i = 0; i < output.visibleLights.Size(); ++i)
            found.insert(output.visibleLights[i].light);
        return found;
    };
    CameraCullOutput output;
    camera->Cull(output);
    ASSERT_EQ(output.parameters.useOcclusionCulling, 1);
    EXPECT_EQ(lights(output), (std::set<Light*>{seen}));

    // The lamp the box test kept went on through the kit's light query, which kept it.
    EXPECT_EQ(occlusion::GetLastLightQueryCount(output.parameters.occlusionQuery), 1);
    EXPECT_EQ(occlusion::GetLastLightQueryKept(output.parameters.occlusionQuery), 1);

    m_Settings->SetOcclusionData(nullptr, 0);
    CameraCullOutput plain;
    camera->Cull(plain);
    EXPECT_EQ(lights(plain), (std::set<Light*>{hidden, seen}));
}

// The kit's light query over the camera's last visibility answer: hidden spheres, indices
// outside the spheres and spheres that are not finite leave; the rest keep their order.
TEST_F(OccludedLightTest, TheLightQueryCompactsTheListInOrder)
{
    MakeScene();
    CameraCullOutput output;
    camera->Cull(output);
    const occlusion::Query* query = output.parameters.occlusionQuery;
    ASSERT_NE(query, nullptr);
    const float spheres[][4] = {
        {3, 0, 10, 0.5f},       // beside the occluder: seen
        {0, 0, 10, 0.5f},       // behind it: hidden
        {NAN, 0, 10, 0.5f},     // not finite
        {-3, 0, 10, 0.5f},      // seen
    };
    int indices[] = {3, 1, 7, 2, 0, -1};
    const int kept = occlusion::QueryLightVisibility(query, indices, 6, spheres, 4);
    ASSERT_EQ(kept, 2);
    EXPECT_EQ(indices[0], 3);
    EXPECT_EQ(indices[1], 0);
    EXPECT_EQ(occlusion::GetLastLightQueryCount(query), 6);
    EXPECT_EQ(occlusion::GetLastLightQueryKept(query), 2);
    EXPECT_EQ(occlusion::QueryLightVisibility(query, indices, 0, spheres, 4), 0);
}

TEST_F(OcclusionCullingTest, TheDataIsRebuiltOnlyWhenDirty)
{
    MakeScene();
    CullingScene& scene = GetCullingScene();
    scene.RebuildOcclusionIfDirty();
    ASSERT_EQ(scene.GetNode(2).renderer, behind);
    // Object 2 now names another renderer: nothing moves until the data is marked dirty.
    MeshRenderer* other = MakeRenderer("other", Vector3f(0, -3, 20));
    FlushRendererUpdates();
    m_Settings->m_PVSObjectsArray[2] = PPtr<BakedRendererClass>::FromInstanceID(other->GetInstanceID());
    scene.RebuildOcclusionIfDirty();
    EXPECT_EQ(scene.GetNode(2).renderer, behind);
    CameraCullOutput output;
    camera->Cull(output);
    EXPECT_EQ(scene.GetNode(2).renderer, behind);

    m_Settings->PostLoad(0);
    camera->Cull(output);
    EXPECT_EQ(scene.GetNode(2).renderer, other);
    EXPECT_EQ(other->GetSceneHandle(), 2);
    EXPECT_EQ(scene.GetNode(behind->GetSceneHandle()).renderer, behind);
    EXPECT_GE(behind->GetSceneHandle(), 3);

    // A baked object naming nothing live gets an empty node; dropping the data purges it.
    m_Settings->m_PVSObjectsArray[2] = PPtr<BakedRendererClass>();
    m_Settings->PostLoad(0);
    scene.RebuildOcclusionIfDirty();
    ASSERT_EQ(scene.GetStaticNodeCount(), 3);
    EXPECT_EQ(scene.GetNode(2).renderer, nullptr);
    EXPECT_EQ(scene.GetNodeCount(), 7); // six renderers and the empty slot
    m_Settings->SetOcclusionData(nullptr, 0);
    EXPECT_EQ(scene.GetTome(), nullptr);
    EXPECT_EQ(scene.GetOcclusionQuery(), nullptr);
    EXPECT_EQ(scene.GetNodeCount(), 6);
    scene.RebuildOcclusionIfDirty();
    EXPECT_EQ(scene.GetStaticNodeCount(), 0);
}

TEST_F(OcclusionCullingTest, GatesFollowTheListedPortals)
{
    wall = MakeRenderer("wall", Vector3f(0, 0, 5));
    m_Settings->m_PVSObjectsArray.PushBack(PPtr<BakedRendererClass>::FromInstanceID(wall->GetInstanceID()));
    FlushRendererUpdates();
    auto* portal = static_cast<OcclusionPortal*>(Object::Produce(OcclusionPortal::kClassID, 0, kMemBaseObject, 0));
    m_Settings->m_PVSPortalsArray.PushBack(PPtr<BakedPortalClass>::FromInstanceID(portal->GetInstanceID()));
    // Gate 0 names portal 0 (user numbers follow the objects); gate 1 names nothing.
    const std::vector<uint8_t> tome = TomeBytes({Baked(0, wall)}, {1, 7});
    m_Settings->SetOcclusionData(tome.data(), tome.size());
    m_Settings->PostLoad(0);
    CullingScene& scene = GetCullingScene();
    scene.RebuildOcclusionIfDirty();
    EXPECT_EQ(portal->GetGateIndex(), 0);
    EXPECT_TRUE(scene.IsPortalOpen(0)); // no game object: open
    EXPECT_FALSE(scene.IsPortalOpen(1));
    scene.SetPortalOpen(0, false);
    EXPECT_FALSE(scene.IsPortalOpen(0));
    DestroyObjectImmediate(portal);
}

TEST_F(OcclusionCullingTest, ADirectionalLightKeepsTheCastersThatShadeWhatTheCameraSees)
{
    MakeScene();
    // Out of the camera's view: one above the visible renderers, one far to the side.
    MeshRenderer* above = MakeRenderer("above", Vector3f(0, 20, 10));
    MeshRenderer* aside = MakeRenderer("aside", Vector3f(40, 20, 10));
    GameObject* lightObject = NewObject("sun", Vector3f(0, 30, 0));
    Light* light = Add<Light>(*lightObject);
    light->SetType(kShadowLightDirectional);
    lightObject->Activate();
    lightObject->GetTransformComponent()->SetLocalEulerAngles(Vector3f(90, 0, 0));
    ASSERT_LT(light->GetForwardDirection().y, -0.99f); // shining straight down
    FlushRendererUpdates();

    CameraCullOutput output;
    camera->Cull(output);
    ASSERT_EQ(output.shadowCulling.sceneCullParameters, &output.parameters);
    ShadowCullLists lists;
    CullShadowCastersForLight(*light, output.shadowCulling, false, lists);
    std::set<BaseRenderer*> casters;
    for (int kind = 0; kind < kCullListCount; ++kind)
        for (int k = 0; k < lists.output.visible[kind].size; ++k)
            casters.insert(lists.query.lists[kind].nodes[lists.output.visible[kind].indices[k]].renderer);
    EXPECT_TRUE(casters.count(above));
    EXPECT_FALSE(casters.count(aside));
    EXPECT_TRUE(casters.count(wall));
    EXPECT_TRUE(casters.count(dynamicBeside));

    // A camera without occlusion data culls the casters by the light's planes only.
    m_Settings->SetOcclusionData(nullptr, 0);
    CameraCullOutput plain;
    camera->Cull(plain);
    EXPECT_EQ(plain.parameters.useOcclusionCulling, 0);
    // Out of view, the two are culled; the rest are seen.
    EXPECT_EQ(Visible(plain), (std::set<BaseRenderer*>{wall, behind, beside, dynamicBehind, dynamicBeside}));
}

using ShadowCasterBufferTest = OcclusionCullingTest;

// More dynamic nodes than the stack room of the caster culling's index buffers holds:
// the casters found are the same as in a small scene.
TEST_F(ShadowCasterBufferTest, AManyNodeSceneKeepsTheSameCasters)
{
    MakeScene();
    for (int i = 0; i < 600; ++i)
        MakeRenderer("crowd", Vector3f(60.0f + static_cast<float>(i % 30), 20, 10.0f + static_cast<float>(i / 30)));
    MeshRenderer* above = MakeRenderer("above", Vector3f(0, 20, 10));
    MeshRenderer* aside = MakeRenderer("aside", Vector3f(40, 20, 10));
    GameObject* lightObject = NewObject("sun", Vector3f(0, 30, 0));
    Light* light = Add<Light>(*lightObject);
    light->SetType(kShadowLightDirectional);
    lightObject->Activate();
    lightObject->GetTransformComponent()->SetLocalEulerAngles(Vector3f(90, 0, 0));
    FlushRendererUpdates();
    ASSERT_GT(GetCullingScene().GetDynamicNodeCount(), 124 * 4);

    CameraCullOutput output;
    camera->Cull(output);
    ShadowCullLists lists;
    CullShadowCastersForLight(*light, output.shadowCulling, false, lists);
    std::set<BaseRenderer*> casters;
    for (int kind = 0; kind < kCullListCount; ++kind)
        for (int k = 0; k < lists.output.visible[kind].size; ++k)
            casters.insert(lists.query.lists[kind].nodes[lists.output.visible[kind].indices[k]].renderer);
    EXPECT_TRUE(casters.count(above));
    EXPECT_FALSE(casters.count(aside));
    EXPECT_TRUE(casters.count(wall));
    EXPECT_TRUE(casters.count(dynamicBeside));
}
} // namespace

// The kit's own rules, apart from the engine: data checks and the fall-back answer.
TEST(OcclusionKitTest, DataIsCheckedBeforeUse)
{
    const std::vector<uint8_t> good = TomeBytes({{0, 1, Vector3f(0, 0, 0), Vector3f(1, 1, 1)}}, {3});
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"long", good});
    cases.back().bytes.push_back(0);
    cases.push_back({"magic", good});
    cases.back().bytes[0] = 'X';
    cases.push_back({"count", good});
    cases.back().bytes[7] = 0x7F; // an object count far past the data and the limit
    cases.push_back({"inverted box", TomeBytes({{0, 0, Vector3f(1, 0, 0), Vector3f(0, 1, 1)}})});
    cases.push_back({"not finite", TomeBytes({{0, 0, Vector3f(0, 0, 0), Vector3f(1, 1, HUGE_VALF)}})});
    for (const Case& c : cases)
    {
        occlusion::Tome* tome = occlusion::LoadTome(c.bytes.data(), c.bytes.size());
        ASSERT_NE(tome, nullptr) << c.name;
        EXPECT_EQ(occlusion::GetTomeStatus(tome), occlusion::kTomeUnsupported) << c.name;
        EXPECT_EQ(occlusion::GetTomeObjectCount(tome), 0) << c.name;
        occlusion::ReleaseTome(tome);
    }
    occlusion::Tome* tome = occlusion::LoadTome(good.data(), good.size());
    ASSERT_EQ(occlusion::GetTomeStatus(tome), occlusion::kTomeValid);
    EXPECT_EQ(occlusion::GetTomeGateUserNumber(tome, 0), 3);
    EXPECT_EQ(occlusion::GetTomeObjectUserNumber(tome, 1), -1);

    alignas(16) static uint8_t buffer[4096];
    occlusion::Query* query = occlusion::CreateQuery(tome, buffer, sizeof buffer);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(occlusion::CreateQuery(tome, buffer, 8), nullptr);
    int storage[1] = {-1};
    occlusion::IndexList list{storage, 1, 0};
    occlusion::Camera camera;
    camera.worldToClip[0] = NAN;
    EXPECT_EQ(occlusion::QueryVisibility(query, 0, list, camera), occlusion::kQueryCannotAnswer);
    EXPECT_EQ(storage[0], -1);
    occlusion::DestroyQuery(query);
    occlusion::ReleaseTome(tome);
}

namespace
{
using GateStateBufferTest = OcclusionCullingTest;

// The gate states live in one bit vector attached to the occlusion query: rebuilt with
// the listed portals' states, changed bit by bit by the portals, dropped with the data.
TEST_F(GateStateBufferTest, TheQueryReadsTheGateBitsThePortalsSet)
{
    wall = MakeRenderer("wall", Vector3f(0, 0, 5));
    m_Settings->m_PVSObjectsArray.PushBack(PPtr<BakedRendererClass>::FromInstanceID(wall->GetInstanceID()));
    FlushRendererUpdates();
    auto* portal = static_cast<OcclusionPortal*>(Object::Produce(OcclusionPortal::kClassID, 0, kMemBaseObject, 0));
    m_Settings->m_PVSPortalsArray.PushBack(PPtr<BakedPortalClass>::FromInstanceID(portal->GetInstanceID()));
    // 33 gates (two words): gate 0 names the portal, gate 32 nothing.
    std::vector<uint32_t> gates(33, 99);
    gates[0] = 1;
    const std::vector<uint8_t> tome = TomeBytes({Baked(0, wall)}, gates);
    m_Settings->SetOcclusionData(tome.data(), tome.size());
    m_Settings->PostLoad(0);
    CullingScene& scene = GetCullingScene();
    scene.RebuildOcclusionIfDirty();
    ASSERT_NE(scene.GetOcclusionQuery(), nullptr);
    const uint32_t* bits = occlusion::GetAttachedGateStates(scene.GetOcclusionQuery());
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 1u) << "the portal's gate open, the others closed";
    EXPECT_EQ(bits[1], 0u);
    scene.SetPortalOpen(0, false);
    EXPECT_EQ(bits[0], 0u);
    scene.SetPortalOpen(32, true);
    EXPECT_EQ(bits[1], 1u);
    EXPECT_TRUE(scene.IsPortalOpen(32));
    scene.ClearOcclusionData();
    EXPECT_FALSE(scene.IsPortalOpen(32));
    DestroyObjectImmediate(portal);
}
}
