// The kit's start (settings, cooking, its global object), collision skeletons of
// continuous bodies, the module's cooking entry, mesh colliders made again for a body's
// new mode, the controllers' positions and surroundings, and the cloth step's scenes.
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/MemoryStream.h"
#include "runtime/physics/MeshCooking.h"
#include "runtime/physics/PhysicsTestSupport.h"
#include "runtime/render/MeshTestSupport.h"

#include <cmath>
#include <vector>

using physics_test::PhysicsFixture;

namespace
{
using PhysicsStartTest = PhysicsFixture;

// The kit starts with the seven start settings and the cooking library; its global object
// is the kit's until the physics classes are cleaned up, and goes last.
TEST_F(PhysicsStartTest, TheKitStartsWithItsSettingsAndCookingAndItsGlobalObjectGoesLast)
{
    kit::SDK* sdk = GetPhysicsSDK();
    ASSERT_NE(sdk, nullptr);
    const kit::PhysicsSDKDesc& desc = sdk->GetDesc();
    const uint32_t expected[7] = {65536, 256, 2048, 0, 0x80000000u, 128, 0xFFFFFFFFu};
    const uint32_t got[7] = {desc.hwPageSize,       desc.hwPageMax, desc.hwConvexMax,  desc.cookerThreadMask,
                             desc.flags,            desc.gpuHeapSize, desc.meshCacheSize};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(got[i], expected[i]) << i;
    EXPECT_TRUE(kit::IsCookingStarted());
    ASSERT_NE(sdk->GetFoundationSDK(), nullptr);
    EXPECT_EQ(kit::GetFoundation(), sdk->GetFoundationSDK());
    {
        // Not before the kit: it reports through it.
        LogCapture capture;
        sdk->GetFoundationSDK()->Release();
        EXPECT_EQ(kit::GetFoundation(), sdk->GetFoundationSDK());
        EXPECT_EQ(capture.CountMessages("Foundation::release: the SDK is still running"), 1);
    }

    PhysicsManager::CleanupClass();
    EXPECT_EQ(GetPhysicsSDK(), nullptr);
    EXPECT_EQ(kit::GetFoundation(), nullptr);
    PhysicsManager::InitializeClass();
    ASSERT_NE(GetPhysicsSDK(), nullptr);
    EXPECT_NE(kit::GetFoundation(), nullptr);
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    manager->PostLoad(0);
}

// A cooking library that does not start is logged with its own text (a trailing blank)
// and the kit goes on: scenes, hooks and queries are there.
TEST_F(PhysicsStartTest, ACookingStartFailureIsLoggedAndStartUpGoesOn)
{
    std::vector<std::string> logged;
    {
        LogCapture capture;
        SetPhysicsCookingStartFailsForTesting(true);
        RestartPhysicsForTesting();
        SetPhysicsCookingStartFailsForTesting(false);
        for (const LoggedMessage& message : capture.Messages())
            logged.push_back(message.text);
    }
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Couldn't load physics ");
    EXPECT_NE(GetPhysicsSDK(), nullptr);
    EXPECT_NE(GetPhysicsScene(), nullptr);
    EXPECT_NE(GetInactiveScene(), nullptr);
    EXPECT_NE(GetControllerManager(), nullptr);
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    manager->PostLoad(0);
    BoxCollider* box = Box("box", Vector3f(0, 0, 0));
    RaycastHitRecord hit{};
    EXPECT_TRUE(RaycastClosest(Forward(), kInfinity, hit, ~0u));
    EXPECT_EQ(hit.collider, box);
}

// Start settings the kit cannot use give no kit, with the kit's error.
TEST_F(PhysicsStartTest, TheKitRefusesStartSettingsItCannotUse)
{
    PhysicsManager::CleanupClass();
    static KitAllocator allocator;
    kit::PhysicsSDKDesc desc;
    desc.hwPageSize = 65535;
    {
        LogCapture capture;
        EXPECT_EQ(kit::CreatePhysicsSDK(kit::kKitVersion, &allocator, &GetPhysicsErrorStream(), desc), nullptr);
        EXPECT_EQ(capture.CountMessages("createPhysicsSDK: desc.isValid() failed"), 1);
    }
    PhysicsManager::InitializeClass();
    ASSERT_NE(GetPhysicsSDK(), nullptr);
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    manager->PostLoad(0);
}

// The controller manager's list grows through the allocator's reallocation entry.
TEST_F(PhysicsStartTest, TheControllerListGrowsThroughReallocation)
{
    struct Counting : kit::Allocator
    {
        int reallocs = 0, mallocs = 0, frees = 0;
        void* MallocDebug(size_t size, const char*, int) override { return Malloc(size); }
        void* MallocDebug(size_t size, const char*, int, const char*, kit::MemoryType) override
        {
            return Malloc(size);
        }
        void* Malloc(size_t size) override { return ++mallocs, std::malloc(size); }
        void* Malloc(size_t size, kit::MemoryType) override { return Malloc(size); }
        void* Realloc(void* block, size_t size) override { return ++reallocs, std::realloc(block, size); }
        void Free(void* block) override
        {
            if (block)
                ++frees;
            std::free(block);
        }
        void CheckMemory() override {}
    } allocator;
    kit::ControllerManager* controllers = kit::CreateControllerManager(&allocator);
    ASSERT_NE(controllers, nullptr);
    for (int i = 0; i < 40; ++i)
    {
        kit::ControllerDesc desc;
        desc.position = Vector3f(3.0f * i, 50.0f, 0.0f);
        ASSERT_NE(controllers->CreateController(*GetPhysicsScene(), desc), nullptr) << i;
    }
    EXPECT_EQ(controllers->GetControllerCount(), 40);
    // 16, 32, 64 entries: three reallocations, the manager itself the one plain block.
    EXPECT_EQ(allocator.reallocs, 3);
    EXPECT_EQ(allocator.mallocs, 1);
    kit::ReleaseControllerManager(controllers);
    EXPECT_EQ(allocator.frees, 2);
    EXPECT_EQ(GetPhysicsScene()->GetControllerCount(), 0);
}

// ---------------------------------------------------------------------------
// Collision skeletons

class ContinuousSkeletonTest : public PhysicsFixture
{
protected:
    template <class T>
    T* OnBody(const char* name, const Vector3f& position, int mode, Rigidbody** bodyOut = nullptr)
    {
        GameObject* root = NewObject(name, position);
        Rigidbody* body = Add<Rigidbody>(*root);
        body->SetCollisionDetectionMode(mode);
        root->Activate();
        if (bodyOut)
            *bodyOut = body;
        return Add<T>(*root);
    }
    static void ExpectPoints(const kit::CCDSkeleton& skeleton, const std::vector<Vector3f>& points)
    {
        ASSERT_EQ(skeleton.GetVertices().size(), points.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_NEAR(skeleton.GetVertices()[i].x, points[i].x, 1e-5f) << i;
            EXPECT_NEAR(skeleton.GetVertices()[i].y, points[i].y, 1e-5f) << i;
            EXPECT_NEAR(skeleton.GetVertices()[i].z, points[i].z, 1e-5f) << i;
        }
    }
};

// Each primitive's skeleton at half its world dimensions, in its own frame.
TEST_F(ContinuousSkeletonTest, EachPrimitiveGetsItsSkeletonAtHalfItsDimensions)
{
    auto* box = OnBody<BoxCollider>("box", Vector3f(0, 0, 0), 1);
    box->SetSize(Vector3f(2, 4, 6));
    ASSERT_TRUE(box->HasShape());
    ASSERT_NE(box->GetShape()->GetCCDSkeleton(), nullptr);
    const float x = 0.5f, y = 1.0f, z = 1.5f;
    ExpectPoints(*box->GetShape()->GetCCDSkeleton(), {{x, -y, -z}, {x, -y, z}, {x, y, -z}, {x, y, z},
                                                      {-x, -y, -z}, {-x, -y, z}, {-x, y, -z}, {-x, y, z}});
    const std::vector<uint32_t> boxTriangles = {0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                                4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6};
    EXPECT_EQ(box->GetShape()->GetCCDSkeleton()->GetIndices(), boxTriangles);

    auto* sphere = OnBody<SphereCollider>("sphere", Vector3f(10, 0, 0), 2);
    sphere->SetRadius(2.0f);
    ASSERT_NE(sphere->GetShape()->GetCCDSkeleton(), nullptr);
    ExpectPoints(*sphere->GetShape()->GetCCDSkeleton(), {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1},
                                                         {0, 1, 0}});
    EXPECT_EQ(sphere->GetShape()->GetCCDSkeleton()->GetIndices().size(), 24u);

