// The UI kit's masks, layouts, sizers, scroll bars and scrollable areas under
// injected touches in the running player loop (one world unit a pixel, the
// screen's centre at the origin).
#include "api/Mesh.h"
#include "game/sprites/ui/sk2dUILayout.h"
#include "game/sprites/ui/sk2dUIMask.h"
#include "game/sprites/ui/sk2dUIScrollableArea.h"
#include "game/sprites/ui/sk2dUIScrollbar.h"
#include "runtime/player/InputManager.h"
#include "tests/uikit/UIKitTestSupport.h"

#include <cmath>

namespace
{
using namespace uikit_test;
using game::sk2dUILayout;
using game::sk2dUILayoutContainerSizer;
using game::sk2dUILayoutItem;
using game::sk2dUIMask;
using game::sk2dUIScrollableArea;
using game::sk2dUIScrollbar;
using V3 = VE::Vector3;

void ExpectV3(V3 got, V3 want, float eps = 1e-4f)
{
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

class UIKitLayoutTest : public UIKitInputTest
{
protected:
    Ref<sk2dUIMask> NewMask(const char* name)
    {
        ::GameObject* go = NewObject(name);
        Script(go)->AddComponent<VE::MeshFilter>();
        return Add<sk2dUIMask>(go);
    }
    Ref<sk2dUILayout> NewLayout(const char* name, ::GameObject* parent = nullptr)
    {
        return Add<sk2dUILayout>(NewObject(name, parent));
    }
    static Ref<sk2dUILayoutItem> Plain(const Ref<VE::GameObject>& go, bool left, bool right, bool top, bool bottom)
    {
        Ref<sk2dUILayoutItem> item = objrt::New<sk2dUILayoutItem>();
        item->gameObj = go;
        item->snapLeft = left;
        item->snapRight = right;
        item->snapTop = top;
        item->snapBottom = bottom;
        return item;
    }
    static V3 Pos(const Ref<VE::Component>& c) { return c->get_transform()->get_position(); }
};

TEST_F(UIKitLayoutTest, AMaskBuildsItsQuadAndColliderAndKeepsItsAnchorWhenReshaped)
{
    Ref<sk2dUIMask> mask = NewMask("Mask");
    Ref<VE::Mesh> mesh = mask->get_ThisMeshFilter()->get_sharedMesh();
    ASSERT_TRUE(mesh);
    auto vertices = mesh->get_vertices();
    ASSERT_EQ(vertices->Length(), 4);
    ExpectV3((*vertices)[0], V3(-0.5f, -0.5f, -1));
    ExpectV3((*vertices)[3], V3(0.5f, 0.5f, -1));
    ExpectV3(mesh->get_bounds().get_min(), V3(-0.5f, -0.5f, 0));
    ExpectV3(mesh->get_bounds().get_max(), V3(0.5f, 0.5f, 0));
    Ref<VE::BoxCollider> box = mask->get_ThisBoxCollider();
    ASSERT_TRUE(box);
    ExpectV3(box->get_center(), V3(0, 0, -1));
    ExpectV3(box->get_size(), V3(1, 1, 0.0002f), 1e-6f);

    mask->anchor = sk2dUIMask::Anchor::UpperLeft;
    mask->size = VE::Vector2(100, 40);
    mask->Build();
    vertices = mesh->get_vertices();
    const V3 want[4] = {{0, -40, -1}, {100, -40, -1}, {0, 0, -1}, {100, 0, -1}};
    for (int i = 0; i < 4; ++i)
        ExpectV3((*vertices)[i], want[i]);

    // Middle-centre, widened by 10 on both sides: 120 wide, the object unmoved.
    mask->anchor = sk2dUIMask::Anchor::MiddleCenter;
    mask->Build();
    mask->ReshapeBounds(V3(-10, 0, 0), V3(10, 0, 0));
    EXPECT_FLOAT_EQ(mask->size.x, 120);
    EXPECT_FLOAT_EQ(mask->size.y, 40);
    ExpectV3(Pos(mask), V3(0, 0, 0));
    // Lower-left, the lower corner moved by (5, 5): the origin follows and the size shrinks.
    mask->anchor = sk2dUIMask::Anchor::LowerLeft;
    mask->Build();
    mask->ReshapeBounds(V3(5, 5, 0), V3(0, 0, 0));
    ExpectV3(Pos(mask), V3(5, 5, 0));
    EXPECT_FLOAT_EQ(mask->size.x, 115);
    EXPECT_FLOAT_EQ(mask->size.y, 35);

    // The collider switched off: the next build destroys it.
    mask->createBoxCollider = false;
    mask->Build();
    Frame();
    EXPECT_FALSE(VE::Object::op_Implicit(mask->get_gameObject()->GetComponent<VE::BoxCollider>()));
}

TEST_F(UIKitLayoutTest, ALayoutMovesItsOriginAndGluesItsItemsToTheirEdges)
{
    Ref<sk2dUILayout> layout = NewLayout("Layout");
    ExpectV3(layout->bMin, V3(0, -1, 0));
    ExpectV3(layout->bMax, V3(1, 0, 0));
    std::vector<std::pair<V3, V3>> reshapes;
    layout->add_OnReshape(objrt::NewDelegate<sk2dUILayout::ReshapeHandler>(
        [&reshapes](V3 a, V3 b) { reshapes.emplace_back(a, b); }));

    layout->Reshape(V3(-10, 0, 0), V3(0, 0, 0), false);
    ExpectV3(Pos(layout), V3(-10, 0, 0));
    EXPECT_FLOAT_EQ(layout->bMin.x, 0);
    EXPECT_FLOAT_EQ(layout->bMax.x, 11);
    ASSERT_EQ(reshapes.size(), 1u);
    ExpectV3(reshapes[0].first, V3(-10, 0, 0));
    ExpectV3(reshapes[0].second, V3(0, 0, 0));

    // The top raised by 5: a bottom-only child stays in the world, a top-only child rises.
    ::GameObject* self = Native(layout);
    Ref<VE::GameObject> low = Script(NewObject("Low", self)), high = Script(NewObject("High", self));
    layout->layoutItems->Add(Plain(low, false, false, false, true));
    layout->layoutItems->Add(Plain(high, false, false, true, false));
    const V3 lowAt = Pos(low->get_transform()), highAt = Pos(high->get_transform());
    layout->Reshape(V3(0, 0, 0), V3(0, 5, 0), true);
    ExpectV3(Pos(layout), V3(-10, 5, 0));
    EXPECT_FLOAT_EQ(layout->bMin.y, -6);
    ExpectV3(Pos(low->get_transform()), lowAt);
    ExpectV3(Pos(high->get_transform()), highAt + V3(0, 5, 0));

    // Snapped left and right, the edges moved -4 and +6: it ends 1 to the right.
    Ref<VE::GameObject> wide = Script(NewObject("Wide", self));
    layout->layoutItems->Clear();
    layout->layoutItems->Add(Plain(wide, true, true, false, false));
    const V3 wideAt = Pos(wide->get_transform());
    layout->Reshape(V3(-4, 0, 0), V3(6, 0, 0), true);
    ExpectV3(Pos(wide->get_transform()), wideAt + V3(1, 0, 0));

    // Its own corners as the new bounds: zero deltas, the event still raised.
    reshapes.clear();
    const V3 before = Pos(layout);
    layout->SetBounds(layout->GetMinBounds(), layout->GetMaxBounds());
    ASSERT_EQ(reshapes.size(), 1u);
    ExpectV3(reshapes[0].first, V3(0, 0, 0));
    ExpectV3(reshapes[0].second, V3(0, 0, 0));
    ExpectV3(Pos(layout), before);
    ExpectV3(Pos(wide->get_transform()), wideAt + V3(1, 0, 0));
}

// A vertical sizer with bounds x 0..100, y -200..0 and item layouts added to it.
class UIKitSizerTest : public UIKitLayoutTest
{
protected:
    void SetUp() override
    {
        UIKitLayoutTest::SetUp();
        m_Sizer = Add<sk2dUILayoutContainerSizer>(NewObject("Sizer"));
        m_Sizer->bMin = V3(0, -200, 0);
        m_Sizer->bMax = V3(100, 0, 0);
        m_Sizer->add_OnChangeContent(objrt::NewDelegate<System::Action<>>([this]() { ++m_Changes; }));
    }
    Ref<sk2dUILayout> AddItem(const char* name, bool fixed, float percent, float proportion, float height = 1)
    {
        Ref<sk2dUILayout> l = NewLayout(name);
        l->bMin = V3(0, -height, 0);
        Ref<sk2dUILayoutItem> item = objrt::New<sk2dUILayoutItem>();
        item->fixedSize = fixed;
        item->fillPercentage = percent;
        item->sizeProportion = proportion;
        m_Sizer->AddLayout(l, item);
        return l;
    }
    // The item's world bounds as (left, bottom, right, top).
    static std::vector<float> Span(const Ref<sk2dUILayout>& l)
    {
        const V3 lo = l->GetMinBounds(), hi = l->GetMaxBounds();
        return {lo.x, lo.y, hi.x, hi.y};
    }
    Ref<sk2dUILayoutContainerSizer> m_Sizer;
    int m_Changes = 0;
};

void ExpectFloats(const std::vector<float>& got, const std::vector<float>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-3f) << "at " << i;
}

TEST_F(UIKitSizerTest, AVerticalSizerStacksFixedPercentAndProportionalItems)
{
    m_Sizer->margin = VE::Vector2(5, 10);
    m_Sizer->spacing = 4;
    Ref<sk2dUILayout> fixed = AddItem("Fixed", true, -1, 1, 30);
    Ref<sk2dUILayout> half = AddItem("Half", false, 50, 1);
    Ref<sk2dUILayout> rest = AddItem("Rest", false, -1, 1);
    using F = std::vector<float>;
    ExpectFloats(Span(fixed), F{5, -40, 95, -10});
    ExpectFloats(Span(half), F{5, -130, 95, -44});
    ExpectFloats(Span(rest), F{5, -190, 95, -134});
    EXPECT_FLOAT_EQ(m_Sizer->GetInnerSize().x, 100);
    EXPECT_FLOAT_EQ(m_Sizer->GetInnerSize().y, 200);
    EXPECT_EQ(m_Changes, 3); // one refresh per added layout

    // A stranger removed: nothing changes but the arrangement runs again.
    Ref<sk2dUILayout> stranger = NewLayout("Stranger");
    m_Sizer->RemoveLayout(stranger);
    EXPECT_EQ(m_Changes, 4);
    EXPECT_EQ(m_Sizer->get_ItemCount(), 3);
    m_Sizer->RemoveLayout(half);
    EXPECT_EQ(m_Sizer->get_ItemCount(), 2);
    EXPECT_FALSE(half->get_transform()->get_parent());
}

TEST_F(UIKitSizerTest, SharesOfPercentagesAndWeights)
{
    struct Case
    {
        const char* name;
        float a[2]; // fillPercentage, sizeProportion of the first item
        float b[2];
        float heights[2];
    };
    for (const Case& k : {Case{"50 % and 50 %", {50, 1}, {50, 1}, {100, 50}}, Case{"weights 1 : 3", {-1, 1}, {-1, 3}, {50, 150}},
                          Case{"weights 0", {-1, 0}, {-1, 0}, {0, 0}}})
    {
        SCOPED_TRACE(k.name);
        m_Sizer->layoutItems->Clear();
        Ref<sk2dUILayout> a = AddItem("A", false, k.a[0], k.a[1]);
        Ref<sk2dUILayout> b = AddItem("B", false, k.b[0], k.b[1]);
        EXPECT_NEAR(a->GetMaxBounds().y - a->GetMinBounds().y, k.heights[0], 1e-3f);
        EXPECT_NEAR(b->GetMaxBounds().y - b->GetMinBounds().y, k.heights[1], 1e-3f);
        EXPECT_FALSE(std::isnan(a->GetMinBounds().y));
    }
    // Horizontal, two halves of 100: 50 and 25.
    m_Sizer->layoutItems->Clear();
    m_Sizer->horizontal = true;
    m_Sizer->bMax = V3(100, 0, 0);
    Ref<sk2dUILayout> a = AddItem("A", false, 50, 1);
    Ref<sk2dUILayout> b = AddItem("B", false, 50, 1);
    EXPECT_NEAR(a->GetMaxBounds().x - a->GetMinBounds().x, 50, 1e-3f);
    EXPECT_NEAR(b->GetMaxBounds().x - b->GetMinBounds().x, 25, 1e-3f);

    // No items: the inner size stays, the event still comes.
    m_Sizer->layoutItems->Clear();
    m_Sizer->innerSize = VE::Vector2(7, 7);
    const int before = m_Changes;
    m_Sizer->Refresh();
    EXPECT_EQ(m_Changes, before + 1);
    EXPECT_FLOAT_EQ(m_Sizer->GetInnerSize().x, 7);
}
} // namespace
