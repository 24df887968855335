// One-frame renderers through the real cull and render: the scene's list drawn by
// every camera of the frame, a camera's own list drawn by it alone and cleared after
// its render (after the second eye's in stereo), clamped layers and sub-meshes, and a
// mesh destroyed before the draw.
#include "runtime/render/IntermediateRenderer.h"

#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/CameraSceneTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class IntermediateRendererTest : public scene_test::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().shaderLevel = 30;
        m_Material = MakeMaterial(MakeShader(scene_test::kUnlitColorShader), ColorRGBAf(1, 0, 0, 1));
        m_Mesh = Quad("Drawn");
    }
    void TearDown() override
    {
        GetCullingScene().EndOfFrame();
        GetGraphicsCaps() = m_SavedCaps;
        SceneFixture::TearDown();
    }

    static Matrix4x4f At(const Vector3f& position)
    {
        Matrix4x4f m = Matrix4x4f::Identity();
        m.SetPosition(position);
        return m;
    }
    MeshIntermediateRenderer* Add(Camera* camera, int layer = 0, int subMesh = 0)
    {
        return AddMeshIntermediateRenderer(At(Vector3f(0, 0, 10)), m_Mesh, PPtr<Vanta::Material>(m_Material), layer,
                                           false, false, subMesh, camera);
    }
    // Draws of the drawn mesh's buffer by one cull and render of the camera.
    size_t Draws(Camera& camera, int flags = kRenderFlagFullSetup)
    {
        FlushRendererUpdates();
        CameraCullOutput output;
        camera.Cull(output);
        const size_t before = DrawCount();
        camera.Render(output, flags);
        return DrawCount() - before;
    }
    size_t DrawCount()
    {
        gfx_test::RecordingVBO* vbo = SharedVBO(*m_Mesh);
        return vbo ? vbo->draws.size() : 0;
    }

    GraphicsCaps m_SavedCaps;
    Vanta::Material* m_Material = nullptr;
    Mesh* m_Mesh = nullptr;
};

TEST_F(IntermediateRendererTest, TheScenesRenderersAreDrawnByEveryCameraOfTheFrameAndGoneTheNext)
{
    Camera* first = MakeCamera();
    Camera* second = MakeCamera();
    Add(nullptr);
    EXPECT_EQ(GetCullingScene().GetIntermediateCount(), 1);
    EXPECT_EQ(Draws(*first), 1u);
    EXPECT_EQ(Draws(*second), 1u);
    EXPECT_EQ(Draws(*first), 1u);
    GetCullingScene().EndOfFrame();
    EXPECT_EQ(GetCullingScene().GetIntermediateCount(), 0);
    EXPECT_EQ(Draws(*first), 0u);
}

TEST_F(IntermediateRendererTest, ACamerasRenderersAreItsOwnAndGoAfterItsRender)
{
    Camera* owner = MakeCamera();
    Camera* other = MakeCamera();
    Add(owner);
    EXPECT_EQ(Draws(*other), 0u);
    EXPECT_EQ(owner->GetIntermediateRenderers().GetCount(), 1);
    // The flag that keeps them (the first eye of a stereo pair) leaves them for the next render.
    EXPECT_EQ(Draws(*owner, kRenderFlagFullSetup | kRenderFlagKeepIntermediate), 1u);
    EXPECT_EQ(owner->GetIntermediateRenderers().GetCount(), 1);
    EXPECT_EQ(Draws(*owner), 1u);
    EXPECT_EQ(owner->GetIntermediateRenderers().GetCount(), 0);
    EXPECT_EQ(Draws(*owner), 0u);

    // A stereo camera draws them for both eyes, then they go.
    Add(owner);
    FlushRendererUpdates();
    const size_t before = DrawCount();
    owner->RenderStereo(kRenderFlagFullSetup);
    EXPECT_EQ(DrawCount() - before, 2u);
    EXPECT_EQ(owner->GetIntermediateRenderers().GetCount(), 0);
}

