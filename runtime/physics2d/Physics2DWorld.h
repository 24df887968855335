#pragma once
// The 2D physics world: the module's record (manager, Box2D world, ground body), the
// fixed step that advances the world with the settings' iteration counts, the per-frame
// pose pass, the player-loop hooks driving both, and the world's replacement at a level
// load. Main thread only.
#include "runtime/core/math/Vector.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class b2World;
class b2Body;
class Collider2D;
class CollisionListener2D;
class Rigidbody2D;
struct MessageHandlerTable;

// Sets or clears the (class, message) receive bit of the handler table, so that the
// class hears the message again or no longer does. A bit is set only for a class that
// has a native handler for the message; an id outside the table changes nothing.
void SetMessageHandlerEnabled(MessageHandlerTable* table, int classID, int messageID, bool enabled);

// One hit of a 2D query; the script-side value has the same layout with the collider's
// wrapper in the last field.
struct RaycastHit2D
{
    Vector2f m_Centroid{0.0f, 0.0f};
    Vector2f m_Point{0.0f, 0.0f};
    Vector2f m_Normal{0.0f, 0.0f};
    float m_Distance = 0.0f;
    float m_Fraction = 0.0f;
    Collider2D* m_Collider = nullptr;
};

// The 2D physics module as the engine sees it.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    virtual void FixedStep() = 0;
    virtual void InterpolatePoses() = 0;
};

class Physics2DManager : public IPhysics2D
{
public:
    static constexpr int kDepthListCount = 64;

    // Collects the class ids of every non-abstract collider class.
    Physics2DManager();

    // Advances the world by the fixed clock's step, then writes every awake body's pose
    // into its transform, parents before children.
    void FixedStep() override;
    // Once per frame after the fixed steps.
    void InterpolatePoses() override;

    int GetFixedStepCount() const { return m_FixedStepCount; }

    // The rigid bodies with a body, in one list per hierarchy depth, in the order added.
    void AddRigidbody(Rigidbody2D* rigidbody);
    void RemoveRigidbody(Rigidbody2D* rigidbody);
    const std::vector<Rigidbody2D*>& GetDepthList(int depth) const { return m_DepthLists[depth]; }
    // Off while physics writes poses into transforms, so that colliders are not rebuilt:
    // switches the collider classes' "OnTransformChanged" handlers off or on in the
    // message handler table and remembers the choice.
    void SetColliderTransformMessages(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    // The non-abstract classes derived from Collider2D, collected at construction.
    const std::vector<int>& GetColliderClassIDs() const { return m_ColliderClassIDs; }

    // Queries. Depth ranges are on the colliders' transform z, both bounds inclusive
    // (swapped when given the wrong way round); layer masks on the game objects' layers.
    // The hits of a cast from start to end, each collider once with its nearest shape,
    // by ascending fraction; colliders holding the start come first with fraction 0
    // when the settings say casts start in colliders.
    int Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                 std::vector<RaycastHit2D>& results);
    // A cast along the direction (made unit) for the distance; an infinite distance casts
    // 100000 and reports fractions of a unit (times 100000).
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
                   float maxDepth, std::vector<RaycastHit2D>& results);
    // The nearest hits of RaycastAll, at most capacity of them.
    int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
                float maxDepth, RaycastHit2D* results, int capacity);
    // The colliders a 3D ray passes through, each taken as a flat shape at its own z,
    // in the ray's order.
    int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                              std::vector<RaycastHit2D>& results);
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                           RaycastHit2D* results, int capacity);
    // The colliders containing the point, by ascending z.
    int OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                     std::vector<Collider2D*>& results);

    // Contacts of a collider being rebuilt (state 4 keeps touching pairs staying) or
    // dropped (state 0: no more messages); removal forgets its pairs.
    void MarkColliderContacts(Collider2D* collider, int state);
    void RemoveColliderContacts(Collider2D* collider);
    void RemoveRigidbodyContacts(Rigidbody2D* rigidbody);

    // Pairs of colliders kept from touching each other, whatever their layers. The pair
    // is unordered; a collider leaves every pair it is in when it is deactivated.
    void IgnoreCollision(Collider2D* a, Collider2D* b);
    bool IsCollisionIgnored(Collider2D* a, Collider2D* b) const;
    void ForgetIgnoredCollisions(Collider2D* collider);
    size_t GetIgnoredCollisionCount() const { return m_IgnoredPairs.size(); }

    // The bodies whose poses are interpolated or extrapolated between fixed steps, as of
    // the last fixed step that followed a change of the depth lists.
    const std::vector<Rigidbody2D*>& GetInterpolationList() const { return m_InterpolationList; }

private:
    static uint64_t PairKey(Collider2D* a, Collider2D* b);

    std::vector<Rigidbody2D*> m_DepthLists[kDepthListCount];
    // Keys of the ignored pairs: the lower instance id in the high word.
    std::unordered_set<uint64_t> m_IgnoredPairs;
    std::vector<Rigidbody2D*> m_InterpolationList;
    std::vector<int> m_ColliderClassIDs;
    int m_FixedStepCount = 0;
    bool m_TransformMessagesEnabled = true;
    bool m_ListsChanged = true;
};

struct Physics2DGlobals
{
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    CollisionListener2D* listener = nullptr;
};

Physics2DManager* GetPhysics2DManager();
b2World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();
CollisionListener2D* GetPhysics2DContactListener();
// Counts the worlds made: objects of an earlier world are gone with it.
int GetPhysics2DWorldGeneration();

// Creates the manager and the world (gravity of the settings when present), installs
// the two loop hooks; stopping undoes it. Starting twice changes nothing.
void StartPhysics2DModule();
void StopPhysics2DModule();
// After a level's objects were unloaded: a world holding nothing but the empty ground
// body is replaced by a new one with the current gravity.
void ResetPhysics2DWorldIfEmpty();

// Enters the module (its classes) in the engine's optional-module list.
void InstallPhysics2DModule();
