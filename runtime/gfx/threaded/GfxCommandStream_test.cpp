// The command stream's format: each command written through the writer and replayed
// by the worker on a device that keeps its arguments gives the same operation with
// the same values, and the reader ends exactly where the writer did.
#include "runtime/core/threads/ThreadedRingBuffer.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/programs/TextureStage.h"
#include "runtime/gfx/threaded/GfxDeviceWorker.h"
#include "runtime/gfx/threaded/GfxStreamTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using gfx_stream_test::Arg;
using gfx_stream_test::ArgumentLogDevice;
using gfx_stream_test::Floats;

namespace
{
// Handed to the worker as the creator of its real device. The int argument is ignored. The fixture
// relies on the concrete type returned here when it casts the result of Startup.
GfxDevice* MakeArgumentLogDevice(int)
{
    return new ArgumentLogDevice();
}

// A concrete skinning record for the GPU-skinning commands, which carry its address. The updates
// do nothing, so a replay that is passed null vertices or a null buffer still has nothing to
// touch.
struct TestSkinningInfo final : GPUSkinningInfo
{
    void UpdateSourceData(const void*, const BoneInfluence*, bool) override {}
    void UpdateSourceBones(int, const float[][16]) override {}
    void SkinToDestination(bool) override {}
};

// A ring, a writer on it and a worker without a thread over a device that keeps its
// arguments. Commands that wait for the worker replay at once on this thread.
struct StreamFixture
{
    // Builds the whole pipe on the calling thread: ring, writer, worker, then the device that
    // Startup returns. The default size is 64 KiB. The reply callback keeps `this`, so a fixture
    // must stay where it was constructed and must not be copied or moved.
    explicit StreamFixture(uint32_t size = 1u << 16)
    {
        ring.Create(ThreadedRingBuffer::kModeRing, size);
        writer.SetStream(&ring, false);
        worker = std::make_unique<GfxDeviceWorker>(4, &ring);
        // Has to come before Startup: the cast on the next line is valid only because Startup
        // obtains the device from this creator.
        worker->SetRealDeviceCreator(&MakeArgumentLogDevice);
        device = static_cast<ArgumentLogDevice*>(worker->Startup(11, 0, 0));
        // With no worker thread, a command that waits for an answer would never get one. The
        // writer calls this instead, and it replays from the ring before collecting the reply. It
        // makes a single RunCommand call, so earlier commands must already be drained; otherwise
        // the oldest of them would run in place of the one being waited for.
        writer.SetWaitForReply(
            [](void* self) {
                auto& fixture = *static_cast<StreamFixture*>(self);
                fixture.worker->RunCommand(fixture.ring);
                fixture.worker->WaitForReply();
            },
            this);
    }
    // The worker was given the address of the ring, so it is destroyed here, before the
    // destruction of any member begins.
    ~StreamFixture() { worker.reset(); }

    uint32_t ReadPosition() { return ring.GetReader().position; }
    // Where the next command's id goes.
    uint32_t NextCommand() { return (ring.GetWriter().position + 3u) & ~3u; }
    uint32_t WritePosition() { return ring.GetWriter().position; }
    // Reads straight from the storage without wrapping, so the offset must lie inside the ring and
    // its bytes must not have been overwritten. Replaying does not erase them, which lets a word
    // be checked after its command has run. The memcpy avoids any demand on the alignment of the
    // address.
    uint32_t WordAt(uint32_t offset)
    {
        uint32_t word;
        std::memcpy(&word, ring.GetStorage() + offset, 4);
        return word;
    }
    // Replays until the reader has taken everything written.
    void Drain()
    {
        // The loop below runs up to the write position, published or not, so everything must be
        // made visible to the reader first.
        writer.Publish();
        // The comparison is for equality, so the loop ends only when the worker has consumed
        // exactly the bytes that were written. A command read with the wrong size would leave the
        // two positions apart, which makes this loop part of the format check.
        while (ReadPosition() != WritePosition())
            worker->RunCommand(ring);
    }

    // Declared first and so destroyed last: the writer and the worker both hold its address.
    ThreadedRingBuffer ring;
    GfxCommandWriter writer;
    std::unique_ptr<GfxDeviceWorker> worker;
    ArgumentLogDevice* device = nullptr;
};

// Sixteen different values, so that a swapped, shifted or transposed element changes the logged
// text. Slices of four also serve as distinct colour vectors.
const float kMatrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Four different values that binary floats hold exactly, so they print as short decimals and
// compare as text.
const float kColor[4] = {0.25f, 0.5f, 0.75f, 1.0f};
std::string M()
{
    return Floats(kMatrix, 16);
}
std::string C()
{
    return Floats(kColor, 4);
}
} // namespace

