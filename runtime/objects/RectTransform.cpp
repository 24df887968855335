// RectTransform: the rectangle of a canvas element inside its parent's rectangle,
// derived from anchors, anchored position, size delta and pivot.
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>

namespace
{
// Both hooks are process-wide and null until set; each use tests for null, so passing null to a
// setter switches the hook off.
ReapplyDrivenPropertiesHook g_ReapplyHook = nullptr;
RectTransformSpriteQuery g_SpriteQuery = nullptr;

// The tolerance is relative, with a fixed floor of 0.00008 that governs up to a magnitude of 80.
// Around 1000 it grows to 0.001. A NaN on either side compares as unequal.
bool ApproximatelyEqual(float a, float b)
{
    float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 0.00008f);
    return std::fabs(a - b) < tolerance;
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    // The cast is unchecked; it relies on InitializeClass registering this handler for
    // RectTransform's own class id.
    static_cast<RectTransform*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.GetInt()));
}

void BroadcastDimensionsChange(Transform& transform)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
    {
        MessageData none;
        gameObject->BroadcastToComponents(kOnRectTransformDimensionsChange, none);
    }
}
}

bool RectTransformValuesEqual(const Vector2f& a, const Vector2f& b)
{
    return ApproximatelyEqual(a.x, b.x) && ApproximatelyEqual(a.y, b.y);
}

RectTransform* AsRectTransform(Transform* transform)
{
    // Matches the exact class id, so any other transform, or null, gives null.
    return transform && transform->GetClassID() == kClassRectTransform ? static_cast<RectTransform*>(transform)
                                                                        : nullptr;
}

void SetReapplyDrivenPropertiesHook(ReapplyDrivenPropertiesHook hook)
{
    g_ReapplyHook = hook;
}

void SetRectTransformSpriteQuery(RectTransformSpriteQuery query)
{
    g_SpriteQuery = query;
}

RectTransform::RectTransform(MemoryLabel label, int mode) : Transform(label, mode)
{
    // A rect transform always hears its own transform changes.
    SetChangeMessageInterest(kSupportsTransformChanged);
}

RectTransform::~RectTransform() = default;

void RectTransform::MessageInterestChanged(uint32_t)
{
    // Whatever mask comes in, the interest is set again, because OnTransformChanged depends on
    // hearing these messages.
    SetChangeMessageInterest(kSupportsTransformChanged);
}

