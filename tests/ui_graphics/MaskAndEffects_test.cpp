// Masks and vertex effects in a running player loop: stencil copies by mask depth
// and their shared counts, the mask graphic's colour mask, raycasts clipped to the
// mask, and the shadow and outline copies of a quad.
#include "api/ui/Mask.h"
#include "api/ui/VertexEffects.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/Shader.h"
#include "tests/ui_graphics/UIGraphicsTestSupport.h"

namespace ui_test
{
// A maskable quad (the base graphic's geometry).
class MaskableQuad : public VE::UI::MaskableGraphic
{
    OBJRT_CLASS(MaskableQuad, VE::UI::MaskableGraphic)

public:
    void ctor() { MaskableGraphic::ctor(); }
};
} // namespace ui_test

OBJRT_REGISTER(ui_test::MaskableQuad, "UITests", "MaskableQuad")
{
    c.Ctor(&ui_test::MaskableQuad::ctor);
}

namespace ui_test
{
namespace
{
using VE::UI::Mask;
using VE::UI::StencilMaterial;

// The tests read these properties back by name from the material copies, so they have to be
// declared here. The pass is empty because only material values and vertices are checked, not
// pixels.
constexpr const char* kStencilShader = R"(Shader "UI/Test" {
    Properties {
        _MainTex ("Texture", 2D) = "white" {}
        _StencilComp ("Stencil Comparison", Float) = 8
        _Stencil ("Stencil ID", Float) = 0
        _ColorMask ("Color Mask", Float) = 15
    }
    SubShader { Pass { } }
})";

class MaskTest : public UIGraphicsTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it brings up the object model that Produce relies on.
        UIGraphicsTest::SetUp();
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(shader->SetScriptText(kStencilShader, false));
        // The shader and material are remembered by ID, not by pointer, so TearDown can ask
        // whether they still exist.
        m_Shader = shader->GetInstanceID();
        auto* material = static_cast<Vanta::Material*>(
            Object::Produce(Vanta::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        material->SetShader(shader);
        // The name shows up inside the names of the stencil copies, such as "Stencil 3 (UI)",
        // which the tests compare.
        material->SetName("UI");
        m_MaterialID = material->GetInstanceID();
        m_Material = Ref<VE::Material>::FromRaw(GetScriptingWrapper(material));
    }
    void TearDown() override
    {
        // The scene goes down before the material its graphics draw with, and the material goes
        // before the shader it uses. An ID that no longer resolves is skipped.
        UIGraphicsTest::TearDown();
        for (InstanceID id : {m_MaterialID, m_Shader})
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
    }
    // A maskable quad drawing with the test material.
    Ref<MaskableQuad> Quad(const char* name, ::GameObject* parent, float width = 100, float height = 100)
    {
        Ref<MaskableQuad> quad = Graphic<MaskableQuad>(name, parent, width, height);
        quad->set_material(m_Material);
        return quad;
    }
    // A mask over a maskable quad on a new object under the parent.
    Ref<Mask> MaskOver(const char* name, ::GameObject* parent, float width = 100, float height = 100)
    {
        Ref<MaskableQuad> quad = Quad(name, parent, width, height);
        // The mask sits on the same object as its quad, so the returned mask also leads to the
        // renderer of its own graphic.
        return Add<Mask>(Native(quad));
    }
    static ::GameObject* Native(Ref<VE::Component> component)
    {
        return static_cast<::GameObject*>(Object::FindByInstanceID(component->get_gameObject()->GetInstanceID()));
    }
    static Vanta::Material* RenderedMaterial(Ref<VE::Component> graphic)
    {
        // This is the material the renderer really draws with, which under a mask differs from the
        // one set on the graphic. The result is null when the ID resolves to no material.
        return dynamic_cast<Vanta::Material*>(Object::FindByInstanceID(NativeRenderer(graphic)->GetMaterialID()));
    }
    static float Property(Vanta::Material* material, const char* name)
    {
        return material->GetFloat(FastPropertyName(name));
    }
    // Counts the distinct stencil copies in the list, not their users; those are in the count
    // field of each entry.
    static int32_t Entries() { return StencilMaterial::S().m_List->get_Count(); }

    InstanceID m_Shader = 0, m_MaterialID = 0;
    Ref<VE::Material> m_Material;
};

