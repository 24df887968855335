// VantaEngine.Canvas, CanvasGroup, CanvasRenderer, UIVertex and RectTransform over the
// bridge: the vertex limit of SetVertices, the vertex defaults, willRenderCanvases
// raised by the canvas registry's will-render step, a group's raycast filter, and the
// rect transform's edge, size and corner helpers and driven-properties callback.
#include "api/Canvas.h"
#include "api/RectTransform.h"

#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/CanvasRegistry.h"
#include "runtime/ui/CanvasRenderer.h"
#include "runtime/ui/UIModule.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using objrt::Ref;
namespace VE = VantaEngine;

// The canvas classes join the object model this process starts, before any test runs.
class CanvasClasses : public ::testing::Environment
{
public:
    // The registration function has to be added before the object model starts. Environments are
    // set up ahead of the first test, and so ahead of the first player fixture.
    void SetUp() override { AddClassRegistration(&RegisterCanvasUIClasses); }
};
// The comma expression adds the environment while the program's globals are initialised and then
// yields true. The test framework takes ownership of the new object.
const bool g_CanvasClasses = (::testing::AddGlobalTestEnvironment(new CanvasClasses), true);

// The event handlers below are lambdas without captures, so they report through these globals.
// SetUp resets both, and so each test counts from zero.
int g_WillRender = 0;
std::vector<InstanceID> g_Reapplied;

// Catches managed exceptions alone, so a failure of another kind ends the test and is not mistaken
// for a message.
std::string RaisedBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const objrt::ManagedException& e)
    {
        return e.what();
    }
    return "";
}

