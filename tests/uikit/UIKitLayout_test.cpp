// The UI kit's masks, layouts, sizers, scroll bars and scrollable areas under
// injected touches in the running player loop (one world unit a pixel, the
// screen's centre at the origin).
#include "api/Mesh.h"
#include "game/sprites/ui/sk2dUILayout.h"
#include "game/sprites/ui/sk2dUIMask.h"
#include "game/sprites/ui/sk2dUIScrollableArea.h"
#include "game/sprites/ui/sk2dUIScrollbar.h"
#include "api/services/Time.h"
#include "runtime/player/InputManager.h"
#include "tests/support/LogCapture.h"
#include "tests/uikit/UIKitTestSupport.h"
#include "objrt/reflection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>

namespace
{
using namespace uikit_test;
using game::sk2dUILayout;
using game::sk2dUILayoutContainerSizer;
using game::sk2dUILayoutItem;
using game::sk2dUIMask;
using game::sk2dUIScrollableArea;
using game::sk2dUIScrollbar;
using Vec3 = VE::Vector3;

void ExpectV3(Vec3 got, Vec3 want, float eps = 1e-4f)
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
    static Ref<sk2dUILayoutItem> PlainItem(const Ref<VE::GameObject>& go, bool left, bool right, bool top, bool bottom)
    {
        Ref<sk2dUILayoutItem> item = objrt::New<sk2dUILayoutItem>();
        item->gameObj = go;
        item->snapLeft = left;
        item->snapRight = right;
        item->snapTop = top;
        item->snapBottom = bottom;
        return item;
    }
    static Vec3 Pos(const Ref<VE::Component>& c) { return c->get_transform()->get_position(); }
};

TEST_F(UIKitLayoutTest, AMaskBuildsItsQuadAndColliderAndKeepsItsAnchorWhenReshaped)
{
    Ref<sk2dUIMask> mask = NewMask("Mask");
    Ref<VE::Mesh> mesh = mask->get_ThisMeshFilter()->get_sharedMesh();
    ASSERT_TRUE(mesh);
    auto vertices = mesh->get_vertices();
    ASSERT_EQ(vertices->Length(), 4);
    ExpectV3((*vertices)[0], Vec3(-0.5f, -0.5f, -1));
    ExpectV3((*vertices)[3], Vec3(0.5f, 0.5f, -1));
    ExpectV3(mesh->get_bounds().get_min(), Vec3(-0.5f, -0.5f, 0));
    ExpectV3(mesh->get_bounds().get_max(), Vec3(0.5f, 0.5f, 0));
    Ref<VE::BoxCollider> box = mask->get_ThisBoxCollider();
    ASSERT_TRUE(box);
    ExpectV3(box->get_center(), Vec3(0, 0, -1));
    ExpectV3(box->get_size(), Vec3(1, 1, 0.0002f), 1e-6f);

    mask->anchor = sk2dUIMask::Anchor::UpperLeft;
    mask->size = VE::Vector2(100, 40);
    mask->Build();
    vertices = mesh->get_vertices();
    const Vec3 want[4] = {{0, -40, -1}, {100, -40, -1}, {0, 0, -1}, {100, 0, -1}};
    for (int i = 0; i < 4; ++i)
        ExpectV3((*vertices)[i], want[i]);

    // Middle-centre, widened by 10 on both sides: 120 wide, the object unmoved.
    mask->anchor = sk2dUIMask::Anchor::MiddleCenter;
    mask->Build();
    mask->ReshapeBounds(Vec3(-10, 0, 0), Vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(mask->size.x, 120);
    EXPECT_FLOAT_EQ(mask->size.y, 40);
    ExpectV3(Pos(mask), Vec3(0, 0, 0));
    // Lower-left, the lower corner moved by (5, 5): the origin follows and the size shrinks.
    mask->anchor = sk2dUIMask::Anchor::LowerLeft;
    mask->Build();
    mask->ReshapeBounds(Vec3(5, 5, 0), Vec3(0, 0, 0));
    ExpectV3(Pos(mask), Vec3(5, 5, 0));
    EXPECT_FLOAT_EQ(mask->size.x, 115);
    EXPECT_FLOAT_EQ(mask->size.y, 35);

    // The collider switched off: the next build destroys it.
    mask->createBoxCollider = false;
    mask->Build();
    Frame();
    EXPECT_FALSE(VE::Object::op_Implicit(mask->get_gameObject()->GetComponent<VE::BoxCollider>()));
}

using UIKitClassTablesTest = UIKitLayoutTest;

// The tables the mask and the scrollable area share between their instances are class
// statics made once, registered by name with the values the builds use; the area's
// axis choice is its own nested enumeration.
TEST_F(UIKitClassTablesTest, SharedTablesAreClassStaticsMadeOnceAndTheAreaHasItsOwnAxes)
{
    auto staticArray = [](const objrt::ClassInfo* klass, const char* name) -> System::Object* {
        const objrt::FieldInfo* field = objrt::reflection::FindFieldInHierarchy(klass, name);
        if (!field || !field->IsStatic())
            return nullptr;
        return objrt::reflection::FieldGetValue(field, nullptr);
    };
    const objrt::ClassInfo* maskClass = sk2dUIMask::StaticClass();
    System::Object* uvTable = staticArray(maskClass, "uv");
    System::Object* indexTable = staticArray(maskClass, "indices");
    ASSERT_NE(uvTable, nullptr);
    ASSERT_NE(indexTable, nullptr);
    Ref<sk2dUIMask> first = NewMask("First");
    Ref<sk2dUIMask> second = NewMask("Second");
    second->size = VE::Vector2(30, 20);
    second->Build();
    EXPECT_EQ(staticArray(maskClass, "uv"), uvTable) << "made once";
    EXPECT_EQ(staticArray(maskClass, "indices"), indexTable) << "made once";
    const VE::Vector2 corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const Ref<sk2dUIMask>& mask : {first, second})
    {
        Ref<VE::Mesh> mesh = mask->get_ThisMeshFilter()->get_sharedMesh();
        auto uv = mesh->get_uv();
        ASSERT_EQ(uv->Length(), 4);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ((*uv)[i].x, corners[i].x) << i;
            EXPECT_EQ((*uv)[i].y, corners[i].y) << i;
        }
        EXPECT_EQ(mesh->GetTriangles(0)->Length(), 6);
    }

    const objrt::ClassInfo* areaClass = sk2dUIScrollableArea::StaticClass();
    Ref<objrt::Array<VE::Vector3>> box =
        Ref<System::Object>(staticArray(areaClass, "boxExtents")).As<objrt::Array<VE::Vector3>>();
    ASSERT_TRUE(box);
    ASSERT_EQ(box->Length(), 8);
    const Vec3 unit[8] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                          {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        ExpectV3((*box)[i], unit[i]);

    const objrt::ClassInfo* axes = objrt::ClassOf<sk2dUIScrollableArea::Axes>();
    ASSERT_NE(axes, nullptr);
    EXPECT_EQ(axes->declaringClass, areaClass);
    EXPECT_EQ(axes->name, "Axes");
    ASSERT_EQ(axes->enumValues.size(), 2u);
    EXPECT_EQ(axes->enumValues[0].name, "XAxis");
    EXPECT_EQ(axes->enumValues[0].value, 0);
    EXPECT_EQ(axes->enumValues[1].name, "YAxis");
    EXPECT_EQ(axes->enumValues[1].value, 1);
    EXPECT_NE(objrt::ClassOf<game::sk2dUIScrollbar::Axes>(), axes) << "the scroll bar keeps its own";
}

