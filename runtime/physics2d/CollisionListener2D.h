#pragma once
// The contacts of the 2D world as collider pairs: the library's per-fixture begin, end
// and pre-solve events folded into one record per pair of colliders during the step,
// then reported after it as the enter, stay and exit messages of collisions and
// triggers. Records of colliders being rebuilt are kept (no exit and enter for pairs
// that still touch); removed colliders and bodies send nothing more.
#include "runtime/core/math/Vector.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class b2Contact;
class b2Fixture;
class Collider2D;
class Component;
class Rigidbody2D;
struct ComponentMessage;
struct MessageData;

struct ContactRecord2D
{
    enum State : int32_t
    {
        kNone = 0,
        kEntering = 1,
        kExiting = 2,
        kStaying = 3,
        kKept = 4, // across a rebuild
    };

    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int32_t pointCount = 0;
    int32_t touchCount = 0;
    Vector2f normal{0.0f, 0.0f}; // from collider A towards collider B
    Vector2f points[2] = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)};
    float separations[2] = {0.0f, 0.0f};
    Vector2f relativeVelocity{0.0f, 0.0f}; // body B's minus body A's at the first point
    int32_t state = kNone;
    bool flipped = false; // set while delivered to side A
    bool isTrigger = false;
    bool reported = false;
};

class CollisionListener2D
{
public:
    void BeginContact(b2Contact* contact, b2Fixture* a, b2Fixture* b);
    void EndContact(b2Contact* contact, b2Fixture* a, b2Fixture* b);
    void PreSolve(b2Contact* contact, b2Fixture* a, b2Fixture* b);

    void MarkColliderContacts(Collider2D* collider, int32_t state);
    void RemoveCollider(Collider2D* collider);
    void RemoveRigidbody(Rigidbody2D* rigidbody);
    // Sends the messages of the last step (immediate destruction is forbidden by the caller).
    void ReportContacts();
    void Clear();

    size_t GetRecordCount() const { return m_Records.size(); }
    // How a message reaches a receiver's game object (null: every component of it).
    using Delivery = void (*)(Component& receiver, const ComponentMessage& message, MessageData& data);
    void SetDelivery(Delivery delivery) { m_Delivery = delivery; }
    // The record being delivered, for the conversion of its message argument.
    static const ContactRecord2D* FromMessage(const void* pointer)
    {
        return static_cast<const ContactRecord2D*>(pointer);
    }

private:
    struct PairKey
    {
        Collider2D* first;
        Collider2D* second;
        bool operator==(const PairKey& other) const { return first == other.first && second == other.second; }
    };
    struct PairHash
    {
        size_t operator()(const PairKey& key) const;
    };
    static PairKey KeyOf(Collider2D* a, Collider2D* b);
    ContactRecord2D* Find(Collider2D* a, Collider2D* b);

    std::unordered_map<PairKey, ContactRecord2D, PairHash> m_Records;
    std::vector<ContactRecord2D> m_Pending;
    Delivery m_Delivery = nullptr;
};
