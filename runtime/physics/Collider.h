#pragma once
// Colliders: the component base of every 3D collider, which owns one kit shape on the
// actor of the nearest rigid body up the hierarchy or on a static actor of its own, with
// its material, trigger and enabled flags and its layer as the shape's group; and the
// primitive colliders (box, sphere, capsule, downward ray). A collider has a shape only
// while it is enabled and its game object is active in the hierarchy.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Component.h"
#include "runtime/physics/PhysicMaterial.h"
#include "runtime/physics/kit/PhysicsKit.h"
#include "runtime/render/Mesh.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>

class Collider;
class Rigidbody;
class Transform;

// One hit of a ray query, laid out as the script RaycastHit (the collider pointer is
// replaced by its script wrapper before the record reaches scripts).
struct RaycastHitRecord
{
    Vector3f point;
    Vector3f normal;
    int32_t faceID;
    float distance;
    Vector2f uv;
    Collider* collider;
};
static_assert(sizeof(RaycastHitRecord) == 40 + sizeof(void*), "the hit record ends in one pointer");

// The kit actor group of a game object's bodies and static colliders, from its
// message-interest mask: 2 (enter, exit and stay) when a script handles
// "OnCollisionStay", 1 (enter and exit) for "OnCollisionEnter" or "OnCollisionExit",
// else 0 (no collision messages).
inline int ContactReportClassOf(uint32_t messageInterest)
{
    if (messageInterest & 0x1u)
        return 2;
    return (messageInterest & 0x2u) ? 1 : 0;
}

class Collider : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 56;
    // "OnTransformChanged" bit of a collider's own setter.
    static constexpr uint32_t kForcedChange = 0x80000000u;

    Collider(MemoryLabel label, int mode);
    ~Collider() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void Deactivate(int mode) override;
    // A static actor's contact report class follows the game object's message interest.
    void MessageInterestChanged(uint32_t mask) override;

    bool GetEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled);
    bool GetIsTrigger() const { return m_IsTrigger; }
    virtual void SetIsTrigger(bool trigger);
    virtual bool SupportsMaterial() const { return true; }
    const PPtr<PhysicMaterial>& GetMaterial() const { return m_Material; }
    void SetMaterial(const PPtr<PhysicMaterial>& material);
    // The kit index of the material, 0 without one.
    int GetMaterialIndex() const;

    // The shape brought up to date with any transform change kept back from it.
    kit::Shape* GetShape() const
    {
        if (m_ChangesDeferred)
            const_cast<Collider*>(this)->ApplyDeferredChanges();
        return m_Shape;
    }
    bool HasShape() const { return GetShape() != nullptr; }
    // Whether transform changes wait to be told to the shape (until the scene or the
    // shape is read).
    bool HasDeferredChanges() const { return m_ChangesDeferred; }
    // The rigid body whose actor holds the shape, or null.
    Rigidbody* GetRigidbody() const;
    // World bounds of the shape; without one the transform's position with zero extents.
    virtual AABB GetBounds();
    // The ray (unit direction) against the shape within maxDistance (+infinity allowed).
    bool Raycast(const Ray& ray, float maxDistance, RaycastHitRecord& hit) const;

    // The shape made again when the collider should have one and has none.
    void EnsureShape();
    // The shape made on another actor than the ignored body's (the body rebuilding).
    void CreateIgnoring(Rigidbody* ignoredBody);
    // With a shape: the shape released and made again (no body ignored).
    virtual void Recreate();
    // Releases the shape (and a static actor with it), then the shape's collision skeleton.
    virtual void Cleanup();
    // The collision skeleton of the shape at a scale of its world dimensions (the kit's,
    // in the shape's frame), or null: the base and shapes without one give none.
    virtual kit::CCDSkeleton* CreateCCDSkeleton(float scale);
    // On a body whose collision detection is continuous (mode not 0): the shape's skeleton
    // made again for its current dimensions, the old one released.
    void UpdateCCDSkeleton();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if (SupportsMaterial())
            transfer.Transfer(m_Material, "m_Material", 0x800);
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", 0x800);
        transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
        transfer.Align();
    }

    static void RegisterClass();
    // The collider messages: layers, re-creation and transform changes.
    static void InitializeClass();
    // The transform (or one above it) moved, turned, scaled or changed parent.
    virtual void TransformChanged(uint32_t mask);
    // The transform changes kept back from the shape (see DeferTransformChange), told now.
    void ApplyDeferredChanges();
    // The first active rigid body on the object or up the hierarchy, other than ignored.
    Rigidbody* FindNewAttachedRigidbody(Rigidbody* ignoredBody) const;
    Transform* GetTransformPtr() const;

