// Cloths on the real kit's soft bodies in fixed steps: the welded mesh and its remap,
// normals, parameter corrections on a live cloth, the shared random generator, pausing,
// an interactive cloth falling and hanging from a bar, rebuilds, and the renderer's
// vertex data and bounds.
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/physics/Cloth.h"
#include "runtime/physics/ClothRenderer.h"
#include "runtime/physics/PhysicsTestSupport.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/render/MeshTestSupport.h"
#include "runtime/render/SkinnedMeshRenderer.h"

#include <cmath>
#include <string>
#include <vector>

using physics_test::PhysicsFixture;

namespace
{
constexpr float kStep = 0.02f;

class ClothTest : public PhysicsFixture
{
protected:
    void TearDown() override
    {
        PhysicsFixture::TearDown();
        for (Mesh* mesh : m_Meshes)
            if (IsObjectAlive(mesh))
                DestroyObjectNow(mesh);
        m_Meshes.clear();
    }
    // A size x size grid of cells over 2 x 2 on the xz plane (y 0), centred on the origin,
    // with normals up and texture coordinates; with a seam, the middle column's vertices
    // again with other coordinates (and the triangles right of it using them).
    Mesh* Grid(int size, bool normals = true, bool seam = false, bool colors = false)
    {
        Mesh* mesh = mesh_test::NewMesh();
        m_Meshes.push_back(mesh);
        const int side = size + 1;
        std::vector<Vector3f> positions, up;
        std::vector<Vector2f> uvs;
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x)
            {
                positions.emplace_back(-1.0f + 2.0f * x / size, 0.0f, -1.0f + 2.0f * z / size);
                uvs.emplace_back(float(x) / size, float(z) / size);
            }
        const int middle = size / 2;
        std::vector<int> seamOf(static_cast<size_t>(side), -1);
        if (seam)
            for (int z = 0; z < side; ++z)
            {
                seamOf[static_cast<size_t>(z)] = static_cast<int>(positions.size());
                positions.push_back(positions[static_cast<size_t>(z * side + middle)]);
                uvs.emplace_back(0.5f, 2.0f + float(z));
            }
        up.assign(positions.size(), Vector3f(0, 1, 0));
        std::vector<int32_t> triangles;
        auto at = [&](int x, int z, bool right) {
            return right && seam && x == middle ? seamOf[static_cast<size_t>(z)] : z * side + x;
        };
        for (int z = 0; z < size; ++z)
            for (int x = 0; x < size; ++x)
            {
                const bool right = x >= middle;
                const int a = at(x, z, right), b = at(x + 1, z, right), c = at(x, z + 1, right),
                          d = at(x + 1, z + 1, right);
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        mesh->SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
        if (normals)
            mesh->SetNormals(up.data(), static_cast<uint32_t>(up.size()));
        mesh->SetUv(0, uvs.data(), static_cast<uint32_t>(uvs.size()));
        if (colors)
        {
            std::vector<ColorRGBA32> tint(positions.size(), ColorRGBA32(10, 20, 30, 40));
            mesh->SetColors32(tint.data(), static_cast<uint32_t>(tint.size()));
        }
        mesh->SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0);
        return mesh;
    }
    // An interactive cloth of the mesh at the position, set up before activation.
    template <class F>
    InteractiveCloth* MakeCloth(Mesh* mesh, const Vector3f& position, F setUp)
    {
        GameObject* gameObject = NewObject("Flag", position);
        auto* cloth = Add<InteractiveCloth>(*gameObject);
        cloth->SetMesh(PPtr<Mesh>(mesh));
        setUp(*cloth);
        gameObject->Activate();
        return cloth;
    }
    InteractiveCloth* MakeCloth(Mesh* mesh, const Vector3f& position = Vector3f(0, 5, 0))
    {
        return MakeCloth(mesh, position, [](InteractiveCloth&) {});
    }
    void Steps(int count, std::initializer_list<InteractiveCloth*> cloths = {})
    {
        for (int i = 0; i < count; ++i)
        {
            for (InteractiveCloth* cloth : cloths)
                cloth->FixedUpdate();
            manager->FixedStep(kStep);
        }
    }
    static float LowestY(const InteractiveCloth& cloth)
    {
        float y = 1e30f;
        for (uint32_t i = 0; i < cloth.GetSimVertexCount(); ++i)
            y = std::min(y, cloth.GetSimPositions()[i].y);
        return y;
    }

    std::vector<Mesh*> m_Meshes;
};

TEST_F(ClothTest, TheRemapIsKeptForASeamAndDroppedWithoutOne)
{
    InteractiveCloth* plain = MakeCloth(Grid(4));
    ASSERT_NE(plain->GetKitCloth(), nullptr);
    EXPECT_FALSE(plain->HasRemap());
    EXPECT_EQ(plain->GetSimVertexCount(), 25u);
    EXPECT_EQ(plain->GetRenderVertexCount(), 25u);
    EXPECT_EQ(&plain->GetDrawPositions(), &plain->GetSimPositions());
    // In world space at creation: the grid at y 5.
    EXPECT_EQ(plain->GetSimPositions()[0], Vector3f(-1, 5, -1));

    InteractiveCloth* seamed = MakeCloth(Grid(4, true, true), Vector3f(10, 5, 0));
    ASSERT_NE(seamed->GetKitCloth(), nullptr);
    ASSERT_TRUE(seamed->HasRemap());
    EXPECT_EQ(seamed->GetSimVertexCount(), 25u);
    EXPECT_EQ(seamed->GetRenderVertexCount(), 30u);
    ASSERT_EQ(seamed->GetVertexRemap().size(), 30u);
    // The seam's copies follow their welded vertices once drawn.
    Steps(10, {seamed});
    seamed->SyncMeshFromSimulation();
    for (uint32_t i = 25; i < 30; ++i)
        EXPECT_EQ(seamed->GetDrawPositions()[i], seamed->GetSimPositions()[seamed->GetVertexRemap()[i]]);
    EXPECT_LT(seamed->GetDrawPositions()[25].y, 5.0f);
}

TEST_F(ClothTest, AMeshWithoutNormalsWarnsOnceAndSimulatesWithZeroNormals)
{
    LogCapture log;
    InteractiveCloth* cloth = MakeCloth(Grid(2, false));
    EXPECT_EQ(log.CountMessages("Cloth simulation requires normals!"), 1);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    // Before the first step the kit's normals are the set-up's: zero.
    EXPECT_EQ(cloth->GetSimNormals()[4], Vector3f(0, 0, 0));
    // No mesh at all: no cloth, nothing logged.
    LogCapture quiet;
    InteractiveCloth* empty = MakeCloth(nullptr, Vector3f(5, 5, 0));
    EXPECT_EQ(empty->GetKitCloth(), nullptr);
    EXPECT_TRUE(quiet.Messages().empty());
}

