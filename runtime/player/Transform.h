#pragma once
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/core/objects/Component.h"

#include <cstdint>

struct Vector2f
{
    float x, y;
};

struct Vector3f
{
    float x, y, z;
};

struct Quaternionf
{
    float x, y, z, w;
};

// Scale classification (one byte of bits).
enum ScaleKind : uint8_t
{
    kScaleNone = 0,
    kScaleUniform = 1,
    kScaleNonUniform = 2,
    kScaleMirrored = 4, // always with kScaleNonUniform
};

// Bits of a transform change.
enum TransformChangeMask : uint32_t
{
    kTransformChangedPosition = 0x1,
    kTransformChangedRotation = 0x2,
    kTransformChangedScale = 0x8,
};

// A game object's rotation, position and scale relative to its parent, and the
// parent and child links of the scene hierarchy.
class Transform : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = kClassTransform;

    Transform(MemoryLabel label, int mode);
    ~Transform() override;

    void Reset() override;
    int GetClassID() const override { return kClassID; }
    void SupportedMessagesDidChange(uint32_t mask) override;

    // Hierarchy.
    Transform* GetParent() { return m_Father.Get(); }
    LazyObjectRef<Transform>& GetParentRef() { return m_Father; }
    int GetChildrenCount() const { return static_cast<int>(m_Children.Size()); }
    // The child at that index (resolved).
    Transform* GetChild(int index) { return m_Children[static_cast<uint32_t>(index)].Get(); }
    DynamicArray<LazyObjectRef<Transform>>& GetChildrenInternal() { return m_Children; }
    // Position of the child in the child array; -1 when it is not there.
    int FindChildIndex(Transform* child);
    // Removes the child from the array; the others keep their order.
    void RemoveChild(Transform* child);
    // Re-parents keeping the local values; refused (false) when the new parent is this
    // transform or one of its descendants. The game object's activation follows its new parent.
    bool SetParent(Transform* newParent);

    // Local values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPositionRaw(const Vector3f& value) { m_LocalPosition = value; }
    void SetLocalRotationRaw(const Quaternionf& value) { m_LocalRotation = value; }
    void SetLocalScaleRaw(const Vector3f& value) { m_LocalScale = value; }
    // Classifies the local scale again after it changed.
    void UpdateScaleKind();
    uint8_t GetLocalScaleKind() const { return m_LocalScaleKind; }
    // Change bits recorded since the last notification.
    uint8_t GetPendingChanges() const { return m_PendingChanges; }
    void AddPendingChanges(uint8_t bits) { m_PendingChanges |= bits; }
    // 8 when some component of the game object answers "OnTransformChanged".
    uint8_t GetChangeMessageInterest() const { return m_ChangeMessageInterest; }
    void SetChangeMessageInterest(uint8_t value) { m_ChangeMessageInterest = value; }

    static void RegisterClass();

private:
    Quaternionf m_LocalRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f m_LocalPosition{0.0f, 0.0f, 0.0f};
    Vector3f m_LocalScale{0.0f, 0.0f, 0.0f};
    uint8_t m_PendingChanges = kTransformChangedPosition | kTransformChangedRotation | kTransformChangedScale;
    uint8_t m_LocalScaleKind = kScaleNone;
    uint8_t m_ChangeMessageInterest = 0;
    DynamicArray<LazyObjectRef<Transform>> m_Children{kMemDynamicArray};
    LazyObjectRef<Transform> m_Father;
};

// A transform positioned inside its parent's rectangle (canvas UI).
class RectTransform : public Transform
{
public:
    using Super = Transform;
    static constexpr int kClassID = kClassRectTransform;

    RectTransform(MemoryLabel label, int mode) : Transform(label, mode) {}
    int GetClassID() const override { return kClassID; }

    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    void SetAnchoredPosition(float x, float y) { m_AnchoredPosition = Vector2f{x, y}; }

    static void RegisterClass();

private:
    Vector2f m_AnchoredPosition{0.0f, 0.0f};
};

// Enters the class callbacks of Transform and RectTransform.
void RegisterTransformClassCallbacks();