TEST_F(UIKitLayoutTest, ALayoutMovesItsOriginAndGluesItsItemsToTheirEdges)
{
    Ref<sk2dUILayout> layout = NewLayout("Layout");
    ExpectV3(layout->bMin, Vec3(0, -1, 0));
    ExpectV3(layout->bMax, Vec3(1, 0, 0));
    std::vector<std::pair<Vec3, Vec3>> reshapes;
    layout->add_OnReshape(objrt::NewDelegate<sk2dUILayout::ReshapeHandler>(
        [&reshapes](Vec3 a, Vec3 b) { reshapes.emplace_back(a, b); }));

    layout->Reshape(Vec3(-10, 0, 0), Vec3(0, 0, 0), false);
    ExpectV3(Pos(layout), Vec3(-10, 0, 0));
    EXPECT_FLOAT_EQ(layout->bMin.x, 0);
    EXPECT_FLOAT_EQ(layout->bMax.x, 11);
    ASSERT_EQ(reshapes.size(), 1u);
    ExpectV3(reshapes[0].first, Vec3(-10, 0, 0));
    ExpectV3(reshapes[0].second, Vec3(0, 0, 0));

    // The top raised by 5: a bottom-only child stays in the world, a top-only child rises.
    ::GameObject* self = Native(layout);
    Ref<VE::GameObject> low = Script(NewObject("Low", self)), high = Script(NewObject("High", self));
    layout->layoutItems->Add(PlainItem(low, false, false, false, true));
    layout->layoutItems->Add(PlainItem(high, false, false, true, false));
    const Vec3 lowAt = Pos(low->get_transform()), highAt = Pos(high->get_transform());
    layout->Reshape(Vec3(0, 0, 0), Vec3(0, 5, 0), true);
    ExpectV3(Pos(layout), Vec3(-10, 5, 0));
    EXPECT_FLOAT_EQ(layout->bMin.y, -6);
    ExpectV3(Pos(low->get_transform()), lowAt);
    ExpectV3(Pos(high->get_transform()), highAt + Vec3(0, 5, 0));

    // Snapped left and right, the edges moved -4 and +6: it ends 1 to the right.
    Ref<VE::GameObject> wide = Script(NewObject("Wide", self));
    layout->layoutItems->Clear();
    layout->layoutItems->Add(PlainItem(wide, true, true, false, false));
    const Vec3 wideAt = Pos(wide->get_transform());
    layout->Reshape(Vec3(-4, 0, 0), Vec3(6, 0, 0), true);
    ExpectV3(Pos(wide->get_transform()), wideAt + Vec3(1, 0, 0));

    // Its own corners as the new bounds: zero deltas, the event still raised.
    reshapes.clear();
    const Vec3 before = Pos(layout);
    layout->SetBounds(layout->GetMinBounds(), layout->GetMaxBounds());
    ASSERT_EQ(reshapes.size(), 1u);
    ExpectV3(reshapes[0].first, Vec3(0, 0, 0));
    ExpectV3(reshapes[0].second, Vec3(0, 0, 0));
    ExpectV3(Pos(layout), before);
    ExpectV3(Pos(wide->get_transform()), wideAt + Vec3(1, 0, 0));
}

