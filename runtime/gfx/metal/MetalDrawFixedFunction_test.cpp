// Metal programs generated for fixed-function draws: the texts of a few keys against
// golden files, the rules the texts follow, the program caches each stage shares, the
// key built from the device state, and the texts through a C++ syntax check with a small
// compatibility header for the Metal names they use.
#include "runtime/gfx/metal/GpuProgramMetal.h"
#include "runtime/gfx/metal/MetalFixedFunction.h"
#include "runtime/gfx/metal/MetalTestSupport.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/SheetAccess.h"
#include "runtime/gfx/programs/TextureStage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A combiner word: operation, argument 0 and 1 (source, operand), scale.
uint32_t Word(uint32_t op, uint32_t s0, uint32_t o0, uint32_t s1, uint32_t o1, uint32_t scale = 1)
{
    // The inputs are not masked, so a value too wide for its field would spill into the next one.
    // Word(1, 1, 0, 3, 0) gives 0x01010103: source 3 in the low bits, operation 1 at bit 8, source
    // 1 at bit 16 and scale 1 at bit 24.
    return s1 | o1 << 2 | op << 8 | s0 << 16 | o0 << 18 | scale << 24;
}
// The three-argument interpolation: a1 + (a0 - a1) * a2.
uint32_t Lerp(uint32_t s0, uint32_t s1, uint32_t s2)
{
    // Bit 15 marks the three-argument form, and the third source takes bits 8 and 9, where a
    // two-argument word has its operation. Lerp(1, 0, 2) gives 0x01018200. Operands stay 0 and the
    // scale is 1.
    return s1 | s2 << 8 | 0x8000u | s0 << 16 | 1u << 24;
}

// Every key in these tests that is not read from the device starts here, so a builder sets only
// the fields its case is about and the rest are known to be zero.
FixedFunctionKey Zero()
{
    FixedFunctionKey key;
    std::memset(static_cast<void*>(&key), 0, sizeof(key));
    return key;
}

// Lighting without colour material or vertex colour: a spot light and a light of type 7.
FixedFunctionKey LitKey()
{
    FixedFunctionKey key = Zero();
    key.flags = kFFLighting | kFFConstantColor | kFFNormals | kFFSeparateSpecular;
    key.lightCount = 2;
    // Each light has four bits: light 0 is type 0, the spot light, and light 1 is type 7.
    key.lightTypes = 0u | 7u << 4;
    return key;
}

// Two units: the first modulates its texture with the vertex colour (one word for both
// channels), the second keeps the previous colour (never reading its texture) and takes
// its constant's alpha; exponential squared fog; alpha test Never.
FixedFunctionKey TwoUnitKey()
{
    FixedFunctionKey key = Zero();
    key.unitCount = 2;
    // Source 1 is the unit's texture and 3 the vertex colour. Giving both channels the same word
    // is what allows a single RGBA line in the text.
    key.colorCombiners[0] = key.alphaCombiners[0] = Word(1, 1, 0, 3, 0);
    key.colorCombiners[1] = Word(0, 0, 0, 0, 0);
    // Operation 0 passes argument 0 through. Source 2 is the unit's constant, operand 1 picks its
    // alpha, and the scale of 2 appears as a multiplication by 2.0.
    key.alphaCombiners[1] = Word(0, 2, 1, 0, 0, 2);
    key.fogMode = 3;
    key.alphaTest = 1;
    return key;
}

