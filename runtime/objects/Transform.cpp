// The Transform component: hierarchy links, change notification, world-space
// conversions and the cached local-to-world matrix.
#include "runtime/objects/Transform.h"
#include "runtime/objects/HierarchyVersion.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/serialize/TransferUtility.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Tolerance of the scale classification (0x38D1B717).
constexpr float kScaleKindEpsilon = 0.0001f;
// Squared distance under which a deferred value counts as unchanged.
constexpr float kDeferredEpsilonSq = kVectorEpsilon * kVectorEpsilon;
// Entries of the fixed stack of the cached chain walk: the transform and 30 ancestors.
constexpr int kMaxCachedChain = 31;
// Nested Transform::Find calls beyond this many return null.
constexpr int kMaxFindDepth = 2000;
// Counts the Find calls now on the stack. It is shared by all transforms, because a path can hop
// between them.
int g_FindDepth = 0;

// Lowers the counter on every way out of Find, early returns included. Copying is disabled since a
// copy would lower it twice.
struct FindDepthScope
{
    FindDepthScope() { ++g_FindDepth; }
    ~FindDepthScope() { --g_FindDepth; }
    FindDepthScope(const FindDepthScope&) = delete;
    FindDepthScope& operator=(const FindDepthScope&) = delete;
};

// Skips a game object destroyed by an earlier handler (its memory is kept by the
// caller's deletion deferral).
void Broadcast(GameObject* gameObject, const ComponentMessage& message)
{
    if (!gameObject || !IsObjectAlive(gameObject))
        return;
    MessageData none;
    gameObject->BroadcastToComponents(message, none);
}

// OR of two kinds, the mirrored bit the exclusive-or of both.
uint8_t FoldScaleKind(uint8_t kinds, uint8_t local)
{
    // Two mirrored transforms cancel each other, so that bit is toggled while the others
    // accumulate. Mirrored with mirrored gives an unmirrored result; mirrored with plain stays
    // mirrored.
    uint8_t mirrored = (kinds ^ local) & kScaleMirrored;
    return static_cast<uint8_t>(((kinds | local) & ~kScaleMirrored) | mirrored);
}

// Folding can leave both the uniform and the non-uniform bit set. One non-uniform member makes the
// whole chain non-uniform, so the uniform bit gives way.
uint8_t ClearUniformIfNonUniform(uint8_t kinds)
{
    if (kinds & kScaleNonUniform)
        kinds &= static_cast<uint8_t>(~kScaleUniform);
    return kinds;
}

bool IsFinite(float value)
{
    // Tests the exponent bits: all ones mean infinity or NaN. The sign and mantissa don't matter.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) != 0x7F800000u;
}

float InverseScaleOrZero(float s)
{
    // A scale too close to zero has no usable inverse. Answering 0 flattens that axis instead of
    // spreading infinities through the matrix.
    return std::fabs(s) > kVectorEpsilon ? 1.0f / s : 0.0f;
}

Matrix3x3f RotationAndScale(const Quaternionf& rotation, const Vector3f& scale)
{
    // Scales column c by scale[c], the same as rotation times a diagonal scale matrix, so the
    // scale acts before the rotation.
    Matrix3x3f m = QuaternionToMatrix3x3(rotation);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) *= scale[c];
    return m;
}

void ClearTranslation(Matrix4x4f& m)
{
    m.Get(0, 3) = 0.0f;
    m.Get(1, 3) = 0.0f;
    m.Get(2, 3) = 0.0f;
}
}

Transform::Transform(MemoryLabel label, int mode) : Component(label, mode)
{
}

Transform::~Transform() = default;

// ---------------------------------------------------------------------------
// Object operations

void Transform::PostLoad(int mode)
{
    Super::PostLoad(mode);
    HierarchyVersion::Bump();
    MarkHierarchyChanged();
    if ((mode & 1) == 0)
    {
        // The scale kind is derived from the scale and must be refreshed before handlers run, as
        // they may ask for matrices.
        UpdateScaleKind();
        NotifyChanged(kTransformChangedTRS | kTransformChangedPostLoad);
    }
}

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    // The kind must follow the new scale, and the cached matrix no longer fits, so both are
    // updated before anyone is told. A transform with no game object sends no notification.
    UpdateScaleKind();
    m_CacheValid = 0;
    m_HasChanged = 1;
    if (GetGameObjectPtr())
        NotifyChanged(kTransformChangedTRS);
}

void Transform::CheckConsistency()
{
    // The parent chain is made acyclic first: the component check may attach this
    // transform to its game object, which asks whether the hierarchy is active.
    BreakParentCycle();
    Super::CheckConsistency();
    RepairHierarchy();
}

bool Transform::BreakParentCycle()
{
    // Brent's cycle detection over the parent chain: stops at a root, at this
    // transform (a cycle through it) or at a cycle further up, which its own members
    // break when they are checked.
    Transform* tortoise = this;
    Transform* hare = GetParent();
    uint32_t power = 1;
    uint32_t length = 1;
    // The marker moves to the current ancestor each time the step count reaches a power of two, so
    // a loop that misses this transform is still met and the walk ends. For a cycle A, B, A
    // checked from A, the walk goes to B and then finds A itself.
    while (hare && hare != this && hare != tortoise)
    {
        if (power == length)
        {
            tortoise = hare;
            power *= 2;
            length = 0;
        }
        hare = hare->GetParent();
        ++length;
    }
    if (hare != this)
        return false;
    HierarchyVersion::Bump();
    // The parent can't be null here: the walk came back to this transform, so it took at least one
    // step up.
    Transform* parent = GetParent();
    LogEngineMessage("CheckConsistency: Transform is its own ancestor; detached from its parent", 0, "", 0,
                     kLogError, this);
    // Removes every link to this transform, not just the first. The index stays put after an erase
    // because the next entry moves into its place.
    for (uint32_t i = 0; i < parent->m_Children.Size();)
    {
        if (parent->m_Children[i].Get() == this)
            parent->m_Children.Erase(parent->m_Children.begin() + i);
        else
            ++i;
    }
    m_Father.Set(nullptr);
    return true;
}

