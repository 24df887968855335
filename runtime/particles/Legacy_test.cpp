// The legacy particle family: emission by rate, bursts, the particle cap and the
// particle budget's total, mesh
// emitters' vertices, the animator's ageing and autodestruct, the world collider's bounce
// and messages, the renderer's sheet frames, sorting and modes, and the generators'
// re-seeding at each level load, registered once however often the classes initialise.
#include "runtime/objects/MessageRegistry.h"
#include "runtime/particles/ParticleBudget.h"
#include "runtime/particles/ParticleDrawTestSupport.h"
#include "runtime/particles/ParticleRaycastTestSupport.h"
#include "runtime/particles/ParticlesTestSupport.h"
#include "runtime/particles/legacy/LegacyParticles.h"
#include "runtime/player/EngineModules.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using particles_test::ParticleFixture;
using particles_test::ScopedRaycaster;
using particles_test::TestRaycaster;

// Pairs of receiver name and other object's name, in order of arrival. The list is static because
// the handler is a plain function with no fixture to write to, so it outlives a test and must be
// cleared before use.
std::vector<std::pair<std::string, std::string>>& LegacyMessages()
{
    static std::vector<std::pair<std::string, std::string>> received;
    return received;
}

void RecordLegacyCollision(Object* receiver, int, MessageData& data)
{
    // The message carries the other game object as a raw pointer. The receiver is cast to
    // Component below, so this handler may be registered for component classes only.
    const auto* other = reinterpret_cast<const GameObject*>(data.data);
    LegacyMessages().emplace_back(static_cast<Component*>(receiver)->GetGameObject().GetName(),
                                  other ? other->GetName() : "");
}

// Base for the emitter, animator and collider tests. Objects are built inactive so that a test can
// set fields first and then call Activate, which puts the emitter among those that UpdateAll
// steps.
class LegacyTest : public ParticleFixture
{
protected:
    template <class T>
    T* Add(GameObject& gameObject)
    {
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
        gameObject.AddComponentInternal(component);
        return component;
    }
    // An inactive game object at the position with an emitter of class T.
    template <class T>
    T* MakeEmitter(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->GetTransformComponent()->SetPosition(position);
        T* emitter = Add<T>(*gameObject);
        // A life of 100 s keeps particles from expiring in the short tests, so counts reflect
        // emission alone. Tests about expiry set their own energy afterwards.
        emitter->m_MinEnergy = emitter->m_MaxEnergy = 100.0f;
        return emitter;
    }
    // Three vertices at x = 1, 2 and 3 with normals along +y. A particle's x therefore tells which
    // vertex it came from, and its y velocity tells how fast it left along the normal.
    static Mesh* MakeTriangle()
    {
        Mesh* mesh = mesh_test::NewMesh();
        mesh->FormatVertices(3, kChannelBitPosition | kChannelBitNormal);
        VertexData& data = mesh->GetVertexDataForWriting();
        // Channel 0 holds the positions and channel 1 the normals, matching the two channels
        // requested from FormatVertices.
        auto positions = data.MakeVector3Iterator(0);
        auto normals = data.MakeVector3Iterator(1);
        for (int v = 0; v < 3; ++v, ++positions, ++normals)
        {
            *positions = Vector3f(static_cast<float>(v + 1), 0, 0);
            *normals = Vector3f(0, 1, 0);
        }
        const uint16_t indices[3] = {0, 1, 2};
        // The index buffer is raw bytes, so the three 16-bit indices are copied as 6 bytes.
        mesh->GetIndexBufferForWriting().assign(reinterpret_cast<const uint8_t*>(indices),
                                                reinterpret_cast<const uint8_t*>(indices) + sizeof indices);
        // Centre 2 with extent 1 spans x from 1 to 3, just the range of the vertices.
        mesh->GetSubMeshesForWriting()[0] = SubMesh{0, 3, kMeshTriangles, 0, 3, AABB(Vector3f(2, 0, 0), Vector3f(1, 0, 0))};
        return mesh;
    }
};

