// The Metal device's per-draw set-up over the recording stand-in: prepared values in the
// stages' constant blocks, the built-in matrices, property overrides, fog variants and
// the pipelines of destroyed programs.
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/metal/GpuProgramMetal.h"
#include "runtime/gfx/metal/MetalTestSupport.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/programs/TextureStage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Both sources are kept as small as the draws allow. The uniform struct sits at buffer 0, where
// the device binds that stage's constant block; the tests describe larger blocks through their own
// parameter lists.
const std::string kVertexSource = "metal_vs\n"
                                  "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; };\n"
                                  "struct xlatMtlShaderOutput {\n  float4 gl_Position [[position]];\n};\n"
                                  "vertex xlatMtlShaderOutput xlatMtlMain (constant xlatMtlShaderUniform& _mtl_u "
                                  "[[buffer(0)]])\n{\n  xlatMtlShaderOutput _mtl_o;\n  return _mtl_o;\n}\n";
const std::string kFragmentSource = "metal_fs\n"
                                    "struct xlatMtlShaderInput {\n  float4 pos;\n};\n"
                                    "struct xlatMtlShaderOutput {\n  half4 _glesFragData_0 [[color(0)]];\n};\n"
                                    "struct xlatMtlShaderUniform { float4 _Color; };\n"
                                    "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i "
                                    "[[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n{\n"
                                    "  xlatMtlShaderOutput _mtl_o;\n  return _mtl_o;\n}\n";

// Property values by name for PrepareValues.
class Properties final : public ShaderPropertyReader
{
public:
    std::map<int, std::array<float, 16>> values;
    void Set(const char* name, std::vector<float> v)
    {
        std::array<float, 16> a{};
        std::copy(v.begin(), v.end(), a.begin());
        values[GetPropertyNameID(name)] = a;
    }
    const float* GetFloat(int id, int& source) const override { return Find(id, source); }
    const float* GetVector(int id, int& source) const override { return Find(id, source); }
    const float* GetFloatArray(int id, int maxCount, int& count, int& source) const override
    {
        count = std::min(maxCount, 16);
        return Find(id, source);
    }
    const int32_t* GetBuffer(int, int& source) const override
    {
        source = kPropertyMissing;
        return nullptr;
    }
    std::map<int, TextureID> textures;
    // Fills the binding just for a known texture. For a missing one the source alone tells the
    // caller, and the binding and the other outputs stay as they came in.
    void PrepareTextureBinding(int id, TextureDimension dim, TextureBinding& out, int& source, int&, int&,
                               const void*&) const override
    {
        auto it = textures.find(id);
        source = it == textures.end() ? kPropertyMissing : kPropertyFromSheet;
        if (it != textures.end())
        {
            out.textureID = it->second;
            out.flags = static_cast<uint16_t>(dim) | TextureBinding::kIdentityMatrix;
        }
    }

private:
    // The pointer goes into the map's own storage. A std::map keeps its nodes in place, so adding
    // other names leaves it valid, and it ends with the Properties object.
    const float* Find(int id, int& source) const
    {
        auto it = values.find(id);
        source = it == values.end() ? kPropertyMissing : kPropertyFromSheet;
        return it == values.end() ? nullptr : it->second.data();
    }
};