TEST_F(ClothTest, ParametersAreCorrectedOnALiveCloth)
{
    InteractiveCloth* cloth = MakeCloth(Grid(2));
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    struct Case
    {
        void (::Cloth::*set)(float);
        float value, stored;
        const char* message;
    };
    const Case cases[] = {
        {&::Cloth::SetThickness, 0.0f, 0.0f, "value must be greater than 0"},
        {&::Cloth::SetThickness, -1.0f, 0.0f, "value must be greater than 0"},
        {&::Cloth::SetBendingStiffness, 1.5f, 1.0f, "value must be smaller than or equal to 1"},
        {&::Cloth::SetBendingStiffness, -0.5f, 0.0f, "value must be greater than or equal to 0"},
        {&::Cloth::SetStretchingStiffness, 0.0f, 0.0f, "value must be greater than 0"},
        {&::Cloth::SetDamping, 2.0f, 1.0f, "value must be smaller than or equal to 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        LogCapture log;
        (cloth->*c.set)(c.value);
        EXPECT_EQ(log.CountMessages(c.message), 1);
    }
    // The post-load step runs the setters on the live cloth: thickness 0 reaches the kit as
    // 0 (not the default), bending 1.5 as 1 with its flag.
    LogCapture log;
    cloth->SetThickness(0.0f);
    cloth->SetBendingStiffness(1.5f);
    cloth->PostLoad(0);
    EXPECT_EQ(cloth->GetThickness(), 0.0f);
    EXPECT_EQ(cloth->GetKitCloth()->GetDesc().thickness, 0.0f);
    EXPECT_EQ(cloth->GetKitCloth()->GetDesc().selfCollisionThickness, 0.0f);
    EXPECT_EQ(cloth->GetBendingStiffness(), 1.0f);
    EXPECT_EQ(cloth->GetKitCloth()->GetDesc().bendingStiffness, 1.0f);
    EXPECT_NE(cloth->GetKitCloth()->GetFlags() & kit::kClothBending, 0u);
    EXPECT_TRUE(cloth->IsWakeRequested());
}

TEST_F(ClothTest, TheSharedGeneratorGivesTheRandomAccelerationAndRestartsAfterALevelLoad)
{
    InteractiveCloth* first = MakeCloth(Grid(2));
    InteractiveCloth* second = MakeCloth(Grid(2), Vector3f(5, 5, 0));
    first->ExternalAcceleration() = Vector3f(1, 2, 3);
    ResetClothRandomGenerator();
    RandomGenerator expected(1);
    // No random part: exactly the external acceleration, and three draws taken.
    first->FixedUpdate();
    EXPECT_EQ(first->GetKitCloth()->GetExternalAcceleration(), Vector3f(1, 2, 3));
    for (int i = 0; i < 3; ++i)
        expected.Get();
    EXPECT_EQ(GetClothRandomGenerator().w, expected.w);
    // With a random part each axis lies in (-r, r] around the external value.
    second->RandomAcceleration() = Vector3f(0.5f, 0, 2);
    second->FixedUpdate();
    const Vector3f a = second->GetKitCloth()->GetExternalAcceleration();
    const float u[3] = {expected.GetFloat(), expected.GetFloat(), expected.GetFloat()};
    EXPECT_FLOAT_EQ(a.x, 0.5f * (1.0f - u[0]) - 0.5f * u[0]);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_FLOAT_EQ(a.z, 2.0f * (1.0f - u[2]) - 2.0f * u[2]);
    // A level load's callbacks put the generator back at its start.
    GetEngineCallbackTable()[kLevelLoadedCallbacks].InvokeAll();
    const RandomGenerator start(1);
    EXPECT_EQ(GetClothRandomGenerator().x, start.x);
    EXPECT_EQ(GetClothRandomGenerator().w, start.w);
}

TEST_F(ClothTest, SuspensionFollowsDisablingAndPauseRequests)
{
    InteractiveCloth* cloth = MakeCloth(Grid(2));
    kit::Cloth* kit = cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    cloth->SetEnabled(false);
    EXPECT_EQ(cloth->GetSuspendCount(), 1);
    EXPECT_TRUE(kit->IsSleeping());
    EXPECT_TRUE(cloth->IsSuspendedByEngine());
    EXPECT_EQ(kit->GetFlags() & (kit::kClothStatic | kit::kClothDisableCollision),
              uint32_t(kit::kClothStatic | kit::kClothDisableCollision));
    cloth->SetPausedByRenderer(true);
    cloth->SetEnabled(true);
    EXPECT_EQ(cloth->GetSuspendCount(), 1);
    EXPECT_TRUE(kit->IsSleeping());
    cloth->SetPausedByRenderer(false);
    EXPECT_FALSE(kit->IsSleeping());
    EXPECT_EQ(kit->GetFlags() & (kit::kClothStatic | kit::kClothDisableCollision), 0u);
    // A cloth the kit already put to sleep is not marked, and enabling does not wake it.
    kit->PutToSleep();
    cloth->SetEnabled(false);
    EXPECT_FALSE(cloth->IsSuspendedByEngine());
    cloth->SetEnabled(true);
    EXPECT_TRUE(kit->IsSleeping());
    // Cleaning up without a kit cloth only zeroes the counts.
    cloth->Cleanup();
    cloth->Cleanup();
    EXPECT_EQ(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetSimVertexCount(), 0u);
}

TEST_F(ClothTest, AClothFallsAndHangsFromTheBarItIsAttachedTo)
{
    // A static bar along the cloth's near edge (z -1), and one on an inactive object that
    // is skipped.
    BoxCollider* bar = Box("Bar", Vector3f(0, 5, -1), Vector3f(3, 0.2f, 0.2f));
    GameObject* hidden = NewObject("Hidden", Vector3f(0, 5, 1));
    BoxCollider* skipped = Add<BoxCollider>(*hidden);
    skipped->SetSize(Vector3f(3, 0.2f, 0.2f));
    InteractiveCloth* cloth = MakeCloth(Grid(8), Vector3f(0, 5, 0), [&](InteractiveCloth& c) {
        // Thinner than the grid's spacing: only the edge's row touches the bar.
        c.SetThickness(0.05f);
        c.AttachedColliders().push_back({PPtr<Collider>(skipped), false, false});
        c.AttachedColliders().push_back({PPtr<Collider>(bar), false, false});
    });
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitCloth()->GetAttachedVertexCount(), 9);
    EXPECT_EQ(skipped->GetShape(), nullptr);
    Steps(150, {cloth});
    // Hanging: the far edge well below the bar, the attached edge still at it.
    EXPECT_LT(LowestY(*cloth), 3.5f);
    EXPECT_NEAR(cloth->GetSimPositions()[0].y, 5.0f, 1e-4f);
    EXPECT_NEAR(cloth->GetSimPositions()[0].z, -1.0f, 1e-4f);
    // A free cloth falls onto the ground and rests on it.
    Box("Ground", Vector3f(20, -0.5f, 0), Vector3f(10, 1, 10));
    InteractiveCloth* free = MakeCloth(Grid(4), Vector3f(20, 2, 0));
    Steps(150, {free});
    EXPECT_LT(LowestY(*free), 0.5f);
    EXPECT_GT(LowestY(*free), -0.1f);
}

