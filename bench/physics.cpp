// 1000 closest-hit rays into a grid of 1000 static boxes through the engine's query
// (RaycastClosest: the kit's broadphase walk and its shapes' own ray tests, the hit made
// the engine's record), beside Bullet's own closest-hit rayTest on the same world; and
// one fixed step of 500 awake boxes resting on the ground with their contacts, messages
// and pose write-back, beside Bullet's step of the same world built directly; and 100
// character controllers each walking into its wall for one step (collide-and-slide, the
// hits, the velocity and the transform write-back), beside three capsule sweeps a move
// made directly on the same ground and walls in a Bullet world of its own, its tree
// rebuilt once filled and each sweep stopped the skin width short of what it met (the
// floor of collide-and-slide: up, along, down; target 0.8 or more: the controller's
// own work, the hits, the velocity and the write-back, cost at most a quarter of the
// sweeps); and
// one fixed step of a 32 x 32 interactive cloth with its write-back into the drawing
// buffers, beside Bullet's step of a world holding the same soft body built directly; and
// building a 129 x 129 and a 255 x 255 interactive cloth, the larger against the smaller.
// Rates are rays, bodies, moves and cloth vertices per second.
#include "runtime/core/memory/LowLevelAllocator.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/Camera.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Cloth.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/PhysicsQueries.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/player/PlayerStartup.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "bench/support/RatioReporter.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{
constexpr int kBoxes = 1000;
constexpr int kRays = 1000;

// A 10 x 10 x 10 grid of unit boxes 3 apart, and rays from below the grid up through it
// at varied points (most hit a box, some pass between).
std::vector<GameObject*> MakeBoxes()
{
    std::vector<GameObject*> objects;
    for (int i = 0; i < kBoxes; ++i)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("Box");
        gameObject->GetTransformComponent()->SetPosition(
            Vector3f(static_cast<float>(i % 10) * 3.0f, static_cast<float>((i / 10) % 10) * 3.0f,
                     static_cast<float>(i / 100) * 3.0f));
        auto* box = static_cast<BoxCollider*>(
            Object::Produce(BoxCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        box->Reset();
        gameObject->AddComponentInternal(box);
        // A listener asking for every collision message, as a script handling
        // "OnCollisionStay" would.
        gameObject->AddComponentInternal(
            objects_test::RecordingComponent::Create(kClassComponent, "listener", kInterestCollisionStay));
        gameObject->Activate();
        objects.push_back(gameObject);
    }
    return objects;
}

std::vector<Ray> MakeRays()
{
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i)
    {
        const float x = static_cast<float>(i % 40) * 0.7f;
        const float z = static_cast<float>(i / 40) * 1.1f;
        rays.push_back(Ray{Vector3f(x, -5.0f, z), Vector3f(0.0f, 1.0f, 0.0f)});
    }
    return rays;
}

void BM_PhysicsRaycast(benchmark::State& state)
{
    std::vector<GameObject*> objects = MakeBoxes();
    const std::vector<Ray> rays = MakeRays();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            RaycastHitRecord hit;
            hits += RaycastClosest(ray, 100.0f, hit, ~0u) ? 1 : 0;
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
    for (GameObject* gameObject : objects)
        objects_test::DestroyHierarchy(gameObject);
}

void BM_Baseline_BulletRayTest(benchmark::State& state)
{
    std::vector<GameObject*> objects = MakeBoxes();
    const std::vector<Ray> rays = MakeRays();
    btCollisionWorld* world = GetPhysicsScene()->GetBulletWorld();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
            const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * 100.0f;
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            world->rayTest(from, to, callback);
            hits += callback.hasHit() ? 1 : 0;
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
    for (GameObject* gameObject : objects)
        objects_test::DestroyHierarchy(gameObject);
}
constexpr int kBodies = 500;
constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 60;

Vector3f BodyPosition(int i)
{
    // Side by side on the ground's top (y 0), half a unit apart.
    return Vector3f(static_cast<float>(i % 25) * 1.5f - 18.0f, 0.5f, static_cast<float>(i / 25) * 1.5f - 15.0f);
}

