/*
 * Tests drawing order, layer masks, hit testing and the change queue of the GUI layer with fake
 * elements and a fake camera. The fixture starts the object model once, then gives each test a
 * camera object with a GUILayer and hooks that return a camera the test can alter. Tests add
 * elements on game objects of their own, render so that the queue is applied, and compare the
 * recorded names or the element hit. TearDown destroys the objects and expects an empty registry,
 * so that no element reaches the next test.
 */
#include "runtime/player/GUILayer.h"

#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"

#include "runtime/core/files/PoolNodeAllocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One list serves the whole suite, so SetUp clears it, and a test that renders twice clears it in
// between.
std::vector<std::string>& Drawn()
{
    static std::vector<std::string> drawn;
    return drawn;
}

// An element with a fixed screen rectangle that records its draws. Its class id is
// GUITexture's, as a real element's would be.
class RectElement : public GUIElement
{
public:
    RectElement(MemoryLabel label, std::string name, GUIRect rect)
        : GUIElement(label, 0), m_Name(std::move(name)), m_Rect(rect)
    {
    }
    int GetClassID() const override { return 131; }
    void Render(const GUIRect&) override { Drawn().push_back(m_Name); }
    GUIRect GetScreenRect(const GUIRect&) override { return m_Rect; }

private:
    std::string m_Name;
    GUIRect m_Rect;
};

GUILayerCamera s_Camera;
bool s_HasCamera = true;
bool GetCamera(GameObject&, GUILayerCamera& out)
{
    // The camera is filled in even when false is returned, so a layer that ignored the result
    // would still draw and fail the test.
    out = s_Camera;
    return s_HasCamera;
}
void GetWindowSize(float& width, float& height)
{
    // The same size as the camera rectangle set in SetUp, so by default a point is scaled to
    // itself: x = 50 becomes 0.25 and then 50 again.
    width = 200;
    height = 100;
}

class GUILayerTest : public ::testing::Test
{
protected:
    // The built-in classes have to be registered first: SetUp produces the layer by class id and
    // uses the registry without a null test.
    static void SetUpTestSuite() { objects_test::StartObjectModel(&RegisterBuiltinClasses); }

    void SetUp() override
    {
        GUILayerHooks hooks;
        hooks.getCamera = &GetCamera;
        hooks.getWindowSize = &GetWindowSize;
        SetGUILayerHooks(&hooks);
        // A camera filling the 200 x 100 window, rendering every layer.
        s_Camera.cullingMask = 0xFFFFFFFFu;
        s_Camera.pixelRect = {0, 0, 200, 100};
        s_HasCamera = true;
        Drawn().clear();
        m_CameraObject = objects_test::NewGameObjectWithTransform("camera");
        m_Layer = static_cast<GUILayer*>(Object::Produce(GUILayer::kClassID, 0, kMemBaseObject, 0));
        ASSERT_NE(m_Layer, nullptr);
        m_Layer->Reset();
        m_CameraObject->AddComponentInternal(m_Layer);
        m_CameraObject->Activate();
        // Settles whatever is still queued, so that the emptiness check looks at the final set.
        GetGUIElementRegistry()->ApplyPendingChanges();
        ASSERT_TRUE(GetGUIElementRegistry()->GetIDs().empty());
    }

    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            DestroyObjectImmediate(gameObject);
        DestroyObjectImmediate(m_CameraObject);
        // Destroying the objects only queues removals; without this call the ids would still be in
        // the set.
        GetGUIElementRegistry()->ApplyPendingChanges();
        EXPECT_TRUE(GetGUIElementRegistry()->GetIDs().empty());
        SetGUILayerHooks(nullptr);
    }

    // Depth and layer belong to the game object, so each element gets its own. The element enters
    // the queue through activation and is seen by the layer after the next ApplyPendingChanges.
    RectElement* AddElement(const char* name, float depth, GUIRect rect = {0, 0, 200, 100}, int layer = 0,
                            bool active = true)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        gameObject->GetTransformComponent()->SetLocalPosition(Vector3f(0, 0, depth));
        gameObject->SetLayer(layer);
        // Object::Produce works by class id and cannot make this test class, so the object is
        // constructed in place. It needs its instance id before it is attached and activated,
        // since the registry stores ids.
        void* memory = AllocateForObject(sizeof(RectElement), kMemBaseObject, 16);
        auto* element = ::new (memory) RectElement(kMemBaseObject, name, rect);
        Object::AssignNewInstanceID(element);
        gameObject->AddComponentInternal(element);
        if (active)
            gameObject->Activate();
        m_Objects.push_back(gameObject);
        return element;
    }

    GameObject* m_CameraObject = nullptr;
    GUILayer* m_Layer = nullptr;
    std::vector<GameObject*> m_Objects;
};

