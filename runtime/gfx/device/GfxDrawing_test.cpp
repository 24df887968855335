/*
 * Checks immediate-mode shapes and batching, mesh drawing, clearing, the unit projection, indirect
 * draws and pass state against a device that notes its calls. The fixture makes that device the
 * current one, so the free drawing functions reach it without being handed it. Tests set up caps,
 * hooks and matrices, run a routine, and then read the call list, the gathered vertices or the
 * device's state. A fake mesh and a fake property reader supply the data the routines ask for.
 */
#include "runtime/gfx/device/GfxDrawing.h"

#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using gfx_test::RecordingGfxDevice;
using gfx_test::RecordingVBO;
using gfx_test::ScopedCurrentDevice;

// Caps and hooks are global, so a change made by one test would leak into the next without the
// save and restore here. The device is declared before the scope object that points to it, so it
// is built first and destroyed last.
class DrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        m_SavedHooks = GetGfxDrawingHooks();
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        GetGfxDrawingHooks() = m_SavedHooks;
    }

    RecordingGfxDevice device;
    ScopedCurrentDevice current{&device};

private:
    GraphicsCaps m_SavedCaps;
    GfxDrawingHooks m_SavedHooks;
};

// ---- Built-in shapes and the flush rule ----

TEST_F(DrawingTest, CubeIs24VerticesAtPlusMinusSizeWithAZeroNormalAndTheCurrentColour)
{
    device.ImmediateColor(0.25f, 0.5f, 0.75f, 1.0f);
    device.ImmediateNormal(1, 2, 3);
    device.ImmediateShape(0, 0, 0, 1, kShapeCube);
    ASSERT_EQ(device.immediateDraws.size(), 1u);
    const auto& draw = device.immediateDraws[0];
    EXPECT_EQ(draw.type, kPrimitiveQuads);
    ASSERT_EQ(draw.vertices.size(), 24u);
    for (const auto& v : draw.vertices)
    {
        for (float c : v.position)
            EXPECT_EQ(std::fabs(c), 1.0f);
        // The normal (1, 2, 3) set above must not reach the shape, while the current colour does.
        for (float n : v.normal)
            EXPECT_EQ(n, 0.0f);
        EXPECT_EQ(v.color[2], 0.75f);
    }
    // The first face is z- in its table order.
    EXPECT_EQ(draw.vertices[0].position[0], 1.0f);
    EXPECT_EQ(draw.vertices[0].position[2], -1.0f);
    EXPECT_EQ(draw.vertices[23].position[1], 1.0f);
}

TEST_F(DrawingTest, DodecahedronVerticesLieAtTheScaledDistance)
{
    device.ImmediateShape(1, 2, 3, 1, kShapeDodecahedron);
    ASSERT_EQ(device.immediateDraws.size(), 1u);
    const auto& draw = device.immediateDraws[0];
    EXPECT_EQ(draw.type, kPrimitiveTriangles);
    // Twelve pentagons, each cut into three triangles: 12 * 3 * 3 = 108 vertices.
    ASSERT_EQ(draw.vertices.size(), 108u);
    for (const auto& v : draw.vertices)
    {
        const float dx = v.position[0] - 1, dy = v.position[1] - 2, dz = v.position[2] - 3;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 1.258408f, 1.258408f * 2e-3f);
    }
}

TEST_F(DrawingTest, AnUnknownShapeLogsAndLeavesTheGatheredList)
{
    device.ImmediateBegin(kPrimitiveTriangles);
    device.ImmediateVertex(1, 2, 3);
    // Forgets the calls made so far, so that an empty list below shows the bad shape neither drew
    // nor flushed the waiting vertex.
    device.calls.clear();
    vanta::test::LogCapture log;
    device.ImmediateShape(0, 0, 0, 1, static_cast<ImmediateShapeType>(2));
    EXPECT_EQ(log.CountMessages("Unknown ImmediateShape"), 1);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(device.immediateVertices.size(), 1u);
}

