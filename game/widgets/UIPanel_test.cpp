// Panels in a running player: which widgets they take, depth order inside a
// batch, one draw call object per material, what a change refills, the
// property setters' guards, the culling pause and the steady frame.
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetTestSupport.h"

#include "api/services/Time.h"
#include "objrt/gc.h"
#include "objrt/box.h"
#include "objrt/reflection.h"
#include "runtime/objects/Object.h"
#include "runtime/objects/ScriptingHandles.h"
#include "runtime/scripting/ScriptingTypes.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace widgets_test
{
using game::UIDrawCall;
using game::UIPanel;
using game::UISprite;
using game::UIWidget;
using System::String;
using VE::Vector3;
using VE::Vector4;

// A panel one level below a root, with two atlases that each have their own material, so that a
// sprite's atlas decides which draw call it lands in.
class UIPanelTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_Root = Make("Root");
        m_PanelObject = Make("Panel", m_Root);
        m_Panel = m_PanelObject->AddComponent<UIPanel>();
        // The material names matter: they reappear in the draw call object names that the tests
        // search for.
        m_AtlasA = MakeAtlas(Make("AtlasA"), MakeMaterial("A"), {{"one", VE::Rect(0, 0, 64, 32), VE::Rect(0, 0, 64, 32)}});
        m_AtlasB = MakeAtlas(Make("AtlasB"), MakeMaterial("B"), {{"two", VE::Rect(0, 0, 32, 32), VE::Rect(0, 0, 32, 32)}});
    }
    Ref<UISprite> AddSprite(const char* name, const Ref<game::UIAtlas>& atlas, Vector3 position, int32_t depth = 0,
                            const Ref<VE::GameObject>& parent = nullptr)
    {
        Ref<VE::GameObject> go = Make(name, parent ? parent : m_PanelObject);
        go->get_transform()->set_localPosition(position);
        // The scale makes a sprite 10 units wide around its position, so its first vertex is
        // expected 5 units to the right: position 30 gives 35.
        go->get_transform()->set_localScale(Vector3(10, 10, 1));
        Ref<UISprite> sprite = go->AddComponent<UISprite>();
        sprite->set_atlas(atlas);
        sprite->set_depth(depth);
        return sprite;
    }
    // Finds the draw call by the identity of the material, and returns null when the atlas has
    // nothing drawn.
    Ref<UIDrawCall> DrawCallOf(const Ref<game::UIAtlas>& atlas)
    {
        Ref<game::BetterList<Ref<UIDrawCall>>> calls = m_Panel->get_drawCalls();
        for (int32_t i = 0; i < calls->size(); ++i)
            if (calls->get_Item(i)->get_material().Get() == atlas->get_spriteMaterial().Get())
                return calls->get_Item(i);
        return nullptr;
    }
    // Lists the x of each vertex in the order written, in panel space, with four entries per
    // sprite. The order shows which widget was written first.
    static std::vector<float> MeshXs(const Ref<UIDrawCall>& dc)
    {
        std::vector<float> xs;
        Ref<objrt::Array<Vector3>> v = dc->mFilter->get_sharedMesh()->get_vertices();
        for (int32_t i = 0; i < v->Length(); ++i)
            xs.push_back(v->Data()[i].x);
        return xs;
    }

    Ref<VE::GameObject> m_Root, m_PanelObject;
    Ref<UIPanel> m_Panel;
    Ref<game::UIAtlas> m_AtlasA, m_AtlasB;
};

// The sprite's transform is the panel's own, so AddTransform has nothing to register and AddWidget
// logs the error instead of taking the widget.
TEST_F(UIPanelTest, AWidgetOnThePanelsOwnObjectIsRefused)
{
    vanta::test::LogCapture log;
    Ref<UISprite> own = m_PanelObject->AddComponent<UISprite>();
    own->set_atlas(m_AtlasA);
    Frames(1);
    EXPECT_EQ(m_Panel->get_widgets()->size(), 0);
    bool reported = false;
    // Searching backwards from position 0 is a prefix test, so text after the message does not
    // matter.
    for (const auto& m : log.Messages())
        reported |= m.text.rfind("Unable to find an appropriate root for \"Root/Panel\"\nPlease make sure that there is at "
                                 "least one game object above this widget!",
                                 0) == 0;
    EXPECT_TRUE(reported);
}

