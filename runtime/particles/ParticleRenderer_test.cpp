// The particle system renderer on the recording device: the quads of each render mode,
// size limits, normals, the texture sheet, local-space systems, chunk pieces and batch
// groups; the hierarchy rules, the mesh cache and the stored settings' repairs.
#include "runtime/particles/ParticleDrawTestSupport.h"
#include "runtime/player/ObjectDestruction.h"

#include <cmath>

namespace
{
using namespace particle_draw_test;

constexpr float kPi = 3.14159265f;

class ParticleRendererTest : public ParticleDrawFixture
{
protected:
    // Draws one renderer alone, as the render loop does, and answers the chunks drawn.
    const std::vector<gfx_test::RecordingDynamicVBO::DrawnChunk>& DrawAlone(ParticleSystem& system)
    {
        // The answer refers to the recorder's own list, which the next call clears. A test that
        // compares two draws has to copy the first one's vertices with Quads before drawing again.
        Chunks().drawn.clear();
        RendererOf(system).Render(0, m_Channels);
        return Chunks().drawn;
    }
    // The mean of the four corners, so q must point at the first vertex of a particle: q[0], q[4],
    // q[8] and so on.
    static Vector3f Centre(const ParticleQuadVertex* q)
    {
        return (q[0].position + q[1].position + q[2].position + q[3].position) * 0.25f;
    }
    VertexChannelMap m_Channels = FullChannels();
};

using ParticleClearBoundsTest = ParticleRendererTest;

// Clearing a system with its bounds updated refreshes its renderer's box as the end of
// an update does, also for a stopped system that has left the active list.
TEST_F(ParticleClearBoundsTest, ClearingWithBoundsRefreshesTheRenderersBox)
{
    ParticleSystem* system = MakeSystem("cleared", Vector3f(0, 0, 0), 2);
    system->GetSettings().moveWithTransform = true;
    ParticleSystemRenderer& renderer = RendererOf(*system);
    // A box placed away from the system serves as a marker: as long as its centre reads (5, 5, 5),
    // nobody has refreshed the bounds.
    renderer.SetLocalBounds(AABB(Vector3f(5, 5, 5), Vector3f(1, 1, 1)));
    system->Stop();
    system->Clear(false);
    EXPECT_EQ(renderer.GetLocalAABB().m_Center, Vector3f(5, 5, 5)) << "without bounds nothing is refreshed";
    system->Clear(true);
    const ParticleSystemRunState& state = system->GetState();
    // The state keeps two corners while the renderer's box keeps a centre and half sizes, hence
    // the halved sum and the halved difference.
    EXPECT_EQ(renderer.GetLocalAABB().m_Center, (state.boundsMin + state.boundsMax) * 0.5f);
    EXPECT_EQ(renderer.GetLocalAABB().m_Extent, (state.boundsMax - state.boundsMin) * 0.5f);
    // Without this check the two comparisons above would also pass if the state's own bounds
    // happened to equal the marker box.
    EXPECT_NE(renderer.GetLocalAABB().m_Center, Vector3f(5, 5, 5));
}

TEST_F(ParticleRendererTest, EveryQuadModeWritesFourVerticesAParticleIntoOneChunk)
{
    UseCamera();
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 3);
    // The loop relies on the quad modes having consecutive values from the plain to the vertical
    // billboard. A mode inserted between them is tested here too and must write quads.
    for (int mode = kParticleRenderBillboard; mode <= kParticleRenderVerticalBillboard; ++mode)
    {
        RendererOf(*system).SetRenderMode(mode);
        const auto& drawn = DrawAlone(*system);
        ASSERT_EQ(drawn.size(), 1u) << "mode " << mode;
        EXPECT_EQ(drawn[0].type, kDynamicQuads);
        EXPECT_EQ(drawn[0].channelMask, kParticleQuadChannels);
        EXPECT_EQ(drawn[0].stride, 52u);
        const std::vector<ParticleQuadVertex> q = Quads(drawn[0]);
        ASSERT_EQ(q.size(), 12u);
        for (const ParticleQuadVertex& v : q)
        {
            EXPECT_EQ(v.color, ColorRGBA32(255, 255, 255, 255));
            // Modes that do not face the camera spread their corners in depth. Half the diagonal
            // of a quad of side 1 is about 0.707, so 0.75 leaves room for any turn of it.
            EXPECT_NEAR(std::fabs(v.position.z), 5.0f, 0.75f) << "mode " << mode; // in view space
        }
        const Vector3f centre = Centre(q.data());
        EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
        // View space looks down its negative z axis, so a particle 5 in front of the camera at the
        // origin has its centre at z = -5.
        EXPECT_NEAR(centre.z, -5.0f, 1e-5f);
    }
    // The quads are drawn with an identity view, the camera's view put back after.
    const Matrix4x4f view = GetCameraRegistry().GetCurrentCamera()->GetWorldToCameraMatrix();
    EXPECT_EQ(std::memcmp(device.GetViewMatrix(), view.GetPtr(), sizeof(float) * 16), 0);
}

