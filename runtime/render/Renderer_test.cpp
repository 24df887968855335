/*
 * Tests how a renderer enters, follows and leaves the culling scene, and how its transform,
 * materials, sorting key and stored bytes behave. A small box renderer stands for the real ones,
 * and the fixture gives each test an empty queue and a new scene. The usual path is to make a
 * renderer, which queues it, then to call FlushRendererUpdates, which gives it a scene node and a
 * handle. Handles depend on the order of queuing, so many expected numbers follow from the order
 * in which a test makes its renderers. Messages go to a shared list that SetUp clears.
 */
#include "runtime/render/Renderer.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/TagManager.h"
#include "runtime/render/RenderTestSupport.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A renderer with a fixed local box, answering a renderer class id that has no
// class of its own in this build (so only Renderer's handlers reach it).
class BoxRenderer final : public Renderer
{
public:
    static constexpr int kTestClassID = 26;

    explicit BoxRenderer(MemoryLabel label) : Renderer(kRendererParticle, label, 0) {}
    // The message handlers registered in SetUp are keyed by this id, so the renderer has to report
    // it for the visibility messages to be recorded.
    int GetClassID() const override { return kTestClassID; }
    void Render(int, const VertexChannelMap&) override {}
    void UpdateLocalAABB() override
    {
        // Copies the test's own box, so a test can change the local bounds by writing the field
        // and then notifying the scene.
        m_TransformInfo.localAABB = box;
        ++localUpdates;
    }

    static BoxRenderer* Create()
    {
        // Memory is allocated under the same label that the constructor gets. The instance id is
        // assigned after construction, because objects are looked up by that id.
        void* memory = AllocateForObject(sizeof(BoxRenderer), kMemBaseObject, 16);
        auto* renderer = ::new (memory) BoxRenderer(kMemBaseObject);
        Object::AssignNewInstanceID(renderer);
        return renderer;
    }

    AABB box{Vector3f(0, 0, 0), Vector3f(1, 1, 1)};
    int localUpdates = 0;
};

std::vector<std::string>& Messages()
{
    // The message handlers are plain functions without a user pointer, so they share this list.
    // Tests that look at it twice clear it in between.
    static std::vector<std::string> messages;
    return messages;
}

void RecordInvisible(Object*, int, MessageData&)
{
    Messages().push_back("OnBecameInvisible");
}

void RecordVisible(Object*, int, MessageData&)
{
    Messages().push_back("OnBecameVisible");
}

void RecordEvent(void* userData, Object*, int eventCode)
{
    // Event callbacks do carry a user pointer, so the codes go to a vector that belongs to the
    // test.
    static_cast<std::vector<int>*>(userData)->push_back(eventCode);
}

class RendererTest : public render_test::CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        // The handlers are added from within the rebuild, by the function passed to it, so that
        // they are part of the registry it produces.
        objects_test::RebuildMessageRegistry([] {
            RegisterMessageHandler(BoxRenderer::kTestClassID, kOnBecameInvisible, &RecordInvisible, 0);
            RegisterMessageHandler(BoxRenderer::kTestClassID, kOnBecameVisible, &RecordVisible, 0);
        });
        Messages().clear();
        // A fresh scene and an empty queue for every test.
        Renderer::ClearPendingRenderers();
        DestroyCullingScene();
        CreateCullingScene();
    }
    void TearDown() override
    {
        CameraFixture::TearDown();
        Renderer::ClearPendingRenderers();
        // With the fixture's objects cleaned up, a node still in the scene would mean that a
        // renderer went away without giving up its handle.
        EXPECT_EQ(GetCullingScene().GetNodeCount(), 0);
    }

    // A box renderer in a new game object, active unless asked otherwise.
    BoxRenderer* MakeRenderer(const char* name, bool active = true)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        BoxRenderer* renderer = BoxRenderer::Create();
        // The component is attached before activation, so that activating the object is what makes
        // the renderer eligible and queues it. The node comes with the next flush.
        gameObject->AddComponentInternal(renderer);
        if (active)
            gameObject->Activate();
        return renderer;
    }

    static CullingScene& Scene() { return GetCullingScene(); }
};

