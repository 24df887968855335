/*
 * Runs the Metal graphics device on a recording implementation of the Metal API and checks
 * capabilities, fixed-function state, render passes, buffers, textures and the device's own
 * memory. The fixture's SetUp creates the device, and the tests drive it through its public calls.
 * They then read back the device's state, the command lines a command buffer recorded, or the
 * bytes in buffers and textures. Pass tests follow the frame order: start a frame, open an
 * encoder, end the pass, take the command buffer, commit it. Several subjects are process-wide
 * (capabilities, shared index ring, record pool, allocators), so those tests measure from the
 * state they find or select their slot first.
 */
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/metal/MetalTestSupport.h"
#include "runtime/gfx/metal/MetalTextures.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using metal_test::MetalDeviceTest;
using metal_test::Shell;

// Ends every line with a newline, the last one too, so a search can match text inside one line but
// a pattern without a newline cannot run across two.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// ---- Binding and capabilities ----

class MetalWithoutDeviceTest : public MetalDeviceTest
{
protected:
    // Hides Metal from the fixture, so its SetUp ends with a null m_Device; tests on this fixture
    // must not call Device() members.
    bool ProfileHasMetal() const override { return false; }
};

TEST_F(MetalWithoutDeviceTest, ANilSystemDeviceGivesNoDeviceAndLeavesTheCapabilitiesAlone)
{
    EXPECT_EQ(m_Device, nullptr);
    EXPECT_EQ(GetMetalGfxDevice(), nullptr);
    // A default-constructed record is the baseline: the global capabilities must still hold their
    // defaults here, which shows that the failed creation wrote nothing into them.
    const GraphicsCaps untouched;
    EXPECT_EQ(GetGraphicsCaps().maxTextureSize, untouched.maxTextureSize);
    EXPECT_EQ(GetGraphicsCaps().shaderLevel, untouched.shaderLevel);
    EXPECT_NE(GetGraphicsCaps().rendererName, "Recording Metal Device");
}

TEST_F(MetalDeviceTest, CreationFillsTheCapabilitiesAndTheClassTableInOrder)
{
    // Fatal on purpose: the checks after it go through the device, and a null one would crash the
    // run instead of failing this test.
    ASSERT_NE(m_Device, nullptr);
    EXPECT_EQ(Device().GetRenderer(), kGfxRendererMetal);
    EXPECT_FALSE(Device().UsesOpenGLTextureCoords());
    EXPECT_EQ(Device().GetBackBufferDepthFormat(), 2);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.rendererName, "Recording Metal Device");
    EXPECT_EQ(caps.vendorName, "Apple");
    EXPECT_EQ(caps.versionText, "Metal");
    EXPECT_EQ(caps.maxTextureSize, 4096);
    EXPECT_EQ(caps.maxCubeMapSize, 4096);
    EXPECT_EQ(caps.maxRenderTextureSize, 4096);
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_EQ(caps.maxVertexLights, 8);
    EXPECT_EQ(caps.videoMemoryMB, 128.0f);
    EXPECT_TRUE(caps.hasNativeDepthTexture);
    EXPECT_TRUE(caps.hasNativeShadowMap);
    EXPECT_FALSE(caps.hasComputeShaders);
    // The expected set has gaps: formats 0 to 6, 8 and 11 to 19 are supported, while 7, 9, 10 and
    // anything from 20 up are not. Streaming f names the format that fails.
    for (int f = 0; f < GraphicsCaps::kRenderTextureFormatCount; ++f)
        EXPECT_EQ(caps.supportsRenderTextureFormat[f], f <= 6 || f == 8 || (f >= 11 && f <= 19)) << f;
    EXPECT_TRUE(caps.supportsTextureFormat[14]);
    EXPECT_TRUE(caps.supportsTextureFormat[47]);
    EXPECT_FALSE(caps.supportsTextureFormat[9]);

    const MetalClassTable& table = GetMetalClassTable();
    // Walks the table as an array of class pointers starting at its first member. This needs the
    // members to be contiguous, of one type and in the order of kMetalClassNames; a member
    // inserted or moved without its name shows up as a name mismatch from that index on.
    const mtl::Class* const* entries = &table.depthStencilDescriptor;
    for (int i = 0; i < kMetalClassCount; ++i)
    {
        ASSERT_NE(entries[i], nullptr) << kMetalClassNames[i];
        EXPECT_STREQ(entries[i]->name(), kMetalClassNames[i]);
    }
    EXPECT_STREQ(kMetalClassNames[0], "MTLDepthStencilDescriptor");
    EXPECT_STREQ(kMetalClassNames[13], "MTLTextureDescriptor");
    EXPECT_EQ(GetCurrentCommandBuffer(), nullptr) << "no command buffer before the first frame";
    EXPECT_EQ(Device().GetFogBuffer()->label(), "FogConstantBuffer");
    // Room for 1024 fog records of 32 bytes each, the size at which the fog ring wraps.
    EXPECT_EQ(Device().GetFogBuffer()->length(), 32768u);
}

