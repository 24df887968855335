// The Metal device's pipeline and depth-stencil caches and its draw paths, over the
// recording stand-in.
#include "runtime/core/files/Log.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/metal/GpuProgramMetal.h"
#include "runtime/gfx/metal/MetalTestSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
// Puts a newline after each recorded command, so one string holds a whole pass and both counts and
// positions can be checked with plain text searches.
std::string JoinedState(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The console hook below has no context argument, so the text it collects lives in this static. It
// outlasts a single test, which is why a test clears it before capturing.
std::string& Captured()
{
    static std::string text;
    return text;
}

// Formats into a fixed buffer, so at most 1023 characters of one message reach the captured text.
// The return value is the full formatted length, as vsnprintf reports it, even when the text was
// cut.
int CaptureConsole(int, const char* format, va_list args)
{
    char buffer[1024];
    const int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    Captured() += buffer;
    return n;
}

// Counts substring hits, moving on one character after each, so overlapping matches count too. A
// short pattern also matches longer numbers: "index=1" would be found in "index=12". That is why
// several checks carry on into the next field, as in "index=1 offset=0".
size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Fixture with an open frame on a 4x4 colour and depth surface, a vertex and a fragment program in
// use and a layout holding just a position. Tests change the map, channels or device state, draw
// or apply, and then read what was recorded through Commit.
class MetalDrawStateTest : public metal_test::MetalDeviceTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the surfaces, the frame and the library below all
        // use the device it prepares.
        MetalDeviceTest::SetUp();
        color = ShellSurface(true, 4, 4);
        depth = ShellSurface(false, 4, 4);
        StartFrameMetal(color, depth, 1);
        Device().BeginFrame();
        // Both programs come from this one library and share an entry name. Only the first
        // argument of CreateFromLibrary, 1 for vertex and 2 for fragment, and the variable they
        // land in tell them apart.
        library = mtl::Ref<mtl::Library>::Adopt(Shell().device->newLibraryWithSource(
            "vertex float4 xlatMtlMain (uint v [[vertex_id]]) { return 0; }", nullptr));
        vertex.reset(GpuProgramMetal::CreateFromLibrary(1, library.get(), "xlatMtlMain"));
        fragment.reset(GpuProgramMetal::CreateFromLibrary(2, library.get(), "xlatMtlMain"));
        map.Bind(kShaderChannelVertex, 1);
        channels[kShaderChannelVertex] = {0, 0, 0, 3};
        UsePrograms(vertex.get(), fragment.get());
    }
    // Takes the programs off the device while they still exist. The fixture's members are
    // destroyed after TearDown, so without this the device would be left holding pointers to
    // deleted programs.
    void TearDown() override
    {
        UsePrograms(nullptr, nullptr);
        MetalDeviceTest::TearDown();
    }
    static metal_test::ShellState& Shell() { return metal_test::Shell(); }

    // Sets all shader stages at once. Stages other than vertex and fragment stay null, and so do
    // the parameter lists and values, so passing two nulls leaves the device without user
    // programs.
    void UsePrograms(GpuProgram* vs, GpuProgram* fs)
    {
        GpuProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = vs;
        programs[kShaderFragment] = fs;
        const GpuProgramParamList* params[kShaderTypeCount] = {};
        const uint8_t* values[kShaderTypeCount] = {};
        Device().SetShadersThreadable(programs, params, values);
    }
    // Asks the device anew on each call, so a test that edits map or channels gets the layout for
    // the new contents. The stride of 12 is three 4-byte floats. The pipeline key refers to a
    // layout by address, so sharing a pipeline relies on equal input giving the same layout
    // object.
    const MetalVertexLayout& Layout() { return Device().GetMeshVertexDescriptor(map, channels, 12); }
    // Ends the frame's pass and runs the command buffer; its command lines.
    std::string Commit()
    {
        // The pass has to end before its command buffer is taken. With no buffer the result is an
        // empty string, in which each count is 0.
        EndRenderPassMetal();
        mtl::CommandBuffer* buffer = TakeCommandBufferMetal();
        if (!buffer)
            return {};
        // The lines are copied out before the commit and the pool drain, so the returned text does
        // not depend on the buffer still being alive.
        std::string lines = JoinedState(buffer->commandLines());
        buffer->commit();
        mtl::DrainAutoreleasePool();
        return lines;
    }

    RenderSurfaceMetal* color = nullptr;
    RenderSurfaceMetal* depth = nullptr;
    // Declared before the programs, so it is destroyed after them, as members go in reverse order.
    mtl::Ref<mtl::Library> library;
    std::unique_ptr<GpuProgramMetal> vertex, fragment;
    VertexChannelMap map;
    ChannelInfo channels[kShaderChannelCount] = {};
};

