/*
 * Checks the LOD choice at two levels. The first tests fill registries of their own with loose
 * groups and call the registry directly; the later ones put groups and renderers into game objects
 * and watch the engine's registry and the culling nodes change on activation, deactivation,
 * scaling and destruction. The engine's registry is shared between tests, so those tests compare
 * against a count or index read at run time and put changed settings back.
 */
#include "runtime/render/culling/LODGroup.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/render/RenderTestSupport.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/culling/CullingScene.h"
#include "tests/support/LogCapture.h"
#include "runtime/render/culling/LODGroupRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A renderer with a unit box, answering a renderer class id without a class of its own
// in this build.
class LodBoxRenderer final : public Renderer
{
public:
    explicit LodBoxRenderer(MemoryLabel label) : Renderer(kRendererParticle, label, 0) {}
    int GetClassID() const override { return 26; }
    void Render(int, const VertexChannelMap&) override {}
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)); }

    // Builds the renderer by hand in object memory. The instance ID has to be assigned before use,
    // because MakeGroupObject refers to renderers by that ID.
    static LodBoxRenderer* Create()
    {
        void* memory = AllocateForObject(sizeof(LodBoxRenderer), kMemBaseObject, 16);
        auto* renderer = ::new (memory) LodBoxRenderer(kMemBaseObject);
        Object::AssignNewInstanceID(renderer);
        return renderer;
    }
};

// Loose groups are kept in m_Groups and destroyed here. Game objects are handed to the base
// fixture's m_Objects by instance ID, not by pointer, and a test may destroy one of them itself.
class LODGroupTest : public render_test::CameraFixture
{
protected:
    void TearDown() override
    {
        // The loose groups go before the base fixture is taken down.
        for (Object* object : m_Groups)
            DestroyObjectNow(object);
        m_Groups.clear();
        CameraFixture::TearDown();
    }
    // A group outside any game object: its reference point and size are its own.
    LODGroup* MakeGroup(std::initializer_list<float> heights, float transition = 0.0f)
    {
        auto* group = static_cast<LODGroup*>(Object::Produce(LODGroup::kClassID, 0, kMemBaseObject, 0));
        // Reset comes first because it sets the size to 1 and empties the levels; the heights and
        // the transition are then set over those defaults.
        group->Reset();
        std::vector<LOD> lods;
        for (float height : heights)
        {
            LOD lod;
            lod.screenRelativeHeight = height;
            lods.push_back(lod);
        }
        group->SetLODs(lods);
        group->SetScreenRelativeTransitionHeight(transition);
        m_Groups.push_back(group);
        return group;
    }
    // A renderer in a new active game object.
    LodBoxRenderer* MakeRenderer(const char* name)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        LodBoxRenderer* renderer = LodBoxRenderer::Create();
        gameObject->AddComponentInternal(renderer);
        gameObject->Activate();
        // The flush comes before the return so that a test can look up the renderer's scene node
        // at once.
        FlushRendererUpdates();
        return renderer;
    }
    // A group in a new game object with the levels' renderers, activated unless asked.
    LODGroup* MakeGroupObject(const char* name, const std::vector<std::vector<Object*>>& levels, bool enabled = true,
                              bool active = true)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        auto* group = static_cast<LODGroup*>(Object::Produce(LODGroup::kClassID, 0, kMemBaseObject, 0));
        group->Reset();
        std::vector<LOD> lods;
        float height = 0.6f;
        for (const std::vector<Object*>& level : levels)
        {
            LOD lod;
            lod.screenRelativeHeight = height;
            // Heights halve from level to level: 0.6, 0.3, 0.15 and so on, giving thresholds
            // 1.667, 3.333 and 6.667 at size 1.
            height *= 0.5f;
            // The reference is made from the instance ID alone, so a test can also list an object
            // that is not a renderer.
            for (Object* renderer : level)
                lod.renderers.push_back(LODRenderer{PPtr<Renderer>::FromInstanceID(renderer->GetInstanceID())});
            lods.push_back(lod);
        }
        group->SetLODs(lods);
        // SetEnabled only stores the flag, so it has to be set, like the levels, before activation
        // registers the group.
        group->SetEnabled(enabled);
        gameObject->AddComponentInternal(group);
        if (active)
            gameObject->Activate();
        return group;
    }
    // Looks the node up by the renderer's scene handle on each call, so every check reads the node
    // as it is then. The renderer must already be in the scene.
    static const CullNode& NodeOf(const Renderer& renderer)
    {
        return GetCullingScene().GetNode(renderer.GetSceneHandle());
    }

    std::vector<Object*> m_Groups;
};