void Transform::RepairHierarchy()
{
    // Non-finite parts are cleared before the normalization, because a single NaN would spread to
    // all four components through the length.
    for (int i = 0; i < 4; ++i)
        if (!IsFinite(m_LocalRotation[i]))
            m_LocalRotation[i] = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (!IsFinite(m_LocalPosition[i]))
            m_LocalPosition[i] = 0.0f;
        if (!IsFinite(m_LocalScale[i]))
            m_LocalScale[i] = 0.0f;
    }
    m_LocalRotation = NormalizeOrIdentity(m_LocalRotation);

    HierarchyVersion::Bump();
    BreakParentCycle();
    // The child's parent reference decides: a parent that lacks the link gets it appended at the
    // end of its list.
    if (Transform* parent = GetParent())
        if (parent->FindChildSlot(this) == parent->m_Children.end())
            parent->m_Children.PushBack(LazyObjectRef<Transform>(this));

    uint32_t i = 0;
    // Drops children that can't be resolved, children that name another parent, and repeated
    // links. With A, null, B of another parent and A again, just the first A remains. The index
    // advances past kept entries alone.
    while (i < m_Children.Size())
    {
        Transform* child = m_Children[i].Get();
        if (!child)
        {
            LogEngineMessage("CheckConsistency: Transform child can't be loaded", 0, "", 0, kLogError, this);
            m_Children.Erase(m_Children.begin() + i);
            continue;
        }
        if (child->GetParent() != this)
        {
            m_Children.Erase(m_Children.begin() + i);
            LogEngineMessage("CheckConsistency: Transform child has another parent", 0, "", 0, kLogError, child);
            continue;
        }
        bool removed = false;
        // Searching after the current entry keeps the first link, so the child holds its earliest
        // place in the order.
        for (uint32_t j = i + 1; j < m_Children.Size();)
        {
            if (m_Children[j].Get() == child)
            {
                m_Children.Erase(m_Children.begin() + j);
                removed = true;
            }
            else
                ++j;
        }
        if (removed)
            LogEngineMessage(
                "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from "
                "parent",
                0, "", 0, kLogError, child);
        ++i;
    }
}

uint32_t Transform::GetMessageInterest()
{
    // Reports the change bit when some component of the game object handles the message, and 0
    // otherwise or without a game object.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && GameObject::AnyComponentHandles(gameObject->GetComponentContainer(), kOnTransformChanged))
        return kSupportsTransformChanged;
    return 0;
}

void Transform::MessageInterestChanged(uint32_t mask)
{
    // Caches the answer, so NotifyChanged can skip the broadcast without asking the components on
    // each change.
    m_ChangeMessageInterest = static_cast<uint8_t>(mask & kSupportsTransformChanged);
}

// Must run after each change of the local scale, because the matrix code leaves the scale out for
// kScaleNone. (2, 2, 2) is uniform and (1, -1, 1) non-uniform and mirrored. (-1, -1, 1) is
// non-uniform but not mirrored, as two flips amount to a rotation.
void Transform::UpdateScaleKind()
{
    float x = m_LocalScale.x, y = m_LocalScale.y, z = m_LocalScale.z;
    if (std::fabs(x - y) < kScaleKindEpsilon && std::fabs(y - z) < kScaleKindEpsilon)
    {
        // A negative uniform scale is classed as non-uniform and mirrored: (-2, -2, -2) flips an
        // odd number of axes.
        if (std::fabs(x - 1.0f) < kScaleKindEpsilon)
            m_LocalScaleKind = kScaleNone;
        else
            m_LocalScaleKind = x < 0.0f ? (kScaleNonUniform | kScaleMirrored) : kScaleUniform;
    }
    else
        m_LocalScaleKind = x * y * z < 0.0f ? (kScaleNonUniform | kScaleMirrored) : kScaleNonUniform;
}

// ---------------------------------------------------------------------------
// Hierarchy

LazyObjectRef<Transform>* Transform::FindChildSlot(Transform* child)
{
    for (LazyObjectRef<Transform>& slot : m_Children)
        if (slot.Get() == child)
            return &slot;
    // end() means not found; callers must compare with it before using the slot.
    return m_Children.end();
}

int Transform::FindChildIndex(Transform* child)
{
    LazyObjectRef<Transform>* slot = FindChildSlot(child);
    return slot == m_Children.end() ? -1 : static_cast<int>(slot - m_Children.begin());
}

void Transform::RemoveChildSilently(Transform* child)
{
    // Takes out the first link and sends no messages. The child's own parent reference is
    // untouched and remains the caller's concern.
    LazyObjectRef<Transform>* slot = FindChildSlot(child);
    if (slot != m_Children.end())
        m_Children.Erase(slot);
    HierarchyVersion::Bump();
}