// Tex-gen: a cube reflection unit, a sphere map and a projective unit; directional
// lighting with colour material, linear fog, alpha test Greater, combiners of every kind.
FixedFunctionKey TexGenKey()
{
    FixedFunctionKey key = Zero();
    key.flags = kFFLighting | kFFAllDirectional | kFFColorMaterialAmbientDiffuse | kFFNormals;
    key.lightCount = 1;
    key.lightTypes = 1;
    key.unitCount = 4;
    key.cubeMask = 1;
    key.texGen[0] = 4;
    key.texGen[1] = 1;
    key.texGen[2] = 2;
    // Two bits per unit: units 0 to 2 hold 1, while unit 3 combines 1 and 2 into 3, so the whole
    // value is 0xD5.
    key.textureMatrix = 1u | 1u << 2 | 1u << 4 | 1u << 6 | 2u << 6;
    key.colorCombiners[0] = key.alphaCombiners[0] = Word(2, 1, 0, 0, 0);
    key.colorCombiners[1] = Word(6, 1, 0, 0, 0);
    key.alphaCombiners[1] = Word(3, 1, 3, 2, 1, 4);
    // Moves from the previous colour towards the texture by the constant: prev + (texture - prev)
    // * constant.
    key.colorCombiners[2] = key.alphaCombiners[2] = Lerp(1, 0, 2);
    key.colorCombiners[3] = Word(7, 1, 2, 3, 0);
    key.alphaCombiners[3] = Word(4, 1, 1, 0, 1);
    key.fogMode = 1;
    key.alphaTest = 5;
    return key;
}

// The name serves both as the trace label and as part of the golden file's name.
struct Golden
{
    const char* name;
    FixedFunctionKey key;
};

// A key added here needs a golden file of its own and is picked up by the syntax check as well.
std::vector<Golden> Goldens()
{
    return {{"lit", LitKey()}, {"two_units", TwoUnitKey()}, {"texgen", TexGenKey()}};
}

std::string GoldenPath(const std::string& name)
{
    // The directory is a macro that the build must define; "lit" becomes ff_lit.metal inside it.
    return std::string(VANTA_METAL_GOLDEN_DIR) + "/ff_" + name + ".metal";
}

TEST(MetalFixedFunctionText, GeneratedTextsMatchTheirGoldenFiles)
{
    for (const Golden& g : Goldens())
    {
        SCOPED_TRACE(g.name);
        const std::string text = GenerateFixedFunctionSource(g.key);
        // Only the variable's presence counts, not its value. With it set, the files are rewritten
        // and the comparisons skipped, so a second run without it is needed to check anything.
        if (std::getenv("VANTA_UPDATE_GOLDEN"))
        {
            std::ofstream(GoldenPath(g.name), std::ios::binary) << text;
            continue;
        }
        EXPECT_EQ(text, vanta::test::ReadFile(GoldenPath(g.name)));
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        EXPECT_EQ(text.rfind("#include <metal_stdlib>\nusing namespace metal;\n\n\n/* Vertex Program */\n\n", 0), 0u);
        EXPECT_NE(text.find("\n\n/* Fragment Shader */\n\n"), std::string::npos);
    }
}