TEST_F(UIPanelTest, OneDrawCallPerMaterialInDepthOrder)
{
    AddSprite("deep", m_AtlasA, Vector3(100, 0, 0), 5);
    AddSprite("shallow", m_AtlasA, Vector3(200, 0, 0), 2);
    Ref<UISprite> other = AddSprite("other", m_AtlasB, Vector3(0, 0, 0), 0);
    Frames(1);
    ASSERT_EQ(m_Panel->get_drawCalls()->size(), 2);
    EXPECT_TRUE(VE::GameObject::Find(String::NewUtf8("_UIDrawCall [A]")));
    EXPECT_TRUE(VE::GameObject::Find(String::NewUtf8("_UIDrawCall [B]")));
    // Depth 2 is written first, whatever the registration order.
    Ref<UIDrawCall> a = DrawCallOf(m_AtlasA);
    ASSERT_TRUE(a);
    const std::vector<float> xs = MeshXs(a);
    ASSERT_EQ(xs.size(), 8u);
    // The first four entries belong to "shallow" at 200 and the next four to "deep" at 100, and
    // 150 lies between the two.
    EXPECT_GT(xs[0], 150.0f);
    EXPECT_LT(xs[4], 150.0f);

    // The last widget of a material leaves: its draw call goes at the next update.
    other->get_gameObject()->SetActive(false);
    Frames(1);
    EXPECT_EQ(m_Panel->get_drawCalls()->size(), 1);
    Frames(1);
    EXPECT_FALSE(VE::GameObject::Find(String::NewUtf8("_UIDrawCall [B]")));
    EXPECT_TRUE(VE::GameObject::Find(String::NewUtf8("_UIDrawCall [A]")));
}

TEST_F(UIPanelTest, MovingOneWidgetRefillsOnlyItsMaterial)
{
    Ref<UISprite> moved = AddSprite("moved", m_AtlasA, Vector3(0, 0, 0));
    AddSprite("still", m_AtlasB, Vector3(50, 0, 0));
    // The second frame lets the first fill settle, so that the flags read below change only
    // through the move.
    Frames(2);
    Ref<UIDrawCall> a = DrawCallOf(m_AtlasA), b = DrawCallOf(m_AtlasB);
    ASSERT_TRUE(a && b);
    // mEven serves as the sign of a refill: it is expected to flip when the mesh is set and to
    // stay otherwise. Two refills would cancel out, so it is compared after single frames.
    const bool evenA = a->mEven, evenB = b->mEven;
    moved->get_transform()->set_localPosition(Vector3(30, 0, 0));
    Frames(1);
    EXPECT_NE(static_cast<bool>(a->mEven), evenA);
    EXPECT_EQ(static_cast<bool>(b->mEven), evenB);
    EXPECT_EQ(MeshXs(a)[0], 35.0f);
    // Nothing moved: nothing refilled.
    Frames(1);
    // Still different from the value before the move, which means that it did not flip a second
    // time.
    EXPECT_NE(static_cast<bool>(a->mEven), evenA);
    EXPECT_EQ(static_cast<bool>(b->mEven), evenB);
}

// A widget not filled for frames (no material yet) while its parent moves is written
// where it stands once it is filled; until then it adds nothing to the buffers.
TEST_F(UIPanelTest, AWidgetFilledLateIsWrittenWhereItStands)
{
    Ref<VE::GameObject> group = Make("Group", m_PanelObject);
    // Without an atlas the sprite has no material, yet it is registered and its node follows the
    // group.
    Ref<UISprite> late = AddSprite("late", nullptr, Vector3(0, 0, 0), 1, group);
    AddSprite("drawn", m_AtlasB, Vector3(50, 0, 0));
    Frames(2);
    EXPECT_FALSE(DrawCallOf(m_AtlasA));
    ASSERT_TRUE(DrawCallOf(m_AtlasB));
    EXPECT_EQ(MeshXs(DrawCallOf(m_AtlasB)).size(), 4u);
    group->get_transform()->set_localPosition(Vector3(20, 0, 0));
    Frames(1);
    EXPECT_EQ(MeshXs(DrawCallOf(m_AtlasB)).size(), 4u);
    late->set_atlas(m_AtlasA);
    Frames(1);
    Ref<UIDrawCall> a = DrawCallOf(m_AtlasA);
    ASSERT_TRUE(a);
    const std::vector<float> xs = MeshXs(a);
    ASSERT_EQ(xs.size(), 4u);
    // The group moved to 20 before the first fill, and 5 more is half the sprite's width; 5 alone
    // would mean that geometry from the old place was written.
    EXPECT_EQ(xs[0], 25.0f);
    // Moved again after its fill: its geometry follows.
    group->get_transform()->set_localPosition(Vector3(40, 0, 0));
    Frames(1);
    EXPECT_EQ(MeshXs(DrawCallOf(m_AtlasA))[0], 45.0f);
}