// Moves this transform to the end of newParent's children, or makes it a root when newParent is
// null. A false result means that the links were not changed here. With keepWorld the local values
// are recomputed to preserve the world pose; otherwise they stay and the world pose changes.
bool Transform::SetParent(Transform* newParent, bool keepWorld)
{
    GameObject* gameObject = GetGameObjectPtr();
    GameObject* newParentObject = newParent ? newParent->GetGameObjectPtr() : nullptr;
    if ((gameObject && gameObject->IsBeingDestroyed()) || (newParentObject && newParentObject->IsBeingDestroyed()))
        return false;

    Transform* oldParent = GetParent();
    GameObject* oldParentObject = oldParent ? oldParent->GetGameObjectPtr() : nullptr;
    if ((oldParentObject && oldParentObject->IsActivating()) || (newParentObject && newParentObject->IsActivating()))
    {
        LogEngineMessage("Cannot change GameObject hierarchy while activating or deactivating the parent.", 0, "", 0,
                         kLogError, this);
        return false;
    }

    // Refuses a parent that is this transform or lies below it, since either would close a loop
    // that the upward walks could not leave. The walk starts at newParent itself, so
    // self-parenting is caught on the first step.
    for (Transform* ancestor = newParent; ancestor; ancestor = ancestor->GetParent())
        if (ancestor == this)
            return false;

    // The messages below run script code, which may destroy this transform or either parent.
    ObjectDeletionDeferral deferral;
    SendBeforeParentChange();
    // The deferral keeps the memory of destroyed objects, which is what makes it possible to test
    // these pointers after the handlers have run.
    if (!IsObjectAlive(this) || (newParent && !IsObjectAlive(newParent)))
        return false;

    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    // A rect transform keeps its world rectangle too: its size and anchored position
    // are fitted to the new parent's rectangle.
    RectTransform* rect = GetClassID() == kClassRectTransform ? static_cast<RectTransform*>(this) : nullptr;
    Vector3f rectWorldPosition;
    Rectf worldRect;
    if (rect)
        rect->CaptureWorldRect(rectWorldPosition, worldRect);
    // World values are computed by walking the parent chain, so they must be taken before the
    // links change.
    if (keepWorld)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
    }

    // Removing before appending also covers an unchanged parent: the transform then moves to the
    // end of the same list instead of being linked twice.
    if (oldParent)
        oldParent->RemoveChildSilently(this);
    if (newParent)
        newParent->m_Children.PushBack(LazyObjectRef<Transform>(this));
    m_Father.Set(newParent);
    HierarchyVersion::Bump();

    uint32_t mask;
    if (keepWorld)
    {
        // Rotation comes before scale, because fitting the scale relies on the new local rotation
        // being in place.
        SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
        SetWorldRotationAndScale(worldRotationAndScale);
        if (rect)
            rect->RestoreWorldRect(rectWorldPosition, worldRect);
        // The world pose was kept, so the parent change alone is reported.
        mask = kTransformChangedParent;
    }
    else
        mask = kTransformChangedParent | kTransformChangedTRS;
    NotifyChanged(mask);

    // Handlers called by NotifyChanged may have destroyed either parent, so each is tested again.
    if (oldParent && IsObjectAlive(oldParent))
        Broadcast(oldParent->GetGameObjectPtr(), kOnTransformChildrenChanged);
    if (newParent && IsObjectAlive(newParent))
        Broadcast(newParent->GetGameObjectPtr(), kOnTransformChildrenChanged);

    // Clears the caches of the whole subtree once more, without messages, so that a matrix cached
    // by a handler during the notification is dropped.
    if (IsObjectAlive(this))
        MarkHierarchyChanged();
    return true;
}

void Transform::RemoveFromParent(int mode)
{
    Transform* parent = GetParent();
    if (!parent)
        return;
    // Messages go out just for mode 1 and with a game object present; the other cases unlink
    // silently.
    bool announce = mode == 1 && GetGameObjectPtr();
    ObjectDeletionDeferral deferral;
    if (announce)
    {
        SendBeforeParentChange();
        // A handler that destroyed this transform has taken it from its parent already.
        if (!IsObjectAlive(this))
            return;
    }

    DynamicArray<LazyObjectRef<Transform>>& siblings = parent->m_Children;
    HierarchyVersion::Bump();
    // The last child is popped without a search, so emptying a list from the back costs one step
    // per child.
    if (!siblings.Empty() && siblings.Back().Get() == this)
        siblings.PopBack();
    else
        parent->RemoveChildSilently(this);

    if (announce)
    {
        NotifyChanged(kTransformChangedParent);
        if (IsObjectAlive(parent))
            Broadcast(parent->GetGameObjectPtr(), kOnTransformChildrenChanged);
    }
}

void Transform::SetAsFirstSibling()
{
    Transform* parent = GetParent();
    if (!parent)
        return;
    DynamicArray<LazyObjectRef<Transform>>& siblings = parent->m_Children;
    // An only child, or one already in front, needs no move and causes no notification.
    if (siblings.Size() <= 1 || siblings[0].Get() == this)
        return;
    // The old link is removed before the new one goes in, so the child is not listed twice. Moving
    // C in A, B, C gives C, A, B.
    parent->RemoveChildSilently(this);
    LazyObjectRef<Transform> self(this);
    siblings.InsertRange(siblings.begin(), &self, &self + 1);
    HierarchyVersion::Bump();
    NotifyChanged(kTransformChangedSiblingOrder);
}

Transform& Transform::GetRoot()
{
    Transform* root = this;
    // Like the other upward walks, this ends only because the parent chain has no cycle, which
    // SetParent and CheckConsistency maintain.
    while (Transform* parent = root->GetParent())
        root = parent;
    return *root;
}

bool Transform::IsChildOf(Transform& other)
{
    // The walk starts at this transform, so a transform counts as a child of itself.
    for (Transform* t = this; t; t = t->GetParent())
        if (t == &other)
            return true;
    return false;
}

int Transform::GetHierarchyDepth()
{
    // A root has depth 0 and its direct children depth 1.
    int depth = 0;
    for (Transform* t = GetParent(); t; t = t->GetParent())
        ++depth;
    return depth;
}

// ---------------------------------------------------------------------------
// Change notification

