// The physics manager's settings and the kit behind them (parameters, the group table, a
// failed start), the kit's error stream and allocator, and physic materials.
#include "runtime/physics/PhysicsTestSupport.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"

#include <cstring>

using physics_test::PhysicsFixture;

namespace
{
// Drives the physics manager and the kit through live objects, changing a value on one side and
// reading it back from the other. Settings go in through the manager, its byte stream or a physic
// material, and are checked in the kit's parameters, the scene's group flags or a kit material's
// description. The kit and its scene are process-wide, so tests take pointers to them afresh after
// a restart or rebuild and count ray hits against a starting figure. Objects come from the shared
// fixture's helpers, while materials produced directly are destroyed by the test or by its own
// teardown. Log checks need the capture opened before the call that reports.
class PhysicsManagerTest : public PhysicsFixture
{
protected:
    // The manager's stream with the solver iteration count replaced (it sits before the
    // trigger flag, its padding and the 32-row matrix).
    std::vector<uint8_t> StreamWithIterations(int count)
    {
        std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*manager);
        // Counts back from the end of the stream: the matrix takes a 4-byte row count and 32 rows
        // of 4 bytes (132), the trigger flag with its padding 4, and the count itself 4, so it
        // starts 140 bytes before the end. A field added to Transfer after the iteration count
        // moves this offset.
        const size_t offset = bytes.size() - (4 + 32 * 4) - 4 - 4;
        std::memcpy(bytes.data() + offset, &count, 4);
        return bytes;
    }
};

TEST_F(PhysicsManagerTest, TheOldBounceFieldNameIsRecorded)
{
    const RenamedFieldNames* old = FindRenamedFieldOldNames("PhysicsManager", "m_BounceThreshold");
    ASSERT_NE(old, nullptr);
    // The lookup goes from the current field name to its old ones, so the misspelling in this
    // literal is the value under test and must stay as it is.
    EXPECT_EQ(old->count("m_BounceTreshold"), 1u);
    const RenamedFieldNames* material = FindRenamedFieldOldNames("PhysicMaterial", "bounciness");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->count("bouncyness"), 1u);
}

TEST_F(PhysicsManagerTest, KitHeldSettingsAreStoredNegatedAndSquaredAndWrittenBackAsRead)
{
    kit::SDK& sdk = *GetPhysicsSDK();
    // Five different values, so that two settings swapped in the array would show. The bounce
    // threshold changes sign, and the two sleep velocities are squared: 0.2 becomes 0.04 and 0.5
    // becomes 0.25.
    const float read[5] = {2.0f, 0.2f, 0.5f, 9.0f, 0.03f};
    PhysicsManager::WriteKitSettings(read);
    EXPECT_FLOAT_EQ(sdk.GetParameter(kit::kParamBounceThreshold), -2.0f);
    EXPECT_FLOAT_EQ(sdk.GetParameter(kit::kParamDefaultSleepLinVelSquared), 0.04f);
    EXPECT_FLOAT_EQ(sdk.GetParameter(kit::kParamDefaultSleepAngVelSquared), 0.25f);
    EXPECT_FLOAT_EQ(sdk.GetParameter(kit::kParamMaxAngularVelocity), 9.0f);
    EXPECT_FLOAT_EQ(sdk.GetParameter(kit::kParamSkinWidth), 0.03f);

    // Written, changed in the kit, read back: the stream restores the kit.
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*manager);
    // Overwrites all five in the kit, so the values found after the read can only have come from
    // the stream.
    const float other[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    PhysicsManager::WriteKitSettings(other);
    serialize_test::ReadFromBytes(*manager, bytes);
    float written[5];
    // Reading undoes the conversions: -2 gives 2 again, and 0.04 gives 0.2 through a square root.
    // The rounding in that is why the comparison below allows a few units in the last place.
    PhysicsManager::ReadKitSettings(written);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(written[i], read[i]) << i;
}

TEST_F(PhysicsManagerTest, TheSolverIterationCountIsClampedWhenRead)
{
    // Pairs of stored and expected counts: zero and negatives rise to 1, anything above 100 falls
    // to 100, and 12 passes unchanged.
    const std::pair<int, int> cases[] = {{0, 1}, {250, 100}, {-3, 1}, {12, 12}};
    for (auto [stored, expected] : cases)
    {
        // The manager has no public setter for the count, so an out-of-range value is put into the
        // stream. Reading ends in StoreSolverIterationCount, the path this test is after.
        serialize_test::ReadFromBytes(*manager, StreamWithIterations(stored));
        EXPECT_EQ(manager->GetSolverIterationCount(), expected) << stored;
    }
}