std::string JoinedSetup(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::vector<float> Floats(const uint8_t* p, int n)
{
    std::vector<float> out(static_cast<size_t>(n));
    std::memcpy(out.data(), p, 4 * size_t(n));
    return out;
}

// Fixture that keeps one render pass on a 4x4 colour and depth surface open for the test body. A
// test describes parameters, calls Use, draws or prepares a draw, then reads the constant blocks
// or ends the pass with Commit.
class MetalDrawSetupTest : public metal_test::MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        color = ShellSurface(true, 4, 4);
        depth = ShellSurface(false, 4, 4);
        StartFrameMetal(color, depth, 1);
        Device().BeginFrame();
        vertex = Create(kVertexSource);
        fragment = Create(kFragmentSource);
        map.Bind(kShaderChannelVertex, 1);
        channels[kShaderChannelVertex] = {0, 0, 0, 3};
    }
    void TearDown() override
    {
        // The device lets go of the stage programs before they are destroyed, and the base class
        // goes last because these calls still need the device. A test that destroyed a program
        // itself has set the pointer to null.
        Device().SetShadersThreadable(nullptr, nullptr, nullptr);
        if (vertex)
            Device().DestroyGpuProgram(vertex);
        if (fragment)
            Device().DestroyGpuProgram(fragment);
        MetalDeviceTest::TearDown();
    }
    GpuProgramMetal* Create(const std::string& source)
    {
        CreateGpuProgramOutput output;
        return static_cast<GpuProgramMetal*>(Device().CreateGpuProgram(source, output));
    }
    // Prepares the lists' values from the properties and hands programs, lists and values
    // to the device.
    void Use(GpuProgramParamList* vs, GpuProgramParamList* fs, const Properties& props)
    {
        // A null list leaves its stage without parameters or values, yet the stage's program is
        // still handed over. The value buffers live until this returns, so tests check the result
        // in the device's constant blocks.
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParamList* params[kShaderTypeCount] = {};
        const uint8_t* values[kShaderTypeCount] = {};
        std::vector<uint8_t> buffers[kShaderTypeCount];
        GpuProgramParamList* lists[kShaderTypeCount] = {};
        lists[kShaderVertex] = vs;
        lists[kShaderFragment] = fs;
        programs[kShaderVertex] = vertex;
        programs[kShaderFragment] = fragment;
        for (int s = 1; s < kShaderTypeCount; ++s)
        {
            if (!lists[s])
                continue;
            lists[s]->SortIfNeeded();
            params[s] = lists[s];
            // An empty list still gets one byte, so data() is not null.
            buffers[s].assign(size_t(std::max(lists[s]->GetValuesSize(), 1)), 0);
            lists[s]->PrepareValues(props, buffers[s].data(), buffers[s].data(), nullptr, nullptr);
            values[s] = buffers[s].data();
        }
        Device().SetShadersThreadable(programs, params, values);
    }
    const MetalVertexLayout& Layout() { return Device().GetMeshVertexDescriptor(map, channels, 12); }
    // Ends the pass first, as Metal takes no commit while an encoder is open, and reads the
    // recorded lines before the buffer is committed. With no command buffer the result is an empty
    // string.
    std::string Commit()
    {
        EndRenderPassMetal();
        mtl::CommandBuffer* buffer = TakeCommandBufferMetal();
        if (!buffer)
            return {};
        std::string lines = JoinedSetup(buffer->commandLines());
        buffer->commit();
        mtl::DrainAutoreleasePool();
        return lines;
    }
    // Commits through the trace file: the lines as the commands ran.
    std::string CommitTraced()
    {
        // Tests that look for the constant values a draw read, written as vs0= and fs0= in the
        // trace, go through here. Tracing covers this one commit.
        const std::string path = m_Root / "trace.txt";
        EXPECT_TRUE(mtl::SetTraceFile(path));
        Commit();
        mtl::SetTraceFile("");
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A raw pointer into the current constant memory. Fetch it again after a draw preparation,
    // since the next draw starts from another copy of the block.
    uint8_t* Block(int stage) { return Device().GetConstantBuffers().StageBlock(stage); }

    RenderSurfaceMetal* color = nullptr;
    RenderSurfaceMetal* depth = nullptr;
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    VertexChannelMap map;
    ChannelInfo channels[kShaderChannelCount] = {};
};