// Each of the first three cases turns off one of the conditions, and the last has them all.
TEST_F(RendererTest, OnlyEnabledRenderersWithTheSceneFlagOnActiveObjectsGetANode)
{
    struct Case
    {
        const char* name;
        bool enabled, sceneFlag, active;
    };
    const Case cases[] = {
        {"disabled", false, true, true},
        {"scene flag 0", true, false, true},
        {"inactive", true, true, false},
        {"enabled", true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxRenderer* renderer = MakeRenderer(c.name, c.active);
        renderer->SetEnabled(c.enabled);
        renderer->SetSceneFlag(c.sceneFlag);
        FlushRendererUpdates();
        // One false condition is enough to keep the renderer out of the scene, and the flush must
        // still take it out of the queue.
        const bool expected = c.enabled && c.sceneFlag && c.active;
        EXPECT_EQ(renderer->GetSceneHandle() != -1, expected);
        EXPECT_FALSE(renderer->IsInPendingList());
        if (!expected)
        {
            // Making it eligible queues it; the next flush gives it a node.
            renderer->SetEnabled(true);
            renderer->SetSceneFlag(true);
            if (!c.active)
                renderer->GetGameObject().Activate();
            EXPECT_TRUE(renderer->IsInPendingList());
            // Becoming eligible does not create the node at once: the handle stays -1 until the
            // flush.
            EXPECT_EQ(renderer->GetSceneHandle(), -1);
            FlushRendererUpdates();
            EXPECT_NE(renderer->GetSceneHandle(), -1);
        }
        const int handle = renderer->GetSceneHandle();
        EXPECT_EQ(Scene().GetNode(handle).renderer, static_cast<BaseRenderer*>(renderer));
    }
    // The three cases that began without a node were made eligible in the loop, so all four
    // renderers end with one.
    EXPECT_EQ(Scene().GetNodeCount(), 4);
}

TEST_F(RendererTest, DisablingAVisibleRendererSendsInvisibleAndEventOne)
{
    BoxRenderer* renderer = MakeRenderer("visible");
    FlushRendererUpdates();
    // The only renderer in a fresh scene gets handle 0.
    ASSERT_EQ(renderer->GetSceneHandle(), 0);
    std::vector<int> events;
    renderer->AddEventCallback(&RecordEvent, &events);
    // Called directly, so the test needs no camera or culling pass to make the renderer visible.
    renderer->RendererBecameVisible();
    EXPECT_TRUE(renderer->GetIsVisible());
    EXPECT_EQ(Messages(), std::vector<std::string>{"OnBecameVisible"});
    EXPECT_EQ(events, std::vector<int>{0});

    Messages().clear();
    events.clear();
    // No flush follows: disabling must remove the node and send the invisible notice at once.
    renderer->SetEnabled(false);
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    EXPECT_FALSE(renderer->GetIsVisible());
    EXPECT_EQ(Messages(), std::vector<std::string>{"OnBecameInvisible"});
    // The invisible notice's code, then the scene-flag change's own code.
    EXPECT_EQ(events, (std::vector<int>{1, 1}));
    EXPECT_EQ(Scene().GetNodeCount(), 0);
    // The callback points at a local vector. The renderer outlives this function until tear-down,
    // so a callback left in place could write to a vector that is gone.
    renderer->RemoveEventCallback(&RecordEvent, &events);
}

// Nodes stay packed, with no gaps: the last node moves into the freed place, and its renderer must
// be told the new handle.
TEST_F(RendererTest, RemovingANodeGivesTheLastNodeItsHandle)
{
    std::vector<BoxRenderer*> renderers;
    for (int i = 0; i < 5; ++i)
        renderers.push_back(MakeRenderer(("r" + std::to_string(i)).c_str()));
    FlushRendererUpdates();
    // The latest queued renderer is updated first.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(renderers[static_cast<size_t>(i)]->GetSceneHandle(), 4 - i);

    BoxRenderer* third = renderers[1]; // handle 3
    BoxRenderer* last = renderers[0];  // handle 4
    third->SetEnabled(false);
    EXPECT_EQ(third->GetSceneHandle(), -1);
    // Handles 0 to 4 were in use and 3 was freed, so the renderer that held 4 now holds 3.
    EXPECT_EQ(last->GetSceneHandle(), 3);
    EXPECT_EQ(Scene().GetNode(3).renderer, static_cast<BaseRenderer*>(last));
    EXPECT_EQ(Scene().GetNodeCount(), 4);
}

// While the scene is locked its nodes must not move, so a removal is put off. The renderer lets go
// of its handle at once, but the node stays, marked, until the removals are applied.
TEST_F(RendererTest, ARemovalWhileTheSceneIsLockedWaits)
{
    BoxRenderer* first = MakeRenderer("first");
    BoxRenderer* second = MakeRenderer("second");
    FlushRendererUpdates();
    // The first renderer was queued earlier and is therefore updated later, which gives it handle
    // 1 and the second handle 0.
    ASSERT_EQ(first->GetSceneHandle(), 1);
    Scene().SetLocked(true);
    first->GetGameObject().Deactivate(0);
    EXPECT_EQ(first->GetSceneHandle(), -1);
    // Both nodes are still there; one of them is waiting to be removed.
    EXPECT_EQ(Scene().GetNodeCount(), 2);
    EXPECT_EQ(Scene().GetPendingRemovalCount(), 1);
    EXPECT_EQ(Scene().GetNode(1).removalPending, 1);
    // Bounds queued meanwhile are not read from the leaving renderer.
    Scene().SetBoundsDirty(1);
    Scene().UpdateDirtyBounds();
    Scene().SetLocked(false);
    // Applied after the unlock, this takes out node 1. The second renderer's node was before it,
    // so its handle stays 0.
    Scene().ApplyPendingRemovals();
    EXPECT_EQ(Scene().GetNodeCount(), 1);
    EXPECT_EQ(second->GetSceneHandle(), 0);
}

TEST_F(RendererTest, QueuingTwiceKeepsOneEntryAndTheNodeFollowsLayerAndFlags)
{
    BoxRenderer* renderer = MakeRenderer("twice");
    // Activation has already queued the renderer. These two calls give it further reasons to be
    // queued, and a second entry would show up as a second node.
    renderer->SetInSceneList(true);
    renderer->SetSceneFlag(true);
    FlushRendererUpdates();
    EXPECT_EQ(Scene().GetNodeCount(), 1);

    GameObject& gameObject = renderer->GetGameObject();
    // From here on there is no flush: layer and message interest must reach the existing node
    // directly.
    gameObject.SetLayer(9);
    EXPECT_EQ(Scene().GetNode(0).layer, 9);
    renderer->MessageInterestChanged(Renderer::kWillRenderObjectMessageBit);
    EXPECT_EQ(Scene().GetNode(0).objectFlag, 1);
    renderer->MessageInterestChanged(0);
    EXPECT_EQ(Scene().GetNode(0).objectFlag, 0);
}

TEST_F(RendererTest, MovingQueuesTheBoundsOnceAndTheRefreshFollowsTheTransform)
{
    BoxRenderer* renderer = MakeRenderer("moved");
    FlushRendererUpdates();
    const int handle = renderer->GetSceneHandle();
    EXPECT_EQ(Scene().GetBounds(handle), AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));

    Transform* transform = renderer->GetGameObject().GetTransformComponent();
    // Two moves before one refresh: the node is marked once, and the refresh must use the last
    // position, so the centre ends at x = 6 and not 5.
    transform->SetPosition(Vector3f(5, 0, 0));
    transform->SetPosition(Vector3f(6, 0, 0));
    EXPECT_EQ(Scene().GetNode(handle).boundsDirty, 1);
    EXPECT_TRUE(renderer->IsTransformDirty());
    // The refresh clears both marks, the one on the node and the one on the renderer's transform.
    Scene().UpdateDirtyBounds();
    EXPECT_EQ(Scene().GetBounds(handle), AABB(Vector3f(6, 0, 0), Vector3f(1, 1, 1)));
    EXPECT_EQ(Scene().GetNode(handle).boundsDirty, 0);
    EXPECT_FALSE(renderer->IsTransformDirty());
}