void Transform::NotifyChanged(uint32_t mask)
{
    // The pending bits are taken and cleared before any handler runs, so a deferred change made
    // inside a handler is kept for the next flush.
    uint32_t pending = m_PendingChanges;
    m_PendingChanges = 0;
    m_CacheValid = 0;
    m_HasChanged = 1;

    uint32_t changes = mask | pending;
    // A transform with deferred changes of its own reports them as its own, without the ancestor
    // bit. A pending rotation that meets a position change from above is announced as position and
    // rotation.
    uint32_t effective = pending != 0 ? (changes & ~uint32_t(kTransformChangedFromAncestor)) : changes;

    // Handlers may destroy this transform or its children: the walk stops or skips them.
    ObjectDeletionDeferral deferral;
    // A parent change passes even when no component listens for kOnTransformChanged, since the
    // activation refresh below depends on it.
    if (m_ChangeMessageInterest != 0 || (effective & kTransformChangedParent))
    {
        if (GameObject* gameObject = GetGameObjectPtr())
        {
            if (m_ChangeMessageInterest != 0)
            {
                MessageData data = MessageData::Int(static_cast<int>(effective));
                gameObject->BroadcastToComponents(kOnTransformChanged, data);
            }
            if ((effective & (kTransformChangedParent | kTransformChangedSiblingOrder)) && IsObjectAlive(this))
            {
                // Activation is brought up to date first, so components hear of the new parent in
                // their new active state.
                gameObject->RefreshActivation();
                Broadcast(gameObject, kOnTransformParentChanged);
            }
        }
    }
    if (!IsObjectAlive(this))
        return;

    // The position bit is added because rotating or scaling an ancestor also moves what hangs
    // below it. The ancestor bit tells descendants that the cause lies above them.
    uint32_t childMask = changes | kTransformChangedFromAncestor | kTransformChangedPosition;
    // A message handler may change the list: its length is read again each time.
    for (uint32_t i = 0; i < m_Children.Size() && IsObjectAlive(this); ++i)
        if (Transform* child = m_Children[i].Get(); child && IsObjectAlive(child))
            child->NotifyChanged(childMask);
}

void Transform::MarkHierarchyChanged()
{
    // Clears caches down the whole subtree without messages, and leaves deferred changes pending.
    m_CacheValid = 0;
    m_HasChanged = 1;
    for (uint32_t i = 0; i < m_Children.Size(); ++i)
        if (Transform* child = m_Children[i].Get())
            child->MarkHierarchyChanged();
}

void Transform::SendBeforeParentChange()
{
    // The message goes to the whole subtree, because descendants change their chain of ancestors
    // too.
    MessageData none;
    SendMessageToHierarchy(kOnBeforeTransformParentChanged, none);
}

void Transform::SendMessageToHierarchy(const ComponentMessage& message, MessageData& data)
{
    ObjectDeletionDeferral deferral;
    // The object's own components are served before its children. The same data object is passed
    // on to the whole subtree, and the child count is read again each time as handlers may change
    // it.
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->BroadcastToComponents(message, data);
    for (uint32_t i = 0; i < m_Children.Size() && IsObjectAlive(this); ++i)
        if (Transform* child = m_Children[i].Get(); child && IsObjectAlive(child))
            child->SendMessageToHierarchy(message, data);
}

void Transform::SetLocalPositionDeferred(const Vector3f& position)
{
    // The comparison is with the stored value, so tiny steps are ignored one by one but still add
    // up until they pass the tolerance.
    if (SqrMagnitude(position - m_LocalPosition) < kDeferredEpsilonSq)
        return;
    m_LocalPosition = position;
    // Just the bit is recorded here. Handlers learn of the change, and cached matrices are
    // dropped, when FlushDeferredChanges or another notification runs.
    m_PendingChanges |= kTransformChangedPosition;
}

void Transform::SetLocalRotationDeferred(const Quaternionf& rotation)
{
    // A quaternion and its negative describe the same rotation, so both the difference and the sum
    // are tested; a near-zero sum means the sign flipped and nothing turned.
    Quaternionf difference = rotation - m_LocalRotation;
    Quaternionf sum = rotation + m_LocalRotation;
    if (Dot(difference, difference) < kDeferredEpsilonSq || Dot(sum, sum) < kDeferredEpsilonSq)
        return;
    m_LocalRotation = rotation;
    m_PendingChanges |= kTransformChangedRotation;
    if (m_CachedScaleKind & kScaleMirrored)
        m_PendingChanges |= kTransformChangedScale;
}

void Transform::SetLocalScaleDeferred(const Vector3f& scale)
{
    if (SqrMagnitude(scale - m_LocalScale) < kDeferredEpsilonSq)
        return;
    m_LocalScale = scale;
    m_PendingChanges |= kTransformChangedScale;
    UpdateScaleKind();
}

void Transform::FlushDeferredChanges()
{
    if (m_PendingChanges != 0)
    {
        // NotifyChanged also visits every descendant and collects its pending bits, so going down
        // again would notify them twice. Without pending changes here, the search goes on in the
        // children.
        NotifyChanged(m_PendingChanges);
        return;
    }
    for (uint32_t i = 0; i < m_Children.Size(); ++i)
        if (Transform* child = m_Children[i].Get())
            child->FlushDeferredChanges();
}

// ---------------------------------------------------------------------------
// Local values

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    NotifyChanged(kTransformChangedPosition);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    // Callers may pass a quaternion of any length; the walks over rotations use the conjugate as
    // the inverse, which holds for unit length alone.
    m_LocalRotation = NormalizeOrIdentity(rotation);
    NotifyChanged(kTransformChangedRotation);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    // The kind is refreshed before the notification, because a handler may compute matrices from
    // it.
    UpdateScaleKind();
    NotifyChanged(kTransformChangedTRS);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // All three values are in place before the single notification, so handlers don't see a
    // half-applied pose.
    m_LocalPosition = position;
    m_LocalRotation = NormalizeOrIdentity(rotation);
    m_LocalScale = scale;
    UpdateScaleKind();
    NotifyChanged(kTransformChangedTRS);
}

