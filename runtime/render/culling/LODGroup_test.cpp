#include "runtime/render/culling/LODGroup.h"

#include "runtime/render/RenderTestSupport.h"
#include "runtime/render/culling/LODGroupRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class LODGroupTest : public render_test::CameraFixture
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Groups)
            DestroyObjectNow(object);
        m_Groups.clear();
        CameraFixture::TearDown();
    }
    // A group outside any game object: its reference point and size are its own.
    LODGroup* MakeGroup(std::initializer_list<float> heights, float transition = 0.0f)
    {
        auto* group = static_cast<LODGroup*>(Object::Produce(LODGroup::kClassID, 0, kMemBaseObject, 0));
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
    std::vector<Object*> m_Groups;
};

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
        camera.orthographicSize = 0.5f;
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

TEST_F(LODGroupTest, RecordsKeepThresholdsAndTheLastMovesIntoARemovedSlot)
{
    LODGroupRegistry registry;
    LODGroup* a = MakeGroup({0.6f, 0.3f, 0.1f}, 0.1f);
    LODGroup* b = MakeGroup({0.5f});
    LODGroup* c = MakeGroup({0.25f});
    const int ia = registry.AddRecord(*a, Vector3f(1, 2, 3), 2.0f);
    registry.AddRecord(*b, Vector3f(0, 0, 0), 1.0f);
    const int ic = registry.AddRecord(*c, Vector3f(0, 0, 0), 1.0f);
    a->SetRecordIndex(ia);
    c->SetRecordIndex(ic);
    const LODGroupRecord& record = registry.GetRecord(ia);
    EXPECT_EQ(record.lodCount, 3);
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
    LODGroup* many = MakeGroup({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.05f});
    EXPECT_EQ(many->GetLODCount(), 8);
}

TEST_F(LODGroupTest, AppliedQualityLevelsSetTheBiasAndHighestSkippedLevel)
{
    LODGroupRegistry& registry = GetLODGroupRegistry();
    const float savedBias = registry.GetLODBias();
    const int savedLevel = registry.GetMaximumLODLevel();
    ApplyQualityLODSettings(0.7f, 2);
    EXPECT_FLOAT_EQ(registry.GetLODBias(), 0.7f);
    EXPECT_EQ(registry.GetMaximumLODLevel(), 2);
    registry.SetLODBias(savedBias);
    registry.SetMaximumLODLevel(savedLevel);
}
} // namespace
