/*
 * Keeps both ends of the scene hierarchy in step: a transform's father reference and that father's
 * child array. SetParent is the path that changes the two together, while RemoveChild edits the
 * array alone. Scale changes are summed up in a kind byte, which is current only after
 * UpdateScaleKind has run.
 */
#include "runtime/player/Transform.h"

#include "runtime/core/objects/ClassRegistration.h"
#include "runtime/core/objects/GameObject.h"

#include <cmath>

Transform::Transform(MemoryLabel label, int mode) : Component(label, mode)
{
}

Transform::~Transform() = default;

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf{0.0f, 0.0f, 0.0f, 1.0f};
    m_LocalPosition = Vector3f{0.0f, 0.0f, 0.0f};
    m_LocalScale = Vector3f{1.0f, 1.0f, 1.0f};
    // Must follow the scale assignment, since the kind is computed from the stored scale.
    UpdateScaleKind();
    m_PendingChanges |= kTransformChangedPosition | kTransformChangedRotation | kTransformChangedScale;
}

void Transform::SupportedMessagesDidChange(uint32_t mask)
{
    m_ChangeMessageInterest = static_cast<uint8_t>(mask & kSupportsTransformChanged);
}

int Transform::FindChildIndex(Transform* child)
{
    // Compares resolved pointers, so a null child would match an entry that resolves to null.
    for (uint32_t i = 0; i < m_Children.Size(); ++i)
        if (m_Children[i].Get() == child)
            return static_cast<int>(i);
    return -1;
}

// Leaves the child's own father reference as it was; SetParent overwrites it next.
void Transform::RemoveChild(Transform* child)
{
    int index = FindChildIndex(child);
    if (index >= 0)
        m_Children.Erase(m_Children.begin() + index);
}

bool Transform::SetParent(Transform* newParent)
{
    // Walks up from the new parent before any link changes, so a refusal leaves the hierarchy
    // intact. A null parent skips the walk and makes this a root.
    for (Transform* ancestor = newParent; ancestor; ancestor = ancestor->GetParent())
        if (ancestor == this)
            return false;
    // Setting the same parent again moves this transform to the end of the child array.
    if (Transform* oldParent = GetParent())
        oldParent->RemoveChild(this);
    m_Father.Set(newParent);
    if (newParent)
        newParent->m_Children.PushBack(LazyObjectRef<Transform>(this));
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->RefreshActivation();
    return true;
}

void Transform::UpdateScaleKind()
{
    constexpr float kEpsilon = 0.0001f;
    float x = m_LocalScale.x, y = m_LocalScale.y, z = m_LocalScale.z;
    // A uniform negative scale counts as non-uniform and mirrored: (-2, -2, -2) gives 2 | 4 = 6.
    // Otherwise the product's sign decides, so (-1, -1, 1) is not mirrored.
    if (std::fabs(x - y) < kEpsilon && std::fabs(y - z) < kEpsilon)
    {
        if (std::fabs(x - 1.0f) < kEpsilon)
            m_LocalScaleKind = kScaleNone;
        else
            m_LocalScaleKind = x < 0.0f ? (kScaleNonUniform | kScaleMirrored) : kScaleUniform;
    }
    else
        m_LocalScaleKind = x * y * z < 0.0f ? (kScaleNonUniform | kScaleMirrored) : kScaleNonUniform;
}

void Transform::RegisterClass()
{
    RegisterClassRecordOf<Transform>("Transform", false);
}

void RectTransform::RegisterClass()
{
    RegisterClassRecordOf<RectTransform>("RectTransform", false);
}

void RegisterTransformClassCallbacks()
{
    RegisterClassCallbacks(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(RectTransform::kClassID, &RectTransform::RegisterClass, nullptr, nullptr, nullptr);
}
