// Text meshes: setters queue the mesh once and the flush commits the last
// values, a colour change only re-tints, the buffers follow maxChars, the
// gradient row wraps by the font's rows, destroyed meshes are skipped, tints
// are premultiplied for fonts that ask, and a 2D camera commits before it draws.
#include "game/sprites/SpriteTextTestSupport.h"

#include "runtime/render/Mesh.h"

#include <algorithm>

namespace sprites_test
{
using game::sk2dUpdateManager;

// The expected numbers in these tests rest on glyphs ten units wide and four vertices a character.
// Slot 4n + 1 lies on the right edge of character n, counted from 0, so with a left anchor its x
// is 10 * (n + 1): slot 5 is at 20, slot 13 at 40.
class TextMeshTest : public SpriteTextFixture
{
protected:
    void SetUp() override
    {
        SpriteTextFixture::SetUp();
        m_Font = MonoFont();
    }
    static int32_t Queued() { return sk2dUpdateManager::get_Instance()->textMeshes->get_Count(); }
    // Reaches the engine's own mesh behind the script object, so a test can check what was
    // uploaded and not just the script-side arrays. The cast is unchecked and the reference
    // borrowed: the text must have a live mesh.
    static ::Mesh& NativeMesh(const Ref<sk2dTextMesh>& t)
    {
        return *static_cast<::Mesh*>(t->mesh->m_VantaRuntimeReferenceData.cachedPtr);
    }
    Ref<sk2dFontData> m_Font;
};

TEST_F(TextMeshTest, ChangesWithinAFrameQueueTheMeshOnceAndCommitTheLastText)
{
    Ref<sk2dTextMesh> t = NewText(m_Font, "a");
    // The queue has to start empty, or the count of 1 below would prove nothing about repeated
    // setters.
    ASSERT_EQ(Queued(), 0);
    t->set_text(S("ab"));
    t->set_text(S("abc"));
    t->set_text(S("abcd"));
    t->set_color(VE::Color(1, 0, 0, 1));
    EXPECT_EQ(Queued(), 1);
    Frames(1); // the update manager's LateUpdate
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(t->updateFlags, sk2dTextMesh::UpdateFlags::UpdateNone);
    EXPECT_EQ((*t->vertices)[13].x, 40.0f); // the fourth quad's right edge
    EXPECT_EQ((*t->vertices)[17].x, 0.0f);  // no fifth
    EXPECT_EQ((*t->colors)[0].g, 0);
}

TEST_F(TextMeshTest, AColourChangeOnlyRetints)
{
    Ref<sk2dTextMesh> t = NewText(m_Font, "ab");
    (*t->vertices)[0] = Vector3(7, 7, 7); // regenerated geometry would overwrite it
    t->set_color(VE::Color(0, 0, 1, 1));
    t->Commit();
    EXPECT_EQ((*t->vertices)[0].x, 7.0f);
    EXPECT_EQ((*t->colors)[0].r, 0);
    EXPECT_EQ((*t->colors)[0].b, 255);
    // GetColors writes one entry a vertex into the caller's memory, so the vector is sized first.
    // It yields floats, hence 1.0 here where the byte array holds 255.
    std::vector<ColorRGBAf> colors(NativeMesh(t).GetVertexCount());
    NativeMesh(t).GetColors(colors.data());
    EXPECT_EQ(colors[0].b, 1.0f);
}

TEST_F(TextMeshTest, MaxCharsSizesTheBuffersAndIsCappedAtOneMeshsVertices)
{
    Ref<sk2dTextMesh> t = NewText(m_Font, "ab");
    // The default capacity is 16 characters, 16 * 4 = 64 vertices, although the text has two.
    EXPECT_EQ(t->mesh->get_vertexCount(), 64);
    t->set_maxChars(32);
    t->Commit();
    EXPECT_EQ(t->vertices->Length(), 128);
    EXPECT_EQ(t->mesh->get_vertexCount(), 128);
    std::vector<int32_t> triangles;
    NativeMesh(t).GetTriangles(triangles, 0);
    // Two triangles a quad: 32 * 6 = 192 indices.
    EXPECT_EQ(triangles.size(), 192u);
    t->set_maxChars(100000);
    // No commit follows, so this checks the cap alone and not a build at that size.
    EXPECT_EQ(t->get_maxChars(), 16250);
}

TEST_F(TextMeshTest, UnchangedSpacingQueuesNothing)
{
    Ref<sk2dTextMesh> t = NewText(m_Font, "ab");
    // These four values are the ones a new text already holds, so each setter must return before
    // it raises a flag.
    t->set_Spacing(0);
    t->set_LineSpacing(0);
    t->set_formatting(false);
    t->set_wordWrapWidth(0);
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(t->updateFlags, sk2dTextMesh::UpdateFlags::UpdateNone);
    t->set_Spacing(2);
    EXPECT_EQ(Queued(), 1);
}

TEST_F(TextMeshTest, TheGradientRowWrapsByTheFontsRows)
{
    Ref<sk2dTextMesh> t = NewText(m_Font, "ab");
    m_Font->gradientCount = 4;
    t->set_textureGradient(5);
    // 5 % 4 = 1.
    EXPECT_EQ(t->get_textureGradient(), 1);
    t->set_textureGradient(-1);
    // A negative row is not wrapped round to the last one; a C++ remainder keeps the sign, so -1 %
    // 4 is still -1.
    EXPECT_EQ(t->get_textureGradient(), -1);
    m_Font->gradientCount = 0; // nothing to wrap by: kept as given
    t->set_textureGradient(5);
    EXPECT_EQ(t->get_textureGradient(), 5);
    // The row is now 5 on a font without rows, and building the text must get through that too.
    t->Commit();
}

TEST_F(TextMeshTest, AMeshDestroyedBeforeTheFlushIsSkipped)
{
    vanta::test::LogCapture log;
    Ref<sk2dTextMesh> gone = NewText(m_Font, "ab");
    Ref<sk2dTextMesh> kept = NewText(m_Font, "ab");
    gone->set_text(S("abc"));
    kept->set_text(S("abc"));
    VE::Object::DestroyImmediate(gone->get_gameObject());
    // Committing one text mesh flushes the whole queue, so this pass also meets the entry of the
    // destroyed one.
    kept->Commit();
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ((*kept->vertices)[9].x, 30.0f);
    // Skipping is silent: the dead entry may not raise an error or a warning.
    EXPECT_EQ(log.Messages().size(), 0u);
}

TEST_F(TextMeshTest, TintsFollowTheGradientAndArePremultipliedForFontsThatAsk)
{
    Ref<sk2dTextMesh> t = NewText(m_Font, "a");
    t->set_useGradient(true);
    t->set_color(VE::Color(1, 0, 0, 1));
    t->set_color2(VE::Color(0, 0, 1, 1));
    t->Commit();
    // With the gradient on, slot 1 takes the first colour and slot 2 the second.
    EXPECT_EQ((*t->colors)[1].r, 255);
    EXPECT_EQ((*t->colors)[2].b, 255);
    EXPECT_EQ((*t->colors)[2].r, 0);

    // Writing the font's field queues nothing by itself; the setters after it raise the flag that
    // makes the commit tint again.
    m_Font->premultipliedAlpha = true;
    t->set_useGradient(false);
    t->set_color(VE::Color(1, 0, 0, 128.0f / 255.0f));
    t->Commit();
    const Color32 c = (*t->colors)[0];
    // Alpha 128/255 becomes the byte 128, and red is multiplied by it: 255 * 128 / 255 = 128.
    EXPECT_EQ(c.r, 128);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.a, 128);
}

