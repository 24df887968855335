// Graphics in a running player loop: dirty marks and the once-a-frame rebuild, the
// default quad, the modifiers' pass, the registry per canvas, the colour fade's
// guard and the raycast filters of the object and its ancestors.
#include "api/ui/Graphic.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/ui/CanvasGroup.h"
#include "tests/ui_graphics/UIGraphicsTestSupport.h"

#include <cstring>

namespace ui_test
{
// The base quad, counting the fills.
class QuadGraphic : public VE::UI::Graphic
{
    OBJRT_CLASS(QuadGraphic, VE::UI::Graphic)

public:
    void ctor() { Graphic::ctor(); }
    void OnFillVBO(Ref<VE::UI::VertexList> vbo) override
    {
        // Counts before calling the base, so a rebuild that skips the fill leaves the number
        // unchanged; the negative-size test relies on that.
        ++m_Fills;
        Graphic::OnFillVBO(vbo);
    }
    // A running total that no test resets, so expected values accumulate: the first test reads 1,
    // then 2, then 3.
    int m_Fills;
};

// A vertex modifier that records the count it was handed.
class CountingModifier : public VE::EventSystems::UIBehaviour, public VE::UI::IVertexModifier
{
    OBJRT_CLASS(CountingModifier, VE::EventSystems::UIBehaviour)

public:
    void ctor() { UIBehaviour::ctor(); }
    void ModifyVertices(Ref<VE::UI::VertexList> verts) override
    {
        // Only reads the list, so the vertex count that reaches the renderer is still the one the
        // fill produced.
        Seen().push_back("modify:" + std::to_string(verts->get_Count()));
    }
};

// A raycast filter with a fixed answer.
class FixedFilter : public VE::EventSystems::UIBehaviour, public VE::ICanvasRaycastFilter
{
    OBJRT_CLASS(FixedFilter, VE::EventSystems::UIBehaviour)

public:
    void ctor() { UIBehaviour::ctor(); }
    bool IsRaycastLocationValid(VE::Vector2, Ref<VE::Camera>) override { return m_Valid; }
    // The constructor does not set it, so a test assigns it right after adding the component.
    bool m_Valid;
};
} // namespace ui_test

OBJRT_REGISTER(ui_test::QuadGraphic, "UITests", "QuadGraphic")
{
    c.Ctor(&ui_test::QuadGraphic::ctor);
    c.Method("OnFillVBO", &ui_test::QuadGraphic::OnFillVBO, objrt::attrs::Family | objrt::attrs::Virtual);
}
OBJRT_REGISTER(ui_test::CountingModifier, "UITests", "CountingModifier")
{
    c.Implements<VantaEngine::UI::IVertexModifier>();
    c.Ctor(&ui_test::CountingModifier::ctor);
}
OBJRT_REGISTER(ui_test::FixedFilter, "UITests", "FixedFilter")
{
    c.Implements<VantaEngine::ICanvasRaycastFilter>();
    c.Ctor(&ui_test::FixedFilter::ctor);
}

namespace ui_test
{
namespace
{
using VE::UI::CanvasUpdateRegistry;
using VE::UI::GraphicRegistry;

class GraphicTest : public UIGraphicsTest
{
protected:
    // The queue belongs to the one registry shared by all canvases, so an exact count is
    // meaningful only while the test controls every graphic in the scene.
    int32_t QueuedGraphics() { return CanvasUpdateRegistry::get_instance()->m_GraphicRebuildQueue->get_Count(); }
    // A canvas group with these stored flags, as loading leaves them.
    ::CanvasGroup* Group(::GameObject* gameObject, bool blocksRaycasts, bool ignoreParentGroups)
    {
        ::CanvasGroup* group = AddNative<::CanvasGroup>(gameObject);
        // Sets the flags by a round trip through the serialized form: write the group out, patch
        // two bytes, read it back. The offsets count from the end of the data, so a field added to
        // or removed from the tail of the group's layout shifts them and this helper must change
        // with it.
        DynamicArray<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToMemory(*group, bytes, 0);
        bytes[bytes.Size() - 3] = blocksRaycasts;
        bytes[bytes.Size() - 2] = ignoreParentGroups;
        ReadObjectFromMemory(*group, bytes, 0);
        return group;
    }
};

TEST_F(GraphicTest, MarksRebuildOncePerFrameAndTheSameColourMarksNothing)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<QuadGraphic> graphic = Graphic<QuadGraphic>("quad", canvas);
    Frame();
    EXPECT_EQ(graphic->m_Fills, 1);
    EXPECT_EQ(NativeRenderer(graphic)->GetVertexCount(), 4);
    EXPECT_EQ(QueuedGraphics(), 0);