// Two descriptors with equal contents must give the same state pointer. Three applies that differ
// at most in the alpha reference must then build one pipeline and send one pipeline and one
// depth-stencil command.
TEST_F(MetalDrawStateTest, EqualDescriptorsShareOnePipelineMadeOnce)
{
    BlendStateDesc desc;
    EXPECT_EQ(Device().CreateBlendState(desc), Device().CreateBlendState(BlendStateDesc()));
    Device().SetBlendState(Device().CreateBlendState(desc), 0.0f);
    // The number of pipelines is compared as a difference, so earlier ones do not matter. The
    // cache size further down is absolute and needs a cache that starts empty.
    const int before = Shell().device->renderPipelineStateCount();
    ASSERT_TRUE(Device().ApplyDrawState(&Layout(), map));
    ASSERT_TRUE(Device().ApplyDrawState(&Layout(), map));
    Device().SetBlendState(Device().CreateBlendState(desc), 0.5f); // the reference is no part of the key
    ASSERT_TRUE(Device().ApplyDrawState(&Layout(), map));
    EXPECT_EQ(Shell().device->renderPipelineStateCount() - before, 1);
    EXPECT_EQ(Device().GetPipelineCacheSize(), 1u);
    const std::string lines = Commit();
    EXPECT_EQ(CountOf(lines, "setRenderPipelineState"), 1u) << lines;
    EXPECT_EQ(CountOf(lines, "setDepthStencilState"), 1u) << lines;
}

TEST_F(MetalDrawStateTest, BlendingIsOffOnlyForTheIdentityWithAllChannelsWritten)
{
    MetalPipelineKey key;
    // Clears the whole object, padding included, so that colour slots and fields not set below
    // hold zero instead of leftover stack bytes.
    std::memset(static_cast<void*>(&key), 0, sizeof(key));
    key.vertexProgram = vertex.get();
    key.fragmentProgram = fragment.get();
    key.vertexLayout = &Layout();
    key.colorFormats[0] = mtl::PixelFormatBGRA8Unorm;
    key.sampleCount = 1;
    struct Case
    {
        int src, dst;
        uint32_t mask;
        bool blending;
        uint32_t metalSrc, metalDst;
    };
    // The last two columns are Metal's raw blend factors: 0 zero, 1 one, 4 source alpha, 5 one
    // minus source alpha, 6 destination colour, 10 source alpha saturated. The second row keeps
    // the one/zero factors but drops a channel from the mask (7 instead of 15), and that alone
    // must turn blending on.
    const Case cases[] = {
        {kBlendOne, kBlendZero, 15, false, 1, 0},
        {kBlendOne, kBlendZero, 7, true, 1, 0},
        {kBlendSrcAlpha, kBlendOneMinusSrcAlpha, 15, true, 4, 5},
        {kBlendDstColor, kBlendSrcAlphaSaturate, 15, true, 6, 10},
    };
    for (const Case& c : cases)
    {
        BlendStateDesc desc;
        // Colour and alpha receive the same factors, so checking the RGB source and the alpha
        // destination below touches both halves of the translation.
        desc.srcBlend = desc.srcBlendAlpha = c.src;
        desc.dstBlend = desc.dstBlendAlpha = c.dst;
        desc.renderTargetWriteMask = c.mask;
        key.blendState = Device().CreateBlendState(desc);
        mtl::RenderPipelineState* state = Device().GetPipelineState(key);
        ASSERT_NE(state, nullptr);
        const auto& a = state->colorAttachment(0);
        EXPECT_EQ(a.blendingEnabled, c.blending) << c.src << "," << c.dst << "," << c.mask;
        EXPECT_EQ(a.writeMask, c.mask);
        EXPECT_EQ(a.sourceRGBBlendFactor, c.metalSrc);
        EXPECT_EQ(a.destinationAlphaBlendFactor, c.metalDst);
    }
}

