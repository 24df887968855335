// A cloth drawn by its cloth renderer through a camera on the OpenGL ES devices over EGL:
// the read-back shows the cloth's vertex colour where the simulated cloth is (in world
// space, drawn with an identity world matrix) and the clear colour elsewhere, before and
// after it fell out of view.
#include "runtime/objects/ManagerSlots.h"
#include "runtime/physics/Cloth.h"
#include "runtime/physics/ClothRenderer.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/render/MeshTestSupport.h"

#include <cstring>
#include <vector>

namespace
{
using gles_scene_test::Pixel;

class ClothGles : public gles_scene_test::SceneOnGles
{
protected:
    static void SetUpTestSuite()
    {
        static bool s_Added = false;
        if (!s_Added)
            AddClassRegistration(&RegisterPhysicsClasses);
        s_Added = true;
        gles_scene_test::SceneOnGles::SetUpTestSuite();
    }
    void SetUp() override
    {
        gles_scene_test::SceneOnGles::SetUp();
        RestartPhysicsForTesting();
        manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, manager);
        manager->PostLoad(0);
    }
    void TearDown() override
    {
        gles_scene_test::SceneOnGles::TearDown();
        if (IsObjectAlive(m_Mesh))
            DestroyObjectNow(m_Mesh);
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DestroyObjectNow(manager);
        RestartPhysicsForTesting();
    }
    // A 2 x 2 grid of 4 x 4 cells in the xy plane facing the camera, pink.
    Mesh* PinkGrid()
    {
        m_Mesh = mesh_test::NewMesh();
        std::vector<Vector3f> positions, normals;
        std::vector<ColorRGBA32> colors;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
            {
                positions.emplace_back(-1.0f + 0.5f * x, -1.0f + 0.5f * y, 0.0f);
                normals.emplace_back(0.0f, 0.0f, -1.0f);
                colors.emplace_back(255, 0, 160, 255);
            }
        std::vector<int32_t> triangles;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const int a = y * 5 + x;
                triangles.insert(triangles.end(), {a, a + 5, a + 1, a + 1, a + 5, a + 6});
            }
        m_Mesh->SetVertices(positions.data(), 25);
        m_Mesh->SetNormals(normals.data(), 25);
        m_Mesh->SetColors32(colors.data(), 25);
        m_Mesh->SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0);
        return m_Mesh;
    }
    static bool Pink(const Pixel& p) { return p[0] > 200 && p[1] < 60 && p[2] > 110 && p[2] < 210; }

    PhysicsManager* manager = nullptr;
    Mesh* m_Mesh = nullptr;
};

TEST_P(ClothGles, TheDrawnClothIsWhereItsSimulatedVerticesAre)
{
    Vanta::Material* material =
        MakeMaterial(MakeShader(gles_scene_test::kVertexColorShader), ColorRGBAf(1, 1, 1, 1));
    GameObject* gameObject = NewObject("Flag", Vector3f(0, 0, 10));
    auto* cloth = Add<InteractiveCloth>(*gameObject);
    cloth->SetMesh(PPtr<Mesh>(PinkGrid()));
    auto* renderer = Add<ClothRenderer>(*gameObject);
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Vanta::Material>(material));
    gameObject->Activate();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    DrawWithCameraOnBlack(1);
    // The centre of the view is the cloth's centre; a corner is clear.
    EXPECT_TRUE(Pink(At(64, 64))) << At(64, 64)[0] << ", " << At(64, 64)[1] << ", " << At(64, 64)[2];
    EXPECT_EQ(At(4, 4), (Pixel{0, 0, 0, 255}));
    // Fallen for two seconds: out of view below it.
    for (int i = 0; i < 100; ++i)
        manager->FixedStep(0.02f);
    EXPECT_LT(cloth->GetSimPositions()[12].y, -15.0f);
    // The bounds of the last draw still pass the culling; the draw takes the new vertices
    // and the bounds follow them, so the next culling leaves the cloth out.
    DrawWithCameraOnBlack(1);
    EXPECT_FALSE(Pink(At(64, 64)));
    EXPECT_LT(renderer->GetClothBounds().m_Center.y, -15.0f);
    DrawWithCameraOnBlack(0);
}

// A falling cloth drawn frame after frame: every frame's draw takes the vertices the
// simulation produced for that frame (the culling before it leaves them to the draw).
class ClothFrameDrawTest : public ClothGles
{
};

TEST_P(ClothFrameDrawTest, EveryFrameDrawsTheVerticesOfItsOwnStep)
{
    Vanta::Material* material =
        MakeMaterial(MakeShader(gles_scene_test::kVertexColorShader), ColorRGBAf(1, 1, 1, 1));
    GameObject* gameObject = NewObject("Flag", Vector3f(0, 0, 10));
    auto* cloth = Add<InteractiveCloth>(*gameObject);
    cloth->SetMesh(PPtr<Mesh>(PinkGrid()));
    auto* renderer = Add<ClothRenderer>(*gameObject);
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Vanta::Material>(material));
    gameObject->Activate();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    for (int frame = 0; frame < 6; ++frame)
    {
        SCOPED_TRACE(frame);
        if (frame > 0)
            for (int step = 0; step < 3; ++step)
                manager->FixedStep(0.02f);
        const std::vector<Vector3f> simulated(cloth->GetSimPositions().begin(),
                                              cloth->GetSimPositions().begin() + cloth->GetSimVertexCount());
        DrawWithCameraOnBlack(1);
        EXPECT_EQ(cloth->GetKitVertexCount(), 0u);
        const std::vector<uint8_t>& drawn = renderer->GetBufferData();
        const uint32_t stride = renderer->GetBufferStride();
        ASSERT_EQ(renderer->GetBufferChannels() & 1u, 1u);
        ASSERT_EQ(drawn.size(), static_cast<size_t>(stride) * simulated.size());
        for (size_t i = 0; i < simulated.size(); ++i)
        {
            Vector3f position;
            std::memcpy(&position, drawn.data() + i * stride, sizeof position);
            ASSERT_EQ(position, simulated[i]) << "vertex " << i;
        }
    }
    // The cloth did fall between the first and the last frame.
    EXPECT_LT(cloth->GetSimPositions()[12].y, -0.2f);
}

INSTANTIATE_TEST_SUITE_P(Devices, ClothGles, ::testing::Values(2, 3), gles_scene_test::VersionName);
INSTANTIATE_TEST_SUITE_P(Devices, ClothFrameDrawTest, ::testing::Values(2, 3), gles_scene_test::VersionName);
} // namespace
