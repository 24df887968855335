// Widgets, atlases and sprites: accessors and their change marks, pixel-perfect
// placement, sprite records resolved through an atlas (and its replacement
// chain), the texture rectangles of plain, sliced and tiled sprites, bounds, and
// atlas data from outside that must neither hang nor crash.
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTestSupport.h"
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UILabel.h"
#include "runtime/objects/Object.h"

#include "tests/support/LogCapture.h"
#include "objrt/reflection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace widgets_test
{
using game::BetterList;
using game::UIAtlas;
using game::UIPanel;
using game::UISlicedSprite;
using game::UISprite;
using game::UITiledSprite;
using game::UIWidget;
using game::WidgetMath;
using System::String;
using VE::Color32;
using VE::Rect;
using VE::Vector2;
using VE::Vector3;

namespace
{
}

// A sliced sprite that counts how often it works its texture coordinates out.
class CountingSprite : public UISlicedSprite
{
    OBJRT_CLASS(CountingSprite, UISlicedSprite)

public:
    // The ctor does not set this counter; the test that reads it expects zero before an atlas is
    // given.
    int32_t updates;
    void ctor() { UISlicedSprite::ctor(); }
    void UpdateUVs(bool force) override
    {
        // Counted before the call is passed on, so a call that leaves the rectangles as they are
        // counts as well. The number is therefore how often UpdateUVs was asked for, forced or
        // not.
        ++updates;
        UISlicedSprite::UpdateUVs(force);
    }
};

// Shared fixture for the widget tests: one panel object and one atlas with three records,
// "corner", "framed" and "tile", at list positions 0, 1 and 2. Tests reach into the records by
// those positions, so the order in SetUp matters, and "corner" must stay first for the nameless
// sprite test.
class UISpriteTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_Panel = Make("Panel");
        m_Panel->AddComponent<UIPanel>();
        // A 256 x 128 texture: a 64 x 32 sprite at the top left, a bordered
        // 40 x 40 one (4 pixels each side) and a 40-pixel tile.
        m_Atlas = MakeAtlas(Make("Atlas"), MakeMaterial("Atlas"),
                            {{"corner", Rect(0, 0, 64, 32), Rect(0, 0, 64, 32)},
                             {"framed", Rect(64, 0, 40, 40), Rect(68, 4, 32, 32)},
                             {"tile", Rect(128, 0, 40, 40), Rect(128, 0, 40, 40)}});
    }
    // Builds a sprite widget of type T on a new child of the panel. The object takes the sprite's
    // name, which is where the path "Panel/tile" in the tiled sprite's warning comes from. The
    // scale is set before the component is added, and the atlas before the name, so the name can
    // be looked up as soon as it is set.
    template <class T> Ref<T> Add(const char* sprite, Vector3 scale, UIWidget::Pivot pivot = UIWidget::Pivot::Center)
    {
        Ref<VE::GameObject> go = Make(sprite, m_Panel);
        go->get_transform()->set_localScale(scale);
        Ref<T> w = go->AddComponent<T>();
        w->set_pivot(pivot);
        w->set_atlas(m_Atlas);
        w->set_spriteName(S(sprite));
        return w;
    }
    // Owns the three buffers of one fill. OnFill takes bare pointers, so these references keep the
    // lists alive during the call and afterwards while a test reads them. Every Filled starts with
    // new lists, so vertex counts do not add up across fills.
    struct Filled
    {
        Ref<BetterList<Vector3>> verts = objrt::New<BetterList<Vector3>>();
        Ref<BetterList<Vector2>> uvs = objrt::New<BetterList<Vector2>>();
        Ref<BetterList<Color32>> cols = objrt::New<BetterList<Color32>>();
    };
    // Calls OnFill directly, without a panel and without OnUpdate. Tests that need the texture
    // rectangles worked out anew therefore call UpdateUVs(true) themselves before filling.
    static Filled Fill(UIWidget* w)
    {
        Filled f;
        w->OnFill(f.verts.Get(), f.uvs.Get(), f.cols.Get());
        return f;
    }

    Ref<VE::GameObject> m_Panel;
    Ref<UIAtlas> m_Atlas;
};

