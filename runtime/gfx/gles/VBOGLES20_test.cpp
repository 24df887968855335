/*
 * Renders small meshes into a 64x64 colour target through a real OpenGL ES 2 device and judges the
 * buffer code by what comes out: pixels read back, GL calls counted, and the index count of
 * element draws. The fixture brings up context, device and framebuffer in that order, and its
 * teardown puts the global caps back, so a test may switch caps flags freely. Meshes are filled
 * first and drawn afterwards; dynamic chunks go through get, write, release and draw. Geometry
 * covers just part of the target in several tests, so one pixel inside and one outside tell a
 * right draw from a wrong one.
 */
#include "runtime/gfx/gles/VBOGLES20.h"

#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesTestSupport.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using gles_test::GLCallCounter;
using gles_test::Pixel;

// Counts of the element draws, by the number of indices each drew.
std::vector<int>& DrawnIndexCounts()
{
    // The list is static because the recording lambda captures nothing and has no other way to
    // reach it.
    static std::vector<int> counts;
    return counts;
}

// While it lives, element draws pass through a function that notes the count and then calls the
// real glDrawElements, so pixels still arrive. Its destructor hands back a null table, which ends
// the recording at the end of the scope.
class ElementDrawRecorder
{
public:
    ElementDrawRecorder()
    {
        // The list outlives a recorder, so counts from an earlier one would otherwise show up
        // here.
        DrawnIndexCounts().clear();
        GlesCoreFunctions table;
        table.DrawElements = [](GLenum mode, GLsizei count, GLenum type, const void* indices) {
            DrawnIndexCounts().push_back(count);
            glDrawElements(mode, count, type, indices);
        };
        SetGlesCoreFunctions(&table);
    }
    ~ElementDrawRecorder() { SetGlesCoreFunctions(nullptr); }
};

// 12 bytes of position and 4 of colour make 16, so colour sits at offset 12 and a tightly packed
// mesh has stride 16.
struct Vertex
{
    float position[3];
    uint8_t color[4];
};

// Vertex data of `count` vertices of `stride` bytes: position at 0, colour at 12.
struct MeshData
{
    // Owns the memory that data.data points into. A MeshData must outlive the use of its data, and
    // a copy of one would still point at the bytes of the original.
    std::vector<uint8_t> bytes;
    VertexBufferData data;

    MeshData(int count, int stride, const std::vector<Vertex>& first = {})
    {
        // Vertices beyond those in `first` stay zero: they all sit at the origin and cover no
        // pixels.
        bytes.assign(static_cast<size_t>(count * stride), 0);
        // `first` may hold at most `count` vertices and the stride must be at least 16, or the
        // copy runs past the block. With stride 20, vertex 1 starts at byte 20 and bytes 16 to 19
        // stay zero.
        for (size_t i = 0; i < first.size(); ++i)
            std::memcpy(bytes.data() + i * static_cast<size_t>(stride), &first[i], sizeof(Vertex));
        data.channels[kShaderChannelVertex] = {0, 0, 0, 3};
        data.channels[kShaderChannelColor] = {0, 12, 2, 4};
        data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
        // The stride is narrowed to eight bits, so test strides must stay at 255 or below.
        data.streams[0].stride = static_cast<uint8_t>(stride);
        data.data = bytes.data();
        data.dataSize = static_cast<int32_t>(bytes.size());
        data.vertexCount = count;
    }
};

// Returned by value, so a test can bind a further channel on its own copy.
VertexChannelMap PositionAndColor()
{
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 1);
    channels.Bind(kShaderChannelColor, 2);
    return channels;
}

