/*
 * Turns collider components into Box2D fixtures on the body of the nearest usable rigidbody or,
 * without one, on the shared ground body. Recreate is the central path: it destroys the old
 * fixtures and calls CreateShapes, where a subclass gets a body and a matrix from FindAttachBody,
 * maps its outline into that body's frame, and goes through FillFixtureSettings, AddFixture and
 * FinishFixtures. Shape, scale and trigger flag are baked into the fixtures, so a change to one of
 * them leads to a rebuild. CreateShapes only adds, so earlier fixtures must be gone before it
 * runs. The fixtures of one collider share a body, which is read back from the first of them.
 */
#include "runtime/physics2d/Collider2D.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/GameObjectBounds.h"
#include "runtime/physics2d/ConvexPolygon.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/physics2d/PolygonDecomposition.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Every collider alive, in creation order.
std::vector<Collider2D*> g_Colliders;

// Bits of the integer carried by the transform message; TransformChanged tests them, and several
// may be set at once.
constexpr uint32_t kPositionChanged = 0x1;
constexpr uint32_t kRotationChanged = 0x2;
constexpr uint32_t kScaleChanged = 0x8;
constexpr uint32_t kParentChanged = 0x20;

// The handler is registered under Collider2D's class ID in InitializeClass, which is what makes
// the downcast of the receiver valid. The registration must keep the integer parameter kind,
// because the mask is read from it.
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->TransformChanged(static_cast<uint32_t>(data.GetInt()));
}

void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Collider2D*>(receiver)->LayersChanged();
}

Transform* TransformOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject ? gameObject->GetTransformComponent() : nullptr;
}

// Returns the first component whose class ID is exactly Rigidbody2D's, or null. Empty component
// slots are stepped over.
Rigidbody2D* RigidbodyOf(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component && component->GetClassID() == Rigidbody2D::kClassID)
            return static_cast<Rigidbody2D*>(component);
    }
    return nullptr;
}

// Rebuilds the enabled colliders of one object without keeping their contacts. A disabled collider
// is left alone, since Recreate would give it no shapes anyway.
void RecreateCollidersOf(GameObject& gameObject, Rigidbody2D* ignored)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component && Object::IsDerivedFrom(component->GetClassID(), Collider2D::kClassID))
        {
            auto* collider = static_cast<Collider2D*>(component);
            if (collider->GetEnabled())
                collider->Recreate(false, ignored);
        }
    }
}

void RecreateCollidersBelow(Transform& transform, Rigidbody2D* ignored)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        GameObject* gameObject = child ? child->GetGameObjectPtr() : nullptr;
        // An inactive child is skipped together with its whole subtree, because the recursion
        // below is not reached for it.
        if (!gameObject || !gameObject->IsActiveInHierarchy())
            continue;
        RecreateCollidersOf(*gameObject, ignored);
        RecreateCollidersBelow(*child, ignored);
    }
}
}

// Walks from the object itself up to the root and returns the first active rigidbody. Passing one
// as excluded gives the answer as if it were not there. Unlike FindAttachBody, this does not ask
// whether the rigidbody has a body yet.
Rigidbody2D* FindRigidbody2DInParents(GameObject* gameObject, Rigidbody2D* excluded)
{
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    for (; transform; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        if (!owner)
            continue;
        Rigidbody2D* rigidbody = RigidbodyOf(*owner);
        if (rigidbody && rigidbody != excluded && owner->IsActiveInHierarchy())
            return rigidbody;
    }
    return nullptr;
}

// The starting object is handed on without an activity check: Recreate strips the fixtures of an
// inactive one. Below it, only active children are entered.
void RecreateColliders2DInHierarchy(GameObject* gameObject, Rigidbody2D* ignored)
{
    if (!gameObject)
        return;
    RecreateCollidersOf(*gameObject, ignored);
    if (Transform* transform = gameObject->GetTransformComponent())
        RecreateCollidersBelow(*transform, ignored);
}