    // Radius 0.5, height 4: the kit's cylinder is 3 long; a = 0.25, h = 1.5.
    auto* capsule = OnBody<CapsuleCollider>("capsule", Vector3f(20, 0, 0), 1);
    capsule->SetRadius(0.5f);
    capsule->SetHeight(4.0f);
    ASSERT_NE(capsule->GetShape()->GetCCDSkeleton(), nullptr);
    const float a = 0.25f, h = 1.5f;
    ExpectPoints(*capsule->GetShape()->GetCCDSkeleton(),
                 {{0, -a - h, 0}, {-a, -h, 0}, {0, -h, -a}, {a, -h, 0}, {0, -h, a}, {-a, h, 0}, {0, h, -a},
                  {a, h, 0}, {0, h, a}, {0, h + a, 0}});
    EXPECT_EQ(capsule->GetShape()->GetCCDSkeleton()->GetIndices().size(), 48u);

    // None for a ray, for a body without continuous collision, for a static shape.
    auto* ray = OnBody<RaycastCollider>("ray", Vector3f(30, 0, 0), 1);
    ray->SetLength(2.0f);
    ASSERT_TRUE(ray->HasShape());
    EXPECT_EQ(ray->GetShape()->GetCCDSkeleton(), nullptr);
    auto* discrete = OnBody<BoxCollider>("discrete", Vector3f(40, 0, 0), 0);
    ASSERT_TRUE(discrete->HasShape());
    EXPECT_EQ(discrete->GetShape()->GetCCDSkeleton(), nullptr);
    BoxCollider* still = Box("static", Vector3f(50, 0, 0));
    EXPECT_EQ(still->GetShape()->GetCCDSkeleton(), nullptr);
    EXPECT_EQ(GetPhysicsSDK()->GetCCDSkeletonCount(), 3);
}