class GLES20Buffers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Context.Start());
        // Taken before the device is created, so teardown returns to the state before both the
        // device and the test touched the caps.
        m_SavedCaps = GetGraphicsCapsGLES();
        vanta::test::LogCapture quiet;
        m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateRealGfxDevice(kGfxRendererOpenGLES20)));
        ASSERT_NE(m_Device, nullptr);
        SetCurrentGfxDevice(m_Device.get());
        // This framebuffer stays bound, so draws land in it and At reads from it. With four bits a
        // channel just 0 and 255 are sure to come back as written; 128 would be stored as 8 of 15
        // and read as 136. Test colours therefore use the two extremes.
        const vanta::test::ColorFramebuffer target = vanta::test::MakeBoundColorFramebuffer(GL_RGBA4, 64, 64);
        m_Color = target.color;
        m_Framebuffer = target.framebuffer;
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, 64, 64);
        // Alpha is 0 here while the drawn vertices have alpha 255, so an untouched pixel differs
        // even from one drawn black.
        const float black[4] = {0, 0, 0, 0};
        m_Device->Clear(kClearColor, black, 1.0f, 0);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the device it refers to is destroyed.
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Color);
        GetGraphicsCapsGLES() = m_SavedCaps;
        PublishGlesExtFunctions(nullptr);
    }
    // y counts from the bottom, as in GL: (4, 4) is near the lower left corner and (60, 60) near
    // the upper right.
    Pixel At(int x, int y)
    {
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    // The mesh belongs to the device; tests give it back with DeleteVBO.
    GLES2VBO* NewMesh() { return static_cast<GLES2VBO*>(m_Device->CreateVBO()); }

    // Declared first and so destroyed last: the GL calls in TearDown and the end of the device
    // still have a context.
    vanta::test::HeadlessGLES m_Context;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GraphicsCapsGLES m_SavedCaps;
    GLuint m_Framebuffer = 0, m_Color = 0;
};

// Covers the half of the target below the diagonal from upper left to lower right, so (4, 4) is
// green and (60, 60) keeps the clear colour.
const std::vector<Vertex> kGreenTriangle = {
    {{-1, -1, 0}, {0, 255, 0, 255}}, {{1, -1, 0}, {0, 255, 0, 255}}, {{-1, 1, 0}, {0, 255, 0, 255}}};

TEST_F(GLES20Buffers, SmallDynamicMeshesDrawFromClientMemory)
{
    // Every driver counts as one that draws small dynamic data from client memory.
    ASSERT_TRUE(GetGraphicsCapsGLES().clientMemoryDynamicVertices);
    GLES2VBO* small = NewMesh();
    // The mode comes before the data, so the update already sees a dynamic mesh when it picks
    // where the vertices live.
    small->SetVertexStreamMode(0, kStreamModeDynamic);
    MeshData thousand(50, 20, kGreenTriangle); // 1,000 bytes
    small->UpdateVertexData(thousand.data);
    EXPECT_TRUE(small->UsesClientVertexData());
    const uint16_t indices[3] = {0, 1, 2};
    small->UpdateIndexData({indices, 3, 0});
    small->DrawVBO(PositionAndColor(), 0, 3, kPrimitiveTriangles, 0, 50);
    EXPECT_EQ(At(4, 4), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(60, 60), (Pixel{0, 0, 0, 0}));

    GLES2VBO* large = NewMesh();
    large->SetVertexStreamMode(0, kStreamModeDynamic);
    // The odd stride just brings the size to 25 * 41 = 1,025; this mesh is never drawn.
    MeshData more(25, 41); // 1,025 bytes
    // Made after the small mesh's index upload, so the count of 3 below holds the large mesh's
    // buffers alone, while the frame's upload counter also has that earlier one.
    GLCallCounter calls;
    large->UpdateVertexData(more.data);
    EXPECT_FALSE(large->UsesClientVertexData());
    EXPECT_EQ(large->GetVertexBufferCount(), 3);
    EXPECT_EQ(calls.Count("glBufferData"), 3u);
    EXPECT_EQ(m_Device->GetFrameStats().counters.vboUploads, 4); // the three and the small mesh's indices

    // Turning the mesh static deletes the second and third buffers.
    calls.Reset();
    large->SetVertexStreamMode(0, kStreamModeStatic);
    large->UpdateVertexData(more.data);
    EXPECT_EQ(large->GetVertexBufferCount(), 1);
    EXPECT_EQ(calls.Count("glDeleteBuffers"), 2u);

    m_Device->DeleteVBO(small);
    m_Device->DeleteVBO(large);
    EXPECT_EQ(m_Device->GetVBOCount(), 0);
}