// Moves colliders off a rigidbody. Passing the same rigidbody as the ignored one is what makes
// FindAttachBody go past it to the next ancestor or the ground body; without that the colliders
// would attach to it again.
void DetachColliders2DFromRigidbody(Rigidbody2D* rigidbody)
{
    // A rebuild may make or destroy nothing but fixtures, so the list stays as it is.
    for (size_t i = 0; i < g_Colliders.size(); ++i)
        if (g_Colliders[i]->GetAttachedRigidbody() == rigidbody)
            g_Colliders[i]->Recreate(false, rigidbody);
}

// ---------------------------------------------------------------------------
// Collider2D

Collider2D::Collider2D(MemoryLabel label, int mode) : Behaviour(label, mode)
{
    g_Colliders.push_back(this);
}

// The fixtures go first, as destroying them still marks this collider's contacts in the manager;
// only then are those contacts removed. The erase relies on the constructor having added this
// pointer to the list.
Collider2D::~Collider2D()
{
    DestroyFixtures(false);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveColliderContacts(this);
    g_Colliders.erase(std::find(g_Colliders.begin(), g_Colliders.end(), this));
}

void Collider2D::Reset()
{
    Super::Reset();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_IsTrigger = false;
}

// Rebuilds for the modes 0, 4 and 16 while the object is active; other modes leave the fixtures as
// they are. Only mode 16 asks for the contacts to be kept.
void Collider2D::PostLoad(int mode)
{
    Super::PostLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && gameObject->IsActiveInHierarchy() && (mode == 0 || mode == 4 || mode == 16))
        Recreate(mode == 16, nullptr);
}

void Collider2D::Deactivate(int mode)
{
    Super::Deactivate(mode);
    DestroyFixtures(false);
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->RemoveColliderContacts(this);
        manager->ForgetIgnoredCollisions(this);
    }
}

// The base class has no geometry. Overrides add fixtures for their own shape and pass the argument
// on to FindAttachBody as the rigidbody to skip.
void Collider2D::CreateShapes(Rigidbody2D*)
{
}

void Collider2D::EnterActiveState()
{
    // Shapes are made only when there are none, since CreateShapes appends and a second call would
    // double the fixtures.
    if (m_Fixtures.Empty())
        CreateShapes(nullptr);
}

void Collider2D::LeaveActiveState()
{
    DestroyFixtures(false);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (m_IsTrigger == trigger)
        return;
    m_IsTrigger = trigger;
    // The flag reaches the library only through FillFixtureSettings when a fixture is made, so a
    // change needs new fixtures.
    Recreate(true, nullptr);
}

void Collider2D::SetMaterial(const PPtr<PhysicsMaterial2D>& material)
{
    // The fixtures keep their friction and bounciness until they are next rebuilt.
    if (!(material == m_Material))
        m_Material = material;
}

// Replaces the fixtures with ones built from the present state. An inactive object, or a collider
// without one, only loses its fixtures. The ignored rigidbody, which may be null, is not
// considered as the place to attach.
void Collider2D::Recreate(bool keepContacts, Rigidbody2D* ignored)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy())
    {
        DestroyFixtures(false);
        return;
    }
    // Contacts are kept only if the collider is enabled, because only then do new fixtures follow
    // that could take them over.
    DestroyFixtures(GetEnabled() && keepContacts);
    if (GetEnabled())
        CreateShapes(ignored);
}

// Removes every fixture and updates the mass of the body that held them. With no fixtures it does
// nothing, so calling it twice is harmless and contacts are not marked again.
void Collider2D::DestroyFixtures(bool keepContacts)
{
    if (m_Fixtures.Empty())
        return;
    // The contacts are marked while the fixtures still exist, ahead of their destruction below.
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->MarkColliderContacts(this, keepContacts ? 4 : 0);
    // Without a world (the module stopped) the fixtures went with it.
    if (GetPhysics2DWorld())
    {
        // The body is fetched now because the fixture it is read from is destroyed in the loop.
        b2Body* body = GetBox2DFixtureBody(m_Fixtures[0]);
        // Newest first: the body keeps its fixtures newest first and searches that list
        // for each one it destroys, so a collider of many pieces goes in linear time.
        for (uint32_t i = m_Fixtures.Size(); i-- > 0;)
            DestroyBox2DFixture(m_Fixtures[i]);
        // Emptied before the mass update, so that nothing called from there finds pointers to
        // destroyed fixtures in the list.
        m_Fixtures.Clear();
        FinishFixtures(body);
    }
    // Needed for the path without a world, where the block above did not run and the list still
    // holds stale pointers.
    m_Fixtures.Clear();
}