// Feeds one group at the origin through a registry of its own per case. The camera looks from
// distance d, and k times d is compared with the thresholds: distance 5 gives 5.77, past 3.333 but
// under 10, so level 2 and mask 0b100. Distance 10 gives 11.55, beyond the last threshold. Bias 2
// halves 5.77 to 2.89, which brings level 1 back.
TEST_F(LODGroupTest, MasksFollowDistanceBiasAndTheHighestSkippedLevel)
{
    struct Case
    {
        const char* name;
        std::initializer_list<float> heights;
        float transition;
        float distance;
        float lodBias;
        int maximumLODLevel;
        bool orthographic;
        uint8_t mask;
        float fade; // < 0: strictly between 0 and 1
    };
    // k = 2 tan 30° ≈ 1.1547; thresholds 1.667, 3.333 and 10 for size 1.
    const Case cases[] = {
        {"distance 1", {0.6f, 0.3f, 0.1f}, 0, 1, 1, 0, false, 0b001, 1},
        {"distance 5", {0.6f, 0.3f, 0.1f}, 0, 5, 1, 0, false, 0b100, 1},
        {"distance 10 culled", {0.6f, 0.3f, 0.1f}, 0, 10, 1, 0, false, 0, 0},
        {"bias 2 at distance 5", {0.6f, 0.3f, 0.1f}, 0, 5, 2, 0, false, 0b010, 1},
        {"maximum level 1", {0.6f, 0.3f, 0.1f}, 0, 1, 1, 1, false, 0b010, 1},
        {"maximum level 1, only level 0", {0.6f}, 0, 1, 1, 1, false, 0, 0},
        {"maximum level beyond the levels", {0.6f, 0.3f, 0.1f}, 0, 1, 1, 40, false, 0, 0},
        {"cross-fade near the level 0 threshold", {0.6f, 0.3f, 0.1f}, 0.1f, 1.5f / 1.1547005f, 1, 0, false, 0b011, -1},
        {"outside the fade band", {0.6f, 0.3f, 0.1f}, 0.1f, 1, 1, 0, false, 0b001, 1},
        {"no levels", {}, 0, 1, 1, 0, false, 0, 0},
        {"eight levels, the last", {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f}, 0, 4, 1, 0, false, 0b10000000, 1},
        {"orthographic size 0.5", {0.6f, 0.3f, 0.1f}, 0, 0, 1, 0, true, 0b001, 1},
        {"orthographic size 0.5, maximum level 2", {0.6f, 0.3f, 0.1f}, 0, 0, 1, 2, true, 0b100, 1},
    };
    // The cross-fade case puts the scaled distance at 1.5. The band is 1 / 0.5 - 1 / 0.6 = 0.333
    // and the gap to the threshold is 1.667 - 1.5 = 0.167, so the fade is 0.5 and levels 0 and 1
    // are both set. At distance 1 the gap is 0.512, wider than the band, so level 0 stands alone
    // with fade 1.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LODGroupRegistry registry;
        LODGroup* group = MakeGroup(c.heights, c.transition);
        const int index = registry.AddRecord(*group, Vector3f(0, 0, 0), 1.0f);
        ASSERT_EQ(index, 1);
        registry.SetLODBias(c.lodBias);
        registry.SetMaximumLODLevel(c.maximumLODLevel);
        CameraLODParameters camera;
        camera.position = Vector3f(0, 0, -c.distance);
        camera.fieldOfView = 60.0f;
        camera.orthographic = c.orthographic;
        // With size 0.5 and bias 1, k is 1, below the 1.667 of level 0. Perspective cases ignore
        // this value.
        camera.orthographicSize = 0.5f;
        // The buffers start at 9, so an entry that is not written shows up. Three entries cover
        // the reserved record, the group's record and one place past the end.
        uint8_t masks[3] = {9, 9, 9};
        float fades[3] = {9, 9, 9};
        registry.ComputeLODMasks(camera, masks, fades, 3);
        EXPECT_EQ(masks[0], 0);   // the reserved record
        EXPECT_EQ(masks[2], 0);   // beyond the records
        EXPECT_EQ(masks[1], c.mask);
        if (c.fade < 0)
        {
            EXPECT_GT(fades[1], 0.0f);
            EXPECT_LT(fades[1], 1.0f);
            EXPECT_NEAR(fades[1], 0.5f, 1e-3f);
        }
        else
            EXPECT_FLOAT_EQ(fades[1], c.fade);
    }
}

