// Filled sprites: the stored fill, straight cuts from either side, the radial
// sweeps piece by piece with their vertex order, a NaN fill from prefab data,
// and a panel refilling changed fills without managed garbage.
#include "game/widgets/UIFilledSprite.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetTestSupport.h"

#include "objrt/gc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace widgets_test
{
using game::BetterList;
using game::UIFilledSprite;
using game::UIPanel;
using Dir = UIFilledSprite::FillDirection;
using VE::Color32;
using VE::Vector2;
using VE::Vector3;

class UIFilledSpriteTest : public WidgetFixture
{
protected:
    struct Filled
    {
        Ref<BetterList<Vector3>> verts = objrt::New<BetterList<Vector3>>();
        Ref<BetterList<Vector2>> uvs = objrt::New<BetterList<Vector2>>();
        Ref<BetterList<Color32>> cols = objrt::New<BetterList<Color32>>();
        Vector3 v(int i) { return verts->get_Item(i); }
        Vector2 uv(int i) { return uvs->get_Item(i); }
    };
    Ref<UIFilledSprite> Sprite(Dir dir, float fill, bool invert)
    {
        Ref<UIFilledSprite> s = Make("Filled")->AddComponent<UIFilledSprite>();
        // u 0.1 .. 0.5, v 0.2 .. 0.8
        s->mOuterUV = VE::Rect(0.1f, 0.2f, 0.4f, 0.6f);
        s->set_fillDirection(dir);
        s->set_invert(invert);
        s->set_fillAmount(fill);
        return s;
    }
    static Filled Fill(UIFilledSprite* s)
    {
        Filled f;
        s->OnFill(f.verts.Get(), f.uvs.Get(), f.cols.Get());
        return f;
    }
    static void Near(Vector3 a, Vector3 b, const char* what)
    {
        EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
        EXPECT_EQ(a.z, 0.0f) << what;
    }
};

TEST_F(UIFilledSpriteTest, TheFillIsClampedAndOnlyAChangeRefills)
{
    Ref<UIFilledSprite> s = Sprite(Dir::Horizontal, 1.5f, false);
    EXPECT_EQ(s->get_fillAmount(), 1.0f);
    s->set_fillAmount(-2.0f);
    EXPECT_EQ(s->get_fillAmount(), 0.0f);
    s->mChanged = false;
    s->set_fillAmount(0.0f);
    s->set_invert(false);
    s->set_fillDirection(Dir::Horizontal);
    EXPECT_FALSE(s->mChanged);
    s->set_fillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s->get_fillAmount(), 0.0f);
    EXPECT_FALSE(s->mChanged);
    // A NaN stored by prefab data draws nothing in any direction.
    for (Dir d : {Dir::Horizontal, Dir::Vertical, Dir::Radial90, Dir::Radial180, Dir::Radial360})
    {
        s->mFillDirection = d;
        s->mFillAmount = std::numeric_limits<float>::quiet_NaN();
        EXPECT_EQ(Fill(s.Get()).verts->size(), 0) << int(d);
    }
}

TEST_F(UIFilledSpriteTest, StraightCutsFromEitherSide)
{
    Filled h = Fill(Sprite(Dir::Horizontal, 0.25f, false).Get());
    ASSERT_EQ(h.verts->size(), 4);
    Near(h.v(0), Vector3(0.25f, 0, 0), "h0");
    Near(h.v(1), Vector3(0.25f, -1, 0), "h1");
    Near(h.v(2), Vector3(0, -1, 0), "h2");
    Near(h.v(3), Vector3(0, 0, 0), "h3");
    EXPECT_NEAR(h.uv(0).x, 0.2f, 1e-6f);
    EXPECT_NEAR(h.uv(2).x, 0.1f, 1e-6f);

    Filled v = Fill(Sprite(Dir::Vertical, 0.25f, true).Get());
    ASSERT_EQ(v.verts->size(), 4);
    Near(v.v(0), Vector3(1, 0, 0), "v0");
    Near(v.v(1), Vector3(1, -0.25f, 0), "v1");
    EXPECT_NEAR(v.uv(0).y, 0.8f, 1e-6f);
    EXPECT_NEAR(v.uv(1).y, 0.8f - 0.6f * 0.25f, 1e-6f);
    // Not inverted, the vertical fill grows from the bottom edge.
    Filled up = Fill(Sprite(Dir::Vertical, 0.25f, false).Get());
    Near(up.v(0), Vector3(1, -0.75f, 0), "up0");
    Near(up.v(1), Vector3(1, -1, 0), "up1");
    EXPECT_NEAR(up.uv(0).y, 0.2f + 0.6f * 0.25f, 1e-6f);
    EXPECT_EQ(up.cols->size(), 4);
}