// Follows one key through three variations. A stencil face whose function is disabled must produce
// no face descriptor, while the back face must carry Metal's raw values: 2 for equal and 6 for
// increment with wrap.
TEST_F(MetalDrawStateTest, DepthStencilStatesTranslateTheirFacesAndCountInTheirLabels)
{
    DepthStateDesc off;
    off.depthFunc = kFuncDisabled;
    off.depthWrite = 0;
    StencilStateDesc backOnly;
    backOnly.stencilFuncFront = kFuncDisabled;
    backOnly.stencilFuncBack = kFuncEqual;
    backOnly.stencilPassOpBack = kStencilOpIncrWrap;
    MetalDepthStencilKey key;
    std::memset(static_cast<void*>(&key), 0, sizeof(key));
    key.depthState = Device().CreateDepthState(off);
    key.stencilState = Device().CreateStencilState(backOnly);
    mtl::DepthStencilState* first = Device().GetDepthStencilState(key);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->depthCompareFunction, 7u); // disabled compares Always
    EXPECT_FALSE(first->depthWriteEnabled);
    EXPECT_FALSE(first->frontFaceStencil);
    ASSERT_TRUE(first->backFaceStencil);
    EXPECT_EQ(first->backFaceStencil->stencilCompareFunction, 2u);
    EXPECT_EQ(first->backFaceStencil->depthStencilPassOperation, 6u);
    EXPECT_EQ(first->label, "DepthState_#0");
    // Asking again with the same key must return the same object and must not use up a label
    // number.
    EXPECT_EQ(Device().GetDepthStencilState(key), first);

    // The flip is part of the key, so this makes state #1 even though the faces come out as
    // before. That is why the next new state is labelled #2.
    key.faceFlip = 1;
    mtl::DepthStencilState* second = Device().GetDepthStencilState(key);
    EXPECT_FALSE(second->frontFaceStencil) << "front stays front";
    // A key without a stencil state is valid and gives neither face a descriptor.
    key.stencilState = nullptr;
    mtl::DepthStencilState* third = Device().GetDepthStencilState(key);
    EXPECT_EQ(third->label, "DepthState_#2");
    EXPECT_FALSE(third->backFaceStencil);
    EXPECT_EQ(Shell().device->depthStencilStateCount(), 3);
}

TEST_F(MetalDrawStateTest, BeforeSystem81AFlippedProjectionSwapsTheStencilFaces)
{
    StencilStateDesc backOnly;
    backOnly.stencilFuncFront = kFuncDisabled;
    backOnly.stencilFuncBack = kFuncEqual;
    MetalDepthStencilKey key;
    std::memset(static_cast<void*>(&key), 0, sizeof(key));
    key.stencilState = Device().CreateStencilState(backOnly);
    // Replaced before the first lookup, so both states below are made under the older system's
    // rule. There the back-only stencil must move to the front face once faceFlip is set, and stay
    // on the back without it.
    GetGfxShellHooks().systemVersion81OrNewer = [] { return false; };
    mtl::DepthStencilState* straight = Device().GetDepthStencilState(key);
    EXPECT_FALSE(straight->frontFaceStencil) << "not flipped: front for front";
    key.faceFlip = 1;
    mtl::DepthStencilState* flipped = Device().GetDepthStencilState(key);
    ASSERT_TRUE(flipped->frontFaceStencil);
    EXPECT_EQ(flipped->frontFaceStencil->stencilCompareFunction, 2u);
    EXPECT_FALSE(flipped->backFaceStencil);
}