protected:
    // Fills a shape description of the subclass's type and calls CreateShape.
    virtual void Create(Rigidbody*) {}
    // Whether a new static actor's shape stands where UpdateShapePose would put it as it is
    // made (at GetWorldPose(), the pose the actor is made at), so that it need not be
    // placed again.
    virtual bool MadeAtWorldPose() const { return false; }
    // A static shape's transform changes are kept back until the physics scene or the
    // shape is read: the masks gather, and ApplyTransformChange is called once with them.
    void DeferTransformChange(uint32_t mask);
    virtual void ApplyTransformChange(uint32_t) {}
    // The masks kept back, no longer waiting (0 without any).
    uint32_t TakeDeferredChanges();
    virtual void ScaleChanged() {}
    // A transform change told to a shape whose dimensions follow the scale alone: the
    // shape kept in step with the values' validity, a change of parent seen to, then the
    // pose set (on the body's actor, whose mass is worked out again where the change asks
    // for it, or on a static actor) and the dimensions on a change of scale.
    void FollowTransformChange(uint32_t mask);
    // The shape's pose on a static actor.
    virtual void UpdateShapePose();
    // The pose of the shape in the body's frame; false (and the message) when not finite.
    virtual bool GetRelativePose(kit::Pose& pose);
    // The shape's world pose.
    virtual kit::Pose GetWorldPose();
    // Trigger flags, group, material and user data, then the shape on the body's actor or
    // on a static actor of its own.
    void CreateShape(kit::ShapeDesc& desc, bool applyMaterial, Rigidbody* ignoredBody);
    void UpdateAttachedMass();
    bool ActiveAndEnabled() const;
    // Whether the shape's pose and dimensions from the current values are finite.
    virtual bool InputsValid();
    // Keeps the shape in step with the values' validity: a shape whose values stopped
    // being finite is released (with the message), one refused for them is made again
    // once they are; true when a shape is there to update.
    bool FollowValidity();
    // The same with the validity already worked out from the values (InputsValid's answer).
    bool FollowValidity(bool valid);
    // Whether there is a shape for FollowValidity to keep in step (one made, or one refused
    // that an active collider would make again); without one the values' validity is not
    // needed.
    bool HasShapeToFollow() const { return m_Shape || (m_ShapeRefused && ActiveAndEnabled()); }

    PPtr<PhysicMaterial> m_Material;
    kit::Shape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    bool m_ShapeRefused = false;

private:
    void ForgetDeferredChanges();

    size_t m_LiveSlot = 0;
    // Whether changes are kept back, their gathered masks and the collider's place in the
    // list of those waiting.
    bool m_ChangesDeferred = false;
    uint32_t m_DeferredChanges = 0;
    size_t m_DeferredSlot = 0;
};

// Tells every static shape the transform changes kept back from it (the physics scene's
// read hook).
void ApplyDeferredColliderChanges(kit::Scene& scene);

class BoxCollider : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 65;

    BoxCollider(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void ResetWithContext() override;
    void PostLoad(int mode) override;
    void TransformChanged(uint32_t mask) override;

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center);
    void SetSize(const Vector3f& size);
    // Half extents in world units: |lossy scale x size / 2| per axis.
    Vector3f GetWorldExtents() const;

    static constexpr uint32_t kMetaVector = 0x200000;
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Align();
        transfer.Transfer(m_Size, "m_Size", 0x800 | kMetaVector);
        transfer.Transfer(m_Center, "m_Center", kMetaVector);
    }

    kit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    static void RegisterClass();

protected:
    void Create(Rigidbody* ignoredBody) override;
    bool InputsValid() override;
    void ScaleChanged() override;
    kit::Pose GetWorldPose() override;
    void Cleanup() override;
    bool MadeAtWorldPose() const override { return true; }
    void ApplyTransformChange(uint32_t mask) override;

private:
    // True when the shape already stands for this size and centre: the values it was last
    // given (it has followed every transform change since), no transform change waits to
    // be told (to the transform or to the shape), and no body's mass depends on it.
    bool ShapeFollows(const Vector3f& size, const Vector3f& center) const;

    Vector3f m_Center{0.0f, 0.0f, 0.0f};
    Vector3f m_Size{0.0f, 0.0f, 0.0f};
    // The size and centre the shape was last given; m_Applied while both are (false
    // without a shape, with one on a body, and after values that were not valid).
    Vector3f m_AppliedCenter{0.0f, 0.0f, 0.0f};
    Vector3f m_AppliedSize{0.0f, 0.0f, 0.0f};
    // The world extents the shape was last given: a transform change that leaves them
    // alone (no scale change told) must find them the same to keep m_Applied.
    Vector3f m_AppliedExtents{0.0f, 0.0f, 0.0f};
    bool m_Applied = false;
};

class SphereCollider : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 135;
    static constexpr uint32_t kMetaVector = 0x200000;

    SphereCollider(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void ResetWithContext() override;
    void PostLoad(int mode) override;
    void TransformChanged(uint32_t mask) override;
    AABB GetBounds() override;

    float GetRadius() const { return m_Radius; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    void SetCenter(const Vector3f& center);
    // max(1e-5, |radius x the largest |scale| component|).
    float GetWorldRadius() const;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Align();
        transfer.Transfer(m_Radius, "m_Radius", 0x800);
        transfer.Transfer(m_Center, "m_Center", kMetaVector);
    }

    kit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    static void RegisterClass();

protected:
    void Create(Rigidbody* ignoredBody) override;
    bool InputsValid() override;
    void ScaleChanged() override;
    kit::Pose GetWorldPose() override;
    bool MadeAtWorldPose() const override { return true; }

private:
    float m_Radius = 0.0f;
    Vector3f m_Center{0.0f, 0.0f, 0.0f};
};