TEST_F(GLES20Buffers, StaticMeshDrawsFromItsBuffersAndChecksItsIndexRange)
{
    GLES2VBO* mesh = NewMesh();
    // Four corners of the full target, in order round the edge, as a quad needs them.
    MeshData data(4, 16, {{{-1, -1, 0}, {255, 0, 0, 255}},
                          {{1, -1, 0}, {255, 0, 0, 255}},
                          {{1, 1, 0}, {255, 0, 0, 255}},
                          {{-1, 1, 0}, {255, 0, 0, 255}}});
    mesh->UpdateVertexData(data.data);
    EXPECT_FALSE(mesh->UsesClientVertexData());
    EXPECT_EQ(mesh->GetCPUData(), nullptr); // uploaded and let go
    const uint16_t quad[4] = {0, 1, 2, 3};
    mesh->UpdateIndexData({quad, 4, 0});
    {
        // The mesh holds 4 indices, 8 bytes. The first draw starts at byte 2 and wants 4 more, up
        // to byte 10, so it goes one index too far.
        ElementDrawRecorder draws;
        // Past the indices given: nothing is drawn.
        mesh->DrawVBO(PositionAndColor(), 2, 4, kPrimitiveQuads, 0, 4);
        // This one starts at the front, but 5 indices take 10 bytes.
        mesh->DrawVBO(PositionAndColor(), 0, 5, kPrimitiveTriangles, 0, 4);
        EXPECT_TRUE(DrawnIndexCounts().empty());
        // Quads become two triangles.
        mesh->DrawVBO(PositionAndColor(), 0, 4, kPrimitiveQuads, 0, 4);
        EXPECT_EQ(DrawnIndexCounts(), std::vector<int>{6});
    }
    // The two points lie in the upper left and lower right corners, on either side of the diagonal
    // from corner 0 to corner 2, so a single triangle of that split could not colour both.
    EXPECT_EQ(At(4, 60), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(60, 4), (Pixel{255, 0, 0, 255}));

    // A second texture coordinate the mesh does not have leaves its location disabled.
    VertexChannelMap wantsUV1 = PositionAndColor();
    wantsUV1.Bind(kShaderChannelTexCoord1, 6);
    mesh->DrawVBO(wantsUV1, 0, 4, kPrimitiveQuads, 0, 4);
    EXPECT_EQ(GetEnabledVertexArraysGLES20(), (1u << kAttribVertex) | (1u << kAttribColor));

    // After a context loss the buffers come back from the kept indices (the vertices
    // were let go: only a dynamic or writable mesh keeps them).
    mesh->MarkBuffersLost();
    EXPECT_TRUE(mesh->IsVertexBufferLost());
    EXPECT_TRUE(mesh->IsIndexBufferLost());
    mesh->Recreate();
    EXPECT_FALSE(mesh->IsIndexBufferLost());
    m_Device->DeleteVBO(mesh);
}

