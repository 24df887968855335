// Skinned mesh renderers drawn by a camera on the OpenGL ES 2 and 3 devices: the frame's
// pass skins into the renderer's own vertex buffer on the CPU (both devices) and, with
// the player's GPU skinning on, through transform feedback on OpenGL ES 3 with the same
// picture.
#include "runtime/assets/PlayerSettings.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/render/SkinnedMeshRenderer.h"

#include <vector>

namespace
{
using namespace gles_scene_test;

class SkinnedMeshOnGles : public SceneOnGles
{
protected:
    void SetUp() override
    {
        SceneOnGles::SetUp();
        if (HasFatalFailure())
            return;
        m_StartedScheduler = GetJobScheduler() == nullptr;
        if (m_StartedScheduler)
            StartJobScheduler();
        m_SavedSettings = GetManagerInSlot(kPlayerSettingsSlot);
        m_Settings = std::make_unique<PlayerSettings>(kMemBaseObject, 0);
        SetManagerInSlot(kPlayerSettingsSlot, m_Settings.get());
        m_Material = MakeMaterial(MakeShader(scene_test::kUnlitColorShader), ColorRGBAf(1, 0, 0, 1));
    }
    void TearDown() override
    {
        SceneOnGles::TearDown();
        SetManagerInSlot(kPlayerSettingsSlot, m_SavedSettings);
        m_Settings.reset();
        if (m_StartedScheduler)
            StopJobScheduler();
    }

    // A quad of side 2 facing the camera at (0, 0, 4): the lower vertices on bone 0, the
    // upper on bone 1; identity bind poses.
    SkinnedMeshRenderer* MakeSkinned(const Vector3f& at, Transform* bones[2])
    {
        Mesh* mesh = Quad("Skinned");
        mesh->GetBindPoseForWriting().Resize(2, Matrix4x4f::Identity());
        for (Matrix4x4f& pose : mesh->GetBindPoseForWriting())
            pose = Matrix4x4f::Identity();
        mesh->GetBlendShapeDataForWriting().Clear();
        DynamicArray<BoneInfluence>& skin = mesh->GetSkinForWriting();
        skin.Resize(4, BoneInfluence{});
        for (uint32_t v = 0; v < 4; ++v)
            skin[v] = BoneInfluence{{1, 0, 0, 0}, {v < 2 ? 0 : 1, 0, 0, 0}};
        mesh->FormatVertices(4, mesh_test::kQuadChannels);
        mesh->MarkDirty(mesh_test::kQuadChannels, true);

        GameObject* gameObject = NewObject("skinned", at);
        auto* renderer = Add<SkinnedMeshRenderer>(*gameObject);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Vanta::Material>(m_Material));
        DynamicArray<PPtr<Transform>> list{kMemRenderer};
        for (int i = 0; i < 2; ++i)
        {
            GameObject* bone = NewObject("bone", at);
            bone->Activate();
            bones[i] = bone->GetTransformComponent();
            list.PushBack(PPtr<Transform>(bones[i]));
        }
        renderer->SetBones(list);
        renderer->SetMesh(PPtr<Mesh>(mesh));
        renderer->SetQuality(1);
        gameObject->Activate();
        renderer->PostLoad(0); // asks the device for its GPU skinning object
        return renderer;
    }
    // One frame: the player loop's skinning pass, then the camera.
    void Frame(size_t visible)
    {
        SkinnedMeshRenderer::RunSkinningForAll(1);
        DrawWithCameraOnBlack(visible);
    }
    // The rows of a pixel column that are red.
    std::vector<int> RedRows(int x) const
    {
        std::vector<int> rows;
        for (int y = 0; y < kSize; ++y)
            if (Near(At(x, y), Pixel{255, 0, 0, 255}, 2))
                rows.push_back(y);
        return rows;
    }

    bool m_StartedScheduler = false;
    Object* m_SavedSettings = nullptr;
    std::unique_ptr<PlayerSettings> m_Settings;
    Vanta::Material* m_Material = nullptr;
};

TEST_P(SkinnedMeshOnGles, TheFramePassSkinsIntoTheRenderersBufferOnTheCPU)
{
    Transform* bones[2];
    SkinnedMeshRenderer* renderer = MakeSkinned(Vector3f(0, 0, 4), bones);
    ASSERT_NO_FATAL_FAILURE(Frame(1)); // becomes visible: skinned when drawn
    ASSERT_NE(renderer->GetVertexBuffer(), nullptr);
    EXPECT_FALSE(renderer->IsSkinnedOnGPU());
    const std::vector<int> rest = RedRows(kSize / 2);
    ASSERT_FALSE(rest.empty());
    // The upper edge follows bone 1 up by one unit (about 28 pixels at this depth).
    bones[1]->SetPosition(Vector3f(0, 1, 4));
    ASSERT_NO_FATAL_FAILURE(Frame(1));
    const std::vector<int> raised = RedRows(kSize / 2);
    ASSERT_FALSE(raised.empty());
    EXPECT_EQ(raised.front(), rest.front());
    EXPECT_NEAR(raised.back() - rest.back(), 28, 3);
}

// GPU skinning is a device of OpenGL ES 3 (transform feedback).
class GpuSkinnedMeshOnGles : public SkinnedMeshOnGles
{
};

TEST_P(GpuSkinnedMeshOnGles, DrawsWhatTheCPUDraws)
{
    Transform* bones[2];
    SkinnedMeshRenderer* renderer = MakeSkinned(Vector3f(0.3f, 0, 4), bones);
    renderer->SetQuality(2);
    ASSERT_NO_FATAL_FAILURE(Frame(1));
    bones[1]->SetPosition(Vector3f(0.55f, 0.75f, 4));
    bones[1]->SetRotation(QuaternionFromEulerRadians(Vector3f(0, 0, 0.3f)));
    auto picture = [&] {
        std::vector<std::vector<int>> columns;
        for (int x = 40; x < 100; x += 3)
            columns.push_back(RedRows(x));
        return columns;
    };
    GfxDeviceStats& stats = CurrentGfxDevice().GetFrameStats();
    stats.ResetCounters();
    ASSERT_NO_FATAL_FAILURE(Frame(1));
    EXPECT_FALSE(renderer->IsSkinnedOnGPU());
    const auto onCPU = picture();
    // The statistics count GPU skinning only.
    EXPECT_EQ(stats.counters.skinnedMeshes, 0);
    EXPECT_EQ(stats.counters.skinnedVertices, 0);

    m_Settings->gpuSkinning = true;
    ASSERT_NO_FATAL_FAILURE(Frame(1));
    ASSERT_TRUE(renderer->IsSkinnedOnGPU());
    EXPECT_EQ(picture(), onCPU);
    EXPECT_EQ(stats.counters.skinnedMeshes, 1);
    EXPECT_EQ(stats.counters.skinnedVertices, static_cast<int32_t>(renderer->GetCachedMesh()->GetVertexCount()));
    stats.ResetCounters();
    EXPECT_EQ(stats.counters.skinnedMeshes, 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, SkinnedMeshOnGles, ::testing::Values(2, 3), VersionName);
INSTANTIATE_TEST_SUITE_P(Devices, GpuSkinnedMeshOnGles, ::testing::Values(3), VersionName);
} // namespace