// Uniform scale goes into the world matrix, with its inverse kept beside it: scale 2 gives 0.5.
// Non-uniform scale goes into the local bounds instead, so (2, 1, 1) turns a unit extent into (2,
// 1, 1) while the inverse scale stays 1.
TEST_F(RendererTest, ScaleKindsShapeTheWorldMatrixBoundsAndInverseScale)
{
    struct Case
    {
        Vector3f scale;
        int type;
        float invScale;
        Vector3f localExtent; // local bounds after the scale matrix
    };
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0, 1.0f, Vector3f(1, 1, 1)},
        {Vector3f(2, 2, 2), kScaleUniform, 0.5f, Vector3f(1, 1, 1)},
        {Vector3f(2, 1, 1), kScaleNonUniform, 1.0f, Vector3f(2, 1, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale.x);
        BoxRenderer* renderer = MakeRenderer("scaled");
        Transform* transform = renderer->GetGameObject().GetTransformComponent();
        transform->SetLocalScale(c.scale);
        transform->SetPosition(Vector3f(1, 2, 3));
        FlushRendererUpdates();
        AABB world;
        const TransformInfo& info = renderer->GetWorldAABB(world);
        EXPECT_EQ(info.transformType, c.type);
        EXPECT_EQ(info.invScale, c.invScale);
        EXPECT_EQ(world.m_Center, Vector3f(1, 2, 3));
        // The box has extent 1 on all axes, so the world extent equals the scale, whichever way
        // the scale was applied.
        EXPECT_EQ(world.m_Extent, c.scale);
        EXPECT_EQ(info.localAABB.m_Extent, c.localExtent);
        // The non-uniform scale is kept out of the world matrix.
        EXPECT_EQ(info.worldMatrix.Get(0, 0), c.type == kScaleNonUniform ? 1.0f : c.scale.x);

        // A bounds change alone keeps the world box right under non-uniform scale.
        renderer->box = AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
        // Writing the box field tells the scene nothing, so the notice is needed before the
        // refresh. Scale (2, 1, 1) must then give (4, 2, 2), with the scale applied once and not
        // on top of the earlier result.
        renderer->NotifySceneBoundsChanged();
        Scene().UpdateDirtyBounds();
        EXPECT_EQ(Scene().GetBounds(renderer->GetSceneHandle()).m_Extent, c.scale * 2.0f);
    }
}