TEST_F(LegacyTest, ClassInitialisationRunAgainKeepsOneReseedPerGenerator)
{
    // Counts the occupied slots of the level-loaded list; each comparison adds 0 or 1.
    auto filled = [] {
        int n = 0;
        for (EngineCallback slot : GetEngineCallbackTable()[kLevelLoadedCallbacks].slots)
            n += slot != nullptr;
        return n;
    };
    const int before = filled();
    // With an empty list the equality below would hold without proving anything, so at least one
    // callback must be registered already.
    ASSERT_GT(before, 0);
    objects_test::LogCapture log;
    // As a rebuild of the message registry does.
    CallClassInitCallbacks();
    // The second run would expose callbacks that are added again on each initialisation: the count
    // would grow, or the list would fill up and log the message searched for below.
    CallClassInitCallbacks();
    EXPECT_EQ(filled(), before);
    EXPECT_EQ(log.Find("Engine callback list is full; the function was not added"), nullptr);
}

TEST_F(LegacyTest, EmissionByRateBurstAndCap)
{
    EllipsoidParticleEmitter* rate = MakeEmitter<EllipsoidParticleEmitter>("Rate");
    rate->m_MinEmission = rate->m_MaxEmission = 2.5f;
    rate->GetGameObject().Activate();
    ASSERT_TRUE(rate->IsListed());
    // A frame below 1e-4 s does nothing.
    ParticleEmitter::UpdateAll(0.00005f);
    EXPECT_EQ(rate->GetParticles().size(), 0u);
    // 2.5 a second at 0.1 s: the fraction carries, one particle every fourth frame.
    std::vector<size_t> counts;
    for (int frame = 0; frame < 8; ++frame)
    {
        ParticleEmitter::UpdateAll(0.1f);
        counts.push_back(rate->GetParticles().size());
    }
    // Each frame adds 2.5 * 0.1 = 0.25 of a particle. The sum reaches 1 on the fourth frame and 2
    // on the eighth.
    EXPECT_EQ(counts, (std::vector<size_t>{0, 0, 0, 1, 1, 1, 1, 2}));

    EllipsoidParticleEmitter* burst = MakeEmitter<EllipsoidParticleEmitter>("Burst");
    burst->m_MinEmission = burst->m_MaxEmission = 10.0f;
    burst->m_OneShot = true;
    burst->GetGameObject().Activate();
    // UpdateAll steps all listed emitters, so the first one keeps emitting here too; only the
    // burst's own array is checked.
    ParticleEmitter::UpdateAll(0.1f);
    // A one-shot emitter takes its emission value as a count, not a rate: 10 particles at once,
    // where a rate of 10 would give 1 in 0.1 s. The next update must add none.
    EXPECT_EQ(burst->GetParticles().size(), 10u);
    ParticleEmitter::UpdateAll(0.1f);
    EXPECT_EQ(burst->GetParticles().size(), 10u);

    EllipsoidParticleEmitter* capped = MakeEmitter<EllipsoidParticleEmitter>("Capped");
    capped->m_MinEmission = capped->m_MaxEmission = 200.0f;
    capped->m_MinEnergy = capped->m_MaxEnergy = 100.0f;
    capped->GetGameObject().Activate();
    ParticleEmitter::UpdateAll(0.5f);
    // Room is reserved for one more than the cap of 16250 particles, already at the first emission
    // of about 100.
    EXPECT_EQ(capped->GetParticles().capacity(), 16251u);
    // At 200 a second the cap is reached after about 81 s, before the first particles' 100 s are
    // over. The remaining frames check that the count then stays there.
    for (int frame = 0; frame < 200; ++frame)
        ParticleEmitter::UpdateAll(1.0f);
    EXPECT_EQ(capped->GetParticles().size(), 16250u);
}