// Uses four records: the reserved one, then a, b and c at 1 to 3. Removing a moves c from 3 to 1
// and leaves b at 2, so order among groups is not kept.
TEST_F(LODGroupTest, RecordsKeepThresholdsAndTheLastMovesIntoARemovedSlot)
{
    LODGroupRegistry registry;
    LODGroup* a = MakeGroup({0.6f, 0.3f, 0.1f}, 0.1f);
    LODGroup* b = MakeGroup({0.5f});
    LODGroup* c = MakeGroup({0.25f});
    const int ia = registry.AddRecord(*a, Vector3f(1, 2, 3), 2.0f);
    registry.AddRecord(*b, Vector3f(0, 0, 0), 1.0f);
    const int ic = registry.AddRecord(*c, Vector3f(0, 0, 0), 1.0f);
    // AddRecord does not write the index into the group, and RemoveRecord finds the record through
    // it, so the test stores it by hand. Only a, which is removed, and c, which is moved, need it
    // here.
    a->SetRecordIndex(ia);
    c->SetRecordIndex(ic);
    // Taken after the last AddRecord and read before the removal: later appends may move the
    // storage, and after RemoveRecord this slot describes c.
    const LODGroupRecord& record = registry.GetRecord(ia);
    EXPECT_EQ(record.lodCount, 3);
    // Size 2 over height 0.1 gives 20, and its square is the 400 expected below. The band is 4 -
    // 3.333 = 0.667.
    EXPECT_FLOAT_EQ(record.thresholds[2], 20.0f);
    EXPECT_FLOAT_EQ(record.maxDistanceSq, 400.0f);
    EXPECT_NEAR(record.fadeRange, 2.0f / 0.5f - 2.0f / 0.6f, 1e-5f);
    EXPECT_EQ(record.worldReferencePoint, Vector3f(1, 2, 3));

    registry.RemoveRecord(*a);
    EXPECT_EQ(a->GetRecordIndex(), -1);
    EXPECT_EQ(registry.GetRecordCount(), 3);
    EXPECT_EQ(registry.GetRecord(1).group, c);
    EXPECT_EQ(c->GetRecordIndex(), 1);
    // Removing a group without a record of its own changes no record.
    registry.RemoveRecord(*a);
    EXPECT_EQ(registry.GetRecordCount(), 3);
}

// After the release a still holds index 1 while the count is 0, so the range checks turn each call
// with that index into a no-op. RemoveRecord still sets the group's index to -1.
TEST_F(LODGroupTest, ReleasedStorageStillReservesRecordZero)
{
    LODGroupRegistry registry;
    LODGroup* a = MakeGroup({0.5f});
    LODGroup* b = MakeGroup({0.25f});
    a->SetRecordIndex(registry.AddRecord(*a, Vector3f(0, 0, 0), 1.0f));
    registry.ReleaseStorage();
    EXPECT_EQ(registry.GetRecordCount(), 0);
    // A group left with a stale index changes nothing.
    registry.UpdateRecord(a->GetRecordIndex(), *a, Vector3f(0, 0, 0), 1.0f);
    registry.SetWorldReferencePoint(a->GetRecordIndex(), Vector3f(1, 1, 1));
    registry.RemoveRecord(*a);
    EXPECT_EQ(a->GetRecordIndex(), -1);
    EXPECT_EQ(registry.GetRecordCount(), 0);
    // The next group gets record 1 again, never the reserved one.
    EXPECT_EQ(registry.AddRecord(*b, Vector3f(0, 0, 0), 1.0f), 1);
    // One AddRecord on empty storage appends two records, the reserved one and b's.
    EXPECT_EQ(registry.GetRecordCount(), 2);
    EXPECT_EQ(registry.GetRecord(0).group, nullptr);
    EXPECT_EQ(registry.GetRecord(1).group, b);
}

TEST_F(LODGroupTest, ResetLevelsAndTheEightLevelLimit)
{
    auto* group = static_cast<LODGroup*>(Object::Produce(LODGroup::kClassID, 0, kMemBaseObject, 0));
    m_Groups.push_back(group);
    group->Reset();
    group->ResetWithContext();
    ASSERT_EQ(group->GetLODCount(), 3);
    EXPECT_FLOAT_EQ(group->GetScreenRelativeHeight(0), 0.6f);
    EXPECT_FLOAT_EQ(group->GetScreenRelativeHeight(1), 0.3f);
    EXPECT_FLOAT_EQ(group->GetScreenRelativeHeight(2), 0.1f);
    EXPECT_TRUE(group->GetEnabled());
    EXPECT_FLOAT_EQ(group->GetSize(), 1.0f);
    // Ten heights go in and the last two, 0.1 and 0.05, are dropped.
    LODGroup* many = MakeGroup({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.05f});
    EXPECT_EQ(many->GetLODCount(), 8);
}

