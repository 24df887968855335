/*
 * Implements a physics kit over Bullet: an SDK owns scenes and shared assets, and a scene owns
 * actors, joints, controllers and cloths, each made from a checked descriptor. New static shapes
 * wait in a queue and moved ones only note their box; reads go through BeforeRead and the
 * broadphase's Flush, which bring both up to date. A dynamic actor has one Bullet body with a
 * compound of its solid shapes, while the shapes' own objects answer queries. Simulate applies the
 * kit's forces, lets Bullet step, then breaks and projects joints, sweeps fast bodies, copies
 * poses back and reports contacts.
 */
#include "runtime/physics/kit/PhysicsKit.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyInternals.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <LinearMath/btConvexHullComputer.h>
#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace kit
{
namespace
{
// Larger values would overflow when squared: the kit refuses them as not finite.
constexpr float kLargestDimension = 1e18f;

// Process-wide state. CreatePhysicsSDK sets g_SDK and ReleasePhysicsSDK clears it, which is what
// limits the process to one SDK at a time. g_Foundation can outlive an SDK and is then reused by
// the next one. g_Allocator stays set after a release, because Bullet's blocks are still freed
// through it.
Allocator* g_Allocator = nullptr;
SDK* g_SDK = nullptr;
Foundation* g_Foundation = nullptr;

// The cooking library's allocator (null: the C heap) and stream, once started.
struct CookingState
{
    // While this is true the stream is not null, since InitCooking refuses a null one;
    // ReportCookingError relies on that and does not test the stream itself.
    bool started = false;
    Allocator* allocator = nullptr;
    OutputStream* stream = nullptr;
};
CookingState g_Cooking;
// Counts the calls of CookMesh, refused input included. CookClothMesh does not add to it.
std::atomic<uint64_t> g_CookingCalls{0};

// The allocator's blocks are aligned to 16 bytes; a block asked for with a wider alignment
// is cut from a larger one, whose start is remembered by the aligned address.
std::mutex g_WideBlocksMutex;
std::unordered_map<void*, void*> g_WideBlocks;
// Whether any is out: a free looks them up only then.
std::atomic<size_t> g_WideBlockCount{0};

// Requests of up to 16 go straight to the allocator. A wider one is cut from a block larger by the
// alignment: for 32 and a block at 0x1010, (0x1010 + 31) & ~31 gives 0x1020, which lies inside the
// block with the asked size still behind it. The mask needs the alignment to be a power of two.
void* AlignedAllocate(size_t size, int alignment)
{
    if (alignment <= 16)
        return g_Allocator->Malloc(size);
    const size_t wide = static_cast<size_t>(alignment);
    void* block = g_Allocator->Malloc(size + wide);
    if (!block)
        return nullptr;
    void* aligned = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(block) + wide - 1) & ~(wide - 1));
    std::lock_guard<std::mutex> lock(g_WideBlocksMutex);
    // The entry and the count are written before the address is handed out, so whoever frees the
    // block later finds both.
    g_WideBlocks[aligned] = block;
    g_WideBlockCount.store(g_WideBlocks.size(), std::memory_order_release);
    return aligned;
}
void* Allocate(size_t size)
{
    return g_Allocator->Malloc(size);
}
void Free(void* block)
{
    if (!block)
        return;
    // With no wide block out, a free costs one atomic load and takes no lock. A wide block being
    // freed cannot slip past the test: its own entry is counted until this function erases it.
    if (g_WideBlockCount.load(std::memory_order_acquire) != 0)
    {
        std::lock_guard<std::mutex> lock(g_WideBlocksMutex);
        auto it = g_WideBlocks.find(block);
        if (it != g_WideBlocks.end())
        {
            // The allocator has to get back the start of the block it returned, not the aligned
            // address inside it. The entry is erased under the lock before the block is freed,
            // since another thread may be given the same address right afterwards.
            block = it->second;
            g_WideBlocks.erase(it);
            g_WideBlockCount.store(g_WideBlocks.size(), std::memory_order_release);
        }
    }
    g_Allocator->Free(block);
}

// Besides NaN and infinity this turns away magnitudes above 1e18. The square of 1e18 is 1e36 and a
// float reaches about 3.4e38, so the sum of three squares in a dot product still fits.
bool Finite(float v)
{
    return std::isfinite(v) && std::fabs(v) <= kLargestDimension;
}
bool Finite(const Vector3f& v)
{
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
bool UnitRotation(const Quaternionf& q)
{
    if (!Finite(q.x) || !Finite(q.y) || !Finite(q.z) || !Finite(q.w))
        return false;
    const float length = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return std::fabs(length - 1.0f) < 1e-3f;
}

btVector3 ToBt(const Vector3f& v)
{
    return btVector3(v.x, v.y, v.z);
}
Vector3f FromBt(const btVector3& v)
{
    return Vector3f(v.x(), v.y(), v.z());
}
btTransform ToBt(const Pose& pose)
{
    return btTransform(btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w),
                       ToBt(pose.position));
}

// Turns a vector by a unit quaternion with two cross products instead of a matrix. A quarter turn
// about y, q = (0, 0.7071, 0, 0.7071), applied to (1, 0, 0): t = (0, 0, -1.4142), v + t * w = (1,
// 0, -1), and u x t adds (-1, 0, 0), which gives (0, 0, -1).
Vector3f Rotate(const Quaternionf& q, const Vector3f& v)
{
    // v + 2w (u x v) + 2 u x (u x v)
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}
// The child's pose applies first, then the parent's, so the arguments cannot be swapped. A parent
// at (10, 0, 0) turned a quarter about y with a child at (1, 0, 0) places the child at (10, 0,
// -1).
Pose Compose(const Pose& parent, const Pose& child)
{
    Pose pose;
    pose.rotation = parent.rotation * child.rotation;
    pose.position = parent.position + Rotate(parent.rotation, child.position);
    return pose;
}

// The slab test of a ray against a centred box; the entering distance, its axis (-1 when
// the ray starts inside) and the sign of that face's normal.
bool SlabTest(const float o[3], const float d[3], const float e[3], float& tNear, float& tFar, int& nearAxis,
              float& nearSign)
{
    tNear = -FLT_MAX;
    tFar = FLT_MAX;
    nearAxis = -1;
    nearSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // A ray parallel to this pair of faces lies between them along its whole length or misses
        // the box. Skipping the division also keeps a product of zero and infinity, which is NaN,
        // out of the two bounds.
        if (d[axis] == 0.0f)
        {
            if (o[axis] < -e[axis] || o[axis] > e[axis])
                return false;
            continue;
        }
        const float inverse = 1.0f / d[axis];
        float t0 = (-e[axis] - o[axis]) * inverse;
        float t1 = (e[axis] - o[axis]) * inverse;
        if (t0 > t1)
            std::swap(t0, t1);
        // The latest entry over the three axes is where the ray comes into the box. From (-5, 0,
        // 0) along +x against half extents of 1, the x axis gives t0 = 4 and t1 = 6: tNear is 4,
        // the axis 0 and the sign -1, the normal of the face at -1.
        if (t0 > tNear)
        {
            tNear = t0;
            nearAxis = axis;
            nearSign = d[axis] > 0.0f ? -1.0f : 1.0f;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar)
            return false;
    }
    // A box wholly behind the start has a negative tFar. A start inside the box leaves tNear
    // negative, or at -FLT_MAX with axis -1 when no component of the direction moves, so callers
    // have to look at both before they use the axis as a face.
    return tFar >= 0.0f;
}

// The first t >= 0 where the ray meets the sphere; inside gives 0.
bool RaySphere(const Vector3f& o, const Vector3f& d, const Vector3f& center, float radius, float& t)
{
    const Vector3f m = o - center;
    // Zero or less means the start is in or on the sphere, which counts as a hit at distance 0.
    // Past this test the start is outside, and the tests below depend on that.
    const float c = Dot(m, m) - radius * radius;
    if (c <= 0.0f)
    {
        t = 0.0f;
        return true;
    }
    // The quadratic is solved with a leading factor of 1, so the direction must have unit length.
    // From (0, 0, -5) along +z against radius 1 at the origin: c = 24, b = -5, the discriminant is
    // 1 and t = 5 - 1 = 4. A positive b means the centre lies behind the start, and from outside
    // that is a miss.
    const float b = Dot(m, d);
    if (b > 0.0f)
        return false;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f)
        return false;
    t = -b - std::sqrt(discriminant);
    // With c above 0 and b at most 0 the root cannot be negative in exact arithmetic; the clamp
    // takes up rounding for a start just off the surface.
    if (t < 0.0f)
        t = 0.0f;
    return true;
}

// Distance squared from a point to the segment a..b (local Y axis from -h to h).
float PointSegmentDistanceSquared(const Vector3f& p, float halfHeight, Vector3f& closest)
{
    // Clamping onto the segment measures a point beside it to the axis and a point beyond an end
    // to that end. Comparing the result with the squared radius therefore tests a cylinder with
    // round caps.
    const float y = std::clamp(p.y, -halfHeight, halfHeight);
    closest = Vector3f(0.0f, y, 0.0f);
    const Vector3f d = p - closest;
    return Dot(d, d);
}

// The ray (local frame) against a capsule along Y with cylinder half height h.
bool RayCapsule(const Vector3f& o, const Vector3f& d, float radius, float h, float& t, Vector3f& normal)
{
    Vector3f closest;
    // A start inside or on the capsule answers at once with distance 0 and a normal against the
    // ray. The code below can then take the start as outside.
    if (PointSegmentDistanceSquared(o, h, closest) <= radius * radius)
    {
        t = 0.0f;
        normal = -d;
        return true;
    }
    bool found = false;
    float best = FLT_MAX;
    // The cylinder's side: x² + z² = r² with |y| <= h.
    const float a = d.x * d.x + d.z * d.z;
    // The squared length of the direction across the axis. When it is next to nothing the ray runs
    // along the capsule, can come in through an end sphere alone, and would divide by almost zero
    // here.
    if (a > 1e-12f)
    {
        const float b = o.x * d.x + o.z * d.z;
        const float c = o.x * o.x + o.z * o.z - radius * radius;
        const float discriminant = b * b - a * c;
        if (discriminant >= 0.0f)
        {
            // The nearer root is enough. Since the start is outside the capsule, a near root that
            // is negative or lands beyond the cylinder's ends means that the ray can come in
            // through an end sphere, if at all.
            const float s = (-b - std::sqrt(discriminant)) / a;
            if (s >= 0.0f)
            {
                const float y = o.y + d.y * s;
                if (y >= -h && y <= h)
                {
                    best = s;
                    normal = Vector3f(o.x + d.x * s, 0.0f, o.z + d.z * s) / radius;
                    found = true;
                }
            }
        }
    }
    // The two end spheres.
    for (float cy : {-h, h})
    {
        float s;
        const Vector3f center(0.0f, cy, 0.0f);
        // Both end spheres are tried and the nearest surface wins. With radius 1 and h 1, a ray
        // from (0, 5, 0) straight down meets the lower sphere at 5 and then the upper at 3, so t
        // ends as 3 with the normal (0, 1, 0).
        if (RaySphere(o, d, center, radius, s) && s < best)
        {
            best = s;
            normal = (o + d * s - center) / radius;
            found = true;
        }
    }
    t = best;
    return found;
}

// The world extent of a local box (half extents e) under the rotation.
Vector3f RotatedExtent(const Quaternionf& q, const Vector3f& e)
{
    // Each world extent is the sum of the three turned box axes' absolute shares. The absolute
    // values make the result independent of the axes' directions: a cube of half size 1 turned 45
    // degrees about y gets an x extent of about 1.414.
    const Vector3f x = Rotate(q, Vector3f(1, 0, 0)), y = Rotate(q, Vector3f(0, 1, 0)), z = Rotate(q, Vector3f(0, 0, 1));
    return Vector3f(std::fabs(x.x) * e.x + std::fabs(y.x) * e.y + std::fabs(z.x) * e.z,
                    std::fabs(x.y) * e.x + std::fabs(y.y) * e.y + std::fabs(z.y) * e.z,
                    std::fabs(x.z) * e.x + std::fabs(y.z) * e.y + std::fabs(z.z) * e.z);
}


// Bullet's user index says what the user pointer is: this value an Actor, kClothObject a Cloth,
// anything else a Shape. A shape's own object keeps Bullet's default index of -1, so the index has
// to be tested before the pointer is cast.
constexpr int kBodyObject = 1;
// A cloth's soft body: no shape, no actor.
constexpr int kClothObject = 2;

// The shape of a shape's own object; null for a body's object.
const Shape* ShapeOf(const btCollisionObject* object)
{
    return object->getUserIndex() == kBodyObject || object->getUserIndex() == kClothObject
               ? nullptr
               : static_cast<const Shape*>(object->getUserPointer());
}
const Actor* BodyActorOf(const btCollisionObject* object)
{
    return object->getUserIndex() == kBodyObject ? static_cast<const Actor*>(object->getUserPointer()) : nullptr;
}

// What a broadphase object stands for in pair filtering.
struct PairSide
{
    // Stays null when the object is a cloth's soft body, and the pair filter then refuses the
    // pair.
    const Actor* actor = nullptr;
    uint16_t group = 0;
    bool dynamic = false;
    // A solid shape of a body: its own object answers queries; the body collides.
    bool queryOnly = false;
};
PairSide SideOf(const btCollisionObject* object);

// Pairs are filtered by the scene's 32 x 32 group table (Bullet's 16-bit masks cannot
// hold 32 groups); shapes of one actor never pair, nor two static actors, nor the query
// objects of a body's solid shapes.
// Whether a cloth's soft body meets the other object (false for two cloths, queries-only
// objects and triggers), by the groups' table.
bool ClothPairAllowed(const btCollisionObject* cloth, const btCollisionObject* other, const uint32_t* table);

struct GroupFilter : public btOverlapFilterCallback
{
    const uint32_t* table = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        // Cloths are sorted out first because their user pointer is neither an actor nor a shape,
        // so SideOf can say nothing about them. The argument order matters: the cloth comes first,
        // whichever proxy it was.
        if (object0->getUserIndex() == kClothObject)
            return ClothPairAllowed(object0, object1, table);
        if (object1->getUserIndex() == kClothObject)
            return ClothPairAllowed(object1, object0, table);
        const PairSide a = SideOf(object0);
        const PairSide b = SideOf(object1);
        // A body's solid shape is refused as query-only, since the body's own object already makes
        // that pair through its compound; a trigger shape of a body still pairs by itself. The
        // last two conditions drop shapes of one actor and pairs in which nothing can move.
        if (!a.actor || !b.actor || a.queryOnly || b.queryOnly || a.actor == b.actor || (!a.dynamic && !b.dynamic))
            return false;
        // One look-up suffices because SetGroupCollisionFlag writes both halves of the table. For
        // groups 3 and 5 this reads bit 5 of table[3], which equals bit 3 of table[5].
        return ((table[a.group & 31] >> (b.group & 31)) & 1u) != 0;
    }
};

// The place of each proxy in a ProxyList: open addressing with linear probing, so that
// noting a proxy (at every move of a static shape) allocates nothing once the table has
// grown; an erased entry's followers shift back into its place (no tombstones).
class ProxyIndex
{
public:
    size_t Size() const { return m_Count; }
    size_t* Find(btBroadphaseProxy* key)
    {
        if (m_Count == 0)
            return nullptr;
        // The probe ends because Insert keeps at least half the slots empty, so an empty key lies
        // somewhere along the way. The pointer returned goes into m_Values and holds until the
        // next Insert or Erase, both of which can move values.
        for (size_t i = Home(key);; i = Next(i))
        {
            if (m_Keys[i] == key)
                return &m_Values[i];
            if (!m_Keys[i])
                return nullptr;
        }
    }
    // False when the key is there already.
    bool Insert(btBroadphaseProxy* key, size_t value)
    {
        // Keeps the table at most half full: with 16 slots the ninth entry gives 9 * 2 = 18 > 16
        // and the table doubles to 32. The test also covers an empty table, which must have slots
        // before Home masks with the size less one.
        if ((m_Count + 1) * 2 > m_Keys.size())
            Grow();
        size_t i = Home(key);
        for (; m_Keys[i]; i = Next(i))
            if (m_Keys[i] == key)
                return false;
        m_Keys[i] = key;
        m_Values[i] = value;
        ++m_Count;
        return true;
    }
    bool Erase(btBroadphaseProxy* key)
    {
        if (m_Count == 0)
            return false;
        size_t i = Home(key);
        for (; m_Keys[i] != key; i = Next(i))
            if (!m_Keys[i])
                return false;
        // Closes the gap so that probes for later entries do not stop early. Say A with home 3
        // sits at 3, B with home 3 at 4 and C with home 4 at 5. Erasing A moves B to 3 and then C
        // to 4, and slot 5 is the one emptied. An entry whose home lies after the gap stays,
        // because a probe for it starts past the gap.
        for (size_t j = Next(i); m_Keys[j]; j = Next(j))
        {
            const size_t home = Home(m_Keys[j]);
            // The entry at j stays when its home lies cyclically in (i, j].
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays)
                continue;
            m_Keys[i] = m_Keys[j];
            m_Values[i] = m_Values[j];
            i = j;
        }
        m_Keys[i] = nullptr;
        --m_Count;
        return true;
    }
    void Clear()
    {
        if (m_Count == 0)
            return;
        // Clearing the keys is enough, as a value is read only beside a matching key. The vectors
        // keep their size, so filling the index again allocates nothing.
        std::fill(m_Keys.begin(), m_Keys.end(), nullptr);
        m_Count = 0;
    }

private:
    size_t Home(btBroadphaseProxy* key) const
    {
        // Mixes the address before masking, because aligned allocations share their low bits and
        // would otherwise crowd a few slots. The mask needs a power of two, which Grow keeps: 16,
        // 32, 64 and so on.
        uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return static_cast<size_t>(x) & (m_Keys.size() - 1);
    }
    size_t Next(size_t i) const { return (i + 1) & (m_Keys.size() - 1); }
    void Grow()
    {
        // The larger empty table is swapped in first and the old entries go through Insert again,
        // so the count has to restart at 0. Insert cannot call back into Grow here: at most half
        // of the old slots were used, which is a quarter of the new ones.
        std::vector<btBroadphaseProxy*> keys(std::max<size_t>(16, m_Keys.size() * 2), nullptr);
        std::vector<size_t> values(keys.size(), 0);
        keys.swap(m_Keys);
        values.swap(m_Values);
        m_Count = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i])
                Insert(keys[i], values[i]);
    }

    std::vector<btBroadphaseProxy*> m_Keys;
    std::vector<size_t> m_Values;
    size_t m_Count = 0;
};

// Proxies in the order they were added, each once; removing one leaves a hole that the
// next sweep of holes closes (a later pass over them sees the same order every run).
class ProxyList
{
public:
    bool Add(btBroadphaseProxy* proxy)
    {
        // The index records the place the proxy is about to get, hence before the push. A proxy
        // already listed keeps its first place and nothing is appended.
        if (!m_Index.Insert(proxy, m_Order.size()))
            return false;
        m_Order.push_back(proxy);
        return true;
    }
    void Remove(btBroadphaseProxy* proxy)
    {
        size_t* at = m_Index.Find(proxy);
        if (!at)
            return;
        // The hole keeps later proxies at the places their index entries name. The order is
        // cleared through the pointer before Erase, which can shift the value it points to.
        m_Order[*at] = nullptr;
        m_Index.Erase(proxy);
        // Holes are swept once the list is longer than twice the live proxies plus 64: with 10
        // left, a list of 85 is compacted and one of 84 is not. Removing keeps the order, and each
        // survivor's place is then written again. A loop over Order() must not call Remove, since
        // this sweep moves entries.
        if (m_Order.size() > 2 * m_Index.Size() + 64)
        {
            m_Order.erase(std::remove(m_Order.begin(), m_Order.end(), nullptr), m_Order.end());
            for (size_t i = 0; i < m_Order.size(); ++i)
                *m_Index.Find(m_Order[i]) = i;
        }
    }
    void Clear()
    {
        m_Order.clear();
        m_Index.Clear();
    }
    bool Empty() const { return m_Index.Size() == 0; }
    size_t Size() const { return m_Index.Size(); }
    // The proxies in order, with holes (null) where one was removed.
    const std::vector<btBroadphaseProxy*>& Order() const { return m_Order; }

private:
    std::vector<btBroadphaseProxy*> m_Order;
    ProxyIndex m_Index;
};

// The scene's broadphase. A static shape (an actor without a body: a wall, a widget's
// collider) is kept lazily:
// - Its moves only note its new box; the trees take every noted box at the next read
//   (a ray, a box query, a pair update, or the move of any other kind of proxy, whose
//   pair search reads the trees). A collider moved several times between reads moves in
//   the trees once.
// - Many noted boxes at once (a layout of widgets made or moved in one frame) are written
//   into their leaves and the trees rebuilt from the leaves, in O(n log n): Bullet's tree
//   inserts one leaf at a time and, for equal or sorted boxes (the rows of a list), makes
//   a chain as deep as the list, which every later move, ray and pair search then walks.
//   A new static proxy goes in at a placeholder spot (spread so that placeholders make no
//   chain of their own) and takes its box at the next read.
// - Two static shapes never pair (see GroupFilter), yet Bullet searches both trees for a
//   moved proxy's overlaps, which for many overlapping static colliders is quadratic. A
//   static proxy's pair search runs at the next read, against the proxies that are not
//   static shapes alone.
// Every other proxy moves and searches at once, as Bullet does.
class SceneBroadphase final : public btDbvtBroadphase
{
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override
    {
        // An object that is not a static shape, a null one included, is created as Bullet does it.
        // Bullet searches the trees for the new proxy's overlaps during the call, so the noted
        // static boxes go in first.
        if (!IsStaticShape(static_cast<const btCollisionObject*>(userPtr)))
        {
            Flush();
            btBroadphaseProxy* proxy =
                btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
            m_Movers.Add(proxy);
            return proxy;
        }
        // Setting m_deferedcollide around the call makes Bullet insert the leaf without looking
        // for overlaps; it is switched off again at once because the moves of other proxies depend
        // on their immediate search. The placeholder spot overlaps nothing of the scene, and the
        // first Flush gives the leaf its box.
        const btVector3 spot = NextPlaceholder();
        m_deferedcollide = true;
        btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(spot, spot, shapeType, userPtr, group, mask, dispatcher);
        m_deferedcollide = false;
        // From here on the proxy's own box is the newest one while its leaf lags behind. Flush
        // reads the box from the proxy, so it must be written whenever the proxy is noted.
        proxy->m_aabbMin = aabbMin;
        proxy->m_aabbMax = aabbMax;
        m_Noted.Add(proxy);
        return proxy;
    }

    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override
    {
        // Bullet frees the proxy below, and a later Flush or pair search would otherwise follow a
        // dead pointer. Remove ignores a proxy that is not on the list, so both lists can be told
        // without asking which one holds it.
        m_Noted.Remove(proxy);
        m_Movers.Remove(proxy);
        btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    }

    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override
    {
        if (!IsStaticShape(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
        {
            Flush();
            btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
            return;
        }
        // An unchanged box costs nothing and notes nothing. If an earlier move is still noted, the
        // proxy already holds that box and stays on the list.
        if (proxy->m_aabbMin == aabbMin && proxy->m_aabbMax == aabbMax)
            return;
        proxy->m_aabbMin = aabbMin;
        proxy->m_aabbMax = aabbMax;
        m_Noted.Add(proxy);
    }

    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override
    {
        // The trees may lag behind the noted boxes, and a ray walked now would miss a static shape
        // that has just moved or was just made. The box test and the pair update below flush for
        // the same reason.
        Flush();
        btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    }

    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override
    {
        Flush();
        btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    }

    void calculateOverlappingPairs(btDispatcher* dispatcher) override
    {
        Flush();
        btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    }

    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override
    {
        // The bounds come from the trees' roots, so the noted boxes must go in even though Bullet
        // declares this read const.
        const_cast<SceneBroadphase*>(this)->Flush();
        btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
    }

    // The noted boxes into the trees and the static proxies' pair searches; the trees and
    // the pairs are whole after it.
    void Flush()
    {
        if (m_Noted.Empty())
            return;
        const size_t leaves = static_cast<size_t>(m_sets[0].m_leaves + m_sets[1].m_leaves);
        // Both conditions must hold. Of 300 leaves, 40 noted boxes rebuild (40 * 8 = 320 >= 300);
        // of 1000 leaves they do not (320 < 1000) and are moved one at a time; fewer than 32 are
        // moved singly however small the tree is.
        const bool rebuild = m_Noted.Size() >= kRebuildCount && m_Noted.Size() * 8 >= leaves;
        bool rebuilt[2] = {false, false};
        for (btBroadphaseProxy* entry : m_Noted.Order())
        {
            if (!entry)
                continue;
            auto* proxy = static_cast<btDbvtProxy*>(entry);
            if (rebuild)
            {
                // Writes the leaf's volume alone and leaves its parents stale until
                // optimizeTopDown rebuilds the tree below, so nothing may walk the trees in
                // between. A proxy at stage STAGECOUNT has its leaf in the fixed set, any other in
                // the dynamic set, and just the touched sets are rebuilt.
                proxy->leaf->volume = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
                rebuilt[proxy->stage == STAGECOUNT ? FIXED_SET : DYNAMIC_SET] = true;
                continue;
            }
            // Bullet's own move of the leaf (between its sets too), without its search.
            m_deferedcollide = true;
            // The base class's setAabb is called, not the override, which would note the proxy
            // again while the list is being walked. With the search deferred Bullet has no use for
            // the dispatcher, so null can be passed.
            btDbvtBroadphase::setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, nullptr);
            m_deferedcollide = false;
        }
        for (int set = 0; set < 2; ++set)
            if (rebuilt[set])
                m_sets[set].optimizeTopDown(kBottomUpLeaves);
        // Has Bullet's next pair pass look for old pairs whose boxes have come apart; the search
        // below adds pairs and takes none away.
        m_needcleanup = true;
        // The search runs after all leaves are in place, so two objects noted together are
        // compared at their new boxes. The list is cleared last because the search walks it.
        SearchNoted();
        m_Noted.Clear();
    }

private:
    // At least this many noted boxes, and an eighth of the leaves, rebuild the trees.
    static constexpr size_t kRebuildCount = 32;
    // The rebuild splits down to groups this small (Bullet's bottom-up merge of a group
    // is cubic in its size).
    static constexpr int kBottomUpLeaves = 8;

    static bool IsStaticShape(const btCollisionObject* object)
    {
        // ShapeOf gives null for a body's object and for a cloth, so both count as movers, and so
        // does a shape whose actor has a body. The test reads the actor behind the shape, which
        // must still be alive when a proxy is made or moved.
        const Shape* shape = object ? ShapeOf(object) : nullptr;
        return shape && !shape->GetActor().IsDynamic();
    }

    // Points along a line far from the scene, in van der Corput order: each halves a gap
    // the earlier ones left, so inserting them one by one keeps the tree shallow.
    btVector3 NextPlaceholder()
    {
        // Reverses the bits of a running count and reads them as a fraction: counts 0, 1, 2 and 3
        // give 0, 1/2, 1/4 and 3/4, which puts x at 2.0e7, 2.5e7, 2.25e7 and 2.75e7. The shift by
        // 8 keeps 24 bits, as many as a float holds exactly.
        uint32_t bits = m_Placeholders++;
        bits = (bits << 16) | (bits >> 16);
        bits = ((bits & 0x00ff00ffu) << 8) | ((bits & 0xff00ff00u) >> 8);
        bits = ((bits & 0x0f0f0f0fu) << 4) | ((bits & 0xf0f0f0f0u) >> 4);
        bits = ((bits & 0x33333333u) << 2) | ((bits & 0xccccccccu) >> 2);
        bits = ((bits & 0x55555555u) << 1) | ((bits & 0xaaaaaaaau) >> 1);
        return btVector3(2.0e7f + 1.0e7f * static_cast<float>(bits >> 8) * (1.0f / 16777216.0f), -2.0e7f, -2.0e7f);
    }

    // One found overlap, added as Bullet's own tree collider adds it.
    void AddPair(btDbvtProxy* a, btDbvtProxy* b)
    {
        // Ordering the two by unique id gives one form of the pair whichever side found it. The
        // pair cache keeps a pair once and asks GroupFilter before it adds one, so candidates may
        // be offered here without testing groups or earlier pairs.
        if (a->m_uniqueId > b->m_uniqueId)
            std::swap(a, b);
        m_paircache->addOverlappingPair(a, b);
        ++m_newpairs;
    }

    // A static proxy's overlaps with the proxies of other kinds, found through the trees.
    struct MoverCollider : btDbvt::ICollide
    {
        SceneBroadphase* self = nullptr;
        btDbvtProxy* still = nullptr;
        void Process(const btDbvtNode* leaf) override
        {
            auto* other = static_cast<btDbvtProxy*>(leaf->data);
            // Other static shapes are passed over here, before the pair cache is asked;
            // GroupFilter would refuse them anyway, but the cost for many overlapping static
            // colliders would remain.
            if (other != still && !IsStaticShape(static_cast<const btCollisionObject*>(other->m_clientObject)))
                self->AddPair(still, other);
        }
    };

    // Each noted static proxy against the others: one by one while they are few, else
    // through the trees (which also visit the static leaves it overlaps). In the order
    // they were noted, so the pairs come in the same order each run.
    void SearchNoted()
    {
        constexpr size_t kScannedMovers = 64;
        // Up to 64 movers are compared directly by their leaf volumes, which costs the noted
        // proxies times the movers. With more movers, each noted proxy walks both trees, since a
        // mover's leaf may be in either.
        const bool scan = m_Movers.Size() <= kScannedMovers;
        for (btBroadphaseProxy* entry : m_Noted.Order())
        {
            if (!entry)
                continue;
            auto* still = static_cast<btDbvtProxy*>(entry);
            if (scan)
            {
                for (btBroadphaseProxy* mover : m_Movers.Order())
                    if (mover && Intersect(still->leaf->volume, static_cast<btDbvtProxy*>(mover)->leaf->volume))
                        AddPair(still, static_cast<btDbvtProxy*>(mover));
                continue;
            }
            MoverCollider collider;
            collider.self = this;
            collider.still = still;
            m_sets[0].collideTV(m_sets[0].m_root, still->leaf->volume, collider);
            m_sets[1].collideTV(m_sets[1].m_root, still->leaf->volume, collider);
        }
    }

    ProxyList m_Noted;
    // The proxies that are not static shapes.
    ProxyList m_Movers;
    uint32_t m_Placeholders = 0;
};

// Friction and restitution of a contact from both shapes' materials and their modes.
// The material of one side of a contact: its shape's, or, for a triangle of a mesh or a
// heightfield (whose Bullet shape is made for the test and knows no kit shape), that of
// the shape the triangle came from; a heightfield's triangle has its own.
bool MaterialOfContactSide(const btCollisionObjectWrapper* wrapper, const Shape*& shape, uint16_t& material)
{
    // The triangle number belongs to the wrapper the contact came with, so it is read before the
    // loop climbs to the parents.
    const int triangle = wrapper->m_index;
    // Climbs until a Bullet shape carries a kit shape as its user pointer. A box in a body's
    // compound is found on the first wrapper; a mesh triangle has no pointer, and its parent, the
    // mesh shape, is found instead.
    for (const btCollisionObjectWrapper* w = wrapper; w; w = w->m_parent)
        if (const void* user = w->getCollisionShape()->getUserPointer())
        {
            shape = static_cast<const Shape*>(user);
            // Finding the pointer on a parent means that the contact is on a single triangle, and
            // for a heightfield its number picks the material. The clamp turns Bullet's -1 for no
            // index into triangle 0.
            material = w != wrapper && shape->GetType() == kShapeHeightField
                           ? shape->GetTriangleMaterial(static_cast<uint32_t>(std::max(triangle, 0)))
                           : shape->GetMaterial();
            return true;
        }
    return false;
}

// Bullet calls this as it adds a contact point of an object flagged for custom materials.
// Returning early, when a side has no kit shape or its material index is empty, leaves the
// friction and restitution Bullet has already put on the point.
bool CombineContactMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                             const btCollisionObjectWrapper* wrapper1, int, int)
{
    const Shape* a = nullptr;
    const Shape* b = nullptr;
    uint16_t materialA = 0, materialB = 0;
    if (!MaterialOfContactSide(wrapper0, a, materialA) || !MaterialOfContactSide(wrapper1, b, materialB))
        return false;
    const Scene& scene = a->GetActor().GetScene();
    const Material* ma = scene.GetMaterialFromIndex(materialA);
    const Material* mb = scene.GetMaterialFromIndex(materialB);
    if (!ma || !mb)
        return false;
    const MaterialDesc& da = ma->GetDesc();
    const MaterialDesc& db = mb->GetDesc();
    // One surface with friction disabled is enough to make the contact frictionless, before any
    // combine mode is looked at. Otherwise the two dynamic frictions are combined; the static
    // friction is not read here.
    const bool noFriction = ((da.flags | db.flags) & kMaterialDisableFriction) != 0;
    point.m_combinedFriction = noFriction ? 0.0f
                                          : CombineMaterialValues(da.dynamicFriction, db.dynamicFriction,
                                                                  da.frictionCombineMode, db.frictionCombineMode);
    point.m_combinedRestitution =
        CombineMaterialValues(da.restitution, db.restitution, da.restitutionCombineMode, db.restitutionCombineMode);
    return true;
}
}

float CombineMaterialValues(float a, float b, int modeA, int modeB)
{
    // The higher of the two modes decides for both materials, so the result does not depend on
    // which one comes first. For 0.2 and 0.6: minimum 0.2, product 0.12, maximum 0.6, and the
    // average, 0.4, for any other mode.
    switch (std::max(modeA, modeB))
    {
    case kCombineMin:
        return std::min(a, b);
    case kCombineMultiply:
        return a * b;
    case kCombineMax:
        return std::max(a, b);
    default:
        return (a + b) * 0.5f;
    }
}

void ReportKitError(int code, const char* message, const char* file, int line)
{
    // Without a foundation or a stream the message is dropped, so the kit's functions may report
    // errors even while no SDK exists.
    if (g_Foundation && g_Foundation->GetOutputStream())
        g_Foundation->GetOutputStream()->ReportError(code, message, file, line);
}

int ReportKitAssertion(const char* message, const char* file, int line)
{
    // The stream's answer is passed back to the caller; with nobody listening the answer is 0.
    if (g_Foundation && g_Foundation->GetOutputStream())
        return g_Foundation->GetOutputStream()->ReportAssertViolation(message, file, line);
    return 0;
}

namespace
{
// Cooking's errors go to the cooking library's stream once it is started.
void ReportCookingError(int code, const char* message, const char* file, int line)
{
    if (g_Cooking.started)
        g_Cooking.stream->ReportError(code, message, file, line);
    else
        ReportKitError(code, message, file, line);
}
}

bool InitCooking(Allocator* allocator, OutputStream* stream)
{
    // A null stream is refused and leaves the earlier state as it was. A second successful call
    // replaces both the allocator and the stream.
    if (!stream)
        return false;
    g_Cooking.started = true;
    g_Cooking.allocator = allocator;
    g_Cooking.stream = stream;
    return true;
}

void CloseCooking()
{
    // Puts back the default state, so later cooking errors go to the kit's own stream.
    g_Cooking = CookingState{};
}

bool IsCookingStarted()
{
    return g_Cooking.started;
}

uint64_t GetCookingCallCount()
{
    // Relaxed order is enough for a plain count: no other data is published through it.
    return g_CookingCalls.load(std::memory_order_relaxed);
}

Foundation* GetFoundation()
{
    return g_Foundation;
}

