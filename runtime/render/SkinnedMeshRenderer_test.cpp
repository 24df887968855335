// Skinned mesh renderers on the recording device through the real cull and render: the
// frame's pass skins the visible renderers on the job scheduler's workers into their
// own vertex buffer, a renderer made visible after the pass is skinned when drawn, bone
// bounds, blend-shape weights and the quality rule; the cloth pass skinning renderers with
// a cloth for it and putting the cloth's result in their buffer.
#include "runtime/render/SkinnedMeshRenderer.h"

#include "runtime/core/threads/JobScheduler.h"
#include "runtime/player/EngineModules.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/CameraSceneTestSupport.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/serialize/TypeTree.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

namespace
{
class SkinnedMeshRendererTest : public scene_test::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_StartedScheduler = GetJobScheduler() == nullptr;
        if (m_StartedScheduler)
            StartJobScheduler();
        m_Material = MakeMaterial(MakeShader(scene_test::kUnlitColorShader), ColorRGBAf(1, 0, 0, 1));
    }
    void TearDown() override
    {
        GetCullingScene().EndOfFrame();
        SceneFixture::TearDown();
        if (m_StartedScheduler)
            StopJobScheduler();
    }

    // The test quad, its lower vertices (0, 1) on bone 0 and its upper ones (2, 3) on
    // bone 1, both bind poses the identity; channel "Smile" lifts vertex 3 by z 1 at 100.
    Mesh* SkinnedQuad(int bindPoses = 2)
    {
        Mesh* mesh = Quad("Skinned");
        mesh->GetBindPoseForWriting().Resize(static_cast<uint32_t>(bindPoses), Matrix4x4f::Identity());
        for (Matrix4x4f& pose : mesh->GetBindPoseForWriting())
            pose = Matrix4x4f::Identity();
        DynamicArray<BoneInfluence>& skin = mesh->GetSkinForWriting();
        skin.Resize(4, BoneInfluence{});
        for (uint32_t v = 0; v < 4; ++v)
            skin[v] = BoneInfluence{{1, 0, 0, 0}, {v < 2 ? 0 : 1, 0, 0, 0}};
        MeshBlendShapeChannel channel;
        channel.name.Set("Smile", kMemDynamicArray);
        channel.frameCount = 1;
        mesh->GetBlendShapeDataForWriting().channels.push_back(channel);
        mesh->FormatVertices(4, mesh_test::kQuadChannels); // the skinned layout
        mesh->MarkDirty(mesh_test::kQuadChannels, true);
        return mesh;
    }
    // A renderer at (0, 0, 10) with two bone objects at the renderer's place.
    SkinnedMeshRenderer* MakeSkinned(Mesh* mesh)
    {
        GameObject* gameObject = NewObject("skinned", Vector3f(0, 0, 10));
        auto* renderer = Add<SkinnedMeshRenderer>(*gameObject);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Vanta::Material>(m_Material));
        DynamicArray<PPtr<Transform>> bones{kMemRenderer};
        for (int i = 0; i < 2; ++i)
        {
            GameObject* bone = NewObject(i == 0 ? "lower" : "upper", Vector3f(0, 0, 10));
            bone->Activate();
            m_Bones[i] = bone->GetTransformComponent();
            bones.PushBack(PPtr<Transform>(m_Bones[i]));
        }
        renderer->SetBones(bones);
        renderer->SetMesh(PPtr<Mesh>(mesh));
        gameObject->Activate();
        return renderer;
    }
    // One cull and render of a camera at the origin.
    void Draw(Camera& camera)
    {
        FlushRendererUpdates();
        CameraCullOutput output;
        camera.Cull(output);
        camera.Render(output, kRenderFlagFullSetup);
    }
    // Makes the renderer's buffer mappable, as a device buffer is.
    static gfx_test::RecordingVBO& Mappable(SkinnedMeshRenderer& renderer)
    {
        auto* vbo = static_cast<gfx_test::RecordingVBO*>(renderer.GetVertexBuffer());
        EXPECT_NE(vbo, nullptr);
        const uint32_t stride = renderer.GetCachedMesh()->GetVertexData().GetStream(0).stride;
        vbo->mappable.assign(size_t(stride) * 4, 0);
        vbo->mappableStride = stride;
        return *vbo;
    }
    static Vector3f Position(const gfx_test::RecordingVBO& vbo, int v)
    {
        Vector3f p;
        std::memcpy(&p, &vbo.mappable[size_t(vbo.mappableStride) * size_t(v)], sizeof p);
        return p;
    }

    bool m_StartedScheduler = false;
    Vanta::Material* m_Material = nullptr;
    Transform* m_Bones[2] = {};
};