TEST_F(ParticleRendererTest, BillboardCornersAndTheUnclampedSide)
{
    UseCamera();
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 1);
    const std::vector<ParticleQuadVertex> q = Quads(DrawAlone(*system).at(0));
    ASSERT_EQ(q.size(), 4u);
    // Corners run clockwise from the top left as seen on screen. Other tests here build on this
    // order: q[1].x - q[0].x is a billboard's width, and q[0] and q[2] are opposite corners.
    const Vector3f expected[4] = {{-0.5f, 0.5f, -5}, {0.5f, 0.5f, -5}, {0.5f, -0.5f, -5}, {-0.5f, -0.5f, -5}};
    const Vector2f uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(q[k].position.x, expected[k].x, 1e-5f) << k;
        EXPECT_NEAR(q[k].position.y, expected[k].y, 1e-5f) << k;
        EXPECT_NEAR(q[k].position.z, expected[k].z, 1e-5f) << k;
        EXPECT_EQ(q[k].uv.x, uvs[k].x);
        EXPECT_EQ(q[k].uv.y, uvs[k].y);
        // The tangent's z holds the blend towards the next sheet tile; without a texture sheet
        // there is nothing to blend.
        EXPECT_EQ(q[k].tangent.z, 0.0f);
    }
}

TEST_F(ParticleRendererTest, MaxParticleSizeLimitsBySightWidthInPerspectiveAndEverywhereAlikeInOrthographic)
{
    struct Case
    {
        bool orthographic;
        float depth;
        float expectedSide;
    };
    // 128 x 128 view: perspective at 60 degrees is 2 d tan 30 wide at depth d; the
    // orthographic view (size 5) is 10 wide at every depth. Half of that is the limit.
    const Case cases[] = {
        {false, 5.0f, 5.0f * std::tan(30.0f * kPi / 180.0f)},
        {false, 20.0f, 20.0f * std::tan(30.0f * kPi / 180.0f)},
        {true, 5.0f, 5.0f},
        {true, 50.0f, 5.0f},
    };
    // The expected sides are about 2.887 at depth 5 and 11.547 at depth 20 in perspective, and 5
    // at both depths in orthographic.
    for (const Case& c : cases)
    {
        Camera* camera = UseCamera(c.orthographic);
        ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, c.depth), 1);
        // Far above each case's limit, so the side that is drawn shows the limit and not the
        // particle's size.
        system->GetParticles().sizes[0] = 100.0f;
        const std::vector<ParticleQuadVertex> q = Quads(DrawAlone(*system).at(0));
        // The tolerance grows with the expected side, as the sides range from about 2.9 to 11.5.
        EXPECT_NEAR(q[1].position.x - q[0].position.x, c.expectedSide, c.expectedSide * 1e-3f)
            << (c.orthographic ? "orthographic " : "perspective ") << c.depth;
        // A small particle is not touched.
        system->GetParticles().sizes[0] = 0.5f;
        // 0.5 lies below the smallest limit of the cases, about 2.887, so the size must come
        // through unchanged.
        const std::vector<ParticleQuadVertex> small = Quads(DrawAlone(*system).at(0));
        EXPECT_NEAR(small[1].position.x - small[0].position.x, 0.5f, 1e-5f);
        // Each case builds its own camera and system. Destroying both keeps a perspective camera
        // or an old system from reaching into the next case.
        DestroyObjectImmediate(&system->GetGameObject());
        DestroyObjectImmediate(&camera->GetGameObject());
    }
}

