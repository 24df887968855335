/*
 * Folds Box2D fixture events into one record per collider pair and turns the records into messages
 * after the step. During the step BeginContact and EndContact count touching fixture pairs and
 * move the record's state, while PreSolve fills in the contact geometry. ReportContacts first
 * walks m_Records, copying what is due into m_Pending and advancing or erasing each record, and
 * only then calls the receivers. Callbacks can therefore change m_Records without disturbing that
 * walk, and the mark and remove methods also cancel matching entries in m_Pending for the messages
 * still waiting.
 */
#include "runtime/physics2d/CollisionListener2D.h"

#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"

namespace
{
// EndContact asks this of both colliders: a contact that ended because one was disabled,
// deactivated or detached from its game object gets no exit message.
bool IsLive(Collider2D* collider)
{
    GameObject* gameObject = collider->GetGameObjectPtr();
    return gameObject && gameObject->IsActiveInHierarchy() && collider->GetEnabled();
}

// Linear velocity of the body at a world point; zero for the ground body.
Vector2f PointVelocity(Rigidbody2D* rigidbody, const Vector2f& point)
{
    b2Body* body = rigidbody ? rigidbody->GetBody() : nullptr;
    if (!body)
        return Vector2f(0.0f, 0.0f);
    const Vector2f v = GetBox2DBodyLinearVelocity(body);
    const float w = GetBox2DBodyAngularVelocity(body);
    const Vector2f r = point - GetBox2DBodyWorldCenter(body);
    // Adds the cross product of the spin and the arm r to the linear velocity: with v = (1, 0), w
    // = 2 and r = (1, 0) the point moves at (1, 2).
    return Vector2f(v.x - w * r.y, v.y + w * r.x);
}

// A pair with a missing rigid body on either side never counts as asleep, so its stay messages go
// on for as long as it touches.
bool BothAsleep(const ContactRecord2D& record)
{
    return record.rigidbodyA && record.rigidbodyB && record.rigidbodyA->IsSleeping() &&
           record.rigidbodyB->IsSleeping();
}
}

// Reads the instance ids through the pointers, so both colliders must still be alive whenever a
// key is hashed. The unsigned arithmetic may wrap, which is well defined.
size_t CollisionListener2D::PairHash::operator()(const PairKey& key) const
{
    const uint32_t a = static_cast<uint32_t>(key.first->GetInstanceID());
    const uint32_t b = static_cast<uint32_t>(key.second->GetInstanceID());
    const uint32_t h = a * 4097u + 0x7ED55D16u;
    const uint32_t x = 33u * ((h ^ b ^ (h >> 19)) ^ 0xC761C23Cu);
    return (x + 0xE9F8CC1Du) ^ ((x + 0x165667B1u) << 9);
}

// Puts the lower instance id first so both event orders reach the same record: colliders with ids
// 7 and 3 give {3, 7} whichever is passed first. The record's own A and B sides are separate from
// this and follow the order of the begin event.
CollisionListener2D::PairKey CollisionListener2D::KeyOf(Collider2D* a, Collider2D* b)
{
    return a->GetInstanceID() <= b->GetInstanceID() ? PairKey{a, b} : PairKey{b, a};
}

// Unlike operator[] this never creates a record, so a null result means the pair is not tracked.
ContactRecord2D* CollisionListener2D::Find(Collider2D* a, Collider2D* b)
{
    auto it = m_Records.find(KeyOf(a, b));
    return it == m_Records.end() ? nullptr : &it->second;
}

void CollisionListener2D::BeginContact(b2Contact*, b2Fixture* a, b2Fixture* b)
{
    auto* colliderA = static_cast<Collider2D*>(GetBox2DFixtureOwner(a));
    auto* colliderB = static_cast<Collider2D*>(GetBox2DFixtureOwner(b));
    if (!colliderA || !colliderB)
        return;
    // A new pair gets a default record in state kNone, which falls through to the full set-up
    // below.
    ContactRecord2D& record = m_Records[KeyOf(colliderA, colliderB)];
    if (record.state == ContactRecord2D::kEntering || record.state == ContactRecord2D::kStaying)
    {
        // Another fixture pair of colliders that already touch: only the count grows, so no second
        // enter is sent.
        ++record.touchCount;
        return;
    }
    // Read before the fields are overwritten. A kept record resumes as kStaying with its reported
    // flag, while kNone and kExiting start over as an unreported kEntering.
    const bool kept = record.state == ContactRecord2D::kKept;
    const bool reported = record.reported;
    record.rigidbodyA = colliderA->GetAttachedRigidbody();
    record.rigidbodyB = colliderB->GetAttachedRigidbody();
    record.colliderA = colliderA;
    record.colliderB = colliderB;
    record.touchCount = 1;
    record.flipped = false;
    record.isTrigger = IsBox2DFixtureSensor(a) || IsBox2DFixtureSensor(b);
    record.pointCount = 0;
    record.relativeVelocity = Vector2f(0.0f, 0.0f);
    record.state = kept ? ContactRecord2D::kStaying : ContactRecord2D::kEntering;
    record.reported = kept ? reported : false;
}