// Derives the answer from the fixtures instead of storing it. Null comes back both for a collider
// without fixtures and for one on a static body, so null does not mean that there are no shapes.
Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    if (m_Fixtures.Empty())
        return nullptr;
    b2Body* body = GetBox2DFixtureBody(m_Fixtures[0]);
    if (!body || IsBox2DBodyStatic(body))
        return nullptr;
    return static_cast<Rigidbody2D*>(GetBox2DBodyOwner(body));
}

// A collider made of several pieces contains the point as soon as one piece does. With no
// fixtures, for instance when disabled, the answer is false.
bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy())
        return false;
    for (b2Fixture* fixture : m_Fixtures)
        if (TestBox2DFixturePoint(fixture, point))
            return true;
    return false;
}

void Collider2D::LayersChanged()
{
    if (!m_Fixtures.Empty() && GetPhysics2DWorld())
        RefilterBox2DFixture(m_Fixtures[0]);
}

// Rebuilds after a move, turn, rescale or change of parent, because the fixtures hold coordinates
// already mapped into the body's frame. It does nothing while the manager has transform messages
// switched off.
void Collider2D::TransformChanged(uint32_t mask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (!IsAddedToManager() || !manager || !manager->GetTransformMessagesEnabled())
        return;
    // A new parent alone matters only if it changes the rigidbody found above. With the mask 0x21
    // (parent and position) and the same rigidbody, this block falls through and the position bit
    // below still causes the rebuild.
    if (mask & kParentChanged)
    {
        if (GetAttachedRigidbody() != FindRigidbody2DInParents(GetGameObjectPtr(), nullptr))
        {
            Recreate(true, nullptr);
            return;
        }
    }
    if (mask & (kPositionChanged | kRotationChanged | kScaleChanged))
        Recreate(true, nullptr);
}

// Picks the body to attach to and fills the matrix that takes the collider's local points into
// that body's frame. The collider must have a game object with a transform; the CreateShapes
// overrides check for the object before calling.
b2Body* Collider2D::FindAttachBody(Rigidbody2D* ignored, Matrix4x4f& matrix)
{
    Transform* transform = TransformOf(*this);
    transform->GetLocalToWorldMatrix(matrix);
    Rigidbody2D* rigidbody = nullptr;
    for (Transform* t = transform; t; t = t->GetParent())
    {
        GameObject* owner = t->GetGameObjectPtr();
        if (!owner)
            continue;
        Rigidbody2D* candidate = RigidbodyOf(*owner);
        // A rigidbody whose body does not exist yet is passed over like an inactive one, and the
        // search goes on upwards.
        if (candidate && candidate != ignored && owner->IsActiveInHierarchy() && candidate->GetBody())
        {
            rigidbody = candidate;
            break;
        }
    }
    // For the ground body the matrix stays local-to-world, so the shapes are given in world
    // coordinates.
    if (!rigidbody)
        return GetPhysics2DGroundBody();

    // Into the body's frame: its transform's world position p and turn about z θ undone.
    Vector3f p;
    Quaternionf q;
    TransformOf(*rigidbody)->GetPositionAndRotation(p, q);
    // For a pure turn about z, q.z is sin(θ/2) and q.w is cos(θ/2). A quarter turn has both near
    // 0.7071, so atan2 gives π/4 and θ is π/2.
    const float theta = 2.0f * std::atan2(q.z, q.w);
    const float c = std::cos(theta), s = std::sin(theta);
    for (int column = 0; column < 4; ++column)
    {
        // Both values are copied first, since each new row needs the old x and the old y.
        float x = matrix.Get(0, column), y = matrix.Get(1, column);
        // Only the translation column is a position, so only it has the body's position
        // subtracted; the other columns are directions. With the body at (2, 0) turned by 90
        // degrees and the collider at (2, 3), the offset (0, 3) becomes (3, 0). The body's scale
        // is not divided out, so it stays in the shapes.
        if (column == 3)
        {
            x -= p.x;
            y -= p.y;
            matrix.Get(2, 3) -= p.z;
        }
        matrix.Get(0, column) = c * x + s * y;
        matrix.Get(1, column) = -s * x + c * y;
    }
    return rigidbody->GetBody();
}

