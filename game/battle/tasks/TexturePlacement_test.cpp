// A terrain's texture placement on a real mesh renderer and material: every frame the
// tiling and offset reach the texture "_Texture" of the renderer's own copy of its
// material, the shared material is left as authored, and later changes follow on the next
// frame.
#include "api/Renderer.h"
#include "game/battle/tasks/TerrainInfo.h"
#include "game/widgets/WidgetTestSupport.h"
#include "runtime/shaders/Material.h"

#include <gtest/gtest.h>

namespace widgets_test
{
namespace
{
const char* const kTerrainShader = R"(Shader "Test/Terrain Strip" {
    Properties {
        _Texture ("Texture", 2D) = "white" {}
    }
    SubShader {
        Pass {
        }
    }
})";
}

class TexturePlacementTest : public WidgetFixture
{
protected:
    static Vector2f Scale(const Ref<VE::Material>& material)
    {
        return Native(material)->GetTextureScale(FastPropertyName("_Texture"));
    }
    static Vector2f Offset(const Ref<VE::Material>& material)
    {
        return Native(material)->GetTextureOffset(FastPropertyName("_Texture"));
    }
    static Vanta::Material* Native(const Ref<VE::Material>& material)
    {
        return static_cast<Vanta::Material*>(Object::FindByInstanceID(material->GetInstanceID()));
    }
};

TEST_F(TexturePlacementTest, TilingAndOffsetReachTheRenderersOwnMaterialEveryFrame)
{
    AddShader("Test/Terrain Strip", kTerrainShader);
    Ref<VE::GameObject> strip = Make("RoadStrip");
    Ref<VE::MeshRenderer> renderer = strip->AddComponent<VE::MeshRenderer>();
    Ref<VE::Material> shared = MakeMaterial("Road", 0, 0, "Test/Terrain Strip");
    renderer->set_sharedMaterial(shared);
    Ref<game::TexturePlacementoffset> placement = strip->AddComponent<game::TexturePlacementoffset>();
    EXPECT_EQ(placement->UVtiling, VE::Vector2(1, 0)) << "the default before the prefab's values";
    placement->UVtiling = VE::Vector2(4, 2);
    placement->UVoffset = VE::Vector2(0.25f, 0.5f);
    Frames(1);

    Ref<VE::Material> own = renderer->get_sharedMaterial();
    ASSERT_TRUE(VE::Object::op_Implicit(own));
    EXPECT_NE(own.Raw(), shared.Raw()) << "the renderer's own copy";
    EXPECT_EQ(Scale(own), Vector2f(4, 2));
    EXPECT_EQ(Offset(own), Vector2f(0.25f, 0.5f));
    EXPECT_EQ(Scale(shared), Vector2f(1, 1)) << "the authored material is left alone";
    EXPECT_EQ(Offset(shared), Vector2f(0, 0));
    EXPECT_EQ(placement->m_offset, VE::Vector2(0.25f, 0.5f));
    EXPECT_EQ(placement->m_renderer.Raw(), renderer.Raw());

    // A scroll set later shows on the next frame, on the same copy.
    placement->UVoffset = VE::Vector2(0.75f, 0);
    Frames(1);
    EXPECT_EQ(renderer->get_sharedMaterial().Raw(), own.Raw());
    EXPECT_EQ(Offset(own), Vector2f(0.75f, 0));
    EXPECT_EQ(Scale(own), Vector2f(4, 2));
}

TEST_F(TexturePlacementTest, WithoutAMeshRendererNothingIsPlaced)
{
    Ref<VE::GameObject> bare = Make("Bare");
    Ref<game::TexturePlacementoffset> placement = bare->AddComponent<game::TexturePlacementoffset>();
    placement->UVoffset = VE::Vector2(0.5f, 0.5f);
    Frames(2);
    EXPECT_EQ(placement->m_offset, VE::Vector2(0.5f, 0.5f));
    EXPECT_FALSE(VE::Object::op_Implicit(placement->m_renderer));
}
}