TEST_F(GUILayerTest, ClassesAreRegisteredAsTheEngineHasThem)
{
    const Object::ClassRecord* layer = Object::ClassIDToRecord(92);
    const Object::ClassRecord* element = Object::ClassIDToRecord(133);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(std::string(layer->name), "GUILayer");
    EXPECT_FALSE(layer->isPlaceholder);
    EXPECT_FALSE(layer->isAbstract);
    EXPECT_TRUE(element->isAbstract);
    EXPECT_TRUE(Object::IsDerivedFrom(92, kClassBehaviour));
    EXPECT_TRUE(Object::IsDerivedFrom(131, 133));
    // Abstract, yet produced by class id it is a GUI element of its own that draws nothing.
    Object* plain = Object::Produce(133, 0, kMemBaseObject, 0);
    ASSERT_NE(dynamic_cast<GUIElement*>(plain), nullptr);
    EXPECT_EQ(plain->GetStoredClassID(), 133);
    // This element was never attached to a game object, so TearDown would not reach it.
    DestroyObjectNow(plain);
    EXPECT_TRUE(m_Layer->GetEnabled());
}

TEST_F(GUILayerTest, NothingRegisteredDrawsAndHitsNothing)
{
    m_Layer->Render();
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(m_Layer->HitTest(50, 50), nullptr);
}

// The registry's id set takes its tree nodes from the shared int-set node pool.
class GUIElementNodePoolTest : public GUILayerTest
{
};

TEST_F(GUIElementNodePoolTest, TheIdSetsNodesAreBlocksOfTheSharedIntSetPool)
{
    FixedBlockPool& pool = GetTreeNodePool20();
    EXPECT_EQ(pool.GetBubbleSize(), 32768);
    // The node type named here is internal to libstdc++, so this check compiles with that library
    // only.
    EXPECT_EQ(static_cast<size_t>(pool.GetBlockSize()), sizeof(std::_Rb_tree_node<int32_t>));
    // The pool is shared with other sets, so the test compares against a starting count: one node
    // per id makes two more blocks.
    const int before = pool.GetUsedBlockCount();
    AddElement("one", 1);
    AddElement("two", 2);
    GetGUIElementRegistry()->ApplyPendingChanges();
    ASSERT_EQ(GetGUIElementRegistry()->GetIDs().size(), 2u);
    EXPECT_EQ(pool.GetUsedBlockCount(), before + 2);
    for (GameObject* gameObject : m_Objects)
        DestroyObjectImmediate(gameObject);
    // The objects are already destroyed; left in the list, they would be destroyed again in
    // TearDown.
    m_Objects.clear();
    GetGUIElementRegistry()->ApplyPendingChanges();
    EXPECT_EQ(pool.GetUsedBlockCount(), before);
}

TEST_F(GUILayerTest, DrawsByDepthAndHitsTheTopmost)
{
    // Added in the order 3, 1, 2, so that drawing in order of insertion would fail.
    RectElement* deep = AddElement("three", 3);
    AddElement("one", 1);
    AddElement("two", 2);
    // Not yet applied: nothing can be hit before a render.
    EXPECT_EQ(m_Layer->HitTest(50, 50), nullptr);
    m_Layer->Render();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(m_Layer->HitTest(50, 50), deep);

    // Viewport points of exactly 1 or below 0 hit nothing.
    EXPECT_EQ(m_Layer->HitTest(200, 50), nullptr);
    EXPECT_EQ(m_Layer->HitTest(-0.5f, 50), nullptr);
    // Without a camera: nothing drawn, nothing hit.
    s_HasCamera = false;
    Drawn().clear();
    m_Layer->Render();
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(m_Layer->HitTest(50, 50), nullptr);
}