// ---- Fixed-function state ----

TEST_F(MetalDeviceTest, MaterialShininessIsScaledAndClampedAndAlphasBecomeOne)
{
    // Ambient, specular and emission get alphas other than 1 so that the forced 1 is visible;
    // diffuse has 0.25, which must survive because its alpha is kept.
    const float ambient[4] = {0.1f, 0.2f, 0.3f, 0.5f}, diffuse[4] = {0.4f, 0.5f, 0.6f, 0.25f};
    const float specular[4] = {1, 1, 1, 0}, emission[4] = {0, 0, 0, 0};
    struct Case
    {
        // The stored value is the shininess times 128, held within 0 to 128: 2.0 would give 256
        // and becomes 128, -0.5 would give -64 and becomes 0, and 0.5 gives 64.
        float shininess, stored;
    } cases[] = {{2.0f, 128.0f}, {-0.5f, 0.0f}, {0.5f, 64.0f}};
    for (const Case& c : cases)
    {
        Device().SetMaterial(ambient, diffuse, specular, emission, c.shininess);
        EXPECT_EQ(Device().GetShininess(), c.stored) << c.shininess;
    }
    EXPECT_EQ(Device().GetMaterialDiffuse()[3], 0.25f);
    EXPECT_EQ(Device().GetMaterialAmbient()[3], 1.0f);
    EXPECT_EQ(Device().GetMaterialSpecular()[3], 1.0f);
    EXPECT_EQ(Device().GetMaterialEmission()[3], 1.0f);
}

TEST_F(MetalDeviceTest, FogRecordsAreWrittenOncePerChangeIntoAWrappingRing)
{
    GfxFogParams fog;
    fog.mode = 1;
    // Equal start and end make the linear fog range zero, the case in which the range terms
    // params[2] and params[3] must come out as 0 rather than infinite.
    fog.start = fog.end = 10.0f;
    fog.density = 0.5f;
    fog.color[0] = 1.0f;
    Device().EnableFog(fog);
    const float* params = Device().GetLastFogParams();
    EXPECT_EQ(params[2], 0.0f) << "no division by zero";
    EXPECT_EQ(params[3], 0.0f);
    EXPECT_EQ(params[1], 0.5f * 1.442695f);
    // The offset moves on before the write, so the first record lands at 32 and not at 0. The
    // reads of the buffer below rely on that: four floats at 32, then the colour 16 bytes later at
    // 48.
    EXPECT_EQ(Device().GetFogOffset(), 32);
    Device().EnableFog(fog);
    EXPECT_EQ(Device().GetFogOffset(), 32) << "equal values write no record";
    float written[4];
    std::memcpy(written, static_cast<const uint8_t*>(Device().GetFogBuffer()->contents()) + 32, sizeof(written));
    EXPECT_EQ(written[0], 0.5f * 1.2011224f);
    uint16_t red;
    std::memcpy(&red, static_cast<const uint8_t*>(Device().GetFogBuffer()->contents()) + 48, sizeof(red));
    // 0x3C00 is 1.0 in half precision, the red set above.
    EXPECT_EQ(red, 0x3C00) << "the colour as half floats";

    fog.end = 20.0f;
    Device().EnableFog(fog);
    // With start 10 and end 20 the term is -1 / (20 - 10) = -0.1. The changed end also makes this
    // a new record, the second one, at offset 64.
    EXPECT_EQ(Device().GetLastFogParams()[2], -0.1f);
    // 1024 records fill the ring: the 1024th distinct record after the first three is
    // written at offset 0 again.
    for (int i = 3; i < 1024; ++i)
    {
        // Each pass needs a density that differs from the one before, since an unchanged fog
        // writes nothing and would leave the offset behind the count.
        fog.density = float(i);
        Device().EnableFog(fog);
    }
    // Two records came before the loop and the loop adds 1021 (3 to 1023), so the latest is number
    // 1023, at 1023 * 32 = 32736. One step more reaches 32768, the length of the buffer, and
    // therefore goes back to 0.
    EXPECT_EQ(Device().GetFogOffset(), 1023 * 32);
    fog.density = 5000.0f;
    Device().EnableFog(fog);
    EXPECT_EQ(Device().GetFogOffset(), 0);
    Device().DisableFog();
    // Disabling resets the parameters and not just the mode: the density of 5000 is gone as well.
    EXPECT_EQ(Device().GetFogParams().mode, 0);
    EXPECT_EQ(Device().GetFogParams().density, 0.0f);
}

