#pragma once
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/Component.h"

#include <cstdint>
#include <string_view>

struct ComponentMessage;

// Scale classification (one byte of bits).
enum ScaleKind : uint8_t
{
    kScaleNone = 0,
    kScaleUniform = 1,
    kScaleNonUniform = 2,
    kScaleMirrored = 4, // always with kScaleNonUniform
};

// Bits of a transform change: the integer of the "OnTransformChanged" message.
enum TransformChangeMask : uint32_t
{
    kTransformChangedPosition = 0x1,
    kTransformChangedRotation = 0x2,
    kTransformChangedScale = 0x8,
    kTransformChangedAnimation = 0x10,     // passed through for animation callers
    kTransformChangedParent = 0x20,
    kTransformChangedPostLoad = 0x40,      // also rect-transform layout updates
    kTransformChangedSiblingOrder = 0x80,
    kTransformChangedFromAncestor = 0x100, // the change came from an ancestor only

    kTransformChangedTRS = kTransformChangedPosition | kTransformChangedRotation | kTransformChangedScale,
};

// A game object's rotation, position and scale relative to its parent, and the
// parent and child links of the scene hierarchy. Only local values are stored;
// world values are derived on demand, and only the local-to-world matrix is
// cached. Main thread only.
class Transform : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = kClassTransform;

    Transform(MemoryLabel label, int mode);
    ~Transform() override;

    void PostLoad(int mode) override;
    // After loading: the component check, then RepairHierarchy.
    void CheckConsistency() override;
    void Reset() override;
    int GetClassID() const override { return kClassID; }
    // The transform's interest in "OnTransformChanged": 8 when a component of its game object handles it.
    uint32_t GetMessageInterest() override;
    void MessageInterestChanged(uint32_t mask) override;

    // --- Hierarchy -------------------------------------------------------------

    Transform* GetParent() { return m_Father.Get(); }
    LazyObjectRef<Transform>& GetParentRef() { return m_Father; }
    int GetChildrenCount() const { return static_cast<int>(m_Children.Size()); }
    // The child at that index (resolved).
    Transform* GetChild(int index) { return m_Children[static_cast<uint32_t>(index)].Get(); }
    DynamicArray<LazyObjectRef<Transform>>& GetChildrenInternal() { return m_Children; }
    // The slot of the child in the child array (references resolved on the way), or the end.
    LazyObjectRef<Transform>* FindChildSlot(Transform* child);
    // Position of the child in the child array; -1 when it is not there.
    int FindChildIndex(Transform* child);
    // Removes one entry equal to the child; no messages, the child's parent link untouched.
    void RemoveChildSilently(Transform* child);
    void RemoveChild(Transform* child) { RemoveChildSilently(child); }

    // Re-parents (null for a root) as the last child of the new parent. keepWorld keeps
    // the world position, rotation and scale; otherwise the local values stay. Refused
    // (false, nothing changed) while either game object is being destroyed, while the
    // old or new parent's game object is being activated (logged), or when the new
    // parent is this transform or one of its descendants.
    bool SetParent(Transform* newParent, bool keepWorld = false);
    // Leaves the parent's child list without clearing the parent link; mode 1 sends the messages.
    void RemoveFromParent(int mode);
    void SetAsFirstSibling();
    Transform& GetRoot();
    // True when `other` is this transform or one of its ancestors.
    bool IsChildOf(Transform& other);
    int GetHierarchyDepth();

    // Load repair of the hierarchy links: non-finite local values become 0 and the
    // rotation is normalised; a transform that is its own ancestor leaves its parent;
    // the transform is listed in its parent's children; children that cannot be
    // loaded, have another parent or are listed twice are removed. Run on every
    // loaded transform before anything walks the hierarchy.
    void RepairHierarchy();
    // Leaves the parent (child list and parent link) when the parent chain leads back
    // to this transform; logs it. True when it did.
    bool BreakParentCycle();

    // --- Change notification ---------------------------------------------------

    // Announces a change of this transform to it and its descendants (see TransformChangeMask).
    void NotifyChanged(uint32_t mask);
    // Invalidates the cached matrix and sets the changed flag of this transform and its descendants.
    void MarkHierarchyChanged();
    void SendBeforeParentChange();
    // The message to this transform's game object, then depth first to every descendant's.
    void SendMessageToHierarchy(const ComponentMessage& message, MessageData& data);
    bool GetHasChanged() const { return m_HasChanged != 0; }
    void SetHasChanged(bool value) { m_HasChanged = value ? 1 : 0; }

    // Setters for animation playback: they record pending bits but neither notify nor
    // invalidate; FlushDeferredChanges announces them once per hierarchy.
    void SetLocalPositionDeferred(const Vector3f& position);
    void SetLocalRotationDeferred(const Quaternionf& rotation);
    void SetLocalScaleDeferred(const Vector3f& scale);
    void FlushDeferredChanges();

    // --- Local values ----------------------------------------------------------

    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    // Stored normalised (identity for a degenerate rotation).
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Degrees; read back wrapped into about 0..360.
    Vector3f GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3f& degrees);
    // Raw stores: no notification, no normalisation.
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

    // --- World values ----------------------------------------------------------

    Vector3f GetPosition();
    // Not normalised.
    Quaternionf GetRotation();
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation);
    // As GetPositionAndRotation, plus the chain's scale kind.
    ScaleKind GetPositionRotationAndScaleKind(Vector3f& position, Quaternionf& rotation);
    Matrix3x3f GetWorldRotationAndScale();
    Matrix3x3f GetWorldScaleAndShear();
    // The approximate world scale (shear under rotated non-uniform parents is dropped).
    Vector3f GetLossyScale();

    Vector3f TransformPoint(const Vector3f& point);
    // TransformPoint(point) and GetRotation() in one walk up the parents (the same values).
    void TransformPointAndRotation(const Vector3f& point, Vector3f& position, Quaternionf& rotation);
    Vector3f InverseTransformPoint(const Vector3f& point);
    Vector3f TransformDirection(const Vector3f& direction);
    Vector3f InverseTransformDirection(const Vector3f& direction);

    void SetPosition(const Vector3f& position);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationUnnormalized(const Quaternionf& rotation);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    // Moves the transform so that its local point lands on the world target.
    void MoveLocalPointTo(const Vector3f& localPoint, const Vector3f& target);
    Vector3f ComputeMoveLocalPointTo(const Vector3f& localPoint, const Vector3f& target);
    // Sets the local scale so that the world rotation-and-scale approaches the matrix; no notification.
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);
    // Rotates about a world axis by an angle in radians; nothing for a (nearly) zero axis.
    void RotateAroundWorldAxis(const Vector3f& axis, float angle);

    // --- Matrices --------------------------------------------------------------

    // The local matrix (TR when the local scale is classified as none); returns its kind.
    ScaleKind ComputeLocalMatrix(Matrix4x4f& out) const;
    // The cached local-to-world matrix; fills the invalid part of the chain on the way.
    ScaleKind GetLocalToWorldMatrix(Matrix4x4f& out) { return ComputeLocalToWorld(out); }
    ScaleKind ComputeLocalToWorld(Matrix4x4f& out);
    // Caches this transform only; returns the chain's kinds ORed (mirroring not folded).
    uint8_t ComputeLocalToWorldIterative(Matrix4x4f& out);
    Matrix4x4f GetWorldToLocalMatrix();
    Matrix4x4f GetLocalToWorldMatrixNoScale();
    Matrix4x4f GetWorldToLocalMatrixNoScale();
    ScaleKind GetWorldScaleMatrix(Matrix4x4f& out);
    // The uncached form for renderers: a scale matrix only for non-uniform chains,
    // a uniform factor otherwise.
    ScaleKind GetLocalToWorldSplitScale(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix, float& uniformScale);
    bool IsCacheValid() const { return m_CacheValid != 0; }
    uint8_t GetCachedScaleKind() const { return m_CachedScaleKind; }

    // --- Lookup ----------------------------------------------------------------

    // Follows a path of child names separated by '/' ('..' for the parent, a leading
    // '/' searches from the scene roots); null when nothing matches.
    Transform* Find(std::string_view path);

    // --- Serialization ---------------------------------------------------------

    // Meta flags of the serialized fields; the three math nodes also carry the vector-type mark.
    static constexpr uint32_t kMetaLocalValues = 0x800 | 0x200000;
    static constexpr uint32_t kMetaChildren = 0x10041;
    static constexpr uint32_t kMetaFather = 0x10001;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    // The serialized fields in stream order, after the component part.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_LocalRotation, "m_LocalRotation", kMetaLocalValues);
        transfer.Transfer(m_LocalPosition, "m_LocalPosition", kMetaLocalValues);
        transfer.Transfer(m_LocalScale, "m_LocalScale", kMetaLocalValues);
        if constexpr (TransferFunction::IsReading())
            UpdateScaleKind();
        if ((transfer.GetFlags() & kTransferCopyThroughMemory) == 0)
        {
            transfer.Transfer(m_Children, "m_Children", kMetaChildren);
            transfer.Transfer(m_Father, "m_Father", kMetaFather);
        }
    }

    static void RegisterClass();