TEST_F(ParticleRendererTest, NormalDirectionBlendsFacingAndCornerNormals)
{
    UseCamera();
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 1);
    ParticleSystemRenderer& renderer = RendererOf(*system);
    // 1: every normal faces the camera (world -z from a particle in front of it).
    std::vector<ParticleQuadVertex> q = Quads(DrawAlone(*system).at(0));
    // Normals are checked in world space while positions are in view space, so facing the camera
    // is z = -1 here although the particle's view z is negative as well.
    for (const ParticleQuadVertex& v : q)
    {
        EXPECT_NEAR(v.normal.x, 0.0f, 1e-6f);
        EXPECT_NEAR(v.normal.y, 0.0f, 1e-6f);
        EXPECT_NEAR(v.normal.z, -1.0f, 1e-6f);
    }
    // 0: no facing part; each corner's own direction, of length 1.
    renderer.SetNormalDirection(0.0f);
    q = Quads(DrawAlone(*system).at(0));
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(Magnitude(q[k].normal), 1.0f, 1e-5f);
        // With no facing part left, a corner normal lies in the plane of the quad and has nothing
        // along the line of sight.
        EXPECT_NEAR(q[k].normal.z, 0.0f, 1e-6f);
        // Pointing out from the centre like the corner itself (x as seen; world x = view x here).
        EXPECT_GT(q[k].normal.x * q[k].position.x, 0.0f);
    }
}

TEST_F(ParticleRendererTest, AStretchedParticleAtRestHasNoAreaAndAMovingOneReachesBack)
{
    UseCamera();
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 2);
    ParticleSystemRenderer& renderer = RendererOf(*system);
    renderer.SetRenderMode(kParticleRenderStretch);
    renderer.SetLengthScale(2.0f);
    // Only particle 1 gets a velocity, so one draw covers both cases: vertices 0 to 3 belong to
    // the resting particle and 4 to 7 to the moving one.
    system->GetParticles().velocities[1] = Vector3f(0, 3, 0);
    const std::vector<ParticleQuadVertex> q = Quads(DrawAlone(*system).at(0));
    ASSERT_EQ(q.size(), 8u);
    // At rest: Q0 = Q1 and Q2 = Q3, a line.
    EXPECT_EQ(q[0].position, q[1].position);
    // Length runs from Q0 to Q1 and from Q3 to Q2, width from Q3 to Q0. Without a direction of
    // motion the width collapses, so both pairs coincide.
    EXPECT_EQ(q[2].position, q[3].position);
    // Moving up: the tail lies below the particle by the length scale times the size.
    EXPECT_NEAR(q[5].position.y - q[4].position.y, -2.0f, 1e-4f);
    // The tail's 2 is the length scale 2 times the size 1; the speed of 3 only gives the direction
    // here.
    EXPECT_NEAR(q[4].position.x - q[7].position.x, 1.0f, 1e-4f); // width is the size
}