TEST_F(IntermediateRendererTest, LayersAndSubMeshesOutOfRangeFallBackToZero)
{
    Camera* camera = MakeCamera();
    MeshIntermediateRenderer* renderer = Add(nullptr, 40, -1);
    EXPECT_EQ(renderer->GetLayer(), 0);
    EXPECT_EQ(GetCullingScene().GetIntermediateRenderers().GetNodes()[0].layer, 0);
    EXPECT_EQ(renderer->GetSubMeshIndex(), 0);
    EXPECT_EQ(Add(nullptr, 31, m_Mesh->GetSubMeshCount())->GetSubMeshIndex(), 0);
    EXPECT_EQ(Add(nullptr, 31)->GetLayer(), 31);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(3).GetInstanceID(), m_Material->GetInstanceID());
    EXPECT_EQ(renderer->GetRendererType(), kRendererIntermediate);
    EXPECT_TRUE(renderer->IsVisibleInScene());
    // The world bounds follow the matrix; the camera sees layers 0 and 31 alike.
    EXPECT_EQ(renderer->GetTransformInfo().worldAABB.m_Center, Vector3f(0, 0, 10));
    EXPECT_EQ(Draws(*camera), 3u);

    // A renderer without a mesh has empty bounds at its position and draws nothing.
    MeshIntermediateRenderer* empty =
        AddMeshIntermediateRendererWithDistanceSortingOrder(At(Vector3f(1, 2, 3)), nullptr, 70000,
                                                            AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)),
                                                            PPtr<Vanta::Material>(m_Material), 0, true, true, 5,
                                                            nullptr);
    EXPECT_EQ(empty->GetTransformInfo().worldAABB, AABB(Vector3f(1, 2, 3), Vector3f(0, 0, 0)));
    EXPECT_EQ(empty->GetDistanceSortingOrder(), 70000 & 0xFFFF);
    EXPECT_EQ(empty->GetSubMeshIndex(), 5);
    EXPECT_EQ(Draws(*camera), 3u);
}

TEST_F(IntermediateRendererTest, AMeshDestroyedBeforeTheDrawIsForgotten)
{
    Camera* camera = MakeCamera();
    Mesh* doomed = Quad("Doomed");
    MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(
        At(Vector3f(0, 0, 10)), doomed, PPtr<Vanta::Material>(m_Material), 0, false, false, 0, nullptr);
    DestroyObjectNow(doomed);
    EXPECT_EQ(renderer->GetMesh(), nullptr);
    EXPECT_EQ(Draws(*camera), 0u);
    GetCullingScene().EndOfFrame();
    EXPECT_EQ(GetCullingScene().GetIntermediateCount(), 0);
}

// The renderers come from their class's block pool and go back to it when their list
// is cleared: the scene's at the end of the frame, a camera's after its render.
class IntermediateRendererPoolTest : public IntermediateRendererTest
{
};