TEST_F(UISpriteTest, AccessorsMarkChangesOnlyWhenValuesChange)
{
    Ref<UISprite> w = Add<UISprite>("corner", Vector3(10, 10, 5));
    // Adding the component and setting its pivot, atlas and name may have marked the widget
    // already, so the flag is cleared before each setter under test. The colour set next equals
    // the one the widget starts with, which is why no mark is expected.
    w->mChanged = false;
    w->set_color(VE::Color(1, 1, 1, 1));
    EXPECT_FALSE(w->mChanged);
    w->set_alpha(0.5f);
    EXPECT_TRUE(w->mChanged);
    EXPECT_EQ(w->get_color().a, 0.5f);
    EXPECT_EQ(w->get_color().r, 1.0f);
    w->mChanged = false;
    w->set_pivot(UIWidget::Pivot::Center);
    EXPECT_FALSE(w->mChanged);
    w->set_pivot(UIWidget::Pivot::TopLeft);
    EXPECT_TRUE(w->mChanged);
    // Alpha times the panel's; visible only above 0.001.
    w->get_panel()->set_alpha(0.5f);
    EXPECT_EQ(w->get_finalAlpha(), 0.25f);
    // 0.002 times the panel's 0.5 is 0.001. Halving a float changes just its exponent, so the
    // result equals 0.001f exactly and sits on the threshold, not above it; the widget therefore
    // counts as not visible.
    w->set_alpha(0.002f);
    EXPECT_EQ(w->get_finalAlpha(), 0.001f);
    EXPECT_FALSE(w->get_isVisible());
    // A depth change has the panel re-sort; the same depth twice asks once.
    Ref<UIPanel> panel = w->get_panel();
    // Both are reset so that what is seen afterwards comes from set_depth alone and not from the
    // widget joining the panel or from the changes above.
    panel->mDepthChanged = false;
    panel->mChanged->Clear();
    w->set_depth(3);
    EXPECT_TRUE(panel->mDepthChanged);
    EXPECT_EQ(panel->mChanged->size(), 1);
    panel->mDepthChanged = false;
    w->set_depth(3);
    EXPECT_FALSE(panel->mDepthChanged);
    // The widget's next update puts the z scale back to 1.
    Frames(1);
    // The sprite was made with a z scale of 5, so a value of 1 can only have come from the update.
    EXPECT_EQ(w->get_transform()->get_localScale().z, 1.0f);
    // A comparison used for sorting must report an item as equal to itself.
    EXPECT_EQ(UIWidget::CompareFunc(w, w), 0);
}

TEST_F(UISpriteTest, BaseWidgetPixelPerfectPlacement)
{
    struct Case
    {
        UIWidget::Pivot pivot;
        float x, y;
    };
    // The scale 3.4 by 2.6 rounds to 3 by 3, an odd size. A centred box of width 3 has its edges
    // on whole pixels only if its centre lies on a half: 10.5 - 1.5 = 9. With a top left pivot the
    // position is itself an edge, so 10.3 goes to 10 and 5.7 to 6. The z position 0.4 goes to 0 in
    // both cases.
    for (const Case& c : {Case{UIWidget::Pivot::Center, 10.5f, 5.5f}, Case{UIWidget::Pivot::TopLeft, 10.0f, 6.0f}})
    {
        Ref<VE::GameObject> go = Make("plain", m_Panel);
        Ref<UISlicedSprite> w = go->AddComponent<UISlicedSprite>();
        w->set_pivot(c.pivot);
        go->get_transform()->set_localScale(Vector3(3.4f, 2.6f, 1));
        go->get_transform()->set_localPosition(Vector3(10.3f, 5.7f, 0.4f));
        // The qualified name runs the base widget's version. A plain call would dispatch to the
        // override in UISlicedSprite, which is not what is measured here; this widget has no atlas
        // or sprite name.
        w->UIWidget::MakePixelPerfect();
        const Vector3 s = go->get_transform()->get_localScale();
        const Vector3 p = go->get_transform()->get_localPosition();
        EXPECT_EQ(s.x, 3.0f);
        EXPECT_EQ(s.y, 3.0f);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.z, 0.0f);
    }
}