void BM_PhysicsStep(benchmark::State& state)
{
    // Bodies never sleep: every one is stepped and written back.
    const float settings[5] = {2.0f, 0.0f, 0.0f, 7.0f, 0.01f};
    PhysicsManager::WriteKitSettings(settings);
    std::vector<GameObject*> objects;
    GameObject* ground = objects_test::NewGameObjectWithTransform("Ground");
    ground->GetTransformComponent()->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
    auto* groundBox = static_cast<BoxCollider*>(Object::Produce(BoxCollider::kClassID, 0, kMemBaseObject, 0));
    groundBox->Reset();
    ground->AddComponentInternal(groundBox);
    ground->Activate();
    groundBox->SetSize(Vector3f(100.0f, 1.0f, 100.0f));
    objects.push_back(ground);
    for (int i = 0; i < kBodies; ++i)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("Box");
        gameObject->GetTransformComponent()->SetPosition(BodyPosition(i));
        auto* body = static_cast<Rigidbody*>(Object::Produce(Rigidbody::kClassID, 0, kMemBaseObject, 0));
        body->Reset();
        gameObject->AddComponentInternal(body);
        auto* box = static_cast<BoxCollider*>(Object::Produce(BoxCollider::kClassID, 0, kMemBaseObject, 0));
        box->Reset();
        gameObject->AddComponentInternal(box);
        // A listener asking for every collision message, as a script handling
        // "OnCollisionStay" would.
        gameObject->AddComponentInternal(
            objects_test::RecordingComponent::Create(kClassComponent, "listener", kInterestCollisionStay));
        gameObject->Activate();
        objects.push_back(gameObject);
    }
    PhysicsManager* manager = GetPhysicsManager();
    for (int i = 0; i < kSettleSteps; ++i)
        manager->FixedStep(kStep);
    for (auto _ : state)
        manager->FixedStep(kStep);
    state.SetItemsProcessed(state.iterations() * kBodies);
    for (GameObject* gameObject : objects)
        objects_test::DestroyHierarchy(gameObject);
}

void BM_Baseline_BulletStep(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    btBoxShape groundShape(btVector3(50.0f, 0.5f, 50.0f));
    groundShape.setMargin(0.0f);
    btRigidBody groundBody(btRigidBody::btRigidBodyConstructionInfo(
        0.0f, nullptr, &groundShape, btVector3(0, 0, 0)));
    groundBody.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
    world.addRigidBody(&groundBody);
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    boxShape.setMargin(0.0f);
    btVector3 inertia;
    boxShape.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kBodies; ++i)
    {
        const Vector3f p = BodyPosition(i);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        info.m_angularDamping = 0.05f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
    }
    for (int i = 0; i < kSettleSteps; ++i)
        world.stepSimulation(kStep, 0, kStep);
    for (auto _ : state)
        world.stepSimulation(kStep, 0, kStep);
    state.SetItemsProcessed(state.iterations() * kBodies);
    for (auto& body : bodies)
        world.removeRigidBody(body.get());
    world.removeRigidBody(&groundBody);
}
constexpr int kControllers = 100;
const Vector3f kWalk(0.1f, -0.02f, 0.0f);