private:
    Vector3f InverseTransformPointRecursive(const Vector3f& point);
    Matrix3x3f WorldRotationAndScaleRecursive();

    Quaternionf m_LocalRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f m_LocalPosition{0.0f, 0.0f, 0.0f};
    Vector3f m_LocalScale{0.0f, 0.0f, 0.0f};
    Matrix4x4f m_CachedLocalToWorld{};
    uint8_t m_CachedScaleKind = kScaleNone;
    uint8_t m_CacheValid = 0;
    uint8_t m_HasChanged = 0;
    uint8_t m_PendingChanges = kTransformChangedTRS;
    uint8_t m_LocalScaleKind = kScaleNone;
    uint8_t m_ChangeMessageInterest = 0;
    DynamicArray<LazyObjectRef<Transform>> m_Children{kMemDynamicArray};
    LazyObjectRef<Transform> m_Father;
};

// The classification of a chain: with the mirrored bit set, the mirroring becomes the
// parity of mirrored scales from the transform up to the root; a non-uniform chain is
// not uniform.
uint8_t CombineScaleKinds(uint8_t kinds, Transform* transform);

// Finds an active game object's transform by path from the scene roots (a leading '/'
// requires a root); the transform found must be active in the hierarchy.
Transform* FindGameObjectByPath(std::string_view path);

