// Mesh particles: the mesh each particle draws, the vertex formats by the pass's
// channels, colours, the axis of rotation, and chunks of 16-bit indices.
#include "runtime/particles/ParticleDrawTestSupport.h"

#include <cmath>

namespace
{
using namespace particle_draw_test;

// The helpers build on one another: Triangle makes a mesh, MeshSystem puts meshes into a
// renderer's slots, and DrawOnce renders the system and hands back the one recorded chunk, whose
// raw bytes the tests then read.
class MeshParticlesTest : public ParticleDrawFixture
{
protected:
    // A one-triangle mesh with positions, normals, tangents, colours and uvs.
    Mesh* Triangle(const char* name, ColorRGBA32 color, uint32_t channels = kChannelBitsAll & ~kChannelBitTexCoord1)
    {
        Mesh* mesh = Keep(mesh_test::NewMesh());
        mesh->SetName(name);
        // The format is set before the vertex data is fetched. The blocks below fill a stream only
        // when its bit is in channels, so a test can ask for a mesh without colours or tangents.
        mesh->FormatVertices(3, channels);
        VertexData& data = mesh->GetVertexDataForWriting();
        // The iterators take a channel number: 0 for positions here, then 1 for normals, 3 for uvs
        // and 5 for tangents.
        auto positions = data.MakeVector3Iterator(0);
        const Vector3f corners[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int v = 0; v < 3; ++v, ++positions)
            *positions = corners[v];
        if (channels & kChannelBitNormal)
        {
            auto normals = data.MakeVector3Iterator(1);
            for (int v = 0; v < 3; ++v, ++normals)
                *normals = Vector3f(1, 0, 0);
        }
        if (channels & kChannelBitColor)
        {
            auto colors = data.MakeColor32Iterator();
            for (int v = 0; v < 3; ++v, ++colors)
                *colors = color;
        }
        if (channels & kChannelBitTexCoord0)
        {
            auto uvs = data.MakeVector2Iterator(3);
            for (int v = 0; v < 3; ++v, ++uvs)
                *uvs = Vector2f(0.5f, 0.25f);
        }
        if (channels & kChannelBitTangent)
        {
            auto tangents = data.MakeVector4Iterator(5);
            for (int v = 0; v < 3; ++v, ++tangents)
                *tangents = Vector4f(1, 0, 0, -1);
        }
        const uint16_t indices[3] = {0, 1, 2};
        std::vector<uint8_t>& buffer = mesh->GetIndexBufferForWriting();
        // The index buffer holds plain bytes, so it is sized for three 16-bit indices, 6 bytes,
        // before the copy.
        buffer.resize(sizeof indices);
        std::memcpy(buffer.data(), indices, sizeof indices);
        mesh->GetSubMeshesForWriting().assign(1, SubMesh{0, 3, kMeshTriangles, 0, 3, AABB()});
        return mesh;
    }
    // Meshes go into slots 0, 1, 2 and so on in list order; count is the number of particles, not
    // of meshes.
    ParticleSystem* MeshSystem(std::initializer_list<Mesh*> meshes, uint32_t count = 1)
    {
        ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 0), count);
        ParticleSystemRenderer& renderer = RendererOf(*system);
        renderer.SetRenderMode(kParticleRenderMesh);
        int slot = 0;
        for (Mesh* mesh : meshes)
            renderer.SetMesh(slot++, PPtr<Mesh>(mesh));
        // Comes after the loop so that the cache is refreshed from the meshes just set.
        renderer.RefreshMeshCache();
        return system;
    }
    // The returned reference points into the recorder's list, which the next call clears, so a
    // test must finish reading one chunk before it draws again. A failed EXPECT_EQ does not stop
    // the test; at(0) throws if nothing was drawn.
    const gfx_test::RecordingDynamicVBO::DrawnChunk& DrawOnce(ParticleSystem& system, const VertexChannelMap& channels)
    {
        Chunks().drawn.clear();
        RendererOf(system).Render(0, channels);
        EXPECT_EQ(Chunks().drawn.size(), 1u);
        return Chunks().drawn.at(0);
    }
};