TEST(MetalFixedFunctionText, TheTextsFollowTheKey)
{
    // LitKey sets kFFConstantColor, so the vertex text must take its alpha from the material's
    // diffuse colour and never mention a vertex colour.
    const std::string lit = GenerateFixedFunctionVertexSource(LitKey());
    EXPECT_EQ(lit.find("color [[attribute"), std::string::npos) << "no colour attribute";
    EXPECT_EQ(lit.find("vertexColor"), std::string::npos);
    EXPECT_NE(lit.find("\tfloat3 normal [[attribute(1)]];\n"), std::string::npos);
    EXPECT_NE(lit.find("\tcolor += computeSpotLight(light0, eyePosition, eyeNormal, mat);\n"), std::string::npos);
    EXPECT_NE(lit.find("\tcolor += computePointLight(light1, eyePosition, eyeNormal, mat);\n"), std::string::npos)
        << "type 7 is a point light";
    EXPECT_NE(lit.find("    float alpha = mtl_u.mat_diffuse.a;\n"), std::string::npos);

    const FixedFunctionKey two = TwoUnitKey();
    EXPECT_TRUE(IsTextureUnitSampled(two, 0));
    // Neither of unit 1's words names source 1, so the unit counts as unsampled even though it
    // lies within unitCount.
    EXPECT_FALSE(IsTextureUnitSampled(two, 1));
    EXPECT_FALSE(IsTextureUnitSampled(two, 2)) << "past the unit count";
    const std::string vs = GenerateFixedFunctionVertexSource(two);
    const std::string fs = GenerateFixedFunctionFragmentSource(two);
    EXPECT_EQ(vs.find("texcoord1"), std::string::npos) << "no coordinates for a unit that never samples";
    EXPECT_EQ(fs.find("mtl_i.texcoord1"), std::string::npos);
    EXPECT_EQ(fs.find("tex1.sample"), std::string::npos);
    EXPECT_NE(fs.find("\ttexture2d<float> tex1 [[texture(1)]], sampler smp1 [[sampler(1)]],\n"), std::string::npos)
        << "its texture and sampler are still declared";
    // Equal words: one RGBA line; different words: an RGB line, then an alpha line.
    EXPECT_NE(fs.find("        color = (texture).rgba * (mtl_i.v_color).rgba;\n"), std::string::npos) << fs;
    EXPECT_NE(fs.find("        color.rgb = (prev).rgb;\n        color.a = (mtl_u.textureEnvColor1).a * float(2.0);\n"),
              std::string::npos)
        << fs;
    EXPECT_NE(vs.find("\t_patchFog = _patchFog * _patchFog;\n"), std::string::npos) << "fog 3 squares the depth";
    EXPECT_NE(fs.find("\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n        discard_fragment();\n"),
              std::string::npos)
        << "Never discards every fragment";

    FixedFunctionKey always = two;
    // Both 0 and 8 mean there is no alpha test, so neither may leave a discard in the text.
    for (uint8_t test : {0, 8})
    {
        always.alphaTest = test;
        EXPECT_EQ(GenerateFixedFunctionFragmentSource(always).find("discard_fragment"), std::string::npos);
    }
    // The constant colours of units 4-7 are members of the fragment block too.
    FixedFunctionKey wide = Zero();
    // Units 0 to 4 keep zero words, which pass the previous colour on; only unit 5 reads its
    // constant, so the text has to declare and use textureEnvColor5.
    wide.unitCount = 6;
    wide.colorCombiners[5] = wide.alphaCombiners[5] = Word(0, 2, 0, 0, 0);
    const std::string wideText = GenerateFixedFunctionFragmentSource(wide);
    EXPECT_NE(wideText.find("\tfloat4\ttextureEnvColor5;\n"), std::string::npos);
    EXPECT_NE(wideText.find("(mtl_u.textureEnvColor5).rgba"), std::string::npos);
}

TEST(MetalFixedFunctionText, UnknownOperationsAndSourcesAreReported)
{
    vanta::test::LogCapture log;
    std::ostringstream out;
    // The last argument chooses the channels written: 1 gives the rgb line with a float3, while 0,
    // used in the next test, gives all four with a float4.
    EmitCombinerLine(out, 0, Word(12, 0, 0, 0, 0), 1);
    EXPECT_EQ(out.str(), "        color.rgb = float3(1.0);\n");
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].text.find("Error: Unknown combiner operation 12"), std::string::npos);
    std::ostringstream source;
    EmitCombinerSource(source, 0, 2, 3, 7);
    // Only the unknown source is replaced by 1.0; the inversion and the choice of alpha are still
    // written around it, so the line remains valid code.
    EXPECT_EQ(source.str(), "(float4(1.0) - float4(1.0)).a");
    EXPECT_NE(log.ConsoleText().find("Error: Unsupported combiner source 7\n"), std::string::npos);
}

// Index 2 of the three-argument form is the further operation the generator does not
// write: it is reported, stands as 1.0 and does not count as reading the stage's texture.
TEST(MetalCombinerOperationTest, TheFurtherThreeArgumentOperationIsReportedNotInterpolated)
{
    vanta::test::LogCapture log;
    // The index starts at bit 13, so 2 << 13 sets bit 14 beside the form's marker in bit 15. The
    // sources still name the texture twice, which matters for the sampling check below.
    const uint32_t further = Lerp(1, 0, 1) | 2u << 13;
    std::ostringstream out;
    EmitCombinerLine(out, 0, further, 0);
    EXPECT_EQ(out.str(), "        color = float4(1.0);\n");
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].text.find("Error: Unknown combiner operation 10"), std::string::npos);

    FixedFunctionKey key = Zero();
    key.unitCount = 1;
    key.colorCombiners[0] = key.alphaCombiners[0] = further;
    // The generated line is a plain 1.0 and reads nothing, so the texture named in the word must
    // not make the unit count as sampled.
    EXPECT_FALSE(IsTextureUnitSampled(key, 0));
    // Only the alpha word changes: one channel that reads the texture is enough.
    key.alphaCombiners[0] = Lerp(1, 0, 1);
    EXPECT_TRUE(IsTextureUnitSampled(key, 0)) << "the interpolation reads the texture";
}