void Foundation::Release()
{
    // The SDK reports through it until it is released itself.
    if (g_SDK && g_SDK->GetFoundationSDK() == this)
    {
        ReportKitError(kErrorInvalidOperation, "Foundation::release: the SDK is still running", __FILE__, __LINE__);
        return;
    }
    // The allocator stays installed in Bullet: blocks made under it are freed by it.
    if (g_Foundation == this)
        g_Foundation = nullptr;
    // The object deletes itself, matching the new in CreatePhysicsSDK, so the caller must not use
    // the pointer after a release that went through. A refused release returns above and leaves it
    // usable.
    delete this;
}

// ---------------------------------------------------------------------------
// Descriptors

bool ShapeDesc::IsValid() const
{
    if (!Finite(localPose.position) || !UnitRotation(localPose.rotation))
        return false;
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too. Mass and skin width only have to be finite here and may be negative.
    if (!(density >= 0.0f) || !std::isfinite(density) || !std::isfinite(mass) || !std::isfinite(skinWidth))
        return false;
    switch (type)
    {
    case kShapeBox:
        return Finite(dimensions) && dimensions.x >= 0.0f && dimensions.y >= 0.0f && dimensions.z >= 0.0f;
    case kShapeSphere:
        return Finite(radius) && radius > 0.0f;
    case kShapeCapsule:
        return Finite(radius) && radius > 0.0f && Finite(height) && height >= 0.0f;
    case kShapeConvexMesh:
    case kShapeTriangleMesh:
        // The cooked data must be of the kind the shape asks for, a hull for a convex shape and
        // triangles for a triangle mesh. The scale may be negative, which mirrors the mesh, but
        // not 0 on any axis; the three-index minimum applies to triangle meshes.
        return mesh && mesh->convex == (type == kShapeConvexMesh) && !mesh->vertices.empty() && Finite(meshScale) &&
               meshScale.x != 0.0f && meshScale.y != 0.0f && meshScale.z != 0.0f &&
               (type == kShapeConvexMesh || mesh->indices.size() >= 3);
    case kShapeHeightField:
    {
        // Scales at or below this are treated as zero, since the code divides by the row and
        // column scales. Those two may be negative, which mirrors the field, while the height
        // scale must be positive. The low seven bits of the high-bits value must be clear because
        // the per-triangle bits are or-ed into it.
        constexpr float kEpsilon = 1.1920929e-7f;
        return heightField && heightField->GetRows() >= 2 && Finite(heightScale) && Finite(rowScale) &&
               Finite(columnScale) && heightScale > kEpsilon && std::fabs(rowScale) > kEpsilon &&
               std::fabs(columnScale) > kEpsilon && (materialIndexHighBits & 0x7F) == 0 && holeMaterial <= 0x7F &&
               meshFlags < 2;
    }
    case kShapeWheel:
        return Finite(radius) && radius > 0.0f && std::isfinite(suspensionTravel) && suspensionTravel >= 0.0f &&
               std::isfinite(suspension.spring) && std::isfinite(suspension.damper) &&
               std::isfinite(suspension.targetValue) && suspension.spring >= 0.0f && suspension.damper >= 0.0f &&
               longitudalTireForceFunction.IsValid() && lateralTireForceFunction.IsValid() &&
               std::isfinite(inverseWheelMass) && inverseWheelMass > 0.0f && std::isfinite(motorTorque) &&
               std::isfinite(brakeTorque) && brakeTorque >= 0.0f && std::isfinite(steerAngle);
    }
    return false;
}

bool TireFunctionDesc::IsValid() const
{
    // The strict order 0 < extremumSlip < asymptoteSlip makes both divisors in Evaluate positive,
    // so Evaluate can divide without testing them.
    return std::isfinite(extremumSlip) && std::isfinite(extremumValue) && std::isfinite(asymptoteSlip) &&
           std::isfinite(asymptoteValue) && std::isfinite(stiffnessFactor) && extremumSlip > 0.0f &&
           extremumValue > 0.0f && asymptoteValue > 0.0f && asymptoteSlip > extremumSlip && stiffnessFactor >= 0.0f;
}

float TireFunctionDesc::Evaluate(float slip) const
{
    // The sign of the slip is dropped, so the curve is the same both ways and the caller gives the
    // force its direction. With the extremum at (1, 20000), the asymptote at (2, 10000) and
    // stiffness 1: slip 0.5 gives 10000, 1.5 gives 15000, and 2 or more gives 10000.
    const float s = std::fabs(slip);
    float value;
    if (s < extremumSlip)
        value = extremumValue * s / extremumSlip;
    else if (s < asymptoteSlip)
        value = extremumValue + (asymptoteValue - extremumValue) * (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    else
        value = asymptoteValue;
    return value * stiffnessFactor;
}

bool HeightFieldDesc::IsValid() const
{
    // The product is formed in 64 bits: 65536 rows by 65536 columns would wrap to 0 in 32 bits and
    // pass the limit. A stride of at least 4 is needed because each sample is read as a whole
    // 32-bit word.
    return format == 1 && rows >= 2 && columns >= 2 &&
           static_cast<uint64_t>(rows) * columns <= kMaxHeightFieldSamples && samples && sampleStride >= 4 &&
           std::isfinite(verticalExtent) && std::isfinite(thickness) && std::isfinite(convexEdgeThreshold);
}

uint32_t HeightField::GetSample(uint32_t row, uint32_t column) const
{
    // A row or column outside the field reads as 0 rather than past the array.
    if (row >= m_Rows || column >= m_Columns)
        return 0;
    return m_Samples[static_cast<size_t>(row) * m_Columns + column];
}

bool HeightField::LoadFromDesc(const HeightFieldDesc& desc)
{
    if (!desc.IsValid())
    {
        ReportKitError(kErrorInvalidParameter, "HeightField::loadFromDesc: desc.isValid() failed", __FILE__, __LINE__);
        return false;
    }
    const size_t count = static_cast<size_t>(desc.rows) * desc.columns;
    // The samples are collected in a local array and the members replaced afterwards, so a refused
    // descriptor leaves the field and the shapes on it as they were.
    std::vector<uint32_t> samples(count);
    const auto* bytes = static_cast<const uint8_t*>(desc.samples);
    int16_t low = INT16_MAX, high = INT16_MIN;
    for (uint32_t row = 0; row < desc.rows; ++row)
        for (uint32_t column = 0; column < desc.columns; ++column)
        {
            const size_t index = static_cast<size_t>(row) * desc.columns + column;
            uint32_t word;
            // Copied byte by byte because a stride that is not a multiple of 4 can leave the word
            // unaligned. With a stride of 6, sample 1 starts at byte 6.
            std::memcpy(&word, bytes + index * desc.sampleStride, sizeof(word));
            samples[index] = word;
            // The low 16 bits are the height as a signed number, so 0xFFFF is -1. The lowest and
            // highest are kept for the box that clips rays in RaycastHeightField.
            const auto height = static_cast<int16_t>(word & 0xFFFFu);
            low = std::min(low, height);
            high = std::max(high, height);
        }
    // All members are replaced before any shape is rebuilt, because Rebuild reads the size and the
    // heights from them. The loop may walk m_Shapes directly: Rebuild adds a shape to that list
    // only when it is missing, and these are on it.
    m_Rows = desc.rows;
    m_Columns = desc.columns;
    m_Samples = std::move(samples);
    m_MinHeight = low;
    m_MaxHeight = high;
    // The shapes read the heights in place: each is built again on the new ones.
    for (Shape* shape : m_Shapes)
        shape->Rebuild();
    return true;
}

namespace
{
constexpr uint32_t kMeshMagic = 0x534D4B56; // "VKMS"
constexpr uint32_t kMeshVersion = 1;
constexpr uint32_t kClothMagic = 0x4C434B56; // "VKCL"
constexpr uint32_t kClothVersion = 1;

// Writes the low byte first whatever the machine's own order, so 0x01020304 becomes 04 03 02 01
// and GetWord reads it back on any platform.
void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
// Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not run
// into a sign bit. The caller must make sure that four bytes are there.
uint32_t GetWord(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool MeshInputValid(bool convex, const Vector3f* vertices, uint32_t vertexCount, const uint32_t* indices,
                    uint32_t indexCount)
{
    // Used both before cooking and after loading, so data from a stream meets the same rules as
    // data from a caller. A convex mesh needs points alone; a triangle mesh needs whole triangles,
    // and an index must name an existing vertex.
    if (!vertices || vertexCount == 0 || vertexCount > kMaxMeshVertices || indexCount > kMaxMeshIndices)
        return false;
    if (!convex && (indexCount < 3 || indexCount % 3 != 0 || !indices))
        return false;
    for (uint32_t i = 0; i < vertexCount; ++i)
        if (!Finite(vertices[i]))
            return false;
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return false;
    return true;
}
}

bool CookMesh(bool convex, const Vector3f* vertices, uint32_t vertexCount, const uint32_t* indices,
              uint32_t indexCount, std::vector<uint8_t>& stream)
{
    g_CookingCalls.fetch_add(1, std::memory_order_relaxed);
    stream.clear();
    // A convex mesh is checked with an index count of 0, so its index pointer may be null and
    // whatever the caller passed for it is ignored.
    if (!MeshInputValid(convex, vertices, vertexCount, indices, convex ? 0 : indexCount))
    {
        ReportCookingError(kErrorInvalidParameter, "Cooking: mesh is not valid", __FILE__, __LINE__);
        return false;
    }
    std::vector<Vector3f> points(vertices, vertices + vertexCount);
    std::vector<uint32_t> triangles;
    if (convex)
    {
        // The hull's vertices are the convex mesh.
        btConvexHullComputer hull;
        // The hull is computed straight from the caller's array, stepping one Vector3f at a time,
        // without shrinking. Points inside the hull drop out: a cube's eight corners plus its
        // centre leave eight vertices.
        hull.compute(&vertices[0].x, sizeof(Vector3f), static_cast<int>(vertexCount), 0.0f, 0.0f);
        if (hull.vertices.size() < 1)
        {
            ReportCookingError(kErrorInvalidParameter, "Cooking: convex hull failed", __FILE__, __LINE__);
            return false;
        }
        points.clear();
        for (int i = 0; i < hull.vertices.size(); ++i)
            points.push_back(FromBt(hull.vertices[i]));
    }
    else
        triangles.assign(indices, indices + indexCount);
    // The stream is a header of five words, 12 bytes a vertex and 4 bytes an index. Eight vertices
    // with 36 indices make 20 + 96 + 144 = 260 bytes. CreateMeshFromStream recomputes this size
    // and insists on it, so a change of layout has to be made on both sides, with a new version
    // number.
    PutWord(stream, kMeshMagic);
    PutWord(stream, kMeshVersion);
    PutWord(stream, convex ? 1u : 0u);
    PutWord(stream, static_cast<uint32_t>(points.size()));
    PutWord(stream, static_cast<uint32_t>(triangles.size()));
    for (const Vector3f& point : points)
        for (float value : {point.x, point.y, point.z})
        {
            // The float travels as its bit pattern, so reading it back gives exactly the same
            // value.
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            PutWord(stream, bits);
        }
    for (uint32_t index : triangles)
        PutWord(stream, index);
    return true;
}

bool CookClothMesh(const ClothMeshDesc& desc, std::vector<uint8_t>& stream)
{
    // Refused input returns false with an empty stream and no error report, unlike CookMesh. The
    // flag for 16-bit indices is required because the indices are written as two bytes each.
    stream.clear();
    if (!desc.points || !desc.triangles || desc.numVertices == 0 || desc.numVertices > kMaxClothVertices ||
        desc.numTriangles == 0 || desc.numTriangles > kMaxClothTriangles || !(desc.flags & kClothMesh16BitIndices))
        return false;
    for (uint32_t i = 0; i < desc.numVertices; ++i)
        if (!Finite(desc.points[i]))
            return false;
    for (uint32_t i = 0; i < desc.numTriangles * 3; ++i)
        if (desc.triangles[i] >= desc.numVertices)
            return false;
    PutWord(stream, kClothMagic);
    PutWord(stream, kClothVersion);
    PutWord(stream, desc.flags);
    PutWord(stream, desc.numVertices);
    PutWord(stream, desc.numTriangles);
    for (uint32_t i = 0; i < desc.numVertices; ++i)
        for (int c = 0; c < 3; ++c)
        {
            uint32_t bits;
            std::memcpy(&bits, &(&desc.points[i].x)[c], 4);
            PutWord(stream, bits);
        }
    // Two bytes an index, the low one first, so a triangle takes 6 bytes. Four vertices and two
    // triangles give 20 + 48 + 12 = 80 bytes, the size SDK::CreateClothMesh checks for.
    for (uint32_t i = 0; i < desc.numTriangles * 3; ++i)
    {
        stream.push_back(static_cast<uint8_t>(desc.triangles[i] & 0xFF));
        stream.push_back(static_cast<uint8_t>(desc.triangles[i] >> 8));
    }
    return true;
}

std::unique_ptr<MeshData> CreateMeshFromStream(const uint8_t* data, size_t size)
{
    auto refuse = [] {
        ReportKitError(kErrorInvalidParameter, "Mesh stream is not valid", __FILE__, __LINE__);
        return std::unique_ptr<MeshData>();
    };
    // The size is tested first, because the five header words fill 20 bytes and GetWord does not
    // check its input.
    if (!data || size < 20 || GetWord(data) != kMeshMagic || GetWord(data + 4) != kMeshVersion)
        return refuse();
    const uint32_t kind = GetWord(data + 8), vertexCount = GetWord(data + 12), indexCount = GetWord(data + 16);
    if (kind > 1 || vertexCount == 0 || vertexCount > kMaxMeshVertices || indexCount > kMaxMeshIndices)
        return refuse();
    // Formed in 64 bits so that large counts cannot wrap to a small size. Since the stream must
    // match it exactly, the reads below need no bounds checks of their own.
    const uint64_t needed = 20ull + 12ull * vertexCount + 4ull * indexCount;
    if (needed != size)
        return refuse();
    auto mesh = std::make_unique<MeshData>();
    mesh->convex = kind == 1;
    mesh->vertices.resize(vertexCount);
    const uint8_t* p = data + 20;
    for (uint32_t i = 0; i < vertexCount; ++i)
        for (int c = 0; c < 3; ++c, p += 4)
        {
            const uint32_t bits = GetWord(p);
            std::memcpy(&(&mesh->vertices[i].x)[c], &bits, 4);
        }
    mesh->indices.resize(indexCount);
    for (uint32_t i = 0; i < indexCount; ++i, p += 4)
        mesh->indices[i] = GetWord(p);
    // The size says nothing about the contents. Finite coordinates, whole triangles and indices
    // within the vertex count are tested on the decoded mesh, and on failure the half-made mesh is
    // dropped with its pointer.
    if (!MeshInputValid(mesh->convex, mesh->vertices.data(), vertexCount, mesh->indices.data(), indexCount))
        return refuse();
    return mesh;
}

bool MaterialDesc::IsValid() const
{
    // Negating the comparison refuses NaN along with negative values; infinity needs the second
    // test.
    for (float value : {dynamicFriction, staticFriction, dynamicFrictionV, staticFrictionV})
        if (!(value >= 0.0f) || !std::isfinite(value))
            return false;
    if (!(restitution >= 0.0f && restitution <= 1.0f))
        return false;
    if (frictionCombineMode < kCombineAverage || frictionCombineMode > kCombineMax ||
        restitutionCombineMode < kCombineAverage || restitutionCombineMode > kCombineMax)
        return false;
    if (!Finite(dirOfAnisotropy))
        return false;
    // The direction has to be of unit length just for an anisotropic material; the test compares
    // the squared length, within 0.001. Otherwise any finite direction passes, a zero vector
    // included.
    if (flags & kMaterialAnisotropic)
    {
        const float length = Dot(dirOfAnisotropy, dirOfAnisotropy);
        if (std::fabs(length - 1.0f) > 1e-3f)
            return false;
    }
    return true;
}

bool ActorDesc::IsValid() const
{
    // A null body is valid and makes the actor static. Material indices and groups are not looked
    // at here, because the number of materials is known to the scene alone; MakeActor tests them.
    if (!Finite(globalPose.position) || !UnitRotation(globalPose.rotation) || !(density >= 0.0f) ||
        !std::isfinite(density))
        return false;
    if (body && (!(body->mass >= 0.0f) || !std::isfinite(body->mass)))
        return false;
    for (const ShapeDesc& shape : shapes)
        if (!shape.IsValid())
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Scene internals

struct Scene::Impl
{
    // The order of these members matters. The world is given pointers to the dispatcher, the
    // broadphase, the solver and the configuration, so they are declared before it: they are built
    // first and destroyed after it.
    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    SceneBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    GroupFilter filter;
    uint32_t groups[kGroupCount];
    uint32_t pairFlags[kGroupCount][kGroupCount] = {};
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<std::unique_ptr<Actor>> actors;
    // After the actors: joints leave the world first.
    std::vector<std::unique_ptr<Joint>> joints;
    std::vector<std::unique_ptr<Controller>> controllers;
    // Last: cloths hold to the actors' bodies, so they go first.
    std::vector<std::unique_ptr<Cloth>> cloths;
    float maxTimestep = 1.0f / 60.0f;
    int maxIterations = 8;
    int timeStepMethod = 0;
    SimulationReport* report = nullptr;
    // The pairs touching after the last step (objects in address order).
    using PairKey = std::pair<const btCollisionObject*, const btCollisionObject*>;
    // Compared with the pairs of the next step to tell a touch that starts from one that goes on
    // or ends. Just the presence of a key counts; the stored value is true throughout.
    std::map<PairKey, bool> touching;
    // The static shapes made and not yet in the world, in the order they were made.
    Shape* waitingFirst = nullptr;
    Shape* waitingLast = nullptr;
    // Objects taken out of the world so far.
    uint64_t removals = 0;

    // A released object's pairs end without an event.
    void ForgetObject(const btCollisionObject* object)
    {
        // Whatever holds the world's objects gathers them again.
        ++removals;
        // Without this a later object allocated at the same address would be taken for the old
        // one, and its first touch would be reported as an ongoing one. Erase returns the next
        // iterator, which keeps the walk valid.
        for (auto it = touching.begin(); it != touching.end();)
            if (it->first.first == object || it->first.second == object)
                it = touching.erase(it);
            else
                ++it;
    }

    Impl()
    {
        // All bits set: at the start every group collides with every other and with itself. The
        // filter holds a pointer to this same table, so a changed bit applies from the next pair
        // that is filtered.
        std::fill(std::begin(groups), std::end(groups), 0xFFFFFFFFu);
        filter.table = groups;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }
    ~Impl() { ReleaseContents(); }

    // The joints' constraints and the actors' objects leave the world before it goes.
    void ReleaseContents()
    {
        // The order is needed. Constraints refer to the actors' bodies, and a controller's
        // destructor releases its actor through the scene, so both must go while the actors are
        // still there.
        joints.clear();
        controllers.clear();
        actors.clear();
    }

    // The union of everything in the broadphase, false when it is empty.
    bool GetSceneBounds(btVector3& low, btVector3& high) const
    {
        // The bounds are read from the roots of both trees, which are right only once the noted
        // static boxes are in. With nothing in the broadphase, low and high are left as the caller
        // set them.
        const_cast<SceneBroadphase&>(broadphase).Flush();
        bool any = false;
        for (const btDbvt& set : broadphase.m_sets)
        {
            if (!set.m_root)
                continue;
            const btVector3 mins = set.m_root->volume.Mins(), maxs = set.m_root->volume.Maxs();
            if (!any)
            {
                low = mins;
                high = maxs;
                any = true;
            }
            else
            {
                low.setMin(mins);
                high.setMax(maxs);
            }
        }
        return any;
    }

    // The ray's length within the scene's bounds (grown a little); -1 when it misses them.
    float ClipRay(const Vector3f& origin, const Vector3f& direction, float maxDistance) const
    {
        // An infinite maximum distance is allowed here and comes out finite, cut at the scene's
        // bounds; NaN and negative ones are refused.
        if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance < 0.0f)
            return -1.0f;
        btVector3 low(0, 0, 0), high(0, 0, 0);
        if (!GetSceneBounds(low, high))
            return -1.0f;
        // One unit of room on each side gives a flat scene some thickness and lets rays along its
        // outer faces through.
        const btVector3 center = (low + high) * 0.5f, half = (high - low) * 0.5f + btVector3(1, 1, 1);
        const float o[3] = {origin.x - center.x(), origin.y - center.y(), origin.z - center.z()};
        const float d[3] = {direction.x, direction.y, direction.z};
        const float e[3] = {half.x(), half.y(), half.z()};
        float tNear, tFar, sign;
        int axis;
        if (!SlabTest(o, d, e, tNear, tFar, axis, sign) || tNear > maxDistance)
            return -1.0f;
        // Shortens the ray to where it leaves the scene. With bounds of half size 10 around the
        // origin, grown to 11, a ray from x = -50 along +x with a maximum of 1000 is cut to 61.
        // The length counts in units of the direction, which callers give as a unit vector.
        return std::min(maxDistance, tFar);
    }

    void RefreshPairs()
    {
        // Pairs are made when proxies are added: re-adding every object applies new rules.
        btCollisionObjectArray& objects = world.getCollisionObjectArray();
        // The objects and their filter groups are copied out first, since the world's own array
        // shrinks and reorders as objects are removed.
        std::vector<std::pair<btCollisionObject*, int>> all;
        for (int i = 0; i < objects.size(); ++i)
            all.push_back({objects[i], objects[i]->getBroadphaseHandle()->m_collisionFilterGroup});
        for (auto& [object, group] : all)
            world.removeCollisionObject(object);
        for (auto& [object, group] : all)
            world.addCollisionObject(object, group, btBroadphaseProxy::AllFilter);
    }
};

// Deletes a shape's Bullet shape, or only destroys one made in the shape's own storage.
struct CollisionShapeDeleter
{
    bool inPlace = false;
    CollisionShapeDeleter() = default;
    explicit CollisionShapeDeleter(bool madeInPlace) : inPlace(madeInPlace) {}
    // Lets a unique_ptr from std::make_unique convert to CollisionShapePtr: its default deleter
    // turns into this one with inPlace false, which is right for a shape made on the heap.
    template <class T>
    CollisionShapeDeleter(std::default_delete<T>)
    {
    }
    void operator()(btCollisionShape* shape) const
    {
        if (inPlace)
            shape->~btCollisionShape();
        else
            delete shape;
    }
};
using CollisionShapePtr = std::unique_ptr<btCollisionShape, CollisionShapeDeleter>;

// The corners (row and column offsets) of a cell's triangle, by the cell's split.
struct CellCorner
{
    uint32_t row, column;
};
// Here the shared diagonal runs from corner (0, 0) to (1, 1); in the other table it runs from (1,
// 0) to (0, 1). The four triangles wind the same way, so their normals point to one side. The
// first index is the triangle number that TriangleIndex and the material look-up use.
const CellCorner kSplitAlongMain[2][3] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
const CellCorner kSplitAlongOther[2][3] = {{{0, 0}, {1, 0}, {0, 1}}, {{1, 0}, {1, 1}, {0, 1}}};

// A heightfield shape's view of its field: the triangles of the cells, each split as its
// sample says, without the holes, in the shape's frame (the first sample at the origin).
struct HeightFieldTriangles
{
    // Borrowed, not owned: the shape's descriptor names the same field, and the SDK refuses to
    // release a field that still has shapes on it.
    const HeightField* field;
    float heightScale, rowScale, columnScale;
    uint16_t highBits, hole;

    uint16_t Material(uint32_t row, uint32_t column, int triangle) const
    {
        // The shape gives the high bits and the sample the low ones. ShapeDesc::IsValid demands
        // that the low seven bits of the first part are clear, so the or does not mix them.
        return static_cast<uint16_t>(highBits | field->GetTriangleMaterialBits(row, column, triangle));
    }
    bool IsHole(uint32_t row, uint32_t column, int triangle) const { return Material(row, column, triangle) == hole; }
    Vector3f Corner(uint32_t row, uint32_t column) const
    {
        // Rows run along x, columns along z and the sample's height along y. With a row scale of
        // 1.5 the corner of row 2 lies at x = 3.
        return Vector3f(static_cast<float>(row) * rowScale, field->GetHeight(row, column) * heightScale,
                        static_cast<float>(column) * columnScale);
    }
    // The corners of a cell's triangle; false for a hole.
    bool Triangle(uint32_t row, uint32_t column, int triangle, Vector3f (&corners)[3]) const
    {
        if (IsHole(row, column, triangle))
            return false;
        // The flag of the cell's first sample picks the diagonal. Collision, the ray walk and the
        // face numbers go through this one choice, which keeps them on the same surface.
        const CellCorner* cell =
            field->GetTessellationFlag(row, column) ? kSplitAlongMain[triangle] : kSplitAlongOther[triangle];
        for (int i = 0; i < 3; ++i)
            corners[i] = Corner(row + cell[i].row, column + cell[i].column);
        return true;
    }
    uint32_t TriangleIndex(uint32_t row, uint32_t column, int triangle) const
    {
        // Two triangles a cell, cells counted row by row, with one cell fewer than samples in each
        // row. With 5 columns, triangle 1 of the cell at row 1, column 2 is 2 * (1 * 4 + 2) + 1 =
        // 13. Shape::GetTriangleMaterial takes this number apart again, so the two must change
        // together.
        return 2u * (row * (field->GetColumns() - 1) + column) + static_cast<uint32_t>(triangle);
    }
    // The cells whose span along an axis meets [low, high] (in the shape's frame); false
    // when none does.
    static bool CellRange(float low, float high, float scale, uint32_t count, uint32_t& first, uint32_t& last)
    {
        // Dividing by a negative scale turns the interval round, and the swap puts the ends back
        // in order.
        float a = low / scale, b = high / scale;
        if (a > b)
            std::swap(a, b);
        const float cells = static_cast<float>(count - 1);
        // Holds for NaN as well: a comparison with NaN is false, so the negated test reports no
        // cells.
        if (!(b >= 0.0f) || !(a <= cells))
            return false;
        // The far edge belongs to the last cell: for 5 samples a position on the last line floors
        // to 4 and is clamped to cell 3. With 5 samples and scale 2, the span from 3 to 5 becomes
        // 1.5 to 2.5 and covers cells 1 and 2.
        first = static_cast<uint32_t>(std::clamp(std::floor(a), 0.0f, cells - 1.0f));
        last = static_cast<uint32_t>(std::clamp(std::floor(b), 0.0f, cells - 1.0f));
        return true;
    }
};

HeightFieldTriangles HeightFieldTrianglesOf(const ShapeDesc& desc)
{
    return HeightFieldTriangles{desc.heightField, desc.heightScale, desc.rowScale, desc.columnScale,
                                desc.materialIndexHighBits, desc.holeMaterial};
}

// The Bullet shape of a heightfield: a concave shape that hands out the field's own
// triangles, so that contacts and Bullet's ray and sweep tests meet the same surface as
// the kit's ray walk. Its type is one Bullet treats as a plain concave shape, so that
// every test goes through processAllTriangles.
class HeightFieldCollisionShape : public btConcaveShape
{
public:
    explicit HeightFieldCollisionShape(const HeightFieldTriangles& triangles) : m_Triangles(triangles)
    {
        m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
        const HeightField& field = *triangles.field;
        const float x = static_cast<float>(field.GetRows() - 1) * triangles.rowScale;
        const float z = static_cast<float>(field.GetColumns() - 1) * triangles.columnScale;
        // Finds the height range by reading each sample once, which makes building this shape
        // proportional to the field's size.
        int16_t lowest = INT16_MAX, highest = INT16_MIN;
        for (uint32_t row = 0; row < field.GetRows(); ++row)
            for (uint32_t column = 0; column < field.GetColumns(); ++column)
            {
                lowest = std::min(lowest, field.GetHeight(row, column));
                highest = std::max(highest, field.GetHeight(row, column));
            }
        const float a = lowest * triangles.heightScale, b = highest * triangles.heightScale;
        // Zero is one end of the field on both ground axes, as the first sample sits at the
        // origin. Taking the minimum and maximum with 0 covers negative row and column scales,
        // where the other end is below 0.
        m_Low = btVector3(std::min(0.0f, x), std::min(a, b), std::min(0.0f, z));
        m_High = btVector3(std::max(0.0f, x), std::max(a, b), std::max(0.0f, z));
        // The box the broadphase keeps is a sliver larger, as the ray walk's: its ray test
        // takes a ray lying on a face of the box (straight down on the last row or column,
        // or on a flat field's top) as missing it.
        for (int axis = 0; axis < 3; ++axis)
        {
            // Relative to the size of the axis but at least 1e-4: a field 64 wide gets 0.0064 on
            // each side, a flat one 0.0001 above and below. Only the broadphase box grows; the
            // exact range is kept for the triangle tests.
            const float sliver = 1e-4f * std::max(1.0f, static_cast<float>(m_High[axis] - m_Low[axis]));
            m_BoxLow[axis] = m_Low[axis] - sliver;
            m_BoxHigh[axis] = m_High[axis] + sliver;
        }
    }
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override
    {
        btTransformAabb(m_BoxLow, m_BoxHigh, getMargin(), t, aabbMin, aabbMax);
    }
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override
    {
        const HeightField& field = *m_Triangles.field;
        // The box comes in the shape's own frame. A box wholly above the highest or below the
        // lowest sample is turned away before any cell is visited.
        if (aabbMax.y() < m_Low.y() || aabbMin.y() > m_High.y())
            return;
        uint32_t row0, row1, column0, column1;
        if (!HeightFieldTriangles::CellRange(aabbMin.x(), aabbMax.x(), m_Triangles.rowScale, field.GetRows(), row0,
                                             row1) ||
            !HeightFieldTriangles::CellRange(aabbMin.z(), aabbMax.z(), m_Triangles.columnScale, field.GetColumns(),
                                             column0, column1))
            return;
        for (uint32_t row = row0; row <= row1; ++row)
            for (uint32_t column = column0; column <= column1; ++column)
                for (int triangle = 0; triangle < 2; ++triangle)
                {
                    Vector3f corners[3];
                    if (!m_Triangles.Triangle(row, column, triangle, corners))
                        continue;
                    // A cell can lie under the box on the ground and still be far above or below
                    // it, so each triangle's own height range is compared before Bullet gets it.
                    const float low = std::min({corners[0].y, corners[1].y, corners[2].y});
                    const float high = std::max({corners[0].y, corners[1].y, corners[2].y});
                    if (high < aabbMin.y() || low > aabbMax.y())
                        continue;
                    btVector3 vertices[3] = {ToBt(corners[0]), ToBt(corners[1]), ToBt(corners[2])};
                    // The index handed over here reaches the contact's wrapper as m_index, and
                    // MaterialOfContactSide uses it to find the triangle's material.
                    callback->processTriangle(vertices, 0,
                                              static_cast<int>(m_Triangles.TriangleIndex(row, column, triangle)));
                }
    }
    // It adds no mass to a body that carries it.
    void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setValue(0, 0, 0); }
    // Stored to answer getLocalScaling; the field's scales are already in the triangles, and
    // neither the box nor the triangle walk reads this one.
    void setLocalScaling(const btVector3& scaling) override { m_Scaling = scaling; }
    const btVector3& getLocalScaling() const override { return m_Scaling; }
    const char* getName() const override { return "KitHeightField"; }

private:
    HeightFieldTriangles m_Triangles;
    btVector3 m_Low, m_High;
    btVector3 m_BoxLow, m_BoxHigh;
    btVector3 m_Scaling{1, 1, 1};
};

struct Shape::Impl
{
    // A box's Bullet shape lives here, in the one allocation with the object.
    alignas(btBoxShape) unsigned char boxStorage[sizeof(btBoxShape)];
    CollisionShapePtr shape;
    btCollisionObject object;
    bool inWorld = false;
    // On the scene's list of static shapes waiting to enter the world.
    bool waiting = false;
    // Links in both directions let a shape that is destroyed while waiting take itself off the
    // list without a search.
    Shape* waitingPrev = nullptr;
    Shape* waitingNext = nullptr;
    // A triangle mesh's data and its unscaled tree (the scaled shape wraps it).
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> tree;
    // A wheel's spin (radians a second about its axle) and its last contact.
    float wheelSpin = 0.0f;
    WheelContact contact;
};

struct Actor::Body
{
    // Stands in while the actor has no solid shape, as a Bullet body must have some collision
    // shape. It is declared before the body, as is the compound, so both outlive the body that
    // points at them.
    btEmptyShape empty;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    float mass = 1.0f;
    uint16_t group = 0;
    bool inWorld = false;
    // Continuous collision: each step's motion is swept and stopped at the first hit; 1
    // against static shapes, 2 also against other bodies.
    int continuous = 0;
    // The hull of the shapes' collision skeletons in the body's frame, swept in place of
    // the sphere when there is one.
    std::unique_ptr<btConvexHullShape> skeletonHull;
    // The centre of mass in the actor's frame: Bullet's body sits there, the compound's
    // children are placed relative to it.
    btVector3 centerOfMass{0.0f, 0.0f, 0.0f};

    // The Bullet body's transform for an actor pose, and back.
    btTransform BodyTransform(const Pose& pose) const
    {
        // Bullet places a body by its centre of mass, the kit by the actor's origin. An unrotated
        // actor at (10, 0, 0) with its centre of mass at (0, 1, 0) puts the body at (10, 1, 0).
        btTransform t = ToBt(pose);
        t.setOrigin(t * centerOfMass);
        return t;
    }
    Pose ActorPose() const
    {
        const btTransform& t = body->getWorldTransform();
        const btQuaternion q = t.getRotation();
        Pose pose;
        pose.rotation = Quaternionf(q.x(), q.y(), q.z(), q.w());
        // The centre of mass is turned by the body's present rotation before it is subtracted, so
        // the result undoes BodyTransform for any rotation.
        pose.position = FromBt(t.getOrigin() - t.getBasis() * centerOfMass);
        return pose;
    }
};

namespace
{
bool IsSolid(const Shape& shape)
{
    // Solid shapes go into the body's compound and take part in contacts. A trigger overlaps
    // through its own object, and a wheel works through a ray.
    return !shape.GetFlag(kTriggerEnable) && shape.GetType() != kShapeWheel;
}

PairSide SideOf(const btCollisionObject* object)
{
    PairSide side;
    // A body has one group in Bullet's pairs although its shapes may have several: the first solid
    // shape's group stands for all of them, and a body without a solid shape counts as group 0.
    if (const Actor* actor = BodyActorOf(object))
    {
        side.actor = actor;
        side.dynamic = true;
        for (int i = 0; i < actor->GetShapeCount(); ++i)
            if (IsSolid(*actor->GetShape(i)))
            {
                side.group = actor->GetShape(i)->GetGroup();
                break;
            }
        return side;
    }
    if (const Shape* shape = ShapeOf(object))
    {
        side.actor = &shape->GetActor();
        side.group = shape->GetGroup();
        side.dynamic = side.actor->IsDynamic();
        // The solid shapes of a dynamic actor collide through the body, so their own objects must
        // not make pairs a second time. Static shapes and triggers do pair through their own
        // objects.
        side.queryOnly = side.dynamic && IsSolid(*shape);
    }
    return side;
}
}

// ---------------------------------------------------------------------------
// Shape

namespace
{
// Where a shape's parts start in its allocation.
constexpr size_t kShapeImplOffset = (sizeof(Shape) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
}

// Both kept out of line: inlined into a new-expression and its clean-up, GCC takes the
// global pair inside them for a mismatch with the class's.
[[gnu::noinline]] void* Shape::operator new(size_t size)
{
    // One allocation holds the Shape and, behind it, its Impl. With a strictest alignment of 16, a
    // Shape of 200 bytes puts the Impl at (200 + 15) & ~15 = 208. A Shape must therefore come from
    // this operator: on the stack or inside another object there would be no room behind it.
    static_assert(alignof(Shape::Impl) <= alignof(std::max_align_t), "the parts sit at an aligned offset");
    return ::operator new(std::max(size, kShapeImplOffset) + sizeof(Impl));
}

[[gnu::noinline]] void Shape::operator delete(void* block)
{
    ::operator delete(block);
}

// Runs the destructor alone. The Impl's memory belongs to the Shape's own block and is given back
// with it by operator delete.
void Shape::ImplDestroyer::operator()(Impl* impl) const
{
    impl->~Impl();
}

Shape::Shape(Actor& actor, const ShapeDesc& desc) : userData(desc.userData), m_Actor(&actor), m_Desc(desc)
{
    // Constructs the Impl in the room that operator new has left behind the object, with the same
    // offset used there.
    m_Impl.reset(new (reinterpret_cast<unsigned char*>(this) + kShapeImplOffset) Impl());
    if (m_Desc.ccdSkeleton)
        ++m_Desc.ccdSkeleton->m_References;
    Rebuild();
    btCollisionObject& object = m_Impl->object;
    // The user index is left at Bullet's default, which is how ShapeOf knows that this pointer is
    // a Shape.
    object.setUserPointer(this);
    // The shapes of a dynamic actor are kinematic for Bullet: they are placed from the actor's
    // pose and not moved by forces. The material flag is what makes Bullet call
    // CombineContactMaterials for their contacts.
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                             (actor.IsDynamic() ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                : btCollisionObject::CF_STATIC_OBJECT));
    if (actor.IsDynamic())
        object.setActivationState(DISABLE_DEACTIVATION);
    // At this point the shape is not in the world, so the call sets the flags without removing,
    // adding or rebuilding anything.
    SetFlags(desc.flags);
    Scene::Impl& scene = actor.GetScene().GetImpl();
    if (!actor.IsDynamic() && desc.type != kShapeWheel)
    {
        // Into the world at the next read (its transform and box are worked out then).
        m_Impl->waiting = true;
        // Appended at the end, so shapes enter the world in the order they were made. The
        // constructor returns without touching the broadphase, and a shape destroyed before the
        // next read has cost no tree work.
        m_Impl->waitingPrev = scene.waitingLast;
        (scene.waitingLast ? scene.waitingLast->m_Impl->waitingNext : scene.waitingFirst) = this;
        scene.waitingLast = this;
        return;
    }
    UpdateWorldTransform();
    // A wheel meets the world through its own ray only.
    if (desc.type == kShapeWheel)
        return;
    // The shapes still waiting were made earlier and enter first, which keeps the order of the
    // world's objects equal to the order of creation.
    actor.GetScene().EnterWaitingShapes();
    scene.world.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    m_Impl->inWorld = true;
}

Shape::~Shape()
{
    if (m_Desc.ccdSkeleton)
        --m_Desc.ccdSkeleton->m_References;
    // The field lists the shapes standing on it. Staying listed would have LoadFromDesc rebuild a
    // destroyed shape and would keep the SDK from ever releasing the field.
    if (m_Desc.type == kShapeHeightField && m_Desc.heightField)
    {
        auto& users = m_Desc.heightField->m_Shapes;
        users.erase(std::remove(users.begin(), users.end(), this), users.end());
    }
    // A shape that has not entered the world is just unlinked. Its neighbours' links skip it, and
    // at either end of the list the scene's first or last pointer takes the neighbour's place.
    if (m_Impl && m_Impl->waiting)
    {
        Scene::Impl& scene = m_Actor->GetScene().GetImpl();
        (m_Impl->waitingPrev ? m_Impl->waitingPrev->m_Impl->waitingNext : scene.waitingFirst) = m_Impl->waitingNext;
        (m_Impl->waitingNext ? m_Impl->waitingNext->m_Impl->waitingPrev : scene.waitingLast) = m_Impl->waitingPrev;
        m_Impl->waiting = false;
    }
    if (m_Impl && m_Impl->inWorld)
    {
        // The object leaves the world before its memory goes, and ForgetObject drops its touching
        // pairs, so the next step reports no end of touch for a shape that no longer exists.
        m_Actor->GetScene().EnterWaitingShapes();
        m_Actor->GetScene().GetImpl().world.removeCollisionObject(&m_Impl->object);
        m_Actor->GetScene().GetImpl().ForgetObject(&m_Impl->object);
    }
}

// Makes a fresh Bullet shape from m_Desc and hands it to the collision object before the old one
// is destroyed. Boxes, spheres, capsules, hulls and wheels leave the switch and share the end of
// the function; heightfields and triangle meshes need a special order and return from their cases.
// It serves the constructor as well as later changes.
void Shape::Rebuild()
{
    CollisionShapePtr shape;
    switch (m_Desc.type)
    {
    case kShapeBox:
    {
        // The storage is free: a box made again lets go of the one there first.
        if (m_Impl->shape && m_Impl->shape.get_deleter().inPlace)
        {
            m_Impl->object.setCollisionShape(nullptr);
            m_Impl->shape.reset();
        }
        auto* box = new (m_Impl->boxStorage) btBoxShape(ToBt(m_Desc.dimensions));
        // Bullet's box keeps its half extents less the margin. With a margin of 0 the two are
        // equal, and writing the dimensions once more removes any rounding left from the change,
        // so the box is the same as one resized by SetDimensions.
        box->setMargin(0.0f);
        box->setImplicitShapeDimensions(ToBt(m_Desc.dimensions));
        shape = CollisionShapePtr(box, CollisionShapeDeleter(true));
        break;
    }
    case kShapeSphere:
    case kShapeWheel:
        shape = std::make_unique<btSphereShape>(m_Desc.radius);
        break;
    case kShapeCapsule:
        // The height is that of the cylinder alone, between the centres of the end spheres: radius
        // 0.5 and height 2 make a capsule 3 tall.
        shape = std::make_unique<btCapsuleShape>(m_Desc.radius, m_Desc.height);
        break;
    case kShapeConvexMesh:
    {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds for each point; they are worked out once after the
        // last one, which matters for hulls with many points.
        for (const Vector3f& point : m_Desc.mesh->vertices)
            hull->addPoint(ToBt(point), false);
        hull->recalcLocalAabb();
        hull->setLocalScaling(ToBt(m_Desc.meshScale));
        hull->setMargin(0.0f);
        shape = std::move(hull);
        break;
    }
    case kShapeHeightField:
    {
        HeightField& field = *m_Desc.heightField;
        // Rebuild runs again for each change of the field, so the shape registers itself just
        // once. The list is what LoadFromDesc walks and what keeps the field from being released.
        if (std::find(field.m_Shapes.begin(), field.m_Shapes.end(), this) == field.m_Shapes.end())
            field.m_Shapes.push_back(this);
        auto terrain = std::make_unique<HeightFieldCollisionShape>(HeightFieldTrianglesOf(m_Desc));
        terrain->setMargin(0.0f);
        terrain->setUserPointer(this);
        btCollisionWorld& world = m_Actor->GetScene().GetImpl().world;
        // Pairs made with the old shape go with it.
        if (m_Impl->inWorld && m_Impl->object.getBroadphaseHandle())
            world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(m_Impl->object.getBroadphaseHandle(),
                                                                                  world.getDispatcher());
        // The object is switched to the new shape before the next line destroys the old one, so it
        // does not point at freed memory in between.
        m_Impl->object.setCollisionShape(terrain.get());
        m_Impl->shape = std::move(terrain);
        // Also refreshes the broadphase box when the shape is in the world, which the new heights
        // may have changed.
        UpdateWorldTransform();
        if (m_Impl->inWorld && m_Actor->IsDynamic())
            m_Actor->RebuildCompound();
        return;
    }
    case kShapeTriangleMesh:
    {
        // Built with 32-bit indices and three-component vertices. The last argument of
        // addTriangle, false, skips Bullet's search for duplicate vertices, which would compare
        // each vertex with all earlier ones.
        auto triangles = std::make_unique<btTriangleMesh>(true, false);
        const MeshData& mesh = *m_Desc.mesh;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            triangles->addTriangle(ToBt(mesh.vertices[mesh.indices[i]]), ToBt(mesh.vertices[mesh.indices[i + 1]]),
                                   ToBt(mesh.vertices[mesh.indices[i + 2]]), false);
        // The tree reads the triangles and the scaled shape reads the tree, so all three are kept
        // in the Impl. Leaving the scale to the wrapper lets the tree be built on the unscaled
        // mesh.
        auto tree = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true, true);
        shape = std::make_unique<btScaledBvhTriangleMeshShape>(tree.get(), ToBt(m_Desc.meshScale));
        // The old shape goes first: it points into the old tree.
        m_Impl->object.setCollisionShape(shape.get());
        m_Impl->shape = std::move(shape);
        m_Impl->tree = std::move(tree);
        m_Impl->triangles = std::move(triangles);
        m_Impl->shape->setUserPointer(this);
        if (m_Impl->inWorld)
        {
            m_Actor->GetScene().GetImpl().world.updateSingleAabb(&m_Impl->object);
            if (m_Actor->IsDynamic())
                m_Actor->RebuildCompound();
        }
        return;
    }
    }
    // The pointer back to the kit shape is what a contact's material look-up finds on this Bullet
    // shape.
    shape->setUserPointer(this);
    m_Impl->object.setCollisionShape(shape.get());
    m_Impl->shape = std::move(shape);
    // A body's compound holds the plain address of its children's Bullet shapes, so after a
    // replacement it has to be built anew. A shape still outside the world needs neither step: it
    // gets its box as it enters.
    if (m_Impl->inWorld)
    {
        m_Actor->GetScene().GetImpl().world.updateSingleAabb(&m_Impl->object);
        if (m_Actor->IsDynamic())
            m_Actor->RebuildCompound();
    }
}

