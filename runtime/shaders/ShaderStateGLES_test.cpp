// A pass applied on the OpenGL ES 2 device over EGL: the render state from a material's
// sheet reaches GL, another sheet switches it, and the same values again cost no GL
// state call.
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesTestSupport.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/ShaderProgram.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>

using namespace ShaderLang;

namespace
{
// Both stages share one text, split by the VERTEX and FRAGMENT macros. Neither reads a uniform, so
// the sheets in the test matter only for render state.
const char kProgram[] = "!!GLES\n"
                        "#ifdef VERTEX\n"
                        "attribute vec4 _glesVertex;\n"
                        "void main() { gl_Position = _glesVertex; }\n"
                        "#endif\n"
                        "#ifdef FRAGMENT\n"
                        "void main() { gl_FragColor = vec4(1.0); }\n"
                        "#endif\n";

GLint GetInt(GLenum name)
{
    // A failed query leaves the variable untouched, so the result is then -1, which equals none of
    // the GL constants expected below.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Lets unique_ptr give up its reference through Release instead of deleting the sheet.
struct Released
{
    void operator()(PropertySheet* sheet) const { sheet->Release(); }
};
} // namespace

// Applies the blended sheet, then the opaque one, then the opaque one again. The order matters, as
// each check builds on the GL state left by the apply before it.
TEST(ShaderStateOnGLES, SheetValuesReachGLAndRepeatsCostNoStateCall)
{
    vanta::test::HeadlessGLES context;
    ASSERT_TRUE(context.Start()) << "no GLES context through EGL (surfaceless Mesa)";
    // Declared after the context, so when an assertion returns early the device is destroyed while
    // the context still exists.
    std::unique_ptr<GfxDevice> device;
    {
        vanta::test::LogCapture quiet;
        device.reset(CreateRealGfxDevice(kGfxRendererOpenGLES20));
    }
    ASSERT_NE(device, nullptr);
    GetGraphicsCapsGLES().hasBinaryShaders = false; // no program-binary files from this test
    SetCurrentGfxDevice(device.get());
    ResetGlobalsForTests();
    InitializeGlobals();

    // One pass: Blend [_SrcBlend] [_DstBlend], ZTest LEqual, Cull Front, a GLSL program.
    ShaderLangShader shader;
    std::unique_ptr<PropertySheet, Released> defaults(new PropertySheet());
    defaults->SetFloat(FastPropertyName("_SrcBlend"), kBlendOne);
    defaults->SetFloat(FastPropertyName("_DstBlend"), kBlendZero);
    // The shader gets a copy because the test keeps its own sheet and reads it again when
    // collecting the state names.
    shader.SetDefaultProperties(new PropertySheet(*defaults));
    Pass* pass = new Pass(kPassNormal);
    ShaderState& state = pass->GetState();
    state.srcBlend.name = FastPropertyName("_SrcBlend");
    state.dstBlend.name = FastPropertyName("_DstBlend");
    // Alpha reuses the color factors' names, so the four named factors give two distinct
    // properties, the count expected from CollectStateProperties below. The other states hold
    // fixed values and add none.
    state.srcBlendAlpha.name = state.srcBlend.name;
    state.dstBlendAlpha.name = state.dstBlend.name;
    state.zWrite = ValueOrProperty(1);
    state.zTest = ValueOrProperty(kFuncLEqual);
    state.cull = ValueOrProperty(kCullFront);
    state.colorMask = ValueOrProperty(15);
    Program* program = new Program(1, kShaderVertex);
    ShaderErrors errors;
    program->AddSubProgram(new CompiledSubProgram(kProgram, errors), {});
    EXPECT_TRUE(errors.empty());
    // The vertex stage reads only a position, so the expected channel mask has just bit 0 set.
    EXPECT_EQ(state.AttachProgram(kShaderVertex, program), kShaderChannelVertex == 0 ? 1u : 0u);
    // Drops the test's own reference; the state goes on using the program in the applies below.
    program->Release();
    state.PrepareStateObjects(0, GlobalProperties());
    // As the conversion does once the pass is known to run on the device.
    DynamicArray<FastPropertyName> stateNames(kMemDynamicArray);
    state.CollectStateProperties(defaults.get(), stateNames);
    ASSERT_EQ(stateNames.Size(), 2u);
    SubShader* subShader = new SubShader();
    subShader->AddPass(pass);
    shader.GetSubShaders().PushBack(subShader);

    std::unique_ptr<PropertySheet, Released> blended(shader.CreatePropertySheet());
    blended->SetFloat(FastPropertyName("_SrcBlend"), kBlendSrcAlpha);
    blended->SetFloat(FastPropertyName("_DstBlend"), kBlendOneMinusSrcAlpha);
    // Left at the shader's defaults, One and Zero. Those factors write the source color unchanged,
    // which is why GL_BLEND is expected to be off after this sheet is applied.
    std::unique_ptr<PropertySheet, Released> opaque(shader.CreatePropertySheet());
    const uint32_t blendedKey = ComputeStateKey(stateNames, blended.get());
    const uint32_t opaqueKey = ComputeStateKey(stateNames, opaque.get());
    // Each key is prepared with its sheet before ApplyPass is called with the same pair.
    shader.PrepareStates(blendedKey, blended.get());
    shader.PrepareStates(opaqueKey, opaque.get());

    pass->ApplyPass(blendedKey, blended.get(), nullptr);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInt(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(GetInt(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GetInt(GL_CULL_FACE_MODE), GL_FRONT);

    pass->ApplyPass(opaqueKey, opaque.get(), nullptr);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // Created after the second apply, so the calls that switched blending off stay out of its
    // counts.
    gles_test::GLCallCounter calls;
    pass->ApplyPass(opaqueKey, opaque.get(), nullptr);
    for (const char* stateCall : {"glEnable", "glDisable", "glBlendFunc", "glBlendFuncSeparate", "glBlendEquation",
                                  "glBlendEquationSeparate", "glDepthFunc", "glDepthMask", "glCullFace",
                                  "glColorMask", "glPolygonOffset"})
        EXPECT_EQ(calls.Count(stateCall), 0u) << stateCall;

    ResetGlobalsForTests();
    // The current pointer is cleared before the device goes, so that nothing reaches a destroyed
    // device through it. The shader and sheets end later, at the end of the scope; a variant freed
    // then finds no device and is deleted directly.
    SetCurrentGfxDevice(nullptr);
    device.reset();
    PublishGlesExtFunctions(nullptr);
}