// These offsets have to agree with the uniform blocks declared in the generated texts, or values
// would be written to the wrong members. A change to a block's layout needs the same change in the
// parameter lists.
TEST(MetalFixedFunctionText, TheParameterListsMatchTheUniformBlocks)
{
    const GpuProgramParamList& vertex = FixedFunctionVertexParams();
    const GpuProgramParamList& fragment = FixedFunctionFragmentParams();
    ASSERT_EQ(vertex.GetConstantBuffers().size(), 1u);
    EXPECT_EQ(vertex.GetConstantBuffers()[0].size, 1424);
    EXPECT_EQ(fragment.GetConstantBuffers()[0].size, 1424);
    const BuiltinParamIndices& indices = vertex.GetBuiltinIndices();
    EXPECT_EQ(indices.mat[0].gpuIndex, 0);          // mvp
    EXPECT_EQ(indices.mat[14].gpuIndex, 192);       // normalMatrix
    // Texture matrices start at index 6 and take 64 bytes each, so number 0 is at 256 and number 7
    // at 256 + 7 * 64 = 704. The fog colour follows at 768.
    EXPECT_EQ(indices.mat[6 + 7].gpuIndex, 704);    // matrix_texture7
    // A missing parameter gives -1, which matches no expected offset, so a lost name fails its
    // check instead of dereferencing null.
    auto offset = [](const GpuProgramParamList& list, const char* name) {
        const ValueParameter* p = list.FindValueParam(GetPropertyNameID(name));
        return p ? p->gpuIndex : -1;
    };
    EXPECT_EQ(offset(vertex, "_glesFogColor"), 768);
    // The last member: 1408 plus its 16 bytes is the block size of 1424.
    EXPECT_EQ(offset(vertex, "vanta_LightAtten7"), 1408);
    EXPECT_EQ(offset(fragment, "_glesTextureEnvColor3"), 48);
    EXPECT_EQ(offset(fragment, "_glesAlphaTestReference"), 64);
    // The alpha reference sits between the constant colours and takes a full 16-byte slot, so
    // colours 4 to 7 run from 80 to 128 instead of starting at 64.
    EXPECT_EQ(offset(fragment, "_glesTextureEnvColor4"), 80);
    EXPECT_EQ(offset(fragment, "_glesTextureEnvColor7"), 128);
}

// Enough of the Metal names for a C++ syntax check of the generated texts.
const char kCompatibilityHeader[] = R"(#pragma once
typedef float float2 __attribute__((ext_vector_type(2)));
typedef float float3 __attribute__((ext_vector_type(3)));
typedef float float4 __attribute__((ext_vector_type(4)));
struct float4x4 { float4 c[4]; };
inline float4 operator*(const float4x4& m, float4 v) { return m.c[0] * v.x + m.c[1] * v.y + m.c[2] * v.z + m.c[3] * v.w; }
namespace metal
{
inline float2 make_float2(float x, float y) { return float2{x, y}; }
inline float3 make_float3(float s) { return float3(s); }
inline float3 make_float3(float x, float y, float z) { return float3{x, y, z}; }
inline float3 make_float3(float4 v) { return v.xyz; }
inline float4 make_float4(float s) { return float4(s); }
inline float4 make_float4(float3 v, float w) { return float4{v.x, v.y, v.z, w}; }
inline float4 make_float4(float2 v, float z, float w) { return float4{v.x, v.y, z, w}; }
inline float4 make_float4(float x, float y, float z, float w) { return float4{x, y, z, w}; }
inline float dot(float3 a, float3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float max(float a, float b) { return a > b ? a : b; }
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
inline float3 clamp(float3 v, float, float) { return v; }
inline float4 clamp(float4 v, float, float) { return v; }
inline float pow(float a, float) { return a; }
inline float sqrt(float a) { return a; }
inline float rsqrt(float a) { return a; }
inline float exp2(float a) { return a; }
inline float3 normalize(float3 v) { return v; }
inline float4 normalize(float4 v) { return v; }
inline float3 reflect(float3 i, float3) { return i; }
template <class T> T mix(T a, T, float) { return a; }
inline void discard_fragment() {}
struct sampler {};
template <class T> struct texture2d { float4 sample(sampler, float2) const { return float4(0.0f); } };
template <class T> struct texturecube { float4 sample(sampler, float3) const { return float4(0.0f); } };
}
#define float2(...) make_float2(__VA_ARGS__)
#define float3(...) make_float3(__VA_ARGS__)
#define float4(...) make_float4(__VA_ARGS__)
#define vertex
#define fragment
#define constant
)";