// Covers LateUpdate with clipping on, since the culling path then runs too, and checks the
// measuring method itself with a deliberate allocation at the end.
TEST_F(UIPanelTest, ASteadyFrameAllocatesNoManagedMemory)
{
    // The sprites alternate between the two materials and stand 12 apart, up to x = 228. The clip
    // area ends at 200, so the last two, at 216 and 228, are culled while the others are drawn.
    for (int i = 0; i < 20; ++i)
        AddSprite(("s" + std::to_string(i)).c_str(), i % 2 ? m_AtlasA : m_AtlasB, Vector3(float(i * 12), 0, 0), i);
    m_Panel->set_clipping(UIDrawCall::Clipping::SoftClip);
    m_Panel->set_clipRange(Vector4(0, 0, 400, 300));
    // Gives the lists and buffers time to reach their final size, so that their growth is not
    // counted.
    Frames(30);
    // With a collection before every managed allocation, the collection count
    // counts the allocations.
    const uint32_t stress = objrt::gc::Stress();
    objrt::gc::SetStress(1);
    const uint64_t before = objrt::gc::CollectionCount();
    // Called directly, so that only the panel's own work falls between the two counts.
    m_Panel->LateUpdate();
    const uint64_t after = objrt::gc::CollectionCount();
    // Nor does a material's main texture get (widgets read it for every geometry rebuild).
    Ref<VE::Texture> texture = m_AtlasA->get_spriteMaterial()->get_mainTexture();
    const uint64_t afterTexture = objrt::gc::CollectionCount();
    // The count does see an allocation.
    Ref<game::UIGeometry> probe = objrt::New<game::UIGeometry>();
    const uint64_t probed = objrt::gc::CollectionCount();
    // The setting outlives this test, so the earlier value is put back before anything is checked.
    objrt::gc::SetStress(stress);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(texture);
    EXPECT_EQ(afterTexture, after);
    EXPECT_TRUE(probe);
    EXPECT_GT(probed, afterTexture);
}

TEST_F(UIPanelTest, PropertySettersIgnoreWhatDoesNotChange)
{
    AddSprite("s", m_AtlasA, Vector3(0, 0, 0));
    Frames(1);
    // Clamped to 1, which the panel already has, so no material may be queued.
    m_Panel->set_alpha(1.5f);
    EXPECT_EQ(m_Panel->get_alpha(), 1.0f);
    EXPECT_EQ(m_Panel->mChanged->size(), 0);
    m_Panel->set_alpha(0.5f);
    // One sprite means one draw call, whose material is queued once.
    EXPECT_EQ(m_Panel->mChanged->size(), 1);
    m_Panel->set_alpha(-2.0f);
    EXPECT_EQ(m_Panel->get_alpha(), 0.0f);

    // The first range change pauses culling until 0.001 s, later ones 0.15 s past the real time.
    m_Panel->set_clipping(UIDrawCall::Clipping::AlphaClip);
    m_Panel->set_clipRange(Vector4(0, 0, 100, 100));
    EXPECT_EQ(m_Panel->mCullTime, 0.001f);
    const float now = VE::Time::get_realtimeSinceStartup();
    m_Panel->set_clipRange(Vector4(1, 0, 100, 100));
    // Exact equality holds only if the clock returns the same value for this read and for the one
    // inside the setter.
    EXPECT_EQ(m_Panel->mCullTime, now + 0.15f);
    const float paused = m_Panel->mCullTime;
    // Below the vector tolerance (squared distance 9.9999994e-11): no change at all.
    m_Panel->set_clipRange(Vector4(1.000005f, 0, 100, 100));
    EXPECT_EQ(m_Panel->get_clipRange().x, 1.0f);
    EXPECT_EQ(m_Panel->mCullTime, paused);
}