TEST_F(UIKitLayoutTest, ResetFitsTheBoundsToTheBoxColliderAndKeepsChildrenInPlace)
{
    // The engine sends the message only outside play mode; the step is called as it would.
    ::GameObject* go = NewObject("Panel");
    Ref<VE::BoxCollider> box = Script(go)->AddComponent<VE::BoxCollider>();
    box->set_center(Vec3(20, 10, 0));
    box->set_size(Vec3(40, 20, 0));
    Ref<VE::GameObject> child = Script(NewObject("Child", go));
    child->get_transform()->set_position(Vec3(3, 4, 0));
    Ref<sk2dUILayout> layout = Add<sk2dUILayout>(go);
    layout->Reset();
    EXPECT_TRUE(layout->autoResizeCollider);
    ExpectV3(Pos(layout), Vec3(0, 20, 0)); // the collider's top-left corner
    ExpectV3(layout->bMin, Vec3(0, -20, 0));
    ExpectV3(layout->bMax, Vec3(40, 0, 0));
    ExpectV3(Pos(child->get_transform()), Vec3(3, 4, 0));
    // The collider stays where it was in the world.
    ExpectV3(box->get_bounds().get_min(), Vec3(0, 0, 0));
    ExpectV3(box->get_bounds().get_max(), Vec3(40, 20, 0));
    // Without a box collider nothing happens.
    Ref<sk2dUILayout> bare = NewLayout("Bare");
    bare->Reset();
    EXPECT_FALSE(bare->autoResizeCollider);
    ExpectV3(bare->bMin, Vec3(0, -1, 0));
}

// Layouts from a scene may list themselves, each other or one layout twice: a reshape
// reshapes every layout it reaches once, warns once, and ends.
class LayoutWalkTest : public UIKitLayoutTest
{
protected:
    static Ref<sk2dUILayoutItem> LayoutItem(const Ref<sk2dUILayout>& layout)
    {
        Ref<sk2dUILayoutItem> item = objrt::New<sk2dUILayoutItem>();
        item->gameObj = layout->get_gameObject();
        item->layout = layout;
        item->snapLeft = true;
        item->snapRight = true;
        return item;
    }
    void Count(const Ref<sk2dUILayout>& layout, int& reshapes)
    {
        layout->add_OnReshape(
            objrt::NewDelegate<sk2dUILayout::ReshapeHandler>([&reshapes](Vec3, Vec3) { ++reshapes; }));
    }
    static int Warnings(const vanta::test::LogCapture& log)
    {
        int n = 0;
        for (const std::string& text : log.Texts())
            n += text.find("lists a layout that this reshape has reshaped already") != std::string::npos;
        return n;
    }
};

TEST_F(LayoutWalkTest, EachLayoutAReshapeReachesIsReshapedOnce)
{
    // A layout listing itself k times among its items (k^256 reshapes when only the
    // depth was bounded).
    for (int k : {1, 2, 3, 8})
    {
        SCOPED_TRACE(k);
        Ref<sk2dUILayout> self = NewLayout("Self");
        for (int i = 0; i < k; ++i)
            self->layoutItems->Add(LayoutItem(self));
        int reshapes = 0;
        Count(self, reshapes);
        vanta::test::LogCapture log;
        self->Reshape(Vec3(0, 0, 0), Vec3(2, 0, 0), true);
        EXPECT_EQ(reshapes, 1);
        EXPECT_FLOAT_EQ(self->bMax.x, 3.0f);
        EXPECT_EQ(Warnings(log), 1);
        // The next reshape is a walk of its own.
        self->Refresh();
        EXPECT_EQ(reshapes, 2);
    }

    // Two layouts listing each other, the second listing the first twice; an honest
    // chain of three beside them.
    Ref<sk2dUILayout> a = NewLayout("A"), b = NewLayout("B");
    a->layoutItems->Add(LayoutItem(b));
    b->layoutItems->Add(LayoutItem(a));
    b->layoutItems->Add(LayoutItem(a));
    Ref<sk2dUILayout> outer = NewLayout("Outer"), middle = NewLayout("Middle"), inner = NewLayout("Inner");
    a->layoutItems->Add(LayoutItem(outer));
    outer->layoutItems->Add(LayoutItem(middle));
    middle->layoutItems->Add(LayoutItem(inner));
    int ra = 0, rb = 0, ro = 0, rm = 0, ri = 0;
    Count(a, ra);
    Count(b, rb);
    Count(outer, ro);
    Count(middle, rm);
    Count(inner, ri);
    vanta::test::LogCapture log;
    a->Reshape(Vec3(0, 0, 0), Vec3(1, 0, 0), true);
    EXPECT_EQ(ra, 1);
    EXPECT_EQ(rb, 1);
    EXPECT_EQ(ro, 1);
    EXPECT_EQ(rm, 1);
    EXPECT_EQ(ri, 1);
    EXPECT_EQ(Warnings(log), 1);
    // The snapped right edges followed: the chain's innermost layout grew by one too.
    EXPECT_FLOAT_EQ(inner->bMax.x - inner->bMin.x, 2.0f);
}

TEST_F(LayoutWalkTest, ASizerListingItselfLaysOutOnce)
{
    Ref<sk2dUILayoutContainerSizer> sizer = Add<sk2dUILayoutContainerSizer>(NewObject("Sizer"));
    sizer->bMin = Vec3(0, -100, 0);
    sizer->bMax = Vec3(50, 0, 0);
    int changes = 0;
    sizer->add_OnChangeContent(objrt::NewDelegate<System::Action<>>([&changes]() { ++changes; }));
    Ref<sk2dUILayout> row = NewLayout("Row");
    Ref<sk2dUILayoutItem> rowItem = objrt::New<sk2dUILayoutItem>();
    sizer->AddLayout(row, rowItem);
    changes = 0;
    // The sizer among its own items, twice.
    for (int i = 0; i < 2; ++i)
    {
        Ref<sk2dUILayoutItem> item = objrt::New<sk2dUILayoutItem>();
        item->gameObj = sizer->get_gameObject();
        item->layout = sizer;
        sizer->layoutItems->Add(item);
    }
    int rows = 0;
    Count(row, rows);
    vanta::test::LogCapture log;
    sizer->Refresh();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Warnings(log), 1);
}