TEST(MetalFixedFunctionText, GeneratedTextsPassACppSyntaxCheck)
{
    // The compatibility header relies on ext_vector_type, a Clang extension, so another C++
    // compiler cannot stand in.
    const char* clang = "/usr/bin/clang++";
    if (access(clang, X_OK) != 0)
        GTEST_SKIP() << "no clang++ (scripts/setup.sh installs it)";
    vanta::test::TempDir dir;
    // The file has no extension because the generated texts include <metal_stdlib>, which the -I
    // option resolves to this directory. The temporary stream closes at the end of the statement,
    // so the content is on disk before clang runs.
    std::ofstream(dir / "metal_stdlib") << kCompatibilityHeader;
    std::vector<FixedFunctionKey> keys;
    for (const Golden& g : Goldens())
        keys.push_back(g.key);
    // Adds a case the goldens lack: lighting with emission as the colour material and without the
    // constant colour flag.
    FixedFunctionKey spot = LitKey();
    spot.flags = kFFLighting | kFFColorMaterialEmission | kFFNormals;
    keys.push_back(spot);
    auto check = [&](const std::string& path) {
        // -x c++ and -fsyntax-only parse the text without producing an object. Unknown attributes
        // are silenced because [[attribute(1)]], [[texture(0)]] and the like mean nothing to a C++
        // compiler.
        const std::vector<std::string> args = {clang, "-x", "c++", "-std=c++17", "-fsyntax-only",
                                               "-Wno-unknown-attributes", "-Wno-unused-value", "-I", dir.Path(), path};
        return vanta::test::RunProgram(args, dir / "clang.log");
    };
    // The check sees a fault.
    std::ofstream(dir / "broken.cpp") << "#include <metal_stdlib>\nusing namespace metal;\nfloat4 f() { return mix(1); }\n";
    // Shows that the check can fail: mix takes three arguments in the header and gets one here.
    // Without this, a command that always returned 0 would let every text through.
    EXPECT_NE(check(dir / "broken.cpp"), 0);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The vertex and fragment texts are checked alone as well as joined, since each must stand
        // without declarations from the other.
        for (int part = 0; part < 3; ++part)
        {
            const std::string text = part == 0   ? GenerateFixedFunctionSource(keys[i])
                                     : part == 1 ? GenerateFixedFunctionVertexSource(keys[i])
                                                 : GenerateFixedFunctionFragmentSource(keys[i]);
            const std::string path = dir / ("ff" + std::to_string(i) + "_" + std::to_string(part) + ".cpp");
            std::ofstream(path) << text;
            EXPECT_EQ(check(path), 0) << vanta::test::ReadFile(dir / "clang.log") << text;
        }
    }
}

// Starts each test with empty program caches on top of the device fixture.
class MetalFixedFunctionTest : public metal_test::MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        // The caches are reached through free functions and do not belong to the fixture, so
        // programs left by an earlier test would upset the exact sizes expected below.
        ClearFixedFunctionPrograms();
    }
};