TEST_F(ParticleRendererTest, HorizontalQuadsLieFlatAndVerticalOnesStandFacingTheCamera)
{
    UseCamera();
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 1);
    ParticleSystemRenderer& renderer = RendererOf(*system);
    renderer.SetRenderMode(kParticleRenderHorizontalBillboard);
    std::vector<ParticleQuadVertex> q = Quads(DrawAlone(*system).at(0));
    for (const ParticleQuadVertex& v : q)
    {
        EXPECT_NEAR(v.position.y, 0.0f, 1e-5f); // the world X-Z plane
        // In this mode the corners lie half a size from the centre, so a particle of size 1 has
        // sides of about 0.707, not 1 as in the facing billboard.
        EXPECT_NEAR(Magnitude(v.position - Vector3f(0, 0, -5)), 0.5f, 1e-5f);
    }
    renderer.SetRenderMode(kParticleRenderVerticalBillboard);
    q = Quads(DrawAlone(*system).at(0));
    for (const ParticleQuadVertex& v : q)
    {
        EXPECT_NEAR(v.position.z, -5.0f, 1e-5f); // upright, facing the camera
        // The same corner distance of 0.5 as in the horizontal mode; only the plane of the quad
        // differs.
        EXPECT_NEAR(Magnitude(v.position - Vector3f(0, 0, -5)), 0.5f, 1e-5f);
    }
}

TEST_F(ParticleRendererTest, SheetFourByTwoAtNinetyNinePercentShowsTileSevenBlendingIntoTheNextRow)
{
    UseCamera();
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 1);
    UVModule& uv = system->GetUVModule();
    uv.enabled = true;
    uv.tilesX = 4;
    uv.tilesY = 2;
    // A 4 by 2 sheet has 8 tiles, and 0.99 * 8 = 7.92: the whole part picks tile 7, the fraction
    // 0.92 is the blend towards tile 8.
    uv.frameOverTime.scalar = 0.99f;
    const std::vector<ParticleQuadVertex> q = Quads(DrawAlone(*system).at(0));
    ASSERT_EQ(q.size(), 4u);
    // Tile 7: column 3, row 1 (u 0.75..1, v 0..0.5); next tile 8: column 0, row 2 (v -0.5..0).
    EXPECT_FLOAT_EQ(q[0].uv.x, 0.75f);
    // Rows count from the top while v grows upwards, so row 1 of 2 covers the lower half and its
    // top edge is at v = 0.5.
    EXPECT_FLOAT_EQ(q[0].uv.y, 0.5f);
    EXPECT_FLOAT_EQ(q[2].uv.x, 1.0f);
    EXPECT_FLOAT_EQ(q[2].uv.y, 0.0f);
    // The tangent carries the second tile: x and y are its texture coordinates for this corner, z
    // is the blend, equal on the whole particle.
    EXPECT_NEAR(q[0].tangent.z, 0.92f, 1e-4f);
    EXPECT_FLOAT_EQ(q[0].tangent.x, 0.0f);
    EXPECT_FLOAT_EQ(q[0].tangent.y, 0.0f);
    // The bottom right corner of tile 8. Its row lies one below the sheet, so v goes on to -0.5
    // instead of starting again at the top.
    EXPECT_FLOAT_EQ(q[2].tangent.x, 0.25f);
    EXPECT_FLOAT_EQ(q[2].tangent.y, -0.5f);
}

TEST_F(ParticleRendererTest, ALocalSpaceSystemDrawnAloneKeepsPositionAndRotationButNotScale)
{
    UseCamera();
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 1);
    Transform& transform = *system->GetGameObject().GetTransformComponent();
    // 90 degrees about z and a scale of 3.
    transform.SetRotation(Quaternionf(0, 0, std::sin(kPi / 4), std::cos(kPi / 4)));
    transform.SetLocalScale(Vector3f(3, 3, 3));
    // Turned by 90 degrees this becomes (0, 1, 0), and the system's position adds 5 in depth. If
    // the scale were applied, the centre would come out at y = 3.
    system->GetParticles().positions[0] = Vector3f(1, 0, 0);
    const std::vector<ParticleQuadVertex> q = Quads(DrawAlone(*system).at(0));
    const Vector3f centre = Centre(q.data());
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 1.0f, 1e-5f); // (1, 0, 0) turned onto +y, not stretched to 3
    EXPECT_NEAR(centre.z, -5.0f, 1e-5f);
    EXPECT_NEAR(q[1].position.x - q[0].position.x, 1.0f, 1e-5f); // size unscaled
}