void RectTransform::Reset()
{
    Super::Reset();
    // The fields are written directly, past the setters, so no rect is recomputed and no message
    // goes out from here.
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

void RectTransform::ResetWithContext()
{
    Super::ResetWithContext();
    GameObject* gameObject = GetGameObjectPtr();
    RectTransformSpriteInfo sprite;
    if (!gameObject || !g_SpriteQuery || !g_SpriteQuery(*gameObject, sprite))
        return;
    if (!sprite.hasSprite)
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    // The size's dimension message may reach a script that destroys this transform.
    ObjectDeletionDeferral deferral;
    SetSizeDelta(sprite.size);
    // Places the pivot on the sprite's own origin, as a fraction of its size: boundsMin (-2, -1)
    // with size (4, 4) gives pivot (0.5, 0.25). A zero size would divide by zero, so the pivot is
    // then kept.
    if (IsObjectAlive(this) && sprite.size.x != 0.0f && sprite.size.y != 0.0f)
        SetPivot(Vector2f(-sprite.boundsMin.x / sprite.size.x, -sprite.boundsMin.y / sprite.size.y));
}

void RectTransform::PostLoad(int mode)
{
    Super::PostLoad(mode);
    ObjectDeletionDeferral deferral;
    // This may send dimension messages whose handlers destroy the transform, hence the deferral
    // above and the liveness test below.
    UpdateIfDirty();
    if (IsObjectAlive(this))
        SendReapplyDrivenProperties();
}

void RectTransform::Deactivate(int mode)
{
    Super::Deactivate(mode);
    // The messages reach script components; the transform stays in memory until they return.
    ObjectDeletionDeferral deferral;
    if (mode == 2)
    {
        MessageData none;
        SendMessageToHierarchy(kOnRectTransformRemoved, none);
    }
    SendReapplyDrivenProperties();
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (g_ReapplyHook)
        g_ReapplyHook(*this);
}

Rectf RectTransform::GetRect()
{
    const Rectf& r = m_CachedRect;
    // An all-zero rect counts as not yet computed. A rect that really is all zero is therefore
    // recomputed on each call. UpdateRect is used directly, so a read sends no dimension messages.
    if (r.x == 0.0f && r.y == 0.0f && r.width == 0.0f && r.height == 0.0f)
        UpdateRect();
    return m_CachedRect;
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    // A value within tolerance is dropped and the stored one stays: with 0.5 stored, 0.50005
    // changes nothing. The other setters do the same.
    if (RectTransformValuesEqual(value, m_AnchorMin))
        return;
    m_AnchorMin = value;
    UpdateIfDirty();
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    if (RectTransformValuesEqual(value, m_AnchorMax))
        return;
    m_AnchorMax = value;
    UpdateIfDirty();
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    if (RectTransformValuesEqual(value, m_AnchoredPosition))
        return;
    m_AnchoredPosition = value;
    UpdateIfDirty();
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    if (RectTransformValuesEqual(value, m_SizeDelta))
        return;
    m_SizeDelta = value;
    UpdateIfDirty();
}

void RectTransform::SetPivot(const Vector2f& value)
{
    if (RectTransformValuesEqual(value, m_Pivot))
        return;
    m_Pivot = value;
    UpdateIfDirty();
}

// Gives the rect's minimum corner (cx, cy) and size in the space of the parent's rect. With parent
// x -100 and width 200, anchors 0 to 1, size delta -20, pivot 0.5 and anchored position 0, w is
// 180 and cx is -90.
void RectTransform::ParentSpaceRect(float& cx, float& cy, float& w, float& h)
{
    // Without a parent that is a RectTransform the parent rect is empty at the origin, so the
    // anchors have no effect and the size is the size delta alone.
    Rectf parent(0.0f, 0.0f, 0.0f, 0.0f);
    if (RectTransform* parentRect = AsRectTransform(GetParent()))
        parent = parentRect->GetRect();
    float minX = parent.x + parent.width * m_AnchorMin.x;
    float maxX = parent.x + parent.width * m_AnchorMax.x;
    float minY = parent.y + parent.height * m_AnchorMin.y;
    float maxY = parent.y + parent.height * m_AnchorMax.y;
    w = (maxX - minX) + m_SizeDelta.x;
    h = (maxY - minY) + m_SizeDelta.y;
    cx = minX + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x;
    cy = minY + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y;
}

int RectTransform::UpdateRect()
{
    float cx, cy, w, h;
    ParentSpaceRect(cx, cy, w, h);
    // The pivot point becomes the local position. The size delta cancels out of it: px equals minX
    // plus the anchor span times the pivot plus the anchored position, so resizing leaves the
    // pivot in place.
    float px = cx + w * m_Pivot.x;
    float py = cy + h * m_Pivot.y;

    int result = 0;
    const Vector3f& local = GetLocalPosition();
    if (px != local.x || py != local.y)
    {
        SetLocalPositionRaw(Vector3f(px, py, local.z));
        // The second flag marks this as the transform's own move; without it OnTransformChanged
        // would take it for an outside move and rewrite the anchored position.
        NotifyChanged(kTransformChangedPosition | kTransformChangedPostLoad);
        result |= kRectPositionMoved;
    }
    // The rect is stored relative to the pivot, so a pure move leaves it unchanged. A corner at
    // -90 with the pivot at 0 gives x -90.
    Rectf rect(cx - px, cy - py, w, h);
    if (!(rect == m_CachedRect))
    {
        m_CachedRect = rect;
        result |= kRectChanged;
    }
    return result;
}

void RectTransform::UpdateIfDirty()
{
    // Child rects depend on this rect and not on its position, so a move alone needs no walk.
    // Children are updated and told before this transform is.
    if ((UpdateRect() & kRectChanged) == 0)
        return;
    ObjectDeletionDeferral deferral;
    UpdateChildRects(*this);
    if (IsObjectAlive(this))
        BroadcastDimensionsChange(*this);
}

void RectTransform::UpdateChildRects(Transform& transform)
{
    // The count is read once: a handler that adds children does not extend the walk.
    int count = transform.GetChildrenCount();
    // The current count is tested too, since a handler may remove children during the walk.
    for (int i = 0; i < count && i < transform.GetChildrenCount(); ++i)
    {
        RectTransform* child = AsRectTransform(transform.GetChild(i));
        if (!child || !IsObjectAlive(child))
            continue;
        // An unchanged child rect ends the descent here, as nothing below it can differ because of
        // this change.
        if ((child->UpdateRect() & kRectChanged) == 0)
            continue;
        UpdateChildRects(*child);
        if (IsObjectAlive(child))
            BroadcastDimensionsChange(*child);
    }
}

void RectTransform::OnTransformChanged(uint32_t mask)
{
    if (mask & kTransformChangedParent)
    {
        UpdateIfDirty();
        return;
    }
    // Moved by something else: neither by the rect transform itself (0x40) nor with 0x80.
    if ((mask & (kTransformChangedPosition | kTransformChangedPostLoad | kTransformChangedSiblingOrder)) !=
        kTransformChangedPosition)
        return;
    float cx, cy, w, h;
    ParentSpaceRect(cx, cy, w, h);
    const Vector3f& local = GetLocalPosition();
    // Inverts UpdateRect: the anchored position shifts by the gap between the actual and the
    // computed pivot point. If both were 10 and local x is set to 25, it becomes 25 + 10 - 10 =
    // 25, which reproduces the new position.
    SetAnchoredPosition(Vector2f(local.x + m_AnchoredPosition.x - (cx + w * m_Pivot.x),
                                 local.y + m_AnchoredPosition.y - (cy + h * m_Pivot.y)));
}

void RectTransform::CaptureWorldRect(Vector3f& worldPosition, Rectf& rect)
{
    worldPosition = GetPosition();
    rect = GetRect();
}

void RectTransform::RestoreWorldRect(const Vector3f& worldPosition, const Rectf& rect)
{
    // Brings the cached rect up to date under the current parent before comparing. If a captured
    // width of 180 is now 280 because the parent grew, a size delta of -20 becomes -120 and the
    // width is 180 again.
    UpdateRect();
    m_SizeDelta.x += rect.width - m_CachedRect.width;
    m_SizeDelta.y += rect.height - m_CachedRect.height;
    UpdateRect();

    Vector3f current = GetPosition();
    Vector3f d(worldPosition.x - current.x, worldPosition.y - current.y, worldPosition.z - current.z);
    Transform* parent = GetParent();
    Matrix4x4f m = parent ? parent->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    // Only the matrix's 3x3 part is applied, because d is a displacement and must not pick up the
    // translation. The z result is dropped: the anchored position has two components.
    m_AnchoredPosition.x += m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
    m_AnchoredPosition.y += m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
    UpdateIfDirty();
}

IMPLEMENT_OBJECT_SERIALIZE(RectTransform)

void RectTransform::RegisterClass()
{
    RegisterClassRecordOf<RectTransform>("RectTransform", false);
    RegisterRenamedField("RectTransform", "m_Position", "m_AnchoredPosition");
}

void RectTransform::InitializeClass()
{
    // The int parameter type matches the handler, which reads the change mask with GetInt.
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
}