// Table-driven: each row writes one command, and the loop at the end replays it and compares the
// device's log line with the expected text. The order of the rows matters. Rows that create an
// object fill the cells that later rows read, and the combiner set is deleted in the last row
// because the worker frees it then.
TEST(GfxCommandStream, EveryCommandReplaysAsTheOperationWithItsValues)
{
    StreamFixture f;
    ArgumentLogDevice& d = *f.device;
    GfxCommandWriter& w = f.writer;

    // The four state objects begin with a null real state. Replaying the create rows stores the
    // device's answers in them, and the set rows further down expect those same answers to reach
    // the device.
    ClientDeviceBlendState blend;
    blend.sourceState.srcBlend = kBlendSrcAlpha;
    ClientDeviceDepthState depth;
    depth.sourceState.depthFunc = kFuncLEqual;
    ClientDeviceStencilState stencil;
    stencil.sourceState.stencilEnable = 1;
    ClientDeviceRasterState raster;
    raster.sourceState.cullMode = kCullFront;
    ShaderLang::TextureStage stages[2];
    // Made by the client's own function, not on the stack, because the worker destroys the set
    // after the delete command in the last row.
    ClientDeviceTextureCombiners* combiners = CreateClientTextureCombiners(2, stages);
    int combinerObject = 0;
    // Only the address matters: it is a recognisable handle for the device to return, and the
    // create row checks that it arrived in the client's object.
    d.combinersAnswer.object = &combinerObject;
    TextureBinding bindings[2];
    // The expected text dumps a whole binding byte by byte, so padding and unset fields need a
    // known value as well.
    std::memset(static_cast<void*>(bindings), 0, sizeof(bindings));
    bindings[0].textureID = 41;
    // Two colours of four floats, matching the set's count of 2, because the writer takes as many
    // bindings and colours as the set has stages. The expected line shows the first of each.
    const float combinerColors[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    MaterialPropertyBlock block;
    // The entries share one value array. The first takes four floats from offset 0 and is logged
    // as 7:1x4@0; the second takes one float from offset 4 and is logged as 9:1x1@4. Together they
    // cover the five values pushed below.
    block.properties.PushBack(PropertyBlockEntry{7, 1, 4, 0, 1, 0});
    block.properties.PushBack(PropertyBlockEntry{9, 1, 1, 0, 1, 4});
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f})
        block.values.PushBack(v);
    // Colour, range and type are set and the rest keeps its defaults, so the [0 0 1 0] in the
    // expected line is the default vector travelling along with them.
    GfxVertexLight light;
    light.color[0] = 0.5f;
    light.range = 10.0f;
    light.type = 1;
    GfxFogParams fog;
    fog.mode = 2;
    fog.start = 1.0f;
    fog.end = 9.0f;
    fog.density = 0.25f;
    std::memcpy(fog.color, kColor, 16);
    VertexChannelMap channels;
    channels.Bind(kShaderChannelNormal, 0);
    const uint16_t indices[3] = {0, 1, 2};
    // Count and flags differ so that the log can tell them apart: the static batch row expects the
    // index address, 3, 5, and then its own arguments 3 and 4. Batching commands carry the address
    // of the indices and no copy, so the array must live until the replay.
    IndexBufferData indexData;
    indexData.indices = indices;
    indexData.count = 3;
    indexData.flags = 5;
    // Allocated with new because the worker deletes the cell after the delete command. It is
    // created and drained ahead of the table so that the rows can name the real buffer in their
    // expected text.
    RealVBOCell* cell = new RealVBOCell(nullptr);
    w.CreateVBO(cell);
    f.Drain();
    ASSERT_NE(*cell, nullptr);
    auto* vbo = static_cast<gfx_test::RecordingVBO*>(cell->real);
    // Only the vertex count is set here. The dynamic batch row works on a copy that adds the data
    // pointer and size, and expects 12 bytes, 3 vertices, then the range 4 and 5.
    VertexBufferData vertexData;
    vertexData.vertexCount = 3;
    const uint8_t vertexBytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    auto* proxy = new ClientDeviceRenderSurface();
    auto* depthProxy = new ClientDeviceRenderSurface();
    // Its real surface stays null, which the worker has to turn into the device's back buffer.
    ClientDeviceRenderSurface neverCreated;
    // One int lends its address to several opaque types. The expected texts compare these pointers
    // by address, so no real sprite, subprogram or parameter list is needed.
    int spriteObject = 0;
    auto* sprite = reinterpret_cast<const SpriteRenderData*>(&spriteObject);
    auto* subprogram = reinterpret_cast<ShaderLang::CompiledSubProgram*>(&spriteObject);
    int programObject = 0;
    auto* program = reinterpret_cast<GpuProgram*>(&programObject);
    GpuProgramVariants variants;
    const std::string source = "shader text";
    CreateGpuProgramOutput programOutput;
    TestSkinningInfo info;
    FramePresentInfo presentInfo;
    presentInfo.frameIndex = 9;
    presentInfo.presentTime = 1.5;
    // Bytes with an easily recognised hex form: the compute buffer row expects abcdef. The address
    // also serves as the skin pointer of the source data row.
    const uint8_t code[3] = {0xAB, 0xCD, 0xEF};
    uint8_t pixels[4] = {};
    int imageObject = 0;
    auto& image = *reinterpret_cast<PixelImageRef*>(&imageObject);
    // The first pose stays zero and the second is the test matrix. The expected line shows the
    // second one, so the row passes only if the worker finds it 64 bytes after the first.
    float poses[2][16] = {};
    std::memcpy(poses[1], kMatrix, 64);

    // The command id expected at the start of the bytes, the call that writes it, and the text to
    // expect. The text is a function because it is built after the replay: several rows first
    // check that the worker stored an answer in a client object, and give a text that cannot match
    // when it did not.
    struct Row
    {
        GfxCommand id;
        std::function<void()> write;
        std::function<std::string()> expected;
    };
    const std::vector<Row> rows = {
        {kGfxCmd_InvalidateState, [&] { w.InvalidateState(); }, [] { return "InvalidateState"; }},
        {kGfxCmd_SetDeviceOption, [&] { w.SetDeviceOption(7); }, [] { return "SetDeviceOption 7"; }},
        {kGfxCmd_Clear, [&] { w.Clear(7, kColor, 0.5f, 3); }, [] { return "Clear 7 " + C() + " 0.5 3"; }},
        {kGfxCmd_SetUserBackfaceMode, [&] { w.SetUserBackfaceMode(true); },
         [] { return "SetUserBackfaceMode true"; }},
        {kGfxCmd_SetInvertProjectionMatrix, [&] { w.SetInvertProjectionMatrix(true); },
         [] { return "SetInvertProjectionMatrix true"; }},
        {kGfxCmd_CreateBlendState, [&] { w.CreateBlendState(&blend); },
         [&] { return blend.realState == &d.blendAnswer ? "CreateBlendState 5 0" : "not stored"; }},
        {kGfxCmd_CreateDepthState, [&] { w.CreateDepthState(&depth); },
         [&] { return depth.realState == &d.depthAnswer ? "CreateDepthState 1 4" : "not stored"; }},
        {kGfxCmd_CreateStencilState, [&] { w.CreateStencilState(&stencil); },
         [&] { return stencil.realState == &d.stencilAnswer ? "CreateStencilState 1" : "not stored"; }},
        {kGfxCmd_CreateRasterState, [&] { w.CreateRasterState(&raster); },
         [&] { return raster.realState == &d.rasterAnswer ? "CreateRasterState 1" : "not stored"; }},
        {kGfxCmd_SetBlendState, [&] { w.SetBlendState(&blend, 0.5f); },
         [&] { return "SetBlendState " + Arg(&d.blendAnswer) + " 0.5"; }},
        {kGfxCmd_SetDepthState, [&] { w.SetDepthState(&depth); },
         [&] { return "SetDepthState " + Arg(&d.depthAnswer); }},
        {kGfxCmd_SetStencilState, [&] { w.SetStencilState(&stencil, 6); },
         [&] { return "SetStencilState " + Arg(&d.stencilAnswer) + " 6"; }},
        {kGfxCmd_SetRasterState, [&] { w.SetRasterState(&raster); },
         [&] { return "SetRasterState " + Arg(&d.rasterAnswer); }},
        {kGfxCmd_SetSRGBWrite, [&] { w.SetSRGBWrite(true); }, [] { return "SetSRGBWrite true"; }},
        {kGfxCmd_SetWireframe, [&] { w.SetWireframe(true); }, [] { return "SetWireframe true"; }},
        {kGfxCmd_SetWorldMatrix, [&] { w.SetWorldMatrix(kMatrix); }, [] { return "SetWorldMatrix " + M(); }},
        {kGfxCmd_SetViewMatrix, [&] { w.SetViewMatrix(kMatrix); }, [] { return "SetViewMatrix " + M(); }},
        {kGfxCmd_SetProjectionMatrix, [&] { w.SetProjectionMatrix(kMatrix); },
         [] { return "SetProjectionMatrix " + M(); }},
        {kGfxCmd_SetBuiltinScale, [&] { w.SetBuiltinScale(2.5f); }, [] { return "SetBuiltinScale 2.5"; }},
        {kGfxCmd_SetNormalizationBackface, [&] { w.SetNormalizationBackface(2, true); },
         [] { return "SetNormalizationBackface 2 true"; }},
        {kGfxCmd_SetFFLighting, [&] { w.SetFFLighting(true, true, 3); }, [] { return "SetFFLighting true true 3"; }},
        {kGfxCmd_SetFFLighting, [&] { w.SetFFLighting(false, true, 1); },
         [] { return "SetFFLighting false true 1"; }},
        {kGfxCmd_SetMaterial, [&] { w.SetMaterial(kColor, kMatrix, kMatrix + 4, kMatrix + 8, 8.0f); },
         [] {
             return "SetMaterial " + C() + " " + Floats(kMatrix, 4) + " " + Floats(kMatrix + 4, 4) + " " +
                    Floats(kMatrix + 8, 4) + " 8";
         }},
        {kGfxCmd_SetColor, [&] { w.SetColor(kColor); }, [] { return "SetColor " + C(); }},
        {kGfxCmd_SetViewport, [&] { w.SetViewport(1, 2, 3, 4); }, [] { return "SetViewport 1 2 3 4"; }},
        {kGfxCmd_SetScissorRect, [&] { w.SetScissorRect(5, 6, 7, 8); }, [] { return "SetScissorRect 5 6 7 8"; }},
        {kGfxCmd_DisableScissor, [&] { w.DisableScissor(); }, [] { return "DisableScissor"; }},
        {kGfxCmd_CreateTextureCombiners, [&] { w.CreateTextureCombiners(combiners, 2, true, false); },
         [&] {
             return combiners->realHandle.object == &combinerObject
                        ? "CreateTextureCombiners 2 " + Arg(combiners->stages) + " null true false"
                        : std::string("not stored");
         }},
        {kGfxCmd_SetTextureCombiners, [&] { w.SetTextureCombiners(combiners, bindings, combinerColors); },
         [&] {
             return "SetTexturesThreadable " + Arg(static_cast<void*>(&combinerObject)) + " " +
                    gfx_stream_test::Bytes(&bindings[0], sizeof(TextureBinding)) + " [1 2 3 4]";
         }},
        {kGfxCmd_SetTexture, [&] { w.SetTexture(kShaderFragment, 1, 2, 33, TextureDimension(2), 0.5f); },
         [] { return "SetTexture 2 1 2 33 2 0.5"; }},
        {kGfxCmd_SetTextureParams,
         [&] { w.SetTextureParams(33, TextureDimension(2), FilterMode(1), TextureWrapMode(1), 4, true, TextureColorSpace(1)); },
         [] { return "SetTextureParams 33 2 1 1 4 true 1"; }},
        {kGfxCmd_SetTextureTransform, [&] { w.SetTextureTransform(1, TextureDimension(2), TexGenMode(3), true, kMatrix); },
         [] { return "SetTextureTransform 1 2 3 true " + M(); }},
        {kGfxCmd_SetTextureName, [&] { w.SetTextureName(33, "grass"); }, [] { return "SetTextureName 33 'grass'"; }},
        {kGfxCmd_SetMaterialProperties, [&] { w.SetMaterialProperties(block); },
         [] { return "SetMaterialProperties 7:1x4@0,9:1x1@4, [1 2 3 4 5]"; }},
        {kGfxCmd_SetShaders,
         [&] {
             // Slots 0 and 2 are filled and the others are empty. The sizes 3 and 5 are not
             // multiples of 4, which exercises the value buffers that are packed without
             // alignment. All the arrays are local to this lambda and gone before the drain, so
             // the values have to be copied into the stream.
             GpuProgram* programs[kShaderTypeCount] = {program, nullptr, program, nullptr, nullptr, nullptr};
             const GpuProgramParamList* params[kShaderTypeCount] = {};
             params[2] = reinterpret_cast<const GpuProgramParamList*>(&spriteObject);
             const uint32_t sizes[kShaderTypeCount] = {3, 0, 5, 0, 0, 0};
             const uint8_t first[3] = {1, 2, 3};
             const uint8_t second[5] = {9, 8, 7, 6, 5};
             const uint8_t* values[kShaderTypeCount] = {first, nullptr, second, nullptr, nullptr, nullptr};
             w.SetShaders(programs, params, sizes, values);
         },
         [&] {
             // An empty slot must come back as three nulls. One follows slot 0 and three follow
             // slot 2, giving six slots in all. For slot 2 the log line shows the first three of
             // its five bytes.
             const std::string none = "null/null/null,";
             return "SetShadersThreadable " + Arg(program) + "/null/010203," + none + Arg(program) + "/" +
                    Arg(static_cast<void*>(&spriteObject)) + "/090807," + none + none + none;
         }},
        {kGfxCmd_CreateGpuProgram,
         [&] {
             // Set before the call because the command is synchronous: the replay happens inside
             // CreateGpuProgram, which returns this answer.
             d.programAnswer = program;
             EXPECT_EQ(w.CreateGpuProgram(&f.ring, source, programOutput), program);
         },
         [&] { return "CreateGpuProgram shader text " + Arg(&programOutput); }},
        {kGfxCmd_CreateProgramForFogMode, [&] { w.CreateProgramForFogMode(&f.ring, &variants, 2); },
         [&] { return "CreateProgramForFogMode " + Arg(&variants) + " 2"; }},
        {kGfxCmd_DestroySubProgram, [&] { w.DestroySubProgram(subprogram); },
         [&] { return "DestroySubProgram " + Arg(subprogram); }},
        {kGfxCmd_RegisterConstantBuffer, [&] { w.RegisterConstantBuffer(5, 64); },
         [] { return "RegisterConstantBuffer 5 64"; }},
        {kGfxCmd_DisableLights, [&] { w.DisableLights(3); }, [] { return "DisableLights 3"; }},
        {kGfxCmd_SetLight, [&] { w.SetLight(2, light); },
         [] { return "SetLight 2 [0 0 1 0] [0.5 0 0 0] 10 1"; }},
        {kGfxCmd_SetAmbient, [&] { w.SetAmbient(kColor); }, [] { return "SetAmbient " + C(); }},
        {kGfxCmd_EnableFog, [&] { w.EnableFog(fog); }, [] { return "EnableFog 2 " + C() + " 1 9 0.25"; }},
        {kGfxCmd_DisableFog, [&] { w.DisableFog(); }, [] { return "DisableFog"; }},
        {kGfxCmd_BeginStaticBatching, [&] { w.BeginStaticBatching(channels, kPrimitiveTriangles); },
         [&] { return "BeginStaticBatching " + Arg(channels.GetSourceMask()) + " " + Arg(kPrimitiveTriangles); }},
        {kGfxCmd_StaticBatchMesh, [&] { w.StaticBatchMesh(1, 2, indexData, 3, 4); },
         [&] { return "StaticBatchMesh 1 2 " + Arg(indices) + " 3 5 3 4"; }},
        {kGfxCmd_EndStaticBatching, [&] { w.EndStaticBatching(cell, kMatrix, 1, 7); },
         [&] { return "EndStaticBatching " + Arg(static_cast<VBO*>(vbo)) + " " + M() + " 1 7"; }},
        {kGfxCmd_BeginDynamicBatching, [&] { w.BeginDynamicBatching(channels, 3, 100, 200, kPrimitiveLines); },
         [&] {
             return "BeginDynamicBatching " + Arg(channels.GetSourceMask()) + " 3 100 200 " + Arg(kPrimitiveLines);
         }},
        {kGfxCmd_DynamicBatchMesh,
         [&] {
             VertexBufferData batch = vertexData;
             batch.data = vertexBytes;
             batch.dataSize = 12;
             w.DynamicBatchMesh(kMatrix, batch, 4, 5, indexData, 6, 7);
         },
         [&] { return "DynamicBatchMesh " + M() + " " + Arg(vertexBytes) + " 12 3 4 5 " + Arg(indices) + " 3 6 7"; }},
        {kGfxCmd_DynamicBatchSprite, [&] { w.DynamicBatchSprite(kMatrix, sprite, 4, indices, 3, 0xFF00FF00u); },
         [&] {
             return "DynamicBatchSprite " + M() + " " + Arg(sprite) + " 4 " + Arg(indices) + " 3 " +
                    Arg(0xFF00FF00u);
         }},
        {kGfxCmd_EndDynamicBatching, [&] { w.EndDynamicBatching(2); }, [] { return "EndDynamicBatching 2"; }},
        {kGfxCmd_AddBatchingStats, [&] { w.AddBatchingStats(1, 2, 3); }, [] { return "AddBatchingStats 1 2 3"; }},
        {kGfxCmd_CreateRenderColorSurface,
         [&] { w.CreateRenderColorSurface(proxy, 40, 64, 32, 1, 24, TextureDimension(2), RenderTextureFormat(0), 1); },
         [&] {
             return proxy->realSurface == &d.surfaceAnswer ? "CreateRenderColorSurface 40 64 32 1 24 2 0 1"
                                                           : "not stored";
         }},
        {kGfxCmd_CreateRenderDepthSurface,
         [&] { w.CreateRenderDepthSurface(depthProxy, 41, 64, 32, 1, TextureDimension(2), DepthBufferFormat(2), 3); },
         [&] {
             return depthProxy->realSurface == &d.surfaceAnswer ? "CreateRenderDepthSurface 41 64 32 1 2 2 3"
                                                                : "not stored";
         }},
        {kGfxCmd_DiscardContents, [&] { w.DiscardContents(proxy); },
         [&] { return "DiscardContents " + Arg(&d.surfaceAnswer); }},
        {kGfxCmd_SetRenderTargets,
         [&] {
             // An absent entry and a surface never created both stand for the back buffer.
             RenderTargetSetup targets;
             // Slot 0 is left null and slot 1 has no real surface, so the expected line names the
             // back colour buffer twice. The absent depth becomes the back depth buffer.
             targets.colors[1] = &neverCreated;
             targets.count = 2;
             targets.mipLevel = 1;
             targets.face = 3;
             w.SetRenderTargets(targets);
         },
         [&] {
             return "SetRenderTargets 2 " + Arg(d.BackColor()) + " " + Arg(d.BackColor()) + " " +
                    Arg(d.BackDepth()) + " 1 3";
         }},
        {kGfxCmd_SetRenderTargetsWithFlags,
         [&] {
             RenderTargetSetup targets;
             targets.colors[0] = proxy;
             targets.depth = depthProxy;
             targets.count = 1;
             w.SetRenderTargetsWithFlags(targets, 0x10);
         },
         [&] { return "SetRenderTargetsWithFlags 1 " + Arg(&d.surfaceAnswer) + " " + Arg(&d.surfaceAnswer) + " 0 0 16"; }},
        {kGfxCmd_ResolveColorSurface, [&] { w.ResolveColorSurface(proxy, depthProxy); },
         [&] { return "ResolveColorSurface " + Arg(&d.surfaceAnswer) + " " + Arg(&d.surfaceAnswer); }},
        {kGfxCmd_ResolveDepthIntoTexture, [&] { w.ResolveDepthIntoTexture(nullptr, depthProxy); },
         [&] { return "ResolveDepthIntoTexture null " + Arg(&d.surfaceAnswer); }},
        {kGfxCmd_SetSurfaceHint, [&] { w.SetSurfaceHint(proxy, 4, 5); },
         [&] { return "SetSurfaceHint " + Arg(&d.surfaceAnswer) + " 4 5"; }},
        {kGfxCmd_GrabIntoRenderTexture, [&] { w.GrabIntoRenderTexture(proxy, nullptr, 1, 2, 3, 4); },
         [&] { return "GrabIntoRenderTexture " + Arg(&d.surfaceAnswer) + " null 1 2 3 4"; }},
        {kGfxCmd_DestroyRenderSurface,
         [&] {
             auto* doomed = new ClientDeviceRenderSurface();
             doomed->realSurface = &d.surfaceAnswer;
             w.DestroyRenderSurface(doomed);
         },
         [&] { return "DestroyRenderSurface " + Arg(&d.surfaceAnswer); }},
        {kGfxCmd_UploadTexture2D,
         [&] {
             w.UploadTexture2D(50, TextureDimension(2), vertexBytes, 12, 2, 1, TextureFormat(4), 1, 2, 0,
                               TextureUsageMode(0), TextureColorSpace(1));
         },
         [] { return "UploadTexture2D 50 2 12 2 1 4 1 2 0 0 1"; }},
        {kGfxCmd_UploadTextureSubData2D,
         [&] { w.UploadTextureSubData2D(50, vertexBytes, 8, 1, 2, 3, 1, 2, TextureFormat(4), TextureColorSpace(0)); },
         [] { return "UploadTextureSubData2D 50 8 1 2 3 1 2 4 0"; }},
        {kGfxCmd_UploadTextureCube,
         [&] { w.UploadTextureCube(51, vertexBytes, 12, 2, 1, TextureFormat(4), 1, 0, TextureColorSpace(0)); },
         [] { return "UploadTextureCube 51 12 2 1 4 1 0 0"; }},
        {kGfxCmd_UploadTexture3D, [&] { w.UploadTexture3D(52, vertexBytes, 12, 1, 1, 3, TextureFormat(4), 1, 0); },
         [] { return "UploadTexture3D 52 12 1 1 3 4 1 0"; }},
        {kGfxCmd_DeleteTexture, [&] { w.DeleteTexture(50); }, [] { return "DeleteTexture 50"; }},
        {kGfxCmd_QueryDeviceIntPair,
         [&] {
             // The reply is preset to (1, 1) by the writer, so receiving (3, 30) shows that the
             // device's answer was stored before the call returned.
             const std::pair<int, int> answer = w.QueryDeviceIntPair(1, 2, 3, 4, 5, 6);
             EXPECT_EQ(answer, std::make_pair(3, 30));
         },
         [] { return "QueryDeviceIntPair 1 2 3 4 5 6"; }},
        {kGfxCmd_UploadDataBlock, [&] { w.UploadDataBlock(1, 2, 3, 4, vertexBytes, 3, 5); },
         [] { return "UploadDataBlock 1 2 3 4 010203 3 5"; }},
        {kGfxCmd_UploadDataBlock, [&] { w.UploadDataBlock(1, 2, 3, 4, nullptr, 3, 5); },
         [] { return "UploadDataBlock 1 2 3 4 null 0 5"; }},
        {kGfxCmd_BeginFrame, [&] { w.BeginFrame(); }, [] { return "BeginFrame"; }},
        {kGfxCmd_EndFrame, [&] { w.EndFrame(); }, [] { return "EndFrame"; }},
        {kGfxCmd_PresentFrame, [&] { w.PresentFrame(false, 5, nullptr); },
         [&] { return f.worker->GetPresentedFrame() == 5 ? "PresentFrame" : "counter not stored"; }},
        {kGfxCmd_PresentFrame, [&] { w.PresentFrame(false, 6, &presentInfo); },
         [] { return "PresentFrameWithInfo 9 1.5"; }},
        {kGfxCmd_FinishRendering, [&] { w.FinishRendering(); }, [] { return "FinishRendering"; }},
        {kGfxCmd_AcquireThreadOwnership, [&] { w.AcquireThreadOwnership(); },
         [&] { return f.worker->OwnsContext() ? "still owned" : "ReleaseThreadOwnership"; }},
        {kGfxCmd_ReleaseThreadOwnership, [&] { w.ReleaseThreadOwnership(); },
         [&] { return f.worker->OwnsContext() ? "AcquireThreadOwnership" : "not owned"; }},
        {kGfxCmd_ImmediateVertex, [&] { w.ImmediateVertex(1, 2, 3); }, [] { return "ImmediateVertex 1 2 3"; }},
        {kGfxCmd_ImmediateNormal, [&] { w.ImmediateNormal(4, 5, 6); }, [] { return "ImmediateNormal 4 5 6"; }},
        {kGfxCmd_ImmediateColor, [&] { w.ImmediateColor(1, 0.5f, 0.25f, 0); },
         [] { return "ImmediateColor 1 0.5 0.25 0"; }},
        {kGfxCmd_ImmediateTexCoordAll, [&] { w.ImmediateTexCoordAll(7, 8, 9); },
         [] { return "ImmediateTexCoordAll 7 8 9"; }},
        {kGfxCmd_ImmediateTexCoord, [&] { w.ImmediateTexCoord(2, 7, 8, 9); },
         [] { return "ImmediateTexCoord 2 7 8 9"; }},
        {kGfxCmd_ImmediateBegin, [&] { w.ImmediateBegin(kPrimitiveQuads); },
         [] { return "ImmediateBegin " + Arg(kPrimitiveQuads); }},
        {kGfxCmd_ImmediateEnd, [&] { w.ImmediateEnd(); }, [] { return "ImmediateEnd"; }},
        {kGfxCmd_ReadPixels, [&] { EXPECT_TRUE(w.ReadPixels(1, 2, 3, 4, pixels)); },
         [&] { return pixels[0] == 0x5A ? "ReadPixels 1 2 3 4 " + Arg(static_cast<void*>(pixels)) : "no pixels"; }},
        {kGfxCmd_ReadbackImage, [&] { EXPECT_TRUE(w.ReadbackImage(image, 1, 2, 3, 4, 5, 6)); },
         [&] { return "ReadbackImage " + Arg(static_cast<void*>(&image)) + " 1 2 3 4 5 6"; }},
        {kGfxCmd_SetReservedIntSync, [&] { w.SetReservedIntSync(8); }, [] { return "SetReservedIntSync 8"; }},
        {kGfxCmd_ResetFrameStats, [&] { w.ResetFrameStats(); }, [] { return "ResetFrameStats"; }},
        {kGfxCmd_SaveStats, [&] { w.SaveStats(); }, [] { return "SaveStats"; }},
        {kGfxCmd_RestoreStats, [&] { w.RestoreStats(); }, [] { return "RestoreStats"; }},
        {kGfxCmd_InvokePluginRenderEvent, [&] { w.InvokePluginRenderEvent(12); },
         [] { return "InvokePluginRenderEvent 12"; }},
        {kGfxCmd_SetStereoTarget, [&] { w.SetStereoTarget(1); }, [] { return "SetStereoTarget 1"; }},
        {kGfxCmd_AfterCameraRendered, [&] { w.AfterCameraRendered(3); }, [] { return "AfterCameraRendered 3"; }},
        {kGfxCmd_SetComputeBufferData, [&] { w.SetComputeBufferData(3, code, 3); },
         [] { return "SetComputeBufferData 3 abcdef 3"; }},
        {kGfxCmd_GetComputeBufferData, [&] { w.GetComputeBufferData(3, pixels, 4); },
         [&] { return "GetComputeBufferData 3 " + Arg(static_cast<void*>(pixels)) + " 4"; }},
        {kGfxCmd_CopyComputeBufferCount, [&] { w.CopyComputeBufferCount(1, 2, 3); },
         [] { return "CopyComputeBufferCount 1 2 3"; }},
        {kGfxCmd_SetRandomWriteTargetTexture, [&] { w.SetRandomWriteTargetTexture(1, 50); },
         [] { return "SetRandomWriteTargetTexture 1 50"; }},
        {kGfxCmd_SetRandomWriteTargetBuffer, [&] { w.SetRandomWriteTargetBuffer(2, 7); },
         [] { return "SetRandomWriteTargetBuffer 2 7"; }},
        {kGfxCmd_ClearRandomWriteTargets, [&] { w.ClearRandomWriteTargets(); },
         [] { return "ClearRandomWriteTargets"; }},
        {kGfxCmd_CreateComputeBuffer, [&] { w.CreateComputeBuffer(4, 10, 16, 2); },
         [] { return "CreateComputeBuffer 4 10 16 2"; }},
        {kGfxCmd_DestroyComputeBuffer, [&] { w.DestroyComputeBuffer(4); }, [] { return "DestroyComputeBuffer 4"; }},
        {kGfxCmd_UpdateComputeResources,
         [&] {
             // The lists have different strides: one texture pair, two single samplers, one buffer
             // pair and one triple. The expected text does not show the triple; that its three
             // words are consumed follows from the reader ending at the write position.
             const uint32_t textures[2] = {50, 1};
             const uint32_t samplers[2] = {6, 7};
             const uint32_t buffers[2] = {4, 2};
             const uint32_t uavs[3] = {1, 2, 3};
             w.UpdateComputeResources(1, textures, 2, samplers, 1, buffers, 1, uavs);
         },
         [] { return "UpdateComputeResources 1 2 1 t50@1,s6,s7,b4@2,"; }},
        {kGfxCmd_DrawNullGeometry, [&] { w.DrawNullGeometry(kPrimitiveTriangles, 3, 2); },
         [] { return "DrawNullGeometry " + Arg(kPrimitiveTriangles) + " 3 2"; }},
        {kGfxCmd_DrawNullGeometryIndirect, [&] { w.DrawNullGeometryIndirect(kPrimitiveTriangles, 4, 8); },
         [] { return "DrawNullGeometryIndirect " + Arg(kPrimitiveTriangles) + " 4 8"; }},
        {kGfxCmd_DeleteGPUSkinningInfo, [&] { w.DeleteGPUSkinningInfo(&info); },
         [&] { return "DeleteGPUSkinningInfo " + Arg(static_cast<GPUSkinningInfo*>(&info)); }},
        {kGfxCmd_SkinOnGPU, [&] { w.SkinOnGPU(&info, cell, true); },
         [&] {
             // The log prints the address of the base class, hence the casts. The command carried
             // the cell, and the device must receive the real buffer held in it.
             return "SkinOnGPU " + Arg(static_cast<GPUSkinningInfo*>(&info)) + " " + Arg(static_cast<VBO*>(vbo)) +
                    " true";
         }},
        {kGfxCmd_UpdateSkinSourceData,
         [&] { w.UpdateSkinSourceData(&info, vertexBytes, reinterpret_cast<const BoneInfluence*>(code), true); },
         [&] {
             return "UpdateSkinSourceData " + Arg(static_cast<GPUSkinningInfo*>(&info)) + " " +
                    Arg(static_cast<const void*>(vertexBytes)) + " " + Arg(static_cast<const void*>(code)) + " true";
         }},
        {kGfxCmd_UpdateSkinBonePoses, [&] { w.UpdateSkinBonePoses(&info, 2, poses); },
         [&] { return "UpdateSkinBonePoses " + Arg(static_cast<GPUSkinningInfo*>(&info)) + " 2 " + M(); }},
        {kGfxCmd_DeleteTextureCombiners, [&] { w.DeleteTextureCombiners(combiners); },
         [&] { return "DeleteTextureCombiners " + Arg(static_cast<void*>(&combinerObject)); }},
    };

    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        // Taken before the write. The previous command may have ended on an unaligned byte, and
        // the id goes to the next multiple of 4: a write position of 13 gives 16.
        const uint32_t start = (f.WritePosition() + 3u) & ~3u;
        // Compared after the replay, so that a command causing no device call, or more than one,
        // fails even if the last log line happens to match.
        const size_t callsBefore = d.Calls().size();
        row.write();
        // Checked on the raw bytes, independently of how the worker reads them. For synchronous
        // rows the command has already been replayed at this point, but its id is still in the
        // storage.
        EXPECT_EQ(f.WordAt(start), static_cast<uint32_t>(row.id));
        f.Drain();
        EXPECT_EQ(f.ReadPosition(), f.WritePosition());
        EXPECT_EQ(d.Calls().size(), callsBefore + 1);
        // The expected text has to be built after the drain, since it may read handles that the
        // worker has only just stored.
        EXPECT_EQ(d.Last(), row.expected());
        EXPECT_EQ(GfxDeviceWorker::GetLastCommand(), static_cast<int>(row.id));
    }
    delete proxy;
    delete depthProxy;
    // The worker frees the cell while replaying this, so the cell must not be used after the
    // drain.
    w.DeleteVBO(cell);
    f.Drain();
}