// Friction and bounciness come from the collider's own material, else from the default material of
// the settings, else from the constants 0.4 and 0. They are copied here, so later changes to a
// material do not reach existing fixtures by this route.
void Collider2D::FillFixtureSettings(Box2DFixtureSettings& settings)
{
    PhysicsMaterial2D* material = m_Material.Get();
    if (!material)
        if (Physics2DSettings* physics = GetPhysics2DSettings())
            material = physics->GetDefaultMaterial().Get();
    settings.friction = material ? material->GetFriction() : 0.4f;
    settings.restitution = material ? material->GetBounciness() : 0.0f;
    settings.restitutionThreshold = GetPhysics2DSolverVariables().velocityThreshold;
    settings.density = 1.0f;
    settings.sensor = m_IsTrigger;
    settings.owner = this;
}

// A null fixture is dropped, so the list holds only real ones. Code that reads m_Fixtures[0] after
// checking for emptiness depends on this.
void Collider2D::AddFixture(b2Fixture* fixture)
{
    if (fixture)
        m_Fixtures.PushBack(fixture);
}

// Called once after a whole batch of fixtures was added or removed, so the mass is worked out once
// and not per piece. Static bodies, and bodies without an owner, are skipped.
void Collider2D::FinishFixtures(b2Body* body)
{
    if (!IsBox2DBodyStatic(body))
        if (auto* rigidbody = static_cast<Rigidbody2D*>(GetBox2DBodyOwner(body)))
            rigidbody->UpdateMass();
}

void Collider2D::RegisterClass()
{
    RegisterClassRecordOf<Collider2D>("Collider2D", true);
}

void Collider2D::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnLayersChanged, &OnLayersChangedMessage, kMessageParameterNone);
}

// ---------------------------------------------------------------------------
// BoxCollider2D

BoxCollider2D::BoxCollider2D(MemoryLabel label, int mode) : Collider2D(label, mode)
{
}

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f(0.0f, 0.0f);
}

void BoxCollider2D::ResetWithContext()
{
    Super::ResetWithContext();
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && GetGameObjectLocalAABB(*gameObject, bounds))
    {
        // Extents are half sizes, so they are doubled: an extent of (0.5, 1) gives a box of 1 by
        // 2.
        m_Size = Vector2f(2.0f * bounds.m_Extent.x, 2.0f * bounds.m_Extent.y);
        m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
    }
    else
    {
        m_Size = Vector2f(1.0f, 1.0f);
        m_Center = Vector2f(0.0f, 0.0f);
    }
}

// Repairs values that were stored without passing through the setters. A size of (infinity, 3)
// becomes (1, 1), while (NaN, 3) keeps its 3 and has only the first component raised to
// kMinimumSize.
void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
    {
        // NaN is not infinite: a NaN component alone is raised to the minimum below.
        if (std::isinf(m_Size.x) || std::isinf(m_Size.y))
            m_Size = Vector2f(1.0f, 1.0f);
    }
    // Written so that NaN, for which the comparison is false, also ends at the minimum. std::max
    // could let it through, depending on argument order.
    m_Size.x = m_Size.x > kMinimumSize ? m_Size.x : kMinimumSize;
    m_Size.y = m_Size.y > kMinimumSize ? m_Size.y : kMinimumSize;
    if (!std::isfinite(m_Center.x) || !std::isfinite(m_Center.y))
        m_Center = Vector2f(0.0f, 0.0f);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (size == m_Size)
        return;
    m_Size.x = size.x > kMinimumSize ? size.x : kMinimumSize;
    m_Size.y = size.y > kMinimumSize ? size.y : kMinimumSize;
    Recreate(true, nullptr);
}

void BoxCollider2D::SetCenter(const Vector2f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    Recreate(true, nullptr);
}