// Sets up a player, a script registry and the canvas classes for each test. Besides destroying
// objects, it has to reset two static events, because these outlive the fixture.
class ScriptCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_CanvasClasses);
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Scripts = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Scripts->SetAssemblyNames({"VantaEngine.dll"});
        m_Scripts->PostLoad(0);
        // Confirms that the environment's registration reached the object model; without a name
        // for the class, no canvas could be produced.
        ASSERT_NE(Object::ClassIDToName(::Canvas::kClassID), "");
        // The loop's hooks were cleared with the fixture: the registry puts its own back.
        CanvasRegistry::Create();
        g_WillRender = 0;
        g_Reapplied.clear();
        // Both events are static, so a handler left by an earlier test would still be called and
        // would spoil the counts.
        VE::Canvas::S().willRenderCanvases = nullptr;
        VE::RectTransform::S().reapplyDrivenProperties = nullptr;
    }
    void TearDown() override
    {
        // The events are cleared before the objects go. Destroying a rect transform raises
        // reapplyDrivenProperties, which would otherwise run a test's handler during the clean-up.
        VE::Canvas::S().willRenderCanvases = nullptr;
        VE::RectTransform::S().reapplyDrivenProperties = nullptr;
        // Parents are made before their children, so the reverse order destroys children first.
        // Ids of objects that are already gone find nothing and are skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        if (RiziManager* scripts = GetRiziManagerPtr())
            DestroyObjectNow(scripts);
        m_Player.reset();
    }
    // Produces a component of the engine class T, resets it and attaches it. The game object owns
    // the result, so callers must not delete it.
    template <class T>
    T* Add(GameObject& gameObject)
    {
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
        component->Reset();
        gameObject.AddComponentInternal(component);
        return component;
    }
    // The object is returned inactive, which lets a test add further components first and then
    // call Activate itself where it needs to.
    GameObject* UI(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = objects_test::NewGameObject(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        // The rect transform is added before SetParent, since it is the transform that gets
        // attached to the parent.
        RectTransform* rect = Add<RectTransform>(*gameObject);
        if (parent)
            rect->SetParent(parent->GetTransformComponent(), false);
        return gameObject;
    }
    // The script rect transform of a UI game object.
    static Ref<VE::RectTransform> ScriptRect(GameObject* gameObject)
    {
        return Wrap<VE::RectTransform>(gameObject->GetTransformComponent());
    }
    // The script type S is named by the caller and the engine type N is deduced, as in
    // Wrap<VE::Canvas>(canvas). Nothing here checks that the two belong together.
    template <class S, class N>
    static Ref<S> Wrap(N* native)
    {
        return Ref<S>::FromRaw(GetScriptingWrapper(native));
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Scripts = nullptr;
    std::vector<InstanceID> m_Objects;
};

// Walks through both forms of SetVertices: a small list, a list one over the limit, an array at
// the limit and one over it, a size past the array's end, and a null array.
TEST_F(ScriptCanvasTest, SetVerticesTakesAtMost65535)
{
    GameObject* gameObject = UI("element");
    ::CanvasRenderer* native = Add<::CanvasRenderer>(*gameObject);
    gameObject->Activate();
    Ref<VE::CanvasRenderer> renderer = Wrap<VE::CanvasRenderer>(native);
    ASSERT_TRUE(renderer);
    const char* kWarning = "Number of vertices set exceeds 65535, rendering of this element will be skipped";

    auto list = objrt::New<VE::CanvasRenderer::VertexList>();
    VE::UIVertex vertex = VE::UIVertex::get_simpleVert();
    for (int i = 0; i < 4; ++i)
    {
        // Vertex i gets the position (i, 2i, 0), so the y of vertex 3 must be 6 on the engine's
        // side.
        vertex.position = VE::Vector3{float(i), float(i * 2), 0.0f};
        list->Add(vertex);
    }
    renderer->SetVertices(list);
    ASSERT_EQ(native->GetVertexCount(), 4);
    EXPECT_EQ(native->GetVertices()[3].position.y, 6.0f);
    // The w of the tangent checks that fields other than the position arrive intact as well.
    EXPECT_EQ(native->GetVertices()[0].tangent.w, -1.0f);

    {
        vanta::test::LogCapture log;
        // The list already holds four, so counting from 4 up to 65535 brings it to 65536, one more
        // than allowed.
        for (int i = 4; i < 65536; ++i)
            list->Add(vertex);
        renderer->SetVertices(list);
        EXPECT_NE(log.ConsoleText().find(kWarning), std::string::npos) << log.ConsoleText();
        // The caller's list has been emptied, and the four vertices the element had before are
        // gone too.
        EXPECT_EQ(list->get_Count(), 0);
        EXPECT_EQ(native->GetVertexCount(), 0);
    }
    {
        // Exactly the limit passes; the array form over it passes size 0.
        auto array = objrt::Array<VE::UIVertex>::New(65536);
        // One array of 65536 elements serves both calls, so only the size argument decides whether
        // the warning appears.
        vanta::test::LogCapture log;
        renderer->SetVertices(array, 65535);
        EXPECT_EQ(native->GetVertexCount(), 65535);
        EXPECT_EQ(log.ConsoleText().find(kWarning), std::string::npos);
        renderer->SetVertices(array, 65536);
        EXPECT_NE(log.ConsoleText().find(kWarning), std::string::npos);
        EXPECT_EQ(native->GetVertexCount(), 0);
        // A size past the array's length copies only the array.
        renderer->SetVertices(objrt::Array<VE::UIVertex>::New(3), 10);
        // The size was 10 but the array has 3 elements, so 3 vertices arrive.
        EXPECT_EQ(native->GetVertexCount(), 3);
        // A null array gives no vertices, whatever size is passed with it.
        renderer->SetVertices(Ref<objrt::Array<VE::UIVertex>>(), 10);
        EXPECT_EQ(native->GetVertexCount(), 0);
    }
    // The element has no canvas above it, so it has no place in a drawing order and reports -1.
    EXPECT_EQ(renderer->get_absoluteDepth(), -1);
}

// The internal call takes only lists of UIVertex, whichever list it saw before.
TEST_F(ScriptCanvasTest, SetVerticesRejectsListsOfOtherElements)
{
    GameObject* gameObject = UI("element");
    ::CanvasRenderer* native = Add<::CanvasRenderer>(*gameObject);
    gameObject->Activate();
    Ref<VE::CanvasRenderer> renderer = Wrap<VE::CanvasRenderer>(native);
    ASSERT_TRUE(renderer);
    // Fetches the internal call directly, because SetVertices takes only a typed list and would
    // not compile with a list of integers.
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.CanvasRenderer::SetVerticesInternal(System.Object)");
    // Eight elements, more than either vertex list has, so a wrongly accepted list would show up
    // in the vertex count.
    auto numbers = objrt::New<System::Collections::Generic::List<int32_t>>();
    for (int32_t i = 0; i < 8; ++i)
        numbers->Add(i);
    auto three = objrt::New<VE::CanvasRenderer::VertexList>();
    auto five = objrt::New<VE::CanvasRenderer::VertexList>();
    for (int i = 0; i < 5; ++i)
    {
        VE::UIVertex vertex = VE::UIVertex::get_simpleVert();
        vertex.position = VE::Vector3{float(i), 0.0f, 0.0f};
        // The first three vertices go into both lists, which then differ in length: 3 and 5.
        if (i < 3)
            three->Add(vertex);
        five->Add(vertex);
    }
    // Returns the text of the exception a list causes, so one helper serves both the accepted and
    // the rejected lists.
    const auto pass = [&](System::Object* list) { return RaisedBy([&] { call(reinterpret_cast<System::Object*>(renderer.Raw()), list); }); };
    const std::string kRejected = "The vertices must be a list of UIVertex";
    // The order matters: a wrong list, a right one, the wrong one again, then another right one.
    // An element type remembered from an earlier call would let the second wrong list through or
    // refuse the last right one.
    EXPECT_NE(pass(reinterpret_cast<System::Object*>(numbers.Raw())).find(kRejected), std::string::npos);
    EXPECT_EQ(pass(reinterpret_cast<System::Object*>(three.Raw())), "");
    EXPECT_EQ(native->GetVertexCount(), 3);
    EXPECT_NE(pass(reinterpret_cast<System::Object*>(numbers.Raw())).find(kRejected), std::string::npos);
    // A rejected list changes nothing: the three vertices of the previous call are still there.
    EXPECT_EQ(native->GetVertexCount(), 3);
    EXPECT_EQ(pass(reinterpret_cast<System::Object*>(five.Raw())), "");
    ASSERT_EQ(native->GetVertexCount(), 5);
    EXPECT_EQ(native->GetVertices()[4].position.x, 4.0f);
    EXPECT_EQ(pass(nullptr), "");
    // Null counts as an empty list, so it raises nothing and removes the five vertices.
    EXPECT_EQ(native->GetVertexCount(), 0);
}

TEST_F(ScriptCanvasTest, SimpleVertIsWhiteWithTheDefaultTangent)
{
    const VE::UIVertex v = VE::UIVertex::get_simpleVert();
    // Colour channels are bytes, so white is 255 and not 1.
    EXPECT_EQ(v.color.r, 255);
    EXPECT_EQ(v.color.a, 255);
    EXPECT_EQ(v.normal.z, -1.0f);
    EXPECT_EQ(v.tangent.x, 1.0f);
    EXPECT_EQ(v.tangent.w, -1.0f);
    EXPECT_EQ(v.position.x, 0.0f);
}

TEST_F(ScriptCanvasTest, WillRenderCanvasesRunsInTheWillRenderStep)
{
    // No handler: nothing happens.
    VE::Canvas::ForceUpdateCanvases();
    // The delegate is kept in a variable because the same one is needed again to remove it.
    auto handler = objrt::NewDelegate<VE::Canvas::WillRenderCanvases>([] { ++g_WillRender; });
    VE::Canvas::add_willRenderCanvases(handler);
    // Calls the loop's hook by hand, without running a frame, to show that the hook alone raises
    // the event.
    GetPlayerLoopHooks().Call(kHookCanvasWillRender);
    EXPECT_EQ(g_WillRender, 1);
    VE::Canvas::ForceUpdateCanvases();
    // A forced update raises the event at once and adds to the hook's count: 1 + 1 = 2.
    EXPECT_EQ(g_WillRender, 2);
    VE::Canvas::remove_willRenderCanvases(handler);
    // The hook runs again after the removal, and the count has to stay at 2.
    GetPlayerLoopHooks().Call(kHookCanvasWillRender);
    EXPECT_EQ(g_WillRender, 2);
}

TEST_F(ScriptCanvasTest, WillRenderCanvasesIsRaisedOnceInEveryFrameOfTheLoop)
{
    auto handler = objrt::NewDelegate<VE::Canvas::WillRenderCanvases>([] { ++g_WillRender; });
    VE::Canvas::add_willRenderCanvases(handler);
    // Comparing the count with the frame number after each frame catches both a missed call and a
    // second call in the same frame.
    for (int frame = 1; frame <= 3; ++frame)
    {
        ASSERT_TRUE(m_Player->Frame());
        EXPECT_EQ(g_WillRender, frame);
    }
    VE::Canvas::remove_willRenderCanvases(handler);
    // One more frame without the handler: the loop goes on and the count stays at 3.
    ASSERT_TRUE(m_Player->Frame());
    EXPECT_EQ(g_WillRender, 3);
}

TEST_F(ScriptCanvasTest, CanvasAndGroupProperties)
{
    GameObject* root = UI("root");
    ::Canvas* canvas = Add<::Canvas>(*root);
    // Camera mode is asked for, but no camera is assigned, so the script reads the mode back as
    // overlay below.
    canvas->SetRenderMode(kRenderModeScreenSpaceCamera);
    ::CanvasGroup* group = Add<::CanvasGroup>(*root);
    root->Activate();
    Ref<VE::Canvas> script = Wrap<VE::Canvas>(canvas);
    EXPECT_EQ(script->get_renderMode(), VE::RenderMode::ScreenSpaceOverlay); // no camera
    EXPECT_TRUE(script->get_isRootCanvas());
    EXPECT_FALSE(script->get_worldCamera());
    // A scale of zero is not stored as it is; the getter returns the lower bound of 0.0001
    // instead.
    script->set_scaleFactor(0.0f);
    EXPECT_EQ(script->get_scaleFactor(), 0.0001f);
    EXPECT_EQ(script->get_renderOrder(), 0);
    Ref<VE::CanvasGroup> filter = Wrap<VE::CanvasGroup>(group);
    // The point and the null camera play no part, since a group answers with its blocksRaycasts
    // value alone.
    EXPECT_TRUE(filter->IsRaycastLocationValid(VE::Vector2{1, 2}, Ref<VE::Camera>()));
    EXPECT_TRUE(filter->get_interactable());
    EXPECT_FALSE(filter->get_ignoreParentGroups());
}
// Exact comparisons (the values' own == is approximate).
bool Same(VE::Vector2 a, VE::Vector2 b)
{
    return a.x == b.x && a.y == b.y;
}
bool Same(VE::Vector3 a, VE::Vector3 b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The child's rectangle in its parent's space: the local position plus the rectangle
// relative to the pivot.
VE::Rect ParentSpaceRect(const Ref<VE::RectTransform>& rect)
{
    // Holds for a child without rotation or scale. With a local x of 40 and a rectangle from -50
    // with width 100, the result runs from -10 to 90.
    const VE::Rect r = rect->get_rect();
    const VE::Vector3 p = rect->get_localPosition();
    return VE::Rect(p.x + r.get_x(), p.y + r.get_y(), r.get_width(), r.get_height());
}

// Checks the stored values and the resulting place for each edge, with pivots off the centre as
// well. The other axis has to stay as it was.
TEST_F(ScriptCanvasTest, InsetAndSizeFromEachParentEdge)
{
    // The parent's rectangle is (-100, -50, 200, 100).
    GameObject* parent = UI("parent");
    ScriptRect(parent)->set_sizeDelta(VE::Vector2(200, 100));
    using Edge = VE::RectTransform::Edge;
    // One row gives the call's input, the anchor and anchored position it should store, and the
    // extent that follows from them.
    struct Case
    {
        Edge edge;
        float inset, size, pivot;
        float anchor, anchoredPosition;
        float low, high; // the child's extent along the axis, in the parent's space
    };
    // First row: the parent's right edge is at 100, so an inset of 10 puts the child from -10 to
    // 90. Its centre pivot is at 40, which is -60 from the anchor. With a pivot of 0.25 the pivot
    // point is at -10 + 25 = 15, hence -85.
    const Case cases[] = {
        {Edge::Right, 10, 100, 0.5f, 1, -60, -10, 90},
        {Edge::Right, 10, 100, 0.25f, 1, -85, -10, 90},
        {Edge::Left, 10, 100, 0.5f, 0, 60, -90, 10},
        {Edge::Top, 5, 20, 0.5f, 1, -15, 25, 45},
        {Edge::Bottom, 5, 20, 0, 0, 5, -45, -25},
        {static_cast<Edge>(7), 10, 100, 0.5f, 0, 60, -90, 10}, // outside the four: Left
    };
    for (const Case& c : cases)
    {
        // Adds the edge's number to a failure message, since all rows share the same checks.
        SCOPED_TRACE(static_cast<int>(c.edge));
        Ref<VE::RectTransform> child = ScriptRect(UI("child", parent));
        // Top and Bottom work on y. Everything else, including the value 7, works on x.
        const int axis = (c.edge == Edge::Top || c.edge == Edge::Bottom) ? 1 : 0;
        VE::Vector2 pivot(0.5f, 0.5f);
        // Only the tested axis gets the row's pivot; the other one keeps 0.5.
        pivot.set_Item(axis, c.pivot);
        child->set_pivot(pivot);
        // The starting size and position differ between x and y, so the checks on the other axis
        // can tell an untouched value from one that was swapped.
        child->set_sizeDelta(VE::Vector2(30, 40));
        child->set_anchoredPosition(VE::Vector2(3, 4));
        child->SetInsetAndSizeFromParentEdge(c.edge, c.inset, c.size);

        // Both anchors move onto the same edge. The anchor span is then zero, and the size delta
        // equals the full size.
        EXPECT_EQ(child->get_anchorMin().get_Item(axis), c.anchor);
        EXPECT_EQ(child->get_anchorMax().get_Item(axis), c.anchor);
        EXPECT_EQ(child->get_sizeDelta().get_Item(axis), c.size);
        EXPECT_EQ(child->get_anchoredPosition().get_Item(axis), c.anchoredPosition);
        // The other axis keeps what it had.
        EXPECT_EQ(child->get_anchorMin().get_Item(1 - axis), 0.5f);
        // When x is tested the other axis is y, which began with 40, and the other way round it
        // began with 30.
        EXPECT_EQ(child->get_sizeDelta().get_Item(1 - axis), axis == 0 ? 40.0f : 30.0f);
        EXPECT_EQ(child->get_anchoredPosition().get_Item(1 - axis), axis == 0 ? 4.0f : 3.0f);

        const VE::Rect placed = ParentSpaceRect(child);
        // Compares the placed rectangle, so an anchor and a position that are wrong in ways that
        // cancel out are told apart from a child in the wrong place.
        EXPECT_FLOAT_EQ(axis == 0 ? placed.get_xMin() : placed.get_yMin(), c.low);
        EXPECT_FLOAT_EQ(axis == 0 ? placed.get_xMax() : placed.get_yMax(), c.high);
    }
}

TEST_F(ScriptCanvasTest, SizeWithCurrentAnchorsSubtractsTheAnchorSpan)
{
    using Axis = VE::RectTransform::Axis;
    // No rect-transform parent: the size delta is the size.
    Ref<VE::RectTransform> lone = ScriptRect(UI("lone"));
    lone->SetSizeWithCurrentAnchors(Axis::Vertical, 70);
    EXPECT_EQ(lone->get_sizeDelta().y, 70.0f);
    EXPECT_EQ(lone->get_rect().get_height(), 70.0f);

    GameObject* parent = UI("parent");
    ScriptRect(parent)->set_sizeDelta(VE::Vector2(200, 100));
    Ref<VE::RectTransform> child = ScriptRect(UI("child", parent));
    child->set_anchorMin(VE::Vector2(0.25f, 0));
    child->set_anchorMax(VE::Vector2(0.75f, 1));
    // The anchors span 0.5 of the parent's 200, which is 100. A width of 120 therefore needs a
    // size delta of 120 - 100 = 20.
    child->SetSizeWithCurrentAnchors(Axis::Horizontal, 120);
    EXPECT_EQ(child->get_sizeDelta().x, 20.0f);
    EXPECT_EQ(child->get_rect().get_width(), 120.0f);
    child->SetSizeWithCurrentAnchors(Axis::Vertical, 60);
    // A size below the span gives a negative delta: the anchors cover the full height of 100, and
    // 60 - 100 = -40.
    EXPECT_EQ(child->get_sizeDelta().y, -40.0f);
    EXPECT_EQ(child->get_rect().get_height(), 60.0f);

    // The axis is used as an index into a Vector2, so a value of 2 raises the vector's own range
    // error.
    EXPECT_EQ(RaisedBy([&] { child->SetSizeWithCurrentAnchors(static_cast<Axis>(2), 1); }),
              "System.IndexOutOfRangeException: Invalid Vector2 index!");
}

TEST_F(ScriptCanvasTest, SettersIgnoreValuesWithinTheTolerance)
{
    GameObject* element = UI("element");
    Ref<VE::RectTransform> rect = ScriptRect(element);
    // A fresh rectangle is derived on first read.
    EXPECT_EQ(rect->get_rect(), VE::Rect(-50, -50, 100, 100));
    struct Case
    {
        VE::Vector2 from, to, stored;
    };
    // The comparison takes the whole vector. In the third row 0.00007 is close enough to 0 to be
    // ignored; in the last row the y differs by 0.5, so the same tiny x is stored with it.
    const Case cases[] = {
        {{100, 0}, {100.00001f, 0}, {100, 0}},
        {{100, 0}, {100.1f, 0}, {100.1f, 0}},
        {{0, 0}, {0.00007f, 0}, {0, 0}},
        {{0, 0}, {0.00007f, 0.5f}, {0.00007f, 0.5f}}, // one component differs: both are stored
    };
    for (const Case& c : cases)
    {
        // Puts the starting value in place first, so each row is judged against its own start and
        // not against the row before.
        rect->set_anchoredPosition(c.from);
        rect->set_anchoredPosition(c.to);
        EXPECT_TRUE(Same(rect->get_anchoredPosition(), c.stored)) << c.to.x << " " << c.to.y;
        // The derived position follows what was stored.
        EXPECT_NEAR(rect->get_localPosition().x, c.stored.x, 1e-5f);
        EXPECT_NEAR(rect->get_localPosition().y, c.stored.y, 1e-5f);
    }
    // The y is a different float from 0.5 but within the tolerance, so the anchor setter leaves
    // the exact 0.5 in place.
    rect->set_anchorMin(VE::Vector2(0.5f, 0.5000001f));
    EXPECT_TRUE(Same(rect->get_anchorMin(), VE::Vector2(0.5f, 0.5f)));

    DestroyObjectImmediate(element);
    // The script wrapper outlives the engine object, and using it afterwards raises instead of
    // returning old values.
    EXPECT_EQ(RaisedBy([&] { rect->get_pivot(); }), "System.NullReferenceException: ");
}

// Corners go from lower left to upper left, upper right and lower right. The local ones ignore
// position and scale, while the world ones include both.
TEST_F(ScriptCanvasTest, LocalAndWorldCornersRunAroundTheRectangle)
{
    Ref<VE::RectTransform> rect = ScriptRect(UI("element"));
    rect->set_sizeDelta(VE::Vector2(100, 50));
    rect->set_anchoredPosition(VE::Vector2(10, 20));
    rect->set_localScale(VE::Vector3(2, 2, 1));
    const VE::Vector3 sentinel(7, 8, 9);
    // One slot more than needed. The sentinel in the fifth shows that exactly four elements are
    // written.
    auto corners = objrt::Array<VE::Vector3>::New(5);
    (*corners)[4] = sentinel;

    rect->GetLocalCorners(corners);
    // A size of 100 x 50 around a centre pivot gives 50 to each side and 25 up and down.
    const VE::Vector3 local[4] = {{-50, -25, 0}, {-50, 25, 0}, {50, 25, 0}, {50, -25, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Same((*corners)[i], local[i])) << i;
    EXPECT_TRUE(Same((*corners)[4], sentinel));

    rect->GetWorldCorners(corners);
    // Each local corner is doubled by the scale and then moved by (10, 20). The first becomes 10 -
    // 100 = -90 and 20 - 50 = -30.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Same((*corners)[i], VE::Vector3(10 + 2 * local[i].x, 20 + 2 * local[i].y, 0))) << i;
    EXPECT_TRUE(Same((*corners)[4], sentinel));

    vanta::test::LogCapture log;
    // Three slots are too few. The call logs and returns without writing, so the first slot keeps
    // its sentinel; a null array is handled the same way.
    auto shortArray = objrt::Array<VE::Vector3>::New(3);
    (*shortArray)[0] = sentinel;
    rect->GetLocalCorners(shortArray);
    rect->GetWorldCorners(Ref<objrt::Array<VE::Vector3>>());
    EXPECT_TRUE(Same((*shortArray)[0], sentinel));
    EXPECT_NE(log.ConsoleText().find("Calling GetLocalCorners with an array that is null or has less than 4 elements."),
              std::string::npos);
    EXPECT_NE(log.ConsoleText().find("Calling GetWorldCorners with an array that is null or has less than 4 elements."),
              std::string::npos);
}

TEST_F(ScriptCanvasTest, DeactivatingOrDestroyingReappliesDrivenProperties)
{
    GameObject* gameObject = UI("driven");
    gameObject->Activate();
    // The id is read now because the transform no longer exists when the last calls are checked.
    const InstanceID id = gameObject->GetTransformComponent()->GetInstanceID();
    // Records which transform each call was about; a null one would be recorded as 0 and fail the
    // comparison with the id.
    auto handler = objrt::NewDelegate<VE::RectTransform::ReapplyDrivenProperties>(
        [](Ref<VE::RectTransform> driven) { g_Reapplied.push_back(driven ? driven->GetInstanceID() : 0); });
    VE::RectTransform::add_reapplyDrivenProperties(handler);

    gameObject->Deactivate(0);
    ASSERT_EQ(g_Reapplied.size(), 1u);
    EXPECT_EQ(g_Reapplied[0], id);
    // Destroying deactivates it and then removes it: each reapplies.
    gameObject->Activate();
    DestroyObjectImmediate(gameObject);
    // One call came from Deactivate and two from the destruction, which makes three in total.
    ASSERT_EQ(g_Reapplied.size(), 3u);
    for (InstanceID heard : g_Reapplied)
        EXPECT_EQ(heard, id);
    const size_t count = g_Reapplied.size();

    VE::RectTransform::remove_reapplyDrivenProperties(handler);
    // A new object goes through activation and destruction after the handler is removed, and the
    // list must not grow.
    GameObject* other = UI("other");
    other->Activate();
    DestroyObjectImmediate(other);
    EXPECT_EQ(g_Reapplied.size(), count);
}
// The five stored vectors of a rect transform, exactly.
struct Layout
{
    // Taken as a snapshot by value, so later changes to the rect transform do not reach it.
    VE::Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    static Layout Of(const Ref<VE::RectTransform>& rect)
    {
        return {rect->get_anchorMin(), rect->get_anchorMax(), rect->get_anchoredPosition(), rect->get_sizeDelta(),
                rect->get_pivot()};
    }
    bool operator==(const Layout& o) const
    {
        // Goes through Same and not the vectors' own ==, which would accept a layout that came
        // back slightly off.
        return Same(anchorMin, o.anchorMin) && Same(anchorMax, o.anchorMax) &&
               Same(anchoredPosition, o.anchoredPosition) && Same(sizeDelta, o.sizeDelta) && Same(pivot, o.pivot);
    }
};

// Each flip is its own inverse, so every kind is applied once, checked, and applied again to
// return to the start. The next kind relies on that restored state.
TEST_F(ScriptCanvasTest, FlippingALayoutTwiceRestoresIt)
{
    using Utility = VE::RectTransformUtility;
    GameObject* parentObject = UI("parent");
    Ref<VE::RectTransform> parent = ScriptRect(parentObject);
    Ref<VE::RectTransform> child = ScriptRect(UI("child", parentObject));
    const auto arrange = [](const Ref<VE::RectTransform>& rect, float seed) {
        // The anchors and pivots are sums of powers of two, so 1 - x and back again loses nothing
        // and exact comparison is possible.
        rect->set_anchorMin(VE::Vector2(0.125f * seed, 0.25f));
        rect->set_anchorMax(VE::Vector2(0.375f * seed, 0.5f));
        rect->set_anchoredPosition(VE::Vector2(12.5f * seed, -7));
        rect->set_sizeDelta(VE::Vector2(40, 30 * seed));
        rect->set_pivot(VE::Vector2(0.25f, 0.75f));
    };
    arrange(parent, 1);
    arrange(child, 2);
    const Layout parentBefore = Layout::Of(parent), childBefore = Layout::Of(child);

    // One flip on x: the pivot mirrors, the position changes sign, the anchors mirror.
    Utility::FlipLayoutOnAxis(parent, 0, false, true);
    Layout flipped = Layout::Of(parent);
    // The pivot's x goes from 0.25 to 1 - 0.25 = 0.75, while its y stays.
    EXPECT_TRUE(Same(flipped.pivot, VE::Vector2(0.75f, 0.75f)));
    EXPECT_TRUE(Same(flipped.anchoredPosition, VE::Vector2(-12.5f, -7)));
    // Mirroring swaps the roles of the two anchors: the new minimum is 1 - 0.375 = 0.625 and the
    // new maximum is 1 - 0.125 = 0.875.
    EXPECT_TRUE(Same(flipped.anchorMin, VE::Vector2(0.625f, 0.25f)));
    EXPECT_TRUE(Same(flipped.anchorMax, VE::Vector2(0.875f, 0.5f)));
    // The last argument makes the flip recursive, so the child's x turns from 25 to -25 as well.
    EXPECT_TRUE(Same(Layout::Of(child).anchoredPosition, VE::Vector2(-25, -7)));
    Utility::FlipLayoutOnAxis(parent, 0, false, true);
    EXPECT_TRUE(Layout::Of(parent) == parentBefore);
    EXPECT_TRUE(Layout::Of(child) == childBefore);

    // Keeping the positioning moves only the pivot of the rect itself; children still move.
    Utility::FlipLayoutOnAxis(parent, 1, true, true);
    flipped = Layout::Of(parent);
    // This time the axis is y, where the pivot goes from 0.75 to 0.25.
    EXPECT_TRUE(Same(flipped.pivot, VE::Vector2(0.25f, 0.25f)));
    EXPECT_TRUE(Same(flipped.anchoredPosition, parentBefore.anchoredPosition));
    // The child's y changes from -7 to 7, although the parent's own position was kept.
    EXPECT_TRUE(Same(Layout::Of(child).anchoredPosition, VE::Vector2(25, 7)));
    Utility::FlipLayoutOnAxis(parent, 1, true, true);
    EXPECT_TRUE(Layout::Of(parent) == parentBefore);
    EXPECT_TRUE(Layout::Of(child) == childBefore);

    // Swapping the axes twice restores too; once, x and y trade places.
    Utility::FlipLayoutAxes(parent, false, true);
    flipped = Layout::Of(parent);
    EXPECT_TRUE(Same(flipped.sizeDelta, VE::Vector2(30, 40)));
    EXPECT_TRUE(Same(flipped.anchorMin, VE::Vector2(0.25f, 0.125f)));
    // The swap reaches the child too: (25, -7) becomes (-7, 25).
    EXPECT_TRUE(Same(Layout::Of(child).anchoredPosition, VE::Vector2(-7, 25)));
    Utility::FlipLayoutAxes(parent, false, true);
    EXPECT_TRUE(Layout::Of(parent) == parentBefore);
    EXPECT_TRUE(Layout::Of(child) == childBefore);

    // Not recursive: the child stays.
    Utility::FlipLayoutOnAxis(parent, 0, false, false);
    EXPECT_TRUE(Layout::Of(child) == childBefore);
    Utility::FlipLayoutOnAxis(Ref<VE::RectTransform>(), 0, false, true); // none: nothing
    // There is no axis 2, and the index fails in the vector just as it does for
    // SetSizeWithCurrentAnchors.
    EXPECT_EQ(RaisedBy([&] { Utility::FlipLayoutOnAxis(parent, 2, false, false); }),
              "System.IndexOutOfRangeException: Invalid Vector2 index!");
}

TEST_F(ScriptCanvasTest, ScreenPointsReachTheRectangleWithoutACamera)
{
    using Utility = VE::RectTransformUtility;
    // Without a camera, screen points are taken as world positions. The ray starts 100 units in
    // front of the z = 0 plane and runs along z.
    const VE::Ray ray = Utility::ScreenPointToRay(Ref<VE::Camera>(), VE::Vector2(3, 4));
    EXPECT_TRUE(Same(ray.get_origin(), VE::Vector3(3, 4, -100)));
    EXPECT_TRUE(Same(ray.get_direction(), VE::Vector3(0, 0, 1)));

    GameObject* element = UI("element");
    Ref<VE::RectTransform> rect = ScriptRect(element);
    rect->set_sizeDelta(VE::Vector2(100, 50));
    rect->set_anchoredPosition(VE::Vector2(200, 100));
    element->Activate();
    // The rectangle covers x from 150 to 250 and y from 75 to 125. Its upper right corner still
    // counts as inside, and one unit further right does not.
    EXPECT_TRUE(Utility::RectangleContainsScreenPoint(rect, VE::Vector2(250, 125), Ref<VE::Camera>()));
    EXPECT_FALSE(Utility::RectangleContainsScreenPoint(rect, VE::Vector2(251, 125), Ref<VE::Camera>()));
    // With no rectangle there is nothing to limit the point, and the answer is true.
    EXPECT_TRUE(Utility::RectangleContainsScreenPoint(Ref<VE::RectTransform>(), VE::Vector2(0, 0), Ref<VE::Camera>()));

    // Starts with values the call would not produce, so a result that was never written would be
    // noticed.
    VE::Vector2 local(9, 9);
    ASSERT_TRUE(Utility::ScreenPointToLocalPointInRectangle(rect, VE::Vector2(230, 90), Ref<VE::Camera>(), local));
    // The point relative to the pivot: 230 - 200 = 30 and 90 - 100 = -10.
    EXPECT_TRUE(Same(local, VE::Vector2(30, -10)));
    // Behind the ray's origin the plane is not hit.
    rect->set_localPosition(VE::Vector3(200, 100, -200));
    // The rectangle is now at z = -200 while the ray starts at -100 and moves away from it. The
    // call returns false and sets the output to zero, so callers must not expect their old value
    // back.
    EXPECT_FALSE(Utility::ScreenPointToLocalPointInRectangle(rect, VE::Vector2(230, 90), Ref<VE::Camera>(), local));
    EXPECT_TRUE(Same(local, VE::Vector2(0, 0)));
    VE::Vector3 world;
    // The world-point form needs a rectangle and raises without one, unlike the containment test
    // above.
    EXPECT_EQ(RaisedBy([&] {
                  Utility::ScreenPointToWorldPointInRectangle(Ref<VE::RectTransform>(), VE::Vector2(0, 0),
                                                              Ref<VE::Camera>(), world);
              }),
              "System.NullReferenceException: Object reference not set to an instance of an object");

    // Without a canvas, snapping hands the input back.
    EXPECT_TRUE(Same(Utility::PixelAdjustPoint(VE::Vector2(0.3f, 0.7f), Ref<VE::Transform>(rect), Ref<VE::Canvas>()),
                     VE::Vector2(0.3f, 0.7f)));
    // The rectangle form does the same and returns the rectangle as it is.
    EXPECT_EQ(Utility::PixelAdjustRect(rect, Ref<VE::Canvas>()), rect->get_rect());
}
} // namespace