Vector3f Transform::GetLocalEulerAngles() const
{
    constexpr float kRadiansToDegrees = 57.295776f;
    return QuaternionToEulerRadians(NormalizeOrIdentity(m_LocalRotation)) * kRadiansToDegrees;
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    // Degrees to radians, pi / 180: an angle of 90 becomes about 1.5708. The getter multiplies by
    // the reciprocal factor.
    constexpr float kDegreesToRadians = 0.017453294f;
    SetLocalRotation(QuaternionFromEulerRadians(degrees * kDegreesToRadians));
}

// ---------------------------------------------------------------------------
// World values

Vector3f Transform::GetPosition()
{
    // Each ancestor scales, rotates and then moves the point. A local (1, 0, 0) under an unrotated
    // parent with scale 2 at (0, 3, 0) ends at (2, 3, 0). The matrix cache is neither used nor
    // filled.
    Vector3f position = m_LocalPosition;
    for (Transform* a = GetParent(); a; a = a->GetParent())
        position = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, position)) + a->m_LocalPosition;
    return position;
}

Quaternionf Transform::GetRotation()
{
    // Ancestors multiply from the left, so the root's rotation is applied last. Scales are left
    // out, and a mirrored ancestor has no effect here.
    Quaternionf rotation = m_LocalRotation;
    for (Transform* a = GetParent(); a; a = a->GetParent())
        rotation = a->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation)
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (Transform* a = GetParent(); a; a = a->GetParent())
    {
        // The same steps as GetPosition and GetRotation, combined so that the chain is walked
        // once.
        position = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, position)) + a->m_LocalPosition;
        rotation = a->m_LocalRotation * rotation;
    }
}

ScaleKind Transform::GetPositionRotationAndScaleKind(Vector3f& position, Quaternionf& rotation)
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    uint8_t kinds = m_LocalScaleKind;
    for (Transform* a = GetParent(); a; a = a->GetParent())
    {
        position = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, position)) + a->m_LocalPosition;
        rotation = a->m_LocalRotation * rotation;
        // The exclusive-or fold counts mirrored members by parity, so two negative scales in the
        // chain cancel. Contradicting uniform bits are settled after the walk.
        kinds = FoldScaleKind(kinds, a->m_LocalScaleKind);
    }
    return static_cast<ScaleKind>(ClearUniformIfNonUniform(kinds));
}

Matrix3x3f Transform::GetWorldRotationAndScale()
{
    return WorldRotationAndScaleRecursive();
}

Matrix3x3f Transform::WorldRotationAndScaleRecursive()
{
    Matrix3x3f local = RotationAndScale(m_LocalRotation, m_LocalScale);
    // The parent's result stands on the left, giving root times each level down to this one. The
    // recursion goes as deep as the hierarchy.
    if (Transform* parent = GetParent())
        return parent->WorldRotationAndScaleRecursive() * local;
    return local;
}

Matrix3x3f Transform::GetWorldScaleAndShear()
{
    // Taking the world rotation off the left side leaves the scale, plus the shear that arises
    // when a rotated child sits under a non-uniform scale.
    return QuaternionToMatrix3x3(Conjugate(GetRotation())) * GetWorldRotationAndScale();
}

// Under local rotations that are all exactly the identity, the world rotation-and-scale
// matrix is diagonal: its diagonal is the product of the local scales from the root
// down, and every other term the matrix products add to it is a zero. That holds bit
// for bit while each partial product is finite and nonzero; a zero (whose sign the added
// zeros decide), an infinity or a NaN (which the zeros turn into NaNs elsewhere) and a
// deeper chain than the walk keeps go the matrix way.
Vector3f Transform::GetLossyScale()
{
    constexpr int kChain = 32;
    Transform* chain[kChain];
    int count = 0;
    bool unrotated = true;
    for (Transform* a = this; a; a = a->GetParent())
    {
        const Quaternionf& q = a->m_LocalRotation;
        // The full-chain test comes before the store, so the array can't overflow. A w of -1
        // describes the same rotation but is not the exact identity and takes the matrix way.
        if (count == kChain || q.w != 1.0f || q.x != 0.0f || q.y != 0.0f || q.z != 0.0f)
        {
            unrotated = false;
            break;
        }
        chain[count++] = a;
    }
    if (unrotated)
    {
        auto exact = [](const Vector3f& v) {
            return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && v.x != 0.0f && v.y != 0.0f &&
                   v.z != 0.0f;
        };
        // Multiplying starts at the root, the last entry stored, because floating-point results
        // depend on the order. A root scale of 2 and a child scale of 3 give 6.
        Vector3f scale = chain[count - 1]->m_LocalScale;
        bool kept = exact(scale);
        for (int i = count - 2; kept && i >= 0; --i)
        {
            const Vector3f& local = chain[i]->m_LocalScale;
            scale = Vector3f(scale.x * local.x, scale.y * local.y, scale.z * local.z);
            kept = exact(scale);
        }
        if (kept)
            return scale;
    }
    // The diagonal of GetWorldScaleAndShear(), each element summed as the product sums it.
    const Matrix3x3f r = QuaternionToMatrix3x3(Conjugate(GetRotation()));
    const Matrix3x3f m = GetWorldRotationAndScale();
    float d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = r.Get(i, 0) * m.Get(0, i) + r.Get(i, 1) * m.Get(1, i) + r.Get(i, 2) * m.Get(2, i);
    return Vector3f(d[0], d[1], d[2]);
}