void CollisionListener2D::EndContact(b2Contact*, b2Fixture* a, b2Fixture* b)
{
    auto* colliderA = static_cast<Collider2D*>(GetBox2DFixtureOwner(a));
    auto* colliderB = static_cast<Collider2D*>(GetBox2DFixtureOwner(b));
    if (!colliderA || !colliderB)
        return;
    auto it = m_Records.find(KeyOf(colliderA, colliderB));
    if (it == m_Records.end())
        return;
    ContactRecord2D& record = it->second;
    // The colliders part only when their last fixture pair does: with three touching pairs, the
    // first two ends leave counts of 2 and 1 and change nothing else.
    if (--record.touchCount > 0)
        return;
    if (IsLive(colliderA) && IsLive(colliderB))
    {
        // A kept record waits here with a count of zero: a later BeginContact makes it a stay,
        // otherwise ReportContacts makes it an exit.
        if (record.state == ContactRecord2D::kNone || record.state == ContactRecord2D::kKept)
            return;
        // No enter was ever queued for this touch, so an exit would have no counterpart; the
        // record vanishes without a message.
        if (!record.reported)
        {
            m_Records.erase(it);
            return;
        }
        record.state = ContactRecord2D::kExiting;
        return;
    }
    // ReportContacts drops kNone records silently, unless a new touch revives the record first.
    record.state = ContactRecord2D::kNone;
}

// Refreshes the geometry of a tracked pair. With several fixture pairs each call overwrites the
// previous one, so the record shows the last pair handled.
void CollisionListener2D::PreSolve(b2Contact* contact, b2Fixture* a, b2Fixture* b)
{
    auto* colliderA = static_cast<Collider2D*>(GetBox2DFixtureOwner(a));
    auto* colliderB = static_cast<Collider2D*>(GetBox2DFixtureOwner(b));
    if (!colliderA || !colliderB)
        return;
    ContactRecord2D* record = Find(colliderA, colliderB);
    if (!record || (record->state != ContactRecord2D::kEntering && record->state != ContactRecord2D::kStaying &&
                    record->state != ContactRecord2D::kKept))
        return;
    const Box2DWorldManifold manifold = GetBox2DContactManifold(contact);
    record->pointCount = manifold.pointCount;
    record->normal = manifold.normal;
    // Both slots are copied whatever the count is; pointCount tells how many of them hold contact
    // points.
    for (int i = 0; i < 2; ++i)
    {
        record->points[i] = manifold.points[i];
        record->separations[i] = manifold.separations[i];
    }
    // In the contact's own fixture order: the velocity of B's side minus A's.
    const Vector2f p = manifold.points[0];
    record->relativeVelocity = PointVelocity(colliderB->GetAttachedRigidbody(), p) -
                               PointVelocity(colliderA->GetAttachedRigidbody(), p);
}

// Sets the state of the collider's records, skipping those already kNone so that a cancelled
// record is not brought back. Queued messages become kNone whichever state is passed.
void CollisionListener2D::MarkColliderContacts(Collider2D* collider, int32_t state)
{
    for (auto& [key, record] : m_Records)
        if ((key.first == collider || key.second == collider) && record.state != ContactRecord2D::kNone)
            record.state = state;
    for (ContactRecord2D& pending : m_Pending)
        if (pending.colliderA == collider || pending.colliderB == collider)
            pending.state = ContactRecord2D::kNone;
}

void CollisionListener2D::RemoveCollider(Collider2D* collider)
{
    for (auto it = m_Records.begin(); it != m_Records.end();)
        it = (it->first.first == collider || it->first.second == collider) ? m_Records.erase(it) : std::next(it);
    for (ContactRecord2D& pending : m_Pending)
        if (pending.colliderA == collider || pending.colliderB == collider)
            pending.state = ContactRecord2D::kNone;
}

// Matches the bodies stored when the touch began, since the key holds only colliders.
void CollisionListener2D::RemoveRigidbody(Rigidbody2D* rigidbody)
{
    for (auto it = m_Records.begin(); it != m_Records.end();)
        it = (it->second.rigidbodyA == rigidbody || it->second.rigidbodyB == rigidbody) ? m_Records.erase(it)
                                                                                        : std::next(it);
    for (ContactRecord2D& pending : m_Pending)
        if (pending.rigidbodyA == rigidbody || pending.rigidbodyB == rigidbody)
            pending.state = ContactRecord2D::kNone;
}