// Follows the client-side cells through their life: allocated here, filled by the worker, used by
// later commands and freed with their object. It also covers the vertex buffer commands whose data
// must be skipped correctly when the device cannot take it.
TEST(GfxCommandStream, HandleCellsAndVertexBufferCommandsReachTheRealObjects)
{
    StreamFixture f;
    ArgumentLogDevice& d = *f.device;
    GfxCommandWriter& w = f.writer;

    // Created, filled and drawn in one go: the draw finds the buffer its cell received.
    RealVBOCell* cell = new RealVBOCell(nullptr);
    const uint8_t vertexBytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    VertexBufferData vertices;
    vertices.data = vertexBytes;
    vertices.dataSize = 12;
    vertices.vertexCount = 1;
    const uint16_t indices[3] = {2, 1, 0};
    IndexBufferData indexData;
    indexData.indices = indices;
    indexData.count = 3;
    VertexChannelMap channels;
    w.CreateVBO(cell);
    // The cell is still null when this and the following commands are written. They carry the
    // address of the cell, so the real buffer is looked up at replay, after the create command has
    // stored it.
    w.UpdateVertexData(cell, vertices);
    w.UpdateIndexData(cell, indexData);
    w.UpdateIndexData(cell, IndexBufferData{nullptr, 7, 0}); // no indices: count 0 travels
    w.DrawVBO(cell, channels, 2, 3, kPrimitiveTriangles, 0, 1);
    w.DrawCustomIndexed(cell, channels, indices, 3, kPrimitiveTriangleStrip, 0, 1, 1);
    w.SetVertexStreamMode(cell, 1, kStreamModeDynamic);
    w.SetIndicesDynamic(cell, true);
    w.RecreateVBO(cell);
    w.VBOReservedOperation(cell);
    f.Drain();
    // Fatal on failure, because the next line indexes the list.
    ASSERT_EQ(d.createdBuffers.size(), 1u);
    gfx_test::RecordingVBO& vbo = *d.createdBuffers[0];
    EXPECT_EQ(*cell, &vbo);
    ASSERT_EQ(vbo.vertexUploads.size(), 1u);
    EXPECT_EQ(vbo.vertexUploads[0].bytes, std::vector<uint8_t>(vertexBytes, vertexBytes + 12));
    EXPECT_EQ(vbo.vertexUploads[0].layout.vertexCount, 1);
    ASSERT_EQ(vbo.indexUploads.size(), 2u);
    EXPECT_EQ(vbo.indexUploads[0], std::vector<uint16_t>({2, 1, 0}));
    // The record claimed 7 indices but had no pointer. Had the 7 travelled, the worker would have
    // expected 14 bytes of index data that were never written.
    EXPECT_TRUE(vbo.indexUploads[1].empty());
    ASSERT_EQ(vbo.draws.size(), 2u);
    EXPECT_EQ(vbo.draws[0].firstIndexByte, 2u);
    EXPECT_EQ(vbo.draws[0].indexCount, 3u);
    EXPECT_EQ(vbo.draws[1].topology, kPrimitiveTriangleStrip);
    EXPECT_EQ(vbo.draws[1].indices, std::vector<uint16_t>({2, 1, 0}));
    EXPECT_EQ(vbo.GetVertexStreamMode(1), kStreamModeDynamic);
    EXPECT_TRUE(vbo.AreIndicesDynamic());
    // The recreate command reaches the existing buffer, and nothing else queued above leaves an
    // entry in this log.
    EXPECT_EQ(d.bufferLog, std::vector<std::string>({"recreate "}));

    // A stream upload lands in the mapped stream; a lost device skips exactly its bytes.
    vbo.mappable.assign(8, 0);
    // Eight mappable bytes at a stride of 4 are two elements, exactly the size of the upload
    // below.
    vbo.mappableStride = 4;
    const uint8_t stream[8] = {9, 9, 9, 9, 8, 8, 8, 8};
    w.UnmapVertexStream(cell, 0, stream, 8);
    f.Drain();
    EXPECT_EQ(vbo.mappable, std::vector<uint8_t>(stream, stream + 8));
    EXPECT_EQ(vbo.unmapCount, 1);
    // While the device is invalid, the 12 bytes of the next upload must be consumed without being
    // stored. The viewport command after it is the probe: if the worker skipped too few or too
    // many bytes, it would take something else for the next id.
    d.validState = false;
    w.UnmapVertexStream(cell, 0, vertexBytes, 12);
    w.SetViewport(1, 2, 3, 4);
    f.Drain();
    EXPECT_EQ(vbo.mappable, std::vector<uint8_t>(stream, stream + 8));
    EXPECT_EQ(d.Last(), "SetViewport 1 2 3 4");
    // Restored so that the uploads below reach the mapping step again.
    d.validState = true;
    {
        // A map that fails: the message, and the next command is still read correctly.
        vanta::test::LogCapture log;
        // With nothing left to map the request fails, although the device itself is valid.
        vbo.mappable.clear();
        w.UnmapVertexStream(cell, 0, vertexBytes, 12);
        w.SetViewport(5, 6, 7, 8);
        f.Drain();
        EXPECT_EQ(log.CountMessages("Failed to map vertex stream!"), 1);
        EXPECT_EQ(d.Last(), "SetViewport 5 6 7 8");
    }

    // Dynamic chunks: a granted chunk is filled, released and drawn; a refused one is
    // skipped whole and releases nothing.
    gfx_test::RecordingDynamicVBO& dynamic = d.Dynamic();
    const uint16_t chunkIndices[3] = {0, 2, 1};
    // Positions only: 12 bytes a vertex.
    w.ReleaseChunk(1, 12, 1, 3, kDynamicTriangles, vertexBytes, chunkIndices);
    // The draw carries the channels and no reference to a chunk; it uses the chunk released last,
    // so the order of the two commands matters.
    w.DrawChunk(channels);
    f.Drain();
    ASSERT_EQ(dynamic.drawn.size(), 1u);
    EXPECT_EQ(dynamic.drawn[0].vertices, std::vector<uint8_t>(vertexBytes, vertexBytes + 12));
    EXPECT_EQ(dynamic.drawn[0].indices, std::vector<uint16_t>({0, 2, 1}));
    dynamic.failChunks = true;
    const uint8_t twoVertices[24] = {};
    // Two vertices of 12 bytes make 24 bytes to skip, with no indices after them. The strip type
    // differs from the triangles of the granted chunk, so a partly applied refusal would show in
    // the primitive type checked below.
    w.ReleaseChunk(1, 12, 2, 0, kDynamicTriangleStrip, twoVertices, nullptr);
    w.SetViewport(9, 9, 9, 9);
    f.Drain();
    EXPECT_EQ(d.Last(), "SetViewport 9 9 9 9");
    EXPECT_EQ(dynamic.GetPrimitiveType(), kDynamicTriangles);
    w.DrawChunk(channels);
    f.Drain();
    // The refused chunk left the last granted one as it was.
    EXPECT_EQ(dynamic.drawn.back().vertices, std::vector<uint8_t>(vertexBytes, vertexBytes + 12));

    // Compute cells are filled, used and freed by the worker.
    d.computeAnswer = 77;
    // Starts at 0 and is dispatched before the worker has filled it. The dispatch still logs 77,
    // because the handle is read from the cell at replay.
    auto* program = new ComputeProgramCell(0);
    const uint8_t code[3] = {1, 2, 3};
    w.CreateComputeProgram(program, code, 3);
    w.DispatchComputeProgram(program, 1, 2, 3);
    f.Drain();
    EXPECT_EQ(*program, 77u);
    EXPECT_EQ(d.Last(), "DispatchComputeProgram 77 1 2 3");
    // The worker frees the cell with this command, which is why its value is checked beforehand.
    w.DestroyComputeProgram(program);
    f.Drain();
    EXPECT_EQ(d.Last(), "DestroyComputeProgram 77");
    // Each cell is a handle, still 0, and a size. The create command passes the sizes 16 and 32 to
    // the device and puts the handles 100 and 101 into the cells.
    ConstantBufferCell* buffers[2] = {new ConstantBufferCell{0, 16}, new ConstantBufferCell{0, 32}};
    w.CreateComputeConstantBuffers(2, buffers);
    f.Drain();
    EXPECT_EQ(d.Last(), "CreateComputeConstantBuffers 2 16,32,");
    EXPECT_EQ(buffers[0]->handle, 100u);
    EXPECT_EQ(buffers[1]->handle, 101u);
    const uint8_t data[5] = {5, 4, 3, 2, 1};
    // Each entry is a cell, a size, an offset and a bind point. The second one is logged as
    // 101/32/16/3, with the cell replaced by the handle it holds.
    const ComputeConstantBufferUpdate updates[2] = {{buffers[0], 16, 0, 2}, {buffers[1], 32, 16, 3}};
    w.UpdateComputeConstantBuffers(2, 3, updates, data, 5);
    f.Drain();
    EXPECT_EQ(d.Last(), "UpdateComputeConstantBuffers 2 100/16/0/2,101/32/16/3, 3 5 0504030201");
    // A null entry is allowed in the list and reaches the device as handle 0. The two real cells
    // are freed by the worker, so the pointers in `buffers` are dangling after the drain.
    ConstantBufferCell* withGap[3] = {buffers[0], nullptr, buffers[1]};
    w.DestroyComputeConstantBuffers(3, withGap);
    f.Drain();
    EXPECT_EQ(d.Last(), "DestroyComputeConstantBuffers 3 100,0,101,");

    w.DeleteVBO(cell);
    f.Drain();
    EXPECT_EQ(d.Last(), "DeleteVBO " + Arg(static_cast<VBO*>(&vbo)));
    // Still one: recreating the buffer did not make the device create another.
    EXPECT_TRUE(d.createdBuffers.size() == 1u);
}