TEST_F(ClothTest, RebuildsOnDensityAndTearFactorChanges)
{
    InteractiveCloth* cloth = MakeCloth(Grid(4));
    kit::Cloth* built = cloth->GetKitCloth();
    ASSERT_NE(built, nullptr);
    // Without tearing: room for the welded vertices only, no parent indices.
    EXPECT_EQ(cloth->GetSimPositions().size(), 25u);
    EXPECT_TRUE(cloth->GetParentIndices().empty());
    EXPECT_EQ(built->GetFlags() & kit::kClothTearable, 0u);
    EXPECT_EQ(built->GetDesc().tearFactor, 1.5f);
    cloth->SetDensity(1.0f);
    EXPECT_EQ(cloth->GetKitCloth(), built);
    cloth->SetDensity(3.0f);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitCloth()->GetDensity(), 3.0f);
    // A tear factor on a cloth built without tearing rebuilds it with twice the room.
    cloth->SetTearFactor(0.5f);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_NE(cloth->GetKitCloth()->GetFlags() & kit::kClothTearable, 0u);
    EXPECT_EQ(cloth->GetKitCloth()->GetDesc().tearFactor, 1.5f);
    EXPECT_EQ(cloth->GetSimPositions().size(), 50u);
    EXPECT_EQ(cloth->GetParentIndices().size(), 50u);
    EXPECT_EQ(GetPhysicsSDK()->GetClothMeshCount(), 1);
    // The attachment tear factor 0 is not forwarded to a live cloth.
    cloth->SetAttachmentTearFactor(0.0f);
    EXPECT_EQ(cloth->GetKitCloth()->GetDesc().attachmentTearFactor, 1.5f);
    // Pressure on, then off at 0.
    cloth->SetPressure(2.0f);
    EXPECT_NE(cloth->GetKitCloth()->GetFlags() & kit::kClothPressure, 0u);
    cloth->SetPressure(0.0f);
    EXPECT_EQ(cloth->GetKitCloth()->GetFlags() & kit::kClothPressure, 0u);
    // Gone with its object: the kit cloth and its mesh.
    DestroyObjectImmediate(&cloth->GetGameObject());
    EXPECT_EQ(GetPhysicsScene()->GetClothCount(), 0);
    EXPECT_EQ(GetPhysicsSDK()->GetClothMeshCount(), 0);
}

TEST_F(ClothTest, AnOverStretchedClothTearsWithinItsRoomAndLosesItsPressure)
{
    // Cloths held along their near edge by a bar and pulled down hard; the first cannot
    // tear, the second tears at 1.2 times a link's rest length and has pressure.
    auto pulled = [&](float x, float tearFactor) {
        BoxCollider* bar = Box("Bar", Vector3f(x, 5, -1), Vector3f(3, 0.2f, 0.2f));
        return MakeCloth(Grid(8), Vector3f(x, 5, 0), [&](InteractiveCloth& c) {
            c.SetThickness(0.05f);
            c.SetTearFactor(tearFactor);
            c.SetPressure(tearFactor > 0.0f ? 2.0f : 0.0f);
            c.ExternalAcceleration() = Vector3f(0, -400, 0);
            c.AttachedColliders().push_back({PPtr<Collider>(bar), false, false});
        });
    };
    InteractiveCloth* whole = pulled(0, 0.0f);
    InteractiveCloth* tearing = pulled(10, 0.2f);
    ASSERT_NE(whole->GetKitCloth(), nullptr);
    ASSERT_NE(tearing->GetKitCloth(), nullptr);
    EXPECT_NE(tearing->GetKitCloth()->GetFlags() & kit::kClothPressure, 0u);
    Steps(60, {whole, tearing});
    whole->SyncMeshFromSimulation();
    tearing->SyncMeshFromSimulation();
    EXPECT_EQ(whole->GetSimVertexCount(), 81u);
    EXPECT_EQ(whole->GetKitCloth()->GetNumberOfParticles(), 81u);
    EXPECT_FALSE(whole->IsTorn());

    // Torn: new vertices within the room for twice the welded ones, each split from a
    // vertex at the same rest place, and triangles rewired onto them.
    const uint32_t vertices = tearing->GetSimVertexCount();
    EXPECT_GT(vertices, 81u);
    EXPECT_LE(vertices, 162u);
    EXPECT_EQ(tearing->GetKitCloth()->GetNumberOfParticles(), vertices);
    EXPECT_EQ(tearing->GetRenderVertexCount(), vertices);
    EXPECT_TRUE(tearing->IsTorn());
    const std::vector<uint16_t>& parents = tearing->GetParentIndices();
    for (uint32_t i = 81; i < vertices; ++i)
        EXPECT_LT(parents[i], i);
    const std::vector<uint16_t>& indices = tearing->GetDrawIndices();
    ASSERT_EQ(tearing->GetRenderIndexCount(), 8u * 8u * 6u);
    int rewired = 0;
    for (uint32_t i = 0; i < tearing->GetRenderIndexCount(); ++i)
    {
        EXPECT_LT(indices[i], vertices);
        rewired += indices[i] >= 81 ? 1 : 0;
    }
    EXPECT_GT(rewired, 0);
    // Every vertex still known and finite; the torn part falls away from the bar.
    for (uint32_t i = 0; i < vertices; ++i)
        EXPECT_TRUE(std::isfinite(tearing->GetSimPositions()[i].y));
    EXPECT_LT(LowestY(*tearing), LowestY(*whole) - 1.0f);
    // The pressure went at the tear and does not come back.
    EXPECT_EQ(tearing->GetKitCloth()->GetFlags() & kit::kClothPressure, 0u);
    tearing->SetPressure(3.0f);
    EXPECT_EQ(tearing->GetKitCloth()->GetFlags() & kit::kClothPressure, 0u);
    // A rebuild starts whole again, with its pressure.
    tearing->SetDensity(2.0f);
    ASSERT_NE(tearing->GetKitCloth(), nullptr);
    EXPECT_FALSE(tearing->IsTorn());
    EXPECT_EQ(tearing->GetSimVertexCount(), 81u);
    EXPECT_NE(tearing->GetKitCloth()->GetFlags() & kit::kClothPressure, 0u);
}

TEST_F(ClothTest, OnlyTearableAttachmentsLetGoPastTheirTearFactor)
{
    // Two cloths on bars pulled down as hard; only the tearable attachment lets go.
    auto held = [&](float x, bool tearable) {
        BoxCollider* bar = Box("Bar", Vector3f(x, 5, -1), Vector3f(3, 0.2f, 0.2f));
        return MakeCloth(Grid(8), Vector3f(x, 5, 0), [&](InteractiveCloth& c) {
            c.SetThickness(0.05f);
            c.SetAttachmentTearFactor(0.2f);
            c.ExternalAcceleration() = Vector3f(0, -400, 0);
            c.AttachedColliders().push_back({PPtr<Collider>(bar), false, tearable});
        });
    };
    InteractiveCloth* kept = held(0, false);
    InteractiveCloth* released = held(10, true);
    ASSERT_NE(kept->GetKitCloth(), nullptr);
    ASSERT_NE(released->GetKitCloth(), nullptr);
    EXPECT_EQ(kept->GetKitCloth()->GetAttachedVertexCount(), 9);
    EXPECT_EQ(released->GetKitCloth()->GetAttachedVertexCount(), 9);
    EXPECT_EQ(released->GetKitCloth()->GetDesc().attachmentTearFactor, 1.2f);
    Steps(40, {kept, released});
    EXPECT_EQ(kept->GetKitCloth()->GetAttachedVertexCount(), 9);
    EXPECT_NEAR(kept->GetSimPositions()[0].y, 5.0f, 1e-4f);
    EXPECT_EQ(released->GetKitCloth()->GetAttachedVertexCount(), 0);
    EXPECT_LT(released->GetSimPositions()[0].y, 3.0f);
}

