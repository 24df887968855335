/*
 * Tests which dirty bits the renderer's setters raise and what a canvas preparation then writes
 * into its records. Most steps follow one pattern: change the renderer, check the bits, call
 * PrepareBatches, then read the record. The fixture supplies a one-element overlay scene and keeps
 * the ids of the shaders and materials a test makes, so that it can destroy them afterwards.
 * Further tests cover the mask materials, leaving and rejoining a canvas, group alpha and inactive
 * objects.
 */
#include "runtime/ui/CanvasRenderer.h"

#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/render/Mesh.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/Shader.h"
#include "runtime/ui/CanvasUITestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using canvas_test::CanvasSceneFixture;

// Declares all the properties the stencil variants touch, while the plain shader below declares
// none. Together they cover both outcomes of the HasProperty checks.
const char kStencilShader[] = R"(Shader "Test/Stencil" {
    Properties {
        _Stencil ("Stencil", Float) = 0
        _StencilOp ("Op", Float) = 0
        _StencilReadMask ("Read", Float) = 255
        _StencilWriteMask ("Write", Float) = 255
        _ColorMask ("Mask", Float) = 15
    }
    SubShader { Pass { } }
})";
const char kPlainShader[] = R"(Shader "Test/Plain" { SubShader { Pass { } } })";

class CanvasRendererTest : public CanvasSceneFixture
{
protected:
    void TearDown() override
    {
        // The scene goes first, while the materials its renderers refer to still exist. The assets
        // are then looked up by id, so one that is already gone is skipped.
        CanvasSceneFixture::TearDown();
        for (InstanceID id : m_Assets)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectImmediate(object);
        m_Assets.clear();
    }
    Vanta::Material* MaterialOf(const char* text)
    {
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, 0));
        m_Assets.push_back(shader->GetInstanceID());
        EXPECT_TRUE(shader->SetScriptText(text, false));
        Vanta::Material* material = Vanta::Material::CreateWithShader(shader, 0);
        m_Assets.push_back(material->GetInstanceID());
        return material;
    }
    // root (overlay canvas) > element (renderer), all active.
    void MakeScene()
    {
        m_Root = UI("root");
        m_Canvas = MakeCanvas(*m_Root, kRenderModeScreenSpaceOverlay);
        m_Element = UI("element", m_Root);
        m_Renderer = Add<CanvasRenderer>(*m_Element);
        ActivateAll(*m_Root);
        // The first preparation registers the record and spends the initial bits, so tests start
        // from a renderer with nothing pending.
        m_Canvas->PrepareBatches();
    }
    // Needs a registered main record, as an index of -1 would fall outside the list. Fetch the
    // reference again after a preparation, which may rebuild the list.
    const CanvasElement& MainElement()
    {
        return m_Canvas->GetBatchData().elements[static_cast<uint32_t>(m_Renderer->GetMainElement().elementIndex)];
    }

    std::vector<InstanceID> m_Assets;
    GameObject* m_Root = nullptr;
    GameObject* m_Element = nullptr;
    Canvas* m_Canvas = nullptr;
    CanvasRenderer* m_Renderer = nullptr;
};

TEST_F(CanvasRendererTest, SettersMarkWhatTheyChange)
{
    MakeScene();
    Vanta::Material* material = MaterialOf(kPlainShader);
    CanvasRegistry& registry = *GetCanvasRegistry();
    ASSERT_EQ(m_Renderer->GetDirtyFlags(), 0);

    // The colour always marks, also when it is the one held.
    m_Renderer->SetColor(ColorRGBAf(1, 1, 1, 1));
    // Colour 0x40 plus rebuild 0x400.
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), 0x440);
    EXPECT_EQ(registry.GetQueuedCount(m_Canvas), 1u);
    m_Canvas->PrepareBatches();
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), 0);

    m_Renderer->SetMaterial(material, nullptr);
    // Material 0x8 plus rebuild 0x400. Setting the same pair again below raises no bits and queues
    // nothing.
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), 0x408);
    m_Canvas->PrepareBatches();
    m_Renderer->SetMaterial(material, nullptr);
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), 0);
    EXPECT_EQ(registry.GetQueuedCount(m_Canvas), 0u);

    // Vertices: a negative count is none; the same count keeps the buffer.
    SetQuad(*m_Renderer, Rectf(0, 0, 10, 20));
    // Vertices 0x20, local bounds 0x4, rect 0x1 and rebuild 0x400.
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), 0x425);
    const UIVertex* buffer = m_Renderer->GetVertices();
    SetQuad(*m_Renderer, Rectf(5, 5, 10, 20));
    EXPECT_EQ(m_Renderer->GetVertices(), buffer);
    m_Canvas->PrepareBatches();
    EXPECT_EQ(MainElement().vertexCount, 4);
    EXPECT_EQ(MainElement().localMin, Vector3f(5, 5, 0));
    // The quad starts at (5,5) and measures 10 by 20, so its far corner is (15,25).
    EXPECT_EQ(MainElement().localMax, Vector3f(15, 25, 0));
    m_Renderer->SetVertices(nullptr, -3);
    EXPECT_EQ(m_Renderer->GetVertexCount(), 0);
    EXPECT_EQ(m_Renderer->GetVertices(), nullptr);
    m_Canvas->PrepareBatches();
    EXPECT_EQ(MainElement().vertexCount, 0);
    // Without vertices the bounds keep their inverted start values, so the minimum is infinity.
    EXPECT_EQ(MainElement().localMin.x, CanvasElement::kInfinity);
}