TEST_F(SkinnedMeshRendererTest, TheFramePassSkinsVisibleRenderersOnWorkersIntoTheirBuffer)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(SkinnedQuad());
    Camera* camera = MakeCamera();
    // Not yet visible: not in the list, nothing skinned.
    SkinnedMeshRenderer::RunSkinningForAll(1);
    EXPECT_FALSE(renderer->IsInSkinnedList());
    EXPECT_EQ(renderer->GetVertexBuffer(), nullptr);

    Draw(*camera);
    ASSERT_TRUE(renderer->IsInSkinnedList());
    gfx_test::RecordingVBO& vbo = Mappable(*renderer);
    EXPECT_EQ(vbo.draws.size(), 1u);
    EXPECT_FALSE(vbo.GetClothHint()) << "no cloth writes this buffer";

    m_Bones[1]->SetPosition(Vector3f(0, 2, 10));
    SkinnedMeshRenderer::RunSkinningForAll(1);
    EXPECT_EQ(Position(vbo, 0), Vector3f(-1, -1, 0));
    EXPECT_EQ(Position(vbo, 3), Vector3f(1, 3, 0));
    EXPECT_EQ(vbo.unmapCount, 1);

    // The blend shape is applied before the bones.
    renderer->SetBlendShapeWeight(0, 50);
    SkinnedMeshRenderer::RunSkinningForAll(1);
    EXPECT_EQ(Position(vbo, 3), Vector3f(1, 3, 0.5f));
    EXPECT_EQ(Position(vbo, 2), Vector3f(-1, 3, 0));
}

TEST_F(SkinnedMeshRendererTest, ARendererMadeVisibleAfterThePassIsSkinnedWhenDrawn)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(SkinnedQuad());
    Camera* camera = MakeCamera();
    Draw(*camera);
    gfx_test::RecordingVBO& vbo = Mappable(*renderer);
    renderer->OnBecameInvisibleHandler();
    EXPECT_FALSE(renderer->IsInSkinnedList());
    m_Bones[0]->SetPosition(Vector3f(0, -3, 10));
    SkinnedMeshRenderer::RunSkinningForAll(1);
    EXPECT_EQ(vbo.unmapCount, 0); // out of the pass

    // Visible again in the middle of the frame: the draw skins it first.
    renderer->OnBecameVisibleHandler();
    renderer->Render(0, VertexChannelMap());
    EXPECT_EQ(vbo.unmapCount, 1);
    EXPECT_EQ(Position(vbo, 0), Vector3f(-1, -4, 0));
}

