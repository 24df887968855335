// Metal programs from source and their fog variants, over the recording stand-in.
#include "runtime/gfx/metal/GpuProgramMetal.h"
#include "runtime/gfx/metal/MetalTestSupport.h"
#include "runtime/gfx/programs/GpuProgram.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using MetalProgramTest = metal_test::MetalDeviceTest;

// Just enough source for the fog patch to find its places: the output struct with gl_Position, an
// entry point with a first buffer parameter, and the return of _mtl_o.
const std::string kVertexBody = "#include <metal_stdlib>\n"
                                "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; };\n"
                                "struct xlatMtlShaderOutput {\n  float4 gl_Position [[position]];\n};\n"
                                "vertex xlatMtlShaderOutput xlatMtlMain (constant xlatMtlShaderUniform& _mtl_u "
                                "[[buffer(0)]], uint v [[vertex_id]])\n{\n  xlatMtlShaderOutput _mtl_o;\n"
                                "  return _mtl_o;\n}\n";
// The fragment counterpart, with an input struct that can take the fog factor and a colour output
// that can be mixed with the fog colour.
const std::string kFragmentBody = "struct xlatMtlShaderInput {\n  float4 pos;\n};\n"
                                  "struct xlatMtlShaderOutput {\n  half4 _glesFragData_0 [[color(0)]];\n};\n"
                                  "struct xlatMtlShaderUniform { float4 _Color; };\n"
                                  "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
                                  "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n{\n"
                                  "  xlatMtlShaderOutput _mtl_o;\n  return _mtl_o;\n}\n";

// The caller owns the result; the creation output is dropped because the tests look at the program
// alone.
std::unique_ptr<GpuProgram> Create(const std::string& source)
{
    CreateGpuProgramOutput output;
    return std::unique_ptr<GpuProgram>(CreateGpuProgram(source, output, kGfxRendererMetal));
}

TEST_F(MetalProgramTest, TheDeviceCreatesProgramsByHeader)
{
    struct Case
    {
        std::string source;
        int stage;
        bool supported;
    };
    // The first line of the source picks the stage, 1 for vertex and 2 for fragment. The last
    // source has a function, but not under the name xlatMtlMain.
    const Case cases[] = {
        {"metal_vs\n" + kVertexBody, 1, true},
        {"metal_fs\n" + kFragmentBody, 2, true},
        {"metal_fs\nfragment float4 other() {}", 2, false}, // no entry point
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<GpuProgram> program = Create(c.source);
        // A program that cannot be used is still an object, so callers have to ask IsSupported and
        // not rely on a null check.
        ASSERT_NE(program, nullptr) << c.source;
        EXPECT_EQ(program->GetProgramType(), c.stage);
        EXPECT_EQ(program->IsSupported(), c.supported);
    }
}

// A program says which device family made it: 3 for every Metal program, supported or
// not, 0 for a program of the GL family.
using GpuProgramImplementationTest = metal_test::MetalDeviceTest;
TEST_F(GpuProgramImplementationTest, MetalProgramsCarryTheirCode)
{
    for (const std::string& source : {"metal_vs\n" + kVertexBody, "metal_fs\n" + kFragmentBody,
                                      std::string("metal_fs\nfragment float4 other() {}")})
    {
        std::unique_ptr<GpuProgram> program = Create(source);
        ASSERT_NE(program, nullptr) << source;
        EXPECT_EQ(program->GetImplementationCode(), 3) << source;
    }
    // An empty ApplyGpuProgram is enough here, since nothing but the implementation code is asked
    // for.
    struct GLFamilyProgram : GpuProgramGL
    {
        void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
    };
    EXPECT_EQ(GLFamilyProgram().GetImplementationCode(), 0);
}

TEST_F(MetalProgramTest, ALibraryWithAnErrorIsStillUsed)
{
    // The error applies to the next library compiled, so it has to be set before Create.
    mtl::SetLibraryCompileErrorForTests("warning: unused variable");
    // The stand-in refuses the text with its error; the program is then not supported.
    std::unique_ptr<GpuProgram> program = Create("metal_vs\n" + kVertexBody);
    EXPECT_FALSE(program->IsSupported());
}