TEST_F(MetalDeviceTest, DisableLightsZeroesTheLightsFromTheFirstOnAndSetLightCoversEight)
{
    GfxVertexLight light;
    light.color[0] = light.color[1] = light.color[2] = light.color[3] = 0.5f;
    for (int i = 0; i < 8; ++i)
        Device().SetLight(i, light);
    // A reference to the device's live values, so the same variable shows the state before and
    // after DisableLights.
    const BuiltinShaderParamValues& values = Device().GetBuiltinParamValues();
    EXPECT_EQ(values.GetVector(kBuiltinVecLightColor0 + 7).x, 0.5f) << "light 7 is set as well";
    Device().DisableLights(2);
    EXPECT_EQ(Device().GetLightCount(), 2);
    EXPECT_EQ(values.GetVector(kBuiltinVecLightColor0 + 1).x, 0.5f);
    // With a count of 2, lights 0 and 1 keep their values while 2 to 7 get a black colour and the
    // position z = 1, w = 0. The position is a fixed non-zero vector, so a shader that still reads
    // the slot gets a usable direction.
    for (int i = 2; i < 8; ++i)
    {
        EXPECT_EQ(values.GetVector(kBuiltinVecLightColor0 + i).x, 0.0f) << i;
        EXPECT_EQ(values.GetVector(kBuiltinVecLightPosition0 + i).z, 1.0f) << i;
        EXPECT_EQ(values.GetVector(kBuiltinVecLightPosition0 + i).w, 0.0f) << i;
    }
    // No expectation follows: the call only has to return without touching anything outside the
    // eight light slots.
    Device().SetLight(8, light); // beyond the maximum: ignored
}

TEST_F(MetalDeviceTest, TexGenAndProgramsAreForgottenByInvalidateState)
{
    float projective[16] = {1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Device().SetTextureTransform(0, kTexDimCube, static_cast<TexGenMode>(3), false, projective);
    // Checked before the invalidation as well, because the EXPECT_FALSE after it would prove
    // nothing if the flag had never been set.
    EXPECT_TRUE(Device().AnyTexGenUsesPosition());
    Device().InvalidateState();
    EXPECT_FALSE(Device().AnyTexGenUsesPosition());
    EXPECT_FALSE(Device().IsShaderActive(kShaderVertex));
    // The forgotten binding reads as -1, which is distinct from texture id 0.
    EXPECT_EQ(Device().GetBoundTexture(kShaderFragment, 0), static_cast<TextureID>(-1));
}

// ---- Passes and frames ----

class MetalPassTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        // The base SetUp must come first: it creates the device that BeginFrame is called on. The
        // frame is started with its two surfaces before BeginFrame, so each test begins inside
        // frame 1 with the back buffer as target and no pass encoded yet.
        MetalDeviceTest::SetUp();
        color = ShellSurface(true, 4, 4);
        depth = ShellSurface(false, 4, 4);
        StartFrameMetal(color, depth, 1);
        Device().BeginFrame();
    }
    // Ends the frame's pass and runs the command buffer; its command lines.
    std::string Commit()
    {
        // Metal requires the open encoder to be ended before its command buffer is committed.
        EndRenderPassMetal();
        // Taking the buffer leaves no current one, so a test that wants to encode again after
        // Commit has to start another frame.
        mtl::CommandBuffer* buffer = TakeCommandBufferMetal();
        // An empty text makes the searches for expected lines fail with a message instead of
        // dereferencing null.
        if (!buffer)
            return {};
        // The lines are copied out before the pool is drained, because draining may release the
        // buffer they come from.
        std::string lines = Joined(buffer->commandLines());
        buffer->commit();
        mtl::DrainAutoreleasePool();
        return lines;
    }
    // Plain pointers obtained from ShellSurface in SetUp; the tests here read through them and do
    // not free them.
    RenderSurfaceMetal* color = nullptr;
    RenderSurfaceMetal* depth = nullptr;
};

TEST_F(MetalPassTest, AClearRightAfterTheTargetsIsTheLoadActionAndReadsBack)
{
    EXPECT_EQ(Shell().frameStarts, 1);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // Nothing has been drawn to the targets yet, so the clear needs no draw of its own: it opens
    // the pass with Clear as the load action of both attachments.
    Device().Clear(kClearColor | kClearDepth, red, 1.0f, 0);
    EXPECT_EQ(GetMetalRenderPassState().state, kMetalPassEncoding);
    const std::string lines = Commit();
    EXPECT_NE(lines.find("color0: size=4x4 format=80 samples=1 level=0 slice=0 load=Clear store=Store clear=1,0,0,1"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("depth: size=4x4 format=252 samples=1 level=0 slice=0 load=Clear store=Store clearDepth=1"),
              std::string::npos)
        << lines;
    std::vector<uint8_t> pixels(64);
    // A row is 4 texels of 4 bytes, 16 in all, and four rows make the 64 bytes. The texels are
    // BGRA: byte 0 is blue, byte 2 red, and byte 63 the alpha of the last texel, which shows that
    // the clear reached the far corner.
    ASSERT_TRUE(color->texture->getBytes(pixels.data(), 16, mtl::MakeRegion(0, 0, 4, 4), 0));
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[2], 255);
    EXPECT_EQ(pixels[63], 255);
}