class CapsuleCollider : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 136;
    static constexpr uint32_t kMetaVector = 0x200000;

    CapsuleCollider(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void ResetWithContext() override;
    void PostLoad(int mode) override;
    void TransformChanged(uint32_t mask) override;
    AABB GetBounds() override;

    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    int GetDirection() const { return m_Direction; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int direction) { m_Direction = direction; }
    void SetCenter(const Vector3f& center);
    // The kit's radius and cylinder height (each at least 1e-5).
    void GetWorldDimensions(float& radius, float& height) const;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(1);
        transfer.Align();
        transfer.Transfer(m_Radius, "m_Radius", 0x800);
        transfer.Transfer(m_Height, "m_Height", 0x800);
        transfer.Transfer(m_Direction, "m_Direction");
        transfer.Transfer(m_Center, "m_Center", kMetaVector);
    }

    kit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    static void RegisterClass();

protected:
    void Create(Rigidbody* ignoredBody) override;
    bool InputsValid() override;
    void ScaleChanged() override;
    kit::Pose GetWorldPose() override;
    void UpdateShapePose() override;

private:
    float m_Radius = 0.0f;
    float m_Height = 0.0f;
    int m_Direction = 0;
    Vector3f m_Center{0.0f, 0.0f, 0.0f};
};

// A downward ray of a length from the centre, as a thin swept capsule.
class RaycastCollider : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 140;
    static constexpr uint32_t kMetaVector = 0x200000;

    RaycastCollider(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void ResetWithContext() override;
    void PostLoad(int mode) override;
    void TransformChanged(uint32_t mask) override;

    float GetLength() const { return m_Length; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetLength(float length);
    void SetCenter(const Vector3f& center);
    float GetWorldLength() const;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(1);
        transfer.Align();
        transfer.Transfer(m_Center, "m_Center", 0x800 | kMetaVector);
        transfer.Transfer(m_Length, "m_Length", 0x800);
    }

    static void RegisterClass();
    static void InitializeClass();

protected:
    void Create(Rigidbody* ignoredBody) override;
    bool InputsValid() override;
    void ScaleChanged() override;
    kit::Pose GetWorldPose() override;
    void UpdateShapePose() override;

private:
    Vector3f m_Center{0.0f, 0.0f, 0.0f};
    float m_Length = 0.0f;
};

// The physics classes in the module's order (once; a later call does nothing).
void RegisterPhysicsClasses();
// Puts the physics module in the optional-module list (its classes register at start).
void InstallPhysicsModule();

// A collider shaped by a mesh: its triangles, or the convex hull of its vertices (the
// form a rigid body can carry). Without scale it shares the kit mesh cached in the mesh
// (cooked once for every collider of that mesh); on a scaled transform it uses a copy with
// the scale in the vertices, cooked once for every collider of that mesh, kind and scale
// (until the mesh changes).
class MeshCollider : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 64;

    MeshCollider(MemoryLabel label, int mode);
    ~MeshCollider() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    // A collider added to a game object with a mesh filter takes the filter's mesh.
    void ResetWithContext() override;
    // Loaded values that differ from the shape's (hull or triangles, smooth spheres, the
    // mesh) make it again.
    void PostLoad(int mode) override;
    void TransformChanged(uint32_t mask) override;
    // Releases the shape and a kit mesh of its own, and leaves the mesh's user list.
    void Cleanup() override;
    // With a shape: a new shape from the same kit mesh; nothing is cooked.
    void Recreate() override;

    const PPtr<Mesh>& GetSharedMesh() const { return m_Mesh; }
    // Nothing for the mesh the shape was built from while it is the collider's mesh;
    // otherwise the mesh is taken and cooked when the collider is active and enabled.
    void SetSharedMesh(PPtr<Mesh> mesh);
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    // The kit mesh of the shape (the mesh's cached one or a scaled copy), or null.
    const kit::MeshData* GetCookedMesh() const { return m_Own ? m_Own.get() : m_Shared; }
    bool UsesSharedMesh() const { return m_Shared != nullptr; }
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth);

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
        transfer.Transfer(m_Convex, "m_Convex");
        transfer.Align();
        transfer.Transfer(m_Mesh, "m_Mesh");
    }

    static void RegisterClass();
    // The mesh's deletion releases the shape.
    static void InitializeClass();

protected:
    void Create(Rigidbody* ignoredBody) override;
    void ScaleChanged() override;

private:
    // The shape from the kit mesh (Create's last step).
    void CreateShapeFromMesh(const kit::MeshData& data, Rigidbody* ignoredBody);

    std::shared_ptr<kit::MeshData> m_Own;
    const kit::MeshData* m_Shared = nullptr;
    int m_BuiltMesh = 0;
    Mesh::ReceiverNode m_MeshNode{this};
    PPtr<Mesh> m_Mesh;
    bool m_Convex = false;
    bool m_SmoothSphereCollisions = false;
};

// Releases every collider's shape (the kit stopping).
void ReleaseAllColliderShapes();
