/*
 * Checks the transform hierarchy through its public calls: re-parenting, change masks, world
 * values, the matrix cache, scale kinds, load repair and path lookup. Listener components put
 * under one registered class feed a shared delivery record, and most notification tests build a
 * small hierarchy, clear that record, make one change and compare the exact sequence received. The
 * fixture rebuilds the message registry and empties the record before a test, then destroys the
 * surviving roots after it. Numeric tests compare within a tolerance, or bit for bit where a
 * shortcut has to give the same result as the full calculation.
 */
#include "runtime/objects/Transform.h"

#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"

#include <gtest/gtest.h>

#include <bit>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace objects_test;

namespace
{
// Components of this (registered) class answer the four transform messages.
constexpr int kListenerClass = 33;

// One message as a listener received it. Tests compare whole vectors of these, so object, message,
// mask and order are checked together.
struct Delivery
{
    std::string object;
    std::string message;
    int mask; // the change mask of "OnTransformChanged", else -1

    // Lets EXPECT_EQ compare vectors of deliveries element by element.
    friend bool operator==(const Delivery& a, const Delivery& b)
    {
        return a.object == b.object && a.message == b.message && a.mask == b.mask;
    }
    // Used by gtest when a comparison fails. The mask prints in hexadecimal to match the literals
    // in the tests; a message without a mask (-1) shows as ffffffff.
    friend std::ostream& operator<<(std::ostream& out, const Delivery& d)
    {
        return out << d.object << ":" << d.message << ":" << std::hex << d.mask;
    }
};

// The record is a function-local static because the handlers are plain functions without access to
// the fixture. It outlives a single test, so SetUp clears it, and tests clear it again after
// building their objects to drop whatever construction sent.
std::vector<Delivery>& Deliveries()
{
    static std::vector<Delivery> s_Deliveries;
    return s_Deliveries;
}

// The handler behind the listener class. It copies the game object's name and the message name
// into strings, so a delivery stays readable after the receiver is destroyed. The integer is read
// only when the message carries one; otherwise the mask is recorded as -1.
void Record(Object* receiver, int messageID, MessageData& data)
{
    GameObject* gameObject = static_cast<Component*>(receiver)->GetGameObjectPtr();
    Deliveries().push_back({gameObject ? gameObject->GetName() : "", GetMessageHandlerTable()->GetMessageName(messageID),
                            data.type == kMessageParameterInt ? data.GetInt() : -1});
}

// Filters the record by message name and keeps the order of arrival, so the result can still prove
// a traversal order.
std::vector<Delivery> DeliveriesOf(const char* message)
{
    std::vector<Delivery> out;
    for (const Delivery& d : Deliveries())
        if (d.message == message)
            out.push_back(d);
    return out;
}

// Names of the receivers of one message in order of arrival; an object that hears it twice is
// listed twice.
std::vector<std::string> ObjectsOf(const char* message)
{
    std::vector<std::string> out;
    for (const Delivery& d : DeliveriesOf(message))
        out.push_back(d.object);
    return out;
}

// Converts to radians before building the quaternion, so 180 becomes pi. The result is not
// normalised here, which matters when it is compared exactly with a stored rotation.
Quaternionf EulerDegrees(float x, float y, float z)
{
    const float k = kPI / 180.0f;
    return QuaternionFromEulerRadians(Vector3f(x * k, y * k, z * k));
}

void ExpectVectorNear(const Vector3f& a, const Vector3f& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The same rotation (q and −q are one rotation).
void ExpectRotationNear(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    // A negative dot product means the two quaternions lie on opposite sides, so b is negated
    // before the components are compared. Without this, equal rotations such as (0, 0, 0, 1) and
    // (0, 0, 0, -1) would fail.
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], sign * b[i], tolerance) << i;
}

// Compares the 16 elements by index; a tolerance of 0 demands numerically equal elements.
void ExpectMatrixNear(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << i;
}

// Owns the objects of a test through their instance IDs. The object model is started once for the
// suite, while the registry and the delivery record are set up again for each test.
class TransformTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartObjectModel(); }
    void SetUp() override
    {
        // Rebuilt for each test because a test may install its own handlers, as the one with
        // self-destroying listeners does. Rebuilding here keeps those from reaching the next test.
        RebuildMessageRegistry([] {
            RegisterMessageHandler(kListenerClass, kOnTransformChanged, &Record, 0);
            RegisterMessageHandler(kListenerClass, kOnBeforeTransformParentChanged, &Record, 0);
            RegisterMessageHandler(kListenerClass, kOnTransformParentChanged, &Record, 0);
            RegisterMessageHandler(kListenerClass, kOnTransformChildrenChanged, &Record, 0);
        });
        Deliveries().clear();
    }
    // Works from IDs because a test may already have destroyed some objects; the lookup then gives
    // null and the entry is skipped. Objects with a parent are skipped too, since they go with
    // their root. A test that leaves a parent link without a matching child entry therefore has to
    // clear the link itself.
    void TearDown() override
    {
        // Whatever is still alive and a root goes with its whole hierarchy.
        for (InstanceID id : m_Made)
            if (auto* gameObject = static_cast<GameObject*>(Object::FindByInstanceID(id)))
                if (!gameObject->GetTransformComponent() || !gameObject->GetTransformComponent()->GetParent())
                    DestroyHierarchy(gameObject);
    }

    // A game object with a transform under the parent; with a listener component when asked.
    Transform* Make(const char* name, Transform* parent = nullptr, bool listener = true)
    {
        // The listener is added after the object has been placed under its parent. Objects made
        // with listener set to false send nothing to the record, which suits tests that look only
        // at values.
        GameObject* gameObject = NewGameObjectWithTransform(name, parent ? parent->GetGameObjectPtr() : nullptr);
        if (listener)
            gameObject->AddComponentInternal(RecordingComponent::Create(kListenerClass, name));
        m_Made.push_back(gameObject->GetInstanceID());
        return gameObject->GetTransformComponent();
    }

    std::vector<InstanceID> m_Made;
};
}