TEST_F(PhysicsManagerTest, OnlyTheUpperTriangleOfTheLayerMatrixSeparatesLayers)
{
    // A body's box on layer 3 overlapping a static box on layer 5.
    GameObject* moving = NewObject("moving", Vector3f(0, 0, 0), 3);
    Add<Rigidbody>(*moving);
    BoxCollider* a = Add<BoxCollider>(*moving);
    moving->Activate();
    BoxCollider* b = Box("still", Vector3f(0.5f, 0, 0), Vector3f(1, 1, 1), 5);
    ASSERT_TRUE(a->HasShape() && b->HasShape());
    ASSERT_NE(a->GetRigidbody(), nullptr);
    kit::Scene& scene = *GetPhysicsScene();
    // The starting point for the checks below: unless the boxes touch now, finding them apart
    // later would prove nothing about the matrix.
    EXPECT_TRUE(scene.ShapesTouch(*a->GetShape(), *b->GetShape()));

    // Bit 3 of row 5 is below the diagonal: nothing changes.
    manager->m_LayerCollisionMatrix[5] &= ~(1u << 3);
    // The edit above went straight into the public field, so the kit's group table has to be
    // brought up to date by hand.
    manager->ApplyLayerCollisionMatrix();
    EXPECT_TRUE(scene.GetGroupCollisionFlag(3, 5));
    EXPECT_TRUE(scene.ShapesTouch(*a->GetShape(), *b->GetShape()));

    // The lower layer picks the row and the higher one the bit, so the pair (3, 5) is bit 5 of row
    // 3.
    manager->m_LayerCollisionMatrix[3] &= ~(1u << 5);
    manager->ApplyLayerCollisionMatrix();
    EXPECT_FALSE(scene.GetGroupCollisionFlag(3, 5));
    // The kit's flag belongs to the pair, so one cleared bit shows in both orders.
    EXPECT_FALSE(scene.GetGroupCollisionFlag(5, 3));
    EXPECT_FALSE(scene.ShapesTouch(*a->GetShape(), *b->GetShape()));
    // The neighbouring pair still collides: one bit was cleared, not the row.
    EXPECT_TRUE(scene.GetGroupCollisionFlag(3, 4));
}

TEST_F(PhysicsManagerTest, ResetKeepsTheRowsAlreadyPresent)
{
    manager->m_LayerCollisionMatrix[2] = 0x5u;
    manager->SetGravity(Vector3f(0, -1, 0));
    manager->Reset();
    ASSERT_EQ(manager->GetLayerCollisionMatrix().Size(), 32u);
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[2], 0x5u);
    // Gravity is back at its default, which shows that Reset did its work and that row 2 survived
    // it by rule.
    EXPECT_EQ(manager->GetGravity(), Vector3f(0, -9.81f, 0));
    EXPECT_EQ(manager->GetSolverIterationCount(), 6);
}

TEST_F(PhysicsManagerTest, GravityReachesTheSceneAndTheModuleInterface)
{
    manager->SetGravity(Vector3f(1, -2, 3));
    // No step runs between the call and this check: SetGravity hands the value to the live scene
    // at once, and the module interface reports the same one.
    EXPECT_EQ(GetPhysicsScene()->GetGravity(), Vector3f(1, -2, 3));
    ASSERT_NE(GetIPhysics(), nullptr);
    EXPECT_EQ(GetIPhysics()->QueryGravity(), Vector3f(1, -2, 3));
}