TEST_F(ClothTest, ATwoWayAttachmentPullsItsBodyByTheAttachmentResponse)
{
    // A weightless body along each cloth's near edge; the hanging cloth drags it down as
    // far as the response lets it.
    auto dragged = [&](float x, float response) {
        BoxCollider* bar = Box("Bar", Vector3f(x, 5, -1), Vector3f(3, 0.2f, 0.2f));
        auto* body = Add<Rigidbody>(bar->GetGameObject());
        body->SetUseGravity(false);
        MakeCloth(Grid(4), Vector3f(x, 5, 0), [&](InteractiveCloth& c) {
            c.SetThickness(0.05f);
            c.SetAttachmentResponse(response);
            c.AttachedColliders().push_back({PPtr<Collider>(bar), true, false});
        });
        return body;
    };
    Rigidbody* held = dragged(0, 0.0f);
    Rigidbody* pulled = dragged(10, 1.0f);
    Steps(40);
    EXPECT_NEAR(held->GetGameObject().GetTransformComponent()->GetPosition().y, 5.0f, 1e-3f);
    EXPECT_LT(pulled->GetGameObject().GetTransformComponent()->GetPosition().y, 4.9f);
}

TEST_F(ClothTest, ASelfCollidingClothRestsOnItselfAndAnotherFallsThrough)
{
    // One mesh of two 8 x 8 sheets, 0.6 apart: the lower lands on the ground, the upper
    // on the lower only when the cloth collides with itself.
    Mesh* layers = mesh_test::NewMesh();
    m_Meshes.push_back(layers);
    std::vector<Vector3f> positions, up;
    std::vector<int32_t> triangles;
    for (int sheet = 0; sheet < 2; ++sheet)
    {
        const int base = static_cast<int>(positions.size());
        for (int z = 0; z <= 8; ++z)
            for (int x = 0; x <= 8; ++x)
                positions.emplace_back(-1.0f + 0.25f * x, 0.6f * sheet, -1.0f + 0.25f * z);
        for (int z = 0; z < 8; ++z)
            for (int x = 0; x < 8; ++x)
            {
                const int a = base + z * 9 + x, b = a + 1, c = a + 9, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
    }
    up.assign(positions.size(), Vector3f(0, 1, 0));
    layers->SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
    layers->SetNormals(up.data(), static_cast<uint32_t>(up.size()));
    layers->SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0);
    for (bool self : {false, true})
    {
        SCOPED_TRACE(self);
        const float x = self ? 10.0f : 0.0f;
        Box("Ground", Vector3f(x, -0.5f, 0), Vector3f(4, 1, 4));
        InteractiveCloth* cloth = MakeCloth(layers, Vector3f(x, 0.1f, 0), [&](InteractiveCloth& c) {
            c.SetThickness(0.05f);
            c.SetSelfCollision(self);
        });
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        Steps(100, {cloth});
        float lower = -1e30f, upper = 1e30f;
        for (uint32_t i = 0; i < 81; ++i)
            lower = std::max(lower, cloth->GetSimPositions()[i].y);
        for (uint32_t i = 81; i < 162; ++i)
            upper = std::min(upper, cloth->GetSimPositions()[i].y);
        EXPECT_LT(lower, 0.2f);
        // Neighbouring parts of one sheet do not push each other apart.
        float left = 1e30f, right = -1e30f;
        for (uint32_t i = 0; i < 162; ++i)
        {
            left = std::min(left, cloth->GetSimPositions()[i].x - x);
            right = std::max(right, cloth->GetSimPositions()[i].x - x);
        }
        EXPECT_GT(right - left, 1.8f);
        EXPECT_LT(right - left, 2.2f);
        if (self)
            EXPECT_GT(upper, lower + 0.02f);
        else
            EXPECT_LT(upper, 0.2f);
        EXPECT_GT(upper, -0.1f);
    }
}

// Self-collision is a flag handed to the kit as it stands, whatever the cloth's size: a
// cloth past the kit's own bound (4096 vertices) keeps the flag, is built and simulated,
// and nothing is logged about it, at its creation, when the flag is set again or on a
// rebuild.
class ClothSelfCollisionLimitTest : public ClothTest
{
};

TEST_F(ClothSelfCollisionLimitTest, TheFlagReachesTheKitAsSetAndNothingIsLogged)
{
    struct Case
    {
        int size;
        bool self;
    };
    // 64 x 64 cells: 4225 vertices, past the kit's bound; 63 x 63: 4096, at it.
    const Case cases[] = {{64, true}, {64, false}, {63, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << (c.self ? " self" : ""));
        Mesh* mesh = Grid(c.size);
        LogCapture log;
        InteractiveCloth* cloth = MakeCloth(mesh, Vector3f(0, 5, 0), [&](InteractiveCloth& made) {
            made.SetSelfCollision(c.self);
        });
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        EXPECT_EQ(cloth->GetSimVertexCount(), static_cast<uint32_t>((c.size + 1) * (c.size + 1)));
        EXPECT_EQ((cloth->GetKitCloth()->GetFlags() & kit::kClothSelfCollision) != 0, c.self);
        // Set again, and rebuilt by a density change.
        cloth->SetSelfCollision(c.self);
        cloth->SetDensity(2.0f);
        cloth->SetSelfCollision(c.self);
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        EXPECT_EQ((cloth->GetKitCloth()->GetFlags() & kit::kClothSelfCollision) != 0, c.self);
        Steps(2, {cloth});
        EXPECT_TRUE(std::isfinite(cloth->GetSimPositions()[0].y));
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().text;
        DestroyObjectImmediate(&cloth->GetGameObject());
    }
}

// Building a cloth grows as n log n: the tree its particles are found through stays
// balanced (its depth a small multiple of log2 n) for grids of 17 x 17 to 255 x 255
// vertices, where putting them in row by row made it as deep as the rows are long.
class ClothBuildGrowthTest : public ClothTest
{
};

TEST_F(ClothBuildGrowthTest, TheParticleTreeStaysBalancedAsTheClothGrows)
{
    for (int cells : {16, 64, 254})
    {
        SCOPED_TRACE(cells);
        InteractiveCloth* cloth = MakeCloth(Grid(cells));
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        const uint32_t n = cloth->GetKitCloth()->GetNumberOfParticles();
        ASSERT_EQ(n, static_cast<uint32_t>((cells + 1) * (cells + 1)));
        const int depth = cloth->GetKitCloth()->GetParticleTreeDepth();
        EXPECT_GE(depth, static_cast<int>(std::log2(static_cast<double>(n))));
        EXPECT_LE(depth, static_cast<int>(3.0 * std::log2(static_cast<double>(n))));
        DestroyObjectImmediate(&cloth->GetGameObject());
    }
}

// The particle tree is built at once, balanced: its depth is that of a complete binary
// tree over the particles (one more level at most), from a single particle to 255 x 255;
// a tree grown one insertion at a time (in any order) is deeper, and each insertion of a
// large cloth walked it through memory out of cache order.
class ClothNodeTreeTest : public ClothTest
{
};

TEST_F(ClothNodeTreeTest, TheParticleTreeIsAsDeepAsACompleteTree)
{
    for (int cells : {1, 2, 16, 64, 254})
    {
        SCOPED_TRACE(cells);
        InteractiveCloth* cloth = MakeCloth(Grid(cells));
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        const uint32_t n = cloth->GetKitCloth()->GetNumberOfParticles();
        ASSERT_EQ(n, static_cast<uint32_t>((cells + 1) * (cells + 1)));
        const int complete = static_cast<int>(std::ceil(std::log2(static_cast<double>(n)))) + 1;
        EXPECT_LE(cloth->GetKitCloth()->GetParticleTreeDepth(), complete) << n << " particles";
        DestroyObjectImmediate(&cloth->GetGameObject());
    }
}