TEST(GfxCommandStream, SurfacesOfTheRealDeviceReachItAsThemselves)
{
    // The shell's screen buffers are plain surfaces of the real device. Each is followed
    // here by a word where a stand-in keeps its real surface, so one read as a stand-in
    // would name that word's surface instead.
    struct ShellSurface
    {
        RenderSurfaceBase surface;
        RenderSurfaceHandle after;
    };
    StreamFixture f;
    ArgumentLogDevice& d = *f.device;
    GfxCommandWriter& w = f.writer;
    RenderSurfaceBase wrong;
    ShellSurface color{{}, &wrong}, depth{{}, &wrong};
    depth.surface.colorSurface = false;
    // May live on the stack because it is never given to DestroyRenderSurface, which would make
    // the worker delete it.
    ClientDeviceRenderSurface proxy;
    proxy.realSurface = &d.surfaceAnswer;
    const auto offset = [](const void* base, const void* field) {
        return static_cast<const char*>(field) - static_cast<const char*>(base);
    };
    ASSERT_EQ(offset(&color, &color.after), offset(static_cast<RenderSurfaceBase*>(&proxy), &proxy.realSurface));

    struct Case
    {
        std::function<void()> write;
        std::string expected;
    };
    RenderTargetSetup targets;
    targets.colors[0] = &color.surface;
    targets.colors[1] = &proxy;
    targets.depth = &depth.surface;
    targets.count = 2;
    const std::string c = Arg(&color.surface), z = Arg(&depth.surface), p = Arg(&d.surfaceAnswer);
    const Case cases[] = {
        {[&] { w.SetRenderTargets(targets); }, "SetRenderTargets 2 " + c + " " + p + " " + z + " 0 0"},
        {[&] { w.SetRenderTargetsWithFlags(targets, 4); },
         "SetRenderTargetsWithFlags 2 " + c + " " + z + " 0 0 4"},
        {[&] { w.ResolveColorSurface(&color.surface, &proxy); }, "ResolveColorSurface " + c + " " + p},
        {[&] { w.DiscardContents(&depth.surface); }, "DiscardContents " + z},
        {[&] { w.SetSurfaceHint(&color.surface, 1, 2); }, "SetSurfaceHint " + c + " 1 2"},
        {[&] { w.GrabIntoRenderTexture(&color.surface, &depth.surface, 1, 2, 3, 4); },
         "GrabIntoRenderTexture " + c + " " + z + " 1 2 3 4"},
        // The worker frees stand-ins only: the shell's surface stays the shell's.
        {[&] { w.DestroyRenderSurface(&color.surface); }, "DestroyRenderSurface " + c},
    };
    for (const Case& one : cases)
    {
        SCOPED_TRACE(one.expected);
        one.write();
        f.Drain();
        EXPECT_EQ(d.Last(), one.expected);
    }
}