Vector3f Transform::TransformPoint(const Vector3f& point)
{
    Vector3f p = point;
    // Starts with this transform's own scale, rotation and position, so the local origin maps to
    // GetPosition().
    for (Transform* t = this; t; t = t->GetParent())
        p = RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p)) + t->m_LocalPosition;
    return p;
}

void Transform::TransformPointAndRotation(const Vector3f& point, Vector3f& position, Quaternionf& rotation)
{
    position = RotateVectorByQuat(m_LocalRotation, Scale(m_LocalScale, point)) + m_LocalPosition;
    rotation = m_LocalRotation;
    for (Transform* a = GetParent(); a; a = a->GetParent())
    {
        position = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, position)) + a->m_LocalPosition;
        rotation = a->m_LocalRotation * rotation;
    }
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point)
{
    return InverseTransformPointRecursive(point);
}

Vector3f Transform::InverseTransformPointRecursive(const Vector3f& point)
{
    Vector3f p = point;
    // The parent's inverse comes first: the outermost transform was applied last and must be
    // undone first. For a parent at (0, 3, 0) with scale 2, (2, 3, 0) becomes (2, 0, 0) and then
    // (1, 0, 0).
    if (Transform* parent = GetParent())
        p = parent->InverseTransformPointRecursive(point);
    p = RotateVectorByQuat(Conjugate(m_LocalRotation), p - m_LocalPosition);
    // A scale within 0.0001 of 1 (kind none) is taken as exactly 1.
    if (m_LocalScaleKind != kScaleNone)
        for (int i = 0; i < 3; ++i)
            p[i] = std::fabs(m_LocalScale[i]) > kVectorEpsilon ? p[i] * (1.0f / m_LocalScale[i]) : 0.0f;
    return p;
}

Vector3f Transform::TransformDirection(const Vector3f& direction)
{
    // Rotation alone is applied, so neither the position nor the scales in the chain affect a
    // direction.
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction)
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    Transform* parent = GetParent();
    // A child stores its position in the parent's space. Along an axis that the parent scales to
    // zero the inverse gives 0, so that part of the world position can't be kept.
    m_LocalPosition = parent ? parent->InverseTransformPoint(position) : position;
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionWithoutNotification(position);
    NotifyChanged(kTransformChangedPosition);
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    Transform* parent = GetParent();
    // Cancels the parent's world rotation from the left. The conjugate equals the inverse for unit
    // quaternions alone.
    m_LocalRotation = parent ? Conjugate(parent->GetRotation()) * rotation : rotation;
}

void Transform::SetRotationUnnormalized(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    NotifyChanged(kTransformChangedRotation);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    // Normalizes the product that is stored, not the input, so rounding from the parent chain is
    // removed as well.
    m_LocalRotation = NormalizeOrIdentity(m_LocalRotation);
    NotifyChanged(kTransformChangedRotation);
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    SetRotationWithoutNotification(rotation);
    m_LocalRotation = NormalizeOrIdentity(m_LocalRotation);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    // Both values are set before one notification, which carries both bits.
    SetPositionAndRotationWithoutNotification(position, rotation);
    NotifyChanged(kTransformChangedPosition | kTransformChangedRotation);
}

Vector3f Transform::ComputeMoveLocalPointTo(const Vector3f& localPoint, const Vector3f& target)
{
    // Returns the position this transform must take, not the offset. At x = 1 with the local point
    // landing at 3 and the target at 5, the answer is 1 + 5 - 3 = 3, and the point moves by 2 onto
    // the target.
    return GetPosition() + target - TransformPoint(localPoint);
}

void Transform::MoveLocalPointTo(const Vector3f& localPoint, const Vector3f& target)
{
    SetPosition(ComputeMoveLocalPointTo(localPoint, target));
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    // With a unit local scale the world matrix holds just the parents and the local rotation. Its
    // inverse times the wanted matrix then leaves the missing local scale.
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert(); // all zeros when singular
    Matrix3x3f local = inverse * worldRotationAndScale;
    // Only the diagonal can be stored, so any shear is lost. Under a parent of scale 2, a wanted
    // world scale of 6 gives a local scale of 3; a singular parent chain gives 0.
    m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    UpdateScaleKind();
}

void Transform::RotateAroundWorldAxis(const Vector3f& axis, float angle)
{
    Vector3f localAxis = InverseTransformDirection(axis);
    float lengthSq = SqrMagnitude(localAxis);
    // An axis too short to give a direction is ignored, which also keeps the division below away
    // from zero.
    if (lengthSq <= kVectorEpsilon)
        return;
    localAxis = localAxis / std::sqrt(lengthSq);
    // The angle is in radians, and a quaternion carries half of it. The turn is multiplied on the
    // right because the axis was first brought into local space.
    float half = angle * 0.5f;
    float s = std::sin(half);
    Quaternionf q(localAxis.x * s, localAxis.y * s, localAxis.z * s, std::cos(half));
    Quaternionf rotated = m_LocalRotation * q;
    m_LocalRotation = rotated / Magnitude(rotated);
    NotifyChanged(kTransformChangedRotation);
}

// ---------------------------------------------------------------------------
// Matrices

uint8_t CombineScaleKinds(uint8_t kinds, Transform* transform)
{
    // Callers join kinds with a plain OR, which can't tell one mirrored member from two. If the
    // bit is set, the chain is walked again to count by parity: a mirrored child under a mirrored
    // parent comes out unmirrored. With a null transform the bit is just dropped.
    if (kinds & kScaleMirrored)
    {
        kinds &= static_cast<uint8_t>(~kScaleMirrored);
        if (transform)
            for (Transform* a = transform; a; a = a->GetParent())
                kinds = FoldScaleKind(kinds, a->GetLocalScaleKind());
    }
    return ClearUniformIfNonUniform(kinds);
}