TEST_F(MetalFixedFunctionTest, KeysShareTheStageProgramsTheirTextsDoNotTellApart)
{
    mtl::Device* device = Device().GetMetalDevice();
    const FixedFunctionKey base = TwoUnitKey();
    const FixedFunctionPrograms first = GetFixedFunctionPrograms(device, base);
    ASSERT_NE(first.vertex, nullptr);
    ASSERT_NE(first.fragment, nullptr);
    EXPECT_EQ(first.vertex->GetStage(), 1);
    EXPECT_EQ(first.fragment->GetStage(), 2);
    FixedFunctionKey alpha = base;
    // The alpha test appears in the fragment text alone, so the vertex program must be shared.
    alpha.alphaTest = 3;
    const FixedFunctionPrograms second = GetFixedFunctionPrograms(device, alpha);
    EXPECT_EQ(second.vertex, first.vertex);
    EXPECT_NE(second.fragment, first.fragment);
    FixedFunctionKey lit = base;
    // The opposite case: lighting changes the vertex text alone, so the fragment program must be
    // shared.
    lit.flags |= kFFLighting;
    const FixedFunctionPrograms third = GetFixedFunctionPrograms(device, lit);
    EXPECT_NE(third.vertex, first.vertex);
    EXPECT_EQ(third.fragment, first.fragment);
    // Three keys make two programs per stage: base and alpha share a vertex program, base and lit
    // a fragment program.
    EXPECT_EQ(FixedFunctionVertexCacheSize(), 2u);
    EXPECT_EQ(FixedFunctionFragmentCacheSize(), 2u);
    // Units past the count are no part of either key.
    FixedFunctionKey past = base;
    // unitCount is 2, so index 5 is leftover data. If it counted, stale combiner words would
    // create duplicate programs with identical texts.
    past.colorCombiners[5] = 99;
    const FixedFunctionPrograms fourth = GetFixedFunctionPrograms(device, past);
    EXPECT_EQ(fourth.vertex, first.vertex);
    EXPECT_EQ(fourth.fragment, first.fragment);
}

