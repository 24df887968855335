#include "runtime/render/culling/CullingScene.h"

#include "runtime/render/BaseRenderer.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A renderer at a fixed box that remembers the handle the scene gives it.
class BoxRenderer : public BaseRenderer
{
public:
    explicit BoxRenderer(float x) : BaseRenderer(kRendererIntermediate), center(x, 0, 0) {}
    void Render(int, uint32_t) override {}
    void UpdateTransformInfo() override
    {
        ++updates;
        m_TransformInfo.worldAABB = AABB(center, Vector3f(1, 1, 1));
    }
    int GetLayer() const override { return layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Vanta::Material> GetMaterial(int) const override { return PPtr<Vanta::Material>(); }
    void SetSceneHandle(int value) override { handle = value; }

    Vector3f center;
    int layer = 3;
    int handle = -1;
    int updates = 0;
};

struct SceneWith
{
    CullingScene scene;
    std::vector<std::unique_ptr<BoxRenderer>> renderers;

    explicit SceneWith(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            renderers.push_back(std::make_unique<BoxRenderer>(static_cast<float>(i)));
            renderers.back()->handle = scene.AddRenderer(*renderers.back());
        }
    }
};

TEST(CullingSceneTest, NodesTakeTheRendererBoundsAndLayer)
{
    SceneWith s(2);
    EXPECT_EQ(s.renderers[1]->handle, 1);
    EXPECT_EQ(s.scene.GetNodeCount(), 2);
    EXPECT_EQ(s.scene.GetNode(1).layer, 3);
    EXPECT_EQ(s.scene.GetNode(1).pvsIndex, -1);
    EXPECT_EQ(s.scene.GetBounds(1).m_Center, Vector3f(1, 0, 0));
    // Adding while the scene is walked is refused.
    BoxRenderer late(9);
    s.scene.SetLocked(true);
    EXPECT_EQ(s.scene.AddRenderer(late), -1);
    s.scene.SetLocked(false);
    EXPECT_EQ(s.scene.GetNodeCount(), 2);
}

TEST(CullingSceneTest, RemovingANodeMovesTheLastIntoItsPlace)
{
    SceneWith s(5);
    EXPECT_EQ(s.scene.RemoveRenderer(3), s.renderers[3].get());
    EXPECT_EQ(s.scene.GetNodeCount(), 4);
    EXPECT_EQ(s.scene.GetNode(3).renderer, s.renderers[4].get());
    EXPECT_EQ(s.renderers[4]->handle, 3);
    EXPECT_EQ(s.scene.GetBounds(3).m_Center, Vector3f(4, 0, 0));
    // The last node goes without moving anything.
    EXPECT_EQ(s.scene.RemoveRenderer(3), s.renderers[4].get());
    EXPECT_EQ(s.scene.GetNodeCount(), 3);

    vanta::test::LogCapture log;
    EXPECT_EQ(s.scene.RemoveRenderer(3), nullptr);
    EXPECT_EQ(s.scene.RemoveRenderer(-1), nullptr);
    EXPECT_NE(log.ConsoleText().find("Invalid SceneHandle"), std::string::npos);
    EXPECT_EQ(s.scene.GetNodeCount(), 3);
}

TEST(CullingSceneTest, RemovalsDuringAWalkWaitAndRunHighestFirst)
{
    SceneWith s(5);
    s.scene.SetLocked(true);
    s.scene.RemoveRenderer(1);
    s.scene.RemoveRenderer(3);
    EXPECT_EQ(s.scene.GetNodeCount(), 5);
    EXPECT_EQ(s.scene.GetNode(1).removalPending, 1);
    EXPECT_EQ(s.scene.GetPendingRemovalCount(), 2);
    s.scene.SetLocked(false);
    s.scene.ApplyPendingRemovals();
    // 3 first (4 moves to 3), then 1 (the new last, 3, moves to 1).
    EXPECT_EQ(s.scene.GetNodeCount(), 3);
    EXPECT_EQ(s.scene.GetNode(1).renderer, s.renderers[4].get());
    EXPECT_EQ(s.renderers[4]->handle, 1);
    EXPECT_EQ(s.scene.GetNode(2).renderer, s.renderers[2].get());
    EXPECT_EQ(s.scene.GetPendingRemovalCount(), 0);
    EXPECT_EQ(s.scene.GetNode(1).removalPending, 0);
}

TEST(CullingSceneTest, DirtyBoundsAreRecomputedOnceAndFollowAMovedNode)
{
    SceneWith s(3);
    s.renderers[2]->center = Vector3f(7, 0, 0);
    s.renderers[2]->SetBoundsDirty();
    s.scene.SetBoundsDirty(2);
    s.scene.SetBoundsDirty(2);
    // The dirty node moves to handle 0; its queued bounds follow it.
    s.scene.RemoveRenderer(0);
    const int updatesBefore = s.renderers[2]->updates;
    s.scene.UpdateDirtyBounds();
    EXPECT_EQ(s.renderers[2]->updates, updatesBefore + 1);
    EXPECT_EQ(s.scene.GetBounds(0).m_Center, Vector3f(7, 0, 0));
    EXPECT_EQ(s.scene.GetNode(0).boundsDirty, 0);
    s.scene.UpdateDirtyBounds();
    EXPECT_EQ(s.renderers[2]->updates, updatesBefore + 1);
}
} // namespace