TEST_F(DrawingTest, LongListsAreDrawnEarlyAtPrimitiveBoundaries)
{
    struct
    {
        GfxPrimitiveType type;
        size_t flushAt; // the vertex whose arrival draws what came before
    } cases[] = {{kPrimitiveTriangles, 2047}, {kPrimitiveQuads, 2045}};
    // A full batch is drawn when the next vertex arrives, not when it fills. For triangles 2046 =
    // 3 * 682 is the first multiple of 3 above 2043, so vertex 2047 triggers the draw; for quads
    // it is 2044 = 4 * 511 and vertex 2045.
    for (const auto& c : cases)
    {
        device.immediateDraws.clear();
        device.ImmediateBegin(c.type);
        for (size_t i = 1; i < c.flushAt; ++i)
            device.ImmediateVertex(float(i), 0, 0);
        EXPECT_TRUE(device.immediateDraws.empty());
        device.ImmediateVertex(0, 0, 0);
        ASSERT_EQ(device.immediateDraws.size(), 1u);
        EXPECT_EQ(device.immediateDraws[0].vertices.size(), c.flushAt - 1);
        EXPECT_EQ(device.immediateDraws[0].type, c.type);
        // The triggering vertex starts the new batch, and ending the list draws it as a second
        // batch although it is no complete primitive.
        EXPECT_EQ(device.immediateVertices.size(), 1u);
        device.ImmediateEnd();
        EXPECT_EQ(device.immediateDraws.size(), 2u);
    }
}

// ---- Meshes ----

class FakeMesh : public GfxMeshView
{
public:
    explicit FakeMesh(std::vector<std::string>* log) : vbo(log) {}
    int GetSubMeshCount() const override { return static_cast<int>(subMeshes.size()); }
    // at() throws on a bad index, so a caller that does not clamp fails the test instead of
    // reading past the vector.
    const SubMeshRecord& GetSubMesh(int index) const override { return subMeshes.at(index); }
    VBO* GetVBOForChannels(uint32_t mask) override
    {
        requestedMask = mask;
        return hasVBO ? &vbo : nullptr;
    }
    std::vector<SubMeshRecord> subMeshes;
    RecordingVBO vbo;
    bool hasVBO = true;
    uint32_t requestedMask = 0;
};

// Each sub-mesh has its own offset, count and first vertex, so a noted draw tells which one was
// picked. With three sub-meshes, indices 7, 2, -5 and 0 must pick 2, 2, 0 and 0; index 7 gives
// byte 24, 8 indices and first vertex 20.
TEST_F(DrawingTest, SubMeshIndicesAreClamped)
{
    std::vector<std::string> log;
    FakeMesh mesh(&log);
    for (uint32_t i = 0; i < 3; ++i)
        mesh.subMeshes.push_back({i * 12, 6 + i, kPrimitiveTriangles, i * 10, 4});
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelNormal, 2);
    for (int index : {7, 2, -5, 0})
        DrawMeshSubMesh(channels, mesh, index);
    ASSERT_EQ(mesh.vbo.draws.size(), 4u);
    EXPECT_EQ(mesh.requestedMask, channels.GetSourceMask());
    const uint32_t expected[] = {2, 2, 0, 0};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(mesh.vbo.draws[i].firstIndexByte, expected[i] * 12);
        EXPECT_EQ(mesh.vbo.draws[i].indexCount, 6 + expected[i]);
        EXPECT_EQ(mesh.vbo.draws[i].firstVertex, expected[i] * 10);
    }
    // Without a buffer, or without sub-meshes: nothing.
    mesh.hasVBO = false;
    DrawMeshSubMesh(channels, mesh, 0);
    mesh.hasVBO = true;
    mesh.subMeshes.clear();
    DrawMeshSubMesh(channels, mesh, 0);
    EXPECT_EQ(mesh.vbo.draws.size(), 4u);
}