TEST_F(TransformTest, ReparentingUnderItselfOrADescendantIsRefused)
{
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    Transform* c = Make("c", b);
    a->SetLocalPosition(Vector3f(1, 2, 3));
    b->SetLocalRotation(EulerDegrees(0, 30, 0));
    Deliveries().clear();

    struct Case
    {
        Transform* moved;
        Transform* target;
    };
    // Pairs in the chain a, b, c that would close a loop: a transform under itself, under its
    // child and under its grandchild. Each is tried with and without keeping the world pose,
    // because the refusal has to come before either path changes a link or a local value.
    const Case cases[] = {{a, a}, {a, b}, {a, c}, {b, c}, {b, b}};
    for (const Case& k : cases)
    {
        for (bool keepWorld : {false, true})
            EXPECT_FALSE(k.moved->SetParent(k.target, keepWorld));
    }
    // A refused call must be invisible: no message goes out, not even the one announcing a coming
    // parent change, and links, child counts and local values stay as they were.
    EXPECT_TRUE(Deliveries().empty());
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(c->GetParent(), b);
    ASSERT_EQ(a->GetChildrenCount(), 1);
    ASSERT_EQ(b->GetChildrenCount(), 1);
    EXPECT_EQ(c->GetChildrenCount(), 0);
    EXPECT_EQ(a->GetLocalPosition(), Vector3f(1, 2, 3));
    // SetLocalRotation stores the normalised rotation, so the expected value goes through the same
    // normalisation before the exact comparison.
    EXPECT_EQ(b->GetLocalRotation(), NormalizeOrIdentity(EulerDegrees(0, 30, 0)));
    EXPECT_TRUE(c->IsChildOf(*a));
    EXPECT_FALSE(a->IsChildOf(*c));
    EXPECT_EQ(&c->GetRoot(), a);
    // Depth counts the parents above a transform: 0 for a, 1 for b, 2 for c.
    EXPECT_EQ(c->GetHierarchyDepth(), 2);
}

TEST_F(TransformTest, ReparentingToTheSameParentMovesToTheEndAndSendsEverything)
{
    Transform* parent = Make("p");
    Transform* x = Make("x", parent);
    Transform* y = Make("y", parent);
    Transform* z = Make("z", parent);
    Deliveries().clear();

    // The current parent is a valid target. x leaves the list and is appended again, which turns
    // x, y, z into y, z, x.
    ASSERT_TRUE(x->SetParent(parent, false));
    ASSERT_EQ(parent->GetChildrenCount(), 3);
    EXPECT_EQ(parent->GetChild(0), y);
    EXPECT_EQ(parent->GetChild(1), z);
    EXPECT_EQ(parent->GetChild(2), x);
    // 0x2B is parent 0x20 plus position 0x1, rotation 0x2 and scale 0x8, since the local values
    // now count against a newly set parent. p hears the children message twice, once as the old
    // parent and once as the new one.
    const std::vector<Delivery> expected = {{"x", "OnBeforeTransformParentChanged", -1},
                                            {"x", "OnTransformChanged", 0x2B},
                                            {"x", "OnTransformParentChanged", -1},
                                            {"p", "OnTransformChildrenChanged", -1},
                                            {"p", "OnTransformChildrenChanged", -1}};
    EXPECT_EQ(Deliveries(), expected);

    // A root "re-parented" to null also notifies.
    Deliveries().clear();
    // No parent changes here, yet the call succeeds and the whole subtree is told, in child order.
    // x comes last because the move above put it at the end.
    ASSERT_TRUE(parent->SetParent(nullptr, true));
    EXPECT_EQ(ObjectsOf("OnTransformParentChanged"), (std::vector<std::string>{"p", "y", "z", "x"}));
}

TEST_F(TransformTest, ParentChangeMessagesRunPreOrderOverTheMovedSubtree)
{
    Transform* oldParent = Make("old");
    Transform* newParent = Make("new");
    Transform* a = Make("a", oldParent);
    Transform* b = Make("b", a);
    Make("c", b);
    Make("d", a);
    Deliveries().clear();

    ASSERT_TRUE(a->SetParent(newParent, true));
    // Depth first, parent before child: b's child c is reached before b's sibling d.
    const std::vector<std::string> preOrder = {"a", "b", "c", "d"};
    EXPECT_EQ(ObjectsOf("OnBeforeTransformParentChanged"), preOrder);
    EXPECT_EQ(ObjectsOf("OnTransformParentChanged"), preOrder);
    // The old parent is told before the new one, and the moved subtree does not get this message.
    EXPECT_EQ(ObjectsOf("OnTransformChildrenChanged"), (std::vector<std::string>{"old", "new"}));

    // Every "before" comes ahead of every "after"; descendants hear the parent bit from an ancestor.
    size_t lastBefore = 0, firstAfter = Deliveries().size();
    for (size_t i = 0; i < Deliveries().size(); ++i)
    {
        if (Deliveries()[i].message == "OnBeforeTransformParentChanged")
            lastBefore = i;
        if (Deliveries()[i].message == "OnTransformParentChanged" && firstAfter == Deliveries().size())
            firstAfter = i;
    }
    EXPECT_LT(lastBefore, firstAfter);
    // With the world pose kept, a hears only the parent bit 0x20. Its descendants hear 0x121: the
    // same 0x20, the position bit 0x1, and 0x100 because they had no change of their own.
    const std::vector<Delivery> masks = {{"a", "OnTransformChanged", 0x20},
                                         {"b", "OnTransformChanged", 0x121},
                                         {"c", "OnTransformChanged", 0x121},
                                         {"d", "OnTransformChanged", 0x121}};
    EXPECT_EQ(DeliveriesOf("OnTransformChanged"), masks);
    EXPECT_EQ(oldParent->GetChildrenCount(), 0);
    EXPECT_EQ(newParent->GetChild(0), a);

    // Without keeping the world pose the mask announces parent, position, rotation and scale.
    Deliveries().clear();
    // b moves from under a to become its sibling. The first change message is b's own, so it
    // carries no ancestor bit: 0x20 + 0x8 + 0x2 + 0x1 = 0x2B.
    ASSERT_TRUE(b->SetParent(newParent, false));
    EXPECT_EQ(DeliveriesOf("OnTransformChanged")[0], (Delivery{"b", "OnTransformChanged", 0x2B}));
}