// The shares are closed at the top: with two meshes 0.5 still belongs to mesh 0 and 0.6 to mesh 1.
// A value of exactly 1.0 must give the last index, 3 of 4, and not run past the list.
TEST_F(MeshParticlesTest, TheRandomValuePicksAMeshByEqualShares)
{
    EXPECT_EQ(ChooseMeshForRandom(0.5f, 2), 0u);
    EXPECT_EQ(ChooseMeshForRandom(0.6f, 2), 1u);
    EXPECT_EQ(ChooseMeshForRandom(1.0f, 4), 3u);
    EXPECT_EQ(ChooseMeshForRandom(0.0f, 4), 0u);
    EXPECT_EQ(ChooseParticleMesh(12345u, 1), 0u);
}

TEST_F(MeshParticlesTest, VertexFormatsFollowThePassChannels)
{
    UseCamera();
    ParticleSystem* system = MeshSystem({Triangle("t", ColorRGBA32(255, 255, 255, 255))});
    struct Case
    {
        std::vector<int> channels;
        uint32_t mask, stride;
    };
    // The strides add up from position 12, normal 12, colour 4, uv 8 and tangent 16 bytes. Mask 13
    // is position, colour and uv: 12 + 4 + 8 = 24. Normals add bit 1 and make 36; tangents add bit
    // 5 and make 52. Colour and uv are expected even where the pass binds neither.
    const Case cases[] = {
        {{kShaderChannelVertex, kShaderChannelColor}, 13, 24},
        {{kShaderChannelVertex, kShaderChannelNormal}, 15, 36},
        {{kShaderChannelVertex, kShaderChannelTangent}, 47, 52}, // tangents bring normals
        {{kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTangent}, 47, 52},
    };
    for (const Case& c : cases)
    {
        VertexChannelMap channels;
        for (int ch : c.channels)
            channels.Bind(static_cast<ShaderChannel>(ch), VertexChannelMap::DefaultTargetForChannel(ch));
        const auto& chunk = DrawOnce(*system, channels);
        EXPECT_EQ(chunk.type, kDynamicTriangles);
        EXPECT_EQ(chunk.channelMask, c.mask);
        EXPECT_EQ(chunk.stride, c.stride);
        EXPECT_EQ(chunk.vertices.size(), 3u * c.stride);
        EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 1, 2}));
    }
}

TEST_F(MeshParticlesTest, ColoursMultiplyAndAWhiteParticleKeepsTheMeshColour)
{
    UseCamera();
    ParticleSystem* system = MeshSystem({Triangle("t", ColorRGBA32(10, 20, 30, 255))});
    const auto& chunk = DrawOnce(*system, FullChannels());
    ColorRGBA32 c;
    // Colour sits at byte 24 of the first vertex, after 12 bytes of position and 12 of normal. A
    // format without normals would move it to 12.
    std::memcpy(&c, chunk.vertices.data() + 24, 4);
    EXPECT_EQ(c, ColorRGBA32(10, 20, 30, 255));
    // A mesh without colours draws in the particle's colour.
    ParticleSystem* plain = MeshSystem({Triangle("plain", ColorRGBA32(0, 0, 0, 0),
                                                 kChannelBitPosition | kChannelBitNormal | kChannelBitTexCoord0)});
    // The mesh has no colour bit, so the zero colour passed to Triangle is not written anywhere
    // and the expected bytes can come from the particle alone.
    plain->GetParticles().colors[0] = ColorRGBA32(200, 100, 50, 255);
    const auto& second = DrawOnce(*plain, FullChannels());
    std::memcpy(&c, second.vertices.data() + 24, 4);
    EXPECT_EQ(c, ColorRGBA32(200, 100, 50, 255));
}