// Maps the four corners instead of the centre and size, so a turned or skewed box keeps its true
// outline in the body's frame.
void BoxCollider2D::CreateShapes(Rigidbody2D* ignored)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy() || !GetEnabled() || !GetPhysics2DWorld())
        return;
    Matrix4x4f m;
    b2Body* body = FindAttachBody(ignored, m);
    // Half sizes: a size of (2, 1) around (0, 0) gives corners from (-1, -0.5) to (1, 0.5), listed
    // counterclockwise from the lower left.
    const float w = m_Size.x * 0.5f, h = m_Size.y * 0.5f;
    const Vector2f corners[4] = {
        Vector2f(m_Center.x - w, m_Center.y - h), Vector2f(m_Center.x + w, m_Center.y - h),
        Vector2f(m_Center.x + w, m_Center.y + h), Vector2f(m_Center.x - w, m_Center.y + h)};
    Vector2f points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = Vector2f(m.Get(0, 0) * corners[i].x + m.Get(0, 1) * corners[i].y + m.Get(0, 3),
                             m.Get(1, 0) * corners[i].x + m.Get(1, 1) * corners[i].y + m.Get(1, 3));
    // One corner outside the world's range is enough to leave the box without a fixture.
    for (const Vector2f& point : points)
        if (!IsWithinWorldRange(point))
            return;
    Vector2f hull[8];
    // A mirroring scale reverses the order of the corners and a zero scale flattens them, so the
    // mapped points go through the hull step first. A count of 0 means there is nothing to build.
    const int hullCount = ConvexHullForLibrary(points, 4, hull);
    if (hullCount == 0)
        return;
    Box2DFixtureSettings settings;
    FillFixtureSettings(settings);
    AddFixture(CreateBox2DPolygonFixture(body, hull, hullCount, GetPhysics2DSolverVariables().linearSlop, settings));
    FinishFixtures(body);
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

void BoxCollider2D::RegisterClass()
{
    RegisterClassRecordOf<BoxCollider2D>("BoxCollider2D", false);
}

// ---------------------------------------------------------------------------
// CircleCollider2D

namespace
{
// Keeps a radius between 0.0001 and 1000000. The negated comparison also catches NaN: NaN and -3
// both give 0.0001, and infinity gives 1000000.
float ClampRadius(float radius)
{
    if (!(radius >= 0.0001f))
        return 0.0001f;
    return radius < 1000000.0f ? radius : 1000000.0f;
}

// Applies the x and y rows of the matrix to a point taken to lie at z = 0.
Vector2f MapPoint(const Matrix4x4f& m, const Vector2f& p)
{
    return Vector2f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3),
                    m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3));
}

// Edge points closer than this (squared) to the last kept one are dropped.
constexpr float kEdgeWeldSquared = 5.0249997e-5f;
// Chains of up to this many points are gathered in an array on the stack; longer ones use a heap
// buffer.
constexpr int kEdgeStackPoints = 247;
// Bounds narrower than this give an edge the default points.
constexpr float kEdgeFlatExtent = 5.0249997e-5f;