// The hidden identity transform is there once the class is initialised, before any
// batched renderer asks for it; clean-up forgets it.
using RendererIdentityTransformTest = render_test::CameraFixture;

TEST_F(RendererIdentityTransformTest, ClassInitialisationMakesItAndCleanUpForgetsIt)
{
    const InstanceID before = GetRendererIdentityGameObjectID();
    ASSERT_NE(before, 0);
    Renderer::CleanupClass();
    EXPECT_EQ(GetRendererIdentityGameObjectID(), 0);
    // Clean-up drops the stored id, but the object itself may still exist, so it is destroyed here
    // before a new one is made.
    if (Object* old = Object::FindByInstanceID(before))
        DestroyObjectImmediate(old);
    // Class initialisation again (as a rebuild of the message registry runs it).
    objects_test::RebuildMessageRegistry([] {});
    const InstanceID id = GetRendererIdentityGameObjectID();
    ASSERT_NE(id, 0);
    auto* gameObject = dynamic_cast<GameObject*>(Object::FindByInstanceID(id));
    ASSERT_NE(gameObject, nullptr);
    EXPECT_EQ(gameObject->GetHideFlags(), 13);
    ASSERT_NE(gameObject->GetTransformComponent(), nullptr);
    EXPECT_EQ(gameObject->GetTransformComponent()->GetPosition(), Vector3f(0, 0, 0));
    // Another initialisation keeps the one that is alive.
    objects_test::RebuildMessageRegistry([] {});
    EXPECT_EQ(GetRendererIdentityGameObjectID(), id);
    EXPECT_EQ(&GetRendererIdentityTransform(), gameObject->GetTransformComponent());
}

// Having a subset index is what makes a renderer count as batched. Its own position then no longer
// matters: it draws with the batch root's transform or, without a root, with a shared one at the
// origin.
TEST_F(RendererTest, StaticallyBatchedRenderersUseTheBatchRootOrTheHiddenIdentity)
{
    BoxRenderer* renderer = MakeRenderer("batched");
    renderer->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(3, 0, 0));
    EXPECT_EQ(renderer->GetRenderTransform(), renderer->GetGameObject().GetTransformComponent());
    renderer->SetMaterialCount(1);
    // The index is valid because one material was set just before. Until this call the renderer
    // used its own transform, as checked above.
    renderer->SetSubsetIndex(0, 0);
    Transform* hidden = renderer->GetRenderTransform();
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden, &GetRendererIdentityTransform());
    EXPECT_EQ(hidden->GetGameObject().GetHideFlags(), 13);
    EXPECT_EQ(hidden->GetPosition(), Vector3f(0, 0, 0));

    BoxRenderer* other = MakeRenderer("root");
    Transform* root = other->GetGameObject().GetTransformComponent();
    renderer->SetStaticBatchRoot(root);
    EXPECT_EQ(renderer->GetRenderTransform(), root);
    // The hidden object was not made by MakeRenderer, so its id is added by hand to the fixture's
    // list.
    m_Objects.push_back(hidden->GetGameObject().GetInstanceID());
}