TEST_F(SkinnedMeshRendererTest, ABoneIndexPastTheBindPosesLeavesAZeroBoxToBeComputedAgain)
{
    Mesh* mesh = SkinnedQuad(20);
    mesh->GetSkinForWriting()[3].boneIndex[0] = 20;
    mesh->MarkDirty(1, false); // drops the skin caches
    SkinnedMeshRenderer* renderer = MakeSkinned(mesh);
    DynamicArray<PPtr<Transform>> bones{kMemRenderer};
    for (int i = 0; i < 20; ++i)
        bones.PushBack(PPtr<Transform>(m_Bones[i % 2]));
    renderer->SetBones(bones);
    vanta::test::LogCapture log;
    renderer->UpdateTransformInfo();
    EXPECT_EQ(renderer->GetStoredAABB(), AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
    EXPECT_TRUE(renderer->IsAABBDirty());
    // The pass refuses it with the message.
    EXPECT_FALSE(SkinnedMeshRenderer::SkinNow(*renderer, 0));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Bone influences do not match bones.");

    // Within the bind poses the box is the bones' boxes moved into the root's frame,
    // with the blend shape's reach (vertex 3 up to z 1).
    mesh->GetSkinForWriting()[3].boneIndex[0] = 1;
    mesh->MarkDirty(1, false); // drops the skin caches
    m_Bones[1]->SetPosition(Vector3f(0, 2, 10));
    renderer->UpdateTransformInfo();
    EXPECT_FALSE(renderer->IsAABBDirty());
    EXPECT_EQ(renderer->GetStoredAABB().GetMin(), Vector3f(-1, -1, 0));
    EXPECT_EQ(renderer->GetStoredAABB().GetMax(), Vector3f(1, 3, 1));
}

TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsGrowToTheChannelsAndQualityFallsBackToFourBones)
{
    Mesh* mesh = SkinnedQuad();
    for (int i = 0; i < 4; ++i)
        mesh->GetBlendShapeDataForWriting().channels.push_back(mesh->GetBlendShapeData().channels[0]);
    SkinnedMeshRenderer* renderer = MakeSkinned(mesh);
    ASSERT_EQ(renderer->GetBlendShapeCount(), 5u);
    renderer->SetBlendShapeWeight(3, 50);
    EXPECT_EQ(renderer->GetBlendShapeWeight(3), 50.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(4), 0.0f);
    vanta::test::LogCapture log;
    renderer->SetBlendShapeWeight(5, 1);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Array index (5) is out of bounds (size=5)");

    struct Case
    {
        int quality, bones;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{4, 4}, Case{3, 4}, Case{-1, 4}, Case{99, 4}})
    {
        renderer->SetQuality(c.quality);
        EXPECT_EQ(renderer->GetBonesPerVertex(), c.bones) << c.quality;
    }
    // Blended normals are not unit length: the device renormalises.
    renderer->SetQuality(2);
    renderer->UpdateTransformInfo();
    EXPECT_NE(renderer->GetTransformInfo().transformType & kScaleNonUniform, 0);
}
} // namespace