TEST_F(TransformTest, KeepingTheWorldPoseUnderARotatedScaledParent)
{
    Transform* parent = Make("parent", nullptr, false);
    // Rotation together with unequal scale axes makes this the hard case: the child's world scale
    // can gain shear that a local scale cannot cancel. That is why only position and rotation are
    // compared after the first move.
    parent->SetLocalTRS(Vector3f(1, 2, 3), EulerDegrees(30, 45, 60), Vector3f(2, 3, 0.5f));
    Transform* child = Make("child", nullptr, false);
    child->SetLocalTRS(Vector3f(4, -1, 2), EulerDegrees(10, 20, 30), Vector3f(1.5f, 1.5f, 1.5f));

    Vector3f position = child->GetPosition();
    Quaternionf rotation = child->GetRotation();
    ASSERT_TRUE(child->SetParent(parent, true));
    EXPECT_EQ(child->GetParent(), parent);
    ExpectVectorNear(child->GetPosition(), position, 1e-5f);
    ExpectRotationNear(child->GetRotation(), rotation, 1e-5f);
    // Read while still under the parent, because for a root the local scale is the world scale;
    // after the move to the root below it must reappear as the local scale.
    Vector3f lossy = child->GetLossyScale();

    // Back to the root: world pose kept, the local scale is the former lossy scale.
    position = child->GetPosition();
    rotation = child->GetRotation();
    ASSERT_TRUE(child->SetParent(nullptr, true));
    ExpectVectorNear(child->GetPosition(), position, 1e-5f);
    ExpectRotationNear(child->GetRotation(), rotation, 1e-5f);
    ExpectVectorNear(child->GetLocalScale(), lossy, 1e-5f);

    // Without keepWorld the local values stay.
    Vector3f localPosition = child->GetLocalPosition();
    Quaternionf localRotation = child->GetLocalRotation();
    Vector3f localScale = child->GetLocalScale();
    ASSERT_TRUE(child->SetParent(parent, false));
    // Exact comparison, since with keepWorld false the local values are left untouched rather than
    // recalculated.
    EXPECT_EQ(child->GetLocalPosition(), localPosition);
    EXPECT_EQ(child->GetLocalRotation(), localRotation);
    EXPECT_EQ(child->GetLocalScale(), localScale);

    // Under a parent with a zero scale axis the world scale cannot be kept: zeros.
    Transform* flat = Make("flat", nullptr, false);
    flat->SetLocalScale(Vector3f(1, 0, 1));
    // The result is zero on all three axes, although only the parent's y scale is zero.
    ASSERT_TRUE(child->SetParent(flat, true));
    EXPECT_EQ(child->GetLocalScale(), Vector3f(0, 0, 0));
}

// The world position walks the parents through their rotations; an unrotated parent
// takes a shorter way that must give the same bits as the rotation itself, infinities
// (whose products with zero are NaN) and negative zeros included.
TEST_F(TransformTest, WorldPositionsUnderUnrotatedParentsKeepTheRotationsBits)
{
    const float inf = std::numeric_limits<float>::infinity();
    // An ordinary point, one with an infinite x and a negative zero, and one with two negative
    // zeros. A shortcut that skips multiplying by zero would lose the NaN that infinity times zero
    // produces, or change the sign of a zero.
    const Vector3f locals[] = {Vector3f(1.5f, -2.25f, 3.0f), Vector3f(inf, 1.0f, -0.0f), Vector3f(-0.0f, -0.0f, 7.0f)};
    for (const Vector3f& local : locals)
    {
        Transform* top = Make("top", nullptr, false);
        top->SetLocalTRS(Vector3f(0.5f, 0.25f, -1.0f), EulerDegrees(0, 30, 0), Vector3f(1, 1, 1));
        Transform* middle = Make("middle", top, false);
        // The unrotated link sits between a rotated parent and the child, so the short and the
        // full way are mixed in one walk. Its x position is -0.0 because adding -0.0 preserves a
        // negative zero, while adding +0.0 turns it positive.
        middle->SetLocalTRS(Vector3f(-0.0f, 2.0f, 0.0f), Quaternionf::identity(), Vector3f(2, 1, 0.5f));
        Transform* child = Make("child", middle, false);
        child->SetLocalTRS(local, Quaternionf::identity(), Vector3f(1, 1, 1));
        // The reference walk takes the full way at each ancestor: scale, rotate, then add the
        // position. The child's own rotation and scale play no part in its position.
        Vector3f expected = local;
        for (Transform* a = middle; a; a = a->GetParent())
            expected = RotateVectorByQuat(a->GetLocalRotation(), Scale(a->GetLocalScale(), expected)) + a->GetLocalPosition();
        const Vector3f got = child->GetPosition();
        // Bits are compared because a float comparison would fail for equal NaNs and would accept
        // +0.0 for -0.0.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(expected[i])) << i;
    }
}

// The lossy scale is the diagonal of the world scale-and-shear matrix, bit for bit:
// under unrotated chains (answered from the scales alone) as under rotated ones, with
// zeros of either sign, underflow, overflow, infinities, NaNs and deep chains.
TEST_F(TransformTest, LossyScaleIsTheScaleAndShearDiagonalBitForBit)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Quaternionf id = Quaternionf::identity();
    // Equal to the identity when compared as floats but different in its bits. The next one, with
    // w at -1, also turns nothing yet does not compare equal to the identity.
    const Quaternionf negativeZeros(-0.0f, -0.0f, -0.0f, 1.0f);
    const Quaternionf flipped(0.0f, 0.0f, 0.0f, -1.0f);
    const Quaternionf turned = EulerDegrees(0, 30, 0);
    struct Level
    {
        Quaternionf rotation;
        Vector3f scale;
    };
    // Each row is one chain from the root down. The 1e-30 row multiplies to 1e-60, which
    // underflows to zero in a float, and the 1e30 row to 1e60, which overflows to infinity. The
    // last row puts a turned, non-uniform level under a non-uniform parent, so the scales alone no
    // longer give the answer.
    const std::vector<std::vector<Level>> chains = {
        {{id, Vector3f(1.5f, -2.0f, 0.25f)}},
        {{id, Vector3f(2, 3, 4)}, {id, Vector3f(0.5f, -1.0f, 3.0f)}, {id, Vector3f(-1.0f, 0.1f, 7.0f)}},
        {{id, Vector3f(1, 0, 1)}, {id, Vector3f(-2, 3, 1)}},
        {{id, Vector3f(-1, 1, 1)}, {id, Vector3f(-0.0f, 0.0f, -0.0f)}},
        {{id, Vector3f(1e-30f, 1, 1)}, {id, Vector3f(1e-30f, -1e-30f, 1)}},
        {{id, Vector3f(1e30f, 1, 1)}, {id, Vector3f(1e30f, -1e30f, 1)}},
        {{id, Vector3f(inf, 1, 1)}, {id, Vector3f(1, 2, 3)}},
        {{id, Vector3f(1, 2, 3)}, {id, Vector3f(nan, 1, -inf)}},
        {{negativeZeros, Vector3f(2, 3, 4)}, {id, Vector3f(-1, 5, 0.5f)}},
        {{flipped, Vector3f(2, 3, 4)}, {id, Vector3f(-1, 5, 0.5f)}},
        {{id, Vector3f(2, 3, 4)}, {turned, Vector3f(1, 2, 1)}, {id, Vector3f(3, 1, 2)}},
    };
    // Takes the lossy scale and the full matrix from the same transform and compares the diagonal
    // by bits. The index names the failing chain.
    auto expectDiagonal = [](Transform* t, size_t index) {
        const Vector3f got = t->GetLossyScale();
        const Matrix3x3f m = t->GetWorldScaleAndShear();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(m.Get(i, i))) << index << " " << i;
    };
    for (size_t c = 0; c < chains.size(); ++c)
    {
        Transform* parent = nullptr;
        // Checked after each level is added, so the shorter chains are covered as well. The
        // chain's last transform becomes the parent of the next one.
        for (const Level& level : chains[c])
        {
            parent = Make("level", parent, false);
            parent->SetLocalTRS(Vector3f(0, 0, 0), level.rotation, level.scale);
            expectDiagonal(parent, c);
        }
    }
    // Deeper than the unrotated walk keeps.
    Transform* deep = nullptr;
    // Checking at each of the 40 depths crosses the point where the walk changes its method,
    // wherever that lies. The y factors alternate between 1.5 and -0.75, so the sign of the
    // product keeps changing. Failures are labelled from 11 upwards, after the 11 chains above.
    for (int i = 0; i < 40; ++i)
    {
        deep = Make("deep", deep, false);
        deep->SetLocalScale(Vector3f(1.25f, i % 2 ? -0.75f : 1.5f, 1.0f + i * 0.01f));
        expectDiagonal(deep, chains.size() + i);
    }
}