TEST_F(UISpriteTest, SpriteRecordsAndTextureRectangles)
{
    Ref<UISprite> w = Add<UISprite>("corner", Vector3(1, 1, 1));
    // Pixel rectangles count y from the top of the texture, texture coordinates from the bottom.
    // For (0, 0, 64, 32) in 256 x 128 the size is 64/256 = 0.25 by 32/128 = 0.25, and the lower
    // edge lies at 1 - 32/128 = 0.75.
    const Rect uv = w->get_outerUV();
    EXPECT_EQ(uv.get_x(), 0.0f);
    EXPECT_EQ(uv.get_y(), 0.75f);
    EXPECT_EQ(uv.get_width(), 0.25f);
    EXPECT_EQ(uv.get_height(), 0.25f);
    EXPECT_TRUE(w->get_isValid());
    EXPECT_EQ(w->get_pivotOffset().x, -0.5f);

    // The same name again: no change; another: one change, one rebuild answer.
    w->OnUpdate();
    w->mChanged = false;
    w->set_spriteName(S("corner"));
    EXPECT_FALSE(w->mChanged);
    w->set_spriteName(S("framed"));
    EXPECT_TRUE(w->mChanged);
    // The first update reports the pending change and uses it up, so the second one has nothing
    // left to report.
    EXPECT_TRUE(w->OnUpdate());
    EXPECT_FALSE(w->OnUpdate());

    // A nameless sprite takes the atlas's first sprite and its name.
    Ref<UISprite> nameless = Make("nameless", m_Panel)->AddComponent<UISprite>();
    nameless->set_atlas(m_Atlas);
    EXPECT_EQ(objrt::ToUtf8(nameless->get_spriteName()), "corner");
    // An unknown name resolves to nothing.
    w->set_spriteName(S("missing"));
    EXPECT_FALSE(w->get_isValid());
    // Without a sprite the offset is 0, although the pivot is still Center and gave -0.5 while the
    // name could be resolved.
    EXPECT_EQ(w->get_pivotOffset().x, 0.0f);

    // The quad starts at its top right corner: u = 64/256 = 0.25 and v = 1. Vertex 2 lies on the
    // bottom edge, at v = 0.75. The tiled sprite test relies on the same corner order.
    Filled f = Fill(nameless.Get());
    ASSERT_EQ(f.verts->size(), 4);
    EXPECT_EQ(f.uvs->get_Item(0).x, 0.25f);
    EXPECT_EQ(f.uvs->get_Item(0).y, 1.0f);
    EXPECT_EQ(f.uvs->get_Item(2).y, 0.75f);
}

TEST_F(UISpriteTest, SpritePixelPerfectKeepsMirroringAndCentresOddSizes)
{
    // The record is made 63 pixels wide before the widget exists, so the sprite sees the odd width
    // from its first lookup on.
    m_Atlas->sprites->get_Item(0)->outer = Rect(0, 0, 63, 32);
    Ref<UISprite> w = Add<UISprite>("corner", Vector3(-1, 1, 1));
    w->get_transform()->set_localPosition(Vector3(3.3f, 2.0f, 0.0f));
    w->MakePixelPerfect();
    Vector3 s = w->get_transform()->get_localScale();
    // The x scale of -1 mirrors the sprite. The size comes from the record and the sign from the
    // old scale, so the result is -63 and not 63.
    EXPECT_EQ(s.x, -63.0f);
    EXPECT_EQ(s.y, 32.0f);
    EXPECT_EQ(w->get_transform()->get_localPosition().x, 3.5f);
    w->set_pivot(UIWidget::Pivot::TopLeft);
    // The first call has moved the widget to 3.5, so the position is set back before the second. A
    // centred width of 63 needs a half pixel position, while a left edge belongs on a whole one
    // and 3.3 becomes 3.
    w->get_transform()->set_localPosition(Vector3(3.3f, 2.0f, 0.0f));
    w->MakePixelPerfect();
    EXPECT_EQ(w->get_transform()->get_localPosition().x, 3.0f);
}

TEST_F(UISpriteTest, SlicedSpritesFillNineCellsOrEight)
{
    Ref<UISlicedSprite> w = Add<UISlicedSprite>("framed", Vector3(100, 50, 1));
    w->UpdateUVs(true);
    // Nine cells of four vertices make 36; leaving out the centre cell makes 32. The inner
    // rectangle (68, 4, 32, 32) inside (64, 0, 40, 40) leaves 4 pixels on each side, for example
    // 104 - 100 = 4 on the right.
    EXPECT_EQ(Fill(w.Get()).verts->size(), 36);
    w->set_fillCenter(false);
    EXPECT_EQ(Fill(w.Get()).verts->size(), 32);
    const VE::Vector4 b = w->get_border();
    EXPECT_EQ(b.x, 4.0f);
    EXPECT_EQ(b.y, 4.0f);
    EXPECT_EQ(b.z, 4.0f);
    EXPECT_EQ(b.w, 4.0f);
    // Without borders: the plain quad.
    Ref<UISlicedSprite> plain = Add<UISlicedSprite>("corner", Vector3(100, 50, 1));
    // The inner rectangle of "corner" equals its outer one, so there is no border to slice along.
    plain->UpdateUVs(true);
    EXPECT_EQ(Fill(plain.Get()).verts->size(), 4);
    // A scale change marks the sprite changed.
    w->mChanged = false;
    w->get_transform()->set_localScale(Vector3(120, 50, 1));
    // Not forced, so the sprite has to notice by itself that the width went from 100 to 120 since
    // the last update.
    w->UpdateUVs(false);
    EXPECT_TRUE(w->mChanged);
    // The inner box shrinks by the borders over the scale.
    const VE::Bounds inner = WidgetMath::CalculateRelativeInnerBounds(w->get_transform(), Ref<UISprite>(w));
    // The box is in the widget's own unit space, where the full width is 1. A border of 4 pixels
    // is 4/120 of the width and 4/50 of the height, which puts the left edge near -0.467 and the
    // top at 0.42. The width used is the new one.
    EXPECT_FLOAT_EQ(inner.get_min().x, -0.5f + 4.0f / 120.0f);
    EXPECT_FLOAT_EQ(inner.get_max().y, 0.5f - 4.0f / 50.0f);
}