TEST_F(ParticleRendererTest, TwelveThousandParticlesAreDrawnInThreePieces)
{
    UseCamera();
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 12000);
    const auto& drawn = DrawAlone(*system);
    ASSERT_EQ(drawn.size(), 3u);
    // A piece holds at most 5333 particles, each with 4 vertices of 52 bytes. Two full pieces take
    // 10666 of the 12000, which leaves 1334 for the last.
    EXPECT_EQ(drawn[0].vertices.size(), 4u * 5333u * 52u);
    EXPECT_EQ(drawn[1].vertices.size(), 4u * 5333u * 52u);
    EXPECT_EQ(drawn[2].vertices.size(), 4u * 1334u * 52u);
}

TEST_F(ParticleRendererTest, ARefusedChunkEndsTheBuildWithoutDrawing)
{
    UseCamera();
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 12000);
    // The recorder now refuses to hand out chunks. The particle count would need three of them, so
    // the test also covers a build with pieces still to come.
    Chunks().failChunks = true;
    EXPECT_TRUE(DrawAlone(*system).empty());
    Chunks().failChunks = false;
    // A refused build must not leave the recorder with a chunk that was taken and never returned.
    EXPECT_FALSE(Chunks().IsChunkHandedOut());
}

TEST_F(ParticleRendererTest, RenderModesAndSortModesBeyondTheDefinedOnes)
{
    UseCamera();
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 4);
    ParticleSystemRenderer& renderer = RendererOf(*system);
    // An undefined render mode draws nothing, while an undefined sort mode below still draws, in
    // the stored order.
    renderer.SetRenderMode(7);
    EXPECT_TRUE(DrawAlone(*system).empty());
    renderer.SetRenderMode(kParticleRenderBillboard);
    renderer.SetSortMode(9); // sorts as none
    for (uint32_t i = 0; i < 4; ++i)
        system->GetParticles().positions[i] = Vector3f(float(i), 0, float(i));
    // Depth grows with the index, so sorting by distance would reverse the particles to 3, 2, 1,
    // 0. The sort reorders the storage itself, which is why the stored positions tell whether one
    // took place.
    ASSERT_EQ(DrawAlone(*system).size(), 1u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(system->GetParticles().positions[i].x, float(i));
}

TEST_F(ParticleRendererTest, ABatchOfThreeThousandTwoThousandAndOneThousandMakesTwoGroups)
{
    UseCamera();
    // 3000 + 2000 = 5000 stays within the 5333 particles of one chunk. Another 1000 would make
    // 6000, so the third system starts a new group.
    ParticleSystem* a = MakeSystem("a", Vector3f(0, 0, 5), 3000);
    ParticleSystem* b = MakeSystem("b", Vector3f(0, 0, 5), 2000);
    ParticleSystem* c = MakeSystem("c", Vector3f(0, 0, 5), 1000);
    BatchInstance instances[3] = {};
    ParticleSystem* systems[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
        instances[k].renderer = &RendererOf(*systems[k]);
    // The batch is drawn without DrawAlone, so earlier recordings have to be cleared by hand.
    Chunks().drawn.clear();
    ParticleSystemRenderer::DrawParticleSystemBatch(instances, 3, m_Channels);
    const auto& drawn = Chunks().drawn;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].vertices.size(), 4u * 5000u * 52u);
    EXPECT_EQ(drawn[1].vertices.size(), 4u * 1000u * 52u);
    // Every quad of the first group was written (no marker bytes left).
    for (const ParticleQuadVertex& v : Quads(drawn[0]))
        ASSERT_EQ(v.color, ColorRGBA32(255, 255, 255, 255));
}

