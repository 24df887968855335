// A renderer's property block and how a draw takes it into the renderer's material: the
// block is made once and shared with the BaseRenderer part; the values the sub-shader
// uses go into the material while its pass is set up, and the material's own values,
// saved and working, come back exactly afterwards.
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/render/CameraSceneTestSupport.h"

namespace
{
class RendererPropertyBlock : public scene_test::SceneFixture
{
};
} // namespace

TEST_F(RendererPropertyBlock, IsMadeOnceAndSharedWithTheCullingSide)
{
    MeshRenderer* renderer = render_test::SceneFixture::MakeRenderer("r", Vector3f(0, 0, 5));
    EXPECT_EQ(renderer->GetPropertyBlock(), nullptr);
    EXPECT_EQ(renderer->UpdatePropertyBlockHash(), 0u);
    PropertyBlock& block = renderer->GetOrCreatePropertyBlock();
    EXPECT_TRUE(block.IsEmpty());
    EXPECT_EQ(&renderer->GetOrCreatePropertyBlock(), &block);
    EXPECT_EQ(renderer->GetPropertyBlock(), &block);
    EXPECT_EQ(renderer->GetPropertyBlockHash(), 0u) << "the owner refreshes the hash";
    block.AddFloat(FastPropertyName("_Glow").index, 0.5f);
    EXPECT_NE(renderer->UpdatePropertyBlockHash(), 0u);
}

TEST_F(RendererPropertyBlock, ADrawTakesTheUsedValuesIntoTheMaterialAndGivesThemBack)
{
    Shader* shader = MakeShader(scene_test::kUnlitColorShader);
    ASSERT_TRUE(shader->IsSupported());
    const FastPropertyName color("_Color"), scale("_Scale"), matrix("_Skew"), unused("_Unused"), texture("_Tex");
    // The names the pass's program reads (the stand-in programs here read none).
    ShaderLang::SubShader& sub = *shader->GetRuntime()->GetSubShaders()[0];
    for (FastPropertyName name : {color, scale, matrix, texture})
        sub.GetPass(0)->GetUsedProperties().ids.insert(name.index);
    Vanta::Material* material = MakeMaterial(shader, ColorRGBAf(0, 0, 1, 1));
    MeshRenderer* renderer = MakeRenderer("r", Vector3f(0, 0, 5), material);

    PropertyBlock& block = renderer->GetOrCreatePropertyBlock();
    const float skew[16] = {1, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    block.AddColor(color.index, ColorRGBAf(1, 0, 0, 1));
    block.AddFloat(scale.index, 2.0f);
    block.AddMatrix(matrix.index, skew);
    block.AddFloat(unused.index, 5.0f);
    block.AddTexture(texture.index, 2, TextureID{});
    // An entry whose values lie past the value array is skipped.
    block.properties.PushBack(PropertyBlockEntry{scale.index, 1, 1, 0, 1, 1000});
    renderer->UpdatePropertyBlockHash();

    ShaderLang::PropertySheet* sheet = material->GetProperties();
    ASSERT_NE(sheet, nullptr);
    const size_t storeBefore = sheet->GetArrayStore().Size();
    const uint32_t hashBefore = material->GetStateHash();
    {
        MaterialPropertyRestore restore;
        ApplyPropertyBlockToMaterial(*renderer, *material, shader, 0, restore);
        EXPECT_EQ(material->GetColor(color), ColorRGBAf(1, 0, 0, 1));
        EXPECT_EQ(material->GetFloat(scale), 2.0f);
        int count = 0;
        const float* values = sheet->FindArray(matrix, count);
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(count, 16);
        EXPECT_EQ(values[4], 0.5f);
        EXPECT_FALSE(material->HasProperty(unused));
        EXPECT_EQ(sheet->FindTexEnv(texture), nullptr) << "textures stay with the device's copy of the block";

        // A sub-shader that does not exist, or no block at all, changes nothing.
        MaterialPropertyRestore none;
        ApplyPropertyBlockToMaterial(*renderer, *material, shader, 7, none);
        EXPECT_TRUE(none.IsEmpty());
        restore.Restore();
        EXPECT_TRUE(restore.IsEmpty());
    }
    EXPECT_EQ(material->GetColor(color), ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(material->GetSavedProperties().m_Colors[color], ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(sheet->GetFloats().count(scale), 0u);
    int count = 0;
    EXPECT_EQ(sheet->FindArray(matrix, count), nullptr);
    EXPECT_EQ(sheet->GetArrayStore().Size(), storeBefore) << "the array's room is given back";
    EXPECT_EQ(material->GetStateHash(), hashBefore);

    // The restore also runs when its keeper goes.
    {
        MaterialPropertyRestore restore;
        ApplyPropertyBlockToMaterial(*renderer, *material, shader, 0, restore);
        EXPECT_EQ(material->GetColor(color), ColorRGBAf(1, 0, 0, 1));
    }
    EXPECT_EQ(material->GetColor(color), ColorRGBAf(0, 0, 1, 1));
}