TEST_F(IntermediateRendererPoolTest, TheRenderersOfAFrameComeFromTheirNamedPoolsAndGoBack)
{
    const struct
    {
        IntermediateRendererPoolKind kind;
        const char* name;
        size_t blockSize;
    } pools[] = {
        {kMeshIntermediateRendererPool, "MeshIntermediateRenderer", sizeof(MeshIntermediateRenderer)},
        {kMeshIntermediateRendererWithDistanceSortingOrderPool, "MeshIntermediateRendererWithDistanceSortingOrder",
         sizeof(MeshIntermediateRendererWithDistanceSortingOrder)},
        {kSpriteIntermediateRendererPool, "SpriteIntermediateRenderer", kSpriteIntermediateRendererSize},
    };
    CreateIntermediateRendererPools();
    for (const auto& pool : pools)
    {
        SCOPED_TRACE(pool.name);
        EXPECT_STREQ(GetIntermediateRendererPoolName(pool.kind), pool.name);
        FixedBlockPool* made = GetIntermediateRendererPool(pool.kind);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(static_cast<size_t>(made->GetBlockSize()), pool.blockSize);
        EXPECT_EQ(made->GetBubbleSize(), 65536);
    }

    Camera* camera = MakeCamera();
    const int meshBefore = GetIntermediateRendererPoolUsedCount(kMeshIntermediateRendererPool);
    const int sortedBefore = GetIntermediateRendererPoolUsedCount(kMeshIntermediateRendererWithDistanceSortingOrderPool);
    const int spriteBefore = GetIntermediateRendererPoolUsedCount(kSpriteIntermediateRendererPool);
    for (int i = 0; i < 3; ++i)
        Add(nullptr);
    Add(camera);
    const AABB bounds(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    for (int order = 0; order < 2; ++order)
        AddMeshIntermediateRendererWithDistanceSortingOrder(At(Vector3f(0, 0, 10)), m_Mesh, order, bounds,
                                                            PPtr<Vanta::Material>(m_Material), 0, false, false, 0,
                                                            nullptr);
    EXPECT_EQ(GetIntermediateRendererPoolUsedCount(kMeshIntermediateRendererPool), meshBefore + 4);
    EXPECT_EQ(GetIntermediateRendererPoolUsedCount(kMeshIntermediateRendererWithDistanceSortingOrderPool),
              sortedBefore + 2);
    EXPECT_EQ(GetIntermediateRendererPoolUsedCount(kSpriteIntermediateRendererPool), spriteBefore);

    // The camera's own renderer goes back after its render, the scene's at the frame's end.
    EXPECT_EQ(Draws(*camera), 6u);
    EXPECT_EQ(GetIntermediateRendererPoolUsedCount(kMeshIntermediateRendererPool), meshBefore + 3);
    GetCullingScene().EndOfFrame();
    EXPECT_EQ(GetIntermediateRendererPoolUsedCount(kMeshIntermediateRendererPool), meshBefore);
    EXPECT_EQ(GetIntermediateRendererPoolUsedCount(kMeshIntermediateRendererWithDistanceSortingOrderPool),
              sortedBefore);

    // The next frame's renderers reuse the blocks the last one gave back: no new bubble.
    const int bubbles = GetIntermediateRendererPool(kMeshIntermediateRendererPool)->GetBubbleCount();
    MeshIntermediateRenderer* again = Add(nullptr);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(GetIntermediateRendererPool(kMeshIntermediateRendererPool)->GetBubbleCount(), bubbles);
    GetCullingScene().EndOfFrame();
}

TEST_F(IntermediateRendererPoolTest, CleanUpKeepsAPoolWhoseRenderersAreStillListed)
{
    CreateIntermediateRendererPools();
    Add(nullptr);
    ASSERT_GT(GetIntermediateRendererPoolUsedCount(kMeshIntermediateRendererPool), 0);
    DestroyIntermediateRendererPools();
    // The listed renderer's block is still valid and goes back at the frame's end.
    ASSERT_NE(GetIntermediateRendererPool(kMeshIntermediateRendererPool), nullptr);
    EXPECT_EQ(GetIntermediateRendererPool(kSpriteIntermediateRendererPool), nullptr);
    GetCullingScene().EndOfFrame();
    EXPECT_EQ(GetIntermediateRendererPoolUsedCount(kMeshIntermediateRendererPool), 0);
    DestroyIntermediateRendererPools();
    EXPECT_EQ(GetIntermediateRendererPool(kMeshIntermediateRendererPool), nullptr);
    // A renderer made after clean-up (or before start-up) makes its pool again.
    Add(nullptr);
    EXPECT_EQ(GetIntermediateRendererPoolUsedCount(kMeshIntermediateRendererPool), 1);
    GetCullingScene().EndOfFrame();
    CreateIntermediateRendererPools();
}
} // namespace