void Shape::UpdateWorldTransform()
{
    // A waiting shape's transform is worked out as it enters the world.
    if (m_Impl->waiting)
        return;
    // Uses GlobalPose and not GetGlobalPose. The public getter runs BeforeRead, which enters the
    // waiting shapes, and entering a shape calls this function: the two would call each other.
    m_Impl->object.setWorldTransform(ToBt(GlobalPose()));
    if (m_Impl->inWorld)
    {
        // Moving a dynamic actor's proxy makes the broadphase search for overlaps at once, so the
        // static shapes that still wait have to be in the trees first. For a static shape the new
        // box is merely noted.
        if (m_Actor->IsDynamic())
            m_Actor->GetScene().EnterWaitingShapes();
        m_Actor->GetScene().GetImpl().world.updateSingleAabb(&m_Impl->object);
    }
}

uint16_t Shape::GetTriangleMaterial(uint32_t triangle) const
{
    if (m_Desc.type != kShapeHeightField || !m_Desc.heightField)
        return m_Desc.materialIndex;
    const HeightField& field = *m_Desc.heightField;
    const uint32_t cells = (field.GetRows() - 1) * (field.GetColumns() - 1);
    // A triangle number past the last cell falls back to the shape's own material instead of
    // reading outside the field.
    if (triangle / 2 >= cells)
        return m_Desc.materialIndex;
    // Undoes HeightFieldTriangles::TriangleIndex. With 5 columns, number 13 is cell 6, which is
    // row 6 / 4 = 1 and column 6 % 4 = 2, triangle 1.
    const uint32_t cell = triangle / 2;
    return HeightFieldTrianglesOf(m_Desc).Material(cell / (field.GetColumns() - 1), cell % (field.GetColumns() - 1),
                                                   static_cast<int>(triangle & 1u));
}

void Shape::SetLocalPose(const Pose& pose)
{
    if (!Finite(pose.position) || !UnitRotation(pose.rotation))
    {
        ReportKitError(kErrorInvalidParameter, "Shape::setLocalPose: pose is not valid", __FILE__, __LINE__);
        return;
    }
    // The actor stays where it is and this shape alone moves on it. For a dynamic actor the
    // compound stores the child's place relative to the body, so it has to be rebuilt.
    m_Desc.localPose = pose;
    UpdateWorldTransform();
    if (m_Actor->IsDynamic())
        m_Actor->RebuildCompound();
}

Pose Shape::GlobalPose() const
{
    // The pose as stored, without the read hook or the entry of waiting shapes. Code inside the
    // kit uses this form; the public getter goes through BeforeRead first.
    return Compose(m_Actor->m_Pose, m_Desc.localPose);
}

void Shape::BeforeRead() const
{
    m_Actor->GetScene().BeforeRead();
}

Pose Shape::GetGlobalPose() const
{
    BeforeRead();
    return GlobalPose();
}

void Shape::SetGlobalPose(const Pose& pose)
{
    if (!Finite(pose.position) || !UnitRotation(pose.rotation))
    {
        ReportKitError(kErrorInvalidParameter, "Shape::setGlobalPose: pose is not valid", __FILE__, __LINE__);
        return;
    }
    // The actor moves so that local pose composed with it gives the pose.
    const Quaternionf actorRotation = pose.rotation * Conjugate(m_Desc.localPose.rotation);
    Pose actorPose;
    actorPose.rotation = actorRotation;
    // The local offset is turned with the actor's new rotation before it is taken off. A shape
    // with local position (1, 0, 0) sent to (5, 0, 0) without rotation puts the actor at (4, 0,
    // 0), and the actor's other shapes move along.
    actorPose.position = pose.position - Rotate(actorRotation, m_Desc.localPose.position);
    m_Actor->SetGlobalPose(actorPose);
}

void Shape::SetGroup(uint16_t group)
{
    if (group >= kGroupCount)
    {
        ReportKitError(kErrorInvalidParameter, "Shape::setGroup: group is not below 32", __FILE__, __LINE__);
        return;
    }
    if (group == m_Desc.group)
        return;
    m_Desc.group = group;
    // A shape that is still waiting needs no more: its group is read when it enters the world and
    // its pairs are made.
    if (!m_Impl->inWorld)
        return;
    // The pairs of the shape are made again under the new group.
    m_Actor->GetScene().EnterWaitingShapes();
    btDiscreteDynamicsWorld& world = m_Actor->GetScene().GetImpl().world;
    world.removeCollisionObject(&m_Impl->object);
    world.addCollisionObject(&m_Impl->object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void Shape::SetFlags(uint32_t flags)
{
    m_Desc.flags = flags;
    btCollisionObject& object = m_Impl->object;
    int bulletFlags = object.getCollisionFlags();
    // Of the kit's flags, the trigger flag has a counterpart in Bullet: the object then overlaps
    // without pushing. Others, such as the one that disables ray casts, are read from m_Desc when
    // needed.
    if (flags & kTriggerEnable)
        bulletFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
        bulletFlags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const bool changed = bulletFlags != object.getCollisionFlags();
    object.setCollisionFlags(bulletFlags);
    // For a dynamic actor, turning trigger or solid changes which object makes the pairs, so the
    // proxy is made again and the compound built with or without this shape. A static shape keeps
    // its own object in both cases.
    if (changed && m_Impl->inWorld && m_Actor->IsDynamic())
    {
        // A shape turning trigger or solid moves between the body and its own object.
        m_Actor->GetScene().EnterWaitingShapes();
        btDiscreteDynamicsWorld& world = m_Actor->GetScene().GetImpl().world;
        world.removeCollisionObject(&object);
        world.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        m_Actor->RebuildCompound();
    }
}

void Shape::SetDimensions(const Vector3f& halfExtents)
{
    if (m_Desc.type != kShapeBox || !Finite(halfExtents) || halfExtents.x < 0.0f || halfExtents.y < 0.0f ||
        halfExtents.z < 0.0f)
    {
        ReportKitError(kErrorInvalidParameter, "BoxShape::setDimensions: dimensions are not valid", __FILE__,
                       __LINE__);
        return;
    }
    m_Desc.dimensions = halfExtents;
    // The box keeps its shape object: new dimensions on it (its margin stays 0) are what
    // a box made anew at them has, its pairs and its object kept.
    auto* box = static_cast<btBoxShape*>(m_Impl->shape.get());
    // The cast holds because Rebuild makes a btBoxShape for this type and the type has been tested
    // above.
    box->setImplicitShapeDimensions(ToBt(halfExtents));
    if (m_Impl->inWorld)
    {
        m_Actor->GetScene().GetImpl().world.updateSingleAabb(&m_Impl->object);
        if (m_Actor->IsDynamic())
            m_Actor->RebuildCompound();
    }
}

void Shape::SetRadius(float radius)
{
    if ((m_Desc.type != kShapeSphere && m_Desc.type != kShapeCapsule && m_Desc.type != kShapeWheel) ||
        !Finite(radius) || !(radius > 0.0f))
    {
        ReportKitError(kErrorInvalidParameter, "Shape::setRadius: radius is not valid", __FILE__, __LINE__);
        return;
    }
    // Rebuild takes the new radius from the descriptor, so it must be stored first. ApplyWheels
    // also reads a wheel's radius there in the next step.
    m_Desc.radius = radius;
    Rebuild();
}

// Like the other setters for wheels below, this changes the descriptor alone: ApplyWheels reads
// spring, travel, curves and mass from it in each step, so nothing is rebuilt and no pairs are
// touched. A refused value is reported and the old one stays.
void Shape::SetSuspensionTravel(float travel)
{
    if (m_Desc.type != kShapeWheel || !std::isfinite(travel) || travel < 0.0f)
    {
        ReportKitError(kErrorInvalidParameter, "WheelShape::setSuspensionTravel: travel is not valid", __FILE__,
                       __LINE__);
        return;
    }
    m_Desc.suspensionTravel = travel;
}

void Shape::SetSuspension(float spring, float damper, float targetValue)
{
    if (m_Desc.type != kShapeWheel || !std::isfinite(spring) || !std::isfinite(damper) ||
        !std::isfinite(targetValue) || spring < 0.0f || damper < 0.0f)
    {
        ReportKitError(kErrorInvalidParameter, "WheelShape::setSuspension: spring is not valid", __FILE__, __LINE__);
        return;
    }
    m_Desc.suspension = {spring, damper, targetValue};
}

void Shape::SetLongitudalTireForceFunction(const TireFunctionDesc& function)
{
    if (m_Desc.type != kShapeWheel || !function.IsValid())
    {
        ReportKitError(kErrorInvalidParameter, "WheelShape::setLongitudalTireForceFunction: function is not valid",
                       __FILE__, __LINE__);
        return;
    }
    m_Desc.longitudalTireForceFunction = function;
}

void Shape::SetLateralTireForceFunction(const TireFunctionDesc& function)
{
    if (m_Desc.type != kShapeWheel || !function.IsValid())
    {
        ReportKitError(kErrorInvalidParameter, "WheelShape::setLateralTireForceFunction: function is not valid",
                       __FILE__, __LINE__);
        return;
    }
    m_Desc.lateralTireForceFunction = function;
}

void Shape::SetInverseWheelMass(float inverseMass)
{
    if (m_Desc.type != kShapeWheel || !std::isfinite(inverseMass) || !(inverseMass > 0.0f))
    {
        ReportKitError(kErrorInvalidParameter, "WheelShape::setInverseWheelMass: mass is not valid", __FILE__,
                       __LINE__);
        return;
    }
    m_Desc.inverseWheelMass = inverseMass;
}

// Filled by ApplyWheels during Simulate, just before Bullet steps. The reference is to the shape's
// own record, which the next step overwrites, so a caller who wants to compare steps has to copy
// it.
const WheelContact& Shape::GetWheelContact() const
{
    return m_Impl->contact;
}

void Shape::SetHeight(float height)
{
    if (m_Desc.type != kShapeCapsule || !Finite(height) || !(height >= 0.0f))
    {
        ReportKitError(kErrorInvalidParameter, "CapsuleShape::setHeight: height is not valid", __FILE__, __LINE__);
        return;
    }
    m_Desc.height = height;
    Rebuild();
}

namespace
{
// The ray (in the heightfield's frame, its first sample at the origin) against one cell's
// two triangles, split as its sample says, holes left out. Both sides count; the nearest
// hit within [0, limit] wins.
bool RayHeightFieldCell(const HeightFieldTriangles& triangles, uint32_t row, uint32_t column, const Vector3f& o,
                        const Vector3f& d, float limit, float& t, Vector3f& normal, uint32_t& face)
{
    bool found = false;
    for (int which = 0; which < 2; ++which)
    {
        Vector3f triangle[3];
        if (!triangles.Triangle(row, column, which, triangle))
            continue;
        // Moller-Trumbore, with a sliver of tolerance so that rays along shared edges hit.
        constexpr float kEdge = 1e-5f;
        // Solves for the two edge weights u and v and the distance. For the triangle (0,0,0),
        // (1,0,0), (1,0,1) and a ray from (0.75, 5, 0.25) straight down, the determinant is -1, u
        // is 0.5, v is 0.25 and the distance 5. The point is a hit because u and v are not
        // negative and their sum is at most 1.
        const Vector3f edge1 = triangle[1] - triangle[0], edge2 = triangle[2] - triangle[0];
        const Vector3f p = Cross(d, edge2);
        // The sign is not tested, which is what lets a ray hit from below as well as from above. A
        // value next to zero means that the ray runs along the triangle's plane, where no single
        // point of entry exists.
        const float determinant = Dot(edge1, p);
        if (std::fabs(determinant) < 1e-12f)
            continue;
        const float inverse = 1.0f / determinant;
        const Vector3f s = o - triangle[0];
        const float u = Dot(s, p) * inverse;
        if (u < -kEdge || u > 1.0f + kEdge)
            continue;
        const Vector3f q = Cross(s, edge1);
        const float v = Dot(d, q) * inverse;
        if (v < -kEdge || u + v > 1.0f + kEdge)
            continue;
        const float distance = Dot(edge2, q) * inverse;
        // The negated test also drops a NaN distance. The old t is compared just after a first
        // hit, because before that it is whatever the caller passed in.
        if (!(distance >= 0.0f) || distance > limit || (found && distance >= t))
            continue;
        t = distance;
        normal = Cross(edge1, edge2);
        face = triangles.TriangleIndex(row, column, which);
        found = true;
    }
    if (found)
    {
        // Facing where the ray came from.
        if (Dot(normal, d) > 0.0f)
            normal = -normal;
        const float length = Magnitude(normal);
        // A normal without length cannot be normalised, and straight up is used in its place.
        normal = length > 0.0f ? normal / length : Vector3f(0.0f, 1.0f, 0.0f);
    }
    return found;
}
} // namespace

// The heightfield's own ray walk: the ray clipped to the field's box, then the cells under
// it in the order it crosses them; the first cell it hits holds the nearest hit.
bool Shape::RaycastHeightField(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                               RaycastHit& hit) const
{
    const HeightField& field = *m_Desc.heightField;
    // A negative row or column scale mirrors the field: the walk runs in the mirror image.
    const float rowSign = m_Desc.rowScale < 0.0f ? -1.0f : 1.0f, columnSign = m_Desc.columnScale < 0.0f ? -1.0f : 1.0f;
    // The cell walk divides by these and counts cells upwards, so it works with positive scales.
    // The ray is mirrored to match, the sample indices stay the same, and the normal is mirrored
    // back when the hit is written.
    const float rowScale = std::fabs(m_Desc.rowScale), columnScale = std::fabs(m_Desc.columnScale);
    const float heightScale = m_Desc.heightScale;
    HeightFieldTriangles triangles = HeightFieldTrianglesOf(m_Desc);
    triangles.rowScale = rowScale;
    triangles.columnScale = columnScale;
    const uint32_t rows = field.m_Rows, columns = field.m_Columns;
    const Pose pose = GlobalPose();
    const Quaternionf inverse = Conjugate(pose.rotation);
    Vector3f o = Rotate(inverse, origin - pose.position);
    Vector3f d = Rotate(inverse, direction);
    o.x *= rowSign;
    d.x *= rowSign;
    o.z *= columnSign;
    d.z *= columnSign;
    // Uses the extremes kept by LoadFromDesc, so a ray needs no look at all the samples to reject
    // a field it passes over.
    const float heightA = field.m_MinHeight * heightScale, heightB = field.m_MaxHeight * heightScale;
    const float low[3] = {0.0f, std::min(heightA, heightB), 0.0f};
    const float high[3] = {static_cast<float>(rows - 1) * rowScale, std::max(heightA, heightB),
                           static_cast<float>(columns - 1) * columnScale};
    const float start[3] = {o.x, o.y, o.z}, step[3] = {d.x, d.y, d.z};
    // The entry starts at 0, so a ray that begins inside the box starts its walk in the cell it is
    // in and not behind itself.
    float enter = 0.0f, leave = maxDistance;
    for (int axis = 0; axis < 3; ++axis)
    {
        // A sliver of room around the box, so that rays along its faces still come in.
        const float margin = 1e-4f * std::max(1.0f, high[axis] - low[axis]);
        const float lo = low[axis] - margin, hi = high[axis] + margin;
        if (step[axis] == 0.0f)
        {
            if (start[axis] < lo || start[axis] > hi)
                return false;
            continue;
        }
        // The same slab test as for a box, with the interval kept in units of the direction. The
        // negated comparison after it ends the walk for NaN as well.
        float t0 = (lo - start[axis]) / step[axis], t1 = (hi - start[axis]) / step[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (!(enter <= leave))
            return false;
    }
    // The cell where the ray comes in, and the ray's crossings of the grid lines after it.
    const Vector3f in = o + d * enter;
    // A line of n samples has n - 1 cells, numbered 0 to n - 2. The margin of the box can put the
    // entry point a sliver outside the grid, and the clamp brings it back to the border cell.
    auto cellOf = [](float position, float scale, uint32_t count) {
        const float cell = std::floor(position / scale);
        return static_cast<int64_t>(std::clamp(cell, 0.0f, static_cast<float>(count - 2)));
    };
    int64_t row = cellOf(in.x, rowScale, rows), column = cellOf(in.z, columnScale, columns);
    const int rowStep = d.x > 0.0f ? 1 : d.x < 0.0f ? -1 : 0;
    const int columnStep = d.z > 0.0f ? 1 : d.z < 0.0f ? -1 : 0;
    // The distance along the ray at which it crosses the next grid line on one axis, measured from
    // the ray's own start so that it can be compared with leave. From cell 1 of size 2, moving up
    // from position 3 at speed 1, the line is at 4 and the crossing at 1. An axis without motion
    // has no crossing and gives FLT_MAX.
    auto nextCrossing = [&](int64_t cell, int cellStep, float position, float delta, float scale) {
        if (cellStep == 0)
            return FLT_MAX;
        const float line = static_cast<float>(cell + (cellStep > 0 ? 1 : 0)) * scale;
        return (line - position) / delta;
    };
    float nextRow = nextCrossing(row, rowStep, o.x, d.x, rowScale);
    float nextColumn = nextCrossing(column, columnStep, o.z, d.z, columnScale);
    // The distance along the ray between two grid lines of one axis is constant, so later
    // crossings are found by adding it instead of dividing again.
    const float rowDelta = rowStep ? rowScale / std::fabs(d.x) : FLT_MAX;
    const float columnDelta = columnStep ? columnScale / std::fabs(d.z) : FLT_MAX;
    float t = 0.0f;
    Vector3f normal(0.0f, 1.0f, 0.0f);
    // A ray moves one way on each axis and so cannot visit more cells than rows and columns
    // together. The bound ends the loop even if rounding should upset the other exits.
    for (uint64_t cells = 0; cells < static_cast<uint64_t>(rows) + columns; ++cells)
    {
        uint32_t face = 0;
        // The cells are visited in the order the ray crosses them, so the first cell with a hit
        // has the nearest one and the walk can stop. Within the cell both triangles have been
        // compared.
        if (RayHeightFieldCell(triangles, static_cast<uint32_t>(row), static_cast<uint32_t>(column), o, d,
                               maxDistance, t, normal, face))
        {
            hit.shape = const_cast<Shape*>(this);
            hit.distance = t;
            // The point is computed on the caller's ray, not on the turned and mirrored one, so it
            // needs no way back into the world.
            hit.worldImpact = origin + direction * t;
            hit.worldNormal = Rotate(pose.rotation, Vector3f(normal.x * rowSign, normal.y, normal.z * columnSign));
            hit.faceID = face;
            hit.u = hit.v = 0.0f;
            return true;
        }
        // Steps over whichever line comes first. A ray straight down has FLT_MAX for both, takes
        // the second branch and ends there, having tested the one cell beneath it. Leaving the box
        // or the grid ends the walk without a hit.
        if (nextRow < nextColumn)
        {
            if (nextRow > leave || row + rowStep < 0 || row + rowStep > static_cast<int64_t>(rows) - 2)
                return false;
            row += rowStep;
            nextRow += rowDelta;
        }
        else
        {
            if (nextColumn > leave || columnStep == 0 || column + columnStep < 0 ||
                column + columnStep > static_cast<int64_t>(columns) - 2)
                return false;
            column += columnStep;
            nextColumn += columnDelta;
        }
    }
    return false;
}

bool Shape::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit) const
{
    BeforeRead();
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance < 0.0f)
        return false;
    // The field's own walk handles any usable heightfield and returns its result directly, face
    // number included; the other shapes go on with the ray in their local frame.
    if (m_Desc.type == kShapeHeightField && m_Desc.heightField && m_Desc.heightField->m_Rows >= 2 &&
        m_Desc.heightField->m_Columns >= 2 && m_Desc.rowScale != 0.0f && m_Desc.columnScale != 0.0f)
        return RaycastHeightField(origin, direction, maxDistance, hit);
    const Pose pose = GlobalPose();
    const Quaternionf inverse = Conjugate(pose.rotation);
    const Vector3f o = Rotate(inverse, origin - pose.position);
    // A rotation keeps the length, so a distance found in the shape's frame is the same in the
    // world and no conversion is needed at the end.
    const Vector3f d = Rotate(inverse, direction);
    float t = 0.0f;
    Vector3f normal;
    switch (m_Desc.type)
    {
    case kShapeWheel:
        return false;
    case kShapeBox:
    {
        const float lo[3] = {o.x, o.y, o.z}, ld[3] = {d.x, d.y, d.z};
        const float e[3] = {m_Desc.dimensions.x, m_Desc.dimensions.y, m_Desc.dimensions.z};
        float tNear, tFar, sign;
        int axis;
        if (!SlabTest(lo, ld, e, tNear, tFar, axis, sign))
            return false;
        // A ray that starts inside the box hits it where it starts.
        const bool inside = tNear < 0.0f || axis < 0;
        t = inside ? 0.0f : tNear;
        normal = -d;
        if (!inside)
        {
            normal = Vector3f(0.0f, 0.0f, 0.0f);
            (&normal.x)[axis] = sign;
        }
        break;
    }
    case kShapeSphere:
        if (!RaySphere(o, d, Vector3f(0.0f, 0.0f, 0.0f), m_Desc.radius, t))
            return false;
        // A distance of 0 means that the ray starts in or on the sphere, where the point has no
        // outward normal to give, and the direction back along the ray is used.
        normal = t > 0.0f ? (o + d * t) / m_Desc.radius : -d;
        break;
    case kShapeCapsule:
        if (!RayCapsule(o, d, m_Desc.radius, m_Desc.height * 0.5f, t, normal))
            return false;
        break;
    case kShapeConvexMesh:
    case kShapeTriangleMesh:
    case kShapeHeightField:
    {
        // Bullet's own test of the one shape, along a ray clipped to the shape's bounds.
        const AABB bounds = GetWorldBounds();
        const Vector3f reach = bounds.m_Center - origin;
        // Long enough to pass the shape's far side: the way to its centre, its half diagonal and
        // one unit more. At 10 from the centre with a half diagonal of 2 the ray is 13 long. A
        // short ray gives Bullet's hit fraction more precision, and an infinite maximum distance
        // does not reach the end point.
        const float length = std::min(maxDistance, Magnitude(reach) + Magnitude(bounds.m_Extent) + 1.0f);
        const btVector3 from = ToBt(origin), to = ToBt(origin + direction * length);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        btTransform fromTransform(btQuaternion::getIdentity(), from), toTransform(btQuaternion::getIdentity(), to);
        // Tests this one Bullet shape directly, without the world, so pairs, groups and other
        // objects play no part. The object's stored transform is current because BeforeRead has
        // run.
        btCollisionWorld::rayTestSingle(fromTransform, toTransform, const_cast<btCollisionObject*>(&m_Impl->object),
                                        m_Impl->shape.get(), m_Impl->object.getWorldTransform(), callback);
        if (!callback.hasHit())
            return false;
        hit.shape = const_cast<Shape*>(this);
        hit.distance = callback.m_closestHitFraction * length;
        hit.worldImpact = origin + direction * hit.distance;
        hit.worldNormal = FromBt(callback.m_hitNormalWorld.normalized());
        hit.faceID = 0;
        hit.u = hit.v = 0.0f;
        return hit.distance <= maxDistance;
    }
    }
    // The negated form also refuses a NaN distance. Box, sphere and capsule tests above do not
    // know the maximum, so it is applied to them here.
    if (!(t <= maxDistance))
        return false;
    hit.shape = const_cast<Shape*>(this);
    hit.distance = t;
    hit.worldImpact = origin + direction * t;
    hit.worldNormal = Rotate(pose.rotation, normal);
    hit.faceID = 0;
    hit.u = hit.v = 0.0f;
    return true;
}

bool Shape::OverlapsSphere(const Vector3f& center, float radius) const
{
    BeforeRead();
    const Pose pose = GlobalPose();
    // With the sphere's centre in the shape's frame, box, sphere and capsule become plain distance
    // tests, and just touching counts as an overlap.
    const Vector3f p = Rotate(Conjugate(pose.rotation), center - pose.position);
    switch (m_Desc.type)
    {
    case kShapeWheel:
        return false;
    case kShapeBox:
    {
        const Vector3f& e = m_Desc.dimensions;
        // The nearest point of the box to the centre. For half extents of 1 and a centre at (2, 0,
        // 0) it is (1, 0, 0), at distance 1, so a sphere of radius 1 touches. A centre inside the
        // box is its own nearest point, at distance 0.
        const Vector3f q(std::clamp(p.x, -e.x, e.x), std::clamp(p.y, -e.y, e.y), std::clamp(p.z, -e.z, e.z));
        const Vector3f d = p - q;
        return Dot(d, d) <= radius * radius;
    }
    case kShapeSphere:
    {
        const float r = radius + m_Desc.radius;
        return Dot(p, p) <= r * r;
    }
    case kShapeCapsule:
    {
        Vector3f closest;
        const float r = radius + m_Desc.radius;
        return PointSegmentDistanceSquared(p, m_Desc.height * 0.5f, closest) <= r * r;
    }
    case kShapeConvexMesh:
    case kShapeTriangleMesh:
    case kShapeHeightField:
    {
        // Meshes are tested with a temporary sphere object and Bullet's contact test. The floor
        // gives Bullet a sphere of some size even when the asked radius is 0.
        btSphereShape sphere(std::max(radius, 1e-5f));
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        struct Touch : public btCollisionWorld::ContactResultCallback
        {
            bool touching = false;
            btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override
            {
                // Bullet also reports points that are merely close, with a positive distance, and
                // those do not count as an overlap.
                touching = touching || point.getDistance() <= 0.0f;
                return 0;
            }
        } touch;
        m_Actor->GetScene().GetImpl().world.contactPairTest(&probe, const_cast<btCollisionObject*>(&m_Impl->object),
                                                            touch);
        return touch.touching;
    }
    }
    return false;
}

AABB Shape::GetWorldBounds() const
{
    BeforeRead();
    const Pose pose = GlobalPose();
    switch (m_Desc.type)
    {
    case kShapeBox:
        // An AABB here is a centre and half extents, so the turned box's extents can be used as
        // they come.
        return AABB(pose.position, RotatedExtent(pose.rotation, m_Desc.dimensions));
    case kShapeSphere:
    case kShapeWheel:
        return AABB(pose.position, Vector3f(m_Desc.radius, m_Desc.radius, m_Desc.radius));
    case kShapeCapsule:
    {
        // The capsule is a segment with a radius around it: the segment's extents plus the radius
        // on each axis. Upright, with height 2 and radius 0.5, that is (0.5, 1.5, 0.5).
        const Vector3f axis = Rotate(pose.rotation, Vector3f(0.0f, m_Desc.height * 0.5f, 0.0f));
        const float r = m_Desc.radius;
        return AABB(pose.position, Vector3f(std::fabs(axis.x) + r, std::fabs(axis.y) + r, std::fabs(axis.z) + r));
    }
    case kShapeConvexMesh:
    case kShapeTriangleMesh:
    {
        btVector3 low, high;
        m_Impl->shape->getAabb(ToBt(pose), low, high);
        return AABB(FromBt((low + high) * 0.5f), FromBt((high - low) * 0.5f));
    }
    case kShapeHeightField:
    {
        btVector3 low, high;
        // Reads the transform stored on the object, which BeforeRead has brought up to date by
        // letting waiting shapes enter the world. The box has the small extra room of the
        // heightfield's broadphase box.
        m_Impl->shape->getAabb(m_Impl->object.getWorldTransform(), low, high);
        return AABB(FromBt((low + high) * 0.5f), FromBt((high - low) * 0.5f));
    }
    }
    return AABB(pose.position, Vector3f(0.0f, 0.0f, 0.0f));
}


// ---------------------------------------------------------------------------
// Joint

namespace
{
bool SoftLimitValid(const JointLimitSoftDesc& limit)
{
    return std::isfinite(limit.value) && std::isfinite(limit.restitution) && std::isfinite(limit.spring) &&
           std::isfinite(limit.damping) && limit.restitution >= 0.0f && limit.restitution <= 1.0f &&
           limit.spring >= 0.0f && limit.damping >= 0.0f;
}

// An infinite force limit is valid and means that there is none; NaN is refused by its own test.
// The drive type may hold the position and velocity bits, singly or together, and nothing else.
bool DriveValid(const JointDriveDesc& drive)
{
    return std::isfinite(drive.spring) && std::isfinite(drive.damping) && drive.spring >= 0.0f &&
           drive.damping >= 0.0f && drive.forceLimit >= 0.0f && !std::isnan(drive.forceLimit) &&
           drive.driveType >= 0 && drive.driveType <= (kD6DrivePosition | kD6DriveVelocity);
}

bool D6Valid(const JointDesc& d)
{
    for (const JointLimitSoftDesc* limit :
         {&d.linearLimit, &d.swing1Limit, &d.swing2Limit, &d.twistLimitLow, &d.twistLimitHigh})
        if (!SoftLimitValid(*limit))
            return false;
    for (const JointDriveDesc* drive : {&d.xDrive, &d.yDrive, &d.zDrive, &d.swingDrive, &d.twistDrive, &d.slerpDrive})
        if (!DriveValid(*drive))
            return false;
    if (d.linearLimit.value < 0.0f)
        return false;
    // Angular limits are checked for a motion that is limited; for a locked or free one the values
    // are not used and may be anything finite. The linear limit above is checked in all cases.
    if (d.motions[kD6Twist] == kD6Limited &&
        (d.twistLimitLow.value < -SIMD_PI || d.twistLimitHigh.value > SIMD_PI ||
         d.twistLimitLow.value > d.twistLimitHigh.value))
        return false;
    if (d.motions[kD6Swing1] == kD6Limited && (d.swing1Limit.value < 0.0f || d.swing1Limit.value > SIMD_PI))
        return false;
    if (d.motions[kD6Swing2] == kD6Limited && (d.swing2Limit.value < 0.0f || d.swing2Limit.value > SIMD_PI))
        return false;
    // The drive's orientation need not have unit length, since EulerXYZ normalises it. A
    // quaternion of nearly no length has no direction to normalise and is refused.
    const Quaternionf& q = d.driveOrientation;
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
        q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-6f)
        return false;
    return Finite(d.drivePosition) && Finite(d.driveLinearVelocity) && Finite(d.driveAngularVelocity) &&
           d.projectionMode >= 0 && d.projectionMode <= 2 && std::isfinite(d.projectionDistance) &&
           std::isfinite(d.projectionAngle) && std::isfinite(d.gearRatio);
}

// The rotation as the three angles Bullet's six-axis constraint reads with its XYZ order.
btVector3 EulerXYZ(const Quaternionf& rotation)
{
    btQuaternion q(rotation.x, rotation.y, rotation.z, rotation.w);
    q.normalize();
    const btMatrix3x3 m(q);
    // In this order the entry in row 0, column 2 is the sine of the turn about y. Rounding can
    // take it just past 1, where asin would give NaN, so it is clamped.
    const float s = std::clamp(static_cast<float>(m[0][2]), -1.0f, 1.0f);
    if (s < 1.0f && s > -1.0f)
        return btVector3(std::atan2(-m[1][2], m[2][2]), std::asin(s), std::atan2(-m[0][1], m[0][0]));
    // With y at a quarter turn the x and z axes fall together and just their combined angle is
    // defined. It is all given to x, and z is set to 0.
    return btVector3(std::atan2(m[2][1], m[1][1]), s > 0.0f ? SIMD_HALF_PI : -SIMD_HALF_PI, 0.0f);
}
} // namespace