// A ground, and for each controller a wall 0.75 beyond its capsule in +x: a 10 x 10 grid.
std::vector<GameObject*> MakeWalkers(std::vector<CharacterController*>& controllers)
{
    std::vector<GameObject*> objects;
    auto box = [&](const char* name, const Vector3f& position, const Vector3f& size) {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        gameObject->GetTransformComponent()->SetPosition(position);
        auto* collider = static_cast<BoxCollider*>(Object::Produce(BoxCollider::kClassID, 0, kMemBaseObject, 0));
        collider->Reset();
        gameObject->AddComponentInternal(collider);
        gameObject->Activate();
        collider->SetSize(size);
        objects.push_back(gameObject);
    };
    box("Ground", Vector3f(15.0f, -0.5f, 15.0f), Vector3f(100.0f, 1.0f, 100.0f));
    for (int i = 0; i < kControllers; ++i)
    {
        const Vector3f at(static_cast<float>(i % 10) * 3.0f, 1.02f, static_cast<float>(i / 10) * 3.0f);
        box("Wall", at + Vector3f(1.75f, 0.0f, 0.0f), Vector3f(1.0f, 2.0f, 2.0f));
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("Walker");
        gameObject->GetTransformComponent()->SetPosition(at);
        auto* controller =
            static_cast<CharacterController*>(Object::Produce(CharacterController::kClassID, 0, kMemBaseObject, 0));
        controller->Reset();
        controller->SetRadius(0.5f);
        controller->SetHeight(2.0f);
        gameObject->AddComponentInternal(controller);
        gameObject->Activate();
        controllers.push_back(controller);
        objects.push_back(gameObject);
    }
    return objects;
}

void BM_CharacterMove(benchmark::State& state)
{
    std::vector<CharacterController*> controllers;
    std::vector<GameObject*> objects = MakeWalkers(controllers);
    // Pressed against their walls first.
    for (int i = 0; i < 20; ++i)
        for (CharacterController* controller : controllers)
            controller->Move(kWalk);
    uint32_t flags = 0;
    for (auto _ : state)
        for (CharacterController* controller : controllers)
            flags |= controller->Move(kWalk);
    benchmark::DoNotOptimize(flags);
    state.SetItemsProcessed(state.iterations() * kControllers);
    // Every walker is still held by its wall (1.75 ahead, half a metre thick) and its
    // last move touched it at the side.
    for (int i = 0; i < kControllers; ++i)
    {
        const float x = controllers[i]->GetGameObject().GetTransformComponent()->GetPosition().x;
        const float wallFace = static_cast<float>(i % 10) * 3.0f + 1.25f;
        if ((controllers[i]->GetCollisionFlags() & 1u) == 0 || x > wallFace - 0.45f)
        {
            state.SkipWithError("a walker left its wall");
            break;
        }
    }
    for (GameObject* gameObject : objects)
        objects_test::DestroyHierarchy(gameObject);
}