namespace
{
// Little-endian bytes of the stored form's values, appended in stream order.
struct SkinnedStoredBytes
{
    std::vector<uint8_t> bytes;
    template <class T> SkinnedStoredBytes& Put(T value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
        return *this;
    }
    SkinnedStoredBytes& Ref(const Object* object) { return Put<int32_t>(object ? object->GetInstanceID() : 0).Put<int32_t>(0); }
    SkinnedStoredBytes& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
};

TEST_F(SkinnedMeshRendererTest, TheStoredFormIsVersionTwoAndReadsFromHandMadeBytes)
{
    Mesh* mesh = SkinnedQuad();
    SkinnedMeshRenderer* renderer = MakeSkinned(mesh);
    renderer->SetMesh(PPtr<Mesh>());
    renderer->SetBones(DynamicArray<PPtr<Transform>>{kMemRenderer});

    // Quality 0, no mesh, bones or root, one weight (for the mesh's one channel), a
    // zero box to compute: the renderer's own part is the last 64 bytes.
    const std::vector<uint8_t> written = serialize_test::WriteToBytes(*renderer);
    SkinnedStoredBytes fresh;
    fresh.Put<int32_t>(0).Put<uint8_t>(0).Align().Ref(nullptr).Put<uint32_t>(0).Align();
    fresh.Put<uint32_t>(1).Put<float>(0.0f).Ref(nullptr);
    for (int i = 0; i < 6; ++i)
        fresh.Put<float>(0.0f);
    fresh.Put<uint8_t>(1).Align();
    ASSERT_EQ(fresh.bytes.size(), 64u);
    ASSERT_GT(written.size(), fresh.bytes.size());
    const std::vector<uint8_t> head(written.begin(), written.end() - 64);
    EXPECT_EQ(std::vector<uint8_t>(written.end() - 64, written.end()), fresh.bytes);

    // Hand-made: two bones per vertex, exact bounds, the mesh, two bones with the
    // first as root, two weights, a computed box.
    SkinnedStoredBytes stored;
    stored.bytes = head;
    stored.Put<int32_t>(2).Put<uint8_t>(1).Align().Ref(mesh);
    stored.Put<uint32_t>(2).Ref(m_Bones[0]).Ref(m_Bones[1]).Align();
    stored.Put<uint32_t>(2).Put<float>(0.25f).Put<float>(50.0f).Ref(m_Bones[0]);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f})
        stored.Put<float>(v);
    stored.Put<uint8_t>(0).Align();
    EXPECT_EQ(serialize_test::ReadFromBytes(*renderer, stored.bytes), stored.bytes.size());
    EXPECT_EQ(renderer->GetMesh(), mesh);
    EXPECT_EQ(renderer->GetBonesPerVertex(), 2);
    ASSERT_EQ(renderer->GetBones().Size(), 2u);
    EXPECT_EQ(renderer->GetBones()[1].GetInstanceID(), m_Bones[1]->GetInstanceID());
    EXPECT_EQ(renderer->GetReferenceTransform(), m_Bones[0]);
    EXPECT_EQ(renderer->GetStoredAABB().m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(renderer->GetStoredAABB().m_Extent, Vector3f(4, 5, 6));
    EXPECT_EQ(serialize_test::WriteToBytes(*renderer), stored.bytes);

    // The layout's description: version 2, the renderer's fields after the base
    // renderer's, in stream order with their flags and alignment.
    TypeTree root;
    TypeTreeTransfer tree(root, 0, renderer, static_cast<int>(sizeof(SkinnedMeshRenderer)));
    renderer->TransferTypeTree(tree);
    EXPECT_EQ(root.m_Version, 2);
    struct Row
    {
        const char* name;
        const char* type;
        uint32_t flags;
        bool aligned;
    };
    const Row rows[] = {
        {"m_Quality", "int", 0x800, false},
        {"m_UpdateWhenOffscreen", "bool", 0x800, true},
        {"m_Mesh", "PPtr<Mesh>", 0, false},
        {"m_Bones", "vector", 0x1, true},
        {"m_BlendShapeWeights", "vector", 0, false},
        {"m_RootBone", "PPtr<Transform>", 0, false},
        {"m_AABB", "AABB", 0, false},
        {"m_DirtyAABB", "bool", 0x1, true},
    };
    ASSERT_GE(root.m_Children.size(), std::size(rows));
    auto child = std::prev(root.m_Children.end(), static_cast<long>(std::size(rows)));
    for (const Row& row : rows)
    {
        const TypeTree& node = *child++;
        EXPECT_EQ(node.m_Name, row.name);
        EXPECT_EQ(node.m_Type, row.type) << row.name;
        EXPECT_EQ(node.m_MetaFlag & 0x801u, row.flags) << row.name;
        EXPECT_EQ((node.m_MetaFlag & 0x4000u) != 0, row.aligned) << row.name;
    }
    EXPECT_NE(FindTypeTreeNodeByPath(root, "m_AABB.m_Extent.z"), nullptr);
    EXPECT_NE(FindTypeTreeNodeByPath(root, "m_Bones.Array.data"), nullptr);
}
}

