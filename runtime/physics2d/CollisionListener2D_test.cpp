// The contact records between steps, fed the library's fixture events directly: one
// record per collider pair whatever the fixture pairs, a touch and a parting within one
// step, rebuilds that keep contacts, a collider on its rigid body's game object
// addressed once, and a real step that lands a box.
#include "runtime/physics2d/CollisionListener2D.h"

#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Physics2DTestSupport.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/player/PlayerLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using physics2d_test::Physics2DFixture;

namespace
{
using Lines = std::vector<std::string>;
// The delivery hook is a plain function pointer with no context argument, so the recorders have to
// write to a global.
Lines g_Delivered;

// "receiver:message other", the other being the collider the argument shows.
void Record(Component& receiver, const ComponentMessage& message, MessageData& data)
{
    Collider2D* other = nullptr;
    if (data.type == kMessageParameterCollision2D)
    {
        // A collision message carries the whole record, and flipped tells which side is listening:
        // when Comb is side A and receives, flipped is true and the other collider is colliderB. A
        // trigger message carries the other collider itself.
        const ContactRecord2D* record = CollisionListener2D::FromMessage(data.GetPointer<void>());
        other = record->flipped ? record->colliderB : record->colliderA;
    }
    else
        other = data.GetPointer<Collider2D>();
    g_Delivered.push_back(std::string(receiver.GetGameObject().GetName()) + ":" + message.name + " " +
                          other->GetGameObject().GetName());
}

// Routes the listener's messages into g_Delivered and owns the objects the tests create. Most
// tests feed BeginContact and EndContact by hand, so they control exactly which fixture pairs
// touch between two reports.
class CollisionListener2DTest : public Physics2DFixture
{
protected:
    void SetUp() override
    {
        Physics2DFixture::SetUp();
        g_Delivered.clear();
        Listener().SetDelivery(&Record);
    }
    void TearDown() override
    {
        // Goes back to the default broadcast before the objects are destroyed, so nothing sent
        // from here on reaches the recorder.
        Listener().SetDelivery(nullptr);
        for (GameObject* gameObject : m_Objects)
            objects_test::DestroyHierarchy(gameObject);
        m_Objects.clear();
        Physics2DFixture::TearDown();
    }
    static CollisionListener2D& Listener() { return *GetPhysics2DContactListener(); }