// A new size or scale makes the skeleton again (the old one released); the mode's change
// makes the shapes again with or without one; the collider's clean-up releases it.
TEST_F(ContinuousSkeletonTest, SkeletonsFollowSizeScaleModeAndCleanUp)
{
    kit::SDK& sdk = *GetPhysicsSDK();
    Rigidbody* body = nullptr;
    auto* box = OnBody<BoxCollider>("box", Vector3f(0, 0, 0), 1, &body);
    box->SetSize(Vector3f(2, 2, 2));
    ASSERT_NE(box->GetShape()->GetCCDSkeleton(), nullptr);
    EXPECT_EQ(sdk.GetCCDSkeletonCount(), 1);
    box->SetSize(Vector3f(4, 2, 2));
    EXPECT_EQ(sdk.GetCCDSkeletonCount(), 1);
    EXPECT_NEAR(box->GetShape()->GetCCDSkeleton()->GetVertices()[0].x, 1.0f, 1e-5f);
    box->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(2, 1, 1));
    ASSERT_TRUE(box->HasShape());
    EXPECT_EQ(sdk.GetCCDSkeletonCount(), 1);
    EXPECT_NEAR(box->GetShape()->GetCCDSkeleton()->GetVertices()[0].x, 2.0f, 1e-5f);

    body->SetCollisionDetectionMode(0);
    ASSERT_TRUE(box->HasShape());
    EXPECT_EQ(box->GetShape()->GetCCDSkeleton(), nullptr);
    EXPECT_EQ(sdk.GetCCDSkeletonCount(), 0);
    body->SetCollisionDetectionMode(2);
    ASSERT_TRUE(box->HasShape());
    EXPECT_NE(box->GetShape()->GetCCDSkeleton(), nullptr);
    EXPECT_TRUE(box->GetShape()->GetFlag(kit::kDynamicDynamicCcd));
    EXPECT_EQ(sdk.GetCCDSkeletonCount(), 1);

    box->SetEnabled(false);
    EXPECT_FALSE(box->HasShape());
    EXPECT_EQ(sdk.GetCCDSkeletonCount(), 0);
}