// Checks raw offsets and sizes in the ring, where the other tests compare what arrives at the
// device. Both sides making the same layout mistake would go unnoticed in a replay but not here.
TEST(GfxCommandStream, ItemLayoutFollowsTheFormat)
{
    StreamFixture f;
    GfxCommandWriter& w = f.writer;

    // An empty texture name: n = 1 and one zero byte; the next id starts aligned.
    uint32_t start = f.NextCommand();
    w.SetTextureName(33, "");
    // The id is at 0, the texture at 4 and the length at 8. The length counts the terminating
    // zero, so an empty name has length 1.
    EXPECT_EQ(f.WordAt(start + 8), 1u);
    EXPECT_EQ(f.ring.GetStorage()[start + 12], 0);
    EXPECT_EQ(f.WritePosition(), start + 13);
    w.DisableFog();
    // The name ended at 13, and rounding up to a multiple of 4 puts the next id at 16.
    EXPECT_EQ(f.WordAt(start + 16), static_cast<uint32_t>(kGfxCmd_DisableFog));

    // The GPU-skinning commands end with one byte; the next command realigns.
    TestSkinningInfo info;
    // On the stack, since no delete command is written for it. It never receives a real buffer in
    // this test.
    RealVBOCell cell = nullptr;
    start = f.NextCommand();
    w.SkinOnGPU(&info, &cell, true);
    // The id and two pointers: 20 bytes with 8-byte pointers. The flag byte is then at 20, the
    // command ends at 21 and the next id is at 24, which is this value plus 4 for 4-byte pointers
    // as well.
    const uint32_t skinBytes = 4 + 2 * static_cast<uint32_t>(sizeof(void*));
    EXPECT_EQ(f.WritePosition(), start + skinBytes + 1);
    EXPECT_EQ(f.ring.GetStorage()[start + skinBytes], 1);
    w.DisableFog();
    EXPECT_EQ(f.WordAt(start + skinBytes + 4), static_cast<uint32_t>(kGfxCmd_DisableFog));
    start = f.NextCommand();
    w.UpdateSkinSourceData(&info, nullptr, nullptr, false);
    EXPECT_EQ(f.WritePosition(), start + 4 + 3 * static_cast<uint32_t>(sizeof(void*)) + 1);
    f.Drain();

    // A present carries 8 bytes without details, 8 + the record's size with them.
    start = f.NextCommand();
    w.PresentFrame(true, 1, nullptr);
    EXPECT_EQ(f.WritePosition() - start, 4u + 8u);
    // The first payload word holds two flags in separate bytes. Here the lowest byte is set, for
    // no pending present; in the second case the value 256 is the next byte, telling the worker
    // that a details record follows.
    EXPECT_EQ(f.WordAt(start + 4), 1u);
    FramePresentInfo presentInfo;
    start = f.NextCommand();
    w.PresentFrame(false, 2, &presentInfo);
    EXPECT_EQ(f.WritePosition() - start, 4u + 8u + static_cast<uint32_t>(sizeof(FramePresentInfo)));
    EXPECT_EQ(f.WordAt(start + 4), 256u);
    f.Drain();
    f.worker->WaitForPresent(0); // the first present posted once

    // Texture parameters: the padding bytes after the mipmap flag are not read.
    start = f.NextCommand();
    w.SetTextureParams(33, TextureDimension(2), FilterMode(1), TextureWrapMode(0), 1, true, TextureColorSpace(0));
    // Six words come first, from the id to the anisotropy level, so the mipmap flag is the byte at
    // 24 and the colour space starts at 28. The three bytes between them are overwritten before
    // the replay, which must still log the flag as true and the colour space as 0.
    std::memset(f.ring.GetStorage() + start + 25, 0xEE, 3);
    f.Drain();
    EXPECT_EQ(f.device->Last(), "SetTextureParams 33 2 1 0 1 true 0");

    // Records holding pointers travel with their own size.
    const VertexChannelMap channels;
    // From here on the commands are measured and never replayed, so it does not matter that the
    // cell has no real buffer or that the records are empty.
    start = f.NextCommand();
    w.DrawVBO(&cell, channels, 0, 0, kPrimitiveTriangles, 0, 0);
    EXPECT_EQ(f.WritePosition() - start,
              4u + static_cast<uint32_t>(sizeof(void*) + sizeof(VertexChannelMap)) + 5u * 4u);
    start = f.NextCommand();
    w.SetRenderTargets(RenderTargetSetup{});
    // The size includes the tail padding of the record. With 8-byte pointers, five handles and
    // three words are 52 bytes, padded to 56, which makes the command 60 bytes long.
    EXPECT_EQ(f.WritePosition() - start, 4u + static_cast<uint32_t>(sizeof(RenderTargetSetup)));
    start = f.NextCommand();
    w.StaticBatchMesh(0, 0, IndexBufferData{}, 0, 0);
    EXPECT_EQ(f.WritePosition() - start, 4u + 8u + static_cast<uint32_t>(sizeof(IndexBufferData)) + 8u);
    start = f.NextCommand();
    w.SkinMesh(SkinningJob{}, &cell);
    EXPECT_EQ(f.WritePosition() - start,
              4u + static_cast<uint32_t>(sizeof(SkinningJob) + sizeof(void*)));
    start = f.NextCommand();
    w.UpdateVertexData(&cell, VertexBufferData{});
    // With no vertex data nothing follows the record, not even a length word.
    EXPECT_EQ(f.WritePosition() - start, 4u + static_cast<uint32_t>(sizeof(void*) + sizeof(VertexBufferData)));
}