TEST_F(UISpriteTest, TiledSpritesCutTheLastTileAndWarnWhenTooSmall)
{
    Ref<UITiledSprite> w = Add<UITiledSprite>("tile", Vector3(100, 40, 1));
    w->UpdateUVs(true);
    Filled f = Fill(w.Get());
    std::vector<float> columns;
    // Vertex 3 of a quad is on its left edge and vertex 0 on its right. The loop gathers the left
    // edge of each quad and the line after it adds the right edge of the last. A height of 40 is
    // one row, so there are three quads: 40, 40 and 20 pixels of the 100.
    for (int32_t i = 0; i < f.verts->size(); i += 4)
        columns.push_back(f.verts->get_Item(i + 3).x);
    columns.push_back(f.verts->get_Item(f.verts->size() - 4).x);
    EXPECT_EQ(columns, (std::vector<float>{0.0f, 0.4f, 0.8f, 1.0f}));
    // The last column shows the left half of the tile.
    const float tileLeft = 128.0f / 256.0f, tileRight = 168.0f / 256.0f;
    // Vertex 8 is the first of the third quad, on its right edge. That tile is cut to 20 of 40
    // pixels, so u stops halfway between 0.5 and 0.65625, at 0.578125.
    EXPECT_FLOAT_EQ(f.uvs->get_Item(8).x, tileLeft + (tileRight - tileLeft) * 0.5f);

    vanta::test::LogCapture log;
    // At this scale 40-pixel tiles would need 2500 columns and as many rows. The fill stops at 101
    // by 101 tiles instead, 40804 vertices, and logs the widget's path.
    w->get_transform()->set_localScale(Vector3(100000, 100000, 1));
    f = Fill(w.Get());
    EXPECT_EQ(FirstLines(log, "The tiled sprite (\"Panel/tile\") is too small."), 1);
    EXPECT_EQ(f.verts->size(), 101 * 101 * 4);
}

TEST_F(UISpriteTest, HostileAtlasDataNeitherHangsNorCrashes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Ref<UITiledSprite> tiled = Add<UITiledSprite>("tile", Vector3(100, 40, 1));
    for (const Rect& r : {Rect(nan, nan, nan, nan), Rect(0, 0, -40, -40), Rect(0, 0, inf, 1e30f), Rect(0, 0, 0, 0),
                          Rect(-1e30f, 1e30f, 1e-30f, 1e-30f)})
    {
        // The sprite list holds references, so this edits the record itself, the same one that
        // both the tiled sprite and the newly added sliced sprite look up by name.
        m_Atlas->sprites->get_Item(2)->inner = r;
        m_Atlas->sprites->get_Item(2)->outer = r;
        tiled->UpdateUVs(true);
        Filled f = Fill(tiled.Get());
        EXPECT_LE(f.verts->size(), 101 * 101 * 4);
        Ref<UISlicedSprite> sliced = Add<UISlicedSprite>("tile", Vector3(nan, inf, 1));
        sliced->UpdateUVs(true);
        EXPECT_LE(Fill(sliced.Get()).verts->size(), 36);
    }
    for (float size : {nan, -3.0f, 1e30f, 0.0f})
    {
        // Written to the field directly, because set_pixelSize would bring 1e30 down to 4 and -3
        // up to 0.25. Data that is loaded and not set can hold such values.
        m_Atlas->mPixelSize = size;
        m_Atlas->sprites->get_Item(2)->inner = Rect(128, 0, 40, 40);
        EXPECT_LE(Fill(tiled.Get()).verts->size(), 101 * 101 * 4);
    }
    // A replacement loop from data (A -> B -> C -> A) ends; a set loop is broken.
    Ref<UIAtlas> b = MakeAtlas(Make("B"), MakeMaterial("B"), {});
    Ref<UIAtlas> c = MakeAtlas(Make("C"), MakeMaterial("C"), {});
    m_Atlas->mReplacement = b;
    b->mReplacement = c;
    c->mReplacement = m_Atlas;
    // From A the walk goes to B and then C. The next step would be A, which it has already
    // visited, so C is the end. C has no records, so "tile" is not found even though A itself has
    // one.
    EXPECT_EQ(m_Atlas->Resolve(), c.Get());
    EXPECT_FALSE(m_Atlas->GetSprite(S("tile")));
    c->mReplacement = nullptr;
    b->mReplacement = nullptr;
    m_Atlas->mReplacement = nullptr;
    m_Atlas->set_replacement(b);
    // This would close the loop A -> B -> A. The newer link is kept and A's own link to B is
    // dropped, so A ends with no replacement. An atlas set as its own replacement ends with none
    // as well.
    b->set_replacement(m_Atlas);
    EXPECT_EQ(b->get_replacement().Get(), m_Atlas.Get());
    EXPECT_FALSE(m_Atlas->get_replacement());
    m_Atlas->set_replacement(m_Atlas);
    EXPECT_FALSE(m_Atlas->get_replacement());
    // A zero-size texture converts nothing.
    Ref<UIAtlas> empty = MakeAtlas(Make("Empty"), MakeMaterial("Empty", 0, 0), {{"x", Rect(0, 0, 8, 8), Rect(0, 0, 8, 8)}});
    Ref<UISprite> none = Make("none", m_Panel)->AddComponent<UISprite>();
    none->set_atlas(empty);
    // With no name of its own the sprite takes the record "x". A texture of 0 by 0 leaves nothing
    // to divide by, so the rectangle is not converted and its width stays 0, yet the quad still
    // gets its four vertices.
    EXPECT_EQ(none->get_outerUV().get_width(), 0.0f);
    EXPECT_EQ(Fill(none.Get()).verts->size(), 4);
}