TEST_F(MetalPassTest, TheSameTargetsAgainChangeNothingAndNewTargetsCountAndInvalidate)
{
    // This counter rises by one with each real change of render targets; comparing with the value
    // found here keeps the test independent of changes made during SetUp.
    const int changes = Device().GetFrameStats().counters.unused;
    RenderSurfaceHandle colors[1] = {&Device().BackBufferColor()};
    Device().SetRenderTargets(1, colors, &Device().BackBufferDepth(), 0, static_cast<CubemapFace>(0));
    EXPECT_EQ(Device().GetFrameStats().counters.unused, changes);

    RenderSurfaceHandle target = Device().CreateRenderColorSurface(Device().CreateTextureID(), 8, 8, 1, 0, kTexDim2D,
                                                                   static_cast<RenderTextureFormat>(0), 0);
    RenderSurfaceHandle targets[1] = {target};
    Device().SetRenderTargets(1, targets, nullptr, 0, static_cast<CubemapFace>(-1));
    EXPECT_EQ(Device().GetFrameStats().counters.unused, changes + 1);
    EXPECT_EQ(Device().GetCurrentTargetWidth(), 8);
    EXPECT_EQ(GetMetalRenderPassState().targets.face, 0) << "face -1 is slice 0";
    const float black[4] = {};
    Device().Clear(kClearColor, black, 1.0f, 0);
    EXPECT_NE(Commit().find("slice=0 load=Clear"), std::string::npos);
    Device().DestroyRenderSurface(target);
    // Destroying a surface also nulls the caller's handle, which is passed by reference.
    EXPECT_EQ(target, nullptr);
}

TEST_F(MetalPassTest, AMultisampledSurfaceResolvesIntoItsSingleSampleTexture)
{
    RenderSurfaceHandle msaa = Device().CreateRenderColorSurface(Device().CreateTextureID(), 4, 4, 4, 0, kTexDim2D,
                                                                 static_cast<RenderTextureFormat>(0), 0);
    auto* s = static_cast<RenderSurfaceMetal*>(msaa);
    // A multisampled surface holds two textures: the one drawn to, with 4 samples, and a
    // single-sample one that the end of the pass resolves into. Reads and later sampling go to the
    // second.
    ASSERT_TRUE(s->texture && s->secondTexture);
    EXPECT_EQ(s->texture->textureType(), mtl::TextureType2DMultisample);
    EXPECT_EQ(s->texture->sampleCount(), 4u);
    EXPECT_EQ(s->secondTexture->textureType(), mtl::TextureType2D);
    EXPECT_EQ(s->secondTexture->sampleCount(), 1u);
    RenderSurfaceHandle targets[1] = {msaa};
    Device().SetRenderTargets(1, targets, nullptr, 0, static_cast<CubemapFace>(0));
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Device().Clear(kClearColor, blue, 1.0f, 0);
    EXPECT_NE(Commit().find("samples=4 level=0 slice=0 load=Clear store=MultisampleResolve"), std::string::npos);
    std::vector<uint8_t> pixels(64);
    ASSERT_TRUE(s->secondTexture->getBytes(pixels.data(), 16, mtl::MakeRegion(0, 0, 4, 4), 0));
    EXPECT_EQ(pixels[0], 255) << "blue of BGRA";
    RenderSurfaceHandle resolved = Device().CreateRenderColorSurface(Device().CreateTextureID(), 4, 4, 1, 0,
                                                                     kTexDim2D, static_cast<RenderTextureFormat>(0),
                                                                     0);
    // The resolve hands over the texture instead of copying pixels: the destination's record and
    // its texture id both end up at the source's secondTexture. Whoever changes this must keep
    // that texture alive when the source surface is destroyed first, as happens below.
    Device().ResolveColorSurface(msaa, resolved);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(resolved)->texture, s->secondTexture);
    EXPECT_EQ(Device().GetNativeTexturePointer(static_cast<TextureID>(resolved->textureID)), s->secondTexture.get());
    Device().DestroyRenderSurface(msaa);
    Device().DestroyRenderSurface(resolved);
}

TEST_F(MetalPassTest, ADiscardedSurfaceLoadsWithDontCareOnce)
{
    // The frame start discards the back buffer's contents: its first pass does not load.
    Device().EnsureRenderEncoder();
    std::string lines = Commit();
    EXPECT_NE(lines.find("color0: size=4x4 format=80 samples=1 level=0 slice=0 load=DontCare store=Store"),
              std::string::npos)
        << lines;
    // Commit took the command buffer of frame 1, so a new frame is needed before anything can be
    // encoded.
    StartFrameMetal(color, depth, 2);
    RenderSurfaceHandle back = &Device().BackBufferColor();
    Device().DiscardContents(back);
    Device().EnsureRenderEncoder();
    EndRenderPassMetal();
    // Setting the same surfaces after the pass has ended lets a second pass start on them. The
    // discard was used up by the first pass, so this one must load what that pass stored.
    SetRenderTargetSurfacesMetal(&Device().BackBufferColor(), &Device().BackBufferDepth());
    Device().EnsureRenderEncoder();
    lines = Commit();
    // The depth attachment may be discarded too, so the second search asks for the whole color0
    // line. Starting just past the first hit, which lies inside the first pass's color0 line, it
    // can match only a later pass.
    const size_t first = lines.find("load=DontCare");
    ASSERT_NE(first, std::string::npos) << lines;
    EXPECT_EQ(lines.find("color0: size=4x4 format=80 samples=1 level=0 slice=0 load=DontCare", first + 1),
              std::string::npos)
        << "the pass after loads: " << lines;
    EXPECT_NE(lines.find("load=Load store=Store"), std::string::npos) << lines;
}