// Reshape handlers that reshape their own layout (directly, through SetBounds, through a
// second layout's handler, or a sizer's content handler refreshing it): the request made
// during the reshape runs once after it, never recursed; one more from that deferred
// reshape is refused with one warning. Each handler stops itself past a depth that only
// recursion reaches, so a recursing build fails here instead of overflowing the stack.
class ReshapeHandlerTest : public LayoutWalkTest
{
protected:
    static int Refusals(const vanta::test::LogCapture& log)
    {
        int n = 0;
        for (const std::string& text : log.Texts())
            n += text.find("was asked to reshape again while its deferred reshape ran") != std::string::npos;
        return n;
    }
    // Counts the handler's calls and its deepest nesting; past 8 levels it stops.
    struct Calls
    {
        int count = 0, depth = 0, deepest = 0, tooDeep = 0;
        bool Enter()
        {
            ++count;
            if (depth >= 8)
            {
                ++tooDeep;
                return false;
            }
            deepest = std::max(deepest, ++depth);
            return true;
        }
        void Leave() { --depth; }
    };
    void OnReshape(const Ref<sk2dUILayout>& layout, std::function<void()> body, Calls& calls)
    {
        m_Bodies.push_back(std::move(body));
        const std::function<void()>* run = &m_Bodies.back();
        layout->add_OnReshape(objrt::NewDelegate<sk2dUILayout::ReshapeHandler>([run, &calls](Vec3, Vec3) {
            if (!calls.Enter())
                return;
            (*run)();
            calls.Leave();
        }));
    }
    std::deque<std::function<void()>> m_Bodies; // the handlers' bodies, kept in place
};