TEST_F(ParticleRendererTest, ABatchEntryAboveTheLimitDrawsItselfInPieces)
{
    UseCamera();
    ParticleSystem* a = MakeSystem("a", Vector3f(0, 0, 5), 100);
    // 6000 particles exceed a chunk on their own, so this system cannot join any group and is
    // split like a system drawn alone, into 5333 and 667.
    ParticleSystem* b = MakeSystem("b", Vector3f(0, 0, 5), 6000);
    BatchInstance instances[2] = {};
    instances[0].renderer = &RendererOf(*a);
    instances[1].renderer = &RendererOf(*b);
    Chunks().drawn.clear();
    ParticleSystemRenderer::DrawParticleSystemBatch(instances, 2, m_Channels);
    const auto& drawn = Chunks().drawn;
    // The 100 particles of the first system are drawn as their own group before the large one;
    // they do not fill up its first piece.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].vertices.size(), 4u * 100u * 52u);
    EXPECT_EQ(drawn[1].vertices.size(), 4u * 5333u * 52u);
    EXPECT_EQ(drawn[2].vertices.size(), 4u * 667u * 52u);
}

// ---------------------------------------------------------------------------
// Hierarchy, bounds, mesh cache, stored settings

TEST_F(ParticleRendererTest, AChildWithoutARendererIsDrawnByItsParentAndOneWithARendererIsNot)
{
    UseCamera();
    ParticleSystem* parent = MakeSystem("parent", Vector3f(0, 0, 5), 3);
    // The false leaves this child without a renderer, which makes its parent responsible for
    // drawing it.
    ParticleSystem* child =
        MakeSystem("child", Vector3f(2, 0, 5), 2, false, parent->GetGameObject().GetTransformComponent());
    EXPECT_EQ(ParticleSystemRenderer::CountParticlesInHierarchy(*parent, true), 5u);
    const auto& drawn = DrawAlone(*parent);
    ASSERT_EQ(drawn.size(), 1u);
    const std::vector<ParticleQuadVertex> q = Quads(drawn[0]);
    // The parent's 3 particles fill vertices 0 to 11 and the child's 2 fill 12 to 19, so q[16]
    // starts the child's second particle.
    ASSERT_EQ(q.size(), 20u);
    // The child's particles, gathered in world space, sit at x = 2.
    EXPECT_NEAR(Centre(&q[16]).x, 2.0f, 1e-5f);

    // This child has a renderer, so the parent's count stays at 5 and its draw at 20 vertices,
    // although the hierarchy now holds 9 particles.
    ParticleSystem* separate =
        MakeSystem("separate", Vector3f(-2, 0, 5), 4, true, parent->GetGameObject().GetTransformComponent());
    EXPECT_EQ(ParticleSystemRenderer::CountParticlesInHierarchy(*parent, true), 5u);
    EXPECT_EQ(Quads(DrawAlone(*parent).at(0)).size(), 20u);
    // Asked as the root, the same system counts its own 4 particles: a renderer ends the parent's
    // share, not the count itself.
    EXPECT_EQ(ParticleSystemRenderer::CountParticlesInHierarchy(*separate, true), 4u);

    // Bounds: the parent's box widened by the child's, in the renderer's space.
    parent->GetState().boundsMin = Vector3f(-1, -1, -1);
    parent->GetState().boundsMax = Vector3f(1, 1, 1);
    child->GetState().boundsMin = Vector3f(0, 0, 0);
    child->GetState().boundsMax = Vector3f(3, 0.5f, 0.5f);
    separate->GetState().boundsMin = Vector3f(-9, -9, -9);
    separate->GetState().boundsMax = Vector3f(9, 9, 9);
    // The x maximum of 3 must come from the first child, while y and z keep the parent's 1, which
    // is larger than 0.5. If the separate child were not left out, 9 would appear on every axis.
    MinMaxBox box{};
    ParticleSystemRenderer::AccumulateHierarchyBounds(*parent, box, true);
    EXPECT_EQ(box.min, Vector3f(-1, -1, -1));
    EXPECT_EQ(box.max, Vector3f(3, 1, 1));
}