TEST_F(MetalPassTest, TheBackBufferRecordIsKeptAndPresentEndsThePass)
{
    RenderSurfaceHandle back = &Device().BackBufferColor();
    Device().DestroyRenderSurface(back);
    // Unlike an ordinary surface, the back buffer keeps its record, and the handle is not nulled.
    EXPECT_EQ(back, &Device().BackBufferColor());
    EXPECT_EQ(Device().GetCurrentTargetWidth(), 4);
    Device().EnsureRenderEncoder();
    Device().EndFrame();
    Device().PresentFrame();
    EXPECT_EQ(Device().GetCurrentTargetWidth(), 0) << "until new targets are set";
    EXPECT_EQ(GetMetalRenderPassState().state, kMetalPassEnded);
}

TEST_F(MetalPassTest, TheCompletionHandlerPublishesTheFrameToTheNextFrameStart)
{
    mtl::CommandBuffer* buffer = TakeCommandBufferMetal();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(GetCurrentCommandBuffer(), nullptr);
    // The handler is added before the commit, as Metal requires; one added later could miss the
    // completion.
    buffer->addCompletedHandler([](mtl::CommandBuffer*) { CompleteFrameMetal(7); });
    buffer->commit();
    // Completion handlers run on another thread, so without this wait the frame number could be
    // read before it is published.
    mtl::WaitForCompletions();
    EXPECT_EQ(GetCompletedFrameMetal(), 7);
    mtl::DrainAutoreleasePool();
}

// ---- Buffers ----

TEST_F(MetalDeviceTest, VertexStreamsOfStrideZeroHaveNoBufferAndEqualSizesReuseTheirs)
{
    VBO* vbo = Device().CreateVBO();
    auto* metal = static_cast<MetalVBO*>(vbo);
    // Two streams one after the other: 4 vertices of 12 bytes take bytes 0 to 47, and 4 of 8 bytes
    // take 48 to 79.
    std::vector<uint8_t> bytes(4 * 12 + 4 * 8, 1);
    VertexBufferData data;
    data.data = bytes.data();
    data.dataSize = int32_t(bytes.size());
    data.vertexCount = 4;
    data.streams[0] = {1, 0, 0, 12, 0};
    data.streams[1] = {8, 48, 0, 8, 0};
    vbo->UpdateVertexData(data);
    // Each stream's stride has a byte of its own, stream 0 in the lowest: 12 + 8 * 256 = 2060.
    EXPECT_EQ(metal->GetPackedStrides(), 12u | (8u << 8));
    mtl::Buffer* first = metal->GetVertexBuffer(0);
    ASSERT_NE(first, nullptr);
    // A stride of 0 marks the stream as absent, so its buffer is dropped and its byte in the
    // packed strides becomes 0, while stream 0 is not affected.
    data.streams[1].stride = 0;
    vbo->UpdateVertexData(data);
    EXPECT_EQ(metal->GetVertexBuffer(0), first) << "same size: the buffer is written in place";
    EXPECT_EQ(metal->GetVertexBuffer(1), nullptr);
    EXPECT_EQ(metal->GetPackedStrides(), 12u);
    data.vertexCount = 3;
    vbo->UpdateVertexData(data);
    EXPECT_NE(metal->GetVertexBuffer(0), nullptr);
    // 3 vertices of 12 bytes make 36 instead of 48; the differing length forces a new buffer.
    EXPECT_EQ(metal->GetVertexBuffer(0)->length(), 36u);
    // A stream whose bytes would lie past the data is not uploaded.
    data.streams[0].offset = 80;
    vbo->UpdateVertexData(data);
    EXPECT_EQ(metal->GetVertexBuffer(0), nullptr);
    Device().DeleteVBO(vbo);
}