TEST_F(GLES20Buffers, QuadChunkDrawsSixIndicesAQuad)
{
    DynamicVBO& dynamic = m_Device->GetDynamicVBO();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    void* vertices = nullptr;
    void* indices = nullptr;
    // Quads ask for no indices of their own, hence the 0; the shared quad table supplies them.
    ASSERT_TRUE(dynamic.GetChunk(mask, 8, 0, kDynamicQuads, &vertices, &indices));
    auto* v = static_cast<Vertex*>(vertices);
    // Two quads: the lower left quarter of the target and the upper right one.
    const float corners[8][2] = {{-1, -1}, {0, -1}, {0, 0}, {-1, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 8; ++i)
        v[i] = {{corners[i][0], corners[i][1], 0}, {0, 0, 255, 255}};
    dynamic.ReleaseChunk(8, 0);
    ElementDrawRecorder draws;
    dynamic.DrawChunk(PositionAndColor());
    // Two quads at six indices each.
    EXPECT_EQ(DrawnIndexCounts(), std::vector<int>{12});
    EXPECT_EQ(At(10, 10), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(50, 50), (Pixel{0, 0, 255, 255}));
    // The lower right quarter stays clear, which would fail if the second quad reused vertices of
    // the first.
    EXPECT_EQ(At(50, 10), (Pixel{0, 0, 0, 0}));

    // Vertices without indices for an indexed type: dropped, nothing drawn.
    ASSERT_TRUE(dynamic.GetChunk(mask, 3, 3, kDynamicTriangles, &vertices, &indices));
    dynamic.ReleaseChunk(3, 0);
    // The recorder from above is still in place, so clearing the list is enough to watch the next
    // draw alone.
    DrawnIndexCounts().clear();
    dynamic.DrawChunk(PositionAndColor());
    EXPECT_TRUE(DrawnIndexCounts().empty());
}

TEST_F(GLES20Buffers, RingsWhenClientMemoryIsOff)
{
    // A reference to the global caps, so these writes reach the device code; teardown undoes them.
    GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    gles.clientMemoryDynamicVertices = false;
    gles.clientMemoryIndices = false;
    DynamicGLES2VBO& dynamic = *m_Device->GetDynamicGLES2VBO();
    ASSERT_TRUE(dynamic.HasRings());
    GlesBufferRing& ring = *dynamic.GetSmallVertexRing();
    EXPECT_EQ(ring.GetCount(), 32);
    EXPECT_EQ(ring.GetNextSize(), 8096u);

    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    // One release more than the ring has buffers. A chunk of 3 * 16 = 48 bytes fits the small
    // ring, and each release moves on one buffer: the 32nd returns the index to 0 and the 33rd
    // leaves it at 1.
    for (int frame = 0; frame < 33; ++frame)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, 3, 3, kDynamicTriangles, &vertices, &indices));
        std::memcpy(vertices, kGreenTriangle.data(), sizeof(Vertex) * 3);
        const uint16_t triangle[3] = {0, 1, 2};
        std::memcpy(indices, triangle, sizeof triangle);
        dynamic.ReleaseChunk(3, 3);
    }
    EXPECT_EQ(ring.GetNextIndex(), 1); // wrapped from the last buffer to the first
    // Draws the chunk released last, which sits in the ring's first buffer, now written for the
    // second time.
    dynamic.DrawChunk(PositionAndColor());
    EXPECT_EQ(At(4, 4), (Pixel{0, 255, 0, 255}));

    // Immediate mode writes into a vertex ring too.
    const float black[4] = {0, 0, 0, 0};
    // Wipes the green triangle, so the last check at (4, 4) proves that the immediate triangle
    // covers just the other half.
    m_Device->Clear(kClearColor, black, 1.0f, 0);
    m_Device->ImmediateBegin(kPrimitiveTriangles);
    m_Device->ImmediateColor(1, 0, 1, 1);
    m_Device->ImmediateVertex(1, 1, 0);
    m_Device->ImmediateVertex(-1, 1, 0);
    m_Device->ImmediateVertex(1, -1, 0);
    m_Device->ImmediateEnd();
    EXPECT_EQ(At(60, 60), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(At(4, 4), (Pixel{0, 0, 0, 0}));

    // A mesh's custom indices go through the index ring.
    GLES2VBO* mesh = NewMesh();
    // The mesh gets vertices but no index data; its indices come with the draw call.
    MeshData data(3, 16, kGreenTriangle);
    mesh->UpdateVertexData(data.data);
    const uint16_t triangle[3] = {0, 1, 2};
    ElementDrawRecorder draws;
    mesh->DrawCustomIndexed(PositionAndColor(), triangle, 3, kPrimitiveTriangles, 0, 3, 3);
    EXPECT_EQ(DrawnIndexCounts(), std::vector<int>{3});
    m_Device->DeleteVBO(mesh);
}