// Follows a renderer's node through a claim, a rival claim and the release. The near renderer is
// listed in levels 0 and 1 and gets both bits; the far one is only in level 1.
TEST_F(LODGroupTest, GroupsClaimRenderersAndWriteTheirNodes)
{
    LodBoxRenderer* near = MakeRenderer("near");
    LodBoxRenderer* far = MakeRenderer("far");
    ASSERT_GE(near->GetSceneHandle(), 0);
    LODGroup* first = MakeGroupObject("first", {{near}, {near, far}});
    ASSERT_GT(first->GetRecordIndex(), 0);
    EXPECT_EQ(near->GetLODGroup(), first);
    EXPECT_EQ(NodeOf(*near).lodGroup, first->GetRecordIndex());
    EXPECT_EQ(NodeOf(*near).lodMask, 0b11u);
    EXPECT_EQ(NodeOf(*far).lodMask, 0b10u);
    // A renderer listed in two levels is claimed once, so three entries give two claims.
    EXPECT_EQ(first->GetClaimedRendererCount(), 2);

    // A second group listing the same renderer warns; the first keeps it.
    {
        vanta::test::LogCapture log;
        // The capture has to be open before this call, because activation inside it registers the
        // group and logs the warning. The newcomer is named first and the present owner second.
        LODGroup* second = MakeGroupObject("second", {{near}});
        EXPECT_NE(log.ConsoleText().find("Renderer 'near' is registered with more than one LODGroup ('second' and "
                                         "'first')."),
                  std::string::npos);
        EXPECT_EQ(near->GetLODGroup(), first);
        EXPECT_EQ(NodeOf(*near).lodGroup, first->GetRecordIndex());
        EXPECT_EQ(second->GetClaimedRendererCount(), 0);
    }

    // The renderer's own refresh asks the group.
    int index = -1;
    // Both outputs start at values that the expected answer differs from, so a call that left them
    // alone would fail.
    uint32_t mask = 0;
    first->GetRendererLODInfo(*far, index, mask);
    EXPECT_EQ(index, first->GetRecordIndex());
    EXPECT_EQ(mask, 0b10u);

    // Deactivating the group gives the renderers back.
    first->GetGameObject().Deactivate(0);
    EXPECT_EQ(first->GetRecordIndex(), -1);
    EXPECT_EQ(near->GetLODGroup(), nullptr);
    // A released node holds group 0 and mask 0. A disabled group's renderer also has group 0 but
    // keeps a nonzero mask, as the next test shows.
    EXPECT_EQ(NodeOf(*near).lodGroup, 0);
    EXPECT_EQ(NodeOf(*near).lodMask, 0u);
}

// A disabled group still owns its renderers, so they stay hidden and do not fall back to being
// drawn without LOD. Level 0 is empty here, which makes the mask 0b10 and not 0b01.
TEST_F(LODGroupTest, ADisabledGroupClaimsItsRenderersUnderTheReservedRecord)
{
    LodBoxRenderer* renderer = MakeRenderer("hidden");
    LODGroup* group = MakeGroupObject("disabled", {{}, {renderer}}, false);
    EXPECT_EQ(group->GetRecordIndex(), 0);
    EXPECT_EQ(renderer->GetLODGroup(), group);
    EXPECT_EQ(NodeOf(*renderer).lodGroup, 0);
    EXPECT_EQ(NodeOf(*renderer).lodMask, 0b10u);
    // Record 0 selects nothing, so the renderer is never drawn.
    const uint8_t masks[] = {0};
    // One mask byte is enough, since the node refers to record 0.
    SceneCullingQuery query;
    query.lodMasks = masks;
    query.lodMaskCount = 1;
    EXPECT_FALSE(IsNodeVisible(NodeOf(*renderer), AABB(), query));
}