// Whether at most `limit` pairs of the chain's edges have overlapping boxes once each is
// widened by the margin the physics library gives its boxes: the library pairs every
// such two when the chain is built, so a tangle of long edges would cost it the square of
// their count. Swept along the longer side of the chain's bounds; stops at the limit.
bool EdgeBoxPairsWithin(const Vector2f* points, int count, float margin, size_t limit)
{
    // Needs at least two points, since the first is read unconditionally and count - 1 boxes are
    // made.
    Vector2f lo = points[0], hi = points[0];
    for (int i = 1; i < count; ++i)
    {
        lo = Vector2f(std::min(lo.x, points[i].x), std::min(lo.y, points[i].y));
        hi = Vector2f(std::max(hi.x, points[i].x), std::max(hi.y, points[i].y));
    }
    // Sweeping along the longer side tends to leave fewer boxes overlapping in the sweep
    // direction, and so fewer pairs to look at.
    const bool alongX = hi.x - lo.x >= hi.y - lo.y;
    struct Box
    {
        float start, end, low, high;
    };
    std::vector<Box> boxes(static_cast<size_t>(count - 1));
    for (int i = 0; i + 1 < count; ++i)
    {
        const Vector2f& a = points[i];
        const Vector2f& b = points[i + 1];
        const float a1 = alongX ? a.x : a.y, b1 = alongX ? b.x : b.y;
        const float a2 = alongX ? a.y : a.x, b2 = alongX ? b.y : b.x;
        // Neighbouring edges share a point, so their boxes overlap and are counted too: a plain
        // chain of n edges already has at least n - 1 pairs.
        boxes[static_cast<size_t>(i)] = {std::min(a1, b1) - margin, std::max(a1, b1) + margin,
                                         std::min(a2, b2) - margin, std::max(a2, b2) + margin};
    }
    // Sorting by start lets the inner loop below end at the first box that begins past the current
    // one's end; those after it begin no earlier.
    std::sort(boxes.begin(), boxes.end(), [](const Box& l, const Box& r) { return l.start < r.start; });
    size_t pairs = 0;
    size_t looked = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size() && boxes[j].start <= boxes[i].end; ++j)
        {
            // Pairs apart across the sweep still cost a look: bounded alike.
            if (++looked > 4 * limit)
                return false;
            // The counter rises only when the boxes also overlap across the sweep. Exactly `limit`
            // pairs still pass; with a limit of 2, the third pair returns false.
            if (boxes[j].low <= boxes[i].high && boxes[i].low <= boxes[j].high && ++pairs > limit)
                return false;
        }
    return true;
}
}

CircleCollider2D::CircleCollider2D(MemoryLabel label, int mode) : Collider2D(label, mode)
{
}

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::ResetWithContext()
{
    Super::ResetWithContext();
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && GetGameObjectLocalAABB(*gameObject, bounds))
    {
        // Uses the larger half side, so extents of (2, 1) give a radius of 2. The circle reaches
        // the ends of the longer side, though not the corners of the bounds.
        m_Radius = ClampRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.y));
        m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
    }
    else
    {
        m_Radius = 0.5f;
        m_Center = Vector2f(0.0f, 0.0f);
    }
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = ClampRadius(m_Radius);
    if (!std::isfinite(m_Center.x) || !std::isfinite(m_Center.y))
        m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::CreateShapes(Rigidbody2D* ignored)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy() || !GetEnabled() || !GetPhysics2DWorld())
        return;
    Matrix4x4f m;
    b2Body* body = FindAttachBody(ignored, m);
    const Vector2f center = MapPoint(m, m_Center);
    // The larger of the x and y scales: a circle stays a circle.
    const Vector3f scale = TransformOf(*this)->GetLossyScale();
    // Clamped again after scaling, because a valid radius can leave the range here. A radius of
    // 0.5 under scale (-3, 2) gives 1.5, and a zero scale gives 0.0001.
    const float radius = ClampRadius(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
    if (!IsWithinWorldRange(center))
        return;
    Box2DFixtureSettings settings;
    FillFixtureSettings(settings);
    AddFixture(CreateBox2DCircleFixture(body, center, radius, settings));
    FinishFixtures(body);
}

IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

void CircleCollider2D::RegisterClass()
{
    RegisterClassRecordOf<CircleCollider2D>("CircleCollider2D", false);
}

// ---------------------------------------------------------------------------
// EdgeCollider2D

EdgeCollider2D::EdgeCollider2D(MemoryLabel label, int mode) : Collider2D(label, mode)
{
}

void EdgeCollider2D::Reset()
{
    Super::Reset();
    m_Points.Clear();
    m_Points.PushBack(Vector2f(-0.5f, 0.0f));
    m_Points.PushBack(Vector2f(0.5f, 0.0f));
}

// Lays a level edge through the middle of the object's bounds. Without bounds it returns early and
// leaves the points as they stand.
void EdgeCollider2D::ResetWithContext()
{
    Super::ResetWithContext();
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !GetGameObjectLocalAABB(*gameObject, bounds))
        return;
    if (bounds.m_Extent.x < kEdgeFlatExtent)
    {
        Reset();
        return;
    }
    // A centre of (1, 2) with extent (3, 1) gives the edge from (-2, 2) to (4, 2).
    const Vector2f points[2] = {Vector2f(bounds.m_Center.x - bounds.m_Extent.x, bounds.m_Center.y),
                                Vector2f(bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.y)};
    SetPoints(points, 2);
}

