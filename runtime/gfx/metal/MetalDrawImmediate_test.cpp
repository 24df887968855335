// The Metal device's immediate mode and read-back over the recording stand-in: batches
// that end at primitive boundaries, colours as bytes, the draw of gathered vertices,
// ReadPixels in engine row order, the grab paths and the clear quad of a pass that is
// already open.
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/metal/GpuProgramMetal.h"
#include "runtime/gfx/metal/MetalTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The newline after every entry keeps a searched text from matching across two commands.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Matches are plain substrings, so a searched "vertexCount=3" would also count a "vertexCount=30";
// the expected texts have to be specific enough. The search resumes one character after each hit,
// so overlapping matches count too.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Every test starts inside an open frame on 4x4 colour and depth surfaces, with a vertex and a
// fragment program already set. The fixture owns the programs, while the device keeps plain
// pointers to them.
class MetalImmediateTest : public metal_test::MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        color = ShellSurface(true, 4, 4);
        depth = ShellSurface(false, 4, 4);
        StartFrameMetal(color, depth, 1);
        Device().BeginFrame();
        // Adopt takes over the reference that a "new" method returns, so it is not retained a
        // second time. Both programs below come from the same function, which is enough because
        // the tests look at recorded commands and not at shader results.
        library = mtl::Ref<mtl::Library>::Adopt(Shell().device->newLibraryWithSource(
            "vertex float4 xlatMtlMain (uint v [[vertex_id]]) { return 0; }", nullptr));
        vertex.reset(GpuProgramMetal::CreateFromLibrary(1, library.get(), "xlatMtlMain"));
        fragment.reset(GpuProgramMetal::CreateFromLibrary(2, library.get(), "xlatMtlMain"));
        UsePrograms();
    }
    void TearDown() override
    {
        // The device's plain pointers to the programs have to go before the fixture's unique_ptrs
        // delete them.
        Device().SetShadersThreadable(nullptr, nullptr, nullptr);
        // The hooks are global, so a clear hook left behind would run in later tests.
        GetGfxDrawingHooks() = GfxDrawingHooks();
        MetalDeviceTest::TearDown();
    }
    static metal_test::ShellState& Shell() { return metal_test::Shell(); }
    // A hook lambda without captures has no access to the test object, so it finds the running
    // test through this pointer. A test that uses it sets it first and clears it at its end.
    static MetalImmediateTest*& Current()
    {
        static MetalImmediateTest* test = nullptr;
        return test;
    }
public:
    // Public because the clear hook calls it through a MetalImmediateTest pointer, and a derived
    // test class may not reach a protected member that way.
    void UsePrograms()
    {
        GpuProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = vertex.get();
        programs[kShaderFragment] = fragment.get();
        Device().SetShadersThreadable(programs, nullptr, nullptr);
    }

protected:
    // Ends the pass, takes the command buffer from the device and returns its recorded lines, or
    // an empty string when there is no buffer. The lines are copied out before the commit and the
    // pool drain, so the result does not depend on the buffer's life. A test that goes on drawing
    // afterwards starts a new frame or sets its render targets again.
    std::string Commit()
    {
        EndRenderPassMetal();
        mtl::CommandBuffer* buffer = TakeCommandBufferMetal();
        if (!buffer)
            return {};
        std::string lines = Joined(buffer->commandLines());
        buffer->commit();
        mtl::DrainAutoreleasePool();
        return lines;
    }
    mtl::CommandBuffer* Buffer() { return GetCurrentCommandBuffer(); }

    RenderSurfaceMetal* color = nullptr;
    RenderSurfaceMetal* depth = nullptr;
    mtl::Ref<mtl::Library> library;
    std::unique_ptr<GpuProgramMetal> vertex, fragment;
};