TEST_F(MetalDeviceTest, FrameSlotsInFlightAreReplacedAndCompletedOnesReused)
{
    DynamicMetalVBO& dynamic = static_cast<DynamicMetalVBO&>(Device().GetDynamicVBO());
    // The slot is the frame number mod 3, so frames 1, 4 and 7 all land in slot 1.
    dynamic.SelectDynamicSlots(1);
    const mtl::Buffer* slot1 = dynamic.CurrentVertexSlot().buffer.get();
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(1, 4, 6, kDynamicTriangles, &vertices, &indices));
    dynamic.ReleaseChunk(4, 6);
    // Frame 4 uses slot 1 again while frame 1 is not completed: a new buffer.
    SetMetalCompletedFrame(0);
    dynamic.SelectDynamicSlots(4);
    ASSERT_TRUE(dynamic.GetChunk(1, 4, 6, kDynamicTriangles, &vertices, &indices));
    dynamic.ReleaseChunk(4, 6);
    EXPECT_NE(dynamic.CurrentVertexSlot().buffer.get(), slot1);
    const mtl::Buffer* slot4 = dynamic.CurrentVertexSlot().buffer.get();
    // Frame 7 after frame 4 completed: the same buffer, from offset 0.
    SetMetalCompletedFrame(4);
    dynamic.SelectDynamicSlots(7);
    EXPECT_EQ(dynamic.CurrentVertexSlot().offset, 0u);
    ASSERT_TRUE(dynamic.GetChunk(1, 4, 6, kDynamicTriangles, &vertices, &indices));
    EXPECT_EQ(dynamic.CurrentVertexSlot().buffer.get(), slot4);
    // The chunk was reserved with room for 6 indices but released with 0. The count at release
    // decides what is drawn, and a channel mask of 0 marks a chunk with nothing to draw.
    dynamic.ReleaseChunk(4, 0);
    EXPECT_EQ(dynamic.GetChannelMask(), 0u) << "triangles without indices draw nothing";
    ASSERT_TRUE(dynamic.GetChunk(1, 4, 0, kDynamicTriangleStrip, &vertices, &indices));
    dynamic.ReleaseChunk(4, 0);
    EXPECT_EQ(dynamic.GetChannelMask(), 1u) << "a strip draws without indices";
    // 17000 quads are more than the quad indices cover. 16380 quads use 65520 vertices, which
    // 16-bit indices can still address, and 16380 * 6 indices * 2 bytes give the 196560 bytes
    // checked below.
    ASSERT_TRUE(dynamic.GetChunk(1, 4 * 17000, 0, kDynamicQuads, &vertices, &indices));
    dynamic.ReleaseChunk(4 * 17000, 0);
    EXPECT_EQ(dynamic.ChunkQuadCount(), DynamicMetalVBO::kMaxQuads);
    EXPECT_EQ(dynamic.QuadIndexBuffer()->length(), 196560u);
}

TEST_F(MetalDeviceTest, ConstantBuffersRotateOverFourAndSharedIndicesAreCapped)
{
    MetalConstantBufferSet& set = Device().GetConstantBuffers();
    const mtl::Buffer* before = set.CurrentBuffer();
    for (int i = 0; i < 4; ++i)
        set.AdvanceConstantBuffer();
    // Four steps over four buffers come back to the starting index, and the buffer there is reused
    // rather than replaced.
    EXPECT_EQ(set.CurrentBuffer(), before);
    EXPECT_EQ(set.CurrentBuffer()->length(), MetalConstantBufferSet::kBufferBytes);
    set.ResetConstantBlocks();
    set.ReserveConstantBlock(1, 100);
    set.ReserveConstantBlock(2, 20);
    set.AlignConstantBlocks();
    // Stage blocks are packed in the order of reservation, so stage 2 starts right after the 100
    // bytes of stage 1. Just the total is rounded up: 100 + 20 = 120 becomes 128.
    EXPECT_EQ(set.BlockSize(), 128);
    EXPECT_EQ(set.StageOffset(2), 100);

    SelectSharedIndexSlot(1);
    uint32_t bytes = 0;
    // 100000 indices would need 200000 bytes; the request is cut to 64000 indices, or 128000
    // bytes, and still succeeds. A caller therefore has to take the room it got from the byte
    // count and not from a non-null pointer.
    ASSERT_NE(ReserveSharedIndices(100000, &bytes), nullptr);
    EXPECT_EQ(bytes, 128000u);
    EXPECT_GE(GetCurrentSharedIndexSlot()->buffer->length(), 131072u);
}

// ---- Textures ----

TEST_F(MetalDeviceTest, RGB24UploadsConvertToRGBA32Rows)
{
    const TextureID id = Device().CreateTextureID();
    const uint8_t rgb[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    // The 18 source bytes are 3 x 2 texels of 3 bytes without row padding. Each texel gains an
    // alpha of 255, which makes a row 12 bytes.
    Device().UploadTexture2D(id, kTexDim2D, rgb, sizeof(rgb), 3, 2, TextureFormat::RGB24, 1, 0, 0,
                             static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(0));
    auto* texture = static_cast<mtl::Texture*>(Device().GetNativeTexturePointer(id));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelFormat(), mtl::PixelFormatRGBA8Unorm);
    EXPECT_EQ(texture->levelRowBytes(0), 12u);
    std::vector<uint8_t> out(24);
    ASSERT_TRUE(texture->getBytes(out.data(), 12, mtl::MakeRegion(0, 0, 3, 2), 0));
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255, 13, 14, 15,
                                         255, 16, 17, 18, 255}));
    Device().DeleteTexture(id);
    EXPECT_EQ(Device().GetNativeTexturePointer(id), nullptr);
    Device().DeleteTexture(Device().CreateTextureID()); // never uploaded: nothing
}