void BM_Baseline_CapsuleSweeps(benchmark::State& state)
{
    std::vector<CharacterController*> controllers;
    std::vector<GameObject*> objects = MakeWalkers(controllers);
    for (int i = 0; i < 20; ++i)
        for (CharacterController* controller : controllers)
            controller->Move(kWalk);
    std::vector<btVector3> starts;
    for (CharacterController* controller : controllers)
    {
        const Vector3f p = controller->GetKitController()->GetPosition();
        starts.emplace_back(p.x, p.y, p.z);
    }
    float radius = 0.0f, height = 0.0f;
    controllers[0]->GetScaledDimensions(radius, height);
    // The same ground and walls in a collision world of Bullet's own (the controllers'
    // capsules left out: a sweep would start inside its own).
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld ownWorld(&dispatcher, &broadphase, &configuration);
    btBoxShape groundShape(btVector3(50.0f, 0.5f, 50.0f));
    btBoxShape wallShape(btVector3(0.5f, 1.0f, 1.0f));
    groundShape.setMargin(0.0f);
    wallShape.setMargin(0.0f);
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    auto place = [&](btCollisionShape* shape, const btVector3& position) {
        statics.push_back(std::make_unique<btCollisionObject>());
        statics.back()->setCollisionShape(shape);
        statics.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        ownWorld.addCollisionObject(statics.back().get());
    };
    place(&groundShape, btVector3(15.0f, -0.5f, 15.0f));
    for (int i = 0; i < kControllers; ++i)
        place(&wallShape, btVector3(static_cast<float>(i % 10) * 3.0f + 1.75f, 1.02f, static_cast<float>(i / 10) * 3.0f));
    ownWorld.updateAabbs();
    // A proxy new to Bullet's broadphase sits in its tree of moving proxies, its box
    // widened by a margin; its pair updates move a proxy that stays put into the tree of
    // resting ones with its box as it is. A program sweeping through a world of its own
    // runs those updates, as every step of a Bullet world does, and rebuilds the trees
    // once they are filled (the rows of walls, inserted in sorted order, chain them): so
    // the walls and the ground are found where they are, as the kit's broadphase finds
    // its static colliders (exact boxes in a rebuilt tree).
    for (int i = 0; i < 4; ++i)
        broadphase.calculateOverlappingPairs(&dispatcher);
    broadphase.optimize();
    btCollisionWorld* world = &ownWorld;
    const float kSkinWidth = 0.08f; // the controllers' default
    const btVector3 moves[3] = {btVector3(0.0f, 0.3f, 0.0f), btVector3(kWalk.x, 0.0f, kWalk.z),
                                btVector3(0.0f, kWalk.y - 0.3f, 0.0f)};
    float fractions = 0.0f;
    for (auto _ : state)
        for (const btVector3& start : starts)
        {
            btVector3 at = start;
            for (const btVector3& move : moves)
            {
                // The capsule made per sweep, as the controller's sweep does.
                btCapsuleShape capsule(radius, height);
                btCollisionWorld::ClosestConvexResultCallback callback(at, at + move);
                world->convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), at),
                                       btTransform(btQuaternion::getIdentity(), at + move), callback, 0.0f);
                fractions += callback.m_closestHitFraction;
                // Stopped the skin width short of what it met, as collide-and-slide stops:
                // the next sweep starts clear of it instead of touching it.
                const float free = callback.hasHit()
                                       ? std::max(0.0f, callback.m_closestHitFraction - kSkinWidth / move.length())
                                       : 1.0f;
                at += move * free;
            }
        }
    benchmark::DoNotOptimize(fractions);
    state.SetItemsProcessed(state.iterations() * kControllers);
    for (auto& object : statics)
        ownWorld.removeCollisionObject(object.get());
    for (GameObject* gameObject : objects)
        objects_test::DestroyHierarchy(gameObject);
}
constexpr int kClothSide = 32;
constexpr int kClothVertices = kClothSide * kClothSide;

// The grid's vertices (2 x 2 on the xz plane at y 5) and triangles.
void ClothGrid(std::vector<Vector3f>& positions, std::vector<int32_t>& triangles)
{
    for (int z = 0; z < kClothSide; ++z)
        for (int x = 0; x < kClothSide; ++x)
            positions.emplace_back(-1.0f + 2.0f * x / (kClothSide - 1), 5.0f, -1.0f + 2.0f * z / (kClothSide - 1));
    for (int z = 0; z + 1 < kClothSide; ++z)
        for (int x = 0; x + 1 < kClothSide; ++x)
        {
            const int a = z * kClothSide + x, b = a + 1, c = a + kClothSide, d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
}

void ClothStep(benchmark::State& state, bool selfCollision)
{
    std::vector<Vector3f> positions;
    std::vector<int32_t> triangles;
    ClothGrid(positions, triangles);
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetVertices(positions.data(), kClothVertices);
    std::vector<Vector3f> up(kClothVertices, Vector3f(0.0f, 1.0f, 0.0f));
    mesh->SetNormals(up.data(), kClothVertices);
    mesh->SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0);
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("Cloth");
    auto* cloth =
        static_cast<InteractiveCloth*>(Object::Produce(InteractiveCloth::kClassID, 0, kMemBaseObject, 0));
    cloth->Reset();
    cloth->SetMesh(PPtr<Mesh>(mesh));
    cloth->SetSelfCollision(selfCollision);
    gameObject->AddComponentInternal(cloth);
    gameObject->Activate();
    PhysicsManager* manager = GetPhysicsManager();
    for (auto _ : state)
    {
        cloth->FixedUpdate();
        manager->FixedStep(kStep);
        cloth->SyncMeshFromSimulation();
        cloth->ConsumeKitVertexCount();
    }
    benchmark::DoNotOptimize(cloth->GetDrawPositions().data());
    // The steps ran: a kit cloth of every vertex, fallen from y 5 under gravity.
    if (!cloth->GetKitCloth() || cloth->GetSimVertexCount() != kClothVertices ||
        !(cloth->GetDrawPositions()[0].y < 5.0f))
        state.SkipWithError("the cloth did not step");
    state.SetItemsProcessed(state.iterations() * kClothVertices);
    objects_test::DestroyHierarchy(gameObject);
    DestroyObjectNow(mesh);
}