// Tries both sides of the limit. Half of the 32768-byte ring is 16384: that size is still inline
// and 16385 is streamed, unless the command is being recorded. Nothing is replayed, so each block
// has to fit the empty ring; the streamed one ends at 16440.
TEST(GfxCommandStream, DataBlocksAreInlineUpToHalfTheRingAndStreamedBeyond)
{
    constexpr uint32_t kRing = 1u << 15;
    struct Case
    {
        uint32_t size;
        bool recording;
        bool inlineBlock;
    };
    for (const Case& c : {Case{kRing / 2, false, true}, Case{kRing / 2 + 1, false, false},
                          Case{kRing / 2 + 1, true, true}})
    {
        SCOPED_TRACE(c.size);
        // Declared before the fixture, and so destroyed after it, because the fixture's writer may
        // point to this buffer.
        ThreadedRingBuffer recording;
        recording.Create(ThreadedRingBuffer::kModeGrowable, 0);
        StreamFixture f(kRing);
        std::vector<uint8_t> bytes(c.size);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        ThreadedRingBuffer& target = c.recording ? recording : f.ring;
        f.writer.SetStream(&target, c.recording);
        // The limit depends on the size of the main ring, also when the writer's current target is
        // a recording stream.
        f.writer.SetMainStreamSize(kRing);
        f.writer.UploadDataBlock(0, 0, 0, 0, bytes.data(), int(c.size), 0);
        // The id and six words: the four leading values, the data size and the last value. The
        // block itself comes after all of them, at offset 28.
        const uint32_t header = 4 + 6 * 4;
        if (c.inlineBlock)
        {
            // An inline block is padded to whole words: 16385 bytes take 16388, so the recorded
            // command ends at 16416.
            EXPECT_EQ(target.GetWriter().position, header + ((c.size + 3) & ~3u));
            EXPECT_EQ(0, std::memcmp(target.GetStorage() + header, bytes.data(), c.size));
        }
        else
        {
            // The length word, then whole chunks each followed by the check word.
            uint32_t word;
            std::memcpy(&word, target.GetStorage() + header, 4);
            EXPECT_EQ(word, c.size);
            // The length word is at 28 and the first chunk at 32, so the first check word is at
            // 4128.
            std::memcpy(&word, target.GetStorage() + header + 4 + 4096, 4);
            EXPECT_EQ(word, 1234u);
        }
    }
}