TEST_F(LegacyTest, EmittersShareTheParticleBudgetsTotal)
{
    // All but 300 particles of the total are held elsewhere: the first emitter reserves
    // and fills what is left, the second gets nothing until that room is given back.
    vanta::test::LogCapture log;
    // Held through a pointer so that the room can be given back in the middle of the test by
    // destroying the storage.
    auto others = std::make_unique<ParticleStorage>();
    // Room that is already held is subtracted as well, so exactly 300 stays free whatever else
    // holds particles at this point.
    ASSERT_TRUE(others->Resize(static_cast<uint32_t>(kMaxParticlesInTotal - GetParticleRoomHeld() - 300)));
    EllipsoidParticleEmitter* first = MakeEmitter<EllipsoidParticleEmitter>("First");
    EllipsoidParticleEmitter* second = MakeEmitter<EllipsoidParticleEmitter>("Second");
    for (EllipsoidParticleEmitter* emitter : {first, second})
    {
        emitter->m_MinEmission = emitter->m_MaxEmission = 1000.0f;
        emitter->GetGameObject().Activate();
    }
    ParticleEmitter::UpdateAll(0.5f);
    // Each emitter wants 1000 * 0.5 = 500 particles. The first is cut to the 300 that are left,
    // and the second finds nothing.
    EXPECT_EQ(first->GetParticles().size(), 300u);
    EXPECT_EQ(second->GetParticles().size(), 0u);
    others.reset();
    ParticleEmitter::UpdateAll(0.5f);
    // With room again each adds its full 500: 300 + 500 = 800 and 0 + 500 = 500. What was refused
    // in the earlier frame is not made up for.
    EXPECT_EQ(first->GetParticles().size(), 800u);
    EXPECT_EQ(second->GetParticles().size(), 500u);
    // Both emitters were cut short, yet the message may appear only once.
    EXPECT_EQ(log.Count("Particles of all systems together are held to 500000"), 1u);
    ResetParticleBudgetWarnings();
}

TEST_F(LegacyTest, StoredEmissionsThatAreNotNumbersEmitNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float emission, energy;
        bool oneShot;
    } cases[] = {{nan, 3.0f, false}, {nan, 3.0f, true}, {inf, 0.0f, false}, {-5.0f, 3.0f, true}, {50.0f, nan, false}};
    for (const Case& c : cases)
    {
        EllipsoidParticleEmitter* emitter = MakeEmitter<EllipsoidParticleEmitter>("Broken");
        emitter->m_MinEmission = emitter->m_MaxEmission = c.emission;
        emitter->m_MinEnergy = emitter->m_MaxEnergy = c.energy;
        emitter->m_OneShot = c.oneShot;
        emitter->GetGameObject().Activate();
        ParticleEmitter::UpdateAll(0.1f);
        EXPECT_TRUE(emitter->GetParticles().empty()) << c.emission << " " << c.energy;
        // Takes this emitter off the list, so the next case's UpdateAll steps only its own.
        emitter->GetGameObject().Deactivate(0);
    }
}

TEST_F(LegacyTest, AFirstEmissionStartsAtTheTransformAndInactiveEmittersRest)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter<EllipsoidParticleEmitter>("Placed", Vector3f(5, 6, 7));
    // A zero ellipsoid removes the random spread, so each particle must start at the transform
    // itself.
    emitter->m_Ellipsoid = Vector3f(0, 0, 0);
    emitter->m_MinEmission = emitter->m_MaxEmission = 10.0f;
    emitter->m_OneShot = true;
    emitter->GetGameObject().Activate();
    ParticleEmitter::UpdateAll(0.1f);
    ASSERT_EQ(emitter->GetParticles().size(), 10u);
    for (const LegacyParticle& p : emitter->GetParticles())
    {
        // The first emission must not be spread along a path from the origin or from an earlier
        // position; all ten particles belong at (5, 6, 7).
        EXPECT_LT(Magnitude(p.position - Vector3f(5, 6, 7)), 1e-4f);
        EXPECT_EQ(p.color, ColorRGBA32(255, 255, 255, 255));
    }
    emitter->GetGameObject().Deactivate(0);
    EXPECT_FALSE(emitter->IsListed());
    // Deactivation stops the updates but leaves the particles in place; it is the next activation
    // that clears them.
    EXPECT_EQ(emitter->GetParticles().size(), 10u);
    // Reactivating a one-shot emitter discards its particles.
    emitter->GetGameObject().Activate();
    EXPECT_TRUE(emitter->GetParticles().empty());
}