// An empty subset list means that slot i draws subset i. The list is filled in when an index is
// first set, and new slots then start with their own number.
TEST_F(RendererTest, MaterialCountAndSubsetIndices)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> subsets;
        int materials;
        int setIndex, setValue; // -1: no SetSubsetIndex
        int newCount;           // -1: no SetMaterialCount
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"grow keeps the last as identity", {0, 2}, 2, -1, 0, 3, {0, 2, 2}},
        {"shrink", {0, 2}, 2, -1, 0, 1, {0}},
        {"set on identity", {}, 3, 1, 5, -1, {0, 5, 2}},
        {"set out of range", {}, 3, 7, 5, -1, {0, 1, 2}},
        {"no subsets stay none", {}, 2, -1, 0, 4, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxRenderer* renderer = MakeRenderer(c.name);
        renderer->SetMaterialCount(c.materials);
        for (size_t i = 0; i < c.subsets.size(); ++i)
            renderer->SetSubsetIndex(static_cast<int>(i), static_cast<int>(c.subsets[i]));
        if (c.setIndex >= 0)
            renderer->SetSubsetIndex(c.setIndex, c.setValue);
        if (c.newCount >= 0)
            renderer->SetMaterialCount(c.newCount);
        const DynamicArray<uint32_t>& subsets = renderer->GetSubsetIndices();
        EXPECT_EQ(std::vector<uint32_t>(subsets.begin(), subsets.end()), c.expected);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(renderer->GetSubsetIndex(static_cast<int>(i)), static_cast<int>(c.expected[i]));
        if (c.expected.empty())
        {
            // With no list, slot 3 answers with its own number.
            EXPECT_EQ(renderer->GetSubsetIndex(3), 3);
        }
        EXPECT_EQ(renderer->GetMaterialCount(), c.newCount >= 0 ? c.newCount : c.materials);
    }
}

// The key holds the order in its upper 16 bits and the layer's position in the list, not its id,
// in the lower 16. Order -1 on layer id 20, at position 2, gives 0xFFFF0002.
TEST_F(RendererTest, SortingKeyPacksOrderAndLayerPosition)
{
    // The manager slot is shared by the whole program, so the earlier occupant is kept and put
    // back at the end.
    Object* previous = GetManagerInSlot(kTagManagerSlot);
    auto* tags = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, 0));
    SetManagerInSlot(kTagManagerSlot, tags);
    tags->GetSortingLayers() = {{"Default", 0, 0}, {"Mid", 1, 10}, {"Front", 2, 20}};
    tags->EnsureDefaultSortingLayer();

    struct Case
    {
        uint32_t layerID;
        int16_t order;
        uint32_t key;
    };
    const Case cases[] = {
        {20, -1, 0xFFFF0002u},
        {10, 3, 0x00030001u},
        {0, 0, 0u},
        {12345, 1, 0x00010000u}, // a layer that no longer exists is the default one
    };
    BoxRenderer* renderer = MakeRenderer("sorted");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layerID);
        renderer->SetSortingLayerID(c.layerID);
        renderer->SetSortingOrder(c.order);
        EXPECT_EQ(static_cast<uint32_t>(renderer->GetSortingKey()), c.key);
    }

    // Reading recomputes the position from the stored id, the post-load the key.
    renderer->SetSortingLayerID(20);
    renderer->SetSortingOrder(-1);
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*renderer, kTransferCopyThroughMemory);
    // This renderer starts with default sorting values, so the position and key checked below can
    // only come from the bytes read.
    BoxRenderer* read = MakeRenderer("read");
    serialize_test::ReadFromBytes(*read, bytes, kTransferCopyThroughMemory);
    read->PostLoad(0);
    EXPECT_EQ(read->GetSortingLayerPosition(), 2);
    EXPECT_EQ(static_cast<uint32_t>(read->GetSortingKey()), 0xFFFF0002u);

    DestroyObjectNow(tags);
    SetManagerInSlot(kTagManagerSlot, previous);
}