TEST_F(UIPanelTest, CullingPausesWhileTheClipRangeMoves)
{
    m_Panel->set_clipping(UIDrawCall::Clipping::AlphaClip);
    // As the first range change it starts no real pause, so culling is already working in the
    // frames below. The area runs from -50 to 50, which leaves the sprite at 500 outside.
    m_Panel->set_clipRange(Vector4(0, 0, 100, 100));
    Frames(1);
    Ref<UISprite> inside = AddSprite("inside", m_AtlasA, Vector3(0, 0, 0));
    Ref<UISprite> outside = AddSprite("outside", m_AtlasA, Vector3(500, 0, 0));
    Frames(2);
    EXPECT_EQ(inside->get_visibleFlag(), 1);
    EXPECT_EQ(outside->get_visibleFlag(), 0);
    // Scrolled: the widgets stay as they were for 0.15 s of real time, then are tested again.
    m_Panel->set_clipRange(Vector4(500, 0, 100, 100));
    Frames(3);
    // During the pause UpdateTransforms marks every widget visible, so "outside" goes from 0 to 1.
    // "inside" keeps its 1 although the area now runs from 450 to 550.
    EXPECT_EQ(outside->get_visibleFlag(), 1);
    EXPECT_EQ(inside->get_visibleFlag(), 1);
    // These frames must carry the clock past the 0.15 s. Culling then resumes with a forced check,
    // which hides "inside" although it never moved.
    Frames(12);
    EXPECT_EQ(outside->get_visibleFlag(), 1);
    EXPECT_EQ(inside->get_visibleFlag(), 0);
}

TEST_F(UIPanelTest, FindMakesAPanelOnTheTopAncestor)
{
    Ref<VE::GameObject> top = Make("Top");
    Ref<VE::GameObject> middle = Make("Middle", top);
    Ref<VE::GameObject> leaf = Make("Leaf", middle);
    Ref<VE::GameObject> own = Make("Own", top);
    own->AddComponent<UIPanel>();
    Ref<VE::GameObject> below = Make("Below", own);
    top->set_layer(5);
    // The top object has no parent, so the climb does not move and no panel is made, even though
    // creation is on by default.
    EXPECT_FALSE(UIPanel::Find(top->get_transform()));
    EXPECT_FALSE(top->GetComponent<UIPanel>());
    Ref<UIPanel> made = UIPanel::Find(leaf->get_transform());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->get_gameObject().Get(), top.Get());
    // The new panel spreads its object's layer through the subtree.
    EXPECT_EQ(leaf->get_layer(), 5);
    EXPECT_EQ(middle->get_layer(), 5);
    // "Own" has a panel, so the layer walk passes over it and never reaches "Below".
    EXPECT_EQ(own->get_layer(), 0);
    EXPECT_EQ(below->get_layer(), 0);
    // A second search from another start meets the panel made above instead of adding one.
    EXPECT_EQ(UIPanel::Find(middle->get_transform()).Get(), made.Get());
}
}

namespace widgets_test
{
// Shows that ancestors are kept or dropped by their number of scene children, not by their number
// of widgets.
TEST_F(UIPanelTest, SharedTransformsStayRegisteredWhileTheyServeOthers)
{
    Ref<VE::GameObject> group = Make("group", m_PanelObject);
    Ref<UISprite> a = AddSprite("a", m_AtlasA, Vector3(0, 0, 0), 0, group);
    Ref<UISprite> b = AddSprite("b", m_AtlasA, Vector3(20, 0, 0), 0, group);
    Frames(1);
    EXPECT_TRUE(m_Panel->WatchesTransform(group->get_transform()));
    // The group still has two children: it stays.
    m_Panel->RemoveWidget(a);
    EXPECT_TRUE(m_Panel->WatchesTransform(group->get_transform()));
    EXPECT_FALSE(m_Panel->WatchesTransform(a->get_transform()));
    // With a gone, b is the group's only child: the chain goes with b's widget.
    a->get_gameObject()->get_transform()->set_parent(nullptr);
    m_Panel->RemoveWidget(b);
    EXPECT_FALSE(m_Panel->WatchesTransform(group->get_transform()));
    EXPECT_EQ(m_Panel->get_widgets()->size(), 0);
}

TEST_F(UIPanelTest, DisablingDropsDrawCallsAndKeepsTheWidgets)
{
    AddSprite("a", m_AtlasA, Vector3(0, 0, 0));
    AddSprite("b", m_AtlasB, Vector3(20, 0, 0));
    Frames(1);
    ASSERT_EQ(m_Panel->get_drawCalls()->size(), 2);
    m_Panel->set_enabled(false);
    // Read from the field, because get_drawCalls would drop dead entries itself and hide a list
    // that was not cleared.
    EXPECT_EQ(m_Panel->mDrawCalls->size(), 0);
    EXPECT_EQ(m_Panel->mChildrenOrder->get_Count(), 0);
    EXPECT_EQ(m_Panel->get_widgets()->size(), 2);
    Frames(1);
    EXPECT_FALSE(VE::GameObject::Find(String::NewUtf8("_UIDrawCall [A]")));
    m_Panel->set_enabled(true);
    // Checked before a frame passes, since LateUpdate resets the flag at its end.
    EXPECT_TRUE(m_Panel->mRebuildAll);
    Frames(1);
    EXPECT_EQ(m_Panel->get_drawCalls()->size(), 2);
    EXPECT_TRUE(VE::GameObject::Find(String::NewUtf8("_UIDrawCall [B]")));
}
}