// A fast continuous body stops where its skeleton meets a thin wall, not where a sphere
// inside the body would: the box's skeleton reaches half its half extents (0.25).
TEST_F(ContinuousSkeletonTest, TheSweepStopsTheSkeletonAtAThinWall)
{
    Box("wall", Vector3f(0, 0, 0), Vector3f(10, 10, 0.1f));
    Rigidbody* body = nullptr;
    auto* box = OnBody<BoxCollider>("bullet", Vector3f(0, 0, -5), 1, &body);
    box->SetSize(Vector3f(1, 1, 1));
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(0, 0, 500));
    manager->FixedStep(0.02f);
    // The wall's face is at -0.05: the skeleton stops 0.25 before it (a sphere inside the
    // body would stop 0.45 before it).
    EXPECT_NEAR(body->GetPosition().z, -0.3f, 0.03f);
    EXPECT_LT(body->GetPosition().z, -0.05f);
}

// The kit refuses skeletons it cannot hold and keeps one while a shape uses it.
TEST_F(ContinuousSkeletonTest, TheKitChecksSkeletonsAndKeepsOnesInUse)
{
    kit::SDK& sdk = *GetPhysicsSDK();
    const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint32_t good[3] = {0, 1, 2}, bad[3] = {0, 1, 3};
    kit::CCDSkeletonDesc desc;
    desc.numVertices = 3;
    desc.numTriangles = 1;
    desc.points = points;
    desc.triangles = bad;
    EXPECT_EQ(sdk.CreateCCDSkeleton(desc), nullptr);
    desc.triangles = good;
    desc.numVertices = kit::kMaxSkeletonVertices + 1;
    EXPECT_EQ(sdk.CreateCCDSkeleton(desc), nullptr);
    desc.numVertices = 3;
    kit::CCDSkeleton* skeleton = sdk.CreateCCDSkeleton(desc);
    ASSERT_NE(skeleton, nullptr);

    auto* box = OnBody<BoxCollider>("box", Vector3f(0, 0, 0), 1);
    kit::CCDSkeleton* own = box->GetShape()->GetCCDSkeleton();
    box->GetShape()->SetCCDSkeleton(skeleton);
    EXPECT_FALSE(sdk.ReleaseCCDSkeleton(*skeleton));
    EXPECT_TRUE(sdk.ReleaseCCDSkeleton(*own));
    box->GetShape()->SetCCDSkeleton(nullptr);
    EXPECT_TRUE(sdk.ReleaseCCDSkeleton(*skeleton));
}

// ---------------------------------------------------------------------------
// Mesh colliders and the module's cooking