TEST_F(GLES20Buffers, MappedStreamsReachTheDraw)
{
    GLES2VBO* mesh = NewMesh();
    mesh->SetVertexStreamMode(0, kStreamModeDynamic);
    MeshData data(64, 20); // 1,280 bytes: drawn from GL buffers
    mesh->UpdateVertexData(data.data);
    ASSERT_FALSE(mesh->UsesClientVertexData());
    const uint16_t triangle[3] = {0, 1, 2};
    mesh->UpdateIndexData({triangle, 3, 0});
    // The second pass draws opaque black over red, so a draw that still read the first pass's
    // vertices would show red.
    for (const uint8_t red : {255, 0}) // the target has four bits a channel
    {
        VertexStreamData stream;
        ASSERT_TRUE(mesh->MapVertexStream(stream, 0));
        ASSERT_TRUE(mesh->IsVertexStreamMapped(0));
        EXPECT_EQ(stream.stride, 20u);
        EXPECT_EQ(stream.vertexCount, 64u);
        const Vertex corners[3] = {{{-1, -1, 0}, {red, 0, 0, 255}}, {{1, -1, 0}, {red, 0, 0, 255}},
                                   {{-1, 1, 0}, {red, 0, 0, 255}}};
        // Written at the mesh's stride of 20, not the 16 bytes of a Vertex.
        for (int i = 0; i < 3; ++i)
            std::memcpy(stream.buffer + i * 20, &corners[i], sizeof(Vertex));
        mesh->UnmapVertexStream(0);
        EXPECT_FALSE(mesh->IsVertexStreamMapped(0));
        mesh->DrawVBO(PositionAndColor(), 0, 3, kPrimitiveTriangles, 0, 64);
        EXPECT_EQ(At(4, 4), (Pixel{red, 0, 0, 255}));
    }
    m_Device->DeleteVBO(mesh);
}

TEST_F(GLES20Buffers, GeneratedCoordinatesReadThePosition)
{
    GLES2VBO* mesh = NewMesh();
    MeshData data(3, 16, kGreenTriangle);
    mesh->UpdateVertexData(data.data);
    const uint16_t triangle[3] = {0, 1, 2};
    mesh->UpdateIndexData({triangle, 3, 0});
    // Object-linear generation on unit 1 feeds the position into that unit's coordinates.
    m_Device->SetTexture(kShaderFragment, 1, 1, 0, kTexDim2D, 0.0f);
    m_Device->SetTextureTransform(1, kTexDim2D, kTexGenObject, true, nullptr);
    mesh->DrawVBO(PositionAndColor(), 0, 3, kPrimitiveTriangles, 0, 3);
    // Neither the mesh nor the channel map has texture coordinates, so the third array can come
    // only from the generation set on unit 1.
    EXPECT_EQ(GetEnabledVertexArraysGLES20(),
              (1u << kAttribVertex) | (1u << kAttribColor) | (1u << (kAttribTexCoord0 + 1)));
    m_Device->DeleteVBO(mesh);
}

// A plain TEST without the fixture, as the table is read with no context or device.
TEST(GLES20QuadTable, SixIndicesAQuad)
{
    const std::vector<uint16_t>& table = GetQuadIndexTableGLES20();
    // 16,380 quads * 6 indices * 2 bytes = 196,560 bytes.
    ASSERT_EQ(table.size() * 2, 196560u);
    EXPECT_EQ((std::vector<uint16_t>(table.begin(), table.begin() + 6)), (std::vector<uint16_t>{1, 2, 0, 2, 3, 0}));
    // The last quad has q = 16,379, so v = 65,516, and its final index is v itself. Its highest
    // index, v + 3 = 65,519, still fits 16 bits.
    EXPECT_EQ(table.back(), 65516);
}
} // namespace