// Replaces the points and rebuilds, or returns false and changes nothing if fewer than two are
// given. The list is cleared before copying, so the input must not point into m_Points.
bool EdgeCollider2D::SetPoints(const Vector2f* points, int count)
{
    if (count < 2 || !points)
        return false;
    m_Points.Clear();
    for (int i = 0; i < count; ++i)
        m_Points.PushBack(points[i]);
    Recreate(true, nullptr);
    return true;
}

void EdgeCollider2D::CreateShapes(Rigidbody2D* ignored)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy() || !GetEnabled() || !GetPhysics2DWorld())
        return;
    const int count = static_cast<int>(m_Points.Size());
    if (count < 2)
        return;
    Matrix4x4f m;
    b2Body* body = FindAttachBody(ignored, m);
    Vector2f stack[kEdgeStackPoints];
    std::vector<Vector2f> heap;
    Vector2f* kept = stack;
    // The buffer is sized for the full count because welding can only reduce the number of points
    // kept.
    if (count > kEdgeStackPoints)
    {
        heap.resize(static_cast<size_t>(count));
        kept = heap.data();
    }
    int keptCount = 0;
    for (int i = 0; i < count; ++i)
    {
        const Vector2f p = MapPoint(m, m_Points[static_cast<uint32_t>(i)]);
        // A point the world cannot hold leaves the edge without a fixture.
        if (!IsWithinWorldRange(p))
            return;
        if (keptCount > 0)
        {
            // Measured from the last kept point, not the previous input point, so small steps add
            // up. With steps of 0.005, the first (squared 0.000025) is dropped and the second, now
            // 0.01 away (squared 0.0001), is kept. The points are already mapped, so the
            // collider's scale affects what is welded.
            const Vector2f d = p - kept[keptCount - 1];
            if (d.x * d.x + d.y * d.y <= kEdgeWeldSquared)
                continue;
        }
        kept[keptCount++] = p;
    }
    // Welding can collapse the chain to a single point, which has no edge to build.
    if (keptCount < 2)
        return;
    // Checked before the chain is handed over, since the cost it guards against arises while the
    // library builds it.
    if (!EdgeBoxPairsWithin(kept, keptCount, kBox2DBoxMargin, kMaxEdgeBoxPairs))
    {
        ErrorStringObject(FormatString("%s '%s': its %d edges lie across each other more than %zu times; it gets no "
                                       "shapes",
                                       GetClassName().c_str(), gameObject->GetName(), keptCount - 1, kMaxEdgeBoxPairs)
                              .c_str(),
                          this);
        return;
    }
    Box2DFixtureSettings settings;
    FillFixtureSettings(settings);
    AddFixture(CreateBox2DChainFixture(body, kept, keptCount, GetPhysics2DSolverVariables().linearSlop, settings));
    FinishFixtures(body);
}

IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)

void EdgeCollider2D::RegisterClass()
{
    RegisterClassRecordOf<EdgeCollider2D>("EdgeCollider2D", false);
}

// ---------------------------------------------------------------------------
// PolygonColliderBase2D, PolygonCollider2D

