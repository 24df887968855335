// Programs with several samplers whose text also declares texture lines, drawn by a
// camera on the OpenGL ES 2 and 3 devices: each sampler reads the texture of its own
// property, whatever order the lines declare their units in and whether every sampler
// is declared, and each sampler is bound once.
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/ShaderPass.h"
#include "runtime/shaders/ShaderProgram.h"

#include <string>

namespace
{
using namespace gles_scene_test;

// Three samplers, each giving one channel of the colour from its texture's red.
std::string ThreeSamplerShader(const std::string& name, const std::string& declarations)
{
    // The same declarations are spliced into the ES 2 and the ES 3 program, ahead of the program
    // text, so both devices face the same unit numbers. _A feeds red, _B green and _C blue, which
    // makes a mixed-up texture visible as a value in the wrong channel.
    return R"(Shader ")" + name + R"(" {
    SubShader {
        Pass {
            Cull Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    )" + declarations + R"(
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform sampler2D _A;
uniform sampler2D _B;
uniform sampler2D _C;
void main()
{
    mediump vec2 uv = vec2(0.5);
    gl_FragColor = vec4(texture2D(_A, uv).r, texture2D(_B, uv).r, texture2D(_C, uv).r, 1.0);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    )" + declarations + R"(
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform sampler2D _A;
uniform sampler2D _B;
uniform sampler2D _C;
out mediump vec4 _glesFragColor;
void main()
{
    mediump vec2 uv = vec2(0.5);
    _glesFragColor = vec4(texture(_A, uv).r, texture(_B, uv).r, texture(_C, uv).r, 1.0);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
})";
}

// Adds solid textures to the scene fixture, so that a sampler's result does not depend on where or
// how it is filtered.
class SamplerUnitsOnGles : public SceneOnGles
{
protected:
    Texture2D* MakeSolidTexture(BuiltinFill2D fill)
    {
        Texture2D* texture = CreateBuiltinTexture2D(4, 4, static_cast<int>(TextureFormat::RGBA32), fill, false);
        // Listed in m_Objects and not in m_GameObjects, which the test empties after each case:
        // the textures are shared by all the cases.
        m_Objects.push_back(texture->GetInstanceID());
        return texture;
    }
};
} // namespace

// Draws one quad per case and checks two things: the program's texture parameters, three with
// distinct units, and the drawn colour, which shows that each unit holds the right texture.
TEST_P(SamplerUnitsOnGles, EachSamplerReadsItsOwnTextureWhateverUnitsTheLinesDeclare)
{
    // Three different levels, so that any swap changes the pixel. With _A and _C exchanged, for
    // example, it would read 255, 128, 0 instead of 0, 128, 255.
    Texture2D* black = MakeSolidTexture([](uint8_t* t, int, int, int, int) { t[0] = t[1] = t[2] = t[3] = 0; });
    Texture2D* mid = MakeSolidTexture([](uint8_t* t, int, int, int, int) { t[0] = t[1] = t[2] = t[3] = 128; });
    Texture2D* white = MakeSolidTexture([](uint8_t* t, int, int, int, int) { t[0] = t[1] = t[2] = t[3] = 255; });
    struct Case
    {
        const char* name;
        const char* declarations;
    };
    // The last two cases leave samplers undeclared. With only _C given, on unit 0, _A and _B still
    // need units that neither take unit 0 nor coincide.
    const Case cases[] = {
        {"in the order of the program", "SetTexture 0 [_A] 2D SetTexture 1 [_B] 2D SetTexture 2 [_C] 2D"},
        {"in reverse order", "SetTexture 0 [_C] 2D SetTexture 1 [_B] 2D SetTexture 2 [_A] 2D"},
        {"without unit numbers", "SetTexture [_B] 2D SetTexture [_C] 2D SetTexture [_A] 2D"},
        {"two of three, on units apart", "SetTexture 2 [_A] 2D SetTexture 0 [_B] 2D"},
        {"only the last, on unit 0", "SetTexture 0 [_C] 2D"},
    };
    // Gives every case a shader name of its own, from "Test/Samplers 0" on.
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Shader* shader = MakeShader(ThreeSamplerShader("Test/Samplers " + std::to_string(number++), c.declarations));
        ASSERT_TRUE(shader->IsSupported());
        Vanta::Material* material = MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1));
        material->SetTexture(FastPropertyName("_A"), black);
        material->SetTexture(FastPropertyName("_B"), mid);
        material->SetTexture(FastPropertyName("_C"), white);
        MakeRenderer("quad", Vector3f(0, 0, 10), material);

        // One texture parameter per sampler, on units of their own.
        ShaderLang::Program* program =
            shader->GetRuntime()->GetSubShaders()[0]->GetPass(0)->GetState().GetProgram(kShaderVertex);
        ASSERT_NE(program, nullptr);
        ASSERT_EQ(program->GetVariantCount(), 1);
        const std::vector<TextureParameter>& textures = program->GetVariant(0)->GetParams().GetTextureParams();
        // Three also when fewer lines are declared, and not more when a sampler is both declared
        // by a line and found in the program.
        EXPECT_EQ(textures.size(), 3u);
        for (size_t i = 0; i < textures.size(); ++i)
            for (size_t j = i + 1; j < textures.size(); ++j)
                EXPECT_NE(textures[i].unit, textures[j].unit) << i << " and " << j;

        // A fatal failure inside the helper returns only from the helper; the wrapper ends the
        // test too, before a pixel is read from a failed draw.
        ASSERT_NO_FATAL_FAILURE(DrawWithCameraOnBlack(1));
        const Pixel got = At(64, 64);
        // Green and blue differ from the black background, so a quad that was not drawn fails as
        // well. The tolerance of 2 leaves room for rounding in the device.
        EXPECT_TRUE(Near(got, {0, 128, 255, 255}, 2)) << got[0] << " " << got[1] << " " << got[2] << " " << got[3];

        // Removes this case's objects so that they cannot show up in the next case's picture.
        // Lookup is by id, because destroying one object may already have taken another with it.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        m_GameObjects.clear();
    }
}

// Runs the whole test once for ES 2 and once for ES 3.
INSTANTIATE_TEST_SUITE_P(Devices, SamplerUnitsOnGles, ::testing::Values(2, 3), VersionName);