class MeshColliderRecreateTest : public PhysicsFixture
{
protected:
    Mesh* Cube()
    {
        static const Vector3f corners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                            {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                            {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
        static const int32_t faces[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                          3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        Mesh* mesh = Keep(mesh_test::NewMesh());
        mesh->SetVertices(corners, 8);
        mesh->SetTriangles(faces, 36, 0);
        return mesh;
    }
};

// A body's new collision mode makes its mesh collider's shape again on the same kit mesh:
// nothing is cooked, and the new shape has the skeleton's absence and the mode's flag.
TEST_F(MeshColliderRecreateTest, ANewModeKeepsTheKitMesh)
{
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        GameObject* root = NewObject("hull", Vector3f(scale * 10.0f, 0, 0));
        root->GetTransformComponent()->SetLocalScale(Vector3f(scale, scale, scale));
        Rigidbody* body = Add<Rigidbody>(*root);
        auto* collider = Add<MeshCollider>(*root);
        collider->SetConvex(true);
        collider->SetSharedMesh(PPtr<Mesh>(Cube()));
        root->Activate();
        ASSERT_TRUE(collider->HasShape());
        const kit::MeshData* mesh = collider->GetCookedMesh();
        ASSERT_NE(mesh, nullptr);
        const uint64_t cooked = kit::GetCookingCallCount();
        body->SetCollisionDetectionMode(2);
        ASSERT_TRUE(collider->HasShape());
        EXPECT_EQ(kit::GetCookingCallCount(), cooked);
        EXPECT_EQ(collider->GetCookedMesh(), mesh);
        EXPECT_EQ(collider->GetShape()->GetDesc().mesh, mesh);
        EXPECT_TRUE(collider->GetShape()->GetFlag(kit::kDynamicDynamicCcd));
        EXPECT_EQ(collider->GetShape()->GetCCDSkeleton(), nullptr);
        EXPECT_EQ(&collider->GetShape()->GetActor(), body->GetActor());
        // The scale is part of the kit mesh: a new one is cooked then.
        root->GetTransformComponent()->SetLocalScale(Vector3f(scale * 3.0f, scale, scale));
        ASSERT_TRUE(collider->HasShape());
        EXPECT_GT(kit::GetCookingCallCount(), cooked);
    }
}

// The module's cooking entry cooks a mesh at a scale into a stream the kit reads back;
// no mesh or no stream cooks nothing.
TEST_F(MeshColliderRecreateTest, TheModuleCooksAMeshIntoAStream)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    Mesh* cube = Cube();
    Matrix4x4f scale = Matrix4x4f::Identity();
    scale.Get(0, 0) = 2.0f;
    MemoryStream stream;
    ASSERT_TRUE(physics->CookMesh(cube, false, scale, 1, &stream));
    std::unique_ptr<kit::MeshData> triangles = CreateMeshFromStream(stream);
    ASSERT_NE(triangles, nullptr);
    EXPECT_FALSE(triangles->convex);
    EXPECT_EQ(triangles->indices.size(), 36u);
    float widest = 0.0f;
    for (const Vector3f& v : triangles->vertices)
        widest = std::max(widest, std::fabs(v.x));
    EXPECT_FLOAT_EQ(widest, 1.0f);

    MemoryStream hull;
    ASSERT_TRUE(physics->CookMesh(cube, true, Matrix4x4f::Identity(), 0, &hull));
    std::unique_ptr<kit::MeshData> convex = CreateMeshFromStream(hull);
    ASSERT_NE(convex, nullptr);
    EXPECT_TRUE(convex->convex);

    EXPECT_FALSE(physics->CookMesh(nullptr, false, scale, 0, &stream));
    EXPECT_FALSE(physics->CookMesh(cube, false, scale, 0, nullptr));
}

// ---------------------------------------------------------------------------
// Controllers

using ControllerPositionTest = PhysicsFixture;

// Move measures from the kit's raw position before the move to its filtered position
// after it, and puts the transform there; it forgets the surroundings first, so that
// a body put in the way since the last move is met.
TEST_F(ControllerPositionTest, MoveGoesFromTheRawToTheFilteredPositionWithFreshSurroundings)
{
    Box("ground", Vector3f(0, -0.5f, 0), Vector3f(200, 1, 200));
    GameObject* gameObject = NewObject("walker", Vector3f(0, 1.1f, 0));
    auto* walker = Add<CharacterController>(*gameObject);
    walker->SetRadius(0.5f);
    walker->SetHeight(2.0f);
    gameObject->Activate();
    kit::Controller* kit = walker->GetKitController();
    ASSERT_NE(kit, nullptr);
    walker->Move(Vector3f(0, -0.2f, 0));

    // A filter over two positions: the filtered position after a step of 1 is half-way.
    kit->SetFilterSize(2);
    const double startX = kit->GetRawPosition().x;
    walker->Move(Vector3f(1, 0, 0));
    EXPECT_NEAR(kit->GetRawPosition().x, startX + 1.0, 1e-4);
    EXPECT_NEAR(kit->GetFilteredPosition().x, startX + 0.5, 1e-4);
    EXPECT_NEAR(gameObject->GetTransformComponent()->GetPosition().x, startX + 0.5, 1e-4);
    // No time manager: the inverse time step is 1.
    EXPECT_NEAR(walker->GetVelocity().x, 0.5f, 1e-4f);
    kit->SetFilterSize(1);

    // A kinematic body far away is put in the walker's way between two moves.
    GameObject* blocker = NewObject("blocker", Vector3f(100, 1, 0));
    Rigidbody* body = Add<Rigidbody>(*blocker);
    body->SetIsKinematic(true);
    Add<BoxCollider>(*blocker)->SetSize(Vector3f(1, 4, 4));
    blocker->Activate();
    walker->Move(Vector3f(0.01f, 0, 0));
    const int builds = kit->GetCacheBuildCount();
    const float x = gameObject->GetTransformComponent()->GetPosition().x;
    body->SetPosition(Vector3f(x + 1.5f, 1, 0));
    walker->Move(Vector3f(3, 0, 0));
    EXPECT_GT(kit->GetCacheBuildCount(), builds);
    EXPECT_LT(gameObject->GetTransformComponent()->GetPosition().x, x + 1.0f);
}

// The kit's cache of surroundings is used until the scene's objects come or go or it is
// told the scene changed: an object moved into it from outside is met only after that.
TEST_F(ControllerPositionTest, TheKitsSurroundingsHoldUntilTheSceneChanges)
{
    kit::Scene& scene = *GetPhysicsScene();
    kit::ControllerDesc desc;
    desc.position = Vector3f(0, 0, 0);
    kit::Controller* controller = GetControllerManager()->CreateController(scene, desc);
    ASSERT_NE(controller, nullptr);
    kit::BodyDesc bodyDesc;
    bodyDesc.flags = kit::kBodyKinematic | kit::kBodyDisableGravity;
    kit::ActorDesc actorDesc;
    actorDesc.globalPose.position = Vector3f(100, 0, 0);
    actorDesc.body = &bodyDesc;
    kit::ShapeDesc box;
    box.type = kit::kShapeBox;
    box.dimensions = Vector3f(0.5f, 3, 3);
    actorDesc.shapes.push_back(box);
    kit::Actor* wall = scene.CreateActor(actorDesc);
    ASSERT_NE(wall, nullptr);
    controller->Move(Vector3f(0.01f, 0, 0), ~0u, 0.0f);
    EXPECT_TRUE(controller->HasCachedSurroundings());
    const int builds = controller->GetCacheBuildCount();
    kit::Pose pose;
    pose.position = Vector3f(1.5f, 0, 0);
    wall->SetGlobalPose(pose);
    controller->Move(Vector3f(0.2f, 0, 0), ~0u, 0.0f);
    EXPECT_EQ(controller->GetCacheBuildCount(), builds);
    controller->ReportSceneChanged();
    EXPECT_FALSE(controller->HasCachedSurroundings());
    controller->Move(Vector3f(3, 0, 0), ~0u, 0.0f);
    EXPECT_GT(controller->GetCacheBuildCount(), builds);
    EXPECT_LT(controller->GetPosition().x, 1.0f - desc.radius + 1e-3f);

    // A teleport puts the raw and the filtered position there.
    controller->SetFilterSize(4);
    controller->SetPosition(Vector3f(-20, 0, 0));
    EXPECT_DOUBLE_EQ(controller->GetRawPosition().x, -20.0);
    EXPECT_DOUBLE_EQ(controller->GetFilteredPosition().x, -20.0);
    GetControllerManager()->ReleaseController(*controller);
    scene.ReleaseActor(*wall);
}

// ---------------------------------------------------------------------------
// The cloth step

using ClothStepTest = PhysicsFixture;

// The cloth step smooths the frame time as it comes, and releases a cloth scene left
// without cloths, emptying its slot.
TEST_F(ClothStepTest, TheFrameTimeIsSmoothedRawAndEmptyClothScenesAreReleased)
{
    ASSERT_FLOAT_EQ(GetClothFrameTime(), 0.0f);
    StepClothScenes(0.5f);
    EXPECT_FLOAT_EQ(GetClothFrameTime(), 0.5f);
    StepClothScenes(1.5f);
    EXPECT_FLOAT_EQ(GetClothFrameTime(), 0.01f * 1.5f + 0.99f * 0.5f);

    kit::SDK& sdk = *GetPhysicsSDK();
    const int scenes = sdk.GetSceneCount();
    ASSERT_NE(GetClothScene(), nullptr);
    EXPECT_EQ(sdk.GetSceneCount(), scenes + 1);
    StepClothScenes(0.02f);
    EXPECT_EQ(sdk.GetSceneCount(), scenes);
    // The slot is empty again: the next choice makes a scene in it.
    ASSERT_NE(GetClothScene(), nullptr);
    EXPECT_EQ(sdk.GetSceneCount(), scenes + 1);
}
}