void CollisionListener2D::Clear()
{
    m_Records.clear();
    m_Pending.clear();
}

void CollisionListener2D::ReportContacts()
{
    for (auto it = m_Records.begin(); it != m_Records.end();)
    {
        ContactRecord2D& record = it->second;
        switch (record.state)
        {
        case ContactRecord2D::kEntering:
            record.reported = true;
            // The copy is queued while its state is still kEntering; the record then moves on, so
            // the next report sees a stay.
            m_Pending.push_back(record);
            record.state = ContactRecord2D::kStaying;
            ++it;
            break;
        case ContactRecord2D::kStaying:
            record.reported = true;
            // Sleeping pairs send no stay messages, but their record remains so that the exit can
            // still be sent later.
            if (!BothAsleep(record))
                m_Pending.push_back(record);
            ++it;
            break;
        case ContactRecord2D::kExiting:
            m_Pending.push_back(record);
            it = m_Records.erase(it);
            break;
        case ContactRecord2D::kKept:
            // No touch came back after the rebuild. The state changes before the copy is made so
            // that the queued message is an exit.
            record.state = ContactRecord2D::kExiting;
            m_Pending.push_back(record);
            it = m_Records.erase(it);
            break;
        default:
            it = m_Records.erase(it);
            break;
        }
    }

    Physics2DSettings* settings = GetPhysics2DSettings();
    // Read once, so a callback that changes the setting affects the next report, not this one.
    const bool changeStops = settings && settings->GetChangeStopsCallbacks();
    // The array keeps its size while messages go out: callbacks only change states.
    for (size_t i = 0; i < m_Pending.size(); ++i)
    {
        // Taken before the first delivery: a callback that changes the state cannot change which
        // message the remaining receivers get.
        const int32_t state = m_Pending[i].state;
        const bool trigger = m_Pending[i].isTrigger;
        const ComponentMessage& message =
            trigger ? (state == ContactRecord2D::kEntering  ? kOnTriggerEnter2D
                       : state == ContactRecord2D::kExiting ? kOnTriggerExit2D
                                                            : kOnTriggerStay2D)
                    : (state == ContactRecord2D::kEntering  ? kOnCollisionEnter2D
                       : state == ContactRecord2D::kExiting ? kOnCollisionExit2D
                                                            : kOnCollisionStay2D);
        // A message cancelled by an earlier callback (state 0) still goes out, as a stay
        // message; the setting below decides how many of its receivers hear it.
        // Receivers: rigid body A, collider A, rigid body B, collider B; a collider on
        // its rigid body's game object is addressed through the body alone.
        Component* receivers[4] = {m_Pending[i].rigidbodyA, m_Pending[i].colliderA, m_Pending[i].rigidbodyB,
                                   m_Pending[i].colliderB};
        // For a body and collider on one object the list becomes {body, null, ...}, and the object
        // hears the message once.
        if (receivers[0] && receivers[1] && receivers[0]->GetGameObjectPtr() == receivers[1]->GetGameObjectPtr())
            receivers[1] = nullptr;
        if (receivers[2] && receivers[3] && receivers[2]->GetGameObjectPtr() == receivers[3]->GetGameObjectPtr())
            receivers[3] = nullptr;
        // Set by the first real receiver, not the first slot, so a message cancelled before its
        // turn still reaches one receiver even when changes stop callbacks.
        bool addressed = false;
        for (int r = 0; r < 4; ++r)
        {
            ContactRecord2D& pending = m_Pending[i];
            // Between receivers: a message a callback cancelled stops here.
            if (addressed && changeStops &&
                (pending.state == ContactRecord2D::kNone || pending.state == ContactRecord2D::kKept))
                break;
            Component* receiver = receivers[r];
            if (!receiver || !receiver->GetGameObjectPtr())
                continue;
            addressed = true;
            const bool sideA = r < 2;
            MessageData data;
            if (trigger)
                data = MessageData::Pointer(Collider2D::kClassID, sideA ? pending.colliderB : pending.colliderA);
            else
            {
                // Rewritten for each receiver, as both sides share this one record; true means the
                // other collider is colliderB.
                pending.flipped = sideA;
                data = MessageData::Pointer(kMessageParameterCollision2D, &pending);
            }
            if (m_Delivery)
                m_Delivery(*receiver, message, data);
            else
                receiver->BroadcastToGameObject(message, data);
        }
    }
    m_Pending.clear();
    m_Pending.shrink_to_fit();
}