TEST_F(DrawingTest, DrawingEverySubMeshRestoresViewAndWorld)
{
    std::vector<std::string> log;
    FakeMesh mesh(&log);
    for (uint32_t i = 0; i < 3; ++i)
        mesh.subMeshes.push_back({i * 12, 6, kPrimitiveTriangles, 0, 4});
    Matrix4x4f view, world, object;
    view.SetTranslate(Vector3f(1, 2, 3));
    world.SetTranslate(Vector3f(4, 5, 6));
    object.SetTranslate(Vector3f(7, 8, 9));
    device.SetViewMatrix(view.m_Data);
    device.SetWorldMatrix(world.m_Data);
    // Static because the hook is a plain function pointer: a lambda converts to one only without
    // captures, but it may still use a static local.
    static Matrix4x4f cameraView;
    cameraView.SetTranslate(Vector3f(0, 0, -10));
    GetGfxDrawingHooks().currentCameraWorldToCamera = [](float out[16]) {
        std::memcpy(out, cameraView.m_Data, 64);
        return true;
    };
    device.calls.clear();
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 0);
    DrawMeshNow(channels, mesh, object.m_Data, -1);
    EXPECT_EQ(mesh.vbo.draws.size(), 3u);
    EXPECT_EQ(device.normalizationMode, 1);
    EXPECT_EQ(0, std::memcmp(device.GetViewMatrix(), view.m_Data, 64));
    EXPECT_EQ(0, std::memcmp(device.GetWorldMatrix(), world.m_Data, 64));
    // The first three calls load the camera's view and the object's matrix, the last two put the
    // saved pair back. They appear once for three sub-meshes, so the matrices are set outside the
    // sub-mesh loop. The normalisation mode is not put back, which is why it still reads 1 above.
    const std::vector<std::string> expected = {"SetViewMatrix", "SetWorldMatrix", "SetNormalizationBackface",
                                               "SetViewMatrix", "SetWorldMatrix"};
    EXPECT_EQ(device.calls, expected);

    // Position and rotation: the world matrix is built from them (flags 0).
    const float position[3] = {1, 0, 0}, rotation[4] = {0, 0, 0, 1};
    mesh.vbo.draws.clear();
    DrawMeshWithPositionRotation(channels, mesh, position, rotation, 1);
    EXPECT_EQ(mesh.vbo.draws.size(), 1u);
    EXPECT_EQ(device.normalizationMode, 0);
}

// ---- Clearing ----

TEST_F(DrawingTest, PartialClearsDrawAQuadWhenClearsIgnoreTheViewport)
{
    // The pass index is the combination of the three clear flags, 0 to 7, hence eight passes; -1
    // stands for no pass applied yet.
    static int appliedPass = -1;
    static int passCount = 8;
    GetGfxDrawingHooks().clearMaterialPassCount = [] { return passCount; };
    GetGfxDrawingHooks().applyClearMaterialPass = [](int pass) { appliedPass = pass; };
    GetGraphicsCaps().clearHonoursViewport = false;
    device.targetSize[0] = 320;
    device.targetSize[1] = 480;
    const float color[4] = {0.5f, 0.25f, 1.0f, 1.0f};

    // The viewport equals the 320 by 480 target, so ignoring it changes nothing and the plain
    // clear is expected.
    device.SetViewport(0, 0, 320, 480);
    device.calls.clear();
    ClearRenderTarget(kClearAll, color, 1.0f, 0);
    EXPECT_TRUE(device.Called("Clear 7"));
    EXPECT_TRUE(device.immediateDraws.empty());

    // Now ten columns on each side lie outside the viewport, and a clear that ignores it would
    // wipe them too. Colour and depth together make flags 3, so pass 3 and a quad are expected.
    device.SetViewport(10, 0, 300, 480);
    device.SetWireframe(true);
    device.calls.clear();
    ClearRenderTarget(kClearColor | kClearDepth, color, 1.0f, 0);
    EXPECT_FALSE(device.Called("Clear 3"));
    EXPECT_EQ(appliedPass, 3);
    ASSERT_EQ(device.immediateDraws.size(), 1u);
    const auto& quad = device.immediateDraws[0];
    EXPECT_EQ(quad.type, kPrimitiveQuads);
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_EQ(quad.vertices[2].position[0], 1.0f);
    EXPECT_EQ(quad.vertices[2].position[2], -100.0f);
    EXPECT_EQ(quad.vertices[0].color[1], 0.25f);
    // Wireframe off while drawing, back on after; matrices restored.
    EXPECT_TRUE(device.Called("SetWireframe 0"));
    EXPECT_TRUE(device.wireframe);
    // A unit projection left behind would have a scale of 2 / (1 - 0) = 2 here; 1 shows that the
    // earlier matrix is back.
    EXPECT_EQ(device.GetProjectionMatrix()[0], 1.0f);

    // The same clear honours the viewport when the device's clears do.
    GetGraphicsCaps().clearHonoursViewport = true;
    device.calls.clear();
    ClearRenderTarget(kClearColor, color, 1.0f, 0);
    EXPECT_TRUE(device.Called("Clear 1"));

    // A clear material of 7 passes draws nothing.
    passCount = 7;
    appliedPass = -1;
    device.immediateDraws.clear();
    ClearWithQuad(kClearColor, color);
    EXPECT_TRUE(device.immediateDraws.empty());
    EXPECT_EQ(appliedPass, -1);
    passCount = 8;
}