// Numbers are converted to the parameter's type on their way into the block, and a parameter that
// does not fit wholly inside its block is dropped.
TEST_F(MetalDrawSetupTest, PreparedValuesGoOnlyIntoTheirStagesBlockAndTheDrawReadsThem)
{
    GpuProgramParamList vs, fs;
    const int vsBuffer = vs.AddConstantBuffer("$Globals", 64, -1);
    vs.AddMatrixParam("glstate_matrix_mvp", 0, 0, 4, 4, vsBuffer, nullptr);
    // Four parameters fill the 32 bytes exactly: floats at 0 to 15, ints at 16 to 23, bools at 24
    // to 27 and halves at 28 to 31.
    const int fsBuffer = fs.AddConstantBuffer("$Globals", 32, -1);
    fs.AddVectorParam("_Color", 0, 0, 4, fsBuffer, nullptr);
    fs.AddVectorParam("_Steps", 16, 1, 2, fsBuffer, nullptr);    // two ints
    fs.AddVectorParam("_Flags", 24, 2, 4, fsBuffer, nullptr);    // four bools
    fs.AddVectorParam("_Tint", 28, 3, 2, fsBuffer, nullptr);     // two halves
    fs.AddVectorParam("_Past", 32, 0, 4, fsBuffer, nullptr);     // one past the block
    fs.AddVectorParam("_Straddle", 30, 0, 1, fsBuffer, nullptr); // ends past the block
    Properties props;
    props.Set("_Color", {1, 0, 0, 1});
    // Ints are cut toward zero, so 7.9 becomes 7 and -2.5 becomes -2. Bools compare with zero, so
    // -0.0 is false and 0.5 is true.
    props.Set("_Steps", {7.9f, -2.5f});
    props.Set("_Flags", {0, 2, -0.0f, 0.5f});
    props.Set("_Tint", {1.0f, -2.0f});
    props.Set("_Past", {9, 9, 9, 9});
    props.Set("_Straddle", {9});

    mtl::Buffer* memory = Device().GetConstantBuffers().CurrentBuffer();
    ASSERT_NE(memory, nullptr);
    // A known filler makes a byte that nothing wrote stand out; it has to be laid down before Use
    // puts the values in.
    std::memset(memory->contents(), 0xCD, memory->length());
    Use(&vs, &fs, props);
    const uint8_t* block = Block(kShaderFragment);
    ASSERT_EQ(block - Block(kShaderVertex), 64);
    EXPECT_EQ(Floats(block, 4), (std::vector<float>{1, 0, 0, 1}));
    int32_t steps[2];
    std::memcpy(steps, block + 16, 8);
    EXPECT_EQ(steps[0], 7);
    EXPECT_EQ(steps[1], -2);
    EXPECT_EQ(std::vector<uint8_t>(block + 24, block + 28), (std::vector<uint8_t>{0, 1, 0, 1}));
    uint16_t halves[2];
    std::memcpy(halves, block + 28, 4);
    // As half floats 1.0 is 15 << 10, and -2.0 is the sign bit plus 16 << 10. The second half
    // covers bytes 30 and 31, so it also shows that _Straddle left its first two bytes unwritten.
    EXPECT_EQ(halves[0], 0x3C00u);
    EXPECT_EQ(halves[1], 0xC000u);
    // _Past would start at byte 32 and _Straddle would cover 30 to 33, so a write of either would
    // break the filler here.
    for (int i = 32; i < 64; ++i)
        EXPECT_EQ(block[i], 0xCD) << "byte " << i << " past the fragment block";

    // The draw writes the vertex block's matrix and binds both blocks at buffer 0.
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    Device().SetProjectionMatrix(identity);
    Device().SetViewMatrix(identity);
    Device().SetWorldMatrix(world);
    DynamicVBO& dynamic = Device().GetDynamicVBO();
    void* vertices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(1u << kShaderChannelVertex, 4, 0, kDynamicQuads, &vertices, nullptr));
    std::memset(vertices, 0, 4 * 12);
    dynamic.ReleaseChunk(4, 0);
    dynamic.DrawChunk(map);
    // The expected translation is 1, 2, 2: the projection turns the world matrix's z of 3 and w of
    // 1 into 0.5 * 3 + 0.5 * 1 = 2.
    const std::string lines = CommitTraced();
    // Device projection (z mapped to [0, w]) times the world matrix.
    EXPECT_NE(lines.find("vs0=1,0,0,0,0,1,0,0,0,0,0.5,0,1,2,2,1 fs0=1,0,0,1,"), std::string::npos) << lines;
}

