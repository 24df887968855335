/*
 * Checks how a rect transform turns anchors, pivot, size delta and anchored position into a local
 * rectangle and position, and which messages and hooks it fires on the way. The fixture routes two
 * messages to one recording handler, and Make puts a listener beside each rect transform, so the
 * log shows who was told and in what order. The reapply counter and the sprite answers are
 * file-level variables that the hooks use and the tests read or set directly. Tests that check the
 * log or the counter clear them after building their objects, because building can add entries
 * too.
 */
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/serialize/ObjectCopy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace objects_test;

namespace
{
// Components of this class record the rect-transform messages their game object hears.
constexpr int kListenerClass = 33;

// One log shared by all the tests, returned by reference so that a test can clear it as well as
// read it.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

// Appends one "name:message" entry, such as "a1:OnRectTransformDimensionsChange". The cast is
// unchecked, so this may be registered only for component classes. A component without a game
// object is logged with an empty name.
void Record(Object* receiver, int messageID, MessageData&)
{
    GameObject* gameObject = static_cast<Component*>(receiver)->GetGameObjectPtr();
    Heard().push_back(std::string(gameObject ? gameObject->GetName() : "") + ":" +
                      GetMessageHandlerTable()->GetMessageName(messageID));
}

int g_Reapplied = 0;
void CountReapply(RectTransform&)
{
    ++g_Reapplied;
}

RectTransformSpriteInfo g_Sprite;
bool g_HasSpriteRenderer = false;
// Gives two separate answers: the return value says whether there is a sprite renderer,
// info.hasSprite whether it has a sprite. The info is filled in even when the result is false.
bool QuerySprite(GameObject&, RectTransformSpriteInfo& info)
{
    info = g_Sprite;
    return g_HasSpriteRenderer;
}

void ExpectRect(const Rectf& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

class RectTransformTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartObjectModel(); }
    void SetUp() override
    {
        RebuildMessageRegistry([] {
            RegisterMessageHandler(kListenerClass, kOnRectTransformDimensionsChange, &Record, 0);
            RegisterMessageHandler(kListenerClass, kOnRectTransformRemoved, &Record, 0);
        });
        // The log and the counters live outside the fixture object, so the new fixture made for
        // each test does not reset them.
        Heard().clear();
        g_Reapplied = 0;
        g_HasSpriteRenderer = false;
        SetReapplyDrivenPropertiesHook(&CountReapply);
        SetRectTransformSpriteQuery(&QuerySprite);
    }
    void TearDown() override
    {
        // Works from ids, looked up afresh, because destroying one hierarchy can remove objects
        // that come later in the list; null results are skipped. Objects that still have a parent
        // are left to the destruction of their root.
        for (InstanceID id : m_Made)
            if (auto* gameObject = static_cast<GameObject*>(Object::FindByInstanceID(id)))
                if (!gameObject->GetTransformComponent() || !gameObject->GetTransformComponent()->GetParent())
                    DestroyHierarchy(gameObject);
        // The hooks stay in place until the objects are gone, and are then removed so that no
        // later code calls into these functions.
        SetReapplyDrivenPropertiesHook(nullptr);
        SetRectTransformSpriteQuery(nullptr);
    }

    // A game object with a rect transform (and a listener) under the parent.
    RectTransform* Make(const char* name, Transform* parent = nullptr)
    {
        GameObject* gameObject = NewGameObject(name);
        auto* rect = static_cast<RectTransform*>(Object::Produce(kClassRectTransform, 0, kMemBaseObject, 0));
        rect->Reset();
        gameObject->AddComponentInternal(rect);
        gameObject->AddComponentInternal(RecordingComponent::Create(kListenerClass, name));
        // The listener is already attached here, so messages raised by the parenting can reach the
        // log.
        if (parent)
            rect->SetParent(parent);
        m_Made.push_back(gameObject->GetInstanceID());
        return rect;
    }

    // A rect transform stretched over its parent's rectangle.
    RectTransform* MakeStretched(const char* name, Transform* parent)
    {
        RectTransform* rect = Make(name, parent);
        // The size is the anchor span times the parent's size, plus the size delta. A span of 1
        // and a delta of 0 under a 100 x 50 parent give 100 x 50.
        rect->SetAnchorMin(Vector2f(0, 0));
        rect->SetAnchorMax(Vector2f(1, 1));
        rect->SetSizeDelta(Vector2f(0, 0));
        return rect;
    }

    std::vector<InstanceID> m_Made;
};
}