TEST_F(TransformTest, ChangeMasksSeenByListeners)
{
    Transform* parent = Make("p");
    Transform* child = Make("c", parent);
    Matrix4x4f m;
    // Fills the cache and clears the changed flag, so that the first step can show both of them
    // flip. The loop below does the same again after each step.
    child->GetLocalToWorldMatrix(m);
    child->SetHasChanged(false);
    ASSERT_TRUE(child->IsCacheValid());

    struct Step
    {
        const char* name;
        void (*change)(Transform* parent, Transform* child);
        int parentMask; // -1: the parent hears nothing
        int childMask;
    };
    // The steps run in order on the same two objects and set new values each time. A child without
    // a change of its own gets the parent's mask plus position 0x1 and ancestor 0x100: rotating
    // the parent sends 0x2 to it and 0x103 to the child. SetLocalScale announces all three value
    // bits, 0xB. Loading from code adds 0x40, giving 0x4B.
    const Step steps[] = {
        {"parent rotates", [](Transform* p, Transform*) { p->SetLocalRotation(EulerDegrees(0, 0, 10)); }, 0x2, 0x103},
        {"parent moves", [](Transform* p, Transform*) { p->SetLocalPosition(Vector3f(1, 0, 0)); }, 0x1, 0x101},
        {"parent scales", [](Transform* p, Transform*) { p->SetLocalScale(Vector3f(2, 2, 2)); }, 0xB, 0x10B},
        {"child has its own pending change",
         [](Transform* p, Transform* c) {
             // Leaves the position bit 0x1 pending on the child. The parent's rotation then
             // reaches it as 0x2 | 0x1 = 0x3 without 0x100, since the change no longer comes from
             // an ancestor alone.
             c->SetLocalPositionDeferred(Vector3f(0, 5, 0));
             p->SetLocalRotation(EulerDegrees(0, 0, 20));
         },
         0x2, 0x3},
        {"flush of deferred changes",
         [](Transform* p, Transform* c) {
             c->SetLocalScaleDeferred(Vector3f(3, 3, 3));
             c->SetLocalPositionDeferred(c->GetLocalPosition() + Vector3f(0.000001f, 0, 0)); // below tolerance
             // The flush starts at the parent, which has nothing pending and hears nothing, and
             // still finds the child below it. The child reports 0x8 rather than 0x9 because the
             // tiny position step was not recorded.
             p->FlushDeferredChanges();
         },
         -1, 0x8},
        {"post-load from code", [](Transform*, Transform* c) { c->PostLoad(4); }, -1, 0x4B},
        {"animation bit passes through", [](Transform* p, Transform*) { p->NotifyChanged(0x10); }, 0x10, 0x111},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        Deliveries().clear();
        step.change(parent, child);
        std::vector<Delivery> expected;
        if (step.parentMask >= 0)
            expected.push_back({"p", "OnTransformChanged", step.parentMask});
        expected.push_back({"c", "OnTransformChanged", step.childMask});
        // Comparing the whole record also proves that nothing else was sent and that the parent
        // was told first.
        EXPECT_EQ(Deliveries(), expected);
        // Checked for each step, including those the parent makes: a change above has to drop the
        // child's cached matrix, or world queries would return the old placement.
        EXPECT_FALSE(child->IsCacheValid());
        EXPECT_TRUE(child->GetHasChanged());
        child->GetLocalToWorldMatrix(m);
        child->SetHasChanged(false);
    }

    // Deferred setters neither notify nor invalidate until the flush.
    Deliveries().clear();
    child->SetLocalRotationDeferred(EulerDegrees(5, 0, 0));
    EXPECT_TRUE(Deliveries().empty());
    // Until the flush the cached matrix is still marked valid, so it does not yet reflect the new
    // rotation.
    EXPECT_TRUE(child->IsCacheValid());
    EXPECT_EQ(child->GetPendingChanges(), kTransformChangedRotation);
    child->FlushDeferredChanges();
    EXPECT_EQ(Deliveries(), (std::vector<Delivery>{{"c", "OnTransformChanged", 0x2}}));
    // The flush has to clear the pending bits, otherwise the next notification would announce the
    // rotation again.
    EXPECT_EQ(child->GetPendingChanges(), 0);

    // Without a listener nothing is sent, but the flags still change.
    Transform* quiet = Make("quiet", nullptr, false);
    // The interest byte decides whether the message is sent. It is 0 without a listener and became
    // 8 when Make added one.
    EXPECT_EQ(quiet->GetChangeMessageInterest(), 0);
    EXPECT_EQ(child->GetChangeMessageInterest(), 8);
    Deliveries().clear();
    quiet->SetLocalPosition(Vector3f(1, 1, 1));
    EXPECT_TRUE(Deliveries().empty());
    EXPECT_TRUE(quiet->GetHasChanged());
}

namespace
{
// The deactivation callback captures nothing, so it takes its transforms from here and leaves its
// outcome here. The result starts as true, so a callback that does not run fails the test too.
Transform* g_Mover = nullptr;
Transform* g_Target = nullptr;
bool g_Result = true;
}