// A batch is drawn when a vertex arrives and the batch already holds more than 2043 vertices and a
// whole number of primitives. For triangles 2043 = 3 * 681 is a boundary but not past the limit,
// so the batch runs on to 2046. For quads the first boundary past it is 2044 = 4 * 511, and at six
// indices a quad that makes 511 * 6 = 3066 indices.
TEST_F(MetalImmediateTest, BatchesEndAtTheFirstPrimitiveBoundaryPast2043Vertices)
{
    struct Case
    {
        GfxPrimitiveType type;
        int calls;     // ImmediateVertex calls; the last one flushes
        int drawn;     // vertices of the flushed batch
        const char* draw;
    };
    const Case cases[] = {
        {kPrimitiveTriangles, 2047, 2046, "drawPrimitives primitive=Triangle vertexStart=0 vertexCount=2046"},
        {kPrimitiveQuads, 2045, 2044, "drawIndexedPrimitives primitive=Triangle indexCount=3066"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.drawn);
        // The counts below are per case, so what the previous case drew must not carry over.
        Device().GetFrameStats().ResetCounters();
        Device().ImmediateBegin(c.type);
        for (int i = 0; i < c.calls - 1; ++i)
            Device().ImmediateVertex(float(i), 0, 0);
        // The batch is full at this point but not yet drawn: the flush comes with the next vertex,
        // not with the one that completes the primitive.
        EXPECT_EQ(Device().GetFrameStats().counters.drawCalls, 0);
        // Its z of 3 sets this vertex apart from the earlier ones, which all have z 0, so the
        // check below shows which vertex opened the new batch.
        Device().ImmediateVertex(1, 2, 3);
        EXPECT_EQ(Device().GetFrameStats().counters.drawCalls, 1);
        EXPECT_EQ(Device().GetFrameStats().counters.vertices, c.drawn);
        ASSERT_EQ(Device().GetImmediateVertices().size(), 1u) << "the new batch holds the last vertex";
        EXPECT_EQ(Device().GetImmediateVertices()[0].position[2], 3.0f);
        Device().ImmediateEnd();
        // The second draw is the one vertex left over; ImmediateEnd draws it although it does not
        // complete a primitive.
        EXPECT_EQ(Device().GetFrameStats().counters.drawCalls, 2);
        EXPECT_TRUE(Device().GetImmediateVertices().empty());
        const std::string lines = Commit();
        EXPECT_EQ(Count(lines, c.draw), 1u) << lines;
        // Commit took the command buffer away, so the next case needs a new frame and its programs
        // set again.
        StartFrameMetal(color, depth, 2);
        UsePrograms();
    }
}