TEST_F(MetalDrawSetupTest, OneDrawsTraceListsItsPipelineBuffersTextureSamplerAndConstants)
{
    const TextureID texture = Device().CreateTextureID();
    const uint8_t texels[16] = {};
    Device().UploadTexture2D(texture, kTexDim2D, texels, sizeof(texels), 2, 2, TextureFormat::RGBA32, 1, 0, 0,
                             static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(0));
    GpuProgramParamList vs, fs;
    vs.AddMatrixParam("glstate_matrix_mvp", 0, 0, 4, 4, vs.AddConstantBuffer("$Globals", 64, -1), nullptr);
    fs.AddVectorParam("_Color", 0, 0, 4, fs.AddConstantBuffer("$Globals", 16, -1), nullptr);
    // The parameter carries index 1 for the texture and index 2 for its sampler, and the trace has
    // to show the same two numbers.
    fs.AddTextureParam("_MainTex", 1, 2, kTexDim2D, nullptr);
    Properties props;
    props.Set("_Color", {0.25f, 0.5f, 0.75f, 1});
    props.textures[GetPropertyNameID("_MainTex")] = texture;
    Use(&vs, &fs, props);
    EXPECT_EQ(Device().GetBoundTexture(kShaderFragment, 1), texture);
    DynamicVBO& dynamic = Device().GetDynamicVBO();
    void* vertices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(1u << kShaderChannelVertex, 4, 0, kDynamicQuads, &vertices, nullptr));
    std::memset(vertices, 0, 4 * 12);
    dynamic.ReleaseChunk(4, 0);
    dynamic.DrawChunk(map);
    const std::string lines = CommitTraced();
    // What must be set by the time of the draw. Buffer 1 is vertex stream 0, since streams start
    // one past the constant block at buffer 0.
    const char* expected[] = {"setFragmentTexture index=1 size=2x2", "setFragmentSamplerState index=2",
                              "setRenderPipelineState vertex=xlatMtlMain fragment=xlatMtlMain",
                              "setVertexBuffer index=1", "setVertexBuffer index=0", "setFragmentBuffer index=0",
                              "drawIndexedPrimitives"};
    size_t draw = lines.find("drawIndexedPrimitives");
    // A missing text gives npos, the largest size_t, which is above the draw's position and fails
    // the check. Less-or-equal lets the draw's own entry match itself.
    for (const char* what : expected)
        EXPECT_LE(lines.find(what), draw) << what << "\n" << lines;
    EXPECT_NE(lines.find("fs0=0.25,0.5,0.75,1,"), std::string::npos) << lines;
    Device().DeleteTexture(texture);
}