TEST(GfxCommandStream, StreamedBlocksAreChunkedWithCheckWords)
{
    StreamFixture f;
    std::vector<uint8_t> bytes(10000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    // An empty block is just its length word, with no chunk and no check word after it. It is
    // published all the same, so a reader waiting for the length can go on.
    f.writer.WriteStreamed(nullptr, 0);
    EXPECT_EQ(f.WritePosition(), 4u);
    EXPECT_EQ(f.WordAt(0), 0u);
    EXPECT_EQ(f.ring.GetWriter().publishedPosition, 4u);

    // Split into 4096, 4096 and 1808 bytes. With the length word and three check words that is
    // 10016 bytes, which after the 4 bytes already written ends at 10020.
    f.writer.WriteStreamed(bytes.data(), 10000);
    uint32_t at = 4;
    EXPECT_EQ(f.WordAt(at), 10000u);
    at += 4;
    for (uint32_t chunk : {4096u, 4096u, 1808u})
    {
        // Converts a ring offset into an offset in the source. The data starts at 8, and each full
        // chunk before the position added a check word, giving a period of 4100. For the second
        // chunk `at` is 4108: 4100 less one check word of 4 gives source offset 4096.
        EXPECT_EQ(0, std::memcmp(f.ring.GetStorage() + at, bytes.data() + (at - 8 - (at - 8) / 4100 * 4), 16));
        at += chunk;
        EXPECT_EQ(f.WordAt(at), 1234u);
        at += 4;
    }
    EXPECT_EQ(f.WritePosition(), at);
    // The writer publishes streamed data on its own; no Publish call was made here.
    EXPECT_EQ(f.ring.GetWriter().publishedPosition, at);
}

TEST(GfxCommandStream, UnknownIdsAreReportedWithThePreviousCommand)
{
    StreamFixture f;
    vanta::test::LogCapture log;
    // The last command is kept in static state and could come from another test. A known command
    // first makes the id in the first message predictable.
    f.writer.DisableFog();
    // One id below the first command, one in a gap between commands and one just above the last.
    // They are written as bare words, since an unknown id has no payload the worker could know how
    // to skip.
    for (uint32_t id : {10000u, 10002u, 10164u})
        f.writer.WriteWord(id);
    f.writer.Publish();
    f.Drain();
    // An unhandled id also becomes the last command, which is why the second and third messages
    // name the unknown id before them.
    EXPECT_EQ(log.Texts(), std::vector<std::string>({"Gfx command not handled: 10000 (Last command: 10045)",
                                                     "Gfx command not handled: 10002 (Last command: 10000)",
                                                     "Gfx command not handled: 10164 (Last command: 10002)"}));
    EXPECT_EQ(GfxDeviceWorker::GetLastCommand(), 10164);
}

TEST(GfxCommandStream, PayloadsThatCanNeverFitTheRingAreRefusedWhole)
{
    // Written, the command would wait for space the ring does not have.
    StreamFixture f(4096);
    vanta::test::LogCapture log;
    // One hundred poses of 64 bytes are 6400 bytes, more than the whole 4096-byte ring. The name
    // below, at 5001 bytes with its zero, is too long as well.
    std::vector<float> poses(100 * 16, 1.0f);
    const std::string longName(5000, 'x');
    f.writer.UpdateSkinBonePoses(nullptr, 100, reinterpret_cast<const float(*)[16]>(poses.data()));
    f.writer.SetTextureName(3, longName.c_str());
    // The check comes before the id is written. An id left in the stream without its payload would
    // make the worker read the next command as that payload.
    EXPECT_EQ(f.WritePosition(), 0u);
    EXPECT_EQ(log.CountMessages("Graphics command too large for the command stream; it is dropped"), 2);
    // What fits still goes through.
    f.writer.UpdateSkinBonePoses(nullptr, 2, reinterpret_cast<const float(*)[16]>(poses.data()));
    // Two poses take 128 bytes and fit, which shows that the refusals left the stream usable.
    f.Drain();
    EXPECT_EQ(f.device->Last(), "UpdateSkinBonePoses null 2 " + Floats(poses.data(), 16));
}