TEST_F(LegacyTest, MeshEmittersUseTheirVertices)
{
    MeshParticleEmitter* systematic = MakeEmitter<MeshParticleEmitter>("Systematic");
    Mesh* mesh = MakeTriangle();
    m_Objects.push_back(mesh->GetInstanceID());
    // The mesh filter hands its mesh to the emitter.
    MeshFilter* filter = Add<MeshFilter>(systematic->GetGameObject());
    // The filter is added after the emitter and given its mesh while the object is inactive, so
    // the hand-over cannot depend on activation.
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    ASSERT_EQ(systematic->GetMesh(), PPtr<Mesh>(mesh));
    systematic->m_Systematic = true;
    systematic->m_MinEmission = systematic->m_MaxEmission = 5.0f;
    systematic->m_OneShot = true;
    systematic->GetGameObject().Activate();
    ParticleEmitter::UpdateAll(0.1f);
    ASSERT_EQ(systematic->GetParticles().size(), 5u);
    // Systematic emission walks the vertices in order and wraps: 0, 1, 2, 0, 1 give these x
    // positions. The index is left at 2, the vertex the next particle would use.
    const float expected[5] = {1, 2, 3, 1, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(systematic->GetParticles()[i].position.x, expected[i], 1e-5f);
    EXPECT_EQ(systematic->GetSystematicIndex(), 2u);

    // Without a mesh particles start at the emitter.
    MeshParticleEmitter* bare = MakeEmitter<MeshParticleEmitter>("Bare", Vector3f(-3, 0, 0));
    bare->m_MinEmission = bare->m_MaxEmission = 4.0f;
    bare->m_OneShot = true;
    // Triangle mode is switched on although there is no mesh to take triangles from; the emitter
    // must fall back to its own position instead.
    bare->m_InterpolateTriangles = true;
    bare->GetGameObject().Activate();
    ParticleEmitter::UpdateAll(0.1f);
    ASSERT_EQ(bare->GetParticles().size(), 4u);
    for (const LegacyParticle& p : bare->GetParticles())
        EXPECT_LT(Magnitude(p.position - Vector3f(-3, 0, 0)), 1e-4f);

    // Triangle emission stays inside the triangle and leaves along the normal.
    MeshParticleEmitter* spread = MakeEmitter<MeshParticleEmitter>("Spread");
    // Set directly, as this object has no mesh filter to supply it.
    spread->SetMesh(PPtr<Mesh>(mesh));
    spread->m_InterpolateTriangles = true;
    spread->m_MinNormalVelocity = spread->m_MaxNormalVelocity = 2.0f;
    spread->m_MinEmission = spread->m_MaxEmission = 20.0f;
    spread->m_OneShot = true;
    spread->GetGameObject().Activate();
    ParticleEmitter::UpdateAll(0.1f);
    ASSERT_EQ(spread->GetParticles().size(), 20u);
    for (const LegacyParticle& p : spread->GetParticles())
    {
        // The vertices lie between x = 1 and 3, so a weighted mix of them cannot leave that range
        // unless its weights are wrong.
        EXPECT_GE(p.position.x, 1.0f - 1e-4f);
        EXPECT_LE(p.position.x, 3.0f + 1e-4f);
        EXPECT_NEAR(p.velocity.y, 2.0f, 1e-4f);
    }
}

TEST_F(LegacyTest, TheAnimatorAgesColoursAndMoves)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter<EllipsoidParticleEmitter>("Animated");
    // Emission is off so that the array holds only the particles placed by hand below.
    emitter->m_Emit = false;
    auto* animator = Add<ParticleAnimator>(emitter->GetGameObject());
    animator->m_Force = Vector3f(0, -10, 0);
    animator->m_Damping = 0.0f;
    emitter->GetGameObject().Activate();
    LegacyParticleArray& particles = emitter->GetParticles();
    LegacyParticle p{};
    p.velocity = Vector3f(5, 0, 0);
    p.startEnergy = 1.0f;
    p.energy = 0.75f;
    p.size = 1.0f;
    particles.assign(3, p);
    // The second one reaches exactly 0 and dies.
    particles[1].energy = 0.25f;
    // The animator is called directly, without the emitter's own update, so the results are its
    // work alone.
    animator->Update(particles, emitter->GetInfo(), 0.25f);
    ASSERT_EQ(particles.size(), 2u);
    // Damping 0 zeroes the velocity before the frame's force is added.
    EXPECT_NEAR(particles[0].velocity.x, 0.0f, 1e-6f);
    // The old velocity of 5 along x is multiplied away, then the force adds -10 * 0.25 = -2.5
    // along y. In the opposite order the damping would erase the force too.
    EXPECT_NEAR(particles[0].velocity.y, -2.5f, 1e-6f);
    // Half-way down the ramp: the middle colour (alpha 255).
    EXPECT_EQ(particles[0].color.a, 255);
    // The animator also keeps the emitter's bounds, whose minimum may not lie above a living
    // particle.
    EXPECT_LE(emitter->GetInfo().aabbMin.y, particles[0].position.y);

    animator->m_StopSimulation = true;
    const Vector3f frozen = particles[0].position;
    animator->Update(particles, emitter->GetInfo(), 0.25f);
    // The velocity is not zero at this point, so an unchanged position shows that the step was
    // skipped.
    EXPECT_EQ(particles[0].position, frozen);
}