namespace widgets_test
{
// The debug view reached the way a script sets it: through the registered property.
// A new value re-flags every draw call object (12 for Geometry, 13 otherwise) and
// leaves it active; the same value again touches nothing.
class UIPanelDebugInfoTest : public UIPanelTest
{
};

TEST_F(UIPanelDebugInfoTest, SetThroughThePropertyReflagsTheDrawCallObjects)
{
    AddSprite("a", m_AtlasA, Vector3(0, 0, 0));
    AddSprite("b", m_AtlasB, Vector3(20, 0, 0));
    Frames(1);
    ASSERT_EQ(m_Panel->get_drawCalls()->size(), 2);
    const objrt::PropertyInfo* property =
        objrt::reflection::FindPropertyInHierarchy(UIPanel::StaticClass(), "debugInfo");
    ASSERT_TRUE(property && property->getter && property->setter);
    EXPECT_EQ(property->type.klass, objrt::ClassOf<UIPanel::DebugInfo>());
    auto set = [&](UIPanel::DebugInfo value) {
        // The setter is invoked with a one-element argument array that holds the boxed enum value.
        Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(value);
        objrt::reflection::Invoke(property->setter, m_Panel.Raw(), args->Object());
    };
    // Reads the flags from the native object, so the test sees what reached the engine. A missing
    // native object gives -1, which matches no expected value.
    auto flags = [](const Ref<UIDrawCall>& dc) {
        auto* native = static_cast<::Object*>(
            ScriptingObjectGetCachedPtr(ToEngineScriptingObject(dc->get_gameObject().Raw())));
        return native ? native->GetHideFlags() : -1;
    };
    // Each value differs from the one before it, and the first from the default Gizmos, so the
    // setter never returns early. The list ends on Gizmos, which the repeated set below depends
    // on.
    const struct
    {
        UIPanel::DebugInfo value;
        int hideFlags;
    } cases[] = {{UIPanel::DebugInfo::Geometry, 12}, {UIPanel::DebugInfo::None, 13}, {UIPanel::DebugInfo::Geometry, 12},
                 {UIPanel::DebugInfo::Gizmos, 13}};
    for (const auto& c : cases)
    {
        set(c.value);
        EXPECT_EQ(m_Panel->get_debugInfo(), c.value);
        Ref<System::Object> read(objrt::reflection::Invoke(property->getter, m_Panel.Raw(), nullptr));
        EXPECT_EQ(objrt::Unbox<UIPanel::DebugInfo>(read), c.value);
        for (int32_t i = 0; i < m_Panel->get_drawCalls()->size(); ++i)
        {
            Ref<UIDrawCall> dc = m_Panel->get_drawCalls()->get_Item(i);
            EXPECT_EQ(flags(dc), c.hideFlags) << static_cast<int>(c.value);
            EXPECT_TRUE(dc->get_gameObject()->get_activeSelf());
        }
    }
    // The same value again leaves the flags as they are, even where they were changed since.
    Ref<UIDrawCall> first = m_Panel->get_drawCalls()->get_Item(0);
    // Set by hand to a value the setter never writes: if the repeated Gizmos were not ignored, 13
    // would be read here instead of 0.
    first->get_gameObject()->set_hideFlags(VE::HideFlags::None);
    set(UIPanel::DebugInfo::Gizmos);
    EXPECT_EQ(flags(first), 0);
}
}