// Fixes the stored layout byte for byte. The fields need values that differ from their
// neighbours', so that a swapped or missing field shows.
TEST_F(RendererTest, SerializedFormPacksTheLeadingBytesAndAligns)
{
    BoxRenderer* renderer = MakeRenderer("bytes");
    renderer->SetEnabled(false);
    renderer->SetCastShadows(false);
    renderer->SetLightmapIndex(3);
    renderer->SetLightmapTilingOffset(Vector4f(1, 2, 3, 4));
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(1, 7);
    renderer->SetSortingOrder(-2);
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*renderer);

    // After the game object reference (8 bytes): four packed bytes, the tiling offset,
    // two empty material references, two subset indices, the batch root, the
    // light-probe flag padded to 4, the anchor, the layer id, the order padded to 4.
    std::vector<uint8_t> expected = {0, 0, 1, 3};
    auto u32 = [&expected](uint32_t v) {
        // Lowest byte first, so 7 becomes 7, 0, 0, 0.
        for (int i = 0; i < 4; ++i)
            expected.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto f32 = [&u32](float f) {
        uint32_t v;
        // Copies the bit pattern of the float; a conversion to an integer would lose it.
        std::memcpy(&v, &f, 4);
        u32(v);
    };
    f32(1), f32(2), f32(3), f32(4);
    // The count comes first, then two zero words for each empty reference.
    u32(2), u32(0), u32(0), u32(0), u32(0);
    // Setting slot 1 to 7 also filled in slot 0, hence two entries, 0 and 7.
    u32(2), u32(0), u32(7);
    u32(0), u32(0);
    u32(0);
    u32(0), u32(0);
    u32(0);
    // The order -2 is 0xFFFE in 16 bits, stored as FE FF and followed by two bytes of padding.
    expected.insert(expected.end(), {0xFE, 0xFF, 0, 0});
    // The expected part comes to 80 bytes, so the whole object takes 88 with the reference in
    // front.
    ASSERT_EQ(bytes.size(), 8 + expected.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.end()), expected);

    // Made without a game object, so it is not in the fixture's list and has to be destroyed at
    // the end of the test.
    BoxRenderer* read = BoxRenderer::Create();
    serialize_test::ReadFromBytes(*read, bytes);
    EXPECT_FALSE(read->GetEnabled());
    EXPECT_EQ(read->GetLightmapIndex(), 3);
    EXPECT_EQ(read->GetSubsetIndex(1), 7);
    EXPECT_EQ(read->GetSortingOrder(), -2);
    // Writing the copy again must give the same bytes, which also covers the fields that are not
    // checked one by one.
    EXPECT_EQ(serialize_test::WriteToBytes(*read), bytes);
    DestroyObjectNow(read);
}

TEST_F(RendererTest, FlushUpdatesTheLatestQueuedFirstAndDeactivationLeavesTheQueue)
{
    BoxRenderer* a = MakeRenderer("a");
    BoxRenderer* b = MakeRenderer("b");
    BoxRenderer* c = MakeRenderer("c");
    // Deactivated while still queued: the renderer must leave the middle of the queue without
    // cutting off the one queued before it.
    b->GetGameObject().Deactivate(0);
    EXPECT_FALSE(b->IsInPendingList());
    FlushRendererUpdates();
    EXPECT_EQ(c->GetSceneHandle(), 0);
    EXPECT_EQ(a->GetSceneHandle(), 1);
    EXPECT_EQ(b->GetSceneHandle(), -1);
}
} // namespace

// A stored object of a renderer class whose subsystem is not built (skinned mesh
// renderers) is a stand-in instance of a built base class: a renderer reference reads
// it as null instead of as a renderer; a component reference still finds it.
TEST_F(RendererTest, StandInsOfUnbuiltRendererClassesAreNotRenderers)
{
    constexpr int kClothRenderer = 161;
    // The class table knows the class as a renderer although the instance is not one, so the id
    // alone cannot be relied on for a cast.
    ASSERT_TRUE(Object::IsDerivedFrom(kClothRenderer, Renderer::kClassID));
    Object* standIn = Object::Produce(kClothRenderer, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(standIn, nullptr);
    EXPECT_TRUE(standIn->IsPlaceholder());
    EXPECT_EQ(PPtr<Renderer>::FromInstanceID(standIn->GetInstanceID()).Get(), nullptr);
    EXPECT_EQ(PPtr<Component>::FromInstanceID(standIn->GetInstanceID()).Get(), dynamic_cast<Component*>(standIn));
    DestroyObjectNow(standIn);
    // Code that goes on to use the object as that class is refused the stand-in.
    EXPECT_EQ(Object::ProduceBuilt(kClothRenderer, kMemBaseObject, kCreateObjectDefault), nullptr);
}