// With no parent rectangle the anchors have nothing to span, so they must not affect the result,
// not even in the third case, where the minimum lies above the maximum.
TEST_F(RectTransformTest, WithoutARectParentTheSizeIsTheSizeDeltaAndThePositionTheAnchoredPosition)
{
    struct Case
    {
        Vector2f anchorMin, anchorMax, anchored, size, pivot;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {3, 4}, {100, 50}, {0.5f, 0.5f}},
        {{0, 0}, {1, 1}, {-7, 2}, {30, 20}, {0, 1}},
        {{0.2f, 0.9f}, {0.1f, 0.3f}, {0, 0}, {10, 10}, {0.25f, 0.75f}},
    };
    for (const Case& c : cases)
    {
        RectTransform* rect = Make("r");
        rect->SetAnchorMin(c.anchorMin);
        rect->SetAnchorMax(c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetSizeDelta(c.size);
        rect->SetAnchoredPosition(c.anchored);
        // The rectangle is relative to the pivot, so its corner is minus size times pivot: size
        // 10, 10 with pivot 0.25, 0.75 gives -2.5, -7.5.
        ExpectRect(rect->GetRect(), -c.size.x * c.pivot.x, -c.size.y * c.pivot.y, c.size.x, c.size.y);
        EXPECT_FLOAT_EQ(rect->GetLocalPosition().x, c.anchored.x);
        EXPECT_FLOAT_EQ(rect->GetLocalPosition().y, c.anchored.y);
    }
}

TEST_F(RectTransformTest, StretchedChildFillsTheParentRectangle)
{
    RectTransform* parent = Make("p");
    parent->SetSizeDelta(Vector2f(100, 50));
    ExpectRect(parent->GetRect(), -50, -25, 100, 50);
    RectTransform* child = MakeStretched("c", parent);
    ExpectRect(child->GetRect(), -50, -25, 100, 50);
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(0, 0, 0));

    // Anchored to the right edge with an offset: the pivot sits at the offset from it.
    child->SetAnchorMin(Vector2f(1, 0));
    child->SetAnchorMax(Vector2f(1, 1));
    child->SetSizeDelta(Vector2f(20, 0));
    child->SetPivot(Vector2f(1, 0.5f));
    child->SetAnchoredPosition(Vector2f(-5, 0));
    // Both x anchors are 1, so the width is the delta alone, 20, while y still spans the parent's
    // 50. Pivot x 1 puts the left side at -20. The parent's right edge is at 50, and the offset of
    // -5 makes the position 45.
    ExpectRect(child->GetRect(), -20, -25, 20, 50);
    EXPECT_FLOAT_EQ(child->GetLocalPosition().x, 45.0f);
}

TEST_F(RectTransformTest, SettersIgnoreValuesWithinTheTolerance)
{
    struct Case
    {
        const char* name;
        float from, to;
        bool changes;
    };
    // Comparisons with NaN are false, so NaN never counts as being within a tolerance.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Floats near 100 lie about 0.0000076 apart, so 100.00001f really differs from 100.0f and the
    // first case does test the tolerance.
    const Case cases[] = {
        {"relative step below one millionth", 100.0f, 100.00001f, false},
        {"a tenth", 100.0f, 100.1f, true},
        {"absolute step below 0.00008", 0.0f, 0.00007f, false},
        {"absolute step above 0.00008", 0.0f, 0.0001f, true},
        {"NaN is always stored", 0.0f, nan, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RectTransform* rect = Make("r");
        rect->SetSizeDelta(Vector2f(c.from, 10));
        Heard().clear();
        rect->SetSizeDelta(Vector2f(c.to, 10));
        // NaN is unequal to itself, so a stored NaN has to be recognised with isnan.
        bool stored = std::isnan(c.to) ? std::isnan(rect->GetSizeDelta().x) : rect->GetSizeDelta().x == c.to;
        EXPECT_EQ(stored, c.changes);
        EXPECT_EQ(Heard().size(), c.changes ? 1u : 0u);
    }
}

// Children come before their parent and siblings keep their order. An object whose size stays the
// same is not told, and neither is the stretched child below it.
TEST_F(RectTransformTest, DimensionMessagesReachTheDeepestChangedObjectsFirst)
{
    RectTransform* root = Make("root");
    RectTransform* a = MakeStretched("a", root);
    MakeStretched("a1", a);
    RectTransform* b = Make("b", root); // fixed size, centred: unaffected by a centred resize
    MakeStretched("b1", b);
    RectTransform* c = MakeStretched("c", root);
    MakeStretched("c1", c);
    root->SetSizeDelta(Vector2f(200, 100));
    Heard().clear();

    root->SetSizeDelta(Vector2f(300, 100));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a1:OnRectTransformDimensionsChange",
                                                 "a:OnRectTransformDimensionsChange",
                                                 "c1:OnRectTransformDimensionsChange",
                                                 "c:OnRectTransformDimensionsChange",
                                                 "root:OnRectTransformDimensionsChange"}));
    // b keeps the 100 x 100 size it had from Make: its anchors coincide, so the parent's width
    // adds nothing.
    ExpectRect(b->GetRect(), -50, -50, 100, 100);
}

