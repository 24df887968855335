/*
 * Checks what a mesh renderer draws, how runs of renderers are merged, and when its scaled copy
 * and bounds change, all against a recording device instead of a screen. The fixture builds game
 * objects with a filter and a renderer, plus small meshes whose vertex, index and sub-mesh counts
 * the tests choose. Draws go either straight through Render or through a BatchRenderer that is
 * filled and then flushed. The tests then read the draws recorded in each mesh's vertex buffer,
 * the dynamic buffer's chunks and the device's call list. Scene bounds are read after a flush of
 * the pending renderer updates, since that flush is what enters a renderer into the scene.
 */
#include "runtime/render/MeshRenderer.h"

#include "runtime/assets/UnloadUnusedAssets.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshTestFixture.h"
#include "runtime/render/culling/CullingScene.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using gfx_test::RecordingDynamicVBO;
using gfx_test::RecordingVBO;

VertexChannelMap ChannelMap(uint32_t channels)
{
    return gfx_test::ChannelsFromMask(channels);
}

// Pending renderers, the culling scene and the manager slots are shared by the whole process, so
// SetUp replaces or empties them and TearDown puts the previous build settings back. The settings
// object belongs to the fixture, and tests may change it freely.
class MeshRendererTest : public mesh_test::MeshFixture
{
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        Renderer::ClearPendingRenderers();
        DestroyCullingScene();
        CreateCullingScene();
        // The drawn list would otherwise still count chunks from earlier draws, and the tests
        // compare its exact size.
        dynamicVBO().drawn.clear();
        m_PreviousSettings = GetManagerInSlot(kBuildSettingsSlot);
        m_Settings = static_cast<BuildSettings*>(Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, 0));
        SetManagerInSlot(kBuildSettingsSlot, m_Settings);
    }
    void TearDown() override
    {
        // Newest first. Going through instance IDs lets a test destroy an object itself: the
        // lookup then gives null and the entry is skipped. This runs before the build settings are
        // destroyed, so the renderers leave while their managers are still in place.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        m_GameObjects.clear();
        DestroyObjectNow(m_Settings);
        SetManagerInSlot(kBuildSettingsSlot, m_PreviousSettings);
        MeshFixture::TearDown();
        Renderer::ClearPendingRenderers();
    }

    RecordingDynamicVBO& dynamicVBO() { return static_cast<RecordingDynamicVBO&>(device.GetDynamicVBO()); }

    GameObject* NewObject(const char* name)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    // T::kClassID must be the ID of T itself, because the cast of the produced object is
    // unchecked. Reset runs before the component joins the game object.
    template <class T>
    static T* Add(GameObject& gameObject)
    {
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
        component->Reset();
        gameObject.AddComponentInternal(component);
        return component;
    }
    // An active game object with a filter showing the mesh and a renderer.
    MeshRenderer* MakeRenderer(Mesh* mesh, const char* name = "renderer")
    {
        GameObject* gameObject = NewObject(name);
        Add<MeshFilter>(*gameObject)->SetSharedMesh(mesh);
        MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
        gameObject->Activate();
        return renderer;
    }

    // A fan of triangles over `vertices` vertices with the channels (defaults filled).
    Mesh* Fan(int vertices, uint32_t channels = mesh_test::kQuadChannels, const char* name = "Fan")
    {
        Mesh* mesh = Keep(mesh_test::NewMesh());
        mesh->SetName(name);
        mesh->FormatVertices(static_cast<uint32_t>(vertices), channels);
        mesh->InitChannelsToDefault(0, static_cast<uint32_t>(vertices), channels);
        std::vector<uint16_t> indices;
        // Every triangle shares vertex 0, so n vertices give n - 2 triangles: 4 vertices give
        // (0,1,2) and (0,2,3), 6 indices. Indices are 16 bits wide, which bounds the vertex count
        // a caller may ask for.
        for (int i = 1; i + 1 < vertices; ++i)
            indices.insert(indices.end(), {0, static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1)});
        std::vector<uint8_t>& buffer = mesh->GetIndexBufferForWriting();
        // The index buffer is raw bytes, two per index.
        buffer.resize(indices.size() * 2);
        std::memcpy(buffer.data(), indices.data(), buffer.size());
        mesh->GetSubMeshesForWriting()[0] = SubMesh{0, static_cast<uint32_t>(indices.size()), kMeshTriangles, 0,
                                                    static_cast<uint32_t>(vertices), AABB()};
        // The vertices and indices were written directly into the mesh's storage, so the mesh has
        // to be told that both changed.
        mesh->MarkDirty(channels, true);
        return mesh;
    }

    // Three vertices and sub-meshes of the index counts (every index 0), one after another.
    Mesh* Combined(const std::vector<uint32_t>& counts)
    {
        Mesh* mesh = Fan(3, kChannelBitPosition, "Combined");
        std::vector<uint8_t>& buffer = mesh->GetIndexBufferForWriting();
        std::vector<SubMesh>& subs = mesh->GetSubMeshesForWriting();
        // Drops the single sub-mesh that Fan made, so that sub-mesh i matches counts[i].
        subs.clear();
        uint32_t total = 0;
        for (size_t i = 0; i < counts.size(); ++i)
        {
            const float x = static_cast<float>(i);
            // The first field is a byte offset, hence twice the running index total: counts of
            // 24576, 24575 and 1 start at bytes 0, 49152 and 98302. Box i is centred at x = i with
            // half-width 0.5, so a joined box shows which sub-meshes went into it.
            subs.push_back(SubMesh{total * 2, counts[i], kMeshTriangles, 0, 3,
                                   AABB(Vector3f(x, 0, 0), Vector3f(0.5f, 1, 1))});
            total += counts[i];
        }
        buffer.assign(size_t(total) * 2, 0);
        mesh->MarkDirty(kChannelBitPosition, true);
        return mesh;
    }

    // Sends the renderers through one batch in the given order, using the sub-mesh of material
    // slot 0. With no types given, every entry gets type 0, so types never split a run. The
    // channel map is passed by address and must outlive the flush.
    static void Draw(const std::vector<MeshRenderer*>& renderers, const VertexChannelMap& channels,
                     const std::vector<int>& types = {})
    {
        BatchRenderer batch;
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            Matrix4x4f matrix = Matrix4x4f::Identity();
            // Entry i is moved to x = i, which lets a test tell from the device's world matrix
            // which entry set it last.
            matrix.Get(0, 3) = static_cast<float>(i);
            batch.Add(renderers[i], renderers[i]->GetSubsetIndex(0), &channels, matrix.m_Data,
                      types.empty() ? 0 : types[i]);
        }
        batch.Flush();
    }

    static RecordingVBO* VBOOf(Mesh* mesh) { return static_cast<RecordingVBO*>(mesh->GetExistingVBO()); }
    // A mesh that was never drawn may have no vertex buffer yet; that counts as zero draws.
    static size_t DrawCount(Mesh* mesh) { return VBOOf(mesh) ? VBOOf(mesh)->draws.size() : 0; }

    // IDs rather than pointers, since a test may destroy an object before TearDown.
    std::vector<InstanceID> m_GameObjects;
    BuildSettings* m_Settings = nullptr;
    Object* m_PreviousSettings = nullptr;
};