TEST_F(TextMeshTest, A2DCameraCommitsTheQueueBeforeItRenders)
{
    Screen(960, 640);
    Ref<sk2dCamera> camera = NewCamera();
    Ref<sk2dTextMesh> t = NewText(m_Font, "a");
    t->set_text(S("ab"));
    ASSERT_EQ(Queued(), 1);
    // Renders at once, without a frame going by, so LateUpdate cannot be what empties the queue
    // here.
    camera->get_VantaCamera()->RenderWithShader(nullptr, nullptr);
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ((*t->vertices)[5].x, 20.0f);
}

TEST_F(TextMeshTest, ACommittedTextsBoundsAreItsVerticesBoxAtTheSortingDepth)
{
    Ref<sk2dTextMesh> t = NewText(m_Font, "ab");
    t->set_SortingOrder(3);
    t->set_anchor(VE::TextAnchor::UpperRight);
    t->set_text(S("abc\nd"));
    t->Commit();
    // Copied before RecalculateBounds, which overwrites the mesh's own bounds with the box of its
    // vertices.
    const VE::Bounds committed = t->mesh->get_bounds();
    t->mesh->RecalculateBounds();
    const VE::Bounds recalculated = game::sk2dBaseSprite::AdjustedMeshBounds(t->mesh->get_bounds(), 3);
    EXPECT_TRUE(committed == recalculated);
    // Sorting order 3 puts the text at -0.03, a hundredth of a unit for each step.
    EXPECT_EQ(committed.get_center().z, -0.03f);
    EXPECT_EQ(committed.get_center().x, -15.0f); // x from -30 to 0, the empty slots at 0
}

TEST_F(TextMeshTest, TheUpdateManagerIsOneHiddenObjectKeptAcrossLoads)
{
    Ref<game::sk2dUpdateManager> manager = sk2dUpdateManager::get_Instance();
    // Compares the object pointers. A second manager would bring its own list, and meshes queued
    // there would be missed by a flush of the first.
    EXPECT_EQ(sk2dUpdateManager::get_Instance().Get(), manager.Get());
    Ref<VE::GameObject> go = manager->get_gameObject();
    EXPECT_EQ(ToUtf8(go->get_name()), "@sk2dUpdateManager");
    EXPECT_EQ(static_cast<::Object*>(go->m_VantaRuntimeReferenceData.cachedPtr)->GetHideFlags(), 3);
    const std::vector<InstanceID>& kept = game_test::KeptObjects();
    EXPECT_NE(std::find(kept.begin(), kept.end(), go->GetInstanceID()), kept.end());
}

TEST_F(TextMeshTest, CountsSkipStyleCodesAndLineBreaks)
{
    Ref<sk2dTextMesh> t = NewText(m_Font, "");
    t->set_inlineStyling(true);
    // Of the 14 characters, ^cF00A drops out as a six-character code, the line break is not
    // counted, ^^ counts once as a caret, and ^2 loses its caret but keeps the 2, which leaves 5.
    t->set_text(S("a^cF00Ab\n^^c^2"));
    EXPECT_EQ(t->NumTotalCharacters(), 5); // a, b, ^, c, 2
    t->set_text(S("abcdefghijklmnopqrst"));
    // Twenty letters against a capacity of 16: the drawn count stops at the capacity.
    EXPECT_EQ(t->NumDrawnCharacters(), 16);
    t->Commit();
}
} // namespace sprites_test