// Dirty flags are cleared by ApplyDrawState and raised by a real change. The same state pointer
// with the same reference is no change, while a new reference with the same state pointer is one.
TEST_F(MetalDrawStateTest, RasterAndStencilChangesAreSentOncePerChange)
{
    const DeviceRasterState* raster = Device().CreateRasterState(RasterStateDesc());
    const DeviceStencilState* stencil = Device().CreateStencilState(StencilStateDesc());
    Device().SetRasterState(raster);
    Device().SetStencilState(stencil, 1);
    ASSERT_TRUE(Device().ApplyDrawState(&Layout(), map));
    EXPECT_FALSE(Device().IsRasterDirty());
    EXPECT_FALSE(Device().IsDepthStencilDirty());
    Device().SetRasterState(raster);
    EXPECT_FALSE(Device().IsRasterDirty()) << "the same state twice";
    Device().SetStencilState(stencil, 1);
    EXPECT_FALSE(Device().IsDepthStencilDirty());
    Device().SetStencilState(stencil, 2);
    EXPECT_TRUE(Device().IsDepthStencilDirty()) << "a new reference";
    ASSERT_TRUE(Device().ApplyDrawState(&Layout(), map));
    const std::string lines = Commit();
    // Two applies but one cull and one depth-bias command, since the raster state did not change
    // between them. Mode 2 is Metal's back-face culling. The two stencil references must each
    // appear once.
    EXPECT_EQ(CountOf(lines, "setCullMode mode=2"), 1u) << lines;
    EXPECT_EQ(CountOf(lines, "setDepthBias"), 1u) << lines;
    EXPECT_EQ(CountOf(lines, "setStencilReferenceValue value=1"), 1u) << lines;
    EXPECT_EQ(CountOf(lines, "setStencilReferenceValue value=2"), 1u) << lines;
}

TEST_F(MetalDrawStateTest, AFailingPipelineIsReportedOnceAndNotRebuilt)
{
    // A channel format outside the table gives an attribute without a format.
    channels[kShaderChannelVertex] = {0, 0, 9, 3};
    // The captured text is static, so it is emptied before the hook goes in, or messages from an
    // earlier capture would be counted.
    Captured().clear();
    SetConsoleHook(&CaptureConsole);
    const int before = Shell().device->renderPipelineStateCount();
    // Applying still answers true when the pipeline cannot be built. The failed result is
    // remembered under its key, so three applies give one attempt and one message.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Device().ApplyDrawState(&Layout(), map));
    SetConsoleHook(nullptr);
    const std::string log = Captured();
    EXPECT_EQ(Shell().device->renderPipelineStateCount() - before, 1);
    EXPECT_EQ(CountOf(log, "Metal: Error creating pipeline state: vertex attribute 0 has an invalid vertex format"),
              1u)
        << log;
}

// Without a layout the apply fails before anything enters the pipeline cache. Without user
// programs it succeeds with generated ones, which show up in the command under the entry names
// MetalFixedFunction.cpp gives them.
TEST_F(MetalDrawStateTest, ADrawWithoutALayoutIsSkippedAndOneWithoutProgramsTakesGeneratedOnes)
{
    EXPECT_FALSE(Device().ApplyDrawState(nullptr, map));
    EXPECT_EQ(Device().GetPipelineCacheSize(), 0u);
    UsePrograms(nullptr, nullptr);
    EXPECT_TRUE(Device().ApplyDrawState(&Layout(), map));
    EXPECT_TRUE(Device().UsesFixedFunctionPrograms());
    EXPECT_FALSE(Device().IsShaderActive(kShaderVertex)) << "generated programs are not user programs";
    EXPECT_EQ(Device().GetPipelineCacheSize(), 1u);
    const std::string lines = Commit();
    EXPECT_NE(lines.find("setRenderPipelineState vertex=ffpMtlVProgMain fragment=ffpMtlFShaderMain"),
              std::string::npos)
        << lines;
}