    // The graphic is still white here, so setting white again is no change and must not queue a
    // rebuild.
    graphic->set_color(VE::Color{1, 1, 1, 1});
    EXPECT_EQ(QueuedGraphics(), 0);
    // Fifteen calls in all, yet the queue holds the graphic once and the next frame adds a single
    // fill, from 1 to 2.
    for (int i = 0; i < 5; ++i)
    {
        graphic->set_color(VE::Color{0.5f, 0, 0, 1});
        graphic->SetVerticesDirty();
        graphic->SetAllDirty();
    }
    EXPECT_EQ(QueuedGraphics(), 1);
    Frame();
    EXPECT_EQ(graphic->m_Fills, 2);
    // 0.5 × 255 is 127.5, and the conversion to a byte drops the fraction.
    EXPECT_EQ(NativeRenderer(graphic)->GetVertices()[0].color.r, 127);

    // Marks on a disabled graphic are dropped; enabling marks everything again.
    graphic->set_enabled(false);
    EXPECT_EQ(NativeRenderer(graphic)->GetVertexCount(), 0) << "disabling clears the renderer";
    // If this mark were kept, the queue would hold 1 here. The third fill below therefore comes
    // from enabling alone.
    graphic->SetVerticesDirty();
    EXPECT_EQ(QueuedGraphics(), 0);
    graphic->set_enabled(true);
    Frame();
    EXPECT_EQ(graphic->m_Fills, 3);
}

TEST_F(GraphicTest, TheDefaultQuadCoversTheRectCornerByCorner)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<QuadGraphic> graphic = Graphic<QuadGraphic>("quad", canvas, 30, 40);
    // Pivot (-1/3, -1/2): the rect is (10, 20, 30, 40).
    Rect(graphic->get_gameObject().Raw() ? static_cast<::GameObject*>(Object::FindByInstanceID(
                                               graphic->get_gameObject()->GetInstanceID()))
                                         : nullptr)
        ->set_pivot(VE::Vector2{-1.0f / 3.0f, -0.5f});
    // The pivot is changed before the first frame, so the only geometry checked is built from the
    // moved rect.
    Frame();
    const ::CanvasRenderer* renderer = NativeRenderer(graphic);
    ASSERT_EQ(renderer->GetVertexCount(), 4);
    // Each row is x, y, u, v, going from bottom left to top left, top right and bottom right. The
    // far edges are 10 + 30 = 40 and 20 + 40 = 60.
    const float expected[4][4] = {{10, 20, 0, 0}, {10, 60, 0, 1}, {40, 60, 1, 1}, {40, 20, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        const UIVertex& v = renderer->GetVertices()[i];
        // Positions get a tolerance because a pivot of -1/3 has no exact float value; the texture
        // coordinates are exactly 0 or 1.
        EXPECT_NEAR(v.position.x, expected[i][0], 1e-4) << i;
        EXPECT_NEAR(v.position.y, expected[i][1], 1e-4) << i;
        EXPECT_EQ(v.position.z, 0.0f);
        EXPECT_EQ(v.uv0.x, expected[i][2]) << i;
        EXPECT_EQ(v.uv0.y, expected[i][3]) << i;
        EXPECT_EQ(v.normal.z, -1.0f);
    }
}

TEST_F(GraphicTest, ANegativeSizeSendsAnEmptyListThroughTheModifiers)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<QuadGraphic> graphic = Graphic<QuadGraphic>("quad", canvas, -10, 10);
    Add<CountingModifier>(static_cast<::GameObject*>(Object::FindByInstanceID(graphic->get_gameObject()->GetInstanceID())));
    // Leaves only what the coming frame records, so the comparison below also proves that the
    // modifier ran exactly once.
    Seen().clear();
    Frame();
    // With a width of -10 the fill is skipped, but the modifiers still run, on a list of 0
    // vertices. A modifier must therefore cope with an empty list.
    EXPECT_EQ(graphic->m_Fills, 0);
    EXPECT_EQ(Seen(), std::vector<std::string>{"modify:0"});
    EXPECT_EQ(NativeRenderer(graphic)->GetVertexCount(), 0);
}