TEST_F(CanvasRendererTest, StencilVariantsOfAMask)
{
    // The rows follow from the stencil value s: write mask s + 1, reference s | (s + 1), push read
    // mask s and pop read mask equal to the reference. For s = 1 that makes 2, 3, 1 and 3.
    const struct
    {
        float stencil;
        float push[4]; // op, read, write, ref
        float pop[4];
    } cases[] = {
        {0.0f, {2, 0, 1, 1}, {1, 1, 1, 1}},
        {1.0f, {2, 1, 2, 3}, {1, 3, 2, 3}},
    };
    const FastPropertyName op("_StencilOp"), read("_StencilReadMask"), write("_StencilWriteMask"),
        ref("_Stencil"), colorMask("_ColorMask");
    MakeScene();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stencil);
        Vanta::Material* material = MaterialOf(kStencilShader);
        // The value has to be set before the renderer becomes a mask, because the variants copy
        // the material at that moment.
        material->SetFloat(ref, c.stencil);
        m_Renderer->SetMaterial(material, nullptr);
        m_Renderer->SetIsMask(true);
        auto* push = PPtr<Vanta::Material>::FromInstanceID(m_Renderer->GetMaskPushMaterialID()).Get();
        auto* pop = PPtr<Vanta::Material>::FromInstanceID(m_Renderer->GetMaskPopMaterialID()).Get();
        ASSERT_NE(push, nullptr);
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(push->GetHideFlags(), 13);
        const FastPropertyName names[4] = {op, read, write, ref};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(push->GetFloat(names[i]), c.push[i]) << i;
            EXPECT_EQ(pop->GetFloat(names[i]), c.pop[i]) << i;
        }
        EXPECT_EQ(pop->GetFloat(colorMask), 0.0f);
        // The push variant keeps the shader's default of 15, so the mask itself still draws its
        // colour.
        EXPECT_EQ(push->GetFloat(colorMask), 15.0f);

        // The mask's two records draw with the variants.
        m_Canvas->PrepareBatches();
        ASSERT_TRUE(m_Renderer->GetMaskPopElement().IsRegistered());
        const CanvasBatchData& data = m_Canvas->GetBatchData();
        EXPECT_EQ(MainElement().material, push->GetInstanceID());
        EXPECT_EQ(data.elements[static_cast<uint32_t>(m_Renderer->GetMaskPopElement().elementIndex)].material,
                  pop->GetInstanceID());

        // Turning the mask off destroys them.
        const InstanceID pushID = push->GetInstanceID();
        m_Renderer->SetIsMask(false);
        EXPECT_EQ(Object::FindByInstanceID(pushID), nullptr);
        EXPECT_EQ(m_Renderer->GetMaskPushMaterialID(), 0);
        m_Canvas->PrepareBatches();
        // The pop record disappears with the list rebuild that SetIsMask asked for, not at the
        // call itself.
        EXPECT_FALSE(m_Renderer->GetMaskPopElement().IsRegistered());
    }

    // A material without the stencil properties: the pop variant still masks colour out.
    m_Renderer->SetMaterial(MaterialOf(kPlainShader), nullptr);
    m_Renderer->SetIsMask(true);
    auto* pop = PPtr<Vanta::Material>::FromInstanceID(m_Renderer->GetMaskPopMaterialID()).Get();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->GetFloat(op), 1.0f);
    EXPECT_EQ(pop->GetFloat(colorMask), 0.0f);
    // Clear releases the variants and finds no material to make new ones from.
    m_Renderer->Clear();
    EXPECT_EQ(m_Renderer->GetMaskPopMaterialID(), 0);
    // Clear resets what is drawn but not the mask setting, so a later material gets variants
    // again.
    EXPECT_TRUE(m_Renderer->GetIsMask());
}