void PolygonColliderBase2D::CreateShapes(Rigidbody2D* ignored)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy() || !GetEnabled() || !GetPhysics2DWorld())
        return;
    const std::vector<Polygon2DPath>* paths = GetPaths();
    // Only the first path is tested for having at least three points; later paths go to the
    // decomposition as they are.
    if (!paths || paths->empty() || (*paths)[0].Size() <= 2)
        return;
    // The limit applies to the points of all paths together and is checked before the
    // decomposition, so an oversized outline costs no more than this count.
    size_t pointCount = 0;
    for (const Polygon2DPath& path : *paths)
        pointCount += path.Size();
    if (pointCount > static_cast<size_t>(kMaxOutlinePoints))
    {
        ErrorStringObject(FormatString("%s '%s': its outline holds %zu points, more than the %d a polygon collider "
                                       "builds; it gets no shapes",
                                       GetClassName().c_str(), gameObject->GetName(), pointCount, kMaxOutlinePoints)
                              .c_str(),
                          this);
        return;
    }
    Matrix4x4f m;
    b2Body* body = FindAttachBody(ignored, m);
    bool refused = false;
    const std::vector<ConvexPiece> pieces = DecomposePolygon(*paths, m, &refused);
    if (refused)
        ErrorStringObject(FormatString("%s '%s': its outline crosses itself more than %d times or runs its edges "
                                       "through too many others; it gets no shapes",
                                       GetClassName().c_str(), gameObject->GetName(), kMaxOutlineCrossings)
                              .c_str(),
                          this);
    if (pieces.empty())
        return;
    Box2DFixtureSettings settings;
    FillFixtureSettings(settings);
    const float radius = GetPhysics2DSolverVariables().linearSlop;
    // A piece without a usable hull is left out and the others are still built. They all go on the
    // one body, as DestroyFixtures and GetAttachedRigidbody expect.
    for (const ConvexPiece& piece : pieces)
    {
        Vector2f hull[8];
        const int hullCount = ConvexHullForLibrary(piece.points, piece.count, hull);
        if (hullCount != 0)
            AddFixture(CreateBox2DPolygonFixture(body, hull, hullCount, radius, settings));
    }
    FinishFixtures(body);
}

void PolygonColliderBase2D::RegisterClass()
{
    RegisterClassRecordOf<PolygonColliderBase2D>("PolygonColliderBase2D", true);
}

PolygonCollider2D::PolygonCollider2D(MemoryLabel label, int mode) : PolygonColliderBase2D(label, mode)
{
}

namespace
{
// Sine gives x and cosine gives y, so the first corner is straight above the centre and the rest
// follow clockwise. With radius 1 around (0, 0), the corners begin (0, 1), (0.951, 0.309).
void SetPentagon(Polygon2D& polygon, float radius, const Vector2f& centre)
{
    Vector2f pentagon[5];
    for (int k = 0; k < 5; ++k)
        pentagon[k] = Vector2f(centre.x + radius * std::sin(k * 2.0f * 3.14159265f / 5.0f),
                               centre.y + radius * std::cos(k * 2.0f * 3.14159265f / 5.0f));
    polygon.SetPoints(pentagon, 5);
}
} // namespace

void PolygonCollider2D::Reset()
{
    Super::Reset();
    SetPentagon(m_Poly, 1.0f, Vector2f(0.0f, 0.0f));
}

// Tries three sources in order: the outline of the object's sprite, a pentagon around its bounds,
// and a pentagon of radius 1 at the origin.
void PolygonCollider2D::ResetWithContext()
{
    Super::ResetWithContext();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject)
    {
        auto* renderer = static_cast<SpriteRenderer*>(gameObject->FindComponentDerivedFrom(SpriteRenderer::kClassID));
        if (const Sprite* sprite = renderer ? renderer->GetSprite().Get() : nullptr)
        {
            m_Poly.GenerateFromSprite(*sprite, Vector2f(0.0f, 0.0f), 0.25f, 200, true);
            // An outline without paths counts as failure, and the bounds below are tried instead.
            if (m_Poly.GetPathCount() > 0)
                return;
        }
        AABB bounds;
        if (GetGameObjectLocalAABB(*gameObject, bounds))
        {
            const float extent = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
            // Flat bounds with no extent would shrink the pentagon to a point, so radius 1 is
            // used, still centred on the bounds.
            SetPentagon(m_Poly, extent > 0.0f ? extent : 1.0f, Vector2f(bounds.m_Center.x, bounds.m_Center.y));
            return;
        }
    }
    SetPentagon(m_Poly, 1.0f, Vector2f(0.0f, 0.0f));
}

void PolygonCollider2D::SetPoints(const Vector2f* points, int count)
{
    // With a null pointer the count is forced to 0, so the polygon is never told to read points
    // that are not there.
    m_Poly.SetPoints(points, points ? count : 0);
    Recreate(true, nullptr);
}

IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

void PolygonCollider2D::RegisterClass()
{
    RegisterClassRecordOf<PolygonCollider2D>("PolygonCollider2D", false);
}