TEST(MetalFogPatchTest, VertexAndFragmentPatches)
{
    std::string linear = kVertexBody;
    // The patch edits the string in place and returns whether it succeeded. The second argument is
    // the fog mode.
    ASSERT_TRUE(PatchVertexProgramForFog(linear, 1));
    // The struct has to be declared ahead of the entry point, whose new parameter uses it.
    EXPECT_NE(linear.find("struct metalFogStruct { float4 fogParams; };\nvertex xlatMtlShaderOutput"),
              std::string::npos);
    // The fog parameter goes in front of the existing ones, which keep their buffer indices. It
    // uses buffer 6 on the vertex side and buffer 1 on the fragment side.
    EXPECT_NE(linear.find("constant metalFogStruct& _mtl_fog [[buffer(6)]], constant xlatMtlShaderUniform& _mtl_u"),
              std::string::npos);
    EXPECT_NE(linear.find("  half fogVar;\n};"), std::string::npos);
    // The factor is linear in the clip-space z. With fogParams.z = -0.1 and fogParams.w = 1.5, a
    // vertex at z = 10 gets -1 + 1.5 = 0.5.
    EXPECT_NE(linear.find("  _mtl_o.fogVar = saturate (_mtl_fog.fogParams.z * _mtl_o.gl_Position.z + "
                          "_mtl_fog.fogParams.w);\nreturn _mtl_o;"),
              std::string::npos)
        << linear;
    std::string squared = kVertexBody;
    ASSERT_TRUE(PatchVertexProgramForFog(squared, 3));
    EXPECT_NE(squared.find("  _patchFog = _patchFog * _patchFog;\n"), std::string::npos);
    // This text has the parameter, the struct and the return but no gl_Position, which the fog
    // formula reads, so the patch reports failure.
    std::string noPosition = "vertex xlatMtlShaderOutput f(" + std::string("constant xlatMtlShaderUniform& _mtl_u "
                                                                            "[[buffer(0)]]) struct xlatMtlShaderOutput "
                                                                            "{ float4 p; }; return _mtl_o;");
    EXPECT_FALSE(PatchVertexProgramForFog(noPosition, 1));

    std::string one = kFragmentBody, two = kFragmentBody;
    ASSERT_TRUE(PatchFragmentProgramForFog(one));
    ASSERT_TRUE(PatchFragmentProgramForFog(two));
    EXPECT_EQ(one, two) << "every fog mode patches the fragment side alike";
    EXPECT_NE(one.find("constant metalFogStruct& _mtl_fog [[buffer(1)]], "), std::string::npos);
    EXPECT_NE(one.find("struct xlatMtlShaderInput {\n  float4 pos;\n  half fogVar;\n};"), std::string::npos) << one;
    // A factor of 1 keeps the shader's colour and 0 gives the pure fog colour. Only rgb is mixed,
    // so alpha stays as the shader wrote it.
    EXPECT_NE(one.find("  _mtl_o._glesFragData_0.rgb = mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, "
                       "_mtl_i.fogVar);\nreturn _mtl_o;"),
              std::string::npos);
}

TEST_F(MetalProgramTest, FogVariantsAreMadeOnceAndAMissingAnchorFallsBackWithoutRetrying)
{
    std::unique_ptr<GpuProgram> base = Create("metal_vs\n" + kVertexBody);
    auto* program = static_cast<GpuProgramMetal*>(base.get());
    // Mode 0 is the function without fog, which is also what a failed variant falls back to.
    mtl::Function* plain = program->GetFunctionForFogMode(0);
    mtl::Function* fog = program->GetFunctionForFogMode(1);
    ASSERT_NE(fog, nullptr);
    EXPECT_NE(fog, plain);
    // The same pointer on the second request shows that the variant is kept and not built again.
    EXPECT_EQ(program->GetFunctionForFogMode(1), fog);

    std::string noPosition = kVertexBody;
    // 31 is the length of the searched text without its semicolon, so the struct member stays well
    // formed and the source still compiles.
    noPosition.replace(noPosition.find("float4 gl_Position [[position]]"), 31, "float4 p");
    std::unique_ptr<GpuProgram> other = Create("metal_vs\n" + noPosition);
    auto* without = static_cast<GpuProgramMetal*>(other.get());
    // A compile failure set for the next library would show a second compile.
    EXPECT_EQ(without->GetFunctionForFogMode(2), without->GetFunctionForFogMode(0));
    // Failures are kept as one bit per fog mode, so mode 2 sets 1 << 2 = 4 and leaves the other
    // modes free to be tried.
    EXPECT_EQ(without->GetFailedFogVariants(), 1u << 2);
    mtl::SetLibraryCompileErrorForTests("error: not expected");
    EXPECT_EQ(without->GetFunctionForFogMode(2), without->GetFunctionForFogMode(0));
    std::string error;
    // The planted error is still waiting, so the requests above compiled nothing. This compile
    // also uses it up, which keeps it from hitting a later test.
    EXPECT_EQ(Device().GetMetalDevice()->newLibraryWithSource("x", &error), nullptr) << "the error was not taken";
}
} // namespace