TEST_F(ClothTest, StoppingTheKitTakesTheCloths)
{
    InteractiveCloth* free = MakeCloth(Grid(2));
    GameObject* gameObject = NewObject("Cape", Vector3f(0, 0, 0));
    Add<SkinnedMeshRenderer>(*gameObject)->SetMesh(PPtr<Mesh>(Grid(2)));
    auto* skinned = Add<SkinnedCloth>(*gameObject);
    gameObject->Activate();
    ASSERT_NE(free->GetKitCloth(), nullptr);
    ASSERT_NE(skinned->GetKitCloth(), nullptr);
    // A scene holding only a cloth is not taken for an empty one.
    PhysicsManager::RecreateSceneIfEmpty();
    EXPECT_NE(free->GetKitCloth(), nullptr);
    PhysicsManager::CleanupClass();
    EXPECT_EQ(free->GetKitCloth(), nullptr);
    EXPECT_EQ(skinned->GetKitCloth(), nullptr);
    PhysicsManager::InitializeClass();
    free->Cleanup();
    DestroyObjectImmediate(&free->GetGameObject());
}

TEST_F(ClothTest, TheRendererFillsOnlyTheAskedChannelsAndBoundsTheCloth)
{
    gfx_test::RecordingGfxDevice device;
    device.vbosMapLayout = true;
    gfx_test::ScopedCurrentDevice current(&device);
    InteractiveCloth* cloth = MakeCloth(Grid(2));
    auto* renderer = Add<ClothRenderer>(cloth->GetGameObject());
    renderer->PostLoad(0);
    // Positions and normals: 24 bytes; with the first coordinates 32.
    renderer->FillVertexBuffer(0x3);
    EXPECT_EQ(renderer->GetBufferStride(), 24u);
    EXPECT_EQ(renderer->GetBufferChannels(), 0x3u);
    renderer->FillVertexBuffer(0x3 | 0x8);
    EXPECT_EQ(renderer->GetBufferStride(), 32u);
    // No second coordinates to give: not written.
    renderer->FillVertexBuffer(0x1 | 0x10);
    EXPECT_EQ(renderer->GetBufferChannels(), 0x1u);
    // No colours in the mesh: opaque white.
    renderer->FillVertexBuffer(0x4);
    ASSERT_EQ(renderer->GetBufferData().size(), 4u * 9u);
    for (uint8_t byte : renderer->GetBufferData())
        EXPECT_EQ(byte, 255);
    // The bounds: the grid from x -1 to 1 at y 5 before any step.
    renderer->UpdateBounds();
    EXPECT_EQ(renderer->GetClothBounds().m_Center, Vector3f(0, 5, 0));
    EXPECT_EQ(renderer->GetClothBounds().m_Extent, Vector3f(1, 0, 1));

    // Shifted: x from -1 to 3 gives centre 1 and extent 2.
    InteractiveCloth* wide = MakeCloth(Grid(2), Vector3f(1, 5, 0), [](InteractiveCloth&) {});
    wide->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(2, 1, 1));
    wide->Cleanup();
    wide->PostLoad(0);
    auto* wideRenderer = Add<ClothRenderer>(wide->GetGameObject());
    wideRenderer->UpdateBounds();
    EXPECT_FLOAT_EQ(wideRenderer->GetClothBounds().m_Center.x, 1.0f);
    EXPECT_FLOAT_EQ(wideRenderer->GetClothBounds().m_Extent.x, 2.0f);

    // Pausing while invisible only with the flag; visible again withdraws the request.
    renderer->RendererBecameInvisible();
    EXPECT_EQ(cloth->GetSuspendCount(), 1);
    renderer->RendererBecameVisible();
    EXPECT_EQ(cloth->GetSuspendCount(), 0);
    renderer->SetPauseWhenNotVisible(false);
    renderer->RendererBecameInvisible();
    EXPECT_EQ(cloth->GetSuspendCount(), 0);
    // Their buffers go back to the device that made them.
    DestroyObjectImmediate(renderer);
    DestroyObjectImmediate(wideRenderer);
}

using ClothRendererBoundsTest = ClothTest;

// The renderer's local bounds are the world bounds in the game object's frame without its
// scale: a cloth on a transform scaled 2 along x keeps its world width there.
TEST_F(ClothRendererBoundsTest, TheLocalBoundsTakeTheFrameWithoutItsScale)
{
    InteractiveCloth* wide = MakeCloth(Grid(2), Vector3f(1, 5, 0), [](InteractiveCloth&) {});
    wide->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(2, 1, 1));
    wide->Cleanup();
    wide->PostLoad(0);
    auto* renderer = Add<ClothRenderer>(wide->GetGameObject());
    renderer->UpdateTransformInfo();
    const TransformInfo& info = renderer->GetTransformInfo();
    EXPECT_FLOAT_EQ(info.worldAABB.m_Extent.x, 2.0f);
    EXPECT_FLOAT_EQ(info.localAABB.m_Extent.x, 2.0f);
    EXPECT_NEAR(info.localAABB.m_Center.x, 0.0f, 1e-5f);
}

class ClothRendererSeamBoundsTest : public ClothTest
{
};

// A mesh whose seam copies come before its last corner draws more vertices than the
// simulation welds: the bounds enclose every drawn vertex, the far corner after the
// copies included.
TEST_F(ClothRendererSeamBoundsTest, TheBoundsEncloseEveryDrawnVertex)
{
    Mesh* mesh = mesh_test::NewMesh();
    m_Meshes.push_back(mesh);
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {3, 0, 4}};
    const Vector2f uvs[] = {{0, 0}, {1, 0}, {0, 1}, {5, 5}, {6, 6}, {1, 1}};
    const std::vector<Vector3f> up(6, Vector3f(0, 1, 0));
    const int32_t triangles[] = {0, 2, 1, 3, 5, 4};
    mesh->SetVertices(positions, 6);
    mesh->SetNormals(up.data(), 6);
    mesh->SetUv(0, uvs, 6);
    mesh->SetTriangles(triangles, 6, 0);
    InteractiveCloth* cloth = MakeCloth(mesh);
    ASSERT_EQ(cloth->GetSimVertexCount(), 4u);
    ASSERT_EQ(cloth->GetRenderVertexCount(), 6u);
    auto* renderer = Add<ClothRenderer>(cloth->GetGameObject());
    renderer->UpdateTransformInfo();
    EXPECT_EQ(renderer->GetClothBounds().m_Center, Vector3f(1.5f, 5.0f, 2.0f));
    EXPECT_EQ(renderer->GetClothBounds().m_Extent, Vector3f(1.5f, 0.0f, 2.0f));
    DestroyObjectImmediate(renderer);
}
} // namespace

// ---------------------------------------------------------------------------
// Skinned cloths

#include "runtime/player/PlayerTestSupport.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/SkinnedMeshRenderer.h"

namespace
{
class SkinnedClothTest : public ClothTest
{
protected:
    void SetUp() override
    {
        ClothTest::SetUp();
        time = player_test::CreateManagerFromCode<TimeManager>(kTimeManagerSlot);
    }
    void TearDown() override
    {
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        DestroyObjectNow(time);
        ClothTest::TearDown();
    }
    // A skinned renderer of the mesh and its cloth, set up before activation.
    template <class F>
    SkinnedCloth* Skinned(Mesh* mesh, const Vector3f& position, F setUp)
    {
        GameObject* gameObject = NewObject("Cape", position);
        auto* renderer = Add<SkinnedMeshRenderer>(*gameObject);
        renderer->SetMesh(PPtr<Mesh>(mesh));
        auto* cloth = Add<SkinnedCloth>(*gameObject);
        setUp(*cloth);
        gameObject->Activate();
        return cloth;
    }
    SkinnedCloth* Skinned(Mesh* mesh, const Vector3f& position = Vector3f(0, 0, 0))
    {
        return Skinned(mesh, position, [](SkinnedCloth&) {});
    }
    static SkinnedMeshRenderer* RendererOf(SkinnedCloth& cloth)
    {
        return static_cast<SkinnedMeshRenderer*>(
            cloth.GetGameObject().FindComponentDerivedFrom(SkinnedMeshRenderer::kClassID));
    }

