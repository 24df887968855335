// A panel's batch object: whole quads only, the vertex limit, the shared quad
// index pattern, the two meshes filled in turn, and the clip material with its
// parameters set just before rendering.
#include "game/widgets/UIDrawCall.h"
#include "game/widgets/WidgetTestSupport.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace widgets_test
{
using game::BetterList;
using game::UIDrawCall;
using VE::Color32;
using VE::Vector2;
using VE::Vector3;
using VE::Vector4;

class UIDrawCallTest : public WidgetFixture
{
protected:
    // Three parallel lists with one entry per vertex; Set accepts them only when their lengths
    // agree, as the mismatch test shows.
    struct Streams
    {
        Ref<BetterList<Vector3>> verts = objrt::New<BetterList<Vector3>>();
        Ref<BetterList<Vector2>> uvs = objrt::New<BetterList<Vector2>>();
        Ref<BetterList<Color32>> cols = objrt::New<BetterList<Color32>>();
    };
    // The argument counts vertices, not quads, and need not be a multiple of four: Quads(6) is how
    // a broken buffer is made. Each x is its index, so no two vertices coincide.
    static Streams Quads(int32_t vertices)
    {
        Streams s;
        for (int32_t i = 0; i < vertices; ++i)
        {
            s.verts->Add(Vector3(static_cast<float>(i), 0, 0));
            s.uvs->Add(Vector2(0, 0));
            s.cols->Add(Color32(255, 255, 255, 255));
        }
        return s;
    }
    Ref<UIDrawCall> NewDrawCall(const char* material = "Atlas")
    {
        Ref<VE::GameObject> go = Make("_UIDrawCall [Atlas]");
        Ref<UIDrawCall> dc = go->AddComponent<UIDrawCall>();
        dc->set_material(MakeMaterial(material));
        return dc;
    }
    // The second and third lists are null in every test, so only vertices, texture coordinates and
    // colours are exercised here.
    static void Set(const Ref<UIDrawCall>& dc, Streams& s)
    {
        dc->Set(s.verts.Get(), nullptr, nullptr, s.uvs.Get(), s.cols.Get());
    }
};

TEST_F(UIDrawCallTest, QuadsShareOneIndexPatternAndTheMeshesAlternate)
{
    Ref<UIDrawCall> dc = NewDrawCall();
    Streams eight = Quads(8);
    Set(dc, eight);
    ASSERT_TRUE(dc->mIndices);
    // Quad k starts at base 4k and uses base, base+1, base+2, base+2, base+3, base, which gives 4,
    // 5, 6, 6, 7, 4 for the second quad.
    const std::vector<int32_t> indices(dc->mIndices->Data(), dc->mIndices->Data() + dc->mIndices->Length());
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    EXPECT_EQ(dc->get_triangles(), 4);
    // The first fill goes to the second mesh, then they take turns; the filter
    // shows the mesh filled last.
    ASSERT_TRUE(dc->mMesh1);
    EXPECT_FALSE(dc->mMesh0);
    EXPECT_EQ(dc->mFilter->get_sharedMesh().Get(), dc->mMesh1.Get());
    EXPECT_EQ(objrt::ToUtf8(dc->mMesh1->get_name()), "Mesh1 for Atlas");
    // Holding the first array keeps it alive, so the pointer comparison after the third fill
    // proves reuse and not a new array at the same address.
    Ref<objrt::Array<int32_t>> shared = dc->mIndices;
    Streams again = Quads(8);
    Set(dc, again);
    ASSERT_TRUE(dc->mMesh0);
    EXPECT_EQ(dc->mFilter->get_sharedMesh().Get(), dc->mMesh0.Get());
    Streams third = Quads(8);
    Set(dc, third);
    EXPECT_EQ(dc->mFilter->get_sharedMesh().Get(), dc->mMesh1.Get());
    EXPECT_EQ(dc->mIndices.Get(), shared.Get());
    EXPECT_EQ(dc->mMesh1->get_vertexCount(), 8);
    ASSERT_TRUE(dc->mRen);
    EXPECT_EQ(dc->mRen->get_sharedMaterial().Get(), dc->get_material().Get());
}

TEST_F(UIDrawCallTest, PartialQuadsAndTooManyVerticesClearTheMesh)
{
    vanta::test::LogCapture log;
    Ref<UIDrawCall> dc = NewDrawCall();
    Streams good = Quads(4);
    Set(dc, good);
    // Keeps the mesh on show before the bad fill: its count falling to 0 proves that the old quads
    // are removed rather than left on screen.
    Ref<VE::Mesh> mesh = dc->mFilter->get_sharedMesh();
    ASSERT_EQ(mesh->get_vertexCount(), 4);

    Streams six = Quads(6);
    Set(dc, six);
    EXPECT_EQ(FirstLines(log, "UIWidgets must fill the buffer with 4 vertices per quad. Found 6"), 1);
    EXPECT_EQ(mesh->get_vertexCount(), 0);

    Streams mismatch = Quads(8);
    // Eight vertices are two whole quads, so only the seven texture coordinates can cause the
    // rejection; the message still reports the vertex count, 8.
    mismatch.uvs->RemoveAt(0);
    Set(dc, mismatch);
    EXPECT_EQ(FirstLines(log, "UIWidgets must fill the buffer with 4 vertices per quad. Found 8"), 1);

    // 65000 divides by four and all lists are equally long, so it passes the quad check and shows
    // that the limit itself is already too many. 64996, one quad less, is accepted.
    Streams limit = Quads(65000);
    Set(dc, limit);
    EXPECT_EQ(FirstLines(log, "Too many vertices on one panel: 65000"), 1);
    Streams below = Quads(64996);
    Set(dc, below);
    EXPECT_EQ(dc->mFilter->get_sharedMesh()->get_vertexCount(), 64996);
    EXPECT_EQ(dc->get_triangles(), 64996 / 2);
}

TEST_F(UIDrawCallTest, SoftClipParametersReachTheClipMaterialBeforeRendering)
{
    Ref<UIDrawCall> dc = NewDrawCall();
    Streams s = Quads(4);
    Set(dc, s);
    dc->set_clipping(UIDrawCall::Clipping::SoftClip);
    dc->set_clipRange(Vector4(0, 0, 100, 50));
    dc->set_clipSoftness(Vector2(10, 0));
    // The engine makes this call just before drawing; the test makes it by hand because it renders
    // no frame.
    dc->OnWillRenderObject();
    ASSERT_TRUE(dc->mClippedMat);
    EXPECT_EQ(objrt::ToUtf8(dc->mClippedMat->get_shader()->get_name()), "Unlit/Transparent Colored (SoftClip)");
    EXPECT_EQ(dc->mClippedMat->get_mainTexture().Get(), dc->get_material()->get_mainTexture().Get());
    EXPECT_EQ(dc->mRen->get_sharedMaterial().Get(), dc->mClippedMat.Get());
    const Vector4 sharpness = dc->mClippedMat->GetVector(System::String::NewUtf8("_ClipSharpness"));
    // A width of 100 over a softness of 10 gives 10; a softness of 0 on y gives 1000 instead of a
    // division.
    EXPECT_EQ(sharpness.x, 10.0f);
    EXPECT_EQ(sharpness.y, 1000.0f);
    EXPECT_EQ(sharpness.z, 0.0f);
    auto* native = static_cast<Vanta::Material*>(Object::FindByInstanceID(dc->mClippedMat->GetInstanceID()));
    ASSERT_NE(native, nullptr);
    const Vector2f scale = native->GetTextureScale(FastPropertyName("_MainTex"));
    const Vector2f offset = native->GetTextureOffset(FastPropertyName("_MainTex"));
    // The scale is one over the clip size, 1/100 and 1/50; a clip position of 0 leaves the offset
    // at 0.
    EXPECT_EQ(scale.x, 0.01f);
    EXPECT_EQ(scale.y, 0.02f);
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(offset.y, 0.0f);

    // Back to no clipping: the shared material is drawn again.
    dc->set_clipping(UIDrawCall::Clipping::None);
    dc->OnWillRenderObject();
    EXPECT_FALSE(dc->mClippedMat);
    EXPECT_EQ(dc->mRen->get_sharedMaterial().Get(), dc->get_material().Get());
}

TEST_F(UIDrawCallTest, ClipVariantsAreNamedFromTheBaseShaderOnce)
{
    Ref<UIDrawCall> dc = NewDrawCall();
    // The base shader already ends in a clip suffix; the expected name shows it swapped for the
    // new one, not followed by a second.
    dc->set_material(MakeMaterial("Clipped", 64, 64, "Unlit/Transparent Colored (SoftClip)"));
    Streams s = Quads(4);
    Set(dc, s);
    dc->set_clipping(UIDrawCall::Clipping::AlphaClip);
    dc->OnWillRenderObject();
    ASSERT_TRUE(dc->mClippedMat);
    EXPECT_EQ(objrt::ToUtf8(dc->mClippedMat->get_shader()->get_name()), "Unlit/Transparent Colored (AlphaClip)");

    // A shader without clip variants draws unclipped.
    Ref<UIDrawCall> plain = NewDrawCall();
    plain->set_material(MakeMaterial("Depth", 64, 64, "Unlit/Depth Cutout"));
    Streams p = Quads(4);
    Set(plain, p);
    plain->set_clipping(UIDrawCall::Clipping::SoftClip);
    plain->OnWillRenderObject();
    EXPECT_FALSE(plain->mClippedMat);
    // The request for SoftClip is withdrawn, not just ignored, so get_clipping reports what is
    // drawn.
    EXPECT_EQ(plain->get_clipping(), UIDrawCall::Clipping::None);

    // The depth pass draws first, with its own material.
    dc->set_depthPass(true);
    dc->OnWillRenderObject();
    ASSERT_TRUE(dc->mDepthMat);
    Ref<objrt::Array<Ref<VE::Material>>> list = dc->mRen->get_sharedMaterials();
    // AlphaClip is still set on dc, so the depth pass adds a material in front of the clipped one.
    ASSERT_EQ(list->Length(), 2);
    EXPECT_EQ((*list)[0].Get(), dc->mDepthMat.Get());
    EXPECT_EQ((*list)[1].Get(), dc->mClippedMat.Get());
}
}