TEST_F(DrawingTest, UnitOrthoMatrixWithAndWithoutHalfTexelOffset)
{
    LoadUnitOrthoMatrix(-1.0f, 100.0f);
    Matrix4x4f expected;
    expected.SetOrtho(0, 1, 0, 1, -1, 100);
    EXPECT_EQ(0, std::memcmp(device.GetProjectionMatrix(), expected.m_Data, 64));
    EXPECT_TRUE(Matrix4x4f(device.GetViewMatrix()).IsIdentity(1e-6f));

    device.SetHalfTexelOffset(true);
    device.SetViewport(0, 0, 200, 100);
    LoadUnitOrthoMatrix(-1.0f, 100.0f);
    // Half a texel is 0.5 / 200 = 0.0025 in x and 0.5 / 100 = 0.005 in y; the x range moves up by
    // it and the y range down. The matrices are compared byte for byte, so the bounds must round
    // to the same floats as in the routine.
    expected.SetOrtho(0.0025f, 1.0025f, -0.005f, 1 - 0.005f, -1, 100);
    EXPECT_EQ(0, std::memcmp(device.GetProjectionMatrix(), expected.m_Data, 64));
    LoadUnitOrthoMatrix(-1.0f, 100.0f, true, device);
    expected.SetOrtho(0, 1, 0, 1, -1, 100);
    EXPECT_EQ(0, std::memcmp(device.GetProjectionMatrix(), expected.m_Data, 64));
}

TEST_F(DrawingTest, IndirectDrawsNeedComputeAndIndirectSupportAndABuffer)
{
    vanta::test::LogCapture log;
    GetGraphicsCaps().hasComputeShaders = true;
    GetGraphicsCaps().hasIndirectDraw = false;
    // Buffer 5 is accepted further down, so only the missing indirect support can stop this draw.
    // The next call has the support and is stopped by buffer 0.
    DrawProceduralIndirect(kPrimitiveTriangles, 5, 0);
    EXPECT_EQ(log.CountMessages("Can't do indirect Graphics.DrawProcedural"), 1);
    GetGraphicsCaps().hasIndirectDraw = true;
    DrawProceduralIndirect(kPrimitiveTriangles, 0, 0);
    EXPECT_EQ(log.CountMessages("Graphics.DrawProcedural with invalid buffer"), 1);
    EXPECT_EQ(device.GetFrameStats().counters.drawCalls, 0);
    DrawProceduralIndirect(kPrimitiveTriangles, 5, 16);
    // The real counts are in the argument buffer, not in the call, so the statistics enter an
    // indirect draw as one triangle and one vertex.
    const GfxFrameCounters& counters = device.GetFrameStats().counters;
    EXPECT_EQ(counters.drawCalls, 1);
    EXPECT_EQ(counters.triangles, 1);
    EXPECT_EQ(counters.trianglesAlt, 1);
    EXPECT_EQ(counters.vertices, 1);
}