TEST_F(MetalDeviceTest, UploadsSkipLevelsToFitAndStopAtTheDataEnd)
{
    struct Case
    {
        // The size limit is 4096. A chain that is too large loses its top level, and with it one
        // of its 14 levels; a single level has nothing smaller to fall back on and is replaced by
        // one texel. Skipping 3 levels of a 32-texel chain would start at 4, so it stops at 8 and
        // leaves 8, 4, 2 and 1. With a single level there is nothing to skip.
        const char* what;
        int width, height, mips, skip;
        TextureFormat format;
        uint32_t expectWidth, expectHeight, expectLevels;
    } cases[] = {
        {"too large: the top level goes", 4096, 8192, 14, 0, TextureFormat::Alpha8, 2048, 4096, 13},
        {"too large with one level: the texel", 4096, 8192, 1, 0, TextureFormat::Alpha8, 1, 1, 1},
        {"skip 3 on 32 stops at 8", 32, 32, 6, 3, TextureFormat::Alpha8, 8, 8, 4},
        {"skip beyond the chain", 16, 16, 1, 5, TextureFormat::Alpha8, 16, 16, 1},
    };
    // One buffer serves all cases: a full chain takes less than 4/3 of its top level, so twice the
    // largest top level at one byte per texel is enough.
    std::vector<uint8_t> data(4096u * 8192u * 2u, 7);
    for (const Case& c : cases)
    {
        const TextureID id = Device().CreateTextureID();
        Device().UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), c.width, c.height, c.format, c.mips,
                                 0, c.skip, static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(0));
        auto* texture = static_cast<mtl::Texture*>(Device().GetNativeTexturePointer(id));
        ASSERT_NE(texture, nullptr) << c.what;
        EXPECT_EQ(texture->width(), c.expectWidth) << c.what;
        EXPECT_EQ(texture->height(), c.expectHeight) << c.what;
        EXPECT_EQ(texture->mipmapLevelCount(), c.expectLevels) << c.what;
        if (c.expectWidth == 1)
        {
            uint8_t texel[4];
            ASSERT_TRUE(texture->getBytes(texel, 4, mtl::MakeRegion(0, 0, 1, 1), 0));
            // The ARGB32 bytes 255, 128, 128, 255 as RGBA.
            EXPECT_EQ(std::vector<uint8_t>(texel, texel + 4), (std::vector<uint8_t>{128, 128, 255, 255}));
        }
        Device().DeleteTexture(id);
    }
    // Data for the top level only: the levels after it are not read.
    const TextureID id = Device().CreateTextureID();
    std::vector<uint8_t> top(64, 9);
    Device().UploadTexture2D(id, kTexDim2D, top.data(), int(top.size()), 8, 8, TextureFormat::Alpha8, 4, 0, 0,
                             static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(0));
    auto* texture = static_cast<mtl::Texture*>(Device().GetNativeTexturePointer(id));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->storage(0, 0)[0], 9);
    // Level 1 exists in the texture but stays zero, since the 64 bytes of data end with level 0.
    EXPECT_EQ(texture->storage(1, 0)[0], 0);
    Device().DeleteTexture(id);
}

TEST_F(MetalDeviceTest, ABlockLevelShorterThanItsWholeBlocksIsPaddedNotOverread)
{
    // 8 x 7 in ETC2_RGBA8: the engine counts 56 bytes, the texture's two block rows hold 64.
    const TextureID id = Device().CreateTextureID();
    // Exactly the 56 bytes that are declared, so reading whole blocks from the source would run
    // past the end of the vector.
    std::vector<uint8_t> level(56, 0xAB);
    Device().UploadTexture2D(id, kTexDim2D, level.data(), int(level.size()), 8, 7, TextureFormat::ETC2_RGBA8, 1, 0, 0,
                             static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(0));
    auto* texture = static_cast<mtl::Texture*>(Device().GetNativeTexturePointer(id));
    ASSERT_NE(texture, nullptr);
    const std::vector<uint8_t>& stored = texture->storage(0, 0);
    ASSERT_EQ(stored.size(), 64u);
    EXPECT_EQ(std::count(stored.begin(), stored.begin() + 56, 0xAB), 56);
    // The four blocks take 16 bytes each, so the 8 zero bytes are the second half of the last
    // block.
    EXPECT_EQ(std::count(stored.begin() + 56, stored.end(), 0), 8);
    Device().DeleteTexture(id);
}

TEST_F(MetalDeviceTest, CubeMapsDropTheLevelsBelowTheFormatsSmallestAndPVRTCPassNoRowSize)
{
    const TextureID id = Device().CreateTextureID();
    // The size of one face with all ten levels. It is also the step from face to face, so it must
    // keep counting the levels the texture drops.
    const int faceBytes = int(CalculateMipMappedImageSize(512, 512, 33, 10));
    std::vector<uint8_t> data(size_t(faceBytes) * 6u, 3);
    Device().UploadTextureCube(id, data.data(), int(data.size()), faceBytes, 512, TextureFormat::PVRTC_RGBA4, 10, 0,
                               static_cast<TextureColorSpace>(0));
    auto* texture = static_cast<mtl::Texture*>(Device().GetNativeTexturePointer(id));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->textureType(), mtl::TextureTypeCube);
    // The levels kept are 512, 256, 128, 64, 32 and 16; those of 8, 4, 2 and 1 are left out.
    EXPECT_EQ(texture->mipmapLevelCount(), 6u);
    EXPECT_EQ(texture->pixelFormat(), mtl::PixelFormatPVRTC_RGBA_4BPP);
    EXPECT_EQ(texture->storage(5, 5)[0], 3) << "the last level of the last face was written";
    Device().DeleteTexture(id);
}