// Draws one mesh of three vertices and six 16-bit indices and checks the counters, the commands
// and their order. The 36 bytes in the expected buffer command are 3 vertices of 12 bytes.
TEST_F(MetalDrawStateTest, AMeshDrawListsItsPipelineBuffersAndDraw)
{
    VBO* vbo = Device().CreateVBO();
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    VertexBufferData data;
    data.data = reinterpret_cast<const uint8_t*>(positions);
    data.dataSize = sizeof(positions);
    data.vertexCount = 3;
    data.streams[0].channelMask = 1;
    data.streams[0].stride = 12;
    data.channels[kShaderChannelVertex] = {0, 0, 0, 3};
    vbo->UpdateVertexData(data);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 1};
    IndexBufferData index;
    index.indices = indices;
    index.count = 6;
    vbo->UpdateIndexData(index);
    map = VertexChannelMap();
    map.Bind(kShaderChannelVertex, 1);
    map.Bind(kShaderChannelColor, 2); // the mesh has none: the constant colour
    Device().GetFrameStats().ResetCounters();
    // The second argument is a byte offset into the 16-bit indices. Offset 0 with 6 indices draws
    // 2 triangles. Offset 2 starts at index 1 and would need 7 of the 6. Offset 6 starts at index
    // 3 and draws the last triangle, making 2 draws and 3 triangles in all.
    vbo->DrawVBO(map, 0, 6, kPrimitiveTriangles, 0, 3);
    vbo->DrawVBO(map, 2, 6, kPrimitiveTriangles, 0, 3); // past the indices: not drawn
    vbo->DrawVBO(map, 6, 3, kPrimitiveTriangles, 0, 3);
    EXPECT_EQ(Device().GetFrameStats().counters.drawCalls, 2);
    EXPECT_EQ(Device().GetFrameStats().counters.triangles, 3);
    const std::string lines = Commit();
    EXPECT_EQ(CountOf(lines, "setVertexBuffer index=1 offset=0 length=36"), 1u) << lines;
    // The constant colour, four floats or 16 bytes, is sent with both draws, while the mesh's own
    // buffer and the pipeline are sent once.
    EXPECT_EQ(CountOf(lines, "setVertexBuffer index=5 offset=0 length=16"), 2u) << lines;
    EXPECT_EQ(CountOf(lines, "setRenderPipelineState vertex=xlatMtlMain fragment=xlatMtlMain"), 1u) << lines;
    EXPECT_NE(lines.find("drawIndexedPrimitives primitive=Triangle indexCount=6"), std::string::npos) << lines;
    EXPECT_EQ(CountOf(lines, "drawIndexedPrimitives"), 2u) << lines;
    const size_t pipeline = lines.find("setRenderPipelineState"), draw = lines.find("drawIndexedPrimitives");
    EXPECT_LT(lines.find("setVertexBuffer index=1"), draw);
    EXPECT_LT(pipeline, draw);
    Device().DeleteVBO(vbo);
}

// Bindings the device forgets: after an invalidation and with a deleted texture.
class MetalForgottenBindingTest : public MetalDrawStateTest
{
};