TEST_F(TransformTest, HierarchyChangesAreRefusedDuringActivationAndDestruction)
{
    LogCapture log;
    Transform* busy = Make("busy");
    Transform* mover = Make("mover");
    auto* watcher = RecordingComponent::Create(kListenerClass, "watcher");
    // Tries to move another object under busy while busy is in the middle of deactivating.
    watcher->onDeactivate = [](RecordingComponent&, int) { g_Result = g_Mover->SetParent(g_Target, true); };
    busy->GetGameObject().AddComponentInternal(watcher);
    busy->GetGameObject().Activate();
    // Set after the activation and before the deactivation, the only point where the callback
    // reads them.
    g_Mover = mover;
    g_Target = busy;
    busy->GetGameObject().Deactivate(0);
    EXPECT_FALSE(g_Result);
    const LoggedMessage* refused = log.Find("Cannot change GameObject hierarchy while activating or deactivating the parent.");
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->mode, kLogError);
    // The logged context is the transform that was to be moved, not the parent that refused it.
    EXPECT_EQ(refused->context, mover);
    EXPECT_EQ(mover->GetParent(), nullptr);
    EXPECT_EQ(busy->GetChildrenCount(), 0);

    // A game object being destroyed neither moves nor takes children; nothing is logged.
    log.Clear();
    Transform* doomed = Make("doomed");
    Transform* kid = Make("kid", doomed);
    // Starts the destruction without finishing it, so the object can still be used as mover and as
    // target in the calls below.
    doomed->GetGameObject().BeginDestruction();
    Deliveries().clear();
    EXPECT_FALSE(mover->SetParent(doomed, false));
    EXPECT_FALSE(doomed->SetParent(mover, false));
    EXPECT_TRUE(kid->SetParent(nullptr, false)); // the child itself is not being destroyed
    EXPECT_TRUE(log.All().empty());
    EXPECT_EQ(mover->GetParent(), nullptr);
    EXPECT_EQ(doomed->GetChildrenCount(), 0);
}

TEST_F(TransformTest, CachedLocalToWorldMatrix)
{
    // A chain of 40 with every cache invalid.
    std::vector<Transform*> chain;
    Transform* parent = nullptr;
    for (int i = 0; i < 40; ++i)
    {
        Transform* t = Make(("n" + std::to_string(i)).c_str(), parent, false);
        // Levels 3, 10, 17, 24, 31 and 38 have a uniform scale of 1.02 and the rest none, so the
        // whole chain must classify as uniform.
        t->SetLocalTRS(Vector3f(0.1f * i, 0.5f, -0.2f), EulerDegrees(3.0f * i, 5.0f, 1.0f),
                       i % 7 == 3 ? Vector3f(1.02f, 1.02f, 1.02f) : Vector3f(1, 1, 1));
        chain.push_back(t);
        parent = t;
    }
    // The reference multiplies the local matrices from the root down, without using the cache.
    Matrix4x4f expected = Matrix4x4f::Identity();
    for (Transform* t : chain)
    {
        Matrix4x4f local;
        local.SetTRS(t->GetLocalPosition(), t->GetLocalRotation(), t->GetLocalScale());
        expected = expected * local;
    }
    Matrix4x4f m;
    ScaleKind kind = chain.back()->GetLocalToWorldMatrix(m);
    ExpectMatrixNear(m, expected, 1e-4f);
    EXPECT_EQ(kind, kScaleUniform);
    // The query at level 39 stacks 31 invalid levels, 39 down to 9, and hands level 8 to the
    // iterative walk, which caches only that one. Levels 0 to 7 contribute to the result but stay
    // invalid.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(chain[i]->IsCacheValid(), i >= 8) << i; // 31 stacked, one computed by the iterative walk
    ExpectVectorNear(m.GetPosition(), chain.back()->GetPosition(), 1e-4f);

    // Moving the root invalidates everything; one query fills the chain again.
    chain[0]->SetLocalPosition(Vector3f(10, 0, 0));
    for (Transform* t : chain)
        EXPECT_FALSE(t->IsCacheValid());
    chain.back()->GetLocalToWorldMatrix(m);
    ExpectVectorNear(m.GetPosition(), chain.back()->GetPosition(), 1e-4f);
    chain[3]->GetLocalToWorldMatrix(m); // an ancestor left invalid: computed from the root
    ExpectVectorNear(m.GetPosition(), chain[3]->GetPosition(), 1e-5f);

    // The world-to-local matrix inverts it.
    Matrix4x4f worldToLocal = chain[20]->GetWorldToLocalMatrix();
    chain[20]->GetLocalToWorldMatrix(m);
    ExpectMatrixNear(worldToLocal * m, Matrix4x4f::Identity(), 1e-4f);
}