    // Builds an object with a collider and, if asked, a rigid body on the same game object.
    // Activation comes last, when all components are in place, and the object is listed for
    // TearDown to destroy.
    template <class T>
    T* Attach(const char* name, const Vector3f& position, bool withBody)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        gameObject->GetTransformComponent()->SetPosition(position);
        auto* collider = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        collider->Reset();
        gameObject->AddComponentInternal(collider);
        if (withBody)
        {
            auto* body = static_cast<Rigidbody2D*>(
                Object::Produce(Rigidbody2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            body->Reset();
            // Without gravity the body does not fall by itself; the tests that run real steps turn
            // it back on.
            body->m_GravityScale = 0.0f;
            gameObject->AddComponentInternal(body);
        }
        gameObject->Activate();
        m_Objects.push_back(gameObject);
        return collider;
    }
    // Three separate unit squares side by side: one fixture each.
    PolygonCollider2D* Comb()
    {
        auto* comb = Attach<PolygonCollider2D>("Comb", Vector3f(0, 0, 0), false);
        Polygon2D& polygon = comb->GetPolygon();
        polygon.SetPathCount(3);
        for (int i = 0; i < 3; ++i)
        {
            // The squares start at x = 0, 2 and 4 and are one unit wide, so a gap of one unit
            // separates neighbours.
            const float x = 2.0f * static_cast<float>(i);
            const Vector2f square[] = {{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
            polygon.SetPath(i, square, 4);
        }
        // The paths were changed on the polygon directly, so the fixtures have to be rebuilt
        // before a test picks them by index.
        comb->Recreate(false, nullptr);
        return comb;
    }
    // Passing a null contact works because BeginContact and EndContact ignore that argument. The
    // second collider always takes part with its first fixture, so b needs at least one.
    static void Begin(Collider2D* a, int fixture, Collider2D* b)
    {
        Listener().BeginContact(nullptr, a->GetFixtures()[static_cast<uint32_t>(fixture)], b->GetFixtures()[0]);
    }
    static void End(Collider2D* a, int fixture, Collider2D* b)
    {
        Listener().EndContact(nullptr, a->GetFixtures()[static_cast<uint32_t>(fixture)], b->GetFixtures()[0]);
    }
    // Clears the log first, so the result holds only the messages of this one report.
    static Lines Report()
    {
        g_Delivered.clear();
        Listener().ReportContacts();
        return g_Delivered;
    }

    std::vector<GameObject*> m_Objects;
};

// Walks one record through its life: the touch count rises to 3, falls to 1 with the contact still
// held, then reaches 0.
TEST_F(CollisionListener2DTest, ThreeFixturePairsMakeOneEnterAndOneExit)
{
    PolygonCollider2D* comb = Comb();
    ASSERT_EQ(comb->GetFixtures().Size(), 3u);
    auto* bar = Attach<BoxCollider2D>("Bar", Vector3f(2.5f, 1.4f, 0), true);
    for (int i = 0; i < 3; ++i)
        Begin(comb, i, bar);
    // Comb comes first because it was passed as side A. Bar has a collider and a body on one
    // object, yet appears once.
    EXPECT_EQ(Report(), (Lines{"Comb:OnCollisionEnter2D Bar", "Bar:OnCollisionEnter2D Comb"}));
    EXPECT_EQ(Listener().GetRecordCount(), 1u);
    End(comb, 0, bar);
    End(comb, 2, bar);
    // Two of the three fixture pairs have ended, so the count is 1 and the colliders still touch.
    EXPECT_EQ(Report(), (Lines{"Comb:OnCollisionStay2D Bar", "Bar:OnCollisionStay2D Comb"}));
    End(comb, 1, bar);
    EXPECT_EQ(Report(), (Lines{"Comb:OnCollisionExit2D Bar", "Bar:OnCollisionExit2D Comb"}));
    EXPECT_EQ(Listener().GetRecordCount(), 0u);
    // The exit erased the record, so a further report has nothing to send.
    EXPECT_EQ(Report(), Lines{});
}

TEST_F(CollisionListener2DTest, ATouchThatEndsWithinTheStepSendsNothing)
{
    PolygonCollider2D* comb = Comb();
    auto* bar = Attach<BoxCollider2D>("Bar", Vector3f(2.5f, 1.4f, 0), true);
    Begin(comb, 0, bar);
    // The count drops to 0 before any report, so EndContact erases the record at once instead of
    // queuing an exit.
    End(comb, 0, bar);
    EXPECT_EQ(Report(), Lines{});
    EXPECT_EQ(Listener().GetRecordCount(), 0u);
    // An exit followed by a new touch before the report enters again.
    Begin(comb, 0, bar);
    Report();
    End(comb, 0, bar);
    // The record is kExiting at this point. The new touch, through another fixture but the same
    // collider pair, resets it to kEntering, so the pending exit is replaced and never sent.
    Begin(comb, 1, bar);
    EXPECT_EQ(Report(), (Lines{"Comb:OnCollisionEnter2D Bar", "Bar:OnCollisionEnter2D Comb"}));
}

TEST_F(CollisionListener2DTest, ARebuildKeepingContactsStaysOrExitsButNeverEntersAgain)
{
    PolygonCollider2D* comb = Comb();
    auto* bar = Attach<BoxCollider2D>("Bar", Vector3f(2.5f, 1.4f, 0), true);
    Begin(comb, 0, bar);
    Report();
    // Rebuilt keeping contacts, touching again in the step: a stay.
    Listener().MarkColliderContacts(bar, ContactRecord2D::kKept);
    // The kept record turns into kStaying and its count restarts at 1, although no EndContact was
    // fed for the earlier touch.
    Begin(comb, 0, bar);
    EXPECT_EQ(Report(), (Lines{"Comb:OnCollisionStay2D Bar", "Bar:OnCollisionStay2D Comb"}));
    // Rebuilt and no longer touching: an exit.
    Listener().MarkColliderContacts(bar, ContactRecord2D::kKept);
    // No touch followed the mark, so the report turns the kept record into an exit and erases it.
    EXPECT_EQ(Report(), (Lines{"Comb:OnCollisionExit2D Bar", "Bar:OnCollisionExit2D Comb"}));
    // Rebuilt without keeping them: silence.
    Begin(comb, 0, bar);
    Report();
    // A record in state kNone is erased by the next report without a message, even though its
    // enter had been reported.
    Listener().MarkColliderContacts(bar, ContactRecord2D::kNone);
    EXPECT_EQ(Report(), Lines{});
    EXPECT_EQ(Listener().GetRecordCount(), 0u);
}

// Cancels the record's other side from inside the first delivery.
void RecordAndCancel(Component& receiver, const ComponentMessage& message, MessageData& data)
{
    Record(receiver, message, data);
    const ContactRecord2D* record = CollisionListener2D::FromMessage(data.GetPointer<void>());
    // Marks the queued copy as well as the stored record, which is how the delivery loop notices
    // the change before its next receiver.
    GetPhysics2DContactListener()->MarkColliderContacts(record->colliderB, ContactRecord2D::kNone);
}

TEST_F(CollisionListener2DTest, ACallbackThatCancelsTheOtherSideStopsItsMessageWhenTheSettingsSaySo)
{
    PolygonCollider2D* comb = Comb();
    auto* bar = Attach<BoxCollider2D>("Bar", Vector3f(2.5f, 1.4f, 0), true);
    Listener().SetDelivery(&RecordAndCancel);
    Begin(comb, 0, bar);
    // Both sides still hear the enter: the message was chosen before the first delivery, and the
    // setting that would stop it is not on yet.
    EXPECT_EQ(Report(), (Lines{"Comb:OnCollisionEnter2D Bar", "Bar:OnCollisionEnter2D Comb"}));
    // The callback already left the record at kNone; the following report erases it, so the next
    // touch begins with a fresh enter.
    Listener().MarkColliderContacts(bar, ContactRecord2D::kNone);
    Report();
    settings->m_ChangeStopsCallbacks = true;
    Begin(comb, 0, bar);
    // Comb's callback cancels the message, and the check before the next receiver ends the
    // delivery before Bar is reached.
    EXPECT_EQ(Report(), Lines{"Comb:OnCollisionEnter2D Bar"});
}

// The first delivery of a report cancels the other pair's contacts (the one not being
// delivered), so that message starts its delivery with state 0.
Collider2D* g_Bar = nullptr;
Collider2D* g_Cap = nullptr;
// Limits the cancelling to the first delivery of a report; the test resets it before each pass.
bool g_Cancelled = false;
void RecordAndCancelTheOtherPair(Component& receiver, const ComponentMessage& message, MessageData& data)
{
    Record(receiver, message, data);
    if (g_Cancelled)
        return;
    g_Cancelled = true;
    const ContactRecord2D* record = CollisionListener2D::FromMessage(data.GetPointer<void>());
    // The records live in an unordered map, so either pair may be delivered first. The callback
    // looks at which one it got and cancels the other.
    const bool aboutBar = record->colliderA == g_Bar || record->colliderB == g_Bar;
    GetPhysics2DContactListener()->MarkColliderContacts(aboutBar ? g_Cap : g_Bar, ContactRecord2D::kNone);
}

using CancelledContactTest = CollisionListener2DTest;

// A message cancelled before its delivery starts still goes out as a stay message: to
// every receiver, or only to the first when a change stops the callbacks.
TEST_F(CancelledContactTest, AMessageCancelledBeforeItsTurnIsDeliveredAsAStay)
{
    PolygonCollider2D* comb = Comb();
    g_Bar = Attach<BoxCollider2D>("Bar", Vector3f(2.5f, 1.4f, 0), true);
    g_Cap = Attach<BoxCollider2D>("Cap", Vector3f(0.5f, 1.4f, 0), true);
    Listener().SetDelivery(&RecordAndCancelTheOtherPair);
    // Counts matching lines instead of comparing whole lists, because the order of the two pairs
    // is not fixed.
    auto count = [](const Lines& lines, const char* message) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(message) != std::string::npos; });
    };
    for (bool stops : {false, true})
    {
        SCOPED_TRACE(stops ? "a change stops the callbacks" : "every receiver hears it");
        settings->m_ChangeStopsCallbacks = stops;
        g_Cancelled = false;
        // Bar and Cap touch different fixtures of Comb and form two separate records, hence two
        // queued messages.
        Begin(comb, 0, g_Bar);
        Begin(comb, 1, g_Cap);
        const Lines lines = Report();
        EXPECT_EQ(count(lines, "OnCollisionEnter2D"), 2) << "the pair delivered first";
        // State 0 is neither enter nor exit, so the stay message is picked. Without the setting
        // both receivers hear it, giving 2; with it the loop stops after the first one, giving 1.
        EXPECT_EQ(count(lines, "OnCollisionStay2D"), stops ? 1 : 2) << "the cancelled pair";
        // Whatever is left of the two pairs goes.
        Listener().MarkColliderContacts(g_Bar, ContactRecord2D::kNone);
        Listener().MarkColliderContacts(g_Cap, ContactRecord2D::kNone);
        // Both records are kNone now, so this report only erases them and the next pass starts
        // empty.
        Report();
        EXPECT_EQ(Listener().GetRecordCount(), 0u);
    }
    settings->m_ChangeStopsCallbacks = false;
    // The colliders are destroyed in TearDown, so the globals must not go on pointing at them.
    g_Bar = g_Cap = nullptr;
}

// Runs the whole path from the physics step to the messages, with no events fed by hand.
TEST_F(CollisionListener2DTest, ARealStepLandsABoxWithOneEnterEachSide)
{
    auto* ground = Attach<BoxCollider2D>("Ground", Vector3f(0, -4, 0), false);
    ground->SetSize(Vector2f(12, 1));
    auto* box = Attach<BoxCollider2D>("Box", Vector3f(0, -3.2f, 0), true);
    box->GetAttachedRigidbody()->SetGravityScale(1.0f);
    Lines all;
    for (int i = 0; i < 20; ++i)
    {
        GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
        // Each step's messages are moved out of the log before the next step, so none is counted
        // twice.
        all.insert(all.end(), g_Delivered.begin(), g_Delivered.end());
        g_Delivered.clear();
    }
    // The box's rigid body and collider share a game object: addressed once per message.
    ASSERT_GE(all.size(), 4u);
    // Exactly one enter per side over all 20 steps: once the contact is reported, the later steps
    // send stays.
    EXPECT_EQ(std::count(all.begin(), all.end(), "Ground:OnCollisionEnter2D Box"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Box:OnCollisionEnter2D Ground"), 1);
    // Compares positions to show that the message name starts right after the receiver: in
    // "Box:OnCollisionStay2D Ground" the colon is at 3 and the message at 4. The size check above
    // guarantees that a last line exists.
    EXPECT_EQ(all.back().find("OnCollisionStay2D"), all.back().find(':') + 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Box:OnCollisionExit2D Ground"), 0);
}

TEST_F(CollisionListener2DTest, AnIgnoredPairNeverTouchesUntilOneOfItsCollidersIsDeactivated)
{
    auto* ground = Attach<BoxCollider2D>("Ground", Vector3f(0, -4, 0), false);
    ground->SetSize(Vector2f(12, 1));
    auto* box = Attach<BoxCollider2D>("Box", Vector3f(0, -3.2f, 0), true);
    box->GetAttachedRigidbody()->SetGravityScale(1.0f);
    Physics2DManager* manager = GetPhysics2DManager();
    manager->IgnoreCollision(box, ground);
    // The pair was registered as box and ground and is queried the other way round.
    EXPECT_TRUE(manager->IsCollisionIgnored(ground, box)) << "the pair has no order";
    EXPECT_FALSE(manager->IsCollisionIgnored(box, box));
    EXPECT_FALSE(manager->IsCollisionIgnored(box, nullptr));
    // Runs the given number of physics steps and returns their messages in order, leaving the log
    // empty for the next call.
    auto step = [](int count) {
        Lines all;
        for (int i = 0; i < count; ++i)
        {
            GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
            all.insert(all.end(), g_Delivered.begin(), g_Delivered.end());
            g_Delivered.clear();
        }
        return all;
    };
    EXPECT_EQ(step(20), Lines{}) << "the box falls through the ground";
    // Having started at -3.2, the box is now below the ground's centre, so the silence comes from
    // passing through and not from hanging still.
    EXPECT_LT(box->GetAttachedRigidbody()->GetGameObject().GetTransformComponent()->GetPosition().y, -4.0f);

    // Deactivating the box forgets its pairs: put back above the ground, it lands.
    box->GetGameObject().Deactivate(0);
    EXPECT_EQ(manager->GetIgnoredCollisionCount(), 0u);
    // Moved while inactive, so the box is already above the ground when it becomes active again.
    box->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0, -3.2f, 0));
    box->GetGameObject().Activate();
    const Lines landed = step(20);
    // With the ignored pair forgotten, the same 20 steps that were silent before now bring one
    // enter.
    EXPECT_EQ(std::count(landed.begin(), landed.end(), "Box:OnCollisionEnter2D Ground"), 1);
}
}