TEST_F(CanvasRendererTest, DepthOfAnUnregisteredRendererIsMinusOne)
{
    GameObject* loose = UI("loose");
    CanvasRenderer* renderer = Add<CanvasRenderer>(*loose);
    loose->Activate();
    EXPECT_EQ(renderer->GetAbsoluteDepth(), -1);
    // Without a canvas the values are kept for later.
    renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(renderer->GetColor().g, 0.0f);

    MakeScene();
    EXPECT_EQ(m_Renderer->GetAbsoluteDepth(), 0);
    // Moving it out of the canvas leaves it unregistered at the next rebuild.
    m_Element->GetTransformComponent()->SetParent(nullptr);
    // The renderer loses its canvas as soon as it is moved, but its record stays in the old list
    // until the preparation below.
    EXPECT_EQ(m_Renderer->GetCanvas(), nullptr);
    m_Canvas->PrepareBatches();
    EXPECT_EQ(m_Renderer->GetAbsoluteDepth(), -1);
    m_Element->GetTransformComponent()->SetParent(m_Root->GetTransformComponent());
    m_Canvas->PrepareBatches();
    // Moving back registers it again at the next preparation, with the depth it had before.
    EXPECT_EQ(m_Renderer->GetAbsoluteDepth(), 0);
}

TEST_F(CanvasRendererTest, GroupsBetweenRendererAndCanvasFadeTheBatch)
{
    // root (canvas, group 0.5) > panel (group 0.5) > element: drawn with 0.25.
    m_Root = UI("root");
    m_Canvas = MakeCanvas(*m_Root, kRenderModeScreenSpaceOverlay);
    GameObject* panel = UI("panel", m_Root);
    m_Element = UI("element", panel);
    Group(*m_Root, 0.5f);
    Group(*panel, 0.5f);
    m_Renderer = Add<CanvasRenderer>(*m_Element);
    SetQuad(*m_Renderer, Rectf(0, 0, 10, 10));
    m_Renderer->SetMaterial(MaterialOf(kPlainShader), nullptr);
    ActivateAll(*m_Root);
    EXPECT_TRUE(m_Canvas->PrepareBatches());
    // The element's alpha counts the panel's group alone; the root's group sits on the canvas and
    // arrives through the inherited alpha. The vertices get the product, 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(MainElement().alpha, 0.5f);
    EXPECT_FLOAT_EQ(m_Canvas->GetInheritedAlpha(), 0.5f);
    Mesh* mesh = m_Canvas->GetBatchTable().at(0).mesh;
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetVertexCount(), 4u);
    std::vector<ColorRGBAf> colors(4);
    mesh->GetColors(colors.data());
    // 0.25 * 255 is 63.75. The tolerance of 1 allows for colours stored in eight bits.
    EXPECT_NEAR(colors[0].a * 255.0f, 64.0f, 1.0f);
}

TEST_F(CanvasRendererTest, InactiveRenderersKeepTheirChangesExceptAClear)
{
    MakeScene();
    m_Renderer->SetMaterial(MaterialOf(kPlainShader), nullptr);
    SetQuad(*m_Renderer, Rectf(0, 0, 10, 10));
    m_Canvas->PrepareBatches();
    m_Element->SetActive(0);
    m_Renderer->SetColor(ColorRGBAf(0, 0, 1, 1));
    m_Canvas->PrepareBatches();
    // The record still holds the white from before, since the blue waits in the renderer while the
    // object is inactive.
    EXPECT_EQ(MainElement().color.r, 1.0f);
    EXPECT_NE(m_Renderer->GetDirtyFlags(), 0);
    // A new buffer while inactive: the record lets go of the old one at once, so a
    // rebuild for another element's change reads nothing freed.
    UIVertex six[6] = {};
    m_Renderer->SetVertices(six, 6);
    // This holds before any preparation: the count goes from 4 to 6, so SetVertices frees the old
    // buffer, and FreeVertices empties the record that pointed at it.
    EXPECT_EQ(MainElement().vertexCount, 0);
    EXPECT_EQ(MainElement().vertices, nullptr);
    // Set by hand to act as the other element's change.
    m_Canvas->GetBatchData().batchesDirty = true;
    m_Canvas->PrepareBatches();
    m_Renderer->Clear();
    m_Canvas->PrepareBatches();
    EXPECT_EQ(MainElement().vertexCount, 0);
    EXPECT_EQ(MainElement().material, 0);
    // Clear's even-when-inactive bit lets the whole synchronisation run, so the colour change that
    // was waiting is spent along with it.
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), 0);
}
} // namespace