// The same mesh is drawn twice unchanged and once after an invalidation, all in one pass. The
// third draw must send the vertex buffer and the pipeline again although neither has changed.
TEST_F(MetalForgottenBindingTest, InvalidatedStateSendsBuffersAndPipelineAgainOnTheSameEncoder)
{
    VBO* vbo = Device().CreateVBO();
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    VertexBufferData data;
    data.data = reinterpret_cast<const uint8_t*>(positions);
    data.dataSize = sizeof(positions);
    data.vertexCount = 3;
    data.streams[0].channelMask = 1;
    data.streams[0].stride = 12;
    data.channels[kShaderChannelVertex] = {0, 0, 0, 3};
    vbo->UpdateVertexData(data);
    const uint16_t indices[3] = {0, 1, 2};
    IndexBufferData index;
    index.indices = indices;
    index.count = 3;
    vbo->UpdateIndexData(index);
    vbo->DrawVBO(map, 0, 3, kPrimitiveTriangles, 0, 3);
    vbo->DrawVBO(map, 0, 3, kPrimitiveTriangles, 0, 3); // nothing changed: nothing sent again
    // Code outside the device (a plug-in) may have bound its own buffers and pipeline.
    Device().InvalidateState();
    // The programs are set again after the invalidation so that the last draw uses the same pair
    // and the expected pipeline text stays the same.
    UsePrograms(vertex.get(), fragment.get());
    vbo->DrawVBO(map, 0, 3, kPrimitiveTriangles, 0, 3);
    const std::string lines = Commit();
    EXPECT_EQ(CountOf(lines, "drawIndexedPrimitives"), 3u) << lines;
    EXPECT_EQ(CountOf(lines, "setVertexBuffer index=1 offset=0 length=36"), 2u) << lines;
    EXPECT_EQ(CountOf(lines, "setRenderPipelineState vertex=xlatMtlMain fragment=xlatMtlMain"), 2u) << lines;
    // The last pipeline command has to lie after the second draw and before the third, which pins
    // the resend to the invalidation and not to the repeated draw.
    const size_t second = lines.rfind("setRenderPipelineState");
    EXPECT_LT(second, lines.rfind("drawIndexedPrimitives"));
    EXPECT_GT(second, lines.find("drawIndexedPrimitives", lines.find("drawIndexedPrimitives") + 1));
    Device().DeleteVBO(vbo);
}

// Eight vertices make two quads, and each quad is drawn as two triangles, so 2 x 6 = 12 indices
// are expected. The caller supplies none: GetChunk is given no index pointer and ReleaseChunk a
// count of 0.
TEST_F(MetalDrawStateTest, DynamicQuadChunksDrawThroughTheQuadIndices)
{
    DynamicVBO& dynamic = Device().GetDynamicVBO();
    void* vertices = nullptr;
    const uint32_t mask = 1u << kShaderChannelVertex;
    ASSERT_TRUE(dynamic.GetChunk(mask, 8, 0, kDynamicQuads, &vertices, nullptr));
    std::memset(vertices, 0, 8 * 12);
    dynamic.ReleaseChunk(8, 0);
    dynamic.DrawChunk(map);
    const std::string lines = Commit();
    EXPECT_NE(lines.find("drawIndexedPrimitives primitive=Triangle indexCount=12"), std::string::npos) << lines;
}
TEST_F(MetalForgottenBindingTest, ADeletedTextureIsUnboundSoItsIdBindsAgainWhenReused)
{
    const TextureID id = Device().CreateTextureID();
    const uint8_t texels[16] = {};
    // Uploads a 2x2 RGBA32 image, 4 x 4 = 16 bytes. It is a lambda because the test needs the same
    // upload again after the delete.
    const auto upload = [&] {
        Device().UploadTexture2D(id, kTexDim2D, texels, sizeof(texels), 2, 2, TextureFormat::RGBA32, 1, 0, 0,
                                 static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(0));
    };
    upload();
    // Three slots in two stages hold the texture, so the delete has to look beyond the first match
    // and beyond the fragment stage.
    Device().SetTexture(kShaderFragment, 0, 0, id, kTexDim2D, 0.0f);
    Device().SetTexture(kShaderFragment, 3, 3, id, kTexDim2D, 0.0f);
    Device().SetTexture(kShaderVertex, 1, 1, id, kTexDim2D, 0.0f);
    Device().DeleteTexture(id);
    EXPECT_EQ(Device().GetBoundTexture(kShaderFragment, 0), static_cast<TextureID>(-1));
    EXPECT_EQ(Device().GetBoundTexture(kShaderFragment, 3), static_cast<TextureID>(-1));
    EXPECT_EQ(Device().GetBoundTexture(kShaderVertex, 1), static_cast<TextureID>(-1));
    // If the delete had left the old id in the slot, binding the new texture would look like a
    // repeat and send nothing. The two index=0 commands expected below prove that it was sent.
    upload(); // a new texture under the same id
    Device().SetTexture(kShaderFragment, 0, 0, id, kTexDim2D, 0.0f);
    EXPECT_EQ(Device().GetBoundTexture(kShaderFragment, 0), id);
    const std::string lines = Commit();
    EXPECT_EQ(CountOf(lines, "setFragmentTexture index=0"), 2u) << lines;
    Device().DeleteTexture(id);
}