class AtlasReplacementUsersTest : public UISpriteTest
{
};

TEST_F(AtlasReplacementUsersTest, MarkingAnAtlasDirtyRefreshesTheUsersOfItsReplacementChainToo)
{
    // This atlas is replaced by B; X, another atlas, is replaced by B as well, so X is
    // related to B but not to this atlas. C stands apart.
    Ref<UIAtlas> b = MakeAtlas(Make("B"), MakeMaterial("B"), {});
    Ref<UIAtlas> x = MakeAtlas(Make("X"), MakeMaterial("X"), {});
    Ref<UIAtlas> c = MakeAtlas(Make("C"), MakeMaterial("C"), {});
    // The links are written to the fields, not through set_replacement, so the setter's own
    // marking cannot refresh the fonts. Just the MarkAsDirty call below is measured.
    m_Atlas->mReplacement = b;
    x->mReplacement = b;
    struct Case
    {
        Ref<UIAtlas> atlas;
        bool refreshed;
    };
    const Case cases[] = {{m_Atlas, true}, {b, true}, {x, true}, {c, false}};
    std::vector<Ref<game::UIFont>> fonts;
    for (const Case& k : cases)
    {
        Ref<game::UIFont> font = MakeFont(MakeMaterial("Glyphs"));
        font->set_atlas(k.atlas);
        // 1 is a planted value and -1 is what a refresh leaves behind. It is planted after
        // set_atlas, so that nothing that call does to the field can hide the result.
        font->mPMA = 1;
        fonts.push_back(font);
    }
    m_Atlas->MarkAsDirty();
    for (size_t i = 0; i < fonts.size(); ++i)
        EXPECT_EQ(fonts[i]->mPMA, cases[i].refreshed ? -1 : 1) << i;
    m_Atlas->mReplacement = nullptr;
    x->mReplacement = nullptr;
}

TEST_F(UISpriteTest, AtlasPropertiesAndCoordinates)
{
    vanta::test::LogCapture log;
    // set_pixelSize keeps the value between 0.25 and 4: 10 becomes 4 and 0.1 becomes 0.25.
    m_Atlas->set_pixelSize(10.0f);
    EXPECT_EQ(m_Atlas->get_pixelSize(), 4.0f);
    m_Atlas->set_pixelSize(0.1f);
    EXPECT_EQ(m_Atlas->get_pixelSize(), 0.25f);
    EXPECT_FALSE(m_Atlas->GetSprite(S("")));
    EXPECT_EQ(FirstLines(log, "Expected a valid name, found nothing"), 1);
    // The switch rewrites the rectangles in the records, so each is copied before the next switch.
    // The way there gives y = 1 - 32/128 = 0.75 and the way back the original pixels. Exact
    // comparison works because these sizes divide into powers of two.
    m_Atlas->set_coordinates(UIAtlas::Coordinates::TexCoords);
    const Rect tc = m_Atlas->GetSprite(S("corner"))->outer;
    EXPECT_EQ(tc.get_y(), 0.75f);
    EXPECT_EQ(tc.get_width(), 0.25f);
    m_Atlas->set_coordinates(UIAtlas::Coordinates::Pixels);
    const Rect px = m_Atlas->GetSprite(S("corner"))->outer;
    EXPECT_EQ(px.get_x(), 0.0f);
    EXPECT_EQ(px.get_y(), 0.0f);
    EXPECT_EQ(px.get_width(), 64.0f);
    EXPECT_EQ(px.get_height(), 32.0f);
    Ref<UIAtlas> bare = Make("Bare")->AddComponent<UIAtlas>();
    // This atlas has no material and so no texture whose size could convert the rectangles; the
    // switch logs that instead.
    bare->set_coordinates(UIAtlas::Coordinates::TexCoords);
    EXPECT_EQ(FirstLines(log, "Can't switch coordinates until the atlas material has a valid texture"), 1);
    EXPECT_FALSE(m_Atlas->get_premultipliedAlpha());
}