TEST_F(ParticleRendererTest, AWorldSpaceSystemsBoundsComeIntoTheRenderersSpace)
{
    ParticleSystem* system = MakeSystem("sys", Vector3f(10, 0, 0), 1);
    // The system's bounds are now in world space. With the object at x = 10, the range from 9 to
    // 11 becomes -1 to 1 in the renderer's space.
    system->GetSettings().moveWithTransform = false;
    system->GetState().boundsMin = Vector3f(9, -1, -1);
    system->GetState().boundsMax = Vector3f(11, 1, 1);
    MinMaxBox box{};
    ParticleSystemRenderer::AccumulateHierarchyBounds(*system, box, true);
    EXPECT_EQ(box.min, Vector3f(-1, -1, -1));
    EXPECT_EQ(box.max, Vector3f(1, 1, 1));
}

TEST_F(ParticleRendererTest, TheMeshCacheTakesUsableMeshesFromTheFrontAndForgetsDestroyedOnes)
{
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 1);
    ParticleSystemRenderer& renderer = RendererOf(*system);
    Mesh* first = Quad("first");
    Mesh* second = Quad("second");
    Mesh* twoSubMeshes = Quad("two");
    // A second submesh makes this mesh unusable for particles, though it is a valid mesh
    // otherwise.
    twoSubMeshes->GetSubMeshesForWriting().push_back(twoSubMeshes->GetSubMesh(0));

    // Only slot 2 is set, yet the mesh is expected at cache place 0: cache places count usable
    // meshes, not slots.
    renderer.SetMesh(2, PPtr<Mesh>(first));
    renderer.RefreshMeshCache();
    EXPECT_EQ(renderer.GetCachedMesh(0), first);
    EXPECT_EQ(renderer.GetCachedMesh(1), nullptr);
    EXPECT_EQ(renderer.GetCachedMeshIndices(0).Size(), 6u);

    // The slots now hold an unusable mesh, nothing, first and second. The cache skips the first
    // two and packs the others into places 0 and 1.
    renderer.SetMesh(0, PPtr<Mesh>(twoSubMeshes));
    renderer.SetMesh(3, PPtr<Mesh>(second));
    renderer.RefreshMeshCache();
    EXPECT_EQ(renderer.GetCachedMesh(0), first);
    EXPECT_EQ(renderer.GetCachedMesh(1), second);
    EXPECT_EQ(renderer.GetCachedMesh(2), nullptr);

    // No refresh follows. The destroyed mesh's place becomes null at once and the other mesh keeps
    // its place, so places do not shift until the cache is rebuilt.
    DestroyObjectImmediate(first);
    EXPECT_EQ(renderer.GetCachedMesh(0), nullptr);
    EXPECT_EQ(renderer.GetCachedMesh(1), second);
}

TEST_F(ParticleRendererTest, AStripMeshIsCachedAsATriangleList)
{
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 1);
    ParticleSystemRenderer& renderer = RendererOf(*system);
    Mesh* strip = Quad("strip");
    const uint16_t indices[4] = {0, 1, 2, 3};
    // The index buffer is raw bytes, so it is sized to 8 bytes for the four 16-bit indices before
    // they are copied in.
    std::vector<uint8_t>& buffer = strip->GetIndexBufferForWriting();
    buffer.resize(sizeof indices);
    std::memcpy(buffer.data(), indices, sizeof indices);
    SubMesh& sub = strip->GetSubMeshesForWriting()[0];
    // Count and topology have to change together with the buffer, since the quad was made as a
    // list of 6 indices.
    sub.indexCount = 4;
    sub.topology = kMeshTriangleStrip;
    renderer.SetMesh(0, PPtr<Mesh>(strip));
    renderer.RefreshMeshCache();
    const DynamicArray<uint16_t>& cached = renderer.GetCachedMeshIndices(0);
    // A strip of 4 indices holds 4 - 2 = 2 triangles, which take 6 indices as a list.
    ASSERT_EQ(cached.Size(), 6u);
    // The second triangle's winding is flipped.
    EXPECT_EQ(std::vector<uint16_t>(cached.Data(), cached.Data() + 6), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
}