TEST_F(MetalFixedFunctionTest, TheKeyComesFromTheDeviceState)
{
    vanta::test::LogCapture log;
    // Colour material mode 3 is not supported: it is logged once and adds no colour-material flag
    // to the key. The second argument shows up as kFFSeparateSpecular.
    Device().SetFFLighting(true, true, 3);
    GfxVertexLight light{};
    light.type = 1;
    Device().SetLight(0, light);
    // Disables the lights from index 1 on, leaving only light 0, hence the light count of 1. As
    // that light is directional, kFFAllDirectional is set too.
    Device().DisableLights(1);
    BlendStateDesc blend;
    blend.alphaTest = kFuncAlways;
    Device().SetBlendState(Device().CreateBlendState(blend), 0.5f);
    GfxFogParams fog;
    fog.mode = kFogExp;
    Device().EnableFog(fog);
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 1);
    channels.Bind(kShaderChannelNormal, 2);
    // The channel map supplies the last two flags: no colour is bound, so kFFConstantColor is set,
    // and the bound normal sets kFFNormals.
    const FixedFunctionKey key = Device().BuildFixedFunctionKey(channels);
    EXPECT_EQ(key.flags, kFFLighting | kFFSeparateSpecular | kFFAllDirectional | kFFConstantColor | kFFNormals);
    EXPECT_EQ(key.lightCount, 1);
    EXPECT_EQ(key.lightTypes, 1u);
    EXPECT_EQ(key.fogMode, 2);
    EXPECT_EQ(key.alphaTest, 0) << "Always tests nothing";
    EXPECT_EQ(log.CountMessages("Unsupported color material mode"), 1);
}
// The sheet a pass's combiners are created with knows its textures' dimensions; the
// draw's binding (prepared later) may not, and only its tex-gen bits are kept.
TEST_F(MetalFixedFunctionTest, TheCombinersTakeTheirUnitsDimensionsFromCreation)
{
    constexpr int kCubeName = 71, k2DName = 72;
    SheetAccessFunctions access;
    // Stands in for the sheet lookup at creation: it judges by name alone, reporting a cube, a 2D
    // texture, or a missing property for any other name.
    access.prepareStageBinding = [](const ShaderLang::PropertySheet*, int name, int, int unit, TextureBinding& out,
                                    int& source) {
        out = TextureBinding{};
        out.unit = unit;
        source = name == kCubeName || name == k2DName ? kPropertyFromSheet : kPropertyMissing;
        out.flags = uint16_t(name == kCubeName ? kTexDimCube : name == k2DName ? kTexDim2D : 0);
    };
    SetSheetAccessFunctions(&access);
    // Stands in for the lookup at draw time: every unit reports dimension Any, and only unit 0
    // carries tex-gen mode 3. A definite dimension in the key can therefore only come from
    // creation.
    SetPrepareTextureStageFunction([](const ShaderLang::TextureStage& stage, int unit, const ShaderLang::PropertySheet*,
                                      TextureBinding& binding, float color[4]) {
        binding = TextureBinding{};
        binding.unit = unit;
        binding.textureID = 5 + unit;
        binding.flags = uint16_t(kTexDimAny | (unit == 0 ? 3u << TextureBinding::kTexGenShift : 0u) |
                                 TextureBinding::kIdentityMatrix);
        std::memcpy(color, stage.constantColor, 4 * sizeof(float));
    });
    // Clears both global hooks however the test ends, including an early return from a failed
    // ASSERT. It is declared after access, so it is destroyed first and the hook never points to a
    // dead object.
    struct Restore
    {
        ~Restore()
        {
            SetSheetAccessFunctions(nullptr);
            SetPrepareTextureStageFunction(nullptr);
        }
    } restore;

    ShaderLang::TextureStage stages[3];
    stages[0].texture = FastPropertyName::FromIndex(k2DName);
    stages[1].texture = FastPropertyName::FromIndex(kCubeName);
    stages[2].texture = FastPropertyName::FromIndex(99); // not in the sheet
    for (ShaderLang::TextureStage& stage : stages)
        stage.colorCombiner = stage.alphaCombiner = Word(1, 1, 0, 0, 0); // texture times previous
    const auto* sheet = reinterpret_cast<const ShaderLang::PropertySheet*>(&stages);

    TextureCombinersHandle withSheet = Device().CreateTextureCombiners(3, stages, sheet, false, false);
    ASSERT_NE(withSheet.object, nullptr);
    // Four bits per unit, lowest first: unit 0 holds 2 for 2D, unit 1 holds 4 for cube, and F
    // means unknown, both for unit 2 and for the unused places above it.
    EXPECT_EQ(static_cast<const MetalTextureCombiners*>(withSheet.object)->dimensions, 0xFFFFFF42u) << "unit 2 not in the sheet";
    TextureCombinersHandle noSheet = Device().CreateTextureCombiners(3, stages, nullptr, false, false);
    EXPECT_EQ(static_cast<const MetalTextureCombiners*>(noSheet.object)->dimensions, 0xFFFFFFFFu);

    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 1);
    // The key is built from the combiners currently set on the device, so this has to come before
    // BuildFixedFunctionKey.
    Device().SetTextureCombiners(withSheet, sheet);
    const FixedFunctionKey key = Device().BuildFixedFunctionKey(channels);
    EXPECT_EQ(key.unitCount, 3);
    EXPECT_EQ(key.cubeMask, 0b010) << "unit 2's binding says Any, not cube";
    EXPECT_EQ(key.texGen[0], 3) << "the binding's tex-gen survives";
    const std::string fs = GenerateFixedFunctionFragmentSource(key);
    EXPECT_NE(fs.find("\ttexture2d<float> tex0 [[texture(0)]]"), std::string::npos) << fs;
    EXPECT_NE(fs.find("\ttexturecube<float> tex1 [[texture(1)]]"), std::string::npos) << fs;
    // A unit of unknown dimension is declared as a 2D texture.
    EXPECT_NE(fs.find("\ttexture2d<float> tex2 [[texture(2)]]"), std::string::npos) << fs;

    // Without the creation's dimensions the units are whatever the draw's bindings say.
    Device().SetTextureCombiners(noSheet, sheet);
    // The same stages give no cube unit here: creation recorded nothing, and the bindings say Any
    // even for the cube's name.
    EXPECT_EQ(Device().BuildFixedFunctionKey(channels).cubeMask, 0);
    Device().DeleteTextureCombiners(withSheet);
    Device().DeleteTextureCombiners(noSheet);
    // Deleting also clears the caller's handle, so it no longer holds the old pointer.
    EXPECT_EQ(withSheet.object, nullptr);
}
} // namespace