// A transform that places its game object as a rectangle inside its parent's
// rectangle (canvas UI). Anchors, anchored position, size delta and pivot are the
// stored truth; the rectangle (relative to the pivot) and the local x and y are
// derived from them and the parent's rectangle whenever one of them changes.
class RectTransform : public Transform
{
public:
    using Super = Transform;
    static constexpr int kClassID = kClassRectTransform;

    // Bits of UpdateRect's result.
    enum : int
    {
        kRectPositionMoved = 1,
        kRectChanged = 2,
    };

    RectTransform(MemoryLabel label, int mode);
    ~RectTransform() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void Reset() override;
    // After Reset when added from code: sized after the game object's sprite renderer.
    void ResetWithContext() override;
    void MessageInterestChanged(uint32_t mask) override;
    // Mode 2 (destroyed) tells the hierarchy "OnRectTransformRemoved"; every mode
    // reapplies driven properties.
    void Deactivate(int mode) override;

    // The cached rectangle; derived first while it is all zeros.
    Rectf GetRect();
    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    // Each ignores a value approximately equal to the stored one, else stores it and
    // derives the rectangle again (RectTransformValuesEqual).
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);
    // A raw store for component merging: nothing derived, nothing sent.
    void SetAnchoredPositionRaw(float x, float y) { m_AnchoredPosition = Vector2f{x, y}; }

    // Derives the rectangle and the local position; kRectPositionMoved and kRectChanged.
    int UpdateRect();
    // UpdateRect; when the rectangle changed, the rect transforms below, then
    // "OnRectTransformDimensionsChange" to this game object.
    void UpdateIfDirty();
    // Derives the rect-transform children of a transform, deepest changed first.
    static void UpdateChildRects(Transform& transform);
    // Around a change of parent that keeps the world placement (Transform::SetParent).
    void CaptureWorldRect(Vector3f& worldPosition, Rectf& rect);
    void RestoreWorldRect(const Vector3f& worldPosition, const Rectf& rect);
    // Raises the script side's reapplyDrivenProperties through the installed hook.
    void SendReapplyDrivenProperties();
    // The transform-change handler (mask of TransformChangeMask bits).
    void OnTransformChanged(uint32_t mask);

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AnchorMin, "m_AnchorMin");
        transfer.Transfer(m_AnchorMax, "m_AnchorMax");
        transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
        transfer.Transfer(m_SizeDelta, "m_SizeDelta");
        transfer.Transfer(m_Pivot, "m_Pivot");
    }

    static void RegisterClass();
    static void InitializeClass();

private:
    // The rectangle in the parent's space before the pivot offset: corner and size.
    void ParentSpaceRect(float& cx, float& cy, float& w, float& h);

    Rectf m_CachedRect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f m_AnchorMin{0.5f, 0.5f};
    Vector2f m_AnchorMax{0.5f, 0.5f};
    Vector2f m_AnchoredPosition{0.0f, 0.0f};
    Vector2f m_SizeDelta{100.0f, 100.0f};
    Vector2f m_Pivot{0.5f, 0.5f};
};

// The setters' tolerance: |a - b| < max(0.000001 * max(|a|, |b|), 0.00008) in each
// component (NaN is never equal, so it is always stored).
bool RectTransformValuesEqual(const Vector2f& a, const Vector2f& b);
// The rect transform of a transform, or null when it is a plain Transform.
RectTransform* AsRectTransform(Transform* transform);

// Hooks of the layers above: the scripting bridge raises the script-side driven
// properties callback; the renderers answer what a sprite renderer on the game
// object shows. Installed at start-up; null hooks do nothing.
struct RectTransformSpriteInfo
{
    bool hasSprite = false;
    Vector2f size{0.0f, 0.0f};      // the sprite rectangle in units (pixels / pixels-to-units)
    Vector2f boundsMin{0.0f, 0.0f}; // the lower corner of the sprite's local bounds
};
using ReapplyDrivenPropertiesHook = void (*)(RectTransform& rectTransform);
// True when the game object has a sprite renderer (exact class); `info` says what it shows.
using RectTransformSpriteQuery = bool (*)(GameObject& gameObject, RectTransformSpriteInfo& info);
void SetReapplyDrivenPropertiesHook(ReapplyDrivenPropertiesHook hook);
void SetRectTransformSpriteQuery(RectTransformSpriteQuery query);

// Enters the class callbacks of Transform and RectTransform.
void RegisterTransformClassCallbacks();