TEST_F(MetalDeviceTest, TheRecordPoolOpensABlockForThe256thRecord)
{
    MetalTextureRecordPool& pool = MetalTextureRecordPool::Get();
    const int blocks = pool.BlockCount();
    const int live = pool.LiveCount();
    std::vector<MetalTextureRecord*> records;
    // Fill whatever the open blocks have free, then one block more.
    const int free = blocks * MetalTextureRecordPool::kRecordsPerBlock - live;
    for (int i = 0; i < free + MetalTextureRecordPool::kRecordsPerBlock; ++i)
        records.push_back(pool.Allocate());
    EXPECT_EQ(pool.BlockCount(), blocks + 1);
    records.push_back(pool.Allocate());
    EXPECT_EQ(pool.BlockCount(), blocks + 2) << "the 256th record of a full block opens the next";
    // The record is released and handed out again, so it is live once and still listed once; the
    // loop below can release every entry exactly once.
    MetalTextureRecord* reused = records.back();
    pool.Release(reused);
    EXPECT_EQ(pool.Allocate(), reused) << "a released record is handed out again";
    for (MetalTextureRecord* record : records)
        pool.Release(record);
    EXPECT_EQ(pool.LiveCount(), live);
}
// Adds nothing to the base fixture; it gives the test a suite name of its own.
class MetalImageEffectLevelTest : public MetalDeviceTest
{
};

// The image-effect support level the device records is 2 (full), next to the texture level.
TEST_F(MetalImageEffectLevelTest, TheImageEffectLevelIsTwo)
{
    EXPECT_EQ(GetGraphicsCaps().npotRenderTextureSupport, 2);
    EXPECT_EQ(GetGraphicsCaps().npotTextureSupport, 2);
}

class MetalDeviceMemoryTest : public MetalDeviceTest
{
};

// The device object is memory of the graphics-device label, given back when it is deleted.
TEST_F(MetalDeviceMemoryTest, TheDeviceObjectLivesUnderTheGraphicsDeviceLabel)
{
    // The device must stop being the current one before it is deleted, and m_Device is nulled so
    // that the fixture keeps no pointer to the freed object.
    SetCurrentGfxDevice(nullptr);
    delete m_Device;
    m_Device = nullptr;
    // The labels have allocators of their own once the engine's start-up made them.
    AllocationManager& memory = GetAllocationManager();
    // Remembers whether this test has to start the allocators itself, so that it takes down just
    // what it set up.
    const bool startUp = !AllocationManager::IsReady();
    if (startUp)
        memory.PrepareThread();
    // A guard object, because the skip and the fatal assertion below both return early; its
    // destructor releases the thread on those paths too.
    struct EndStartUp
    {
        bool active;
        ~EndStartUp()
        {
            if (active)
                GetAllocationManager().ReleaseThread();
        }
    } end{startUp};
    BaseAllocator* deviceHeap = memory.AllocatorForLabel(kMemGfxDevice);
    // Readiness is asked again after PrepareThread. Without a heap separate from the new/delete
    // one, ownership would say nothing about the label, so the test is skipped.
    if (!AllocationManager::IsReady() || !deviceHeap || deviceHeap == memory.AllocatorForLabel(kMemNewDelete))
        GTEST_SKIP() << "the allocators were set up and taken down before in this process";
    // A new device is needed, since the fixture's was created before the allocators were prepared
    // here. It is deleted before the guard goes out of scope, while its heap still exists.
    GfxDevice* device = CreateRealGfxDevice(kGfxRendererMetal);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(memory.FindOwningAllocator(device), deviceHeap);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(device) % 16u, 0u);
    const size_t before = deviceHeap->GetAllocatedBytes();
    delete device;
    // At least the size of the object, as the destructor may free further memory of the same
    // label.
    EXPECT_GE(before - deviceHeap->GetAllocatedBytes(), sizeof(GfxDeviceMetal));
}
class MetalAnisotropyCapTest : public MetalDeviceTest
{
};

TEST_F(MetalAnisotropyCapTest, CreationRecordsAnisotropicFilteringAsAvailable)
{
    // Fatal because the capabilities are global: without a device the values checked below would
    // not come from a creation at all.
    ASSERT_NE(m_Device, nullptr);
    EXPECT_TRUE(GetGraphicsCaps().hasAnisoFilter);
    EXPECT_EQ(GetGraphicsCaps().maxAnisotropy, 16);
}
} // namespace