    TimeManager* time = nullptr;
};

TEST_F(SkinnedClothTest, CoefficientsAreSizedToTheWeldedVertices)
{
    for (size_t stored : {size_t(40), size_t(150)})
    {
        SCOPED_TRACE(stored);
        // A 9 x 9 grid: 100 welded vertices.
        SkinnedCloth* cloth = Skinned(Grid(9), Vector3f(0, 0, 0), [&](SkinnedCloth& c) {
            c.Coefficients().assign(stored, ClothConstrainCoefficients{0.25f, 0.0f, 0.0f, 0.0f});
        });
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        // In a cloth scene, not the physics scene.
        EXPECT_NE(&cloth->GetKitCloth()->GetScene(), GetPhysicsScene());
        ASSERT_EQ(cloth->Coefficients().size(), 100u);
        EXPECT_EQ(cloth->Coefficients()[39].maxDistance, 0.25f);
        const ClothConstrainCoefficients last = cloth->Coefficients()[99];
        EXPECT_EQ(last.maxDistance, stored > 100 ? 0.25f : 0.05f);
        EXPECT_EQ(last.collisionSphereRadius, stored > 100 ? 0.0f : 0.5f);
        // The skinned cloth collides with nothing of the scene.
        EXPECT_NE(cloth->GetKitCloth()->GetFlags() & kit::kClothDisableCollision, 0u);
        EXPECT_EQ(RendererOf(*cloth)->GetCloth(), cloth);
        DestroyObjectImmediate(&cloth->GetGameObject());
    }
}

TEST_F(SkinnedClothTest, WithoutAKitClothTheRendererKeepsItsOwnSkinningUntilAMeshCanBeBuilt)
{
    // Vertices without triangles: no cloth can be built from them.
    Mesh* points = mesh_test::NewMesh();
    m_Meshes.push_back(points);
    const std::vector<Vector3f> positions(4, Vector3f(0, 0, 0));
    points->SetVertices(positions.data(), 4);
    points->SetNormals(positions.data(), 4);
    SkinnedCloth* cloth = Skinned(points);
    EXPECT_EQ(cloth->GetKitCloth(), nullptr);
    // Unlinked, the frame pass skins the renderer (a link would leave it to the cloth pass,
    // which runs only while cloth scenes hold cloths).
    EXPECT_EQ(RendererOf(*cloth)->GetCloth(), nullptr);
    cloth->SetEnabled(false);
    cloth->SetEnabled(true);
    EXPECT_EQ(RendererOf(*cloth)->GetCloth(), nullptr);
    // A mesh the cloth can use is taken up at the next update, and links the renderer.
    RendererOf(*cloth)->SetMesh(PPtr<Mesh>(Grid(2)));
    cloth->LateUpdate();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitCloth()->GetNumberOfParticles(), 9u);
    EXPECT_EQ(RendererOf(*cloth)->GetCloth(), cloth);
}

// A level's unload deletes each root's components in their list order, so a cloth listed
// after its renderer goes when the renderer is freed already (and one listed before it
// goes first); deleting either alone leaves the other working.
TEST_F(SkinnedClothTest, TornDownWithItsLevelTheClothTouchesNoNeighbourThatIsGone)
{
    for (bool clothListedFirst : {false, true})
    {
        SCOPED_TRACE(clothListedFirst ? "cloth listed first" : "renderer listed first");
        GameObject* gameObject = NewObject("Cape", Vector3f(0, 0, 0));
        SkinnedCloth* cloth = nullptr;
        SkinnedMeshRenderer* renderer = nullptr;
        if (clothListedFirst)
            cloth = Add<SkinnedCloth>(*gameObject);
        renderer = Add<SkinnedMeshRenderer>(*gameObject);
        renderer->SetMesh(PPtr<Mesh>(Grid(2)));
        if (!clothListedFirst)
            cloth = Add<SkinnedCloth>(*gameObject);
        gameObject->Activate();
        if (!cloth->GetKitCloth())
            cloth->LateUpdate();
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        ASSERT_EQ(renderer->GetCloth(), cloth);
        const InstanceID ids[] = {gameObject->GetInstanceID(), renderer->GetInstanceID(), cloth->GetInstanceID()};
        // As the level's unload destroys a root.
        DestroyObjectImmediate(gameObject, true);
        for (InstanceID id : ids)
            EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
    }

    // The cloth alone: its renderer takes its skinning back.
    SkinnedCloth* cloth = Skinned(Grid(2));
    SkinnedMeshRenderer* renderer = RendererOf(*cloth);
    ASSERT_EQ(renderer->GetCloth(), cloth);
    DestroyObjectImmediate(cloth, true);
    EXPECT_EQ(renderer->GetCloth(), nullptr);
    DestroyObjectImmediate(&renderer->GetGameObject(), true);

    // The renderer alone: the cloth outlives it and is torn down later with its game object.
    cloth = Skinned(Grid(2));
    renderer = RendererOf(*cloth);
    ASSERT_EQ(renderer->GetCloth(), cloth);
    DestroyObjectImmediate(renderer, true);
    GameObject& gameObject = cloth->GetGameObject();
    EXPECT_EQ(gameObject.FindComponentDerivedFrom(SkinnedMeshRenderer::kClassID), nullptr);
    DestroyObjectImmediate(&gameObject, true);
}

TEST_F(SkinnedClothTest, TheFadeRunsByFrameTimeAndATargetOfZeroDisables)
{
    SkinnedCloth* cloth = Skinned(Grid(2));
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    const float step = time->GetDeltaTime();
    ASSERT_GT(step, 0.0f);
    cloth->LateUpdate();
    EXPECT_FLOAT_EQ(cloth->GetFadeLevel(), std::min(1.0f, step / 0.1f));
    // Faded coefficients reach the kit.
    EXPECT_FLOAT_EQ(cloth->GetKitCloth()->GetConstrainCoefficients()[0].maxDistance, 0.05f * cloth->GetFadeLevel());
    for (int i = 0; i < 100 && cloth->GetFadeLevel() < 1.0f; ++i)
        cloth->LateUpdate();
    EXPECT_EQ(cloth->GetFadeLevel(), 1.0f);
    EXPECT_EQ(cloth->GetKitCloth()->GetConstrainCoefficients()[0].maxDistance, 0.05f);
    // Fading out to 0 ends with the component disabled and the renderer's link cleared.
    cloth->FadeTarget() = 0.0f;
    cloth->FadeTime() = 0.0f;
    cloth->LateUpdate();
    EXPECT_FALSE(cloth->GetEnabled());
    EXPECT_EQ(RendererOf(*cloth)->GetCloth(), nullptr);
    // Enabled again: the fade restarts from 0 towards 1 and the link is back.
    cloth->SetEnabled(true);
    EXPECT_EQ(cloth->GetFadeLevel(), 0.0f);
    EXPECT_TRUE(cloth->IsTeleportPending());
    EXPECT_EQ(RendererOf(*cloth)->GetCloth(), cloth);
}