ScaleKind Transform::ComputeLocalMatrix(Matrix4x4f& out) const
{
    // For kScaleNone the scale is left out and so counts as exactly 1, which is why the kind must
    // match the stored scale.
    if (m_LocalScaleKind != kScaleNone)
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        out.SetTR(m_LocalPosition, m_LocalRotation);
    return static_cast<ScaleKind>(m_LocalScaleKind);
}

ScaleKind Transform::ComputeLocalToWorld(Matrix4x4f& out)
{
    if (m_CacheValid)
    {
        out = m_CachedLocalToWorld;
        return static_cast<ScaleKind>(m_CachedScaleKind);
    }

    // This transform and its invalid ancestors, at most 30 of them.
    Transform* chain[kMaxCachedChain];
    int count = 0;
    chain[count++] = this;
    Transform* top = GetParent();
    // Collects ancestors until one has a usable matrix. In an uncached chain of 40 transforms, 31
    // go on the stack and the next one up becomes top.
    while (top && !top->m_CacheValid && count < kMaxCachedChain)
    {
        chain[count++] = top;
        top = top->GetParent();
    }

    // `top` is now null (a root was reached), an ancestor with a valid cache, or the
    // first ancestor beyond the stack, which the iterative walk computes and caches.
    uint8_t kinds = 0;
    if (top && !top->m_CacheValid)
    {
        // The matrix itself is not needed here; what counts is that the call fills the cache of
        // top, which the loop below reads.
        Matrix4x4f ignored;
        kinds = top->ComputeLocalToWorldIterative(ignored);
    }

    // Runs from the highest entry down, so each parent's cache is filled before its child
    // multiplies with it. Afterwards every transform in the chain holds a valid cache, not just
    // this one.
    for (int i = count - 1; i >= 0; --i)
    {
        Transform* entry = chain[i];
        Matrix4x4f local;
        uint8_t localKind = entry->ComputeLocalMatrix(local);
        Transform* parent = i == count - 1 ? top : chain[i + 1];
        if (parent)
        {
            MultiplyMatrices4x4(&parent->m_CachedLocalToWorld, &local, &entry->m_CachedLocalToWorld);
            kinds = kinds | localKind | parent->m_CachedScaleKind;
        }
        else
        {
            entry->m_CachedLocalToWorld = local;
            kinds = kinds | localKind;
        }
        // The mirrored bit gathered by OR is settled for each entry before it is cached, so a
        // cached kind already reflects parity.
        entry->m_CachedScaleKind = CombineScaleKinds(kinds, entry);
        entry->m_CacheValid = 1;
    }

    out = m_CachedLocalToWorld;
    return static_cast<ScaleKind>(m_CachedScaleKind);
}

uint8_t Transform::ComputeLocalToWorldIterative(Matrix4x4f& out)
{
    if (m_CacheValid)
    {
        out = m_CachedLocalToWorld;
        return m_CachedScaleKind;
    }

    Matrix4x4f matrix;
    uint8_t kinds = ComputeLocalMatrix(matrix);
    for (Transform* a = GetParent(); a; a = a->GetParent())
    {
        Matrix4x4f product;
        // A valid ancestor cache covers everything above it, so one more product ends the walk.
        if (a->m_CacheValid)
        {
            MultiplyMatrices4x4(&a->m_CachedLocalToWorld, &matrix, &product);
            matrix = product;
            kinds |= a->m_CachedScaleKind;
            break;
        }
        Matrix4x4f local;
        kinds |= a->ComputeLocalMatrix(local);
        MultiplyMatrices4x4(&local, &matrix, &product);
        matrix = product;
    }

    // Just this transform's cache is filled; the ancestors passed on the way stay as they were.
    // The returned kinds are the plain OR, while the cached ones are combined.
    m_CachedLocalToWorld = matrix;
    m_CachedScaleKind = CombineScaleKinds(kinds, this);
    m_CacheValid = 1;
    out = matrix;
    return kinds;
}

Matrix4x4f Transform::GetWorldToLocalMatrix()
{
    Matrix4x4f worldToLocal;
    // Inverts translation and rotation first and then puts the inverse scale on the left, since
    // undoing scale is the last step into local space. The result is computed anew on each call.
    worldToLocal.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_LocalScaleKind != kScaleNone)
    {
        Matrix4x4f inverseScale;
        inverseScale.SetScale(Vector3f(InverseScaleOrZero(m_LocalScale.x), InverseScaleOrZero(m_LocalScale.y),
                                       InverseScaleOrZero(m_LocalScale.z)));
        worldToLocal = inverseScale * worldToLocal;
    }
    // The parent's inverse stands on the right, so a world point passes through the ancestors from
    // the root down.
    if (Transform* parent = GetParent())
        worldToLocal = worldToLocal * parent->GetWorldToLocalMatrix();
    return worldToLocal;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale()
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale()
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

ScaleKind Transform::GetWorldScaleMatrix(Matrix4x4f& out)
{
    Matrix4x4f localToWorld;
    ScaleKind kinds = ComputeLocalToWorld(localToWorld);
    // Without a scale bit the chain is rigid, and the identity is given exactly rather than as a
    // product with rounding errors.
    if ((kinds & (kScaleUniform | kScaleNonUniform)) == 0)
    {
        out.SetIdentity();
        return kinds;
    }
    out = GetWorldToLocalMatrixNoScale() * localToWorld;
    // Both factors share the same world position, so what is left in the translation column is
    // rounding and is set to zero.
    ClearTranslation(out);
    return kinds;
}