TEST_F(UISpriteTest, BoundsOfWidgetHierarchies)
{
    Ref<UISprite> w = Add<UISprite>("corner", Vector3(100, 50, 1));
    w->get_transform()->set_localPosition(Vector3(10, 20, 0));
    const VE::Bounds rel = WidgetMath::CalculateRelativeWidgetBounds(m_Panel->get_transform());
    // A centred sprite of 100 by 50 at (10, 20) reaches 50 to each side and 25 up and down: x from
    // -40 to 60, y from -5 to 45.
    EXPECT_EQ(rel.get_min().x, -40.0f);
    EXPECT_EQ(rel.get_max().x, 60.0f);
    EXPECT_EQ(rel.get_min().y, -5.0f);
    EXPECT_EQ(rel.get_max().y, 45.0f);
    Ref<VE::GameObject> empty = Make("empty");
    empty->get_transform()->set_position(Vector3(7, 8, 9));
    // With no widget below it, the absolute box falls back to the object's own position, while the
    // relative box lies at the origin of that object's space.
    EXPECT_EQ(WidgetMath::CalculateAbsoluteWidgetBounds(empty->get_transform()).get_center().x, 7.0f);
    EXPECT_EQ(WidgetMath::CalculateRelativeWidgetBounds(empty->get_transform()).get_center().x, 0.0f);

    // Measured with the hidden rows of a list: active relative to the list only.
    Ref<VE::GameObject> list = Make("list", m_Panel);
    Ref<VE::GameObject> row = Make("row", list);
    Ref<UISprite> shown = Make("shown", row)->AddComponent<UISprite>();
    Ref<VE::GameObject> hiddenRow = Make("hidden", list);
    Make("inner", hiddenRow)->AddComponent<UISprite>();
    hiddenRow->SetActive(false);
    list->SetActive(false);
    // The list itself is switched off, yet "shown" is still measured, because activity is judged
    // from below the list. It has no atlas and a scale of 1, hence the width of 1.
    const VE::Bounds b = WidgetMath::CalculateRelativeWidgetBounds(list->get_transform(), list->get_transform(), true);
    EXPECT_EQ(b.get_size().x, 1.0f);
    // This root is not among the parents of "shown", so the sprite does not count as active
    // relative to it.
    EXPECT_FALSE(WidgetMath::IsRelativeActive(shown->get_gameObject(), empty));
}

// Under turned, scaled and moved parents the box is bit for bit the one the corners give
// through the whole matrices (world, then the root's inverse) and MultiplyPoint3x4.
TEST_F(UISpriteTest, RelativeBoundsMatchTheCornersThroughTheWholeMatrices)
{
    Ref<VE::GameObject> root = Make("root", m_Panel);
    root->get_transform()->set_localPosition(Vector3(13.7f, -4.1f, 2.0f));
    root->get_transform()->set_localRotation(VE::Quaternion::Euler(10.0f, 20.0f, 33.3f));
    Ref<VE::GameObject> mid = Make("mid", root);
    mid->get_transform()->set_localScale(Vector3(1.7f, 0.6f, 1.3f));
    mid->get_transform()->set_localRotation(VE::Quaternion::Euler(0.0f, 0.0f, -71.0f));
    objrt::RootedVector<Ref<UISprite>> sprites;
    for (int i = 0; i < 3; ++i)
    {
        Ref<VE::GameObject> go = Make("w", mid);
        // The sprites differ in place and size, and the middle one also in pivot, so a mistake in
        // one of these shifts the box instead of cancelling out.
        go->get_transform()->set_localPosition(Vector3(31.1f * i, -17.3f * i, 0.7f * i));
        go->get_transform()->set_localScale(Vector3(64.0f + 3.3f * i, 32.0f - 1.9f * i, 1.0f));
        Ref<UISprite> w = go->AddComponent<UISprite>();
        w->set_pivot(i == 1 ? UIWidget::Pivot::TopLeft : UIWidget::Pivot::Center);
        w->set_atlas(m_Atlas);
        w->set_spriteName(S("corner"));
        sprites.push_back(w);
    }
    const VE::Bounds got = WidgetMath::CalculateRelativeWidgetBounds(root->get_transform(), mid->get_transform());
    const VE::Matrix4x4 toRoot = root->get_transform()->get_worldToLocalMatrix();
    // Starting from the infinities makes the first corner replace both ends, so the origin does
    // not slip into the box.
    Vector3 lo(INFINITY, INFINITY, INFINITY), hi(-INFINITY, -INFINITY, -INFINITY);
    for (const Ref<UISprite>& w : sprites)
    {
        const VE::Vector2 size = w->get_relativeSize(), offset = w->get_pivotOffset();
        // Turns the pivot offset into the middle of the box. A centred pivot has an x offset of
        // -0.5, which gives x = 0 and corners at -hx and +hx.
        const float x = (offset.x + 0.5f) * size.x, y = (offset.y - 0.5f) * size.y;
        const float hx = size.x * 0.5f, hy = size.y * 0.5f;
        const VE::Matrix4x4 way = toRoot * w->get_cachedTransform()->get_localToWorldMatrix();
        for (Vector3 c : {Vector3(x - hx, y - hy, 0), Vector3(x - hx, y + hy, 0), Vector3(x + hx, y + hy, 0),
                          Vector3(x + hx, y - hy, 0)})
        {
            lo = Vector3::Min(way.MultiplyPoint3x4(c), lo);
            hi = Vector3::Max(way.MultiplyPoint3x4(c), hi);
        }
    }
    // The comparison below is bit for bit, so the expected box goes through Bounds too. Its
    // minimum and maximum may differ from the plain lo and hi in the last bit.
    VE::Bounds want(lo, Vector3(0, 0, 0));
    want.Encapsulate(hi);
    EXPECT_EQ(got.get_min(), want.get_min());
    EXPECT_EQ(got.get_max(), want.get_max());
    // Guards against two empty boxes passing as equal.
    EXPECT_NE(got.get_size().x, 0.0f);
}