TEST_F(LegacyTest, AOneShotWithAutodestructDoesNotBurstAgain)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter<EllipsoidParticleEmitter>("Once");
    emitter->m_MinEmission = emitter->m_MaxEmission = 3.0f;
    // Shorter than the two updates together: the particles survive the 0.05 s frame and are gone
    // after the 0.1 s one.
    emitter->m_MinEnergy = emitter->m_MaxEnergy = 0.1f;
    emitter->m_OneShot = true;
    auto* animator = Add<ParticleAnimator>(emitter->GetGameObject());
    animator->SetAutodestruct(true);
    emitter->GetGameObject().Activate();
    ParticleEmitter::UpdateAll(0.05f);
    EXPECT_EQ(emitter->GetParticles().size(), 3u);
    EXPECT_EQ(animator->GetAutodestructState(), 2);
    ParticleEmitter::UpdateAll(0.1f);
    EXPECT_TRUE(emitter->GetParticles().empty());
    EXPECT_TRUE(animator->IsAutodestructDue(emitter->GetInfo()));
    // The array is empty and the emitter is still updated, which is when a one-shot could fire
    // again; with autodestruct due it must not.
    ParticleEmitter::UpdateAll(0.1f);
    EXPECT_TRUE(emitter->GetParticles().empty());
}