TEST_F(ReshapeHandlerTest, AReshapeAskedDuringItsOwnReshapeRunsAfterItNeverInside)
{
    struct Case
    {
        const char* what;
        int asks;          // how many of the handler's calls reshape the layout again (-1: every one)
        bool throughBounds; // through SetBounds instead of Reshape
        int calls;          // handler calls for one outside reshape
        float width;        // the width after it (from 1, asked +2, each accepted handler request +1)
        int refusals;
    };
    const Case cases[] = {
        {"asks once", 1, false, 2, 4.0f, 0},
        {"asks every time", -1, false, 2, 4.0f, 1},
        {"asks every time through SetBounds", -1, true, 2, 4.0f, 1},
        {"never asks", 0, false, 1, 3.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<sk2dUILayout> layout = NewLayout("Self");
        Calls calls;
        int asked = 0;
        sk2dUILayout* raw = layout.Get();
        OnReshape(layout, [raw, &asked, &c]() {
            if (c.asks >= 0 && asked >= c.asks)
                return;
            ++asked;
            Ref<sk2dUILayout> self(raw);
            if (c.throughBounds)
                self->SetBounds(self->GetMinBounds(), self->GetMaxBounds() + Vec3(1, 0, 0));
            else
                self->Reshape(Vec3(0, 0, 0), Vec3(1, 0, 0), true);
        }, calls);
        vanta::test::LogCapture log;
        layout->Reshape(Vec3(0, 0, 0), Vec3(2, 0, 0), true);
        EXPECT_EQ(calls.tooDeep, 0) << "recursed";
        EXPECT_EQ(calls.deepest, c.calls > 0 ? 1 : 0);
        EXPECT_EQ(calls.count, c.calls);
        EXPECT_FLOAT_EQ(layout->bMax.x - layout->bMin.x, c.width);
        EXPECT_EQ(Refusals(log), c.refusals);
        // The next reshape from outside is a pass of its own.
        calls = Calls();
        asked = 0;
        layout->Refresh();
        EXPECT_EQ(calls.tooDeep, 0);
        EXPECT_EQ(calls.count, c.calls);
    }
}

TEST_F(ReshapeHandlerTest, TwoHandlersReshapingEachOthersLayoutsEnd)
{
    Ref<sk2dUILayout> a = NewLayout("A"), b = NewLayout("B");
    sk2dUILayout* ra = a.Get();
    sk2dUILayout* rb = b.Get();
    Calls ca, cb;
    OnReshape(a, [rb]() { Ref<sk2dUILayout>(rb)->Reshape(Vec3(0, 0, 0), Vec3(1, 0, 0), true); }, ca);
    OnReshape(b, [ra]() { Ref<sk2dUILayout>(ra)->Reshape(Vec3(0, 0, 0), Vec3(1, 0, 0), true); }, cb);
    vanta::test::LogCapture log;
    a->Reshape(Vec3(0, 0, 0), Vec3(1, 0, 0), true);
    EXPECT_EQ(ca.tooDeep + cb.tooDeep, 0) << "recursed";
    // A; its handler reshapes B, whose handler's request for A waits; A's deferred
    // reshape; its handler reshapes B again, whose request for A is refused.
    EXPECT_EQ(ca.count, 2);
    EXPECT_EQ(cb.count, 2);
    EXPECT_FLOAT_EQ(a->bMax.x - a->bMin.x, 3.0f);
    EXPECT_FLOAT_EQ(b->bMax.x - b->bMin.x, 3.0f);
    EXPECT_EQ(Refusals(log), 1);
}

TEST_F(ReshapeHandlerTest, ASizerWhoseContentHandlerRefreshesItLaysOutTwice)
{
    Ref<sk2dUILayoutContainerSizer> sizer = Add<sk2dUILayoutContainerSizer>(NewObject("Sizer"));
    sizer->bMin = Vec3(0, -100, 0);
    sizer->bMax = Vec3(50, 0, 0);
    Ref<sk2dUILayout> row = NewLayout("Row");
    sizer->AddLayout(row, objrt::New<sk2dUILayoutItem>());
    sk2dUILayoutContainerSizer* raw = sizer.Get();
    Calls calls;
    sizer->add_OnChangeContent(objrt::NewDelegate<System::Action<>>([raw, &calls]() {
        if (!calls.Enter())
            return;
        Ref<sk2dUILayoutContainerSizer>(raw)->Refresh();
        calls.Leave();
    }));
    vanta::test::LogCapture log;
    sizer->Refresh();
    EXPECT_EQ(calls.tooDeep, 0) << "recursed";
    EXPECT_EQ(calls.count, 2);
    EXPECT_EQ(calls.deepest, 1);
    // The refused request changes nothing: no warning for it.
    EXPECT_EQ(Refusals(log), 0);
}

// A chain of distinct layouts, each one's reshape handler reshaping the next: past the
// bound of reshapes within one another the next is refused with one warning for the
// outermost reshape, however long the chain (a recursing build overflows the stack).
class ReshapeChainTest : public ReshapeHandlerTest
{
protected:
    static int TooDeep(const vanta::test::LogCapture& log)
    {
        int n = 0;
        for (const std::string& text : log.Texts())
            n += text.find("reshapes deep within other layouts' reshapes") != std::string::npos;
        return n;
    }
};

TEST_F(ReshapeChainTest, AChainOfLayoutsReshapingTheNextIsBounded)
{
    // Collecting before every eighth allocation makes building a long chain slow; a
    // chain past the bound shows the same.
    const bool stress = std::getenv("OBJRT_GC_STRESS") != nullptr;
    struct Case
    {
        int layouts;
        int reshaped; // layouts whose handler ran for one outside reshape
        int warnings;
    };
    const Case cases[] = {{100, 100, 0}, {256, 256, 0}, {stress ? 1000 : 30000, 256, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layouts);
        std::vector<sk2dUILayout*> chain;
        chain.reserve(static_cast<size_t>(c.layouts));
        for (int i = 0; i < c.layouts; ++i)
            chain.push_back(NewLayout(("Chain" + std::to_string(i)).c_str()).Get());
        std::vector<int> calls(chain.size(), 0);
        for (size_t i = 0; i < chain.size(); ++i)
            Ref<sk2dUILayout>(chain[i])->add_OnReshape(
                objrt::NewDelegate<sk2dUILayout::ReshapeHandler>([&chain, &calls, i](Vec3, Vec3) {
                    ++calls[i];
                    if (i + 1 < chain.size())
                        Ref<sk2dUILayout>(chain[i + 1])->Reshape(Vec3(0, 0, 0), Vec3(1, 0, 0), true);
                }));
        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE(pass);
            vanta::test::LogCapture log;
            Ref<sk2dUILayout>(chain.front())->Reshape(Vec3(0, 0, 0), Vec3(1, 0, 0), true);
            int ran = 0;
            for (size_t i = 0; i < calls.size(); ++i)
            {
                ran += calls[i] != 0;
                EXPECT_LE(calls[i], 1) << "layout " << i;
            }
            EXPECT_EQ(ran, c.reshaped);
            for (int i = 0; i < c.reshaped; ++i)
                EXPECT_EQ(calls[static_cast<size_t>(i)], 1) << "layout " << i << " was left before the bound";
            EXPECT_FLOAT_EQ(Ref<sk2dUILayout>(chain[static_cast<size_t>(c.reshaped - 1)])->bMax.x -
                                Ref<sk2dUILayout>(chain[static_cast<size_t>(c.reshaped - 1)])->bMin.x,
                            2.0f + pass);
            EXPECT_EQ(TooDeep(log), c.warnings) << "one warning an outside reshape";
            std::fill(calls.begin(), calls.end(), 0);
        }
        for (sk2dUILayout* layout : chain)
            VE::Object::DestroyImmediate(Ref<sk2dUILayout>(layout)->get_gameObject());
    }
}

// Each layout's handler reshapes the next twice: the second request is folded into the
// first, kept until the handler returns, so each layout is reshaped once (by the sum of
// the two) however long the chain, rather than twice as often as the one before it
// (2^17 reshapes of the 18th layout).
TEST_F(ReshapeChainTest, AHandlerReshapingTheNextLayoutTwiceReshapesEachOnce)
{
    constexpr int kLayouts = 18;
    std::vector<sk2dUILayout*> chain;
    for (int i = 0; i < kLayouts; ++i)
        chain.push_back(NewLayout(("Doubled" + std::to_string(i)).c_str()).Get());
    std::vector<int> calls(chain.size(), 0);
    std::vector<float> grown(chain.size(), 0.0f);
    for (size_t i = 0; i < chain.size(); ++i)
        Ref<sk2dUILayout>(chain[i])->add_OnReshape(
            objrt::NewDelegate<sk2dUILayout::ReshapeHandler>([&chain, &calls, &grown, i](Vec3 dMin, Vec3 dMax) {
                ++calls[i];
                grown[i] += dMax.x - dMin.x;
                if (i + 1 < chain.size())
                    for (int twice = 0; twice < 2; ++twice)
                        Ref<sk2dUILayout>(chain[i + 1])->Reshape(Vec3(0, 0, 0), Vec3(1, 0, 0), true);
            }));
    vanta::test::LogCapture log;
    Ref<sk2dUILayout>(chain.front())->Reshape(Vec3(0, 0, 0), Vec3(1, 0, 0), true);
    for (size_t i = 0; i < chain.size(); ++i)
    {
        EXPECT_EQ(calls[i], 1) << "layout " << i;
        // The first by the outside request, each later one by its two folded together.
        EXPECT_FLOAT_EQ(grown[i], i == 0 ? 1.0f : 2.0f) << "layout " << i;
        EXPECT_FLOAT_EQ(Ref<sk2dUILayout>(chain[i])->bMax.x - Ref<sk2dUILayout>(chain[i])->bMin.x,
                        i == 0 ? 2.0f : 3.0f)
            << "layout " << i;
    }
    EXPECT_EQ(TooDeep(log), 0);
    EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
    for (sk2dUILayout* layout : chain)
        VE::Object::DestroyImmediate(Ref<sk2dUILayout>(layout)->get_gameObject());
}