TEST_F(SkinnedClothTest, TheRootsMotionGivesDragAndInertia)
{
    SkinnedCloth* cloth = Skinned(Grid(2));
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    cloth->SetWorldVelocityScale(0.5f);
    Transform& root = *cloth->GetGameObject().GetTransformComponent();
    const float k = time->GetInvDeltaTime();
    // The first update after creation: no velocity, no inertia.
    cloth->LateUpdate();
    EXPECT_EQ(cloth->GetKitCloth()->GetExternalAcceleration(), Vector3f(0, 0, 0));
    // Starting to move by 0.1 a frame: drag and one update of inertia.
    root.SetPosition(Vector3f(0.1f, 0, 0));
    cloth->LateUpdate();
    const float v = -0.1f * k;
    const Vector3f first = cloth->GetKitCloth()->GetExternalAcceleration();
    EXPECT_NEAR(first.x, v * std::fabs(v) * 0.5f - (0.0f - v) * k, std::fabs(v * k) * 1e-4f);
    // At constant velocity: the drag alone.
    root.SetPosition(Vector3f(0.2f, 0, 0));
    cloth->LateUpdate();
    const Vector3f steady = cloth->GetKitCloth()->GetExternalAcceleration();
    EXPECT_NEAR(steady.x, v * std::fabs(v) * 0.5f, std::fabs(v * v) * 1e-3f);
    EXPECT_EQ(steady.y, 0.0f);
}

TEST_F(SkinnedClothTest, VerticesFollowTheirSkinningWithinTheirDistanceAndAMeshSwitchRebuilds)
{
    SkinnedCloth* cloth = Skinned(Grid(4));
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    cloth->Coefficients().assign(25, ClothConstrainCoefficients{0.1f, 0.0f, 0.0f, 0.0f});
    cloth->FadeTime() = 0.0f;
    cloth->LateUpdate();
    ASSERT_EQ(cloth->GetFadeLevel(), 1.0f);
    // The skinned buffer: positions and normals interleaved (stride 24), moving along x.
    struct SkinnedVertex
    {
        Vector3f position, normal;
    };
    std::vector<SkinnedVertex> buffer(25);
    kit::Scene* scene = &cloth->GetKitCloth()->GetScene();
    for (int frame = 0; frame < 30; ++frame)
    {
        for (int i = 0; i < 25; ++i)
            buffer[static_cast<size_t>(i)] = {Vector3f(-1.0f + 0.5f * (i % 5) + 0.05f * frame, 0.0f,
                                                       -1.0f + 0.5f * (i / 5)),
                                              Vector3f(0, 1, 0)};
        auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
        cloth->SetSkinnedVertices(bytes, bytes + 12, nullptr, sizeof(SkinnedVertex));
        scene->Simulate(0.02f);
        cloth->WriteBackSkinnedVertices();
        // Gravity pulls each vertex down, its constraint keeps it within 0.1 of its place.
        for (int i = 0; i < 25; ++i)
        {
            const Vector3f skinned(-1.0f + 0.5f * (i % 5) + 0.05f * frame, 0.0f, -1.0f + 0.5f * (i / 5));
            EXPECT_LE(Magnitude(buffer[static_cast<size_t>(i)].position - skinned), 0.1f + 1e-4f) << i;
        }
    }
    EXPECT_LT(buffer[12].position.y, -0.001f);
    // The renderer switching to another mesh rebuilds the cloth at the next hand-off.
    RendererOf(*cloth)->SetMesh(PPtr<Mesh>(Grid(2)));
    std::vector<SkinnedVertex> small(9, SkinnedVertex{Vector3f(0, 0, 0), Vector3f(0, 1, 0)});
    auto* bytes = reinterpret_cast<uint8_t*>(small.data());
    cloth->SetSkinnedVertices(bytes, bytes + 12, nullptr, sizeof(SkinnedVertex));
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitCloth()->GetNumberOfParticles(), 9u);
    EXPECT_EQ(cloth->GetSimVertexCount(), 9u);
    EXPECT_EQ(cloth->Coefficients().size(), 9u);
}

// The skinned cloths' frame step and the constraint's distance bias.
class SkinnedClothStepTest : public SkinnedClothTest
{
};

TEST_F(SkinnedClothStepTest, TheStepScalesGravityAndAccelerationByFixedStepOverSmoothedFrameTime)
{
    SkinnedCloth* cloth = Skinned(Grid(2));
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    kit::Cloth& kitCloth = *cloth->GetKitCloth();
    kit::Scene& scene = kitCloth.GetScene();
    const float fixed = time->GetFixedDeltaTime();
    const Vector3f gravity = manager->GetGravity();
    // Frames of 0.05, 0.01 and 0.03 s: S = 0.05, then 0.01 x delta + 0.99 x S.
    float smoothed = 0.0f;
    for (float delta : {0.05f, 0.01f, 0.03f})
    {
        SCOPED_TRACE(delta);
        smoothed = smoothed == 0.0f ? delta : 0.01f * delta + 0.99f * smoothed;
        const float k = fixed / smoothed;
        kitCloth.SetExternalAcceleration(Vector3f(1, 2, -3));
        StepClothScenes(delta);
        EXPECT_FLOAT_EQ(GetClothFrameTime(), smoothed);
        const Vector3f scaled = kitCloth.GetExternalAcceleration();
        EXPECT_NEAR(scaled.x, 1.0f * k, 1e-5f);
        EXPECT_NEAR(scaled.y, 2.0f * k, 1e-5f);
        EXPECT_NEAR(scaled.z, -3.0f * k, 1e-5f);
        EXPECT_NEAR(scene.GetGravity().y, gravity.y * k, 1e-4f);
    }
}

TEST_F(SkinnedClothStepTest, TheDistanceBiasDeformsTheSphereAboutTheNormal)
{
    // A 5 x 5 cloth held at y 0 (normals up), 0.3 of distance: gravity sags each vertex as
    // far as its constraint lets it go along the normal, 0.3 x (1 + bias) for a negative
    // bias and 0.3 otherwise; the skinning moving along x drags the vertices behind across
    // the normal within 0.3 x (1 - bias) for a positive bias.
    struct Case
    {
        float bias;
        float along, across;
    };
    const Case cases[] = {{-1.0f, 0.0f, 0.3f}, {-0.5f, 0.15f, 0.3f}, {0.0f, 0.3f, 0.3f}, {0.5f, 0.3f, 0.15f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bias);
        SkinnedCloth* cloth = Skinned(Grid(4));
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        cloth->Coefficients().assign(25, ClothConstrainCoefficients{0.3f, c.bias, 0.0f, 0.0f});
        cloth->FadeTime() = 0.0f;
        cloth->LateUpdate();
        struct SkinnedVertex
        {
            Vector3f position, normal;
        };
        std::vector<SkinnedVertex> buffer(25);
        kit::Scene* scene = &cloth->GetKitCloth()->GetScene();
        float sag = 0.0f, worst = 0.0f;
        for (int frame = 0; frame < 60; ++frame)
        {
            const float shift = frame < 30 ? 0.0f : 0.1f * static_cast<float>(frame - 30);
            for (int i = 0; i < 25; ++i)
                buffer[static_cast<size_t>(i)] = {
                    Vector3f(-1.0f + 0.5f * (i % 5) + shift, 0.0f, -1.0f + 0.5f * (i / 5)), Vector3f(0, 1, 0)};
            auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
            cloth->SetSkinnedVertices(bytes, bytes + 12, nullptr, sizeof(SkinnedVertex));
            scene->Simulate(0.02f);
            cloth->WriteBackSkinnedVertices();
            for (int i = 0; i < 25; ++i)
            {
                const Vector3f skinned(-1.0f + 0.5f * (i % 5) + shift, 0.0f, -1.0f + 0.5f * (i / 5));
                const Vector3f off = buffer[static_cast<size_t>(i)].position - skinned;
                const float n = off.y, t = std::sqrt(off.x * off.x + off.z * off.z);
                // Inside the deformed sphere.
                const float a = c.along > 0.0f ? n / c.along : (std::fabs(n) < 1e-4f ? 0.0f : 1e9f);
                const float b = t / c.across;
                worst = std::max(worst, a * a + b * b);
                if (frame == 29 && i == 12)
                    sag = -n;
            }
        }
        EXPECT_LE(worst, 1.0f + 0.02f);
        EXPECT_NEAR(sag, c.along, 0.02f);
        DestroyObjectImmediate(&cloth->GetGameObject());
    }
}
} // namespace