TEST_F(MaskTest, NestedMasksGiveTheStencilDepthUpToEightMasks)
{
    ::GameObject* canvas = CanvasRoot();
    ::GameObject* parent = canvas;
    objrt::RootedVector<Ref<Mask>> masks;
    // Nine masks are nested, one more than the eight that get a stencil bit of their own.
    for (int i = 0; i < 9; ++i)
    {
        masks.push_back(MaskOver(("mask" + std::to_string(i)).c_str(), parent));
        parent = Native(masks.back());
    }
    Ref<MaskableQuad> deep = Quad("deep", parent);
    // Hanging under masks[1] puts exactly two masks above this quad.
    Ref<MaskableQuad> two = Quad("two", Native(masks[1]));
    Frame();

    Vanta::Material* underTwo = RenderedMaterial(two);
    ASSERT_NE(underTwo, nullptr);
    EXPECT_EQ(underTwo->GetName(), std::string("Stencil 3 (UI)"));
    // Each mask above adds one bit, so two give (1 << 2) - 1 = 3. The comparison on the next line
    // also reads 3, but it is a separate setting and does not follow the depth.
    EXPECT_EQ(Property(underTwo, "_Stencil"), 3.0f);
    EXPECT_EQ(Property(underTwo, "_StencilComp"), 3.0f);
    // Nine masks would need 511; the ID stays at 255, the value for eight.
    EXPECT_EQ(Property(RenderedMaterial(deep), "_Stencil"), 255.0f);
    EXPECT_TRUE(NativeRenderer(masks[0])->GetIsMask());

    // A mask graphic is tested against the masks above it only; its own copy keeps colour.
    Vanta::Material* maskMaterial = RenderedMaterial(masks[1]);
    ASSERT_NE(maskMaterial, nullptr);
    EXPECT_EQ(maskMaterial->GetName(), std::string("Mask  (Stencil 1 (UI))"));
    EXPECT_EQ(Property(maskMaterial, "_ColorMask"), 15.0f);
    masks[1]->set_showMaskGraphic(false);
    // The new colour mask reaches the renderer only with the next rebuild, so a frame has to pass
    // before the check.
    Frame();
    EXPECT_EQ(Property(RenderedMaterial(masks[1]), "_ColorMask"), 0.0f);
    EXPECT_TRUE(NativeRenderer(masks[1])->GetIsMask()) << "still writes the stencil";
}

TEST_F(MaskTest, ADisabledMaskLeavesThePlainMaterialAndSharedCopiesGoWithTheirLastHolder)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<Mask> mask = MaskOver("mask", canvas);
    Ref<MaskableQuad> a = Quad("a", Native(mask));
    Ref<MaskableQuad> b = Quad("b", Native(mask));
    Ref<MaskableQuad> optedOut = Quad("out", Native(mask));
    optedOut->set_maskable(false);
    Frame();

    Vanta::Material* shared = RenderedMaterial(a);
    // Both quads ask for the same base material at the same depth and so share one copy with a
    // count of 2. Neither the mask's own graphic nor the opted-out quad adds to that list.
    ASSERT_EQ(shared, RenderedMaterial(b));
    EXPECT_EQ(RenderedMaterial(optedOut)->GetInstanceID(), m_MaterialID);
    ASSERT_EQ(Entries(), 1);
    EXPECT_EQ(StencilMaterial::S().m_List->get_Item(0)->count, 2);

    // Disabling gives the copy back at once; no frame is needed for the count to fall.
    a->set_enabled(false);
    EXPECT_EQ(StencilMaterial::S().m_List->get_Item(0)->count, 1);
    // The ID is taken while the copy is alive, because the pointer must not be used once the frame
    // has destroyed it.
    const InstanceID sharedID = shared->GetInstanceID();
    b->set_enabled(false);
    EXPECT_EQ(Entries(), 0);
    // Outside the editor the copy goes at the end of the frame.
    EXPECT_NE(Object::FindByInstanceID(sharedID), nullptr);
    Frame();
    EXPECT_EQ(Object::FindByInstanceID(sharedID), nullptr) << "the copy is destroyed";

    // Disabling the mask: the graphic below recomputes and draws with the plain material.
    b->set_enabled(true);
    mask->set_enabled(false);
    // The renderer's mask flag falls immediately, while the materials change only in the frame
    // that follows.
    EXPECT_FALSE(NativeRenderer(mask)->GetIsMask());
    Frame();
    EXPECT_EQ(RenderedMaterial(b)->GetInstanceID(), m_MaterialID);
    EXPECT_EQ(RenderedMaterial(mask)->GetInstanceID(), m_MaterialID);
    EXPECT_EQ(Entries(), 0);
}