TEST_F(ParticleRendererTest, StoredSettingsAreRepaired)
{
    struct Case
    {
        float maxSize, normal;
        float expectedMaxSize, expectedNormal;
    };
    // A negative maximum size becomes 0, and the normal direction is held between 0 and 1. The
    // third case has valid values, 0 included, which must come back unchanged.
    const Case cases[] = {{-1.0f, 1.5f, 0.0f, 1.0f}, {0.25f, -0.2f, 0.25f, 0.0f}, {0.0f, 0.3f, 0.0f, 0.3f}};
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 0);
    ParticleSystemRenderer& renderer = RendererOf(*system);
    for (const Case& c : cases)
    {
        renderer.SetMaxParticleSize(c.maxSize);
        renderer.SetNormalDirection(c.normal);
        renderer.CheckConsistency();
        EXPECT_EQ(renderer.GetMaxParticleSize(), c.expectedMaxSize);
        EXPECT_EQ(renderer.GetNormalDirection(), c.expectedNormal);
    }
}

TEST_F(ParticleRendererTest, TheRendererIsInTheSceneWhileItsGameObjectHasASystem)
{
    GameObject* alone = NewObject("alone", Vector3f(0, 0, 0));
    // A renderer whose object has no particle system, made to compare with a complete system under
    // the same bounds.
    auto* lonely = Add<ParticleSystemRenderer>(*alone);
    alone->Activate();
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 0), 1);
    RendererOf(*system).SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    lonely->SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    // Renderers enter the scene when pending updates are processed, so the handles mean something
    // only after this call; -1 stands for not being in the scene.
    Renderer::UpdateAllPendingRenderers();
    EXPECT_NE(RendererOf(*system).GetSceneHandle(), -1);
    EXPECT_EQ(lonely->GetSceneHandle(), -1);
    // The world bounds: the local box moved by the transform's position and rotation.
    system->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(3, 0, 0));
    AABB world;
    // The world box is read from the stored transform info, which has to be brought up to date
    // after the move.
    RendererOf(*system).UpdateTransformInfo();
    world = RendererOf(*system).GetTransformInfo().worldAABB;
    EXPECT_EQ(world.m_Center, Vector3f(3, 0, 0));
    EXPECT_EQ(world.m_Extent, Vector3f(1, 1, 1));
}

TEST_F(ParticleRendererTest, NothingIsDrawnWithoutACurrentCameraOrWithoutParticles)
{
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 5), 10);
    // Particles are present here, so the missing camera alone has to stop the drawing. Below it is
    // the other way round: a camera, but no particles.
    GetCameraRegistry().SetCurrentCamera(nullptr);
    EXPECT_TRUE(DrawAlone(*system).empty());
    UseCamera();
    system->GetParticles().Resize(0);
    EXPECT_TRUE(DrawAlone(*system).empty());
}

TEST_F(ParticleRendererTest, ASystemAddedFromCodeBringsItsRenderer)
{
    GameObject* gameObject = NewObject("sys", Vector3f(0, 0, 0));
    auto* system = Add<ParticleSystem>(*gameObject);
    system->ResetWithContext();
    ParticleSystemRenderer* renderer = FindParticleSystemRenderer(*system);
    // An assertion that ends the test, as the lines below use the pointer.
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_TRUE(renderer->GetMaterial(0).IsNull());
    system->ResetWithContext(); // one renderer only
    int count = 0;
    // Counts the components by class, because looking up the renderer again would not show whether
    // the second reset had added another one.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        count += gameObject->GetComponentClassIDAtIndex(i) == ParticleSystemRenderer::kClassID ? 1 : 0;
    EXPECT_EQ(count, 1);
}
} // namespace
