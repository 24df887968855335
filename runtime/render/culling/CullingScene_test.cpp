/*
 * Exercises CullingScene, an array of renderer nodes and bounds that cameras cull, through small
 * fake renderers that count the calls they get. Handles are array indices, so several tests follow
 * a node that moves when another is removed: its handle, bounds, queued work and visibility state
 * have to move with it. While the scene is locked, adding is refused and removing is queued.
 * Frames are played by hand as ApplyPendingVisibilityReset, MarkVisible, EndOfFrame, in that
 * order. The last three tests leave the scene out and hand CullNodeLists plain arrays of boxes and
 * nodes.
 */
#include "runtime/render/culling/CullingScene.h"

#include "runtime/render/BaseRenderer.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
// A renderer at a fixed box that remembers the handle the scene gives it.
class BoxRenderer : public BaseRenderer
{
public:
    explicit BoxRenderer(float x) : BaseRenderer(kRendererIntermediate), center(x, 0, 0) {}
    void Render(int, const VertexChannelMap&) override {}
    void UpdateTransformInfo() override
    {
        // The count lets a test tell a recomputed box from one that merely holds the right value.
        ++updates;
        m_TransformInfo.worldAABB = AABB(center, Vector3f(1, 1, 1));
    }
    int GetLayer() const override { return layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Vanta::Material> GetMaterial(int) const override { return PPtr<Vanta::Material>(); }
    // The scene calls this when it moves the node to another index; the first handle comes from
    // the return value of AddRenderer and is stored by SceneWith.
    void SetSceneHandle(int value) override { handle = value; }
    void RendererBecameVisible() override
    {
        BaseRenderer::RendererBecameVisible();
        ++becameVisible;
        // Runs last, with the counters already updated, and still inside the scene's walk over the
        // visible nodes, so a callback that changes the scene meets its lock.
        if (onVisible)
            onVisible(*this);
    }
    void RendererBecameInvisible() override
    {
        BaseRenderer::RendererBecameInvisible();
        ++becameInvisible;
        lastInvisibleFrame = frame;
    }

    Vector3f center;
    int layer = 3;
    int handle = -1;
    int updates = 0;
    int becameVisible = 0;
    int becameInvisible = 0;
    // The test writes the current frame number here, and RendererBecameInvisible copies it to
    // record when the notification came.
    int frame = 0;
    int lastInvisibleFrame = 0;
    std::function<void(BoxRenderer&)> onVisible;
};

struct SceneWith
{
    CullingScene scene;
    // Each renderer has its own allocation, so its address stays the same while the vector grows;
    // the scene's nodes refer to the renderers by pointer.
    std::vector<std::unique_ptr<BoxRenderer>> renderers;