namespace
{
// A read past what the stream holds copies nothing and keeps the read position; the typed
// reads then answer 0, and a read that fits afterwards still gets its bytes.
TEST(MemoryStreamReadTest, AReadPastTheEndCopiesNothingAndKeepsThePosition)
{
    MemoryStream stream;
    stream.StoreU16(0x1234);
    stream.StoreU8(0x56);
    EXPECT_EQ(stream.ReadU8(), 0x34);
    ASSERT_EQ(stream.GetReadPosition(), 1u);
    uint8_t bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_FALSE(stream.ReadBytes(bytes, 3));
    EXPECT_EQ(bytes[0], 0xAA) << "nothing is copied";
    EXPECT_EQ(bytes[1], 0xAA);
    EXPECT_EQ(stream.GetReadPosition(), 1u);
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_EQ(stream.GetReadPosition(), 1u);
    EXPECT_EQ(stream.ReadU16(), 0x5612);
    EXPECT_EQ(stream.GetReadPosition(), 3u);
    EXPECT_EQ(stream.ReadU8(), 0u);
    EXPECT_EQ(stream.GetReadPosition(), 3u);

    uint8_t wrapped[2] = {7, 9};
    MemoryStream reader(wrapped, 2);
    EXPECT_FALSE(reader.ReadBytes(bytes, 0xFFFFFFFFu)) << "a huge count does not wrap the bound";
    EXPECT_EQ(reader.GetReadPosition(), 0u);
    EXPECT_EQ(reader.ReadU16(), 0x0907);
}
} // namespace

