#pragma once
// The 2D colliders: the base that owns the collider's Box2D fixtures, chooses the body
// they hang on (the nearest active rigid body on the game object or above it, else the
// world's ground body) and rebuilds them on every relevant change; and the box collider.
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/gfx/sprites/SpriteOutline.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/player/Behaviour.h"
#include "runtime/serialize/PPtr.h"

class b2Body;
class b2Fixture;
class GameObject;
class Rigidbody2D;
struct Box2DFixtureSettings;

class Collider2D : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 53;

    Collider2D(MemoryLabel label, int mode);
    ~Collider2D() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void PostLoad(int mode) override;
    void Deactivate(int mode) override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    // Builds the class's shapes (on a body other than the ignored rigid body's).
    virtual void CreateShapes(Rigidbody2D* ignored);

    // Destroys the fixtures and, while enabled on an active game object, builds them again.
    void Recreate(bool keepContacts, Rigidbody2D* ignored);
    void DestroyFixtures(bool keepContacts);
    // The rigid body whose body holds the fixtures; null on the ground body or without fixtures.
    Rigidbody2D* GetAttachedRigidbody() const;
    const DynamicArray<b2Fixture*>& GetFixtures() const { return m_Fixtures; }

    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    const PPtr<PhysicsMaterial2D>& GetMaterial() const { return m_Material; }
    void SetMaterial(const PPtr<PhysicsMaterial2D>& material);

    // Whether a fixture contains the world point; false out of the world.
    bool OverlapPoint(const Vector2f& point) const;
    // The game object's layer changed: the contact filter sees the first fixture again.
    void LayersChanged();

    // The transform (or one above it) changed: moved, turned or scaled shapes are rebuilt,
    // a collider whose rigid body changed with its parent moves to the new one.
    void TransformChanged(uint32_t mask);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
        transfer.Align();
    }

    static void RegisterClass();
    static void InitializeClass();

protected:
    // The body and the matrix that carries collider coordinates into its frame.
    b2Body* FindAttachBody(Rigidbody2D* ignored, Matrix4x4f& matrix);
    // The fixture settings from the material (or the default one) and the trigger flag.
    void FillFixtureSettings(Box2DFixtureSettings& settings);
    // A fixture made on the body joins the list; the body's mass follows its rigid body.
    void AddFixture(b2Fixture* fixture);
    void FinishFixtures(b2Body* body);

    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger = false;

private:
    DynamicArray<b2Fixture*> m_Fixtures{kMemDynamicArray};
};

class BoxCollider2D : public Collider2D
{
public:
    using Super = Collider2D;
    static constexpr int kClassID = 61;
    static constexpr float kMinimumSize = 0.0001f;

    BoxCollider2D(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    // Added at run time: fitted to the game object's local bounds (a renderer's or a
    // mesh's), else the defaults.
    void ResetWithContext() override;
    void CheckConsistency() override;
    void CreateShapes(Rigidbody2D* ignored) override;

    const Vector2f& GetSize() const { return m_Size; }
    const Vector2f& GetCenter() const { return m_Center; }
    // Each component at least 0.0001; a change rebuilds the fixture keeping contacts.
    void SetSize(const Vector2f& size);
    void SetCenter(const Vector2f& center);

    static constexpr uint32_t kMetaVector = 0x200000;
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Size, "m_Size", kMetaVector);
        transfer.Transfer(m_Center, "m_Center", kMetaVector);
    }

    static void RegisterClass();

    // Public for the tests that set fields directly.
    Vector2f m_Size{0.0f, 0.0f};
    Vector2f m_Center{0.0f, 0.0f};
};

class CircleCollider2D : public Collider2D
{
public:
    using Super = Collider2D;
    static constexpr int kClassID = 58;

    CircleCollider2D(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void ResetWithContext() override;
    void CheckConsistency() override;
    void CreateShapes(Rigidbody2D* ignored) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Center, "m_Center", BoxCollider2D::kMetaVector);
    }

    static void RegisterClass();

    float m_Radius = 0.5f;
    Vector2f m_Center{0.0f, 0.0f};
};

class EdgeCollider2D : public Collider2D
{
public:
    using Super = Collider2D;
    static constexpr int kClassID = 68;

    // The most pairs of its edges whose boxes may overlap (each widened by the physics
    // library's margin) for the edge to be built: beyond it one error, and no shapes.
    static constexpr size_t kMaxEdgeBoxPairs = 262144;

    EdgeCollider2D(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    // Without bounds nothing changes; a flat box gives the defaults, else the bounds' width.
    void ResetWithContext() override;
    void CreateShapes(Rigidbody2D* ignored) override;

    // False, changing nothing, for fewer than 2 points; else the points are copied and
    // the fixture rebuilt keeping contacts.
    bool SetPoints(const Vector2f* points, int count);
    const DynamicArray<Vector2f>& GetPoints() const { return m_Points; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Points, "m_Points");
    }

    static void RegisterClass();

private:
    DynamicArray<Vector2f> m_Points{kMemDynamicArray};
};

// Colliders described by closed outlines, built as one fixture per convex piece.
class PolygonColliderBase2D : public Collider2D
{
public:
    using Super = Collider2D;
    static constexpr int kClassID = 69;

    // The most points all paths of an outline may hold together to be built: beyond it
    // the collider logs one error and gets no shapes.
    static constexpr int kMaxOutlinePoints = 65536;

    PolygonColliderBase2D(MemoryLabel label, int mode) : Collider2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void CreateShapes(Rigidbody2D* ignored) override;
    virtual const std::vector<Polygon2DPath>* GetPaths() { return nullptr; }

    static void RegisterClass();
};

class PolygonCollider2D : public PolygonColliderBase2D
{
public:
    using Super = PolygonColliderBase2D;
    static constexpr int kClassID = 60;

    PolygonCollider2D(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    // A regular pentagon of radius 1 from (0, 1), clockwise.
    void Reset() override;
    // Added from code: the outline of the game object's sprite (detail 0.25, alpha
    // tolerance 200, hole detection) when it gives a path, else the pentagon over the
    // game object's local bounds (radius max(extent.x, extent.y), 1 when not above 0),
    // else the pentagon of radius 1 at the origin.
    void ResetWithContext() override;
    const std::vector<Polygon2DPath>* GetPaths() override { return &m_Poly.GetPathsForWriting(); }
    Polygon2D& GetPolygon() { return m_Poly; }
    // One path, a copy of the points; the fixtures are rebuilt keeping contacts.
    void SetPoints(const Vector2f* points, int count);

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Poly.GetPathsForWriting(), "m_Paths");
    }

    static void RegisterClass();

private:
    Polygon2D m_Poly;
};

// The first rigid body whose game object is active, on the game object or, walking up,
// on an ancestor; the excluded one is passed over.
Rigidbody2D* FindRigidbody2DInParents(GameObject* gameObject, Rigidbody2D* excluded);
// Every enabled collider of the game object and its active descendants is rebuilt.
void RecreateColliders2DInHierarchy(GameObject* gameObject, Rigidbody2D* ignored);
// Every collider with fixtures on the rigid body's body is rebuilt without it (moving to
// a body above, or the ground; a collider without an active game object only loses them).
void DetachColliders2DFromRigidbody(Rigidbody2D* rigidbody);