TEST_F(PhysicsManagerTest, AFailedKitStartIsLoggedAndNothingCrashes)
{
    // The switch affects the next start only, so it has to be set before the restart.
    SetPhysicsKitStartFailsForTesting(true);
    LogCapture log;
    RestartPhysicsForTesting();
    EXPECT_EQ(log.CountMessages("Couldn't load physics"), 1);
    EXPECT_EQ(GetPhysicsSDK(), nullptr);
    EXPECT_EQ(GetPhysicsScene(), nullptr);
    // The interfaces are there without the kit and answer nothing.
    ASSERT_NE(GetIRaycast(), nullptr);
    RaycastHit hit{};
    EXPECT_FALSE(GetIRaycast()->Raycast(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 100.0f, ~0u, hit));
    BoxCollider* box = Box("box", Vector3f(0, 0, 0));
    // The collider component is still made without a kit; it simply holds no shape.
    EXPECT_FALSE(box->HasShape());
    RaycastHitRecord record{};
    EXPECT_FALSE(RaycastClosest(Forward(), 100.0f, record, ~0u));
    EXPECT_TRUE(RaycastAll(Forward(), 100.0f, ~0u).empty());
    EXPECT_TRUE(manager->OverlapSphere(Vector3f(0, 0, 0), 5.0f, ~0u).empty());
    // These calls carry no expectations: they would normally work on the kit or its scene, and
    // getting through them is the test. The stream round trip covers both ReadKitSettings and
    // WriteKitSettings without a kit.
    manager->Reset();
    manager->PostLoad(0);
    serialize_test::ReadFromBytes(*manager, serialize_test::WriteToBytes(*manager));
    PhysicsManager::RecreateSceneIfEmpty();
}