bool JointDesc::IsValid() const
{
    // An infinite limit passes and makes a joint that does not break; zero, negative and NaN
    // limits are refused.
    if (!(maxForce > 0.0f) || !(maxTorque > 0.0f) || std::isnan(maxForce) || std::isnan(maxTorque))
        return false;
    for (int i = 0; i < 2; ++i)
        if (!Finite(localAnchor[i]) || !Finite(localAxis[i]) || !Finite(localNormal[i]) ||
            Dot(localAxis[i], localAxis[i]) < 1e-12f || Dot(localNormal[i], localNormal[i]) < 1e-12f)
            return false;
    // Also refuses two null ends, which would tie the world to itself.
    if (actors[0] == actors[1])
        return false;
    // At least one end must have a body, as there would be nothing for the joint to move
    // otherwise.
    const bool anyBody = (actors[0] && actors[0]->IsDynamic()) || (actors[1] && actors[1]->IsDynamic());
    if (!anyBody)
        return false;
    auto finite = [](float v) { return std::isfinite(v); };
    // The motor's target velocity may be infinite, for which Build uses 0, but not NaN. All other
    // numbers here must be finite.
    if (!finite(limitLow.value) || !finite(limitHigh.value) || !finite(limitLow.restitution) ||
        !finite(limitHigh.restitution) || std::isnan(motor.velTarget) || !finite(motor.maxForce) ||
        motor.maxForce < 0.0f || !finite(spring.spring) || !finite(spring.damper) || !finite(spring.targetValue) ||
        spring.spring < 0.0f || spring.damper < 0.0f)
        return false;
    if (!finite(minDistance) || !finite(maxDistance) || minDistance < 0.0f || maxDistance < 0.0f ||
        !finite(distanceSpring.spring) || !finite(distanceSpring.damper) || distanceSpring.spring < 0.0f ||
        distanceSpring.damper < 0.0f)
        return false;
    for (int motion : motions)
        if (motion < kD6Locked || motion > kD6Free)
            return false;
    if (type == kJointD6 && !D6Valid(*this))
        return false;
    return type == kJointRevolute || type == kJointDistance || type == kJointD6;
}

struct Joint::Impl
{
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    // Bullet writes the forces of each step into this, and BreakJoints reads them. The constraint
    // holds its address, so it stays in the same Impl for as long as the constraint exists.
    btJointFeedback feedback;
};

namespace
{
// A position drive whose force limit is below what a float spring could reach.
bool DriveIsForceLimited(const JointDriveDesc& drive)
{
    return (drive.driveType & kD6DrivePosition) && (drive.spring > 0.0f || drive.damping > 0.0f) &&
           drive.forceLimit < 1e30f;
}

// The six drives of a six-axis joint by Bullet's axis (linear x, y, z, angular x, y, z).
void DrivesByAxis(const JointDesc& d, const JointDriveDesc* (&drives)[6])
{
    // A slerp drive takes the place of all three angular drives. Without it the twist drive works
    // about x, and the one swing drive serves both y and z.
    const bool slerp = (d.d6Flags & kD6SlerpDrive) != 0;
    drives[0] = &d.xDrive;
    drives[1] = &d.yDrive;
    drives[2] = &d.zDrive;
    drives[3] = slerp ? &d.slerpDrive : &d.twistDrive;
    drives[4] = drives[5] = slerp ? &d.slerpDrive : &d.swingDrive;
}

// The rotation whose angles Bullet's six-axis constraint reads as (x, y, z) with its XYZ
// order: about x, then the turned y, then the twice-turned z.
btMatrix3x3 FromEulerXYZ(const btVector3& angles)
{
    // The reverse of EulerXYZ: ProjectJoints clamps the angles read from a constraint and uses
    // this to get a rotation back from them.
    btMatrix3x3 x, y, z;
    x.setRotation(btQuaternion(btVector3(1, 0, 0), angles.x()));
    y.setRotation(btQuaternion(btVector3(0, 1, 0), angles.y()));
    z.setRotation(btQuaternion(btVector3(0, 0, 1), angles.z()));
    return x * y * z;
}
} // namespace

namespace
{
// An end's frame for Bullet: the anchor and the (axis, normal, axis x normal) basis in the
// body's centre-of-mass frame, or in the world for the world (a static actor's frame
// carried into the world).
btTransform EndFrame(const Actor* actor, const btVector3& centerOfMass, const Vector3f& anchor, const Vector3f& axis,
                     const Vector3f& normal)
{
    btVector3 x = ToBt(axis).normalized();
    btVector3 y = ToBt(normal);
    // Takes the part along the axis out of the normal so that the two stand at right angles. The
    // axis (1, 0, 0) with the normal (1, 1, 0) gives y = (0, 1, 0) and z = (0, 0, 1). A normal
    // parallel to the axis leaves nothing, and a world axis that is not nearly parallel to it
    // steps in.
    y = (y - x * x.dot(y));
    if (y.length2() < 1e-12f)
        y = x.cross(std::fabs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0));
    y.normalize();
    const btVector3 z = x.cross(y);
    // The three directions are the columns of the matrix, so it carries the joint's own axes into
    // the body's frame.
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    btTransform frame(basis, ToBt(anchor) - centerOfMass);
    // A static actor has no Bullet body and is represented by Bullet's fixed one, which sits at
    // the world's origin; its frame therefore has to be given in world terms.
    if (actor && !actor->IsDynamic())
        frame = ToBt(actor->GetGlobalPose()) * frame;
    return frame;
}
} // namespace

Joint::Joint(Scene& scene, const JointDesc& desc) : userData(desc.userData), m_Scene(&scene), m_Desc(desc)
{
    m_Impl = std::make_unique<Impl>();
    Build();
}

Joint::~Joint()
{
    Unbind();
}

// Takes the constraint out of the world before it is destroyed, since the world keeps its address.
// A broken joint keeps its state; an active one becomes unbound. A distance joint has no
// constraint, and just its state changes.
void Joint::Unbind()
{
    if (m_Impl && m_Impl->constraint)
    {
        m_Scene->GetImpl().world.removeConstraint(m_Impl->constraint.get());
        m_Impl->constraint.reset();
    }
    if (m_State == kJointActive)
        m_State = kJointUnbound;
}

bool Joint::LoadFromDesc(const JointDesc& desc)
{
    // The kind of a joint is fixed at creation. A refused descriptor leaves the old joint running,
    // because nothing has been taken apart yet.
    if (!desc.IsValid() || desc.type != m_Desc.type)
    {
        ReportKitError(kErrorInvalidParameter, "Joint::loadFromDesc: desc.isValid() failed", __FILE__, __LINE__);
        return false;
    }
    m_Desc = desc;
    userData = desc.userData;
    Build();
    return true;
}

void Joint::Build()
{
    // A joint is rebuilt from its descriptor rather than changed in place, so the same code serves
    // creation and later changes. The last force and torque are cleared with it, as they belong to
    // the old constraint.
    Unbind();
    m_State = kJointActive;
    m_LastForce = m_LastTorque = 0.0f;
    // A distance joint is the scene's own spring between the anchors.
    if (m_Desc.type == kJointDistance)
        return;
    btRigidBody* bodies[2];
    btTransform frames[2];
    for (int i = 0; i < 2; ++i)
    {
        Actor* actor = m_Desc.actors[i];
        const bool dynamic = actor && actor->IsDynamic();
        // A missing or static end uses Bullet's shared fixed body, so the constraint has two
        // bodies in each case.
        bodies[i] = dynamic ? actor->m_Body->body.get() : &btTypedConstraint::getFixedBody();
        frames[i] = EndFrame(actor, dynamic ? actor->m_Body->centerOfMass : btVector3(0, 0, 0),
                             m_Desc.localAnchor[i], m_Desc.localAxis[i], m_Desc.localNormal[i]);
    }
    auto constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(*bodies[0], *bodies[1], frames[0], frames[1], RO_XYZ);
    // Locked is a zero range, free a lower bound above the upper.
    auto range = [](int motion, float low, float high, float& lo, float& hi) {
        if (motion == kD6Locked)
            lo = hi = 0.0f;
        else if (motion == kD6Limited)
            lo = low, hi = high;
        else
            lo = 1.0f, hi = -1.0f;
    };
    btVector3 linearLow, linearHigh, angularLow, angularHigh;
    if (m_Desc.type == kJointRevolute)
    {
        // A hinge is the six-axis constraint with the three linear axes and the two swings locked
        // at 0, which leaves the twist about the joint's axis.
        linearLow = linearHigh = btVector3(0, 0, 0);
        angularLow = angularHigh = btVector3(0, 0, 0);
        if (m_Desc.revoluteFlags & kRevoluteLimitEnabled)
        {
            // Bullet's twist axis turns at most half a turn either way.
            angularLow.setX(std::clamp(m_Desc.limitLow.value, -SIMD_PI, SIMD_PI));
            angularHigh.setX(std::clamp(m_Desc.limitHigh.value, -SIMD_PI, SIMD_PI));
            constraint->setBounce(3, m_Desc.limitLow.restitution);
        }
        else
        {
            // A lower bound above the upper one is Bullet's way of saying that the axis turns
            // freely.
            angularLow.setX(1.0f);
            angularHigh.setX(-1.0f);
        }
        if (m_Desc.revoluteFlags & kRevoluteMotorEnabled)
        {
            constraint->enableMotor(3, true);
            const float target = std::isfinite(m_Desc.motor.velTarget) ? m_Desc.motor.velTarget : 0.0f;
            constraint->setTargetVelocity(3, target);
            constraint->setMaxMotorForce(3, m_Desc.motor.maxForce);
        }
        if (m_Desc.revoluteFlags & kRevoluteSpringEnabled)
        {
            constraint->enableSpring(3, true);
            constraint->setStiffness(3, m_Desc.spring.spring);
            constraint->setDamping(3, m_Desc.spring.damper);
            constraint->setEquilibriumPoint(3, m_Desc.spring.targetValue);
        }
    }
    else
    {
        const JointDesc& d = m_Desc;
        float lo, hi;
        for (int axis = 0; axis < 3; ++axis)
        {
            // One linear limit serves all three axes, to both sides of the anchor: a limit of 0.5
            // lets an axis marked as limited move from -0.5 to 0.5.
            range(d.motions[axis], -d.linearLimit.value, d.linearLimit.value, lo, hi);
            linearLow[axis] = lo;
            linearHigh[axis] = hi;
        }
        // Bullet's angular x is the twist, y and z the two swings; its y turns at most a
        // quarter turn either way.
        range(d.motions[kD6Twist], d.twistLimitLow.value, d.twistLimitHigh.value, lo, hi);
        angularLow[0] = lo;
        angularHigh[0] = hi;
        // Held at 98 hundredths of a quarter turn, about 1.539 radians, short of the angle where
        // the XYZ angles stop being unique.
        const float swing1 = std::min(d.swing1Limit.value, SIMD_HALF_PI * 0.98f);
        range(d.motions[kD6Swing1], -swing1, swing1, lo, hi);
        angularLow[1] = lo;
        angularHigh[1] = hi;
        range(d.motions[kD6Swing2], -d.swing2Limit.value, d.swing2Limit.value, lo, hi);
        angularLow[2] = lo;
        angularHigh[2] = hi;
        if (d.motions[kD6Twist] == kD6Limited)
            constraint->setBounce(3, d.twistLimitLow.restitution);
        if (d.motions[kD6Swing1] == kD6Limited)
            constraint->setBounce(4, d.swing1Limit.restitution);
        if (d.motions[kD6Swing2] == kD6Limited)
            constraint->setBounce(5, d.swing2Limit.restitution);
        if (d.linearLimit.restitution > 0.0f)
            for (int axis = 0; axis < 3; ++axis)
                if (d.motions[axis] == kD6Limited)
                    constraint->setBounce(axis, d.linearLimit.restitution);
        // Drives: a position drive is a spring towards the target, a velocity drive a
        // motor at the target velocity within the force limit.
        const btVector3 angularTarget = EulerXYZ(d.driveOrientation);
        // Sorted by Bullet's axis numbers, so one loop sets up linear and angular drives alike,
        // with index 0 to 2 for x, y and z and 3 to 5 for the angles.
        const JointDriveDesc* drives[6];
        DrivesByAxis(d, drives);
        for (int index = 0; index < 6; ++index)
        {
            const JointDriveDesc& drive = *drives[index];
            const bool linear = index < 3;
            const int axis = linear ? index : index - 3;
            // A position drive with a force limit is the scene's own spring, whose force is
            // held within the limit (Scene::ApplyJointDrives); Bullet's spring has none.
            if (DriveIsForceLimited(drive))
                continue;
            if ((drive.driveType & kD6DrivePosition) && (drive.spring > 0.0f || drive.damping > 0.0f))
            {
                constraint->enableSpring(index, true);
                constraint->setStiffness(index, drive.spring);
                constraint->setDamping(index, drive.damping);
                constraint->setEquilibriumPoint(index, linear ? d.drivePosition[axis] : angularTarget[axis]);
            }
            if (drive.driveType & kD6DriveVelocity)
            {
                constraint->enableMotor(index, true);
                constraint->setTargetVelocity(index, linear ? d.driveLinearVelocity[axis]
                                                            : d.driveAngularVelocity[axis]);
                // Bullet needs a finite motor force, so an infinite limit becomes 1e30. A drive
                // with both bits set gets a spring and a motor here, unless its force is limited:
                // then ApplyJointDrives handles both parts.
                constraint->setMaxMotorForce(index, std::min(drive.forceLimit, 1e30f));
            }
        }
    }
    constraint->setLinearLowerLimit(linearLow);
    constraint->setLinearUpperLimit(linearHigh);
    constraint->setAngularLowerLimit(angularLow);
    constraint->setAngularUpperLimit(angularHigh);
    constraint->setJointFeedback(&m_Impl->feedback);
    constraint->enableFeedback(true);
    constraint->setUserConstraintPtr(this);
    // The second argument switches off contacts between the two joined bodies, which is the
    // default unless the joint asks for collision.
    m_Scene->GetImpl().world.addConstraint(constraint.get(), (m_Desc.jointFlags & kJointCollisionEnabled) == 0);
    // A sleeping body would not answer to the new constraint until something else woke it.
    for (btRigidBody* body : bodies)
        body->activate(true);
    m_Impl->constraint = std::move(constraint);
}

void Joint::SetDriveOrientation(const Quaternionf& orientation)
{
    if (m_Desc.type != kJointD6)
        return;
    // The check is made on a copy of the whole descriptor, so a bad orientation leaves the joint
    // untouched. A joint that is not active stores the new target and builds nothing.
    JointDesc desc = m_Desc;
    desc.driveOrientation = orientation;
    if (!desc.IsValid())
    {
        ReportKitError(kErrorInvalidParameter, "Joint::setDriveOrientation: orientation is not valid", __FILE__,
                       __LINE__);
        return;
    }
    m_Desc.driveOrientation = orientation;
    if (m_State == kJointActive)
        Build();
}

int Scene::GetJointCount() const
{
    return static_cast<int>(m_Impl->joints.size());
}

Joint* Scene::CreateJoint(const JointDesc& desc)
{
    // A null end stands for the world and belongs to any scene. An actor of another scene is
    // refused, because the constraint would refer to a body that this scene's world does not step.
    bool ours = true;
    for (Actor* actor : desc.actors)
        ours = ours && (!actor || &actor->GetScene() == this);
    if (!desc.IsValid() || !ours)
    {
        ReportKitError(kErrorInvalidParameter, "Scene::createJoint: joint descriptor is not valid", __FILE__,
                       __LINE__);
        return nullptr;
    }
    m_Impl->joints.push_back(std::unique_ptr<Joint>(new Joint(*this, desc)));
    return m_Impl->joints.back().get();
}

void Scene::ReleaseJoint(Joint& joint)
{
    auto& joints = m_Impl->joints;
    for (auto it = joints.begin(); it != joints.end(); ++it)
        if (it->get() == &joint)
        {
            // Erasing the pointer destroys the joint, whose destructor takes its constraint out of
            // the world. A joint of another scene is not found and nothing happens.
            joints.erase(it);
            return;
        }
}

// ---------------------------------------------------------------------------
// Actor

Actor::Actor(Scene& scene, const ActorDesc& desc)
    : userData(desc.userData), m_Scene(&scene), m_Pose(desc.globalPose), m_Dynamic(desc.body != nullptr),
      m_Group(desc.group)
{
    // A static actor has no Bullet body at all, just its pose and its shapes; m_Body is null for
    // it, and the methods that need a body test that.
    if (!m_Dynamic)
        return;
    m_Body = std::make_unique<Body>();
    Body& b = *m_Body;
    b.mass = desc.body->mass;
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    // The inertia here is a placeholder: there are no shapes yet. SetBodyFlags computes the real
    // one from the compound whenever it is rebuilt.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, &b.empty, btVector3(1, 1, 1));
    info.m_startWorldTransform = b.BodyTransform(m_Pose);
    info.m_linearDamping = desc.body->linearDamping;
    info.m_angularDamping = desc.body->angularDamping;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kBodyObject);
    b.body->setUserPointer(this);
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    const SDK& sdk = scene.GetSDK();
    // The kit's parameters hold squared speeds while Bullet wants plain ones. The default of
    // 0.0225 gives a threshold of 0.15.
    b.body->setSleepingThresholds(std::sqrt(std::max(0.0f, sdk.GetParameter(kParamDefaultSleepLinVelSquared))),
                                  std::sqrt(std::max(0.0f, sdk.GetParameter(kParamDefaultSleepAngVelSquared))));
    scene.EnterWaitingShapes();
    scene.GetImpl().world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    // Comes after the body has entered the world, since entering gives the body the world's
    // gravity, which a body without gravity has to lose again here.
    SetBodyFlags(desc.body->flags);
    b.body->setLinearVelocity(ToBt(desc.body->linearVelocity));
    b.body->setAngularVelocity(ToBt(desc.body->angularVelocity));
    // Done last, so the velocities set above do not matter for the state. A kinematic body is not
    // put to sleep, because its user moves it without waking it.
    if (desc.body->sleeping && !(m_BodyFlags & kBodyKinematic))
        b.body->setActivationState(ISLAND_SLEEPING);
}

Actor::~Actor()
{
    // Joints on the actor lose their constraint: the engine makes them again.
    for (auto& joint : m_Scene->GetImpl().joints)
        if (joint->m_Desc.actors[0] == this || joint->m_Desc.actors[1] == this)
        {
            // The joints outlive the actor, but their constraints must not refer to its body any
            // longer. Clearing the ends as well leaves no dead pointer in their descriptors.
            joint->Unbind();
            for (Actor*& end : joint->m_Desc.actors)
                if (end == this)
                    end = nullptr;
        }
    // The shapes go while the actor and its scene are still whole, because their destructors reach
    // the world through both.
    m_Shapes.clear();
    if (m_Body && m_Body->inWorld)
    {
        m_Scene->EnterWaitingShapes();
        m_Scene->GetImpl().world.removeRigidBody(m_Body->body.get());
        m_Scene->GetImpl().ForgetObject(m_Body->body.get());
    }
}

// Builds the body's compound from the actor's solid shapes and puts the body back into the world
// with it. It is needed after any change to a shape's Bullet shape, place or solidity. The
// touching pairs of the body are forgotten, so a contact that lasts through a rebuild is reported
// as starting again in the next step.
void Actor::RebuildCompound()
{
    if (!m_Body)
        return;
    Body& b = *m_Body;
    m_Scene->EnterWaitingShapes();
    btDiscreteDynamicsWorld& world = m_Scene->GetImpl().world;
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(m_Shapes.size()));
    // A triangle mesh does not move with a body: it stays a query shape.
    for (auto& shape : m_Shapes)
        if (IsSolid(*shape) && shape->GetType() != kShapeTriangleMesh)
        {
            btTransform child = ToBt(shape->GetLocalPose());
            // Bullet's body sits at the centre of mass, so the children's places are measured from
            // there and not from the actor's origin.
            child.setOrigin(child.getOrigin() - b.centerOfMass);
            compound->addChildShape(child, shape->m_Impl->shape.get());
        }
    // The pairs of the old shape go with it.
    world.removeRigidBody(b.body.get());
    m_Scene->GetImpl().ForgetObject(b.body.get());
    // With no solid shape left the body gets the empty shape, so it can still fall and be moved by
    // forces.
    b.body->setCollisionShape(compound->getNumChildShapes() ? static_cast<btCollisionShape*>(compound.get())
                                                            : static_cast<btCollisionShape*>(&b.empty));
    // The body already points at the new compound, so the old one can be destroyed here.
    b.compound = std::move(compound);
    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Works out mass, inertia, contact response and gravity again: they depend on the shapes, and
    // adding the body to the world has reset its gravity.
    SetBodyFlags(m_BodyFlags);
    UpdateContinuousCollision();
}

void Actor::SetContinuousCollision(int mode)
{
    if (!m_Body)
        return;
    // Values outside the range are pulled to the nearest mode: -1 becomes 0, off, and 5 becomes 2,
    // which also stops at other bodies.
    m_Body->continuous = std::clamp(mode, 0, 2);
    UpdateContinuousCollision();
}

int Actor::GetContinuousCollision() const
{
    return m_Body ? m_Body->continuous : 0;
}

void Actor::UpdateContinuousCollision()
{
    Body& b = *m_Body;
    btRigidBody& body = *b.body;
    // The hull of the old skeletons is dropped first, so a body whose skeletons have been taken
    // away falls back to the swept sphere.
    b.skeletonHull.reset();
    if (!b.continuous || !b.compound || b.compound->getNumChildShapes() == 0)
    {
        // A threshold of 0 makes Simulate skip the sweep for this body.
        body.setCcdMotionThreshold(0.0f);
        body.setCcdSweptSphereRadius(0.0f);
        return;
    }
    // The skeletons of the solid shapes, each at its shape's place on the body.
    for (auto& shape : m_Shapes)
    {
        const CCDSkeleton* skeleton = shape->GetCCDSkeleton();
        if (!skeleton || !IsSolid(*shape) || shape->GetType() == kShapeTriangleMesh)
            continue;
        btTransform child = ToBt(shape->GetLocalPose());
        child.setOrigin(child.getOrigin() - b.centerOfMass);
        if (!b.skeletonHull)
            b.skeletonHull = std::make_unique<btConvexHullShape>();
        // Points of all skeletons go into one hull, each carried into the body's frame by its
        // shape's place, so the sweep handles them as a single convex body.
        for (const Vector3f& point : skeleton->GetVertices())
            b.skeletonHull->addPoint(child * ToBt(point), false);
    }
    if (b.skeletonHull)
    {
        b.skeletonHull->recalcLocalAabb();
        b.skeletonHull->setMargin(0.0f);
    }
    // A motion longer than half the body's thinnest extent is swept with a sphere that
    // fits inside the body.
    btVector3 low, high;
    b.compound->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 half = (high - low) * 0.5f;
    // The thinnest half extent sets both values. For half extents (2, 0.1, 1), a step longer than
    // 0.05 is swept, with a sphere of radius 0.09. The floor keeps a flat shape from giving a
    // threshold of 0, which would switch the sweep off.
    const float thinnest = std::max(1e-4f, std::min({half.x(), half.y(), half.z()}));
    body.setCcdMotionThreshold(thinnest * 0.5f);
    body.setCcdSweptSphereRadius(thinnest * 0.9f);
}

void Actor::UpdateMassFromShapes(float mass)
{
    if (!m_Body)
        return;
    // Stored here and applied further on: SetCenterOfMass rebuilds the compound, which calls
    // SetBodyFlags, which gives Bullet the mass and a new inertia.
    m_Body->mass = mass;
    // The centre of mass is the volume-weighted centre of the solid shapes (a mesh's by
    // its bounds in the actor's frame); without any, the actor's origin.
    double volume = 0.0;
    btVector3 weighted(0.0f, 0.0f, 0.0f);
    for (auto& shape : m_Shapes)
    {
        // Surfaces have no volume of their own and would pull the centre towards the middle of
        // their bounds, so triangle meshes and heightfields are left out, as are triggers and
        // wheels.
        if (!IsSolid(*shape) || shape->GetType() == kShapeTriangleMesh || shape->GetType() == kShapeHeightField)
            continue;
        const ShapeDesc& d = shape->GetDesc();
        const btTransform local = ToBt(d.localPose);
        double v = 0.0;
        btVector3 centre = local.getOrigin();
        constexpr double kPi = 3.14159265358979323846;
        switch (d.type)
        {
        case kShapeBox:
            v = 8.0 * d.dimensions.x * d.dimensions.y * d.dimensions.z;
            break;
        case kShapeSphere:
            v = 4.0 / 3.0 * kPi * d.radius * d.radius * d.radius;
            break;
        case kShapeCapsule:
            // The cylinder plus the two half spheres at its ends. Radius 0.5 and height 2 give
            // 3.1416 * 0.25 * 2.6667, about 2.094.
            v = kPi * d.radius * d.radius * (d.height + 4.0 / 3.0 * d.radius);
            break;
        default:
        {
            // For a convex mesh the volume of its bounding box is used as the weight and the
            // middle of that box as its centre, an estimate that avoids integrating over the hull.
            btVector3 low, high;
            shape->m_Impl->shape->getAabb(local, low, high);
            const btVector3 size = high - low;
            v = static_cast<double>(size.x()) * size.y() * size.z();
            centre = (low + high) * 0.5f;
            break;
        }
        }
        // A flat box has no volume and must not count; a volume that is not finite would spoil the
        // sums.
        if (!(v > 0.0) || !std::isfinite(v))
            continue;
        volume += v;
        weighted += centre * static_cast<btScalar>(v);
    }
    btVector3 centerOfMass(0.0f, 0.0f, 0.0f);
    // Two equal boxes at x = 0 and x = 2 give a centre at x = 1. With no volume at all the
    // division is skipped and the centre is the actor's origin.
    if (volume > 0.0)
        centerOfMass = weighted / static_cast<btScalar>(volume);
    if (!std::isfinite(centerOfMass.length2()))
        centerOfMass.setZero();
    SetCenterOfMass(FromBt(centerOfMass));
}