void BM_ClothStep(benchmark::State& state)
{
    ClothStep(state, false);
}

// The same cloth colliding with itself.
void BM_ClothSelfCollisionStep(benchmark::State& state)
{
    ClothStep(state, true);
}

// Building an interactive cloth of side x side vertices: the mesh welded and copied into
// the simulation buffers, cooked, and the kit cloth made with its links and faces.
void ClothBuild(benchmark::State& state, int side)
{
    std::vector<Vector3f> positions;
    std::vector<int32_t> triangles;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
            positions.emplace_back(-1.0f + 2.0f * x / (side - 1), 5.0f, -1.0f + 2.0f * z / (side - 1));
    for (int z = 0; z + 1 < side; ++z)
        for (int x = 0; x + 1 < side; ++x)
        {
            const int a = z * side + x, b = a + 1, c = a + side, d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    const int vertices = side * side;
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetVertices(positions.data(), vertices);
    std::vector<Vector3f> up(static_cast<size_t>(vertices), Vector3f(0.0f, 1.0f, 0.0f));
    mesh->SetNormals(up.data(), vertices);
    mesh->SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0);
    bool built = true;
    // The heap as the player sets it up (two arenas, blocks of 256 KB and more mapped in
    // pages of their own and given back when freed), so the figure is what a player's
    // build of the cloth costs, its larger buffers' page faults included.
    LowLevelAllocator::ConfigureProcessHeap();
    for (auto _ : state)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("Cloth");
        auto* cloth =
            static_cast<InteractiveCloth*>(Object::Produce(InteractiveCloth::kClassID, 0, kMemBaseObject, 0));
        cloth->Reset();
        cloth->SetMesh(PPtr<Mesh>(mesh));
        gameObject->AddComponentInternal(cloth);
        gameObject->Activate();
        state.PauseTiming();
        built = built && cloth->GetKitCloth() && cloth->GetSimVertexCount() == static_cast<uint32_t>(vertices);
        objects_test::DestroyHierarchy(gameObject);
        state.ResumeTiming();
    }
    if (!built)
        state.SkipWithError("the cloth was not built");
    state.SetItemsProcessed(state.iterations() * vertices);
    DestroyObjectNow(mesh);
}

void BM_ClothBuild65(benchmark::State& state)
{
    ClothBuild(state, 65);
}

void BM_ClothBuild129(benchmark::State& state)
{
    ClothBuild(state, 129);
}

void BM_ClothBuild255(benchmark::State& state)
{
    ClothBuild(state, 255);
}