TEST_F(PhysicsManagerTest, AnEmptySceneIsRebuiltAfterALevelLoadAndOneWithAShapeIsNot)
{
    kit::Scene* before = GetPhysicsScene();
    BoxCollider* box = Box("box", Vector3f(0, 0, 0));
    PhysicsManager::RecreateSceneIfEmpty();
    EXPECT_EQ(GetPhysicsScene(), before);
    // Takes the only shape made here out of the scene, so that the next rebuild request is carried
    // out.
    DestroyObjectImmediate(&box->GetGameObject());

    auto* material = static_cast<PhysicMaterial*>(
        Object::Produce(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    // Set before the rebuild, so the 0.5 found afterwards must have been carried over to the
    // material made in the new scene.
    material->SetBounciness(0.5f);
    ASSERT_NE(material->GetKitMaterial(), nullptr);
    PhysicsManager::RecreateSceneIfEmpty();
    // The material lives in the new scene with its description.
    ASSERT_NE(material->GetKitMaterial(), nullptr);
    // Index and kit material are both asked for again, since those from before the rebuild
    // belonged to the old scene.
    EXPECT_EQ(GetPhysicsScene()->GetMaterialFromIndex(static_cast<uint16_t>(material->GetMaterialIndex())),
              material->GetKitMaterial());
    EXPECT_FLOAT_EQ(material->GetKitMaterial()->GetDesc().restitution, 0.5f);
    DestroyObjectNow(material);
}

TEST_F(PhysicsManagerTest, TheErrorStreamDropsCode206AndLogsOthersWithTheKitsPlace)
{
    LogCapture log;
    ErrorStream& stream = GetPhysicsErrorStream();
    // The same text is sent under both codes, so the count of zero has to be checked before code 1
    // is reported.
    stream.ReportError(206, "kit warning", "kit.cpp", 12);
    EXPECT_EQ(log.CountMessages("kit warning"), 0);
    stream.ReportError(1, "kit warning", "kit.cpp", 12);
    const LoggedMessage* error = log.Find("kit warning");
    ASSERT_NE(error, nullptr);
    // The mode is a set of bits and may hold others, so it is masked before the comparison.
    EXPECT_EQ(error->mode & kLogError, kLogError);
    EXPECT_EQ(error->line, 12);
    // The return value 0 is the answer that lets the kit go on after an assertion.
    EXPECT_EQ(stream.ReportAssertViolation("kit assertion", "kit.cpp", 40), 0);
    const LoggedMessage* assertion = log.Find("kit assertion");
    ASSERT_NE(assertion, nullptr);
    EXPECT_EQ(assertion->mode & kLogAssert, kLogAssert);
    // An invalid descriptor given to the kit itself is refused with the kit's error.
    kit::ActorDesc desc;
    kit::ShapeDesc shape;
    // One negative dimension is enough to make the whole actor descriptor invalid.
    shape.dimensions = Vector3f(-1, 1, 1);
    desc.shapes.push_back(shape);
    EXPECT_EQ(GetPhysicsScene()->CreateActor(desc), nullptr);
    EXPECT_EQ(log.CountMessages("Scene::createActor: actor descriptor is not valid"), 1);
}

// A static shape enters Bullet's world at the scene's next read, or before the world
// changes otherwise (a body made), never when released first; the read finds it. The
// actors left go with the scene as the kit restarts.
TEST_F(PhysicsManagerTest, StaticShapesEnterTheWorldAtTheNextReadUnlessReleasedFirst)
{
    kit::Scene& scene = *GetPhysicsScene();
    auto makeBox = [&](float x, const kit::BodyDesc* body) {
        kit::ActorDesc desc;
        desc.globalPose.position = Vector3f(x, 0, 0);
        // A null body makes the actor static, which is the kind that waits before entering the
        // world.
        desc.body = body;
        kit::ShapeDesc shape;
        shape.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
        kit::Actor* actor = scene.CreateActor(desc, shape);
        // An ASSERT would return without a value, which a lambda returning an actor cannot do.
        EXPECT_NE(actor, nullptr);
        return actor;
    };
    auto hitsAlongX = [&] {
        struct Count : kit::RaycastReport
        {
            int hits = 0;
            // Returning true asks for the next hit; the comma expression counts this one first.
            bool OnHit(const kit::RaycastHit&) override { return ++hits, true; }
        } count;
        // The ray runs from x = -10 to x = 90 and so passes through every box made here. Being a
        // scene read, it also brings waiting shapes into the world.
        scene.RaycastAll(Vector3f(-10, 0, 0), Vector3f(1, 0, 0), count, kit::kAllShapes, ~0u, 100.0f);
        return count.hits;
    };
    // Taken first for two reasons: it counts whatever the scene already holds, and it leaves no
    // shape waiting.
    const int before = hitsAlongX();
    makeBox(0, nullptr);
    makeBox(2, nullptr);
    // Released while still waiting, so this box never enters the world: three are made, two wait
    // and two are hit.
    scene.ReleaseActor(*makeBox(4, nullptr));
    EXPECT_EQ(scene.GetWaitingShapeCount(), 2);
    EXPECT_EQ(hitsAlongX(), before + 2);
    EXPECT_EQ(scene.GetWaitingShapeCount(), 0);

    makeBox(6, nullptr);
    EXPECT_EQ(scene.GetWaitingShapeCount(), 1);
    kit::BodyDesc body;
    body.flags = kit::kBodyKinematic;
    kit::Actor* moving = makeBox(8, &body);
    // No ray was cast since the box at 6 was made; making the body brought it in. The hits are
    // then the boxes at 0, 2, 6 and 8.
    EXPECT_EQ(scene.GetWaitingShapeCount(), 0);
    EXPECT_EQ(hitsAlongX(), before + 4);
    scene.ReleaseActor(*moving);
    EXPECT_EQ(hitsAlongX(), before + 3);
}

TEST_F(PhysicsManagerTest, TheKitsMemoryComesFromThePhysicsLabel)
{
    KitAllocator allocator;
    // Every allocation entry gives a block aligned to 16 bytes.
    void* blocks[] = {allocator.Malloc(100), allocator.Malloc(100, kit::kMemoryTemporary),
                      allocator.MallocDebug(100, "kit.cpp", 12),
                      allocator.MallocDebug(100, "kit.cpp", 12, "NxActor", kit::kMemoryPersistent)};
    for (void* block : blocks)
    {
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    }
    // Reallocation keeps the contents and the alignment.
    auto* bytes = static_cast<unsigned char*>(blocks[0]);
    for (int i = 0; i < 100; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    // Growing from 100 to 4000 bytes may move the block, so the old pointer is dead from here on.
    bytes = static_cast<unsigned char*>(allocator.Realloc(bytes, 4000));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % 16, 0u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(bytes[i], static_cast<unsigned char>(i));
    // The array must hold the new address, or the loop below would free the old one.
    blocks[0] = bytes;
    // Reallocating null acts as a plain allocation, and freeing null at the end is accepted too.
    void* fresh = allocator.Realloc(nullptr, 32);
    ASSERT_NE(fresh, nullptr);
    allocator.Free(fresh);
    allocator.CheckMemory();
    for (void* block : blocks)
        allocator.Free(block);
    allocator.Free(nullptr);
}

// ---------------------------------------------------------------------------
// Physic materials

class PhysicMaterialTest : public PhysicsFixture
{
protected:
    // Gives a material with default values that has been through PostLoad. It is recorded for
    // TearDown, so a test must not destroy it itself.
    PhysicMaterial* Material()
    {
        auto* material = static_cast<PhysicMaterial*>(
            Object::Produce(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        material->PostLoad(0);
        m_Materials.push_back(material);
        return material;
    }
    void TearDown() override
    {
        // The materials go before the base fixture is taken down, while the manager and the scene
        // they belong to are still in place.
        for (PhysicMaterial* material : m_Materials)
            DestroyObjectNow(material);
        PhysicsFixture::TearDown();
    }
    std::vector<PhysicMaterial*> m_Materials;
};

TEST_F(PhysicMaterialTest, BouncinessIsClampedForTheKitAndKeptInTheField)
{
    // Bounciness set and restitution expected in the kit: 1.5 is stored as 1.5 in the field, but
    // the kit gets 1.
    const std::pair<float, float> cases[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}};
    for (auto [bounciness, restitution] : cases)
    {
        PhysicMaterial* material = Material();
        material->SetBounciness(bounciness);
        EXPECT_EQ(material->GetBounciness(), bounciness);
        ASSERT_NE(material->GetKitMaterial(), nullptr);
        EXPECT_EQ(material->GetKitMaterial()->GetDesc().restitution, restitution) << bounciness;
        EXPECT_GE(material->GetMaterialIndex(), 3) << "materials 0 to 2 are the scene's own";
    }
}

TEST_F(PhysicMaterialTest, ASecondFrictionDirectionSwitchesAnisotropy)
{
    PhysicMaterial* material = Material();
    // A vector this short counts as no second direction: the flag stays off and the kit gets a
    // zero vector.
    material->SetFrictionDirection2(Vector3f(0.05f, 0, 0));
    const kit::MaterialDesc& off = material->GetKitMaterial()->GetDesc();
    EXPECT_EQ(off.flags & kit::kMaterialAnisotropic, 0u);
    EXPECT_EQ(off.dirOfAnisotropy, Vector3f(0, 0, 0));
    material->SetFrictionDirection2(Vector3f(0, 2, 0));
    const kit::MaterialDesc& on = material->GetKitMaterial()->GetDesc();
    EXPECT_EQ(on.flags & kit::kMaterialAnisotropic, kit::kMaterialAnisotropic);
    // The direction is normalised on its way to the kit: (0, 2, 0) has length 2 and arrives as (0,
    // 1, 0).
    EXPECT_EQ(on.dirOfAnisotropy, Vector3f(0, 1, 0));
}

TEST_F(PhysicMaterialTest, TheDefaultMaterialGoesIntoMaterialZero)
{
    const kit::Material& zero = *GetPhysicsScene()->GetMaterialFromIndex(0);
    EXPECT_FLOAT_EQ(zero.GetDesc().dynamicFriction, 0.6f);
    PhysicMaterial* material = Material();
    manager->SetDefaultMaterial(PPtr<PhysicMaterial>(material));
    // Setting the default material only stores the reference; this call is what carries it into
    // the scene.
    manager->ApplyDefaultMaterial();
    // Changed after the default was applied and not applied again: the material itself has to pass
    // its new friction on to material 0.
    material->SetDynamicFriction(0.9f);
    EXPECT_FLOAT_EQ(zero.GetDesc().dynamicFriction, 0.9f);
    // A collider with the material uses its index; without one, material 0.
    BoxCollider* box = Box("box", Vector3f(0, 0, 0));
    EXPECT_EQ(box->GetShape()->GetMaterial(), 0);
    box->SetMaterial(PPtr<PhysicMaterial>(material));
    // The same material now goes by its own index, although it is also the default that fills
    // material 0.
    EXPECT_EQ(box->GetShape()->GetMaterial(), material->GetMaterialIndex());
}

TEST_F(PhysicMaterialTest, CombineModesTakeTheStrongerRule)
{
    // Each line sets a rule against the next stronger one: average gives way to minimum, minimum
    // to multiply, and multiply to maximum. For 0.2 and 0.6 these rules give 0.4, 0.2, 0.12 and
    // 0.6, so the result tells which rule was used.
    EXPECT_FLOAT_EQ(kit::CombineMaterialValues(0.2f, 0.6f, kit::kCombineAverage, kit::kCombineAverage), 0.4f);
    EXPECT_FLOAT_EQ(kit::CombineMaterialValues(0.2f, 0.6f, kit::kCombineAverage, kit::kCombineMin), 0.2f);
    EXPECT_FLOAT_EQ(kit::CombineMaterialValues(0.2f, 0.6f, kit::kCombineMultiply, kit::kCombineMin), 0.12f);
    EXPECT_FLOAT_EQ(kit::CombineMaterialValues(0.2f, 0.6f, kit::kCombineMax, kit::kCombineMultiply), 0.6f);
}


// The module interface's collider operations, which nothing in the engine calls: each
// reaches its collider class and refuses other objects.
class PhysicsModuleInterfaceTest : public PhysicsManagerTest
{
};

TEST_F(PhysicsModuleInterfaceTest, ColliderOperationsReachTheirClassAndRefuseOtherObjects)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    CapsuleCollider* capsule = Collide<CapsuleCollider>("capsule", Vector3f(0, 0, 0));
    BoxCollider* box = Box("box", Vector3f(5, 0, 0));
    MeshCollider* meshCollider = Collide<MeshCollider>("mesh", Vector3f(-5, 0, 0));

    EXPECT_TRUE(physics->SetCapsuleHeight(capsule, 3.5f));
    EXPECT_EQ(capsule->GetHeight(), 3.5f);
    EXPECT_FALSE(physics->SetCapsuleHeight(box, 1.0f));
    EXPECT_FALSE(physics->SetCapsuleHeight(nullptr, 1.0f));

    auto* material = static_cast<PhysicMaterial*>(
        Object::Produce(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    box->SetMaterial(PPtr<PhysicMaterial>(material));
    // The interface answers with instance ids, where 0 stands for none. An unset material and an
    // object of the wrong class therefore look the same to the caller.
    EXPECT_EQ(physics->GetColliderMaterial(box), material->GetInstanceID());
    EXPECT_EQ(physics->GetColliderMaterial(capsule), 0);          // none set
    EXPECT_EQ(physics->GetColliderMaterial(material), 0);         // not a collider
    EXPECT_EQ(physics->GetMeshColliderMesh(meshCollider), 0);     // no mesh yet
    EXPECT_EQ(physics->GetMeshColliderMesh(box), 0);              // not a mesh collider
    EXPECT_EQ(physics->GetMeshColliderMesh(nullptr), 0);
    DestroyObjectNow(material);
}

// The module's place in the optional-module list, and one registration of its classes
// when both the list and a direct registration ask.
TEST_F(PhysicsModuleInterfaceTest, TheModuleEntersTheOptionalModuleListAndItsClassesRegisterOnce)
{
    // Empties the list first, so that the count of 1 below speaks for this module alone.
    // Installing must come before building, as the list is built from what is installed.
    ResetOptionalModules();
    InstallPhysicsModule();
    BuildOptionalModuleList();
    ASSERT_EQ(GetOptionalModuleCount(), 1);
    EXPECT_EQ(GetOptionalModuleEntry(0).registerClasses, &RegisterPhysicsClasses);
    ASSERT_NE(GetOptionalModuleEntry(0).registerInternalCalls, nullptr);
    GetOptionalModuleEntry(0).registerInternalCalls(); // does nothing
    // Opened after the first registration, so a message found here could only come from the
    // repeated one.
    LogCapture log;
    RegisterPhysicsClasses(); // the classes are registered already
    EXPECT_TRUE(log.All().empty());
    // The list is process-wide and is left empty for the tests that follow.
    ResetOptionalModules();
}
}

namespace
{
using ClothSceneChoiceTest = PhysicsFixture;

// A cloth scene that holds nothing is handed out again before an empty slot gets a new one.
TEST_F(ClothSceneChoiceTest, AnUnloadedSceneIsChosenBeforeANewOne)
{
    ASSERT_GE(GetClothSceneSlotCount(), 1);
    kit::Scene* first = GetClothScene();
    // Stops here on null, since the comparisons below would also hold between two null results.
    ASSERT_NE(first, nullptr);
    // No cloth is added between the calls, so the first scene stays without load and is taken
    // again at once, even when other slots are empty.
    EXPECT_EQ(GetClothScene(), first);
    EXPECT_EQ(GetClothScene(), first);
}
}