// The filter gets its mesh and the object becomes active before the renderer exists, so the
// renderer has to fetch the mesh when it is added instead of waiting for a change from the filter.
TEST_F(MeshRendererTest, ARendererAddedAfterItsFilterDrawsTheMesh)
{
    Mesh* quad = Quad();
    GameObject* gameObject = NewObject("late renderer");
    Add<MeshFilter>(*gameObject)->SetSharedMesh(quad);
    gameObject->Activate();
    MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
    EXPECT_EQ(renderer->GetSharedMesh(), PPtr<Mesh>(quad));
    EXPECT_EQ(renderer->GetMaterialCount(), 0);

    // Render takes a sub-mesh index, not a material slot, so it draws even with a material count
    // of 0.
    renderer->Render(0, ChannelMap(mesh_test::kQuadChannels));
    ASSERT_EQ(DrawCount(quad), 1u);
    const RecordingVBO::Draw& draw = VBOOf(quad)->draws[0];
    EXPECT_EQ(draw.firstIndexByte, 0u);
    EXPECT_EQ(draw.indexCount, 6u);
    EXPECT_EQ(draw.topology, kPrimitiveTriangles);
    EXPECT_EQ(draw.vertexCount, 4u);

    // The flush puts it in the scene with the mesh's box.
    FlushRendererUpdates();
    ASSERT_NE(renderer->GetSceneHandle(), -1);
    EXPECT_EQ(GetCullingScene().GetBounds(renderer->GetSceneHandle()), quad->GetLocalAABB());
}