#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/ShaderChannels.h"

#include <cstring>

namespace
{
// The renderer's own vertex buffer: made at post-load (stream 0 dynamic, indices
// dynamic), filled through a mapping of stream 0 with the channels both the cloth has
// and the pass asks for (a stream that cannot be mapped keeps its contents, channel mask
// and indices), drawn from without a refill while nothing changed, deleted with the
// renderer.
class ClothRendererBufferTest : public ClothTest
{
};

TEST_F(ClothRendererBufferTest, TheClothIsDrawnFromTheRenderersOwnBuffer)
{
    gfx_test::RecordingGfxDevice device;
    device.vbosMapLayout = true;
    gfx_test::ScopedCurrentDevice current(&device);
    InteractiveCloth* cloth = MakeCloth(Grid(2));
    auto* renderer = Add<ClothRenderer>(cloth->GetGameObject());
    renderer->PostLoad(0);
    auto* vbo = static_cast<gfx_test::RecordingVBO*>(renderer->GetVertexBuffer());
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(vbo->GetVertexStreamMode(0), kStreamModeDynamic);
    EXPECT_TRUE(vbo->AreIndicesDynamic());
    EXPECT_EQ(renderer->GetBufferChannels(), 0u);
    renderer->UpdateClothData(); // the cloth's first vertices taken

    // Mapped: the layout first, then the interleaved vertices land in stream 0 and the
    // indices follow.
    renderer->FillVertexBuffer(0x3);
    ASSERT_EQ(vbo->vertexUploads.size(), 1u);
    const VertexBufferData& layout = vbo->vertexUploads[0].layout;
    EXPECT_EQ(layout.streams[0].channelMask, 0x3u);
    EXPECT_EQ(layout.streams[0].stride, 24u);
    EXPECT_EQ(layout.vertexCount, 9);
    EXPECT_EQ(layout.channels[1].offset, 12u);
    EXPECT_EQ(layout.channels[1].dimension, 3u);
    EXPECT_TRUE(vbo->vertexUploads[0].bytes.empty());
    EXPECT_EQ(vbo->GetVertexStreamMode(0), kStreamModePersistent);
    EXPECT_EQ(renderer->GetBufferChannels(), 0x3u);
    EXPECT_EQ(vbo->mappable, renderer->GetBufferData());
    EXPECT_EQ(vbo->unmapCount, 1);
    ASSERT_EQ(vbo->indexUploads.size(), 1u);
    EXPECT_EQ(vbo->indexUploads[0].size(), cloth->GetRenderIndexCount());
    Vector3f first;
    std::memcpy(&first, vbo->mappable.data(), sizeof first);
    EXPECT_EQ(first, cloth->GetDrawPositions()[0]);

    // A stream that cannot be mapped is handed the layout and nothing else: no vertices,
    // no indices, and the channel mask stays the previous fill's.
    const std::vector<uint8_t> before = renderer->GetBufferData();
    vbo->failMaps = true;
    renderer->FillVertexBuffer(0x1 | 0x8);
    ASSERT_EQ(vbo->vertexUploads.size(), 2u);
    EXPECT_TRUE(vbo->vertexUploads[1].bytes.empty());
    EXPECT_EQ(vbo->vertexUploads[1].layout.streams[0].stride, 20u);
    EXPECT_EQ(renderer->GetBufferChannels(), 0x3u);
    EXPECT_EQ(renderer->GetBufferData(), before);
    EXPECT_EQ(vbo->unmapCount, 1);
    EXPECT_EQ(vbo->indexUploads.size(), 1u);
    // Mapped again: the asked channels land.
    vbo->failMaps = false;
    renderer->FillVertexBuffer(0x1 | 0x8);
    EXPECT_EQ(renderer->GetBufferChannels(), 0x9u);
    EXPECT_EQ(vbo->mappable, renderer->GetBufferData());
    EXPECT_EQ(vbo->mappableStride, 20u);
    EXPECT_EQ(vbo->indexUploads.size(), 2u);
    renderer->FillVertexBuffer(0x3);
    const size_t uploads = vbo->vertexUploads.size();

    // A pass asking for what the buffer holds draws without a refill.
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelNormal, 1);
    ASSERT_EQ(channels.GetSourceMask(), 0x3u);
    renderer->Render(0, channels);
    EXPECT_EQ(vbo->vertexUploads.size(), uploads);
    ASSERT_EQ(vbo->draws.size(), 1u);
    EXPECT_EQ(vbo->draws[0].indexCount, cloth->GetSimIndexCount());
    EXPECT_EQ(vbo->draws[0].firstVertex, 0u);
    EXPECT_EQ(vbo->draws[0].vertexCount, cloth->GetRenderVertexCount());
    // New simulation data refills it.
    Steps(1, {cloth});
    ASSERT_NE(cloth->GetKitVertexCount(), 0u);
    renderer->Render(0, channels);
    EXPECT_EQ(vbo->vertexUploads.size(), uploads + 1);
    EXPECT_EQ(vbo->draws.size(), 2u);

    DestroyObjectImmediate(renderer);
    DestroyObjectImmediate(&cloth->GetGameObject());
}

// A released kit cloth owes no wake-up: a cloth rebuilt after being cleaned up while
// suspended wakes for its parameter changes again.
class ClothCleanupTest : public ClothTest
{
};

TEST_F(ClothCleanupTest, ACleanedUpClothOwesNoWakeUpToTheNextKitCloth)
{
    InteractiveCloth* cloth = MakeCloth(Grid(2));
    GameObject& gameObject = cloth->GetGameObject();
    cloth->SetEnabled(false);
    ASSERT_TRUE(cloth->IsSuspendedByEngine());
    gameObject.Deactivate(0);
    ASSERT_EQ(cloth->GetKitCloth(), nullptr);
    EXPECT_FALSE(cloth->IsSuspendedByEngine());
    cloth->SetEnabled(true);
    gameObject.Activate();
    kit::Cloth* kit = cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    EXPECT_FALSE(cloth->IsSuspendedByEngine());
    // Asleep by the kit's own choice, then a change that asks for a wake-up.
    kit->PutToSleep();
    cloth->SetSelfCollision(true);
    cloth->FixedUpdate();
    EXPECT_FALSE(kit->IsSleeping());
}
}