TEST_F(UISpriteTest, ANamedSpriteGivenItsAtlasWorksItsCoordinatesOutOnceAndEndsAsOneGivenItsNameAfter)
{
    for (const char* name : {"framed", "missing"})
    {
        SCOPED_TRACE(name);
        Ref<VE::GameObject> go = Make(name, m_Panel);
        go->get_transform()->set_localScale(Vector3{80, 60, 1});
        Ref<CountingSprite> counted = go->AddComponent<CountingSprite>();
        counted->set_spriteName(S(name));
        // Without an atlas there is no record to work from, so the name alone must not trigger an
        // update. Giving the atlas then triggers exactly one, and this holds for a name the atlas
        // does not have as well.
        EXPECT_EQ(counted->updates, 0);
        counted->set_atlas(m_Atlas);
        EXPECT_EQ(counted->updates, 1);
        const bool found = std::string(name) == "framed";
        // Compares the addresses of the records: the widget must hold the atlas's own record, not
        // an equal copy.
        EXPECT_EQ(counted->GetAtlasSprite().Raw(), found ? m_Atlas->GetSprite(S(name)).Raw() : nullptr);
        EXPECT_EQ(counted->mScale, (Vector3{80, 60, 1}));
        if (!found)
            continue;
        // The same sprite given the atlas and then the name.
        Ref<UISlicedSprite> plain = Add<UISlicedSprite>(name, Vector3{80, 60, 1});
        EXPECT_EQ(counted->mOuter, plain->mOuter);
        EXPECT_EQ(counted->mOuterUV, plain->mOuterUV);
        EXPECT_EQ(counted->mInner, plain->mInner);
        EXPECT_EQ(counted->mInnerUV, plain->mInnerUV);
        EXPECT_EQ(objrt::ToUtf8(counted->get_spriteName()), name);
        EXPECT_EQ(counted->get_material().Raw(), plain->get_material().Raw());
    }
}

// What a change of an atlas reaches beyond its sprites.
class WidgetLinksTest : public UISpriteTest
{
};

TEST_F(WidgetLinksTest, AnAtlasChangeReachesTheFontsAndLabelsDrawnFromIt)
{
    Ref<game::UIFont> font = MakeFont(MakeMaterial("FontOwn"));
    font->set_atlas(m_Atlas);
    Ref<game::UILabel> label = Make("label", m_Panel)->AddComponent<game::UILabel>();
    label->set_font(font);
    // Shows that the label starts with the atlas's material and not the font's own. Without this
    // the check after the change would prove little.
    ASSERT_EQ(label->get_material().Raw(), m_Atlas->get_spriteMaterial().Raw());
    Ref<VE::Material> next = MakeMaterial("AtlasNext");
    m_Atlas->set_spriteMaterial(next);
    EXPECT_EQ(font->get_atlas().Raw(), m_Atlas.Raw()) << "the font keeps its atlas";
    EXPECT_EQ(label->get_font().Raw(), font.Raw()) << "the label keeps its font";
    EXPECT_EQ(label->get_material().Raw(), next.Raw()) << "the label draws with the atlas's new material";
    // A label whose font draws from another atlas is left as it is.
    Ref<game::UIAtlas> other = MakeAtlas(Make("Other"), MakeMaterial("OtherMat"), {});
    Ref<game::UIFont> otherFont = MakeFont(MakeMaterial("OtherFont"));
    otherFont->set_atlas(other);
    Ref<game::UILabel> otherLabel = Make("other", m_Panel)->AddComponent<game::UILabel>();
    otherLabel->set_font(otherFont);
    m_Atlas->set_spriteMaterial(MakeMaterial("AtlasLast"));
    EXPECT_EQ(otherLabel->get_material().Raw(), other->get_spriteMaterial().Raw());
}