TEST_F(MetalDrawSetupTest, BuiltinMatricesFollowNormalizationAndTheTextureUnits)
{
    GpuProgramParamList vs;
    // Four matrices take 256 bytes and the vector 16 more, which leaves 16 of the 288. A further
    // matrix at 272 would end at 336, so its bytes must keep the filler.
    const int cb = vs.AddConstantBuffer("$Globals", 288, -1);
    vs.AddMatrixParam("_World2Object", 0, 0, 4, 4, cb, nullptr);
    vs.AddMatrixParam("glstate_matrix_texture0", 64, 0, 4, 4, cb, nullptr);
    vs.AddMatrixParam("glstate_matrix_texture3", 128, 0, 4, 4, cb, nullptr);
    vs.AddMatrixParam("_glesNormalMatrix", 192, 0, 4, 4, cb, nullptr);
    vs.AddVectorParam("vanta_Scale", 256, 0, 4, cb, nullptr);
    vs.AddMatrixParam("glstate_matrix_mvp", 272, 0, 4, 4, cb, nullptr); // does not fit: skipped

    const float unitMatrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0.5f, 0, 0, 1};
    const ShaderLang::TextureStage stage;
    // One stage means one texture unit in use, so unit 0 gets its matrix and unit 3 reads as
    // identity although it is set below.
    TextureCombinersHandle combiners = Device().CreateTextureCombiners(1, &stage, nullptr, false, false);
    Device().SetTexturesThreadable(combiners, nullptr, nullptr);
    Device().SetTextureTransform(0, kTexDim2D, static_cast<TexGenMode>(0), false, unitMatrix);
    Device().SetTextureTransform(3, kTexDim2D, static_cast<TexGenMode>(0), false, unitMatrix);
    Device().SetNormalizationBackface(1, false);
    // With normalization 1 the scale goes into the 3x3 part of the world matrix: 4 * 0.5 = 2. The
    // inverse of that is 0.5, and the translation 1, 2, 3 comes out as -0.5, -1, -1.5.
    Device().SetBuiltinScale(0.5f);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float world[16] = {4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    Device().SetViewMatrix(identity);
    Device().SetWorldMatrix(world);

    mtl::Buffer* memory = Device().GetConstantBuffers().CurrentBuffer();
    std::memset(memory->contents(), 0xCD, memory->length());
    // Properties is empty here: the values come from device state and are written by
    // BeforeDrawCall.
    Use(&vs, nullptr, Properties());
    Device().BeforeDrawCall(false);
    // The committed copy the next draw starts from holds what this draw wrote.
    const uint8_t* block = Block(kShaderVertex);
    // The 3x3 part halved first (4 -> 2), then inverted.
    EXPECT_EQ(Floats(block, 16), (std::vector<float>{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, -0.5f, -1, -1.5f, 1}));
    EXPECT_EQ(Floats(block + 64, 16), std::vector<float>(unitMatrix, unitMatrix + 16));
    EXPECT_EQ(Floats(block + 128, 16), std::vector<float>(identity, identity + 16)) << "unit 3 is past the count";
    // The normal matrix takes the same halved scale, 4 * 0.5 = 2, without an inverse and without
    // the translation.
    EXPECT_EQ(Floats(block + 192, 16), (std::vector<float>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Floats(block + 256, 4), (std::vector<float>{0, 0, 0, 0.5f}));
    for (int i = 272; i < 288; ++i)
        EXPECT_EQ(block[i], 0xCD) << "byte " << i;
    Device().DeleteTextureCombiners(combiners);
}

TEST_F(MetalDrawSetupTest, PropertyOverridesApplyToOneDraw)
{
    GpuProgramParamList fs;
    const int cb = fs.AddConstantBuffer("$Globals", 96, -1);
    fs.AddVectorParam("_Color", 0, 0, 4, cb, nullptr);
    fs.AddMatrixParam("_HalfMatrix", 16, 3, 4, 4, cb, nullptr);
    fs.AddVectorParam("_Level", 48, 4, 2, cb, nullptr); // two shorts
    fs.AddVectorParam("_Own", 0, 0, 4, -1, nullptr);    // not in the block: never written there
    Properties props;
    props.Set("_Color", {1, 0, 0, 1});
    Use(nullptr, &fs, props);

    PropertyBlock overrides;
    overrides.AddVector(GetPropertyNameID("_Color"), Vector4f(0, 1, 0, 1));
    float matrix[16] = {1, 2};
    overrides.AddMatrix(GetPropertyNameID("_HalfMatrix"), matrix);
    overrides.AddVector(GetPropertyNameID("_Level"), Vector4f(3.7f, -40000.0f, 0, 0));
    // _Own has offset 0 but no constant buffer; were it written there, _Color would read back as
    // fives.
    overrides.AddVector(GetPropertyNameID("_Own"), Vector4f(5, 5, 5, 5));
    // Set after Use and before BeforeDrawCall, which is the step that puts the overrides in the
    // block.
    Device().SetMaterialProperties(overrides);
    Device().BeforeDrawCall(false);
    const uint8_t* block = Block(kShaderFragment);
    EXPECT_EQ(Floats(block, 4), (std::vector<float>{0, 1, 0, 1}));
    uint16_t halves[3];
    std::memcpy(halves, block + 16, 6);
    EXPECT_EQ(halves[0], 0x3C00u);
    EXPECT_EQ(halves[1], 0x4000u);
    EXPECT_EQ(halves[2], 0u);
    int16_t level[2];
    std::memcpy(level, block + 48, 4);
    // Shorts are cut toward zero, 3.7 to 3, and held to the 16-bit range, so -40000 stops at
    // -32768.
    EXPECT_EQ(level[0], 3);
    EXPECT_EQ(level[1], -32768) << "saturated";
    EXPECT_EQ(Device().GetMaterialProperties().properties.Size(), 0u);
    EXPECT_EQ(Device().GetMaterialProperties().values.Size(), 0u);
}

TEST_F(MetalDrawSetupTest, FogVariantsAreTakenForTheDrawsFogMode)
{
    GfxFogParams fog;
    fog.mode = kFogExp2;
    fog.density = 0.5f;
    Device().EnableFog(fog);
    // Both lists are null, but the programs still have to be active: the device counts fog as off
    // without an active vertex stage.
    Use(nullptr, nullptr, Properties());
    // Fog functions are made on demand: absent before the first draw with this mode, there once
    // ApplyDrawState has asked for the pipeline.
    ASSERT_FALSE(vertex->HasFunctionForFogMode(fog.mode));
    ASSERT_TRUE(Device().ApplyDrawState(&Layout(), map));
    EXPECT_TRUE(vertex->HasFunctionForFogMode(fog.mode));
    EXPECT_TRUE(fragment->HasFunctionForFogMode(fog.mode));
    EXPECT_EQ(vertex->GetFailedFogVariants() | fragment->GetFailedFogVariants(), 0u);
    const std::string lines = Commit();
    EXPECT_NE(lines.find("setVertexBuffer index=6"), std::string::npos) << lines;
    EXPECT_NE(lines.find("setFragmentBuffer index=1"), std::string::npos) << lines;
}

TEST_F(MetalDrawSetupTest, ADestroyedProgramTakesItsPipelinesAlong)
{
    Use(nullptr, nullptr, Properties());
    ASSERT_TRUE(Device().ApplyDrawState(&Layout(), map));
    EXPECT_EQ(Device().GetPipelineCacheSize(), 1u);
    Device().DestroyGpuProgram(fragment);
    // Null keeps TearDown from destroying it a second time if an assertion ends the test early.
    fragment = nullptr;
    // Pipelines are keyed by program address, so an entry left behind could be found by a new
    // program placed at the same address.
    EXPECT_EQ(Device().GetPipelineCacheSize(), 0u);
    EXPECT_FALSE(Device().IsShaderActive(kShaderFragment)) << "the stage lost its program";

    // A new program (wherever the allocator puts it) gets a pipeline of its own.
    fragment = Create(kFragmentSource);
    // Counting from here separates a new pipeline from a cached one: a cache hit would leave the
    // difference at 0.
    const int before = metal_test::Shell().device->renderPipelineStateCount();
    Use(nullptr, nullptr, Properties());
    ASSERT_TRUE(Device().ApplyDrawState(&Layout(), map));
    EXPECT_EQ(metal_test::Shell().device->renderPipelineStateCount() - before, 1);
    EXPECT_EQ(Device().GetPipelineCacheSize(), 1u);
    const std::string lines = Commit();
    // The first draw's pipeline, then the new program's.
    size_t sets = 0;
    for (size_t at = lines.find("setRenderPipelineState"); at != std::string::npos;
         at = lines.find("setRenderPipelineState", at + 1))
        ++sets;
    EXPECT_EQ(sets, 2u) << lines;
}
} // namespace
