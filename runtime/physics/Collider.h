#pragma once
// Colliders: the component base of every 3D collider (its material, trigger and enabled
// flags) and the box collider. Until the physics kit arrives the scene's queries test
// the colliders' own shapes directly; a collider takes part while it is enabled and its
// game object is active in the hierarchy (that is when the kit would hold its shape).
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Component.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/render/Mesh.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>

class Collider;

// The surface-material asset a collider refers to. Its class stays a stand-in until the
// physics kit comes; colliders only keep the reference.
class PhysicMaterial : public NamedObject
{
public:
    static constexpr int kClassID = 134;
};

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

class Collider : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 56;

    Collider(MemoryLabel label, int mode);
    ~Collider() override;
    int GetClassID() const override { return kClassID; }

    bool GetEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled);
    bool GetIsTrigger() const { return m_IsTrigger; }
    virtual void SetIsTrigger(bool trigger);
    virtual bool SupportsMaterial() const { return true; }
    const PPtr<PhysicMaterial>& GetMaterial() const { return m_Material; }

    // Whether the collider has a shape in the scene: enabled, on an active game object.
    bool HasShape() const;
    // World bounds of the shape; without one the transform's position with zero extents.
    virtual AABB GetBounds();
    // The ray (unit direction) against the shape within maxDistance; false without a
    // shape, for a miss, and for a shape or ray that is not finite. The base has no shape.
    virtual bool RaycastShape(const Ray& ray, float maxDistance, RaycastHitRecord& hit);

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
    // The handler every collider class receives its transform's changes through.
    static void InitializeClass();
    // The transform (or one above it) moved, turned, scaled or changed parent.
    virtual void TransformChanged(uint32_t mask);

protected:
    PPtr<PhysicMaterial> m_Material;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
};

class BoxCollider : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 65;

    BoxCollider(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void PostLoad(int mode) override;
    void TransformChanged(uint32_t mask) override;

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center);
    void SetSize(const Vector3f& size);
    // Half extents in world units: |lossy scale x size / 2| per axis.
    Vector3f GetWorldExtents();

    AABB GetBounds() override;
    bool RaycastShape(const Ray& ray, float maxDistance, RaycastHitRecord& hit) override;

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

    static void RegisterClass();

private:
    // The box in the world, kept until the transform reports a change or the centre or
    // the size differ from those it was made from: its centre, the linear part of the
    // transform's matrix (rows, then columns) and its inverse, its half size in local
    // units and its world bounds.
    struct WorldBox
    {
        Vector3f keyCenter;
        Vector3f keySize;
        bool known = false;
        bool usable = false;
        Vector3f center;
        float linear[3][3];
        float inverse[3][3];
        Vector3f halfSize;
        AABB bounds;
    };
    // The box for the transform's matrix; null when the transform or the box is not
    // finite or has no volume to map back from (a zero scale).
    const WorldBox* GetWorldBox();
    WorldBox m_World;

    Vector3f m_Center{0.0f, 0.0f, 0.0f};
    Vector3f m_Size{0.0f, 0.0f, 0.0f};
};

// The classes of the module: the collider base (abstract) and the box collider.
void RegisterPhysicsClasses();

// A collider shaped by a mesh. Until the physics kit arrives it keeps its mesh and
// flags only: it has no shape the scene's queries could meet.
class MeshCollider : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 64;

    MeshCollider(MemoryLabel label, int mode) : Collider(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;

    const PPtr<Mesh>& GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex) { m_Convex = convex; }
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth) { m_SmoothSphereCollisions = smooth; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions", 0x800);
        transfer.Transfer(m_Convex, "m_Convex", 0x800);
        transfer.Align();
        transfer.Transfer(m_Mesh, "m_Mesh", 0x800);
    }

    static void RegisterClass();

private:
    PPtr<Mesh> m_Mesh;
    bool m_Convex = false;
    bool m_SmoothSphereCollisions = false;
};