TEST_F(MaskTest, NothingBelowAMaskIsHitOutsideItsRectangle)
{
    ::GameObject* canvas = CanvasRoot();
    // The overlay canvas fills the 640 × 960 pixel screen: the mask covers 270..370, 430..530.
    Ref<Mask> mask = MaskOver("mask", canvas);
    // This quad spans 170..470 by 330..630, so the point at x = 260 lies inside it but left of the
    // mask's edge at 270. Only the mask can turn that hit down.
    Ref<MaskableQuad> wide = Quad("wide", Native(mask), 300, 300);
    Frame();
    EXPECT_TRUE(wide->Raycast(VE::Vector2{320, 480}, nullptr));
    EXPECT_FALSE(wide->Raycast(VE::Vector2{260, 480}, nullptr));
}

class EffectsTest : public MaskTest
{
protected:
    // The buffer is fetched anew on each call, so a check after a frame does not read vertices
    // from before it.
    const UIVertex* Vertices(Ref<VE::Component> graphic) { return NativeRenderer(graphic)->GetVertices(); }
};

TEST_F(EffectsTest, AShadowCopiesTheQuadBeneathWithTheEffectAlphaScaledByTheVertexAlpha)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<MaskableQuad> opaque = Quad("opaque", canvas);
    Ref<MaskableQuad> half = Quad("half", canvas);
    half->set_color(VE::Color{1, 1, 1, 128.0f / 255.0f});
    Add<VE::UI::Shadow>(Native(opaque));
    Ref<VE::UI::Shadow> flat = Add<VE::UI::Shadow>(Native(half));
    Frame();

    // The shadow turns 4 vertices into 8, with the copy first so that the quad is drawn over it.
    // The default offset of (1, -1) moves the corner at (-50, -50) to (-49, -51).
    ASSERT_EQ(NativeRenderer(opaque)->GetVertexCount(), 8);
    EXPECT_EQ(Vertices(opaque)[0].color.a, 127);
    EXPECT_EQ(Vertices(opaque)[0].color.r, 0);
    EXPECT_EQ(Vertices(opaque)[0].position.x, -49.0f);
    EXPECT_EQ(Vertices(opaque)[0].position.y, -51.0f);
    EXPECT_EQ(Vertices(opaque)[4].position.x, -50.0f) << "the untouched quad follows";
    EXPECT_EQ(Vertices(opaque)[4].color.a, 255);
    // The effect alpha of 127 is scaled by the vertex alpha of 128: 127 * 128 / 255 = 63.75, cut
    // to 63.
    EXPECT_EQ(Vertices(half)[0].color.a, 63);

    // Without the graphic's alpha the effect keeps its own 127, however transparent the quad is.
    flat->set_useGraphicAlpha(false);
    Frame();
    EXPECT_EQ(Vertices(half)[0].color.a, 127);

    // The distance is clamped; the same value again marks nothing.
    flat->set_effectDistance(VE::Vector2{1000, -1000});
    EXPECT_EQ(flat->get_effectDistance().x, 600.0f);
    EXPECT_EQ(flat->get_effectDistance().y, -600.0f);
    // This frame empties the queue filled by the clamped change, so the count of 0 below belongs
    // to the repeated value alone.
    Frame();
    flat->set_effectDistance(VE::Vector2{600, -600});
    EXPECT_EQ(VE::UI::CanvasUpdateRegistry::get_instance()->m_GraphicRebuildQueue->get_Count(), 0);

    // A disabled effect leaves the vertices alone.
    flat->set_enabled(false);
    Frame();
    EXPECT_EQ(NativeRenderer(half)->GetVertexCount(), 4);
}