// Under a vertex program the immediate vertices feed the channels the program binds, in
// the layout's order (position, normal, colour, coordinates); without one, the position
// and each texture unit's coordinates.
TEST_F(MetalImmediateTest, TheVertexProgramsChannelMapPicksTheAttributes)
{
    struct Attribute
    {
        uint32_t format, offset;
    };
    struct Case
    {
        const char* name;
        std::vector<ShaderChannel> bound; // empty: no program
        std::vector<Attribute> attributes;
    };
    // These are the numeric values of Metal's MTLVertexFormat; 0 there means an attribute that is
    // not used.
    constexpr uint32_t kFloat3 = 30, kUChar4Normalized = 9;
    // The offsets follow from the vertex layout: position at 0 and normal at 12 take 12 bytes
    // each, the colour at 24 takes 4, and the coordinates start at 28 with 12 bytes a unit. Unit 1
    // is therefore at 28 + 12 = 40. The last case expects the position alone.
    const Case cases[] = {
        {"position, colour, uv0",
         {kShaderChannelVertex, kShaderChannelColor, kShaderChannelTexCoord0},
         {{kFloat3, 0}, {kUChar4Normalized, 24}, {kFloat3, 28}}},
        {"position, normal, uv1",
         {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTexCoord1},
         {{kFloat3, 0}, {kFloat3, 12}, {kFloat3, 40}}},
        {"fixed function", {}, {{kFloat3, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexChannelMap map;
        for (ShaderChannel channel : c.bound)
            map.Bind(channel, VertexChannelMap::DefaultTargetForChannel(channel));
        GpuProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = vertex.get();
        programs[kShaderFragment] = fragment.get();
        // Without a map the device falls back to a default-constructed one, so the channels of the
        // previous case do not leak into the fixed function case.
        Device().SetShadersThreadable(c.bound.empty() ? nullptr : programs, nullptr, nullptr,
                                      c.bound.empty() ? nullptr : &map);
        Device().ImmediateBegin(kPrimitiveTriangles);
        for (int i = 0; i < 3; ++i)
            Device().ImmediateVertex(float(i), 0, 0);
        Device().ImmediateEnd();
        // Three vertices stay far below the batch limit, so the draw happens in ImmediateEnd and
        // the pipeline can be looked at only after it.
        const mtl::RenderPipelineState* pipeline = Device().GetCurrentPipelineState();
        ASSERT_NE(pipeline, nullptr);
        const mtl::VertexDescriptor* layout = pipeline->vertexDescriptor();
        ASSERT_NE(layout, nullptr);
        for (size_t a = 0; a < c.attributes.size(); ++a)
        {
            EXPECT_EQ(layout->attribute(int(a))->format, c.attributes[a].format) << a;
            EXPECT_EQ(layout->attribute(int(a))->offset, c.attributes[a].offset) << a;
            EXPECT_EQ(layout->attribute(int(a))->bufferIndex, 1u) << a;
        }
        // The slot after the last expected attribute has to be unused, which catches a channel
        // that is bound without being asked for.
        EXPECT_EQ(layout->attribute(int(c.attributes.size()))->format, 0u) << "nothing more is read";
    }
    const std::string lines = Commit();
    // The cases share one command buffer, so each of the three leaves its draw here.
    EXPECT_EQ(Count(lines, "drawPrimitives primitive=Triangle vertexStart=0 vertexCount=3"), 3u) << lines;
}

TEST_F(MetalImmediateTest, ColoursBecomeBytesAndUnitsPastThreeAreRefused)
{
    vanta::test::LogCapture log;
    Device().ImmediateBegin(kPrimitiveTriangles);
    // One component for each edge of the conversion: 1.5 clamps to 255, -0.2 clamps to 0, 0.5 *
    // 255 = 127.5 rounds up to 128, and a NaN becomes 0.
    Device().ImmediateColor(1.5f, -0.2f, 0.5f, std::nanf(""));
    // The order matters: all units are set first, then the refused unit 4, then unit 2 alone. The
    // vertex must show 5, 6, 7 in unit 2 and the common value in the other three, so the refused
    // call has changed nothing.
    Device().ImmediateTexCoordAll(1, 2, 3);
    Device().ImmediateTexCoord(4, 9, 9, 9);
    Device().ImmediateTexCoord(2, 5, 6, 7);
    Device().ImmediateVertex(0, 0, 0);
    const MetalImmediateVertex& v = Device().GetImmediateVertices().at(0);
    // The bytes are widened to int so that a failure prints numbers instead of characters.
    EXPECT_EQ(std::vector<int>(v.color, v.color + 4), (std::vector<int>{255, 0, 128, 0}));
    for (int unit = 0; unit < 4; ++unit)
    {
        const std::vector<float> expected = unit == 2 ? std::vector<float>{5, 6, 7} : std::vector<float>{1, 2, 3};
        EXPECT_EQ(std::vector<float>(v.texCoords[unit], v.texCoords[unit] + 3), expected) << unit;
    }
    EXPECT_EQ(log.CountMessages("Invalid unit for GL texcoord (got 4 but only 0..3 valid)"), 1);
    Device().ImmediateEnd();
    const std::string lines = Commit();
    // The 76-byte vertices at stream 0, then a draw of the one vertex as a triangle list.
    EXPECT_NE(lines.find("setVertexBuffer index=1 offset=0"), std::string::npos) << lines;
    EXPECT_NE(lines.find("drawPrimitives primitive=Triangle vertexStart=0 vertexCount=1"), std::string::npos)
        << lines;
}

class MetalImmediateStrideTest : public MetalImmediateTest
{
};

TEST_F(MetalImmediateStrideTest, ImmediateVerticesSetTheDynamicBuffersStrideBeforeTheDraw)
{
    DynamicVBO& dynamic = Device().GetDynamicVBO();
    void* vertices = nullptr;
    // Positions alone take 12 bytes a vertex, which leaves the dynamic buffer with a stride
    // different from the immediate one. No indices are asked for, so the index pointer may be
    // null.
    ASSERT_TRUE(dynamic.GetChunk(1u << kShaderChannelVertex, 3, 0, kDynamicTriangleStrip, &vertices, nullptr));
    std::memset(vertices, 0, 3 * 12);
    dynamic.ReleaseChunk(3, 0);
    ASSERT_EQ(dynamic.GetStride(), 12u);
    Device().ImmediateBegin(kPrimitiveTriangles);
    for (int i = 0; i < 3; ++i)
        Device().ImmediateVertex(float(i), 0, 0);
    Device().ImmediateEnd();
    // 76 is 12 for the position, 12 for the normal, 4 for the colour and 4 * 12 for the
    // coordinates. Had the draw kept the stride of 12, the vertices would be read from the wrong
    // places.
    EXPECT_EQ(dynamic.GetStride(), 76u);
    Commit();
}

TEST_F(MetalImmediateTest, ReadPixelsReturnsTheBottomRowFirstAndStartsAFreshCommandBuffer)
{
    // Metal rows from the top: 0 and 1 are the picture's top, 2 and 3 its bottom.
    uint8_t bgra[4][4][4];
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x)
        {
            bgra[row][x][0] = uint8_t(10 * row + x); // blue
            bgra[row][x][1] = uint8_t(100 + row);    // green
            bgra[row][x][2] = uint8_t(200 + x);      // red
            bgra[row][x][3] = 255;
        }
    // After the set-up's pass has run, a pass that loads the contents.
    Commit();
    ASSERT_TRUE(color->texture->replaceRegion(mtl::MakeRegion(0, 0, 4, 4), 0, bgra, 16));
    // A pass that cleared on load would wipe the texels just written.
    Device().BackBufferColor().loadOverride = 0;
    SetRenderTargetSurfacesMetal(&Device().BackBufferColor(), &Device().BackBufferDepth());
    Device().EnsureRenderEncoder();
    mtl::CommandBuffer* before = Buffer();
    uint8_t out[2][2][4] = {};
    EXPECT_TRUE(Device().ReadPixels(0, 0, 2, 2, &out[0][0][0]));
    // Out row 0 is the bottom row (Metal row 3), as red, green, blue, alpha.
    EXPECT_EQ(std::vector<int>(out[0][0], out[0][0] + 4), (std::vector<int>{200, 103, 30, 255}));
    EXPECT_EQ(std::vector<int>(out[0][1], out[0][1] + 4), (std::vector<int>{201, 103, 31, 255}));
    // The second output row is Metal row 2, one step up the picture: green 100 + 2 and blue 10 *
    // 2.
    EXPECT_EQ(std::vector<int>(out[1][0], out[1][0] + 4), (std::vector<int>{200, 102, 20, 255}));
    // The CPU can read the pixels only after the GPU has finished, so the old buffer is submitted
    // and waited for. What follows needs a new buffer, and the pass stays pending with no encoder
    // until something asks for one.
    EXPECT_EQ(before->status(), uint32_t(mtl::CommandBufferStatusCompleted));
    EXPECT_NE(Buffer(), before);
    EXPECT_EQ(GetMetalRenderPassState().state, kMetalPassPending);
    EXPECT_EQ(CurrentRenderEncoderMetal(), nullptr);
}

class MetalReadbackMipTest : public MetalImmediateTest
{
};

// Reading the back buffer while an auto-mipmapped target is the active colour target makes
// that target's mipmaps first.
TEST_F(MetalReadbackMipTest, ReadPixelsMipsTheActiveAutoMipmappedTarget)
{
    // An 8x8 target has four mip levels (8, 4, 2, 1), which is the count expected in the recorded
    // command.
    RenderSurfaceHandle target = Device().CreateRenderColorSurface(
        Device().CreateTextureID(), 8, 8, 1, 0, kTexDim2D, static_cast<RenderTextureFormat>(0),
        kMetalSurfaceMipMaps | kMetalSurfaceAutoMipMaps);
    ASSERT_NE(target, nullptr);
    // Finishing the set-up's work first leaves the next buffer with just the commands of this
    // target's pass and the read.
    Commit();
    SetRenderTargetSurfacesMetal(static_cast<RenderSurfaceMetal*>(target), nullptr);
    Device().EnsureRenderEncoder();
    mtl::CommandBuffer* before = Buffer();
    ASSERT_NE(before, nullptr);
    uint8_t out[4] = {};
    EXPECT_TRUE(Device().ReadPixels(0, 0, 1, 1, out));
    // ReadPixels moves the device on to another command buffer, so the lines come from the one
    // noted before the call.
    const std::string lines = Joined(before->commandLines());
    EXPECT_EQ(Count(lines, "generateMipmapsForTexture levels=4"), 1u) << lines;
    // The fixture's surfaces become active again first, so that the surface being destroyed is no
    // longer a render target.
    SetRenderTargetSurfacesMetal(color, depth);
    Device().DestroyRenderSurface(target);
}

TEST_F(MetalImmediateTest, GrabsBlitOnTheGpuForTheSameFormatAndGoThroughTheCpuOtherwise)
{
    RenderSurfaceHandle same = Device().CreateRenderColorSurface(Device().CreateTextureID(), 2, 2, 1, 0, kTexDim2D,
                                                                 static_cast<RenderTextureFormat>(0), 0);
    ASSERT_NE(same, nullptr);
    // No encoder: nothing.
    Commit();
    SetRenderTargetSurfacesMetal(color, depth);
    // The grab neither opens the pending pass nor records a copy; the single copy counted further
    // down belongs to the second grab.
    Device().GrabIntoRenderTexture(same, nullptr, 0, 0, 2, 2);
    EXPECT_EQ(GetMetalRenderPassState().state, kMetalPassPending);

    Device().EnsureRenderEncoder();
    mtl::CommandBuffer* before = Buffer();
    Device().GrabIntoRenderTexture(same, nullptr, 1, 1, 2, 2);
    EXPECT_EQ(Buffer(), before) << "no wait: the same command buffer";
    // A Metal command buffer has one open encoder at a time, so the blit ends the render encoder
    // and the pass has to be opened again for later draws.
    EXPECT_EQ(GetMetalRenderPassState().state, kMetalPassPending);
    const std::string lines = Commit();
    EXPECT_EQ(Count(lines, "copyFromTexture size=2x2"), 1u) << lines;
    Device().DestroyRenderSurface(same);

    // Another format goes through the CPU into four half floats a pixel: the source's
    // rows from (x, height - y - h), written without a flip.
    RenderSurfaceHandle half = Device().CreateRenderColorSurface(Device().CreateTextureID(), 2, 2, 1, 0, kTexDim2D,
                                                                 static_cast<RenderTextureFormat>(2), 0);
    ASSERT_NE(half, nullptr);
    // Everything but the red of row 1 stays 0, alpha included, so the result tells both which rows
    // were read and whether alpha was carried over.
    uint8_t bgra[4][4][4] = {};
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x)
            bgra[row][x][2] = row == 1 ? 255 : 0; // red in Metal row 1
    ASSERT_TRUE(color->texture->replaceRegion(mtl::MakeRegion(0, 0, 4, 4), 0, bgra, 16));
    Device().BackBufferColor().loadOverride = 0;
    SetRenderTargetSurfacesMetal(&Device().BackBufferColor(), &Device().BackBufferDepth());
    Device().EnsureRenderEncoder();
    before = Buffer();
    Device().GrabIntoRenderTexture(half, nullptr, 1, 1, 2, 2);
    EXPECT_NE(Buffer(), before) << "the CPU path waits and starts a new command buffer";
    EXPECT_EQ(GetMetalRenderPassState().state, kMetalPassPending);
    uint16_t texels[2][2][4] = {};
    auto* target = static_cast<RenderSurfaceMetal*>(half);
    // Four half floats take 8 bytes, so a row of two pixels is 16 bytes.
    ASSERT_TRUE(target->texture->getBytes(texels, 16, mtl::MakeRegion(0, 0, 2, 2), 0));
    // Rows 1 and 2 of the source (top = 4 - 1 - 2): red, then black.
    EXPECT_EQ(texels[0][0][0], 0x3C00u);
    EXPECT_EQ(texels[0][1][0], 0x3C00u);
    EXPECT_EQ(texels[1][0][0], 0u);
    EXPECT_EQ(texels[0][0][3], 0u);
    Device().DestroyRenderSurface(half);
}

TEST_F(MetalImmediateTest, ASecondClearInAPassDrawsAQuad)
{
    GfxDrawingHooks& hooks = GetGfxDrawingHooks();
    Current() = this;
    hooks.clearMaterialPassCount = [] { return 8; };
    // The quad is an ordinary draw and needs programs, so the pass hook sets the fixture's own.
    hooks.applyClearMaterialPass = [](int) { Current()->UsePrograms(); };
    const float red[4] = {1, 0, 0, 1};
    SetRenderTargetSurfacesMetal(color, depth); // a pending pass: the first clear is its load action
    Device().Clear(kClearColor, red, 1.0f, 0);
    Device().Clear(kClearColor, red, 1.0f, 0);
    // The quad goes through the immediate vertices, and Clear has to draw them itself instead of
    // leaving them for the next batch.
    ASSERT_EQ(Device().GetImmediateVertices().size(), 0u);
    const std::string lines = Commit();
    EXPECT_EQ(Count(lines, "load=Clear"), 1u) << lines;
    // One quad is two triangles, hence six indices. A single load action together with a single
    // quad shows that the second clear did not open another pass.
    EXPECT_EQ(Count(lines, "drawIndexedPrimitives primitive=Triangle indexCount=6"), 1u) << lines;
    Current() = nullptr;
}
} // namespace