TEST_F(MetalDrawStateTest, TexturesBindOnceWithTheSamplerOfTheirParameters)
{
    const TextureID id = Device().CreateTextureID();
    const uint8_t texels[16] = {};
    Device().UploadTexture2D(id, kTexDim2D, texels, sizeof(texels), 2, 2, TextureFormat::RGBA32, 1, 0, 0,
                             static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(0));
    Device().SetTextureParams(id, kTexDim2D, kTexFilterTrilinear, kTexWrapClamp, 32, true, static_cast<TextureColorSpace>(0));
    // This id has no upload behind it. Binding it must not be remembered, or a later bind after
    // the upload would be skipped as a repeat.
    const TextureID missing = Device().CreateTextureID();
    Device().SetTexture(kShaderFragment, 0, 3, missing, kTexDim2D, 0.0f);
    EXPECT_NE(Device().GetBoundTexture(kShaderFragment, 0), missing) << "no record: tried again later";
    // Texture slot 0 and sampler slot 3 differ on purpose, so the commands show which index went
    // where. The repeated call must send nothing, and the vertex binding must reuse the one
    // sampler.
    Device().SetTexture(kShaderFragment, 0, 3, id, kTexDim2D, 0.0f);
    Device().SetTexture(kShaderFragment, 0, 3, id, kTexDim2D, 0.0f);
    Device().SetTexture(kShaderVertex, 1, 1, id, kTexDim2D, 0.0f);
    EXPECT_EQ(Device().GetBoundTexture(kShaderFragment, 0), id);
    EXPECT_EQ(Device().GetSamplerCache().Size(), 1u) << "one key, one sampler";
    std::string lines = Commit();
    EXPECT_EQ(CountOf(lines, "setFragmentTexture index=0 size=2x2"), 1u) << lines;
    EXPECT_EQ(CountOf(lines, "setFragmentSamplerState index=3"), 1u) << lines;
    EXPECT_EQ(CountOf(lines, "setVertexTexture index=1 size=2x2"), 1u) << lines;
    // A new pass has nothing bound: the same id binds again.
    Device().SetTexture(kShaderFragment, 0, 3, id, kTexDim2D, 0.0f);
    lines = Commit();
    EXPECT_EQ(CountOf(lines, "setFragmentTexture index=0"), 1u) << lines;
    Device().DeleteTexture(id);
}
// Adds nothing to the fixture; it gives the test below a suite name of its own with the same
// setup.
class MetalSRGBWriteTest : public MetalDrawStateTest
{
};

// The sRGB write switch is ignored: the device always answers false.
TEST_F(MetalSRGBWriteTest, TheSRGBWriteSwitchIsIgnored)
{
    Device().SetSRGBWrite(true);
    EXPECT_FALSE(Device().GetSRGBWrite());
    Device().SetSRGBWrite(false);
    EXPECT_FALSE(Device().GetSRGBWrite());
}
} // namespace