// The position and the anchored position are derived from each other in both directions. A
// position set from outside rewrites the anchored one; a parent's resize recomputes the position
// from the anchored one.
TEST_F(RectTransformTest, AScriptedMoveUpdatesTheAnchoredPositionButAMoveOfItsOwnDoesNot)
{
    RectTransform* parent = Make("p");
    parent->SetSizeDelta(Vector2f(200, 100));
    RectTransform* child = Make("c", parent);
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(0, 0));
    child->SetAnchoredPosition(Vector2f(10, 20));
    // The pivot sits 10, 20 from the parent's lower-left corner (-100, -50).
    EXPECT_FLOAT_EQ(child->GetLocalPosition().x, -90.0f);
    EXPECT_FLOAT_EQ(child->GetLocalPosition().y, -30.0f);

    child->SetLocalPosition(Vector3f(-85, -30, 7));
    // Measured from the parent's lower-left corner: -85 - (-100) = 15 and -30 - (-50) = 20. The z
    // value has no anchored counterpart and is simply kept.
    EXPECT_FLOAT_EQ(child->GetAnchoredPosition().x, 15.0f);
    EXPECT_FLOAT_EQ(child->GetAnchoredPosition().y, 20.0f);
    EXPECT_FLOAT_EQ(child->GetLocalPosition().z, 7.0f);

    // The parent's resize moves the child (mask 0x41): its anchored position stays.
    parent->SetSizeDelta(Vector2f(100, 100));
    EXPECT_FLOAT_EQ(child->GetAnchoredPosition().x, 15.0f);
    // The parent's left edge moved from -100 to -50, and -50 + 15 = -35.
    EXPECT_FLOAT_EQ(child->GetLocalPosition().x, -35.0f);
    EXPECT_FLOAT_EQ(child->GetLocalPosition().z, 7.0f);
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldRectangle)
{
    RectTransform* first = Make("first");
    first->SetSizeDelta(Vector2f(200, 100));
    RectTransform* second = Make("second");
    second->SetSizeDelta(Vector2f(50, 40));
    second->SetLocalPosition(Vector3f(30, -10, 0));
    second->SetLocalScale(Vector3f(2, 2, 1));
    RectTransform* child = MakeStretched("child", first);
    child->SetSizeDelta(Vector2f(-20, -10)); // 180 x 90, centred
    Vector3f worldBefore = child->GetPosition();

    ASSERT_TRUE(child->SetParent(second, true));
    // The new parent sits at 30, -10 with scale 2, so a world position of 0, 0 becomes -15, 5
    // locally. That conversion can round, hence the tolerances.
    EXPECT_NEAR(child->GetPosition().x, worldBefore.x, 1e-4f);
    EXPECT_NEAR(child->GetPosition().y, worldBefore.y, 1e-4f);
    // The size is kept in the child's own space (its scale compensates the parent's).
    Rectf rect = child->GetRect();
    EXPECT_NEAR(rect.width, 180.0f, 1e-3f);
    EXPECT_NEAR(rect.height, 90.0f, 1e-3f);
    EXPECT_NEAR(child->GetLossyScale().x, 1.0f, 1e-5f);

    // Without keeping the world placement the stored vectors stay and the rectangle follows the parent.
    RectTransform* other = MakeStretched("other", first);
    ASSERT_TRUE(other->SetParent(second, false));
    // The size delta is still 0, so the size is the new parent's own 50 x 40. Its scale of 2 does
    // not enter, since the rectangle is in local units.
    ExpectRect(other->GetRect(), -25, -20, 50, 40);
}

// Both deactivations reapply, but only the one with argument 2 sends the removed message. That
// goes from parent to child, the reverse of the dimension messages, and the reapply count still
// rises by just one.
TEST_F(RectTransformTest, DestroyingSendsRemovedToTheHierarchyAndEveryDeactivationReapplies)
{
    RectTransform* parent = Make("p");
    Make("c", parent);
    Heard().clear();
    g_Reapplied = 0;
    parent->Deactivate(1);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(g_Reapplied, 1);
    parent->Deactivate(2);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"p:OnRectTransformRemoved", "c:OnRectTransformRemoved"}));
    EXPECT_EQ(g_Reapplied, 2);
    // Loading derives the rectangle and reapplies too.
    parent->PostLoad(0);
    EXPECT_EQ(g_Reapplied, 3);
}