// A vertical sizer with bounds x 0..100, y -200..0 and item layouts added to it.
class UIKitSizerTest : public UIKitLayoutTest
{
protected:
    void SetUp() override
    {
        UIKitLayoutTest::SetUp();
        m_Sizer = Add<sk2dUILayoutContainerSizer>(NewObject("Sizer"));
        m_Sizer->bMin = Vec3(0, -200, 0);
        m_Sizer->bMax = Vec3(100, 0, 0);
        m_Sizer->add_OnChangeContent(objrt::NewDelegate<System::Action<>>([this]() { ++m_Changes; }));
    }
    Ref<sk2dUILayout> AddItem(const char* name, bool fixed, float percent, float proportion, float height = 1)
    {
        Ref<sk2dUILayout> l = NewLayout(name);
        l->bMin = Vec3(0, -height, 0);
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
        const Vec3 lo = l->GetMinBounds(), hi = l->GetMaxBounds();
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
    m_Sizer->bMax = Vec3(100, 0, 0);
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

namespace
{
// Receives scroll messages.
int& ScrollMessages()
{
    static int s_Count = 0;
    return s_Count;
}

class UIKitScrollTest : public UIKitLayoutTest
{
protected:
    void SetUp() override
    {
        UIKitLayoutTest::SetUp();
        ScrollMessages() = 0;
    }
    static InputManager& Input() { return *GetInputManager(); }
    void TearDown() override
    {
        Input().SetScrollDelta(0, 0);
        UIKitLayoutTest::TearDown();
    }
    // A vertical bar: track 10, thumb 2, its thumb a child of the bar, a down button.
    Ref<sk2dUIScrollbar> NewBar(sk2dUIScrollbar::Axes axes = sk2dUIScrollbar::Axes::YAxis)
    {
        ::GameObject* go = NewObject("Bar");
        Ref<sk2dUIItem> track = NewItem("Track", 0, 0, 0, go);
        Ref<sk2dUIItem> down = NewItem("Down", 300, 0, 0, go);
        ::GameObject* thumb = NewObject("Thumb", go);
        Ref<sk2dUIScrollbar> bar = Add<sk2dUIScrollbar>(go);
        bar->set_enabled(false);
        bar->barUIItem = track;
        bar->downButton = down;
        bar->thumbTransform = Script(thumb)->get_transform();
        bar->scrollBarLength = 10;
        bar->thumbLength = 2;
        bar->scrollAxes = axes;
        bar->set_enabled(true);
        return bar;
    }
};

TEST_F(UIKitScrollTest, TheBarReportsEveryAssignmentAndPlacesItsThumb)
{
    Ref<sk2dUIScrollbar> bar = NewBar();
    int events = 0;
    bar->add_OnScroll(objrt::NewDelegate<sk2dUIScrollbar::ScrollHandler>([&events](Ref<sk2dUIScrollbar>) { ++events; }));
    bar->set_Value(2);
    EXPECT_FLOAT_EQ(bar->get_Value(), 1);
    bar->set_Value(1);
    EXPECT_EQ(events, 2);
    bar->set_Value(0.5f);
    EXPECT_FLOAT_EQ(bar->thumbTransform->get_localPosition().y, -4);
    bar->set_Value(-3);
    EXPECT_FLOAT_EQ(bar->get_Value(), 0);
}

TEST_F(UIKitScrollTest, ATrackPressJumpsAndADraggedThumbKeepsItsGrip)
{
    // A 200-long track from y 200 down, a 50-long thumb nearer the camera.
    ::GameObject* go = NewObject("LongBar");
    Script(go)->get_transform()->set_position(Vec3(0, 200, 0));
    Ref<sk2dUIItem> track = NewItem("Track", 0, 100, 0, go);
    track->get_gameObject()->GetComponent<VE::BoxCollider>()->set_size(Vec3(40, 200, 0));
    // The thumb item is the moved transform; its collider hangs below its origin.
    Ref<sk2dUIItem> grip = NewItem("Thumb", 0, 200, 0, go);
    ::GameObject* thumb = Native(grip);
    Ref<VE::BoxCollider> gripBox = grip->get_gameObject()->GetComponent<VE::BoxCollider>();
    gripBox->set_size(Vec3(40, 50, 0));
    gripBox->set_center(Vec3(0, -25, -1));
    Ref<sk2dUIScrollbar> bar = Add<sk2dUIScrollbar>(go);
    bar->set_enabled(false);
    bar->barUIItem = track;
    bar->thumbBtn = grip;
    bar->thumbTransform = Script(thumb)->get_transform();
    bar->scrollBarLength = 200;
    bar->thumbLength = 50;
    bar->set_enabled(true);
    Frame();
    // The track pressed 75 below its top (below the thumb): half way, the thumb's origin there.
    Touch().Down(0, At(0, 125));
    Frame();
    EXPECT_NEAR(bar->get_Value(), 0.5f, 1e-4f);
    EXPECT_NEAR(bar->thumbTransform->get_localPosition().y, -75, 1e-3f);
    Touch().Up(0, At(0, 125));
    Frame();
    // The thumb grabbed 10 above its centre and pulled down 30: 30 further along.
    Touch().Down(0, At(0, 110));
    Frame();
    EXPECT_NEAR(bar->get_Value(), 0.5f, 1e-4f);
    Touch().Move(0, At(0, 80));
    Frame();
    EXPECT_NEAR(bar->get_Value(), 0.7f, 1e-4f);
    // Disabled mid-drag: the thumb no longer follows.
    bar->set_enabled(false);
    Touch().Move(0, At(0, 40));
    Frame();
    EXPECT_NEAR(bar->get_Value(), 0.7f, 1e-4f);
}

TEST_F(UIKitScrollTest, StepButtonsStepAndRepeatWhileHeld)
{
    for (auto axes : {sk2dUIScrollbar::Axes::YAxis, sk2dUIScrollbar::Axes::XAxis})
    {
        SCOPED_TRACE(static_cast<int>(axes));
        Ref<sk2dUIScrollbar> bar = NewBar(axes);
        Frame();
        bar->set_Value(0.3f);
        Touch().Down(0, At(300, 0));
        Frame();
        EXPECT_NEAR(bar->get_Value(), axes == sk2dUIScrollbar::Axes::YAxis ? 0.4f : 0.2f, 1e-5f);
        Touch().Up(0, At(300, 0));
        Frame();
        DestroyObjectImmediate(Native(bar));
    }
    // Held: one step at the press, the first repeat only once 0.55 s of real time passed.
    Ref<sk2dUIScrollbar> bar = NewBar();
    Frame();
    Touch().Down(0, At(300, 0));
    Frame();
    const float start = VE::Time::get_realtimeSinceStartup();
    EXPECT_NEAR(bar->get_Value(), 0.1f, 1e-5f);
    while (VE::Time::get_realtimeSinceStartup() - start < 0.5f)
        Frame();
    EXPECT_NEAR(bar->get_Value(), 0.1f, 1e-5f);
    while (VE::Time::get_realtimeSinceStartup() - start < 0.62f)
        Frame();
    EXPECT_NEAR(bar->get_Value(), 0.2f, 1e-5f);
    // Disabled while held: no more repeats.
    bar->set_enabled(false);
    while (VE::Time::get_realtimeSinceStartup() - start < 1.5f)
        Frame();
    EXPECT_NEAR(bar->get_Value(), 0.2f, 1e-5f);
}

TEST_F(UIKitScrollTest, TheWheelOverTheTrackStepsBack)
{
    Ref<sk2dUIScrollbar> bar = NewBar();
    Frame();
    bar->set_Value(0.5f);
    bar->barUIItem->isHoverEnabled = true;
    bar->barUIItem->HoverOver(nullptr);
    Input().SetScrollDelta(0, 1);
    Frame();
    Input().SetScrollDelta(0, 0);
    Frame();
    EXPECT_NEAR(bar->get_Value(), 0.4f, 1e-5f);
}

// A vertical area at the origin: window 100, content 300, a 400 x 400 background
// item, the content a child object holding a 100 x 100 button item.
class UIKitAreaTest : public UIKitScrollTest
{
protected:
    void SetUp() override
    {
        UIKitScrollTest::SetUp();
        ::GameObject* go = NewObject("Area");
        m_Background = NewItem("Background", 0, 0, 10, go);
        m_Background->registerPressFromChildren = true;
        m_Background->get_gameObject()->GetComponent<VE::BoxCollider>()->set_size(Vec3(400, 400, 0));
        m_Content = Script(NewObject("Content", go));
        m_Button = NewItem("Button", 0, 0, 0, Native(m_Content->get_transform()));
        m_Button->ManuallySetParent(m_Background);
        m_Area = Add<sk2dUIScrollableArea>(go);
        m_Area->set_enabled(false);
        m_Area->contentContainer = m_Content;
        m_Area->backgroundUIItem = m_Background;
        m_Area->contentLength = 300;
        m_Area->visibleAreaLength = 100;
        m_Area->set_enabled(true);
        m_Area->add_OnScroll(objrt::NewDelegate<sk2dUIScrollableArea::ScrollHandler>(
            [this](Ref<sk2dUIScrollableArea>) { ++m_Events; }));
        Frame();
    }
    float OffsetY() { return m_Content->get_transform()->get_localPosition().y; }
    // The point (0, y) in the shell's points (each point two world units).
    void Drag(float fromY, float toY)
    {
        Touch().Down(0, At(0, fromY));
        Frame();
        Touch().Move(0, At(0, toY));
        Frame();
    }
    Ref<sk2dUIItem> m_Background, m_Button;
    Ref<VE::GameObject> m_Content;
    Ref<sk2dUIScrollableArea> m_Area;
    int m_Events = 0;
};

TEST_F(UIKitAreaTest, ValuesAreClampedAndEachChangeIsReportedOnce)
{
    struct Case
    {
        float write, reads, offset;
        int events;
    };
    for (const Case& k : {Case{1.5f, 1, 200, 1}, Case{1, 1, 200, 1}, Case{-3, 0, 0, 2}, Case{0.5f, 0.5f, 100, 3}})
    {
        SCOPED_TRACE(k.write);
        m_Area->set_Value(k.write);
        EXPECT_FLOAT_EQ(m_Area->get_Value(), k.reads);
        EXPECT_FLOAT_EQ(OffsetY(), k.offset);
        EXPECT_EQ(m_Events, k.events);
    }
    // The window grows through the length rule, keeping the distance: 100 -> 150 gives
    // (200 x 0.5) / 150; up to the content's length gives 0.
    m_Area->set_VisibleAreaLength(150);
    EXPECT_NEAR(m_Area->get_Value(), 0.6667f, 1e-4f);
    EXPECT_NEAR(OffsetY(), 100, 1e-3f);
    m_Area->set_VisibleAreaLength(300);
    EXPECT_FLOAT_EQ(m_Area->get_Value(), 0);
    EXPECT_FLOAT_EQ(OffsetY(), 0);
}

TEST_F(UIKitAreaTest, AShortMoveIsATapAndALongerOneASwipeThatTakesTheButtonsPress)
{
    // The area scaled up 100 times: a pixel of finger movement is 0.01 of its local
    // units, under the 0.02 threshold; four pixels are past it.
    m_Area->get_transform()->set_localScale(Vec3(100, 100, 1));
    Frame();
    Touch().Down(0, At(0, 0));
    Frame();
    Seen().clear();
    Touch().Move(0, At(0, 1));
    Frame();
    EXPECT_TRUE(m_Button->get_IsPressed());
    EXPECT_EQ(Plain(Seen()), Lines{});
    Touch().Up(0, At(0, 1));
    EXPECT_EQ(Plain(FrameSeen()),
              (Lines{"Button:up", "Button:click", "Button:release", "Background:up", "Background:click",
                     "Background:release"}));
    EXPECT_FLOAT_EQ(OffsetY(), 0);

    Touch().Down(0, At(0, 0));
    Frame();
    Touch().Move(0, At(0, 4));
    const Lines moved = Plain(FrameSeen());
    EXPECT_FALSE(m_Button->get_IsPressed());
    EXPECT_EQ(std::count(moved.begin(), moved.end(), std::string("Button:up")), 1);
    EXPECT_NEAR(OffsetY(), 0.04f, 1e-3f);
    Touch().Up(0, At(0, 4));
    const Lines lifted = FrameSeen();
    EXPECT_EQ(std::count(lifted.begin(), lifted.end(), std::string("Button:click")), 0);
}

TEST_F(UIKitAreaTest, PastTheStartTheDragIsDampedAndSpringsBackToExactlyZero)
{
    Drag(0, -10); // content pulled down 10 past its start
    EXPECT_NEAR(OffsetY(), -9.95f, 1e-3f);
    Touch().Up(0, At(0, -10));
    Frame();
    for (int i = 0; i < 120 && OffsetY() != 0; ++i)
        Frame();
    EXPECT_EQ(OffsetY(), 0.0f);
    EXPECT_EQ(m_Area->percent, 0.0f);
    // At rest on the next update: the swipe and its per-frame work end.
    Frame();
    EXPECT_FALSE(m_Area->isSwipeScrollingInProgress);
}

TEST_F(UIKitAreaTest, ShortContentStartsNothingAndHidesTheBar)
{
    Ref<sk2dUIScrollbar> bar = NewBar();
    m_Area->scrollBar = bar;
    m_Area->set_ContentLength(80);
    EXPECT_FALSE(bar->get_gameObject()->get_activeSelf());
    Drag(0, 50);
    EXPECT_FLOAT_EQ(OffsetY(), 0);
    EXPECT_FALSE(m_Area->isBackgroundButtonDown);
}

TEST_F(UIKitAreaTest, TheWheelWithoutABarStepsATenth)
{
    m_Area->set_Value(0.5f);
    m_Background->isHoverEnabled = true;
    m_Background->HoverOver(nullptr);
    for (float delta : {1.0f, -1.0f, -1.0f})
    {
        Input().SetScrollDelta(0, delta);
        Frame();
        Input().SetScrollDelta(0, 0);
        Frame();
    }
    EXPECT_NEAR(m_Area->get_Value(), 0.6f, 1e-5f);
}

TEST_F(UIKitAreaTest, MeasuringWithoutMeshesLogsAndAnswersMostOfTheWindow)
{
    vanta::test::LogCapture log;
    EXPECT_FLOAT_EQ(m_Area->MeasureContentLength(), 90);
    EXPECT_NE(Logged(log).find("Unable to measure content length"), std::string::npos);
}

TEST_F(UIKitAreaTest, AlongXTheFullValuePutsTheContentToTheLeft)
{
    m_Area->scrollAxes = sk2dUIScrollableArea::Axes::XAxis;
    m_Area->set_Value(1);
    EXPECT_FLOAT_EQ(m_Content->get_transform()->get_localPosition().x, -200);
}

TEST_F(UIKitAreaTest, LengthsChangedMidCoastEndTheSwipeWithoutANaN)
{
    Drag(0, 40);
    Touch().Move(0, At(0, 60));
    Frame();
    Touch().Up(0, At(0, 60));
    Frame(); // coasting
    ASSERT_TRUE(m_Area->isSwipeScrollingInProgress);
    const float before = m_Area->percent;
    m_Area->contentLength = 100; // nothing left to scroll, set under the running swipe
    Frame(3);
    EXPECT_FALSE(m_Area->isSwipeScrollingInProgress);
    EXPECT_FALSE(std::isnan(m_Area->percent));
    EXPECT_EQ(m_Area->percent, before);
}
} // namespace