TEST_F(LODGroupTest, RemovingARecordMovesTheLastGroupAndRewritesItsNodes)
{
    LODGroupRegistry& registry = GetLODGroupRegistry();
    // Other groups may already be in the engine's registry, so counts are checked relative to this
    // one.
    const int before = registry.GetRecordCount();
    LodBoxRenderer* a = MakeRenderer("a");
    LodBoxRenderer* b = MakeRenderer("b");
    LODGroup* first = MakeGroupObject("first", {{a}});
    LODGroup* last = MakeGroupObject("last", {{b}});
    const int firstIndex = first->GetRecordIndex();
    EXPECT_EQ(last->GetRecordIndex(), firstIndex + 1);
    EXPECT_EQ(registry.GetRecordCount(), before + 2);
    // Deactivation removes the first record, and the last one takes its slot. The registry tells
    // that group its new index, and the group rewrites the node of b.
    first->GetGameObject().Deactivate(0);
    EXPECT_EQ(last->GetRecordIndex(), firstIndex);
    EXPECT_EQ(registry.GetRecord(firstIndex).group, last);
    EXPECT_EQ(NodeOf(*b).lodGroup, firstIndex);
    EXPECT_EQ(registry.GetRecordCount(), before + 1);
    // A destroyed renderer leaves the group's claimed list.
    DestroyObjectImmediate(&b->GetGameObject());
    EXPECT_EQ(last->GetClaimedRendererCount(), 0);
    last->GetGameObject().Deactivate(0);
    EXPECT_EQ(registry.GetRecordCount(), before);
}

// Scaling changes both the thresholds and the reference point, while a plain move changes only the
// point. Empty levels are enough, because the thresholds come from the heights alone.
TEST_F(LODGroupTest, ScaleRebuildsTheRecordAndMovesOnlyTheReferencePoint)
{
    LODGroup* group = MakeGroupObject("scaled", {{}, {}});
    // The setter only stores the point. The record picks it up at the next transform change, which
    // is the scaling below.
    group->SetLocalReferencePoint(Vector3f(0, 0, 1));
    Transform* transform = group->GetGameObject().GetTransformComponent();
    const int index = group->GetRecordIndex();
    ASSERT_GT(index, 0);
    const LODGroupRegistry& registry = GetLODGroupRegistry();
    EXPECT_NEAR(registry.GetRecord(index).thresholds[0], 1.0f / 0.6f, 1e-5f);
    // The size follows the largest axis by absolute value, here 3, so the thresholds become 3 /
    // 0.6 = 5 and 3 / 0.3 = 10. The reference point's z is scaled by its own axis: 1 * 2 = 2.
    transform->SetLocalScale(Vector3f(1, -3, 2));
    EXPECT_NEAR(registry.GetRecord(index).thresholds[0], 3.0f / 0.6f, 1e-5f);
    EXPECT_NEAR(registry.GetRecord(index).thresholds[1], 3.0f / 0.3f, 1e-4f);
    EXPECT_NEAR(registry.GetRecord(index).worldReferencePoint.z, 2.0f, 1e-5f);
    transform->SetPosition(Vector3f(5, 0, 0));
    EXPECT_NEAR(registry.GetRecord(index).worldReferencePoint.x, 5.0f, 1e-5f);
    EXPECT_NEAR(registry.GetRecord(index).thresholds[0], 3.0f / 0.6f, 1e-5f);
}

TEST_F(LODGroupTest, ReferencesToOtherObjectsAreSkipped)
{
    LodBoxRenderer* renderer = MakeRenderer("real");
    GameObject* plain = objects_test::NewGameObjectWithTransform("plain");
    m_Objects.push_back(plain->GetInstanceID());
    // Level 0 lists a game object and a transform. Both are passed over, but the level keeps its
    // place, so the real renderer still gets bit 1.
    LODGroup* group = MakeGroupObject("mixed", {{plain, plain->GetTransformComponent()}, {renderer}});
    EXPECT_EQ(group->GetClaimedRendererCount(), 1);
    EXPECT_EQ(NodeOf(*renderer).lodMask, 0b10u);
}

TEST_F(LODGroupTest, AppliedQualityLevelsSetTheBiasAndHighestSkippedLevel)
{
    LODGroupRegistry& registry = GetLODGroupRegistry();
    // The settings are saved and put back because later tests share this registry. The checks
    // between are EXPECT, not ASSERT, so a failure does not skip the restoring lines.
    const float savedBias = registry.GetLODBias();
    const int savedLevel = registry.GetMaximumLODLevel();
    ApplyQualityLODSettings(0.7f, 2);
    EXPECT_FLOAT_EQ(registry.GetLODBias(), 0.7f);
    EXPECT_EQ(registry.GetMaximumLODLevel(), 2);
    registry.SetLODBias(savedBias);
    registry.SetMaximumLODLevel(savedLevel);
}
} // namespace