TEST_F(GUILayerTest, TiesGoToTheLowerIdAndEdgesMiss)
{
    RectElement* first = AddElement("first", 5, {10, 10, 50, 50});
    RectElement* second = AddElement("second", 5, {10, 10, 50, 50});
    ASSERT_LT(second->GetInstanceID(), first->GetInstanceID()); // run-time ids count down
    m_Layer->Render();
    EXPECT_EQ(m_Layer->HitTest(30, 30), second);
    // The right and top edges are outside; the left and bottom ones inside.
    EXPECT_EQ(m_Layer->HitTest(60, 30), nullptr);
    EXPECT_EQ(m_Layer->HitTest(30, 60), nullptr);
    EXPECT_EQ(m_Layer->HitTest(10, 10), second);

    // The point is scaled from the camera's viewport to the window: a camera on the
    // right half sees x = 150 as viewport 0.5, window x 100.
    s_Camera.pixelRect = {100, 0, 100, 100};
    // (115 - 100) / 100 is 0.15, and 0.15 of the window's 200 is 30.
    EXPECT_EQ(m_Layer->HitTest(115, 30), second); // window (30, 30)
    EXPECT_EQ(m_Layer->HitTest(150, 30), nullptr); // window (100, 30)
}

TEST_F(GUILayerTest, LayersFollowTheCullingMaskAndLayerTwoIsNeverHit)
{
    AddElement("ignored", 9, {0, 0, 200, 100}, 2);
    RectElement* culled = AddElement("culled", 8, {0, 0, 200, 100}, 5);
    RectElement* plain = AddElement("plain", 1, {0, 0, 200, 100}, 0);
    // Clears the bit of layer 5: "culled" is neither drawn nor hit, while "ignored" is drawn last
    // for its depth 9 but passed over by the hit test.
    s_Camera.cullingMask = ~(1u << 5);
    m_Layer->Render();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"plain", "ignored"}));
    EXPECT_EQ(m_Layer->HitTest(50, 50), plain);
    s_Camera.cullingMask = 0xFFFFFFFFu;
    // No new render is needed, because masking never removed the element from the registry.
    EXPECT_EQ(m_Layer->HitTest(50, 50), culled);
}

TEST_F(GUILayerTest, TheQueueKeepsTheLastChangeOfEachElement)
{
    RectElement* toggled = AddElement("toggled", 1);
    toggled->SetEnabled(false); // enabled and disabled before the next render: absent
    RectElement* back = AddElement("back", 2);
    m_Layer->Render();
    EXPECT_EQ(Drawn(), std::vector<std::string>{"back"});
    back->SetEnabled(false);
    back->SetEnabled(true); // disabled and enabled again: present
    toggled->SetEnabled(true);
    Drawn().clear();
    m_Layer->Render();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"toggled", "back"}));
    // An inactive game object's element is not registered; destroying one removes it.
    AddElement("inactive", 3, {0, 0, 200, 100}, 0, false);
    DestroyObjectImmediate(back->GetGameObjectPtr());
    // Index 1 is the object of "back", added second; it was just destroyed and must not be
    // destroyed again in TearDown.
    m_Objects.erase(m_Objects.begin() + 1);
    Drawn().clear();
    m_Layer->Render();
    EXPECT_EQ(Drawn(), std::vector<std::string>{"toggled"});
}

TEST_F(GUILayerTest, ElementHitTestUsesItsScreenRectangle)
{
    RectElement* element = AddElement("rect", 0, {1, 2, 3, 4});
    const GUIRect camera = {0, 0, 10, 10};
    struct Case
    {
        float x, y;
        bool hit;
    };
    // The rectangle spans x from 1 to 4 and y from 2 to 6, so 3.9 and 5.9 are inside while 4 and 6
    // lie on the excluded edges.
    const Case cases[] = {{1, 2, true}, {3.9f, 5.9f, true}, {4, 3, false}, {2, 6, false},
                          {0.9f, 3, false}, {NAN, 3, false}, {2, NAN, false}};
    for (const Case& c : cases)
        EXPECT_EQ(element->HitTest(c.x, c.y, camera), c.hit) << c.x << ", " << c.y;
}
}