// The mesh can go away in two ways: the filter lets go of it, or the mesh itself is destroyed.
// Either way the renderer's cached pointer must become null, or the next Render would use a dead
// mesh.
TEST_F(MeshRendererTest, WithoutAMeshNothingIsDrawnAndTheBoxIsEmpty)
{
    struct Case
    {
        const char* name;
        void (*takeMeshAway)(MeshFilter& filter, Mesh*& mesh);
    };
    const Case cases[] = {
        {"shared mesh set to none", [](MeshFilter& filter, Mesh*&) { filter.SetSharedMesh(PPtr<Mesh>()); }},
        {"mesh destroyed",
         [](MeshFilter&, Mesh*& mesh) {
             DestroyObjectNow(mesh);
             // The caller's pointer is cleared through the reference, which makes the loop skip
             // the checks that would read the destroyed mesh.
             mesh = nullptr;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The test destroys this mesh itself in both cases: inside the second lambda, or at the
        // end of the loop body for the first.
        Mesh* quad = mesh_test::MakeQuad("Gone");
        MeshRenderer* renderer = MakeRenderer(quad);
        MeshFilter* filter = static_cast<MeshFilter*>(renderer->GetGameObject().FindComponentOfExactClass(33));
        FlushRendererUpdates();
        c.takeMeshAway(*filter, quad);
        EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
        renderer->Render(0, ChannelMap(kChannelBitPosition));
        if (quad)
        {
            EXPECT_EQ(DrawCount(quad), 0u);
            // Letting go of the mesh through the filter also empties the box.
            AABB world;
            EXPECT_EQ(renderer->GetWorldAABB(world).localAABB, AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
            DestroyObjectNow(quad);
        }
    }
}

// Both limits are inclusive: 300 vertices with 3 channels make exactly 900 and still batch. The
// channels counted are those of the pass, not of the mesh: the same 200-vertex fan gives 600 with
// three channels and batches, but 1000 with five and is drawn alone.
TEST_F(MeshRendererTest, DynamicBatchingLimits)
{
    struct Case
    {
        const char* name;
        std::vector<int> vertices; // per renderer; 4 is the quad
        uint32_t passChannels;
        bool dynamicOn;
        size_t chunks;              // dynamic batches drawn
        std::vector<size_t> alone;  // entries drawn on their own
        size_t batchedMeshes;       // meshes in the chunks together
    };
    const uint32_t three = mesh_test::kQuadChannels;
    const uint32_t five = 0x1F;
    const Case cases[] = {
        {"small meshes batch", {4, 4, 4}, three, true, 1, {}, 3},
        {"301 vertices draw alone", {4, 301, 4, 4}, three, true, 1, {0, 1}, 2},
        {"300 vertices batch", {4, 300}, three, true, 1, {}, 2},
        {"200 vertices with 5 channels draw alone", {4, 200, 4, 4}, five, true, 1, {0, 1}, 2},
        {"200 vertices with 3 channels batch", {4, 200}, three, true, 1, {}, 2},
        {"dynamic batching off", {4, 4, 4}, three, false, 0, {0, 1, 2}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetBuildSettings()->SetEnableDynamicBatching(c.dynamicOn);
        dynamicVBO().drawn.clear();
        std::vector<MeshRenderer*> renderers;
        std::vector<Mesh*> meshes;
        for (int v : c.vertices)
        {
            meshes.push_back(Fan(v, mesh_test::kQuadChannels));
            renderers.push_back(MakeRenderer(meshes.back()));
        }
        // Forgets the calls made while building the scene, so that the SetWorldMatrix count below
        // covers this draw only.
        device.calls.clear();
        Draw(renderers, ChannelMap(c.passChannels));
        EXPECT_EQ(dynamicVBO().drawn.size(), c.chunks);
        size_t batched = 0;
        for (size_t i = 0; i < meshes.size(); ++i)
        {
            const bool alone = std::find(c.alone.begin(), c.alone.end(), i) != c.alone.end();
            // A batched mesh is transformed into the dynamic buffer, so its own vertex buffer
            // records no draw.
            EXPECT_EQ(DrawCount(meshes[i]), alone ? 1u : 0u) << "entry " << i;
            batched += alone ? 0 : 1;
        }
        EXPECT_EQ(batched, c.batchedMeshes);
        // Each lone entry sets its own world matrix, each batch the identity once.
        EXPECT_EQ(static_cast<size_t>(std::count(device.calls.begin(), device.calls.end(), "SetWorldMatrix")),
                  c.alone.size() + c.chunks);
        if (!c.dynamicOn)
        {
            // Element 12 is the x translation written by Draw, so with three entries drawn one by
            // one the last matrix left on the device has x = 2.
            EXPECT_EQ(device.GetWorldMatrix()[12], static_cast<float>(c.vertices.size() - 1));
        }
    }
}

// All renderers of a case share one combined mesh, so its vertex buffer records every draw. The
// limit is inclusive: 24576 + 24575 + 1 is 49152 and fits. With 24576 twice the run is already
// full, so the third entry's single index starts a new run, and a run of one is drawn without
// merging.
TEST_F(MeshRendererTest, StaticRunsStopAtTheIndexLimitAndAtTypeChanges)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> counts; // index count of each renderer's sub-mesh
        std::vector<int> types;
        std::vector<size_t> batchIndexCounts; // combined draws
        size_t singleDraws;
    };
    const Case cases[] = {
        {"49152 indices in one batch", {24576, 24575, 1}, {0, 0, 0}, {49152}, 0},
        {"49153 split before the crossing entry", {24576, 24576, 1}, {0, 0, 0}, {49152}, 1},
        {"a type change ends the run", {6, 6, 6, 6}, {0, 0, 1, 1}, {12, 12}, 0},
        {"a run of one is drawn alone", {6, 6, 6}, {0, 1, 0}, {}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* combined = Combined(c.counts);
        std::vector<MeshRenderer*> renderers;
        for (size_t i = 0; i < c.counts.size(); ++i)
        {
            MeshRenderer* renderer = MakeRenderer(combined);
            renderer->SetMaterialCount(1);
            // Choosing a sub-mesh for a slot is what makes the renderer statically batched; its
            // batch key is then the combined mesh's instance ID. The slot is created first by
            // SetMaterialCount.
            renderer->SetSubsetIndex(0, static_cast<int>(i));
            EXPECT_EQ(renderer->GetStaticBatchKey(), combined->GetInstanceID());
            renderers.push_back(renderer);
        }
        Draw(renderers, ChannelMap(kChannelBitPosition), c.types);
        ASSERT_NE(VBOOf(combined), nullptr);
        std::vector<size_t> batches;
        size_t singles = 0;
        for (const RecordingVBO::Draw& draw : VBOOf(combined)->draws)
            if (draw.indices.empty())
                ++singles;
            else
                batches.push_back(draw.indices.size());
        EXPECT_EQ(batches, c.batchIndexCounts);
        EXPECT_EQ(singles, c.singleDraws);
    }
}

// Follows one scaled copy through its life: made at the first Render under a non-uniform scale,
// kept when the object moves, refilled on a new scale, and freed by deactivation or a uniform
// scale.
TEST_F(MeshRendererTest, NonUniformScaleDrawsACopyThatMovesDoNotRebuild)
{
    Mesh* quad = Quad();
    MeshRenderer* renderer = MakeRenderer(quad);
    Transform* transform = renderer->GetGameObject().GetTransformComponent();
    const VertexChannelMap channels = ChannelMap(mesh_test::kQuadChannels);

    transform->SetLocalScale(Vector3f(2, 1, 1));
    renderer->Render(0, channels);
    Mesh* scaled = renderer->GetScaledMesh();
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(DrawCount(quad), 0u);
    ASSERT_EQ(DrawCount(scaled), 1u);
    EXPECT_EQ(scaled->GetHideFlags(), 13);
    // The x scale of 2 is baked into the vertex, so the corner at x = -1 lies at -2 in the copy
    // while y and z stay as they were.
    EXPECT_EQ(*scaled->GetVertexData().MakeVector3Iterator(0), Vector3f(-2, -1, 0));
    const size_t uploads = VBOOf(scaled)->vertexUploads.size();

    // A move changes the world matrix but not the scale, so the copy is drawn again without
    // another vertex upload.
    transform->SetPosition(Vector3f(5, 0, 0));
    renderer->Render(0, channels);
    EXPECT_EQ(renderer->GetScaledMesh(), scaled);
    EXPECT_EQ(VBOOf(scaled)->vertexUploads.size(), uploads);
    EXPECT_EQ(DrawCount(scaled), 2u);

    // A new scale rebuilds the copy; a uniform one frees it.
    transform->SetLocalScale(Vector3f(3, 1, 1));
    renderer->Render(0, channels);
    // The same mesh object is refilled in place, so the upload count goes on from the earlier
    // value.
    EXPECT_EQ(renderer->GetScaledMesh(), scaled);
    EXPECT_EQ(*scaled->GetVertexData().MakeVector3Iterator(0), Vector3f(-3, -1, 0));
    EXPECT_GT(VBOOf(scaled)->vertexUploads.size(), uploads);

    // Deactivation frees the copy; reactivation under the same scale makes it again.
    renderer->GetGameObject().Deactivate(0);
    EXPECT_EQ(renderer->GetScaledMesh(), nullptr);
    renderer->GetGameObject().Activate();
    renderer->Render(0, channels);
    // Deactivation destroyed the earlier copy, so the old pointer is dead and has to be read
    // again.
    scaled = renderer->GetScaledMesh();
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(*scaled->GetVertexData().MakeVector3Iterator(0), Vector3f(-3, -1, 0));
    EXPECT_EQ(DrawCount(quad), 0u);

    // Taken while the copy still exists; afterwards only the ID can be used to show that the
    // object is gone, not just forgotten by the renderer.
    const InstanceID scaledID = scaled->GetInstanceID();
    transform->SetLocalScale(Vector3f(1, 1, 1));
    renderer->Render(0, channels);
    EXPECT_EQ(renderer->GetScaledMesh(), nullptr);
    EXPECT_EQ(Object::FindByInstanceID(scaledID), nullptr);
    // This is the first draw of the original mesh in the test; all earlier ones went to a copy.
    EXPECT_EQ(DrawCount(quad), 1u);
}

TEST_F(MeshRendererTest, StaticallyBatchedBoundsJoinTheSubMeshBoxes)
{
    Mesh* combined = Combined({3, 3, 3});
    MeshRenderer* renderer = MakeRenderer(combined);
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(0, 0);
    renderer->SetSubsetIndex(1, 2);
    AABB world;
    // Sub-mesh 0 spans x from -0.5 to 0.5 and sub-mesh 2 from 1.5 to 2.5. Together they span -0.5
    // to 2.5, which is centre 1 and half-width 1.5.
    EXPECT_EQ(renderer->GetWorldAABB(world).localAABB, AABB(Vector3f(1, 0, 0), Vector3f(1.5f, 1, 1)));
    renderer->SetMaterialCount(1);
    renderer->SetSubsetIndex(0, 7); // past the last sub-mesh: the last one
    EXPECT_EQ(renderer->GetWorldAABB(world).localAABB, AABB(Vector3f(2, 0, 0), Vector3f(0.5f, 1, 1)));
    EXPECT_EQ(renderer->GetMeshSortKey(), combined->GetInternalMeshID());
}

// The renderer hears of mesh changes through a node in the mesh's receiver list. The filter adds
// no receiver of its own, so the count is 1.
TEST_F(MeshRendererTest, MeshChangesReachTheRendererThroughItsNode)
{
    Mesh* quad = Quad();
    MeshRenderer* renderer = MakeRenderer(quad);
    FlushRendererUpdates();
    const int handle = renderer->GetSceneHandle();
    ASSERT_NE(handle, -1);
    EXPECT_EQ(quad->GetMessageReceiverCount(), 1u);

    quad->SetLocalAABB(AABB(Vector3f(0, 0, 0), Vector3f(4, 4, 4)));
    // Setting the box does not reach the renderer in this test until the users are notified. The
    // message only marks the scene node dirty; the new box is read in UpdateDirtyBounds.
    quad->NotifyUsers(kOnDidModifyMeshBounds);
    EXPECT_EQ(GetCullingScene().GetNode(handle).boundsDirty, 1);
    GetCullingScene().UpdateDirtyBounds();
    EXPECT_EQ(GetCullingScene().GetBounds(handle).m_Extent, Vector3f(4, 4, 4));

    // Another mesh: the node moves to it.
    Mesh* other = Fan(5);
    static_cast<MeshFilter*>(renderer->GetGameObject().FindComponentOfExactClass(MeshFilter::kClassID))
        ->SetSharedMesh(other);
    // One node can be in one list at a time, so joining the new mesh's list has to take it out of
    // the old one. Left behind, it would pass on messages from a mesh that is no longer drawn.
    EXPECT_EQ(quad->GetMessageReceiverCount(), 0u);
    EXPECT_EQ(other->GetMessageReceiverCount(), 1u);
}
} // namespace

namespace
{
// Pointers held by the test and its fixture do not keep a mesh alive here; a reference from a live
// filter or renderer does. The orphan has neither and is destroyed.
TEST_F(MeshRendererTest, TheUnusedAssetPassKeepsTheMeshesFiltersAndRenderersHold)
{
    Mesh* filtered = Quad("Filtered");
    Mesh* drawnOnly = Fan(5, mesh_test::kQuadChannels, "DrawnOnly");
    Mesh* orphan = Fan(5, mesh_test::kQuadChannels, "Orphan");
    // Read before the pass, because the orphan can't be asked for its ID once it is destroyed.
    const InstanceID orphanID = orphan->GetInstanceID();
    MakeRenderer(filtered);
    // A renderer given its mesh without a filter (the mesh is not in its stored fields).
    GameObject* gameObject = NewObject("no filter");
    MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
    gameObject->Activate();
    // The renderer is the sole holder of this mesh, so it survives only if the traversal asks the
    // renderer for it as well as the stored fields.
    renderer->SetSharedMesh(drawnOnly);

    UnloadUnusedAssets(false);
    EXPECT_EQ(Object::FindByInstanceID(filtered->GetInstanceID()), filtered);
    EXPECT_EQ(Object::FindByInstanceID(drawnOnly->GetInstanceID()), drawnOnly);
    EXPECT_EQ(Object::FindByInstanceID(orphanID), nullptr);
    EXPECT_EQ(renderer->GetCachedMesh(), drawnOnly);
}
} // namespace