Vector3f Actor::GetCenterOfMass() const
{
    return m_Body ? FromBt(m_Body->centerOfMass) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Actor::SetCenterOfMass(const Vector3f& position)
{
    if (!m_Body)
        return;
    if (!Finite(position))
    {
        ReportKitError(kErrorInvalidParameter, "Actor::setCMassOffsetLocalPosition: position is not valid", __FILE__,
                       __LINE__);
        return;
    }
    Body& b = *m_Body;
    const Pose pose = m_Pose;
    b.centerOfMass = ToBt(position);
    // The actor stays where it is: the body moves to the new centre.
    btRigidBody& body = *b.body;
    // The body's transform changes while the actor's pose does not, since the shapes are placed
    // relative to the new centre. The interpolation transform is moved along so that Bullet does
    // not read the shift as motion.
    body.setWorldTransform(b.BodyTransform(pose));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    RebuildCompound();
}

float Actor::GetMass() const
{
    return m_Body ? m_Body->mass : 0.0f;
}

void Actor::SetMass(float mass)
{
    if (!m_Body || !std::isfinite(mass) || mass < 0.0f)
    {
        ReportKitError(kErrorInvalidParameter, "Actor::setMass: mass is not valid", __FILE__, __LINE__);
        return;
    }
    m_Body->mass = mass;
    // Goes through the flags because the inertia depends on the mass and a kinematic body must
    // keep a mass of 0 in Bullet. The stored mass comes into force when the body stops being
    // kinematic.
    SetBodyFlags(m_BodyFlags);
}

// Brings Bullet's view of the body in line with the flags, the mass and the present shapes. It is
// also called with unchanged flags, after a new mass or a rebuilt compound, so it must give the
// same result each time it runs on the same state.
void Actor::SetBodyFlags(uint32_t flags)
{
    m_BodyFlags = flags;
    if (!m_Body)
        return;
    Body& b = *m_Body;
    btRigidBody& body = *b.body;
    const bool kinematic = (flags & kBodyKinematic) != 0;
    int collision = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    // A body whose shapes are all triggers only overlaps.
    bool anySolid = false;
    for (auto& shape : m_Shapes)
        anySolid = anySolid || IsSolid(*shape);
    if (anySolid)
        collision &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
        collision |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (kinematic)
        collision |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(collision);
    btVector3 inertia(1, 1, 1);
    if (b.compound && b.compound->getNumChildShapes() && b.mass > 0.0f)
        b.compound->calculateLocalInertia(b.mass, inertia);
    // A compound without volume gives an inertia of 0 on some axis, which Bullet takes as one that
    // cannot turn, or a value that is not finite. A unit inertia is used instead.
    if (!(inertia.x() > 0.0f) || !(inertia.y() > 0.0f) || !(inertia.z() > 0.0f) || !std::isfinite(inertia.length2()))
        inertia = btVector3(1, 1, 1);
    body.setMassProps(kinematic ? 0.0f : b.mass, kinematic ? btVector3(0, 0, 0) : inertia);
    body.updateInertiaTensor();
    // A kinematic body is kept awake for good. Bullet's setActivationState does not leave that
    // state, so a body turned dynamic again has to be forced back to the active one before it can
    // fall asleep as usual.
    if (kinematic)
        body.setActivationState(DISABLE_DEACTIVATION);
    else if (body.getActivationState() == DISABLE_DEACTIVATION)
        body.forceActivationState(ACTIVE_TAG);
    // A factor of 0 on an axis cancels the motion that forces and impulses would give along it,
    // which is how a frozen position or rotation works in Bullet.
    body.setLinearFactor(btVector3((flags & kBodyFrozenPosX) ? 0.0f : 1.0f, (flags & kBodyFrozenPosY) ? 0.0f : 1.0f,
                                   (flags & kBodyFrozenPosZ) ? 0.0f : 1.0f));
    body.setAngularFactor(btVector3((flags & kBodyFrozenRotX) ? 0.0f : 1.0f, (flags & kBodyFrozenRotY) ? 0.0f : 1.0f,
                                    (flags & kBodyFrozenRotZ) ? 0.0f : 1.0f));
    if (flags & kBodyDisableGravity)
    {
        // The flag keeps the world from giving the body its gravity again, and the second call
        // removes what it has already been given. The other branch does both in reverse, since the
        // body may just have lost its flag.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    else
    {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(m_Scene->GetImpl().world.getGravity());
    }
}

float Actor::GetLinearDamping() const
{
    return m_Body ? m_Body->body->getLinearDamping() : 0.0f;
}

void Actor::SetLinearDamping(float damping)
{
    if (m_Body && std::isfinite(damping))
        m_Body->body->setDamping(std::max(0.0f, damping), m_Body->body->getAngularDamping());
}

float Actor::GetAngularDamping() const
{
    return m_Body ? m_Body->body->getAngularDamping() : 0.0f;
}

void Actor::SetAngularDamping(float damping)
{
    if (m_Body && std::isfinite(damping))
        m_Body->body->setDamping(m_Body->body->getLinearDamping(), std::max(0.0f, damping));
}

Vector3f Actor::GetLinearVelocity() const
{
    return m_Body ? FromBt(m_Body->body->getLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Actor::SetLinearVelocity(const Vector3f& velocity)
{
    if (!m_Body || !Finite(velocity))
        return;
    // Setting a velocity on a sleeping body would have no effect until it woke, hence the call to
    // activate. A static actor or a value that is not finite is ignored without a report.
    m_Body->body->setLinearVelocity(ToBt(velocity));
    m_Body->body->activate();
}

Vector3f Actor::GetAngularVelocity() const
{
    return m_Body ? FromBt(m_Body->body->getAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Actor::SetAngularVelocity(const Vector3f& velocity)
{
    if (!m_Body || !Finite(velocity))
        return;
    m_Body->body->setAngularVelocity(ToBt(velocity));
    m_Body->body->activate();
}

// Impulses and velocity changes act on the velocity at once, forces and accelerations are gathered
// by Bullet until the next step. Kinematic bodies ignore all four, as their motion comes from
// their user.
void Actor::AddForce(const Vector3f& force, int mode)
{
    if (!m_Body || !Finite(force) || (m_BodyFlags & kBodyKinematic))
        return;
    btRigidBody& body = *m_Body->body;
    const btVector3 f = ToBt(force);
    switch (mode)
    {
    case kImpulse:
        body.applyCentralImpulse(f);
        break;
    case kVelocityChange:
        // Skips the mass, so the change is the same for light and heavy bodies. The factor leaves
        // out frozen axes, which a velocity set directly would otherwise ignore.
        body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
        break;
    case kAcceleration:
        // The mass is multiplied in because Bullet divides it out again: an acceleration of 2 on a
        // mass of 4 is applied as a force of 8.
        body.applyCentralForce(f * m_Body->mass);
        break;
    default:
        body.applyCentralForce(f);
        break;
    }
    body.activate();
}

void Actor::AddTorque(const Vector3f& torque, int mode)
{
    if (!m_Body || !Finite(torque) || (m_BodyFlags & kBodyKinematic))
        return;
    btRigidBody& body = *m_Body->body;
    const btVector3 t = ToBt(torque);
    switch (mode)
    {
    case kImpulse:
        body.applyTorqueImpulse(t);
        break;
    case kVelocityChange:
        body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
        break;
    case kAcceleration:
        // Bullet stores the inverse inertia in world axes. Inverting it gives the inertia, and its
        // product with the wanted angular acceleration is the torque that causes it.
        body.applyTorque(body.getInvInertiaTensorWorld().inverse() * t);
        break;
    default:
        body.applyTorque(t);
        break;
    }
    body.activate();
}

bool Actor::IsSleeping() const
{
    return m_Body && m_Body->body->getActivationState() == ISLAND_SLEEPING;
}

void Actor::WakeUp()
{
    if (m_Body)
        m_Body->body->activate(true);
}

// For a kinematic body on its way, in contrast to SetGlobalPose. The interpolation transform stays
// at the old place, so Bullet sees the distance as motion and the body pushes what it meets. An
// invalid pose is ignored without a report.
void Actor::MoveGlobalPose(const Pose& pose)
{
    if (!m_Body || !Finite(pose.position) || !UnitRotation(pose.rotation))
        return;
    // Bullet takes a kinematic body's velocity from its last and new transforms.
    m_Body->body->setWorldTransform(m_Body->BodyTransform(pose));
    m_Pose = pose;
    for (auto& shape : m_Shapes)
        shape->UpdateWorldTransform();
}

void Actor::SaveBodyToDesc(BodyDesc& desc) const
{
    if (!m_Body)
        return;
    // Fills the descriptor from the live body, so an actor made from it goes on with the same
    // motion. For a static actor the descriptor is left as it was.
    desc.mass = m_Body->mass;
    desc.linearDamping = GetLinearDamping();
    desc.angularDamping = GetAngularDamping();
    desc.flags = m_BodyFlags;
    desc.linearVelocity = GetLinearVelocity();
    desc.angularVelocity = GetAngularVelocity();
    desc.sleeping = IsSleeping();
}

void Actor::SyncShapesFromBody()
{
    if (!m_Body)
        return;
    // Between steps m_Pose is the pose that reads return, while Bullet moves the body during a
    // step. This copies the result back and carries the shapes' own objects along, so that queries
    // find them where the body is.
    m_Pose = m_Body->ActorPose();
    for (auto& shape : m_Shapes)
        shape->UpdateWorldTransform();
}

void Scene::BeforeRead() const
{
    // The hook runs before the waiting shapes enter, so static shapes it makes are already in the
    // world for the read that follows.
    if (m_ReadHook)
        m_ReadHook(const_cast<Scene&>(*this));
    EnterWaitingShapes();
}

void Scene::EnterWaitingShapes() const
{
    Impl& impl = *m_Impl;
    while (Shape* shape = impl.waitingFirst)
    {
        Shape::Impl& entry = *shape->m_Impl;
        // The shape is taken off the list before it is placed, because UpdateWorldTransform does
        // nothing for a shape that is marked as waiting. The transform is set before the object is
        // added, so the proxy is made with the right box.
        impl.waitingFirst = entry.waitingNext;
        entry.waiting = false;
        entry.waitingPrev = entry.waitingNext = nullptr;
        shape->UpdateWorldTransform();
        impl.world.addCollisionObject(&entry.object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        entry.inWorld = true;
    }
    // The loop ends with an empty list, and the tail has to say so too, or the next shape would be
    // linked behind one that has already left.
    impl.waitingLast = nullptr;
}

Pose Actor::GetGlobalPose() const
{
    m_Scene->BeforeRead();
    return m_Pose;
}

void Actor::SetGlobalPose(const Pose& pose)
{
    if (!Finite(pose.position) || !UnitRotation(pose.rotation))
    {
        ReportKitError(kErrorInvalidParameter, "Actor::setGlobalPose: pose is not valid", __FILE__, __LINE__);
        return;
    }
    // A static actor already at the pose has its shapes there (every change of a shape
    // places it again): nothing moves.
    if (!m_Body && std::memcmp(&pose.position, &m_Pose.position, sizeof(Vector3f)) == 0 &&
        std::memcmp(&pose.rotation, &m_Pose.rotation, sizeof(Quaternionf)) == 0)
        return;
    // Not reached by a static actor that is already there. The comparison above is by bits, so 0
    // and -0 count as different, which costs a placement and changes nothing else.
    m_Pose = pose;
    if (m_Body)
    {
        btRigidBody& body = *m_Body->body;
        // Both transforms are set, so the move is a jump: Bullet derives no velocity from it. For
        // a kinematic body that should push things, MoveGlobalPose is the one to use.
        body.setWorldTransform(m_Body->BodyTransform(pose));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        if (m_Body->inWorld)
        {
            m_Scene->EnterWaitingShapes();
            m_Scene->GetImpl().world.updateSingleAabb(&body);
        }
    }
    for (auto& shape : m_Shapes)
        shape->UpdateWorldTransform();
}

void Actor::SetGlobalPosition(const Vector3f& position)
{
    Pose pose = m_Pose;
    pose.position = position;
    SetGlobalPose(pose);
}

void Actor::SetGlobalOrientation(const Quaternionf& rotation)
{
    Pose pose = m_Pose;
    pose.rotation = rotation;
    SetGlobalPose(pose);
}

Shape* Actor::CreateShape(const ShapeDesc& desc)
{
    // The material index is compared with the size of the scene's list, and the group must be one
    // of the 32. These need the scene and so are not part of ShapeDesc::IsValid.
    if (!desc.IsValid() || desc.materialIndex >= m_Scene->GetMaterialCount() || desc.group >= kGroupCount)
    {
        ReportKitError(kErrorInvalidParameter, "Actor::createShape: shape descriptor is not valid", __FILE__,
                       __LINE__);
        return nullptr;
    }
    m_Shapes.push_back(std::unique_ptr<Shape>(new Shape(*this, desc)));
    Shape* shape = m_Shapes.back().get();
    // The shape has its own object by now, but a dynamic actor's contacts go through the compound,
    // which does not contain it yet. For a static actor the call returns at once.
    RebuildCompound();
    return shape;
}

void Actor::ReleaseShape(Shape& shape)
{
    for (auto it = m_Shapes.begin(); it != m_Shapes.end(); ++it)
        if (it->get() == &shape)
        {
            // Destroying the shape takes its own object out of the world, and the compound still
            // names its Bullet shape, so the rebuild follows directly. A shape of another actor is
            // not found and is left alone.
            m_Shapes.erase(it);
            RebuildCompound();
            return;
        }
}

// ---------------------------------------------------------------------------
// Scene

Scene::Scene(SDK& sdk, const SceneDesc& desc) : m_SDK(&sdk)
{
    m_Impl = std::make_unique<Impl>();
    SetGravity(desc.gravity);
    SetTiming(desc.maxTimestep, desc.maxIterations, desc.timeStepMethod);
    // Material 0: the default material.
    auto material = std::make_unique<Material>();
    material->m_Index = 0;
    material->m_Desc.dynamicFriction = material->m_Desc.staticFriction = 0.5f;
    // Index 0 is taken from the start, so shapes whose descriptor names no other material have
    // one, and CreateMaterial looks for free places from 1 on.
    m_Impl->materials.push_back(std::move(material));
}

Scene::~Scene()
{
    // Actors, joints and controllers still in the scene find it through the scene as they
    // go: released while it is whole.
    m_Impl->ReleaseContents();
    m_Impl.reset();
}

Actor* Scene::CreateActor(const ActorDesc& desc)
{
    return MakeActor(desc, nullptr);
}

Actor* Scene::CreateActor(const ActorDesc& desc, const ShapeDesc& shape)
{
    return MakeActor(desc, &shape);
}

Actor* Scene::MakeActor(const ActorDesc& desc, const ShapeDesc* extra)
{
    if (!desc.IsValid() || (extra && !extra->IsValid()))
    {
        ReportKitError(kErrorInvalidParameter, "Scene::createActor: actor descriptor is not valid", __FILE__,
                       __LINE__);
        return nullptr;
    }
    // All shapes are checked before the actor is made, so a refusal leaves no actor with half its
    // shapes behind.
    auto usable = [this](const ShapeDesc& shape) {
        return shape.materialIndex < GetMaterialCount() && shape.group < kGroupCount;
    };
    bool shapesUsable = !extra || usable(*extra);
    for (const ShapeDesc& shape : desc.shapes)
        shapesUsable = shapesUsable && usable(shape);
    if (!shapesUsable)
    {
        ReportKitError(kErrorInvalidParameter, "Scene::createActor: shape descriptor is not valid", __FILE__,
                       __LINE__);
        return nullptr;
    }
    m_Impl->actors.push_back(std::unique_ptr<Actor>(new Actor(*this, desc)));
    Actor* actor = m_Impl->actors.back().get();
    // Lets ReleaseActor find the actor without a search. The index is kept true by the swap there,
    // which is the one other place that moves actors in the list.
    actor->m_SceneIndex = m_Impl->actors.size() - 1;
    for (const ShapeDesc& shape : desc.shapes)
        actor->CreateShape(shape);
    if (extra)
        actor->CreateShape(*extra);
    return actor;
}

void Scene::ReleaseActor(Actor& actor)
{
    auto& actors = m_Impl->actors;
    const size_t index = actor.m_SceneIndex;
    // An actor of another scene has an index that is too large here or names a different actor,
    // and it is left alone.
    if (index >= actors.size() || actors[index].get() != &actor)
        return;
    // Swap with the last: the order of actors is not kept.
    std::swap(actors[index], actors.back());
    // The moved actor learns its new place before the last one is dropped. Releasing the first of
    // A, B and C leaves C, B, with C at index 0. If the actor is the last already, the swap does
    // nothing.
    actors[index]->m_SceneIndex = index;
    actors.pop_back();
}

int Scene::GetActorCount() const
{
    return static_cast<int>(m_Impl->actors.size());
}

// Walks the list and counts, without making the shapes enter, so asking does not change what is
// measured.
int Scene::GetWaitingShapeCount() const
{
    int count = 0;
    for (const Shape* shape = m_Impl->waitingFirst; shape; shape = shape->m_Impl->waitingNext)
        ++count;
    return count;
}

int Scene::GetStaticShapeCount() const
{
    int count = 0;
    for (const auto& actor : m_Impl->actors)
        if (!actor->IsDynamic())
            count += actor->GetShapeCount();
    return count;
}

Material* Scene::CreateMaterial(const MaterialDesc& desc)
{
    if (!desc.IsValid())
        return nullptr;
    auto& materials = m_Impl->materials;
    // Takes the first empty place from 1 on, so a released index is used again: with 2 free among
    // 0 to 3 the new material gets 2. Shapes name their material by this index, so one that still
    // holds a released index gets the material that moves in next.
    size_t index = 1;
    while (index < materials.size() && materials[index])
        ++index;
    // Indices are kept in 16 bits, and 0xFFFF itself is not given out.
    if (index >= 0xFFFF)
        return nullptr;
    auto material = std::make_unique<Material>();
    material->m_Index = static_cast<uint16_t>(index);
    material->m_Desc = desc;
    if (index == materials.size())
        materials.push_back(std::move(material));
    else
        materials[index] = std::move(material);
    return materials[index].get();
}

void Scene::ReleaseMaterial(Material& material)
{
    // Material 0 stays.
    const uint16_t index = material.GetIndex();
    if (index != 0 && index < m_Impl->materials.size() && m_Impl->materials[index].get() == &material)
        m_Impl->materials[index].reset();
}

Material* Scene::GetMaterialFromIndex(uint16_t index) const
{
    return index < m_Impl->materials.size() ? m_Impl->materials[index].get() : nullptr;
}

int Scene::GetMaterialCount() const
{
    // Counts places, empty ones included, so it is an upper bound for indices and not the number
    // of living materials.
    return static_cast<int>(m_Impl->materials.size());
}

void Scene::SetGravity(const Vector3f& gravity)
{
    if (!Finite(gravity))
    {
        ReportKitError(kErrorInvalidParameter, "Scene::setGravity: gravity is not finite", __FILE__, __LINE__);
        return;
    }
    m_Impl->world.setGravity(ToBt(gravity));
    // Soft bodies take gravity from the world information and not from the world's own setting, so
    // both have to be written. Cloth::BeforeStep reads it there as well.
    m_Impl->world.getWorldInfo().m_gravity = ToBt(gravity);
}

Vector3f Scene::GetGravity() const
{
    return FromBt(m_Impl->world.getGravity());
}

void Scene::SetTiming(float maxTimestep, int maxIterations, int method)
{
    m_Impl->maxTimestep = maxTimestep;
    m_Impl->maxIterations = maxIterations;
    m_Impl->timeStepMethod = method;
}

void Scene::SetGroupCollisionFlag(int group1, int group2, bool collide)
{
    if (group1 < 0 || group2 < 0 || group1 >= kGroupCount || group2 >= kGroupCount)
        return;
    uint32_t* table = m_Impl->groups;
    const uint32_t before1 = table[group1], before2 = table[group2];
    if (collide)
    {
        // Both halves of the table are written so that a look-up works in either order: for groups
        // 3 and 5, bit 5 of table[3] and bit 3 of table[5]. With equal groups both lines set the
        // same bit.
        table[group1] |= 1u << group2;
        table[group2] |= 1u << group1;
    }
    else
    {
        table[group1] &= ~(1u << group2);
        table[group2] &= ~(1u << group1);
    }
    // Pairs already made do not notice a changed table, so they are made again. That goes through
    // all objects, hence the test for a real change.
    if (table[group1] != before1 || table[group2] != before2)
    {
        EnterWaitingShapes();
        m_Impl->RefreshPairs();
    }
}

bool Scene::GetGroupCollisionFlag(int group1, int group2) const
{
    if (group1 < 0 || group2 < 0 || group1 >= kGroupCount || group2 >= kGroupCount)
        return false;
    return ((m_Impl->groups[group1] >> group2) & 1u) != 0;
}

void Scene::SetActorGroupPairFlags(int group1, int group2, uint32_t flags)
{
    if (group1 < 0 || group2 < 0 || group1 >= kGroupCount || group2 >= kGroupCount)
        return;
    // Written for both orders, as contacts can come with either actor first. The flags start at 0,
    // and Simulate reports just the events named in them, so a pair of groups stays silent until
    // its flags are set.
    m_Impl->pairFlags[group1][group2] = flags;
    m_Impl->pairFlags[group2][group1] = flags;
}

uint32_t Scene::GetActorGroupPairFlags(int group1, int group2) const
{
    if (group1 < 0 || group2 < 0 || group1 >= kGroupCount || group2 >= kGroupCount)
        return 0;
    return m_Impl->pairFlags[group1][group2];
}

namespace
{
bool Wanted(const Shape& shape, ShapesKind kind, uint32_t groups, bool forRays)
{
    // Three sieves before any exact test: the group's bit in the mask, the flag that hides a shape
    // from rays, and whether static or dynamic shapes were asked for.
    if (((groups >> (shape.GetGroup() & 31)) & 1u) == 0)
        return false;
    if (forRays && shape.GetFlag(kDisableRaycasting))
        return false;
    const bool dynamic = shape.GetActor().IsDynamic();
    return (kind & (dynamic ? kDynamicShapes : kStaticShapes)) != 0;
}

// Runs each broadphase candidate of the ray through the shape's own test.
template <class OnHit>
struct RayCandidates : public btBroadphaseRayCallback
{
    Vector3f origin, direction;
    float length;
    ShapesKind kind;
    uint32_t groups;
    OnHit& onHit;
    bool stopped = false;

    RayCandidates(const Vector3f& o, const Vector3f& d, float l, ShapesKind k, uint32_t g, OnHit& h)
        : origin(o), direction(d), length(l), kind(k), groups(g), onHit(h)
    {
        // Bullet's tree walk expects the inverse direction, the signs and the length to be filled
        // in by the callback's maker. A component of 0 gets a very large inverse, which avoids a
        // division by zero.
        for (int i = 0; i < 3; ++i)
        {
            const float component = (&d.x)[i];
            m_rayDirectionInverse[i] = component == 0.0f ? BT_LARGE_FLOAT : 1.0f / component;
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = l;
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        // The broadphase does not end its walk on a false result, so this flag turns the remaining
        // candidates away before their exact test.
        if (stopped)
            return false;
        // A body's object and a cloth have no kit shape and are passed over. The solid shapes of a
        // body are found through their own objects, which keeps a hit tied to the shape and not to
        // the compound.
        const Shape* shape = ShapeOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!shape || !Wanted(*shape, kind, groups, true))
            return true;
        RaycastHit hit;
        // Each candidate is tested at the full clipped length and reports at most one hit, its
        // nearest. Which hit counts is left to the caller's function.
        if (shape->Raycast(origin, direction, length, hit) && !onHit(hit))
            stopped = true;
        return true;
    }
};

template <class OnHit>
void RunRay(const Scene::Impl& impl, const Vector3f& origin, const Vector3f& direction, float maxDistance,
            ShapesKind kind, uint32_t groups, OnHit& onHit)
{
    if (groups == 0)
        return;
    // The ray is cut to the scene's bounds first, so the end point computed below is finite even
    // for an infinite maximum distance. A ray that misses the bounds ends here.
    const float length = impl.ClipRay(origin, direction, maxDistance);
    if (!(length >= 0.0f))
        return;
    RayCandidates<OnHit> candidates(origin, direction, length, kind, groups, onHit);
    const btVector3 from = ToBt(origin), to = ToBt(origin + direction * length);
    const_cast<SceneBroadphase&>(impl.broadphase).rayTest(from, to, candidates);
}

template <class OnShape>
struct BoxCandidates : public btBroadphaseAabbCallback
{
    ShapesKind kind;
    uint32_t groups;
    OnShape& onShape;
    BoxCandidates(ShapesKind k, uint32_t g, OnShape& s) : kind(k), groups(g), onShape(s) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        const Shape* shape = ShapeOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!shape || !Wanted(*shape, kind, groups, false))
            return true;
        // The caller's function decides whether to go on. Just the boxes have been compared at
        // this point; the shapes themselves may still be apart.
        return onShape(const_cast<Shape*>(shape));
    }
};
}

bool Scene::RaycastClosest(const Vector3f& origin, const Vector3f& direction, ShapesKind kind, RaycastHit& hit,
                           uint32_t groups, float maxDistance) const
{
    bool found = false;
    float best = FLT_MAX;
    // The broadphase gives its candidates in no order of distance, so all of them are looked at
    // and the nearest is kept. The caller's hit is left untouched when nothing is found.
    auto onHit = [&](const RaycastHit& candidate) {
        if (!found || candidate.distance < best)
        {
            hit = candidate;
            best = candidate.distance;
            found = true;
        }
        return true;
    };
    BeforeRead();
    RunRay(*m_Impl, origin, direction, maxDistance, kind, groups, onHit);
    return found;
}

bool Scene::RaycastAny(const Vector3f& origin, const Vector3f& direction, ShapesKind kind, uint32_t groups,
                       float maxDistance) const
{
    bool found = false;
    // The first hit settles the question, and returning false stops the exact tests of the rest.
    auto onHit = [&](const RaycastHit&) {
        found = true;
        return false;
    };
    BeforeRead();
    RunRay(*m_Impl, origin, direction, maxDistance, kind, groups, onHit);
    return found;
}

int Scene::RaycastAll(const Vector3f& origin, const Vector3f& direction, RaycastReport& report, ShapesKind kind,
                      uint32_t groups, float maxDistance) const
{
    int count = 0;
    // A shape adds one hit at most, and the order is that of the broadphase, not of distance. The
    // hit on which the report asks to stop is part of the count.
    auto onHit = [&](const RaycastHit& hit) {
        ++count;
        return report.OnHit(hit);
    };
    BeforeRead();
    RunRay(*m_Impl, origin, direction, maxDistance, kind, groups, onHit);
    return count;
}

int Scene::OverlapSphereShapes(const Vector3f& center, float radius, ShapesKind kind, ShapeReport& report,
                               uint32_t activeGroups) const
{
    if (!Finite(center) || !Finite(radius) || !(radius >= 0.0f) || activeGroups == 0)
        return 0;
    BeforeRead();
    // The shapes are gathered first and reported in one call after the walk, so the report may
    // change the scene without disturbing the tree that is being read.
    std::vector<Shape*> shapes;
    auto onShape = [&](Shape* shape) {
        shapes.push_back(shape);
        return true;
    };
    BoxCandidates<decltype(onShape)> candidates(kind, activeGroups, onShape);
    const btVector3 extent(radius, radius, radius);
    // Finds shapes whose box meets the box around the sphere, so a shape near a corner can be
    // listed without touching the sphere. Shape::OverlapsSphere gives the exact answer for one
    // shape.
    const_cast<SceneBroadphase&>(m_Impl->broadphase).aabbTest(ToBt(center) - extent, ToBt(center) + extent,
                                                               candidates);
    if (!shapes.empty())
        report.OnEvent(shapes.data(), static_cast<int>(shapes.size()));
    return static_cast<int>(shapes.size());
}

int Scene::OverlapAABBShapes(const AABB& bounds, ShapesKind kind, Shape** shapes, int capacity,
                             uint32_t activeGroups) const
{
    if (!Finite(bounds.m_Center) || !Finite(bounds.m_Extent) || capacity <= 0 || activeGroups == 0)
        return 0;
    BeforeRead();
    int count = 0;
    auto onShape = [&](Shape* shape) {
        // Tested before writing, since the walk may offer further candidates after a false result,
        // and the array must not be written past its end.
        if (count >= capacity)
            return false;
        shapes[count++] = shape;
        return count < capacity;
    };
    BoxCandidates<decltype(onShape)> candidates(kind, activeGroups, onShape);
    const_cast<SceneBroadphase&>(m_Impl->broadphase)
        .aabbTest(ToBt(bounds.GetMin()), ToBt(bounds.GetMax()), candidates);
    return count;
}

void Scene::SetSimulationReport(SimulationReport* report)
{
    m_Impl->report = report;
}

namespace
{
// A point counts as touching within this distance.
constexpr float kTouchDistance = 0.01f;

// The first shape of the actor behind an object (a body's first shape, or the shape).
Shape* FirstShapeOf(const btCollisionObject* object)
{
    // The first shape that is not a trigger stands for a whole body; if all are triggers the first
    // shape does, and without shapes the result is null. An object of a single shape gives that
    // shape, a cloth gives null.
    if (const Actor* actor = BodyActorOf(object))
    {
        for (int i = 0; i < actor->GetShapeCount(); ++i)
            if (!actor->GetShape(i)->GetFlag(kTriggerEnable))
                return actor->GetShape(i);
        return actor->GetShapeCount() ? actor->GetShape(0) : nullptr;
    }
    return const_cast<Shape*>(ShapeOf(object));
}
Actor* ActorOf(const btCollisionObject* object)
{
    if (const Actor* actor = BodyActorOf(object))
        return const_cast<Actor*>(actor);
    const Shape* shape = ShapeOf(object);
    return shape ? &shape->GetActor() : nullptr;
}
bool IsTriggerObject(const btCollisionObject* object)
{
    // A body's own object is not a trigger even when the actor has trigger shapes: those overlap
    // through objects of their own.
    const Shape* shape = ShapeOf(object);
    return shape && shape->GetFlag(kTriggerEnable);
}
}

namespace
{
// The sweep of a continuous body's step: the closest object it may collide with that the
// motion runs into (not away from or along).
struct ContinuousSweep : public btCollisionWorld::ClosestConvexResultCallback
{
    ContinuousSweep(const Actor& self, const btOverlapFilterCallback& filter, btBroadphaseProxy* own,
                    bool againstBodies, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), m_Self(self), m_Filter(filter), m_Own(own),
          m_AgainstBodies(againstBodies), m_Motion(to - from)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Actor* actor = ActorOf(object);
        // Passes over the body's own shapes, triggers and, in mode 1, anything that belongs to a
        // dynamic actor. A cloth has no actor and is skipped as well.
        if (!actor || actor == &m_Self || IsTriggerObject(object) || (!m_AgainstBodies && actor->IsDynamic()))
            return false;
        // Asks the same filter as the broadphase, so a sweep stops at just the objects that the
        // body would also collide with.
        return m_Own && m_Filter.needBroadphaseCollision(m_Own, proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        // Bullet gives the normal in the hit object's frame or in the world's, and it must be in
        // the world's to be compared with the motion.
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        // A surface that the motion leaves or slides along does not stop it. A body resting on the
        // floor that shoots sideways would otherwise be held by the floor at fraction 0.
        if (normal.dot(m_Motion) >= 0.0f)
            return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const Actor& m_Self;
    const btOverlapFilterCallback& m_Filter;
    btBroadphaseProxy* m_Own;
    bool m_AgainstBodies;
    btVector3 m_Motion;
};
} // namespace


void Scene::ApplyDistanceJoints(float dt)
{
    for (auto& joint : m_Impl->joints)
    {
        JointDesc& d = joint->m_Desc;
        if (d.type != kJointDistance || joint->m_State != kJointActive)
            continue;
        // Each end's world anchor and its velocity there.
        btVector3 points[2], velocities[2];
        btRigidBody* bodies[2] = {nullptr, nullptr};
        float mass = 0.0f;
        for (int i = 0; i < 2; ++i)
        {
            Actor* actor = d.actors[i];
            if (!actor)
            {
                // An end without an actor is tied to the world, and its anchor is already a place
                // in the world that does not move.
                points[i] = ToBt(d.localAnchor[i]);
                velocities[i].setZero();
                continue;
            }
            points[i] = ToBt(actor->GetGlobalPose()) * ToBt(d.localAnchor[i]);
            velocities[i].setZero();
            if (actor->IsDynamic())
            {
                btRigidBody& body = *actor->m_Body->body;
                bodies[i] = &body;
                // The velocity of the anchor itself, with the part that comes from the body's
                // turning, and not that of its centre. The heavier of the two bodies then sets the
                // strength of the hard limit below.
                velocities[i] = body.getVelocityInLocalPoint(points[i] - body.getCenterOfMassPosition());
                mass = std::max(mass, actor->m_Body->mass);
            }
        }
        const btVector3 between = points[1] - points[0];
        const float length = between.length();
        // Positive when the ends are too far apart, negative when they are too close, and 0 within
        // the range. A maximum of 2 at a length of 2.5 gives 0.5, a minimum of 1 at a length of
        // 0.6 gives -0.4.
        float stretch = 0.0f;
        if ((d.distanceFlags & kDistanceMaxEnabled) && length > d.maxDistance)
            stretch = length - d.maxDistance;
        else if ((d.distanceFlags & kDistanceMinEnabled) && length < d.minDistance)
            stretch = length - d.minDistance;
        joint->m_LastForce = 0.0f;
        // Inside the range no force acts, and the last force stays at 0 for BreakJoints. With the
        // two anchors in one place there is no direction to push along.
        if (stretch == 0.0f || length < 1e-6f)
            continue;
        const btVector3 direction = between / length;
        // With the spring the range is soft; without it the ends are pulled back within
        // about a step.
        const bool soft = (d.distanceFlags & kDistanceSpringEnabled) != 0;
        // Without the spring the stiffness follows the mass and the step so that it stays stable
        // at any step length. For mass 1 and a step of 0.02, the stiffness is 1 / 0.0004 * 0.25 =
        // 625 and the damper 50 * 0.5 = 25.
        const float stiffness = soft ? d.distanceSpring.spring : mass / (dt * dt) * 0.25f;
        const float damper = soft ? d.distanceSpring.damper : mass / dt * 0.5f;
        // Positive while the ends move apart. The damper then adds to the pull that holds them
        // together, and it eases the pull when they are already coming back.
        const float closing = (velocities[1] - velocities[0]).dot(direction);
        const float force = stiffness * stretch + damper * closing;
        joint->m_LastForce = std::fabs(force);
        const btVector3 pull = direction * force;
        if (bodies[0])
        {
            // Woken before the force is applied, because a sleeping body would not be moved by it.
            // The second body gets the same force in the other direction, at its own anchor.
            bodies[0]->activate(true);
            bodies[0]->applyForce(pull, points[0] - bodies[0]->getCenterOfMassPosition());
        }
        if (bodies[1])
        {
            bodies[1]->activate(true);
            bodies[1]->applyForce(-pull, points[1] - bodies[1]->getCenterOfMassPosition());
        }
    }
}

namespace
{
// The closest solid thing under a wheel, other than its own actor, whose group meets the
// wheel's.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback
{
    WheelRay(const Scene& scene, const Actor& own, uint16_t group, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), m_Scene(scene), m_Own(own), m_Group(group)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The wheel's own vehicle must not count as ground, nor must a trigger.
        if (ActorOf(object) == &m_Own || IsTriggerObject(object))
            return false;
        const Shape* shape = FirstShapeOf(object);
        return shape && m_Scene.GetGroupCollisionFlag(m_Group, shape->GetGroup());
    }
    const Scene& m_Scene;
    const Actor& m_Own;
    uint16_t m_Group;
};
} // namespace

void Scene::ApplyWheels(float dt)
{
    btDiscreteDynamicsWorld& world = m_Impl->world;
    for (auto& actor : m_Impl->actors)
    {
        // A kinematic body takes no forces, and its wheels are passed over altogether.
        if (!actor->IsDynamic() || (actor->GetBodyFlags() & kBodyKinematic))
            continue;
        btRigidBody& body = *actor->m_Body->body;
        const Pose actorPose = actor->GetGlobalPose();
        const Vector3f up = Rotate(actorPose.rotation, Vector3f(0.0f, 1.0f, 0.0f));
        for (auto& owned : actor->m_Shapes)
        {
            Shape& wheel = *owned;
            if (wheel.GetType() != kShapeWheel)
                continue;
            WheelContact& contact = wheel.m_Impl->contact;
            // Cleared at the start of each step, before the tests that may skip the wheel, so a
            // wheel in the air or on a sleeping body shows no contact.
            contact = WheelContact();
            if (!body.isActive())
                continue;
            const ShapeDesc& d = wheel.m_Desc;
            const Vector3f origin = wheel.GlobalPose().position;
            // The ray starts at the wheel's pose and goes down the body's own axis by the travel
            // plus the radius, which is as far as the tyre reaches with the suspension fully
            // extended.
            const float reach = d.suspensionTravel + d.radius;
            const btVector3 from = ToBt(origin), to = ToBt(origin - up * reach);
            WheelRay ray(*this, *actor, d.group, from, to);
            world.rayTest(from, to, ray);
            if (!ray.hasHit())
                continue;
            const btVector3 point = ray.m_hitPointWorld;
            btVector3 normal = ray.m_hitNormalWorld;
            if (normal.length2() < 1e-12f)
                continue;
            normal.normalize();
            const btVector3 relative = point - body.getCenterOfMassPosition();
            const btVector3 velocity = body.getVelocityInLocalPoint(relative);
            const btVector3 upBt = ToBt(up);
            // Suspension: the spring pushes from the compression past its target, the
            // damper against the compressing speed; it never pulls.
            const float compression =
                std::clamp(reach - ray.m_closestHitFraction * reach, 0.0f, d.suspensionTravel);
            // Positive while the body sinks towards the ground, so the damper then adds to the
            // spring, and it takes away from it while the body rises.
            const float closing = -velocity.dot(upBt);
            const float load = std::max(0.0f, d.suspension.spring * (compression - d.suspension.targetValue *
                                                                                       d.suspensionTravel) +
                                                  d.suspension.damper * closing);
            contact.touching = true;
            contact.point = FromBt(point);
            contact.normal = FromBt(normal);
            contact.other = const_cast<Shape*>(FirstShapeOf(ray.m_collisionObject));
            contact.compression = compression;
            contact.suspensionForce = load;
            // Applied as an impulse, force times step, so that it changes the velocity at once.
            // The tyre code below reads that velocity again, with the suspension's effect in it.
            if (load > 0.0f)
                body.applyImpulse(upBt * (load * dt), relative);
            // The tyre's grip is proportional to the load, so without any there is no sideways or
            // rolling force to work out.
            if (load <= 0.0f)
                continue;
            // Tires: the rolling and sideways directions in the ground's plane; each slip
            // is taken out within what its curve allows under the wheel's load in the
            // step, never past zero.
            const float steer = d.steerAngle;
            // A turn about the body's up axis by the steering angle, as a quaternion with half the
            // angle. It is applied before the body's rotation, so the wheel steers relative to the
            // vehicle.
            const Quaternionf turn(0.0f, std::sin(steer * 0.5f), 0.0f, std::cos(steer * 0.5f));
            btVector3 forward = ToBt(Rotate(actorPose.rotation, Rotate(turn, Vector3f(0.0f, 0.0f, 1.0f))));
            // Takes out the part along the ground's normal, so the rolling direction lies in the
            // surface even on a slope. A wheel pointing straight into the ground has no such
            // direction and is skipped.
            forward -= normal * forward.dot(normal);
            if (forward.length2() < 1e-12f)
                continue;
            forward.normalize();
            const btVector3 side = normal.cross(forward);
            const btVector3 now = body.getVelocityInLocalPoint(relative);
            // Sideways.
            const float lateralSlip = now.dot(side);
            const float lateralDenominator = body.computeImpulseDenominator(point, side);
            if (lateralDenominator > 0.0f)
            {
                // The impulse that would bring the sideways speed to exactly 0, given how easily
                // the body moves at that point. It is held within what the curve allows for this
                // load and step, so the tyre either grips fully or slides.
                const float needed = lateralSlip / lateralDenominator;
                const float allowed = d.lateralTireForceFunction.Force(lateralSlip, load) * dt;
                body.applyImpulse(side * -std::clamp(needed, -allowed, allowed), relative);
            }
            // Along: the wheel spins with the ground less the slip; the torques turn it.
            const float inertia = 0.5f * d.radius * d.radius / d.inverseWheelMass;
            float& spin = wheel.m_Impl->wheelSpin;
            spin += d.motorTorque / inertia * dt;
            if (d.brakeTorque > 0.0f)
            {
                // The brake slows the spin but does not reverse it: when it could take more than
                // there is, the wheel stops.
                const float brake = d.brakeTorque / inertia * dt;
                spin = std::fabs(spin) <= brake ? 0.0f : spin - std::copysign(brake, spin);
            }
            const float rolling = body.getVelocityInLocalPoint(relative).dot(forward);
            // The speed of the tyre's surface against the ground. A wheel of radius 0.5 turning at
            // 20 radians a second on a body that moves at 10 rolls without slip.
            const float slip = rolling - spin * d.radius;
            const float bodyDenominator = body.computeImpulseDenominator(point, forward);
            // The slip is taken up by the body and by the wheel's spin together, so both count in
            // how much an impulse changes it.
            const float denominator = bodyDenominator + d.radius * d.radius / inertia;
            if (denominator > 0.0f)
            {
                const float needed = slip / denominator;
                const float allowed = d.longitudalTireForceFunction.Force(slip, load) * dt;
                const float impulse = std::clamp(needed, -allowed, allowed);
                body.applyImpulse(forward * -impulse, relative);
                // The wheel gets the opposite of what the body got. With the full impulse the two
                // changes add up to the whole slip, so it ends at 0 and does not change sign.
                spin += impulse * d.radius / inertia;
            }
        }
    }
}

void Scene::BreakJoints()
{
    // The joints to break are gathered first, since releasing one takes it out of the list that
    // the loop above walks.
    std::vector<std::pair<Joint*, float>> broken;
    for (auto& joint : m_Impl->joints)
    {
        if (joint->m_State != kJointActive)
            continue;
        if (joint->m_Impl->constraint)
        {
            // Bullet has filled this in during the step that has just ended. A distance joint has
            // no constraint, and its last force was stored by ApplyDistanceJoints.
            const btJointFeedback& feedback = joint->m_Impl->feedback;
            joint->m_LastForce = feedback.m_appliedForceBodyA.length();
            joint->m_LastTorque = feedback.m_appliedTorqueBodyA.length();
        }
        const JointDesc& d = joint->m_Desc;
        // Force is tested before torque, and one joint is reported once with the value that broke
        // it, even when both limits are passed.
        if (joint->m_LastForce > d.maxForce)
            broken.emplace_back(joint.get(), joint->m_LastForce);
        else if (joint->m_LastTorque > d.maxTorque)
            broken.emplace_back(joint.get(), joint->m_LastTorque);
    }
    for (auto& [joint, value] : broken)
    {
        joint->Unbind();
        joint->m_State = kJointBroken;
        // The report gets the joint while it still exists, already unbound and marked as broken.
        // It is destroyed right after, so the pointer must not be kept.
        if (m_Impl->report)
            m_Impl->report->OnJointBreak(*joint, value);
        ReleaseJoint(*joint);
    }
}

// Force-limited position drives: per axis the force (torque) spring x (target - position)
// + damping x (target velocity - velocity), held within the force limit, pushing the
// second end's frame relative to the first's towards the target as Bullet's spring does.
void Scene::ApplyJointDrives(float)
{
    for (auto& joint : m_Impl->joints)
    {
        const JointDesc& d = joint->m_Desc;
        btGeneric6DofSpring2Constraint* constraint = joint->m_Impl->constraint.get();
        if (d.type != kJointD6 || joint->m_State != kJointActive || !constraint)
            continue;
        const JointDriveDesc* drives[6];
        DrivesByAxis(d, drives);
        bool any = false;
        // Joints whose drives Bullet handles by itself are left out before any transforms are
        // worked out.
        for (const JointDriveDesc* drive : drives)
            any = any || DriveIsForceLimited(*drive);
        if (!any)
            continue;
        btRigidBody& a = constraint->getRigidBodyA();
        btRigidBody& b = constraint->getRigidBodyB();
        // The angles and frames in the constraint are those of its last solve, so they are
        // refreshed for the bodies' present places.
        constraint->calculateTransforms();
        const btTransform& frameA = constraint->getCalculatedTransformA();
        const btTransform& frameB = constraint->getCalculatedTransformB();
        const btVector3 angularTarget = EulerXYZ(d.driveOrientation);
        // Both lever arms go to the same point, the origin of the second frame. Equal and opposite
        // forces applied at one point add no turning to the pair as a whole.
        const btVector3 relativeA = frameB.getOrigin() - a.getCenterOfMassPosition();
        const btVector3 relativeB = frameB.getOrigin() - b.getCenterOfMassPosition();
        for (int index = 0; index < 6; ++index)
        {
            const JointDriveDesc& drive = *drives[index];
            if (!DriveIsForceLimited(drive))
                continue;
            const bool linear = index < 3;
            const int axis = linear ? index : index - 3;
            const bool velocityToo = (drive.driveType & kD6DriveVelocity) != 0;
            float position, velocity, target, targetVelocity;
            btVector3 direction;
            if (linear)
            {
                direction = frameA.getBasis().getColumn(axis);
                position = constraint->getRelativePivotPosition(axis);
                velocity = (b.getVelocityInLocalPoint(relativeB) - a.getVelocityInLocalPoint(relativeA)).dot(direction);
                target = d.drivePosition[axis];
                targetVelocity = velocityToo ? d.driveLinearVelocity[axis] : 0.0f;
            }
            else
            {
                direction = constraint->getAxis(axis);
                position = constraint->getAngle(axis);
                velocity = (b.getAngularVelocity() - a.getAngularVelocity()).dot(direction);
                target = angularTarget[axis];
                targetVelocity = velocityToo ? d.driveAngularVelocity[axis] : 0.0f;
            }
            // A drive without the velocity bit has a target velocity of 0, so its damping simply
            // slows it. With a spring of 100, a target 1 away, no motion and a limit of 30, the
            // wanted force of 100 is cut to 30.
            const float wanted = drive.spring * (target - position) + drive.damping * (targetVelocity - velocity);
            const float force = std::clamp(wanted, -drive.forceLimit, drive.forceLimit);
            if (force == 0.0f || !std::isfinite(force))
                continue;
            const btVector3 push = direction * force;
            if (linear)
            {
                b.applyForce(push, relativeB);
                a.applyForce(-push, relativeA);
            }
            else
            {
                b.applyTorque(push);
                a.applyTorque(-push);
            }
            a.activate(true);
            b.activate(true);
        }
    }
}

// Projection: after the step, a joint whose ends have come apart by more than the
// projection distance (mode 1 and 2), or turned past its angular range by more than the
// projection angle (mode 1), has its second end's body (the first's when the second is
// the world or does not move) put back where the joint allows.
void Scene::ProjectJoints()
{
    for (auto& joint : m_Impl->joints)
    {
        const JointDesc& d = joint->m_Desc;
        btGeneric6DofSpring2Constraint* constraint = joint->m_Impl->constraint.get();
        if (d.type != kJointD6 || joint->m_State != kJointActive || !constraint ||
            (d.projectionMode != 1 && d.projectionMode != 2))
            continue;
        btRigidBody& a = constraint->getRigidBodyA();
        btRigidBody& b = constraint->getRigidBodyB();
        // The second body is the one to move, and the first just when the second is fixed. If
        // neither can be moved, the joint is left as it is.
        const bool moveB = b.getInvMass() > 0.0f && !b.isStaticOrKinematicObject();
        if (!moveB && !(a.getInvMass() > 0.0f && !a.isStaticOrKinematicObject()))
            continue;
        btRigidBody& moved = moveB ? b : a;
        bool changed = false;
        constraint->calculateTransforms();
        if (d.projectionMode == 1)
        {
            btVector3 low, high;
            constraint->getAngularLowerLimit(low);
            constraint->getAngularUpperLimit(high);
            btVector3 angles, allowed;
            for (int i = 0; i < 3; ++i)
            {
                angles[i] = constraint->getAngle(i);
                // A free axis has its lower bound above the upper one and keeps its angle; a clamp
                // with such bounds would not be defined.
                allowed[i] = low[i] > high[i] ? angles[i] : std::clamp(angles[i], low[i], high[i]);
            }
            if ((angles - allowed).length() > std::max(d.projectionAngle, 0.0f))
            {
                const btTransform& frameA = constraint->getCalculatedTransformA();
                const btTransform& frameB = constraint->getCalculatedTransformB();
                // The rotation between the two frames that the limits allow, built from the
                // clamped angles.
                const btMatrix3x3 relative = FromEulerXYZ(allowed);
                if (moveB)
                {
                    // The corrected joint frame keeps its place and changes its direction. The
                    // inverse of the frame's offset in the body leads from there to the body's own
                    // transform.
                    const btTransform frame(frameA.getBasis() * relative, frameB.getOrigin());
                    b.setWorldTransform(frame * constraint->getFrameOffsetB().inverse());
                }
                else
                {
                    const btTransform frame(frameB.getBasis() * relative.transpose(), frameA.getOrigin());
                    a.setWorldTransform(frame * constraint->getFrameOffsetA().inverse());
                }
                changed = true;
                // The turn has moved the joint's frame, and the linear part below reads its
                // offsets from the constraint, so they have to be worked out again.
                constraint->calculateTransforms();
            }
        }
        btVector3 low, high;
        constraint->getLinearLowerLimit(low);
        constraint->getLinearUpperLimit(high);
        btVector3 offset(0, 0, 0);
        for (int i = 0; i < 3; ++i)
        {
            const float position = constraint->getRelativePivotPosition(i);
            // The way back into the range along each axis of the first frame. A locked axis at 0.3
            // gives -0.3, an axis inside its range 0, and a free one keeps the 0 it started with.
            if (low[i] <= high[i])
                offset[i] = std::clamp(position, low[i], high[i]) - position;
        }
        if (offset.length() > std::max(d.projectionDistance, 0.0f))
        {
            // The offset is in the first end's frame; the second end moves by it, or the
            // first against it.
            const btVector3 shift = constraint->getCalculatedTransformA().getBasis() * offset;
            btTransform transform = moved.getWorldTransform();
            transform.setOrigin(transform.getOrigin() + (moveB ? shift : -shift));
            moved.setWorldTransform(transform);
            changed = true;
        }
        if (changed)
        {
            // The interpolation transform follows so that the correction is not taken for motion,
            // the box is updated for queries, and the body is woken to settle.
            moved.setInterpolationWorldTransform(moved.getWorldTransform());
            m_Impl->world.updateSingleAabb(&moved);
            moved.activate(true);
        }
    }
}

void Scene::Simulate(float dt)
{
    // The read hook and the waiting shapes come first, so that the step sees the scene as its user
    // has set it up.
    BeforeRead();
    Impl& impl = *m_Impl;
    // Bullet sweeps only bodies of one convex shape, and ours are compounds: the
    // continuous bodies' steps are swept here. Where each centre was before the step:
    std::vector<std::pair<Actor*, btVector3>> continuous;
    for (auto& actor : impl.actors)
        if (actor->IsDynamic() && actor->m_Body->continuous != 0 && !(actor->GetBodyFlags() & kBodyKinematic))
            continuous.emplace_back(actor.get(), actor->m_Body->body->getWorldTransform().getOrigin());
    if (dt > 0.0f && std::isfinite(dt))
    {
        // These forces and impulses have to be in place before Bullet integrates. They run for a
        // real step alone, since several of them divide by dt.
        ApplyDistanceJoints(dt);
        ApplyJointDrives(dt);
        ApplyWheels(dt);
        StepCloths(dt, true);
    }
    // Allowing no substeps makes Bullet take a single step of exactly dt, without saving up a
    // remainder. A dt of 0 moves nothing, and a negative or infinite one is not passed on.
    if (std::isfinite(dt) && dt >= 0.0f)
        impl.world.stepSimulation(dt, 0, dt > 0.0f ? dt : 1.0f / 60.0f);
    if (dt > 0.0f && std::isfinite(dt))
    {
        // The breaking test needs the forces of the step just made. Projection follows it, so
        // joints that have just broken no longer hold their bodies.
        BreakJoints();
        ProjectJoints();
    }
    StepCloths(dt, false);
    for (auto& [actor, start] : continuous)
    {
        btRigidBody& body = *actor->m_Body->body;
        btTransform end = body.getWorldTransform();
        const btVector3 motion = end.getOrigin() - start;
        const float threshold = body.getCcdMotionThreshold();
        // A body that has moved less than its threshold cannot have passed through anything that
        // Bullet's own contacts would miss, so no sweep is made.
        if (!(threshold > 0.0f) || motion.length2() <= threshold * threshold)
            continue;
        ContinuousSweep sweep(*actor, impl.filter, body.getBroadphaseHandle(), actor->m_Body->continuous >= 2, start,
                              end.getOrigin());
        // The shapes' skeletons when they have them, else a sphere inside the body.
        btSphereShape sphere(body.getCcdSweptSphereRadius());
        const btConvexShape* swept = actor->m_Body->skeletonHull ? static_cast<const btConvexShape*>(
                                                                       actor->m_Body->skeletonHull.get())
                                                                 : &sphere;
        // Sweeps the straight way from the old to the new centre with the final rotation at both
        // ends; turning during the step is not followed.
        impl.world.convexSweepTest(swept, btTransform(end.getBasis(), start), end, sweep, 0.0f);
        if (!sweep.hasHit())
            continue;
        // The body stops where the sweep met the obstacle and keeps only the part of its
        // velocity that does not run into it.
        end.setOrigin(start + motion * sweep.m_closestHitFraction);
        body.setWorldTransform(end);
        body.setInterpolationWorldTransform(end);
        impl.world.updateSingleAabb(&body);
        btVector3 normal = sweep.m_hitNormalWorld;
        if (normal.length2() > 0.0f)
        {
            normal.normalize();
            const btVector3 velocity = body.getLinearVelocity();
            const float into = velocity.dot(normal);
            // Removes the part that runs into the surface and keeps the rest: a velocity of (5,
            // -10, 0) against a floor with the normal (0, 1, 0) becomes (5, 0, 0). A body that is
            // already leaving keeps all of it.
            if (into < 0.0f)
                body.setLinearVelocity(velocity - normal * into);
        }
    }
    // Comes after projection and the sweeps, as both still move bodies, and the shapes must end
    // where the bodies do.
    for (auto& actor : impl.actors)
        if (actor->IsDynamic())
            actor->SyncShapesFromBody();
    // With no time passed Bullet has not looked for contacts, and this call brings them up to
    // date, so the touching pairs below are right for the present places.
    if (dt == 0.0f)
        impl.world.performDiscreteCollisionDetection();

    // The pairs touching now, each with its points.
    std::map<Impl::PairKey, const btPersistentManifold*> now;
    btDispatcher& dispatcher = impl.dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        // One point within the touch distance is enough. Bullet keeps points in a manifold while
        // they are still a little apart, so the mere presence of a manifold does not mean a touch.
        for (int p = 0; p < manifold->getNumContacts() && !touching; ++p)
            touching = manifold->getContactPoint(p).getDistance() <= kTouchDistance;
        if (!touching)
            continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        if (!ActorOf(a) || !ActorOf(b))
            continue;
        // The smaller address comes first, so a pair has one key whichever way round Bullet lists
        // it, and it can be compared with the pairs of the step before.
        now[a < b ? Impl::PairKey(a, b) : Impl::PairKey(b, a)] = manifold;
    }
    SimulationReport* report = impl.report;
    std::vector<std::pair<Impl::PairKey, uint32_t>> events;
    // A pair that was touching before goes on touching; a new one also has the start flag. Pairs
    // of the last step that are missing now get an end event in the loop after this.
    for (const auto& [key, manifold] : now)
        events.push_back({key, impl.touching.count(key) ? uint32_t(kContactTouch)
                                                        : uint32_t(kContactStartTouch | kContactTouch)});
    for (const auto& [key, value] : impl.touching)
        if (!now.count(key))
            events.push_back({key, uint32_t(kContactEndTouch)});
    // The record is renewed before any report is made, so objects released from within a report
    // are taken out of the new record and not the old one. It is also kept up when nobody listens,
    // so a report set later does not see old touches as new.
    impl.touching.clear();
    for (const auto& [key, manifold] : now)
        impl.touching[key] = true;
    if (!report)
        return;
    for (const auto& [key, flags] : events)
    {
        const btCollisionObject* objects[2] = {key.first, key.second};
        auto found = now.find(key);
        // A pair that has ended has no entry here, and its event carries no points.
        const btPersistentManifold* manifold = found == now.end() ? nullptr : found->second;
        // Keep Bullet's order of the manifold when there is one.
        if (manifold && manifold->getBody0() != objects[0])
            std::swap(objects[0], objects[1]);
        const bool trigger0 = IsTriggerObject(objects[0]), trigger1 = IsTriggerObject(objects[1]);
        if (trigger0 || trigger1)
        {
            // Ending is tested first, then starting; what remains is a touch that goes on. When
            // both objects are triggers, the first one is reported as the trigger and the second
            // as the other.
            const int status = (flags & kContactEndTouch) ? kTriggerLeave
                               : (flags & kContactStartTouch) ? kTriggerEnter
                                                               : kTriggerStay;
            Shape* trigger = FirstShapeOf(trigger0 ? objects[0] : objects[1]);
            Shape* other = FirstShapeOf(trigger0 ? objects[1] : objects[0]);
            if (trigger && other)
                report->OnTrigger(*trigger, *other, status);
            continue;
        }
        Actor* actors[2] = {ActorOf(objects[0]), ActorOf(objects[1])};
        // Taken from the groups of the actors, which are separate from the collision groups of
        // their shapes. Triggers have been reported above and are not subject to these flags.
        const uint32_t allowed = GetActorGroupPairFlags(actors[0]->GetGroup(), actors[1]->GetGroup());
        const uint32_t reported = flags & allowed;
        if (!reported)
            continue;
        ContactPair pair;
        pair.actors[0] = actors[0];
        pair.actors[1] = actors[1];
        // The pair names one shape for each actor, its first solid one, since Bullet's contact is
        // with the body as a whole. On a body of several shapes that need not be the one that was
        // touched.
        pair.shapes[0] = FirstShapeOf(objects[0]);
        pair.shapes[1] = FirstShapeOf(objects[1]);
        pair.relativeVelocity = actors[0]->GetLinearVelocity() - actors[1]->GetLinearVelocity();
        if (manifold)
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                ContactPoint out;
                out.shapeA = pair.shapes[0];
                out.shapeB = pair.shapes[1];
                out.point = FromBt(point.getPositionWorldOnB());
                out.normal = FromBt(point.m_normalWorldOnB);
                pair.points.push_back(out);
            }
        report->OnContact(pair, reported);
    }
}

btCollisionWorld* Scene::GetBulletWorld() const
{
    // Static shapes that still wait enter first, so the caller gets a world with everything in it.
    // Shapes made afterwards wait again until the next read.
    BeforeRead();
    return &m_Impl->world;
}

bool Scene::ShapesTouch(const Shape& a, const Shape& b)
{
    BeforeRead();
    m_Impl->world.performDiscreteCollisionDetection();
    // A body's solid shapes collide through the body.
    auto objectOf = [](const Shape& shape) -> const btCollisionObject* {
        // A solid shape of a dynamic actor makes no contacts of its own, so its body is asked
        // instead. The answer then covers all solid shapes of that actor and not just the one
        // named.
        if (shape.GetActor().IsDynamic() && !shape.GetFlag(kTriggerEnable))
            return shape.GetActor().m_Body->body.get();
        return &shape.m_Impl->object;
    };
    const btCollisionObject* objectA = objectOf(a);
    const btCollisionObject* objectB = objectOf(b);
    btDispatcher& dispatcher = m_Impl->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* x = manifold->getBody0();
        const btCollisionObject* y = manifold->getBody1();
        const bool pair = (x == objectA && y == objectB) || (x == objectB && y == objectA);
        // Any contact point in the manifold is enough here, without the touch distance that
        // Simulate applies.
        if (pair && manifold->getNumContacts() > 0)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Controller

bool ControllerDesc::IsValid() const
{
    // The slope limit has to be finite and nothing more. It is compared with the y part of a unit
    // normal, so it is the cosine of the steepest walkable angle.
    return Finite(position) && std::isfinite(radius) && radius > 0.0f && radius <= kLargestDimension &&
           std::isfinite(height) && height >= 0.0f && height <= kLargestDimension && std::isfinite(slopeLimit) &&
           std::isfinite(skinWidth) && skinWidth >= 0.0f && std::isfinite(stepOffset) && stepOffset >= 0.0f &&
           group < kGroupCount;
}

namespace
{
// The closest shape the controller's capsule may meet on its way: not its own, no
// trigger, on a group of the mask, and met head-on (not while leaving it).
struct ControllerSweepCallback : public btCollisionWorld::ClosestConvexResultCallback
{
    ControllerSweepCallback(const Actor* self, uint32_t groups, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), m_Self(self), m_Groups(groups), m_Motion(to - from)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Actor* actor = ActorOf(object);
        if (!actor || actor == m_Self || IsTriggerObject(object))
            return false;
        const Shape* shape = FirstShapeOf(object);
        // Controllers choose what they meet by the mask given to each move, and the scene's table
        // of groups is not asked.
        return shape && ((m_Groups >> (shape->GetGroup() & 31)) & 1u) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        // A capsule that already touches a surface can still move away from it or along it;
        // without this it would be stuck at fraction 0.
        if (normal.dot(m_Motion) >= 0.0f)
            return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const Actor* m_Self;
    uint32_t m_Groups;
    btVector3 m_Motion;
};
} // namespace

Controller::Controller(Scene& scene, const ControllerDesc& desc)
    : userData(desc.userData), m_Scene(&scene), m_Desc(desc), m_Position(desc.position)
{
    SetRaw(desc.position);
    // The capsule is a kinematic body without gravity: the controller places it, and other bodies
    // collide with it without being able to push it.
    BodyDesc body;
    body.flags = kBodyKinematic | kBodyDisableGravity;
    ShapeDesc capsule;
    capsule.type = kShapeCapsule;
    capsule.radius = desc.radius;
    capsule.height = desc.height;
    capsule.group = desc.group;
    capsule.userData = desc.userData;
    ActorDesc actor;
    actor.globalPose.position = desc.position;
    actor.body = &body;
    actor.shapes.push_back(capsule);
    // The actor belongs to the scene, and the pointer is null if the scene refused it, so the
    // methods here test it before use.
    m_Actor = scene.CreateActor(actor);
}

Controller::~Controller()
{
    // The scene lets go of its controllers before its actors, so the actor is still there when
    // this runs at the scene's end.
    if (m_Actor)
        m_Scene->ReleaseActor(*m_Actor);
}

void Controller::SetRaw(const Vector3f& position)
{
    m_Position = position;
    m_Raw = {double(position.x), double(position.y), double(position.z)};
    // The last positions are kept in a ring as long as the filter. Heights of 0, 0.2 and 0.4 give
    // a filtered height of 0.2. Moves start from the exact position; the mean is kept beside it
    // and does not feed back.
    m_History[m_HistoryNext] = m_Raw;
    m_HistoryNext = (m_HistoryNext + 1) % m_FilterSize;
    m_HistoryCount = std::min(m_HistoryCount + 1, m_FilterSize);
    ExtendedVector3 sum;
    for (int i = 0; i < m_HistoryCount; ++i)
    {
        sum.x += m_History[i].x;
        sum.y += m_History[i].y;
        sum.z += m_History[i].z;
    }
    m_Filtered = {sum.x / m_HistoryCount, sum.y / m_HistoryCount, sum.z / m_HistoryCount};
}

void Controller::SetFilterSize(int size)
{
    m_FilterSize = std::clamp(size, 1, kMaxFilterSize);
    // The old history may be longer than the new size, so the filter starts again with the present
    // position as its one entry.
    m_HistoryCount = 0;
    m_HistoryNext = 0;
    SetRaw(m_Position);
}

void Controller::ReportSceneChanged()
{
    // The cache holds plain addresses of collision objects, gathered for one region. After a
    // change of the scene they are collected anew by the next sweep.
    m_CacheValid = false;
    m_Cache.clear();
}

namespace
{
struct GatherObjects : public btBroadphaseAabbCallback
{
    std::vector<const btCollisionObject*>* objects;
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};
} // namespace

void Controller::EnsureSurroundings(const Vector3f& lowBounds, const Vector3f& highBounds) const
{
    const btVector3 low = ToBt(lowBounds), high = ToBt(highBounds);
    Scene::Impl& impl = m_Scene->GetImpl();
    const int objects = impl.world.getNumCollisionObjects();
    // Decides whether the gathered objects can be used again. The object count catches an
    // addition, and the count of removals catches a removal followed by an addition, which would
    // leave the object count the same. The sweep must also lie wholly within the region that was
    // gathered.
    if (m_CacheValid && m_CacheRemovals == impl.removals && m_CacheObjects == objects && low.x() >= m_CacheLow[0] &&
        low.y() >= m_CacheLow[1] && low.z() >= m_CacheLow[2] && high.x() <= m_CacheHigh[0] &&
        high.y() <= m_CacheHigh[1] && high.z() <= m_CacheHigh[2])
        return;
    // Room for the rest of a move around the sweep that asks.
    const btVector3 margin(1.0f, 1.0f, 1.0f);
    // A move makes several sweeps, up, sideways and down, and the room lets one gathering serve
    // them all. Radius 0.5, height 1 and step 0.3 give 1 + 1 + 0.3 = 2.3 on each side, and the
    // room is never less than 1.
    const btVector3 room = margin * std::max(1.0f, 2.0f * m_Desc.radius + m_Desc.height + m_Desc.stepOffset);
    const btVector3 cacheLow = low - room, cacheHigh = high + room;
    m_Cache.clear();
    GatherObjects gather;
    gather.objects = &m_Cache;
    impl.world.getBroadphase()->aabbTest(cacheLow, cacheHigh, gather);
    for (int c = 0; c < 3; ++c)
    {
        m_CacheLow[c] = cacheLow[c];
        m_CacheHigh[c] = cacheHigh[c];
    }
    // These numbers describe the world as it was at the gathering; the next call compares them
    // with the present ones.
    m_CacheRemovals = impl.removals;
    m_CacheObjects = objects;
    m_CacheValid = true;
    ++m_CacheBuilds;
}

void Controller::SetPosition(const Vector3f& position)
{
    if (!Finite(position))
        return;
    // A teleport: the filter starts again at the new place.
    m_HistoryCount = 0;
    m_HistoryNext = 0;
    // With the count at 0, this one position is the whole history, so the filtered position jumps
    // too and does not glide over from the old place.
    SetRaw(position);
    if (m_Actor)
    {
        Pose pose;
        pose.position = position;
        m_Actor->SetGlobalPose(pose);
    }
}

void Controller::SetRadius(float radius)
{
    if (!std::isfinite(radius) || radius <= 0.0f)
        return;
    // Shape 0 is the capsule, the one shape the constructor gives the actor. Sweeps use the
    // descriptor's value and other objects meet the shape's, so both have to change.
    m_Desc.radius = radius;
    if (m_Actor && m_Actor->GetShapeCount())
        m_Actor->GetShape(0)->SetRadius(radius);
}

void Controller::SetHeight(float height)
{
    if (!std::isfinite(height) || height < 0.0f)
        return;
    m_Desc.height = height;
    if (m_Actor && m_Actor->GetShapeCount())
        m_Actor->GetShape(0)->SetHeight(height);
}

bool Controller::Sweep(const Vector3f& from, const Vector3f& motion, uint32_t groups, float& fraction,
                       ControllerShapeHit& hit) const
{
    // With collision switched off nothing is ever in the way, and a motion of almost no length has
    // no direction to sweep along.
    if (!m_Collision || Dot(motion, motion) < 1e-12f)
        return false;
    btCapsuleShape capsule(m_Desc.radius, m_Desc.height);
    const btVector3 start = ToBt(from), end = ToBt(from + motion);
    ControllerSweepCallback callback(m_Actor, groups, start, end);
    const btTransform startPose(btQuaternion::getIdentity(), start), endPose(btQuaternion::getIdentity(), end);
    // The sweep's bounds, and the objects around them.
    btVector3 low, high, endLow, endHigh;
    // The box around the capsule at both ends covers the whole sweep, because the motion is
    // straight and without rotation.
    capsule.getAabb(startPose, low, high);
    capsule.getAabb(endPose, endLow, endHigh);
    low.setMin(endLow);
    high.setMax(endHigh);
    EnsureSurroundings(FromBt(low), FromBt(high));
    for (const btCollisionObject* object : m_Cache)
    {
        // An object that has left the world has no proxy and is passed over.
        btBroadphaseProxy* proxy = const_cast<btCollisionObject*>(object)->getBroadphaseHandle();
        if (!proxy || !callback.needsCollision(proxy))
            continue;
        // The world's own sweep tests the objects whose broad-phase bounds it meets.
        if (!TestAabbAgainstAabb2(low, high, proxy->m_aabbMin, proxy->m_aabbMax))
            continue;
        // The callback keeps the nearest hit and its fraction over all the objects, so the order
        // of the cache does not matter for the distance found.
        btCollisionWorld::objectQuerySingle(&capsule, startPose, endPose, const_cast<btCollisionObject*>(object),
                                            object->getCollisionShape(), object->getWorldTransform(), callback, 0.0f);
    }
    if (!callback.hasHit())
        return false;
    // A share of the motion from 0 to 1, not a distance; callers that take off the skin width must
    // divide it by the motion's length first.
    fraction = callback.m_closestHitFraction;
    const float length = Magnitude(motion);
    hit.shape = FirstShapeOf(callback.m_hitCollisionObject);
    hit.point = FromBt(callback.m_hitPointWorld);
    btVector3 normal = callback.m_hitNormalWorld;
    hit.normal = normal.length2() > 0.0f ? FromBt(normal.normalized()) : Vector3f(0.0f, 1.0f, 0.0f);
    hit.direction = motion / length;
    hit.length = length;
    return true;
}

namespace
{
// The nearest surface straight down a short ray, the controller's own capsule and triggers
// left out.
struct ControllerRayCallback : public btCollisionWorld::ClosestRayResultCallback
{
    ControllerRayCallback(const Actor* self, uint32_t groups, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), m_Self(self), m_Groups(groups)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Actor* actor = ActorOf(object);
        if (!actor || actor == m_Self || IsTriggerObject(object))
            return false;
        const Shape* shape = FirstShapeOf(object);
        return shape && ((m_Groups >> (shape->GetGroup() & 31)) & 1u) != 0;
    }
    const Actor* m_Self;
    uint32_t m_Groups;
};
} // namespace

bool Controller::WalkableBelow(const Vector3f& contact, const Vector3f& position, uint32_t groups) const
{
    // A little way on from the contact, away from the capsule's axis (where the surface
    // that carries an edge goes on), from just above it.
    Vector3f outward(contact.x - position.x, 0.0f, contact.z - position.z);
    const float length = Magnitude(outward);
    // A contact right under the axis has no outward direction, and the question is answered with
    // no.
    if (length < 1e-6f)
        return false;
    // The ray starts 0.02 further out and 0.05 above the contact and goes down 0.1, so it finds
    // ground from 0.05 above to 0.05 below the contact. The push outwards takes it past the edge
    // onto the surface that the capsule is about to stand on.
    const Vector3f from = contact + outward * (0.02f / length) + Vector3f(0.0f, 0.05f, 0.0f);
    const btVector3 start = ToBt(from), end = ToBt(from - Vector3f(0.0f, 0.1f, 0.0f));
    ControllerRayCallback ray(m_Actor, groups, start, end);
    m_Scene->GetImpl().world.rayTest(start, end, ray);
    if (!ray.hasHit() || ray.m_hitNormalWorld.length2() < 1e-12f)
        return false;
    const btVector3 normal = ray.m_hitNormalWorld.normalized();
    // The real normal of the surface decides here, in place of the leaning one that the sweep gave
    // at the edge.
    return normal.y() >= m_Desc.slopeLimit;
}

Vector3f Controller::Slide(Vector3f position, Vector3f motion, uint32_t groups, uint32_t& flags, bool report)
{
    // Each round uses up the motion as far as the next obstacle and bends the rest along it. Four
    // rounds allow for corners, where a second surface is met right after the first, and bound the
    // work where surfaces keep sending the motion back and forth.
    for (int iteration = 0; iteration < 4 && Dot(motion, motion) > 1e-12f; ++iteration)
    {
        float fraction = 1.0f;
        ControllerShapeHit hit;
        if (!Sweep(position, motion, groups, fraction, hit))
        {
            position = position + motion;
            break;
        }
        const float length = Magnitude(motion);
        // Stop the skin width short of what was met.
        const float free = std::max(0.0f, fraction - m_Desc.skinWidth / length);
        position = position + motion * free;
        if (report && m_Desc.report && hit.shape)
            m_Desc.report->OnShapeHit(*this, hit);
        const Vector3f n = hit.normal;
        Vector3f plane = n;
        // The y part of the normal is the cosine of the slope: a limit of 0.707 lets the
        // controller stand on slopes of up to 45 degrees. The same value, negated, tells a ceiling
        // from a wall.
        if (n.y >= m_Desc.slopeLimit)
            flags |= kControllerBelow;
        else if (n.y <= -m_Desc.slopeLimit)
            flags |= kControllerAbove;
        else
        {
            flags |= kControllerSides;
            // A wall or a slope too steep: slide along it without climbing.
            const Vector3f flat(n.x, 0.0f, n.z);
            const float flatLength = Magnitude(flat);
            if (flatLength > 1e-6f)
                plane = flat / flatLength;
        }
        Vector3f rest = motion * (1.0f - free);
        // Takes out the part that runs into the surface and leaves the part along it, so the
        // capsule slides on at the speed it has in that direction.
        rest = rest - plane * Dot(rest, plane);
        // A surface handled as a wall has an upright plane, and then any rise left in the motion
        // is dropped, so the capsule does not climb what it may not walk on.
        if (plane.y == 0.0f)
            rest.y = std::min(rest.y, 0.0f);
        motion = rest;
    }
    return position;
}

namespace
{
struct BufferedHits : ControllerHitReport
{
    std::vector<ControllerShapeHit> hits;
    void OnShapeHit(Controller&, const ControllerShapeHit& hit) override { hits.push_back(hit); }
};
} // namespace

uint32_t Controller::Move(const Vector3f& displacement, uint32_t groups, float minDistance)
{
    // A displacement below the minimum moves nothing and returns no flags, so a caller learns
    // nothing new about the ground from it.
    if (!Finite(displacement) || Magnitude(displacement) < minDistance)
        return 0;
    m_Scene->BeforeRead();
    // One try at the whole move: up, sideways, then down. It works on a copy of the position and
    // changes nothing in the controller, so it can be thrown away and repeated with another step
    // height.
    auto attempt = [&](float stepOffset, uint32_t& flags, bool report) {
        Vector3f position = m_Position;
        const Vector3f horizontal(displacement.x, 0.0f, displacement.z);
        const bool sideways = Dot(horizontal, horizontal) > 1e-12f;
        // Up: the step offset when moving sideways, and any upward motion.
        const float step = sideways ? stepOffset : 0.0f;
        // The lift for steps and a real upward motion are done in one sweep. Standing still or
        // moving straight up adds no lift.
        const float up = step + std::max(displacement.y, 0.0f);
        float raised = 0.0f;
        if (up > 0.0f)
        {
            float fraction = 1.0f;
            ControllerShapeHit hit;
            if (Sweep(position, Vector3f(0.0f, up, 0.0f), groups, fraction, hit))
            {
                // Under a ceiling the capsule rises as far as the skin width allows. The lift for
                // a step is an aid and not a motion that was asked for, so just a real upward move
                // sets the flag and reports the hit.
                raised = up * std::max(0.0f, fraction - m_Desc.skinWidth / up);
                if (displacement.y > 0.0f)
                {
                    flags |= kControllerAbove;
                    if (report && m_Desc.report && hit.shape)
                        m_Desc.report->OnShapeHit(*this, hit);
                }
            }
            else
                raised = up;
            position.y += raised;
        }
        position = Slide(position, horizontal, groups, flags, report);
        // Down: the step taken back, and any downward motion.
        const float stepTaken = std::min(raised, step);
        const float down = stepTaken + std::max(-displacement.y, 0.0f);
        bool steepLanding = false;
        if (down > 0.0f)
        {
            float fraction = 1.0f;
            ControllerShapeHit hit;
            if (Sweep(position, Vector3f(0.0f, -down, 0.0f), groups, fraction, hit))
            {
                position.y -= down * std::max(0.0f, fraction - m_Desc.skinWidth / down);
                bool walkable = hit.normal.y >= m_Desc.slopeLimit;
                // Landing on an edge, the sweep's normal leans towards the capsule: the
                // surface under the contact says whether the landing is walkable.
                if (!walkable && stepTaken > 0.0f)
                    walkable = WalkableBelow(hit.point, position, groups);
                // The step offset is the highest step taken: measured from the ground the
                // move started on (the capsule rests the skin width above it) to where it
                // lands.
                const float ground = m_Position.y - 0.5f * m_Desc.height - m_Desc.radius - m_Desc.skinWidth;
                constexpr float kStepTolerance = 1e-3f;
                // The lift alone would let the capsule land higher than the step offset when it
                // already stood above the ground, so the contact's height is measured against the
                // ground. The tolerance takes up rounding at steps of exactly the allowed height.
                const bool tooHigh = stepTaken > 0.0f && hit.point.y - ground > stepOffset + kStepTolerance;
                // A landing that is too steep or too high is a fault of the step just if a step
                // was taken; otherwise the capsule has come down on a steep slope and the move
                // stands, without the flag for ground below.
                if (walkable && !tooHigh)
                    flags |= kControllerBelow;
                else
                    steepLanding = stepTaken > 0.0f;
                if (report && m_Desc.report && hit.shape && !steepLanding)
                    m_Desc.report->OnShapeHit(*this, hit);
            }
            else
                position.y -= down;
        }
        return std::make_pair(position, steepLanding);
    };
    // The hits of the first attempt are held back until it is kept.
    ControllerHitReport* report = m_Desc.report;
    // The attempt reports through the descriptor's pointer, so the pointer is led to a buffer for
    // the first try and put back afterwards. Without a listener it stays null and nothing is
    // gathered.
    BufferedHits buffered;
    m_Desc.report = report ? &buffered : nullptr;
    uint32_t flags = 0;
    auto [position, steep] = attempt(m_Desc.stepOffset, flags, true);
    m_Desc.report = report;
    // A step that lands on a slope too steep is not taken: the move again without it.
    if (steep)
    {
        // The flags of the failed try are cleared, and the second one starts again from the
        // position before the move. The real listener is back in place by now and hears its hits
        // directly; the buffered ones are dropped.
        flags = 0;
        position = attempt(0.0f, flags, true).first;
    }
    else if (report)
        for (const ControllerShapeHit& hit : buffered.hits)
            report->OnShapeHit(*this, hit);
    SetRaw(position);
    if (m_Actor)
    {
        Pose pose;
        pose.position = position;
        // The actor follows as a kinematic motion, from which Bullet derives a velocity, so bodies
        // in the way are pushed.
        m_Actor->MoveGlobalPose(pose);
    }
    return flags;
}

Controller* Scene::CreateController(const ControllerDesc& desc)
{
    if (!desc.IsValid())
    {
        ReportKitError(kErrorInvalidParameter, "ControllerManager::createController: desc.isValid() failed",
                       __FILE__, __LINE__);
        return nullptr;
    }
    // The scene owns the controller; the pointer returned is good until ReleaseController or the
    // end of the scene.
    m_Impl->controllers.push_back(std::unique_ptr<Controller>(new Controller(*this, desc)));
    return m_Impl->controllers.back().get();
}

void Scene::ReleaseController(Controller& controller)
{
    auto& controllers = m_Impl->controllers;
    for (auto it = controllers.begin(); it != controllers.end(); ++it)
        if (it->get() == &controller)
        {
            controllers.erase(it);
            return;
        }
}

int Scene::GetControllerCount() const
{
    return static_cast<int>(m_Impl->controllers.size());
}

ControllerManager* CreateControllerManager(Allocator* allocator)
{
    if (!allocator)
        return nullptr;
    // The allocator's blocks are aligned to 16 bytes, and this stops the build if the manager
    // should ever need more.
    static_assert(alignof(ControllerManager) <= 16);
    void* memory = allocator->Malloc(sizeof(ControllerManager), kMemoryPersistent);
    return memory ? new (memory) ControllerManager(*allocator) : nullptr;
}

void ReleaseControllerManager(ControllerManager* manager)
{
    if (!manager)
        return;
    // Taken before the destructor runs, because the object that knows its allocator is gone
    // afterwards, and its memory must go back to that same allocator.
    Allocator& allocator = manager->GetAllocator();
    manager->~ControllerManager();
    allocator.Free(manager);
}

ControllerManager::~ControllerManager()
{
    // From the last one down: each release shortens the list by one, so the loop ends and nothing
    // has to be moved up.
    while (m_Count > 0)
        ReleaseController(*m_Controllers[m_Count - 1]);
    if (m_Controllers)
        m_Allocator->Free(m_Controllers);
}

bool ControllerManager::Grow()
{
    // Room for 16 pointers at first, then double each time. If the allocator fails, the old array
    // and its size stay valid.
    const size_t capacity = m_Capacity ? m_Capacity * 2 : 16;
    auto* grown = static_cast<Controller**>(m_Allocator->Realloc(m_Controllers, capacity * sizeof(Controller*)));
    if (!grown)
        return false;
    m_Controllers = grown;
    m_Capacity = capacity;
    return true;
}

Controller* ControllerManager::CreateController(Scene& scene, const ControllerDesc& desc)
{
    Controller* controller = scene.CreateController(desc);
    if (!controller)
        return nullptr;
    if (m_Count == m_Capacity && !Grow())
    {
        // A controller that the list has no room for would not be released with the manager, so it
        // is given back to the scene and the call fails as a whole.
        scene.ReleaseController(*controller);
        return nullptr;
    }
    m_Controllers[m_Count++] = controller;
    return controller;
}

void ControllerManager::ReleaseController(Controller& controller)
{
    for (size_t i = 0; i < m_Count; ++i)
        if (m_Controllers[i] == &controller)
        {
            // The last entry fills the gap, so the order of the list is not kept. The scene
            // destroys the controller, and the pointer is off the list before that.
            m_Controllers[i] = m_Controllers[--m_Count];
            controller.m_Scene->ReleaseController(controller);
            return;
        }
}

// ---------------------------------------------------------------------------
// Cloth

bool ClothDesc::IsValid() const
{
    auto unit = [](float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; };
    // The caller's buffers must have room for the whole cooked mesh, since the constructor writes
    // to them at once. Normals may be missing; parent indices may be too, but if they are given
    // they need a counter and some room.
    if (!clothMesh || !meshData.positions || !meshData.numVertices || !meshData.indices || !meshData.numIndices ||
        meshData.maxVertices < clothMesh->GetVertexCount() || meshData.maxIndices < clothMesh->GetTriangleCount() * 3)
        return false;
    if (meshData.parentIndices && (!meshData.numParentIndices || meshData.maxParentIndices == 0))
        return false;
    if (!Finite(globalPose.position) || !UnitRotation(globalPose.rotation) || collisionGroup >= kGroupCount)
        return false;
    // The tear factors are compared with a link's length divided by its length at rest, so a value
    // of 1 or less would tear cloth that is not stretched at all.
    return std::isfinite(thickness) && thickness > 0.0f && std::isfinite(selfCollisionThickness) &&
           selfCollisionThickness >= 0.0f && std::isfinite(density) && density > 0.0f && unit(bendingStiffness) &&
           unit(stretchingStiffness) && stretchingStiffness > 0.0f && unit(dampingCoefficient) && unit(friction) &&
           std::isfinite(pressure) && pressure >= 0.0f && std::isfinite(tearFactor) && tearFactor > 1.0f &&
           std::isfinite(collisionResponseCoefficient) && collisionResponseCoefficient >= 0.0f &&
           unit(attachmentResponseCoefficient) && std::isfinite(attachmentTearFactor) && attachmentTearFactor > 1.0f;
}

struct Cloth::Impl
{
    std::unique_ptr<btSoftBody> body;
    // Belongs to the soft body, which frees it; kept here so that the bending links can be given
    // it and its stiffness changed later.
    btSoftBody::Material* bending = nullptr;
    bool inWorld = false;
    int attached = 0;
    std::vector<ClothConstrainCoefficients> coefficients;
    std::vector<Vector3f> constrainPositions;
    std::vector<Vector3f> constrainNormals;
    // The triangles as the nodes now wire them (a tear moves some onto a new node), each
    // face's triangle, each node's cooked vertex and the node it was split from (itself
    // for a cooked one). The buffers hold `capacity` nodes; the node array was given that
    // room up front, so no node moves while links, faces and anchors point at them.
    std::vector<uint16_t> triangles;
    std::vector<int> faceTriangle;
    std::vector<uint16_t> root, parent;
    uint32_t capacity = 0;
    bool wiringChanged = false;
    // Per node: held by an attachment, whether it tears and whether it pulls back on its
    // body; the mass a node held by a static shape had before it was fixed.
    enum : uint8_t
    {
        kHeld = 1,
        kHeldTearable = 2,
        kHeldTwoWay = 4,
    };
    std::vector<uint8_t> attachment;
    std::vector<float> fixedMass;
    int tearableAttachments = 0;

    // Pointer arithmetic on the node array, so it is right for nodes of this body alone.
    int NodeIndex(const btSoftBody::Node* node) const { return static_cast<int>(node - &body->m_nodes[0]); }
    void BuildLinks(const std::unordered_map<uint32_t, float>* restLengths);
    bool Split(int a, int b);
    void Release(int node);
    void GenerateClusters();
};

// About two dozen nodes a cluster, at most 64 clusters.
void Cloth::Impl::GenerateClusters()
{
    // One cluster for eight nodes, within 2 and 64: 100 nodes give 12, 1000 nodes give 64. The
    // second 64 below is Bullet's bound on the rounds of its grouping, not a number of clusters.
    const int clusters = std::clamp(body->m_nodes.size() / 8, 2, 64);
    body->generateClusters(clusters, 64);
}

namespace
{
bool ClothPairAllowed(const btCollisionObject* cloth, const btCollisionObject* other, const uint32_t* table)
{
    if (other->getUserIndex() == kClothObject)
        return false;
    const auto* owner = static_cast<const Cloth*>(cloth->getUserPointer());
    if (!owner || (owner->GetFlags() & kClothDisableCollision))
        return false;
    // SideOf also tells a body's query objects from the body itself, so a cloth meets a dynamic
    // actor once, through its body. Static shapes meet it through their own objects.
    const PairSide side = SideOf(other);
    if (!side.actor || side.queryOnly)
        return false;
    const Shape* shape = ShapeOf(other);
    if (shape && shape->GetFlag(kTriggerEnable))
        return false;
    return ((table[owner->GetDesc().collisionGroup & 31] >> (side.group & 31)) & 1u) != 0;
}

// The smaller index goes into the high half, so an edge has the same key in both directions: 7 to
// 3 and 3 to 7 are both 0x00030007.
uint32_t EdgeKey(int a, int b)
{
    // 16-bit node indices: one word holds the edge.
    return static_cast<uint32_t>(std::min(a, b)) << 16 | static_cast<uint32_t>(std::max(a, b));
}

// The most links a step tears (each at its own nodes); the rest wait for the next step.
constexpr int kMaxTearsPerStep = 8;
} // namespace

// Links along the triangles' edges (each once), and a bending link between the two
// vertices opposite an edge that two triangles share. With rest lengths given (by the
// cooked vertices' edge), the links keep them; else they rest where the nodes are.
void Cloth::Impl::BuildLinks(const std::unordered_map<uint32_t, float>* restLengths)
{
    btSoftBody& soft = *body;
    // All links are made from the triangles again, at creation and after each tear, rather than
    // patched where the cloth has parted.
    soft.m_links.resize(0);
    // Every triangle edge with the vertex across it, in the order met; sorted by edge (then
    // by that order) so that each edge's first triangle leads its run. Sorting keeps the
    // build n log n and walks memory in order (hash sets of a large cloth's edges missed
    // the cache on nearly every look-up).
    struct EdgeUse
    {
        uint32_t key;
        uint32_t order;
        int across;
    };
    std::vector<EdgeUse> uses;
    uses.reserve(triangles.size());
    // Notes each side of each triangle with the corner opposite it. Triangles (0, 1, 2) and (2, 1,
    // 3) share the edge 1-2, with 0 across it in the first and 3 in the second: that makes five
    // edge links and one bending link from 0 to 3.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const int v[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        for (int e = 0; e < 3; ++e)
        {
            const int a = v[e], b = v[(e + 1) % 3];
            if (a == b)
                continue;
            uses.push_back({EdgeKey(a, b), static_cast<uint32_t>(uses.size()), v[(e + 2) % 3]});
        }
    }
    std::sort(uses.begin(), uses.end(),
              [](const EdgeUse& x, const EdgeUse& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });
    // Each edge once, and across every later triangle of an edge a bending link to the
    // first triangle's vertex across it (when the two differ and lie off the edge).
    std::vector<std::pair<uint32_t, uint32_t>> edges; // (order, key)
    struct Bend
    {
        uint32_t order;
        int a, b;
    };
    std::vector<Bend> bends;
    for (size_t i = 0; i < uses.size();)
    {
        size_t j = i + 1;
        const uint32_t key = uses[i].key;
        const int a = static_cast<int>(key >> 16), b = static_cast<int>(key & 0xFFFFu);
        edges.emplace_back(uses[i].order, key);
        const int first = uses[i].across;
        for (; j < uses.size() && uses[j].key == key; ++j)
        {
            const int across = uses[j].across;
            // With a folded triangle the vertex across can be the same on both sides or lie on the
            // edge itself; a link there would join a node to itself or repeat an edge.
            if (first != across && first != a && first != b && across != a && across != b)
                bends.push_back({uses[j].order, first, across});
        }
        i = j;
    }
    soft.m_links.reserve(static_cast<int>(edges.size() + bends.size()));
    // The edge links in the order their edges were first met.
    std::vector<uint32_t> linked;
    // Holds the edge keys in rising order, because the uses were sorted by key. The binary search
    // for the bending links relies on this, so the copy is made before the edges are sorted into
    // the order in which they were met.
    linked.reserve(edges.size());
    for (const auto& edge : edges)
        linked.push_back(edge.second);
    std::sort(edges.begin(), edges.end());
    for (const auto& edge : edges)
        soft.appendLink(static_cast<int>(edge.second >> 16), static_cast<int>(edge.second & 0xFFFFu));
    // The bending links in the order met, each pair once and none where an edge link is.
    std::sort(bends.begin(), bends.end(), [](const Bend& x, const Bend& y) { return x.order < y.order; });
    std::vector<std::pair<uint32_t, uint32_t>> bendKeys; // (key, position in bends)
    bendKeys.reserve(bends.size());
    for (size_t i = 0; i < bends.size(); ++i)
        bendKeys.emplace_back(EdgeKey(bends[i].a, bends[i].b), static_cast<uint32_t>(i));
    std::sort(bendKeys.begin(), bendKeys.end());
    std::vector<uint8_t> keep(bends.size(), 0);
    // Equal keys stand side by side with the earliest first, so the first of a run is kept and the
    // others are not. A bend where an edge link already runs is dropped too.
    for (size_t i = 0; i < bendKeys.size(); ++i)
        if ((i == 0 || bendKeys[i].first != bendKeys[i - 1].first) &&
            !std::binary_search(linked.begin(), linked.end(), bendKeys[i].first))
            keep[bendKeys[i].second] = 1;
    for (size_t i = 0; i < bends.size(); ++i)
        if (keep[i])
        {
            soft.appendLink(bends[i].a, bends[i].b, bending);
            // Marks the link as a bending one; Tear skips these, since they cross between
            // triangles and are not part of the fabric.
            soft.m_links[soft.m_links.size() - 1].m_bbending = 1;
        }
    // At creation the links keep the length Bullet gave them, the distance of their nodes at that
    // moment, which is the cloth's shape at rest.
    if (!restLengths)
        return;
    for (int i = 0; i < soft.m_links.size(); ++i)
    {
        btSoftBody::Link& link = soft.m_links[i];
        // A node made by a tear is not in the cooked mesh, so it is looked up by the vertex it
        // came from. Both halves of a parted edge then find the same length at rest.
        const int a = root[static_cast<size_t>(NodeIndex(link.m_n[0]))];
        const int b = root[static_cast<size_t>(NodeIndex(link.m_n[1]))];
        const auto found = restLengths->find(EdgeKey(a, b));
        if (found != restLengths->end())
            link.m_rl = found->second;
        // Bullet's solver reads the squared length from here and not from the length itself, so it
        // has to follow.
        link.m_c1 = link.m_rl * link.m_rl;
    }
    // Bullet would take the stretched lengths as the new rest lengths at the next step.
    soft.m_bUpdateRtCst = false;
    soft.updateLinkConstants();
    soft.updateArea();
}

// Splits node a where its link to b is over-stretched: the faces around a on the far side
// of the plane through a across the link move onto a new node at a's place, so the cloth
// parts there. False when every face lies on one side (nothing to part) or there is no room.
bool Cloth::Impl::Split(int a, int b)
{
    btSoftBody& soft = *body;
    const int n = soft.m_nodes.size();
    // A tear must not make the node array grow, since faces, links and anchors hold addresses in
    // it. A cloth made without room for tearing ends here.
    if (static_cast<uint32_t>(n) >= capacity || n >= soft.m_nodes.capacity())
        return false;
    const btVector3 across = soft.m_nodes[b].m_x - soft.m_nodes[a].m_x;
    if (!(across.length2() > 0.0f))
        return false;
    btSoftBody::Node* at = &soft.m_nodes[a];
    std::vector<std::pair<int, int>> moved;
    int kept = 0;
    for (int f = 0; f < soft.m_faces.size(); ++f)
    {
        const btSoftBody::Face& face = soft.m_faces[f];
        // Which corner of the face is the node a, or -1 when the face does not touch it.
        const int k = face.m_n[0] == at ? 0 : face.m_n[1] == at ? 1 : face.m_n[2] == at ? 2 : -1;
        if (k < 0)
            continue;
        // The middle of the face's other two corners, seen from a. Pointing the same way as the
        // stretched link, the face stays with the original; otherwise it goes to the copy.
        const btVector3 centre = (face.m_n[(k + 1) % 3]->m_x + face.m_n[(k + 2) % 3]->m_x) * 0.5f - at->m_x;
        if (centre.dot(across) >= 0.0f)
            ++kept;
        else
            moved.emplace_back(f, k);
    }
    if (kept == 0 || moved.empty())
        return false;
    // Added without mass, which is set below from the share of the faces. The references to both
    // nodes are taken after this call.
    soft.appendNode(at->m_x, 0.0f);
    btSoftBody::Node& original = soft.m_nodes[a];
    btSoftBody::Node& copy = soft.m_nodes[n];
    copy.m_q = original.m_q;
    copy.m_v = original.m_v;
    copy.m_vn = original.m_vn;
    copy.m_n = original.m_n;
    copy.m_material = original.m_material;
    copy.index = n;
    // The mass is shared by the faces each part keeps.
    const float share = static_cast<float>(moved.size()) / static_cast<float>(kept + moved.size());
    if (original.m_im > 0.0f)
    {
        const float mass = 1.0f / original.m_im;
        original.m_im = 1.0f / (mass * (1.0f - share));
        copy.m_im = 1.0f / (mass * share);
    }
    else
        copy.m_im = 0.0f;
    for (auto [f, k] : moved)
    {
        soft.m_faces[f].m_n[k] = &copy;
        // The face's number leads to its place in the triangle list, which can be a different one
        // because triangles with repeated corners have no face. Both are rewired, as the caller
        // gets the list and Bullet works with the faces.
        const size_t t = static_cast<size_t>(faceTriangle[static_cast<size_t>(f)]) * 3;
        for (size_t j = t; j < t + 3; ++j)
            if (triangles[j] == a)
                triangles[j] = static_cast<uint16_t>(n);
    }
    // The first records the cooked vertex, however many times it has been split, and the second
    // the node it was split from this time. Links need the one, the caller's mesh the other.
    root.push_back(root[static_cast<size_t>(a)]);
    parent.push_back(static_cast<uint16_t>(a));
    // A node fixed to a static shape stays fixed in both parts; anchors to bodies stay
    // with the original.
    const bool fixed = original.m_im == 0.0f && (attachment[static_cast<size_t>(a)] & kHeld) &&
                       fixedMass[static_cast<size_t>(a)] > 0.0f;
    attachment.push_back(fixed ? static_cast<uint8_t>(attachment[static_cast<size_t>(a)] & ~kHeldTwoWay) : 0);
    fixedMass.push_back(fixed ? fixedMass[static_cast<size_t>(a)] * share : 0.0f);
    if (fixed)
    {
        // The masses to be given back are divided like the faces, so that after both parts are let
        // go they weigh together what the node did before. The new node counts as one more
        // attached vertex.
        fixedMass[static_cast<size_t>(a)] *= 1.0f - share;
        ++attached;
        if (attachment.back() & kHeldTearable)
            ++tearableAttachments;
    }
    wiringChanged = true;
    return true;
}

// The node's attachment lets go: its anchors are removed, a fixed node gets its mass back
// (its links' constants are the caller's to update).
void Cloth::Impl::Release(int node)
{
    // A node that is not held is left alone, so a node may be listed for release more than once in
    // a step.
    uint8_t& held = attachment[static_cast<size_t>(node)];
    if (!(held & kHeld))
        return;
    if (held & kHeldTearable)
        --tearableAttachments;
    held = 0;
    --attached;
    btSoftBody& soft = *body;
    soft.removeAnchor(node);
    // A node held by a static shape had its mass set to 0 to fix it; the stored mass makes it move
    // again. One held by a body keeps its mass all along, and the stored value is 0.
    float& mass = fixedMass[static_cast<size_t>(node)];
    if (mass > 0.0f)
        soft.m_nodes[node].m_im = 1.0f / mass;
    mass = 0.0f;
}

namespace
{
// The subtree of the soft body's node tree over the nodes order[begin, end), halved at
// each level; tree nodes are made in the order the build visits them. The volumes come
// from the compact points, and each node's leaf is noted in leafOf (the caller stores
// them into the nodes in index order): the soft body's nodes are large, and visiting them
// in the curve's order missed the cache and the TLB on a large cloth.
btDbvtNode* BuildNodeTree(btSoftBody::Node* nodes, const std::vector<btVector3>& points, const std::vector<int>& order,
                          size_t begin, size_t end, btDbvtNode* parent, btScalar margin,
                          std::vector<btDbvtNode*>& leafOf)
{
    // Allocated with Bullet's own function, because Bullet's tree frees its nodes with the
    // matching one when the soft body goes or the tree is cleared.
    auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    node->parent = parent;
    if (end - begin == 1)
    {
        const int index = order[begin];
        node->volume = btDbvtVolume::FromCR(points[static_cast<size_t>(index)], margin);
        node->data = nodes + index;
        // An empty second child is how Bullet tells a leaf from an inner node.
        node->childs[1] = nullptr;
        leafOf[static_cast<size_t>(index)] = node;
        return node;
    }
    // Halving the run keeps the two sides equal to within one node, so 1000 nodes make a tree of
    // 10 levels, and the recursion is no deeper.
    const size_t middle = begin + (end - begin) / 2;
    node->childs[0] = BuildNodeTree(nodes, points, order, begin, middle, node, margin, leafOf);
    node->childs[1] = BuildNodeTree(nodes, points, order, middle, end, node, margin, leafOf);
    Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
    return node;
}

// The point's place along a Z-order curve over the box: 10 bits an axis, interleaved.
uint32_t ZOrder(const btVector3& point, const btVector3& low, const btVector3& scale)
{
    uint32_t code = 0;
    for (int axis = 0; axis < 3; ++axis)
    {
        // The scale maps the box onto 0 to 1023 on each axis, and the clamp takes care of rounding
        // at the upper end. An axis on which all points are equal has scale 0 and adds nothing.
        const float t = std::clamp((point[axis] - low[axis]) * scale[axis], 0.0f, 1023.0f);
        uint32_t bits = static_cast<uint32_t>(t);
        // Spread the 10 bits three apart.
        bits = (bits | (bits << 16)) & 0x030000FFu;
        bits = (bits | (bits << 8)) & 0x0300F00Fu;
        bits = (bits | (bits << 4)) & 0x030C30C3u;
        bits = (bits | (bits << 2)) & 0x09249249u;
        // The bits of the three axes take turns: cell (1, 0, 1) gives bit 0 for x and bit 2 for z,
        // which is 5. Points close together get codes close together most of the time, which is
        // what the tree needs.
        code |= bits << axis;
    }
    return code;
}

// A soft body of unit-mass nodes at the points. Bullet's own constructor puts the nodes
// into their tree one by one in index order, which for a mesh's rows of vertices makes a
// tree as deep as a row is long, and one by one in a scattered order each insertion
// misses the cache all the way down (both made building a large cloth grow far faster
// than its size). Here the tree is built at once: the nodes sorted along a Z-order curve
// over their box (nearby nodes stay together), that run halved level by level, so the
// tree is balanced (depth ceil(log2 n)) and made in one pass over memory.
std::unique_ptr<btSoftBody> MakeSoftBody(btSoftBodyWorldInfo& info, const std::vector<btVector3>& points)
{
    auto body = std::make_unique<btSoftBody>(&info, 0, nullptr, nullptr);
    btSoftBody& soft = *body;
    const int n = static_cast<int>(points.size());
    const btScalar margin = soft.getCollisionShape()->getMargin();
    btSoftBody::Material* material = soft.m_materials[0];
    btSoftBody::Node blank;
    ZeroInitialize(blank);
    // Made at full size at once, so the nodes stay in place while the tree below takes their
    // addresses.
    soft.m_nodes.resize(n, blank);
    soft.m_X.resize(n);
    btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high = -low;
    for (int i = 0; i < n; ++i)
    {
        btSoftBody::Node& node = soft.m_nodes[i];
        node.m_x = points[static_cast<size_t>(i)];
        node.m_q = node.m_x;
        node.m_im = 1.0f;
        node.m_material = material;
        soft.m_X[i] = node.m_x;
        low.setMin(points[static_cast<size_t>(i)]);
        high.setMax(points[static_cast<size_t>(i)]);
    }
    if (n == 0)
        return body;
    btVector3 scale;
    for (int axis = 0; axis < 3; ++axis)
    {
        const btScalar extent = high[axis] - low[axis];
        scale[axis] = extent > 0.0f ? 1023.0f / extent : 0.0f;
    }
    std::vector<std::pair<uint32_t, int>> keyed(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        keyed[static_cast<size_t>(i)] = {ZOrder(points[static_cast<size_t>(i)], low, scale), i};
    // Equal codes are ordered by the node's index, so the same points give the same tree each
    // time.
    std::sort(keyed.begin(), keyed.end());
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = keyed[static_cast<size_t>(i)].second;
    btDbvt& tree = soft.m_ndbvt;
    tree.clear();
    std::vector<btDbvtNode*> leafOf(static_cast<size_t>(n));
    tree.m_root = BuildNodeTree(&soft.m_nodes[0], points, order, 0, order.size(), nullptr, margin, leafOf);
    // Bullet counts the leaves as it inserts them; the tree was built past it, so the count is set
    // by hand, and each node is told its leaf for later updates.
    tree.m_leaves = n;
    for (int i = 0; i < n; ++i)
        soft.m_nodes[i].m_leaf = leafOf[static_cast<size_t>(i)];
    soft.updateBounds();
    return body;
}
} // namespace

Cloth::Cloth(Scene& scene, const ClothDesc& desc) : userData(desc.userData), m_Scene(&scene), m_Desc(desc)
{
    m_Impl = std::make_unique<Impl>();
    Impl& impl = *m_Impl;
    ClothMesh& mesh = *desc.clothMesh;
    // Counts the cloths on the mesh; SDK::ReleaseClothMesh refuses while the count is not 0.
    ++mesh.m_References;
    const int n = static_cast<int>(mesh.GetVertexCount());
    btSoftBodyWorldInfo& info = scene.GetImpl().world.getWorldInfo();
    std::vector<btVector3> points(static_cast<size_t>(n));
    const btTransform pose = ToBt(desc.globalPose);
    for (int i = 0; i < n; ++i)
        points[static_cast<size_t>(i)] = pose * ToBt(mesh.m_Points[static_cast<size_t>(i)]);
    // The nodes are placed in the world and not in the cloth's frame, so the cooked points go
    // through the pose first.
    impl.body = MakeSoftBody(info, points);
    btSoftBody& soft = *impl.body;
    // A tearable cloth gets room for the nodes its buffers hold (16-bit indices) before
    // anything points at them; Bullet re-points the node tree when the array moves.
    impl.capacity = static_cast<uint32_t>(n);
    if ((desc.flags & kClothTearable) && mesh.IsTearable())
    {
        impl.capacity = std::max<uint32_t>(impl.capacity, std::min(desc.meshData.maxVertices, kMaxClothVertices));
        // Pointers to nodes are turned into indices while the array is moved to its larger room,
        // and back into pointers afterwards.
        soft.pointersToIndices();
        soft.m_nodes.reserve(static_cast<int>(impl.capacity));
        soft.indicesToPointers();
    }
    impl.triangles = mesh.m_Indices;
    impl.root.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        impl.root[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
    // At first a vertex is its own origin in both lists; a tear adds entries with a different one.
    impl.parent = impl.root;
    impl.attachment.assign(static_cast<size_t>(n), 0);
    impl.fixedMass.assign(static_cast<size_t>(n), 0.0f);
    // Faces for collision and pressure.
    double area = 0.0;
    const auto& indices = mesh.m_Indices;
    soft.m_faces.reserve(static_cast<int>(indices.size() / 3));
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const int v[3] = {indices[t], indices[t + 1], indices[t + 2]};
        // A triangle with a repeated corner encloses no area and gets no face, but it stays in the
        // list that is handed back to the caller, so that list matches the mesh.
        if (v[0] != v[1] && v[1] != v[2] && v[0] != v[2])
        {
            soft.appendFace(v[0], v[1], v[2]);
            impl.faceTriangle.push_back(static_cast<int>(t / 3));
            area += 0.5 * (points[static_cast<size_t>(v[1])] - points[static_cast<size_t>(v[0])])
                              .cross(points[static_cast<size_t>(v[2])] - points[static_cast<size_t>(v[0])])
                              .length();
        }
    }
    impl.bending = soft.appendMaterial();
    impl.BuildLinks(nullptr);
    // The mass: the density over the cloth's area.
    const float mass = std::max(static_cast<float>(area) * desc.density, 1e-4f * static_cast<float>(n));
    soft.setTotalMass(mass, area > 0.0);
    soft.setUserPointer(this);
    soft.setUserIndex(kClothObject);
    // Comes before the cloth enters the world, so that its margin and collision settings are right
    // when its box and pairs are first made.
    ApplyMaterial();
    UpdateInWorld();
    // The indices as cooked; a tear rewires them in place.
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(indices.size()), desc.meshData.maxIndices);
    std::copy(indices.begin(), indices.begin() + count, desc.meshData.indices);
    *desc.meshData.numIndices = count;
    if (desc.meshData.numParentIndices)
        *desc.meshData.numParentIndices = 0;
    // The caller's buffers hold the cloth's first positions before any step has been made.
    WriteMeshData();
}

Cloth::~Cloth()
{
    // A sleeping or static cloth is not in the world and has nothing to leave. The reference on
    // the mesh is given back in both cases.
    if (m_Impl->inWorld)
    {
        m_Scene->EnterWaitingShapes();
        m_Scene->GetImpl().world.removeSoftBody(m_Impl->body.get());
        m_Scene->GetImpl().ForgetObject(m_Impl->body.get());
    }
    --m_Desc.clothMesh->m_References;
}

// Turns the descriptor into Bullet's settings as a whole, so a setter just stores its value and
// calls this. Values whose flag is off, such as damping or pressure, are given to Bullet as 0 and
// stay in the descriptor for when the flag comes back.
void Cloth::ApplyMaterial()
{
    btSoftBody& body = *m_Impl->body;
    const uint32_t flags = m_Desc.flags;
    body.m_materials[0]->m_kLST = m_Desc.stretchingStiffness;
    m_Impl->bending->m_kLST = (flags & kClothBending) ? m_Desc.bendingStiffness : 0.0f;
    body.m_cfg.kDP = (flags & kClothDamping) ? m_Desc.dampingCoefficient : 0.0f;
    body.m_cfg.kDF = m_Desc.friction;
    body.m_cfg.kPR = (flags & kClothPressure) ? m_Desc.pressure : 0.0f;
    // Bullet takes a value from 0 to 1 here. A coefficient of 0 counts as full response, 0.4 stays
    // 0.4 and 3 is cut to 1.
    body.m_cfg.kCHR = std::clamp(m_Desc.collisionResponseCoefficient > 0.0f ? m_Desc.collisionResponseCoefficient : 1.0f,
                                 0.0f, 1.0f);
    int collisions = (flags & kClothDisableCollision) ? 0 : int(btSoftBody::fCollision::SDF_RS);
    // Self-collision: Bullet's clusters (groups of nearby nodes) meet the clusters of the
    // same cloth they share no node with. Building them compares every cluster's nodes
    // with every other's, so only cloths up to a bound get them.
    const bool self = collisions != 0 && (flags & kClothSelfCollision) &&
                      static_cast<uint32_t>(body.m_nodes.size()) <= kMaxSelfCollidingClothVertices;
    if (self)
    {
        collisions |= btSoftBody::fCollision::CL_SELF;
        // Clusters are expensive to build, so they are kept while self-collision stays on. A tear
        // drops them, and the next call then builds them for the new nodes.
        if (body.m_clusters.size() == 0)
            m_Impl->GenerateClusters();
    }
    else if (body.m_clusters.size() != 0)
        body.releaseClusters();
    body.m_cfg.collisions = collisions;
    body.m_cfg.piterations = 4;
    body.getCollisionShape()->setMargin(m_Desc.thickness);
}

void Cloth::UpdateInWorld()
{
    // A cloth asleep or marked static is taken out of the world, so Bullet does not move it, and
    // StepCloths neither changes it nor writes its mesh.
    const bool wanted = !m_Sleeping && !(m_Desc.flags & kClothStatic);
    if (wanted == m_Impl->inWorld)
        return;
    m_Scene->EnterWaitingShapes();
    btSoftRigidDynamicsWorld& world = m_Scene->GetImpl().world;
    if (wanted)
        world.addSoftBody(m_Impl->body.get());
    else
    {
        world.removeSoftBody(m_Impl->body.get());
        m_Scene->GetImpl().ForgetObject(m_Impl->body.get());
    }
    m_Impl->inWorld = wanted;
}

void Cloth::SetFlags(uint32_t flags)
{
    m_Desc.flags = flags;
    // Also needed before the pairs are made again below, because the filter reads the flag that
    // disables collision from the descriptor, which has just changed.
    ApplyMaterial();
    UpdateInWorld();
    // The pairs of the soft body are filtered again.
    if (m_Impl->inWorld)
    {
        m_Scene->EnterWaitingShapes();
        btSoftRigidDynamicsWorld& world = m_Scene->GetImpl().world;
        world.removeSoftBody(m_Impl->body.get());
        world.addSoftBody(m_Impl->body.get());
    }
}

namespace
{
bool ClothValueValid(float value, float low, float high)
{
    return std::isfinite(value) && value >= low && value <= high;
}
void RefuseClothValue(const char* what)
{
    ReportKitError(kErrorInvalidParameter, what, __FILE__, __LINE__);
}
} // namespace

void Cloth::SetBendingStiffness(float value)
{
    if (!ClothValueValid(value, 0.0f, 1.0f))
        return RefuseClothValue("Cloth::setBendingStiffness: value is not valid");
    m_Desc.bendingStiffness = value;
    ApplyMaterial();
}

void Cloth::SetStretchingStiffness(float value)
{
    // A stiffness of 0 is refused on top of the range test, as in the descriptor: Bullet divides
    // by it for the links.
    if (!ClothValueValid(value, 0.0f, 1.0f) || value == 0.0f)
        return RefuseClothValue("Cloth::setStretchingStiffness: value is not valid");
    m_Desc.stretchingStiffness = value;
    ApplyMaterial();
}

void Cloth::SetDampingCoefficient(float value)
{
    if (!ClothValueValid(value, 0.0f, 1.0f))
        return RefuseClothValue("Cloth::setDampingCoefficient: value is not valid");
    m_Desc.dampingCoefficient = value;
    ApplyMaterial();
}

void Cloth::SetThickness(float value)
{
    if (!ClothValueValid(value, 0.0f, FLT_MAX))
        return RefuseClothValue("Cloth::setThickness: value is not valid");
    m_Desc.thickness = value;
    // A thickness of 0 keeps the smallest margin Bullet works with.
    m_Impl->body->getCollisionShape()->setMargin(std::max(value, 1e-4f));
}

void Cloth::SetSelfCollisionThickness(float value)
{
    if (!ClothValueValid(value, 0.0f, FLT_MAX))
        return RefuseClothValue("Cloth::setSelfCollisionThickness: value is not valid");
    m_Desc.selfCollisionThickness = value;
}

void Cloth::SetFriction(float value)
{
    if (!ClothValueValid(value, 0.0f, 1.0f))
        return RefuseClothValue("Cloth::setFriction: value is not valid");
    m_Desc.friction = value;
    ApplyMaterial();
}

void Cloth::SetPressure(float value)
{
    if (!ClothValueValid(value, 0.0f, FLT_MAX))
        return RefuseClothValue("Cloth::setPressure: value is not valid");
    m_Desc.pressure = value;
    ApplyMaterial();
}

void Cloth::SetTearFactor(float value)
{
    if (!std::isfinite(value) || !(value > 1.0f))
        return RefuseClothValue("Cloth::setTearFactor: value is not valid");
    m_Desc.tearFactor = value;
}

void Cloth::SetCollisionResponseCoefficient(float value)
{
    if (!ClothValueValid(value, 0.0f, FLT_MAX))
        return RefuseClothValue("Cloth::setCollisionResponseCoefficient: value is not valid");
    m_Desc.collisionResponseCoefficient = value;
    ApplyMaterial();
}

void Cloth::SetAttachmentTearFactor(float value)
{
    if (!std::isfinite(value) || !(value > 1.0f))
        return RefuseClothValue("Cloth::setAttachmentTearFactor: value is not valid");
    m_Desc.attachmentTearFactor = value;
}

void Cloth::SetAttachmentResponseCoefficient(float value)
{
    if (!ClothValueValid(value, 0.0f, 1.0f))
        return RefuseClothValue("Cloth::setAttachmentResponseCoefficient: value is not valid");
    m_Desc.attachmentResponseCoefficient = value;
    // Two-way anchors pass that share of the cloth's pull on to their bodies.
    btSoftBody& body = *m_Impl->body;
    // Changes the two-way anchors that exist already. One-way ones keep an influence of 0, so they
    // go on pulling the cloth without loading the body.
    for (int i = 0; i < body.m_anchors.size(); ++i)
    {
        btSoftBody::Anchor& anchor = body.m_anchors[i];
        if (m_Impl->attachment[static_cast<size_t>(m_Impl->NodeIndex(anchor.m_node))] & Impl::kHeldTwoWay)
            anchor.m_influence = value;
    }
}

void Cloth::SetExternalAcceleration(const Vector3f& acceleration)
{
    if (!Finite(acceleration))
        return RefuseClothValue("Cloth::setExternalAcceleration: acceleration is not finite");
    m_ExternalAcceleration = acceleration;
}

void Cloth::AttachToShape(const Shape& shape, uint32_t attachmentFlags)
{
    m_Scene->BeforeRead();
    btSoftBody& body = *m_Impl->body;
    Actor& actor = shape.GetActor();
    btRigidBody* rigid = actor.IsDynamic() ? actor.m_Body->body.get() : nullptr;
    const bool twoWay = rigid && (attachmentFlags & kClothAttachmentTwoWay) != 0;
    const bool tearable = (attachmentFlags & kClothAttachmentTearable) != 0;
    Impl& impl = *m_Impl;
    for (int i = 0; i < body.m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = body.m_nodes[i];
        // Attaches the nodes that lie in the shape or within the cloth's thickness of it, at the
        // places they have now.
        if (!shape.OverlapsSphere(FromBt(node.m_x), m_Desc.thickness))
            continue;
        uint8_t& held = impl.attachment[static_cast<size_t>(i)];
        // A node already held is not counted again and keeps the kind of hold it got first; just
        // the two-way mark can be added later.
        if (!(held & Impl::kHeld))
        {
            ++impl.attached;
            held = Impl::kHeld;
            if (tearable)
            {
                held |= Impl::kHeldTearable;
                ++impl.tearableAttachments;
            }
        }
        if (twoWay)
            held |= Impl::kHeldTwoWay;
        // A body carries its nodes along by anchors. With one-way attachment the influence is 0:
        // the body pulls the cloth and feels nothing itself. Collisions between the node and that
        // body are then switched off too.
        if (rigid)
            body.appendAnchor(i, rigid, !twoWay, twoWay ? m_Desc.attachmentResponseCoefficient : 0.0f);
        else if (node.m_im > 0.0f)
        {
            // A static shape does not move, so fixing the node by taking its mass is enough. The
            // mass is noted for the time when the attachment tears. A node that has no mass
            // already is skipped, which protects the value noted earlier.
            impl.fixedMass[static_cast<size_t>(i)] = 1.0f / node.m_im;
            body.setMass(i, 0.0f);
        }
    }
}

int Cloth::GetAttachedVertexCount() const
{
    return m_Impl->attached;
}

void Cloth::PutToSleep()
{
    m_Sleeping = true;
    UpdateInWorld();
}

void Cloth::WakeUp(float)
{
    m_Sleeping = false;
    UpdateInWorld();
}

uint32_t Cloth::GetNumberOfParticles() const
{
    return static_cast<uint32_t>(m_Impl->body->m_nodes.size());
}

int Cloth::GetParticleTreeDepth() const
{
    const btDbvt& tree = m_Impl->body->m_ndbvt;
    return tree.m_root ? btDbvt::maxdepth(tree.m_root) : 0;
}

void Cloth::SetConstrainCoefficients(const ClothConstrainCoefficients* coefficients, uint32_t count)
{
    // Entries beyond the cloth's particles are cut off. A null array clears the constraints.
    count = std::min(count, GetNumberOfParticles());
    auto& stored = m_Impl->coefficients;
    stored.assign(coefficients, coefficients + (coefficients ? count : 0));
    // A set of numbers that makes no sense is replaced by one that does not hold the particle at
    // all, so a single bad entry cannot throw the cloth about.
    for (ClothConstrainCoefficients& c : stored)
        if (!std::isfinite(c.maxDistance) || !std::isfinite(c.collisionSphereRadius) ||
            !std::isfinite(c.collisionSphereDistance) || c.maxDistance < 0.0f || c.collisionSphereRadius < 0.0f)
            c = ClothConstrainCoefficients{FLT_MAX, 0.0f, 0.0f, 0.0f};
}

void Cloth::SetConstrainPositions(const Vector3f* positions, uint32_t count)
{
    count = std::min(count, GetNumberOfParticles());
    m_Impl->constrainPositions.assign(positions, positions + (positions ? count : 0));
}

void Cloth::SetConstrainNormals(const Vector3f* normals, uint32_t count)
{
    count = std::min(count, GetNumberOfParticles());
    m_Impl->constrainNormals.assign(normals, normals + (normals ? count : 0));
}

const std::vector<ClothConstrainCoefficients>& Cloth::GetConstrainCoefficients() const
{
    return m_Impl->coefficients;
}

void Cloth::SetPositions(const Vector3f* positions, uint32_t count)
{
    btSoftBody& body = *m_Impl->body;
    count = std::min(count, GetNumberOfParticles());
    for (uint32_t i = 0; positions && i < count; ++i)
    {
        if (!Finite(positions[i]))
            continue;
        btSoftBody::Node& node = body.m_nodes[static_cast<int>(i)];
        // The earlier position is set with the new one and the velocity cleared, so the jump
        // leaves no motion behind. A point that is not finite leaves its node where it was.
        node.m_x = node.m_q = ToBt(positions[i]);
        node.m_v.setZero();
    }
    body.updateBounds();
}

void Cloth::ApplyConstraints()
{
    const auto& coefficients = m_Impl->coefficients;
    const auto& positions = m_Impl->constrainPositions;
    // Both the places and the distances are needed; with either missing the cloth is free.
    if (coefficients.empty() || positions.empty())
        return;
    btSoftBody& body = *m_Impl->body;
    // Nodes added by a tear come after these entries and are not constrained.
    const size_t count = std::min(coefficients.size(), positions.size());
    for (size_t i = 0; i < count; ++i)
    {
        btSoftBody::Node& node = body.m_nodes[static_cast<int>(i)];
        const ClothConstrainCoefficients& c = coefficients[i];
        const btVector3 anchor = ToBt(positions[i]);
        // Within the distance of the skinned place: the motion away from it stops there.
        // The bias (-1 to 1) deforms the sphere about the constraint normal: below 0 it is
        // flattened towards a disc across the normal (reach along it maxDistance x
        // (1 + bias)), above 0 narrowed towards a line along it (reach across it
        // maxDistance x (1 - bias)).
        btVector3 away = node.m_x - anchor;
        const float bias = std::isfinite(c.maxDistanceBias) ? std::clamp(c.maxDistanceBias, -1.0f, 1.0f) : 0.0f;
        btVector3 normal(0, 0, 0);
        if (bias != 0.0f && i < m_Impl->constrainNormals.size())
            normal = ToBt(m_Impl->constrainNormals[i]);
        if (normal.length2() > 1e-12f)
        {
            normal.normalize();
            // With a distance of 2, a bias of -0.5 gives a reach of 1 along the normal and 2
            // across it, and a bias of 0.5 gives 2 along and 1 across. A bias of 0 does not come
            // here and uses the plain sphere below.
            const float along = c.maxDistance * std::min(1.0f, 1.0f + bias);
            const float across = c.maxDistance * std::min(1.0f, 1.0f - bias);
            float n = away.dot(normal);
            btVector3 t = away - normal * n;
            // A reach of 0 holds that part at the anchor; the rest is scaled onto the
            // ellipsoid along the way from the anchor.
            if (along <= 0.0f)
                n = 0.0f;
            if (across <= 0.0f)
                t.setZero();
            // Measures the offset in units of the two reaches, so the ellipsoid becomes a unit
            // sphere. With reaches of 1 and 2, an offset of 3 along the normal gives 3 and is
            // divided by it, which leaves 1, right on the surface.
            const float a = along > 0.0f ? n / along : 0.0f, b = across > 0.0f ? t.length() / across : 0.0f;
            const float reach = std::sqrt(a * a + b * b);
            const btVector3 held = reach > 1.0f ? (normal * n + t) / reach : normal * n + t;
            if ((held - away).length2() > 0.0f)
            {
                btVector3 direction = away - held;
                const float length = direction.length();
                node.m_x = anchor + held;
                if (length > 0.0f)
                {
                    direction /= length;
                    // Just the speed away from the allowed region is taken; the motion along its
                    // surface and back inside stays.
                    const float outward = node.m_v.dot(direction);
                    if (outward > 0.0f)
                        node.m_v -= direction * outward;
                }
                away = held;
            }
        }
        const float distance = away.length();
        // The plain case, for particles without a usable normal: an offset longer than the
        // distance is shortened to it along the same direction.
        if (normal.length2() <= 1e-12f && distance > c.maxDistance)
        {
            if (c.maxDistance > 0.0f && distance > 0.0f)
            {
                const btVector3 direction = away / distance;
                node.m_x = anchor + direction * c.maxDistance;
                const float outward = node.m_v.dot(direction);
                if (outward > 0.0f)
                    node.m_v -= direction * outward;
            }
            else
            {
                // A distance of 0 pins the particle to its place, and its whole velocity goes,
                // since there is no direction left in which it may move.
                node.m_x = anchor;
                node.m_v.setZero();
            }
        }
        // Outside the sphere behind it: the motion into it stops at its surface.
        if (c.collisionSphereRadius > 0.0f && i < m_Impl->constrainNormals.size())
        {
            // The sphere lies behind the place, against the normal. With an upward normal,
            // distance 1 and radius 1, its centre is 1 below and its surface touches the place; a
            // node 0.5 below is pushed back up to it.
            const btVector3 centre = anchor - ToBt(m_Impl->constrainNormals[i]) * c.collisionSphereDistance;
            const btVector3 out = node.m_x - centre;
            const float length = out.length();
            // A node right at the centre has no direction out and is left for a later step.
            if (length < c.collisionSphereRadius && length > 1e-6f)
            {
                const btVector3 direction = out / length;
                node.m_x = centre + direction * c.collisionSphereRadius;
                const float inward = node.m_v.dot(direction);
                if (inward < 0.0f)
                    node.m_v -= direction * inward;
            }
        }
    }
}

void Cloth::BeforeStep(float dt)
{
    if (!m_Impl->inWorld)
        return;
    // Gravity comes from the world's information; a cloth without it is given the
    // opposite acceleration.
    btVector3 acceleration = ToBt(m_ExternalAcceleration);
    // The solver adds gravity to each cloth in the world. With gravity at -9.81 the cloth gets
    // +9.81 here, and the two cancel over the step.
    if (!(m_Desc.flags & kClothGravity))
        acceleration -= m_Scene->GetImpl().world.getWorldInfo().m_gravity;
    if (acceleration.length2() > 0.0f)
        m_Impl->body->addVelocity(acceleration * dt);
    // Bullet divides the pressure by the enclosed volume: a flat or open cloth enclosing
    // next to none would get infinite forces, so it gets no pressure while it does.
    btSoftBody& body = *m_Impl->body;
    if (m_Desc.flags & kClothPressure)
    {
        const btVector3 extent = body.m_bounds[1] - body.m_bounds[0];
        // The volume is compared with the cube of the cloth's largest extent, so the test does not
        // depend on its size: a cloth 1 wide needs more than 0.0001, one 10 wide more than 0.1.
        // The pressure is chosen anew before each step and comes back when the cloth fills out.
        const float scale = std::max({extent.x(), extent.y(), extent.z(), 1e-6f});
        body.m_cfg.kPR = std::fabs(body.getVolume()) > 1e-4f * scale * scale * scale ? m_Desc.pressure : 0.0f;
    }
}

void Cloth::Tear()
{
    Impl& impl = *m_Impl;
    btSoftBody& body = *impl.body;
    const bool tearable = (m_Desc.flags & kClothTearable) && m_Desc.clothMesh->IsTearable();
    if (!tearable && impl.tearableAttachments == 0)
        return;
    // The links stretched past their tear factors, the most stretched first.
    std::vector<std::pair<float, int>> torn;
    std::vector<int> released;
    for (int i = 0; i < body.m_links.size(); ++i)
    {
        const btSoftBody::Link& link = body.m_links[i];
        // Bending links do not tear, and a link without length at rest has no ratio to compare.
        if (link.m_bbending || !(link.m_rl > 0.0f))
            continue;
        // The ratio to the length at rest: a link of 0.1 stretched to 0.25 gives 2.5. The same
        // number is tested against the cloth's tear factor and against that of its attachments.
        const float stretch = (link.m_n[0]->m_x - link.m_n[1]->m_x).length() / link.m_rl;
        if (tearable && stretch > m_Desc.tearFactor)
            torn.emplace_back(stretch, i);
        if (impl.tearableAttachments > 0 && stretch > m_Desc.attachmentTearFactor)
            for (const btSoftBody::Node* end : link.m_n)
            {
                const int node = impl.NodeIndex(end);
                if (impl.attachment[static_cast<size_t>(node)] & Impl::kHeldTearable)
                    released.push_back(node);
            }
    }
    for (int node : released)
        impl.Release(node);
    // The links of nodes that got their mass back.
    if (!released.empty())
        body.updateLinkConstants();
    if (torn.empty())
        return;
    std::sort(torn.begin(), torn.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    // The rest lengths by the cooked vertices' edges: the new links keep them.
    std::unordered_map<uint32_t, float> restLengths;
    // Gathered before the first split, while the links still name the nodes they were made with.
    // BuildLinks needs it, since the parted cloth is stretched and would otherwise take its
    // present lengths as those at rest.
    restLengths.reserve(static_cast<size_t>(body.m_links.size()));
    for (int i = 0; i < body.m_links.size(); ++i)
    {
        const btSoftBody::Link& link = body.m_links[i];
        restLengths.emplace(EdgeKey(impl.root[static_cast<size_t>(impl.NodeIndex(link.m_n[0]))],
                                    impl.root[static_cast<size_t>(impl.NodeIndex(link.m_n[1]))]),
                            link.m_rl);
    }
    std::unordered_set<int> touched;
    int tears = 0;
    for (auto [stretch, index] : torn)
    {
        // Spreads a large tear over several steps: the eighth split ends this one. Running out of
        // room for nodes ends it too, and the cloth then holds together from there on.
        if (tears == kMaxTearsPerStep || body.m_nodes.size() >= static_cast<int>(impl.capacity))
            break;
        const btSoftBody::Link& link = body.m_links[index];
        const int a = impl.NodeIndex(link.m_n[0]), b = impl.NodeIndex(link.m_n[1]);
        // After a split the links and faces round both nodes have changed, and the list was made
        // before that, so other links at these nodes wait for the next step.
        if (touched.count(a) || touched.count(b))
            continue;
        // When the faces round one end all lie on one side there is nothing to part there, and the
        // other end is tried. If neither can be split, the link just stays stretched.
        if (impl.Split(a, b) || impl.Split(b, a))
        {
            touched.insert(a);
            touched.insert(b);
            ++tears;
        }
    }
    if (tears > 0)
    {
        impl.BuildLinks(&restLengths);
        // The clusters know neither the new nodes nor the parted faces.
        if (body.m_clusters.size() != 0)
        {
            // Releasing them first makes ApplyMaterial build new ones, provided self-collision is
            // still on and the cloth has not grown past the bound.
            body.releaseClusters();
            ApplyMaterial();
        }
    }
}

// Bullet's own self-collision pass never runs (it asks for the cluster flag and the self
// flag in one masked value that can hold only one of them): the clusters' contacts are
// found here after each step, where Bullet would, and solved with the next step's.
void Cloth::CollideWithItself()
{
    btSoftBody& body = *m_Impl->body;
    if (!(body.m_cfg.collisions & btSoftBody::fCollision::CL_SELF) || body.m_clusters.size() < 2)
        return;
    btSoftColliders::CollideCL_SS collide;
    collide.ProcessSoftSoft(&body, &body);
}

void Cloth::WriteMeshData()
{
    Impl& impl = *m_Impl;
    const btSoftBody& body = *impl.body;
    const MeshDataDesc& data = m_Desc.meshData;
    // Cut to the caller's room, so a cloth with more nodes than the buffer shows just the first
    // ones.
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(body.m_nodes.size()), data.maxVertices);
    for (uint32_t i = 0; i < count; ++i)
    {
        data.positions[i] = FromBt(body.m_nodes[static_cast<int>(i)].m_x);
        if (data.normals)
            data.normals[i] = FromBt(body.m_nodes[static_cast<int>(i)].m_n);
    }
    *data.numVertices = count;
    // The wiring changes by tearing alone, so in most steps positions and normals are all that is
    // written.
    if (!impl.wiringChanged)
        return;
    // Torn: the rewired triangles, and for each vertex the one it was split from.
    impl.wiringChanged = false;
    const uint32_t indices = std::min<uint32_t>(static_cast<uint32_t>(impl.triangles.size()), data.maxIndices);
    std::copy(impl.triangles.begin(), impl.triangles.begin() + indices, data.indices);
    *data.numIndices = indices;
    if (data.parentIndices)
    {
        // Cut both to the vertices written and to the room for parents, and the count tells the
        // caller how many there are.
        const uint32_t parents = std::min<uint32_t>(count, data.maxParentIndices);
        std::copy(impl.parent.begin(), impl.parent.begin() + parents, data.parentIndices);
        *data.numParentIndices = parents;
    }
}

Cloth* Scene::CreateCloth(const ClothDesc& desc)
{
    if (!desc.IsValid())
    {
        ReportKitError(kErrorInvalidParameter, "Scene::createCloth: cloth descriptor is not valid", __FILE__, __LINE__);
        return nullptr;
    }
    m_Impl->cloths.push_back(std::unique_ptr<Cloth>(new Cloth(*this, desc)));
    return m_Impl->cloths.back().get();
}

void Scene::ReleaseCloth(Cloth& cloth)
{
    auto& cloths = m_Impl->cloths;
    for (auto it = cloths.begin(); it != cloths.end(); ++it)
        if (it->get() == &cloth)
        {
            cloths.erase(it);
            return;
        }
}

int Scene::GetClothCount() const
{
    return static_cast<int>(m_Impl->cloths.size());
}

void Scene::StepCloths(float dt, bool before)
{
    for (auto& cloth : m_Impl->cloths)
        if (before)
            cloth->BeforeStep(dt);
        else if (cloth->m_Impl->inWorld)
        {
            // The order matters: the particles are first brought back to where they may be, then
            // the stretching is judged, then the contacts of the cloth with itself are found for
            // the parted wiring, and the result of all this is written out last.
            cloth->ApplyConstraints();
            // A step of no time does not tear, so refreshing a standing scene does not change the
            // cloth.
            if (dt > 0.0f)
                cloth->Tear();
            cloth->CollideWithItself();
            cloth->WriteMeshData();
        }
}

Cloth* Scene::GetCloth(int index) const
{
    return index >= 0 && index < GetClothCount() ? m_Impl->cloths[static_cast<size_t>(index)].get() : nullptr;
}

// ---------------------------------------------------------------------------
// SDK

bool PhysicsSDKDesc::IsValid() const
{
    // A power of two has a single bit set, and with the number below it the and is 0: 4096 passes,
    // 3000 does not. A size of 0 is let through.
    if (hwPageSize != 0 && (hwPageSize & (hwPageSize - 1)) != 0)
        return false;
    return hwPageMax <= 65536 && hwConvexMax <= 65536;
}

bool CCDSkeletonDesc::IsValid() const
{
    // Points are three floats and triangles three 32-bit indices, 12 bytes each, so a smaller
    // stride would let entries overlap.
    if (numVertices == 0 || numVertices > kMaxSkeletonVertices || numTriangles == 0 ||
        numTriangles > kMaxSkeletonTriangles || !points || !triangles || pointStrideBytes < 12 ||
        triangleStrideBytes < 12 || pointStrideBytes > 1024 || triangleStrideBytes > 1024)
        return false;
    const auto* p = static_cast<const unsigned char*>(points);
    for (uint32_t i = 0; i < numVertices; ++i)
    {
        Vector3f point;
        // Copied rather than read through a cast, because the caller's stride need not keep the
        // floats aligned.
        std::memcpy(&point, p + size_t(i) * pointStrideBytes, sizeof(point));
        if (!Finite(point))
            return false;
    }
    const auto* t = static_cast<const unsigned char*>(triangles);
    for (uint32_t i = 0; i < numTriangles; ++i)
    {
        uint32_t indices[3];
        std::memcpy(indices, t + size_t(i) * triangleStrideBytes, sizeof(indices));
        for (uint32_t index : indices)
            if (index >= numVertices)
                return false;
    }
    return true;
}

void Shape::SetCCDSkeleton(CCDSkeleton* skeleton)
{
    if (skeleton == m_Desc.ccdSkeleton)
        return;
    // The old skeleton loses a user and the new one gains one, which is what ReleaseCCDSkeleton
    // goes by. The same skeleton again has returned above.
    if (m_Desc.ccdSkeleton)
        --m_Desc.ccdSkeleton->m_References;
    m_Desc.ccdSkeleton = skeleton;
    if (skeleton)
        ++skeleton->m_References;
    // The swept hull is made from the skeletons of the shapes and has to be built again. A static
    // actor is not swept, and there the skeleton is just remembered.
    if (m_Actor->m_Body)
        m_Actor->UpdateContinuousCollision();
}

CCDSkeleton* SDK::CreateCCDSkeleton(const CCDSkeletonDesc& desc)
{
    if (!desc.IsValid())
    {
        ReportError(kErrorInvalidParameter, "SDK::createCCDSkeleton: desc.isValid() failed", __FILE__, __LINE__);
        return nullptr;
    }
    std::unique_ptr<CCDSkeleton> skeleton(new CCDSkeleton());
    // The points and indices are copied out of the caller's arrays, so those may go after the
    // call. The stride can be larger than an entry, and the rest of each is skipped.
    skeleton->m_Vertices.resize(desc.numVertices);
    const auto* p = static_cast<const unsigned char*>(desc.points);
    for (uint32_t i = 0; i < desc.numVertices; ++i)
        std::memcpy(&skeleton->m_Vertices[i], p + size_t(i) * desc.pointStrideBytes, sizeof(Vector3f));
    skeleton->m_Indices.resize(size_t(desc.numTriangles) * 3);
    const auto* t = static_cast<const unsigned char*>(desc.triangles);
    for (uint32_t i = 0; i < desc.numTriangles; ++i)
        std::memcpy(&skeleton->m_Indices[size_t(i) * 3], t + size_t(i) * desc.triangleStrideBytes,
                    3 * sizeof(uint32_t));
    m_Skeletons.push_back(std::move(skeleton));
    return m_Skeletons.back().get();
}

bool SDK::ReleaseCCDSkeleton(CCDSkeleton& skeleton)
{
    for (auto it = m_Skeletons.begin(); it != m_Skeletons.end(); ++it)
        if (it->get() == &skeleton)
        {
            // A skeleton still in use is kept and the call reports an error; one that this SDK
            // does not know gives false without a report.
            if (skeleton.m_References != 0)
            {
                ReportError(kErrorInvalidOperation, "SDK::releaseCCDSkeleton: shapes still use the skeleton",
                            __FILE__, __LINE__);
                return false;
            }
            m_Skeletons.erase(it);
            return true;
        }
    return false;
}

SDK::SDK(OutputStream* stream, const PhysicsSDKDesc& desc, Foundation* foundation)
    : m_Stream(stream), m_Desc(desc), m_Foundation(foundation)
{
    std::fill(std::begin(m_Parameters), std::end(m_Parameters), 0.0f);
    m_Parameters[kParamSkinWidth] = 0.025f;
    // Kept squared; the constructor of Actor takes the root before it hands the threshold to
    // Bullet.
    m_Parameters[kParamDefaultSleepLinVelSquared] = 0.15f * 0.15f;
    m_Parameters[kParamDefaultSleepAngVelSquared] = 0.14f * 0.14f;
    m_Parameters[kParamBounceThreshold] = -2.0f;
    m_Parameters[kParamMaxAngularVelocity] = 7.0f;
    m_Parameters[kParamCcdEpsilon] = 0.01f;
}

SDK::~SDK()
{
    // The scenes go first: their shapes and cloths lower the use counts in the assets below, and a
    // shape takes itself off its heightfield's list, so those must still be there.
    m_Scenes.clear();
    m_HeightFields.clear();
    m_ClothMeshes.clear();
    m_Skeletons.clear();
}

ClothMesh* SDK::CreateClothMesh(const uint8_t* data, size_t size)
{
    auto refuse = [this] {
        ReportError(kErrorInvalidParameter, "SDK::createClothMesh: stream is not valid", __FILE__, __LINE__);
        return nullptr;
    };
    // The same header of 20 bytes as the mesh stream, with its own mark, so one kind of stream is
    // not taken for the other. The size is tested before any word is read.
    if (!data || size < 20 || GetWord(data) != kClothMagic || GetWord(data + 4) != kClothVersion)
        return refuse();
    const uint32_t flags = GetWord(data + 8), vertexCount = GetWord(data + 12), triangleCount = GetWord(data + 16);
    if (vertexCount == 0 || vertexCount > kMaxClothVertices || triangleCount == 0 || triangleCount > kMaxClothTriangles)
        return refuse();
    // Exact, with 12 bytes a vertex and 6 a triangle: 4 vertices and 2 triangles make 80 bytes.
    // The reads below stay inside the stream because of this.
    if (20ull + 12ull * vertexCount + 6ull * triangleCount != size)
        return refuse();
    std::unique_ptr<ClothMesh> mesh(new ClothMesh());
    mesh->m_Flags = flags;
    mesh->m_Points.resize(vertexCount);
    const uint8_t* p = data + 20;
    for (uint32_t i = 0; i < vertexCount; ++i)
        for (int c = 0; c < 3; ++c, p += 4)
        {
            const uint32_t bits = GetWord(p);
            std::memcpy(&(&mesh->m_Points[i].x)[c], &bits, 4);
        }
    mesh->m_Indices.resize(3ull * triangleCount);
    for (uint16_t& index : mesh->m_Indices)
    {
        index = static_cast<uint16_t>(p[0] | (p[1] << 8));
        p += 2;
        // Tested while reading; the half-made mesh is dropped with its pointer when an index is
        // out of range.
        if (index >= vertexCount)
            return refuse();
    }
    for (const Vector3f& point : mesh->m_Points)
        if (!Finite(point))
            return refuse();
    m_ClothMeshes.push_back(std::move(mesh));
    return m_ClothMeshes.back().get();
}

bool SDK::ReleaseClothMesh(ClothMesh& mesh)
{
    for (auto it = m_ClothMeshes.begin(); it != m_ClothMeshes.end(); ++it)
        if (it->get() == &mesh)
        {
            // The count is raised by the constructor of Cloth and lowered by its destructor, so a
            // mesh can be released once its last cloth is gone.
            if (mesh.m_References != 0)
            {
                ReportError(kErrorInvalidOperation, "SDK::releaseClothMesh: cloths still use the mesh", __FILE__,
                            __LINE__);
                return false;
            }
            m_ClothMeshes.erase(it);
            return true;
        }
    return false;
}

HeightField* SDK::CreateHeightField(const HeightFieldDesc& desc)
{
    if (!desc.IsValid())
    {
        ReportError(kErrorInvalidParameter, "SDK::createHeightField: desc.isValid() failed", __FILE__, __LINE__);
        return nullptr;
    }
    std::unique_ptr<HeightField> field(new HeightField());
    // LoadFromDesc does the copying and is also what later replaces the heights of a field that is
    // in use. The field is not listed until it has its samples.
    if (!field->LoadFromDesc(desc))
        return nullptr;
    m_HeightFields.push_back(std::move(field));
    return m_HeightFields.back().get();
}

bool SDK::ReleaseHeightField(HeightField& heightField)
{
    for (auto it = m_HeightFields.begin(); it != m_HeightFields.end(); ++it)
        if (it->get() == &heightField)
        {
            // Asks for the shapes on the field: each registers itself when it is built and leaves
            // the list when it is destroyed.
            if (heightField.GetShapeCount() != 0)
            {
                ReportError(kErrorInvalidOperation, "SDK::releaseHeightField: shapes still use the heightfield",
                            __FILE__, __LINE__);
                return false;
            }
            m_HeightFields.erase(it);
            return true;
        }
    return false;
}

void SDK::SetParameter(int parameter, float value)
{
    // Parameter 0 is not a usable one and is refused along with numbers past the end and NaN;
    // reading such a parameter gives 0.
    if (parameter <= 0 || parameter >= kParamCount || std::isnan(value))
    {
        ReportError(kErrorInvalidParameter, "SDK::setParameter: parameter or value is not valid", __FILE__, __LINE__);
        return;
    }
    m_Parameters[parameter] = value;
}

float SDK::GetParameter(int parameter) const
{
    return parameter > 0 && parameter < kParamCount ? m_Parameters[parameter] : 0.0f;
}

Scene* SDK::CreateScene(const SceneDesc& desc)
{
    // Written so that a time step of NaN is refused as well. The constructor of Scene can then
    // take the values as they are.
    if (!Finite(desc.gravity) || !(desc.maxTimestep > 0.0f) || desc.maxIterations < 1)
    {
        ReportError(kErrorInvalidParameter, "SDK::createScene: scene descriptor is not valid", __FILE__, __LINE__);
        return nullptr;
    }
    m_Scenes.push_back(std::unique_ptr<Scene>(new Scene(*this, desc)));
    return m_Scenes.back().get();
}

void SDK::ReleaseScene(Scene& scene)
{
    for (auto it = m_Scenes.begin(); it != m_Scenes.end(); ++it)
        if (it->get() == &scene)
        {
            // Destroys the scene with all that is in it, so pointers to its actors, joints and
            // controllers are dead afterwards.
            m_Scenes.erase(it);
            return;
        }
}

void SDK::ReportError(int code, const char* message, const char* file, int line) const
{
    if (m_Stream)
        m_Stream->ReportError(code, message, file, line);
}

SDK* CreatePhysicsSDK(uint32_t version, Allocator* allocator, OutputStream* stream, const PhysicsSDKDesc& desc)
{
    // A second SDK is refused while one exists, and so is a call without an allocator or a stream.
    // Nothing is reported in these cases, as there may be no stream to report to.
    if (version != kKitVersion || !allocator || !stream || g_SDK)
        return nullptr;
    if (!desc.IsValid())
    {
        stream->ReportError(kErrorInvalidParameter, "createPhysicsSDK: desc.isValid() failed", __FILE__, __LINE__);
        return nullptr;
    }
    // Installed once: blocks made under one allocator are freed by the same functions.
    static bool s_Installed = false;
    // Set before Bullet is given the kit's functions, because they go to this allocator from the
    // first block on.
    g_Allocator = allocator;
    if (!s_Installed)
    {
        btAlignedAllocSetCustom(&Allocate, &Free);
        btAlignedAllocSetCustomAligned(&AlignedAllocate, &Free);
        s_Installed = true;
    }
    // One callback for the whole of Bullet. It is called for objects with the custom material
    // flag, which the kit sets on its shapes and bodies.
    gContactAddedCallback = &CombineContactMaterials;
    // A foundation left from an earlier SDK is taken over and given the new allocator and stream,
    // so pointers to it stay good across a restart of the SDK.
    if (!g_Foundation)
        g_Foundation = new Foundation(*allocator, stream);
    else
    {
        g_Foundation->m_Allocator = allocator;
        g_Foundation->m_Stream = stream;
    }
    g_SDK = new SDK(stream, desc, g_Foundation);
    return g_SDK;
}

void ReleasePhysicsSDK(SDK* sdk)
{
    if (!sdk)
        return;
    // The global is cleared first, so the foundation can be released afterwards. The foundation
    // itself stays, and errors can still be reported through its stream while the scenes are taken
    // down.
    if (sdk == g_SDK)
        g_SDK = nullptr;
    delete sdk;
}
}