TEST_F(LegacyTest, TheWorldColliderBouncesAndTellsBothObjects)
{
    // The handler is registered on the transform class because both objects have a transform, so
    // one registration hears the message on either side.
    objects_test::RebuildMessageRegistry([] {
        RegisterMessageHandler(kClassTransform, kOnParticleCollision, &RecordLegacyCollision, kClassGameObject);
    });
    LegacyMessages().clear();
    // Declared before the scope that points to it, so it is destroyed after the scope has ended.
    TestRaycaster world;
    ScopedRaycaster scope(&world);
    GameObject* floor = objects_test::NewGameObjectWithTransform("Floor");
    m_Objects.push_back(floor->GetInstanceID());
    floor->Activate();
    // A floor at y = 0 facing up. The transform's ID ties a hit on the plane to the Floor object,
    // which is how the message finds its other party.
    world.AddPlane(Vector3f(0, 1, 0), 0.0f, floor->GetTransformComponent()->GetInstanceID());
    EllipsoidParticleEmitter* emitter = MakeEmitter<EllipsoidParticleEmitter>("Bouncy");
    emitter->m_Emit = false;
    auto* collider = Add<WorldParticleCollider>(emitter->GetGameObject());
    collider->m_SendCollisionMessage = true;
    emitter->GetGameObject().Activate();
    LegacyParticle p{};
    p.position = Vector3f(0, -0.2f, 0);
    p.velocity = Vector3f(0, -4, 0);
    p.size = 0.5f;
    p.energy = p.startEnergy = 5.0f;
    emitter->GetParticles().assign(1, p);
    emitter->Update(0.1f);
    ASSERT_EQ(emitter->GetParticles().size(), 1u);
    const LegacyParticle& q = emitter->GetParticles()[0];
    // The downward speed of 4 comes back as 2 upward, with the bounce factor the collider starts
    // with.
    EXPECT_NEAR(q.velocity.y, 2.0f, 1e-5f);
    // The particle is set 0.51 of its size above the plane, 0.51 * 0.5 = 0.255, so slightly more
    // than its radius.
    EXPECT_NEAR(q.position.y, 0.51f * 0.5f, 1e-5f);
    // The emitter's object is told first, then the object that was hit, and each receives the
    // other's name.
    EXPECT_EQ(LegacyMessages(),
              (std::vector<std::pair<std::string, std::string>>{{"Bouncy", "Floor"}, {"Floor", "Bouncy"}}));
    // Bounce 0 with a kill speed: the particle stops dead and is removed.
    collider->m_BounceFactor = 0.0f;
    // A bounce factor of 0 leaves a speed of 0, below this limit. Energy is not the cause of
    // removal, as most of the 5 s is still left.
    collider->m_MinKillVelocity = 0.1f;
    emitter->GetParticles()[0].position = Vector3f(0, 0.1f, 0);
    emitter->GetParticles()[0].velocity = Vector3f(0, -4, 0);
    emitter->Update(0.1f);
    EXPECT_TRUE(emitter->GetParticles().empty());
    // Rebuilds the registry without the recording handler, so later tests do not write to the
    // static list.
    objects_test::RebuildMessageRegistry([] {});
}

TEST_F(LegacyTest, TheGeneratorsAreSeededAgainAfterEachLevelLoad)
{
    RandomGenerator* generators[4] = {&GetLegacyEmitterRandom(), &GetLegacyEllipsoidRandom(), &GetLegacyMeshRandom(),
                                      &GetLegacyAnimatorRandom()};
    // In the order of the generators above; the two arrays are matched by index.
    const uint32_t seeds[4] = {5, 3, 4, 2};
    for (RandomGenerator* g : generators)
        g->Get();
    // Runs the whole level-loaded list, as a level load would, and not just the generators' own
    // callbacks.
    GetEngineCallbackTable()[kLevelLoadedCallbacks].InvokeAll();
    for (int i = 0; i < 4; ++i)
    {
        RandomGenerator fresh(seeds[i]);
        EXPECT_EQ(generators[i]->Get(), fresh.Get()) << i;
        // The comparison used up one draw, so the seed is set again to leave the shared generators
        // at their starting point.
        generators[i]->SetSeed(seeds[i]);
    }
}

using particle_draw_test::ParticleDrawFixture;

// Base for tests that read the vertices a renderer builds from particles placed by hand, without
// any emission.
class LegacyDrawTest : public ParticleDrawFixture
{
protected:
    // An emitter with a renderer holding particles at the given depths in front of the camera.
    ParticleRenderer* MakeDrawn(const std::vector<float>& depths, int mode)
    {
        GameObject* gameObject = NewObject("Legacy", Vector3f(0, 0, 0));
        auto* emitter = Add<EllipsoidParticleEmitter>(*gameObject);
        emitter->m_Emit = false;
        auto* renderer = Add<ParticleRenderer>(*gameObject);
        // The mode is passed as a plain integer so that tests can also try values that name no
        // mode.
        renderer->m_StretchParticles = mode;
        gameObject->Activate();
        for (size_t i = 0; i < depths.size(); ++i)
        {
            LegacyParticle p{};
            // The index goes into x and the depth into z, so a particle can be recognised after
            // sorting.
            p.position = Vector3f(static_cast<float>(i), 0, depths[i]);
            p.size = 0.1f;
            p.energy = p.startEnergy = 1.0f;
            p.color = ColorRGBA32(255, 255, 255, 255);
            emitter->GetParticles().push_back(p);
        }
        return renderer;
    }
};

