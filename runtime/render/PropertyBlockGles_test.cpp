// Renderers with property blocks drawn by a camera's forward loop on the OpenGL ES 2 and
// 3 devices: renderers sharing one material draw the colours of their own blocks, both
// with a shader program and with a fixed-function pass (where only the material carries
// the colour); a renderer without a block drawn after them draws the material's own
// colour, and the material keeps it.
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/render/GlesSceneTestSupport.h"

namespace
{
using namespace gles_scene_test;

const char kFixedFunctionColorShader[] = R"(Shader "Test/Fixed Color" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
    SubShader { Pass { Cull Off Color [_Color] } }
    Fallback Off
})";

class PropertyBlocksOnGles : public SceneOnGles
{
};
} // namespace

TEST_P(PropertyBlocksOnGles, RenderersSharingAMaterialDrawTheirOwnBlockColours)
{
    struct ShaderCase
    {
        const char* name;
        const char* text;
    };
    const ShaderCase shaders[] = {{"program", scene_test::kUnlitColorShader}, {"fixed function", kFixedFunctionColorShader}};
    const FastPropertyName color("_Color");
    for (const ShaderCase& shaderCase : shaders)
    {
        SCOPED_TRACE(shaderCase.name);
        Shader* shader = MakeShader(shaderCase.text);
        ASSERT_TRUE(shader->IsSupported());
        Vanta::Material* material = MakeMaterial(shader, ColorRGBAf(0, 0, 1, 1));
        // Equally far from the camera, and the plain one farther: it draws last.
        MeshRenderer* red = MakeRenderer("red block", Vector3f(-2, 0, 10), material);
        MeshRenderer* green = MakeRenderer("green block", Vector3f(2, 0, 10), material);
        MakeRenderer("no block", Vector3f(0, 2.5f, 10), material);
        red->GetOrCreatePropertyBlock().AddColor(color.index, ColorRGBAf(1, 0, 0, 1));
        red->UpdatePropertyBlockHash();
        PropertyBlock& greenBlock = green->GetOrCreatePropertyBlock();
        EXPECT_EQ(&greenBlock, &green->GetOrCreatePropertyBlock());
        EXPECT_EQ(green->GetPropertyBlock(), &greenBlock);
        greenBlock.AddColor(color.index, ColorRGBAf(0, 1, 0, 1));
        // A value the shader does not use changes nothing.
        greenBlock.AddFloat(FastPropertyName("_Unused").index, 0.25f);
        green->UpdatePropertyBlockHash();
        ASSERT_NE(red->GetPropertyBlockHash(), green->GetPropertyBlockHash());

        ASSERT_NO_FATAL_FAILURE(DrawWithCameraOnBlack(3));

        const float pixelsPerUnit = 64.0f / (10.0f * 0.57735027f);
        const int left = static_cast<int>(64 - 2 * pixelsPerUnit), right = static_cast<int>(64 + 2 * pixelsPerUnit);
        const int up = static_cast<int>(64 + 2.5f * pixelsPerUnit);
        struct Probe
        {
            int x, y;
            Pixel expected;
        };
        const Probe probes[] = {
            {left, 64, {255, 0, 0, 255}}, {right, 64, {0, 255, 0, 255}}, {64, up, {0, 0, 255, 255}}, {64, 8, {0, 0, 0, 255}}};
        for (const Probe& probe : probes)
        {
            SCOPED_TRACE(testing::Message() << "pixel " << probe.x << ", " << probe.y);
            const Pixel got = At(probe.x, probe.y);
            EXPECT_TRUE(Near(got, probe.expected, 2)) << got[0] << " " << got[1] << " " << got[2] << " " << got[3];
        }
        const ColorRGBAf kept = material->GetColor(color);
        EXPECT_EQ(kept, ColorRGBAf(0, 0, 1, 1));
        EXPECT_FALSE(material->HasProperty(FastPropertyName("_Unused")));

        // The next case starts from an empty scene.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        m_GameObjects.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, PropertyBlocksOnGles, ::testing::Values(2, 3), VersionName);