ScaleKind Transform::GetLocalToWorldSplitScale(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix, float& uniformScale)
{
    uint8_t kinds = ComputeLocalMatrix(matrix);
    // The product of the x scales stands for the whole scale as long as the chain is uniform:
    // scales 2 and 3 give 6.
    uniformScale = m_LocalScale.x;
    for (Transform* a = GetParent(); a; a = a->GetParent())
    {
        kinds = FoldScaleKind(kinds, a->m_LocalScaleKind);
        Matrix4x4f local;
        a->ComputeLocalMatrix(local);
        matrix = local * matrix;
        uniformScale = uniformScale * a->m_LocalScale.x;
    }
    kinds = ClearUniformIfNonUniform(kinds);

    // With non-uniform scale the result splits into a rigid matrix and a separate scale matrix,
    // with a factor of 1. Otherwise the matrix keeps the scale, the scale matrix is the identity
    // and the factor tells how large the scale is.
    if (kinds & kScaleNonUniform)
    {
        Vector3f position;
        Quaternionf rotation;
        GetPositionAndRotation(position, rotation);
        Matrix4x4f inverse;
        inverse.SetTRInverse(position, rotation);
        // Must come before matrix is replaced below, since it still needs the full product with
        // scale.
        scaleMatrix = inverse * matrix;
        ClearTranslation(scaleMatrix);
        matrix.SetTR(position, rotation);
        uniformScale = 1.0f;
    }
    else
        scaleMatrix.SetIdentity();
    return static_cast<ScaleKind>(kinds);
}

// ---------------------------------------------------------------------------
// Lookup

namespace
{
// The game object's transform when the path begins with its whole name and the rest
// (if any) leads to a transform active in the hierarchy.
Transform* MatchRootPath(GameObject& gameObject, std::string_view path, bool rootOnly)
{
    // The whole name is compared before any splitting, so an object whose name contains a slash
    // can still be found.
    std::string_view name = gameObject.GetName();
    if (path.size() < name.size() || path.compare(0, name.size(), name) != 0)
        return nullptr;
    // The name must end where the path ends or at a slash: "Door" does not match the path
    // "Doorway".
    if (path.size() > name.size() && path[name.size()] != '/')
        return nullptr;
    Transform* transform = gameObject.GetTransformComponent();
    if (!transform)
        return nullptr;
    if (rootOnly && transform->GetParent())
        return nullptr;

    // "Root/Child" leaves "Child". Both "Root" and "Root/" leave nothing and mean the object
    // itself.
    std::string_view rest = path.size() > name.size() ? path.substr(name.size() + 1) : std::string_view();
    if (rest.empty())
        return gameObject.IsActiveInHierarchy() ? transform : nullptr;
    Transform* found = transform->Find(rest);
    if (!found)
        return nullptr;
    GameObject* foundObject = found->GetGameObjectPtr();
    return foundObject && foundObject->IsActiveInHierarchy() ? found : nullptr;
}

// Candidates in the order in which they became active (the lists take new entries at the front).
Transform* MatchInList(ActiveGameObjectNode& sentinel, std::string_view path, bool rootOnly)
{
    // Walks backward from the sentinel, which closes the ring and marks its end. Nodes without an
    // owner are skipped.
    for (ActiveGameObjectNode* node = sentinel.prev; node && node != &sentinel; node = node->prev)
        if (node->owner)
            if (Transform* found = MatchRootPath(*node->owner, path, rootOnly))
                return found;
    return nullptr;
}
}

Transform* Transform::Find(std::string_view path)
{
    // The scope counts this call before the test, so call 2000 still runs and call 2001 returns
    // null. Each further path segment nests one more call.
    FindDepthScope scope;
    if (g_FindDepth > kMaxFindDepth)
        return nullptr;
    if (path.empty())
        return this;

    size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    if (segment == "..")
    {
        Transform* parent = GetParent();
        // At a root ".." has no target, so the result is null whatever follows. Otherwise the
        // three characters of "../" are cut and the parent continues.
        if (slash == std::string_view::npos || !parent)
            return parent;
        return parent->Find(path.substr(3));
    }
    if (path[0] == '/')
        return FindGameObjectByPath(path);

    // When the rest of the path fails below one child, the search goes on with the next one of the
    // same name. With two children "A" of which the second has "B", "A/B" is still found. Inactive
    // children match too.
    for (uint32_t i = 0; i < m_Children.Size(); ++i)
    {
        Transform* child = m_Children[i].Get();
        if (!child)
            continue;
        if (std::string_view(child->GetName()) != segment)
            continue;
        if (slash == std::string_view::npos)
            return child;
        if (Transform* found = child->Find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

Transform* FindGameObjectByPath(std::string_view path)
{
    bool rootOnly = false;
    // A leading slash restricts the match to transforms without a parent. A path of just "/" has
    // no name left and gives null.
    if (!path.empty() && path[0] == '/')
    {
        path.remove_prefix(1);
        rootOnly = true;
    }
    if (path.empty())
        return nullptr;
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    if (!lists)
        return nullptr;
    // Tagged objects come before untagged ones, so among equal paths a tagged object wins even if
    // it became active later.
    if (Transform* found = MatchInList(lists->tagged, path, rootOnly))
        return found;
    return MatchInList(lists->untagged, path, rootOnly);
}

// ---------------------------------------------------------------------------
// Registration

IMPLEMENT_OBJECT_SERIALIZE(Transform)

void Transform::RegisterClass()
{
    RegisterClassRecordOf<Transform>("Transform", false);
}

void RegisterTransformClassCallbacks()
{
    // Transform needs just its class registration; RectTransform also passes a class initializer.
    RegisterClassCallbacks(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(RectTransform::kClassID, &RectTransform::RegisterClass, &RectTransform::InitializeClass,
                           nullptr, nullptr);
}