TEST_F(MeshParticlesTest, AZeroAxisTurnsAboutY)
{
    UseCamera();
    ParticleSystem* system = MeshSystem({Triangle("t", ColorRGBA32(255, 255, 255, 255))});
    ParticleStorage& p = system->GetParticles();
    // As the update's preparation does for a renderer of meshes.
    ParticleSystemRenderer::EnableRotationAxesInHierarchy(*system, true);
    // Stops the test here if the axes are not in use, before the next line indexes their array.
    ASSERT_TRUE(p.usesAxisOfRotation);
    p.axesOfRotation[0] = Vector3f(0, 0, 0);
    p.rotations[0] = 3.14159265f / 2;
    p.sizes[0] = 2.0f;
    p.positions[0] = Vector3f(0, 0, 7);
    const auto& chunk = DrawOnce(*system, FullChannels());
    // Position leads the vertex, so the chunk's first 12 bytes are the transformed first corner.
    Vector3f first;
    std::memcpy(&first, chunk.vertices.data(), sizeof first);
    // (1, 0, 0) a quarter turn about +y, twice as large, at the particle: (0, 0, -2) + (0, 0, 7).
    EXPECT_NEAR(first.x, 0.0f, 1e-5f);
    EXPECT_NEAR(first.y, 0.0f, 1e-5f);
    EXPECT_NEAR(first.z, 5.0f, 1e-5f);
    // Mesh vertices stay in world space: the camera's view is on the device for the draw.
    const Matrix4x4f view = GetCameraRegistry().GetCurrentCamera()->GetWorldToCameraMatrix();
    EXPECT_EQ(std::memcmp(device.GetViewMatrix(), view.GetPtr(), sizeof(float) * 16), 0);
}

TEST_F(MeshParticlesTest, ChunksStayWithinSixteenBitIndices)
{
    UseCamera();
    // 3 vertices a particle: 21,846 particles fill 65,538 vertices, so the chunk closes
    // before the mesh that would pass 65,536 (and earlier still by the index limit).
    ParticleSystem* system = MeshSystem({Triangle("t", ColorRGBA32(255, 255, 255, 255))}, 21846);
    Chunks().drawn.clear();
    RendererOf(*system).Render(0, FullChannels());
    const auto& drawn = Chunks().drawn;
    // The 65,538 vertices are two more than 16-bit indices can address, so one chunk cannot hold
    // them.
    ASSERT_GE(drawn.size(), 2u);
    size_t vertices = 0;
    for (const auto& chunk : drawn)
    {
        const size_t count = chunk.vertices.size() / chunk.stride;
        vertices += count;
        EXPECT_LE(count, 65536u);
        // Indices count from the start of their own chunk, so they are checked against that
        // chunk's vertex count and not the running total.
        for (uint16_t index : chunk.indices)
            ASSERT_LT(index, count);
    }
    // The total shows that no particle is lost or drawn twice where one chunk closes and the next
    // opens.
    EXPECT_EQ(vertices, 3u * 21846u);
}

TEST_F(MeshParticlesTest, ARefusedChunkEndsTheMeshDraw)
{
    UseCamera();
    ParticleSystem* system = MeshSystem({Triangle("t", ColorRGBA32(255, 255, 255, 255))}, 4);
    Chunks().failChunks = true;
    Chunks().drawn.clear();
    RendererOf(*system).Render(0, FullChannels());
    // Cleared straight after the draw so that the recorder accepts chunks again, whatever the
    // check below finds.
    Chunks().failChunks = false;
    EXPECT_TRUE(Chunks().drawn.empty());
}

TEST_F(MeshParticlesTest, IndicesNamingNoVertexStopTheSources)
{
    UseCamera();
    Mesh* broken = Triangle("broken", ColorRGBA32(255, 255, 255, 255));
    // The mesh has vertices 0 to 2, so 9 names none. It is written before MeshSystem refreshes the
    // mesh cache, so the system is set up with the bad index already in place.
    reinterpret_cast<uint16_t*>(broken->GetIndexBufferForWriting().data())[2] = 9;
    ParticleSystem* system = MeshSystem({broken});
    Chunks().drawn.clear();
    RendererOf(*system).Render(0, FullChannels());
    EXPECT_TRUE(Chunks().drawn.empty());
}
} // namespace