namespace
{
using ControllerChildMoveTest = PhysicsFixture;

// While a controller's Move puts its Transform in place the transform handling of every
// controller is off: one on a child is carried along without its kit capsule being put
// at its new centre or its fall speed cleared. A move of the child's Transform from
// outside still teleports its capsule.
TEST_F(ControllerChildMoveTest, AControllerOnAChildDoesNotReactToItsParentsMove)
{
    GameObject* parentObject = NewObject("parent", Vector3f(0, 1.1f, 0));
    auto* parent = Add<CharacterController>(*parentObject);
    parentObject->Activate();
    GameObject* childObject = NewObject("child", Vector3f(0, 1.1f, 10));
    childObject->GetTransformComponent()->SetParent(parentObject->GetTransformComponent(), true);
    auto* child = Add<CharacterController>(*childObject);
    childObject->Activate();
    ASSERT_NE(parent->GetKitController(), nullptr);
    ASSERT_NE(child->GetKitController(), nullptr);
    const double childX = child->GetKitController()->GetRawPosition().x;
    child->SetFallSpeed(-3.0f);
    parent->Move(Vector3f(2, 0, 0));
    EXPECT_NEAR(childObject->GetTransformComponent()->GetPosition().x, 2.0f, 1e-3f) << "carried along";
    EXPECT_DOUBLE_EQ(child->GetKitController()->GetRawPosition().x, childX) << "the capsule stays";
    EXPECT_EQ(child->GetFallSpeed(), -3.0f);

    childObject->GetTransformComponent()->SetPosition(Vector3f(5, 1.1f, 10));
    EXPECT_NEAR(child->GetKitController()->GetRawPosition().x, 5.0, 1e-3);
    EXPECT_EQ(child->GetFallSpeed(), 0.0f);
}
} // namespace

namespace
{
using ControllerChildMoveTest = PhysicsFixture;

// A load of an active controller makes its kit controller again: the kit position restarts
// at the world point of the centre.
TEST_F(ControllerChildMoveTest, APostLoadMakesTheKitControllerAgain)
{
    GameObject* gameObject = NewObject("walker", Vector3f(0, 1.1f, 0));
    auto* walker = Add<CharacterController>(*gameObject);
    gameObject->Activate();
    ASSERT_NE(walker->GetKitController(), nullptr);
    walker->GetKitController()->SetPosition(Vector3f(30, 1.1f, 0));
    walker->PostLoad(0);
    ASSERT_NE(walker->GetKitController(), nullptr);
    EXPECT_NEAR(walker->GetKitController()->GetRawPosition().x, 0.0, 1e-4);
}
} // namespace