namespace
{
// The physics module's side of the hand-off, recorded: the cloth moves every position
// it is given up by 1.
struct RecordingCloths : IPhysics
{
    Vector3f QueryGravity() override { return Vector3f(0, 0, 0); }
    void SetClothSkinnedVertices(Object* cloth, uint8_t* positions, uint8_t* normals, uint8_t*, int stride) override
    {
        handed.push_back(cloth);
        this->stride = stride;
        hadNormals = normals != nullptr;
        for (int v = 0; v < 4; ++v)
        {
            Vector3f p;
            std::memcpy(&p, positions + v * stride, sizeof p);
            received.push_back(p);
            p.y += 1.0f;
            std::memcpy(positions + v * stride, &p, sizeof p);
        }
    }
    std::vector<Object*> handed;
    std::vector<Vector3f> received;
    int stride = 0;
    bool hadNormals = false;
};

TEST_F(SkinnedMeshRendererTest, TheClothPassSkinsClothRenderersForTheirClothAndTheFramePassLeavesThem)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(SkinnedQuad());
    Camera* camera = MakeCamera();
    Draw(*camera);
    gfx_test::RecordingVBO& vbo = Mappable(*renderer);
    RecordingCloths cloths;
    IPhysics* previous = GetIPhysics();
    SetIPhysics(&cloths);
    Object* cloth = renderer; // any object stands for the cloth here
    renderer->SetCloth(cloth);
    m_Bones[1]->SetPosition(Vector3f(0, 2, 10));
    // The frame pass leaves a renderer with a cloth alone.
    const int unmaps = vbo.unmapCount;
    SkinnedMeshRenderer::RunSkinningForAll(1);
    EXPECT_EQ(vbo.unmapCount, unmaps);
    // The cloth pass skins it on the CPU around the root's position, oriented like the
    // world, hands it over and lists it; the copy puts the cloth's result in the buffer.
    std::vector<SkinnedMeshRenderer*> listed;
    SkinnedMeshRenderer::RunSkinningForAll(0, &listed);
    ASSERT_EQ(cloths.handed.size(), 1u);
    EXPECT_EQ(cloths.handed[0], cloth);
    EXPECT_TRUE(cloths.hadNormals);
    EXPECT_EQ(cloths.stride, static_cast<int>(renderer->GetCachedMesh()->GetVertexData().GetStream(0).stride));
    ASSERT_EQ(cloths.received.size(), 4u);
    EXPECT_EQ(cloths.received[0], Vector3f(-1, -1, 0));
    EXPECT_EQ(cloths.received[3], Vector3f(1, 3, 0));
    ASSERT_EQ(listed.size(), 1u);
    SkinnedMeshRenderer::CopyClothVerticesToVertexBuffers(listed);
    EXPECT_EQ(Position(vbo, 3), Vector3f(1, 4, 0));
    EXPECT_EQ(Position(vbo, 0), Vector3f(-1, 0, 0));
    // Without its cloth it is the frame pass's again.
    renderer->SetCloth(nullptr);
    cloths.handed.clear();
    SkinnedMeshRenderer::RunSkinningForAll(0);
    EXPECT_TRUE(cloths.handed.empty());
    SetIPhysics(previous);
}

// The upload of a CPU-skinned buffer tells it that a cloth rewrites its vertices.
using SkinnedClothHintTest = SkinnedMeshRendererTest;

TEST_F(SkinnedClothHintTest, TheBufferOfAClothRendererIsToldOfTheCloth)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(SkinnedQuad());
    renderer->SetCloth(renderer); // any object stands for the cloth here
    Camera* camera = MakeCamera();
    Draw(*camera);
    VBO* vbo = renderer->GetVertexBuffer();
    ASSERT_NE(vbo, nullptr);
    EXPECT_TRUE(vbo->GetClothHint());
    renderer->SetCloth(nullptr);
}

// Outside play mode cloths do not simulate: the frame pass skins a renderer with a cloth
// like any other and the cloth pass skins nothing.
class SkinnedClothOutsidePlayTest : public SkinnedMeshRendererTest
{
};

TEST_F(SkinnedClothOutsidePlayTest, TheFramePassSkinsClothRenderersAndTheClothPassNothing)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(SkinnedQuad());
    Camera* camera = MakeCamera();
    Draw(*camera);
    gfx_test::RecordingVBO& vbo = Mappable(*renderer);
    RecordingCloths cloths;
    IPhysics* previous = GetIPhysics();
    SetIPhysics(&cloths);
    renderer->SetCloth(renderer);
    SetPlayModeActive(false);
    const int unmaps = vbo.unmapCount;
    SkinnedMeshRenderer::RunSkinningForAll(1);
    EXPECT_GT(vbo.unmapCount, unmaps);
    std::vector<SkinnedMeshRenderer*> listed;
    SkinnedMeshRenderer::RunSkinningForAll(0, &listed);
    EXPECT_TRUE(cloths.handed.empty());
    EXPECT_TRUE(listed.empty());
    SetPlayModeActive(true);
    SkinnedMeshRenderer::RunSkinningForAll(0, &listed);
    EXPECT_EQ(cloths.handed.size(), 1u);
    EXPECT_EQ(listed.size(), 1u);
    renderer->SetCloth(nullptr);
    SetIPhysics(previous);
}
} // namespace