    explicit SceneWith(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            renderers.push_back(std::make_unique<BoxRenderer>(static_cast<float>(i)));
            // Nodes are appended, so renderer i starts at handle i with its centre at x = i. The
            // tests rely on this to tell which node ended up where.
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
    // Handles 0 to 4 exist. Removing 3 copies node 4 and its bounds into slot 3 and tells that
    // renderer its new handle, which keeps the array dense without shifting the others.
    SceneWith s(5);
    EXPECT_EQ(s.scene.RemoveRenderer(3), s.renderers[3].get());
    EXPECT_EQ(s.scene.GetNodeCount(), 4);
    EXPECT_EQ(s.scene.GetNode(3).renderer, s.renderers[4].get());
    EXPECT_EQ(s.renderers[4]->handle, 3);
    EXPECT_EQ(s.scene.GetBounds(3).m_Center, Vector3f(4, 0, 0));
    // The last node goes without moving anything.
    EXPECT_EQ(s.scene.RemoveRenderer(3), s.renderers[4].get());
    EXPECT_EQ(s.scene.GetNodeCount(), 3);

    // Three nodes are left, so handle 3 is now one past the end and -1 is below the start. Both
    // return null and leave the count alone.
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
    // While locked, a removal only flags the node and queues its handle, so the indices held by
    // whoever walks the scene stay valid.
    EXPECT_EQ(s.scene.GetNodeCount(), 5);
    EXPECT_EQ(s.scene.GetNode(1).removalPending, 1);
    EXPECT_EQ(s.scene.GetPendingRemovalCount(), 2);
    s.scene.SetLocked(false);
    // Highest first matters when the last node is itself pending: with 1 and 4 queued out of five,
    // removing 1 first would move node 4 to 1, and handle 4 would no longer exist. Going down, the
    // node that fills a gap is one that stays.
    s.scene.ApplyPendingRemovals();
    // 3 first (4 moves to 3), then 1 (the new last, 3, moves to 1).
    EXPECT_EQ(s.scene.GetNodeCount(), 3);
    EXPECT_EQ(s.scene.GetNode(1).renderer, s.renderers[4].get());
    EXPECT_EQ(s.renderers[4]->handle, 1);
    EXPECT_EQ(s.scene.GetNode(2).renderer, s.renderers[2].get());
    EXPECT_EQ(s.scene.GetPendingRemovalCount(), 0);
    // The flag belongs to the node, not the slot: slot 1 was flagged, but the node that moved in
    // was not.
    EXPECT_EQ(s.scene.GetNode(1).removalPending, 0);
}

TEST(CullingSceneTest, DirtyBoundsAreRecomputedOnceAndFollowAMovedNode)
{
    SceneWith s(3);
    s.renderers[2]->center = Vector3f(7, 0, 0);
    // The renderer's own cached box and the scene's queue are marked separately. The second scene
    // call for the same handle must not lead to a second update.
    s.renderers[2]->SetBoundsDirty();
    s.scene.SetBoundsDirty(2);
    s.scene.SetBoundsDirty(2);
    // The dirty node moves to handle 0; its queued bounds follow it.
    s.scene.RemoveRenderer(0);
    // Taken after the removal, so that updates made while adding or moving nodes do not count.
    const int updatesBefore = s.renderers[2]->updates;
    s.scene.UpdateDirtyBounds();
    EXPECT_EQ(s.renderers[2]->updates, updatesBefore + 1);
    EXPECT_EQ(s.scene.GetBounds(0).m_Center, Vector3f(7, 0, 0));
    EXPECT_EQ(s.scene.GetNode(0).boundsDirty, 0);
    // The queue was emptied by the first call, so the count stays where it was.
    s.scene.UpdateDirtyBounds();
    EXPECT_EQ(s.renderers[2]->updates, updatesBefore + 1);
}

// Frames of the loop: the reset early in the frame, the cameras that saw the renderer,
// the end of the frame.
TEST(CullingSceneTest, VisibilityNotificationsFollowTheFrames)
{
    struct Case
    {
        const char* name;
        std::vector<int> seenInFrames; // frames 1..5; a frame listed twice has two cameras seeing it
        int becameVisible;
        int becameInvisible;
        int lastInvisibleFrame;
    };
    // The invisible notification comes in the reset two frames after the last sighting, since one
    // whole frame has to pass unseen. Seen in frame 1 only: frame 2 starts with it seen in the
    // previous frame, frame 2 passes without it, and the reset of frame 3 tells it. With frames 1
    // and 3, that reset runs before the camera of frame 3, so the renderer hears invisible and
    // then visible again, and the second invisible comes in frame 5.
    const Case cases[] = {
        {"frames 1 and 2", {1, 2}, 1, 1, 4},
        {"frame 1 only", {1}, 1, 1, 3},
        {"two cameras in frame 1", {1, 1}, 1, 1, 3},
        {"frames 1 and 3", {1, 3}, 2, 2, 5},
        {"never", {}, 0, 0, 0},
        {"every frame", {1, 2, 3, 4, 5}, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneWith s(2);
        BoxRenderer& watched = *s.renderers[1];
        int told = 0;
        for (int frame = 1; frame <= 5; ++frame)
        {
            // Set before the reset, because the invisible notification is sent from within it and
            // reads this number.
            watched.frame = frame;
            // Works once per frame; EndOfFrame makes the next one due. If each camera's call aged
            // the state, a node seen in the previous frame would be told it is invisible a frame
            // early.
            s.scene.ApplyPendingVisibilityReset();
            // The cameras of the frame ask again: nothing more happens.
            s.scene.ApplyPendingVisibilityReset();
            for (int seen : c.seenInFrames)
                if (seen == frame)
                {
                    const int dynamic[] = {1};
                    // MarkVisible returns how many renderers it told, not how many it was given,
                    // so the second camera in frame 1 adds 0 and the sum matches becameVisible.
                    told += s.scene.MarkVisible(nullptr, 0, dynamic, 1);
                }
            s.scene.EndOfFrame();
        }
        EXPECT_EQ(watched.becameVisible, c.becameVisible);
        EXPECT_EQ(told, c.becameVisible);
        EXPECT_EQ(watched.becameInvisible, c.becameInvisible);
        EXPECT_EQ(watched.lastInvisibleFrame, c.lastInvisibleFrame);
        // The renderer that no list names is the control: marking its neighbour must not reach it.
        EXPECT_EQ(s.renderers[0]->becameVisible, 0);
    }
}

TEST(CullingSceneTest, ARemovalFromABecameVisibleNotificationWaitsForTheUnlock)
{
    SceneWith s(3);
    CullingScene& scene = s.scene;
    // The renderer removes itself by its current handle from inside MarkVisible. The node count is
    // checked right there, since the removal must still be waiting.
    s.renderers[0]->onVisible = [&scene](BoxRenderer& self) {
        scene.RemoveRenderer(self.handle);
        EXPECT_EQ(scene.GetNodeCount(), 3);
    };
    const int dynamic[] = {0, 1, 2};
    scene.ApplyPendingVisibilityReset();
    EXPECT_EQ(scene.MarkVisible(nullptr, 0, dynamic, 3), 3);
    // Every renderer heard it, none was skipped by a node moving under the walk.
    for (auto& renderer : s.renderers)
        EXPECT_EQ(renderer->becameVisible, 1);
    // MarkVisible takes the lock and releases it by itself, but leaves the queued removal for
    // ApplyPendingRemovals.
    EXPECT_FALSE(scene.IsLocked());
    EXPECT_EQ(scene.GetPendingRemovalCount(), 1);
    EXPECT_EQ(scene.GetNode(0).removalPending, 1);
    scene.ApplyPendingRemovals();
    EXPECT_EQ(scene.GetNodeCount(), 2);
    EXPECT_EQ(scene.GetNode(0).renderer, s.renderers[2].get());
    EXPECT_EQ(s.renderers[2]->handle, 0);
    // The moved node keeps its byte: another camera of the frame seeing it sends no
    // second notification, and one that does not see it sends none either.
    EXPECT_EQ(scene.MarkVisible(nullptr, 0, dynamic, 2), 0);
    EXPECT_EQ(s.renderers[2]->becameVisible, 1);
    scene.EndOfFrame();
    scene.ApplyPendingVisibilityReset();
    // Passes the single index 1, so the moved node at 0 was seen in the previous frame only. That
    // state alone must not count as becoming visible.
    scene.MarkVisible(nullptr, 0, dynamic + 1, 1);
    EXPECT_EQ(s.renderers[2]->becameVisible, 1);
}

TEST(CullingSceneTest, ANodeMovedAfterItsFrameIsNotToldItBecameVisible)
{
    SceneWith s(3);
    const int last[] = {2};
    s.scene.ApplyPendingVisibilityReset();
    s.scene.MarkVisible(nullptr, 0, last, 1);
    s.scene.EndOfFrame();
    s.scene.ApplyPendingVisibilityReset(); // node 2: seen in the previous frame only
    s.scene.RemoveRenderer(0);             // node 2 moves to 0
    const int other[] = {1};
    // Only node 1 is seen in this frame; the node now at 0 keeps its state from the previous frame
    // and must not be told again.
    s.scene.MarkVisible(nullptr, 0, other, 1);
    EXPECT_EQ(s.renderers[2]->becameVisible, 1);
    s.scene.EndOfFrame();
    s.scene.ApplyPendingVisibilityReset();
    // Having gone a whole frame unseen, the moved node gets its one invisible notification under
    // its new handle.
    EXPECT_EQ(s.renderers[2]->becameInvisible, 1);
}

TEST(CullingSceneTest, VisibilityIndicesOutsideTheSceneAreIgnored)
{
    SceneWith s(2);
    // With two nodes, -1, 2 and 7 are out of range and 1 is the last valid index. The same array
    // is passed as both lists, so node 1 is named twice and still told once.
    const int dynamic[] = {-1, 2, 7, 1};
    s.scene.MarkVisible(dynamic, 4, dynamic, 4);
    EXPECT_EQ(s.renderers[0]->becameVisible, 0);
    EXPECT_EQ(s.renderers[1]->becameVisible, 1);
}

TEST(CullingSceneTest, IntermediateRenderersAreDestroyedAtTheEndOfTheFrame)
{
    struct Counted : BoxRenderer
    {
        explicit Counted(int& destroyed) : BoxRenderer(0), destroyed(destroyed) {}
        ~Counted() override { ++destroyed; }
        int& destroyed;
    };
    // Declared before the scene so that it outlives it: the destructors of the renderers write to
    // it.
    int destroyed = 0;
    auto scene = std::make_unique<CullingScene>();
    // Adding hands over ownership; the scene deletes these renderers, and the test must not.
    scene->GetIntermediateRenderers().Add(new Counted(destroyed), 0);
    scene->GetIntermediateRenderers().Add(new Counted(destroyed), 0);
    SceneCullingQuery query;
    scene->FillNodeLists(query);
    EXPECT_EQ(query.lists[kCullListIntermediate].count, 2);
    scene->EndOfFrame();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(scene->GetIntermediateCount(), 0);
    // Those of a frame that never ended go with the scene.
    scene->GetIntermediateRenderers().Add(new Counted(destroyed), 0);
    scene.reset();
    EXPECT_EQ(destroyed, 3);
}

// A camera at the origin looking down +z: a 90-degree frustum from 1 to 100.
SceneCullingQuery FrustumAlongZ()
{
    SceneCullingQuery query;
    query.planeCount = 6;
    // Makes the slanted normals unit length, so plane distances are in world units. A point p is
    // inside when dot(normal, p) + distance is at least 0: at (-20, 0, 10) the left plane gives
    // 0.707 * (-20 + 10), about -7.1.
    const float s = std::sqrt(0.5f);
    query.planes[0] = Plane{Vector3f(s, 0, s), 0};   // left
    query.planes[1] = Plane{Vector3f(-s, 0, s), 0};  // right
    query.planes[2] = Plane{Vector3f(0, s, s), 0};   // bottom
    query.planes[3] = Plane{Vector3f(0, -s, s), 0};  // top
    query.planes[4] = Plane{Vector3f(0, 0, 1), -1};  // near
    query.planes[5] = Plane{Vector3f(0, 0, -1), 100}; // far
    return query;
}

TEST(CullingSceneTest, NodesAreCulledByPlanesLayersRemovalLODAndDistance)
{
    BoxRenderer renderer(0);
    // Indexed by LOD record: record 0 has no level selected, record 1 has level 0, record 2 has
    // level 1. A node with lodMask 0 skips the test; otherwise its mask must share a bit with its
    // record's entry, and an index outside the array hides it.
    const uint8_t lodMasks[] = {0, 0b01, 0b10};
    struct Case
    {
        const char* name;
        Vector3f center;
        int layer;
        uint32_t cullingMask;
        uint8_t removalPending;
        int lodGroup;
        uint32_t lodMask;
        int layerCullType;
        float layerDistance;
        bool visible;
    };
    // Boxes reach 1 to each side of the centre. At x = -10.5, z = 10 the centre is about 0.35
    // outside the left plane, less than the box's reach of about 1.41 along that normal, so it
    // stays. A planar limit of 20 keeps a box spanning z 19.5 to 21.5 and drops one starting at
    // 20.5.
    const Case cases[] = {
        {"inside", {0, 0, 10}, 3, ~0u, 0, 0, 0, kLayerCullNone, 0, true},
        {"left of the frustum", {-20, 0, 10}, 3, ~0u, 0, 0, 0, kLayerCullNone, 0, false},
        {"straddling the left plane", {-10.5f, 0, 10}, 3, ~0u, 0, 0, 0, kLayerCullNone, 0, true},
        {"beyond the far plane", {0, 0, 102}, 3, ~0u, 0, 0, 0, kLayerCullNone, 0, false},
        {"layer not in the mask", {0, 0, 10}, 3, ~(1u << 3), 0, 0, 0, kLayerCullNone, 0, false},
        {"only its layer in the mask", {0, 0, 10}, 3, 1u << 3, 0, 0, 0, kLayerCullNone, 0, true},
        {"layer out of range", {0, 0, 10}, 40, ~0u, 0, 0, 0, kLayerCullNone, 0, false},
        {"removal pending", {0, 0, 10}, 3, ~0u, 1, 0, 0, kLayerCullNone, 0, false},
        {"LOD selected", {0, 0, 10}, 3, ~0u, 0, 2, 0b10, kLayerCullNone, 0, true},
        {"LOD not selected", {0, 0, 10}, 3, ~0u, 0, 1, 0b10, kLayerCullNone, 0, false},
        {"LOD of record 0", {0, 0, 10}, 3, ~0u, 0, 0, 0b01, kLayerCullNone, 0, false},
        {"LOD record beyond the masks", {0, 0, 10}, 3, ~0u, 0, 3, 0b01, kLayerCullNone, 0, false},
        {"LOD record negative", {0, 0, 10}, 3, ~0u, 0, -1, 0b01, kLayerCullNone, 0, false},
        {"spherical 0 is unlimited", {0, 0, 90}, 3, ~0u, 0, 0, 0, kLayerCullSpherical, 0, true},
        {"spherical 3, 2 away", {0, 0, 2}, 3, ~0u, 0, 0, 0, kLayerCullSpherical, 3, true},
        {"spherical 3, exactly 3 away", {0, 0, 3}, 3, ~0u, 0, 0, 0, kLayerCullSpherical, 3, true},
        {"spherical 3, 5 away", {0, 0, 5}, 3, ~0u, 0, 0, 0, kLayerCullSpherical, 3, false},
        {"planar 20, box reaching in", {0, 0, 20.5f}, 3, ~0u, 0, 0, 0, kLayerCullPlanar, 20, true},
        {"planar 20, box behind", {0, 0, 21.5f}, 3, ~0u, 0, 0, 0, kLayerCullPlanar, 20, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneCullingQuery query = FrustumAlongZ();
        query.cullingMask = c.cullingMask;
        query.lodMasks = lodMasks;
        query.lodMaskCount = 3;
        query.layerCullType = c.layerCullType;
        // Points back at the camera, so a planar limit of d keeps what lies at z up to d.
        query.layerCullNormal = Vector3f(0, 0, -1);
        for (float& distance : query.layerCullDistances)
            distance = c.layerDistance;
        CullNode node;
        node.renderer = &renderer;
        node.layer = c.layer;
        node.removalPending = c.removalPending;
        node.lodGroup = c.lodGroup;
        node.lodMask = c.lodMask;
        const AABB box(c.center, Vector3f(1, 1, 1));
        // The same node in every list.
        int storage[kCullListCount] = {};
        CullingOutput output;
        for (int list = 0; list < kCullListCount; ++list)
        {
            query.lists[list] = {&box, &node, 1};
            // One slot per list is enough, since each list holds one node.
            output.visible[list].indices = &storage[list];
        }
        CullNodeLists(query, output);
        for (int list = 0; list < kCullListCount; ++list)
            EXPECT_EQ(output.visible[list].size, c.visible ? 1 : 0) << "list " << list;
        // IsNodeVisible leaves out the frustum planes, so the two nodes outside them pass here and
        // fail above. Wrapping the name in std::string compares the text; comparing two char
        // pointers would compare addresses.
        EXPECT_EQ(IsNodeVisible(node, box, query), c.visible || c.name == std::string("left of the frustum") ||
                                                       c.name == std::string("beyond the far plane"));
    }
}

TEST(CullingSceneTest, ACullTestingLayersFirstFindsWhatEveryNodeTestedByItselfFinds)
{
    // Nodes of mixed layers (some out of range) in and out of the frustum, a count that
    // is no multiple of four; each mask's result against every node tested alone.
    BoxRenderer renderer(0);
    // A fixed seed gives the same nodes on each run with a given standard library.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-30.0f, 120.0f);
    // 25 groups of four and 3 left over.
    const int count = 103;
    std::vector<CullNode> nodes(count);
    std::vector<AABB> boxes;
    for (int i = 0; i < count; ++i)
    {
        nodes[static_cast<size_t>(i)].renderer = &renderer;
        // Indices 0, 13, 26 and so on up to 91 get layers of 32 and above, which have no bit in
        // the mask.
        nodes[static_cast<size_t>(i)].layer = i % 13 == 0 ? 32 + i : static_cast<int>(random() % 32);
        // Scaling x and y down keeps a good share of the boxes within the view cone, while z still
        // runs from behind the camera to past the far plane.
        boxes.emplace_back(Vector3f(coordinate(random) * 0.3f, coordinate(random) * 0.2f, coordinate(random)),
                           Vector3f(1, 1, 1));
    }
    // All layers, none, one layer, the low half, the odd layers, and the highest bit.
    for (uint32_t mask : {~0u, 0u, 1u << 5, 0x0000FFFFu, 0xAAAAAAAAu, 1u << 31})
    {
        SCOPED_TRACE(mask);
        SceneCullingQuery query = FrustumAlongZ();
        query.cullingMask = mask;
        std::vector<int> storage(count, -1);
        CullingOutput output;
        query.lists[kCullListDynamic] = {boxes.data(), nodes.data(), count};
        output.visible[kCullListDynamic].indices = storage.data();
        CullNodeLists(query, output);
        std::vector<int> expected;
        for (int i = 0; i < count; ++i)
            if (IntersectAABBFrustum(boxes[static_cast<size_t>(i)], query.planes) &&
                IsNodeVisible(nodes[static_cast<size_t>(i)], boxes[static_cast<size_t>(i)], query))
                expected.push_back(i);
        // Cut to the reported size, so the comparison covers count, indices and order at once.
        storage.resize(static_cast<size_t>(output.visible[kCullListDynamic].size));
        EXPECT_EQ(storage, expected);
        // Without this, two empty results would agree and the test would prove nothing.
        if (mask == ~0u)
        {
            EXPECT_GT(expected.size(), 10u) << "the scene should have visible nodes";
        }
    }
}

TEST(CullingSceneTest, CulledListsKeepNodeOrderAndSkipNodesWithoutRenderers)
{
    BoxRenderer renderer(0);
    SceneCullingQuery query = FrustumAlongZ();
    std::vector<CullNode> nodes(6);
    std::vector<AABB> boxes;
    for (int i = 0; i < 6; ++i)
    {
        nodes[static_cast<size_t>(i)].renderer = &renderer;
        // Odd nodes lie behind the camera.
        boxes.emplace_back(Vector3f(0, 0, i % 2 ? -10.0f : 10.0f + static_cast<float>(i)), Vector3f(1, 1, 1));
    }
    // Its box at z = 14 is inside the frustum, so the missing renderer is the sole reason it is
    // left out.
    nodes[4].renderer = nullptr;
    std::vector<int> storage(6, -1);
    CullingOutput output;
    query.lists[kCullListDynamic] = {boxes.data(), nodes.data(), 6};
    output.visible[kCullListDynamic].indices = storage.data();
    output.visible[kCullListStatic].size = 99; // lists without nodes come back empty
    CullNodeLists(query, output);
    ASSERT_EQ(output.visible[kCullListDynamic].size, 2);
    EXPECT_EQ(storage[0], 0);
    EXPECT_EQ(storage[1], 2);
    EXPECT_EQ(output.visible[kCullListStatic].size, 0);
}
} // namespace