TEST_F(LegacyDrawTest, SheetFramesFollowTheAge)
{
    UseCamera();
    ParticleRenderer* renderer = MakeDrawn({5, 5, 5}, kLegacyBillboard);
    renderer->m_UVAnimation.xTile = 4;
    renderer->m_UVAnimation.yTile = 2;
    // The frame table is derived from the tile counts and has to be built again once they change.
    renderer->BuildUVTable();
    auto* emitter = static_cast<ParticleEmitter*>(renderer->GetGameObject().FindComponentDerivedFrom(ParticleEmitter::kClassID));
    // With a starting energy of 1, the three particles are 0, 0.5 and 1 of the way through life.
    // Over 4 * 2 = 8 frames that gives frames 0, 4 and 8.
    emitter->GetParticles()[1].energy = 0.5f;
    emitter->GetParticles()[2].energy = 0.0f;
    std::vector<LegacyParticleVertex> vertices;
    ASSERT_TRUE(renderer->BuildVertices(Matrix4x4f::Identity(), vertices));
    // Four vertices to a particle, so particle i starts at vertex 4 * i. Vertices 0 and 2 of each
    // quad are opposite corners and together show the whole tile.
    ASSERT_EQ(vertices.size(), 12u);
    // Newborn: frame 0, the top-left tile; half-way: frame 4, the first of the second row;
    // at the end 8 wraps to frame 0.
    EXPECT_EQ(vertices[0].uv, Vector2f(0.0f, 1.0f));
    EXPECT_EQ(vertices[2].uv, Vector2f(0.25f, 0.5f));
    EXPECT_EQ(vertices[4].uv, Vector2f(0.0f, 0.5f));
    EXPECT_EQ(vertices[6].uv, Vector2f(0.25f, 0.0f));
    EXPECT_EQ(vertices[8].uv, Vector2f(0.0f, 1.0f));
}

TEST_F(LegacyDrawTest, SortedBillboardsEndFarToNearAndUnknownModesDrawNothing)
{
    UseCamera();
    // The camera looks down +z: view depth is -z.
    ParticleRenderer* sorted = MakeDrawn({2, 9, 4, 7}, kLegacySortedBillboard);
    std::vector<LegacyParticleVertex> vertices;
    Matrix4x4f view = Matrix4x4f::Identity();
    // Flips z, so a particle at z = 9 gets view depth -9 and counts as the farthest of the four.
    view.Get(2, 2) = -1.0f;
    ASSERT_TRUE(sorted->BuildVertices(view, vertices));
    // Sorting reorders the emitter's own array, not a copy, so the order is read from there after
    // the build.
    auto* emitter = static_cast<ParticleEmitter*>(sorted->GetGameObject().FindComponentDerivedFrom(ParticleEmitter::kClassID));
    std::vector<float> order;
    for (const LegacyParticle& p : emitter->GetParticles())
        order.push_back(p.position.z);
    EXPECT_EQ(order, (std::vector<float>{9, 7, 4, 2}));

    ParticleRenderer* unknown = MakeDrawn({3}, 6);
    // The build still reports success for mode 6; nothing shows because all corners sit at the
    // origin and the quads have no area.
    ASSERT_TRUE(unknown->BuildVertices(view, vertices));
    for (const LegacyParticleVertex& v : vertices)
        EXPECT_EQ(v.position, Vector3f(0, 0, 0));
}
} // namespace