TEST_F(RectTransformTest, AddedFromCodeBesideASpriteRendererTakesTheSpritesSizeAndPivot)
{
    RectTransform* rect = Make("r");
    g_HasSpriteRenderer = true;
    g_Sprite.hasSprite = true;
    g_Sprite.size = Vector2f(4, 2);
    g_Sprite.boundsMin = Vector2f(-1, -1.5f);
    rect->ResetWithContext();
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(4, 2));
    // The pivot is the distance from the lower bound to the origin, divided by the size: 1 / 4 =
    // 0.25 and 1.5 / 2 = 0.75.
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.25f, 0.75f));

    g_Sprite.hasSprite = false;
    rect->ResetWithContext();
    // g_Sprite.size still holds 4, 2, so the result of 1, 1 shows that the size is not used when
    // there is no sprite.
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(1, 1));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.25f, 0.75f));

    g_HasSpriteRenderer = false;
    rect->SetSizeDelta(Vector2f(9, 9));
    rect->ResetWithContext();
    // Without a sprite renderer the size delta set just before is left alone.
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(9, 9));
}

TEST_F(RectTransformTest, StoredFormIsTheTransformThenTenFloats)
{
    RectTransform* rect = Make("r");
    rect->SetAnchorMin(Vector2f(0.1f, 0.2f));
    rect->SetAnchorMax(Vector2f(0.3f, 0.4f));
    rect->SetAnchoredPosition(Vector2f(5, -6));
    rect->SetSizeDelta(Vector2f(70, 80));
    rect->SetPivot(Vector2f(0, 1));
    DynamicArray<uint8_t> buffer(kMemTempAlloc);
    WriteObjectToMemory(*rect, buffer, 0);
    const float expected[10] = {0.1f, 0.2f, 0.3f, 0.4f, 5, -6, 70, 80, 0, 1};
    // Stops the test before the subtraction below could point ahead of the buffer's start.
    ASSERT_GE(buffer.Size(), sizeof(expected));
    // Only the last 40 bytes are compared, so the transform's own part may have any length. The
    // comparison is bitwise, which pins the order of the floats as well as their values.
    EXPECT_EQ(std::memcmp(buffer.begin() + buffer.Size() - sizeof(expected), expected, sizeof(expected)), 0);

    // Copied onto a fresh one on another game object: the same vectors, and the rectangle
    // derived on load. The copy leaves the hierarchy links out, as copying one object's
    // state onto another does; the stored form's would put the copy on "r"'s game object.
    RectTransform* copy = Make("copy");
    GameObject* own = copy->GetGameObjectPtr();
    DynamicArray<uint8_t> state(kMemTempAlloc);
    WriteObjectToMemory(*rect, state, kTransferCopyThroughMemory);
    // Reading must use the same flag as writing, because the flag decides which fields are in the
    // data.
    ReadObjectFromMemory(*copy, state, kTransferCopyThroughMemory);
    copy->PostLoad(0);
    EXPECT_EQ(copy->GetGameObjectPtr(), own);
    EXPECT_EQ(copy->GetAnchorMin(), Vector2f(0.1f, 0.2f));
    EXPECT_EQ(copy->GetSizeDelta(), Vector2f(70, 80));
    // Pivot 0, 1 with size 70 x 80 puts the corner at 0, -80.
    ExpectRect(copy->GetRect(), 0, -80, 70, 80);

    TypeTree tree;
    GenerateTypeTree(*rect, tree, 0);
    EXPECT_EQ(std::string(tree.m_Type.c_str()), "RectTransform");
    EXPECT_EQ(std::string(tree.m_Name.c_str()), "Base");
    std::vector<std::string> lastFive;
    for (const TypeTree& child : tree.m_Children)
        lastFive.push_back(std::string(child.m_Name.c_str()) + " " + child.m_Type.c_str());
    ASSERT_GE(lastFive.size(), 5u);
    // The list holds all the children up to here; the check above keeps end() - 5 within it.
    lastFive.erase(lastFive.begin(), lastFive.end() - 5);
    EXPECT_EQ(lastFive, (std::vector<std::string>{"m_AnchorMin Vector2f", "m_AnchorMax Vector2f",
                                                  "m_AnchoredPosition Vector2f", "m_SizeDelta Vector2f",
                                                  "m_Pivot Vector2f"}));
}