void BM_Baseline_SoftBodyStep(benchmark::State& state)
{
    std::vector<Vector3f> positions;
    std::vector<int32_t> triangles;
    ClothGrid(positions, triangles);
    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world.getWorldInfo().m_gravity = btVector3(0.0f, -9.81f, 0.0f);
    std::vector<btVector3> points;
    for (const Vector3f& p : positions)
        points.emplace_back(p.x, p.y, p.z);
    std::vector<btScalar> masses(points.size(), 1.0f);
    auto* body = new btSoftBody(&world.getWorldInfo(), kClothVertices, points.data(), masses.data());
    // The same links as the cloth's: the triangles' edges once each, and a bending link
    // across every edge two triangles share.
    std::set<std::pair<int, int>> linked;
    std::map<std::pair<int, int>, int> opposite;
    std::vector<std::pair<int, int>> bends;
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        const int v[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        for (int e = 0; e < 3; ++e)
        {
            const std::pair<int, int> edge(std::min(v[e], v[(e + 1) % 3]), std::max(v[e], v[(e + 1) % 3]));
            if (linked.insert(edge).second)
                body->appendLink(edge.first, edge.second);
            auto [at, first] = opposite.emplace(edge, v[(e + 2) % 3]);
            if (!first)
                bends.emplace_back(at->second, v[(e + 2) % 3]);
        }
        body->appendFace(v[0], v[1], v[2]);
    }
    btSoftBody::Material* bending = body->appendMaterial();
    for (auto [a, b] : bends)
        if (linked.insert({std::min(a, b), std::max(a, b)}).second)
            body->appendLink(a, b, bending);
    body->setTotalMass(4.0f, true);
    body->m_cfg.piterations = 4;
    body->getCollisionShape()->setMargin(0.2f);
    world.addSoftBody(body);
    for (auto _ : state)
        world.stepSimulation(kStep, 0, kStep);
    benchmark::DoNotOptimize(body->m_nodes[0].m_x);
    if (!(body->m_nodes[0].m_x.y() < 5.0f))
        state.SkipWithError("the soft body did not step");
    state.SetItemsProcessed(state.iterations() * kClothVertices);
    world.removeSoftBody(body);
    delete body;
}
} // namespace

int main(int argc, char** argv)
{
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    AddClassRegistration(&RegisterPhysicsClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    auto* manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    benchmark::RegisterBenchmark("PhysicsRaycast/1000", &BM_PhysicsRaycast);
    benchmark::RegisterBenchmark("Baseline_BulletRayTest/1000", &BM_Baseline_BulletRayTest);
    benchmark::RegisterBenchmark("PhysicsStep/500", &BM_PhysicsStep);
    benchmark::RegisterBenchmark("Baseline_BulletStep/500", &BM_Baseline_BulletStep);
    benchmark::RegisterBenchmark("CharacterMove/100", &BM_CharacterMove);
    benchmark::RegisterBenchmark("Baseline_CapsuleSweeps/100", &BM_Baseline_CapsuleSweeps);
    benchmark::RegisterBenchmark("ClothStep/32x32", &BM_ClothStep);
    benchmark::RegisterBenchmark("Baseline_SoftBodyStep/32x32", &BM_Baseline_SoftBodyStep);
    benchmark::RegisterBenchmark("ClothSelfCollisionStep/32x32", &BM_ClothSelfCollisionStep);
    benchmark::RegisterBenchmark("ClothBuild/65x65", &BM_ClothBuild65)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClothBuild/129x129", &BM_ClothBuild129)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClothBuild/255x255", &BM_ClothBuild255)->Unit(benchmark::kMillisecond);
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Rays per second of closest-hit rays into 1000 static boxes through the engine's query, relative to "
        "Bullet's rayTest on the same world, and bodies per second of one fixed step of 500 awake boxes resting "
        "on the ground with contacts, messages and write-back, relative to Bullet's step of the same world "
        "(higher is faster), and moves per second of 100 character controllers walking into walls, relative to "
        "three capsule sweeps a move made directly (target 0.8 or more), and cloth vertices per second of one fixed step of a 32 x 32 "
        "interactive cloth with its write-back, relative to Bullet's step of the same soft body built directly, "
        "and the same cloth colliding with itself relative to it, and vertices per second of building a 255 x 255 "
        "interactive cloth relative to a 129 x 129 one (0.88 when the build grows as n log n; 0.59 or more is "
        "within 1.5 times of it):",
        {{"PhysicsRaycast/1000", "Baseline_BulletRayTest/1000"},
         {"PhysicsStep/500", "Baseline_BulletStep/500"},
         {"CharacterMove/100", "Baseline_CapsuleSweeps/100"},
         {"ClothStep/32x32", "Baseline_SoftBodyStep/32x32"},
         {"ClothSelfCollisionStep/32x32", "ClothStep/32x32"},
         {"ClothBuild/255x255", "ClothBuild/129x129"}});
}