// ---- Pass state ----

class FakeReader : public ShaderPropertyReader
{
public:
    float floats[4] = {0.5f, 2.0f, 3.0f, 4.0f};
    float vector[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // The id modulo 4 picks the value: id 4 gives 0.5, id 1 gives 2 and id 2 gives 3.
    const float* GetFloat(int nameID, int& source) const override
    {
        source = 0;
        return &floats[nameID % 4];
    }
    const float* GetVector(int, int& source) const override
    {
        source = 0;
        return vector;
    }
    const float* GetFloatArray(int, int, int& count, int& source) const override
    {
        count = 0;
        source = 4;
        return nullptr;
    }
    const int32_t* GetBuffer(int, int& source) const override
    {
        source = 4;
        return nullptr;
    }
    void PrepareTextureBinding(int, TextureDimension, TextureBinding&, int&, int&, int&, const void*&) const override
    {
    }
};

TEST_F(DrawingTest, PassStateResolvesPropertiesOrRecords)
{
    FakeReader reader;
    // With name id -1 the literal 0.9 is used; with id 4 the reader's 0.5 replaces it.
    ApplyPassBlendState(nullptr, FloatPropertyRef{0.9f, -1}, reader, nullptr);
    EXPECT_EQ(device.alphaRef, 0.9f);
    ApplyPassBlendState(nullptr, FloatPropertyRef{0.9f, 4}, reader, nullptr);
    EXPECT_EQ(device.alphaRef, 0.5f);

    ColorPropertyRef color;
    // Only component 1 names a property, so the colour resolves to (0, 2, 2, 3).
    for (int i = 0; i < 4; ++i)
        color.components[i] = FloatPropertyRef{float(i), i == 1 ? 1 : -1};
    ApplyPassColor(color, reader, nullptr);
    EXPECT_EQ(device.color[0], 0.0f);
    EXPECT_EQ(device.color[1], 2.0f); // from the property
    EXPECT_EQ(device.color[3], 3.0f);
    // A vector name takes precedence over the component references: blue becomes 0.3 from the
    // reader, where its component gave 2.
    color.vectorNameID = 9;
    ApplyPassColor(color, reader, nullptr);
    EXPECT_EQ(device.color[2], 0.3f);

    FloatPropertyRef fogMode{1.0f, -1}, start{2, -1}, end{5, 2}, density{0.25f, -1};
    ApplyPassFog(fogMode, start, end, density, color, reader, nullptr);
    EXPECT_EQ(device.GetFogParams().mode, 1);
    EXPECT_EQ(device.GetFogParams().end, 3.0f);
    EXPECT_EQ(device.GetFogParams().density, 0.25f);
    ApplyPassMaterial(color, color, color, color, density, reader, nullptr);
    EXPECT_TRUE(device.Called("SetMaterial"));

    // A recording device gets the recording forms (which this device does not support).
    device.SetRecording(true);
    device.calls.clear();
    vanta::test::LogCapture log;
    // Each of the four calls must log once, and the empty call list shows that none falls back to
    // the plain operation.
    ApplyPassBlendState(nullptr, fogMode, reader, nullptr);
    ApplyPassColor(color, reader, nullptr);
    ApplyPassFog(fogMode, start, end, density, color, reader, nullptr);
    ApplyPassMaterial(color, color, color, color, density, reader, nullptr);
    EXPECT_EQ(log.CountMessages("GfxDevice does not support recording"), 4);
    EXPECT_TRUE(device.calls.empty());
}
} // namespace