TEST_F(GraphicTest, AMissingRendererIsLoggedByTheRegistryAndTheGraphicStaysDirty)
{
    ::GameObject* canvas = CanvasRoot();
    // Added to a bare UI object instead of through the Graphic helper, so there is no canvas
    // renderer to receive the vertices.
    Ref<QuadGraphic> graphic = Add<QuadGraphic>(UI("bare", canvas));
    // Capturing starts after the scene is built, so the exception looked for below has to come
    // from the frame itself.
    LogCapture log;
    Frame();
    bool nullReference = false;
    for (const std::string& line : Logged(log))
        nullReference |= line.find("NullReferenceException") != std::string::npos;
    EXPECT_TRUE(nullReference);
    // The mark survives the failed rebuild, so the graphic does not count as up to date.
    EXPECT_TRUE(graphic->m_VertsDirty);
}

TEST_F(GraphicTest, TheRegistryKeepsTheEnabledGraphicsOfEachCanvas)
{
    ::GameObject* canvasA = CanvasRoot("A");
    ::GameObject* canvasB = CanvasRoot("B");
    Ref<QuadGraphic> a = Graphic<QuadGraphic>("a", canvasA);
    Ref<QuadGraphic> b = Graphic<QuadGraphic>("b", canvasB);
    // Held across the disabling below: its count falls from 1 to 0 without a new lookup, which
    // shows that the registry edits this set in place. Code that keeps such a set sees later
    // changes.
    auto setA = GraphicRegistry::GetGraphicsForCanvas(a->get_canvas());
    ASSERT_EQ(setA->get_Count(), 1);
    EXPECT_EQ(setA->get_Item(0).Raw(), a.Raw());
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(b->get_canvas())->get_Count(), 1);
    a->set_enabled(false);
    EXPECT_EQ(setA->get_Count(), 0);
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(a->get_canvas()).Raw(), setA.Raw()) << "the set stays";
}

TEST_F(GraphicTest, AFadeToTheCurrentColourStartsNothing)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<QuadGraphic> graphic = Graphic<QuadGraphic>("quad", canvas);
    Frame();
    graphic->CrossFadeColor(VE::Color{1, 1, 1, 1}, 1.0f, true, true);
    // No tween object exists after the first call, while the second, with a different target,
    // creates one at once, before another frame runs.
    EXPECT_FALSE(graphic->m_ColorTweenRunner->m_Tween);
    graphic->CrossFadeColor(VE::Color{1, 0, 0, 1}, 1.0f, true, true);
    EXPECT_TRUE(graphic->m_ColorTweenRunner->m_Tween);
    // The target's green is 0, so a value of 1 shows that the graphic's own colour was left alone.
    EXPECT_EQ(graphic->get_color().g, 1.0f) << "the fade writes the renderer only";
}

TEST_F(GraphicTest, GroupsAboveOneThatIgnoresParentGroupsDoNotBlockOtherFiltersDo)
{
    ::GameObject* canvas = CanvasRoot();
    ::GameObject* outer = UI("outer", canvas);
    ::GameObject* inner = UI("inner", outer);
    // The group sits on the grandparent of the graphic, so the refusal below shows that the check
    // climbs the ancestors and does not stop at the graphic's own object. No frame runs between
    // the steps: each Raycast call has to take account of the components present at that moment.
    Group(outer, false, false);
    Ref<QuadGraphic> graphic = Graphic<QuadGraphic>("quad", inner);
    EXPECT_FALSE(graphic->Raycast(VE::Vector2{0, 0}, nullptr)) << "a blocking-off group above";

    // This group allows raycasts itself and ignores its parents, so the outer group's refusal no
    // longer counts and the answer turns to true.
    Group(inner, true, true);
    EXPECT_TRUE(graphic->Raycast(VE::Vector2{0, 0}, nullptr)) << "groups above an ignoring group do not count";

    // Placed on the outer object, above the ignoring group, to show that the climb goes on past
    // that group and leaves out only further groups.
    Add<FixedFilter>(outer)->m_Valid = false;
    EXPECT_FALSE(graphic->Raycast(VE::Vector2{0, 0}, nullptr)) << "other filters still do";
}
} // namespace
} // namespace ui_test