// A widget is constructed with an empty geometry of its own.
TEST_F(WidgetLinksTest, AFreshWidgetHasAnEmptyGeometry)
{
    Ref<UISprite> w = Make("fresh", m_Panel)->AddComponent<UISprite>();
    // An assertion and not an expectation, because the lines below follow the reference.
    ASSERT_TRUE(w->mGeom);
    EXPECT_FALSE(w->mGeom->get_hasVertices());
    EXPECT_FALSE(w->mGeom->get_hasTransformed());
    EXPECT_EQ(w->mGeom->verts->size(), 0);
}

// Outside play mode (an editing host) a widget marked changed joins its panel again and
// takes the panel's layer; while playing it only sets its flag.
TEST_F(WidgetLinksTest, OutsidePlayModeAMarkedWidgetRejoinsItsPanelOnItsLayer)
{
    Ref<UISprite> w = Add<UISprite>("corner", Vector3(10, 10, 1));
    Ref<UIPanel> panel = w->get_panel();
    ASSERT_TRUE(panel);
    // The destructor turns play mode back on even when a failure leaves the test early; otherwise
    // later tests would run in editing mode.
    struct PlayMode
    {
        ~PlayMode() { SetPlayModeActive(true); }
    } restore;
    for (const bool playing : {true, false})
    {
        SCOPED_TRACE(playing ? "playing" : "editing");
        SetPlayModeActive(playing);
        // Each pass first takes the widget out of the panel's list and moves it one layer off, so
        // both states are known to be wrong before the call. Playing must leave them so, and
        // editing must repair both.
        panel->mWidgets->Remove(w);
        w->get_gameObject()->set_layer(panel->get_gameObject()->get_layer() + 1);
        w->MarkAsChanged();
        EXPECT_TRUE(w->mChanged);
        EXPECT_EQ(panel->mWidgets->Contains(w), !playing);
        EXPECT_EQ(w->get_gameObject()->get_layer() == panel->get_gameObject()->get_layer(), !playing);
    }
}
}

using namespace objrt::attrs;

// Registers the class declared with OBJRT_CLASS above. UpdateUVs is not listed, because the count
// relies on the ordinary C++ virtual call and not on a lookup by name.
OBJRT_REGISTER(widgets_test::CountingSprite, "WidgetsTests", "CountingSprite")
{
    using T = widgets_test::CountingSprite;
    c.Field("updates", &T::updates, Public);
    c.Ctor(&T::ctor);
}

namespace widgets_test
{
// Scripts reach the atlas's sprite list, texture, reference checks and a sprite record's
// padding test by name.
TEST(AtlasRegistrationTest, TheAtlasAndSpriteMembersAreFoundByName)
{
    const objrt::ClassInfo* atlas = objrt::ClassOf<game::UIAtlas>();
    const struct
    {
        const char* name;
        // Whether the property must be writable: spriteList has a set_ method in the class,
        // texture has just its getter.
        bool setter;
    } properties[] = {{"spriteList", true}, {"texture", false}};
    for (const auto& p : properties)
    {
        const objrt::PropertyInfo* info = objrt::reflection::FindPropertyInHierarchy(atlas, p.name);
        ASSERT_NE(info, nullptr) << p.name;
        EXPECT_EQ(info->setter != nullptr, p.setter) << p.name;
    }
    // The last argument is the number of parameters. References works on one atlas and takes the
    // other, while CheckIfRelated is static and takes both.
    const objrt::MethodInfo* references = objrt::reflection::FindMethod(atlas, "References", 1);
    ASSERT_NE(references, nullptr);
    EXPECT_FALSE(references->IsStatic());
    const objrt::MethodInfo* related = objrt::reflection::FindMethod(atlas, "CheckIfRelated", 2);
    ASSERT_NE(related, nullptr);
    EXPECT_TRUE(related->IsStatic());
    const objrt::PropertyInfo* padding =
        objrt::reflection::FindPropertyInHierarchy(objrt::ClassOf<game::UIAtlas::Sprite>(), "hasPadding");
    ASSERT_NE(padding, nullptr);
    // The value is computed from the four paddings, so there is nothing to set.
    EXPECT_EQ(padding->setter, nullptr);
}
}