TEST_F(TransformTest, ScaleKindsOfChains)
{
    struct ScaleCase
    {
        Vector3f scale;
        int kind;
    };
    // A deviation of 0.00005 still counts as no scale. An odd number of negative axes is mirrored,
    // 2 + 4 = 6, while two negatives cancel and leave 2. All zeros are equal and so uniform, and a
    // NaN falls into non-uniform.
    const ScaleCase local[] = {{{1, 1, 1.00005f}, 0}, {{-1, -1, -1}, 6}, {{1, -1, 1}, 6}, {{-1, -1, 1}, 2},
                               {{0, 0, 0}, 1},        {{2, 2, 2}, 1},    {{1, 2, 3}, 2},
                               {{std::numeric_limits<float>::quiet_NaN(), 1, 1}, 2}};
    Transform* t = Make("t", nullptr, false);
    for (const ScaleCase& c : local)
    {
        t->SetLocalScale(c.scale);
        EXPECT_EQ(t->GetLocalScaleKind(), c.kind) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }

    struct ChainCase
    {
        const char* name;
        Vector3f parentScale, childScale;
        int childKind;
    };
    // The kinds of both levels are combined and then tidied. Two mirrored levels, 6 and 6, give 2
    // because an even number of mirrorings cancels out. Uniform with non-uniform would be 1 | 2 =
    // 3, but the uniform bit is dropped, leaving 2.
    const ChainCase chains[] = {
        {"two mirrors cancel", {-1, 1, 1}, {1, -1, 1}, 2}, {"one mirror", {-1, 1, 1}, {1, 1, 1}, 6},
        {"uniform", {2, 2, 2}, {1, 1, 1}, 1},             {"uniform and non-uniform", {2, 2, 2}, {1, 3, 1}, 2},
        {"none", {1, 1, 1}, {1, 1, 1}, 0},
    };
    for (const ChainCase& c : chains)
    {
        SCOPED_TRACE(c.name);
        Transform* parent = Make("parent", nullptr, false);
        Transform* child = Make("child", parent, false);
        parent->SetLocalScale(c.parentScale);
        child->SetLocalScale(c.childScale);
        Matrix4x4f m;
        // The matrix query, the position walk and the split form each work out the kind on their
        // own route, and all three have to agree.
        EXPECT_EQ(child->GetLocalToWorldMatrix(m), c.childKind);
        EXPECT_EQ(child->GetCachedScaleKind(), c.childKind);
        Vector3f position;
        Quaternionf rotation;
        EXPECT_EQ(child->GetPositionRotationAndScaleKind(position, rotation), c.childKind);

        Matrix4x4f split, scaleMatrix;
        float uniform = 0.0f;
        EXPECT_EQ(child->GetLocalToWorldSplitScale(split, scaleMatrix, uniform), c.childKind);
        // A non-uniform chain keeps its scale in the separate matrix and reports a factor of 1;
        // multiplying the two matrices gives the full one. Otherwise the scale stays in the main
        // matrix, the factor is the product of the levels, such as 2 * 1 = 2, and the scale matrix
        // is the identity.
        if (c.childKind & kScaleNonUniform)
        {
            EXPECT_EQ(uniform, 1.0f);
            ExpectMatrixNear(split * scaleMatrix, m, 1e-6f);
        }
        else
        {
            EXPECT_EQ(uniform, c.parentScale.x * c.childScale.x);
            ExpectMatrixNear(split, m, 1e-6f);
            ExpectMatrixNear(scaleMatrix, Matrix4x4f::Identity(), 0.0f);
        }
        Matrix4x4f worldScale;
        child->GetWorldScaleMatrix(worldScale);
        if (c.childKind == 0)
            ExpectMatrixNear(worldScale, Matrix4x4f::Identity(), 0.0f);
    }
}

TEST_F(TransformTest, SpaceConversionsAndSetters)
{
    // Roots: world equals local; rotations are normalised unless asked not to be.
    Transform* root = Make("root", nullptr, false);
    root->SetLocalPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(root->GetPosition(), Vector3f(1, 2, 3));
    // A zero quaternion cannot be normalised and becomes the identity. (0, 0, 2, 0) becomes (0, 0,
    // 1, 0), except through the unnormalised setter, which keeps the 2.
    root->SetRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(root->GetLocalRotation(), Quaternionf::identity());
    root->SetRotation(Quaternionf(0, 0, 2, 0));
    EXPECT_EQ(root->GetLocalRotation(), Quaternionf(0, 0, 1, 0));
    root->SetRotationUnnormalized(Quaternionf(0, 0, 2, 0));
    EXPECT_EQ(root->GetLocalRotation(), Quaternionf(0, 0, 2, 0));

    // Euler angles read back wrapped into 0..360.
    root->SetLocalEulerAngles(Vector3f(0, -90, 0));
    ExpectVectorNear(root->GetLocalEulerAngles(), Vector3f(0, 270, 0), 1e-3f);
    root->SetLocalEulerAngles(Vector3f(10, 20, 30));
    ExpectVectorNear(root->GetLocalEulerAngles(), Vector3f(10, 20, 30), 1e-3f);

    // Inverse points: a zero scale axis gives 0; a scale within 0.0001 of 1 is not divided by.
    Transform* flat = Make("flat", nullptr, false);
    flat->SetLocalScale(Vector3f(0, 2, 2));
    Transform* inFlat = Make("inFlat", flat, false);
    // The parent's scale is (0, 2, 2), so the point gives 0, 4 / 2 = 2 and 6 / 2 = 3. The zero
    // axis yields 0 instead of an infinity.
    Vector3f p = inFlat->InverseTransformPoint(Vector3f(5, 4, 6));
    EXPECT_EQ(p, Vector3f(0, 2, 3));
    Transform* nearOne = Make("nearOne", nullptr, false);
    nearOne->SetLocalScale(Vector3f(1.00005f, 1.00005f, 1.00005f));
    EXPECT_EQ(nearOne->InverseTransformPoint(Vector3f(1, 2, 3)), Vector3f(1, 2, 3));

    // Nested conversions invert each other; world setters land where asked.
    Transform* parent = Make("parent", nullptr, false);
    // The parent's scale is uniform and the non-uniform one sits on the child, so no shear arises
    // and the conversions can be inverted closely.
    parent->SetLocalTRS(Vector3f(3, 0, -2), EulerDegrees(20, 70, -40), Vector3f(2, 2, 2));
    Transform* child = Make("child", parent, false);
    child->SetLocalTRS(Vector3f(1, 1, 1), EulerDegrees(5, 5, 5), Vector3f(1, 3, 1));
    Vector3f point(0.5f, -2.0f, 4.0f);
    ExpectVectorNear(child->InverseTransformPoint(child->TransformPoint(point)), point, 1e-5f);
    Vector3f direction = child->TransformDirection(Vector3f(0, 0, 2));
    // Directions are rotated but not scaled: the length stays 2 in spite of the scales on both
    // levels.
    EXPECT_NEAR(Magnitude(direction), 2.0f, 1e-5f);
    ExpectVectorNear(child->InverseTransformDirection(direction), Vector3f(0, 0, 2), 1e-5f);
    child->SetPosition(Vector3f(7, 8, 9));
    ExpectVectorNear(child->GetPosition(), Vector3f(7, 8, 9), 1e-5f);
    Quaternionf target = EulerDegrees(45, 10, 0);
    child->SetRotation(target);
    ExpectRotationNear(child->GetRotation(), target, 1e-5f);
    child->MoveLocalPointTo(Vector3f(1, 0, 0), Vector3f(0, 0, 0));
    ExpectVectorNear(child->TransformPoint(Vector3f(1, 0, 0)), Vector3f(0, 0, 0), 1e-5f);

    // Rotation about a world axis; a (nearly) zero axis changes and sends nothing.
    Transform* spinner = Make("spinner", parent);
    Quaternionf before = spinner->GetLocalRotation();
    Deliveries().clear();
    spinner->RotateAroundWorldAxis(Vector3f(0, 0, 0), 1.0f);
    spinner->RotateAroundWorldAxis(Vector3f(0.003f, 0, 0), 1.0f); // squared length 0.000009
    EXPECT_EQ(spinner->GetLocalRotation(), before);
    EXPECT_TRUE(Deliveries().empty());
    Quaternionf world = spinner->GetRotation();
    spinner->RotateAroundWorldAxis(Vector3f(0, 1, 0), kPI / 2.0f);
    // A quarter turn about y as a quaternion, built from half the angle. It is multiplied from the
    // left because the axis is given in world space, so the turn applies after the existing world
    // rotation.
    Quaternionf turn(0, std::sin(kPI / 4.0f), 0, std::cos(kPI / 4.0f));
    ExpectRotationNear(spinner->GetRotation(), turn * world, 1e-5f);
    EXPECT_EQ(Deliveries(), (std::vector<Delivery>{{"spinner", "OnTransformChanged", 0x2}}));
}