TEST_F(UIFilledSpriteTest, RadialSweepsWritePiecesInTheirOrder)
{
    EXPECT_EQ(Fill(Sprite(Dir::Radial90, 0.0f, false).Get()).verts->size(), 0);
    Filled q = Fill(Sprite(Dir::Radial90, 1.0f, false).Get());
    ASSERT_EQ(q.verts->size(), 4);
    Near(q.v(0), Vector3(1, 0, 0), "q0");
    Near(q.v(2), Vector3(0, -1, 0), "q2");
    // Half way round the corner: the cut runs through the far corner.
    Filled half = Fill(Sprite(Dir::Radial90, 0.5f, false).Get());
    ASSERT_EQ(half.verts->size(), 4);
    Near(half.v(3), Vector3(1, 0, 0), "diagonal");

    // Radial180 at 0.5: only the first half, full.
    Filled r180 = Fill(Sprite(Dir::Radial180, 0.5f, false).Get());
    ASSERT_EQ(r180.verts->size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(r180.v(i).y, -0.5f + 1e-5f) << i;

    // Radial360: 0.25 one full quadrant (the top left one); 0.3 that one and
    // a cut second one (the bottom left one).
    Filled r25 = Fill(Sprite(Dir::Radial360, 0.25f, false).Get());
    ASSERT_EQ(r25.verts->size(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_LE(r25.v(i).x, 0.5f + 1e-5f) << i;
        EXPECT_GE(r25.v(i).y, -0.5f - 1e-5f) << i;
    }
    Filled r30 = Fill(Sprite(Dir::Radial360, 0.3f, false).Get());
    ASSERT_EQ(r30.verts->size(), 8);
    for (int i = 0; i < 4; ++i)
        Near(r30.v(i), r25.v(i), "first quadrant unchanged");
    // The second quadrant is cut at 0.2 of its quarter turn.
    bool cut = false;
    for (int i = 4; i < 8; ++i)
    {
        EXPECT_LE(r30.v(i).x, 0.5f + 1e-5f) << i;
        EXPECT_LE(r30.v(i).y, -0.5f + 1e-5f) << i;
        cut = cut || (r30.v(i).x > 1e-4f && r30.v(i).x < 0.5f - 1e-4f) ||
              (r30.v(i).y < -0.5f - 1e-4f && r30.v(i).y > -1.0f + 1e-4f);
    }
    EXPECT_TRUE(cut);
    Filled ring = Fill(Sprite(Dir::Radial360, 1.0f, false).Get());
    EXPECT_EQ(ring.verts->size(), 16);
    EXPECT_EQ(Fill(Sprite(Dir::Radial360, 0.0002f, false).Get()).verts->size(), 0);
}

TEST_F(UIFilledSpriteTest, PiecesAreReversedExactlyWhenOddEqualsInvert)
{
    // Each piece is made from a unit quad turned by an odd or even count of
    // coordinate swaps (each a mirror); writing a piece backwards exactly when
    // odd equals invert gives every piece the whole quad's winding.
    auto area = [](Filled& f, int first) {
        float a = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            const Vector3 p = f.v(first + k), q = f.v(first + (k + 1) % 4);
            a += p.x * q.y - q.x * p.y;
        }
        return a;
    };
    Filled quad = Fill(Sprite(Dir::Horizontal, 1.0f, false).Get());
    const bool clockwise = area(quad, 0) < 0.0f;
    for (Dir d : {Dir::Radial180, Dir::Radial360})
        for (bool invert : {false, true})
            for (float f : {1.0f, 0.9f, 0.6f})
            {
                Filled ring = Fill(Sprite(d, f, invert).Get());
                ASSERT_EQ(ring.verts->size() % 4, 0);
                ASSERT_GT(ring.verts->size(), 4);
                for (int first = 0; first < ring.verts->size(); first += 4)
                    EXPECT_EQ(area(ring, first) < 0.0f, clockwise)
                        << "direction " << int(d) << " invert " << invert << " fill " << f << " piece " << first / 4;
            }
    // Radial90 always writes 0..3.
    Filled q = Fill(Sprite(Dir::Radial90, 1.0f, true).Get());
    ASSERT_EQ(q.verts->size(), 4);
    EXPECT_EQ(area(q, 0) < 0.0f, clockwise);
}

TEST_F(UIFilledSpriteTest, APanelRefillsChangingFillsWithoutManagedGarbage)
{
    Ref<VE::GameObject> root = Make("Root");
    Ref<VE::GameObject> panelObject = Make("Panel", root);
    panelObject->AddComponent<UIPanel>();
    Ref<game::UIAtlas> atlas =
        MakeAtlas(Make("Atlas"), MakeMaterial("A"), {{"disc", VE::Rect(0, 0, 64, 64), VE::Rect(0, 0, 64, 64)}});
    objrt::RootedVector<Ref<UIFilledSprite>> sprites;
    for (int i = 0; i < 10; ++i)
    {
        Ref<VE::GameObject> go = Make("f", panelObject);
        go->get_transform()->set_localScale(Vector3(64, 64, 1));
        Ref<UIFilledSprite> s = go->AddComponent<UIFilledSprite>();
        s->set_atlas(atlas);
        s->set_spriteName(System::String::NewUtf8("disc"));
        sprites.push_back(s);
    }
    for (int f = 0; f < 5; ++f)
    {
        for (auto& s : sprites)
            s->set_fillAmount(0.1f * float(f + 1));
        Frames(1);
    }
    // Refilling a sprite allocates nothing itself, and a steady frame of a
    // panel of filled sprites allocates nothing either.
    Filled lists;
    for (auto& s : sprites)
        s->set_fillAmount(1.0f);
    for (auto& s : sprites)
        s->OnFill(lists.verts.Get(), lists.uvs.Get(), lists.cols.Get());
    lists.verts->Clear();
    lists.uvs->Clear();
    lists.cols->Clear();
    Frames(2);
    const uint32_t stress = objrt::gc::Stress();
    objrt::gc::SetStress(1);
    const uint64_t before = objrt::gc::CollectionCount();
    for (auto& s : sprites)
    {
        s->set_fillAmount(0.77f);
        s->OnFill(lists.verts.Get(), lists.uvs.Get(), lists.cols.Get());
    }
    const uint64_t filled = objrt::gc::CollectionCount();
    panelObject->GetComponent<UIPanel>()->LateUpdate();
    const uint64_t rebuilt = objrt::gc::CollectionCount();
    panelObject->GetComponent<UIPanel>()->LateUpdate();
    const uint64_t after = objrt::gc::CollectionCount();
    objrt::gc::SetStress(stress);
    EXPECT_EQ(filled, before);
    EXPECT_GE(rebuilt, filled);
    EXPECT_EQ(after, rebuilt);
}
}