// A graphic that drew without effects remembers that it has none; an effect added
// later, or taken away again, must still reach its next rebuild.
TEST_F(EffectsTest, AnEffectAddedOrDestroyedAfterTheGraphicDrewReshapesItsNextRebuild)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<MaskableQuad> quad = Quad("quad", canvas);
    Frame();
    ASSERT_EQ(NativeRenderer(quad)->GetVertexCount(), 4);
    // A second rebuild without effects makes sure the remembered "none" has been used before the
    // shadow arrives.
    quad->SetVerticesDirty();
    Frame();
    ASSERT_EQ(NativeRenderer(quad)->GetVertexCount(), 4);

    // The quad is not marked by hand here; adding the effect has to queue the rebuild itself.
    Ref<VE::UI::Shadow> shadow = Add<VE::UI::Shadow>(Native(quad));
    Frame();
    EXPECT_EQ(NativeRenderer(quad)->GetVertexCount(), 8) << "the shadow added after the first rebuild";

    VE::Object::DestroyImmediate(shadow);
    quad->SetVerticesDirty();
    Frame();
    EXPECT_EQ(NativeRenderer(quad)->GetVertexCount(), 4) << "the shadow is gone";

    Add<VE::UI::Outline>(Native(quad));
    Frame();
    // An outline gives four copies plus the quad, 5 * 4 = 20 vertices.
    EXPECT_EQ(NativeRenderer(quad)->GetVertexCount(), 20) << "a second effect after a rebuild without any";
}

TEST_F(EffectsTest, AnOutlineMakesFourCopiesInDiagonalOrderThenTheQuad)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<MaskableQuad> quad = Quad("quad", canvas);
    Add<VE::UI::Outline>(Native(quad));
    // Added after the outline, this effect sees the shifted copies too. That is why vertex 2,
    // which belongs to the first copy, must carry its shifted position as UV.
    Add<VE::UI::PositionAsUV1>(Native(quad));
    Frame();
    ASSERT_EQ(NativeRenderer(quad)->GetVertexCount(), 20);
    // The default distance of (1, -1) is used with all four sign combinations, in the order the
    // copies are written.
    const float offsets[4][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
    for (int copy = 0; copy < 4; ++copy)
    {
        // The first vertex of each copy is the corner at (-50, -50) plus the offset; copy 2, for
        // example, starts at (-51, -51).
        EXPECT_EQ(Vertices(quad)[copy * 4].position.x, -50.0f + offsets[copy][0]) << copy;
        EXPECT_EQ(Vertices(quad)[copy * 4].position.y, -50.0f + offsets[copy][1]) << copy;
    }
    // Index 16 is the first vertex after the four copies: the quad itself, unshifted and opaque.
    EXPECT_EQ(Vertices(quad)[16].position.x, -50.0f);
    EXPECT_EQ(Vertices(quad)[16].color.a, 255);
    EXPECT_EQ(Vertices(quad)[2].uv1.x, Vertices(quad)[2].position.x) << "positions as the second UV set";
    EXPECT_EQ(Vertices(quad)[2].uv1.y, Vertices(quad)[2].position.y);
}
} // namespace
} // namespace ui_test