TEST_F(TransformTest, ConsistencyCheckRepairsLoadedHierarchies)
{
    LogCapture log;
    Transform* parent = Make("parent", nullptr, false);
    Transform* real = Make("real", parent, false);
    Transform* other = Make("other", nullptr, false);
    Transform* stranger = Make("stranger", other, false);
    Transform* lost = Make("lost", nullptr, false);

    // A missing object, a child of another parent and a doubled child.
    auto& children = parent->GetChildrenInternal();
    // The links are edited directly, bypassing SetParent, to imitate loaded data whose two sides
    // disagree. The ID stands for an object that cannot be found.
    children.PushBack(LazyObjectRef<Transform>::FromInstanceID(-2000000000));
    children.PushBack(LazyObjectRef<Transform>(stranger));
    children.PushBack(LazyObjectRef<Transform>(real));
    // With the entry from Make, real is now listed three times. The check removes both extra links
    // but logs them once, hence three messages in total.
    children.PushBack(LazyObjectRef<Transform>(real));
    // Only the components that are not finite become 0, so the y value of 1 survives and the
    // position ends as (0, 1, 0).
    parent->SetLocalPositionRaw(Vector3f(std::numeric_limits<float>::quiet_NaN(), 1, std::numeric_limits<float>::infinity()));
    parent->SetLocalRotationRaw(Quaternionf(0, 0, 0, 0));
    parent->CheckConsistency();

    ASSERT_EQ(parent->GetChildrenCount(), 1);
    EXPECT_EQ(parent->GetChild(0), real);
    // The foreign child is dropped from this list only; its real parent keeps it.
    EXPECT_EQ(other->GetChild(0), stranger);
    EXPECT_EQ(log.All().size(), 3u);
    const LoggedMessage* missing = log.Find("CheckConsistency: Transform child can't be loaded");
    const LoggedMessage* foreign = log.Find("CheckConsistency: Transform child has another parent");
    const LoggedMessage* doubled = log.Find(
        "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent");
    ASSERT_TRUE(missing && foreign && doubled);
    // A child that cannot be loaded has no object to point at, so the message names the parent.
    // The other two name the child concerned.
    EXPECT_EQ(missing->context, parent);
    EXPECT_EQ(foreign->context, stranger);
    EXPECT_EQ(doubled->context, real);
    EXPECT_EQ(missing->mode, kLogError);
    EXPECT_EQ(parent->GetLocalPosition(), Vector3f(0, 1, 0));
    EXPECT_EQ(parent->GetLocalRotation(), Quaternionf::identity());

    // A transform missing from its parent's list is added back, without a message.
    lost->GetParentRef().Set(parent);
    log.Clear();
    // The length is 5, so normalising gives (0, 0.6, 0, 0.8). The one-sided parent link is
    // repaired by appending the transform after real.
    lost->SetLocalRotationRaw(Quaternionf(0, 3, 0, 4));
    lost->CheckConsistency();
    EXPECT_EQ(parent->GetChildrenCount(), 2);
    EXPECT_EQ(parent->GetChild(1), lost);
    EXPECT_TRUE(log.All().empty());
    EXPECT_EQ(lost->GetLocalRotation(), Quaternionf(0, 0.6f, 0, 0.8f));
}

TEST_F(TransformTest, FindByPath)
{
    Transform* root = Make("R", nullptr, false);
    Transform* firstA = Make("a", root, false);
    // Two siblings share the name, and only the second has a child b. The path a/b succeeds only
    // if the search goes on to the second after the first has no match.
    Transform* secondA = Make("a", root, false);
    Transform* b = Make("b", secondA, false);
    Transform* x = Make("x", root, false);
    Transform* dots = Make("..a", root, false);
    Transform* cam = Make("Cam", root, false);
    Transform* idle = Make("Idle", nullptr, false);
    // Idle is left out on purpose, so that the scene lookup below can show that inactive objects
    // are not found.
    for (Transform* t : {firstA, secondA, b, x, dots, cam, root})
        t->GetGameObject().Activate();

    struct Case
    {
        Transform* from;
        const char* path;
        Transform* expected;
    };
    // An empty path returns the starting transform, and a trailing slash returns the first match.
    // A name that merely begins with two dots is an ordinary name, and case matters. In a//R/x the
    // rest after the first slash starts with another slash, so the search begins again at the
    // scene roots.
    const Case cases[] = {
        {root, "", root},     {root, "a/b", b},       {root, "a/", firstA},  {root, "../x", nullptr},
        {firstA, "../x", x},  {b, "..", secondA},     {b, "../..", root},    {root, "..", nullptr},
        {root, "..a", dots},  {root, "A", nullptr},   {root, "a/c", nullptr}, {b, "/R/x", x},
        {root, "a//R/x", x},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->Find(c.path), c.expected) << c.path;

    struct PathCase
    {
        const char* path;
        Transform* expected;
    };
    // Without a leading slash the first name may lie anywhere in the scene, so Cam is found below
    // R; with one it must be a root, so /Cam fails. Camera does not match the shorter Cam, and
    // Idle exists but is not active yet.
    const PathCase paths[] = {
        {"R", root},    {"/R", root},        {"R/a/b", b},       {"Cam", cam},   {"/Cam", nullptr},
        {"R/Cam", cam}, {"Camera", nullptr}, {"Idle", nullptr},  {"", nullptr},  {"/", nullptr},
    };
    for (const PathCase& c : paths)
        EXPECT_EQ(FindGameObjectByPath(c.path), c.expected) << c.path;

    // The object found must be active in the hierarchy.
    b->GetGameObject().Deactivate(0);
    EXPECT_EQ(FindGameObjectByPath("R/a/b"), nullptr);
    idle->GetGameObject().Activate();
    EXPECT_EQ(FindGameObjectByPath("Idle"), idle);
}

TEST_F(TransformTest, SiblingOrderAndRemovalFromTheParent)
{
    Transform* parent = Make("p");
    Transform* x = Make("x", parent);
    Transform* y = Make("y", parent);
    Transform* z = Make("z", parent);
    Deliveries().clear();

    x->SetAsFirstSibling(); // already first
    EXPECT_TRUE(Deliveries().empty());
    z->SetAsFirstSibling();
    EXPECT_EQ(parent->GetChild(0), z);
    EXPECT_EQ(parent->GetChild(1), x);
    EXPECT_EQ(parent->GetChild(2), y);
    // Only the moved transform hears anything: the sibling-order bit 0x80 and the parent message.
    // There is no advance notice and the parent's children message is not sent.
    EXPECT_EQ(Deliveries(), (std::vector<Delivery>{{"z", "OnTransformChanged", 0x80}, {"z", "OnTransformParentChanged", -1}}));

    // Removal with messages keeps the parent link; the silent mode sends nothing.
    Deliveries().clear();
    y->RemoveFromParent(1);
    EXPECT_EQ(parent->GetChildrenCount(), 2);
    // y is gone from the child list but still names p as its parent. Teardown destroys roots only,
    // so the link has to be cleared at the end of the test.
    EXPECT_EQ(y->GetParent(), parent);
    const std::vector<Delivery> expected = {{"y", "OnBeforeTransformParentChanged", -1},
                                            {"y", "OnTransformChanged", 0x20},
                                            {"y", "OnTransformParentChanged", -1},
                                            {"p", "OnTransformChildrenChanged", -1}};
    EXPECT_EQ(Deliveries(), expected);
    Deliveries().clear();
    z->RemoveFromParent(0);
    EXPECT_TRUE(Deliveries().empty());
    EXPECT_EQ(parent->GetChildrenCount(), 1);
    EXPECT_EQ(parent->GetChild(0), x);

    // Detached for the clean-up.
    y->GetParentRef().Set(nullptr);
    z->GetParentRef().Set(nullptr);
}

namespace
{
// The game object whose listeners destroy it (with its hierarchy) on this message.
GameObject* g_DestroyOnMessage = nullptr;
// With -1 set, no delivered message triggers a destruction.
int g_DestroyMessageID = -1;

// Records first and destroys second, because the name comes from the game object that is about to
// go.
void RecordAndDestroy(Object* receiver, int messageID, MessageData& data)
{
    Record(receiver, messageID, data);
    GameObject* gameObject = static_cast<Component*>(receiver)->GetGameObjectPtr();
    if (messageID == g_DestroyMessageID && gameObject && gameObject == g_DestroyOnMessage)
    {
        // Cleared before the destruction, so messages sent while the hierarchy goes down cannot
        // trigger it again. The test also reads the null as proof that this branch ran.
        g_DestroyOnMessage = nullptr;
        DestroyHierarchy(gameObject);
    }
}
}

// A listener that destroys its own game object from a parent-change message: the
// remaining listeners of that object, the moved subtree and the notification of the
// parents must not touch it afterwards.
TEST_F(TransformTest, ListenersMayDestroyTheirOwnGameObject)
{
    // Replaces the fixture's handlers. The change message has no handler here, so only the three
    // messages that can trigger the destruction are recorded.
    RebuildMessageRegistry([] {
        RegisterMessageHandler(kListenerClass, kOnBeforeTransformParentChanged, &RecordAndDestroy, 0);
        RegisterMessageHandler(kListenerClass, kOnTransformParentChanged, &RecordAndDestroy, 0);
        RegisterMessageHandler(kListenerClass, kOnTransformChildrenChanged, &RecordAndDestroy, 0);
    });
    struct Case
    {
        const ComponentMessage* message;
        bool destroyMoved; // the moved object, else its new parent
    };
    // The object to destroy has to be one that receives the message: the moved one hears the two
    // parent messages, while its new parent hears that its children changed.
    const Case cases[] = {
        {&kOnBeforeTransformParentChanged, true},
        {&kOnTransformParentChanged, true},
        {&kOnTransformChildrenChanged, false},
    };
    for (const Case& c : cases)
    {
        const std::string name = GetMessageHandlerTable()->GetMessageName(c.message->messageID);
        Transform* oldParent = Make("old");
        Transform* newParent = Make("new");
        Transform* moved = Make("moved", oldParent);
        Make("grandchild", moved);
        // A second listener on each object would be called after the first destroyed it.
        for (Transform* t : {newParent, moved})
            t->GetGameObjectPtr()->AddComponentInternal(RecordingComponent::Create(kListenerClass, "second"));
        // The IDs are taken before the move, since the pointers may refer to destroyed objects
        // afterwards.
        const InstanceID movedID = moved->GetGameObjectPtr()->GetInstanceID();
        const InstanceID newParentID = newParent->GetGameObjectPtr()->GetInstanceID();
        g_DestroyOnMessage = c.destroyMoved ? moved->GetGameObjectPtr() : newParent->GetGameObjectPtr();
        g_DestroyMessageID = c.message->messageID;
        Deliveries().clear();

        // The result is not checked; what counts is that the call returns although one of its
        // objects was destroyed on the way.
        moved->SetParent(newParent, true);

        EXPECT_EQ(g_DestroyOnMessage, nullptr) << name;
        const InstanceID gone = c.destroyMoved ? movedID : newParentID;
        EXPECT_EQ(Object::FindByInstanceID(gone), nullptr) << name;
        // Objects destroyed during a message walk are kept until the walk ends. A count of 0 shows
        // that none is still waiting once the call has returned.
        EXPECT_EQ(GetDeferredDeletionCount(), 0u) << name << ": freed once the walk is over";
        const std::string destroyed = c.destroyMoved ? "moved" : "new";
        int after = 0;
        bool seen = false;
        // The flag is updated after the count, so the delivery that triggered the destruction is
        // not counted itself. Anything the same object receives later is, including a call to its
        // second listener.
        for (const Delivery& d : Deliveries())
        {
            if (seen && d.object == destroyed)
                ++after;
            seen = seen || (d.object == destroyed && d.message == name);
        }
        EXPECT_EQ(after, 0) << name << ": nothing reaches a destroyed object";
        if (c.destroyMoved) {
            EXPECT_EQ(oldParent->GetChildrenCount(), 0) << name;
        }
        // Reset even if the message did not arrive, so a failed case cannot leave a stale pointer
        // for the next one.
        g_DestroyOnMessage = nullptr;
    }
    g_DestroyMessageID = -1;
}
